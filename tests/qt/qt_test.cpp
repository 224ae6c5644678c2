// The screen on Qt's offscreen platform: widgets for every page's controls,
// a merge clicked and typed through, the row filter's choices, the watch
// folder's Start button, a message box answered on screen, a paint box's
// drag in canvas coordinates; with LW_SCREENSHOT_DIR set, a picture of every
// page and dialog (scripts/screenshots.sh).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QAbstractAnimation>
#include <QClipboard>
#include <QLabel>
#include <QProgressBar>
#include <QMimeData>
#include <QUrl>
#include <QGroupBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QWindow>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "pages/app/FilesPage.h"
#include "pages/app/GLMatch.h"
#include "pages/app/MergePage.h"
#include "pages/app/RowFilterPage.h"
#include "pages/batch/ServerPage.h"
#include "profileviewer/ProfFile.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/ProfWindow.h"
#include "root/Display.h"
#include "root/Form1.h"
#include "services/dIn2Param.h"
#include "services/dInput1.h"
#include "services/BusyCalc.h"
#include "services/bcHint.h"
#include "services/fLogwin.h"
#include "pages/batch/EditOldPage.h"
#include "viewers/RatView.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "tests/qt/MainScreen.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/windows/Arrangement.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/PaintBox.h"
#include "toolkit/qt/QtGrid.h"
#include "toolkit/qt/QtScreen.h"
#include "tests/qt/ScreenSupport.h"

namespace lw {
namespace {

using lwtest::W;
using lwtest::HeadlessAnswer;


// Boxes take their headless answer unless a test answers them on screen.

class ScreenTest : public lwtest::MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        if (HasFatalFailure()) return;
        SetAnswerer(HeadlessAnswer);
    }
    // The main window, arranged and shown.
    TForm1& Main() {
        TForm1& f = ArrangedMain();
        f.Show();
        ScreenTick();
        return f;
    }
    static void Tick(int n = 2) {
        for (int i = 0; i < n; ++i) ScreenTick();
    }
    static void Click(QWidget* w, QPoint at = {}) {
        ASSERT_TRUE(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
        Tick();
    }
    // A click on a radio button's circle.
    static void ClickRadio(QRadioButton* b) { Click(b, QPoint(8, b->height() / 2)); }
    static void ShowPage(TForm1& f, TTabSheet& sheet) {
        auto* tabs = W<QTabWidget>(f.PageControl1);
        ASSERT_TRUE(tabs);
        tabs->setCurrentWidget(W(sheet));  // as a click on its tab
        Tick();
        ASSERT_EQ(f.PageControl1.ActivePage(), &sheet);
    }
    // A click on the cell (col, row) of a grid, in the grid's own coordinates.
    static void ClickCell(TStringGrid& g, int col, int row) {
        auto* view = W<QTableView>(g);
        ASSERT_TRUE(view);
        auto* m = view->model();
        QModelIndex i = m->index(row - g.FixedRows, col - g.FixedCols);
        view->scrollTo(i);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
        Tick();
    }
};

// Every control named by an Omit node of a window's arrangements.
void Omitted(const TArrangeNode& n, std::set<const TControl*>& out) {
    if (n.Kind == TArrangeNode::Omit) out.insert(n.Ctl);
    for (const auto& c : n.Items) Omitted(c, out);
}

TEST_F(ScreenTest, EveryPageShowsAWidgetForEachOfItsControls) {
    TForm1& f = Main();
    f.View_TS_ShowHide_All(true);
    Tick();
    std::set<const TControl*> omitted;
    for (const tPageInfo& p : f.PageTable()) {
        ASSERT_TRUE(W(*p.Sheet)) << p.Caption;
        if (p.Sheet->Arrangement) Omitted(*p.Sheet->Arrangement, omitted);
    }
    auto* tabs = W<QTabWidget>(f.PageControl1);
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->count(), f.PageControl1.PageCount());
    int missing = 0;
    for (TControl* c : ControlsOf(&f)) {
        if (omitted.count(c)) continue;
        if (auto* s = dynamic_cast<TTabSheet*>(c); s && s->PageControl()) continue;
        if (!W(*c)) {
            ++missing;
            ADD_FAILURE() << "no widget for a " << typeid(*c).name() << " captioned \"" << c->Caption << "\"";
        }
    }
    EXPECT_EQ(missing, 0);
    // The View menu's rule reaches the tabs: "Hide all" hides the optional pages.
    f.View_TS_HideallClick(nullptr);
    Tick();
    EXPECT_FALSE(tabs->isTabVisible(f.PageControl1.IndexOf(&f.TabSheet9)));
    EXPECT_TRUE(tabs->isTabVisible(f.PageControl1.IndexOf(&f.TabSheet2)));
}

