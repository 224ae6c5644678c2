// The scatter plot window's tool entries, mouse and keys: the handlers bind
// the plain operations to boxes, menus and other windows.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <vector>

#include "services/fLogwin.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowsFixture.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/BoxCodes.h"
#include "toolkit/core/Shell.h"
#include "viewers/MCA.h"
#include "viewers/RatView.h"
#include "viewers/ScatFiles.h"
#include "viewers/ScatMouse.h"
#include "viewers/ScatPlot.h"
#include "viewers/SelCol.h"
#include "viewers/dSelCtrl.h"

namespace lw {
namespace {

// Gives each test a shown plot window. Questions are answered ahead of time with PushAnswer, or by
// an answerer or modal driver, because the handlers open their boxes while they run.
class ScatWindowTest : public lwtest::WindowsTest {
protected:
    // The base class sets up the window system first, since the plot is created and shown on top
    // of it.
    void SetUp() override {
        WindowsTest::SetUp();
        LogToStdErr = false;
        plot = CreateForm<TBrindle_ScatterPlot>(&Application);
        plot->Show();
    }
    // The two global switches go back to true before the base class closes down, so the next test
    // finds them as usual.
    void TearDown() override {
        SetBoxEcho(true);
        LogToStdErr = true;
        WindowsTest::TearDown();
    }
    // Loads both channels through GetData, as a caller of the window would. A 0 is put in front of
    // each array because spots count from 1, and set 0 is loaded with zeros, so Fill also clears
    // the flag words.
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
    // Must stay below dir: members are built in the order they are declared, and this one needs
    // the path of the finished folder.
    lwtest::HomeGuard home{dir.Path()};
    TBrindle_ScatterPlot* plot = nullptr;
};

TEST_F(ScatWindowTest, LinePenWidthLeavesTheBoxPen) {
    // A width that differs from the answer typed below, so a handler writing to the wrong pen
    // would show.
    plot->BoxPenWidth = 3;
    // The answer has to be queued before the click, as the handler asks for it at once.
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
    // With true as the second argument Transform asks first. Cancel returns false and leaves 8 as
    // it was, while OK turns it into log2 8 = 3 and keeps the 0 at 0.
    EXPECT_FALSE(plot->Transform(1, true));
    EXPECT_FLOAT_EQ(plot->Data[1].Values[1], 8);
    PushAnswer(IDOK);
    EXPECT_TRUE(plot->Transform(1, true));
    EXPECT_FLOAT_EQ(plot->Data[1].Values[1], 3);
    EXPECT_FLOAT_EQ(plot->Data[1].Values[2], 0);
    EXPECT_EQ(ShownBoxes().back().Text, "Done.");
}

TEST_F(ScatWindowTest, RatioDistributionOpensAViewOfItsOwnEachTime) {
    Fill({4, 0, 6}, {2, 5, 3});
    plot->Transform_RatioDistributionClick(nullptr);
    // The handler returns nothing to the test; the view it opened is found through this member,
    // which moves on to the new window with each click.
    TBrindle_RatioView* first = plot->RatioView;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Owner, plot);
    EXPECT_TRUE(first->Visible());
    const tRatioDataSet& s = first->D.Data[1];
    ASSERT_EQ(s.Count, 2);  // the spot with X = 0 is skipped
    EXPECT_FLOAT_EQ(s.Values[1], 1);  // log2(4 / 2)
    EXPECT_FLOAT_EQ(s.Values[2], 1);  // log2(6 / 3)
    EXPECT_EQ(s.Name, "Raw ratio");
    ASSERT_FALSE(ShownBoxes().empty());
    // rfind with start 0 returns 0 only if the text begins with these words, so whatever follows
    // them in the box is left open.
    EXPECT_EQ(ShownBoxes().back().Text.rfind("1 data points skipped.", 0), 0u);
    plot->Transform_RatioDistributionClick(nullptr);
    EXPECT_NE(plot->RatioView, first);
}

TEST_F(ScatWindowTest, AxisHistogramOpensAnAnalyzer) {
    Fill({8, 2, 4}, {1, 1, 1});
    // X is shown on a log axis, so the analyzer must receive 3, 1 and 2 instead of 8, 2 and 4.
    plot->ShownLog = {false, true, true};
    // The handler takes its axis from this member, where 1 is X.
    plot->TheAxes = 1;
    plot->Histogram1Click(nullptr);
    TBrindle_MCA* m = nullptr;
    // The click does not hand the new window back, so it is searched for among all open windows;
    // if there were several analyzers, the last in the list would be taken.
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
    // A bare name is not an absolute path, so nothing is started and the box repeats the name that
    // was set.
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
    // The plot is painted before ScatterSpotPixel is asked for a position, at the size the clicks
    // below refer to. The position comes as a fraction and is rounded, since the mouse handlers
    // take whole pixels.
    ScatterPlot_Paint(*plot, {}, bmp.Canvas(), 660);
    long double x = 0, y = 0;
    ScatterSpotPixel(*plot, 2, x, y);
    // Press and release on the same pixel make a click, not a drag, and select just the spot
    // underneath.
    plot->OnMouseDown(plot, mbLeft, 0, int(std::lround(x)), int(std::lround(y)));
    plot->OnMouseUp(plot, mbLeft, 0, int(std::lround(x)), int(std::lround(y)));
    EXPECT_TRUE(IsSelected(*plot, 2));
    EXPECT_EQ(SelectedCount(*plot), 1);
    // Shift toggles the drag shape; F7 zooms.
    WORD k = VK_SHIFT;
    plot->OnKeyDown(plot, k, 0);
    EXPECT_TRUE(plot->BandShape);
    // The function keys have consecutive codes, so F1 + 6 is F7.
    k = VK_F1 + 6;
    plot->OnKeyDown(plot, k, 0);
    EXPECT_EQ(plot->Zoom, 2);
    // Ctrl+Q marks the selected spot low quality.
    k = 'Q';
    plot->OnKeyDown(plot, k, ssCtrl);
    // The whole word is compared: marking the spot low quality also removed the selection bit that
    // the click had set.
    EXPECT_EQ(FlagWord(plot->Data[0].Values[2]), 0x8000u);
}

TEST_F(ScatWindowTest, FindAndGeneLists) {
    Fill({1, 2}, {1, 2});
    // Fill loads numbers only, so room for the gene names has to be made before they are assigned.
    plot->AllocComments(2);
    plot->Comments[1].Assign("Actin");
    plot->Comments[2].Assign("tubulin");
    PushAnswer(TBoxAnswer::Input("ACT"));
    plot->Find1Click(nullptr);
    EXPECT_TRUE(IsSelected(*plot, 1));
    EXPECT_FALSE(IsSelected(*plot, 2));
    plot->Edit_CopyGenelistClick(nullptr);
    // Only the selected spot is copied, by its comment, with a line end after it.
    EXPECT_EQ(Clipboard().AsText(), "Actin\n");
}

// The open dialog picks File with filter Filter.
void AnswerOpen(const std::string& File, int Filter) {
    SetAnswerer([File, Filter](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
        if (r.Kind != TBoxKind::OpenDialog) return std::nullopt;
        static_cast<TOpenDialog*>(r.Dialog)->FilterIndex = Filter;
        return TBoxAnswer::File(File);
    });
}

TEST_F(ScatWindowTest, OpenDataTakesTheColumnsChosenInTheSelector) {
    const std::string fn = dir.Path() + "/t.txt";
    lwtest::TempDir::Write(fn, "id\tA\tB\tgene\n1\t10\t20\tactin\n2\t30\t5\ttubulin\n");
    std::vector<std::string> roles;
    // The driver below holds this by reference, so changing it later changes what the next
    // selector gets, without a new driver.
    int y = 3;  // the Y column typed into the selector
    SetModalDriver("TdSelCol", [&](TForm& f) {
        auto& d = static_cast<TdSelCol&>(f);
        // Read before anything is typed, so these are the roles and columns the plot proposes by
        // itself.
        roles = {d.SelectionName[1], d.SelectionName[2], d.SelectionName[3], d.Edit1.Text, d.Edit2.Text, d.Edit3.Text};
        d.Edit2.Text = std::to_string(y);
        d.Button_OK.Click();
        return mrOk;
    });
    AnswerOpen(fn, 1);
    ASSERT_TRUE(plot->OpenData(1));
    EXPECT_EQ(roles, (std::vector<std::string>{"X", "Y", "Name", "2", "3", "4"}));
    ASSERT_EQ(plot->Data[1].DP, 3);  // the header line is a spot of zeros, as in any table
    // With the header as spot 1, the first data line is spot 2 and the second is spot 3.
    EXPECT_FLOAT_EQ(plot->Data[1].Values[2], 10);
    EXPECT_FLOAT_EQ(plot->Data[2].Values[3], 5);
    EXPECT_EQ(plot->Comments[3].Str(), "tubulin");
    // Append (Mode 2) grows the sets; a Y column of 0 loads nothing.
    ASSERT_TRUE(plot->OpenData(2));
    EXPECT_EQ(plot->Data[1].DP, 6);
    EXPECT_FLOAT_EQ(plot->Data[1].Values[6], 30);
    y = 0;
    EXPECT_FALSE(plot->OpenData(2));
    EXPECT_EQ(plot->Data[1].DP, 6);
    // Cancelling the selector must leave the six spots alone, just as a missing Y column does.
    SetModalDriver("TdSelCol", [](TForm&) { return mrCancel; });
    EXPECT_FALSE(plot->OpenData(1));
    EXPECT_EQ(plot->Data[1].DP, 6);
    SetModalDriver("TdSelCol", {});
    // The second filter reads a full feature list without the selector.
    const std::string ffl = dir.Path() + "/f.txt";
    ASSERT_TRUE(SaveFullFeatureList(*plot, ffl).Ok());
    // Cuts the plot down to one spot, so the six expected below can only come from the saved list.
    Fill({1}, {1});
    AnswerOpen(ffl, 2);
    EXPECT_TRUE(plot->OpenData(1));
    EXPECT_EQ(plot->Data[1].DP, 6);
    SetAnswerer({});
}

// A named pipe or a folder chosen in the open dialog: one box names the file
// and the reason, no column selector opens and the data stay.
TEST_F(ScatWindowTest, OpenDataOfANamedPipeOpensNoSelector) {
    const std::string pipe = dir.Path() + "/pipe.txt";
    // Opening a named pipe for reading normally waits until someone opens it for writing, and
    // nobody does here. The test can finish only if the file is turned down without such a wait.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    int selectors = 0;
    // Counts instead of failing, and cancels, so a selector that opens by mistake does not hold up
    // the test.
    SetModalDriver("TdSelCol", [&](TForm&) {
        ++selectors;
        return mrCancel;
    });
    const int before = plot->Data[1].DP;
    for (const std::string& name : {pipe, dir.Path()}) {
        // Emptied for each name, so the list compared below holds the boxes of one attempt.
        ClearShownBoxes();
        AnswerOpen(name, 1);
        EXPECT_FALSE(plot->OpenData(1));
        std::vector<std::string> said;  // the boxes after the open dialog
        for (const auto& b : ShownBoxes())
            if (b.Kind != TBoxKind::OpenDialog) said.push_back(b.Text);
        // Comparing the whole list demands exactly one box. The pipe and the folder are refused
        // for the same reason, that they are not regular files.
        EXPECT_EQ(said, std::vector<std::string>{"Could not open file " + name + ": " + FileErrorText(ENOTREGULAR)});
    }
    // Checked after both names, so it covers the pipe and the folder together.
    EXPECT_EQ(selectors, 0);
    EXPECT_EQ(plot->Data[1].DP, before);
    SetModalDriver("TdSelCol", {});
    SetAnswerer({});
}

TEST_F(ScatWindowTest, NewWindowCopiesTheDataAndTheView) {
    Fill({10, 20, 30}, {1, 2, 3});
    plot->AllocComments(3);
    plot->Comments[2].Assign("actin");
    // A mark on the last spot, to show that flag words are copied along with the values.
    plot->Data[0].Values[3] = 1;
    plot->ControlName[4] = "Spike";
    // The first argument is the new state and the second the axis: X becomes linear, while Y stays
    // on its log scale.
    plot->Set_LinLog(0, 1);
    plot->SymmetricScaling = false;
    plot->ViewControl[2] = false;
    plot->AxesName[1] = "Cy5";
    plot->TargetFileName = "/somewhere/table.txt";
    plot->SetBounds(100, 120, 500, 500);
    TBrindle_ScatterPlot* w = plot->Window_NewClick(nullptr);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Source, 2);
    EXPECT_EQ(w->Mode, 1);
    // Its size is the plot's; its place is the screen's placement rule's
    // (a step from the plot), not the model's.
    EXPECT_EQ(w->Width, 500);
    EXPECT_EQ(w->Height, 500);
    ASSERT_EQ(w->Data[1].DP, 3);
    EXPECT_FLOAT_EQ(w->Data[1].Values[3], 30);
    EXPECT_FLOAT_EQ(w->Data[2].Values[2], 2);
    EXPECT_FLOAT_EQ(w->Data[0].Values[3], 1);
    EXPECT_EQ(w->Data[0].Name, "Flags");
    EXPECT_EQ(w->Comments[2].Str(), "actin");
    EXPECT_EQ(w->ControlName[4], "Spike");
    EXPECT_FALSE(w->LinLog[1]);
    EXPECT_TRUE(w->LinLog[2]);
    // The menu check of the new window has to agree with the copied axis state, not only the flag
    // behind it.
    EXPECT_FALSE(w->Scaling_XLog.Checked);
    EXPECT_FALSE(w->SymmetricScaling);
    EXPECT_FALSE(w->ViewControl[2]);
    EXPECT_EQ(w->AxesName[1], "Cy5");
    // The target table is the one setting tried here that is not carried over: the copy starts
    // with no file to write back to.
    EXPECT_TRUE(w->TargetFileName.empty());
    EXPECT_TRUE(w->Visible());
    // The copy is a window of its own: changing it leaves the original alone.
    w->Data[1].Values[1] = 99;
    EXPECT_FLOAT_EQ(plot->Data[1].Values[1], 10);
}

