#include <gtest/gtest.h>

#include "toolkit/windows/Abort.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"

using namespace lw;

namespace {

class TProbe : public TForm {
public:
    explicit TProbe(TComponent* AOwner = nullptr) : TForm(AOwner) {}
    void InternalMessage(int code, int arg) override { got.push_back({code, arg}); }
    std::vector<std::pair<int, int>> got;
};

struct FormsTest : ::testing::Test {
    void SetUp() override { Application.ResetForTest(); }
    void TearDown() override { Application.ResetForTest(); }
};

}  // namespace

TEST_F(FormsTest, HandlesAndWindowTable) {
    TProbe a, b;
    a.Caption = "Log";
    b.SetClassName("tQuillfather2_Logwin");
    b.Caption = "Log";
    EXPECT_NE(a.Handle(), 0);
    EXPECT_NE(a.Handle(), b.Handle());
    EXPECT_EQ(a.ClassName(), "TProbe");
    EXPECT_EQ(FindWindow("tQuillfather2_Logwin", "Log"), b.Handle());
    EXPECT_EQ(FindWindow("", "Log"), a.Handle());
    EXPECT_EQ(FindWindow("TProbe", "Other"), 0);
    EXPECT_EQ(FindWindowByHandle(b.Handle()), &b);
    HWND gone;
    {
        TProbe c;
        gone = c.Handle();
    }
    EXPECT_EQ(FindWindowByHandle(gone), nullptr);
    TProbe d;
    EXPECT_GT(d.Handle(), gone);  // handles are not reused
}

TEST_F(FormsTest, CommandMessageDispatchAndDrops) {
    TProbe a;
    ClearDroppedMessages();
    SendMessage(a.Handle(), LW_COMMAND_MESSAGE, 0x12344002, -5);
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_EQ(a.got[0], (std::pair<int, int>{0x4002, -5}));
    SendMessage(a.Handle(), WM_USER + 1, 1, 2);  // another message: not a command
    EXPECT_EQ(a.got.size(), 1u);
    SendMessage(9999999, LW_COMMAND_MESSAGE, 1, 2);
    ASSERT_EQ(DroppedMessages().size(), 1u);
    EXPECT_EQ(DroppedMessages()[0].Handle, 9999999);
    EXPECT_EQ(DroppedMessages()[0].WParam, 1u);
}

TEST_F(FormsTest, PostedMessagesRunInOrderOnProcessMessages) {
    TProbe a;
    std::vector<int> order;
    a.OnPaint = [&](TObject*) { order.push_back(-1); };
    EXPECT_TRUE(PostMessage(a.Handle(), LW_COMMAND_MESSAGE, 1, 10));
    PostCallback([&] { order.push_back(100); });
    EXPECT_TRUE(PostMessage(a.Handle(), LW_COMMAND_MESSAGE, 2, 20));
    EXPECT_TRUE(a.got.empty());
    ProcessMessages();
    ASSERT_EQ(a.got.size(), 2u);
    EXPECT_EQ(a.got[0].first, 1);
    EXPECT_EQ(a.got[1].first, 2);
    EXPECT_EQ(order, std::vector<int>{100});  // hidden windows are not painted
    // A window destroyed before delivery: the message is dropped then.
    ClearDroppedMessages();
    auto* b = new TProbe;
    HWND hb = b->Handle();
    PostMessage(hb, LW_COMMAND_MESSAGE, 3, 0);
    delete b;
    ProcessMessages();
    ASSERT_EQ(DroppedMessages().size(), 1u);
    EXPECT_EQ(DroppedMessages()[0].Handle, hb);
    EXPECT_FALSE(PostMessage(hb, LW_COMMAND_MESSAGE, 3, 0));
}

TEST_F(FormsTest, TimersRunWithTheTestClock) {
    UseTestClock();
    std::vector<std::int64_t> fired;
    TTimer t;
    t.SetInterval(100);
    t.OnTimer = [&](TObject*) { fired.push_back(GetTickCount()); };
    std::int64_t t0 = GetTickCount();
    ProcessMessages();
    EXPECT_TRUE(fired.empty());
    AdvanceTestClock(99);
    ProcessMessages();
    EXPECT_TRUE(fired.empty());
    AdvanceTestClock(1);
    ProcessMessages();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], t0 + 100);
    AdvanceTestClock(550);  // fell behind: runs once, next interval from now
    ProcessMessages();
    ProcessMessages();
    EXPECT_EQ(fired.size(), 2u);
    AdvanceTestClock(100);
    ProcessMessages();
    EXPECT_EQ(fired.size(), 3u);
    t.SetEnabled(false);
    AdvanceTestClock(1000);
    ProcessMessages();
    EXPECT_EQ(fired.size(), 3u);
    t.SetEnabled(true);  // the interval starts again now
    AdvanceTestClock(50);
    ProcessMessages();
    EXPECT_EQ(fired.size(), 3u);
    AdvanceTestClock(50);
    ProcessMessages();
    EXPECT_EQ(fired.size(), 4u);
}

