// Tests of the profile viewer's series model: the hand-over routines,
// histograms, series kinds, stacked charts, navigation, settings and paste.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "profileviewer/ProfPaste.h"
#include "profileviewer/ProfView.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Registry.h"

namespace lw {
namespace {

// The four values all differ and the 9 breaks the rising order, so an index that slips by one
// shows up as a wrong Y in the tests below.
const std::vector<float> kValues = {9, 1.5f, 2.5f, 3.5f};  // index 0 is used only when ZeroBased

// The third argument decides what happens to the chart: two calls with 0 leave two series side by
// side, while the call with 1 drops both first and leaves just its own.
TEST(ProfSeries, GetLineAddsOrStartsANewSet) {
    TChart c;
    tHandOver h;
    Get_Line(c, h, 0, 3, kValues, "Col 2");
    Get_Line(c, h, 0, 3, kValues, "Col 3");
    ASSERT_EQ(c.SeriesCount(), 2);
    TChartSeries& s = Get_Line(c, h, 1, 3, kValues, "Col 4");
    ASSERT_EQ(c.SeriesCount(), 1);
    EXPECT_EQ(s.Title, "Col 4");
    EXPECT_EQ(s.Kind, TSeriesKind::FastLine);
    EXPECT_EQ(s.LinePen.Width, 1);
    EXPECT_FALSE(s.PointerVisible);
    ASSERT_EQ(s.Count(), 3);
    // With no x values given, X is the index into the value array, so the first point sits at 1
    // and the third carries kValues[3] = 3.5.
    EXPECT_EQ(s.XValue(0), 1);
    EXPECT_FLOAT_EQ(s.YValue(2), 3.5f);
    EXPECT_EQ(c.BottomAxis.LabelsAngle, 90);
    EXPECT_EQ(Get_Line(c, h, 0, 0, kValues, "empty").Count(), 0);  // XDim 0 from index 1
}

// XDim is the last index and not a count: with 3, the points run over indices 0 to 3, which makes
// four here and three when counting starts at 1.
TEST(ProfSeries, ZeroBasedStartsAtIndexZero) {
    TChart c;
    tHandOver h;
    h.ZeroBased = true;
    TChartSeries& s = Get_Line(c, h, 0, 3, kValues, "z");
    ASSERT_EQ(s.Count(), 4);
    EXPECT_EQ(s.XValue(0), 0);
    EXPECT_EQ(s.YValue(0), 9);
    EXPECT_EQ(s.XValue(3), 3);
    const std::vector<float> xs = {0, 10, 20, 30};
    // The y array comes before the x array in this call. The checks below would catch a swap,
    // since the last X must be xs[3] = 30 and not 3.5.
    TChartSeries& xy = Get_LineXY(c, h, 0, 3, kValues, xs, "xy", clGreen, psDash, nullptr);
    ASSERT_EQ(xy.Count(), 4);
    EXPECT_EQ(xy.XValue(0), 0);
    EXPECT_EQ(xy.XValue(3), 30);
    EXPECT_EQ(xy.SeriesColor, clGreen);
    EXPECT_EQ(xy.LinePen.Style, psDash);
    // Get_LineXY_1 starts at 1 whatever ZeroBased says; Get_LineXY_2 honours it.
    EXPECT_EQ(Get_LineXY_1(c, h, 3, xs, kValues, "one", clRed, psSolid).Count(), 3);
    EXPECT_EQ(Get_LineXY_2(c, h, 3, xs, kValues, "two", clRed, psSolid).Count(), 4);
}

// Three sources of labels are tried here: the names of the hand-over win over the list argument,
// and the list serves while Names is not set. Both are read from index 0, so the point of value
// index 1 takes entry 0.
TEST(ProfSeries, LabelsFromNamesThenListThenPrevious) {
    TChart c;
    tHandOver h;
    const std::vector<std::string> sl = {"a", "b"};
    TChartSeries& s = Get_Line1(c, h, 0, 3, kValues, "p", 0, psSolid, &sl);
    EXPECT_EQ(s.Points[0].Label, "a");
    EXPECT_EQ(s.Points[1].Label, "b");
    EXPECT_EQ(s.Points[2].Label, "b");  // the list ran out: the previous label again
    const std::vector<std::string> names = {"n1", "n2", "n3"};
    h.Names = &names;
    TChartSeries& n = Get_Line1(c, h, 0, 3, kValues, "p", 0, psSolid, &sl);
    EXPECT_EQ(n.Points[2].Label, "n3");
    std::vector<std::string> empty;
    // Names that are set but empty differ from a repeated label: every point ends up with an empty
    // one. The hand-over holds just a pointer, so the vector has to live until the calls that use
    // it are done.
    h.Names = &empty;
    TChartSeries& e = Get_Line(c, h, 0, 3, kValues, "p");
    for (const auto& p : e.Points) EXPECT_EQ(p.Label, "");
}

TEST(ProfSeries, PenStylesOfGetLine2AndLegendOfUnnamedSeries) {
    TChart c;
    tHandOver h;
    // The third argument picks the pen style here. 8 and 9 stand on both sides of the change from
    // solid to dash, and 24 is a dotted case.
    EXPECT_EQ(Get_Line2(c, h, 8, 1, kValues, "a").LinePen.Style, psSolid);
    EXPECT_EQ(Get_Line2(c, h, 9, 1, kValues, "a").LinePen.Style, psDash);
    EXPECT_EQ(Get_Line2(c, h, 24, 1, kValues, "a").LinePen.Style, psDot);
    EXPECT_FALSE(Get_LineXY_1(c, h, 1, kValues, kValues, "", clRed, psSolid).ShowInLegend);
    TChartSeries& p = AddXY(c, kValues, kValues, 3, "pts", clBlue);
    EXPECT_EQ(p.Kind, TSeriesKind::Point);
    EXPECT_EQ(p.PointerSize, 2);
    EXPECT_EQ(p.SeriesColor, clBlue);
    EXPECT_EQ(p.Title, "pts");
}

TEST(ProfSeries, HistogramKeepsItsLowestChannel) {
    // Values 1, 2, 3 in two channels from 1 with width 1: (1, 2] holds 2,
    // the lowest value belongs to channel 1 as well.
    TChart c;
    // Index 0 is a filler: the 3 passed below counts the values from index 1 on. The automatic
    // range is 1 to 3, which two channels split into widths of (3 - 1) / 2 = 1.
    const std::vector<float> d = {0, 1, 2, 3};
    TChartSeries& s = BuildHistogram(c, d, 3, 2, 0, 0, 0, true, "H", "P", clRed);
    ASSERT_EQ(s.Count(), 3);
    EXPECT_EQ(s.XValue(0), 1);
    EXPECT_EQ(s.YValue(0), 2);
    EXPECT_EQ(s.XValue(1), 2);
    EXPECT_EQ(s.YValue(1), 1);
    EXPECT_EQ(s.XValue(2), 4);  // closing point
    EXPECT_EQ(s.YValue(2), 0);
    // The last point has height 0, so the staircase comes down again after the last channel and
    // does not end at its count.
    EXPECT_TRUE(s.Stairs);
    EXPECT_EQ(c.Title, "H");
    EXPECT_EQ(s.Title, "P");
}

TEST(ProfSeries, HistogramOfEqualValuesAndOutOfRangeValues) {
    const std::vector<float> same = {0, 7, 7, 7};
    double lo = 0, r = 0;
    std::vector<int> n = HistogramCounts(same, 3, 4, 0, 0, 0, true, lo, r);
    // lo and r are results: the lower edge and the channel width. Equal values span nothing, so a
    // width of 1 stands in for 0 and all three values fall into channel 1.
    EXPECT_EQ(lo, 7);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(n[1], 3);
    // Fixed range 0..10 in 5 channels: -3 to channel 1, 99 to channel 5.
    const std::vector<float> d = {0, -3, 0, 5, 99};
    n = HistogramCounts(d, 4, 5, 0, 10, 0, false, lo, r);
    // The width is (10 - 0) / 5 = 2. The -3 joins the 0 in channel 1, 5 lies in (4, 6] and so in
    // channel 3, and 99 goes to the last one. The counts are indexed by channel number, from 1.
    EXPECT_EQ(r, 2);
    EXPECT_EQ(n[1], 2);
    EXPECT_EQ(n[3], 1);
    EXPECT_EQ(n[5], 1);
    // Values that are not numbers take no channel; the automatic range
    // comes from the others.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<float> m = {0, nan, 2, inf, 6, -inf};
    n = HistogramCounts(m, 5, 4, 0, 0, 0, true, lo, r);
    // The finite values 2 and 6 give the edge 2 and the width (6 - 2) / 4 = 1, so 2 takes channel
    // 1 and 6 takes channel 4. An infinity is dropped, unlike the 99 above, which was moved into
    // the end channel.
    EXPECT_EQ(lo, 2);
    int counted = 0;
    // The sum runs over the whole vector, index 0 included, so a value counted in a wrong place
    // would show as well.
    for (int k : n) counted += k;
    EXPECT_EQ(counted, 2);  // 2 and 6
    EXPECT_EQ(n[1], 1);
    EXPECT_EQ(n[4], 1);
    // A range that is not a number counts nothing.
    n = HistogramCounts(d, 4, 5, nan, 10, 0, false, lo, r);
    // Just the counts are checked for such a range; nothing here fixes what lo and r hold
    // afterwards.
    counted = 0;
    for (int k : n) counted += k;
    EXPECT_EQ(counted, 0);
}

TEST(ProfSeries, ChangeSeriesTypeCodes) {
    struct Case {
        int code;
        TSeriesKind kind;
    };
    // Codes 1, 11 and 12 all give bars; the last two differ in how the bars of several series are
    // stacked, which is checked separately below.
    const Case cases[] = {{1, TSeriesKind::Bar},      {2, TSeriesKind::Line},  {3, TSeriesKind::Pie},
                          {4, TSeriesKind::FastLine}, {11, TSeriesKind::Bar},  {12, TSeriesKind::Bar},
                          {20, TSeriesKind::Point},   {30, TSeriesKind::Area}, {31, TSeriesKind::HorizArea},
                          {40, TSeriesKind::HorizBar}};
    for (const Case& k : cases) {
        TChart c;
        tHandOver h;
        TChartSeries& s = Get_LineXY(c, h, 0, 3, kValues, kValues, "s", clGreen, psSolid, nullptr);
        // A label set by hand on one point shows whether the change of kind keeps the points
        // themselves, not just title and colour.
        s.Points[1].Label = "lab";
        aChangeSeriesType(c, 0, k.code);
        const TChartSeries& t = c.Series(0);
        EXPECT_EQ(t.Kind, k.kind) << k.code;
        EXPECT_EQ(t.Title, "s");
        EXPECT_EQ(t.SeriesColor, clGreen);
        EXPECT_EQ(t.Points[1].Label, "lab");
        if (k.code == 11) {
            EXPECT_EQ(t.MultiBar, TMultiBar::Stacked);
        }
        if (k.code == 12) {
            EXPECT_EQ(t.MultiBar, TMultiBar::Stacked100);
        }
        if (k.code == 20) {
            EXPECT_EQ(t.PointerSize, 1);
        }
        if (k.code == 30) {
            EXPECT_EQ(t.Transparency, 50);
        }
    }
    TChart c;
    tHandOver h;
    Get_Line(c, h, 0, 3, kValues, "a");
    Get_Line(c, h, 0, 3, kValues, "b");
    // Index -1 addresses every series of the chart. A code without a kind, such as 99, leaves them
    // as they were, which the line series checked next confirms.
    aChangeSeriesType(c, -1, 99);
    EXPECT_EQ(c.Series(1).Kind, TSeriesKind::FastLine);
    aChangeSeriesType(c, -1, 1);
    EXPECT_EQ(c.Series(0).Kind, TSeriesKind::Bar);
    EXPECT_EQ(c.Series(1).Kind, TSeriesKind::Bar);
    // The number of points is shown in thousands: 300000 becomes 300k.
    EXPECT_EQ(ProgressText("Smoothing", 2, 300000), "Smoothing 2, DP 300k ...");
}

// Three series with their own kinds, labels and colours.
void ThreeSeries(TChart& c) {
    tHandOver h;
    // Just the first point of the first series gets a label, so a test can tell whether labels
    // travel with their own series.
    Get_LineXY(c, h, 0, 3, kValues, kValues, "a", clRed, psSolid, nullptr).Points[0].Label = "x";
    Get_LineXY(c, h, 0, 3, kValues, kValues, "b", clGreen, psSolid, nullptr);
    Get_LineXY(c, h, 0, 3, kValues, kValues, "c", clBlue, psSolid, nullptr);
    // The middle series alone becomes bars. This comes last because the series is addressed by its
    // index, which exists once all three are added.
    aChangeSeriesType(c, 1, 1);
}

TEST(ProfStack, SizesArrangeAndUnstackKeepSeries) {
    TChart c1;
    tStackedView st;
    TChart one;
    tHandOver h;
    Get_Line(one, h, 0, 3, kValues, "only");
    // One series gives nothing to stack: the call reports false and the chart stays in view.
    EXPECT_FALSE(st.Stack(one, 400, 340));
    EXPECT_TRUE(one.Visible);

    ThreeSeries(c1);
    ASSERT_TRUE(st.Stack(c1, 400, 340));
    ASSERT_EQ(st.MultiChartNum(), 3);
    EXPECT_FALSE(c1.Visible);
    // Stacking gives each series a chart of its own, and the heights are equal at first, so the
    // third top is 2 * 100 = 200.
    EXPECT_EQ(st.Charts[0]->Height, 100);  // (340 - 40) div 3
    EXPECT_EQ(st.Charts[2]->Top, 200);
    EXPECT_EQ(st.Charts[1]->Series(0).Kind, TSeriesKind::Bar);
    st.Arrange();
    // Arrange shares the height out anew: 320 div 3 = 106, and the last chart gets 20 more, 126.
    // The tops still step by 106, so the third starts at 212 and ends at 338, within the 340.
    EXPECT_EQ(st.Charts[0]->Height, 106);  // (340 - 20) div 3
    EXPECT_EQ(st.Charts[2]->Height, 126);
    EXPECT_EQ(st.Charts[2]->Top, 212);

    // A second stack command while stacked goes back to one chart.
    EXPECT_TRUE(st.Stack(c1, 400, 340));
    // The call above returned true although it unstacked, so its result does not tell which way it
    // went; the Stacked flag does.
    EXPECT_FALSE(st.Stacked);
    EXPECT_EQ(st.MultiChartNum(), 0);
    EXPECT_TRUE(c1.Visible);
    ASSERT_EQ(c1.SeriesCount(), 3);
    EXPECT_EQ(c1.Series(1).Kind, TSeriesKind::Bar);
    EXPECT_EQ(c1.Series(0).Points[0].Label, "x");
    EXPECT_EQ(c1.Series(2).SeriesColor, clBlue);
}

TEST(ProfStack, SharedZoomCommonScaleAndShownSeries) {
    TChart c1;
    ThreeSeries(c1);
    tStackedView st;
    ASSERT_TRUE(st.Stack(c1, 400, 340));
    // The zoom rectangle below is given in pixels, so the charts get a known width first.
    for (auto& c : st.Charts) c->Width = 400;
    TChart& second = *st.Charts[1];
    // The update lays out the axes before the pixels of the rectangle are turned into axis values.
    second.Update();
    second.ZoomRect(Rect(120, 20, 300, 60));
    // The argument is the index of the chart whose range is handed to the others. They get it as
    // fixed limits, which is why their axes are no longer automatic.
    st.ApplyScales(1);
    second.Update();
    for (int i : {0, 2}) {
        EXPECT_DOUBLE_EQ(st.Charts[ix(i)]->BottomAxis.Minimum, second.BottomAxis.IMinimum);
        EXPECT_DOUBLE_EQ(st.Charts[ix(i)]->BottomAxis.Maximum, second.BottomAxis.IMaximum);
        EXPECT_DOUBLE_EQ(st.Charts[ix(i)]->LeftAxis.Minimum, second.LeftAxis.IMinimum);
        EXPECT_FALSE(st.Charts[ix(i)]->BottomAxis.Automatic);
    }
    // Each limit is a text of its own. "auto" takes the smallest Y in the charts, here 1.5, while
    // "5" is used as it stands, and both replace the zoomed Y range.
    st.DoCommonYscale("auto", "5");
    EXPECT_FLOAT_EQ(float(st.Charts[0]->LeftAxis.Minimum), 1.5f);
    EXPECT_EQ(st.Charts[2]->LeftAxis.Maximum, 5);

    // A transform through the shown series reaches the stacked charts.
    for (TChartSeries* s : st.Shown(c1)) s->Points[0].Y = 42;
    EXPECT_EQ(st.Charts[2]->Series(0).YValue(0), 42);
    // A kind change while stacked reaches the stacked charts.
    std::vector<TChart*> charts;
    // These are borrowed pointers: the stacked view goes on owning its charts, so the list is of
    // no use after Unstack.
    for (auto& c : st.Charts) charts.push_back(c.get());
    // Given several charts, the series index counts on from chart to chart. With one series in
    // each, index 2 is the series of the third chart.
    aChangeSeriesType(std::span<TChart* const>(charts), 2, 20);
    EXPECT_EQ(st.Charts[2]->Series(0).Kind, TSeriesKind::Point);
    // Unstacking hands back the series as they are now, so the Y of 42 and the new kind made while
    // stacked are found in the single chart.
    st.Unstack(c1);
    EXPECT_EQ(c1.Series(2).YValue(0), 42);
    EXPECT_EQ(c1.Series(2).Kind, TSeriesKind::Point);
}

TEST(ProfStack, SingleLineAndDividerNavigation) {
    TChart c;
    tHandOver h;
    for (int i = 0; i < 5; ++i) Get_Line(c, h, 0, 3, kValues, "s" + std::to_string(i + 1));
    tNavigation nav;
    tProfileOverlays none;
    nav.Last(c);
    // ViewSingleSeries counts from 1, so the last of five series is 5. Moving right from it wraps
    // to 1, and moving left from 1 wraps back to 5.
    EXPECT_EQ(nav.ViewSingleSeries, 5);
    nav.Right(c, none);
    EXPECT_EQ(nav.ViewSingleSeries, 1);
    EXPECT_TRUE(c.Series(0).Active);
    EXPECT_FALSE(c.Series(4).Active);
    EXPECT_EQ(c.Title, "s1");
    nav.Left(c, none);
    EXPECT_EQ(nav.ViewSingleSeries, 5);
    nav.MultiLine(c);
    EXPECT_TRUE(c.Series(0).Active);

    tProfileOverlays o;
    // The dividers are kept in the order of the commands and not sorted. Interval k runs from
    // divider k - 1 to divider k, so 100, 300, 200 gives a second interval of 100 to 300.
    for (const char* x : {"100", "300", "200"}) CommandInterpreter(o, std::string("vdiv=x1=") + x);
    nav.VDivZoomed = 2;
    nav.Right(c, o);  // divider 3 lies left of divider 2: interval 1
    EXPECT_EQ(nav.VDivZoomed, 1);
    // The first interval starts at 0, not at the first X of the data, which is 1.
    EXPECT_EQ(c.BottomAxis.Minimum, 0);
    EXPECT_EQ(c.BottomAxis.Maximum, 100);
    // A number past the last divider is brought down to it: 7 becomes 3.
    nav.Select(c, o, "7");
    EXPECT_EQ(nav.VDivZoomed, 3);
    // Interval 3 runs from 300 back to 200: shown as the ordered range.
    EXPECT_EQ(c.BottomAxis.Minimum, 200);
    EXPECT_EQ(c.BottomAxis.Maximum, 300);
}

TEST(ProfSettings, KeysUnderGenericChart) {
    lwtest::TempDir home;
    // The settings are read under a fresh home directory, so the first load finds nothing stored
    // and returns the defaults. The guard is declared after the directory and is therefore
    // destroyed before it.
    lwtest::HomeGuard guard(home.Path());
    std::string key;
    // The key is passed empty and filled in by the load; the save below needs it.
    tProfViewSettings s = LoadProfViewSettings(key);
    EXPECT_EQ(key, "\\Software\\VEXO\\GenericChart");
    EXPECT_EQ(s.Left, 10);
    EXPECT_EQ(s.Width, 300);
    EXPECT_EQ(s.Height, 200);
    EXPECT_TRUE(s.ShowGrid);
    EXPECT_TRUE(s.ShowLegend);
    EXPECT_FALSE(s.ShowToolBox);
    EXPECT_EQ(s.EditWidth, "600");
    EXPECT_EQ(s.EditHeight, "400");

    s.Left = 33;
    s.ShowGrid = false;
    s.EditWidth = "800";
    s.ChartColor = 0x123456;
    s.ShowToolBox = true;
    s.CustomColors[2] = 255;
    ASSERT_TRUE(SaveProfViewSettings(key, s));
    TRegistry reg;
    // The settings are spread over two keys: place, grid, size and chart colour lie under System,
    // the tool box and the custom colours under the viewer's key itself. The on and off texts
    // differ too, "false" here and "yes" there.
    ASSERT_TRUE(reg.OpenKey("\\Software\\VEXO\\GenericChart\\System", false));
    EXPECT_EQ(reg.ReadIntegerDef("Left", 0), 33);
    EXPECT_EQ(reg.ReadStringDef("Show grid", ""), "false");
    // The name of the value is part of the stored format, so it has to stay exactly as written for
    // sizes already stored to be found. Width and height share one text, and the unchanged height
    // keeps its default of 400.
    EXPECT_EQ(reg.ReadStringDef("Cusom size", ""), "800,400");
    EXPECT_EQ(reg.ReadStringDef("Chart Preferences", ""), "Color=" + std::to_string(0x123456));
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey("\\Software\\VEXO\\GenericChart", false));
    EXPECT_EQ(reg.ReadStringDef("Show tool box", ""), "yes");
    // The array counts from 0 and the stored names from 1, so CustomColors[2] is "Custom color 3".
    EXPECT_EQ(reg.ReadIntegerDef("Custom color 3", 0), 255);
    reg.CloseKey();

