// Replicate averaging, tag accumulation, multi-column replicate averaging
// and the per-line t-test. Tables are written with "|" for TAB; t-test
// reference values from R (the call stands beside them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "ComputeTestSupport.h"
#include "engines/compute/ComputeTTest.h"
#include "table/FieldSplit.h"

using namespace lw;
using namespace lwtest;

namespace {

const char* const kAverage = "Replica averaging";
const char* const kTags = "Replica tag accumulation";
const char* const kMulti = "Multi column replica averaging";
const char* const kTTest = "t-Test (Col1..Col6)";

std::string Pad20(const std::string& s) { return std::string(20 - s.size(), ' ') + s; }

}  // namespace

TEST(ComputeReplicates, Averaging) {
    const std::vector<std::string> xy{"ID|a|b", "x|1|2", "y|5|5", "x|3|4"};
    RunCases({
        {"keys x and y", {{kAverage, 1, {"2", "3"}}}, 1, xy, {"ID|a|b|#", "x|2.000|3.000|2", "y|5.000|5.000|1"}},
        {"keys differing in case are one, written as met first",
         {{kAverage, 1, {"2", "3"}}},
         1,
         {"ID|a|b", "X|1|2", "b|0|0", "x|3|4", "A|1|1"},
         {"ID|a|b|#", "A|1.000|1.000|1", "b|0.000|0.000|1", "X|2.000|3.000|2"}},
        // A cell that is no number takes no part in its slot's mean; "#"
        // counts the lines; a slot without a number has no mean: NA
        // (R: mean(numeric(0)) is NaN).
        {"1 and NA",
         {{kAverage, 1, {"2", "3"}}},
         1,
         {"ID|a|b", "x|1|NA", "x|NA|", "y|NA|2,5"},
         {"ID|a|b|#", "x|1.000|NA|2", "y|NA|2.500|1"}},
        {"column 1 is no value column", {{kAverage, 1, {"2", "1"}}}, 1, xy, {"ID|a|#", "x|2.000|2", "y|5.000|1"}},
        {"key in column 2, a short line, two header lines",
         {{kAverage, 2, {"3"}}},
         2,
         {"a|ID|v", "u|-", "1|k|4", "short", "2|k|6"},
         {"ID|v|#", "-||#", "k|5.000|2"}},
        {"a pattern fills the slots",
         {{kAverage, 1, {"2-3"}}},
         1,
         xy,
         {"ID|a|b|#", "x|2.000|3.000|2", "y|5.000|5.000|1"}},
        {"no header lines", {{kAverage, 1, {"2"}}}, 0, {"x|1", "x|2"}, {"x|1.500|2"}},
    });
}

TEST(ComputeReplicates, AveragingLogsAndNeedsAKeyColumn) {
    RecordingHost Host;
    RunTable(MakeFilter({{kAverage, 1, {"2"}}}), {"ID|a", "x|1", "y|5", "x|3"}, 1, &Host);
    ASSERT_GE(Host.Log.size(), 3u);
    EXPECT_EQ(Host.Log[0], "     Averaging replicas");
    EXPECT_EQ(Host.Log[1], "     4 lines processed.");
    EXPECT_EQ(Host.Log[2], "     2 unique keys found.");

    // Without a key column (target 0) the operation cannot run: reported,
    // and the table is not to be written.
    for (const char* op : {kAverage, kTags}) {
        RecordingHost H;
        TStringList L{"ID\ta", "x\t1"};
        tComputeRunState State;
        State.HeaderLines = 1;
        EXPECT_EQ(Compute_Single_File(L, "t", MakeFilter({{op, 0, {"2"}}}), State, H).Code, tStatusCode::BadInput);
        EXPECT_EQ(L[1], "x\t1");
        ASSERT_EQ(H.Failures.size(), 1u);
        EXPECT_NE(H.Failures[0].find("needs the key column"), std::string::npos);
    }
    // On a later operation line the operator changes nothing.
    EXPECT_EQ(RunTable(MakeFilter({{"Sum", 0, {"2"}}, {kAverage, 1, {"2"}}}), {"ID|a", "x|1", "x|3"}),
              (std::vector<std::string>{"ID|a|Sum", "x|1|     1.000", "x|3|     3.000"}));
}

