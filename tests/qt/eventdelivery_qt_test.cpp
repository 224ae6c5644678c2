// One check that the screen delivers every event a control's model declares.
// A small form holds one control of each kind (and a second form shows its
// own canvas); every handler of every model records what it was given. Each
// case sends the real Qt event to the live widget (keys and the mouse through
// the window, as the platform delivers them; focus changes; the wheel; a
// drop) and compares the records, in order, with what the toolkit documents
// (toolkit/core/Types.h, toolkit/qt/QtKeys.h): key codes and shift states,
// KeyDown before KeyPress before KeyUp, the form with KeyPreview before the
// control, OnExit of the old control before OnEnter of the new, the mouse in
// the control's own pixels, and nothing delivered twice. Then what a
// handler decides reaches the widget (a key taken, a character changed), Esc
// and Enter in a modal form click its Cancel and Default buttons, and a window closed by its own handler does not take
// the program with it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Arrangement.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/canvas/PaintBox.h"
#include "toolkit/qt/QtScreen.h"
#include "tests/qt/ScreenSupport.h"

namespace lw {
namespace {

using lwtest::W;

// ---------------------------------------------------------------- records

std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}
void Record(std::string s) { Log().push_back(std::move(s)); }

// " S", " SC", " lD" ...: Shift, Ctrl, Alt, then the mouse buttons held and
// the double click; nothing for an empty state.
std::string Mods(TShiftState s) {
    std::string r;
    if (s & ssShift) r += 'S';
    if (s & ssCtrl) r += 'C';
    if (s & ssAlt) r += 'A';
    if (s & ssLeft) r += 'l';
    if (s & ssRight) r += 'r';
    if (s & ssMiddle) r += 'm';
    if (s & ssDouble) r += 'D';
    return r.empty() ? r : " " + r;
}
std::string Button(TMouseButton b) { return b == mbLeft ? " L" : b == mbRight ? " R" : " M"; }
std::string At(int x, int y) { return " " + std::to_string(x) + "," + std::to_string(y); }

// Every event a control declares records itself under the control's name.
void WireControl(TControl& c, const std::string& n) {
    c.OnEnter = [n](TObject*) { Record(n + " Enter"); };
    c.OnExit = [n](TObject*) { Record(n + " Exit"); };
    // A click also says which of Shift, Ctrl and Alt were held.
    c.OnClick = [n](TObject*) { Record(n + " Click" + Mods(ShiftState())); };
    c.OnDblClick = [n](TObject*) { Record(n + " DblClick"); };
    c.OnKeyDown = [n](TObject*, WORD& k, TShiftState s) { Record(n + " KeyDown " + std::to_string(k) + Mods(s)); };
    c.OnKeyUp = [n](TObject*, WORD& k, TShiftState s) { Record(n + " KeyUp " + std::to_string(k) + Mods(s)); };
    c.OnKeyPress = [n](TObject*, char& k) { Record(n + " KeyPress " + std::to_string(int(uchar(k)))); };
    c.OnMouseDown = [n](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        Record(n + " MouseDown" + Button(b) + Mods(s) + At(x, y));
    };
    c.OnMouseUp = [n](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        Record(n + " MouseUp" + Button(b) + Mods(s) + At(x, y));
    };
    c.OnMouseMove = [n](TObject*, TShiftState s, int x, int y) { Record(n + " MouseMove" + Mods(s) + At(x, y)); };
    c.OnMouseWheel = [n](TObject*, TShiftState s, int delta, TPoint p, bool& handled) {
        Record(n + " Wheel " + std::to_string(delta) + Mods(s) + At(p.X, p.Y));
        handled = true;
    };
}

void WireForm(TForm& f, const std::string& n) {
    f.OnKeyDown = [n](TObject*, WORD& k, TShiftState s) { Record(n + " KeyDown " + std::to_string(k) + Mods(s)); };
    f.OnKeyUp = [n](TObject*, WORD& k, TShiftState s) { Record(n + " KeyUp " + std::to_string(k) + Mods(s)); };
    f.OnKeyPress = [n](TObject*, char& k) { Record(n + " KeyPress " + std::to_string(int(uchar(k)))); };
    f.OnMouseDown = [n](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        Record(n + " MouseDown" + Button(b) + Mods(s) + At(x, y));
    };
    f.OnMouseUp = [n](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        Record(n + " MouseUp" + Button(b) + Mods(s) + At(x, y));
    };
    f.OnMouseMove = [n](TObject*, TShiftState s, int x, int y) { Record(n + " MouseMove" + Mods(s) + At(x, y)); };
    f.OnMouseWheel = [n](TObject*, TShiftState s, int delta, TPoint p, bool& handled) {
        Record(n + " Wheel " + std::to_string(delta) + Mods(s) + At(p.X, p.Y));
        handled = true;
    };
    f.OnDropFiles = [n](TObject*, const std::vector<std::string>& files) {
        std::string s = n + " DropFiles";
        for (const std::string& file : files) s += " " + file;
        Record(s);
    };
}

// ---------------------------------------------------------------- the forms

// One control of each kind; "start" records nothing (the focus waits there).
class TEventForm : public TForm {
public:
    explicit TEventForm(TComponent* o) : TForm(o) {
        Caption = "Events";
        Start.Caption = "Start";
        Button.Caption = "Button";
        Speed.Caption = "Speed";
        Tool.Caption = "Tool";
        MenuButton.Caption = "Menu";
        MenuButton.DropdownMenu = &Dropdown;
        Check.Caption = "Check";
        Radio.Caption = "Radio";
        Combo.Items.Add("one");
        Combo.Items.Add("two");
        for (const char* s : {"first", "second", "third"}) List.Items.Add(s);
        Spin.MinValue = 0;
        Spin.MaxValue = 100;
        Grid.SetColCount(4);
        Grid.SetRowCount(4);
        Grid.Options |= goEditing;
        Box.Width = 160;
        Box.Height = 60;
        Pages.AddPage(SheetA);
        Pages.AddPage(SheetB);
        SheetA.Caption = "First";
        SheetB.Caption = "Second";
        Edit.PopupMenu = &Popup;
        Box.PopupMenu = &Popup;
        Grid.PopupMenu = &Popup;
        PopupItem.Caption = "Item";
        Popup.Items.Add(PopupItem);
        DropItem.Caption = "Drop";
        Dropdown.Items.Add(DropItem);
        FileMenu.Caption = "&File";
        QuitItem.Caption = "&Quit";
        QuitItem.ShortCut = ShortCut('Q', ssCtrl);
        Menu.Items.Add(FileMenu);
        FileMenu.Add(QuitItem);
        Arrange(SheetA, Column({Item(SheetEdit)}));
        Arrange(SheetB, Column({Item(SheetCheck)}));
        Arrange(*this, Column({
                           Row({Item(Start), Item(Edit, 120), Item(Combo, 120), Item(Spin, 80)}),
                           Row({Item(Check), Item(Radio), Item(Button), Item(Speed), Item(Tool), Item(MenuButton)}),
                           Row({Item(Memo, 200, 90), Item(List, 200, 90), Item(Box, 160, 60)}),
                           Row({Item(Grid, 360, 140), Item(Pages, 300, 140)}),
                       }));
    }
    TButton Start{this};
    TEdit Edit{this};
    TComboBox Combo{this};
    TSpinEdit Spin{this};
    TCheckBox Check{this};
    TRadioButton Radio{this};
    TButton Button{this};
    TSpeedButton Speed{this};
    TToolButton Tool{this};
    TToolButton MenuButton{this};
    TMemo Memo{this};
    TListBox List{this};
    TPaintBox Box{this};
    TStringGrid Grid{this};
    TPageControl Pages{this};
    TTabSheet SheetA{this}, SheetB{this};
    TEdit SheetEdit{this};
    TCheckBox SheetCheck{this};
    TPopupMenu Popup{this};
    TMenuItem PopupItem{this};
    TPopupMenu Dropdown{this};
    TMenuItem DropItem{this};
    TMainMenu Menu{this};
    TMenuItem FileMenu{this}, QuitItem{this};
};

// A window that paints on its own canvas: the mouse and the keys go to the form.
class TCanvasForm : public TForm {
public:
    explicit TCanvasForm(TComponent* o) : TForm(o) {
        Caption = "Canvas";
        OnPaint = [this](TObject*) { Canvas().FillRect(TRect{0, 0, ClientWidth(), ClientHeight()}); };
        PopupMenu = &Popup;
        Item.Caption = "Item";
        Popup.Items.Add(Item);
    }
    TPopupMenu Popup{this};
    TMenuItem Item{this};
};

// ---------------------------------------------------------------- the fixture


void CloseMenus() {
    while (QWidget* p = QApplication::activePopupWidget()) p->close();
}

class EventDelivery : public ::testing::Test {
public:
    void SetUp() override {
        std::filesystem::create_directories(dir_.File("home"));
        home_ = std::make_unique<lwtest::HomeGuard>(dir_.File("home"));
        Application.ResetForTest();
        ASSERT_TRUE(lwtest::StartOffscreenScreen());
        F = CreateForm<TEventForm>(nullptr);
        F->SetBounds(10, 10, 760, 520);
        F->Show();
        Canvas = CreateForm<TCanvasForm>(nullptr);
        Canvas->SetBounds(780, 10, 300, 200);
        Canvas->Show();
        Tick();
        Wire();
    }
    void TearDown() override {
        CloseMenus();
        Application.ResetForTest();
        ScreenTick();
        home_.reset();
    }

