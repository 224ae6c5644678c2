// Random real events on every window the program makes (the list of the
// screen check, WindowOpeners.cpp) and on the main window page by page.
// For each window: every entry of its menu bar and of its pop-up and
// drop-down menus chosen once on the live menu (by a click or by the arrow
// keys and Enter), as the window opens; then seeded clicks, double clicks,
// drags and moves with either button and Shift/Ctrl at random points of
// random widgets, keys, focus changes and wheel turns; then the entries
// those brought. Message boxes and dialogs are answered at random by a
// timer that looks for the newest dialog (Qt's modal widgets and the forms
// shown modally): a few random events in the program's own ones, then a
// button, Enter or Esc; file dialogs get Cancel, a box asking to delete
// files outside the test's folder gets No, dialogs nested deeper than three
// are cancelled at once. Everything runs in a temporary folder (current
// folder and LEDGERWICK_HOME).
//
//   LW_MONKEY_SEED     the seed (printed; the same seed replays the run)
//   LW_MONKEY_EVENTS   random events per window (default 40)
//   LW_MONKEY_SECONDS  a wall-time cap per window for the random events (none:
//                      then the same seed plays the same events on any machine)
//   LW_MONKEY_WINDOWS  only the windows whose name holds this text
//
// The test fails on a crash, on a sanitizer report, when an entry of a menu
// could not be chosen on screen, when one event opens two menus, and when a
// dialog would not close (kKnownFindings lists the screen's own faults
// being fixed).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QActionEvent>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "pages/app/FilesPage.h"
#include "root/Form1.h"
#include "tests/qt/ScreenSupport.h"
#include "tests/qt/WindowOpeners.h"
#include "toolkit/windows/Arrangement.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/PaintBox.h"
#include "toolkit/qt/QtScreen.h"

namespace lw {
namespace {

struct TConfig {
    std::uint64_t Seed = 20261216;
    long Events = 40;
    double Seconds = 0;  // no cap
    int Depth = 3;  // nested dialogs beyond this are cancelled at once
    std::string Only;
};

long EnvNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    return end && *end == 0 && n >= 0 ? n : fallback;
}

TConfig ConfigFromEnv() {
    TConfig c;
    c.Seed = static_cast<std::uint64_t>(EnvNumber("LW_MONKEY_SEED", static_cast<long>(c.Seed)));
    c.Events = EnvNumber("LW_MONKEY_EVENTS", c.Events);
    c.Seconds = static_cast<double>(EnvNumber("LW_MONKEY_SECONDS", static_cast<long>(c.Seconds)));
    if (const char* o = std::getenv("LW_MONKEY_WINDOWS")) c.Only = o;
    return c;
}

QString Plain(const QString& t) { return t.section('\t', 0, 0); }
std::string S(const QString& t) { return t.toStdString(); }

// A widget found again in a window built anew: its class, its name and its
// place among the widgets of that class and name.
struct TLocator {
    QPointer<QWidget> Widget;
    std::string Class, Name;
    int Index = 0;
};

TLocator Locate(QWidget* w, QWidget* top) {
    TLocator l{w, w->metaObject()->className(), S(w->objectName()), 0};
    for (QWidget* c : top->findChildren<QWidget*>())
        if (c == w)
            break;
        else if (c->metaObject()->className() == l.Class && S(c->objectName()) == l.Name)
            ++l.Index;
    return l;
}

QWidget* Resolve(const TLocator& l, QWidget* top) {
    if (l.Widget && l.Widget->window() == top) return l.Widget;
    int i = 0;
    for (QWidget* c : top->findChildren<QWidget*>())
        if (c->metaObject()->className() == l.Class && S(c->objectName()) == l.Name && i++ == l.Index) return c;
    return nullptr;
}

// A mouse or key event that opened a pop-up menu, to open it again.
struct TOpener {
    TLocator Where;
    QPoint At;
    Qt::MouseButton Button = Qt::RightButton;
    int Key = 0;  // a key pressed with the focus on Where, else the mouse
    Qt::KeyboardModifiers Mods;
    // The left click before it, which may have chosen the menu (a grid's
    // heading or cell); none when PreWhere has no widget.
    TLocator PreWhere;
    QPoint PreAt;
};

// Where a menu on screen hangs: its root ("menu bar", "pop-up [...]",
// "drop-down ...") and the captions from the root down to it.
struct TPlace {
    std::string Root;
    QStringList Path;
    bool Bar = false;
    bool Builtin = false;
};

std::string Signature(QMenu* m) {
    QStringList t;
    for (QAction* a : m->actions())
        if (a->isVisible() && !a->isSeparator() && t.size() < 3) t << Plain(a->text());
    return "[" + S(t.join("|")) + "]";
}

TPlace PlaceOf(QMenu* m) {
    TPlace p;
    QWidget* up = m->parentWidget();
    while (auto* pm = qobject_cast<QMenu*>(up)) {
        p.Path.prepend(Plain(m->menuAction()->text()));
        m = pm;
        up = m->parentWidget();
    }
    if (auto* bar = qobject_cast<QMenuBar*>(up)) {
        // The bar's own menu of the entries it has no room for is Qt's.
        p.Builtin = !bar->actions().contains(m->menuAction());
        p.Path.prepend(Plain(m->menuAction()->text()));
        p.Root = "menu bar";
        p.Bar = true;
    } else if (auto* tb = qobject_cast<QToolButton*>(up)) {
        p.Root = "drop-down " + S(tb->objectName().isEmpty() ? tb->text() : tb->objectName());
    } else {
        // The program's pop-up menus carry a name; the controls' own
        // context menus (an edit's, a scroll bar's) are Qt's, not the
        // program's.
        p.Builtin = m->objectName().isEmpty() || m->objectName().startsWith("qt_");
        p.Root = "pop-up " + Signature(m);
    }
    return p;
}

struct TEntry {
    std::string Window;  // whose menu: the window's class, or the main window's page
    std::string Root;
    QStringList Path;  // down to the entry itself
    bool Bar = false;
    bool InDialog = false;  // seen only in a menu of a dialog shown modally
    bool Stray = false;     // seen only in a menu that should not have opened
    bool Found = false;     // seen in a menu of the window as it opened
    bool EverEnabled = false;
    bool Chosen = false;
    bool DisabledWhenTried = false;
    int Attempts = 0;
};

struct TKeyChoice {
    int Key;
    Qt::KeyboardModifiers Mods;
};

// The keys the monkey presses (besides letters and digits).
const std::vector<TKeyChoice>& Keys() {
    static const std::vector<TKeyChoice> k = {
        {Qt::Key_Return, {}},
        {Qt::Key_Enter, Qt::KeypadModifier},
        {Qt::Key_Escape, {}},
        {Qt::Key_Delete, {}},
        {Qt::Key_F2, {}},
        {Qt::Key_F3, {}},
        {Qt::Key_F5, {}},
        {Qt::Key_F7, {}},
        {Qt::Key_F8, {}},
        {Qt::Key_Up, {}},
        {Qt::Key_Down, {}},
        {Qt::Key_Left, {}},
        {Qt::Key_Right, {}},
        {Qt::Key_PageUp, {}},
        {Qt::Key_PageDown, {}},
        {Qt::Key_Home, {}},
        {Qt::Key_End, {}},
        {Qt::Key_Plus, Qt::KeypadModifier},
        {Qt::Key_Minus, Qt::KeypadModifier},
        {Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_C, Qt::ControlModifier},
        {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_Tab, {}},
        {Qt::Key_Backtab, Qt::ShiftModifier},
        {Qt::Key_Space, {}},
        {Qt::Key_Backspace, {}},
    };
    return k;
}

// Lets the events run until the menu is shown (false when it was not within
// the guard, or its window went meanwhile).
bool WaitShown(QWidget* m, QWidget* top) {
    for (QDeadlineTimer end(lwtest::kScreenGuardMs); !m->isVisible();) {
        if (end.hasExpired() || (top && !top->isVisible())) return false;
        ScreenTick();
        QTest::qWait(2);
    }
    return true;
}

void Wait(int ms) {
    QElapsedTimer t;
    t.start();
    do {
        ScreenTick();
        QTest::qWait(2);
    } while (t.elapsed() < ms);
}

class TMonkey : public QObject {
public:
    explicit TMonkey(const TConfig& c, std::string root) : cfg_(c), rng_(c.Seed), root_(std::move(root)) {
        qApp->installEventFilter(this);
        watcher_.setInterval(10);
        QObject::connect(&watcher_, &QTimer::timeout, this, [this] { Watch(); });
        watcher_.start();
    }
    ~TMonkey() override {
        watcher_.stop();
        qApp->removeEventFilter(this);
    }

