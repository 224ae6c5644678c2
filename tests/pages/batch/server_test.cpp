// The watch-folder runner: start and stop, the timer on the test clock, a
// scan with a job and a data file, the done rename (also when the done name is
// taken), erasing, a second scan that runs nothing, the scan limit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pages/app/MergePage.h"
#include "pages/batch/ScriptPage.h"
#include "pages/batch/ServerPage.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "toolkit/windows/Abort.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Registry.h"

namespace {

using namespace lw;

class ServerTest : public lwtest::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        UseTestClock();
        form_ = std::make_unique<TForm1>(nullptr);
        std::filesystem::create_directories(Watch());
    }
    void TearDown() override {
        form_.reset();
        MainWindowTest::TearDown();
    }
    TForm1& Form() { return *form_; }
    TServerPage& Page() { return *form_->ServerPage; }
    std::string Watch() const { return Work() + "/watch"; }
    std::vector<std::string> ServerLog() const { return form_->ServerPage->Memo_Server.Lines.Lines(); }
    int Count(const std::string& part) const {
        int n = 0;
        for (const std::string& l : ServerLog()) n += l.find(part) != std::string::npos;
        return n;
    }
    static std::string Script(const std::vector<std::string>& lines) {
        std::string t = "[Ledgerwick_Script_V1.00]\r\nLines=" + std::to_string(lines.size()) + "\r\n";
        for (std::size_t i = 0; i < lines.size(); ++i) t += std::to_string(i + 1) + "=" + lines[i] + "\r\n";
        return t;
    }
    // Starts watching Watch()/*.* every second.
    void Start(bool erase = false) {
        Page().SG14.Cells(1, 1) = Watch() + "/*.*";
        Page().SE_Server_Interval.Value = 1;
        Page().CB_Server_EraseScript.Checked = erase;
        Page().BB_Server_Start.Click();
    }
    // Lets the timer run one scan; the watched files have been left alone
    // for long (their times are set to a fixed past one) unless Settle is false.
    // A job is taken at the scan after the one that first finds it so.
    void Tick(bool Settle = true) {
        if (Settle) {
            std::error_code ec;
            const auto now = std::filesystem::file_time_type::clock::now();
            for (const auto& e : std::filesystem::directory_iterator(Watch(), ec))
                if (e.is_regular_file() && e.last_write_time() > now - std::chrono::minutes(30))
                    std::filesystem::last_write_time(e.path(), now - std::chrono::hours(1), ec);
        }
        AdvanceTestClock(1000);
        ProcessMessages();
    }

    std::unique_ptr<TForm1> form_;
};

TEST_F(ServerTest, AScanRunsTheJobInLoggingModeAndRenamesIt) {
    WriteText(Watch() + "/job.txt", Script({"file.add=" + Watch() + "/data.txt", "merge.fixlink=2", "message=Ready"}));
    WriteText(Watch() + "/data.txt", "ProbeID\tValue\r\nP1\t1.5\r\n");
    Start();
    EXPECT_TRUE(Page().Watching());
    ProcessMessages();
    EXPECT_EQ(Count("Scanning watchlist"), 0);  // not before the interval

    Tick();  // found: it must stay so over a full interval
    EXPECT_EQ(Count("          Waiting for " + Watch() + "/job.txt"), 1);
    EXPECT_EQ(Count("Ledger wick scripts."), 0);
    Tick();
    EXPECT_EQ(Count("Scanning watchlist"), 2);
    EXPECT_EQ(Count("          Screening 2 found files."), 2);
    EXPECT_EQ(Count("          Processing 1 Ledger wick scripts."), 1);
    EXPECT_EQ(Count("          Processing " + Watch() + "/job.txt"), 1);
    // The file command only echoes, the merge command and the message act.
    EXPECT_EQ(Count("file.add=" + Watch() + "/data.txt"), 1);
    EXPECT_EQ(Form().List_Files.Items.Count(), 0);
    EXPECT_EQ(Form().MergePage->FixLink, 2);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text, "Ready\n");
    EXPECT_FALSE(FileExists(Watch() + "/job.txt"));
    EXPECT_TRUE(FileExists(Watch() + "/lw-srv-done_job.txt"));
    EXPECT_EQ(ReadText(Watch() + "/data.txt"), "ProbeID\tValue\r\nP1\t1.5\r\n");
    // The Script page's grid is not changed by a job.
    EXPECT_EQ(Page().Form.ScriptPage->SG13.Cells(1, 1), "");

    // The next scan finds both files again and runs nothing.
    Tick();
    EXPECT_EQ(Count("Scanning watchlist"), 3);
    EXPECT_EQ(Count("          Screening 2 found files."), 3);
    EXPECT_EQ(Count("Ledger wick scripts."), 1);
    EXPECT_EQ(ShownBoxes().size(), 1u);
    EXPECT_TRUE(FileExists(Watch() + "/lw-srv-done_job.txt"));
    EXPECT_FALSE(FileExists(Watch() + "/lw-srv-done_lw-srv-done_job.txt"));
}

