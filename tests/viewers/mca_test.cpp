// The multi channel analyzer window: channel and zoom commands, integration,
// background analysis, paste and copy, the mouse read-out and the painting.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <vector>

#include "services/fLogwin.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/ImageFiles.h"
#include "viewers/MCA.h"
#include "viewers/SelCol.h"

namespace {

using lw::TBrindle_MCA;

class MCAWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        lw::LogToStdErr = false;
        lw::SetBoxEcho(false);
        lw::ClearAnswers();
        lw::ClearShownBoxes();
        lw::Application.ResetForTest();
        w = lw::CreateForm<TBrindle_MCA>(nullptr);  // owned by the Application
        w->PBox1.SetBounds(0, 0, 580, 380);
    }
    void TearDown() override {
        lw::Application.ResetForTest();
        lw::ClearAnswers();
        lw::LogToStdErr = true;
    }
    // A set handed over as the Data view does (66 channels, range mode 1).
    int HandOver(std::vector<float> values, const std::string& name = "Pasted", int channels = 66) {
        values.insert(values.begin(), 0.0f);
        return lw::MCA_AddDataSet(w->MCA_Data, 0, static_cast<int>(values.size()) - 1, values.data(), name, channels,
                                  false, 1);
    }
    static std::vector<float> Ramp(int n, float step = 1) {
        std::vector<float> v;
        for (int i = 1; i <= n; ++i) v.push_back(static_cast<float>(i) * step);
        return v;
    }
    TBrindle_MCA* w = nullptr;
};

TEST_F(MCAWindowTest, StartState) {
    EXPECT_EQ(w->Caption, "Brindlecore - Multi Channel Analyzer");
    EXPECT_EQ(w->Views, 1);
    EXPECT_EQ(w->DisplayMode, 1);
    EXPECT_EQ(w->XTilde, 20);
    EXPECT_EQ(w->PageControl1.ActivePage(), &w->TS_Histogram);
    EXPECT_EQ(w->MCA_Data.LastSet, 0);
    EXPECT_EQ(w->SE_Channels.Value, 3);
}

TEST_F(MCAWindowTest, ChannelCountAndZoomCommands) {
    w->SetChannelNumber(-1);  // nothing while set 1 holds no data
    ASSERT_EQ(HandOver(Ramp(100), "a", 6), 1);
    w->SetChannelNumber(-1);
    EXPECT_EQ(w->MCA_Data.Sets[1].Channels, 4);  // 6 halved is 3, at least 4
    w->SetChannelNumber(40000);
    w->SetChannelNumber(1);
    EXPECT_EQ(w->MCA_Data.Sets[1].Channels, 65536);
    struct Case {
        const char* Answer;
        int Channels;
    };
    w->SetChannelNumber(100);
    for (const Case c : {Case{"0", 128}, Case{"1", 256}, Case{"-1", 128}, Case{"70", 70}}) {
        lw::PushAnswer(lw::TBoxAnswer::Input(c.Answer));
        w->POM_Channels.Click();
        EXPECT_EQ(w->MCA_Data.Sets[1].Channels, c.Channels) << c.Answer;
    }
    // Zoom: 1, then down skipping 0.
    EXPECT_EQ(w->MCA_Data.Sets[1].YZoom, 1);
    for (int expected : {-1, -2}) {
        w->ToolButton3.Click();
        EXPECT_EQ(w->MCA_Data.Sets[1].YZoom, expected);
        EXPECT_EQ(w->MCA_Data.Sets[20].YZoom, expected);  // every slot
    }
    w->SetYZoom(0);
    EXPECT_EQ(w->MCA_Data.Sets[1].YZoom, 1);
}

TEST_F(MCAWindowTest, IntegrationWritesARowPerRangeAndSet) {
    ASSERT_EQ(HandOver(Ramp(66), "red"), 1);
    ASSERT_EQ(HandOver(Ramp(66, 2), "green"), 2);
    lw::PushAnswer(lw::TBoxAnswer::Input("10-20;30-40"));
    w->Compute_Integrate.Click();
    const lw::TStringList& m = w->Memo1.Lines;
    ASSERT_EQ(m.Count(), 8);
    EXPECT_EQ(m[1], "Cumulative sum from channel regions:");
    EXPECT_EQ(m[3].substr(0, 7), "1\t10\t20");
    EXPECT_EQ(m[4].substr(0, 7), "2\t10\t20");
    EXPECT_EQ(m[5].substr(0, 7), "1\t30\t40");
    EXPECT_EQ(m[6].substr(0, 7), "2\t30\t40");
    EXPECT_EQ(w->Regions[1], "10-20;30-40");
    EXPECT_EQ(w->PageControl1.ActivePage(), &w->TS_Info);

    // A last channel beyond the set's count stops there.
    const auto lines = lw::MCA_IntegrationLines(w->MCA_Data, {{60, 500}});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 8), "1\t60\t66\t");
    // No range: a warning and nothing written.
    lw::PushAnswer(lw::TBoxAnswer::Input("abc"));
    w->Compute_Integrate.Click();
    EXPECT_EQ(lw::ShownBoxes().back().Text, "No valid regions defined !!\nAborted.");
    EXPECT_EQ(m.Count(), 8);
}

