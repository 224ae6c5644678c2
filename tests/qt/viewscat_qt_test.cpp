// The scatter plot and the ratio view used as a user uses them, through real
// Qt events on the offscreen platform: menus, pop-ups, tool buttons, scroll
// bars and keys, file dialogs answered.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pages/batch/DataViewPage.h"
#include "engines/batch/DataView.h"
#include "root/ViewerHooks.h"
#include "services/Progress.h"
#include "services/ViewerRecords.h"
#include "services/dBusyBar.h"
#include "services/fLogwin.h"
#include "services/uDocu.h"
#include "table/EngineHost.h"
#include "tests/qt/DataViewHandOver.h"
#include "tests/qt/ScreenSupport.h"
#include "tests/qt/ViewerScreen.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/Graphics.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Shell.h"
#include "toolkit/core/StringList.h"
#include "toolkit/qt/QtScreen.h"
#include "viewers/LayoutsScatter.h"
#include "viewers/MacEdit.h"
#include "viewers/RatView.h"
#include "viewers/ScatMouse.h"
#include "viewers/ScatPlot.h"
#include "viewers/SelCol.h"
#include "viewers/dSelCtrl.h"

namespace lw {
namespace {

QWidget* W(const TComponent& c) { return static_cast<QWidget*>(ScreenWidget(&c)); }

std::string ReadAll(const std::string& fn) {
    std::ifstream in(fn, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// File dialogs answer with the next queued name; every other box takes its default.
std::vector<std::string> gFiles;
std::optional<TBoxAnswer> Answer(const TBoxRequest& r) {
    if (r.Kind == TBoxKind::OpenDialog || r.Kind == TBoxKind::SaveDialog) {
        if (gFiles.empty()) return TBoxAnswer::Button(IDCANCEL);
        TBoxAnswer a = TBoxAnswer::File(gFiles.front());
        gFiles.erase(gFiles.begin());
        return a;
    }
    TBoxAnswer a = TBoxAnswer::Button(r.DefaultResult);
    if (r.Kind == TBoxKind::InputBox || r.Kind == TBoxKind::InputQuery) a.Text = r.Value;
    return a;
}

QAction* Find(const QList<QAction*>& actions, const QString& text) {
    for (QAction* a : actions)
        if (a->text() == text || a->text().startsWith(text + "\t")) return a;
    return nullptr;
}

// The action of a menu path of the window's menu bar.
QAction* MenuAction(QWidget* top, const std::vector<QString>& path) {
    auto* win = qobject_cast<QMainWindow*>(top);
    if (!win) return nullptr;
    QList<QAction*> level = win->menuBar()->actions();
    QAction* a = nullptr;
    for (const QString& p : path) {
        a = Find(level, p);
        if (!a) return nullptr;
        if (a->menu()) level = a->menu()->actions();
    }
    return a;
}

using lwtest::ScatterFromDataView;

// The colour of a normal spot's marker as a screen grab gives it (0xRRGGBB).
unsigned NormalSpotRgb() {
    const TColor c = TColor(Preferences.Colour[1]);
    return unsigned(GetRValue(c)) << 16 | unsigned(GetGValue(c)) << 8 | GetBValue(c);
}

// The plot box as the screen shows it, repainted, with the plot area's
// left edge X1, bottom Y2, width Wd and height Ht, and a normal spot's marker
// (half its size A, its colour Marker).
struct TPlotPicture {
    QImage Shot;
    int X1 = 0, Y2 = 0, Wd = 0, Ht = 0;
    int A = 0;
    unsigned Marker = 0;
    unsigned Colour(int x, int y) const { return Shot.pixel(x, y) & 0xFFFFFFu; }
    // The colour at (px, py) counted from the plot area's bottom left corner.
    unsigned InArea(int px, int py) const { return Colour(X1 + px, Y2 - py); }
};
TPlotPicture PlotPicture(TBrindle_ScatterPlot& plot) {
    plot.PlotBox.Invalidate();
    TPlotPicture p;
    p.Shot = W(plot.PlotBox)->grab().toImage();
    p.X1 = plot.GraphX1;
    p.Y2 = plot.GraphY2;
    p.Wd = plot.GraphX2 - plot.GraphX1;
    p.Ht = plot.GraphY2 - plot.GraphY1;
    p.A = Preferences.MarkerSize[1];
    p.Marker = NormalSpotRgb();
    return p;
}
// The picture of a plot whose axes are both linear (checked).
TPlotPicture LinearPlotPicture(TBrindle_ScatterPlot& plot) {
    TPlotPicture p = PlotPicture(plot);
    EXPECT_FALSE(plot.ShownLog[1]);
    EXPECT_FALSE(plot.ShownLog[2]);
    return p;
}

using lwtest::OnDialog;
using lwtest::OnNextDialog;
using lwtest::PaintedTexts;

// A table of log ratios (X and Y between -1.5 and 1.3): names, the two
// channels, a ratio and a flag column.
const std::vector<std::pair<float, float>> kLogRatioSpots = {{-0.256f, -0.4f}, {0.774f, 0.6f}, {-1.5f, -1.2f},
                                                             {1.1f, 1.3f},     {0.2f, 0.3f},   {-0.9f, 0.35f}};

std::string WriteLogRatioTable(const std::string& Path) {
    std::ofstream out(Path, std::ios::binary);
    out << "Name\tLR1\tLR2\tRatio\tFlag\r\n";
    int k = 0;
    for (auto [x, y] : kLogRatioSpots) out << "g" << ++k << "\t" << x << "\t" << y << "\t0\tP\r\n";
    return Path;
}

// A table opened through File > Open data file: names in column 1, X and Y
// in columns 2 and 3 as the column selector proposes them.
// The column selector takes X, Y and the names column as given (0 leaves
// its own choice).
void OpenTable(TBrindle_ScatterPlot& plot, const std::string& table, int x = 0, int y = 0, int names = 1) {
    gFiles = {table};
    SetModalDriver("TdSelCol", [x, y, names](TForm& f) {
        auto& sel = static_cast<TdSelCol&>(f);
        if (x) sel.Selection[1] = x;
        if (y) sel.Selection[2] = y;
        if (names) sel.Selection[3] = names;
        sel.aResult = 0;
        return mrOk;
    });
    MenuAction(W(plot), {"&File", "&Open data file"})->trigger();
    for (int i = 0; i < 3; ++i) ScreenTick();
    SetModalDriver("TdSelCol", {});
}

// A table as the Data view hands it over: a header line, then one line a
// spot (its name g1, g2, ..., X, Y, a ratio of 0 and the flag P), CR LF.
std::string WriteSpotTable(const std::string& Path, const std::vector<std::pair<float, float>>& Spots) {
    std::ofstream out(Path, std::ios::binary);
    out << "Name\tX\tY\tRatio\tFlag\r\n";
    int k = 0;
    for (auto [x, y] : Spots) out << "g" << ++k << "\t" << x << "\t" << y << "\t0\tP\r\n";
    return Path;
}

class ViewScatScreenTest : public lwtest::OffscreenViewerTest<> {
protected:
    ViewScatScreenTest() : OffscreenViewerTest(Answer) {}
    void SetUp() override {
        OffscreenViewerTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterScatterArrangers();
        gFiles.clear();
    }
    static void Tick(int n = 2) {
        for (int i = 0; i < n; ++i) ScreenTick();
    }
    // Spot s of the plot selected by a click on it where the box, painted
    // once, shows it; at is that place in the box.
    static void ClickSpot(TBrindle_ScatterPlot& plot, QWidget* box, int s, QPoint& at) {
        box->grab();
        Tick();
        long double x = 0, y = 0;
        ASSERT_TRUE(ScatterSpotPixel(plot, s, x, y));
        at = QPoint(int(x + 0.5), int(y + 0.5));
        QTest::mouseClick(box, Qt::LeftButton, {}, at);
        Tick();
        ASSERT_TRUE(IsSelected(plot, s));
    }
    lwtest::TempDir dir;
};

TEST_F(ViewScatScreenTest, AScatterPlotWorkedThroughItsMenusPopupBarsAndKeys) {
    // A table as the Data view hands it over: X in column 2, Y in 3, names in 1;
    // a blank line in the middle, so that spots and lines differ.
    const std::string table = dir.Path() + "/table.txt";
    {
        std::ofstream o(table, std::ios::binary);
        o << "Name\tX\tY\tRatio\tFlag\r\n"
          << "g1\t100\t50\t0\tP\r\n"
          << "\r\n"
          << "g2\t200\t400\t0\tP\r\n"
          << "g3\t3000\t3000\t0\tP\r\n";
    }
    TBrindle_ScatterPlot* plot = ScatterFromDataView(table);
    ASSERT_TRUE(plot);
    plot->SetBounds(40, 40, 700, 760);
    Tick(3);
    QWidget* top = W(*plot);
    ASSERT_TRUE(top);

    // Written back into the table through the menu: each spot's own line.
    QAction* back = MenuAction(top, {"&File", "&Save", "Original target file"});
    ASSERT_TRUE(back);
    back->trigger();
    Tick();
    const std::string written = ReadAll(table);
    EXPECT_NE(written.find("g1\t100\t50\t2.00\tP\r\n\r\ng2\t200\t400\t0.50\tP\r\ng3\t3000\t3000\t1.00\tP\r\n"),
              std::string::npos)
        << written;

    // Fully visible: the plot square with its margins lies in the surface.
    QWidget* box = W(plot->PlotBox);
    ASSERT_TRUE(box);
    EXPECT_LE(plot->GraphX2 + 80, box->width());
    EXPECT_LE(plot->GraphY2 + 80, box->height());
    EXPECT_GT(plot->GraphX2, 300);

    // A right click on the plot opens its pop-up; "Define low quality" marks
    // the selected spot.
    QPoint spot;
    ASSERT_NO_FATAL_FAILURE(ClickSpot(*plot, box, 3, spot));
    // "Symmetric" unticked and ticked again in the View menu, where it shows
    // its check box either way: the pop-up shows it ticked.
    QAction* symmetric = MenuAction(top, {"&View", "Scaling", "Symmetric"});
    ASSERT_TRUE(symmetric);
    for (bool ticked : {false, true}) {
        if (plot->Scaling_Symmetric.Checked == ticked) continue;
        symmetric->trigger();
        Tick();
        ASSERT_EQ(plot->Scaling_Symmetric.Checked, ticked);
        EXPECT_TRUE(symmetric->isCheckable());
        EXPECT_EQ(symmetric->isChecked(), ticked);
    }
    QTest::mouseClick(box, Qt::RightButton, {}, spot);
    Tick();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    QAction* selected = Find(menu->actions(), "&Selected spots");
    ASSERT_TRUE(selected && selected->menu());
    QAction* axes = Find(menu->actions(), "Format &axes");
    ASSERT_TRUE(axes && axes->menu());
    // Its axes entries can each be ticked, and show the View menu's ticks.
    for (const auto& [caption, model] : std::vector<std::pair<QString, const TMenuItem*>>{
             {"&X-logarithmic", &plot->Scaling_XLog},
             {"&Y-logarithmic", &plot->Scaling_YLog},
             {"Symmetric", &plot->Scaling_Symmetric}}) {
        QAction* a = Find(axes->menu()->actions(), caption);
        ASSERT_TRUE(a) << caption.toStdString();
        EXPECT_TRUE(a->isCheckable()) << caption.toStdString();
        EXPECT_EQ(a->isChecked(), model->Checked) << caption.toStdString();
    }
    Find(selected->menu()->actions(), "Define &low quality")->trigger();
    menu->close();
    Tick();
    EXPECT_EQ(FlagWord(plot->Data[0].Values[3]) & 0x8000u, 0x8000u);

    // Zoom in with the tool button: the bars follow; a scroll sets the offset.
    QWidget* zoom = W(plot->TB_ZoomIn);
    ASSERT_TRUE(zoom);
    QTest::mouseClick(zoom, Qt::LeftButton);
    Tick();
    EXPECT_EQ(plot->Zoom, 2);
    auto* hbar = qobject_cast<QScrollBar*>(W(plot->ScrollBar1));
    ASSERT_TRUE(hbar);
    hbar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    Tick();
    EXPECT_GT(plot->XOff, 0);
    EXPECT_EQ(int(plot->XOff), hbar->value());

    // Copy view with its key; the clipboard holds the picture.
    Clipboard().Clear();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    Tick();
    TBitmap shot;
    EXPECT_TRUE(Clipboard().GetBitmap(shot));
    EXPECT_GT(shot.Width(), 300);

    // Save X/Y data with no name: the save dialog asks for it.
    const std::string saved = dir.Path() + "/xy.txt";
    gFiles = {saved};
    QAction* xy = MenuAction(top, {"&File", "&Save", "&X/Y data"});
    ASSERT_TRUE(xy);
    xy->trigger();
    Tick();
    const std::string text = ReadAll(saved);
    EXPECT_NE(text.find("g2\t      200.00\t      400.00\r\n"), std::string::npos) << text;

    // Open data through the menu: the file dialog and the column selector
    // (channel 1 and channel 2 intensities, the probe names).
    OpenTable(*plot, std::string(LW_SOURCE_DIR) + "/examples/array_01.txt", 0, 4);
    EXPECT_EQ(plot->Data[1].DP, 41);  // the header line is a spot too
    EXPECT_FLOAT_EQ(plot->Data[2].Values[2], 526.4f);
    // Zoomed out again with F8, scrolled back to the start.
    QTest::keyClick(box, Qt::Key_F8);
    hbar->triggerAction(QAbstractSlider::SliderToMinimum);
    Tick();
    EXPECT_EQ(plot->Zoom, 1);
    EXPECT_EQ(plot->XOff, 0);
    if (const char* shots = std::getenv("LW_SCREENSHOT_DIR")) {
        box->grab();
        Tick(2);
        top->grab().save(QString(shots) + "/scatter-plot.png");
    }
}

// The busy bar is stepped and repainted every 500 lines read, whatever the
// time they take: 30,001 lines (the heading's included) paint 60 steps, from
// 10 to 250, where the thumb turns back, then down to 195. The screen shows
// the bar while the table loads, and it goes with the load.
TEST_F(ViewScatScreenTest, LoadingATableShowsTheBusyBarStepping) {
    const std::string table = dir.Path() + "/table.txt";
    {
        std::ofstream o(table, std::ios::binary);
        o << "Name\tX\tY\r\n";
        for (int i = 1; i <= 30000; ++i) o << "g" << i << "\t" << 100 + i % 900 << "\t" << 200 + i % 700 << "\r\n";
    }
    auto* plot = CreateForm<TBrindle_ScatterPlot>(nullptr);
    plot->SetBounds(40, 40, 700, 760);
    plot->Show();
    Tick(3);
    QWidget* top = W(*plot);
    ASSERT_TRUE(top);
    // The load lets the events through at its first line: the screen shows
    // the bar then, and from then on every picture of its track is read (the
    // thumb's left edge: its first blue pixel in the middle row).
    bool shown = false;
    TBusyBar* bar = nullptr;
    std::vector<int> painted;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (TForm* f : AllWindows())
            if (auto* b = dynamic_cast<TBusyBar*>(f); b && b->Visible() && b != bar) {
                QWidget* w = W(*b);
                QWidget* track = W(b->Track);
                if (!w || !w->isVisible() || !track || !track->isVisible()) continue;
                shown = true;
                bar = b;
                b->Track.OnPaint = [b, paint = b->Track.OnPaint, &painted](TObject* s) {
                    paint(s);
                    TCanvas& c = b->Track.Canvas();
                    int left = -1;
                    for (int x = 0; x < b->Track.Width && left < 0; ++x)
                        if (TColor(c.Pixels(x, b->Track.Height / 2)) == clBlue) left = x;
                    if (painted.empty() || painted.back() != left) painted.push_back(left);
                };
            }
    });
    watch.start();
    OpenTable(*plot, table, 2, 3);
    watch.stop();
    EXPECT_EQ(plot->Data[1].DP, 30001);
    EXPECT_TRUE(shown);
    // The bar as it opened (5), when the screen painted it after the first line.
    if (!painted.empty() && painted.front() == 5) painted.erase(painted.begin());
    std::vector<int> steps;
    for (int k = 1; k <= 60; ++k) steps.push_back(k <= 49 ? 5 + 5 * k : 250 - 5 * (k - 49));
    EXPECT_EQ(painted, steps);
    // Closed with the load.
    for (TForm* f : AllWindows()) EXPECT_FALSE(dynamic_cast<TBusyBar*>(f) && f->Visible());
}

TEST_F(ViewScatScreenTest, CtrlDWithANewFileNameStartsANewDocument) {
    // A program's main window is there while the dialog waits.
    auto* main = Application.CreateForm<TForm>();
    main->Show();
    auto* plot = CreateForm<TBrindle_ScatterPlot>(main);
    std::vector<float> x{0, 100, 200, 3000}, y{0, 50, 400, 3000};
    plot->GetData(x.data(), 3, 1, "x");
    plot->GetData(y.data(), 3, 2, "y");
    plot->SetBounds(40, 40, 700, 760);
    plot->Show();
    Tick(3);
    Docu_Init(Documentation);
    QWidget* box = W(plot->PlotBox);
    ASSERT_TRUE(box);
    // The documentation's file dialog on the real screen: the user types a
    // name that does not exist yet and presses Enter.
    const std::string doc = dir.Path() + "/new-report.html";
    SetAnswerer([](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
        if (r.Kind == TBoxKind::OpenDialog && r.Caption == "Select a file for your HTML Documentation")
            return std::nullopt;
        return Answer(r);
    });
    // The dialog lists its folder first (on its own thread, and then puts
    // its start name back); the user types the name once the list is there,
    // then presses Enter.
    bool typed = false, clicked = false, listed = false, hooked = false;
    int ticks = 0, seenAt = 0, typedAt = 0;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (++ticks > 250)  // never hang on a dialog that did not accept
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* fd = qobject_cast<QFileDialog*>(w);
            if (!fd || !fd->isVisible()) continue;
            auto* name = fd->findChild<QLineEdit*>("fileNameEdit");
            if (!name) continue;
            if (!hooked) {
                hooked = true;
                seenAt = ticks;
                if (auto* m = fd->findChild<QFileSystemModel*>())
                    QObject::connect(m, &QFileSystemModel::directoryLoaded, [&] { listed = true; });
            } else if (!typed && (listed || ticks > seenAt + 25) && ticks > seenAt + 5) {
                typed = true;
                typedAt = ticks;
                name->selectAll();
                QTest::keyClicks(name, QString::fromStdString(doc));
            } else if (typed && !clicked && ticks > typedAt + 5) {
                clicked = true;
                QTest::keyClick(name, Qt::Key_Return);
            }
        }
    });
    watch.start();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_D, Qt::ControlModifier);
    for (int i = 0; i < 100 && !clicked; ++i) QTest::qWait(20);
    Tick(3);
    watch.stop();
    SetAnswerer(Answer);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(Documentation.DocumentName, doc);
    const std::string html = ReadAll(doc);
    EXPECT_NE(html.find("<h1"), std::string::npos) << html.substr(0, 200);
    EXPECT_NE(html.find("data:image/png;base64,"), std::string::npos);  // the plot is in it
    Docu_Init(Documentation);
}

