// Tests of the table import: the y column lists, VCF INFO keys, columns and
// rows orientation, compressed files recognised by their header, histograms
// from the minimum, the abort flag and the stored settings.
#include <gtest/gtest.h>

#include <zlib.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "profileviewer/ProfImport.h"
#include "profileviewer/ProfSegment.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/dParaDial.h"
#include "tests/profileviewer/ViewerFixture.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/Gzip.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Random.h"

namespace lw {
namespace {

using lwtest::TempDir;

class tRecordingHost : public tEngineHost {
public:
    std::vector<std::string> Log;
    int AbortAfter = -1;  // the abort flag is set from this call of AbortRequested on
    int Calls = 0;
    void LogLine(const std::string& Line) override { Log.push_back(Line); }
    bool StopAsked() override { return AbortAfter >= 0 && ++Calls > AbortAfter; }
};

// One BGZF block holding Text, then the end-of-file block.
std::string Bgzf(const std::string& text) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string raw(text.size() + 1024, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(raw.data());
    z.avail_out = static_cast<uInt>(raw.size());
    deflate(&z, Z_FINISH);
    raw.resize(z.total_out);
    deflateEnd(&z);
    auto le = [](std::string& s, unsigned v, int n) {
        for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto block = [&](const std::string& data, const std::string& plain) {
        std::string b = {'\x1f', '\x8b', '\x08', '\x04', 0, 0, 0, 0, 0, '\xff', 6, 0, 'B', 'C', 2, 0};
        le(b, static_cast<unsigned>(data.size() + 25), 2);
        b += data;
        le(b,
           static_cast<unsigned>(
               crc32(0, reinterpret_cast<const Bytef*>(plain.data()), static_cast<uInt>(plain.size()))),
           4);
        le(b, static_cast<unsigned>(plain.size()), 4);
        return b;
    };
    return block(raw, text) + block(std::string("\x03\x00", 2), "");
}

TEST(ProfImport, YColumnLists) {
    struct Case {
        const char* spec;
        std::vector<int> cols;
        const char* key;
    };
    const Case cases[] = {
        {"3..5,8", {3, 4, 5, 8}, ""},
        {"5..3", {3, 4, 5}, ""},
        {"0", {}, ""},
        {"10001", {}, ""},
        {"2", {2}, ""},
        {"9998..", {9998, 9999, 10000}, ""},
        {"8:vcf:info:dp", {8}, "dp"},
        {"8:VCF:INFO:AC", {8}, "ac"},
        {"3,0,10001,7", {3, 7}, ""},
    };
    for (const Case& c : cases) {
        const tYColumns y = ParseYColumns(c.spec);
        EXPECT_EQ(y.Columns, c.cols) << c.spec;
        EXPECT_EQ(y.VcfKey, c.key) << c.spec;
    }
}

TEST(ProfImport, ColumnsWithHeaderLabelsShortLinesAndVcfKeys) {
    TempDir dir;
    TempDir::Write(dir / "t.vcf",
                   "pos\tname\tA\tB\tINFO\n"
                   "# comment\n"
                   "10\tg1\t1.5\t2\tXDP=3;DP=14;AF=0.5\n"
                   "\n"
                   "20\tg2\t2.5\t4\tAF=1;dp=7\n"
                   "30\tg3\n");
    tImportSetup s;
    s.XColumn = 1;
    s.LabelColumn = 2;
    s.Y = ParseYColumns("3,4");
    tRecordingHost host;
    tImportResult r;
    ASSERT_TRUE(ImportTableFile(dir / "t.vcf", s, host, r).Ok());
    EXPECT_EQ(r.Lines, 3);
    ASSERT_EQ(r.Series.size(), 2u);
    EXPECT_EQ(r.Series[0].Name, "A");
    EXPECT_EQ(r.Series[1].Name, "B");
    EXPECT_EQ(r.Series[0].X, (std::vector<float>{10, 20, 30}));
    EXPECT_EQ(r.Series[0].Y, (std::vector<float>{1.5f, 2.5f, 0}));  // the short line gives 0
    EXPECT_EQ(r.Series[1].Y, (std::vector<float>{2, 4, 0}));
    EXPECT_EQ(r.Labels, (std::vector<std::string>{"g1", "g2", "g3"}));
    ASSERT_EQ(host.Log.size(), 1u);
    EXPECT_EQ(host.Log[0], "Data file=\t" + (dir / "t.vcf") + "\tLines parsed=\t3");

    // The INFO key matches whole keys only: XDP is not DP.
    s.Y = ParseYColumns("5:vcf:info:dp");
    s.XColumn = 0;
    tImportResult v;
    ASSERT_TRUE(ImportTableFile(dir / "t.vcf", s, host, v).Ok());
    ASSERT_EQ(v.Series.size(), 1u);
    EXPECT_EQ(v.Series[0].Y, (std::vector<float>{14, 7, 0}));
    EXPECT_EQ(v.Series[0].X, (std::vector<float>{1, 2, 3}));  // running numbers without an x column
}

TEST(ProfImport, NaNaNAndEmptyFieldsAreMissingValues) {
    TempDir dir;
    TempDir::Write(dir / "t.txt", "x\ty\tz\n1\tNA\t1\n2\tNaN\t2\n3\t\t3\n4\t na \t4\n5\tx\t5\n6\tinf\t6\n7\t1e308\t7\n");
    tImportSetup s;
    s.XColumn = 1;
    s.Y = ParseYColumns("2");
    tRecordingHost host;
    tImportResult r;
    ASSERT_TRUE(ImportTableFile(dir / "t.txt", s, host, r).Ok());
    ASSERT_EQ(r.Series.size(), 1u);
    const std::vector<float>& y = r.Series[0].Y;
    ASSERT_EQ(y.size(), 7u);
    // Text, infinities and values beyond the single range are missing too.
    for (int k = 0; k < 7; ++k) EXPECT_TRUE(std::isnan(y[std::size_t(k)])) << k;

    // GM05296's chromosome 1 (10 of 142 clones "NA") through the viewer's
    // import: the segmentation leaves the missing values out of its level.
    //   library(DNAcopy); data(coriell)
    //   y <- coriell$Coriell.05296[coriell$Chromosome == 1]; mean(y, na.rm = TRUE)  # 0.02119878
    // (DNAcopy's segment() keeps chromosome 1 whole.)
    std::ifstream in(std::string(LW_SOURCE_DIR) + "/tests/profileviewer/data/coriell.txt");
    std::string line, table;
    std::getline(in, line);
    table = line + "\n";
    int rows = 0;
    while (std::getline(in, line))
        if (line.rfind("1\t", 0) == 0) {
            table += line + "\n";
            ++rows;
        }
    ASSERT_EQ(rows, 142);
    TempDir::Write(dir / "chr1.txt", table);
    s.XColumn = 0;
    tImportResult c;
    ASSERT_TRUE(ImportTableFile(dir / "chr1.txt", s, host, c).Ok());
    ASSERT_EQ(c.Series.size(), 1u);
    EXPECT_EQ(std::count_if(c.Series[0].Y.begin(), c.Series[0].Y.end(), [](float v) { return std::isnan(v); }), 10);
    tSegmentationParams cbs;
    cbs.Method = 4;
    RandomSeed(7);
    const std::vector<float> steps = SegmentProfile(c.Series[0].Y, cbs);
    EXPECT_NEAR(steps[1], 0.02119878, 5e-7);
    EXPECT_NEAR(steps[141], 0.02119878, 5e-7);
}

// The series of a file imported with S (the import succeeds).
tImportResult Imported(const std::string& FN, const tImportSetup& S) {
    tRecordingHost host;
    tImportResult r;
    EXPECT_TRUE(ImportTableFile(FN, S, host, r).Ok()) << FN;
    return r;
}

bool SameValues(const std::vector<float>& Got, const std::vector<float>& Want) {
    if (Got.size() != Want.size()) return false;
    for (std::size_t k = 0; k < Want.size(); ++k)
        if (std::isnan(Want[k]) ? !std::isnan(Got[k]) : Got[k] != Want[k]) return false;
    return true;
}

// An x cell is read as the y cells are: NA, a name, an infinity or a value
// beyond single precision is a missing place, never x = 0 (the point is then
// not drawn); only a line too short to have the cell gives 0. A VCF value
// that is no number ("DP=.") is missing; of a list ("AC=3,1") the first.
TEST(ProfImport, XCellsAndVcfValuesThatAreNoNumberAreMissing) {
    TempDir dir;
    TempDir::Write(dir / "x.txt", "x\ty\tINFO\nNA\t1\tDP=.\n1000_at\t2\tAC=3,1;DP=4\nInf\t3\tDP=NA\n"
                                  "1e39\t4\tdp=2e1\n12.5\t5\tAF=1\n");
    tImportSetup s;
    s.XColumn = 1;
    for (const auto& [y, wantY] : std::vector<std::pair<std::string, std::vector<float>>>{
             {"2", {1, 2, 3, 4, 5}}, {"3:vcf:info:dp", {NAN, 4, NAN, 20, 0}}, {"3:vcf:info:ac", {0, 3, 0, 0, 0}}}) {
        s.Y = ParseYColumns(y);
        const tImportResult r = Imported(dir / "x.txt", s);
        ASSERT_EQ(r.Series.size(), 1u) << y;
        EXPECT_TRUE(SameValues(r.Series[0].X, {NAN, NAN, NAN, NAN, 12.5f})) << y;
        EXPECT_TRUE(SameValues(r.Series[0].Y, wantY)) << y;
    }

    // Rows: the x line's cells alike.
    TempDir::Write(dir / "r.txt", "pos\t100\tNA\tpos3\nS1\t1\t2\t3\n");
    tImportSetup t;
    t.Rows = true;
    t.HeaderLines = 1;
    t.XColumn = 1;
    t.Y = ParseYColumns("2");
    const tImportResult w = Imported(dir / "r.txt", t);
    ASSERT_EQ(w.Series.size(), 1u);
    EXPECT_TRUE(SameValues(w.Series[0].X, {100, NAN, NAN}));
}

TEST(ProfImport, CompressedFilesAreRecognisedByTheirHeader) {
    TempDir dir;
    const std::string table = "x\tcov\n1\t5\n2\t7\n3\t9\n";
    TempDir::Write(dir / "a.gz", lwtest::GzipMembers({table}));
    TempDir::Write(dir / "b.txt", lwtest::GzipMembers({table}));  // gzip without the ".gz" name
    TempDir::Write(dir / "c.gz", Bgzf(table));
    TempDir::Write(dir / "d.bgz", Bgzf(table));
    TempDir::Write(dir / "e.gz", table);  // plain text named ".gz"
    tImportSetup s;
    s.XColumn = 1;
    s.Y = ParseYColumns("2");
    for (const char* f : {"a.gz", "b.txt", "c.gz", "d.bgz", "e.gz"}) {
        tRecordingHost host;
        tImportResult r;
        ASSERT_TRUE(ImportTableFile(dir / f, s, host, r).Ok()) << f;
        ASSERT_EQ(r.Series.size(), 1u) << f;
        EXPECT_EQ(r.Series[0].Name, "cov") << f;
        EXPECT_EQ(r.Series[0].Y, (std::vector<float>{5, 7, 9})) << f;
    }
    tRecordingHost host;
    tImportResult r;
    EXPECT_EQ(ImportTableFile(dir / "missing.gz", s, host, r).Code, tStatusCode::ReadError);
    // Damaged compressed data is a read error, not a short table.
    std::string bad = lwtest::GzipMembers({table});
    bad.resize(bad.size() - 12);
    TempDir::Write(dir / "bad.gz", bad);
    EXPECT_EQ(ImportTableFile(dir / "bad.gz", s, host, r).Code, tStatusCode::ReadError);
}

TEST(ProfImport, LongTablesAreReadWhole) {
    TempDir dir;
    std::string big = "v\n";
    for (int i = 1; i <= 250000; ++i) big += std::to_string(i % 97) + "\n";
    TempDir::Write(dir / "big.txt", big);
    tImportSetup s;
    s.Y = ParseYColumns("1");
    tRecordingHost host;
    tImportResult r;
    ASSERT_TRUE(ImportTableFile(dir / "big.txt", s, host, r).Ok());
    ASSERT_EQ(r.Series[0].Y.size(), 250000u);
    EXPECT_EQ(r.Series[0].Y.back(), 250000 % 97);

    // Rows orientation has no line limit either: line 10,004 gives the x values.
    std::string rows;
    for (int i = 1; i <= 10005; ++i) rows += "r" + std::to_string(i) + "\t" + std::to_string(i) + "\t1\n";
    TempDir::Write(dir / "rows.txt", rows);
    tImportSetup t;
    t.Rows = true;
    t.HeaderLines = 1;
    t.Y = ParseYColumns("2,9999");
    t.XColumn = 10004;
    tImportResult rr;
    ASSERT_TRUE(ImportTableFile(dir / "rows.txt", t, host, rr).Ok());
    EXPECT_EQ(rr.Lines, 10005);
    ASSERT_EQ(rr.Series.size(), 2u);
    EXPECT_EQ(rr.Series[1].Name, "r9999");
    EXPECT_EQ(rr.Series[1].Y, (std::vector<float>{9999, 1}));
    EXPECT_EQ(rr.Series[1].X, (std::vector<float>{10004, 1}));
}

TEST(ProfImport, RowsTakeTheirXAndLabelLinesAndKeepTheirOwnLength) {
    TempDir dir;
    TempDir::Write(dir / "r.txt", "name\tg1\tg2\tg3\npos\t100\t200\t300\nS1\t1\t2\t3\nS2\t4\n");
    tImportSetup t;
    t.Rows = true;
    t.HeaderLines = 1;
    t.LabelColumn = 1;
    t.XColumn = 2;
    t.Y = ParseYColumns("3..4");
    tRecordingHost host;
    tImportResult r;
    ASSERT_TRUE(ImportTableFile(dir / "r.txt", t, host, r).Ok());
    EXPECT_EQ(r.Labels, (std::vector<std::string>{"g1", "g2", "g3"}));
    ASSERT_EQ(r.Series.size(), 2u);
    EXPECT_EQ(r.Series[0].X, (std::vector<float>{100, 200, 300}));
    EXPECT_EQ(r.Series[1].Y, (std::vector<float>{4}));
    EXPECT_EQ(r.Series[1].X, (std::vector<float>{100}));
}

TEST(ProfImport, HistogramChannelsStartAtTheMinimum) {
    TempDir dir;
    // 19.5 lies half-way: it rounds to the even channel 10; 25 and 5 go to
    // the end channels.
    TempDir::Write(dir / "h.txt", "v\n10\n10.4\n10.6\n12\n19.5\n25\n5\n");
    tImportTexts txt = DefaultImportTexts();
    txt[3] = "1";
    txt[9] = "10";
    txt[10] = "20";
    txt[11] = "10";
    const tImportSetup s = ImportSetupFromTexts(txt, true);
    tRecordingHost host;
    tImportResult r;
    ASSERT_TRUE(ImportTableFile(dir / "h.txt", s, host, r).Ok());
    ASSERT_EQ(r.Series.size(), 1u);
    const tImportedSeries& h = r.Series[0];
    ASSERT_EQ(h.X.size(), 11u);
    EXPECT_EQ(h.X.front(), 10);
    EXPECT_EQ(h.X.back(), 20);
    // R: x <- c(10,10.4,10.6,12,19.5,25,5);
    //    as.vector(table(factor(pmin(pmax(round((x-10)/1),0),10), levels=0:10)))
    //    gives 3 1 1 0 0 0 0 0 0 0 2
    EXPECT_EQ(h.Y, (std::vector<float>{3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 2}));
}

TEST(ProfImport, HistogramsLeaveOutWhatIsNotANumber) {
    TempDir dir;
    TempDir::Write(dir / "h.txt", "v\nnan\n12\ninf\n-inf\n1e308\n15\n");
    // Bounds, and what the channels hold: 1e308 is beyond the float values
    // and so infinite; bounds that are no numbers give channels of width 1.
    struct Case {
        const char *lo, *hi, *columns;
        std::size_t channels;
        float first;
        long leftOut;
    };
    const Case cases[] = {
        {"10", "20", "1", 11, 10, 4},
        {"nan", "20", "1", 1, 0, 4},     // no finite width: one channel at 0
        {"0", "1e308", "1", 1, 0, 4},    // nor here
        {"10", "20", "1e308", 0, 0, 0},  // a column of 1e308 is none
    };
    for (const Case& c : cases) {
        tImportTexts txt = DefaultImportTexts();
        txt[3] = c.columns;
        txt[9] = c.lo;
        txt[10] = c.hi;
        txt[11] = "10";
        const tImportSetup s = ImportSetupFromTexts(txt, true);
        tRecordingHost host;
        tImportResult r;
        ASSERT_TRUE(ImportTableFile(dir / "h.txt", s, host, r).Ok()) << c.lo << " " << c.hi;
        if (c.channels == 0) {
            for (const tImportedSeries& h : r.Series) EXPECT_TRUE(h.X.size() <= 11) << c.columns;
            continue;
        }
        ASSERT_EQ(r.Series.size(), 1u);
        const tImportedSeries& h = r.Series[0];
        ASSERT_GE(h.X.size(), c.channels) << c.lo << " " << c.hi;
        EXPECT_EQ(h.X.front(), c.first) << c.lo << " " << c.hi;
        float counted = 0;
        for (float y : h.Y) counted += y;
        EXPECT_EQ(counted, 2) << c.lo << " " << c.hi;  // 12 and 15
        EXPECT_NE(
            std::find(host.Log.begin(), host.Log.end(),
                      "Histogram " + h.Name + ": " + std::to_string(c.leftOut) + " values left out (not numbers)"),
            host.Log.end())
            << c.lo << " " << c.hi;
    }
}

TEST(ProfImport, TheAbortFlagStopsAfterTheLinesRead) {
    TempDir dir;
    std::string big = "v\n";
    for (int i = 0; i < 25000; ++i) big += "1\n";
    TempDir::Write(dir / "a.txt", big);
    tImportSetup s;
    s.Y = ParseYColumns("1");
    tRecordingHost host;
    host.AbortAfter = 0;
    tImportResult r;
    ASSERT_TRUE(ImportTableFile(dir / "a.txt", s, host, r).Ok());
    EXPECT_TRUE(r.Aborted);
    // Every line read asks: the stop asked at the first ends the import there.
    EXPECT_EQ(r.Series[0].Y.size(), 1u);
    // A stop asked later ends it at that line.
    tRecordingHost later;
    later.AbortAfter = 12345;
    tImportResult r2;
    ASSERT_TRUE(ImportTableFile(dir / "a.txt", s, later, r2).Ok());
    EXPECT_TRUE(r2.Aborted);
    EXPECT_EQ(r2.Series[0].Y.size(), 12346u);
}

TEST(ProfImport, SettingsAreStoredAsTheirBarList) {
    TempDir dir;
    lwtest::HomeGuard home(dir.Path());
    tImportTexts t = DefaultImportTexts();
    t[0] = "/data/Cov.txt.gz";
    t[3] = "3..5";
    t[9] = "0";
    EXPECT_EQ(ImportTextsValue(t, false), "/data/Cov.txt.gz|Data in COLUMNS|1|3..5||1|yes||no|");
    ASSERT_TRUE(WriteImportTexts("", t, true));
    const tImportTexts back = ReadImportTexts("");
    EXPECT_EQ(back, t);
    EXPECT_EQ(ReadImportTexts("\\Software\\Other")[3], "2");  // nothing stored: the presets
}

class ViewerImport : public lwtest::ProfileViewerTest {
protected:
    ViewerImport() : ProfileViewerTest("x\ta\tb\n1\t5\t1\n2\t6\t1\n3\t7\t2\n") {}
    // The user sets rows of the dialog (1-based) and presses OK.
    void Answer(std::vector<std::pair<int, std::string>> rows) {
        SetModalDriver("TfParameterDialog", [rows](TForm& f) {
            auto& d = static_cast<TfParameterDialog&>(f);
            for (const auto& [row, text] : rows) d.Edits[ix(row)]->Text = text;
            d.Button_OK.Click();
            return mrNone;
        });
    }
};

TEST_F(ViewerImport, AutoSettingsImportTheNextTableWithoutTheDialog) {
    Answer({{4, "2..3"}, {9, "yes"}});
    ASSERT_TRUE(v->File_ImportOneSeries(dir / "t.txt", 0, -1, -1, -1, -1));
    ASSERT_EQ(v->Chart1->SeriesCount(), 2);
    EXPECT_EQ(v->Chart1->Series(0).Title, "t.txta");
    EXPECT_EQ(v->Chart1->Series(1).YValue(2), 2);
    EXPECT_EQ(v->Chart1->Series(0).SeriesColor, clBlue);
    EXPECT_EQ(ReadImportTexts("")[3], "2..3");
    // A dropped table: no dialog (without the answer above it would cancel).
    SetModalDriver("TfParameterDialog", nullptr);
    ASSERT_TRUE(v->File_OpenText(dir / "t.txt"));
    EXPECT_EQ(v->Chart1->SeriesCount(), 2);  // "Clear chart" yes
    // Cancelling the dialog imports nothing.
    v->ImportSeries_AutoSettings = false;
    EXPECT_FALSE(v->File_ImportOneSeries(dir / "t.txt", 0, -1, -1, -1, -1));
}

TEST_F(ViewerImport, HistogramsBecomeBarsAndUnreadableFilesAreReported) {
    Answer({{4, "2"}, {10, "5"}, {11, "7"}, {12, "10"}});
    ASSERT_TRUE(v->File_ImportOneSeries(dir / "t.txt", 1, -1, -1, -1, -1));
    ASSERT_EQ(v->Chart1->SeriesCount(), 1);
    const TChartSeries& h = v->Chart1->Series(0);
    EXPECT_EQ(h.Kind, TSeriesKind::Bar);
    ASSERT_EQ(h.Count(), 11);  // channels of width 0.2 from 5 to 7
    EXPECT_EQ(h.XValue(0), 5);
    EXPECT_EQ(h.YValue(0), 1);
    EXPECT_EQ(h.YValue(5), 1);
    EXPECT_EQ(h.YValue(10), 1);
    EXPECT_EQ(ReadImportTexts("")[11], "10");

    ClearShownBoxes();
    Answer({{1, dir / "missing.txt"}});
    EXPECT_FALSE(v->File_ImportOneSeries("", 0, -1, -1, -1, -1));
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text.rfind("Cannot open \"" + (dir / "missing.txt") + "\"", 0), 0u);
}

// "Clear chart: yes" with a file that cannot be opened: the chart keeps its
// series; a file read replaces them.
TEST_F(ViewerImport, AClearingImportThatReadsNothingKeepsTheChart) {
    Answer({{4, "2..3"}, {7, "yes"}});
    ASSERT_TRUE(v->File_ImportOneSeries(dir / "t.txt", 0, -1, -1, -1, -1));
    ASSERT_EQ(v->Chart1->SeriesCount(), 2);
    Answer({{1, dir / "missing.txt"}, {4, "2..3"}, {7, "yes"}});
    EXPECT_FALSE(v->File_ImportOneSeries("", 0, -1, -1, -1, -1));
    ASSERT_EQ(v->Chart1->SeriesCount(), 2);
    EXPECT_EQ(v->Chart1->Series(0).Title, "t.txta");
    Answer({{1, dir / "missing.txt;" + dir / "t.txt"}, {4, "2"}, {7, "yes"}});
    EXPECT_FALSE(v->File_ImportOneSeries("", 0, -1, -1, -1, -1));  // one file failed
    EXPECT_EQ(v->Chart1->SeriesCount(), 1);
}

// An import of two files with "Clear chart" yes that a stop ends at a poll
// of a later phase (the reading of the second file, the adding of the first
// or of the second file's series: each begins with a poll that lets the
// events through, where the user presses Esc): the chart keeps its series
// as they were, and the log says so.
TEST_F(ViewerImport, AStopInAnyPhaseOfAnImportOfSeveralFilesKeepsTheChart) {
    lwtest::TempDir::Write(dir / "b.txt", "x\ta\tb\n1\t8\t1\n2\t9\t1\n");
    const std::string a = dir / "t.txt", b = dir / "b.txt";
    const struct {
        const char* Phase;
        std::string Status;  // the stop comes once the status text begins so
    } cases[] = {
        {"reading the second file", "Reading \"" + b + "\""},
        {"adding the first file's series", "Adding series \"" + a + " a\""},
        {"adding the second file's series", "Adding series \"" + b + " a\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Phase);
        v->Chart1->FreeAllSeries();
        std::vector<float> y{0, 4, 5, 6, 7};
        v->Get_Line(0, 4, y, "old");
        const int angle = v->Chart1->BottomAxis.LabelsAngle;
        v->LogLines.clear();
        Answer({{1, a + ";" + b}, {4, "2..3"}, {7, "yes"}});
        bool stopAsked = false;
        SetScreenPump([&] {
            if (!stopAsked && v->StatusText.rfind(c.Status, 0) == 0) {
                stopAsked = true;
                RequestAbort();
            }
        });
        EXPECT_FALSE(v->File_ImportOneSeries("", 0, -1, -1, -1, -1));
        SetScreenPump({});
        EXPECT_TRUE(stopAsked);
        ASSERT_EQ(v->Chart1->SeriesCount(), 1);
        EXPECT_EQ(v->Chart1->Series(0).Title, "old");
        ASSERT_EQ(v->Chart1->Series(0).Count(), 4);
        EXPECT_EQ(v->Chart1->Series(0).YValue(3), 7);
        EXPECT_EQ(v->Chart1->BottomAxis.LabelsAngle, angle);
        ASSERT_FALSE(v->LogLines.empty());
        EXPECT_NE(v->LogLines.back().find("stopped by the user"), std::string::npos) << v->LogLines.back();
        EXPECT_NE(v->LogLines.back().find("the chart is as before"), std::string::npos) << v->LogLines.back();
        // A stop in a file names it.
        if (c.Status.rfind("Reading", 0) == 0) {
            EXPECT_NE(v->LogLines.back().find(b), std::string::npos);
        }
        ResetAbortForTest();
    }
    // Without a stop both files replace the old series.
    Answer({{1, a + ";" + b}, {4, "2..3"}, {7, "yes"}});
    ASSERT_TRUE(v->File_ImportOneSeries("", 0, -1, -1, -1, -1));
    ASSERT_EQ(v->Chart1->SeriesCount(), 4);
    EXPECT_EQ(v->Chart1->Series(0).Title, "t.txta");
    EXPECT_EQ(v->Chart1->Series(2).Title, "b.txta");
    EXPECT_EQ(v->Chart1->Series(2).YValue(1), 9);
}

}  // namespace
}  // namespace lw
