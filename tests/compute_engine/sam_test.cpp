// Significance analysis: the spread and d against R, the balanced seeded
// permutations, one fudge factor for the table, rows left out, the counts on
// a table with known structure and the two plots' hand-over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "ComputeTestSupport.h"
#include "engines/compute/Sam.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Random.h"

using namespace lw;
using namespace lwtest;

namespace {

tFilterLine TwoGroups(std::string A, std::string B) {
    tFilterLine L;
    L.Col1 = std::move(A);
    L.Col2 = std::move(B);
    return L;
}

}  // namespace

TEST(Sam, SpreadAndDMatchTheStandardFormula) {
    TStringList L;
    for (const char* r :
         {"a|b|c|d|e|f", "1|2|3|4|5|6", "2.5|2.1|2.9|1.0|1.2|0.8", "5|5|5|5|5|5", "1|NA|3|2|4|9", "x|NA||1|2|3"})
        L.Add(T(r));
    RandomSeed(11);
    RecordingHost Host;
    tSamResult R;
    ASSERT_TRUE(Compute_SAM(L, "t.txt", TwoGroups("1,2,3,", "4,5,6"), 1, Host, nullptr, &R).Ok());
    // The row with no value in group 1 is reported and left out.
    EXPECT_EQ(R.Undefined, 1);
    ASSERT_EQ(R.Rows, (std::vector<int>{0, 1, 2, 3}));
    // R, samr 3.0: t <- samr:::ttest.func(x, c(1,1,1,2,2,2), s0=0) with x the first
    // three rows; the fourth without its NA: samr:::ttest.func(rbind(c(1,3,2,4,9),
    // c(1,3,2,4,9)), c(1,1,2,2,2), s0=0). samr subtracts group 1 from group 2:
    // r = -t$numer, s = t$sd, d0 = -t$tt (NaN for the zero spread, read here as 1).
    const double r[] = {-3, 1.5, 0, -3}, s[] = {0.8164965809, 0.2581988897, 0, 2.788866755},
                 d0[] = {-3.6742346142, 5.8094750193, 0, -1.075705748};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(R.R[ix(i)], r[i], 1e-9);
        EXPECT_NEAR(R.S[ix(i)], s[i], 1e-9);
        EXPECT_NEAR(R.D0[ix(i)], d0[i], 1e-9);  // a zero spread reads as 1
        EXPECT_NEAR(R.D[ix(i)], r[i] / (s[i] + R.S0), 1e-9);
    }
    EXPECT_GE(R.S0, 0);
    // Groups of 3 and 3: k = 2 (1.5 to the even 2), so each permuted group 1
    // holds two columns of group 1 and one of group 2.
    ASSERT_EQ(R.Permuted1.size(), 100u);
    for (const auto& P : R.Permuted1) {
        ASSERT_EQ(P.size(), 3u);
        EXPECT_EQ(std::count_if(P.begin(), P.end(), [](int c) { return c <= 3; }), 2);
    }
    EXPECT_EQ(Host.Log[0], "   5 x 6 values loaded.");
    EXPECT_EQ(Host.Log[5], "   Org - 1,2,3 <-> 4,5,6");

    // The same seed gives the same permutations.
    RandomSeed(11);
    tSamResult Again;
    ASSERT_TRUE(Compute_SAM(L, "t.txt", TwoGroups("1,2,3,", "4,5,6"), 1, Host, nullptr, &Again).Ok());
    EXPECT_EQ(Again.Permuted1, R.Permuted1);
    EXPECT_EQ(Again.S0, R.S0);
}

TEST(Sam, KnownStructureIsFoundAndBothPlotsAreHandedOver) {
    // 60 rows, 5 against 5 columns: rows 0-4 higher in group 1 by 6, rows 5-9
    // lower by 6, the others noise.
    std::mt19937 Gen(5);
    std::normal_distribution<double> Noise(0, 1);
    TStringList L;
    L.Add(T("a|b|c|d|e|f|g|h|i|j"));
    for (int i = 0; i < 60; ++i) {
        std::string Line;
        for (int c = 0; c < 10; ++c) {
            double v = Noise(Gen) + (c < 5 ? (i < 5 ? 6 : i < 10 ? -6 : 0) : 0);
            Line += (c ? "\t" : "") + std::to_string(v);
        }
        L.Add(Line);
    }
    RandomSeed(3);
    RecordingHost Host;
    std::vector<tSamPlotData> Plots;
    tSamResult R;
    ASSERT_TRUE(Compute_SAM(
                    L, "t.txt", TwoGroups("1,2,3,4,5", "6,7,8,9,10"), 1, Host,
                    [&](const tSamPlotData& P) { Plots.push_back(P); }, &R)
                    .Ok());
    ASSERT_EQ(Plots.size(), 2u);
    for (const tSamPlotData& P : Plots) {
        EXPECT_EQ(P.Name1, "Di (permutation)");
        EXPECT_EQ(P.Name2, "Di (experimental)");
        ASSERT_EQ(P.Set1.size(), 60u);
        ASSERT_EQ(P.Set2.size(), 60u);
        EXPECT_TRUE(std::is_sorted(P.Set1.begin(), P.Set1.end()));
        EXPECT_TRUE(std::is_sorted(P.Set2.begin(), P.Set2.end()));
    }
    std::vector<double> D = R.D;
    std::sort(D.begin(), D.end());
    EXPECT_EQ(Plots[1].Set2, D);
    EXPECT_EQ(Plots[1].Set1, R.Expected);
    // Some Delta finds exactly the five rows on each side with no false discovery.
    bool Found = false;
    for (const tSamDelta& d : R.Sweep) Found |= d.Positive == 5 && d.Negative == 5 && d.MedianFDR == 0;
    EXPECT_TRUE(Found);
    EXPECT_EQ(R.Sweep.back().Positive + R.Sweep.back().Negative, 0);  // the sweep ends with both counts 0
    // Every entry counts the rows at or beyond its cuts (no two d are equal here).
    int Counted = 0;
    for (const tSamDelta& d : R.Sweep) {
        const auto AtOrAbove = std::count_if(D.begin(), D.end(), [&](double v) { return v >= d.CutUp; });
        const auto AtOrBelow = std::count_if(D.begin(), D.end(), [&](double v) { return v <= d.CutLow; });
        if (d.Positive > 0) {
            EXPECT_EQ(d.Positive, AtOrAbove) << d.Delta;
        }
        if (d.Negative > 0) {
            EXPECT_EQ(d.Negative, AtOrBelow) << d.Delta;
        }
        Counted += d.Positive > 0 && d.Negative > 0;
    }
    EXPECT_GT(Counted, 10);
    const std::string& First = Host.Log[Host.Log.size() - R.Sweep.size()];
    EXPECT_EQ(First.rfind("Delta=  0.00,CutUp=", 0), 0u) << First;
}

