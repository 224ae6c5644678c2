// The main window's grids and its console through real Qt events: the right
// button on cells and headings of the Edit page (one menu, the current cell
// kept), Build Matrix's target preview (a right press assigns nothing; the
// source's colours follow), the Data view's widths set after it was shown
// and its half-megabyte cell, Find and Find again by their keys, a
// command typed on a new last line of the Log page, a heading click that
// chooses no Compute line, Delete after Add removing the highlighted line,
// a Compute set-up with a heading saved and loaded back (a refused one
// keeping the grid), a heading fit that shows the texts whole, and the
// Edit page filling its rows to a taller window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "pages/app/PreviewPage.h"
#include "pages/batch/BuildMatrixPage.h"
#include "pages/batch/ScriptPage.h"
#include "pages/compute/ComputePage.h"
#include "pages/batch/DataViewPage.h"
#include "pages/batch/EditOldPage.h"
#include "pages/batch/EditPage.h"
#include "pages/batch/DevConsolePage.h"
#include "engines/batch/DevConsole.h"
#include "root/Display.h"
#include "root/Form1.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "tests/qt/MainScreen.h"
#include "tests/qt/ScreenSupport.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "toolkit/qt/QtScreen.h"

namespace lw {
namespace {

using lwtest::W;

QTableView* View(const TStringGrid& g) { return qobject_cast<QTableView*>(W(g)); }

void Tick(int n = 2) {
    for (int i = 0; i < n; ++i) ScreenTick();
}

// The pop-up menus open on screen, and their entries.
std::vector<QMenu*> OpenMenus() {
    std::vector<QMenu*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) out.push_back(m);
    return out;
}
std::vector<std::string> Entries(QMenu* m) {
    std::vector<std::string> out;
    for (QAction* a : m->actions())
        if (a->isVisible() && !a->isSeparator()) out.push_back(a->text().toStdString());
    return out;
}
void CloseMenus() {
    for (QMenu* m : OpenMenus()) m->close();
    Tick();
}

// Types the text into the next input dialog on screen and clicks its OK.
void AnswerFind(const QString& text) {
    lwtest::OnNextDialog<QDialog>([text](QDialog& dialog) {
        QDialog* d = &dialog;
        auto* box = d->findChild<QComboBox*>();
        ASSERT_TRUE(box);
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == "&OK") QTest::mouseClick(b, Qt::LeftButton);
    });
}

class GridScreenTest : public lwtest::MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        if (HasFatalFailure()) return;
        SetAnswerer(
            [](const TBoxRequest& r) -> std::optional<TBoxAnswer> { return TBoxAnswer::Button(r.DefaultResult); });
    }
    void TearDown() override {
        CloseMenus();
        MainScreenTest::TearDown();
    }
    TForm1& Main() {
        TForm1& f = ArrangedMain();
        f.SetBounds(0, 0, 1200, 800);
        f.Show();
        Tick();
        return f;
    }
    // A click on the page's tab.
    static void ShowPage(TForm1& f, TTabSheet& sheet) {
        sheet.TabVisible = true;
        Tick();
        auto* tabs = qobject_cast<QTabWidget*>(W(f.PageControl1));
        ASSERT_TRUE(tabs);
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(W(sheet))).center());
        Tick();
        ASSERT_EQ(f.PageControl1.ActivePage(), &sheet);
    }
    // A click with the button at a point of a widget, as the platform
    // delivers it to the window (a right press brings the context menu).
    static void ClickAt(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
        ASSERT_TRUE(w);
        QWidget* win = w->window();
        QTest::mouseClick(win->windowHandle(), b, {}, w->mapTo(win, at));
        Tick();
    }
    // The middle of the grid's cell (col, row) on screen, in its viewport.
    static QPoint CellPoint(const TStringGrid& g, int col, int row) {
        QTableView* v = View(g);
        const QModelIndex i = v->model()->index(row - std::min(g.FixedRows, 1), col - std::min(g.FixedCols, 1));
        v->scrollTo(i);
        return v->visualRect(i).center();
    }
    static void ClickCell(const TStringGrid& g, int col, int row, Qt::MouseButton b = Qt::LeftButton) {
        const QPoint at = CellPoint(g, col, row);
        ClickAt(View(g)->viewport(), at, b);
    }
    static void ClickHeading(const TStringGrid& g, Qt::Orientation o, int section, Qt::MouseButton b) {
        QTableView* v = View(g);
        QHeaderView* h = o == Qt::Horizontal ? v->horizontalHeader() : v->verticalHeader();
        const int p = h->sectionViewportPosition(section) + h->sectionSize(section) / 2;
        ClickAt(h->viewport(), o == Qt::Horizontal ? QPoint(p, h->height() / 2) : QPoint(h->width() / 2, p), b);
    }
    // The model cell a mouse-down reached, with its button.
    struct TPress {
        TMouseButton Button;
        int Col, Row;
    };
    static void RecordPresses(TStringGrid& g, std::vector<TPress>& out) {
        g.OnMouseDown = [&g, &out, own = g.OnMouseDown](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
            int col = -1, row = -1;
            for (int c = 0; c < g.ColCount() && col < 0; ++c) {
                const TRect r = g.CellRect(c, 0);
                if (x >= r.Left && x <= r.Right) col = c;
            }
            for (int r = 0; r < g.RowCount() && row < 0; ++r) {
                const TRect rc = g.CellRect(0, r);
                if (y >= rc.Top && y <= rc.Bottom) row = r;
            }
            out.push_back({b, col, row});
            if (own) own(s, b, sh, x, y);
        };
    }
    std::string Table(int lines, int cols, const std::function<std::string(int, int)>& cell) {
        std::string text;
        for (int l = 1; l <= lines; ++l) {
            for (int c = 1; c <= cols; ++c) text += (c > 1 ? "\t" : "") + cell(l, c);
            text += '\n';
        }
        return text;
    }
};

