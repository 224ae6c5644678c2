// The sweep table (tests/data/na_sweep.txt, written by make-na-sweep.R:
// sixteen ALL probes with NA, NaN, +-Inf, +-1e39, empty cells, a word, an
// unpaired quote and R's heading one field short) fed through every Data
// view view and the viewers they hand to, the profile viewer's import, paste
// and transforms, the ratio view and the two-group window. Nothing crashes,
// no "nan" or "inf" is written where a number belongs, and every statistic
// is R's over the values present.
//
// The R values below come from the table read as
//   m <- read.delim("na_sweep.txt", colClasses = "character", quote = "", check.names = FALSE)
//   num <- function(s) { x <- suppressWarnings(as.numeric(s)); x[!is.finite(x) | abs(x) > 3.4028235e38] <- NA; x }
//   v <- sapply(m, num)        # 1e39 is beyond single precision: missing too
//   x <- v[, 1]; y <- v[, 2]   # ALL_01005 and ALL_01010, fields 2 and 3 of a line
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pages/batch/DataViewPage.h"
#include "profileviewer/ProfFilter.h"
#include "profileviewer/ProfImport.h"
#include "profileviewer/ProfSettings.h"
#include "profileviewer/ProfTransform.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/ProfWindow.h"
#include "profileviewer/dUMWW.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/Graphics.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "viewers/CV_Main.h"
#include "viewers/MCA.h"
#include "viewers/RatView.h"
#include "viewers/ScatFiles.h"
#include "viewers/ScatPlot.h"

