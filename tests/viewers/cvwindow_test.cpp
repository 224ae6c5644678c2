// The line graph and mosaic window: command message 40000, the "Mosaic"
// settings, the mouse, the tool window, file commands through the window,
// the palette and frames of a line graph and a mosaic (to LW_DUMP_PNG).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ImageFiles.h"
#include "toolkit/core/IniFiles.h"
#include "viewers/CV_Main.h"
#include "viewers/CV_Tool1.h"

namespace lw {
namespace {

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
    const int schema = w->SchemaChecked, paintTo = w->PaintToChecked;
    w->InternalMessage(200, 7);
    EXPECT_EQ(w->SchemaChecked, schema);
    EXPECT_EQ(w->PaintToChecked, paintTo);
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
    EXPECT_EQ(w->SchemaChecked, 0);
    EXPECT_EQ(w->Mosaic_Palette, 0);
    EXPECT_FALSE(w->Checks.MosaicRowNames);
    EXPECT_TRUE(w->Checks.MosaicColumnNames);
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
    EXPECT_EQ(w->StatusText, "Mosaic-Sim 2,-:   -200.00");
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
    // No room for the cells: no column under the mouse, no division by 0.
    w->XTilde = 1000;
    w->MouseDown(w->CV.Left + 5, w->CV.Bottom - 5);
    EXPECT_EQ(w->TheCol, 0);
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
    EXPECT_EQ(t->ParentHandle, w);
    t->Action = 3;  // "Mosaic-Scale"
    t->ButtonClick(-2);
    EXPECT_FLOAT_EQ(w->FloorAmp, 1.0f);
    t->TrackBarChange(0, 200, 0);
    EXPECT_EQ(t->Colors_Edit1, "0,200,0");
    EXPECT_EQ(t->PanelColor, RGB(0, 200, 0));
    t->ColorObject = 1;
    t->Apply();
    EXPECT_EQ(w->Line_BaseLineColor, RGB(0, 200, 0));
    t->EditChange("255,16,4");
    EXPECT_EQ(t->R, 255);
    EXPECT_EQ(t->G, 16);
    EXPECT_EQ(t->B, 4);
    EXPECT_EQ(w->Tools_Customize(), t);  // one tool window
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
    again->Load_Data(2, q);
    ASSERT_EQ(again->FD.LineCount, 2);
    EXPECT_EQ(again->FD[1].Name, "g2");
    EXPECT_EQ(again->FD[2].Value(2), 2);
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
    EXPECT_EQ(LineScale(D, TRect{50, 50, 780, 550}, 20), 0.0);
    tLine_Data few;
    LineData_SimLines(few);
    EXPECT_GT(LineScale(few, TRect{50, 50, 780, 550}, 2), 0.0);
}

TEST_F(CVWindowTest, FrameOfFortyLines) {
    w->Mode = 2;  // a line-graph window: the zero line at half height
    w->Show();
    w->PBox1.SetBounds(0, 0, 900, 700);
    w->SimLine();
    w->XTilde = 12;
    w->YTilde = 8;
    w->Checks.LinesNames = true;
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
    w->Checks.MosaicBorderCell = false;
    w->Checks.MosaicBorderRow = false;
    w->Checks.MosaicColumnNames = true;
    w->Checks.MosaicRowNames = true;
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

}  // namespace
}  // namespace lw
