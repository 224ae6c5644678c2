// Painting of the scatter plot, probed at computed pixel positions; frames go
// to LW_DUMP_PNG for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "services/fLogwin.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/canvas/ImageFiles.h"
#include "toolkit/core/Random.h"
#include "viewers/ScatNorm.h"
#include "viewers/ScatPaint.h"
#include "viewers/ScatPlot.h"

namespace lw {
namespace {

struct Plot : tScatterPlotData {
    Plot() {
        // The geometry of a 660 x 660 window: plot area 60..580.
        GraphX2 = GraphY2 = 580;
    }
    void Set(int set, const std::vector<float>& v, const std::string& name) {
        std::vector<float> a{0.0f};
        a.insert(a.end(), v.begin(), v.end());
        pSingleArray p = a.data();
        GetData(p, isize(v), set, name);
    }
};

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs_ReadIni(Preferences, "");
        for (int c = 0; c <= 30; ++c) {
            Preferences.Marker[ix(c)] = 2;
            Preferences.MarkerSize[ix(c)] = 2;
            Preferences.PenSize[ix(c)] = 1;
        }
        Preferences.Colour[1] = std::int32_t(clRed);
        Preferences.Colour[18] = std::int32_t(clFuchsia);
        Preferences.Colour[20] = std::int32_t(clGreen);
        Preferences.Colour[4] = std::int32_t(clBlue);
    }
    void TearDown() override { Prefs_ReadIni(Preferences, ""); }
    TBitmap& Paint(Plot& p, const tScatterPaintOptions& o = {}) {
        bmp.SetSize(660, 660);
        bmp.Canvas().Brush.Color = clBtnFace;
        bmp.Canvas().FillRect(TRect{0, 0, 660, 660});
        ScatterPlot_Paint(p, o, bmp.Canvas(), 660);
        return bmp;
    }
    TColor At(int x, int y) const { return bmp.Canvas().Pixels(x, y); }
    TBitmap bmp;
};

TEST_F(PaintTest, WithoutDataOnlyTheFrame) {
    Plot p;
    const tScatterScrollPlacement b = ScatterPlot_Paint(p, {}, Paint(p).Canvas(), 660);
    EXPECT_EQ(At(60, 300), clBlack);
    EXPECT_EQ(At(300, 60), clBlack);
    EXPECT_EQ(At(300, 300), clWhite);
    EXPECT_EQ(At(579, 579), clBlack);
    EXPECT_EQ(At(30, 300), clBtnFace);
    EXPECT_EQ(b.HLeft, 60);
    EXPECT_EQ(b.HTop, 581);
    EXPECT_EQ(b.HWidth, 520);
    EXPECT_EQ(b.VLeft, 582);
    EXPECT_EQ(b.VHeight, 520);
}

TEST_F(PaintTest, SpotsSitAtTheirLogLogPositions) {
    Plot p;
    p.ViewRegulation = false;
    const std::vector<float> x{10, 1000, 50000, 200, 3};
    const std::vector<float> y{100, 50, 3, 20000, 3};
    p.Set(1, x, "x");
    p.Set(2, y, "y");
    Paint(p);
    EXPECT_EQ(double(p.TheMax), 50000.0);
    EXPECT_EQ(p.DP2Process, 5);
    // Symmetric log-log scaling: 520 pixels for ln 50,000 on both axes.
    const double scale = 520 / std::log(50000.0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        int px = int(std::nearbyint(std::log(double(x[i])) * scale));
        const int py = int(std::nearbyint(std::log(double(y[i])) * scale));
        if (px == 520) px = 518;  // the largest value is drawn just inside the frame
        EXPECT_EQ(At(60 + px, 580 - py), clRed) << "spot " << i + 1;
        EXPECT_EQ(At(60 + px - 3, 580 - py - 3), clWhite) << "spot " << i + 1;
    }
}

