// Dialogs and small windows on the screen, answered with keys and clicks:
// a save dialog asks before it replaces an existing file; a file dialog
// opens no file it lists or is typed the name of (a named pipe there keeps
// it answering); every form of the screen check's list with OK and
// Cancel has them as its Default and Cancel buttons, and Esc and Enter
// answer the group set-up dialog and the column selector; the busy window
// opens at its laid-out size centred on its owner; the table editor's Sort
// button opens its menu at the button.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "pages/compute/dttest.h"
#include "profileviewer/ProfLayouts.h"
#include "profileviewer/dSel_HM_Col.h"
#include "services/dIn2Param.h"
#include "profileviewer/TabEdit.h"
#include "profileviewer/dUMWW.h"
#include "root/Form1.h"
#include "services/dBusyBar.h"
#include "tests/qt/ScreenSupport.h"
#include "tests/qt/WindowOpeners.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/qt/QtScreen.h"
#include "viewers/Layouts.h"
#include "viewers/SelCol.h"

namespace lw {
namespace {

using lwtest::W;

void Tick(int n = 3) {
    for (int i = 0; i < n; ++i) ScreenTick();
}

// Runs fn once a widget of type T is the active modal window.
template <class T>
void WhenShown(std::function<void(T&)> fn) {
    lwtest::OnNextDialog<T>(std::move(fn));
}


// The dialog's name box: the text typed over what it holds, the completion
// list it opens closed again.
QLineEdit* TypeName(QFileDialog& d, const QString& name) {
    auto* edit = d.findChild<QLineEdit*>("fileNameEdit");
    if (!edit) return nullptr;
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, name);
    if (QWidget* list = QApplication::activePopupWidget()) QTest::keyClick(list, Qt::Key_Escape);
    return edit;
}

class ScreenDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lwtest::StartOffscreenScreen());
        Application.ResetForTest();
        ClearAnswers();
        SetAnswerer({});
        SetBoxEcho(false);
        RegisterViewerArrangers();
        RegisterProfileViewerArrangers();
    }
    void TearDown() override {
        Application.ResetForTest();
        Tick();
        ClearAnswers();
    }
    lwtest::TempDir dir;
};

// The file is there: Enter in the save dialog asks first; No keeps the
// dialog open and the file as it was. The dialog's model asks for no
// question (the scatter plot's saves propose their source table's name).
TEST_F(ScreenDialogs, ASaveDialogAsksBeforeItReplacesAnExistingFile) {
    const std::string table = dir.File("table.txt");
    lwtest::TempDir::Write(table, "ID\tx\r\nP1\t1\r\n");
    TSaveDialog save;
    save.InitialDir = dir.Path();
    save.Filter = "Text files (*.txt)|*.txt";
    save.FileName = table;
    ASSERT_FALSE(save.Options & ofOverwritePrompt);
    QString asked;
    bool stillOpen = false;
    WhenShown<QFileDialog>([&](QFileDialog& d) {
        QLineEdit* name = TypeName(d, QString::fromStdString(table));
        ASSERT_TRUE(name);
        WhenShown<QMessageBox>([&](QMessageBox& box) {
            asked = box.text();
            QAbstractButton* no = box.button(QMessageBox::No);
            ASSERT_TRUE(no);
            QTest::mouseClick(no, Qt::LeftButton);
            QTimer::singleShot(50, [&] {
                stillOpen = d.isVisible();
                QTest::keyClick(&d, Qt::Key_Escape);
            });
        });
        QTest::keyClick(name, Qt::Key_Return);
        // No question came: the dialog has gone already.
        QTimer::singleShot(lwtest::kScreenGuardMs, [open = QPointer<QFileDialog>(&d)] {
            if (open && open->isVisible()) open->reject();
        });
    });
    const bool chosen = save.Execute();
    EXPECT_TRUE(asked.contains("table.txt")) << asked.toStdString();
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(lwtest::TempDir::Read(table), "ID\tx\r\nP1\t1\r\n");
}

// The access time of a file, in nanoseconds.
long long AccessTime(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.st_atim.tv_sec) * 1000000000LL + st.st_atim.tv_nsec;
}

// A table whose last reading is older than its last change: reading it
// again moves its access time (as relatime mounts keep it).
std::string UnreadTable(const lwtest::TempDir& dir, const std::string& name) {
    const std::string path = dir.File(name);
    lwtest::TempDir::Write(path, "ID\tx\r\nP1\t1\r\n");
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[1]);
    times[0] = times[1];
    times[0].tv_sec -= 7200;
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    return path;
}

