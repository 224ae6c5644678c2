// The table editor, the two-group window and the chart editor on Qt's
// offscreen platform: a table opened from the menu, rows picked by their
// headings and deleted with the tool button, the table saved; the windows
// laid out with their groups and nothing cut off.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cstdlib>
#include <string>

#include "profileviewer/TabEdit.h"
#include "profileviewer/dUMWW.h"
#include "tests/qt/ScreenSupport.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowsFixture.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/chart/ChartEditor.h"
#include "toolkit/qt/QtScreen.h"

namespace lw {
namespace {

QWidget* W(const TComponent& c) { return static_cast<QWidget*>(ScreenWidget(&c)); }

struct TableToolsScreen : lwtest::WindowsTest {
    lwtest::TempDir Dir;
    lwtest::HomeGuard Home{Dir.Path()};
    void SetUp() override {
        lwtest::WindowsTest::SetUp();
        ASSERT_TRUE(lwtest::StartOffscreenScreen());
        RegisterTableEditorArranger();
        RegisterTwoGroupWindowArranger();
    }
    void TearDown() override {
        ClearAnswers();
        Application.ResetForTest();
        ScreenTick();
    }
    // With LW_SCREENSHOT_DIR set, a picture of the window (scripts/screenshots.sh).
    static void Picture(const TComponent& c, const char* name) {
        if (const char* dir = std::getenv("LW_SCREENSHOT_DIR")) {
            EXPECT_TRUE(SaveScreenPicture(&c, std::string(dir) + "/" + name + ".png"));
        }
    }
    static void Tick(int n = 3) {
        for (int i = 0; i < n; ++i) ScreenTick();
    }
    // The menu bar's action at a path of captions ("&File", "&Open").
    static QAction* Action(QWidget* window, std::initializer_list<const char*> path) {
        auto* bar = window ? window->findChild<QMenuBar*>() : nullptr;
        if (!bar) return nullptr;
        QList<QAction*> actions = bar->actions();
        QAction* found = nullptr;
        for (const char* caption : path) {
            found = nullptr;
            for (QAction* a : actions)
                if (a->text() == QString::fromUtf8(caption)) found = a;
            if (!found) return nullptr;
            if (found->menu()) actions = found->menu()->actions();
        }
        return found;
    }
    // Every visible child widget lies inside its window; one on a page that
    // scrolls (on a screen too low for the page) inside its page.
    static void NothingCutOff(QWidget* window) {
        ASSERT_TRUE(window);
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window) || qobject_cast<QMenu*>(w)) continue;
            QWidget* in = window;
            for (QWidget* p = w->parentWidget(); p && p != window && in == window; p = p->parentWidget())
                if (auto* area = qobject_cast<QScrollArea*>(p);
                    area && area->widget() && area->widget()->isAncestorOf(w))
                    in = area->widget();
            const QRect r(w->mapTo(in, QPoint(0, 0)), w->size());
            EXPECT_TRUE(in->rect().contains(r)) << w->metaObject()->className() << " " << w->objectName().toStdString();
        }
    }
    // The window with its frame within the screen; its page scrolls only on
    // a screen too low for it, where the window takes the screen's whole
    // height.
    static void ScrollsOnlyOnALowScreen(QWidget* window, QWidget* page) {
        ASSERT_TRUE(window && page);
        const QRect screen = window->screen()->availableGeometry(), frame = window->frameGeometry();
        EXPECT_TRUE(screen.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << " x " << frame.height() << " on a screen "
            << screen.width() << " x " << screen.height();
        if (lwtest::PageScrolls(page) > 0) {
            EXPECT_EQ(frame.height(), screen.height());
        }
    }
};