namespace {

using namespace lw;

std::string SweepTable() {
    std::ifstream in(std::string(LW_SOURCE_DIR) + "/tests/data/na_sweep.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The cells of field F (1-based) of the data lines, one a line.
std::string SweepColumn(int F) {
    std::istringstream in(SweepTable());
    std::string line, out;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
        std::vector<std::string> f{""};
        for (char c : line) c == '\t' ? f.push_back("") : f.back().push_back(c);
        out += (F <= isize(f) ? f[ix(F - 1)] : std::string()) + "\n";
    }
    return out;
}

int Present(const std::vector<float>& V, std::size_t From = 1) {
    int n = 0;
    for (std::size_t i = From; i < V.size(); ++i) {
        EXPECT_FALSE(std::isinf(V[i])) << i;  // missing is NaN, never an infinity
        n += std::isfinite(V[i]) ? 1 : 0;
    }
    return n;
}

template <class T>
std::vector<T*> Windows(TForm& Owner) {
    std::vector<T*> v;
    for (int i = 0; i < Owner.ComponentCount(); ++i)
        if (auto* w = dynamic_cast<T*>(Owner.Components(i))) v.push_back(w);
    return v;
}

class MissingSweep : public lwtest::MainFormTest {
protected:
    TDataViewPage& Page() { return *form_->DataViewPage; }
    void View(const std::string& Item, const std::string& c1, const std::string& c2, const std::string& Row = "1") {
        Page().DataView_LB1.ItemIndex = Page().DataView_LB1.Items.IndexOf(Item);
        Page().DataView_Edit[0].Text = c1;
        Page().DataView_Edit[1].Text = c2;
        Page().DataView_Edit[3].Text = "1";
        Page().DataView_Edit_Row.Text = Row;
        Page().DataView_ButtonViewPlot.Click();
        ASSERT_TRUE(Page().LastRun) << Item << ": " << Page().LastRun.Text;
    }
};

// Every view of the Data view page, with the main window's own viewers.
TEST_F(MissingSweep, EveryDataViewViewLeavesMissingCellsOut) {
    const std::string path = AddFile(*form_, "na_sweep.txt", SweepTable());
    struct Case {
        const char* item;
        const char *c1, *c2;
        int presentX, presentY;  // values drawn
        bool presets = false;    // the item's own edits, with the table's columns typed over Col1 and Col2
    } const cases[] = {
        // sum(!is.na(x)) 11, sum(!is.na(y)) 11
        {"Scatter plot", "2", "3", 11, 11},
        // The presets: flags from column 8 (not in the table: every spot normal), names from column 5,
        // control keys that no name holds
        {"Scatter plot (Brindlecore presets)", "2", "3", 11, 11, true},
        // ALL_04007 and ALL_04008 hold 1e39 and -1e39: colSums(!is.na(v[, 5:6])) 12 13
        {"Scatter plot", "6", "7", 12, 13},
        // log2(x / y) of the complete cases: sum(complete.cases(x, y)) 9
        {"Ratio / Intensity plot", "2", "3", 11, 9},
        {"Ratio / Ranked-Intensity plot", "2", "3", 11, 9},
        // qqplot(x, y): 11 quantiles each
        {"Quantile plot", "2", "3", 11, 11},
    };
    for (const Case& c : cases) {
        const std::size_t before = Windows<TBrindle_ScatterPlot>(*form_).size();
        if (c.presets) {
            TListBox& list = Page().DataView_LB1;
            list.ClickItem(list.Items.IndexOf(c.item));
            EXPECT_EQ(Page().DataView_Edit[2].Text, "8");
            EXPECT_EQ(Page().DataView_Edit[3].Text, "5");
            EXPECT_EQ(Page().DataView_Edit_Param[0].Text, "cont cy3 cy5 h2o empty");
            Page().DataView_Edit[0].Text = c.c1;
            Page().DataView_Edit[1].Text = c.c2;
            Page().DataView_Edit_Row.Text = "1";
            Page().DataView_ButtonViewPlot.Click();
            ASSERT_TRUE(Page().LastRun) << c.item << ": " << Page().LastRun.Text;
            // The views below have no flag column and no control keys.
            Page().DataView_Edit[2].Text.clear();
            Page().DataView_Edit_Param[0].Text.clear();
        } else {
            View(c.item, c.c1, c.c2);
        }
        const auto plots = Windows<TBrindle_ScatterPlot>(*form_);
        ASSERT_EQ(plots.size(), before + 1) << c.item;
        TBrindle_ScatterPlot& p = *plots.back();
        std::vector<float> x(p.Data[1].Values, p.Data[1].Values + p.Data[1].DP + 1);
        std::vector<float> y(p.Data[2].Values, p.Data[2].Values + p.Data[2].DP + 1);
        EXPECT_EQ(Present(x), c.presentX) << c.item << " " << c.c1;
        EXPECT_EQ(Present(y), c.presentY) << c.item << " " << c.c2;
        TBitmap image;
        p.ViewImage(image);  // drawn without a sanitizer report
        if (c.presets) {
            // Mean ratio centring on the presets' plot: no spot with a missing channel is a reference spot.
            //   ok <- !is.na(x) & !is.na(y); mean((x / y)[ok & y > 0])   # 0.939036435
            // Each finite X is divided by it, a missing one stays missing, Y stays.
            ASSERT_EQ(p.Data[1].DP, 16);
            p.CompensateMeanRatioCentering.Click();
            for (int i = 1; i <= 16; ++i) {
                const float x2 = p.Data[1].Values[i], y2 = p.Data[2].Values[i];
                EXPECT_EQ(std::isfinite(x2), std::isfinite(x[ix(i)])) << i;
                if (std::isfinite(x[ix(i)])) {
                    EXPECT_NEAR(x2, x[ix(i)] / 0.939036435, 1e-5 * x[ix(i)]) << i;
                }
                EXPECT_EQ(std::isfinite(y2), std::isfinite(y[ix(i)])) << i;
                if (std::isfinite(y[ix(i)])) {
                    EXPECT_EQ(y2, y[ix(i)]) << i;
                }
            }
            p.ViewImage(image);
        }
    }
    // The quantiles themselves: q <- qqplot(x, y, plot.it = FALSE)
    const TBrindle_ScatterPlot& q = *Windows<TBrindle_ScatterPlot>(*form_).back();
    const float qx[] = {3.433f, 3.656f, 3.900f, 5.046f, 5.925f, 7.319f, 7.597f, 7.624f, 8.571f, 8.904f, 9.372f};
    const float qy[] = {3.002f, 3.854f, 3.921f, 4.208f, 5.913f, 6.169f, 7.479f, 7.654f, 9.322f, 9.904f, 10.428f};
    ASSERT_EQ(q.Data[1].DP, 11);
    for (int i = 1; i <= 11; ++i) {
        EXPECT_FLOAT_EQ(q.Data[1].Values[i], qx[i - 1]) << i;
        EXPECT_FLOAT_EQ(q.Data[2].Values[i], qy[i - 1]) << i;
    }

    // The write-back of x and y into the table: a missing spot keeps its
    // cells' text; nothing writes "nan" or "inf".
    Page().DataView_Edit_Param[3].Text = "2,3";
    View("Scatter plot", "2", "3");
    Page().DataView_Edit_Param[3].Text.clear();
    ASSERT_TRUE(WriteBackTarget(*Windows<TBrindle_ScatterPlot>(*form_).back()).Ok());
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes.find("nan"), std::string::npos);
    EXPECT_EQ(bytes.find("inf"), std::string::npos);
    EXPECT_NE(bytes.find("1001_at\t5.05\tNA\t"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("1011_s_at\tNA\tNaN\tInf\t"), std::string::npos) << bytes;
    AddFile(*form_, "na_sweep.txt", SweepTable());  // the table as R wrote it again
    form_->List_Files.Items.Clear();
    form_->List_Files.Items.Add(path);

    // The column profile: colSums(!is.na(v))[1] 11 of 16 points.
    View("Column's profile", "2", "0");
    auto viewers = Windows<TProfileViewer>(*form_);
    ASSERT_EQ(viewers.size(), 1u);
    std::vector<float> profile;
    for (const TChartPoint& pt : viewers[0]->Chart1->Series(0).Points) profile.push_back(float(pt.Y));
    EXPECT_EQ(profile.size(), 16u);
    EXPECT_EQ(Present(profile, 0), 11);
    // The row profile of line 12 (100_g_at): NA NaN Inf 7.827 "" 7.984, two values.
    Page().DataView_Row = 12;
    View("Rows's profile", "2", "0", "12");
    viewers = Windows<TProfileViewer>(*form_);
    ASSERT_EQ(viewers.size(), 2u);
    profile.clear();
    for (const TChartPoint& pt : viewers[1]->Chart1->Series(0).Points) profile.push_back(float(pt.Y));
    EXPECT_EQ(Present(profile, 0), 2);
    for (TProfileViewer* v : viewers) v->Chart_Save("", 0);  // drawn

    // The histogram: the analyzer's set holds the values present.
    View("Column Histogram", "2", "0");

    // The heat map: every row, missing cells left unpainted.
    Page().DataView_Row = 2;
    Page().DataView_Column = 2;
    View("Heatmap", "2", "0");
    const auto maps = Windows<TCV_Form>(*form_);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0]->FD.LineCount, 16);
    int missing = 0;
    for (int g = 1; g <= maps[0]->FD.LineCount; ++g) {
        const tLine& l = std::as_const(maps[0]->FD)[g];
        for (int i = 1; i <= l.DP; ++i) missing += std::isnan(l.Value(i)) ? 1 : 0;
    }
    // sum(is.na(v)) 26
    EXPECT_EQ(missing, 26);
    TBitmap mosaic;
    maps[0]->PBox1.GetImage(mosaic);
}