TEST(ComputeReplicates, TagAccumulation) {
    const std::vector<std::string> in{"ID|v|w", "k|b", "k|a|b", "m|A, x|"};
    RunCases({
        {"unsorted", {{kTags, 1, {"2", "3"}}}, 1, in, {"ID|v|w|#", "k|b,a,b,", "m|A, x,,"}},
        // The final comma of each tag text leaves an empty part, which sorts first.
        {"unsorted, letter case kept",
         {{kTags, 1, {"2", "3"}}},
         1,
         {"ID|v|w", "k|b", "k|a|B"},
         {"ID|v|w|#", "k|b,a,B,"}},
        {"sort", {{kTags, 1, {"2", "3"}, {"sort"}}}, 1, {"ID|v|w", "k|b", "k|a|B"}, {"ID|v|w|#", "k|,a,b,"}},
        {"sort unique, quotes protect commas",
         {{kTags, 1, {"2"}, {"sort unique"}}},
         1,
         {"ID|v", "k|\"c,d\"", "k|a"},
         {"ID|v|#", "k|,\"c,d\",a,"}},
    });
}

TEST(ComputeReplicates, MultiColumnAveraging) {
    RecordingHost Host;
    const auto out =
        RunTable(MakeFilter({{kMulti, 1, {"2"}}}), {"k|1", "k|3", "m|2", "k|5", "17|9", "7|1", "17|4"}, 0, &Host);
    EXPECT_EQ(out, (std::vector<std::string>{"k|" + Pad20("3.000") + "|" + Pad20("2.000") + "|3", "",
                                             "m|" + Pad20("2.000") + "|" + Pad20("0.000") + "|1", "",
                                             "17|" + Pad20("6.500") + "|" + Pad20("3.536") + "|2",  // R: sd(c(9,4))
                                             "7|" + Pad20("1.000") + "|" + Pad20("0.000") + "|1", ""}));
    EXPECT_EQ(std::vector<std::string>(Host.Log.begin(), Host.Log.begin() + 4),
              (std::vector<std::string>{"3", "1", "2", "1"}));
    // Header lines stay; a key without numbers gets no mean and no SD, not
    // those of another line.
    RunCases({
        {"header lines",
         {{kMulti, 1, {"2"}}},
         1,
         {"ID|v", "k|1", "k|2"},
         {"ID|v", "k|" + Pad20("1.500") + "|" + Pad20("0.707") + "|2", ""}},  // R: sd(1:2) = 0.7071068
        {"no numbers",
         {{kMulti, 1, {"2"}}},
         1,
         {"ID|v", "k|1", "j|NA", "j|x"},
         {"ID|v", "k|" + Pad20("1.000") + "|" + Pad20("0.000") + "|1", "j|" + Pad20("NA") + "|" + Pad20("NA") + "|0", ""}},
        {"a pattern, a short line",
         {{kMulti, 2, {"3-4"}}},
         1,
         {"a|ID|v|w", "1|k|1|2", "x", "3|k|3"},
         {"a|ID|v|w", "k|" + Pad20("2.000") + "|" + Pad20("1.000") + "|3", "x", ""}},
    });
}

