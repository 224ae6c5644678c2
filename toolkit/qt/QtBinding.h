// What the screen's units share (toolkit/qt only; nothing outside includes
// it). The binding is split by what each unit delivers:
//   QtScreen.cpp   the loop: models to screen on change, timers, start and stop
//   QtView.cpp     a window's widgets built from its models, and kept in step
//   QtInput.cpp    the user's input to the models: focus, keys, mouse, drops,
//                  context menus (one place for every kind of widget)
//   QtKeys.cpp     key codes and shift states
//   QtMenus.cpp    menu bars, pop-up and drop-down menus; items run queued
//   QtDialogs.cpp  modal forms, message boxes, file, font and colour dialogs
//   QtGrid.cpp     the string grid's table view
//   QtTips.cpp     the whole text of a cut item, cell or heading as a tool tip
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSocketNotifier>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QAbstractNativeEventFilter>
#include <QWheelEvent>
#include <QWindow>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "toolkit/windows/Abort.h"
#include "toolkit/windows/Arrangement.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/canvas/Graphics.h"
#include "toolkit/canvas/PaintBox.h"
#include "toolkit/qt/QtGrid.h"
#include "toolkit/qt/QtKeys.h"
#include "toolkit/qt/QtScreen.h"

namespace lw::screen {

inline QString Q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
inline std::string S(const QString& s) { return s.toStdString(); }
inline QColor QtColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
QFont QtFont(const TFont& f);
// A copy of a picture for what leaves the screen (a printer, the clipboard):
// opaque whatever the canvas holds in its fourth byte (a PDF page or another
// program would read a 0 there as transparent).
QImage OpaqueImage(const TBitmap& b);

class TPaintBoxWidget;
class TFormCanvasWidget;
// A guard: signals caused by model-to-screen updates are not user actions.
struct TSyncing {
    explicit TSyncing(bool& b) : b_(b), old_(b) { b = true; }
    ~TSyncing() { b_ = old_; }
    bool& b_;
    bool old_;
};

class TView {
public:
    TView(TForm& form, bool modal);
    // The models may be gone already: the widgets are cut from them first.
    ~TView();
    TView(const TView&) = delete;
    TView& operator=(const TView&) = delete;

    TForm& Form() { return form_; }
    bool Modal() const { return modal_; }
    QWidget* Top() const { return top_; }
    QMenuBar* MenuBar() const { return bar_; }
    QWidget* WidgetOf(const TComponent* c) const {
        auto it = widgets_.find(c);
        return it == widgets_.end() ? nullptr : it->second;
    }
    // Model to screen.
    void Sync();
    void Place();  // position and size from the model, clamped to the screen
    // Where Place last put the window (a window manager may move it from
    // there, by its frame).
    QPoint PlacedAt() const { return placedAt_; }
    // Shows the window and tells the window manager whom it belongs to.
    void ShowTop();

private:
    void BuildContent(QWidget* parent, QBoxLayout* into, const TComponent* container);
    void BuildDesktop(QWidget* parent, QVBoxLayout* into);
    void AddNode(QBoxLayout* into, const TArrangeNode& n, QWidget* parent);
    QWidget* Make(TControl& c, QWidget* parent, const TCellLookFn& look);
    // One maker per control kind (Make's table picks it): the widget, its
    // syncs and signals, bound to the control.
    QWidget* MakePaintBox(TControl& c, QWidget* parent, const TCellLookFn& look);
    QWidget* MakeGrid(TControl& c, QWidget* parent, const TCellLookFn& look);
    QWidget* MakeListBox(TControl& c, QWidget* parent, const TCellLookFn& look);
    QWidget* MakeComboBox(TControl& c, QWidget* parent, const TCellLookFn& look);
    QWidget* MakeMemo(TControl& c, QWidget* parent, const TCellLookFn& look);
    QWidget* MakeEdit(TControl& c, QWidget* parent, const TCellLookFn& look);
    QWidget* MakeSpinEdit(TControl& c, QWidget* parent, const TCellLookFn& look);
    QWidget* MakeCheckBox(TControl& c, QWidget* parent, const TCellLookFn& look);
    QWidget* MakeRadioButton(TControl& c, QWidget* parent, const TCellLookFn& look);
    QWidget* MakeRadioGroup(TControl& c, QWidget* parent, const TCellLookFn& look);
    QWidget* MakeMenuButton(TControl& c, QWidget* parent, const TCellLookFn& look);
    QWidget* MakeButton(TControl& c, QWidget* parent, const TCellLookFn& look);
    QWidget* MakeProgressBar(TControl& c, QWidget* parent, const TCellLookFn& look);
    QWidget* MakeTrackBar(TControl& c, QWidget* parent, const TCellLookFn& look);
    QWidget* MakeScrollBar(TControl& c, QWidget* parent, const TCellLookFn& look);
    QWidget* MakeStatusBar(TControl& c, QWidget* parent, const TCellLookFn& look);
    QWidget* MakePageControl(TControl& c, QWidget* parent, const TCellLookFn& look);
    QWidget* MakeBox(TControl& c, QWidget* parent, const TCellLookFn& look);
    QWidget* MakeLabel(TControl& c, QWidget* parent, const TCellLookFn& look);
    QWidget* MakeCanvas(QWidget* parent);
    QWidget* MakeFlow(const std::vector<TControl*>& controls, QWidget* parent);
    void Common(TControl& c, QWidget* w);
    void BuildMenuBar();
    void FillMenu(QMenu* menu, TMenuItem& parent);
    template <class TMenuWidget>
    void AddMenuEntry(TMenuWidget* menu, TMenuItem* it);
    void SyncMenu();
    void SyncMenuStates();
    void SyncStyle();
    void SyncOwner();
    void Moved();
    // The window manager's frame around the client area (title bar and
    // borders), as far as it is known.
    QSize Frame() const;
    void KeepFrameOnScreen();
    std::optional<QSize> PagesNeed(int screenWidth);

