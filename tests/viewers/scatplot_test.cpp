// The scatter plot window: start values, the command message while shown
// and hidden, the settings sections, the plot geometry, closing, and the
// normalisation entries that need no normalisation routine.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "services/Progress.h"
#include "services/dProcParm.h"
#include "services/fLogwin.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowsFixture.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/IniFiles.h"
#include "viewers/ScatPlot.h"
#include "viewers/dSelCtrl.h"
#include "viewers/dVolComp.h"

namespace lw {
namespace {

// Drives a scatter plot window through its command messages, menu handlers and public fields, then
// reads the window's state back. The fixture builds a new plot for each test, hidden until the
// test calls Show; Fill loads known spots and Send delivers one code with its argument. Data[0]
// holds the flags, Data[1] the X values and Data[2] the Y values, with spots counted from 1. Tests
// that open a dialog install a modal driver first, which fills in the dialog as a user would, and
// remove it afterwards. Settings tests write their ini files in the fixture's temporary directory.
class ScatPlotTest : public lwtest::WindowsTest {
protected:
    // The base set-up must run before the form is created under Application. Logging to stderr is
    // off during a test and comes back on in TearDown.
    void SetUp() override {
        WindowsTest::SetUp();
        LogToStdErr = false;
        plot = CreateForm<TBrindle_ScatterPlot>(&Application);
    }
    // Puts the process-wide switches back before the base class tears down, so that a test which
    // changed them does not affect the next one.
    void TearDown() override {
        SetBoxEcho(true);
        LogToStdErr = true;
        WindowsTest::TearDown();
    }
    // n spots with X = i, Y = 2 i and zero flags named "Flags".
    void Fill(int n) {
        // Slot 0 stays unused, hence n + 1 elements. Fill(3) gives x = 0, 1, 2, 3 and y = 0, 2, 4,
        // 6; the flags keep the zeros the vector starts with.
        std::vector<float> x(ix(n + 1)), y(ix(n + 1)), f(ix(n + 1));
        for (int i = 1; i <= n; ++i) x[ix(i)] = float(i), y[ix(i)] = float(2 * i);
        pSingleArray a = x.data(), b = y.data(), c = f.data();
        // The third argument picks the set that receives the values: 1 for X, 2 for Y, 0 for the
        // flags.
        plot->GetData(a, n, 1, "x");
        plot->GetData(b, n, 2, "y");
        plot->GetData(c, n, 0, "Flags");
    }
    // SendMessage returns after the window has handled the code, so a test can check the result on
    // the next line.
    void Send(int code, int arg) { SendMessage(plot->Handle(), LW_COMMAND_MESSAGE, code, arg); }
    // The flags are stored as a float; FlagWord gives them as bits, and bit 0 is the mark. A spot
    // with the value 2, as in the control intensity test, is in group 1 but not marked.
    bool Marked(int s) const { return (FlagWord(plot->Data[0].Values[s]) & 1u) != 0; }

