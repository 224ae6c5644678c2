// The shared abort flag: set by Esc in the main window and in the viewers,
// Ctrl+Esc in the script editor and Ctrl+C in a headless run; atomic so a
// signal handler may set it. Engines read it through their host
// (table/EngineHost.h).
//
// Every run starts through a tRunStart made at its entry (a page's button, a
// script line, a console command, a viewer's import, a macro):
//
//   const tRunStart run;             // an Esc pressed before is forgotten
//   ... the run polls AbortRequested ...
//
// While one lives RunGoing() is true, so a button that would start another
// run inside it is refused.
#pragma once

#include <atomic>
#include <functional>

namespace lw {

extern std::atomic<bool> AbortRequested;

class tRunStart {
public:
    tRunStart();
    ~tRunStart();
    tRunStart(const tRunStart&) = delete;
    tRunStart& operator=(const tRunStart&) = delete;
};

// Whether a run is under way (a tRunStart lives).
bool RunGoing();
// Called with true as the first run starts and with false as the last one
// ends (the main window disables the buttons that would start another).
void SetRunGoingHandler(std::function<void(bool Going)> Handler);

}  // namespace lw
