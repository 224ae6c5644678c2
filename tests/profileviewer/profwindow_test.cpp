// Tests of the profile viewer window: menus reaching their operations, the
// mouse and keys on the chart, the tool box, the dialogs, the settings and
// the similarity matrix.
#include <gtest/gtest.h>

#include <functional>

#include "profileviewer/ProfFile.h"
#include "profileviewer/ProfState.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/ProfWindow.h"
#include "services/dIn2Param.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/canvas/Graphics.h"
#include "toolkit/core/BoxCodes.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Registry.h"

namespace lw {
namespace {

// Fixture for the window tests. Each test gets a fresh viewer whose registry values and files
// belong to a temporary home. Box answers, shown boxes and modal drivers live outside the viewer,
// so SetUp and TearDown reset them to keep one test's leftovers from steering the next.
class ProfWindowTest : public ::testing::Test {
protected:
    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse, so the viewer comes up after the home is in place and is gone before the home is
    // given back.
    lwtest::TempDir home;
    lwtest::HomeGuard guard{home.Path()};
    TProfileViewer v{nullptr};
    // An alias bound once to the window object of v, so v has to be declared before it.
    tProfWindow& w = *v.Win;

    void SetUp() override {
        SetBoxEcho(false);
        ClearAnswers();
        ClearShownBoxes();
        // A known size gives the mouse tests a plot area to aim at; the settings test also expects
        // these numbers, 600 and 400, in the size edits.
        v.Chart1->SetBounds(0, 0, 600, 400);
    }
    // Drivers are registered by the dialog's class name. Setting an empty one removes what a test
    // installed, so a later test that opens the same dialog does not run it.
    void TearDown() override {
        ClearAnswers();
        SetModalDriver("TSel_HM_Col", {});
        SetModalDriver("TdInput_2Parameter", {});
    }
    std::string File(const std::string& name) const { return home.Path() + "/" + name; }
    // n flat series at y = 10, 20, ... over x = 0..10.
    void AddFlat(int n) {
        // Counting from 1 ties title, height and number together: AddFlat(3) gives "S1" at y = 10
        // up to "S3" at y = 30, the last being Series(2). Series already on the chart stay.
        for (int i = 1; i <= n; ++i) {
            TChartSeries& s = v.Chart1->AddSeries(TSeriesKind::FastLine);
            s.Title = "S" + std::to_string(i);
            for (int x = 0; x <= 10; ++x) s.AddXY(x, 10.0 * i);
        }
    }
    // The bitmap is thrown away. Tests call this before they read pixel positions such as
    // ChartRect, CalcPosValue or the legend's EntryRects, which belong to a chart that has been
    // drawn.
    void Draw(TChart& c) {
        TBitmap b(c.Width, c.Height);
        c.Draw(b.Canvas(), Rect(0, 0, c.Width, c.Height));
    }
    // Press and release at one point with no move between them, which keeps it a click and not a
    // drag.
    void Click(TChart& c, int x, int y, TShiftState sh = 0, TMouseButton b = mbLeft) {
        c.MouseDown(b, sh, x, y);
        c.MouseUp(b, sh, x, y);
    }
    // A single move straight to the end point stands for the whole drag; from and to are chart
    // pixels, and no shift keys are held.
    void Drag(TChart& c, TPoint from, TPoint to, TMouseButton b = mbLeft) {
        c.MouseDown(b, 0, from.X, from.Y);
        c.MouseMove(0, to.X, to.Y);
        c.MouseUp(b, 0, to.X, to.Y);
    }
    // Reads the selection from its visible mark, a line pen of width 5, and returns one-based
    // series numbers in ascending order. The handlers called directly in the tests take zero-based
    // indexes, so index 2 appears here as 3.
    std::vector<int> Selected() const {
        std::vector<int> out;
        for (int i = 0; i < v.Chart1->SeriesCount(); ++i)
            if (v.Chart1->Series(i).LinePen.Width == 5) out.push_back(i + 1);
        return out;
    }
};

TEST_F(ProfWindowTest, EveryMenuEntryRunsSomething) {
    // A std::function and not a plain lambda, because the walk calls itself for submenus. p is the
    // path so far, joined with " > " in the form that Menu() looks up.
    std::function<void(const TMenuItem&, const std::string&)> walk = [&](const TMenuItem& m, const std::string& p) {
        for (int i = 0; i < m.Count(); ++i) {
            const TMenuItem& c = *m.Items(i);
            const std::string path = p.empty() ? c.Caption : p + " > " + c.Caption;
            // An entry with children needs no handler of its own; a leaf does, except for "&Help",
            // which may stand empty.
            if (c.Count() > 0) {
                walk(c, path);
            } else if (c.Caption != "&Help") {
                EXPECT_TRUE(bool(c.OnClick)) << path;
            }
            // Compares addresses, so the path must lead back to this very item. Two siblings with
            // the same caption would fail here, as one path cannot find both.
            EXPECT_EQ(w.Menu(path), &c) << path;
        }
    };
    walk(w.MainMenu1.Items, "");
    // The captions are lookup keys and must match letter for letter, ampersands included; a
    // changed caption breaks the paths used throughout these tests.
    for (const char* top : {"&File", "Edit", "F&ormat", "View", "Utilitites", "Window", "&Preferences", "&Help"})
        EXPECT_NE(w.Menu(top), nullptr) << top;
    // The popup menus are reached through the same lookup, with the menu's name as the first step
    // of the path.
    EXPECT_NE(w.Menu("POM_Axis > Scaling"), nullptr);
    EXPECT_NE(w.Menu("POM_Chart > POM_Chart_BackgroundColor"), nullptr);
}

// One viewer runs through the whole table, so the cases build on each other: the series pasted
// early is later integrated, saved, cleared and loaded again. Moving or removing a case changes
// what the following ones find.
TEST_F(ProfWindowTest, MenuEntriesReachTheirOperations) {
    // One menu entry: before queues the answer its box will take or prepares the state, and check
    // looks at the result after the click.
    struct Case {
        std::string path;
        std::function<void()> before;
        std::function<void()> check;
    };
    // Shared by two cases: "Save chart" writes this file and "Load chart" reads it back after the
    // series have been cleared.
    const std::string saved = File("chart.txt");
    const std::vector<Case> cases = {
        {"Utilitites > Demo data", [] {}, [&] { EXPECT_EQ(v.Chart1->SeriesCount(), 3); }},
        {"Edit > Copy data", [] { PushAnswer(TBoxAnswer::Input("all")); },
         [&] { EXPECT_EQ(Clipboard().AsText(), CopyDataText(*v.Chart1, v.Names, 0, 2)); }},
        {"Edit > y-values as row", [] { PushAnswer(TBoxAnswer::Input("2")); },
         [&] { EXPECT_EQ(Clipboard().AsText(), CopyYValuesText(*v.Chart1, 1, 1, false)); }},
        {"Edit > Paste data > y-data - column wise", [] { Clipboard().SetAsText("4\r\n5\r\n6\r\n"); },
         [&] {
             // Demo data made three series, so the pasted column is the fourth, at index 3. An
             // ASSERT in a check leaves just that lambda; the loop goes on with the next case.
             ASSERT_EQ(v.Chart1->SeriesCount(), 4);
             EXPECT_EQ(v.Chart1->Series(3).Count(), 3);
         }},
        {"Edit > Set marker / divider > X-line / divider", [] { PushAnswer(TBoxAnswer::Input("7")); },
         [&] {
             // The count is asserted first, as VDiv[0] may be read only if the divider is there.
             ASSERT_EQ(v.Overlays.VDivNum(), 1);
             EXPECT_FLOAT_EQ(v.Overlays.VDiv[0].x1, 7);
         }},
        {"Edit > Clear marker", [] { PushAnswer(TBoxAnswer::Input("vdiv")); },
         [&] { EXPECT_EQ(v.Overlays.VDivNum(), 0); }},
        {"F&ormat > Change chart type > Bar", [] { PushAnswer(TBoxAnswer::Input("all")); },
         [&] { EXPECT_EQ(v.Chart1->Series(2).Kind, TSeriesKind::Bar); }},
        {"F&ormat > Change chart type > Line", [] { PushAnswer(TBoxAnswer::Cancel()); },
         [&] { EXPECT_EQ(v.Chart1->Series(2).Kind, TSeriesKind::Bar); }},
        {"F&ormat > &Y-axis > &Scaling", [] { PushAnswer(TBoxAnswer::Input("-5,5")); },
         [&] {
             // Typed limits also switch the automatic scaling off, otherwise the chart would be
             // free to replace -5 and 5.
             EXPECT_FALSE(v.Chart1->LeftAxis.Automatic);
             EXPECT_EQ(v.Chart1->LeftAxis.Minimum, -5);
             EXPECT_EQ(v.Chart1->LeftAxis.Maximum, 5);
         }},
        {"F&ormat > &Y-axis > &Grid", [] {},
         [&] {
             // The entry toggles: the grid starts visible, so one click hides it, and the check
             // mark has to follow.
             EXPECT_FALSE(v.Chart1->LeftAxis.GridVisible);
             EXPECT_FALSE(w.Format_YAxis_Grid->Checked);
         }},
        {"F&ormat > &X-axis > &Grid", [] {}, [&] { EXPECT_FALSE(v.Chart1->BottomAxis.GridVisible); }},
        {"Edit > Transform data > Cumulative (Integration)", [] {},
         [&] {
             // Series(3) holds the pasted 4, 5, 6; their running sums are 4, 9, 15, so the last
             // point must be 15.
             const TChartSeries& s = v.Chart1->Series(3);
             EXPECT_FLOAT_EQ(float(s.YValue(s.Count() - 1)), 4 + 5 + 6);
         }},
        {"View > HIde chart", [] {},
         [&] {
             EXPECT_FALSE(v.Chart1->Visible);
             EXPECT_TRUE(w.View_HideChart->Checked);
             // The second click shows the chart again, which proves the toggle and gives the
             // following cases a visible chart.
             w.View_HideChart->Click();
             EXPECT_TRUE(v.Chart1->Visible);
         }},
        {"&File > Export data", [&] { PushAnswer(TBoxAnswer::File(File("export.txt"))); },
         [&] { EXPECT_TRUE(FileExists(File("export.txt"))); }},
        {"&File > Save chart", [&] { PushAnswer(TBoxAnswer::File(saved)); }, [&] { EXPECT_TRUE(FileExists(saved)); }},
        {"Edit > Clear all series", [] {}, [&] { EXPECT_EQ(v.Chart1->SeriesCount(), 0); }},
        {"&File > Load chart", [&] { PushAnswer(TBoxAnswer::File(saved)); },
         [&] { EXPECT_EQ(v.Chart1->SeriesCount(), 4); }},
        {"Utilitites > Stacked charts > Multi series => Stacked chart", [] {},
         [&] {
             // The loaded chart has four series and stacking gives each its own chart, hence 4.
             EXPECT_TRUE(v.Stack.Stacked);
             EXPECT_TRUE(w.Multichart->Checked);
             EXPECT_EQ(v.MultiChartNum(), 4);
         }},
        {"Utilitites > Stacked charts > Stacked chart => Multi series", [] {},
         [&] {
             // The way back must gather the four charts' series in Chart1 again without losing
             // one.
             EXPECT_FALSE(w.Multichart->Checked);
             EXPECT_EQ(v.Chart1->SeriesCount(), 4);
         }},
        {"Utilitites > Save profile colors", [&] { PushAnswer(TBoxAnswer::File(File("LineColors.txt"))); },
         [&] { EXPECT_TRUE(FileExists(File("LineColors.txt"))); }},
        {"&Preferences > Colors > Color palette > Primaries", [&] { w.Panel_C(4).Color = clBlack; },
         [&] { EXPECT_EQ(w.Panel_C(4).Color, 0x0000FFu); }},
        {"Window > New", [] {},
         [&] {
             // The new window is looked up as the last component of v. The cast gives null if that
             // component is something else, so it is checked before use.
             auto* copy = dynamic_cast<TProfileViewer*>(v.Components(v.ComponentCount() - 1));
             ASSERT_NE(copy, nullptr);
             EXPECT_EQ(copy->Chart1->SeriesCount(), 4);
         }},
        {"POM_Chart > POM_Chart_BackgroundColor", [] { PushAnswer(TBoxAnswer::Input("255")); },
         [&] { EXPECT_EQ(v.Chart1->ChartColor, 255u); }},
        {"&File > Exit", [&] { v.Show(); }, [&] { EXPECT_FALSE(v.Visible()); }},
    };
    for (const Case& c : cases) {
        // The answer has to be queued before the click, because the box takes it while Click() is
        // still running.
        c.before();
        TMenuItem* m = w.Menu(c.path);
        // Ends the whole test and not just this case: later cases rely on this one having run.
        ASSERT_NE(m, nullptr) << c.path;
        m->Click();
        // Adds the menu path to failures reported from inside check, whose own lines do not say
        // which entry was clicked.
        SCOPED_TRACE(c.path);
        c.check();
    }
}

TEST_F(ProfWindowTest, MenuFileEntriesLoadMarkersColorsAndDividers) {
    AddFlat(2);
    // Puts a horizontal divider on the chart as the marker to be saved.
    v.CommandInterpreter("hdiv=5");
    PushAnswer(TBoxAnswer::File(File("m.txt")));
    w.Menu("&File > Save marker")->Click();
    // With the overlays emptied first, the one divider found after loading can only have come from
    // the file.
    v.Overlays.ClearAll();
    PushAnswer(TBoxAnswer::File(File("m.txt")));
    w.Menu("&File > Load marker")->Click();
    EXPECT_EQ(v.Overlays.HDivNum(), 1);

    // One decimal colour a line, in series order: 255 goes to the first series and 65280
    // (0x00FF00) to the second.
    ASSERT_TRUE(WriteFileAtomic(File("c.txt"), "255\r\n65280\r\n"));
    PushAnswer(TBoxAnswer::File(File("c.txt")));
    w.Menu("Utilitites > Load profile colors")->Click();
    EXPECT_EQ(v.Chart1->Series(1).SeriesColor, 65280u);

    // Two item lines must give two dividers.
    ASSERT_TRUE(WriteFileAtomic(File("d.txt"), "item=chr1;100;0;0;0\r\nitem=chr2;200;0;0;0\r\n"));
    PushAnswer(TBoxAnswer::File(File("d.txt")));
    w.Menu("Utilitites > Vertical divider")->Click();
    EXPECT_EQ(v.Overlays.VDivNum(), 2);
    // A cancelled dialog changes nothing.
    PushAnswer(TBoxAnswer::Cancel());
    w.Menu("Edit > Clear marker")->Click();
    EXPECT_EQ(v.Overlays.VDivNum(), 2);
}

TEST_F(ProfWindowTest, ClickSelectsAndCtrlClickAddsOrRemoves) {
    AddFlat(5);
    // The handler takes a zero-based index, so 2 and then 4 with Ctrl select series 3 and 5.
    w.Chart1ClickSeries(2, 0);
    w.Chart1ClickSeries(4, ssCtrl);
    EXPECT_EQ(Selected(), (std::vector<int>{3, 5}));
    // Ctrl on a series that is already selected takes it out and leaves the other one selected.
    w.Chart1ClickSeries(2, ssCtrl);
    EXPECT_EQ(Selected(), (std::vector<int>{5}));
    // The spin edit follows the last click even when that click removed the series from the
    // selection: it shows 3 while only 5 is selected.
    EXPECT_EQ(w.SE_Tool_SeriesNumber.Value, 3);
    // The mouse on the chart: a click on the line of series 2 selects it alone.
    Draw(*v.Chart1);
    TChart& c = *v.Chart1;
    // Series 2 lies flat at y = 20, so axis position (5, 20) turned into pixels falls on its line
    // and on no other.
    Click(c, c.BottomAxis.CalcPosValue(5), c.LeftAxis.CalcPosValue(20));
    EXPECT_EQ(Selected(), (std::vector<int>{2}));
    EXPECT_EQ(w.Edit_Tool_SeriesName.Text, "S2");
    // The legend entry of series 4 with Ctrl adds it.
    const TRect r = c.Legend.EntryRects.at(3);
    // Aims at the middle of the fourth legend entry, whose rectangle has index 3.
    Click(c, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, ssCtrl);
    EXPECT_EQ(Selected(), (std::vector<int>{2, 4}));
    // The name edit renames the series of the spin edit.
    w.Edit_Tool_SeriesName.SetTextByUser("renamed");
    // The Ctrl click on the legend moved the spin edit to 4, so the new name goes to Series(3).
    EXPECT_EQ(c.Series(3).Title, "renamed");
    // The spin edit picks a series; its maximum follows the series count.
    EXPECT_EQ(w.SE_Tool_SeriesNumber.MaxValue, 5);
    // A number picked in the spin edit replaces the selection of 2 and 4; it does not add to it.
    w.SE_Tool_SeriesNumber.SetValueByUser(1);
    EXPECT_EQ(Selected(), (std::vector<int>{1}));
    // A colour panel colours the selected series; "Delete series" removes them.
    w.Panel_C(16).Click();
    EXPECT_EQ(c.Series(0).SeriesColor, 0xFF0000u);
    // The series colour and the line pen's colour are separate fields, and the panel has to set
    // both.
    EXPECT_EQ(c.Series(0).LinePen.Color, 0xFF0000u);
    EXPECT_NE(c.Series(1).SeriesColor, 0xFF0000u);
    w.Button_DeleteSeries.Click();
    // Series 1 alone was selected, so four of five remain and the former second series moves up to
    // index 0.
    ASSERT_EQ(c.SeriesCount(), 4);
    EXPECT_EQ(c.Series(0).Title, "S2");
    // SeriesLUT is not part of the window object; deleting the selected series has to empty it
    // too.
    EXPECT_TRUE(SeriesLUT.empty());
}

TEST_F(ProfWindowTest, MouseZoomsScrollsAndOpensTheAxisMenu) {
    AddFlat(3);
    TChart& c = *v.Chart1;
    Draw(c);
    // Taken from the first drawing and used for the later drags and the click beside the axis as
    // well.
    const TRect r = c.ChartRect();
    // A left drag to the right and down, 90 pixels each way, zooms in.
    Drag(c, {r.Left + 10, r.Top + 10}, {r.Left + 100, r.Top + 100});
    EXPECT_TRUE(c.Zoomed());
    w.Menu("View > Zoom > Reset")->Click();
    EXPECT_FALSE(c.Zoomed());
    int scrolls = 0;
    // Counts scroll events; it is set after the zoom part, so just the right drag below can raise
    // the count.
    c.OnScroll = [&](TChart&) { ++scrolls; };
    Drag(c, {r.Left + 50, r.Top + 50}, {r.Left + 80, r.Top + 60}, mbRight);
    EXPECT_GT(scrolls, 0);
    // A right click on the left axis opens the axis menu for it.
    Draw(c);
    // Changed behind the menu's back, so the unchecked entry below shows that opening the menu
    // reads the axis afresh.
    c.LeftAxis.GridVisible = false;
    // Ten pixels left of the plot area at half its height is on the left axis.
    Click(c, r.Left - 10, (r.Top + r.Bottom) / 2, 0, mbRight);
    // The Tag remembers which axis was clicked, 1 being the left one; the menu's entries then act
    // on that axis.
    EXPECT_EQ(w.POM_Axis.Tag, 1);
    EXPECT_FALSE(w.POM_Axis_Grd->Checked);
    w.Menu("POM_Axis > Grd")->Click();
    EXPECT_TRUE(c.LeftAxis.GridVisible);
    PushAnswer(TBoxAnswer::Input("AUTO"));
    w.Menu("POM_Axis > Scaling")->Click();
    EXPECT_TRUE(c.LeftAxis.Automatic);
    // An empty range is refused and leaves the axis alone.
    PushAnswer(TBoxAnswer::Input("5,5"));
    w.Menu("POM_Axis > Scaling")->Click();
    EXPECT_TRUE(c.LeftAxis.Automatic);
}

TEST_F(ProfWindowTest, ZoomingOneStackedChartSetsTheOthers) {
    AddFlat(3);
    // Three series become three charts, one for each series.
    w.Menu("Utilitites > Stacked charts > Multi series => Stacked chart")->Click();
    ASSERT_EQ(v.MultiChartNum(), 3);
    TChart& second = *v.Stack.Charts[1];
    Draw(second);
    const TRect r = second.ChartRect();
    // The drag spans nearly the full plot height, 2 pixels short at either end, and 100 pixels of
    // width, so it is mainly a zoom in x.
    Drag(second, {r.Left + 20, r.Top + 2}, {r.Left + 120, r.Bottom - 2});
    // Without a real zoom the ranges compared below could agree simply because nothing had
    // changed.
    ASSERT_TRUE(second.Zoomed());
    // The charts at 0 and 2 are the ones the mouse did not touch; their x range must follow the
    // chart at 1.
    for (int i : {0, 2}) {
        EXPECT_DOUBLE_EQ(v.Stack.Charts[ix(i)]->BottomAxis.Minimum, second.BottomAxis.Minimum) << i;
        EXPECT_DOUBLE_EQ(v.Stack.Charts[ix(i)]->BottomAxis.Maximum, second.BottomAxis.Maximum) << i;
    }
    // While stacked the colour panels colour the first series of chart v.
    w.SE_Tool_SeriesNumber.Value = 2;
    // The spin edit's number is one-based: 2 means Charts[1], which is second. The chart at 0 must
    // keep its colour.
    w.Panel_C(5).Click();
    EXPECT_EQ(second.Series(0).SeriesColor, 0x0000C3u);
    EXPECT_NE(v.Stack.Charts[0]->Series(0).SeriesColor, 0x0000C3u);
}

TEST_F(ProfWindowTest, NavigationButtonsStepThroughTheSeries) {
    AddFlat(3);
    // The navigation buttons stay hidden until ProfileNavigation_View(true) shows them;
    // Prof_Select remains hidden even then.
    EXPECT_FALSE(w.Prof_1Line.Visible);
    w.ProfileNavigation_View(true);
    EXPECT_TRUE(w.Prof_Right.Visible);
    EXPECT_FALSE(w.Prof_Select.Visible);
    // Collects the one-based numbers of the series being shown. This reads Active and has nothing
    // to do with the selection that Selected() reads from the pen width.
    auto active = [&] {
        std::vector<int> out;
        for (int i = 0; i < v.Chart1->SeriesCount(); ++i)
            if (v.Chart1->Series(i).Active) out.push_back(i + 1);
        return out;
    };
    w.Prof_1Line.Click();
    EXPECT_EQ(active(), (std::vector<int>{1}));
    w.Prof_Right.Click();
    EXPECT_EQ(active(), (std::vector<int>{2}));
    // The buttons were at series 2, so the first click goes to 1 and the second passes the start.
    w.Prof_Left.Click();
    w.Prof_Left.Click();
    EXPECT_EQ(active(), (std::vector<int>{3}));  // wraps to the end
    w.Prof_First.Click();
    EXPECT_EQ(active(), (std::vector<int>{1}));
    // Leaves the single-series view and makes every series active again.
    w.Prof_MLine.Click();
    EXPECT_EQ(active(), (std::vector<int>{1, 2, 3}));
}

TEST_F(ProfWindowTest, CameraCopiesOrHandsTheModeToTheImageWriter) {
    AddFlat(1);
    // Text is put there first, so the bitmap found afterwards must come from the camera button.
    Clipboard().SetAsText("text");
    w.TB_Camera.Click();
    EXPECT_TRUE(Clipboard().HasBitmap());
    std::vector<int> modes;
    // With a handler set, the camera button hands over an empty file name and a mode number; the
    // handler notes the modes in the order of the clicks.
    w.OnChartSave = [&](const std::string& fn, int mode) {
        EXPECT_TRUE(fn.empty());
        modes.push_back(mode);
    };
    w.TB_CameraClick(0);
    w.TB_CameraClick(ssShift);
    // With both keys held Ctrl wins over Shift: the mode is 2 and not 3.
    w.TB_CameraClick(ssCtrl | ssShift);
    EXPECT_EQ(modes, (std::vector<int>{0, 3, 2}));  // Shift: JPEG, Ctrl: metafile, as the hint says
}

TEST_F(ProfWindowTest, KeysSelectAbortAndRefresh) {
    AddFlat(3);
    // 65 and 97 are the codes of "A" and "a", so the key is taken in either case. Ctrl selects
    // every series, and Ctrl with Shift clears the selection.
    v.KeyDown(65, ssCtrl);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
    v.KeyDown(97, ssCtrl | ssShift);
    EXPECT_TRUE(Selected().empty());
    // The request is a flag outside the viewer, so it is cleared first to show that Esc is what
    // sets it.
    SetProfAbortRequest(false);
    v.KeyDown(VK_ESCAPE);
    EXPECT_TRUE(ProfAbortRequested());
    // A new viewer leaves the request as it is: an Esc meant for a run that
    // is going still stops it (issue 57); the next run clears it.
    TProfileViewer other(nullptr);
    other.FormCreate(nullptr);
    EXPECT_TRUE(ProfAbortRequested());
    // Cleared again so that the flag does not reach the tests that follow.
    SetProfAbortRequest(false);
    // The chart has been invalidated before, so only a rise over this count shows that the key
    // 0x74 (F5) refreshes it.
    const int before = v.Chart1->Invalidations();
    v.KeyDown(0x74);
    EXPECT_GT(v.Chart1->Invalidations(), before);
}

TEST_F(ProfWindowTest, ToolBoxChecksTitlesSizeAnd3D) {
    AddFlat(2);
    TChart& c = *v.Chart1;
    w.CB_ShowGrid.Click();
    // Fails if either grid is still visible: one check box governs both axes.
    EXPECT_FALSE(c.LeftAxis.GridVisible || c.BottomAxis.GridVisible);
    w.CB_SeriesLegend.Click();
    EXPECT_FALSE(c.Legend.Visible);
    w.CB_LogY.Click();
    EXPECT_TRUE(c.LeftAxis.Logarithmic);
    w.CheckBox1.Click();
    EXPECT_TRUE(c.Legend.CheckBoxes);
    w.Edit_XTitle.SetTextByUser("Position");
    w.Edit_YTitle.SetTextByUser("Coverage");
    w.Edit_Chart_Title.SetTextByUser("chr1");
    EXPECT_EQ(c.BottomAxis.Title, "Position");
    EXPECT_EQ(c.LeftAxis.Title, "Coverage");
    EXPECT_EQ(c.Title, "chr1");
    // With Fit ticked a typed size leaves the chart as its page has it.
    c.SetBounds(c.Left, c.Top, 640, 420);  // as the screen sizes it
    w.Edit_Width.SetTextByUser("750");
    w.Edit_Height.SetTextByUser("250");
    // The edits now say 750 by 250, but the chart keeps the 640 by 420 it was given while Fit is
    // ticked.
    EXPECT_EQ(c.Width, 640);
    EXPECT_EQ(c.Height, 420);
    w.Edit_Width.Text = "800";
    w.Edit_Height.Text = "300";
    // Unticking Fit applies both edits at once, here 800 by 300.
    w.CB_Fit.Click();  // unchecked: the edits' size
    EXPECT_EQ(c.Width, 800);
    EXPECT_EQ(c.Height, 300);
    // Sizes are limited to 100..10000; text that is no number counts as 0.
    const std::pair<const char*, int> sizes[] = {{"50", 100}, {"20000", 10000}, {"750", 750}, {"x", 100}};
    // Fit is off here, so a typed width takes effect directly, after the limits: "50" becomes 100,
    // "20000" becomes 10000, and "x" counts as 0 and is raised to 100.
    for (auto [text, want] : sizes) {
        w.Edit_Width.SetTextByUser(text);
        EXPECT_EQ(c.Width, want) << text;
    }
    w.Edit_Width.SetTextByUser("800");
    // Ticked again: the page's size.
    w.CB_Fit.Click();
    // The chart stood at 800 by 300, so the page's size must have been kept while Fit was off.
    EXPECT_EQ(c.Width, 640);
    EXPECT_EQ(c.Height, 420);
    // 3D: the button shows the options; track bars and edits set the view.
    EXPECT_FALSE(w.GB_3D.Visible);
    w.TB_Button_3D.Click();
    EXPECT_TRUE(c.View3DOptions.View3D);
    EXPECT_TRUE(w.GB_3D.Visible);
    w.TB_Elevation.SetPositionByUser(300);
    EXPECT_EQ(c.View3DOptions.Elevation, 300);
    w.TB_3DPercent.SetPositionByUser(40);
    EXPECT_EQ(c.View3DOptions.Chart3DPercent, 40);
    // The edit beside the track bar has to show the value the bar was moved to.
    EXPECT_EQ(w.Edit_3DPercent.Text, "40");
    w.Edit_OrthoAngle.Text = "30";
    // The typed angle takes effect when the edit is left: 30 goes to the view and to the track
    // bar, which keeps the three in step.
    w.Tools_Edit_OrthogonalExit(1);
    EXPECT_EQ(c.View3DOptions.OrthoAngle, 30);
    EXPECT_EQ(w.TB_OrthoAngle.Position, 30);
    // The button carries its angle in its Tag, so one handler serves the fixed angles.
    w.TB_3d_45Click(w.TB_3d_135.Tag);
    EXPECT_EQ(c.View3DOptions.OrthoAngle, 135);
    w.CB_Orthogonal.Click();
    EXPECT_FALSE(c.View3DOptions.Orthogonal);
    w.TB_ToolBox.Click();
    EXPECT_TRUE(w.Panel_ToolBox.Visible);
    w.TB_StayOnTop.Click();
    EXPECT_EQ(v.FormStyle, fsStayOnTop);
    w.TB_StayOnTop.Click();
    EXPECT_EQ(v.FormStyle, fsNormal);
}

TEST_F(ProfWindowTest, SeriesTypeDialogChangesTheNamedSeries) {
    // changed[i] says whether series i + 1 must take the new type. In "2, x, 9" just the 2 counts,
    // as "x" is no number and 9 is beyond the three series; an empty answer means all of them, and
    // "0,-1" matches none.
    const struct {
        const char* answer;
        std::vector<bool> changed;
    } cases[] = {
        {"2, x, 9", {false, true, false}}, {"", {true, true, true}},        {"All series", {true, true, true}},
        {"3,1", {true, false, true}},      {"0,-1", {false, false, false}},
    };
    for (const auto& k : cases) {
        // Fresh series each round, because a type changed by the previous answer would otherwise
        // still be there.
        v.Chart1->FreeAllSeries();
        AddFlat(3);
        ClearShownBoxes();
        PushAnswer(TBoxAnswer::Input(k.answer));
        // The argument 20 selects the point type. The call returns true even for "0,-1", where no
        // series changes.
        EXPECT_TRUE(w.Barchart1Click(20));
        ASSERT_EQ(ShownBoxes().size(), 1u);
        EXPECT_EQ(ShownBoxes()[0].Caption, "ProfileViewer - Change series type");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(v.Chart1->Series(i).Kind == TSeriesKind::Point, k.changed[ix(i)]) << k.answer << " " << i;
    }
}

TEST_F(ProfWindowTest, GradientDialogColoursTheSeries) {
    AddFlat(4);
    // Plays the user while the dialog is open. It is found by the dialog's class name, since the
    // menu entry creates the dialog itself.
    SetModalDriver("TSel_HM_Col", [](TForm& f) {
        auto& d = dynamic_cast<TSel_HM_Col&>(f);
        // The gradient runs between two colours, so the third panel is hidden.
        EXPECT_FALSE(d.Panel3.Visible);
        // Queued before the panel is clicked, as the click opens the colour dialog that takes it.
        // The start is black (0), the end white (0xFFFFFF).
        PushAnswer(TBoxAnswer::Input("0"));
        d.Panel1.Click();
        PushAnswer(TBoxAnswer::Input(std::to_string(0xFFFFFF)));
        d.Panel2.Click();
        d.BitBtn1.Click();
        // Both drivers return mrNone, so the outcome is decided by the button clicked, OK here and
        // Cancel further down.
        return mrNone;
    });
    w.Menu("F&ormat > Gradient")->Click();
    // 255 * i / 4 rounded: 0, 64, 128, 191 (R: round(255 * 0:3 / 4)).
    const int grey[] = {0, 64, 128, 191};
    // The divisor is the number of series, 4, and not the number of steps between them, 3, so the
    // last series stops at 191 and does not reach white.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v.Chart1->Series(i).SeriesColor, RGB(grey[i], grey[i], grey[i])) << i;
        EXPECT_EQ(v.Chart1->Series(i).LinePen.Color, RGB(grey[i], grey[i], grey[i])) << i;
    }
    // Cancel changes nothing.
    SetModalDriver("TSel_HM_Col", [](TForm& f) {
        dynamic_cast<TSel_HM_Col&>(f).BitBtn2.Click();
        return mrNone;
    });
    w.Menu("F&ormat > Gradient")->Click();
    EXPECT_EQ(v.Chart1->Series(3).SeriesColor, RGB(191, 191, 191));
}

TEST_F(ProfWindowTest, HeatmapColourDialogPresetsAndHelp) {
    TSel_HM_Col d(nullptr);
    EXPECT_EQ(d.aResult, -1);
    EXPECT_EQ(d.Col1, clBtnFace);
    // Colours set before ShowModal are what the panels start with, as the handler sees on Panel3.
    d.Col1 = 1;
    d.Col2 = 2;
    d.Col3 = 3;
    // This handler belongs to the one dialog object, in contrast to the drivers registered by
    // class name.
    d.ModalHandler = [](TForm& f) {
        auto& s = dynamic_cast<TSel_HM_Col&>(f);
        EXPECT_EQ(s.Panel3.Color, 3u);
        PushAnswer(TBoxAnswer::Cancel());
        s.Panel3.Click();  // a cancelled colour dialog keeps the panel
        EXPECT_EQ(s.Panel3.Color, 3u);
        s.BitBtn2.Click();
        return mrNone;
    };
    d.ShowModal();
    // -1 is the starting value too, so a cancelled dialog reads like one that was not used.
    EXPECT_EQ(d.aResult, -1);
    d.BitBtn3.Click();
    ASSERT_FALSE(ShownBoxes().empty());
    EXPECT_EQ(ShownBoxes().back().Caption, "VEXO - set custom hetmap colors");
    EXPECT_EQ(ShownBoxes().back().Text,
              "1. Click one of the three \"Color panels\"\n\n2. From the colodialog, select a color\n\n"
              "3. Click OK-Button to accepa and apply settings\n   Click Cancel-Button to leave any action.");
}

TEST_F(ProfWindowTest, IndividualBarColoursAndTheirInformationBoxes) {
    AddFlat(1);  // 11 points
    // Installs a driver that fills in the series number and the bar list. It copies both strings,
    // because it runs later, after this call has returned.
    auto answer = [](std::string sid, std::string bar) {
        SetModalDriver("TdInput_2Parameter", [sid, bar](TForm& f) {
            auto& d = dynamic_cast<TdInput_2Parameter&>(f);
            EXPECT_EQ(d.Caption, "Set individual bar colors");
            // The dialog opens with series 1 already filled in.
            EXPECT_EQ(d.Edit1.Text, "1");
            d.Edit1.Text = sid;
            d.Edit2.Text = bar;
            d.Button_OK.Click();
            return mrNone;
        });
    };
    answer("1", "1,3..4");
    // The colour is asked for after the parameter dialog; hexadecimal text is accepted.
    PushAnswer(TBoxAnswer::Input("0x123456"));
    w.Menu("F&ormat > Set individual bar colors")->Click();
    // Point numbers count from the last point: 1, 3 and 4 of 11 are the
    // 11th, 9th and 8th.
    const TChartSeries& s = v.Chart1->Series(0);
    ASSERT_EQ(s.Count(), 11);
    // The index is the count minus the bar number: 11 - 1 = 10, 11 - 3 = 8 and 11 - 4 = 7. The
    // equality also demands that the other eight points do not have the colour.
    for (int k = 0; k < s.Count(); ++k) EXPECT_EQ(s.PointColor(k) == 0x123456u, k == 10 || k == 8 || k == 7) << k;
    // Series numbers run from 1 to the series count, here 1, so "x", "0" and "2" are refused. The
    // last row has a valid series but the word "Selected" as its bar list.
    const struct {
        const char* sid;
        const char* bar;
        const char* text;
    } bad[] = {
        {"x", "1", "Invalid Series ID !!\n\nTry agian."},
        {"0", "1", "Invalid Series ID !!\n\nTry agian."},
        {"2", "1", "Invalid Series ID !!\n\nTry agian."},
        {"1", "Selected", "Invalid Bar ID !!\n\"Selection\" not possible.\n\nTry agian."},
    };
    for (const auto& b : bad) {
        ClearShownBoxes();
        // Replaces the previous driver, so every round types its own pair.
        answer(b.sid, b.bar);
        w.Setindividualbarcolors1Click();
        ASSERT_FALSE(ShownBoxes().empty()) << b.sid;
        EXPECT_EQ(ShownBoxes().back().Caption, "VEXO - Set individual bar color");
        EXPECT_EQ(ShownBoxes().back().Text, b.text);
    }
}

// Edit > Paste data takes numbers only: NA, NaN, Inf and numbers beyond the
// double range are skipped, or counted as errors in the row-wise report.
TEST_F(ProfWindowTest, PasteTakesNoMissingValueForANumber) {
    // Of the seven lines the first and the last are taken; 1e400 is written as a number but
    // exceeds the range of a double.
    Clipboard().SetAsText("1\ninf\nnan\nNA\n-Infinity\n1e400\n2\n");
    w.Menu("Edit > Paste data > y-data - column wise")->Click();
    ASSERT_EQ(v.Chart1->SeriesCount(), 1);
    const TChartSeries& s = v.Chart1->Series(0);
    ASSERT_EQ(s.Count(), 2);
    EXPECT_EQ(s.YValue(0), 1);
    EXPECT_EQ(s.YValue(1), 2);
    // The second value gets x = 1 although five lines lie between: x counts the accepted values
    // from 0 and leaves no gaps.
    EXPECT_EQ(s.XValue(1), 1);

    v.Chart1->FreeAllSeries();
    w.Memo.Clear();
    // The first field is the row's label and is not counted. Of the other four, "inf" and "NaN"
    // are the 2 errors, which the report includes in its 4 values.
    Clipboard().SetAsText("row\t1\tinf\tNaN\t2\n");
    w.Menu("Edit > Paste data > y-data - row wise")->Click();
    ASSERT_EQ(v.Chart1->SeriesCount(), 1);
    EXPECT_EQ(v.Chart1->Series(0).Count(), 2);
    ASSERT_GE(w.Memo.Lines.Count(), 2);
    EXPECT_EQ(w.Memo.Lines[1], "4 values parsed, 2 errors.");
}

TEST_F(ProfWindowTest, SimilarityMatrixOfTwoSeries) {
    // x = 1..10 and y = 6..20: the channel histograms separate the integers,
    // so D is the sample D. R: ks.test(1:10, 6:20, exact = FALSE)$p.value
    // = 0.00965589890103458; a series against itself: D = 0, p = 1.
    TChartSeries& a = v.Chart1->AddSeries(TSeriesKind::FastLine);
    a.Title = "first";
    // After x = 10 the first series is complete while the second has 5 of its 15 values, so D = 1
    // - 1/3 = 2/3. With 10 * 15 / 25 = 6 the leading term is 2 * exp(-2 * 6 * 4/9), about 0.00966.
    for (int x = 1; x <= 10; ++x) a.AddXY(x, x);
    TChartSeries& b = v.Chart1->AddSeries(TSeriesKind::FastLine);
    b.Title = "second";
    for (int x = 6; x <= 20; ++x) b.AddXY(x, x);
    w.Menu("Utilitites > Similarity test > Kolmogorov Smirnov - Data as values")->Click();
    // The matrix is symmetric with 1 on its diagonal, followed by a table that gives each number
    // its series title and point count.
    const std::vector<std::string> want = {
        "\\\t1\t2",
        "1\t1.0000E+000\t9.6559E-003",
        "2\t9.6559E-003\t1.0000E+000",
        "#\tName\tn",
        "1\t=\tfirst\t10",
        "2\t=\tsecond\t15",
        "",  // the caret's line for the next console command
    };
    // The exact count matters: the empty last line belongs to the expected output.
    ASSERT_EQ(w.Memo.Lines.Count(), int(want.size()));
    for (int i = 0; i < int(want.size()); ++i) EXPECT_EQ(w.Memo.Lines[ix(i)], want[ix(i)]);
    // Histogram mode asks for the count numbers; Cancel writes nothing.
    w.Memo.Clear();
    PushAnswer(TBoxAnswer::Cancel());
    // The argument 1 chooses histogram mode, the one that asks a question first.
    w.KolmogorovSmirnovClick(1);
    EXPECT_EQ(w.Memo.Lines.Count(), 0);
    PushAnswer(TBoxAnswer::Input("100,x"));
    w.KolmogorovSmirnovClick(1);
    // The answer is kept as typed, including the part that is no number.
    EXPECT_EQ(v.KS_Ns, "100,x");
    ASSERT_EQ(w.Memo.Lines.Count(), 6);
    // The first series takes the typed 100 as its n; "x" gives no number, so the second falls back
    // to its 15 points.
    EXPECT_EQ(w.Memo.Lines[4], "1\t=\tfirst\t100");
    EXPECT_EQ(w.Memo.Lines[5], "2\t=\tsecond\t15");
    // The Info page's buttons.
    w.Button_MemoCopy.Click();
    EXPECT_EQ(Clipboard().AsText(), w.Memo.Lines.Text());
    std::string ran;
    // Catches the command the help button sends, so the test sees its text, "help".
    w.OnMacroStep = [&](const std::string& c) { ran = c; };
    w.Button_MemoHelp.Click();
    EXPECT_EQ(ran, "help");
    w.Button_MemoClear.Click();
    EXPECT_EQ(w.Memo.Lines.Count(), 0);
}

TEST_F(ProfWindowTest, SettingsOfTheWindowAndToolBox) {
    v.Show();
    // The edits take the chart's size from SetUp, as no stored size exists in the fresh home.
    EXPECT_EQ(w.Edit_Width.Text, "600");
    EXPECT_EQ(w.Edit_Height.Text, "400");
    EXPECT_FALSE(w.Panel_ToolBox.Visible);
    EXPECT_EQ(w.Panel_C(1).Color, 0xDCDCFFu);
    EXPECT_EQ(w.Panel_C(24).Color, 0xAAAA00u);
    EXPECT_EQ(v.Chart1->Title, "  ");
    EXPECT_EQ(w.PageControl1.ActivePage(), &w.TS_Chart);
    w.TB_ToolBox.Click();
    w.TB_StayOnTop.Click();
    w.Panel_C(2).Color = 1234;
    // The edits are filled without the user's route, so what is tested is the saving of one size
    // and one empty field.
    w.Edit_Width.Text = "800";
    w.Edit_Height.Text = "";
    // Closing is what writes the settings, so the registry is read after it.
    v.Close();
    TRegistry reg;
    // The false means that the key is not created, so opening fails if Close() did not write it.
    ASSERT_TRUE(reg.OpenKey("\\Software\\VEXO\\GenericChart\\System", false));
    // Both edits share one value, split by a comma; the empty height leaves "800,". The value
    // names are lookup keys and must stay exactly as stored.
    EXPECT_EQ(reg.ReadString("Cusom size"), "800,");
    EXPECT_EQ(reg.ReadString("Stay on top"), "true");
    ASSERT_TRUE(reg.OpenKey("\\Software\\VEXO\\GenericChart", false));
    EXPECT_EQ(reg.ReadString("Show tool box"), "yes");
    // The default 0 differs from 1234, so a missing value cannot pass.
    EXPECT_EQ(reg.ReadIntegerDef("Custom color 2", 0), 1234);
    TProfileViewer again(nullptr);
    again.Show();
    EXPECT_EQ(again.Win->Edit_Width.Text, "800");
    // An empty stored height leaves the chart's own 400 in place, while the stored width of 800 is
    // taken.
    EXPECT_EQ(again.Win->Edit_Height.Text, "400");
    EXPECT_TRUE(again.Win->Panel_ToolBox.Visible);
    EXPECT_EQ(again.Win->Panel_C(2).Color, 1234u);
    EXPECT_EQ(again.FormStyle, fsStayOnTop);
    // The pin shows the stored state pressed.
    EXPECT_TRUE(again.Win->TB_StayOnTop.Down);
}

TEST_F(ProfWindowTest, DroppedFilesOpenOnlyTheLast) {
    std::vector<std::string> imported;
    // Stands in for the table import and notes each file it is handed; true reports success.
    v.OnImportTable = [&](const std::string& fn) {
        imported.push_back(fn);
        return true;
    };
    for (const char* n : {"a.txt", "b.txt", "X.TEE"}) ASSERT_TRUE(WriteFileAtomic(File(n), "1\t2\r\n"));
    v.DropFiles({File("a.txt"), File("b.txt"), File("X.TEE")});
    // Even the last file goes through the import handler, whatever its extension, and the two
    // before it are not opened.
    EXPECT_EQ(imported, (std::vector<std::string>{File("X.TEE")}));
}

// Runs without the fixture, so it has to set up and clear the box state itself.
TEST(ProfState, PauseAnswerIsKeptUntilCleared) {
    SetBoxEcho(false);
    ClearShownBoxes();
    ClearResumeAnswer();
    EXPECT_EQ(ResumeAnswer(), 0);
    PushAnswer(IDNO);
    EXPECT_FALSE(AskResumeScript());
    // The answer stays readable after the call, so code that did not ask the question can still
    // see that it was No.
    EXPECT_EQ(ResumeAnswer(), IDNO);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Caption, "VEXO-Profile viewer");
    EXPECT_EQ(ShownBoxes()[0].Text, "Resume script ?");
    PushAnswer(IDYES);
    // The stored No does not settle the next question: the box's new answer counts.
    EXPECT_TRUE(AskResumeScript());
    ClearResumeAnswer();
    EXPECT_EQ(ResumeAnswer(), 0);
    // The queue is shared by the whole test program, so nothing may stay in it.
    ClearAnswers();
}

}  // namespace
}  // namespace lw
