// The end watch: a program asked to end by a signal ends within 2 s, its
// open temporaries removed, once a result being put in place is in place.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/TempDir.h"
#include "toolkit/core/EndWatch.h"
#include "toolkit/core/Files.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Forked ("fast" style), so that the child writes into this test's folder;
// the watch is started in the child only.
class EndWatchDeath : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
    lwtest::TempDir dir_;
};

// The main thread never ends by itself; a result's temporary is open.
[[noreturn]] void StuckWithATemporary(const std::string& Folder) {
    StartEndWatch();
    AtomicFileWriter w;
    if (!w.Open(Folder + "/result.txt")) std::_Exit(3);
    (void)w.Write("half of it");
    PostEndSignal();
    for (;;) std::this_thread::sleep_for(10ms);
}

TEST_F(EndWatchDeath, ASignalEndsAStuckProgramWithStatusOneAndItsTemporariesGone) {
    WriteFileAtomic(dir_ / "result.txt", "earlier result");
    EXPECT_EXIT(StuckWithATemporary(dir_.Path()), ::testing::ExitedWithCode(1),
                "did not end within 2 s of the signal");
    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir_.Path())) {
        ++entries;
        EXPECT_EQ(e.path().filename(), "result.txt");
    }
    EXPECT_EQ(entries, 1u);
    std::string text;
    ASSERT_TRUE(ReadFileBytes(dir_ / "result.txt", text));
    EXPECT_EQ(text, "earlier result");
}

// A result being put in place when the 2 s are up is put in place whole
// (the commit's two files both) before the program ends.
[[noreturn]] void CommittingAsTheSignalsTimeIsUp(const std::string& Folder) {
    StartEndWatch();
    AtomicFileWriter a, b;
    if (!a.Open(Folder + "/a.txt") || !b.Open(Folder + "/b.txt")) std::_Exit(3);
    (void)a.Write("new a");
    (void)b.Write("new b");
    {
        const tResultCommit putInPlace;
        PostEndSignal();
        std::this_thread::sleep_for(2500ms);  // the watch's 2 s pass inside the commit
        if (!a.Commit() || !b.Commit()) std::_Exit(4);
    }
    for (;;) std::this_thread::sleep_for(10ms);
}

TEST_F(EndWatchDeath, AResultBeingPutInPlaceIsPutInPlaceWholeFirst) {
    EXPECT_EXIT(CommittingAsTheSignalsTimeIsUp(dir_.Path()), ::testing::ExitedWithCode(1),
                "did not end within 2 s of the signal");
    std::string a, b;
    ASSERT_TRUE(ReadFileBytes(dir_ / "a.txt", a));
    ASSERT_TRUE(ReadFileBytes(dir_ / "b.txt", b));
    EXPECT_EQ(a, "new a");
    EXPECT_EQ(b, "new b");
}

}  // namespace
}  // namespace lw