    tProfViewSettings back = LoadProfViewSettings(key, 20, 2000);
    EXPECT_EQ(back.Left, 10);  // beyond the desktop width
    EXPECT_FALSE(back.ShowGrid);
    EXPECT_TRUE(back.HasChartColor);
    EXPECT_EQ(back.ChartColor, TColor(0x123456));
    EXPECT_EQ(back.CustomColors[2], 255);
}

TEST(ProfSettings, AxisRangeAndPointColours) {
    TChartAxis a(false);
    EXPECT_TRUE(ApplyAxisScaling(a, "-5,5"));
    EXPECT_FALSE(a.Automatic);
    EXPECT_EQ(a.Minimum, -5);
    EXPECT_EQ(a.Maximum, 5);
    // Equal limits, reversed limits, an empty text, a single number and a text that is no number
    // are all refused, and the range set before stays in force.
    for (const char* bad : {"5,5", "7,2", "", "3", "x,4"}) {
        EXPECT_FALSE(ApplyAxisScaling(a, bad)) << bad;
        EXPECT_EQ(a.Minimum, -5);
        EXPECT_EQ(a.Maximum, 5);
    }
    EXPECT_TRUE(ApplyAxisScaling(a, "Auto"));
    EXPECT_TRUE(a.Automatic);

    TChart c;
    tHandOver h;
    // Eleven entries give ten points, since index 0 is not used.
    std::vector<float> ten(11, 1.0f);
    Get_Line(c, h, 0, 10, ten, "p");
    std::vector<bool> flags(11, false);
    flags[1] = true;
    SetIndividualDPColors(c, 1, flags, clRed);
    EXPECT_EQ(c.Series(0).Points[9].Color, clRed);  // "1" on 10 points colours the tenth
    EXPECT_EQ(c.Series(0).Points[0].Color, clTeeColor);
    EXPECT_EQ(GradientColor(0, 0x0000FF, 1, 2), TColor(0x000080));  // 255/2 = 127.5 rounds to even 128
}

TEST(ProfPaste, ColumnAndRowPastes) {
    TChart c;
    // Line ends of both kinds are accepted. The row starting with "a" has no number for X and is
    // left out, so one point remains.
    PasteXYColumns(c, "1\t2\r\na\t3\n", false);
    ASSERT_EQ(c.SeriesCount(), 1);
    ASSERT_EQ(c.Series(0).Count(), 1);
    EXPECT_EQ(c.Series(0).Title, "Pasted data");
    // A TColor holds blue in its highest byte, so this is pure blue.
    EXPECT_EQ(c.Series(0).SeriesColor, TColor(0xFF0000));
    // With the last argument true, the third column becomes the label of the point. The paste adds
    // a series and leaves the first one alone.
    PasteXYColumns(c, "1\t2\tg1\n", true);
    EXPECT_EQ(c.Series(1).Points[0].Label, "g1");

    TChart r;
    // The rows are taken in pairs, X first and then Y, and the first cell of each is a name and
    // not a value.
    PasteXYRows(r, "name\t1\t2\nname\t10\t20\n");
    ASSERT_EQ(r.SeriesCount(), 1);
    ASSERT_EQ(r.Series(0).Count(), 2);
    EXPECT_EQ(r.Series(0).XValue(1), 2);
    EXPECT_EQ(r.Series(0).YValue(1), 20);

    TChart y;
    // Blanks, tabs and line ends all separate items, and quotes are taken off. The x is dropped
    // without using up a position, so 4 follows 3 directly, and X counts from 0 here, unlike in
    // Get_Line.
    PasteYColumn(y, "1 2\n3\tx \"4\"");
    ASSERT_EQ(y.Series(0).Count(), 4);
    EXPECT_EQ(y.Series(0).XValue(3), 3);
    EXPECT_EQ(y.Series(0).YValue(3), 4);
    EXPECT_TRUE(y.Series(0).Active);
}

// "y-data - column wise" polls as it cuts the text into items and as it
// adds them: a stop at either (each begins with a poll that lets the
// events through) removes the series it began; without one it is added.
TEST(ProfPaste, AStoppedYColumnPasteAddsNoSeries) {
    for (int stopAt = 1; stopAt <= 2; ++stopAt) {
        SCOPED_TRACE(stopAt);
        ResetAbortForTest();
        TChart chart;
        // A series that was there before the paste shows that a stop removes just what the paste
        // itself began.
        chart.AddSeries(TSeriesKind::FastLine).Title = "old";
        int calls = 0;
        tAbortPoll poll([&] {
            if (++calls == stopAt) RequestAbort();
        });
        std::vector<std::string> status;
        EXPECT_FALSE(PasteYColumn(chart, "1\n2\n3\n", [&](const std::string& t) { status.push_back(t); }, &poll));
        ASSERT_EQ(chart.SeriesCount(), 1);
        EXPECT_EQ(chart.Series(0).Title, "old");
        ASSERT_FALSE(status.empty());
        // The last status text is empty, so no progress message stays behind after a stop.
        EXPECT_EQ(status.back(), "");
    }
    ResetAbortForTest();
    TChart chart;
    tAbortPoll poll;
    // Both callbacks may be left out: an empty status function and a poll without events still let
    // the paste run to its end.
    EXPECT_TRUE(PasteYColumn(chart, "1\n2\n3\n", {}, &poll));
    ASSERT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(chart.Series(0).Count(), 3);
    // The x/y pastes: a stop as they begin removes what they began.
    const std::function<bool(TChart&, tAbortPoll&)> xy[] = {
        [](TChart& c, tAbortPoll& p) { return PasteXYColumns(c, "1\t2\n3\t4\n", false, &p); },
        [](TChart& c, tAbortPoll& p) { return PasteXYRows(c, "x\t1\t2\ny\t3\t4\nx\t5\ny\t6\n", &p); }};
    for (const auto& paste : xy) {
        TChart c;
        c.AddSeries(TSeriesKind::FastLine).Title = "old";
        tAbortPoll stopping([] { RequestAbort(); });
        EXPECT_FALSE(paste(c, stopping));
        // The stop request stays set until it is reset, so without this the second paste would be
        // stopped as well.
        ResetAbortForTest();
        ASSERT_EQ(c.SeriesCount(), 1);
        EXPECT_EQ(c.Series(0).Title, "old");
        tAbortPoll going;
        EXPECT_TRUE(paste(c, going));
        // The column text gives one series and the row text two, one for each pair of rows. The
        // first one pasted has two points in either case.
        ASSERT_GE(c.SeriesCount(), 2);
        EXPECT_EQ(c.Series(1).Count(), 2);
    }
}

TEST(ProfPaste, RowWiseReplaceAndNewSeriesWithReports) {
    TChart c;
    tHandOver h;
    Get_Line(c, h, 0, 2, kValues, "two");
    std::vector<std::string> rep;
    // Rows go into the series that are already there. The x counts among the three values parsed
    // and as the one error, but takes no point, so 7 lands on the second.
    PasteYRows(c, "name\t5\tx\t7\n", rep);
    EXPECT_EQ(c.Series(0).YValue(0), 5);
    EXPECT_EQ(c.Series(0).YValue(1), 7);
    EXPECT_EQ(rep, (std::vector<std::string>{"Series 1:", "3 values parsed, 1 errors.", ""}));

    TChart e;
    rep.clear();
    PasteYRows(e, "a\t1\nb\t2\nc\t3\n", rep);
    EXPECT_EQ(e.SeriesCount(), 3);
    // Each series adds three lines to the report, a heading, the counts and an empty line, so the
    // third heading is at index 6. The empty chart got a new series for each row.
    EXPECT_EQ(rep[6], "Series 3:");

    TChart x;
    rep.clear();
    // With X alone given, Y is the running number from 1, so the second point is (9, 2).
    PasteXRows(x, "name\t4\t9\n", rep);
    ASSERT_EQ(x.Series(0).Count(), 2);
    EXPECT_EQ(x.Series(0).XValue(1), 9);
    EXPECT_EQ(x.Series(0).YValue(1), 2);

    TChart n;
    Get_Line(n, h, 0, 3, kValues, "three");
    // Fewer names than points leave the rest without a label; the last name is not repeated as it
    // is with the list of Get_Line1.
    PasteNames(n, "g1\r\ng2\r\n");
    EXPECT_EQ(n.Series(0).Points[0].Label, "g1");
    EXPECT_EQ(n.Series(0).Points[1].Label, "g2");
    EXPECT_EQ(n.Series(0).Points[2].Label, "");
}

TEST(ProfView, DataViewHandOver) {
    // As the main window's Data view does it: a viewer owned by the main
    // window, a caption, one Get_Line with ProfileID 0, Show; the caller
    // frees its values afterwards.
    lwtest::TempDir home;
    lwtest::HomeGuard guard(home.Path());
    TForm owner(nullptr);
    // The owner takes over the viewer, so v is a plain pointer that must not be deleted here.
    auto* v = owner.Adopt(std::make_unique<TProfileViewer>(&owner));
    v->DoCreate();
    v->Caption = "table.txt Col 2";
    {
        std::vector<float> sa = {0, 4, 5, 6};
        v->Get_Line(0, 3, sa, "Col 2", "table.txt");
        // The values are overwritten before they go out of scope. The Y of 6 found below shows
        // that the viewer took a copy.
        sa.assign(sa.size(), -1);
    }
    v->Show();
    EXPECT_EQ(v->Caption, "table.txt Col 2");
    ASSERT_EQ(v->Chart1->SeriesCount(), 1);
    EXPECT_EQ(v->Chart1->Series(0).Title, "Col 2");
    EXPECT_EQ(v->Chart1->Series(0).YValue(2), 6);
    EXPECT_EQ(v->Chart1->Series(0).XValue(2), 3);
}

TEST(ProfView, WindowHandOverMessagesAndCopy) {
    lwtest::TempDir home;
    lwtest::HomeGuard guard(home.Path());
    TProfileViewer v(nullptr);
    v.Get_Line(0, 3, kValues, "Col 2", "t.txt");
    EXPECT_EQ(v.Chart1->SeriesCount(), 1);
    // The mode has to be set before Show, which puts the caption for it in place; with the mode
    // left alone, as in the test above, Show keeps the caller's caption.
    v.Mode = 1;
    v.Show();
    EXPECT_EQ(v.Caption, "Histogram");
    EXPECT_EQ(v.RegKey, "\\Software\\VEXO\\GenericChart");
    EXPECT_FALSE(v.Starting);
    // The copy is a viewer of its own that carries over the series with their titles.
    TProfileViewer* copy = v.New1Click();
    EXPECT_EQ(copy->Chart1->SeriesCount(), 1);
    EXPECT_EQ(copy->Chart1->Series(0).Title, "Col 2");
    EXPECT_EQ(copy->Left, v.Left);  // the stored place: the screen's placement rule moves it off v's spot
    // With a first argument of 0, the value 5 leaves the window open and the value 0 hides it.
    v.InternalMessage(0, 5);
    EXPECT_TRUE(v.Visible());
    v.InternalMessage(0, 0);
    EXPECT_FALSE(v.Visible());
}

}  // namespace
}  // namespace lw