    static void Tick(int n = 2) {
        for (int i = 0; i < n; ++i) ScreenTick();
    }

    // Every control's handlers as they were first wired (a case may have
    // changed one), the form without key preview.
    void Wire() {
        const std::map<std::string, TControl*> named = Named();
        for (const auto& [n, c] : named)
            if (n != "start") WireControl(*c, n);
        WireForm(*F, "form");
        WireForm(*Canvas, "canvas");
        F->KeyPreview = false;
        F->Combo.OnChange = [](TObject*) { Record("combo Change"); };
        F->Combo.OnSelect = [](TObject*) { Record("combo Select"); };
        F->Edit.OnChange = [this](TObject*) { Record("edit Change " + F->Edit.Text); };
        F->Memo.OnChange = [](TObject*) { Record("memo Change"); };
        F->Spin.OnChange = [this](TObject*) { Record("spin Change " + std::to_string(F->Spin.Value)); };
        F->Grid.OnSelectCell = [](TObject*, int c, int r, bool&) { Record("grid SelectCell" + At(c, r)); };
        F->Grid.OnSetEditText = [](TObject*, int c, int r, const std::string& v) {
            Record("grid SetEditText" + At(c, r) + " " + v);
        };
        F->Pages.OnChanging = [](TObject*, bool&) { Record("pages Changing"); };
        F->Pages.OnChange = [](TObject*) { Record("pages Change"); };
        F->Popup.OnPopup = [](TObject*) { Record("popup Popup"); };
        F->Dropdown.OnPopup = [](TObject*) { Record("dropdown Popup"); };
        Canvas->Popup.OnPopup = [](TObject*) { Record("canvas Popup"); };
        F->QuitItem.OnClick = [](TObject*) { Record("quit Click"); };
    }
    std::map<std::string, TControl*> Named() const {
        return {
            {"start", &F->Start}, {"edit", &F->Edit},   {"combo", &F->Combo},         {"spin", &F->Spin},
            {"check", &F->Check}, {"radio", &F->Radio}, {"button", &F->Button},       {"speed", &F->Speed},
            {"tool", &F->Tool},   {"memo", &F->Memo},   {"list", &F->List},           {"box", &F->Box},
            {"grid", &F->Grid},   {"pages", &F->Pages}, {"sheetedit", &F->SheetEdit}, {"menubutton", &F->MenuButton}};
    }
    // The widget of a control by name ("canvas": the other form's canvas).
    QWidget* Widget(const std::string& name) const {
        if (name == "canvas") return W(*Canvas)->findChild<QWidget*>("lwFormCanvas");
        return W(*Named().at(name));
    }
    // Puts the models back as a case expects to find them: texts empty,
    // values as made, the first page and the first cell current.
    void Reset() {
        Wire();
        F->Edit.Text.clear();
        F->Combo.Text.clear();
        F->Combo.ItemIndex = -1;
        F->Memo.Lines.Clear();
        F->Spin.Value = 5;
        F->List.ItemIndex = 0;
        F->Check.Checked = false;
        F->Radio.Checked = false;
        F->Grid.Col = F->Grid.Row = 1;
        F->Grid.ClearCells();
        F->Pages.SetActivePage(&F->SheetA);
        Tick();
    }

    // Gives the widget the focus as a Tab would and activates its window.
    static void Focus(QWidget* w) {
        ASSERT_TRUE(w);
        QWidget* top = w->window();
        if (!top->isActiveWindow()) {
            top->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(top));
        }
        w->setFocus(Qt::TabFocusReason);
        Tick();
    }

