// Every window the program opens, by every opener that opens it, on a
// desktop with a window manager (Xvfb and openbox): the opener is used as a
// user uses it (clicks and keys through the X server), and the window that
// comes is shown, owned as the program's windows are owned, placed by the one
// rule (not on its opener's spot, its whole frame on the screen), has the
// keys and answers them, and closes. The table's rows are checked against
// the sources: a window class, a Data view kind, a "Window > New" entry or a
// place that makes a window, each without a row, fails.
//
// The file dialogs are checked here too: a file dialog picks a name, and the
// Delete keys in it delete nothing.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pages/batch/DataViewPage.h"
#include "root/Form1.h"
#include "tests/desktop/XDesktop.h"
#include "tests/qt/ScreenSupport.h"
#include "tests/qt/WindowOpeners.h"
#include "toolkit/qt/QtScreen.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Placement.h"
#include "viewers/MCA.h"
#include "viewers/RatView.h"
#include "viewers/ScatPlot.h"

namespace lwtest {
namespace {

using namespace lw;
namespace fs = std::filesystem;

// ---- what the sources hold

// The sources' text without comments.
std::string CodeOf(const fs::path& p) {
    std::ifstream in(p);
    std::string code;
    for (std::string l; std::getline(in, l);) {
        const std::size_t c = l.find("//");
        code += (c == std::string::npos ? l : l.substr(0, c)) + "\n";
    }
    return code;
}

std::map<std::string, std::string> Sources() {
    std::map<std::string, std::string> out;  // path from the root -> code
    const fs::path root(LW_SOURCE_DIR);
    for (const char* top : {"pages", "profileviewer", "root", "services", "toolkit", "viewers"})
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".h"))
                out[fs::relative(e.path(), root).string()] = CodeOf(e.path());
        }
    return out;
}

// Every window class: a class made from TForm.
std::set<std::string> WindowClassesInSources(const std::map<std::string, std::string>& src) {
    std::set<std::string> out;
    static const std::regex form(R"re(\bclass\s+(\w+)\s*(?:final\s*)?:\s*public\s+(?:lw::)?TForm\b)re");
    for (const auto& [path, code] : src)
        for (std::sregex_iterator it(code.begin(), code.end(), form), end; it != end; ++it) out.insert((*it)[1]);
    return out;
}