TEST_F(ViewScatScreenTest, TheRatioViewShowsItsHistogramAndTakesTheMouse) {
    auto* v = CreateForm<TBrindle_RatioView>(nullptr);
    v->SetBounds(40, 40, 640, 480);
    v->Show();
    Tick(3);
    QWidget* top = W(*v);
    ASSERT_TRUE(top);
    // Pasted through the menu, LF-ended as Linux programs copy.
    Clipboard().SetAsText("2\t0.5\n4\t1\n1\t2\n");
    MenuAction(top, {"&Edit", "Paste &data", "&Both"})->trigger();
    Tick(3);
    ASSERT_EQ(v->D.Data[1].Count, 3);
    auto* canvas = top->findChild<QWidget*>("lwFormCanvas");
    ASSERT_TRUE(canvas);
    EXPECT_EQ(v->ClientWidth(), canvas->width());
    QImage shot = canvas->grab().toImage();
    int blue = 0;
    for (int i = 0; i < shot.width(); ++i)
        for (int j = 0; j < shot.height(); ++j)
            if (QColor(shot.pixel(i, j)) == QColor(0, 0, 255)) ++blue;
    EXPECT_GT(blue, 20);  // set 1's bars on screen
    // Copy canvas puts the view's picture on the clipboard: the bars on white.
    MenuAction(top, {"&Edit", "&Copy canvas"})->trigger();
    Tick();
    {
        TBitmap copied;
        ASSERT_TRUE(Clipboard().GetBitmap(copied));
        EXPECT_EQ(copied.Width(), v->ClientWidth());
        int bars = 0, white = 0;
        for (int i = 0; i < copied.Width(); ++i)
            for (int j = 0; j < copied.Height(); ++j) {
                const TColor c = std::as_const(copied).Canvas().Pixels(i, j);
                bars += c == clBlue ? 1 : 0;
                white += c == clWhite ? 1 : 0;
            }
        EXPECT_GT(bars, 20);
        EXPECT_GT(white, copied.Width() * copied.Height() / 4);
    }
    // A band over the middle channels with the mouse ends the selection.
    const int yy = (v->Frame.GraphY1 + v->Frame.GraphY2) / 2;
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(Ratio_TickX(v->D, v->Frame, -5), yy));
    QTest::mouseMove(canvas, QPoint(Ratio_TickX(v->D, v->Frame, 5), yy + 20));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(Ratio_TickX(v->D, v->Frame, 5), yy + 20));
    Tick();
    EXPECT_EQ(v->SelectionRect.Left, -1);
    // Copy data: every channel of both sets.
    MenuAction(top, {"&Edit", "C&opy data"})->trigger();
    Tick();
    const std::string data = Clipboard().AsText();
    EXPECT_NE(data.find("\n10\t1\t         1\t         1\n"), std::string::npos) << data;
    EXPECT_NE(data.find("\n20\t2\t         1\t         0\n"), std::string::npos);
    EXPECT_NE(data.find("\n-10\t-1\t         0\t         1\n"), std::string::npos);
}

