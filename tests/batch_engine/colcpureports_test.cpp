// The whole-selection reports of the Column CPU run: dye-swap pairs,
// homogeneity plots and the correlation matrix.
#include "engines/batch/ColCPUReports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/batch/ColCPU.h"
#include "tests/batch_engine/BoxHost.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/StringList.h"

namespace lw {
namespace {

bool Has(const std::vector<std::string>& Lines, const std::string& L) {
    return std::find(Lines.begin(), Lines.end(), L) != Lines.end();
}

std::vector<std::string> ReadLines(const std::string& File) {
    TStringList l;
    l.LoadFromFile(File);
    return {l.begin(), l.end()};
}

struct tDyeSwapRun {
    lwtest::TempDir Dir{"lw-dyeswap"};
    tDyeSwapSetup Setup;
    lwtest::BoxHost Host;
    tDyeSwapRun() {
        Setup.RedCol = 1;
        Setup.GreenCol = 2;
        Setup.RatioCol = 3;
        Setup.ThresholdPercent = 50;
        Setup.DateTime = "16.12.2026 02:00";
    }
    void File(const std::string& Name, const std::string& Lines) {
        Setup.Files.push_back(Dir / Name);
        lwtest::TempDir::Write(Setup.Files.back(), "Red\tGreen\tRatio\n" + Lines);
    }
};

// Four files give two report lines (1 with 2, 3 with 4). Pair 1: spot 3 of
// a1 has intensity 1 (below half the mean), so F = 2; combined SDev 1.414
// exceeds both (Python: statistics.stdev([1, 2]) = 0.7071,
// stdev([1.5, 3.5]) = 1.4142): the warning. Pair 2: b2 is longer (P = 2);
// the combined ratios are equal: SDev 0, no warning.
TEST(DyeSwap, FourFilesTwoPairsAndTheWarningRule) {
    tDyeSwapRun r;
    r.File("a1.txt", "100\t100\t1\n400\t100\t2\n1\t1\t3\n");
    r.File("b1.txt", "100\t100\t0.5\n100\t100\t1.5\n100\t100\t0.25\n");
    r.File("a2.txt", "100\t100\t1\n100\t100\t3\n");
    r.File("b2.txt", "100\t100\t3\n100\t100\t1\n100\t100\t9\n");
    ASSERT_TRUE(Pairwise_DyeSwap_Stats(r.Setup, r.Host));
    const std::vector<std::string> rep = ReadLines(r.Dir / "a1_DSQM.txt");
    ASSERT_EQ(rep.size(), 6u);
    EXPECT_EQ(rep[0], ";Ledgerwick Dye-Swap-QM V1.0");
    EXPECT_EQ(rep[1], ";16.12.2026 02:00");
    EXPECT_EQ(rep[3], "Experiment\tLines\tMean\tSDev\tDye-Swap\tLines\tMean\tSDev\tExp-Swap\tLines\tMean\tSDev");
    EXPECT_EQ(rep[4], "a1\t2\t1.500\t0.707\tb1\t2\t1.000\t0.707\tExp+Swap\t2\t2.500\t1.414");
    EXPECT_EQ(rep[5], "a2\t2\t2.000\t1.414\tb2\t2\t2.000\t1.414\tExp+Swap\t2\t4.000\t0.000");
    int warnings = 0;
    for (const std::string& l : r.Host.Log) warnings += l == "\t\t!! Warning : High SDev in Dye swap replicates !!";
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(Has(r.Host.Log, "Data file \"" + r.Dir / "a1_DSQM.txt" + "\" created."));
    EXPECT_TRUE(Has(r.Host.Log, "\tExperiment:\ta1"));
    EXPECT_TRUE(Has(r.Host.Log, "\tDye swap:\tb2"));
}

// Ratio mode 1 multiplies; a dye-swap ratio of 0 gives 1 (Python:
// statistics.stdev([1, 6]) = 3.5355). Intensities below 1 count as 1, so
// threshold 0 keeps every spot.
TEST(DyeSwap, RatioModeOneAndLowIntensities) {
    tDyeSwapRun r;
    r.Setup.RatioMode = 1;
    r.Setup.ThresholdPercent = 0;
    r.File("x.txt", "0\t0.5\t2\n0\t0\t3\n");
    r.File("y.txt", "0\t0\t0\n0.2\t0\t2\n");
    ASSERT_TRUE(Pairwise_DyeSwap_Stats(r.Setup, r.Host));
    EXPECT_EQ(ReadLines(r.Dir / "x_DSQM.txt").at(4),
              "x\t2\t2.500\t0.707\ty\t2\t1.000\t1.414\tExp+Swap\t2\t3.500\t3.536");
}

// A missing intensity (NA, NaN, Inf, empty) leaves its spot out of the
// threshold's mean and out of the pair, as R does:
//   rA <- c(100, NA, 400, 50, 300, 250, NA, 200); gA <- c(200, 300, 100, 60, NaN, 250, 90000, 150)
//   rB <- c(120, 200, 380, 40, 310, Inf, 450, 190); gB <- c(180, 250, 90, 70, 280, 240, 430, 160)
//   rB[!is.finite(rB)] <- NA; gA[!is.finite(gA)] <- NA
//   iA <- sqrt(pmax(rA, 1) * pmax(gA, 1)); iB <- sqrt(pmax(rB, 1) * pmax(gB, 1))
//   keep <- !is.na(iA) & !is.na(iB) & iA >= mean(iA, na.rm = TRUE) / 2 & iB >= mean(iB, na.rm = TRUE) / 2
//   which(keep) = 1 3 8; sprintf("%.3f", c(mean(qA[keep]), sd(qA[keep]))) = 0.367 0.611
//   the same of qB[keep]: -0.333 0.503; of qA[keep] + qB[keep]: 0.033 0.115
TEST(DyeSwap, MissingIntensitiesLeaveTheSpotOut) {
    tDyeSwapRun r;
    r.File("a.txt", "100\t200\t0.5\nNA\t300\t1.2\n400\t100\t-0.3\n50\t60\t0.8\n300\tNaN\t1.5\n"
                    "250\t250\t0.1\n\t90000\t2.0\n200\t150\t0.9\n");
    r.File("b.txt", "120\t180\t-0.4\n200\t250\t-1.0\n380\t90\t0.2\n40\t70\t-0.7\n310\t280\t-1.2\n"
                    "Inf\t240\t0.0\n450\t430\t-1.8\n190\t160\t-0.8\n");
    ASSERT_TRUE(Pairwise_DyeSwap_Stats(r.Setup, r.Host));
    EXPECT_EQ(ReadLines(r.Dir / "a_DSQM.txt").at(4),
              "a\t3\t0.367\t0.611\tb\t3\t-0.333\t0.503\tExp+Swap\t3\t0.033\t0.115");
}

// An odd last file is left out with a Log line; one file refuses the run; a
// pair without data lines reports 0; an unreadable file and an unwritable
// report fail and leave no report.
TEST(DyeSwap, OddCountsEmptyPairsAndFailures) {
    {
        tDyeSwapRun r;
        r.File("a.txt", "100\t100\t1\n");
        r.File("b.txt", "");
        r.File("c.txt", "100\t100\t1\n");
        ASSERT_TRUE(Pairwise_DyeSwap_Stats(r.Setup, r.Host));
        const auto rep = ReadLines(r.Dir / "a_DSQM.txt");
        ASSERT_EQ(rep.size(), 5u);
        EXPECT_EQ(rep[4], "a\t0\t0.000\t0.000\tb\t0\t0.000\t0.000\tExp+Swap\t0\t0.000\t0.000");
        EXPECT_TRUE(Has(r.Host.Log,
                        "\t" + r.Dir / "c.txt" + " has no dye-swap partner (odd number of files); it is left out."));
    }
    {
        tDyeSwapRun r;
        r.File("a.txt", "1\t1\t1\n");
        EXPECT_EQ(Pairwise_DyeSwap_Stats(r.Setup, r.Host).Code, tStatusCode::BadInput);
        EXPECT_FALSE(FileExists(r.Dir / "a_DSQM.txt"));
    }
    {
        tDyeSwapRun r;
        r.File("a.txt", "1\t1\t1\n");
        r.Setup.Files.push_back(r.Dir / "missing.txt");
        const tStatus s = Pairwise_DyeSwap_Stats(r.Setup, r.Host);
        EXPECT_EQ(s.Code, tStatusCode::ReadError);
        EXPECT_NE(s.Text.find("missing.txt"), std::string::npos);
        EXPECT_FALSE(FileExists(r.Dir / "a_DSQM.txt"));
    }
    {
        tDyeSwapRun r;
        r.File("a.txt", "1\t1\t1\n");
        r.File("b.txt", "1\t1\t1\n");
        ASSERT_TRUE(ForceDirectories(r.Dir / "a_DSQM.txt"));  // a folder where the report would go
        EXPECT_EQ(Pairwise_DyeSwap_Stats(r.Setup, r.Host).Code, tStatusCode::WriteError);
    }
}

// Means of rows 1..R (R: the second file's lines), flagged values counted
// without their mark; each file plots its sorted values against the sorted
// means, its flagged ranks left out; values limited to -10..10; only "P" is
// good; a short file is left out of the rows it does not have (a missing
// value, not 0).
TEST(Homogeneity, RowMeansAndPlotsPerFile) {
    lwtest::TempDir dir("lw-homog");
    tHomogeneitySetup s;
    s.ValueCol = 1;
    s.FlagCol = 2;
    const char* texts[] = {"v\tf\n1\tP\n3\tP\n25\tx\n", "v\tf\n2\tP\n-25\tP\n5\tP\n", "v\tf\n4\tP\n0\tp\n"};
    for (int i = 0; i < 3; ++i) {
        s.Files.push_back(dir / ("f" + std::to_string(i + 1) + ".txt"));
        lwtest::TempDir::Write(s.Files.back(), texts[i]);
    }
    lwtest::RecordingHost host;
    std::vector<tHomogeneityPlot> plots;
    ASSERT_TRUE(InterExperiment_Homogenity_Stats(s, plots, host));
    ASSERT_EQ(plots.size(), 3u);
    // means: (1+2+4)/3, (3-10+0)/3, (10+5)/2, sorted
    const float m1 = -7.0f / 3, m2 = 7.0f / 3, m3 = 7.5f;
    EXPECT_EQ(plots[0].File, s.Files[0]);
    EXPECT_EQ(plots[0].X, (std::vector<float>{m1, m2}));
    EXPECT_EQ(plots[0].Y, (std::vector<float>{1, 3}));
    EXPECT_EQ(plots[1].X, (std::vector<float>{m1, m2, m3}));
    EXPECT_EQ(plots[1].Y, (std::vector<float>{-10, 2, 5}));
    EXPECT_EQ(plots[2].Y, (std::vector<float>{4}));  // its flagged 0 left out, its missing third row too
    EXPECT_EQ(plots[0].XTitle.rfind("Mean ", 0), 0u);

    // One file: one plot without points (R stays 0).
    s.Files.resize(1);
    ASSERT_TRUE(InterExperiment_Homogenity_Stats(s, plots, host));
    ASSERT_EQ(plots.size(), 1u);
    EXPECT_TRUE(plots[0].X.empty());
}

// Missing cells (NA, NaN, Inf, empty, 1e39) are left out of the row means
// and of each file's plot, never drawn at 0:
//   a <- c(5.1, NA, 4.8, 5.6, NaN, 4.2, 5.9, 5.0); b <- c(4.9, 5.3, Inf, 5.2, 4.4, NA, 6.1, 1e39)
//   c <- c(5.5, 4.7, 5.0, NA, 4.6, 4.0, 5.8, 5.2)
//   x <- cbind(a, b, c); x[!is.finite(x) | abs(x) > 3.4028234663852886e38] <- NA
//   m <- sort(rowMeans(x, na.rm = TRUE)) = 4.1 4.5 4.9 5.0 5.1 5.166667 5.4 5.933333
//   each file: sort(x[, i]) against m[seq_along(sort(x[, i]))]
TEST(Homogeneity, MissingValuesLeftOutOfMeansAndPlots) {
    lwtest::TempDir dir("lw-homog-na");
    tHomogeneitySetup s;
    s.ValueCol = 1;
    const char* texts[] = {"v\n5.1\nNA\n4.8\n5.6\nNaN\n4.2\n5.9\n5.0\n",
                           "v\n4.9\n5.3\nInf\n5.2\n4.4\n\n6.1\n1e39\n",
                           "v\n5.5\n4.7\n5.0\nNA\n4.6\n4.0\n5.8\n5.2\n"};
    for (int i = 0; i < 3; ++i) {
        s.Files.push_back(dir / ("f" + std::to_string(i + 1) + ".txt"));
        lwtest::TempDir::Write(s.Files.back(), texts[i]);
    }
    s.HeaderLines = 1;
    lwtest::RecordingHost host;
    std::vector<tHomogeneityPlot> plots;
    ASSERT_TRUE(InterExperiment_Homogenity_Stats(s, plots, host));
    ASSERT_EQ(plots.size(), 3u);
    const std::vector<double> m = {4.1, 4.5, 4.9, 5.0, 5.1, 5.166667, 5.4, 5.933333};
    const std::vector<std::vector<double>> y = {
        {4.2, 4.8, 5.0, 5.1, 5.6, 5.9}, {4.4, 4.9, 5.2, 5.3, 6.1}, {4.0, 4.6, 4.7, 5.0, 5.2, 5.5, 5.8}};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(plots[i].Y.size(), y[i].size()) << i;
        ASSERT_EQ(plots[i].X.size(), y[i].size()) << i;
        for (std::size_t k = 0; k < y[i].size(); ++k) {
            EXPECT_NEAR(plots[i].Y[k], y[i][k], 1e-5) << i << " " << k;
            EXPECT_NEAR(plots[i].X[k], m[k], 1e-5) << i << " " << k;
        }
    }
}

// Three arrays as R's write.table writes them by default (row names, a
// heading one field short, quoted flags, NA), from
// tests/data/make-r-quoted-flags.R: the quoted "P" is good quality.
//   x <- sapply(v, identity); m <- sort(rowMeans(x, na.rm = TRUE))
//   each file: y <- sort(x[f[[i]] == "P", i]) against m[seq_along(y)]
TEST(Homogeneity, RWrittenArraysWithQuotedFlags) {
    tHomogeneitySetup s;
    for (int i = 1; i <= 3; ++i)
        s.Files.push_back(std::string(LW_SOURCE_DIR) + "/tests/data/r_array_" + std::to_string(i) + ".txt");
    s.ValueCol = 2;  // after the row names
    s.FlagCol = 3;
    lwtest::RecordingHost host;
    std::vector<tHomogeneityPlot> plots;
    ASSERT_TRUE(InterExperiment_Homogenity_Stats(s, plots, host));
    ASSERT_EQ(plots.size(), 3u);
    const std::vector<double> m = {4.08, 4.17333, 4.38667, 4.64, 4.655, 5.08333, 5.36, 5.55333, 5.8, 6.065};
    const std::vector<std::vector<double>> y = {{3.43, 3.83, 4.06, 4.1, 5.08, 5.37, 6.19, 6.44},
                                                {3.69, 3.94, 4.74, 4.83, 5.35, 5.41, 5.45, 5.48},
                                                {3.7, 4.22, 4.77, 5.02, 5.69, 5.75, 6.55, 7.49}};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(plots[i].Y.size(), y[i].size()) << i;
        ASSERT_EQ(plots[i].X.size(), y[i].size()) << i;
        for (std::size_t k = 0; k < y[i].size(); ++k) {
            EXPECT_NEAR(plots[i].Y[k], y[i][k], 1e-5) << i << " " << k;
            EXPECT_NEAR(plots[i].X[k], m[k], 1e-5) << i << " " << k;
        }
    }
}