// The Data view's kinds: the items its list is filled with (blank ones
// separate groups).
std::vector<std::string> DataViewKindsInSources(const std::map<std::string, std::string>& src) {
    std::vector<std::string> out;
    auto it = src.find("pages/batch/DataViewPage.cpp");
    if (it == src.end()) return out;
    static const std::regex list(R"re(for\s*\(\s*const\s+char\s*\*\s*item\s*:\s*\{([^}]*)\}\s*\)\s*DataView_LB1\.Items\.Add)re");
    std::smatch m;
    if (!std::regex_search(it->second, m, list)) return out;
    static const std::regex literal(R"re("([^"]*)")re");
    const std::string items = m[1];
    for (std::sregex_iterator i(items.begin(), items.end(), literal), end; i != end; ++i)
        if ((*i)[1].str().find_first_not_of(' ') != std::string::npos) out.push_back((*i)[1]);
    return out;
}

// The files whose window menus have a "New" entry.
std::set<std::string> WindowNewEntriesInSources(const std::map<std::string, std::string>& src) {
    std::set<std::string> out;
    static const std::regex entry(R"re(\b[Ww]indow\w*\s*,\s*(?:\w+\s*,\s*)?"&?New")re");
    for (const auto& [path, code] : src)
        if (std::regex_search(code, entry)) out.insert(path);
    return out;
}

// Where windows are made: a window class created (CreateForm, make_unique,
// new) in a file, as "file: class".
std::set<std::string> WindowsMadeInSources(const std::map<std::string, std::string>& src,
                                           const std::set<std::string>& classes) {
    std::set<std::string> out;
    static const std::regex made(R"re(\b(?:CreateForm\s*<|make_unique\s*<|new\s+)\s*(\w+)\b)re");
    for (const auto& [path, code] : src)
        for (std::sregex_iterator it(code.begin(), code.end(), made), end; it != end; ++it)
            if (classes.count((*it)[1])) out.insert(path + ": " + (*it)[1].str());
    return out;
}

// ---- the table

enum class TOwner {
    Main,    // the main window owns it (the window manager: no owner or the main window)
    Opener,  // the window whose menu opened it
    Plot,    // the scatter plot the opener came from
};
enum class TPlace {
    Rule,        // the placement rule: not on the opener's spot, whole on the screen
    Offset50,    // 50 pixels right of and below its opener's frame
    Customizer,  // 50 pixels below its opener's top, its right edge 10 pixels inside the opener's
};

class WindowsDesktop;

struct TRow {
    std::string Window;  // the class of the window that opens
    std::string Opener;  // as the user names it
    // The places in the sources this row opens through ("file: class"), and
    // the Data view kind or "Window > New" file it stands for.
    std::vector<std::string> Sites;
    std::string Kind, NewEntryFile;
    TOwner Owner = TOwner::Main;
    TPlace Place = TPlace::Rule;
    // The change this row waits for, made elsewhere ("" : none): the row
    // fails until it lands.
    std::string WaitsFor;
    // The opener made and shown (on the program's thread): the window whose
    // control the user uses (nullptr: the main window).
    std::function<TForm*(WindowsDesktop&)> Prepare;
    // What the user does in the opener (on the driver thread).
    std::function<void(WindowsDesktop&, TForm* opener, XWin openerWindow)> Use;
    // After the window has opened and been checked, before it closes (on
    // the driver thread; optional).
    std::function<void(WindowsDesktop&, TForm* opener, TForm* opened)> After;
};

class WindowsDesktop : public ScreenWindowsTest {
public:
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
    void TearDown() override {
        if (keys_) QCoreApplication::instance()->removeEventFilter(keys_);
        delete keys_;
        keys_ = nullptr;
        ScreenWindowsTest::TearDown();
    }

    static XWin XOf(const TComponent* f) {
        return OnGui([f] { return XWindowOf(ScreenWidget(f)); }).value_or(0);
    }

    // The main window framed by the window manager and showing the Data view.
    TForm* MainOnDataView() {
        TForm1& f = Main();
        f.ShowPage(f.DataView_TS);
        Tick();
        const XWin m = XOf(&f);
        AsUser([&] {
            ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(m) && x_.Client(m).Y > x_.Frame(m).Y; })) << x_.DescribeAll();
        });
        return nullptr;
    }
    // A viewer as the Data view hands it over (the model's path: the row's
    // subject is what opens from it), framed by the window manager.
    TForm* Viewer(const std::string& kind, const std::vector<std::string>& columns, const std::string& cls) {
        MainOnDataView();
        TForm* v = FromDataView(kind, columns, cls);
        if (!v) return nullptr;
        const XWin w = XOf(v);
        AsUser([&] { ASSERT_TRUE(x_.WaitPlaced(w)) << x_.DescribeAll(); });
        return v;
    }

    // ---- the user's part (driver thread)

    void BringUp(XWin w) {
        ASSERT_TRUE(x_.WaitFor([&] { return x_.Mapped(w); }, kSettled)) << x_.DescribeAll();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSettled);
        while (!(x_.Focus() == w && x_.CoveredBy(w) == 0) && std::chrono::steady_clock::now() < end) {
            x_.Activate(w);
            x_.CaughtUp();
        }
        ASSERT_EQ(x_.Focus(), w) << x_.DescribeAll();
    }
    // Where a control lies on the screen, once the program knows where the
    // window manager put its window w.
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
    void ClickOn(const TComponent* control, XWin w) {
        const QRect r = OnScreenOf(control, w);
        x_.Click(r.center().x(), r.center().y());
    }
    // A path of a window's menu bar chosen with the mouse.
    void ClickMenu(const TForm* f, const std::vector<std::string>& path) {
        for (std::size_t i = 0; i < path.size(); ++i) {
            const QString want = QString::fromStdString(path[i]);
            std::optional<QPoint> at;
            TXDesktop::WaitFor(
                [&] {
                    at = *OnGui([&, i] { return MenuEntryAt(f, i == 0, want); });
                    return at.has_value();
                },
                kSettled);
            ASSERT_TRUE(at) << "no menu entry " << path[i];
            x_.Click(at->x(), at->y());
        }
    }
    // A Data view kind chosen in its list, the columns typed and "View plot" clicked.
    void ViewPlot(const std::string& kind, const std::vector<std::string>& columns, XWin main) {
        TDataViewPage& p = *Form1->DataViewPage;
        const std::optional<QPoint> item = *OnGui([&]() -> std::optional<QPoint> {
            auto* lb = qobject_cast<QListWidget*>(static_cast<QWidget*>(ScreenWidget(&p.DataView_LB1)));
            if (!lb) return std::nullopt;
            const int i = p.DataView_LB1.Items.IndexOf(kind);
            if (i < 0) return std::nullopt;
            lb->scrollToItem(lb->item(i));
            return lb->viewport()->mapToGlobal(lb->visualItemRect(lb->item(i)).center());
        });
        ASSERT_TRUE(item) << "no Data view kind " << kind;
        OnScreenOf(&p.DataView_LB1, main);
        x_.Click(item->x(), item->y());
        ASSERT_TRUE(x_.WaitFor([&] {
            return *OnGui([&] { return p.DataView_LB1.ItemIndex == p.DataView_LB1.Items.IndexOf(kind); });
        }));
        for (std::size_t k = 0; k < 6; ++k) {
            ClickOn(&p.DataView_Edit[k], main);
            x_.Key("ctrl+a");
            if (k < columns.size())
                x_.Type(columns[k]);
            else
                x_.Key("BackSpace");
        }
        ClickOn(&p.DataView_Edit_Row, main);
        x_.Key("ctrl+a");
        x_.Type("1");
        x_.CaughtUp();
        ClickOn(&p.DataView_ButtonViewPlot, main);
    }

    // The form whose window is w (on the driver thread).
    TForm* FormOf(XWin w) {
        return *OnGui([w]() -> TForm* {
            for (TForm* f : AllWindows())
                if (f->Visible() && XWindowOf(ScreenWidget(f)) == w) return f;
            return nullptr;
        });
    }

    void Run(const TRow& r);

    TXDesktop x_;

