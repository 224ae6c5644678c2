#include "toolkit/qt/QtScreen.h"

#include <xcb/xcb.h>
#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QProxyStyle>
#include <QStyleOptionSlider>

#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "toolkit/windows/Abort.h"

#include "toolkit/qt/QtBinding.h"

// The loop. Nothing polls: the screen works when something happens.
//   - Every input event reaches the models through QtInput.cpp (before and
//     after Qt acts on it) and asks for a round.
//   - A round runs the models' posted messages and due timers, builds,
//     shows and hides the windows the window table holds, brings every
//     shown window's widgets up to date with its models, ends the loops of
//     answered modal forms, and sets a timer for the next due model timer.
//   - Model code that runs long calls ProcessMessages; its pump lets Qt
//     handle the events that waited and brings the windows up to date, at
//     most every 40 ms.
//   - Arrived signals (Ctrl+C, SIGTERM) are looked for four times a second.
// An idle window therefore costs nothing but that look.

// What the system libraries under Qt allocate once and keep for the life of
// the process is not the program's: the font library's caches and, on an X
// server, the session bus connection. The leak checker of the sanitizer build
// is told so, in every program that opens windows (the screen is linked into
// each of them with this file).
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}

namespace lw {

namespace screen {

namespace {

// The screen's application: every event passes here first.
class TScreenApp : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* e) override {
        // An event delivered: the loop waits for input no more (some of Qt's
        // dispatchers tell only the start of a round, not the end of its wait).
        NoteEventLoopWaiting(false);
        if (!IsInput(e->type())) {
            if (e->type() == QEvent::Expose || e->type() == QEvent::Hide) ModalWindowEvent(receiver, e);
            if (e->type() == QEvent::PlatformSurface) NoInputWindowEvent(receiver, e);
            return QApplication::notify(receiver, e);
        }
        RequestSync();
        // What the event's handlers open is opened from the window it is for.
        THandlerScope handler(FormAt(receiver));
        if (auto* in = dynamic_cast<QInputEvent*>(e)) SetShiftState(ShiftOf(in->modifiers()));
        QPointer<QObject> alive(receiver);
        if (InputBefore(receiver, e)) {
            InputAfter(nullptr, e);
            return true;
        }
        const bool r = alive ? QApplication::notify(receiver, e) : true;
        InputAfter(alive.data(), e);
        // A handler that let messages run may have had the round asked for
        // above before it changed its window: one more round shows the rest.
        RequestSync();
        return r;
    }

private:
    static bool IsInput(QEvent::Type t) {
        switch (t) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
            case QEvent::Close: return true;
            default: return false;
        }
    }
};

// Every change of the model clipboard goes to the system clipboard, a
// copy of the same picture or text again included (another program may
// have taken the clipboard since).
void SyncClipboard() {
    TScreen& s = *Screen();
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb || Clipboard().Changes() == s.clipChanges) return;
    s.clipChanges = Clipboard().Changes();
    TBitmap b;
    const bool text = Clipboard().HasFormat(CF_TEXT);
    if (!text && !(Clipboard().HasBitmap() && Clipboard().GetBitmap(b) && !b.Empty())) return;
    s.clipGiving = true;
    if (text) {
        cb->setText(Q(Clipboard().AsText()));
    } else {
        cb->setImage(OpaqueImage(b));
    }
    s.clipGiving = false;
}

// A window shown while a modal form waits was opened from it (a preview
// its button opened): the modal form blocks the windows it was opened over,
// not this one, which is the form's own (its transient child) for the
// window system's modal blocking.
void OpenedFromModal(QWidget* top) {
    TScreen& s = *Screen();
    for (auto it = s.modalLoops.rbegin(); it != s.modalLoops.rend(); ++it) {
        TView* v = s.views.Find(it->first->Handle());
        if (!v || !v->Top()->isVisible() || v->Top() == top) continue;
        QWindow* modal = v->Top()->windowHandle();
        top->winId();
        QWindow* w = top->windowHandle();
        // A window the modal form was opened over stays blocked by it.
        for (QWindow* up = modal; up && w; up = up->transientParent())
            if (up == w) return;
        if (w) w->setTransientParent(modal);
        return;
    }
}

