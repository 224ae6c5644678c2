// Tests of what the profile viewer shows of its work: the log on the "Info"
// page and its console, the status bar while an operation runs, the stacked
// view in its panel (operations while stacked, the x scale, the mouse),
// automatic series colours, missing values through the transforms and the
// export, the stored window position and the point-removal buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "profileviewer/ProfExport.h"
#include "profileviewer/ProfOps.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/ProfWindow.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowsFixture.h"
#include "toolkit/canvas/Graphics.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Registry.h"

namespace lw {
namespace {

using lwtest::TempDir;

class Viewer : public lwtest::WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        v = Application.CreateForm<TProfileViewer>();
        v->Chart1->SetBounds(0, 0, 600, 400);
    }
    void TearDown() override {
        SetScreenPump({});
        WindowsTest::TearDown();
    }
    // Series "S1".."Sn", series k at y = k * (1, 2, 3, 4, 5).
    void AddSeries(int n) {
        for (int k = 1; k <= n; ++k) {
            const std::vector<float> y = {0, 1.0f * k, 2.0f * k, 3.0f * k, 4.0f * k, 5.0f * k};
            v->Get_Line(0, 5, y, "S" + std::to_string(k));
        }
    }
    std::vector<std::string> Titles(TChart& c) {
        std::vector<std::string> t;
        for (int i = 0; i < c.SeriesCount(); ++i) t.push_back(c.Series(i).Title);
        return t;
    }
    TempDir dir;
    lwtest::HomeGuard home{dir.Path()};
    TProfileViewer* v = nullptr;
    tProfWindow& W() { return *v->Win; }
};

TEST_F(Viewer, TheLogIsTheInfoMemoAndEnterThereRunsTheCaretsLine) {
    AddSeries(2);
    TMemo& memo = W().Memo;
    v->Profile_Operations("all", poAverage);
    ASSERT_GT(memo.Lines.Count(), 0);
    EXPECT_EQ(memo.Lines[memo.Lines.Count() - 1], "Add profile average - Series: all; Parameter: ");
    // A command typed on a line of its own, Enter with the caret on it.
    memo.Lines.Add("help");
    memo.CaretLine = memo.Lines.Count() - 1;
    const int before = memo.Lines.Count();
    memo.KeyDown(VK_RETURN);
    ASSERT_GT(memo.Lines.Count(), before + 40);
    EXPECT_EQ(memo.Lines[before + 1], "Available commands:");
    // Enter on an empty line or another key runs nothing.
    memo.Lines.Add("");
    memo.CaretLine = memo.Lines.Count() - 1;
    const int after = memo.Lines.Count();
    memo.KeyDown(VK_RETURN);
    memo.CaretLine = before - 1;
    memo.KeyDown('A');
    EXPECT_EQ(memo.Lines.Count(), after);
    W().Button_MemoClear.Click();
    EXPECT_TRUE(v->LogLines.empty());
}

// The screen is drawn as the run lets the events through (its polls, the
// first one as it begins): the busy colour and the macro's status text.
TEST_F(Viewer, StatusBarShowsBusyColourAndProgressWhileATransformRuns) {
    std::vector<float> y(200001, 2.0f);
    v->Get_Line(0, 200000, y, "long");
    std::vector<std::pair<TColor, std::string>> seen;
    SetScreenPump([&] { seen.emplace_back(W().StatusBar1.Color, W().StatusBar1.Panels[1].Text); });
    v->Macro_Step("edit.transform.log2=all");
    SetScreenPump({});
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().first, ProfBusyColor);
    EXPECT_EQ(seen.front().second, "Log2 transforming ...");  // the macro's status text first
    EXPECT_EQ(W().StatusBar1.Color, clBtnFace);
    EXPECT_EQ(W().StatusBar1.Panels[1].Text, "");
    EXPECT_FLOAT_EQ(float(v->Chart1->Series(0).YValue(5)), 1.0f);
}

