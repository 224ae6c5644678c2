// The pages' and viewers' workflows, each once through real input on the
// live windows: a click in a preview then into an edit fills the edit; the
// Rearrange pattern's history and Enter; the Files page's keys and mask;
// the Compute operator list's arrows; Find and Find again on the Edit page;
// an LF-only paste from the desktop into a column of either Edit page;
// keypad + on Column CPU; a console command typed on the Log page; the
// scatter plot's Shift band and its full feature list opened by its filter.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pages/app/ColFilterPage.h"
#include "pages/app/FilesPage.h"
#include "pages/app/RearrangePage.h"
#include "pages/app/RowFilterPage.h"
#include "pages/batch/ColCPUPage.h"
#include "pages/batch/DataViewPage.h"
#include "pages/batch/EditOldPage.h"
#include "pages/batch/EditPage.h"
#include "pages/batch/SplicePage.h"
#include "pages/compute/ComputePage.h"
#include "engines/batch/DevConsole.h"
#include "tests/qt/ScreenUser.h"
#include "viewers/ScatMouse.h"
#include "viewers/ScatPlot.h"
#include "viewers/SelCol.h"

namespace lw {
namespace {

using namespace lwtest::screen;

class WorkflowScreen : public ScreenUserTest {
protected:
    // A click on cell (col, row) of a grid.
    static void ClickCell(TStringGrid& g, int col, int row) {
        auto* view = W<QTableView>(g);
        ASSERT_TRUE(view);
        const QModelIndex i = view->model()->index(row - g.FixedRows, col - g.FixedCols);
        view->scrollTo(i);
        Click(view->viewport(), view->visualRect(i).center());
        Tick();
    }
    static std::string OnScreen(const TEdit& e) {
        auto* w = W<QLineEdit>(e);
        return w ? w->text().toStdString() : "(no edit on screen)";
    }
};

struct TFillCase {
    const char* Page;
    TTabSheet& (*Sheet)(TForm1&);
    TStringGrid& (*Preview)(TForm1&);
    int Col, Row;
    std::vector<TEdit*> (*Edits)(TForm1&);
    const char* Expected;
};

template <class Page>
std::vector<TEdit*> Numbered(Page& p, TEdit& (Page::*edit)(int), int n, TEdit* also = nullptr) {
    std::vector<TEdit*> out;
    if (also) out.push_back(also);
    for (int i = 1; i <= n; ++i) out.push_back(&(p.*edit)(i));
    return out;
}

const TFillCase kFillCases[] = {
    {"Compute", [](TForm1& f) -> TTabSheet& { return f.TabSheet7; },
     [](TForm1& f) -> TStringGrid& { return f.ComputePage->SG9; }, 3, 2,
     [](TForm1& f) {
         return Numbered(*f.ComputePage, &TComputePage::Edit_Compute_Col, 12, &f.ComputePage->Edit_Compute_Target);
     },
     "3"},
    {"Row filter", [](TForm1& f) -> TTabSheet& { return f.TabSheet4; },
     [](TForm1& f) -> TStringGrid& { return f.RowFilterPage->SG5; }, 4, 3,
     [](TForm1& f) { return std::vector<TEdit*>{&f.RowFilterPage->Edit_RowFilter_Column}; }, "4"},
    {"Column filter", [](TForm1& f) -> TTabSheet& { return f.TabSheet6; },
     [](TForm1& f) -> TStringGrid& { return f.ColFilterPage->SG7; }, 2, 2,
     [](TForm1& f) { return std::vector<TEdit*>{&f.ColFilterPage->Edit_ColFilter_Column}; }, "2"},
    {"Splice", [](TForm1& f) -> TTabSheet& { return f.SliceFiles; },
     [](TForm1& f) -> TStringGrid& { return f.SplicePage->SG15; }, 2, 3,
     [](TForm1& f) { return Numbered(*f.SplicePage, &TSplicePage::Slice_Edit_R, 3); }, "3"},
    {"Column CPU", [](TForm1& f) -> TTabSheet& { return f.TabSheet11; },
     [](TForm1& f) -> TStringGrid& { return f.ColCPUPage->SG17; }, 5, 2,
     [](TForm1& f) { return Numbered(*f.ColCPUPage, &TColCPUPage::Col, 12, &f.ColCPUPage->ColCPU_Edit_Target); }, "5"},
    {"Data view", [](TForm1& f) -> TTabSheet& { return f.DataView_TS; },
     [](TForm1& f) -> TStringGrid& { return f.DataViewPage->SG20; }, 3, 2,
     [](TForm1& f) {
         std::vector<TEdit*> out;
         for (TEdit& e : f.DataViewPage->DataView_Edit) out.push_back(&e);
         return out;
     },
     "3"},
};

TEST_F(WorkflowScreen, APreviewClickThenAClickIntoAnEditFillsTheEdit) {
    TForm1& f = Main();
    for (const TFillCase& c : kFillCases) {
        SCOPED_TRACE(c.Page);
        ShowPage(c.Sheet(f));
        TStringGrid& g = c.Preview(f);
        ASSERT_GT(g.ColCount(), c.Col) << "the preview is empty";
        ClickCell(g, c.Col, c.Row);
        for (TEdit* e : c.Edits(f)) {
            SCOPED_TRACE(e->Name);
            QWidget* w = W(*e);
            ASSERT_TRUE(w && w->isVisible());
            Click(w);
            Tick();
            EXPECT_TRUE(w->hasFocus());
            EXPECT_EQ(e->Text, c.Expected);
            EXPECT_EQ(OnScreen(*e), c.Expected);
        }
    }
}

TEST_F(WorkflowScreen, RearrangePatternKeepsItsHistoryAndEnterBuildsTheDictionary) {
    TForm1& f = Main();
    ShowPage(f.TabSheet3);
    TRearrangePage& p = *f.RearrangePage;
    auto* combo = W<QComboBox>(p.Rearrange_Edit_CustomDict);
    ASSERT_TRUE(combo && combo->lineEdit());
    // Typed, then left with Tab: the pattern heads the history.
    TypeInto(combo->lineEdit(), "2,4");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Tab);
    Tick();
    EXPECT_FALSE(combo->hasFocus());
    ASSERT_GE(p.Rearrange_Edit_CustomDict.Items.Count(), 1);
    EXPECT_EQ(p.Rearrange_Edit_CustomDict.Items[0], "2,4");
    ASSERT_GE(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), "2,4");
    // Enter in the pattern: the source columns it selects, 2 and 4, become output columns 1 and 2.
    TypeInto(combo->lineEdit(), "2,4");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    Tick();
    EXPECT_EQ(p.SG4.Cells(1, 1), "->2");
    EXPECT_EQ(p.SG4.Cells(2, 1), "->4");
    EXPECT_EQ(p.SG4.Cells(1, 2), "x");
    EXPECT_EQ(p.SG4.Cells(2, 2), "flag");
}