    // ------------------------------------------------------------ the record

    std::string window_;     // the window under test (its entries' owner)
    std::string barWindow_;  // the owner of its menu bar's entries
    std::map<std::string, TEntry> entries_;
    std::map<std::string, TOpener> openers_;  // by the window's name and root
    std::set<std::string> strays_;
    bool discovering_ = false;        // the window's menus looked for as it opened
    std::set<std::string> offPage_;   // menus of another page of the main window
    std::function<QWidget*()> page_;  // the page under test of the main window
    QPointer<QMenu> shownPopup_;      // the menu the event being delivered opened
    long events_ = 0, dialogEvents_ = 0, dialogs_ = 0, chosen_ = 0;
    std::vector<std::string> findings_;

    std::string KeyOf(const std::string& window, const std::string& root, const QStringList& path) const {
        return window + " | " + root + " | " + S(path.join(" > "));
    }

    // The dialogs open now, the newest last: Qt's modal widgets (message
    // boxes, the file, input, font and colour dialogs) and the forms shown
    // modally (which block only their owners).
    std::vector<QWidget*> Dialogs() const {
        std::vector<QWidget*> out;
        auto add = [&](QWidget* w) {
            if (w && w->isVisible() && std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
        };
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isModal() && !qobject_cast<QMenu*>(w)) add(w);
        for (TForm* f : AllWindows())
            if (f->InModal()) add(static_cast<QWidget*>(ScreenWidget(f)));
        auto seq = [this](QWidget* w) {
            auto it = shownAt_.find(w);
            return it == shownAt_.end() ? 0L : it->second;
        };
        std::stable_sort(out.begin(), out.end(), [&](QWidget* x, QWidget* y) { return seq(x) < seq(y); });
        return out;
    }
    QWidget* ActiveDialog() const {
        const std::vector<QWidget*> d = Dialogs();
        return d.empty() ? nullptr : d.back();
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
            shownAt_[static_cast<QWidget*>(o)] = ++shows_;
        if (e->type() == QEvent::ActionAdded && (qobject_cast<QMenu*>(o) || qobject_cast<QMenuBar*>(o)))
            Hook(static_cast<QActionEvent*>(e)->action());
        if (e->type() == QEvent::Show)
            if (auto* m = qobject_cast<QMenu*>(o)) Seen(m);
        return false;
    }

    // Each entry of a menu is marked chosen when it triggers, before the
    // program's own handler runs (which may close the menu and its window).
    void Hook(QAction* a) {
        if (!a || a->isSeparator() || a->menu() || a->property("lwMonkey").isValid()) return;
        a->setProperty("lwMonkey", true);
        QObject::connect(a, &QAction::triggered, this, [this, a] {
            // Its menu, or the bar itself (whose menu of the entries it has
            // no room for holds them too).
            std::optional<TPlace> place;
            bool onBar = false;
            for (QObject* o : a->associatedObjects()) {
                onBar = onBar || qobject_cast<QMenuBar*>(o);
                if (auto* m = qobject_cast<QMenu*>(o))
                    if (TPlace p = PlaceOf(m); !p.Builtin && !place) place = p;
            }
            if (!place && onBar) place = TPlace{"menu bar", {}, true, false};
            // A menu of another page does not count, unless it is the one
            // being chosen from now (two pages' menus may hold the same
            // entries).
            const bool asked = pending_ && place && pending_->Root == place->Root;
            if (!place || (!place->Bar && !asked && offPage_.count(window_ + " | " + place->Root))) return;
            const TPlace p = *place;
            TEntry& e = Entry(p, Plain(a->text()));
            if (!e.Chosen) ++chosen_;
            e.Chosen = true;
        });
    }

    TEntry& Entry(const TPlace& p, const QString& text) {
        QStringList path = p.Path;
        path << text;
        const std::string owner = p.Bar ? barWindow_ : window_;
        TEntry& e = entries_[KeyOf(owner, p.Root, path)];
        if (e.Window.empty()) {
            e.Window = owner;
            e.Root = p.Root;
            e.Path = path;
            e.Bar = p.Bar;
            e.InDialog = ActiveDialog() != nullptr;
        }
        return e;
    }