TEST_F(Viewer, StackedViewInItsPanelKeepsWhatOperationsMadeAfterUnstacking) {
    AddSeries(3);
    W().Menu("Utilitites > Stacked charts > Multi series => Stacked chart")->Click();
    ASSERT_EQ(v->MultiChartNum(), 3);
    EXPECT_TRUE(W().StackPanel.Visible);
    EXPECT_FALSE(v->Chart1->Visible);
    // The panel's size is shared out; a resize follows.
    W().StackPanel.SetBounds(0, 0, 500, 330);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v->Stack.Charts[ix(i)]->Top, 110 * i);
        EXPECT_EQ(v->Stack.Charts[ix(i)]->Height, 110);
        EXPECT_EQ(v->Stack.Charts[ix(i)]->Width, 500);
    }
    // What the panel shows: the three profiles, one above the other.
    TBitmap image;
    W().StackPanel.GetImage(image);
    for (int i = 0; i < 3; ++i) {
        const TColor colour = v->Stack.Charts[ix(i)]->Series(0).SeriesColor;
        int found = 0;
        for (int y = 110 * i; y < 110 * (i + 1); ++y)
            for (int x = 0; x < image.Width(); ++x) found += image.ScanLine(y)[x] == colour ? 1 : 0;
        EXPECT_GT(found, 20) << "chart " << i + 1;
    }
    // An average, a deletion and a segmentation act on the charts shown.
    v->Macro_Step("edit.transform.profile.average=all;");
    ASSERT_EQ(v->MultiChartNum(), 4);
    EXPECT_EQ(v->Stack.Charts[3]->Series(0).Title, "Average");
    EXPECT_FLOAT_EQ(float(v->Stack.Charts[3]->Series(0).YValue(2)), 6.0f);  // (3 + 6 + 9) / 3
    v->Macro_Step("series.del=2");
    EXPECT_EQ(v->MultiChartNum(), 3);
    v->Macro_Step("edit.transform.segmentation=method=ttest");
    const int segmented = v->MultiChartNum();
    EXPECT_GE(segmented, 3);
    W().Menu("Utilitites > Stacked charts > Stacked chart => Multi series")->Click();
    EXPECT_FALSE(W().StackPanel.Visible);
    EXPECT_TRUE(v->Chart1->Visible);
    ASSERT_EQ(v->Chart1->SeriesCount(), segmented);
    const std::vector<std::string> titles = Titles(*v->Chart1);
    EXPECT_EQ(std::vector<std::string>(titles.begin(), titles.begin() + 3),
              (std::vector<std::string>{"S1", "S3", "Average"}));
}

TEST_F(Viewer, StackedXScaleOneFlagForMenuAndMacroAndTheMouseZoomsThroughThePanel) {
    AddSeries(3);
    v->Macro_Step("utilities.stackedcharts.multiseriestostack");
    ASSERT_TRUE(W().Multichart->Checked);
    W().StackPanel.SetBounds(0, 0, 500, 340);
    TChart& last = *v->Stack.Charts[2];
    auto shown = [&] { return last.BottomAxis.LabelsVisible && v->Stack.XScaleShown; };
    TMenuItem& toggle = *W().Menu("Utilitites > Stacked charts > Show/Hide X-scale");
    toggle.Click();
    EXPECT_FALSE(last.BottomAxis.LabelsVisible);
    EXPECT_EQ(last.Height, 340 / 3);  // no room kept for the scale
    W().Menu("Utilitites > Stacked charts > Arrange")->Click();
    EXPECT_FALSE(last.BottomAxis.LabelsVisible);  // stays hidden
    v->Macro_Step("utilities.stackedcharts.xscale.show");
    EXPECT_TRUE(shown());
    EXPECT_EQ(last.Height, (340 - 20) / 3 + 20);
    toggle.Click();
    EXPECT_FALSE(shown());
    // The common y scale as the help writes it.
    v->Macro_Step("utilities.stackedcharts.yscale.common=0,10");
    EXPECT_EQ(v->Stack.Charts[0]->LeftAxis.Maximum, 10);
    EXPECT_FALSE(v->Stack.Charts[1]->LeftAxis.Automatic);

    // A drag in the second chart, given to the panel, zooms all three.
    TBitmap image;
    W().StackPanel.GetImage(image);
    TChart& second = *v->Stack.Charts[1];
    const TRect r = second.ChartRect();
    TPaintBox& p = W().StackPanel;
    p.OnMouseDown(&p, mbLeft, 0, r.Left + 40, second.Top + r.Top + 10);
    p.OnMouseMove(&p, ssLeft, r.Left + 200, second.Top + r.Top + 60);
    p.OnMouseUp(&p, mbLeft, 0, r.Left + 200, second.Top + r.Top + 60);
    ASSERT_TRUE(second.Zoomed());
    for (int i : {0, 2}) {
        EXPECT_FALSE(v->Stack.Charts[ix(i)]->BottomAxis.Automatic);
        EXPECT_DOUBLE_EQ(v->Stack.Charts[ix(i)]->BottomAxis.Maximum, second.BottomAxis.Maximum);
    }
}