// The file dialog tells a file's type from its name alone: it opens no file
// of the folder it lists, nor the one whose name is typed. A named pipe
// without a writer, opened, would keep it waiting for good (so would a file
// on a stalled network mount). Should it wait anyway, a writer opens the
// pipe after a while, so that the test ends.
TEST_F(ScreenDialogs, AFileDialogOpensNoFileItListsOrIsTypedANameOf) {
    const std::string pipe = dir.File("slow writer.txt");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string table = UnreadTable(dir, "spots.dat1");
    const long long read = AccessTime(table);
    std::atomic<bool> done{false}, rescued{false};
    std::thread rescue([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        while (!done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // A reader that waits in open() lets this one in; give it an end.
        while (!done) {
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                rescued = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    TOpenDialog open;
    open.InitialDir = dir.Path();
    open.Filter = "All files (*)|*";
    int typed = 0;
    WhenShown<QFileDialog>([&](QFileDialog& d) {
        // The folder listed with its types, then each name typed letter by
        // letter (the dialog looks each name up as it grows).
        d.setViewMode(QFileDialog::Detail);
        QTest::qWait(300);
        for (const std::string& name : {table, pipe})
            if (TypeName(d, QString::fromStdString(name))) ++typed;
        QTest::qWait(300);
        if (QAbstractButton* cancel = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)) {
            QTest::mouseClick(cancel, Qt::LeftButton);
            ++typed;
        }
    });
    const bool chosen = open.Execute();
    done = true;
    rescue.join();
    EXPECT_EQ(typed, 3);
    EXPECT_FALSE(chosen);
    EXPECT_FALSE(rescued) << "the dialog waited on the pipe";
    EXPECT_EQ(AccessTime(table), read) << "the dialog read the table";
}

// A message box is as wide as its caption needs beside the title bar's
// buttons, however short its text; one whose text is taller than the screen
// (a long list of group members) fits the screen, its text scrolling to the
// last line, its OK in sight.
TEST_F(ScreenDialogs, AMessageBoxShowsItsCaptionWholeAndScrollsATextTallerThanTheScreen) {
    const std::string caption = "Brindlecore - Dotplot : Save data";
    int width = 0, needs = 0;
    WhenShown<QMessageBox>([&](QMessageBox& box) {
        width = box.width();
        needs = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(box.windowTitle()) + 100;
        QTest::keyClick(&box, Qt::Key_Return);
    });
    MessageBox("Done.", caption, MB_OK);
    EXPECT_GE(width, needs) << "a box " << width << " pixels wide for \"" << caption << "\"";

    std::string members;
    for (int i = 1; i <= 200; ++i) members += "Group 1 : sample_" + std::to_string(i) + "\n";
    members += "last member";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect shown;
    bool lastInSight = false, okInSight = false;
    WhenShown<QMessageBox>([&](QMessageBox& box) {
        shown = box.frameGeometry();
        if (auto* area = box.findChild<QScrollArea*>()) {
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            QApplication::processEvents();
            auto* label = qobject_cast<QLabel*>(area->widget());
            if (label) {
                const int last = label->height() - label->fontMetrics().height();
                lastInSight = area->viewport()->rect().contains(
                    label->mapTo(area->viewport(), QPoint(4, last)));
            }
        }
        for (QAbstractButton* ok : box.buttons())
            okInSight = box.rect().contains(QRect(ok->mapTo(&box, QPoint(0, 0)), ok->size()));
        QTest::keyClick(&box, Qt::Key_Return);
    });
    MessageBox(members, "Ledgerwick", MB_OK);
    EXPECT_LE(shown.height(), screen.height()) << shown.height() << " pixels on a screen of " << screen.height();
    EXPECT_TRUE(lastInSight) << "the last member cannot be scrolled to";
    EXPECT_TRUE(okInSight);
}

// An input box is as wide as its caption needs too, however short its
// prompt ("VEXO - Set tranparency" showed as "VEXO …arency").
TEST_F(ScreenDialogs, AnInputBoxShowsItsCaptionWhole) {
    for (const std::string caption : {"VEXO - Set tranparency", "ProfileViewer - Change series type"}) {
        int width = 0, needs = 0;
        WhenShown<QInputDialog>([&](QInputDialog& box) {
            width = box.width();
            needs =
                QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(box.windowTitle()) + 100;
            QTest::keyClick(&box, Qt::Key_Return);
        });
        std::string value = "7";
        EXPECT_TRUE(InputQuery(caption, "x", value));
        EXPECT_EQ(value, "7");
        EXPECT_GE(width, needs) << "a box " << width << " pixels wide for \"" << caption << "\"";
    }
}

// A dialog form is as wide as its caption needs beside the title bar's
// buttons, as a box is: "VEXO - Select Heatmap colors" was cut at 260 pixels.
TEST_F(ScreenDialogs, ADialogFormShowsItsCaptionWhole) {
    auto check = [](TForm& form) {
        int width = 0, needs = 0;
        std::string title;
        WhenShown<QWidget>([&](QWidget& w) {
            width = w.width();
            title = w.windowTitle().toStdString();
            needs = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(w.windowTitle()) + 100;
            QTest::keyClick(&w, Qt::Key_Escape);
        });
        form.ShowModal();
        EXPECT_FALSE(title.empty());
        EXPECT_GE(width, needs) << "a dialog " << width << " pixels wide for \"" << title << "\"";
    };
    check(*Application.CreateForm<TSel_HM_Col>());
    auto* range = Application.CreateForm<TdInput_2Parameter>();
    range->aCaption = "VEXO - Profile-viewer - Set common y-scale";
    range->aLabel1 = "Min";
    range->aLabel2 = "Max";
    check(*range);
}

// Every form of the screen check's list that has an OK and a Cancel button
// has them as its Default and Cancel buttons.
class ScreenForms : public lwtest::ScreenWindowsTest {
public:
    void SetUp() override {
        ScreenWindowsTest::SetUp();
        // Boxes the windows open as they start take their default; a test
        // that answers a form on screen says so.
        SetAnswerer([](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
            if (r.Kind >= TBoxKind::OpenDialog) return TBoxAnswer::Cancel();
            TBoxAnswer a = TBoxAnswer::Button(r.DefaultResult);
            a.Text = r.Value;
            return a;
        });
        SetModalDriver("", [](TForm&) { return mrCancel; });
    }
    void TearDown() override {
        SetModalDriver("", {});
        ScreenWindowsTest::TearDown();
    }
};

TEST_F(ScreenForms, EveryFormWithOkAndCancelHasThemAsDefaultAndCancel) {
    for (const lwtest::TWindowCase& c : lwtest::Windows()) {
        TForm* form = c.Open(*this);
        ASSERT_TRUE(form) << c.Name;
        const TButton *ok = nullptr, *cancel = nullptr;
        for (TControl* ctl : ControlsOf(form)) {
            auto* b = dynamic_cast<TButton*>(ctl);
            if (!b || !b->Visible) continue;
            std::string t = b->Caption;
            std::erase(t, '&');
            if (t == "OK") ok = b;
            if (t == "Cancel") cancel = b;
        }
        if (ok && cancel) {
            EXPECT_TRUE(ok->Default) << c.Name << ": OK is not the Default button";
            EXPECT_TRUE(cancel->Cancel) << c.Name << ": Cancel is not the Cancel button";
        }
        form->Hide();
        Tick();
    }
}

// Esc and Enter, pressed in the shown modal form where its focus is: Esc
// answers Cancel, Enter OK.
TEST_F(ScreenDialogs, EscAndEnterAnswerTheGroupSetUpDialogAndTheColumnSelector) {
    struct TCase {
        const char* Name;
        std::function<std::unique_ptr<TForm>()> Make;
        std::function<int&(TForm&)> Answer;  // 0 OK, -1 Cancel
    };
    const std::vector<TCase> cases = {
        {"Tdttest", [] { return std::make_unique<Tdttest>(nullptr); },
         [](TForm& f) -> int& { return dynamic_cast<Tdttest&>(f).aResult; }},
        {"TdSelCol",
         [this] {
             // As the scatter plot opens it on a table: three roles preset.
             const std::string table = dir.File("spots.txt");
             lwtest::TempDir::Write(table, "ID\tCy3\tCy5\tName\r\nP1\t100\t200\tg1\r\nP2\t300\t150\tg2\r\n");
             auto sel = std::make_unique<TdSelCol>(nullptr);
             for (int i = 1; i <= 3; ++i) sel->Selection[std::size_t(i)] = WORD(i + 1);
             sel->SelNum = 3;
             sel->FIleName = table;
             return sel;
         },
         [](TForm& f) -> int& { return dynamic_cast<TdSelCol&>(f).aResult; }},
    };
    for (const TCase& c : cases)
        for (auto [key, want] : {std::pair{Qt::Key_Escape, -1}, std::pair{Qt::Key_Return, 0}}) {
            std::unique_ptr<TForm> f = c.Make();
            c.Answer(*f) = 99;
            const HWND h = f->Handle();
            bool pressed = false;
            // Unanswered: closed, so that the test goes on (and fails).
            QTimer guard;
            guard.setSingleShot(true);
            guard.setInterval(lwtest::kScreenGuardMs);
            QObject::connect(&guard, &QTimer::timeout, [h] {
                if (TForm* open = FindWindowByHandle(h); open && open->InModal()) open->ModalResult = mrAbort;
                Tick(1);
            });
            WhenShown<QDialog>([&, key](QDialog& d) {
                d.activateWindow();
                QWidget* to = QApplication::focusWidget() && d.isAncestorOf(QApplication::focusWidget())
                                  ? QApplication::focusWidget()
                                  : &d;
                QTest::keyClick(to, key);
                pressed = true;
                guard.start();
            });
            f->ShowModal();
            guard.stop();
            EXPECT_TRUE(pressed) << c.Name;
            EXPECT_EQ(c.Answer(*f), want) << c.Name << (key == Qt::Key_Escape ? ": Esc" : ": Enter");
            f.reset();
            Tick();
        }
}

// The two-group window's results, evaluated on its example data: the
// headings and values of Mean-U, SDev-U and z show whole in their columns.
TEST_F(ScreenForms, TheTwoGroupWindowShowsItsMeanAndDeviationOfUWhole) {
    TForm* f = nullptr;
    for (const lwtest::TWindowCase& c : lwtest::Windows())
        if (c.Name == "TdUMannWhitneyWilcoxon") f = c.Open(*this);
    auto* d = dynamic_cast<TdUMannWhitneyWilcoxon*>(f);
    ASSERT_TRUE(d);
    Tick();
    auto* view = W<QTableView>(d->TwoUnpaired_SG1);
    ASSERT_TRUE(view);
    const TStringGrid& g = d->TwoUnpaired_SG1;
    for (int c = 9; c <= 11; ++c)
        for (int r = 0; r < g.RowCount(); ++r) {
            const QString text = QString::fromStdString(g.Cell(c, r));
            const QFontMetrics fm(r == 0 ? view->horizontalHeader()->font() : view->font());
            EXPECT_LE(fm.horizontalAdvance(text) + 8, view->columnWidth(c - g.FixedCols))
                << "\"" << text.toStdString() << "\" in a column of " << view->columnWidth(c - g.FixedCols);
        }
    EXPECT_EQ(g.Cell(9, 0), "Mean-U");
    EXPECT_FALSE(g.Cell(10, 2).empty());
}

// The busy window opens centred on its owner at the size its label and bar
// need, not at a stored 640 x 480 with the bar in a corner.
TEST_F(ScreenForms, TheBusyWindowOpensAtItsLaidOutSizeCentredOnItsOwner) {
    TForm1& main = Main();
    auto* busy = CreateForm<TBusyBar>(&main);
    busy->Show();
    Tick();
    QWidget* w = W(*busy);
    QWidget* track = W(busy->Track);
    ASSERT_TRUE(w && track);
    const QRect owner = W(main)->geometry();
    EXPECT_LE((w->geometry().center() - owner.center()).manhattanLength(), 4)
        << w->geometry().x() << "," << w->geometry().y() << " " << w->width() << "x" << w->height();
    // The bar fills the window's width but for its margins.
    EXPECT_LE(w->width(), track->width() + 40) << w->width() << " for a bar of " << track->width();
    EXPECT_LT(w->height(), 200);
}

// The Sort button's menu drops down from the button, where the user clicked.
TEST_F(ScreenForms, TheTableEditorsSortButtonOpensItsMenuAtTheButton) {
    auto* e = CreateForm<TfTableEditor>(&Main());
    e->SetBounds(200, 150, 600, 400);
    e->Show();
    Tick();
    QWidget* button = W(e->TB_Sort);
    ASSERT_TRUE(button);
    button->window()->activateWindow();
    (void)QTest::qWaitForWindowActive(button->window(), 1000);
    QTest::mouseClick(button, Qt::LeftButton);
    Tick(2);
    QMenu* menu = nullptr;
    for (int i = 0; i < 50 && !menu; ++i) {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QApplication::processEvents();
    }
    ASSERT_TRUE(menu) << "no menu opened";
    const QPoint corner = button->mapToGlobal(QPoint(0, button->height()));
    EXPECT_LE(std::abs(menu->geometry().left() - corner.x()), 4) << menu->geometry().left() << " vs " << corner.x();
    EXPECT_LE(std::abs(menu->geometry().top() - corner.y()), 10) << menu->geometry().top() << " vs " << corner.y();
    menu->close();
}

}  // namespace
}  // namespace lw
