// Multiclass t-test: the heading, group summaries and Welch statistics
// against R, Min-P, the permutation count from the set-up's texts; tagged
// text to columns in both forms.
#include <gtest/gtest.h>

#include <cmath>

#include "ComputeTestSupport.h"
#include "engines/compute/MulticlassTTest.h"
#include "engines/compute/TaggedText.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Random.h"
#include "toolkit/core/Strings.h"

using namespace lw;
using namespace lwtest;

namespace {

TStringList Rows(const std::vector<std::string>& R) {
    TStringList L;
    for (const std::string& r : R) L.Add(T(r));
    return L;
}

tFilterLine ThreeGroups(std::string Par2, std::string Par3 = "") {
    tFilterLine L;
    L.Col1 = "2-4";
    L.Col2 = "5-7";
    L.Col3 = "8-10";
    L.Par1 = "3";
    L.Par2 = std::move(Par2);
    L.Par3 = std::move(Par3);
    return L;
}

const std::vector<std::string> Data = {"id|a|b|c|d|e|f|g|h|i", "r|1.2|2.3|3.1|4.5|5,0|6.2|1.0|x|1.4"};

}  // namespace

TEST(MulticlassTTest, WelchStatisticsMatchR) {
    RecordingHost Host;
    TStringList M = Rows(Data);
    ASSERT_TRUE(Compute_MulticlassTTest(M, ThreeGroups("Distribution", "P-value:0.05:Raw"), Host).Ok());
    const auto H = SplitAt(M[0], '\t');
    ASSERT_EQ(H.size(), 1u + 19 + 9);
    EXPECT_EQ(H[1], "G1_Mean");
    EXPECT_EQ(H[10], "G_1/2_DF");
    EXPECT_EQ(H[16], "G_2/3_DF");
    EXPECT_EQ(H[19], "Min-P");
    const auto F = SplitAt(M[1], '\t');
    // R: a <- c(1.2,2.3,3.1); b <- c(4.5,5.0,6.2); c3 <- c(1.0,1.4) (the text "x" left out)
    // mean/sd: 2.2 0.9539392014, 5.2333333333 0.8736894948, 1.2 0.2828427125
    EXPECT_EQ(F[1], "  2.20");
    EXPECT_EQ(F[2], "  0.95");
    EXPECT_EQ(F[3], "3");
    EXPECT_EQ(F[4], "  5.23");  // "5,0" is a number
    EXPECT_EQ(F[9], "2");
    // t <- t.test(x, y); c(t$statistic, t$parameter, pt(-abs(t$statistic), t$parameter))
    struct Ref {
        int At;
        const char* DF;
        const char* T;
        double P;
    };
    for (const Ref& r : {Ref{10, "4", " -4.06", 0.00778351259}, Ref{13, "2", "  1.71", 0.1026904079},
                         Ref{16, "3", "  7.43", 0.004287749683}}) {
        EXPECT_EQ(F[ix(r.At)], r.DF);
        EXPECT_EQ(F[ix(r.At + 1)], r.T);
        EXPECT_NEAR(std::stod(F[ix(r.At + 2)]), r.P, r.P * 5e-3);  // three significant digits
    }
    // Min-P is the largest pairwise p: small only when every pair differs.
    EXPECT_NEAR(std::stod(F[19]), 0.1026904079, 5e-4);
    EXPECT_EQ(F[20], "1.2");
}

// Whole lines in the file's formats: means and SDs F(6, 2), T F(6, 2), P
// and Min-P "%10.3e" with three significant digits (" 7.78E-003"); a group of
// one column written as a plain number. No test, DF, T, P and Min-P all NA:
// no spread in either group (R's t.test(c(5,5,5), c(3,3,3)) and
// t.test(c(4,4,4), c(4,4,4)) refuse: "data are essentially constant"); one
// value in a group (t.test(5, 3) and t.test(5, c(1,2,3.5)) refuse: "not
// enough 'x' observations"); two empty groups, whose means are NA too
// (mean(numeric(0)) is NaN).
TEST(MulticlassTTest, LinesAsWrittenToTheFile) {
    const std::string NoTest = "|NA|    NA|        NA|        NA";  // DF, T, P, Min-P
    struct Case {
        const char *Col1, *Col2;
        std::string Row, Out;
    };
    const Case cases[] = {
        // R: t <- t.test(c(1.2,2.3,3.1), c(4.5,5.0,6.2)): t = -4.061529, df = 3.969505;
        // sprintf("%.2E", pt(-abs(t$statistic), t$parameter)) = "7.78E-03"
        {"2-4", "5-7", "r|1.2|2.3|3.1|4.5|5.0|6.2",
         "r|  2.20|  0.95|3|  5.23|  0.87|3|4| -4.06| 7.78E-003| 7.78E-003|1.2|2.3|3.1|4.5|5.0|6.2"},
        {"2-4", "5-7", "z|5|5|5|3|3|3", "z|  5.00|  0.00|3|  3.00|  0.00|3" + NoTest + "|5|5|5|3|3|3"},
        {"2-4", "5-7", "e|4|4|4|4|4|4", "e|  4.00|  0.00|3|  4.00|  0.00|3" + NoTest + "|4|4|4|4|4|4"},
        {"2", "4", "s|5|x|3", "s|  5.00|    --|1|  3.00|    --|1" + NoTest + "|5|x|3"},
        {"2", "3-5", "o|5|1|2|3.5", "o|  5.00|    --|1|  2.17|  1.26|3" + NoTest + "|5|1|2|3.5"},
        {"20-21", "22-23", "n|1|2",
         "n|1|2|    NA|    --|0|    NA|    --|0" + NoTest},  // no column: the block goes last
    };
    for (const Case& c : cases) {
        tFilterLine Line;
        Line.Col1 = c.Col1;
        Line.Col2 = c.Col2;
        Line.Par1 = "2";
        Line.Par2 = "Distribution";
        TStringList L = Rows({"id", c.Row});
        RecordingHost Host;
        ASSERT_TRUE(Compute_MulticlassTTest(L, Line, Host).Ok());
        EXPECT_EQ(Bars(L[1]), c.Out) << c.Row;
    }
}

