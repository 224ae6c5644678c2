// The program's windows as the X server and the window manager see them,
// and a user's input sent through the X server (XTest).
//
// A desktop test shows its windows on the xcb platform and then hands the
// user's part to a driver thread (AsUser): the program's thread keeps running
// the event loop (modal boxes run their own loops in it), while the driver
// clicks and types through XTest and reads what the server says: the
// stacking order (_NET_CLIENT_LIST_STACKING), the input focus
// (XGetInputFocus), the owner (WM_TRANSIENT_FOR), the frame's geometry.
// Only OnGui touches the program's widgets or models, on the program's
// thread.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QPoint>
#include <QString>
#include <QMetaObject>
#include <QThread>

#include "tests/support/DesktopDisplay.h"

namespace lw {
class TForm;
}  // namespace lw

namespace lwtest {

// An X window id (Xlib stays out of this header: its macros clash with Qt's
// and the toolkit's names).
using XWin = unsigned long;

struct TXRect {
    int X = 0, Y = 0, W = 0, H = 0;
    int CX() const { return X + W / 2; }
    int CY() const { return Y + H / 2; }
    bool Intersects(const TXRect& o) const { return X < o.X + o.W && o.X < X + W && Y < o.Y + o.H && o.Y < Y + H; }
};

class TXDesktop {
public:
    TXDesktop();
    ~TXDesktop();
    TXDesktop(const TXDesktop&) = delete;
    TXDesktop& operator=(const TXDesktop&) = delete;
    bool Open(const std::string& display);
    // The windows looked at are another process's (a program the test
    // started), not this one's.
    void FollowProcess(unsigned long pid) { pid_ = pid; }

    // ---- what the server says
    // This process's top-level windows that the window manager manages,
    // bottom first.
    std::vector<XWin> Stacking();
    // The managed window that holds the keyboard (0: none of ours).
    XWin Focus();
    XWin TransientFor(XWin w);
    bool Mapped(XWin w);
    // The client area and the whole frame on the root window.
    TXRect Client(XWin w);
    TXRect Frame(XWin w);
    std::string Title(XWin w);
    std::vector<std::string> NetState(XWin w);  // _NET_WM_STATE atoms' names
    // The managed window of ours with this exact title (0: none).
    XWin Titled(const std::string& title);
    // The topmost window of ours whose frame overlaps w's and lies above it
    // (0: none covers it); windows shown without activation (a log that
    // only shows output: _NET_WM_USER_TIME 0) do not count.
    XWin CoveredBy(XWin w);
    bool ShownWithoutActivation(XWin w);
    // Whether any client owns the selection ("CLIPBOARD", "PRIMARY").
    bool SelectionOwned(const char* selection);
    // No client owns the clipboard or the primary selection any more.
    void DropSelections();
    // The screen's pixels in r (0x00RRGGBB, row by row).
    std::vector<unsigned> Picture(const TXRect& r);
    std::string Describe(XWin w);  // title, id, geometry: for messages
    std::string DescribeAll();       // the stacking order, focus

    // ---- input through the server
    void MoveTo(int x, int y);
    void Click(int x, int y, int button = 1);
    // The left button pressed at one point, moved and released at another.
    void Drag(int x1, int y1, int x2, int y2);
    // A key by its keysym name ("Return", "Escape", "F10", "a"), with
    // modifier names before it: Key("ctrl+r"), Key("alt+f").
    void Key(const std::string& combo);
    void Type(const std::string& text);
    // The window manager asked to close w, as its close button asks.
    void AskClose(XWin w);
    // w destroyed by this client, as another program may destroy it
    // ("xdotool windowclose"): no close is asked, the window is gone.
    void Destroy(XWin w);
    // Makes w active through the window manager, as a click on its title.
    void Activate(XWin w);
    // The window manager asked to maximise w, as its maximise button asks.
    void Maximize(XWin w);

    // ---- waiting for a state, never for a time: each wait ends once the
    // state is there; ms only guards against a hang (a loaded machine may
    // take long to get there).
    static constexpr int kGuard = 30000;
    // Polls pred every 10 ms for at most ms.
    static bool WaitFor(const std::function<bool()>& pred, int ms = kGuard);
    // Once the window manager, and the program whose windows are looked at
    // when it is this process, have handled everything sent before now:
    // what the program has queued is flushed (two turns of its loop), and a
    // request the window manager answers on a window of the test's own
    // comes back (it handles its events in order); twice, so that what the
    // first round made either of them do is handled too. False when the
    // window manager did not answer within ms.
    bool CaughtUp(int ms = kGuard);
    // Once w is mapped, framed by the window manager and its frame stays
    // where it is over a round of CaughtUp (false after ms).
    bool WaitPlaced(XWin w, int ms = kGuard);
    // Once a window with this title is mapped and placed (0 after ms).
    XWin WaitTitled(const std::string& title, int ms = kGuard);
    // The first managed window of ours, mapped and placed, not in before.
    XWin WaitNew(const std::set<XWin>& before, int ms = kGuard);
    std::set<XWin> Windows();

private:
    unsigned long A(const char* name);
    void AskManager(XWin w, const char* type, long first, long second);
    std::vector<unsigned long> Longs(XWin w, const char* prop);
    XWin ManagedAncestor(XWin w);
    bool ManagerAnswers(int ms);
    void* x_ = nullptr;  // the Display
    XWin root_ = 0;
    XWin probe_ = 0;         // never mapped: the window manager's answers land on it
    unsigned long pid_ = 0;  // 0: this process
};

// Runs fn on the program's thread (inside whatever event loop runs there;
// at once when called there) and returns its result; nullopt when it did
// not run within ms.
template <class F>
auto OnGui(F fn, int ms = 10000) -> std::optional<decltype(fn())> {
    using R = decltype(fn());
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) return fn();
    auto p = std::make_shared<std::promise<R>>();
    std::future<R> f = p->get_future();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [p, fn]() mutable { p->set_value(fn()); }, Qt::QueuedConnection);
    if (f.wait_for(std::chrono::milliseconds(ms)) != std::future_status::ready) return std::nullopt;
    return f.get();
}

// Runs driver on a thread of its own while this (the program's) thread runs
// the screen's loop; returns once the driver has ended. The driver's failed
// assertions are the test's.
void AsUser(const std::function<void()>& driver, int ms = 60000);

// The X window of a widget (a QWidget*, as ScreenWidget gives it): its top-level window.
XWin XWindowOf(void* widget);

// Where on the screen a menu entry of the given text is (its text before a
// TAB): in Form's menu bar when InMenuBar, else in the pop-up menu open
// now; none while it is not shown. On the GUI thread (inside OnGui).
std::optional<QPoint> MenuEntryAt(const lw::TForm* Form, bool InMenuBar, const QString& Want);

}  // namespace lwtest