TEST_F(ScreenTest, AControlWithoutAnArrangementStillAppearsOnItsPage) {
    class TTwoPages : public TForm {
    public:
        explicit TTwoPages(TComponent* o) : TForm(o) {
            Pages.AddPage(A);
            Pages.AddPage(B);
            Arrange(A, Column({Item(First)}));
            Arrange(*this, Column({Item(Pages).Fill()}));
            New.Caption = "Added later";
        }
        TTabSheet A{this}, B{this};
        TPageControl Pages{this};
        TButton First{this};
        TCheckBox New{this};  // no arrangement names it
        TEdit Alone{this};
    };
    auto* f = CreateForm<TTwoPages>(nullptr);
    f->Show();
    Tick();
    auto* box = W<QCheckBox>(f->New);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Added later");
    EXPECT_TRUE(W(f->A)->isAncestorOf(box));  // on the page of the control before it
    ASSERT_TRUE(W<QLineEdit>(f->Alone));
    f->New.Click();
    Tick();
    EXPECT_TRUE(box->isChecked());
}

TEST_F(ScreenTest, AMergeClickedAndTypedThroughWritesItsResult) {
    WriteText(WorkFile("fix.txt"), "ID\tName\r\nk1\tone\r\nk2\ttwo\r\n");
    WriteText(WorkFile("a.txt"), "Val\tKey\r\n5\tk2\r\n7\tk1\r\n");
    TForm1& f = Main();
    TFilesPage& fp = *f.FilesPage;
    // Files page: the folder, the file clicked, "Add->", one header line.
    fp.DirectoryListBox1.SetDirectory(Work());
    Tick();
    auto* files = W<QListWidget>(fp.FileListBox1);
    ASSERT_TRUE(files);
    auto found = files->findItems("a.txt", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    files->scrollToItem(found[0]);
    Click(files->viewport(), files->visualItemRect(found[0]).center());
    Click(W(fp.Button5));
    ASSERT_EQ(f.List_Files.Items.Count(), 1);
    EXPECT_EQ(f.List_Files.Items[0], WorkFile("a.txt"));
    auto* spin = W<QSpinBox>(f.SE_HeaderLines);
    ASSERT_TRUE(spin);
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, "1");
    Tick();
    EXPECT_EQ(f.SE_HeaderLines.Value, 1);

    // Merge page: the fixed file typed, both link columns clicked, the run.
    ShowPage(f, f.TabSheet2);
    TMergePage& m = *f.MergePage;
    auto* edit = W<QLineEdit>(m.Edit_SourceFile);
    ASSERT_TRUE(edit);
    QTest::keyClicks(edit, QString::fromStdString(WorkFile("fix.txt")));
    Tick();
    EXPECT_EQ(m.Edit_SourceFile.Text, WorkFile("fix.txt"));
    ShowPage(f, f.TabSheet1);
    ShowPage(f, f.TabSheet2);  // entering the page previews both files
    EXPECT_EQ(m.SG1.Cells(1, 1), "ID");
    ClickCell(m.SG1, 1, 1);
    ClickCell(m.SG2, 2, 1);
    EXPECT_EQ(m.FixLink, 1);
    EXPECT_EQ(m.VarLink, 2);
    // The link column is drawn on grey, as the page's draw handler says.
    auto* view = W<QTableView>(m.SG1);
    QVariant bg = view->model()->data(view->model()->index(1, 0), Qt::BackgroundRole);
    EXPECT_EQ(bg.value<QColor>(), QColor(223, 223, 223));
    for (QRadioButton* b : W(m.RadioGroup1)->findChildren<QRadioButton*>())
        if (b->text() == "Append at end") ClickRadio(b);
    EXPECT_EQ(m.RadioGroup1.ItemIndex, 1);
    Click(W(m.Button_Rebuild));
    EXPECT_EQ(ReadText(WorkFile("a.txt_mrg")), "Val\tKey\tID\tName\r\n5\tk2\tk2\ttwo\r\n7\tk1\tk1\tone\r\n");
    // Entered again, the page previews both files anew; the headings still
    // mark the link columns that stay set.
    ShowPage(f, f.TabSheet1);
    ShowPage(f, f.TabSheet2);
    auto heading = [&](TStringGrid& g, int col) {
        return W<QTableView>(g)->model()->headerData(col - 1, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
    };
    EXPECT_EQ(heading(m.SG1, 1), "Link");
    EXPECT_EQ(heading(m.SG1, 2), "2");
    EXPECT_EQ(heading(m.SG2, 2), "Link");
    EXPECT_EQ(m.FixLink, 1);
    // A click on the marked column unsets it, and the heading says so.
    ClickCell(m.SG1, 1, 1);
    EXPECT_EQ(m.FixLink, 0);
    EXPECT_EQ(heading(m.SG1, 1), "1");
    ClickCell(m.SG1, 1, 1);  // and set again for the runs below
    EXPECT_EQ(m.FixLink, 1);

    // A run over a few lines leaves no bar busy (a bar whose maximum is not
    // above its minimum is empty): the idle window animates nothing, so no
    // timer but the signal watch's runs.
    const QList<QProgressBar*> bars = W(f)->findChildren<QProgressBar*>();
    ASSERT_EQ(bars.size(), 3);
    for (QProgressBar* bar : bars) {
        EXPECT_LT(bar->minimum(), bar->maximum());
        EXPECT_EQ(bar->value(), bar->minimum());
    }
    struct TTimerCount : QObject {
        int Timers = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Timer) ++Timers;
            return false;
        }
    } count;
    qApp->installEventFilter(&count);
    QTest::qWait(1000);
    qApp->removeEventFilter(&count);
    // An animated bar would take some sixty a second; the signal watch and a
    // caret's blinking take six.
    EXPECT_LE(count.Timers, 15);
    for (QProgressBar* bar : bars)
        for (QAbstractAnimation* a : bar->findChildren<QAbstractAnimation*>())
            EXPECT_NE(a->state(), QAbstractAnimation::Running);

    // A file that cannot be read stops the next run: the bars and the
    // status panel end as at the normal end of a run.
    f.List_Files.Items.Add(WorkFile("gone.txt"));
    Click(W(m.Button_Rebuild));
    EXPECT_NE(f.Memo1.Lines.Text().find("gone.txt"), std::string::npos);
    EXPECT_EQ(f.StatusBar1.Panels[4].Text, "");
    const QList<QLabel*> panels = W(f.StatusBar1)->findChildren<QLabel*>();
    ASSERT_GE(panels.size(), 5);
    EXPECT_EQ(panels[4]->text(), "");
    for (QProgressBar* bar : bars) EXPECT_EQ(bar->value(), bar->minimum());
}