// Every "Copy data" entry runs its own handler: chosen through the menu bar,
// the clipboard holds that entry's text (ratios x / y, fold values, log2).
TEST_F(ViewScatScreenTest, EachCopyDataEntryCopiesItsOwnColumns) {
    const std::string table = dir.Path() + "/table.txt";
    WriteSpotTable(table, {{100, 50}, {200, 400}, {3000, 3000}});
    TBrindle_ScatterPlot* plot = ScatterFromDataView(table);
    ASSERT_TRUE(plot);
    Tick(3);
    QWidget* top = W(*plot);
    ASSERT_TRUE(top);
    struct Case {
        const char* entry;
        std::string want;
    };
    const Case cases[] = {
        {"&Full table",
         "g1\t      100.00\t       50.00\t        2.00\t        2.00\t        1.00\r\n"
         "g2\t      200.00\t      400.00\t        0.50\t       -2.00\t       -1.00\r\n"
         "g3\t     3000.00\t     3000.00\t        1.00\t        1.00\t        0.00\r\n"},
        {"&Differential ratios", "        2.00\r\n        0.50\r\n        1.00\r\n"},
        {"&Ln ratios", "        1.00\r\n       -1.00\r\n        0.00\r\n"},
        {"X-data", "      100.00\r\n      200.00\r\n     3000.00\r\n"},
        {"Y-data", "       50.00\r\n      400.00\r\n     3000.00\r\n"},
        {"X/Y-data", "      100.00\t       50.00\r\n      200.00\t      400.00\r\n     3000.00\t     3000.00\r\n"},
    };
    for (const Case& c : cases) {
        Clipboard().SetAsText("before");
        QAction* a = MenuAction(top, {"&Edit", "Copy &data", c.entry});
        ASSERT_TRUE(a) << c.entry;
        a->trigger();
        Tick();
        EXPECT_EQ(Clipboard().AsText(), c.want) << c.entry;
    }
}

// Help > Help of the ratio view opens the viewers' help file; without one the
// user is told that none is set.
TEST_F(ViewScatScreenTest, TheRatioViewsHelpOpensTheViewersHelpFile) {
    auto* v = CreateForm<TBrindle_RatioView>(nullptr);
    v->SetBounds(40, 40, 640, 480);
    v->Show();
    Tick(3);
    QWidget* top = W(*v);
    ASSERT_TRUE(top);
    const std::string saved = ViewerHelpFile;
    ViewerHelpFile = dir.Path() + "/viewers.html";
    ClearShellRequests();
    QAction* help = MenuAction(top, {"Help", "&Help"});
    ASSERT_TRUE(help);
    help->trigger();
    Tick();
    ASSERT_EQ(ShellRequests().size(), 1u);
    EXPECT_EQ(ShellRequests()[0].Args, (std::vector<std::string>{ViewerHelpFile}));
    ViewerHelpFile.clear();
    ClearShownBoxes();
    help->trigger();
    Tick();
    EXPECT_EQ(ShellRequests().size(), 1u);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text, "No help file is set for the viewers.");
    ViewerHelpFile = saved;
    ClearShellRequests();
}

// The script editor's font dialog starts from the grid's font: its face, size
// and style (upright for an upright grid font, bold italic for a bold italic
// one), and the size chosen on screen reaches the grid.
TEST_F(ViewScatScreenTest, TheScriptEditorsFontDialogStartsFromTheGridsFont) {
    ClearAnswers();  // the dialog is answered on screen
    auto* e = CreateForm<TMacroEditor>(nullptr);
    e->Show();
    Tick(3);
    QWidget* top = W(*e);
    ASSERT_TRUE(top);
    QAction* font = MenuAction(top, {"&Preferences", "&Font"});
    ASSERT_TRUE(font);
    const std::string face = e->GridFontName;
    const int size = e->GridFontSize;
    // What the editor asks the dialog to start from, for both grid styles.
    for (const TFontStyles style : {TFontStyles(0), TFontStyles(fsBold | fsItalic)}) {
        e->SG.Font.Style = style;
        bool asked = false;
        SetAnswerer([&](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
            if (auto* d = dynamic_cast<TFontDialog*>(r.Dialog)) {
                asked = true;
                EXPECT_EQ(d->FontName, face);
                EXPECT_EQ(d->FontSize, size);
                EXPECT_EQ(d->Bold, style != 0);
                EXPECT_EQ(d->Italic, style != 0);
            }
            return TBoxAnswer::Cancel();
        });
        font->trigger();
        Tick();
        EXPECT_TRUE(asked) << style;
        EXPECT_EQ(e->SG.Font.Style, style);  // cancelled: unchanged
    }
    ClearAnswers();
    e->SG.Font.Style = 0;
    OnNextDialog<QFontDialog>([&](QFontDialog& d) {
        EXPECT_EQ(d.currentFont().family().toStdString(), face);
        EXPECT_EQ(d.currentFont().pointSize(), size);
        QFont f = d.currentFont();
        f.setPointSize(size + 2);
        d.setCurrentFont(f);
        d.accept();
    });
    font->trigger();
    Tick();
    EXPECT_EQ(e->SG.Font.Name, face);
    EXPECT_EQ(int(e->SG.Font.Size), size + 2);
    EXPECT_EQ(e->GridFontSize, size + 2);
    // OK with nothing changed keeps an upright grid upright.
    bool italicAtStart = true;
    OnNextDialog<QFontDialog>([&](QFontDialog& d) {
        italicAtStart = d.currentFont().italic();
        d.accept();
    });
    font->trigger();
    Tick();
    EXPECT_FALSE(italicAtStart);
    EXPECT_EQ(e->SG.Font.Style, TFontStyles(0));
}