TEST_F(PaintTest, GroupsAndSelectionChooseTheClass) {
    Plot p;
    p.ViewRegulation = false;
    p.Set(1, {100, 1000, 5000, 20000}, "x");
    p.Set(2, {100, 1000, 5000, 20000}, "y");
    const float g2q2 = float((1u << 2) | (1u << 17));
    p.Set(0, {0, g2q2, g2q2 + 1, float(EmptySpotMark)}, "Flags");
    Paint(p);
    const double scale = 520 / std::log(20000.0);
    auto centre = [&](float v) { return int(std::nearbyint(std::log(double(v)) * scale)); };
    EXPECT_EQ(At(60 + centre(100), 580 - centre(100)), clRed);        // normal spot
    EXPECT_EQ(At(60 + centre(1000), 580 - centre(1000)), clGreen);    // quality 2 beats group 2
    EXPECT_EQ(At(60 + centre(5000), 580 - centre(5000)), clFuchsia);  // selected
    EXPECT_EQ(At(60 + 517, 580 - 517), clWhite);                      // the empty spot is not drawn

    // Quality classes hidden: the group's colour.
    p.ViewQuality[2] = false;
    Paint(p);
    EXPECT_EQ(At(60 + centre(1000), 580 - centre(1000)), clBlue);
    // Without a set named "Flags" every spot is a normal one.
    p.Data[0].Name = "Other";
    Paint(p);
    EXPECT_EQ(At(60 + centre(5000), 580 - centre(5000)), clRed);
}

TEST_F(PaintTest, MarkerKinds) {
    struct Case {
        int kind;
        TPoint on, off;
    };
    // Offsets from the centre (20, 20) with a = 4.
    const Case cases[] = {
        {1, {-4, 0}, {0, 0}},  {2, {0, 0}, {4, 0}},  {3, {-4, 0}, {0, 0}}, {4, {0, 0}, {-4, -4}},
        {5, {0, -4}, {0, -1}}, {6, {0, 3}, {-3, 3}}, {7, {2, 0}, {2, 2}},  {8, {2, 2}, {2, 0}},
    };
    for (const Case& c : cases) {
        Preferences.Marker[5] = c.kind;
        Preferences.MarkerSize[5] = 4;
        Preferences.Colour[5] = std::int32_t(clNavy);
        TBitmap b(40, 40);
        PlotMarker(b.Canvas(), 20, 20, 5);
        EXPECT_EQ(b.Canvas().Pixels(20 + c.on.X, 20 + c.on.Y), clNavy) << "kind " << c.kind;
        EXPECT_EQ(b.Canvas().Pixels(20 + c.off.X, 20 + c.off.Y), clWhite) << "kind " << c.kind;
    }
    Preferences.Marker[5] = 9;
    TBitmap b(40, 40);
    TBitmap blank(40, 40);
    PlotMarker(b.Canvas(), 20, 20, 5);
    EXPECT_TRUE(b.SamePicture(blank));
}

TEST_F(PaintTest, NegativeValuesShowALinearAxisButKeepTheChoice) {
    Plot p;
    p.Set(1, {-100, 50, 200}, "x");
    p.Set(2, {10, 50, 200}, "y");
    Paint(p);
    EXPECT_TRUE(p.LinLog[1]);
    EXPECT_FALSE(p.ShownLog[1]);
    // Symmetric scaling gives Y the same range about 0: linear too.
    EXPECT_FALSE(p.ShownLog[2]);
    EXPECT_TRUE(p.LinLog[2]);
    EXPECT_EQ(double(p.Scales.xMin), -200.0);
    EXPECT_EQ(double(p.Scales.xMax), 200.0);
    EXPECT_EQ(double(p.Scales.yMin), -200.0);
    // Zero line in the middle of the symmetric X axis.
    EXPECT_EQ(At(60 + 260, 300), clBlack);
    // Without symmetric scaling only the X axis with the negative value is linear.
    p.SymmetricScaling = false;
    Paint(p);
    EXPECT_FALSE(p.ShownLog[1]);
    EXPECT_TRUE(p.ShownLog[2]);
    p.SymmetricScaling = true;
    p.Set(1, {100, 50, 200}, "x");
    Paint(p);
    EXPECT_TRUE(p.ShownLog[1]);
}