TEST_F(Viewer, NewSeriesNeverTakeTheBackgroundColour) {
    AddSeries(17);
    for (int i = 0; i < 17; ++i) EXPECT_NE(v->Chart1->Series(i).SeriesColor, clWhite) << "series " << i + 1;
    EXPECT_NE(v->Chart1->Series(4).SeriesColor, v->Chart1->Series(5).SeriesColor);
    v->Chart1->ChartColor = clRed;
    v->Chart1->FreeAllSeries();
    AddSeries(2);
    EXPECT_NE(v->Chart1->Series(0).SeriesColor, clRed);
    // A colour given by the caller is kept.
    std::vector<float> y = {0, 1, 2};
    EXPECT_EQ(v->Get_LineXY(0, 2, y, y, "given", "", clWhite, psSolid, nullptr).SeriesColor, clWhite);
}

TEST_F(Viewer, ARatioWithAZeroDivisorIsZeroAndCountsInTheReport) {
    const std::vector<float> a = {0, 1, 4, 6}, b = {0, 2, 0, 3};
    v->Get_Line(0, 3, a, "a");
    v->Get_Line(0, 3, b, "b");
    v->Profile_Operations("1,2", poRatio);
    ASSERT_EQ(v->Chart1->SeriesCount(), 3);
    EXPECT_EQ(v->Chart1->Series(2).YValue(1), 0);
    // 0.5, 0 and 2: the report takes all three points.
    v->LogLines.clear();
    v->Macro_Step("edit.transform.info=3");
    const std::vector<std::string> report = v->LogLines.Lines();
    ASSERT_GE(report.size(), 10u);
    EXPECT_EQ(report[2], "\tMin:\t0");
    EXPECT_EQ(report[4], "\tIntegral:\t2.5");
    EXPECT_EQ(report[5], "\tMean:\t0.833333333333333");
    EXPECT_EQ(report[9], "\tPositions=0:\t1");
    const std::string text = ExportTabText(v->ShownSeries(), {});
    EXPECT_NE(text.find("\r\n-\t2.00000\t4.00000\t0.00000\t0.00000\r\n"), std::string::npos) << text;
}

TEST_F(Viewer, MissingAndInfiniteValuesStayOutOfTransformsReportAndExport) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<float> a = {0, 0.5f, nan, 2, inf};
    v->Get_Line(0, 4, a, "a");
    v->LogLines.clear();
    v->Macro_Step("edit.transform.info=1");
    const std::vector<std::string> report = v->LogLines.Lines();
    ASSERT_GE(report.size(), 12u);
    EXPECT_EQ(report[2], "\tMin:\t0.5");
    EXPECT_EQ(report[3], "\tMax:\t2");
    EXPECT_EQ(report[5], "\tMean:\t1.25");
    EXPECT_EQ(report[11], "\tLeft out (missing or infinite):\t2");
    // log2 keeps the missing value; the others are log2(0.5) = -1 and log2(2) = 1.
    v->Macro_Step("edit.transform.log2=1");
    EXPECT_TRUE(std::isnan(v->Chart1->Series(0).YValue(1)));
    EXPECT_FLOAT_EQ(float(v->Chart1->Series(0).YValue(0)), -1.0f);
    v->Macro_Step("edit.transform.cumulative=1");
    EXPECT_TRUE(std::isnan(v->Chart1->Series(0).YValue(1)));
    EXPECT_FLOAT_EQ(float(v->Chart1->Series(0).YValue(2)), 0.0f);  // -1 + 1
    // The export writes both as the missing value "NA" (it was an empty
    // field; a missing value is written NA wherever the program writes a
    // number, as the profile file and the copies do).
    const std::string text = ExportTabText(v->ShownSeries(), {});
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n-\t2.00000\tNA\r\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\r\n-\t4.00000\tNA")) << text;
}

