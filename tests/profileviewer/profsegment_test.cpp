// Tests of the profile segmentation: valley marks, boundary tests of each
// method, the settings, the dialog with its stored texts, and a picture of a
// segmented profile.
//
// LW_DUMP_PNG=docs test_profileviewer --gtest_filter=ProfSegmentPicture.*
// writes the picture to docs/profile-segmented.png.
#include "profileviewer/ProfSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "profileviewer/ProfView.h"
#include "profileviewer/dParaDial.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/canvas/ImageFiles.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Random.h"
#include "toolkit/core/Registry.h"

namespace lw {
namespace {

// Two levels with a valley at 0 where they meet, and a small valley in each.
const std::vector<float> TwoLevels = {2, 2, 2, 1, 2, 2, 2, 0, 8, 8, 8, 7, 8, 8, 8};

tSegmentationParams Params(float method = 0, float width = 0, float shift = 0, float threshold = 0) {
    tSegmentationParams p;
    p.Method = method;
    p.FilterWidth = width;
    p.WindowShift = shift;
    p.Threshold = threshold;
    return p;
}

TEST(ProfSegment, ValleyMarks) {
    const std::pair<std::vector<float>, std::vector<int>> cases[] = {
        {{5, 1, 5, 1, 5}, {2, 4}}, {{5, 2, 2, 2, 5}, {2}},  // found at 4, moved to (4 + 1) div 2
        {{1, 2, 2, 7}, {}},                                 // the floor falls on its left: no mark
        {{2, 2, 2, 5}, {3}},                                // the floor reaches the start: the mark stays
        {{1, 2, 3, 4}, {}},        {{5, 0, 5}, {2}},        // a valley at 0
        {{5, -3, 5}, {2}},         {TwoLevels, {4, 8, 12}},
    };
    for (const auto& [y, want] : cases) EXPECT_EQ(SegmentationMarks(y), want);
}

TEST(ProfSegment, LevelsOfTheSegments) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<std::vector<float>, float> oneSegment[] = {
        {{5, 1, 5, 1, 5}, 3.4f},                // equal scores, neither above their mean
        {{1, 1, 1, 0.5f, 5, 5, 5}, 18.5f / 7},  // a single valley is the mean of the scores
        {{1, 2, 3, 4}, 2.5f},                   // monotone: no marks
        {{-4, 2, 6}, 8.0f / 3},                 // negative values count as 0
        {{nan, 3, 3}, 2.0f},
    };
    for (const auto& [y, level] : oneSegment) {
        const std::vector<float> r = SegmentProfile(y, Params());
        ASSERT_EQ(r.size(), y.size());
        for (float v : r) EXPECT_FLOAT_EQ(v, level) << y[1];
    }
    // The boundary at the valley at 0 (a mark for the t-test); the last point
    // in the last segment.
    std::vector<int> b;
    const std::vector<float> r = SegmentProfile(TwoLevels, Params(2), &b);
    EXPECT_EQ(b, (std::vector<int>{8}));
    for (int j = 0; j < 15; ++j) EXPECT_FLOAT_EQ(r[std::size_t(j)], j < 7 ? 13.0f / 7 : 55.0f / 8) << j;
    std::vector<float> negative = TwoLevels;
    negative[7] = -3;
    EXPECT_EQ(SegmentProfile(negative, Params(2)), r);
    EXPECT_TRUE(SegmentProfile({}, Params()).empty());
}

TEST(ProfSegment, BoundaryProbabilityOfEachMethod) {
    // Positions a < b < c of TwoLevels (index 0 unused); x, y the parts.
    std::vector<float> y{0};
    y.insert(y.end(), TwoLevels.begin(), TwoLevels.end());
    struct Case {
        float method;
        int a, b, c;
        double p;
    };
    const Case cases[] = {
        // x <- c(1,2,2,2); y <- c(8,8,8,7)
        // pt(abs(t.test(x, y, var.equal=TRUE)$statistic), 6, lower.tail=FALSE)
        {2, 4, 8, 12, 1.33839338963474e-06},
        // SciPy: v = abs(sum((x-mean(x))**2)/4 + sum((y-mean(y))**2)/4) = 0.375
        // scipy.stats.t.sf(abs(mean(x)-mean(y))/sqrt(v), 8)
        {0, 4, 8, 12, 4.941687523644226e-06},
        {4, 4, 8, 12, 1.33839338963474e-06},
        // z <- c(x,y); pt(abs(mean(x)-mean(y))/sqrt(var(z)*(1/4+1/4)), 7, lower.tail=FALSE)
        {1, 4, 8, 12, 0.0172392901156103},
        // ss1 <- sum((x-mean(x))^2)+sum((y-mean(y))^2); ss0 <- sum((z-mean(z))^2)
        // pchisq(8*log(ss0/ss1), 1, lower.tail=FALSE)
        {3, 4, 8, 12, 2.40746384230231e-08},
        // x <- c(2,2,2); y <- c(2,2,2,0), as above
        {2, 1, 4, 8, 0.218294030510191},
        // v = 0/3 + (8/3)/4 = 0.75 (x and y as above); scipy.stats.t.sf(0.5/sqrt(0.75), 7)
        {0, 1, 4, 8, 0.2908941172958721},
        {1, 1, 4, 8, 0.209876543209877},
        {3, 1, 4, 8, 0.333639497083161},
    };
    for (const auto& c : cases) {
        const double p = BoundaryProbability(y, c.a, c.b, c.c, Params(c.method));
        EXPECT_NEAR(p / c.p, 1, 1e-5) << c.method << " " << c.b;
    }
    // One point on each side leaves the t-test no degree of freedom.
    EXPECT_EQ(BoundaryProbability(y, 7, 8, 9, Params(2)), 1);
    // Two constant parts: the smallest variance stands in.
    EXPECT_LT(BoundaryProbability(y, 5, 8, 11, Params(2)), 1e-15);
}

TEST(ProfSegment, PlainValleyTestByHand) {
    // 7.8 6.7 7.7 2.6 3.9 4.3 8.6 7.9: valleys at 2 (7.8 >= 6.7 < 7.7) and
    // 4 (7.7 >= 2.6 < 3.9); marks m = 1, 2, 4, 8 with the ends.
    const std::vector<float> y8 = {7.8f, 6.7f, 7.7f, 2.6f, 3.9f, 4.3f, 8.6f, 7.9f};
    EXPECT_EQ(SegmentationMarks(y8, false), (std::vector<int>{2, 4}));
    std::vector<float> y{0};
    y.insert(y.end(), y8.begin(), y8.end());
    // b = 2 between a = 1 and c = 4: left {7.8}, mL 7.8, qL 0; right {7.7, 2.6},
    // mR 5.15, qR 2 * 2.55^2 = 13.005; v = 0/1 + 13.005/2 = 6.5025, t = 2.65 / 2.55
    // = 1.0392, 4 - 1 = 3 degrees of freedom. scipy.stats.t.sf(2.65/2.55, 3)
    const double p2 = 0.18755123897189216;
    // b = 4 between 2 and 8: left {6.7, 7.7}, mL 7.2, qL 0.5; right {3.9, 4.3,
    // 8.6, 7.9}, mR 6.175, qR 2.275^2 + 1.875^2 + 2.425^2 + 1.725^2 = 17.5475;
    // v = 0.5/2 + 17.5475/4 = 4.636875, t = 1.025 / 2.15334 = 0.47601, 6 degrees of
    // freedom. scipy.stats.t.sf(1.025/sqrt(4.636875), 6)
    const double p4 = 0.32545402117223987;
    EXPECT_NEAR(BoundaryProbability(y, 1, 2, 4, Params(0)) / p2, 1, 1e-5);
    EXPECT_NEAR(BoundaryProbability(y, 2, 4, 8, Params(0)) / p4, 1, 1e-5);
    // Scores -log10 p: 0.72688 and 0.48751, their mean 0.60720: only 2 is cut,
    // whatever the width, shift and threshold of the other methods.
    for (const tSegmentationParams& p : {Params(0), Params(0, 3, 5, 9)}) {
        std::vector<int> b;
        const std::vector<float> r = SegmentProfile(y8, p, &b);
        EXPECT_EQ(b, (std::vector<int>{2}));
        ASSERT_EQ(r.size(), 8u);
        EXPECT_FLOAT_EQ(r[0], 7.8f);
        for (std::size_t j = 1; j < 8; ++j) EXPECT_FLOAT_EQ(r[j], 41.7f / 7) << j;  // (6.7 + ... + 7.9) / 7
    }
    // Valleys at 0 leave no mark: TwoLevels keeps its valleys at 4 and 12
    // only. 4 between 1 and 12: scipy p 0.21467 (score 0.66824); 12 between 4
    // and 15: p 0.11576 (score 0.93644), the one above the mean.
    EXPECT_EQ(SegmentationMarks(TwoLevels, false), (std::vector<int>{4, 12}));
    std::vector<float> t{0};
    t.insert(t.end(), TwoLevels.begin(), TwoLevels.end());
    EXPECT_NEAR(BoundaryProbability(t, 1, 4, 12, Params(0)) / 0.21466635888940538, 1, 1e-5);
    EXPECT_NEAR(BoundaryProbability(t, 4, 12, 15, Params(0)) / 0.11576095375026588, 1, 1e-5);
    std::vector<int> b;
    const std::vector<float> r = SegmentProfile(TwoLevels, Params(0), &b);
    EXPECT_EQ(b, (std::vector<int>{12}));
    EXPECT_FLOAT_EQ(r[0], 37.0f / 11);  // 6 * 2 + 1 + 0 + 3 * 8
    EXPECT_FLOAT_EQ(r[14], 31.0f / 4);  // 7 + 3 * 8
}

// Deterministic noise in [-0.25, 0.25], the same formula in R.
float Noise(int j) { return 0.25f * float(((j * 7919) % 101) - 50) / 50.0f; }

TEST(ProfSegment, CircularBinarySegmentationAgreesWithDNAcopy) {
    // R, for each profile y (j = 1..n, noise as above):
    //   library(DNAcopy); set.seed(1)
    //   segment(CNA(y, rep(1, length(y)), seq_along(y)), verbose = 0)$output[, c("loc.start", "seg.mean")]
    struct Case {
        int n;
        float (*level)(int);
        std::vector<int> starts;  // 1-based, the first segment's 1 left out
        std::vector<double> means;
    };
    const Case cases[] = {
        // y <- noise(j) + ifelse(j > 20 & j <= 40, 2, 0): an arc in the middle, two cuts at once
        {60, [](int j) { return j > 20 && j <= 40 ? 2.0f : 0.0f; }, {21, 41}, {-0.0165, 2.0182, 0.0025}},
        // y <- noise(j) + ifelse(j > 60, -1.5, 0): a change at one end of the circle
        {100, [](int j) { return j > 60 ? -1.5f : 0.0f; }, {61}, {0.0014, -1.4959}},
        // y <- noise(j) + ifelse(j <= 50, 0, ifelse(j <= 80, 1, ifelse(j <= 120, -1, 0.5)))
        {150,
         [](int j) {
             return j <= 50 ? 0.0f : j <= 80 ? 1.0f : j <= 120 ? -1.0f : 0.5f;
         },
         {51, 81, 121},
         {-0.0018, 0.9970, -0.9990, 0.5050}},
        // y <- noise(1:80): no change
        {80, [](int) { return 0.0f; }, {}, {-0.0022}},
    };
    RandomSeed(12345);
    tSegmentationParams cbs;
    cbs.Method = 4;
    for (const Case& c : cases) {
        std::vector<float> y;
        for (int j = 1; j <= c.n; ++j) y.push_back(Noise(j) + c.level(j));
        std::vector<int> b;
        const std::vector<float> r = SegmentProfile(y, cbs, &b);
        EXPECT_EQ(b, c.starts) << c.n;
        if (b != c.starts) continue;
        for (std::size_t s = 0; s < c.means.size(); ++s)
            EXPECT_NEAR(r[std::size_t(s == 0 ? 0 : b[s - 1] - 1)], c.means[s], 5e-5) << c.n << " segment " << s;
    }
    // A value that is not a number is left out of its segment and stays missing.
    std::vector<float> y;
    for (int j = 1; j <= 60; ++j) y.push_back(Noise(j) + (j > 30 ? 3.0f : 0.0f));
    y[9] = std::numeric_limits<float>::quiet_NaN();
    std::vector<int> b;
    const std::vector<float> r = SegmentProfile(y, cbs, &b);
    EXPECT_EQ(b, (std::vector<int>{31}));
    EXPECT_TRUE(std::isnan(r[9]));
    EXPECT_FALSE(std::isnan(r[8]));
}

// DNAcopy's Coriell arrays: chromosome and the log ratios of GM05296 and
// GM13330, "NA" where a clone has no value. Written by
//   library(DNAcopy); data(coriell)
//   write.table(coriell[, c("Chromosome", "Coriell.05296", "Coriell.13330")],
//               "coriell.txt", sep = "\t", quote = FALSE, row.names = FALSE, na = "NA")
struct tCoriell {
    std::vector<int> chrom;
    std::vector<float> a, b;  // NaN for "NA"
};
const tCoriell& Coriell() {
    static const tCoriell data = [] {
        tCoriell d;
        std::ifstream in(std::string(LW_SOURCE_DIR) + "/tests/profileviewer/data/coriell.txt");
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string c, x, y;
            std::getline(fields, c, '\t');
            std::getline(fields, x, '\t');
            std::getline(fields, y, '\t');
            auto value = [](const std::string& t) {
                return t == "NA" ? std::numeric_limits<float>::quiet_NaN() : std::stof(t);
            };
            d.chrom.push_back(std::stoi(c));
            d.a.push_back(value(x));
            d.b.push_back(value(y));
        }
        return d;
    }();
    return data;
}