TEST_F(ScatWindowTest, ViewAndPreferenceToggles) {
    // S-Dev and Fold Ratio exclude each other; a second click unchecks.
    plot->View_Lines_SDev.Click();
    EXPECT_TRUE(plot->View_Lines_SDev.Checked);
    plot->View_Lines_FoldRatio.Click();
    EXPECT_TRUE(plot->View_Lines_FoldRatio.Checked);
    EXPECT_FALSE(plot->View_Lines_SDev.Checked);
    plot->View_Lines_FoldRatio.Click();
    EXPECT_FALSE(plot->View_Lines_FoldRatio.Checked);
    // The preferences entry shows the opposite of the axis pop-up's check after each use.
    for (int i = 0; i < 2; ++i) {
        plot->Preferences_ViewFileNames.Click();
        // Tested after each of two clicks, so it holds both when the entry turns on and when it
        // turns off.
        EXPECT_NE(plot->Preferences_ViewFileNames.Checked, plot->POM_Axes_ViewFileNames.Checked);
    }
    // "RIP" reorders by intensity and toggles the rank axis.
    Fill({30, 10, 20}, {1, 1, 1});
    plot->View_RIP.Click();
    EXPECT_TRUE(plot->Rip[1]);
    EXPECT_TRUE(plot->View_RIP.Checked);
    EXPECT_FLOAT_EQ(plot->Data[1].Values[1], 10);
    plot->View_RIP.Click();
    EXPECT_FALSE(plot->Rip[1]);
    plot->Cluster[3].Count = 5;
    plot->ClusterNumber = 3;
    // Clearing empties the cluster that was filled and also sets the current cluster number back
    // to 0.
    plot->View_Cluster_Clear.Click();
    EXPECT_EQ(plot->Cluster[3].Count, 0);
    EXPECT_EQ(plot->ClusterNumber, 0);
    Fill({1}, {1});
    // The title goes to the axis chosen here; 2 is Y, whose title is the name of set 2.
    plot->TheAxes = 2;
    PushAnswer(TBoxAnswer::Input("Cy3 channel"));
    plot->POM_Axes_ChangeTitle.Click();
    EXPECT_EQ(plot->Data[2].Name, "Cy3 channel");
    PushAnswer(TBoxAnswer::Input("7"));
    plot->MarkedboxsizeClick(nullptr);
    EXPECT_EQ(plot->MBoxDiameter, 7);
    PushAnswer(TBoxAnswer::Input("12"));
    plot->Preferences_FontsizeClick(nullptr);
    EXPECT_EQ(plot->FontSize, 12);
    plot->Help_Hotkeys.Click();
    EXPECT_EQ(ShownBoxes().back().Caption, "Brindlecore - Scatterplot");
    EXPECT_EQ(ShownBoxes().back().Text.rfind("Scatterplot hotkeys:\n\nCtrl + C = ", 0), 0u);
    // The spots dialog is what command 10000 reads while it is open.
    SetModalDriver("TdSelectControls", [this](TForm& f) {
        EXPECT_EQ(plot->SpotsDialog, &f);
        auto& d = static_cast<TdSelectControls&>(f);
        EXPECT_EQ(d.aTitle, "Brindlecore - Select Spots to display in scatterplot");
        // Changed in the dialog only. It reaches the plot's ViewQuality when the dialog ends with
        // aResult 0, which the check after the click confirms.
        d.Quality[4] = false;
        d.aResult = 0;
        return mrOk;
    });
    plot->View_Spots.Click();
    SetModalDriver("TdSelectControls", {});
    EXPECT_FALSE(plot->ViewQuality[4]);
    // The pointer is valid only while the dialog is open and must be null again afterwards.
    EXPECT_EQ(plot->SpotsDialog, nullptr);
}