TEST(MulticlassTTest, PermutationCountComesFromTheStatisticText) {
    RandomSeed(7);
    for (auto [Par2, Par3, B] :
         {std::tuple{"Permutations:200", "P-value:0.05:Raw", 200}, std::tuple{"Permutations", "50", 50}}) {
        TStringList L = Rows(Data);
        RecordingHost Host;
        ASSERT_TRUE(Compute_MulticlassTTest(L, ThreeGroups(Par2, Par3), Host).Ok()) << Par2;
        const auto F = SplitAt(L[1], '\t');
        EXPECT_EQ(F[11], "  4.06");  // |T| of the observed groups
        for (int At : {12, 15, 18}) {
            const double P = std::stod(F[ix(At)]);
            EXPECT_GE(P, 1.0 / (B + 1)) << Par2;  // never 0
            EXPECT_LE(P, 1.0);
            EXPECT_NEAR(P * (B + 1), std::round(P * (B + 1)), 0.005 * P * (B + 1) + 0.01) << Par2;
        }
    }
}

TEST(MulticlassTTest, APermutationTestWithoutACountIsRefused) {
    TStringList L = Rows(Data);
    RecordingHost Host;
    EXPECT_EQ(Compute_MulticlassTTest(L, ThreeGroups("Permutations:", "P-value:0.05:Raw"), Host).Code,
              tStatusCode::BadInput);
    EXPECT_EQ(Host.Failures.size(), 1u);
}

TEST(TaggedText, BothFormsGiveOneColumnPerKey) {
    struct Case {
        std::string Cell, KeyDiv, PairDiv;
        int Form;
    };
    for (const Case& c : {Case{"db1#anno1|db1#anno2|db2#anno3|db4#anno4", "#", "|", 0},
                          Case{"\"db1|anno1|db1|anno2|db2|anno3|db4|anno4\"", "|", "", 0}}) {
        // Built with TAB itself: the cells hold "|".
        TStringList L;
        L.Add("id\ttags\tend");
        L.Add("g1\t" + c.Cell + "\te1");
        L.Add(c.PairDiv.empty() ? "g2\tDB2|x\te2" : "g2\tDB2#x\te2");
        L.Add("short");
        RecordingHost Host;
        ASSERT_TRUE(Compute_TaggedTextToColumns(L, c.Form, 1, 2, c.KeyDiv, c.PairDiv, Host).Ok());
        EXPECT_EQ(L[0], "id\tdb1\tdb2\tdb4\tend") << c.Cell;
        EXPECT_EQ(L[1], "g1\tanno1;anno2\tanno3\tanno4\te1");
        EXPECT_EQ(L[2], "g2\t\tx\t\te2");  // keys match whatever their letter case
        EXPECT_EQ(L[3], "short");          // fewer fields than the tagged column: unchanged
        EXPECT_EQ(Host.Log, (std::vector<std::string>{"db1", "db2", "db4"}));
    }
}

TEST(TaggedText, MoreThanAHundredKeysAreAllKept) {
    std::string Cell;
    for (int k = 0; k < 150; ++k) Cell += (Cell.empty() ? "" : "|") + ("k" + std::to_string(1000 + k)) + "#v";
    TStringList L;
    L.Add("id\ttags");
    L.Add("g\t" + Cell);
    RecordingHost Host;
    ASSERT_TRUE(Compute_TaggedTextToColumns(L, 1, 1, 2, "#", "|", Host).Ok());
    EXPECT_EQ(SplitAt(L[0], '\t').size(), 151u);
    EXPECT_EQ(SplitAt(L[1], '\t').back(), "v");
}

