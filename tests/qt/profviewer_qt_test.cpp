// The profile viewer on Qt's offscreen platform, driven through real input:
// a macro command typed into the memo of the "Info" page runs and its help
// appears there; the stacked view shows its charts in the chart panel,
// follows a resize, and an average made while stacked is still there after
// unstacking. With LW_SCREENSHOT_DIR set, pictures of the viewer with data.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "profileviewer/ProfFile.h"
#include "profileviewer/ProfLayouts.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/ProfWindow.h"
#include "profileviewer/dParaDial.h"
#include "profileviewer/dSel_HM_Col.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Forms.h"
#include "toolkit/qt/QtScreen.h"

namespace lw {
namespace {

std::optional<TBoxAnswer> Answer(const TBoxRequest& r) {
    TBoxAnswer a = TBoxAnswer::Button(r.DefaultResult);
    if (r.Kind == TBoxKind::InputBox || r.Kind == TBoxKind::InputQuery) a.Text = r.Value;
    return a;
}

QWidget* Widget(const TComponent& c) { return static_cast<QWidget*>(ScreenWidget(&c)); }

void Tick(int n = 3) {
    for (int i = 0; i < n; ++i) ScreenTick();
}

class ProfViewerScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static char arg0[] = "test_qt";
        static char* argv[] = {arg0, nullptr};
        ASSERT_TRUE(StartScreen(1, argv));
        RegisterProfileViewerArrangers();
        Application.ResetForTest();
        ClearAnswers();
        SetBoxEcho(false);
        SetAnswerer(Answer);
        v = Application.CreateForm<TProfileViewer>();
        for (int k = 1; k <= 3; ++k) {
            std::vector<float> y(201);
            for (int i = 1; i <= 200; ++i) y[std::size_t(i)] = float(k * 10 + (i % 40) * k);
            v->Get_Line(0, 200, y, "Profile " + std::to_string(k));
        }
        v->Show();
        v->SetBounds(30, 30, 900, 600);
        Tick();
    }
    void TearDown() override {
        SetAnswerer({});
        Application.ResetForTest();
        ClearAnswers();
        Tick();
    }
    // The menu bar entry with this caption, triggered as a click on it would.
    void Trigger(const std::string& caption) {
        auto* top = qobject_cast<QMainWindow*>(Widget(*v)->window());
        ASSERT_TRUE(top);
        for (QAction* a : top->menuBar()->findChildren<QAction*>()) {
            if (a->text().toStdString() == caption && !a->menu()) {
                a->trigger();
                Tick();
                return;
            }
        }
        FAIL() << "no menu entry " << caption;
    }
    void Shot(const std::string& name) {
        if (const char* dir = std::getenv("LW_SCREENSHOT_DIR"))
            Widget(*v)->window()->grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
    }
    lwtest::TempDir dir;
    lwtest::HomeGuard home{dir.Path()};
    TProfileViewer* v = nullptr;
};

TEST_F(ProfViewerScreen, AMacroTypedIntoTheInfoMemoRunsAndItsHelpAppearsThere) {
    auto* tabs = qobject_cast<QTabWidget*>(Widget(v->Win->PageControl1));
    ASSERT_TRUE(tabs);
    tabs->setCurrentWidget(Widget(v->Win->TS_Info));
    Tick();
    auto* memo = qobject_cast<QPlainTextEdit*>(Widget(v->Win->Memo));
    ASSERT_TRUE(memo);
    memo->setFocus();
    QTest::keyClicks(memo, "edit.transform.multiplyconstant=1;2");
    QTest::keyClick(memo, Qt::Key_Return);
    Tick();
    EXPECT_FLOAT_EQ(float(v->Chart1->Series(0).YValue(0)), 2 * (10 + 1));
    EXPECT_NE(memo->toPlainText().toStdString().find("Transform data - Series: 1; Paramter: 2"), std::string::npos);
    QTest::keyClicks(memo, "help");
    QTest::keyClick(memo, Qt::Key_Return);
    Tick();
    const std::string shown = memo->toPlainText().toStdString();
    EXPECT_NE(shown.find("Available commands:"), std::string::npos);
    EXPECT_NE(shown.find("view.save.clipboard # copy snapshot as bmp to clipboard"), std::string::npos);
    // The typed lines stay where they were typed, the help follows.
    EXPECT_LT(shown.find("help"), shown.find("Available commands:"));
    Shot("profile_viewer_info");
}

