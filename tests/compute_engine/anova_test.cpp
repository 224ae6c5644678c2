// Single-factor ANOVA: F, p and mean squares against R with unequal and equal
// groups, the edge rows (equal means, no spread inside the groups), the
// permutation p within its Monte-Carlo error, the ranking and the filter files.
#include <gtest/gtest.h>

#include <cmath>

#include "ComputeTestSupport.h"
#include "engines/compute/Anova.h"
#include "engines/compute/GroupStats.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Random.h"
#include "toolkit/core/Strings.h"

using namespace lw;
using namespace lwtest;

namespace {

TStringList Table(const std::vector<std::string>& Rows) {
    TStringList L;
    for (const std::string& r : Rows) L.Add(T(r));
    return L;
}

std::vector<std::string> Fields(const std::string& Line) {
    std::vector<std::string> F;
    std::string Rest = Line;
    for (;;) {
        const std::size_t p = Rest.find('\t');
        F.push_back(Rest.substr(0, p));
        if (p == std::string::npos) break;
        Rest.erase(0, p + 1);
    }
    return F;
}

double Num(const std::string& S) { return std::stod(S); }

tFilterLine GroupLine(std::vector<std::string> Groups, std::string Stat = "Distribution", std::string Filter = "") {
    tFilterLine L;
    for (std::size_t g = 0; g < Groups.size(); ++g) L.ColN(static_cast<int>(g) + 1) = Groups[g];
    L.Par1 = std::to_string(Groups.size());
    L.Par2 = std::move(Stat);
    L.Par3 = std::move(Filter);
    return L;
}

// Groups of 3, 2 and 4 columns (2-4, 5-6, 7-10).
const std::vector<std::string> Unequal = {
    "id|a|b|c|d|e|f|g|h|i",   "y1|1|2|3|4|6|2|3|4|5",   "y2|5.5|7.1|6.3|2.2|3.9|9.4|8.8|10.1|7.7",
    "same|1|2|3|1|3|0|4|2|2", "flat|1|1|1|2|2|3|3|3|3",
};

}  // namespace

TEST(Anova, UnequalGroupsMatchR) {
    TStringList L = Table(Unequal);
    RecordingHost Host;
    ASSERT_TRUE(Compute_ANOVA(L, "/tmp/t.txt", GroupLine({"2,3,4", "5,6", "7,8,9,10"}), 1, Host).Ok());
    const auto H = Fields(L[0]);
    ASSERT_EQ(H.size(), 1u + 19 + 9);
    EXPECT_EQ(H[1], "G1_Mean");
    EXPECT_EQ(H[10], "MSE");
    EXPECT_EQ(H[19], "p-Adj.Bonf.");
    EXPECT_EQ(H[20], "a");
    struct Ref {
        int Line;
        double F, MSB, MSE, P;
    };
    // R: o <- oneway.test(y ~ g, var.equal=TRUE); s <- summary(aov(y ~ g))[[1]]
    // with g <- factor(c(1,1,1,2,2,3,3,3,3)) and y the row's nine values.
    for (const Ref& r : {Ref{1, 3.666666667, 5.5, 1.5, 0.091125},
                         Ref{2, 24.839771101574, 24.115277777778, 0.970833333333, 0.001251315383}}) {
        const auto F = Fields(L[r.Line]);
        ASSERT_EQ(F.size(), 29u);
        EXPECT_NEAR(Num(F[12]), r.F, 0.006) << r.Line;
        EXPECT_NEAR(Num(F[11]), r.MSB, 0.0006) << r.Line;
        EXPECT_NEAR(Num(F[10]), r.MSE, 0.0006) << r.Line;
        EXPECT_EQ(F[13], "2");
        EXPECT_EQ(F[14], "6");
        EXPECT_NEAR(Num(F[15]), r.P, r.P * 0.006) << r.Line;
        EXPECT_EQ(F[16], "--");                        // no permutations
        EXPECT_NEAR(Num(F[17]), r.P * 4, r.P * 0.03);  // Bonferroni: p x data rows (below 1 here)
    }
    EXPECT_EQ(Fields(L[1])[12], "    3.67");
    EXPECT_EQ(Fields(L[1])[15], "9.11E-002");
    EXPECT_EQ(Fields(L[1])[1], "      2.00");
    EXPECT_EQ(Fields(L[1])[2], "     1.000");

    // Equal means: F 0 and p 1; no spread inside groups that differ: no test
    // (oneway.test gives F Inf, which no cell holds): F and p both NA.
    const auto Same = Fields(L[3]), Flat = Fields(L[4]);
    EXPECT_EQ(Same[12], "    0.00");
    EXPECT_EQ(Same[15], "1.00E+000");
    EXPECT_EQ(Flat[10], "     0.000");
    EXPECT_EQ(Flat[12], "      NA");
    EXPECT_EQ(Trim(Flat[15]), "NA");
    EXPECT_EQ(Trim(Flat[17]), "NA");
    // Ranks ascend with F; the adjusted value is rank x p. The row whose F
    // is written NA takes no rank.
    EXPECT_EQ(Same[18], "1");
    EXPECT_EQ(Fields(L[1])[18], "2");
    EXPECT_EQ(Fields(L[2])[18], "3");
    EXPECT_EQ(Flat[18], "NA");
    EXPECT_EQ(Flat[19], "        NA");
    EXPECT_NEAR(Num(Fields(L[2])[19]), 3 * 0.001251315383, 1e-5);
    EXPECT_EQ(Fields(L[1])[20], "1");  // the values follow the block unchanged
}

