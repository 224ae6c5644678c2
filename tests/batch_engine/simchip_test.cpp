// The chip simulator: set-up limits, the Gauss generator's spread, the
// permutator's source reading and resampling, and the dump.
#include "engines/batch/SimChip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "engines/batch/DevConsole.h"
#include "tests/support/TempDir.h"
#include "tests/table/RecordingHost.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Random.h"
#include "toolkit/core/StringList.h"

namespace lw {
namespace {

// Defaults of the page: Mean 0, SDev 0.357098725, 4 replicates, 25,000
// lines: the spread of the line means is 0.357 / sqrt(4) = 0.1785; a mean
// beyond 1 is more than five spreads away, so the count is 0.
TEST(SimChip, GaussDefaultsSpread) {
    auto c = std::make_unique<tSimChip>();
    RandomSeed(7);
    lwtest::RecordingHost host;
    ASSERT_TRUE(SimChip_Generate(*c, host));
    EXPECT_NEAR(c->Spread, 0.357098725 / 2, 0.003);
    EXPECT_EQ(c->Filtered, 0);
    EXPECT_EQ(SimChip_ResultText(*c, -1).rfind("Cycles = 1\nAv-Filtered : 0\nSDev =     0.17", 0), 0u);
}

TEST(SimChip, LimitsAreChecked) {
    auto c = std::make_unique<tSimChip>();
    lwtest::RecordingHost host;
    const struct {
        int R, N, Cycles;
        bool Perm, Ok;
    } cases[] = {{11, 50000, 1, false, true}, {12, 10, 1, false, false},   {9, 10, 1, true, false},
                 {8, 10, 1, true, true},      {4, 50001, 1, false, false}, {4, 0, 1, false, false},
                 {4, 10, 0, false, false},    {0, 10, 1, false, false}};
    for (const auto& k : cases) {
        c->Replicates = k.R;
        c->Lines = k.N;
        c->Cycles = k.Cycles;
        EXPECT_EQ(static_cast<bool>(SimChip_CheckSetup(*c, k.Perm)), k.Ok) << k.R << " " << k.N;
    }
}

// "1,5<TAB><TAB>2" with R = 2: 1.5 to column 1, nothing to column 2; every
// source value can be drawn, and a column of one value is refused.
TEST(SimChip, PermutatorSourceAndResampling) {
    lwtest::TempDir dir("lw-simchip");
    lwtest::TempDir::Write(dir / "src.txt", "1,5\t\t2\n3\t4\n5\t6\n");
    lwtest::RecordingHost host;
    std::vector<std::vector<float>> cols;
    int lines = 0;
    ASSERT_TRUE(SimChip_ReadPermSource(dir / "src.txt", 2, cols, lines, host));
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(cols[1], (std::vector<float>{1.5f, 3, 5}));
    EXPECT_EQ(cols[2], (std::vector<float>{4, 6}));
    EXPECT_EQ(SimChip_ReadPermSource(dir / "none.txt", 2, cols, lines, host).Code, tStatusCode::ReadError);

    auto c = std::make_unique<tSimChip>();
    c->Replicates = 2;
    c->Lines = 400;
    c->Cycles = 3;
    c->RatioThreshold = -100;  // every line passes "Ratio >= t"
    c->RepSDevThreshold = 100;
    ASSERT_TRUE(SimChip_ReadPermSource(dir / "src.txt", 2, cols, lines, host));
    ASSERT_TRUE(SimChip_Permutate(*c, cols, host));
    EXPECT_EQ(c->Filtered, 400);
    bool seen5 = false, seen6 = false;
    for (int i = 1; i <= 400; ++i) {
        seen5 = seen5 || c->Value(1, i) == 5;
        seen6 = seen6 || c->Value(2, i) == 6;
    }
    EXPECT_TRUE(seen5 && seen6);  // the last value of each column is drawn too
    EXPECT_NE(SimChip_ResultText(*c, lines).find("\nSourceLines processed :3"), std::string::npos);
    cols[2].resize(1);
    EXPECT_EQ(SimChip_Permutate(*c, cols, host).Code, tStatusCode::BadInput);
}

// The permutator draws from every value of a column, the last one too (a
// draw that never reaches the last value would leave it out of every
// simulated chip): over 600 draws from three values each one comes about
// 200 times (binomial, 600 x 1/3; below 120 has a chance under 1e-10).
TEST(SimChip, PermutatorDrawsEveryValueOfAColumnTheLastToo) {
    lwtest::TempDir dir("lw-simchip");
    lwtest::TempDir::Write(dir / "src.txt", "1\t4\n2\t5\n3\t6\n");
    lwtest::RecordingHost host;
    std::vector<std::vector<float>> cols;
    int lines = 0;
    ASSERT_TRUE(SimChip_ReadPermSource(dir / "src.txt", 2, cols, lines, host));
    auto c = std::make_unique<tSimChip>();
    c->Replicates = 2;
    c->Lines = 600;
    c->Cycles = 1;
    c->RatioThreshold = -100;  // every line passes
    c->RepSDevThreshold = 100;
    ASSERT_TRUE(SimChip_Permutate(*c, cols, host));
    ASSERT_EQ(c->Filtered, 600);
    std::map<float, int> first, second;
    for (int i = 1; i <= 600; ++i) {
        ++first[c->Value(1, i)];
        ++second[c->Value(2, i)];
    }
    for (float v : {1.0f, 2.0f, 3.0f}) EXPECT_GE(first[v], 120) << v;
    for (float v : {4.0f, 5.0f, 6.0f}) EXPECT_GE(second[v], 120) << v;
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(second.size(), 3u);
}

// The permutator draws ratios only: the header line, NA, NaN, Inf, an empty
// field and 1e39 (beyond single precision) are left out (issue 56). Of the 12
// equally likely pairs 6 pass "Ratio >= 1" with SDev <= 1, so 20,000 lines
// give 10,000 on average. R: x1 <- c(0.2, 1.5, 2.5, 1.1); x2 <- c(1.8, 0.4, 1.2);
// g <- as.matrix(expand.grid(x1, x2));
// mean(rowMeans(g) >= 1 & apply(g, 1, sd) <= 1) * 20000 = 10000
// (2449 with the missing cells read as 0).
TEST(SimChip, PermutatorLeavesMissingRatiosOut) {
    lwtest::TempDir dir("lw-simchip-na");
    lwtest::TempDir::Write(dir / "src.txt", "ratio1\tratio2\n0.2\t1.8\n1.5\t\nNA\t0.4\n2.5\tInf\nNaN\t1.2\n1.1\t1e+39\n");
    lwtest::RecordingHost host;
    std::vector<std::vector<float>> cols;
    int lines = 0;
    ASSERT_TRUE(SimChip_ReadPermSource(dir / "src.txt", 2, cols, lines, host));
    EXPECT_EQ(lines, 7);
    EXPECT_EQ(cols[1], (std::vector<float>{0.2f, 1.5f, 2.5f, 1.1f}));
    EXPECT_EQ(cols[2], (std::vector<float>{1.8f, 0.4f, 1.2f}));
    auto c = std::make_unique<tSimChip>();
    c->Replicates = 2;
    c->Lines = 20000;
    c->Cycles = 4;
    c->RatioThreshold = 1;
    c->RepSDevThreshold = 1;
    ASSERT_TRUE(SimChip_Permutate(*c, cols, host));
    EXPECT_NEAR(c->Filtered, 10000, 300);
    EXPECT_EQ(SimChip_ResultText(*c, lines).find("nan"), std::string::npos);
}

// A dump to "sim.dat" writes "sim.txt": R + 2 fields of ten characters; an
// empty name takes the base name; a failed write is returned.
TEST(SimChip, Dump) {
    lwtest::TempDir dir("lw-simdump");
    auto c = std::make_unique<tSimChip>();
    c->Replicates = 2;
    c->Lines = 2;
    c->Value(1, 1) = 1;
    c->Value(2, 1) = 2;
    SimChip_Statistics(*c);
    EXPECT_EQ(SimChip_DumpName(*c, dir / "sim.dat"), dir / "sim.txt");
    ASSERT_TRUE(SimChip_WriteFile(*c, 1, 1, dir / "sim.dat"));
    EXPECT_EQ(lwtest::TempDir::Read(dir / "sim.txt"),
              "    1.0000\t    2.0000\t    1.5000\t    0.7071\r\n    0.0000\t    0.0000\t    0.0000\t    0.0000\r\n");
    c->BaseName = dir / "base";
    ASSERT_TRUE(SimChip_WriteFile(*c, 1, 0, ""));
    EXPECT_TRUE(FileExists(dir / "base.txt"));
    EXPECT_EQ(SimChip_WriteFile(*c, 1, 1, dir / "no/folder/x.txt").Code, tStatusCode::WriteError);
}

// "perm" lists 62 lines; "sltest" appends its number to every line per pass.
TEST(DevConsole, PermListsSixtyTwoCombinations) {
    const std::vector<std::string> p = DevConsole_PermLines();
    ASSERT_EQ(p.size(), 62u);
    EXPECT_EQ(p.front(), "1: 5");
    EXPECT_EQ(p[6], "7: 5,6");
    EXPECT_EQ(p[21], "22: 5,6,7");
    EXPECT_EQ(p.back(), "62: 6,7,8,9,10");
    std::vector<std::string> log, list;
    tEngineHost host;
    ASSERT_TRUE(DevConsole_StringListTest(3, 2, list, log, host));
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2"}));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].size(), 5 * 40 + 4 + 2 * 11u);
    // A poll for every line made and for every line of each pass: a stop
    // at the first, mid-way and at the last leaves no list.
    for (const int stopAt : {1, 3, 9}) {
        ResetAbortForTest();
        lwtest::RecordingHost stop;
        stop.AbortAnswer = [&] { return stop.AbortQueries >= stopAt; };
        list = {"earlier"};
        EXPECT_EQ(DevConsole_StringListTest(3, 2, list, log, stop).Code, tStatusCode::Aborted) << stopAt;
        EXPECT_EQ(stop.AbortQueries, stopAt);
        EXPECT_TRUE(list.empty()) << stopAt;
    }
    ResetAbortForTest();
}

}  // namespace
}  // namespace lw