TEST(ProfSegment, CircularBinarySegmentationOnCoriellArrays) {
    // The segment lengths DNAcopy finds on each chromosome of each array, the
    // clones without value left out (chromosomes not listed stay whole), the
    // most frequent answer of the seeds 1 to 10:
    //   d <- coriell[!is.na(coriell[[s]]), ]; e <- d[d$Chromosome == ch, ]
    //   table(sapply(1:10, function(sd) { set.seed(sd); paste(segment(CNA(e[[s]], e$Chromosome,
    //       e$Position, data.type = "logratio"), verbose = 0)$output$num.mark, collapse = ",") }))
    // (GM13330 chromosome 10: 103,24 nine times, 46,13,44,24 once; chromosome
    // 21: 20,13 seven times, 5,8,7,13 three times; all others agree.)
    const std::map<int, std::vector<int>> gm05296 = {{10, {53, 4, 37, 32}}, {11, {51, 15, 119}}, {21, {18, 15}}};
    const std::map<int, std::vector<int>> gm13330 = {
        {1, {31, 51, 47}}, {4, {150, 17}},  {6, {24, 13, 46}},          {8, {47, 67, 38}},
        {9, {30, 77}},     {10, {103, 24}}, {11, {32, 51, 41, 28, 28}}, {14, {5, 29, 38}},
        {16, {29, 4, 31}}, {21, {20, 13}}};
    RandomSeed(12345);
    const tCoriell& d = Coriell();
    for (int array = 0; array < 2; ++array) {
        const std::vector<float>& v = array == 0 ? d.a : d.b;
        const auto& expected = array == 0 ? gm05296 : gm13330;
        for (int ch = 1; ch <= 23; ++ch) {
            std::vector<float> y;
            for (std::size_t k = 0; k < v.size(); ++k)
                if (d.chrom[k] == ch && !std::isnan(v[k])) y.push_back(v[k]);
            const std::vector<int> starts = CircularBinarySegmentation(y);
            std::vector<int> lengths;
            int last = 0;
            for (int s : starts) {
                lengths.push_back(s - last);
                last = s;
            }
            lengths.push_back(int(y.size()) - last);
            const auto e = expected.find(ch);
            EXPECT_EQ(lengths, e == expected.end() ? std::vector<int>{int(y.size())} : e->second)
                << (array == 0 ? "GM05296" : "GM13330") << " chromosome " << ch;
        }
    }
    // Each whole array as one profile, the same for the seeds 1 to 5:
    //   segment(CNA(d[[s]], rep(1, nrow(d)), seq_len(nrow(d)), data.type = "logratio"),
    //           verbose = 0)$output$num.mark
    const std::vector<int> whole[2] = {
        {1127, 4, 37, 83, 15, 796, 50},
        {31, 51, 47, 300, 17, 255, 13, 139, 67, 43, 25, 180, 27, 29, 51, 41, 28, 37, 71, 7, 32, 21, 29, 156, 267, 113}};
    for (int array = 0; array < 2; ++array) {
        std::vector<float> y;
        for (float x : array == 0 ? d.a : d.b)
            if (!std::isnan(x)) y.push_back(x);
        std::vector<int> lengths;
        int last = 0;
        for (int s : CircularBinarySegmentation(y)) {
            lengths.push_back(s - last);
            last = s;
        }
        lengths.push_back(int(y.size()) - last);
        EXPECT_EQ(lengths, whole[array]) << (array == 0 ? "GM05296" : "GM13330");
    }
    // The levels of GM05296's chromosome 10:
    //   segment(...)$output$seg.mean: -0.0165 0.3509 0.5164 -0.0076
    std::vector<float> y;
    for (std::size_t k = 0; k < d.a.size(); ++k)
        if (d.chrom[k] == 10 && !std::isnan(d.a[k])) y.push_back(d.a[k]);
    tSegmentationParams cbs;
    cbs.Method = 4;
    const std::vector<float> r = SegmentProfile(y, cbs);
    const double means[] = {-0.0165, 0.3509, 0.5164, -0.0076};
    const int firsts[] = {0, 53, 57, 94};
    for (int s = 0; s < 4; ++s) EXPECT_NEAR(r[std::size_t(firsts[s])], means[s], 5e-5) << "segment " << s;
}