// The Edit page: a right click opens one menu, for the cell last pressed
// with the left button (the cell menu; on a heading the row menu), and
// moves no current cell; the heading's right press reaches the model with
// the heading cell; an entry chosen by a click runs.
// A double click on the heading of column 0 (the corner over the row
// numbers) sizes every column to its text; on another heading, that column.
TEST_F(GridScreenTest, TheCornerHeadingSizesEveryColumn) {
    TForm1& f = Main();
    ShowPage(f, f.TabSheet12);
    TStringGrid& g = f.PreviewPage->SG19;
    g.Cells(1, 1) = "1) /a/rather/long/path/of/a/table.txt";
    g.Cells(2, 1) = "a much longer field than the column shows";
    for (int c = 1; c <= 3; ++c) g.ColWidths(c) = 24;
    Tick();
    auto* view = W<QTableView>(g);
    ASSERT_TRUE(view);
    QAbstractButton* corner = nullptr;
    for (QAbstractButton* b : view->findChildren<QAbstractButton*>())
        if (b->inherits("QTableCornerButton")) corner = b;
    ASSERT_TRUE(corner && corner->isVisible());
    QTest::mouseDClick(corner, Qt::LeftButton, {}, corner->rect().center());
    Tick();
    EXPECT_GT(g.ColWidths(1), 100);
    EXPECT_GT(g.ColWidths(2), 100);
    EXPECT_EQ(view->columnWidth(2 - g.FixedCols), g.ColWidths(2));
}

