// The hint window and the animated busy window: layout, timing and painting.
#include <gtest/gtest.h>

#include <set>

#include "services/BusyCalc.h"
#include "services/bcHint.h"
#include "toolkit/canvas/Graphics.h"
#include "toolkit/canvas/ImageFiles.h"
#include "toolkit/core/Random.h"

namespace lw {
namespace {

// The application is reset on both sides of each test, so no test starts from windows left by
// another. SetUp turns the test clock on after that reset. Time is then moved by AdvanceTestClock,
// and the ProcessMessages call after it is where elapsed timers take effect.
class PaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application.ResetForTest();
        UseTestClock(true);
    }
    void TearDown() override { Application.ResetForTest(); }
};

TEST_F(PaintTest, HintSizeFollowsTheText) {
    auto* h = CreateForm<TbcHintForm>(nullptr);
    h->ShowHint(10, 20, "x", 3);  // shorter than 2 characters: ignored
    EXPECT_FALSE(h->Visible());

    h->ShowHint(100, 50, "Spot 17\nx = 1.25\ny = 0.5", 3);
    EXPECT_TRUE(h->Visible());
    EXPECT_EQ(h->LineNumber, 3);
    // Lines is counted from 1, so three lines of text fill Lines[1] to Lines[3].
    EXPECT_EQ(h->Lines[1], "Spot 17");
    EXPECT_EQ(h->Lines[3], "y = 0.5");
    EXPECT_TRUE(h->Text.empty());
    EXPECT_EQ(h->Left, 100);
    EXPECT_EQ(h->Top, 50);
    // The longest line, "x = 1.25", has 8 characters, so the width is 9 * 8 + 10 = 82. Three lines
    // give a height of 58.
    EXPECT_EQ(h->ClientWidth(), 9 * 8 + 10);
    EXPECT_EQ(h->ClientHeight(), 16 * 3 + 10);
}

TEST_F(PaintTest, HintKeepsAtMostOneHundredLines) {
    auto* h = CreateForm<TbcHintForm>(nullptr);
    std::string text;
    for (int i = 1; i <= 120; ++i) text += "line " + std::to_string(i) + "\n";
    h->ShowHint(0, 0, text, 1);
    EXPECT_EQ(h->LineNumber, 100);
    EXPECT_EQ(h->Lines[99], "line 99");
    EXPECT_EQ(h->Lines[100], "line 120");  // every later line replaced line 100
    EXPECT_EQ(h->ClientHeight(), 16 * 100 + 10);
}

TEST_F(PaintTest, SecondHintReplacesTheFirstAndRestartsTheTime) {
    auto* h = CreateForm<TbcHintForm>(nullptr);
    h->ShowHint(10, 10, "first hint", 3);
    AdvanceTestClock(2000);
    ProcessMessages();
    EXPECT_TRUE(h->Visible());
    h->ShowHint(300, 200, "second\nhint", 3);
    EXPECT_EQ(h->Left, 300);
    EXPECT_EQ(h->ClientHeight(), 16 * 2 + 10);
    // This is 4.5 seconds after the first hint but only 2.5 after the second. The next 600 ms
    // bring the second to 3.1 seconds, past its limit.
    AdvanceTestClock(2500);
    ProcessMessages();
    EXPECT_TRUE(h->Visible());  // the full three seconds again
    AdvanceTestClock(600);
    ProcessMessages();
    EXPECT_FALSE(h->Visible());

    // With 30 seconds to run and the clock standing still, only the click can close this hint.
    h->ShowHint(1, 1, "clicked away", 30);
    ASSERT_TRUE(h->OnMouseDown);
    h->OnMouseDown(h, mbLeft, 0, 3, 3);
    EXPECT_FALSE(h->Visible());
}

TEST_F(PaintTest, HintPaintsAFrameAndBlackText) {
    auto* h = CreateForm<TbcHintForm>(nullptr);
    h->ShowHint(0, 0, "Mn\nWW", 3);
    TBitmap img;
    h->GetFormImage(img);
    DumpFrame(img, "services_hint");
    ASSERT_EQ(img.Width(), 9 * 2 + 10);
    ASSERT_EQ(img.Height(), 16 * 2 + 10);
    const TColor black = clBlack;
    EXPECT_EQ(img.Canvas().Pixels(0, 0), black);
    EXPECT_EQ(img.Canvas().Pixels(img.Width() - 1, img.Height() - 1), black);
    EXPECT_EQ(img.Canvas().Pixels(img.Width() / 2, 0), black);
    EXPECT_EQ(img.Canvas().Pixels(2, 2), clInfoBk);  // the tooltip background
    // Each line's text lies in its 16-pixel band from x = 5.
    for (int line = 0; line < 2; ++line) {
        int dark = 0;
        // The scan stops before the last column and row, because the black frame there would be
        // counted as text.
        for (int y = 16 * line + 5; y < 16 * line + 21 && y < img.Height() - 1; ++y)
            for (int x = 5; x < img.Width() - 1; ++x)
                if (img.Canvas().Pixels(x, y) != clInfoBk) ++dark;
        EXPECT_GT(dark, 10) << "line " << line;
    }
}

TEST_F(PaintTest, BusyCalcDrawsRandomCells) {
    // A fixed seed makes the cells repeatable, which the check for at least three colours relies
    // on.
    RandomSeed(7);
    auto* b = CreateForm<TfBusyCalc>(nullptr);
    EXPECT_EQ(b->Caption, "Working ....");
    EXPECT_EQ(b->Button1.Caption, "Cancel operation");
    EXPECT_EQ(b->Timer1.Interval(), 250);
    b->PaintBox1.SetBounds(0, 0, 90, 45);  // 10 x 5 cells of 9 pixels
    b->Show();
    TBitmap img;
    b->PaintBox1.GetImage(img);
    DumpFrame(img, "services_busycalc");
    const std::set<TColor> allowed = {clLime, clRed, clBlue, clYellow, 0x202020};
    std::set<TColor> seen;
    // Cells r = 2..4, c = 2..9: outlined by the pen, filled inside.
    for (int r = 2; r <= 4; ++r)
        for (int c = 2; c <= 9; ++c) {
            // Cell (r, c) starts at ((c - 1) * 9, (r - 1) * 9). For r = c = 2 the inside is read
            // at (13, 13) and the outline at (10, 10).
            const TColor inside = img.Canvas().Pixels((c - 1) * 9 + 4, (r - 1) * 9 + 4);
            EXPECT_TRUE(allowed.count(inside)) << std::hex << inside;
            seen.insert(inside);
            EXPECT_EQ(img.Canvas().Pixels((c - 1) * 9 + 1, (r - 1) * 9 + 1), clBlack);
        }
    EXPECT_GE(seen.size(), 3u);
    // The first row and column of cells stay background.
    EXPECT_EQ(img.Canvas().Pixels(4, 4), 0x202020u);

    // The count is taken after GetImage, so the one extra paint comes from the 250 ms timer alone.
    const int paints = b->PaintBox1.PaintCount();
    AdvanceTestClock(250);
    ProcessMessages();
    EXPECT_EQ(b->PaintBox1.PaintCount(), paints + 1);
}

}  // namespace
}  // namespace lw
