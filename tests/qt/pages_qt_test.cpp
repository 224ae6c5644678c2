// Pages and dialogs used by mouse on the live window (offscreen platform):
// the column filter's operator help, the group set-up dialog's samples, the
// Data view profiles from a double-clicked preview cell, a Files page
// click that leaves the Log alone and a right click that keeps the file
// list's selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <utime.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pages/app/ColFilterPage.h"
#include "pages/app/FilesPage.h"
#include "pages/app/MergePage.h"
#include "pages/app/RearrangePage.h"
#include "pages/app/RowFilterPage.h"
#include "pages/batch/BuildMatrixPage.h"
#include "pages/batch/ColCPUPage.h"
#include "pages/batch/DataViewPage.h"
#include "pages/batch/DevConsolePage.h"
#include "pages/batch/GenFunPage.h"
#include "pages/batch/ScriptPage.h"
#include "pages/batch/ServerPage.h"
#include "pages/batch/SimChipPage.h"
#include "pages/batch/SplicePage.h"
#include "pages/compute/ComputePage.h"
#include "pages/compute/dttest.h"
#include "engines/batch/DevConsole.h"
#include "root/Display.h"
#include "root/Form1.h"
#include "services/BusyCalc.h"
#include "services/Progress.h"
#include "services/bcHint.h"
#include "services/dBusyBar.h"
#include "services/dProcParm.h"
#include "services/fLogwin.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "tests/qt/MainScreen.h"
#include "tests/qt/ScreenSupport.h"
#include "tests/net/TestKeys.h"
#include "tests/support/LateFifoWriter.h"
#include "tests/support/LocalHttpServer.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Registry.h"
#include "toolkit/core/Shell.h"
#include "toolkit/qt/QtScreen.h"

namespace lw {
namespace {

QWidget* W(const TComponent& c) { return static_cast<QWidget*>(ScreenWidget(&c)); }
template <class T>
T* W(const TComponent& c) {
    return qobject_cast<T*>(W(c));
}

class PagesScreen : public lwtest::MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        if (HasFatalFailure()) return;
        SetAnswerer([this](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
            Boxes.push_back(r);
            if (r.Kind >= TBoxKind::OpenDialog) return TBoxAnswer::Cancel();  // file dialogs cancelled
            return TBoxAnswer::Button(r.DefaultResult);
        });
    }
    TForm1& Main() {
        TForm1& f = ArrangedMain();
        f.View_TS_ShowHide_All(true);
        f.Show();
        Tick();
        return f;
    }
    static void Tick(int n = 3) {
        for (int i = 0; i < n; ++i) ScreenTick();
    }
    static void ShowPage(TForm1& f, TTabSheet& sheet) {
        auto* tabs = W<QTabWidget>(f.PageControl1);
        ASSERT_TRUE(tabs);
        tabs->setCurrentWidget(W(sheet));
        Tick();
    }
    // A click on the entry of a list box that reads Text, with the keys held.
    static void ClickEntry(TListBox& l, const std::string& Text, Qt::KeyboardModifiers Keys = {}, bool Double = false) {
        auto* list = W<QListWidget>(l);
        ASSERT_TRUE(list);
        auto found = list->findItems(QString::fromStdString(Text), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << Text;
        list->scrollToItem(found[0]);
        const QPoint at = list->visualItemRect(found[0]).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Keys, at);
        if (Double) QTest::mouseDClick(list->viewport(), Qt::LeftButton, Keys, at);
        Tick();
    }
    static void Click(const TControl& c) {
        QWidget* w = W(c);
        ASSERT_TRUE(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        Tick();
    }
    // The script run with its Run button, and the user's action while the
    // run goes on: once, at the first round of the loop the run lets through
    // (however fast the run is) after the status panel says "Processing
    // line".
    static void RunScriptWhileTheUserActs(TForm1& f, TScriptPage& sp, const std::function<void()>& action) {
        QTimer user;
        user.setInterval(0);
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (f.StatusBar1.Panels[4].Text.rfind("Processing line", 0) != 0) return;
            user.stop();
            action();
        });
        user.start();
        Click(sp.BitBtn_Script_Run);
        user.stop();
        Tick();
    }
    std::vector<TBoxRequest> Boxes;
};

TEST_F(PagesScreen, ColumnFilterHelpSaysWhichLinesEachRankOperatorKeeps) {
    TForm1& f = Main();
    ShowPage(f, f.TabSheet6);
    TColFilterPage& p = *f.ColFilterPage;
    struct Case {
        const char* Op;
        const char* Says;
    };
    for (const Case& c : {Case{"Rank, P1 top %", "the P1 % of the lines with the smallest values"},
                          Case{"Rank, P1 lowest %", "the P1 % of the lines with the largest values"},
                          Case{"Rank, P1 top rows", "the P1 lines with the smallest values"},
                          Case{"Rank, P1 lowest rows", "the P1 lines with the largest values"}}) {
        Boxes.clear();
        ClickEntry(p.List_ColFilter_Operator, c.Op);
        Click(p.Button_ColFilter_Help);
        ASSERT_EQ(Boxes.size(), 1u) << c.Op;
        EXPECT_EQ(Boxes[0].Caption, "Column Filter");
        EXPECT_EQ(Boxes[0].Text.rfind(c.Op, 0), 0u) << Boxes[0].Text;
        EXPECT_NE(Boxes[0].Text.find(c.Says), std::string::npos) << Boxes[0].Text;
    }
}

TEST_F(PagesScreen, GroupSetUpMovesOnlyWhatTheUserPicked) {
    TForm1& f = Main();
    auto* d = CreateForm<Tdttest>(&f);
    d->Mode = 1;
    d->aMemo = &f.Memo1;
    for (int i = 1; i <= 6; ++i) d->Samples[static_cast<std::size_t>(i)] = "s" + std::to_string(i);
    d->Show();
    Tick();
    bool heading = false;
    for (QLabel* l : W(*d)->findChildren<QLabel*>()) heading |= l->text() == "Available samples" && l->isVisible();
    EXPECT_TRUE(heading);
    // s2 and s4 picked, group 1 double-clicked.
    ClickEntry(d->List_Available, "2,s2");
    ClickEntry(d->List_Available, "4,s4", Qt::ControlModifier);
    ClickEntry(d->List_Groups, "Group1", {}, true);
    EXPECT_EQ(d->Samples[2], "s2||1");
    EXPECT_EQ(d->Samples[4], "s4||1");
    auto* avail = W<QListWidget>(d->List_Available);
    ASSERT_EQ(avail->count(), 4);
    EXPECT_TRUE(avail->selectedItems().isEmpty());
    // Group 2 double-clicked with nothing picked: nothing moves.
    ClickEntry(d->List_Groups, "Group2", {}, true);
    for (int i : {1, 3, 5, 6}) EXPECT_EQ(d->Samples[static_cast<std::size_t>(i)], "s" + std::to_string(i)) << i;
    EXPECT_EQ(avail->count(), 4);
}

