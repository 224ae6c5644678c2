/*
 * Keeps a table of live forms by handle and drives them from one message loop, with or without a
 * screen. Posted messages and calls wait in a queue in the shared state behind S();
 * ProcessMessages delivers them between the screen's and watched files' input and the timers and
 * paints, and TApplication::Run repeats that until the program ends. Code that must outlast a form
 * holds its handle and looks it up again, because handlers may destroy windows at almost any
 * point. Closing follows three paths: at once, through the result of ShowModal, or deferred until
 * the runs that concern the window have ended.
 */
#include "toolkit/windows/Forms.h"

#include <cxxabi.h>
#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <thread>
#include <typeinfo>

#include "toolkit/windows/Abort.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Shell.h"

namespace lw {

TApplication Application;

namespace {

// Messages and calls share one queue so that they keep their order among each other. A non-empty
// call decides which kind an entry is.
struct Posted {
    HWND handle;  // 0 for a queued call
    unsigned msg;
    WPARAM wParam;
    LPARAM lParam;
    std::function<void()> call;
};

// Process-wide state. Never destroyed, so that forms destroyed at exit can still
// unregister themselves whatever the order of static destruction.
struct State {
    // Starts at 1 and only grows, so 0 can stand for no window and an old handle never finds a
    // newer form.
    HWND nextHandle = 1;
    std::map<HWND, TForm*> windows;  // handles grow, so map order is creation order
    std::deque<Posted> queue;
    std::vector<TDroppedMessage> dropped;
    std::vector<detail::TimerBase*> timers;
    std::map<int, std::function<void()>> readable;  // watched fds
    std::function<void(int, bool)> fdWatcher;       // the screen's
    std::map<std::string, TModalDriver> drivers;
    std::vector<TModalRecord> modalRecords;
    // Handles, so that a form destroyed while it is listed is simply not found by BoxOwner.
    std::vector<HWND> modalForms;  // the modal forms that wait, the innermost last
    bool testClock = false;
    std::int64_t testNow = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// Made on first use, so a form or timer built during static initialization finds it ready.
State& S() {
    static State* s = new State;
    return *s;
}

void Drop(HWND h, unsigned msg, WPARAM w, LPARAM l) { S().dropped.push_back(TDroppedMessage{h, msg, w, l}); }

}  // namespace

// ---------------- TComponent ----------------

TComponent::~TComponent() { DestroyComponents(); }

// Each component leaves owned_ before its handlers run, so the list never holds a half-destroyed
// object. The loop tests the list afresh each time, which also covers components that a handler
// adopts or frees meanwhile. BeforeDestruction has to come before the delete, since a virtual call
// from the base destructor would no longer reach the derived class.
void TComponent::DestroyComponents() {
    while (!owned_.empty()) {
        std::unique_ptr<TComponent> c = std::move(owned_.back());
        owned_.pop_back();
        c->BeforeDestruction();
        c.reset();
    }
}

bool TComponent::FreeComponent(TComponent* c) {
    for (std::size_t i = 0; i < owned_.size(); ++i)
        if (owned_[i].get() == c) {
            // Taken out of the list first, so during BeforeDestruction Owns already answers false
            // and a second FreeComponent for the same component finds nothing.
            std::unique_ptr<TComponent> p = std::move(owned_[i]);
            owned_.erase(owned_.begin() + static_cast<std::ptrdiff_t>(i));
            p->BeforeDestruction();
            p.reset();
            return true;
        }
    return false;
}

bool TComponent::Owns(const TComponent* c) const {
    for (auto& p : owned_)
        if (p.get() == c) return true;
    return false;
}

// ---------------- TForm ----------------

TForm::TForm(TComponent* AOwner) : TComponent(AOwner) {
    // The form can be found by handle from here on, although the constructors of derived classes
    // have not run yet.
    handle_ = S().nextHandle++;
    S().windows[handle_] = this;
}

void TForm::BeforeDestruction() {
    if (OnDestroy) OnDestroy(this);
}

namespace {
std::function<void(HWND)>& ScreenForget();
}  // namespace

// The table entry goes first, so nothing can look the form up while it is torn down. Clearing
// MainForm is what lets Run and RunHeadless stop when the main form is deleted. Components the
// form adopted are deleted after this body, in ~TComponent.
TForm::~TForm() {
    S().windows.erase(handle_);
    if (ScreenForget()) ScreenForget()(handle_);
    if (Application.MainForm == this) Application.MainForm = nullptr;
}

std::string TForm::ClassName() const {
    if (!className_.empty()) return className_;
    // typeid sees the dynamic type, so inside a constructor this yields the class being built at
    // that moment.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* dem = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && dem) ? dem : mangled;
    // The demangler allocates with malloc; on failure dem is null, which free accepts.
    std::free(dem);
    // Keeps what follows the last "::", so "lw::TForm1" gives "TForm1".
    auto pos = name.rfind("::");
    if (pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

// A plain move neither runs OnResize nor asks for a paint. All four fields are set before
// OnResize, so the handler reads the new bounds.
void TForm::SetBounds(int left, int top, int width, int height) {
    bool resized = width != Width || height != Height;
    Left = left;
    Top = top;
    Width = width;
    Height = height;
    if (resized) {
        if (OnResize) OnResize(this);
        Invalidate();
    }
}

void TForm::SetFrameExtent(int width, int height) {
    if (width == frameWidth_ && height == frameHeight_) return;
    frameWidth_ = std::max(0, width);
    frameHeight_ = std::max(0, height);
    if (OnResize) OnResize(this);
    Invalidate();
}

// Falls back to the desktop when the wanted window is missing, hidden or this form itself.
// Centring may give negative places for a window larger than what it is centred on. Example: over
// a window at Left 100 with Width 640, a width of 200 gives 100 + (640 - 200) / 2 = 320.
TPoint TForm::PositionedAt(TPosition how, int width, int height) const {
    const TForm* over = nullptr;
    if (how == poMainFormCenter && Application.MainForm && Application.MainForm->Visible()) over = Application.MainForm;
    if (how == poOwnerFormCenter) over = BoxOwner(this);
    if (over == this) over = nullptr;
    if (over) return TPoint{over->Left + (over->Width - width) / 2, over->Top + (over->Height - height) / 2};
    if (how == poDesigned) return TPoint{Left, Top};
    // The screen (or the desktop); a window without an owner on screen too.
    return TPoint{(DesktopWidth() - width) / 2, (DesktopHeight() - height) / 2};
}

TForm* TForm::Opener() const {
    TForm* f = FindWindowByHandle(opener_);
    return f == this ? nullptr : f;
}

void TForm::Show() {
    // Comes before the early return, so that Show also restores a window that is visible but
    // minimized.
    WindowState = WindowState == wsMinimized ? wsNormal : WindowState;
    if (visible_) return;
    // Must precede PositionedAt, which reaches opener_ through BoxOwner. A form shown from its own
    // handler keeps its earlier opener; one shown outside any handler loses it.
    if (TForm* h = HandlerWindow(); h != this) opener_ = h ? h->Handle() : 0;
    if (Position != poDesigned) {
        const TPoint at = PositionedAt(Position, Width, Height);
        Left = at.X;
        Top = at.Y;
    }
    // Set before the events, so a Show called from OnShow returns early and does not recurse. Hide
    // clears it before OnHide for the same reason.
    visible_ = true;
    needsPaint_ = true;
    if (OnShow) OnShow(this);
    if (OnActivate) OnActivate(this);
}

void TForm::Hide() {
    if (!visible_) return;
    visible_ = false;
    if (OnHide) OnHide(this);
}

void TForm::Close() {
    if (modal_) {
        // A result that a button has already set is kept. ShowModal runs OnClose itself once the
        // answer is in.
        if (ModalResult == mrNone) ModalResult = mrCancel;
        return;
    }
    // Comes before OnCloseQuery, so the question is asked when the deferred close is carried out
    // and Close runs again.
    if (DeferCloseWhileRunning()) return;
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    if (!canClose) return;
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;
    // For the main form every action but caNone ends the program. Even caFree only hides it here;
    // DestroyForms deletes it later if the Application adopted it.
    if (Application.MainForm == this) {
        // The program ends: no run starts any more.
        SetRunsClosing(true);
        Hide();
        Application.Terminate();
        return;
    }
    switch (action) {
        case caMinimize: WindowState = wsMinimized; break;
        case caFree:
            Hide();
            // The deletion is posted, so the form still exists when Close returns into one of its
            // own handlers.
            Release();
            break;
        default: Hide(); break;
    }
}

// ---------------- closing while a run goes on ----------------

bool TForm::RunsHere() const { return RunGoingFrom(handle_); }

// Returns false when no run goes on, or when the runs belong to other windows and this is not the
// main one. It may be called again while the close already waits.
bool TForm::DeferCloseWhileRunning(std::function<void()> Then) {
    const bool main = Application.MainForm == this;
    if (!RunGoing() || !(main || RunsHere())) return false;
    // The user's close stops the run as Esc does; the run's own waits for it.
    if (InsideRunEvents()) {
        RequestFinalAbort();
        RaiseAbort();
    }
    // The latest non-empty Then wins; a repeated close without one leaves the earlier one in
    // place.
    if (Then) deferredClose_ = std::move(Then);
    if (main) SetRunsClosing(true);
    // Only the first deferral saves the caption. Otherwise a second close of "Log" would save "Log
    // - Stopping ..." as the caption to restore and append the text once more.
    if (!closeDeferred_) {
        closeDeferred_ = true;
        captionBeforeStop_ = Caption;
        Caption += " - Stopping ...";
        Invalidate();
        if (OnCloseDeferred) OnCloseDeferred(this);
    }
    return true;
}

void CarryOutDeferredCloses() {
    // Handles are gathered first, because a close can destroy forms and so change the map; each
    // one is looked up and tested again below.
    std::vector<HWND> waiting;
    for (auto& [h, f] : S().windows)
        if (f->closeDeferred_) waiting.push_back(h);
    for (HWND h : waiting) {
        TForm* f = FindWindowByHandle(h);
        if (!f || !f->closeDeferred_) continue;
        const bool main = Application.MainForm == f;
        if (RunGoing() && (main || f->RunsHere())) continue;  // another run began: its end carries it out
        // Cleared before the close is carried out, because that close may find a new run and defer
        // itself afresh.
        f->closeDeferred_ = false;
        f->Caption = f->captionBeforeStop_;
        std::function<void()> then = std::move(f->deferredClose_);
        // A moved-from std::function has no specified content, so it is emptied explicitly.
        f->deferredClose_ = nullptr;
        // Lifted because OnCloseQuery may still refuse, and the program then goes on and needs its
        // runs. Close sets it again once the close goes through.
        if (main) SetRunsClosing(false);
        if (then)
            then();
        else
            f->Close();
    }
}

bool ProgramClosing() {
    if (Application.Terminated) return true;
    return Application.MainForm && Application.MainForm->CloseDeferred();
}

namespace {
// The close lifecycle learns each run's window and the end of the last run.
[[maybe_unused]] const bool kRunHooks = [] {
    // The run is tagged with the handle that RunsHere later asks for; 0 means that no window's
    // handler started it.
    SetRunOwnerSource([] {
        const TForm* f = HandlerWindow();
        return static_cast<std::uintptr_t>(f ? f->Handle() : 0);
    });
    SetRunsEndedHook([] {
        bool any = false;
        for (auto& [h, f] : S().windows) any = any || f->CloseDeferred();
        // Posted, so the closes run from the message loop and not inside the code that reports the
        // end of the run.
        if (any) PostCallback([] { CarryOutDeferredCloses(); });
    });
    // A run held for a test lets the events through as the window's do.
    SetHoldPump([] { ProcessMessages(); });
    // Every tAbortPoll lets the events through by the same pump.
    SetEventPump([] { ProcessMessages(); });
    return true;
}();
}  // namespace

namespace {
std::function<void()>& ScreenPump() {
    static auto* p = new std::function<void()>;
    return *p;
}
std::function<int(TForm&)>& ScreenModal() {
    static auto* m = new std::function<int(TForm&)>;
    return *m;
}
// Never destroyed, since ~TForm still calls it for forms deleted at exit.
std::function<void(HWND)>& ScreenForget() {
    static auto* f = new std::function<void(HWND)>;
    return *f;
}
}  // namespace

void SetScreenPump(std::function<void()> pump) { ScreenPump() = std::move(pump); }
void SetScreenModal(std::function<int(TForm& Form)> show) { ScreenModal() = std::move(show); }
void SetScreenForget(std::function<void(HWND Handle)> forget) { ScreenForget() = std::move(forget); }

namespace {
using TScreenMapper = std::function<std::optional<TPoint>(const TComponent*, TPoint)>;
TScreenMapper& Mapper() {
    static auto* m = new TScreenMapper;
    return *m;
}
}  // namespace

void SetScreenMapper(TScreenMapper map) { Mapper() = std::move(map); }
std::optional<TPoint> ScreenMap(const TComponent* c, TPoint p) {
    if (!Mapper()) return std::nullopt;
    return Mapper()(c, p);
}

// Without a mapper, or when it has no answer, the point (10, 20) of a form at Left 100, Top 50
// becomes (110, 70).
TPoint TForm::ClientToScreen(TPoint p) const {
    if (auto s = ScreenMap(this, p)) return *s;
    return TPoint{Left + p.X, Top + p.Y};
}
bool ScreenActive() { return static_cast<bool>(ScreenModal()); }

namespace {
int desktopWidth = 1920;
int desktopHeight = 1080;
}  // namespace
// Each side falls back by itself: (0, 900) gives 1920 x 900.
void SetDesktopArea(int width, int height) {
    desktopWidth = width > 0 ? width : 1920;
    desktopHeight = height > 0 ? height : 1080;
}
int DesktopWidth() { return desktopWidth; }
int DesktopHeight() { return desktopHeight; }

// However the answer is found, the steps after it are the same: OnClose, Hide, a record, and a
// release if asked for. A run that is being stopped for good returns before all this, so the form
// is not shown and leaves no record.
int TForm::ShowModal() {
    if (AbortIsFinal()) {
        // A close or a signal stops the run: nobody is asked.
        std::cerr << "[modal] " << ClassName() << " \"" << Caption << "\": not shown, the run is stopping: Cancel\n";
        ModalResult = mrCancel;
        return mrCancel;
    }
    // Reset, so that the answer of an earlier showing is not taken for this one.
    ModalResult = mrNone;
    // Set before Show, so that a Close called from OnShow only sets ModalResult.
    modal_ = true;
    // Waits from here until it is answered (a box opened meanwhile may
    // belong to it, BoxOwner).
    struct TWaiting {
        // A guard object, so the entry also goes when a driver or the screen's loop throws. Nested
        // modal forms end in reverse order, so pop_back removes the form's own entry.
        explicit TWaiting(HWND h) { S().modalForms.push_back(h); }
        ~TWaiting() { S().modalForms.pop_back(); }
        TWaiting(const TWaiting&) = delete;
        TWaiting& operator=(const TWaiting&) = delete;
    };
    // Optional, so that it can be ended before the function returns.
    std::optional<TWaiting> waiting(std::in_place, handle_);
    Show();
    // A copy, so that the installed drivers can be replaced or cleared while this one runs.
    TModalDriver driver = ModalHandler;
    if (!driver) {
        auto& d = S().drivers;
        auto it = d.find(ClassName());
        if (it == d.end()) it = d.find(std::string());
        if (it != d.end()) driver = it->second;
    }
    int r = mrCancel;
    if (driver) {
        r = driver(*this);
        // A driver that sets ModalResult to mrOk (1) and returns mrNone (0) ends with 1; if both
        // are mrNone the answer is mrCancel.
        if (r == mrNone) r = ModalResult;
        if (r == mrNone) r = mrCancel;
    } else if (ScreenModal()) {
        // The screen's loop lets the events of the other windows through.
        const tEventsLetThrough events;
        r = ScreenModal()(*this);
        if (r == mrNone) r = ModalResult;
        if (r == mrNone) r = mrCancel;
    } else {
        std::cerr << "[modal] " << ClassName() << " \"" << Caption << "\": no answer, Cancel\n";
    }
    // The form stops waiting before OnClose, so a box opened there does not take it for a waiting
    // modal form.
    waiting.reset();
    ModalResult = r;
    modal_ = false;
    TCloseAction action = caHide;
    // caNone cannot keep a modal form open, because Hide follows in any case; only caFree makes a
    // difference here.
    if (OnClose) OnClose(this, action);
    Hide();
    // Records r, the returned answer, even if OnClose changed ModalResult.
    S().modalRecords.push_back(TModalRecord{ClassName(), Caption, r});
    if (action == caFree) Release();
    return r;
}

void TForm::Release() {
    freeRequested_ = true;
    Hide();
    HWND h = handle_;
    // Captures the handle, not the form, which may be gone when the call runs. A second Release is
    // therefore harmless: its call finds no window.
    PostCallback([h] {
        TForm* f = FindWindowByHandle(h);
        if (f && f->Owner && f->Owner->Owns(f)) f->Owner->FreeComponent(f);
    });
}

void TForm::InternalMessage(int /*code*/, int /*arg*/) {}

LRESULT TForm::WndProc(unsigned msg, WPARAM wParam, LPARAM lParam) {
    if (msg == LW_COMMAND_MESSAGE) {
        // Only the low 16 bits are the code: a wParam of 0x10005 arrives as 5.
        InternalMessage(static_cast<int>(wParam & 0xFFFF), static_cast<int>(lParam));
        return 0;
    }
    if (msg == WM_CLOSE) {
        Close();
        return 0;
    }
    return 0;
}

void TForm::Repaint() {
    // Cleared before Paint, so an Invalidate from OnPaint asks for another paint. A handler that
    // does this each time keeps MessagesPending true for a visible window, and Run then never
    // waits.
    needsPaint_ = false;
    ++paintCount_;
    Paint();
}

void TForm::Paint() {
    // Comes before OnPaint, because the handler's first Canvas() may make the surface from this
    // start.
    if (surface_)
        surface_->Clear(ClientWidth(), ClientHeight(), Color);
    else
        pendingClear_ = TPaintStart{true, ClientWidth(), ClientHeight(), Color};
    if (OnPaint) OnPaint(this);
}

WORD TForm::KeyDown(WORD key, TShiftState shift) {
    if (key && IsShortCut(key, shift)) return 0;
    if (key && OnKeyDown) OnKeyDown(this, key, shift);
    if (key == VK_ESCAPE) RaiseAbort();
    return key;
}

char TForm::KeyPress(char key) {
    if (key && OnKeyPress) OnKeyPress(this, key);
    return key;
}

WORD TForm::KeyUp(WORD key, TShiftState shift) {
    if (key && OnKeyUp) OnKeyUp(this, key, shift);
    return key;
}

void TForm::DropFiles(const std::vector<std::string>& files) {
    if (OnDropFiles) OnDropFiles(this, files);
}

void TForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

// ---------------- window table ----------------

namespace {
// A handle, because a handler may destroy its own window; HandlerWindow then gives null.
HWND handlerWindow = 0;
}  // namespace

TForm* HandlerWindow() { return FindWindowByHandle(handlerWindow); }

// The previous window is saved even for a null Form, so the destructor can restore without a test.
// Scopes have to end in reverse order of their creation.
THandlerScope::THandlerScope(const TForm* Form) : previous_(handlerWindow) {
    if (Form) handlerWindow = Form->Handle();
}

THandlerScope::~THandlerScope() { handlerWindow = previous_; }

TForm* FormOwning(const TComponent* c) {
    for (; c; c = c->Owner)
        if (auto* f = dynamic_cast<const TForm*>(c)) return const_cast<TForm*>(f);
    return nullptr;
}

namespace {
bool IsShown(const TForm& f, const TShownTest& Shown) { return Shown ? Shown(f) : f.Visible(); }
// Openers form a chain that may come back on itself (a window shown again
// from one it opened): a few steps are the most any real chain takes.
constexpr int kOpenerSteps = 16;
}  // namespace

// If A opened B, B opened C and B is hidden, C gets A. Form itself is passed over, since the chain
// may lead back to it.
TForm* OpenerShown(const TForm& Form, const TShownTest& Shown) {
    int steps = 0;
    for (TForm* f = Form.Opener(); f && steps < kOpenerSteps; f = f->Opener(), ++steps)
        if (f != &Form && IsShown(*f, Shown)) return f;
    return nullptr;
}

TForm* BoxOwner(const TForm* Opening, const TShownTest& Shown) {
    auto fits = [&](TForm* f) { return f && f != Opening && IsShown(*f, Shown); };
    // The window acted in (the run's), else the nearest that opened it.
    if (Opening) {
        if (TForm* f = OpenerShown(*Opening, Shown)) return f;
    } else {
        int steps = 0;
        // For a box the search starts with the handler's window itself, not with its opener.
        for (TForm* f = HandlerWindow(); f && steps < kOpenerSteps; f = f->Opener(), ++steps)
            if (fits(f)) return f;
    }
    // A form's nearest owner that is a form.
    if (Opening)
        for (TComponent* o = Opening->Owner; o; o = o->Owner)
            if (auto* f = dynamic_cast<TForm*>(o); fits(f)) return f;
    // The modal form that waits.
    const auto& waiting = S().modalForms;
    // A form inside ShowModal is already in this list when it asks for its owner; fits skips it,
    // so the next waiting form outwards is taken.
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it)
        if (TForm* f = FindWindowByHandle(*it); fits(f)) return f;
    return nullptr;
}

TForm* FindWindowByHandle(HWND h) {
    auto& w = S().windows;
    auto it = w.find(h);
    return it == w.end() ? nullptr : it->second;
}

bool IsWindow(HWND h) { return FindWindowByHandle(h) != nullptr; }

HWND FindWindow(std::string_view className, std::string_view caption) {
    for (auto& [h, f] : S().windows) {
        if (!className.empty() && f->ClassName() != className) continue;
        if (!caption.empty() && f->Caption != caption) continue;
        return h;
    }
    return 0;
}

// The pointers hold only until a form is destroyed, so callers that run handlers should keep
// handles.
std::vector<TForm*> AllWindows() {
    std::vector<TForm*> out;
    for (auto& [h, f] : S().windows) out.push_back(f);
    return out;
}

// ---------------- messages ----------------

LRESULT SendMessage(HWND h, unsigned msg, WPARAM wParam, LPARAM lParam) {
    // No THandlerScope is made here, unlike for posted messages: HandlerWindow stays that of the
    // sender.
    TForm* f = FindWindowByHandle(h);
    if (!f) {
        Drop(h, msg, wParam, lParam);
        return 0;
    }
    return f->WndProc(msg, wParam, lParam);
}

bool PostMessage(HWND h, unsigned msg, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(h)) {
        Drop(h, msg, wParam, lParam);
        return false;
    }
    S().queue.push_back(Posted{h, msg, wParam, lParam, nullptr});
    return true;
}

void PostCallback(std::function<void()> fn) { S().queue.push_back(Posted{0, 0, 0, 0, std::move(fn)}); }

const std::vector<TDroppedMessage>& DroppedMessages() { return S().dropped; }
void ClearDroppedMessages() { S().dropped.clear(); }

// A due time already past is returned as it is, so callers compare it with GetTickCount. Due times
// of -1, 500 and 300 give 300.
std::int64_t NextTimerDue() {
    std::int64_t next = -1;
    for (detail::TimerBase* t : S().timers) {
        const std::int64_t due = t->NextDue();
        if (due >= 0 && (next < 0 || due < next)) next = due;
    }
    return next;
}

// Hidden windows that need a paint do not count: ProcessMessages does not paint them, and Run
// would loop without ever waiting.
bool MessagesPending() {
    if (!S().queue.empty()) return true;
    for (auto& [h, f] : S().windows)
        if (f->Visible() && f->NeedsPaint()) return true;
    return false;
}

// A second call for the same fd replaces its handler.
void WatchReadable(int fd, std::function<void()> OnReadable) {
    S().readable[fd] = std::move(OnReadable);
    if (S().fdWatcher) S().fdWatcher(fd, true);
}

void UnwatchReadable(int fd) {
    if (S().readable.erase(fd) && S().fdWatcher) S().fdWatcher(fd, false);
}

void RunReadable(int fd) {
    const auto it = S().readable.find(fd);
    if (it == S().readable.end()) return;
    const std::function<void()> run = it->second;  // the handler may unwatch
    run();
}

void SetScreenFdWatcher(std::function<void(int fd, bool on)> watcher) {
    S().fdWatcher = std::move(watcher);
    // A screen installed late is told of the fds that were watched before it came.
    if (S().fdWatcher)
        for (const auto& [fd, run] : S().readable) S().fdWatcher(fd, true);
}

namespace {

// Runs the handlers of the watched fds that can be read now.
void RunReadableFds() {
    if (S().readable.empty()) return;
    std::vector<pollfd> fds;
    for (const auto& [fd, run] : S().readable) fds.push_back({fd, POLLIN, 0});
    // The timeout of 0 keeps this from waiting; a failed poll is treated like nothing readable.
    if (::poll(fds.data(), fds.size(), 0) <= 0) return;
    // Any event counts, so a hangup or an error also reaches the handler. RunReadable looks the fd
    // up again and passes over one that an earlier handler unwatched.
    for (const pollfd& p : fds)
        if (p.revents != 0) RunReadable(p.fd);
}

}  // namespace

// Input, messages and timers come before the paints, so what their handlers invalidate is painted
// in the same round. The function may be entered again from a handler, which is why each stage
// below takes an item off its list or checks it again before use.
void ProcessMessages() {
    // A run that lets messages run starts no other run through them.
    const tEventsLetThrough events;
    NoteEventsPumped();
    if (ScreenPump()) ScreenPump()();
    PollAbortSignals();
    ReapChildren();
    RunReadableFds();
    // Only what was queued before this call: a handler that posts again does not
    // keep this call running.
    std::size_t n = S().queue.size();
    // The queue can run empty before n entries are done, when a handler calls ProcessMessages
    // itself.
    for (std::size_t i = 0; i < n && !S().queue.empty(); ++i) {
        // Taken off before it runs, so a nested call does not deliver it twice.
        Posted p = std::move(S().queue.front());
        S().queue.pop_front();
        if (p.call) {
            p.call();
            continue;
        }
        TForm* f = FindWindowByHandle(p.handle);
        if (!f)
            Drop(p.handle, p.msg, p.wParam, p.lParam);
        else {
            THandlerScope handler(f);
            f->WndProc(p.msg, p.wParam, p.lParam);
        }
    }
    // Timers: a snapshot (handlers may create or destroy timers), taken only when
    // one is due, so that the many calls of a long run stay cheap.
    std::int64_t now = GetTickCount();
    // All timers of this round are measured against the one time read above, however long the
    // handlers take.
    bool due = false;
    for (auto* t : S().timers)
        if (std::int64_t d = t->NextDue(); d >= 0 && d <= now) {
            due = true;
            break;
        }
    if (due) {
        std::vector<detail::TimerBase*> timers = S().timers;
        for (auto* t : timers) {
            auto& live = S().timers;
            // An earlier handler may have destroyed this timer, so its address is looked for in
            // the live list before it is used.
            if (std::find(live.begin(), live.end(), t) == live.end()) continue;
            t->FireIfDue(now);
        }
    }
    // Paints.
    bool paint = false;
    for (auto& [h, f] : S().windows)
        if (f->Visible() && f->NeedsPaint()) {
            paint = true;
            break;
        }
    if (!paint) return;
    // Painting goes by handle, since an OnPaint may hide or destroy other windows.
    std::vector<HWND> handles;
    for (auto& [h, f] : S().windows)
        if (f->Visible() && f->NeedsPaint()) handles.push_back(h);
    for (HWND h : handles) {
        TForm* f = FindWindowByHandle(h);
        if (f && f->Visible() && f->NeedsPaint()) f->Repaint();
    }
}

// ---------------- clock ----------------

std::int64_t GetTickCount() {
    if (S().testClock) return S().testNow;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - S().start).count();
}

void UseTestClock(bool on) {
    if (on && !S().testClock) {
        // Read while testClock is still off; afterwards GetTickCount would return the old testNow.
        // The time thus stands still where the real clock was.
        S().testNow = GetTickCount();
        S().testClock = true;
    } else if (!on && S().testClock) {
        // Continue the real clock from where the test clock stands.
        S().testClock = false;
        // With testNow at 5000 the start moves to 5000 ms ago, so the next reading is 5000 and the
        // time does not jump.
        S().start = std::chrono::steady_clock::now() - std::chrono::milliseconds(S().testNow);
    }
}

bool TestClockActive() { return S().testClock; }

void AdvanceTestClock(std::int64_t ms) {
    UseTestClock(true);
    // Zero or a negative ms only turns the test clock on; time does not run backwards.
    if (ms > 0) S().testNow += ms;
}

void SleepMs(std::int64_t ms) {
    if (ms <= 0) return;
    if (S().testClock)
        S().testNow += ms;
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ---------------- modal drivers ----------------

void SetModalDriver(const std::string& className, TModalDriver driver) {
    if (driver)
        S().drivers[className] = std::move(driver);
    else
        S().drivers.erase(className);
}

void ClearModalDrivers() { S().drivers.clear(); }
const std::vector<TModalRecord>& ModalRecords() { return S().modalRecords; }
void ClearModalRecords() { S().modalRecords.clear(); }

// ---------------- timers ----------------

namespace detail {
// Registered before the derived part exists. A derived constructor must not let messages run
// before the overrides of NextDue and FireIfDue are in place, because ProcessMessages calls them
// on every registered timer.
TimerBase::TimerBase() { S().timers.push_back(this); }
TimerBase::~TimerBase() {
    auto& t = S().timers;
    t.erase(std::remove(t.begin(), t.end(), this), t.end());
}
}  // namespace detail

// ---------------- Application ----------------

TApplication::TApplication() = default;

// Done here and not left to ~TComponent, because ~TForm reads Application.MainForm, which must
// still exist.
TApplication::~TApplication() { DestroyForms(); }

std::string TApplication::ExeName() const {
    char buf[4096];
    // readlink writes no terminating zero, so the string is built from the returned length. A
    // failure gives an empty string, and a longer path is cut at 4095 bytes.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    return std::string(buf, static_cast<std::size_t>(n));
}

void TApplication::Run() {
    if (MainForm && ShowMainForm && !MainForm->Visible() && !Terminated) MainForm->Show();
    while (!Terminated) {
        lw::ProcessMessages();
        // A handler may have ended the program or deleted the main form during the round.
        if (Terminated || !MainForm) break;
        if (MessagesPending()) continue;
        std::int64_t due = NextTimerDue();
        std::int64_t now = GetTickCount();
        if (TestClockActive()) {
            if (due < 0) break;  // nothing can happen any more
            // Nothing else can move the time while the loop is idle, so it jumps to the next
            // timer: at 1000 with one due at 1500 it advances by 500.
            if (due > now) AdvanceTestClock(due - now);
            continue;
        }
        // At most 50 ms, so that signals, watched fds and the screen are looked at regularly. A
        // timer due in 20 ms gives 20, one due in 300 gives 50, and an overdue one gives 0, so the
        // loop goes on without sleeping.
        std::int64_t wait = due < 0 ? 50 : std::min<std::int64_t>(50, std::max<std::int64_t>(0, due - now));
        if (wait > 0) SleepMs(wait);
    }
}

bool TApplication::RunHeadless(const std::function<bool()>& Waiting) {
    if (MainForm && ShowMainForm && !MainForm->Visible()) MainForm->Show();
    while (!Terminated && MainForm) {
        lw::ProcessMessages();
        if (Terminated || !MainForm) break;
        if (MessagesPending()) continue;
        // Asked only when no message or paint waits; an empty Waiting counts as no. Timers alone
        // do not keep this loop going.
        if (!Waiting || !Waiting()) return false;
        // With the test clock on, this moves the time forward by 50 instead of waiting.
        SleepMs(50);
    }
    return true;
}

void TApplication::DestroyForms() {
    DestroyComponents();
    // Needed as well for a main form that the Application did not adopt and so did not delete
    // here.
    MainForm = nullptr;
}

void TApplication::ResetForTest() {
    // The forms go first, because their OnDestroy handlers may still post messages or end the
    // program; what they leave behind is cleared after them.
    DestroyForms();
    Terminated = false;
    S().queue.clear();
    S().dropped.clear();
    S().drivers.clear();
    S().modalRecords.clear();
    SetRunsClosing(false);
    UseTestClock(false);
}

}  // namespace lw
