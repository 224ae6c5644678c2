// Tests of the chart's metafile pictures (read back by libwmf's wmf2svg) and
// of the chart editor dialog.
#include "toolkit/chart/Metafile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>

#include "tests/support/TempDir.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/chart/ChartEditor.h"

namespace lw {
namespace {

// A line chart with titled axes and a grid.
void LineChart(TChart& c) {
    c.Width = 500;
    c.Height = 320;
    c.Title = "Coverage";
    c.LeftAxis.Title = "Ratio";
    c.BottomAxis.Title = "Position";
    TChartSeries& s = c.AddSeries(TSeriesKind::Line);
    s.Title = "Sample A";
    s.SeriesColor = s.LinePen.Color = RGB(0, 0, 255);
    const double ys[] = {1, 4, 2, 6, 3};
    for (int i = 0; i < 5; ++i) s.AddXY(10 * (i + 1), ys[i]);
}

std::uint16_t Word(const std::string& b, std::size_t at) {
    return std::uint16_t(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

TEST(Metafile, HeadersAndRecordsAreWellFormed) {
    TChart c;
    LineChart(c);
    const std::string b = ChartsToMetafile({&c});
    ASSERT_GT(b.size(), 40u);
    EXPECT_EQ(Word(b, 0), 0xCDD7);  // the placeable key
    EXPECT_EQ(Word(b, 2), 0x9AC6);
    EXPECT_EQ(Word(b, 10), 500);  // bounding box right, bottom
    EXPECT_EQ(Word(b, 12), 320);
    std::uint16_t sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= Word(b, std::size_t(2 * i));
    EXPECT_EQ(Word(b, 20), sum);
    // The metafile header's size in words is the file after the placeable header.
    const std::uint32_t words = Word(b, 22 + 6) | (std::uint32_t(Word(b, 22 + 8)) << 16);
    EXPECT_EQ(std::size_t(words) * 2, b.size() - 22);
    // Records chain from the header to the end record.
    std::size_t at = 22 + 18;
    std::set<std::uint16_t> functions;
    while (at + 6 <= b.size()) {
        const std::uint32_t size = Word(b, at) | (std::uint32_t(Word(b, at + 2)) << 16);
        functions.insert(Word(b, at + 4));
        ASSERT_GE(size, 3u);
        at += std::size_t(size) * 2;
    }
    EXPECT_EQ(at, b.size());
    EXPECT_TRUE(functions.count(0x0325));  // lines
    EXPECT_TRUE(functions.count(0x041B));  // rectangles
    EXPECT_TRUE(functions.count(0x0521));  // texts
    EXPECT_EQ(Word(b, b.size() - 2), 0);   // the end record
}

TEST(Metafile, AReaderDrawsTheSeriesAndTheAxisTexts) {
    if (std::system("command -v wmf2svg > /dev/null 2>&1") != 0) GTEST_SKIP() << "wmf2svg (libwmf-bin) not installed";
    lwtest::TempDir dir;
    TChart c;
    LineChart(c);
    // An area series with transparency and a line going far outside the plot.
    TChartSeries& a = c.AddSeries(TSeriesKind::Area);
    a.SeriesColor = RGB(0, 160, 0);
    a.Transparency = 50;
    a.AddXY(10, 0.5);
    a.AddXY(50, 1.5);
    c.LeftAxis.SetMinMax(0, 5);  // the point at 6 lies above the plot
    const std::string wmf = dir / "chart.wmf";
    ASSERT_TRUE(SaveChartsToMetafile({&c}, wmf));
    const std::string svg = dir / "chart.svg";
    ASSERT_EQ(std::system(("wmf2svg -o '" + svg + "' '" + wmf + "' 2>/dev/null").c_str()), 0);
    const std::string text = lwtest::TempDir::Read(svg);
    for (const char* t : {"Coverage", "Ratio", "Position", "Sample A", "20", "40"})
        EXPECT_NE(text.find(std::string(">") + t + "<"), std::string::npos) << t;
    // The series' line in its colour (cut where it leaves the plot), every
    // point inside the picture; the blended area as a filled polygon.
    const std::regex polyline(R"re(<polyline points="([^"]*)"\s*style="[^"]*stroke:blue")re");
    int points = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), polyline); it != std::sregex_iterator(); ++it) {
        std::istringstream in((*it)[1].str());
        double x = 0, y = 0;
        char comma = 0;
        while (in >> x >> comma >> y) {
            ++points;
            EXPECT_TRUE(x >= 0 && x <= 500 && y >= 0 && y <= 320) << x << "," << y;
        }
    }
    EXPECT_GE(points, 5);
    EXPECT_NE(text.find("<polygon"), std::string::npos);
}

TEST(Metafile, DeletedObjectsFreeTheirSlotsForTheNextOnes) {
    if (std::system("command -v wmf2svg > /dev/null 2>&1") != 0) GTEST_SKIP() << "wmf2svg (libwmf-bin) not installed";
    // Many more pens, brushes and fonts than slots: each new one takes the
    // lowest free slot, as the reader places it, so every line, box and text
    // keeps its own colour. Twelve colours far apart (the reader names the
    // nearest colour), in turn.
    const TColor palette[] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),   RGB(255, 255, 0),
                              RGB(0, 255, 255), RGB(255, 0, 255), RGB(128, 0, 0),   RGB(0, 128, 0),
                              RGB(0, 0, 128),   RGB(128, 128, 0), RGB(0, 128, 128), RGB(128, 0, 128)};
    constexpr int N = 40, P = 12;
    auto colour = [&](int i) { return palette[i % P]; };
    tMetafileRecorder wmf(400, 40 * N);
    TBitmap b(400, 40 * N);
    TCanvas& c = b.Canvas();
    c.Recorder = &wmf;
    for (int i = 0; i < N; ++i) {
        c.Pen.Color = colour(i);
        c.Pen.Width = 1 + i % 3;
        c.MoveTo(10, 40 * i + 5);
        c.LineTo(100, 40 * i + 5);
        c.Brush.Style = bsSolid;
        c.Brush.Color = colour(N - 1 - i);
        c.Rectangle(120, 40 * i, 160, 40 * i + 30);
        c.Brush.Style = bsClear;
        c.Font.Color = colour(i);
        c.Font.Size = 8 + i % 5;
        c.TextOut(200, 40 * i, "T" + std::to_string(i));
    }
    c.Recorder = nullptr;
    const std::string bytes = wmf.Bytes();
    // The header's object count: the pen, brush and font in use, and one more
    // while a new one replaces the old.
    EXPECT_LE(Word(bytes, 22 + 10), 4);
    // A reader's object table, which puts each new object into its lowest
    // free slot: every selection names the object just made.
    std::vector<bool> used;
    int made = -1, creates = 0;
    for (std::size_t at = 22 + 18; at + 6 <= bytes.size();) {
        const std::uint32_t size = Word(bytes, at) | (std::uint32_t(Word(bytes, at + 2)) << 16);
        const std::uint16_t function = Word(bytes, at + 4);
        if (function == 0x02FA || function == 0x02FB || function == 0x02FC) {  // pen, font, brush
            auto free = std::find(used.begin(), used.end(), false);
            made = int(free - used.begin());
            if (free == used.end())
                used.push_back(true);
            else
                *free = true;
            ++creates;
        } else if (function == 0x012D) {  // select
            EXPECT_EQ(Word(bytes, at + 6), made) << "record at " << at;
        } else if (function == 0x01F0) {  // delete
            const std::uint16_t slot = Word(bytes, at + 6);
            ASSERT_LT(slot, used.size());
            EXPECT_TRUE(used[slot]);
            used[slot] = false;
        }
        ASSERT_GE(size, 3u);
        at += std::size_t(size) * 2;
    }
    EXPECT_GE(creates, 3 * N);
    lwtest::TempDir dir;
    const std::string path = dir / "objects.wmf", svg = dir / "objects.svg";
    lwtest::TempDir::Write(path, bytes);
    ASSERT_EQ(std::system(("wmf2svg -o '" + svg + "' '" + path + "' 2>/dev/null").c_str()), 0);
    const std::string text = lwtest::TempDir::Read(svg);
    // The colours of the shapes in drawing order, as the reader drew them.
    std::vector<std::string> lines, boxFills, boxLines, texts;
    const std::regex shape(R"re(<(polyline|rect|text)[^>]*?style="([^"]*)")re");
    auto value = [](const std::string& style, const std::string& key) {
        std::smatch m;
        return std::regex_search(style, m, std::regex("(^|[ ;])" + key + ":([a-z0-9#]+)")) ? m[2].str() : "";
    };
    for (auto it = std::sregex_iterator(text.begin(), text.end(), shape); it != std::sregex_iterator(); ++it) {
        const std::string kind = (*it)[1].str(), style = (*it)[2].str();
        if (kind == "polyline") lines.push_back(value(style, "stroke"));
        if (kind == "rect") {
            boxFills.push_back(value(style, "fill"));
            boxLines.push_back(value(style, "stroke"));
        }
        if (kind == "text") texts.push_back(value(style, "fill"));
    }
    ASSERT_EQ(lines.size(), std::size_t(N));
    ASSERT_EQ(boxFills.size(), std::size_t(N));
    ASSERT_EQ(texts.size(), std::size_t(N));
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.begin() + P).size(), std::size_t(P));  // twelve colours
    for (int i = 0; i < N; ++i) {
        const auto k = std::size_t(i);
        EXPECT_EQ(lines[k], lines[k % P]) << i;
        EXPECT_EQ(boxLines[k], lines[k]) << i;
        EXPECT_EQ(texts[k], lines[k]) << i;
        EXPECT_EQ(boxFills[k], lines[std::size_t(N - 1 - i)]) << i;
    }
}

