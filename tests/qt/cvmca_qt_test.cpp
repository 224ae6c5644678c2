// The analyzer, the line graph and mosaic window, its tool window and the
// script editor on Qt's offscreen platform, worked as a user would: data
// opened through the menu (the file dialog answered), the tool bar's zoom,
// the scroll bar, copies and saves; with LW_SCREENSHOT_DIR set, a picture
// of each window with its data.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpinBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTableView>
#include <QTabWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "services/ViewerRecords.h"
#include "table/BinTextFile.h"
#include "services/fLogwin.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/qt/QtScreen.h"
#include "viewers/CV_Main.h"
#include "viewers/CV_Tool1.h"
#include "viewers/Layouts.h"
#include "viewers/MCA.h"
#include "viewers/MacEdit.h"
#include "viewers/ScatPlot.h"
#include "viewers/SelCol.h"
#include "tests/qt/ScreenSupport.h"
#include "tests/qt/ViewerScreen.h"

namespace lw {
namespace {

using lwtest::W;
constexpr auto& Headless = lwtest::HeadlessAnswer;



// A point of a cell that the viewport shows (a cell wider than the view,
// the script editor's commands column, is clicked near its left end).
QPoint InView(QTableView* view, const QModelIndex& cell) {
    const QRect r = view->visualRect(cell).intersected(view->viewport()->rect());
    return QPoint(r.left() + std::min(30, r.width() / 2), r.center().y());
}

class ViewerScreenTest : public lwtest::OffscreenViewerTest<> {
protected:
    void SetUp() override {
        OffscreenViewerTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterViewerArrangers();
    }
    void TearDown() override {
        SetModalDriver("TdSelCol", {});
        OffscreenViewerTest::TearDown();
    }
    static void Tick(int n = 2) {
        for (int i = 0; i < n; ++i) ScreenTick();
    }
    // The action of a menu path in the window's menu bar ("&File", "&Open").
    static QAction* MenuAction(TForm& f, const std::vector<std::string>& path) {
        QWidget* w = W(f);
        if (!w) return nullptr;
        auto* bar = w->findChild<QMenuBar*>();
        if (!bar) return nullptr;
        QList<QAction*> actions = bar->actions();
        QAction* found = nullptr;
        for (const std::string& step : path) {
            found = nullptr;
            for (QAction* a : actions)
                if (a->text().section('\t', 0, 0) == QString::fromStdString(step)) found = a;  // without the shortcut
            if (!found) {
                for (QAction* a : actions) ADD_FAILURE() << "menu entry: " << a->text().toStdString();
                return nullptr;
            }
            if (found->menu()) actions = found->menu()->actions();
        }
        return found;
    }
    static void Choose(TForm& f, const std::vector<std::string>& path) {
        QAction* a = MenuAction(f, path);
        ASSERT_TRUE(a) << path.back();
        a->trigger();
        Tick();
    }
    // File > Open of a table, its column 2 chosen in the column selector.
    static void OpenColumn2(TBrindle_MCA& w, const std::string& table) {
        SetModalDriver("TdSelCol", [](TForm& f) {
            auto& d = static_cast<TdSelCol&>(f);
            d.Edit1.SetTextByUser("2");
            d.Button_OK.Click();
            return mrNone;
        });
        PushAnswer(TBoxAnswer::File(table));
        Choose(w, {"&File", "&Open"});
    }
    // A right click on control c of window f, as the platform delivers it;
    // the pop-up menu that opened (null if none).
    // The line graph the heat map's "View row profile" opened: the newest
    // window the heat map owns (null when there is none).
    static TCV_Form* RowProfileOf(TCV_Form& w) {
        TCV_Form* profile = nullptr;
        for (int i = 0; i < w.ComponentCount(); ++i)
            if (auto* f = dynamic_cast<TCV_Form*>(w.Components(i))) profile = f;
        return profile;
    }
    static QMenu* RightClick(TForm& f, const TComponent& c, QPoint at) {
        QWidget* win = W(f);
        QWidget* w = W(c);
        if (!win || !w) return nullptr;
        QTest::mouseClick(win->windowHandle(), Qt::RightButton, {}, w->mapTo(win, at));
        Tick();
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    // Chooses the entry of a path in an open pop-up menu.
    static void ChooseInPopup(QMenu* menu, const std::vector<std::string>& path) {
        ASSERT_TRUE(menu);
        QList<QAction*> actions = menu->actions();
        QAction* found = nullptr;
        for (const std::string& step : path) {
            found = nullptr;
            for (QAction* a : actions)
                if (a->text() == QString::fromStdString(step)) found = a;
            ASSERT_TRUE(found) << step;
            if (found->menu()) actions = found->menu()->actions();
        }
        if (path.size() == 1) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(found).center());
        } else {
            found->trigger();
            menu->close();
        }
        Tick();
    }
    static void Picture(const TForm& f, const std::string& name) {
        const char* dir = std::getenv("LW_SCREENSHOT_DIR");
        if (!dir || !*dir) return;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(SaveScreenPicture(&f, std::string(dir) + "/viewer_" + name + ".png")) << name;
    }
    // Whether the widget of c lies wholly inside the window of f.
    static bool Inside(const TForm& f, const TComponent& c) {
        QWidget* win = W(f);
        QWidget* w = W(c);
        if (!win || !w || !w->isVisible()) return false;
        const QRect r(w->mapTo(win, QPoint(0, 0)), w->size());
        return win->rect().contains(r);
    }
    // What the screen shows of a control now: its part of the window's
    // backing store.
    static QImage OnScreen(const TComponent& c) {
        QWidget* w = W(c);
        QWidget* top = w->window();
        const QImage all = top->screen()->grabWindow(top->winId()).toImage();
        return all.copy(QRect(w->mapTo(top, QPoint(0, 0)), w->size())).convertToFormat(QImage::Format_RGB32);
    }
    static bool Ink(const QImage& img, int x, int y) {
        const QColor c = img.pixelColor(x, y);
        return c.red() < 128 && c.green() < 128 && c.blue() < 128;
    }
    // A mosaic or line-graph window on the screen.
    static TCV_Form* ShownWindow() {
        auto* w = CreateForm<TCV_Form>(nullptr);
        w->SetBounds(30, 30, 900, 700);
        w->Show();
        Tick(3);
        return w;
    }
    // A table loaded through File > Load ... with the first data cell
    // (column, 2) clicked in the chooser.
    static void LoadThroughTheMenu(TCV_Form& w, const std::string& table, const char* item, int column = 2) {
        SetModalDriver("TdSelCol", [column](TForm& f) {
            auto& d = static_cast<TdSelCol&>(f);
            d.SG.SelectCell(column, 2);
            d.SG.DblClick();
            return mrNone;
        });
        PushAnswer(TBoxAnswer::File(table));
        Choose(w, {"&File", item});
        Tick(3);
    }
    static TCV_Form* LoadedWindow(const std::string& table, const char* item) {
        TCV_Form* w = ShownWindow();
        LoadThroughTheMenu(*w, table, item);
        return w;
    }
    // The Khan table (tests/data/make-khan-mosaic.R) unpacked into the test's
    // folder; its lines in Lines.
    std::string KhanTable(std::vector<std::string>& Lines) {
        tBinayTextFile f;
        EXPECT_TRUE(BinFile_Open(f, std::string(LW_SOURCE_DIR) + "/tests/data/khan_mosaic.txt.gz", 65536, 1));
        const std::string path = dir / "khan.txt";
        std::ofstream out(path, std::ios::binary);
        for (int status = 0; status == 0;) {
            std::string line;
            BinFile_ReadLine(f, status, line);
            if (status == 0 || !line.empty()) {
                out << line << "\n";
                Lines.push_back(line);
            }
        }
        BinFile_Close(f);
        return path;
    }
    lwtest::TempDir dir;
    lwtest::HomeGuard home{dir.Path()};
};

// The colour of value v of a mosaic saturated at m, 0 white, blue-red (the
// settings' defaults "white" and "b-r"); a missing value leaves the white
// background.
QColor MosaicShade(double v, double m) {
    if (!std::isfinite(v)) return QColor(255, 255, 255);
    const int c = std::clamp(int(std::nearbyint(v * 255.0 / m)), -255, 255), a = std::abs(c);
    return c >= 0 ? QColor(255, 255 - c, 255 - c) : QColor(255 - a, 255 - a, 255);
}

// The colours along a pixel row from x0 to x1, equal neighbours as one.
std::vector<QRgb> ColourRuns(const QImage& img, int y, int x0, int x1) {
    std::vector<QRgb> runs;
    for (int x = x0; x <= x1; ++x)
        if (runs.empty() || runs.back() != img.pixel(x, y)) runs.push_back(img.pixel(x, y));
    return runs;
}

// A heat map: opened through the menu with its first data cell picked in the
// column selector, zoomed with the tool bar, scrolled, copied and saved.
TEST_F(ViewerScreenTest, HeatMapOpenedZoomedScrolledCopiedAndSaved) {
    const std::string table = dir / "expression.txt";
    {
        std::ofstream out(table);
        out << "Gene\tDescription";
        for (int c = 1; c <= 24; ++c) out << "\tS" << c;
        out << "\n";
        for (int g = 1; g <= 400; ++g) {
            out << "gene" << g << "\tnote";
            for (int c = 1; c <= 24; ++c) out << '\t' << std::sin(g / 25.0) * std::cos(c / 4.0) * 3;
            out << "\n";
        }
    }
    TCV_Form* w = ShownWindow();
    ASSERT_TRUE(W(*w));
    for (const TComponent* c : std::vector<const TComponent*>{&w->TrackBar_MosaicContrast, &w->TrackBar_YTilde,
                                                              &w->PBox1, &w->ScrollBar1, &w->StatusBar1})
        EXPECT_TRUE(Inside(*w, *c)) << c->Name;
    LoadThroughTheMenu(*w, table, "Load &Mosaic data", 3);
    ASSERT_EQ(w->FD.LineCount, 400);
    EXPECT_EQ(w->ColNames.Get(1), "S1");
    const bool rowNames = w->View_Mosaic_RowNames.Checked;
    Choose(*w, {"&View", "&Mosaic graph", "&Names", "Row names"});
    EXPECT_NE(w->View_Mosaic_RowNames.Checked, rowNames);
    if (!w->View_Mosaic_RowNames.Checked) Choose(*w, {"&View", "&Mosaic graph", "&Names", "Row names"});
    // Zoom: the Y-Zoom track bar, moved with the keyboard.
    auto* zoom = W<QSlider>(w->TrackBar_YTilde);
    ASSERT_TRUE(zoom);
    zoom->setFocus();
    QTest::keyClick(zoom, Qt::Key_Right);
    Tick();
    EXPECT_EQ(w->YTilde, 6);
    // Scroll: a page down on the scroll bar moves the first row drawn.
    auto* bar = W<QScrollBar>(w->ScrollBar1);
    ASSERT_TRUE(bar);
    QTest::keyClick(bar, Qt::Key_PageDown);
    Tick();
    EXPECT_EQ(w->ScrollBar1.Position, 100);
    EXPECT_EQ(w->FirstLine, 4);
    Picture(*w, "heat_map");
    // A right click on a cell: "View &row profile" opens that row's line graph.
    const QPoint cell(w->CV.Left + 40, w->CV.Bottom - 2);
    QMenu* pop = RightClick(*w, w->PBox1, cell);
    ASSERT_TRUE(pop);
    ChooseInPopup(pop, {"View &row profile"});
    TCV_Form* profile = RowProfileOf(*w);
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(profile->Visible());
    EXPECT_EQ(profile->LD[1].Name, w->FD[w->TheRow].Name);
    EXPECT_EQ(profile->LD[1].DP, 24);
    // In the row-name margin the editing pop-up opens.
    pop = RightClick(*w, w->PBox1, QPoint(w->CV.Left - 30, w->CV.Bottom - 2));
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->actions().front()->text(), "&Delete");
    pop->close();
    Tick();
    Clipboard().Clear();
    Choose(*w, {"&Edit", "Copy &Graph"});
    TBitmap graph;
    ASSERT_TRUE(Clipboard().GetBitmap(graph));
    EXPECT_GT(graph.Width(), 300);
    const std::string saved = dir / "mosaic.txt";
    PushAnswer(TBoxAnswer::File(saved));
    Choose(*w, {"&File", "Save Mosaic data"});
    std::ifstream in(saved);
    int lines = 0;
    for (std::string s; std::getline(in, s);) ++lines;
    EXPECT_EQ(lines, 401);
    // The tool window, shown from the menu, moves the picture's margins.
    Choose(*w, {"&Tools", "&Customize"});
    ASSERT_NE(CustomizerWindow, nullptr);
    Tick(2);
    const int left = w->CV.Left;
    CustomizerWindow->Tool_RadioGroup1.SelectItem(4);  // "Left"
    Tick();
    auto* plus = W<QPushButton>(CustomizerWindow->Button_PP);
    ASSERT_TRUE(plus);
    QTest::mouseClick(plus, Qt::LeftButton);
    Tick();
    EXPECT_EQ(w->CV.Left, left + 10);
    Picture(*CustomizerWindow, "customizer");
    // The colour page: the green track bar moved, then applied to the lines.
    CustomizerWindow->PageControl1.SetActivePage(&CustomizerWindow->TS_Colors);
    Tick();
    auto* green = W<QSlider>(CustomizerWindow->TrackBar2);
    ASSERT_TRUE(green);
    green->setFocus();
    QTest::keyClick(green, Qt::Key_PageUp);
    Tick();
    EXPECT_EQ(CustomizerWindow->Colors_Edit1.Text, "0," + std::to_string(CustomizerWindow->TrackBar2.Position) + ",0");
    QTest::mouseClick(W<QPushButton>(CustomizerWindow->Button_Apply), Qt::LeftButton);
    Tick();
    EXPECT_EQ(w->Line_LineColor, RGB(0, CustomizerWindow->G, 0));
    Picture(*CustomizerWindow, "customizer_colors");
    // As the Data view hands a table over: flat rows, names beside them.
    w->XTilde = 0;
    w->YTilde = 12;
    w->FirstLine = 1;
    w->ScrollBar1.Position = 0;
    w->View_Mosaic_BorderCell.Checked = false;
    w->View_Mosaic_BorderRow.Checked = false;
    w->CV.Left = w->ScaleRowHeader(w->FD);
    w->Repaint();
    Tick(2);
    Picture(*w, "heat_map_flat");
}

