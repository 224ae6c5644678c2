// Tests of the two-group comparison: the Kolmogorov-Smirnov test on channel
// histograms, the t-test and the median test.
#include "profileviewer/TwoGroup.h"

#include "numeric/StatPack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace lw {
namespace {

// 1-based array of the given values.
std::vector<float> Values(std::initializer_list<float> v) {
    std::vector<float> a{0.0f};
    a.insert(a.end(), v);
    return a;
}

std::vector<float> Range(int From, int To) {
    std::vector<float> a{0.0f};
    for (int i = From; i <= To; ++i) a.push_back(static_cast<float>(i));
    return a;
}

TEST(TwoGroup, KolmogorovProbabilityMatchesR) {
    // R: psmirnov(D, sizes = c(25, 20), exact = FALSE, lower.tail = FALSE)
    const double lambda = std::sqrt(25.0 * 20.0 / 45.0);
    const std::pair<double, double> cases[] = {{0.1, 0.999886732029848},
                                               {0.2, 0.765763173528629},
                                               {0.3, 0.26999967167738},
                                               {0.5, 0.00773183983221926},
                                               {0.9, 3.04599594436183e-08}};
    for (auto [d, p] : cases) EXPECT_NEAR(KolmogorovProb(d * lambda), p, 1e-9 + p * 1e-6) << d;
    EXPECT_EQ(KolmogorovProb(0), 1.0);
    EXPECT_LE(KolmogorovProb(0.05), 1.0);
}

TEST(TwoGroup, KsOnSeparatedIntegersMatchesR) {
    // Distinct integers fall into distinct channels, so the histogram D is
    // the sample D. R: x <- 1:10; y <- 6:20; ks.test(x, y, exact = FALSE)
    // gives D = 0.666666666666667, p = 0.00965589890103458.
    auto x = Range(1, 10), y = Range(6, 20);
    tTwoClassTest t;
    t.Init(3, false);
    const float p = t.RunTest_KS(0, x, y, 10, 15);
    EXPECT_FALSE(t.Refused);
    EXPECT_NEAR(static_cast<double>(t.KS_D), 2.0 / 3.0, 1e-6);
    EXPECT_NEAR(p, 0.00965589890103458, 1e-6);
    EXPECT_FLOAT_EQ(t.Min[1], 1);
    EXPECT_FLOAT_EQ(t.Max[2], 20);
    // Channels 47 (value 10) to 53 (value 11) differ by 2/3; the lowest stays.
    EXPECT_NEAR(static_cast<double>(t.KS_MaxChannel), 47 * 0.19 + 1, 1e-4);
    EXPECT_NEAR(static_cast<double>(t.KS_Y1), 1.0, 1e-6);
    EXPECT_NEAR(static_cast<double>(t.KS_Y2), 1.0 / 3.0, 1e-6);
    t.Free();
}

TEST(TwoGroup, KsEdgeCases) {
    tTwoClassTest t;
    t.Init(3, false);
    auto c = Values({2, 2, 2});
    EXPECT_EQ(t.RunTest_KS(0, c, c, 3, 3), 1.0f);  // zero range
    auto x = Range(1, 30);
    EXPECT_EQ(t.RunTest_KS(0, x, x, 30, 30), 1.0f);  // identical groups
    EXPECT_EQ(t.KS_D, 0);
    EXPECT_EQ(t.KS_CA, 0);
    // NP[2] above 0 replaces the second count only.
    auto y = Range(6, 20), a = Range(1, 10);
    t.NP[2] = 50;
    t.RunTest_KS(0, a, y, 10, 15);
    EXPECT_NEAR(static_cast<double>(t.KS_CA), static_cast<double>(t.KS_D) * std::sqrt(10.0 * 50.0 / 60.0), 1e-9);
    EXPECT_LE(t.KS_P, 1.0L);
}

TEST(TwoGroup, KsHistogramModeWithEmptyAndShortHistograms) {
    tTwoClassTest t;
    t.Init(3, false);
    t.InitHistograms(5);
    auto zero = Values({0, 0, 0, 0, 0}), h = Values({1, 3, 0, 0, 1});
    t.RunTest_KS(1, zero, h, 5, 5);
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(t.EDF[1][static_cast<std::size_t>(i)], 0.0f);
    EXPECT_FLOAT_EQ(t.EDF[2][5], 1.0f);
    auto shortH = Values({2, 2});  // fewer entries than channels
    t.RunTest_KS(1, shortH, h, 2, 5);
    EXPECT_FLOAT_EQ(t.EDF[1][2], 1.0f);
    EXPECT_FLOAT_EQ(t.EDF[1][5], 1.0f);
}

TEST(TwoGroup, EmptyGroupsAreRefused) {
    tTwoClassTest t;
    t.Init(3, false);
    auto x = Range(1, 10), none = Values({});
    EXPECT_TRUE(std::isnan(t.RunTest_KS(0, x, none, 10, 0)));
    EXPECT_TRUE(t.Refused);
    EXPECT_TRUE(std::isnan(t.RunTest_ttest(none, x, 0, 10)));
    EXPECT_TRUE(t.Refused);
    EXPECT_EQ(t.ttest_p, 0.0f);  // fields untouched
    t.RunTest_KS(0, x, x, 10, 10);
    EXPECT_FALSE(t.Refused);
}

// Groups without spread whose means differ are separated (T infinite, p 0);
// one value per group leaves nothing to test.
TEST(TwoGroup, TTestWithoutSpread) {
    tTwoClassTest t;
    t.Init(3, false);
    auto a = Values({5, 5, 5}), b = Values({3, 3, 3, 3}), one = Values({5}), other = Values({3});
    EXPECT_EQ(t.RunTest_ttest(a, b, 3, 4), 0.0f);
    EXPECT_FALSE(t.Refused);
    EXPECT_TRUE(std::isinf(t.ttest_t));
    EXPECT_TRUE(std::isnan(t.RunTest_ttest(one, other, 1, 1)));
    EXPECT_TRUE(t.Refused);
}

TEST(TwoGroup, WelchTTestMatchesR) {
    // R: t.test(x, y) (Welch); the fields hold the one-tailed p = p.value / 2.
    struct Case {
        std::vector<float> x, y;
        double t, df, p;
    };
    const Case cases[] = {
        {Range(1, 10), Range(6, 20), -5.0, 22.97498749, 2.339087705e-05},  // x <- 1:10; y <- 6:20
        {Values({0.61f,  0.29f, 0.06f, 0.59f, -1.73f, -0.74f, 0.51f, -0.56f, 0.39f,  1.64f, 0.05f, -0.06f, 0.64f,
                 -0.82f, 0.37f, 1.77f, 1.09f, -1.28f, 2.36f,  1.31f, 1.05f,  -0.32f, -0.4f, 1.06f, -2.47f}),
         Values({2.2f,  1.66f, 1.38f, 0.2f,  0.36f,  0.0f,   0.96f, 1.56f, 0.44f, 1.5f,
                 -0.3f, 0.66f, 2.31f, 3.29f, -0.27f, -0.37f, 0.38f, 0.7f,  0.52f, -0.71f}),
         -1.89529325563, 42.00387338657, 0.03247459271},
    };
    for (const auto& c : cases) {
        tTwoClassTest t;
        t.Init(3, false);
        t.RunTest_ttest(c.x, c.y, static_cast<int>(c.x.size()) - 1, static_cast<int>(c.y.size()) - 1);
        EXPECT_NEAR(t.ttest_t, c.t, 1e-4);
        EXPECT_NEAR(t.ttest_DF, c.df, 1e-3);
        EXPECT_NEAR(t.ttest_p, c.p, 1e-5 * c.p + 1e-7);
    }
}

TEST(TwoGroup, HistogramRoundsHalvesToEvenAndClampsBelow) {
    auto v = Values({-1, 0.5f, 1.5f, 2.5f});
    std::vector<float> h(6, 0.0f);
    float mx = 3;
    FillHistogram(v, h, 4, 4, 0, 1, mx, false);
    EXPECT_EQ(h, (std::vector<float>{2, 0, 2, 0, 0, 0}));  // -1 -> 0, 0.5 -> 0, 1.5 -> 2, 2.5 -> 2
    std::vector<float> e(6, 0.0f);
    CumulateHistogram(h, e, 4);
    EXPECT_EQ(e, (std::vector<float>{2, 2, 4, 4, 4, 0}));
    float lo = 0, hi = 0;
    ArrayMinMax(v, 0, lo, hi);
    EXPECT_EQ(lo, 1e9f);
    EXPECT_EQ(hi, -1e9f);
}

TEST(TwoGroup, ValuesThatAreNotNumbersAreLeftOut) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The channel each value counts in (bounds 0.. with step 1, 4 channels), -1 left out.
    const std::pair<float, int> cases[] = {{nan, -1}, {inf, -1}, {-inf, -1}, {0, 0},
                                           {-7, 0},   {2.5f, 2}, {3e38f, 4}, {-3e38f, 0}};
    for (auto [value, channel] : cases) {
        auto v = Values({value, 1});
        std::vector<float> h(6, 0.0f);
        float mx = 4;
        EXPECT_EQ(FillHistogram(v, h, 2, 4, 0, 1, mx, true), channel < 0 ? 1 : 0) << value;
        std::vector<float> expected(6, 0.0f);
        // Normalised by the values counted.
        if (channel < 0) {
            expected[1] = 1;
        } else {
            expected[1] += 0.5f;
            expected[std::size_t(channel)] += 0.5f;
        }
        EXPECT_EQ(h, expected) << value;
    }
    float lo = 0, hi = 0;
    ArrayMinMax(Values({nan, 2, -inf, 5, inf}), 5, lo, hi);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 5);

    // The KS test on values ignores them, and says how many there were.
    tTwoClassTest clean, missing;
    clean.Init(3, false);
    missing.Init(3, false);
    const float p = clean.RunTest_KS(0, Values({1, 2, 3, 4}), Values({3, 5, 6}), 4, 3);
    EXPECT_EQ(missing.RunTest_KS(0, Values({1, nan, 2, 3, inf, 4}), Values({-inf, 3, 5, 6}), 6, 4), p);
    EXPECT_EQ(missing.LeftOut[1], 2);
    EXPECT_EQ(missing.LeftOut[2], 1);
    EXPECT_EQ(missing.KS_CA, clean.KS_CA);
    // A group of nothing but missing values gives no test.
    EXPECT_TRUE(std::isnan(missing.RunTest_KS(0, Values({nan, inf}), Values({1, 2}), 2, 2)));
    EXPECT_TRUE(missing.Refused);
    // The whole float range in one test.
    EXPECT_GE(missing.RunTest_KS(0, Values({-3e38f, 0}), Values({3e38f, 1}), 2, 2), 0.0f);
    EXPECT_FALSE(missing.Refused);
}

