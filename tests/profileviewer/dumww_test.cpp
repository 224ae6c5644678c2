// Tests of the two-group test window: the rank-sum test from sizes and a
// rank sum, the data sets in the unpaired and paired modes, the
// Kolmogorov-Smirnov report with its result windows, demo data and the table
// commands. Probabilities are checked against R.
#include "profileviewer/dUMWW.h"

#include <gtest/gtest.h>

#include "numeric/StatPack.h"
#include "numeric/fmath.h"
#include "profileviewer/ProfView.h"
#include "tests/support/WindowsFixture.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"

namespace lw {
namespace {

struct TwoGroupWindow : lwtest::WindowsTest {
    TdUMannWhitneyWilcoxon* w = nullptr;
    void SetUp() override {
        WindowsTest::SetUp();
        w = Application.CreateForm<TdUMannWhitneyWilcoxon>();
    }
    std::string R(int Col, int Row) const { return w->TwoUnpaired_SG1.Cells(Col, Row); }
    void SetRow(int Row, std::vector<std::string> cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) w->Data_SG.Cells(int(i) + 1, Row) = cells[i];
    }
    void ShowIn(int Mode) {
        w->Mode = Mode;
        w->Show();
        w->Button_Clear.Click();
    }
};

TEST_F(TwoGroupWindow, RankSumFromSizesAndSum) {
    w->Show();
    w->TwoUnpaired_SE_GN1.Value = 5;
    w->TwoUnpaired_SE_GN2.Value = 5;
    w->TwoUnpaired_SE_RS.Value = 20;
    w->TwoUnpaired_BB_Evaluate1.Click();
    EXPECT_EQ(RankTableTotal, 252);
    EXPECT_EQ(w->U1, 5);
    EXPECT_EQ(w->U2, 20);
    EXPECT_EQ(R(5, 1), "5.00");
    EXPECT_EQ(R(7, 1), "1.508E-001");  // R: 2 * pwilcox(5, 5, 5) = 0.150793650793651
    EXPECT_EQ(R(8, 1), "7.540E-002");
    EXPECT_EQ(R(9, 2), "12.50");  // mean n m / 2
    EXPECT_EQ(w->Log_Memo.Lines[1], "Bulding ranksum distribution for 5,5 groups.");

    // Too large for the exact table: the markers -2 and -1.
    w->TwoUnpaired_SE_GN1.Value = 30;
    w->TwoUnpaired_SE_GN2.Value = 20;
    w->TwoUnpaired_SE_RS.Value = 700;
    w->TwoUnpaired_BB_Evaluate1.Click();
    EXPECT_EQ(R(7, 1), "-2.000E+000");
    EXPECT_EQ(R(8, 1), "-1.000E+000");
    EXPECT_EQ(w->Log_Memo.Lines[w->Log_Memo.Lines.Count() - 1],
              "Ranksum-distribution NOT calculated - Group sizes too large (n+m>44)");
    // The approximation uses 30 and 20: mean 300, U1 = 700 - 465 = 235.
    EXPECT_EQ(R(9, 2), "300.00");
}

// The exact distribution up to n + m = 44, with U1 below and above its
// mean n m / 2 (the tail on U1's side), and none at 45. R's p of U1 below
// the mean is pwilcox(U1, n, m), above it pwilcox(U1 - 1, n, m, lower.tail = FALSE).
TEST_F(TwoGroupWindow, TheExactRankSumGoesUpTo44Values) {
    w->Show();
    struct Case {
        int n, m, u1;
        const char *twoTailed, *oneTailed;
    } const cases[] = {
        {22, 21, 170, "1.428E-001", "7.140E-002"},  // 2 * pwilcox(170, 22, 21) = 0.142794502013729
        {22, 21, 290, "1.567E-001", "7.834E-002"},  // 2 * pwilcox(289, 22, 21, lower.tail = FALSE) = 0.156686880296317
        {22, 22, 180, "1.502E-001", "7.509E-002"},  // 2 * pwilcox(180, 22, 22) = 0.150181305448355
        {22, 22, 300, "1.789E-001", "8.946E-002"},  // 2 * pwilcox(299, 22, 22, lower.tail = FALSE) = 0.178925329630122
        {22, 22, 200, "3.335E-001", "1.667E-001"},  // 2 * pwilcox(200, 22, 22) = 0.333469342683147
        {23, 22, 200, "-2.000E+000", "-1.000E+000"},  // n + m = 45: not calculated
        {23, 22, 320, "-2.000E+000", "-1.000E+000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + "+" + std::to_string(c.m) + " U1 " + std::to_string(c.u1));
        w->TwoUnpaired_SE_GN1.Value = c.n;
        w->TwoUnpaired_SE_GN2.Value = c.m;
        w->TwoUnpaired_SE_RS.Value = c.u1 + c.n * (c.n + 1) / 2;
        w->TwoUnpaired_BB_Evaluate1.Click();
        EXPECT_EQ(w->U1, c.u1);
        EXPECT_EQ(R(7, 1), c.twoTailed);
        EXPECT_EQ(R(8, 1), c.oneTailed);
        const bool exact = c.n + c.m <= 44;
        EXPECT_EQ(w->Log_Memo.Lines[w->Log_Memo.Lines.Count() - 1] ==
                      "Ranksum-distribution NOT calculated - Group sizes too large (n+m>44)",
                  !exact);
    }
}

TEST_F(TwoGroupWindow, UnpairedDataSetsMatchWilcoxTest) {
    ShowIn(0);
    // x <- c(1.1, 2.3, 3.8, 4.2, 5.9); y <- c(2.9, 6.4, 7.1, 8.5, 9.3, 3.3)
    SetRow(1, {"1,1", "2.3", " 3.8", "4.2", "5.9"});  // a decimal comma reads as a point
    SetRow(2, {"2.9", "6.4", "7.1", "8.5", "9.3", "3.3"});
    ASSERT_TRUE(w->TwoUnpaired_BB_Evaluate2Click());
    EXPECT_EQ(w->n, 5);
    EXPECT_EQ(w->m, 6);
    EXPECT_EQ(R(3, 1), "21");
    EXPECT_EQ(R(4, 1), "45");
    EXPECT_EQ(w->U1, 6);               // wilcox.test(x, y)$statistic: W = 6
    EXPECT_EQ(R(7, 1), "1.255E-001");  // wilcox.test(x, y, exact=TRUE)$p.value = 0.125541125541126
    EXPECT_EQ(R(7, 2), "1.003E-001");  // exact=FALSE, correct=FALSE: 0.100348246462291
    // The median test ran on these groups (11 values).
    bool found = false;
    for (int i = 0; i < w->Log_Memo.Lines.Count(); ++i)
        found = found || w->Log_Memo.Lines[i] == "Number of valid observations:\t11";
    EXPECT_TRUE(found);
}

// The window's own example holds ties: average ranks, no exact
// probability, and the approximation with R's tie correction:
//   g1 <- c(9.8, 11.2, 9.4, 9.9, 9.3, 8.9, 8.2, 10.5, 8.8, 10.3)
//   g2 <- c(10.1, 9.9, 10.8, 10.3, 9.9, 7.5, 8.9, 10.4, 8.5, 8.2)
//   r <- rank(c(g1, g2)); sum(r[1:10]); sum(r[11:20])          # 106.5 103.5
//   wilcox.test(g2, g1, exact = FALSE, correct = FALSE)       # W = 48.5, p = 0.9094844
TEST_F(TwoGroupWindow, TiedValuesHaveAverageRanksAndNoExactProbability) {
    w->Show();  // mode 0 fills in the example
    ASSERT_TRUE(w->TwoUnpaired_BB_Evaluate2Click());
    EXPECT_EQ(R(3, 1), "106.5");
    EXPECT_EQ(R(4, 1), "103.5");
    EXPECT_EQ(w->U1, 48.5f);
    EXPECT_EQ(w->U2, 51.5f);
    EXPECT_EQ(R(5, 1), "48.50");
    EXPECT_EQ(R(6, 1), "51.50");
    EXPECT_EQ(R(7, 1), "-2.000E+000");  // not calculated
    EXPECT_EQ(R(8, 1), "-1.000E+000");
    EXPECT_EQ(R(7, 2), "9.095E-001");
    bool logged = false;
    for (int i = 0; i < w->Log_Memo.Lines.Count(); ++i)
        logged = logged || w->Log_Memo.Lines[i] == "Ranksum-distribution NOT calculated - tied values";
    EXPECT_TRUE(logged);
}

// A rank sum that no group of n values among n + m can have is refused:
// group 1's sum lies between n (n + 1) / 2 and that plus n m.
TEST_F(TwoGroupWindow, ARankSumOutsideItsRangeIsRefused) {
    w->Show();
    struct Case {
        int n, m, r;
        bool possible;
    } const cases[] = {{30, 20, 400, false}, {30, 20, 465, true}, {30, 20, 1065, true}, {30, 20, 1066, false},
                       {5, 5, 14, false},    {5, 5, 15, true}};
    for (const Case& c : cases) {
        ClearShownBoxes();
        w->TwoUnpaired_SG1.Cells(5, 1) = "old";
        w->TwoUnpaired_SE_GN1.Value = c.n;
        w->TwoUnpaired_SE_GN2.Value = c.m;
        w->TwoUnpaired_SE_RS.Value = c.r;
        w->TwoUnpaired_BB_Evaluate1.Click();
        EXPECT_EQ(ShownBoxes().size(), c.possible ? 0u : 1u) << c.n << " " << c.m << " " << c.r;
        EXPECT_EQ(R(5, 1) == "old", !c.possible) << c.r;
        if (c.possible) {
            EXPECT_GE(w->U1, 0) << c.r;
        }
    }
    ClearShownBoxes();
    w->TwoUnpaired_SE_GN1.Value = 30;
    w->TwoUnpaired_SE_GN2.Value = 20;
    w->TwoUnpaired_SE_RS.Value = 400;
    w->TwoUnpaired_BB_Evaluate1.Click();
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text,
              "A rank sum of 400 is not possible for groups of 30 and 20 values: it lies between 465 and 1065.");
}

TEST_F(TwoGroupWindow, TheSmallerRankSumAndAGroupOfOneValue) {
    ShowIn(0);
    // x <- c(5, 6, 7); y <- 1: group 2 holds the smaller rank sum, 1 (x has 9).
    SetRow(1, {"5", "6", "7"});
    SetRow(2, {"1"});
    ASSERT_TRUE(w->TwoUnpaired_BB_Evaluate2Click());
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_EQ(w->TwoUnpaired_SE_RS.Value, 1);
    EXPECT_EQ(R(3, 1), "9");  // the rank sums of group 1 and group 2
    EXPECT_EQ(R(4, 1), "1");
    // The test is that of the group the smaller sum belongs to:
    // wilcox.test(x, y)$statistic W = 3 (U of x), so U of y = 0.
    EXPECT_EQ(w->U1, 0);
    EXPECT_EQ(w->U2, 3);
    EXPECT_EQ(R(7, 1), "5.000E-001");  // wilcox.test(x, y, exact = TRUE)$p.value = 0.5
    EXPECT_EQ(R(7, 2), "1.797E-001");  // exact = FALSE, correct = FALSE: 0.1797125
}

// Many ties: the SD of U and z of the approximation carry the tie term
// sum(t^3 - t) / (N (N - 1)):
//   x <- c(1, 1, 2, 2, 2, 3); y <- c(2, 3, 3, 3, 4, 4, 4)
//   wilcox.test(x, y, exact = FALSE, correct = FALSE)    # W = 4, p = 0.01185175661
//   t <- table(c(x, y)); ties <- sum(t^3 - t)            # 150
//   sqrt(6 * 7 / 12 * ((13 + 1) - ties / (13 * 12)))     # SD of U 6.755339768
//   (4 - 6 * 7 / 2) / 6.755339768                         # z -2.516527752
TEST_F(TwoGroupWindow, TiedValuesGiveRsSDAndZ) {
    ShowIn(0);
    SetRow(1, {"1", "1", "2", "2", "2", "3"});
    SetRow(2, {"2", "3", "3", "3", "4", "4", "4"});
    ASSERT_TRUE(w->TwoUnpaired_BB_Evaluate2Click());
    EXPECT_EQ(R(3, 1), "25");
    EXPECT_EQ(R(4, 1), "66");
    EXPECT_EQ(w->U1, 4);
    EXPECT_EQ(R(7, 2), "1.185E-002");
    EXPECT_EQ(R(9, 2), "21.00");
    EXPECT_EQ(R(10, 2), "6.76");
    EXPECT_EQ(R(11, 2), "-2.52");
}

TEST_F(TwoGroupWindow, ProbabilitiesStayAtMostOne) {
    ShowIn(0);
    SetRow(1, {"1", "5"});  // rank sum 6 of 2 + 3 values: the centre, tail 0.6
    SetRow(2, {"2", "3", "4"});
    ASSERT_TRUE(w->TwoUnpaired_BB_Evaluate2Click());
    EXPECT_EQ(R(7, 1), "1.000E+000");
    EXPECT_EQ(R(7, 2), "1.000E+000");
}

TEST_F(TwoGroupWindow, MissingDataIsReportedAndTheEvaluationGoesOn) {
    ShowIn(0);
    SetRow(1, {"1", "2"});
    w->TwoUnpaired_SG1.Cells(1, 1) = "kept";
    w->TwoUnpaired_BB_Evaluate2Click();
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text, "Supply data !!");
    EXPECT_EQ(ShownBoxes()[0].Caption, "VEXO");
    EXPECT_NE(R(1, 1), "kept");  // evaluated all the same
    w->Mode = 2;
    SetRow(2, {"x"});  // no number in group 2
    EXPECT_FALSE(w->TwoUnpaired_BB_Evaluate2Click());
    EXPECT_EQ(ShownBoxes().size(), 2u);
}