TEST_F(WorkflowScreen, FilesPageKeysAndTheMaskBox) {
    TForm1& f = Main();
    for (const char* n : {"a.txt", "b.txt", "c.csv"}) WriteText(WorkFile(n), "x\r\n");
    ShowPage(f.TabSheet1);
    TFilesPage& p = *f.FilesPage;
    Click(W(p.Button_Files_Update));
    Tick();
    TFileListBox& l = p.FileListBox1;
    auto* list = W<QListWidget>(l);
    ASSERT_TRUE(list);
    ASSERT_EQ(l.Items.Count(), 3);  // a.txt, b.txt, table.txt
    // Ctrl+A selects every file.
    ClickItem(l, 0);
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    Tick();
    for (int i = 0; i < l.Items.Count(); ++i) EXPECT_TRUE(l.Selected(i)) << l.Items[i];
    EXPECT_EQ(list->selectedItems().size(), 3);
    // F2 renames the clicked file.
    ClickItem(l, l.Items.IndexOf("b.txt"));
    OnDialog("Rename file", [](QWidget& d) {
        auto* e = d.findChild<QLineEdit*>();
        ASSERT_TRUE(e);
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, "renamed.txt");
        Press(d, "OK");
    });
    QTest::keyClick(list, Qt::Key_F2);
    Tick();
    EXPECT_TRUE(std::filesystem::exists(WorkFile("renamed.txt")));
    EXPECT_FALSE(std::filesystem::exists(WorkFile("b.txt")));
    // Del deletes the selected file once the box is answered Yes.
    ClickItem(l, l.Items.IndexOf("a.txt"));
    std::string asked;
    OnDialog("Ledgerwick", [&asked](QWidget& d) {
        if (auto* b = qobject_cast<QMessageBox*>(&d)) asked = b->text().toStdString();
        Press(d, "Yes");
    });
    QTest::keyClick(list, Qt::Key_Delete);
    Tick();
    EXPECT_NE(asked.find(WorkFile("a.txt")), std::string::npos) << asked;
    EXPECT_FALSE(std::filesystem::exists(WorkFile("a.txt")));
    EXPECT_LT(l.Items.IndexOf("a.txt"), 0);
    EXPECT_EQ(f.List_Files.Items.Count(), 1);
    // Enter in the mask box stores the mask and lists what it matches.
    auto* mask = W<QComboBox>(p.Edit_FileMask);
    ASSERT_TRUE(mask && mask->lineEdit());
    TypeInto(mask->lineEdit(), "*.csv");
    QTest::keyClick(mask->lineEdit(), Qt::Key_Return);
    Tick();
    EXPECT_EQ(p.Edit_FileMask.Items[0], "*.csv");
    EXPECT_EQ(p.Edit_FileMask.Items.IndexOf("*.csv"), 0);
    EXPECT_EQ(mask->itemText(0), "*.csv");
    ASSERT_EQ(l.Items.Count(), 1);
    EXPECT_EQ(l.Items[0], "c.csv");
}