TEST_F(PagesScreen, EveryViewStartsAtTheDoubleClickedCell) {
    TForm1& f = Main();
    std::string t = "id\tv\ta\tb\r\n";
    for (int i = 1; i <= 20; ++i) t += "g" + std::to_string(i) + "\t" + std::to_string(i * 10) + "\t1\t2\r\n";
    AddFile(f, "t.txt", t);
    TDataViewPage& p = *f.DataViewPage;
    std::vector<float> got;
    p.Hooks.Profile = [&](const std::string&, const std::vector<float>& v, const std::string&, const std::string&,
                          bool) { got = v; };
    p.Hooks.ScatterPlot = [&](const tDataViewPlot& v) { got = v.Columns->X; };
    p.Hooks.Histogram = [&](const tDataViewPlot& v) { got = v.Columns->X; };
    ShowPage(f, f.DataView_TS);
    auto* view = W<QTableView>(p.SG20);
    ASSERT_TRUE(view);
    // The uppermost data cell of column 2 (file line 2), then the view.
    auto DoubleClickCell = [&](int col, int row) {
        const QModelIndex i = view->model()->index(row - p.SG20.FixedRows, col - p.SG20.FixedCols);
        view->scrollTo(i);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
        Tick();
    };
    DoubleClickCell(2, 2);
    EXPECT_EQ(p.DataView_Edit[0].Text, "2");
    EXPECT_EQ(p.DataView_Edit_Row.Text, "1");  // the header line above it is skipped
    for (const char* item : {"Column's profile", "Scatter plot", "Column Histogram"}) {
        got.clear();
        ClickEntry(p.DataView_LB1, item);
        Click(p.DataView_ButtonViewPlot);
        ASSERT_EQ(got.size(), 21u) << item;  // every one of the 20 values
        EXPECT_EQ(got[1], 10) << item;
        EXPECT_EQ(got[20], 200) << item;
    }
    // The leftmost data cell of line 3: fields 2 to 4 of it.
    got.clear();
    DoubleClickCell(2, 3);
    ClickEntry(p.DataView_LB1, "Rows's profile");
    Click(p.DataView_ButtonViewPlot);
    EXPECT_EQ(got, (std::vector<float>{0, 20, 1, 2}));
}

TEST_F(PagesScreen, TheFilesPageLogsOnlyTheFileTheUserClicks) {
    WriteText(WorkFile("a.txt"), "x\r\n1\r\n");
    WriteText(WorkFile("b.txt"), "y\r\n2\r\n");
    TForm1& f = Main();
    TFilesPage& fp = *f.FilesPage;
    fp.DirectoryListBox1.SetDirectory(Work());
    Tick();
    // Showing the folder is no click: no line with an info text's length.
    for (int i = 0; i < f.Memo1.Lines.Count(); ++i)
        EXPECT_FALSE(!f.Memo1.Lines[i].empty() && f.Memo1.Lines[i].find_first_not_of("0123456789") == std::string::npos)
            << f.Memo1.Lines[i];
    const int before = f.Memo1.Lines.Count();
    ClickEntry(fp.FileListBox1, "a.txt");
    const std::string info = f.StatusBar1.Panels[4].Text;
    EXPECT_NE(info.find("a.txt"), std::string::npos);
    ASSERT_EQ(f.Memo1.Lines.Count(), before + 1);
    EXPECT_EQ(f.Memo1.Lines[before], std::to_string(info.size()));
}

// Clicks through the window system (QTest's window overloads feed
// QWindowSystemInterface): a right click keeps the file list's
// multi-selection and clicks no file, so the pop-up's Delete asks about both
// selected files, and in single-click mode a right click adds no file.
TEST_F(PagesScreen, ARightClickOnTheFileListKeepsItsSelectionAndClicksNoFile) {
    for (const char* n : {"aa1.txt", "aa2.txt", "aa3.txt"}) WriteText(WorkFile(n), "x\r\n1\r\n");
    TForm1& f = Main();
    TFilesPage& fp = *f.FilesPage;
    fp.DirectoryListBox1.SetDirectory(Work());
    Tick();
    auto* list = W<QListWidget>(fp.FileListBox1);
    ASSERT_TRUE(list);
    QWidget* top = list->window();
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    auto click = [&](const char* name, Qt::MouseButton b, Qt::KeyboardModifiers m = {}) {
        auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        const QPoint at = list->viewport()->mapTo(top, list->visualItemRect(found[0]).center());
        QTest::mouseClick(top->windowHandle(), b, m, at);
        Tick();
    };
    auto choose = [&](const QString& caption) {
        QMenu* menu = nullptr;
        for (int i = 0; i < 50 && !menu; ++i) {
            QApplication::processEvents();
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        }
        ASSERT_TRUE(menu) << "no pop-up menu";
        for (QAction* a : menu->actions())
            if (a->text().remove('&') == caption) {
                QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(a).center());
                Tick();
                return;
            }
        menu->close();
        FAIL() << "no entry " << caption.toStdString();
    };
    auto selected = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < fp.FileListBox1.Items.Count(); ++i)
            if (fp.FileListBox1.Selected(i)) names.push_back(fp.FileListBox1.Items[i]);
        return names;
    };
    click("aa1.txt", Qt::LeftButton);
    click("aa2.txt", Qt::LeftButton, Qt::ControlModifier);
    const std::string status = f.StatusBar1.Panels[4].Text;
    Boxes.clear();
    click("aa2.txt", Qt::RightButton);
    EXPECT_EQ(selected(), (std::vector<std::string>{"aa1.txt", "aa2.txt"}));
    EXPECT_EQ(f.StatusBar1.Panels[4].Text, status);  // no click handler ran
    choose("Delete");
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_NE(Boxes[0].Text.find(WorkFile("aa1.txt")), std::string::npos) << Boxes[0].Text;
    EXPECT_NE(Boxes[0].Text.find(WorkFile("aa2.txt")), std::string::npos) << Boxes[0].Text;
    EXPECT_EQ(Boxes[0].Text.find("aa3.txt"), std::string::npos) << Boxes[0].Text;
    EXPECT_TRUE(std::filesystem::exists(WorkFile("aa1.txt")));  // answered No

    // Single-click mode: the right click on a file adds nothing, the left one adds it.
    fp.File_POM_AvailableList_SinglemouseclickClick(nullptr);  // the pop-up's "Select with" entry
    ASSERT_TRUE(fp.File_POM_AvailableList_Singlemouseclick.Checked);
    const int before = f.List_Files.Items.Count();
    click("aa3.txt", Qt::RightButton);
    if (QWidget* m = QApplication::activePopupWidget()) m->close();
    Tick();
    EXPECT_EQ(f.List_Files.Items.Count(), before);
    click("aa3.txt", Qt::LeftButton);
    EXPECT_EQ(f.List_Files.Items.Count(), before + 1);
}

