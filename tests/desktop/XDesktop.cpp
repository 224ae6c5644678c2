/*
 * Looks at windows and sends input over an X connection of its own, so that a test sees the
 * program from outside, as its user does. Open must succeed first. Stacking picks the windows of
 * one process from the window manager's list, and the searches by title, cover or newness build on
 * it. Input and requests are sent, flushed and paced but not confirmed; the waiting methods then
 * poll until the wanted state is there. AsUser joins the two sides: the driver runs on a second
 * thread while the program's thread handles events, and OnGui carries calls from one to the other.
 */
#include "tests/desktop/XDesktop.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>

#include "toolkit/qt/QtScreen.h"
#include "toolkit/windows/Forms.h"

// Xlib last: its macros (None, KeyPress, Bool, Status) clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace lwtest {

namespace {

Display* D(void* x) { return static_cast<Display*>(x); }

// A user's input has gaps: a press and its release, one key and the next
// lie apart. It paces what is sent; no test relies on it for a state (each
// waits for the state it needs).
void Pace() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

}  // namespace

TXDesktop::TXDesktop() = default;

TXDesktop::~TXDesktop() {
    // Null when Open was not called or could not connect. Otherwise the probe window goes before
    // the connection it was made on.
    if (!x_) return;
    if (probe_) XDestroyWindow(D(x_), probe_);
    XCloseDisplay(D(x_));
}

namespace {

// A window of another process may go between the listing and the look at
// it: the request about it fails, and that is no failure of the test.
int IgnoreGoneWindow(Display*, XErrorEvent* e) {
    // Returning lets the failed call report failure to its caller; Xlib's default handler would
    // end the process.
    if (e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code == BadMatch) return 0;
    std::fprintf(stderr, "X error %d (request %d)\n", e->error_code, e->request_code);
    return 0;
}

}  // namespace

bool TXDesktop::Open(const std::string& display) {
    // The handler is one for the whole process, not for this connection alone.
    XSetErrorHandler(IgnoreGoneWindow);
    x_ = XOpenDisplay(display.c_str());
    if (!x_) return false;
    root_ = DefaultRootWindow(D(x_));
    int ev = 0, err = 0, major = 0, minor = 0;
    // Also false when the server has no XTest. The connection stays in x_ and the destructor
    // closes it.
    return XTestQueryExtension(D(x_), &ev, &err, &major, &minor);
}

unsigned long TXDesktop::A(const char* name) { return XInternAtom(D(x_), name, False); }

std::vector<unsigned long> TXDesktop::Longs(XWin w, const char* prop) {
    std::vector<unsigned long> out;
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    // The 4096 counts units of 32 bits. A window without the property gives format 0 and so an
    // empty result, the same as a window that is gone.
    if (XGetWindowProperty(D(x_), w, A(prop), 0, 4096, False, AnyPropertyType, &type, &format, &n, &after, &data) ==
            Success &&
        data && format == 32) {
        // Xlib hands out items of format 32 as an array of long, even where a long has 64 bits.
        auto* l = reinterpret_cast<unsigned long*>(data);
        out.assign(l, l + n);
    }
    if (data) XFree(data);
    return out;
}

std::vector<XWin> TXDesktop::Stacking() {
    // Waits until the server has handled what was sent so far; the window manager may still be
    // behind.
    XSync(D(x_), False);
    std::vector<XWin> ours;
    const unsigned long me = pid_ ? pid_ : static_cast<unsigned long>(getpid());
    for (unsigned long w : Longs(root_, "_NET_CLIENT_LIST_STACKING")) {
        const auto pid = Longs(w, "_NET_WM_PID");
        // A window that does not name its process is left out.
        if (!pid.empty() && pid[0] == me) ours.push_back(w);
    }
    return ours;
}

std::set<XWin> TXDesktop::Windows() {
    const auto s = Stacking();
    return {s.begin(), s.end()};
}

