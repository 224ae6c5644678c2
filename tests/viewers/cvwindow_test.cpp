// The line graph and mosaic window: command message 40000, the "Mosaic"
// settings, the mouse, the tool window, file commands through the window,
// the palette and frames of a line graph and a mosaic (to LW_DUMP_PNG).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/ImageFiles.h"
#include "toolkit/core/IniFiles.h"
#include "viewers/CV_Main.h"
#include "viewers/CV_Tool1.h"
#include "viewers/SelCol.h"

namespace lw {
namespace {

std::vector<float> Values(const tLine& l) { return std::vector<float>(l.LP.begin() + 1, l.LP.begin() + 1 + l.DP); }

class CVWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application.ResetForTest();
        ClearAnswers();
        SetBoxEcho(false);
        w = CreateForm<TCV_Form>(&Application);
    }
    void TearDown() override {
        LogPageTarget = nullptr;
        ClearAnswers();
        SetBoxEcho(true);
        Application.ResetForTest();
    }
    lwtest::TempDir dir;
    lwtest::HomeGuard home{dir.Path()};
    TCV_Form* w = nullptr;
};

TEST_F(CVWindowTest, CommandMessage) {
    w->InternalMessage(100, 1005);
    EXPECT_EQ(w->XTilde, 20);  // hidden: ignored
    w->Show();
    w->YTilde = 5;
    w->InternalMessage(101, 990);
    EXPECT_EQ(w->YTilde, 1);
    w->InternalMessage(103, 1000);
    EXPECT_EQ(w->FloorAmp, 1.0f);
    w->InternalMessage(300, 255000128);
    EXPECT_EQ(w->Line_LineColor, RGB(255, 0, 128));
    const int schema = w->SchemaChecked(), paintTo = w->PaintToChecked();
    w->InternalMessage(200, 7);
    EXPECT_EQ(w->SchemaChecked(), schema);
    EXPECT_EQ(w->PaintToChecked(), paintTo);
    w->InternalMessage(200, 5);
    EXPECT_EQ(w->Mosaic_Palette, 5);
    const TRect cv = w->CV;
    for (int code : {1104, 1105, 1106, 1107, 2105, 3104, 3105, 3106, 3107, 4104, 4105}) w->InternalMessage(code, 1000);
    EXPECT_EQ(w->CV.Left, cv.Left);
    EXPECT_EQ(w->ScaleBar.Right, 2);
}

TEST_F(CVWindowTest, SettingsInTheProgramIniFile) {
    EXPECT_EQ(w->IniFileName, dir / "ledgerwick.ini");
    {
        TIniFile ini(w->IniFileName);
        ini.WriteString("Mosaic", "Paint to", "grey");
        ini.WriteString("Mosaic", "Color schema", "x");
        ini.WriteString("Mosaic", "Row names", "no");
    }
    w->Show();
    EXPECT_EQ(w->PaintToPoint, 1);
    EXPECT_EQ(w->SchemaChecked(), 0);
    EXPECT_EQ(w->Mosaic_Palette, 0);
    EXPECT_FALSE(w->View_Mosaic_RowNames.Checked);
    EXPECT_TRUE(w->View_Mosaic_ColumnNames.Checked);
    w->Close();
    TIniFile ini(w->IniFileName);
    EXPECT_EQ(ini.ReadString("Mosaic", "Paint to", ""), "black");
    EXPECT_EQ(ini.ReadString("Mosaic", "Color schema", ""), "x");  // not "black"
    EXPECT_EQ(ini.ReadString("Mosaic", "Row names", ""), "no");
}

