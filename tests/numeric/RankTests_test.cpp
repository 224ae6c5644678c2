// Rank-sum and signed-rank tests, the Student t probability and the Welch
// t-test, checked against R.
#include "numeric/StatPack.h"
#include "numeric/fmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace lw {
namespace {

TEST(RankSumTable, CountsEverySelection) {
    // Ranks 1..4 in groups of 2: sums 3, 4, 5, 5, 6, 7.
    Rank_BuildSumTable(2, 2);
    EXPECT_EQ(RankN1, 2);
    EXPECT_EQ(RankN2, 2);
    EXPECT_EQ(RankTableTotal, 6);
    const std::int64_t want[] = {0, 0, 0, 1, 1, 2, 1, 1, 0};
    for (int s = 0; s <= 8; ++s) {
        EXPECT_EQ(RankSumTable[s][0], want[s]) << s;
        EXPECT_EQ(RankSumTable[s][1], want[s]) << s;  // the other group: 10 - s
    }
    // Unequal groups: the second column is mirrored about N(N+1)/2.
    Rank_BuildSumTable(1, 3);
    EXPECT_EQ(RankTableTotal, 4);
    for (int s = 1; s <= 4; ++s) EXPECT_EQ(RankSumTable[s][0], 1);
    for (int s = 6; s <= 9; ++s) EXPECT_EQ(RankSumTable[s][1], 1);
    // 22 + 22 values: choose(44, 22) = 2104098963720 selections.
    Rank_BuildSumTable(22, 22);
    EXPECT_EQ(RankTableTotal, 2104098963720.0);
    std::int64_t total = 0;
    for (const auto& e : RankSumTable) total += e[0];
    EXPECT_EQ(total, 2104098963720);
    // Larger groups have sums beyond the table: nothing is counted.
    Rank_BuildSumTable(23, 22);
    EXPECT_EQ(RankTableTotal, 0);
    std::int64_t count = -1;
    EXPECT_EQ(Rank_SumTailProb(500, 1, 0, count), 1.0f);
    EXPECT_EQ(count, -1);  // not written
    Rank_BuildSumTable(0, 5);
    EXPECT_EQ(RankTableTotal, 0);
}

TEST(RankSumTail, ExactProbabilitiesMatchWilcoxTest) {
    // a <- c(1.1, 2.3, 3.5, 4.2, 6.0); b <- c(2.9, 5.1, 7.7, 8.4, 9.9, 10.2)
    int n1, n2;
    double r1, r2;
    Rank_TwoSampleSums("1.1 2.3 3.5 4.2 6.0", "2.9 5.1 7.7 8.4 9.9 10.2", n1, n2, r1, r2);
    EXPECT_EQ(n1, 5);
    EXPECT_EQ(n2, 6);
    EXPECT_EQ(r1, 19);  // sum(rank(c(a, b))[1:5])
    EXPECT_EQ(r2, 47);
    Rank_BuildSumTable(n1, n2);
    std::int64_t count = 0;
    // The sum lies below its mean 5 * 12 / 2 = 30: the lower tail, with 19.
    EXPECT_NEAR(Rank_SumTailProb(static_cast<int>(r1), 1, 0, count), 0.02597402597,
                1e-7);     // wilcox.test(a, b, exact=TRUE, alternative="less")$p.value
    EXPECT_EQ(count, 12);  // 0.02597402597 * choose(11, 5)
    EXPECT_NEAR(Rank_SumTailProb(static_cast<int>(r1), 1, 1, count), 0.9848484848,
                1e-7);  // wilcox.test(a, b, exact=TRUE, alternative="greater")$p.value
    EXPECT_NEAR(Rank_SumTailProb(static_cast<int>(r2), 2, 0, count), 0.02597402597,
                1e-7);  // wilcox.test(b, a, exact=TRUE, alternative="greater")$p.value
    EXPECT_EQ(Rank_SumTailProb(static_cast<int>(r1), 1, 5, count), 0.0f);
    EXPECT_EQ(count, 0);
    // The smallest possible sum is in its own tail: 1 / choose(11, 5).
    EXPECT_NEAR(Rank_SumTailProb(15, 1, 0, count), 1.0 / 462, 1e-9);
    EXPECT_EQ(count, 1);
}

TEST(RankSumTail, TwentyTwoAndTwentyTwoValues) {
    // set.seed(7); g1 <- round(rnorm(22, 10, 2), 3); g2 <- round(rnorm(22, 11, 2), 3)
    const std::string g1 =
        "14.574 7.606 8.611 9.175 8.059 8.105 11.496 9.766 10.305 14.38 10.714 15.434 14.563 10.648 "
        "13.792 10.935 8.212 9.385 9.99 11.976 11.68 11.411";
    const std::string g2 =
        "13.612 8.224 13.546 11.368 12.505 12.183 9.034 10.448 9.258 12.437 11.221 10.843 10.159 "
        "9.876 12.995 8.79 10.715 11.63 13.437 9.601 10.429 8.377";
    int n1, n2;
    double r1, r2;
    Rank_TwoSampleSums(g1, g2, n1, n2, r1, r2);
    EXPECT_EQ(r1, 485);  // sum(rank(c(g1, g2))[1:22])
    Rank_BuildSumTable(n1, n2);
    std::int64_t count = 0;
    EXPECT_NEAR(Rank_SumTailProb(static_cast<int>(r1), 1, 0, count), 0.4126542514,
                1e-6);  // wilcox.test(g1, g2, exact=TRUE, alternative="less")$p.value
    EXPECT_NEAR(static_cast<double>(count) / 2104098963720.0, 0.4126542514, 1e-9);
    EXPECT_NEAR(Rank_SumTailProb(static_cast<int>(r1), 1, 1, count), 0.5963712229,
                1e-6);  // wilcox.test(g1, g2, exact=TRUE, alternative="greater")$p.value
}

TEST(RankSumNormal, MatchesWilcoxTestWithTies) {
    // x, y: the example groups (ties at 8.2, 8.9, 9.9, 10.3).
    int n1, n2;
    double r1, r2;
    Rank_TwoSampleSums("9.8 11.2 9.4 9.9 9.3 8.9 8.2 10.5 8.8 10.3", " 10.1 9.9 10.8 10.3 9.9 7.5 8.9 10.4 8.5  8.2 ",
                       n1, n2, r1, r2);
    EXPECT_EQ(n1, 10);
    EXPECT_EQ(n2, 10);
    // Average ranks: sum(rank(c(x, y))[1:10]) = 106.5, the rest 103.5.
    EXPECT_EQ(r1, 106.5);
    EXPECT_EQ(r2, 103.5);
    EXPECT_EQ(RankR1, 106.5);
    EXPECT_EQ(RankR2, 103.5);
    // Tie term sum(t^3 - t) / (N (N - 1)) with t the tie counts: 0.1105263158.
    float mean = 0, sd = 0.1105263158f, z = 0;
    // U = W = 51.5 (wilcox.test(x, y)$statistic)
    const float p = Rank_SumNormalApprox(mean, sd, z, 51.5f);
    EXPECT_NEAR(p, 0.5452578011, 1e-6);  // wilcox.test(x, y, exact=FALSE, correct=FALSE, alternative="less")$p.value
    EXPECT_EQ(mean, 50.0f);
    // Without a tie term: sqrt(10 * 10 * 21 / 12).
    sd = 0;
    Rank_SumNormalApprox(mean, sd, z, 51.5f);
    EXPECT_NEAR(sd, std::sqrt(175.0), 1e-5);
    // All values tied (T = N + 1): no spread, z = 0.
    sd = 21;
    EXPECT_EQ(Rank_SumNormalApprox(mean, sd, z, 60), 0.5f);
    EXPECT_EQ(z, 0.0f);
    // A missing group: 1, outputs unchanged.
    Rank_BuildSumTable(3, 0);
    mean = 7;
    EXPECT_EQ(Rank_SumNormalApprox(mean, sd, z, 1), 1.0f);
    EXPECT_EQ(mean, 7.0f);
}

TEST(RankTwoSample, SumsTiesAndWorkTable) {
    int n1, n2;
    double r1, r2;
    Rank_TwoSampleSums("1 2", "3", n1, n2, r1, r2);
    EXPECT_EQ(n1, 2);
    EXPECT_EQ(n2, 1);
    EXPECT_EQ(r1, 3);
    EXPECT_EQ(r2, 3);
    // Tokens that are not numbers are skipped; ties share their average rank:
    // rank(c(1, 2, 2, 2, 3)) = 1, 3, 3, 3, 5 (R: sum(rank(c(1,2,2,2,3))[1:3]) = 7).
    RankRecordsHandle.assign(10000, tRecord4{});
    RankRecords = RankRecordsHandle.data();
    Rank_TwoSampleSums("1 x 2 2,5 2", "2 3 +", n1, n2, r1, r2);
    EXPECT_EQ(n1, 3);
    EXPECT_EQ(n2, 2);
    EXPECT_EQ(r1, 7);
    EXPECT_EQ(r2, 8);
    // The caller's work table holds the sorted records with their ranks.
    EXPECT_EQ(RankWorkTable[1][1], 1.0f);
    EXPECT_EQ(RankWorkTable[2][3], 3.0f);
    EXPECT_EQ(RankWorkTable[5][1], 3.0f);
    EXPECT_EQ(RankWorkTable[5][2], 2.0f);
    EXPECT_EQ(RankWorkTable[5][3], 5.0f);
    RankRecords = nullptr;
    RankRecordsHandle.clear();
}

TEST(SignedRank, MatchesWilcoxTestPaired) {
    // p1 <- c(12.1, 9.8, 11.4, 10.0, 13.2, 8.7, 10.9, 12.5)
    // p2 <- c(11.0, 10.4, 10.2, 9.1, 11.9, 9.0, 10.3, 11.4)
    int npos, nneg, wpos, wneg;
    float tie;
    Rank_SignedRank("12.1 9.8 11.4 10.0 13.2 8.7 10.9 12.5", "11.0 10.4 10.2 9.1 11.9 9.0 10.3 11.4", npos, nneg, wpos,
                    wneg, tie);
    EXPECT_EQ(npos, 6);
    EXPECT_EQ(nneg, 2);
    EXPECT_FLOAT_EQ(RankWPlus, 32.5f);  // wilcox.test(p1, p2, paired=TRUE)$statistic
    EXPECT_EQ(wpos, 32);                // rounded, halves to even
    EXPECT_EQ(wneg, 4);                 // 36 - 32.5 = 3.5
    // Two pairs of tied |d| (0.6 and 1.1): 1 - 2 * (8 - 2) / (512 - 8).
    EXPECT_NEAR(tie, 1 - 12.0 / 504, 1e-7);
    EXPECT_EQ(RankN1, 6);
    EXPECT_EQ(RankR2, 4);
}

TEST(SignedRank, ZeroDifferenceAndEmptyTokens) {
    // Differences 0, 1 and -2: ranks 1, 2, 3; the zero has no sign.
    int npos, nneg, wpos, wneg;
    float tie;
    Rank_SignedRank("5 6 1", "5 5 3", npos, nneg, wpos, wneg, tie);
    EXPECT_EQ(npos, 1);
    EXPECT_EQ(wpos, 2);
    EXPECT_EQ(nneg, 1);
    EXPECT_EQ(wneg, 3);
    EXPECT_EQ(tie, 1.0f);
    // Two blanks in a row give an empty token: that round gives no pair.
    Rank_SignedRank("4  7 9", "1 2 3 5", npos, nneg, wpos, wneg, tie);
    // The second round ("" and "2") is dropped: pairs (4, 1), (7, 3), (9, 5).
    EXPECT_EQ(npos, 3);
    EXPECT_EQ(nneg, 0);
    EXPECT_EQ(wpos, 6);  // ranks 1, 2.5, 2.5
}

TEST(SignedRank, ExactProbabilityMatchesWilcoxTest) {
    // d <- c(0.3, -1.1, 2.4, 0.9, -0.5, 1.7, 2.2, -0.2, 1.3, 0.6, 3.1, -1.9)
    // y <- rep(10, 12); x <- y + d; wilcox.test(x, y, paired=TRUE, exact=TRUE): V = 59
    int npos, nneg, wpos, wneg;
    float tie;
    Rank_SignedRank("10.3 8.9 12.4 10.9 9.5 11.7 12.2 9.8 11.3 10.6 13.1 8.1", "10 10 10 10 10 10 10 10 10 10 10 10", npos,
                    nneg, wpos, wneg, tie);
    ASSERT_EQ(wpos, 59);
    ASSERT_EQ(tie, 1.0f);
    EXPECT_NEAR(Rank_SignedRankExactProb(npos + nneg, wpos, 0), 0.12939453125, 1e-12);  // $p.value
    EXPECT_NEAR(Rank_SignedRankExactProb(12, wneg, 0), 0.12939453125, 1e-12);  // wilcox.test(y, x, ...)
    // alternative="greater": 0.0646972656250001
    EXPECT_NEAR(Rank_SignedRankExactProb(12, 59, 1), 0.064697265625, 1e-12);
    EXPECT_NEAR(Rank_SignedRankExactProb(9, 5, -1), 0.01953125, 1e-12);  // psignrank(5, 9)
    EXPECT_NEAR(Rank_SignedRankExactProb(9, 5, 1), 0.986328125, 1e-12);  // psignrank(4, 9, lower.tail=FALSE)
    EXPECT_NEAR(Rank_SignedRankExactProb(3, 4, 0), 0.75, 1e-12);  // wilcox.test(x[1:3], y[1:3], ...): V = 4
    EXPECT_NEAR(Rank_SignedRankExactProb(3, 6, 0), 0.25, 1e-12);  // wilcox.test(1:3, c(0,0,0), paired=TRUE)
    EXPECT_EQ(Rank_SignedRankExactProb(3, 3, 0), 1.0);            // the centre: twice 5/8, capped at 1
    EXPECT_EQ(Rank_SignedRankExactProb(0, 0, 0), -1);
}

TEST(AssignTies, AverageRanksAndFactor) {
    std::vector<tRecord4> r = {{}, {0, 1, 0, 0}, {0, 1, 0, 0}, {0, 2, 0, 0}, {0, 2, 0, 0}};
    EXPECT_FLOAT_EQ(Rank_AssignTies(r.data(), 4, 1, 3), 1 - 12.0f / 60);
    EXPECT_EQ(r[1][3], 1.5f);
    EXPECT_EQ(r[2][3], 1.5f);
    EXPECT_EQ(r[3][3], 3.5f);
    EXPECT_EQ(r[4][3], 3.5f);
    std::vector<tRecord4> u = {{}, {0, 1, 0, 0}, {0, 2, 0, 0}, {0, 3, 0, 0}};
    EXPECT_EQ(Rank_AssignTies(u.data(), 3, 1, 3), 1.0f);  // no ties
    EXPECT_EQ(u[3][3], 3.0f);
    // More than 100 runs of ties all count: 150 pairs.
    std::vector<tRecord4> many(301);
    for (int i = 1; i <= 300; ++i) many[i] = {0, static_cast<float>((i + 1) / 2), 0, 0};
    const double n = 300;
    EXPECT_NEAR(Rank_AssignTies(many.data(), 300, 1, 3), 1 - 150 * 6 / (n * n * n - n), 1e-7);
    EXPECT_EQ(many[300][3], 299.5f);
}

struct TCase {
    double t, df, ref;
};

TEST(StudentT, OneTailedProbabilityMatchesPt) {
    const TCase cases[] = {
        {0.3, 1, 0.40722642092225769},           // pt(-0.3, 1)
        {1, 1, 0.24999999999999978},             // pt(-1, 1)
        {2.1, 1, 0.14146302812150899},           // pt(-2.1, 1)
        {4.5, 1, 0.069604487273063939},          // pt(-4.5, 1)
        {0.3, 2, 0.39624283042008879},           // pt(-0.3, 2)
        {1, 2, 0.21132486540518713},             // pt(-1, 2)
        {2.1, 2, 0.085274934594983726},          // pt(-2.1, 2)
        {4.5, 2, 0.023000953997138009},          // pt(-4.5, 2)
        {0.3, 3, 0.39188164601995951},           // pt(-0.3, 3)
        {1, 3, 0.19550110947788527},             // pt(-1, 3)
        {2.1, 3, 0.063282601274842268},          // pt(-2.1, 3)
        {4.5, 3, 0.010245206172226701},          // pt(-4.5, 3)
        {0.3, 4, 0.38956071413872984},           // pt(-0.3, 4)
        {1, 4, 0.18695048315002949},             // pt(-1, 4)
        {2.1, 4, 0.051826643158801089},          // pt(-2.1, 4)
        {4.5, 4, 0.0054112752313041235},         // pt(-4.5, 4)
        {0.3, 7, 0.38644502520106716},           // pt(-0.3, 7)
        {1, 7, 0.17530833141010374},             // pt(-1, 7)
        {2.1, 7, 0.036935598106461298},          // pt(-2.1, 7)
        {4.5, 7, 0.0013991650389213136},         // pt(-4.5, 7)
        {0.3, 10, 0.38516030378289934},          // pt(-0.3, 10)
        {1, 10, 0.17044656615103004},            // pt(-1, 10)
        {2.1, 10, 0.031038622101109234},         // pt(-2.1, 10)
        {4.5, 10, 0.00057155254340203248},       // pt(-4.5, 10)
        {0.3, 29, 0.3831585466644839},           // pt(-0.3, 29)
        {1, 29, 0.16279099400809682},            // pt(-1, 29)
        {2.1, 29, 0.022270979018145221},         // pt(-2.1, 29)
        {4.5, 29, 5.076744403242776e-05},        // pt(-4.5, 29)
        {0.3, 30, 0.38312305264217639},          // pt(-0.3, 30)
        {1, 30, 0.16265430771301492},            // pt(-1, 30)
        {2.1, 30, 0.022121235631161765},         // pt(-2.1, 30)
        {4.5, 30, 4.7596796960562285e-05},       // pt(-4.5, 30)
        {0.3, 200, 0.38224436509466397},         // pt(-0.3, 200)
        {1, 200, 0.15925942395487355},           // pt(-1, 200)
        {2.1, 200, 0.018491318590419525},        // pt(-2.1, 200)
        {4.5, 200, 5.7593906314376652e-06},      // pt(-4.5, 200)
        {0.3, 1000, 0.38211975208362209},        // pt(-0.3, 1000)
        {1, 1000, 0.15877620904233633},          // pt(-1, 1000)
        {2.1, 1000, 0.017989437155390978},       // pt(-2.1, 1000)
        {4.5, 1000, 3.7965355132491195e-06},     // pt(-4.5, 1000)
        {0.3, 1001, 0.38211972094467012},        // pt(-0.3, 1001)
        {1, 1001, 0.15877608823825565},          // pt(-1, 1001)
        {2.1, 1001, 0.017989312171977578},       // pt(-2.1, 1001)
        {4.5, 1001, 3.7961200155493168e-06},     // pt(-4.5, 1001)
        {0.3, 5000, 0.38209481333472151},        // pt(-0.3, 5000)
        {1, 5000, 0.15867944979401505},          // pt(-1, 5000)
        {2.1, 5000, 0.017889409141118029},       // pt(-2.1, 5000)
        {4.5, 5000, 3.4747553277964871e-06},     // pt(-4.5, 5000)
        {0.3, 0.5, 0.42242957606524539},         // pt(-0.3, 0.5)
        {1, 0.5, 0.30112161084132205},           // pt(-1, 0.5)
        {2.1, 0.5, 0.21773463773300653},         // pt(-2.1, 0.5)
        {4.5, 0.5, 0.15062658127776876},         // pt(-4.5, 0.5)
        {0.3, 2.5, 0.39367118574759863},         // pt(-0.3, 2.5)
        {1, 2.5, 0.20203051363913677},           // pt(-1, 2.5)
        {2.1, 2.5, 0.072251222377421903},        // pt(-2.1, 2.5)
        {4.5, 2.5, 0.01494702950436699},         // pt(-4.5, 2.5)
        {0.3, 6.8698, 0.38652548425731448},      // pt(-0.3, 6.8698)
        {1, 6.8698, 0.17561155585464205},        // pt(-1, 6.8698)
        {2.1, 6.8698, 0.037310537724798011},     // pt(-2.1, 6.8698)
        {4.5, 6.8698, 0.0014663445422750123},    // pt(-4.5, 6.8698)
        {0.3, 17.2948, 0.38387651997698674},     // pt(-0.3, 17.2948)
        {1, 17.2948, 0.1655486584408255},        // pt(-1, 17.2948)
        {2.1, 17.2948, 0.025346424565046526},    // pt(-2.1, 17.2948)
        {4.5, 17.2948, 0.00015174739358501195},  // pt(-4.5, 17.2948)
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Stat_TProb(c.t, c.df), c.ref, 1e-12 * c.ref) << c.t << ", " << c.df;
        EXPECT_NEAR(Stat_TProb(-c.t, c.df), c.ref, 1e-12 * c.ref);
        EXPECT_NEAR(Stat_TProbCore(c.t, c.df), 2 * c.ref, 2e-12 * c.ref);
    }
    EXPECT_EQ(Stat_TProb(1, 1), 0.25);
    EXPECT_EQ(Stat_TProb(0, 7), 0.5);
    EXPECT_EQ(Stat_TProbCore(2, 0), 1.0);
    EXPECT_EQ(Stat_TSeries(0.5, 1, 3, -1), 1 + 0.25 + 0.25 * 0.5 * 3 / 4);
}

