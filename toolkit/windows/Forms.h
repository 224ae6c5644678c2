// Windows without a screen: components, forms, the window table, messages,
// the message loop with timers and a test clock, and the Application object.
//
// Everything runs on one thread. A form is a plain object with a handle (a small
// integer, never 0, never reused), a class name and a caption; tests and scripts
// drive it by setting its controls and calling its handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/windows/GraphicsTypes.h"
#include "toolkit/core/Types.h"

namespace lw {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// The program's command message: SendMessage(h, LW_COMMAND_MESSAGE, code, arg)
// calls the window's InternalMessage(code & 0xFFFF, (int)arg).
constexpr unsigned LW_COMMAND_MESSAGE = 40000;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_USER = 0x0400;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle { fsNormal, fsStayOnTop };
// The window's frame: none, fixed, sizeable, a dialog's, a tool window's.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
// Where a window opens: at Left and Top as designed, or centred on the
// screen (the desktop), on the main window or on its owner window.
enum TPosition { poDesigned, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
// The buttons of the title bar.
using TBorderIcons = unsigned;
constexpr TBorderIcons biSystemMenu = 1u << 0;
constexpr TBorderIcons biMinimize = 1u << 1;
constexpr TBorderIcons biMaximize = 1u << 2;
constexpr TBorderIcons biHelp = 1u << 3;

// Modal results (the component library's values).
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
constexpr int mrAll = 8;
constexpr int mrNoToAll = 9;
constexpr int mrYesToAll = 10;
constexpr int mrClose = 11;

class TBitmap;
class TCanvas;
class TMainMenu;  // toolkit/windows/Controls.h
class TPopupMenu;
struct TArrangeNode;  // toolkit/windows/Arrangement.h

// What holds a window's picture once something draws on it: the canvas
// library makes one on the first TForm::Canvas() (toolkit/canvas/PaintBox.cpp), so
// that windows which never paint carry no bitmap.
class TFormSurface {
public:
    virtual ~TFormSurface() = default;
    // The start of a paint: the picture sized to the client area and filled
    // with the window colour.
    virtual void Clear(int width, int height, TColor color) = 0;
};

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// A component: a name, a tag, an owner. An owner can also own components on the
// heap (Adopt / CreateForm): it deletes them when it is destroyed. Components that
// are fields of another object are not adopted; their Owner is only a reference.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner = nullptr) : Owner(AOwner) {}
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    std::string Name;
    int Tag = 0;
    TComponent* Owner = nullptr;
    // How a form or a tab sheet places its controls on a screen
    // (toolkit/windows/Arrangement.h); empty: in declaration order.
    std::shared_ptr<const TArrangeNode> Arrangement;

    // Takes ownership of c; returns it.
    template <class T>
    T* Adopt(std::unique_ptr<T> c) {
        T* p = c.get();
        owned_.push_back(std::move(c));
        return p;
    }
    // Deletes an adopted component now; false if c is not adopted by this owner.
    bool FreeComponent(TComponent* c);
    bool Owns(const TComponent* c) const;
    int ComponentCount() const { return static_cast<int>(owned_.size()); }
    TComponent* Components(int i) const { return owned_.at(static_cast<std::size_t>(i)).get(); }
    // Deletes every adopted component, newest first.
    void DestroyComponents();
    // Runs before an owner deletes an adopted component, while it is still whole
    // (forms run OnDestroy here). Forms not adopted call their handler themselves.
    virtual void BeforeDestruction() {}

private:
    std::vector<std::unique_ptr<TComponent>> owned_;
};

class TForm;
// A modal driver answers ShowModal for a test: it may fill controls, press
// buttons (which set ModalResult) and returns the result (mrNone: use ModalResult,
// and mrCancel if that is still mrNone).
using TModalDriver = std::function<int(TForm& Form)>;

class TForm : public TComponent {
public:
    explicit TForm(TComponent* AOwner = nullptr);
    ~TForm() override;

    HWND Handle() const { return handle_; }
    // The window class: the name given with SetClassName, else the C++ class name
    // (without namespaces), e.g. "TForm1".
    std::string ClassName() const;
    void SetClassName(std::string name) { className_ = std::move(name); }