TEST_F(WorkflowScreen, ArrowKeysMoveTheComputeOperatorSelection) {
    TForm1& f = Main();
    ShowPage(f.TabSheet7);
    TListBox& ops = f.ComputePage->List_Compute_Operations;
    ClickItem(ops, 1);
    Tick();
    ASSERT_EQ(ops.ItemIndex, 1);
    auto* list = W<QListWidget>(ops);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    Tick();
    EXPECT_EQ(ops.ItemIndex, 3);
    QTest::keyClick(list, Qt::Key_Up);
    Tick();
    EXPECT_EQ(ops.ItemIndex, 2);
}

// "gene1" is in data lines 1 and 10 to 19 (lines 2 and 11 to 20 of the file).
TEST_F(WorkflowScreen, FindAgainOnTheEditPageVisitsEveryMatch) {
    TForm1& f = Main();
    ShowPage(f.View_TS);
    TEditPage& v = *f.EditPage;
    ASSERT_TRUE(v.Loaded());
    auto* grid = W<QTableView>(v.View_SG);
    ASSERT_TRUE(grid);
    Click(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center());
    Tick();
    OnDialog("Ledgerwick - Find", [](QWidget& d) {
        auto* e = d.findChild<QLineEdit*>();
        ASSERT_TRUE(e);
        e->setFocus();
        QTest::keyClicks(e, "gene1");
        Press(d, "OK");
    });
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    Tick();
    std::vector<int> found{f.EditOldPage->Edit_FindRow};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(grid, Qt::Key_F3);
        Tick();
        found.push_back(f.EditOldPage->Edit_FindRow);
    }
    EXPECT_EQ(found, (std::vector<int>{2, 11, 12, 13}));
    EXPECT_EQ(f.EditOldPage->Edit_FindCol, 5);
}

// The two Edit pages: the sheet, its grid and its "Save as" button.
struct TEditPageCase {
    const char* Page;
    TTabSheet& (*Sheet)(TForm1&);
    TStringGrid& (*Grid)(TForm1&);
    TControl& (*SaveAs)(TForm1&);
};
const TEditPageCase EditPageCases[] = {
    {"Edit_Old", [](TForm1& f) -> TTabSheet& { return f.Edit_TS; },
     [](TForm1& f) -> TStringGrid& { return f.EditOldPage->Edit_SG; },
     [](TForm1& f) -> TControl& { return f.EditOldPage->Edit_Button_SaveAs; }},
    {"Edit", [](TForm1& f) -> TTabSheet& { return f.View_TS; },
     [](TForm1& f) -> TStringGrid& { return f.EditPage->View_SG; },
     [](TForm1& f) -> TControl& { return f.EditPage->View_Button_SaveAs; }},
};