    lwtest::TempDir dir;
    // Must stay below dir: members are built in the order of declaration and destroyed in reverse,
    // so the guard takes a path that already exists and is gone before the directory is.
    lwtest::HomeGuard home{dir.Path()};
    TBrindle_ScatterPlot* plot = nullptr;
};

TEST_F(ScatPlotTest, StartValues) {
    EXPECT_EQ(plot->Caption, "ScatterPlot");
    EXPECT_EQ(plot->FormStyle, fsStayOnTop);
    EXPECT_EQ(plot->Left, 50);
    EXPECT_EQ(plot->Width, 700);
    EXPECT_EQ(plot->NormSEQITWindow, 250);
    EXPECT_EQ(plot->CalcMode, 2);
    EXPECT_EQ(plot->MBoxDiameter, 3);
    EXPECT_EQ(plot->StatusBar1.Panels.Count(), 4);
    EXPECT_EQ(plot->StatusBar1.Panels[1].Width, 130);
    EXPECT_EQ(plot->ControlName[15], "Control15");
    EXPECT_TRUE(plot->LinLog[1] && plot->LinLog[2]);
    EXPECT_TRUE(plot->ViewControl[32] && !plot->Control[1]);
    EXPECT_TRUE(plot->NormalSpots[1] && !plot->NormalSpots[2]);
    EXPECT_EQ(plot->SelectionRect, (TRect{-1, -1, -1, -1}));
    EXPECT_EQ(plot->Help_Last.Caption, "New 07.04.2005");
    EXPECT_NE(plot->aHint, nullptr);
    EXPECT_TRUE(plot->View_Cluster_View.Checked && plot->View_Lines_Regulation.Checked);
    EXPECT_TRUE(plot->POM_Axes_ViewFileNames.Checked);
    // Every new plot resets the shared marker formatting for all viewers.
    EXPECT_EQ(Preferences.Colour[5], std::int32_t(RGB(0, 0, 191)));
    EXPECT_EQ(Preferences.Colour[23], std::int32_t(RGB(128, 0, 0)));
    // A value other than the default, so that the 1 read back can come only from building the
    // second plot.
    Preferences.Marker[1] = 7;
    CreateForm<TBrindle_ScatterPlot>(&Application);
    EXPECT_EQ(Preferences.Marker[1], 1);
}

// Paste > X data keeps a line that is no number missing, and the log says so.
TEST_F(ScatPlotTest, PastedXDataThatIsNoNumberIsKeptMissingAndLoggedSo) {
    Fill(3);
    // The three lines belong to spots 1 to 3. The bad second line keeps its place, so 2.5 still
    // lands in spot 3 instead of moving up to spot 2.
    Clipboard().SetAsText("1.5\r\nabc\r\n2.5\r\n");
    plot->Paste_Data(1);
    // NaN is unequal even to itself, so a comparison with EXPECT_EQ could not test for it.
    EXPECT_TRUE(std::isnan(plot->Data[1].Values[2]));
    EXPECT_EQ(plot->Data[1].Values[3], 2.5f);
    ASSERT_NE(LogWindow, nullptr);
    EXPECT_EQ(LogWindow->Memo.Lines[LogWindow->Memo.Lines.Count() - 1],
              "Paste: 1 line(s) are not numbers and were kept missing: 2");
}

TEST_F(ScatPlotTest, AHiddenPlotIgnoresEveryCode) {
    Fill(10);
    // The tests compare with a count taken beforehand, as the number of earlier paints is not what
    // matters.
    const int paints = plot->PaintCount();
    Send(0, 0);
    Send(1000, 3);
    Send(1001, 1);
    Send(1100, 0);
    EXPECT_EQ(plot->PaintCount(), paints);
    EXPECT_FALSE(Marked(3));
    EXPECT_EQ(plot->ClusterNumber, 0);
    // Code 1100 with argument 0 would have switched this view off, so the value still being true
    // shows that the code was ignored.
    EXPECT_TRUE(plot->ViewControl[1]);
    plot->Show();
    // Argument 0 paints before the call returns, which raises the count by one; argument 1 below
    // leaves a paint pending instead.
    Send(0, 0);
    EXPECT_EQ(plot->PaintCount(), paints + 1);
    Send(0, 1);
    EXPECT_TRUE(plot->NeedsPaint());
}

TEST_F(ScatPlotTest, MarksAndClusters) {
    Fill(10);
    plot->Show();
    Send(1000, 3);
    Send(1000, 7);
    Send(1000, 11);  // beyond the spot count
    EXPECT_TRUE(Marked(3) && Marked(7));
    // Argument 0 names no spot: it takes the marks off all of them.
    Send(1000, 0);
    for (int s = 1; s <= 10; ++s) EXPECT_FALSE(Marked(s)) << s;

    // Argument 1 opens a new cluster, and from here code 1000 adds its spot to that cluster.
    // Argument 2 ends the adding.
    Send(1001, 1);
    Send(1000, 2);
    Send(1000, 4);
    // The closing code takes the cluster's name from the clipboard, so the text has to be there
    // before it is sent.
    Clipboard().SetAsText("pair");
    Send(1001, 2);
    EXPECT_FALSE(plot->AddCluster);
    EXPECT_EQ(plot->Cluster[1].Count, 2);
    EXPECT_EQ(plot->Cluster[1].Name, "pair");
    // Spots 2 and 4 have X 2 and 4, mean 3, and Y 4 and 8, mean 6.
    EXPECT_EQ(plot->Cluster[1].MeanX, 3);
    EXPECT_EQ(plot->Cluster[1].MeanY, 6);
    Send(1000, 5);  // not adding any more
    EXPECT_EQ(plot->Cluster[1].Count, 2);

    // One cluster exists already, so 104 more would make 105; the number stops at 100 and the last
    // cluster is left empty and open.
    for (int i = 0; i < 104; ++i) Send(1001, 1);
    EXPECT_EQ(plot->ClusterNumber, 100);
    EXPECT_EQ(plot->Cluster[100].Count, 0);
    // A cluster takes 200 members; more are refused, not written past it.
    for (int i = 0; i < 205; ++i) Send(1000, 1 + i % 10);
    // Repeats count as members: the 205 sends go round spots 1 to 10, and the first 200 are taken.
    EXPECT_EQ(plot->Cluster[100].Count, 200);
}

// The order of codes is 1010 to reserve room for a number of spots, 1011 for each X value, 1012
// for each Y value, and 1020 to finish, after which Min and Max are set and a paint is pending.
TEST_F(ScatPlotTest, StreamedSpotsStayWithinTheirRoom) {
    plot->Show();
    Send(1010, 3);
    EXPECT_EQ(plot->Data[1].DP, 0);
    EXPECT_EQ(plot->Data[1].Room(), 3);
    for (int v : {5, -2, 9, 11}) Send(1011, v);
    for (int v : {7, 8}) Send(1012, v);
    EXPECT_EQ(plot->Data[1].DP, 3);  // the fourth value is refused
    EXPECT_EQ(plot->Data[1].Values[3], 9);
    EXPECT_EQ(plot->Data[2].DP, 2);
    Send(1020, 0);
    // The refused 11 must not show up here: the stored values are 5, -2 and 9.
    EXPECT_EQ(plot->Data[1].Max, 9);
    EXPECT_EQ(plot->Data[1].Min, -2);
    // X and Y fill up separately; Y holds just 7 and 8 although there is room for three.
    EXPECT_EQ(plot->Data[2].Min, 7);
    EXPECT_TRUE(plot->NeedsPaint());
    // A count beyond what a plot holds is bounded before it sizes the sets.
    Send(1010, 2147483647);
    // The argument is the largest 32-bit int, so even adding one for the unused slot 0 would
    // overflow if the count were not bounded first.
    EXPECT_EQ(plot->Data[1].Room(), MaxSpotNames);
    EXPECT_EQ(plot->Data[0].Room(), MaxSpotNames);
}

TEST_F(ScatPlotTest, ViewAndLineCodes) {
    plot->Show();
    // A minus sign hides what the same positive number shows. 103 is 100 + 3, control group 3; the
    // groups beside it must stay as they are.
    Send(1100, -103);
    EXPECT_FALSE(plot->ViewControl[3]);
    EXPECT_TRUE(plot->ViewControl[2] && plot->ViewControl[4] && plot->ViewNormalSpots[1]);
    // 0 clears the whole view, so that the following 1 is seen to bring back normal spots and
    // nothing else.
    Send(1100, 0);
    Send(1100, 1);
    EXPECT_TRUE(plot->ViewNormalSpots[1]);
    EXPECT_FALSE(plot->ViewControl[1] || plot->ViewQuality[1] || plot->ViewNormalSpots[2]);
    Send(1100, 99);
    EXPECT_TRUE(plot->ViewControl[16] && plot->ViewQuality[5]);
    // 205 is 200 + 5, quality 5, here with the sign that hides it.
    Send(1100, -205);
    EXPECT_FALSE(plot->ViewQuality[5]);

    Send(1110, 1);
    // Codes 1 and 2 add up: choosing the second line does not remove the first. Code 0 takes both
    // away.
    Send(1110, 2);
    EXPECT_TRUE(plot->View_Lines_FoldRatio.Checked && plot->View_Lines_SDev.Checked);
    Send(1110, 0);
    EXPECT_FALSE(plot->View_Lines_FoldRatio.Checked || plot->View_Lines_SDev.Checked);
    // 10 and 11 switch the regulation lines off and on. The field and the menu check mark must
    // change together, or the menu would show the wrong state.
    Send(1110, 10);
    EXPECT_FALSE(plot->ViewRegulation || plot->View_Lines_Regulation.Checked);
    Send(1110, 11);
    EXPECT_TRUE(plot->ViewRegulation && plot->View_Lines_Regulation.Checked);
}

TEST_F(ScatPlotTest, ShownSpotsComeOnlyFromAnOpenDialog) {
    plot->Show();
    const int paints = plot->PaintCount();
    Send(10000, 1);  // no dialog open: nothing read
    EXPECT_EQ(plot->PaintCount(), paints);
    EXPECT_TRUE(plot->ViewControl[4]);

    TdSelectControls d(plot);
    d.Control[4] = false;
    d.Quality[2] = false;
    // The plot keeps a plain pointer to a dialog that lives on this test's stack, so it is set
    // back to nullptr straight after the message, before d goes out of scope.
    plot->SpotsDialog = &d;
    Send(10000, 1);
    plot->SpotsDialog = nullptr;
    EXPECT_FALSE(plot->ViewControl[4]);
    EXPECT_FALSE(plot->ViewQuality[2]);
    // The one extra paint comes from the message sent with a dialog open; the first message caused
    // none.
    EXPECT_EQ(plot->PaintCount(), paints + 1);
}

TEST_F(ScatPlotTest, SettingsRoundTripAndAreWrittenAtEveryClose) {
    const std::string ini = dir / "plot.ini";
    // The name is set before Show and the values are changed after it, since the stored settings
    // are in place once Show returns, as the second plot below shows.
    plot->LocalIniFileName = ini;
    plot->Show();
    plot->SetBounds(120, 130, 640, 600);
    plot->Control[4] = true;
    plot->BoxDiameter = 5;
    plot->MBoxDiameter = 6;
    plot->BoxPenWidth = 2;
    plot->LinePenWidth = 3;
    plot->RatioThresholding_WindowSize = 77;
    plot->RatioThresholding_Threshold = 2.5f;
    // Negative on purpose: the file receives 300, without the sign, and the second plot reads 300
    // back.
    plot->NormSEQITWindow = -300;
    plot->NormMethod = 105;
    plot->POM_Axes_ViewFileNames.Checked = false;
    plot->Close();
    EXPECT_FALSE(plot->Visible());  // made by the main window: only hidden

    TIniFile f(ini);
    EXPECT_EQ(f.ReadString("Scatterplot", "Window position", ""), "120,130");
    EXPECT_EQ(f.ReadString("Scatterplot", "Regression with control 4", ""), "yes");
    EXPECT_EQ(f.ReadString("Scatterplot", "Regression with control 5", ""), "no");
    EXPECT_EQ(f.ReadString("Scatterplot", "View file names", ""), "no");
    // The font size is not among the keys written, so a plot reading this file falls back to 10.
    EXPECT_FALSE(f.ValueExists("Scatterplot", "Size of font"));
    EXPECT_EQ(f.ReadString("Grids", "RatioThresholding Threshold", ""), "2.50");  // written "   2.50"
    EXPECT_EQ(f.ReadInteger("Grids", "Sequental iterative WindowSize", 0), 300);

    auto* again = CreateForm<TBrindle_ScatterPlot>(&Application);
    again->LocalIniFileName = ini;
    again->Show();
    EXPECT_EQ(again->Left, 120);
    EXPECT_EQ(again->Top, 130);
    // The side of the square is the mean of both sizes: (640 + 600) / 2 = 620.
    EXPECT_EQ(again->Width, 620);  // 640 x 600, made square by the resize
    EXPECT_TRUE(again->Control[4]);
    EXPECT_FALSE(again->Control[5]);
    EXPECT_EQ(again->BoxDiameter, 5);
    EXPECT_EQ(again->MBoxDiameter, 6);
    EXPECT_EQ(again->BoxPenWidth, 2);
    EXPECT_EQ(again->LinePenWidth, 3);
    EXPECT_EQ(again->FontSize, 10);  // no "Size of font" key
    // One key in the file sets both menu items, so they have to agree after loading.
    EXPECT_FALSE(again->POM_Axes_ViewFileNames.Checked || again->Preferences_ViewFileNames.Checked);
    EXPECT_EQ(again->RatioThresholding_WindowSize, 77);
    EXPECT_FLOAT_EQ(again->RatioThresholding_Threshold, 2.5f);
    EXPECT_EQ(again->NormSEQITWindow, 300);
    EXPECT_EQ(again->NormMethod, 105);

    // A change after the first close is written at the next one.
    plot->Show();
    // Set after Show, so that loading the settings cannot replace the 9 before Close writes it.
    plot->BoxDiameter = 9;
    plot->Close();
    EXPECT_EQ(TIniFile(ini).ReadInteger("Scatterplot", "Spot box diameter", 0), 9);
}

TEST_F(ScatPlotTest, MissingSettingsGiveTheDefaults) {
    const std::string ini = dir / "odd.ini";
    // Covers three kinds of odd input: a window size below the minimum, a "yes" in capitals, which
    // still counts as yes, and a negative threshold, whose sign is dropped. The keys left out give
    // the defaults 100, 104 and 2.
    lwtest::TempDir::Write(
        ini,
        "[Scatterplot]\r\nWindow size=50,40\r\nView file names=YES\r\n[Grids]\r\nRatioThresholding Threshold=-1.5\r\n");
    plot->LocalIniFileName = ini;
    plot->Show();
    // Too narrow: the default width 600; too low: 200; squared by the resize.
    EXPECT_EQ(plot->Width, 400);
    EXPECT_EQ(plot->Height, 400);
    EXPECT_TRUE(plot->POM_Axes_ViewFileNames.Checked);
    EXPECT_FLOAT_EQ(plot->RatioThresholding_Threshold, 1.5f);
    EXPECT_EQ(plot->RatioThresholding_WindowSize, 100);
    EXPECT_EQ(plot->NormMethod, 104);
    EXPECT_EQ(plot->BoxDiameter, 2);
}

TEST_F(ScatPlotTest, WithoutAnIniNameNothingIsWritten) {
    plot->Show();
    plot->BoxDiameter = 8;
    plot->Close();
    // dir is also the path given to the HomeGuard, so a settings file written there under some
    // default name would be counted too.
    EXPECT_EQ(dir.EntryCount(), 0u);
}

TEST_F(ScatPlotTest, ResizeKeepsThePlotSquare) {
    struct Case {
        int w, h, b;
    };
    // The plot edge is the mean of width and height less 80, but at least 100: (700 + 640) / 2 -
    // 80 = 590, 660 - 80 = 580, and 135 - 80 = 55 is raised to 100.
    for (const Case& c : {Case{700, 640, 590}, Case{660, 660, 580}, Case{150, 120, 100}}) {
        plot->SetBounds(0, 0, c.w, c.h);
        EXPECT_EQ(plot->GraphX1, 60);
        EXPECT_EQ(plot->GraphY1, 60);
        EXPECT_EQ(plot->GraphX2, c.b);
        EXPECT_EQ(plot->GraphY2, c.b);
        // The 80 beyond the lower right edge of the plot is part of the client area, so the window
        // is resized to fit the plot and not the other way round.
        EXPECT_EQ(plot->ClientWidth(), c.b + 80);
        EXPECT_EQ(plot->ClientHeight(), c.b + 80);
    }
}

TEST_F(ScatPlotTest, ClosingReleasesTheDataAndACopyWindowGoes) {
    Fill(5);
    plot->AllocComments(5);
    plot->Show();
    plot->Close();
    EXPECT_FALSE(plot->Data[1].Allocated);
    EXPECT_EQ(plot->Data[1].DP, 0);
    EXPECT_EQ(plot->Comments, nullptr);
    EXPECT_TRUE(plot->Data[0].Allocated);  // the flags stay until new data come

    auto* copy = CreateForm<TBrindle_ScatterPlot>(&Application);
    // A Source of 2 makes this window a copy, for which Close clears the hint pointer. The test
    // still reads the object after Close, so it must not be freed before Close returns.
    copy->Source = 2;
    copy->Show();
    copy->Close();
    EXPECT_EQ(copy->aHint, nullptr);
}

// The hint tells what the next click will do, not the present state, so it changes with each
// click.
TEST_F(ScatPlotTest, StayOnTopToggle) {
    plot->Pin.Click();
    EXPECT_EQ(plot->FormStyle, fsNormal);
    EXPECT_EQ(plot->PinImageIndex, 6);
    EXPECT_EQ(plot->Pin.Hint, "Click, to put window on top");
    plot->Pin.Click();
    EXPECT_EQ(plot->FormStyle, fsStayOnTop);
    EXPECT_EQ(plot->Pin.Hint, "Click, to remove window from top");
}

TEST_F(ScatPlotTest, RescaleDividesByTheSmallestPositiveValue) {
    Fill(3);
    // 0.5 becomes the smallest positive value. Both channels are divided by this same number, so X
    // of spot 1 becomes 1 and Y of spot 3 becomes 6 / 0.5 = 12, while the ratios stay as they
    // were.
    plot->Data[1].Values[1] = 0.5f;
    EXPECT_TRUE(plot->Compute_RescaleClick(plot));
    EXPECT_FLOAT_EQ(plot->Data[1].Values[1], 1.0f);
    EXPECT_FLOAT_EQ(plot->Data[2].Values[3], 12.0f);

    // No spot positive in both channels: told, nothing divided by 1e9.
    for (int i = 1; i <= 3; ++i) plot->Data[2].Values[i] = -1;
    EXPECT_FALSE(plot->Compute_RescaleClick(plot));
    // Still 2 / 0.5 = 4 from the first call; the refused second call left the data alone.
    EXPECT_FLOAT_EQ(plot->Data[1].Values[2], 4.0f);
}

TEST_F(ScatPlotTest, HistoryTextAndLog) {
    Fill(2);
    plot->Control[1] = true;
    plot->ProcessHistory_Add("Global volume normalisation using selected spots;Volume normalised");
    // Adds an entry of its own that lists the chosen control groups, here G1 because Control[1] is
    // set above.
    plot->UpdatetableClick(plot);
    // Entries are separated by line ends. Within an entry the semicolon divides the long text from
    // a short one.
    EXPECT_EQ(
        plot->TheProcessHistory,
        "Global volume normalisation using selected spots;Volume normalised\nSelected spots : G1,;Selected spots\n");
    plot->Compute_ViewHistoryClick(plot);
    ASSERT_NE(LogWindow, nullptr);
    const auto& lines = LogWindow->Memo.Lines;
    // Stops the test here if lines are missing, since index 8 is read below.
    ASSERT_GE(lines.Count(), 9);
    EXPECT_EQ(lines[0], "Normalisation history :");
    EXPECT_EQ(lines[5], "X-Data : I1 : x");
    // The log shows an entry up to and including its semicolon; the short text after it is left
    // out.
    EXPECT_EQ(lines[7], "Global volume normalisation using selected spots;");
    EXPECT_EQ(lines[8], "Selected spots : G1,;");
}

TEST_F(ScatPlotTest, ReferenceSpotDialogOffersNoApply) {
    plot->Show();
    // Starts as true, so that false at the end also proves that the driver ran.
    bool applyShown = true;
    // The driver is called with the open dialog of this class name, which is what makes the
    // static_cast valid. It captures locals by reference and therefore has to be removed before
    // the test returns.
    SetModalDriver("TdSelectControls", [&](TForm& f) {
        auto& d = static_cast<TdSelectControls&>(f);
        applyShown = d.Button_Apply.Visible;
        EXPECT_EQ(d.Caption, "Brindlecore - Select Spots to use for compensation");
        d.CB_Group[6].Checked = true;
        d.CB_NormalSpots.Checked = false;
        d.Button_OK.Click();
        // The OK click has already settled the dialog's result, so the driver adds none of its
        // own.
        return mrNone;
    });
    plot->Compute_SelectspotsClick(plot);
    SetModalDriver("TdSelectControls", nullptr);
    EXPECT_FALSE(applyShown);
    EXPECT_TRUE(plot->Control[6]);
    EXPECT_FALSE(plot->NormalSpots[1]);
}

// Message boxes are recorded in ShownBoxes, so the test can read the caption and text without
// anyone closing a box.
TEST_F(ScatPlotTest, QuantileIntensityIsNotThere) {
    plot->Compensate_QuantileIntensityClick(plot);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Caption, "Brindlecore");
    EXPECT_EQ(ShownBoxes()[0].Text, "Not implemented yet");
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

TEST_F(ScatPlotTest, Command100RunsTheChosenNormalisationOnlyWhileShown) {
    Fill(4);  // Y = 2 X on every spot
    plot->NormalSpots[1] = true;
    plot->NormMethod = 2;
    Send(100, 100);  // hidden: ignored
    EXPECT_FLOAT_EQ(plot->Data[2].Values[1], 2.0f);
    plot->Show();
    Send(100, 100);
    // X / Y is 0.5 for every spot, so centring the mean ratio brings each spot to 1; spot 3 stands
    // for the rest.
    EXPECT_FLOAT_EQ(plot->Data[1].Values[3] / plot->Data[2].Values[3], 1.0f);
    EXPECT_NE(plot->TheProcessHistory.find("Global mean ratio centering using selected spots;"), std::string::npos);
    EXPECT_NEAR(double(plot->MeanRatio), 1.0, 1e-5);

    // Ctrl+Shift+N runs it too (here median ratio centering of the centred set).
    plot->NormMethod = 3;
    WORD key = 'N';
    // Calls the key handler directly, so no focus or key message is needed.
    plot->FormKeyDown(plot, key, ssCtrl | ssShift);
    EXPECT_NE(plot->TheProcessHistory.find("Global median ratio centering using selected spots;"), std::string::npos);
}

// A sequential-iterative normalisation shows the progress window and leaves
// its curve in the plot's units: at the intensity X x Y of each reference
// rank, the point whose ratio is that window's factor (here every spot has
// the ratio 1/2, so the curve runs through the spots as they were).
TEST_F(ScatPlotTest, SequentialNormalisationShowsProgressAndAnIntensityCurve) {
    Fill(300);
    plot->NormalSpots[1] = true;
    plot->NeedleSpecificNormalisation = false;
    plot->NormMethod = 103;
    plot->NormSEQITWindow = 20;
    // Counts the windows opened since the program started, so the test compares with the number
    // before its own run.
    const int windows = tNormProgressWindow::OpenedInAll();
    EXPECT_TRUE(plot->Compensate_Run());
    EXPECT_EQ(tNormProgressWindow::OpenedInAll(), windows + 1);
    // Slot 0 holds the number of points on the curve; the points follow from slot 1.
    EXPECT_EQ(plot->NormLines[1].Values[0], 300.0f);
    // The intensity is 1 x 2 = 2 and the ratio 0.5, so x = sqrt(2 x 0.5) = 1 and y = sqrt(2 / 0.5)
    // = 2. For spot 300 the intensity 180000 gives 300 and 600 in the same way.
    EXPECT_FLOAT_EQ(plot->NormLines[1].Values[1], 1.0f);  // spot 1: x 1, y 2
    EXPECT_FLOAT_EQ(plot->NormLines[2].Values[1], 2.0f);
    EXPECT_FLOAT_EQ(plot->NormLines[1].Values[300], 300.0f);
    EXPECT_FLOAT_EQ(plot->NormLines[2].Values[300], 600.0f);
}

TEST_F(ScatPlotTest, RegressionSlopeOutsideShowsTheBox) {
    Fill(4);
    // Y grows from 2^20, about a million, at X = 1 to 5^20, about 9.5e13, at X = 4, which puts the
    // slope far outside the accepted range.
    for (int i = 1; i <= 4; ++i) plot->Data[2].Values[i] = std::pow(float(i + 1), 20.0f);
    plot->NormalSpots[1] = true;
    plot->NormMethod = 10;
    EXPECT_FALSE(plot->Compensate_Run());
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Caption, "Brindlecore - Scatterplot");
    EXPECT_FALSE(plot->CompensateRegressionClick(plot));
    // Neither the direct run nor the menu handler may change the data when the slope is refused.
    EXPECT_FLOAT_EQ(plot->Data[1].Values[2], 2.0f);
}

TEST_F(ScatPlotTest, StatisticsBoxAndVolumeDialog) {
    Fill(4);  // X volume 10, Y volume 20
    plot->NormalSpots[1] = true;
    plot->Compute_StatisticsClick(plot);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Caption, "Brindlecore");
    // Looks for the text at position 0 only, so this checks the start of the box and leaves the
    // rest open. Volumes are shown in thousands, hence 0k for 10 and 20; the ratio is 10 / 20 =
    // 0.50.
    EXPECT_EQ(ShownBoxes()[0].Text.rfind("Total volume :\nC1=     0k, C2=     0k\nVolume ratio :   0.50", 0), 0u)
        << ShownBoxes()[0].Text;