// Khan's whole table of 2,308 genes (issue 58): every row the window shows
// has each of its 63 cells in its colour (a row of two pixels has no
// outline), the gene names are written as densely as they can be read and
// whole, and the sample names whole under the mosaic.
TEST_F(ViewerScreenTest, KhanMosaicShowsEveryCellAndReadableNames) {
    std::vector<std::string> lines;
    const std::string table = KhanTable(lines);
    ASSERT_EQ(lines.size(), 2309u);
    TCV_Form* w = LoadedWindow(table, "Load &Mosaic data");
    ASSERT_EQ(w->FD.LineCount, 2308);
    ASSERT_TRUE(w->View_Mosaic_BorderCell.Checked && w->View_Mosaic_BorderRow.Checked);  // the settings' defaults
    ASSERT_TRUE(w->View_Mosaic_RowNames.Checked && w->View_Mosaic_ColumnNames.Checked);
    Picture(*w, "khan_mosaic");
    const QImage img = OnScreen(w->PBox1);
    const int L = w->CV.Left, T = w->CV.Top, R = w->CV.Right, B = w->CV.Bottom, Y = w->YTilde;
    ASSERT_EQ(w->XTilde, 0);  // so many rows lie flat
    // max(abs(r), na.rm = TRUE) = 5.99 (make-khan-mosaic.R) saturates the colours.
    const double m = 5.99;
    int rows = 0;
    for (int k = 0; B - 1 - k * Y - Y >= T; ++k, ++rows) {
        // Row k + 1 is the file's last line but k (the last line is loaded first).
        std::vector<std::string> cells;
        SplitToList(lines[lines.size() - 1 - std::size_t(k)], cells, '\t');
        ASSERT_EQ(cells.size(), 64u);
        std::vector<QRgb> want;
        for (std::size_t i = 1; i < cells.size(); ++i) {
            const QRgb c = MosaicShade(cells[i] == "NA" ? NAN : std::stod(cells[i]), m).rgb();
            if (want.empty() || want.back() != c) want.push_back(c);
        }
        const int y = B - 1 - k * Y - 1;
        EXPECT_EQ(ColourRuns(img, y, L + 1, R - 2), want) << "row " << k + 1 << " (" << cells[0] << ")";
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GE(rows, 200);
    // The gene names left of the mosaic: whole (nothing at the window's edge)
    // and apart, blank lines between them.
    int runs = 0, blank = 0;
    bool before = false;
    for (int y = T; y < B; ++y) {
        bool ink = false;
        for (int x = 1; x < L - 1; ++x) ink = ink || Ink(img, x, y);
        for (int x = 1; x <= 3; ++x) EXPECT_FALSE(Ink(img, x, y)) << "a gene name is cut at the left, y " << y;
        runs += ink && !before;
        blank += !ink;
        before = ink;
    }
    EXPECT_GE(runs, 15);
    EXPECT_GE(blank, (B - T) / 4);
    // The sample names under the mosaic: written, and ending above the
    // window's bottom edge.
    int under = 0;
    for (int y = B + 2; y < img.height() - 1; ++y)
        for (int x = L; x < R; ++x) under += Ink(img, x, y);
    EXPECT_GT(under, 200);
    for (int y = img.height() - 4; y < img.height() - 1; ++y)
        for (int x = L; x < R; ++x) EXPECT_FALSE(Ink(img, x, y)) << "a sample name is cut at the bottom, x " << x;
}

// Khan's table loaded as line data: the stack of lines is drawn inside the
// graph's frame, nothing outside it.
TEST_F(ViewerScreenTest, KhanLineGraphStaysInsideItsFrame) {
    std::vector<std::string> lines;
    const std::string table = KhanTable(lines);
    TCV_Form* w = LoadedWindow(table, "Load &line data");
    ASSERT_EQ(w->LD.LineCount, 2308);
    Picture(*w, "khan_lines");
    const QImage img = OnScreen(w->PBox1);
    const int L = w->CV.Left, T = w->CV.Top, R = w->CV.Right, B = w->CV.Bottom;
    int inside = 0, outside = 0;
    for (int y = 1; y < img.height() - 1; ++y)
        for (int x = 1; x < img.width() - 1; ++x) {
            const bool ink = img.pixel(x, y) != qRgb(255, 255, 255);
            if (x >= L && x < R && y >= T && y < B)
                inside += ink;
            else if (!(x >= L - 1 && x <= R && y >= T - 1 && y <= B))  // the frame itself
                outside += ink;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 5000);
}

// A table with 1e39, -1e39 and NA (issue 56): those cells are missing and
// show the background, the colours come from the finite values (5 saturates);
// the row profile of 5, 1e39, 2 draws the 5 and the 2.
TEST_F(ViewerScreenTest, MosaicAndRowProfileLeaveOutValuesBeyondSinglePrecision) {
    const std::string table = dir / "big.txt";
    std::ofstream(table) << "Gene\tA\tB\tC\ng1\t5\t1e39\t2\ng2\t-1\t-1e39\tNA\n";
    TCV_Form* w = LoadedWindow(table, "Load &Mosaic data");
    ASSERT_EQ(w->FD.LineCount, 2);
    const QImage img = OnScreen(w->PBox1);
    const int L = w->CV.Left, B = w->CV.Bottom, R = w->CV.Right, X = w->XTilde, Y = w->YTilde;
    // The cells as the mosaic lays them out: row k (g2 first, the file's last
    // line) from B - 1 - k Y up, slanted by X a row.
    const double cw = double(R - L - 2 - X * 2) / 3;
    auto at = [&](int k, int i) {
        const double x = L + 1 + k * X + (i - 0.5) * cw + X / 2.0;
        return img.pixelColor(int(std::lround(x)), B - 1 - k * Y - Y / 2);
    };
    const std::vector<std::vector<double>> values = {{-1, NAN, NAN}, {5, NAN, 2}};
    for (int k = 0; k < 2; ++k)
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(at(k, i), MosaicShade(values[ix(k)][ix(i - 1)], 5)) << "row " << k + 1 << ", cell " << i;
    // "View row profile" over a cell of g1.
    QMenu* pop = RightClick(*w, w->PBox1, QPoint(L + 1 + X + int(cw / 2) + X / 2, B - 1 - Y - Y / 2));
    ASSERT_TRUE(pop);
    ChooseInPopup(pop, {"View &row profile"});
    TCV_Form* profile = RowProfileOf(*w);
    ASSERT_NE(profile, nullptr);
    Tick(3);
    ASSERT_EQ(profile->LD[1].Name, "g1");
    const QImage p = OnScreen(profile->PBox1);
    Picture(*profile, "row_profile_1e39");
    // A line-graph window of positive values: the zero line at the bottom,
    // 5 the largest value; x(i) = L + 1 + Round((i - 0.5) s), y(i) = B - 1 -
    // Round(v F) with s = (R - L - 2) / 3 and F = (B - T - 10 - YTilde) / 10.
    const int pl = profile->CV.Left, pt = profile->CV.Top, pr = profile->CV.Right, pb = profile->CV.Bottom;
    const double s = (pr - pl - 2) / 3.0, F = (pb - pt - 10 - profile->YTilde) / 10.0;
    const QColor blue(0, 0, 255);  // line 1's colour
    EXPECT_EQ(p.pixelColor(pl + 1 + int(std::nearbyint(0.5 * s)), pb - 1 - int(std::nearbyint(5 * F))), blue);
    EXPECT_EQ(p.pixelColor(pl + 1 + int(std::nearbyint(2.5 * s)), pb - 1 - int(std::nearbyint(2 * F))), blue);
    // Nothing runs off above the frame (toward a point of the missing value).
    int above = 0;
    for (int y = 1; y < pt - 2; ++y)
        for (int x = pl; x < pr; ++x) above += p.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(above, 0);
}

// The column selector on the screen: a click on a cell, then OK, reports
// that cell.
TEST_F(ViewerScreenTest, ColumnSelectorReportsTheClickedCell) {
    const std::string table = dir / "t.txt";
    std::ofstream(table) << "Gene\tNote\tA\tB\ng1\tx\t1\t2\ng2\ty\t3\t4\n";
    TdSelCol d(nullptr);
    d.FIleName = table;
    d.SelNum = 1;
    d.Show();
    Tick(3);
    EXPECT_TRUE(Inside(d, d.Button_OK));
    EXPECT_TRUE(Inside(d, d.Edit1));
    auto* view = W<QTableView>(d.SG);
    ASSERT_TRUE(view);
    const QModelIndex cell = view->model()->index(2 - d.SG.FixedRows, 3 - d.SG.FixedCols);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    Tick();
    EXPECT_EQ(d.Edit1.Text, "2");
    EXPECT_EQ(d.MarkedColumns(), "3");
    Tick();
    Picture(d, "column_selector");
    QTest::mouseClick(W<QPushButton>(d.Button_OK), Qt::LeftButton);
    Tick();
    EXPECT_EQ(d.aResult, 0);
    EXPECT_EQ(d.aColumn, 3);
    EXPECT_EQ(d.aRow, 2);
}

// Columns marked by clicks on their headings (a click, then Shift+click)
// show highlighted; a click into a role box fills it with the marked columns.
TEST_F(ViewerScreenTest, ColumnSelectorFillsARoleBoxWithTheMarkedColumns) {
    const std::string table = dir / "t.txt";
    std::ofstream(table) << "Gene\tA\tB\tC\tD\ng1\t1\t2\t3\t4\ng2\t5\t6\t7\t8\n";
    TdSelCol d(nullptr);
    d.FIleName = table;
    d.Mode = 1;  // Row, Column, Gene-Anno columns, Data columns
    d.Show();
    Tick(3);
    auto* view = W<QTableView>(d.SG);
    ASSERT_TRUE(view);
    auto heading = [&](int col) {
        QHeaderView* h = view->horizontalHeader();
        return QPoint(h->sectionViewportPosition(col - d.SG.FixedCols) + h->sectionSize(col - d.SG.FixedCols) / 2,
                      h->height() / 2);
    };
    QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {}, heading(2));
    Tick();
    QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, Qt::ShiftModifier, heading(4));
    Tick();
    EXPECT_EQ(d.MarkedColumns(), "2,3,4");
    // The marked columns' cells in the highlight colour, the others not.
    auto background = [&](int col, int row) {
        return view->model()
            ->data(view->model()->index(row - d.SG.FixedRows, col - d.SG.FixedCols), Qt::BackgroundRole)
            .value<QColor>();
    };
    const QColor marked = background(3, 1);
    EXPECT_TRUE(marked.isValid());
    EXPECT_EQ(background(2, 2), marked);
    EXPECT_EQ(background(4, 1), marked);
    EXPECT_NE(background(1, 1), marked);
    EXPECT_NE(background(5, 1), marked);
    // Their headings too, as the screen paints them.
    const QImage heads = view->horizontalHeader()->viewport()->grab().toImage();
    auto near = [&](int col) {
        const QColor c = heads.pixelColor(heading(col) + QPoint(0, 2));
        return std::abs(c.red() - marked.red()) + std::abs(c.green() - marked.green()) +
                   std::abs(c.blue() - marked.blue()) <
               12;
    };
    EXPECT_TRUE(near(2) && near(3) && near(4));
    EXPECT_FALSE(near(1) || near(5));
    // A click into "Data columns" fills it.
    QWidget* box = W<QWidget>(d.Edit4);
    ASSERT_TRUE(box && box->isVisible());
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    Tick();
    EXPECT_EQ(d.Edit4.Text, "2,3,4");
    EXPECT_EQ(qobject_cast<QLineEdit*>(box)->text().toStdString(), "2,3,4");
    Picture(d, "column_selector_marked");
}