struct tCorrRun {
    lwtest::TempDir Dir{"lw-correl"};
    tDynStatBuf Store;
    tCorrelationReport Report;
    lwtest::BoxHost Host;
    tCorrRun() {
        DynStat_Init(Store);
        Report.HtmlFile = Dir / "corr.html";
        Report.TextFile = Dir / "corr.txt";
    }
    ~tCorrRun() { DynStat_FreeAll(Store); }
    void Set(const std::string& Label, const std::vector<float>& V) {
        const int s = DynStat_Allocate(Store, 0, "s", isize(V));
        for (float v : V) DynStat_Append(Store, s, v);
        DynStat_SetLabel(Store, s, Label);
    }
};

// Python: statistics.correlation: c12 = 1 (over 3 values: set 1 is short),
// c13 = 0.5 (3 values), c23 = 0.87964 (all 4 values: each pair its own
// count); average 0.79321; normalised 1.2607 green, 0.6303 red, 1.1090 blue;
// 10 ln q = 2.317, -4.615, 1.034.
TEST(Correlation, MatrixColoursTextAndLog) {
    tCorrRun r;
    r.Set("a<b.txt;C&1", {1, 2, 3});
    r.Set("b.txt;C2", {2, 4, 6, 9});
    r.Set("c.txt;\"C3\"", {1, 3, 2, 8});
    ASSERT_TRUE(ColCPU_Correlator(r.Store, r.Report, r.Host));
    EXPECT_TRUE(r.Report.Written);
    ASSERT_GE(r.Host.Log.size(), 23u);
    EXPECT_EQ(r.Host.Log[0], "-\t 1.00\t 0.50\t");
    EXPECT_EQ(r.Host.Log[1], "-\t-\t 0.88\t");
    EXPECT_EQ(r.Host.Log[2], "-\t-\t-\t");
    EXPECT_EQ(r.Host.Log[3], "      1.00      2.00      1.00");
    EXPECT_EQ(r.Host.Log[6], "      0.00      9.00      8.00");  // set 1 has 3 values
    const std::string html = lwtest::TempDir::Read(r.Report.HtmlFile);
    for (const char* part :
         {"<td>1<br></td>", "      <td>0.500</td>", "1 = a&lt;b.txt;C&amp;1<br>", "3 = c.txt;&quot;C3&quot;<br>",
          "Average correlation=0.793<br>", "<td bgcolor=\"#00c000\"><font color=\"#ffffff\">1.261</font></td>",
          "<td bgcolor=\"#c00000\"><font color=\"#ffffff\">0.630</font></td>",
          "<td bgcolor=\"#0000c0\"><font color=\"#ffffff\">1.109</font></td>",
          "<td bgcolor=\"#ffffff\"><font color=\"000000\"><font color=\"#ffffff\">O</font></td>",
          "<td bgcolor=\"#c00000\"><font color=\"#ffffff\">O</font></td>", "</html>\r\n"})
        EXPECT_NE(html.find(part), std::string::npos) << part;
    const auto text = ReadLines(r.Report.TextFile);
    ASSERT_EQ(text.size(), 4u);
    EXPECT_EQ(text[0], "nn\ta<b.txt;C&1\tb.txt;C2\tc.txt;\"C3\"");
    EXPECT_EQ(text[1], "a<b.txt;C&1\t0\t2.317\t-4.615");
    EXPECT_EQ(text[2], "b.txt;C2\t2.317\t0\t1.034");
}

