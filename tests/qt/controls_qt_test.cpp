// Controls through real Qt events where a user meets them: paint boxes
// whose handlers repaint them reach the screen with nothing else exposing
// them (the heat map's track bars and scroll bar, the analyzer's zoom
// buttons, the tool window's colour panel, the busy window's animation);
// the group set-up dialog's spin edit takes 500 typed over 20010; the log
// window's Select all and Copy, and a copy again after another program's;
// the profile viewer's camera with Shift and Ctrl, its pictures reaching
// the system clipboard, and its Info console running the caret's line;
// radio buttons exclusive per owner; a word-captioned button as wide as its
// column; a middle click into a text widget (on a real X display too).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "pages/compute/dttest.h"
#include "profileviewer/ProfLayouts.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/ProfWindow.h"
#include "services/BusyCalc.h"
#include "services/FileList.h"
#include "services/Layouts.h"
#include "services/fLogwin.h"
#include "tests/support/DesktopDisplay.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Arrangement.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/qt/QtScreen.h"
#include "viewers/CV_Main.h"
#include "viewers/CV_Tool1.h"
#include "viewers/Layouts.h"
#include "viewers/MCA.h"
#include "viewers/SelCol.h"
#include "tests/qt/ScreenSupport.h"
#include "tests/qt/ViewerScreen.h"

namespace lw {
namespace {

using lwtest::W;


void Tick(int n = 2) {
    for (int i = 0; i < n; ++i) ScreenTick();
}

// What the screen shows of a widget now: its part of the window's backing
// store (a grab would paint the widget afresh).
QImage OnScreen(QWidget* w) {
    QWidget* top = w->window();
    const QImage all = top->screen()->grabWindow(top->winId()).toImage();
    return all.copy(QRect(w->mapTo(top, QPoint(0, 0)), w->size()));
}

// The action at the end of a path of the window's menu bar.
QAction* MenuAction(TForm& f, const std::vector<std::string>& path) {
    auto* bar = W(f) ? W(f)->findChild<QMenuBar*>() : nullptr;
    if (!bar) return nullptr;
    QList<QAction*> actions = bar->actions();
    QAction* found = nullptr;
    for (const std::string& step : path) {
        found = nullptr;
        for (QAction* a : actions)
            if (a->text().section('\t', 0, 0) == QString::fromStdString(step)) found = a;
        if (!found) return nullptr;
        if (found->menu()) actions = found->menu()->actions();
    }
    return found;
}
void Choose(TForm& f, const std::vector<std::string>& path) {
    QAction* a = MenuAction(f, path);
    ASSERT_TRUE(a) << path.back();
    a->trigger();
    Tick();
}

class ControlsScreen : public lwtest::OffscreenViewerTest<> {
protected:
    ControlsScreen()
        : OffscreenViewerTest(
              [](const TBoxRequest& r) -> std::optional<TBoxAnswer> { return TBoxAnswer::Button(r.DefaultResult); }) {}
    void SetUp() override {
        OffscreenViewerTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterViewerArrangers();
        RegisterProfileViewerArrangers();
    }
    void TearDown() override {
        SetModalDriver("TdSelCol", {});
        OffscreenViewerTest::TearDown();
        ScreenTick();
    }
    // A step the user takes changes what the screen shows of the widget.
    static void ExpectRepainted(QWidget* w, const std::function<void()>& step, const char* what) {
        const QImage before = OnScreen(w);
        step();
        Tick();
        EXPECT_NE(OnScreen(w), before) << what;
    }
    lwtest::TempDir dir;
    lwtest::HomeGuard home{dir.Path()};
};

// The heat map's track bars and scroll bar, the analyzer's zoom buttons
// and the tool window's colour panel repaint their boxes on screen.
TEST_F(ControlsScreen, PaintBoxesRepaintedByTheirHandlersChangeOnScreen) {
    const std::string table = dir.File("expression.txt");
    {
        std::ofstream out(table);
        out << "Gene\tDescription";
        for (int c = 1; c <= 12; ++c) out << "\tS" << c;
        out << "\n";
        for (int g = 1; g <= 300; ++g) {
            out << "gene" << g << "\tnote";
            for (int c = 1; c <= 12; ++c) out << '\t' << std::sin(g / 9.0) * std::cos(c / 3.0) * 3;
            out << "\n";
        }
    }
    auto* cv = CreateForm<TCV_Form>(nullptr);
    cv->SetBounds(30, 30, 800, 600);
    cv->Show();
    Tick(3);
    SetModalDriver("TdSelCol", [](TForm& f) {
        auto& d = static_cast<TdSelCol&>(f);
        d.SG.SelectCell(3, 2);
        d.SG.DblClick();
        return mrNone;
    });
    PushAnswer(TBoxAnswer::File(table));
    Choose(*cv, {"&File", "Load &Mosaic data"});
    ASSERT_EQ(cv->FD.LineCount, 300);
    QWidget* box = W(cv->PBox1);
    for (const TComponent* c : std::vector<const TComponent*>{&cv->TrackBar_MosaicContrast, &cv->TrackBar_YTilde}) {
        auto* slider = W<QSlider>(*c);
        ASSERT_TRUE(slider);
        slider->setFocus();
        ExpectRepainted(
            box, [slider] { QTest::keyClick(slider, Qt::Key_PageUp); }, slider->objectName().toUtf8());
    }
    auto* bar = W<QScrollBar>(cv->ScrollBar1);
    ASSERT_TRUE(bar);
    ExpectRepainted(
        box, [bar] { QTest::keyClick(bar, Qt::Key_PageDown); }, "scroll bar");

    // The tool window's colour page: the green track bar paints the panel.
    Choose(*cv, {"&Tools", "&Customize"});
    ASSERT_NE(CustomizerWindow, nullptr);
    auto* tabs = W<QTabWidget>(CustomizerWindow->PageControl1);
    ASSERT_TRUE(tabs);
    tabs->setCurrentWidget(W(CustomizerWindow->TS_Colors));
    Tick();
    auto* green = W<QSlider>(CustomizerWindow->TrackBar2);
    ASSERT_TRUE(green);
    green->setFocus();
    QWidget* panel = W(CustomizerWindow->Color_Panel);
    ExpectRepainted(
        panel, [green] { QTest::keyClick(green, Qt::Key_PageUp); }, "colour panel");
    const QImage shown = OnScreen(panel);
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(0, CustomizerWindow->G, 0));