TEST_F(CVWindowTest, MouseScrollAndNarrowCells) {
    w->Show();
    for (int g = 1; g <= 10; ++g) LineData_SimMosaicRow(w->FD);
    w->ScrollTo(5000);
    EXPECT_EQ(w->FirstLine, 5);
    w->ScrollTo(0);
    EXPECT_EQ(w->FirstLine, 1);
    w->Repaint();
    w->XTilde = 0;
    w->YTilde = 10;
    w->MouseMove(w->CV.Left + 1 + 5, w->CV.Bottom - 1 - 15);
    EXPECT_EQ(w->TheRow, 2);
    EXPECT_EQ(w->TheCol, 1);
    EXPECT_EQ(w->StatusText(), "Mosaic-Sim 2,-:   -200.00");
    EXPECT_EQ(w->MouseDown(w->CV.Left + 1 + 5, w->CV.Bottom - 1 - 15, true), 2);  // POM_Data
    EXPECT_EQ(w->MouseDown(w->CV.Left + 1 + 5, w->CV.Bottom + 20, true), 1);      // column margin
    EXPECT_LT(w->TheRow, 1);
    // The column-name margin edits a column, also the last one.
    w->TheCol = 16;
    w->POM_Tree_Delete();
    EXPECT_EQ(w->FD.LineCount, 10);
    EXPECT_EQ(w->FD[1].DP, 15);
    w->TheRow = 3;
    w->TheCol = 0;
    w->POM_Tree_Cut();
    EXPECT_EQ(w->FD.LineCount, 9);
    EXPECT_EQ(w->FD[0].DP, 15);  // the row clipboard
    // No room for the cells: each keeps a pixel (issue 58), and the mouse
    // finds the one it is over.
    w->XTilde = 1000;
    w->MouseDown(w->CV.Left + 5, w->CV.Bottom - 5);
    EXPECT_EQ(w->TheCol, 6);
    EXPECT_EQ(w->ScaleRowHeader(w->LD), 10);
}

TEST_F(CVWindowTest, ToolWindowMessages) {
    EXPECT_EQ(Tool_AdjustMessage(3, 0, -2).Code, 103);
    EXPECT_EQ(Tool_AdjustMessage(3, 0, -2).Arg, 980);
    EXPECT_EQ(Tool_AdjustMessage(6, 2, 1).Code, 3106);
    EXPECT_EQ(Tool_AdjustMessage(6, 2, 1).Arg, 1001);
    w->Show();
    w->FloorAmp = 3.0f;
    TTool_CV1* t = w->Tools_Customize();
    EXPECT_EQ(t->ParentHandle, w->Handle());
    t->Tool_RadioGroup1.SelectItem(3);  // "Mosaic-Scale"
    t->Button_MM.Click();
    EXPECT_FLOAT_EQ(w->FloorAmp, 1.0f);
    t->TrackBar2.SetPositionByUser(200);
    EXPECT_EQ(t->Colors_Edit1.Text, "0,200,0");
    EXPECT_EQ(t->PanelColor(), RGB(0, 200, 0));
    t->Colors_RG1.SelectItem(1);
    t->Button_Apply.Click();
    EXPECT_EQ(w->Line_BaseLineColor, RGB(0, 200, 0));
    t->Colors_Edit1.SetTextByUser("255,16,4");
    EXPECT_EQ(t->R, 255);
    EXPECT_EQ(t->G, 16);
    EXPECT_EQ(t->B, 4);
    EXPECT_EQ(w->Tools_Customize(), t);  // one tool window
}

// The one customizer belongs to the line graph that first asked for it;
// each asking window gets it 50 pixels below its top, its right edge 10
// pixels inside its own, and its messages.
TEST_F(CVWindowTest, TheCustomizerBelongsToTheFirstAskerAndLiesInsideEachAsker) {
    w->SetBounds(100, 80, 900, 700);
    w->Show();
    auto* other = CreateForm<TCV_Form>(&Application);
    other->SetBounds(300, 200, 700, 500);
    other->Show();
    TTool_CV1* t = nullptr;
    {
        const THandlerScope asking(w);
        t = w->Tools_Customize();
    }
    EXPECT_EQ(t->Owner, w);
    EXPECT_EQ(t->Opener(), w);
    EXPECT_EQ(t->Top, 130);
    EXPECT_EQ(t->Left + t->Width, 990);
    t->Button_Done.Click();
    ASSERT_FALSE(t->Visible());
    {
        const THandlerScope asking(other);
        EXPECT_EQ(other->Tools_Customize(), t);
    }
    EXPECT_TRUE(t->Visible());
    EXPECT_EQ(t->Opener(), w);
    EXPECT_EQ(t->ParentHandle, other->Handle());
    EXPECT_EQ(t->Top, 250);
    EXPECT_EQ(t->Left + t->Width, 990);
}

