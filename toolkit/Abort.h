// The one abort hook: Esc on a window and Ctrl+C (SIGINT) in a headless run call it.
//
//   SetAbortHandler([] { AbortRequested = true; });
//   InstallSignalHandlers();   // once, at program start
//
// Signal handlers only set flags; ProcessMessages polls them on the UI thread:
// every SIGINT and a SIGTERM call the abort handler (the operation under way stops
// as with Esc) and make a stop request (a script runs no further line); a
// second SIGINT or a SIGTERM also asks the application to close its main
// window normally (settings are written as usual). SIGXFSZ is ignored, so a
// write beyond a file-size limit fails and is reported like any other.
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
// Whether a signal asked the application to close (a SIGTERM, a second
// SIGINT): the screen then ends its modal dialogs and shows no new ones.
bool CloseRequested();
// Runs what arrived signals asked for; ProcessMessages calls it.
void PollAbortSignals();
// What a signal handler does, for tests without real signals.
void SimulateSignal(int sig);

}  // namespace lw
