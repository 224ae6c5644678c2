// The line graph and mosaic window over the sweep table (tests/data/
// na_sweep.txt, written by make-na-sweep.R): NA, NaN, +-Inf, +-1e39, empty
// cells, text and an unpaired quote are missing values, left out of the
// statistics, the heat map's scale and every picture, and never written as
// "nan" or "inf". The reference values come from R; the call is beside them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Dialogs.h"
#include "viewers/CV_Main.h"

namespace lw {
namespace {

const std::string kSweep = std::string(LW_SOURCE_DIR) + "/tests/data/na_sweep.txt";

// In R:
//   x <- read.delim("tests/data/na_sweep.txt", colClasses = "character", quote = "", check.names = FALSE)
//   v <- suppressWarnings(apply(as.matrix(x), 2, as.numeric)); rownames(v) <- rownames(x)
//   v[!is.finite(v) | abs(v) > 3.4028235e38] <- NA      # beyond single precision: missing
// which(is.na(v), arr.ind = TRUE), by file row (1..16) and column (1..6):
const std::vector<std::vector<int>> kMissing = {{},     {2},    {3},    {1}, {4},       {5}, {6}, {2},
                                                {3},    {4},    {1, 2, 3, 5}, {1, 2, 3, 4, 5},
                                                {1, 2, 3, 4, 5, 6}, {}, {1, 6}, {}};

bool IsMissingIn(int row, int col) {
    for (int c : kMissing[std::size_t(row - 1)])
        if (c == col) return true;
    return false;
}

class MissingSweep : public ::testing::Test {
protected:
    void SetUp() override {
        Application.ResetForTest();
        ClearAnswers();
        SetBoxEcho(false);
        w = CreateForm<TCV_Form>(&Application);
        w->ChooseFirstCell = [](const std::string&) { return tFirstCell{true, 2, 2}; };
        w->Show();
        w->PBox1.SetBounds(0, 0, 900, 700);
    }
    void TearDown() override {
        LogPageTarget = nullptr;
        ClearAnswers();
        SetBoxEcho(true);
        Application.ResetForTest();
    }
    // The mosaic row of file row r (1..16): the file's last line is row 1.
    const tLine& Row(const tLine_Data& D, int r) const { return D[17 - r]; }
    static int Ink(const TBitmap& b, TColor c, const TRect& in) {
        int n = 0;
        for (int y = in.Top; y < in.Bottom; ++y)
            for (int x = in.Left; x < in.Right; ++x) n += b.Canvas().Pixels(x, y) == c;
        return n;
    }
    // The mosaic painted without borders or slant, rows 20 pixels high.
    void PaintFlat(TBitmap& b) {
        w->View_Mosaic_BorderCell.Checked = false;
        w->View_Mosaic_BorderRow.Checked = false;
        w->XTilde = 0;
        w->YTilde = 20;
        w->Repaint();
        w->PBox1.GetImage(b);
    }
    lwtest::TempDir dir;
    lwtest::HomeGuard home{dir.Path()};
    TCV_Form* w = nullptr;
};

// The mosaic reads a number or missing in each cell, names its columns from
// R's heading (one field shorter than the rows), takes each row's statistics
// over its numbers, and writes a missing cell back as NA.
TEST_F(MissingSweep, MosaicReadsNumbersOrMissingAndSavesNA) {
    w->Load_Data(2, kSweep);
    ASSERT_EQ(w->FD.LineCount, 16);
    EXPECT_EQ(w->ColNames.Get(1), "ALL_01005");
    EXPECT_EQ(w->ColNames.Get(6), "ALL_04008");
    for (int r = 1; r <= 16; ++r) {
        ASSERT_EQ(Row(w->FD, r).DP, 6);
        for (int c = 1; c <= 6; ++c)
            EXPECT_EQ(std::isnan(Row(w->FD, r).Value(c)), IsMissingIn(r, c)) << "row " << r << ", column " << c;
    }
    EXPECT_FLOAT_EQ(Row(w->FD, 6).Value(4), 9.937f);
    // cbind(rowMeans(v, na.rm = TRUE), apply(v, 1, median, na.rm = TRUE), apply(v, 1, sd, na.rm = TRUE))
    struct Stats {
        int row;
        double mean, median, sd;
    };
    const Stats want[] = {
        {2, 4.9522, 4.923, 0.1440059027},   // 1001_at (NA)
        {6, 9.7232, 9.937, 0.7065339341},   // 1005_at (1e+39)
        {10, 9.363, 9.322, 0.1620941085},   // 1009_at ("7.5 with its quote)
        {11, 7.9055, 7.9055, 0.1110157646}, // 100_g_at, two values
        {12, 5.485, 5.485, 0},              // 1010_at, one value (sd NA in R; 0 for one value)
    };
    for (const Stats& s : want) {
        const tLine& l = Row(w->FD, s.row);
        EXPECT_NEAR(l.Mean, s.mean, 1e-4) << s.row;
        EXPECT_NEAR(l.Median, s.median, 1e-4) << s.row;
        EXPECT_NEAR(l.SDev, s.sd, 1e-4) << s.row;
    }
    // 1011_s_at has no number: its statistics are missing, not 0.
    EXPECT_TRUE(std::isnan(Row(w->FD, 13).Mean));
    const std::string saved = dir / "saved.txt";
    w->SaveData(2, saved);
    std::stringstream text;
    text << std::ifstream(saved).rdbuf();
    EXPECT_EQ(text.str().find("nan"), std::string::npos);
    EXPECT_EQ(text.str().find("inf"), std::string::npos);
    EXPECT_NE(text.str().find("1005_at\t8.571\t10.428\t9.617\t9.937\tNA\t10.063\r\n"), std::string::npos);
    EXPECT_NE(text.str().find("1011_s_at\tNA\tNA\tNA\tNA\tNA\tNA\r\n"), std::string::npos) << text.str();
    // The tools on the sweep: missing values stay missing, no number turns into one.
    std::vector<TCV_Form*> clusters = w->KMC();
    int members = 0;
    for (TCV_Form* c : clusters) {
        members += c->FD.LineCount;
        for (int g = 1; g <= c->FD.LineCount; ++g)
            for (int i = 1; i <= 6; ++i) EXPECT_FALSE(std::isinf(c->FD[g].Value(i)));
    }
    EXPECT_EQ(members, 16);
    // A centre is the mean of its members' numbers: a number wherever one
    // of them has one.
    for (int k = 1; k <= 4; ++k)
        for (int i = 1; i <= 6; ++i) {
            bool any = false;
            for (int m = 1; m <= w->KMC_C[k].DP; ++m) any = any || !std::isnan(w->FD[int(w->KMC_C[k].Value(m))].Value(i));
            EXPECT_EQ(std::isnan(w->KMC_CC[k].Value(i)), !any) << "cluster " << k << ", column " << i;
        }
}

// The heat map: its scale is that of the finite values (max(abs(v), na.rm =
// TRUE) = 10.428), the missing cells show the background, every number its
// colour; the scale bar writes no "inf".
TEST_F(MissingSweep, HeatMapScalesOverTheNumbersAndLeavesMissingCellsBlank) {
    w->Load_Data(2, kSweep);
    TBitmap b;
    PaintFlat(b);
    EXPECT_FLOAT_EQ(MosaicScale(w->FD, 0), 255.0f / 10.428f);
    const int L = w->CV.Left, B = w->CV.Bottom;
    const double cw = double(w->CV.Right - L - 2) / 6;
    for (int r = 1; r <= 16; ++r)
        for (int c = 1; c <= 6; ++c) {
            const int k = 16 - r;  // row 1 of the mosaic is the file's last line
            const TColor at = b.Canvas().Pixels(int(L + 1 + (c - 0.5) * cw), B - 1 - k * 20 - 10);
            if (IsMissingIn(r, c)) {
                EXPECT_EQ(at, clWhite) << "row " << r << ", column " << c;
            } else {
                // Values between 3 and 10.4 of a blue-red scale with 0 white:
                // red, never white or blue.
                EXPECT_EQ(GetRValue(at), 255) << "row " << r << ", column " << c;
                EXPECT_LT(GetGValue(at), 200) << "row " << r << ", column " << c;
            }
        }
}

// More columns than the frame has pixels: the cells keep a real-valued
// width, so that the last column is drawn at the frame's right end and no
// cell lies beyond it.
TEST_F(MissingSweep, AMosaicWiderThanItsFrameDrawsEveryColumnInside) {
    const int n = 3000;
    std::string t = "id";
    for (int c = 1; c <= n; ++c) t += "\tc" + std::to_string(c);
    t += "\r\n";
    for (int r = 1; r <= 2; ++r) {
        t += "r" + std::to_string(r);
        for (int c = 1; c <= n; ++c) t += c > n - 30 ? "\t-10" : "\t10";
        t += "\r\n";
    }
    lwtest::TempDir::Write(dir / "wide.txt", t);
    w->Load_Data(2, dir / "wide.txt");
    TBitmap b;
    PaintFlat(b);
    const int L = w->CV.Left, R = w->CV.Right, B = w->CV.Bottom;
    const int y = B - 1 - 10;
    const double cw = double(R - L - 2) / n;
    ASSERT_LT(cw, 1.0);
    // Red up to the last 30 columns, blue in them, nothing drawn beyond.
    EXPECT_EQ(GetRValue(b.Canvas().Pixels(L + 2, y)), 255);
    EXPECT_EQ(GetBValue(b.Canvas().Pixels(int(L + 1 + (n - 0.5) * cw), y)), 255);
    EXPECT_LT(GetRValue(b.Canvas().Pixels(int(L + 1 + (n - 0.5) * cw), y)), 255);
    const TColor red = b.Canvas().Pixels(L + 2, y), blue = b.Canvas().Pixels(int(L + 1 + (n - 0.5) * cw), y);
    for (int x = R; x < R + 25; ++x) {
        EXPECT_NE(b.Canvas().Pixels(x, y), red) << x;
        EXPECT_NE(b.Canvas().Pixels(x, y), blue) << x;
    }
}

// An empty file loaded over a mosaic adds nothing and says so; the mosaic,
// its column names and its cell sizes stay as they were.
TEST_F(MissingSweep, AnEmptyFileKeepsTheMosaicShown) {
    w->Load_Data(2, kSweep);
    const int rows = w->FD.LineCount, xt = w->XTilde, yt = w->YTilde;
    const std::string name = w->ColNames.Get(1);
    ASSERT_EQ(rows, 16);
    lwtest::TempDir::Write(dir / "empty.txt", "");
    ClearShownBoxes();
    w->Load_Data(2, dir / "empty.txt");
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text, "Empty or un-readable file\n" + dir / "empty.txt");
    EXPECT_EQ(w->FD.LineCount, rows);
    EXPECT_EQ(w->XTilde, xt);
    EXPECT_EQ(w->YTilde, yt);
    EXPECT_EQ(w->ColNames.Get(1), name);
}

// The line graph of the sweep and the row profiles of its rows (one with a
// single number, one with none): nothing outside the frame, the numbers
// drawn, no sanitizer report.
TEST_F(MissingSweep, LineGraphAndRowProfilesDrawTheNumbersOnly) {
    w->Load_Data(1, kSweep);
    ASSERT_EQ(w->LD.LineCount, 16);
    w->View_Lines_Basicstatistics.Checked = true;
    w->Repaint();
    TBitmap b;
    w->PBox1.GetImage(b);
    const TRect& f = w->CV;
    int outside = 0;
    for (int y = 1; y < b.Height() - 1; ++y)
        for (int x = 1; x < b.Width() - 1; ++x)
            if ((x < f.Left - 1 || x > f.Right || y < f.Top - 1 || y > f.Bottom) && b.Canvas().Pixels(x, y) != clWhite)
                ++outside;
    EXPECT_EQ(outside, 0);
    w->Load_Data(2, kSweep);
    for (int r : {6, 12, 13}) {  // 1005_at (1e+39), 1010_at (one number), 1011_s_at (none)
        TCV_Form* p = w->ViewProfile(1, 17 - r, true);
        ASSERT_NE(p, nullptr);
        p->PBox1.SetBounds(0, 0, 600, 400);
        p->View_Lines_Basicstatistics.Checked = true;
        p->Repaint();
        TBitmap pb;
        p->PBox1.GetImage(pb);
        const int numbers = 6 - int(kMissing[std::size_t(r - 1)].size());
        // The line (blue), its mean (blue) and median (red, drawn last).
        const int drawn = Ink(pb, RGB(0, 0, 255), p->CV) + Ink(pb, RGB(255, 0, 0), p->CV);
        if (numbers > 0)
            EXPECT_GT(drawn, 0) << "row " << r;
        else
            EXPECT_EQ(drawn, 0) << "row " << r;
        p->Close();
    }
}

}  // namespace
}  // namespace lw
