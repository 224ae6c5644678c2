// The batch pages on the screen: the Edit pages' buttons drop down their
// menus, and "+" on the Column CPU page adds the operator line.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "batch/ColCPUPage.h"
#include "batch/EditOldPage.h"
#include "root/Display.h"
#include "root/Form1.h"
#include "tests/app/MainWindowFixture.h"
#include "toolkit/Dialogs.h"
#include "toolkit/qt/QtScreen.h"

namespace lw {
namespace {

template <class T>
T* W(const TComponent& c) {
    return qobject_cast<T*>(static_cast<QWidget*>(ScreenWidget(&c)));
}

class BatchScreenTest : public lwtest::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static char arg0[] = "test_qt";
        static char* argv[] = {arg0, nullptr};
        ASSERT_TRUE(StartScreen(1, argv));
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
        Form1 = nullptr;
        MainWindowTest::TearDown();
        ScreenTick();
    }
    TForm1& Main() {
        auto* f = Application.CreateForm<TForm1>();
        Form1 = f;
        ArrangeMainWindow(*f);
        f->Show();
        ScreenTick();
        return *f;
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