TEST_F(PagesScreen, TheFilesPageReachesTheParentAndAnyTypedFolder) {
    std::filesystem::create_directories(WorkFile("sub/deeper"));
    std::filesystem::create_directories(WorkFile("other"));
    WriteText(WorkFile("other/o.txt"), "o\r\n");
    TForm1& f = Main();
    TFilesPage& fp = *f.FilesPage;
    // Nothing at start writes to the Log (no click on a file happened).
    EXPECT_EQ(f.Memo1.Lines.Count(), 0) << f.Memo1.Lines.Text();
    fp.DirectoryListBox1.SetDirectory(WorkFile("sub/deeper"));
    Tick();
    // ".." leads up, twice: out of the start folder's subtree.
    ClickEntry(fp.DirectoryListBox1, "..", {}, true);
    EXPECT_EQ(fp.DirectoryListBox1.Directory(), WorkFile("sub"));
    ClickEntry(fp.DirectoryListBox1, "..", {}, true);
    EXPECT_EQ(fp.DirectoryListBox1.Directory(), Work());
    ClickEntry(fp.DirectoryListBox1, "..", {}, true);
    EXPECT_EQ(fp.DirectoryListBox1.Directory(), std::filesystem::path(Work()).parent_path().string());
    // The drive/path box names the folder the page went to.
    auto* drive = W<QComboBox>(fp.DriveComboBox1);
    ASSERT_TRUE(drive && drive->lineEdit());
    EXPECT_EQ(drive->lineEdit()->text().toStdString(), std::filesystem::path(Work()).parent_path().string());
    ClickEntry(fp.DirectoryListBox1, std::filesystem::path(Work()).filename().string(), {}, true);
    EXPECT_EQ(fp.DirectoryListBox1.Directory(), Work());
    EXPECT_EQ(drive->lineEdit()->text().toStdString(), Work());

    // A folder typed into the drive selector, then Enter.
    auto type = [&](const std::string& text) {
        drive->lineEdit()->selectAll();
        QTest::keyClicks(drive->lineEdit(), QString::fromStdString(text));
        QTest::keyClick(drive->lineEdit(), Qt::Key_Return);
        Tick();
    };
    type(WorkFile("other") + "/");
    EXPECT_EQ(fp.DirectoryListBox1.Directory(), WorkFile("other"));
    EXPECT_EQ(drive->lineEdit()->text().toStdString(), WorkFile("other"));
    EXPECT_EQ(fp.FileListBox1.Items.Lines(), std::vector<std::string>{"o.txt"});
    type(WorkFile("no such folder"));  // no folder: the page stays where it is
    EXPECT_EQ(fp.DirectoryListBox1.Directory(), WorkFile("other"));
    // The drive chosen from the list: the root.
    drive->showPopup();
    Tick();
    QTest::keyClick(drive->view(), Qt::Key_Home);
    QTest::keyClick(drive->view(), Qt::Key_Return);
    Tick();
    EXPECT_EQ(fp.DirectoryListBox1.Directory(), "/");
    EXPECT_EQ(drive->lineEdit()->text().toStdString(), "/");
    EXPECT_EQ(fp.DirectoryListBox1.Items.IndexOf(".."), -1);  // nothing above the root
}

TEST_F(PagesScreen, TheFilesPageShowsTheStoredPanelSizesAndResizeControlsFitsThePanels) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Ledgerwick\\File selector", true));
        reg.WriteInteger("Drive dir width", 230);
        reg.WriteInteger("Files width", 560);
        reg.WriteInteger("Selected height", 330);
    }
    TForm1& f = Main();
    TFilesPage& fp = *f.FilesPage;
    ShowPage(f, f.TabSheet1);
    QWidget* group = W(fp.Files_GB_DriveDir);
    QWidget* folders = W(fp.Files_Panel_DriveDir);
    QWidget* files = W(fp.Files_Panel_Files);
    QWidget* selected = W(fp.Files_GB_Selected);
    ASSERT_TRUE(group && folders && files && selected);
    EXPECT_EQ(folders->width(), 230);
    EXPECT_EQ(group->width(), 560);
    EXPECT_EQ(selected->height(), 330);
    // The folder list and the file list lie in their panels.
    EXPECT_TRUE(folders->isAncestorOf(W(fp.DirectoryListBox1)));
    EXPECT_TRUE(files->isAncestorOf(W(fp.FileListBox1)));

    // A taller window: the group grows, the panels keep their height...
    W(f)->resize(W(f)->width(), 900);
    Tick();
    const int before = folders->height();
    EXPECT_LE(before, fp.Files_Panel_DriveDir.Height);
    ASSERT_GT(group->height(), before + 100);
    // ... until View > "Resize controls" fits both to the group.
    auto* bar = W(f)->findChild<QMenuBar*>();
    ASSERT_TRUE(bar);
    QAction* resize = nullptr;
    for (QAction* top : bar->actions())
        if (top->menu())
            for (QAction* a : top->menu()->actions())
                if (a->text() == "Resize controls") resize = a;
    ASSERT_TRUE(resize);
    resize->trigger();
    Tick();
    EXPECT_GT(folders->height(), before + 100);
    EXPECT_GT(files->height(), before + 100);
    EXPECT_GE(folders->mapTo(group, QPoint(0, folders->height())).y(), group->height() - 30);
    EXPECT_GT(W(fp.DirectoryListBox1)->height(), 300);

    // Stored again as they are shown.
    f.Close();
    Tick();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Ledgerwick\\File selector", false));
    EXPECT_EQ(reg.ReadIntegerDef("Files width", 0), 560);
    EXPECT_EQ(reg.ReadIntegerDef("Drive dir width", 0), 230);
}

// At every start the folder and the file list reach down to the bottom of
// their group: at the first start, at a stored larger window and at a
// stored 12-point font.
struct TFilesStart {
    const char* What;
    int Width, Height;  // stored window size; 0: none stored
    int FontSize;       // stored font size; 0: none stored
};
void PrintTo(const TFilesStart& s, std::ostream* o) { *o << s.What; }

class FilesPageStart : public PagesScreen, public ::testing::WithParamInterface<TFilesStart> {};