TEST(WelchTTest, MatchesTTest) {
    // t.test(x, y) on the example groups: sd(x) = 0.8944893018,
    // sd(y) = 1.09772492, mean(x) = 9.63, mean(y) = 9.45.
    float t, p, df;
    Stat_WelchTTest(1, t, p, 10, 9.63f, 0.8944893018f, 10, 9.45f, 1.09772492f, df);
    EXPECT_NEAR(t, 0.401978924, 1e-5);   // t.test(x, y)$statistic
    EXPECT_NEAR(df, 17.29480301, 1e-4);  // t.test(x, y)$parameter
    EXPECT_NEAR(p, 0.3463118753, 1e-6);  // pt(-abs(t), df): one-tailed
    // x3 <- c(1.2, 3.4, 2.2, 5.9, 4.4, 3.1, 2.8); y3 <- c(7.1, 6.4, 8.8, 5.5)
    Stat_WelchTTest(1, t, p, 7, 3.285714286f, 1.521434161f, 4, 6.95f, 1.396424004f, df);
    EXPECT_NEAR(t, -4.051024107, 1e-5);    // t.test(x3, y3)$statistic
    EXPECT_NEAR(df, 6.869805361, 1e-5);    // t.test(x3, y3)$parameter
    EXPECT_NEAR(p, 0.002529855823, 1e-8);  // pt(-abs(t), df)
    // One sample against 10: t.test(x, mu=10).
    Stat_WelchTTest(1, t, p, 10, 9.63f, 0.8944893018f, 1, 10, 0, df);
    EXPECT_NEAR(t, -1.308056711, 1e-5);  // t.test(x, mu=10)$statistic
    EXPECT_EQ(df, 9.0f);                 // t.test(x, mu=10)$parameter
    EXPECT_NEAR(p, 0.1116372835, 1e-6);  // pt(-abs(t), 9)
}