    float v1o = 0, preset = 0;
    SetModalDriver("TdVolumeCompensation", [&](TForm& f) {
        auto& d = static_cast<TdVolumeCompensation&>(f);
        v1o = d.V1O;
        preset = d.V1N;
        // With both targets at 100, X has to be multiplied by 10 and Y by 5.
        d.Edit_V1N.Text = "100";
        d.Edit_V2N.Text = "100";
        d.Button_OK.Click();
        return mrNone;
    });
    EXPECT_TRUE(plot->CompensateVolumeClick(plot));
    SetModalDriver("TdVolumeCompensation", nullptr);
    EXPECT_FLOAT_EQ(v1o, 10.0f);
    EXPECT_FLOAT_EQ(preset, 20.0f);
    EXPECT_NEAR(double(plot->Vol1), 100.0, 1e-3);
    EXPECT_NEAR(double(plot->Vol2), 100.0, 1e-3);
}

TEST_F(ScatPlotTest, ControlIntensitySetsTheControlsToTheValue) {
    Fill(4);
    // The value 2 is bit 1, the flag of group 1. No other spot has it, so spot 2 alone sets the
    // factors.
    plot->Data[0].Values[2] = 2;  // spot 2 in group 1
    SetModalDriver("TdProcessParameter", [&](TForm& f) {
        auto& d = static_cast<TdProcessParameter&>(f);
        EXPECT_EQ(d.aTitle, "Brindlecore - Set normalisation parameter");
        d.Edit_Param[1].Text = "1";
        d.Edit_Param[3].Text = "1000";
        d.Button_OK.Click();
        return mrNone;
    });
    EXPECT_TRUE(plot->Compensate_ControlIntensityClick(plot));
    SetModalDriver("TdProcessParameter", nullptr);
    // Spot 2 starts at X = 2 and Y = 4, so the channels need different factors, 500 and 250, to
    // reach 1000 both.
    EXPECT_NEAR(plot->Data[1].Values[2], 1000.0f, 0.01f);
    EXPECT_NEAR(plot->Data[2].Values[2], 1000.0f, 0.01f);
    EXPECT_FLOAT_EQ(plot->Data[0].Values[2], 2.0f);
}

}  // namespace
}  // namespace lw