TEST_F(TableToolsScreen, ATableOpenedFromTheMenuLosesTheRowsPickedByTheirHeadingsAndIsSaved) {
    lwtest::TempDir::Write(Dir / "t.txt", "a\t1\r\nb\t2\r\nc\t3\r\nd\t4\r\ne\t5\r\n");
    auto* e = Application.CreateForm<TfTableEditor>();
    e->Show();
    Tick();
    QWidget* window = W(*e);
    ASSERT_TRUE(window);
    for (const char* top : {"&File", "&Data", "&Help"}) EXPECT_TRUE(Action(window, {top})) << top;
    QAction* open = Action(window, {"&File", "&Open"});
    ASSERT_TRUE(open);
    PushAnswer(TBoxAnswer::File(Dir / "t.txt"));
    open->trigger();
    Tick();
    ASSERT_EQ(e->SG.Cells(1, 5), "e");

    auto* view = qobject_cast<QTableView*>(W(e->SG));
    ASSERT_TRUE(view);
    QHeaderView* rows = view->verticalHeader();
    auto clickRow = [&](int row, Qt::KeyboardModifiers mods) {
        const int section = row - e->SG.FixedRows;
        const QPoint at(rows->width() / 2, rows->sectionViewportPosition(section) + rows->sectionSize(section) / 2);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, mods, at);
        Tick();
    };
    clickRow(2, Qt::NoModifier);
    clickRow(4, Qt::ControlModifier);
    EXPECT_TRUE(e->Flags.Row(2));
    EXPECT_TRUE(e->Flags.Row(4));
    auto* del = qobject_cast<QAbstractButton*>(W(e->TB1_Delete));
    ASSERT_TRUE(del);
    QTest::mouseClick(del, Qt::LeftButton);
    Tick();
    EXPECT_EQ(e->SG.Cells(1, 2), "c");

    QAction* save = Action(window, {"&File", "&Save as"});
    ASSERT_TRUE(save);
    PushAnswer(TBoxAnswer::File(Dir / "out.txt"));
    save->trigger();
    Tick();
    EXPECT_EQ(lwtest::TempDir::Read(Dir / "out.txt"), "a\t1\r\nc\t3\r\ne\t5\r\n");
    NothingCutOff(window);
    Picture(*e, "table-editor");
}

TEST_F(TableToolsScreen, TheTwoGroupWindowAndTheChartEditorShowTheirGroups) {
    ShowTwoGroupWindow();
    Tick();
    QWidget* w = W(*dUMannWhitneyWilcoxon);
    ASSERT_TRUE(w);
    QStringList titles;
    for (QGroupBox* g : w->findChildren<QGroupBox*>()) titles << g->title();
    for (const char* t : {"Test statistic", "Data sets", "Results"}) EXPECT_TRUE(titles.contains(t)) << t;
    NothingCutOff(w);
    ScrollsOnlyOnALowScreen(w, W(dUMannWhitneyWilcoxon->TabSheet_Unpaired));
    Picture(*dUMannWhitneyWilcoxon, "two-group-test");

    TChart chart;
    chart.AddSeries(TSeriesKind::Line).Title = "S1";
    auto* d = Application.CreateForm<TChartEditor>(chart);
    d->Show();
    Tick();
    QWidget* dw = W(*d);
    ASSERT_TRUE(dw);
    titles.clear();
    for (QGroupBox* g : dw->findChildren<QGroupBox*>()) titles << g->title();
    for (const char* t : {"Series", "Axes", "Chart"}) EXPECT_TRUE(titles.contains(t)) << t;
    NothingCutOff(dw);
    Picture(*d, "chart-editor");
    d->Close();
    Tick();
}

