// The hang watch: a run that lets no events through for too long is named
// on stderr (and in the log through the hook), or, with a test's bound,
// ends the program with the stuck thread's stack.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"
#include "toolkit/core/AbortFlag.h"

namespace lw {
namespace {

using namespace std::chrono_literals;

// Each case runs in a program of its own: the watch reads its bound as it
// starts, once per process.
class HangWatchDeath : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

[[noreturn]] void StuckRun(const char* Bound) {
    ::setenv("LEDGERWICK_TEST_HANG_MS", Bound, 1);
    const tRunStart run("Stuck loop");
    NoteEventsPumped();
    for (;;) std::this_thread::sleep_for(10ms);  // no poll: only the watch ends this
}

TEST_F(HangWatchDeath, ARunPastTheTestBoundEndsTheProgramNamingTheRunWithItsStack) {
    EXPECT_DEATH(StuckRun("100"),
                 "Ledgerwick: the run \"Stuck loop\" let no events through for [0-9]+ ms\n"
                 "Ledgerwick: the main thread's stack:\n.*test_core");
}

// The runs that let events through, or whose event loop waits for input
// (a box open over the run), are no hang however long they last; nor is
// the time outside every run.
void PatientRuns() {
    ::setenv("LEDGERWICK_TEST_HANG_MS", "400", 1);
    {
        const tRunStart run("Polling loop");
        for (int i = 0; i < 400; ++i) {
            NoteEventsPumped();
            std::this_thread::sleep_for(2ms);
        }
    }
    {
        const tRunStart run("Box open");
        NoteEventLoopWaiting(true);
        std::this_thread::sleep_for(1500ms);
        NoteEventLoopWaiting(false);
    }
    std::this_thread::sleep_for(1500ms);  // no run goes
    std::_Exit(0);
}

TEST_F(HangWatchDeath, PumpsAWaitForInputAndTheTimeBetweenRunsAreNoHang) {
    EXPECT_EXIT(PatientRuns(), ::testing::ExitedWithCode(0), "");
}

// Without the test's bound: a stretch over 2 s is written once per run to
// stderr, and reaches the hook from the main thread at the run's next poll.
TEST(HangWatch, AStretchOverTwoSecondsIsLoggedOncePerRunWithTheRunsName) {
    ASSERT_EQ(std::getenv("LEDGERWICK_TEST_HANG_MS"), nullptr);
    lwtest::TempDir dir;
    const std::string file = dir / "stderr.txt";
    std::vector<std::string> hooked;
    SetHangReportHook([&](const std::string& Text) { hooked.push_back(Text); });
    const int saved = ::dup(2);
    {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ::dup2(fd, 2);
        ::close(fd);
    }
    auto written = [&] {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    const std::string line = "Ledgerwick: the run \"Slow sort\" let no events through for ";
    auto count = [&](const std::string& Text) {
        std::size_t n = 0;
        for (std::size_t at = Text.find(line); at != std::string::npos; at = Text.find(line, at + 1)) ++n;
        return n;
    };
    {
        const tRunStart run("Slow sort");
        tAbortPoll poll;
        (void)poll();
        // The first stretch lasts until the watch has seen it.
        for (int i = 0; i < 6000 && count(written()) == 0; ++i) std::this_thread::sleep_for(10ms);
        poll.Reset();
        (void)poll();
        // A second one in the same run is not told again.
        std::this_thread::sleep_for(2500ms);
        poll.Reset();
        (void)poll();
    }
    ::dup2(saved, 2);
    ::close(saved);
    SetHangReportHook({});
    const std::string text = written();
    EXPECT_EQ(count(text), 1u) << text;
    ASSERT_EQ(hooked.size(), 1u);
    EXPECT_EQ(hooked[0].rfind(line, 0), 0u) << hooked[0];
    const long ms = std::strtol(hooked[0].c_str() + line.size(), nullptr, 10);
    EXPECT_GT(ms, 2000);
}

}  // namespace
}  // namespace lw