TEST_P(FilesPageStart, TheFolderAndFileListsFillTheirGroup) {
    const TFilesStart& start = GetParam();
    {
        TRegistry reg;
        if (start.Width > 0) {
            ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Ledgerwick\\System", true));
            reg.WriteInteger("Width", start.Width);
            reg.WriteInteger("Height", start.Height);
            reg.CloseKey();
        }
        if (start.FontSize > 0) {
            ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Ledgerwick\\Options", true));
            reg.WriteString("Font name", "DejaVu Sans");
            reg.WriteInteger("Font size", start.FontSize);
        }
    }
    TForm1& f = Main();
    TFilesPage& fp = *f.FilesPage;
    ShowPage(f, f.TabSheet1);
    QWidget* folders = W(fp.DirectoryListBox1);
    QWidget* files = W(fp.FileListBox1);
    auto* group = W<QGroupBox>(fp.Files_GB_DriveDir);
    ASSERT_TRUE(folders && files && group);
    if (start.FontSize > 0) {
        EXPECT_EQ(QFontInfo(files->font()).pointSize(), start.FontSize);
    }
    const std::string window = std::to_string(W(f)->width()) + " x " + std::to_string(W(f)->height());
    const int inside = group->contentsRect().bottom();
    auto bottom = [group](QWidget* w) { return w->mapTo(group, QPoint(0, w->height())).y(); };
    // Each panel down to the group's margin; the folder list is the last of
    // its panel, the file list has its two rows of buttons below it.
    for (QWidget* panel : {W(fp.Files_Panel_DriveDir), W(fp.Files_Panel_Files)}) {
        ASSERT_TRUE(panel);
        EXPECT_GE(bottom(panel), inside - 10) << "a panel ends at " << bottom(panel) << " in a group whose inside ends at "
                                              << inside << ", window " << window;
    }
    EXPECT_GE(bottom(folders), inside - 10) << "the folder list ends at " << bottom(folders) << " of " << inside;
    // The group in sight whole: the page does not scroll.
    QWidget* in = group;
    while (in && !qobject_cast<QScrollArea*>(in)) in = in->parentWidget();
    auto* area = qobject_cast<QScrollArea*>(in);
    ASSERT_TRUE(area);
    EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << "the page scrolls by " << area->verticalScrollBar()->maximum()
                                                         << " pixels, window " << window;
    EXPECT_GE(bottom(files), inside - 10 - 2 * (W(fp.Button5)->height() + 6))
        << "the file list ends at " << bottom(files) << " of " << inside;
}

INSTANTIATE_TEST_SUITE_P(EveryStart, FilesPageStart,
                         ::testing::Values(TFilesStart{"FirstStart", 0, 0, 0}, TFilesStart{"Stored1000x800", 1000, 800, 0},
                                           TFilesStart{"Font12", 0, 0, 12}, TFilesStart{"Font12At1000x800", 1000, 800, 12}),
                         [](const ::testing::TestParamInfo<TFilesStart>& i) { return std::string(i.param.What); });

TEST_F(PagesScreen, CancellingLoadFilterKeepsTheMatrixAssignments) {
    TForm1& f = Main();
    AddFile(f, "t.txt", "id\ta\tb\r\nk1\t1\t2\r\n");
    ShowPage(f, f.TabSheet8);
    TBuildMatrixPage& m = *f.BuildMatrixPage;
    m.Matrix_Dictionary.Assign[1] = 3;  // output column 1 from source column 3
    m.Matrix_Dictionary.FileFormat = 2;
    m.Matrix_PasteData();
    Tick();
    const std::string shown = m.SG12.Cells(1, 1), value = m.SG12.Cells(1, 2);
    ASSERT_EQ(shown, "->3");
    Boxes.clear();
    Click(m.BB_MatrixLoad);
    ASSERT_EQ(Boxes.size(), 1u);  // the open dialog, cancelled
    EXPECT_EQ(m.Matrix_Dictionary.Assign[1], 3);
    EXPECT_EQ(m.Matrix_Dictionary.FileFormat, 2);
    EXPECT_EQ(m.SG12.Cells(1, 1), shown);
    EXPECT_EQ(m.SG12.Cells(1, 2), value);
    EXPECT_EQ(m.List_Matrix_OutFormats.ItemIndex, 1);
}

TEST_F(PagesScreen, ProcessParametersStandInTwoColumns) {
    TForm1& f = Main();
    auto* d = CreateForm<TdProcessParameter>(&f);
    d->PAramName[1] = "List of control groups (e.g.\"1,2,3\")";
    d->PAramName[2] = "Second";
    d->PAramName[3] = "Third";
    d->Show();
    Tick();
    auto At = [&](const TControl& c) { return W(c)->mapTo(W(*d), QPoint(0, 0)); };
    auto* label1 = W<QLabel>(d->Label_Param[1]);
    ASSERT_TRUE(label1 && label1->isVisible());
    EXPECT_GE(label1->width(), label1->fontMetrics().horizontalAdvance(label1->text()));
    EXPECT_GT(At(d->Edit_Param[1]).y(), At(d->Label_Param[1]).y());  // label above its edit
    EXPECT_GT(At(d->Label_Param[2]).x(),
              At(d->Edit_Param[1]).x() + W(d->Edit_Param[1])->width() - 1);  // 2 on the right
    EXPECT_NEAR(At(d->Label_Param[2]).y(), At(d->Label_Param[1]).y(), 2);
    EXPECT_GT(At(d->Label_Param[3]).y(), At(d->Edit_Param[1]).y());  // 3 below 1
    EXPECT_EQ(At(d->Label_Param[3]).x(), At(d->Label_Param[1]).x());
    EXPECT_FALSE(W(d->Edit_Param[4])->isVisible());
}

TEST_F(PagesScreen, TheLogWindowShowsItsLinesInAFixedPitchFont) {
    TForm1& f = Main();
    auto* l = CreateForm<TQuillfather2_LogWin>(&f);
    l->Show();
    l->Memo.Lines.Add("12345");
    Tick();
    QWidget* memo = W(l->Memo);
    ASSERT_TRUE(memo);
    const QFontInfo info(memo->font());
    EXPECT_TRUE(info.fixedPitch()) << info.family().toStdString();
    EXPECT_EQ(QFontMetrics(memo->font()).horizontalAdvance("i"), QFontMetrics(memo->font()).horizontalAdvance("W"));
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

QRect InWindow(QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// Pixels of a colour in a widget's picture, and the leftmost column holding one.
int CountColour(QWidget* w, QRgb c, int* left = nullptr) {
    const QImage img = w->grab().toImage();
    int n = 0, first = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF)) {
                ++n;
                if (first < 0 || x < first) first = x;
            }
    if (left) *left = first;
    return n;
}

