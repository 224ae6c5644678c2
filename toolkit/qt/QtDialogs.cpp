// Modal forms, message boxes and the input, file, folder, font and colour
// dialogs on the screen. Queued answers and an answerer callback
// (toolkit/windows/Dialogs.h) still come first; these answer what is left.
#include <QAbstractFileIconProvider>
#include <QFontDatabase>
#include <QAbstractNativeEventFilter>
#include <QMimeDatabase>
#include <QPlatformSurfaceEvent>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "toolkit/core/AbortFlag.h"
#include "toolkit/qt/QtBinding.h"

namespace lw::screen {

namespace {

// The top-level widget of a form that is on the screen now (null if none).
QWidget* ShownWidget(const TForm* f) {
    auto* w = f ? static_cast<QWidget*>(ScreenWidget(f)) : nullptr;
    return w && w->isVisible() ? w->window() : nullptr;
}

// A form is shown as far as its owners go when its window is on the screen.
bool OnScreen(const TForm& f) { return ShownWidget(&f) != nullptr; }

bool Answered(TForm& form) {
    if (form.ModalResult != mrNone || !form.InModal()) return true;
    const TView* v = Screen()->views.Find(form.Handle());
    return !v || !v->Top()->isVisible();
}

// The window a box or a modal form (Opening) opens over: its owner's
// (BoxOwner) on the screen, else the window that has the keyboard (a box
// too, which no form stands for). Without either it is a window of its own.
QWidget* OwnerOnScreen(const TForm* Opening) {
    if (QWidget* w = ShownWidget(BoxOwner(Opening, OnScreen))) return w;
    return QApplication::activeWindow();
}

}  // namespace

QWidget* OpenerOnScreen(const TForm& form) { return ShownWidget(OpenerShown(form, OnScreen)); }

QWidget* ActiveParent() { return OwnerOnScreen(nullptr); }

namespace {

xcb_connection_t* XConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

xcb_window_t RootOf(xcb_connection_t* c) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : 0;
}

// A request about window w to the window manager (an EWMH client message to
// the root window).
void AskManager(xcb_connection_t* c, QWindow* w, const char* type, std::uint32_t d0, std::uint32_t d1,
                std::uint32_t d2, std::uint32_t d3) {
    const xcb_window_t root = RootOf(c);
    if (!root) return;
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = xcb_window_t(w->winId());
    m.type = Atom(c, type);
    m.data.data32[0] = d0;
    m.data.data32[1] = d1;
    m.data.data32[2] = d2;
    m.data.data32[3] = d3;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(c);
}

// Whether the modal window blocks w (as Qt tells it: not a window it owns;
// an application-modal one blocks every other, a window-modal one its
// owners).
bool Blocks(QWindow* modal, QWindow* w) {
    if (w == modal || modal->isAncestorOf(w, QWindow::IncludeTransients)) return false;
    if (modal->modality() == Qt::ApplicationModal) return true;
    for (QWindow* o = modal->transientParent(); o; o = o->transientParent())
        if (o == w) return true;
    return false;
}

// The modal window shown now raised above the windows of the program it
// blocks, when one of them lies above it (a click on a stay-on-top plot's
// title bar raises the plot; the window manager keeps both "above").
void KeepModalOnTop() {
    xcb_connection_t* c = XConnection();
    QWindow* modal = QGuiApplication::modalWindow();
    if (!c || !modal || !modal->isExposed()) return;
    const xcb_window_t root = RootOf(c);
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, Atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 0, 4096), nullptr);
    if (!r) return;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(r));
    const int n = xcb_get_property_value_length(r) / int(sizeof(xcb_window_t));
    const auto modalId = xcb_window_t(modal->winId());
    // The windows it blocks that lie above it go just below it, as a pager
    // asks (the window manager honours that whatever the focus; raising the
    // modal window itself would raise its owner instead).
    bool seen = false;
    std::vector<QWindow*> over;
    for (int i = 0; i < n; ++i) {
        if (ids[i] == modalId) {
            seen = true;
            continue;
        }
        if (!seen) continue;
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->isVisible() && w->handle() && xcb_window_t(w->winId()) == ids[i] && Blocks(modal, w))
                over.push_back(w);
    }
    std::free(r);
    // Top first, each below the modal window: their order stays.
    for (auto it = over.rbegin(); it != over.rend(); ++it)
        AskManager(c, *it, "_NET_RESTACK_WINDOW", 2, modalId, 1 /* below */, 0);
}