TEST_F(ScreenTest, RowFilterPassRemoveAndAndOrFromTheWidgets) {
    TForm1& f = Main();
    ShowPage(f, f.TabSheet4);
    TRowFilterPage& p = *f.RowFilterPage;
    // The group's buttons in the order of its items.
    auto buttons = [](TControl& c) {
        auto list = W(c)->findChildren<QRadioButton*>();
        std::sort(list.begin(), list.end(), [](QRadioButton* a, QRadioButton* b) { return a->x() < b->x() || (a->x() == b->x() && a->y() < b->y()); });
        return list;
    };
    ASSERT_EQ(buttons(p.RG_RowFilter_PassRemove).size(), 2);
    ASSERT_EQ(buttons(p.RG_RowFilter_AndOr).size(), 2);
    EXPECT_EQ(buttons(p.RG_RowFilter_PassRemove)[0]->text(), "pass");
    ClickRadio(buttons(p.RG_RowFilter_PassRemove)[1]);
    ClickRadio(buttons(p.RG_RowFilter_AndOr)[1]);
    EXPECT_EQ(p.RG_RowFilter_PassRemove.ItemIndex, 1);
    EXPECT_EQ(p.RG_RowFilter_AndOr.ItemIndex, 1);
    EXPECT_TRUE(buttons(p.RG_RowFilter_AndOr)[1]->isChecked());
    EXPECT_FALSE(buttons(p.RG_RowFilter_AndOr)[0]->isChecked());
    ClickRadio(buttons(p.RG_RowFilter_AndOr)[0]);
    EXPECT_EQ(p.RG_RowFilter_AndOr.ItemIndex, 0);
    // And back: a handler's change shows at the next pump.
    p.RG_RowFilter_PassRemove.ItemIndex = 0;
    Tick();
    EXPECT_TRUE(buttons(p.RG_RowFilter_PassRemove)[0]->isChecked());
}

TEST_F(ScreenTest, TheWatchFolderStartedWithItsButtonRunsAJob) {
    const std::string watch = Work() + "/watch";
    std::filesystem::create_directories(watch);
    WriteText(watch + "/job.txt", "[Ledgerwick_Script_V1.00]\r\nLines=1\r\n1=merge.fixlink=2\r\n");
    // A job is taken once it has not changed for a scan interval (the next
    // scan finds it as the first did): this one is old.
    std::filesystem::last_write_time(watch + "/job.txt",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
    UseTestClock();
    TForm1& f = Main();
    f.View_TS_ShowHide_All(true);
    TServerPage& s = *f.ServerPage;
    ShowPage(f, f.Tabsheet10);
    // The mask typed into the grid's first row.
    auto* grid = W<QTableView>(s.SG14);
    ASSERT_TRUE(grid);
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(0, 0), QString::fromStdString(watch + "/*.*")));
    EXPECT_EQ(s.SG14.Cells(1, 1), watch + "/*.*");
    auto* spin = W<QSpinBox>(s.SE_Server_Interval);
    ASSERT_TRUE(spin);
    spin->setValue(1);
    Tick();
    EXPECT_EQ(s.SE_Server_Interval.Value, 1);
    Click(W(s.BB_Server_Start));
    ASSERT_TRUE(s.Watching());
    EXPECT_FALSE(W(s.BB_Server_Start)->isVisible());
    EXPECT_TRUE(W(s.BB_Server_Stop)->isVisible());
    for (int scan = 0; scan < 2; ++scan) {
        AdvanceTestClock(1000);
        Tick();
    }
    EXPECT_EQ(f.MergePage->FixLink, 2);
    EXPECT_TRUE(FileExists(watch + "/lw-srv-done_job.txt"));
    Click(W(s.BB_Server_Stop));
    EXPECT_FALSE(s.Watching());
}

// Answers the next modal box on screen: checks it, then clicks the button
// with the text given.
void AnswerNextBox(std::function<void(QMessageBox&)> check, QString button) {
    QTimer::singleShot(0, [check, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box on screen";
            return;
        }
        check(*box);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << button.toStdString();
        box->reject();
    });
}

