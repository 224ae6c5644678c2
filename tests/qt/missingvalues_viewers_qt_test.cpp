// Missing values through the viewers' filters, normalisations and outputs, on
// Qt's offscreen platform with the user's menu entries and dialogs: the
// profile viewer's moving average, Gauss filter and Bin leave missing points
// out of each window and keep a missing point missing; the scatter plot's
// sequential-iterative median leaves spots without both values where they
// are and its quantile plot sorts each channel's values present; every file
// and copy the viewers write holds "NA" for a missing value, never "nan" or
// "inf".
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engines/batch/DataView.h"
#include "profileviewer/ProfExport.h"
#include "profileviewer/ProfImport.h"
#include "profileviewer/ProfLayouts.h"
#include "profileviewer/ProfSettings.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/ProfWindow.h"
#include "profileviewer/dUMWW.h"
#include "root/ViewerHooks.h"
#include "table/EngineHost.h"
#include "tests/qt/DataViewHandOver.h"
#include "tests/qt/ModalAnswer.h"
#include "tests/qt/ProfileViewerScreen.h"
#include "tests/qt/ScreenSupport.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/StringList.h"
#include "viewers/MCA.h"
#include "viewers/RatView.h"
#include "viewers/ScatFiles.h"
#include "viewers/ScatPlot.h"

namespace lw {
namespace {

const std::string kSweepTable = std::string(LW_SOURCE_DIR) + "/tests/data/na_sweep.txt";
const std::string kCoriell = std::string(LW_SOURCE_DIR) + "/tests/data/coriell_13330_excerpt.txt";

QWidget* Top(const TComponent& c) { return static_cast<QWidget*>(ScreenWidget(&c))->window(); }

void Ticks(int n = 3) {
    for (int i = 0; i < n; ++i) ScreenTick();
}

// The menu bar entry at Path (captions without "&" and shortcut), triggered
// as a click on it would.
void Choose(const TComponent& Window, const std::vector<std::string>& Path) {
    auto* win = qobject_cast<QMainWindow*>(Top(Window));
    ASSERT_TRUE(win);
    QList<QAction*> level = win->menuBar()->actions();
    QAction* a = nullptr;
    for (const std::string& p : Path) {
        a = nullptr;
        for (QAction* c : level)
            if (c->text().section('\t', 0, 0).remove('&').toStdString() == p) a = c;
        ASSERT_TRUE(a) << p;
        if (a->menu()) level = a->menu()->actions();
    }
    a->trigger();
    Ticks();
}

// Input dialogs come up on the screen; a file dialog picks the next name of
// SaveNames; message boxes are answered at once.
std::vector<std::string> SaveNames;
std::optional<TBoxAnswer> Answerer(const TBoxRequest& r) {
    if (r.Kind == TBoxKind::InputQuery || r.Kind == TBoxKind::InputBox) return std::nullopt;
    if ((r.Kind == TBoxKind::SaveDialog || r.Kind == TBoxKind::OpenDialog) && !SaveNames.empty()) {
        const std::string name = SaveNames.front();
        SaveNames.erase(SaveNames.begin());
        return TBoxAnswer::File(name);
    }
    return TBoxAnswer::Button(r.DefaultResult);
}

std::string FileText(const std::string& Name) {
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(Name, bytes)) << Name;
    return bytes;
}

// The tokens "nan" and "inf" (any case, signed or not, "infinity" too) in
// Text, with the line they stand in.
std::vector<std::string> NanTokens(const std::string& Text) {
    static const std::regex token(R"((^|[^A-Za-z])[+-]?(nan|inf|infinity)($|[^A-Za-z]))", std::regex::icase);
    std::vector<std::string> out;
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, token)) out.push_back(line);
    return out;
}