// The analyzer: a column opened through the menu, the zoom buttons, the
// channel key, the counts copied and the view saved as JPEG.
TEST_F(ViewerScreenTest, AnalyzerOpenedZoomedCopiedAndSaved) {
    const std::string table = dir / "intensities.txt";
    {
        std::ofstream out(table);
        for (int i = 0; i < 5000; ++i)
            out << "s" << i << '\t' << 1000 + 300 * std::sin(i * 0.37) * std::cos(i * 0.011) << "\n";
    }
    auto* w = CreateForm<TBrindle_MCA>(nullptr);
    w->SetBounds(30, 30, 700, 520);
    w->Show();
    Tick(3);
    EXPECT_TRUE(Inside(*w, w->PBox1));
    EXPECT_TRUE(Inside(*w, w->StatusBar1));
    OpenColumn2(*w, table);
    ASSERT_EQ(w->MCA_Data.Sets[1].DP, 5000);
    auto* zoomIn = W<QPushButton>(w->ToolButton2);
    ASSERT_TRUE(zoomIn);
    QTest::mouseClick(zoomIn, Qt::LeftButton);
    Tick();
    EXPECT_EQ(w->MCA_Data.Sets[1].YZoom, 2);
    Picture(*w, "analyzer");
    // The pop-up inside the frame: the chart type.
    QMenu* pop = RightClick(*w, w->PBox1, QPoint(200, 150));
    ChooseInPopup(pop, {"&Chart type", "&Bars"});
    EXPECT_EQ(w->DisplayMode, 3);
    EXPECT_EQ(RightClick(*w, w->PBox1, QPoint(10, 150)), nullptr);  // outside the frame
    Choose(*w, {"&Edit", "&Copy data"});
    const std::string counts = Clipboard().AsText();
    EXPECT_EQ(std::count(counts.begin(), counts.end(), '\n'), 65);
    const std::string jpeg = dir / "view.jpg";
    PushAnswer(TBoxAnswer::File(jpeg));
    Choose(*w, {"&Edit", "Save as &Jpeg"});
    EXPECT_TRUE(std::filesystem::exists(jpeg));
    EXPECT_GT(std::filesystem::file_size(jpeg), 1000u);
}