TEST(TwoGroup, RankSumAndSignedRankMatchR) {
    const std::string x = "1.83 0.50 1.62 2.48 1.68 1.88 1.55 3.06 1.30";
    const std::string y = "0.878 0.647 0.598 2.05 1.06 1.29 1.07 3.14 1.28 0.42";
    int n1 = 0, n2 = 0;
    double r1 = 0, r2 = 0;
    Rank_TwoSampleSums(x, y, n1, n2, r1, r2);
    EXPECT_EQ(n1, 9);
    EXPECT_EQ(n2, 10);
    // R: sum(rank(c(x, y))[1:9]) = 112; W = 112 - 45 = 67;
    // wilcox.test(x, y, alternative = "greater", exact = TRUE)$p.value = 0.03944662149
    EXPECT_EQ(r1, 112);
    EXPECT_EQ(r2, 190 - 112);
    Rank_BuildSumTable(n1, n2);
    std::int64_t count = 0;
    EXPECT_NEAR(Rank_SumTailProb(112, 1, 1, count), 0.03944662149, 1e-7);
    // R: wilcox.test(a, y, paired = TRUE, exact = TRUE): V = 50, p = 0.01953125
    const std::string a = "1.83 0.50 1.62 2.48 1.68 1.88 1.55 3.06 1.30 2.2";
    int pos = 0, neg = 0, wp = 0, wn = 0;
    float tie = 0;
    Rank_SignedRank(a, y, pos, neg, wp, wn, tie);
    EXPECT_EQ(wp, 50);
    EXPECT_EQ(wn, 55 - 50);
}