// A range whose last channel holds counts: sum, share, mean and median of
// the channel numbers, each channel as often as it counts. Bins 10:2, 15:1,
// 20:3, 30:1, 40:4, 45:5 (16 in all). R: x <- c(10,10,15,20,20,20);
// mean(x) 15.83, sd(x) 4.92, median(x) 17.5, sqrt(sum((x-17.5)^2)/5) 5.24;
// y <- c(30,40,40,40,40): 38, 4.47, 40, sqrt(sum((y-40)^2)/4) 5.
TEST_F(MCAWindowTest, IntegrationCountsTheRangesLastChannel) {
    ASSERT_EQ(HandOver(Ramp(16), "s", 50), 1);
    auto& set = w->MCA_Data.Sets[1];
    std::fill(set.Histo.begin(), set.Histo.end(), 0u);
    for (auto [k, c] : std::vector<std::pair<int, unsigned>>{{10, 2}, {15, 1}, {20, 3}, {30, 1}, {40, 4}, {45, 5}})
        set.Histo[static_cast<std::size_t>(k)] = c;
    lw::PushAnswer(lw::TBoxAnswer::Input("10-20;30-40"));
    w->Compute_Integrate.Click();
    const lw::TStringList& m = w->Memo1.Lines;
    ASSERT_EQ(m.Count(), 6);
    EXPECT_EQ(m[3], "1\t10\t20\t6\t37.50\t15.83\t4.92\t17.50\t5.24");
    EXPECT_EQ(m[4], "1\t30\t40\t5\t31.25\t38.00\t4.47\t40.00\t5.00");
}

// Values that are not finite numbers and lines without a number are left
// out of the set and counted in the Info memo, for each way a set comes in;
// the Channels box shows the set's channel count.
TEST_F(MCAWindowTest, NonFiniteValuesAndTextAreLeftOutAndCounted) {
    const float inf = std::numeric_limits<float>::infinity();
    // The hand-over: 1e39 is inf in single precision.
    ASSERT_EQ(w->HandOver(std::vector<float>{0, 5, inf, 7}.data(), 3, "Pasted", 66, 1), 1);
    EXPECT_EQ(w->MCA_Data.Sets[1].DP, 2);
    EXPECT_EQ(w->MCA_Data.Sets[1].Max, 7);
    EXPECT_EQ(w->SE_Channels.Value, 66);
    ASSERT_EQ(w->Memo1.Lines.Count(), 1);
    EXPECT_EQ(w->Memo1.Lines[0],
              "Pasted: 1 value is not a finite number (inf, nan); left out of the histogram and the statistics.");
    // A paste: "nan" and "-inf" left out as values that are not finite; a
    // text line, an empty piece and "12abc" hold no number (issue 56: a
    // missing value is never drawn or counted as 0).
    w->Memo1.Lines.Clear();
    lw::Clipboard().SetAsText("1\nnan\n3\nabc\n-inf\n\n12abc");
    w->Edit_PasteData.Click();
    const auto& p = w->MCA_Data.Sets[2];
    ASSERT_EQ(p.DP, 2);
    EXPECT_EQ((std::vector<float>{p.Data[1], p.Data[2]}), (std::vector<float>{1, 3}));
    EXPECT_EQ(p.Min, 1);
    EXPECT_EQ(p.Max, 3);
    EXPECT_EQ(w->SE_Channels.Value, 66);  // set 1's
    ASSERT_EQ(w->Memo1.Lines.Count(), 2);
    EXPECT_EQ(w->Memo1.Lines[0],
              "Pasted: 2 values are not a finite number (inf, nan); left out of the histogram and the statistics.");
    EXPECT_EQ(w->Memo1.Lines[1], "Pasted: 3 lines hold no number; left out of the histogram and the statistics.");
    // A file: "NaN", "inf" and a header line.
    lwtest::TempDir dir;
    const std::string f = dir / "v.txt";
    std::ofstream(f) << "ID\tV\r\na\t2\r\nb\tNaN\r\nc\tinf\r\nd\t4\r\n";
    w->ChooseColumn = [](const std::string&) { return 2; };
    lw::MCA_FreeAll(w->MCA_Data);
    w->Memo1.Lines.Clear();
    lw::PushAnswer(lw::TBoxAnswer::File(f));
    w->File_Open.Click();
    const auto& o = w->MCA_Data.Sets[1];
    ASSERT_EQ(o.DP, 2);
    EXPECT_EQ(o.Min, 2);
    EXPECT_EQ(o.Max, 4);
    EXPECT_EQ(w->SE_Channels.Value, 65);
    ASSERT_EQ(w->Memo1.Lines.Count(), 2);
    EXPECT_EQ(w->Memo1.Lines[0].substr(f.size()),
              ": 2 values are not a finite number (inf, nan); left out of the "
              "histogram and the statistics.");
    EXPECT_EQ(w->Memo1.Lines[1].substr(f.size()),
              ": 1 line holds no number; left out of the histogram and the "
              "statistics.");
    // Every command over the sets then works on finite values only.
    w->Compute_Median.Click();
    lw::PushAnswer(lw::TBoxAnswer::Input("0-65"));
    w->Compute_Integrate.Click();
    w->PBox1.Repaint();
}