// Esc while the analyzer or the mosaic loads a table of 1,000,000 lines
// (File > Open; File > Load Mosaic data) stops the load within the time the
// screen takes to pass the key on, and the window keeps what it showed.
TEST_F(ViewerScreenTest, AnEscDuringALoadOfTheAnalyzerOrTheMosaicKeepsWhatItShowed) {
    const std::string small = dir / "small.txt", big = dir / "big.txt";
    std::ofstream(small) << "ID\tA\tB\r\na\t2\t5\r\nb\t3\t6\r\nc\t4\t7\r\n";
    {
        std::ofstream out(big, std::ios::binary);
        out << "ID\tA\tB\r\n";
        for (int i = 1; i <= 1000000; ++i) out << "g" << i << '\t' << i % 100 << '\t' << i % 70 << "\r\n";
    }
    for (const bool mosaic : {false, true}) {
        SCOPED_TRACE(mosaic ? "mosaic" : "analyzer");
        TForm* w = nullptr;
        std::function<void(const std::string&)> load;
        std::function<std::vector<float>()> shown;
        if (mosaic) {
            TCV_Form* cv = ShownWindow();
            w = cv;
            load = [cv](const std::string& t) { LoadThroughTheMenu(*cv, t, "Load &Mosaic data"); };
            shown = [cv] {
                std::vector<float> v;
                for (int r = 1; r <= cv->FD.LineCount; ++r)
                    for (int c = 1; c <= cv->FD[r].DP; ++c) v.push_back(cv->FD[r].Value(c));
                return v;
            };
        } else {
            auto* mca = CreateForm<TBrindle_MCA>(nullptr);
            mca->SetBounds(30, 30, 700, 520);
            mca->Show();
            Tick(3);
            w = mca;
            load = [mca](const std::string& t) { OpenColumn2(*mca, t); };
            shown = [mca] {
                std::vector<float> v;
                for (int s = 1; s <= MCA_Slots; ++s) {
                    const auto& set = mca->MCA_Data.Sets[std::size_t(s)];
                    for (int i = 1; i <= set.DP; ++i) v.push_back(set.Data[std::size_t(i)]);
                }
                return v;
            };
        }
        load(small);
        const std::vector<float> before = shown();
        ASSERT_FALSE(before.empty());
        bool sent = false;
        QTimer esc;
        esc.setInterval(0);
        QObject::connect(&esc, &QTimer::timeout, [&] {
            if (!RunGoing()) return;
            esc.stop();
            QWidget* top = W(*w);
            QTest::keyClick(top->focusWidget() ? top->focusWidget() : top, Qt::Key_Escape);
            sent = true;
        });
        esc.start();
        load(big);
        esc.stop();
        Tick();
        EXPECT_TRUE(sent);
        EXPECT_FALSE(RunGoing());
        EXPECT_TRUE(shown() == before) << "the window's data were changed";
    }
}