// A whole line in the file's formats: p and Bonferroni "%9.2e", the adjusted
// value "%10.3e", both with three significant digits.
TEST(Anova, LineAsWrittenToTheFile) {
    TStringList L = Table({Unequal[0], Unequal[1]});
    RecordingHost Host;
    ASSERT_TRUE(Compute_ANOVA(L, "/tmp/t.txt", GroupLine({"2,3,4", "5,6", "7,8,9,10"}), 1, Host).Ok());
    // R: summary(aov(y ~ g)) with y <- c(1,2,3,4,6,2,3,4,5), g <- factor(c(1,1,1,2,2,3,3,3,3)):
    // F 3.6667 on 2 and 6, sprintf("%.2E", 0.091124999999999942) = "9.11E-02";
    // sd(c(4,6)) = 1.414, sd(c(2,3,4,5)) = 1.291, var(c(2,3,4,5)) = 1.667
    EXPECT_EQ(Bars(L[1]),
              "y1|      2.00|     1.000|     1.000|      5.00|     1.414|     2.000|      3.50|     1.291|     1.667|"
              "     1.500|     5.500|    3.67|2|6|9.11E-002|--|9.11E-002|1| 9.11E-002|1|2|3|4|6|2|3|4|5");
}

// Rows of equal F take their ranks in the record sort's order: three equal
// rows end as the second, the third, the first.
TEST(Anova, EqualRatiosRankInTheRecordSortsOrder) {
    TStringList L = Table({Unequal[0], "r1|1|2|3|4|6|2|3|4|5", "r2|1|2|3|4|6|2|3|4|5", "r3|1|2|3|4|6|2|3|4|5"});
    RecordingHost Host;
    ASSERT_TRUE(Compute_ANOVA(L, "/tmp/t.txt", GroupLine({"2,3,4", "5,6", "7,8,9,10"}), 1, Host).Ok());
    EXPECT_EQ(Fields(L[1])[18], "3");
    EXPECT_EQ(Fields(L[2])[18], "1");
    EXPECT_EQ(Fields(L[3])[18], "2");
}