class ViewerMissingValues : public lwtest::ProfileViewerScreenTest {
protected:
    ViewerMissingValues() : ProfileViewerScreenTest(Answerer) {}
    void SetUp() override {
        SaveNames.clear();
        ProfileViewerScreenTest::SetUp();
    }
    void TearDown() override {
        Brindle_MCA = nullptr;
        ProfileViewerScreenTest::TearDown();
        SetBoxEcho(true);
    }
    // A profile viewer on screen with the table's columns imported.
    TProfileViewer* ImportedProfile(const std::string& Table, const std::string& YColumns,
                                    const std::string& XColumn = "1") {
        tImportTexts t = DefaultImportTexts();
        t[0] = Table;
        t[2] = XColumn;
        t[3] = YColumns;
        t[8] = "yes";  // no dialog
        EXPECT_TRUE(WriteImportTexts(ProfileViewerRegKey, t, false));
        auto* v = Application.CreateForm<TProfileViewer>();
        v->Show();
        v->SetBounds(30, 30, 900, 600);
        v->ImportSeries_AutoSettings = true;
        EXPECT_TRUE(v->File_ImportOneSeries(Table, 0, -1, -1, -1, -1));
        Ticks();
        return v;
    }
    // The scatter plot the Data view hands the sweep table's columns 2 and 3 to.
    TBrindle_ScatterPlot* SweepPlot() {
        const lwtest::tDataViewHandOver h(kSweepTable, 1, {0, 2, 3, 0, 1, 0, 0});
        EXPECT_TRUE(h.Read) << kSweepTable;
        TBrindle_ScatterPlot* p = lwtest::ScatterPlotOf(h);
        if (p) p->SetBounds(40, 40, 792, 560);
        Ticks();
        return p;
    }
};

std::vector<double> YValues(const TChartSeries& s) {
    std::vector<double> y;
    for (const TChartPoint& p : s.Points) y.push_back(p.Y);
    return y;
}

int MissingCount(const std::vector<double>& y) {
    return int(std::count_if(y.begin(), y.end(), [](double v) { return !std::isfinite(v); }));
}

// Coriell GM13330 (tests/data/coriell_13330_excerpt.txt, the first 300
// clones, 28 NA; tests/data/make-coriell-excerpt.R) smoothed through the
// menu, each window's missing points left out and each missing point kept:
//   y <- d$Coriell.13330; n <- length(y); clamp <- function(i) pmin(pmax(i, 1), n)
//   avg <- sapply(1:n, function(j) if (is.na(y[j])) NA else
//                 mean(y[clamp((j - 15):(j + 14))], na.rm = TRUE))
//   w <- round(exp(-(-2:2)^2 / 2) / sum(exp(-(-2:2)^2 / 2)), 7)
//   gauss <- sapply(1:n, function(j) if (is.na(y[j])) NA else
//                   weighted.mean(y[clamp(j + (-2:2))], w, na.rm = TRUE) * sum(w))
//   sum(is.na(avg)); sum(is.na(gauss))      # 28 28
TEST_F(ViewerMissingValues, ProfileSmoothingLeavesMissingPointsOutOfEachWindow) {
    struct Case {
        std::string Entry;
        QString Parameter;
        std::map<int, double> Expected;  // 1-based point, R's value
    } const cases[] = {
        {"Smooth (average)",
         "30",
         {{1, 0.140672767}, {18, 0.079809}, {20, 0.0754161852}, {35, 0.0411258889}, {150, 0.1015104}, {300, 0.0003269}}},
        {"Smooth (Gauss)",
         "5,1",
         {{1, 0.167654121},
          {18, 0.0945569271},
          {20, 0.0079633327},
          {35, -0.0533470662},
          {150, -0.00232364035},
          {300, -0.00274377722}}},
    };
    // A main window first, so that closing a viewer closes only the viewer.
    Application.CreateForm<TForm>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Entry);
        TProfileViewer* v = ImportedProfile(kCoriell, "2");
        ASSERT_EQ(v->Chart1->SeriesCount(), 1);
        const std::vector<double> before = YValues(v->Chart1->Series(0));
        ASSERT_EQ(before.size(), 300u);
        ASSERT_EQ(MissingCount(before), 28);  // sum(is.na(y))
        int answered = 0;
        lwtest::AnswerNextModal({"all", c.Parameter}, &answered);
        Choose(*v, {"Edit", "Transform data", c.Entry});
        ASSERT_EQ(answered, 1);
        const std::vector<double> after = YValues(v->Chart1->Series(0));
        ASSERT_EQ(after.size(), 300u);
        EXPECT_EQ(MissingCount(after), 28);
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(std::isfinite(after[i]), std::isfinite(before[i])) << i + 1;
        EXPECT_TRUE(std::isnan(after[18]) && std::isnan(after[32]));  // points 19 and 33 are NA
        for (const auto& [point, value] : c.Expected)
            EXPECT_NEAR(after[ix(point - 1)], value, 2e-6 + 1e-5 * std::fabs(value)) << point;
        v->Close();
        Ticks();
    }
}