    // The mouse and the keys through the window, as the platform hands
    // them to Qt: the widget under the point takes the mouse (a memo's
    // viewport, a combo box's line edit), the focused one the keys.
    static void Mouse(QTest::MouseAction a, QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton,
                      Qt::KeyboardModifiers m = {}) {
        QWidget* top = w->window();
        const QPoint p = w->mapTo(top, at);
        if (a != QTest::MouseMove && a != QTest::MouseRelease) {
            // The mouse comes to the point first, as a hand brings it; the
            // moves are not what the case is about.
            const std::size_t n = Log().size();
            QTest::mouseMove(top->windowHandle(), p);
            Log().resize(n);
        }
        switch (a) {
            case QTest::MousePress: QTest::mousePress(top->windowHandle(), b, m, p); break;
            case QTest::MouseRelease: QTest::mouseRelease(top->windowHandle(), b, m, p); break;
            case QTest::MouseClick: QTest::mouseClick(top->windowHandle(), b, m, p); break;
            case QTest::MouseDClick: QTest::mouseDClick(top->windowHandle(), b, m, p); break;
            case QTest::MouseMove: QTest::mouseMove(top->windowHandle(), p); break;
        }
    }
    // A right click as a hand makes it: the press opens the pop-up menu,
    // the release goes to the menu; then the menu is closed.
    static void RightClick(QWidget* w, QPoint at) {
        Mouse(QTest::MousePress, w, at, Qt::RightButton);
        Mouse(QTest::MouseRelease, w, at, Qt::RightButton);
        Tick();
        CloseMenus();
    }
    static QWindow* FocusWindow() {
        QWidget* f = QApplication::focusWidget();
        return f ? f->window()->windowHandle() : nullptr;
    }
    static void Key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(FocusWindow(), k, m); }
    static void Type(char c, Qt::KeyboardModifiers m = {}) { QTest::keyClick(FocusWindow(), c, m); }
    static void Wheel(QWidget* w, QPoint at, int delta, Qt::KeyboardModifiers m = {}) {
        // The deepest widget under the point takes the wheel, as on a screen.
        QWidget* top = w->window();
        const QPoint inTop = w->mapTo(top, at);
        QWidget* under = top->childAt(inTop);
        if (!under) under = top;
        const QPoint local = under->mapFrom(top, inTop);
        QWheelEvent e(QPointF(local), QPointF(under->mapToGlobal(local)), QPoint(), QPoint(0, delta), Qt::NoButton, m,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(under, &e);
    }
    // Local files dragged over the widget and dropped there; true when the
    // drag was taken.
    static bool Drop(QWidget* w, const QStringList& files) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& f : files) urls.push_back(QUrl::fromLocalFile(f));
        mime.setUrls(urls);
        const QPointF at(5, 5);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &drop);
        return drop.isAccepted();
    }

    // A case: the focus on `on` (records of getting there dropped), then
    // what the user does, the records it gives in order, and what the
    // widgets and models show afterwards.
    struct TCase {
        std::string What;
        std::string On;
        std::function<void(EventDelivery&)> Act;
        std::vector<std::string> Expect;
        std::function<void(EventDelivery&)> Then = {};
        std::function<void(EventDelivery&)> Before = {};  // handlers changed for the case
    };
    void Run(const std::vector<TCase>& cases) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.What);
            Reset();
            if (c.Before) c.Before(*this);
            Focus(Widget(c.On));
            Log().clear();
            c.Act(*this);
            Tick();
            CloseMenus();
            Tick();
            EXPECT_EQ(Log(), c.Expect);
            if (c.Then) c.Then(*this);
        }
    }

    // The middle of a grid cell as the model places it (the grid's mouse
    // is in cell coordinates) and on screen.
    std::string GridAt(int col, int row) const {
        const TRect r = F->Grid.CellRect(col, row);
        return At((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    QPoint GridCell(int col, int row) const {
        auto* v = static_cast<QTableView*>(W(F->Grid));
        const QModelIndex i = v->model()->index(row - 1, col - 1);
        return v->viewport()->mapTo(v, v->visualRect(i).center());
    }

    TEventForm* F = nullptr;
    TCanvasForm* Canvas = nullptr;

private:
    lwtest::TempDir dir_{"lw-events"};
    std::unique_ptr<lwtest::HomeGuard> home_;
};

const QPoint P(7, 5);  // where the mouse goes on a control

// The same key on every kind of control that takes the focus: KeyDown,
// the character, KeyUp, once each, to that control alone.
TEST_F(EventDelivery, KeysReachEveryKindOfControlOnceInOrder) {
    std::vector<TCase> cases;
    for (std::string n : {"edit", "combo", "spin", "check", "radio", "button", "speed", "tool", "list", "box", "grid",
                          "pages", "canvas"})
        cases.push_back({n + ": Enter",
                         n,
                         [](EventDelivery&) { Key(Qt::Key_Return); },
                         {n + " KeyDown 13", n + " KeyPress 13", n + " KeyUp 13"}});
    cases.push_back({"memo: Enter types a line break",
                     "memo",
                     [](EventDelivery&) { Key(Qt::Key_Return); },
                     {"memo KeyDown 13", "memo KeyPress 13", "memo Change", "memo KeyUp 13"}});
    Run(cases);
}

// Key codes and shift states as the models document them.
TEST_F(EventDelivery, KeyValuesAndShiftStates) {
    auto text = [](const char* want) {
        return [want](EventDelivery& t) { EXPECT_EQ(static_cast<QLineEdit*>(W(t.F->Edit))->text(), want); };
    };
    Run({
        {"Shift alone", "edit", [](EventDelivery&) { Key(Qt::Key_Shift); }, {"edit KeyDown 16 S", "edit KeyUp 16"}},
        {"Shift+A",
         "edit",
         [](EventDelivery&) { Type('A', Qt::ShiftModifier); },
         {"edit KeyDown 16 S", "edit KeyDown 65 S", "edit KeyPress 65", "edit Change A", "edit KeyUp 65 S",
          "edit KeyUp 16"},
         text("A")},
        {"Ctrl+A is character 1",
         "edit",
         [](EventDelivery&) { Type('a', Qt::ControlModifier); },
         {"edit KeyDown 17 C", "edit KeyDown 65 C", "edit KeyPress 1", "edit KeyUp 65 C", "edit KeyUp 17"},
         text("")},
        {"keypad minus is 109",
         "edit",
         [](EventDelivery&) { Key(Qt::Key_Minus, Qt::KeypadModifier); },
         {"edit KeyDown 109", "edit KeyPress 45", "edit Change -", "edit KeyUp 109"},
         text("-")},
        {"keypad plus is 107 (list)",
         "list",
         [](EventDelivery&) { Key(Qt::Key_Plus, Qt::KeypadModifier); },
         {"list KeyDown 107", "list KeyPress 43", "list KeyUp 107"}},
        {"keypad 5 is 101",
         "spin",
         [](EventDelivery&) { Key(Qt::Key_5, Qt::KeypadModifier); },
         {"spin KeyDown 101", "spin KeyPress 53", "spin KeyUp 101"}},  // 5 typed over the selected 5
        {"Del and F2 type nothing",
         "list",
         [](EventDelivery&) {
             Key(Qt::Key_Delete);
             Key(Qt::Key_F2);
         },
         {"list KeyDown 46", "list KeyUp 46", "list KeyDown 113", "list KeyUp 113"}},
        // Esc reaches the window's handler too, whichever control has the focus.
        {"Esc is 27 and types 27",
         "edit",
         [](EventDelivery&) { Key(Qt::Key_Escape); },
         {"edit KeyDown 27", "form KeyDown 27", "edit KeyPress 27", "edit KeyUp 27"}},
        {"Backspace is 8",
         "edit",
         [](EventDelivery&) { Key(Qt::Key_Backspace); },
         {"edit KeyDown 8", "edit KeyPress 8", "edit KeyUp 8"}},
        {"Alt+X (no menu takes it: it types, as Qt does)",
         "edit",
         [](EventDelivery&) { Type('x', Qt::AltModifier); },
         {"edit KeyDown 18 A", "edit KeyDown 88 A", "edit KeyPress 120", "edit Change x", "edit KeyUp 88 A",
          "edit KeyUp 18"},
         text("x")},
        {"Ctrl+Shift+N on the canvas",
         "canvas",
         [](EventDelivery&) { Type('n', Qt::ControlModifier | Qt::ShiftModifier); },
         {"canvas KeyDown 16 S", "canvas KeyDown 17 SC", "canvas KeyDown 78 SC", "canvas KeyPress 14",
          "canvas KeyUp 78 SC", "canvas KeyUp 17 S", "canvas KeyUp 16"}},
    });
}

// What the handlers decide reaches the widget, and a form with key
// preview sees every key before its control.
TEST_F(EventDelivery, HandlersDecideWhatTheWidgetGets) {
    auto takeDown = [](EventDelivery& t) {
        t.F->Edit.OnKeyDown = [](TObject*, WORD& k, TShiftState) {
            Record("edit KeyDown " + std::to_string(k) + " taken");
            k = 0;
        };
    };
    auto edit = [](const char* want) {
        return [want](EventDelivery& t) {
            EXPECT_EQ(static_cast<QLineEdit*>(W(t.F->Edit))->text(), want);
            EXPECT_EQ(t.F->Edit.Text, want);
        };
    };
    Run({
        {"Key = 0 keeps the key from the edit",
         "edit",
         [](EventDelivery&) { Type('x'); },
         {"edit KeyDown 88 taken", "edit KeyUp 88"},
         edit(""),
         takeDown},
        {"a changed character is typed instead",
         "edit",
         [](EventDelivery&) { Type('a'); },
         {"edit KeyPress 97", "edit Change b"},
         edit("b"),
         [](EventDelivery& t) {
             t.F->Edit.OnKeyDown = nullptr;
             t.F->Edit.OnKeyUp = nullptr;
             t.F->Edit.OnKeyPress = [](TObject*, char& k) {
                 Record("edit KeyPress " + std::to_string(int(k)));
                 if (k == 'a') k = 'b';
             };
         }},
        {"a character set to 0 types nothing",
         "edit",
         [](EventDelivery&) { Type('a'); },
         {"edit KeyPress 97"},
         edit(""),
         [](EventDelivery& t) {
             t.F->Edit.OnKeyDown = nullptr;
             t.F->Edit.OnKeyUp = nullptr;
             t.F->Edit.OnKeyPress = [](TObject*, char& k) {
                 Record("edit KeyPress " + std::to_string(int(k)));
                 k = 0;
             };
         }},
        {"key preview: the form first",
         "edit",
         [](EventDelivery&) { Type('x'); },
         {"form KeyDown 88", "edit KeyDown 88", "form KeyPress 120", "edit KeyPress 120", "edit Change x",
          "form KeyUp 88", "edit KeyUp 88"},
         edit("x"),
         [](EventDelivery& t) { t.F->KeyPreview = true; }},
        {"key preview: keypad + with the list focused",
         "list",
         [](EventDelivery&) { Key(Qt::Key_Plus, Qt::KeypadModifier); },
         {"form KeyDown 107", "list KeyDown 107", "form KeyPress 43", "list KeyPress 43", "form KeyUp 107",
          "list KeyUp 107"},
         {},
         [](EventDelivery& t) { t.F->KeyPreview = true; }},
        {"key preview: the form takes the key",
         "edit",
         [](EventDelivery&) { Type('x'); },
         {"form KeyDown 88 taken", "form KeyUp 88", "edit KeyUp 88"},
         edit(""),
         [](EventDelivery& t) {
             t.F->KeyPreview = true;
             t.F->OnKeyDown = [](TObject*, WORD& k, TShiftState) {
                 Record("form KeyDown " + std::to_string(k) + " taken");
                 k = 0;
             };
         }},
        {"a spin edit's line edit types into the spin edit",
         "spin",
         [](EventDelivery& t) {
             static_cast<QSpinBox*>(W(t.F->Spin))->selectAll();
             Type('7');
         },
         {"spin KeyDown 55", "spin KeyPress 55", "spin Change 7", "spin KeyUp 55"},
         [](EventDelivery& t) { EXPECT_EQ(t.F->Spin.Value, 7); }},
        {"arrow up steps the spin edit",
         "spin",
         [](EventDelivery&) { Key(Qt::Key_Up); },
         {"spin KeyDown 38", "spin Change 6", "spin KeyUp 38"}},
        {"a combo box's line edit types into the combo box",
         "combo",
         [](EventDelivery&) { Type('t'); },
         {"combo KeyDown 84", "combo KeyPress 116", "combo Change", "combo KeyUp 84"},
         [](EventDelivery& t) { EXPECT_EQ(t.F->Combo.Text, "t"); }},
        {"arrow down moves the list's item",
         "list",
         [](EventDelivery&) { Key(Qt::Key_Down); },
         {"list KeyDown 40", "list Click", "list KeyUp 40"},
         [](EventDelivery& t) { EXPECT_EQ(t.F->List.ItemIndex, 1); }},
        {"a menu shortcut runs its item once and takes the key",
         "edit",
         [](EventDelivery&) { Type('q', Qt::ControlModifier); },
         {"edit KeyDown 17 C", "quit Click", "edit KeyUp 81 C", "edit KeyUp 17"},
         edit("")},
        {"an arrow moves the grid's cell",
         "grid",
         [](EventDelivery&) { Key(Qt::Key_Right); },
         {"grid KeyDown 39", "grid SelectCell 2,1", "grid Click", "grid KeyUp 39"},
         [](EventDelivery& t) { EXPECT_EQ(t.F->Grid.Col, 2); }},
        {"typing into a grid cell: the first key opens the editor",
         "grid",
         [](EventDelivery&) {
             Type('x');
             Type('y');
             Key(Qt::Key_Return);
         },
         {"grid KeyDown 88", "grid KeyPress 120", "grid KeyUp 88", "grid KeyDown 89", "grid KeyPress 121",
          "grid KeyUp 89", "grid KeyDown 13", "grid KeyPress 13", "grid SetEditText 1,1 xy", "grid KeyUp 13"},
         [](EventDelivery& t) { EXPECT_EQ(t.F->Grid.Cells(1, 1), "xy"); }},
        {"F2 opens the grid's editor; its keys are the grid's",
         "grid",
         [](EventDelivery&) {
             Key(Qt::Key_F2);
             Type('z');
             Key(Qt::Key_Return);
         },
         {"grid KeyDown 113", "grid KeyUp 113", "grid KeyDown 90", "grid KeyPress 122", "grid KeyUp 90",
          "grid KeyDown 13", "grid KeyPress 13", "grid SetEditText 1,1 z", "grid KeyUp 13"}},
    });
}

// OnExit of the control that had the focus, then OnEnter of the new one,
// whichever way the focus moves; the widgets inside a control (a combo
// box's or a spin edit's line edit, a grid's cell editor) are the control's.
TEST_F(EventDelivery, FocusGivesExitThenEnter) {
    std::vector<TCase> cases;
    for (std::string n : {"combo", "spin", "check", "radio", "button", "speed", "tool", "memo", "list", "box", "grid",
                          "pages", "sheetedit"})
        cases.push_back({"Tab focus to " + n,
                         "edit",
                         [n](EventDelivery& t) { t.Widget(n)->setFocus(Qt::TabFocusReason); },
                         {"edit Exit", n + " Enter"}});
    cases.push_back({"the Tab key",
                     "edit",
                     [](EventDelivery&) { Key(Qt::Key_Tab); },
                     {"edit KeyDown 9", "edit Exit", "combo Enter", "combo KeyUp 9"}});
    cases.push_back(
        {"Shift+Tab back",
         "combo",
         [](EventDelivery&) { Key(Qt::Key_Backtab, Qt::ShiftModifier); },
         {"combo KeyDown 16 S", "combo KeyDown 9 S", "combo Exit", "edit Enter", "edit KeyUp 9 S", "edit KeyUp 16"}});
    for (std::string n : {"combo", "spin", "memo"})
        cases.push_back({"a click into the " + n + "'s inner widget",
                         "edit",
                         [n](EventDelivery& t) {
                             QWidget* w = t.Widget(n);
                             ASSERT_NE(w->childAt(P), nullptr);  // the line edit or the viewport takes it
                             Mouse(QTest::MouseClick, w, P);
                         },
                         {"edit Exit", n + " Enter", n + " MouseDown L 7,5", n + " MouseUp L 7,5"}});
    cases.back().Expect.push_back("memo Click");
    cases.push_back({"F2 opens the grid's editor: the focus stays the grid's",
                     "grid",
                     [](EventDelivery&) {
                         Key(Qt::Key_F2);
                         Key(Qt::Key_Escape);
                     },
                     {"grid KeyDown 113", "grid KeyUp 113", "grid KeyDown 27", "form KeyDown 27", "grid KeyPress 27",
                      "grid KeyUp 27"}});
    cases.push_back({"a click on the other window leaves this window's control as it is",
                     "edit",
                     [](EventDelivery& t) { Mouse(QTest::MouseClick, t.Widget("canvas"), QPoint(30, 20)); },
                     {"canvas MouseDown L 30,20", "canvas MouseUp L 30,20"}});
    cases.push_back({"and back: no Enter again",
                     "edit",
                     [](EventDelivery& t) {
                         Mouse(QTest::MouseClick, t.Widget("canvas"), QPoint(30, 20));
                         Focus(W(t.F->Edit));
                     },
                     {"canvas MouseDown L 30,20", "canvas MouseUp L 30,20"}});
    Run(cases);
}

// Presses, releases, moves and clicks with their button and Shift, Ctrl and
// Alt, in the control's own pixels; OnClick from the mouse where the widget
// has no click of its own, from the widget where it has (with the shift
// state the handler reads from ShiftState()).
TEST_F(EventDelivery, MouseWithButtonsAndShiftStates) {
    auto press = [](std::string n, TShiftState extra = 0) {
        return std::vector<std::string>{n + " MouseDown L" + Mods(ssShift | extra) + " 7,5",
                                        n + " MouseUp L" + Mods(ssShift | extra) + " 7,5"};
    };
    auto plus = [](std::vector<std::string> a, std::vector<std::string> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    auto shiftClick = [](std::string n) {
        return [n](EventDelivery& t) { Mouse(QTest::MouseClick, t.Widget(n), P, Qt::LeftButton, Qt::ShiftModifier); };
    };
    std::vector<TCase> cases = {
        {"edit: Shift+click", "edit", shiftClick("edit"), plus(press("edit"), {"edit Click S"})},
        {"memo: Shift+click", "memo", shiftClick("memo"), plus(press("memo"), {"memo Click S"})},
        {"paint box: Shift+click", "box", shiftClick("box"), plus(press("box"), {"box Click S"})},
        {"button: Shift+click",
         "button",
         shiftClick("button"),
         {"button MouseDown L S 7,5", "button Click S", "button MouseUp L S 7,5"}},
        {"speed button: Shift+click",
         "speed",
         shiftClick("speed"),
         {"speed MouseDown L S 7,5", "speed Click S", "speed MouseUp L S 7,5"}},
        {"tool button: Ctrl+click",
         "tool",
         [](EventDelivery& t) { Mouse(QTest::MouseClick, t.Widget("tool"), P, Qt::LeftButton, Qt::ControlModifier); },
         {"tool MouseDown L C 7,5", "tool Click C", "tool MouseUp L C 7,5"}},
        {"check box: Shift+click",
         "check",
         shiftClick("check"),
         {"check MouseDown L S 7,5", "check Click S", "check MouseUp L S 7,5"},
         [](EventDelivery& t) { EXPECT_TRUE(t.F->Check.Checked); }},
        {"radio button: Shift+click",
         "radio",
         shiftClick("radio"),
         {"radio MouseDown L S 7,5", "radio Click S", "radio MouseUp L S 7,5"},
         [](EventDelivery& t) { EXPECT_TRUE(t.F->Radio.Checked); }},
        {"canvas: Ctrl+Alt+click",
         "canvas",
         [](EventDelivery& t) {
             Mouse(QTest::MouseClick, t.Widget("canvas"), QPoint(30, 20), Qt::LeftButton,
                   Qt::ControlModifier | Qt::AltModifier);
         },
         {"canvas MouseDown L CA 30,20", "canvas MouseUp L CA 30,20"}},
        {"paint box: a drag with the left button",
         "box",
         [](EventDelivery& t) {
             QWidget* w = t.Widget("box");
             Mouse(QTest::MousePress, w, P);
             Mouse(QTest::MouseMove, w, QPoint(20, 15));
             Mouse(QTest::MouseRelease, w, QPoint(20, 15));
         },
         {"box MouseDown L 7,5", "box MouseMove l 20,15", "box MouseUp L 20,15", "box Click"}},
        {"paint box: a move without a button",
         "box",
         [](EventDelivery& t) { Mouse(QTest::MouseMove, t.Widget("box"), QPoint(30, 25)); },
         {"box MouseMove 30,25"}},
        {"canvas: a right drag with Shift",
         "canvas",
         [](EventDelivery& t) {
             QWidget* w = t.Widget("canvas");
             Mouse(QTest::MousePress, w, QPoint(10, 10), Qt::MiddleButton, Qt::ShiftModifier);
             Mouse(QTest::MouseMove, w, QPoint(40, 30));
             Mouse(QTest::MouseRelease, w, QPoint(40, 30), Qt::MiddleButton, Qt::ShiftModifier);
         },
         {"canvas MouseDown M S 10,10", "canvas MouseMove m 40,30", "canvas MouseUp M S 40,30"}},
        {"paint box: a double click",
         "box",
         [](EventDelivery& t) { Mouse(QTest::MouseDClick, t.Widget("box"), P); },
         {"box MouseDown L 7,5", "box MouseUp L 7,5", "box Click", "box DblClick", "box MouseUp L 7,5"}},
        {"edit: a double click",
         "edit",
         [](EventDelivery& t) { Mouse(QTest::MouseDClick, t.Widget("edit"), P); },
         {"edit MouseDown L 7,5", "edit MouseUp L 7,5", "edit Click", "edit DblClick", "edit MouseUp L 7,5"}},
        {"list: a click on an item",
         "list",
         [](EventDelivery& t) {
             auto* l = static_cast<QListWidget*>(W(t.F->List));
             Mouse(QTest::MouseClick, l->viewport(), l->visualItemRect(l->item(2)).center());
         },
         {},
         [](EventDelivery& t) { EXPECT_EQ(t.F->List.ItemIndex, 2); }},
        {"pages: a click on the second tab",
         "edit",
         [](EventDelivery& t) {
             auto* tabs = static_cast<QTabWidget*>(W(t.F->Pages));
             Mouse(QTest::MouseClick, tabs->tabBar(), tabs->tabBar()->tabRect(1).center());
         },
         {},
         [](EventDelivery& t) { EXPECT_EQ(t.F->Pages.ActivePage(), &t.F->SheetB); }},
    };
    // Where the list's item and the second tab are in their control.
    {
        auto* l = static_cast<QListWidget*>(W(F->List));
        const QPoint at = l->viewport()->mapTo(l, l->visualItemRect(l->item(2)).center());
        // The item is chosen as the button goes down, before OnMouseDown.
        cases[cases.size() - 2].Expect = {"list Click", "list MouseDown L" + At(at.x(), at.y()),
                                          "list MouseUp L" + At(at.x(), at.y())};
        auto* tabs = static_cast<QTabWidget*>(W(F->Pages));
        const QPoint tab = tabs->tabBar()->mapTo(tabs, tabs->tabBar()->tabRect(1).center());
        cases.back().Expect = {"pages Changing", "pages Change", "pages MouseDown L" + At(tab.x(), tab.y()),
                               "pages MouseUp L" + At(tab.x(), tab.y())};
    }
    // A grid's mouse is in the model's cell coordinates: the middle of the cell.
    cases.push_back({"grid: Shift+click on a cell",
                     "grid",
                     [this](EventDelivery&) {
                         Mouse(QTest::MouseClick, W(F->Grid), GridCell(2, 2), Qt::LeftButton, Qt::ShiftModifier);
                     },
                     {"grid MouseDown L S" + GridAt(2, 2), "grid SelectCell 2,2", "grid Click S",
                      "grid MouseUp L S" + GridAt(2, 2)}});
    cases.push_back({"grid: a double click on a cell",
                     "grid",
                     [this](EventDelivery&) { Mouse(QTest::MouseDClick, W(F->Grid), GridCell(3, 1)); },
                     {"grid MouseDown L" + GridAt(3, 1), "grid SelectCell 3,1", "grid Click",
                      "grid MouseUp L" + GridAt(3, 1), "grid DblClick", "grid MouseUp L" + GridAt(3, 1)}});
    cases.push_back({"grid: a drag from cell to cell",
                     "grid",
                     [this](EventDelivery&) {
                         Mouse(QTest::MousePress, W(F->Grid), GridCell(1, 1));
                         Mouse(QTest::MouseMove, W(F->Grid), GridCell(3, 2));
                         Mouse(QTest::MouseRelease, W(F->Grid), GridCell(3, 2));
                     },
                     {"grid MouseDown L" + GridAt(1, 1), "grid SelectCell 1,1", "grid Click",
                      "grid MouseMove l" + GridAt(3, 2), "grid MouseUp L" + GridAt(3, 2)}});
    cases.push_back(
        {"memo: a double click",
         "memo",
         [](EventDelivery& t) { Mouse(QTest::MouseDClick, t.Widget("memo"), P); },
         {"memo MouseDown L 7,5", "memo MouseUp L 7,5", "memo Click", "memo DblClick", "memo MouseUp L 7,5"}});
    {
        auto* l = static_cast<QListWidget*>(W(F->List));
        const QPoint item = l->visualItemRect(l->item(1)).center();
        const std::string at = At(l->viewport()->mapTo(l, item).x(), l->viewport()->mapTo(l, item).y());
        cases.push_back(
            {"list: a double click on an item",
             "list",
             [l, item](EventDelivery&) { Mouse(QTest::MouseDClick, l->viewport(), item); },
             {"list Click", "list MouseDown L" + at, "list MouseUp L" + at, "list DblClick", "list MouseUp L" + at}});
    }
    {
        // The combo box's list dropped down by its arrow, an item chosen there.
        auto* c = static_cast<QComboBox*>(W(F->Combo));
        const QPoint arrow(c->width() - 6, c->height() / 2);
        cases.push_back({"combo box: an item chosen from its list",
                         "combo",
                         [c, arrow](EventDelivery&) {
                             Mouse(QTest::MouseClick, c, arrow);
                             QAbstractItemView* v = c->view();
                             ASSERT_TRUE(v->isVisible());
                             Mouse(QTest::MouseClick, v->viewport(), v->visualRect(v->model()->index(1, 0)).center());
                         },
                         {"combo MouseDown L" + At(arrow.x(), arrow.y()), "combo Change", "combo Select"},
                         [](EventDelivery& t) {
                             EXPECT_EQ(t.F->Combo.ItemIndex, 1);
                             EXPECT_EQ(t.F->Combo.Text, "two");
                         }});
    }
    Run(cases);
}

// The wheel over a control, the files dropped on any widget of a window
// that takes them, and the pop-up menus a right press opens.
TEST_F(EventDelivery, WheelDropsAndPopups) {
    const QStringList files{"/tmp/lw a.txt", "/tmp/b.txt"};
    std::vector<TCase> cases = {
        {"wheel on the paint box",
         "box",
         [](EventDelivery& t) { Wheel(t.Widget("box"), P, 120); },
         {"box Wheel 120 7,5"}},
        {"wheel on the memo, Ctrl held",
         "memo",
         [](EventDelivery& t) { Wheel(t.Widget("memo"), P, -120, Qt::ControlModifier); },
         {"memo Wheel -120 C 7,5"}},
        {"wheel on the canvas",
         "canvas",
         [](EventDelivery& t) { Wheel(t.Widget("canvas"), QPoint(30, 20), 240); },
         {"canvas Wheel 240 30,20"}},
        {"files dropped on the edit",
         "edit",
         [files](EventDelivery& t) { EXPECT_TRUE(Drop(t.Widget("edit"), files)); },
         {"form DropFiles /tmp/lw a.txt /tmp/b.txt"},
         [](EventDelivery& t) { EXPECT_EQ(static_cast<QLineEdit*>(W(t.F->Edit))->text(), ""); }},
        {"files dropped on the grid's cells",
         "edit",
         [files](EventDelivery& t) { EXPECT_TRUE(Drop(static_cast<QTableView*>(W(t.F->Grid))->viewport(), files)); },
         {"form DropFiles /tmp/lw a.txt /tmp/b.txt"}},
        {"files dropped on the memo's text",
         "edit",
         [files](EventDelivery& t) {
             EXPECT_TRUE(Drop(static_cast<QPlainTextEdit*>(W(t.F->Memo))->viewport(), files));
         },
         {"form DropFiles /tmp/lw a.txt /tmp/b.txt"}},
        {"files dropped on a window that takes none",
         "canvas",
         [files](EventDelivery& t) { EXPECT_FALSE(Drop(t.Widget("canvas"), files)); },
         {},
         {},
         [](EventDelivery& t) { t.Canvas->OnDropFiles = nullptr; }},
        {"right click on the edit opens its pop-up",
         "edit",
         [](EventDelivery& t) { RightClick(t.Widget("edit"), P); },
         {"edit MouseDown R 7,5", "popup Popup"}},
        {"right click on the paint box",
         "box",
         [](EventDelivery& t) { RightClick(t.Widget("box"), P); },
         {"box MouseDown R 7,5", "popup Popup"}},
        {"right click on the canvas opens the form's pop-up",
         "canvas",
         [](EventDelivery& t) { RightClick(t.Widget("canvas"), QPoint(30, 20)); },
         {"canvas MouseDown R 30,20", "canvas Popup"}},
        {"the tool button's menu drops down",
         "edit",
         [](EventDelivery& t) {
             // The menu runs its own loop while it is open.
             QTimer::singleShot(50, [] { CloseMenus(); });
             Mouse(QTest::MousePress, t.Widget("menubutton"), P);
             Mouse(QTest::MouseRelease, t.Widget("menubutton"), P);
         },
         {"dropdown Popup", "menubutton MouseDown L 7,5", "menubutton MouseUp L 7,5"}},
    };
    Run(cases);

    // A right click on a grid cell: the press in the cell's coordinates
    // and one pop-up menu.
    Reset();
    Focus(W(F->Grid));
    Log().clear();
    RightClick(W(F->Grid), GridCell(2, 2));
    Tick();
    CloseMenus();
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().front(), "grid MouseDown R" + GridAt(2, 2));
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "popup Popup"), 1);
}