TEST_F(PagesScreen, TheSmallWindowsShowTheirPartsWhole) {
    TForm1& f = Main();
    // The progress window: the bar across, its three numbers below it in order.
    auto* prog = CreateForm<TfProgBar>(&f);
    prog->Start = 0;
    prog->Stop = 500;
    prog->Show();
    Tick();
    prog->Progress(125);
    Tick();
    auto* bar = W<QProgressBar>(prog->ProgressBar1);
    QLabel* start = W<QLabel>(prog->L_Start);
    QLabel* present = W<QLabel>(prog->L_Present);
    QLabel* stop = W<QLabel>(prog->L_Stop);
    ASSERT_TRUE(bar && start && present && stop);
    EXPECT_EQ(present->text(), "125");
    EXPECT_EQ(bar->value(), 125);
    EXPECT_GT(bar->width(), W(*prog)->width() * 3 / 4);  // across the window, not squeezed into a corner
    for (QLabel* l : {start, present, stop}) EXPECT_GE(InWindow(l).top(), InWindow(bar).bottom());
    EXPECT_LT(InWindow(start).right(), InWindow(present).left());
    EXPECT_LT(InWindow(present).right(), InWindow(stop).left());
    EXPECT_TRUE(W(*prog)->rect().contains(InWindow(stop)));
    prog->Hide();

    // The hint: two lines are 16 x 2 + 10 pixels high, 9 pixels a character wide.
    auto* hint = CreateForm<TbcHintForm>(&f);
    hint->ShowHint(300, 300, "gene 12\n1.25", 3);
    Tick();
    ASSERT_TRUE(W(*hint) && W(*hint)->isVisible());
    EXPECT_EQ(W(*hint)->height(), 16 * 2 + 10);
    EXPECT_EQ(W(*hint)->width(), 9 * 7 + 10);
    hint->ShowHint(300, 300, "one\ntwo\nthree", 3);
    Tick();
    EXPECT_EQ(W(*hint)->height(), 16 * 3 + 10);
    hint->Hide();

    // The busy bar: its panel with the blue thumb, which moves at each step.
    auto* busy = CreateForm<TBusyBar>(&f);
    busy->Show();
    Tick();
    QWidget* track = W(busy->Track);
    ASSERT_TRUE(track && track->isVisible());
    int left0 = -1, left1 = -1;
    EXPECT_GT(CountColour(track, qRgb(0, 0, 255), &left0), 50 * 15);  // the 61 x 22 thumb
    for (int i = 0; i < 10; ++i) busy->DoBusy();
    Tick();
    CountColour(track, qRgb(0, 0, 255), &left1);
    EXPECT_EQ(left1 - left0, 50);
    busy->Hide();

    // The busy window changes its picture by itself.
    auto* calc = CreateForm<TfBusyCalc>(&f);
    calc->Show();
    Tick();
    QWidget* cells = W(calc->PaintBox1);
    ASSERT_TRUE(cells);
    const QImage first = cells->grab().toImage();
    EXPECT_TRUE(lwtest::ScreenWaitFor([&] { return cells->grab().toImage() != first; }));
    calc->Hide();
    Tick();
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

// The action of a path of the window's menu bar.
QAction* MenuAction(QWidget* top, const std::vector<QString>& path) {
    auto* bar = top->findChild<QMenuBar*>();
    if (!bar) return nullptr;
    QList<QAction*> level = bar->actions();
    QAction* found = nullptr;
    for (const QString& p : path) {
        found = nullptr;
        for (QAction* a : level)
            if (a->text() == p || a->text().startsWith(p + "\t")) found = a;
        if (!found) return nullptr;
        if (found->menu()) level = found->menu()->actions();
    }
    return found;
}

std::string Slurp(const std::string& fn) {
    std::ifstream in(fn, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(PagesScreen, AVerifiedUpdateStartsTheNewVersionAndEndsThisOne) {
    // The new version: a program that notes that it ran and with what.
    const std::string program = WorkFile("ledgerwick");
    const std::string ran = WorkFile("new-version-ran");
    WriteText(program, "#!/bin/sh\nexit 0\n");
    ::chmod(program.c_str(), 0755);
    const std::string fresh = "#!/bin/sh\necho \"started $#\" > '" + ran + "'\n";
    lwtest::TestKey key;
    lwtest::LocalHttpServer server;
    server.Set("/lw", {200, fresh, -1});
    server.Set("/lw.sig", {200, key.Sign(fresh), -1});
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Ledgerwick\\Help", true));
        reg.WriteString("Update address", server.Url("/lw"));
        reg.WriteString("Update public key", key.PublicBase64());
    }
    TForm1& f = Main();
    f.UpdateProgramPath = program;
    QWidget* top = W(f);
    ASSERT_TRUE(top && top->isVisible());
    SetHeadless(false);  // a user is there: the new version really starts
    QAction* update = MenuAction(top, {"&Help", "&Update Ledgerwick"});
    ASSERT_TRUE(update);
    update->trigger();
    Tick();
    for (QDeadlineTimer end(lwtest::kScreenGuardMs); !std::filesystem::exists(ran) && !end.hasExpired();) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ReapChildren();
    }
    SetHeadless(true);
    // Asked, told, replaced by the signed download, which runs ...
    ASSERT_GE(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[0].Caption, "VEXO");
    EXPECT_EQ(Boxes[1].Caption, "VEXO - Update.");
    EXPECT_EQ(Slurp(program), fresh);
    EXPECT_EQ(Slurp(ran), "started 0\n");
    // ... and this run has ended, its settings written for the new version.
    EXPECT_FALSE(f.Visible());
    EXPECT_FALSE(top->isVisible());
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Ledgerwick\\System", false));
    EXPECT_GT(reg.ReadIntegerDef("Width", 0), 0);
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

TEST_F(PagesScreen, AMessageAfterExitIsHeldUntilTheUserAnswersThenTheProgramCloses) {
    TForm1& f = Main();
    ShowPage(f, f.TabSheet9);
    TScriptPage& sp = *f.ScriptPage;
    sp.SG13.Cells(1, 1) = "exit";
    sp.SG13.Cells(1, 2) = "message=Goodbye";
    Tick();
    // The script's box on the real screen; the other boxes as before.
    SetAnswerer([this](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
        if (r.Text.find("Goodbye") != std::string::npos) return std::nullopt;
        Boxes.push_back(r);
        return TBoxAnswer::Button(r.DefaultResult);
    });
    QWidget* top = W(f);
    int heldFor = 0;
    bool mainShown = false;
    std::string log;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || !box->text().contains("Goodbye")) continue;
            if (++heldFor == 1) {
                mainShown = top->isVisible();
                if (auto* memo = W<QPlainTextEdit>(f.Memo1)) log = memo->toPlainText().toStdString();
            }
            // The user reads it for a while, then answers.
            if (heldFor == 10) QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        }
    });
    watch.start();
    Click(sp.BitBtn_Script_Run);
    lwtest::ScreenWaitFor([&] { return heldFor >= 10; }, false);
    watch.stop();
    Tick();
    EXPECT_GE(heldFor, 10);  // shown and held until answered
    EXPECT_TRUE(mainShown);  // the program had not ended under the box
    // The Log page showed the run's lines when the box opened.
    EXPECT_NE(log.find("Script: relative names resolve in"), std::string::npos) << log;
    // And after it the program closes.
    EXPECT_FALSE(f.Visible());
    EXPECT_FALSE(top->isVisible());
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

