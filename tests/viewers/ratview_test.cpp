// The ratio view: the value stream of the command message, pasting,
// re-centring, copying, the preferences dialog, the band selection and the
// painting of bars and axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "services/ViewerRecords.h"
#include "services/fLogwin.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowsFixture.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/ImageFiles.h"
#include "toolkit/canvas/Printers.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Shell.h"
#include "viewers/RatView.h"
#include "viewers/dRatVewP.h"

namespace lw {
namespace {

// A window that records the command messages it receives.
class TRecorder : public TForm {
public:
    using TForm::TForm;
    std::vector<std::pair<int, int>> Got;
    void InternalMessage(int code, int arg) override { Got.emplace_back(code, arg); }
};

class RatioViewTest : public lwtest::WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        LogToStdErr = false;
        v = CreateForm<TBrindle_RatioView>(nullptr);
    }
    void TearDown() override {
        Tiffs.Handle = 0;
        WindowsTest::TearDown();
        SetBoxEcho(true);
        LogToStdErr = true;
    }
    void Send(int code, int arg) { SendMessage(v->Handle(), LW_COMMAND_MESSAGE, WPARAM(code), LPARAM(arg)); }
    // What a scatter plot sends for one set.
    void Stream(int set, const std::vector<float>& values, int legend = 1) {
        Send(100, set);
        Send(101, int(values.size()));
        for (float x : values) {
            const auto bits = std::bit_cast<std::uint32_t>(x);
            Send(102, int(bits >> 16));
            Send(103, int(bits & 0xFFFF));
        }
        Send(104, legend);
        Send(109, 0);
        Send(0, 0);
    }
    TBrindle_RatioView* v = nullptr;
};

TEST_F(RatioViewTest, StreamedRatiosBecomeLog2AndAreCounted) {
    Stream(1, {2, 4, 0.5f, 0});
    const tRatioDataSet& s = v->D.Data[1];
    ASSERT_TRUE(s.Valid);
    EXPECT_EQ(s.Name, "Raw ratio");
    ASSERT_EQ(s.Count, 4);
    EXPECT_FLOAT_EQ(s.Values[1], 1);
    EXPECT_FLOAT_EQ(s.Values[2], 2);
    EXPECT_FLOAT_EQ(s.Values[3], -1);            // R: log2(c(2, 4, 0.5)) gives 1 2 -1
    EXPECT_FLOAT_EQ(s.Values[4], RatioMissing);  // a ratio of 0 is not counted
    EXPECT_EQ(s.Total, 3);
    EXPECT_EQ(v->D.Hist(1, 10), 1);
    EXPECT_EQ(v->D.Hist(1, 20), 1);
    EXPECT_EQ(v->D.Hist(1, -10), 1);
    EXPECT_EQ(v->TransFerChannel, 0);
}

TEST_F(RatioViewTest, NegativeMinimumMeansLog2Already) {
    // 4.25 log2 units: nearest(42.5) is 42 (halves to even; R: round(42.5) gives 42), clamped to 40.
    Stream(2, {-1.5f, 0.25f, 4.25f}, 2);
    const tRatioDataSet& s = v->D.Data[2];
    EXPECT_EQ(s.Name, "Compensated ratio");
    EXPECT_FLOAT_EQ(s.Values[1], -1.5f);
    EXPECT_FLOAT_EQ(s.Values[3], 4.25f);
    EXPECT_EQ(v->D.Hist(2, -15), 1);
    EXPECT_EQ(v->D.Hist(2, 2), 1);  // nearest(2.5) = 2
    EXPECT_EQ(v->D.Hist(2, 40), 1);
    EXPECT_FLOAT_EQ(s.Peak, 1);
}

TEST_F(RatioViewTest, CodesWithoutASetAndBeyondTheRoomAreRefused) {
    Send(101, 5);
    Send(103, 1);
    Send(111, 'a');
    EXPECT_FALSE(v->D.Data[1].Valid);
    Send(100, 11);  // no such set
    EXPECT_EQ(v->TransFerChannel, 0);
    // Sets 5 to 10 have histograms of their own.
    Stream(7, {-1, 1});
    EXPECT_EQ(v->D.Hist(7, -10), 1);
    EXPECT_EQ(v->D.Hist(7, 10), 1);
    // Room: the announced count + 250; further values are refused.
    Send(100, 3);
    Send(101, 1);
    for (int i = 0; i < 300; ++i) {
        Send(102, 0x3F80);  // 1.0f
        Send(103, 0);
    }
    EXPECT_EQ(v->D.Data[3].Count, 251);
    Send(109, 0);
    EXPECT_EQ(v->D.Data[3].Total, 251);
    // An announced count from another window is bounded before it sizes the block.
    Send(100, 4);
    Send(101, 2147483647);
    EXPECT_EQ(v->D.Data[4].Room(), RatioMaxStream + 250);
}