// A job with a line that runs and fails did not finish: it keeps its name
// (it runs again at the next start), the log says so, and the scans of this
// session do not take it again.
TEST_F(ServerTest, AJobWithALineThatFailsKeepsItsName) {
    const std::string missing = Watch() + "/missing.txt";
    const struct {
        const char* what;
        std::vector<std::string> lines;
    } cases[] = {
        {"a missing file added", {"file.add=" + missing, "silent"}},
        {"an unknown command", {"no.such.command=1", "silent"}},
        {"a column that is no number", {"merge.fixlink=abc", "silent"}},
        {"a failing last line", {"silent", "merge.varlink=-3"}},
    };
    Start();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string job = "job" + std::to_string(++n) + ".lw_bat";
        WriteText(Watch() + "/" + job, Script(c.lines));
        Tick();
        Tick();
        EXPECT_EQ(Count("          Processing " + Watch() + "/" + job), 1);
        EXPECT_EQ(ReadText(Watch() + "/" + job), Script(c.lines));
        EXPECT_FALSE(FileExists(Watch() + "/lw-srv-done_" + job));
        EXPECT_EQ(Count("Watch folder job " + Watch() + "/" + job +
                        " did not finish; it keeps its name and is run again at the next start"),
                  1);
        Tick();  // not taken again
        EXPECT_EQ(Count("          Processing " + Watch() + "/" + job), 1);
    }
}

// A matrix target file set by a job acts in logging mode and holds for that
// job only: a later build from the page is not redirected.
TEST_F(ServerTest, AJobsMatrixTargetHoldsForTheJobOnly) {
    WriteText(Watch() + "/job.txt", Script({"expressionmatrix.targetfile=" + Work() + "/m.txt"}));
    Start();
    Tick();
    Tick();
    EXPECT_EQ(Count("          Processing " + Watch() + "/job.txt"), 1);
    EXPECT_TRUE(Form().Matrix_TargetFile.empty());
}

TEST_F(ServerTest, ATakenDoneNameGetsANumberAndErasingRemovesTheJob) {
    WriteText(Watch() + "/lw-srv-done_job.lw_bat", "earlier");
    WriteText(Watch() + "/lw-srv-done_job_1.lw_bat", "earlier too");
    WriteText(Watch() + "/job.lw_bat", Script({"silent"}));
    Start();
    Tick();
    Tick();
    EXPECT_TRUE(Form().Silent);
    EXPECT_EQ(ReadText(Watch() + "/lw-srv-done_job.lw_bat"), "earlier");
    EXPECT_EQ(ReadText(Watch() + "/lw-srv-done_job_1.lw_bat"), "earlier too");
    EXPECT_EQ(ReadText(Watch() + "/lw-srv-done_job_2.lw_bat"), Script({"silent"}));
    EXPECT_FALSE(FileExists(Watch() + "/job.lw_bat"));
    Page().BB_Server_Stop.Click();

    // With "Erase processed scripts" the job is gone after the scan.
    WriteText(Watch() + "/second.lw_bat", Script({"interactive"}));
    Start(true);
    Tick();
    Tick();
    EXPECT_FALSE(Form().Silent);
    EXPECT_FALSE(FileExists(Watch() + "/second.lw_bat"));
    EXPECT_FALSE(FileExists(Watch() + "/lw-srv-done_second.lw_bat"));
}

