// Ending the program while work goes on, as a user on a desktop does it
// (Xvfb and openbox): the program itself runs a script whose Compute step (a
// 1000-permutation ANOVA) lasts; the window manager's close of the main
// window, a click on its Close button or SIGTERM, each during the run,
// stops the run as Esc does and ends the program within seconds: the
// source unchanged, the earlier result kept, no temporary file, the
// settings written, no sanitizer report.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/desktop/XDesktop.h"
#include "tests/e2e/ProgramRunner.h"
#include "tests/support/DesktopDisplay.h"
#include "tests/support/FolderFiles.h"

namespace lwtest {
namespace {

namespace fs = std::filesystem;

class ProgramOnDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = DesktopDisplay();
        if (display_.empty() || !x_.Open(display_)) {
            if (DesktopRequired()) FAIL() << "no X server on \"" << display_ << "\"";
            GTEST_SKIP() << "no X display";
        }
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("lw-life-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        fs::create_directories(root_ / "home");
        fs::create_directories(run_ = root_ / "run");
        // Two groups of two columns: long enough with 1000 permutations.
        std::mt19937 gen(7);
        std::uniform_real_distribution<double> u(0, 1);
        std::string t = "ID\tA1\tA2\tB1\tB2\r\n";
        char line[96];
        for (int i = 0; i < 300000; ++i)
            t.append(line, std::snprintf(line, sizeof line, "p%d\t%.3f\t%.3f\t%.3f\t%.3f\r\n", i, u(gen), u(gen),
                                         u(gen), u(gen)));
        WriteAll(run_ / "a.txt", t);
        WriteAll(run_ / "a.txt_cpu", "the earlier result\r\n");
        WriteAll(run_ / "anova.LW_CPF",
                 "[General]\r\nReplace=no\r\nMatchAll=no\r\nFilterNumber=1\r\n[Filter 1]\r\n"
                 "Operator=Single factor ANOVA (double click for setup)\r\nCol1=2,3\r\nCol2=4,5\r\nPar1=2\r\n"
                 "Par2=Permutations:1000\r\n");
        WriteAll(run_ / "job.lw_bat",
                 "[Ledgerwick_Script_V1.00]\r\nLines=3\r\n1=file.add=a.txt\r\n2=compute.load=anova.LW_CPF\r\n"
                 "3=compute.execute\r\n");
        before_ = FilesOf(run_);
    }
    void TearDown() override {
        if (pid_ > 0) WaitProgram(pid_, 1);
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }

    // The program on the desktop, its script running; returns its main
    // window once the ANOVA has started (its log line says so).
    XWin StartTheRun() {
        pid_ = StartProgram({"/macro.load=job.lw_bat", "/macro.run"}, run_.string(), (root_ / "home").string(),
                            (root_ / "stderr.txt").string(), {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"});
        EXPECT_GT(pid_, 0);
        x_.FollowProcess(static_cast<unsigned long>(pid_));
        const XWin main = x_.WaitTitled("Brindlecore - Ledgerwick", 30000);
        EXPECT_NE(main, 0u) << Stderr();
        EXPECT_TRUE(TXDesktop::WaitFor([&] { return Stderr().find("Statistic = Permutations:1000") != std::string::npos; },
                                       60000))
            << Stderr();
        return main;
    }
    std::string Stderr() const { return ReadAll(root_ / "stderr.txt"); }
    // The program ended within Seconds, as a close ends it, and left the
    // folder as it was.
    void ExpectEndedAndNothingLost(int Seconds) {
        const int status = WaitProgram(pid_, Seconds);
        pid_ = -1;
        const std::string err = Stderr();
        EXPECT_TRUE(status == 0 || status == 1) << "status " << status << "\n" << err;
        EXPECT_EQ(err.find("AddressSanitizer"), std::string::npos) << err;
        EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;
        EXPECT_NE(err.find("Computing aborted"), std::string::npos) << err;
        const auto after = FilesOf(run_);
        EXPECT_EQ(after.size(), before_.size());
        for (const auto& [name, bytes] : before_) {
            EXPECT_TRUE(after.count(name)) << name;
            EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name << " changed";
        }
        for (const auto& [name, bytes] : after) EXPECT_TRUE(before_.count(name)) << name << " was left";
        EXPECT_NE(ReadAll(root_ / "home" / "registry.ini").find("Width="), std::string::npos) << "settings not written";
    }

    std::string display_;
    TXDesktop x_;
    fs::path root_, run_;
    std::map<std::string, std::string> before_;
    pid_t pid_ = -1;
};

TEST_F(ProgramOnDesktop, AClosingOfTheMainWindowDuringARunStopsItAndEndsTheProgram) {
    const struct {
        const char* how;
        std::function<void(TXDesktop&, XWin, pid_t)> close;
    } cases[] = {
        {"the window manager's close", [](TXDesktop& x, XWin w, pid_t) { x.AskClose(w); }},
        {"a click on Close",
         [](TXDesktop& x, XWin w, pid_t) {
             // The button at the bottom right, above the status bar.
             const TXRect c = x.Client(w);
             x.Click(c.X + c.W - 50, c.Y + c.H - 64);
         }},
        {"SIGTERM", [](TXDesktop&, XWin, pid_t p) { kill(p, SIGTERM); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const XWin main = StartTheRun();
        ASSERT_NE(main, 0u);
        c.close(x_, main, pid_);
        ExpectEndedAndNothingLost(20);
        WriteAll(root_ / "stderr.txt", "");
    }
}

// The display goes away (its X server ends) while the program shows its
// window, idle or during the run: the program ends as a close ends it,
// without touching a window after the toolkit's own state is gone; idle,
// it writes its settings; during the run, the run's result is not written
// and the earlier one stays.
TEST_F(ProgramOnDesktop, WhenTheDisplayGoesAwayTheProgramEndsAsACloseEndsIt) {
    for (const bool duringTheRun : {false, true}) {
        SCOPED_TRACE(duringTheRun ? "during the run" : "idle");
        const fs::path desk = root_ / "desk";
        const std::string script = std::string(LW_SOURCE_DIR) + "/scripts/desktop.sh";
        ASSERT_EQ(std::system((script + " start " + desk.string() + " >/dev/null").c_str()), 0);
        const std::string own = ReadAll(desk / "display").substr(0, ReadAll(desk / "display").find('\n'));
        fs::remove(root_ / "home" / "registry.ini");
        {
            TXDesktop x;
            ASSERT_TRUE(x.Open(own));
            std::vector<std::string> args;
            if (duringTheRun) args = {"/macro.load=job.lw_bat", "/macro.run"};
            pid_ = StartProgram(args, run_.string(), (root_ / "home").string(), (root_ / "stderr.txt").string(),
                                {"DISPLAY=" + own, "QT_QPA_PLATFORM=xcb"});
            ASSERT_GT(pid_, 0);
            x.FollowProcess(static_cast<unsigned long>(pid_));
            ASSERT_NE(x.WaitTitled("Brindlecore - Ledgerwick", 30000), 0u) << Stderr();
            if (duringTheRun) {
                ASSERT_TRUE(TXDesktop::WaitFor(
                    [&] { return Stderr().find("Statistic = Permutations:1000") != std::string::npos; }, 60000))
                    << Stderr();
            }
        }  // this test's own connection goes first
        ASSERT_EQ(std::system((script + " stop " + desk.string() + " >/dev/null").c_str()), 0);
        const int status = WaitProgram(pid_, 20);
        pid_ = -1;
        const std::string err = Stderr();
        EXPECT_EQ(status, 1) << err;  // Qt's end of the process says 1
        EXPECT_EQ(err.find("AddressSanitizer"), std::string::npos) << err;
        EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;
        EXPECT_NE(err.find("the display went away"), std::string::npos) << err;
        EXPECT_EQ(FilesOf(run_), before_);
        if (!duringTheRun) {
            EXPECT_NE(ReadAll(root_ / "home" / "registry.ini").find("Width="), std::string::npos) << "settings";
        }
        WriteAll(root_ / "stderr.txt", "");
    }
}

// The display goes away while a run holds its result's temporary open (the
// run held at its first poll after it opened it, so mid-run whatever the
// machine's speed): the program ends at once and leaves no temporary.
TEST_F(ProgramOnDesktop, WhenTheDisplayGoesAwayMidRunNoTemporaryIsLeft) {
    const fs::path folder = root_ / "held-run";
    fs::create_directories(folder);
    // Rearrange polls every 100 lines: 300 lines reach a poll after the result is open.
    std::string table = "ID\tA\tB\r\n";
    for (int i = 0; i < 300; ++i) table += "p" + std::to_string(i) + "\t1\t2\r\n";
    WriteAll(folder / "t.txt", table);
    WriteAll(folder / "cols.LW_SCF", "[Fennmarker dictionary V1.00]\r\nReplace=no\r\nAssign 1=1\r\nAssign 2=3\r\n");
    WriteAll(folder / "job.lw_bat",
             "[Ledgerwick_Script_V1.00]\r\nLines=3\r\n1=file.add=t.txt\r\n2=rearrangecolumns.load=cols.LW_SCF\r\n"
             "3=rearrangecolumns.execute\r\n");
    const auto before = FilesOf(folder);
    const fs::path hold = root_ / "hold";
    fs::create_directories(hold);
    const fs::path desk = root_ / "desk";
    const std::string script = std::string(LW_SOURCE_DIR) + "/scripts/desktop.sh";
    ASSERT_EQ(std::system((script + " start " + desk.string() + " >/dev/null").c_str()), 0);
    const std::string own = ReadAll(desk / "display").substr(0, ReadAll(desk / "display").find('\n'));
    pid_ = StartProgram({"/macro.load=job.lw_bat", "/macro.run"}, folder.string(), (root_ / "home").string(),
                        (root_ / "stderr.txt").string(),
                        {"DISPLAY=" + own, "QT_QPA_PLATFORM=xcb", "LEDGERWICK_TEST_HOLD=" + hold.string()});
    ASSERT_GT(pid_, 0);
    EXPECT_TRUE(
        TXDesktop::WaitFor([&] { return fs::exists(hold / "held") || waitpid(pid_, nullptr, WNOHANG) != 0; }, 60000));
    ASSERT_TRUE(fs::exists(hold / "held")) << Stderr();
    bool temporary = false;
    for (const auto& e : fs::directory_iterator(folder))
        temporary = temporary || e.path().filename().string().rfind(".t.txt_new.tmp-", 0) == 0;
    EXPECT_TRUE(temporary);
    ASSERT_EQ(std::system((script + " stop " + desk.string() + " >/dev/null").c_str()), 0);
    const int status = WaitProgram(pid_, 20);
    pid_ = -1;
    const std::string err = Stderr();
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find("the display went away during a run"), std::string::npos) << err;
    EXPECT_EQ(err.find("AddressSanitizer"), std::string::npos) << err;
    EXPECT_EQ(FilesOf(folder), before);
}

}  // namespace
}  // namespace lwtest