TEST_F(FormsTest, TimerHandlerMayDestroyTimersAndProcessMessages) {
    UseTestClock();
    auto a = std::make_unique<TTimer>();
    auto b = std::make_unique<TTimer>();
    int runsA = 0, runsB = 0;
    a->SetInterval(10);
    b->SetInterval(10);
    a->OnTimer = [&](TObject*) {
        ++runsA;
        ProcessMessages();  // nested: a is not run again inside its own handler
        b.reset();
    };
    b->OnTimer = [&](TObject*) { ++runsB; };
    AdvanceTestClock(10);
    ProcessMessages();
    EXPECT_EQ(runsA, 1);
    EXPECT_LE(runsB, 1);
    EXPECT_EQ(b, nullptr);
}

namespace {
class TDialog : public TForm {
public:
    explicit TDialog(TComponent* AOwner = nullptr) : TForm(AOwner) {
        Button_OK.ModalResult = mrOk;
        Button_OK.OnClick = [this](TObject*) { accepted = Edit1.Text; };
    }
    TEdit Edit1{this};
    TButton Button_OK{this};
    std::string accepted;
};
}  // namespace

TEST_F(FormsTest, ModalDialogScriptedByATest) {
    TDialog dlg;
    int closes = 0;
    dlg.OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    // No driver: Cancel.
    EXPECT_EQ(dlg.ShowModal(), mrCancel);
    SetModalDriver("TDialog", [](TForm& f) {
        auto& d = dynamic_cast<TDialog&>(f);
        EXPECT_TRUE(d.Visible());
        EXPECT_TRUE(d.InModal());
        d.Edit1.Text = "5";
        d.Button_OK.Click();
        return mrNone;  // take the form's ModalResult
    });
    EXPECT_EQ(dlg.ShowModal(), mrOk);
    EXPECT_EQ(dlg.accepted, "5");
    EXPECT_FALSE(dlg.Visible());
    EXPECT_EQ(closes, 2);
    // Close inside the modal show cancels it.
    dlg.ModalHandler = [](TForm& f) {
        f.Close();
        return mrNone;
    };
    EXPECT_EQ(dlg.ShowModal(), mrCancel);
    // The general driver serves classes without their own.
    TForm other;
    SetModalDriver("", [](TForm&) { return mrYes; });
    EXPECT_EQ(other.ShowModal(), mrYes);
    ASSERT_EQ(ModalRecords().size(), 4u);
    EXPECT_EQ(ModalRecords()[1].ClassName, "TDialog");
    EXPECT_EQ(ModalRecords()[1].Result, mrOk);
    EXPECT_EQ(ModalRecords()[3].ClassName, "TForm");
}