// Views follow the window table: built when a form shows, hidden with it,
// removed with it.
void Reconcile() {
    TScreen& s = *Screen();
    // The views of forms gone go (after the walk: a view looked at now may
    // be among them).
    std::vector<HWND> gone;
    s.views.ForEachByHandle([&](HWND h, TView& v) {
        TForm* f = FindWindowByHandle(h);
        if (!f || &v.Form() != f) {
            gone.push_back(h);
            return;
        }
        if (!f->Visible() && v.Top()->isVisible()) {
            // A window that closes with the keys gives them to its opener
            // (the window manager might pick any window, one that only
            // shows output too).
            QWidget* top = v.Top();
            QWidget* opener = top->isActiveWindow() ? OpenerOnScreen(*f) : nullptr;
            top->hide();
            if (opener && opener != top && opener->isVisible()) opener->activateWindow();
        }
    });
    for (HWND h : gone) s.views.Erase(h);
    for (TForm* f : AllWindows()) {
        if (!f->Visible() || f->InModal()) continue;
        // Built before it joins the views: building it looks at the views
        // shown (its opener's, the spots taken).
        TView* v = s.views.Find(f->Handle());
        if (!v) v = &s.views.Add(std::make_unique<TView>(*f, false));
        if (!v->Top()->isVisible()) {
            v->Sync();
            OpenedFromModal(v->Top());
            v->ShowTop();
        }
    }
}

void SyncAll() {
    TScreen& s = *Screen();
    s.views.ForEach([](TView& v) {
        if (v.Top()->isVisible()) v.Sync();
    });
    SyncClipboard();
    s.lastSync.restart();
}

// The next due model timer wakes the loop then.
void ScheduleTimers() {
    TScreen& s = *Screen();
    if (!s.modelTimers) return;
    const std::int64_t due = NextTimerDue();
    if (due < 0) {
        s.modelTimers->stop();
        return;
    }
    const std::int64_t wait = std::clamp<std::int64_t>(due - GetTickCount(), 0, 24 * 3600 * 1000);
    s.modelTimers->start(int(wait));
}

void DeleteRetired(bool all = false) {
    TScreen& s = *Screen();
    if (s.retired.empty() || (!all && InputUnderWay())) return;
    std::vector<QPointer<QWidget>> gone;
    gone.swap(s.retired);
    for (QPointer<QWidget>& w : gone) delete w.data();
}

// One round (see the top of this file).
void Round() {
    TScreen& s = *Screen();
    if (!s.app) return;
    DeleteRetired();
    s.skipPump = true;
    ProcessMessages();
    s.skipPump = false;
    Reconcile();
    SyncAll();
    EndAnsweredModals();
    // The main window's close that waited for the modals to end.
    if (s.closeAfterModals && s.modalDepth == 0) {
        if (TForm* f = FindWindowByHandle(std::exchange(s.closeAfterModals, HWND(0)))) f->Close();
    }
    ScheduleTimers();
    if (MessagesPending()) RequestSync();
    // The program's loop ends, not Qt's application: Qt's quit first asks
    // every window to close, and one that cannot (a busy window) kept the
    // loop running.
    if (Application.Terminated || !Application.MainForm || !Application.MainForm->Visible())
        if (s.modalLoops.empty() && s.mainLoop) s.mainLoop->exit(0);
}