    // The analyzer's zoom buttons.
    const std::string values = dir.File("values.txt");
    {
        std::ofstream out(values);
        for (int i = 0; i < 3000; ++i) out << "s" << i << '\t' << 1000 + 300 * std::sin(i * 0.37) << "\n";
    }
    auto* mca = CreateForm<TBrindle_MCA>(nullptr);
    mca->SetBounds(60, 60, 700, 520);
    mca->Show();
    Tick(3);
    SetModalDriver("TdSelCol", [](TForm& f) {
        auto& d = static_cast<TdSelCol&>(f);
        d.Edit1.SetTextByUser("2");
        d.Button_OK.Click();
        return mrNone;
    });
    PushAnswer(TBoxAnswer::File(values));
    Choose(*mca, {"&File", "&Open"});
    ASSERT_EQ(mca->MCA_Data.Sets[1].DP, 3000);
    for (TSpeedButton* b : {&mca->ToolButton2, &mca->ToolButton3}) {
        auto* button = W<QPushButton>(*b);
        ASSERT_TRUE(button);
        ExpectRepainted(
            W(mca->PBox1), [button] { QTest::mouseClick(button, Qt::LeftButton); }, "zoom button");
    }
}

// The busy window's animation runs on its timer alone.
TEST_F(ControlsScreen, TheBusyWindowAnimatesOnScreen) {
    auto* busy = CreateForm<TfBusyCalc>(nullptr);
    busy->Show();
    Tick(3);
    QWidget* box = W(busy->PaintBox1);
    ASSERT_TRUE(box);
    const QImage first = OnScreen(box);
    // Qt's events only: the timer's, no round asked for by the test.
    EXPECT_TRUE(lwtest::ScreenWaitFor([&] { return OnScreen(box) != first; }, false));
}

// The group set-up dialog: 500 typed over 20010 permutations (the least
// is 10) is what OK reports.
TEST_F(ControlsScreen, ThePermutationCountIsTypedThroughTheKeys) {
    auto* d = CreateForm<Tdttest>(nullptr);
    d->Mode = 2;
    d->SE_PermNum.Value = 20010;
    QTimer::singleShot(0, [d] {
        auto* spin = W<QSpinBox>(d->SE_PermNum);
        ASSERT_TRUE(spin);
        for (QRadioButton* r : W(d->RG_Dist)->findChildren<QRadioButton*>())
            if (r->text() == "Permutations") QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2));
        EXPECT_EQ(spin->value(), 20010);
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, "500");
        Tick();
        EXPECT_EQ(spin->text(), "500");
        QTest::mouseClick(W<QPushButton>(d->Button_OK), Qt::LeftButton);
    });
    d->ShowModal();
    EXPECT_EQ(d->aResult, 0);
    EXPECT_EQ(d->SE_PermNum.Value, 500);
    EXPECT_EQ(d->Dist, "Permutations:500");
}