TEST_F(FormsTest, CloseActions) {
    auto* main = Application.CreateForm<TProbe>();
    EXPECT_EQ(Application.MainForm, main);
    auto* child = CreateForm<TProbe>(main);
    bool destroyed = false;
    child->OnDestroy = [&](TObject*) { destroyed = true; };
    HWND hc = child->Handle();
    TCloseAction next = caNone;
    child->OnClose = [&](TObject*, TCloseAction& a) { a = next; };
    child->Show();
    child->Close();  // caNone: stays
    EXPECT_TRUE(child->Visible());
    next = caHide;
    child->Close();
    EXPECT_FALSE(child->Visible());
    EXPECT_TRUE(IsWindow(hc));
    next = caFree;
    child->Close();
    EXPECT_TRUE(IsWindow(hc));  // freed later, not inside its own handler
    ProcessMessages();
    EXPECT_FALSE(IsWindow(hc));
    EXPECT_TRUE(destroyed);
    // A form nobody adopted is only hidden.
    TProbe loose;
    loose.OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
    loose.Show();
    loose.Close();
    ProcessMessages();
    EXPECT_TRUE(loose.FreeRequested());
    EXPECT_TRUE(IsWindow(loose.Handle()));
    // Closing the main form ends the application.
    bool canClose = false;
    main->OnCloseQuery = [&](TObject*, bool& c) { c = canClose; };
    main->Close();
    EXPECT_FALSE(Application.Terminated);
    canClose = true;
    SendMessage(main->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(Application.Terminated);
}

TEST_F(FormsTest, RunPaintsAndEndsWhenTheMainFormCloses) {
    UseTestClock();
    auto* main = Application.CreateForm<TProbe>();
    auto* owned = CreateForm<TProbe>(main);
    HWND ho = owned->Handle();
    int paints = 0;
    main->OnPaint = [&](TObject*) { ++paints; };
    TTimer closer;
    closer.SetInterval(5000);
    closer.OnTimer = [&](TObject*) { main->Close(); };
    Application.Run();
    EXPECT_TRUE(Application.Terminated);
    EXPECT_EQ(paints, 1);  // the first showing paints once
    EXPECT_GE(GetTickCount(), 5000);
    Application.DestroyForms();
    EXPECT_FALSE(IsWindow(ho));  // owned windows go with their owner
    EXPECT_EQ(Application.MainForm, nullptr);
}

TEST_F(FormsTest, RunWithNothingToDoReturnsUnderTheTestClock) {
    UseTestClock();
    auto* main = Application.CreateForm<TProbe>();
    Application.Run();
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(Application.Terminated);
}

TEST_F(FormsTest, EscapeCallsTheAbortHook) {
    int aborts = 0;
    SetAbortHandler([&] { ++aborts; });
    TDialog f;
    std::vector<WORD> seen;
    f.OnKeyDown = [&](TObject*, WORD& key, TShiftState) { seen.push_back(key); };
    f.KeyDown(VK_ESCAPE);
    EXPECT_EQ(aborts, 1);
    f.KeyDown('A');
    EXPECT_EQ(aborts, 1);
    // A handler that takes the key (Key = 0) keeps the abort hook out.
    f.OnKeyDown = [&](TObject*, WORD& key, TShiftState) { key = 0; };
    f.KeyDown(VK_ESCAPE);
    EXPECT_EQ(aborts, 1);
    // A key on a control goes to the form first with KeyPreview.
    f.KeyPreview = true;
    f.OnKeyDown = [&](TObject*, WORD& key, TShiftState) { seen.push_back(key + 1000); };
    f.Edit1.OnKeyDown = [&](TObject*, WORD& key, TShiftState) { seen.push_back(key); };
    f.Edit1.KeyDown(VK_ESCAPE);
    EXPECT_EQ(aborts, 2);
    EXPECT_EQ(seen, (std::vector<WORD>{VK_ESCAPE, 'A', 1000 + VK_ESCAPE, VK_ESCAPE}));
    SetAbortHandler(nullptr);
}

// A window shown by another window's handler (a message posted to it, its
// timer) is opened from that window: a dialog centred on its owner is
// centred on it, not on the form that owns the dialog (the main window).
// Shown while no handler runs, it has no opener and its owner places it.
TEST_F(FormsTest, AWindowShownByAHandlerIsOpenedFromThatHandlersWindow) {
    class TShows : public TForm {
    public:
        TForm* Shows = nullptr;
        LRESULT WndProc(unsigned, WPARAM, LPARAM) override {
            if (Shows) Shows->Show();
            return 0;
        }
    };
    UseTestClock();
    TShows main, viewer;
    main.SetBounds(0, 0, 400, 300);
    viewer.SetBounds(500, 400, 200, 100);
    main.Show();
    viewer.Show();
    TForm dialog(&main);
    dialog.Position = poOwnerFormCenter;
    dialog.SetBounds(0, 0, 100, 50);
    dialog.Show();
    EXPECT_EQ(dialog.Opener(), nullptr);
    EXPECT_EQ((TPoint{dialog.Left, dialog.Top}), (TPoint{150, 125}));
    dialog.Hide();

    viewer.Shows = &dialog;
    PostMessage(viewer.Handle(), 1, 0, 0);
    ProcessMessages();
    ASSERT_TRUE(dialog.Visible());
    EXPECT_EQ(dialog.Opener(), &viewer);
    EXPECT_EQ((TPoint{dialog.Left, dialog.Top}), (TPoint{550, 425}));
    dialog.Hide();

    main.SetBounds(0, 0, 600, 500);  // so that a wrong owner would show
    TTimer timer(&viewer);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        timer.SetEnabled(false);
        dialog.Show();
    };
    ProcessMessages();
    AdvanceTestClock(10);
    ProcessMessages();
    ASSERT_TRUE(dialog.Visible());
    EXPECT_EQ(dialog.Opener(), &viewer);
    EXPECT_EQ((TPoint{dialog.Left, dialog.Top}), (TPoint{550, 425}));
}

