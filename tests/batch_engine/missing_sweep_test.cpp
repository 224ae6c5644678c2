// The Column CPU operations, Build Matrix and the chip simulator over a
// table that R's write.table wrote with NA, NaN, +-Inf, +-1e39, empty cells,
// a word, an unpaired quote and R's short heading (tests/support/MissingSweep.h,
// where R's views x and s of it are given; the column statistics are kept in
// single precision, s): nothing is written as "nan" or "inf", missing cells
// stay as they are, and each statistic is R's with the missing values left
// out.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cmath>
#include <string>
#include <vector>

#include "engines/batch/BuildMatrix.h"
#include "engines/batch/ColCPU.h"
#include "engines/batch/ColCPUReports.h"
#include "engines/batch/DynStat.h"
#include "engines/batch/SimChip.h"
#include "tests/batch_engine/BoxHost.h"
#include "tests/support/MissingSweep.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/StringList.h"

namespace lw {
namespace {

const std::string kSweep = lwtest::SweepPath();

std::vector<std::string> Lines(const std::string& File) {
    TStringList l;
    l.LoadFromFile(File);
    return {l.begin(), l.end()};
}

std::vector<std::string> Fields(const std::string& Line) { return lwtest::SweepFields(Line); }

std::string Joined(const std::vector<std::string>& L) {
    std::string t;
    for (const std::string& l : L) t += l + "\n";
    return t;
}

struct tSweepRun {
    lwtest::TempDir Dir{"lw-colcpu-sweep"};
    tFilter Filter;
    tColCPURunSetup Setup;
    tDynStatBuf Store;
    tCorrelationReport Report;
    TStringList Variable;
    tmySingleArray sData;
    int Lines = 0;
    lwtest::BoxHost Host;
    std::vector<tHomogeneityPlot> Plots;