// A plot whose refresh takes a millisecond at least, as one of many spots
// does: a script of 999 refreshes runs for a second or more.
class SlowRefreshPlot : public TBrindle_ScatterPlot {
public:
    using TBrindle_ScatterPlot::TBrindle_ScatterPlot;
    int refreshes = 0;
    void InternalMessage(int code, int arg) override {
        if (code == 0 && arg == 0 && Visible()) {
            ++refreshes;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        TBrindle_ScatterPlot::InternalMessage(code, arg);
    }
};

// The plot's Tools > Script > Edit opens the editor modally; its Run button
// clicked runs the 999 refreshes of set 1 as the run "Scatter plot script";
// Ctrl+Esc typed into the editor once the plot's script goes on stops it
// before its next command; the editor and the plot stay open, and the
// editor's Exit then closes the editor.
TEST_F(ViewScatScreenTest, CtrlEscTypedIntoTheScriptEditorStopsTheRunningScript) {
    ClearAnswers();
    SetAnswerer({});  // the editor is shown on the screen and answered there
    ResetAbortForTest();
    auto* plot = CreateForm<SlowRefreshPlot>(nullptr);
    plot->SetBounds(40, 40, 792, 560);
    plot->Show();
    Tick(3);
    ScriptStore[1] = tScriptSet{};
    ScriptStore[1].CommandNumber = 999;
    for (int l = 1; l <= 999; ++l) ScriptStore[1].Commands[ix(l)] = "refresh";
    auto editor = [] {
        for (TForm* f : AllWindows())
            if (auto* e = dynamic_cast<TMacroEditor*>(f); e && e->Visible()) return e;
        return static_cast<TMacroEditor*>(nullptr);
    };
    bool clicked = false, sent = false, exited = false, editorShownAfter = false;
    int atKey = -1;
    std::string heldRun;
    // The click runs the script inside this timer's call, which Qt does not
    // call again meanwhile: another timer watches the run.
    QTimer starter, during;
    starter.setInterval(0);
    QObject::connect(&starter, &QTimer::timeout, [&] {
        TMacroEditor* e = editor();
        if (!e || !W(*e) || !W(*e)->isVisible() || clicked) return;
        clicked = true;
        QTest::mouseClick(W(e->Button_Run), Qt::LeftButton);
    });
    during.setInterval(0);
    QObject::connect(&during, &QTimer::timeout, [&] {
        TMacroEditor* e = editor();
        if (!e || !W(*e) || !W(*e)->isVisible() || !clicked) return;
        if (!sent && plot->refreshes > 0) {
            heldRun = RunName();
            atKey = plot->refreshes;
            QWidget* top = W(*e)->window();
            QTest::keyClick(top->focusWidget() ? top->focusWidget() : top, Qt::Key_Escape, Qt::ControlModifier);
            sent = true;
            return;
        }
        if (sent && !RunGoing() && !exited) {
            editorShownAfter = e->Visible() && W(*e)->window()->isVisible();
            exited = true;
            QTest::mouseClick(W(e->Button_Exit), Qt::LeftButton);
        }
    });
    starter.start();
    during.start();
    QAction* edit = MenuAction(W(*plot)->window(), {"&Tools", "Script", "&Edit"});
    ASSERT_TRUE(edit);
    edit->trigger();  // the item runs once its menu has closed: the editor is modal then
    for (int i = 0; i < 4000 && !(exited && !editor()); ++i) {
        Tick(1);
        QTest::qWait(5);
    }
    starter.stop();
    during.stop();
    EXPECT_TRUE(clicked);
    ASSERT_TRUE(sent) << "the script never ran";
    EXPECT_EQ(heldRun, "Scatter plot script");
    EXPECT_EQ(plot->refreshes, atKey) << "a command ran after Ctrl+Esc";
    EXPECT_LT(plot->refreshes, 999);
    EXPECT_TRUE(editorShownAfter) << "the stop closed the editor";
    EXPECT_TRUE(exited);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_TRUE(plot->Visible());
    ScriptStore[1] = tScriptSet{};
    SetAnswerer(Answer);
    ResetAbortForTest();
}

// A scatter plot on screen at the size it opens at.
TBrindle_ScatterPlot* ShownPlot() {
    auto* plot = CreateForm<TBrindle_ScatterPlot>(nullptr);
    plot->SetBounds(40, 40, 792, 560);
    plot->Show();
    for (int i = 0; i < 3; ++i) ScreenTick();
    return plot;
}

// A full feature list (as File > Save > Full feature list writes it) opened
// through File > Open data file, the list's type chosen in the file dialog.
void OpenFullFeatureList(TBrindle_ScatterPlot& plot, const std::string& list) {
    SetAnswerer([list](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
        if (r.Kind != TBoxKind::OpenDialog) return TBoxAnswer::Button(r.DefaultResult);
        if (auto* d = dynamic_cast<TOpenDialog*>(r.Dialog)) d->FilterIndex = 2;  // the full feature list
        return TBoxAnswer::File(list);
    });
    MenuAction(W(plot), {"&File", "&Open data file"})->trigger();
    for (int i = 0; i < 3; ++i) ScreenTick();
}

// While the timer runs, shown is set once a busy window is on screen.
void WatchBusy(QTimer& watch, bool& shown) {
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&shown] {
        for (TForm* f : AllWindows())
            if (dynamic_cast<TBusyBar*>(f) && f->Visible())
                if (auto* w = static_cast<QWidget*>(ScreenWidget(f)); w && w->isVisible()) shown = true;
    });
}

// A full feature list of n spots s1..sn written to Path.
std::string FeatureList(const std::string& Path, int n) {
    std::ofstream o(Path, std::ios::binary);
    o << "Brindlecore V1.0\r\nScatterplot, FFL\r\nChannel 1 = red\r\nChannel 2 = green\r\n"
      << "Name\tx-value\ty-value\tlog2-ratio\tgroup\tname_location\r\n";
    for (int i = 1; i <= n; ++i) o << "s" << i << "\t" << 100 + i % 900 << "\t" << 200 + i % 700 << "\t0\t0\t0\r\n";
    return Path;
}

// A full feature list opened: the busy window is on screen while the spots
// load (the load lets the events through at its first line), gone
// afterwards, and the plot holds the list's spots.
TEST_F(ViewScatScreenTest, TheBusyWindowShowsWhileAFeatureListLoads) {
    const int n = 2000;
    const std::string list = FeatureList(dir.Path() + "/spots.txt", n);
    auto* plot = ShownPlot();
    ASSERT_TRUE(plot && W(*plot));
    bool busyShown = false;
    QTimer watch;
    WatchBusy(watch, busyShown);
    // What the open dialog's full feature list filter runs (choosing the
    // filter on screen is the file-flow tests' part).
    watch.start();
    EXPECT_TRUE(plot->OpenFullFeatureList(list));
    Tick(3);
    watch.stop();
    EXPECT_TRUE(busyShown);
    EXPECT_EQ(plot->Data[1].DP, n);
    EXPECT_EQ(plot->Comments[n].Str(), "s" + std::to_string(n));
    EXPECT_FLOAT_EQ(plot->Data[2].Values[n], float(200 + n % 700));
    for (TForm* f : AllWindows()) EXPECT_FALSE(dynamic_cast<TBusyBar*>(f) && f->Visible());
}

// Esc, or the plot's close as the window manager delivers it, while a full
// feature list loads (its busy window up, as the load lets the events through
// at its first line: mid-run whatever the machine's speed): the load stops
// and the plot keeps the spots it showed; the close is carried out once the
// load has ended.
TEST_F(ViewScatScreenTest, AnEscOrACloseDuringAFeatureListLoadStopsItAndKeepsThePlot) {
    const int n = 2000;
    const std::string list = FeatureList(dir.Path() + "/spots.txt", n);
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "Esc");
        auto* plot = ShownPlot();
        ASSERT_TRUE(plot && W(*plot));
        std::vector<float> xs = {0, 100, 2000, 300}, ys = {0, 50, 400, 3000};
        plot->GetData(xs.data(), 3, 1, "X");
        plot->GetData(ys.data(), 3, 2, "Y");
        const std::string caption = plot->Caption;
        auto spots = [plot] {
            std::vector<float> v;
            for (int i = 1; i <= plot->Data[1].DP; ++i)
                v.insert(v.end(), {plot->Data[1].Values[i], plot->Data[2].Values[i]});
            return v;
        };
        const std::vector<float> before = spots();
        bool closedDuringRun = true;
        std::vector<float> atClose;
        const TCloseQueryEvent onCloseQuery = plot->OnCloseQuery;
        plot->OnCloseQuery = [&, plot, onCloseQuery](TObject* s, bool& can) {
            closedDuringRun = RunGoing();
            atClose = spots();
            onCloseQuery(s, can);
        };
        bool sent = false, stopping = false;
        QTimer during;
        during.setInterval(0);
        QObject::connect(&during, &QTimer::timeout, [&] {
            bool busy = false;
            for (TForm* f : AllWindows()) busy = busy || (dynamic_cast<TBusyBar*>(f) && f->Visible());
            if (!busy) return;
            during.stop();
            QWidget* top = W(*plot)->window();
            if (close) {
                top->close();
                stopping = plot->Visible() && plot->Caption == caption + " - Stopping ...";
            } else {
                QTest::keyClick(top->focusWidget() ? top->focusWidget() : top, Qt::Key_Escape);
            }
            sent = true;
        });
        during.start();
        OpenFullFeatureList(*plot, list);
        for (int i = 0; i < 2000 && RunGoing(); ++i) Tick(1);
        Tick(3);
        during.stop();
        plot->OnCloseQuery = onCloseQuery;
        SetAnswerer(Answer);
        EXPECT_TRUE(sent);
        for (TForm* f : AllWindows()) EXPECT_FALSE(dynamic_cast<TBusyBar*>(f) && f->Visible());
        if (close) {
            EXPECT_TRUE(stopping);
            EXPECT_FALSE(plot->Visible());
            EXPECT_FALSE(closedDuringRun);
            EXPECT_TRUE(atClose == before) << "the plot's spots were changed";
        } else {
            EXPECT_TRUE(plot->Visible());
            EXPECT_TRUE(spots() == before) << "the plot's spots were changed";
            EXPECT_EQ(plot->Caption, caption);
            plot->Close();
        }
    }
}

// The same for a table opened with its columns chosen in the column selector.
TEST_F(ViewScatScreenTest, TheBusyWindowShowsWhileATableLoads) {
    const int n = 2000;
    const std::string table = dir.Path() + "/table.txt";
    {
        std::ofstream o(table, std::ios::binary);
        for (int i = 1; i <= n; ++i) o << "g" << i << "\t" << 100 + i % 900 << "\t" << 200 + i % 700 << "\r\n";
    }
    auto* plot = ShownPlot();
    ASSERT_TRUE(plot && W(*plot));
    bool busyShown = false;
    QTimer watch;
    WatchBusy(watch, busyShown);
    gFiles = {table};
    SetModalDriver("TdSelCol", [&](TForm& f) {
        auto& sel = static_cast<TdSelCol&>(f);
        sel.Selection[3] = 1;  // names in column 1; X and Y keep columns 2 and 3
        sel.aResult = 0;
        watch.start();
        return mrOk;
    });
    MenuAction(W(*plot), {"&File", "&Open data file"})->trigger();
    Tick(3);
    SetModalDriver("TdSelCol", {});
    watch.stop();
    EXPECT_TRUE(busyShown);
    EXPECT_EQ(plot->Data[1].DP, n);
    EXPECT_EQ(plot->Comments[n].Str(), "g" + std::to_string(n));
    for (TForm* f : AllWindows()) EXPECT_FALSE(dynamic_cast<TBusyBar*>(f) && f->Visible());
}