// The owner of a box or a modal form: the window acted in (the handler's),
// else the nearest shown window that opened it, else for a form the nearest
// shown form among its owners, else the modal form that waits; none of them
// is no owner (never the main window by guess).
TEST_F(FormsTest, ABoxBelongsToTheWindowActedInElseItsOpenerItsOwnerOrTheModalFormThatWaits) {
    TForm main, viewer;
    main.Show();
    {
        const THandlerScope h(&main);
        viewer.Show();  // opened from the main window
    }
    {
        const THandlerScope h(&viewer);
        EXPECT_EQ(BoxOwner(), &viewer);
        viewer.Hide();
        EXPECT_EQ(BoxOwner(), &main) << "a hidden window: the one that opened it";
        viewer.Show();
    }
    EXPECT_EQ(BoxOwner(), nullptr) << "no handler runs and no modal form waits";

    TForm dialog(&main);  // shown while no handler runs: no opener
    dialog.Show();
    EXPECT_EQ(BoxOwner(&dialog), &main) << "a form without an opener: its owner";
    main.Hide();
    EXPECT_EQ(BoxOwner(&dialog), nullptr);
    main.Show();
    dialog.Hide();

    // Inside a modal form's wait, with no handler running: the modal form,
    // for a box and for a form without opener or owner; never itself.
    TForm modal, inner;
    const TForm* boxOwner = &main;
    const TForm* innerOwner = &main;
    const TForm* ownOwner = &main;
    modal.ModalHandler = [&](TForm& f) {
        boxOwner = BoxOwner();
        innerOwner = BoxOwner(&inner);
        ownOwner = BoxOwner(&f);
        return mrOk;
    };
    modal.ShowModal();
    EXPECT_EQ(boxOwner, &modal);
    EXPECT_EQ(innerOwner, &modal);
    EXPECT_EQ(ownOwner, nullptr);
    EXPECT_EQ(BoxOwner(), nullptr) << "the modal form no longer waits";

    // Openers that come back on themselves, none shown: no owner, no hang.
    TForm a, b;
    {
        const THandlerScope h(&a);
        b.Show();
    }
    {
        const THandlerScope h(&b);
        a.Show();
    }
    a.Hide();
    b.Hide();
    const THandlerScope h(&a);
    EXPECT_EQ(BoxOwner(), nullptr);
}

// A close while a run goes on: the main window, and the window whose handler
// started the run, wait for the run to end; the user's close (through the
// events the run lets through) stops it as Esc does, the run's own close does
// not; any other window closes at once.
TEST_F(FormsTest, AClosingWindowThatRunsWorkWaitsForTheRunToEnd) {
    int aborts = 0;
    SetAbortHandler([&] {
        ++aborts;
        RequestAbort();
    });
    auto* main = Application.CreateForm<TForm>();
    auto* viewer = CreateForm<TForm>(main);
    auto* other = CreateForm<TForm>(main);
    main->Caption = "Main";
    viewer->Caption = "Plot";
    std::vector<std::string> closed;
    for (TForm* f : {main, viewer, other}) {
        f->Show();
        f->OnClose = [&closed, f](TObject*, TCloseAction&) { closed.push_back(f->Caption); };
    }
    int deferred = 0;
    viewer->OnCloseDeferred = [&](TObject*) { ++deferred; };
    {
        const THandlerScope inViewer(viewer);
        const tRunStart run("Import");
        ASSERT_TRUE(run);
        EXPECT_TRUE(viewer->RunsHere());
        EXPECT_FALSE(main->RunsHere());
        {
            const tEventsLetThrough events;  // the user acts while the run goes on
            viewer->Close();
            other->Close();
        }
        EXPECT_EQ(aborts, 1);
        EXPECT_TRUE(viewer->Visible());
        EXPECT_TRUE(viewer->CloseDeferred());
        EXPECT_EQ(viewer->Caption, "Plot - Stopping ...");
        EXPECT_EQ(deferred, 1);
        EXPECT_FALSE(other->Visible());
        EXPECT_EQ(closed, std::vector<std::string>{""});  // "other" has no caption
        // The run's own close of the main window: deferred, the run not stopped.
        ResetAbortForTest();
        main->Close();
        EXPECT_TRUE(main->CloseDeferred());
        EXPECT_FALSE(AbortRequested());
        EXPECT_EQ(aborts, 1);
        ProcessMessages();  // nothing is carried out while the run goes on
        EXPECT_TRUE(viewer->Visible());
    }
    ProcessMessages();
    EXPECT_EQ(closed, (std::vector<std::string>{"", "Main", "Plot"}));
    EXPECT_FALSE(viewer->Visible());
    EXPECT_FALSE(viewer->CloseDeferred());
    EXPECT_TRUE(Application.Terminated);
    SetAbortHandler(nullptr);
    ResetAbortForTest();
}
