#include "pages/batch/ServerPage.h"

#include <algorithm>
#include <ctime>

#include "pages/app/FileControls.h"
#include "pages/app/Form1Shared.h"
#include "pages/batch/ScriptPage.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Registry.h"

namespace lw {

namespace {

constexpr const char* kIndent = "          ";  // ten blanks

// The current date and time as the log shows them: date, "; ", time.
std::string DateTimeText() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d; %H:%M:%S", &tm);
    return buf;
}

}  // namespace

TServerPage::TServerPage(TForm1Shared& form)
    : Form(form),
      SG14(&form),
      SE_Server_Interval(&form),
      CB_Server_EraseScript(&form),
      CB_Server_EraseSource(&form),
      BB_Server_Start(&form),
      BB_Server_Stop(&form),
      Memo_Server(&form),
      Timer_Server(&form) {
    SG14.SetColCount(2);
    SG14.SetRowCount(100);
    SG14.Options |= goEditing;
    SG14.Cells(1, 0) = "Directory";
    SG14.ColWidths(0) = 64;
    SG14.ColWidths(1) = 1000;
    for (int r = 1; r < 100; ++r) SG14.Cells(0, r) = std::to_string(r);
    SE_Server_Interval.MinValue = 1;
    SE_Server_Interval.MaxValue = 10000;
    SE_Server_Interval.Value = 30;
    CB_Server_EraseScript.Caption = "Erase processed scripts";
    CB_Server_EraseSource.Caption = "Erase source files after processing";
    BB_Server_Start.Caption = "Start server";
    BB_Server_Stop.Caption = "Stop server";
    BB_Server_Stop.Visible = false;
    Memo_Server.WordWrap = false;
    Timer_Server.SetEnabled(false);
    Server_WatchFolder = ConfigFolder(false) + "/watch/";

    BB_Server_Start.OnClick = [this](TObject* s) { BB_Server_StartClick(s); };
    BB_Server_Stop.OnClick = [this](TObject* s) { BB_Server_StopClick(s); };
    Timer_Server.OnTimer = [this](TObject* s) { Timer_ServerTimer(s); };
    form.RegisterGrid(14, SG14);
    form.Tabsheet10.OnShow = [this](TObject* s) { Tabsheet10Show(s); };
    form.Tabsheet10.OnEnter = [this](TObject* s) { Tabsheet10Show(s); };
}

void TServerPage::Log(const std::string& Line) { Memo_Server.Lines.Add(Server_LogText(Line)); }

void TServerPage::Tabsheet10Show(TObject* /*Sender*/) {
    Form.TheTabSheet = 10;
    SG14.Cells(1, 1) = IncludeTrailingPathDelimiter(Server_WatchFolder) + "*.*";
}

void TServerPage::Lock(bool Watching) {
    SG14.Enabled = !Watching;
    CB_Server_EraseScript.Enabled = !Watching;
    CB_Server_EraseSource.Enabled = !Watching;
    SE_Server_Interval.Enabled = !Watching;
    BB_Server_Start.Visible = !Watching;
    BB_Server_Stop.Visible = Watching;
    // The pages come back as they were (as the View menu shows them), not
    // all of them shown.
    if (!Watching) {
        for (const auto& [page, visible] : hidden_) {
            if (page != &Form.SimChip) page->Enabled = true;
            page->TabVisible = visible;
        }
        hidden_.clear();
        return;
    }
    if (!hidden_.empty()) return;  // already watching
    for (TTabSheet* page : {&Form.TabSheet1, &Form.TabSheet2, &Form.TabSheet3, &Form.TabSheet4, &Form.TabSheet5,
                            &Form.TabSheet6, &Form.TabSheet7, &Form.TabSheet8, &Form.TabSheet9, &Form.SimChip}) {
        hidden_.emplace_back(page, page->TabVisible);
        // The SimChip page stays enabled; only its tab is hidden.
        if (page != &Form.SimChip) page->Enabled = false;
        page->TabVisible = false;
    }
}

void TServerPage::BB_Server_StartClick(TObject* /*Sender*/) {
    Server.MaskCount = 0;
    for (int r = 1; r < SG14.RowCount() && Server.MaskCount < ServerMaxMasks; ++r) {
        const std::string& mask = SG14.Cells(1, r);
        if (!mask.empty()) at(Server.Mask, ++Server.MaskCount) = mask;
    }
    Server.EraseScript = CB_Server_EraseScript.Checked;
    Server.Interval = std::clamp(SE_Server_Interval.Value, 1, 10000) * 1000;
    Timer_Server.SetInterval(Server.Interval);
    Timer_Server.SetEnabled(true);
    seen_.clear();
    watching_ = true;
    Lock(true);
    Log(DateTimeText() + " : Server started.");
}

void TServerPage::BB_Server_StopClick(TObject* /*Sender*/) {
    Timer_Server.SetEnabled(false);
    watching_ = false;
    Lock(false);
    Log(DateTimeText() + " : Server stopped.");
}

void TServerPage::Timer_ServerTimer(TObject* /*Sender*/) {
    // The timer is off for the whole scan, so scans never overlap; it is on
    // again afterwards unless watching was stopped meanwhile.
    Timer_Server.SetEnabled(false);
    // A job is a run: none starts inside another run (its window repaints
    // while it goes); the next interval looks again.
    if (!RunGoing()) Scan();
    if (watching_) Timer_Server.SetEnabled(true);
}