    std::string Caption;
    int Left = 0;
    int Top = 0;
    int Width = 640;
    int Height = 480;
    // Headless windows have no frame: the client area is the whole window.
    // A screen that shows the window's canvas in part of it (below its menu
    // and tool bars, above its status bar) sets what the rest takes.
    int ClientWidth() const { return Width - frameWidth_; }
    int ClientHeight() const { return Height - frameHeight_; }
    void SetClientWidth(int w) { SetBounds(Left, Top, w + frameWidth_, Height); }
    void SetClientHeight(int h) { SetBounds(Left, Top, Width, h + frameHeight_); }
    void SetFrameExtent(int width, int height);
    void SetBounds(int left, int top, int width, int height);  // runs OnResize when the size changed

    bool Enabled = true;
    bool KeyPreview = false;
    int ModalResult = mrNone;
    TWindowState WindowState = wsNormal;
    // The one state of whether the window stays on top: a screen keeps it
    // above the other windows from the next round after it changed.
    TFormStyle FormStyle = fsNormal;
    // A pin's click: the window stays on top, or no longer; true when it now does.
    bool ToggleStayOnTop() {
        FormStyle = FormStyle == fsStayOnTop ? fsNormal : fsStayOnTop;
        return FormStyle == fsStayOnTop;
    }
    TFormBorderStyle BorderStyle = bsSizeable;
    // Applied when the window is shown: headless at Width and Height, on
    // the screen at the size it lays the window out at.
    TPosition Position = poDesigned;
    // The place a position gives a window of this size (Left, Top when
    // designed); centred on its owner (BoxOwner) or on the main window,
    // when that is shown, else on the screen.
    TPoint PositionedAt(TPosition how, int width, int height) const;
    TBorderIcons BorderIcons = biSystemMenu | biMinimize | biMaximize;
    // A window that only shows output (the log, a hint): on the screen it
    // opens and updates without taking the keyboard from where the user works.
    bool ShowsOutputOnly = false;
    // The window belongs on the desktop to the window that opened it (see
    // Opener), as a box does, though it is none: the window manager keeps
    // it above its opener (a viewer's copy, a viewer's tool window).
    bool OwnedByOpener = false;
    std::string Hint;
    // The menu bar (a TMainMenu made with this form as owner sets it) and
    // the menu a right click on the window's own canvas opens.
    TMainMenu* Menu = nullptr;
    TPopupMenu* PopupMenu = nullptr;
    // The window font: the screen shows every control in it (controls
    // with ParentFont). Left at its default, the screen keeps its own.
    TFont Font;

    bool Visible() const { return visible_; }
    void SetVisible(bool v) { v ? Show() : Hide(); }
    bool Showing() const { return visible_; }
    bool InModal() const { return modal_; }

    virtual void Show();  // visible, OnShow (when it was hidden), scheduled for painting
    virtual void Hide();  // hidden, OnHide (when it was visible)
    // OnCloseQuery, then OnClose with caHide; caNone keeps the window, caHide hides it,
    // caFree hides it and frees it later (Release). Closing the main form ends the
    // application. Inside ShowModal it only sets ModalResult to mrCancel.
    virtual void Close();
    // ---- Closing while a run goes on ----
    // A close of the main window while any run goes on, or of a window whose
    // handler started a run that goes on (RunsHere), is deferred: a close by
    // the user (it came through the events the run lets through: the window
    // manager's close, a click on a Close button) or by a signal asks the run
    // to stop as Esc does (RaiseAbort); the run's own close (a script's
    // "exit") lets it end. The window stays on screen with " - Stopping ..."
    // after its caption (OnCloseDeferred tells it, e.g. to say so in its
    // status bar as well), and the close is carried out from the message loop
    // once the last run has ended: nothing the run reads is freed before.
    // While the main window's close waits, no new run starts (tRunStart is
    // refused) and the abort flag stays raised. A run's window is the one
    // whose handler runs as its tRunStart is made (HandlerWindow); a run
    // made for another window (a viewer's import started from the main
    // window) names that one with a THandlerScope around its tRunStart.
    //
    //   void TMyForm::Button_CloseClick(TObject*) {
    //       if (DeferCloseWhileRunning([this] { Button_CloseClick(this); })) return;
    //       ReleaseBuffers();   // no run reads them any more
    //       Close();
    //   }
    bool RunsHere() const;
    bool CloseDeferred() const { return closeDeferred_; }
    // Defers the close as above when a run goes on and this window must wait
    // for it; Then (empty: Close()) is what is carried out once the runs have
    // ended. True when deferred (the caller does nothing more now).
    bool DeferCloseWhileRunning(std::function<void()> Then = {});
    TNotifyEvent OnCloseDeferred;

