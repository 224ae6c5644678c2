// Texts wider than their place, as a user reaches them on screen: a narrow
// list box scrolls sideways to the end of its widest item, a combo box's
// drop-down list is as wide as its widest item, and the mouse resting on a
// cut grid cell (moved there through the window system, the tool tip raised
// by Qt's own hover timer) shows the cell's whole text, while a cell that
// fits shows the grid's hint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <string>

#include "tests/pages/app/MainWindowFixture.h"
#include "tests/qt/ScreenSupport.h"
#include "toolkit/windows/Arrangement.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/qt/QtScreen.h"

namespace lw {
namespace {

using lwtest::W;

void Tick(int n = 3) {
    for (int i = 0; i < n; ++i) ScreenTick();
}

const std::string kLong = "|Col1| >= |Col2| : Use Param1,Param2 for respective columns";

class TNarrowForm : public TForm {
public:
    explicit TNarrowForm(TComponent* o) : TForm(o) {
        List.Items.Add("Single column filter");
        List.Items.Add(kLong);
        List.Items.Add("tTest < Param1");
        Combo.Items.Add("all");
        Combo.Items.Add(kLong);
        Grid.SetColCount(3);
        Grid.SetRowCount(3);
        Grid.ColWidths(1) = 40;
        Grid.ColWidths(2) = 120;
        Grid.Cells(1, 0) = "Mean-U";
        Grid.Cells(1, 1) = "50.123456";
        Grid.Cells(2, 1) = "13.5";
        Grid.Hint = "Results";
        Grid.ShowHint = true;
        Arrange(*this, Column({Row({Item(List, 120, 100), Item(Combo, 90)}), Item(Grid).Fill()}));
    }
    TListBox List{this};
    TComboBox Combo{this};
    TStringGrid Grid{this};
};

class CutTexts : public lwtest::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(lwtest::StartOffscreenScreen());
        f_ = CreateForm<TNarrowForm>(nullptr);
        f_->SetBounds(40, 40, 400, 300);
        f_->Show();
        Tick();
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        ScreenTick();
    }
    TNarrowForm* f_ = nullptr;
};

TEST_F(CutTexts, ANarrowListScrollsToTheEndOfItsWidestItem) {
    auto* list = W<QListWidget>(f_->List);
    ASSERT_TRUE(list);
    const int need = list->fontMetrics().horizontalAdvance(QString::fromStdString(kLong));
    ASSERT_GT(need, list->viewport()->width());
    QScrollBar* bar = list->horizontalScrollBar();
    // Scrolled to its end, the list shows the last pixels of the long item.
    bar->setValue(bar->maximum());
    Tick();
    const QRect item = list->visualItemRect(list->item(1));
    EXPECT_GE(item.width(), need);
    EXPECT_LE(item.left() + need, list->viewport()->width() + 6);
}

TEST_F(CutTexts, AComboBoxListIsAsWideAsItsWidestItem) {
    auto* combo = W<QComboBox>(f_->Combo);
    ASSERT_TRUE(combo);
    const int need = combo->fontMetrics().horizontalAdvance(QString::fromStdString(kLong));
    ASSERT_GT(need, combo->width());
    combo->showPopup();
    Tick();
    EXPECT_GE(combo->view()->visualRect(combo->model()->index(1, 0)).width(), need);
    EXPECT_GE(combo->view()->viewport()->width(), need);
    combo->hidePopup();
}

// The text of the tool tip after the mouse has rested at a point of the
// grid's cells, moved there as the window system moves it (Qt's hover
// timer raises the tip).
QString TipAfterRest(QTableView* grid, QPoint at) {
    QWindow* win = grid->window()->windowHandle();
    const QPoint inWin = grid->viewport()->mapTo(grid->window(), at);
    QToolTip::hideText();
    for (int i = 0; i < 40 && QToolTip::isVisible(); ++i) QTest::qWait(25);
    QTest::mouseMove(win, inWin);  // through the window system's queue, as a real move
    for (int i = 0; i < 60 && !(QToolTip::isVisible() && !QToolTip::text().isEmpty()); ++i) QTest::qWait(50);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST_F(CutTexts, RestingOnACutCellShowsItsWholeText) {
    auto* grid = qobject_cast<QTableView*>(W(f_->Grid));
    ASSERT_TRUE(grid);
    grid->window()->activateWindow();
    const QModelIndex cut = grid->model()->index(0, 0);   // grid cell (1, 1), 40 pixels wide
    const QModelIndex fits = grid->model()->index(0, 1);  // grid cell (2, 1)
    ASSERT_LT(grid->horizontalHeader()->sectionSize(0), grid->fontMetrics().horizontalAdvance("50.123456"));
    EXPECT_EQ(TipAfterRest(grid, grid->visualRect(cut).center()), "50.123456");
    EXPECT_EQ(TipAfterRest(grid, grid->visualRect(fits).center()), "Results");
}

}  // namespace
}  // namespace lw