// Whether the picture shows Text drawn at (x, y), compared in the columns
// from..to (other labels' cells may overlap a legend's ends).
bool ShowsText(const TBitmap& picture, int x, int y, const std::string& text, int from = 0, int to = 660,
               TColor back = clBtnFace) {
    TBitmap ref(660, 660);
    TCanvas& c = ref.Canvas();
    c.Font.Name = "Courier";
    c.Font.Size = 10;
    c.Brush.Color = back;
    const TSize e = c.TextExtent(text);
    c.TextOut(x, y, text);
    for (int j = y; j < y + e.cy; ++j)
        for (int i = std::max(x, from); i < std::min(x + e.cx, to); ++i)
            if (picture.Canvas().Pixels(i, j) != c.Pixels(i, j)) return false;
    return true;
}

TEST_F(PaintTest, LinearLegendNamesTheStep) {
    struct Case {
        float max;
        std::string legend;
    };
    // E = round(log10(max) + 1), step 10^(E - 2): a maximum of 5 gives a
    // step of 1, the smallest maximum (2) one of 0.1.
    for (const Case& c : {Case{50000, "[x10 K]"}, Case{5, "[x1]"}, Case{2, "[x0.1]"}, Case{300, "[x10]"}}) {
        Plot p;
        p.LinLog[1] = p.LinLog[2] = false;
        p.Set(1, {1, c.max / 2, c.max}, "x");
        p.Set(2, {1, c.max / 3, c.max}, "y");
        Paint(p);
        DumpFrame(bmp, "scatterplot_linear_" + std::to_string(int(c.max)));
        // The X legend stands whole below the row of tick labels (at 580 + 6).
        TBitmap ref(10, 10);
        ref.Canvas().Font.Name = "Courier";
        ref.Canvas().Font.Size = 10;
        EXPECT_TRUE(ShowsText(bmp, 60, 580 + 6 + ref.Canvas().TextHeight("0") + 1, c.legend)) << c.legend;
        EXPECT_TRUE(ShowsText(bmp, 5, 60 - 20, c.legend, 0, 60)) << c.legend;
    }
}

TEST_F(PaintTest, DecadeLabelsOnLogAxes) {
    Plot p;
    p.ViewRegulation = false;
    p.Set(1, {10, 50000}, "x");
    p.Set(2, {10, 50000}, "y");
    Paint(p);
    const double scale = 520 / std::log(50000.0);
    // Label k sits at 11 x 10^(k-1) + 1, 20 pixels left of it, below the axis.
    for (int k = 1; k <= 4; ++k) {
        const int t = int(std::nearbyint(std::log(11 * std::pow(10.0, k - 1) + 1) * scale));
        EXPECT_TRUE(ShowsText(bmp, 60 + t - 20, 580 + 6, " " + std::to_string(k))) << k;
    }
    // The tick of 10,000 (10^4 + 1) below the X axis.
    const int t = int(std::nearbyint(std::log(10001.0) * scale));
    EXPECT_EQ(At(60 + t, 582), clBlack);
}

TEST_F(PaintTest, SDevLinesNeedASpacing) {
    Plot p;
    p.ViewRegulation = false;
    p.Set(1, {10, 1000, 30000}, "x");
    p.Set(2, {20, 900, 40000}, "y");
    p.Slope = 1;
    p.Intercept = 0.1L;
    TBitmap none;
    none.Assign(Paint(p));
    tScatterPaintOptions sdev;
    sdev.SDevLines = true;
    EXPECT_TRUE(Paint(p, sdev).SamePicture(none));  // SDev 0: no lines
    p.SDev = 0.5L;
    EXPECT_FALSE(Paint(p, sdev).SamePicture(none));
    EXPECT_EQ(double(p.SDev), 0.5);
    p.SDev = 0;
    tScatterPaintOptions fold;
    fold.FoldRatio = true;
    EXPECT_FALSE(Paint(p, fold).SamePicture(none));
}

