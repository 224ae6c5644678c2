// The program's windows on a desktop with a window manager (Xvfb and
// openbox, started by the CTest fixture or scripts/desktop.sh run), as the
// X server sees them: a window that opens is mapped, above every other
// window of the program, not covered, placed on its opener and has the
// keyboard (unless it only shows output); once it closes, its opener is on
// top again with the keyboard. The user's clicks and keys go through the X
// server (XTest).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "root/Display.h"
#include "root/Form1.h"
#include "tests/desktop/XDesktop.h"
#include "tests/e2e/ProgramRunner.h"
#include "tests/support/FolderFiles.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/qt/ScreenSupport.h"
#include "tests/qt/WindowOpeners.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Registry.h"
#include "toolkit/windows/Abort.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/qt/QtScreen.h"
#include "pages/app/FilesPage.h"
#include "pages/batch/DevConsolePage.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/ProfWindow.h"
#include "profileviewer/TabEdit.h"
#include "profileviewer/dParaDial.h"
#include "profileviewer/dUMWW.h"
#include "root/Display.h"
#include "root/Form1.h"
#include "services/BusyCalc.h"
#include "services/dBusyBar.h"
#include "services/fLogwin.h"
#include "tests/desktop/XDesktop.h"
#include "tests/e2e/ProgramRunner.h"
#include "tests/qt/ScreenSupport.h"
#include "tests/qt/WindowOpeners.h"
#include "tests/support/TempDir.h"
#include "toolkit/qt/QtScreen.h"
#include "toolkit/windows/Dialogs.h"
#include "viewers/CV_Main.h"
#include "viewers/CV_Tool1.h"
#include "viewers/RatView.h"
#include "viewers/ScatPlot.h"

namespace lwtest {
namespace {

using namespace lw;

// Whether a menu or a completion list is open in the program.
bool PopupOpen() {
    return OnGui([] { return QApplication::activePopupWidget() != nullptr; }).value_or(false);
}

// The screen check's windows on the X server.
class Desktop : public ScreenWindowsTest {
public:
    // How long a wait for what the window manager and the program do next
    // (a window mapped, raised, given the keys) may take at most: only a
    // guard, each wait ends as the state is there, and a busy machine may
    // be slow to get there.
    static constexpr int kSettled = TXDesktop::kGuard;
    const char* Platform() const override { return "xcb"; }
    void SetUp() override {
        const std::string display = DesktopDisplay();
        if (display.empty() || !x_.Open(display)) {
            if (DesktopRequired()) FAIL() << "no X server on \"" << display << "\" (the desktop fixture did not start)";
            GTEST_SKIP() << "no X display";
        }
        ::setenv("DISPLAY", display.c_str(), 1);
        ScreenWindowsTest::SetUp();
        SetAnswerer({});  // every box is shown on the screen
        keys_ = new TKeysSeen(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(keys_);
    }

    // The key releases the program has had so far: a key sent through the
    // server has reached the program once its release has.
    int KeysSeen() const { return keys_->Releases; }

    // The X window of a form (0 when it has none on the screen).
    static XWin XOf(const TComponent* f) {
        return OnGui([f] { return XWindowOf(ScreenWidget(f)); }).value_or(0);
    }

    // Checks, from the server's view, a window that just opened over its
    // opener: mapped, the topmost of the program's windows, covered by none,
    // centred on the opener (centred: false when its place is its own), and
    // holding the keyboard unless it only shows output.
    enum TKeys { kTakesKeys, kNeverKeys, kEitherKeys };
    void ExpectOpenedOver(XWin w, XWin opener, bool keys = true, bool centred = true) {
        ExpectOpenedOver(w, opener, keys ? kTakesKeys : kNeverKeys, centred);
    }
    void ExpectOpenedOver(XWin w, XWin opener, TKeys keys, bool centred) {
        ASSERT_TRUE(w) << "no new window\n" << x_.DescribeAll();
        EXPECT_TRUE(x_.Mapped(w)) << x_.Describe(w);
        TXDesktop::WaitFor([&] { return Top(w) == w; }, kSettled);
        EXPECT_EQ(Top(w), w) << x_.Describe(w) << " is not on top\n" << x_.DescribeAll();
        EXPECT_EQ(x_.CoveredBy(w), 0u) << x_.Describe(w) << " covered by " << x_.Describe(x_.CoveredBy(w));
        if (opener && centred) {
            const TXRect a = x_.Frame(w), b = x_.Frame(opener);
            // Within a title bar's height: Qt centres a dialog before the
            // window manager has framed it.
            EXPECT_LE(std::abs(a.CX() - b.CX()) + std::abs(a.CY() - b.CY()), 30)
                << x_.Describe(w) << " not centred on " << x_.Describe(opener);
        }
        if (keys == kTakesKeys) {
            TXDesktop::WaitFor([&] { return x_.Focus() == w; }, kSettled);
            EXPECT_EQ(x_.Focus(), w) << x_.Describe(w) << " has not the keyboard\n" << x_.DescribeAll();
        } else if (keys == kNeverKeys) {
            EXPECT_NE(x_.Focus(), w) << x_.Describe(w) << " only shows output but took the keyboard";
        }
    }
    // The topmost window of ours but those shown without activation (the
    // log: it may lie over what the user works in).
    XWin Top(XWin w = 0) {
        const auto s = x_.Stacking();
        for (auto it = s.rbegin(); it != s.rend(); ++it)
            if (x_.Mapped(*it) && (*it == w || !x_.ShownWithoutActivation(*it))) return *it;
        return 0;
    }
    // The window, mapped, brought up through the window manager with the
    // keyboard (as a click on its title would), once whatever was shown
    // before it has settled.
    void BringUp(XWin w) {
        ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(w); }, kSettled)) << x_.DescribeAll();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSettled);
        while (!(x_.Focus() == w && x_.CoveredBy(w) == 0) && std::chrono::steady_clock::now() < end) {
            x_.Activate(w);
            x_.CaughtUp();
        }
        ASSERT_EQ(x_.Focus(), w) << x_.DescribeAll();
    }
    // Once a window closed: its opener on top of the program's windows with the keyboard.
    void ExpectBackOnTop(XWin opener) {
        TXDesktop::WaitFor([&] { return x_.Focus() == opener && x_.CoveredBy(opener) == 0; }, kSettled);
        EXPECT_EQ(x_.CoveredBy(opener), 0u) << x_.Describe(opener) << " is covered\n" << x_.DescribeAll();
        EXPECT_EQ(x_.Focus(), opener) << x_.Describe(opener) << " has not the keyboard back\n" << x_.DescribeAll();
    }
    // The box or dialog that opens now (a window of ours not in before).
    XWin NewWindow(const std::set<XWin>& before) { return x_.WaitNew(before); }

    // A menu path of a window's menu bar chosen with the mouse through the
    // server: the bar's entry, then each entry of the menus that open.
    void ClickMenu(const TForm* f, const std::vector<std::string>& path) { ChooseMenu(f, path, 0); }
    // A path of the pop-up menu that is open now.
    void ClickPopup(const std::vector<std::string>& path) { ChooseMenu(nullptr, path, 1); }
    void ChooseMenu(const TForm* f, const std::vector<std::string>& path, std::size_t first) {
        for (std::size_t i = 0; i < path.size(); ++i) {
            const QString want = QString::fromStdString(path[i]);
            std::optional<QPoint> at;
            TXDesktop::WaitFor(
                [&] {
                    at = *OnGui([&, i] { return MenuEntryAt(f, i + first == 0, want); });
                    return at.has_value();
                },
                kSettled);
            ASSERT_TRUE(at) << "no menu entry " << path[i];
            x_.Click(at->x(), at->y());
        }
    }

    // What action opens over opener (a window of ours that was not there):
    // checked as ExpectOpenedOver, and owned by the opener.
    XWin Opens(XWin opener, const std::function<void()>& action, bool keys = true, bool centred = true) {
        const auto before = x_.Windows();
        action();
        // One that takes the keys: not an output window that came with it.
        XWin w = 0;
        TXDesktop::WaitFor(
            [&] {
                for (XWin n : x_.Stacking())
                    if (!before.count(n) && x_.Mapped(n) && (!keys || !x_.ShownWithoutActivation(n)))
                        return (w = n) != 0;
                return false;
            },
            kSettled);
        if (w) x_.WaitPlaced(w);
        ExpectOpenedOver(w, opener, keys, centred);
        return w;
    }
    // The main window shown, once the window manager has framed it (the
    // frame it gives the program's windows is then known).
    void MainFramed() {
        const XWin m = XOf(&Main());
        AsUser([&] {
            ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(m) && x_.Client(m).Y > x_.Frame(m).Y; })) << x_.DescribeAll();
        });
    }
    // The whole frame of w within the screen's available area.
    void ExpectFrameOnTheScreen(XWin w) {
        const QRect a = *OnGui([] { return QGuiApplication::primaryScreen()->availableGeometry(); });
        const TXRect f = x_.Frame(w);
        EXPECT_GE(f.X, a.left()) << x_.Describe(w);
        EXPECT_GE(f.Y, a.top()) << x_.Describe(w);
        EXPECT_LE(f.X + f.W, a.left() + a.width()) << x_.Describe(w) << " on a screen " << a.width() << " wide";
        EXPECT_LE(f.Y + f.H, a.top() + a.height()) << x_.Describe(w) << " on a screen " << a.height() << " high";
    }
    // The key that closes a dialog, pressed again while the dialog is still
    // there: a file dialog's completion list, opening late on a slow machine
    // as the typed name matches a file, takes the first Return itself.
    void CloseWithKey(XWin dialog, const std::string& key) {
        const auto before = x_.Windows();
        auto answered = [&] {
            if (!x_.Mapped(dialog)) return true;
            for (XWin n : x_.Stacking())
                if (!before.count(n) && x_.Mapped(n)) return true;  // the dialog's next box
            return false;
        };
        for (int i = 0; i < 3; ++i) {
            x_.Key(key);
            if (x_.WaitFor(answered, 10000)) return;
        }
    }
    // Fatal: a box over the wrong window leaves every state the test would
    // wait for next (the keyboard back in the opener) out of reach, so the
    // case ends here (callers wrap it in ASSERT_NO_FATAL_FAILURE).
    void ExpectOwnedBy(XWin w, XWin opener) {
        ASSERT_TRUE(w) << "no new window\n" << x_.DescribeAll();
        ASSERT_EQ(x_.TransientFor(w), opener) << x_.Describe(w) << " is not owned by " << x_.Describe(opener) << "\n"
                                              << x_.DescribeAll();
    }
    // A save entry of a window's menu chosen with the mouse: its save dialog
    // and then its report box come up over the window as its own; the name
    // is typed and Enter pressed in each; once the box has gone, the window
    // has the keyboard back. shown runs while the box is up.
    void SaveThroughMenu(const TForm* f, XWin p, const std::vector<std::string>& path, const std::string& name,
                         const std::function<void()>& shown = {}) {
        BringUp(p);
        const XWin dialog = Opens(p, [&] { ClickMenu(f, path); });
        ASSERT_NO_FATAL_FAILURE(ExpectOwnedBy(dialog, p));
        x_.Key("ctrl+a");
        x_.Type(name);
        const XWin box = Opens(p, [&] { CloseWithKey(dialog, "Return"); });
        ASSERT_NO_FATAL_FAILURE(ExpectOwnedBy(box, p));
        if (shown) shown();
        x_.Key("Return");
        x_.WaitFor([&] { return !x_.Mapped(box); }, kSettled);
        ExpectBackOnTop(p);
    }
    // Where a control of the window w lies on the screen, as the program
    // knows it once it has heard where the window manager put w (the
    // window's origin is the server's): read before, a click misses the
    // control by the frame's title bar. On the driver thread.
    QRect OnScreenOf(const TComponent* control, XWin w) {
        QRect r;
        const bool settled = TXDesktop::WaitFor([&] {
            const TXRect client = x_.Client(w);
            const auto got = *OnGui([control] {
                auto* b = static_cast<QWidget*>(ScreenWidget(control));
                if (!b) return std::pair{QRect(), QPoint(-1, -1)};
                return std::pair{QRect(b->mapToGlobal(QPoint(0, 0)), b->size()), b->window()->mapToGlobal(QPoint(0, 0))};
            });
            r = got.first;
            return !r.isEmpty() && got.second == QPoint(client.X, client.Y);
        });
        EXPECT_TRUE(settled) << "the program does not know where " << x_.Describe(w) << " is";
        return r;
    }
    // A point of a form's client area (its canvas) on the screen, once the
    // program knows where the window manager put the form's window w (as
    // OnScreenOf). On the driver thread.
    QPoint OnScreen(const TForm* f, XWin w, int x, int y) {
        OnScreenOf(f, w);
        return *OnGui([f, x, y] {
            const TPoint p = f->ClientToScreen({x, y});
            return QPoint(p.X, p.Y);
        });
    }

    // A window of the screen check's list, opened on the main window.
    // Boxes that the opening itself shows take their default answer.
    TForm* OpenCase(const std::string& cls) {
        // The main window first, once the window manager has shown it.
        const XWin m = XOf(&Main());
        AsUser([&] { x_.WaitFor([&] { return x_.Mapped(m) && x_.Focus() == m; }, kSettled); });
        for (const TWindowCase& c : Windows())
            if (c.Name == cls) return Opened(c);
        ADD_FAILURE() << "no window case " << cls;
        return nullptr;
    }
    TForm* Opened(const TWindowCase& c) {
        SetAnswerer(HeadlessAnswer);
        TForm* f = c.Open(*this);
        SetAnswerer({});
        return f;
    }

    TXDesktop x_;

private:
    // Counts each key release once, however many widgets it passes.
    class TKeysSeen : public QObject {
    public:
        using QObject::QObject;
        std::atomic<int> Releases{0};
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyRelease) {
                const auto* k = static_cast<QKeyEvent*>(e);
                const std::pair<int, unsigned long long> id{k->key(), k->timestamp()};
                if (id != last_) ++Releases;
                last_ = id;
            }
            return false;
        }

    private:
        std::pair<int, unsigned long long> last_{0, 0};
    };
    QPointer<TKeysSeen> keys_;
};

// Windows that only show output never take the keyboard; the busy and
// progress windows may (a Cancel button) or not.
Desktop::TKeys KeysOf(const std::string& cls) {
    if (cls == "TQuillfather2_LogWin" || cls == "TbcHintForm") return Desktop::kNeverKeys;
    if (cls == "TfBusyCalc" || cls == "TBusyBar" || cls == "TfProgBar") return Desktop::kEitherKeys;
    return Desktop::kTakesKeys;
}