// Hears the window manager's stacking changes (Qt listens to the root
// window's properties) while a modal window is shown.
class TStackingWatch : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !QGuiApplication::modalWindow()) return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        xcb_connection_t* c = XConnection();
        if (!c || p->window != RootOf(c)) return false;
        if (!stacking_) stacking_ = Atom(c, "_NET_CLIENT_LIST_STACKING");
        if (p->atom == stacking_) QMetaObject::invokeMethod(qApp, &KeepModalOnTop, Qt::QueuedConnection);
        return false;
    }

private:
    xcb_atom_t stacking_ = 0;
};

}  // namespace

// Every modal window of the program (a box, a dialog, Qt's own ones, a form
// shown modally) lies above every other window of the program while it is
// shown, stay-on-top ones included, whoever its owner is: once it is mapped,
// the window manager is asked for the "above" state (a hint set before the
// map is overruled for a window owned by one that is not stay-on-top), and
// it is raised again over the windows it blocks when one of them comes up.
void ModalWindowEvent(QObject* receiver, QEvent* e) {
    auto* win = qobject_cast<QWindow*>(receiver);
    if (!win || !win->isTopLevel()) return;
    static const char* const told = "lwAboveTold";
    if (e->type() == QEvent::Hide) {
        win->setProperty(told, false);
        return;
    }
    if (e->type() != QEvent::Expose || !win->isExposed() || win->modality() == Qt::NonModal ||
        win->property(told).toBool())
        return;
    xcb_connection_t* c = XConnection();
    if (!c) return;
    static TStackingWatch* watch = nullptr;
    if (!watch) qApp->installNativeEventFilter(watch = new TStackingWatch);
    win->setProperty(told, true);
    AskManager(c, win, "_NET_WM_STATE", 1 /* add */, Atom(c, "_NET_WM_STATE_ABOVE"), 0, 1 /* an application */);
}

// A window that takes no keyboard (one that only shows output) is, to the
// window manager, one that takes no input at all: Qt offers every window
// the window manager's WM_TAKE_FOCUS and then ignores it for such a window,
// so a window manager that hands it the keys as another window closes
// leaves the keys with no window. Done as its X window is made, before it
// is mapped.
void NoInputWindowEvent(QObject* receiver, QEvent* e) {
    if (e->type() != QEvent::PlatformSurface ||
        static_cast<QPlatformSurfaceEvent*>(e)->surfaceEventType() != QPlatformSurfaceEvent::SurfaceCreated)
        return;
    auto* win = qobject_cast<QWindow*>(receiver);
    if (!win || !win->isTopLevel() || !(win->flags() & Qt::WindowDoesNotAcceptFocus)) return;
    xcb_connection_t* c = XConnection();
    if (!c) return;
    const auto id = xcb_window_t(win->winId());
    const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS"), takeFocus = Atom(c, "WM_TAKE_FOCUS");
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, protocols, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (!r) return;
    const auto* had = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
    std::vector<xcb_atom_t> kept;
    for (int i = 0, n = xcb_get_property_value_length(r) / int(sizeof(xcb_atom_t)); i < n; ++i)
        if (had[i] != takeFocus) kept.push_back(had[i]);
    std::free(r);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, protocols, XCB_ATOM_ATOM, 32, std::uint32_t(kept.size()),
                        kept.data());
    xcb_flush(c);
}

namespace {
int CaptionWidth(const QString& caption);

// Whether a modal window shown now blocks w (Qt then drops the window
// manager's close of w).
bool BlockedByModal(QWindow* w) {
    for (QWindow* m : QGuiApplication::topLevelWindows())
        if (m != w && m->isVisible() && m->modality() != Qt::NonModal && Blocks(m, w)) return true;
    return false;
}

// The form whose top-level window has the X window id (null if none).
TForm* FormOfXWindow(xcb_window_t id) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->internalWinId() && xcb_window_t(w->internalWinId()) == id) return FormAt(w);
    return nullptr;
}