TEST_F(PaintTest, RegulationLinesOfConstantRatio) {
    Plot p;
    p.Set(1, {10, 50000}, "x");
    p.Set(2, {10, 50000}, "y");
    Paint(p);
    EXPECT_EQ(At(320, 320), clBlack);  // Y = X, corner to corner
    // Y = 2X lies ln 2 x 520 / ln 50,000 = 33.3 pixels above it.
    const TColor pink = RGB(255, 223, 223);
    EXPECT_TRUE(At(320, 286) == pink || At(320, 287) == pink || At(320, 288) == pink);
    p.ViewRegulation = false;
    Paint(p);
    EXPECT_EQ(At(320, 320), clWhite);
}

TEST_F(PaintTest, ClustersNormCurveAndNames) {
    Plot p;
    p.ViewRegulation = false;
    p.Set(1, {100, 10000, 1}, "x");
    p.Set(2, {1000, 1000, 50000}, "y");
    p.Set(0, {0, 0, 0}, "Flags");
    p.ClusterNumber = 1;
    p.Cluster[1].Count = 2;
    p.Cluster[1].Members[1] = 1;
    p.Cluster[1].Members[2] = 2;
    p.Cluster[1].MeanX = 5050;
    p.Cluster[1].MeanY = 1000;
    p.NormLines[1].Alloc(2);
    p.NormLines[2].Alloc(2);
    p.NormLines[1].Values[0] = 1;
    p.NormLines[1].Values[1] = 300;
    p.NormLines[2].Values[1] = 30;
    Paint(p);
    const double scale = 520 / std::log(50000.0);
    auto at = [&](double v) { return int(std::nearbyint(std::log(v) * scale)); };
    const int mid = (at(100) + at(5050)) / 2;
    EXPECT_EQ(At(60 + mid, 580 - at(1000)), clOlive);
    EXPECT_EQ(At(60 + at(300) - 1, 580 - at(30) - 1), clWhite);  // "&Norm lines" not checked
    tScatterPaintOptions o;
    o.ViewNormLines = true;
    o.ViewNames = true;
    o.ViewCluster = false;
    Paint(p, o);
    EXPECT_EQ(At(60 + mid, 580 - at(1000)), clWhite);
    EXPECT_EQ(At(60 + at(300) - 1, 580 - at(30) - 1), clRed);

    // A name is drawn when the spot is selected or its label has an x offset;
    // the offset 9,995 puts it 5 pixels left of the default position.
    p.AllocComments(3);
    p.GetSpotNames("GENE", 1);
    TBitmap none;
    none.Assign(Paint(p, o));
    const int x = 60 + at(100), y = 580 - 32 - at(1000);  // above the diagonal: 32 pixels up
    for (int off : {10000, 9995, 10005}) {
        p.CommentLocation[1] = off;
        Paint(p, o);
        EXPECT_FALSE(bmp.SamePicture(none)) << off;
        const int tx = x + off - 10000;
        // Compared right of the leader line, which runs from the spot to (tx, y).
        EXPECT_TRUE(ShowsText(bmp, tx, y, "GENE", std::max(tx, x) + 1, 660, clWhite)) << off;
    }
    p.CommentLocation[1] = 0;
    p.Data[0].Values[1] = 1;  // selected
    Paint(p, o);
    EXPECT_TRUE(ShowsText(bmp, x, y, "GENE", x + 1, 660, clWhite));
}

TEST_F(PaintTest, SummaryOfTheHistory) {
    Plot p;
    p.ProcessHistory_Add("Global volume normalisation using selected spots;Volume normalised");
    p.ProcessHistory_Add("Linear regression normalisation using selected spots;Linear regression");
    EXPECT_EQ(NormalisationSummary(p), "Volume normalised+ Linear regression");
}

