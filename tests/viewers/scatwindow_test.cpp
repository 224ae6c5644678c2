// The scatter plot window's tool entries, mouse and keys: the handlers bind
// the plain operations to boxes, menus and other windows.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "services/fLogwin.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "toolkit/Clipboard.h"
#include "toolkit/Dialogs.h"
#include "toolkit/core/BoxCodes.h"
#include "toolkit/core/Shell.h"
#include "viewers/MCA.h"
#include "viewers/ScatMouse.h"
#include "viewers/ScatPlot.h"

namespace lw {
namespace {

class RecordingView : public TForm {
public:
    explicit RecordingView(TComponent* o) : TForm(o) { SetClassName("TBrindle_RatioView"); }
    std::vector<std::pair<int, int>> got;
    void InternalMessage(int code, int arg) override { got.emplace_back(code, arg); }
};

class ScatWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application.ResetForTest();
        ClearAnswers();
        ClearShownBoxes();
        SetBoxEcho(false);
        LogToStdErr = false;
        plot = CreateForm<TBrindle_ScatterPlot>(&Application);
        plot->Show();
    }
    void TearDown() override {
        ClearAnswers();
        SetBoxEcho(true);
        LogToStdErr = true;
        Application.ResetForTest();
    }
    void Fill(const std::vector<float>& x, const std::vector<float>& y) {
        std::vector<float> a{0}, b{0}, f(x.size() + 1, 0.0f);
        a.insert(a.end(), x.begin(), x.end());
        b.insert(b.end(), y.begin(), y.end());
        pSingleArray pa = a.data(), pb = b.data(), pf = f.data();
        plot->GetData(pa, isize(x), 1, "x");
        plot->GetData(pb, isize(y), 2, "y");
        plot->GetData(pf, isize(x), 0, "Flags");
    }
    lwtest::TempDir dir;
    lwtest::HomeGuard home{dir.Path()};
    TBrindle_ScatterPlot* plot = nullptr;
};

TEST_F(ScatWindowTest, LinePenWidthLeavesTheBoxPen) {
    plot->BoxPenWidth = 3;
    PushAnswer(TBoxAnswer::Input("5"));
    plot->Linepenwidth1Click(nullptr);
    EXPECT_EQ(plot->LinePenWidth, 5);
    EXPECT_EQ(plot->BoxPenWidth, 3);
    PushAnswer(TBoxAnswer::Input("x"));  // not a number: nothing changes
    plot->Linepenwidth1Click(nullptr);
    EXPECT_EQ(plot->LinePenWidth, 5);
}

TEST_F(ScatWindowTest, TransformAsksAndCancelKeepsTheData) {
    Fill({8, 0}, {0.5f, 4});
    PushAnswer(IDCANCEL);
    EXPECT_FALSE(plot->Transform(1, true));
    EXPECT_FLOAT_EQ(plot->Data[1].Values[1], 8);
    PushAnswer(IDOK);
    EXPECT_TRUE(plot->Transform(1, true));
    EXPECT_FLOAT_EQ(plot->Data[1].Values[1], 3);
    EXPECT_FLOAT_EQ(plot->Data[1].Values[2], 0);
    EXPECT_EQ(ShownBoxes().back().Text, "Done.");
}

TEST_F(ScatWindowTest, RatioDistributionStreamsAndReportsSkipped) {
    Fill({4, 0, 6}, {2, 5, 3});
    RecordingView* v = CreateForm<RecordingView>(&Application);
    plot->Transform_RatioDistributionClick(nullptr);
    ASSERT_EQ(v->got.size(), 9u);  // 100, 101, two ratios as 102/103, 104, 109, 0
    EXPECT_EQ(v->got[1], std::make_pair(101, 2));
    ASSERT_FALSE(ShownBoxes().empty());
    EXPECT_EQ(ShownBoxes().back().Text.rfind("1 data points skipped.", 0), 0u);
}

TEST_F(ScatWindowTest, AxisHistogramOpensAnAnalyzer) {
    Fill({8, 2, 4}, {1, 1, 1});
    plot->ShownLog = {false, true, true};
    plot->TheAxes = 1;
    plot->Histogram1Click(nullptr);
    TBrindle_MCA* m = nullptr;
    for (TForm* f : AllWindows())
        if (auto* a = dynamic_cast<TBrindle_MCA*>(f)) m = a;
    ASSERT_NE(m, nullptr);
    const tMCASingle_Data& d = m->MCA_Data.Sets[ix(m->MCA_Data.LastSet)];
    EXPECT_EQ(d.DP, 3);
    EXPECT_FLOAT_EQ(d.Max, 3);  // log2 8
    EXPECT_FLOAT_EQ(d.Min, 1);
}

TEST_F(ScatWindowTest, ClusterToolNeedsAnAbsoluteProgram) {
    Fill({1}, {1});
    ClearShellRequests();
    plot->Toools_ClusterClick(nullptr);  // no program: nothing
    EXPECT_TRUE(ShownBoxes().empty());
    plot->ClusterProgram = "cluster.exe";
    plot->Toools_ClusterClick(nullptr);
    EXPECT_EQ(ShownBoxes().back().Text, "Could not start the cluster program cluster.exe");
    ClearShellRequests();
}

TEST_F(ScatWindowTest, MouseThroughTheWindow) {
    Fill({10, 100, 1000}, {10, 100, 1000});
    plot->GraphX2 = plot->GraphY2 = 580;
    TBitmap bmp;
    bmp.SetSize(660, 660);
    ScatterPlot_Paint(*plot, {}, bmp.Canvas(), 660);
    long double x = 0, y = 0;
    ScatterSpotPixel(*plot, 2, x, y);
    plot->OnMouseDown(plot, mbLeft, 0, int(std::lround(x)), int(std::lround(y)));
    plot->OnMouseUp(plot, mbLeft, 0, int(std::lround(x)), int(std::lround(y)));
    EXPECT_TRUE(IsSelected(*plot, 2));
    EXPECT_EQ(SelectedCount(*plot), 1);
    // Shift toggles the drag shape; F7 zooms.
    WORD k = VK_SHIFT;
    plot->OnKeyDown(plot, k, 0);
    EXPECT_TRUE(plot->BandShape);
    k = VK_F1 + 6;
    plot->OnKeyDown(plot, k, 0);
    EXPECT_EQ(plot->Zoom, 2);
    // Ctrl+Q marks the selected spot low quality.
    k = 'Q';
    plot->OnKeyDown(plot, k, ssCtrl);
    EXPECT_EQ(FlagWord(plot->Data[0].Values[2]), 0x8000u);
}

TEST_F(ScatWindowTest, FindAndGeneLists) {
    Fill({1, 2}, {1, 2});
    plot->AllocComments(2);
    plot->Comments[1].Assign("Actin");
    plot->Comments[2].Assign("tubulin");
    PushAnswer(TBoxAnswer::Input("ACT"));
    plot->Find1Click(nullptr);
    EXPECT_TRUE(IsSelected(*plot, 1));
    EXPECT_FALSE(IsSelected(*plot, 2));
    plot->Edit_CopyGenelistClick(nullptr);
    EXPECT_EQ(Clipboard().AsText(), "Actin\n");
}

}  // namespace
}  // namespace lw