// Whether a close of f waits for a run (the main window's, that of the
// window whose handler started the run).
bool CloseStopsARun(const TForm& f) { return RunGoing() && (Application.MainForm == &f || f.RunsHere()); }

// The window manager closed f while a modal window blocked it. A close that
// waits for a run came through the events that the run's box or dialog lets
// through: the run stops as a close stops it, and the open box ends with its
// stopping answer. The main window's close without a run ends the modals
// (Cancel) and closes the window once they have ended.
void CloseBlocked(HWND h) {
    TForm* f = FindWindowByHandle(h);
    if (!f || !f->Visible()) return;
    const THandlerScope handler(f);
    if (CloseStopsARun(*f)) {
        const tEventsLetThrough events;
        f->Close();
    } else if (Application.MainForm == f) {
        Screen()->closeAfterModals = h;
    } else {
        return;
    }
    if (ScreenClosing()) EndModalsToClose();
    RequestSync();
}

// Hears the window manager's close request (WM_DELETE_WINDOW) for a window
// that a modal one blocks, before Qt drops it.
class TBlockedCloseWatch : public QAbstractNativeEventFilter {
public:
    explicit TBlockedCloseWatch(xcb_connection_t* c)
        : protocols_(Atom(c, "WM_PROTOCOLS")), delete_(Atom(c, "WM_DELETE_WINDOW")) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
        if (m->format != 32 || m->type != protocols_ || m->data.data32[0] != delete_) return false;
        TForm* f = FormOfXWindow(m->window);
        if (!f || !(f == Application.MainForm || CloseStopsARun(*f))) return false;
        QWidget* top = static_cast<QWidget*>(ScreenWidget(f));
        QWindow* w = top ? top->window()->windowHandle() : nullptr;
        if (!w || !BlockedByModal(w)) return false;  // Qt delivers it
        // Carried out from the event loop, not from inside the reading of
        // the X server's events.
        QMetaObject::invokeMethod(qApp, [h = f->Handle()] { CloseBlocked(h); }, Qt::QueuedConnection);
        return true;
    }

private:
    xcb_atom_t protocols_, delete_;
};

}  // namespace

namespace {

// The X server's time now, read on a connection of our own (a property
// change on a window of its own comes back with the server's timestamp):
// the events Qt last read may be seconds old on a loaded machine, and a
// window manager that prevents focus stealing keeps the keys where a
// later user time is.
class TServerClock {
public:
    std::uint32_t Now() {
        if (!Ready()) return XCB_CURRENT_TIME;
        const xcb_atom_t name = XCB_ATOM_WM_NAME;
        xcb_change_property(c_, XCB_PROP_MODE_APPEND, window_, name, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(c_);
        while (xcb_generic_event_t* e = xcb_wait_for_event(c_)) {
            const bool notify = (e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
            const std::uint32_t t = notify ? reinterpret_cast<xcb_property_notify_event_t*>(e)->time : 0;
            std::free(e);
            if (notify) return t;
        }
        return XCB_CURRENT_TIME;
    }
    xcb_connection_t* Connection() { return Ready() ? c_ : nullptr; }

private:
    bool Ready() {
        if (tried_) return window_ != 0;
        tried_ = true;
        c_ = xcb_connect(nullptr, nullptr);
        if (!c_ || xcb_connection_has_error(c_)) return false;
        const xcb_window_t root = RootOf(c_);
        if (!root) return false;
        window_ = xcb_generate_id(c_);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, 0, window_, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_EVENT_MASK, &mask);
        return true;
    }
    xcb_connection_t* c_ = nullptr;
    xcb_window_t window_ = 0;
    bool tried_ = false;
};

// Every box and dialog shown (a modal window) takes the keys whatever the
// machine's load: as it is shown it gets the server's time now as its user
// time (_NET_WM_USER_TIME), and is activated by _NET_ACTIVE_WINDOW with that
// timestamp, as Qt does with the time of the last event it read; until it is
// active, once more after each short while.
class TBoxFocus : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isWindow() || !(w->isModal() || qobject_cast<QDialog*>(w))) return false;
        QPointer<QWidget> box(w);
        QTimer::singleShot(0, this, [this, box] { Activate(box, 20); });
        return false;
    }