// The analyzer's File > Open of a file holding "NaN" and "inf", and Edit >
// Paste data of a system clipboard holding "nan": those values are left out
// and counted on the Info page, the rest drawn; the Channels box shows 65.
TEST_F(ViewerScreenTest, AnalyzerLeavesOutValuesThatAreNoFiniteNumbers) {
    const std::string table = dir / "v.txt";
    std::ofstream(table) << "ID\tV\r\na\t2\r\nb\tNaN\r\nc\tinf\r\nd\t4\r\ne\t3\r\n";
    auto* w = CreateForm<TBrindle_MCA>(nullptr);
    w->SetBounds(30, 30, 700, 520);
    w->Show();
    Tick(3);
    OpenColumn2(*w, table);
    const auto& s = w->MCA_Data.Sets[1];
    ASSERT_EQ(s.DP, 3);
    EXPECT_EQ(s.Min, 2);
    EXPECT_EQ(s.Max, 4);
    auto* channels = qobject_cast<QSpinBox*>(W(w->SE_Channels));
    ASSERT_TRUE(channels);
    EXPECT_EQ(channels->value(), 65);
    auto memo = [&] { return qobject_cast<QPlainTextEdit*>(W(w->Memo1))->toPlainText().toStdString(); };
    EXPECT_NE(memo().find(table + ": 2 values are not a finite number (inf, nan)"), std::string::npos) << memo();
    EXPECT_NE(memo().find(table + ": 1 line holds no number"), std::string::npos) << memo();
    // The plot shows set 1 in red.
    auto red = [&] {
        // What the screen shows: the paint box's part of the window's backing store.
        QWidget* top = W(*w);
        const QImage img = top->screen()->grabWindow(top->winId()).toImage().copy(
            QRect(W(w->PBox1)->mapTo(top, QPoint(0, 0)), W(w->PBox1)->size()));
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == QColor(255, 0, 0);
        return n;
    };
    EXPECT_GT(red(), 20);
    QGuiApplication::clipboard()->setText("1\nnan\n2\n");
    Tick();
    Choose(*w, {"&Edit", "&Paste data"});
    const auto& p = w->MCA_Data.Sets[2];
    ASSERT_EQ(p.DP, 2);  // 1 and 2; the empty last piece is no 0 (issue 56)
    EXPECT_EQ(p.Min, 1);
    EXPECT_EQ(p.Max, 2);
    EXPECT_NE(memo().find("Pasted: 1 value is not a finite number (inf, nan)"), std::string::npos) << memo();
    EXPECT_EQ(memo().find("Pasted: 1 line holds no number"), std::string::npos) << memo();
    Picture(*w, "analyzer_non_finite");
}

