// The developer console of the Log page: a command typed as the memo's last
// line and confirmed with Enter is echoed and run ("perm", "class",
// "thread", "anova", "sam", "bcalc", "sltest").
#pragma once

#include <string>

#include "toolkit/core/Types.h"

namespace lw {

class TForm;
class TForm1Shared;

// Hooks Memo1KeyDown to the Log page's memo.
void InstallDevConsole(TForm1Shared& Form);

// Acts on Enter with at least two memo lines: the last line is the command.
void Memo1KeyDown(TForm1Shared& Form, WORD& Key, TShiftState Shift);

// The folder of the console's test files: made once per program run under
// the system's temporary folder (empty when it cannot be made), removed
// with its files when the program ends.
const std::string& DevConsole_TestFolder();

// The message a console thread posts to its owner when it ends.
constexpr unsigned DevConsoleThreadEnded = 1032;

// The console's worker thread ("thread", "bcalc"): it starts at once at the
// lowest priority and ends by itself. Its only work, for Operation 1, is to
// have the busy window made and shown, which the user-interface thread does;
// at its end the message 1032 with its thread identifier (and 0) is posted
// to Owner. What it hands over is taken up by the message loop.
class tMyThread {
public:
    static void Start(TForm& Owner, int Operation);
    // Threads started whose end the message loop has not taken up yet.
    static int Running();
    // The program ends: every thread is joined, what they handed over and
    // was not taken up yet is dropped, and the loop's timer goes.
    static void EndAll();
};

}  // namespace lw