// A table whose numbers lie beyond the single-precision range (1e39, -1e40:
// infinite as spot values; inf and 1e309 read as 0) opened through the menu:
// the plot shows the other spots on axes of the finite values, and the window
// is ready for the next command.
TEST_F(ViewScatScreenTest, ValuesThatAreNotFiniteAreLeftOutOfThePlot) {
    const std::string table = dir.Path() + "/table.txt";
    std::ofstream(table, std::ios::binary) << "g1\t100\t50\r\ng2\t1e39\t400\r\ng3\t3000\t-1e40\r\ng4\tinf\t1e309\r\n";
    auto* plot = ShownPlot();
    QWidget* top = W(*plot);
    ASSERT_TRUE(top);
    Log_Clear();
    OpenTable(*plot, table);
    ASSERT_EQ(plot->Data[1].DP, 4);
    EXPECT_FLOAT_EQ(plot->Data[1].Max, 3000);
    EXPECT_FLOAT_EQ(plot->Data[2].Max, 400);
    // (The log line that counts them is checked in the painting tests.)
    // Painted on screen: spots drawn, axes of finite steps.
    QWidget* box = W(plot->PlotBox);
    ASSERT_TRUE(box);
    struct Texts : TCanvasRecorder {
        void Polyline(const TCanvas&, std::span<const TPoint>) override {}
        void Polygon(const TCanvas&, std::span<const TPoint>) override {}
        void Rectangle(const TCanvas&, const TRect&) override {}
        void Ellipse(const TCanvas&, const TRect&) override {}
        void FillRect(const TCanvas&, const TRect&, bool) override {}
        void Text(const TCanvas&, int, int, std::string_view t) override { All += std::string(t) + "|"; }
        std::string All;
    } rec;
    plot->PlotBox.Canvas().Recorder = &rec;
    plot->PlotBox.Invalidate();
    box->grab();
    plot->PlotBox.Canvas().Recorder = nullptr;
    EXPECT_EQ(rec.All.find("inf"), std::string::npos) << rec.All;
    EXPECT_NE(rec.All.find("I1 : "), std::string::npos) << rec.All;
    // The window takes the next command at once: the zoom button.
    QTest::mouseClick(W(plot->TB_ZoomIn), Qt::LeftButton);
    Tick();
    EXPECT_EQ(plot->Zoom, 2);
}