// ---------------------------------------------------------------- safety

// A window closed and freed by its own handler, while the key or the click
// that ran the handler is still being delivered, goes quietly.
class TClosingForm : public TForm {
public:
    explicit TClosingForm(TComponent* o) : TForm(o) {
        Caption = "Closing";
        OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
        Button.Caption = "Close";
        Arrange(*this, Column({Row({Item(Edit, 120), Item(Button), Item(Box, 100, 50)})}));
    }
    // Closes the window and lets the program's messages run (as a long job
    // does), which frees it.
    void CloseNow() {
        Close();
        ProcessMessages();
    }
    TEdit Edit{this};
    TButton Button{this};
    TPaintBox Box{this};
};

TEST_F(EventDelivery, AWindowClosedByItsOwnHandlerGoesQuietly) {
    struct TWay {
        const char* What;
        std::function<void(TClosingForm&)> Wire;
        std::function<void(TClosingForm&)> Act;
    };
    const std::vector<TWay> ways = {
        {"OnKeyDown of an edit",
         [](TClosingForm& f) { f.Edit.OnKeyDown = [&f](TObject*, WORD&, TShiftState) { f.CloseNow(); }; },
         [](TClosingForm& f) {
             Focus(W(f.Edit));
             Key(Qt::Key_Return);
         }},
        {"OnKeyPress of an edit", [](TClosingForm& f) { f.Edit.OnKeyPress = [&f](TObject*, char&) { f.CloseNow(); }; },
         [](TClosingForm& f) {
             Focus(W(f.Edit));
             Type('q');
         }},
        {"OnKeyUp of an edit",
         [](TClosingForm& f) { f.Edit.OnKeyUp = [&f](TObject*, WORD&, TShiftState) { f.CloseNow(); }; },
         [](TClosingForm& f) {
             Focus(W(f.Edit));
             Key(Qt::Key_Return);
         }},
        {"OnClick of a button", [](TClosingForm& f) { f.Button.OnClick = [&f](TObject*) { f.CloseNow(); }; },
         [](TClosingForm& f) { Mouse(QTest::MouseClick, W(f.Button), P); }},
        {"OnMouseDown of a paint box",
         [](TClosingForm& f) {
             f.Box.OnMouseDown = [&f](TObject*, TMouseButton, TShiftState, int, int) { f.CloseNow(); };
         },
         [](TClosingForm& f) { Mouse(QTest::MouseClick, W(f.Box), P); }},
        {"OnClick of a paint box", [](TClosingForm& f) { f.Box.OnClick = [&f](TObject*) { f.CloseNow(); }; },
         [](TClosingForm& f) { Mouse(QTest::MouseClick, W(f.Box), P); }},
        {"OnDblClick of an edit", [](TClosingForm& f) { f.Edit.OnDblClick = [&f](TObject*) { f.CloseNow(); }; },
         [](TClosingForm& f) { Mouse(QTest::MouseDClick, W(f.Edit), P); }},
        {"OnExit of an edit", [](TClosingForm& f) { f.Edit.OnExit = [&f](TObject*) { f.CloseNow(); }; },
         [](TClosingForm& f) {
             Focus(W(f.Edit));
             Mouse(QTest::MouseClick, W(f.Button), P);
         }},
    };
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.What);
        auto* f = CreateForm<TClosingForm>(nullptr);
        const HWND h = f->Handle();
        way.Wire(*f);
        f->Show();
        Tick();
        way.Act(*f);
        Tick();
        EXPECT_FALSE(FindWindowByHandle(h));
    }
    // The other windows still take input.
    Reset();
    Focus(W(F->Edit));
    Log().clear();
    Type('k');
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"edit KeyDown 75", "edit KeyPress 107", "edit Change k", "edit KeyUp 75"}));
}