TEST_F(ScreenTest, AMessageBoxIsAnsweredOnScreen) {
    ClearAnswers();  // no answerer: the screen answers
    AnswerNextBox(
        [](QMessageBox& b) {
            EXPECT_EQ(b.windowTitle(), "Confirmation");
            EXPECT_EQ(b.text(), "Overwrite?");
            EXPECT_EQ(b.icon(), QMessageBox::Question);
            ASSERT_EQ(b.buttons().size(), 2);
            ASSERT_TRUE(b.defaultButton());
            EXPECT_EQ(b.defaultButton()->text(), "&Yes");
        },
        "&No");
    EXPECT_EQ(MessageDlg("Overwrite?", mtConfirmation, mbYesNo), mrNo);
    AnswerNextBox(
        [](QMessageBox& b) {
            EXPECT_EQ(b.windowTitle(), "Ledgerwick");
            EXPECT_EQ(b.icon(), QMessageBox::Critical);
            ASSERT_EQ(b.buttons().size(), 3);
            EXPECT_EQ(b.defaultButton()->text(), "&No");  // MB_DEFBUTTON2
        },
        "Cancel");
    EXPECT_EQ(MessageBox("Save?", "Ledgerwick", MB_YESNOCANCEL | MB_ICONERROR | MB_DEFBUTTON2), IDCANCEL);
    ASSERT_EQ(ShownBoxes().size(), 2u);
    EXPECT_EQ(ShownBoxes()[1].Result, IDCANCEL);
}

TEST_F(ScreenTest, AFormShownModallyIsADialogOnScreen) {
    TdInput_2Parameter d(nullptr);
    QTimer::singleShot(0, [&d] {
        auto* edit = W<QLineEdit>(d.Edit1);
        ASSERT_TRUE(edit);
        EXPECT_TRUE(W(d)->isModal());
        QTest::keyClicks(edit, "42");
        QTest::mouseClick(W(d.Button_OK), Qt::LeftButton);
    });
    EXPECT_EQ(d.ShowModal(), mrOk);
    EXPECT_EQ(d.Edit1.Text, "42");
    EXPECT_FALSE(W(d));  // gone with the modal show
    ASSERT_FALSE(ModalRecords().empty());
    EXPECT_EQ(ModalRecords().back().Result, mrOk);
}

TEST_F(ScreenTest, APaintBoxShowsItsBitmapAndGetsADragInCanvasCoordinates) {
    class TBoxForm : public TForm {
    public:
        explicit TBoxForm(TComponent* o) : TForm(o) {
            Box.Width = 200;
            Box.Height = 120;
            Box.OnPaint = [this](TObject*) {
                Box.Canvas().Brush.Color = clRed;
                Box.Canvas().FillRect(TRect{10, 10, 30, 30});
            };
            Box.OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) { Log.push_back({'d', x, y}); };
            Box.OnMouseMove = [this](TObject*, TShiftState s, int x, int y) {
                if (s & ssLeft) Log.push_back({'m', x, y});
            };
            Box.OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int x, int y) { Log.push_back({'u', x, y}); };
            Arrange(*this, Column({Item(Box).Fill()}));
        }
        struct E {
            char kind;
            int x, y;
            bool operator==(const E&) const = default;
        };
        TPaintBox Box{this};
        std::vector<E> Log;
    };
    auto* f = CreateForm<TBoxForm>(nullptr);
    f->SetBounds(50, 50, 300, 200);
    f->Show();
    Tick();
    QWidget* w = W(f->Box);
    ASSERT_TRUE(w);
    QImage shot = w->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(15, 15)), QColor(255, 0, 0));
    EXPECT_NE(QColor(shot.pixel(40, 40)), QColor(255, 0, 0));
    auto send = [w](QEvent::Type t, QPoint p, Qt::MouseButtons held) {
        QMouseEvent e(t, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, {20, 30}, Qt::LeftButton);
    send(QEvent::MouseMove, {60, 45}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {90, 70}, Qt::NoButton);
    using E = TBoxForm::E;
    EXPECT_EQ(f->Log, (std::vector<E>{{'d', 20, 30}, {'m', 60, 45}, {'u', 90, 70}}));
    EXPECT_EQ(f->Box.Width, w->width());  // the canvas is the widget's size
}

TEST_F(ScreenTest, EscAbortsDroppedFilesAreListedAndTheClipboardIsShared) {
    TForm1& f = Main();
    ResetAbortForTest();
    QTest::keyClick(W(f.FilesPage->Edit_FileMask), Qt::Key_Escape);  // whichever control has the focus
    EXPECT_TRUE(AbortRequested());
    ResetAbortForTest();

    WriteText(WorkFile("dropped.txt"), "a\tb\r\n");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(WorkFile("dropped.txt")))});
    QWidget* list = W(f.List_Files);
    // A drag over the file list and the drop, as the window receives them.
    QPoint at = list->mapTo(W(f), list->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W(f), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W(f), &drop);
    Tick();
    ASSERT_EQ(f.List_Files.Items.Count(), 1);
    EXPECT_EQ(f.List_Files.Items[0], WorkFile("dropped.txt"));
    EXPECT_EQ(qobject_cast<QListWidget*>(list)->count(), 1);

    Clipboard().SetAsText("a\tb");
    Tick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\tb");
    QGuiApplication::clipboard()->setText("from the desktop");
    Tick();
    EXPECT_EQ(Clipboard().AsText(), "from the desktop");
}