// A script whose third line rearranges a table of 30,000 lines; the status
// panel says "Processing line" meanwhile. The rearrangement lets the events
// through at its first poll (its status already set), so the user acts
// there, mid-run whatever the machine's speed. The table (in the folder
// Work) and its set-up; the table's name.
std::string LongScript(const std::string& Work, TScriptPage& sp) {
    const std::string table = Work + "/long.txt";
    {
        std::ofstream out(table, std::ios::binary);
        out << "ID\tX\tY\r\n";
        for (int i = 1; i <= 30000; ++i) out << "g" << i << "\t" << i << "\t" << 2 * i << "\r\n";
    }
    std::filesystem::copy_file(std::string(LW_SOURCE_DIR) + "/examples/columns.LW_SCF", Work + "/columns.LW_SCF");
    sp.SG13.Cells(1, 1) = "file.add=" + table;
    sp.SG13.Cells(1, 2) = "rearrangecolumns.load=" + Work + "/columns.LW_SCF";
    sp.SG13.Cells(1, 3) = "rearrangecolumns.execute";
    return table;
}

int LogLinesStartingWith(TForm1& f, const std::string& Text) {
    int n = 0;
    for (int i = 0; i < f.Memo1.Lines.Count(); ++i) n += f.Memo1.Lines[i].rfind(Text, 0) == 0;
    return n;
}

// While a script runs, its Run button is disabled on the screen: a click on
// it starts no second run inside the first (issue 57).
TEST_F(PagesScreen, ASecondRunIsRefusedWhileAScriptRuns) {
    TForm1& f = Main();
    ShowPage(f, f.TabSheet9);
    TScriptPage& sp = *f.ScriptPage;
    const std::string table = LongScript(Work(), sp);
    Tick();
    QWidget* run = W(sp.BitBtn_Script_Run);
    ASSERT_TRUE(run);
    bool clicked = false, enabledThen = true;
    RunScriptWhileTheUserActs(f, sp, [&] {
        // The user clicks Run again while the rearrangement goes on.
        enabledThen = run->isEnabled();
        QTest::mouseClick(run, Qt::LeftButton, {}, run->rect().center());
        clicked = true;
    });
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(enabledThen);
    EXPECT_EQ(LogLinesStartingWith(f, "Script: relative names"), 1);
    EXPECT_TRUE(std::filesystem::exists(table + "_new"));
    EXPECT_TRUE(run->isEnabled());
}

// While a script runs, every page's start button is disabled on the screen
// (a click on it does nothing), and a start that comes anyway (the button's
// handler run by an event the run lets through, a console command typed on
// the Log page) is refused and said once on the Log page: nothing else is
// started, asked or written (issue 57).
TEST_F(PagesScreen, EveryPagesStartIsDisabledAndRefusedWhileAScriptRuns) {
    TForm1& f = Main();
    ShowPage(f, f.TabSheet9);
    TScriptPage& sp = *f.ScriptPage;
    const std::string table = LongScript(Work(), sp);
    const std::string console = DevConsole_Files(DevConsole_TestFolder()).Output;
    std::remove(console.c_str());
    Tick();
    struct tStart {
        std::string What;
        TControl* Button;
        TTabSheet* Page;
    };
    const std::vector<tStart> starts = {
        {"Merge tables", &f.MergePage->Button_Rebuild, &f.TabSheet2},
        {"Rearrange columns", &f.RearrangePage->Button_SortColumns, &f.TabSheet3},
        {"Row filter", &f.RowFilterPage->Button_RowFilter_Go, &f.TabSheet4},
        {"Column filter", &f.ColFilterPage->Button_ColFilter_Go, &f.TabSheet6},
        {"Compute", &f.ComputePage->Button_Compute_Go, &f.TabSheet7},
        {"Build Matrix", &f.BuildMatrixPage->Button_Matrix_Go, &f.TabSheet8},
        {"Splice files", &f.SplicePage->Slice_Button_Go, &f.SliceFiles},
        {"Column CPU", &f.ColCPUPage->ColCPU_GO, &f.TabSheet11},
        {"Generic functions", &f.GenFunPage->GenFun_Button_GO, &f.GenFun_TS},
        {"SimChip", &f.SimChipPage->Button_SimChip_Go, &f.SimChip},
        {"SimChip permutator", &f.SimChipPage->Button_SimChip_Permutator, &f.SimChip},
        {"Script Run", &sp.BitBtn_Script_Run, &f.TabSheet9},
        {"Script Step", &sp.BB_Script_Step, &f.TabSheet9},
    };
    std::vector<std::string> enabledThen;
    bool acted = false;
    RunScriptWhileTheUserActs(f, sp, [&] {
        for (const tStart& s : starts) {
            ShowPage(f, *s.Page);
            QWidget* w = W(*s.Button);
            if (!w || w->isEnabled() || s.Button->Enabled) enabledThen.push_back(s.What);
            if (w) QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
            // The start that comes anyway, as an event let through brings it.
            s.Button->OnClick(s.Button);
        }
        ShowPage(f, f.TabSheet5);
        if (auto* memo = W<QPlainTextEdit>(f.Memo1)) {
            memo->setFocus();
            QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, "anova");
            QTest::keyClick(memo, Qt::Key_Return);
        }
        ShowPage(f, f.TabSheet9);
        acted = true;
    });
    ASSERT_TRUE(acted);
    EXPECT_EQ(enabledThen, std::vector<std::string>{});
    for (const tStart& s : starts)
        EXPECT_EQ(LogLinesStartingWith(f, s.What + ": a run is going; this one was not started."), 1) << s.What;
    EXPECT_EQ(LogLinesStartingWith(f, "Console anova: a run is going; this one was not started."), 1);
    EXPECT_EQ(LogLinesStartingWith(f, "Script: relative names"), 1);
    // The script's result and nothing else: no other run wrote, asked or said.
    EXPECT_TRUE(std::filesystem::exists(table + "_new"));
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(Work())) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"columns.LW_SCF", "long.txt", "long.txt_new"}));
    EXPECT_FALSE(std::filesystem::exists(console));
    for (const TBoxRequest& b : Boxes) ADD_FAILURE() << "box: " << b.Text;
    EXPECT_FALSE(f.CommandFailed);
    // Once the run has ended, each starts again.
    for (const tStart& s : starts) {
        ShowPage(f, *s.Page);
        EXPECT_TRUE(s.Button->Enabled && W(*s.Button)->isEnabled()) << s.What;
    }
}