// The Khan table (tests/data/make-khan.R): four tumour classes in columns
// 3-25, 26-45, 46-57 and 58-65. Descriptions with a quote that pairs with
// none stay one field: every line's block stands in front of column 3 and
// each group summary and Welch test is R's over the present values.
TEST(MulticlassTTest, KhanTableMatchesR) {
    const std::vector<std::string> In = DataLines("khan_excerpt.txt");
    const std::vector<std::string> Ref = DataLines("khan_ttest_reference.txt");
    TStringList L;
    L.Add(In[0]);
    for (std::size_t i = 2; i < In.size(); ++i) L.Add(In[i]);  // the genes, without the class line
    tFilterLine Line;
    Line.Col1 = "3-25";
    Line.Col2 = "26-45";
    Line.Col3 = "46-57";
    Line.Col4 = "58-65";
    Line.Par1 = "4";
    Line.Par2 = "Distribution";
    RecordingHost Host;
    ASSERT_TRUE(Compute_MulticlassTTest(L, Line, Host).Ok());
    const auto H = Tabs(L[0]);
    ASSERT_EQ(H.size(), 2u + 31 + 63);
    EXPECT_EQ(H[1], "X1");
    EXPECT_EQ(H[2], "G1_Mean");
    EXPECT_EQ(H[33], "sample1");
    ASSERT_EQ(L.Count(), 1 + isize(Ref));
    for (int i = 1; i < L.Count(); ++i) {
        const auto F = Tabs(L[i]);
        const auto Was = Tabs(In[ix(i + 1)]);
        const auto R = Tabs(Ref[ix(i - 1)]);
        ASSERT_EQ(F.size(), 2u + 31 + 63) << Was[0];
        EXPECT_EQ(F[0], Was[0]);
        EXPECT_EQ(F[1], Was[1]);
        for (std::size_t v = 2; v < Was.size(); ++v) EXPECT_EQ(F[31 + v], Was[v]) << Was[0];
        for (std::size_t g = 0; g < 4; ++g) {
            EXPECT_NEAR(std::stod(F[2 + 3 * g]), std::stod(R[1 + 3 * g]), 5.1e-3) << Was[0] << " mean " << g + 1;
            EXPECT_NEAR(std::stod(F[3 + 3 * g]), std::stod(R[2 + 3 * g]), 5.1e-3) << Was[0] << " sd " << g + 1;
            EXPECT_EQ(F[4 + 3 * g], R[3 + 3 * g]) << Was[0] << " count " << g + 1;
        }
        for (std::size_t p = 0; p < 6; ++p) {
            const std::size_t At = 14 + 3 * p, Of = 13 + 3 * p;
            EXPECT_NEAR(std::stod(F[At]), std::stod(R[Of]), 0.5) << Was[0] << " df " << p + 1;
            EXPECT_NEAR(std::stod(F[At + 1]), std::stod(R[Of + 1]), 5.1e-3) << Was[0] << " t " << p + 1;
            const double P = std::stod(R[Of + 2]);
            EXPECT_NEAR(std::stod(F[At + 2]), P, P * 5e-3) << Was[0] << " p " << p + 1;  // three significant digits
        }
    }
}

// A p-value below single precision's range is written as it is, not as 0
// (issue 56). R: d <- rep(c(-0.1, 0, 0.1, 0.05, -0.05), 4); t <- t.test(10 + d, d)
// gives t = 435.8899, df = 38, t$p.value / 2 = 3.36E-72.
TEST(MulticlassTTest, APValueBelowSinglePrecisionIsWritten) {
    const char* g1[] = {"9.9", "10", "10.1", "10.05", "9.95"};
    const char* g2[] = {"-0.1", "0", "0.1", "0.05", "-0.05"};
    std::string row = "r", heading = "id";
    for (const char** g : {g1, g2})
        for (int k = 0; k < 20; ++k) {
            row += std::string("|") + g[k % 5];
            heading += "|c";
        }
    RecordingHost Host;
    TStringList M = Rows({heading, row});
    tFilterLine L;
    L.Col1 = "2-21";
    L.Col2 = "22-41";
    L.Par1 = "2";
    L.Par2 = "Distribution";
    ASSERT_TRUE(Compute_MulticlassTTest(M, L, Host).Ok());
    const auto F = SplitAt(M[1], '\t');
    ASSERT_GE(F.size(), 11u);
    EXPECT_EQ(F[7], "38");
    EXPECT_EQ(F[8], "435.89");
    EXPECT_EQ(F[9], " 3.36E-072");
    EXPECT_EQ(F[10], " 3.36E-072");  // Min-P
}