// 5,000 simulated spots in groups, some selected and named, on the plot's
// window as it would be shown.
TEST_F(PaintTest, FrameOfFiveThousandSpots) {
    Application.ResetForTest();
    Prefs_ReadIni(Preferences, "");
    auto* plot = CreateForm<TBrindle_ScatterPlot>(&Application);
    plot->SetBounds(50, 50, 660, 660);
    RandomSeed(7);
    const int n = 5000;
    std::vector<float> x(n + 1), y(n + 1), f(n + 1);
    for (int i = 1; i <= n; ++i) {
        const double u1 = RandomUniform(), u2 = RandomUniform(), u3 = RandomUniform(), u4 = RandomUniform();
        const double g1 = std::sqrt(-2 * std::log(1 - u1)) * std::cos(6.283185307 * u2);
        const double g2 = std::sqrt(-2 * std::log(1 - u3)) * std::cos(6.283185307 * u4);
        const double a = std::exp(7 + 1.6 * g1);
        x[ix(i)] = float(a);
        y[ix(i)] = float(a * std::exp(0.25 * g2) * (i % 10 == 0 ? 3.0 : 1.0));
        f[ix(i)] = i % 10 == 0 ? 4.0f : (i % 37 == 0 ? float(1u << 17) : 0.0f);
        if (i % 500 == 0) f[ix(i)] += 1;
    }
    pSingleArray px = x.data(), py = y.data(), pf = f.data();
    plot->GetData(px, n, 1, "/data/chip 1/array_a.txt");
    plot->GetData(py, n, 2, "/data/chip 1/array_b.txt");
    plot->GetData(pf, n, 0, "Flags");
    plot->AllocComments(n + 100);
    for (int i = 500; i <= n; i += 500) plot->GetSpotNames("gene" + std::to_string(i), i);
    plot->View_GeneNames_ViewNames.Checked = true;
    plot->ProcessHistory_Add("Global volume normalisation using selected spots;Volume normalised");
    plot->Show();
    TBitmap img;
    plot->GetFormImage(img);
    EXPECT_EQ(plot->Caption, "Brindlecore - Scatterplot");
    EXPECT_EQ(img.Width(), 660);
    EXPECT_EQ(img.Canvas().Pixels(60, 300), clBlack);
    int coloured = 0;
    for (int j = 61; j < 579; ++j)
        for (int i = 61; i < 579; ++i)
            if (img.Canvas().Pixels(i, j) != clWhite) ++coloured;
    EXPECT_GT(coloured, 5000);
    EXPECT_TRUE(DumpFrame(img, "scatterplot_5000"));

    plot->Set_LinLog(0, 0);
    plot->GetFormImage(img);
    EXPECT_TRUE(DumpFrame(img, "scatterplot_5000_linear"));
    Application.ResetForTest();
}

// Values that are not finite numbers (inf, 1e309 read as inf, nan) stay out of
// the ranges and the plot; the log says how many; the axes are those of the
// finite values.
struct TextRecorder : TCanvasRecorder {
    void Polyline(const TCanvas&, std::span<const TPoint>) override {}
    void Polygon(const TCanvas&, std::span<const TPoint>) override {}
    void Rectangle(const TCanvas&, const TRect&) override {}
    void Ellipse(const TCanvas&, const TRect&) override {}
    void FillRect(const TCanvas&, const TRect&, bool) override {}
    void Text(const TCanvas& C, int X, int Y, std::string_view T) override {
        Texts.emplace_back(T);
        Boxes.push_back(TRect{X, Y, X + C.TextWidth(T), Y + C.TextHeight(T)});
    }
    std::vector<std::string> Texts;
    std::vector<TRect> Boxes;  // where each text went
    TRect BoxOf(std::string_view start) const {
        for (std::size_t i = 0; i < Texts.size(); ++i)
            if (Texts[i].starts_with(start)) return Boxes[i];
        return TRect{-1, -1, -1, -1};
    }
};