// Every window of the screen check's list, opened over the main window:
// it comes up above it (with the keyboard unless it only shows output),
// and once the window manager's close button closed it, the main window is
// on top again with the keyboard.
TEST_F(Desktop, EveryWindowOfTheScreenCheckComesUpOverTheMainWindowAndGivesItBackOnClosing) {
    TForm1& main = Main();
    const XWin mainX = XOf(&main);
    ASSERT_TRUE(mainX);
    AsUser([&] { ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(mainX) && x_.Focus() == mainX; })) << x_.DescribeAll(); });
    for (const TWindowCase& c : Windows()) {
        SCOPED_TRACE(c.Name);
        TForm* f = Opened(c);
        ASSERT_TRUE(f);
        const XWin w = XOf(f);
        // A viewer opened from the Data view has it for its opener; the rest the main window.
        AsUser([&] {
            ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(w); })) << c.Name << " not mapped\n" << x_.DescribeAll();
            ExpectOpenedOver(w, mainX, KeysOf(c.Name), false);
        });
        // A question on closing takes its default answer.
        SetAnswerer(HeadlessAnswer);
        AsUser([&] {
            x_.AskClose(w);
            x_.CaughtUp();  // closed, or refused
        });
        if (f->Visible()) f->Close();  // the windows that refuse the close button
        Tick();
        AsUser([&] {
            x_.WaitFor([&] { return !x_.Mapped(w); });
            // Whatever the case left open over the main window goes first.
            for (XWin o : x_.Stacking())
                if (o != mainX && x_.Mapped(o)) x_.AskClose(o);
            ExpectBackOnTop(mainX);
        });
        for (TForm* o : AllWindows())
            if (o != &main && o->Visible()) o->Hide();
        Tick();
        SetAnswerer({});
        std::printf("[ window   ] %s opened over the main window and closed\n", c.Name.c_str());
    }
}

// The scatter plot stays on top; its File > Save > Full feature list asks
// for a name in a dialog over it and reports "Done." in a box over it, the
// plot's own; once the box is closed with Enter, the plot has the keyboard.
TEST_F(Desktop, TheScatterPlotsSaveDialogAndDoneBoxComeUpOverThePlot) {
    TForm* plot = OpenCase("TBrindle_ScatterPlot");
    ASSERT_TRUE(plot);
    plot->SetBounds(200, 150, 700, 600);
    Tick();
    const XWin p = XOf(plot);
    const std::string saved = WorkFile("features.txt");
    AsUser([&] {
        SaveThroughMenu(plot, p, {"&File", "&Save", "Full feature list"}, saved, [&] {
            if (const char* pics = std::getenv("LW_DESKTOP_PICTURES")) {
                std::filesystem::create_directories(pics);
                const std::string cmd = "DISPLAY=" + DesktopDisplay() + " import -window root '" + pics +
                                        "/scatter-done-box.png' 2>/dev/null";
                EXPECT_EQ(std::system(cmd.c_str()), 0);
            }
        });
    });
    EXPECT_TRUE(std::filesystem::exists(saved));
}

// The profile viewer's File > Save marker: its save dialog and, once that
// closed, its "Done." box are the viewer's own (no window is active as the
// box opens: the dialog has just gone), centred on it; closed, each gives
// the keyboard back to the viewer.
TEST_F(Desktop, TheProfileViewersSaveMarkerBoxesAreTheViewersOwn) {
    TForm* v = OpenCase("TProfileViewer");
    ASSERT_TRUE(v);
    v->SetBounds(300, 250, 700, 500);
    Tick();
    const XWin p = XOf(v);
    const std::string saved = WorkFile("marker.txt");
    AsUser([&] { SaveThroughMenu(v, p, {"&File", "Save marker"}, saved); });
    EXPECT_TRUE(std::filesystem::exists(saved));
}

// The text a modal box of the program shows now (a message's or an input
// box's prompt; empty for a form of the program's own).
std::string ModalText() {
    return OnGui([] {
               QWidget* m = QApplication::activeModalWidget();
               if (auto* b = qobject_cast<QMessageBox*>(m)) return b->text().toStdString();
               if (auto* d = qobject_cast<QInputDialog*>(m)) return d->labelText().toStdString();
               return std::string();
           })
        .value_or(std::string());
}

// The profile viewer's boxes and dialogs, each reached as the user reaches
// it (a menu entry, the axis pop-up), are the viewer's own: owned by it,
// over it, with the keyboard, the boxes centred on it; once the last one is
// closed the viewer is on top again with the keyboard (not the main
// window's, which would come up over the viewer).
TEST_F(Desktop, TheProfileViewersBoxesAreTheViewersOwn) {
    auto* v = dynamic_cast<TProfileViewer*>(OpenCase("TProfileViewer"));
    ASSERT_TRUE(v);
    v->SetBounds(300, 250, 700, 500);
    Tick();
    const XWin p = XOf(v);
    const std::string exported = WorkFile("exported.txt");
    const std::string notAProfile = WorkFile("not-a-profile.txt");
    WriteText(notAProfile, "pos\tvalue\r\n1\t10\r\n");
    // A right click on the chart's left axis opens the axis pop-up: where
    // the axis lies once the program knows where the viewer is.
    auto axis = [&] {
        OnScreenOf(v, p);
        return *OnGui([v] {
            const TRect r = v->Chart1->ChartRect();
            const TPoint at = v->Chart1->ClientToScreen({r.Left - 10, (r.Top + r.Bottom) / 2});
            return QPoint(at.X, at.Y);
        });
    };
    // One window on the way: typed into (over a parameter dialog's field
    // when Field names one), then answered with Key.
    struct TStep {
        std::string Type;
        std::string Key = "Return";
        bool Centred = true;  // a parameter dialog places itself
        int Field = 0;
    };
    struct TCase {
        std::string Name;
        std::function<void()> Open;
        std::vector<TStep> Steps;  // the last one is the box of the case
        std::string Title, Text;   // the box's
    };
    const std::vector<TCase> cases = {
        {"File > Export data",
         [&] {
             ClickMenu(v, {"&File", "Export data"});
         },
         {{exported}, {""}},
         "Export data",
         "Export series - Done"},
        {"File > Load chart of a file that is no profile",
         [&] {
             ClickMenu(v, {"&File", "Load chart"});
         },
         {{notAProfile}, {""}},
         "VEXO - ProfileViewer",
         "Invalid file format !!"},
        {"Format > Set individual bar colors",
         [&] {
             ClickMenu(v, {"F&ormat", "Set individual bar colors"});
         },
         {{"", "Escape"}},
         "Set individual bar colors",
         ""},
        {"Format > Y-axis > Scaling",
         [&] {
             ClickMenu(v, {"F&ormat", "&Y-axis", "&Scaling"});
         },
         {{"", "Escape"}},
         "Profile viewer",
         "Enter new scaling value (e.g. \"auto\" or \"-5,5\" for manual min/max"},
        {"The axis pop-up's Scaling",
         [&] {
             const QPoint at = axis();
             x_.Click(at.x(), at.y(), 3);
             ClickPopup({"Scaling"});
         },
         {{"", "Escape"}},
         "Profile viewer",
         "Enter new scaling value (e.g. \"auto\" or \"-5,5\" for manual min/max"},
        {"Transform data > Multiply constant",
         [&] {
             ClickMenu(v, {"Edit", "Transform data", "Multiply constant"});
         },
         {{"", "Return", false}, {"", "Escape"}},
         "Profile viewer",
         "Define mulitplier (e.g. \"2\")"},
        {"Transform data > Build histogram with one channel",
         [&] {
             ClickMenu(v, {"Edit", "Transform data", "Build histogram"});
         },
         {{"1", "Return", false, 4}, {""}},
         "VEXO - Build histogram",
         "Too few channels !!"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        AsUser([&] {
            BringUp(p);
            XWin w = Opens(p, c.Open, true, c.Steps.front().Centred);
            ASSERT_NO_FATAL_FAILURE(ExpectOwnedBy(w, p));
            for (std::size_t i = 0; i < c.Steps.size(); ++i) {
                const TStep& s = c.Steps[i];
                if (s.Field > 0) {
                    const QPoint at = *OnGui([&] {
                        auto* d =
                            dynamic_cast<TfParameterDialog*>(FindWindowByHandle(FindWindow("TfParameterDialog", "")));
                        if (!d || d->Edits.size() <= std::size_t(s.Field) || !d->Edits[std::size_t(s.Field)])
                            return QPoint(-1, -1);
                        auto* e = static_cast<QWidget*>(ScreenWidget(d->Edits[std::size_t(s.Field)].get()));
                        return e ? e->mapToGlobal(e->rect().center()) : QPoint(-1, -1);
                    });
                    ASSERT_GE(at.x(), 0) << "no field " << s.Field;
                    x_.Click(at.x(), at.y());
                }
                if (!s.Type.empty()) {
                    x_.Key("ctrl+a");
                    x_.Type(s.Type);
                }
                if (i + 1 == c.Steps.size()) {
                    EXPECT_EQ(x_.Title(w), c.Title);
                    if (!c.Text.empty()) {
                        EXPECT_EQ(ModalText(), c.Text);
                    }
                    x_.Key(s.Key);
                    EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(w); })) << x_.DescribeAll();
                } else {
                    const bool centred = c.Steps[i + 1].Centred;
                    const XWin dialog = w;
                    w = Opens(
                        p, [&] { CloseWithKey(dialog, s.Key); }, true, centred);
                    ASSERT_NO_FATAL_FAILURE(ExpectOwnedBy(w, p));
                }
            }
            ExpectBackOnTop(p);
        });
    }
    EXPECT_TRUE(std::filesystem::exists(exported));
}

// The scatter plot stays on top: the analyzer its axis pop-up opens
// ("&Histogram", a press at 35,54) comes up over it with the keyboard.
TEST_F(Desktop, TheHistogramOfTheScatterPlotsAxisMenuComesUpOverThePlot) {
    TForm* plot = OpenCase("TBrindle_ScatterPlot");
    ASSERT_TRUE(plot);
    plot->SetBounds(200, 150, 700, 600);
    Tick();
    const XWin p = XOf(plot);
    AsUser([&] {
        BringUp(p);
        const QPoint axis = OnScreen(plot, p, 35, 54);
        x_.Click(axis.x(), axis.y(), 3);
        Opens(p, [&] { ClickPopup({"&Histogram"}); }, true, false);
    });
}

// A rectangle dragged in the scatter plot logs the spots found: the log
// window opens over the plot without taking the keyboard, and the plot's
// next key (Shift+A) reaches the plot, not the log's text.
TEST_F(Desktop, TheLogWindowOpensOverTheScatterPlotWithoutTakingItsKeys) {
    TForm* plot = OpenCase("TBrindle_ScatterPlot");
    ASSERT_TRUE(plot);
    plot->SetBounds(200, 150, 700, 600);
    Tick();
    ASSERT_EQ(LogWindow, nullptr);
    const XWin p = XOf(plot);
    AsUser([&] {
        BringUp(p);
        const QPoint a = OnScreen(plot, p, 120, 120), b = OnScreen(plot, p, 400, 400);
        const XWin log = Opens(p, [&] { x_.Drag(a.x(), a.y(), b.x(), b.y()); }, false, false);
        EXPECT_EQ(x_.Focus(), p) << x_.DescribeAll();
        const int seen = KeysSeen();
        x_.Key("x");
        x_.Key("shift+A");
        // Three releases: x, A, Shift.
        ASSERT_TRUE(TXDesktop::WaitFor([&] { return KeysSeen() >= seen + 3; })) << "the keys did not arrive";
        x_.CaughtUp();
        EXPECT_EQ(x_.Focus(), p) << x_.DescribeAll();
        EXPECT_TRUE(x_.Mapped(log));
    });
    ASSERT_NE(LogWindow, nullptr);
    const std::string text = LogWindow->Memo.Lines.Text();
    EXPECT_NE(text.find("Number of spots found = "), std::string::npos) << text;
    EXPECT_EQ(text.find('x'), std::string::npos) << "a key reached the log: " << text;
}

// The busy and progress windows of a run have no border icons: the window
// manager's close button (its close request) leaves them open.
TEST_F(Desktop, BusyAndProgressWindowsRefuseTheWindowManagersClose) {
    for (const char* cls : {"TBusyBar", "TfProgBar"}) {
        SCOPED_TRACE(cls);
        // Opened from the main window, whichever window has the keys.
        TForm* f = nullptr;
        for (const TWindowCase& c : Windows())
            if (c.Name == cls) f = Opened(c);
        ASSERT_TRUE(f);
        const XWin w = XOf(f);
        AsUser([&] {
            ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(w); }));
            x_.AskClose(w);
            x_.Activate(w);
            x_.Key("alt+F4");
            x_.CaughtUp();  // the window manager's closes sent, the program's answer given
            EXPECT_TRUE(x_.Mapped(w)) << x_.DescribeAll();
        });
        EXPECT_TRUE(f->Visible());
        f->Hide();
        Tick();
    }
}

// The console's busy windows ("bcalc" typed three times) open apart, each
// stays until the user closes it, by its close box, Alt+F4 or Esc, and is
// then hidden and animates no more.
TEST_F(Desktop, TheConsolesBusyWindowsOpenApartAndCloseByTheirCloseBoxAltF4AndEsc) {
    MainFramed();
    auto shown = [] {
        std::vector<TfBusyCalc*> v;
        for (TForm* f : AllWindows())
            if (auto* b = dynamic_cast<TfBusyCalc*>(f); b && b->Visible()) v.push_back(b);
        return v;
    };
    Main().Memo1.Lines.Add("Log");  // a command is never the memo's only line
    for (int i = 0; i < 3; ++i) {
        Main().Memo1.Lines.Add("bcalc");
        Main().Memo1.KeyDown(13);
    }
    for (int i = 0; i < 500 && (shown().size() < 3 || tMyThread::Running() > 0); ++i) {
        SleepMs(10);
        Tick();
    }
    const std::vector<TfBusyCalc*> busy = shown();
    ASSERT_EQ(busy.size(), 3u);
    std::vector<XWin> xs;
    for (TForm* f : busy) xs.push_back(XOf(f));
    AsUser([&] {
        for (XWin w : xs) ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(w); })) << x_.DescribeAll();
        std::set<std::pair<int, int>> places;
        for (XWin w : xs) places.insert({x_.Frame(w).X, x_.Frame(w).Y});
        EXPECT_EQ(places.size(), 3u) << x_.DescribeAll();
        x_.AskClose(xs[0]);
        EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(xs[0]); })) << x_.DescribeAll();
        x_.Activate(xs[1]);
        ASSERT_TRUE(x_.WaitFor([&] { return x_.Focus() == xs[1]; })) << x_.DescribeAll();
        x_.Key("alt+F4");
        EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(xs[1]); })) << x_.DescribeAll();
        x_.Activate(xs[2]);
        ASSERT_TRUE(x_.WaitFor([&] { return x_.Focus() == xs[2]; })) << x_.DescribeAll();
        x_.Key("Escape");
        EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(xs[2]); })) << x_.DescribeAll();
    });
    Tick();
    EXPECT_TRUE(shown().empty());
    for (TfBusyCalc* b : busy) EXPECT_FALSE(b->Timer1.Enabled());
}

// With a busy window of the console still open, closing the main window
// ends the screen's loop (Qt's own quit would wait for the busy window to
// close, and the loop ran on at full speed).
TEST_F(Desktop, ClosingTheMainWindowEndsTheLoopWhileAConsoleBusyWindowIsOpen) {
    MainFramed();
    Main().Memo1.Lines.Add("Log");
    Main().Memo1.Lines.Add("bcalc");
    Main().Memo1.KeyDown(13);
    auto busyShown = [] {
        for (TForm* f : AllWindows())
            if (dynamic_cast<TfBusyCalc*>(f) && f->Visible()) return true;
        return false;
    };
    for (int i = 0; i < 500 && (!busyShown() || tMyThread::Running() > 0); ++i) {
        SleepMs(10);
        Tick();
    }
    ASSERT_TRUE(busyShown());
    ASSERT_EQ(Application.MainForm, &Main());
    bool timedOut = false;
    QTimer::singleShot(20000, [&] {
        timedOut = true;
        QCoreApplication::exit(0);
    });
    // The window's close, as the window manager's close box asks it, once the loop runs.
    auto* top = static_cast<QWidget*>(ScreenWidget(&Main()));
    ASSERT_TRUE(top);
    QTimer::singleShot(100, top, [top] { top->close(); });
    RunScreen();
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(Application.Terminated);
}