TEST_F(RatioViewTest, ChannelSettingsAreBounded) {
    for (auto [sent, kept] : std::vector<std::pair<int, int>>{{5000, 1000}, {0, 1}, {-3, 1}, {25, 25}}) {
        Send(1000, sent);
        EXPECT_EQ(v->D.Channels, kept) << sent;
    }
    Send(1001, 0);
    EXPECT_EQ(v->D.XScale, 1);
    Send(1000, 1000);
    Send(1001, 10);
    Stream(1, {-200, 200});  // beyond every channel: clamped to +-1000
    EXPECT_EQ(v->D.Hist(1, -1000), 1);
    EXPECT_EQ(v->D.Hist(1, 1000), 1);
}

TEST_F(RatioViewTest, CommentsAndRepaintCodes) {
    v->Show();
    Send(100, 1);
    Send(110, 0);
    Send(111, 'a');
    Send(111, 'b');
    Send(111, 0x263A);  // beyond 8-bit text
    Send(119, 5);
    Send(111, 'c');
    Send(119, 35001);  // outside 0..35000
    EXPECT_EQ(v->Comments[5], "ab?");
    EXPECT_EQ(v->TransferComment, "c");
    v->GetComment(std::string(150, 'x'), 7);
    EXPECT_EQ(v->Comments[7].size(), 100u);
    const int painted = v->PaintCount();
    Send(0, 10);
    EXPECT_EQ(v->PaintCount(), painted);
    Send(0, 0);
    EXPECT_EQ(v->PaintCount(), painted + 1);
}

// Text copied from Linux programs ends its lines with LF only; it pastes as
// CR LF text does.
const char* const kLineEnds[] = {"\r\n", "\n", "\r"};

TEST_F(RatioViewTest, PasteOneSetUsesThePaintedChannels) {
    for (const std::string eol : kLineEnds) {
        SCOPED_TRACE(eol == "\n" ? "LF" : eol == "\r" ? "CR" : "CR LF");
        Stream(1, {-3, -3});  // channel -30, to be replaced
        Clipboard().SetAsText("1.5" + eol + "0.5" + eol);
        v->Paste_Data(1);
        const tRatioDataSet& s = v->D.Data[1];
        ASSERT_EQ(s.Count, 3);
        EXPECT_FLOAT_EQ(s.Values[1], 1.5f);
        EXPECT_FLOAT_EQ(s.Values[2], 0.5f);
        EXPECT_TRUE(std::isnan(s.Values[3]));  // the empty last piece: missing (issue 56)
        EXPECT_EQ(s.Name, "Raw ratio");        // kept
        EXPECT_EQ(v->D.Hist(1, 22), 1);
        EXPECT_EQ(v->D.Hist(1, 19), 1);
        EXPECT_EQ(v->D.Hist(1, 20), 0);
        EXPECT_EQ(v->D.Hist(1, -30), 0);  // no count left from the streamed set
        EXPECT_EQ(s.Total, 2);
    }
}

TEST_F(RatioViewTest, PasteBothTakesOnlyEndedLines) {
    for (const std::string eol : kLineEnds) {
        SCOPED_TRACE(eol == "\n" ? "LF" : eol == "\r" ? "CR" : "CR LF");
        Clipboard().SetAsText("1\t2" + eol + "3\t4");
        v->Paste_Data(10);
        for (int k : {1, 2}) {
            EXPECT_EQ(v->D.Data[ix(k)].Count, 1);
            EXPECT_EQ(v->D.Data[ix(k)].Name, "Flags");
        }
        EXPECT_FLOAT_EQ(v->D.Data[1].Values[1], 0);  // log2(1)
        EXPECT_FLOAT_EQ(v->D.Data[2].Values[1], 1);  // log2(2)
        Clipboard().SetAsText("7" + eol + "16\t0.5" + eol);
        v->Paste_Data(10);
        EXPECT_EQ(v->D.Data[1].Count, 2);
        EXPECT_FLOAT_EQ(v->D.Data[1].Values[1], RatioMissing);  // no TAB: 0 for set 1
        EXPECT_NEAR(v->D.Data[2].Values[1], 2.807355f, 1e-6);   // R: log2(7) gives 2.807355
        EXPECT_FLOAT_EQ(v->D.Data[1].Values[2], 4);             // log2(16)
        EXPECT_FLOAT_EQ(v->D.Data[2].Values[2], -1);            // log2(0.5)
    }
}

