// Mouse gestures and keys of the scatter plot as model events, on every axis
// kind the painting shows: each gesture is checked against where the painting
// actually drew the spots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "toolkit/windows/Forms.h"
#include "viewers/ScatMouse.h"
#include "viewers/ScatPaint.h"

namespace lw {
namespace {

struct Plot : tScatterPlotData {
    // The right and bottom edges of the frame are set here, so that tests which press the mouse
    // without painting first still have a frame to be inside or outside of.
    Plot() { GraphX2 = GraphY2 = 580; }
    void Set(int set, const std::vector<float>& v, const std::string& name) {
        std::vector<float> a{0.0f};
        a.insert(a.end(), v.begin(), v.end());
        pSingleArray p = a.data();
        GetData(p, isize(v), set, name);
    }
    // Set 1 goes first because loading it clears the label offsets. All flags start at 0, so no
    // spot is selected or empty, and the name block is made so that tests can assign names
    // directly.
    void Load(const std::vector<float>& x, const std::vector<float>& y) {
        Set(1, x, "x");
        Set(2, y, "y");
        Set(0, std::vector<float>(x.size(), 0.0f), "Flags");
        AllocComments(isize(x));
    }
};

// A whole pixel, as mouse events carry it; spot positions themselves are fractional.
struct Pt {
    int x = 0, y = 0;
};

// One axis setup with its spots. xlog and ylog are the user's choice, not necessarily what is
// shown: data with negative values can make the painting fall back to a linear axis.
struct Kind {
    const char* name;
    bool xlog, ylog, symmetric, rip;
    std::vector<float> x, y;
};

const std::vector<Kind>& Kinds() {
    // Every kind needs at least six spots, because the tests address spots 2, 3, 4 and 6 by
    // number. The list is built on the first call and shared afterwards.
    static const std::vector<Kind> k = {
        {"log-log", true, true, true, false, {10, 1000, 50000, 200, 3, 700}, {100, 50, 3, 20000, 3, 650}},
        {"linear", false, false, true, false, {10, 1000, 5000, 2000, 300, 700}, {100, 50, 300, 4000, 3000, 650}},
        {"asymmetric", true, true, false, false, {10, 1000, 50000, 200, 3, 700}, {2, 5, 30, 200, 3, 65}},
        {"rank", true, true, true, true, {10, 1000, 50000, 200, 3, 700}, {100, 50, 3, 20000, 3, 650}},
        {"negative", true, true, true, false, {-800, 1000, 400, -200, 30, 700}, {100, -50, 300, 900, -600, 650}},
    };
    return k;
}

class MouseTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        const Kind& k = GetParam();
        // Index 1 is the X axis and index 2 the Y axis; the entry at 0 only fills the place.
        p.LinLog = {false, k.xlog, k.ylog};
        p.SymmetricScaling = k.symmetric;
        p.Rip[1] = k.rip;
        p.ViewRegulation = false;
        p.Load(k.x, k.y);
        bmp.SetSize(660, 660);
        // Painting comes last, since it settles which axes are shown for these settings and data,
        // and the gestures are measured against those axes.
        ScatterPlot_Paint(p, {}, bmp.Canvas(), 660);
    }
    Pt Pix(int s) const {
        long double x = 0, y = 0;
        // A failed lookup is reported but does not stop the test; the pixel is then taken from
        // whatever x and y hold, which start at 0.
        EXPECT_TRUE(ScatterSpotPixel(p, s, x, y));
        return {int(std::lround(x)), int(std::lround(y))};
    }
    Plot p;
    TBitmap bmp;
};