TEST(ProfSegment, SettingsChangeTheResult) {
    // Scores -log10 p: 0.661 at 4 and 12, 5.873 at 8 (p values above).
    struct Case {
        tSegmentationParams p;
        std::vector<int> boundaries;
    };
    const Case cases[] = {
        {Params(2), {8}},
        {Params(2, 0, 0, 5), {8}},
        {Params(2, 0, 0, 6), {}},
        {Params(2, 0, 0, 0.5f), {4, 8, 12}},
        {Params(2, 0, 4, 0.5f), {4, 8, 12}},
        {Params(2, 0, 5, 0.5f), {8}},  // closer than the shift: the stronger stays
        {Params(2, 1), {}},            // one point a side: no test
        {Params(2, 3), {8}},           // three points a side, past the neighbouring marks
        {Params(3, 0, 0, 7), {8}},     // 7.62 by the likelihood ratio
        {Params(1, 0, 0, 7), {}},      // 1.76 by the spread of both parts
    };
    for (const auto& c : cases) {
        std::vector<int> b;
        SegmentProfile(TwoLevels, c.p, &b);
        EXPECT_EQ(b, c.boundaries) << c.p.Method << " " << c.p.FilterWidth << " " << c.p.WindowShift << " "
                                   << c.p.Threshold;
    }
}

