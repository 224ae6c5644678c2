// Tests of the windowed filters and the value histogram on standalone series.
#include "profileviewer/ProfFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <vector>

#include "toolkit/core/AbortFlag.h"

namespace lw {
namespace {

struct Profiles {
    std::deque<TChartSeries> store;
    std::vector<TChartSeries*> shown;
    TChartSeries& Add(std::vector<double> y, std::vector<double> x = {}) {
        auto& s = store.emplace_back();
        for (std::size_t i = 0; i < y.size(); ++i) s.AddXY(x.empty() ? double(i + 1) : x[i], y[i], "L");
        shown.push_back(&s);
        return s;
    }
    std::vector<double> Y(int I) const {
        std::vector<double> y;
        for (const auto& p : shown[std::size_t(I)]->Points) y.push_back(p.Y);
        return y;
    }
    std::vector<double> X(int I) const {
        std::vector<double> x;
        for (const auto& p : shown[std::size_t(I)]->Points) x.push_back(p.X);
        return x;
    }
};

TEST(ProfFilter, MirrorAndBin) {
    Profiles p;
    p.Add({10, 20, 30}, {1, 2, 5});
    ASSERT_TRUE(Process(p.shown, 1, "all", ""));
    EXPECT_EQ(p.X(0), (std::vector<double>{0, 3, 4}));
    EXPECT_EQ(p.Y(0), (std::vector<double>{30, 20, 10}));
    EXPECT_FALSE(p.shown[0]->HasLabels());

    Profiles b;
    b.Add({1, 2, 3, 4, 5, 6, 7});
    ASSERT_TRUE(Process(b.shown, 2, "1", "3"));
    EXPECT_EQ(b.X(0), (std::vector<double>{2, 5}));  // point 7 dropped
    EXPECT_EQ(b.Y(0), (std::vector<double>{2, 5}));
}

TEST(ProfFilter, MovingAverageAndMedianRepeatTheEdges) {
    const struct {
        int mode;
        const char* width;
        std::vector<double> in, out;
    } cases[] = {
        {3, "3", {3, 6, 9}, {4, 6, 8}},
        {3, "2", {3, 6, 9}, {3, 4.5, 7.5}},  // window j - 1, j
        {4, "3", {1, 9, 2, 8}, {1, 2, 8, 8}},
        {3, "1", {1, 5, 2}, {1, 5, 2}},
    };
    for (const auto& c : cases) {
        Profiles p;
        p.Add(c.in);
        ASSERT_TRUE(Process(p.shown, c.mode, "all", c.width));
        EXPECT_EQ(p.Y(0), c.out) << c.mode << " " << c.width;
    }
}

// The moving median leaves missing points out of each (clamped) window, and
// a missing point stays missing:
//   x <- c(3, -2, 0, NA, 8, 1e-9, Inf, 5); x[!is.finite(x)] <- NA; n <- length(x)
//   sapply(1:n, function(j) median(x[pmin(pmax((j - 1):(j + 1), 1), n)], na.rm = TRUE))
//   # 3 0 -1 4 4 4 2.5 5
TEST(ProfFilter, MovingMedianLeavesMissingPointsOut) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    Profiles p;
    p.Add({3, -2, 0, nan, 8, 1e-9, inf, 5});
    ASSERT_TRUE(Process(p.shown, 4, "all", "3"));
    const std::vector<double> y = p.Y(0);
    const double expected[] = {3, 0, -1, nan, 4, 4, inf, 5};
    ASSERT_EQ(y.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        if (std::isnan(expected[i])) {
            EXPECT_TRUE(std::isnan(y[i])) << i;
        } else if (std::isinf(expected[i])) {
            EXPECT_TRUE(std::isinf(y[i])) << i;  // still missing, as it was
        } else {
            EXPECT_FLOAT_EQ(float(y[i]), float(expected[i])) << i;
        }
    }
}

TEST(ProfFilter, GaussianKernel) {
    // Weights of size 5, sigma 1: R  w <- dnorm(-2:2); w / sum(w)
    //   0.05448868455 0.24420134200 0.40261994689 (kept with 7 decimals).
    const double w[] = {0.0544887, 0.2442013, 0.4026199, 0.2442013, 0.0544887};
    for (const char* size : {"5,1;", "4,1;"}) {  // size 4 uses the same offsets
        Profiles p;
        p.Add({0, 0, 0, 0, 1, 0, 0, 0, 0});
        ASSERT_TRUE(Process(p.shown, 40, "all", size));
        const auto y = p.Y(0);
        for (int k = 0; k < 5; ++k) EXPECT_NEAR(y[std::size_t(k + 2)], w[k], 1e-7) << size;
        EXPECT_EQ(y[0], 0);
    }
    // At the ends the edge value stands in for the points beyond it.
    Profiles e;
    e.Add({1, 0, 0, 0});
    ASSERT_TRUE(Process(e.shown, 40, "all", "5,1"));
    EXPECT_NEAR(e.Y(0)[0], 0.0544887 + 0.2442013 + 0.4026199, 1e-6);
}

TEST(ProfFilter, RefusedParametersChangeNothing) {
    const std::pair<int, const char*> cases[] = {
        {2, "0"}, {3, "-2"}, {4, "3x"}, {2, ""}, {40, "5,0;"}, {40, "5,-1"}, {40, "203,1"}, {40, "0,1"}, {40, "a,1"},
    };
    for (auto [mode, params] : cases) {
        Profiles p;
        p.Add({1, 2, 3, 4});
        std::string why;
        EXPECT_FALSE(Process(p.shown, mode, "all", params, &why)) << mode << " " << params;
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(p.Y(0), (std::vector<double>{1, 2, 3, 4}));
    }
    Profiles p;
    p.Add({1, 2, 3, 4});
    EXPECT_TRUE(Process(p.shown, 40, "all", "201,1"));  // half-width 100 is the limit
    EXPECT_TRUE(Process(p.shown, 7, "all", "3"));       // no filter of code 7
}

TEST(ProfFilter, OnlyTheSelectedSeries) {
    Profiles p;
    p.Add({3, 6, 9});
    p.Add({3, 6, 9});
    ASSERT_TRUE(Process(p.shown, 3, "2", "3"));
    EXPECT_EQ(p.Y(0), (std::vector<double>{3, 6, 9}));
    EXPECT_EQ(p.Y(1), (std::vector<double>{4, 6, 8}));
}

TEST(ProfFilter, HistogramChannels) {
    Profiles p;
    p.Add({0, 10, 1, 3, 7});
    ASSERT_TRUE(DoHistogram(p.shown, SelToLut("all", p.shown), "0", "10", 5));
    EXPECT_EQ(p.X(0), (std::vector<double>{0, 2, 4, 6, 8, 10}));
    // 1, 3 and 7 lie half-way between channels: to the even ones, 0, 2 and 4.
    EXPECT_EQ(p.Y(0), (std::vector<double>{2, 0, 1, 0, 1, 1}));
    EXPECT_EQ(p.shown[0]->Kind, TSeriesKind::Bar);

    Profiles q;
    q.Add({1, 2, 3});
    q.Add({5});
    ASSERT_TRUE(DoHistogram(q.shown, SelToLut("all", q.shown), "MIN", "", 2));  // C raised to 3
    EXPECT_EQ(q.X(0).size(), 4u);
    EXPECT_EQ(q.X(0).front(), 1);  // the smallest of all selected series
    EXPECT_EQ(q.X(0).back(), 5);
    EXPECT_EQ(q.Y(1), (std::vector<double>{0, 0, 0, 1}));
}

// A stop as the range is read or as the values are counted (each begins
// with a poll that lets the events through) changes no series.
TEST(ProfFilter, AStoppedHistogramChangesNoSeries) {
    for (int stopAt = 1; stopAt <= 2; ++stopAt) {
        SCOPED_TRACE(stopAt);
        ResetAbortForTest();
        Profiles p;
        p.Add({0, 10, 1, 3, 7});
        p.Add({2, 4});
        int calls = 0;
        tAbortPoll poll([&] {
            if (++calls == stopAt) RequestAbort();
        });
        EXPECT_FALSE(DoHistogram(p.shown, SelToLut("all", p.shown), "0", "10", 5, nullptr, nullptr, &poll));
        EXPECT_TRUE(poll.Stopped());
        EXPECT_EQ(p.Y(0), (std::vector<double>{0, 10, 1, 3, 7}));
        EXPECT_EQ(p.Y(1), (std::vector<double>{2, 4}));
        EXPECT_EQ(p.shown[1]->Kind, TSeriesKind::FastLine);
    }
    ResetAbortForTest();
}

TEST(ProfFilter, HistogramRefusals) {
    const std::pair<const char*, const char*> bounds[] = {{"4", "4"}, {"6", "2"}, {"x", "max"}, {"min", "1e"}};
    for (auto [lo, hi] : bounds) {
        Profiles p;
        p.Add({1, 2, 3});
        std::string why;
        EXPECT_FALSE(DoHistogram(p.shown, SelToLut("all", p.shown), lo, hi, 10, &why)) << lo << " " << hi;
        EXPECT_EQ(p.Y(0), (std::vector<double>{1, 2, 3}));
    }
    Profiles c;
    c.Add({2, 2, 2});
    EXPECT_FALSE(DoHistogram(c.shown, SelToLut("all", c.shown), "min", "max", 10));  // all values equal
    EXPECT_FALSE(DoHistogram(c.shown, SelToLut("0", c.shown), "min", "max", 10));    // nothing selected
}

TEST(ProfFilter, HistogramLeavesOutWhatIsNotANumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Bounds 0..10, 5 channels of width 2: the channel each value counts in,
    // -1 for a value left out.
    const std::pair<double, int> cases[] = {
        {nan, -1}, {inf, -1}, {-inf, -1}, {1e308, -1},  // 1e308 is beyond the float range of the chart's values
        {0, 0},    {-3, 0},   {10, 5},    {1e30, 5},   {-1e30, 0}, {5, 2},
    };
    for (auto [value, channel] : cases) {
        Profiles p;
        p.Add({value, 4});
        int leftOut = -1;
        ASSERT_TRUE(DoHistogram(p.shown, SelToLut("all", p.shown), "0", "10", 5, nullptr, &leftOut)) << value;
        std::vector<double> expected{0, 0, 1, 0, 0, 0};  // 4 in channel 2
        if (channel >= 0) expected[std::size_t(channel)] += 1;
        EXPECT_EQ(p.Y(0), expected) << value;
        EXPECT_EQ(leftOut, channel < 0 ? 1 : 0) << value;
    }
    // Automatic bounds come from the numbers only.
    Profiles a;
    a.Add({nan, 2, inf, 6, -inf});
    int leftOut = 0;
    ASSERT_TRUE(DoHistogram(a.shown, SelToLut("all", a.shown), "min", "max", 4, nullptr, &leftOut));
    EXPECT_EQ(a.X(0), (std::vector<double>{2, 3, 4, 5, 6}));
    EXPECT_EQ(a.Y(0), (std::vector<double>{1, 0, 0, 0, 1}));
    EXPECT_EQ(leftOut, 3);
    // Only missing values: nothing to count.
    Profiles m;
    m.Add({nan, inf});
    EXPECT_FALSE(DoHistogram(m.shown, SelToLut("all", m.shown), "min", "max", 4));
    // Bounds without a finite distance still give their channels.
    Profiles w;
    w.Add({0, -1, 3e38});
    ASSERT_TRUE(DoHistogram(w.shown, SelToLut("all", w.shown), "-1e308", "1e308", 4));
    EXPECT_EQ(w.X(0), (std::vector<double>{-1e308, -5e307, 0, 5e307, 1e308}));
    EXPECT_EQ(w.Y(0), (std::vector<double>{0, 0, 3, 0, 0}));
}

TEST(ProfFilter, TransparencyInPercent) {
    const std::pair<const char*, int> cases[] = {{"0.25", 0}, {"2.6", 3}, {"40", 40}, {"150", 100}, {"-5", 0}};
    for (auto [text, percent] : cases) {
        int v = -1;
        EXPECT_TRUE(ReadTransparency(text, v)) << text;
        EXPECT_EQ(v, percent) << text;
    }
    int v = 7;
    EXPECT_FALSE(ReadTransparency("half", v));
    EXPECT_EQ(v, 7);
}

}  // namespace
}  // namespace lw