struct ChartEditorTest : ::testing::Test {
    TChart Chart;
    ChartEditorTest() {
        SetBoxEcho(false);
        Chart.Width = 400;
        Chart.Height = 250;
        for (int k = 0; k < 2; ++k) {
            TChartSeries& s = Chart.AddSeries(TSeriesKind::FastLine);
            s.Title = "S" + std::to_string(k + 1);
            s.AddXY(1, 1 + k);
            s.AddXY(2, 3 + k);
        }
    }
};

TEST_F(ChartEditorTest, SeriesChangesGoToTheChartAtOnce) {
    TChartEditor d(nullptr, Chart);
    EXPECT_EQ(d.LB_Series.Items.Count(), 2);
    d.LB_Series.ClickItem(1);
    EXPECT_EQ(d.E_SeriesTitle.Text, "S2");
    const int before = Chart.Invalidations();
    d.E_SeriesTitle.SetTextByUser("Second");
    EXPECT_EQ(Chart.Series(1).Title, "Second");
    EXPECT_EQ(d.LB_Series.Items[1], "Second");
    EXPECT_GT(Chart.Invalidations(), before);
    d.CB_SeriesKind.SelectItem(int(TSeriesKind::Bar));
    EXPECT_EQ(Chart.Series(1).Kind, TSeriesKind::Bar);
    d.CB_SeriesVisible.Click();
    EXPECT_FALSE(Chart.Series(1).Active);
    PushAnswer(TBoxAnswer::Input(std::to_string(RGB(1, 2, 3))));
    d.B_SeriesColor.Click();
    EXPECT_EQ(Chart.Series(1).SeriesColor, RGB(1, 2, 3));
    EXPECT_EQ(Chart.Series(0).Title, "S1");  // the other series is untouched
    ClearAnswers();
}