// The log window's Select all selects the whole text on screen; Copy
// copies it.
TEST_F(ControlsScreen, TheLogWindowSelectsAllAndCopiesIt) {
    Log_Line("first");
    Log_Line("second line");
    ASSERT_NE(LogWindow, nullptr);
    LogWindow->Show();
    Tick(3);
    auto* memo = W<QPlainTextEdit>(LogWindow->Memo);
    ASSERT_TRUE(memo);
    ASSERT_FALSE(memo->textCursor().hasSelection());
    Choose(*LogWindow, {"&Edit", "&Select all"});
    EXPECT_EQ(memo->textCursor().selectedText(), memo->toPlainText().replace('\n', QChar::ParagraphSeparator));
    EXPECT_TRUE(memo->toPlainText().startsWith("first\nsecond line"));
    memo->moveCursor(QTextCursor::Start);  // the user clicks somewhere: nothing selected
    Tick();
    QGuiApplication::clipboard()->clear();
    Choose(*LogWindow, {"&Edit", "&Copy"});
    EXPECT_TRUE(memo->textCursor().hasSelection());
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), LogWindow->Memo.Lines.Text());
    // Another program copies a picture; the same text copied again reaches
    // the system clipboard all the same.
    QImage other(4, 4, QImage::Format_RGB32);
    other.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(other);
    Tick();
    Choose(*LogWindow, {"&Edit", "&Copy"});
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), LogWindow->Memo.Lines.Text());
}

// The file-list dialog's "Up" is as wide as the buttons below it, and a
// click on the right of its face moves the chosen file up.
TEST_F(ControlsScreen, AShortCaptionedButtonTakesClicksOverItsColumnsWidth) {
    RegisterServiceArrangers();
    auto* d = CreateForm<TdFileList>(nullptr);
    for (const char* f : {"a.txt", "b.txt", "c.txt"}) d->List_Files.Items.Add(f);
    d->List_Files.ItemIndex = 2;
    d->Show();
    Tick(3);
    QWidget* up = W(d->Button_Up);
    QWidget* down = W(d->Button_Down);
    ASSERT_TRUE(up && down);
    EXPECT_EQ(up->width(), down->width());
    QWidget* top = up->window();
    const QPoint at(down->mapTo(top, QPoint(down->width() - 6, 0)).x(),
                    up->mapTo(top, QPoint(0, up->height() / 2)).y());
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
    Tick();
    EXPECT_EQ(d->List_Files.Items[1], "c.txt");
    EXPECT_EQ(d->List_Files.ItemIndex, 1);
}