// Where windows open, as the window manager shows them: viewers opened one
// after the other on the same stored place (the scatter plot's 10,10, where
// the window manager moves a window down by its title bar) lie offset from
// each other; the busy window opens centred on its owner at the size its
// bar needs.
TEST_F(Desktop, ViewersOpenedOneAfterAnotherAreOffsetAndTheBusyWindowIsCentred) {
    std::vector<XWin> viewers;
    Main();
    for (int i = 0; i < 3; ++i) {
        auto* v = Application.CreateForm<TForm>();
        v->Caption = "Viewer " + std::to_string(i);
        v->SetBounds(10, 10, 640, 480);
        v->Show();
        Tick();
        viewers.push_back(XOf(v));
        AsUser([&] {
            ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(viewers.back()); }));
            ASSERT_TRUE(x_.WaitPlaced(viewers.back())) << x_.DescribeAll();
        });
    }
    TForm* busy = nullptr;
    AsUser([&] {
        std::set<std::pair<int, int>> places;
        for (XWin w : viewers) places.insert({x_.Frame(w).X, x_.Frame(w).Y});
        EXPECT_EQ(places.size(), viewers.size()) << x_.DescribeAll();
    });
    const XWin mainX = XOf(&Main());
    busy = *OnGui([&]() -> TForm* {
        auto* f = CreateForm<TBusyBar>(&Main());
        f->Show();
        Tick();
        return f;
    });
    const XWin w = XOf(busy);
    AsUser([&] {
        ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(w); }));
        ASSERT_TRUE(x_.WaitPlaced(w)) << x_.DescribeAll();
        const TXRect f = x_.Frame(w), m = x_.Frame(mainX);
        EXPECT_LE(std::abs(f.CX() - m.CX()) + std::abs(f.CY() - m.CY()), 30)
            << x_.Describe(w) << " not centred on " << x_.Describe(mainX);
        EXPECT_LT(x_.Client(w).W, 420) << x_.Describe(w);
        EXPECT_LT(x_.Client(w).H, 200) << x_.Describe(w);
    });
    busy->Hide();
    Tick();
}

// The table editor's Sort button, clicked through the server: its menu
// drops down from the button.
TEST_F(Desktop, TheTableEditorsSortMenuOpensAtItsButton) {
    auto* e = dynamic_cast<TfTableEditor*>(OpenCase("TfTableEditor"));
    ASSERT_TRUE(e);
    const XWin w = XOf(e);
    AsUser([&] {
        ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(w); }));
        x_.Activate(w);
        const QRect button = OnScreenOf(&e->TB_Sort, w);
        ASSERT_FALSE(button.isNull());
        x_.Click(button.center().x(), button.center().y());
        QRect menu;
        TXDesktop::WaitFor([&] {
            menu = *OnGui([] {
                QWidget* m = QApplication::activePopupWidget();
                return m && m->isVisible() ? m->geometry() : QRect();
            });
            return !menu.isNull();
        });
        ASSERT_FALSE(menu.isNull()) << "no menu opened";
        EXPECT_LE(std::abs(menu.left() - button.left()), 4) << menu.left() << " for a button at " << button.left();
        EXPECT_LE(std::abs(menu.top() - button.bottom()), 12) << menu.top() << " for a button ending at " << button.bottom();
        x_.Key("Escape");
        TXDesktop::WaitFor([] { return !*OnGui([] { return QApplication::activePopupWidget() != nullptr; }); });
    });
    // Nothing of it left open for the next window.
    if (QWidget* m = QApplication::activePopupWidget()) m->close();
    e->Hide();
    Tick();
}

// The scatter plot's File > Save > Full feature list with the name of the
// table the plot came from typed: Enter asks first, in a box over the
// dialog; Esc answers No and the dialog stays; the table is as it was.
TEST_F(Desktop, TheScatterPlotsSaveDialogAsksBeforeItReplacesTheTable) {
    TForm* plot = OpenCase("TBrindle_ScatterPlot");
    ASSERT_TRUE(plot);
    const XWin p = XOf(plot);
    const std::string table = WorkFile("table.txt");
    const std::string before = TempDir::Read(table);
    ASSERT_FALSE(before.empty());
    AsUser([&] {
        ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(p); }));
        x_.Activate(p);
        auto shown = x_.Windows();
        ClickMenu(plot, {"&File", "&Save", "Full feature list"});
        const XWin dialog = NewWindow(shown);
        ASSERT_TRUE(dialog) << x_.DescribeAll();
        x_.Key("ctrl+a");
        x_.Type(table);
        // Return again while a completion list, opening as the name is
        // typed, takes it.
        shown = x_.Windows();
        CloseWithKey(dialog, "Return");
        const XWin box = NewWindow(shown);
        ExpectOpenedOver(box, dialog);
        x_.Key("Escape");
        EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(box); }));
        EXPECT_TRUE(x_.Mapped(dialog)) << "the dialog closed";
        // The keys back in the dialog, then Esc closes it.
        x_.WaitFor([&] { return x_.Focus() == dialog; });
        CloseWithKey(dialog, "Escape");
    });
    EXPECT_EQ(TempDir::Read(table), before);
}

// The access time of a file, in nanoseconds.
long long AccessTime(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.st_atim.tv_sec) * 1000000000LL + st.st_atim.tv_nsec;
}

// A named pipe's name typed into the scatter plot's save dialog: the dialog
// goes on answering (Esc closes it), and it opened no file of the folder it
// listed (a table there, last read before it was written, keeps its access
// time). Should it wait on the pipe anyway, a writer opens the pipe after a
// while, so that the test ends.
TEST_F(Desktop, AFileDialogGoesOnAnsweringWhenANamedPipesNameIsTyped) {
    TForm* plot = OpenCase("TBrindle_ScatterPlot");
    ASSERT_TRUE(plot);
    const XWin p = XOf(plot);
    const std::string pipe = WorkFile("slowwriter.txt");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string other = WorkFile("spots.dat1");
    WriteText(other, "ID\tx\r\nP1\t1\r\n");
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[1]);
    times[0] = times[1];
    times[0].tv_sec -= 7200;
    ::utimensat(AT_FDCWD, other.c_str(), times, 0);
    const long long read = AccessTime(other);
    std::atomic<bool> done{false}, rescued{false};
    std::thread rescue([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (!done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        while (!done) {
            if (const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) {
                rescued = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    AsUser([&] {
        ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(p); }));
        x_.Activate(p);
        auto shown = x_.Windows();
        ClickMenu(plot, {"&File", "&Save", "Full feature list"});
        const XWin dialog = NewWindow(shown);
        ASSERT_TRUE(dialog) << x_.DescribeAll();
        x_.Key("ctrl+a");
        x_.Type(pipe);
        // Esc again while a completion list takes it.
        CloseWithKey(dialog, "Escape");
        EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(dialog); })) << "the dialog stopped answering";
    });
    done = true;
    rescue.join();
    EXPECT_FALSE(rescued) << "the dialog waited on the pipe";
    EXPECT_EQ(AccessTime(other), read) << "the dialog read a file of its folder";
}

// The table editor's pin is a toggle: clicked, it shows pressed and the
// window stays on top (the window manager's "above" state); clicked again,
// it shows up and the window is a normal one.
TEST_F(Desktop, TheTableEditorsPinShowsWhetherItIsPressed) {
    auto* ed = dynamic_cast<TfTableEditor*>(OpenCase("TfTableEditor"));
    ASSERT_TRUE(ed);
    const XWin w = XOf(ed);
    const std::string title = ed->Caption;
    // Its window is made anew as it changes its kind.
    auto above = [&] {
        for (const std::string& st : x_.NetState(x_.Titled(title)))
            if (st == "_NET_WM_STATE_ABOVE") return true;
        return false;
    };
    AsUser([&] {
        // The pin's place once the window manager has placed the window.
        BringUp(w);
        // The pin's face where the window now shown has it.
        auto face = [&] {
            XWin now = 0;
            x_.WaitFor([&] { return (now = x_.Titled(title)) != 0 && x_.Mapped(now); });
            const QRect pin = OnScreenOf(&ed->TB_Pin, now);
            return TXRect{pin.x(), pin.y(), pin.width(), pin.height()};
        };
        const TXRect first = face();
        ASSERT_GT(first.W, 0);
        const auto up = x_.Picture(first);
        x_.Click(first.CX(), first.CY());
        EXPECT_TRUE(TXDesktop::WaitFor(above)) << x_.DescribeAll();
        const TXRect pressed = face();
        std::vector<unsigned> down;
        TXDesktop::WaitFor([&] { return (down = x_.Picture(pressed)) != up; });
        x_.Click(pressed.CX(), pressed.CY());
        EXPECT_TRUE(TXDesktop::WaitFor([&] { return !above(); })) << x_.DescribeAll();
        const TXRect again = face();
        EXPECT_TRUE(TXDesktop::WaitFor([&] { return x_.Picture(again) != down; }))
            << "the pin looks the same pressed and up";
    });
    EXPECT_EQ(ed->FormStyle, fsNormal);
}

// What the desktop's clipboard offers now, as another program asks it.
std::string ClipboardTargets() {
    const std::string cmd = "DISPLAY=" + DesktopDisplay() + " timeout 5 xclip -o -selection clipboard -t TARGETS 2>&1";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    return out;
}

// The profile viewer's camera copies its chart: the desktop's clipboard
// offers the picture; another program copies text; the same chart copied
// again is the clipboard's picture again.
TEST_F(Desktop, TheSamePictureCopiedAgainTakesTheClipboardBackFromAnotherProgram) {
    auto* v = dynamic_cast<TProfileViewer*>(OpenCase("TProfileViewer"));
    ASSERT_TRUE(v);
    const XWin p = XOf(v);
    AsUser([&] {
        BringUp(p);
        const QRect button = OnScreenOf(&v->Win->TB_Camera, p);
        ASSERT_FALSE(button.isEmpty());
        const QPoint camera = button.center();
        x_.Click(camera.x(), camera.y());
        EXPECT_TRUE(TXDesktop::WaitFor([] { return ClipboardTargets().find("image/") != std::string::npos; }))
            << ClipboardTargets();
        const std::string other = "DISPLAY=" + DesktopDisplay() +
                                  " sh -c 'printf other | xclip -selection clipboard -i' >/dev/null 2>&1";
        ASSERT_EQ(std::system(other.c_str()), 0);
        EXPECT_TRUE(TXDesktop::WaitFor([] { return ClipboardTargets().find("image/") == std::string::npos; }))
            << ClipboardTargets();
        x_.Click(camera.x(), camera.y());
        EXPECT_TRUE(TXDesktop::WaitFor([] { return ClipboardTargets().find("image/") != std::string::npos; }))
            << "the other program's text is still on the clipboard: " << ClipboardTargets();
    });
}

// ---- A window opened from a stay-on-top window stays above it after a later click on it (issue 55)

// The first shown form of a class (null if none).
template <class F>
F* ShownForm() {
    return *OnGui([] {
        F* found = nullptr;
        for (TForm* f : AllWindows())
            if (auto* t = dynamic_cast<F*>(f); t && t->Visible()) found = t;
        return found;
    });
}

// w, opened from the stay-on-top window opener, is the opener's own on the
// desktop. Moved to lie over the opener's lower right quarter, it stays
// above the opener when the user then clicks the opener's title bar (the
// window manager raises the opener and gives it the keyboard), and again
// when the user drags the opener by its title bar.
void ExpectStaysAboveItsOpenerWhenTheOpenerIsClicked(Desktop& t, TForm* f, XWin w, XWin opener) {
    TXDesktop& x = t.x_;
    ASSERT_NO_FATAL_FAILURE(t.ExpectOwnedBy(w, opener));
    // Stay-on-top itself (the window manager's "above" state), not only the
    // opener's own: above the program's other windows too.
    const auto state = x.NetState(w);
    EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE"), state.end())
        << x.Describe(w) << " is not stay-on-top";
    const TXRect o = x.Frame(opener);
    OnGui([f, o] {
        f->SetBounds(o.CX(), o.CY(), 420, 320);
        return true;
    });
    ASSERT_TRUE(TXDesktop::WaitFor([&] { return x.Frame(w).Intersects(o) && x.Frame(w).X >= o.CX() - 30; }))
        << x.DescribeAll();
    auto expectAbove = [&](const char* after) {
        EXPECT_TRUE(TXDesktop::WaitFor([&] { return x.Focus() == opener; })) << after << "\n" << x.DescribeAll();
        x.CaughtUp();  // the window manager's restacking, and the program's answer to it
        EXPECT_TRUE(x.Frame(w).Intersects(x.Frame(opener))) << after;
        EXPECT_EQ(x.CoveredBy(w), 0u) << after << ": " << x.Describe(w) << " went under "
                                      << x.Describe(x.CoveredBy(w)) << "\n" << x.DescribeAll();
        const auto s = x.Stacking();
        EXPECT_GT(std::find(s.begin(), s.end(), w) - s.begin(), std::find(s.begin(), s.end(), opener) - s.begin())
            << after << ": " << x.Describe(w) << " lies under " << x.Describe(opener) << "\n" << x.DescribeAll();
    };
    const TXRect c = x.Client(opener);
    const int titleX = o.X + o.W / 4, titleY = (o.Y + c.Y) / 2;
    x.Click(titleX, titleY);
    expectAbove("a click on its title");
    x.Drag(titleX, titleY, titleX + 40, titleY + 60);
    expectAbove("moved by its title");
}

// What Ctrl+R pressed in a scatter plot that has the keys brings: its
// ratio view, mapped, and the window of ours that came with it (the box of
// the skipped points), 0 when none came. The handler shows the view and
// then the box in one go: once the program's thread runs something else,
// the box is up (its loop runs) or the handler has ended without one.
struct TRatioViewShown {
    TBrindle_RatioView* View = nullptr;
    XWin Window = 0, Box = 0;
};
void OpenRatioView(Desktop& t, TRatioViewShown& shown) {
    TXDesktop& x = t.x_;
    const auto before = x.Windows();
    x.Key("ctrl+r");
    ASSERT_TRUE(TXDesktop::WaitFor([&] { return (shown.View = ShownForm<TBrindle_RatioView>()) != nullptr; }))
        << x.DescribeAll();
    ASSERT_TRUE(TXDesktop::WaitFor([&] { return (shown.Window = t.XOf(shown.View)) != 0 && x.Mapped(shown.Window); }))
        << x.DescribeAll();
    if (!*OnGui([] { return QApplication::activeModalWidget() != nullptr; })) return;
    ASSERT_TRUE(TXDesktop::WaitFor([&] {
        for (XWin n : x.Stacking())
            if (!before.count(n) && n != shown.Window && x.Mapped(n)) return (shown.Box = n) != 0;
        return false;
    })) << "the box is not shown\n"
        << x.DescribeAll();
    ASSERT_TRUE(x.WaitPlaced(shown.Box)) << x.DescribeAll();
}