// The pump: the start of every ProcessMessages. Inside long runs it lets
// the screen's events be handled every 10 ms at most and brings the windows
// up to date every 40 ms.
void Pump() {
    TScreen& s = *Screen();
    if (s.skipPump) {
        s.skipPump = false;
        return;
    }
    if (s.inPump || !s.app) return;
    if (s.lastPump.isValid() && s.lastPump.elapsed() < 10 && !FirstPumpOfALoop()) return;
    s.lastPump.restart();
    s.inPump = true;
    Reconcile();
    if (!s.lastSync.isValid() || s.lastSync.elapsed() >= 40) SyncAll();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    s.inPump = false;
}

// Whether the display the environment names can be reached: Qt ends the
// process when it cannot open its platform, so a local X display is looked
// for by its socket and a Wayland display by its socket in the runtime
// folder. A remote X display ("host:0") is trusted.
bool DisplayReachable() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return true;
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty()) {
        const QString path =
            wayland.startsWith('/') ? wayland : qEnvironmentVariable("XDG_RUNTIME_DIR") + "/" + wayland;
        if (QFileInfo::exists(path)) return true;
    }
    const QString x = qEnvironmentVariable("DISPLAY");
    if (x.isEmpty()) return false;
    const qsizetype colon = x.lastIndexOf(':');
    if (colon < 0) return false;
    if (colon > 0 && x.left(colon) != "unix") return true;
    const QString number = x.mid(colon + 1).section('.', 0, 0);
    return QFileInfo::exists("/tmp/.X11-unix/X" + number);
}

// The screen's hooks removed: the models are headless again (boxes and
// dialogs answer as without a screen, a destroyed form touches no view).
void RemoveScreenHooks() {
    SetScreenPump({});
    SetScreenModal({});
    SetScreenForget({});
    SetDesktopArea(0, 0);
    SetScreenAnswerer({});
    SetScreenPopup({}, {});
    SetScreenMapper({});
    SetScreenGridTextWidth({});
    SetScreenFdWatcher({});
    SetScreenBeep({});
}

// The display went away: Qt ends the process with exit() from inside its
// event handling, which would run the static destructors with the windows
// still built and a run perhaps still on the stack below. This runs first
// (registered when Qt says so, after every static of the session): the
// screen is left alone from now on (its objects are never deleted), and
// the program ends as a close does: the run under way is stopped (a run
// cannot finish from here, so its result is not written and the process
// ends at once), else the main window is closed normally (the settings are
// written) and every window is destroyed before the static destructors run.
void EndWithoutDisplay() {
    TScreen& s = *Screen();
    if (!s.app) return;
    RemoveScreenHooks();
    s.views.Abandon();
    (void)s.modelTimers.release();
    (void)s.signalWatch.release();
    (void)s.closeWatch.release();
    for (auto& [fd, n] : s.fdWatches) (void)n.release();
    s.fdWatches.clear();
    (void)s.app.release();
    RequestFinalAbort();
    RaiseAbort();
    if (RunGoing()) {
        std::fputs("ledgerwick: the display went away during a run; the run was stopped, nothing of it is kept\n",
                   stderr);
        std::fflush(stderr);
        RemoveOpenTemporaries();  // no destructor runs to abandon the run's result
        ::_exit(1);
    }
    std::fputs("ledgerwick: the display went away; closing\n", stderr);
    if (Application.MainForm && !Application.Terminated) Application.MainForm->Close();
    Application.DestroyForms();
}

// The main window destroyed by another client of the X server (its
// XDestroyWindow, "xdotool windowclose"): nothing of it is left to close,
// and the program would go on without a window. It ends as every end of the
// main window does, by the one final stop: the run under way stops, an open
// box or dialog ends with its stopping answer, and the program closes once
// the run has ended.
void EndForMainWindowGone() {
    TForm* main = Application.MainForm;
    if (!main || Application.Terminated) return;
    std::fputs("ledgerwick: the main window was destroyed; closing\n", stderr);
    RequestFinalAbort();
    RaiseAbort();
    if (RunGoing()) {
        // The close waits for the run, which the final stop ends.
        const THandlerScope handler(main);
        const tEventsLetThrough events;
        main->Close();
    } else if (Screen()->modalDepth > 0) {
        Screen()->closeAfterModals = main->Handle();
    } else {
        main->Close();
    }
    EndModalsToClose();
    RequestSync();
}

