// The table of missing values (tests/data/na_sweep.txt, written by R with NA,
// NaN, Inf, empty cells, 1e39, a word and an unpaired quote) handed by the
// Data view to the scatter plot and to the analyzer, and worked through their
// menus on Qt's offscreen platform: the missing spots are left out of every
// statistic and reference set, nothing becomes NaN and no "nan" is shown.
// The normalisation dialog is also worked as a user works it: opened by
// clicks on the plot's menus, a method clicked, Ok.
//
// Reference values, columns ALL_01005 (x) and ALL_01010 (y):
//   d <- read.table("tests/data/na_sweep.txt", sep = "\t", header = TRUE, quote = "",
//                   na.strings = c("NA", "NaN", ""), colClasses = rep("character", 7))
//   x <- suppressWarnings(as.numeric(d[, 1])); y <- suppressWarnings(as.numeric(d[, 2]))
//   ok <- is.finite(x) & is.finite(y)
//   mean((x / y)[ok & y > 0])          -> 0.939036435
//   median((x / y)[ok & y > 0])        -> 0.9486248054
//   coef(lm(log(y[ok]) ~ log(x[ok])))  -> 0.1022214657 0.9794563424
//   cor(log(x[ok]), log(y[ok]))        -> 0.9847013921
//   v <- x[is.finite(x)]: length 11, median 7.319, min 3.433, max 9.372
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pages/app/FilesPage.h"
#include "pages/batch/DataViewPage.h"
#include "engines/batch/DataView.h"
#include "root/ViewerHooks.h"
#include "services/ViewerRecords.h"
#include "services/fLogwin.h"
#include "table/EngineHost.h"
#include "tests/qt/DataViewHandOver.h"
#include "tests/qt/ScreenSupport.h"
#include "tests/qt/ScreenUser.h"
#include "tests/qt/ViewerScreen.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/StringList.h"
#include "viewers/MCA.h"
#include "viewers/ScatPaint.h"
#include "viewers/ScatPlot.h"
#include "viewers/dSelCtrl.h"