// Ctrl+R in the scatter plot opens its ratio view (its "data points
// skipped." box, if any, answered with Enter): the view is the plot's own
// and stays above the plot when the plot is clicked.
TEST_F(Desktop, TheRatioViewOfTheScatterPlotStaysAboveThePlotWhenThePlotIsClicked) {
    TForm* plot = OpenCase("TBrindle_ScatterPlot");
    ASSERT_TRUE(plot);
    plot->SetBounds(60, 60, 792, 560);
    Tick();
    const XWin p = XOf(plot);
    AsUser([&] {
        BringUp(p);
        TRatioViewShown shown;
        // The box of the skipped points (the plot's caption), when there is one.
        ASSERT_NO_FATAL_FAILURE(OpenRatioView(*this, shown));
        TBrindle_RatioView* view = shown.View;
        const XWin r = shown.Window, box = shown.Box;
        if (box) {
            TXDesktop::WaitFor([&] { return x_.Focus() == box; });
            x_.Key("Return");
            ASSERT_TRUE(x_.WaitFor([&] { return !x_.Mapped(box); })) << x_.DescribeAll();
        }
        ASSERT_NO_FATAL_FAILURE(ExpectStaysAboveItsOpenerWhenTheOpenerIsClicked(*this, view, r, p));
        x_.AskClose(r);
        EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(r); }));
    });
}

// Ctrl+R in a scatter plot of a table where two spots have 0 in the first
// channel: the ratio view opens and the "2 data points skipped." box comes,
// the plot's own, over the plot with the keyboard; once Enter closed it,
// the ratio view, the plot's own, lies over the plot, covered by none, and
// the plot has the keyboard back (issue 55: the view lay under the
// stay-on-top plot).
TEST_F(Desktop, TheRatioViewComesUpOverTheScatterPlotAfterItsSkippedPointsBox) {
    TForm1& main = Main();
    std::string t = "ID\tx\ty\tflag\tName\r\n";
    for (int i = 1; i <= 40; ++i)
        t += "P" + std::to_string(i) + "\t" + (i <= 2 ? std::string("0") : std::to_string(100 + 37 * i % 900)) + "\t" +
             std::to_string(120 + 53 * i % 800) + "\tP\tgene" + std::to_string(i) + "\r\n";
    WriteText(WorkFile("table.txt"), t);
    const XWin m = XOf(&main);
    AsUser([&] { x_.WaitFor([&] { return x_.Mapped(m) && x_.Focus() == m; }); });
    TForm* plot = FromDataView("Scatter plot", {"2", "3", "4", "5"}, "TBrindle_ScatterPlot");
    ASSERT_TRUE(plot);
    plot->SetBounds(60, 60, 792, 560);
    Tick();
    const XWin p = XOf(plot);
    AsUser([&] {
        BringUp(p);
        TRatioViewShown shown;
        ASSERT_NO_FATAL_FAILURE(OpenRatioView(*this, shown));
        const XWin r = shown.Window, box = shown.Box;
        ExpectOpenedOver(box, p);
        ASSERT_NO_FATAL_FAILURE(ExpectOwnedBy(box, p));
        EXPECT_EQ(ModalText().rfind("2 data points skipped.", 0), 0u) << ModalText();
        x_.Key("Return");
        ASSERT_TRUE(x_.WaitFor([&] { return !x_.Mapped(box); })) << x_.DescribeAll();
        ASSERT_NO_FATAL_FAILURE(ExpectOwnedBy(r, p));
        TXDesktop::WaitFor([&] { return x_.CoveredBy(r) == 0; });
        x_.CaughtUp();  // the window manager's restacking, and the program's answer to it
        EXPECT_TRUE(x_.Mapped(r));
        EXPECT_EQ(x_.CoveredBy(r), 0u) << x_.Describe(r) << " covered by " << x_.Describe(x_.CoveredBy(r)) << "\n"
                                       << x_.DescribeAll();
        const auto s = x_.Stacking();
        EXPECT_GT(std::find(s.begin(), s.end(), r) - s.begin(), std::find(s.begin(), s.end(), p) - s.begin())
            << x_.Describe(r) << " lies under " << x_.Describe(p) << "\n"
            << x_.DescribeAll();
        // The keys back in the plot, whose Ctrl+R opened the box.
        TXDesktop::WaitFor([&] { return x_.Focus() == p; });
        EXPECT_EQ(x_.Focus(), p) << x_.DescribeAll();
        x_.AskClose(r);
        EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(r); }));
    });
}

// Two scatter plots opened one after the other from the Data view, the
// first left open: the second lies offset from the first, not on its spot
// (issue 55: every plot opened at 10,10, over the one before).
TEST_F(Desktop, TwoScatterPlotsOpenedOneAfterAnotherFromTheDataViewLieOffset) {
    TForm* first = OpenCase("TBrindle_ScatterPlot");
    ASSERT_TRUE(first);
    const XWin a = XOf(first);
    AsUser([&] {
        ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(a); })) << x_.DescribeAll();
        ASSERT_TRUE(x_.WaitPlaced(a)) << x_.DescribeAll();
    });
    TForm* second = FromDataView("Scatter plot", {"2", "3", "4", "5"}, "TBrindle_ScatterPlot");
    ASSERT_TRUE(second);
    ASSERT_NE(second, first) << "the Data view opened no second plot";
    const XWin b = XOf(second);
    AsUser([&] {
        ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(b); })) << x_.DescribeAll();
        ASSERT_TRUE(x_.WaitPlaced(b)) << x_.DescribeAll();
        EXPECT_TRUE(x_.Mapped(a));
        const TXRect fa = x_.Frame(a), fb = x_.Frame(b);
        EXPECT_FALSE(fa.X == fb.X && fa.Y == fb.Y) << x_.Describe(a) << " and " << x_.Describe(b) << " on one spot";
    });
}

// The profile viewer's File > Import dialog (stay-on-top, waiting for its
// answer): the View button of its file row opens the table editor's
// preview, the dialog's own, which stays above the dialog when the dialog
// is clicked; the preview closed, Esc cancels the dialog.
TEST_F(Desktop, TheImportDialogsPreviewStaysAboveTheDialogWhenTheDialogIsClicked) {
    TForm* v = OpenCase("TProfileViewer");
    ASSERT_TRUE(v);
    v->SetBounds(60, 60, 900, 640);
    Tick();
    const XWin p = XOf(v);
    const std::string table = WorkFile("preview.txt");
    lwtest::TempDir::Write(table, "pos\tvalue\r\n1\t10\r\n2\tNA\r\n3\t30\r\n");
    AsUser([&] {
        BringUp(p);
        const XWin d = Opens(p, [&] { ClickMenu(v, {"&File", "Import"}); }, true, false);
        const QPoint view = *OnGui([&] {
            auto* dlg = dynamic_cast<TfParameterDialog*>(FindWindowByHandle(FindWindow("TfParameterDialog", "")));
            if (!dlg || dlg->Views.size() < 2 || !dlg->Views[1] || !dlg->Edits[1]) return QPoint(-1, -1);
            dlg->Edits[1]->Text = table;
            auto* b = static_cast<QWidget*>(ScreenWidget(dlg->Views[1].get()));
            return b ? b->mapToGlobal(b->rect().center()) : QPoint(-1, -1);
        });
        ASSERT_GE(view.x(), 0) << "no View button on the file row";
        const XWin e = Opens(d, [&] { x_.Click(view.x(), view.y()); }, true, false);
        ASSERT_NO_FATAL_FAILURE(ExpectStaysAboveItsOpenerWhenTheOpenerIsClicked(*this, ShownForm<TfTableEditor>(), e, d));
        x_.AskClose(e);
        EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(e); }));
        BringUp(d);
        x_.Key("Escape");
        EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(d); }));
    });
}

// The main window's first start (issue 55): within 897 x 592 on a wide
// screen, and there every page shows four rows of each grid and list
// without scrolling.
TEST_F(Desktop, TheMainWindowFirstStartsWithin897x592AndEveryPageShowsFourRowsWithoutScrolling) {
    auto* f = Application.CreateForm<TForm1>();
    Form1 = f;
    ArrangeMainWindow(*f);
    f->View_TS_ShowHide_All(true);
    // The Files page names its folder whole; a short one leaves the width
    // to the pages.
    f->FilesPage->DirectoryListBox1.SetDirectory("/");
    f->Show();
    Tick();
    const XWin w = XOf(f);
    ASSERT_TRUE(w);
    AsUser([&] {
        ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(w); })) << x_.DescribeAll();
        const TXRect r = x_.Client(w);
        EXPECT_LE(r.W, 897) << x_.Describe(w);
        EXPECT_LE(r.H, 592) << x_.Describe(w);
        EXPECT_GE(r.W, 620) << x_.Describe(w);  // the stored 620 x 460 or more
        EXPECT_GE(r.H, 460) << x_.Describe(w);
    });
    for (const std::string& s : PagesShortOfFourRows(*f)) ADD_FAILURE() << s;
}

// The scatter plot's square at the size it opens at: opened from the Data
// view (its stored size is the default 640 x 480, which the status bar's
// panels widen to 792) the white plot square fills the plot's surface but
// for its margins (60 left and top, 80 right and bottom), and its regulation
// labels stand apart; closed and opened again it comes back at the size it
// was closed at, filled the same; maximised, it stays maximised.
TEST_F(Desktop, TheScatterPlotsSquareFillsItsSurfaceAtTheSizeItOpensAt) {
    struct TShown {
        QRect Surface;  // on the screen
        int Width = 0, Height = 0;
    };
    auto shown = [&](TBrindle_ScatterPlot* plot) {
        return *OnGui([plot] {
            auto* b = static_cast<QWidget*>(ScreenWidget(&plot->PlotBox));
            return TShown{b ? QRect(b->mapToGlobal(QPoint(0, 0)), b->size()) : QRect(), plot->Width, plot->Height};
        });
    };
    // The white plot area on the X server's picture of the surface.
    auto expectFilled = [&](TBrindle_ScatterPlot* plot, const char* when) {
        SCOPED_TRACE(when);
        const XWin w = XOf(plot);
        TShown s;
        AsUser([&] {
            ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(w); })) << x_.DescribeAll();
            // Until the window, its surface and its picture stay as they
            // are over a round trip.
            ASSERT_TRUE(x_.WaitPlaced(w)) << x_.DescribeAll();
            auto rectOf = [](const TShown& at) {
                return TXRect{at.Surface.x(), at.Surface.y(), at.Surface.width(), at.Surface.height()};
            };
            std::vector<unsigned> pic;
            s = shown(plot);
            ASSERT_TRUE(TXDesktop::WaitFor([&] {
                const TShown last = s;
                const std::vector<unsigned> before = x_.Picture(rectOf(last));
                x_.CaughtUp();
                s = shown(plot);
                pic = x_.Picture(rectOf(s));
                return s.Surface == last.Surface && s.Width == last.Width && s.Height == last.Height && pic == before;
            })) << "the plot does not settle";
            ASSERT_FALSE(s.Surface.isEmpty());
            const TXRect r = rectOf(s);
            ASSERT_EQ(pic.size(), std::size_t(r.W) * std::size_t(r.H));
            int left = r.W, top = r.H, right = -1, bottom = -1;
            for (int y = 0; y < r.H; ++y)
                for (int x = 0; x < r.W; ++x)
                    if (pic[std::size_t(y) * std::size_t(r.W) + std::size_t(x)] == 0xFFFFFFu) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            ASSERT_GE(right, left) << "no white plot area in " << r.W << "x" << r.H;
            const int side = right - left + 1, high = bottom - top + 1;
            EXPECT_LE(std::abs(side - high), 2) << side << "x" << high;
            EXPECT_LE(left, 62);
            EXPECT_LE(top, 62);
            // The grey beside and below the square is the margin, no more.
            EXPECT_LE(r.W - 1 - right, 82) << "square " << side << " in a surface " << r.W << "x" << r.H;
            EXPECT_LE(r.H - 1 - bottom, 82) << "square " << side << " in a surface " << r.W << "x" << r.H;
        });
        // The regulation labels, as the plot paints them now.
        PaintedTexts rec;
        OnGui([&] {
            plot->PlotBox.Canvas().Recorder = &rec;
            plot->PlotBox.Repaint();
            plot->PlotBox.Canvas().Recorder = nullptr;
            return true;
        });
        static const std::set<std::string> names{"8x", "4x", "2x", "-2x", "-4x", "-8x"};
        std::erase_if(rec.Boxes, [](const auto& b) { return !names.count(b.second); });
        EXPECT_GE(rec.Boxes.size(), 3u);
        for (std::size_t i = 0; i < rec.Boxes.size(); ++i)
            for (std::size_t j = i + 1; j < rec.Boxes.size(); ++j) {
                const TRect& a = rec.Boxes[i].first;
                const TRect& b = rec.Boxes[j].first;
                EXPECT_FALSE(a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom)
                    << rec.Boxes[i].second << " and " << rec.Boxes[j].second << " pile up";
            }
        return s;
    };

    auto* plot = dynamic_cast<TBrindle_ScatterPlot*>(OpenCase("TBrindle_ScatterPlot"));
    ASSERT_TRUE(plot);
    const TShown first = expectFilled(plot, "at the opening");
    if (const char* pics = std::getenv("LW_DESKTOP_PICTURES")) {
        std::filesystem::create_directories(pics);
        const std::string cmd =
            "DISPLAY=" + DesktopDisplay() + " import -window root '" + pics + "/scatter-plot-opened.png' 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    // Closed by the window manager's close button; the plot is only hidden.
    const XWin w = XOf(plot);
    AsUser([&] {
        x_.AskClose(w);
        EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(w); })) << x_.DescribeAll();
    });
    Tick();
    auto* again = dynamic_cast<TBrindle_ScatterPlot*>(FromDataView("Scatter plot", {"2", "3", "4", "5"},
                                                                    "TBrindle_ScatterPlot"));
    ASSERT_TRUE(again);
    const TShown second = expectFilled(again, "opened again");
    EXPECT_EQ(second.Width, first.Width);
    EXPECT_EQ(second.Height, first.Height);
    // Maximised by the window manager it stays as the window manager made it.
    const XWin big = XOf(again);
    AsUser([&] {
        x_.Maximize(big);
        TXDesktop::WaitFor([&] { return x_.Client(big).W > 1200; });
        x_.WaitPlaced(big);  // and what the plot then does
        EXPECT_GT(x_.Client(big).W, 1200) << x_.Describe(big);
        const std::vector<std::string> st = x_.NetState(big);
        EXPECT_TRUE(std::find(st.begin(), st.end(), "_NET_WM_STATE_MAXIMIZED_HORZ") != st.end()) << x_.Describe(big);
    });
    again->Hide();
    Tick();
}

}  // namespace
}  // namespace lwtest


namespace lwtest {
namespace {

// A window asked for larger than the screen (a size stored on a larger
// one) opens with its whole frame within the screen's available area,
// the window manager's title bar and borders included (issue 58).
TEST_F(Desktop, AWindowLargerThanTheScreenOpensWithItsWholeFrameOnIt) {
    MainFramed();
    auto* v = Application.CreateForm<TForm>();
    v->Caption = "Larger than the screen";
    v->SetBounds(40, 30, 1500, 1200);
    v->Show();
    Tick();
    const XWin w = XOf(v);
    AsUser([&] {
        ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(w); }));
        // Framed, and the program's answer to the frame given.
        ASSERT_TRUE(x_.WaitPlaced(w)) << x_.DescribeAll();
        ExpectFrameOnTheScreen(w);
    });
    v->Hide();
    Tick();
}