// An Esc pressed while a script runs stops the run, also when a profile
// viewer opens (the Data view's hand-over of a "Column's profile") before
// the run looks at it: a window that opens forgets no Esc (issue 57). The
// Data view's "View plot" is a run of its own: pressed meanwhile it is
// refused and opens nothing.
TEST_F(PagesScreen, AnEscDuringARunStopsItThoughAViewerOpensMeanwhile) {
    TForm1& f = Main();
    ShowPage(f, f.TabSheet9);
    TScriptPage& sp = *f.ScriptPage;
    const std::string table = LongScript(Work(), sp);
    Tick();
    SetAnswerer([this](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
        Boxes.push_back(r);
        if (r.Text.find("abort") != std::string::npos) return TBoxAnswer::Button(IDYES);
        return TBoxAnswer::Button(r.DefaultResult);
    });
    bool escSet = false, refusedOpened = false, viewerOpened = false, stillSet = false;
    RunScriptWhileTheUserActs(f, sp, [&] {
        QWidget* top = W(f)->window();
        QTest::keyClick(top->focusWidget() ? top->focusWidget() : top, Qt::Key_Escape);
        escSet = AbortRequested();
        // The Data view: a double click on the first value of column 2,
        // "Column's profile", "View plot".
        TDataViewPage& p = *f.DataViewPage;
        ShowPage(f, f.DataView_TS);
        auto* view = W<QTableView>(p.SG20);
        if (!view) return;
        const QModelIndex i = view->model()->index(2 - p.SG20.FixedRows, 2 - p.SG20.FixedCols);
        view->scrollTo(i);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
        Tick();
        ClickEntry(p.DataView_LB1, "Column's profile");
        Click(p.DataView_ButtonViewPlot);
        for (TForm* w : AllWindows()) refusedOpened |= w->ClassName() == "TProfileViewer" && w->Visible();
        p.Hooks.Profile("Curvelane - " + table + "; Col 2", {0.0f, 1.0f, 2.0f, 3.0f}, "Col 2", table, false);
        for (TForm* w : AllWindows()) viewerOpened |= w->ClassName() == "TProfileViewer" && w->Visible();
        stillSet = AbortRequested();
        ShowPage(f, f.TabSheet9);
    });
    EXPECT_TRUE(escSet);
    EXPECT_FALSE(refusedOpened);
    EXPECT_TRUE(viewerOpened);
    EXPECT_TRUE(stillSet);
    EXPECT_TRUE(std::any_of(Boxes.begin(), Boxes.end(),
                            [](const TBoxRequest& b) { return b.Text == "Do you really want to abort operation??"; }));
    EXPECT_EQ(LogLinesStartingWith(f, "Rearrange columns: aborted at " + table), 1);
    EXPECT_FALSE(std::filesystem::exists(table + "_new"));
}

// An Esc during a script's line stops that line's operation and the script
// with it: the lines after it are not run, and the Log page says where the
// script stopped (a script stops with the operation it interrupted).
TEST_F(PagesScreen, AnEscDuringAScriptsLineStopsTheScript) {
    TForm1& f = Main();
    ShowPage(f, f.TabSheet9);
    TScriptPage& sp = *f.ScriptPage;
    const std::string table = LongScript(Work(), sp);
    const std::string later = WorkFile("later.txt");
    WriteText(later, "ID\tX\tY\r\ng1\t1\t2\r\n");
    sp.SG13.Cells(1, 4) = "file.clear";
    sp.SG13.Cells(1, 5) = "file.add=" + later;
    sp.SG13.Cells(1, 6) = "rearrangecolumns.execute";
    Tick();
    SetAnswerer([this](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
        Boxes.push_back(r);
        if (r.Text.find("abort") != std::string::npos) return TBoxAnswer::Button(IDYES);
        return TBoxAnswer::Button(r.DefaultResult);
    });
    RunScriptWhileTheUserActs(f, sp, [&] {
        QWidget* top = W(f)->window();
        QTest::keyClick(top->focusWidget() ? top->focusWidget() : top, Qt::Key_Escape);
    });
    EXPECT_EQ(LogLinesStartingWith(f, "Rearrange columns: aborted at " + table), 1);
    EXPECT_EQ(LogLinesStartingWith(f, "Script: stopped by the user in row 3; the remaining lines were not run"), 1);
    EXPECT_FALSE(std::filesystem::exists(table + "_new"));
    EXPECT_FALSE(std::filesystem::exists(later + "_new")) << "a line after the stopped one ran";
    EXPECT_FALSE(AbortRequested());
}

// The Run button is disabled while its run goes on, and Qt hands the keys of
// a disabled button to the next control: the main window's Close. Once the
// run has ended the keys are the Run button's again, so a Space pressed
// after a run runs the script again instead of closing the program.
TEST_F(PagesScreen, AfterItsRunTheRunButtonHasTheKeysAgain) {
    TForm1& f = Main();
    ShowPage(f, f.TabSheet9);
    QWidget* top = W(f);
    ASSERT_TRUE(top);
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    TScriptPage& sp = *f.ScriptPage;
    LongScript(Work(), sp);
    Tick();
    QWidget* run = W(sp.BitBtn_Script_Run);
    ASSERT_TRUE(run);
    QWidget* keysDuringTheRun = nullptr;
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (f.StatusBar1.Panels[4].Text.rfind("Processing line", 0) != 0) return;
        user.stop();
        keysDuringTheRun = top->focusWidget();
    });
    user.start();
    // The user's click, through the window as the screen gives it: the button
    // takes the keys.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, run->mapTo(top, run->rect().center()));
    Tick();
    user.stop();
    EXPECT_NE(keysDuringTheRun, run);  // disabled meanwhile
    EXPECT_TRUE(run->isEnabled());
    QWidget* keys = QApplication::focusWidget();
    EXPECT_EQ(keys, run) << (keys ? keys->metaObject()->className() : "no widget") << " \""
                         << (keys ? keys->objectName().toStdString() : "") << "\" has the keys";
    // The user's Space goes to what has the keys: the program stays.
    if (keys) QTest::keyClick(keys, Qt::Key_Space);
    Tick();
    EXPECT_TRUE(f.Visible());
    EXPECT_TRUE(top->isVisible());
}