// The script editor: a template from the pop-up into the clicked row, then
// saved through the menu.
TEST_F(ViewerScreenTest, ScriptEditorTemplateAndSave) {
    ScriptStore[1] = tScriptSet{};
    auto* e = CreateForm<TMacroEditor>(nullptr);
    e->Show();
    Tick(3);
    EXPECT_TRUE(Inside(*e, e->Button_Exit));
    EXPECT_TRUE(Inside(*e, e->Info));
    auto* view = W<QTableView>(e->SG);
    ASSERT_TRUE(view);
    const QModelIndex cell = view->model()->index(2, 0);  // row 3 of the script
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, InView(view, cell));
    Tick();
    EXPECT_EQ(e->TheRow, 3);
    // The pop-up on the grid: a template into the clicked row.
    QMenu* pop = RightClick(*e, e->SG, view->viewport()->mapTo(W(e->SG), InView(view, cell)));
    ChooseInPopup(pop, {"Script", "s&leep"});
    EXPECT_EQ(e->Line(3), "sleep=t");
    EXPECT_EQ(e->Info.Lines.Strings(0), "Stop script execution for a defined time interval (t)");
    Picture(*e, "script_editor");
    const std::string script = dir / "s.bcs";
    PushAnswer(TBoxAnswer::File(script));
    Choose(*e, {"&File", "&Save"});
    std::ifstream in(script);
    std::string header, first;
    std::getline(in, header);
    std::getline(in, first);
    EXPECT_EQ(header, "Brindlecore script, v1.0\r");
    EXPECT_EQ(first, "sleep=t\r");
    EXPECT_NE(MenuAction(*e, {"&File", script}), nullptr);  // the recent-file entry, named by its file
}

// A recent script that can no longer be read leaves the grid as it was
// (and Ok stores that script); a save that could not create its file puts
// no entry into the File menu's recent files.
TEST_F(ViewerScreenTest, ScriptEditorKeepsItsScriptWhenAFileFails) {
    ScriptStore[1] = tScriptSet{};
    auto* e = CreateForm<TMacroEditor>(nullptr);
    e->Show();
    Tick(3);
    e->SG.Cells(1, 1) = "refresh";
    e->SG.Cells(1, 2) = "close";
    const std::string script = dir / "s.bcs";
    PushAnswer(TBoxAnswer::File(script));
    Choose(*e, {"&File", "&Save"});
    ASSERT_NE(MenuAction(*e, {"&File", script}), nullptr);
    std::remove(script.c_str());
    Choose(*e, {"&File", script});  // the recent entry of a file gone since
    EXPECT_EQ(e->Line(1), "refresh");
    EXPECT_EQ(e->Line(2), "close");

    const std::string nowhere = dir / "no/such/t.bcs";
    PushAnswer(TBoxAnswer::File(nowhere));
    Choose(*e, {"&File", "&Save"});
    std::vector<std::string> entries;
    for (QAction* a : MenuAction(*e, {"&File"})->menu()->actions())
        if (a->isVisible()) entries.push_back(a->text().toStdString());
    EXPECT_EQ(std::count(entries.begin(), entries.end(), nowhere), 0) << "a script never written is no recent file";
    EXPECT_EQ(std::count(entries.begin(), entries.end(), script), 1);

    QTest::mouseClick(W<QPushButton>(e->Button_Ok), Qt::LeftButton);
    Tick();
    EXPECT_EQ(ScriptStore[1].CommandNumber, 2);
    EXPECT_EQ(ScriptStore[1].Commands[1], "refresh");
}

// The commands column has its 1,200 pixels on the screen, the row numbers 40.
TEST_F(ViewerScreenTest, ScriptEditorCommandsColumnHasItsWidth) {
    auto* e = CreateForm<TMacroEditor>(nullptr);
    e->Show();
    Tick(3);
    auto* view = W<QTableView>(e->SG);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->horizontalHeader()->sectionSize(0), 1200);
    EXPECT_EQ(view->verticalHeader()->width(), 40);
}

// A command longer than the editor is wide: the commands column scrolls
// sideways, by the tilt wheel and by its scroll bar, to the command's end,
// which then shows on the screen, written to its last word.
TEST_F(ViewerScreenTest, ScriptEditorScrollsSidewaysToTheEndOfALongCommand) {
    ScriptStore[1] = tScriptSet{};
    ScriptStore[1].CommandNumber = 1;
    std::string command = "documentation.addtext=";
    for (int k = 0; k < 26; ++k) command += "word ";
    command += "END";
    ScriptStore[1].Commands[1] = command;
    auto* e = CreateForm<TMacroEditor>(nullptr);
    e->SetBounds(40, 40, 500, 400);
    e->Show();
    Tick(3);
    auto* view = W<QTableView>(e->SG);
    ASSERT_TRUE(view);
    ASSERT_EQ(e->Line(1), command);
    const QModelIndex cell = view->model()->index(0, 0);
    const QVariant f = cell.data(Qt::FontRole);
    const QFontMetrics fm(f.isValid() ? qvariant_cast<QFont>(f) : view->font());
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // Where the command's text ends, in the viewport.
    auto end = [&] { return view->visualRect(cell).left() + margin + fm.horizontalAdvance(QString::fromStdString(command)); };
    ASSERT_GT(end(), view->viewport()->width());
    ASSERT_LT(end(), view->visualRect(cell).right());  // the column holds it whole
    QScrollBar* bar = view->horizontalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    // The tilt wheel (a horizontal step) moves the view to the right.
    const QPointF at(view->viewport()->width() / 2.0, view->viewport()->height() / 2.0);
    QWheelEvent tilt(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &tilt);
    Tick();
    EXPECT_GT(bar->value(), 0);
    // The scroll bar's End key: to the end of the column.
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_End);
    Tick(2);
    EXPECT_EQ(bar->value(), bar->maximum());
    const int x = end();
    ASSERT_GT(x, 40);
    ASSERT_LT(x + 20, view->viewport()->width());
    // On the screen: ink where "END" is written, nothing after it.
    QWidget* top = view->window();
    const QImage all = top->screen()->grabWindow(top->winId()).toImage();
    const QRect r = view->visualRect(cell);
    const QImage shown = all.copy(QRect(view->viewport()->mapTo(top, QPoint(0, 0)), view->viewport()->size()));
    if (const char* d = std::getenv("LW_SCREENSHOT_DIR")) shown.save(QString(d) + "/viewer_script_end.png");
    // Text is what differs from the cell's own background (the current
    // cell's highlight or white), sampled beyond the text's end.
    const QRgb ground = shown.pixel(x + 30, r.center().y());
    auto text = [&](int i, int y) { return std::abs(qGray(shown.pixel(i, y)) - qGray(ground)) > 60; };
    int ink = 0, after = 0;
    for (int y = r.top() + 2; y < r.bottom() - 1; ++y) {
        for (int i = x - fm.horizontalAdvance("END"); i < x; ++i) ink += text(i, y);
        for (int i = x + 3; i < x + 20; ++i) after += text(i, y);
    }
    EXPECT_GT(ink, 20);
    EXPECT_EQ(after, 0);
}

