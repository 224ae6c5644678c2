// The one abort hook: Esc on a window and Ctrl+C (SIGINT) in a headless run call it.
//
//   SetAbortHandler([] { AbortRequested = true; });
//   InstallSignalHandlers();   // once, at program start
//
// SIGINT and SIGTERM end the program through the close lifecycle
// (toolkit/windows/Forms.h, TForm::DeferCloseWhileRunning): the signal handler only
// sets a flag, which ProcessMessages (and the screen, four times a second)
// polls on the UI thread: the abort handler is called (the operation under
// way stops as with Esc), a stop request is made (a script runs no further
// line) and the main window is closed normally (settings are written as
// usual) once the run has stopped. A second signal ends the program at once
// (exit status 1), whatever it is doing. SIGXFSZ is ignored, so a write
// beyond a file-size limit fails and is reported like any other.
#pragma once

#include <functional>

namespace lw {

void SetAbortHandler(std::function<void()> handler);
// Calls the abort handler (if one is set). Counted, see AbortCount.
void RaiseAbort();
int AbortCount();  // how often RaiseAbort ran (for tests)

void InstallSignalHandlers();
// Whether a signal asked the script run under way to stop (polls first).
bool StopRequested();
// Ends a stop request once the run it stopped has ended.
void ClearStopRequest();
// Whether a signal asked the application to close: the screen then ends its
// modal dialogs and shows no new ones.
bool CloseRequested();
// Whether a signal ended (or is ending) the program.
bool EndedBySignal();
// Runs what arrived signals asked for; ProcessMessages calls it.
void PollAbortSignals();
// What a first signal's handler does, for tests without real signals (a
// second one would end the test).
void SimulateSignal(int sig);
// Forgets the signals received (tests).
void ResetSignalsForTest();

}  // namespace lw