    // Shows the window modally. Headless, the window's modal driver answers: the
    // form's own ModalHandler, else the driver installed for its class name, else
    // the general driver (SetModalDriver("")); without any, mrCancel.
    virtual int ShowModal();
    std::function<int(TForm&)> ModalHandler;

    // Deletes the window at the next ProcessMessages if an owner adopted it
    // (CreateForm); otherwise it stays hidden with FreeRequested() set.
    void Release();
    bool FreeRequested() const { return freeRequested_; }

    // The command message (LW_COMMAND_MESSAGE); does nothing unless overridden.
    virtual void InternalMessage(int code, int arg);
    // Every message sent or posted to this window: the command message goes to
    // InternalMessage, WM_CLOSE to Close; others return 0.
    virtual LRESULT WndProc(unsigned msg, WPARAM wParam, LPARAM lParam);

    // Painting: Invalidate asks for a paint at the next ProcessMessages (when visible);
    // Repaint paints now. Paint runs OnPaint; the drawing half extends it.
    void Invalidate() { needsPaint_ = true; }
    void Repaint();
    void Refresh() { Repaint(); }
    void Update() {
        if (needsPaint_ && visible_) Repaint();
    }
    bool NeedsPaint() const { return needsPaint_; }
    int PaintCount() const { return paintCount_; }
    virtual void Paint();

    // The window colour: every paint starts from the client area filled with it.
    TColor Color = clBtnFace;
    // The window's canvas: a bitmap of the client size, made on first use
    // (toolkit/canvas/PaintBox.cpp, in the canvas library). Paint handlers draw on it;
    // what is drawn outside a paint stays until the next paint.
    TCanvas& Canvas();
    // The image of the client area: paints the window now and copies its picture.
    void GetFormImage(TBitmap& image);
    // The picture as the last paint left it, painted first when a paint is
    // due (a screen showing the canvas).
    void GetPicture(TBitmap& image);

    // Simulated input. KeyDown first looks for a menu shortcut (which runs
    // its item and takes the key), then runs OnKeyDown; an Esc that the
    // handler did not clear (Key = 0) then calls the abort handler
    // (toolkit/windows/Abort.h).
    // Returns the key as the handlers left it (0: taken).
    WORD KeyDown(WORD key, TShiftState shift = 0);
    // Runs the enabled, visible menu item of Menu whose shortcut is the key;
    // true when there was one (toolkit/windows/Controls.cpp).
    bool IsShortCut(WORD key, TShiftState shift);
    char KeyPress(char key);
    WORD KeyUp(WORD key, TShiftState shift = 0);
    void DropFiles(const std::vector<std::string>& files);
    // Where the files of the drop under way came: the control under the
    // mouse (null on the window itself), as the screen reports it.
    TComponent* DropTarget = nullptr;

    // A point of the client area (the canvas's mouse coordinates) on the
    // screen, as TPopupMenu::Popup takes it. Headless: offset by Left, Top.
    TPoint ClientToScreen(TPoint p) const;

    void SetFocus() {}
    void BringToFront() {}

    // The window whose handler showed this one (see HandlerWindow), while
    // it exists; null when none did. Boxes and dialogs belong to it, and a
    // dialog centred on its owner is centred on it.
    TForm* Opener() const;