// A named pipe clicked in the Files page's list is not waited on: the
// program goes on answering, and the preview never reads the pipe even when
// a writer comes to it later (issue 57).
TEST_F(PagesScreen, ANamedPipeClickedInTheFileListIsNotWaitedOn) {
    TForm1& f = Main();
    WriteText(WorkFile("table.txt"), "a\tb\r\n1\t2\r\n");
    std::optional<lwtest::LateFifoWriter> pipe(std::in_place, WorkFile("pipe.txt"), "late\tline\n");
    ASSERT_TRUE(pipe->Made());
    ShowPage(f, f.TabSheet1);
    f.FilesPage->DirectoryListBox1.SetDirectory(Work());
    Tick();
    ClickEntry(f.FilesPage->FileListBox1, "pipe.txt");
    pipe.reset();
    TStringGrid& g = f.FilesPage->Files_SG_Preview;
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c) EXPECT_NE(g.Cells(c, r), "late");
    ClickEntry(f.FilesPage->FileListBox1, "table.txt");
    EXPECT_EQ(g.Cells(1, 1), "a");
    EXPECT_EQ(g.Cells(2, 2), "2");
}

// A box a watched job opens finds the Server log showing the job's lines.
TEST_F(PagesScreen, AWatchedJobsMessageOpensOverTheServerLogAlreadyShown) {
    // A job left alone long enough, whose one line is a message.
    const std::string job = WorkFile("job.lw_bat");
    WriteText(job, "[Ledgerwick_Script_V1.00]\r\nLines=1\r\n1=message=Job says hi\r\n");
    utimbuf old{std::time(nullptr) - 60, std::time(nullptr) - 60};
    ASSERT_EQ(::utime(job.c_str(), &old), 0);
    TForm1& f = Main();
    ShowPage(f, f.Tabsheet10);
    TServerPage& sp = *f.ServerPage;
    sp.SG14.Cells(1, 1) = Work() + "/*.lw_bat";
    sp.SE_Server_Interval.Value = 1;
    Tick();
    SetAnswerer([this](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
        if (r.Text.find("Job says hi") != std::string::npos) return std::nullopt;
        Boxes.push_back(r);
        return TBoxAnswer::Button(r.DefaultResult);
    });
    bool seen = false;
    std::string serverLog;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || !box->text().contains("Job says hi") || seen) continue;
            seen = true;
            if (auto* memo = W<QPlainTextEdit>(sp.Memo_Server)) serverLog = memo->toPlainText().toStdString();
            QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        }
    });
    watch.start();
    Click(sp.BB_Server_Start);
    lwtest::ScreenWaitFor([&] { return seen; });
    watch.stop();
    Click(sp.BB_Server_Stop);
    ASSERT_TRUE(seen);
    // What the server logged before the box is on the screen under it.
    EXPECT_NE(serverLog.find("Server started."), std::string::npos) << serverLog;
    EXPECT_NE(serverLog.find("Processing " + job), std::string::npos) << serverLog;
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

TEST_F(PagesScreen, TheMatrixSourceHeadingOfTheClickedColumnIsRed) {
    WriteText(WorkFile("m.txt"), "ID\ta\tb\tc\r\nP1\t1\t2\t3\r\nP2\t4\t5\t6\r\n");
    TForm1& f = Main();
    f.List_Files.Items.Add(WorkFile("m.txt"));
    ShowPage(f, f.TabSheet2);
    ShowPage(f, f.TabSheet8);
    TBuildMatrixPage& p = *f.BuildMatrixPage;
    auto* view = W<QTableView>(p.SG11);
    ASSERT_TRUE(view);
    ASSERT_GE(view->model()->columnCount(), 4);
    // A click on a cell of column 3 marks its heading "->".
    const QRect cell = view->visualRect(view->model()->index(1, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    Tick();
    ASSERT_EQ(p.SG11.Cells(3, 0), "->");
    QHeaderView* h = view->horizontalHeader();
    const QImage img = h->viewport()->grab().toImage();
    // Red as the header's style shades it.
    auto red = [&](int section) {
        const int x = h->sectionViewportPosition(section) + h->sectionSize(section) - 4;
        const QColor c(img.pixel(x, h->height() / 2));
        return c.red() > 200 && c.green() < 150 && c.blue() < 150;
    };
    EXPECT_TRUE(red(2));  // the marked heading
    EXPECT_FALSE(red(1));
    EXPECT_FALSE(red(3));
}

// The source preview's current cell as the page draws it: in an assigned
// column the assigned grey, elsewhere navy; never the view's selection colour.
TEST_F(PagesScreen, TheMatrixSourceCurrentCellKeepsThePagesColours) {
    WriteText(WorkFile("m.txt"), "ID\ta\tb\tc\r\nP1\t1\t2\t3\r\nP2\t4\t5\t6\r\n");
    TForm1& f = Main();
    f.List_Files.Items.Add(WorkFile("m.txt"));
    ShowPage(f, f.TabSheet8);
    TBuildMatrixPage& p = *f.BuildMatrixPage;
    auto* source = W<QTableView>(p.SG11);
    auto* target = W<QTableView>(p.SG12);
    ASSERT_TRUE(source && target);
    auto click = [](QTableView* v, int row, int col) {
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, col)).center());
        Tick();
    };
    // Column 2 of the source assigned to the first target column.
    click(source, 1, 1);
    click(target, 0, 0);
    ASSERT_EQ(p.SG12.Cells(1, 1), "->2");
    // The colour of a source cell on screen, beside its text.
    auto colour = [&](int row, int col) {
        const QRect r = source->visualRect(source->model()->index(row, col));
        const QImage img = source->viewport()->grab().toImage();
        return QColor(img.pixel(r.right() - 4, r.center().y()));
    };
    click(source, 2, 1);  // the current cell in the assigned column, the grid focused
    ASSERT_EQ(p.SG11.Col, 2);
    EXPECT_TRUE(source->hasFocus());
    EXPECT_EQ(colour(2, 1), QColor(223, 223, 223));
    EXPECT_EQ(colour(1, 1), QColor(223, 223, 223));
    EXPECT_EQ(colour(2, 2), QColor(255, 255, 255));
    click(source, 2, 2);  // a column nobody assigned: navy
    EXPECT_EQ(colour(2, 2), QColor(0, 0, 128));
    EXPECT_EQ(colour(2, 1), QColor(223, 223, 223));
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

// The Script page's save dialog: a name given without an extension is
// saved with the script's own, so that the Load dialog's filter shows it.
TEST_F(PagesScreen, AScriptSavedUnderANameWithoutExtensionGetsTheScriptExtension) {
    TForm1& f = Main();
    ShowPage(f, f.TabSheet9);
    TScriptPage& sp = *f.ScriptPage;
    sp.SG13.Cells(1, 1) = "file.clear";
    Tick();
    const std::string typed = WorkFile("packed");
    SetAnswerer([&typed](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
        if (r.Kind == TBoxKind::SaveDialog) return TBoxAnswer::File(typed);
        return TBoxAnswer::Button(r.DefaultResult);
    });
    Click(sp.Button_Script_Save);
    EXPECT_TRUE(std::filesystem::exists(typed + ".lw_bat"));
    EXPECT_FALSE(std::filesystem::exists(typed));
}

}  // namespace
}  // namespace lw
