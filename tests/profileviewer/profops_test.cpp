// Tests of the profile operations: average, difference, ratio, copy, despike
// and correlation of the viewer's series, and the viewer's questions.
#include "profileviewer/ProfOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "profileviewer/ProfView.h"
#include "services/dIn2Param.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/AbortFlag.h"

namespace lw {
namespace {

void Add(TChart& c, std::vector<double> y, double x0 = 1) {
    TChartSeries& s = c.AddSeries(TSeriesKind::FastLine);
    s.Title = "P" + std::to_string(c.SeriesCount());
    for (std::size_t i = 0; i < y.size(); ++i) s.AddXY(x0 + double(i), y[i]);
}

std::vector<double> Y(const TChart& c, int s) {
    std::vector<double> y;
    for (const auto& p : c.Series(s).Points) y.push_back(p.Y);
    return y;
}

// Every operation polls over the points; a stop as it begins, or as the
// new series begins to fill, leaves the chart as it was.
TEST(ProfOps, AStoppedOperationLeavesTheChartAsItWas) {
    const struct {
        int Tag;
        const char* Query;
        int Phases;  // polls that let the events through: the points, the new series
    } cases[] = {{poAverage, "all", 2}, {poDifference, "1,2", 2}, {poRatio, "1,2", 2},
                 {poDuplicate, "1", 2}, {poDespike, "all", 1},    {poCorrelation, "1,2", 1}};
    for (const auto& c : cases)
        for (int stopAt = 1; stopAt <= c.Phases; ++stopAt) {
            SCOPED_TRACE(std::to_string(c.Tag) + " at " + std::to_string(stopAt));
            ResetAbortForTest();
            TChart chart;
            Add(chart, {1, 9, 2, 3});
            Add(chart, {4, 5, 6, 1});
            int calls = 0;
            tAbortPoll poll([&] {
                if (++calls == stopAt) RequestAbort();
            });
            const tProfOpResult r = ProfileOperation(chart, c.Tag, c.Query, "none", {}, &poll);
            EXPECT_TRUE(r.Stopped);
            ASSERT_EQ(chart.SeriesCount(), 2);
            EXPECT_EQ(Y(chart, 0), (std::vector<double>{1, 9, 2, 3}));
            EXPECT_EQ(Y(chart, 1), (std::vector<double>{4, 5, 6, 1}));
        }
    ResetAbortForTest();
}

TEST(ProfOps, NewSeriesFromTwoProfiles) {
    struct Case {
        int tag;
        const char* query;
        std::vector<double> want;
        const char* title;
    };
    const Case cases[] = {
        {poAverage, "all", {3, 4, 5}, "Average"},
        {poAverage, "2", {4, 4, 4}, "Average"},
        {poDifference, "1,2", {-2, 0, 2}, "Difference 1 / 2"},
        {poDifference, "2;1", {2, 0, -2}, "Difference 2 / 1"},  // the macro help's form
        {poRatio, " 1 , 2", {0.5, 1, 1.5}, "Ratio 1 / 2"},
        {poDuplicate, "2;x", {4, 4, 4}, "Copy 2"},
    };
    for (const auto& c : cases) {
        TChart chart;
        Add(chart, {2, 4, 6}, 10);
        Add(chart, {4, 4, 4});
        const tProfOpResult r = ProfileOperation(chart, c.tag, c.query, "");
        ASSERT_TRUE(r.Valid) << c.query;
        ASSERT_EQ(chart.SeriesCount(), 3) << c.query;
        EXPECT_EQ(Y(chart, 2), c.want) << c.query;
        EXPECT_EQ(chart.Series(2).Title, c.title);
        EXPECT_EQ(chart.Series(2).Kind, TSeriesKind::FastLine);
        EXPECT_EQ(chart.Series(2).XValue(0), 10);  // x values of the first series
        EXPECT_EQ(r.Info.at(0), ProfileOperationTitle(c.tag) + " - Series: " + c.query + "; Parameter: ");
    }
}

TEST(ProfOps, RatioOfAZeroDivisorIsZeroAndAnOverflowTakesTheLargestQuotient) {
    TChart chart;
    Add(chart, {1, 5, 3e38, -3e38});
    Add(chart, {0, 2, 1e-3, 1e-3});
    ASSERT_TRUE(ProfileOperation(chart, poRatio, "1,2", "").Valid);
    const std::vector<double> y = Y(chart, 2);
    EXPECT_EQ(y[0], 0);    // a zero divisor gives 0
    EXPECT_EQ(y[1], 2.5);  // the largest other quotient replaces positive infinity
    EXPECT_EQ(y[2], 2.5);
    EXPECT_EQ(y[3], -std::numeric_limits<double>::infinity());
}

TEST(ProfOps, SeriesOfDifferentLengthsUseTheirCommonPart) {
    TChart chart;
    Add(chart, {1, 2, 3, 4, 5});
    Add(chart, {1, 1, 1});
    const tProfOpResult r = ProfileOperation(chart, poDifference, "1,2", "");
    EXPECT_EQ(Y(chart, 2), (std::vector<double>{0, 1, 2}));
    ASSERT_EQ(r.Info.size(), 2u);
    EXPECT_EQ(r.Info[1], "Series of different lengths: the result covers their common 3 of 5 points.");
    // A copy cannot have more points than the first series has x values.
    ProfileOperation(chart, poDuplicate, "2", "");
    ProfileOperation(chart, poDuplicate, "1", "");
    EXPECT_EQ(chart.Series(3).Count(), 3);
    EXPECT_EQ(chart.Series(4).Count(), 5);
}

TEST(ProfOps, DespikeInPlace) {
    const std::pair<std::vector<double>, std::vector<double>> cases[] = {
        {{5, 5, 9, 5, 5}, {5, 5, 5, 5, 5}},
        {{1, 2, 3}, {1, 3, 3}},  // equal to neither neighbour: the larger one
        {{4, 1}, {4, 1}},        // fewer than 3 points: unchanged
        {{0, 7, 7, -1}, {0, 7, 7, -1}},
    };
    for (const auto& [in, want] : cases) {
        TChart chart;
        Add(chart, in);
        ASSERT_TRUE(ProfileOperation(chart, poDespike, "1", "").Valid);
        EXPECT_EQ(chart.SeriesCount(), 1);
        EXPECT_EQ(Y(chart, 0), want);
    }
    // The macro form "despike=all" names every series.
    TChart chart;
    Add(chart, {1, 9, 1});
    Add(chart, {2, 0, 2});
    ASSERT_TRUE(ProfileOperation(chart, poDespike, "all", "").Valid);
    EXPECT_EQ(Y(chart, 0), (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(Y(chart, 1), (std::vector<double>{2, 2, 2}));
}

TEST(ProfOps, InvalidSelectionsChangeNothing) {
    const std::pair<int, const char*> cases[] = {
        {poDifference, "1,1"}, {poRatio, "0,2"}, {poDifference, "1"}, {poCorrelation, "2,3"},
        {poDuplicate, "x"},    {poDespike, "0"}, {poAverage, "9"},    {poDuplicate, "3"},
    };
    for (const auto& [tag, query] : cases) {
        TChart chart;
        Add(chart, {1, 9, 1});
        Add(chart, {2, 3, 4});
        const tProfOpResult r = ProfileOperation(chart, tag, query, "");
        EXPECT_FALSE(r.Valid) << tag << " " << query;
        EXPECT_EQ(chart.SeriesCount(), 2);
        EXPECT_EQ(Y(chart, 0), (std::vector<double>{1, 9, 1}));
    }
    TChart empty;
    EXPECT_FALSE(ProfileOperation(empty, poAverage, "all", "").Valid);
    EXPECT_FALSE(ProfileOperation(empty, 7, "1", "").Known);
}

TEST(ProfOps, CorrelationWithItsZeroRules) {
    // x <- c(1,2,0,4,5,7,3,6,0); y <- c(2,0,3,5,4,8,3,7,0)
    struct Case {
        const char* rule;
        int n;
        double r, t, p;
    };
    const Case cases[] = {
        // k <- !(x == 0 | y == 0); cor.test(x[k], y[k])
        {"Any", 6, 0.932504808240314, 5.16397779494323, 0.00667966078749183},
        // k <- !(x == 0 & y == 0); cor.test(x[k], y[k])
        {"common", 8, 0.824055495896642, 3.56307700931977, 0.0118829612902179},
        // cor.test(x, y)
        {"none", 9, 0.861911194011625, 4.49730997797681, 0.00280736522123978},
        {"", 9, 0.861911194011625, 4.49730997797681, 0.00280736522123978},
    };
    for (const auto& c : cases) {
        TChart chart;
        Add(chart, {1, 2, 0, 4, 5, 7, 3, 6, 0});
        Add(chart, {2, 0, 3, 5, 4, 8, 3, 7, 0});
        const tProfOpResult r = ProfileOperation(chart, poCorrelation, "1,2", c.rule);
        ASSERT_EQ(r.Info.size(), 6u);
        EXPECT_EQ(chart.SeriesCount(), 2);
        EXPECT_EQ(r.Info[1], "\tn=\t" + std::to_string(c.n)) << c.rule;
        auto value = [&](int i, const char* key) {
            EXPECT_EQ(r.Info[std::size_t(i)].rfind(std::string("\t") + key + "=\t", 0), 0u);
            return std::stod(r.Info[std::size_t(i)].substr(4));
        };
        EXPECT_NEAR(value(2, "R"), c.r, 1e-6) << c.rule;
        EXPECT_NEAR(value(3, "t"), c.t, 1e-5) << c.rule;
        EXPECT_NEAR(value(4, "p"), c.p, 1e-6) << c.rule;
        EXPECT_EQ(r.Info[5], "");
    }
    // Identical profiles: R as the correlation routine limits it.
    TChart chart;
    Add(chart, {1, 3, 2, 5});
    Add(chart, {1, 3, 2, 5});
    EXPECT_EQ(ProfileOperation(chart, poCorrelation, "1,2", "").Info.at(2), "\tR=\t0.9999998807907104");
}

// DNAcopy's Coriell arrays GM05296 and GM13330 ("NA" where a clone has no
// value), written by
//   library(DNAcopy); data(coriell)
//   write.table(coriell[, c("Chromosome", "Coriell.05296", "Coriell.13330")],
//               "coriell.txt", sep = "\t", quote = FALSE, row.names = FALSE, na = "NA")
// and read back in R as d <- read.delim("coriell.txt"); x <- d$Coriell.05296;
// y <- d$Coriell.13330.
void AddCoriell(TChart& c) {
    std::ifstream in(std::string(LW_SOURCE_DIR) + "/tests/profileviewer/data/coriell.txt");
    std::string line;
    std::getline(in, line);
    std::vector<double> x, y;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string chrom, a, b;
        std::getline(fields, chrom, '\t');
        std::getline(fields, a, '\t');
        std::getline(fields, b, '\t');
        auto value = [](const std::string& t) { return t == "NA" ? std::nan("") : std::stod(t); };
        x.push_back(value(a));
        y.push_back(value(b));
    }
    ASSERT_EQ(x.size(), 2271u);
    Add(c, x);
    Add(c, y);
}

TEST(ProfOps, MissingPointsOfTheCoriellArrays) {
    {
        // The correlation over the complete pairs, n their number:
        // cor.test(x, y): t = 1.541607, df = 1969, p = 0.1233297, cor 0.03472074
        TChart chart;
        AddCoriell(chart);
        const tProfOpResult r = ProfileOperation(chart, poCorrelation, "1,2", "none");
        ASSERT_EQ(r.Info.size(), 6u);
        EXPECT_EQ(r.Info[1], "\tn=\t1971");  // sum(complete.cases(x, y))
        EXPECT_NEAR(std::stod(r.Info[2].substr(4)), 0.03472074, 1e-6);
        EXPECT_NEAR(std::stod(r.Info[3].substr(4)), 1.541607, 1e-4);
        EXPECT_NEAR(std::stod(r.Info[4].substr(4)), 0.1233297, 1e-5);
    }
    {
        // m <- rowMeans(cbind(x, y), na.rm = TRUE): sum(is.na(m)) 53;
        // m[c(1, 2, 11)]: 0.20747 0.03595 0.022434
        TChart chart;
        AddCoriell(chart);
        ASSERT_TRUE(ProfileOperation(chart, poAverage, "1,2", "").Valid);
        const std::vector<double> m = Y(chart, 2);
        ASSERT_EQ(m.size(), 2271u);
        int missing = 0;
        for (double v : m) missing += std::isnan(v) ? 1 : 0;
        EXPECT_EQ(missing, 53);
        EXPECT_NEAR(m[0], 0.20747, 1e-6);
        EXPECT_NEAR(m[1], 0.03595, 1e-6);
        EXPECT_NEAR(m[10], 0.022434, 1e-6);
    }
    {
        // Despike of GM05296: a missing point stays missing, a point equal to
        // neither neighbour takes the larger of those present:
        //   ds <- x; for (j in 2:(length(x) - 1)) { v <- x[j]; nb <- x[c(j - 1, j + 1)]
        //     if (is.na(v) || any(v == nb, na.rm = TRUE) || all(is.na(nb))) next
        //     ds[j] <- max(nb, na.rm = TRUE) }
        //   sum(is.na(ds)) 159; ds[c(2, 3, 10, 12)]: -0.00089 0.075875 -0.05453 0.078633
        TChart chart;
        AddCoriell(chart);
        const std::vector<double> before = Y(chart, 0);
        ASSERT_TRUE(ProfileOperation(chart, poDespike, "1", "").Valid);
        const std::vector<double> ds = Y(chart, 0);
        int missing = 0, moved = 0;
        for (std::size_t j = 0; j < ds.size(); ++j) {
            missing += std::isnan(ds[j]) ? 1 : 0;
            moved += std::isnan(ds[j]) != std::isnan(before[j]) ? 1 : 0;
        }
        EXPECT_EQ(missing, 159);
        EXPECT_EQ(moved, 0);
        EXPECT_NEAR(ds[1], -0.00089, 1e-6);
        EXPECT_NEAR(ds[2], 0.075875, 1e-6);
        EXPECT_NEAR(ds[9], -0.05453, 1e-6);
        EXPECT_NEAR(ds[11], 0.078633, 1e-6);
    }
}

struct ViewerOps : ::testing::Test {
    void SetUp() override {
        Application.ResetForTest();
        ClearAnswers();
        ClearShownBoxes();
        ClearModalDrivers();
        SetBoxEcho(false);
        v = Application.CreateForm<TProfileViewer>();
        Add(*v->Chart1, {2, 4, 6});
        Add(*v->Chart1, {4, 4, 4});
    }
    void TearDown() override {
        ClearAnswers();
        ClearModalDrivers();
        Application.ResetForTest();
    }
    TProfileViewer* v = nullptr;
};

TEST_F(ViewerOps, QuestionsWarningAndLog) {
    // Cancelled: nothing happens.
    PushAnswer(TBoxAnswer::Cancel());
    v->Edit_Transform_AddAverageProfileClick(poAverage);
    EXPECT_EQ(v->Chart1->SeriesCount(), 2);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Caption, "VEXO - ProfileViewer");
    EXPECT_EQ(ShownBoxes()[0].Text, "Selected series to average (e.g. \"all\")");
    // The answer is the query.
    PushAnswer(TBoxAnswer::Input("1,1"));
    v->Edit_Transform_AddAverageProfileClick(poRatio);
    EXPECT_EQ(ShownBoxes()[1].Caption, "VEXO _ ProfileViewer");
    ASSERT_EQ(ShownBoxes().size(), 3u);
    EXPECT_EQ(ShownBoxes()[2].Text, "Invalid series selection !!\n\nTry again.");
    EXPECT_EQ(v->Chart1->SeriesCount(), 2);
    v->Profile_Operations("all", poAverage);
    EXPECT_EQ(v->Chart1->SeriesCount(), 3);
    EXPECT_EQ(v->LogLines.back(), "Add profile average - Series: all; Parameter: ");
}

TEST_F(ViewerOps, CorrelationAsksForSeriesAndZeroRule) {
    Add(*v->Chart1, {0, 5, 7});
    SetModalDriver("TdInput_2Parameter", [](TForm& f) {
        auto& d = static_cast<TdInput_2Parameter&>(f);
        EXPECT_EQ(d.Caption, "VEXO - ProfileViewer");
        EXPECT_EQ(d.Edit1.Text, "1,2");
        EXPECT_EQ(d.Edit2.Text, "any");
        d.Edit1.SetTextByUser("1,3");
        d.Button_OK.Click();
        return mrNone;
    });
    v->Edit_Transform_AddAverageProfileClick(poCorrelation);
    ASSERT_GE(v->LogLines.size(), 6u);
    EXPECT_EQ(v->LogLines[v->LogLines.size() - 6], "Correlating - Series: 1,3; Parameter: ");
    EXPECT_EQ(v->LogLines[v->LogLines.size() - 5], "\tn=\t2");  // the pair with a 0 is left out
}

}  // namespace
}  // namespace lw
