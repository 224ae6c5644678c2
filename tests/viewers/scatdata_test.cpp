// The scatter plot's data store: data sets, spot names and label offsets,
// reordering, extremes, the Y adjustment, the simulator, clusters and the
// process history.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "viewers/ScatData.h"

namespace lw {
namespace {

// A 1-based vector of the given values.
std::vector<float> V(std::initializer_list<float> v) {
    // Index 0 is a filler, so that the first value lands at index 1 like the values of a data set.
    // The number of real values is therefore isize(a) - 1.
    std::vector<float> a{0.0f};
    a.insert(a.end(), v);
    return a;
}

// A plot without a window: a repaint request only raises the counter, which lets a test see
// whether a call asked for one.
struct Plot : tScatterPlotData {
    int repaints = 0;
    void RequestRepaint() override { ++repaints; }
    // Values 1..DP of a set.
    std::vector<float> Of(int set) const {
        const tScatterDataSet& d = Data[ix(set)];
        // The filler at index 0 is skipped and the end lies one past Values[DP], so the result is
        // 0-based and can be compared with a plain list.
        return std::vector<float>(d.Values + 1, d.Values + 1 + d.DP);
    }
};

TEST(ScatData, GetDataKeepsTheRangeRuleOfThePlot) {
    struct Case {
        std::vector<float> values;
        float max, min;
    };
    // The maximum never drops below 0: painting's scaling takes the axes
    // through 0 and relies on it.
    const Case cases[] = {{V({5, 3, 9}), 9, 3}, {V({-4, -2}), 0, -4}, {V({1, 2, 3}), 3, 1}};
    for (const Case& c : cases) {
        // A fresh plot for each case, so that no extreme or name can carry over from the case
        // before.
        Plot p;
        // pSingleArray points to floats that may be written, while the table is const, hence the
        // cast.
        pSingleArray a = const_cast<float*>(c.values.data());
        p.GetData(a, isize(c.values) - 1, 1, "x");
        // Traced for {-4, -2}: the maximum is held at 0 and the minimum is -4. For {5, 3, 9} the
        // minimum is 3, so it is not pulled to 0 in the same way.
        EXPECT_EQ(p.Data[1].Max, c.max);
        EXPECT_EQ(p.Data[1].Min, c.min);
        EXPECT_EQ(p.Data[1].DP, isize(c.values) - 1);
        EXPECT_EQ(p.Data[1].Name, "x");
        EXPECT_EQ(p.Data[1].Values[2], c.values[2]);
    }
    Plot p;
    p.LastNormMethod = "earlier run";
    // A null source still gives a set with room for four values, all 0, with the fixed range -1 to
    // 1. The earlier normalisation's name is dropped as well, although set 2 is the one loaded.
    p.GetData(nullptr, 4, 2, "none");
    EXPECT_EQ(p.Data[2].Max, 1);
    EXPECT_EQ(p.Data[2].Min, -1);
    EXPECT_EQ(p.Data[2].Room(), 4);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(p.Data[2].Values[i], 0);
    EXPECT_TRUE(p.LastNormMethod.empty());
}

TEST(ScatData, OnlySetOneResetsTheLabelOffsets) {
    Plot p;
    auto x = V({1, 2, 3});
    pSingleArray a = x.data();
    p.GetData(a, 3, 1, "x");
    // The offset is stored after set 1 is loaded, because that load clears the offsets. Loading
    // the flags and set 2 must leave it alone, and the second load of set 1 must clear it again.
    p.CommentLocation[2] = 10005;
    p.GetData(a, 3, 0, "Flags");
    p.GetData(a, 3, 2, "y");
    EXPECT_EQ(p.CommentLocation[2], 10005);
    p.GetData(a, 3, 1, "x");
    EXPECT_EQ(p.CommentLocation[2], 0);
}

class RipTest : public ::testing::Test {
protected:
    // Each Y is ten times its X, so a spot whose columns part during a sort shows at once. The
    // flag sits on spot 2 and the label offset on spot 1, which have different places after
    // sorting. The name block must exist before the names are given, and the offset must follow
    // the load of set 1.
    void SetUp() override {
        auto x = V({3, 1, 2}), y = V({30, 10, 20}), f = V({0, 1, 0});
        pSingleArray px = x.data(), py = y.data(), pf = f.data();
        p.GetData(px, 3, 1, "x");
        p.GetData(py, 3, 2, "y");
        p.GetData(pf, 3, 0, "Flags");
        p.AllocComments(3);
        p.GetSpotNames("three", 1);
        p.GetSpotNames("one", 2);
        p.GetSpotNames("two", 3);
        p.CommentLocation[1] = 10005;
    }
    Plot p;
};

TEST_F(RipTest, AscendingMovesEverythingOfASpotTogether) {
    // The old spots 1, 2, 3 with X = 3, 1, 2 go to places 3, 1, 2.
    p.RipIT(1, 1);
    EXPECT_EQ(p.Of(1), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(p.Of(2), (std::vector<float>{10, 20, 30}));
    EXPECT_EQ(p.Of(0), (std::vector<float>{1, 0, 0}));
    // Names and label offsets move with their spots.
    EXPECT_EQ(p.Comments[1].Str(), "one");
    EXPECT_EQ(p.Comments[2].Str(), "two");
    EXPECT_EQ(p.Comments[3].Str(), "three");
    // The offset belongs to the spot with X = 3, so it leaves place 1 for place 3, and place 1
    // takes the 0 of its new spot.
    EXPECT_EQ(p.CommentLocation[3], 10005);
    EXPECT_EQ(p.CommentLocation[1], 0);
}

TEST_F(RipTest, OtherModesSortDescendingByTheChosenSet) {
    p.RipIT(0, 0);  // by flag, descending; equal flags end in the record sort's order
    EXPECT_EQ(p.Of(0), (std::vector<float>{1, 0, 0}));
    // Spot 2 holds the only flag and comes first. The two unflagged spots follow as old spot 3 (X
    // = 2), then old spot 1 (X = 3), so ties do not keep their loading order.
    EXPECT_EQ(p.Of(1), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(p.Comments[2].Str(), "two");
}

TEST(ScatData, SpotNamesGoOnlyWhereTheyBelong) {
    Plot p;
    auto x = V({1, 2, 3, 4, 5});
    pSingleArray a = x.data();
    p.GetData(a, 5, 1, "x");
    EXPECT_FALSE(p.GetSpotNames("no block yet", 1));
    p.AllocComments(5);
    // A name that is too long is still accepted and cut to its first 255 characters; only a spot
    // number without a place gives false.
    EXPECT_TRUE(p.GetSpotNames(std::string(300, 'n'), 1));
    EXPECT_EQ(p.Comments[1].Str(), std::string(255, 'n'));
    ASSERT_TRUE(p.GetSpotNames("five", 5));
    // Out of range: spot 5's name is not overwritten, the caller is told.
    EXPECT_FALSE(p.GetSpotNames("ten", 10));
    EXPECT_FALSE(p.GetSpotNames("zero", 0));
    EXPECT_FALSE(p.GetSpotNames("far", 300000));
    EXPECT_EQ(p.Comments[5].Str(), "five");
    p.GetControlName("Spike", 3);
    // Slot 16 is not taken and the call is silently ignored; slot 1 must still hold its default
    // name.
    p.GetControlName("ignored", 16);
    EXPECT_EQ(p.ControlName[3], "Spike");
    EXPECT_EQ(p.ControlName[1], "Control1");
}

TEST(ScatData, CopiesInAndOutCheckTheirBlocks) {
    Plot p;
    auto x = V({1, 2, 3});
    pSingleArray a = x.data();
    // The -7 is a marker: if a refused PutData wrote anything, it would show in out[1].
    std::vector<float> out(10, -7.0f);
    pSingleArray o = out.data();
    EXPECT_FALSE(p.PutData(o, 3, 1));  // not allocated
    // GetData1 copies only into a set that already has room, whereas GetData makes the room
    // itself.
    EXPECT_FALSE(p.GetData1(a, 3, 1, "x"));
    p.GetData(a, 3, 1, "x");
    // A request for four of three values is refused as a whole, not cut to the three available.
    EXPECT_FALSE(p.PutData(o, 4, 1));
    EXPECT_EQ(out[1], -7.0f);
    EXPECT_TRUE(p.PutData(o, 3, 1));
    EXPECT_EQ(out[3], 3.0f);

    auto y = V({-5, -6});
    pSingleArray b = y.data();
    // A shorter copy into the same block lowers DP from 3 to 2. The maximum is the true -5 here,
    // where GetData would have held it at 0.
    EXPECT_TRUE(p.GetData1(b, 2, 1, "neg"));
    EXPECT_EQ(p.Data[1].Max, -5);  // GetData1 starts its maximum at -1e9
    EXPECT_EQ(p.Data[1].Min, -6);
    EXPECT_EQ(p.Data[1].DP, 2);
    // The source has only two values, so the count must be refused before anything is copied. The
    // name staying "neg" shows that the set is left as it was.
    EXPECT_FALSE(p.GetData1(b, 1000, 1, "too many"));
    EXPECT_EQ(p.Data[1].Name, "neg");

    // The source is long enough for 1000 offsets, so the refusal comes from the room in the plot,
    // not from the source.
    std::vector<std::int32_t> offsets(2000, 42);
    pHistogram h = offsets.data();
    EXPECT_FALSE(p.GetCommentLocation(h, 1000));
    EXPECT_EQ(p.CommentLocation[1], 0);
    EXPECT_TRUE(p.GetCommentLocation(h, 3));
    EXPECT_EQ(p.CommentLocation[3], 42);
}

TEST(ScatData, AdjustRegressionlineMovesAndTurnsY) {
    Plot p;
    auto x = V({1, 1, 1}), y = V({100, 0, -2});
    pSingleArray a = x.data(), b = y.data();
    p.GetData(a, 3, 1, "x");
    p.GetData(b, 3, 2, "y");
    // Y is multiplied by the first argument and raised to the power of the second, in place. The
    // third decides whether a repaint is requested.
    p.AdjustRegressionline(1.05f, 1, false);
    EXPECT_FLOAT_EQ(p.Data[2].Values[1], 105.0f);
    EXPECT_EQ(p.Data[2].Values[2], 0.0f);
    EXPECT_EQ(p.repaints, 0);
    // This call starts from the 105 left by the first one, not from 100. With an exponent other
    // than 1, values of 0 or below become 1 instead of going through the power.
    p.AdjustRegressionline(1, 0.99f, true);
    EXPECT_NEAR(p.Data[2].Values[1], 100.2253, 1e-3);  // R: 105^0.99 = 100.2253
    EXPECT_EQ(p.Data[2].Values[2], 1.0f);
    EXPECT_EQ(p.Data[2].Values[3], 1.0f);
    EXPECT_EQ(p.repaints, 1);
}

// The extremes of every spot drawn, a channel of 0 included, as a table load
// takes them (issue 58); the empty spot (F0000000) does not count.
TEST(ScatData, RescaleDataTakesEverySpotDrawnButTheEmptyOnes) {
    Plot p;
    // The last spot has the largest X and Y, so if the empty flag were overlooked, both maxima
    // would be wrong.
    auto x = V({5, 50, 0, 3000}), y = V({7, 20, 90, 4000}), f = V({0, 0, 0, float(0xF0000000u)});
    pSingleArray a = x.data(), b = y.data(), c = f.data();
    p.GetData(a, 4, 1, "x");
    p.GetData(b, 4, 2, "y");
    p.GetData(c, 4, 0, "Flags");
    p.RescaleData();
    EXPECT_EQ(p.Data[1].Max, 50);
    EXPECT_EQ(p.Data[1].Min, 0);
    EXPECT_EQ(p.Data[2].Max, 90);
    EXPECT_EQ(p.Data[2].Min, 7);
    // The largest value is 90, yet the range is ln 100. With 2000 below it is ln 2000, so small
    // data do not shrink the range under ln 100.
    EXPECT_DOUBLE_EQ(double(p.Range), std::log(100.0));
    p.Data[2].Values[2] = 2000;
    // Writing into Values does not update the extremes or the range; they follow only when
    // RescaleData runs again.
    p.RescaleData();
    EXPECT_DOUBLE_EQ(double(p.Range), std::log(2000.0));
}

TEST(ScatData, DataSimulatorMakesThreeGroups) {
    Plot p;
    p.DataSimulator();
    EXPECT_EQ(p.Data[1].DP, 6000);
    EXPECT_EQ(p.Data[0].Name, "Flags");
    EXPECT_EQ(p.Data[1].Name, "Sim1");
    EXPECT_EQ(p.Data[2].Name, "Sim2");
    // The border between the first two groups lies exactly here: spot 1999 still has flag 0 and
    // spot 2000 has 4.
    EXPECT_EQ(p.Data[0].Values[1999], 0);
    EXPECT_EQ(p.Data[0].Values[2000], 4);
    EXPECT_EQ(p.Data[0].Values[4000], 131072);
    // Group 2: Y = 4 a b with b in [0.5, 1.5) and X = a.
    const float r = p.Data[2].Values[3000] / p.Data[1].Values[3000];
    // Dividing Y by X cancels the random a and leaves 4b, which lies in [2, 6) whatever numbers
    // were drawn.
    EXPECT_GE(r, 2.0f);
    EXPECT_LT(r, 6.0f);
    EXPECT_EQ(p.repaints, 1);
    EXPECT_GT(p.Data[1].Max, 10);
}

TEST(ScatData, HistoryKeepsItsTwentyFiveSteps) {
    Plot p;
    p.Control[2] = p.Control[11] = true;
    p.Quality[3] = true;
    // Each step fills two entries, the step itself at 2s - 1 and the spots selected at that time
    // at 2s. Step 25 thus ends at entries 49 and 50, and a further step is refused.
    for (int s = 1; s <= 25; ++s)
        EXPECT_TRUE(p.ProcessHistory_Add("Step " + std::to_string(s) + ";S" + std::to_string(s)));
    EXPECT_FALSE(p.ProcessHistory_Add("Step 26;S26"));
    EXPECT_EQ(p.ProcessHistory[1], "Step 1;S1");
    EXPECT_EQ(p.ProcessHistory[2], "Selected spots : G2,G11,Q3;Selected spots");
    EXPECT_EQ(p.ProcessHistory[49], "Step 25;S25");
    EXPECT_EQ(p.ProcessHistory[50], "Selected spots : G2,G11,Q3;Selected spots");
    EXPECT_TRUE(p.ProcessHistory[51].empty());
}

TEST(ScatData, ReferenceMaskAndClusterCentres) {
    Plot p;
    p.Control[1] = p.Control[15] = true;
    p.Quality[5] = true;
    // Normal spots give bit 0, Control[i] gives bit i and Quality[i] bit 15 + i, so Quality[5] is
    // bit 20. The normal spots count without being set here, as they are on by default.
    EXPECT_EQ(p.CalcFilter(), 1 | 2 | (1 << 15) | (1 << 20));
    p.NormalSpots[1] = false;
    EXPECT_EQ(p.CalcFilter(), 2 | (1 << 15) | (1 << 20));

    auto x = V({1, 3, 5}), y = V({2, 4, 6});
    pSingleArray a = x.data(), b = y.data();
    p.GetData(a, 3, 1, "x");
    p.GetData(b, 3, 2, "y");
    p.ClusterNumber = 2;
    p.Cluster[1].Count = 2;
    // Members holds spot numbers, not values. Spots 1 and 3 give the centre ((1 + 5) / 2, (2 + 6)
    // / 2) = (3, 4).
    p.Cluster[1].Members[1] = 1;
    p.Cluster[1].Members[2] = 3;
    p.Cluster[2].MeanX = 7;  // no members: its centre stays
    p.Recalc_Cluster();
    EXPECT_EQ(p.Cluster[1].MeanX, 3);
    EXPECT_EQ(p.Cluster[1].MeanY, 4);
    EXPECT_EQ(p.Cluster[2].MeanX, 7);
}

}  // namespace
}  // namespace lw