TEST_F(TwoGroupWindow, PairedDataSetsMatchWilcoxTest) {
    ShowIn(1);
    EXPECT_EQ(R(3, 0), "R+");
    // d <- c(0.3, -1.1, 2.4, 0.9, -0.5, 1.7, 2.2, -0.2, 1.3, 0.6, 3.1, -1.9)
    // x <- 10 + d; y <- rep(10, 12)
    SetRow(1, {"10.3", "8.9", "12.4", "10.9", "9.5", "11.7", "12.2", "9.8", "11.3", "10.6", "13.1", "8.1"});
    SetRow(2, std::vector<std::string>(12, "10"));
    ASSERT_TRUE(w->TwoUnpaired_BB_Evaluate2Click());
    EXPECT_EQ(w->Data_SG.Cells(0, 3), "Diff");
    EXPECT_EQ(w->Data_SG.Cells(2, 3), "-1.100");
    EXPECT_EQ(R(3, 1), "59");          // wilcox.test(x, y, paired=TRUE)$statistic: V = 59
    EXPECT_EQ(R(7, 1), "1.294E-001");  // exact=TRUE: 0.12939453125
    EXPECT_EQ(R(8, 1), "6.470E-002");  // alternative="greater": 0.064697265625
    EXPECT_EQ(R(7, 2), "1.167E-001");  // exact=FALSE, correct=FALSE: 0.116664464781023

    // An equal pair shows "-"; with a zero difference there is no exact value.
    ShowIn(1);
    SetRow(1, {"5", "7", "3", "9"});
    SetRow(2, {"5", "6", "1", "4"});
    ASSERT_TRUE(w->TwoUnpaired_BB_Evaluate2Click());
    EXPECT_EQ(w->Data_SG.Cells(1, 3), "-");
    EXPECT_EQ(R(8, 1), "-1.000E+000");
}

