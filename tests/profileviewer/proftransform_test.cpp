// Tests of the profile transforms: series selection texts and the transform
// codes on standalone series.
#include "profileviewer/ProfTransform.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace lw {
namespace {

// Owns the series for one test. A deque keeps its elements in place as it grows at the end, so the
// pointers in shown stay valid after further Add calls; a vector could move the series and leave
// them dangling.
struct Profiles {
    std::deque<TChartSeries> store;
    std::vector<TChartSeries*> shown;
    // Appends one series with x counted from 1. The title takes the size after the insertion, so
    // the first series is "P1"; an empty y gives a series without points.
    void Add(std::vector<double> y) {
        auto& s = store.emplace_back();
        s.Title = "P" + std::to_string(store.size());
        for (std::size_t i = 0; i < y.size(); ++i) s.AddXY(double(i + 1), y[i]);
        shown.push_back(&s);
    }
    std::vector<double> Y(int I) const {
        std::vector<double> y;
        for (const auto& p : shown[std::size_t(I)]->Points) y.push_back(p.Y);
        return y;
    }
};

// Turns the lookup table back into series numbers. The loop starts at 1 because the table is
// indexed by the 1-based number, so entry 0 stands for no series.
std::vector<int> Selected(const tSeriesLUT& l) {
    std::vector<int> r;
    for (std::size_t i = 1; i < l.size(); ++i)
        if (l[i]) r.push_back(int(i));
    return r;
}

TEST(ProfTransform, SelectionTexts) {
    Profiles p;
    for (int i = 0; i < 4; ++i) p.Add({1});
    // Only the second series gets this pen width, which is why "Selected" must yield {2}.
    p.shown[1]->LinePen.Width = 5;
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"all", {1, 2, 3, 4}}, {"", {1, 2, 3, 4}}, {"1,3..5", {1, 3, 4}}, {"5..3", {3, 4}},
        {"0", {}},             {"x", {}},          {"Selected", {2}},     {"2,9,4", {2, 4}},
        {"0..2", {1, 2}},
    };
    // With four series, "1,3..5" loses the 5, "5..3" is read as a range in either direction, and
    // "0..2" loses the 0.
    for (const auto& [text, want] : cases) EXPECT_EQ(Selected(SelToLut(text, p.shown)), want) << text;
    // Four series give six entries, indices 0 to 5: one spare on each side of the series numbers 1
    // to 4.
    EXPECT_EQ(SelToLut("all", p.shown).size(), 6u);
}

TEST(ProfTransform, PointwiseCodes) {
    struct Case {
        int mode;
        const char* params;
        std::vector<double> in, out;
    };
    // Two cases traced: code 1004 on {1, 2, 3, 100} subtracts the median 2.5, so 1 becomes -1.5;
    // code 10012 divides by the sum, so {1, 3} becomes {0.25, 0.75}, while {1, -1} sums to 0 and
    // stays unchanged.
    const Case cases[] = {
        {1, "", {1, -2}, {-1, 2}},
        {3, "", {100, 0, -5}, {2, -7, -7}},
        {4, "", {3}, {8}},
        {20, "2.5", {2, -4}, {5, -10}},
        {21, "0.25", {1}, {1.25}},
        {30, "1;5", {7, 0, 3}, {1, -1, 3}},
        {30, "0;0", {7, 0, -3}, {1, 0, -1}},
        {10001, "10;10", {5, 10, 12}, {5, 10, 10}},
        {10001, ";;1;0", {5, 0.5}, {5, 0}},
        {1004, "", {1, 2, 100}, {-1, 0, 98}},
        {1004, "", {1, 2, 3, 100}, {-1.5, -0.5, 0.5, 97.5}},
        {1003, "", {0, 0, 0}, {0, 0, 0}},
        // Median and mean differ here. R: x <- c(0, 1, 2, 10, 0, 4); x / median(x)
        {1003, "", {0, 1, 2, 10, 0, 4}, {0, 0.666666667, 1.33333333, 6.66666667, 0, 2.66666667}},
        // zeros left out of the median: x / median(x[x != 0])
        {1003, "y", {0, 1, 2, 10, 0, 4}, {0, 0.333333333, 0.666666667, 3.33333333, 0, 1.33333333}},
        // an even count: z <- c(3, 1, 2, 40); z / median(z)
        {1003, "", {3, 1, 2, 40}, {1.2, 0.4, 0.8, 16}},
        {1001, "", {1, 3}, {0.5, 1.5}},
        {1002, "y", {0, 2, 4}, {-3, -1, 1}},   // zeros left out of the mean
        {1001, "y", {0, 0}, {0, 0}},           // all excluded: divides by 1
        {1002, "yes", {0, 0}, {0, 0}},         // all excluded: subtracts 0
        {10002, "3;1", {0, 1, 2, 0, 5}, {2, 2, 0, 0, 0}},
        {10002, "9;1", {1, 1, 1}, {0, 0, 0}},  // window longer than the series
        {10002, "0;1", {1, 1}, {0, 0}},
        {10011, "", {5, 7, 4}, {5, 2, -3}},
        {10010, "", {1, 2, 3}, {1, 3, 6}},
        {10012, "", {1, 3}, {0.25, 0.75}},
        {10012, "", {1, -1}, {1, -1}},
    };
    for (const auto& c : cases) {
        // Transforms overwrite the points in place, so each case needs series of its own.
        Profiles p;
        p.Add(c.in);
        std::string info;
        ASSERT_TRUE(Arithmetic_TransformData(p.shown, c.mode, "all", c.params, info));
        const auto got = p.Y(0);
        // The sizes must agree before the loop below indexes both vectors.
        ASSERT_EQ(got.size(), c.out.size()) << c.mode;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.out[i], 1e-5) << c.mode << " " << c.params;
    }
}