private:
    class TKeysSeen : public QObject {
    public:
        using QObject::QObject;
        // The key releases each top-level window has had.
        std::map<QWidget*, int> Releases;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::KeyRelease)
                if (auto* w = qobject_cast<QWidget*>(o)) {
                    const auto* k = static_cast<QKeyEvent*>(e);
                    const std::pair<int, unsigned long long> id{k->key(), k->timestamp()};
                    if (id != last_) ++Releases[w->window()];
                    last_ = id;
                }
            return false;
        }

    private:
        std::pair<int, unsigned long long> last_{0, 0};
    };
    TKeysSeen* keys_ = nullptr;

public:
    int KeysOf(XWin w) {
        return *OnGui([this, w] {
            int n = 0;
            for (const auto& [top, count] : keys_->Releases)
                if (XWindowOf(top) == w) n += count;
            return n;
        });
    }
};

void PrintTo(const TRow& r, std::ostream* os) { *os << r.Window << " from " << r.Opener; }

std::string Waits(const TRow& r) {
    return r.WaitsFor.empty() ? std::string() : "\n  [this row waits for another change: " + r.WaitsFor + "]";
}

void WindowsDesktop::Run(const TRow& r) {
    TForm* opener = r.Prepare(*this);
    ASSERT_FALSE(HasFatalFailure());
    if (!opener) opener = Form1;
    ASSERT_TRUE(opener) << r.Opener << ": no opener";
    const XWin o = XOf(opener);
    ASSERT_TRUE(o);
    TForm* plot = nullptr;  // the scatter plot the opener came from
    if (r.Owner == TOwner::Plot) plot = opener->Owner ? dynamic_cast<TForm*>(opener->Owner) : nullptr;
    TForm* opened = nullptr;
    XWin w = 0;
    AsUser([&] {
        BringUp(o);
        const std::set<XWin> before = x_.Windows();
        r.Use(*this, opener, o);
        ASSERT_FALSE(HasFatalFailure());
        if (r.Window.empty()) {
            // An opener that opens nothing: once the program has handled the
            // input, no window came and the opener keeps the keys.
            x_.CaughtUp();
            for (XWin n : x_.Stacking())
                EXPECT_FALSE(!before.count(n) && x_.Mapped(n)) << r.Opener << " opened " << x_.Describe(n);
            EXPECT_EQ(x_.Focus(), o) << x_.DescribeAll();
            return;
        }
        // The window that takes the keys (a log shown beside it does not).
        TXDesktop::WaitFor(
            [&] {
                for (XWin n : x_.Stacking())
                    if (!before.count(n) && x_.Mapped(n) && !x_.ShownWithoutActivation(n)) return (w = n) != 0;
                return false;
            },
            kSettled);
        ASSERT_TRUE(w) << r.Opener << ": no window opened\n" << x_.DescribeAll() << Waits(r);
        ASSERT_TRUE(x_.WaitPlaced(w)) << x_.DescribeAll();
        opened = FormOf(w);
        ASSERT_TRUE(opened) << x_.Describe(w) << " is no window of the program's";

        // Shown: the opened window is the one the row names.
        const std::string cls = *OnGui([&] { return opened->ClassName(); });
        EXPECT_EQ(cls, r.Window) << r.Opener;

        // Owned: the model's owner and what the window manager is told.
        const XWin told = x_.TransientFor(w);
        const bool modal = *OnGui([&] { return opened->InModal(); });
        TForm* owner = r.Owner == TOwner::Main ? Form1 : r.Owner == TOwner::Opener ? opener : plot;
        if (r.Owner == TOwner::Main) {
            EXPECT_TRUE(told == 0 || told == o) << x_.Describe(w) << " is told to be owned by " << x_.Describe(told);
        } else {
            EXPECT_EQ(*OnGui([&] { return opened->Owner; }), owner)
                << r.Opener << ": " << cls << " is not owned by the window that opened it" << Waits(r);
            EXPECT_TRUE(told == 0 || told == XOf(owner))
                << x_.Describe(w) << " is told to be owned by " << x_.Describe(told) << Waits(r);
        }
        if (modal) {
            EXPECT_EQ(told, o) << x_.Describe(w) << " blocks " << x_.Describe(o) << " without being its own";
        }

        // Placed: by the rule; the whole frame on the screen.
        const TXRect f = x_.Frame(w), of = x_.Frame(o);
        const QRect a = *OnGui([] { return QGuiApplication::primaryScreen()->availableGeometry(); });
        EXPECT_GE(f.X, a.left()) << x_.Describe(w);
        EXPECT_GE(f.Y, a.top()) << x_.Describe(w);
        EXPECT_LE(f.X + f.W, a.left() + a.width()) << x_.Describe(w);
        EXPECT_LE(f.Y + f.H, a.top() + a.height()) << x_.Describe(w);
        switch (r.Place) {
            case TPlace::Rule:
                EXPECT_GT(std::abs(f.X - of.X) + std::abs(f.Y - of.Y), kPlacementNear)
                    << x_.Describe(w) << " opened on its opener's spot, " << x_.Describe(o) << Waits(r);
                break;
            case TPlace::Offset50:
                EXPECT_EQ(f.X, of.X + 50) << x_.Describe(w) << " from " << x_.Describe(o) << Waits(r);
                EXPECT_EQ(f.Y, of.Y + 50) << x_.Describe(w) << " from " << x_.Describe(o) << Waits(r);
                break;
            case TPlace::Customizer:
                EXPECT_EQ(f.Y, of.Y + 50) << x_.Describe(w) << " from " << x_.Describe(o) << Waits(r);
                EXPECT_EQ(f.X + f.W, of.X + of.W - 10) << x_.Describe(w) << " from " << x_.Describe(o) << Waits(r);
                break;
        }

        // Answers keys: it has the keyboard, and a key pressed reaches it.
        TXDesktop::WaitFor([&] { return x_.Focus() == w; }, kSettled);
        EXPECT_EQ(x_.Focus(), w) << x_.Describe(w) << " has not the keyboard\n" << x_.DescribeAll();
        const int keys = KeysOf(w);
        x_.Key("Shift_L");
        EXPECT_TRUE(x_.WaitFor([&] { return KeysOf(w) > keys; }, kSettled)) << x_.Describe(w) << " had no key";

        if (r.After) r.After(*this, opener, opened);

        // Closes: the window manager's close takes it off the screen.
        x_.AskClose(w);
        EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(w); }, kSettled)) << x_.Describe(w) << " did not close";
    });
    Tick();
}

