// Line buffers of the line graph and mosaic window: adding, statistics, the
// mosaic file format, row and column editing and the data tools.
#include <gtest/gtest.h>

#include <cmath>

#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/TempDir.h"
#include "toolkit/core/StringList.h"
#include "viewers/CVData.h"

namespace lw {
namespace {

// Adds the values v (1-based inside) as one line.
int Add(tLine_Data& D, const std::vector<float>& v, const std::string& name = "l", int index = -1) {
    std::vector<float> a{0.0f};
    a.insert(a.end(), v.begin(), v.end());
    pSingleArray p = a.data();
    return LineData_AddLine(D, index, isize(v), p, name, "");
}

std::vector<float> Values(const tLine& l) { return std::vector<float>(l.LP.begin() + 1, l.LP.begin() + 1 + l.DP); }

class CVDataTest : public ::testing::Test {
protected:
    void SetUp() override { LogPageTarget = &log; }
    void TearDown() override { LogPageTarget = nullptr; }
    TStringList log;
};

TEST_F(CVDataTest, InitColoursAndAdds) {
    tLine_Data D;
    LineData_Init(D);
    EXPECT_EQ(D[1].Color, 0xFF0000u);   // blue
    EXPECT_EQ(D[10].Color, 0x800080u);  // purple
    EXPECT_EQ(D[29].Color, 0u);
    EXPECT_EQ(Add(D, {1}), 1);
    EXPECT_EQ(Add(D, {2}), 2);
    EXPECT_EQ(Add(D, {3}), 3);
    EXPECT_EQ(D.LineCount, 3);
    EXPECT_EQ(log.Strings(0), "Dataset l imported.");
    // A rewrite of line 2 keeps line 3 in view.
    EXPECT_EQ(Add(D, {7, 8}, "again", 2), 2);
    EXPECT_EQ(D.LineCount, 3);
    EXPECT_EQ(D[2].DP, 2);
    EXPECT_EQ(Add(D, {1}, "x", kMaxLines + 1), -1);
    EXPECT_EQ(Add(D, {1}, "x", kMaxLines), kMaxLines);
}

TEST_F(CVDataTest, StatisticsOfNullAndSingleValues) {
    tLine_Data D;
    Add(D, {5});
    const tLine& l = D[1];
    EXPECT_EQ(l.Min, 5);
    EXPECT_EQ(l.Max, 5);
    EXPECT_EQ(l.Mean, 5);
    EXPECT_EQ(l.Median, 5);
    EXPECT_EQ(l.SDev, 0);
    EXPECT_FLOAT_EQ(l.MeanGeo, 5);
    pSingleArray none = nullptr;
    EXPECT_EQ(LineData_AddLine(D, 1, 3, none, "zero", ""), 1);
    EXPECT_EQ(Values(D[1]), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(D[1].Min, 0);
    EXPECT_EQ(D[1].Max, 0);
    EXPECT_EQ(D[1].Mean, 0);
    EXPECT_EQ(D[1].MeanGeo, 0);
    // Values written one by one, then the statistics: 1, 2, 4 has the mean
    // 2.333 and the geometric mean 2 (R: mean(c(1,2,4)); exp(mean(log(c(1,2,4))))).
    EXPECT_EQ(LineData_AddLine(D, -1, 3, none, "set", ""), 2);
    EXPECT_EQ(LineData_SetValue(D, 1, 1, 9), -1);
    EXPECT_EQ(D[1].Value(1), 0);
    EXPECT_EQ(LineData_SetValue(D, 2, 4, 9), -1);  // column beyond the line
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(LineData_SetValue(D, 2, i, float(1 << (i - 1))), 0);
    LineData_Stats(D, 2);
    EXPECT_FLOAT_EQ(D[2].Mean, 7.0f / 3);
    EXPECT_FLOAT_EQ(D[2].Median, 2);
    EXPECT_NEAR(D[2].MeanGeo, 2, 1e-5);
    EXPECT_EQ(Values(D[2]), (std::vector<float>{1, 2, 4}));  // the median sorted a copy
    LineData_MinMax(D);
    EXPECT_EQ(D.MinValue, 0);
    EXPECT_EQ(D.MaxValue, 4);
}

TEST_F(CVDataTest, FullBufferRefusesAndLogsOnce) {
    tLine_Data D;
    D.Verbose = false;
    for (int i = 1; i <= kMaxLines; ++i) ASSERT_EQ(Add(D, {1}, "l", i), i);
    D.Verbose = true;
    log.Clear();
    EXPECT_EQ(Add(D, {1}), -1);
    EXPECT_EQ(D.ErrorText, "Could not cretae additional line buffer");
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(log.Strings(0), D.ErrorText);
}

// Index -1 takes the first free line, however the lines above and below it
// came to be used or freed (the free-line search resumes where it stopped,
// so it must see every line freed below that point).
TEST_F(CVDataTest, TheFirstFreeLineAfterWritesAndFrees) {
    tLine_Data D;
    for (int i = 1; i <= 5; ++i) ASSERT_EQ(Add(D, {float(i)}), i);
    EXPECT_EQ(Add(D, {8}, "eight", 8), 8);
    EXPECT_EQ(Add(D, {6}), 6);
    EXPECT_EQ(Add(D, {7}), 7);
    EXPECT_EQ(Add(D, {9}), 9);
    EXPECT_EQ(D.LineCount, 9);
    // A rewrite of a line in use leaves the next free one where it was.
    EXPECT_EQ(Add(D, {3, 3}, "three", 3), 3);
    EXPECT_EQ(Add(D, {10}), 10);
    // A line freed through the buffer's access is found again first.
    D[4].DP = 0;
    EXPECT_EQ(Add(D, {4}), 4);
    EXPECT_EQ(Add(D, {11}), 11);
    // The mosaic's row delete frees the last line.
    ASSERT_TRUE(Mosaic_DeleteRow(D, 2));
    EXPECT_EQ(D.LineCount, 10);
    EXPECT_EQ(Add(D, {11}), 11);
    // A cleared buffer fills from line 1 again, and so does a copy made of it.
    LineData_Clear(D);
    EXPECT_EQ(Add(D, {1}), 1);
    tLine_Data copy = D;
    EXPECT_EQ(Add(copy, {2}), 2);
    LineData_Init(copy);
    EXPECT_EQ(Add(copy, {1}), 1);
}

// Filled line by line to the last line, a buffer refuses the next line and
// takes a line freed anywhere below.
TEST_F(CVDataTest, FillingToTheLastLineAndFreeingOne) {
    tLine_Data D;
    for (int i = 1; i <= kMaxLines; ++i) ASSERT_EQ(Add(D, {1}), i);
    EXPECT_EQ(Add(D, {1}), -1);
    EXPECT_EQ(D.ErrorText, "Could not cretae additional line buffer");
    D[50].DP = 0;
    EXPECT_EQ(Add(D, {1}), 50);
    EXPECT_EQ(Add(D, {1}), -1);
}

// A stop asked during the clustering leaves the cluster buffers as they were
// and gives no members.
TEST_F(CVDataTest, AStoppedClusteringLeavesTheBuffers) {
    tLine_Data F, C, CN, CC;
    for (int r = 1; r <= 40; ++r) Add(F, {float(r % 4), float(r % 3), float(r)});
    int asked = 0;
    const tKMCResult r =
        LineData_KMeans(F, C, CN, CC, {}, 50, [&asked](std::uint64_t) { return ++asked > 25; });
    EXPECT_TRUE(r.Stopped);
    EXPECT_TRUE(r.Members.empty());
    EXPECT_EQ(asked, 26);
    for (const tLine_Data* b : {&C, &CN, &CC}) {
        EXPECT_EQ(b->LineCount, 0);
        EXPECT_EQ((*b)[1].Name, "");
        EXPECT_EQ((*b)[1].DP, 0);
    }
    // Not stopped, the same call fills them.
    const tKMCResult full = LineData_KMeans(F, C, CN, CC, {}, 50, [](std::uint64_t) { return false; });
    EXPECT_FALSE(full.Stopped);
    EXPECT_EQ(C.LineCount, 4);
    EXPECT_EQ(CC[1].Name, "Cluster 1");
    int members = 0;
    for (int k = 1; k <= 4; ++k) members += isize(full.Members[ix(k)]);
    EXPECT_EQ(members, 40);
}

TEST(SplitToListTest, Pieces) {
    std::vector<std::string> l;
    SplitToList("a\t\tb\t", l, '\t');
    EXPECT_EQ(l, (std::vector<std::string>{"a", "", "b"}));
    SplitToList("", l, '\t');
    EXPECT_TRUE(l.empty());
}

class CVFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::string p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    static std::string Read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    lwtest::TempDir dir;
};

TEST_F(CVFileTest, LoadOrderHeaderRaggedAndExtraFields) {
    tLine_Data F;
    tColNames names;
    tLoadResult r;
    const std::string p = Write("t.txt", "Gene\tA\tB\ng1\t1.5\ng2\t2\t1,5\t7\ng3\t-1\t3\n\n");
    ASSERT_TRUE(LineData_LoadTable(F, &names, p, {true, 2, 2}, r));
    // The file's last line first; the empty last line is a row "empty".
    ASSERT_EQ(F.LineCount, 4);
    EXPECT_EQ(F[1].Name, "empty");
    EXPECT_EQ(F[2].Name, "g3");
    EXPECT_EQ(F[4].Name, "g1");
    EXPECT_EQ(names.Get(1), "A");
    EXPECT_EQ(names.Get(2), "B");
    EXPECT_EQ(names.Get(3), "-");  // a field beyond the header keeps its values
    EXPECT_EQ(Values(F[4]), (std::vector<float>{1.5f, 0, 0}));
    // "1,5" is no number: missing, not 0 (issue 56), so the mosaic leaves it out.
    const std::vector<float> g2 = Values(F[3]);
    ASSERT_EQ(g2.size(), 3u);
    EXPECT_EQ(g2[0], 2);
    EXPECT_TRUE(std::isnan(g2[1]));
    EXPECT_EQ(g2[2], 7);
    const tStatus none = LineData_LoadTable(F, &names, dir / "none.txt", {true, 2, 2}, r);
    EXPECT_FALSE(none.Ok());
    EXPECT_FALSE(none.Text.empty());
}

// The mosaic is written rows 1..LineCount; as loading stores a file's last
// line first, a saved and reloaded mosaic comes back reversed.
TEST_F(CVFileTest, SaveWritesRowsInOrderAndReloadingReversesThem) {
    tLine_Data F;
    tColNames names;
    tLoadResult r;
    const std::string p = Write("t.txt", "\tA\tB\nr1\t1\t-1.5\nr2\t2\t12\nr3\t3\t0\n");
    ASSERT_TRUE(LineData_LoadTable(F, &names, p, {true, 2, 2}, r));
    ASSERT_EQ(F[1].Name, "r3");
    const std::string q = dir / "saved.txt";
    ASSERT_TRUE(LineData_SaveMosaic(F, names, q));
    EXPECT_EQ(Read(q), "\tA\tB\r\nr3\t3.000\t0.000\r\nr2\t2.000\t12.000\r\nr1\t1.000\t-1.500\r\n");
    tLine_Data G;
    tColNames names2;
    ASSERT_TRUE(LineData_LoadTable(G, &names2, q, {true, 2, 2}, r));
    ASSERT_EQ(G.LineCount, F.LineCount);
    for (int g = 1; g <= F.LineCount; ++g) {
        EXPECT_EQ(G[g].Name, F[F.LineCount + 1 - g].Name);
        EXPECT_EQ(Values(G[g]), Values(F[F.LineCount + 1 - g]));
    }
    EXPECT_FALSE(LineData_SaveMosaic(F, names, dir / "no/such.txt"));
}

// Five rows of four columns: row g holds g*10 + column.
tLine_Data Mosaic5x4(tColNames& names) {
    tLine_Data F;
    for (int g = 1; g <= 5; ++g)
        Add(F, {g * 10.f + 1, g * 10.f + 2, g * 10.f + 3, g * 10.f + 4}, "r" + std::to_string(g));
    for (int i = 1; i <= 4; ++i) names[i] = "c" + std::to_string(i);
    return F;
}

TEST(MosaicEditTest, Rows) {
    tColNames names;
    tLine_Data F = Mosaic5x4(names);
    ASSERT_TRUE(Mosaic_DeleteRow(F, 2));
    EXPECT_EQ(F.LineCount, 4);
    EXPECT_EQ(F[2].Name, "r3");
    EXPECT_EQ(F[5].DP, 0);
    EXPECT_EQ(Add(F, {1, 2, 3, 4}, "new"), 5);  // the freed slot, no row twice
    EXPECT_EQ(F.LineCount, 5);
    ASSERT_TRUE(Mosaic_NewRow(F, 1));
    EXPECT_EQ(F.LineCount, 6);
    EXPECT_EQ(Values(F[1]), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(F[2].Name, "r1");
    ASSERT_TRUE(Mosaic_CopyRow(F, 2));
    ASSERT_TRUE(Mosaic_PasteRow(F, 1));
    EXPECT_EQ(F[1].Name, "r1");
    EXPECT_EQ(Values(F[1]), Values(F[2]));
    EXPECT_FALSE(Mosaic_DeleteRow(F, 7));
    EXPECT_FALSE(Mosaic_DeleteRow(F, 0));
}

TEST(MosaicEditTest, ColumnsIncludingTheLast) {
    tColNames names;
    tLine_Data F = Mosaic5x4(names);
    ASSERT_TRUE(Mosaic_DeleteColumn(F, names, 2));
    EXPECT_EQ(Values(F[1]), (std::vector<float>{11, 13, 14}));
    EXPECT_EQ(names.Get(2), "c3");
    EXPECT_EQ(names.Get(3), "c4");
    EXPECT_EQ(names.Get(4), "");
    // The last column takes column commands too.
    ASSERT_TRUE(Mosaic_CopyColumn(F, names, 3));
    EXPECT_EQ(F[2].Value(0), 24);
    ASSERT_TRUE(Mosaic_PasteColumn(F, names, 1));
    EXPECT_EQ(Values(F[2]), (std::vector<float>{24, 23, 24}));
    EXPECT_EQ(names.Get(1), "c4");
    ASSERT_TRUE(Mosaic_NewColumn(F, names, 3));
    EXPECT_EQ(Values(F[5]), (std::vector<float>{54, 53, 0, 54}));
    EXPECT_EQ(names.Get(3), "-");
    EXPECT_EQ(names.Get(4), "c4");
    EXPECT_FALSE(Mosaic_DeleteColumn(F, names, 5));
    // Column names grow with the table.
    for (int i = 0; i < 3100; ++i) Mosaic_NewColumn(F, names, 1);
    EXPECT_EQ(F[1].DP, 3104);
    EXPECT_EQ(names.Get(3104), "c4");
}

TEST(DataToolsTest, SimLinesAndMosaic) {
    tLine_Data D;
    LineData_SimLines(D);
    ASSERT_EQ(D.LineCount, 40);
    EXPECT_EQ(D[40].DP, 40);
    EXPECT_EQ(D[1].Name, "Line-Sim 1");
    EXPECT_EQ(D[40].Name, "Line-Sim 40");
    EXPECT_EQ(D[20].Value(20), 0);
    tLine_Data F;
    LineData_SimMosaicRow(F);
    LineData_SimMosaicRow(F);
    EXPECT_EQ(F[2].Name, "Mosaic-Sim 2");
    EXPECT_EQ(F[1].Value(9), -200);
}

TEST(DataToolsTest, InterpolationStretchesOntoThePositions) {
    struct Case {
        std::vector<int> pos;
        std::vector<float> line2;
    } cases[] = {
        // numpy.interp(range(1, 11), [0, 3, 6, 10], [1, 1, 2, 4]), and [0, 1, 2, 4]
        // for the zero start.
        {{10, 3, 6}, {1, 1, 1, 4.f / 3, 5.f / 3, 2, 2.5f, 3, 3.5f, 4}},
        {{-10, 3, 6}, {1.f / 3, 2.f / 3, 1, 4.f / 3, 5.f / 3, 2, 2.5f, 3, 3.5f, 4}},
        // A position beyond the length stays within it.
        {{4, 9}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        tLine_Data D;
        Add(D, {5, 6, 7});
        Add(D, {1, 2, 4});
        LineData_Interpolate(D, c.pos);
        ASSERT_EQ(D[2].DP, isize(c.line2));
        for (int i = 1; i <= D[2].DP; ++i) EXPECT_NEAR(D[2].Value(i), c.line2[ix(i - 1)], 1e-5) << i;
        ASSERT_EQ(isize(D[2].LP), D[2].DP + 1);
    }
    // Line 1's value K (here 3) is set to 0 before it is stretched: 3, 3, 6,
    // 9, 9 on the positions 10, 3, 6 gives a table row "   3  10      0.00"
    // and a line that ends 2.25, 1.5, 0.75, 0 (numpy.interp(range(1, 11),
    // [0, 3, 6, 10], [3, 3, 3, 0])).
    tLine_Data D;
    Add(D, {3, 3, 6, 9, 9});
    std::vector<std::string> log;
    LineData_Interpolate(D, {10, 3, 6}, [&](const std::string& s) { log.push_back(s); });
    EXPECT_EQ(Values(D[1]), (std::vector<float>{3, 3, 3, 3, 3, 3, 2.25f, 1.5f, 0.75f, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"Line data 1", "   1   3      3.00", "   2   6      3.00",
                                             "   3  10      0.00", ""}));
}

TEST(DataToolsTest, SmoothingTakesThreeValuesFromEachPosition) {
    // Value i := mean of values i..i+2 up to n - 2; value 1 := new value 2,
    // value n := value n - 1: the worked example 0, 3, 6, 9, 12 -> 6, 6, 9, 9, 9.
    struct Case {
        std::vector<float> in, out;
    } cases[] = {
        {{0, 3, 6, 9, 12}, {6, 6, 9, 9, 9}},
        {{0, 0, 9, 0, 0}, {3, 3, 3, 0, 0}},
        {{1, 5}, {5, 5}},  // two values: both the second
        {{2}, {2}},        // one value: unchanged
    };
    for (const Case& c : cases) {
        tLine_Data D;
        Add(D, c.in);
        LineData_SmoothRows(D);
        EXPECT_EQ(Values(D[1]), c.out);
        // Across lines: line g holds the value in[g] in both columns.
        tLine_Data C;
        for (float v : c.in) Add(C, {v, 2 * v});
        LineData_SmoothColumns(C);
        for (int g = 1; g <= C.LineCount; ++g) {
            EXPECT_EQ(C[g].Value(1), c.out[ix(g - 1)]) << "line " << g;
            EXPECT_EQ(C[g].Value(2), 2 * c.out[ix(g - 1)]) << "line " << g;
        }
    }
}

TEST(DataToolsTest, KMeansStartAndGuards) {
    tLine_Data F, C, CN, CC;
    for (int g = 1; g <= 10; ++g) Add(F, {float(g <= 5 ? 0 : 100), float(g)});
    std::vector<std::string> log;
    const tKMCResult r = LineData_KMeans(F, C, CN, CC, [&](const std::string& s) { log.push_back(s); });
    EXPECT_EQ(r.Start[1], (std::vector<int>{1, 2}));
    EXPECT_EQ(r.Start[2], (std::vector<int>{3, 4}));
    EXPECT_EQ(r.Start[3], (std::vector<int>{5, 6}));
    EXPECT_EQ(r.Start[4], (std::vector<int>{7, 8, 9, 10}));
    EXPECT_EQ(C[1].Name, "Cluster 1");
    int total = 0;
    for (int k = 1; k <= 4; ++k) total += isize(r.Members[ix(k)]);
    EXPECT_EQ(total, 10);
    EXPECT_EQ(log[4].substr(0, 24), "Cluster   1, Moves=0, Ve");
    // "Vectors=" counts the rows that went to the cluster itself: in round 1
    // rows 1, 2 stay in cluster 1.
    EXPECT_EQ(log[4], "Cluster   1, Moves=0, Vectors=2");
    // Fewer rows than clusters: the empty clusters keep a centre and no row is lost.
    tLine_Data F2;
    Add(F2, {1, 1});
    Add(F2, {5, 5});
    const tKMCResult r2 = LineData_KMeans(F2, C, CN, CC, {});
    int n2 = 0;
    for (int k = 1; k <= 4; ++k) n2 += isize(r2.Members[ix(k)]);
    EXPECT_EQ(n2, 2);
    EXPECT_EQ(r2.Start[4], (std::vector<int>{1, 2}));
    // Rows at equal distance from centres 2 and 3 go to cluster 2.
    tLine_Data F3;
    for (float v : {-10.f, -10.f, 1.f, 3.f, 3.f, 5.f, 10.f, 10.f}) Add(F3, {v});
    const tKMCResult r3 = LineData_KMeans(F3, C, CN, CC, {}, 1);
    EXPECT_EQ(r3.Members[2], (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(r3.Members[3], (std::vector<int>{6}));
}

}  // namespace
}  // namespace lw