// The clipboard pasted by the heading's menu (section 1 of o), then the table saved by the "Save as" button's
// drop-down entry into saved.
void PasteAtHeadingAndSave(TForm1& f, const TEditPageCase& c, Qt::Orientation o, const std::string& saved) {
    auto* view = W<QTableView>(c.Grid(f));
    ASSERT_TRUE(view);
    QHeaderView* head = o == Qt::Horizontal ? view->horizontalHeader() : view->verticalHeader();
    const int mid = head->sectionViewportPosition(1) + head->sectionSize(1) / 2;
    const QPoint at = o == Qt::Horizontal ? QPoint(mid, head->height() / 2) : QPoint(head->width() / 2, mid);
    Click(head->viewport(), at);
    RightClick(head->viewport(), at);
    Choose("Paste");
    Tick();
    PushAnswer(TBoxAnswer::File(saved));
    // The button's drop-down entry (its menu runs modally on a click).
    auto* button = W<QToolButton>(c.SaveAs(f));
    ASSERT_TRUE(button && button->menu());
    emit button->menu()->aboutToShow();
    QAction* save = nullptr;
    for (QAction* a : button->menu()->actions())
        if (Caption(*a) == "Save as") save = a;
    ASSERT_TRUE(save);
    OnDialog("Ledgerwick", [](QWidget& d) { Press(d, "OK"); });  // "Done"
    save->trigger();
    Tick();
}

// Text that another program copied ends its lines with LF only: a column
// heading's Paste puts one line into each cell on both Edit pages, and the
// table saved afterwards holds CR LF lines only.
TEST_F(WorkflowScreen, ALineFeedPasteFromTheDesktopFillsOneCellPerLine) {
    TForm1& f = Main();
    std::string wanted = Table();
    for (auto [from, to] : {std::pair{"ID\tx\t", "ID\tx1\t"}, {"P1\t137\t", "P1\tx2\t"}, {"P2\t174\t", "P2\tx3\t"}}) {
        const std::size_t at = wanted.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        wanted.replace(at, std::string(from).size(), to);
    }
    for (const TEditPageCase& c : EditPageCases) {
        SCOPED_TRACE(c.Page);
        ShowPage(c.Sheet(f));
        QGuiApplication::clipboard()->setText("x1\nx2\nx3\n");
        Tick();
        const std::string saved = WorkFile(std::string("pasted_") + c.Page + ".txt");
        PasteAtHeadingAndSave(f, c, Qt::Horizontal, saved);
        EXPECT_EQ(ReadText(saved), wanted);
    }
}

// A row copied from another program ends with its line end (LF, CR LF or
// CR): a row heading's Paste puts its fields into the line's cells without
// it on both Edit pages, and the table saved afterwards has whole lines.
TEST_F(WorkflowScreen, ARowPastedWithItsLineEndFillsTheLineWithoutIt) {
    TForm1& f = Main();
    for (const TEditPageCase& c : EditPageCases) {
        ShowPage(c.Sheet(f));
        for (const char* end : {"\n", "\r\n", "\r"}) {
            SCOPED_TRACE(std::string(c.Page) + (end[0] == '\n' ? " LF" : end[1] ? " CR LF" : " CR"));
            // The table as the file holds it again.
            if (&c == &EditPageCases[0])
                ASSERT_TRUE(f.EditOldPage->Edit_LoadFile(WorkFile("table.txt")));
            else
                ASSERT_TRUE(f.EditPage->View_LoadFile(WorkFile("table.txt")));
            QGuiApplication::clipboard()->setText(QString("Q1\tq2\tq3\tq4\tq5") + end);
            Tick();
            const std::string saved = WorkFile(std::string("row_") + c.Page + "_" + std::to_string(std::strlen(end)) +
                                               (end[0] == '\r' ? "cr" : "lf") + ".txt");
            PasteAtHeadingAndSave(f, c, Qt::Vertical, saved);
            // Row heading 1 shows the table's second line on the old page's
            // grid, the first on the view's.
            std::string wanted = Table();
            const std::string line = &c == &EditPageCases[0] ? "P1\t137\t173\tP\tgene1\r\n" : "ID\tx\ty\tflag\tName\r\n";
            const std::size_t at = wanted.find(line);
            ASSERT_NE(at, std::string::npos);
            wanted.replace(at, line.size(), "Q1\tq2\tq3\tq4\tq5\r\n");
            EXPECT_EQ(ReadText(saved), wanted);
        }
    }
}