TEST_P(MouseTest, SpotPixelIsWhereThePaintingDrewIt) {
    // The painting draws spots inside the frame; every test spot lies inside.
    for (int s = 1; s <= p.Data[1].DP; ++s) {
        const Pt q = Pix(s);
        if (q.x >= p.GraphX2 - 2 || q.y <= p.GraphY1 + 2) continue;  // drawn just inside the frame
        // Only the background colour is ruled out, so the check does not depend on the colour or
        // shape a spot is painted with.
        EXPECT_NE(bmp.Canvas().Pixels(q.x, q.y), clBtnFace) << GetParam().name << " spot " << s;
    }
    // The value under a spot's pixel is the spot's value (the rank on a rank axis).
    for (int s = 1; s <= p.Data[1].DP; ++s) {
        long double x = 0, y = 0;
        ScatterSpotPixel(p, s, x, y);
        // On the rank axis the spot number is expected, not the place in sorted order: spot 5 has
        // the smallest X, 3, but still reads as 5.
        const long double want = p.Rip[1] ? s : p.Data[1].Values[s];
        // Spots within 1 of the start of the axis are not compared. The tolerance is a thousandth
        // of the value, with a small fixed part so that it never becomes 0.
        if (std::fabs(want - p.Scales.xMin) >= 1) {
            EXPECT_NEAR(double(ScatterValueAtX(p, x)), double(want), 1e-3 * std::fabs(double(want)) + 1e-6);
        }
        // Only X can be a rank axis in these kinds, so Y is always compared with the stored value.
        if (std::fabs(p.Data[2].Values[s] - p.Scales.yMin) >= 1) {
            EXPECT_NEAR(double(ScatterValueAtY(p, y)), double(p.Data[2].Values[s]),
                        1e-3 * std::fabs(double(p.Data[2].Values[s])) + 1e-6);
        }
    }
}

TEST_P(MouseTest, ClicksPickCtrlAddsAndAPlainClickReplaces) {
    // The pixels are taken before any click, and the count after each press tells replacing from
    // adding: 2 alone, then 2 and 4, then 6 alone.
    const Pt a = Pix(2), b = Pix(4), c = Pix(6);
    EXPECT_EQ(ScatterMouseDown(p, mbLeft, 0, false, a.x, a.y), tScatterPress::Painted);
    EXPECT_EQ(ScatterMouseDown(p, mbLeft, ssCtrl, false, b.x, b.y), tScatterPress::Painted);
    EXPECT_TRUE(IsSelected(p, 2));
    EXPECT_TRUE(IsSelected(p, 4));
    EXPECT_EQ(SelectedCount(p), 2);
    ScatterMouseDown(p, mbLeft, 0, false, c.x, c.y);
    EXPECT_EQ(SelectedCount(p), 1);
    EXPECT_TRUE(IsSelected(p, 6));
    // Beside every spot: nothing cleared, nothing picked.
    EXPECT_EQ(ScatterHitSpot(p, p.GraphX1 + 1, p.GraphY1 + 1), 0);
    // A plain click replaces the selection only when it hits a spot. Here it hits none, so spot 6
    // stays selected.
    ScatterMouseDown(p, mbLeft, 0, false, p.GraphX1 + 1, p.GraphY1 + 1);
    EXPECT_EQ(SelectedCount(p), 1);
}

TEST_P(MouseTest, RectangleSelectsWhatItCovers) {
    // A rectangle around spots 2 and 6 only.
    const Pt a = Pix(3), b = Pix(6);
    // The corners are the pixels of spots 3 and 6, widened by one pixel so that both lie inside.
    // They are held within the frame, because a press outside it opens a menu instead of starting
    // a drag.
    const int l = std::max(std::min(a.x, b.x) - 1, p.GraphX1), r = std::min(std::max(a.x, b.x) + 1, p.GraphX2);
    const int t = std::max(std::min(a.y, b.y) - 1, p.GraphY1), u = std::min(std::max(a.y, b.y) + 1, p.GraphY2);
    std::vector<int> want;
    for (int s = 1; s <= p.Data[1].DP; ++s) {
        const Pt q = Pix(s);
        // Other spots may fall into the rectangle too, depending on the axes, so the expected set
        // is worked out from the pixels, edges included.
        if (q.x >= l && q.x <= r && q.y >= t && q.y <= u) want.push_back(s);
    }
    // Guards against a rectangle that covers almost nothing, which would make the checks below
    // pass too easily.
    ASSERT_GE(want.size(), 2u);
    ScatterMouseDown(p, mbLeft, 0, false, l, t);
    ScatterMouseMove(p, true, false, r, u);
    // The release returns the number of spots selected. Left = -1 afterwards means that no drag is
    // open any more.
    EXPECT_EQ(ScatterMouseUp(p, 0), isize(want));
    for (int s : want) EXPECT_TRUE(IsSelected(p, s)) << GetParam().name << " spot " << s;
    EXPECT_EQ(SelectedCount(p), isize(want));
    EXPECT_EQ(p.SelectionRect.Left, -1);
}