// At 792 x 560, and larger and smaller, the
// normalisation line and the x axis title stand apart inside the surface,
// and the plot square takes the surface's height (or width) less its margins.
TEST_F(ViewScatScreenTest, TheNormalisationLineAndTheXTitleStandApartOnScreen) {
    const std::string table = dir.Path() + "/table.txt";
    WriteSpotTable(table, {{100, 50}, {200, 400}, {3000, 3000}});
    TBrindle_ScatterPlot* plot = ScatterFromDataView(table);
    ASSERT_TRUE(plot);
    plot->ProcessHistory_Add("Global volume normalisation using selected spots;Volume normalised");
    plot->ProcessHistory_Add("Lowess normalisation;Lowess (f = 0.3)");
    struct Boxes : TCanvasRecorder {
        void Polyline(const TCanvas&, std::span<const TPoint>) override {}
        void Polygon(const TCanvas&, std::span<const TPoint>) override {}
        void Rectangle(const TCanvas&, const TRect&) override {}
        void Ellipse(const TCanvas&, const TRect&) override {}
        void FillRect(const TCanvas&, const TRect&, bool) override {}
        void Text(const TCanvas& C, int X, int Y, std::string_view t) override {
            if (t.starts_with("Normalisation : ")) Norm = TRect{X, Y, X + C.TextWidth(t), Y + C.TextHeight(t)};
            if (t.starts_with("I1 : ")) Title = TRect{X, Y, X + C.TextWidth(t), Y + C.TextHeight(t)};
        }
        TRect Norm{-1, -1, -1, -1}, Title{-1, -1, -1, -1};
    };
    for (QSize size : {QSize(792, 560), QSize(640, 480), QSize(1000, 900), QSize(500, 700)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        plot->SetBounds(40, 40, size.width(), size.height());
        Tick(3);
        QWidget* box = W(plot->PlotBox);
        ASSERT_TRUE(box);
        Boxes rec;
        plot->PlotBox.Canvas().Recorder = &rec;
        plot->PlotBox.Invalidate();
        box->grab();
        plot->PlotBox.Canvas().Recorder = nullptr;
        ASSERT_GE(rec.Norm.Left, 0);
        ASSERT_GE(rec.Title.Top, 0);
        const bool apart = rec.Norm.Right <= rec.Title.Left || rec.Title.Right <= rec.Norm.Left ||
                           rec.Norm.Bottom <= rec.Title.Top || rec.Title.Bottom <= rec.Norm.Top;
        EXPECT_TRUE(apart);
        EXPECT_LE(rec.Norm.Bottom, box->height());
        EXPECT_LE(rec.Title.Bottom, box->height());
        EXPECT_EQ(plot->GraphY2, std::min(box->width(), box->height()) - 80);
        if (const char* shots = std::getenv("LW_SCREENSHOT_DIR"); shots && size == QSize(792, 560))
            W(*plot)->grab().save(QString(shots) + "/scatter-plot-normalised.png");
    }
}

// Two columns of log ratios handed over by the Data view (values between -1.5
// and 1.3): both axes turn linear and symmetric about 0, -2..2 (the maxima
// below 2 are raised to 2), every spot is drawn where it lies, the zero lines
// cross in the middle, and the tick labels stand apart on both axes; below the
// plot the labels, the legend, the x axis title and the normalisation line
// stand apart, at the size the plot opens and at a smaller one.
TEST_F(ViewScatScreenTest, ALogRatioColumnIsDrawnWholeOnAxesSymmetricAboutZero) {
    const std::vector<std::pair<float, float>>& spots = kLogRatioSpots;
    const std::string table = WriteLogRatioTable(dir.Path() + "/table.txt");
    TBrindle_ScatterPlot* plot = ScatterFromDataView(table);
    ASSERT_TRUE(plot);
    plot->ProcessHistory_Add("Global volume normalisation using selected spots;Volume normalised");
    using Texts = PaintedTexts;
    auto meet = [](const TRect& a, const TRect& b) {
        return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
    };
    for (QSize size : {QSize(792, 560), QSize(560, 440)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        plot->SetBounds(40, 40, size.width(), size.height());
        Tick(3);
        QWidget* box = W(plot->PlotBox);
        ASSERT_TRUE(box);
        Texts rec;
        plot->PlotBox.Canvas().Recorder = &rec;
        const TPlotPicture pic = LinearPlotPicture(*plot);
        plot->PlotBox.Canvas().Recorder = nullptr;
        if (const char* shots = std::getenv("LW_SCREENSHOT_DIR"); shots && size == QSize(792, 560))
            W(*plot)->grab().save(QString(shots) + "/scatter-plot-log-ratios.png");

        const int X1 = pic.X1, Y2 = pic.Y2;
        const unsigned black = 0;
        // Zero lines: 0 lies in the middle of -2..2.
        EXPECT_EQ(pic.InArea(pic.Wd / 2, pic.Ht - 5), black);
        EXPECT_EQ(pic.InArea(5, pic.Ht / 2), black);
        // Every spot's marker (an open square of the normal class) at its place.
        for (auto [x, y] : spots) {
            const int px = int(std::nearbyint((x + 2.0) * pic.Wd / 4.0));
            const int py = int(std::nearbyint((y + 2.0) * pic.Ht / 4.0));
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            EXPECT_EQ(pic.InArea(px - pic.A, py), pic.Marker);
            EXPECT_EQ(pic.InArea(px + pic.A - 1, py - 1), pic.Marker);  // the right edge is left out
        }
        // The tick labels: numbers below the X axis and left of the Y axis, the
        // outermost ones (-20 and 20 steps of 0.1) there.
        std::vector<TRect> below, left;
        std::string xs = "|", ys = "|", under;
        for (const auto& [r, t] : rec.Boxes) {
            if (r.Top > Y2) below.push_back(r), under += t + "|";
            if (t.find_first_not_of(" -0123456789") != std::string::npos) continue;
            if (r.Top > Y2 && r.Top < Y2 + 40) xs += t + "|";
            if (r.Right <= X1 && r.Top > plot->GraphY1 - 10) left.push_back(r), ys += t + "|";
        }
        auto apart = [&](const std::vector<TRect>& v) {
            for (std::size_t i = 0; i < v.size(); ++i)
                for (std::size_t j = i + 1; j < v.size(); ++j)
                    if (meet(v[i], v[j])) return false;
            return true;
        };
        EXPECT_GE(left.size(), 5u) << ys;
        EXPECT_TRUE(apart(below)) << under;
        EXPECT_TRUE(apart(left)) << ys;
        EXPECT_NE(under.find("[x0.1]|"), std::string::npos) << under;
        EXPECT_NE(under.find("Normalisation : "), std::string::npos) << under;
        EXPECT_NE(xs.find("|-20|"), std::string::npos) << xs;
        EXPECT_NE(xs.find("|20|"), std::string::npos) << xs;
        EXPECT_NE(ys.find("|-20|"), std::string::npos) << ys;
        for (const TRect& r : below) EXPECT_LE(r.Bottom, box->height()) << under;
    }
}

// One negative X value among 30 spots, "Symmetric" ticked again in the View
// menu: both axes are linear over the same range about 0 (the largest value
// either way, 3,000) and every spot is drawn at its place.
TEST_F(ViewScatScreenTest, SymmetricWithANegativeXValueDrawsEverySpotOnLinearAxes) {
    std::vector<std::pair<float, float>> spots;
    for (int i = 1; i <= 30; ++i) spots.emplace_back(i == 7 ? -50.0f : 100.0f * i, 90.0f * i);
    const std::string table = WriteSpotTable(dir.Path() + "/negative.txt", spots);
    TBrindle_ScatterPlot* plot = ScatterFromDataView(table);
    ASSERT_TRUE(plot);
    plot->SetBounds(40, 40, 792, 560);
    Tick(3);
    QWidget* top = W(*plot)->window();
    QAction* symmetric = MenuAction(top, {"&View", "Scaling", "Symmetric"});
    ASSERT_TRUE(symmetric);
    for (bool ticked : {false, true}) {
        symmetric->trigger();
        Tick();
        ASSERT_EQ(plot->SymmetricScaling, ticked);
    }
    ASSERT_TRUE(W(plot->PlotBox));
    const TPlotPicture pic = LinearPlotPicture(*plot);
    int drawn = 0;
    for (auto [x, y] : spots) {
        // The largest value lies on the plot's edge and is drawn at the
        // last drawable position.
        const int px = std::min(int(std::nearbyint((x + 3000.0) * pic.Wd / 6000.0)), pic.Wd - 2);
        const int py = int(std::nearbyint((y + 3000.0) * pic.Ht / 6000.0));
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        EXPECT_EQ(pic.InArea(px - pic.A, py), pic.Marker);
        drawn += pic.InArea(px - pic.A, py) == pic.Marker;
    }
    EXPECT_EQ(drawn, 30);
    // The zero lines cross in the middle.
    EXPECT_EQ(pic.InArea(pic.Wd / 2, pic.Ht - 5), 0u);
    EXPECT_EQ(pic.InArea(5, pic.Ht / 2), 0u);
}

// A table with a header line opened through File > Open data file: the header
// is a spot of missing values, which is no reference spot (both channels must be
// numbers and non-zero), so the log-log regression of Statistics and of Compensate >
// Regression is that of the ten real spots. Values from R:
//   x <- c(120,340,560,800,1500,2300,4100,6000,950,2750)
//   y <- c(95,310,600,720,1380,2150,4300,5100,1020,2500)
//   coef(lm(log(y) ~ log(x)))   -> -0.2045651685  1.0197705480
//   cor(log(x), log(y))         ->  0.9968300963
//   f <- lm(log(y) ~ log(x)); exp(predict(f)) / 95   (95 = the smallest value
//   left, by which the regression's rescaling divides both channels)
//                               -> 1.131677469 3.273124413 ... 27.590848519
TEST_F(ViewScatScreenTest, TheLogLogRegressionLeavesTheHeaderLineOut) {
    const std::vector<float> x{120, 340, 560, 800, 1500, 2300, 4100, 6000, 950, 2750};
    const std::vector<float> y{95, 310, 600, 720, 1380, 2150, 4300, 5100, 1020, 2500};
    const double mapped[10] = {1.131677469, 3.273124413, 5.444475918, 7.832863129, 14.870281659,
                               22.994602604, 41.461541456, 61.133919662, 9.333181330, 27.590848519};
    const std::string table = dir.Path() + "/table.txt";
    {
        std::ofstream out(table, std::ios::binary);
        out << "Name\tCh1\tCh2\r\n";
        for (std::size_t i = 0; i < x.size(); ++i) out << "g" << i + 1 << "\t" << x[i] << "\t" << y[i] << "\r\n";
    }
    auto* plot = ShownPlot();
    QWidget* top = W(*plot);
    ASSERT_TRUE(top);
    OpenTable(*plot, table);
    ASSERT_EQ(plot->Data[1].DP, 11);  // the header line and ten spots
    ClearShownBoxes();
    MenuAction(top, {"&Normalisation", "&Statistics"})->trigger();
    Tick(3);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    const std::string& text = ShownBoxes()[0].Text;
    EXPECT_NE(text.find("C2=   -0.2046  +   1.0198 x C1"), std::string::npos) << text;
    EXPECT_NE(text.find("Correlation coefficient= 0.9968"), std::string::npos) << text;

    MenuAction(top, {"&Normalisation", "&Compensate", "&Regression"})->trigger();
    Tick(3);
    EXPECT_TRUE(std::isnan(plot->Data[1].Values[1]));  // the header's fields are no numbers: missing
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(plot->Data[1].Values[i + 2], mapped[i], 1e-4 * mapped[i]) << i + 1;
        EXPECT_NEAR(plot->Data[2].Values[i + 2], y[ix(i)] / 95.0, 1e-5 * y[ix(i)]) << i + 1;
    }
}

// Compensate > Mean and Median ratio centering run with one frame: a ratio R
// (X / Y of the reference spots) of 1 or more scales Y by R, a smaller one
// divides X by R. Worked by hand: X 50, 100, 200 over Y 100, 200, 400 is
// R = 0.5, so X becomes 100, 200, 400; X 300, 600 over Y 100, 200 is R = 3,
// so Y becomes 300, 600.
TEST_F(ViewScatScreenTest, RatioCenteringWithOneFrameDividesXWhenTheRatioIsBelowOne) {
    struct Case {
        QString entry;
        std::vector<float> x, y, x2, y2;
    };
    const std::vector<Case> cases = {
        {"Mean ratio centering", {50, 100, 200}, {100, 200, 400}, {100, 200, 400}, {100, 200, 400}},
        {"Median ratio centering", {50, 100, 200}, {100, 200, 400}, {100, 200, 400}, {100, 200, 400}},
        {"Mean ratio centering", {300, 600}, {100, 200}, {300, 600}, {300, 600}},
        {"Median ratio centering", {300, 600}, {100, 200}, {300, 600}, {300, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString() + " of " + std::to_string(c.x[0]));
        std::vector<std::pair<float, float>> spots;
        for (std::size_t i = 0; i < c.x.size(); ++i) spots.emplace_back(c.x[i], c.y[i]);
        const std::string table = WriteSpotTable(dir.Path() + "/table.txt", spots);
        TBrindle_ScatterPlot* plot = ScatterFromDataView(table);
        ASSERT_TRUE(plot);
        Tick(3);
        MenuAction(W(*plot), {"&Normalisation", "&Compensate", c.entry})->trigger();
        Tick(3);
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_FLOAT_EQ(plot->Data[1].Values[i + 1], c.x2[i]) << i + 1;
            EXPECT_FLOAT_EQ(plot->Data[2].Values[i + 1], c.y2[i]) << i + 1;
        }
        plot->Close();
        Tick();
    }
}

// Edit > Paste > X data and Y data from the system clipboard: the values are
// read as far as they are numbers ("3,5" is 3), and every flag word is
// cleared, so the selected and grouped spots of the hand-over are normal spots
// drawn in the normal class.
TEST_F(ViewScatScreenTest, PastingValuesClearsEveryFlag) {
    const std::string table = dir.Path() + "/table.txt";
    std::ofstream(table, std::ios::binary) << "Name\tX\tY\tRatio\tFlag\r\n"
                                           << "g1\t100\t50\t0\tQ\r\n"
                                           << "g2\t200\t400\t0\tQ\r\n"
                                           << "g3\t3000\t3000\t0\tP\r\n";
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        TBrindle_ScatterPlot* plot = ScatterFromDataView(table);
        ASSERT_TRUE(plot);
        Tick(3);
        ASSERT_NE(FlagWord(plot->Data[0].Values[1]), 0u);
        Clipboard().SetAsText("3,5\r\n250\r\n1200.5\r\n");
        MenuAction(W(*plot), {"&Edit", "&Paste", mode == 1 ? "&X data" : "&Y data"})->trigger();
        Tick(3);
        const tScatterDataSet& d = plot->Data[ix(mode)];
        ASSERT_EQ(d.DP, 3);
        EXPECT_FLOAT_EQ(d.Values[1], 3);
        EXPECT_FLOAT_EQ(d.Values[2], 250);
        EXPECT_FLOAT_EQ(d.Values[3], 1200.5f);
        EXPECT_EQ(plot->Data[0].Name, "Flags");
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(FlagWord(plot->Data[0].Values[i]), 0u) << i;
        plot->Close();
        Tick();
    }
}

// A click given to the window of w at w's centre, as the platform delivers it.
void ClickOnScreen(QWidget* w) {
    ASSERT_TRUE(w);
    QWidget* top = w->window();
    const QPoint p = w->mapTo(top, w->rect().center());
    QWidget* hit = top->childAt(p);
    EXPECT_TRUE(hit && (hit == w || w->isAncestorOf(hit))) << "the click lands on another widget";
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, p);
}