private:
    // Whether window w was opened over the box (transient for it, or for a
    // window that is): the box's own windows take the keys from it.
    static bool OpenedOver(const QWidget* w, const QWidget* box) {
        const QWindow* target = box->windowHandle();
        int depth = 0;
        for (const QWindow* t = w && w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
             t && depth < 16; t = t->transientParent(), ++depth)
            if (t == target) return true;
        return false;
    }
    void Activate(const QPointer<QWidget>& box, int Tries) {
        if (!box || !box->isVisible()) return;
        // Once the box has had the keys, or a window opened over it has
        // them, the user goes on from there: no more tries.
        const QWidget* active = QApplication::activeWindow();
        if (active == box.data() || OpenedOver(active, box.data())) return;
        QWindow* w = box->windowHandle();
        xcb_connection_t* c = clock_.Connection();
        if (w && c) {
            const std::uint32_t now = clock_.Now();
            const xcb_window_t id = xcb_window_t(w->winId());
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1,
                                &now);
            const xcb_window_t root = RootOf(c);
            xcb_client_message_event_t m{};
            m.response_type = XCB_CLIENT_MESSAGE;
            m.format = 32;
            m.window = id;
            m.type = Atom(c, "_NET_ACTIVE_WINDOW");
            m.data.data32[0] = 1;  // from an application
            m.data.data32[1] = now;
            m.data.data32[2] = 0;
            xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&m));
            xcb_flush(c);
        }
        if (Tries > 1) QTimer::singleShot(250, this, [this, box, Tries] { Activate(box, Tries - 1); });
    }
    TServerClock clock_;
};

}  // namespace

void InstallBoxFocus() {
    if (!XConnection()) return;
    static auto* focus = new TBoxFocus;
    qApp->installEventFilter(focus);
}

std::unique_ptr<QAbstractNativeEventFilter> MakeBlockedCloseWatch() {
    xcb_connection_t* c = XConnection();
    if (!c) return nullptr;
    return std::make_unique<TBlockedCloseWatch>(c);
}

// A form shown modally: its window above its owner's, which it blocks (the
// owner's owners too); windows opened from it are not blocked. Its loop
// waits for events, and ends at the first round that finds the form
// answered.
int ShowFormModal(TForm& form) {
    TScreen& s = *Screen();
    // The program is closing (a signal, a close that stops the run).
    if (ScreenClosing()) return mrCancel;
    const TModalUnderWay underWay;
    // The view joins the screen's views once it is built: building it looks
    // at the views shown (its owner's frame, the spots taken).
    TView* v = &s.views.Add(std::make_unique<TView>(form, true));
    QWidget* owner = OwnerOnScreen(&form);
    // A dialog at least as wide as its caption needs in the title bar, as a
    // box is: its arrangement takes the width.
    if (const int need = CaptionWidth(Q(form.Caption)); form.Width < need) form.Width = need;
    v->Sync();
    if (owner && owner != v->Top()) {
        v->Top()->winId();
        if (QWindow* ow = owner->window()->windowHandle()) {
            v->Top()->windowHandle()->setTransientParent(ow);
            v->Top()->setWindowModality(Qt::WindowModal);
        }
    }
    v->Top()->show();
    v->Top()->raise();
    v->Top()->activateWindow();
    QEventLoop loop;
    s.modalLoops.emplace_back(&form, &loop);
    RequestSync();
    if (!Answered(form)) loop.exec();
    std::erase_if(s.modalLoops, [&loop](const auto& m) { return m.second == &loop; });
    if (TView* shown = s.views.Find(form.Handle())) {
        shown->Top()->hide();
        s.views.Erase(form.Handle());
    }
    RequestSync();
    return form.ModalResult;
}