namespace lw {
namespace {

using lwtest::W;

const std::string kSweep = std::string(LW_SOURCE_DIR) + "/tests/data/na_sweep.txt";

// The Data view's hand-over of the table: columns X and Y (1-based, the
// name column 1), no flag column; Mode 1 scatter plot.
struct tHandOver : lwtest::tDataViewHandOver {
    tHandOver(const std::string& Table, int X, int Y) : tDataViewHandOver(Table, 1, {0, X, Y, 0, 1, 0, 0}) {
        EXPECT_TRUE(Read) << Table;
    }
};

using lwtest::MenuEntry;

class MissingSweep : public lwtest::OffscreenViewerTest<> {
protected:
    void SetUp() override {
        // No log window open: one an earlier test opened is gone with its
        // forms, but not the mark that one is open.
        LogWindow = nullptr;
        LogWindowOpen = false;
        OffscreenViewerTest::SetUp();
    }
    void TearDown() override {
        Brindle_MCA = nullptr;
        OffscreenViewerTest::TearDown();
    }
    static void Tick(int n = 3) {
        for (int i = 0; i < n; ++i) ScreenTick();
    }
    // A scatter plot of the sweep table's columns 2 and 3, on screen.
    TBrindle_ScatterPlot* Plot(const std::string& Table = kSweep) {
        tHandOver h(Table, 2, 3);
        TBrindle_ScatterPlot* plot = lwtest::ScatterPlotOf(h);
        if (plot) plot->SetBounds(40, 40, 792, 560);
        Tick();
        return plot;
    }
    static void Run(TBrindle_ScatterPlot& p, const std::vector<QString>& path) {
        QAction* a = MenuEntry(p, path);
        ASSERT_TRUE(a) << path.back().toStdString();
        a->trigger();
        Tick();
    }
};

std::vector<float> Values(const TBrindle_ScatterPlot& p, int Set) {
    return {p.Data[ix(Set)].Values + 1, p.Data[ix(Set)].Values + 1 + p.Data[1].DP};
}

// Mean and median ratio centring: R's ratio of the complete spots; with a
// ratio below 1 every finite X is divided by it, the missing ones stay
// missing, Y is unchanged; the plot keeps a finite scale.
TEST_F(MissingSweep, ScatterPlotRatioCentringLeavesMissingSpotsOut) {
    struct Case {
        QString Entry;
        double Ratio;
    };
    for (const Case& c : {Case{"Mean ratio centering", 0.939036435}, Case{"Median ratio centering", 0.9486248054}}) {
        SCOPED_TRACE(c.Entry.toStdString());
        TBrindle_ScatterPlot* p = Plot();
        ASSERT_TRUE(p);
        ASSERT_EQ(p->Data[1].DP, 16);
        const std::vector<float> x = Values(*p, 1), y = Values(*p, 2);
        Run(*p, {"&Normalisation", "&Compensate", c.Entry});
        const std::vector<float> x2 = Values(*p, 1), y2 = Values(*p, 2);
        for (std::size_t i = 0; i < x.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(std::isfinite(x2[i]), std::isfinite(x[i]));
            if (std::isfinite(x[i])) {
                EXPECT_NEAR(x2[i], x[i] / c.Ratio, 1e-5 * x[i]);
            }
            EXPECT_EQ(std::isnan(y2[i]), std::isnan(y[i]));
            if (!std::isnan(y[i])) {
                EXPECT_EQ(y2[i], y[i]);
            }
        }
        EXPECT_TRUE(std::isfinite(p->Data[1].Max) && p->Data[1].Max > 9);
        p->Close();
        Tick();
    }
}

// Normalisation > Statistics: the box shows R's ratios and regression of the
// complete spots, and no "nan" or "inf" anywhere.
TEST_F(MissingSweep, ScatterPlotStatisticsShowNoNan) {
    TBrindle_ScatterPlot* p = Plot();
    ASSERT_TRUE(p);
    ClearShownBoxes();
    Run(*p, {"&Normalisation", "&Statistics"});
    ASSERT_EQ(ShownBoxes().size(), 1u);
    const std::string& t = ShownBoxes()[0].Text;
    EXPECT_EQ(t.find("nan"), std::string::npos) << t;
    EXPECT_EQ(t.find("inf"), std::string::npos) << t;
    EXPECT_NE(t.find("Mean ratio :   0.94"), std::string::npos) << t;
    EXPECT_NE(t.find("Median ratio :   0.95"), std::string::npos) << t;
    EXPECT_NE(t.find("C2=    0.1022  +   0.9795 x C1"), std::string::npos) << t;
    EXPECT_NE(t.find("Correlation coefficient= 0.9847"), std::string::npos) << t;
}

// The other runs of the plot (Ctrl+Shift+N with the stored method, global
// variance): no finite value becomes NaN; the sequential-iterative median
// moves each finite spot exactly as it moves it in the same table without
// the spots that hold a missing value; the framed volume run changes X.
TEST_F(MissingSweep, ScatterPlotRunsMoveOnlyTheFiniteSpots) {
    // The sweep table's lines whose columns 2 and 3 both hold numbers.
    std::vector<int> complete;
    const std::string clean = ::testing::TempDir() + "/na_sweep_complete.txt";
    {
        TStringList L;
        ASSERT_TRUE(L.LoadFromFile(kSweep));
        TStringList out;
        out.Add(L[0]);
        TBrindle_ScatterPlot* all = Plot();
        ASSERT_TRUE(all);
        for (int i = 1; i <= all->Data[1].DP; ++i)
            if (std::isfinite(all->Data[1].Values[i]) && std::isfinite(all->Data[2].Values[i])) {
                complete.push_back(i);
                out.Add(L[i]);
            }
        ASSERT_TRUE(out.SaveToFile(clean));
        all->Close();
    }
    ASSERT_GE(complete.size(), 9u);
    auto run = [&](TBrindle_ScatterPlot& p, int Method, int Frames) {
        p.NormMethod = Method;
        p.NormSEQITWindow = 4;
        p.NormFrameNumber = Frames;
        p.NeedleSpecificNormalisation = false;
        QTest::keyClick(W(p.PlotBox), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        Tick();
    };
    {
        TBrindle_ScatterPlot* a = Plot();
        TBrindle_ScatterPlot* b = Plot(clean);
        ASSERT_TRUE(a && b);
        run(*a, 105, 0);
        run(*b, 105, 0);
        for (std::size_t k = 0; k < complete.size(); ++k)
            EXPECT_FLOAT_EQ(a->Data[1].Values[complete[k]], b->Data[1].Values[k + 1]) << complete[k];
    }
    struct Case {
        int Method, Frames;
        QString Entry;
    };
    for (const Case& c : {Case{1, 2, ""}, Case{2, 2, ""}, Case{0, 0, "Global variance normalisation"}}) {
        SCOPED_TRACE(c.Method);
        TBrindle_ScatterPlot* p = Plot();
        ASSERT_TRUE(p);
        const std::vector<float> x = Values(*p, 1), y = Values(*p, 2);
        if (c.Entry.isEmpty())
            run(*p, c.Method, c.Frames);
        else
            Run(*p, {"&Normalisation", "&Compensate", c.Entry});
        const std::vector<float> x2 = Values(*p, 1), y2 = Values(*p, 2);
        bool changed = false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            EXPECT_EQ(std::isfinite(x2[i]), std::isfinite(x[i])) << i + 1;
            EXPECT_EQ(std::isfinite(y2[i]), std::isfinite(y[i])) << i + 1;
            changed = changed || x2[i] != x[i] || y2[i] != y[i];
        }
        EXPECT_TRUE(changed);
        p->Close();
        Tick();
    }
}

// The analyzer handed column 2 by the Data view: the 11 finite values make
// the set (median, range as R's), and Compute > Median nomalisation logs R's
// median and no "nan".
TEST_F(MissingSweep, AnalyzerTakesTheFiniteValuesOnly) {
    Brindle_MCA = CreateForm<TBrindle_MCA>(nullptr);
    Brindle_MCA->SetBounds(30, 30, 700, 520);
    tHandOver h(kSweep, 2, 3);
    DataViewHistogram(h.Plot);
    Tick();
    const tMCASingle_Data& s = Brindle_MCA->MCA_Data.Sets[1];
    ASSERT_EQ(s.DP, 11);
    EXPECT_FLOAT_EQ(s.Median, 7.319f);
    EXPECT_FLOAT_EQ(s.Min, 3.433f);
    EXPECT_FLOAT_EQ(s.Max, 9.372f);
    int counted = 0;
    for (int k = 0; k <= s.Channels; ++k) counted += int(s.Histo[ix(k)]);
    EXPECT_EQ(counted, 11);
    Log_Clear();
    QAction* a = MenuEntry(*Brindle_MCA, {"&Compute", "&Median nomalisation"});
    ASSERT_TRUE(a);
    a->trigger();
    Tick();
    ASSERT_TRUE(LogWindow);
    const std::string text = LogWindow->Memo.Lines.Text();
    EXPECT_NE(text.find("Set1: Median=       7.319"), std::string::npos) << text;
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
}

// The main window on screen, with the sweep table on its selected-file list.
class MissingSweepScreen : public lwtest::screen::ScreenUserTest {
protected:
    TBrindle_ScatterPlot* SweepPlot() {
        TForm1& f = Main();
        std::ifstream in(kSweep, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string table = WorkFile("na_sweep.txt");
        WriteText(table, text.str());
        f.List_Files.Items.Clear();
        f.List_Files.Items.Add(table);
        return FromDataView<TBrindle_ScatterPlot>("Scatter plot", {"2", "3"});
    }
};

// The texts the plot paints.
struct tPaintedTexts : TCanvasRecorder {
    void Polyline(const TCanvas&, std::span<const TPoint>) override {}
    void Polygon(const TCanvas&, std::span<const TPoint>) override {}
    void Rectangle(const TCanvas&, const TRect&) override {}
    void Ellipse(const TCanvas&, const TRect&) override {}
    void FillRect(const TCanvas&, const TRect&, bool) override {}
    void Text(const TCanvas&, int, int, std::string_view t) override { Texts.emplace_back(t); }
    std::vector<std::string> Texts;
};

// The sweep table's scatter plot normalised as a user does it: Normalisation >
// Compensate > Normalisation dialog by clicks on the menus, "Mean ratio
// centering" of the global methods clicked, Ok. X of every complete spot is
// divided by R's ratio of the complete spots (the value above,
// mean((x / y)[ok & y > 0]) = 0.939036435, a ratio below 1), a missing value
// stays missing, Y stays; the plot says "Mean ratio centered" and draws the
// spots.
TEST_F(MissingSweepScreen, NormalisationDialogMeanRatioCentring) {
    namespace s = lwtest::screen;
    TBrindle_ScatterPlot* plot = SweepPlot();
    ASSERT_TRUE(plot);
    ASSERT_EQ(plot->Data[1].DP, 16);
    plot->SetBounds(40, 40, 792, 560);
    s::Tick();
    s::Activate(s::W(*plot));
    const std::vector<float> x = Values(*plot, 1), y = Values(*plot, 2);

    bool answered = false;
    s::OnDialog("Brindlecore - Set compensation parameters", [&](QWidget& d) {
        auto* dialog = s::Shown<TdSelectControls>();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->PageControl1.ActivePage(), &dialog->TS_Normalisation);
        // The second button of the global methods (the first of two "Mean ratio centering").
        ASSERT_EQ(TdSelectControls::MethodCodes[1], 2);
        s::Click(s::W(dialog->RB_Method[1]));
        s::Tick(1);
        EXPECT_TRUE(dialog->RB_Method[1].Checked);
        EXPECT_FALSE(dialog->RB_Method[0].Checked);
        answered = true;
        s::Press(d, "Ok");
    });
    auto* bar = qobject_cast<QMainWindow*>(s::W(*plot))->menuBar();
    ASSERT_TRUE(bar);
    QAction* norm = nullptr;
    for (QAction* a : bar->actions())
        if (s::Caption(*a) == "Normalisation") norm = a;
    ASSERT_TRUE(norm);
    s::Click(bar, bar->actionGeometry(norm).center());
    s::Choose("Compensate");
    s::Choose("Normalisation dialog");
    lwtest::ScreenWaitFor([&] { return answered; });
    s::Tick();
    ASSERT_TRUE(answered);
    EXPECT_FALSE(s::Shown<TdSelectControls>());
    EXPECT_EQ(plot->NormMethod, 2);