    // Runs OnCreate; CreateForm calls it once the object is complete. Forms made
    // with new or on the stack call their creation handler themselves.
    void DoCreate();
    void BeforeDestruction() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnPaint;
    TNotifyEvent OnResize;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TMouseWheelEvent OnMouseWheel;
    TDropFilesEvent OnDropFiles;

private:
    friend class TApplication;
    HWND handle_ = 0;
    std::string className_;
    bool visible_ = false;
    bool modal_ = false;
    bool needsPaint_ = false;
    bool freeRequested_ = false;
    HWND opener_ = 0;
    bool closeDeferred_ = false;
    std::function<void()> deferredClose_;
    std::string captionBeforeStop_;
    friend void CarryOutDeferredCloses();
    int paintCount_ = 0;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    // The picture, once Canvas() has been asked for. A paint before that
    // leaves its start here, so that the picture, when made, starts as that
    // paint left it.
    std::unique_ptr<TFormSurface> surface_;
    TBitmap& Picture();  // makes the surface when there is none (toolkit/canvas/PaintBox.cpp)
    struct TPaintStart {
        bool painted = false;
        int width = 0;
        int height = 0;
        TColor color = clBtnFace;
    } pendingClear_;
};

// Carries out the closes that waited for the runs to end (the message loop
// does it once the last run has ended; see TForm::DeferCloseWhileRunning).
void CarryOutDeferredCloses();
// Whether the program is closing: the main window's close waits for a run
// or has been carried out.
bool ProgramClosing();

// Makes a T with the given owner (T's constructor takes the owner first), lets
// the owner adopt it and runs its OnCreate. A null owner means the Application.
template <class T, class... Args>
T* CreateForm(TComponent* owner, Args&&... args);

// ---- The window whose handler runs ----
// The screen names the window whose handler it runs while it hands a user's
// event, a menu item's click or a posted message to the models, and a timer
// names its form while it fires: what that handler opens (a box, a dialog,
// a window) is opened from that window. Null when no window's handler runs
// (a test or a script that calls the handler itself).
TForm* HandlerWindow();
// Names Form (null: keeps the outer one) for as long as it lives.
class THandlerScope {
public:
    explicit THandlerScope(const TForm* Form);
    ~THandlerScope();
    THandlerScope(const THandlerScope&) = delete;
    THandlerScope& operator=(const THandlerScope&) = delete;

private:
    HWND previous_;
};
// The form a component belongs to: itself, or its nearest owner that is a form.
TForm* FormOwning(const TComponent* c);

// ---- The owner of a box ----
// Whether a form is shown: as a screen shows it (empty: Visible()).
using TShownTest = std::function<bool(const TForm& Form)>;
// The window that a box, a dialog or a modal form opened now belongs to: it
// opens over that window (centred on it when its position asks for its
// owner), stays above it and gives the keyboard back to it. The first of
// these that is shown:
//   1. the window the user acted in, or the run's window while a run made
//      for it goes (HandlerWindow; for a form, the one that showed it,
//      Opener), else the nearest window that opened that one;
//   2. for a form, the nearest form among its owners;
//   3. the modal form that waits, the innermost first.
// Null when none is: a screen then takes the window that has the keyboard,
// and without one the box is a window of its own (never the main window by
// guess). Opening is the form that opens (null: a box, which is no form).
TForm* BoxOwner(const TForm* Opening = nullptr, const TShownTest& Shown = {});
// The first step alone: the window that showed Form, else the nearest
// window that opened that one, that is shown (null if none is).
TForm* OpenerShown(const TForm& Form, const TShownTest& Shown = {});

// ---- Window table ----
TForm* FindWindowByHandle(HWND h);
bool IsWindow(HWND h);
// The first window (in creation order) with that class name and caption; an empty
// text matches any. 0 when there is none.
HWND FindWindow(std::string_view className, std::string_view caption);
std::vector<TForm*> AllWindows();  // in creation order

// ---- Messages ----
// Delivers at once to the window's WndProc. A handle that no window has drops the
// message (it is recorded, see DroppedMessages) and returns 0.
LRESULT SendMessage(HWND h, unsigned msg, WPARAM wParam, LPARAM lParam);
// Queues the message for the next ProcessMessages. False (and recorded as dropped)
// when the handle is unknown now; a window destroyed before delivery drops it then.
bool PostMessage(HWND h, unsigned msg, WPARAM wParam, LPARAM lParam);
// Queues a call for the next ProcessMessages (in order with posted messages).
void PostCallback(std::function<void()> fn);

struct TDroppedMessage {
    HWND Handle;
    unsigned Msg;
    WPARAM WParam;
    LPARAM LParam;
};
const std::vector<TDroppedMessage>& DroppedMessages();
void ClearDroppedMessages();

// Runs what is due: signals (toolkit/windows/Abort.h), the posted messages and calls that
// were queued before this call (in order), due timers, paints of invalidated
// visible windows, and deferred frees.
void ProcessMessages();
// True when posted messages or paints wait.
bool MessagesPending();
// When the next enabled timer is due (GetTickCount's clock), -1 when none is.
std::int64_t NextTimerDue();

// ---- Files read when they have data ----
// OnReadable runs when fd can be read (data, a connection to accept, its
// peer's end): ProcessMessages looks without waiting, and a screen runs it as
// soon as its event loop sees it. UnwatchReadable ends it; call it before fd
// is closed.
void WatchReadable(int fd, std::function<void()> OnReadable);
void UnwatchReadable(int fd);
// Runs the handler of fd (a display backend calls it).
void RunReadable(int fd);

// ---- A screen ----
// Without a screen (the default) nothing below is set and everything runs as
// described above. A display backend installs these: the pump runs at the
// start of every ProcessMessages (the screen's own input and painting), the
// modal shower shows a form modally on the screen when no modal driver or
// ModalHandler answers for it.
void SetScreenPump(std::function<void()> pump);
void SetScreenModal(std::function<int(TForm& Form)> show);
// Called when a window is destroyed (its controls are gone by then).
void SetScreenForget(std::function<void(HWND Handle)> forget);
// Told when an fd is watched (true) or no longer (false): the screen then
// calls RunReadable(fd) when it is readable.
void SetScreenFdWatcher(std::function<void(int fd, bool on)> watcher);
// Maps a point of a form's client area or of a control to the screen; an
// empty answer keeps the headless mapping.
void SetScreenMapper(std::function<std::optional<TPoint>(const TComponent* Component, TPoint P)> map);
std::optional<TPoint> ScreenMap(const TComponent* Component, TPoint P);
bool ScreenActive();  // a modal shower is installed
// The usable area of the desktop in pixels: 1920 x 1080 without a screen,
// the real screen's once a display backend has set it.
void SetDesktopArea(int width, int height);
int DesktopWidth();
int DesktopHeight();

// ---- Clock ----
// Milliseconds since an arbitrary start. With the test clock on, time stands still
// except for AdvanceTestClock (and SleepMs).
std::int64_t GetTickCount();
void UseTestClock(bool on = true);
bool TestClockActive();
// Turns the test clock on (if it is not) and moves it forward.
void AdvanceTestClock(std::int64_t ms);
// Waits ms (with the test clock: advances it).
void SleepMs(std::int64_t ms);

// ---- Modal drivers and the record of modal windows ----
// Installs (or with an empty function removes) the driver for a class name;
// the class name "" is the general driver for every class without one.
void SetModalDriver(const std::string& className, TModalDriver driver);
void ClearModalDrivers();
struct TModalRecord {
    std::string ClassName;
    std::string Caption;
    int Result;
};
const std::vector<TModalRecord>& ModalRecords();
void ClearModalRecords();

// ---- Application ----
class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    std::string Title = "Ledgerwick";
    bool Terminated = false;
    bool ShowMainForm = true;
    TForm* MainForm = nullptr;
    std::string ExeName() const;  // the running program's full path