void EndAnsweredModals() {
    for (auto& [form, loop] : Screen()->modalLoops)
        if (Answered(*form)) loop->quit();
}

namespace {

QMessageBox::Icon IconOfDlg(int type) {
    switch (type) {
        case mtWarning: return QMessageBox::Warning;
        case mtError: return QMessageBox::Critical;
        case mtInformation: return QMessageBox::Information;
        case mtConfirmation: return QMessageBox::Question;
        default: return QMessageBox::NoIcon;
    }
}

QMessageBox::Icon IconOfFlags(int flags) {
    switch (flags & 0xF0) {
        case MB_ICONERROR: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONWARNING: return QMessageBox::Warning;
        case MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

// Buttons of a box and what each answers, in the box's order.
struct TBoxButton {
    const char* Text;
    QMessageBox::ButtonRole Role;
    int Result;
};

std::vector<TBoxButton> DlgButtons(unsigned b) {
    static const std::pair<unsigned, TBoxButton> all[] = {
        {mbYes, {"&Yes", QMessageBox::YesRole, mrYes}},
        {mbNo, {"&No", QMessageBox::NoRole, mrNo}},
        {mbOK, {"OK", QMessageBox::AcceptRole, mrOk}},
        {mbCancel, {"Cancel", QMessageBox::RejectRole, mrCancel}},
        {mbAbort, {"&Abort", QMessageBox::RejectRole, mrAbort}},
        {mbRetry, {"&Retry", QMessageBox::AcceptRole, mrRetry}},
        {mbIgnore, {"&Ignore", QMessageBox::AcceptRole, mrIgnore}},
        {mbAll, {"&All", QMessageBox::YesRole, mrAll}},
        {mbNoToAll, {"N&o to All", QMessageBox::NoRole, mrNoToAll}},
        {mbYesToAll, {"Yes to &All", QMessageBox::YesRole, mrYesToAll}},
        {mbClose, {"&Close", QMessageBox::RejectRole, mrClose}},
    };
    std::vector<TBoxButton> out;
    for (auto& [bit, btn] : all)
        if (b & bit) out.push_back(btn);
    return out;
}

std::vector<TBoxButton> FlagButtons(int flags) {
    switch (flags & 0x0F) {
        case MB_OKCANCEL: return {{"OK", QMessageBox::AcceptRole, IDOK}, {"Cancel", QMessageBox::RejectRole, IDCANCEL}};
        case MB_ABORTRETRYIGNORE:
            return {{"&Abort", QMessageBox::RejectRole, IDABORT},
                    {"&Retry", QMessageBox::AcceptRole, IDRETRY},
                    {"&Ignore", QMessageBox::AcceptRole, IDIGNORE}};
        case MB_YESNOCANCEL:
            return {{"&Yes", QMessageBox::YesRole, IDYES},
                    {"&No", QMessageBox::NoRole, IDNO},
                    {"Cancel", QMessageBox::RejectRole, IDCANCEL}};
        case MB_YESNO: return {{"&Yes", QMessageBox::YesRole, IDYES}, {"&No", QMessageBox::NoRole, IDNO}};
        case MB_RETRYCANCEL:
            return {{"&Retry", QMessageBox::AcceptRole, IDRETRY}, {"Cancel", QMessageBox::RejectRole, IDCANCEL}};
        default: return {{"OK", QMessageBox::AcceptRole, IDOK}};
    }
}

// What a window manager's title bar takes beside the caption: its buttons,
// the window icon and the margins.
constexpr int kTitleBarButtons = 140;

// The least width of a box whose caption shows whole in its title bar.
int CaptionWidth(const QString& caption) {
    return QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption) + kTitleBarButtons;
}

int RunBox(const TBoxRequest& r, QMessageBox::Icon icon, const std::vector<TBoxButton>& buttons) {
    QMessageBox box(icon, Q(r.Caption), Q(r.Text), QMessageBox::NoButton, ActiveParent());
    box.setObjectName("lwMessageBox");
    std::vector<std::pair<QAbstractButton*, int>> made;
    QAbstractButton* escape = nullptr;
    for (const TBoxButton& b : buttons) {
        QPushButton* p = box.addButton(Q(b.Text), b.Role);
        made.push_back({p, b.Result});
        if (b.Result == r.DefaultResult) box.setDefaultButton(p);
        if (b.Role == QMessageBox::RejectRole || b.Role == QMessageBox::NoRole) escape = p;
    }
    if (escape) box.setEscapeButton(escape);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // A text taller than the screen has room for (a long list of group
        // members) scrolls inside the box, its buttons in sight.
        auto* label = box.findChild<QLabel*>("qt_msgbox_label");
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int room = screen ? screen->availableGeometry().height() * 2 / 3 : 500;
        if (label && label->sizeHint().height() > room) {
            int row = 0, col = 0, rows = 1, cols = 1;
            grid->getItemPosition(grid->indexOf(label), &row, &col, &rows, &cols);
            grid->removeWidget(label);
            auto* area = new QScrollArea(&box);
            area->setObjectName("lwBoxText");
            area->setFrameShape(QFrame::NoFrame);
            area->setWidget(label);
            area->setWidgetResizable(true);
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            area->setFixedHeight(room);
            area->setMinimumWidth(label->sizeHint().width() + area->verticalScrollBar()->sizeHint().width() + 4);
            grid->addWidget(area, row, col, rows, cols);
        }
        // Wide enough for its caption beside the title bar's buttons (the box
        // sizes itself to its text, which may be a word).
        grid->addItem(new QSpacerItem(CaptionWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
    for (auto& [p, res] : made)
        if (box.clickedButton() == p) return res;
    // Ended without a click (the program closes): its Esc button's answer.
    for (auto& [p, res] : made)
        if (p == escape) return res;
    return r.DefaultResult;
}

// What a box answers that the screen does not show because the program
// closes: its Esc button's answer (No of Yes/No, Cancel, Abort of
// Abort/Retry/Ignore), OK of a box that only tells; Cancel of a dialog.
TBoxAnswer ClosingAnswer(const TBoxRequest& r) {
    std::vector<TBoxButton> buttons;
    if (r.Kind == TBoxKind::MessageDlg) buttons = DlgButtons(r.Buttons);
    if (r.Kind == TBoxKind::MessageBox) buttons = FlagButtons(r.DlgType);
    if (r.Kind == TBoxKind::Message) return TBoxAnswer::Button(mrOk);
    if (buttons.empty()) return TBoxAnswer::Cancel();
    int answer = r.DefaultResult;
    for (const TBoxButton& b : buttons)
        if (b.Role == QMessageBox::RejectRole || b.Role == QMessageBox::NoRole) answer = b.Result;
    return TBoxAnswer::Button(answer);
}

// The file dialogs' types and icons, told from the name and the kind of
// entry alone: Qt's own provider reads a file's first bytes to tell its
// type, which never returns on a named pipe and hangs on some /proc files.
class TNameOnlyIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType t) const override {
        QStyle* st = QApplication::style();
        switch (t) {
            case Folder: return st->standardIcon(QStyle::SP_DirIcon);
            case Drive: return st->standardIcon(QStyle::SP_DriveHDIcon);
            case Computer: return st->standardIcon(QStyle::SP_ComputerIcon);
            case Trashcan: return st->standardIcon(QStyle::SP_TrashIcon);
            default: return st->standardIcon(QStyle::SP_FileIcon);
        }
    }
    QIcon icon(const QFileInfo& info) const override {
        if (info.isSymLink() && info.isDir()) return QApplication::style()->standardIcon(QStyle::SP_DirLinkIcon);
        if (info.isDir()) return icon(Folder);
        if (info.isSymLink()) return QApplication::style()->standardIcon(QStyle::SP_FileLinkIcon);
        return icon(File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return QStringLiteral("Folder");
        if (!info.isFile()) return QStringLiteral("Special file");
        const QMimeType m = mimes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return m.isDefault() ? QStringLiteral("File") : m.comment();
    }

private:
    QMimeDatabase mimes_;
};

QAbstractFileIconProvider* FileIcons() {
    static TNameOnlyIconProvider provider;
    return &provider;
}

// "Text files (*.txt)|*.txt|All|*" as Qt's ";;"-separated name filters.
QString QtFilter(const std::string& filter) {
    QStringList parts = Q(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts[i + 1];
        masks.replace(';', ' ');
        out << (parts[i].contains('(') ? parts[i] : parts[i] + " (" + masks + ")");
    }
    return out.join(";;");
}

}  // namespace

std::optional<TBoxAnswer> AnswerOnScreen(const TBoxRequest& r) {
    if (!Screen()->app) return std::nullopt;
    // The program closes: the box is not shown.
    if (ScreenClosing()) return ClosingAnswer(r);
    const TModalUnderWay underWay;
    // The log's last lines and whatever else the handler wrote are shown
    // before the box waits for the user.
    SyncWindowsNow();
    switch (r.Kind) {
        case TBoxKind::Message:
            return TBoxAnswer::Button(RunBox(r, QMessageBox::NoIcon, {{"OK", QMessageBox::AcceptRole, mrOk}}));
        case TBoxKind::MessageDlg: return TBoxAnswer::Button(RunBox(r, IconOfDlg(r.DlgType), DlgButtons(r.Buttons)));
        case TBoxKind::MessageBox: return TBoxAnswer::Button(RunBox(r, IconOfFlags(r.DlgType), FlagButtons(r.DlgType)));
        case TBoxKind::InputBox:
        case TBoxKind::InputQuery: {
            // As wide as its caption needs, as a message box is.
            QInputDialog box(ActiveParent());
            box.setWindowTitle(Q(r.Caption));
            box.setLabelText(Q(r.Text));
            box.setTextValue(Q(r.Value));
            // Its layout, made when it is first measured, sets the box's
            // least size: the width goes in there.
            (void)box.minimumSizeHint();
            if (QLayout* l = box.layout())
                l->addItem(
                    new QSpacerItem(CaptionWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed));
            const bool ok = box.exec() == QDialog::Accepted;
            return ok ? TBoxAnswer::Input(S(box.textValue())) : TBoxAnswer::Cancel();
        }
        case TBoxKind::OpenDialog:
        case TBoxKind::SaveDialog: {
            auto* d = static_cast<TOpenDialog*>(r.Dialog);
            const QString filters = QtFilter(r.Text);
            QFileDialog fd(ActiveParent(), Q(r.Caption), Q(d && !d->InitialDir.empty() ? d->InitialDir : std::string()),
                           filters);
            fd.setObjectName("lwFileDialog");
            fd.setOption(QFileDialog::DontUseNativeDialog, true);
            // A file dialog picks a name: it neither deletes nor renames
            // (Qt's own would delete a folder with all it holds). Read-only
            // takes its "New Folder" too, in a save dialog as well.
            fd.setOption(QFileDialog::ReadOnly, true);
            fd.setIconProvider(FileIcons());
            const QStringList names = filters.split(";;", Qt::SkipEmptyParts);
            if (d && d->FilterIndex >= 1 && d->FilterIndex <= names.size())
                fd.selectNameFilter(names[d->FilterIndex - 1]);
            if (r.Kind == TBoxKind::SaveDialog) {
                fd.setAcceptMode(QFileDialog::AcceptSave);
                fd.setFileMode(QFileDialog::AnyFile);
                // Every save dialog asks before it replaces an existing
                // file, whether or not its model asked for the question.
                // A name typed without an extension gets the default one (the
                // overwrite question asks about the file that is written).
                if (d && !d->DefaultExt.empty())
                    fd.setDefaultSuffix(Q(d->DefaultExt[0] == '.' ? d->DefaultExt.substr(1) : d->DefaultExt));
            } else if (d && (d->Options & ofAllowMultiSelect)) {
                fd.setFileMode(QFileDialog::ExistingFiles);
            } else {
                // An open dialog names an existing file only when its model
                // asks so; otherwise a new name may be typed.
                fd.setFileMode(!d || (d->Options & ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
            }
            if (!r.Value.empty()) fd.selectFile(Q(r.Value));
            if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty()) return TBoxAnswer::Cancel();
            if (d) {
                const qsizetype chosen = names.indexOf(fd.selectedNameFilter());
                if (chosen >= 0) d->FilterIndex = int(chosen) + 1;
            }
            TBoxAnswer a = TBoxAnswer::File(S(fd.selectedFiles().front()));
            for (const QString& f : fd.selectedFiles()) a.Files.push_back(S(f));
            return a;
        }
        case TBoxKind::SelectDirectory: {
            QFileDialog fd(ActiveParent(), Q(r.Caption), Q(r.Value.empty() ? r.Text : r.Value));
            fd.setObjectName("lwFolderDialog");
            fd.setOption(QFileDialog::DontUseNativeDialog, true);
            fd.setOption(QFileDialog::ReadOnly, true);  // as a file dialog: no delete, no rename
            fd.setIconProvider(FileIcons());
            fd.setFileMode(QFileDialog::Directory);
            fd.setOption(QFileDialog::ShowDirsOnly, true);
            if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty()) return TBoxAnswer::Cancel();
            const QString dir = fd.selectedFiles().front();
            return dir.isEmpty() ? TBoxAnswer::Cancel() : TBoxAnswer::File(S(dir));
        }
        case TBoxKind::FontDialog: {
            auto* d = dynamic_cast<TFontDialog*>(r.Dialog);
            if (!d) return std::nullopt;
            QFont start(Q(d->FontName));
            start.setPointSize(std::max(1, d->FontSize));
            start.setBold(d->Bold);
            start.setItalic(d->Italic);
            start.setUnderline(d->Underline);
            start.setStrikeOut(d->StrikeOut);
            // The dialog starts from the family's own style that is this
            // weight and slant ("Book", not the first italic one it finds).
            QString style;
            int nearest = 1 << 30;
            const int weight = d->Bold ? QFont::Bold : QFont::Normal;
            for (const QString& st : QFontDatabase::styles(start.family())) {
                const QFont face = QFontDatabase::font(start.family(), st, start.pointSize());
                const bool slanted = face.style() != QFont::StyleNormal;
                const bool condensed = face.stretch() != QFont::Unstretched && face.stretch() != QFont::AnyStretch;
                if (slanted != d->Italic || condensed) continue;
                const int off = std::abs(QFontDatabase::weight(start.family(), st) - weight);
                if (off < nearest) {
                    nearest = off;
                    style = st;
                }
            }
            if (!style.isEmpty()) start.setStyleName(style);
            QFontDialog fd(start, ActiveParent());
            fd.setObjectName("lwFontDialog");
            fd.setWindowTitle(Q(r.Caption));
            fd.setOption(QFontDialog::DontUseNativeDialog, true);
            if (fd.exec() != QDialog::Accepted) return TBoxAnswer::Cancel();
            const QFont f = fd.selectedFont();
            d->FontSize = f.pointSize() > 0 ? f.pointSize() : d->FontSize;
            d->Bold = f.bold();
            d->Italic = f.italic();
            d->Underline = f.underline();
            d->StrikeOut = f.strikeOut();
            return TBoxAnswer::Input(S(f.family()));
        }
        case TBoxKind::ColorDialog: {
            auto* d = dynamic_cast<TColorDialog*>(r.Dialog);
            if (!d) return std::nullopt;
            const std::uint32_t c = d->Color;
            QColorDialog cd(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)), ActiveParent());
            cd.setObjectName("lwColorDialog");
            cd.setWindowTitle(Q(r.Caption));
            cd.setOption(QColorDialog::DontUseNativeDialog, true);
            if (cd.exec() != QDialog::Accepted) return TBoxAnswer::Cancel();
            const QColor q = cd.selectedColor();
            d->Color = std::uint32_t(q.red()) | (std::uint32_t(q.green()) << 8) | (std::uint32_t(q.blue()) << 16);
            return TBoxAnswer::Input(std::to_string(d->Color));
        }
        default: return std::nullopt;
    }
}

}  // namespace lw::screen