class TMainWindowDestroyed : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
        const auto* d = reinterpret_cast<const xcb_destroy_notify_event_t*>(e);
        TForm* main = Application.MainForm;
        auto* w = main && main->Visible() ? static_cast<QWidget*>(ScreenWidget(main)) : nullptr;
        const QWindow* win = w ? w->window()->windowHandle() : nullptr;
        if (!win || d->window != xcb_window_t(win->winId())) return false;
        // Carried out from the event loop, not from inside the reading of
        // the X server's events.
        QMetaObject::invokeMethod(qApp, [] { EndForMainWindowGone(); }, Qt::QueuedConnection);
        return false;
    }
};

QtMessageHandler gQtMessages = nullptr;

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    static std::atomic<bool> registered{false};
    if (text.startsWith(QLatin1String("The X11 connection broke")) && !registered.exchange(true))
        std::atexit(EndWithoutDisplay);
    if (gQtMessages)
        gQtMessages(type, context, text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

bool ScreenClosing() {
    return CloseRequested() || AbortIsFinal() || Application.Terminated || Screen()->closeAfterModals != 0;
}

// Every modal form ends as its Cancel would and every modal dialog or box
// as its Esc would (the box's answer then stands for its stopping answer),
// so that the main window can close; no new one is shown (ShowFormModal,
// AnswerOnScreen).
void EndModalsToClose() {
    for (auto& [form, loop] : Screen()->modalLoops)
        if (form->ModalResult == mrNone) form->ModalResult = mrCancel;
    EndAnsweredModals();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal()) d->reject();
}

QImage OpaqueImage(const TBitmap& b) {
    QImage image(b.Width(), b.Height(), QImage::Format_RGBX8888);
    for (int y = 0; y < b.Height(); ++y) {
        const TColor* from = b.ScanLine(y);
        auto* to = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < b.Width(); ++x) to[x] = std::uint32_t(from[x]) | 0xFF000000u;  // R, G, B, 255 in memory
    }
    return image;
}

TScreen* Screen() {
    static TScreen* s = nullptr;
    if (!s) s = new TScreen;
    return s;
}

void SyncWindowsNow() {
    if (!Screen()->app) return;
    Reconcile();
    SyncAll();
}

void RequestSync() {
    TScreen& s = *Screen();
    if (!s.app || s.syncPending) return;
    s.syncPending = true;
    QTimer::singleShot(0, s.app.get(), [] {
        Screen()->syncPending = false;
        Round();
    });
}

}  // namespace screen

namespace {

// The platform's style, with a scroll bar's thumb drawn darker than its
// groove and outlined: some styles draw it lighter than the groove, so that
// the groove beside it reads as the thumb and the bar seems to move against
// its view.
class TBarStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w) const override {
        QProxyStyle::drawComplexControl(cc, opt, p, w);
        if (cc != CC_ScrollBar) return;
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(opt);
        if (!bar || bar->maximum <= bar->minimum) return;
        const QRect thumb = subControlRect(cc, opt, SC_ScrollBarSlider, w).adjusted(1, 1, -1, -1);
        if (thumb.width() < 2 || thumb.height() < 2) return;
        const bool active = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_Sunken);
        p->save();
        p->setPen(bar->palette.color(QPalette::Shadow));
        p->setBrush(bar->palette.color(active ? QPalette::Dark : QPalette::Mid));
        p->drawRect(thumb.adjusted(0, 0, -1, -1));
        p->restore();
    }
};

}  // namespace

using namespace screen;

// ---------------------------------------------------------------- public