// Test names may not contain a hyphen, so "log-log" is given as "loglog"; the other names can be
// used as they are.
INSTANTIATE_TEST_SUITE_P(Axes, MouseTest, ::testing::ValuesIn(Kinds()),
                         [](const auto& i) { return std::string(i.param.name) == "log-log" ? std::string("loglog")
                                                                                           : std::string(i.param.name); });

TEST(ScatMouse, MappingReadsTheShownAxesNotTheChoice) {
    // Negative X values: the X axis is shown linear although log was chosen.
    Plot p;
    p.Load({-800, 400, 30}, {100, 300, 650});
    TBitmap bmp;
    bmp.SetSize(660, 660);
    ScatterPlot_Paint(p, {}, bmp.Canvas(), 660);
    // The choice itself stays log while the shown axis is linear. If the mapping used LinLog
    // instead of ShownLog, the value read back below would not be 400.
    ASSERT_TRUE(p.LinLog[1]);
    ASSERT_FALSE(p.ShownLog[1]);
    long double x = 0, y = 0;
    ScatterSpotPixel(p, 2, x, y);
    EXPECT_NEAR(double(ScatterValueAtX(p, x)), 400.0, 0.5);
}

TEST(ScatMouse, BandSelectsBetweenRatiosAndProducts) {
    // Log-log: a band from (x1, y1) to (x2, y2) holds the spots whose ratio
    // and product lie between the corners'.
    Plot p;
    p.ViewRegulation = false;
    std::vector<float> x, y;
    // A grid of 144 spots at whole powers of 2 from 2 to 4096 on both axes.
    for (int i = 1; i <= 12; ++i)
        for (int j = 1; j <= 12; ++j) {
            x.push_back(float(std::pow(2.0, i)));
            y.push_back(float(std::pow(2.0, j)));
        }
    p.Load(x, y);
    TBitmap bmp;
    bmp.SetSize(660, 660);
    ScatterPlot_Paint(p, {}, bmp.Canvas(), 660);
    // The axes run from 1 at pixel 60 to 4096 at pixel 580, so one doubling takes 520 / 12 = 43.3
    // pixels. Y counts down from 580 because pixel rows grow downwards.
    const double k = 520 / std::log(4096.0);
    auto px = [&](double v) { return int(std::lround(60 + std::log(v) * k)); };
    auto py = [&](double v) { return int(std::lround(580 - std::log(v) * k)); };
    // Press at (2^2.5, 2^5), release at (2^9.5, 2^7): ratios 2^-2.5 .. 2^2.5,
    // products 2^7.5 .. 2^16.5 (no spot on an edge).
    const int l = px(std::pow(2.0, 2.5)), t = py(std::pow(2.0, 5));
    const int r = px(std::pow(2.0, 9.5)), b = py(std::pow(2.0, 7));
    int want = 0;
    // In exponents, the ratio is i - j from -2.5 to 2.5 and the product i + j from 7.5 to 16.5.
    // That leaves three spots for each even sum from 8 to 16 and two for each odd one, 23 in all.
    for (int i = 1; i <= 12; ++i)
        for (int j = 1; j <= 12; ++j) want += (std::abs(i - j) <= 2 && i + j >= 8 && i + j <= 16) ? 1 : 0;
    ScatterMouseDown(p, mbLeft, 0, false, l, t);
    // The third argument turns the drag into a band instead of a rectangle; SelectionObject is 1
    // for the band.
    ScatterMouseMove(p, true, true, r, b);
    EXPECT_EQ(p.SelectionObject, 1);
    EXPECT_EQ(ScatterMouseUp(p, 0), want);
    for (int s = 1; s <= p.Data[1].DP; ++s) {
        const double q = std::log2(double(p.Data[1].Values[s]) / p.Data[2].Values[s]);
        const double m = std::log2(double(p.Data[1].Values[s]) * p.Data[2].Values[s]);
        EXPECT_EQ(IsSelected(p, s), std::fabs(q) <= 2 && m >= 8 && m <= 16) << s;
    }
}