// Radio buttons of one owner are one group: clicked in turn, one of them
// is checked, in the model and on screen; the buttons of another owner are
// a group of their own, whether they lie in a box of their own (C, D) or
// beside the first group on the same panel (E, F). A model that unchecks
// its whole group shows no choice on screen.
TEST_F(ControlsScreen, RadioButtonsOfOneOwnerAreExclusive) {
    class TRadios : public TForm {
    public:
        explicit TRadios(TComponent* o) : TForm(o) {
            Caption = "Radios";
            const char* names[] = {"A", "B", "C", "D", "E", "F"};
            for (int i = 0; i < 6; ++i) All[std::size_t(i)]->Caption = names[i];
            Box.Caption = "Box";
            Arrange(*this, Column({Item(A), Item(B), Item(E), Item(F), Group(Box, {Item(C), Item(D)})}));
        }
        TRadioButton A{this}, B{this};
        TGroupBox Box{this};
        TRadioButton C{&Box}, D{&Box};
        TComponent Other{this};
        TRadioButton E{&Other}, F{&Other};
        std::array<TRadioButton*, 6> All{&A, &B, &C, &D, &E, &F};
    };
    auto* f = CreateForm<TRadios>(nullptr);
    f->A.Checked = true;
    f->C.Checked = true;
    f->SetBounds(40, 40, 300, 260);
    f->Show();
    Tick(3);
    auto expect = [&](const std::array<bool, 6>& checked, const std::string& after) {
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(f->All[std::size_t(i)]->Checked, checked[std::size_t(i)]) << "after " << after << ": " << i;
            auto* r = W<QRadioButton>(*f->All[std::size_t(i)]);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->isChecked(), checked[std::size_t(i)]) << "on screen after " << after << ": " << i;
        }
    };
    struct TStep {
        int Click;
        std::array<bool, 6> Checked;
    } steps[] = {{1, {false, true, true, false, false, false}},
                 {0, {true, false, true, false, false, false}},
                 {0, {true, false, true, false, false, false}},  // a click on the checked one keeps it
                 {3, {true, false, false, true, false, false}},
                 {4, {true, false, false, true, true, false}},  // E beside A and B leaves A checked
                 {1, {false, true, false, true, true, false}},
                 {5, {false, true, false, true, false, true}}};
    for (const TStep& st : steps) {
        QWidget* w = W(*f->All[std::size_t(st.Click)]);
        ASSERT_TRUE(w);
        QWidget* top = w->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, QPoint(8, w->height() / 2)));
        Tick();
        expect(st.Checked, "a click on " + std::to_string(st.Click));
    }
    f->B.Checked = false;
    f->F.Checked = false;
    Tick();
    expect({false, false, false, true, false, false}, "the model unchecked B and F");
}

// A memo and an edit whose models note the middle button's release.
class TTexts : public TForm {
public:
    explicit TTexts(TComponent* o) : TForm(o) {
        Caption = "Texts";
        Memo.Lines.Add("memo text");
        Edit.Text = "edit text";
        for (TControl* c : {static_cast<TControl*>(&Memo), static_cast<TControl*>(&Edit)})
            c->OnMouseUp = [this, c](TObject*, TMouseButton b, TShiftState, int, int) {
                if (b == mbMiddle) Heard.push_back(c);
            };
        Arrange(*this, Column({Item(Memo, 240, 90), Item(Edit, 240)}));
    }
    TMemo Memo{this};
    TEdit Edit{this};
    std::vector<TControl*> Heard;
};

// A middle click at the right end of w, given to its window.
void MiddleClick(QWidget* w) {
    QWidget* top = w->window();
    QTest::mouseClick(top->windowHandle(), Qt::MiddleButton, {}, w->mapTo(top, QPoint(w->width() - 8, 8)));
}

// A middle click into a memo or an edit: no program owns X's primary
// selection on the offscreen platform either, and the widget is handed no
// middle button (Qt's own paste of the selection can crash); the models
// hear the press and the release, and the text stays.
TEST_F(ControlsScreen, AMiddleClickIntoATextWidgetReachesOnlyTheModels) {
    auto* f = CreateForm<TTexts>(nullptr);
    f->SetBounds(40, 40, 320, 220);
    f->Show();
    Tick(3);
    auto* memo = W<QPlainTextEdit>(f->Memo);
    auto* edit = W<QLineEdit>(f->Edit);
    ASSERT_TRUE(memo && edit);
    // Seen by the widgets: a middle press that reached one would move its caret.
    memo->moveCursor(QTextCursor::Start);
    edit->setCursorPosition(0);
    for (QWidget* w : {static_cast<QWidget*>(memo->viewport()), static_cast<QWidget*>(edit)}) {
        MiddleClick(w);
        Tick();
    }
    EXPECT_EQ(f->Heard, (std::vector<TControl*>{&f->Memo, &f->Edit}));
    EXPECT_EQ(memo->textCursor().position(), 0);
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_EQ(f->Memo.Lines.Text(), "memo text\r\n");
    EXPECT_EQ(f->Edit.Text, "edit text");
}

