// The scatter plot's script commands: one script line becomes the command
// message (code, argument) of the menu entry behind it, and the runner sends
// each line's message to the plot's window before it reads the next line.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "services/ViewerRecords.h"
#include "toolkit/core/Types.h"

namespace lw {

struct tScatterScriptStep {
    bool Matched = false;   // the line is a command of the plot
    bool ToHost = false;    // "documentation.paste": the request goes to the host
    int Code = 0;
    int Arg = 0;
    std::string JpegName;   // "edit.savejpeg": the file the script names
    std::string Error;      // a command that cannot be carried out, reported
};

// Interprets one line; Parameter holds the script variables $0..$10.
tScatterScriptStep ScatterScriptCommand(const std::string& Line,
                                        const std::array<std::string, ScriptParameterSlots>& Parameter);

// Runs one line against the plot window Plot: logs it, sets ScriptFileName
// for the JPEG command and sends the message (the host's to Host). Reports
// an error in the log. False for a line that did nothing.
bool ScatterPlot_RunCommand(HWND Plot, HWND Host, const tScriptSet& Set, const std::string& Line);
// Runs lines 1..CommandNumber of Set, asking a tAbortPoll before each line
// (toolkit/core/AbortFlag.h): false when a stop ended it before its last
// line. The caller makes the run.
bool ScatterScript_Run(HWND Plot, HWND Host, const tScriptSet& Set);

}  // namespace lw