// The degrees of freedom follow the Welch-Satterthwaite formula, as R's
// t.test does, not the pooled n1 + n2 - 2.
//   x <- c(1,2,3,4,10); y <- c(2,2.1,2.2); t <- t.test(x, y)
//   t$statistic = 1.2008652007, t$parameter = 4.0106595177, pt(-abs(t), df) = 0.1479437883
//   t.test(x, y, var.equal = TRUE)$parameter = 6
TEST(WelchTTest, DegreesOfFreedomAreWelchSatterthwaiteNotPooled) {
    float t, p, df;
    Stat_WelchTTest(1, t, p, 5, 4.0f, 3.535533906f, 3, 2.1f, 0.1f, df);
    EXPECT_NEAR(t, 1.2008652007, 1e-5);
    EXPECT_NEAR(df, 4.0106595177, 1e-4);
    EXPECT_NEAR(p, 0.1479437883, 1e-6);
}

TEST(WelchTTest, SmallAndDegenerateSamples) {
    float t, p, df;
    // Two values each with equal spreads: 2 degrees of freedom (not 3).
    Stat_WelchTTest(1, t, p, 2, 1, 1, 2, 3, 1, df);
    EXPECT_FLOAT_EQ(df, 2.0f);  // t.test(c(1 - sqrt(.5), 1 + sqrt(.5)), c(3 - sqrt(.5), 3 + sqrt(.5)))$parameter
    EXPECT_FLOAT_EQ(t, -2.0f);
    EXPECT_NEAR(p, 0.09175170954, 1e-6);  // pt(-2, 2)
    Stat_WelchTTest(1, t, p, 5, 4, 1, 6, 4, 2, df);
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(p, 1.0f);
    Stat_WelchTTest(1, t, p, 0, 4, 1, 6, 4, 2, df);
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(p, 1.0f);
    EXPECT_EQ(df, 4.0f);
    // No spread in either sample: the separation does not depend on the
    // data's units (5 vs 3 and 50 vs 30 alike), equal means give no evidence.
    for (float unit : {1.0f, 10.0f}) {
        Stat_WelchTTest(1, t, p, 3, 5 * unit, 0, 4, 3 * unit, 0, df);
        EXPECT_TRUE(std::isinf(t) && t > 0) << unit;
        EXPECT_EQ(p, 0.0f) << unit;
        EXPECT_EQ(df, 5.0f);
    }
    Stat_WelchTTest(1, t, p, 3, 3, 0, 4, 5, 0, df);
    EXPECT_TRUE(std::isinf(t) && t < 0);
    EXPECT_EQ(p, 0.0f);
    Stat_WelchTTest(1, t, p, 3, 4, 0, 4, 4, 0, df);
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(p, 1.0f);
    // One value per sample: no test.
    Stat_WelchTTest(1, t, p, 1, 5, 0, 1, 3, 0, df);
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(p, 1.0f);
    EXPECT_EQ(df, 0.0f);
    // A scale divides means and spreads first.
    float t2, p2, df2;
    Stat_WelchTTest(4, t2, p2, 7, 4 * 3.285714286f, 2 * 1.521434161f, 4, 4 * 6.95f, 2 * 1.396424004f, df2);
    Stat_WelchTTest(1, t, p, 7, 3.285714286f, 1.521434161f, 4, 6.95f, 1.396424004f, df);
    EXPECT_NEAR(t2, t, 1e-5);
    EXPECT_NEAR(df2, df, 1e-4);
}

}  // namespace
}  // namespace lw
