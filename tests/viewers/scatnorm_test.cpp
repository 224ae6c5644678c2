// The scatter plot's normalisation runs on small spot sets: each method's
// effect, the refusals, and flag words identical before and after every run.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "viewers/ScatNorm.h"

namespace lw {
namespace {

struct Plot : tScatterPlotData {
    int repaints = 0;
    void RequestRepaint() override { ++repaints; }
    std::vector<float> Of(int set) const {
        const tScatterDataSet& d = Data[ix(set)];
        return std::vector<float>(d.Values + 1, d.Values + 1 + d.DP);
    }
};

// n spots, Y = k x X^p, with flags (1-based) from F; normal spots are the
// reference.
void Fill(Plot& p, int n, float k, float pw, const std::vector<float>& F = {}) {
    std::vector<float> x(ix(n + 1), 0.0f), y(ix(n + 1), 0.0f), f(ix(n + 1), 0.0f);
    for (int i = 1; i <= n; ++i) {
        x[ix(i)] = 100.0f * float(i) + 37.0f * float(i % 3);
        y[ix(i)] = k * std::pow(x[ix(i)], pw);
        if (ix(i) < F.size()) f[ix(i)] = F[ix(i)];
    }
    p.AllocData(n);
    p.GetData(x.data(), n, 1, "X");
    p.GetData(y.data(), n, 2, "Y");
    p.GetData(f.data(), n, 0, "Flags");
    p.NormalSpots[1] = true;
}

// Normal, selected, group 2, quality 1 and an empty position.
const std::vector<float> Flags12 = {0, 0, 1, 4, 0, float(1 << 16), 0, float(EmptySpotMark), 0, 0, 4, 0, 0};

TEST(ScatNorm, FlagWordsAreIdenticalAfterEveryMethod) {
    const int methods[] = {1, 2, 3, 8, 10, 20, 103, 104, 105, 106, 108};
    for (int m : methods)
        for (int grid : {0, 1}) {
            Plot p;
            Fill(p, 12, 0.5f, 1.0f, Flags12);
            p.NormMethod = m;
            p.NormSEQITWindow = 4;
            p.SubGridNumber = 2;
            p.NeedleSpecificNormalisation = grid == 1;
            const std::vector<float> before = p.Of(0);
            ScatCompensateRun(p);
            EXPECT_EQ(p.Of(0), before) << "method " << m << " grid " << grid;
        }
}

TEST(ScatNorm, GlobalMethodsBringTheChannelsTogether) {
    // Y = X / 2 on every spot: volume, mean and median ratio all become 1.
    for (int m : {1, 2, 3}) {
        Plot p;
        Fill(p, 12, 0.5f, 1.0f, Flags12);
        p.NormMethod = m;
        const tScatNormResult r = ScatCompensateRun(p);
        EXPECT_TRUE(r.Changed);
        EXPECT_NEAR(double(p.Vol1 / p.Vol2), 1.0, 1e-4) << m;
        EXPECT_NEAR(double(p.MedianRatio), 1.0, 1e-4) << m;
        EXPECT_FALSE(p.ProcessHistory[1].empty()) << m;
    }
}

TEST(ScatNorm, LowessChangesNothingAndSaysSo) {
    Plot p;
    Fill(p, 12, 0.5f, 1.0f, Flags12);
    p.NormMethod = 20;
    const std::vector<float> x = p.Of(1), y = p.Of(2);
    const tScatNormResult r = ScatCompensateRun(p);
    EXPECT_FALSE(r.Changed);
    EXPECT_FALSE(r.Text.empty());
    EXPECT_EQ(p.Of(1), x);
    EXPECT_EQ(p.Of(2), y);
    for (const std::string& h : p.ProcessHistory) EXPECT_EQ(h.find("Lowess"), std::string::npos);
}

TEST(ScatNorm, RegressionSlopeOutsideIsRefused) {
    Plot p;
    Fill(p, 12, 1e-30f, 12.0f);  // slope 12 on log-log axes
    p.NormMethod = 10;
    p.NormFrameNumber = 3;
    const std::vector<float> x = p.Of(1), y = p.Of(2);
    const tScatNormResult r = ScatCompensateRun(p);
    EXPECT_TRUE(r.SlopeRefused);
    EXPECT_EQ(r.Text, RegressionSlopeMessage);
    EXPECT_EQ(p.Of(1), x);
    EXPECT_EQ(p.Of(2), y);
    EXPECT_EQ(p.NormFrameNumber, 3);
    EXPECT_TRUE(ScatRegression(p).SlopeRefused);
}

TEST(ScatNorm, RegressionResetsTheFrameNumber) {
    Plot p;
    Fill(p, 12, 2.0f, 1.0f);
    p.NormMethod = 10;
    p.NormFrameNumber = 3;
    EXPECT_TRUE(ScatCompensateRun(p).Changed);
    EXPECT_EQ(p.NormFrameNumber, 0);
}

TEST(ScatNorm, GridWiseWithoutSubGridsReports) {
    Plot p;
    Fill(p, 12, 0.5f, 1.0f);
    p.NormMethod = 103;
    p.NormSEQITWindow = -4;
    p.SubGridNumber = 0;
    const std::vector<float> x = p.Of(1);
    const tScatNormResult r = ScatCompensateRun(p);
    EXPECT_FALSE(r.Changed);
    EXPECT_FALSE(r.Text.empty());
    EXPECT_EQ(p.Of(1), x);
    EXPECT_EQ(p.NormSEQITWindow, 4);
}

TEST(ScatNorm, GridWiseAlsoNormalisesTheLastSpots) {
    // 11 spots in 3 sub-grids of 3: spots 10 and 11 belong to the last one.
    Plot p;
    Fill(p, 11, 2.0f, 1.0f);
    p.NormMethod = 103;
    p.NormSEQITWindow = 2;
    p.SubGridNumber = 3;
    p.NeedleSpecificNormalisation = true;
    const tScatNormResult r = ScatCompensateRun(p);
    EXPECT_TRUE(r.Changed);
    EXPECT_EQ(p.NormSEQITWindow, 2);
    const std::vector<float> x = p.Of(1), y = p.Of(2);
    for (int i = 0; i < 11; ++i) EXPECT_NEAR(x[ix(i)] / y[ix(i)], 1.0, 1e-4) << "spot " << i + 1;
}

// The grid-wise run's leftover spots (7 spots in 2 sub-grids of 3): spot 7
// is normalised with the last sub-grid, by that sub-grid's factor. Median
// ratio centering over windows holding every spot of a sub-grid: sub-grid 1
// (ratios 3, 3, 3) has the factor 3, sub-grid 2 (ratios 2, 2, 2, 4 with
// spot 7) the factor exp(median of the log ratios) = 2, so spot 7's X 400
// becomes 200; left out of every sub-grid it would keep 400.
TEST(ScatNorm, GridWiseTakesTheLeftoverSpotsIntoTheLastSubGrid) {
    Plot p;
    std::vector<float> x = {0, 300, 300, 300, 200, 200, 200, 400};
    std::vector<float> y(x.size(), 100.0f), f(x.size(), 0.0f);
    y[0] = 0;
    p.AllocData(7);
    p.GetData(x.data(), 7, 1, "X");
    p.GetData(y.data(), 7, 2, "Y");
    p.GetData(f.data(), 7, 0, "Flags");
    p.NormalSpots[1] = true;
    p.NormMethod = 105;
    p.NormSEQITWindow = 250;
    p.SubGridNumber = 2;
    p.NeedleSpecificNormalisation = true;
    const tScatNormResult r = ScatCompensateRun(p);
    EXPECT_TRUE(r.Changed);
    EXPECT_EQ(p.Of(1), (std::vector<float>{100, 100, 100, 100, 100, 100, 200}));
    EXPECT_EQ(p.Of(2), (std::vector<float>(7, 100.0f)));
}

TEST(ScatNorm, VolumeCompensationGuardsAZeroVolume) {
    Plot p;
    std::vector<float> grp(13, 4.0f);  // every spot in group 2; only normal spots are the reference
    Fill(p, 12, 0.5f, 1.0f, grp);
    const std::vector<float> x = p.Of(1);
    const tScatNormResult r = ScatCompensateVolume(p, 1000, 1000);
    EXPECT_FALSE(r.Changed);
    EXPECT_FALSE(r.Text.empty());
    EXPECT_EQ(p.Of(1), x);

    // Each channel gets its own target: X the first, Y the second.
    struct Case {
        float v1, v2;
    };
    for (const Case c : {Case{5000, 5000}, Case{5000, 2000}, Case{300, 9000}}) {
        Plot q;
        Fill(q, 12, 0.5f, 1.0f, Flags12);
        const std::vector<float> x0 = q.Of(1), y0 = q.Of(2);
        EXPECT_TRUE(ScatCompensateVolume(q, c.v1, c.v2).Changed);
        EXPECT_NEAR(double(q.Vol1), c.v1, c.v1 * 1e-5) << c.v1 << "/" << c.v2;
        EXPECT_NEAR(double(q.Vol2), c.v2, c.v2 * 1e-5) << c.v1 << "/" << c.v2;
        // Every spot is scaled by its channel's factor, the reference spots and the others alike.
        const double fx = double(q.Of(1)[0]) / x0[0], fy = double(q.Of(2)[0]) / y0[0];
        for (std::size_t i = 0; i < x0.size(); ++i) {
            if (i == 7) continue;  // the empty spot
            EXPECT_NEAR(q.Of(1)[i], x0[i] * fx, 1e-3 * x0[i]) << i;
            EXPECT_NEAR(q.Of(2)[i], y0[i] * fy, 1e-3 * y0[i]) << i;
        }
    }
}

TEST(ScatNorm, StatisticsBoxText) {
    Plot p;
    Fill(p, 12, 0.5f, 1.0f, Flags12);
    const std::string t = ScatStatisticsText(p);
    EXPECT_EQ(t.rfind("Total volume :\nC1=", 0), 0u);
    EXPECT_NE(t.find("Volume ratio :   2.00"), std::string::npos) << t;
    EXPECT_NE(t.find("Median ratio :   2.00"), std::string::npos) << t;
    // ln Y = ln 0.5 + 1 x ln X exactly: slope 1, intercept ln 0.5 (R: log(0.5) = -0.6931).
    EXPECT_NEAR(double(p.Slope), 1.0, 1e-4);
    EXPECT_NEAR(double(p.Intercept), -0.6931, 1e-3);
    EXPECT_NEAR(double(p.Vol1), 2.0 * double(p.Vol2), 1e-2);
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

TEST(ScatNorm, WholeSetRunKeepsItsCurveAndModeEightOnlyFinishes) {
    Plot p;
    Fill(p, 12, 0.5f, 1.0f, Flags12);
    p.NormMethod = 103;
    p.NormSEQITWindow = 4;
    EXPECT_TRUE(ScatCompensateRun(p).Changed);
    ASSERT_TRUE(p.NormLines[1].Allocated);
    EXPECT_EQ(p.NormLines[1].Values[0], 8.0f);  // seven normal spots and the marked one (mask bit 0)
    EXPECT_EQ(p.LastNormMethod, " Sequential iterative;Mean ratio centering;Window size=4");

    Plot q;
    Fill(q, 12, 0.5f, 1.0f, Flags12);
    q.NormMethod = 8;
    const std::vector<float> x = q.Of(1);
    const int before = q.repaints;
    EXPECT_FALSE(ScatCompensateRun(q).Changed);
    EXPECT_EQ(q.Of(1), x);
    EXPECT_GT(q.repaints, before);
}

}  // namespace
}  // namespace lw
