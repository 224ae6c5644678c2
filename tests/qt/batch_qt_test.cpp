// The batch pages on the screen: the Edit pages' buttons drop down their
// menus, a column inserted from the grid's pop-up menu, and "+" on the
// Column CPU page adds the operator line.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <string>
#include <vector>

#include "pages/batch/ColCPUPage.h"
#include "pages/batch/EditOldPage.h"
#include "root/Display.h"
#include "root/Form1.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "tests/qt/MainScreen.h"
#include "tests/qt/ScreenSupport.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/qt/QtScreen.h"

namespace lw {
namespace {

template <class T>
T* W(const TComponent& c) {
    return qobject_cast<T*>(static_cast<QWidget*>(ScreenWidget(&c)));
}

class BatchScreenTest : public lwtest::MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        if (HasFatalFailure()) return;
        SetAnswerer([](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
            TBoxAnswer a = TBoxAnswer::Button(r.DefaultResult);
            if (r.Kind == TBoxKind::InputBox || r.Kind == TBoxKind::InputQuery) a.Text = r.Value;
            return a;
        });
        // A dialog window that a test opens by mistake does not wait for a user.
        SetModalDriver("", [](TForm&) { return mrCancel; });
    }
    void TearDown() override {
        ClearModalDrivers();
        MainScreenTest::TearDown();
    }
    TForm1& Main() {
        TForm1& f = ArrangedMain();
        f.Show();
        ScreenTick();
        return f;
    }
    static void Page(TForm1& f, TTabSheet& sheet) {
        W<QTabWidget>(f.PageControl1)->setCurrentWidget(static_cast<QWidget*>(ScreenWidget(&sheet)));
        ScreenTick();
        ScreenTick();
    }
};

// "Save as" drops down the file menu, "Edit" the edit menu; an item chosen
// there runs its handler.
TEST_F(BatchScreenTest, EditPageButtonsDropDownTheirMenus) {
    TForm1& f = Main();
    Page(f, f.Edit_TS);
    auto* file = W<QToolButton>(f.EditOldPage->Edit_Button_SaveAs);
    auto* edit = W<QToolButton>(f.EditOldPage->Edit_Button_Edit);
    ASSERT_TRUE(file && edit);
    EXPECT_EQ(file->text().toStdString(), "Save as");
    EXPECT_EQ(edit->text().toStdString(), "Edit");
    EXPECT_EQ(file->popupMode(), QToolButton::InstantPopup);
    ASSERT_TRUE(file->menu() && edit->menu());
    auto captions = [](QMenu* m) {
        emit m->aboutToShow();
        std::vector<std::string> out;
        for (QAction* a : m->actions()) out.push_back(a->text().toStdString());
        return out;
    };
    EXPECT_EQ(captions(file->menu()), (std::vector<std::string>{"&Open", "&Save as"}));
    EXPECT_EQ(captions(edit->menu()), (std::vector<std::string>{"Goto line", "Find", "Find again"}));
    ClearShownBoxes();
    file->menu()->actions().at(1)->trigger();
    ScreenTick();
    bool asked = false;
    for (const auto& b : ShownBoxes()) asked = asked || b.Caption == "Save table as";
    EXPECT_TRUE(asked);
}

// A column heading clicked, then "Insert" chosen from the grid's pop-up
// menu (a right click, which opens that one menu): the cells right of it
// move one column on, also in the rows that end at the grid's last column.
TEST_F(BatchScreenTest, InsertFromTheGridsMenuMovesTheColumnsOn) {
    TForm1& f = Main();
    f.Edit_TS.TabVisible = true;
    ScreenTick();
    Page(f, f.Edit_TS);
    TStringGrid& g = f.EditOldPage->Edit_SG;
    g.SetColCount(4);
    g.SetRowCount(4);
    for (int r = 1; r < 4; ++r)
        for (int c = 0; c < 4; ++c) g.Cells(c, r) = c ? std::to_string(r) + "," + std::to_string(c) : "";
    ScreenTick();
    auto* view = W<QTableView>(g);
    ASSERT_TRUE(view && view->isVisible());
    QHeaderView* head = view->horizontalHeader();
    const int section = 1;  // the grid's column 2
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
                      QPoint(head->sectionViewportPosition(section) + 5, head->height() / 2));
    ScreenTick();
    QWidget* top = view->window();
    const QRect cell = view->visualRect(view->model()->index(1, 1));
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, view->viewport()->mapTo(top, cell.center()));
    ScreenTick();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    int menus = 0;  // one right click, one menu
    for (QWidget* w : QApplication::topLevelWidgets()) menus += qobject_cast<QMenu*>(w) && w->isVisible();
    EXPECT_EQ(menus, 1);
    QAction* insert = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == "&Insert") insert = a;
    ASSERT_TRUE(insert);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(insert).center());
    ScreenTick();
    ASSERT_EQ(g.ColCount(), 5);
    for (int r = 1; r < 4; ++r) {
        const std::string row = std::to_string(r) + ",";
        EXPECT_EQ(g.Cells(1, r), row + "1");
        EXPECT_EQ(g.Cells(2, r), "");
        EXPECT_EQ(g.Cells(3, r), row + "2");
        EXPECT_EQ(g.Cells(4, r), row + "3");
    }
    while (QWidget* p = QApplication::activePopupWidget()) p->close();
}

// The key preview of the main window: "+" on the Column CPU page adds the line.
TEST_F(BatchScreenTest, PlusOnColumnCPUAddsTheLine) {
    TForm1& f = Main();
    Page(f, f.TabSheet11);
    f.ColCPUPage->ColCPU_List_Operator.ItemIndex = 1;
    QTest::keyClick(static_cast<QWidget*>(ScreenWidget(&f)), Qt::Key_Plus);
    ScreenTick();
    EXPECT_EQ(f.ColCPUPage->SG18.Cells(2, 1), "Mean centering (Col1=Source)");
}

}  // namespace
}  // namespace lw
