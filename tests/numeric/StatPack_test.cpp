// Descriptive statistics, correlation, regression, sorts and small helpers,
// checked against R where there is a reference.
#include "numeric/StatPack.h"
#include "numeric/PivotSort.h"
#include "numeric/fmath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "toolkit/core/Index.h"
#include "toolkit/core/StringList.h"

namespace lw {
namespace {

// 1-based vector from values.
tSingleArray Vec(std::initializer_list<float> v) {
    tSingleArray a(1, 0.0f);
    a.insert(a.end(), v);
    return a;
}

// Single-precision results: relative tolerance 1e-5.
constexpr double kSingle = 1e-5;

#define EXPECT_REL(actual, ref, tol) \
    EXPECT_NEAR((actual), (ref), (tol)*std::max(std::fabs(static_cast<double>(ref)), 1e-30))

// The example groups of the two-group test window:
// x <- c(9.8, 11.2, 9.4, 9.9, 9.3, 8.9, 8.2, 10.5, 8.8, 10.3)
// y <- c(10.1, 9.9, 10.8, 10.3, 9.9, 7.5, 8.9, 10.4, 8.5, 8.2)
const std::initializer_list<float> kX = {9.8f, 11.2f, 9.4f, 9.9f, 9.3f, 8.9f, 8.2f, 10.5f, 8.8f, 10.3f};
const std::initializer_list<float> kY = {10.1f, 9.9f, 10.8f, 10.3f, 9.9f, 7.5f, 8.9f, 10.4f, 8.5f, 8.2f};

TEST(Descriptive, MeanMedianSDevMatchR) {
    tSingleArray x = Vec(kX);
    pSingleArray p = x.data();
    EXPECT_REL(Stat_Mean(p, 10), 9.63, kSingle);                                          // mean(x)
    EXPECT_REL(Stat_Sum(p, 10), 96.3, kSingle);                                           // sum(x)
    EXPECT_REL(static_cast<double>(Stat_Variance(p, 10, 9.63f)), 0.8001111111, kSingle);  // var(x)
    EXPECT_REL(static_cast<double>(Stat_SDev(p, 10, 9.63f)), 0.8944893018, kSingle);      // sd(x)
    EXPECT_EQ(Stat_SampleVariance(p, 10, 9.63f), Stat_Variance(p, 10, 9.63f));
    tSingleArray x9 = Vec({9.8f, 11.2f, 9.4f, 9.9f, 9.3f, 8.9f, 8.2f, 10.5f, 8.8f});
    EXPECT_REL(Stat_Median(x9.data(), 9), 9.4, kSingle);  // median(x[1:9])
    EXPECT_REL(Stat_Median(p, 10), 9.6, kSingle);         // median(x)
    // The median left the values sorted.
    EXPECT_TRUE(std::is_sorted(x.begin() + 1, x.end()));
    EXPECT_REL(Stat_MedianOf(x9, 9), 9.4, kSingle);
    EXPECT_REL(Stat_MeanOf(Vec(kX), 10), 9.63, kSingle);
}

TEST(Descriptive, EdgeCasesOfTheSmallCounts) {
    tSingleArray two = Vec({5.0f, 1.0f});
    EXPECT_EQ(Stat_Median(two.data(), 2), 3.0f);
    EXPECT_EQ(two[1], 5.0f);  // two values are not sorted
    EXPECT_EQ(two[2], 1.0f);
    tSingleArray one = Vec({0.1f});
    EXPECT_EQ(Stat_Mean(one.data(), 1), 0.1f);
    EXPECT_EQ(Stat_Mean(one.data(), 0), 0.0f);
    EXPECT_EQ(Stat_Median(one.data(), 0), 0.0f);
    EXPECT_EQ(Stat_Median(one.data(), 1), 0.1f);
    // Variance divides by 1 for one value, SDev of one value is 0.
    EXPECT_NEAR(static_cast<double>(Stat_Variance(one.data(), 1, 0.0f)), 0.01, 1e-8);
    EXPECT_EQ(Stat_SDev(one.data(), 1, 0.1f), 0);
    tSingleArray same = Vec({2.5f, 2.5f, 2.5f});
    EXPECT_EQ(Stat_SDev(same.data(), 3, 2.5f), 0);
    // A small positive variance keeps its root: sd(c(1e-5, 2e-5, 3e-5)) = 1e-5.
    tSingleArray tiny = Vec({1e-5f, 2e-5f, 3e-5f});
    EXPECT_REL(static_cast<double>(Stat_SDev(tiny.data(), 3, Stat_Mean(tiny.data(), 3))), 1e-5, 1e-4);
}

TEST(Descriptive, GeoMeanAndMode) {
    tSingleArray a = Vec({0.5f, 2.0f});
    EXPECT_NEAR(Stat_GeoMean(a.data(), 2), 1.0f, 1e-6);
    tSingleArray b = Vec({1.0f, -2.0f, 4.0f, 0.0f});
    EXPECT_NEAR(Stat_GeoMean(b.data(), 4), 2.0f, 1e-6);  // exp(mean(log(c(1, 4))))
    tSingleArray none = Vec({-1.0f, 0.0f, -3.0f});
    EXPECT_EQ(Stat_GeoMean(none.data(), 3), 0.0f);
    // Mode: the fullest bin's centre.
    tSingleArray m = Vec({1.0f, 2.0f, 2.0f, 2.0f, 3.0f, 9.0f});
    EXPECT_NEAR(Stat_Mode(m.data(), 6, 8), 2.0f, 1e-6);
    tSingleArray eq = Vec({4.0f, 4.0f, 4.0f});
    EXPECT_EQ(Stat_Mode(eq.data(), 3, 10), 4.0f);
    // Strictly descending data: both ends of the range are found.
    tSingleArray desc = Vec({10.0f, 9.0f, 8.0f, 8.0f, 1.0f});
    EXPECT_NEAR(Stat_Mode(desc.data(), 5, 9), 8.0f, 1e-6);
}

TEST(Descriptive, QuantilesNeverReadIndexZero) {
    // sort(x)[round(10 * p)] for p = 0.25, 0.5, 0.75, 0.99; p = 0.01 gives
    // index 0, which holds no value: the first value (sort(x)[1]) stands in.
    tSingleArray x = Vec(kX);
    x[0] = -999.0f;  // must not come out
    tSingleArray f = Vec({0.01f, 0.25f, 0.5f, 0.75f, 0.99f});
    pSingleArray px = x.data(), pf = f.data();
    Stat_Quantiles(px, pf, 10, 5);
    EXPECT_REL(f[1], 8.2, kSingle);   // sort(x)[1]
    EXPECT_REL(f[2], 8.8, kSingle);   // sort(x)[round(10*0.25)] = sort(x)[2]
    EXPECT_REL(f[3], 9.4, kSingle);   // sort(x)[5]
    EXPECT_REL(f[4], 10.3, kSingle);  // sort(x)[8]
    EXPECT_REL(f[5], 11.2, kSingle);  // sort(x)[10]
    EXPECT_TRUE(std::is_sorted(x.begin() + 1, x.end()));
    // Without fractions: the median, or the M-th smallest value.
    tSingleArray y = Vec({4.0f, 1.0f, 3.0f, 2.0f});
    EXPECT_EQ(Stat_Quantiles(y.data(), nullptr, 4, 0), 2.5f);
    EXPECT_EQ(Stat_Quantiles(y.data(), nullptr, 4, 3), 3.0f);
    tSingleArray big = Vec({1.5f});
    tSingleArray y2 = Vec({4.0f, 1.0f, 3.0f});
    Stat_Quantiles(y2.data(), big.data(), 3, 1);  // round(3 * 1.5) = 5 > 3
    EXPECT_EQ(big[1], 4.0f);
}

TEST(Descriptive, MomentsMatchR) {
    const tSingleArray x = Vec(kX);
    float mean, var, sd, skew, kurt, sem;
    // m <- mean(x); s <- sqrt(sum((x-m)^2)/10): population moments
    Stat_Moments(x, 10, 0, mean, var, sd, skew, kurt, sem);
    EXPECT_REL(mean, 9.63, kSingle);
    EXPECT_REL(var, 0.7201, kSingle);  // sum((x-m)^2)/10
    EXPECT_REL(sd, 0.8485870609, kSingle);
    EXPECT_REL(skew, 0.150660923, 1e-4);     // sum(((x-m)/s)^3)/10
    EXPECT_REL(kurt, 2.277748749, 1e-4);     // sum(((x-m)/s)^4)/10
    EXPECT_REL(sem, 0.2683467906, kSingle);  // s/sqrt(10)
    // Sample moments: s <- sd(x)
    Stat_Moments(x, 10, 1, mean, var, sd, skew, kurt, sem);
    EXPECT_REL(var, 0.8001111111, kSingle);  // var(x)
    EXPECT_REL(sd, 0.8944893018, kSingle);   // sd(x)
    EXPECT_REL(skew, 0.1786618767, 1e-4);    // 10/(9*8)*sum(((x-m)/s)^3)
    EXPECT_REL(kurt, 4.026734395, 1e-4);     // 10*11/(9*8*7)*sum(((x-m)/s)^4)
    EXPECT_REL(sem, 0.2828623536, kSingle);  // sd(x)/sqrt(10)
    // One value: only the mean.
    Stat_Moments(Vec({7.0f}), 1, 1, mean, var, sd, skew, kurt, sem);
    EXPECT_EQ(mean, 7.0f);
    EXPECT_EQ(sd, 0.0f);
}

TEST(Correlation, MatchesR) {
    const tSingleArray x = Vec(kX), y = Vec(kY);
    float r, t = 0, p, z = 0, zs;
    Stat_Correlation(x, y, 10, r, t, p, z, zs);
    EXPECT_REL(r, 0.40454316, kSingle);     // cor(x, y)
    EXPECT_REL(t, 1.251172434, kSingle);    // cor.test(x, y)$statistic
    EXPECT_REL(p, 0.246219875, kSingle);    // cor.test(x, y)$p.value
    EXPECT_REL(z, 0.4290692333, kSingle);   // atanh(cor(x, y))
    EXPECT_REL(zs, 0.4460549098, kSingle);  // sqrt(7/1.06) * r * atanh(r)
    // A negative T asks for R only.
    t = -1;
    Stat_Correlation(x, y, 10, r, t, p, z, zs);
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(p, 1.0f);
    EXPECT_EQ(z, 0.0f);
}

TEST(Correlation, DegenerateInputs) {
    float r, t = 0, p, z = 0, zs;
    // A constant series: no correlation, p = 1 (cor() gives NA here).
    Stat_Correlation(Vec({1, 2, 3, 4}), Vec({5, 5, 5, 5}), 4, r, t, p, z, zs);
    EXPECT_EQ(r, 0.0f);
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(p, 1.0f);
    // All pairs hold a NaN: every output as it came in.
    const float nan = std::nanf("");
    r = 7, t = 8, p = 9, z = 10, zs = 11;
    Stat_Correlation(Vec({nan, 1}), Vec({1, nan}), 2, r, t, p, z, zs);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(zs, 11);
    // NaN pairs are skipped: the same as the three complete pairs.
    float r2, t2 = 0, p2, z2 = 0, zs2;
    t = 0, z = 0;
    Stat_Correlation(Vec({1, nan, 2, 3}), Vec({2, 5, 1, 4}), 4, r, t, p, z, zs);
    Stat_Correlation(Vec({1, 2, 3}), Vec({2, 1, 4}), 3, r2, t2, p2, z2, zs2);
    EXPECT_EQ(r, r2);
    EXPECT_EQ(p, p2);
    // N = 3 uses max(k, 4) - 3 = 1 in the z-score factor.
    EXPECT_NEAR(zs2, std::sqrt(1 / 1.06) * r2 * z2, 1e-6);
    // Two pairs: no test.
    t = 0;
    Stat_Correlation(Vec({1, 2}), Vec({3, 5}), 2, r, t, p, z, zs);
    EXPECT_EQ(p, 1.0f);
    // N = 0
    Stat_Correlation(Vec({}), Vec({}), 0, r, t, p, z, zs);
    EXPECT_EQ(r, 0.0f);
    EXPECT_EQ(p, 1.0f);
}

struct RegOut {
    float cx = 0, cy = 0, a, b, ssr, rv, rssr, r, r2, omr2, rc, f, p;
};

RegOut Regress(tSingleArray& x, tSingleArray& y, int n, int centre = 1, pSingleArray fit = nullptr) {
    RegOut o;
    Stat_Regression(x.data(), y.data(), fit, n, centre, o.cx, o.cy, o.a, o.b, o.ssr, o.rv, o.rssr, o.r, o.r2, o.omr2,
                    o.rc, o.f, o.p);
    return o;
}

TEST(Regression, MatchesLm) {
    tSingleArray x = Vec(kX), y = Vec(kY), fit(11, 0.0f);
    const RegOut o = Regress(x, y, 10, 1, fit.data());
    // fit <- lm(y ~ x); s <- summary(fit)
    EXPECT_REL(o.a, 4.669101514, 1e-4);      // coef(fit)[1]
    EXPECT_REL(o.b, 0.4964588252, kSingle);  // coef(fit)[2]
    EXPECT_REL(o.ssr, 9.0701597, kSingle);   // sum(resid(fit)^2)
    EXPECT_REL(o.rv, 1.133769963, kSingle);  // s$sigma^2
    EXPECT_REL(o.rssr, std::sqrt(9.0701597), kSingle);
    EXPECT_REL(o.r2, 0.1636551683, kSingle);  // s$r.squared
    EXPECT_REL(o.r, std::sqrt(0.1636551683), kSingle);
    EXPECT_REL(o.omr2, 1 - 0.1636551683, kSingle);
    EXPECT_REL(o.rc, 0.40454316, kSingle);                       // cor(x, y)
    EXPECT_REL(o.f, 1.565432459, kSingle);                       // s$fstatistic[1]
    EXPECT_REL(o.p, 0.246219875, kSingle);                       // pf(F, 1, 8, lower.tail=FALSE)
    EXPECT_REL(fit[3], 4.669101514 + 0.4964588252 * 9.4, 1e-5);  // fitted(fit)[3]
    EXPECT_REL(o.cx, 9.63, kSingle);
}

TEST(Regression, DegenerateInputs) {
    // All X equal: no spread, slope 0; a constant Y: no correlation, p = 1.
    tSingleArray x = Vec({2, 2, 2, 2}), y = Vec({1, 3, 2, 4});
    RegOut o = Regress(x, y, 4);
    EXPECT_EQ(o.b, 0.0f);
    EXPECT_EQ(o.r, 0.0f);
    EXPECT_EQ(o.p, 1.0f);
    tSingleArray x2 = Vec({1, 2, 3, 4}), y2 = Vec({5, 5, 5, 5});
    o = Regress(x2, y2, 4);
    EXPECT_EQ(o.r, 0.0f);
    EXPECT_EQ(o.rc, 0.0f);
    EXPECT_EQ(o.f, 0.0f);
    EXPECT_EQ(o.p, 1.0f);
    // X summing to exactly 0 keeps its slope: lm(c(1,3,2,6) ~ c(-2,-1,1,2)).
    tSingleArray x3 = Vec({-2, -1, 1, 2}), y3 = Vec({1, 3, 2, 6});
    o = Regress(x3, y3, 4);
    EXPECT_REL(o.b, 0.9, kSingle);  // coef(lm(c(1,3,2,6) ~ c(-2,-1,1,2)))[2]
    EXPECT_REL(o.a, 3.0, kSingle);
    // N = 2: residual variance over 1 degree of freedom, no test.
    tSingleArray x4 = Vec({1, 2}), y4 = Vec({3, 5});
    o = Regress(x4, y4, 2);
    EXPECT_REL(o.b, 2.0, kSingle);
    EXPECT_EQ(o.p, 1.0f);
    // Median centres leave the pairs as they are.
    tSingleArray x5 = Vec({3, 1, 2}), y5 = Vec({30, 10, 20});
    o = Regress(x5, y5, 3, 4);
    EXPECT_EQ(x5[1], 3.0f);
    EXPECT_EQ(y5[1], 30.0f);
    EXPECT_EQ(o.cx, 2.0f);
    EXPECT_EQ(o.cy, 20.0f);
    EXPECT_REL(o.b, 10.0, kSingle);
    EXPECT_NEAR(o.a, 0.0f, 1e-5);
    // Other centre types leave the centres as they came in.
    float cx = 5, cy = 6, a, b, ssr, rv, rssr, r, r2, omr2, rc, f, p;
    Stat_Regression(x5.data(), y5.data(), nullptr, 3, 0, cx, cy, a, b, ssr, rv, rssr, r, r2, omr2, rc, f, p);
    EXPECT_EQ(cx, 5.0f);
    EXPECT_NEAR(a, 6 - 10 * 5, 1e-4);
}

TEST(Sorts, StableAscendingWithNaNLast) {
    // Signed zeros compare equal and keep their order.
    tSingleArray a = Vec({3.0f, -0.0f, 1.0f, 0.0f, std::nanf(""), -5.0f});
    Sort_Singles(a.data(), 1, 6, 7);  // Dir is ignored
    EXPECT_EQ(a[1], -5.0f);
    EXPECT_TRUE(std::signbit(a[2]));
    EXPECT_FALSE(std::signbit(a[3]));
    EXPECT_EQ(a[4], 1.0f);
    EXPECT_EQ(a[5], 3.0f);
    EXPECT_TRUE(std::isnan(a[6]));
    // Only the range moves.
    tSingleArray b = Vec({9, 8, 7, 6, 5});
    Sort_Singles(b.data(), 2, 4, 1);
    EXPECT_EQ(b, Vec({9, 6, 7, 8, 5}));
    Sort_SinglesOf(b, 1, 5, 1);
    EXPECT_EQ(b, Vec({5, 6, 7, 8, 9}));
    Sort_SinglesDir(b, 1, 5, 2);
    EXPECT_EQ(b, Vec({9, 8, 7, 6, 5}));
    Sort_SinglesDirB(b.data(), 1, 5, 1);
    EXPECT_EQ(b, Vec({5, 6, 7, 8, 9}));
    // A long reverse-ordered range and a long run of equal values.
    std::vector<float> big(200001);
    for (int i = 1; i <= 200000; ++i) big[i] = static_cast<float>(200000 - i);
    Sort_Singles(big.data(), 1, 200000, 1);
    EXPECT_TRUE(std::is_sorted(big.begin() + 1, big.end()));
}

// The record sort's scheme done literally (first element as pivot, holes
// filled from the right and the left): the reference for the order in which
// equal keys end.
void LiteralRecordSort(std::vector<tRecord4>& A, int Lo, int Hi, bool Up) {
    while (Lo < Hi) {
        const tRecord4 Pivot = A[ix(Lo)];
        auto after = [&](const tRecord4& v) { return Up ? v[1] > Pivot[1] : v[1] < Pivot[1]; };
        int i = Lo, j = Hi;
        while (i < j) {
            while (i < j && after(A[ix(j)])) --j;
            A[ix(i)] = A[ix(j)];
            while (i < j && !after(A[ix(i)])) ++i;
            A[ix(j)] = A[ix(i)];
        }
        A[ix(i)] = Pivot;
        LiteralRecordSort(A, Lo, i - 1, Up);
        Lo = i + 1;
    }
}

std::vector<float> Positions(const std::vector<tRecord4>& R) {
    std::vector<float> order;
    for (std::size_t i = 1; i < R.size(); ++i) order.push_back(R[i][0]);
    return order;
}

// Column 0 holds the original position, column 1 the key. Equal keys end in
// the scheme's order, not in their first order.
TEST(Sorts, RecordsKeepTheSchemesOrderOfEqualKeys) {
    std::vector<tRecord4> r(1);
    const float keys[] = {2, 1, 2, 1, 3, 2, 1};
    for (int i = 0; i < 7; ++i) r.push_back({static_cast<float>(i + 1), keys[i], 0, 0});
    std::vector<tRecord4> up = r, down = r;
    Sort_Records4(up.data(), 1, 1, 7, 1);
    EXPECT_EQ(Positions(up), (std::vector<float>{2, 4, 7, 6, 3, 1, 5}));
    Sort_Records4B(down.data(), 1, 1, 7, 0);
    EXPECT_EQ(Positions(down), (std::vector<float>{5, 3, 6, 1, 2, 7, 4}));

    // Against the literal scheme: few distinct keys, one key, sorted and
    // reversed ranges, both directions, and a range inside the array.
    std::mt19937 rng(11);
    for (int kind = 0; kind < 4; ++kind) {
        std::vector<tRecord4> a(1);
        for (int i = 1; i <= 3000; ++i) {
            const float key = kind == 0   ? static_cast<float>(rng() % 7)
                              : kind == 1 ? 1.0f
                              : kind == 2 ? static_cast<float>(i / 3)
                                          : static_cast<float>((3000 - i) / 2);
            a.push_back({static_cast<float>(i), key, 0, 0});
        }
        for (int dir : {1, 0}) {
            std::vector<tRecord4> got = a, ref = a;
            Sort_Records4(got.data(), 1, 5, 2990, dir);
            LiteralRecordSort(ref, 5, 2990, dir == 1);
            EXPECT_EQ(Positions(got), Positions(ref)) << kind << " " << dir;
        }
    }
    // 250,000 records of one key and a reversed range of as many: no deep
    // recursion, no quadratic time.
    std::vector<tRecord4> same(250001), rev(250001);
    for (int i = 1; i <= 250000; ++i) {
        same[ix(i)] = {static_cast<float>(i), 1, 0, 0};
        rev[ix(i)] = {static_cast<float>(i), static_cast<float>(250000 - i), 0, 0};
    }
    Sort_Records4(same.data(), 1, 1, 250000, 1);
    Sort_Records4B(rev.data(), 1, 1, 250000, 1);
    std::vector<float> seen = Positions(same);
    std::sort(seen.begin(), seen.end());
    bool permutation = true;
    for (int i = 1; i <= 250000; ++i) permutation = permutation && seen[ix(i - 1)] == static_cast<float>(i);
    EXPECT_TRUE(permutation);
    bool ascending = true;
    for (int i = 1; i <= 250000; ++i) ascending = ascending && rev[ix(i)][1] == static_cast<float>(i - 1);
    EXPECT_TRUE(ascending);
}

TEST(Helpers, TextRoutines) {
    std::string s = "a<>b<>c";
    EXPECT_EQ(FetchToken(s, "<>"), "a");
    EXPECT_EQ(s, "b<>c");
    EXPECT_EQ(FetchTokenA(s, "x"), "b<>c");
    EXPECT_EQ(s, "");
    std::string e = "abc";
    EXPECT_EQ(FetchToken(e, ""), "abc");
    EXPECT_EQ(e, "");
    std::string src = "k=v=w", tok;
    FetchToken(src, "=", tok);
    EXPECT_EQ(tok, "k");
    EXPECT_EQ(src, "v=w");
    TStringList list;
    list.Add("old");
    std::string t = "a,,b,";
    SplitByCharA(t, ',', list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], "a");
    EXPECT_EQ(list[1], "");
    EXPECT_EQ(list[2], "b");
    std::string empty;
    SplitByCharA(empty, ',', list);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(StripChar("xxaxbxx", 'x'), "axb");
    int p = 1, q = 2;
    SwapValues(p, q);
    EXPECT_EQ(p, 2);
    EXPECT_EQ(q, 1);
    int wx = 0, wy = 500;
    Win_KeepOnDesktop(wx, wy);
    EXPECT_EQ(wx, 10);
    EXPECT_EQ(wy, 500);
    wx = 100000;
    wy = -4;
    Win_KeepOnDesktop(wx, wy);
    EXPECT_EQ(wx, 10);
    EXPECT_EQ(wy, 10);
}

TEST(Helpers, LogPowerAndKernel) {
    EXPECT_NEAR(static_cast<double>(Stat_Log10(1000.0L)), 3.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(Stat_Log10(0.0L)), 1e-45 / std::log(10.0), 1e-50);
    EXPECT_NEAR(static_cast<double>(Stat_Log2(8.0L)), 3.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(Stat_Log2(0.0L)), std::log2(1e-10), 1e-12);
    EXPECT_EQ(Stat_PowerBase(0, 5), 1.0f);
    EXPECT_NEAR(Stat_PowerBase(2, 10), 1024.0f, 1e-3);
    EXPECT_EQ(Stat_PowerBase(-2, 2), 3.3e38f);
    EXPECT_EQ(Stat_PowerBase(10, 50), 3.3e38f);
    EXPECT_TRUE(Stat_IsNaN(std::nanf("")));
    EXPECT_FALSE(Stat_IsNaN(INFINITY));
    std::string text;
    Stat_GaussKernelText(1, 5, text, 1.0f);
    // w <- dnorm(-2:2); w / sum(w)
    EXPECT_EQ(text, "-2\t0.0544887\r\n-1\t0.2442013\r\n0\t0.4026199\r\n1\t0.2442013\r\n2\t0.0544887\r\n");
    Stat_GaussKernelText(1, 1, 1.0f, text);
    EXPECT_EQ(text, "0\t1.0000000\r\n");
}

// The record sort asking its stop before each partition: never stopped it
// gives the record sort's own order; stopped at its third question it ends
// there, false, with the records still all there (in some order).
TEST(StatPack, TheStoppableRecordSortGivesTheSameOrderOrStopsWithEveryRecord) {
    std::mt19937 rng(5);
    std::vector<tRecord4> a(1);
    for (int i = 1; i <= 50000; ++i) a.push_back({static_cast<float>(i), static_cast<float>(rng() % 997), 0, 0});
    auto key = [](const tRecord4& r) { return r[1]; };
    std::vector<tRecord4> ref = a, got = a, cut = a;
    Sort_Records4B(ref.data(), 1, 1, 50000, 1);
    int asked = 0;
    EXPECT_TRUE(PivotSortStoppable(got.data(), 1, 50000, true, key, [&](std::uint64_t) { return ++asked < 0; }));
    EXPECT_GT(asked, 2);
    EXPECT_EQ(Positions(got), Positions(ref));
    asked = 0;
    EXPECT_FALSE(PivotSortStoppable(cut.data(), 1, 50000, true, key, [&](std::uint64_t) { return ++asked >= 3; }));
    EXPECT_EQ(asked, 3);
    std::vector<float> seen = Positions(cut);
    std::sort(seen.begin(), seen.end());
    bool permutation = seen.size() == 50000u;
    for (int i = 1; i <= 50000 && permutation; ++i) permutation = seen[ix(i - 1)] == static_cast<float>(i);
    EXPECT_TRUE(permutation);
}

}  // namespace
}  // namespace lw