// ---- the rows

TForm* OnMain(WindowsDesktop& t) { return t.MainOnDataView(); }
// The histogram window the program makes at its start, which the Data view's
// histograms fill and show.
TForm* OnMainWithHistogram(WindowsDesktop& t) {
    t.MainOnDataView();
    if (!Brindle_MCA) Brindle_MCA = CreateForm<TBrindle_MCA>(Form1);
    return nullptr;
}

TRow FromDataView(const std::string& kind, const std::string& cls, const std::vector<std::string>& columns,
                  const std::vector<std::string>& sites, std::function<TForm*(WindowsDesktop&)> prepare = OnMain) {
    TRow r;
    r.Window = cls;
    r.Opener = "Data view > " + kind;
    r.Kind = kind;
    r.Sites = sites;
    r.Prepare = std::move(prepare);
    r.Use = [kind, columns](WindowsDesktop& t, TForm*, XWin main) { t.ViewPlot(kind, columns, main); };
    return r;
}

TRow FromMenu(const std::string& cls, const std::string& viewer, const std::vector<std::string>& path,
              std::function<TForm*(WindowsDesktop&)> prepare) {
    TRow r;
    r.Window = cls;
    std::string p;
    for (const std::string& s : path) p += (p.empty() ? "" : " > ") + s;
    p.erase(std::remove(p.begin(), p.end(), '&'), p.end());
    r.Opener = viewer + ": " + p;
    r.Owner = TOwner::Opener;
    r.Prepare = std::move(prepare);
    r.Use = [path](WindowsDesktop& t, TForm* opener, XWin) { t.ClickMenu(opener, path); };
    return r;
}