// Bin 3 over NA, 8, 1e-9: mean(c(NA, 8, 1e-9), na.rm = TRUE) = 4; a bin of
// missing values only is a missing point: mean(c(NA, NA, NA), na.rm = TRUE)
// is NaN.
TEST_F(ViewerMissingValues, BinTakesTheMeanOfTheValuesPresent) {
    auto* v = Application.CreateForm<TProfileViewer>();
    v->Show();
    const float nan = std::nanf("");
    std::vector<float> y{0, nan, 8, 1e-9f, nan, nan, nan};
    v->Get_Line(0, 6, y, "bins");
    Ticks();
    int answered = 0;
    lwtest::AnswerNextModal({"all", "3"}, &answered);
    Choose(*v, {"Edit", "Transform data", "Bin"});
    ASSERT_EQ(answered, 1);
    const TChartSeries& s = v->Chart1->Series(0);
    ASSERT_EQ(s.Count(), 2);
    EXPECT_NEAR(s.YValue(0), 4.0, 1e-6);
    EXPECT_TRUE(std::isnan(s.YValue(1)));
}

std::vector<float> Channel(const TBrindle_ScatterPlot& p, int Set) {
    return {p.Data[ix(Set)].Values + 1, p.Data[ix(Set)].Values + 1 + p.Data[1].DP};
}

// The sequential-iterative median (Ctrl+Shift+N with method 105), over the
// whole set and grid-wise: a spot whose X or Y is missing has no intensity
// and no window; it keeps both values (1001_at: X 5.046, Y NA).
TEST_F(ViewerMissingValues, SequentialIterativeMedianLeavesIncompleteSpotsUnmoved) {
    for (const int grids : {0, 2}) {
        SCOPED_TRACE(grids);
        TBrindle_ScatterPlot* p = SweepPlot();
        ASSERT_TRUE(p);
        ASSERT_EQ(p->Data[1].DP, 16);
        const std::vector<float> x = Channel(*p, 1), y = Channel(*p, 2);
        p->NormMethod = 105;
        p->NormSEQITWindow = grids ? -4 : 4;
        p->SubGridNumber = std::max(grids, 1);
        p->NormFrameNumber = 0;
        p->NeedleSpecificNormalisation = false;
        QTest::keyClick(static_cast<QWidget*>(ScreenWidget(&p->PlotBox)), Qt::Key_N,
                        Qt::ControlModifier | Qt::ShiftModifier);
        Ticks();
        const std::vector<float> x2 = Channel(*p, 1), y2 = Channel(*p, 2);
        int incomplete = 0, moved = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (std::isfinite(x[i]) && std::isfinite(y[i])) {
                moved += x2[i] != x[i];
                continue;
            }
            ++incomplete;
            if (std::isfinite(x[i])) {
                EXPECT_EQ(x2[i], x[i]) << i + 1;
            } else {
                EXPECT_FALSE(std::isfinite(x2[i])) << i + 1;
            }
            EXPECT_EQ(std::isfinite(y2[i]), std::isfinite(y[i])) << i + 1;
        }
        EXPECT_EQ(incomplete, 7);  // sum(!complete.cases(x, y))
        EXPECT_GT(moved, 0);
        EXPECT_EQ(x2[1], 5.046f);  // 1001_at
        p->Close();
        Ticks();
    }
}

// Transform > Quantile plot: each channel ascending over its values present,
// the missing ones after them.
//   sort(x)   # 3.433 3.656 3.900 5.046 5.925 7.319 7.597 7.624 8.571 8.904 9.372
//   sort(y)   # 3.002 3.854 3.921 4.208 5.913 6.169 7.479 7.654 9.322 9.904 10.428
TEST_F(ViewerMissingValues, QuantilePlotSortsTheValuesPresent) {
    TBrindle_ScatterPlot* p = SweepPlot();
    ASSERT_TRUE(p);
    Choose(*p, {"Transform", "-> Quantile plot"});
    const float sx[] = {3.433f, 3.656f, 3.900f, 5.046f, 5.925f, 7.319f, 7.597f, 7.624f, 8.571f, 8.904f, 9.372f};
    const float sy[] = {3.002f, 3.854f, 3.921f, 4.208f, 5.913f, 6.169f, 7.479f, 7.654f, 9.322f, 9.904f, 10.428f};
    const std::vector<float> x = Channel(*p, 1), y = Channel(*p, 2);
    ASSERT_EQ(x.size(), 16u);
    for (int i = 0; i < 11; ++i) {
        EXPECT_FLOAT_EQ(x[ix(i)], sx[i]) << i + 1;
        EXPECT_FLOAT_EQ(y[ix(i)], sy[i]) << i + 1;
    }
    for (int i = 11; i < 16; ++i) {
        EXPECT_FALSE(std::isfinite(x[ix(i)])) << i + 1;
        EXPECT_FALSE(std::isfinite(y[ix(i)])) << i + 1;
    }
}