// The normalisation dialog opened with Ctrl+N on the plot: a click on a
// method's radio button and a click on "Ok" run that method, whichever method
// was stored before (104 is the stored default of the settings). Which one ran
// shows in its process-history step, in the sequential-iterative description,
// or, for 8 (no run), in neither.
TEST_F(ViewScatScreenTest, OkInTheNormalisationDialogRunsTheMethodClicked) {
    struct Case {
        int stored, button, method;
        std::string history, seq;  // history step 1 begins so; LastNormMethod holds it
    };
    const std::vector<Case> cases = {
        {104, 0, 1, "Global volume normalisation", ""},
        {104, 1, 2, "Global mean ratio centering", ""},
        {104, 2, 3, "Global median ratio centering", ""},
        {104, 3, 8, "", ""},
        {104, 4, 10, "Linear regression normalisation", ""},
        {1, 6, 103, "", "Sequential iterative;Mean ratio centering"},
        {1, 7, 104, "", "Sequential iterative;Linear regression"},
        {104, 8, 105, "", "Sequential iterative;Median ratio centering"},
        {104, 9, 106, "", "Sequential iterative;Volume normalisation"},
        {104, 10, 108, "", "Sequential iterative;Mode ratio centering"},
        {3, 0, 1, "Global volume normalisation", ""},
        {10, 6, 103, "", "Sequential iterative;Mean ratio centering"},
    };
    std::vector<std::pair<float, float>> spots;
    for (int i = 1; i <= 12; ++i) spots.emplace_back(float(100 * i + 37 * (i % 3)), float(50 * i + 11 * (i % 4)));
    const std::string table = WriteSpotTable(dir.Path() + "/table.txt", spots);
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + ", button of " + std::to_string(c.method));
        TBrindle_ScatterPlot* plot = ScatterFromDataView(table);
        ASSERT_TRUE(plot);
        plot->NormMethod = c.stored;
        Tick(3);
        QWidget* top = W(*plot);
        ASSERT_TRUE(top);
        bool seen = false;
        OnDialog("Brindlecore - Set compensation parameters", [&](QWidget& d) {
            seen = true;
            TdSelectControls* dlg = nullptr;
            for (TForm* f : AllWindows())
                if (auto* q = dynamic_cast<TdSelectControls*>(f); q && q->Visible()) dlg = q;
            QWidget* rb = dlg ? W(dlg->RB_Method[ix(c.button)]) : nullptr;
            QWidget* ok = dlg ? W(dlg->Button_OK) : nullptr;
            if (!rb || !ok) return d.close(), void();
            ClickOnScreen(rb);
            ClickOnScreen(ok);
        });
        top->activateWindow();
        (void)QTest::qWaitForWindowActive(top, 1000);
        QTest::keyClick(top->windowHandle(), Qt::Key_N, Qt::ControlModifier);
        Tick(3);
        EXPECT_TRUE(seen);
        EXPECT_EQ(plot->NormMethod, c.method);
        const std::string& step = plot->ProcessHistory[1];
        if (c.history.empty())
            EXPECT_EQ(step, "");
        else
            EXPECT_EQ(step.rfind(c.history, 0), 0u) << step;
        if (c.seq.empty())
            EXPECT_EQ(plot->LastNormMethod, "");
        else
            EXPECT_NE(plot->LastNormMethod.find(c.seq), std::string::npos) << plot->LastNormMethod;
        plot->Close();
        Tick();
    }
}

// The close of the plot (as the window manager's close delivers it) while
// its Ratio thresholding shows "Normalizing": the run stops as on Esc, the
// plot closes once it has ended, and the marks are as before; nothing reads
// the channels the close released. The same when another window's handler
// started the run.
TEST_F(ViewScatScreenTest, ClosingThePlotDuringItsRatioThresholdingStopsTheRunAndThenClosesIt) {
    std::vector<std::pair<float, float>> spots;
    for (int i = 1; i <= 60000; ++i)
        spots.emplace_back(float(100 + (i * 7919) % 5000), float(100 + (i * 104729) % 4000));
    const std::string table = WriteSpotTable(dir.Path() + "/big.txt", spots);
    auto* other = CreateForm<TForm>(nullptr);
    other->Show();
    for (const bool fromOther : {false, true}) {
        SCOPED_TRACE(fromOther ? "started by another window" : "from the plot's menu");
        TBrindle_ScatterPlot* plot = ScatterFromDataView(table);
        ASSERT_TRUE(plot);
        plot->RatioThresholding_WindowSize = 6000;
        plot->RatioThresholding_Threshold = 1;
        Tick(3);
        const std::vector<float> marks(plot->Data[0].Values + 1, plot->Data[0].Values + 1 + plot->Data[1].DP);
        OnDialog("Ratio Thresholding", [](QWidget& d) {
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                if (b->isVisible() && b->text().remove('&') == "OK") return ClickOnScreen(b);
            d.close();
        });
        // The close once the progress window is up.
        const int opened = tNormProgressWindow::OpenedInAll();
        bool closed = false, stopping = false;
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (tNormProgressWindow::OpenedInAll() == opened) return;
            closer.stop();
            W(*plot)->window()->close();
            closed = true;
            // The plot stays on screen and says that it is stopping.
            stopping = plot->Visible() && plot->Caption.ends_with(" - Stopping ...");
        });
        closer.start();
        if (fromOther) {
            // Started by another window's handler (a script's command): the run
            // is still the plot's.
            QTimer::singleShot(0, [plot, other] {
                const THandlerScope handler(other);
                plot->Compute_RatiothresholdingClick(nullptr);
            });
        } else {
            QAction* item = MenuAction(W(*plot)->window(), {"&Normalisation", "Ratio &thresholding"});
            ASSERT_TRUE(item);
            item->trigger();
        }
        for (int i = 0; i < 2000 && (plot->Visible() || !closed); ++i) {
            Tick(1);
            QTest::qWait(5);
        }
        closer.stop();
        EXPECT_TRUE(closed);
        EXPECT_TRUE(stopping);
        EXPECT_FALSE(plot->Visible());
        EXPECT_FALSE(W(*plot)->window()->isVisible());
        ASSERT_GE(plot->Data[0].Room(), int(marks.size()));
        EXPECT_TRUE(std::equal(marks.begin(), marks.end(), plot->Data[0].Values + 1)) << "marks were changed";
    }
}

// Closed and opened again, the plot opens at the size it was closed at
// (its settings file keeps it): it does not grow at each reopening.
TEST_F(ViewScatScreenTest, AReopenedPlotOpensAtTheSizeItWasClosedAt) {
    const std::string table = dir.Path() + "/table.txt";
    WriteSpotTable(table, {{100, 50}, {200, 400}});
    const std::string saved = DocuIniFileName;
    DocuIniFileName = dir.Path() + "/docu.ini";
    std::vector<QSize> sizes;
    for (int round = 0; round < 4; ++round) {
        TBrindle_ScatterPlot* plot = ScatterFromDataView(table);
        ASSERT_TRUE(plot);
        Tick(3);
        QWidget* top = W(*plot);
        ASSERT_TRUE(top);
        sizes.push_back(top->size());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
        top->close();
        Tick(3);
        EXPECT_FALSE(top->isVisible());
    }
    DocuIniFileName = saved;
    for (std::size_t i = 1; i < sizes.size(); ++i)
        EXPECT_EQ(sizes[i], sizes[0]) << "round " << i << ": " << sizes[i].width() << " x " << sizes[i].height();
}

// The log ratios of a table (X and Y between -1.5 and 1.3) handed over by the
// Data view, saved with File > Save > Full feature list and opened again in a
// new plot with File > Open data file (the full feature list filter): the
// plot is drawn on linear axes symmetric about 0 (-2..2), every spot where it
// lies, as the table's plot was, not pressed onto log axes.
TEST_F(ViewScatScreenTest, AReloadedLogRatioFeatureListIsDrawnOnLinearAxes) {
    const std::vector<std::pair<float, float>>& spots = kLogRatioSpots;
    const std::string table = WriteLogRatioTable(dir.Path() + "/table.txt");
    TBrindle_ScatterPlot* first = ScatterFromDataView(table);
    ASSERT_TRUE(first);
    Tick(3);
    const std::string list = dir.Path() + "/log-ratios.txt";
    gFiles = {list};
    MenuAction(W(*first), {"&File", "&Save", "Full feature list"})->trigger();
    Tick(2);
    ASSERT_TRUE(std::ifstream(list).good());

    auto* plot = ShownPlot();
    OpenFullFeatureList(*plot, list);
    ASSERT_EQ(plot->Data[1].DP, int(spots.size()));
    ASSERT_TRUE(W(plot->PlotBox));
    const TPlotPicture pic = LinearPlotPicture(*plot);
    if (const char* shots = std::getenv("LW_SCREENSHOT_DIR"))
        W(*plot)->grab().save(QString(shots) + "/reloaded-log-ratio.png");
    for (auto [x0, y0] : spots) {
        SCOPED_TRACE(std::to_string(x0) + ", " + std::to_string(y0));
        // As the list holds them: two decimals.
        const float x = float(std::nearbyint(x0 * 100.0) / 100.0), y = float(std::nearbyint(y0 * 100.0) / 100.0);
        const int px = int(std::nearbyint((x + 2.0) * pic.Wd / 4.0));
        const int py = int(std::nearbyint((y + 2.0) * pic.Ht / 4.0));
        EXPECT_EQ(pic.InArea(px - pic.A, py), pic.Marker);
        EXPECT_EQ(pic.InArea(px + pic.A - 1, py - 1), pic.Marker);
    }
}

// What a plot shows of its scale: the plot area and the tick labels beside
// and below it (the titles and the normalisation line left out), and the
// numbers painted there with their places.
struct ShownScale {
    QImage Area;
    std::vector<std::pair<TRect, std::string>> Labels;
    std::string LabelText() const {
        std::string s;
        for (const auto& [r, t] : Labels) s += t + "@" + std::to_string(r.Left) + "," + std::to_string(r.Top) + " ";
        return s;
    }
};
ShownScale ScaleShown(TBrindle_ScatterPlot& plot) {
    QWidget* box = W(plot.PlotBox);
    PaintedTexts rec;
    plot.PlotBox.Canvas().Recorder = &rec;
    plot.PlotBox.Invalidate();
    QImage shot = box->grab().toImage();
    plot.PlotBox.Canvas().Recorder = nullptr;
    // The canvas's colours leave the alpha byte 0: the picture as shown.
    shot.reinterpretAsFormat(QImage::Format_RGB32);
    ShownScale s;
    s.Area = shot.copy(0, plot.GraphY1, shot.width(), plot.GraphY2 + 30 - plot.GraphY1);
    for (const auto& [r, t] : rec.Boxes)
        if (t.find_first_not_of(" -0123456789[x.K]") == std::string::npos) s.Labels.push_back({r, t});
    return s;
}