// Makes a folder refuse renames and erases inside it (read-only, or for root,
// which ignores permissions, immutable); false when neither can be done here.
bool SetImmutable(const std::string& Folder, bool On) {
    int fd = open(Folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = On ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}
bool LockFolder(const std::string& Folder, bool On) {
    namespace fs = std::filesystem;
    if (!On) {
        SetImmutable(Folder, false);
        fs::permissions(Folder, fs::perms::owner_all);
        return true;
    }
    fs::permissions(Folder, fs::perms::owner_read | fs::perms::owner_exec);
    return access(Folder.c_str(), W_OK) != 0 || SetImmutable(Folder, true);
}

TEST_F(ServerTest, AJobWhoseRenameOrEraseFailsIsLoggedAndNotRunAgain) {
    for (bool erase : {false, true}) {
        ClearShownBoxes();
        Page().Memo_Server.Clear();
        const std::string job = Watch() + (erase ? "/erase.lw_bat" : "/rename.lw_bat");
        WriteText(job, Script({"message=once"}));
        if (!LockFolder(Watch(), true)) GTEST_SKIP() << "the folder cannot be made read-only here";
        Start(erase);
        Tick();
        Tick();
        Page().BB_Server_Stop.Click();
        LockFolder(Watch(), false);
        EXPECT_EQ(ShownBoxes().size(), 1u) << erase;
        EXPECT_EQ(Count(erase ? "Could not erase the processed script " + job
                              : "Could not rename the processed script " + job),
                  1);
        EXPECT_EQ(Count("Processing 1 Ledger wick scripts."), 1);
        EXPECT_TRUE(FileExists(job));
        std::filesystem::remove(job);
    }
}

TEST_F(ServerTest, OnlyScriptFilesAreJobsAndTheScanIsLimited) {
    WriteText(Watch() + "/table.txt", "a\tb\r\n1\t2\r\n");  // a table, no section
    WriteText(Watch() + "/other.ini", "[Other]\r\nLines=1\r\n1=silent\r\n");
    WriteText(Watch() + "/.hidden.lw_bat", Script({"silent"}));
    WriteText(Watch() + "/lw-srv-done_old.lw_bat", Script({"silent"}));
    std::filesystem::create_directories(Watch() + "/folder.lw_bat");
    EXPECT_TRUE(TServerPage::IsScriptFile(Watch() + "/lw-srv-done_old.lw_bat"));
    EXPECT_FALSE(TServerPage::IsScriptFile(Watch() + "/table.txt"));
    EXPECT_FALSE(TServerPage::IsScriptFile(Watch() + "/other.ini"));
    WriteText(Watch() + "/spaced.ini", "; comment\r\n\r\n[ ledgerwick_script_v1.00 ]\r\nLines=0\r\n");
    EXPECT_TRUE(TServerPage::IsScriptFile(Watch() + "/spaced.ini"));
    std::filesystem::remove(Watch() + "/spaced.ini");

    Start();
    Tick();
    EXPECT_EQ(Count("          Screening 3 found files."), 1);
    EXPECT_EQ(Count("Ledger wick scripts."), 0);
    EXPECT_FALSE(Form().Silent);
    Page().BB_Server_Stop.Click();

    // More than 1,000 matches: the first 1,000 are screened, the rest logged.
    for (int i = 0; i < 1002; ++i) WriteText(Watch() + "/many/f" + std::to_string(1000 + i) + ".dat", "x");
    Page().SG14.Cells(1, 1) = Watch() + "/many/*.dat";
    Page().BB_Server_Start.Click();
    Tick();
    EXPECT_EQ(Page().Server.FoundCount, 1000);
    EXPECT_EQ(Count("          More than 1000 files found; 2 files are left for a later scan."), 1);
    EXPECT_EQ(Count("          Screening 1000 found files."), 1);
}

TEST_F(ServerTest, AJobStillBeingWrittenIsTakenWholeOnceItIsLeftAlone) {
    const std::string job = Watch() + "/job.lw_bat";
    WriteText(job, "[Ledgerwick_Script_V1.00]\r\nLines=2\r\n1=silent\r\n");
    Start();
    Tick(false);  // just written: waits
    EXPECT_EQ(Count("Waiting for " + job), 1);
    EXPECT_FALSE(Form().Silent);
    std::ofstream(job, std::ios::binary | std::ios::app) << "2=message=Ready\r\n";
    Tick(false);  // the second part changed it again: still waits
    EXPECT_EQ(Count("Waiting for " + job), 2);
    EXPECT_EQ(Count("Ledger wick scripts."), 0);
    Tick();  // left alone from now on
    Tick();  // and found so again: taken, with both its lines
    EXPECT_TRUE(Form().Silent);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text, "Ready\n");
    EXPECT_TRUE(FileExists(Watch() + "/lw-srv-done_job.lw_bat"));
}