TEST_F(ProfViewerScreen, TheStackedViewShowsItsChartsAndAnAverageSurvivesUnstacking) {
    QWidget* chart = Widget(*v->Chart1);
    QWidget* panel = Widget(v->Win->StackPanel);
    ASSERT_TRUE(chart && panel);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_FALSE(panel->isVisible());
    Trigger("Multi series => Stacked chart");
    EXPECT_FALSE(chart->isVisible());
    ASSERT_TRUE(panel->isVisible());
    ASSERT_EQ(v->MultiChartNum(), 3);
    // The charts share the panel's height, and follow a resize of the window.
    auto heights = [&] {
        int sum = 0;
        for (const auto& c : v->Stack.Charts) sum += c->Height;
        return sum;
    };
    EXPECT_EQ(v->Win->StackPanel.Height, panel->height());
    EXPECT_GT(heights(), panel->height() - 3);
    const int before = panel->height();
    v->SetBounds(30, 30, 900, 760);
    Tick(5);
    EXPECT_GT(panel->height(), before);
    EXPECT_EQ(v->Stack.Charts[0]->Height, panel->height() / 3);
    // Each chart's profile is on the screen, in its third of the panel.
    QImage img = panel->grab().toImage();
    for (int i = 0; i < 3; ++i) {
        const TColor c = v->Stack.Charts[std::size_t(i)]->Series(0).SeriesColor;
        const QRgb want = qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
        int found = 0;
        const TChart& ch = *v->Stack.Charts[std::size_t(i)];
        for (int y = ch.Top; y < ch.Top + ch.Height && y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) found += (img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF) ? 1 : 0;
        EXPECT_GT(found, 50) << "chart " << i + 1;
    }
    Shot("profile_viewer_stacked");
    // An average while stacked (its question answered with "all").
    Trigger("Add average profile");
    ASSERT_EQ(v->MultiChartNum(), 4);
    Trigger("Show/Hide X-scale");
    EXPECT_FALSE(v->Stack.Charts[3]->BottomAxis.LabelsVisible);
    Trigger("Stacked chart => Multi series");
    EXPECT_TRUE(chart->isVisible());
    EXPECT_FALSE(panel->isVisible());
    ASSERT_EQ(v->Chart1->SeriesCount(), 4);
    EXPECT_EQ(v->Chart1->Series(3).Title, "Average");
    EXPECT_FLOAT_EQ(float(v->Chart1->Series(3).YValue(0)), float((11 + 22 + 33) / 3.0));
}

TEST_F(ProfViewerScreen, TheStatusBarShowsProgressInTheBusyColourWhileATransformRuns) {
    auto* bar = qobject_cast<QStatusBar*>(Widget(v->Win->StatusBar1));
    ASSERT_TRUE(bar);
    // Ten progress steps, each a chance for the screen to show the state.
    std::vector<float> y(1000001, 3.0f);
    v->Get_Line(1, 1000000, y, "long");
    Tick();
    // What the status bar shows each time the screen runs during the
    // transform; the pause lets the screen bring its windows up to date at
    // the next progress step (it does so at most every 40 ms).
    std::vector<std::string> seen;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        std::string texts;
        for (QLabel* l : bar->findChildren<QLabel*>()) texts += l->text().toStdString() + "|";
        seen.push_back(bar->styleSheet().toStdString() + " " + texts);
        QThread::msleep(50);
    });
    watch.start();
    v->Macro_Step("edit.transform.log2=all");
    watch.stop();
    bool busyProgress = false;
    for (const std::string& s : seen)
        busyProgress = busyProgress || (s.find("rgb(255, 192, 192)") != std::string::npos &&
                                        s.find("Transforming 1, DP ") != std::string::npos);
    EXPECT_TRUE(busyProgress);
    Tick();
    EXPECT_TRUE(bar->styleSheet().isEmpty());
}

// Pictures of the viewer's dialogs (settings of the segmentation, the
// heat-map colours), when LW_SCREENSHOT_DIR is set: nothing may be cut off.
TEST_F(ProfViewerScreen, PicturesOfTheViewersDialogs) {
    const char* dir = std::getenv("LW_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "LW_SCREENSHOT_DIR not set";
    auto shoot = [&](TForm& d, const std::string& name) {
        d.Show();
        Tick();
        EXPECT_TRUE(SaveScreenPicture(&d, std::string(dir) + "/dialog_" + name + ".png")) << name;
        d.Hide();
        Tick();
    };
    auto* seg = Application.CreateForm<TfParameterDialog>();
    seg->Caption = "VEXO - Segmentation";
    seg->ParamNum = 5;
    seg->LabelsText = "Method|Sample mode|Filter width|Window shift|Threshold";
    seg->OptionsText = "2-class t-test|Sen & Srivastava,1975|Maximun likelihood|CBS, Olshen 2004||Interlace|All||20||1||5";
    seg->Defaults = "2-class t-test|All|20|1|5";
    seg->Init();
    shoot(*seg, "profile_segmentation");
    auto* colours = Application.CreateForm<TSel_HM_Col>();
    shoot(*colours, "profile_heatmap_colours");
}

}  // namespace
}  // namespace lw