// A plot whose spots hold values of 0 or below, reloaded from its full
// feature list or normalised (Normalisation > Compensate > Mean ratio
// centering), is drawn on the scale a table load of the values it then
// holds gives: the extremes of all its spots, a linear axis where a value
// lies below 0, a logarithmic one where the smallest value is 0 (as the
// Data view and File > Open data file draw such a table), every spot where
// it lies (issue 58). Mean ratio centering (Normalisation, mean of X / Y over
// the spots with Y > 0): a mean r >= 1 multiplies Y by r; in R:
//   x <- c(0, 100, 300, 400, 50); y <- c(800, 50, 100, 0, 50)
//   mean(x[y > 0] / y[y > 0])   -> 1.5      y * 1.5 -> 1200 75 150 0 75
//   x <- c(-1.2, 0.8, 0.6, -0.5, 0.3, 1.4); y <- c(-0.8, 0.4, 0.6, -1, 0.5, 1)
//   mean(x[y > 0] / y[y > 0])   -> 1.25     y * 1.25 -> -1 0.5 0.75 -1.25 0.625 1.25
TEST_F(ViewScatScreenTest, APlotWithValuesOfZeroOrBelowKeepsTheScaleOfItsTableAfterAReloadAndANormalisation) {
    using Spots = std::vector<std::pair<float, float>>;
    struct Case {
        const char* name;
        bool normalise;  // else reloaded from its full feature list
        Spots spots, shown;
        bool log;  // both axes logarithmic
    };
    const Spots zeros = {{0, 800}, {100, 50}, {300, 100}, {400, 0}, {50, 50}};
    const Spots zerosCentred = {{0, 1200}, {100, 75}, {300, 150}, {400, 0}, {50, 75}};
    const Spots ratios = {{-1.2f, -0.8f}, {0.8f, 0.4f}, {0.6f, 0.6f}, {-0.5f, -1}, {0.3f, 0.5f}, {1.4f, 1}};
    const Spots ratiosCentred = {{-1.2f, -1},     {0.8f, 0.5f},   {0.6f, 0.75f},
                                 {-0.5f, -1.25f}, {0.3f, 0.625f}, {1.4f, 1.25f}};
    const Case cases[] = {
        {"zeros reloaded", false, zeros, zeros, true},
        {"zeros normalised", true, zeros, zerosCentred, true},
        {"log ratios normalised", true, ratios, ratiosCentred, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBrindle_ScatterPlot* plot = ScatterFromDataView(WriteSpotTable(dir.Path() + "/" + c.name + ".txt", c.spots));
        ASSERT_TRUE(plot);
        plot->SetBounds(40, 40, 792, 560);
        Tick(3);
        if (c.normalise) {
            MenuAction(W(*plot), {"&Normalisation", "&Compensate", "Mean ratio centering"})->trigger();
            Tick(2);
        } else {
            const std::string list = dir.Path() + "/" + c.name + " list.txt";
            gFiles = {list};
            MenuAction(W(*plot), {"&File", "&Save", "Full feature list"})->trigger();
            Tick(2);
            plot->Close();
            plot = ShownPlot();
            OpenFullFeatureList(*plot, list);
            SetAnswerer(Answer);
        }
        ASSERT_EQ(plot->Data[1].DP, int(c.spots.size()));
        // The table of the values the plot now holds, as the Data view draws it.
        TBrindle_ScatterPlot* table =
            ScatterFromDataView(WriteSpotTable(dir.Path() + "/" + c.name + " shown.txt", c.shown));
        ASSERT_TRUE(table);
        table->SetBounds(40, 40, 792, 560);
        Tick(3);
        ASSERT_EQ(plot->GraphX1, table->GraphX1);
        ASSERT_EQ(plot->GraphX2, table->GraphX2);
        ASSERT_EQ(plot->GraphY1, table->GraphY1);
        ASSERT_EQ(plot->GraphY2, table->GraphY2);
        const ShownScale seen = ScaleShown(*plot), wanted = ScaleShown(*table);
        EXPECT_EQ(plot->ShownLog[1], c.log);
        EXPECT_EQ(plot->ShownLog[2], c.log);
        EXPECT_EQ(table->ShownLog[1], c.log);
        EXPECT_EQ(seen.LabelText(), wanted.LabelText());
        EXPECT_TRUE(seen.Area == wanted.Area);
        if (const char* shots = std::getenv("LW_SCREENSHOT_DIR")) {
            seen.Area.save(QString(shots) + "/scale-" + c.name + ".png");
            wanted.Area.save(QString(shots) + "/scale-" + c.name + "-table.png");
        }
        plot->Close();
        table->Close();
        Tick();
    }
}

// Spots defined empty (a click selects spot 3, pop-up > Selected spots >
// Define empty) are no spots: Ctrl+R streams the ratios of the other four,
// X / Y = 2, 1/2, 1, 4 in log2 channels 10, -10, 0 and 20 (10 channels per
// log2 unit).
TEST_F(ViewScatScreenTest, TheRatioDistributionLeavesOutSpotsDefinedEmpty) {
    const std::string table = dir.Path() + "/table.txt";
    WriteSpotTable(table, {{200, 100}, {300, 600}, {2400, 300}, {1000, 1000}, {4000, 1000}});
    TBrindle_ScatterPlot* plot = ScatterFromDataView(table);
    ASSERT_TRUE(plot);
    plot->SetBounds(40, 40, 700, 760);
    Tick(3);
    QWidget* box = W(plot->PlotBox);
    ASSERT_TRUE(box);
    QPoint spot;
    ASSERT_NO_FATAL_FAILURE(ClickSpot(*plot, box, 3, spot));
    QTest::mouseClick(box, Qt::RightButton, {}, spot);
    Tick();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    QAction* selected = Find(menu->actions(), "&Selected spots");
    ASSERT_TRUE(selected && selected->menu());
    Find(selected->menu()->actions(), "Define &empty")->trigger();
    menu->close();
    Tick();
    ASSERT_TRUE(IsEmptySpot(plot->Data[0].Values[3]));

    QTest::keyClick(box, Qt::Key_R, Qt::ControlModifier);
    Tick(2);
    ASSERT_TRUE(plot->RatioView);
    const tRatioViewData& d = plot->RatioView->D;
    EXPECT_EQ(d.Data[1].Count, 4);
    EXPECT_EQ(d.Data[1].Total, 4);
    for (int ch : {10, -10, 0, 20}) EXPECT_EQ(d.Hist(1, ch), 1) << ch;
    EXPECT_EQ(d.Hist(1, 30), 0);  // spot 3's ratio 8
}

// Window > New on a ratio view whose set holds the ratios 2 and 8 (log2 1 and
// 3, channels 10 and 30): the copy shows the same channels; the log2 ratios
// are not taken for plain ratios a second time.
TEST_F(ViewScatScreenTest, ACopiedRatioViewShowsTheSameChannels) {
    const std::string table = dir.Path() + "/table.txt";
    WriteSpotTable(table, {{200, 100}, {800, 100}});
    TBrindle_ScatterPlot* plot = ScatterFromDataView(table);
    ASSERT_TRUE(plot);
    Tick(3);
    QTest::keyClick(W(plot->PlotBox), Qt::Key_R, Qt::ControlModifier);
    Tick(2);
    TBrindle_RatioView* view = plot->RatioView;
    ASSERT_TRUE(view);
    ASSERT_EQ(view->D.Hist(1, 10), 1);
    ASSERT_EQ(view->D.Hist(1, 30), 1);
    QAction* item = MenuAction(W(*view), {"Window", "&New"});
    ASSERT_TRUE(item);
    item->trigger();
    Tick(2);
    TBrindle_RatioView* copy = view->LastNew;
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->Visible());
    for (int ch = -copy->D.Channels; ch <= copy->D.Channels; ++ch)
        EXPECT_EQ(copy->D.Hist(1, ch), view->D.Hist(1, ch)) << ch;
    EXPECT_EQ(copy->D.Data[1].Name, "Test");
}

// The Data view's Ratio / Intensity plot: the x axis title names the plot's
// own columns, intensity column first, and the y axis title says that it
// shows the log2 ratio; neither is cut at the table's folder.
TEST_F(ViewScatScreenTest, TheRatioIntensityPlotTitlesEachAxisWithItsOwnName) {
    const std::string table = dir.Path() + "/table.txt";
    std::ofstream(table, std::ios::binary) << "Name\tCh1\tCh2\tRatio\tFlag\r\n"
                                           << "g1\t200\t100\t0\tP\r\n"
                                           << "g2\t300\t600\t0\tP\r\n"
                                           << "g3\t900\t450\t0\tP\r\n";
    TBrindle_ScatterPlot* plot = ScatterFromDataView(table, 2);
    ASSERT_TRUE(plot);
    plot->SetBounds(40, 40, 792, 560);
    Tick(3);
    PaintedTexts rec;
    plot->PlotBox.Canvas().Recorder = &rec;
    plot->PlotBox.Invalidate();
    W(plot->PlotBox)->grab();
    plot->PlotBox.Canvas().Recorder = nullptr;
    std::string xTitle, yTitle;
    for (const auto& [r, t] : rec.Boxes) {
        if (t.rfind("I1 : ", 0) == 0) xTitle = t;
        if (t.rfind("I2 : ", 0) == 0) yTitle = t;
    }
    EXPECT_EQ(xTitle, "I1 : table.txt; Column 2; Ch1 x table.txt; Column 3; Ch2");
    EXPECT_EQ(yTitle, "I2 : log2 ratio table.txt; Column 2; Ch1 /  table.txt; Column 3; Ch2");
}

// "Original target file" writes the table back with CR LF line ends, also
// when the table came with LF line ends.
TEST_F(ViewScatScreenTest, TheWriteBackWritesCrLf) {
    const std::string table = dir.Path() + "/table.txt";
    std::ofstream(table, std::ios::binary) << "Name\tX\tY\tRatio\tFlag\n"
                                           << "g1\t100\t50\t0\tP\n"
                                           << "g2\t200\t400\t0\tP\n";
    TBrindle_ScatterPlot* plot = ScatterFromDataView(table);
    ASSERT_TRUE(plot);
    Tick(3);
    MenuAction(W(*plot), {"&File", "&Save", "Original target file"})->trigger();
    Tick();
    EXPECT_EQ(ReadAll(table), "Name\tX\tY\tRatio\tFlag\r\ng1\t100\t50\t2.00\tP\r\ng2\t200\t400\t0.50\tP\r\n");
}

}  // namespace
}  // namespace lw