TEST_F(PaintTest, NonFiniteValuesStayOutOfRangesAndPlot) {
    const float inf = std::numeric_limits<float>::infinity();
    Log_Clear();
    Plot p;
    p.ViewRegulation = false;
    p.LinLog[1] = p.LinLog[2] = false;
    p.Set(1, {10, inf, 40, std::nanf("")}, "x");
    p.Set(2, {20, 30, -inf, 50}, "y");
    EXPECT_FLOAT_EQ(p.Data[1].Max, 40);
    EXPECT_FLOAT_EQ(p.Data[1].Min, 10);
    EXPECT_FLOAT_EQ(p.Data[2].Max, 50);
    EXPECT_FLOAT_EQ(p.Data[2].Min, 20);
    ASSERT_NE(LogWindow, nullptr);
    const auto& lines = LogWindow->Memo.Lines;
    ASSERT_GE(lines.Count(), 2);
    EXPECT_EQ(lines[lines.Count() - 2],
              "x: 2 values are not a finite number (inf, nan); left out of the ranges and the plot.");
    EXPECT_EQ(lines[lines.Count() - 1],
              "y: 1 value is not a finite number (inf, nan); left out of the ranges and the plot.");
    TextRecorder rec;
    bmp.SetSize(660, 660);
    bmp.Canvas().Recorder = &rec;
    ScatterPlot_Paint(p, {}, bmp.Canvas(), 660);
    bmp.Canvas().Recorder = nullptr;
    // Linear axes up to 40 and 50: steps of 10 ([x10]), never [xinf].
    EXPECT_EQ(std::count(rec.Texts.begin(), rec.Texts.end(), "[x10]"), 2);
    for (const std::string& t : rec.Texts) {
        EXPECT_EQ(t.find("inf"), std::string::npos) << t;
        EXPECT_EQ(t.find("nan"), std::string::npos) << t;
    }
    // A range set to inf by hand is no scale either.
    p.Data[1].Max = inf;
    rec.Texts.clear();
    bmp.Canvas().Recorder = &rec;
    ScatterPlot_Paint(p, {}, bmp.Canvas(), 660);
    bmp.Canvas().Recorder = nullptr;
    for (const std::string& t : rec.Texts) EXPECT_EQ(t.find("inf"), std::string::npos) << t;
}

// The normalisation summary and the x axis title stand apart at every plot
// size, the summary below the title when they would meet, both above the
// window's bottom edge (the square leaves 80 pixels below it).
TEST_F(PaintTest, NormalisationLineAndXTitleStandApart) {
    for (int side : {180, 300, 400, 480, 600}) {
        SCOPED_TRACE(side);
        Plot p;
        p.GraphX2 = p.GraphY2 = side;
        p.Set(1, {10, 200, 3000}, "/data/channel_one_intensities.txt");
        p.Set(2, {20, 100, 2500}, "/data/channel_two_intensities.txt");
        p.ProcessHistory_Add("Global volume normalisation using selected spots;Volume normalised");
        p.ProcessHistory_Add("Lowess normalisation;Lowess (f = 0.3)");
        TextRecorder rec;
        bmp.SetSize(side + 80, side + 80);
        bmp.Canvas().Recorder = &rec;
        ScatterPlot_Paint(p, {}, bmp.Canvas(), side + 80);
        bmp.Canvas().Recorder = nullptr;
        const TRect norm = rec.BoxOf("Normalisation : Volume normalised+ Lowess (f = 0.3)");
        const TRect title = rec.BoxOf("I1 : channel_one_intensities.txt");
        ASSERT_GE(norm.Left, 0);
        ASSERT_GE(title.Bottom, 0);
        const bool apart = norm.Right <= title.Left || title.Right <= norm.Left || norm.Bottom <= title.Top ||
                           title.Bottom <= norm.Top;
        EXPECT_TRUE(apart) << "summary " << norm.Left << "," << norm.Top << "-" << norm.Right << "," << norm.Bottom
                           << " title " << title.Left << "," << title.Top << "-" << title.Right << "," << title.Bottom;
        EXPECT_LE(norm.Bottom, side + 80);
        EXPECT_EQ(title.Top, side + 40);
    }
}