TEST_F(ServerTest, AFileThatIsNoScriptIsNotReadAgainAndNamesCannotForgeLogLines) {
    const std::string data = Watch() + "/data.txt";
    const std::string script = Script({"silent"});
    WriteText(data, std::string(script.size(), 'x'));
    Start();
    Tick();
    EXPECT_EQ(Count("Ledger wick scripts."), 0);
    // Same name, size and time: remembered as no script, so not read again.
    const auto time = std::filesystem::last_write_time(data);
    WriteText(data, script);
    std::filesystem::last_write_time(data, time);
    Tick();
    EXPECT_FALSE(Form().Silent);
    // Once it changes it is looked at again.
    std::filesystem::last_write_time(data, time + std::chrono::seconds(1));
    Tick();
    Tick();
    EXPECT_TRUE(Form().Silent);

    // A name with a line break is logged on one line, the break escaped.
    WriteText(Watch() + "/a\nFAKE LINE.lw_bat", Script({"interactive"}));
    Tick();
    Tick();
    EXPECT_EQ(Count("          Processing " + Watch() + "/a\\x0AFAKE LINE.lw_bat"), 1);
    for (const std::string& l : ServerLog()) EXPECT_NE(l.rfind("FAKE LINE", 0), 0u) << l;
}

// A job whose section follows lines of notes is run; a file that is no
// script is said once with the reason; echoed job lines have their control
// characters escaped (the file the line adds does not exist: the job failed
// and keeps its name); a count beyond the numbered lines names those
// missing, nothing of that job is run and it stays where it is (it may be a
// job whose writer has paused).
TEST_F(ServerTest, NotesBeforeTheSectionSkippedFilesEchoesAndMissingLines) {
    WriteText(Watch() + "/job.txt",
              "Written by the night run\r\n\r\n[Ledgerwick_Script_V1.00]\r\nLines=2\r\n"
              "1=file.add=a\x1b[2Jb.txt\r\n2=silent\r\n");
    WriteText(Watch() + "/short.txt", "[Ledgerwick_Script_V1.00]\r\nLines=3\r\n1=file.add=never.txt\r\n3=silent\r\n");
    WriteText(Watch() + "/data.txt", "ID\tV\r\nx\t1\r\n");
    Start();
    Tick();
    Tick();
    EXPECT_EQ(Count("Processing 2 Ledger wick scripts."), 1);
    EXPECT_TRUE(Form().Silent);
    EXPECT_EQ(Count("Skipped: " + Watch() + "/data.txt is not a script: it has no section [Ledgerwick_Script_V1.00]"),
              1);
    EXPECT_EQ(Count("Lines=3, but line 2 is missing"), 1);
    EXPECT_EQ(Count("file.add=never.txt"), 0);
    EXPECT_EQ(Count("file.add=a\\x1B[2Jb.txt"), 1);
    for (const std::string& l : ServerLog()) EXPECT_EQ(l.find('\x1b'), std::string::npos) << l;
    EXPECT_TRUE(FileExists(Watch() + "/job.txt"));
    EXPECT_EQ(Count(Watch() + "/job.txt did not finish; it keeps its name"), 1);
    EXPECT_TRUE(FileExists(Watch() + "/short.txt"));
    EXPECT_FALSE(FileExists(Watch() + "/lw-srv-done_short.txt"));
    Tick();
    EXPECT_EQ(Count("Skipped: "), 1);  // said once
    EXPECT_EQ(Count("Lines=3, but line 2 is missing"), 1);
}