    struct TMenuLink {
        QPointer<QAction> Action;
        TMenuItem* Item;
        bool Leaf;
    };

    TForm& form_;
    bool modal_ = false;
    QWidget* top_ = nullptr;
    std::map<const TComponent*, QWidget*> widgets_;
    std::vector<std::function<void()>> syncs_;
    std::vector<TGridView*> grids_;
    std::vector<TPaintBoxWidget*> boxes_;
    std::vector<TFormCanvasWidget*> canvases_;
    std::map<const TComponent*, std::vector<TControl*>> unplaced_;
    std::map<const TControl*, TPopupMenu*> arrangedPopups_;
    TMainMenu* menu_ = nullptr;
    QMenuBar* bar_ = nullptr;
    std::string menuShape_;
    std::vector<TMenuLink> menuLinks_;
    Qt::WindowFlags flags_{};
    // The native window whose owner the window manager was last told, and
    // that owner's native window (0: none told).
    WId ownerOf_ = 0, ownerTold_ = 0;
    TFont font_;
    bool inToolBar_ = false;  // the buttons being made are a tool bar's
    bool syncing_ = false;
    // The control that had the keys when it was disabled, and where Qt has
    // passed them on (to the next control, and on again when that one is
    // disabled as well): enabled again, the control takes them back.
    QPointer<QWidget> keysLentBy_, keysLentTo_;
    int placedLeft_ = -1, placedTop_ = -1, placedWidth_ = -1, placedHeight_ = -1;
    QPoint placedAt_{-1, -1};
};

// ---------------------------------------------------------------- the screen

// The screen's views, one per form shown, by the form's handle. It holds
// built views only: the one way in takes a view already built (building a
// view walks the views shown, so it is not among them yet). A walk yields
// the views; a view erased during a walk (a form destroyed by what the
// walk's code ran) is no longer found nor yielded, and is deleted once the
// outermost walk has ended.
class TViewMap {
public:
    TViewMap() = default;
    TViewMap(const TViewMap&) = delete;
    TViewMap& operator=(const TViewMap&) = delete;
    ~TViewMap() { Clear(); }