TEST_F(ScreenTest, WindowPlacementFromTheModelIsKeptOnTheScreen) {
    TForm1& f = Main();
    f.SetBounds(-5000, 100, 100000, 500);
    Tick();
    QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    QRect g = W(f)->geometry();
    EXPECT_TRUE(avail.contains(g.topLeft())) << g.x() << "," << g.y();
    EXPECT_LE(g.width(), avail.width());
}

// A small window with a menu bar, a pop-up on its edit and a painted canvas.
class TMenuForm : public TForm {
public:
    explicit TMenuForm(TComponent* o) : TForm(o) {
        Caption = "Menus";
        auto add = [this](TMenuItem& parent, TMenuItem& item, const char* caption, const char* keys = "") {
            item.Caption = caption;
            item.ShortCut = TextToShortCut(keys);
            item.OnClick = [this, caption](TObject*) { Ran.push_back(caption); };
            parent.Add(item);
        };
        add(MainMenu1.Items, File, "&File");
        File.OnClick = {};
        add(File, Copy, "&Copy", "Ctrl+C");
        add(File, Sep, "-");
        add(File, Zoom, "&Zoom in", "F7");
        add(File, Grid, "Show &grid");
        Grid.Checked = true;
        add(File, Gone, "Gone", "F8");
        Gone.Enabled = false;
        add(MainMenu1.Items, View, "&View");
        View.OnClick = {};
        add(View, Sub, "&Scaling");
        Sub.OnClick = {};
        add(Sub, Log, "&Log x");
        add(Pop.Items, PopA, "Pop &A");
        add(Pop.Items, PopB, "Pop &B");
        Pop.OnPopup = [this](TObject*) { Ran.push_back("popup"); };
        Edit1.PopupMenu = &Pop;
        OnPaint = [this](TObject*) {
            Canvas().Brush.Color = clBlue;
            Canvas().FillRect(TRect{0, 0, ClientWidth(), ClientHeight()});
        };
        OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) { Clicks.push_back({x, y}); };
        Arrange(*this, Column({Item(Edit1), FormCanvas()}));
    }
    TMainMenu MainMenu1{this};
    TMenuItem File{this}, Copy{this}, Sep{this}, Zoom{this}, Grid{this}, Gone{this}, View{this}, Sub{this}, Log{this};
    TPopupMenu Pop{this};
    TMenuItem PopA{this}, PopB{this};
    TEdit Edit1{this};
    std::vector<std::string> Ran;
    std::vector<TPoint> Clicks;
};

QStringList ActionTexts(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions) out << (a->isSeparator() ? QString("-") : a->text());
    return out;
}

QMenu* SubMenu(QMenuBar* bar, const QString& text) {
    for (QAction* a : bar->actions())
        if (a->text() == text) return a->menu();
    return nullptr;
}

TEST_F(ScreenTest, TheMenuBarShowsTheModelAndItsShortcutsRunItsItems) {
    auto* f = CreateForm<TMenuForm>(nullptr);
    f->SetBounds(40, 40, 400, 300);
    f->Show();
    Tick();
    auto* top = qobject_cast<QMainWindow*>(W(*f));
    ASSERT_TRUE(top);
    QMenuBar* bar = top->menuBar();
    EXPECT_EQ(ActionTexts(bar->actions()), (QStringList{"&File", "&View"}));
    QMenu* file = SubMenu(bar, "&File");
    ASSERT_TRUE(file);
    EXPECT_EQ(ActionTexts(file->actions()), (QStringList{"&Copy\tCtrl+C", "-", "&Zoom in\tF7", "Show &grid", "Gone\tF8"}));
    EXPECT_TRUE(file->actions()[3]->isChecked());
    EXPECT_FALSE(file->actions()[4]->isEnabled());
    QMenu* view = SubMenu(bar, "&View");
    ASSERT_TRUE(view && view->actions().size() == 1 && view->actions()[0]->menu());
    EXPECT_EQ(ActionTexts(view->actions()[0]->menu()->actions()), QStringList{"&Log x"});

    // Shortcuts from whichever control has the focus; a disabled item's does nothing.
    QWidget* edit = W(f->Edit1);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_F7);
    QTest::keyClick(edit, Qt::Key_F8);
    EXPECT_EQ(f->Ran, (std::vector<std::string>{"&Copy", "&Zoom in"}));
    // A menu item chosen as a user does; the model's changes show at the next pump.
    file->actions()[2]->trigger();
    EXPECT_EQ(f->Ran.back(), "&Zoom in");
    f->Grid.Checked = false;
    f->Copy.Caption = "&Copy picture";
    f->Zoom.Visible = false;
    TMenuItem added(f);
    added.Caption = "&Added";
    f->File.Add(added);
    Tick();
    file = SubMenu(bar, "&File");
    ASSERT_TRUE(file);
    EXPECT_EQ(ActionTexts(file->actions()),
              (QStringList{"&Copy picture\tCtrl+C", "-", "&Zoom in\tF7", "Show &grid", "Gone\tF8", "&Added"}));
    EXPECT_FALSE(file->actions()[3]->isChecked());
    EXPECT_FALSE(file->actions()[2]->isVisible());
    f->File.Remove(added);
    Tick();
}

