// Whether the program shows its windows, and its message loop.
//
// With a display (DISPLAY or WAYLAND_DISPLAY set) and without "--headless"
// the main window is shown and the program runs until it is closed
// ("/macro.run" runs the script in the shown window, "/close" closes it
// afterwards). Otherwise it runs headless as before; headless without
// "/close" and with nothing left to do (no watch folder running), it says
// so and ends instead of waiting.
#pragma once

#include <string>
#include <vector>

namespace lw {

class TForm1;

// Removes "--headless" from Params; true when it was there.
bool TakeHeadlessOption(std::vector<std::string>& Params);
// True when a display is set in the environment and Headless is false.
bool WantsScreen(bool Headless);
// Places the main window's controls and those of its pages for the screen
// (toolkit/windows/Arrangement.h).
void ArrangeMainWindow(TForm1& Form);
// Opens the screen for the program: the display, its print dialogs, and
// out of headless mode (toolkit/core/Shell.h), so that browsers, help pages,
// reports and external programs start. False when no display can be opened;
// everything then stays headless.
bool OpenProgramScreen(int argc, char** argv);
// Headless again, the print dialogs and the display closed.
void CloseProgramScreen();
// The program's message loop until the main window closes: on the screen
// when one is wanted and can be opened, else headless. True when it ran on
// the screen.
bool RunMainLoop(int argc, char** argv, bool Headless);

}  // namespace lw