// Two sets: q = 1.000 on blue. Negative normalised values have no logarithm.
// One set or none: a box, nothing written. An unwritable report fails.
TEST(Correlation, EdgeCases) {
    {
        tCorrRun r;
        r.Set("a", {1, 2, 3});
        r.Set("b", {1, 3, 4});
        ASSERT_TRUE(ColCPU_Correlator(r.Store, r.Report, r.Host));
        EXPECT_NE(lwtest::TempDir::Read(r.Report.HtmlFile)
                      .find("<td bgcolor=\"#0000c0\"><font color=\"#ffffff\">1.000</font></td>"),
                  std::string::npos);
    }
    {
        tCorrRun r;  // c12 = 1, c13 = c23 = -1: average -1/3, q12 = -3
        r.Set("a", {1, 2, 3});
        r.Set("b", {1, 2, 3});
        r.Set("c", {3, 2, 1});
        ASSERT_TRUE(ColCPU_Correlator(r.Store, r.Report, r.Host));
        EXPECT_EQ(ReadLines(r.Report.TextFile).at(1), "a\t0\t-\t10.986");  // 10 ln 3
    }
    for (int sets : {0, 1}) {
        tCorrRun r;
        if (sets == 1) r.Set("a", {1, 2});
        ASSERT_TRUE(ColCPU_Correlator(r.Store, r.Report, r.Host));
        ASSERT_EQ(r.Host.Boxes.size(), 1u);
        EXPECT_EQ(r.Host.Boxes[0].Caption, "Ledgerwick - Correlator");
        if (sets == 1) {
            EXPECT_EQ(r.Host.Boxes[0].Text, "Only one data set selected.");
        }
        EXPECT_FALSE(FileExists(r.Report.HtmlFile));
        EXPECT_TRUE(r.Host.Log.empty());
    }
    {
        tCorrRun r;
        r.Set("a", {1, 2, 3});
        r.Set("b", {1, 3, 4});
        r.Report.TextFile = r.Dir / "no/such/folder/corr.txt";
        EXPECT_EQ(ColCPU_Correlator(r.Store, r.Report, r.Host).Code, tStatusCode::WriteError);
        EXPECT_FALSE(r.Report.Written);
    }
}