TEST_F(ScreenTest, ARightClickOpensThePopupAndAChosenItemRunsItsHandler) {
    auto* f = CreateForm<TMenuForm>(nullptr);
    f->SetBounds(40, 40, 400, 300);
    f->Show();
    Tick();
    QWidget* edit = W(f->Edit1);
    ASSERT_TRUE(edit);
    // Through the window, as the platform delivers a right click.
    QTest::mouseClick(W(*f)->windowHandle(), Qt::RightButton, {}, edit->mapTo(W(*f), QPoint(5, 5)));
    Tick();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    EXPECT_EQ(f->Ran, std::vector<std::string>{"popup"});  // OnPopup ran before the menu opened
    EXPECT_EQ(ActionTexts(menu->actions()), (QStringList{"Pop &A", "Pop &B"}));
    EXPECT_EQ(menu->pos(), edit->mapToGlobal(QPoint(5, 5)));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[1]).center());
    Tick();
    EXPECT_EQ(f->Ran, (std::vector<std::string>{"popup", "Pop &B"}));
    EXPECT_FALSE(QApplication::activePopupWidget());
    // Popup from a handler opens it at that point of the screen, too.
    f->Pop.Popup(120, 90);
    Tick();
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->pos(), QPoint(120, 90));
    QTest::keyClick(menu, Qt::Key_Escape);
    Tick();
    EXPECT_FALSE(QApplication::activePopupWidget());
}

TEST_F(ScreenTest, AFormsOwnCanvasIsShownAndGetsTheMouseInCanvasCoordinates) {
    auto* f = CreateForm<TMenuForm>(nullptr);
    f->SetBounds(40, 40, 400, 300);
    f->Show();
    Tick(3);
    auto* canvas = W(*f)->findChild<QWidget*>("lwFormCanvas");
    ASSERT_TRUE(canvas);
    // The client area is the canvas: the form paints what is seen.
    EXPECT_EQ(f->ClientWidth(), canvas->width());
    EXPECT_EQ(f->ClientHeight(), canvas->height());
    QImage shot = canvas->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(canvas->width() - 2, canvas->height() - 2)), QColor(0, 0, 255));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(30, 20));
    ASSERT_EQ(f->Clicks.size(), 1u);
    EXPECT_EQ(f->Clicks[0], (TPoint{30, 20}));
    // Where a pop-up opened at that mouse point goes.
    const QPoint g = canvas->mapToGlobal(QPoint(30, 20));
    EXPECT_EQ(f->ClientToScreen({30, 20}), (TPoint{g.x(), g.y()}));
}

TEST_F(ScreenTest, AWindowWithoutAnArrangementLaysOutAsADesktopWindow) {
    class TViewerLike : public TForm {
    public:
        explicit TViewerLike(TComponent* o) : TForm(o) {
            Status.Panels.Add().Width = 100;
            Status.Panels[0].Text = "ready";
            VBar.Kind = sbVertical;
            Tool.Caption = "Z";
            Box.OnPaint = [this](TObject*) {
                Box.Canvas().Brush.Color = clRed;
                Box.Canvas().FillRect(TRect{0, 0, Box.Width, Box.Height});
            };
            File.Caption = "&File";
            Menu1.Items.Add(File);
        }
        // Declared in the order that stacked them before.
        TStatusBar Status{this};
        TScrollBar HBar{this};
        TScrollBar VBar{this};
        TSpeedButton Tool{this};
        TPaintBox Box{this};
        TMainMenu Menu1{this};
        TMenuItem File{this};
    };
    auto* f = CreateForm<TViewerLike>(nullptr);
    f->SetBounds(40, 40, 500, 400);
    f->Show();
    Tick(3);
    QWidget* top = W(*f);
    auto inTop = [top](const TComponent& c) {
        QWidget* w = W(c);
        return QRect(w->mapTo(top, QPoint(0, 0)), w->size());
    };
    const QRect box = inTop(f->Box), tool = inTop(f->Tool), status = inTop(f->Status), h = inTop(f->HBar),
                v = inTop(f->VBar);
    EXPECT_LE(tool.bottom(), box.top());               // tool bar above
    EXPECT_GE(status.top(), box.bottom());             // status bar below
    EXPECT_GE(top->height() - status.bottom(), 0);     // at the bottom
    EXPECT_LE(top->height() - status.bottom(), 3);
    EXPECT_EQ(v.left(), box.right() + 1);              // the vertical bar beside the box
    EXPECT_EQ(h.top(), box.bottom() + 1);              // the horizontal one below it
    EXPECT_GT(box.height(), top->height() / 2);        // the box takes the rest
    EXPECT_GT(box.width(), top->width() * 3 / 4);
    ASSERT_TRUE(qobject_cast<QMainWindow*>(top));
    EXPECT_LE(qobject_cast<QMainWindow*>(top)->menuBar()->geometry().bottom(), tool.top());
}

// How many pixels of a picture have the colour.
int CountColour(const QImage& img, QColor c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += QColor(img.pixel(x, y)) == c;
    return n;
}