TEST(Anova, EqualGroupsAndNonNumbersLeftOutMatchR) {
    RecordingHost Host;
    // R: g3 <- factor(rep(1:3, each=3)); oneway.test(y3 ~ g3, var.equal=TRUE)
    //    F = 12.882352941176, df 2 and 6, p = 0.006739368999; with y4 (5th value NA):
    //    F = 10.93283582090, df 2 and 5, p = 0.01494275772.
    TStringList M = Table({"id|a|b|c|d|e|f|g|h|i", "y3|1|2|4|3|5|6|8|9|7", "y4|1|2|4|3|NA|6|8|9|7"});
    ASSERT_TRUE(Compute_ANOVA(M, "/tmp/t.txt", GroupLine({"2,3,4", "5,6,7", "8,9,10"}), 1, Host).Ok());
    const auto A = Fields(M[1]), B = Fields(M[2]);
    EXPECT_NEAR(Num(A[12]), 12.882352941176, 0.006);
    EXPECT_EQ(A[14], "6");
    EXPECT_NEAR(Num(A[15]), 0.006739368999, 0.0000101);
    EXPECT_NEAR(Num(B[12]), 10.93283582090, 0.006);
    EXPECT_EQ(B[14], "5");
    EXPECT_NEAR(Num(B[15]), 0.01494275772, 0.000051);
    EXPECT_EQ(B[4], "      4.50");  // group 2: the mean of 3 and 6, the NA cell left out
}

// A row where no test is possible (every group left with one value by NA)
// is R's NaN: F, p and its corrections written NA, no rank, not passed by
// any filter. The Bonferroni corrections stop at 1.
//   g <- factor(c(1,1,1,2,2,3,3,3,3))
//   anova(lm(c(1,NA,NA,4,NA,6,NA,NA,NA) ~ g)): F value NaN, Pr(>F) NaN
//   oneway.test(c(1,2,3,2,3,1,2,3,2.5) ~ g, var.equal = TRUE): F 0.2, p 0.8239746094
//   p.adjust(c(0.091125, 0.001251315383, 0.8239746094), "bonferroni", n = 4):
//     0.3645 0.005005261532 1
TEST(Anova, UntestableRowIsNAAndLeftOutOfTheRanking) {
    TempFolder Dir;
    const std::string Name = Dir.File("t.txt");
    TStringList L = Table({Unequal[0], Unequal[1], Unequal[2], "low|1|2|3|2|3|1|2|3|2.5", "none|1|NA|NA|4|NA|6|NA|NA|NA"});
    RecordingHost Host;
    ASSERT_TRUE(Compute_ANOVA(L, Name, GroupLine({"2,3,4", "5,6", "7,8,9,10"}, "Distribution", "Distribution-rank:5:Raw"),
                              1, Host)
                    .Ok());
    const auto Low = Fields(L[3]), None = Fields(L[4]);
    EXPECT_EQ(Low[12], "    0.20");
    EXPECT_EQ(Low[15], "8.24E-001");
    EXPECT_EQ(Low[17], "1.00E+000");  // 4 x 0.824 capped at 1
    EXPECT_EQ(Low[18], "1");
    EXPECT_EQ(Low[19], " 8.24E-001");
    EXPECT_EQ(Fields(L[1])[18], "2");
    EXPECT_EQ(Fields(L[2])[18], "3");
    EXPECT_NEAR(Num(Fields(L[1])[17]), 0.3645, 0.0006);
    for (int k : {10, 11, 12, 15, 17, 18, 19}) EXPECT_EQ(Trim(None[ix(k)]), "NA") << k;
    EXPECT_EQ(None[13], "2");
    EXPECT_EQ(None[14], "0");
    const std::string In = TempFolder::Read(Name + "_ANOVA_In"), Out = TempFolder::Read(Name + "_ANOVA_Out");
    EXPECT_EQ(In, L[0] + "\r\n" + L[3] + "\r\n" + L[1] + "\r\n" + L[2] + "\r\n");
    EXPECT_EQ(Out, L[0] + "\r\n");  // the untested row is in neither file
}