TEST(ScatMouse, BandWithAZeroCornerEndsTheDrag) {
    // Linear axes from 0: the frame's left column is the value 0.
    Plot p;
    p.LinLog = {false, false, false};
    p.Load({10, 500, 900}, {20, 400, 800});
    TBitmap bmp;
    bmp.SetSize(660, 660);
    ScatterPlot_Paint(p, {}, bmp.Canvas(), 660);
    // Selected beforehand, so that a release which wrongly cleared the selection would show.
    SetSelected(p, 3, true);
    ScatterMouseDown(p, mbLeft, 0, false, p.GraphX1, 300);
    ScatterMouseMove(p, true, true, 400, 200);
    // The press lies at X = 0, which gives no usable ratio for a band edge. The release returns -1
    // rather than 0, so a dropped drag differs from one that found no spot.
    EXPECT_EQ(ScatterMouseUp(p, 0), -1);
    EXPECT_EQ(p.SelectionRect.Left, -1);
    EXPECT_TRUE(IsSelected(p, 3));  // nothing cleared
    // A release on the press point's row changes nothing either.
    ScatterMouseDown(p, mbLeft, 0, false, 200, 300);
    ScatterMouseMove(p, true, false, 400, 300);
    EXPECT_EQ(ScatterMouseUp(p, 0), -1);
    EXPECT_TRUE(IsSelected(p, 3));
}

TEST(ScatMouse, DoubleClickPicksEveryNamesake) {
    Plot p;
    p.Load({10, 100, 1000, 30, 300, 3000, 50}, {10, 100, 1000, 30, 300, 3000, 50});
    // Spot 2 has another name and spot 5 none, so both must stay unselected when spot 4 is
    // double-clicked.
    for (int s : {1, 3, 4, 6, 7}) p.Comments[s].Assign("gene");
    p.Comments[2].Assign("other");
    TBitmap bmp;
    bmp.SetSize(660, 660);
    ScatterPlot_Paint(p, {}, bmp.Canvas(), 660);
    long double x = 0, y = 0;
    ScatterSpotPixel(p, 4, x, y);
    ScatterMouseDown(p, mbLeft, 0, true, int(std::lround(x)), int(std::lround(y)));
    for (int s = 1; s <= 7; ++s) EXPECT_EQ(IsSelected(p, s), s != 2 && s != 5) << s;
}

TEST(ScatMouse, PressesOutsideThePlotOpenMenus) {
    Plot p;
    p.Load({10}, {10});
    // Nothing has been painted, so the frame from the constructor applies: row 600 is below its
    // bottom edge at 580 and means the X axis. Column 20 in the next press is left of it and means
    // the Y axis.
    EXPECT_EQ(ScatterMouseDown(p, mbLeft, 0, false, 300, 600), tScatterPress::AxesMenu);
    EXPECT_EQ(p.TheAxes, 1);
    EXPECT_EQ(ScatterMouseDown(p, mbLeft, 0, false, 20, 300), tScatterPress::AxesMenu);
    EXPECT_EQ(p.TheAxes, 2);
    EXPECT_EQ(ScatterMouseDown(p, mbRight, 0, false, 300, 300), tScatterPress::PlotMenu);
}