// The focus may lie on a child of a managed window or on the frame around it, so the search goes
// up from w first and then, from a frame, down.
XWin TXDesktop::ManagedAncestor(XWin w) {
    const auto all = Windows();
    while (w && w != root_) {
        if (all.count(w)) return w;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        // The window went away during the walk.
        if (!XQueryTree(D(x_), w, &root, &parent, &children, &n)) return 0;
        if (children) XFree(children);
        // A frame of the window manager holds the client: look below it.
        if (parent == root_) {
            // Here w is a direct child of the root and not managed itself. Each managed window is
            // followed upwards until it meets w: with root, frame F and client C inside it, a w of
            // F is found as the parent of C, and C is returned.
            for (XWin c : all) {
                Window r2 = 0, p2 = 0, *ch2 = nullptr;
                unsigned n2 = 0;
                if (XQueryTree(D(x_), c, &r2, &p2, &ch2, &n2)) {
                    if (ch2) XFree(ch2);
                    for (Window up = p2; up && up != root_;) {
                        if (up == w) return c;
                        Window r3 = 0, p3 = 0, *ch3 = nullptr;
                        unsigned n3 = 0;
                        if (!XQueryTree(D(x_), up, &r3, &p3, &ch3, &n3)) break;
                        if (ch3) XFree(ch3);
                        up = p3;
                    }
                }
            }
            return 0;
        }
        w = parent;
    }
    return 0;
}

XWin TXDesktop::Focus() {
    XSync(D(x_), False);
    Window f = 0;
    int revert = 0;
    XGetInputFocus(D(x_), &f, &revert);
    // PointerRoot and 0 are special values, not windows whose parents could be asked for.
    if (f == PointerRoot || f == 0) return 0;
    return ManagedAncestor(f);
}

XWin TXDesktop::TransientFor(XWin w) {
    Window t = 0;
    return XGetTransientForHint(D(x_), w, &t) ? t : 0;
}

bool TXDesktop::Mapped(XWin w) {
    XWindowAttributes a;
    // IsViewable also asks that all ancestors are mapped, so a window inside an unmapped frame
    // does not count.
    return XGetWindowAttributes(D(x_), w, &a) && a.map_state == IsViewable;
}

