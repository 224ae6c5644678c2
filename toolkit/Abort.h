// The one abort hook: Esc on a window and Ctrl+C (SIGINT) in a headless run call it.
//
//   SetAbortHandler([] { AbortRequested = true; });
//   InstallSignalHandlers();   // once, at program start
//
// Signal handlers only set flags; ProcessMessages polls them on the UI thread:
// the first SIGINT calls the abort handler, a second SIGINT or a SIGTERM asks the
// application to close its main window normally (settings are written as usual).
#pragma once

#include <functional>

namespace lw {

void SetAbortHandler(std::function<void()> handler);
// Calls the abort handler (if one is set). Counted, see AbortCount.
void RaiseAbort();
int AbortCount();  // how often RaiseAbort ran (for tests)

void InstallSignalHandlers();
// Runs what arrived signals asked for; ProcessMessages calls it.
void PollAbortSignals();
// What a signal handler does, for tests without real signals.
void SimulateSignal(int sig);

}  // namespace lw