TEST_F(ScreenTest, TheRatioViewsHistogramIsOnScreenWithItsMenuBar) {
    auto* v = CreateForm<TBrindle_RatioView>(nullptr);
    std::vector<float> a{0}, b{0};  // element 0 unused
    for (int i = 0; i < 200; ++i) {
        a.push_back(std::pow(2.0f, float(i % 21 - 10) / 10.0f));
        b.push_back(std::pow(2.0f, float(i % 11 - 3) / 10.0f));
    }
    v->GetData(a.data(), 200, 1, 0, "first");
    v->GetData(b.data(), 200, 2, 0, "second");
    v->Show();
    Tick(3);
    auto* top = qobject_cast<QMainWindow*>(W(*v));
    ASSERT_TRUE(top);
    EXPECT_EQ(ActionTexts(top->menuBar()->actions()),
              (QStringList{"&File", "&Edit", "&Compute", "Window", "&Preferences", "Help"}));
    auto* canvas = top->findChild<QWidget*>("lwFormCanvas");
    ASSERT_TRUE(canvas);
    EXPECT_GT(canvas->height(), 200);
    const QImage shot = canvas->grab().toImage();
    EXPECT_GT(CountColour(shot, QColor(0, 0, 255)), 100);  // the first set's bars
    EXPECT_GT(CountColour(shot, QColor(255, 0, 0)), 100);  // the second's
}

// The ratio view's pin shows its two states: pressed while the window is
// kept on top, raised once a click took it off the top, pressed again after
// the next click.
TEST_F(ScreenTest, TheRatioViewsPinShowsWhetherTheWindowIsOnTop) {
    auto* v = CreateForm<TBrindle_RatioView>(nullptr);
    v->Show();
    Tick(3);
    auto* pin = qobject_cast<QPushButton*>(W(v->TB_Pin));
    ASSERT_TRUE(pin);
    EXPECT_TRUE(pin->isChecked());
    const QImage pressed = pin->grab().toImage();
    for (bool onTop : {false, true}) {
        Click(pin);
        Tick();
        EXPECT_EQ(pin->isChecked(), onTop);
        EXPECT_EQ(bool(W(*v)->windowFlags() & Qt::WindowStaysOnTopHint), onTop);
        EXPECT_EQ(pin->toolTip().toStdString(),
                  onTop ? "Click, to remove window from top" : "Click, to put window on top");
        if (!onTop) {
            EXPECT_NE(pin->grab().toImage(), pressed);
        }
    }
}

using lwtest::OnNextDialog;

// The action of a menu bar at the end of a path of captions.
QAction* MenuAction(QMenuBar* bar, const QStringList& path) {
    QList<QAction*> actions = bar->actions();
    QAction* found = nullptr;
    for (const QString& step : path) {
        found = nullptr;
        for (QAction* a : actions)
            if (a->text().section('\t', 0, 0) == step) found = a;
        if (!found) return nullptr;
        if (found->menu()) actions = found->menu()->actions();
    }
    return found;
}

TEST_F(ScreenTest, TheFontChosenInTheDialogReachesTheGridsAndTheirRowHeights) {
    ClearAnswers();  // the dialog is answered on screen
    TForm1& f = Main();
    QMenuBar* bar = qobject_cast<QMainWindow*>(W(f))->menuBar();
    QAction* font = MenuAction(bar, {"&Preferences", "Display", "&Font"});
    ASSERT_TRUE(font);
    OnNextDialog<QFontDialog>([](QFontDialog& d) {
        // It starts with the window font.
        EXPECT_EQ(d.currentFont().pointSize(), 8);
        QFont chosen("DejaVu Sans Mono");
        chosen.setPointSize(14);
        chosen.setBold(true);
        d.setCurrentFont(chosen);
        d.accept();
    });
    font->trigger();
    Tick();
    EXPECT_EQ(f.FontName, "DejaVu Sans Mono");
    EXPECT_EQ(f.FontSize, 14);
    EXPECT_TRUE(f.FontBold);
    // 14 x 1.8 = 25.2: rows of 25 pixels, the text in the chosen font.
    for (TStringGrid* g : {&f.MergePage->SG1, &f.EditOldPage->Edit_SG}) {
        auto* view = W<QTableView>(*g);
        ASSERT_TRUE(view);
        EXPECT_EQ(g->DefaultRowHeight, 25);
        EXPECT_EQ(view->verticalHeader()->defaultSectionSize(), 25);
        EXPECT_EQ(view->font().family(), "DejaVu Sans Mono");
        EXPECT_EQ(view->font().pointSize(), 14);
        EXPECT_TRUE(view->font().bold());
    }
    EXPECT_EQ(W(f.SE_HeaderLines)->font().pointSize(), 14);  // every control follows it
    // Cancel keeps the font; the row heights follow it all the same.
    f.MergePage->SG1.DefaultRowHeight = 10;
    OnNextDialog<QFontDialog>([](QFontDialog& d) { d.reject(); });
    font->trigger();
    Tick();
    EXPECT_EQ(f.FontSize, 14);
    EXPECT_EQ(f.MergePage->SG1.DefaultRowHeight, 25);
}

TEST_F(ScreenTest, TheColourDialogIsAnsweredOnScreenFromItsModel) {
    ClearAnswers();
    TColorDialog d;
    d.Color = RGB(10, 20, 30);
    OnNextDialog<QColorDialog>([](QColorDialog& c) {
        EXPECT_EQ(c.currentColor(), QColor(10, 20, 30));
        c.setCurrentColor(QColor(200, 100, 50));
        c.accept();
    });
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.Color, RGB(200, 100, 50));
    OnNextDialog<QColorDialog>([](QColorDialog& c) { c.reject(); });
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.Color, RGB(200, 100, 50));
}