TXRect TXDesktop::Client(XWin w) {
    XWindowAttributes a;
    // A window that is gone gives an empty rectangle at 0,0.
    if (!XGetWindowAttributes(D(x_), w, &a)) return {};
    int x = 0, y = 0;
    Window child = 0;
    // The x and y of the attributes are relative to the parent, which may be the frame, so the
    // corner is translated to the root window.
    XTranslateCoordinates(D(x_), w, root_, 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
}

TXRect TXDesktop::Frame(XWin w) {
    TXRect r = Client(w);
    const auto e = Longs(w, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
    // Without extents the client area stands for the frame. With a client of 400x300 at 100,100
    // and extents 1, 1, 20, 1 the frame is 402x321 at 99,80.
    if (e.size() == 4) {
        r.X -= int(e[0]);
        r.Y -= int(e[2]);
        r.W += int(e[0] + e[1]);
        r.H += int(e[2] + e[3]);
    }
    return r;
}

std::string TXDesktop::Title(XWin w) {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::string t;
    // Only a title of type UTF8_STRING is taken; a window without one gives the empty string.
    if (XGetWindowProperty(D(x_), w, A("_NET_WM_NAME"), 0, 4096, False, A("UTF8_STRING"), &type, &format, &n, &after,
                           &data) == Success &&
        data)
        t.assign(reinterpret_cast<char*>(data), n);
    if (data) XFree(data);
    return t;
}

std::vector<std::string> TXDesktop::NetState(XWin w) {
    std::vector<std::string> out;
    for (unsigned long a : Longs(w, "_NET_WM_STATE")) {
        char* name = XGetAtomName(D(x_), a);
        if (name) out.emplace_back(name), XFree(name);
    }
    return out;
}

XWin TXDesktop::Titled(const std::string& title) {
    // The list runs from the bottom, so of several windows with the same title the lowest is
    // returned.
    for (XWin w : Stacking())
        if (Title(w) == title) return w;
    return 0;
}

XWin TXDesktop::CoveredBy(XWin w) {
    const auto s = Stacking();
    const TXRect me = Frame(w);
    XWin by = 0;
    bool above = false;
    // Whatever follows w in the list lies above it. Each hit replaces the one before, so the
    // topmost remains. When w is not in the list, above stays false and the answer is 0.
    for (XWin o : s) {
        if (o == w) {
            above = true;
            continue;
        }
        if (above && Mapped(o) && !ShownWithoutActivation(o) && Frame(o).Intersects(me)) by = o;
    }
    return by;
}

bool TXDesktop::ShownWithoutActivation(XWin w) {
    // The time may be kept on a window of its own.
    const auto holder = Longs(w, "_NET_WM_USER_TIME_WINDOW");
    const auto t = Longs(holder.empty() ? w : holder[0], "_NET_WM_USER_TIME");
    // A missing time is not a time of 0: just a property that is there and holds 0 marks such a
    // window.
    return !t.empty() && t[0] == 0;
}

bool TXDesktop::SelectionOwned(const char* selection) {
    return XGetSelectionOwner(D(x_), A(selection)) != None;
}

void TXDesktop::DropSelections() {
    for (const char* s : {"CLIPBOARD", "PRIMARY"}) XSetSelectionOwner(D(x_), A(s), None, CurrentTime);
    // With XSync the server has dropped the owners by the time this returns; a flush would only
    // have sent the requests.
    XSync(D(x_), False);
}

std::vector<unsigned> TXDesktop::Picture(const TXRect& r) {
    std::vector<unsigned> out;
    XSync(D(x_), False);
    // Taken from the root window, so whatever covers the area is in the picture. An area that
    // reaches beyond the screen makes the request fail with BadMatch, and the result is empty.
    XImage* img = XGetImage(D(x_), root_, r.X, r.Y, unsigned(r.W), unsigned(r.H), AllPlanes, ZPixmap);
    if (!img) return out;
    for (int y = 0; y < r.H; ++y)
        for (int x = 0; x < r.W; ++x) out.push_back(unsigned(XGetPixel(img, x, y) & 0xFFFFFF));
    XDestroyImage(img);
    return out;
}

std::string TXDesktop::Describe(XWin w) {
    if (!w) return "(none)";
    const TXRect r = Frame(w);
    std::ostringstream o;
    o << '"' << Title(w) << "\" 0x" << std::hex << w << std::dec << " at " << r.X << ',' << r.Y << ' ' << r.W << 'x'
      << r.H;
    if (XWin t = TransientFor(w)) o << " transient for 0x" << std::hex << t << std::dec;
    // Only what follows the last underscore is shown: _NET_WM_STATE_MODAL gives MODAL,
    // _NET_WM_STATE_MAXIMIZED_VERT gives VERT.
    for (const std::string& s : NetState(w)) o << ' ' << s.substr(s.rfind('_') + 1);
    if (ShownWithoutActivation(w)) o << " (shown without activation)";
    const auto holder = Longs(w, "_NET_WM_USER_TIME_WINDOW");
    const auto t = Longs(holder.empty() ? w : holder[0], "_NET_WM_USER_TIME");
    // Here -1 stands for no time at all, to tell it from a time of 0.
    o << " user time " << (t.empty() ? -1L : long(t[0]));
    return o.str();
}

std::string TXDesktop::DescribeAll() {
    std::ostringstream o;
    o << "stacking, bottom first:\n";
    for (XWin w : Stacking()) o << "  " << Describe(w) << (Mapped(w) ? "" : " (unmapped)") << '\n';
    o << "focus: " << Describe(Focus());
    return o.str();
}

void TXDesktop::MoveTo(int x, int y) {
    // The -1 means the screen the pointer is on.
    XTestFakeMotionEvent(D(x_), -1, x, y, CurrentTime);
    XFlush(D(x_));
    Pace();
}

void TXDesktop::Click(int x, int y, int button) {
    // A button event carries no place of its own: it happens where the pointer is.
    MoveTo(x, y);
    XTestFakeButtonEvent(D(x_), unsigned(button), True, CurrentTime);
    XFlush(D(x_));
    Pace();
    XTestFakeButtonEvent(D(x_), unsigned(button), False, CurrentTime);
    XFlush(D(x_));
    Pace();
}

void TXDesktop::Drag(int x1, int y1, int x2, int y2) {
    MoveTo(x1, y1);
    XTestFakeButtonEvent(D(x_), 1, True, CurrentTime);
    XFlush(D(x_));
    Pace();
    // Steps in between let the program see a movement, not a jump. Multiplying before dividing
    // makes the eighth step land exactly on the end: over a distance of 5 the offsets are 0, 1, 1,
    // 2, 3, 3, 4, 5.
    for (int i = 1; i <= 8; ++i) MoveTo(x1 + (x2 - x1) * i / 8, y1 + (y2 - y1) * i / 8);
    XTestFakeButtonEvent(D(x_), 1, False, CurrentTime);
    XFlush(D(x_));
    Pace();
}

void TXDesktop::Key(const std::string& combo) {
    std::vector<KeyCode> codes;
    std::stringstream in(combo);
    std::string part;
    std::vector<std::string> parts;
    while (std::getline(in, part, '+')) parts.push_back(part);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string name = parts[i];
        // Short names are translated for the parts before the last one; the last part is the key
        // itself and is taken as a keysym name.
        if (i + 1 < parts.size()) {
            if (name == "ctrl") name = "Control_L";
            else if (name == "shift") name = "Shift_L";
            else if (name == "alt") name = "Alt_L";
        }
        const KeySym sym = XStringToKeysym(name.c_str());
        // A name without a keysym, or a keysym that no key of the layout gives, adds no key press.
        const KeyCode code = sym ? XKeysymToKeycode(D(x_), sym) : 0;
        if (code) codes.push_back(code);
    }
    for (KeyCode c : codes) XTestFakeKeyEvent(D(x_), c, True, CurrentTime);
    XFlush(D(x_));
    Pace();
    // Released in reverse, so the modifiers hold until the key is up: ctrl+r goes Control down, r
    // down, r up, Control up.
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) XTestFakeKeyEvent(D(x_), *it, False, CurrentTime);
    XFlush(D(x_));
    Pace();
}