// Codes 100 and 110 run once over the whole selection from the Column CPU
// run: line 1's Col1..Col3, P1 and P2 set them up; 110 needs the plot hook.
TEST(ColCPUReports, RoutedFromTheRun) {
    lwtest::TempDir dir("lw-route");
    tFilter filter;
    filter.FilterNumber = 1;
    tFilterLine& l = filter.Line[1];
    l.Operator = "Pairwise Dye-Swap statistics";
    l.Col1 = "1";
    l.Col2 = "2";
    l.Col3 = "3";
    l.Par1 = "0";
    l.Par2 = "0";
    tColCPURunSetup setup;
    for (const char* n : {"p.txt", "q.txt"}) {
        setup.Files.push_back(dir / n);
        lwtest::TempDir::Write(setup.Files.back(), "r\tg\tx\n1\t1\t2\n1\t1\t4\n");
    }
    int cleared = 0;
    setup.ClearLog = [&] { ++cleared; };
    TStringList variable;
    tmySingleArray sData;
    int lines = 0;
    lwtest::BoxHost host;
    ASSERT_TRUE(ColCPU_Run(filter, setup, variable, sData, lines, host))
        << (host.Failures.empty() ? "" : host.Failures[0]);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(ReadLines(dir / "p_DSQM.txt").at(4), "p\t2\t3.000\t1.414\tq\t2\t3.000\t1.414\tExp+Swap\t2\t6.000\t2.828");
    ASSERT_FALSE(host.Boxes.empty());
    EXPECT_EQ(host.Boxes.back().Text, "Done.\n\nFor results see Log-Tabsheet.");

    l.Operator = "Inter experiment homgenity";
    l.Col2 = "0";  // no flag column
    EXPECT_EQ(ColCPU_Run(filter, setup, variable, sData, lines, host).Code, tStatusCode::NotAvailable);
    std::vector<tHomogeneityPlot> shown;
    setup.ShowHomogeneity = [&](const std::vector<tHomogeneityPlot>& p) {
        shown = p;
        return tStatus::Done();
    };
    ASSERT_TRUE(ColCPU_Run(filter, setup, variable, sData, lines, host));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].Y, (std::vector<float>{1, 1}));  // column 1 holds 1 and 1
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

