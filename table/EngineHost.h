// What every engine reports through (how it ended is a tStatus,
// toolkit/core/Status.h).
//
// Engines (merge, rearrangement, filters, compute, ...) are plain functions of
// files and set-ups. They never show a window: they log, report failures,
// show progress, let events through and ask questions through a tEngineHost.
// The main window implements it once; tests use a recording host.
//
// A run lets events through only by GoOn, which also says whether to go on;
// every loop of every engine calls it and stops when it says so:
//
//   for (const auto& line : lines) {
//       if (!Host.GoOn()) return Stopped(...);   // nothing written
//       ...
//   }
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/core/AbortFlag.h"

#include "toolkit/core/BoxCodes.h"
#include "toolkit/core/Status.h"

namespace lw {

class tEngineHost {
public:
    virtual ~tEngineHost() = default;

    // A line for the Log page (and standard error).
    virtual void LogLine(const std::string& Line);
    // A failure of the run (a file not read or not written, an operation not
    // available): logged, and the command counts as failed.
    virtual void ReportFailure(const std::string& Text);
    virtual void SetStatusText(const std::string& Text);
    // Bar 1: lines of the current file; 2: a sub-step (sorting, writing);
    // 3: files.
    virtual void SetProgressMax(int Bar, int Max);
    virtual void SetProgress(int Bar, int Position);
    // The one way a run lets events through: Work is the work done since the
    // last call (lines, values; any unit); about every 40 ms of it the
    // windows repaint and the events go through (Esc, a close, an arrived
    // signal). False once a stop was asked, and from then on in this run.
    [[nodiscard]] bool GoOn(std::uint64_t Work = 1);
    // The same for a run whose design asks the abort question on Esc:
    // Yes stops (a script running the operation stops with it), No goes on.
    // A stop asked by a close or a signal stops unasked. An empty question
    // is none: GoOn(Work).
    [[nodiscard]] bool GoOn(const std::string& AbortQuestion, std::uint64_t Work = 1);
    // Whether GoOn said stop in this run, and whether that stop was the
    // abort question's Yes after an Esc (not a close or a signal).
    bool Stopped() const { return stopped_ && generation_ == AbortGeneration(); }
    bool StopConfirmed() const { return Stopped() && confirmed_; }
    // "Silent": questions and boxes give their default answer unasked.
    virtual bool IsSilent() const { return false; }

    // A message box (flags and results of toolkit/core/BoxCodes.h): its
    // default answer when IsSilent(), its stopping answer (logged, not shown)
    // once a close or a signal asked the run to stop, else what AnswerBox
    // gives.
    int Box(const std::string& Text, const std::string& Caption, int Flags);
    // The one place a failure becomes a box (unless silent or ShowBox is
    // false), a Log line and a failed command.
    void Fail(const tStatus& Status, bool ShowBox = true);
    void Fail(const std::string& Text, bool ShowBox = true) { Fail(tStatus(tStatusCode::Failed, Text), ShowBox); }
    // A run that an Esc stopped says so: on the Log page (a failed command)
    // and in the status panel.
    void ReportStopped(const std::string& Text);

protected:
    // Shows the box and returns the button pressed; the default answers it.
    virtual int AnswerBox(const std::string& Text, const std::string& Caption, int Flags);
    // Draws the run's progress (GoOn calls it about every 40 ms, just
    // before its poll lets the events through by the one pump the window
    // layer installs); the default does nothing. A test's host counts it.
    virtual void LetEventsThrough();
    // The run stops (GoOn said so the first time): the main window ends its
    // bars here.
    virtual void OnStop();
    // Asked at every GoOn whether a stop is asked; the default reads the
    // shared abort flag (Esc, a close, a signal). A test's host asks its own.
    virtual bool StopAsked();
    // For a host that wraps another: the other's events and stop.
    static void LetEventsThroughOf(tEngineHost& Other) { Other.LetEventsThrough(); }
    static bool StopAskedOf(tEngineHost& Other) { return Other.StopAsked(); }
    // A test's host: the events go through at every GoOn, not by the clock.
    void LetEventsThroughAtEveryCall() { everyCall_ = true; }

private:
    enum class tPoll { GoOn, JustStopped, WasStopped };
    tPoll Poll(std::uint64_t Work);
    tAbortPoll poll_{[this] { LetEventsThrough(); }};
    std::uint64_t generation_ = AbortGeneration();
    bool stopped_ = false;
    bool confirmed_ = false;
    bool everyCall_ = false;
};

}  // namespace lw