// File > Save > X/Y data and Edit > Copy data > Full table, chosen from the
// menus: a missing value is "NA" in its 12 characters, and a spot without
// both values has no ratio, fold value or log2 ratio (no "-100.00").
//   x[3]; y[3]; r <- x[3] / y[3]; -1 / r; log2(r)   # 1002_f_at: 3.90 4.21 0.93 -1.08 -0.11
TEST_F(ViewerMissingValues, ScatterPlotSavedAndCopiedValuesWriteNA) {
    TBrindle_ScatterPlot* p = SweepPlot();
    ASSERT_TRUE(p);
    const std::string xy = dir.Path() + "/xy.txt";
    SaveNames = {xy};
    Choose(*p, {"File", "Save", "X/Y data"});
    const std::string saved = FileText(xy);
    EXPECT_NE(saved.find("\r\n1001_at\t        5.05\t          NA\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\n1003_s_at\t          NA\t        6.17\r\n"), std::string::npos) << saved;
    EXPECT_TRUE(NanTokens(saved).empty()) << saved;

    Clipboard().SetAsText("");
    Choose(*p, {"Edit", "Copy data", "Full table"});
    const std::string copied = Clipboard().AsText();
    EXPECT_NE(copied.find("1001_at\t        5.05\t          NA\t          NA\t          NA\t          NA\r\n"),
              std::string::npos)
        << copied;
    EXPECT_NE(copied.find("1002_f_at\t        3.90\t        4.21\t        0.93\t       -1.08\t       -0.11\r\n"),
              std::string::npos)
        << copied;
    EXPECT_EQ(copied.find("-100.00"), std::string::npos) << copied;
    EXPECT_TRUE(NanTokens(copied).empty()) << copied;
}

