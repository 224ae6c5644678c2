// The scatter plot's files and clipboard texts: the full feature list, data
// tables, gene lists, copied and pasted columns, loading and write-back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "toolkit/core/Files.h"
#include "viewers/ScatFiles.h"

namespace lw {
namespace {

struct Plot : tScatterPlotData {
    int repaints = 0;
    void RequestRepaint() override { ++repaints; }
    // Spots with names, X, Y and flag words.
    void Load(const std::vector<std::string>& n, const std::vector<float>& x, const std::vector<float>& y,
              const std::vector<float>& f) {
        AllocData(isize(x));
        AllocComments(isize(x));
        for (int i = 1; i <= isize(x); ++i) {
            Comments[i].Assign(n[ix(i - 1)]);
            Data[1].Values[i] = x[ix(i - 1)];
            Data[2].Values[i] = y[ix(i - 1)];
            Data[0].Values[i] = f[ix(i - 1)];
        }
        for (int s = 0; s <= 2; ++s) Data[ix(s)].DP = isize(x);
        Data[0].Name = "Flags";
        Data[1].Name = "cy5";
        Data[2].Name = "cy3";
    }
};

// Reference values: python3 -c "import math; print(math.log2(10/4), math.log2(3/600))"
// gives 1.3219 and -7.6439; the spot ratio of Y = 0 is 100 (log2 6.6439).
void Sample(Plot& p) {
    p.Load({"geneA", "", "geneC", "geneD"}, {10, 3, 5, 0}, {4, 600, 0, 7},
           {1, float(EmptySpotMark), 0x8001, 0});
    p.CommentLocation[1] = (10005 << 16) | 9995;
}

TEST(ScatFiles, Format122) {
    EXPECT_EQ(Fmt122(1.5), "        1.50");
    EXPECT_EQ(Fmt122(-0.004), "        0.00");  // zeros carry no sign
    EXPECT_EQ(Fmt122(std::nan("")), "          NA");
    EXPECT_EQ(Fmt122(123456789012.0), "123456789012.00");
}

TEST(ScatFiles, FullFeatureListText) {
    Plot p;
    Sample(p);
    const std::string t = FullFeatureListText(p);
    EXPECT_EQ(t,
              "Brindlecore V1.0\r\nScatterplot, FFL\r\nChannel 1 = cy5\r\nChannel 2 = cy3\r\n"
              "Name\tx-value\ty-value\tlog2-ratio\tgroup\tname_location\r\n"
              "geneA\t       10.00\t        4.00\t        1.32\t1\t655697675\r\n"
              "nn\t        3.00\t      600.00\t       -7.64\t-268435456\t0\r\n"
              "geneC\t        5.00\t        0.00\t        6.64\t32769\t0\r\n"
              "geneD\t        0.00\t        7.00\t       -6.64\t0\t0\r\n");
}

TEST(ScatFiles, FullFeatureListRoundTrip) {
    lwtest::TempDir dir;
    Plot p;
    Sample(p);
    ASSERT_TRUE(SaveFullFeatureList(p, dir / "ffl.txt").Ok());
    Plot q;
    const tStatus r = LoadFullFeatureList(q, dir / "ffl.txt");
    ASSERT_TRUE(r.Ok()) << r.Text;
    ASSERT_EQ(q.Data[1].DP, 4);
    EXPECT_EQ(q.Data[1].Name, "Channel 1 = cy5");  // the prefix stays in the name
    EXPECT_EQ(q.Data[2].Name, "Channel 2 = cy3");
    EXPECT_EQ(q.Data[0].Name, "Flags");
    EXPECT_EQ(q.Comments[1].Str(), "geneA");
    EXPECT_EQ(q.Comments[2].Str(), "nn");
    EXPECT_FLOAT_EQ(q.Data[2].Values[2], 600);
    EXPECT_EQ(q.CommentLocation[1], p.CommentLocation[1]);
    // The negative group of the empty spot still marks it empty.
    EXPECT_TRUE(IsEmptySpot(q.Data[0].Values[2]));
    EXPECT_EQ(FlagWord(q.Data[0].Values[3]), 0x8001u);
    // A second round trip adds another prefix.
    ASSERT_TRUE(SaveFullFeatureList(q, dir / "ffl2.txt").Ok());
    Plot z;
    ASSERT_TRUE(LoadFullFeatureList(z, dir / "ffl2.txt").Ok());
    EXPECT_EQ(z.Data[1].Name, "Channel 1 = Channel 1 = cy5");

    // The list of a log-ratio plot (values below 0) comes back with the
    // extremes of all its spots except the empty one, so that it is drawn on
    // linear axes as it was saved.
    Plot lr;
    lr.Load({"a", "b", "c", "d", "e"}, {-1.5f, 0.77f, 1.1f, 0.2f, -9}, {-1.2f, 0.6f, 1.3f, -0.3f, 9},
           {0, 0, 0, 1, float(EmptySpotMark)});
    ASSERT_TRUE(SaveFullFeatureList(lr, dir / "lr.txt").Ok());
    Plot l;
    ASSERT_TRUE(LoadFullFeatureList(l, dir / "lr.txt").Ok());
    ASSERT_EQ(l.Data[1].DP, 5);
    EXPECT_FLOAT_EQ(l.Data[1].Min, -1.5f);
    EXPECT_FLOAT_EQ(l.Data[1].Max, 1.1f);
    EXPECT_FLOAT_EQ(l.Data[2].Min, -1.2f);
    EXPECT_FLOAT_EQ(l.Data[2].Max, 1.3f);
}

// A pasted value beyond single precision is missing; the feature list writes
// it as "NA" and reads it back as missing, so that the spots (values and
// ratios) after a save and a reload are those before.
TEST(ScatFiles, AValueBeyondSinglePrecisionSurvivesSaveAndReload) {
    lwtest::TempDir dir;
    Plot p;
    PasteData(p, "2\n1e39\n-3", 1);
    PasteData(p, "1e39\n4\n-1e39", 2);
    ASSERT_TRUE(std::isnan(p.Data[2].Values[1]));
    ASSERT_TRUE(std::isnan(p.Data[2].Values[3]));
    ASSERT_TRUE(SaveFullFeatureList(p, dir / "ffl.txt").Ok());
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(dir / "ffl.txt", bytes));
    EXPECT_NE(bytes.find("\r\nnn\t        2.00\t          NA\t          NA\t"), std::string::npos) << bytes;
    Plot q;
    ASSERT_TRUE(LoadFullFeatureList(q, dir / "ffl.txt").Ok());
    ASSERT_EQ(q.Data[1].DP, 3);
    for (int i = 1; i <= 3; ++i) {
        auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        EXPECT_TRUE(same(q.Data[1].Values[i], p.Data[1].Values[i])) << i;
        EXPECT_TRUE(same(q.Data[2].Values[i], p.Data[2].Values[i])) << i;
        EXPECT_TRUE(same(SpotRatio(q.Data[1].Values[i], q.Data[2].Values[i]),
                         SpotRatio(p.Data[1].Values[i], p.Data[2].Values[i])))
            << i;
    }
    EXPECT_EQ(FullFeatureListText(q).substr(FullFeatureListText(q).find("\r\nnn")),
              FullFeatureListText(p).substr(FullFeatureListText(p).find("\r\nnn")));
}

TEST(ScatFiles, FullFeatureListFailuresKeepTheData) {
    lwtest::TempDir dir;
    struct Case {
        std::string text, message;
    };
    const Case cases[] = {{"Brindlecore V1.0", "No data found !!"},
                          {"Other\r\nScatterplot, FFL\r\n", "Unsupported file type"},
                          {"Brindlecore V1.0\r\nScatterplot\r\n", "Unsupported file format."}};
    for (const Case& c : cases) {
        lwtest::TempDir::Write(dir / "f.txt", c.text);
        Plot p;
        Sample(p);
        const tStatus r = LoadFullFeatureList(p, dir / "f.txt");
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(r.Text, c.message);
        EXPECT_EQ(p.Data[1].DP, 4);
    }
    Plot p;
    const tStatus r = LoadFullFeatureList(p, dir / "none.txt");
    EXPECT_EQ(r.Text.rfind("Could not open file " + dir / "none.txt" + "\nI/O-error=", 0), 0u);
}

TEST(ScatFiles, DataTables) {
    Plot p;
    Sample(p);
    const std::string head = "Brindlecore V1.0\r\nScatterplot\r\nChannel 1 = cy5\r\nChannel 2 = cy3\r\n";
    EXPECT_EQ(DataTableText(p, false, false, true), head +
                                                         "geneA\t        2.50\r\nnn\t        0.01\r\n"
                                                         "geneC\t      100.00\r\ngeneD\t        0.01\r\n");
    const std::string all = DataTableText(p, true, true, true);
    EXPECT_NE(all.find("geneD\t        0.00\t        7.00\t        0.01\r\n"), std::string::npos);
    lwtest::TempDir dir;
    ASSERT_TRUE(SaveData(p, dir / "d.txt", true, true, false).Ok());
    EXPECT_EQ(lwtest::TempDir::Read(dir / "d.txt"), DataTableText(p, true, true, false));
    const tStatus bad = SaveData(p, dir / "no/such/d.txt", true, true, false);
    EXPECT_FALSE(bad.Ok());
    EXPECT_EQ(bad.Text.rfind("Could not create " + dir / "no/such/d.txt" + "\nI/O-Error = ", 0), 0u);
}

TEST(ScatFiles, GeneLists) {
    Plot p;
        Sample(p);
    p.Data[0].Values[2] = 1;  // spot 2 selected, empty name; spot 3 carries bit 0 too
    EXPECT_EQ(GeneListText(p), "geneA\r\n\r\ngeneC\r\n");
    EXPECT_EQ(GeneListClipText(p), "geneA\ngeneC\n");
    lwtest::TempDir dir;
    ASSERT_TRUE(SaveGeneList(p, dir / "g.glt").Ok());
    EXPECT_EQ(lwtest::TempDir::Read(dir / "g.glt"), "geneA\r\n\r\ngeneC\r\n");
    EXPECT_FALSE(SaveGeneList(p, dir / "no/g.glt").Ok());  // a file that cannot be created is reported
}

TEST(ScatFiles, CopyDataModes) {
    Plot p;
        Sample(p);
    // 3 / 600 = 0.005 in double precision, as R writes it:
    // sprintf("%12.2f", 3 / 600) is "        0.01". X = 0 gives ratio 0.01.
    EXPECT_EQ(CopyDataText(p, 2), "        2.50\r\n        0.01\r\n      100.00\r\n        0.01\r\n");
    EXPECT_EQ(CopyDataText(p, 3), "        1.32\r\n       -7.64\r\n        6.64\r\n       -6.64\r\n");
    EXPECT_EQ(CopyDataText(p, 4), "       10.00\r\n        3.00\r\n        5.00\r\n        0.00\r\n");
    EXPECT_EQ(CopyDataText(p, 5), "        4.00\r\n      600.00\r\n        0.00\r\n        7.00\r\n");
    EXPECT_EQ(CopyDataText(p, 7), "\r\n\r\n\r\n\r\n");
    // Full table: name, X, Y, ratio, fold value (-1/ratio below 1), log2 ratio.
    EXPECT_EQ(CopyDataText(p, 1).substr(0, 80),
              "geneA\t       10.00\t        4.00\t        2.50\t        2.50\t        1.32\r\nnn\t     ");
    EXPECT_NE(CopyDataText(p, 1).find("nn\t        3.00\t      600.00\t        0.01\t     -200.00\t"),
              std::string::npos);
    // Sets of different lengths: the shorter length.
    p.Data[2].DP = 1;
    EXPECT_EQ(CopyDataText(p, 6), "       10.00\t        4.00\r\n");
}

// Pasting X (or Y) values clears every flag word; a line is read up to the
// first character that is not part of a number ("2,5" is 2, " 8 kg" is 8), a
// line without a number is missing and reported.
TEST(ScatFiles, PastingGrowsClearsFlagsAndReportsLines) {
    Plot p;
    Sample(p);
    std::vector<int> rejected;
    PasteData(p, "1.5\r\nabc\r\n3\r\n4\r\n2,5\r\n 8 kg\r\n-1.5e1x\r\n7", 1, &rejected);
    EXPECT_EQ(rejected, (std::vector<int>{2}));
    EXPECT_EQ(p.Data[1].DP, 8);
    EXPECT_GE(p.Data[1].Room(), 8);
    const float expected[9] = {0, 1.5f, std::nanf(""), 3, 4, 2, 8, -15, 7};
    for (int i = 1; i <= 8; ++i) {
        if (i == 2) {
            EXPECT_TRUE(std::isnan(p.Data[1].Values[i]));
        } else {
            EXPECT_FLOAT_EQ(p.Data[1].Values[i], expected[i]) << i;
        }
    }
    EXPECT_FLOAT_EQ(p.Data[1].Max, 8);
    EXPECT_EQ(p.Data[1].Name, "X-pasted");
    EXPECT_EQ(p.DP2Process, 4);
    // Every flag is cleared: the selected, empty and low-quality spots of the
    // sample are normal spots now.
    EXPECT_EQ(p.Data[0].Name, "Flags");
    for (int i = 1; i <= p.Data[0].Room(); ++i) EXPECT_EQ(p.Data[0].Values[i], 0.0f) << i;
    // Names: grows the name block, renames no channel.
    std::string names;
    for (int i = 1; i <= 300; ++i) names += "g" + std::to_string(i) + "\r\n";
    PasteData(p, names, 10);
    EXPECT_EQ(p.Comments[300].Str(), "g300");
    EXPECT_EQ(p.Data[1].Name, "X-pasted");
    EXPECT_EQ(p.Data[2].Name, "cy3");
    // An empty clipboard gives one missing value.
    PasteData(p, "", 2, &rejected);
    EXPECT_EQ(p.Data[2].DP, 1);
    EXPECT_EQ(rejected, (std::vector<int>{1}));
}

TEST(ScatFiles, LoadingAndAppending) {
    lwtest::TempDir dir;
    lwtest::TempDir::Write(dir / "t.txt", "ID\tA\tB\tName\r\n17\t1,5\t-3\tgeneX\r\nabc\t2\t4\t\r\n");
    Plot p;
    ASSERT_TRUE(LoadData(p, dir / "t.txt", 1, 2, 3, 0, 1));
    ASSERT_EQ(p.Data[1].DP, 3);
    // The header loads as a spot named after its first field, its fields no
    // numbers: missing values.
    EXPECT_EQ(p.Comments[1].Str(), "ID");
    EXPECT_TRUE(std::isnan(p.Data[1].Values[1]));
    EXPECT_FLOAT_EQ(p.Data[1].Values[2], 1.5f);
    EXPECT_FLOAT_EQ(p.Data[2].Values[2], -3);  // the sign is kept
    EXPECT_EQ(p.Comments[2].Str(), "");        // "17" holds only digits
    EXPECT_EQ(p.Comments[3].Str(), "abc");
    EXPECT_EQ(p.Data[1].Name, "Channel-1");
    ASSERT_TRUE(LoadData(p, dir / "t.txt", 1, 2, 3, 4, 1));
    EXPECT_EQ(p.Comments[2].Str(), "geneX");
    // Appending continues after the current spots and grows the sets.
    ASSERT_TRUE(LoadData(p, dir / "t.txt", 1, 2, 3, 4, 2));
    EXPECT_EQ(p.Data[1].DP, 6);
    EXPECT_GE(p.Data[0].Room(), 6);
    EXPECT_GE(p.NameRoom(), 6);
    EXPECT_FLOAT_EQ(p.Data[1].Values[5], 1.5f);
    EXPECT_EQ(p.Comments[5].Str(), "geneX");
    EXPECT_FALSE(LoadData(p, dir / "none.txt", 1, 2, 3, 4, 1));
}

TEST(ScatFiles, SplitByChar) {
    std::vector<std::string> f;
    SplitByChar("a\t\tb\t", '\t', f);
    EXPECT_EQ(f, (std::vector<std::string>{"a", "", "b", ""}));
    SplitByChar("", '\t', f);
    EXPECT_EQ(f, (std::vector<std::string>{""}));
}

TEST(ScatFiles, WriteBackGoesToEachSpotsOwnLine) {
    lwtest::TempDir dir;
    // Lines 3 and 5 are not spots (a "Row" line and an empty line); spots come
    // from lines 2, 4 and 6, and spot 3's line has three fields, the last one
    // a single character.
    lwtest::TempDir::Write(dir / "t.txt", "ID\tX\tY\tR\tF\r\na\t1\t1\tr\tf\r\nRow 2\r\nb\t1\t1\tr\tf\r\n\r\nc\t1\tz\r\n");
    Plot p;
    p.Load({"a", "b", "c"}, {10, 3, 0}, {4, 0, 7}, {0, 0x8000, float(EmptySpotMark)});
    p.TargetFileName = dir / "t.txt";
    p.TargetColumn3 = 3;
    p.TargetColumn4 = 4;
    p.FlagColumn = 5;
    EXPECT_FALSE(WriteBackTarget(p).Ok());  // no source lines: nothing written
    p.SetSourceLines({2, 4, 6});
    const tStatus r = WriteBackTarget(p);
    ASSERT_TRUE(r.Ok()) << r.Text;
    EXPECT_EQ(r.Text, "Save original target file - Done.");
    // Ratio X/Y (100 when Y is 0), fold change (-100 for ratio 0).
    EXPECT_EQ(lwtest::TempDir::Read(dir / "t.txt"),
              "ID\tX\tY\tR\tF\r\na\t1\t2.50\t2.50\tf\r\nRow 2\r\nb\t1\t100.00\t100.00\tM\r\n\r\nc\t1\t0.00\r\n");
    // Reordering moves the source lines with their spots.
    p.RipIT(1, 1);
    EXPECT_EQ(p.SourceLine[1], 6);
    EXPECT_EQ(p.SourceLine[3], 2);
    // A target column that no spot's line has: nothing written, and said so.
    const std::string before = lwtest::TempDir::Read(dir / "t.txt");
    p.TargetColumn5 = 9;
    const tStatus beyond = WriteBackTarget(p);
    EXPECT_FALSE(beyond.Ok());
    EXPECT_EQ(beyond.Text, "Save original target file - column(s) 9 not in " + dir / "t.txt" +
                               ", whose widest spot line has 5 fields; the file was not changed.");
    EXPECT_EQ(lwtest::TempDir::Read(dir / "t.txt"), before);
    p.TargetColumn5 = 0;
    // A target that names no file, and one whose folder vanished.
    p.TargetFileName.clear();
    EXPECT_EQ(WriteBackTarget(p).Text, "No target file name specified - Aborted.");
    p.TargetFileName = dir / "gone/t.txt";
    EXPECT_FALSE(WriteBackTarget(p).Ok());
}

// Spots appended from another file have no line in the target table: the
// table's own spots are written back, also after a reordering, and the
// appended ones are said.
TEST(ScatFiles, WriteBackAfterAnAppendWritesTheTablesSpots) {
    lwtest::TempDir dir;
    lwtest::TempDir::Write(dir / "t.txt", "ID\tX\tY\tR\r\na\t1\t1\tr\r\nb\t1\t1\tr\r\n");
    lwtest::TempDir::Write(dir / "more.txt", "n1\t8\t2\r\nn2\t9\t3\r\n");
    Plot p;
    p.Load({"a", "b"}, {10, 3}, {4, 1}, {0, 0});
    p.TargetFileName = dir / "t.txt";
    p.TargetColumn3 = 4;
    p.SetSourceLines({2, 3});
    ASSERT_TRUE(LoadData(p, dir / "more.txt", 1, 2, 3, 1, 2));
    ASSERT_EQ(p.Data[1].DP, 4);
    p.RipIT(1, 1);  // the appended spots now lie between the table's
    const tStatus r = WriteBackTarget(p);
    ASSERT_TRUE(r.Ok()) << r.Text;
    EXPECT_EQ(r.Text, "Save original target file - Done.\n2 appended spot(s) have no line in the table and were not written.");
    // The ratios 10 / 4 and 3 / 1 on the lines of a and b.
    EXPECT_EQ(lwtest::TempDir::Read(dir / "t.txt"), "ID\tX\tY\tR\r\na\t1\t1\t2.50\r\nb\t1\t1\t3.00\r\n");
}

}  // namespace
}  // namespace lw
