// The program on a desktop: once its screen is open it starts the browser
// (the Help menu of the main window, clicked, reaches a browser on PATH), and
// a German desktop locale changes none of the numbers the viewers read and
// write (the scatter plot's write-back into its table and Copy data, on the
// screen and off it); dialogs open centred on their owners, their help boxes
// over them, and viewers opened on one spot are offset from each other.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "pages/app/HelpPages.h"
#include "pages/batch/DataViewPage.h"
#include "engines/batch/DataView.h"
#include "root/Display.h"
#include "root/Form1.h"
#include "root/ViewerHooks.h"
#include "services/TextHelpers.h"
#include "services/dProcParm.h"
#include "services/fLogwin.h"
#include "table/EngineHost.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "tests/qt/DataViewHandOver.h"
#include "tests/qt/ScreenSupport.h"
#include "tests/support/Locales.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Shell.h"
#include "toolkit/core/StringList.h"
#include "toolkit/qt/QtScreen.h"
#include "viewers/LayoutsScatter.h"
#include "viewers/ScatPlot.h"

namespace lw {
namespace {

char gArg0[] = "test_qt";
char* gArgv[] = {gArg0, nullptr};

std::optional<TBoxAnswer> Defaults(const TBoxRequest& r) {
    TBoxAnswer a = TBoxAnswer::Button(r.DefaultResult);
    if (r.Kind == TBoxKind::InputBox || r.Kind == TBoxKind::InputQuery) a.Text = r.Value;
    return a;
}

void Tick(int n = 2) {
    for (int i = 0; i < n; ++i) ScreenTick();
}

QAction* Find(const QList<QAction*>& actions, const QString& text) {
    for (QAction* a : actions)
        if (a->text().section('\t', 0, 0) == text) return a;
    return nullptr;
}

// The popup menu that is open, once it is (a sub-menu opens after a short
// delay; a minute at most, on a busy machine).
QMenu* OpenPopup(QMenu* other = nullptr) {
    for (QDeadlineTimer end(60000); !end.hasExpired();) {
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget()); m && m != other) return m;
        QTest::qWait(5);
    }
    return nullptr;
}

// A menu path of a window's menu bar chosen with the mouse: the bar's entry
// clicked, then each entry of the menus that open.
void ClickMenu(QWidget* top, const std::vector<QString>& path) {
    auto* win = qobject_cast<QMainWindow*>(top);
    ASSERT_TRUE(win && !path.empty());
    QMenuBar* bar = win->menuBar();
    QAction* a = Find(bar->actions(), path[0]);
    ASSERT_TRUE(a) << path[0].toStdString();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
    QMenu* menu = nullptr;
    for (std::size_t i = 1; i < path.size(); ++i) {
        menu = OpenPopup(menu);
        ASSERT_TRUE(menu) << path[i].toStdString();
        a = Find(menu->actions(), path[i]);
        ASSERT_TRUE(a) << path[i].toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    }
    Tick();
    ASSERT_FALSE(QApplication::activePopupWidget());  // the menus closed with the choice
}

// ---------------------------------------------------------------- the browser

class BrowserScreenTest : public lwtest::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // A browser opener on PATH that writes down the address it is given.
        const std::string bin = WorkFile("bin");
        std::filesystem::create_directories(bin);
        WriteText(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + Opened() + "'\n");
        ::chmod((bin + "/xdg-open").c_str(), 0755);
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        ::setenv("PATH", (bin + ":" + savedPath_).c_str(), 1);
        BrowserPath.clear();
    }
    void TearDown() override {
        Form1 = nullptr;
        Application.ResetForTest();
        Tick();
        CloseProgramScreen();
        ::setenv("PATH", savedPath_.c_str(), 1);
        MainWindowTest::TearDown();
    }
    std::string Opened() const { return WorkFile("opened.txt"); }
    // What the opener wrote once it has written Lines lines (a minute at
    // most: a busy machine may be slow to start it).
    std::string WaitOpened(int Lines) const {
        std::string t;
        for (QDeadlineTimer end(60000); !end.hasExpired();) {
            ReapChildren();
            t = ReadText(Opened());
            if (std::count(t.begin(), t.end(), '\n') >= Lines) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return t;
    }
    std::string savedPath_;
};