TEST(TwoGroup, MedianTest) {
    tSingleMatrix g(3);
    g[1] = Values({10.8f, 11.1f, 10.4f, 10.1f, 11.3f});
    g[2] = Values({10.8f, 10.5f, 11.1f, 10.9f, 10.8f, 10.7f, 10.8f});
    const std::vector<int> counts{0, 5, 7};
    std::string report;
    const float p = MedianTest(g, 2, counts, report);
    // Above 4 (11.1, 11.3, 11.1, 10.9), below 8. O = (2, 2); expected 5/3, 7/3:
    // T = 144 * ((1/3)^2/5 + (1/3)^2/7) / 32 = 0.171428571428571;
    // R: pchisq(0.171428571428571, 1, lower.tail = FALSE) = 0.678844
    EXPECT_NEAR(p, 0.678844, 1e-4);
    EXPECT_NE(report.find("GranMedian:\t10.8"), std::string::npos) << report;
    EXPECT_NE(report.find("Number of observations > Grand Median:\t4\r\n"), std::string::npos);
    EXPECT_NE(report.find("Number of observations <= Grand Median:\t8\r\n"), std::string::npos);
    EXPECT_EQ(report.substr(0, 35), "Number of original observations:\t12");

    tSingleMatrix same(3);
    same[1] = Values({5, 5});
    same[2] = Values({5, NAN});
    const std::vector<int> c2{0, 2, 2};
    EXPECT_EQ(MedianTest(same, 2, c2, report), 1.0f);
    EXPECT_NE(report.find("Number of invalid observations (NAN):\t1"), std::string::npos);
}

}  // namespace
}  // namespace lw
