// What the screen tests share: the screen started on Qt's offscreen
// platform (no X server needed), the widget that shows a model, the
// headless answer for boxes a test does not answer on screen, and the wait
// for the next modal dialog.
#pragma once

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QHeaderView>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/canvas/Graphics.h"
#include "toolkit/qt/QtScreen.h"

namespace lwtest {

// The screen started on the Qt platform named ("offscreen", "xcb").
inline bool StartScreenOn(const char* platform) {
    ::setenv("QT_QPA_PLATFORM", platform, 1);
    static char arg0[] = "test_qt";
    static char* argv[] = {arg0, nullptr};
    return lw::StartScreen(1, argv);
}
inline bool StartOffscreenScreen() { return StartScreenOn("offscreen"); }

inline QWidget* W(const lw::TComponent& c) { return static_cast<QWidget*>(lw::ScreenWidget(&c)); }
template <class T>
T* W(const lw::TComponent& c) {
    return qobject_cast<T*>(W(c));
}

// A window's menu entry by its path of captions, as its menu bar holds it
// (null when there is none).
inline QAction* MenuEntry(lw::TForm& f, const std::vector<QString>& path) {
    auto* win = qobject_cast<QMainWindow*>(W(f));
    if (!win) return nullptr;
    QList<QAction*> level = win->menuBar()->actions();
    QAction* a = nullptr;
    for (const QString& p : path) {
        a = nullptr;
        for (QAction* c : level)
            if (c->text().section('\t', 0, 0) == p) a = c;
        if (!a) return nullptr;
        if (a->menu()) level = a->menu()->actions();
    }
    return a;
}

// The guard of the waits below: they end as soon as their state is there;
// a minute only keeps a test from hanging on a loaded machine.
constexpr int kScreenGuardMs = 60000;

// Lets the screen's events run (Qt's, and with Rounds the program's rounds
// too) until Done holds: false when it did not within the guard.
inline bool ScreenWaitFor(const std::function<bool()>& Done, bool Rounds = true) {
    for (QDeadlineTimer end(kScreenGuardMs); !Done();) {
        if (end.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (Rounds) lw::ScreenTick();
    }
    return true;
}

// Runs fn on the next modal window with this title once it is on screen.
inline void OnDialog(const QString& title, std::function<void(QWidget&)> fn,
                     QDeadlineTimer end = QDeadlineTimer(kScreenGuardMs)) {
    QTimer::singleShot(10, [title, fn, end] {
        QWidget* w = QApplication::activeModalWidget();
        if ((!w || !w->isVisible() || w->windowTitle() != title) && !end.hasExpired())
            return OnDialog(title, fn, end);
        if (!w || w->windowTitle() != title) {
            ADD_FAILURE() << "no dialog \"" << title.toStdString() << "\" on screen";
            if (w) w->close();
            return;
        }
        fn(*w);
    });
}

// Runs fn on the next modal dialog of class D once it is on screen (a menu
// item runs once its menu has closed: the dialog may come a little later).
template <class D>
void OnNextDialog(std::function<void(D&)> fn, std::optional<QDeadlineTimer> end = std::nullopt) {
    QTimer::singleShot(end ? 10 : 0, [fn, end = end.value_or(QDeadlineTimer(kScreenGuardMs))] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if ((!d || !d->isVisible()) && !end.hasExpired()) return OnNextDialog<D>(fn, end);
        if (!d) {
            ADD_FAILURE() << "no " << D::staticMetaObject.className() << " on screen";
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
            return;
        }
        fn(*d);
    });
}

// The small table the windows are opened with: ID, x, y, flag, Name; 40
// lines under one header line.
inline std::string SmallTable() {
    std::string t = "ID\tx\ty\tflag\tName\r\n";
    for (int i = 1; i <= 40; ++i)
        t += "P" + std::to_string(i) + "\t" + std::to_string(100 + 37 * i % 900) + "\t" +
             std::to_string(120 + 53 * i % 800) + "\t" + (i % 7 ? "P" : "F") + "\tgene" + std::to_string(i) + "\r\n";
    return t;
}

inline std::optional<lw::TBoxAnswer> HeadlessAnswer(const lw::TBoxRequest& r) {
    lw::TBoxAnswer a = lw::TBoxAnswer::Button(r.DefaultResult);
    if (r.Kind == lw::TBoxKind::InputBox || r.Kind == lw::TBoxKind::InputQuery) a.Text = r.Value;
    return a;
}

// The grids and lists on a page (of the window top) that show fewer than
// four rows in the part of the page in sight; counts the grids in grids.
inline std::vector<std::string> FewerThanFourRows(QWidget* page, QWidget* top, int* grids = nullptr) {
    std::vector<std::string> out;
    for (QAbstractItemView* v : page->findChildren<QAbstractItemView*>()) {
        if (!v->isVisibleTo(top) || qobject_cast<QHeaderView*>(v) || !v->viewport()) continue;
        auto* table = qobject_cast<QTableView*>(v);
        if (!table && !qobject_cast<QListView*>(v)) continue;
        if (grids) *grids += table != nullptr;
        const int row = table ? table->verticalHeader()->defaultSectionSize() : std::max(v->sizeHintForRow(0), 12);
        // The viewport as far as its parents let it show.
        QRect seen(v->viewport()->mapTo(top, QPoint(0, 0)), v->viewport()->size());
        for (QWidget* p = v->viewport()->parentWidget(); p && p != top; p = p->parentWidget())
            seen &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
        if (seen.height() < 4 * row) {
            const QPoint at = v->mapTo(top, QPoint(0, 0));
            out.push_back(std::string(v->metaObject()->className()) + " at " + std::to_string(at.x()) + "," +
                          std::to_string(at.y()) + " shows " + std::to_string(std::max(0, seen.height())) +
                          " pixels of " + std::to_string(row) + "-pixel rows, at " + std::to_string(top->width()) +
                          " x " + std::to_string(top->height()));
        }
    }
    return out;
}

// How far the page (a tab sheet's widget) scrolls to show all of it: 0 when
// it is in sight whole.
inline int PageScrolls(QWidget* page) {
    QWidget* in = page;
    while (in && !qobject_cast<QScrollArea*>(in)) in = in->parentWidget();
    auto* area = qobject_cast<QScrollArea*>(in);
    if (!area) return 0;
    return area->verticalScrollBar()->maximum() + area->horizontalScrollBar()->maximum();
}
// The texts a paint draws, each with its box (set as a canvas's Recorder).
struct PaintedTexts : lw::TCanvasRecorder {
    void Polyline(const lw::TCanvas&, std::span<const lw::TPoint>) override {}
    void Polygon(const lw::TCanvas&, std::span<const lw::TPoint>) override {}
    void Rectangle(const lw::TCanvas&, const lw::TRect&) override {}
    void Ellipse(const lw::TCanvas&, const lw::TRect&) override {}
    void FillRect(const lw::TCanvas&, const lw::TRect&, bool) override {}
    void Text(const lw::TCanvas& C, int X, int Y, std::string_view t) override {
        Boxes.push_back({lw::TRect{X, Y, X + C.TextWidth(t), Y + C.TextHeight(t)}, std::string(t)});
    }
    std::vector<std::pair<lw::TRect, std::string>> Boxes;
};

}  // namespace lwtest