TEST_F(ChartEditorTest, AxisAndChartSettings) {
    TChartEditor d(nullptr, Chart);
    d.RG_Axis.SelectItem(1);  // bottom
    d.E_AxisMinimum.SetTextByUser("x");
    EXPECT_TRUE(Chart.BottomAxis.Automatic);  // not a number: nothing set
    d.E_AxisMinimum.SetTextByUser("0,5");
    d.E_AxisMaximum.SetTextByUser("9");
    EXPECT_FALSE(Chart.BottomAxis.Automatic);
    EXPECT_DOUBLE_EQ(Chart.BottomAxis.Minimum, 0.5);
    EXPECT_DOUBLE_EQ(Chart.BottomAxis.Maximum, 9);
    EXPECT_FALSE(d.CB_AxisAutomatic.Checked);
    d.E_AxisMaximum.SetTextByUser("0.1");  // below the minimum: refused
    EXPECT_DOUBLE_EQ(Chart.BottomAxis.Maximum, 9);
    d.CB_AxisAutomatic.Click();
    EXPECT_TRUE(Chart.BottomAxis.Automatic);
    d.CB_AxisLogarithmic.Click();
    d.E_AxisTitle.SetTextByUser("Position");
    d.CB_AxisGrid.Click();
    EXPECT_TRUE(Chart.BottomAxis.Logarithmic);
    EXPECT_EQ(Chart.BottomAxis.Title, "Position");
    EXPECT_FALSE(Chart.BottomAxis.GridVisible);
    EXPECT_FALSE(Chart.LeftAxis.Logarithmic);  // the left axis is untouched
    d.RG_Axis.SelectItem(0);
    EXPECT_FALSE(d.CB_AxisLogarithmic.Checked);
    d.E_ChartTitle.SetTextByUser("Title");
    d.CB_Legend.Click();
    d.CB_3D.Click();
    d.CB_Walls.Click();
    EXPECT_EQ(Chart.Title, "Title");
    EXPECT_FALSE(Chart.Legend.Visible);
    EXPECT_TRUE(Chart.View3DOptions.View3D);
    EXPECT_FALSE(Chart.Walls.Visible);
}

}  // namespace
}  // namespace lw
