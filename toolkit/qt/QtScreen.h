// The screen: a Qt 6 Widgets display for the window models. Nothing here
// names a Qt type, so the program's start includes it without Qt; only the
// files of toolkit/qt/ include Qt.
//
//   if (StartScreen(argc, argv)) { Application.MainForm->Show(); RunScreen(); StopScreen(); }
//
// Once started, every visible form has a window on the screen built from its
// arrangement (toolkit/windows/Arrangement.h). Widgets and models are kept in step
// both ways: a user's input goes through the models' user-action methods
// (so the handlers run exactly as in the tests), and what handlers change
// shows at the next message pump. Modal forms, message boxes and the file,
// folder and input dialogs are shown on the screen; queued answers and an
// answerer callback (toolkit/windows/Dialogs.h) still come first.
#pragma once

#include <string>

namespace lw {

class TComponent;

// Opens the display (the platform from QT_QPA_PLATFORM, else the desktop's)
// and installs the pump, the modal shower and the screen answerer. False
// when no display can be opened; everything then stays headless.
bool StartScreen(int argc, char** argv);
bool ScreenStarted();
// Removes the windows and the hooks: headless again.
void StopScreen();
// Runs the message loop on the screen until the Application terminates or
// its main form is closed.
void RunScreen();
// One round of the loop now: the models' messages and timers, then every
// window built, shown, hidden or brought up to date (tests).
void ScreenTick();
// The widget that shows a control or a form (a QWidget*), null if none.
void* ScreenWidget(const TComponent* c);
// A picture of the widget of c as PNG (QWidget::grab); false if none or not written.
bool SaveScreenPicture(const TComponent* c, const std::string& pngPath);

}  // namespace lw