// The editor shown modally, as the scatter plot shows it: Esc while a cell
// is edited leaves the cell editor only (the cell keeps its text, the editor
// stays); Esc otherwise does nothing, the editor having no Cancel button;
// "&Ok" then stores the rows.
TEST_F(ViewerScreenTest, ScriptEditorEscLeavesTheCellEditorOnly) {
    ScriptStore[1] = tScriptSet{};
    ScriptStore[1].CommandNumber = 2;
    ScriptStore[1].Commands[1] = "view.spots=clear";
    ScriptStore[1].Commands[2] = "kept";
    auto* e = CreateForm<TMacroEditor>(nullptr);
    bool editing = false, editorLeft = false, openAfterEdit = false, openAfterEsc = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [e] { e->ModalResult = mrAbort; });
    watchdog.start(10000);
    QTimer::singleShot(0, [&] {
        Tick(3);
        auto* view = W<QTableView>(e->SG);
        ASSERT_TRUE(view);
        QWidget* win = W(*e);
        win->activateWindow();
        (void)QTest::qWaitForWindowActive(win, 1000);
        const QPoint at = view->viewport()->mapTo(win, InView(view, view->model()->index(1, 0)));
        QTest::mouseClick(win->windowHandle(), Qt::LeftButton, {}, at);
        Tick();
        auto inEditor = [&] {
            QWidget* f = QApplication::focusWidget();
            return qobject_cast<QLineEdit*>(f) && view->isAncestorOf(f);
        };
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_F2);
        QTest::keyClicks(QApplication::focusWidget(), "lost");
        Tick();
        editing = inEditor();
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
        Tick();
        editorLeft = !inEditor();
        openAfterEdit = e->InModal() && win->isVisible();
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
        Tick();
        openAfterEsc = e->InModal() && win->isVisible();
        QTest::mouseClick(W<QPushButton>(e->Button_Ok), Qt::LeftButton);
    });
    EXPECT_EQ(e->ShowModal(), mrOk);
    EXPECT_TRUE(editing);
    EXPECT_TRUE(editorLeft);
    EXPECT_TRUE(openAfterEdit);
    EXPECT_TRUE(openAfterEsc);
    EXPECT_EQ(ScriptStore[1].CommandNumber, 2);
    EXPECT_EQ(ScriptStore[1].Commands[2], "kept");
}

// A double click on a line steps once: the line is handed over, the next
// line becomes current, and no cell editor stays open over the grid.
TEST_F(ViewerScreenTest, ScriptEditorDoubleClickStepsOnceAndEditsNothing) {
    ScriptStore[1] = tScriptSet{};
    ScriptStore[1].CommandNumber = 2;
    ScriptStore[1].Commands[1] = "view.spots=clear";
    ScriptStore[1].Commands[2] = "edit.copy.lnratio";
    auto* e = CreateForm<TMacroEditor>(nullptr);
    e->Show();
    Tick(3);
    auto* view = W<QTableView>(e->SG);
    ASSERT_TRUE(view);
    QWidget* win = W(*e);
    win->activateWindow();
    (void)QTest::qWaitForWindowActive(win, 1000);
    const int first = e->SG.FixedRows;
    const QPoint at = view->viewport()->mapTo(win, InView(view, view->model()->index(0, 1)));
    QTest::mouseDClick(win->windowHandle(), Qt::LeftButton, {}, at);
    Tick(3);
    EXPECT_EQ(ScriptFileName, "view.spots=clear");
    EXPECT_EQ(e->SG.Row, first + 1);
    QWidget* f = QApplication::focusWidget();
    EXPECT_FALSE(qobject_cast<QLineEdit*>(f) && view->isAncestorOf(f)) << "a cell editor is open";
    EXPECT_EQ(e->SG.Cells(1, first), "view.spots=clear");
    e->Close();
    Tick();
}

// Run: the plot runs the stored script inside the button's click; what the
// script did (its lines in the log window, its copy on the system
// clipboard) is on the screen at once, with no further input.
TEST_F(ViewerScreenTest, ScriptEditorRunShowsTheScriptsEffectsAtOnce) {
    ScriptStore[1] = tScriptSet{};
    auto* plot = CreateForm<TBrindle_ScatterPlot>(nullptr);
    std::vector<float> x{0, 8, 2}, y{0, 2, 8};
    pSingleArray a = x.data(), b = y.data();
    plot->GetData(a, 2, 1, "x");
    plot->GetData(b, 2, 2, "y");
    plot->Show();
    auto* e = CreateForm<TMacroEditor>(nullptr);
    e->Handle2Parent = plot->Handle();
    e->SG.Cells(1, 1) = "edit.copy.lnratio";
    e->Show();
    Tick(3);
    QGuiApplication::clipboard()->setText("before");
    Tick();
    auto* run = W<QPushButton>(e->Button_Run);
    ASSERT_TRUE(run);
    QTest::mouseClick(run, Qt::LeftButton);
    // Qt's own events only: no input, no round asked for by the test.
    lwtest::ScreenWaitFor([] { return QGuiApplication::clipboard()->text() != "before"; }, false);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "        2.00\r\n       -2.00\r\n");
    ASSERT_NE(LogWindow, nullptr);
    auto* log = qobject_cast<QPlainTextEdit*>(W(LogWindow->Memo));
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->isVisible());
    EXPECT_NE(log->toPlainText().toStdString().find("Scatterplot - processing script"), std::string::npos);
    EXPECT_NE(log->toPlainText().toStdString().find("edit.copy.lnratio"), std::string::npos);
}