TEST_F(CVWindowTest, LoadThroughTheChooserAndSave) {
    w->Show();
    const std::string p = dir / "m.txt";
    std::ofstream(p) << "Gene\tA\tB\ng1\t1\t2\ng2\t3\t4\n";
    w->ChooseFirstCell = [](const std::string&) { return tFirstCell{true, 0, 0}; };
    w->Load_Data(2, p);
    EXPECT_EQ(w->FD.LineCount, 0);
    EXPECT_EQ(w->Log_Memo.Lines.Strings(w->Log_Memo.Lines.Count() - 1), "File load cancelled.");
    w->ChooseFirstCell = [](const std::string&) { return tFirstCell{true, 2, 2}; };
    w->Load_Data(2, p);
    ASSERT_EQ(w->FD.LineCount, 2);
    EXPECT_EQ(w->FD[1].Name, "g2");
    EXPECT_EQ(w->ColNames.Get(2), "B");
    const std::string q = dir / "s.txt";
    w->SaveData(2, q);
    TCV_Form* again = CreateForm<TCV_Form>(&Application);
    again->ChooseFirstCell = w->ChooseFirstCell;
    again->Load_Data(2, q);
    // Saved rows 1..2 (g2, g1) and loaded last line first: reversed.
    ASSERT_EQ(again->FD.LineCount, 2);
    EXPECT_EQ(again->FD[1].Name, "g1");
    EXPECT_EQ(again->FD[2].Value(2), 4);
    // Profiles: column 2 over the rows.
    TCV_Form* prof = w->ViewProfile(2, 2, true);
    ASSERT_NE(prof, nullptr);
    EXPECT_EQ(prof->Mode, 2);
    EXPECT_EQ(prof->LD[1].Name, "B");
    EXPECT_EQ(prof->LD[1].Value(1), 4);
    EXPECT_EQ(prof->Log_Memo.Lines.Strings(0), "Dataset B imported.");
    w->ClearData();
    EXPECT_EQ(w->FD.LineCount, 0);
}

TEST(CVPaletteTest, ColoursAtZeroOneAndHalf) {
    tLine_Data F;
    std::vector<float> v{0, -1, 0, 0.5f, 1};
    pSingleArray p = v.data();
    LineData_AddLine(F, -1, 4, p, "r", "");
    const float q = MosaicScale(F, 0);
    EXPECT_EQ(q, 255.0f);
    auto c = [&](float x, int to, int pal) { return MosaicColor(int(std::nearbyint(x * q)), to, pal); };
    EXPECT_EQ(c(0, 2, 3), RGB(255, 255, 255));
    EXPECT_EQ(c(1, 2, 3), RGB(255, 0, 0));
    EXPECT_EQ(c(-1, 2, 3), RGB(0, 0, 255));
    EXPECT_EQ(c(0.5f, 2, 3), RGB(255, 127, 127));  // 127.5 rounds to the even 128
    EXPECT_EQ(c(0, 1, 3), RGB(0, 0, 0));
    EXPECT_EQ(c(-1, 1, 4), RGB(0, 255, 0));
    EXPECT_EQ(c(0.5f, 1, 5), RGB(128, 128, 0));
    EXPECT_EQ(c(-1, 2, 6), RGB(0, 0, 0));
    EXPECT_EQ(c(3, 2, 3), RGB(255, 0, 0));  // beyond the saturation
    // Outside 3..6 the palette is blue-red.
    EXPECT_EQ(MosaicColor(-255, 2, 0), RGB(0, 0, 255));
    EXPECT_EQ(MosaicColor(-255, 2, 9), RGB(0, 0, 255));
    EXPECT_EQ(MosaicScale(F, 0.05f), 255.0f / 0.1f);
}