TEST_F(GridScreenTest, RightClicksOnTheEditPageOpenOneMenuAndKeepTheCurrentCell) {
    TForm1& f = Main();
    AddFile(f, "t.txt", Table(12, 4, [](int l, int c) { return std::to_string(l * 10 + c); }));
    ShowPage(f, f.View_TS);
    TEditPage& p = *f.EditPage;
    TStringGrid& g = p.View_SG;
    ASSERT_TRUE(p.Loaded());
    std::vector<TPress> presses;
    RecordPresses(g, presses);
    const std::vector<std::string> cellMenu{"Paste", "Paste as row"};
    const std::vector<std::string> rowMenu{"&Delete", "&Insert", "&Copy", "Copy &to", "C&ut", "&Paste"};

    ClickCell(g, 2, 3);
    ASSERT_EQ(g.Col, 2);
    ASSERT_EQ(g.Row, 3);
    ClickCell(g, 3, 5, Qt::RightButton);
    ASSERT_EQ(OpenMenus().size(), 1u);
    EXPECT_EQ(Entries(OpenMenus()[0]), cellMenu);
    // It opens at the cell clicked, wherever the view shows it.
    const QRect cell(View(g)->viewport()->mapToGlobal(View(g)->visualRect(View(g)->model()->index(4, 2)).topLeft()),
                     View(g)->visualRect(View(g)->model()->index(4, 2)).size());
    EXPECT_TRUE(cell.contains(OpenMenus()[0]->pos())) << OpenMenus()[0]->pos().x() << "," << OpenMenus()[0]->pos().y();
    EXPECT_EQ(g.Col, 2);
    EXPECT_EQ(g.Row, 3);
    EXPECT_EQ(View(g)->currentIndex().column(), 1);
    EXPECT_EQ(View(g)->currentIndex().row(), 2);
    ASSERT_FALSE(presses.empty());
    EXPECT_EQ(presses.back().Button, mbRight);
    EXPECT_EQ(presses.back().Col, 3);
    EXPECT_EQ(presses.back().Row, 5);
    CloseMenus();

    // Headings: a left press on the row heading, then a right one there.
    for (Qt::Orientation o : {Qt::Vertical, Qt::Horizontal}) {
        SCOPED_TRACE(o == Qt::Vertical ? "row heading" : "column heading");
        const int section = 3;  // line 5 below the header line; column 4
        const int col = o == Qt::Vertical ? 0 : section + 1, row = o == Qt::Vertical ? section + 1 : 0;
        ClickHeading(g, o, section, Qt::LeftButton);
        presses.clear();
        ClickHeading(g, o, section, Qt::RightButton);
        ASSERT_EQ(presses.size(), 1u);
        EXPECT_EQ(presses[0].Button, mbRight);
        EXPECT_EQ(presses[0].Col, col);
        EXPECT_EQ(presses[0].Row, row);
        ASSERT_EQ(OpenMenus().size(), 1u);
        EXPECT_EQ(Entries(OpenMenus()[0]), rowMenu);
        if (o == Qt::Horizontal) {
            CloseMenus();
            continue;
        }
        // "&Insert" on the row heading of line 3 (the header line shows in
        // the first row): a line more, line 3 empty.
        QMenu* m = OpenMenus()[0];
        QAction* insert = m->actions().at(1);
        QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(insert).center());
        Tick(3);
        EXPECT_EQ(p.Lines(), 13);
        EXPECT_EQ(p.View_Data[3][1], "");
        EXPECT_EQ(p.View_Data[4][1], "31");
    }
}

// Build Matrix: a right press on the target preview assigns no column; a
// left click does, and the source preview shows the assigned column in its
// colour at once.
TEST_F(GridScreenTest, TheTargetPreviewTakesOnlyTheLeftButtonAndTheSourceShowsItsColours) {
    TForm1& f = Main();
    AddFile(f, "m.txt", Table(8, 4, [](int l, int c) { return "v" + std::to_string(l) + std::to_string(c); }));
    ShowPage(f, f.TabSheet8);
    TBuildMatrixPage& p = *f.BuildMatrixPage;
    std::vector<TPress> presses;
    RecordPresses(p.SG12, presses);
    ClickCell(p.SG11, 2, 1);
    ASSERT_EQ(p.MAtrix_Column, 2);
    const std::string before = p.SG12.Cells(1, 1);
    const int col = p.SG12.Col, row = p.SG12.Row;
    auto colourAt = [&](int c, int r) {
        QTableView* v = View(p.SG11);
        const QPoint at = CellPoint(p.SG11, c, r);
        const QRect cell = v->visualRect(v->indexAt(at));
        return v->viewport()->grab().toImage().pixelColor(cell.right() - 3, cell.center().y());
    };
    EXPECT_EQ(colourAt(2, 4), QColor(Qt::white));

    ClickCell(p.SG12, 1, 2, Qt::RightButton);
    CloseMenus();
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].Button, mbRight);
    EXPECT_EQ(p.SG12.Cells(1, 1), before);
    EXPECT_EQ(p.SG12.Col, col);
    EXPECT_EQ(p.SG12.Row, row);

    ClickCell(p.SG12, 1, 2);
    EXPECT_EQ(p.SG12.Cells(1, 1), "->2");
    EXPECT_EQ(p.SG12.Cells(1, 2), "v12");
    EXPECT_EQ(colourAt(2, 4), QColor(0xDF, 0xDF, 0xDF));  // the assigned colour
    EXPECT_EQ(colourAt(3, 4), QColor(Qt::white));
}