TEST(ProfTransform, Log2FloorAndLogLine) {
    Profiles p;
    p.Add({0, -3, 8});
    std::string info;
    // The selection is passed as "ALL" but logged as "all" in the text expected below.
    Arithmetic_TransformData(p.shown, 2, "ALL", "", info);
    // Zero has no logarithm, so it is raised to 1e-7 first.
    EXPECT_NEAR(p.Y(0)[0], -23.2534966642, 1e-4);  // R: log2(1e-7)
    EXPECT_NEAR(p.Y(0)[2], 3, 1e-6);
    EXPECT_EQ(info, "Log2 transform - Series: all; Paramter: \r\n");
}

// The medians are 2 and 20, so 1 becomes -1 in the first series and 10 becomes -10 in the third.
// The empty series between them must neither fail the call nor shift the numbering.
TEST(ProfTransform, EachSeriesUsesItsOwnMedianAndEmptySeriesAreSkipped) {
    Profiles p;
    p.Add({1, 2, 100});
    p.Add({});
    p.Add({10, 20, 30});
    std::string info;
    ASSERT_TRUE(Arithmetic_TransformData(p.shown, 1004, "1..3", "", info));
    EXPECT_EQ(p.Y(0), (std::vector<double>{-1, 0, 98}));
    EXPECT_TRUE(p.Y(1).empty());
    EXPECT_EQ(p.Y(2), (std::vector<double>{-10, 0, 10}));
    // Code 10101 changes the Active flag: series 3 is switched off, and series 1, outside the
    // selection, stays on.
    ASSERT_TRUE(Arithmetic_TransformData(p.shown, 10101, "2,3", "", info));
    EXPECT_TRUE(p.shown[0]->Active);
    EXPECT_FALSE(p.shown[2]->Active);
    // A false result is expected for the selection "query" and, below, for code 10100 even with a
    // valid selection.
    EXPECT_FALSE(Arithmetic_TransformData(p.shown, 1, "query", "", info));
    EXPECT_FALSE(Arithmetic_TransformData(p.shown, 10100, "all", "", info));
}

TEST(ProfTransform, SumsInDoublePrecisionAndStatisticsReport) {
    // 1e8 and eight ones: a single-precision running sum stays at 1e8
    // (its step there is 8); the double sum 100000008 is a single.
    Profiles p;
    std::vector<double> y(9, 1.0);
    y[0] = 1e8;
    p.Add(y);
    std::string info;
    Arithmetic_TransformData(p.shown, 10010, "all", "", info);
    EXPECT_EQ(p.Y(0).back(), 100000008.0);

    Profiles q;
    q.Add({0, 2, -4, 6});
    q.Add({});
    // The string was already used by the running sum above; the comparison below needs the report
    // alone.
    info.clear();
    Arithmetic_TransformData(q.shown, 100, "all", "", info);
    // For 0, 2, -4, 6 the integral is 4 and the mean 4 / 4 = 1; without the zero it is 4 / 3, and
    // the area adds absolute values: 2 + 4 + 6 = 12. The empty second series gets no block.
    EXPECT_EQ(info,
              "Transform data - Series: all; Paramter: \r\n"
              "1\tP1\r\n\tMin:\t-4\r\n\tMax:\t6\r\n\tIntegral:\t4\r\n\tMean:\t1\r\n"
              "\tMean (wihtout zeros):\t1.33333333333333\r\n\tArea:\t12\r\n\tPositions>0:\t2\r\n"
              "\tPositions=0:\t1\r\n\tPositions<0:\t1\r\n\r\n");
}

}  // namespace
}  // namespace lw