TForm* OpenScatterPlot(WindowsDesktop& t) { return t.Viewer("Scatter plot", {"2", "3", "4", "5"}, "TBrindle_ScatterPlot"); }
TForm* OpenHistogram(WindowsDesktop& t) {
    OnMainWithHistogram(t);
    return t.Viewer("Column Histogram", {"2"}, "TBrindle_MCA");
}
TForm* OpenLineGraph(WindowsDesktop& t) { return t.Viewer("Heatmap", {"2", "3"}, "TCV_Form"); }
TForm* OpenProfileViewer(WindowsDesktop& t) { return t.Viewer("Column's profile", {"2"}, "TProfileViewer"); }
// A ratio view as its scatter plot opens it (Transform > Ratio Distribution).
TForm* OpenRatioView(WindowsDesktop& t) {
    auto* plot = dynamic_cast<TBrindle_ScatterPlot*>(OpenScatterPlot(t));
    if (!plot) return nullptr;
    plot->Transform_RatioDistributionClick(plot);
    WindowsDesktop::Tick();
    TForm* made = nullptr;
    for (TForm* f : AllWindows())
        if (f->ClassName() == "TBrindle_RatioView" && f->Visible() && f->Owner == plot) made = f;
    EXPECT_TRUE(made) << "the scatter plot opened no ratio view";
    if (made) {
        const XWin w = WindowsDesktop::XOf(made);
        AsUser([&] { ASSERT_TRUE(t.x_.WaitPlaced(w)); });
    }
    return made;
}