TEST(CVPaletteTest, ManyLinesNeverTurnTheScaleNegative) {
    tLine_Data D;
    for (int g = 0; g < 200; ++g) LineData_SimLines(D);
    EXPECT_GE(LineScale(D, TRect{50, 50, 780, 550}, 0, 20), 0.0);
    tLine_Data few;
    LineData_SimLines(few);
    EXPECT_GT(LineScale(few, TRect{50, 50, 780, 550}, 2, 2), 0.0);
}

TEST_F(CVWindowTest, FrameOfFortyLines) {
    w->Mode = 2;  // a line-graph window: the zero line at half height
    w->Show();
    w->PBox1.SetBounds(0, 0, 900, 700);
    w->SimLine();
    w->XTilde = 12;
    w->YTilde = 8;
    w->View_Lines_Names.Checked = true;
    w->Repaint();
    TBitmap bmp;
    w->PBox1.GetImage(bmp);
    EXPECT_EQ(bmp.Canvas().Pixels(0, 0), clBlack);  // the frame
    int coloured = 0;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x) coloured += bmp.Canvas().Pixels(x, y) == RGB(0, 0, 255);
    EXPECT_GT(coloured, 100);  // the blue lines 1, 8, 15, ...
    EXPECT_TRUE(DumpFrame(bmp, "linegraph_40_lines"));
}

TEST_F(CVWindowTest, FrameOfAMosaicWithRotatedColumnNames) {
    w->Show();
    w->PBox1.SetBounds(0, 0, 1000, 760);
    // 200 rows of 30 columns, as the Data view hands a table over.
    w->XTilde = 0;
    w->YTilde = 3;
    w->View_Mosaic_BorderCell.Checked = false;
    w->View_Mosaic_BorderRow.Checked = false;
    w->View_Mosaic_ColumnNames.Checked = true;
    w->View_Mosaic_RowNames.Checked = true;
    for (int i = 1; i <= 30; ++i) w->ColNames[i] = "Sample " + std::to_string(i);
    std::vector<float> v(31);
    for (int g = 1; g <= 200; ++g) {
        for (int i = 1; i <= 30; ++i) v[ix(i)] = float(std::sin(g / 20.0) * std::cos(i / 5.0));
        pSingleArray p = v.data();
        LineData_AddLine(w->FD, -1, 30, p, g % 10 == 0 ? "row " + std::to_string(g) : "", "t.txt");
    }
    w->CV.Left = w->ScaleRowHeader(w->FD);
    w->CVH = -(w->ScaleColHeader(w->FD) + 20) + 50 - 50;
    w->CV.Top = 40;
    w->ScaleBar = TRect{300, 8, 3, 15};
    w->Repaint();
    TBitmap bmp;
    w->PBox1.GetImage(bmp);
    // Row 1, column 1: sin(0.05) cos(0.2) of the largest value, about 0.05 in red.
    const int x = w->CV.Left + 1 + 2, y = w->CV.Bottom - 2;
    const TColor c = bmp.Canvas().Pixels(x, y);
    EXPECT_EQ(GetRValue(c), 255);
    EXPECT_LT(GetGValue(c), 255);
    // The first column name stands rotated below the mosaic: ink under the cells.
    int ink = 0;
    for (int yy = w->CV.Bottom + 5; yy < w->CV.Bottom + 60; ++yy)
        for (int xx = w->CV.Left; xx < w->CV.Left + 20; ++xx) ink += bmp.Canvas().Pixels(xx, yy) == clBlack;
    EXPECT_GT(ink, 10);
    EXPECT_TRUE(DumpFrame(bmp, "mosaic_200x30"));
}