// Three ALL arrays, every 10th value of the second written as NA by R
// (tests/data/make-all-cor.R): the correlation matrix takes the complete cases.
// R: cor(x[, 1], x[, 2], use = "complete.obs") = 0.938965,
//    cor(x[, 1], x[, 3], use = "complete.obs") = 0.966979,
//    cor(x[, 2], x[, 3], use = "complete.obs") = 0.929162
// (NA read as 0 would give cor = 0.651354 for the first pair).
TEST(Correlation, CompleteCasesOfAnAllExcerpt) {
    lwtest::TempDir dir("lw-correl-all");
    tFilter filter;
    filter.Line[1].Operator = "Correlation matrix";
    filter.Line[1].Col1 = "2..4";
    filter.FilterNumber = 1;
    tDynStatBuf store;
    DynStat_Init(store);
    tCorrelationReport report;
    report.HtmlFile = dir / "corr.html";
    report.TextFile = dir / "corr.txt";
    lwtest::BoxHost host;
    tColCPURunSetup setup;
    setup.Files = {std::string(LW_SOURCE_DIR) + "/tests/data/all_cor.txt"};
    setup.HeaderLines = 1;
    setup.Store = &store;
    setup.Correlator = [&](tDynStatBuf& s) { return ColCPU_Correlator(s, report, host); };
    TStringList variable;
    tmySingleArray sData;
    int lines = 0;
    ASSERT_TRUE(ColCPU_Run(filter, setup, variable, sData, lines, host));
    EXPECT_TRUE(Has(host.Log, "-\t 0.94\t 0.97\t")) << ::testing::PrintToString(host.Log);
    EXPECT_TRUE(Has(host.Log, "-\t-\t 0.93\t"));
    const std::string html = lwtest::TempDir::Read(report.HtmlFile);
    for (const char* c : {"      <td>0.939</td>", "      <td>0.967</td>", "      <td>0.929</td>"})
        EXPECT_NE(html.find(c), std::string::npos) << c;
    // The set dump's 10th line shows the missing cell as R prints it.
    bool na = false;
    for (const std::string& l : host.Log) na = na || l.find("        NA") != std::string::npos;
    EXPECT_TRUE(na);
    for (const std::string& l : host.Log) EXPECT_EQ(l.find("nan"), std::string::npos) << l;
}

}  // namespace
}  // namespace lw