void TServerPage::Scan() {
    Log(" " + DateTimeText() + " : Scanning watchlist :");
    const int leftOver = Server_FindFiles(Server, MatchesFileMask);
    if (leftOver > 0)
        Log(std::string(kIndent) + "More than " + std::to_string(ServerMaxFound) + " files found; " +
            std::to_string(leftOver) + " files are left for a later scan.");
    if (Server.FoundCount == 0) return;

    Log(std::string(kIndent) + "Screening " + std::to_string(Server.FoundCount) + " found files.");
    std::vector<std::string> skipped;
    const std::vector<std::string> found = Server_SelectJobs(Server, stuck_, &notScripts_, &skipped);
    for (const std::string& line : skipped) Log(std::string(kIndent) + "Skipped: " + line);
    // A job still being written is taken only once it has been left alone
    // for a full interval (at least two seconds): its size and time are the
    // same as at the previous scan, and its last change lies that far back.
    const std::int64_t wait = std::max(Server.Interval, 2000);
    std::vector<std::pair<std::string, FileIdentity>> jobs;
    std::map<std::string, FileIdentity> seen;
    for (const std::string& job : found) {
        FileIdentity id;
        if (!GetFileIdentity(job, id)) continue;
        seen[job] = id;
        // A job found incomplete is read again only once it has changed.
        if (const auto known = incomplete_.find(job); known != incomplete_.end() && known->second == id) continue;
        const auto before = seen_.find(job);
        if (before != seen_.end() && before->second == id && Server_JobSettled(job, wait, id))
            jobs.emplace_back(job, id);
        else
            Log(std::string(kIndent) + "Waiting for " + job + " (changed within the last interval)");
    }
    seen_ = std::move(seen);
    if (jobs.empty()) return;
    Log(std::string(kIndent) + "Processing " + std::to_string(jobs.size()) + " Ledger wick scripts.");
    for (const auto& [job, id] : jobs) ProcessJob(job, id);
}

void TServerPage::ProcessJob(const std::string& Job, const FileIdentity& Taken) {
    Log(std::string(kIndent) + "Processing " + Job);
    if (!Form.ScriptPage) return;
    tSCript& script = Form.ScriptPage->Script;
    // Looked at before the read, so that a change after it is caught below.
    const bool lineEnd = Server_EndsWithLineEnd(Job);
    tStatus s = Script_LoadFromFile(script, Job);
    // Read once; a job that changed meanwhile is left for a later scan.
    FileIdentity now;
    if (!GetFileIdentity(Job, now) || !(now == Taken)) {
        Log(std::string(kIndent) + Job + " changed while it was read; it is taken at a later scan");
        script.Count = 0;
        return;
    }
    // A script cut short (its count, or lines it counts, not there yet) is a
    // job whose writer has paused longer than the settle wait: nothing of it
    // is run, and it stays where it is until it is whole.
    // So is one whose last line has no line end yet: its writer paused
    // inside that line.
    // (The script's reader refuses such a file as cut short; here it is a
    // writer that has not finished, and said so.)
    const bool noLineEnd = !lineEnd && s != tStatusCode::ReadError;
    if (noLineEnd) s = tStatus(tStatusCode::BadInput, Job + ": its last line has no line end yet");
    if (s == tStatusCode::BadInput && (script.Count == 0 || noLineEnd)) {
        script.Count = 0;
        incomplete_[Job] = Taken;
        Log(std::string(kIndent) + s.Text);
        Log(std::string(kIndent) + Job + " is not complete; it stays and is run once it is whole");
        Form.LogLine(s.Text + "; the job stays in the watched folder until it is whole");
        return;
    }
    incomplete_.erase(Job);
    if (!s) {
        Log(std::string(kIndent) + s.Text);
        Form.ReportFailure(s.Text);
    } else if (!s.Text.empty()) {
        Log(std::string(kIndent) + s.Text);
    }
    const tRunStart runStart("Watch folder job " + Job);
    if (!runStart) return;  // the job stays for a later scan
    TScriptPage& page = *Form.ScriptPage;
    page.ForgetFailedSettings();
    page.BeginStoppableRun();
    TScriptPage::tRunScope run(page);
    // Whether every line ran and none failed.
    bool whole = true;
    {
        // The job works on the files its own lines name.
        const TScriptPage::tOwnFileList files(page);
        for (int i = 1; i <= script.Count; ++i) {
            bool failed = false;
            const bool goOn = page.RunLine(at(script.Line, i), true, i,
                                           "Watch folder job " + Job + ": stopped by the user in line " +
                                               std::to_string(i) + "; the remaining lines were not run",
                                           failed);
            whole = whole && !failed;
            if (!goOn) {
                whole = false;
                break;
            }
        }
    }
    // A matrix target file set by the job holds for the job only.
    Form.Matrix_TargetFile.clear();
    // The program closing during the job stopped it as Esc does.
    whole = whole && !RunsClosing();

    // A job that did not finish (stopped, a line failed, the program closing)
    // keeps its name: it is not taken again in this session and runs at the
    // next start.
    if (!whole) {
        stuck_.insert(Job);
        const std::string text = "Watch folder job " + Job +
                                 " did not finish; it keeps its name and is run again at the next start";
        Log(std::string(kIndent) + text);
        Form.LogLine(text);
        return;
    }
    // A job that cannot be put out of the way is not taken again in this session.
    if (tStatus s = Server_FinishJob(Job, Server.EraseScript); !s) {
        stuck_.insert(Job);
        Log(std::string(kIndent) + s.Text);
        Form.LogLine(s.Text);
    }
}

}  // namespace lw