TEST(ProfSegment, DialogTexts) {
    struct Case {
        tSegmentationTexts texts;
        float method, sample, width, shift, threshold;
    };
    const Case cases[] = {
        {{"2-class t-test", "1", "30", "1", "1"}, 2, 1, 30, 1, 1},
        {{"Sen & Srivastava,1975", "All", "20.6", "x", "0,5"}, 1, 0, 21, 0, 0.5f},
        {{"Maximun likelihood", "Interlace", "", "2", "5"}, 3, 1, 0, 2, 5},
        {{"CBS, Olshen 2004", "all", "1", "1", "1"}, 4, 0, 1, 1, 1},
        {{"median", "1", "1", "1", "1"}, 3, 1, 1, 1, 1},  // no method named: kept
    };
    tSegmentationParams p;
    p.Method = 3;
    for (const auto& c : cases) {
        p.Method = 3;
        ApplySegmentationTexts(c.texts, p);
        EXPECT_EQ(p.Method, c.method) << c.texts.Method;
        EXPECT_EQ(p.SampleMode, c.sample);
        EXPECT_EQ(p.FilterWidth, c.width);
        EXPECT_EQ(p.WindowShift, c.shift);
        EXPECT_FLOAT_EQ(p.Threshold, c.threshold);
    }
    tSegmentationTexts t;
    EXPECT_EQ(JoinSegmentationTexts(t), "2-class t-test|1|30|1|1");
    SplitSegmentationTexts("CBS|All|20", t);
    EXPECT_EQ(JoinSegmentationTexts(t), "CBS|All|20|1|1");
}