namespace {

// One line of the t-test's output from column 2 on, as numbers (R values).
struct TTestRow {
    int line;
    double mean, sd;
    int df, rank;
    double t, p;
};

double Num(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

}  // namespace

// The one-sample t-test of every line against P1 = 1. The p-values are the
// one-tailed ones of the numeric library: half of R's two-sided
// t.test(x, mu = 1)$p.value, with R's t and df.
TEST(ComputeTTest, AgainstR) {
    TempFolder Dir;
    const std::string FN = Dir.File("data.txt");
    TStringList L;
    for (const char* r :
         {"id|a|b|c|d|note", "unit|u|u|u|u|-", "g1|1.5|2.5|3.5|2.1|n", "g2|0.2|0.5|0.4||n", "g3|5|7|||n",
          "g4|NA|3|4|8|n", "g5|2|2|2|2|n", "g6|x|NA|||n", "g7|1.2|0.8|1.4||n", "g8|10|12|11|13|n"})
        L.Add(T(r));
    RecordingHost Host;
    tComputeRunState State;
    State.HeaderLines = 2;
    const tFilter F = MakeFilter({{kTTest, 0, {"2-5"}, {"1", "P", "0.05"}}});
    ASSERT_EQ(Compute_Single_File(L, FN, F, State, Host).Code, tStatusCode::Ok);

    EXPECT_EQ(Bars(L[0]),
              "id|Mean|SDev|Degree_of_freedom|Rank|T-value|p-value|p-Bonferroni|p-Adj_Bonferroni|a|b|c|d|note");
    EXPECT_EQ(Bars(L[1]), "unit|--|--|--|--|--|--|--|--|u|u|u|u|-");
    const TTestRow rows[] = {
        {3, 2.4, 0.840635, 3, 3, 3.330817, 2.234600E-02},        // t.test(c(1.5,2.5,3.5,2.1), mu = 1)
        {4, 0.366667, 0.152753, 2, 5, -7.181325, 9.422109E-03},  // t.test(c(0.2,0.5,0.4), mu = 1)
        {5, 6.0, 1.414214, 1, 4, 5.0, 6.283296E-02},             // t.test(c(5,7), mu = 1)
        {6, 5.0, 2.645751, 2, 2, 2.618615, 6.005865E-02},        // t.test(c(3,4,8), mu = 1)
        {9, 1.133333, 0.305505, 2, 1, 0.755929, 2.642977E-01},   // t.test(c(1.2,0.8,1.4), mu = 1)
        {10, 11.5, 1.290994, 3, 6, 16.26653, 2.527427E-04},      // t.test(c(10,12,11,13), mu = 1)
    };
    const double D = 8;  // data lines
    for (const TTestRow& r : rows) {
        std::vector<std::string> f;
        SplitLineAt(L[r.line - 1], f, "\t");
        ASSERT_EQ(f.size(), 14u) << r.line;
        EXPECT_NEAR(Num(f[1]), r.mean, 0.005) << r.line;
        EXPECT_NEAR(Num(f[2]), r.sd, 0.005) << r.line;
        EXPECT_EQ(Num(f[3]), r.df) << r.line;
        EXPECT_EQ(f[4], std::to_string(r.rank)) << r.line;
        EXPECT_NEAR(Num(f[5]), r.t, 0.005) << r.line;
        EXPECT_NEAR(Num(f[6]), r.p, r.p * 0.005) << r.line;
        // p.adjust(p, "bonferroni", n = 8) and rank x p, both capped at 1.
        EXPECT_NEAR(Num(f[7]), std::min(r.p * D, 1.0), r.p * D * 0.005) << r.line;
        EXPECT_NEAR(Num(f[8]), std::min(r.p * r.rank, 1.0), r.p * r.rank * 0.005) << r.line;
        EXPECT_EQ(f[6].size(), 10u);
    }
    // The formats: F(6, 2), the df in 6 characters, E10.
    EXPECT_EQ(Bars(L[2]), "g1|  2.40|  0.84|     3|3|  3.33| 2.23E-002| 1.79E-001| 6.70E-002|1.5|2.5|3.5|2.1|n");
    // No spread, no number: no test (R's t.test refuses both), so DF, T,
    // every p and the rank are NA, and so are the mean and the SD that do not
    // exist; such lines are in neither criterion file.
    EXPECT_EQ(Bars(L[6]), "g5|  2.00|  0.00|    NA|NA|    NA|        NA|        NA|        NA|2|2|2|2|n");
    EXPECT_EQ(Bars(L[7]), "g6|    NA|    NA|    NA|NA|    NA|        NA|        NA|        NA|x|NA|||n");

    // p <= 0.05: the header lines, then the passing lines in rank order.
    const std::string in = TempFolder::Read(FN + "_tTest_in");
    const std::string out = TempFolder::Read(FN + "_tTest_out");
    auto Lines = [&](std::initializer_list<int> ks) {
        std::string s;
        for (int k : ks) s += L[k - 1] + "\r\n";
        return s;
    };
    EXPECT_EQ(in, Lines({1, 2, 3, 4, 10}));
    EXPECT_EQ(out, Lines({1, 2, 9, 6, 5}));
    const std::vector<std::string> log(Host.Log.begin(), Host.Log.begin() + 5);
    EXPECT_EQ(log, (std::vector<std::string>{"", "t-test for " + FN, "Critical p-value =  5.00E-002",
                                             "Passed : 3 lines (=  37.50 %)    => " + FN + "_tTest_in",
                                             "Failed : 3 lines (=  37.50 %)    => " + FN + "_tTest_out"}));
}

// The degrees of freedom of the per-line test are n - 1 for every n, as R's
// one-sample t.test gives them, also below 3 values (where a floor of 3
// would make small samples look surer than they are):
//   t.test(c(5,7), mu = 1)$parameter = 1, pt(-abs(t), 1) = 0.06283295819
//   t.test(c(2,3,5), mu = 1)$parameter = 2, pt(-abs(t), 2) = 0.05904144816
TEST(ComputeTTest, DegreesOfFreedomAreNMinusOneBelowThreeToo) {
    TempFolder Dir;
    TStringList L{T("id|a|b|c"), T("two|5|7|"), T("three|2|3|5")};
    RecordingHost Host;
    tComputeRunState State;
    State.HeaderLines = 1;
    ASSERT_EQ(Compute_Single_File(L, Dir.File("t.txt"), MakeFilter({{kTTest, 0, {"2-4"}, {"1"}}}), State, Host).Code,
              tStatusCode::Ok);
    const std::vector<std::string> Two = Tabs(L[1]), Three = Tabs(L[2]);
    EXPECT_EQ(Two[3], "     1");
    EXPECT_EQ(Two[6], " 6.28E-002");
    EXPECT_EQ(Three[3], "     2");
    EXPECT_EQ(Three[6], " 5.90E-002");
}

TEST(ComputeTTest, CriteriaAndThreshold) {
    struct Case {
        const char* par2;
        const char* par3;
        int passed;
        const char* critical;
    };
    // Lines of |t| 5.0 (p 6.28E-02, R: t.test(c(5,7), mu = 1)) and 16.27
    // (p 2.53E-04, t.test(c(10,12,11,13), mu = 1)); two data lines.
    const Case cases[] = {
        {"T", "10", 1, "Critical t-value =  1.00E+001"},
        {"T", "0", 2, "Critical t-value =  1.00E-002"},  // a threshold not above 0 is 0.01
        {"P", "0.07", 2, "Critical p-value =  7.00E-002"},
        {"B", "0.07", 1, "Critical Bonferroni corrected p-value =  7.00E-002"},
        {"A", "0.0006", 1, "Critical adjusted Bonferroni corrected p-value =  6.00E-004"},
    };
    for (const Case& c : cases) {
        TempFolder Dir;
        const std::string FN = Dir.File("t.txt");
        TStringList L{T("id|a|b|c|d"), T("g3|5|7"), T("g8|10|12|11|13")};
        RecordingHost Host;
        tComputeRunState State;
        State.HeaderLines = 1;
        const tFilter F = MakeFilter({{kTTest, 0, {"2-5"}, {"1", c.par2, c.par3}}});
        ASSERT_EQ(Compute_Single_File(L, FN, F, State, Host).Code, tStatusCode::Ok);
        ASSERT_GE(Host.Log.size(), 4u);
        EXPECT_EQ(Host.Log[2], c.critical) << c.par2;
        EXPECT_EQ(Host.Log[3].rfind("Passed : " + std::to_string(c.passed) + " lines", 0), 0u) << c.par2;
    }
}

TEST(ComputeTTest, WithoutCriterionAndWhereTheColumnsGo) {
    TempFolder Dir;
    const std::string FN = Dir.File("t.txt");
    // No criterion: the columns, no file, no criterion lines. Col1 a plain
    // number: the columns go before the lowest of Col1..Col12.
    TStringList L{T("id|a|b|c"), T("g|5|7|9"), T("s")};
    RecordingHost Host;
    tComputeRunState State;
    State.HeaderLines = 1;
    const tFilter F = MakeFilter({{kTTest, 0, {"4", "3"}, {"0", "", "0.05"}}});
    ASSERT_EQ(Compute_Single_File(L, FN, F, State, Host).Code, tStatusCode::Ok);
    EXPECT_EQ(Bars(L[0]), "id|a|Mean|SDev|Degree_of_freedom|Rank|T-value|p-value|p-Bonferroni|p-Adj_Bonferroni|b|c");
    // R: t.test(c(9,7))$p.value / 2 = 0.03958342, t = 8, df = 1; two data lines
    EXPECT_EQ(Bars(L[1]), "g|5|  8.00|  1.41|     1|1|  8.00| 3.96E-002| 7.92E-002| 3.96E-002|7|9");
    // Too short: filled up to the columns, no test.
    EXPECT_EQ(Bars(L[2]), "s||    NA|    NA|    NA|NA|    NA|        NA|        NA|        NA");
    EXPECT_FALSE(std::filesystem::exists(FN + "_tTest_in"));
    EXPECT_FALSE(std::filesystem::exists(FN + "_tTest_out"));
    EXPECT_EQ(Host.Log.size(), 2u);  // the elapsed time only

    // No column at all: a bad set-up, reported.
    TStringList M{T("id|a"), T("g|1")};
    RecordingHost H2;
    EXPECT_EQ(Compute_Single_File(M, FN, MakeFilter({{kTTest, 0, {"0"}, {"0", "P"}}}), State, H2).Code,
              tStatusCode::BadInput);
    EXPECT_EQ(H2.Failures.size(), 1u);
}

TEST(ComputeTTest, CriterionFilesThatCannotBeWrittenAreReported) {
    TempFolder Dir;
    const std::string FN = Dir.File("missing/t.txt");
    TStringList L{T("id|a|b"), T("g|5|7")};
    RecordingHost Host;
    tComputeRunState State;
    State.HeaderLines = 1;
    const tFilter F = MakeFilter({{kTTest, 0, {"2-3"}, {"1", "P", "0.05"}}});
    EXPECT_EQ(Compute_Single_File(L, FN, F, State, Host).Code, tStatusCode::WriteError);
    ASSERT_EQ(Host.Failures.size(), 1u);
    EXPECT_EQ(Host.Failures[0].rfind("Cannot write " + FN + "_tTest_in: ", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(FN + "_tTest_out"));
}

// p-values below single precision's range are written, not 0 (issue 56):
// twelve ALL probes over all 128 arrays against mu = 7 (tests/data/make-all-ttest.R);
// R: sprintf("%.2E", t.test(x[r, ], mu = 7)$p.value / 2), df 127.
TEST(ComputeTTest, PValuesBelowSinglePrecisionOfAllProbes) {
    const struct {
        const char* Probe;
        const char* P;
    } expected[] = {
        {"1000_at", " 5.00E-049"},   {"1001_at", " 1.78E-105"}, {"1002_f_at", " 2.33E-152"},
        {"1003_s_at", " 8.27E-080"}, {"1042_at", " 2.50E-180"}, {"1058_at", " 4.42E-178"},
        {"1095_s_at", " 1.23E-188"}, {"1144_at", " 1.82E-179"}, {"1147_at", " 1.20E-188"},
        {"1159_at", " 3.21E-173"},   {"126_s_at", " 5.32E-190"}, {"1286_s_at", " 3.36E-173"},
    };
    TempFolder Dir;
    TStringList L;
    for (const std::string& l : DataLines("all_ttest.txt")) L.Add(l);
    ASSERT_EQ(L.Count(), 13);
    RecordingHost Host;
    tComputeRunState State;
    State.HeaderLines = 1;
    const tFilter F = MakeFilter({{kTTest, 0, {"2-129"}, {"7"}}});
    ASSERT_EQ(Compute_Single_File(L, Dir.File("all.txt"), F, State, Host).Code, tStatusCode::Ok);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const std::vector<std::string> f = Tabs(L[static_cast<int>(i) + 1]);
        ASSERT_GE(f.size(), 7u);
        EXPECT_EQ(f[0], expected[i].Probe);
        EXPECT_EQ(f[3], "   127") << f[0];
        EXPECT_EQ(f[6], expected[i].P) << f[0];
    }
}