// The profile viewer: the table imported column by column, pasted from the
// clipboard, and smoothed by the moving median.
TEST_F(MissingSweep, ProfileViewerImportPasteAndTransforms) {
    const std::string path = AddFile(*form_, "na_sweep.txt", SweepTable());
    TProfileViewer& v = *CreateForm<TProfileViewer>(form_.get());
    tImportTexts t = DefaultImportTexts();
    t[0] = path;
    t[3] = "2..7";  // every value column
    t[8] = "yes";   // no dialog
    ASSERT_TRUE(WriteImportTexts(ProfileViewerRegKey, t, false));
    v.ImportSeries_AutoSettings = true;
    ASSERT_TRUE(v.File_ImportOneSeries(path, 0, -1, -1, -1, -1));
    ASSERT_EQ(v.Chart1->SeriesCount(), 6);
    // colSums(!is.na(v)): 11 11 11 12 12 13
    const int present[] = {11, 11, 11, 12, 12, 13};
    for (int s = 0; s < 6; ++s) {
        std::vector<float> y;
        for (const TChartPoint& pt : v.Chart1->Series(s).Points) y.push_back(float(pt.Y));
        EXPECT_EQ(y.size(), 16u) << s;
        EXPECT_EQ(Present(y, 0), present[s]) << s;
    }
    // The moving median of width 3 over ALL_01005, the missing points left
    // out and kept missing:
    //   n <- length(x); sapply(1:n, function(j) if (is.na(x[j])) NA else
    //                          median(x[pmin(pmax((j - 1):(j + 1), 1), n)], na.rm = TRUE))
    const double nan = std::nan("");
    const double median[] = {7.597, 5.046, 4.473, nan, 7.248, 5.925, 7.624, 7.624,
                             8.904, 9.138, nan,   nan, nan,   3.433, nan,   7.319};
    std::vector<TChartSeries*> first{&v.Chart1->Series(0)};
    ASSERT_TRUE(Process(first, 4, "all", "3"));
    for (int i = 0; i < 16; ++i) {
        const double got = v.Chart1->Series(0).YValue(i);
        if (std::isnan(median[i])) {
            EXPECT_TRUE(std::isnan(got)) << i;
        } else {
            EXPECT_NEAR(got, median[i], 1e-5) << i;
        }
    }
    v.Chart_Save("", 0);

    // Median normalising of ALL_01010 (the second series):
    //   y / median(y, na.rm = TRUE), median 6.169; a missing point stays missing
    std::string info;
    std::vector<TChartSeries*> all;
    for (int s = 0; s < v.Chart1->SeriesCount(); ++s) all.push_back(&v.Chart1->Series(s));
    ASSERT_TRUE(Arithmetic_TransformData(all, 1003, "2", "", info));
    const double y[] = {7.479, nan,   4.208, 6.169, 5.913, 10.428, 3.854, nan,
                        9.904, 9.322, nan,   nan,   nan,   3.921,  3.002, 7.654};
    for (int i = 0; i < 16; ++i) {
        const double got = v.Chart1->Series(1).YValue(i);
        if (std::isnan(y[i])) {
            EXPECT_TRUE(std::isnan(got)) << i;
        } else {
            EXPECT_NEAR(got, y[i] / 6.169, 1e-5) << i;
        }
    }

    // A paste of the column ALL_04007 (1e+39 and three empty cells among its
    // values). The chart holds doubles, where 1e39 is a number:
    //   sum(is.finite(suppressWarnings(as.numeric(m[, 5]))))   # 13 points
    v.Chart1->FreeAllSeries();
    Clipboard().SetAsText(SweepColumn(6));
    v.Win->Menu("Edit > Paste data > y-data - column wise")->Click();
    ASSERT_EQ(v.Chart1->SeriesCount(), 1);
    EXPECT_EQ(v.Chart1->Series(0).Count(), 13);
    for (const TChartPoint& pt : v.Chart1->Series(0).Points) EXPECT_TRUE(std::isfinite(pt.Y));
}