class ProfileScreen : public ControlsScreen {
protected:
    void SetUp() override {
        ControlsScreen::SetUp();
        v = Application.CreateForm<TProfileViewer>();
        std::vector<float> y(101);
        for (int i = 1; i <= 100; ++i) y[std::size_t(i)] = float(10 + i % 20);
        v->Get_Line(0, 100, y, "Profile 1");
        v->Show();
        v->SetBounds(30, 30, 900, 600);
        Tick(3);
    }
    TProfileViewer* v = nullptr;
};

// The camera: a click copies the chart, Shift+click writes a JPEG file and
// Ctrl+click a metafile (the save dialogs answered).
TEST_F(ProfileScreen, TheCameraTakesShiftAndCtrlFromTheClick) {
    auto* camera = W<QPushButton>(v->Win->TB_Camera);
    ASSERT_TRUE(camera);
    Clipboard().SetAsText("text");
    QTest::mouseClick(camera, Qt::LeftButton);
    Tick();
    EXPECT_TRUE(Clipboard().HasBitmap());
    struct TCase {
        Qt::KeyboardModifiers Mods;
        std::string File;
        std::string Magic;
    } cases[] = {{Qt::ShiftModifier, "shot.jpg", "\xFF\xD8\xFF"},
                 {Qt::ControlModifier, "shot.wmf", "\xD7\xCD\xC6\x9A"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string path = dir.File(c.File);
        PushAnswer(TBoxAnswer::File(path));
        QTest::mouseClick(camera, Qt::LeftButton, c.Mods);
        Tick();
        std::ifstream in(path, std::ios::binary);
        std::string head(c.Magic.size(), '\0');
        in.read(head.data(), std::streamsize(head.size()));
        EXPECT_EQ(head, c.Magic);
    }
    // The metafile's own dialog; a name typed with another extension gets
    // that of the metafile written.
    std::string title, filter;
    SetAnswerer([&](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
        if (r.Kind != TBoxKind::SaveDialog) return std::nullopt;
        if (auto* d = dynamic_cast<TSaveDialog*>(r.Dialog)) {
            title = d->Title;
            filter = d->Filter;
        }
        return TBoxAnswer::File(dir.File("camw.png"));
    });
    QTest::mouseClick(camera, Qt::LeftButton, Qt::ControlModifier);
    Tick();
    SetAnswerer(nullptr);
    EXPECT_EQ(title, "Save graph as WindowsMetaFile (WMF)");
    EXPECT_EQ(filter, "WindowsMetaFile (*.wmf)|*.wmf");
    EXPECT_FALSE(std::filesystem::exists(dir.File("camw.png")));
    std::ifstream in(dir.File("camw.wmf"), std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "\xD7\xCD\xC6\x9A");
}

// The Info console runs the line the caret is on: each command typed on a
// line of its own, and an earlier line again after the caret went up to it.
TEST_F(ProfileScreen, TheInfoConsoleRunsTheCaretsLine) {
    auto* tabs = W<QTabWidget>(v->Win->PageControl1);
    ASSERT_TRUE(tabs);
    tabs->setCurrentWidget(W(v->Win->TS_Info));
    Tick();
    auto* memo = W<QPlainTextEdit>(v->Win->Memo);
    ASSERT_TRUE(memo);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    const int first = memo->textCursor().blockNumber();
    const float y0 = float(v->Chart1->Series(0).YValue(0));
    QTest::keyClicks(memo, "edit.transform.multiplyconstant=1;2");
    QTest::keyClick(memo, Qt::Key_Return);
    Tick();
    EXPECT_FLOAT_EQ(float(v->Chart1->Series(0).YValue(0)), 2 * y0);
    // What the command wrote follows; the caret starts a line of its own.
    EXPECT_TRUE(memo->textCursor().block().text().isEmpty());
    QTest::keyClicks(memo, "edit.transform.addconstant=1;5");
    QTest::keyClick(memo, Qt::Key_Return);
    Tick();
    EXPECT_FLOAT_EQ(float(v->Chart1->Series(0).YValue(0)), 2 * y0 + 5);
    // Up to the first command's line, at its end: Enter runs it again.
    QTextCursor c = memo->textCursor();
    c.setPosition(memo->document()->findBlockByNumber(first).position());
    c.movePosition(QTextCursor::EndOfBlock);
    memo->setTextCursor(c);
    QTest::keyClick(memo, Qt::Key_Return);
    Tick();
    EXPECT_FLOAT_EQ(float(v->Chart1->Series(0).YValue(0)), 2 * (2 * y0 + 5));
}

// Two pictures copied in turn with the camera: each reaches the system
// clipboard as the model holds it.
TEST_F(ProfileScreen, EveryPictureCopiedReachesTheSystemClipboard) {
    auto* camera = W<QPushButton>(v->Win->TB_Camera);
    ASSERT_TRUE(camera);
    auto copy = [&] {
        Clipboard().SetAsText("text");
        QTest::mouseClick(camera, Qt::LeftButton);
        Tick();
        TBitmap b;
        EXPECT_TRUE(Clipboard().GetBitmap(b));
        const QImage model = QImage(reinterpret_cast<const uchar*>(b.Data().data()), b.Width(), b.Height(),
                                    b.Width() * 4, QImage::Format_RGBX8888)
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage system = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        EXPECT_FALSE(model.isNull());
        EXPECT_EQ(system, model);
        return system;
    };
    const QImage first = copy();
    v->SetBounds(30, 30, 700, 480);  // another picture: the chart at another size
    Tick(3);
    const QImage second = copy();
    EXPECT_NE(first.size(), second.size());
}

// On a real X display where no program owns the primary selection, a
// middle click into a memo leaves the program running (Qt's own paste of
// the selection dies there). The click runs in a child process of its own
// on that display: this one shows its windows offscreen.
TEST(XDisplay, AMiddleClickIntoAMemoWithNoSelectionOwnerKeepsTheProgram) {
    if (std::getenv("LW_X_MIDDLE_CHILD")) {
        ASSERT_TRUE(lwtest::StartScreenOn("xcb"));
        auto* f = CreateForm<TTexts>(nullptr);
        f->SetBounds(40, 40, 320, 220);
        f->Show();
        Tick(3);
        auto* memo = W<QPlainTextEdit>(f->Memo);
        ASSERT_TRUE(memo);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(memo->window()));
        ASSERT_FALSE(QGuiApplication::clipboard()->ownsSelection());
        MiddleClick(memo->viewport());
        Tick(3);
        EXPECT_EQ(f->Heard, std::vector<TControl*>{&f->Memo});
        EXPECT_EQ(f->Memo.Lines.Text(), "memo text\r\n");
        Application.ResetForTest();
        Tick();
        StopScreen();
        return;
    }
    const std::string display = lwtest::DesktopDisplay();
    if (display.empty()) {
        if (lwtest::DesktopRequired()) FAIL() << "no X server (the desktop fixture did not start)";
        GTEST_SKIP() << "no local X display";
    }
    lwtest::TempDir home;
    const std::string out = home.File("child.txt");
    const std::string cmd =
        "DISPLAY='" + display + "' LW_X_MIDDLE_CHILD=1 LEDGERWICK_HOME='" + home.Path() + "' /proc/" +
        std::to_string(getpid()) +
        "/exe --gtest_filter=XDisplay.AMiddleClickIntoAMemoWithNoSelectionOwnerKeepsTheProgram > '" + out + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream in(out);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rc, 0) << said;
    EXPECT_NE(said.find("[  PASSED  ] 1 test"), std::string::npos) << said;
}