std::vector<TRow> Rows() {
    std::vector<TRow> rows = {
        FromDataView("Scatter plot", "TBrindle_ScatterPlot", {"2", "3", "4", "5"},
                     {"root/ViewerHooks.cpp: TBrindle_ScatterPlot"}),
        FromDataView("Scatter plot (Brindlecore presets)", "TBrindle_ScatterPlot", {"2", "3", "4", "5"},
                     {"root/ViewerHooks.cpp: TBrindle_ScatterPlot"}),
        FromDataView("Ratio / Intensity plot", "TBrindle_ScatterPlot", {"2", "3", "4", "5"}, {}),
        FromDataView("Ratio / Ranked-Intensity plot", "TBrindle_ScatterPlot", {"2", "3", "4", "5"}, {}),
        FromDataView("Quantile plot", "TBrindle_ScatterPlot", {"2", "3", "4", "5"}, {}),
        FromDataView("Column's profile", "TProfileViewer", {"2"}, {"root/ViewerHooks.cpp: TProfileViewer"}),
        FromDataView("Rows's profile", "TProfileViewer", {"2", "3"}, {}),
        FromDataView("Column Histogram", "TBrindle_MCA", {"2"}, {}, OnMainWithHistogram),
        // "Box plot" shows nothing.
        FromDataView("Box plot", "", {"2", "3"}, {}, OnMainWithHistogram),
        FromDataView("Heatmap", "TCV_Form", {"2", "3"}, {"root/ViewerHooks.cpp: TCV_Form"}),
    };
    {
        TRow r = FromMenu("TBrindle_ScatterPlot", "Scatter plot", {"&Window", "&New"}, OpenScatterPlot);
        // A copy made with "New" has no owner: it lives on its own.
        r.Owner = TOwner::Main;
        r.Place = TPlace::Offset50;
        r.NewEntryFile = "viewers/ScatMenu.cpp";
        r.Sites = {"viewers/ScatPlot.cpp: TBrindle_ScatterPlot"};
        rows.push_back(r);
    }
    {
        TRow r = FromMenu("TBrindle_RatioView", "Scatter plot", {"&Transform", "&Ratio Distribution"}, OpenScatterPlot);
        r.Sites = {"viewers/ScatPlot.cpp: TBrindle_RatioView"};
        rows.push_back(r);
    }
    {
        TRow r = FromMenu("TBrindle_RatioView", "Ratio view", {"Window", "&New"}, OpenRatioView);
        r.NewEntryFile = "viewers/RatView.cpp";
        r.Sites = {"viewers/RatView.cpp: TBrindle_RatioView"};
        rows.push_back(r);
    }
    {
        TRow r = FromMenu("TBrindle_MCA", "Histogram", {"&Window", "&New"}, OpenHistogram);
        r.NewEntryFile = "viewers/MCA.cpp";
        r.Sites = {"viewers/MCA.cpp: TBrindle_MCA"};
        rows.push_back(r);
    }
    {
        TRow r = FromMenu("TCV_Form", "Line graph", {"&Window", "&New"}, OpenLineGraph);
        r.NewEntryFile = "viewers/CV_Main.cpp";
        r.Sites = {"viewers/CV_Main.cpp: TCV_Form"};
        rows.push_back(r);
    }
    {
        TRow r = FromMenu("TTool_CV1", "Line graph", {"&Tools", "&Customize"}, OpenLineGraph);
        r.Place = TPlace::Customizer;
        r.Sites = {"viewers/CV_Main.cpp: TTool_CV1"};
        rows.push_back(r);
    }
    {
        TRow r = FromMenu("TProfileViewer", "Profile viewer", {"Window", "New"}, OpenProfileViewer);
        r.NewEntryFile = "profileviewer/ProfWindow.cpp";
        r.Sites = {"profileviewer/ProfView.cpp: TProfileViewer"};
        rows.push_back(r);
    }
    {
        // The one instance the program keeps: opened from the viewer, owned
        // by the program (it outlives any viewer).
        TRow r = FromMenu("TdUMannWhitneyWilcoxon", "Profile viewer",
                          {"Utilitites", "Two-group test (U-, Mann-Whitney-, Wilcoxon-test)"}, OpenProfileViewer);
        r.Owner = TOwner::Main;
        r.Sites = {"profileviewer/dUMWW.cpp: TdUMannWhitneyWilcoxon", "profileviewer/dUMWW.h: TdUMannWhitneyWilcoxon"};
        rows.push_back(r);
    }
    return rows;
}