TEST_F(ScreenTest, WindowStylesComeFromTheModel) {
    auto* hint = CreateForm<TbcHintForm>(nullptr);
    auto* busy = CreateForm<TfBusyCalc>(nullptr);
    auto* view = CreateForm<TBrindle_RatioView>(nullptr);
    for (TForm* f : std::initializer_list<TForm*>{hint, busy, view}) f->Show();
    Tick();
    auto flags = [](TForm& f) { return W(f)->windowFlags(); };
    EXPECT_TRUE(flags(*hint) & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags(*hint) & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(flags(*busy) & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags(*busy) & Qt::WindowCloseButtonHint);  // its close box: the user closes it
    EXPECT_TRUE(flags(*view) & Qt::WindowStaysOnTopHint);
    // The ratio view's pin takes it off the top while it is shown.
    view->FormStyle = fsNormal;
    Tick();
    EXPECT_FALSE(flags(*view) & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(W(*view)->isVisible());

    // A modal form stays above its owner's window.
    auto* owner = CreateForm<TBrindle_RatioView>(nullptr);
    owner->Show();
    Tick();
    TdInput_2Parameter d(owner);
    QWindow* transient = nullptr;
    QTimer::singleShot(0, [&] {
        transient = W(d)->windowHandle()->transientParent();
        d.Close();
    });
    d.ShowModal();
    EXPECT_EQ(transient, W(*owner)->windowHandle());
}

// Pictures of every page and dialog; written when LW_SCREENSHOT_DIR is set.
TEST_F(ScreenTest, PicturesOfEveryPageAndDialog) {
    const char* dir = std::getenv("LW_SCREENSHOT_DIR");
    const std::string out = dir && *dir ? std::string(dir) : Work();
    std::filesystem::create_directories(out);
    WriteText(WorkFile("table.txt"), "ProbeID\tValue\tName\r\nP1\t1.5\tone\r\nP2\t2.5\ttwo\r\nP3\t0.5\tthree\r\n");
    TForm1& f = Main();
    f.SetBounds(20, 20, 900, 640);
    f.View_TS_ShowHide_All(true);
    f.FilesPage->DirectoryListBox1.SetDirectory(Work());
    f.List_Files.Items.Add(WorkFile("table.txt"));
    f.MergePage->Edit_SourceFile.Text = WorkFile("table.txt");
    f.FilesPage->Update_FileCount();
    f.LogLine("Merge tables: 1 file written, 3 lines matched");
    Tick();
    int n = 0;
    for (const tPageInfo& p : f.PageTable()) {
        p.Sheet->TabVisible = true;
        f.ShowPage(*p.Sheet);
        Tick(3);
        std::string name = p.Caption;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        EXPECT_TRUE(SaveScreenPicture(&f, out + "/page_" + name + ".png")) << name;
        ++n;
    }
    EXPECT_EQ(n, int(f.PageTable().size()));
    // The dialogs, shown as windows of their own.
    auto shoot = [&](TForm& d, const std::string& name) {
        d.Show();
        Tick(3);
        EXPECT_TRUE(SaveScreenPicture(&d, out + "/dialog_" + name + ".png")) << name;
        d.Hide();
        Tick();
    };
    TdInput_2Parameter in2(nullptr);
    shoot(in2, "input_2_parameters");
    TInputDialog1 in1(nullptr);
    shoot(in1, "input_1");
    TQuillfather2_LogWin log(nullptr);
    log.Memo.Lines.Add("12:00:01 run started");
    log.Memo.Lines.Add("12:00:02 3 lines written");
    shoot(log, "log_window");
    TdGL_Match gl(nullptr);
    gl.GL_List_Files.Items.Add(WorkFile("table.txt"));
    shoot(gl, "gl_match");
    // The profile viewer with demonstration profiles, a band, a divider and
    // a marker, and its tool box.
    TProfileViewer pv(nullptr);
    AddDemoData(*pv.Chart1);
    pv.CommandInterpreter("vdiv=x1=500;pencolor=blue;penwidth=2;title=chr2");
    pv.CommandInterpreter("band=x1=100;x2=300;y1=-20;y2=20;brushcolor=rgb(223,223,255)");
    pv.CommandInterpreter("marker=x1=700;y1=10;symbol=box;size=6;pencolor=red");
    pv.Show();
    pv.SetBounds(40, 40, 980, 600);
    pv.Win->TB_ToolBox.Click();
    shoot(pv, "profile_viewer");
    // A message box as the screen shows it.
    ClearAnswers();
    QTimer::singleShot(0, [out] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_TRUE(box);
        box->grab().save(QString::fromStdString(out + "/dialog_message_box.png"));
        qobject_cast<QMessageBox*>(box)->defaultButton()->click();
    });
    EXPECT_EQ(MessageDlg("Multiple keys found !\nFor details see Log-Tabsheet.\n\nDo you want to continue?",
                         mtConfirmation, mbYesNo),
              mrYes);
}

}  // namespace
}  // namespace lw