// The screen opened as the program opens it: Help on the Merge tables page
// and History, chosen in the main window's menu, start the browser opener on
// their pages; closed, the program is headless again.
TEST_F(BrowserScreenTest, HelpAndHistoryOfTheMainWindowStartTheBrowser) {
    ASSERT_TRUE(IsHeadless());
    ASSERT_TRUE(OpenProgramScreen(1, gArgv));
    SetAnswerer(Defaults);
    EXPECT_FALSE(IsHeadless());
    auto* f = Application.CreateForm<TForm1>();
    Form1 = f;
    ArrangeMainWindow(*f);
    f->Show();
    Tick();
    QWidget* top = static_cast<QWidget*>(ScreenWidget(f));
    auto* tabs = qobject_cast<QTabWidget*>(static_cast<QWidget*>(ScreenWidget(&f->PageControl1)));
    ASSERT_TRUE(top && tabs);
    const int merge = tabs->indexOf(static_cast<QWidget*>(ScreenWidget(&f->TabSheet2)));
    ASSERT_GE(merge, 0);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(merge).center());
    Tick();
    ASSERT_EQ(f->TheTabSheet, 2);

    ClickMenu(top, {"&Help", "&Help"});
    ClickMenu(top, {"&Help", "&History"});
    const tHelpSettings help = Help_ReadSettings();
    EXPECT_EQ(WaitOpened(2), help.WebHelp + "fennmark.htm\n" + help.History + "\n");
}

// ---------------------------------------------------------------- the locale

class LocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application.ResetForTest();
        ClearAnswers();
        SetBoxEcho(false);
        LogToStdErr = false;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        for (const char* name : {"LANG", "LC_ALL", "LC_NUMERIC", "LOCPATH"})
            if (const char* v = std::getenv(name)) saved_.push_back({name, v});
    }
    void TearDown() override {
        Application.ResetForTest();
        for (const char* name : {"LANG", "LC_ALL", "LC_NUMERIC", "LOCPATH"}) ::unsetenv(name);
        for (auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
        ClearAnswers();
        SetBoxEcho(true);
        LogToStdErr = true;
    }
    struct tResult {
        std::string Table, Copied;
    };
    // A table handed to the scatter plot by the Data view, the plot's ratios
    // written back into it and its full table copied: through its menus on
    // the screen, through the menu items off it.
    tResult ScatterRoundTrip(const std::string& Name, bool OnScreen) {
        const std::string table = dir_.File(Name);
        lwtest::TempDir::Write(table,
                               "Name\tX\tY\tRatio\tFlag\r\n"
                               "g1\t381.1\t152.44\t0\tP\r\n"
                               "g2\t0.75\t1.5e3\t0\tP\r\n"
                               "g3\t2286.91\t1143.455\t0\tP\r\n");
        TBrindle_ScatterPlot* plot = lwtest::ScatterFromDataView(table);
        EXPECT_TRUE(plot);
        if (!plot) return {};
        Clipboard().Clear();
        if (OnScreen) {
            plot->SetBounds(40, 40, 700, 760);
            Tick(3);
            QWidget* top = static_cast<QWidget*>(ScreenWidget(plot));
            EXPECT_TRUE(top);
            if (!top) return {};
            ClickMenu(top, {"&File", "&Save", "Original target file"});
            ClickMenu(top, {"&Edit", "Copy &data", "&Full table"});
        } else {
            plot->File_Save_Originalfile.Click();
            plot->Edit_CopyData_Full.Click();
        }
        tResult r{lwtest::TempDir::Read(table), Clipboard().AsText()};
        Application.ResetForTest();
        Tick();
        return r;
    }
    lwtest::TempDir dir_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

// Set in the test's own child processes: where the child writes its results.
constexpr const char* kChildOut = "LW_LOCALE_TEST_OUT";

// Qt takes the desktop's locale into the C library when its first application
// object is made (once a process), so each desktop is a process of its own:
// this test runs itself under C and under de_DE.UTF-8. The child's results on
// the screen and after the screen closed are the same under both, byte for
// byte, and the values were read whole (381.1 / 152.44 = 2.5).
TEST_F(LocaleTest, AGermanDesktopChangesNoNumberTheScatterPlotReadsOrWrites) {
    if (const char* out = std::getenv(kChildOut)) {
        ASSERT_FALSE(ScreenStarted());
        ASSERT_TRUE(StartScreen(1, gArgv));
        SetAnswerer(Defaults);
        const std::string desktop = std::getenv("LC_ALL");
        if (desktop != "C") {
            EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), desktop);  // Qt took it
        }
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");  // but not for numbers
        const tResult on = ScatterRoundTrip("on.txt", true);
        StopScreen();
        const tResult off = ScatterRoundTrip("off.txt", false);
        lwtest::TempDir::Write(std::string(out) + ".on.table", on.Table);
        lwtest::TempDir::Write(std::string(out) + ".on.copied", on.Copied);
        lwtest::TempDir::Write(std::string(out) + ".off.table", off.Table);
        lwtest::TempDir::Write(std::string(out) + ".off.copied", off.Copied);
        return;
    }
    if (const lw::tStatus german = lwtest::HaveGermanLocale(dir_.Path()); !german) GTEST_SKIP() << german.Text;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter = std::string("--gtest_filter=") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    auto child = [&](const char* Desktop) {
        const std::string out = dir_.File(Desktop);
        ::setenv("LANG", Desktop, 1);
        ::setenv("LC_ALL", Desktop, 1);
        ::setenv(kChildOut, out.c_str(), 1);
        int code = -1;
        SetHeadless(false);
        const bool ran = RunProgram(self, {filter, "--gtest_brief=1"}, true, &code);
        SetHeadless(true);
        ::unsetenv(kChildOut);
        EXPECT_TRUE(ran && code == 0) << "the run under " << Desktop << " failed (exit code " << code << ")";
        std::vector<std::string> r;
        for (const char* part : {".on.table", ".on.copied", ".off.table", ".off.copied"})
            r.push_back(lwtest::TempDir::Read(out + part));
        return r;
    };
    const std::vector<std::string> c = child("C");
    const std::vector<std::string> de = child("de_DE.UTF-8");
    ASSERT_EQ(c.size(), 4u);
    EXPECT_NE(c[0].find("g1\t381.1\t152.44\t2.50\tP\r\n"), std::string::npos) << c[0];
    EXPECT_NE(c[1].find("g1\t      381.10\t      152.44\t        2.50\t"), std::string::npos) << c[1];
    EXPECT_EQ(c[2], c[0]);
    EXPECT_EQ(c[3], c[1]);
    EXPECT_EQ(de, c);
}

