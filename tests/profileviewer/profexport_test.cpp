// Tests of the export: tab text with series of different lengths, BED-graph
// files in genome coordinates, the viewer's bin size and its reports of
// files that cannot be written.
#include <gtest/gtest.h>

#include <limits>

#include "profileviewer/ProfExport.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/ProfWindow.h"
#include "toolkit/chart/ChartEditor.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowsFixture.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/canvas/Graphics.h"

namespace lw {
namespace {

using lwtest::TempDir;

std::string ToLower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(ProfExport, TabTextKeepsEverySeriesToItsOwnLength) {
    TChart c;
    TChartSeries& a = c.AddSeries(TSeriesKind::Line);
    a.Title = "cov A";
    a.AddXY(1, 0.5);
    a.AddXY(2, 1.25);
    TChartSeries& b = c.AddSeries(TSeriesKind::Line);
    b.AddXY(1, -3);
    b.AddXY(2, 4);
    b.AddXY(3, 1e6);
    TChartSeries& e = c.AddSeries(TSeriesKind::Line);
    e.Title = "empty";
    std::vector<TChartSeries*> s = {&a, &b, &e};
    EXPECT_EQ(ExportTabText(s, {"g1"}),
              "X-Labels\tX-data\tcov A\tSeries-2\tempty\r\n"
              "g1\t1.00000\t0.50000\t-3.00000\t\r\n"
              "-\t2.00000\t1.25000\t4.00000\t\r\n"
              "-\t3.00000\t\t1000000.00000\t");
}

TEST(ProfExport, BedGraphLinesInGenomeCoordinates) {
    TChartSeries s;
    s.AddXY(1, 5);
    s.AddXY(2490, 2.5f);  // bin 2490 of 100,000 crosses the end of chromosome 1
    EXPECT_EQ(ExportBedGraph(s, 100000),
              "#Chr\tStart\tStop\tCoverage/Score\t1\r\n"
              "1\t1\t100000\tbin0\t5\t+\n"
              "1\t248900001\t248956422\tbin2489\t2.5\t+\n"
              "2\t1\t43578\tbin2490\t2.5\t+");
    EXPECT_EQ(BedGraphFileName("/out/run", "dir/cov.txt.gzCoverage"), "/out/run_cov.txt.gzCoverage_bed_bedgraph");
}

// A point without a place or a value has no interval and no line, where a
// place outside the genome gives its empty line; in the tab text a missing
// value is "NA". 1e39 lies beyond the single-precision score.
TEST(ProfExport, PointsWithoutPlaceOrValueGiveNoLine) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    TChartSeries s;
    const double points[][2] = {{1, 5}, {nan, 3}, {inf, 3}, {2, nan}, {3, -inf}, {4, 1e39}, {1e30, 2}, {5, 7}};
    for (const auto& p : points) s.AddXY(p[0], p[1]);
    EXPECT_EQ(ExportBedGraph(s, 10),
              "#Chr\tStart\tStop\tCoverage/Score\t1\r\n"
              "1\t1\t10\tbin0\t5\t+\n"
              "\n"  // 1e30 lies outside the genome
              "1\t41\t50\tbin4\t7\t+");
    std::vector<TChartSeries*> one = {&s};
    const std::string tab = ExportTabText(one, {});
    EXPECT_NE(tab.find("-\tNA\t3.00000\r\n"), std::string::npos) << tab;
    EXPECT_NE(tab.find("-\t2.00000\tNA\r\n"), std::string::npos) << tab;
    EXPECT_EQ(tab.find("nan"), std::string::npos) << tab;
    EXPECT_EQ(tab.find("inf"), std::string::npos) << tab;
}

class ViewerExport : public lwtest::WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        v = Application.CreateForm<TProfileViewer>();
        const std::vector<float> y = {0, 2, 4, 8};
        v->Get_Line(0, 3, y, "p");
    }
    TempDir dir;
    lwtest::HomeGuard home{dir.Path()};
    TProfileViewer* v = nullptr;
};

TEST_F(ViewerExport, BedGraphWithoutABinSizeUsesOneBasePerPoint) {
    ASSERT_TRUE(v->File_ExportData(dir / "o", 1, false));
    EXPECT_EQ(TempDir::Read(dir / "o_p_bed_bedgraph"),
              "#Chr\tStart\tStop\tCoverage/Score\t1\r\n1\t1\t1\tbin1\t2\t+\n1\t2\t2\tbin2\t4\t+\n1\t3\t3\tbin3\t8\t+");
    EXPECT_EQ(v->LogLines.front(), "Bin size not set: 1 used for the BED-Graph export.");
    v->BinSize = 10;
    ASSERT_TRUE(v->File_ExportData(dir / "t", 1, true));
    EXPECT_NE(TempDir::Read(dir / "t_p_bed_bedgraph").find("1\t11\t20\tbin1\t4\t+"), std::string::npos);
    ASSERT_FALSE(ShownBoxes().empty());
    EXPECT_EQ(ShownBoxes().back().Text, "Export series - Done");
}

