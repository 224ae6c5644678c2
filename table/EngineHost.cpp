#include "table/EngineHost.h"

#include "toolkit/core/AbortFlag.h"

namespace lw {

void tEngineHost::LogLine(const std::string& /*Line*/) {}
void tEngineHost::ReportFailure(const std::string& Text) { LogLine(Text); }
void tEngineHost::SetStatusText(const std::string& /*Text*/) {}
void tEngineHost::SetProgressMax(int /*Bar*/, int /*Max*/) {}
void tEngineHost::SetProgress(int /*Bar*/, int /*Position*/) {}
void tEngineHost::LetEventsThrough() {}
void tEngineHost::OnStop() {}
bool tEngineHost::StopAsked() { return lw::AbortRequested(); }
int tEngineHost::AnswerBox(const std::string& /*Text*/, const std::string& /*Caption*/, int Flags) {
    return DefaultBoxAnswer(Flags);
}

int tEngineHost::Box(const std::string& Text, const std::string& Caption, int Flags) {
    if (AbortIsFinal()) {
        // Nobody waits on a run that a close or a signal stops.
        LogLine(Caption + ": " + Text);
        return StopBoxAnswer(Flags);
    }
    if (IsSilent()) return DefaultBoxAnswer(Flags);
    return AnswerBox(Text, Caption, Flags);
}

tEngineHost::tPoll tEngineHost::Poll(std::uint64_t Work) {
    if (generation_ != AbortGeneration()) {
        // The flag was cleared since the last stop (a new run): afresh.
        generation_ = AbortGeneration();
        poll_.Reset();
        stopped_ = confirmed_ = false;
    }
    if (stopped_) return tPoll::WasStopped;
    if (everyCall_)
        LetEventsThrough();
    else
        (void)poll_(Work);  // the clock: the events about every 100 ms (the flag is read below)
    if (!StopAsked()) return tPoll::GoOn;
    stopped_ = true;
    return tPoll::JustStopped;
}

bool tEngineHost::GoOn(std::uint64_t Work) {
    const tPoll p = Poll(Work);
    if (p == tPoll::JustStopped) OnStop();
    return p == tPoll::GoOn;
}

bool tEngineHost::GoOn(const std::string& AbortQuestion, std::uint64_t Work) {
    if (AbortQuestion.empty()) return GoOn(Work);
    const tPoll p = Poll(Work);
    if (p != tPoll::JustStopped) return p == tPoll::GoOn;
    if (AbortIsFinal() || RunsClosing()) {
        OnStop();
        return false;
    }
    // Esc: asked first; the request is used up either way.
    ForgetAbort();
    if (Box(AbortQuestion, "Ledgerwick", MB_YESNO | MB_ICONQUESTION) == IDYES && !AbortIsFinal()) {
        // Stopped for good in this run, though the request is used up.
        generation_ = AbortGeneration();
        stopped_ = confirmed_ = true;
        NoteConfirmedStop();
        OnStop();
        return false;
    }
    if (AbortIsFinal()) {  // a close came while the question was open
        generation_ = AbortGeneration();
        stopped_ = true;
        OnStop();
        return false;
    }
    generation_ = AbortGeneration();
    stopped_ = false;
    poll_.Reset();
    return true;
}

void tEngineHost::Fail(const tStatus& Status, bool ShowBox) {
    if (ShowBox) Box(Status.Text, "Ledgerwick", MB_OK | MB_ICONERROR);
    ReportFailure(Status.Text);
}

void tEngineHost::ReportStopped(const std::string& Text) {
    ReportFailure(Text);
    SetStatusText(Text);
}

}  // namespace lw