TEST_F(WorkflowScreen, KeypadPlusWithTheOperatorListFocusedAddsTheOperation) {
    TForm1& f = Main();
    ShowPage(f.TabSheet11);
    TColCPUPage& p = *f.ColCPUPage;
    ClickItem(p.ColCPU_List_Operator, 1);
    Tick();
    ASSERT_EQ(p.ColCPU_List_Operator.ItemIndex, 1);
    auto* list = W<QListWidget>(p.ColCPU_List_Operator);
    ASSERT_TRUE(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Plus, Qt::KeypadModifier);
    Tick();
    EXPECT_EQ(p.SG18.Cells(2, 1), p.ColCPU_List_Operator.Items[1]);
    EXPECT_EQ(p.ColCPU_List_Operator.ItemIndex, 1);  // the list kept its choice
    QTest::keyClick(list, Qt::Key_Plus, Qt::KeypadModifier);
    Tick();
    EXPECT_EQ(p.SG18.Cells(2, 2), p.ColCPU_List_Operator.Items[1]);
}

TEST_F(WorkflowScreen, AConsoleCommandTypedOnANewLogLineRuns) {
    TForm1& f = Main();
    f.LogLine("first line");
    ShowPage(f.TabSheet5);
    auto* memo = W<QPlainTextEdit>(f.Memo1);
    ASSERT_TRUE(memo);
    Click(memo);
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "perm");
    QTest::keyClick(memo, Qt::Key_Return);
    Tick();
    const std::vector<std::string> perm = DevConsole_PermLines();
    ASSERT_FALSE(perm.empty());
    const TStringList& lines = f.Memo1.Lines;
    const int at = lines.IndexOf("perm");
    ASSERT_GE(at, 1) << lines.Text();
    EXPECT_EQ(lines[at - 1], "first line");
    ASSERT_GT(lines.Count(), at + 2);
    EXPECT_EQ(lines[at + 1], "echo> perm");
    EXPECT_EQ(lines[at + 2], perm.front());
    EXPECT_NE(memo->toPlainText().toStdString().find("echo> perm\n" + perm.front()), std::string::npos);
}

