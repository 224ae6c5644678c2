/*
 * Runs scripts dropped into watched folders. The Start handler copies the grid's masks and
 * settings into the Server record, starts the timer and locks the other pages. Each timer tick
 * runs one scan, which collects matching files into Server.Found, drops those that are not
 * scripts, and passes the rest to ProcessJob. A job is loaded into the Script page's own record
 * and interpreted line by line there. It is then erased or renamed, and a job where that fails is
 * remembered in stuck_ so that later scans pass over it.
 */
#include "batch/ServerPage.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "app/FileControls.h"
#include "app/Form1Shared.h"
#include "table/TableText.h"
#include "batch/ScriptPage.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Registry.h"

namespace lw {

namespace fs = std::filesystem;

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

// Taking "\r" off the end makes files with CRLF line ends read like those with LF: "  [A] \r"
// becomes "[A]". A line of blanks becomes empty.
std::string TrimLine(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

// Folds only A to Z, so the result does not depend on the locale. The length check comes first
// because the loop indexes b by the length of a.
bool SameTextAscii(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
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
    // Both events lead to the same handler, so the page number and the default mask are set
    // whichever of them arrives.
    form.Tabsheet10.OnShow = [this](TObject* s) { Tabsheet10Show(s); };
    form.Tabsheet10.OnEnter = [this](TObject* s) { Tabsheet10Show(s); };
}

void TServerPage::Log(const std::string& Line) { Memo_Server.Lines.Add(Line); }

void TServerPage::Tabsheet10Show(TObject* /*Sender*/) {
    Form.TheTabSheet = 10;
    // Row 1 is rewritten each time the page is shown, so a mask typed there gives way to the
    // default; the other rows stay as they are. A running watch is not affected, since it works
    // from the copy made at Start.
    SG14.Cells(1, 1) = IncludeTrailingPathDelimiter(Server_WatchFolder) + "*.*";
}

// One flag drives both directions, so Start and Stop must call this with opposite values to leave
// the page usable. While watching, pages 1 to 9 and SimChip are hidden, and the Stop button takes
// the place of the Start button.
void TServerPage::Lock(bool Watching) {
    SG14.Enabled = !Watching;
    CB_Server_EraseScript.Enabled = !Watching;
    CB_Server_EraseSource.Enabled = !Watching;
    SE_Server_Interval.Enabled = !Watching;
    BB_Server_Start.Visible = !Watching;
    BB_Server_Stop.Visible = Watching;
    for (TTabSheet* page : {&Form.TabSheet1, &Form.TabSheet2, &Form.TabSheet3, &Form.TabSheet4, &Form.TabSheet5,
                            &Form.TabSheet6, &Form.TabSheet7, &Form.TabSheet8, &Form.TabSheet9}) {
        page->Enabled = !Watching;
        page->TabVisible = !Watching;
    }
    Form.SimChip.TabVisible = !Watching;
}

void TServerPage::BB_Server_StartClick(TObject* /*Sender*/) {
    Server.MaskCount = 0;
    for (int r = 1; r < SG14.RowCount() && Server.MaskCount < ServerMaxMasks; ++r) {
        const std::string& mask = SG14.Cells(1, r);
        // Empty rows are skipped and the masks packed from slot 1: with only rows 1 and 4 filled,
        // MaskCount is 2 and row 4 lands in slot 2. The loop's limit keeps the index inside the
        // vector.
        if (!mask.empty()) Server.Mask[static_cast<std::size_t>(++Server.MaskCount)] = mask;
    }
    Server.EraseScript = CB_Server_EraseScript.Checked;
    // The spin edit holds seconds and the timer takes milliseconds, so 30 becomes 30000. The clamp
    // rules out a zero interval, and its upper end gives 10,000,000, which fits an int.
    Server.Interval = std::clamp(SE_Server_Interval.Value, 1, 10000) * 1000;
    Timer_Server.SetInterval(Server.Interval);
    Timer_Server.SetEnabled(true);
    watching_ = true;
    Lock(true);
    Log(DateTimeText() + " : Server started.");
}

void TServerPage::BB_Server_StopClick(TObject* /*Sender*/) {
    Timer_Server.SetEnabled(false);
    // Timer_ServerTimer reads this flag after its scan; without clearing it, a stop during a scan
    // would be undone when the timer is switched on again.
    watching_ = false;
    Lock(false);
    Log(DateTimeText() + " : Server stopped.");
}

void TServerPage::Timer_ServerTimer(TObject* /*Sender*/) {
    // The timer is off for the whole scan, so scans never overlap; it is on
    // again afterwards unless watching was stopped meanwhile.
    Timer_Server.SetEnabled(false);
    Scan();
    if (watching_) Timer_Server.SetEnabled(true);
}

void TServerPage::Scan() {
    Log(" " + DateTimeText() + " : Scanning watchlist :");
    Server.FoundCount = 0;
    int leftOver = 0;
    for (int m = 1; m <= Server.MaskCount; ++m) {
        std::string dir, name, ext;
        SplitFileName(Server.Mask[static_cast<std::size_t>(m)], dir, name, ext);
        // A mask without a folder is searched in the current directory, but its files are stored
        // by bare name, because the stored path is built from dir and not from folder.
        std::string folder = dir.empty() ? std::string("./") : dir;
        std::string pattern = name + ext;
        std::vector<std::string> names;
        std::error_code ec;
        // With the error_code forms, a folder that is missing or cannot be read ends this loop
        // instead of throwing, and the scan goes on with the next mask.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code ec2;
            // Plain files only; names beginning with "." are hidden (the
            // atomic writer's temporary files among them).
            if (!it->is_regular_file(ec2)) continue;
            std::string n = it->path().filename().string();
            if (n.empty() || n[0] == '.') continue;
            if (MatchesFileMask(n, pattern)) names.push_back(n);
        }
        // Directory order is unspecified; sorting makes the jobs of one mask run in name order.
        // The comparison is by characters, so "job10" comes before "job2".
        std::sort(names.begin(), names.end());
        for (const std::string& n : names) {
            // Files beyond the limit are only counted: 1,050 matches fill 1,000 slots and leave
            // 50, which stay in their folders for a later scan.
            if (Server.FoundCount >= ServerMaxFound) {
                ++leftOver;
                continue;
            }
            Server.Found[static_cast<std::size_t>(++Server.FoundCount)] = dir + n;
        }
    }
    if (leftOver > 0)
        Log(std::string(kIndent) + "More than " + std::to_string(ServerMaxFound) + " files found; " +
            std::to_string(leftOver) + " files are left for a later scan.");
    if (Server.FoundCount == 0) return;

    Log(std::string(kIndent) + "Screening " + std::to_string(Server.FoundCount) + " found files.");
    std::vector<std::string> jobs;
    for (int i = 1; i <= Server.FoundCount; ++i) {
        std::string& f = Server.Found[static_cast<std::size_t>(i)];
        std::string dir, name, ext;
        SplitFileName(f, dir, name, ext);
        // The two cheap tests come first, so a finished or stuck job is not opened again at every
        // tick. Rejected slots are emptied but FoundCount stays, so Found may have gaps; jobs
        // holds the packed list.
        if (name.rfind(ServerDonePrefix, 0) == 0 || stuck_.count(f) || !IsScriptFile(f)) {
            f.clear();
            continue;
        }
        jobs.push_back(f);
    }
    if (jobs.empty()) return;
    Log(std::string(kIndent) + "Processing " + std::to_string(jobs.size()) + " Ledger wick scripts.");
    for (const std::string& job : jobs) ProcessJob(job);
}

void TServerPage::ProcessJob(const std::string& Job) {
    Log(std::string(kIndent) + "Processing " + Job);
    if (!Form.ScriptPage) return;
    // This is a reference to the Script page's record, not a copy, so each job replaces the script
    // held there.
    tSCript& script = Form.ScriptPage->Script;
    std::string problem;
    Script_LoadFromFile(script, Job, &problem);
    // A load problem does not end the job: the lines that could be loaded still run, and the file
    // is still erased or renamed below, so a bad script is not retried at every scan.
    if (!problem.empty()) {
        Log(std::string(kIndent) + problem);
        Form.ReportFailure(problem);
    }
    // The result of each line is ignored on purpose of the run order: a failed line does not keep
    // the following ones from running.
    for (int i = 1; i <= script.Count; ++i)
        Form.ScriptPage->ProcessScriptCommand(script.Line[static_cast<std::size_t>(i)], true);

    if (Server.EraseScript) {
        if (!DeleteFile(Job)) {
            // The file is still in the watched folder and would match again; without this entry
            // its script would run once more at every interval.
            stuck_.insert(Job);
            std::string text = "Could not erase the processed script " + Job + "; it is not taken again";
            Log(std::string(kIndent) + text);
            Form.LogLine(text);
        }
        return;
    }
    std::string done = DoneFileName(Job);
    // An empty name means that no free one was found; testing it first keeps RenameFile from being
    // called with an empty target.
    if (done.empty() || !RenameFile(Job, done)) {
        stuck_.insert(Job);
        std::string text = "Could not rename the processed script " + Job + "; it is not taken again";
        Log(std::string(kIndent) + text);
        Form.LogLine(text);
    }
}

std::string TServerPage::DoneFileName(const std::string& FileName) {
    std::string dir, name, ext;
    SplitFileName(FileName, dir, name, ext);
    std::string base = dir + ServerDonePrefix + name;
    std::error_code ec;
    // symlink_status looks at the link itself, so even a link with a missing target counts as a
    // name in use.
    if (!fs::exists(fs::symlink_status(base + ext, ec))) return base + ext;
    for (int n = 1; n <= 100000; ++n) {
        std::string candidate = base + "_" + std::to_string(n) + ext;
        if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
    }
    return {};
}

bool TServerPage::IsScriptFile(const std::string& FileName) {
    std::ifstream in(FileName, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find('\0') != std::string::npos) return false;
        std::string t = TrimLine(line);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        if (t[0] == '[') {
            // The section name as the INI reader takes it: up to "]", trimmed.
            std::size_t close = t.find(']');
            // The length close - 1 leaves out both brackets: in "[Abc]" close is 4, and three
            // characters from position 1 give "Abc". Without a "]" the rest of the line is taken.
            // Case is ignored.
            if (SameTextAscii(TrimLine(t.substr(1, close == std::string::npos ? std::string::npos : close - 1)),
                              ScriptFileSection))
                return true;
            // Another section does not decide anything, since the script section may follow
            // further down.
            continue;
        }
        // A line that is neither a section, a key nor a comment: not INI text.
        if (t.find('=') == std::string::npos) return false;
    }
    return false;
}

}  // namespace lw