// Where windows open on the screen: a dialog centred on its owner at the
// size it is laid out at, its help box over it, and viewers opened on one
// spot offset from each other.
class WindowPlaces : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lwtest::StartOffscreenScreen());
        Application.ResetForTest();
        ClearAnswers();
        SetAnswerer({});
    }
    void TearDown() override {
        Application.ResetForTest();
        ScreenTick();
    }
    static QPoint Centre(const QWidget* w) { return w->geometry().center(); }
};

TEST_F(WindowPlaces, ADialogOpensCentredOnItsOwnerAndItsHelpBoxOverIt) {
    auto* owner = Application.CreateForm<TForm>();
    owner->Caption = "Owner";
    owner->SetBounds(10, 10, 500, 400);
    owner->Show();
    ScreenTick();
    auto* d = CreateForm<TdProcessParameter>(owner);
    d->aTitle = "Parameters";
    d->Info = "What the parameters mean.";
    QRect dialog, help;
    QTimer::singleShot(0, [&] {
        QWidget* dw = static_cast<QWidget*>(ScreenWidget(d));
        dialog = dw ? dw->geometry() : QRect();
        if (dw) {
            // Help, clicked through the window system; its box is read once shown.
            QTimer::singleShot(0, [&] {
                for (int i = 0; i < 100 && help.isNull(); ++i) {
                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                        help = box->geometry();
                        box->done(QMessageBox::Ok);
                    }
                    QApplication::processEvents();
                }
            });
            auto* b = static_cast<QWidget*>(ScreenWidget(&d->Button_Help));
            if (b) QTest::mouseClick(dw->windowHandle(), Qt::LeftButton, {}, b->mapTo(dw, b->rect().center()));
        }
        d->ModalResult = mrCancel;
        ScreenTick();
    });
    d->ShowModal();
    const QPoint mid = static_cast<QWidget*>(ScreenWidget(owner))->geometry().center();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_LE((dialog.center() - mid).manhattanLength(), 2) << dialog.x() << "," << dialog.y();
    ASSERT_FALSE(help.isNull()) << "no help box";
    EXPECT_LE((help.center() - dialog.center()).manhattanLength(), 2) << help.x() << "," << help.y();
}

TEST_F(WindowPlaces, ViewersOpenedOnOneSpotAreOffsetAndAtAUsableSize) {
    auto* main = Application.CreateForm<TForm>();  // the main window, elsewhere
    main->SetBounds(300, 300, 300, 200);
    main->Show();
    std::vector<TForm*> shown;
    for (int i = 0; i < 3; ++i) {
        auto* f = Application.CreateForm<TForm>();
        f->Caption = "Viewer " + std::to_string(i);
        f->SetBounds(40, 40, 300, 200);
        f->Show();
        ScreenTick();
        shown.push_back(f);
    }
    std::set<std::pair<int, int>> places;
    for (TForm* f : shown) {
        const QWidget* w = static_cast<QWidget*>(ScreenWidget(f));
        ASSERT_TRUE(w);
        places.insert({w->x(), w->y()});  // a window's place is its frame's
        EXPECT_GE(w->width(), w->minimumSizeHint().width());
        EXPECT_GE(w->height(), w->minimumSizeHint().height());
    }
    EXPECT_EQ(places.size(), 3u);
    EXPECT_EQ(*places.begin(), std::make_pair(40, 40));
}

}  // namespace
}  // namespace lw