// A pasted infinity, a value beyond single precision, NaN or text is
// missing: it lies in no channel (the lowest one above all).
TEST_F(RatioViewTest, PastedValuesThatAreNoNumbersAreMissing) {
    Clipboard().SetAsText("Inf\n1e40\n-Inf\nNaN\nx\n2\n");
    v->Edit_Paste1.Click();
    const tRatioDataSet& s = v->D.Data[1];
    // The empty piece after the last line end is a value too, and missing:
    // no 0 in channel 20 (issue 56).
    ASSERT_EQ(s.Count, 7);
    for (int j : {1, 2, 3, 4, 5, 7}) EXPECT_TRUE(std::isnan(s.Values[ix(j)])) << j;
    EXPECT_EQ(v->D.Hist(1, 1), 0);
    EXPECT_EQ(v->D.Hist(1, 22), 1);  // 2
    EXPECT_EQ(v->D.Hist(1, 20), 0);
    EXPECT_EQ(s.Total, 1);

    Clipboard().SetAsText("Inf\t2\n4\t1e40\n");
    v->Edit_PasteBoth.Click();
    auto missing = [](float x) { return std::isnan(x) || x <= RatioMissing; };
    EXPECT_TRUE(missing(v->D.Data[1].Values[1]));
    EXPECT_FLOAT_EQ(v->D.Data[1].Values[2], 2);  // log2(4)
    EXPECT_FLOAT_EQ(v->D.Data[2].Values[1], 1);  // log2(2)
    EXPECT_TRUE(missing(v->D.Data[2].Values[2]));
    EXPECT_EQ(v->D.Data[1].Total, 1);
    EXPECT_EQ(v->D.Data[2].Total, 1);
}

TEST_F(RatioViewTest, ComputeRecentresByChannels) {
    Stream(1, {-1, 0.5f, 0.5f, 0.6f});
    std::vector<std::string> log = Ratio_Compute(v->D);
    EXPECT_EQ(log, (std::vector<std::string>{"Channel = 1", "Center = 5"}));
    EXPECT_EQ(v->D.Hist(1, 0), 2);  // the peak is now the centre
    EXPECT_EQ(v->D.Hist(1, -15), 1);
    EXPECT_EQ(v->D.Hist(1, 1), 1);
    EXPECT_EQ(Ratio_Compute(v->D), (std::vector<std::string>{"Channel = 1", "Center = 0"}));
    // A pasted set has its centre at C div 2.
    Clipboard().SetAsText("3\r\n3\r\n1.5");
    v->Paste_Data(2);
    log = Ratio_Compute(v->D);
    EXPECT_EQ(log.back(), "Center = 3");
    EXPECT_EQ(v->D.Hist(2, 20), 2);
}

TEST_F(RatioViewTest, CopyDataWritesEveryChannelWithItsValue) {
    // Streamed log2 ratios fall into channels -10, 1, 2 and 2 of -40..40.
    Stream(1, {-1, 0.1f, 0.2f, 0.2f});
    v->Edit_CopyDataClick(nullptr);
    const std::string text = Clipboard().AsText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 81);
    EXPECT_EQ(text.substr(0, 8), "-40\t-4\t ");
    EXPECT_NE(text.find("\n-10\t-1\t         1\n"), std::string::npos);
    EXPECT_NE(text.find("\n0\t0\t         0\n"), std::string::npos);
    EXPECT_NE(text.find("\n2\t0.2\t         2\n"), std::string::npos);
    Send(1000, 5);
    Send(1099, 0);
    const std::string five = Ratio_CopyDataText(v->D);
    EXPECT_EQ(std::count(five.begin(), five.end(), '\n'), 11);
    EXPECT_EQ(five.substr(0, 18), "-5\t-0.5\t         1");  // -1 clamped into channel -5
    // A pasted column is binned into channels 1..C around C div 2.
    Send(1000, 40);
    Clipboard().SetAsText("1.5\r\n0.5\r\n");
    v->Paste_Data(2);
    Clipboard().SetAsText("2.4\n");
    v->Paste_Data(1);
    const std::string pasted = Ratio_CopyDataText(v->D);
    EXPECT_EQ(std::count(pasted.begin(), pasted.end(), '\n'), 40);
    EXPECT_NE(pasted.find("\n22\t2\t         1\t         1\n"), std::string::npos);  // 2.4 and 1.5 round to 2
}