TEST(Anova, PermutationPLiesWithinItsMonteCarloError) {
    RandomSeed(20261216);
    TStringList L = Table({Unequal[0], Unequal[1], Unequal[4]});
    RecordingHost Host;
    ASSERT_TRUE(
        Compute_ANOVA(L, "/tmp/t.txt", GroupLine({"2,3,4", "5,6", "7,8,9,10"}, "Permutations:2000"), 1, Host).Ok());
    // R, exhaustive over all 1260 regroupings of y1 into sizes 3, 2, 4
    // (combn; oneway.test(var.equal=TRUE) F at least the observed): 132/1260.
    const double Exact = 132.0 / 1260, SE = std::sqrt(Exact * (1 - Exact) / 2000);
    const double P = Num(Fields(L[1])[16]);
    EXPECT_NEAR(P, Exact, 4 * SE);
    // A row without spread inside its groups has no test: no permutation p.
    EXPECT_EQ(Trim(Fields(L[2])[16]), "NA");
}

TEST(Anova, StatisticTextsAndFilterFiles) {
    int B = 0;
    EXPECT_TRUE(Compute_PermutationStatistic("Permutations:50", B));
    EXPECT_EQ(B, 50);
    EXPECT_TRUE(Compute_PermutationStatistic("Permutations", B));
    EXPECT_EQ(B, -1);
    EXPECT_FALSE(Compute_PermutationStatistic("Distribution", B));
    EXPECT_FALSE(Compute_PermutationStatistic("", B));

    TempFolder Dir;
    const std::string Name = Dir.File("t.txt");
    TStringList L = Table({Unequal[0], "--|x|x|x|x|x|x|x|x|x", Unequal[1], Unequal[2], Unequal[3], Unequal[4]});
    RecordingHost Host;
    ASSERT_TRUE(Compute_ANOVA(L, Name,
                              GroupLine({"2,3,4", "5,6", "7,8,9,10"}, "Distribution", "Distribution-rank:2:Raw"), 2,
                              Host)
                    .Ok());
    EXPECT_EQ(Fields(L[1])[1], "--");
    EXPECT_EQ(Fields(L[1]).size(), 29u);
    const std::string In = TempFolder::Read(Name + "_ANOVA_In"), Out = TempFolder::Read(Name + "_ANOVA_Out");
    // The two largest F ratios pass, in ascending order of F; the row without
    // spread inside its groups (F and p NA) has no rank and is in neither file.
    EXPECT_EQ(In, L[0] + "\r\n" + L[1] + "\r\n" + L[2] + "\r\n" + L[3] + "\r\n");
    EXPECT_EQ(Out, L[0] + "\r\n" + L[1] + "\r\n" + L[4] + "\r\n");
    EXPECT_NE(std::find(Host.Log.begin(), Host.Log.end(),
                        "Number of lines which passed filter = 2 (-> " + Name + "_ANOVA_In"),
              Host.Log.end());
}

TEST(Anova, OneColumnGroupIsReportedAndFewerThanTwoGroupsComputeNothing) {
    TStringList L = Table({"id|a|b|c", "r|1|2|3"});
    RecordingHost Host;
    ASSERT_TRUE(Compute_ANOVA(L, "/tmp/t.txt", GroupLine({"2", "3,4"}), 1, Host).Ok());
    bool Reported = false;
    for (const std::string& l : Host.Log) Reported |= l.find("Group 1 has a single column") != std::string::npos;
    EXPECT_TRUE(Reported);
    EXPECT_EQ(Fields(L[1])[2], "--");  // its standard deviation

    TStringList M = Table({"id|a|b|c", "r|1|2|3"});
    ASSERT_TRUE(Compute_ANOVA(M, "/tmp/t.txt", GroupLine({"2"}), 1, Host).Ok());
    EXPECT_EQ(M[1], T("r|1|2|3"));
}