// The menu bar, the tool bar's track bars and the log page's button run
// their commands as a user's choice does.
TEST_F(CVWindowTest, MenusAndToolBarRunTheirCommands) {
    std::vector<std::string> top;
    for (int i = 0; i < w->MainMenu1.Items.Count(); ++i) top.push_back(w->MainMenu1.Items.Items(i)->Caption);
    EXPECT_EQ(top,
              (std::vector<std::string>{"&File", "&Edit", "&Sim Line", "Sim Mosaic", "&View", "&Window", "&Tools"}));
    w->Show();
    w->Simdat1.Click();
    EXPECT_EQ(w->LD.LineCount, 40);
    w->SimFloor1.Click();
    w->SimFloor1.Click();
    EXPECT_EQ(w->FD[2].Name, "Mosaic-Sim 2");
    // A check mark is what the picture shows.
    EXPECT_FALSE(w->Checks.LinesNames);
    w->View_Lines_Names.Click();
    w->Repaint();
    EXPECT_TRUE(w->Checks.LinesNames);
    w->View_Mosaic_PaintTo_Grayscale.Click();
    EXPECT_EQ(w->Mosaic_Palette, 6);
    EXPECT_EQ(w->SchemaChecked(), 6);
    w->View_Mosaic_PaintTo_Black.Click();
    EXPECT_EQ(w->PaintToPoint, 1);
    EXPECT_FALSE(w->View_Mosaic_PaintTo_White.Checked);
    w->View_Line_ColorBlack.Click();
    EXPECT_EQ(w->LineColorMode, 1);
    w->TrackBar_MosaicContrast.SetPositionByUser(30);
    EXPECT_FLOAT_EQ(w->FloorAmp, 3.0f);
    w->TrackBar_YTilde.SetPositionByUser(7);
    EXPECT_EQ(w->YTilde, 7);
    Clipboard().Clear();
    w->Edit_CopyGraph.Click();
    TBitmap graph;
    ASSERT_TRUE(Clipboard().GetBitmap(graph));
    EXPECT_EQ(graph.Width(), w->PBox1.Width);
    w->KeyDown('T', ssCtrl);
    ASSERT_NE(CustomizerWindow, nullptr);
    EXPECT_TRUE(CustomizerWindow->Visible());
    EXPECT_EQ(CustomizerWindow->ParentHandle, w->Handle());
    ASSERT_GT(w->Log_Memo.Lines.Count(), 0);
    w->Button_LogClear.Click();
    EXPECT_EQ(w->Log_Memo.Lines.Count(), 0);
    w->Cleardata1.Click();
    EXPECT_EQ(w->LD.LineCount + w->FD.LineCount, 0);
    // A line-graph window hides the mosaic's menus, a mosaic window the line graph's.
    auto* lines = CreateForm<TCV_Form>(&Application);
    lines->Mode = 2;
    lines->Show();
    EXPECT_FALSE(lines->SimFloor1.Visible);
    EXPECT_FALSE(lines->View_Mosaic.Visible);
    EXPECT_TRUE(lines->View_Line_Baseline.Checked);
    EXPECT_EQ(lines->Caption, "Brindlecore Line-graph");
}

