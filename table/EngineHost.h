// What every engine reports through (how it ended is a tStatus,
// toolkit/core/Status.h).
//
// Engines (merge, rearrangement, filters, compute, ...) are plain functions of
// files and set-ups. They never show a window: they log, report failures,
// show progress, poll the abort flag and ask questions through a tEngineHost.
// The main window implements it once; tests use a recording host.
#pragma once

#include <string>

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
    // Lets the windows repaint and timers run during a long run.
    virtual void ProcessMessages();
    // The shared abort flag (Esc, Ctrl+C, SIGTERM).
    virtual bool AbortRequested();
    // "Silent": questions and boxes give their default answer unasked.
    virtual bool IsSilent() const { return false; }

    // A message box (flags and results of toolkit/core/BoxCodes.h): its
    // default answer when IsSilent(), else what AnswerBox gives.
    int Box(const std::string& Text, const std::string& Caption, int Flags);
    // The one place a failure becomes a box (unless silent or ShowBox is
    // false), a Log line and a failed command.
    void Fail(const tStatus& Status, bool ShowBox = true);
    void Fail(const std::string& Text, bool ShowBox = true) { Fail(tStatus(tStatusCode::Failed, Text), ShowBox); }
    // An abort request the user is asked about first: the request is used up
    // either way, and only Yes stops the run.
    bool ConfirmAbort(const std::string& Question);
    // A run that an Esc stopped says so: on the Log page (a failed command)
    // and in the status panel.
    void ReportStopped(const std::string& Text);

protected:
    // Shows the box and returns the button pressed; the default answers it.
    virtual int AnswerBox(const std::string& Text, const std::string& Caption, int Flags);
};

}  // namespace lw
