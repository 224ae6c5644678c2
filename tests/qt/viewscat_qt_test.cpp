// The scatter plot and the ratio view used as a user uses them, through real
// Qt events on the offscreen platform: menus, pop-ups, tool buttons, scroll
// bars and keys, file dialogs answered.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "batch/DataViewPage.h"
#include "engines/batch/DataView.h"
#include "root/ViewerHooks.h"
#include "services/dBusyBar.h"
#include "services/fLogwin.h"
#include "services/uDocu.h"
#include "table/EngineHost.h"
#include "tests/support/TempDir.h"
#include "toolkit/Clipboard.h"
#include "toolkit/Dialogs.h"
#include "toolkit/core/StringList.h"
#include "toolkit/qt/QtScreen.h"
#include "viewers/LayoutsScatter.h"
#include "viewers/RatView.h"
#include "viewers/ScatMouse.h"
#include "viewers/ScatPlot.h"
#include "viewers/SelCol.h"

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

class ViewScatScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application.ResetForTest();
        ClearAnswers();
        SetBoxEcho(false);
        LogToStdErr = false;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static char arg0[] = "test_qt";
        static char* argv[] = {arg0, nullptr};
        ASSERT_TRUE(StartScreen(1, argv));
        RegisterScatterArrangers();
        SetAnswerer(Answer);
        gFiles.clear();
    }
    void TearDown() override {
        Application.ResetForTest();
        ScreenTick();
        ClearAnswers();
        SetBoxEcho(true);
        LogToStdErr = true;
    }
    static void Tick(int n = 2) {
        for (int i = 0; i < n; ++i) ScreenTick();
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
    tDataViewSetup s;
    s.Mode = 1;
    s.c = {0, 2, 3, 5, 1, 0, 0};
    s.Row = 1;
    s.p[4] = "0,0,4,0,0";
    TStringList L;
    ASSERT_TRUE(L.LoadFromFile(table));
    tDataViewColumns c;
    tEngineHost host;
    ASSERT_TRUE(DataView_ReadColumns(L, table, s, c, host));
    auto* main = CreateForm<TForm>(nullptr);
    tDataViewPlot p;
    p.Mode = 1;
    p.FN = table;
    p.Setup = &s;
    p.Columns = &c;
    p.LinesRead = L.Count();
    DataViewScatterPlot(*main, "", p);
    TBrindle_ScatterPlot* plot = nullptr;
    for (TForm* f : AllWindows())
        if (auto* q = dynamic_cast<TBrindle_ScatterPlot*>(f)) plot = q;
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
    box->grab();
    Tick();
    long double x = 0, y = 0;
    ASSERT_TRUE(ScatterSpotPixel(*plot, 3, x, y));
    const QPoint spot(int(x + 0.5), int(y + 0.5));
    QTest::mouseClick(box, Qt::LeftButton, {}, spot);
    Tick();
    ASSERT_TRUE(IsSelected(*plot, 3));
    QTest::mouseClick(box, Qt::RightButton, {}, spot);
    Tick();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    QAction* selected = Find(menu->actions(), "&Selected spots");
    ASSERT_TRUE(selected && selected->menu());
    ASSERT_TRUE(Find(menu->actions(), "Format &axes"));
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
    gFiles = {std::string(LW_SOURCE_DIR) + "/examples/array_01.txt"};
    SetModalDriver("TdSelCol", [](TForm& f) {
        if (auto* sel = dynamic_cast<TdSelCol*>(&f)) {
            sel->Selection[2] = 4;
            sel->Selection[3] = 1;
            sel->aResult = 0;
        }
        return mrOk;
    });
    MenuAction(top, {"&File", "&Open data file"})->trigger();
    Tick(3);
    SetModalDriver("TdSelCol", {});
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

TEST_F(ViewScatScreenTest, LoadingATableShowsTheBusyBarStepping) {
    const std::string table = dir.Path() + "/big.txt";
    {
        std::ofstream o(table, std::ios::binary);
        o << "Name\tX\tY\r\n";
        for (int i = 1; i <= 60000; ++i) o << "g" << i << "\t" << 100 + i % 900 << "\t" << 200 + i % 700 << "\r\n";
    }
    auto* plot = CreateForm<TBrindle_ScatterPlot>(nullptr);
    plot->SetBounds(40, 40, 700, 760);
    plot->Show();
    Tick(3);
    QWidget* top = W(*plot);
    ASSERT_TRUE(top);
    // While the table loads, what the screen shows of the busy window.
    bool shown = false;
    int thumb = 0;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (TForm* f : AllWindows())
            if (auto* b = dynamic_cast<TBusyBar*>(f); b && b->Visible()) {
                QWidget* w = W(*b);
                QWidget* track = W(b->Track);
                if (w && w->isVisible() && track && track->isVisible()) {
                    shown = true;
                    thumb = std::max(thumb, b->Thumb.Left);
                }
            }
    });
    watch.start();
    gFiles = {table};
    SetModalDriver("TdSelCol", [](TForm& f) {
        if (auto* sel = dynamic_cast<TdSelCol*>(&f)) {
            sel->Selection[1] = 2;
            sel->Selection[2] = 3;
            sel->Selection[3] = 1;
            sel->aResult = 0;
        }
        return mrOk;
    });
    MenuAction(top, {"&File", "&Open data file"})->trigger();
    Tick(3);
    SetModalDriver("TdSelCol", {});
    watch.stop();
    EXPECT_EQ(plot->Data[1].DP, 60001);
    EXPECT_TRUE(shown);
    EXPECT_GT(thumb, 5);  // it stepped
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

}  // namespace
}  // namespace lw