TEST_F(RatioViewTest, CancelAfterApplyRestoresTheView) {
    Stream(1, {-1, 1});
    SetModalDriver("TdRatioViewPreferences", [&](TForm& f) {
        auto& d = dynamic_cast<TdRatioViewPreferences&>(f);
        EXPECT_EQ(d.Caption, "Brindlecore - Ratio view preferences");
        EXPECT_EQ(d.SE_Channels.Value, 40);
        EXPECT_EQ(d.SE_Resolution.Value, 10);
        d.SE_Channels.SetValueByUser(8);
        d.SE_Resolution.SetValueByUser(5);
        d.Button_Apply.Click();
        EXPECT_EQ(v->D.Channels, 8);
        EXPECT_EQ(v->D.XScale, 5);
        EXPECT_EQ(v->D.Hist(1, 5), 1);
        d.Button_Cancel.Click();
        return mrNone;
    });
    v->PreferencesClick(nullptr);
    EXPECT_EQ(v->D.Channels, 40);
    EXPECT_EQ(v->D.XScale, 10);
    EXPECT_EQ(v->D.Hist(1, 10), 1);
    EXPECT_EQ(v->D.Hist(1, 5), 0);
    // OK takes the spin edits; closing by the frame changes nothing.
    SetModalDriver("TdRatioViewPreferences", [&](TForm& f) {
        auto& d = dynamic_cast<TdRatioViewPreferences&>(f);
        d.SE_Channels.SetValueByUser(30);
        d.Button_OK.Click();
        return mrNone;
    });
    v->PreferencesClick(nullptr);
    EXPECT_EQ(v->D.Channels, 30);
    SetModalDriver("TdRatioViewPreferences", [](TForm&) { return mrCancel; });
    v->PreferencesClick(nullptr);
    EXPECT_EQ(v->D.Channels, 30);
    SetModalDriver("TdRatioViewPreferences", {});
    TdRatioViewPreferences d;
    d.Button_Help.Click();
    ASSERT_FALSE(ShownBoxes().empty());
    EXPECT_EQ(ShownBoxes().back().Caption, "Brindlecore");
}

TEST_F(RatioViewTest, NewWindowGetsTheSetsAndAllZeroDataChangeNothing) {
    Stream(1, {-1, 1, 2});
    Stream(2, {-2, 0.5f});
    v->Window_NewClick(nullptr);
    ASSERT_NE(v->LastNew, nullptr);
    EXPECT_EQ(v->LastNew->D.Data[1].Name, "Test");
    EXPECT_EQ(v->LastNew->D.Data[1].Count, 3);
    EXPECT_EQ(v->LastNew->D.Hist(2, -20), 1);
    std::vector<float> zeros(4, 0.0f);
    v->GetData(zeros.data(), 3, 1, 0, "none");
    EXPECT_EQ(v->D.Data[1].Count, 3);
    v->Close();
    EXPECT_FALSE(v->D.Data[1].Valid);
    EXPECT_FALSE(v->Visible());
}

