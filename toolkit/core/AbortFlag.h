// The shared abort flag: set by Esc in the main window and in the viewers,
// Ctrl+Esc in the script editor and Ctrl+C in a headless run; atomic so a
// signal handler may set it. Engines read it through their host
// (table/EngineHost.h).
//
// Every run starts through a tRunStart made first thing at its entry (a
// page's button, a script line, a console command, a viewer's import, a
// macro):
//
//   const tRunStart run("Merge tables");  // an Esc pressed before is forgotten
//   if (!run) return;                      // refused: a run is going
//   ... the run polls AbortRequested ...
//
// While one lives RunGoing() is true and the main window disables the
// buttons that start a run. A start that arrives anyway from an event that a
// running run let through (its ProcessMessages, a modal form it shows) is
// refused: the flag stays as it is, nothing of the new run may happen, and
// the refusal is reported. The runs a running run starts itself (the lines
// of a script, the imports of a macro) are its own and start.
//
// A close while a run goes on (the main window's, or that of the window
// whose handler started the run) waits for the run to end and asks it to
// stop as Esc does: TForm::Close and TForm::DeferCloseWhileRunning
// (toolkit/windows/Forms.h). A run therefore ends before anything it reads is
// freed; it keeps what its workers read alive until they have ended.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace lw {

extern std::atomic<bool> AbortRequested;

class tRunStart {
public:
    // What names the run in the refusal ("Merge tables: a run is going; ...").
    explicit tRunStart(std::string What = "A run");
    ~tRunStart();
    tRunStart(const tRunStart&) = delete;
    tRunStart& operator=(const tRunStart&) = delete;
    // False when the start was refused.
    explicit operator bool() const { return started_; }

private:
    bool started_ = false;
};

// Whether a run is under way (a started tRunStart lives).
bool RunGoing();

// A stop the user confirmed (the abort question answered Yes), which uses up
// the flag: noted so that a script running the stopped operation stops with
// it. TakeConfirmedStop() returns it and forgets it; a run that starts
// outside any other forgets it too.
void NoteConfirmedStop();
bool TakeConfirmedStop();
// Called with true as the first run starts and with false as the last one
// ends (the main window disables the buttons that would start another).
void SetRunGoingHandler(std::function<void(bool Going)> Handler);
// Called with the run's name when a start is refused.
void SetRunRefusedHandler(std::function<void(const std::string& What)> Handler);

// ---- The window layer's part: ending while a run goes on ----
// toolkit/windows/Forms.h builds the close lifecycle on these (see TForm::Close);
// pages and viewers use that, not these.
//
// Names the window whose handler starts a run (its handle, 0 for none); the
// window layer installs it. Each tRunStart asks it once, as it starts.
void SetRunOwnerSource(std::function<std::uintptr_t()> Source);
// Whether a run is going that the handler of window Owner started (an inner
// run of another one included).
bool RunGoingFrom(std::uintptr_t Owner);
// Whether the caller runs inside events that a running run let through (a
// user's click or close during the run), not in the run's own code.
bool InsideRunEvents();
// Called once the last run has ended, after the going handler.
void SetRunsEndedHook(std::function<void()> Hook);
// While set (the program is closing): a run that would start outside every
// other is refused without a word, and one that starts inside a run leaves
// the abort flag as it is, so that a stop asked for holds to the end.
void SetRunsClosing(bool Closing);
bool RunsClosing();

// Made where events are let through (ProcessMessages, a modal form's loop on
// the screen): when a run is going as it is made, a run started by the
// events it lets through is refused while it lives.
class tEventsLetThrough {
public:
    tEventsLetThrough();
    ~tEventsLetThrough();
    tEventsLetThrough(const tEventsLetThrough&) = delete;
    tEventsLetThrough& operator=(const tEventsLetThrough&) = delete;

private:
    bool insideRun_;
};

// The stop check of a long loop. A call adds the work done since the last
// one (points, comparisons: any unit of about a nanosecond); about every
// 100 ms of that work it calls Events, the caller's way of letting the
// window's events through (Esc, a close, an arrived signal), and it tells
// whether the abort flag is set. Once set it stays stopped.
//
//   tAbortPoll poll([&] { ShowProgress(); });
//   for (int j = 0; j < n; ++j) {
//       if (poll(W)) return false;          // stopped: nothing written back
//       ...
//   }
class tAbortPoll {
public:
    explicit tAbortPoll(std::function<void()> Events = {});
    bool operator()(std::uint64_t Work = 1) {
        if (stopped_) return true;
        if ((done_ += Work) >= next_) Due();
        return stopped_ = stopped_ || AbortRequested.load(std::memory_order_relaxed);
    }
    bool Stopped() const { return stopped_; }

private:
    void Due();
    std::function<void()> events_;
    std::uint64_t done_ = 0, next_ = 0, stride_ = 1u << 16;
    std::chrono::steady_clock::time_point lastRead_, lastEvents_;
    bool stopped_ = false;
};

}  // namespace lw