    void Seen(QMenu* m) {
        const TPlace p = PlaceOf(m);
        if (p.Builtin) return;
        const bool inDialog = ActiveDialog() != nullptr;
        // On a page of the main window, a menu of a control of another page
        // (a click moved to that page) is that page's.
        if (!p.Bar && p.Path.isEmpty() && page_ && opening_.Where.Widget) {
            QWidget* w = opening_.Where.Widget;
            QWidget* page = page_();
            bool onPages = false;
            for (QWidget* a = w; a && !onPages; a = a->parentWidget()) onPages = qobject_cast<QTabWidget*>(a);
            if (page && onPages && page != w && !page->isAncestorOf(w)) offPage_.insert(window_ + " | " + p.Root);
        }
        if (!p.Bar && offPage_.count(window_ + " | " + p.Root)) return;
        // One event of a user opens one menu: a second one shown beside it is
        // a stray (its entries are not asked for).
        if (!p.Bar && p.Path.isEmpty()) {
            if (shownPopup_ && shownPopup_ != m && shownPopup_->isVisible()) {
                const TPlace stray = PlaceOf(shownPopup_);
                if (strays_.insert(window_ + " | " + stray.Root).second)
                    findings_.push_back(window_ + ": one event opens two menus: " + stray.Root + " and " + p.Root);
                for (auto& [k, e] : entries_)
                    if (e.Window == window_ && e.Root == stray.Root && !e.Chosen) e.Stray = true;
                openers_.erase(window_ + " | " + stray.Root);
            }
            shownPopup_ = m;
        }
        for (QAction* a : m->actions()) {
            if (a->isSeparator() || !a->isVisible() || a->menu()) continue;
            TEntry& e = Entry(p, Plain(a->text()));
            if (!inDialog) e.InDialog = false;
            if (strays_.count(window_ + " | " + p.Root)) e.Stray = true;
            e.EverEnabled = e.EverEnabled || a->isEnabled();
            e.Found = e.Found || discovering_;
        }
        // The mouse event being delivered opened it: the way to open it again.
        if (!p.Bar && p.Path.isEmpty() && !inDialog && opening_.Where.Widget) {
            const std::string k = window_ + " | " + p.Root;
            if (!openers_.count(k)) openers_[k] = opening_;
        }
    }

    // ------------------------------------------------------------- dice

    int Dice(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    Qt::KeyboardModifiers RandomMods() {
        switch (Dice(6)) {
            case 0: return Qt::ShiftModifier;
            case 1: return Qt::ControlModifier;
            default: return Qt::NoModifier;
        }
    }

    // The widgets of a window a user can point at.
    static std::vector<QWidget*> Targets(QWidget* top) {
        std::vector<QWidget*> out{top};
        for (QWidget* w : top->findChildren<QWidget*>())
            if (w->isVisible() && w->window() == top && w->width() > 1 && w->height() > 1) out.push_back(w);
        return out;
    }

    // ------------------------------------------------------------- events

    // A mouse event on a window, as the window system hands it over (a right
    // press also brings the context-menu event).
    void Mouse(QWidget* top, QWidget* w, QPoint at, Qt::MouseButton b, Qt::KeyboardModifiers mods, int kind,
               bool record) {
        QWindow* win = top->windowHandle();
        if (!win) return;
        const QPoint p = w->mapTo(top, at);
        if (record) opening_ = TOpener{Locate(w, top), at, b, 0, {}, lastClick_.Where, lastClick_.At};
        if (sending_ == 0) shownPopup_ = nullptr;
        QPointer<QWidget> guard(top);
        QPointer<QWidget> target(w);  // the event's handler may delete it
        ++sending_;
        switch (kind) {
            case 0: QTest::mouseClick(win, b, mods, p); break;
            case 1: QTest::mouseDClick(win, b, mods, p); break;
            case 2: {
                QTest::mousePress(win, b, mods, p);
                const QPoint to = p + QPoint(Dice(81) - 40, Dice(81) - 40);
                if (guard && top->windowHandle()) QTest::mouseMove(top->windowHandle(), (p + to) / 2);
                if (guard && top->windowHandle()) QTest::mouseMove(top->windowHandle(), to);
                if (guard && top->windowHandle()) QTest::mouseRelease(top->windowHandle(), b, mods, to);
                break;
            }
            default: QTest::mouseMove(win, p); break;
        }
        opening_ = {};
        --sending_;
        if (record && kind <= 1 && b == Qt::LeftButton && guard && target)
            lastClick_ = TOpener{Locate(w, top), at, b, 0, {}, {}, {}};
    }

    void Wheel(QWidget* w, QPoint at, Qt::KeyboardModifiers mods) {
        QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, Chance(0.5) ? 120 : -120),
                      Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }

    void Key(QWidget* top, int key, Qt::KeyboardModifiers mods, bool record = false) {
        QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : top;
        if (!to->windowHandle()) return;
        QWidget* focus = QApplication::focusWidget();
        if (record && to == top && focus && focus->window() == top) {
            opening_ = TOpener{Locate(focus, top), {}, Qt::NoButton, key, mods, lastClick_.Where, lastClick_.At};
        }
        if (sending_ == 0) shownPopup_ = nullptr;
        ++sending_;
        QTest::keyClick(to->windowHandle(), Qt::Key(key), mods);
        opening_ = {};
        --sending_;
    }

    // One random event on a window (a dialog shown modally too).
    void Step(QWidget* top, bool inDialog) {
        if (QWidget* popup = QApplication::activePopupWidget(); popup && Chance(0.7)) {
            PopupStep(popup);
            return;
        }
        const std::vector<QWidget*> ws = Targets(top);
        QWidget* w = ws[std::size_t(Dice(int(ws.size())))];
        const QPoint at(Dice(std::max(1, w->width())), Dice(std::max(1, w->height())));
        const Qt::MouseButton b = Chance(0.3) ? Qt::RightButton : Qt::LeftButton;
        const int roll = Dice(100);
        if (roll < 30) {
            Mouse(top, w, at, b, RandomMods(), 0, !inDialog);
        } else if (roll < 36) {
            Mouse(top, w, at, Qt::LeftButton, RandomMods(), 1, !inDialog);
        } else if (roll < 44) {
            Mouse(top, w, at, b, RandomMods(), 2, !inDialog);
        } else if (roll < 52) {
            Mouse(top, w, at, Qt::NoButton, {}, 3, false);
        } else if (roll < 70) {
            const TKeyChoice& k = Keys()[std::size_t(Dice(int(Keys().size())))];
            Key(top, k.Key, k.Mods | (k.Mods ? Qt::NoModifier : RandomMods()), !inDialog);
        } else if (roll < 80) {
            const int key = Chance(0.5) ? Qt::Key_A + Dice(26) : Qt::Key_0 + Dice(10);
            Key(top, key, Chance(0.2) ? Qt::ShiftModifier : Qt::NoModifier, !inDialog);
        } else if (roll < 86) {
            // The focus moves to another control, as a click or Tab would.
            std::vector<QWidget*> focusable;
            for (QWidget* c : ws)
                if (c->focusPolicy() != Qt::NoFocus && c->isEnabled()) focusable.push_back(c);
            if (!focusable.empty())
                focusable[std::size_t(Dice(int(focusable.size())))]->setFocus(Chance(0.5) ? Qt::TabFocusReason
                                                                                          : Qt::MouseFocusReason);
        } else if (roll < 93) {
            Wheel(w, at, RandomMods());
        } else if (auto* bar = top->findChild<QMenuBar*>(); bar && bar->isVisible() && !inDialog) {
            std::vector<QAction*> tops;
            for (QAction* a : bar->actions())
                if (a->isVisible() && !a->isSeparator()) tops.push_back(a);
            if (!tops.empty())
                Mouse(top, bar, bar->actionGeometry(tops[std::size_t(Dice(int(tops.size())))]).center(), Qt::LeftButton,
                      {}, 0, false);
        }
        ScreenTick();
    }

