// The shared abort flag: set by Esc in the main window and in the viewers,
// Ctrl+Esc in the script editor, and by a close or a signal that asks the
// runs to stop; atomic so that any thread may read it. It is written only
// through the functions below. Engines read it only through their host's
// GoOn (table/EngineHost.h), the one call that also lets events through;
// the other long loops through a tAbortPoll.
//
// Every run starts through a tRunStart made first thing at its entry (a
// page's button, a script line, a console command, a viewer's import, a
// macro):
//
//   const tRunStart run("Merge tables");  // an Esc pressed before is forgotten
//   if (!run) return;                      // refused: a run is going
//   ... the run polls (its host's GoOn, a tAbortPoll) ...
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

// ---- The abort flag ----
// Esc (or Ctrl+Esc, Ctrl+C): the run stops; a run whose design asks the
// abort question first asks it.
void RequestAbort();
// A close of the run's window or a signal: the run stops, and from now on
// until the runs have ended nothing waits for a person (AbortIsFinal).
void RequestFinalAbort();
// Whether a stop was asked of the runs under way.
bool AbortRequested();
// Whether the stop came from a close or a signal: the run's questions take
// their stopping answer unasked and its boxes go to the log only. It ends
// as the last run ends, unless the program is closing.
bool AbortIsFinal();
// The abort question answered No: the run goes on. A final stop, or one
// while the program closes, is never forgotten.
void ForgetAbort();
// Counts the times the flag was cleared (a run's start, ForgetAbort): a
// poll that stopped stays stopped until the flag is cleared again.
std::uint64_t AbortGeneration();
// Clears the flag, a final stop's included (tests, between their cases).
void ResetAbortForTest();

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

// The one call by which a long loop of any room (engines through their
// host's GoOn, pages, viewers, the profile viewer, the hand-overs between
// them) lets events through and learns of a stop. A call adds the work done
// since the last one (points, comparisons: any unit of about a nanosecond);
// at the first call and about every 40 ms of that work it lets the
// window's events through (Esc, a close, an arrived signal: the pump the
// window layer installs, SetEventPump) after calling Progress, the caller's
// own drawing of its progress, if any; and it tells whether the abort flag
// is set. Once set it stays stopped. Outside toolkit/ nothing else lets
// events through.
//
//   tAbortPoll poll;                        // or poll([&] { ShowProgress(); })
//   for (int j = 0; j < n; ++j) {
//       if (poll(W)) return false;          // stopped: nothing written back
//       ...
//   }
class tAbortPoll {
public:
    explicit tAbortPoll(std::function<void()> Progress = {});
    [[nodiscard]] bool operator()(std::uint64_t Work = 1) {
        if (stopped_) return true;
        // The clock is read every stride_ units of work, at every call that
        // brings a large piece of work, and at least every kCallsPerRead
        // calls, so that a loop whose units cost more than the work they say
        // (one poll shared by phases of unlike speed) still lets the events
        // through in time.
        done_ += Work;
        if (done_ >= next_ || Work >= kLargeWork || ++calls_ >= kCallsPerRead || HoldArmed()) Due();
        return stopped_ = stopped_ || AbortRequested();
    }
    bool Stopped() const { return stopped_; }
    // Starts afresh (the events are let through at the next call).
    void Reset();

private:
    static bool HoldArmed();
    void Due();
    std::function<void()> events_;
    static constexpr std::uint32_t kCallsPerRead = 256;
    static constexpr std::uint64_t kLargeWork = 4096;
    std::uint64_t done_ = 0, next_ = 0, stride_ = 1;  // set by Reset
    std::uint32_t calls_ = 0;
    std::chrono::steady_clock::time_point lastRead_, lastEvents_;
    bool stopped_ = false;
};

// ---- How long a run goes without letting events through ----
// The window layer notes each time the events go through (its
// ProcessMessages, the screen's event loop; every tAbortPoll pumps through
// it). While runs go, the longest stretch between two such notes is kept for
// each run, the stretches from its start to the first note and from the
// last note to its end included. A stretch while the event loop waits for
// input (NoteEventLoopWaiting) is none.
//
// With LEDGERWICK_TEST_STRETCHES naming a file, each run that ends appends
// the line "<run name>\t<longest stretch in microseconds>\t<run's length
// in microseconds>\n" to it, so that a test sees a loop that lets no events
// through however short the run's other stretches are.
void NoteEventsPumped();
void NoteEventLoopWaiting(bool Waiting);

// ---- The hang watch ----
// A thread that, while a run goes, looks at the time since the last pump
// (not while the event loop waits for input). A stretch over 2 s is written
// to stderr once per run, naming the run ("Ledgerwick: the run "<name>" let
// no events through for <n> ms"), and passed to the hook from the main
// thread at its next poll or at the run's end (the window layer shows it in
// the log). With LEDGERWICK_TEST_HANG_MS=<ms>, a stretch over that bound
// ends the program instead: the message, the stuck main thread's stack
// (which it prints itself on SIGUSR2), then abort(), so that a test fails
// where a loop does not poll. The watch starts with the first run.
void SetHangReportHook(std::function<void(const std::string& Text)> Hook);

// ---- Holding a run for a test ----
// With LEDGERWICK_TEST_HOLD naming a folder, the first run that polls (a
// tAbortPoll on the main thread, hence every host's GoOn) after it has
// begun a result (an AtomicFileWriter opened; with LEDGERWICK_TEST_HOLD_AT
// set to "poll", at its first poll) is held there: the folder gets the file
// "held" with the run's name, the events go on (through the pump the window
// layer installs), and the poll goes on once the folder has a file
// "release" (the events are let through once more first, so that what came
// before the release is acted on). So a test closes or signals a run that is mid-run by
// construction, whatever the machine's speed. Once per process. With
// LEDGERWICK_TEST_HOLD_RUN naming a run, only that run is held (the runs it
// starts itself included), wherever it starts: a viewer's run after the
// Data view's run that opened the viewer, say. With
// LEDGERWICK_TEST_HOLD_STALL=1 as well, the held run lets no events through
// any more once "held" is written: it sleeps in a loop without pumping, as a
// loop that never polls would (a signal then ends it through the end watch,
// toolkit/core/EndWatch.h).
void SetHoldPump(std::function<void()> Pump);
// The window layer's way of letting events through, which every tAbortPoll
// uses (none headless without a window layer, as in the engines' tests).
void SetEventPump(std::function<void()> Pump);
// Lets the events through once by the installed pump (toolkit/ only: the
// window layer's ProcessMessages and modal loops; every other room polls).
void PumpEvents();
// Whether the pump under way is a loop's first (a tAbortPoll's first call):
// the screen lets its events through then however soon after the last
// pump, so that what a run's first poll is to show (a busy window) is
// shown, and a stop asked just before the run reaches it.
bool FirstPumpOfALoop();
// The atomic writer tells the hold that a result has begun.
void NoteResultBegun();
// The innermost run's name ("" when none goes).
std::string RunName();

}  // namespace lw