// The paint box's mouse: the pop-up over a cell or a margin opens, its
// entries act on the row under the mouse, the status text goes after ten
// seconds, and the scroll bar reaches the last row of a large mosaic.
TEST_F(CVWindowTest, PaintBoxMousePopUpsTimerAndScrollBar) {
    UseTestClock();
    w->Show();
    std::vector<float> v(4);
    for (int g = 1; g <= 2000; ++g) {
        v[1] = float(g);
        v[2] = v[3] = 0;
        pSingleArray p = v.data();
        LineData_AddLine(w->FD, -1, 3, p, "r" + std::to_string(g), "");
    }
    w->XTilde = 0;
    w->YTilde = 10;
    w->Repaint();
    const int x = w->CV.Left + 10, y = w->CV.Bottom - 15;  // column 1 of the second row
    w->PBox1.OnMouseDown(&w->PBox1, mbRight, 0, x, y);
    EXPECT_EQ(w->PBox1.PopupMenu, &w->POM_Data);  // what the right click opens
    EXPECT_EQ(w->TheRow, 2);
    w->PBox1.OnMouseDown(&w->PBox1, mbRight, 0, x, w->CV.Bottom + 30);
    EXPECT_EQ(w->PBox1.PopupMenu, &w->POM_RowNames);
    w->PBox1.OnMouseDown(&w->PBox1, mbLeft, 0, x, y);
    w->POM_Data_RowProfile.Click();
    TCV_Form* profile = nullptr;
    for (int i = 0; i < w->ComponentCount(); ++i)
        if (auto* f = dynamic_cast<TCV_Form*>(w->Components(i))) profile = f;
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->LD[1].Name, "r2");
    EXPECT_EQ(profile->LD[1].DP, 3);

    w->PBox1.OnMouseMove(&w->PBox1, 0, x, y);
    EXPECT_EQ(w->StatusText(), "r2,-:      2.00");
    AdvanceTestClock(9000);
    ProcessMessages();
    EXPECT_FALSE(w->StatusText().empty());
    AdvanceTestClock(1000);
    ProcessMessages();
    EXPECT_TRUE(w->StatusText().empty());
    EXPECT_FALSE(w->Timer1.Enabled());

    w->ScrollBar1.ScrollByUser(scPosition, 10000);
    EXPECT_EQ(w->FirstLine, 2000);
    w->PBox1.OnMouseMove(&w->PBox1, 0, x, w->CV.Bottom - 5);
    EXPECT_EQ(w->StatusText(), "r2000,-:   2000.00");
}

// Loading asks for the file, then shows the column selector with it: the
// cell the user double-clicks is the first data cell.
TEST_F(CVWindowTest, LoadingShowsTheColumnSelector) {
    w->Show();
    const std::string p = dir / "t.txt";
    std::ofstream(p) << "Gene\tNote\tA\tB\ng1\tx\t1\t2\ng2\ty\t3\t4\n";
    std::string shown;
    SetModalDriver("TdSelCol", [&](TForm& f) {
        auto& d = static_cast<TdSelCol&>(f);
        shown = d.FIleName;
        d.SG.SelectCell(3, 2);
        d.SG.DblClick();
        return mrNone;
    });
    PushAnswer(TBoxAnswer::File(p));
    w->File_LoadFloorData.Click();
    EXPECT_EQ(shown, p);
    ASSERT_EQ(w->FD.LineCount, 2);
    EXPECT_EQ(w->ColNames.Get(1), "A");
    EXPECT_EQ(w->FD[1].Name, "g2");
    EXPECT_EQ(Values(w->FD[1]), (std::vector<float>{3, 4}));
    // Cancelled in the selector: nothing loaded.
    SetModalDriver("TdSelCol", [](TForm& f) {
        static_cast<TdSelCol&>(f).Button_Cancel.Click();
        return mrNone;
    });
    PushAnswer(TBoxAnswer::File(p));
    w->File_LoadLineData.Click();
    EXPECT_EQ(w->LD.LineCount, 0);
    EXPECT_EQ(w->Log_Memo.Lines.Strings(w->Log_Memo.Lines.Count() - 1), "File load cancelled.");
    SetModalDriver("TdSelCol", {});
}

