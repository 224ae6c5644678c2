// The Column CPU run over files, its column operations, the correlation
// collection and the dynamic statistics store.
#include "engines/batch/ColCPU.h"

#include <gtest/gtest.h>

#include <fstream>

#include <string>
#include <vector>

#include "engines/batch/DynStat.h"
#include "tests/support/TempDir.h"
#include "tests/table/RecordingHost.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"

namespace lw {
namespace {

TEST(DynStat, AllocateFreeAndCapacity) {
    static tDynStatBuf store;
    DynStat_Init(store);
    EXPECT_EQ(DynStat_Allocate(store, 0, "", 2), 1);
    EXPECT_EQ(store.Sets[1].Name, "na");
    EXPECT_EQ(DynStat_Allocate(store, 0, "b", 2), 2);
    EXPECT_EQ(store.HighestSet, 2);
    EXPECT_TRUE(DynStat_Append(store, 1, 5));
    EXPECT_TRUE(DynStat_Append(store, 1, 6));
    EXPECT_FALSE(DynStat_Append(store, 1, 7));  // full: refused
    EXPECT_EQ(store.Sets[1].DP, 2);
    EXPECT_FALSE(DynStat_Append(store, 3, 1));  // not in use
    EXPECT_EQ(DynStat_Allocate(store, 0, "x", -1), DynStatNoMemory);
    DynStat_FreeAll(store);
    EXPECT_EQ(store.HighestSet, 0);
    EXPECT_EQ(DynStat_Allocate(store, 0, "a", 1), 1);
    for (int i = 2; i <= 999; ++i) ASSERT_EQ(DynStat_Allocate(store, 0, "s", 0), i);
    EXPECT_EQ(DynStat_Allocate(store, 0, "s", 0), DynStatNoFreeSet);
    EXPECT_EQ(store.HighestSet, 999);
    DynStat_FreeAll(store);
}

TEST(ColCPU, OperationCodes) {
    const std::pair<const char*, int> cases[] = {
        {"Mean normalisation,Col1=Source", 1},
        {"Mean centering (Col1=Source)", 2},
        {"Median centering (Col1=Source)", 3},
        {"Abs percentile normalisation,Col1=Source,P1=Percentile", 4},
        {"Global variance normalisation", 5},
        {"My normalisation", 10},
        {" ", 0},
        {"Pairwise Dye-Swap statistics", 100},
        {"Inter experiment homgenity", 110},
        {"CORRELATION MATRIX", 1000},
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(ColCPU_OperationCode(text), code) << text;
    for (const tColCPUOperator& op : ColCPU_OperatorList()) EXPECT_EQ(ColCPU_OperationCode(op.Text), op.Code);
}

// F(10,3), whatever the value.
TEST(ColCPU, ValueFormat) {
    EXPECT_EQ(ColCPU_FormatValue(1.5), "     1.500");
    EXPECT_EQ(ColCPU_FormatValue(0), "     0.000");
    // Near 0 too: v with 3 decimals in a field of 10 (issue 56).
    EXPECT_EQ(ColCPU_FormatValue(0.0001234), "     0.000");
    EXPECT_EQ(ColCPU_FormatValue(-0.000216), "    -0.000");
    EXPECT_EQ(ColCPU_FormatValue(12345678.0), "12345678.000");
}

struct tRun {
    lwtest::TempDir Dir{"lw-colcpu"};
    tFilter Filter;
    tColCPURunSetup Setup;
    TStringList Variable;
    tmySingleArray sData;
    int Lines = 0;
    lwtest::RecordingHost Host;

    void Line(int N, const std::string& Op, const std::string& Col1, const std::string& P1 = "",
              const std::string& P2 = "") {
        tFilterLine& l = Filter.Line[ix(N)];
        l.Operator = Op;
        l.Col1 = Col1;
        l.Par1 = P1;
        l.Par2 = P2;
        Filter.FilterNumber = std::max(Filter.FilterNumber, N);
    }
    std::string File(const std::string& Name, const std::string& Text) {
        const std::string p = Dir / Name;
        lwtest::TempDir::Write(p, Text);
        Setup.Files.push_back(p);
        return p;
    }
    tStatus Run() { return ColCPU_Run(Filter, Setup, Variable, sData, Lines, Host); }
};

// One operation per case over three files; each result goes to name + "_ccp".
TEST(ColCPU, ColumnOperationsOverThreeFiles) {
    struct tCase {
        const char* Op;
        const char* P1;
        const char* P2;
        const char* Values;  // column 2 of the data lines
        const char* Expected;
    };
    const tCase cases[] = {
        // mean 5; centring subtracts it
        {"Mean centering (Col1=Source)", "", "", "2\n4\n9", "    -3.000\n    -1.000\n     4.000"},
        // median of 4 values: sorted position 2
        {"Median centering (Col1=Source)", "", "", "1\n8\n3\n5", "    -2.000\n     5.000\n     0.000\n     2.000"},
        // values that single precision does not hold exactly: the median's own cell is 0
        {"Median centering (Col1=Source)", "", "", "0.1\n0.7\n2.3", "    -0.600\n     0.000\n     1.600"},
        // n = 9, 4.5 rounds to 4: every positive value divided by 6; 0 and negatives reformatted only
        {"Abs percentile normalisation,Col1=Source,P1=Percentile", "50", "", "2\n4\n4\n6\n8\n8\n10\n10\n12\n0\n-3",
         "     0.333\n     0.667\n     0.667\n     1.000\n     1.333\n     1.333\n     1.667\n     1.667\n     2.000\n"
         "     0.000\n    -3.000"},
        // a percentile of 0 takes sorted position 1, not the missing position 0
        {"Abs percentile normalisation", "0", "", "4\n2", "     2.000\n     1.000"},
        // mean 2 of the positive values: a tiny result is written with 3 decimals too (issue 56)
        {"Mean normalisation,Col1=Source", "", "", "0.0002\n3.9998\nx", "     0.000\n     2.000\nx"},
        // R: c(2, 4, 5, 7) / sd(c(2, 4, 5, 7)) -> 0.9607689 1.9215378 2.4019223 3.3626912
        {"Global variance normalisation", "", "1", "2\n4\n5\n7", "0.961\n1.922\n2.402\n3.363"},
        // var(c(1, 2, 3)) = 1: whole results lose ".000", others keep it
        {"Global variance normalisation", "", "", "1\n2\n3", "1\n2\n3"},
        {"Global variance normalisation", "", "", "1.5\n2.5\n3.5", "1.500\n2.500\n3.500"},
    };
    for (const tCase& c : cases) {
        tRun r;
        r.Line(1, c.Op, "2", c.P1, c.P2);
        const std::string in = std::string("id\tval\n") + [&] {
            std::string s, v = c.Values;
            int i = 0;
            std::size_t p = 0;
            while (p <= v.size()) {
                const std::size_t e = std::min(v.find('\n', p), v.size());
                s += "r" + std::to_string(++i) + "\t" + v.substr(p, e - p) + "\n";
                p = e + 1;
            }
            return s;
        }();
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) r.File(name, in);
        ASSERT_TRUE(r.Run()) << c.Op;
        std::string expected = "id\tval\r\n";
        std::string e = c.Expected;
        int i = 0;
        std::size_t p = 0;
        while (p <= e.size()) {
            const std::size_t q = std::min(e.find('\n', p), e.size());
            expected += "r" + std::to_string(++i) + "\t" + e.substr(p, q - p) + "\r\n";
            p = q + 1;
        }
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            EXPECT_EQ(lwtest::TempDir::Read(r.Dir / (std::string(name) + "_ccp")), expected) << c.Op << " " << name;
        EXPECT_TRUE(r.Host.Failures.empty());
    }
}

// A pattern over columns the files do not have: the columns without a
// numeric value are named once per file, as ranges, not once per column.
TEST(ColCPU, ColumnsWithoutValuesAreReportedOncePerFile) {
    tRun r;
    r.Line(1, "Mean centering (Col1=Source)", "1..9999");
    r.File("a.txt", "id\tv\tw\tn\na\t1\t2\tx\nb\t3\t4\ty\n");
    r.File("b.txt", "id\tv\na\t1\nb\t3\n");
    ASSERT_TRUE(r.Run());
    std::vector<std::string> said;
    for (const std::string& l : r.Host.Log)
        if (l.find("no numeric value") != std::string::npos) said.push_back(l);
    EXPECT_EQ(said, (std::vector<std::string>{"Columns 1, 4-9999: no numeric value; the columns are unchanged.",
                                              "Columns 1, 3-9999: no numeric value; the columns are unchanged."}));
    EXPECT_EQ(lwtest::TempDir::Read(r.Dir / "a.txt_ccp"),
              "id\tv\tw\tn\r\na\t    -1.000\t    -1.000\tx\r\nb\t     1.000\t     1.000\ty\r\n");
}

// The header-line count decides which lines count and which are rewritten:
// a numeric header line neither counts in the mean nor changes; with H = 0
// line 1 is data. Replace writes over the source.
TEST(ColCPU, HeaderLinesAndReplace) {
    for (const int H : {1, 0}) {
        tRun r;
        r.Line(1, "Mean centering", "1");
        r.Setup.HeaderLines = H;
        r.Setup.Replace = true;
        const std::string p = r.File("t.txt", "10\n1\n3\n");
        ASSERT_TRUE(r.Run());
        EXPECT_EQ(lwtest::TempDir::Read(p),
                  H == 1 ? "10\r\n    -1.000\r\n     1.000\r\n" : "     5.333\r\n    -3.667\r\n    -1.667\r\n");
        EXPECT_FALSE(FileExists(p + "_ccp"));
    }
}

// The sorted position n x q / 100 is rounded exactly, halves to the even
// neighbour: 109 x 50 / 100 = 54.5 takes 54 and 115 x 50 / 100 = 57.5 takes
// 58 (n / 100.0 * q gives 54.500000000000007 and 57.499999999999993).
TEST(ColCPU, SortedPositionExactHalves) {
    const struct {
        int N;
        double Percent;
        int K;
    } cases[] = {{109, 50, 54}, {115, 50, 58},   {9, 50, 4}, {4, 50, 2}, {10, 15, 2},  {50, 5, 2},
                 {70, 2.5, 2},  {100, 12.3, 12}, {10, 0, 0}, {0, 50, 0}, {3, 1000, 30}};
    for (const auto& c : cases) EXPECT_EQ(ColCPU_SortedPosition(c.N, c.Percent), c.K) << c.N << " " << c.Percent;

    // Median centring of 1..109 subtracts the value at sorted position 54,
    // of 1..115 the one at 58.
    for (const int n : {109, 115}) {
        tRun r;
        r.Line(1, "Median centering (Col1=Source)", "1");
        std::string in = "v\n";
        for (int i = n; i >= 1; --i) in += std::to_string(i) + "\n";
        r.File("m.txt", in);
        ASSERT_TRUE(r.Run());
        const std::string out = lwtest::TempDir::Read(r.Dir / "m.txt_ccp");
        // The first data line held n.
        EXPECT_EQ(out.substr(0, out.find("\r\n", 3) + 2),
                  "v\r\n" + ColCPU_FormatValue(n - (n == 109 ? 54 : 58)) + "\r\n")
            << n;
    }
}

// Another writer appends a line to the source after it was read: the result
// does not overwrite it (with Replace it is kept under the name the failure
// gives) and a new result is not written at all.
TEST(ColCPU, ASourceThatGrowsWhileItIsReadIsNotOverwritten) {
    for (const bool replace : {false, true}) {
        tRun r;
        r.Line(1, "Mean centering", "2");
        r.Setup.Replace = replace;
        const std::string p = r.File("t.txt", "id\tv\na\t1\nb\t3\n");
        r.Host.OnLog = [&](const std::string& line) {  // the file is logged once it is read
            if (line == p) std::ofstream(p, std::ios::app | std::ios::binary) << "c\t5\n";
        };
        const tStatus s = r.Run();
        EXPECT_FALSE(s) << replace;
        EXPECT_EQ(lwtest::TempDir::Read(p), "id\tv\na\t1\nb\t3\nc\t5\n") << replace;
        EXPECT_FALSE(FileExists(p + "_ccp"));
        if (replace) {
            EXPECT_NE(s.Text.find("the new result is kept as"), std::string::npos) << s.Text;
        } else {
            EXPECT_EQ(s.Code, tStatusCode::ReadError);
            EXPECT_NE(s.Text.find("changed while it was read; nothing written"), std::string::npos) << s.Text;
            EXPECT_EQ(r.Dir.EntryCount(), 1u);
        }
    }
}

// Guards: a mean of 0 leaves the column unchanged; a run with nothing to do
// says so and fails.
TEST(ColCPU, GuardsAndNothingToDo) {
    tRun r;
    r.Line(1, "Mean normalisation", "1");
    r.File("z.txt", "v\n-1\n1\n");
    ASSERT_TRUE(r.Run());
    EXPECT_EQ(lwtest::TempDir::Read(r.Dir / "z.txt_ccp"), "v\r\n-1\r\n1\r\n");

    tRun none;
    none.Line(1, "Mean centering", "1");
    EXPECT_EQ(none.Run(), tStatusCode::BadInput);
    EXPECT_EQ(none.Host.Failures.size(), 1u);

    tRun unknown;
    unknown.Line(1, " ", "1");
    unknown.File("u.txt", "v\n1\n");
    EXPECT_EQ(unknown.Run(), tStatusCode::BadInput);
    EXPECT_FALSE(FileExists(unknown.Dir / "u.txt_ccp"));

    tRun missing;
    missing.Line(1, "Mean centering", "1");
    missing.Setup.Files.push_back(missing.Dir / "absent.txt");
    EXPECT_EQ(missing.Run(), tStatusCode::ReadError);
}

// Three files of two chosen columns each give sets 1 to 6, labelled with the
// file name, ";" and the column title; the store is empty after the run.
TEST(ColCPU, CorrelationCollection) {
    tRun r;
    static tDynStatBuf store;
    DynStat_Init(store);
    r.Setup.Store = &store;
    r.Line(1, "Correlation matrix", "2,3");
    r.File("f1.txt", "id\tA\tB\nx\t1\t2\ny\t3\t4\n");
    r.File("f2.txt", "id\tC\tD\nx\t5\t6\ny\t7\t8\n");
    r.File("f3.txt", "id\tE\tF\nx\t9\t10\n");
    std::vector<std::string> labels;
    std::vector<float> values;
    r.Setup.Correlator = [&](tDynStatBuf& s) {
        EXPECT_EQ(s.HighestSet, 6);
        for (int i = 1; i <= s.HighestSet; ++i) {
            labels.push_back(s.Labels[ix(i)]);
            for (int k = 1; k <= s.Sets[ix(i)].DP; ++k) values.push_back(s.Sets[ix(i)].Data[ix(k)]);
        }
        return tStatus::Done();
    };
    ASSERT_TRUE(r.Run());
    EXPECT_EQ(labels,
              (std::vector<std::string>{"f1.txt;A", "f1.txt;B", "f2.txt;C", "f2.txt;D", "f3.txt;E", "f3.txt;F"}));
    EXPECT_EQ(values, (std::vector<float>{1, 3, 2, 4, 5, 7, 6, 8, 9, 10}));
    EXPECT_EQ(store.HighestSet, 0);
    EXPECT_FALSE(store.Sets[1].InUse);
    EXPECT_FALSE(FileExists(r.Dir / "f1.txt_ccp"));
}

}  // namespace
}  // namespace lw