// The ratio view: a pasted column counts its numbers only; 1e39, an empty
// cell and the empty piece after the last line lie in no channel.
TEST_F(MissingSweep, RatioViewPaste) {
    auto* view = CreateForm<TBrindle_RatioView>(form_.get());
    Clipboard().SetAsText(SweepColumn(6));
    view->Edit_Paste1.Click();
    const tRatioDataSet& s = view->D.Data[1];
    EXPECT_EQ(s.Count, 17);  // 16 lines and the empty piece after the last
    EXPECT_EQ(s.Total, 12);  // sum(!is.na(v[, 5]))
    EXPECT_EQ(view->D.Hist(1, 1), 0);
    // Both sets from two columns: log2 of the values present
    std::string both;
    const std::string a = SweepColumn(2), b = SweepColumn(3);
    std::istringstream ia(a), ib(b);
    for (std::string x, y; std::getline(ia, x) && std::getline(ib, y);) both += x + "\t" + y + "\n";
    Clipboard().SetAsText(both);
    view->Edit_PasteBoth.Click();
    EXPECT_EQ(view->D.Data[1].Total, 11);  // sum(!is.na(x))
    EXPECT_EQ(view->D.Data[2].Total, 11);  // sum(!is.na(y)); the empty cell's 0 has no log2
    TBitmap image;
    view->GetFormImage(image);
}

// The two-group window: the columns pasted into the groups.
//   wilcox.test(x, y)                                    # W = 58, p = 0.8976627
//   wilcox.test(x, y, exact = FALSE, correct = FALSE)    # p = 0.8696032
//   r <- rank(c(na.omit(x), na.omit(y)))                 # rank sums 124 and 129
//   mean(x, na.rm = TRUE); sd(x, na.rm = TRUE)           # 6.486091 2.194348
//   mean(y, na.rm = TRUE); sd(y, na.rm = TRUE)           # 6.532182 2.624020
TEST_F(MissingSweep, TwoGroupWindow) {
    auto* w = CreateForm<TdUMannWhitneyWilcoxon>(form_.get());
    w->Show();
    w->Button_Clear.Click();
    Clipboard().SetAsText(SweepColumn(2));
    w->Button_Paste1.Click();
    Clipboard().SetAsText(SweepColumn(3));
    w->Button_Paste2.Click();
    ASSERT_TRUE(w->TwoUnpaired_BB_Evaluate2Click());
    const TStringGrid& g = w->TwoUnpaired_SG1;
    EXPECT_EQ(g.Cells(1, 1), "11");
    EXPECT_EQ(g.Cells(2, 1), "11");
    EXPECT_EQ(g.Cells(3, 1), "124");
    EXPECT_EQ(g.Cells(4, 1), "129");
    EXPECT_EQ(w->U1, 58);
    EXPECT_EQ(g.Cells(7, 1), "8.977E-001");
    EXPECT_EQ(g.Cells(7, 2), "8.696E-001");

    w->Mode = 2;
    ASSERT_TRUE(w->TwoUnpaired_BB_Evaluate2Click());
    EXPECT_EQ(g.Cells(1, 7), "11");
    EXPECT_NEAR(std::stod(g.Cells(2, 7)), 6.486091, 1e-5);
    EXPECT_NEAR(std::stod(g.Cells(3, 7)), 2.194348, 1e-5);
    EXPECT_EQ(g.Cells(4, 7), "11");
    EXPECT_NEAR(std::stod(g.Cells(5, 7)), 6.532182, 1e-5);
    EXPECT_NEAR(std::stod(g.Cells(6, 7)), 2.624020, 1e-5);
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c) {
            EXPECT_EQ(g.Cells(c, r).find("nan"), std::string::npos) << c << "," << r;
            EXPECT_EQ(g.Cells(c, r).find("inf"), std::string::npos) << c << "," << r;
        }
}

}  // namespace