// A job whose writer pauses longer than the settle wait, at any line of it,
// is left where it is and runs once, when it is whole (issue 57).
TEST_F(ServerTest, AJobWhoseWriterPausedRunsOnceWhole) {
    const std::string whole = Script({"merge.fixlink=2", "message=Ready"});
    const std::string job = Watch() + "/job.txt", done = Watch() + "/lw-srv-done_job.txt";
    Start();
    for (const std::string head : {"[Ledgerwick_Script_V1.00]\r\n", "[Ledgerwick_Script_V1.00]\r\nLines=2\r\n",
                                   "[Ledgerwick_Script_V1.00]\r\nLines=2\r\n1=merge.fixlink=2\r\n"}) {
        SCOPED_TRACE(head);
        ASSERT_EQ(whole.rfind(head, 0), 0u);
        std::filesystem::remove(done);
        Form().MergePage->FixLink = 0;
        ClearShownBoxes();
        WriteText(job, head);
        Tick();  // the writer pauses
        Tick();
        EXPECT_EQ(Form().MergePage->FixLink, 0);
        EXPECT_TRUE(ShownBoxes().empty());
        EXPECT_TRUE(FileExists(job));
        EXPECT_FALSE(FileExists(done));
        std::ofstream(job, std::ios::binary | std::ios::app) << whole.substr(head.size());
        Tick();
        Tick();
        EXPECT_EQ(Form().MergePage->FixLink, 2);
        ASSERT_EQ(ShownBoxes().size(), 1u);
        EXPECT_EQ(ShownBoxes()[0].Text, "Ready\n");
        EXPECT_FALSE(FileExists(job));
        EXPECT_EQ(ReadText(done), whole);
        Tick();
        EXPECT_EQ(ShownBoxes().size(), 1u);
    }
}

// A job found while a run is going (its windows repaint, so the timer fires)
// waits for the next scan after that run (issue 57).
TEST_F(ServerTest, NoJobStartsInsideARunThatIsGoing) {
    WriteText(Watch() + "/job.txt", Script({"merge.fixlink=2"}));
    Start();
    {
        const tRunStart run;  // a page's run under way
        Tick();
        EXPECT_NE(Form().MergePage->FixLink, 2);
        EXPECT_TRUE(FileExists(Watch() + "/job.txt"));
    }
    Tick();
    Tick();
    EXPECT_EQ(Form().MergePage->FixLink, 2);
    EXPECT_TRUE(FileExists(Watch() + "/lw-srv-done_job.txt"));
}

// A watched job works on exactly the files its own lines name: with another
// file selected in the window, its "file.clear" and "file.add=" lines are
// written into the Server log and make the list its merge runs on; the
// window's selection is as it was after the job.
TEST_F(ServerTest, AJobRunsOnItsOwnFileListWhateverTheWindowSelects) {
    WriteText(Work() + "/array_01.txt", "ID\tV\r\nP1\t1\r\n");
    WriteText(Work() + "/small.txt", "ID\tV\r\nP2\t2\r\nP1\t3\r\n");
    WriteText(Work() + "/ann.txt", "ID\tName\r\nP1\tone\r\nP2\ttwo\r\n");
    Form().List_Files.Items.Add(Work() + "/array_01.txt");
    const std::vector<std::string> lines = {"silent",
                                            "file.clear",
                                            "file.add=" + Work() + "/small.txt",
                                            "merge.fixfile=" + Work() + "/ann.txt",
                                            "merge.fixlink=1",
                                            "merge.varlink=1",
                                            "merge.execute"};
    WriteText(Watch() + "/job.txt", Script(lines));
    Start();
    Tick();
    Tick();
    EXPECT_EQ(Count("file.clear"), 1);
    EXPECT_EQ(Count("file.add=" + Work() + "/small.txt"), 1);
    EXPECT_TRUE(FileExists(Watch() + "/lw-srv-done_job.txt"));
    EXPECT_FALSE(FileExists(Work() + "/array_01.txt_mrg"));
    // Replace Link (the default layout): the link column becomes the line of ann.txt.
    EXPECT_EQ(ReadText(Work() + "/small.txt_mrg"), "ID\tName\tV\r\nP2\ttwo\t2\r\nP1\tone\t3\r\n");
    ASSERT_EQ(Form().List_Files.Items.Count(), 1);
    EXPECT_EQ(Form().List_Files.Items[0], Work() + "/array_01.txt");
}