// The mouse through the window system: a click on the "Target Column"
// heading chooses no operation line (Update and Delete then do nothing) and
// leaves the current row; a double click on a heading fits its column to
// the texts as the grid shows them; widths above 400 pixels are shown.
TEST_F(GridScreenTest, AHeadingClickChoosesNoLineAndAHeadingFitShowsTheTextsWhole) {
    TForm1& f = Main();
    ShowPage(f, f.TabSheet7);
    TComputePage& p = *f.ComputePage;
    TStringGrid& g = p.SG10;
    auto* ops = W<QListWidget>(p.List_Compute_Operations);
    ASSERT_TRUE(ops && ops->count() > 0);
    ClickAt(ops->viewport(), ops->visualItemRect(ops->item(0)).intersected(ops->viewport()->rect()).center());
    auto press = [&](TButton& b) { ClickAt(W(b), W(b)->rect().center()); };
    auto target = [&](const char* t) {
        p.Edit_Compute_Target.Text = t;
        Tick();
    };
    target("5");
    press(p.Button_Compute_Add);
    target("7");
    press(p.Button_Compute_Add);
    ASSERT_EQ(g.Cells(1, 1), "5");
    ASSERT_EQ(g.Cells(1, 2), "7");
    ClickCell(g, 1, 2);
    ASSERT_EQ(f.Compute_FilterLine, 2);
    ClickHeading(g, Qt::Horizontal, 0, Qt::LeftButton);  // "Target Column"
    EXPECT_EQ(f.Compute_FilterLine, 0);
    EXPECT_EQ(g.Row, 2);
    EXPECT_EQ(View(g)->currentIndex().row(), 1);
    target("9");
    press(p.Button_Compute_Update);
    press(p.Button_Compute_Delete);
    EXPECT_EQ(g.Cells(1, 1), "5");
    EXPECT_EQ(g.Cells(1, 2), "7");

    // The fit: the heading and the cells of the column are shown whole.
    ShowPage(f, f.TabSheet12);
    TStringGrid& pre = f.PreviewPage->SG19;
    pre.Cells(1, 1) = "1) /a/rather/long/path/of/a/table.txt";
    pre.Cells(2, 0) = "Value";
    pre.Cells(2, 1) = "1";
    for (int c = 1; c <= 2; ++c) pre.ColWidths(c) = 24;
    Tick();
    QTableView* v = View(pre);
    QHeaderView* h = v->horizontalHeader();
    for (int section : {0, 1}) {
        const int x = h->sectionViewportPosition(section) + h->sectionSize(section) / 2;
        QTest::mouseDClick(v->window()->windowHandle(), Qt::LeftButton, {},
                           h->viewport()->mapTo(v->window(), QPoint(x, h->height() / 2)));
        Tick();
    }
    const int cellMargins = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
    const int headMargins = 2 * v->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    EXPECT_GE(h->sectionSize(0), QFontMetrics(v->font()).horizontalAdvance(QString::fromStdString(pre.Cells(1, 1))) +
                                     cellMargins);
    EXPECT_GE(h->sectionSize(1), QFontMetrics(h->font()).horizontalAdvance("Value") + headMargins);
    EXPECT_EQ(h->sectionSize(1), pre.ColWidths(2));

    // The Script page's command column is 1,000 pixels wide.
    ShowPage(f, f.TabSheet9);
    EXPECT_EQ(View(f.ScriptPage->SG13)->horizontalHeader()->sectionSize(0), 1000);
}