    // An event on the open pop-up menu: an entry clicked, a key, or a click
    // beside it that closes it.
    void PopupStep(QWidget* popup) {
        auto* m = qobject_cast<QMenu*>(popup);
        const int roll = Dice(10);
        if (m && roll < 5) {
            std::vector<QAction*> as;
            for (QAction* a : m->actions())
                if (a->isVisible() && !a->isSeparator()) as.push_back(a);
            if (!as.empty()) {
                const QPoint at = m->actionGeometry(as[std::size_t(Dice(int(as.size())))]).center();
                ++sending_;
                QTest::mouseMove(m, at);
                if (QApplication::activePopupWidget() == m) QTest::mouseClick(m, Qt::LeftButton, {}, at);
                --sending_;
            }
        } else if (roll < 8) {
            static const int keys[] = {Qt::Key_Down, Qt::Key_Up,     Qt::Key_Right,
                                       Qt::Key_Left, Qt::Key_Return, Qt::Key_Escape};
            Key(popup, keys[Dice(6)], {});
        } else {
            ++sending_;
            QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-20, -20));
            --sending_;
        }
        ScreenTick();
    }

    void Click(QWidget* w) {
        ++sending_;
        QTest::mouseClick(w, Qt::LeftButton);
        --sending_;
    }

    // ---------------------------------------------------- dialogs on screen

    // Looks for the active modal widget and, from the event loop, plays
    // with it a little and then answers it.
    void Watch() {
        // A menu that waits in a loop of its own (a control's built-in
        // context menu) while the event that opened it is still being
        // delivered: the monkey goes on inside it.
        QWidget* popup = QApplication::activePopupWidget();
        QWidget* modal = ActiveDialog();
        // A dialog in front of the menu that opened it goes first; a menu of
        // the dialog's own is served as a menu.
        bool menuOfDialog = false;
        for (QWidget* w = popup ? popup->parentWidget() : nullptr; w && modal; w = w->parentWidget())
            menuOfDialog = menuOfDialog || w->window() == modal;
        if (popup && (!modal || menuOfDialog)) {
            // Without a dialog, a menu that does not wait is the monkey's next
            // step's; in a dialog, the watcher's.
            if ((sending_ == 0 && !menuOfDialog) || busy_.count(popup)) return;
            if (pending_ && !pendingDone_) {
                busy_[popup] = true;
                QTimer::singleShot(0, this, [this, popup] {
                    RunPending();
                    busy_.erase(popup);
                });
                return;
            }
            popupTicks_ = popup == lastPopup_ ? popupTicks_ + 1 : 0;
            lastPopup_ = popup;
            if (popupTicks_ < 3) return;
            busy_[popup] = true;
            QPointer<QWidget> pp(popup);
            QWidget* key = popup;
            QTimer::singleShot(0, this, [this, pp, key] {
                if (pp && pp == QApplication::activePopupWidget()) {
                    if (++popupActs_ > 6)
                        pp->close();
                    else
                        PopupStep(pp);
                }
                busy_.erase(key);
            });
            return;
        }
        if (!popup) popupActs_ = 0;
        if (!modal || busy_.count(modal)) return;
        busy_[modal] = true;
        QPointer<QWidget> m(modal);
        QTimer::singleShot(0, this, [this, m, modal] {
            if (m && m == ActiveDialog()) Answer(m);
            busy_.erase(modal);
        });
    }

    void Answer(QPointer<QWidget> m) {
        int& acts = acts_[{m.data(), shownAt_[m.data()]}];  // a box shown again is another box
        if (acts == 0) ++dialogs_;
        ++acts;
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        auto* fd = qobject_cast<QFileDialog*>(m.data());
        const bool late = clock_.isValid() && clock_.elapsed() > deadlineMs_;
        if (fd || Dialogs().size() > std::size_t(cfg_.Depth) || late || acts > 12) {
            if (acts > 16) {
                findings_.push_back(window_ + ": a dialog \"" + S(m->windowTitle()) + "\" (" +
                                    m->metaObject()->className() + ") would not close; hidden");
                m->hide();
                return;
            }
            if (fd) {
                if (auto* box = fd->findChild<QDialogButtonBox*>())
                    if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel)) {
                        Click(cancel);
                        return;
                    }
                fd->reject();
                return;
            }
            if (acts <= 13) {
                Key(m, Qt::Key_Escape, {});
            } else if (auto* box = qobject_cast<QMessageBox*>(m.data()); box && !box->buttons().isEmpty()) {
                // A box without an escape button is answered by one of its
                // buttons: the one that says no, else its default one.
                QAbstractButton* b = box->defaultButton();
                for (QAbstractButton* c : box->buttons())
                    if (box->buttonRole(c) == QMessageBox::RejectRole || box->buttonRole(c) == QMessageBox::NoRole)
                        b = c;
                Click(b ? b : box->buttons().back());
            } else {
                m->close();
            }
            return;
        }
        // A few random events on the dialog first: on the program's own
        // dialogs and its message boxes (Qt's colour, font and input
        // dialogs get an answer only).
        const bool qtDialog = qobject_cast<QColorDialog*>(m.data()) || qobject_cast<QFontDialog*>(m.data()) ||
                              qobject_cast<QInputDialog*>(m.data());
        if (!qtDialog && Chance(0.6)) {
            ++dialogEvents_;
            Step(m, true);
            return;
        }
        const int roll = Dice(10);
        if (roll < 6) {
            std::vector<QAbstractButton*> buttons;
            for (QAbstractButton* b : m->findChildren<QAbstractButton*>())
                if (b->isVisible() && b->isEnabled() && qobject_cast<QPushButton*>(b) && b->window() == m &&
                    (!qtDialog || qobject_cast<QDialogButtonBox*>(b->parentWidget())))
                    buttons.push_back(b);
            if (auto* box = qobject_cast<QMessageBox*>(m.data()); box && !SafeToConfirm(*box)) {
                if (QAbstractButton* no = box->escapeButton()) {
                    Click(no);
                    return;
                }
                buttons.clear();
            }
            if (!buttons.empty()) {
                Click(buttons[std::size_t(Dice(int(buttons.size())))]);
                return;
            }
        }
        if (auto* box = qobject_cast<QMessageBox*>(m.data()); box && !SafeToConfirm(*box)) {
            Key(m, Qt::Key_Escape, {});
            return;
        }
        Key(m, roll < 8 ? Qt::Key_Return : Qt::Key_Escape, {});
    }

    // A box asking to delete files is confirmed only for files in the test's
    // own folder.
    bool SafeToConfirm(const QMessageBox& box) const {
        const QString t = box.text();
        if (!t.contains("delete", Qt::CaseInsensitive)) return true;
        for (const QString& line : t.split('\n'))
            if (line.startsWith('/') && !line.startsWith(QString::fromStdString(root_ + "/"))) return false;
        return true;
    }

    // ------------------------------------------------------- menu entries

    static void CloseMenus() {
        for (int i = 0; i < 10; ++i) {
            QWidget* p = QApplication::activePopupWidget();
            if (!p) break;
            p->close();
            ScreenTick();
        }
    }

    static QAction* Find(const QList<QAction*>& actions, const QString& text) {
        for (QAction* a : actions)
            if (!a->isSeparator() && a->isVisible() && Plain(a->text()) == text) return a;
        return nullptr;
    }

    // Opens a sub-menu through its entry on the open menu: a click on it,
    // else the Right key.
    QMenu* OpenSub(QMenu* m, QAction* a) {
        QMenu* sub = a->menu();
        if (!sub || !a->isEnabled()) return nullptr;
        const QPoint at = m->actionGeometry(a).center();
        ++sending_;
        QTest::mouseMove(m, at);
        QTest::mouseClick(m, Qt::LeftButton, {}, at);
        --sending_;
        WaitShown(sub, m);
        if (!sub->isVisible() && m->isVisible()) {
            m->setActiveAction(a);
            QTest::keyClick(m, Qt::Key_Right);
            Wait(10);
        }
        return sub->isVisible() ? sub : nullptr;
    }

    // The live menu that holds the entry at the end of the path (the path
    // without the entry itself), opened on screen.
    // An entry of the bar itself, clicked there.
    void ChooseOnBar(QWidget* top, TEntry& e) {
        CloseMenus();
        auto* bar = top->findChild<QMenuBar*>();
        QAction* a = bar && bar->isVisible() ? Find(bar->actions(), e.Path[0]) : nullptr;
        if (!a || bar->actionGeometry(a).isEmpty()) {
            ++e.Attempts;
        } else if (!a->isEnabled()) {
            e.DisabledWhenTried = true;
            e.Attempts = 3;
        } else {
            Mouse(top, bar, bar->actionGeometry(a).center(), Qt::LeftButton, {}, 0, false);
            ScreenTick();
            if (!e.Chosen) ++e.Attempts;
        }
    }

    QMenu* OpenBar(QWidget* top, const QStringList& menus) {
        CloseMenus();
        auto* bar = top->findChild<QMenuBar*>();
        if (!bar || !bar->isVisible() || menus.isEmpty()) return nullptr;
        QAction* a = Find(bar->actions(), menus[0]);
        if (!a || !a->menu() || !a->isEnabled()) return nullptr;
        Mouse(top, bar, bar->actionGeometry(a).center(), Qt::LeftButton, {}, 0, false);
        QMenu* m = a->menu();
        if (!WaitShown(m, top)) return nullptr;
        for (int i = 1; i < menus.size() && m; ++i) {
            QAction* s = Find(m->actions(), menus[i]);
            m = s ? OpenSub(m, s) : nullptr;
        }
        return m;
    }

    // Opens the pop-up menu of the entry by the mouse event that opened it
    // before and chooses the entry. A menu that waits in a loop of its own
    // (a drop-down button's) is served from inside that loop (Watch).
    void ChoosePopupEntry(QWidget* top, TEntry& e) {
        CloseMenus();
        auto it = openers_.find(window_ + " | " + e.Root);
        if (it == openers_.end()) {
            ++e.Attempts;
            return;
        }
        QWidget* w = Resolve(it->second.Where, top);
        if (!w || !w->isVisible()) {
            openers_.erase(it);  // found again by the next discovery
            ++e.Attempts;
            return;
        }
        const TOpener o = it->second;
        if (QWidget* pre = o.PreWhere.Class.empty() ? nullptr : Resolve(o.PreWhere, top); pre && pre->isVisible()) {
            Mouse(top, pre, o.PreAt, Qt::LeftButton, {}, 0, false);
            CloseMenus();
            if (!Alive() || !w->isVisible()) {
                ++e.Attempts;
                return;
            }
        }
        pending_ = &e;
        pendingDone_ = false;
        if (o.Key) {
            w->setFocus(Qt::TabFocusReason);
            Key(top, o.Key, o.Mods);
        } else {
            Mouse(top, w, o.At, o.Button, {}, 0, false);
        }
        if (!pendingDone_) {
            Wait(5);
            RunPending();
        }
        pending_ = nullptr;
    }

    void RunPending() {
        if (!pending_ || pendingDone_) return;
        pendingDone_ = true;
        TEntry& e = *pending_;
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!m || PlaceOf(m).Root != e.Root) {
            openers_.erase(window_ + " | " + e.Root);
            ++e.Attempts;
            return;
        }
        for (int i = 0; i + 1 < e.Path.size() && m; ++i) {
            QAction* s = Find(m->actions(), e.Path[i]);
            m = s ? OpenSub(m, s) : nullptr;
        }
        Pick(m, e);
    }

    // The entry on its open menu, chosen when it is enabled.
    void Pick(QMenu* m, TEntry& e) {
        QAction* a = m ? Find(m->actions(), e.Path.back()) : nullptr;
        if (!a) {
            ++e.Attempts;
        } else if (!a->isEnabled()) {
            e.DisabledWhenTried = true;
            e.Attempts = 3;
        } else {
            Choose(m, a);
            if (!e.Chosen) ++e.Attempts;
        }
    }

    // Chooses the entry on its open menu: a click, or the arrow keys to it
    // and Enter.
    void Choose(QMenu* m, QAction* a) {
        ++sending_;
        // An entry a long menu has scrolled out of sight is reached by keys.
        if (Chance(0.7) && m->rect().contains(m->actionGeometry(a))) {
            const QPoint at = m->actionGeometry(a).center();
            QTest::mouseMove(m, at);
            if (m->isVisible()) QTest::mouseClick(m, Qt::LeftButton, {}, at);
        } else {
            for (int i = 0; i < m->actions().size() + 2 && m->isVisible() && m->activeAction() != a; ++i)
                QTest::keyClick(m, Qt::Key_Down);
            if (m->isVisible() && m->activeAction() == a) QTest::keyClick(m, Qt::Key_Return);
        }
        --sending_;
        ScreenTick();
    }

    // Opens every sub-menu of a menu once, so that their entries are known.
    void WalkBar(QWidget* top, QStringList menus, int depth = 0) {
        QMenu* m = OpenBar(top, menus);
        if (!m || depth > 4) return;
        std::vector<QString> subs;
        for (QAction* a : m->actions())
            if (a->menu() && a->isVisible() && a->isEnabled()) subs.push_back(Plain(a->text()));
        for (const QString& s : subs) WalkBar(top, menus + QStringList{s}, depth + 1);
        CloseMenus();
    }

    void DiscoverBar(QWidget* top) {
        auto* bar = top->findChild<QMenuBar*>();
        if (!bar || !bar->isVisible()) return;
        QStringList tops;
        for (QAction* a : bar->actions())
            if (a->isVisible() && a->menu())
                tops << Plain(a->text());
            else if (a->isVisible() && !a->isSeparator()) {
                TEntry& e = Entry(TPlace{"menu bar", {}, true, false}, Plain(a->text()));
                e.EverEnabled |= a->isEnabled();
                e.Found = true;
            }
        for (const QString& t : tops) WalkBar(top, {t});
    }

    // Right clicks on the controls that own a pop-up menu, a grid of right
    // clicks on what paints (its menus may depend on the spot), a click on
    // each button with a drop-down menu.
    void DiscoverPopups(TForm& form, QWidget* top) {
        std::vector<std::pair<QWidget*, bool>> owners;  // the widget, a grid of spots
        std::vector<QWidget*> dropDowns;
        std::function<void(const TArrangeNode&)> walk = [&](const TArrangeNode& n) {
            if (n.Popup && n.Ctl)
                if (auto* w = static_cast<QWidget*>(ScreenWidget(n.Ctl))) owners.push_back({w, false});
            for (const TArrangeNode& c : n.Items) walk(c);
        };
        if (form.Arrangement) walk(*form.Arrangement);
        for (TControl* c : ControlsOf(&form)) {
            auto* w = static_cast<QWidget*>(ScreenWidget(c));
            if (c->Arrangement) walk(*c->Arrangement);
            if (!w) continue;
            if (c->PopupMenu) owners.push_back({w, false});
            if (dynamic_cast<TPaintBox*>(c)) owners.push_back({w, true});
            if (auto* tb = dynamic_cast<TToolButton*>(c); tb && tb->DropdownMenu) dropDowns.push_back(w);
        }
        for (QWidget* canvas : top->findChildren<QWidget*>("lwFormCanvas")) owners.push_back({canvas, true});
        for (auto& [w, grid] : owners) {
            if (!w->isVisible() || w->window() != top) continue;
            // A grid's menu may follow what was clicked before: a cell, a
            // heading.
            if (auto* table = qobject_cast<QTableView*>(w)) {
                lastClick_ = {};
                const QPoint centre = table->viewport()->rect().center();
                for (QWidget* pre : std::initializer_list<QWidget*>{table->viewport(), table->horizontalHeader(),
                                                                    table->verticalHeader()}) {
                    if (!pre->isVisible()) continue;
                    CloseMenus();
                    Mouse(top, pre, QPoint(std::min(pre->width() - 2, 40), std::min(pre->height() - 2, 8)),
                          Qt::LeftButton, {}, 0, true);
                    CloseMenus();
                    Mouse(top, table->viewport(), centre, Qt::RightButton, {}, 0, true);
                    if (!Alive()) return;
                }
            }
            lastClick_ = {};
            // The spots of a surface: a grid, closer at the edges where axes are.
            static const std::vector<double> f = {0.03, 0.08, 0.2, 0.4, 0.6, 0.8, 0.92, 0.97};
            const std::size_t n = grid ? f.size() : 1;
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = 0; j < n; ++j) {
                    const QPoint at =
                        grid ? QPoint(int(w->width() * f[i]), int(w->height() * f[j])) : w->rect().center();
                    CloseMenus();
                    Mouse(top, w, at, Qt::RightButton, {}, 0, true);
                    ScreenTick();
                    if (!Alive()) return;
                }
        }
        for (QWidget* w : dropDowns) {
            if (!w->isVisible() || w->window() != top || !w->isEnabled()) continue;
            CloseMenus();
            Mouse(top, w, w->rect().center(), Qt::LeftButton, {}, 0, true);
            ScreenTick();
            if (!Alive()) return;
        }
        CloseMenus();
    }

    // ---------------------------------------------------------- the window

    std::function<TForm*()> open_;      // opens the window under test (again)
    std::function<void(TForm&)> show_;  // brings it to the state it is tested in
    TForm* form_ = nullptr;
    HWND handle_ = 0;
    int reopened_ = 0;
    QElapsedTimer clock_;
    qint64 deadlineMs_ = 0;

    bool Alive() const {
        TForm* f = FindWindowByHandle(handle_);
        return f == form_ && f && f->Visible() && ScreenWidget(f) &&
               static_cast<QWidget*>(ScreenWidget(f))->isVisible();
    }

    QWidget* Top() const { return form_ ? static_cast<QWidget*>(ScreenWidget(form_)) : nullptr; }

    // The window under test on screen; opened again when an event closed it.
    bool Ensure() {
        if (Alive()) return true;
        if (reopened_ >= 25) return false;
        ++reopened_;
        CloseMenus();
        TForm* f = FindWindowByHandle(handle_) == form_ ? form_ : nullptr;
        if (f && f == Form1) {
            f->Show();
        } else {
            f = open_();
            if (!f) return false;
            if (!f->Visible()) f->Show();
        }
        form_ = f;
        handle_ = f->Handle();
        ScreenTick();
        // A menu bar without room for its entries: the window made wider, as
        // a user would.
        if (QWidget* top = Top())
            if (auto* bar = top->findChild<QMenuBar*>(); bar && bar->sizeHint().width() > bar->width()) {
                top->resize(top->width() + bar->sizeHint().width() - bar->width() + 40, top->height());
                ScreenTick();
            }
        if (show_) show_(*f);
        ScreenTick();
        return Alive();
    }

    // Two pages of the main window may show pop-up menus with the same
    // entries (the Edit pages' grids): one chosen on either page stands for
    // both, since a choice is told apart by the menu's entries alone.
    bool TwinChosen(const TEntry& e) const {
        if (e.Bar || e.Window.rfind("TForm1 ", 0) != 0) return false;
        for (const auto& [k, o] : entries_)
            if (o.Chosen && &o != &e && !o.Bar && o.Root == e.Root && o.Path == e.Path &&
                o.Window.rfind("TForm1 ", 0) == 0)
                return true;
        return false;
    }

    // What a reader of a failure is told about the window's entries.
    struct TTally {
        int Entries = 0, Chosen = 0, Disabled = 0;
        std::vector<std::string> Missed, Off;
        // Entries the random events brought to a menu that could not be
        // brought back (reported, not failed).
        std::vector<std::string> Left;
    };

    // Every entry of the window not chosen yet, chosen on its live menu.
    TTally Cover() {
        TTally t;
        for (int pass = 0; pass < 4; ++pass) {
            bool popupsLeft = false;
            for (auto& [k, e] : entries_)
                popupsLeft = popupsLeft || (e.Window == window_ && !e.Bar && !e.Chosen && !e.InDialog && !e.Stray);
            // The last pass on the window opened afresh: the random events
            // may have left it where a menu does not open (another view, a
            // zoomed chart). The main window stays.
            if (pass == 3 && popupsLeft && form_ && form_ != Form1) {
                form_->Hide();
                ScreenTick();
                for (auto& [k, e] : entries_)
                    if (e.Window == window_ && !e.Chosen) e.Attempts = 0;
            }
            if (pass > 0 && popupsLeft && Ensure()) {
                discovering_ = pass == 3;
                DiscoverPopups(*form_, Top());
                discovering_ = false;
            }
            std::vector<std::string> todo;
            for (auto& [k, e] : entries_)
                if ((e.Window == window_ || e.Window == barWindow_) && !e.Chosen && !e.InDialog && !e.Stray &&
                    e.Attempts < 3)
                    todo.push_back(k);
            if (todo.empty()) break;
            for (const std::string& k : todo) {
                TEntry& e = entries_[k];
                if (e.Chosen) continue;
                if (!Ensure()) break;
                if (show_ && !e.Bar) show_(*form_);  // the page of the main window under test
                QWidget* top = Top();
                if (e.Bar && e.Path.size() == 1)
                    ChooseOnBar(top, e);
                else if (e.Bar)
                    Pick(OpenBar(top, e.Path.mid(0, e.Path.size() - 1)), e);
                else
                    ChoosePopupEntry(top, e);
                CloseMenus();
            }
        }
        for (auto& [k, e] : entries_) {
            if ((e.Window != window_ && e.Window != barWindow_) || e.InDialog || e.Stray) continue;
            ++t.Entries;
            if (e.Chosen || TwinChosen(e))
                ++t.Chosen;
            else if (e.DisabledWhenTried || !e.EverEnabled)
                t.Off.push_back(k);
            else if (!e.Found)
                t.Left.push_back(k);
            else
                t.Missed.push_back(k);
        }
        t.Disabled = int(t.Off.size());
        return t;
    }

    // The random events, then every entry. Returns the entries left unchosen.
    TTally Run(const std::string& name, const std::string& barOwner, std::function<TForm*()> open,
               std::function<void(TForm&)> show) {
        window_ = name;
        barWindow_ = barOwner;
        open_ = std::move(open);
        show_ = std::move(show);
        form_ = nullptr;
        handle_ = 0;
        reopened_ = 0;
        opening_ = {};
        lastClick_ = {};
        clock_.start();
        deadlineMs_ = cfg_.Seconds > 0 ? static_cast<qint64>(cfg_.Seconds * 1000) : 1LL << 40;
        const long before = events_;
        TTally t;
        // An entry of a bar shared by several pages that could not be chosen
        // on an earlier page (a slow machine, a menu the random events left
        // odd) gets its tries again on this one.
        for (auto& [k, e] : entries_)
            if (e.Window == barWindow_ && !e.Chosen && !e.DisabledWhenTried) e.Attempts = 0;
        if (!Ensure()) {
            findings_.push_back(name + ": the window did not open");
            return t;
        }
        // The menus as the window opens, each entry chosen there first; then
        // the random events, then the entries they brought.
        const qint64 deadline = deadlineMs_;
        deadlineMs_ = 1LL << 40;
        discovering_ = true;
        DiscoverBar(Top());
        if (Ensure()) DiscoverPopups(*form_, Top());
        discovering_ = false;
        Cover();
        deadlineMs_ = clock_.elapsed() + deadline;
        for (long i = 0; i < cfg_.Events && clock_.elapsed() < deadlineMs_; ++i) {
            if (!Ensure()) break;
            if (show_ && i % 10 == 9) show_(*form_);  // back to the page under test now and then
            GuardFolders();
            Step(Top(), false);
            ++events_;
        }
        CloseMenus();
        // The entries are chosen without a time limit: each once.
        deadlineMs_ = 1LL << 40;
        GuardFolders();
        t = Cover();
        std::printf(
            "[monkey] %-34s events %4ld  entries %3d chosen %3d disabled %2d  left %2zu  reopened %2d  %.1f s\n",
            name.c_str(), events_ - before, t.Entries, t.Chosen, t.Disabled, t.Left.size(), reopened_,
            double(clock_.elapsed()) / 1000.0);
        std::fflush(stdout);
        return t;
    }

    // The file pages stay in the test's folder: an entry that deletes or
    // renames the files shown acts only there.
    std::function<void()> guard_;
    void GuardFolders() {
        if (guard_) guard_();
    }