bool StartScreen(int argc, char** argv) {
    TScreen& s = *Screen();
    if (s.app) return true;
    s.argv.clear();
    if (argc > 0 && argv && argv[0]) s.arg0 = argv[0];
    s.argv.push_back(s.arg0.data());
    s.argv.push_back(nullptr);
    s.argc = 1;
    if (!DisplayReachable()) return false;
    s.app = std::make_unique<TScreenApp>(s.argc, s.argv.data());
    // Every round of any of Qt's event loops on this thread (the main loop,
    // a modal dialog's exec, processEvents) lets the events through; a
    // blocked wait for input is no stretch of a run, a handler that runs
    // long inside one event is.
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) {
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, s.app.get(), [] {
            NoteEventsPumped();
            NoteEventLoopWaiting(true);
        }, Qt::DirectConnection);
        QObject::connect(d, &QAbstractEventDispatcher::awake, s.app.get(), [] {
            NoteEventLoopWaiting(false);
            NoteEventsPumped();
        }, Qt::DirectConnection);
    }
    static const bool messagesHeard = [] {
        gQtMessages = qInstallMessageHandler(OnQtMessage);
        return true;
    }();
    (void)messagesHeard;
    QApplication::setStyle(new TBarStyle);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        static auto* destroyed = new TMainWindowDestroyed;
        s.app->installNativeEventFilter(destroyed);
    }
    // Numbers in files, on the clipboard and in the log are written and read
    // with "." whatever the desktop's locale: Qt set the C library's from it.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(Q(Application.Title));
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(s.app.get(), &QApplication::focusChanged, s.app.get(),
                     [](QWidget*, QWidget* now) { FocusMoved(now); });
    s.modelTimers = std::make_unique<QTimer>();
    s.modelTimers->setSingleShot(true);
    QObject::connect(s.modelTimers.get(), &QTimer::timeout, s.app.get(), [] { Round(); });
    s.signalWatch = std::make_unique<QTimer>();
    QObject::connect(s.signalWatch.get(), &QTimer::timeout, s.app.get(), [] {
        const int aborts = AbortCount();
        PollAbortSignals();
        if (ScreenClosing()) EndModalsToClose();
        if (AbortCount() != aborts || MessagesPending()) RequestSync();
    });
    s.signalWatch->start(250);
    s.closeWatch = MakeBlockedCloseWatch();
    if (s.closeWatch) s.app->installNativeEventFilter(s.closeWatch.get());
    InstallBoxFocus();
    SetScreenBeep([] { QApplication::beep(); });
    SetScreenFdWatcher([](int fd, bool on) {
        auto& watches = Screen()->fdWatches;
        if (!on) {
            // The notifier may be the one whose signal runs now.
            if (auto it = watches.find(fd); it != watches.end()) {
                it->second->setEnabled(false);
                it->second.release()->deleteLater();
                watches.erase(it);
            }
            return;
        }
        auto n = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(n.get(), &QSocketNotifier::activated, Screen()->app.get(), [fd] {
            RunReadable(fd);
            RequestSync();
        });
        watches[fd] = std::move(n);
    });
    s.clipChanges = Clipboard().Changes();
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, s.app.get(), [] {
        // Another program copied: the model takes it (our own copy is the
        // model's already).
        TScreen& sc = *Screen();
        if (sc.clipGiving) return;
        QClipboard* cb = QGuiApplication::clipboard();
        const QMimeData* m = cb->mimeData();
        if (m && m->hasText()) {
            Clipboard().SetAsText(S(cb->text()));
        } else if (m && m->hasImage()) {
            QImage img = cb->image().convertToFormat(QImage::Format_RGBX8888);
            TBitmap b(img.width(), img.height());
            for (int y = 0; y < img.height(); ++y)
                std::memcpy(b.ScanLine(y), img.constScanLine(y), std::size_t(img.width()) * 4);
            Clipboard().SetBitmap(b);
        }
        sc.clipChanges = Clipboard().Changes();
        RequestSync();
    });
    if (QScreen* scr = QGuiApplication::primaryScreen())
        SetDesktopArea(scr->availableGeometry().width(), scr->availableGeometry().height());
    SetScreenPump(Pump);
    SetScreenModal(ShowFormModal);
    SetScreenForget([](HWND h) {
        // A modal view is removed by its own loop.
        // An erase during a walk of the views waits for the walk to end.
        auto& views = Screen()->views;
        if (TView* v = views.Find(h); v && !v->Modal()) views.Erase(h);
    });
    SetScreenAnswerer(AnswerOnScreen);
    SetScreenPopup(OpenPopup, ForgetPopup);
    SetScreenGridTextWidth([](const TStringGrid& g, int col, int row) {
        auto* view = dynamic_cast<TGridView*>(static_cast<QWidget*>(ScreenWidget(&g)));
        return view ? view->ShownTextWidth(col, row) : -1;
    });
    SetScreenMapper([](const TComponent* c, TPoint p) -> std::optional<TPoint> {
        // A form's client area is its canvas when it shows one, else what
        // is below its menu bar.
        std::optional<TPoint> at;
        Screen()->views.FindIf([&](TView& v) {
            QWidget* w = v.WidgetOf(c);
            if (!w) return false;
            if (auto* grid = dynamic_cast<TGridView*>(w)) {
                // A grid's points are in its cells, wherever the view shows them.
                const QPoint g = grid->MapToGlobal(p);
                at = TPoint{g.x(), g.y()};
                return true;
            }
            if (c == &v.Form()) {
                if (auto* canvas = w->findChild<QWidget*>("lwFormCanvas"))
                    w = canvas;
                else if (auto* mw = qobject_cast<QMainWindow*>(w); mw && mw->centralWidget())
                    w = mw->centralWidget();
            }
            const QPoint g = w->mapToGlobal(QPoint(p.X, p.Y));
            at = TPoint{g.x(), g.y()};
            return true;
        });
        return at;
    });
    return true;
}