// Windows and places that make windows without a row of their own yet, each
// with why.
const std::map<std::string, std::string> kNoRowYet = {
    {"TForm1", "the main window: opened by the start itself"},
    {"TForm1Shared", "the main window's shared part"},
    {"TbcHintForm", "the scatter plot's hint under the mouse: shown without activation"},
    {"TBusyBar", "a progress window the scatter plot shows while it works"},
    {"TfProgBar", "a progress window shown during runs"},
    {"TfBusyCalc", "a progress window shown during runs"},
    {"TQuillfather2_LogWin", "the log: only shows output (never takes the keys)"},
    {"TdGL_Match", "no row yet: a modal dialog of the compute pages"},
    {"Tdttest", "no row yet: a modal dialog of the compute pages"},
    {"TdInput_2Parameter", "no row yet: a modal parameter dialog"},
    {"TInputDialog1", "no row yet: a modal parameter dialog"},
    {"TdProcessParameter", "no row yet: a modal parameter dialog"},
    {"TdFileList", "no row yet: a modal dialog of the file pages"},
    {"TMacroEditor", "no row yet: the scatter plot's script editor"},
    {"TdSelCol", "no row yet: a modal dialog of the viewers"},
    {"TdVolumeCompensation", "no row yet: a modal dialog of the scatter plot"},
    {"TFormat_DataSets", "no row yet: a modal dialog of the scatter plot"},
    {"TdRatioViewPreferences", "no row yet: the ratio view's modal preferences"},
    {"TdSelectControls", "no row yet: a modal dialog of the scatter plot"},
    {"TfTableEditor", "no row yet: the profile viewer's table editor"},
    {"TfParameterDialog", "no row yet: the profile viewer's parameter dialog"},
    {"TSel_HM_Col", "no row yet: a modal dialog of the heat map"},
    {"TChartEditor", "no row yet: the profile viewer's chart editor"},
};
const std::set<std::string> kSitesWithoutRow = {
    // Made at the start, hidden: shown by the rows of the windows they are.
    "root/main.cpp: TBrindle_MCA", "root/main.cpp: TProfileViewer", "root/main.cpp: TdGL_Match",
    "root/main.cpp: TdUMannWhitneyWilcoxon", "root/main.cpp: TfParameterDialog", "root/main.cpp: TForm1",
    // The viewers' own helpers: a profile viewer that the two-group report
    // opens, the chart of the one made for a hand-over.
    "profileviewer/dUMWW.cpp: TProfileViewer", "profileviewer/ProfView.h: TProfileViewer",
    // Windows of kNoRowYet.
    "pages/batch/DevConsolePage.cpp: TfBusyCalc", "profileviewer/ProfCommands.cpp: TfParameterDialog",
    "profileviewer/ProfViewIO.cpp: TfParameterDialog", "profileviewer/dParaDial.cpp: TfTableEditor",
    "services/Progress.cpp: TfProgBar", "services/fLogwin.cpp: TQuillfather2_LogWin",
    "viewers/ScatPlot.cpp: TBusyBar", "viewers/ScatPlot.cpp: TbcHintForm",
    // A scatter plot made by the main window's own command and by the
    // script: the same hand-over as the Data view's.
    "root/Form1.cpp: TBrindle_ScatterPlot", "viewers/ScatTools.cpp: TBrindle_MCA",
};

TEST(EveryWindowTable, HasARowForEachWindowAndOpenerInTheSources) {
    const auto src = Sources();
    const std::set<std::string> classes = WindowClassesInSources(src);
    ASSERT_GE(classes.size(), 20u) << "the sources' window classes were not found under " << LW_SOURCE_DIR;
    const std::vector<TRow> rows = Rows();
    for (const std::string& c : classes) {
        const bool row = std::any_of(rows.begin(), rows.end(), [&](const TRow& r) { return r.Window == c; });
        EXPECT_TRUE(row || kNoRowYet.count(c)) << "the window " << c << " has no row in the table of every window";
    }
    const std::vector<std::string> kinds = DataViewKindsInSources(src);
    ASSERT_GE(kinds.size(), 8u) << "the Data view's kinds were not found";
    for (const std::string& k : kinds)
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const TRow& r) { return r.Kind == k; }))
            << "the Data view's kind \"" << k << "\" has no row";
    const std::set<std::string> news = WindowNewEntriesInSources(src);
    ASSERT_GE(news.size(), 4u) << "no Window > New entries found";
    for (const std::string& f : news)
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const TRow& r) { return r.NewEntryFile == f; }))
            << f << ": its Window > New has no row";
    for (const std::string& s : WindowsMadeInSources(src, classes)) {
        const bool row = std::any_of(rows.begin(), rows.end(), [&](const TRow& r) {
            return std::find(r.Sites.begin(), r.Sites.end(), s) != r.Sites.end();
        });
        EXPECT_TRUE(row || kSitesWithoutRow.count(s)) << s << " makes a window that no row opens";
    }
    // Every row names what is there.
    for (const TRow& r : rows)
        EXPECT_TRUE(r.Window.empty() || classes.count(r.Window)) << r.Opener << ": no window class " << r.Window;
}

class EveryWindow : public WindowsDesktop, public ::testing::WithParamInterface<TRow> {};

TEST_P(EveryWindow, OpensShownOwnedPlacedAndAnswersKeysThenCloses) { Run(GetParam()); }

std::string RowName(const ::testing::TestParamInfo<TRow>& Info) {
    std::string s, from = (Info.param.Window.empty() ? "Nothing" : Info.param.Window) + " " + Info.param.Opener;
    bool up = true;
    for (char c : from) {
        const bool alnum = std::isalnum(static_cast<unsigned char>(c)) != 0;
        if (alnum) s += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        up = !alnum;
    }
    if (!Info.param.WaitsFor.empty()) s += "_WaitsForAnotherChange";
    return s + "_" + std::to_string(Info.index);
}