TEST_F(Viewer, ZoomToAnEmptyRangeIsRefused) {
    AddSeries(1);
    v->Macro_Step("view.zoom.y=-2,2");
    EXPECT_EQ(v->Chart1->LeftAxis.Maximum, 2);
    for (const char* bad : {"view.zoom.y=5,5", "view.zoom.x=7,3"}) {
        v->LogLines.clear();
        v->Macro_Step(bad);
        EXPECT_EQ(v->Chart1->LeftAxis.Maximum, 2) << bad;
        EXPECT_TRUE(v->Chart1->BottomAxis.Automatic) << bad;
        ASSERT_EQ(v->LogLines.size(), 1u) << bad;
        EXPECT_NE(v->LogLines.front().find("the range is empty"), std::string::npos);
    }
}

TEST_F(Viewer, AStoredPositionOffTheDesktopIsMovedBack) {
    const struct {
        int left, top, wantLeft, wantTop;
    } cases[] = {{5000, 40, 10, 40}, {-300, -5, 10, 10}, {200, DesktopHeight() - 20, 200, 10}, {0, 300, 10, 300}};
    for (const auto& c : cases) {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Software\\VEXO\\GenericChart\\System", true));
        reg.WriteInteger("Left", c.left);
        reg.WriteInteger("Top", c.top);
        auto* f = Application.CreateForm<TProfileViewer>();
        f->Show();
        EXPECT_EQ(f->Left, c.wantLeft) << c.left << "," << c.top;
        EXPECT_EQ(f->Top, c.wantTop) << c.left << "," << c.top;
    }
}

class tHost : public TForm {
public:
    using TForm::TForm;
    std::vector<int> Codes;
    void InternalMessage(int code, int arg) override {
        if (code == 8001) Codes.push_back(arg);
    }
};

TEST_F(Viewer, PointRemovalButtonsTellTheHost) {
    AddSeries(4);
    tHost host(nullptr);
    v->Win->TB_Remove[2]->Click();  // nobody to tell: only the button moves
    EXPECT_TRUE(v->Win->TB_Remove[2]->Down);
    v->ParentHandle = host.Handle();
    v->Nav.SingleSeriesCount = 2;
    v->Nav.ViewSingleSeries = 3;    // group 3 div 2 = 1
    v->Win->TB_Remove[0]->Click();  // down
    v->Win->TB_Remove[0]->Click();  // up again
    v->Win->TB_RemoveRelease.Click();
    EXPECT_EQ(host.Codes, (std::vector<int>{1020, 1021, 1021, 2021, 3021, 4021, 5021, 6021, 7021, 8021}));
    for (const auto& b : v->Win->TB_Remove) {
        EXPECT_FALSE(b->Down);
        EXPECT_FALSE(b->Visible);
    }
}

TEST_F(Viewer, ProfileAndMarkerFilesAreWrittenWhole) {
    AddSeries(2);
    const std::string name = dir.Path() + "/prof.txt";
    ASSERT_TRUE(WriteFileAtomic(name, "old"));
    ASSERT_TRUE(v->SaveChart_Data(name));
    std::string text;
    ASSERT_TRUE(ReadFileBytes(name, text));
    EXPECT_EQ(text.rfind("<VEXO_Profileviewer_V1.00a>", 0), 0u);
    // A folder that cannot be written keeps nothing half-written.
    const std::string missing = dir.Path() + "/no/such/folder/prof.txt";
    EXPECT_FALSE(v->SaveChart_Data(missing));
    EXPECT_FALSE(FileExists(missing));
}

}  // namespace
}  // namespace lw