struct ViewerSegmentation : ::testing::Test {
    void SetUp() override {
        Application.ResetForTest();
        ClearAnswers();
        ClearModalDrivers();
        SetBoxEcho(false);
        saved = SegmentationParams;
        savedTexts = SegmentationTexts;
        v = Application.CreateForm<TProfileViewer>();
        TChartSeries& s = v->Chart1->AddSeries(TSeriesKind::FastLine);
        for (std::size_t i = 0; i < TwoLevels.size(); ++i) s.AddXY(100 + double(i), TwoLevels[i]);
    }
    void TearDown() override {
        SegmentationParams = saved;
        SegmentationTexts = savedTexts;
        ClearModalDrivers();
        Application.ResetForTest();
    }
    lwtest::TempDir home;
    lwtest::HomeGuard guard{home.Path()};
    tSegmentationParams saved;
    tSegmentationTexts savedTexts;
    TProfileViewer* v = nullptr;
};

TEST_F(ViewerSegmentation, DialogKeepsItsTextsAndRuns) {
    SetModalDriver("TfParameterDialog", [](TForm& f) {
        auto& d = static_cast<TfParameterDialog&>(f);
        EXPECT_EQ(d.Caption, "VEXO - Segmentation");
        EXPECT_EQ(d.Labels[5]->Caption, "Threshold");
        EXPECT_EQ(d.Edits[1]->Text, "2-class t-test");
        EXPECT_EQ(d.Edits[1]->Items[3], "CBS, Olshen 2004");
        d.Edits[1]->Text = "Maximun likelihood";
        d.Edits[5]->Text = "7";
        d.Button_OK.Click();
        return mrNone;
    });
    v->Segmentation1Click();
    EXPECT_EQ(SegmentationParams.Method, 3);
    EXPECT_EQ(SegmentationParams.FilterWidth, 30);
    EXPECT_EQ(SegmentationParams.Threshold, 7);
    ASSERT_EQ(v->Chart1->SeriesCount(), 2);
    EXPECT_EQ(v->Chart1->Series(1).XValue(0), 100);
    EXPECT_FLOAT_EQ(float(v->Chart1->Series(1).YValue(14)), 55.0f / 8);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(std::string(ProfileViewerRegKey) + "\\System", false));
    EXPECT_EQ(reg.ReadString("TransformData_Segmentation"), "Maximun likelihood|1|30|1|7");
    // The next showing starts from the stored texts; Cancel changes nothing.
    SegmentationTexts = tSegmentationTexts{};
    SetModalDriver("TfParameterDialog", [](TForm& f) {
        EXPECT_EQ(static_cast<TfParameterDialog&>(f).Edits[1]->Text, "Maximun likelihood");
        return mrCancel;
    });
    v->Segmentation1Click();
    EXPECT_EQ(v->Chart1->SeriesCount(), 2);
    // The macro's way: the settings as they are.
    SegmentationParams = Params(2, 0, 0, 6);
    v->DoSegmentation();
    ASSERT_EQ(v->Chart1->SeriesCount(), 3);
    EXPECT_FLOAT_EQ(float(v->Chart1->Series(2).YValue(0)), 68.0f / 15);
}