    const std::vector<float> x2 = Values(*plot, 1), y2 = Values(*plot, 2);
    int complete = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(std::isfinite(x2[i]), std::isfinite(x[i]));
        if (std::isfinite(x[i])) {
            EXPECT_NEAR(x2[i], x[i] / 0.939036435, 1e-5 * x[i]);
        }
        EXPECT_EQ(std::isfinite(y2[i]), std::isfinite(y[i]));
        if (std::isfinite(y[i])) {
            EXPECT_EQ(y2[i], y[i]);
        }
        complete += std::isfinite(x[i]) && std::isfinite(y[i]);
    }
    EXPECT_EQ(complete, 9);  // sum(ok)
    EXPECT_EQ(NormalisationSummary(*plot), "Mean ratio centered");

    // On screen: the normalisation line and the spots' markers in the graph.
    QWidget* box = s::W(plot->PlotBox);
    ASSERT_TRUE(box);
    tPaintedTexts painted;
    plot->PlotBox.Canvas().Recorder = &painted;
    plot->PlotBox.Invalidate();
    const QImage shot = box->grab().toImage();
    plot->PlotBox.Canvas().Recorder = nullptr;
    if (const char* shots = std::getenv("LW_SCREENSHOT_DIR"))
        s::W(*plot)->grab().save(QString(shots) + "/scatter-plot-na-mean-ratio.png");
    EXPECT_NE(std::find(painted.Texts.begin(), painted.Texts.end(), "Normalisation : Mean ratio centered"),
              painted.Texts.end());
    const TColor c = TColor(Preferences.Colour[1]);
    const QRgb marker = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    int drawn = 0;
    for (int py = plot->GraphY1 + 1; py < plot->GraphY2 && py < shot.height(); ++py)
        for (int px = plot->GraphX1 + 1; px < plot->GraphX2 && px < shot.width(); ++px)
            drawn += (shot.pixel(px, py) & 0xFFFFFFu) == (marker & 0xFFFFFFu);
    EXPECT_GT(drawn, 0) << "no spot drawn";
}

}  // namespace
}  // namespace lw