// The log window's long lines: each new line shows from its start (the
// caret where a memo's Lines.Add leaves it, at the start of the new line),
// the view is scrolled as far as its bar's value says, and the bar shows its
// thumb (the darker part of the bar, as the user reads it) where the view
// is: at the left, moving right with the right arrow.
TEST_F(ControlsScreen, TheLogWindowsHorizontalBarShowsItsThumbWhereTheViewIs) {
    Log_Line("Normalisation history :");
    Log_Line("X-Data : I1 : /a/rather/long/folder/name/" + std::string(120, 'x') + "/array_01.txt; Column 2");
    ASSERT_NE(LogWindow, nullptr);
    LogWindow->SetBounds(100, 100, 640, 480);
    LogWindow->Show();
    Tick(3);
    auto* memo = W<QPlainTextEdit>(LogWindow->Memo);
    ASSERT_TRUE(memo);
    QScrollBar* bar = memo->horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_GT(bar->maximum(), 0);
    // The left edge of the text, against the view: left of it by the value.
    auto textX = [&] {
        QTextCursor c(memo->document());
        c.setPosition(0);
        return memo->cursorRect(c).x() - int(memo->document()->documentMargin());
    };
    // Where the thumb lies, as a fraction of the bar's width; -1 when it does
    // not stand out as the bar's darker part (the groove beside it would
    // read as the thumb).
    auto thumbAt = [&] {
        const QImage img = bar->grab().toImage();
        QStyleOptionSlider o;
        o.initFrom(bar);
        o.orientation = bar->orientation();
        o.minimum = bar->minimum();
        o.maximum = bar->maximum();
        o.sliderPosition = o.sliderValue = bar->value();
        o.pageStep = bar->pageStep();
        o.singleStep = bar->singleStep();
        o.upsideDown = bar->invertedAppearance();
        o.subControls = QStyle::SC_All;
        const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, bar);
        const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarGroove, bar);
        const int y = bar->height() / 2;
        double in = 0, out = 0, nin = 0, nout = 0;
        for (int x = groove.left() + 2; x < groove.right() - 2; ++x) {
            if (x < thumb.left() - 2 || x > thumb.right() + 2) {
                out += qGray(img.pixel(x, y)), ++nout;
            } else if (x > thumb.left() + 2 && x < thumb.right() - 2) {
                in += qGray(img.pixel(x, y)), ++nin;
            }
        }
        if (nin == 0 || nout == 0 || in / nin + 8 > out / nout) return -1.0;
        return double(thumb.center().x()) / double(bar->width());
    };
    // Opened on the new line's start: the beginnings of the lines in sight.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_NEAR(textX(), 0, 2);
    const double left = thumbAt();
    EXPECT_GE(left, 0);
    EXPECT_LT(left, 0.5);
    // The right arrow, clicked until the bar stands at its end.
    const QPoint rightArrow(bar->width() - bar->height() / 2, bar->height() / 2);
    for (int i = 0; i < 400 && bar->value() < bar->maximum(); ++i) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, rightArrow);
        Tick(1);
    }
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_NEAR(textX(), -bar->value(), 2);
    EXPECT_GT(thumbAt(), 0.5);
    // Another line written: the view goes back to the lines' beginnings.
    Log_Line("Y-Data : I2 : /a/rather/long/folder/name/" + std::string(120, 'y') + "/array_02.txt; Column 3");
    Tick(2);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_NEAR(textX(), 0, 2);
}