TEST_F(WorkflowScreen, ShiftTurnsTheScatterDragIntoABand) {
    auto* plot = FromDataView<TBrindle_ScatterPlot>("Scatter plot", {"2", "3", "4", "5"});
    ASSERT_TRUE(plot);
    Tick(6);  // at the size it opens at, its square filling the surface
    QWidget* w = W(plot->PlotBox);
    ASSERT_TRUE(w);
    w->grab();  // painted once: the mapping is that of the shown axes
    const int n = plot->Data[1].DP;
    ASSERT_GT(n, 10);
    auto selected = [&] {
        std::vector<int> out;
        for (int s = 1; s <= n; ++s)
            if (IsSelected(*plot, s)) out.push_back(s);
        return out;
    };
    // From the first spot to the last, along the line the spots lie on.
    auto pixel = [&](int s) {
        long double x = 0, y = 0;
        EXPECT_TRUE(ScatterSpotPixel(*plot, s, x, y));
        // The pixel it is drawn on.
        return QPoint(int(std::lround(x)), int(std::lround(y)));
    };
    const QPoint a = pixel(1), b = pixel(n);
    // The pixels the drag's outline changed on screen while the button is held.
    int outline = 0;
    auto drag = [&] {
        ClearSelection(*plot);
        QWidget* top = w->window();
        QWindow* win = top->windowHandle();
        QTest::mousePress(win, Qt::LeftButton, {}, w->mapTo(top, a));
        Tick();
        const QImage pressed = w->grab().toImage();
        QTest::mouseMove(win, w->mapTo(top, (a + b) / 2));
        QTest::mouseMove(win, w->mapTo(top, b));
        Tick();
        const QImage held = w->grab().toImage();
        outline = 0;
        for (int y = 0; y < held.height() && y < pressed.height(); ++y)
            for (int x = 0; x < held.width() && x < pressed.width(); ++x)
                outline += held.pixel(x, y) != pressed.pixel(x, y);
        QTest::mouseRelease(win, Qt::LeftButton, {}, w->mapTo(top, b));
        Tick();
        return selected();
    };
    // The same drag given to the plot's own mouse handling.
    auto modelDrag = [&] {
        ClearSelection(*plot);
        ScatterMouseDown(*plot, mbLeft, 0, false, a.x(), a.y());
        ScatterMouseMove(*plot, true, plot->BandShape, (a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
        ScatterMouseMove(*plot, true, plot->BandShape, b.x(), b.y());
        ScatterMouseUp(*plot, 0);
        return selected();
    };
    Click(w, QPoint(plot->GraphX1 + 1, plot->GraphY1 + 1));
    const std::vector<int> rectangle = drag();
    const int side = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
    EXPECT_GT(outline, side) << "no rubber band on screen while dragging";
    EXPECT_EQ(rectangle, modelDrag());
    QTest::keyClick(w, Qt::Key_Shift);
    Tick();
    EXPECT_TRUE(plot->BandShape);
    const std::vector<int> band = drag();
    EXPECT_GT(outline, side) << "no band outline on screen while dragging";
    EXPECT_EQ(band, modelDrag());
    EXPECT_FALSE(band.empty());
    EXPECT_NE(band, rectangle);
    QTest::keyClick(w, Qt::Key_Shift);
    Tick();
    EXPECT_FALSE(plot->BandShape);
}

TEST_F(WorkflowScreen, AFullFeatureListOpensByItsFilter) {
    auto* plot = FromDataView<TBrindle_ScatterPlot>("Scatter plot", {"2", "3", "4", "5"});
    ASSERT_TRUE(plot);
    WriteText(WorkFile("spots.txt"),
              "Brindlecore V1.0\r\nScatterplot, FFL\r\nCy3\r\nCy5\r\nName\tX\tY\tRatio\tGroup\tLine\r\n"
              "spotA\t100\t200\t2\t0\t0\r\nspotB\t300\t150\t0.5\t0\t0\r\nspotC\t50\t80\t1.6\t0\t0\r\n");
    auto* bar = qobject_cast<QMainWindow*>(W(*plot))->menuBar();
    ASSERT_TRUE(bar);
    QAction* file = nullptr;
    for (QAction* a : bar->actions())
        if (Caption(*a) == "File") file = a;
    ASSERT_TRUE(file);
    bool answered = false;
    const std::string path = WorkFile("spots.txt");
    auto answer = [&] {
        lwtest::OnNextDialog<QFileDialog>([&](QFileDialog& dialog) {
            QFileDialog* d = &dialog;
            answered = true;
            auto* types = d->findChild<QComboBox*>("fileTypeCombo");
            ASSERT_TRUE(types);
            ASSERT_EQ(types->count(), 2);
            EXPECT_EQ(types->currentIndex(), 0);
            types->setFocus();
            QTest::keyClick(types, Qt::Key_Down);
            EXPECT_EQ(types->currentText(), "Brindlecore full feature list (*.txt)");
            auto* name = d->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_TRUE(name);
            // The file's path typed (the completion list that typing opens
            // goes with Esc), then "Open".
            Activate(d);
            name->setFocus();
            QTest::keyClicks(name, QString::fromStdString(path));
            if (QWidget* list = QApplication::activePopupWidget()) QTest::keyClick(list, Qt::Key_Escape);
            Press(*d, "Open");
            CloseStrayDialog(2000);
            if (d->isVisible()) {
                ADD_FAILURE() << "the file dialog did not take the name";
                d->reject();
            }
        });
    };
    answer();
    Click(bar, bar->actionGeometry(file).center());
    Choose("Open data file");
    Tick();
    lwtest::ScreenWaitFor([&] { return answered; });
    Tick();
    ASSERT_TRUE(answered);
    EXPECT_FALSE(Shown<TdSelCol>());  // not asked for columns as a plain table is
    ASSERT_EQ(plot->Data[1].DP, 3);
    EXPECT_EQ(plot->Data[1].Name, "Cy3");
    EXPECT_EQ(plot->Data[2].Name, "Cy5");
    EXPECT_EQ(plot->Comments[2].Str(), "spotB");
    EXPECT_FLOAT_EQ(plot->Data[1].Values[2], 300.0f);
    EXPECT_FLOAT_EQ(plot->Data[2].Values[2], 150.0f);
}

}  // namespace
}  // namespace lw