INSTANTIATE_TEST_SUITE_P(Table, EveryWindow, ::testing::ValuesIn(Rows()), RowName);

// ---- the file dialogs

// Where the entry named Name lies in the file dialog shown now (its list or
// its detail view), on the screen.
std::optional<QPoint> EntryInFileDialog(const QString& Name) {
    for (QWidget* t : QApplication::topLevelWidgets()) {
        auto* fd = qobject_cast<QFileDialog*>(t);
        if (!fd || !fd->isVisible()) continue;
        for (QAbstractItemView* v : fd->findChildren<QAbstractItemView*>()) {
            if (!v->isVisible() || !v->model() || (v->objectName() != "listView" && v->objectName() != "treeView"))
                continue;
            const QModelIndex first = v->model()->index(0, 0, v->rootIndex());
            if (!first.isValid()) continue;
            const QModelIndexList items = v->model()->match(first, Qt::DisplayRole, Name, 1, Qt::MatchExactly);
            if (!items.isEmpty()) return v->viewport()->mapToGlobal(v->visualRect(items.front()).center());
        }
    }
    return std::nullopt;
}

// In an open and a save dialog, a folder selected and Delete and
// Shift+Delete pressed, any question that comes answered Yes: the folder
// and what it holds are still there, and the dialog offers neither
// deleting nor renaming.
TEST_F(WindowsDesktop, AFileDialogDeletesNothing) {
    MainOnDataView();
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "save dialog" : "open dialog");
        const fs::path dir = WorkFile(save ? "in-save" : "in-open");
        fs::create_directories(dir / "keep");
        WriteText((dir / "keep" / "held.txt").string(), "x\r\n");
        const std::set<XWin> before = x_.Windows();
        QTimer::singleShot(0, [&] {
            if (save) {
                TSaveDialog d(Form1);
                d.InitialDir = dir.string();
                (void)d.Execute();
            } else {
                TOpenDialog d(Form1);
                d.InitialDir = dir.string();
                (void)d.Execute();
            }
        });
        AsUser([&] {
            const XWin w = x_.WaitNew(before);
            ASSERT_TRUE(w) << x_.DescribeAll();
            std::optional<QPoint> spot;
            ASSERT_TRUE(x_.WaitFor([&] { return (spot = *OnGui([] { return EntryInFileDialog("keep"); })).has_value(); }))
                << "the folder is not in the dialog's list";
            x_.Click(spot->x(), spot->y());
            x_.CaughtUp();
            for (const char* key : {"Delete", "shift+Delete"}) {
                x_.Key(key);
                x_.CaughtUp();
                // A question of the dialog's own comes as a window of its own:
                // answered Yes, as a user who means it answers.
                for (int asked = 0; asked < 3; ++asked) {
                    XWin q = 0;
                    for (XWin n : x_.Windows())
                        if (!before.count(n) && n != w && x_.Mapped(n)) q = n;
                    if (!q) break;
                    ADD_FAILURE() << key << " asked " << x_.Describe(q);
                    x_.Key("alt+y");
                    x_.WaitFor([&] { return !x_.Mapped(q); });
                    x_.CaughtUp();
                }
                EXPECT_TRUE(fs::exists(dir / "keep" / "held.txt")) << key << " deleted the folder";
            }
            const std::vector<std::string> offered = *OnGui([] {
                std::vector<std::string> out;
                for (QWidget* t : QApplication::topLevelWidgets())
                    if (auto* fd = qobject_cast<QFileDialog*>(t); fd && fd->isVisible()) {
                        if (!fd->testOption(QFileDialog::ReadOnly)) out.push_back("not read-only");
                        for (QAction* a : fd->findChildren<QAction*>())
                            if (a->isEnabled() && (a->text().contains("Delete") || a->text().contains("Rename")))
                                out.push_back(a->text().toStdString());
                    }
                return out;
            });
            for (const std::string& o : offered) ADD_FAILURE() << "the dialog offers " << o;
            x_.Key("Escape");
            EXPECT_TRUE(x_.WaitFor([&] { return !x_.Mapped(w); })) << x_.DescribeAll();
        });
        Tick();
        EXPECT_TRUE(fs::exists(dir / "keep" / "held.txt"));
    }
}

}  // namespace
}  // namespace lwtest