    explicit tSweepRun(int Copies = 1) {
        DynStat_Init(Store);
        const std::string text = lwtest::TempDir::Read(kSweep);
        for (int i = 1; i <= Copies; ++i) {
            Setup.Files.push_back(Dir / ("sweep" + std::to_string(i) + ".txt"));
            lwtest::TempDir::Write(Setup.Files.back(), text);
        }
        Setup.Store = &Store;
        Report.HtmlFile = Dir / "corr.html";
        Report.TextFile = Dir / "corr.txt";
        Setup.Correlator = [this](tDynStatBuf& s) { return ColCPU_Correlator(s, Report, Host); };
        Setup.ShowHomogeneity = [this](const std::vector<tHomogeneityPlot>& P) {
            Plots = P;
            return tStatus::Done();
        };
    }
    ~tSweepRun() { DynStat_FreeAll(Store); }
    void Line(const std::string& Op, std::vector<std::string> Cols, std::vector<std::string> Pars = {}) {
        tFilterLine& l = Filter.Line[1];
        l.Operator = Op;
        Cols.resize(4);
        Pars.resize(6);
        l.Col1 = Cols[0];
        l.Col2 = Cols[1];
        l.Col3 = Cols[2];
        l.Col4 = Cols[3];
        l.Par1 = Pars[0];
        l.Par2 = Pars[1];
        l.Par4 = Pars[3];
        l.Par5 = Pars[4];
        l.Par6 = Pars[5];
        Filter.FilterNumber = 1;
    }
    tStatus Run() { return ColCPU_Run(Filter, Setup, Variable, sData, Lines, Host); }
    std::vector<std::string> Result() const { return lw::Lines(Setup.Files[0] + "_ccp"); }
};

// Every operation of the list over every value column (or, for the two-channel
// ones, the first two): it runs, and writes no "nan" or "inf" anywhere.
TEST(MissingSweep, EveryColumnCPUOperationRunsAndWritesNumbersOnly) {
    const std::vector<std::string> source = Lines(kSweep);
    for (const tColCPUOperator& op : ColCPU_OperatorList()) {
        if (op.Code == 0) continue;
        tSweepRun r(op.Code == 100 ? 2 : 1);
        if (op.Code == 10)
            r.Line(op.Text, {"2", "3"}, {"LL-L", "5"});
        else if (op.Code == 100)
            r.Line(op.Text, {"2", "3", "4"}, {"0", "0"});
        else if (op.Code == 110)
            r.Line(op.Text, {"2", "0", "0"}, {"0", "0"});
        else
            r.Line(op.Text, {"2-7"}, {"50", "1"});
        ASSERT_TRUE(r.Run()) << op.Text;
        if (op.Code <= 10) {
            const std::vector<std::string> out = r.Result();
            ASSERT_EQ(out.size(), source.size()) << op.Text;
            EXPECT_EQ(lwtest::NonNumbersWritten(Joined(out)), std::vector<std::string>{}) << op.Text;
            // Missing cells are left as they are.
            EXPECT_EQ(Fields(out[6])[5], "1e+39") << op.Text;
            EXPECT_EQ(Fields(out[12])[3], "Inf") << op.Text;
            EXPECT_EQ(Fields(out[10])[4], "\"7.5") << op.Text;
        }
        EXPECT_EQ(lwtest::NonNumbersWritten(Joined(r.Host.Log)), std::vector<std::string>{}) << op.Text;
        for (const std::string& f : {r.Report.HtmlFile, r.Report.TextFile, DyeSwap_ReportName(r.Setup.Files[0])})
            if (FileExists(f)) {
                EXPECT_EQ(lwtest::NonNumbersWritten(lwtest::TempDir::Read(f)), std::vector<std::string>{}) << f;
            }
        for (const tHomogeneityPlot& p : r.Plots)
            for (const std::vector<float>* v : {&p.X, &p.Y})
                for (float y : *v) EXPECT_TRUE(std::isfinite(y)) << op.Text;
    }
}

// The dye-swap and homogeneity reports over two copies of the sweep table:
// a missing intensity, ratio or value is left out, never read as 0 or 1.
//   i <- sqrt(pmax(s[, 1], 1) * pmax(s[, 2], 1))
//   keep <- !is.na(i) & i >= mean(i, na.rm = TRUE) * 50 / 100 & !is.na(s[, 3]); sum(keep) = 7
//   q <- s[keep, 3]; sprintf("%.3f", c(mean(q), sd(q), mean(q + q), sd(q + q))) = 6.765 2.458 13.531 4.916
//   homogeneity of column 2: sort(s[, 1]) against sort(rowMeans(cbind(s[, 1], s[, 1]), na.rm = TRUE))
TEST(MissingSweep, DyeSwapAndHomogeneityLeaveMissingValuesOut) {
    auto text = [](int Code) -> std::string {
        for (const tColCPUOperator& op : ColCPU_OperatorList())
            if (op.Code == Code) return op.Text;
        return std::string();
    };
    {
        tSweepRun r(2);
        r.Line(text(100), {"2", "3", "4"}, {"50", "0"});
        ASSERT_TRUE(r.Run());
        EXPECT_EQ(Lines(DyeSwap_ReportName(r.Setup.Files[0])).at(4),
                  "sweep1\t7\t6.765\t2.458\tsweep2\t7\t6.765\t2.458\tExp+Swap\t7\t13.531\t4.916");
    }
    {
        tSweepRun r(2);
        r.Line(text(110), {"2", "0", "0"}, {"0", "0"});
        ASSERT_TRUE(r.Run());
        ASSERT_EQ(r.Plots.size(), 2u);
        const std::vector<float> y = {3.433f, 3.656f, 3.9f,  5.046f, 5.925f, 7.319f,
                                      7.597f, 7.624f, 8.571f, 8.904f, 9.372f};
        EXPECT_EQ(r.Plots[0].Y, y);
        EXPECT_EQ(r.Plots[0].X, y);
    }
}

// Build Matrix over the sweep table: the transposition and the subtraction
// write no non-number, and the subtraction is R's in single precision, a
// number minus a missing cell missing (NA); a missing cell of the first
// table keeps its text. The second table is the first with its data lines
// in reverse order:
//   d <- s - s[16:1, ]; ifelse(is.na(d), "NA", sprintf("%.3f", d))[c(1, 2, 4, 6), ]
TEST(MissingSweep, BuildMatrixWritesNumbersOrNA) {
    lwtest::TempDir dir("lw-matrix-sweep");
    const std::vector<std::string> source = lwtest::SweepLines();
    std::string a, b = source[0] + "\n";
    for (const std::string& l : source) a += l + "\n";
    for (std::size_t i = source.size() - 1; i >= 1; --i) b += source[i] + "\n";
    lwtest::TempDir::Write(dir / "a.txt", a);
    lwtest::TempDir::Write(dir / "b.txt", b);
    lwtest::RecordingHost host;
    ASSERT_TRUE(Matrix_Subtract({dir / "a.txt", dir / "b.txt"}, 2, 1, host));
    const std::vector<std::string> out = Lines(dir / "a.txt_msub");
    ASSERT_EQ(out.size(), 17u);
    EXPECT_EQ(out[1], "1000_at\t0.278\t-0.175\t-0.110\t0.413\t0.459\t-0.410");
    EXPECT_EQ(out[2], "1001_at\tNA\tNA\t1.484\t1.449\t0.993\tNA");
    EXPECT_EQ(out[4], "1003_s_at\tInf\tNA\tNA\tNA\tNA\tNA");
    EXPECT_EQ(out[6], "1005_at\tNA\tNA\tNA\t2.110\t1e+39\t2.079");
    EXPECT_EQ(lwtest::NonNumbersWritten(Joined(out)), std::vector<std::string>{});
    ASSERT_TRUE(Matrix_Transpose({dir / "a.txt"}, host));
    EXPECT_EQ(lwtest::NonNumbersWritten(lwtest::TempDir::Read(dir / "a.txt_tpm")), std::vector<std::string>{});
    EXPECT_EQ(lwtest::NonNumbersWritten(Joined(host.Log)), std::vector<std::string>{});

    // The chip simulator's permutator drawn from the sweep table's columns,
    // its dump and its result text.
    std::vector<std::vector<float>> cols;
    int lines = 0;
    ASSERT_TRUE(SimChip_ReadPermSource(kSweep, 4, cols, lines, host));
    auto chip = std::make_unique<tSimChip>();
    chip->Replicates = 2;
    chip->Lines = 20;
    chip->Cycles = 2;
    chip->BaseName = dir / "sim";
    ASSERT_TRUE(SimChip_Permutate(*chip, {cols[0], cols[3], cols[4]}, host));
    ASSERT_TRUE(SimChip_WriteFile(*chip, 1, 1, ""));
    EXPECT_EQ(lwtest::NonNumbersWritten(lwtest::TempDir::Read(dir / "sim.txt")), std::vector<std::string>{});
    EXPECT_EQ(lwtest::NonNumbersWritten(SimChip_ResultText(*chip, lines)), std::vector<std::string>{});
}

// File column 6 (ALL_04007) holds 1e39, beyond single precision, and three
// empty cells: each operation's statistic leaves them out, and they stay.
//   w <- na.omit(s[, 5]); k <- round(length(w) / 2)   # n = 12, k = 6
TEST(MissingSweep, ColumnOperationsLeaveMissingCellsOut) {
    struct tCase {
        const char* Op;
        const char* P1;
        std::vector<const char*> Cells;  // data lines 1 to 16 of column 6
    };
    const tCase cases[] = {
        // sprintf("%10.3f", s[, 5] - mean(w)): mean(w) = 6.013667
        {"Mean centering (Col1=Source)", "",
         {"     1.891", "    -1.169", "    -2.597", "    -0.326", "    -0.399", "1e+39", "    -2.467", "     1.503",
          "     2.858", "     3.613", "", "", "", "    -2.181", "    -2.162", "     1.432"}},
        // sprintf("%10.3f", s[, 5] - sort(w)[k]): sort(w)[6] = 5.615
        {"Median centering (Col1=Source)", "",
         {"     2.290", "    -0.770", "    -2.198", "     0.073", "     0.000", "1e+39", "    -2.068", "     1.902",
          "     3.257", "     4.012", "", "", "", "    -1.782", "    -1.763", "     1.831"}},
        // sprintf("%10.3f", s[, 5] / sort(w)[k])
        {"Abs percentile normalisation,Col1=Source,P1=Percentile", "50",
         {"     1.408", "     0.863", "     0.609", "     1.013", "     1.000", "1e+39", "     0.632", "     1.339",
          "     1.580", "     1.715", "", "", "", "     0.683", "     0.686", "     1.326"}},
        // sprintf("%10.3f", s[, 5] / mean(w))
        {"Mean normalisation,Col1=Source", "",
         {"     1.315", "     0.806", "     0.568", "     0.946", "     0.934", "1e+39", "     0.590", "     1.250",
          "     1.475", "     1.601", "", "", "", "     0.637", "     0.641", "     1.238"}},
        // sprintf("%.3f", s[, 5] / sd(w)): var(w) = 4.818272
        {"Global variance normalisation", "",
         {"3.601", "2.207", "1.557", "2.591", "2.558", "1e+39", "1.616", "3.425", "4.042", "4.386", "", "", "", "1.746",
          "1.755", "3.392"}},
    };
    for (const tCase& c : cases) {
        tSweepRun r;
        r.Line(c.Op, {"6"}, {c.P1});
        ASSERT_TRUE(r.Run()) << c.Op;
        const std::vector<std::string> out = r.Result();
        ASSERT_EQ(out.size(), 17u);
        for (int i = 1; i <= 16; ++i) EXPECT_EQ(Fields(out[ix(i)])[5], c.Cells[ix(i - 1)]) << c.Op << ", line " << i;
        if (std::string(c.Op).rfind("Global", 0) == 0) {
            EXPECT_NE(std::find(r.Host.Log.begin(), r.Host.Log.end(), "Column   6  Variance=     4.8183"),
                      r.Host.Log.end());
        }
    }
}

// The correlation matrix over the six arrays: complete cases of each pair.
// R: round(cor(s, use = "pairwise.complete.obs"), 2)[1, ] = 1, 0.97, 0.99, 0.96, 0.99, 0.97;
//    [2, 3:6] = 0.99, 1.00, 0.97, 1.00
TEST(MissingSweep, CorrelationTakesCompleteCases) {
    tSweepRun r;
    r.Line("Correlation matrix", {"2-7"});
    ASSERT_TRUE(r.Run());
    ASSERT_GE(r.Host.Log.size(), 2u);
    EXPECT_NE(std::find(r.Host.Log.begin(), r.Host.Log.end(), "-\t 0.97\t 0.99\t 0.96\t 0.99\t 0.97\t"),
              r.Host.Log.end());
    EXPECT_NE(std::find(r.Host.Log.begin(), r.Host.Log.end(), "-\t-\t 0.99\t 1.00\t 0.97\t 1.00\t"), r.Host.Log.end());
}

// The chip simulator's permutator over the sweep table: the first two fields
// are the probe name and the first array; only the array's 11 ratios are drawn.
// R: sum(!is.na(s[, 1])) = 11
TEST(MissingSweep, PermutatorReadsRatiosOnly) {
    lwtest::RecordingHost host;
    std::vector<std::vector<float>> cols;
    int lines = 0;
    ASSERT_TRUE(SimChip_ReadPermSource(kSweep, 2, cols, lines, host));
    EXPECT_EQ(lines, 17);
    EXPECT_TRUE(cols[1].empty());  // probe names and the heading: no ratio
    ASSERT_EQ(cols[2].size(), 11u);
    for (float v : cols[2]) EXPECT_TRUE(std::isfinite(v) && v > 3 && v < 10) << v;
}

}  // namespace
}  // namespace lw