// Each window at its start size and after a resize, smaller and larger:
// every control of its first page lies inside the window.
TEST_F(ViewerScreenTest, WindowsKeepTheirControlsInsideWhenResized) {
    struct Case {
        TForm* form;
        std::vector<const TComponent*> controls;
    };
    auto* cv = CreateForm<TCV_Form>(nullptr);
    auto* mca = CreateForm<TBrindle_MCA>(nullptr);
    auto* ed = CreateForm<TMacroEditor>(nullptr);
    auto* tool = CreateForm<TTool_CV1>(nullptr);
    auto* sel = CreateForm<TdSelCol>(nullptr);
    sel->SelNum = 3;
    const std::vector<Case> cases = {
        {cv, {&cv->TrackBar_MosaicContrast, &cv->TrackBar_YTilde, &cv->PBox1, &cv->ScrollBar1, &cv->StatusBar1}},
        {mca, {&mca->ToolButton2, &mca->ToolButton3, &mca->SE_Channels, &mca->PBox1, &mca->StatusBar1}},
        {ed,
         {&ed->TB_Open, &ed->TB_Delete, &ed->SG, &ed->Info, &ed->Button_Step, &ed->Button_RunFrom, &ed->Button_Exit}},
        {tool, {&tool->Tool_RadioGroup1, &tool->Tool_RG2, &tool->Button_PPP, &tool->Button_MMM, &tool->Button_Done}},
        {sel, {&sel->SG, &sel->Edit1, &sel->Edit3, &sel->Button_Help, &sel->Button_OK}},
    };
    for (const Case& c : cases) {
        c.form->Show();
        Tick(3);
        const int w0 = c.form->Width, h0 = c.form->Height;
        // A dialog-bordered window keeps its size; the others shrink and grow.
        std::vector<std::pair<int, int>> sizes{{w0, h0}};
        if (c.form->BorderStyle != bsDialog)
            sizes.insert(sizes.end(), {{w0 * 3 / 4, h0 * 3 / 4}, {w0 * 3 / 2, h0 * 5 / 4}});
        for (auto [w, h] : sizes) {
            W(*c.form)->resize(w, h);
            Tick(3);
            for (const TComponent* k : c.controls)
                EXPECT_TRUE(Inside(*c.form, *k))
                    << c.form->ClassName() << " " << w << "x" << h << ": " << static_cast<const TControl*>(k)->Caption;
        }
        c.form->Hide();
        Tick();
    }
}

// A 66-channel set handed over as the Data view hands one over, one value of
// which is no number (so that the Info page holds a line).
TBrindle_MCA* AnalyzerWithAHandOver(int n = 1000) {
    auto* w = CreateForm<TBrindle_MCA>(nullptr);
    w->SetBounds(30, 30, 700, 520);
    w->Show();
    for (int i = 0; i < 3; ++i) ScreenTick();
    std::vector<float> v(ix(n + 1), 0.0f);
    for (int i = 1; i <= n; ++i) v[ix(i)] = float(100 + (i * 37) % 500);
    v[5] = std::numeric_limits<float>::quiet_NaN();
    w->HandOver(v.data(), n, "Pasted", 66, 1);
    return w;
}

// Ctrl+C in the Info page's memo copies its selected text to the system
// clipboard and leaves the histograms as they are; C alone still halves the
// channel count (66 to 33).
TEST_F(ViewerScreenTest, CtrlCOnTheInfoPageCopiesAndKeepsTheChannels) {
    TBrindle_MCA* w = AnalyzerWithAHandOver();
    ASSERT_EQ(w->MCA_Data.Sets[1].Channels, 66);
    auto* tabs = W<QTabWidget>(w->PageControl1);
    ASSERT_TRUE(tabs);
    const int info = tabs->indexOf(W(w->TS_Info));
    ASSERT_GE(info, 0);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(info).center());
    Tick();
    ASSERT_EQ(w->PageControl1.ActivePage(), &w->TS_Info);
    auto* memo = W<QPlainTextEdit>(w->Memo1);
    ASSERT_TRUE(memo && memo->isVisible());
    ASSERT_NE(memo->toPlainText().indexOf("not a finite number"), -1);
    QTest::mouseClick(memo->viewport(), Qt::LeftButton);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    Tick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), memo->toPlainText());
    EXPECT_EQ(w->MCA_Data.Sets[1].Channels, 66);
    QTest::keyClick(memo, Qt::Key_C);
    Tick();
    EXPECT_EQ(w->MCA_Data.Sets[1].Channels, 33);
}

// Compute > Median nomalisation shows three panels under its own caption
// while its sets are there: a later set (a paste) leaves that view for the
// window's one panel and caption, so the new set (slot 4) is shown; the set
// names of a panel stand side by side, never over each other. Closed and
// handed a set again, the window opens with one panel and its own caption.
TEST_F(ViewerScreenTest, TheMedianNormalisationViewEndsWithTheNextSet) {
    TBrindle_MCA* w = AnalyzerWithAHandOver();
    Choose(*w, {"&Compute", "&Median nomalisation"});
    EXPECT_EQ(w->Views, 3);
    EXPECT_EQ(w->Caption.rfind("BG_DistrbutionAnalysis : ", 0), 0u) << w->Caption;
    QGuiApplication::clipboard()->setText("1\n2\n3\n2");
    Tick();
    Choose(*w, {"&Edit", "&Paste data"});
    ASSERT_EQ(w->MCA_Data.Sets[4].DP, 4);
    EXPECT_EQ(w->Views, 1);
    EXPECT_EQ(w->Caption, "Brindlecore - Multi Channel Analyzer");
    // Painted in one panel: set 4's name stands beside set 1's.
    lwtest::PaintedTexts rec;
    w->PBox1.Canvas().Recorder = &rec;
    w->PBox1.Invalidate();
    W(w->PBox1)->grab();
    w->PBox1.Canvas().Recorder = nullptr;
    std::vector<TRect> names;
    for (const auto& [r, t] : rec.Boxes)
        if (t == "Source intensity distribution" || t == "Pasted") names.push_back(r);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[0].Right <= names[1].Left || names[1].Right <= names[0].Left);
    EXPECT_EQ(names[0].Top, names[1].Top);
    w->Close();
    Tick();
    std::vector<float> v(11, 5.0f);
    w->HandOver(v.data(), 10, "Pasted", 66, 1);
    EXPECT_EQ(w->Views, 1);
    EXPECT_EQ(w->Caption, "Brindlecore - Multi Channel Analyzer");
}

}  // namespace
}  // namespace lw