// Every method stops when a stop comes while it runs (the poll's first
// events ask for it): nothing is added to the chart and the log says so.
TEST(ProfSegment, EveryMethodStopsWhenAStopComes) {
    for (const float method : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}) {
        SCOPED_TRACE(method);
        ResetAbortForTest();
        TChart chart;
        TChartSeries& s = chart.AddSeries(TSeriesKind::FastLine);
        s.Title = "Coverage";
        for (int j = 0; j < 400; ++j) s.AddXY(j + 1, (j < 200 ? 10 : 25) + (j % 7) * 0.3);
        int events = 0;
        tAbortPoll poll([&] {
            ++events;
            RequestAbort();
        });
        std::vector<std::string> log;
        EXPECT_FALSE(DoSegmentation(chart, Params(method, 20, 20, 5), log, &poll));
        EXPECT_GE(events, 1);
        EXPECT_EQ(chart.SeriesCount(), 1);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "Segmentation of \"Coverage\" stopped by the user; nothing added.");
    }
    ResetAbortForTest();
}

// A clear step of 40 and 40 points needs no permutation and no edge test:
// the largest arc's scan over the whole profile is the work, and it polls.
// A stop asked as it begins ends the segmentation with nothing added;
// without one the step is found.
TEST(ProfSegment, CBSPollsInsideTheScanOfAWholeSegment) {
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop);
        ResetAbortForTest();
        TChart chart;
        TChartSeries& s = chart.AddSeries(TSeriesKind::FastLine);
        s.Title = "Coverage";
        for (int j = 0; j < 80; ++j) s.AddXY(j + 1, j < 40 ? 10 : 30);
        int events = 0;
        tAbortPoll poll([&] {
            ++events;
            if (stop) RequestAbort();
        });
        std::vector<std::string> log;
        EXPECT_EQ(DoSegmentation(chart, Params(4), log, &poll), !stop);
        EXPECT_GE(events, 1);
        ASSERT_FALSE(log.empty());
        if (stop) {
            EXPECT_EQ(chart.SeriesCount(), 1);
            EXPECT_EQ(log.back(), "Segmentation of \"Coverage\" stopped by the user; nothing added.");
        } else {
            ASSERT_EQ(chart.SeriesCount(), 2);
            EXPECT_EQ(log.back(), "Segmentation of \"Coverage\": 2 segments.");
            EXPECT_FLOAT_EQ(float(chart.Series(1).YValue(39)), 10.0f);
            EXPECT_FLOAT_EQ(float(chart.Series(1).YValue(40)), 30.0f);
        }
    }
    ResetAbortForTest();
}