// A pair with a missing value is left out, and the pairs after it stay
// paired (R's complete cases):
//   x <- c(10.3, NA, 12.4, 10.9, 9.5, 11.7, 12.2, 9.8, 11.3, 10.6, 13.1, 8.1, 7.0)
//   y <- c(rep(10, 12), NA)
//   wilcox.test(x, y, paired = TRUE)     # V = 54, p-value = 0.0673828125
//   wilcox.test(x, y, paired = TRUE, exact = FALSE, correct = FALSE)$p.value   # 0.0618837510521377
TEST_F(TwoGroupWindow, PairsWithAMissingValueAreLeftOut) {
    ShowIn(1);
    SetRow(1, {"10.3", "NA", "12.4", "10.9", "9.5", "11.7", "12.2", "9.8", "11.3", "10.6", "13.1", "8.1", "7.0"});
    std::vector<std::string> y(12, "10");
    y.push_back("NA");
    SetRow(2, y);
    ASSERT_TRUE(w->TwoUnpaired_BB_Evaluate2Click());
    EXPECT_EQ(w->Data_SG.Cells(2, 3), "");
    EXPECT_EQ(w->Data_SG.Cells(3, 3), "2.400");
    EXPECT_EQ(w->TwoUnpaired_SE_GN1.Value + w->TwoUnpaired_SE_GN2.Value, 11);
    EXPECT_EQ(R(3, 1), "54");
    EXPECT_EQ(R(7, 1), "6.738E-002");
    EXPECT_EQ(R(7, 2), "6.188E-002");
}