// A watched merge stopped while its workers join (by Esc, or by a click on
// Close, which frees the window's buffers once the run has stopped):
// nothing under the result's name or a temporary name, the earlier result
// stays, and the job keeps its name, is not taken again in this session and
// runs at the next start.
TEST_F(ServerTest, AJobStoppedInItsMergeKeepsItsNameAndTheEarlierResult) {
    // Several chunks of the streamed join, so that workers are busy when the
    // run lets the stop through.
    std::string table = "ID\tV\r\n";
    for (int i = 0; i < 200000; ++i) table += "P" + std::to_string(i % 1000) + "\t" + std::to_string(i) + "\r\n";
    WriteText(Work() + "/big.txt", table);
    std::string ann = "ID\tName\r\n";
    for (int i = 0; i < 1000; ++i) ann += "P" + std::to_string(i) + "\tname " + std::to_string(i) + "\r\n";
    WriteText(Work() + "/ann.txt", ann);
    const std::string job = Watch() + "/job.txt";
    const std::string script = Script({"file.add=" + Work() + "/big.txt", "merge.fixfile=" + Work() + "/ann.txt",
                                       "merge.fixlink=1", "merge.varlink=1", "merge.execute"});
    // As the program has it: the user's close raises the abort.
    SetAbortHandler([] { lw::RequestAbort(); });
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "Close" : "Esc");
        Application.MainForm = nullptr;
        form_.reset();
        Application.ResetForTest();
        form_ = std::make_unique<TForm1>(nullptr);
        Application.MainForm = form_.get();
        Form().Show();
        WriteText(Work() + "/big.txt_mrg", "earlier result\r\n");
        std::filesystem::remove(Watch() + "/lw-srv-done_job.txt");
        WriteText(job, script);
        // The screening question comes just before the files are joined: the
        // stop comes through the events while it is open (as a box lets them
        // through), so that the join's first poll sees it.
        SetAnswerer([this, close](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
            if (r.Text.find("multiple keywords") == std::string::npos) return std::nullopt;
            PostCallback([this, close] {
                if (close)
                    Form().Button_Close.Click();
                else
                    lw::RequestAbort();
            });
            ProcessMessages();
            return TBoxAnswer::Button(IDNO);
        });
        Start();
        Tick();
        Tick();
        EXPECT_EQ(Count("Processing " + job), 1);
        EXPECT_EQ(ReadText(Work() + "/big.txt_mrg"), "earlier result\r\n");
        for (const auto& e : std::filesystem::directory_iterator(Work()))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
        EXPECT_TRUE(FileExists(job));
        EXPECT_FALSE(FileExists(Watch() + "/lw-srv-done_job.txt"));
        EXPECT_EQ(Count(job + " did not finish; it keeps its name"), 1);
        // Closed once the run had stopped, watching ended first; else the job
        // is not taken again in this session.
        ProcessMessages();
        EXPECT_EQ(Page().Watching(), !close);
        Tick();
        EXPECT_EQ(Count("Processing " + job), 1);
        ClearAnswers();
    }

    SetAbortHandler(nullptr);

    // The next start runs it whole (a new session: the close's stop is over).
    lw::SetRunsClosing(false);
    lw::ResetAbortForTest();
    Application.MainForm = nullptr;
    form_.reset();
    Application.ResetForTest();
    form_ = std::make_unique<TForm1>(nullptr);
    Start();
    Tick();
    Tick();
    EXPECT_TRUE(FileExists(Watch() + "/lw-srv-done_job.txt"));
    EXPECT_EQ(ReadText(Work() + "/big.txt_mrg").rfind("ID\tName\tV\r\nP0\tname 0\t0\r\n", 0), 0u);
}

// A writer that pauses inside the job's last line: the job is not run
// half-written, however long the pause (scans find it unchanged), and runs
// once the line is complete.
TEST_F(ServerTest, AJobWhoseWriterPausesInsideItsLastLineWaits) {
    const std::string job = Watch() + "/job.txt";
    WriteText(job, "[Ledgerwick_Script_V1.00]\r\nLines=2\r\n1=silent\r\n2=message=Rea");
    Start();
    Tick();
    Tick();  // unchanged over a full interval, but its last line has no end
    Tick();
    EXPECT_EQ(Count(job + ": its last line has no line end yet"), 1);
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_FALSE(Form().Silent);
    EXPECT_TRUE(FileExists(job));
    std::ofstream(job, std::ios::binary | std::ios::app) << "dy whole\r\n";
    Tick();
    Tick();
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text, "Ready whole\n");
    EXPECT_TRUE(FileExists(Watch() + "/lw-srv-done_job.txt"));
}

