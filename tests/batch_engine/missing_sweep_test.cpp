// The Column CPU operations and the chip simulator over a table that R's
// write.table wrote with NA, NaN, +-Inf, +-1e39, empty cells, a word, an
// unpaired quote and R's short heading (tests/data/na_sweep.txt, written by
// make-na-sweep.R): nothing is written as "nan" or "inf", missing cells stay
// as they are, and each statistic is R's with the missing values left out.
//
// R's view of the table, used for every value below (the column statistics
// are kept in single precision, where 1e39 is missing too):
//   x <- as.matrix(read.table("tests/data/na_sweep.txt", sep = "\t", header = TRUE, quote = "",
//                  comment.char = "", na.strings = c("NA", "", "high", "\"7.5", "n/a")))
//   x[!is.finite(x)] <- NA
//   s <- x; s[abs(s) > 3.4028234663852886e38] <- NA
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engines/batch/ColCPU.h"
#include "engines/batch/ColCPUReports.h"
#include "engines/batch/DynStat.h"
#include "engines/batch/SimChip.h"
#include "tests/batch_engine/BoxHost.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/StringList.h"

namespace lw {
namespace {

const std::string kSweep = std::string(LW_SOURCE_DIR) + "/tests/data/na_sweep.txt";

std::vector<std::string> Lines(const std::string& File) {
    TStringList l;
    l.LoadFromFile(File);
    return {l.begin(), l.end()};
}

std::vector<std::string> Fields(const std::string& Line) {
    std::vector<std::string> f;
    std::size_t p = 0;
    for (std::size_t q; (q = Line.find('\t', p)) != std::string::npos; p = q + 1) f.push_back(Line.substr(p, q - p));
    f.push_back(Line.substr(p));
    return f;
}

std::string Lower(std::string S) {
    for (char& c : S)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return S;
}

// "nan" or "inf" in a cell that the source line did not hold there.
bool WroteNonNumber(const std::vector<std::string>& Source, const std::vector<std::string>& Result) {
    for (std::size_t i = 0; i < Result.size(); ++i) {
        const std::vector<std::string> r = Fields(Result[i]);
        const std::vector<std::string> s = i < Source.size() ? Fields(Source[i]) : std::vector<std::string>{};
        for (std::size_t k = 0; k < r.size(); ++k) {
            const std::string low = Lower(r[k]);
            if (low.find("nan") == std::string::npos && low.find("inf") == std::string::npos) continue;
            if (k < s.size() && s[k] == r[k]) continue;
            ADD_FAILURE() << "line " << i + 1 << ": " << Result[i];
            return true;
        }
    }
    return false;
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
            EXPECT_FALSE(WroteNonNumber(source, out)) << op.Text;
            // Missing cells are left as they are.
            EXPECT_EQ(Fields(out[6])[5], "1e+39") << op.Text;
            EXPECT_EQ(Fields(out[12])[3], "Inf") << op.Text;
            EXPECT_EQ(Fields(out[10])[4], "\"7.5") << op.Text;
        }
        for (const std::string& l : r.Host.Log) EXPECT_EQ(Lower(l).find("nan"), std::string::npos) << op.Text << l;
        for (const std::string& f : {r.Report.HtmlFile, r.Report.TextFile, r.Setup.Files[0] + "_DSQM.txt"})
            if (FileExists(f)) {
                EXPECT_EQ(Lower(lwtest::TempDir::Read(f)).find("nan"), std::string::npos) << f;
            }
        for (const tHomogeneityPlot& p : r.Plots)
            for (const std::vector<float>* v : {&p.X, &p.Y})
                for (float y : *v) EXPECT_TRUE(std::isfinite(y)) << op.Text;
    }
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
    std::vector<std::vector<float>> cols;
    int lines = 0;
    ASSERT_TRUE(SimChip_ReadPermSource(kSweep, 2, cols, lines));
    EXPECT_EQ(lines, 17);
    EXPECT_TRUE(cols[1].empty());  // probe names and the heading: no ratio
    ASSERT_EQ(cols[2].size(), 11u);
    for (float v : cols[2]) EXPECT_TRUE(std::isfinite(v) && v > 3 && v < 10) << v;
}

}  // namespace
}  // namespace lw
