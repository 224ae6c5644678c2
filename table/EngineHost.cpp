#include "table/EngineHost.h"

#include "toolkit/core/AbortFlag.h"

namespace lw {

void tEngineHost::LogLine(const std::string& /*Line*/) {}
void tEngineHost::ReportFailure(const std::string& Text) { LogLine(Text); }
void tEngineHost::SetStatusText(const std::string& /*Text*/) {}
void tEngineHost::SetProgressMax(int /*Bar*/, int /*Max*/) {}
void tEngineHost::SetProgress(int /*Bar*/, int /*Position*/) {}
void tEngineHost::ProcessMessages() {}
bool tEngineHost::AbortRequested() { return lw::AbortRequested.load(); }
int tEngineHost::AnswerBox(const std::string& /*Text*/, const std::string& /*Caption*/, int Flags) {
    return DefaultBoxAnswer(Flags);
}

int tEngineHost::Box(const std::string& Text, const std::string& Caption, int Flags) {
    if (IsSilent()) return DefaultBoxAnswer(Flags);
    return AnswerBox(Text, Caption, Flags);
}

void tEngineHost::Fail(const tStatus& Status, bool ShowBox) {
    if (ShowBox) Box(Status.Text, "Ledgerwick", MB_OK | MB_ICONERROR);
    ReportFailure(Status.Text);
}

bool tEngineHost::ConfirmAbort(const std::string& Question) {
    if (!AbortRequested()) return false;
    lw::AbortRequested = false;
    // Yes: a script running this operation stops with it.
    const bool stop = Box(Question, "Ledgerwick", MB_YESNO | MB_ICONQUESTION) == IDYES;
    if (stop) NoteConfirmedStop();
    return stop;
}

void tEngineHost::ReportStopped(const std::string& Text) {
    ReportFailure(Text);
    SetStatusText(Text);
}

}  // namespace lw