private:
    TConfig cfg_;
    std::mt19937_64 rng_;
    std::string root_;
    QTimer watcher_;
    std::map<QWidget*, bool> busy_;
    std::map<QWidget*, long> shownAt_;  // when each window was last shown
    long shows_ = 0;
    std::map<std::pair<QWidget*, long>, int> acts_;
    TOpener opening_;    // the mouse event being delivered, while it may open a menu
    TOpener lastClick_;  // the monkey's last left click on the window
    int sending_ = 0;    // events of the monkey being delivered now
    QWidget* lastPopup_ = nullptr;
    int popupTicks_ = 0, popupActs_ = 0;
    TEntry* pending_ = nullptr;  // the entry to choose on the menu opened now
    bool pendingDone_ = false;
};

// Faults of the screen itself (toolkit/qt) that the monkey meets and that
// are being fixed there; each is still reported. An entry whose fault is
// gone fails the test, so that the list stays true.
struct TKnownFinding {
    const char* What;  // a part of the finding's text
};
const std::vector<TKnownFinding> kKnownFindings = {};

class Monkey : public lwtest::ScreenWindowsTest {
public:
    void SetUp() override {
        ScreenWindowsTest::SetUp();
        ClearAnswers();  // every box is shown on screen and answered there
        std::filesystem::current_path(Work());
    }
};