// An export is a run that polls as it makes its text: a stop asked as it
// begins writes nothing (the earlier file stays byte for byte), shows no
// "Done" and says so in the log.
TEST_F(ViewerExport, AStoppedExportKeepsTheEarlierFile) {
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        const std::string file = mode == 0 ? dir / "e.txt" : dir / "e_p_bed_bedgraph";
        TempDir::Write(file, "earlier");
        ClearShownBoxes();
        SetScreenPump([] { RequestAbort(); });
        EXPECT_FALSE(v->File_ExportData(mode == 0 ? dir / "e.txt" : dir / "e", mode, true));
        SetScreenPump({});
        ResetAbortForTest();
        EXPECT_EQ(TempDir::Read(file), "earlier");
        EXPECT_TRUE(ShownBoxes().empty());
        EXPECT_EQ(v->LogLines.back(), "Export stopped by the user.");
    }
}

TEST_F(ViewerExport, FilesThatCannotBeWrittenAreReported) {
    EXPECT_FALSE(v->File_ExportData(dir / "no/such/folder/x.txt", 0, true));
    ASSERT_EQ(ShownBoxes().size(), 1u);  // the failure, not "Done"
    EXPECT_EQ(ShownBoxes()[0].Text, "Cannot write \"" + (dir / "no/such/folder/x.txt") + "\"");
    EXPECT_FALSE(v->File_ExportData(dir / "no/such/b", 1, false));
    EXPECT_FALSE(v->Chart_Save(dir / "no/such/i.bmp", 1));
    // ".txt" is added to a name without extension.
    ASSERT_TRUE(v->File_ExportData(dir / "plain", 0, false));
    EXPECT_EQ(TempDir::Read(dir / "plain.txt").substr(0, 19), "X-Labels\tX-data\tp\r\n");
}

// Without a series there is no BED-Graph file to write: that is said, not
// reported as done.
TEST_F(ViewerExport, ABedGraphExportWithoutASeriesIsNoSuccess) {
    v->Chart1->FreeAllSeries();
    EXPECT_FALSE(v->File_ExportData(dir / "none", 1, true));
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text, "No series to export: no BED-Graph file written.");
}

TEST_F(ViewerExport, StackedChartsAreSavedAsThePanelShowsThem) {
    const std::vector<float> y = {0, 1, 1, 1};
    v->Get_Line(0, 3, y, "q");
    v->MultichartClick();
    ASSERT_TRUE(v->Stack.Stacked);
    ASSERT_TRUE(v->Chart_Save(dir / "stack", 1));
    TBitmap b;
    ASSERT_TRUE(b.LoadFromFile(dir / "stack.bmp"));
    EXPECT_EQ(b.Height(), v->Stack.Charts[0]->Height + v->Stack.Charts[1]->Height);
    // The metafile holds both charts one below the other.
    ASSERT_TRUE(v->Chart_Save(dir / "stack", 2));
    const std::string wmf = lwtest::TempDir::Read(dir / "stack.wmf");
    ASSERT_GT(wmf.size(), 22u);
    EXPECT_EQ(wmf.substr(0, 4), std::string("\xD7\xCD\xC6\x9A"));
    const int height = static_cast<unsigned char>(wmf[12]) | (static_cast<unsigned char>(wmf[13]) << 8);
    EXPECT_EQ(height, b.Height());
}

TEST_F(ViewerExport, TheDialogsEntryChoosesTheFormat) {
    const std::string name = dir / "prof.txt";
    SetAnswerer([name](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
        if (r.Kind != TBoxKind::SaveDialog) return std::nullopt;
        static_cast<TSaveDialog*>(r.Dialog)->FilterIndex = 2;  // "ProfileViewer (*.txt)"
        return TBoxAnswer::File(name);
    });
    ASSERT_TRUE(v->File_ExportData("", 0, false));
    EXPECT_EQ(ToLower(TempDir::Read(name).substr(0, 26)), "<vexo_profileviewer_v1.00a");
    ClearAnswers();
    EXPECT_FALSE(v->File_ExportData("", 0, false));  // cancelled
    v->Macro_Step("view.save.clipboard");
    EXPECT_TRUE(Clipboard().HasBitmap());
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

TEST_F(ViewerExport, OpenDiagramAndTheChartEditorActOnTheChartsShown) {
    const std::vector<float> y = {0, 1, 1, 1};
    v->Get_Line(0, 3, y, "q");  // a second series beside "p"
    TMenuItem* open = v->Win->Menu("View > Open diagram");
    TMenuItem* editor = v->Win->Menu("Edit > Chart editor");
    ASSERT_TRUE(open && editor);
    TChart* edited = nullptr;
    SetModalDriver("TChartEditor", [&edited](TForm& f) {
        edited = &static_cast<TChartEditor&>(f).Chart();
        return mrOk;
    });
    open->Click();
    EXPECT_FALSE(v->Chart1->Walls.Visible);
    editor->Click();
    EXPECT_EQ(edited, v->Chart1);
    v->MultichartClick();
    ASSERT_GE(v->Stack.MultiChartNum(), 2);
    open->Click();
    for (const auto& c : v->Stack.Charts) EXPECT_FALSE(c->Walls.Visible);
    open->Click();
    for (const auto& c : v->Stack.Charts) EXPECT_TRUE(c->Walls.Visible);
    editor->Click();
    EXPECT_EQ(edited, v->Stack.Charts.front().get());
    ClearModalDrivers();
}

}  // namespace
}  // namespace lw