// Add chooses the row it filled: the grid shows that row as chosen, and
// Delete then removes the row the user sees highlighted, not the one
// clicked before the Add.
TEST_F(GridScreenTest, DeleteAfterAddRemovesTheHighlightedComputeLine) {
    TForm1& f = Main();
    ShowPage(f, f.TabSheet7);
    TComputePage& p = *f.ComputePage;
    TStringGrid& g = p.SG10;
    auto* ops = W<QListWidget>(p.List_Compute_Operations);
    ASSERT_TRUE(ops && ops->count() > 1);
    ClickAt(ops->viewport(), ops->visualItemRect(ops->item(1)).intersected(ops->viewport()->rect()).center());
    auto add = [&](const char* t) {
        QWidget* e = W(p.Edit_Compute_Target);
        ClickAt(e, e->rect().center());
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, t);
        Tick();
        ClickAt(W(p.Button_Compute_Add), W(p.Button_Compute_Add)->rect().center());
    };
    add("5");
    add("7");
    add("9");
    ClickCell(g, 1, 1);
    ASSERT_EQ(f.Compute_FilterLine, 1);
    add("11");
    ASSERT_EQ(g.Cells(1, 4), "11");
    const int shown = View(g)->currentIndex().row() + 1;  // view row 0 is grid row 1
    std::vector<std::string> wanted = {"5", "7", "9", "11"};
    ASSERT_TRUE(shown >= 1 && shown <= 4) << shown;
    wanted.erase(wanted.begin() + (shown - 1));
    ClickAt(W(p.Button_Compute_Delete), W(p.Button_Compute_Delete)->rect().center());
    EXPECT_EQ((std::vector<std::string>{g.Cells(1, 1), g.Cells(1, 2), g.Cells(1, 3)}), wanted);
    EXPECT_EQ(g.Cells(1, 4), "");
    EXPECT_EQ(shown, 4);
}

// A heading added as a line, saved with "Save filter" and loaded back with
// "Load filter", comes back as it was; a set-up that is refused on load
// leaves the operations on the grid as they were.
TEST_F(GridScreenTest, ASavedSetupWithAHeadingLoadsAndARefusedOneKeepsTheGrid) {
    TForm1& f = Main();
    ShowPage(f, f.TabSheet7);
    TComputePage& p = *f.ComputePage;
    TStringGrid& g = p.SG10;
    auto* ops = W<QListWidget>(p.List_Compute_Operations);
    ASSERT_TRUE(ops && ops->count() > 8);
    auto type = [&](TEdit& e, const char* t) {
        QWidget* w = W(e);
        ClickAt(w, w->rect().center());
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, t);
        Tick();
    };
    auto press = [&](TControl& b) { ClickAt(W(b), W(b)->rect().center()); };
    auto choose = [&](int item) {
        ops->scrollToItem(ops->item(item));
        ClickAt(ops->viewport(), ops->visualItemRect(ops->item(item)).intersected(ops->viewport()->rect()).center());
    };
    choose(0);  // "----- Basic Arithmetics -----"
    type(p.Edit_Compute_Target, "5");
    press(p.Button_Compute_Add);
    choose(8);  // "log2(col1) :  log base 2 from data in colum1"
    type(p.Edit_Compute_Target, "3");
    type(p.Edit_Compute_Col(1), "2");
    press(p.Button_Compute_Add);
    const std::vector<std::string> shown = {g.Cells(2, 1), g.Cells(2, 2), g.Cells(3, 2)};
    ASSERT_EQ(shown, (std::vector<std::string>{"----- Basic Arithmetics -----",
                                               "log2(col1) :  log base 2 from data in colum1", "2"}));
    const std::string file = WorkFile("heading.LW_CPF");
    PushAnswer(TBoxAnswer::File(file));
    press(p.BB_Compute_SaveFilter);
    press(p.Button_Compute_Clear);
    ASSERT_EQ(g.Cells(2, 1), "");
    PushAnswer(TBoxAnswer::File(file));
    press(p.BB_Compute_LoadFilter);
    EXPECT_EQ((std::vector<std::string>{g.Cells(2, 1), g.Cells(2, 2), g.Cells(3, 2)}), shown);
    EXPECT_EQ(g.Cells(1, 1), "5");

    // Cut inside its last section: refused, and the grid keeps its lines.
    const std::string saved = ReadText(file);
    const std::string cut = WorkFile("cut.LW_CPF");
    WriteText(cut, saved.substr(0, saved.rfind("Col1=")));
    ClearShownBoxes();
    PushAnswer(TBoxAnswer::File(cut));
    press(p.BB_Compute_LoadFilter);
    ASSERT_FALSE(ShownBoxes().empty());
    EXPECT_NE(ShownBoxes().back().Text.find(cut + ", line 2: the operation"), std::string::npos)
        << ShownBoxes().back().Text;
    EXPECT_EQ((std::vector<std::string>{g.Cells(2, 1), g.Cells(2, 2), g.Cells(3, 2)}), shown);
}

