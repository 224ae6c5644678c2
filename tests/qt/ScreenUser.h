// What a user does on the screen, for the tests that drive whole windows:
// mouse clicks given to the window (as the platform delivers them, so that a
// right press also opens the context menu), an entry chosen by a click on the
// pop-up menu that is open, and modal dialogs answered on the dialog itself
// once it is shown (a menu item runs after its menu has closed, so its
// dialog comes a little later).
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "pages/batch/DataViewPage.h"
#include "root/Display.h"
#include "root/Form1.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "tests/qt/ScreenSupport.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/qt/QtScreen.h"

namespace lwtest::screen {

inline QWidget* W(const lw::TComponent& c) { return static_cast<QWidget*>(lw::ScreenWidget(&c)); }
template <class T>
T* W(const lw::TComponent& c) {
    return qobject_cast<T*>(W(c));
}

inline void Tick(int n = 3) {
    for (int i = 0; i < n; ++i) lw::ScreenTick();
}

// The window of w active, so that clicks move the focus.
inline void Activate(QWidget* w) {
    QWidget* top = w->window();
    top->activateWindow();
    (void)QTest::qWaitForWindowActive(top, 1000);
}

// A widget on a page that scrolls is scrolled into sight first, as a user does.
inline void Reveal(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget() && area->widget()->isAncestorOf(w)) {
            area->ensureWidgetVisible(w, 4, 4);
            QApplication::processEvents();
        }
}

// A click at (the centre of) w, given to its window.
inline void Click(QWidget* w, QPoint at = {}, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
    ASSERT_TRUE(w);
    Reveal(w);
    QWidget* top = w->window();
    const QPoint p = w->mapTo(top, at.isNull() ? w->rect().center() : at);
    // What the user can reach: the point shows w, not a widget over it.
    QWidget* hit = top->childAt(p);
    EXPECT_TRUE(hit ? hit == w || w->isAncestorOf(hit) : w == top)
        << "a click meant for a " << w->metaObject()->className() << " lands on "
        << (hit ? hit->metaObject()->className() : "nothing");
    QTest::mouseClick(top->windowHandle(), b, m, p);
}
inline void RightClick(QWidget* w, QPoint at = {}) { Click(w, at, Qt::RightButton); }
// Two clicks in quick succession, as the window gets them.
inline void DoubleClick(QWidget* w, QPoint at = {}) {
    ASSERT_TRUE(w);
    QWidget* top = w->window();
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, at.isNull() ? w->rect().center() : at));
}

// The pop-up menu open now, or null.
inline QMenu* OpenMenu() {
    for (int i = 0; i < 50; ++i) {
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget()); m && m->isVisible()) return m;
        QApplication::processEvents();
    }
    return nullptr;
}

// An entry's caption as the user reads it: no accelerator mark, no shortcut.
inline QString Caption(const QAction& a) {
    QString t = a.text().section('\t', 0, 0);
    t.remove('&');
    return t;
}

// Chooses the entry with this caption on the open pop-up menu by a click on it.
inline void Choose(const QString& caption) {
    QMenu* m = OpenMenu();
    ASSERT_TRUE(m) << "no pop-up menu open to choose \"" << caption.toStdString() << "\"";
    for (QAction* a : m->actions())
        if (!a->isSeparator() && Caption(*a) == caption) {
            const QPoint at = m->actionGeometry(a).center();
            QTest::mouseMove(m->windowHandle(), at);
            QTest::mouseClick(m->windowHandle(), Qt::LeftButton, {}, at);
            return;
        }
    QStringList have;
    for (QAction* a : m->actions()) have << Caption(*a);
    m->close();
    FAIL() << "no entry \"" << caption.toStdString() << "\" on the menu: " << have.join("|").toStdString();
}

using lwtest::OnDialog;

// A dialog nobody expected still open after ms: it fails the test and is
// closed, so that the test goes on.
inline void CloseStrayDialog(int ms) {
    QTimer::singleShot(ms, [] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ADD_FAILURE() << "a dialog \"" << w->windowTitle().toStdString() << "\" was left open"
                          << (box ? ": " + box->text().toStdString() : std::string());
            w->close();
        }
    });
}

// The button of a dialog with this text (accelerator marks ignored).
inline QAbstractButton* Button(QWidget& d, const QString& text) {
    for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
        QString t = b->text();
        t.remove('&');
        if (t == text && b->isVisible()) return b;
    }
    return nullptr;
}
inline void Press(QWidget& d, const QString& text) {
    QAbstractButton* b = Button(d, text);
    ASSERT_TRUE(b) << "no button \"" << text.toStdString() << "\" on \"" << d.windowTitle().toStdString() << "\"";
    Click(b);
}

