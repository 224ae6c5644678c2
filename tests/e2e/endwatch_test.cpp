// The program's ends when its main thread no longer lets events through,
// end to end and headless: a signal ends it within about 2 s, its
// temporaries gone and the earlier result kept; with the test's hang bound
// the stuck run ends it with its name and the main thread's stack.
#include <gtest/gtest.h>
#include "ProgramRunner.h"
#include "tests/support/FolderFiles.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using lwtest::ReadAll;
using lwtest::WriteAll;

const char* const kStuckSwap = "[Fennmarker dictionary V1.00]\r\nReplace=no\r\nAssign 1=1\r\nAssign 2=3\r\n";

class StuckRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("lw-e2e-stuck-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        fs::create_directories(root_ / "home");
        fs::create_directories(run_ = root_ / "run");
        fs::create_directories(hold_ = root_ / "hold");
        // Rearrange polls every 100 lines: 300 lines reach a poll after the result is open.
        std::string table = "ID\tA\tB\r\n";
        for (int i = 0; i < 300; ++i) table += "p" + std::to_string(i) + "\t1\t2\r\n";
        WriteAll(run_ / "t.txt", table);
        WriteAll(run_ / "cols.LW_SCF", kStuckSwap);
        WriteAll(run_ / "t.txt_new", "the earlier result\r\n");
        WriteAll(run_ / "job.lw_bat", "[Ledgerwick_Script_V1.00]\r\nLines=3\r\n1=file.add=t.txt\r\n"
                                      "2=rearrangecolumns.load=cols.LW_SCF\r\n3=rearrangecolumns.execute\r\n");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // The script's run held where it has its result's temporary open, and
    // stalled there: it lets no events through any more. False when the
    // program ended before.
    bool StartStalled(pid_t& Pid, const std::vector<std::string>& Extra = {}) {
        std::vector<std::string> env = {"LEDGERWICK_TEST_HOLD=" + hold_.string(), "LEDGERWICK_TEST_HOLD_STALL=1"};
        env.insert(env.end(), Extra.begin(), Extra.end());
        Pid = lwtest::StartProgram({"/macro.load=job.lw_bat", "/macro.run", "/close"}, run_.string(),
                                   (root_ / "home").string(), (root_ / "stderr.txt").string(), env);
        if (Pid < 0) return false;
        for (int i = 0; i < 120 * 200; ++i) {
            if (fs::exists(hold_ / "held")) return true;
            if (waitpid(Pid, &status_, WNOHANG) == Pid) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // The raw wait status once the program has ended (it is killed after 120 s).
    int Reap(pid_t Pid) {
        for (int i = 0; i < 120 * 100; ++i) {
            if (waitpid(Pid, &status_, WNOHANG) == Pid) return status_;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(Pid, SIGKILL);
        waitpid(Pid, &status_, 0);
        ADD_FAILURE() << "the program did not end";
        return status_;
    }
    bool HasTemporary() const {
        for (const auto& e : fs::directory_iterator(run_))
            if (e.path().filename().string().rfind(".t.txt_new.tmp-", 0) == 0) return true;
        return false;
    }
    std::string Stderr() const { return ReadAll(root_ / "stderr.txt"); }

    fs::path root_, run_, hold_;
    int status_ = 0;
};

// SIGTERM while the run lets no events through: the end watch ends the
// program with status 1, the run's temporary removed, the earlier result
// byte for byte.
TEST_F(StuckRunTest, ASignalEndsAProgramWhoseRunLetsNoEventsThrough) {
    pid_t pid = -1;
    ASSERT_TRUE(StartStalled(pid)) << Stderr();
    EXPECT_TRUE(HasTemporary());
    const auto signalled = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    const int st = Reap(pid);
    const auto took = std::chrono::steady_clock::now() - signalled;
    ASSERT_TRUE(WIFEXITED(st)) << Stderr();
    EXPECT_EQ(WEXITSTATUS(st), 1) << Stderr();
    EXPECT_NE(Stderr().find("did not end within 2 s of the signal"), std::string::npos) << Stderr();
    EXPECT_FALSE(HasTemporary());
    EXPECT_EQ(ReadAll(run_ / "t.txt_new"), "the earlier result\r\n");
    // Not before its 2 s: the program had its time to end by itself.
    EXPECT_GE(took, std::chrono::seconds(2));
}

// With the test's hang bound the stuck run ends the program by abort(),
// naming the run, with the main thread's stack.
TEST_F(StuckRunTest, TheTestsHangBoundEndsAStuckRunWithItsNameAndStack) {
    pid_t pid = -1;
    ASSERT_TRUE(StartStalled(pid, {"LEDGERWICK_TEST_HANG_MS=1000"})) << Stderr();
    const int st = Reap(pid);
    ASSERT_TRUE(WIFSIGNALED(st)) << Stderr();
    EXPECT_EQ(WTERMSIG(st), SIGABRT);
    const std::string err = Stderr();
    EXPECT_NE(err.find("Ledgerwick: the run \"Rearrange columns\" let no events through for "), std::string::npos)
        << err;
    EXPECT_NE(err.find("Ledgerwick: the main thread's stack:\n"), std::string::npos) << err;
    EXPECT_NE(err.find("ledgerwick("), std::string::npos) << err;  // frames of the program
    EXPECT_EQ(ReadAll(run_ / "t.txt_new"), "the earlier result\r\n");
}

}  // namespace