// The Edit page's grid, made taller with its window, shows lines down to
// its new bottom.
TEST_F(GridScreenTest, TheEditViewFillsRowsToItsNewHeight) {
    TForm1& f = Main();
    AddFile(f, "long.txt", Table(300, 3, [](int l, int c) { return std::to_string(l * 10 + c); }));
    QWidget* top = W(f)->window();
    top->resize(1000, 420);
    Tick();
    ShowPage(f, f.View_TS);
    TEditPage& p = *f.EditPage;
    ASSERT_TRUE(p.Loaded());
    QTableView* v = View(p.View_SG);
    top->resize(1000, 780);
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        Tick();
    }
    // The last row in sight holds a line (its number in the row heading).
    const int last = v->rowAt(v->viewport()->height() - 2);
    ASSERT_GE(last, 0);
    EXPECT_FALSE(p.View_SG.Cells(0, p.View_SG.FixedRows - 1 + last + 1).empty()) << last;
    EXPECT_GE(p.View_SG.RowCount() * p.View_SG.DefaultRowHeight, v->viewport()->height());
}

// The Data view's preview: widths set in the model after it was shown
// (a heading's double click, ColWidths near and far, the defaults) reach
// the screen at the next round; a half-megabyte cell is painted cut to
// what fits and edited whole.
TEST_F(GridScreenTest, TheDataViewFollowsWidthsSetAfterItWasShownAndCutsALargeCell) {
    TForm1& f = Main();
    AddFile(f, "wide.txt", Table(3, 300, [](int l, int c) {
                return c == 3 && l == 2 ? std::string("a rather long text in column three") : std::to_string(c);
            }));
    ShowPage(f, f.DataView_TS);
    TStringGrid& g = f.DataViewPage->SG20;
    QTableView* v = View(g);
    ASSERT_EQ(g.ColCount(), 301);
    QHeaderView* h = v->horizontalHeader();
    auto shown = [&](int col) { return h->sectionSize(col - 1); };

    const int narrow = g.ColWidths(3);
    const int x = h->sectionViewportPosition(2) + h->sectionSize(2) / 2;
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
    Tick();
    EXPECT_GT(g.ColWidths(3), narrow);
    EXPECT_EQ(shown(3), g.ColWidths(3));

    g.ColWidths(5) = 33;
    g.ColWidths(260) = 150;
    Tick();
    EXPECT_EQ(shown(5), 33);
    v->scrollTo(v->model()->index(0, 259));  // as the user scrolls there
    Tick();
    EXPECT_EQ(shown(260), 150);
    // A new default is every column's (the component library's rule).
    g.DefaultColWidth = 90;
    g.DefaultRowHeight = 30;
    Tick();
    for (int c : {3, 5, 10, 260, 262}) EXPECT_EQ(shown(c), 90) << c;
    EXPECT_EQ(v->verticalHeader()->sectionSize(0), 30);

    // One line of a megabyte: the preview reads half of it into one cell.
    const std::string big(1 << 20, 'x');
    WriteText(f.List_Files.Items[0], big + "\n");
    ShowPage(f, f.TabSheet5);
    ShowPage(f, f.DataView_TS);
    ASSERT_EQ(g.Cells(1, 1).size(), 512000u);
    const QModelIndex cell = v->model()->index(0, 0);
    EXPECT_LT(v->model()->data(cell, Qt::DisplayRole).toString().size(), 2000);
    EXPECT_EQ(v->model()->data(cell, Qt::EditRole).toString().size(), 512000);
}