TEST(ProfSegmentPicture, SegmentedProfileFrame) {
    // A coverage-like profile of three levels with noise, and its segments.
    TChart chart;
    chart.Width = 640;
    chart.Height = 320;
    chart.Title = "Segmentation";
    TChartSeries& s = chart.AddSeries(TSeriesKind::FastLine);
    s.Title = "Coverage";
    unsigned state = 7;
    for (int j = 0; j < 300; ++j) {
        state = state * 1103515245u + 12345u;
        const double noise = double((state >> 16) % 1000) / 1000.0 - 0.5;
        const double level = j < 100 ? 10 : j < 180 ? 25 : 15;
        s.AddXY(j + 1, level + 4 * noise);
    }
    std::vector<std::string> log;
    ASSERT_TRUE(DoSegmentation(chart, Params(2, 20, 20, 5), log));
    EXPECT_EQ(log.back(), "Segmentation of \"Coverage\": 3 segments.");
    chart.Series(1).LinePen.Width = 2;
    lwtest::TempDir dir;
    const std::string file = dir / "profile-segmented.png";
    ASSERT_TRUE(chart.SaveToPNGFile(file));
    EXPECT_FALSE(lwtest::TempDir::Read(file).empty());
    TBitmap frame;
    chart.GetImage(frame);
    EXPECT_TRUE(DumpFrame(frame, "profile-segmented"));
}

}  // namespace
}  // namespace lw