TEST_F(MCAWindowTest, IntegrationRangesAreParsed) {
    using R = std::vector<std::pair<int, int>>;
    EXPECT_EQ(lw::MCA_IntegrationRanges("10-20;30-40"), (R{{10, 20}, {30, 40}}));
    EXPECT_EQ(lw::MCA_IntegrationRanges("5-2;x;;7-9"), (R{{7, 9}}));
    std::string many;
    for (int i = 0; i < 20; ++i) many += std::to_string(i) + "-" + std::to_string(i + 1) + ";";
    EXPECT_EQ(lw::MCA_IntegrationRanges(many).size(), 13u);
}

TEST_F(MCAWindowTest, BackgroundAnalysisMakesSixSetsInThreePanels) {
    ASSERT_EQ(HandOver(Ramp(200), "red"), 1);
    ASSERT_EQ(HandOver(Ramp(200, 3), "green"), 2);
    w->Compute_Median.Click();
    EXPECT_EQ(w->Views, 3);
    for (int s = 1; s <= 6; ++s) EXPECT_GT(w->MCA_Data.Sets[static_cast<std::size_t>(s)].DP, 0) << s;
    EXPECT_FLOAT_EQ(w->MCA_Data.Sets[3].HMin, -5);
    EXPECT_FLOAT_EQ(w->MCA_Data.Sets[4].HMax, 5);
    EXPECT_FLOAT_EQ(w->MCA_Data.Sets[1].HMax, w->MCA_Data.Sets[2].HMax);  // a common range
    EXPECT_EQ(w->MCA_Data.Sets[1].Name, "Source intensity distribution");
    EXPECT_EQ(w->MCA_Data.Sets[3].Name, "Median normalized intensity distribution");
    EXPECT_EQ(w->MCA_Data.Sets[5].Name, "Cumulative sums of median normalized intennsity distribution");
    EXPECT_EQ(w->Caption, "BG_DistrbutionAnalysis : red/green");
    EXPECT_EQ(w->BoxWhiskers.Highest, 2);
    // Seven hand-over sets would need 21 slots: the analysis takes six.
    TBrindle_MCA* v = lw::CreateForm<TBrindle_MCA>(nullptr);
    std::vector<float> values{0.0f, 1.0f, 2.0f, 3.0f};
    for (int i = 0; i < 7; ++i) lw::MCA_AddDataSet(v->MCA_Data, 0, 3, values.data(), "s", 10, false, 1);
    v->Compute_Median.Click();
    EXPECT_GT(v->MCA_Data.Sets[18].DP, 0);
}