// Types text over what the dialog's (first) text field holds, then Enter.
inline void TypeAndEnter(QWidget& d, const QString& text) {
    auto* e = d.findChild<QLineEdit*>();
    ASSERT_TRUE(e) << "no text field on \"" << d.windowTitle().toStdString() << "\"";
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

// The shown window of class T (the newest), or null.
template <class T>
T* Shown() {
    T* found = nullptr;
    for (lw::TForm* f : lw::AllWindows())
        if (auto* t = dynamic_cast<T*>(f); t && t->Visible()) found = t;
    return found;
}

// A click on item i of a list box.
inline void ClickItem(lw::TListBox& l, int i) {
    auto* list = W<QListWidget>(l);
    ASSERT_TRUE(list);
    list->scrollToItem(list->item(i));
    // On the part of the item in sight (a row may be wider than the list).
    Click(list->viewport(), list->visualItemRect(list->item(i)).intersected(list->viewport()->rect()).center());
}

// Replaces the text of an edit as a user does: a click into it, select all, type.
inline void TypeInto(QWidget* w, const QString& text) {
    ASSERT_TRUE(w);
    Click(w);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, text);
}

// The main window on screen, with a small table on its selected-file list;
// boxes and dialogs are answered on screen.
class ScreenUserTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(StartOffscreenScreen());
        lw::ClearAnswers();
    }
    void TearDown() override {
        if (QWidget* m = QApplication::activePopupWidget()) m->close();
        lw::Form1 = nullptr;
        MainWindowTest::TearDown();
        Tick();
    }
    // ID, x, y, flag, Name: 40 lines under one header line.
    static std::string Table() { return SmallTable(); }
    lw::TForm1& Main() {
        if (lw::Form1) return *lw::Form1;
        WriteText(WorkFile("table.txt"), Table());
        auto* f = lw::Application.CreateForm<lw::TForm1>();
        lw::Form1 = f;
        lw::ArrangeMainWindow(*f);
        f->SetBounds(0, 0, 800, 600);  // the offscreen screen
        f->View_TS_ShowHide_All(true);
        f->FilesPage->DirectoryListBox1.SetDirectory(Work());
        f->List_Files.Items.Add(WorkFile("table.txt"));
        f->SE_HeaderLines.Value = 1;
        f->Show();
        Tick();
        Activate(W(*f));
        return *f;
    }
    // A page shown by a click on its tab.
    void ShowPage(lw::TTabSheet& sheet) {
        lw::TForm1& f = Main();
        if (!sheet.TabVisible) {
            sheet.TabVisible = true;  // as the View menu shows a hidden page
            Tick();
        }
        auto* tabs = W<QTabWidget>(f.PageControl1);
        ASSERT_TRUE(tabs);
        const int i = tabs->indexOf(W(sheet));
        ASSERT_GE(i, 0);
        // A tab out of sight is brought in by the tab bar's arrows.
        QTabBar* bar = tabs->tabBar();
        auto hidden = [&] {
            const QRect r = bar->tabRect(i);
            return !bar->rect().contains(r) || bar->childAt(r.center()) != nullptr;
        };
        for (int k = 0; k < 40 && hidden(); ++k) {
            const Qt::ArrowType way = bar->tabRect(i).center().x() < bar->width() / 2 ? Qt::LeftArrow : Qt::RightArrow;
            QToolButton* arrow = nullptr;
            for (QToolButton* b : bar->findChildren<QToolButton*>())
                if (b->arrowType() == way && b->isVisible()) arrow = b;
            ASSERT_TRUE(arrow) << "the tab is out of sight and the bar has no arrow";
            Click(arrow);
        }
        Click(bar, bar->tabRect(i).center());
        Tick();
        ASSERT_EQ(f.PageControl1.ActivePage(), &sheet);
    }
    // A viewer as the Data view hands it over: the item chosen, the columns
    // typed, "View plot"; the newest shown window of class T.
    template <class T>
    T* FromDataView(const std::string& item, const std::vector<std::string>& columns) {
        lw::TForm1& f = Main();
        lw::TDataViewPage& p = *f.DataViewPage;
        ShowPage(f.DataView_TS);
        const int i = p.DataView_LB1.Items.IndexOf(item);
        EXPECT_GE(i, 0) << item;
        ClickItem(p.DataView_LB1, i);
        for (std::size_t k = 0; k < columns.size() && k < 6; ++k)
            TypeInto(W(p.DataView_Edit[k]), QString::fromStdString(columns[k]));
        TypeInto(W(p.DataView_Edit_Row), "1");
        Click(W(p.DataView_ButtonViewPlot));
        Tick();
        T* made = Shown<T>();
        EXPECT_TRUE(made) << item << ": no window opened by the Data view";
        if (made) Activate(W(*made));
        return made;
    }
};

}  // namespace lwtest::screen