// The two-group window on the 1280 x 1024 screen (issue 58): its frame
// within the screen; Demo data > "Gaussian <=> Random", clicked as a user
// clicks, shows its Kolmogorov-Smirnov report whole at the size the window
// opened at: every heading and value in the results grid's sight, the page
// not scrolled, the window not grown.
TEST_F(Desktop, TheTwoGroupWindowShowsTheDemoReportWholeAtItsOpeningSize) {
    MainFramed();
    ShowTwoGroupWindow();
    Tick();
    TdUMannWhitneyWilcoxon& d = *dUMannWhitneyWilcoxon;
    const XWin w = XOf(&d);
    ASSERT_TRUE(w);
    TXRect opened;
    AsUser([&] {
        ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(w); })) << x_.DescribeAll();
        ASSERT_TRUE(x_.WaitPlaced(w)) << x_.DescribeAll();
        opened = x_.Client(w);
        ExpectFrameOnTheScreen(w);
        BringUp(w);
        const QPoint demo = OnScreenOf(&d.Button_Demo, w).center();
        x_.Click(demo.x(), demo.y());
    });
    AsUser([&] {
        ClickPopup({"Gaussian <=> Random"});
        ASSERT_TRUE(x_.WaitFor([&] { return OnGui([&] { return d.TwoUnpaired_SG1.RowCount() == 20; }) == true; }));
        x_.CaughtUp();  // whatever the report asks of the window done
        EXPECT_EQ(x_.Client(w).W, opened.W) << x_.Describe(w);
        EXPECT_EQ(x_.Client(w).H, opened.H) << x_.Describe(w);
    });
    const std::vector<std::string> cut = *OnGui([&] {
        std::vector<std::string> out;
        auto* grid = static_cast<QTableView*>(ScreenWidget(&d.TwoUnpaired_SG1));
        QAbstractItemModel* m = grid->model();
        const QFontMetrics fm(grid->font());
        int filled = 0;
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c) {
                const QString t = m->data(m->index(r, c)).toString();
                if (t.isEmpty()) continue;
                ++filled;
                const QRect cell(grid->columnViewportPosition(c), grid->rowViewportPosition(r), grid->columnWidth(c),
                                 grid->rowHeight(r));
                if (!grid->viewport()->rect().contains(cell) || fm.horizontalAdvance(t) > cell.width())
                    out.push_back(t.toStdString() + " in row " + std::to_string(r) + ", column " + std::to_string(c));
            }
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString t = m->headerData(r, Qt::Vertical).toString();
            if (QFontMetrics(grid->verticalHeader()->font()).horizontalAdvance(t) > grid->verticalHeader()->width())
                out.push_back("heading " + t.toStdString());
        }
        if (filled < 30) out.push_back("only " + std::to_string(filled) + " cells filled");
        if (const int s = PageScrolls(static_cast<QWidget*>(ScreenWidget(&d.TabSheet_Unpaired))); s > 0)
            out.push_back("the page scrolls by " + std::to_string(s));
        return out;
    });
    for (const std::string& s : cut) ADD_FAILURE() << s << " is not in sight whole";
    if (const char* pics = std::getenv("LW_DESKTOP_PICTURES")) {
        std::filesystem::create_directories(pics);
        const std::string cmd =
            "DISPLAY=" + DesktopDisplay() + " import -window root '" + pics + "/two-group-demo-report.png' 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    d.Hide();
    Tick();
}

// A window placed at the screen's top left corner shows its whole frame
// there, title bar included (its place is its frame's); shown again it comes
// back to the same place, its stored place unchanged (no drift by the title
// bar's height).
TEST_F(Desktop, AWindowAtTheScreensCornerShowsItsTitleBarAndKeepsItsPlace) {
    Main();
    auto* v = Application.CreateForm<TForm>();
    v->Caption = "At the corner";
    v->SetBounds(4, 2, 640, 480);  // (0,0 says "never placed")
    v->Show();
    Tick();
    const XWin w = XOf(v);
    AsUser([&] {
        ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(w); }));
        ASSERT_TRUE(x_.WaitPlaced(w)) << x_.DescribeAll();
        EXPECT_EQ(x_.Frame(w).X, 4) << x_.Describe(w);
        EXPECT_EQ(x_.Frame(w).Y, 2) << x_.Describe(w);
        EXPECT_GT(x_.Client(w).Y, 0) << "no title bar in sight: " << x_.Describe(w);
    });
    Tick();
    EXPECT_EQ(v->Left, 4);
    EXPECT_EQ(v->Top, 2);
    v->Hide();
    Tick();
    v->Show();
    Tick();
    const XWin again = XOf(v);
    AsUser([&] {
        ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(again); }));
        ASSERT_TRUE(x_.WaitPlaced(again)) << x_.DescribeAll();
        EXPECT_EQ(x_.Frame(again).Y, 2) << x_.Describe(again);
    });
    Tick();
    EXPECT_EQ(v->Top, 2) << "the stored place moved by the title bar";
    v->Hide();
    Tick();
}

}  // namespace
}  // namespace lwtest

namespace lwtest {
namespace {

// Whether w is in the window manager's "above" state.
bool Above(TXDesktop& x, XWin w) {
    const auto s = x.NetState(w);
    return std::find(s.begin(), s.end(), "_NET_WM_STATE_ABOVE") != s.end();
}

// The position of w in the stacking order (bottom first; -1: not there).
long StackIndex(TXDesktop& x, XWin w) {
    const auto s = x.Stacking();
    const auto it = std::find(s.begin(), s.end(), w);
    return it == s.end() ? -1 : long(it - s.begin());
}

// The Data view's load writes to the log window before its scatter plot
// opens over it: the log, which only shows output, lies above the
// stay-on-top plot without the keyboard; the window manager asked to make
// it active gives it no keys; a second plot placed on the first one's spot
// lies apart from it.
TEST_F(Desktop, TheLogWindowLiesAboveTheScatterPlotThatWritesIntoItWithoutTakingTheKeys) {
    TForm1& main = Main();
    const XWin m = XOf(&main);
    AsUser([&] { x_.WaitFor([&] { return x_.Mapped(m) && x_.Focus() == m; }); });
    TForm* a = FromDataView("Scatter plot", {"2", "3", "4", "5"}, "TBrindle_ScatterPlot");
    ASSERT_TRUE(a);
    a->SetBounds(487, 21, 600, 500);
    Tick();
    // The plot's later line, as its handler writes it.
    OnGui([a] {
        THandlerScope h(a);
        Log_Line("Global variance = 0.242");
        return true;
    });
    Tick();
    ASSERT_TRUE(LogWindow && LogWindow->Visible());
    TForm* b = FromDataView("Scatter plot", {"2", "3", "4", "5"}, "TBrindle_ScatterPlot");
    ASSERT_TRUE(b && b != a);
    b->SetBounds(487, 21, 600, 500);
    Tick();
    const XWin pa = XOf(a), pb = XOf(b), log = XOf(LogWindow);
    AsUser([&] {
        ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(pa) && x_.Mapped(pb) && x_.Mapped(log); })) << x_.DescribeAll();
        BringUp(pa);
        EXPECT_TRUE(TXDesktop::WaitFor([&] { return Above(x_, log); })) << x_.Describe(log) << " is not stay-on-top";
        EXPECT_TRUE(TXDesktop::WaitFor([&] { return StackIndex(x_, log) > StackIndex(x_, pa); }))
            << x_.Describe(log) << " lies under " << x_.Describe(pa) << "\n" << x_.DescribeAll();
        x_.Activate(log);
        x_.CaughtUp();  // the window manager's answer, and the program's to it
        EXPECT_NE(x_.Focus(), log) << "the log took the keyboard\n" << x_.DescribeAll();
        // Apart: the second frame offset from the first by more than the
        // pixel or two the window manager's frame may round by.
        const TXRect fa = x_.Frame(pa), fb = x_.Frame(pb);
        EXPECT_GE(std::abs(fa.X - fb.X) + std::abs(fa.Y - fb.Y), 10)
            << "two plots on one spot: " << x_.Describe(pa) << ", " << x_.Describe(pb);
    });
}

// Ctrl+V and Shift+Insert into the program's text widgets (a memo, a line
// edit, a combo box's edit) while no program owns the clipboard: nothing is
// pasted and the program goes on; with another program's text on the
// clipboard, Ctrl+V pastes it.
TEST_F(Desktop, APasteFromTheKeyboardWithoutAClipboardOwnerDoesNotCrash) {
    TForm* ed = OpenCase("TMacroEditor");
    ASSERT_TRUE(ed);
    TForm* in = &Main();
    struct TTarget {
        const char* Kind;
        TForm* Form;
        QPoint At;
        std::function<std::string()> Text;
    };
    std::vector<TTarget> targets;
    auto find = [&](const char* kind, TForm* f, auto pick) {
        OnGui([&] {
            auto* top = static_cast<QWidget*>(ScreenWidget(f));
            for (QWidget* w : top->findChildren<QWidget*>())
                if (w->isVisible() && w->isEnabled() && pick(w)) {
                    QPointer<QWidget> p(w);
                    targets.push_back({kind, f, w->mapToGlobal(w->rect().center()), [p] {
                                           return *OnGui([p] {
                                               if (auto* l = qobject_cast<QLineEdit*>(p.data()))
                                                   return l->text().toStdString();
                                               if (auto* t = qobject_cast<QPlainTextEdit*>(p.data()))
                                                   return t->toPlainText().toStdString();
                                               return std::string();
                                           });
                                       }});
                    return true;
                }
            return false;
        });
    };
    find("memo", ed, [](QWidget* w) {
        auto* t = qobject_cast<QPlainTextEdit*>(w);
        return t && !t->isReadOnly();
    });
    find("line edit", in, [](QWidget* w) {
        auto* l = qobject_cast<QLineEdit*>(w);
        return l && !l->isReadOnly() && !qobject_cast<QComboBox*>(l->parentWidget());
    });
    find("combo box", in, [](QWidget* w) {
        auto* l = qobject_cast<QLineEdit*>(w);
        return l && !l->isReadOnly() && qobject_cast<QComboBox*>(l->parentWidget());
    });
    ASSERT_GE(targets.size(), 2u);
    AsUser([&] {
        x_.DropSelections();
        ASSERT_FALSE(x_.SelectionOwned("CLIPBOARD"));
        for (const TTarget& t : targets) {
            SCOPED_TRACE(t.Kind);
            BringUp(XOf(t.Form));
            x_.Click(t.At.x(), t.At.y());
            x_.Key("ctrl+v");
            x_.Key("shift+Insert");
            // The program answers: it is still there.
            EXPECT_TRUE(OnGui([] { return true; }, kSettled).value_or(false));
        }
        const std::string other = "DISPLAY=" + DesktopDisplay() +
                                  " sh -c 'printf pasted | xclip -selection clipboard -i' >/dev/null 2>&1";
        ASSERT_EQ(std::system(other.c_str()), 0);
        ASSERT_TRUE(TXDesktop::WaitFor([&] { return x_.SelectionOwned("CLIPBOARD"); }));
        const TTarget& t = targets[1];  // a line edit
        BringUp(XOf(t.Form));
        x_.Click(t.At.x(), t.At.y());
        x_.Key("ctrl+v");
        EXPECT_TRUE(TXDesktop::WaitFor([&] { return t.Text().find("pasted") != std::string::npos; })) << t.Text();
        x_.DropSelections();
    });
}

// The Log page's text, reached as a user reaches it on a desktop where no
// program owns the clipboard: one table on the file list, View > Show all,
// a click on the Log tab (the tab bar scrolled to it), a click into the
// text, Ctrl+V. Nothing is pasted and the program goes on.
TEST_F(Desktop, CtrlVInTheLogPageWithoutAClipboardOwnerDoesNotCrash) {
    TForm1& main = Main();
    ASSERT_EQ(main.List_Files.Items.Count(), 1);
    const XWin m = XOf(&main);
    AsUser([&] {
        x_.DropSelections();
        ASSERT_FALSE(x_.SelectionOwned("CLIPBOARD"));
        BringUp(m);
        OnScreenOf(&main.List_Files, m);  // the menu bar clicked where the window manager put it
        ClickMenu(&main, {"&View", "Show all"});
        ASSERT_TRUE(TXDesktop::WaitFor([] { return !PopupOpen(); }, kSettled));
        // Where the Log tab lies on the screen, once it is in the bar's view
        // (a click on the bar's right scroll button brings the next tab in).
        auto pages = [&] { return qobject_cast<QTabWidget*>(static_cast<QWidget*>(ScreenWidget(&main.PageControl1))); };
        auto logTab = [&]() -> std::optional<QPoint> {
            return *OnGui([&]() -> std::optional<QPoint> {
                QTabWidget* tabs = pages();
                auto* page = static_cast<QWidget*>(ScreenWidget(&main.TabSheet5));
                if (!tabs || !page || tabs->indexOf(page) < 0) return std::nullopt;
                QTabBar* bar = tabs->tabBar();
                const QRect r = bar->tabRect(tabs->indexOf(page));
                QRect view = bar->rect();
                for (QToolButton* b : bar->findChildren<QToolButton*>())
                    if (b->isVisible()) view = view.intersected(QRect(0, 0, b->x(), bar->height()));
                if (!view.contains(r)) return std::nullopt;
                return bar->mapToGlobal(r.center());
            });
        };
        // Where the bar has the Log tab now (it moves as the bar scrolls).
        auto logTabLeft = [&] {
            return *OnGui([&] {
                QTabWidget* tabs = pages();
                auto* page = static_cast<QWidget*>(ScreenWidget(&main.TabSheet5));
                return tabs && page ? tabs->tabBar()->tabRect(tabs->indexOf(page)).left() : -1;
            });
        };
        std::optional<QPoint> at;
        for (int i = 0; i < 40 && !(at = logTab()); ++i) {
            const int left = logTabLeft();
            const QPoint right = *OnGui([&] {
                QPoint p(-1, -1);
                for (QToolButton* b : pages()->tabBar()->findChildren<QToolButton*>())
                    if (b->isVisible() && b->isEnabled() && b->arrowType() == Qt::RightArrow)
                        p = b->mapToGlobal(b->rect().center());
                return p;
            });
            ASSERT_GE(right.x(), 0) << "the Log tab is not in the bar's view and it does not scroll";
            x_.Click(right.x(), right.y());
            TXDesktop::WaitFor([&] { return logTabLeft() != left; });
        }
        ASSERT_TRUE(at) << "no Log tab";
        x_.Click(at->x(), at->y());
        ASSERT_TRUE(TXDesktop::WaitFor(
            [&] { return *OnGui([&] { return main.PageControl1.ActivePage() == &main.TabSheet5; }); }, kSettled));
        const QPoint text = OnScreenOf(&main.Memo1, m).center();
        const std::string before = *OnGui([&] { return main.Memo1.Lines.Text(); });
        x_.Click(text.x(), text.y());
        x_.Key("ctrl+v");
        // The program answers: it is still there, the text as it was.
        EXPECT_TRUE(OnGui([] { return true; }, kSettled).value_or(false));
        EXPECT_EQ(*OnGui([&] { return main.Memo1.Lines.Text(); }), before);
    });
}

}  // namespace
}  // namespace lwtest