    void Initialize() {}
    // Makes a form owned by the Application; the first one becomes MainForm.
    template <class T, class... Args>
    T* CreateForm(Args&&... args);
    // Shows the main form and runs the message loop until Terminate() or the main
    // form is closed or destroyed. With the test clock on, Run returns once nothing
    // is left to do (no messages, no enabled timer).
    void Run();
    // The loop without a display: the messages until the program ends (true),
    // or until none waits and Waiting says nothing could still start work
    // without a user (false; the caller reports it and closes).
    bool RunHeadless(const std::function<bool()>& Waiting);
    void Terminate() { Terminated = true; }
    void ProcessMessages() { lw::ProcessMessages(); }
    // A message box (flags and results as toolkit/windows/Dialogs.h: MB_..., ID...).
    int MessageBox(const std::string& text, const std::string& caption, int flags);
    // Deletes every form the Application owns (newest first) and clears MainForm.
    void DestroyForms();
    // Puts the Application back to its start state for a test: destroys its forms,
    // clears Terminated, queues, records, drivers and the test clock.
    void ResetForTest();
};

extern TApplication Application;

// ---- templates ----
template <class T, class... Args>
T* CreateForm(TComponent* owner, Args&&... args) {
    TComponent* o = owner ? owner : static_cast<TComponent*>(&Application);
    auto p = std::make_unique<T>(o, std::forward<Args>(args)...);
    T* f = o->Adopt(std::move(p));
    f->DoCreate();
    return f;
}

template <class T, class... Args>
T* TApplication::CreateForm(Args&&... args) {
    T* f = lw::CreateForm<T>(this, std::forward<Args>(args)...);
    if (!MainForm) MainForm = f;
    return f;
}

namespace detail {
// Timers register here so that ProcessMessages can run them (toolkit/windows/Controls.h).
class TimerBase {
public:
    TimerBase();
    virtual ~TimerBase();
    TimerBase(const TimerBase&) = delete;
    TimerBase& operator=(const TimerBase&) = delete;
    virtual void FireIfDue(std::int64_t now) = 0;
    virtual std::int64_t NextDue() const = 0;  // -1 when not enabled
};
}  // namespace detail

}  // namespace lw
