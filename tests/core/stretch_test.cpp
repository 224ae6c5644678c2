// The record of how long each run went without letting events through.
#include <gtest/gtest.h>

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

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

struct TRecord {
    std::string Name;
    long long Longest = 0, Total = 0;
};

std::vector<TRecord> ReadRecords(const std::string& File) {
    std::vector<TRecord> r;
    std::ifstream in(File);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        TRecord t;
        std::getline(f, t.Name, '\t');
        f >> t.Longest >> t.Total;
        r.push_back(t);
    }
    return r;
}

class Stretches : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("LEDGERWICK_TEST_STRETCHES", file_.c_str(), 1); }
    void TearDown() override { ::unsetenv("LEDGERWICK_TEST_STRETCHES"); }
    lwtest::TempDir dir_;
    std::string file_ = dir_ / "stretches.txt";
};

long long Since(Clock::time_point T) {
    return std::chrono::duration_cast<microseconds>(Clock::now() - T).count();
}

TEST_F(Stretches, ARunRecordsItsLongestStretchWithoutEventsAndItsLength) {
    long long gap = 0;
    {
        const tRunStart run("Quiet loop");
        NoteEventsPumped();
        const auto t = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        gap = Since(t);
        NoteEventsPumped();
    }
    const auto r = ReadRecords(file_);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Name, "Quiet loop");
    EXPECT_GE(r[0].Longest, gap);
    EXPECT_GE(r[0].Total, r[0].Longest);
}

// The stretch before the first pump and after the last count too: a run
// that never lets events through has one stretch as long as itself.
TEST_F(Stretches, ARunThatNeverPumpsIsOneStretch) {
    { const tRunStart run("Never pumps"); std::this_thread::sleep_for(std::chrono::milliseconds(5)); }
    const auto r = ReadRecords(file_);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Longest, r[0].Total);
}

// Waiting for input (a box open over the run) is no stretch; an inner run
// (a script's line) has its own line, and its stretches are its outer run's.
TEST_F(Stretches, AWaitForInputIsNoStretchAndInnerRunsHaveTheirOwnLine) {
    long long waited = 0;
    {
        const tRunStart outer("Script");
        {
            const tRunStart inner("Merge tables");
            NoteEventLoopWaiting(true);
            const auto t = Clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            waited = Since(t);
            NoteEventLoopWaiting(false);
        }
    }
    const auto r = ReadRecords(file_);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].Name, "Merge tables");
    EXPECT_EQ(r[1].Name, "Script");
    for (const TRecord& t : r) EXPECT_LE(t.Longest, t.Total - waited) << t.Name;
}

}  // namespace
}  // namespace lw