namespace lwtest {
namespace {

// A box or dialog opened from a window that is not stay-on-top (the main
// window's handler) while a stay-on-top plot lies over the main window (the
// "Done." box of a run whose plots are up): the box is the main window's
// own, lies above every window of the program, the plot too, while it is
// shown, and has the keyboard.
TEST_F(Desktop, ABoxFromANormalWindowLiesAboveTheStayOnTopWindows) {
    TForm1& main = Main();
    const XWin m = XOf(&main);
    TForm* plot = OpenCase("TBrindle_ScatterPlot");
    ASSERT_TRUE(plot);
    ASSERT_EQ(plot->FormStyle, fsStayOnTop);
    const XWin p = XOf(plot);
    struct TCase {
        const char* Name;
        std::function<void()> Open;  // on the program's thread, in the main window's handler
        const char* Close;           // the key that answers it
    };
    const std::string folder = WorkFile("");
    const std::vector<TCase> cases = {
        {"a message", [] { ShowMessage("Done."); }, "Return"},
        {"a question", [] { MessageDlg("Go on?", mtConfirmation, mbYes | mbNo); }, "Escape"},
        {"an input box", [] { InputBox("Name", "Name of the run", "run"); }, "Escape"},
        {"a file dialog",
         [folder] {
             TSaveDialog d;
             d.InitialDir = folder;
             d.Execute();
         },
         "Escape"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The plot over the main window's middle, where a box opens.
        OnGui([&] {
            plot->SetBounds(main.Left + main.Width / 2 - 300, main.Top + main.Height / 2 - 250, 600, 500);
            return true;
        });
        Tick();
        AsUser([&] {
            // The main window with the keys (the stay-on-top plot covers it,
            // so it cannot be uncovered), then the plot over it.
            x_.Activate(m);
            ASSERT_TRUE(TXDesktop::WaitFor([&] { return x_.Focus() == m; }, kSettled)) << x_.DescribeAll();
            BringUp(p);
            const auto before = x_.Windows();
            // Shared with the opening: a failed case ends before its box is answered.
            const auto answered = std::make_shared<std::atomic<bool>>(false);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&main, open = c.Open, answered] {
                    THandlerScope h(&main);
                    open();
                    *answered = true;
                },
                Qt::QueuedConnection);
            const XWin box = x_.WaitNew(before);
            ASSERT_TRUE(box) << "no box\n" << x_.DescribeAll();
            ASSERT_NO_FATAL_FAILURE(ExpectOwnedBy(box, m));
            auto topmost = [&] {
                XWin top = 0;
                for (XWin w : x_.Stacking())
                    if (x_.Mapped(w)) top = w;
                return top;
            };
            EXPECT_TRUE(TXDesktop::WaitFor([&] { return topmost() == box && x_.CoveredBy(box) == 0; }))
                << x_.Describe(box) << " is not above every window\n" << x_.DescribeAll();
            EXPECT_TRUE(TXDesktop::WaitFor([&] { return x_.Focus() == box; }))
                << x_.Describe(box) << " has not the keyboard\n" << x_.DescribeAll();
            // A click on the plot's title bar leaves the box above it.
            const TXRect fp = x_.Frame(p), cp = x_.Client(p);
            x_.Click(fp.X + 20, (fp.Y + cp.Y) / 2);
            x_.CaughtUp();
            EXPECT_TRUE(TXDesktop::WaitFor([&] { return topmost() == box && x_.Focus() == box; }))
                << "the plot came up over " << x_.Describe(box) << "\n" << x_.DescribeAll();
            x_.Key(c.Close);
            EXPECT_TRUE(TXDesktop::WaitFor([&] { return answered->load(); })) << x_.DescribeAll();
        });
        Tick();
    }
}

}  // namespace
}  // namespace lwtest

namespace lwtest {
namespace {

// The profile viewer's and the table editor's stay-on-top buttons, clicked
// as the user clicks them: the window is kept above the main window when
// the main window is clicked, and a box it opens then is its own and lies
// above it; clicked again, the main window comes up over it.
TEST_F(Desktop, AWindowPutOnTopByItsButtonStaysAboveTheMainWindowAndOwnsItsBoxes) {
    struct TCase {
        const char* Class;
        std::function<const TComponent*(TForm*)> Button;
        std::vector<std::string> Menu;  // opens a box
        const char* Close;              // the key that answers it
    };
    const std::vector<TCase> cases = {
        {"TProfileViewer",
         [](TForm* f) { return &dynamic_cast<TProfileViewer*>(f)->Win->TB_StayOnTop; },
         {"F&ormat", "&Y-axis", "&Scaling"},
         "Escape"},
        {"TfTableEditor",
         [](TForm* f) { return &dynamic_cast<TfTableEditor*>(f)->TB_Pin; },
         {"&Help", "&Info"},
         "Return"},
    };
    TForm1& main = Main();
    const XWin m = XOf(&main);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Class);
        TForm* f = OpenCase(c.Class);
        ASSERT_TRUE(f);
        ASSERT_EQ(f->FormStyle, fsNormal);
        // Over the main window's lower half: its title bar stays free to click.
        OnGui([&] {
            f->SetBounds(main.Left + 40, main.Top + main.Height / 2, 640, 420);
            return true;
        });
        Tick();
        const std::string title = f->Caption;
        // The window is made anew as it changes its kind: found by its title.
        auto shown = [&] {
            XWin now = 0;
            x_.WaitFor([&] { return (now = x_.Titled(title)) != 0 && x_.Mapped(now); }, kSettled);
            return now;
        };
        auto clickButton = [&] {
            const XWin w = shown();
            const QRect b = OnScreenOf(c.Button(f), w);
            ASSERT_FALSE(b.isEmpty());
            x_.Click(b.center().x(), b.center().y());
        };
        auto clickMainTitle = [&] {
            const TXRect fm = x_.Frame(m), cm = x_.Client(m);
            x_.Click(fm.X + 20, (fm.Y + cm.Y) / 2);
            TXDesktop::WaitFor([&] { return x_.Focus() == m; }, kSettled);
        };
        AsUser([&] {
            BringUp(shown());
            clickButton();
            ASSERT_TRUE(TXDesktop::WaitFor([&] { return Above(x_, shown()); })) << x_.DescribeAll();
            EXPECT_EQ(f->FormStyle, fsStayOnTop);
            clickMainTitle();
            const XWin w = shown();
            EXPECT_TRUE(TXDesktop::WaitFor([&] { return StackIndex(x_, w) > StackIndex(x_, m); }))
                << "the main window came up over " << x_.Describe(w) << "\n"
                << x_.DescribeAll();
            BringUp(w);
            const XWin box = Opens(w, [&] { ClickMenu(f, c.Menu); });
            ASSERT_NO_FATAL_FAILURE(ExpectOwnedBy(box, w));
            x_.Key(c.Close);
            EXPECT_TRUE(TXDesktop::WaitFor([&] { return !x_.Mapped(box); }, kSettled)) << x_.DescribeAll();
            ExpectBackOnTop(w);
            clickButton();
            EXPECT_TRUE(TXDesktop::WaitFor([&] { return !Above(x_, shown()); })) << x_.DescribeAll();
            EXPECT_EQ(f->FormStyle, fsNormal);
            clickMainTitle();
            const XWin after = shown();
            EXPECT_TRUE(TXDesktop::WaitFor([&] { return StackIndex(x_, m) > StackIndex(x_, after); }))
                << x_.Describe(after) << " stays above the main window\n"
                << x_.DescribeAll();
        });
        OnGui([f] {
            f->Hide();
            return true;
        });
        Tick();
    }
}

// ---- The busy window's stay-on-top and the main window destroyed from outside.

// The "Application Busy" window of a run is stay-on-top: the window manager
// keeps it above the main window, also when the main window is activated.
TEST_F(Desktop, TheBusyWindowStaysAboveTheMainWindow) {
    MainFramed();
    TForm* f = OpenCase("TBusyBar");
    ASSERT_TRUE(f);
    const XWin w = XOf(f);
    const XWin m = XOf(Application.MainForm);
    AsUser([&] {
        ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(w); }));
        x_.CaughtUp();  // the window manager has taken the window's state
        EXPECT_TRUE(Above(x_, w)) << x_.DescribeAll();
        x_.Activate(m);
        x_.CaughtUp();
        EXPECT_GT(StackIndex(x_, w), StackIndex(x_, m)) << x_.DescribeAll();
        EXPECT_TRUE(Above(x_, w)) << x_.DescribeAll();
    });
    EXPECT_TRUE(f->Visible());
    f->Hide();
    Tick();
}

// The program's main window destroyed by another client of the X server
// ("xdotool windowclose"): the program ends as a close ends it, its
// settings written, and does not go on without a window.
TEST(ProgramDesktop, AMainWindowDestroyedFromOutsideEndsTheProgram) {
    const std::string display = DesktopDisplay();
    TXDesktop x;
    if (display.empty() || !x.Open(display)) {
        if (DesktopRequired()) FAIL() << "no X server on \"" << display << "\"";
        GTEST_SKIP() << "no X display";
    }
    TempDir root;
    const std::string home = root / "home";
    std::filesystem::create_directories(home);
    const pid_t pid =
        StartProgram({}, root.Path(), home, root / "stderr.txt", {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"});
    ASSERT_GT(pid, 0);
    x.FollowProcess(static_cast<unsigned long>(pid));
    const XWin main = x.WaitTitled("Brindlecore - Ledgerwick");
    ASSERT_NE(main, 0u) << TempDir::Read(root / "stderr.txt");
    x.Destroy(main);
    const int status = WaitProgram(pid, 30);
    const std::string err = TempDir::Read(root / "stderr.txt");
    EXPECT_EQ(status, 0) << err;
    EXPECT_NE(TempDir::Read(home + "/registry.ini").find("Width="), std::string::npos) << "settings not written\n"
                                                                                       << err;
    EXPECT_EQ(err.find("AddressSanitizer"), std::string::npos) << err;
}

}  // namespace
}  // namespace lwtest

namespace lwtest {
namespace {

// Closing while a box or a dialog is open: a modal window blocks the
// windows it was opened over, and Qt drops the window manager's close of a
// blocked window; the close of the main window (and of the window that runs
// the work) reaches the program all the same.
class DesktopClose : public Desktop {
public:
    void TearDown() override {
        ResetSignalsForTest();
        ResetAbortForTest();
        Desktop::TearDown();
    }
    static bool Terminated() {
        return OnGui([] { return Application.Terminated; }).value_or(false);
    }
    // The answer the box with this text gave (-1: none shown).
    static int AnswerOf(const std::string& text) {
        return OnGui([text] {
                   for (const TBoxRecord& b : ShownBoxes())
                       if (b.Text == text) return b.Result;
                   return -1;
               })
            .value_or(-1);
    }
};

// No run goes: a box over the main window (Help > Info) or a dialog of a
// viewer (the profile viewer's File > Import) is open, and the window
// manager closes the main window: the box or dialog ends as its Cancel
// would, and the main window closes as a close does.
TEST_F(DesktopClose, TheMainWindowsCloseWithoutARunEndsTheOpenBoxOrDialogAndCloses) {
    MainFramed();
    const XWin m = XOf(&Main());
    AsUser([&] {
        BringUp(m);
        const XWin box = Opens(m, [&] { ClickMenu(&Main(), {"&Help", "&Info"}); });
        x_.AskClose(m);
        EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(box); })) << x_.DescribeAll();
        EXPECT_TRUE(x_.WaitFor([&] { return Terminated(); })) << x_.DescribeAll();
        EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(m); })) << x_.DescribeAll();
    });
    EXPECT_EQ(AnswerOf("Ledgerwick V1.20e\nfrom 10.06.2019\n\nimplemented by\nthe Ledgerwick developers"), IDOK);
}

TEST_F(DesktopClose, TheMainWindowsCloseWithAViewersDialogOpenEndsTheDialogAndCloses) {
    TForm* v = OpenCase("TProfileViewer");
    ASSERT_TRUE(v);
    const XWin p = XOf(v), m = XOf(&Main());
    bool cancelled = false;
    AsUser([&] {
        BringUp(p);
        const XWin d = Opens(p, [&] { ClickMenu(v, {"&File", "Import"}); }, true, false);
        x_.AskClose(m);
        EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(d); })) << x_.DescribeAll();
        EXPECT_TRUE(x_.WaitFor([&] { return Terminated(); })) << x_.DescribeAll();
        cancelled = OnGui([] {
                        for (const TModalRecord& r : ModalRecords())
                            if (r.ClassName == "TfParameterDialog") return r.Result == mrCancel;
                        return false;
                    }).value_or(false);
    });
    EXPECT_TRUE(cancelled);
}

// A profile viewer macro waits at its "pause" in the box "Resume script ?"
// (the box blocks the main window and the viewer): the window manager's
// close of the viewer that runs it, or of the main window, ends the box
// with its stopping answer (No), the macro stops, and the window closes.
TEST_F(DesktopClose, AMacrosResumeBoxEndsWithNoWhenItsWindowOrTheMainWindowIsClosed) {
    TForm* v = OpenCase("TProfileViewer");
    ASSERT_TRUE(v);
    auto* viewer = dynamic_cast<TProfileViewer*>(v);
    ASSERT_TRUE(viewer);
    const std::string macro = WorkFile("pause.txt");
    lwtest::TempDir::Write(macro, "VEXO_ProfileViewer_Macro_V1.00\r\npause\r\n");
    const XWin m = XOf(&Main());
    for (const bool main : {false, true}) {
        SCOPED_TRACE(main ? "the main window's close" : "the viewer's close");
        OnGui([v] {
            ClearShownBoxes();
            v->Show();  // closed by the case before
            return true;
        });
        Tick();
        const XWin p = XOf(v);
        AsUser([&] {
            BringUp(p);
            const auto before = x_.Windows();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [viewer, macro] { viewer->Macro_Run(macro); }, Qt::QueuedConnection);
            const XWin box = x_.WaitNew(before);
            ASSERT_NE(box, 0u) << x_.DescribeAll();
            x_.AskClose(main ? m : p);
            EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(box); })) << x_.DescribeAll();
            EXPECT_TRUE(x_.WaitFor([&] { return !OnGui([] { return RunGoing(); }).value_or(true); }));
            EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(main ? m : p); })) << x_.DescribeAll();
        });
        EXPECT_EQ(AnswerOf("Resume script ?"), IDNO);
        EXPECT_EQ(Terminated(), main);
    }
}