// "Norm lines" after a sequential-iterative mean ratio centring of spots of
// ratio 3 (X = 3i, Y = i): the curve shows the trend the run took out, the
// points of ratio 3 at the spots' intensities, drawn on the plot's axes
// (X = 3i against the X axis, Y = i against the Y axis) and only inside the
// frame; the spots themselves now lie on the diagonal (X = i).
TEST_F(PaintTest, TheNormLineOfASequentialRunLiesOnItsAxesInsideTheFrame) {
    Preferences.Colour[1] = std::int32_t(clBlack);  // spots black, the curve alone red
    Plot p;
    p.ViewRegulation = false;
    std::vector<float> x, y, f;
    for (int i = 1; i <= 100; ++i) x.push_back(3.0f * i), y.push_back(float(i)), f.push_back(0);
    p.Set(1, x, "x");
    p.Set(2, y, "y");
    p.Set(0, f, "Flags");
    p.NormMethod = 103;
    p.NormSEQITWindow = 10;
    ASSERT_TRUE(ScatCompensateRun(p).Changed);
    ASSERT_FLOAT_EQ(p.Data[1].Values[20], 20);
    tScatterPaintOptions o;
    o.ViewNormLines = true;
    o.ViewFileNames = false;
    Paint(p, o);
    // Both axes run 0..ln 100 over 520 pixels.
    const double scale = 520 / std::log(100.0);
    auto at = [&](double v) { return int(std::nearbyint(std::log(v) * scale)); };
    for (int i : {2, 10, 20, 33}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(At(60 + at(3.0 * i) - 1, 580 - at(i) - 1), clRed);
    }
    int outside = 0, inside = 0;
    for (int py = 0; py < 660; ++py)
        for (int px = 0; px < 660; ++px)
            if (At(px, py) == clRed) ++(px > 60 && px < 580 && py > 60 && py < 580 ? inside : outside);
    EXPECT_GT(inside, 30);
    EXPECT_EQ(outside, 0);
}

// A paint that its poll stops among the spots: the scales it leaves are
// those of the whole paint (nothing half-updated for the mouse mapping), it
// says it was stopped, and the spots after the stop are not drawn; a stop
// asked never leaves a plot of few spots unpainted (the poll is asked every
// 4096 spots).
TEST_F(PaintTest, AStoppedPaintLeavesWholeScalesAndSaysSo) {
    const int n = 20000;
    std::vector<float> x(ix(n)), y(ix(n));
    for (int i = 0; i < n; ++i) {
        x[ix(i)] = float(10 + (i * 7919) % 40000);
        y[ix(i)] = float(10 + (i * 104729) % 40000);
    }
    Plot whole, stopped;
    for (Plot* p : {&whole, &stopped}) {
        p->ViewRegulation = false;
        p->Set(1, x, "x");
        p->Set(2, y, "y");
    }
    Paint(whole);
    TBitmap full;
    full.Assign(bmp);
    int asked = 0;
    tScatterPaintOptions o;
    o.Stop = [&](std::uint64_t) { return ++asked >= 2; };  // stops at spot 8192
    bmp.SetSize(660, 660);
    bmp.Canvas().Brush.Color = clBtnFace;
    bmp.Canvas().FillRect(TRect{0, 0, 660, 660});
    const tScatterScrollPlacement bars = ScatterPlot_Paint(stopped, o, bmp.Canvas(), 660);
    EXPECT_TRUE(bars.Stopped);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(stopped.TheMax, whole.TheMax);
    EXPECT_EQ(stopped.DP2Process, whole.DP2Process);
    EXPECT_EQ(stopped.ShownLog, whole.ShownLog);
    EXPECT_EQ(stopped.Scales.XScale, whole.Scales.XScale);
    EXPECT_EQ(stopped.Scales.YScale, whole.Scales.YScale);
    EXPECT_EQ(stopped.Scales.xMin, whole.Scales.xMin);
    EXPECT_EQ(stopped.Scales.yMax, whole.Scales.yMax);
    // Fewer red pixels than the whole paint has: the later spots are missing.
    auto red = [](const TBitmap& b) {
        int k = 0;
        for (int yy = 60; yy < 580; ++yy)
            for (int xx = 60; xx < 580; ++xx) k += b.Canvas().Pixels(xx, yy) == clRed;
        return k;
    };
    EXPECT_LT(red(bmp), red(full));
    // A plot of fewer than 4096 spots is never asked.
    Plot few;
    few.Set(1, {10, 1000, 50000}, "x");
    few.Set(2, {100, 50, 3}, "y");
    asked = 0;
    o.Stop = [&](std::uint64_t) { return ++asked > 0; };
    EXPECT_FALSE(ScatterPlot_Paint(few, o, bmp.Canvas(), 660).Stopped);
    EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace lw