bool ScreenStarted() { return static_cast<bool>(Screen()->app); }

void StopScreen() {
    TScreen& s = *Screen();
    RemoveScreenHooks();
    for (auto& [m, menu] : s.popups)
        if (menu) delete menu.data();
    s.popups.clear();
    s.livePopups.clear();
    s.views.Clear();
    DeleteRetired(true);
    s.modelTimers.reset();
    s.signalWatch.reset();
    s.closeWatch.reset();
    s.closeAfterModals = 0;
    for (auto& [fd, n] : s.fdWatches) n->setEnabled(false);
    s.fdWatches.clear();
    s.syncPending = false;
    s.app.reset();
}

void ScreenTick() {
    TScreen& s = *Screen();
    if (!s.app) return;
    QCoreApplication::processEvents();
    ProcessMessages();
    Reconcile();
    SyncAll();
    EndAnsweredModals();
    ScheduleTimers();
    DeleteRetired();
    QCoreApplication::processEvents();
}

void RunScreen() {
    TScreen& s = *Screen();
    if (!s.app) return;
    if (Application.MainForm && Application.ShowMainForm && !Application.MainForm->Visible() && !Application.Terminated)
        Application.MainForm->Show();
    Round();
    if (!Application.Terminated && Application.MainForm && Application.MainForm->Visible()) {
        QEventLoop loop;
        s.mainLoop = &loop;
        loop.exec();
        s.mainLoop = nullptr;
    }
    s.views.ForEach([](TView& v) { v.Top()->hide(); });
}

void* ScreenWidget(const TComponent* c) {
    QWidget* w = nullptr;
    Screen()->views.FindIf([&](TView& v) { return (w = v.WidgetOf(c)) != nullptr; });
    return w;
}

bool SaveScreenPicture(const TComponent* c, const std::string& pngPath) {
    auto* w = static_cast<QWidget*>(ScreenWidget(c));
    if (!w) return false;
    return w->grab().save(Q(pngPath), "PNG");
}

}  // namespace lw