// Closing while watching (the Close button, or a job's "exit") ends the
// watching first: the pages are stored as the View menu shows them, and the
// next start shows them so.
TEST_F(ServerTest, ClosingWhileWatchingStoresThePagesAsTheViewMenuShowsThem) {
    for (const bool byJob : {false, true}) {
        SCOPED_TRACE(byJob ? "exit in a job" : "Close button");
        form_.reset();
        std::filesystem::remove(Home() + "/registry.ini");
        ReloadRegistry();
        Application.ResetForTest();
        form_ = std::make_unique<TForm1>(nullptr);
        Form().Show();
        Form().View_TS_ScriptClick(&Form());  // an optional page the user chose
        Form().View_TS_ComputeClick(&Form());  // and a page hidden
        if (byJob) WriteText(Watch() + "/job.txt", Script({"exit"}));
        Start();
        EXPECT_FALSE(Form().TabSheet2.TabVisible);
        if (byJob) {
            Tick();
            Tick();
            ProcessMessages();  // the close waited for the job's run to end
            EXPECT_TRUE(FileExists(Watch() + "/lw-srv-done_job.txt"));
            std::filesystem::remove(Watch() + "/lw-srv-done_job.txt");
        } else {
            Form().Button_Close.Click();
        }
        EXPECT_FALSE(Page().Watching());
        EXPECT_FALSE(Page().Timer_Server.Enabled());
        EXPECT_NE(ServerLog().back().find(" : Server stopped."), std::string::npos);
        form_ = std::make_unique<TForm1>(nullptr);
        Form().Show();
        for (TTabSheet* p : {&Form().TabSheet1, &Form().TabSheet2, &Form().TabSheet4, &Form().TabSheet5,
                             &Form().TabSheet8, &Form().TabSheet9, &Form().SliceFiles, &Form().View_TS})
            EXPECT_TRUE(p->TabVisible) << p->Caption;
        // Rearrange columns (unchecked at a first start), Compute (hidden by
        // the user) and the optional pages left unchecked are hidden.
        for (TTabSheet* p : {&Form().TabSheet3, &Form().TabSheet7, &Form().TabSheet6, &Form().Tabsheet10,
                             &Form().SimChip, &Form().DataView_TS})
            EXPECT_FALSE(p->TabVisible) << p->Caption;
    }
}

TEST_F(ServerTest, StartLocksTheSettingsAndHidesThePagesStopGivesThemBack) {
    Form().ShowPage(Form().Tabsheet10);
    EXPECT_EQ(Form().TheTabSheet, 10);
    EXPECT_EQ(Page().SG14.Cells(1, 1), Page().Server_WatchFolder + "*.*");
    Page().SG14.Cells(1, 1) = Watch() + "/*.txt";
    Page().SG14.Cells(1, 3) = Work() + "/other/*.lw_bat";
    Page().SE_Server_Interval.Value = 5;
    Page().BB_Server_Start.Click();
    EXPECT_EQ(Page().Server.MaskCount, 2);
    EXPECT_EQ(Page().Server.Mask[2], Work() + "/other/*.lw_bat");
    EXPECT_EQ(Page().Server.Interval, 5000);
    EXPECT_TRUE(Page().Timer_Server.Enabled());
    EXPECT_FALSE(Page().SG14.Enabled);
    EXPECT_FALSE(Page().BB_Server_Start.Visible);
    EXPECT_TRUE(Page().BB_Server_Stop.Visible);
    for (TTabSheet* p : {&Form().TabSheet1, &Form().TabSheet5, &Form().TabSheet9, &Form().SimChip})
        EXPECT_FALSE(p->TabVisible);
    EXPECT_TRUE(Form().Tabsheet10.TabVisible);
    ASSERT_EQ(ServerLog().size(), 1u);
    EXPECT_NE(ServerLog()[0].find(" : Server started."), std::string::npos);

    // A scan with nothing found logs only its heading.
    AdvanceTestClock(5000);
    ProcessMessages();
    EXPECT_EQ(ServerLog().size(), 2u);
    EXPECT_EQ(ServerLog()[1].rfind(" ", 0), 0u);
    EXPECT_TRUE(Page().Timer_Server.Enabled());

    Page().BB_Server_Stop.Click();
    EXPECT_FALSE(Page().Timer_Server.Enabled());
    EXPECT_TRUE(Page().SG14.Enabled);
    EXPECT_TRUE(Page().BB_Server_Start.Visible);
    for (TTabSheet* p : {&Form().TabSheet1, &Form().TabSheet5, &Form().TabSheet9, &Form().SimChip})
        EXPECT_TRUE(p->TabVisible);
    EXPECT_NE(ServerLog().back().find(" : Server stopped."), std::string::npos);

    // Showing the page again puts the default mask back into row 1.
    Form().ShowPage(Form().TabSheet1);
    Form().ShowPage(Form().Tabsheet10);
    EXPECT_EQ(Page().SG14.Cells(1, 1), Page().Server_WatchFolder + "*.*");
}

}  // namespace