// Every kind of output the viewers write, over the sweep table (NA, NaN,
// +-Inf, +-1e39, empty cells, a word): the scatter plot's saves and copies,
// the analyzer's and the ratio view's copies, the profile viewer's exports,
// copies and profile file, and the two-group window's results. No "nan" or
// "inf" token anywhere.
TEST_F(ViewerMissingValues, NoOutputWritesNanOrInf) {
    std::vector<std::pair<std::string, std::string>> outputs;  // what, text
    TBrindle_ScatterPlot* p = SweepPlot();
    ASSERT_TRUE(p);
    const std::vector<std::vector<std::string>> saves = {{"File", "Save", "Ratios"},
                                                         {"File", "Save", "X/Y data"},
                                                         {"File", "Save", "All data ((X/Y/Ratio)"},
                                                         {"File", "Save", "Full feature list"}};
    for (std::size_t k = 0; k < saves.size(); ++k) {
        const std::string name = dir.Path() + "/scatter" + std::to_string(k) + ".txt";
        SaveNames = {name};
        Choose(*p, saves[k]);
        outputs.emplace_back(saves[k].back(), FileText(name));
    }
    for (int mode = 1; mode <= 6; ++mode) outputs.emplace_back("copy " + std::to_string(mode), CopyDataText(*p, mode));

    // The analyzer with a pasted column, and the ratio view with both.
    Brindle_MCA = CreateForm<TBrindle_MCA>(nullptr);
    std::ostringstream x, y, both;
    {
        TStringList L;
        ASSERT_TRUE(L.LoadFromFile(kSweepTable));
        for (int i = 1; i < L.Count(); ++i) {
            std::vector<std::string> f;
            SplitByChar(L[i], '\t', f);
            x << (f.size() > 1 ? f[1] : "") << "\n";
            y << (f.size() > 2 ? f[2] : "") << "\n";
            both << (f.size() > 1 ? f[1] : "") << "\t" << (f.size() > 2 ? f[2] : "") << "\n";
        }
    }
    Clipboard().SetAsText(x.str() + "1e39\n");
    Brindle_MCA->Edit_PasteData.Click();
    outputs.emplace_back("analyzer copy", MCA_CopyDataText(Brindle_MCA->MCA_Data));
    auto* ratio = CreateForm<TBrindle_RatioView>(nullptr);
    Clipboard().SetAsText(both.str());
    ratio->Edit_PasteBoth.Click();
    outputs.emplace_back("ratio view copy", Ratio_CopyDataText(ratio->D));

    // The profile viewer: every column imported, then exported, copied and
    // saved as a profile file.
    TProfileViewer* v = ImportedProfile(kSweepTable, "2..7");
    ASSERT_EQ(v->Chart1->SeriesCount(), 6);
    const std::string tab = dir.Path() + "/export.txt", prof = dir.Path() + "/profile.txt";
    ASSERT_TRUE(v->File_ExportData(tab, 0, false));
    outputs.emplace_back("profile export", FileText(tab));
    // The BED-graph export, x the line's number: one file per series, the
    // header and one line per value present, none for a missing one.
    //   d <- as.matrix(read.delim("na_sweep.txt", colClasses = "character", quote = ""))
    //   x <- suppressWarnings(matrix(as.numeric(d), nrow(d)))
    //   colSums(is.finite(x) & abs(x) < 3.4e38)   # 11 11 11 12 12 13
    {
        TProfileViewer* b = ImportedProfile(kSweepTable, "2..7", "0");
        ASSERT_EQ(b->Chart1->SeriesCount(), 6);
        const std::string bed = dir.Path() + "/bed";
        ASSERT_TRUE(b->File_ExportData(bed, 1, false));
        const int present[] = {11, 11, 11, 12, 12, 13};
        for (int k = 0; k < 6; ++k) {
            const std::string text = FileText(BedGraphFileName(bed, b->Chart1->Series(k).Title));
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), present[k]) << text;
            EXPECT_EQ(text.find("\n\n"), std::string::npos) << text;
            outputs.emplace_back("bedgraph " + std::to_string(k + 1), text);
        }
        b->Close();
    }
    v->SaveChart_Data(prof);
    outputs.emplace_back("profile file", FileText(prof));
    int answered = 0;
    lwtest::AnswerNextModal({"all"}, &answered);
    Choose(*v, {"Edit", "Copy data"});
    EXPECT_EQ(answered, 1);
    outputs.emplace_back("profile copy", Clipboard().AsText());
    for (const std::string& entry : {std::string("Smooth (average)"), std::string("Smooth (Gauss)")}) {
        lwtest::AnswerNextModal({"all", entry == "Smooth (Gauss)" ? "5,1" : "3"}, &answered);
        Choose(*v, {"Edit", "Transform data", entry});
    }
    ASSERT_TRUE(v->File_ExportData(tab, 0, false));
    outputs.emplace_back("smoothed export", FileText(tab));
    const std::string profText = FileText(prof);
    EXPECT_NE(profText.find("NA"), std::string::npos) << profText;

    // The two-group window, both modes.
    auto* w = CreateForm<TdUMannWhitneyWilcoxon>(nullptr);
    w->Show();
    w->Button_Clear.Click();
    Clipboard().SetAsText(x.str());
    w->Button_Paste1.Click();
    Clipboard().SetAsText(y.str());
    w->Button_Paste2.Click();
    for (int mode : {1, 2}) {
        w->Mode = mode;
        w->TwoUnpaired_BB_Evaluate2Click();
        std::string cells;
        const TStringGrid& g = w->TwoUnpaired_SG1;
        for (int r = 0; r < g.RowCount(); ++r) {
            for (int c = 0; c < g.ColCount(); ++c) cells += g.Cells(c, r) + "\t";
            cells += "\n";
        }
        outputs.emplace_back("two-group " + std::to_string(mode), cells);
    }

    for (const auto& [what, text] : outputs) {
        EXPECT_FALSE(text.empty()) << what;
        const std::vector<std::string> bad = NanTokens(text);
        EXPECT_TRUE(bad.empty()) << what << ": " << (bad.empty() ? "" : bad.front());
    }
}

}  // namespace
}  // namespace lw