TEST_F(MCAWindowTest, PasteCopyAndTheMouseReadOut) {
    lw::Clipboard().SetAsText("1\r\n2\r\n3\r\n4");
    w->Edit_PasteData.Click();
    EXPECT_EQ(w->MCA_Data.Sets[1].Name, "Pasted");
    EXPECT_EQ(w->MCA_Data.Sets[1].DP, 4);
    EXPECT_EQ(w->MCA_Data.Sets[1].Channels, 65);
    EXPECT_EQ(w->MCA_Data.LastSet, 1);  // so that integration and analysis see it
    w->Edit_CopyData.Click();
    const std::string text = lw::Clipboard().AsText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 65);

    // The middle of column j reads "Channel j".
    w->DisplayMode = 2;
    w->PBox1.Repaint();
    ASSERT_GT(w->HC.XRes, 0);
    const int j = 20;
    w->PBox1.OnMouseMove(&w->PBox1, 0, 50 + static_cast<int>((j + 0.5) * w->HC.XRes), 100);
    EXPECT_EQ(w->StatusBar1.Panels[1].Text.substr(0, 11), "Channel 20 ");
}

TEST_F(MCAWindowTest, Message199ClosesAShownWindowAndFreesItsSets) {
    ASSERT_EQ(HandOver(Ramp(10)), 1);
    w->InternalMessage(199, 0);  // hidden: ignored
    EXPECT_EQ(w->MCA_Data.Sets[1].DP, 10);
    w->Show();
    w->InternalMessage(199, 0);
    EXPECT_FALSE(w->Visible());
    EXPECT_EQ(w->MCA_Data.Sets[1].DP, 0);
}

TEST_F(MCAWindowTest, PaintingProbes) {
    // Two sets: a peak at one channel in red (set 1), a flat green set 2.
    std::vector<float> peak(300, 46.0f);
    peak.push_back(0.0f);
    peak.push_back(100.0f);
    ASSERT_EQ(HandOver(peak, "peak", 10), 1);
    ASSERT_EQ(HandOver(Ramp(100), "flat", 10), 2);
    w->DisplayMode = 2;  // columns
    lw::TBitmap img;
    w->PBox1.GetImage(img);
    ASSERT_EQ(img.Width(), 580);
    // The frame's corners are black.
    EXPECT_EQ(img.Canvas().Pixels(50, 50), lw::clBlack);
    EXPECT_EQ(img.Canvas().Pixels(529, 329), lw::clBlack);
    // 46 lies in bin 5 of 0..100 with 10 channels of width 100/11 (46 / 9.09 = 5.06).
    const auto& s1 = w->MCA_Data.Sets[1];
    EXPECT_EQ(s1.Histo[5], 300u);
    const float xres = w->HC.XRes;
    const int xMid = 50 + static_cast<int>((4 + 0.5) * xres);  // column k = 4 shows bin 5
    int red = 0;
    for (int y = 60; y < 329; ++y)
        if (img.Canvas().Pixels(xMid, y) == lw::clRed) ++red;
    // Each set is scaled to its own largest bin: the peak's column reaches the
    // top of the frame; the lower part is covered by set 2, painted after it.
    EXPECT_GT(red, 80);
    EXPECT_EQ(img.Canvas().Pixels(xMid, 60), lw::clRed);
    EXPECT_EQ(img.Canvas().Pixels(xMid, 320), lw::clLime);
    lw::DumpFrame(img, "mca_two_sets_columns");
    w->DisplayMode = 1;
    w->PBox1.Repaint();
    w->PBox1.GetImage(img);
    lw::DumpFrame(img, "mca_two_sets_lines");
}

// "&Open" asks for the file, then for its column, and keeps every value of
// that column however long the file is.
TEST_F(MCAWindowTest, OpenReadsEveryValueOfTheColumn) {
    lwtest::TempDir dir;
    const std::string p = dir / "long.txt";
    {
        std::ofstream out(p);
        for (int i = 1; i <= 150000; ++i) out << "id" << i << '\t' << i << "\r\n";
    }
    int shown = 0;
    lw::SetModalDriver("TdSelCol", [&](lw::TForm& f) {
        auto& d = static_cast<lw::TdSelCol&>(f);
        ++shown;
        EXPECT_EQ(d.Edit1.Text, "1");  // one role, preset to column 1
        d.Edit1.SetTextByUser("2");
        d.Button_OK.Click();
        return lw::mrNone;
    });
    lw::PushAnswer(lw::TBoxAnswer::File(p));
    w->File_Open.Click();
    lw::SetModalDriver("TdSelCol", {});
    EXPECT_EQ(shown, 1);
    const auto& s = w->MCA_Data.Sets[1];
    ASSERT_EQ(s.DP, 150000);
    EXPECT_EQ(s.Data[100000], 100000.0f);
    EXPECT_EQ(s.Data[150000], 150000.0f);
    EXPECT_EQ(s.Min, 1.0f);
    EXPECT_EQ(s.Max, 150000.0f);
    std::uint64_t counted = 0;
    for (int k = 0; k <= s.Channels; ++k) counted += s.Histo[static_cast<std::size_t>(k)];
    EXPECT_EQ(counted, 150000u);
}