    // The built view joins under its form's handle (one there before goes).
    TView& Add(std::unique_ptr<TView> built) {
        if (!built) throw std::logic_error("the screen's views take a built view only");
        TView& v = *built;
        std::unique_ptr<TView> before = std::exchange(entries_[v.Form().Handle()].View, std::move(built));
        Retire(std::move(before));
        return v;
    }
    TView* Find(HWND h) const {
        auto it = entries_.find(h);
        return it == entries_.end() ? nullptr : it->second.View.get();
    }
    void Erase(HWND h) {
        auto it = entries_.find(h);
        if (it == entries_.end()) return;
        std::unique_ptr<TView> v = std::move(it->second.View);
        if (walks_ == 0) entries_.erase(it);
        Retire(std::move(v));
    }
    void Clear() {
        std::vector<std::unique_ptr<TView>> all;
        for (auto& [h, e] : entries_)
            if (e.View) all.push_back(std::move(e.View));
        if (walks_ == 0) entries_.clear();
        for (auto& v : all) Retire(std::move(v));
    }
    // Every view let go without deleting it (the display has gone: nothing
    // of it may be touched any more).
    void Abandon() {
        for (auto& [h, e] : entries_) (void)e.View.release();
        for (auto& v : retired_) (void)v.release();
        retired_.clear();
        if (walks_ == 0) entries_.clear();
    }
    // fn(view) for each view, in the order of their handles; views added
    // during the walk may or may not be yielded.
    template <class F>
    void ForEach(F&& fn) {
        const TWalk walk(*this);
        for (auto& [h, e] : entries_)
            if (e.View) fn(*e.View);
    }
    // fn(handle, view) for each view: the handle it joined under (its
    // form's handle may have changed since: a window made anew).
    template <class F>
    void ForEachByHandle(F&& fn) {
        const TWalk walk(*this);
        for (auto& [h, e] : entries_)
            if (e.View) fn(h, *e.View);
    }
    // The first view for which pred holds (nullptr: none).
    template <class F>
    TView* FindIf(F&& pred) {
        const TWalk walk(*this);
        for (auto& [h, e] : entries_)
            if (e.View && pred(*e.View)) return e.View.get();
        return nullptr;
    }

private:
    struct TEntry {
        std::unique_ptr<TView> View;  // null only while an erase waits for the walks to end
    };
    struct TWalk {
        explicit TWalk(TViewMap& m) : M(m) { ++M.walks_; }
        ~TWalk() {
            if (--M.walks_ == 0) M.EndWalks();
        }
        TViewMap& M;
    };
    // A view that goes while a walk may be on it is deleted after the walks;
    // else now (its deletion may walk the views again).
    void Retire(std::unique_ptr<TView> v) {
        if (v && walks_ > 0) retired_.push_back(std::move(v));
    }
    void EndWalks() {
        std::erase_if(entries_, [](const auto& e) { return !e.second.View; });
        std::vector<std::unique_ptr<TView>> gone;
        gone.swap(retired_);
    }
    std::map<HWND, TEntry> entries_;
    std::vector<std::unique_ptr<TView>> retired_;
    int walks_ = 0;
};

struct TScreen {
    std::unique_ptr<QApplication> app;  // the screen's own (TScreenApp)
    TViewMap views;
    bool inPump = false;
    bool skipPump = false;     // the round's own ProcessMessages: no nested event loop
    bool syncPending = false;  // a round is queued
    QElapsedTimer lastSync;
    QElapsedTimer lastPump;
    std::unique_ptr<QTimer> modelTimers;  // fires when the next model timer is due
    std::unique_ptr<QTimer> signalWatch;  // looks for arrived signals (cheap)
    std::map<int, std::unique_ptr<QSocketNotifier>> fdWatches;  // WatchReadable's fds
    // The pop-up menus open now (held as objects: a menu being destroyed is
    // no longer a QMenu when it says so), and those not destroyed since
    // they opened.
    std::map<const TPopupMenu*, QPointer<QObject>> popups;
    std::set<const TPopupMenu*> livePopups;
    // Modal forms shown now, innermost last: their loops end when a round
    // finds the form answered.
    std::vector<std::pair<TForm*, QEventLoop*>> modalLoops;
    QEventLoop* mainLoop = nullptr;  // RunScreen's, while it runs
    // Windows whose view went while an event was being handled: deleted
    // by the first round that runs with no event under way.
    std::vector<QPointer<QWidget>> retired;
    // The model clipboard's change count last exchanged with the system
    // clipboard, and whether the screen is handing one over now (the system
    // clipboard's change signal then reports our own data).
    unsigned clipChanges = 0;
    bool clipGiving = false;
    // The boxes and dialogs whose loops run now (ShowFormModal, AnswerOnScreen).
    int modalDepth = 0;
    // The main window that the window manager closed while a modal window
    // blocked it and no run went: closed once the modals have ended (0: none).
    HWND closeAfterModals = 0;
    // Hears the window manager's close of a window that a modal one blocks.
    std::unique_ptr<QAbstractNativeEventFilter> closeWatch;
    int argc = 1;
    std::vector<char*> argv;
    std::string arg0 = "ledgerwick";
};

TScreen* Screen();
// Asks for one round soon: the models' messages and due timers, then every
// window built, shown, hidden or brought up to date. Everything that may
// change a model (input, a timer, the clipboard, a queued menu item) asks;
// nothing runs while nothing happens.
void RequestSync();
// Brings every window up to date with its models now (no model code runs):
// what a handler wrote is on screen before a box it opens waits.
void SyncWindowsNow();

// ---------------------------------------------------------------- input (QtInput.cpp)

// Which control or form a widget shows; the binding records it as it builds.
void BindWidget(QWidget* w, TComponent* c);
void UnbindWidget(QWidget* w);
// What runs around a key's delivery to the model of a bound widget: before
// (the caret's line to the model) and after (what the handler changed, shown
// before the widget acts on the key).
void SetKeyHooks(QWidget* w, std::function<void()> before, std::function<void()> after);
// The component the nearest bound widget at or above w shows (null if none).
TComponent* ComponentAt(const QWidget* w, QWidget** bound = nullptr);
// The form whose window w is in (null if none).
TForm* FormAt(const QObject* w);
// The application's notify: before Qt's handling, true when the models took
// the event; after it, what the models hear once Qt has acted (mouse events
// after the focus moved, clicks on release, a list's item moved by a key).
// InputAfter follows every InputBefore, with a null receiver when Qt did
// not act (the models took the event, or the widget went).
bool InputBefore(QObject* receiver, QEvent* e);
void InputAfter(QObject* receiver, QEvent* e);
// The focus moved: OnExit of the control that had it in its window, OnEnter
// of the one that has it now.
void FocusMoved(QWidget* now);
// A right click opens the control's pop-up menu (its PopupMenu, else its
// arrangement's); without one the widget keeps its own context menu.
void InstallContextMenu(QWidget* w, std::function<TPopupMenu*()> which);
// Counts a pop-up menu opened: one that a press's handler opened takes the
// place of the context menu.
void CountPopup();
// A window that goes: its focused control is forgotten.
void ForgetFocus(TForm* form);
// Whether a user's event (input, the focus moving) is being delivered now:
// a window that goes meanwhile keeps its widgets until it has been.
bool InputUnderWay();

// ---------------------------------------------------------------- menus (QtMenus.cpp)

QString MenuText(const TMenuItem& it);
void MenuShape(const TMenuItem& m, std::string& out);
void ClearMenu(QWidget* menu);
// Runs the item's click once the menu that chose it has closed and its
// event handling has ended (so the handler may open any dialog or window);
// alive says whether the item still exists then; it runs as the handler of
// the window from (what it opens is opened from there).
void QueueClick(TMenuItem* item, std::function<bool()> alive, HWND from);
void OpenPopup(TPopupMenu& m, int x, int y);
void ForgetPopup(TPopupMenu& m);
// A drop-down menu of a tool button, filled from its items as they are when
// it opens.
void BindDropdown(QMenu* menu, TPopupMenu* popup);

// ---------------------------------------------------------------- tips (QtTips.cpp)

// Where the mouse rests on an item, cell or heading of view that its place
// cuts, its whole text shows as a tool tip.
void ShowCutTexts(QAbstractItemView* view);

// ---------------------------------------------------------------- dialogs (QtDialogs.cpp)

// The window of the form's opener on the screen: the window that opened it,
// else the nearest window that opened that one (null if none is shown).
QWidget* OpenerOnScreen(const TForm& form);
// The window a box or dialog opens over (see QtDialogs.cpp).
QWidget* ActiveParent();
int ShowFormModal(TForm& form);
// A modal window mapped or hidden (every event passes here): shown, it lies
// above every window of the program.
void ModalWindowEvent(QObject* receiver, QEvent* e);
// A window that takes no keyboard made on the X server: the window manager
// never offers it the keys.
void NoInputWindowEvent(QObject* receiver, QEvent* e);
// Ends the loops of modal forms that were answered (a button set the
// result, the form closed or hid).
void EndAnsweredModals();
std::optional<TBoxAnswer> AnswerOnScreen(const TBoxRequest& r);
// The program closes (a signal, a close that stops the runs, the main
// window closed or its close waiting for the modals): every modal window
// ends as its Cancel (its Esc) would, and none is shown any more.
bool ScreenClosing();
void EndModalsToClose();
// Made around the loop of a box or dialog: the main window's close that
// waits for the modals comes once none runs (a round after the last ends).
struct TModalUnderWay {
    TModalUnderWay() { ++Screen()->modalDepth; }
    ~TModalUnderWay() {
        --Screen()->modalDepth;
        RequestSync();
    }
    TModalUnderWay(const TModalUnderWay&) = delete;
    TModalUnderWay& operator=(const TModalUnderWay&) = delete;
};
// On an X server: the window manager's close of a window that a modal one
// blocks (Qt drops it) reaches the model when the close concerns a run or
// the program (the main window, the window of a run going on); null elsewhere.
std::unique_ptr<QAbstractNativeEventFilter> MakeBlockedCloseWatch();
// Every box and dialog shown on an X display takes the keys (toolkit/qt/QtDialogs.cpp).
void InstallBoxFocus();

}  // namespace lw::screen