TEST_F(RatioViewTest, BandSelectionReportsTheSpotsOfItsChannels) {
    auto* image = CreateForm<TRecorder>(nullptr);
    Tiffs.Handle = int(image->Handle());
    v->Show();
    Stream(1, {-1, 0.5f, 0.55f, 2});
    v->Repaint();
    const int y = (v->Frame.GraphY1 + v->Frame.GraphY2) / 2;
    const int x0 = Ratio_TickX(v->D, v->Frame, 4), x1 = Ratio_TickX(v->D, v->Frame, 6);
    v->OnMouseDown(v, mbLeft, ssLeft, x1, y);
    v->OnMouseMove(v, ssLeft, x0, y + 10);
    v->OnMouseUp(v, mbLeft, 0, x0, y + 10);
    EXPECT_EQ(image->Got, (std::vector<std::pair<int, int>>{{4002, 0}, {4014, 2}, {4014, 3}, {4022, 0}}));
    EXPECT_EQ(v->SelectionRect.Left, -1);
    image->Got.clear();
    v->OnMouseDown(v, mbLeft, ssLeft, x0, y);  // with Ctrl the old marks stay
    v->OnMouseMove(v, ssLeft, x0 + 1, y + 10);
    v->OnMouseUp(v, mbLeft, ssCtrl, x0 + 1, y + 10);
    EXPECT_EQ(image->Got, (std::vector<std::pair<int, int>>{{4022, 0}}));
    image->Got.clear();
    v->Edit_SaveGeneListClick(nullptr);
    EXPECT_EQ(image->Got, (std::vector<std::pair<int, int>>{{100, 28}}));
}

TEST_F(RatioViewTest, ToolButtonsAndPin) {
    EXPECT_EQ(v->FormStyle, fsStayOnTop);
    EXPECT_TRUE(v->TB_Pin.Down);
    v->TB_Pin.Click();
    EXPECT_EQ(v->FormStyle, fsNormal);
    EXPECT_EQ(v->PinImage, 0);
    EXPECT_FALSE(v->TB_Pin.Down);
    EXPECT_EQ(v->TB_Pin.Hint, "Click, to put window on top");
    v->TB_Pin.Click();
    EXPECT_EQ(v->FormStyle, fsStayOnTop);
    EXPECT_TRUE(v->TB_Pin.Down);
    EXPECT_EQ(v->TB_Pin.Hint, "Click, to remove window from top");
    v->TB_Down.Click();
    EXPECT_FLOAT_EQ(v->D.YScale, 1.0f);
    v->KeyDown(107);
    EXPECT_NEAR(v->D.YScale, 1.1f, 1e-6);
}

// ---- painting ----

TEST_F(RatioViewTest, PaintsBarsAndAxesOfTwoSets) {
    v->SetBounds(0, 0, 640, 400);
    Stream(1, {-1, -1, -1, 0, 0.3f});
    Stream(2, {-2, 1, 1}, 2);
    TBitmap img;
    v->GetFormImage(img);
    DumpFrame(img, "ratioview_two_sets");
    const tRatioFrame& f = v->Frame;
    EXPECT_EQ(f.GraphX2, 590);
    EXPECT_EQ(f.GraphY2, 350);
    EXPECT_FLOAT_EQ(f.XRes, float(590 - 50 - 10) / 81);
    EXPECT_EQ(f.BarWidth, int(std::nearbyint((f.XRes - 2) * 2 / 3)));
    EXPECT_EQ(f.Range, 101);  // set 2 peaks at 66.7 %
    // Set 1's bar of channel -10 (60 %) in blue, set 2's of channel 10 in red.
    auto barX = [&](int p, int i) {
        return int(std::nearbyint(40 * f.XRes + i * f.XRes)) + 55 + (p - 1) * f.BarOffset + f.BarWidth / 2;
    };
    EXPECT_EQ(std::as_const(img).Canvas().Pixels(barX(1, -10), f.GraphY2 - 10), clBlue);
    EXPECT_EQ(std::as_const(img).Canvas().Pixels(barX(2, 10), f.GraphY2 - 10), clRed);
    EXPECT_EQ(std::as_const(img).Canvas().Pixels(barX(1, 15), f.GraphY2 - 10), clWhite);
    // Centre line, a long tick at channel 5, a short one at channel 1.
    const int centre = Ratio_TickX(v->D, f, 0);
    EXPECT_EQ(std::as_const(img).Canvas().Pixels(centre, f.GraphY1 + 5), clBlack);
    EXPECT_EQ(std::as_const(img).Canvas().Pixels(Ratio_TickX(v->D, f, 5), f.GraphY2 + 4), clBlack);
    EXPECT_NE(std::as_const(img).Canvas().Pixels(Ratio_TickX(v->D, f, 2), f.GraphY2 + 4), clBlack);
    EXPECT_EQ(std::as_const(img).Canvas().Pixels(Ratio_TickX(v->D, f, 2), f.GraphY2 + 1), clBlack);
    // Percent ticks left of the frame: 10 % steps up to 100 %.
    const int y50 = f.GraphY2 - 1 - int(std::nearbyint(50 * f.YRes));
    EXPECT_EQ(std::as_const(img).Canvas().Pixels(f.GraphX1 - 3, y50), clBlack);
}