// Ctrl+F and F3 on the Edit page's grid: the dialog answered on screen,
// each match in turn, none skipped; the grid shows the cell Find chose.
TEST_F(GridScreenTest, FindAndFindAgainByTheirKeysVisitEveryMatch) {
    TForm1& f = Main();
    const std::vector<int> matches{5, 6, 12, 30};
    AddFile(f, "find.txt", Table(40, 3, [&](int l, int c) {
                const bool hit = c == 2 && std::find(matches.begin(), matches.end(), l) != matches.end();
                return hit ? "Needle" + std::to_string(l) : "hay" + std::to_string(l);
            }));
    ShowPage(f, f.View_TS);
    TEditPage& p = *f.EditPage;
    QTableView* v = View(p.View_SG);
    ClickCell(p.View_SG, 1, 4);  // line 3
    AnswerFind("needle");
    QTest::keyClick(v, Qt::Key_F, Qt::ControlModifier);
    Tick();
    std::vector<int> found{p.View_SB.Position};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v->currentIndex().row(), p.View_SG.Row - 1);
        EXPECT_EQ(v->currentIndex().column(), p.View_SG.Col - 1);
        QTest::keyClick(v, Qt::Key_F3);
        Tick();
        found.push_back(p.View_SB.Position);
    }
    EXPECT_EQ(found, matches);
    EXPECT_EQ(p.View_SG.Cells(p.View_SG.Col, p.View_SG.Row), "Needle30");
}

// The developer console: "perm" typed on a new last line of the Log page
// and Enter runs it; its output follows, the caret on a new empty line,
// and what is typed next starts a line of its own.
TEST_F(GridScreenTest, ACommandTypedOnANewLastLineOfTheLogRuns) {
    TForm1& f = Main();
    ShowPage(f, f.TabSheet5);
    f.Memo1.Lines.Clear();
    f.Memo1.Lines.Add("first line");
    Tick();
    auto* memo = qobject_cast<QPlainTextEdit*>(W(f.Memo1));
    ASSERT_TRUE(memo);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "perm");
    QTest::keyClick(memo, Qt::Key_Return);
    Tick();
    std::vector<std::string> want{"first line", "perm", "echo> perm"};
    for (const std::string& l : DevConsole_PermLines()) want.push_back(l);
    std::vector<std::string> lines;
    for (int i = 0; i < f.Memo1.Lines.Count(); ++i) lines.push_back(f.Memo1.Lines[i]);
    EXPECT_EQ(lines, want);
    const QTextCursor caret = memo->textCursor();
    EXPECT_TRUE(caret.atEnd());
    EXPECT_TRUE(caret.block().text().isEmpty());
    EXPECT_EQ(caret.blockNumber(), int(want.size()));
    QTest::keyClicks(memo, "next");
    Tick();
    EXPECT_EQ(f.Memo1.Lines[f.Memo1.Lines.Count() - 1], "next");
    EXPECT_EQ(f.Memo1.Lines[f.Memo1.Lines.Count() - 2], want.back());
}

// An Esc pressed while nothing runs does not cut the console's next run
// short (issue 57): "anova" writes its result and "sam" runs to its end.
TEST_F(GridScreenTest, AnEscBeforeTheConsolesAnovaAndSamDoesNotStopThem) {
    TForm1& f = Main();
    ShowPage(f, f.TabSheet5);
    const std::string output = DevConsole_Files(DevConsole_TestFolder()).Output;
    for (const std::string command : {"anova", "sam"}) {
        SCOPED_TRACE(command);
        std::remove(output.c_str());
        f.Memo1.Lines.Clear();
        f.Memo1.Lines.Add("console");
        Tick();
        auto* memo = qobject_cast<QPlainTextEdit*>(W(f.Memo1));
        ASSERT_TRUE(memo);
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Escape);
        EXPECT_TRUE(AbortRequested());
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QString::fromStdString(command));
        QTest::keyClick(memo, Qt::Key_Return);
        Tick();
        std::vector<std::string> lines;
        for (int i = 0; i < f.Memo1.Lines.Count(); ++i) lines.push_back(f.Memo1.Lines[i]);
        for (const std::string& l : lines) EXPECT_EQ(l.find("aborted"), std::string::npos) << l;
        if (command == "anova")
            EXPECT_TRUE(FileExists(output));
        else
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("S0=", 0) == 0; }));
    }
}

}  // namespace
}  // namespace lw