// A modal form: Esc that no handler took clicks its Cancel button and does
// nothing else when it has none; Enter clicks its Default button; a grid's
// cell editor takes Esc first (it leaves the cell as it was).
class TModalForm : public TForm {
public:
    explicit TModalForm(TComponent* o) : TForm(o) {
        Caption = "Modal";
        Ok.Caption = "OK";
        Ok.Default = true;
        Ok.ModalResult = mrOk;
        Quit.Caption = "Cancel";
        Quit.Cancel = true;
        Grid.SetColCount(3);
        Grid.SetRowCount(3);
        Grid.Options |= goEditing;
        Arrange(*this, Column({Row({Item(Edit, 120), Item(Ok), Item(Quit)}), Item(Grid, 240, 100)}));
    }
    TEdit Edit{this};
    TButton Ok{this};
    TButton Quit{this};
    TStringGrid Grid{this};
};

TEST_F(EventDelivery, EscClicksAModalFormsCancelButtonAndEnterItsDefault) {
    auto* m = CreateForm<TModalForm>(F);
    int escapes = 0, cancels = 0;
    m->Edit.OnKeyDown = [&escapes](TObject*, WORD& k, TShiftState) {
        if (k == VK_ESCAPE && escapes++ == 0) k = 0;  // the first one is taken
    };
    m->Quit.OnClick = [&cancels, m](TObject*) {
        ++cancels;
        m->ModalResult = mrCancel;
    };
    auto open = [m] { return m->InModal() && W(*m) && W(*m)->isVisible(); };
    auto run = [&](std::function<void()> inside) {
        m->ModalResult = mrNone;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [m] {
            m->ModalResult = mrAbort;
            ScreenTick();
        });
        watchdog.start(5000);
        QTimer::singleShot(0, [inside] { inside(); });
        return m->ShowModal();
    };
    // Esc taken by the edit's handler: the form stays; the next Esc clicks Cancel.
    bool stillOpen = false;
    EXPECT_EQ(run([&] {
                  Focus(W(m->Edit));
                  Key(Qt::Key_Escape);
                  Tick();
                  stillOpen = open();
                  Key(Qt::Key_Escape);
              }),
              mrCancel);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(escapes, 2);
    EXPECT_EQ(cancels, 1);
    // Enter in the edit clicks OK, the Default button.
    EXPECT_EQ(run([&] {
                  Focus(W(m->Edit));
                  Key(Qt::Key_Return);
              }),
              mrOk);
    // Esc while a grid cell is being edited leaves the cell as it was and
    // keeps the form; the next Esc clicks Cancel.
    m->Grid.Cells(1, 1) = "kept";
    bool editorClosed = false;
    stillOpen = false;
    EXPECT_EQ(run([&] {
                  Focus(W(m->Grid));
                  Type('x');  // opens the cell editor
                  Tick();
                  auto editing = [m] {
                      QWidget* f = QApplication::focusWidget();
                      return qobject_cast<QLineEdit*>(f) && W(m->Grid)->isAncestorOf(f);
                  };
                  const bool wasEditing = editing();
                  Key(Qt::Key_Escape);
                  Tick();
                  editorClosed = wasEditing && !editing();
                  stillOpen = open();
                  Key(Qt::Key_Escape);
              }),
              mrCancel);
    EXPECT_TRUE(editorClosed);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(m->Grid.Cells(1, 1), "kept");
    EXPECT_EQ(cancels, 2);
    // Without a Cancel button Esc does nothing: the form stays until OK.
    m->Quit.Cancel = false;
    stillOpen = false;
    EXPECT_EQ(run([&] {
                  Focus(W(m->Ok));
                  Key(Qt::Key_Escape);
                  Tick();
                  stillOpen = open();
                  Mouse(QTest::MouseClick, W(m->Ok), P);
              }),
              mrOk);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(cancels, 2);
}

}  // namespace
}  // namespace lw