// At the window's start size the channel values under the axis stand apart:
// ink closer than half a blank belongs to one value, and no such run is
// wider than the widest value.
TEST_F(RatioViewTest, ChannelValuesDoNotRunTogetherAtTheStartSize) {
    Stream(1, {-1, -1, 0, 0.3f});
    TBitmap img;
    v->GetFormImage(img);
    const tRatioFrame& f = v->Frame;
    TBitmap probe(8, 8);
    probe.Canvas().Font.Name = "Courier";
    probe.Canvas().Font.SetHeight(14);
    const int widest = probe.Canvas().TextWidth("-4.0");
    std::vector<std::pair<int, int>> runs;  // ink columns of the band, as runs
    const TColor ground = std::as_const(img).Canvas().Pixels(f.GraphX2 + 45, f.GraphY2 + 12);
    for (int x = f.GraphX1 - 20; x < img.Width(); ++x) {
        bool ink = false;
        for (int y = f.GraphY2 + 9; y < f.GraphY2 + 19 && !ink; ++y)
            ink = std::as_const(img).Canvas().Pixels(x, y) != ground;
        if (!ink) continue;
        if (!runs.empty() && runs.back().second >= x - 4)  // a gap narrower than half a blank
            runs.back().second = x;
        else
            runs.push_back({x, x});
    }
    ASSERT_GE(runs.size(), 5u);
    for (auto [a, b] : runs) EXPECT_LE(b - a + 1, widest) << "values run together at x " << a << ".." << b;
}

// Print: headless the view goes into a PDF file and a message names it; on
// a display the print dialog is asked first, and its Cancel prints nothing.
TEST_F(RatioViewTest, PrintNamesItsFileHeadlessAndAsksOnADisplay) {
    lwtest::TempDir dir;
    lwtest::HomeGuard home(dir / "home");
    Stream(1, {-1, 1});
    v->File_Print.Click();
    ASSERT_FALSE(ShownBoxes().empty());
    const std::string said = ShownBoxes().back().Text, lead = "The view was printed into ";
    ASSERT_EQ(said.rfind(lead, 0), 0u) << said;
    const std::string pdf = said.substr(lead.size());
    EXPECT_EQ(pdf, Printer().LastTarget());
    EXPECT_EQ(lwtest::TempDir::Read(pdf).substr(0, 5), "%PDF-");
    ClearShownBoxes();
    SetHeadless(false);
    PushAnswer(TBoxAnswer::Cancel());
    const int pages = Printer().LastPageCount();
    v->File_Print.Click();
    SetHeadless(true);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Kind, TBoxKind::PrintDialog);
    EXPECT_EQ(Printer().LastTarget(), pdf);  // nothing printed since
    EXPECT_EQ(Printer().LastPageCount(), pages);
}

TEST_F(RatioViewTest, CopyCanvasIsWhite) {
    Stream(1, {-1, 1});
    v->Edit_CopyCanvasClick(nullptr);
    TBitmap img;
    ASSERT_TRUE(Clipboard().GetBitmap(img));
    EXPECT_EQ(std::as_const(img).Canvas().Pixels(5, 5), clWhite);
    // The view's picture on white: its frame and curve are drawn.
    EXPECT_EQ(img.Width(), v->ClientWidth());
    int drawn = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) drawn += std::as_const(img).Canvas().Pixels(x, y) != clWhite ? 1 : 0;
    EXPECT_GT(drawn, 200);
    EXPECT_EQ(v->Color, clBtnFace);
    EXPECT_TRUE(v->ToolBarVisible);
}

TEST_F(RatioViewTest, OnlySetTwoPaintsTheEmptyFrame) {
    v->SetBounds(0, 0, 400, 300);
    Stream(2, {-1, 1});
    TBitmap img;
    v->GetFormImage(img);
    for (int x = 52; x < 348; x += 7)
        for (int y = 52; y < 248; y += 7) ASSERT_EQ(std::as_const(img).Canvas().Pixels(x, y), clWhite) << x << "," << y;
    EXPECT_EQ(std::as_const(img).Canvas().Pixels(50, 100), clBlack);
    EXPECT_EQ(std::as_const(img).Canvas().Pixels(100, 260), clBtnFace);  // no axis below
}

}  // namespace
}  // namespace lw