TEST_F(TwoGroupWindow, KolmogorovSmirnovReportAndResultWindows) {
    ShowIn(2);
    EXPECT_EQ(w->Caption, "VEXO - Kolmogorov-Smirnov test");
    EXPECT_FALSE(w->GroupBox_TestStatistic.Visible);
    std::vector<std::string> a, b;
    for (int i = 1; i <= 10; ++i) a.push_back(std::to_string(i));
    for (int i = 6; i <= 20; ++i) b.push_back(std::to_string(i));
    SetRow(1, a);
    SetRow(2, b);
    w->Data_SG.Cells(11, 1) = "n/a";  // not a number: left out
    ASSERT_TRUE(w->TwoUnpaired_BB_Evaluate2Click());
    EXPECT_EQ(R(0, 1), "Kolomogorov-Smirnov Test");
    EXPECT_EQ(R(1, 3), "10");
    EXPECT_EQ(R(2, 3), "15");
    // t.test(1:10, 6:20): t = -5, df = 22.9749874937469, p = 4.67817541095011e-05
    EXPECT_EQ(R(1, 9), "-5.0000000");
    EXPECT_EQ(R(2, 9), "23");
    EXPECT_EQ(R(3, 9), "2.34E-05");
    EXPECT_EQ(R(4, 9), "4.68E-05");
    EXPECT_EQ(R(0, 17), "Coefficient of variation (CV)");
    EXPECT_EQ(R(1, 13), "5.5000000");
    ASSERT_TRUE(w->DensityWindow && w->EDFWindow);
    EXPECT_EQ(w->DensityWindow->Caption, "VEXO - Density function");
    EXPECT_EQ(w->EDFWindow->Chart1->Title, "Empirical Distribution Function");
    ASSERT_EQ(w->EDFWindow->Chart1->SeriesCount(), 3);
    EXPECT_EQ(w->EDFWindow->Chart1->Series(0).Count(), 100);  // channels 1..100
    const TChartSeries& red = w->EDFWindow->Chart1->Series(2);
    EXPECT_EQ(red.Count(), 2);
    EXPECT_EQ(red.Title, "");
    EXPECT_EQ(red.XValue(0), red.XValue(1));
}