// The log clears itself at its line limit: the lines written
// after the clear, the newest last, are what the window shows, whole from
// their starts, also when the clear and the new lines reach the screen in
// one round.
TEST_F(ControlsScreen, TheLogWindowShowsItsNewestLineAfterItsClearAtTheLineLimit) {
    const std::string wide = " : /a/rather/long/folder/name/" + std::string(150, 'z') + "/array.txt";
    Log_Line("line 1" + wide);
    ASSERT_NE(LogWindow, nullptr);
    LogWindow->SetBounds(100, 100, 640, 480);
    LogWindow->Show();
    for (int i = 2; i <= 2501; ++i) Log_Line("line " + std::to_string(i) + wide);
    Tick(3);
    auto* memo = W<QPlainTextEdit>(LogWindow->Memo);
    ASSERT_TRUE(memo);
    // Whether the line with this start is in the view, from its left end.
    auto inSight = [&](const QString& start) {
        const QTextBlock b = memo->document()->find(start).block();
        if (!b.isValid()) return false;
        QTextCursor c(b);
        const QRect r = memo->cursorRect(c);
        return memo->viewport()->rect().contains(r) && r.x() <= int(memo->document()->documentMargin()) + 2;
    };
    EXPECT_TRUE(inSight("line 2501 :"));
    // 110 lines more, the first after the clear, in one round.
    for (int i = 2502; i <= 2611; ++i) Log_Line("line " + std::to_string(i) + wide);
    Log_Line("12610 matches found.");
    Tick(3);
    EXPECT_LT(LogWindow->Memo.Lines.Count(), 2000);
    EXPECT_TRUE(inSight("12610 matches found."));
    EXPECT_TRUE(inSight("line 2611 :"));
    EXPECT_EQ(memo->horizontalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace lw