TEST_F(ScatWindowTest, HintShowsTheSpotUnderTheMouseWhenAsked) {
    Fill({10, 100, 1000}, {10, 100, 1000});
    plot->AllocComments(3);
    plot->Comments[2].Assign("actin");
    plot->GraphX2 = plot->GraphY2 = 580;
    TBitmap bmp;
    bmp.SetSize(660, 660);
    ScatterPlot_Paint(*plot, {}, bmp.Canvas(), 660);
    long double x = 0, y = 0;
    ScatterSpotPixel(*plot, 2, x, y);
    const int px = int(std::lround(x)), py = int(std::lround(y));
    // The status bar names the spot with each setting; the hint window is what depends on the menu
    // entry.
    plot->OnMouseMove(plot, 0, px, py);
    EXPECT_EQ(plot->StatusBar1.Panels[2].Text, "actin");
    EXPECT_FALSE(plot->aHint->Visible());  // "Show hint" is off
    plot->POM_ShowHint.Click();
    // The mouse has not left the spot, so the remembered text is dropped to make the next move
    // count as a new one.
    plot->OldHint.clear();
    plot->OnMouseMove(plot, 0, px, py);
    EXPECT_TRUE(plot->aHint->Visible());
    EXPECT_EQ(plot->aHint->Lines[1], "actin");
    // The hint is placed in screen coordinates: the window's left edge plus the mouse position
    // inside it.
    EXPECT_EQ(plot->aHint->Left, plot->Left + px);
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

// Stands in for the imaging host and keeps each notice as a pair of code and argument, in order of
// arrival.
class TNoticeRecorder : public TForm {
public:
    using TForm::TForm;
    std::vector<std::pair<int, int>> got;
    void InternalMessage(int code, int arg) override { got.emplace_back(code, arg); }
};

TEST_F(ScatWindowTest, MenuBarKeysAndNotices) {
    // The whole menu bar, laid out at the start size before any resize.
    std::vector<std::string> bar;
    for (int i = 0; i < plot->MainMenu1.Items.Count(); ++i) bar.push_back(plot->MainMenu1.Items.Items(i)->Caption);
    EXPECT_EQ(bar, (std::vector<std::string>{"&File", "&Edit", "&Normalisation", "&Transform", "&View",
                                             "&Update table", "&Window", "&Tools", "&Preferences", "&Help"}));
    EXPECT_EQ(plot->GraphX2, 620);
    // Ctrl+X pastes X values through its menu entry, not the channel shift.
    Fill({1, 2, 3}, {1, 1, 1});
    Clipboard().SetAsText("7\r\n8\r\n");
    // Goes through KeyDown rather than the OnKeyDown handler used elsewhere, so that the menu
    // shortcuts get their turn.
    plot->KeyDown('X', ssCtrl);
    EXPECT_EQ(plot->Data[1].Name, "X-pasted");
    // The clipboard lines replace X from spot 1 on, so the second line lands in spot 2.
    EXPECT_FLOAT_EQ(plot->Data[1].Values[2], 8);
    // Selection notices go to the imaging host when no table program opened the plot.
    auto* host = CreateForm<TNoticeRecorder>(nullptr);
    // The plot sends its notices to the window whose handle is stored here. It is global, so it is
    // set back to 0 once the recorder is no longer needed.
    Tiffs.Handle = int(host->Handle());
    Fill({10, 100, 1000}, {10, 100, 1000});
    plot->AllocComments(3);
    TBitmap bmp(700, 700);
    ScatterPlot_Paint(*plot, {}, bmp.Canvas(), 700);
    long double x = 0, y = 0;
    ASSERT_TRUE(ScatterSpotPixel(*plot, 2, x, y));
    plot->FormMouseDown(plot, mbLeft, 0, int(x + 0.5), int(y + 0.5));
    plot->FormMouseUp(plot, mbLeft, 0, int(x + 0.5), int(y + 0.5));
    // Two notices for one click: the second carries the number of the selected spot, 2.
    EXPECT_EQ(host->got, (std::vector<std::pair<int, int>>{{4002, 0}, {4012, 2}}));
    // Emptied first, so the check below speaks only of the next press.
    host->got.clear();
    // With a calling program set, the same press sends nothing to the imaging host.
    plot->Calling_Application = 1;
    plot->FormMouseDown(plot, mbLeft, 0, int(x + 0.5), int(y + 0.5));
    EXPECT_TRUE(host->got.empty());
    Tiffs.Handle = 0;
    // "Refresh" in a script repaints the plot.
    const int before = plot->PaintCount();
    // The number of commands in script 1, which has to match the single line stored below. The
    // store is global, so it is set back to 0 at the end.
    ScriptStore[1].CommandNumber = 1;
    ScriptStore[1].Commands[1] = "Scatterplot.Refresh";
    plot->Script_Run(1);
    EXPECT_GT(plot->PaintCount(), before);
    ScriptStore[1].CommandNumber = 0;
}

}  // namespace
}  // namespace lw
