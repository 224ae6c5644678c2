// Tests of the chart: value-to-pixel conversions, each series kind drawn on
// the canvas (pixel probes, and PNG frames under $LW_DUMP_PNG), the legend's
// check boxes, zoom history and scrolling, 3D offsets, the before-draw hook,
// images and the chart file.
#include "toolkit/chart/Chart.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/TempDir.h"
#include "toolkit/canvas/ImageFiles.h"
#include "toolkit/chart/ChartFile.h"

namespace lw {
namespace {

// A chart of 400 x 250 pixels on white, without legend unless asked.
struct Fixture {
    TChart Chart;
    TBitmap Image;
    Fixture() {
        Chart.Width = 400;
        Chart.Height = 250;
        Chart.Color = clWhite;
        Chart.Legend.Visible = false;
        // Must hold for tests that expect the background colour at a probe.
        Chart.LeftAxis.GridVisible = Chart.BottomAxis.GridVisible = false;  // probes hit no grid line
    }
    TBitmap& Paint(const char* Frame = nullptr) {
        // Tests change public fields of the chart and its series directly, so each paint is forced
        // and GetImage cannot hand back an earlier picture.
        Chart.Invalidate();
        Chart.GetImage(Image);
        if (Frame) {
            EXPECT_TRUE(DumpFrame(Image, Frame));
        }
        return Image;
    }
    // Converts with the axes as the last Paint left them and reads the image of that paint. After
    // a change to data or axes, paint again before probing. Points drawn with a 3D offset need
    // Pixel with the offset added.
    TColor At(double X, double Y) const {
        return Image.Canvas().Pixels(Chart.BottomAxis.CalcPosValue(X), Chart.LeftAxis.CalcPosValue(Y));
    }
    TColor Pixel(int X, int Y) const { return Image.Canvas().Pixels(X, Y); }
};

// Adds a series whose x values are 1, 2, 3 and so on. The chart owns it; tests keep using the
// returned reference after adding further series, so adding one must not move the others.
TChartSeries& Profile(TChart& C, TSeriesKind Kind, std::initializer_list<double> Ys, TColor Colour) {
    TChartSeries& s = C.AddSeries(Kind);
    s.SeriesColor = Colour;
    // The bracket makes the whole fill count as one recalculation.
    s.BeginUpdate();
    int x = 1;
    for (double y : Ys) s.AddXY(x++, y);
    s.EndUpdate();
    return s;
}

TEST(Chart, AxesConvertValuesToPixelsBothWays) {
    Fixture f;
    Profile(f.Chart, TSeriesKind::FastLine, {0, 10, 5, 20}, clRed);
    f.Paint();
    // References, not copies: each later Paint updates the limits and pixel ends read through
    // them.
    const TChartAxis& b = f.Chart.BottomAxis;
    const TChartAxis& l = f.Chart.LeftAxis;
    EXPECT_EQ(b.IMinimum, 1);
    EXPECT_EQ(b.IMaximum, 4);
    EXPECT_EQ(l.IMinimum, 0);
    EXPECT_EQ(l.IMaximum, 20);
    EXPECT_EQ(b.CalcPosValue(1), b.IStartPos);
    EXPECT_EQ(b.CalcPosValue(4), b.IEndPos);
    EXPECT_EQ(l.CalcPosValue(0), l.IEndPos);  // y grows upwards
    EXPECT_EQ(l.CalcPosValue(20), l.IStartPos);
    // The way to a pixel and back loses up to a pixel's worth of value. The axis spans 3 units, so
    // one pixel is 3 divided by its length in pixels.
    EXPECT_NEAR(b.CalcPosPoint(b.CalcPosValue(2.5)), 2.5, 3.0 / (b.IEndPos - b.IStartPos));
    EXPECT_EQ(f.Chart.ChartRect().Left, b.IStartPos);

    f.Chart.LeftAxis.Logarithmic = true;
    f.Chart.LeftAxis.SetMinMax(1, 100);
    f.Paint();
    // From 1 to 100 is two decades, so 10 lies half way along the axis.
    EXPECT_NEAR(l.CalcPosValue(10), (l.IStartPos + l.IEndPos) / 2.0, 1);
    EXPECT_NEAR(l.CalcPosPoint(l.CalcPosValue(10)), 10, 0.3);
    // Zero has no logarithm. The conversion must still return a pixel, beyond the lower end, so
    // that the value is not mistaken for one on the axis.
    EXPECT_GT(l.CalcPosValue(0), l.IEndPos);  // no pixel on a log axis: off the axis
}

TEST(Chart, AutomaticAndSetRanges) {
    Fixture f;
    Profile(f.Chart, TSeriesKind::Bar, {3, 7}, clBlue);
    f.Paint();
    EXPECT_EQ(f.Chart.LeftAxis.IMinimum, 0);  // bars stand on 0
    EXPECT_EQ(f.Chart.LeftAxis.IMaximum, 7);
    EXPECT_EQ(f.Chart.BottomAxis.IMinimum, 0.5);  // half a slot either side
    EXPECT_EQ(f.Chart.BottomAxis.IMaximum, 2.5);
    // Each end can be automatic on its own: the minimum is still worked out from the bars as 0,
    // while the maximum is the set 50 and not the 7 of the data.
    f.Chart.LeftAxis.Automatic = false;
    f.Chart.LeftAxis.AutomaticMinimum = true;
    f.Chart.LeftAxis.AutomaticMaximum = false;
    f.Chart.LeftAxis.Maximum = 50;
    f.Paint();
    EXPECT_EQ(f.Chart.LeftAxis.IMinimum, 0);
    EXPECT_EQ(f.Chart.LeftAxis.IMaximum, 50);
    // An empty chart and a flat series still give an axis of some length.
    TChart empty;
    // With no series there is no data to take a range from, yet the limits must differ, as a
    // conversion divides by their distance.
    TBitmap img;
    empty.GetImage(img);
    EXPECT_LT(empty.LeftAxis.IMinimum, empty.LeftAxis.IMaximum);
    Fixture flat;
    Profile(flat.Chart, TSeriesKind::Line, {4, 4, 4}, clRed);
    flat.Paint();
    // Three equal values of 4 would give a range of no length, so it is widened by one unit each
    // way.
    EXPECT_EQ(flat.Chart.LeftAxis.IMinimum, 3);
    EXPECT_EQ(flat.Chart.LeftAxis.IMaximum, 5);
}

TEST(Chart, LineKindsDrawTheirPointsInTheirColours) {
    for (TSeriesKind kind : {TSeriesKind::FastLine, TSeriesKind::Line, TSeriesKind::Point}) {
        Fixture f;
        TChartSeries& s = Profile(f.Chart, kind, {1, 4, 2, 8, 5}, clRed);
        // Index 3 is the point at x 4 with the value 8, probed below; its neighbours keep the
        // series colour.
        s.Points[3].Color = clLime;  // a point of its own colour
        s.PointerSize = 3;
        f.Chart.BottomAxis.Title = "Position";
        f.Chart.LeftAxis.Title = "Value";
        f.Chart.Title = SeriesKindName(kind);
        f.Paint((std::string("chart_") + SeriesKindName(kind)).c_str());
        SCOPED_TRACE(SeriesKindName(kind));
        EXPECT_EQ(f.At(3, 2), clRed);
        EXPECT_EQ(f.At(4, 8), clLime);
        if (kind == TSeriesKind::Point) {
            // Half way between (1, 1) and (2, 4), just where a connecting line would pass.
            EXPECT_EQ(f.At(1.5, 2.5), clWhite);  // no line between the points
        } else {
            // Half way along the first segment.
            const int x = (f.Chart.BottomAxis.CalcPosValue(1) + f.Chart.BottomAxis.CalcPosValue(2)) / 2;
            // The middle is taken in pixels, between the two converted ends. Rounding and the way
            // the line is stepped can shift it a little, so the loop accepts red within two pixels
            // up or down.
            const int y = (f.Chart.LeftAxis.CalcPosValue(1) + f.Chart.LeftAxis.CalcPosValue(4)) / 2;
            bool red = false;
            for (int dy = -2; dy <= 2; ++dy) red = red || f.Pixel(x, y + dy) == clRed;
            EXPECT_TRUE(red);
        }
    }
}

TEST(Chart, AMissingValueBreaksTheLine) {
    Fixture f;
    // NaN stands for a missing value. The third point has none, so the line falls into the runs x
    // 1 to 2 and x 4 to 5.
    const double nan = std::nan("");
    Profile(f.Chart, TSeriesKind::Line, {2, 2, nan, 6, 6}, clRed);
    f.Paint();
    EXPECT_EQ(f.At(1.5, 2), clRed);  // the runs on either side are drawn
    EXPECT_EQ(f.At(4.5, 6), clRed);
    // Nothing drawn from the last point before the gap to the first after it,
    // nor up or down from either to the edge.
    for (double x : {2.5, 3.0, 3.5})
        for (int y = f.Chart.LeftAxis.CalcPosValue(6) - 2; y <= f.Chart.LeftAxis.CalcPosValue(2) + 2; ++y)
            EXPECT_NE(f.Pixel(f.Chart.BottomAxis.CalcPosValue(x), y), clRed) << x << " " << y;
}

TEST(Chart, InfinitiesStayOutOfTheScaleAndTheDrawing) {
    for (TSeriesKind kind : {TSeriesKind::Line, TSeriesKind::Bar, TSeriesKind::Area}) {
        SCOPED_TRACE(int(kind));
        Fixture f;
        const double inf = HUGE_VAL;
        // Finite values stand at x 1, 3 and 5 only, each with a non-finite neighbour, so no two of
        // them can be joined.
        Profile(f.Chart, kind, {2, inf, 4, -inf, 6, std::nan("")}, clRed);
        f.Paint();
        // The scale is that of the finite values; they are drawn.
        EXPECT_EQ(f.Chart.LeftAxis.IMaximum, 6);
        // An inequality because the kinds differ: bars stand on 0, so their axis starts below the
        // smallest value, 2.
        EXPECT_LE(f.Chart.LeftAxis.IMinimum, 2);
        EXPECT_TRUE(std::isfinite(f.Chart.LeftAxis.IMinimum));
        if (kind == TSeriesKind::Line) {
            // Each finite point stands alone between infinities: a dot.
            EXPECT_EQ(f.At(1, 2), clRed);
            EXPECT_EQ(f.At(5, 6), clRed);
            // One pixel to the right and one above the point: the dot has to be larger than a
            // single pixel to be seen.
            EXPECT_EQ(f.Pixel(f.Chart.BottomAxis.CalcPosValue(3) + 1, f.Chart.LeftAxis.CalcPosValue(4)), clRed);
            EXPECT_EQ(f.Pixel(f.Chart.BottomAxis.CalcPosValue(3), f.Chart.LeftAxis.CalcPosValue(4) - 1), clRed);
        } else {  // inside the bars and the area, clear of their outlines
            // Value 1 lies under the 4 of point 3, and value 3 under the 6 of point 5. For the
            // area this means that a lone finite point still gets some width, as the probes stand
            // 3 pixels to the side.
            EXPECT_EQ(f.Pixel(f.Chart.BottomAxis.CalcPosValue(3) + 3, f.Chart.LeftAxis.CalcPosValue(1)), clRed);
            EXPECT_EQ(f.Pixel(f.Chart.BottomAxis.CalcPosValue(5) - 3, f.Chart.LeftAxis.CalcPosValue(3)), clRed);
        }
    }
}

TEST(Chart, BarsSideBySideStackedAndStackedTo100) {
    for (TMultiBar multi : {TMultiBar::Side, TMultiBar::Stacked, TMultiBar::Stacked100}) {
        Fixture f;
        TChartSeries& a = Profile(f.Chart, TSeriesKind::Bar, {2, 4, 6}, clRed);
        TChartSeries& b = Profile(f.Chart, TSeriesKind::Bar, {2, 4, 2}, clBlue);
        a.MultiBar = b.MultiBar = multi;
        // One point with its own colour shows that it overrides the series colour in each of the
        // three layouts.
        b.Points[0].Color = clYellow;
        // Indexed by the enum value, so the names must stay in the order Side, Stacked,
        // Stacked100.
        const char* names[] = {"chart_Bar", "chart_Bar_stacked", "chart_Bar_stacked100"};
        f.Paint(names[int(multi)]);
        SCOPED_TRACE(int(multi));
        const TChartAxis& x = f.Chart.BottomAxis;
        // The distance in pixels between neighbouring positions, which is the room the bars of one
        // position share. A sixth of it either way from the middle falls inside the left or the
        // right bar.
        const int slot = x.CalcPosValue(2) - x.CalcPosValue(1);
        if (multi == TMultiBar::Side) {
            EXPECT_EQ(f.Chart.LeftAxis.IMaximum, 6);
            // Series a on the left half of its slot, b on the right.
            EXPECT_EQ(f.Pixel(x.CalcPosValue(3) - slot / 6, f.Chart.LeftAxis.CalcPosValue(1)), clRed);
            EXPECT_EQ(f.Pixel(x.CalcPosValue(3) + slot / 6, f.Chart.LeftAxis.CalcPosValue(1)), clBlue);
            // At position 3 series b has the value 2, so at height 3 its half of the slot is
            // empty, although the bar of a beside it reaches 6.
            EXPECT_EQ(f.Pixel(x.CalcPosValue(3) + slot / 6, f.Chart.LeftAxis.CalcPosValue(3)), clWhite);
            EXPECT_EQ(f.Pixel(x.CalcPosValue(1) + slot / 6, f.Chart.LeftAxis.CalcPosValue(1)), clYellow);
        } else if (multi == TMultiBar::Stacked) {
            EXPECT_EQ(f.Chart.LeftAxis.IMaximum, 8);  // 6 + 2 at point 3
            // At position 3 a covers 0 to 6 and b 6 to 8; at position 2 they cover 0 to 4 and 4 to
            // 8; at position 1, 0 to 2 and 2 to 4. Each probe lies within one of these spans.
            EXPECT_EQ(f.At(3, 5), clRed);
            EXPECT_EQ(f.At(3, 7), clBlue);  // b stands on a
            EXPECT_EQ(f.At(2, 7), clBlue);
            EXPECT_EQ(f.At(1, 3), clYellow);
        } else {
            // Each position is scaled to its own sum, so every stack reaches 100 whatever its
            // total: 4, 8 and 8 here.
            EXPECT_EQ(f.Chart.LeftAxis.IMaximum, 100);
            EXPECT_EQ(f.At(3, 70), clRed);  // 6 of 8: 75 %
            EXPECT_EQ(f.At(3, 80), clBlue);
            EXPECT_EQ(f.At(1, 40), clRed);  // 2 of 4: 50 %
            EXPECT_EQ(f.At(1, 60), clYellow);
        }
    }
}

TEST(Chart, HorizontalKindsTurnTheAxes) {
    for (TSeriesKind kind : {TSeriesKind::HorizBar, TSeriesKind::HorizArea}) {
        Fixture f;
        TChartSeries& s = Profile(f.Chart, kind, {2, 6, 4}, clBlue);
        // Only the area is blended, so this test covers opaque and half transparent fills in the
        // turned layout. The edge lines are switched off to leave plain fill at the probes.
        s.Transparency = kind == TSeriesKind::HorizArea ? 50 : 0;
        s.AreaLinesVisible = false;
        f.Paint(kind == TSeriesKind::HorizBar ? "chart_HorizBar" : "chart_HorizArea");
        SCOPED_TRACE(SeriesKindName(kind));
        // Positions (x values 1..3) run up the left axis, values along the bottom.
        EXPECT_EQ(f.Chart.BottomAxis.IMinimum, 0);
        EXPECT_EQ(f.Chart.BottomAxis.IMaximum, 6);
        // Half blue over white: red and green come to 255 / 2, rounded up to 128, and blue stays
        // 255.
        const TColor inside = kind == TSeriesKind::HorizBar ? clBlue : RGB(128, 128, 255);
        // Position 2 has the value 6, so 5 is inside. Position 1 has only 2, so 5.9 is beyond its
        // bar or area.
        EXPECT_EQ(f.Pixel(f.Chart.BottomAxis.CalcPosValue(5), f.Chart.LeftAxis.CalcPosValue(2)), inside);
        EXPECT_EQ(f.Pixel(f.Chart.BottomAxis.CalcPosValue(5.9), f.Chart.LeftAxis.CalcPosValue(1)), clWhite);
    }
}

TEST(Chart, AreasAreFilledAndBlended) {
    Fixture f;
    TChartSeries& s = Profile(f.Chart, TSeriesKind::Area, {2, 6, 4, 5}, clRed);
    s.Transparency = 50;
    s.AreaLinesVisible = false;
    s.OutlineVisible = false;
    f.Paint("chart_Area");
    EXPECT_EQ(f.At(2, 3), RGB(255, 128, 128));  // red at 50 % over white
    // At x 2 the area reaches 6, so 5.5 is still inside. At x 1.2 its edge is at 2 + 0.2 * 4 =
    // 2.8, which leaves 5.5 above it.
    EXPECT_EQ(f.At(2, 5.5), RGB(255, 128, 128));
    EXPECT_EQ(f.At(1.2, 5.5), clWhite);  // above the line
    s.Transparency = 0;
    f.Paint();
    EXPECT_EQ(f.At(2, 3), clRed);
}

TEST(Chart, PieShowsItsSlicesAlone) {
    Fixture f;
    f.Chart.Legend.Visible = true;
    TChartSeries& s = f.Chart.AddSeries(TSeriesKind::Pie);
    s.Title = "Shares";
    // The values 1, 1 and 2 add up to 4, so the slices take a quarter, a quarter and a half of the
    // circle.
    s.AddXY(0, 1, "a", clRed);
    s.AddXY(1, 1, "b", clBlue);
    s.AddXY(2, 2, "c");  // automatic colour of the third slice
    f.Paint("chart_Pie");
    const TRect r = f.Chart.ChartRect();
    // The legend takes room from the plot, so the centre comes from the plot rectangle and not
    // from the image size.
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    // Slices run counter-clockwise from 3 o'clock: a in the upper right, b
    // upper left, c the lower half.
    EXPECT_EQ(f.Pixel(cx + 20, cy - 20), clRed);
    EXPECT_EQ(f.Pixel(cx - 20, cy - 20), clBlue);
    // A point without a colour takes the palette entry of its index, counted from 0.
    EXPECT_EQ(f.Pixel(cx, cy + 30), TChart::SeriesPalette(2));
}

TEST(Chart, BeforeDrawHookDrawsUnderTheSeriesWithTheAxesConversions) {
    Fixture f;
    Profile(f.Chart, TSeriesKind::FastLine, {0, 10, 0, 10}, clRed);
    int calls = 0;
    // The hook can use the axes' conversions because the limits of this paint are already set when
    // it runs.
    f.Chart.OnBeforeDrawAxes = [&](TChart& c, TCanvas& cv) {
        ++calls;
        cv.Brush = TBrush{RGB(223, 223, 255), bsSolid};
        // Value 8 gives the top edge and 2 the bottom, since pixels count downwards while values
        // grow upwards.
        cv.FillRect(Rect(c.BottomAxis.CalcPosValue(2), c.LeftAxis.CalcPosValue(8), c.BottomAxis.CalcPosValue(3),
                         c.LeftAxis.CalcPosValue(2)));
    };
    f.Paint("chart_band_overlay");
    EXPECT_EQ(calls, 1);
    // The line falls from (2, 10) to (3, 0). At x 2.2 it is at 8, clear of the probe at 7, and at
    // x 2.5 it crosses 5, where it must hide the band.
    EXPECT_EQ(f.At(2.2, 7), RGB(223, 223, 255));
    EXPECT_EQ(f.At(2.5, 5), clRed);  // the series over the band
    EXPECT_EQ(f.At(3.5, 7), clWhite);
}

TEST(Chart, LegendCheckBoxesSwitchSeries) {
    Fixture f;
    f.Chart.Legend.Visible = true;
    f.Chart.Legend.CheckBoxes = true;
    TChartSeries& a = Profile(f.Chart, TSeriesKind::FastLine, {1, 1}, clRed);
    TChartSeries& b = Profile(f.Chart, TSeriesKind::FastLine, {2, 2}, clBlue);
    a.Title = "first";
    b.Title = "second";
    int legendClicks = 0;
    f.Chart.OnClickLegend = [&](TChart&, TMouseButton, TShiftState, int, int) { ++legendClicks; };
    f.Paint("chart_legend");
    // The entry rectangles are filled in by painting, one for each series in order, so they are
    // read only after a Paint.
    ASSERT_EQ(f.Chart.Legend.EntryRects.size(), 2u);
    const TRect e = f.Chart.Legend.EntryRects[1];
    EXPECT_EQ(f.Chart.LegendEntryAt(e.Left + 2, e.Top + 2), 1);
    EXPECT_EQ(f.At(1.5, 2), clBlue);
    // Press and release at one place make a click. Six pixels in from the corner is on the check
    // box, and the click both switches the series and calls the legend handler.
    f.Chart.MouseDown(mbLeft, 0, e.Left + 6, e.Top + 6);
    f.Chart.MouseUp(mbLeft, 0, e.Left + 6, e.Top + 6);
    EXPECT_FALSE(b.Active);
    EXPECT_EQ(legendClicks, 1);
    f.Paint("chart_legend_unchecked");
    EXPECT_NE(f.At(1.5, 2), clBlue);
    EXPECT_EQ(f.At(1.5, 1), clRed);
}

TEST(Chart, ZoomHistoryUndoResetAndScroll) {
    Fixture f;
    Profile(f.Chart, TSeriesKind::FastLine, {0, 100, 50, 0, 100, 50, 0, 100, 50, 0, 100}, clRed);
    int zooms = 0, undos = 0, scrolls = 0;
    f.Chart.OnZoom = [&](TChart&) { ++zooms; };
    f.Chart.OnUndoZoom = [&](TChart&) { ++undos; };
    f.Chart.OnScroll = [&](TChart&) { ++scrolls; };
    f.Paint();
    const TChartAxis& x = f.Chart.BottomAxis;
    const TChartAxis& y = f.Chart.LeftAxis;
    // Drag down and right from (x 3, y 80) to (x 7, y 20): zoom.
    f.Chart.MouseDown(mbLeft, 0, x.CalcPosValue(3), y.CalcPosValue(80));
    // Only a point on the way. The zoom below ends at x 7 and y 20, so it follows the release and
    // not the last move.
    f.Chart.MouseMove(0, x.CalcPosValue(5), y.CalcPosValue(50));
    f.Chart.MouseUp(mbLeft, 0, x.CalcPosValue(7), y.CalcPosValue(20));
    f.Paint();
    EXPECT_EQ(zooms, 1);
    // Pixels limit the precision: the 10 units of x are spread over fewer than 400 pixels, so one
    // pixel is worth more than 0.025, and for the 100 units of y over 250 pixels more than 0.4.
    EXPECT_NEAR(x.IMinimum, 3, 0.05);
    EXPECT_NEAR(x.IMaximum, 7, 0.05);
    EXPECT_NEAR(y.IMinimum, 20, 0.5);
    EXPECT_NEAR(y.IMaximum, 80, 0.5);
    // Takes pixels of the current, already zoomed view, so the corners are converted after the
    // repaint. It is put on the history like a drag: depth 2.
    f.Chart.ZoomRect(Rect(x.CalcPosValue(4), y.CalcPosValue(60), x.CalcPosValue(5), y.CalcPosValue(40)));
    f.Paint();
    EXPECT_EQ(f.Chart.ZoomDepth(), 2);
    EXPECT_NEAR(x.IMaximum - x.IMinimum, 1, 0.05);
    f.Chart.UndoZoom();  // one step back
    f.Paint();
    EXPECT_NEAR(x.IMinimum, 3, 0.05);
    // Right drag 50 pixels to the right: the data follow, smaller x shown.
    const double before = x.IMinimum, perPixel = (x.IMaximum - x.IMinimum) / (x.IEndPos - x.IStartPos);
    // The last move stops 30 pixels along and the release comes at 50. The release must add the
    // remaining 20, as the expected shift is for the full 50.
    f.Chart.MouseDown(mbRight, 0, 200, 100);
    f.Chart.MouseMove(0, 230, 100);
    f.Chart.MouseUp(mbRight, 0, 250, 100);
    f.Paint();
    // Compared almost exactly: the shift is worked out in axis units from the pixel distance, with
    // no rounding to whole pixels of the limits.
    EXPECT_NEAR(x.IMinimum, before - 50 * perPixel, 1e-9);
    // At least one, since the move and the release may each report a scroll.
    EXPECT_GE(scrolls, 1);
    // Drag up-left: undo (the scroll first).
    f.Chart.MouseDown(mbLeft, 0, 300, 200);
    f.Chart.MouseUp(mbLeft, 0, 200, 100);
    f.Paint();
    EXPECT_NEAR(x.IMinimum, 3, 0.05);
    f.Chart.ResetZoom();
    f.Paint();
    EXPECT_FALSE(f.Chart.Zoomed());
    EXPECT_EQ(x.IMinimum, 1);
    EXPECT_EQ(x.IMaximum, 11);
    EXPECT_TRUE(x.Automatic);
    // UndoZoom, the drag up and left, and ResetZoom count one each, although the reset may drop
    // several steps.
    EXPECT_EQ(undos, 3);
}

TEST(Chart, ClicksOnSeriesAndAxes) {
    Fixture f;
    Profile(f.Chart, TSeriesKind::FastLine, {1, 1, 1}, clRed);
    Profile(f.Chart, TSeriesKind::FastLine, {3, 3, 3}, clBlue);
    f.Paint();
    // No series has the index -1, so a click that hits nothing cannot pass for a hit on series 0.
    int clicked = -1;
    TChartAxis* axis = nullptr;
    f.Chart.OnClickSeries = [&](TChart& c, TChartSeries& s, int, TMouseButton, TShiftState, int, int) {
        clicked = c.IndexOf(&s);
    };
    f.Chart.OnClickAxis = [&](TChart&, TChartAxis& a, TMouseButton, TShiftState, int, int) { axis = &a; };
    auto click = [&](TMouseButton b, int x, int y) {
        f.Chart.MouseDown(b, 0, x, y);
        f.Chart.MouseUp(b, 0, x, y);
    };
    // One pixel below the blue line: a click need not hit the line exactly.
    click(mbLeft, f.Chart.BottomAxis.CalcPosValue(2), f.Chart.LeftAxis.CalcPosValue(3) + 1);
    EXPECT_EQ(clicked, 1);
    // Half way between two points, so the line between the points must answer too, not just the
    // points.
    click(mbLeft, f.Chart.BottomAxis.CalcPosValue(2.5), f.Chart.LeftAxis.CalcPosValue(1));
    EXPECT_EQ(clicked, 0);
    // Clicks just outside the plot belong to the axis on that side: 10 pixels left of it, then 8
    // pixels below. The addresses are compared, so the handler must be given the chart's own axis
    // objects.
    click(mbRight, f.Chart.ChartRect().Left - 10, f.Chart.LeftAxis.CalcPosValue(2));
    EXPECT_EQ(axis, &f.Chart.LeftAxis);
    click(mbRight, f.Chart.BottomAxis.CalcPosValue(2), f.Chart.ChartRect().Bottom + 8);
    EXPECT_EQ(axis, &f.Chart.BottomAxis);
}

TEST(Chart, ThreeDimensionalViewOffsetsTheBackWallAndTheSeries) {
    Fixture f;
    Profile(f.Chart, TSeriesKind::FastLine, {1, 3, 2}, clRed);
    Profile(f.Chart, TSeriesKind::FastLine, {2, 1, 3}, clBlue);
    f.Paint();
    // A copy, kept because the next paint changes the chart's rectangle.
    const TRect flat = f.Chart.ChartRect();
    f.Chart.View3DOptions.View3D = true;
    f.Chart.View3DOptions.Chart3DPercent = 30;
    f.Chart.View3DOptions.OrthoAngle = 45;
    f.Paint("chart_3d");
    const TPoint d = f.Chart.Depth3D();
    EXPECT_GT(d.X, 10);
    EXPECT_EQ(d.X, d.Y);  // 45 degrees
    // The front plane gives up the depth at its right and at its top, which makes room for the
    // back wall, shifted right and up by the same amount.
    EXPECT_EQ(f.Chart.ChartRect().Right, flat.Right - d.X);
    EXPECT_EQ(f.Chart.ChartRect().Top, flat.Top + d.Y);
    // The second of two series lies half the depth back.
    const TPoint at{f.Chart.BottomAxis.CalcPosValue(3) + d.X / 2, f.Chart.LeftAxis.CalcPosValue(3) - d.Y / 2};
    EXPECT_EQ(f.Pixel(at.X, at.Y), clBlue);
    // The first series lies in the front plane without an offset, so the plain conversion finds
    // its last point.
    EXPECT_EQ(f.At(3, 2), clRed);
}

TEST(Chart, AxisLabelsFromPointsItemsAndNumbers) {
    // Count the dark pixels below the plot: labels of some kind are there.
    auto inkBelow = [](Fixture& f) {
        int n = 0;
        // Starting 6 pixels below the plot leaves out the axis line and much of the tick marks.
        // What remains of them is allowed for by the limit of 20 at the end.
        const TRect r = f.Chart.ChartRect();
        for (int y = r.Bottom + 6; y < f.Chart.Height; ++y)
            for (int x = r.Left; x < r.Right; ++x) n += f.Pixel(x, y) != clWhite;
        return n;
    };
    Fixture f;
    TChartSeries& s = f.Chart.AddSeries(TSeriesKind::Bar);
    for (int i = 1; i <= 5; ++i) s.AddXY(i, i, "gene" + std::to_string(i));
    f.Chart.BottomAxis.LabelsAngle = 90;
    f.Paint("chart_Bar_labels");
    const int withLabels = inkBelow(f);
    EXPECT_GT(withLabels, 50);
    // Items set by hand take the place of the labels from the points.
    f.Chart.BottomAxis.Items = {{3, "x"}};
    f.Paint();
    EXPECT_LT(inkBelow(f), withLabels / 2);  // one short item only
    f.Chart.BottomAxis.LabelsVisible = false;
    // Cleared as well, so that the hidden labels are those of the points, the ones known to leave
    // over 50 dark pixels.
    f.Chart.BottomAxis.Items.clear();
    f.Paint();
    EXPECT_LT(inkBelow(f), 20);  // tick marks only
}

// A logarithmic axis labels its powers of ten as they are written; over less
// than a decade its even ticks get the decimals of their step, so that no two
// labels read alike (issue 58: 0.5..3 gave 0.6, 0.8, 1, 1, 1, 2, ...).
TEST(Chart, LogAxisLabelsTellEveryTickApart) {
    struct Case {
        double lo, hi;
        std::vector<std::string> some;  // labels that must be there
    };
    // From 0.5 to 3 is a factor of 6, less than a decade, so whole numbers there carry a decimal
    // like their neighbours. The other two ranges span three decades and show bare powers of ten.
    const Case cases[] = {
        {0.5, 3, {"1.0", "2.0", "3.0"}},
        {1, 1000, {"1", "10", "100", "1000"}},
        {0.01, 10, {"0.01", "0.1", "1", "10"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        TChartSeries& s = f.Chart.AddSeries(TSeriesKind::Line);
        s.AddXY(1, c.lo);
        s.AddXY(2, c.hi);
        f.Chart.LeftAxis.Logarithmic = true;
        f.Paint();
        std::vector<std::string> texts;
        for (const TAxisItem& l : f.Chart.AxisLabels(f.Chart.LeftAxis)) {
            // Compares each label with those before it, so that any repeated text is reported
            // along with its range.
            for (const std::string& t : texts) EXPECT_NE(t, l.Text) << c.lo << ".." << c.hi;
            texts.push_back(l.Text);
        }
        for (const std::string& t : c.some)
            EXPECT_TRUE(std::count(texts.begin(), texts.end(), t)) << t << " on " << c.lo << ".." << c.hi;
    }
}

TEST(Chart, SeriesChangeKindCloneAndRecalculateOncePerFill) {
    TChart c;
    TChartSeries& s = c.AddSeries(TSeriesKind::FastLine);
    s.Title = "p";
    s.SeriesColor = clNavy;
    const int before = c.Recalculations();
    s.BeginUpdate();
    // Only index 7 gets a label, to show later that labels follow the right point through the
    // change of kind and the clone.
    for (int i = 0; i < 1000; ++i) s.AddXY(i, i * 0.5, i == 7 ? "seven" : "");
    s.EndUpdate();
    // A thousand added points cost one recalculation, made at EndUpdate.
    EXPECT_EQ(c.Recalculations(), before + 1);
    c.ChangeSeriesType(0, TSeriesKind::Point);
    EXPECT_EQ(c.Series(0).Kind, TSeriesKind::Point);
    EXPECT_EQ(c.Series(0).Count(), 1000);
    TChart other;
    TChartSeries& copy = other.CloneSeries(c.Series(0));
    EXPECT_EQ(copy.ParentChart(), &other);
    EXPECT_EQ(copy.Title, "p");
    EXPECT_EQ(copy.SeriesColor, clNavy);
    EXPECT_EQ(copy.Points[7].Label, "seven");
    int added = 0;
    // Set after the clone, so the count covers just the AddSeries below.
    other.OnAddSeries = [&](TChart&, TChartSeries&) { ++added; };
    other.AddSeries(TSeriesKind::Line);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(other.SeriesCount(), 2);
    // The later series moves down to index 0.
    other.DeleteSeries(0);
    EXPECT_EQ(other.Series(0).Kind, TSeriesKind::Line);
}

TEST(Chart, ImagesOfTheChart) {
    lwtest::TempDir dir;
    Fixture f;
    Profile(f.Chart, TSeriesKind::Line, {1, 2}, clRed);
    // The braces run the three saves before the loop body checks the first status.
    for (const tStatus& st : {f.Chart.SaveToPNGFile(dir / "c.png"), f.Chart.SaveToBitmapFile(dir / "c.bmp"),
                              f.Chart.SaveToJPEGFile(dir / "c.jpg", 90)})
        ASSERT_TRUE(st.Ok()) << st.Text;
    // A PNG file starts with a byte that is not text, followed by these three letters.
    EXPECT_EQ(lwtest::TempDir::Read(dir / "c.png").substr(1, 3), "PNG");
    TBitmap back;
    const tStatus loaded = back.LoadFromFile(dir / "c.bmp");
    ASSERT_TRUE(loaded) << loaded.Text;
    // The bitmap file is read back because it keeps each pixel; JPEG is lossy and could not pass
    // this comparison.
    EXPECT_TRUE(back.SamePicture(f.Paint()));
    EXPECT_EQ(f.Chart.SaveToPNGFile(dir / "no/such/folder/c.png").Code, tStatusCode::WriteError);
}

TEST(ChartFile, SavesAndLoadsEverything) {
    lwtest::TempDir dir;
    TChart a;
    // The texts hold a tab, a line break, a backslash and a letter beyond ASCII. Tabs and line
    // breaks also separate the fields and lines of the file, so they must be escaped to come back.
    a.Title = "Profile\twith tab";
    a.ChartColor = RGB(1, 2, 3);
    a.Legend.CheckBoxes = true;
    a.View3DOptions.View3D = true;
    a.View3DOptions.OrthoAngle = 30;
    a.LeftAxis.Logarithmic = true;
    a.LeftAxis.SetMinMax(0.5, 1000);
    a.BottomAxis.Items = {{1.5, "chr1"}, {3, "chr\\2"}};
    TChartSeries& s = a.AddSeries(TSeriesKind::Bar);
    s.Title = "line\nbreak";
    s.MultiBar = TMultiBar::Stacked100;
    s.LinePen.Style = psDot;
    s.AddXY(1, 0.1, "a", clLime);
    // The y values test how numbers are written: a fraction with no exact binary form, a huge one
    // and a tiny negative one. The colour is given for the first point only.
    s.AddXY(2, 1e300, "");
    s.AddXY(3, -2.5e-7, "ü");
    a.AddSeries(TSeriesKind::Pie).Active = false;
    const tStatus saved = SaveChartFile(a, dir / "c.lwc");
    ASSERT_TRUE(saved.Ok()) << saved.Text;
    TChart b;
    b.AddSeries(TSeriesKind::Line);  // replaced by the file's series
    const tStatus loaded = LoadChartFile(b, dir / "c.lwc");
    ASSERT_TRUE(loaded.Ok()) << loaded.Text;
    // Comparing the two texts covers each setting that is written; the probes after it make sure
    // that the values themselves were read.
    EXPECT_EQ(ChartToText(b), ChartToText(a));
    EXPECT_EQ(b.SeriesCount(), 2);
    EXPECT_EQ(b.Series(0).Points[1].Y, 1e300);
    EXPECT_EQ(b.Series(0).Points[0].X, 1);
    EXPECT_EQ(b.Series(0).Points[0].Color, clLime);
    EXPECT_EQ(b.Series(0).Title, "line\nbreak");
    EXPECT_EQ(b.BottomAxis.Items[1].Text, "chr\\2");
    EXPECT_FALSE(b.Series(1).Active);
}

TEST(ChartFile, BadOrNewerFilesLeaveTheChartAlone) {
    TChart a;
    a.AddSeries(TSeriesKind::Line).AddXY(1, 2);
    const std::string good = ChartToText(a);
    // Spoils one place of a good file. If the text to replace is not there, replace throws
    // out_of_range, so a change of the format fails the test and does not leave the case without
    // effect.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const std::pair<std::string, const char*> cases[] = {
        {"", "not a chart file"},
        {replaced("chart 1", "chart 2"), "version 2 is newer"},
        {replaced("Kind=Line", "Kind=Spline"), "unknown series kind"},
        {replaced("Points=1", "Points=5"), "bad point count"},
        {replaced("1\t2\tdefault", "1\tx\tdefault"), "bad point"},
        {replaced("View3D=0", "View3D=yes"), "bad setting View3D"},
        {replaced("[chart]", "[graph]"), "unknown section"},
        {replaced("PenStyle=0", "PenStyle=9"), "bad series setting"},
    };
    for (const auto& [text, why] : cases) {
        TChart b;
        // The chart has content of its own, since a load must change nothing until the whole text
        // has been accepted. Several cases only go wrong after valid settings have been read.
        b.Title = "kept";
        b.AddSeries(TSeriesKind::Point);
        const tStatus st = ChartFromText(b, text);
        EXPECT_EQ(st.Code, tStatusCode::BadInput) << why;
        EXPECT_NE(st.Text.find(why), std::string::npos) << st.Text;
        EXPECT_EQ(b.Title, "kept");
        EXPECT_EQ(b.SeriesCount(), 1);
        EXPECT_EQ(b.Series(0).Kind, TSeriesKind::Point);
    }
    TChart c;
    const tStatus st = LoadChartFile(c, "/no/such/file.lwc");
    // A file that cannot be read has its own code, apart from the BadInput of one that was read
    // but makes no sense.
    EXPECT_EQ(st.Code, tStatusCode::ReadError);
    EXPECT_NE(st.Text.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

TEST(Chart, HiddenWallsOpenThePlotAreaIn2DAnd3D) {
    Fixture f;
    // The chart and its plot area need different colours here, as the probe tells an open wall
    // from a drawn one by colour alone.
    f.Chart.Color = clBtnFace;
    f.Chart.ChartColor = clWhite;
    Profile(f.Chart, TSeriesKind::FastLine, {1, 3, 2}, clRed);
    for (bool threeD : {false, true}) {
        f.Chart.View3DOptions.View3D = threeD;
        f.Chart.Walls.Visible = true;
        f.Paint();
        // Taken while the walls are shown and used again after they are hidden, so hiding them
        // must not move the plot.
        const TRect r = f.Chart.ChartRect();
        const TPoint d = f.Chart.Depth3D();
        const TPoint inside{(r.Left + r.Right) / 2 + d.X, r.Top - d.Y + 3};  // the back wall, above the line
        EXPECT_EQ(f.Pixel(inside.X, inside.Y), clWhite) << threeD;
        f.Chart.Walls.Visible = false;
        f.Paint(threeD ? "chart_open_3d" : "chart_open");
        // With the walls hidden, the chart's own colour shows at the same pixel.
        EXPECT_EQ(f.Pixel(inside.X, inside.Y), clBtnFace) << threeD;
        EXPECT_EQ(f.At(2, 3), clRed) << threeD;  // the series stays
    }
}

}  // namespace
}  // namespace lw