// The median of an even count is the mean of the two middle values (SAM's
// centre of the s0 candidates and its median FDR counts):
//   median(c(1, 2, 3, 4))                -> 2.5
//   median(c(0.5, -2, 7, 1.25, 3, 10))   -> 2.125
//   median(c(3, 1, 2))                   -> 2
//   median(5)                            -> 5
TEST(GroupStats, MedianMatchesR) {
    const struct {
        std::vector<double> V;
        double Median;
    } cases[] = {
        {{1, 2, 3, 4}, 2.5}, {{0.5, -2, 7, 1.25, 3, 10}, 2.125}, {{3, 1, 2}, 2}, {{5}, 5}, {{4, 4, 0, 9}, 4},
    };
    for (const auto& c : cases) {
        std::vector<double> v = c.V;
        EXPECT_DOUBLE_EQ(Compute_Median(v), c.Median) << ::testing::PrintToString(c.V);
    }
}

// A row without spread inside its groups has no test, whatever its means:
//   g <- factor(rep(1:3, each = 2))
//   oneway.test(c(5,5,5,5,5,5) ~ g, var.equal = TRUE): F = NaN, p-value = NA
//   oneway.test(c(1,1,2,2,3,3) ~ g, var.equal = TRUE): F = Inf (no cell holds it)
// (summary(aov()) gives F 1 and 3.3e+30 there: rounding noise of a residual
// sum of squares that is 0.) Both rows write MSE 0 and NA for F, every p,
// the rank and the adjusted p, with either statistic, and no filter passes
// or fails them: they are in neither file. The tested row beside them
//   oneway.test(c(1,2,2,3,3,5) ~ g, var.equal = TRUE): F = 3.166667, p-value = 0.1822329
// ranks 1 of 1 and is sorted as usual.
TEST(Anova, RowWithoutSpreadInsideItsGroupsIsUntestedInEveryOutputAndFilter) {
    for (const char* Stat : {"Distribution", "Permutations:50"})
        for (const char* Filter : {"Distribution-rank:3:Raw", "Distribution-value:0:Raw", "P-value:0.05:Raw",
                                   "P-value:1:Bonferroni", "P-value:1:Adj.Bonf."}) {
            SCOPED_TRACE(std::string(Stat) + " " + Filter);
            TempFolder Dir;
            const std::string Name = Dir.File("t.txt");
            TStringList L = Table({"id|a|b|c|d|e|f", "const|5|5|5|5|5|5", "steps|1|1|2|2|3|3", "tested|1|2|2|3|3|5"});
            RecordingHost Host;
            ASSERT_TRUE(Compute_ANOVA(L, Name, GroupLine({"2,3", "4,5", "6,7"}, Stat, Filter), 1, Host).Ok());
            for (int Row : {1, 2}) {
                const auto F = Fields(L[ix(Row)]);
                EXPECT_EQ(F[10], "     0.000") << Row;  // MSE
                for (int k : {12, 15, 17, 18, 19}) EXPECT_EQ(Trim(F[ix(k)]), "NA") << Row << " field " << k;
                if (std::string(Stat) != "Distribution") {
                    EXPECT_EQ(Trim(F[16]), "NA") << Row;
                }
            }
            const auto Tested = Fields(L[3]);
            EXPECT_EQ(Tested[12], "    3.17");
            EXPECT_EQ(Tested[18], "1");
            if (std::string(Stat) == "Distribution") {
                EXPECT_EQ(Tested[15], "1.82E-001");
            }
            const std::string In = TempFolder::Read(Name + "_ANOVA_In"), Out = TempFolder::Read(Name + "_ANOVA_Out");
            EXPECT_EQ(In.find("const"), std::string::npos);
            EXPECT_EQ(Out.find("const"), std::string::npos);
            EXPECT_EQ(In.find("steps"), std::string::npos);
            EXPECT_EQ(Out.find("steps"), std::string::npos);
            EXPECT_NE((In + Out).find("tested"), std::string::npos);
        }
}