// Pasted lines end at CR LF, LF or CR alike.
TEST_F(MCAWindowTest, PasteSplitsAtEveryLineEnd) {
    struct Case {
        const char* text;
        int values;
        float last;
    };
    for (const Case& c :
         // The empty piece after a last line end is no value (issue 56).
         {Case{"1\n2\n3", 3, 3}, Case{"1\r2\r3\r", 3, 3}, Case{"1\r\n2\n3\r\n", 3, 3}, Case{"7.5", 1, 7.5f}}) {
        lw::MCA_FreeAll(w->MCA_Data);
        lw::Clipboard().SetAsText(c.text);
        w->Edit_PasteData.Click();
        const auto& s = w->MCA_Data.Sets[1];
        EXPECT_EQ(s.DP, c.values) << c.text;
        EXPECT_EQ(s.Data[static_cast<std::size_t>(c.values)], c.last) << c.text;
        EXPECT_EQ(s.Data[1], c.values > 1 ? 1.0f : 7.5f) << c.text;
    }
}

// The range labels of two sets in one panel stand side by side, the second
// in its set's colour, not printed over the first.
TEST_F(MCAWindowTest, RangeLabelsOfSeveralSetsDoNotOverlap) {
    ASSERT_EQ(HandOver(Ramp(100), "a", 20), 1);        // range 1..100
    ASSERT_EQ(HandOver(Ramp(50, -1.0f), "b", 20), 2);  // range -50..50
    lw::TBitmap img;
    w->PBox1.GetImage(img);
    const int bottom = 380 - 50;
    auto inkColumns = [&](lw::TColor colour, int x0, int x1) {
        std::vector<int> xs;
        for (int x = x0; x < x1; ++x)
            for (int y = bottom + 27; y < bottom + 42; ++y)
                if (img.Canvas().Pixels(x, y) == colour) {
                    xs.push_back(x);
                    break;
                }
        return xs;
    };
    const auto black = inkColumns(lw::clBlack, 50, 200), green = inkColumns(lw::clLime, 50, 200);
    ASSERT_FALSE(black.empty());
    ASSERT_FALSE(green.empty());
    EXPECT_LT(black.back(), green.front());  // "1", then "-50" right of it
    const auto blackRight = inkColumns(lw::clBlack, 380, 580), greenRight = inkColumns(lw::clLime, 380, 580);
    ASSERT_FALSE(blackRight.empty());
    ASSERT_FALSE(greenRight.empty());
    EXPECT_LT(greenRight.back(), blackRight.front());  // "50" left of "100"
}

// The menu bar and the pop-up: a right click in the frame opens the pop-up,
// whose entries set what the picture shows.
TEST_F(MCAWindowTest, MenuBarAndPopUp) {
    std::vector<std::string> top;
    for (int i = 0; i < w->MainMenu1.Items.Count(); ++i) top.push_back(w->MainMenu1.Items.Items(i)->Caption);
    EXPECT_EQ(top, (std::vector<std::string>{"&File", "&Edit", "&Compute", "&View", "&Window", "&Help"}));
    ASSERT_EQ(HandOver(Ramp(100)), 1);
    w->PBox1.Repaint();
    w->PBox1.OnMouseDown(&w->PBox1, lw::mbRight, 0, 20, 100);  // left of the frame: no pop-up
    EXPECT_EQ(w->PBox1.PopupMenu, nullptr);
    w->PBox1.OnMouseDown(&w->PBox1, lw::mbRight, 0, 200, 100);
    EXPECT_EQ(w->PBox1.PopupMenu, &w->PopupMenu1);
    w->POM_Bars.Click();
    EXPECT_EQ(w->DisplayMode, 3);
    w->POM_3DView.Click();
    EXPECT_TRUE(w->View().ThreeD);
    w->POM_LogY.Click();
    EXPECT_TRUE(w->View().LogY);
    w->View_CommonScaling.Click();
    EXPECT_TRUE(w->View().CommonScaling);
}

}  // namespace