TEST_F(TwoGroupWindow, CellsThatAreNoSingleNumberAreLeftOut) {
    ShowIn(2);
    // Each cell after 1..5 in group 1: whether it counts (n1 6) or not (n1 5).
    const std::pair<const char*, int> cells[] = {{"nan", 5}, {"inf", 5}, {"-inf", 5}, {"1e308", 5}, {"-1e308", 5},
                                                 {"abc", 5}, {"0", 6},   {"-3", 6},   {"3e38", 6},  {"1,5", 6}};
    for (auto [cell, n1] : cells) {
        w->Button_Clear.Click();
        SetRow(1, {"1", "2", "3", "4", "5", cell});
        SetRow(2, {"6", "7", "8"});
        ASSERT_TRUE(w->TwoUnpaired_BB_Evaluate2Click()) << cell;
        EXPECT_EQ(R(1, 3), std::to_string(n1)) << cell;
        EXPECT_EQ(R(1, 7), std::to_string(n1)) << cell;
        EXPECT_NE(R(5, 3), "") << cell;  // a probability
    }
}

TEST_F(TwoGroupWindow, DemoDataAndLargeGroups) {
    Rnd_Seed(7, 11);
    ShowIn(0);
    w->DemoItems[4]->Click();  // "Gaussian <=> Random"
    const int cols = w->Data_SG.ColCount();
    EXPECT_GE(cols, 101);
    EXPECT_LE(cols, 201);
    for (int c = 1; c < cols; ++c) {
        const std::string& cell = w->Data_SG.Cells(c, 2);
        if (cell.empty()) break;
        const double v = std::stod(cell);
        EXPECT_GE(v, -2);
        EXPECT_LT(v, 2);
    }
    EXPECT_EQ(R(0, 1), "Kolomogorov-Smirnov Test");
    // Groups of more than 100 values keep their size in the rank-sum test.
    w->Mode = 0;
    ASSERT_TRUE(w->TwoUnpaired_BB_Evaluate2Click());
    EXPECT_EQ(w->n + w->m, std::stoi(R(1, 1)) + std::stoi(R(2, 1)));
    EXPECT_GT(w->n, 100);
}

TEST_F(TwoGroupWindow, PasteCopyAndClear) {
    ShowIn(0);
    std::string many;
    for (int i = 1; i <= 1200; ++i) many += std::to_string(i) + (i % 10 ? "\t" : "\r\n");
    Clipboard().SetAsText(many);
    w->Button_Paste1.Click();
    EXPECT_EQ(w->Data_SG.Cells(1200, 1), "1200");  // the table widens
    Clipboard().SetAsText("1,5\t2\r\n3");
    w->Button_Paste2.Click();
    EXPECT_EQ(w->Data_SG.Cells(1, 2), "1.5");
    EXPECT_EQ(w->Data_SG.Cells(3, 2), "3");
    w->Button_Clear.Click();
    SetRow(1, {"1", "", "3"});
    SetRow(3, {"9"});
    w->Button_Copy.Click();
    EXPECT_EQ(Clipboard().AsText(), "1\t3\r\n9");  // empty cells and rows left out
}

}  // namespace
}  // namespace lw