// A file that cannot be read or written is reported on the log page; the
// mosaic file replaces its target only when complete.
TEST_F(CVWindowTest, FileFailuresAreLoggedAndSavingIsAtomic) {
    w->Show();
    const std::string missing = dir / "missing.txt";
    w->ChooseFirstCell = [](const std::string&) { return tFirstCell{true, 2, 2}; };
    w->Load_Data(2, missing);
    EXPECT_NE(w->Log_Memo.Lines.Text().find("Could not read the file " + missing), std::string::npos);
    LineData_SimMosaicRow(w->FD);
    w->SaveData(2, dir / "no-folder/m.txt");
    EXPECT_NE(w->Log_Memo.Lines.Text().find("Could not create the file"), std::string::npos);
    const std::string target = dir / "m.txt";
    std::ofstream(target) << "old";
    w->SaveData(2, target);
    std::ifstream in(target);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, std::string(16, '\t') + "\r");  // the (empty) names of 16 columns, not the old text
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1) << "a temporary file was left behind";
}

// "Interpolate -> Mosaic" logs a row for every position of the list, the
// end position (row K) included, after line 1's value K was set to 0.
TEST_F(CVWindowTest, InterpolationLogsTheEndPositionRow) {
    w->Show();
    std::vector<float> a{0, 3, 3, 6, 9, 9}, b{0, 1, 2, 4};
    pSingleArray pa = a.data(), pb = b.data();
    LineData_AddLine(w->LD, -1, 5, pa, "a", "");
    LineData_AddLine(w->LD, -1, 3, pb, "b", "");
    const std::string list = dir / "pos.txt";
    std::ofstream(list) << "10\n3\n6\n";
    w->Log_Memo.Clear();
    w->Interpolate2Mosaic(list);
    const TStringList& log = w->Log_Memo.Lines;
    std::vector<std::string> rows;
    for (int i = 0; i < log.Count(); ++i)
        if (log.Strings(i).size() == 18 && log.Strings(i).substr(0, 3) == "   ") rows.push_back(log.Strings(i));
    EXPECT_EQ(rows, (std::vector<std::string>{"   1   3      3.00", "   2   6      3.00", "   3  10      0.00"}));
    // Line 1 then ends 2.25, 1.5, 0.75, 0 (its value 3, now 0, at the end position 10).
    EXPECT_EQ(Values(w->LD[1]), (std::vector<float>{3, 3, 3, 3, 3, 3, 2.25f, 1.5f, 0.75f, 0}));
    const std::vector<double> stretched{1, 1, 1, 4.0 / 3, 5.0 / 3, 2, 2.5, 3, 3.5, 4};
    ASSERT_EQ(w->LD[2].DP, 10);
    for (int i = 1; i <= 10; ++i) EXPECT_NEAR(w->LD[2].Value(i), stretched[ix(i - 1)], 1e-6) << "value " << i;
}

// The first number of a position list sizes every line: a length no line can
// hold is refused with a message before anything is allocated.
TEST_F(CVWindowTest, InterpolationRefusesAnUnboundedLength) {
    w->Show();
    std::vector<float> a{0, 5, 6, 7};
    pSingleArray pa = a.data();
    LineData_AddLine(w->LD, -1, 3, pa, "a", "");
    struct Case {
        const char* first;
        const char* shown;
    };
    const Case cases[] = {{"2000000000", "2000000000"},
                          {"-2000000000", "2000000000"},
                          {"99999999999999999999", "9223372036854775807"},
                          {"0", "0"},
                          {"100001", "100001"}};
    for (const Case& c : cases) {
        const std::string list = dir / "pos.txt";
        std::ofstream(list) << c.first << "\n3\n6\n";
        ClearShownBoxes();
        w->Interpolate2Mosaic(list);
        ASSERT_EQ(ShownBoxes().size(), 1u) << c.first;
        EXPECT_EQ(ShownBoxes()[0].Text,
                  std::string("The position list asks for ") + c.shown + " values a line; a line can hold 1 to 100000.")
            << c.first;
        EXPECT_EQ(Values(w->LD[1]), (std::vector<float>{5, 6, 7})) << c.first;
    }
    // The largest length is taken.
    std::ofstream(dir / "pos.txt") << "100000\n3\n6\n";
    ClearShownBoxes();
    w->Interpolate2Mosaic(dir / "pos.txt");
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_EQ(w->LD[1].DP, 100000);
}

}  // namespace
}  // namespace lw
