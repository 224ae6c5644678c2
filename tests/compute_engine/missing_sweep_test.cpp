// The Compute page's operators over a table that R's write.table wrote with
// NA, NaN, +-Inf, +-1e39, empty cells, a word, an unpaired quote and R's
// short heading (tests/support/MissingSweep.h, where R's view x and s of it
// is given): no operator writes "nan" or "inf" where a number belongs, and
// the statistics are R's with the missing values left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/compute/ComputeRun.h"
#include "tests/compute_engine/ComputeTestSupport.h"
#include "tests/support/MissingSweep.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Strings.h"

namespace lw {
namespace {

using namespace lwtest;

// The result lines of one Compute run over a copy of the sweep table (H = 1);
// empty when no result was written.
std::vector<std::string> RunSweep(std::vector<OpDef> Ops, RecordingHost& Host) {
    TempFolder Dir;
    const std::string Source = Dir.File("na_sweep.txt");
    std::string Text;
    for (const std::string& l : DataLines("na_sweep.txt")) Text += l + "\n";
    TempFolder::Write(Source, Text);
    tFilter F = MakeFilter(Ops);
    tComputeRunOptions Options;
    Options.Workers = 1;
    TStringList Variable;
    tComputeRunState State;
    State.HeaderLines = 1;
    Compute_RunFiles({Source}, F, Options, Variable, State, Host);
    const std::string Result = Compute_ResultName(Source, false);
    if (!FileExists(Result)) return {};
    std::vector<std::string> Lines;
    std::string All = TempFolder::Read(Result);
    std::size_t p = 0;
    while (p < All.size()) {
        std::size_t e = All.find('\n', p);
        if (e == std::string::npos) e = All.size();
        std::string l = All.substr(p, e - p);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        Lines.push_back(l);
        p = e + 1;
    }
    return Lines;
}

std::string Joined(const std::vector<std::string>& Lines) {
    std::string t;
    for (const std::string& l : Lines) t += l + "\n";
    return t;
}

// Every operator of the list that reads numbers, with columns 2 to 7 (or two
// groups of three), over the sweep table: whatever it computes, no number
// comes out as "nan" or "inf".
TEST(MissingSweep, EveryComputeOperatorWritesNumbersOrLeavesCellsAlone) {
    int ran = 0;
    bool text = false;  // the text operators copy cells, "NaN" as any other text
    for (const std::string& Op : Compute_OperatorList()) {
        if (Op.find("-----") != std::string::npos) text = Op.find("Text manipulation") != std::string::npos;
        if (text || Op.find("-----") != std::string::npos || Op.find_first_not_of(' ') == std::string::npos) continue;
        std::vector<std::string> Cols = {"2-7", "3", "4"}, Pars = {"2", "1", "0.5"};
        if (Op.rfind("Multiclass", 0) == 0 || Op.rfind("Single factor ANOVA", 0) == 0 || Op == "SAM") {
            Cols = {"2-4", "5-7"};
            Pars = {"2", "", "10"};
        }
        RecordingHost Host;
        const std::vector<std::string> Out = RunSweep({{Op, 0, Cols, Pars}}, Host);
        if (!Out.empty()) ++ran;
        EXPECT_EQ(NonNumbersWritten(Joined(Out)), std::vector<std::string>{}) << Op;
        EXPECT_EQ(NonNumbersWritten(Joined(Host.Log)), std::vector<std::string>{}) << Op;
    }
    EXPECT_GE(ran, 40);  // the operators that wrote a result
}

// The row statistics of columns 2 to 7, appended as a new column, against R
// (missing left out). A statistic that the values present do not define is
// missing and written "NA", as R's NaN or NA: row 13 holds no number, row 12
// one (the operators once wrote 0 and +-9999999999 for such rows). Every
// operator reads its cells into one single-precision store, so +-1e39 (rows
// 6 and 7) is missing for each alike: R's s.
TEST(MissingSweep, RowStatisticsLeaveMissingValuesOut) {
    struct tCase {
        const char* Op;
        std::vector<const char*> Values;  // rows 1 to 16; nullptr: not checked
    };
    const tCase Cases[] = {
        // sprintf("%.3f", rowMeans(s, na.rm = TRUE)); row 13: mean(numeric(0)) is NaN
        {"Arithmetic mean (Col1..Col12)",
         {"7.500", "4.952", "3.936", "6.008", "5.854", "9.723", "3.716", "7.520", "9.328", "9.363", "7.905", "5.485",
          "NA", "3.762", "3.411", "7.424"}},
        // sprintf("%.3f", apply(s, 1, sd, na.rm = TRUE)); rows 12 and 13: sd(5.485) and sd(numeric(0)) are NA
        {"Standard Deviation (Col1..Col6)",
         {"0.276", "0.144", "0.323", "0.225", "0.134", "0.707", "0.142", "0.420", "0.439", "0.162", "0.111", "NA", "NA",
          "0.193", "0.354", "0.259"}},
        // sprintf("%.3f", rowSums(s, na.rm = TRUE))
        {"Sum (Col1 + Col2 + Col3 + Col4 + Col5 + Col6",
         {"45.000", "24.761", "19.678", "30.042", "29.269", "48.616", "18.578", "37.601", "46.638", "46.815", "15.811",
          "5.485", "0.000", "22.570", "13.643", "44.545"}},
        // sprintf("%.3f", apply(s, 1, median, na.rm = TRUE)): 1e39 is missing in single precision;
        // rows 1, 11 and 15 end in a half (7.5235, 7.9055, 3.3945) that single precision rounds its own way;
        // row 13: median(numeric(0)) is NA
        {"Median (Col1..Col12)",
         {nullptr, "4.923", "3.946", "6.117", "5.913", "9.937", "3.656", "7.624", "9.424", "9.322", nullptr, "5.485",
          "NA", "3.809", nullptr, "7.461"}},
        // sprintf("%.3f", apply(s, 1, min, na.rm = TRUE)); row 13: min(numeric(0)) is Inf with a warning, no number
        {"Min (Col1..Col12 )",
         {"7.066", "4.799", "3.417", "5.688", "5.615", "8.571", "3.547", "6.816", "8.872", "9.189", "7.827", "5.485",
          "NA", "3.433", "3.002", "6.972"}},
        // sprintf("%.3f", apply(s, 1, max, na.rm = TRUE)); row 13: max(numeric(0)) is -Inf with a warning
        {"Max (Col1..Col12 )",
         {"7.905", "5.148", "4.208", "6.208", "5.925", "10.428", "3.874", "7.917", "9.904", "9.627", "7.984", "5.485",
          "NA", "3.948", "3.852", "7.678"}},
    };
    for (const tCase& c : Cases) {
        RecordingHost Host;
        const std::vector<std::string> Out = RunSweep({{c.Op, 0, {"2-7"}}}, Host);
        ASSERT_EQ(Out.size(), 17u) << c.Op;
        for (int r = 1; r <= 16; ++r) {
            if (!c.Values[static_cast<std::size_t>(r - 1)]) continue;
            const std::vector<std::string> f = Tabs(Out[static_cast<std::size_t>(r)]);
            const std::string want = c.Values[static_cast<std::size_t>(r - 1)];
            std::string last = f.back();
            if (want == "NA") {
                EXPECT_EQ(last, "        NA") << c.Op << ", row " << r;  // right-aligned in 10, as every result
                continue;
            }
            last.erase(0, last.find_first_not_of(' '));
            EXPECT_EQ(last, want) << c.Op << ", row " << r;
        }
    }
}

// The one-sample t-test against 7 of columns 2 to 7: mean, SD, df, t and p
// of R's t.test(v, mu = 7) over the values a single-precision store holds
// (v <- s[r, !is.na(s[r, ])]), p one-tailed: pt(-abs(t), df); rows 12 and 13
// (one value, none) have no test.
TEST(MissingSweep, TTestLeavesMissingValuesOut) {
    struct tRow {
        int Row;
        const char *Mean, *SD, *DF, *T, *P;
    };
    const tRow Rows[] = {
        {1, "  7.50", "  0.28", "     5", "  4.44", " 3.38E-003"},  {2, "  4.95", "  0.14", "     4", "-31.80", " 2.92E-006"},
        {6, "  9.72", "  0.71", "     4", "  8.62", " 4.98E-004"},  {7, "  3.72", "  0.14", "     4", "-51.63", " 4.21E-007"},
        {10, "  9.36", "  0.16", "     4", " 32.60", " 2.64E-006"}, {11, "  7.91", "  0.11", "     1", " 11.54", " 2.75E-002"},
        {15, "  3.41", "  0.35", "     3", "-20.31", " 1.31E-004"},
    };
    RecordingHost Host;
    const std::vector<std::string> Out = RunSweep({{"t-Test (Col1..Col6)", 0, {"2-7"}, {"7"}}}, Host);
    ASSERT_EQ(Out.size(), 17u);
    for (const tRow& r : Rows) {
        const std::vector<std::string> f = Tabs(Out[static_cast<std::size_t>(r.Row)]);
        ASSERT_GE(f.size(), 7u);
        EXPECT_EQ(std::vector<std::string>({f[1], f[2], f[3], f[5], f[6]}),
                  std::vector<std::string>({r.Mean, r.SD, r.DF, r.T, r.P}))
            << "row " << r.Row;
    }
    for (int r : {12, 13}) EXPECT_EQ(Tabs(Out[static_cast<std::size_t>(r)])[6], "        NA") << r;
}

// Centring in single precision: the 1e39 cell is missing, left out of the
// centre and left as it is; the unpaired quote splits nothing. The
// imputation fills every missing cell.
TEST(MissingSweep, CentringAndImputationInSinglePrecision) {
    {
        // sprintf("%.3f", s[r, ] - mean(s[r, ], na.rm = TRUE)) for rows 6 and 10
        RecordingHost Host;
        const std::vector<std::string> Out = RunSweep({{"Mean center (Col1..Col12 : values to center", 0, {"2-7"}}}, Host);
        ASSERT_EQ(Out.size(), 17u);
        EXPECT_EQ(Out[6], T("1005_at|-1.152|0.705|-0.106|0.214|1e+39|0.340"));
        EXPECT_EQ(Out[10], T("1009_at|0.009|-0.041|-0.058|\"7.5|0.264|-0.174"));
    }
    {
        // The imputation of the whole table (values from column 2 on), 1e39
        // missing as in the per-line imputation: mean(s[6, ], na.rm = TRUE) =
        // 9.7232, mean(s[7, ], na.rm = TRUE) = 3.7156, mean(x[11, ], na.rm =
        // TRUE) = 7.9055, mean(x[15, ], na.rm = TRUE) = 3.41075
        RecordingHost Host;
        const std::vector<std::string> Out = RunSweep({{"Impute row average", 0, {"2"}}}, Host);
        ASSERT_EQ(Out.size(), 17u);
        EXPECT_EQ(Out[6], T("1005_at|8.571|10.428|9.617|9.937|9.723|10.063"));
        EXPECT_EQ(Out[7], T("1006_at|3.656|3.854|3.647|3.874|3.547|3.716"));
        EXPECT_EQ(Out[11], T("100_g_at|7.905|7.905|7.905|7.827|7.905|7.984"));
        EXPECT_EQ(Out[15], T("1013_at|3.411|3.002|3.315|3.474|3.852|3.411"));
    }
}

// The per-line imputation fills the same cells as the whole table's: the
// 1e39 cells of rows 6 and 7 are missing for both.
TEST(MissingSweep, PerLineImputationFillsBeyondSinglePrecisionToo) {
    RecordingHost Host;
    // Line 1 (target below 0) is never applied; the imputation is line 2.
    const std::vector<std::string> Out = RunSweep({{"Sum", -1, {"1"}}, {"Impute row average", 0, {"2-7"}}}, Host);
    ASSERT_EQ(Out.size(), 17u);
    // sprintf("%.3f", mean(s[6, ], na.rm = TRUE)) = 9.723; mean(s[7, ], na.rm = TRUE) = 3.716
    EXPECT_EQ(Tabs(Out[6])[5], "9.723");
    EXPECT_EQ(Tabs(Out[7])[6], "3.716");
}

// A per-column transform of a missing cell leaves it missing ("NA"), as R:
// NA + 1 is NA; the transforms' own numbers for numbers stay.
//   sprintf("%.3f", s[2, ] + 1) = 6.046 NA 5.799 5.923 5.845 6.148
//   sprintf("%.3f", log2(s[2, ])) = 2.335 NA 2.263 2.300 2.276 2.364
TEST(MissingSweep, PerColumnTransformsKeepMissingCellsMissing) {
    struct tCase {
        const char* Op;
        const char* P1;
        std::string Row2;
    };
    const tCase Cases[] = {
        {"Add constant (Col1 + P1", "1", "1001_at|6.046|NA|5.799|5.923|5.845|6.148"},
        {"log2(col1) :  log base 2 from data in colum1", "", "1001_at|2.335|NA|2.263|2.300|2.276|2.364"},
        {"-Col1 :  change signum", "", "1001_at|-5.046|NA|-4.799|-4.923|-4.845|-5.148"},
        {"Round", "", "1001_at|5|NA|5|5|5|5"},
    };
    for (const tCase& c : Cases) {
        RecordingHost Host;
        const std::vector<std::string> Out = RunSweep({{c.Op, 0, {"2-7"}, {c.P1}}}, Host);
        ASSERT_EQ(Out.size(), 17u) << c.Op;
        EXPECT_EQ(Out[2], T(c.Row2)) << c.Op;
        // Every missing cell of the source (NA, NaN, Inf, -Inf, 1e39, empty,
        // a word, n/a) comes out as NA.
        for (int r : {4, 5, 6, 7, 8, 9, 13})
            for (const std::string& f : Tabs(Out[static_cast<std::size_t>(r)]))
                EXPECT_TRUE(f == "NA" || (!f.empty() && f.find_first_not_of("-0123456789.") == std::string::npos) ||
                            f.find("_at") != std::string::npos)
                    << c.Op << ", row " << r << ": " << f;
    }
}

// A multiclass t-test group that missing values leave with fewer than two
// values has no test: DF, T, P and Min-P are NA, as R's
// t.test(5.046, c(4.799, 4.923, 4.845)) refuses ("not enough 'x'
// observations"); in the permutation mode too. Row 1000_at is complete:
//   t <- t.test(c(7.597, 7.479), c(7.568, 7.385, 7.905)); sprintf("%6.2f", t$statistic) = " -0.50",
//   round(t$parameter) = 3, sprintf("%.2E", pt(-abs(t$statistic), t$parameter)) = 3.29E-01
TEST(MissingSweep, MulticlassTTestNeedsTwoValuesPerGroup) {
    for (const char* Mode : {"Distribution", "Permutations:50"}) {
        RecordingHost Host;
        const std::vector<std::string> Out =
            RunSweep({{"Multiclass t-Test (double click for setup)", 0, {"2,3", "4,5,6"}, {"2", Mode}}}, Host);
        ASSERT_EQ(Out.size(), 17u) << Mode;
        const std::vector<std::string> One = Tabs(Out[2]);  // 1001_at: 5.046, NA | 4.799, 4.923, 4.845
        ASSERT_GE(One.size(), 11u);
        EXPECT_EQ(One[3], "1") << Mode;
        for (int k = 7; k < 11; ++k) EXPECT_EQ(Trim(One[static_cast<std::size_t>(k)]), "NA") << Mode << ": " << Out[2];
        const std::vector<std::string> Full = Tabs(Out[1]);
        EXPECT_EQ(Full[7], "3") << Mode;
        EXPECT_EQ(Full[8], Mode[0] == 'D' ? " -0.50" : "  0.50") << Mode;  // |T| in the permutation mode
        if (Mode[0] == 'D') {
            EXPECT_EQ(Full[9], " 3.29E-001");
        }
    }
}

}  // namespace
}  // namespace lw