TEST_F(Monkey, EveryWindowSurvivesRandomEventsAndEveryMenuEntry) {
    const TConfig cfg = ConfigFromEnv();
    std::printf(
        "[monkey] seed %llu, %ld events and %.0f s per window (LW_MONKEY_SEED, LW_MONKEY_EVENTS, "
        "LW_MONKEY_SECONDS)\n",
        static_cast<unsigned long long>(cfg.Seed), cfg.Events, cfg.Seconds);
    const std::string root = std::filesystem::path(Work()).parent_path().string();
    TMonkey monkey(cfg, root);
    QElapsedTimer total;
    total.start();
    monkey.guard_ = [this] {
        if (!Form1) return;
        TFilesPage& p = *Form1->FilesPage;
        const std::string root = std::filesystem::path(Work()).parent_path().string() + "/";
        auto inside = [&](const std::string& d) { return (d + "/").rfind(root, 0) == 0; };
        if (!inside(p.DirectoryListBox1.Directory()) || !inside(p.FileListBox1.Directory))
            p.DirectoryListBox1.SetDirectory(Work());
        std::error_code ec;
        if (std::filesystem::current_path(ec).string() != Work()) std::filesystem::current_path(Work(), ec);
    };
    // The main window's menu bar is each of its pages': its entries once.
    std::set<std::string> missed, off, left, entries, chosen;
    int windows = 0;
    auto tally = [&](const TMonkey::TTally& t) {
        ++windows;
        missed.insert(t.Missed.begin(), t.Missed.end());
        off.insert(t.Off.begin(), t.Off.end());
        left.insert(t.Left.begin(), t.Left.end());
        for (const auto& [k, e] : monkey.entries_)
            if (!e.InDialog && !e.Stray && !monkey.offPage_.count(e.Window + " | " + e.Root)) {
                entries.insert(k);
                if (e.Chosen) chosen.insert(k);
            }
    };
    auto wanted = [&](const std::string& name) { return cfg.Only.empty() || name.find(cfg.Only) != std::string::npos; };

    // The other windows first, each opened by the main window as it is
    // before the monkey plays with it (the viewers from its Data view).
    for (const lwtest::TWindowCase& w : lwtest::Windows()) {
        if (!wanted(w.Name)) continue;
        tally(monkey.Run(w.Name, w.Name, [this, &w] { return w.Open(*this); }, {}));
        // What the window opened goes, not to slow the windows after it.
        for (TForm* other : AllWindows())
            if (other != Form1 && other->Visible() && !other->InModal()) other->Hide();
        ScreenTick();
    }
    // The main window, page by page; its tab chosen by a click.
    TForm1& f = Main();
    f.Show();
    std::vector<std::pair<std::string, TTabSheet*>> pages;
    for (const tPageInfo& p : f.PageTable()) pages.push_back({p.Caption, p.Sheet});
    for (auto& [caption, sheet] : pages) {
        const std::string name = "TForm1 " + caption;
        if (!wanted(name)) continue;
        TTabSheet* page = sheet;
        auto show = [page](TForm& form) {
            auto& main = static_cast<TForm1&>(form);
            page->TabVisible = true;
            ScreenTick();
            auto* tabs = static_cast<QTabWidget*>(ScreenWidget(&main.PageControl1));
            const int i = main.PageControl1.IndexOf(page);
            if (!tabs || i < 0) return;
            QTabBar* bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            ScreenTick();
        };
        monkey.page_ = [page] { return static_cast<QWidget*>(ScreenWidget(page)); };
        tally(monkey.Run(
            name, "TForm1", [this]() -> TForm* { return &Main(); }, show));
        monkey.page_ = {};
    }
    // An entry of the main window's bar missed on one page may have been
    // chosen on a later one.
    for (std::set<std::string>* list : {&missed, &off, &left})
        std::erase_if(*list, [&](const std::string& k) { return monkey.entries_[k].Chosen; });
    std::printf(
        "[monkey] seed %llu: %d windows, %ld events (%ld in %ld dialogs), %d of %d entries chosen, "
        "%zu disabled, %zu findings, %.1f s\n",
        static_cast<unsigned long long>(cfg.Seed), windows, monkey.events_, monkey.dialogEvents_, monkey.dialogs_,
        int(chosen.size()), int(entries.size()), off.size(), monkey.findings_.size(), double(total.elapsed()) / 1000.0);
    for (const std::string& o : off) std::printf("[monkey]   disabled when tried: %s\n", o.c_str());
    for (const std::string& o : left)
        std::printf("[monkey]   shown only after random events, not reached again: %s\n", o.c_str());
    for (const std::string& s : monkey.findings_) std::printf("[monkey]   finding: %s\n", s.c_str());
    std::fflush(stdout);
    std::string text;
    for (const std::string& m : missed) text += "\n  " + m;
    EXPECT_TRUE(missed.empty()) << "entries that could not be chosen on screen (seed " << cfg.Seed << "):" << text;
    for (const std::string& s : monkey.findings_) {
        bool known = false;
        for (const TKnownFinding& k : kKnownFindings) known = known || s.find(k.What) != std::string::npos;
        if (!known) ADD_FAILURE() << s << " (seed " << cfg.Seed << ")";
    }
    if (cfg.Only.empty())
        for (const TKnownFinding& k : kKnownFindings) {
            bool seen = false;
            for (const std::string& s : monkey.findings_) seen = seen || s.find(k.What) != std::string::npos;
            EXPECT_TRUE(seen) << "the known finding \"" << k.What << "\" is gone; remove it from kKnownFindings";
        }
}

}  // namespace
}  // namespace lw