TEST(ScatMouse, ZoomKeys) {
    Plot p;
    p.XOff = 3;
    p.YOff = 5;
    ScatterKey(p, VK_F1 + 7, 0);  // F8 at zoom 1
    EXPECT_EQ(p.Zoom, 1);
    // F7 doubles the zoom and both offsets together: X goes 3, 6, 12 and Y 5, 10, 20. The F8 above
    // must have left the offsets alone, or they would now be 6 and 10.
    ScatterKey(p, VK_F1 + 6, 0);
    ScatterKey(p, VK_F1 + 6, 0);
    EXPECT_EQ(p.Zoom, 4);
    EXPECT_EQ(double(p.XOff), 12.0);
    EXPECT_EQ(double(p.YOff), 20.0);
    ScatterKey(p, VK_F1 + 7, 0);
    EXPECT_EQ(p.Zoom, 2);
    EXPECT_EQ(double(p.XOff), 6.0);
}

TEST(ScatMouse, NameKeysMoveAndKeepNames) {
    Plot p;
    p.Load({10, 20, 30}, {10, 20, 30});
    SetSelected(p, 2, true);
    ScatterKey(p, 'Z', 0);  // (5, -5)
    // The high 16 bits hold the Y offset and the low 16 the X offset, each plus 10000 so that
    // negative offsets fit: 5 becomes 10005 and -5 becomes 9995.
    EXPECT_EQ(p.CommentLocation[2], std::int32_t((9995u << 16) | 10005u));
    ScatterKey(p, 'G', 0);
    // An offset of (0, 0) is stored as 10000 in both halves, which differs from a plain 0, the
    // state of a spot whose name was never placed.
    EXPECT_EQ(p.CommentLocation[2], std::int32_t((10000u << 16) | 10000u));
    EXPECT_EQ(p.CommentLocation[1], 0);
    // Ctrl+K keeps the name of a selected spot shown after it is unselected.
    SetSelected(p, 3, true);
    ScatterKey(p, 'K', ssCtrl);
    EXPECT_EQ(p.CommentLocation[3], std::int32_t((10000u << 16) | 10000u));
    // Delete empties the selected spots.
    ScatterKey(p, VK_DELETE, 0);
    EXPECT_TRUE(IsEmptySpot(p.Data[0].Values[2]));
    EXPECT_FALSE(IsEmptySpot(p.Data[0].Values[1]));
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

TEST(ScatMouse, SpotInformationUnderTheMouse) {
    Plot p;
    p.Load({100, 400, 0}, {50, 800, 7});
    p.Comments[2].Assign("geneB");
    TBitmap bmp;
    bmp.SetSize(660, 660);
    ScatterPlot_Paint(p, {}, bmp.Canvas(), 660);
    long double x = 0, y = 0;
    ScatterSpotPixel(p, 2, x, y);
    // Traced for spot 2: 400 / 800 = 0.5 is below 1 and is shown as -2.00, while the 100 / 50 = 2
    // of spot 1 is shown unchanged. The hint joins the name and the values and leaves out the spot
    // number.
    tScatterSpotInfo i = ScatterSpotInfo(p, int(std::lround(x)), int(std::lround(y)));
    EXPECT_EQ(i.Spot, 2);
    EXPECT_EQ(i.Values, "I1/I2=   400.00,   800.00, R=-2.00");  // ratio 0.5 shown as -1/0.5
    EXPECT_EQ(i.Id, "Spot-ID=2");
    EXPECT_EQ(i.Name, "geneB");
    EXPECT_EQ(i.Hint(), "geneB\nI1/I2=   400.00,   800.00, R=-2.00");
    ScatterSpotPixel(p, 1, x, y);
    i = ScatterSpotInfo(p, int(std::lround(x)), int(std::lround(y)));
    EXPECT_EQ(i.Values, "I1/I2=   100.00,    50.00, R= 2.00");
    // Spot numbers start at 1, so 0 means that no spot lies under the mouse.
    EXPECT_EQ(ScatterSpotInfo(p, p.GraphX1 + 1, p.GraphY1 + 1).Spot, 0);
}

}  // namespace
}  // namespace lw