// Help > Update against a server that accepts the connection and never
// answers: the download lets the events through and stops on Esc, on the
// window manager's close of the main window and on a signal; nothing is
// installed, and after the close or the signal no failure box waits.
class DesktopUpdate : public DesktopClose {
public:
    enum class TStop { Esc, Close, Signal };
    void Run(TStop how) {
        server_.Set("/lw.sig", {200, "signature", -1, 0});
        {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Ledgerwick\\Help", true));
            reg.WriteString("Update address", server_.Url("/lw"));
            reg.WriteString("Update public key", "a key");
        }
        const std::string program = WorkFile("ledgerwick");
        WriteText(program, "the present version");
        MainFramed();
        Main().UpdateProgramPath = program;
        const XWin m = XOf(&Main());
        AsUser([&] {
            BringUp(m);
            const XWin box = Opens(m, [&] { ClickMenu(&Main(), {"&Help", "&Update Ledgerwick"}); });
            x_.Key("Return");  // Yes
            EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(box); })) << x_.DescribeAll();
            ASSERT_TRUE(x_.WaitFor([&] { return server_.Holding(); })) << x_.DescribeAll();
            // The window answers while the server holds the download.
            EXPECT_TRUE(OnGui([] { return RunGoing(); }, 2000).value_or(false));
            switch (how) {
                case TStop::Esc:
                    BringUp(m);
                    x_.Key("Escape");
                    break;
                case TStop::Close: x_.AskClose(m); break;
                case TStop::Signal:
                    OnGui([] {
                        SimulateSignal(SIGTERM);
                        return true;
                    });
                    break;
            }
            EXPECT_TRUE(x_.WaitFor([&] { return !OnGui([] { return RunGoing(); }).value_or(true); }, 2000));
            if (how != TStop::Esc) {
                EXPECT_TRUE(x_.WaitFor([&] { return Terminated(); })) << x_.DescribeAll();
                EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(m); })) << x_.DescribeAll();
            }
            x_.CaughtUp();
            EXPECT_EQ(OnGui([] { return QApplication::activeModalWidget() != nullptr; }).value_or(true), false)
                << x_.DescribeAll();
        });
        EXPECT_EQ(ReadText(program), "the present version");
        EXPECT_FALSE(std::filesystem::exists(program + "_new"));
        EXPECT_FALSE(std::filesystem::exists(program + "_old"));
        EXPECT_EQ(AnswerOf("Download of new VEXO version failed !\n\nTry again later."), -1);
        EXPECT_NE(Main().Memo1.Lines.Text().find("Program update stopped: nothing was installed."), std::string::npos)
            << Main().Memo1.Lines.Text();
        EXPECT_EQ(Terminated(), how != TStop::Esc);
    }

private:
    LocalHttpServer server_;
};

TEST_F(DesktopUpdate, TheDownloadStopsOnEsc) { Run(TStop::Esc); }
TEST_F(DesktopUpdate, TheDownloadStopsOnTheMainWindowsClose) { Run(TStop::Close); }
TEST_F(DesktopUpdate, TheDownloadStopsOnASignal) { Run(TStop::Signal); }

// The program itself on the desktop, its script showing a box ("message=")
// that waits for the user: the window manager's close of the main window,
// which the box blocks, ends the box and the program; SIGTERM ends it with
// exit status 1, on the display as headless, the box open or not.
class ProgramBoxesOnDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = DesktopDisplay();
        if (display_.empty() || !x_.Open(display_)) {
            if (DesktopRequired()) FAIL() << "no X server on \"" << display_ << "\"";
            GTEST_SKIP() << "no X display";
        }
        root_ = std::make_unique<TempDir>("lw-boxes");
        std::filesystem::create_directories(root_->File("home"));
        TempDir::Write(root_->File("job.lw_bat"),
                       "[Ledgerwick_Script_V1.00]\r\nLines=1\r\n1=message=Waiting for the user\r\n");
    }
    void TearDown() override {
        if (pid_ > 0) WaitProgram(pid_, 1);
    }
    // The program on the desktop (with the script running when Script),
    // once its main window is shown; returns it.
    XWin Start(bool Script) {
        std::vector<std::string> args;
        if (Script) args = {"/macro.load=job.lw_bat", "/macro.run"};
        pid_ = StartProgram(args, root_->File(""), root_->File("home"), root_->File("stderr.txt"),
                            {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"});
        EXPECT_GT(pid_, 0);
        x_.FollowProcess(static_cast<unsigned long>(pid_));
        const XWin main = x_.WaitTitled("Brindlecore - Ledgerwick");
        EXPECT_NE(main, 0u) << Stderr();
        return main;
    }
    std::string Stderr() const { return TempDir::Read(root_->File("stderr.txt")); }
    int Ended() {
        const int status = WaitProgram(pid_, 20);
        pid_ = -1;
        const std::string err = Stderr();
        EXPECT_EQ(err.find("AddressSanitizer"), std::string::npos) << err;
        EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;
        return status;
    }

    std::string display_;
    TXDesktop x_;
    std::unique_ptr<TempDir> root_;
    pid_t pid_ = -1;
};

TEST_F(ProgramBoxesOnDesktop, TheMainWindowsCloseOrSigtermEndsTheProgramWhileItsScriptsBoxWaits) {
    for (const bool signal : {false, true}) {
        SCOPED_TRACE(signal ? "SIGTERM" : "the window manager's close");
        const XWin main = Start(true);
        ASSERT_NE(main, 0u);
        const XWin box = x_.WaitTitled("Ledgerwick - Script message");
        ASSERT_NE(box, 0u) << Stderr();
        if (signal)
            kill(pid_, SIGTERM);
        else
            x_.AskClose(main);
        const auto asked = std::chrono::steady_clock::now();
        const int status = Ended();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
        EXPECT_LT(took, 2.0) << Stderr();  // and with it the box
        // A signal's end; the close stopped the script: a failed command.
        EXPECT_EQ(status, 1) << Stderr();
    }
}

TEST_F(ProgramBoxesOnDesktop, SigtermOnTheDisplayEndsWithStatus1) {
    ASSERT_NE(Start(false), 0u);
    kill(pid_, SIGTERM);
    EXPECT_EQ(Ended(), 1) << Stderr();
    // Closed as a close closes it: the settings written.
    EXPECT_NE(TempDir::Read(root_->File("home") + "/registry.ini").find("Width="), std::string::npos) << Stderr();
}

// ---- What the start-up script opens, and where windows open

// The program started with a script to run ("/macro.load=… /macro.run"):
// the file-list dialog and the message box the script opens come up over
// the main window once it is shown, owned by it (WM_TRANSIENT_FOR), and
// the script goes on after each is answered, as from Script > Run.
TEST_F(Desktop, TheStartUpScriptsDialogAndBoxComeUpOverTheMainWindowAndTheScriptGoesOn) {
    TempDir dir("lw-startup");
    const std::filesystem::path run = std::filesystem::path(dir.Path()) / "run", home = std::filesystem::path(dir.Path()) / "home";
    std::filesystem::create_directories(run);
    std::filesystem::create_directories(home);
    WriteAll(run / "array_1.txt", "ID\tA\r\np1\t1\r\n");
    WriteAll(run / "array_2.txt", "ID\tA\r\np1\t2\r\n");
    WriteAll(run / "s.lw_bat",
             "[Ledgerwick_Script_V1.00]\r\nLines=5\r\n1=file.clear\r\n2=file.addall=array_*.txt\r\n"
             "3=file.select\r\n4=message=after the list\r\n5=exit\r\n");
    const std::string err = dir / "stderr.txt";
    const pid_t pid = StartProgram({"/macro.load=s.lw_bat", "/macro.run"}, run.string(), home.string(), err,
                                   {"DISPLAY=" + DesktopDisplay(), "QT_QPA_PLATFORM=xcb"});
    ASSERT_GT(pid, 0);
    TXDesktop x;
    ASSERT_TRUE(x.Open(DesktopDisplay()));
    x.FollowProcess(static_cast<unsigned long>(pid));
    // A wait for a window ends as soon as the program has ended.
    int status = -1;
    bool ended = false;
    // A test that fails half-way leaves no program behind.
    struct TEnd {
        pid_t Pid;
        bool& Ended;
        ~TEnd() {
            if (!Ended) WaitProgram(Pid, 0);
        }
    } end{pid, ended};
    auto shown = [&](const char* title) {
        XWin w = 0;
        TXDesktop::WaitFor([&] {
            int st = 0;
            if (!ended && waitpid(pid, &st, WNOHANG) == pid) {
                ended = true;
                status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            }
            return ended || ((w = x.Titled(title)) != 0 && x.WaitPlaced(w));
        });
        return ended ? XWin(0) : w;
    };
    const XWin main = shown("Brindlecore - Ledgerwick");
    ASSERT_NE(main, 0u) << "status " << status << "\n" << ReadAll(err);
    for (const char* title : {"File list", "Ledgerwick - Script message"}) {
        SCOPED_TRACE(title);
        const XWin w = shown(title);
        ASSERT_NE(w, 0u) << "status " << status << "\n" << x.DescribeAll() << ReadAll(err);
        EXPECT_TRUE(x.Mapped(main));
        EXPECT_EQ(x.TransientFor(w), main) << x.DescribeAll();
        const std::vector<XWin> order = x.Stacking();
        EXPECT_FALSE(order.empty() || order.back() != w) << x.DescribeAll();
        EXPECT_TRUE(TXDesktop::WaitFor([&] { return x.Focus() == w; }, kSettled)) << x.DescribeAll();
        x.Key("Return");  // OK
        EXPECT_TRUE(TXDesktop::WaitFor([&] { return !x.Titled(title); }, kSettled)) << x.DescribeAll();
    }
    // The script's last line ends the program.
    if (!ended) status = WaitProgram(pid, 30);
    ended = true;
    const std::string log = ReadAll(err);
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("after the list"), std::string::npos) << log;
    EXPECT_EQ(log.find("runtime error"), std::string::npos) << log;
}

// Every viewer opened from the main window, one after another and each left
// open, and a viewer's new window opened from it: as the X server frames
// them, none on its opener's spot nor on another window's, the whole frame
// on the screen.
TEST_F(Desktop, EveryViewerOpensOffItsOpenersSpotAndEveryOtherWindowsWholeOnTheScreen) {
    const XWin m = XOf(&Main());
    const QRect screen = *OnGui([] { return QGuiApplication::primaryScreen()->geometry(); });
    std::vector<std::pair<std::string, XWin>> shown{{"the main window", m}};
    auto expectApart = [&](const std::string& what, XWin w, XWin opener) {
        AsUser([&] {
            ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(w); })) << what << "\n" << x_.DescribeAll();
            ASSERT_TRUE(x_.WaitPlaced(w)) << what << "\n" << x_.DescribeAll();
            const TXRect f = x_.Frame(w);
            EXPECT_TRUE(screen.contains(QRect(f.X, f.Y, f.W, f.H))) << what << ": " << x_.Describe(w);
            const TXRect o = x_.Frame(opener);
            EXPECT_GT(std::abs(f.X - o.X) + std::abs(f.Y - o.Y), 6) << what << " on its opener's spot\n" << x_.DescribeAll();
            for (const auto& [name, other] : shown) {
                if (other == w || !x_.Mapped(other)) continue;
                const TXRect g = x_.Frame(other);
                EXPECT_GT(std::abs(f.X - g.X) + std::abs(f.Y - g.Y), 6) << what << " on the spot of " << name << "\n"
                                                                        << x_.DescribeAll();
            }
        });
        shown.push_back({what, w});
    };
    std::map<std::string, TForm*> opened;
    for (const char* cls : {"TBrindle_ScatterPlot", "TProfileViewer", "TBrindle_MCA", "TCV_Form", "TBrindle_RatioView",
                            "TMacroEditor", "TfTableEditor"}) {
        SCOPED_TRACE(cls);
        // Opened from the main window, whichever window has the keys.
        TForm* f = nullptr;
        for (const TWindowCase& c : Windows())
            if (c.Name == cls) f = Opened(c);
        ASSERT_TRUE(f);
        opened[cls] = f;
        expectApart(cls, XOf(f), m);
    }
    // A viewer's own new window, opened from it.
    const struct {
        const char* From;
        std::function<TForm*(TForm*)> Open;
    } fromViewers[] = {
        {"TBrindle_ScatterPlot",
         [](TForm* f) -> TForm* {
             TForm* w = dynamic_cast<TBrindle_ScatterPlot*>(f)->Window_NewClick(nullptr);
             w->Show();
             return w;
         }},
        {"TProfileViewer", [](TForm* f) -> TForm* { return dynamic_cast<TProfileViewer*>(f)->New1Click(); }},
    };
    for (const auto& c : fromViewers) {
        SCOPED_TRACE(std::string("new window of ") + c.From);
        TForm* from = opened[c.From];
        TForm* w = *OnGui([&] {
            THandlerScope h(from);
            return c.Open(from);
        });
        Tick();
        ASSERT_TRUE(w);
        expectApart(std::string("the new window of ") + c.From, XOf(w), XOf(from));
    }
}


// The ratio view's Copy canvas puts the view's picture on the desktop's
// clipboard: the image another program pastes (xclip, as PNG) is the
// view's canvas, with the bars and axes the screen shows, not a white page.
std::vector<unsigned> ClipboardPng(int& W, int& H) {
    const std::string file = std::filesystem::temp_directory_path() / ("lw-clip-" + std::to_string(::getpid()) + ".png");
    const std::string cmd = "DISPLAY=" + DesktopDisplay() + " timeout 5 xclip -o -selection clipboard -t image/png > '" +
                            file + "' 2>/dev/null";
    std::vector<unsigned> out;
    W = H = 0;
    if (std::system(cmd.c_str()) != 0) return out;
    QImage img(QString::fromStdString(file));
    std::filesystem::remove(file);
    if (img.isNull()) return out;
    img = img.convertToFormat(QImage::Format_RGB32);
    W = img.width();
    H = img.height();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) out.push_back(unsigned(img.pixel(x, y)) & 0xFFFFFFu);
    return out;
}

TEST_F(Desktop, TheRatioViewsCopyCanvasPutsItsPictureOnTheClipboard) {
    std::string t = "ID\tx\ty\tflag\tName\r\n";
    for (int i = 1; i <= 200; ++i)
        t += "P" + std::to_string(i) + "\t" + std::to_string(100 + 37 * i % 900) + "\t" +
             std::to_string(120 + 53 * i % 800) + "\tP\tgene" + std::to_string(i) + "\r\n";
    WriteText(WorkFile("table.txt"), t);
    const XWin m = XOf(&Main());
    AsUser([&] { x_.WaitFor([&] { return x_.Mapped(m) && x_.Focus() == m; }); });
    TForm* plot = FromDataView("Scatter plot", {"2", "3", "4", "5"}, "TBrindle_ScatterPlot");
    ASSERT_TRUE(plot);
    plot->SetBounds(60, 60, 792, 560);
    Tick();
    const XWin p = XOf(plot);
    AsUser([&] {
        BringUp(p);
        TRatioViewShown shown;
        ASSERT_NO_FATAL_FAILURE(OpenRatioView(*this, shown));
        ASSERT_EQ(shown.Box, 0u) << "no spot is skipped";
        TBrindle_RatioView* view = shown.View;
        const XWin r = shown.Window;
        BringUp(r);
        x_.DropSelections();
        // The canvas on the screen, as the user sees it.
        const QPoint at = OnScreen(view, r, 0, 0);
        const auto size = *OnGui([view] { return std::pair{view->ClientWidth(), view->ClientHeight()}; });
        const std::vector<unsigned> screen = x_.Picture({at.x(), at.y(), size.first, size.second});
        ASSERT_FALSE(screen.empty());
        OnGui([view] {
            view->Edit_CopyCanvas.Click();
            return true;
        });
        ASSERT_TRUE(TXDesktop::WaitFor([] { return ClipboardTargets().find("image/png") != std::string::npos; }))
            << ClipboardTargets();
        int w = 0, h = 0;
        const std::vector<unsigned> copied = ClipboardPng(w, h);
        ASSERT_FALSE(copied.empty()) << "no PNG image on the clipboard";
        EXPECT_EQ(w, size.first);
        EXPECT_EQ(h, size.second);
        // Every pixel the view draws on the screen in its inks (the colours
        // of its bars, axes and labels: neither its background nor white,
        // nor the edge of a letter blended into the background) is in the
        // copy at its place; only the background may differ (the copy's is
        // white).
        const TColor face = *OnGui([view] { return view->Color; });
        const unsigned background = unsigned(GetRValue(face) << 16 | GetGValue(face) << 8 | GetBValue(face));
        std::map<unsigned, std::size_t> counts;
        for (unsigned c : screen) ++counts[c];
        std::size_t inks = 0, moved = 0;
        for (std::size_t i = 0; i < screen.size() && i < copied.size(); ++i) {
            if (screen[i] == background || screen[i] == 0xFFFFFFu || counts[screen[i]] * 200 < screen.size()) continue;
            ++inks;
            moved += copied[i] == screen[i] ? 0 : 1;
        }
        EXPECT_GT(inks * 100, screen.size()) << "the view shows nothing but its background";
        EXPECT_EQ(moved, 0u) << "of " << inks << " pixels drawn on the screen";
        const auto white = std::size_t(std::count(copied.begin(), copied.end(), 0xFFFFFFu));
        EXPECT_LT(white * 100, copied.size() * 99) << "the copy is white";
        x_.AskClose(r);
        EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(r); }));
    });
}