TEST(Sam, GroupsTooSmallAreRefused) {
    TStringList L;
    L.Add(T("a|b|c"));
    L.Add(T("1|2|3"));
    RecordingHost Host;
    EXPECT_EQ(Compute_SAM(L, "t.txt", TwoGroups("1", "2"), 1, Host, nullptr).Code, tStatusCode::BadInput);
    EXPECT_EQ(Compute_SAM(L, "t.txt", TwoGroups("1", "2,4"), 1, Host, nullptr).Code, tStatusCode::BadInput);
    EXPECT_EQ(Host.Failures.size(), 2u);
}

TEST(Sam, OnlyTheMostNegativeRowPassesACut) {
    // 40 rows, 4 against 4 columns: row 0 lower in group 1 by 8, the others
    // noise. Its d is the smallest by far; from some Delta on it alone is
    // beyond the lower cut, so the downward scan must reach row 1 of the order.
    std::mt19937 Gen(9);
    std::normal_distribution<double> Noise(0, 1);
    TStringList L;
    L.Add(T("a|b|c|d|e|f|g|h"));
    for (int i = 0; i < 40; ++i) {
        std::string Line;
        for (int c = 0; c < 8; ++c) Line += (c ? "\t" : "") + std::to_string(Noise(Gen) + (c < 4 && i == 0 ? -8 : 0));
        L.Add(Line);
    }
    RandomSeed(4);
    RecordingHost Host;
    tSamResult R;
    ASSERT_TRUE(Compute_SAM(L, "t.txt", TwoGroups("1,2,3,4", "5,6,7,8"), 1, Host, nullptr, &R).Ok());
    const double Lowest = *std::min_element(R.D.begin(), R.D.end());
    EXPECT_EQ(Lowest, R.D[0]);
    // The gap of row 1 of the order to its expected value, and the largest gap
    // of any other row below the zero crossing.
    std::vector<double> D = R.D;
    std::sort(D.begin(), D.end());
    const double Gap1 = R.Expected[0] - D[0];
    double Others = 0;
    for (std::size_t k = 1; k < D.size() && R.Expected[k] < 0; ++k) Others = std::max(Others, R.Expected[k] - D[k]);
    ASSERT_GT(Gap1, Others + 0.05);
    int Ones = 0;
    for (const tSamDelta& d : R.Sweep) {
        if (d.Delta > Others && d.Delta < Gap1) {
            EXPECT_EQ(d.Negative, 1) << d.Delta;
            EXPECT_EQ(d.CutLow, Lowest) << d.Delta;
            ++Ones;
        }
        if (d.Delta >= Gap1) {
            EXPECT_EQ(d.Negative, 0) << d.Delta;
        }
    }
    EXPECT_GE(Ones, 5);
    EXPECT_EQ(R.Sweep.back().Negative, 0);
}

// The Khan table (tests/data/make-khan.R), EWS (columns 3-25) against RMS
// (26-45): descriptions whose quote pairs with none leave the values after
// them alone, so no gene is left out and each mean difference is R's over
// the present values (mean(EWS) - mean(RMS), from the t-test reference).
TEST(Sam, KhanTableGenesAreNotLeftOut) {
    const std::vector<std::string> In = DataLines("khan_excerpt.txt");
    const std::vector<std::string> Ref = DataLines("khan_ttest_reference.txt");
    TStringList L;
    for (const std::string& l : In) L.Add(l);
    std::string A, B;
    for (int c = 3; c <= 25; ++c) A += std::to_string(c) + ",";
    for (int c = 26; c <= 45; ++c) B += std::to_string(c) + (c < 45 ? "," : "");
    RandomSeed(11);
    RecordingHost Host;
    tSamResult R;
    ASSERT_TRUE(Compute_SAM(L, "khan.txt", TwoGroups(A, B), 2, Host, nullptr, &R).Ok());
    EXPECT_EQ(R.Undefined, 0);
    ASSERT_EQ(R.R.size(), Ref.size());
    for (std::size_t i = 0; i < Ref.size(); ++i) {
        const auto F = Tabs(Ref[i]);
        EXPECT_NEAR(R.R[i], std::stod(F[1]) - std::stod(F[4]), 1e-6) << F[0];
    }
    for (const std::string& l : Host.Log) EXPECT_EQ(l.find("left out"), std::string::npos) << l;
}