void TXDesktop::Type(const std::string& text) {
    // Punctuation has keysym names of its own, while letters and digits are their own names. A
    // capital needs shift as well, because a and A sit on the same key.
    for (char c : text) {
        if (c == ' ') Key("space");
        else if (c == '.') Key("period");
        else if (c == ',') Key("comma");
        else if (c == '/') Key("slash");
        else if (c == '-') Key("minus");
        else if (c == '_') Key("shift+minus");
        else if (std::isupper(static_cast<unsigned char>(c))) Key(std::string("shift+") + c);
        else Key(std::string(1, c));
    }
}

// A request to the window manager about w, as a pager or a user's click sends it.
void TXDesktop::AskManager(XWin w, const char* type, long first, long second) {
    // Zeroed, so the data fields not set below reach the window manager as 0.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = A(type);
    e.xclient.format = 32;
    e.xclient.data.l[0] = first;
    e.xclient.data.l[1] = second;
    // Sent to the root window with these masks, since that is where a window manager listens; w is
    // named inside the message.
    XSendEvent(D(x_), root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(D(x_));
    Pace();
}

// This message takes the time first and then the source, where 2 means a pager or similar tool.
// _NET_ACTIVE_WINDOW, in Activate, takes them the other way round.
void TXDesktop::AskClose(XWin w) { AskManager(w, "_NET_CLOSE_WINDOW", CurrentTime, 2); }

void TXDesktop::Destroy(XWin w) {
    XDestroyWindow(D(x_), Window(w));
    XSync(D(x_), False);
}

void TXDesktop::Activate(XWin w) { AskManager(w, "_NET_ACTIVE_WINDOW", 2, CurrentTime); }

void TXDesktop::Maximize(XWin w) {
    // An action of 1 adds the state whatever it was before, so a window that is already maximised
    // stays so.
    const long add = 1;
    AskManager(w, "_NET_WM_STATE", add, long(A("_NET_WM_STATE_MAXIMIZED_VERT")));
    AskManager(w, "_NET_WM_STATE", add, long(A("_NET_WM_STATE_MAXIMIZED_HORZ")));
}

bool TXDesktop::WaitFor(const std::function<bool()>& pred, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The state is looked at before the clock, so pred runs at least once even with an ms of 0.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The window manager's answer to _NET_REQUEST_FRAME_EXTENTS, which it gives
// on the asking window itself (here one that is never mapped): once it is
// there, the window manager has handled every event it had before.
bool TXDesktop::ManagerAnswers(int ms) {
    if (!probe_) probe_ = XCreateSimpleWindow(D(x_), root_, -10, -10, 1, 1, 0, 0, 0);
    // The answer to an earlier request is removed first; otherwise the wait below would end at
    // once on the old one.
    XDeleteProperty(D(x_), probe_, A("_NET_FRAME_EXTENTS"));
    XSync(D(x_), False);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = probe_;
    e.xclient.message_type = A("_NET_REQUEST_FRAME_EXTENTS");
    e.xclient.format = 32;
    XSendEvent(D(x_), root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(D(x_));
    return WaitFor([&] { return !Longs(probe_, "_NET_FRAME_EXTENTS").empty(); }, ms);
}

bool TXDesktop::CaughtUp(int ms) {
    for (int round = 0; round < 2; ++round) {
        // With another process followed, OnGui cannot reach its event loop, so just the window
        // manager is asked.
        if (!pid_)
            for (int turn = 0; turn < 2; ++turn)
                if (!OnGui([] { return true; }, ms)) return false;
        if (!ManagerAnswers(ms)) return false;
    }
    return true;
}

bool TXDesktop::WaitPlaced(XWin w, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The time left, but at least 1 ms, so that a round begun near the end still gets a valid
    // wait.
    auto left = [&] {
        return int(std::max<long long>(
            1, std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count()));
    };
    if (!WaitFor([&] { return Mapped(w) && Longs(w, "_NET_FRAME_EXTENTS").size() == 4; }, ms)) return false;
    for (;;) {
        // A window manager may place or resize a window after framing it. The frame is therefore
        // compared across a full round and the loop repeats until nothing has moved.
        const TXRect before = Frame(w);
        if (!CaughtUp(left())) return false;
        const TXRect after = Frame(w);
        if (Mapped(w) && after.X == before.X && after.Y == before.Y && after.W == before.W && after.H == before.H)
            return true;
        if (std::chrono::steady_clock::now() > end) return false;
    }
}

XWin TXDesktop::WaitTitled(const std::string& title, int ms) {
    XWin w = 0;
    // The result is not needed: w stays 0 unless the title was found. WaitPlaced then has the full
    // ms again, so both waits together may take about twice that.
    WaitFor([&] { return (w = Titled(title)) && Mapped(w); }, ms);
    return w && WaitPlaced(w, ms) ? w : 0;
}

XWin TXDesktop::WaitNew(const std::set<XWin>& before, int ms) {
    XWin found = 0;
    WaitFor(
        [&] {
            // The list runs from the bottom, so of several new windows the lowest mapped one is
            // taken.
            for (XWin w : Stacking())
                if (!before.count(w) && Mapped(w)) return (found = w) != 0;
            return false;
        },
        ms);
    return found && WaitPlaced(found, ms) ? found : 0;
}

namespace {

// The windows that keep the program's thread in a loop of their own (a modal
// box or dialog, an open menu), closed; their titles, for the failure.
std::string CloseWhatWaits() {
    std::string closed;
    // A window may refuse to close and would then be found again and again; the limit ends that.
    for (int i = 0; i < 20; ++i) {
        // An open menu comes before the dialog it may lie over.
        QWidget* w = QApplication::activePopupWidget();
        if (!w) w = QApplication::activeModalWidget();
        if (!w) break;
        closed += (closed.empty() ? "\"" : ", \"") + w->windowTitle().toStdString() + "\" (" +
                  w->metaObject()->className() + ")";
        w->close();
    }
    return closed;
}

}  // namespace

void AsUser(const std::function<void()>& driver, int ms) {
    // Written by the driver's thread and read by the loop below, hence atomic.
    std::atomic<bool> done{false};
    // Shared with what the driver posts: it may run after this returns.
    auto back = std::make_shared<std::atomic<bool>>(false);
    std::thread t([&] {
        driver();
        done = true;
        // Wakes the loop below. Should the program's thread wait in a box or
        // a menu the user left open, nothing would end that loop: it is
        // closed (a failure of the test, never a hang).
        for (int i = 0; !*back; ++i) {
            // Queued, so it runs on the program's thread, where widgets may be touched, and also
            // inside the loop of a modal box.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [back, late = i > 0] {
                    // The first call merely wakes the loop. From the second on, about a second
                    // later, whatever is still open gets closed. Once back is set, a call left in
                    // the queue does nothing.
                    if (*back || !late) return;
                    const std::string closed = CloseWhatWaits();
                    if (!closed.empty()) ADD_FAILURE() << "left open when the user had ended: " << closed;
                },
                Qt::QueuedConnection);
            // Up to 50 naps of 20 ms, so the thread ends soon after back is set instead of
            // sleeping a whole second.
            for (int j = 0; j < 50 && !*back; ++j) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    bool late = false;
    while (!done) {
        // When an event opens a modal box, this call does not return until the box is closed; the
        // checks below wait as long.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        lw::ScreenTick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!late && std::chrono::steady_clock::now() > end) {
            // The driver's waits are bounded and it may wait on this thread:
            // the loop goes on until it ends, for a while.
            ADD_FAILURE() << "the driver did not end within " << ms << " ms";
            late = true;
        }
        if (late && std::chrono::steady_clock::now() > end + std::chrono::seconds(60)) {
            std::fprintf(stderr, "the driver did not end within %d ms and a minute more\n", ms);
            std::fflush(stderr);
            // Ends the process without destructors: the driver's thread is still running, so
            // joining it could block for good and destroying it unjoined would call terminate.
            std::_Exit(1);
        }
    }
    *back = true;
    // Comes after back is set, because the driver's thread loops until it sees that; the other
    // order would hang.
    t.join();
    lw::ScreenTick();
}

XWin XWindowOf(void* widget) {
    auto* w = static_cast<QWidget*>(widget);
    // winId makes the native window if there is none yet, so this belongs on the program's thread.
    return w ? static_cast<XWin>(w->window()->winId()) : 0;
}

std::optional<QPoint> MenuEntryAt(const lw::TForm* Form, bool InMenuBar, const QString& Want) {
    // Compared with the action's own text, so an & that marks a mnemonic must be in Want too.
    // Hidden actions are passed over.
    auto find = [&](const QList<QAction*>& actions) -> QAction* {
        for (QAction* a : actions)
            if (a->isVisible() && a->text().section('\t', 0, 0) == Want) return a;
        return nullptr;
    };
    if (InMenuBar) {
        auto* mw = qobject_cast<QMainWindow*>(static_cast<QWidget*>(lw::ScreenWidget(Form)));
        if (!mw || !mw->menuBar()) return std::nullopt;
        QAction* a = find(mw->menuBar()->actions());
        if (!a) return std::nullopt;
        // The geometry is relative to the menu bar; its centre is turned into a point on the
        // screen.
        return mw->menuBar()->mapToGlobal(mw->menuBar()->actionGeometry(a).center());
    }
    // With a submenu open, this is the menu opened last, and entries of the menus before it are
    // not found.
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!m || !m->isVisible()) return std::nullopt;
    QAction* a = find(m->actions());
    if (!a) return std::nullopt;
    return m->mapToGlobal(m->actionGeometry(a).center());
}

}  // namespace lwtest