// The scatter plot's Window > New (Ctrl+W): the copy opens 50 pixels right
// of and below the plot (where the screen has room for it there), its frame
// off the plot's spot, the plot still shown beside it.
TEST_F(Desktop, TheScatterPlotsNewWindowOpens50PixelsRightOfAndBelowThePlot) {
    TForm* plot = OpenCase("TBrindle_ScatterPlot");
    ASSERT_TRUE(plot);
    OnGui([plot] {
        plot->SetBounds(120, 20, 600, 520);  // room below it for the copy: the plot squares itself tall
        return true;
    });
    Tick();
    const XWin p = XOf(plot);
    AsUser([&] {
        BringUp(p);
        ASSERT_TRUE(x_.WaitPlaced(p)) << x_.DescribeAll();
        const TXRect fp = x_.Frame(p);
        const auto before = x_.Windows();
        x_.Key("ctrl+w");
        const XWin c = x_.WaitNew(before);
        ASSERT_NE(c, 0u) << "no copy came\n" << x_.DescribeAll();
        ASSERT_TRUE(x_.WaitPlaced(c)) << x_.DescribeAll();
        const TXRect fc = x_.Frame(c);
        EXPECT_EQ(fc.X - fp.X, 50) << x_.Describe(p) << "\n" << x_.Describe(c);
        EXPECT_EQ(fc.Y - fp.Y, 50) << x_.Describe(p) << "\n" << x_.Describe(c);
        EXPECT_TRUE(x_.Mapped(p));
        x_.AskClose(c);
        EXPECT_TRUE(x_.WaitFor([&] { return !x_.Windows().count(c) || !x_.Mapped(c); }));
    });
}

// The ratio view of a scatter plot (Ctrl+R) is the plot's own; closed, the
// plot takes its ratio view with it: no view stays on the screen without
// the window that owns it.
TEST_F(Desktop, TheScatterPlotsRatioViewGoesWithThePlotAndIsNeverLeftUnowned) {
    TForm* plot = OpenCase("TBrindle_ScatterPlot");
    ASSERT_TRUE(plot);
    OnGui([plot] {
        plot->SetBounds(60, 60, 792, 560);
        return true;
    });
    Tick();
    const XWin p = XOf(plot);
    AsUser([&] {
        BringUp(p);
        TRatioViewShown shown;
        ASSERT_NO_FATAL_FAILURE(OpenRatioView(*this, shown));
        const XWin r = shown.Window;
        if (shown.Box) {
            TXDesktop::WaitFor([&] { return x_.Focus() == shown.Box; });
            x_.Key("Return");
            ASSERT_TRUE(x_.WaitFor([&] { return !x_.Mapped(shown.Box); })) << x_.DescribeAll();
        }
        ASSERT_NO_FATAL_FAILURE(ExpectOwnedBy(r, p));
        x_.AskClose(p);
        // Until it is gone, it keeps its owner.
        ASSERT_TRUE(x_.WaitFor([&] {
            EXPECT_TRUE(!x_.Windows().count(r) || !x_.Mapped(r) || x_.TransientFor(r) != 0)
                << x_.Describe(r) << " is shown without an owner";
            return !x_.Mapped(p) && (!x_.Windows().count(r) || !x_.Mapped(r));
        })) << x_.DescribeAll();
    });
}

// The mosaic of the Data view's Heatmap at the size the line graph opens at:
// a right click on a row's name (the margin left of the mosaic) opens the
// row menu for that row, one on a column's name (the margin below it) the
// row menu for that column, and one on a cell the cell's menu.
TEST_F(Desktop, TheMosaicsHeadersOpenTheRowMenuAtTheSizeTheLineGraphOpensAt) {
    auto* cv = dynamic_cast<TCV_Form*>(OpenCase("TCV_Form"));
    ASSERT_TRUE(cv);
    ASSERT_GE(cv->FD.LineCount, 2);
    const XWin w = XOf(cv);
    struct TPlace {
        const char* What;
        std::function<QPoint(const TCV_Form&)> At;  // in the paint box
        const char* Entry;                          // an entry of the menu that opens
        int Row, Col;                               // what the click chose (-1: any below 1)
    };
    const TPlace places[] = {
        {"row 2's name", [](const TCV_Form& f) { return QPoint(f.CV.Left / 2, f.CV.Bottom - f.YTilde - f.YTilde / 2); },
         "&Delete", 2, -1},
        {"column 2's name",
         [](const TCV_Form& f) {
             const double cw = MosaicCellWidth(f, Mosaic_ColumnCount(f.FD));
             return QPoint(f.CV.Left + int(cw), f.CV.Bottom + 12);
         },
         "&Delete", -1, 2},
        {"the cell of row 1, column 2",
         [](const TCV_Form& f) {
             const double cw = MosaicCellWidth(f, Mosaic_ColumnCount(f.FD));
             return QPoint(f.CV.Left + int(cw), f.CV.Bottom - f.YTilde / 2);
         },
         "View &row profile", 1, 2},
    };
    for (const TPlace& p : places) {
        SCOPED_TRACE(p.What);
        AsUser([&] {
            BringUp(w);
            const QRect box = OnScreenOf(&cv->PBox1, w);
            const QPoint at = *OnGui([&] { return p.At(*cv); });
            x_.Click(box.x() + at.x(), box.y() + at.y(), 3);
            ASSERT_TRUE(TXDesktop::WaitFor(PopupOpen, kSettled)) << "no menu at " << at.x() << "," << at.y();
            const bool entry = *OnGui([&] {
                auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!m) return false;
                for (QAction* a : m->actions())
                    if (a->isVisible() && a->text() == QString::fromLatin1(p.Entry)) return true;
                return false;
            });
            EXPECT_TRUE(entry) << "the menu has no " << p.Entry;
            const auto chosen = *OnGui([&] { return std::pair{cv->TheRow, cv->TheCol}; });
            if (p.Row > 0)
                EXPECT_EQ(chosen.first, p.Row);
            else
                EXPECT_LT(chosen.first, 1);
            if (p.Col > 0)
                EXPECT_EQ(chosen.second, p.Col);
            else
                EXPECT_LT(chosen.second, 1);
            x_.Key("Escape");
            ASSERT_TRUE(TXDesktop::WaitFor([] { return !PopupOpen(); }, kSettled));
        });
    }
}

// Tools > Customize of a line graph: the tool window comes up above it, 50
// pixels below its top with its right edge 10 pixels inside the line
// graph's.
TEST_F(Desktop, TheCustomizerLiesBelowTheLineGraphsTopInsideItsRightEdge) {
    auto* cv = dynamic_cast<TCV_Form*>(OpenCase("TCV_Form"));
    ASSERT_TRUE(cv);
    const XWin g = XOf(cv);
    AsUser([&] {
        BringUp(g);
        const XWin t = Opens(g, [&] { ClickMenu(cv, {"&Tools", "&Customize"}); }, true, false);
        ASSERT_TRUE(t);
        const TXRect a = x_.Frame(t), b = x_.Frame(g);
        // Frames differ from the windows' own places by the window
        // manager's borders: a few pixels.
        EXPECT_NEAR(a.Y, b.Y + 50, 8) << x_.Describe(t) << " over " << x_.Describe(g);
        EXPECT_NEAR(a.X + a.W, b.X + b.W - 10, 8) << x_.Describe(t) << " over " << x_.Describe(g);
        x_.AskClose(t);
        EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(t); }));
    });
}

// The customizer belongs on the desktop to the line graph that made it
// (transient for it, not for the program's hidden leader window), also when
// another line graph shows it again.
TEST_F(Desktop, TheCustomizerIsTransientForTheLineGraphThatMadeIt) {
    auto* cv = dynamic_cast<TCV_Form*>(OpenCase("TCV_Form"));
    ASSERT_TRUE(cv);
    const XWin g = XOf(cv);
    AsUser([&] {
        BringUp(g);
        const XWin t = Opens(g, [&] { ClickMenu(cv, {"&Tools", "&Customize"}); }, true, false);
        ASSERT_TRUE(t);
        EXPECT_EQ(x_.TransientFor(t), g) << x_.Describe(t) << " is not owned by " << x_.Describe(g) << "\n"
                                         << x_.DescribeAll();
        x_.AskClose(t);
        EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(t); }));
    });
}

}  // namespace
}  // namespace lwtest

namespace lwtest {
namespace {

// ---- Every end of the main window is the one final stop

const char* const kRearrangeSwap = "[Fennmarker dictionary V1.00]\r\nReplace=no\r\nAssign 1=1\r\nAssign 2=3\r\n";

// The program on the desktop running a start-up script that rearranges a
// table of 300 lines (a poll after its result is open), its run held there
// (LEDGERWICK_TEST_HOLD), an earlier result beside it.
class ProgramEndsOnDesktop : public ProgramBoxesOnDesktop {
protected:
    void SetUp() override {
        ProgramBoxesOnDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string table = "ID\tA\tB\r\n";
        for (int i = 0; i < 300; ++i) table += "p" + std::to_string(i) + "\t1\t2\r\n";
        TempDir::Write(root_->File("t.txt"), table);
        TempDir::Write(root_->File("cols.LW_SCF"), kRearrangeSwap);
        TempDir::Write(root_->File("t.txt_new"), "the earlier result\r\n");
        TempDir::Write(root_->File("sort.lw_bat"), "[Ledgerwick_Script_V1.00]\r\nLines=3\r\n1=file.add=t.txt\r\n"
                                                   "2=rearrangecolumns.load=cols.LW_SCF\r\n"
                                                   "3=rearrangecolumns.execute\r\n");
        std::filesystem::create_directories(root_->File("hold"));
    }
    // Started with the script; true once its run is held.
    bool StartHeld(const std::vector<std::string>& Extra = {}) {
        std::vector<std::string> env = {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb",
                                        "LEDGERWICK_TEST_HOLD=" + root_->File("hold")};
        env.insert(env.end(), Extra.begin(), Extra.end());
        pid_ = StartProgram({"/macro.load=sort.lw_bat", "/macro.run"}, root_->File(""), root_->File("home"),
                            root_->File("stderr.txt"), env);
        if (pid_ <= 0) return false;
        x_.FollowProcess(static_cast<unsigned long>(pid_));
        return TXDesktop::WaitFor([&] { return std::filesystem::exists(root_->File("hold/held")); }, 120000);
    }
    bool HasTemporary() const {
        for (const auto& e : std::filesystem::directory_iterator(root_->Path()))
            if (e.path().filename().string().rfind(".t.txt_new.tmp-", 0) == 0) return true;
        return false;
    }
    void ExpectEarlierResultKept() {
        EXPECT_EQ(TempDir::Read(root_->File("t.txt_new")), "the earlier result\r\n");
        EXPECT_FALSE(HasTemporary());
    }
};

// Idle but for the script's box: the main window destroyed from outside
// ends the box and the program, as the close does.
TEST_F(ProgramBoxesOnDesktop, TheMainWindowDestroyedFromOutsideEndsTheProgramWhileItsScriptsBoxWaits) {
    const XWin main = Start(true);
    ASSERT_NE(main, 0u);
    const XWin box = x_.WaitTitled("Ledgerwick - Script message");
    ASSERT_NE(box, 0u) << Stderr();
    x_.Destroy(main);
    // The close stopped the script: a failed command.
    EXPECT_EQ(Ended(), 1) << Stderr();
    EXPECT_TRUE(x_.Windows().empty());
}

// Mid-run, the run's abort question open (Esc): the main window destroyed
// from outside answers it with its stopping answer, the run stops and the
// program ends; the earlier result stays.
TEST_F(ProgramEndsOnDesktop, TheMainWindowDestroyedFromOutsideMidRunEndsTheAbortQuestionAndTheProgram) {
    ASSERT_TRUE(StartHeld()) << Stderr();
    const XWin main = x_.WaitTitled("Brindlecore - Ledgerwick");
    ASSERT_NE(main, 0u) << Stderr();
    x_.Activate(main);
    ASSERT_TRUE(TXDesktop::WaitFor([&] { return x_.Focus() == main; })) << x_.DescribeAll();
    x_.Key("Escape");
    ASSERT_TRUE(x_.CaughtUp());
    TempDir::Write(root_->File("hold/release"), "");
    const XWin question = x_.WaitTitled("Ledgerwick");
    ASSERT_NE(question, 0u) << Stderr() << x_.DescribeAll();
    x_.Destroy(main);
    EXPECT_EQ(Ended(), 1) << Stderr();
    ExpectEarlierResultKept();
}

// A run that no longer lets events through: SIGTERM ends the program on
// the display too, with status 1, its temporaries gone.
TEST_F(ProgramEndsOnDesktop, ASignalEndsAProgramWhoseRunLetsNoEventsThrough) {
    ASSERT_TRUE(StartHeld({"LEDGERWICK_TEST_HOLD_STALL=1"})) << Stderr();
    EXPECT_TRUE(HasTemporary());
    kill(pid_, SIGTERM);
    EXPECT_EQ(Ended(), 1) << Stderr();
    EXPECT_NE(Stderr().find("did not end within 2 s of the signal"), std::string::npos) << Stderr();
    ExpectEarlierResultKept();
}

// A box comes up with the keys however loaded the machine is: the
// script's box takes the focus while busy processes keep every core busy.
TEST_F(ProgramBoxesOnDesktop, TheScriptsBoxTakesTheKeysUnderLoad) {
    struct TBusy {
        std::vector<pid_t> Pids;
        ~TBusy() {
            for (pid_t p : Pids) kill(p, SIGKILL);
            for (pid_t p : Pids) waitpid(p, nullptr, 0);
        }
    } busy;
    const long cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
    for (long i = 0; i < 2 * cores; ++i) {
        const pid_t p = fork();
        if (p == 0) {
            volatile unsigned long n = 0;
            for (;;) n = n + 1u;
        }
        if (p > 0) busy.Pids.push_back(p);
    }
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NE(Start(true), 0u);
        const XWin box = x_.WaitTitled("Ledgerwick - Script message", 60000);
        EXPECT_NE(box, 0u) << Stderr();
        if (box) {
            EXPECT_TRUE(TXDesktop::WaitFor([&] { return x_.Focus() == box; }, 30000)) << x_.DescribeAll();
        }
        kill(pid_, SIGTERM);
        EXPECT_EQ(Ended(), 1) << Stderr();
    }
}

}  // namespace
}  // namespace lwtest
