// Batch runs end to end, each on a temporary folder with its own settings
// folder: relative names resolve in the folder the program was started in;
// a failed set-up line is not replaced by an older value; a step that selects
// nothing and a file that is no script fail; a meaningless dictionary never
// replaces a source; SIGTERM and SIGINT stop a script; a source replaced by
// another writer during a run is kept, and so is the new result.
#include <gtest/gtest.h>
#include "ProgramRunner.h"
#include "tests/support/FolderFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

using lwtest::FilesOf;
using lwtest::ReadAll;
using lwtest::WriteAll;

std::string Script(const std::vector<std::string>& lines) {
    std::string t = "[Ledgerwick_Script_V1.00]\r\nLines=" + std::to_string(lines.size()) + "\r\n";
    for (std::size_t i = 0; i < lines.size(); ++i) t += std::to_string(i + 1) + "=" + lines[i] + "\r\n";
    return t;
}

const char* const kTable = "ID\tA\tB\r\nx\t1\t2\r\ny\t3\t4\r\n";
const char* const kSwap = "[Fennmarker dictionary V1.00]\r\nReplace=no\r\nAssign 1=1\r\nAssign 2=3\r\n";

class BatchRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("lw-e2e-batch-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        fs::create_directories(root_ / "home");
        fs::create_directories(run_ = root_ / "run");
        hold_ = root_ / "hold";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Starts the program in Folder; with Held, its first run that has begun
    // its result is held at its next poll (see StartHeld). Standard error
    // goes to a file.
    pid_t Start(const std::vector<std::string>& args, const fs::path& folder, bool Held = false) {
        std::vector<std::string> extra;
        if (Held) {
            fs::remove_all(hold_);
            fs::create_directories(hold_);
            extra.push_back("LEDGERWICK_TEST_HOLD=" + hold_.string());
        }
        const pid_t pid = lwtest::StartProgram(args, folder.string(), (root_ / "home").string(),
                                               (root_ / "stderr.txt").string(), extra);
        EXPECT_GE(pid, 0);
        return pid;
    }
    // The exit status, or -1 when the program did not end normally within 120 s.
    static int Wait(pid_t pid) { return lwtest::WaitProgram(pid, 120); }
    // Runs Lines as a script in Folder (default: the run folder).
    int RunScript(const std::vector<std::string>& lines, fs::path folder = {}) {
        if (folder.empty()) folder = run_;
        WriteAll(folder / "job.lw_bat", Script(lines));
        return Wait(Start({"/macro.load=job.lw_bat", "/macro.run", "/close"}, folder));
    }
    // The script job.lw_bat run with its first result held mid-run: true
    // once the program says it holds it; false as soon as the program has
    // ended without (its status in Ended).
    bool StartHeld(pid_t& pid, int& Ended) {
        pid = Start({"/macro.load=job.lw_bat", "/macro.run", "/close"}, run_, true);
        for (int i = 0; i < 120 * 200; ++i) {
            if (fs::exists(hold_ / "held")) return true;
            int st = 0;
            if (waitpid(pid, &st, WNOHANG) == pid) {
                Ended = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // The held run goes on.
    void Release() { WriteAll(hold_ / "release", ""); }
    // A table of a few thousand lines, four columns.
    void WriteTable(const std::string& name) {
        std::string t;
        char line[48];
        for (int i = 0; i < 5000; ++i) t.append(line, std::snprintf(line, sizeof line, "p%d\t1.5\t2.5\t3.5\r\n", i));
        WriteAll(run_ / name, t);
    }
    std::string Stderr() const { return ReadAll(root_ / "stderr.txt"); }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    fs::path root_, run_, hold_;  // hold_: the hold's folder, outside the run's
};

TEST_F(BatchRunTest, TwoFoldersWithOneSettingsStoreEachProcessTheirOwnFiles) {
    const fs::path a = root_ / "a", b = root_ / "b";
    for (const fs::path& f : {a, b}) {
        fs::create_directories(f);
        WriteAll(f / "cols.LW_SCF", kSwap);
    }
    WriteAll(a / "t.txt", "ID\tA\tB\r\na1\t1\t2\r\n");
    WriteAll(b / "t.txt", "ID\tA\tB\r\nb1\t5\t6\r\n");
    const std::vector<std::string> job = {"file.add=t.txt", "rearrangecolumns.load=cols.LW_SCF",
                                          "rearrangecolumns.execute"};
    ASSERT_EQ(RunScript(job, a), 0) << Stderr();
    EXPECT_EQ(ReadAll(a / "t.txt_new"), "ID\tB\r\na1\t2");
    // The settings store now names the first folder.
    EXPECT_TRUE(Has(ReadAll(root_ / "home/registry.ini"), "Default_dir=\"" + a.string() + "\""))
        << ReadAll(root_ / "home/registry.ini");
    fs::remove(a / "t.txt_new");

    ASSERT_EQ(RunScript(job, b), 0) << Stderr();
    EXPECT_TRUE(Has(Stderr(), "relative names resolve in " + b.string())) << Stderr();
    EXPECT_EQ(ReadAll(b / "t.txt_new"), "ID\tB\r\nb1\t6");
    EXPECT_FALSE(fs::exists(a / "t.txt_new"));
    EXPECT_EQ(ReadAll(a / "t.txt"), "ID\tA\tB\r\na1\t1\t2\r\n");
}

TEST_F(BatchRunTest, ATypoedReferenceAfterAGoodOneFailsTheRun) {
    WriteAll(run_ / "ref.txt", "ID\tName\r\nx\tone\r\ny\ttwo\r\n");
    WriteAll(run_ / "d1.txt", kTable);
    WriteAll(run_ / "d2.txt", kTable);
    EXPECT_EQ(RunScript({"silent", "file.add=d1.txt", "merge.fixfile=ref.txt", "merge.fixlink=1", "merge.varlink=1",
                         "merge.execute", "file.clear", "file.add=d2.txt", "merge.fixfile=reff.txt", "merge.execute"}),
              1)
        << Stderr();
    EXPECT_TRUE(fs::exists(run_ / "d1.txt_mrg"));
    // The second run did not join the earlier reference table.
    EXPECT_FALSE(fs::exists(run_ / "d2.txt_mrg"));
    EXPECT_TRUE(Has(Stderr(), "File reff.txt\nempty or could not be opened.")) << Stderr();
    EXPECT_EQ(ReadAll(run_ / "d2.txt"), kTable);

    // A rejected link after a good one: the run does not use the older link.
    fs::remove(run_ / "d1.txt_mrg");
    EXPECT_EQ(RunScript({"silent", "file.add=d1.txt", "merge.fixfile=ref.txt", "merge.fixlink=1", "merge.varlink=1",
                         "merge.varlink=one", "merge.execute"}),
              1)
        << Stderr();
    EXPECT_FALSE(fs::exists(run_ / "d1.txt_mrg"));

    // A rejected link corrected on the next line: the run goes ahead with
    // the corrected link and writes its result; only the typo itself is
    // reported as failed.
    EXPECT_EQ(RunScript({"silent", "file.add=d1.txt", "merge.fixfile=ref.txt", "merge.fixlink=1", "merge.varlink=one",
                         "merge.varlink=1", "merge.execute"}),
              1)
        << Stderr();
    EXPECT_FALSE(Has(Stderr(), "was not run")) << Stderr();
    EXPECT_EQ(ReadAll(run_ / "d1.txt_mrg"), "ID\tName\tA\tB\r\nx\tone\t1\t2\r\ny\ttwo\t3\t4\r\n") << Stderr();
}

TEST_F(BatchRunTest, AStepThatSelectsNothingFails) {
    WriteAll(run_ / "d.txt", kTable);
    WriteAll(run_ / "cols.LW_SCF", kSwap);
    const auto before = FilesOf(run_);
    EXPECT_EQ(RunScript({"file.addall=nothing_*.txt", "rearrangecolumns.load=cols.LW_SCF", "rearrangecolumns.execute"}),
              1)
        << Stderr();
    EXPECT_TRUE(Has(Stderr(), "No file matches nothing_*.txt")) << Stderr();
    EXPECT_TRUE(Has(Stderr(), "No files selected")) << Stderr();
    auto after = FilesOf(run_);
    after.erase("job.lw_bat");
    auto wanted = before;
    wanted.erase("job.lw_bat");
    EXPECT_EQ(after, wanted);
}

TEST_F(BatchRunTest, AFileThatIsNoScriptFails) {
    WriteAll(run_ / "d.txt", kTable);
    EXPECT_EQ(Wait(Start({"/macro.load=d.txt", "/macro.run", "/close"}, run_)), 1) << Stderr();
    EXPECT_TRUE(Has(Stderr(), "is not a script")) << Stderr();
    WriteAll(run_ / "empty.lw_bat", "");
    EXPECT_EQ(Wait(Start({"/macro.load=empty.lw_bat", "/macro.run", "/close"}, run_)), 1) << Stderr();
    EXPECT_TRUE(Has(Stderr(), "is not a script")) << Stderr();
    EXPECT_EQ(FilesOf(run_).size(), 2u);
    EXPECT_EQ(ReadAll(run_ / "d.txt"), kTable);
}

TEST_F(BatchRunTest, ATypoedDictionaryWithReplaceLeavesTheSourceIntact) {
    WriteAll(run_ / "d.txt", kTable);
    // "Asign": no entry names a column.
    WriteAll(run_ / "typo.LW_SCF", "[Fennmarker dictionary V1.00]\r\nReplace=yes\r\nAsign 1=1\r\nAsign 2=3\r\n");
    EXPECT_EQ(RunScript({"file.add=d.txt", "rearrangecolumns.load=typo.LW_SCF", "rearrangecolumns.execute"}), 1)
        << Stderr();
    EXPECT_TRUE(Has(Stderr(), "no entry names a column")) << Stderr();
    EXPECT_EQ(ReadAll(run_ / "d.txt"), kTable);
    // Columns beyond the table: every output column empty, the source stays.
    WriteAll(run_ / "wide.LW_SCF", "[Fennmarker dictionary V1.00]\r\nReplace=yes\r\nAssign 1=7\r\nAssign 2=9\r\n");
    EXPECT_EQ(RunScript({"file.add=d.txt", "rearrangecolumns.load=wide.LW_SCF", "rearrangecolumns.execute"}), 1)
        << Stderr();
    EXPECT_TRUE(Has(Stderr(), "column 7, 9 beyond the widest line (3 columns)")) << Stderr();
    EXPECT_TRUE(Has(Stderr(), "Every output column is empty")) << Stderr();
    EXPECT_EQ(ReadAll(run_ / "d.txt"), kTable);
    EXPECT_EQ(FilesOf(run_).size(), 4u);  // d.txt, two dictionaries, the script
}

TEST_F(BatchRunTest, SigtermAndSigintStopTheScriptDuringALongStep) {
    WriteTable("big.txt");
    WriteAll(run_ / "small.txt", kTable);
    WriteAll(run_ / "cols.LW_SCF", kSwap);
    WriteAll(run_ / "job.lw_bat",
             Script({"file.add=big.txt", "rearrangecolumns.load=cols.LW_SCF", "rearrangecolumns.execute", "file.clear",
                     "file.add=small.txt", "rearrangecolumns.execute"}));
    const std::string big = ReadAll(run_ / "big.txt");
    for (int sig : {SIGTERM, SIGINT}) {
        // The signal comes while the first step is held mid-run, its result begun.
        pid_t pid = -1;
        int ended = 0;
        ASSERT_TRUE(StartHeld(pid, ended)) << "ended with " << ended << " before a run was held\n" << Stderr();
        EXPECT_EQ(ReadAll(hold_ / "held"), "Rearrange columns\n");
        kill(pid, sig);
        Release();
        EXPECT_EQ(Wait(pid), 1) << sig << "\n" << Stderr();
        EXPECT_TRUE(Has(Stderr(), "aborted")) << Stderr();
        EXPECT_TRUE(Has(Stderr(), "stopped by a signal")) << Stderr();
        // Nothing under either result name, no temporary file, the sources intact.
        EXPECT_EQ(FilesOf(run_).size(), 4u) << sig;
        EXPECT_FALSE(fs::exists(run_ / "small.txt_new"));
        EXPECT_EQ(ReadAll(run_ / "small.txt"), kTable);
    }
    EXPECT_EQ(ReadAll(run_ / "big.txt"), big);
}

// Whether Sig is pending for process Pid (sent, its handler not yet run).
bool SignalPending(pid_t Pid, int Sig) {
    std::ifstream st("/proc/" + std::to_string(Pid) + "/status");
    bool pending = false;
    for (std::string line; std::getline(st, line);)
        if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
            pending = pending || ((std::stoull(line.substr(7), nullptr, 16) >> (Sig - 1)) & 1);
    return pending;
}

// SIGHUP (the terminal the run was started from closed) ends a script as
// SIGTERM does, mid-run by construction: the run is held at its first poll
// after it opened its result's temporary, the signal comes, the run goes on
// and stops. Nothing of the result and no temporary is left.
TEST_F(BatchRunTest, SighupStopsTheScriptAndLeavesNoTemporary) {
    // Rearrange polls every 100 lines: 300 lines reach a poll after the result is open.
    std::string table = "ID\tA\tB\r\n";
    for (int i = 0; i < 300; ++i) table += "p" + std::to_string(i) + "\t1\t2\r\n";
    WriteAll(run_ / "t.txt", table);
    WriteAll(run_ / "cols.LW_SCF", kSwap);
    WriteAll(run_ / "job.lw_bat",
             Script({"file.add=t.txt", "rearrangecolumns.load=cols.LW_SCF", "rearrangecolumns.execute"}));
    const auto before = FilesOf(run_);
    const fs::path hold = root_ / "hold";
    fs::create_directories(hold);
    const pid_t pid = lwtest::StartProgram({"/macro.load=job.lw_bat", "/macro.run", "/close"}, run_.string(),
                                           (root_ / "home").string(), (root_ / "stderr.txt").string(),
                                           {"LEDGERWICK_TEST_HOLD=" + hold.string()});
    ASSERT_GT(pid, 0);
    // Held: the run has its temporary open.
    bool ended = false;
    for (int i = 0; i < 60000 && !fs::exists(hold / "held") && !ended; ++i) {
        ended = waitpid(pid, nullptr, WNOHANG) == pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(ended) << Stderr();
    ASSERT_TRUE(fs::exists(hold / "held")) << Stderr();
    bool temporary = false;
    for (const auto& e : fs::directory_iterator(run_))
        temporary = temporary || e.path().filename().string().rfind(".t.txt_new.tmp-", 0) == 0;
    EXPECT_TRUE(temporary);
    ASSERT_EQ(kill(pid, SIGHUP), 0);
    for (int i = 0; i < 60000 && SignalPending(pid, SIGHUP); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    WriteAll(hold / "release", "");
    EXPECT_EQ(Wait(pid), 1) << Stderr();
    EXPECT_TRUE(Has(Stderr(), "stopped by a signal")) << Stderr();
    EXPECT_EQ(FilesOf(run_), before);
}

// A set-up saved over a name that is no regular file (a named pipe, a
// device) is refused with its reason: the run fails and the node stays
// what it is.
TEST_F(BatchRunTest, ASaveOverANamedPipeOrADeviceIsRefused) {
    ASSERT_EQ(mkfifo((run_ / "pipe.LW_EMF").c_str(), 0600), 0);
    std::vector<std::pair<std::string, mode_t>> targets = {{"pipe.LW_EMF", S_IFIFO}};
    // A device node of its own where it may make one (as root).
    if (mknod((run_ / "null.LW_EMF").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        targets.push_back({"null.LW_EMF", S_IFCHR});
    for (const auto& [name, type] : targets) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RunScript({"expressionmatrix.reporteridcolumn=1", "expressionmatrix.savefilter=" + name}), 1)
            << Stderr();
        EXPECT_TRUE(Has(Stderr(), "not a regular file")) << Stderr();
        struct stat st {};
        ASSERT_EQ(lstat((run_ / name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, type);
    }
}

// A temporary that a killed run left (its process gone) is removed by the
// next run that writes into its folder, whatever result it was for; a live
// writer's stays.
TEST_F(BatchRunTest, ANextRunIntoTheFolderRemovesAKilledRunsTemporary) {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string stale = ".other.txt_mrg.tmp-" + std::to_string(child) + "-aB3xYz";
    const std::string live = ".other.txt_mrg.tmp-" + std::to_string(getpid()) + "-aB3xYz";
    WriteAll(run_ / stale, "partial");
    WriteAll(run_ / live, "partial");
    WriteAll(run_ / "t.txt", kTable);
    WriteAll(run_ / "cols.LW_SCF", kSwap);
    ASSERT_EQ(RunScript({"file.add=t.txt", "rearrangecolumns.load=cols.LW_SCF", "rearrangecolumns.execute"}), 0)
        << Stderr();
    EXPECT_TRUE(fs::exists(run_ / "t.txt_new"));
    EXPECT_FALSE(fs::exists(run_ / stale));
    EXPECT_TRUE(fs::exists(run_ / live));
}

// The other writer comes while the run is held mid-run (it has read the
// source and begun its result): the run fails, the other writer's table
// stays and nothing of the run is left but the result it names.
TEST_F(BatchRunTest, ASourceReplacedByAnotherWriterIsKeptAndSoIsTheResult) {
    WriteAll(run_ / "cols.LW_SCF", "[Fennmarker dictionary V1.00]\r\nReplace=yes\r\nAssign 1=1\r\nAssign 2=3\r\n");
    WriteAll(run_ / "job.lw_bat",
             Script({"file.add=big.txt", "rearrangecolumns.load=cols.LW_SCF", "rearrangecolumns.execute"}));
    WriteTable("big.txt");
    pid_t pid = -1;
    int ended = 0;
    ASSERT_TRUE(StartHeld(pid, ended)) << "ended with " << ended << " before a run was held\n" << Stderr();
    // The other writer puts its own result in place, as the atomic writer does.
    WriteAll(run_ / "other.tmp", kTable);
    fs::rename(run_ / "other.tmp", run_ / "big.txt");
    Release();
    ASSERT_EQ(Wait(pid), 1) << Stderr();
    EXPECT_EQ(ReadAll(run_ / "big.txt"), kTable);
    EXPECT_TRUE(Has(Stderr(), "the new result is kept as")) << Stderr();
    // The new result is there, complete, under the name the Log page gave,
    // and no temporary file is left.
    const std::string err = Stderr();
    const std::size_t at = err.find("kept as ");
    ASSERT_NE(at, std::string::npos);
    std::string kept = err.substr(at + 8);
    kept = kept.substr(0, kept.find_first_of("\"\n"));
    const std::string result = ReadAll(run_ / kept);  // named as the script named the source
    ASSERT_FALSE(result.empty()) << err;
    // The table the run read: the big one's columns 1 and 3.
    EXPECT_EQ(result.substr(0, result.find('\r')), "p0\t2.5") << result.substr(0, 40);
    EXPECT_NE(result.find("\np4999\t2.5"), std::string::npos) << "the result is not whole";
    EXPECT_EQ(FilesOf(run_).size(), 4u);  // big.txt, the dictionary, the script, the kept result
}

// The merge's reference table is a source like the merged file: cut by
// another writer while the merge runs, no result is put in place and the run
// fails; one with CR-only line ends is refused as a source is.
TEST_F(BatchRunTest, AMergeReferenceChangedWhileItIsUsedGivesNoResult) {
    const std::string ref = "ID\tName\r\np1\tone\r\np7\tseven\r\n";
    const std::vector<std::string> job = {"file.add=big.txt", "merge.fixfile=ref.txt", "merge.fixlink=1",
                                          "merge.varlink=1", "merge.execute"};
    WriteTable("big.txt");
    WriteAll(run_ / "ref.txt", ref);
    WriteAll(run_ / "job.lw_bat", Script(job));
    // Cut while the merge is held mid-run, its result begun.
    pid_t pid = -1;
    int ended = 0;
    ASSERT_TRUE(StartHeld(pid, ended)) << "ended with " << ended << " before a run was held\n" << Stderr();
    fs::resize_file(run_ / "ref.txt", 10);
    Release();
    ASSERT_EQ(Wait(pid), 1) << Stderr();
    EXPECT_TRUE(Has(Stderr(), "File \"ref.txt\" changed while it was read; nothing written")) << Stderr();
    EXPECT_FALSE(fs::exists(run_ / "big.txt_mrg"));
    EXPECT_EQ(FilesOf(run_).size(), 3u);  // no temporary file is left

    // A reference table or a source whose lines end in CR alone is refused:
    // no one-line result, the run fails.
    WriteAll(run_ / "d.txt", kTable);
    WriteAll(run_ / "cr.txt", "ID\tName\rx\tone\ry\ttwo\r");
    WriteAll(run_ / "ref.txt", ref);
    for (auto [source, reference] : {std::pair{"d.txt", "cr.txt"}, {"cr.txt", "ref.txt"}}) {
        SCOPED_TRACE(source);
        EXPECT_EQ(RunScript({std::string("file.add=") + source, std::string("merge.fixfile=") + reference,
                             "merge.fixlink=1", "merge.varlink=1", "merge.execute"}),
                  1)
            << Stderr();
        EXPECT_TRUE(Has(Stderr(), "File \"cr.txt\" has CR line ends only (no LF)")) << Stderr();
        EXPECT_FALSE(fs::exists(run_ / (std::string(source) + "_mrg")));
    }
}

// A damaged Compute set-up (cut short, also inside its last section, an
// operation in no operator list, a column that is no number or pattern, a
// line count beyond the sections) is refused naming the file and the line:
// nothing is computed, the run fails. The whole file runs. A script cut
// after "Lines=" or "4=" runs nothing.
TEST_F(BatchRunTest, ADamagedComputeSetupIsRefused) {
    const std::string good = ReadAll(fs::path(LW_SOURCE_DIR) / "examples" / "netlog2.LW_CPF");
    ASSERT_FALSE(good.empty());
    fs::copy_file(fs::path(LW_SOURCE_DIR) / "examples" / "array_01.txt", run_ / "in.txt");
    auto with = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const struct {
        std::string Text, Says;
    } cases[] = {
        // Cut at the end of a line: the sections its count names are missing.
        {good.substr(0, good.find("[Filter 2]")),
         "s.LW_CPF, line 2: FilterNumber=4, but the section [Filter 2] is missing"},
        {good.substr(0, good.find("[Filter 3]")),
         "s.LW_CPF, line 3: FilterNumber=4, but the section [Filter 3] is missing"},
        {good.substr(0, good.find("[Filter 4]")),
         "s.LW_CPF, line 4: FilterNumber=4, but the section [Filter 4] is missing"},
        // Cut inside a line: its last line has no line end.
        {good.substr(0, good.size() / 2),
         "s.LW_CPF, line 2: it ends in \"Operator=Subtract column (Col1 - Col2\" without a line end"},
        {with("Operator=log2", "Operator=lg2"), "s.LW_CPF, line 3: the operation \"lg2(col1)"},
        {with("Col1=6\r\nCol2", "Col1=abc\r\nCol2"),
         "s.LW_CPF, line 2: Col1=abc is no column number or column pattern"},
        {with("FilterNumber=4", "FilterNumber=40"), "s.LW_CPF, line 5: FilterNumber=40, but the section [Filter 5]"},
        {with("FilterNumber=4", "FilterNumber=2147483647"), "s.LW_CPF: FilterNumber=2147483647 is no line count"},
        // Cut inside the last section: its operation's columns are empty or missing.
        {good.substr(0, good.rfind("Col1=")),
         "s.LW_CPF, line 4: the operation \"log2(col1) :  log base 2 from data in colum1\" needs Col1"},
        {good.substr(0, good.rfind("Col1=") + 5) + "\r\n", "s.LW_CPF, line 4: the operation \"log2(col1)"},
        {good.substr(0, good.rfind("Col1=") + 5),
         "s.LW_CPF, line 4: it ends in \"Col1=\" without a value (the file is cut short)"},
        {with("FilterNumber=4", "FilterNumber=1").substr(0, good.find("(Col") + 4) + "\r\n",
         "s.LW_CPF, line 1: the operation \"Subtract column (Col\" needs Col1, which is empty or missing"},
        {with("FilterNumber=4", "FilterNumber=1").substr(0, good.find("Col2=") + 5) + "\r\n",
         "s.LW_CPF, line 1: the operation \"Subtract column (Col1 - Col2 - Col2...)\" needs Col2"},
    };
    const std::vector<std::string> job = {"file.add=in.txt", "compute.loadfilter=s.LW_CPF", "compute.execute"};
    for (const auto& c : cases) {
        WriteAll(run_ / "s.LW_CPF", c.Text);
        EXPECT_EQ(RunScript(job), 1) << c.Says << "\n" << Stderr();
        EXPECT_TRUE(Has(Stderr(), c.Says)) << Stderr();
        EXPECT_FALSE(fs::exists(run_ / "in.txt_cpu")) << c.Says;
    }
    WriteAll(run_ / "s.LW_CPF", good);
    EXPECT_EQ(RunScript(job), 0) << Stderr();
    EXPECT_TRUE(fs::exists(run_ / "in.txt_cpu"));

    // A script whose line count is beyond its lines is refused the same way.
    WriteAll(run_ / "short.lw_bat", "[Ledgerwick_Script_V1.00]\r\nLines=26\r\n1=file.add=in.txt\r\n");
    EXPECT_EQ(Wait(Start({"/macro.load=short.lw_bat", "/macro.run", "/close"}, run_)), 1) << Stderr();
    EXPECT_TRUE(Has(Stderr(), "short.lw_bat: Lines=26, but lines 2-26 are missing")) << Stderr();

    // A script cut after "Lines=" or after "4=": nothing of it runs.
    fs::remove(run_ / "in.txt_cpu");
    const std::string script = Script({"file.add=in.txt", "compute.loadfilter=s.LW_CPF", "compute.execute", "file.clear"});
    for (const std::string cut : {"Lines=", "4="}) {
        WriteAll(run_ / "cut.lw_bat", script.substr(0, script.find(cut) + cut.size()));
        EXPECT_EQ(Wait(Start({"/macro.load=cut.lw_bat", "/macro.run", "/close"}, run_)), 1) << cut << Stderr();
        EXPECT_TRUE(Has(Stderr(), "cut.lw_bat: it ends in \"" + cut + "\" without a value")) << Stderr();
        EXPECT_FALSE(fs::exists(run_ / "in.txt_cpu")) << cut;
    }
}

// A set-up file cut short inside its last line, of every kind, run by a
// script: the load line fails, its page's run is not made, the program
// ends with 1 and the folder holds what it held.
TEST_F(BatchRunTest, ASetupFileCutShortIsRefusedAndNothingIsWritten) {
    const fs::path examples = fs::path(LW_SOURCE_DIR) / "examples";
    fs::copy_file(examples / "array_01.txt", run_ / "in.txt");
    const std::string columns = ReadAll(examples / "columns.LW_SCF");
    const std::string rows = ReadAll(examples / "unflagged.LW_RWF");
    std::string twoRows = rows;
    twoRows.replace(twoRows.find("FilterNumber=1"), 14, "FilterNumber=2");
    twoRows += "[Filter 2]\r\nPar1=\"1000\"\r\nIn";  // cut inside the key "Int2"
    const std::string bright = ReadAll(examples / "bright.LW_CLF");
    const std::string compute = ReadAll(examples / "netlog2.LW_CPF");
    const struct {
        const char *file, *load, *execute;
        std::string text, says;
    } cases[] = {
        {"r.LW_RWF", "rowfilter.load=", "rowfilter.execute", twoRows, "line 2: it ends in \"In\""},
        {"c.LW_SCF", "rearrangecolumns.load=", "rearrangecolumns.execute", columns.substr(0, 70), "it ends in \"Ass\""},
        {"c.LW_SCF", "expressionmatrix.loadfilter=", "expressionmatrix.execute", columns.substr(0, 70),
         "it ends in \"Ass\""},
        {"b.LW_CLF", "columnfilter.load=", "columnfilter.execute", bright.substr(0, bright.size() - 3),
         "line 1: it ends in \"Int4=10\""},
        {"n.LW_CPF", "compute.loadfilter=", "compute.execute", compute.substr(0, compute.size() - 3),
         "line 4: it ends in \"Col1=\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.load) + c.file);
        WriteAll(run_ / c.file, c.text);
        WriteAll(run_ / "job.lw_bat", Script({"file.add=in.txt", std::string(c.load) + c.file, c.execute}));
        const auto before = FilesOf(run_);
        EXPECT_EQ(Wait(Start({"/macro.load=job.lw_bat", "/macro.run", "/close"}, run_)), 1) << Stderr();
        EXPECT_TRUE(Has(Stderr(), c.says + " without a ")) << Stderr();
        EXPECT_TRUE(Has(Stderr(), "(the file is cut short)")) << Stderr();
        EXPECT_EQ(FilesOf(run_), before);
        fs::remove(run_ / c.file);
    }
}

// The Khan table of R's impute package (tests/data/make-khan.R) merged on
// its gene column: a description whose quote pairs with none is one field,
// so every line keeps its fields in place (nothing squared onto its end),
// and the Log page says once how many such lines the file had.
TEST_F(BatchRunTest, KhanTableMergedOnItsGeneColumn) {
    std::ifstream in(fs::path(LW_SOURCE_DIR) / "tests" / "data" / "khan_excerpt.txt");
    std::vector<std::string> khan;
    std::string table;
    for (std::string l; std::getline(in, l);) {
        khan.push_back(l);
        table += l + "\r\n";
    }
    ASSERT_EQ(khan.size(), 13u);
    WriteAll(run_ / "khan.txt", table);
    WriteAll(run_ / "ann.txt", "X\tAnnot\r\nGENE1\tcatenin\r\nGENE3\tpfk\r\n");
    ASSERT_EQ(RunScript({"file.add=khan.txt", "merge.fixfile=ann.txt", "merge.fixlink=1", "merge.varlink=1",
                         "merge.execute"}),
              0)
        << Stderr();
    const std::map<std::string, std::string> ann = {{"X", "Annot"}, {"GENE1", "catenin"}, {"GENE3", "pfk"}};
    std::string expected;
    for (const std::string& l : khan) {
        const std::string key = l.substr(0, l.find('\t'));
        const auto a = ann.find(key);
        expected += key + "\t" + (a == ann.end() ? "" : a->second) + l.substr(key.size()) + "\r\n";
    }
    EXPECT_EQ(ReadAll(run_ / "khan.txt_mrg"), expected);
    const std::string said = "File \"khan.txt\": 8 lines have a double quote that pairs with none";
    const std::string err = Stderr();
    EXPECT_NE(err.find(said), std::string::npos) << err;
    EXPECT_EQ(err.find(said), err.rfind(said)) << err;  // once for the file
}

// A killed run left its temporary file: no mask takes it, and the next run
// that writes the same result removes it.
TEST_F(BatchRunTest, AKilledRunsTemporaryIsNeverTakenAndGoesWithTheNextResult) {
    WriteAll(run_ / "d.txt", kTable);
    WriteAll(run_ / "cols.LW_SCF", kSwap);
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    const std::string temp = ".d.txt_new.tmp-" + std::to_string(dead) + "-Xy12Zw";
    WriteAll(run_ / temp, "ID\tB\r\npartial");
    EXPECT_EQ(RunScript({"file.addall=*.txt*", "rearrangecolumns.load=cols.LW_SCF", "rearrangecolumns.execute"}), 0)
        << Stderr();
    EXPECT_FALSE(fs::exists(run_ / temp));
    EXPECT_FALSE(Has(Stderr(), ".tmp-")) << Stderr();
    EXPECT_EQ(ReadAll(run_ / "d.txt_new"), "ID\tB\r\nx\t2\r\ny\t4");
}

// A settings folder that cannot be written: the run says so on standard
// error and ends with 1, as for any other file it could not write.
TEST_F(BatchRunTest, SettingsThatCannotBeSavedAreReported) {
    WriteAll(run_ / "d.txt", kTable);
    fs::create_directories(root_ / "home" / "registry.ini");  // a folder where the file would go
    EXPECT_EQ(RunScript({"file.add=d.txt"}), 1) << Stderr();
    EXPECT_TRUE(Has(Stderr(), "Cannot save the settings to ")) << Stderr();
}

}  // namespace