TEST_F(TableToolsScreen, TheDemoMenuOpensAtTheMouseAndEveryResultIsReadable) {
    ShowTwoGroupWindow();
    Tick();
    TdUMannWhitneyWilcoxon& d = *dUMannWhitneyWilcoxon;
    const QSize opened = W(d)->size();
    QWidget* button = W(d.Button_Demo);
    ASSERT_TRUE(button);
    // A click near the button's right end: the menu comes up there.
    const QPoint click(button->width() - 8, button->height() / 2);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, click);
    Tick();
    QMenu* menu = nullptr;
    for (int i = 0; i < 50 && !menu; ++i) {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) Tick(1);
    }
    ASSERT_TRUE(menu);
    const QPoint mouse = button->mapToGlobal(click);
    EXPECT_LE((menu->geometry().topLeft() - mouse).manhattanLength(), 4)
        << menu->geometry().x() << "," << menu->geometry().y() << " mouse " << mouse.x() << "," << mouse.y();
    QAction* ks = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == "Gaussian <=> Random") ks = a;
    ASSERT_TRUE(ks);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(ks).center());
    Tick();
    EXPECT_EQ(d.TwoUnpaired_SG1.Cells(0, 1), "Kolomogorov-Smirnov Test");

    // Every value of the results fits its column as shown.
    auto* grid = qobject_cast<QTableView*>(W(d.TwoUnpaired_SG1));
    ASSERT_TRUE(grid);
    // Columns by their heading; all when Heading is empty.
    auto readable = [&](const QString& Heading = {}) {
        const QFontMetrics fm(grid->font());
        QAbstractItemModel* m = grid->model();
        int cells = 0;
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c) {
                if (!Heading.isEmpty() && m->headerData(c, Qt::Horizontal).toString() != Heading &&
                    m->data(m->index(0, c)).toString() != Heading)
                    continue;
                const QString t = m->data(m->index(r, c)).toString();
                if (t.isEmpty()) continue;
                ++cells;
                EXPECT_LE(fm.horizontalAdvance(t) + 6, grid->columnWidth(c)) << t.toStdString() << " in column " << c;
            }
        return cells;
    };
    EXPECT_GT(readable(), 30);
    // The report is read at the size the window opened at (issue 58): the
    // window has not grown; every row of the report is in the grid's sight,
    // every column in it or reached with the grid's bar on a screen narrower
    // than the report; on a screen lower than the window's page the page
    // scrolls to the grid.
    EXPECT_EQ(W(d)->size(), opened);
    int filled = 0;
    const int seenWidth = grid->viewport()->width() + grid->horizontalScrollBar()->maximum();
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (grid->model()->data(grid->model()->index(r, c)).toString().isEmpty()) continue;
            ++filled;
            EXPECT_LE(grid->rowViewportPosition(r) + grid->rowHeight(r), grid->viewport()->height())
                << "row " << r << " of " << grid->model()->rowCount() << ", window " << W(d)->width() << " x "
                << W(d)->height();
            EXPECT_LE(grid->columnViewportPosition(c) + grid->columnWidth(c), seenWidth) << "column " << c;
        }
    EXPECT_GT(filled, 30);
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        // The labels of the rows, whole in their heading.
        const QString t = grid->model()->headerData(r, Qt::Vertical).toString();
        EXPECT_LE(QFontMetrics(grid->verticalHeader()->font()).horizontalAdvance(t), grid->verticalHeader()->width())
            << t.toStdString();
    }
    ScrollsOnlyOnALowScreen(W(d), W(d.TabSheet_Unpaired));
    NothingCutOff(W(d));
    Picture(d, "two-group-ks-window");
    // The whole report: the results table at the size of all its cells.
    if (const char* dir = std::getenv("LW_SCREENSHOT_DIR")) {
        int width = grid->verticalHeader()->width() + 4, height = grid->horizontalHeader()->height() + 4;
        for (int c = 0; c < grid->model()->columnCount(); ++c) width += grid->columnWidth(c);
        for (int r = 0; r < grid->model()->rowCount(); ++r) height += grid->rowHeight(r);
        const QSize was = grid->size();
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->clearSelection();
        grid->resize(width, height);
        EXPECT_TRUE(grid->grab().save(QString::fromStdString(std::string(dir) + "/two-group-ks-report.png")));
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        grid->resize(was);
    }

    // The rank-sum test afterwards writes under its own headings.
    QTest::mouseClick(W(d.TwoUnpaired_BB_Evaluate2), Qt::LeftButton);
    Tick();
    EXPECT_EQ(d.TwoUnpaired_SG1.RowCount(), 3);
    EXPECT_EQ(d.TwoUnpaired_SG1.Cells(0, 1), "Distribution");
    EXPECT_EQ(d.TwoUnpaired_SG1.Cells(7, 0), "p (2-tailed)");
    EXPECT_FALSE(d.TwoUnpaired_SG1.Cells(7, 2).empty());
    // The probabilities in full (the other columns keep their narrow widths).
    EXPECT_GE(readable("p (2-tailed)"), 2);
    EXPECT_GE(readable("p (1-tailed)"), 2);
}

}  // namespace
}  // namespace lw
