// One check of what a user sees, for every window the program makes: each
// is opened as the program opens it (the viewers filled with a small table
// handed over by the Data view page) on the offscreen platform, and
//   inside   every visible control lies inside its window, with a size;
//   overlap  no visible control overlaps another;
//   menu     the menu bar holds the captions of the window's menu model;
//   label    every edit, spin edit and combo box has a label beside or
//            above it, or a group caption, naming it;
//   picture  what the window paints (a paint box, its own canvas) is on
//            screen and not blank;
//   text     the text of every label, button, check box, group caption and
//            grid column heading fits the space it is shown in;
//   start    at the main window's first-start size (an empty settings
//            store) every page shows all its controls whole, without
//            scrolling to them.
// A window added later gets one line in Windows(). With LW_SCREENSHOT_DIR
// set, a picture of every window is written there (scripts/screenshots.sh).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/FilesPage.h"
#include "app/GLMatch.h"
#include "batch/DataViewPage.h"
#include "compute/dttest.h"
#include "profileviewer/ProfFile.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/TabEdit.h"
#include "profileviewer/dParaDial.h"
#include "profileviewer/dSel_HM_Col.h"
#include "profileviewer/dUMWW.h"
#include "root/Display.h"
#include "root/Form1.h"
#include "services/BusyCalc.h"
#include "services/FileList.h"
#include "services/Progress.h"
#include "services/bcHint.h"
#include "services/dBusyBar.h"
#include "services/dIn2Param.h"
#include "services/dInput1.h"
#include "services/dProcParm.h"
#include "services/fLogwin.h"
#include "tests/app/MainWindowFixture.h"
#include "toolkit/Controls.h"
#include "toolkit/PaintBox.h"
#include "toolkit/qt/QtScreen.h"
#include "viewers/CV_Main.h"
#include "viewers/CV_Tool1.h"
#include "viewers/MCA.h"
#include "viewers/MacEdit.h"
#include "viewers/RatView.h"
#include "viewers/ScatPaint.h"
#include "viewers/ScatPlot.h"
#include "viewers/SelCol.h"
#include "viewers/dForm_DS.h"
#include "viewers/dRatVewP.h"
#include "viewers/dSelCtrl.h"
#include "viewers/dVolComp.h"

namespace lw {
namespace {

// Windows that still fail a check because their own arrangement or labels
// are not done yet. Each entry names the window, the check and what fails;
// the window's owner removes the entry with the fix (an entry whose check
// passes fails the test, so that the list stays true).
struct TKnownFailure {
    const char* Window;
    const char* Check;
    const char* What;
};
const std::vector<TKnownFailure> kKnownFailures = {
    {"TdUMannWhitneyWilcoxon", "text",
     "the result grid's headings \"p (2-tailed)\", \"p (1-tailed)\", \"Mean-U\" and \"SDev-U\" are wider than "
     "their columns"},
    {"TProfileViewer", "start", "its page area is cut off at the size it opens at from the Data view"},
};

QWidget* W(const TComponent& c) { return static_cast<QWidget*>(ScreenWidget(&c)); }

QRect InTop(QWidget* w, QWidget* top) { return QRect(w->mapTo(top, QPoint(0, 0)), w->size()); }

// The part of a widget its parents let show (a page scrolled in its area).
QRect Seen(QWidget* w, QWidget* top) {
    QRect r = InTop(w, top);
    for (QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget()) r &= InTop(p, top);
    return r;
}

// A widget as a reader of the failure finds it: its kind, what it says and
// where it is.
std::string Describe(QWidget* w) {
    std::string s = w->metaObject()->className();
    if (!w->objectName().isEmpty()) s += " " + w->objectName().toStdString();
    QString text;
    if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) text = e->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
    if (auto* c = qobject_cast<QComboBox*>(w)) text = c->currentText();
    if (!text.isEmpty()) s += " \"" + text.left(30).toStdString() + "\"";
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return s + " at " + std::to_string(at.x()) + "," + std::to_string(at.y());
}

// The widgets a user sees as controls: those of the window's control models,
// and the texts an arrangement puts beside them.
std::vector<QWidget*> Shown(TForm& form, QWidget* top) {
    std::set<QWidget*> seen;
    std::vector<QWidget*> out;
    auto add = [&](QWidget* w) {
        if (w && w != top && w->isVisible() && seen.insert(w).second) out.push_back(w);
    };
    for (TControl* c : ControlsOf(&form)) add(W(*c));
    for (QLabel* l : top->findChildren<QLabel*>())
        if (!l->text().isEmpty()) add(l);
    return out;
}

// What the page or scroll area a widget lies in lets it reach: a page that
// scrolls holds more than the window.
QRect Room(QWidget* w, QWidget* top) {
    for (QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget())
            return InTop(area->widget(), top).united(InTop(area, top));
    return top->rect();
}

bool InsideGroupWithTitle(QWidget* w, QWidget* top) {
    for (QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (auto* g = qobject_cast<QGroupBox*>(p); g && !g->title().isEmpty()) return true;
    return false;
}

// A label names an input when it stands on its row to its left (a row
// label), or right above it.
bool HasLabel(QWidget* input, QWidget* top, const std::vector<QWidget*>& shown) {
    if (InsideGroupWithTitle(input, top)) return true;
    const QRect r = InTop(input, top);
    for (QWidget* w : shown) {
        auto* l = qobject_cast<QLabel*>(w);
        if (!l || l->text().trimmed().isEmpty()) continue;
        const QRect t = InTop(l, top);
        // A row label names the whole row of inputs after it.
        const bool sameRow =
            t.center().y() >= r.top() - 4 && t.center().y() <= r.bottom() + 4 && t.right() <= r.left() + 4;
        const bool above =
            t.bottom() <= r.top() + 2 && r.top() - t.bottom() < 30 && t.right() >= r.left() && t.left() <= r.right();
        if (sameRow || above) return true;
    }
    return false;
}

bool Blank(QWidget* w) {
    const QImage img = w->grab().toImage();
    if (img.isNull() || img.width() < 2 || img.height() < 2) return true;
    const QRgb first = img.pixel(0, 0);
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            if (img.pixel(x, y) != first) return false;
    return true;
}

QString Plain(QString t) { return t.section('\t', 0, 0); }

// The captions of the visible items of a menu model against what a menu
// on screen holds, sub-menus included.
void CompareMenu(const TMenuItem& model, const QList<QAction*>& actions, const std::string& path,
                 std::vector<std::string>& problems) {
    QStringList want, got;
    std::vector<const TMenuItem*> subs;
    for (int i = 0; i < model.Count(); ++i) {
        const TMenuItem* it = model.Items(i);
        if (!it->Visible || it->Caption == "-") continue;
        want << QString::fromStdString(it->Caption);
        subs.push_back(it);
    }
    std::vector<QAction*> shown;
    for (QAction* a : actions)
        if (a->isVisible() && !a->isSeparator()) {
            got << Plain(a->text());
            shown.push_back(a);
        }
    if (want != got) {
        problems.push_back(path + ": the model holds \"" + want.join("|").toStdString() + "\", the screen \"" +
                           got.join("|").toStdString() + "\"");
        return;
    }
    for (std::size_t i = 0; i < subs.size(); ++i)
        if (subs[i]->Count() > 0) {
            QMenu* m = shown[i]->menu();
            if (!m)
                problems.push_back(path + ">" + subs[i]->Caption + ": no sub-menu on screen");
            else
                CompareMenu(*subs[i], m->actions(), path + ">" + subs[i]->Caption, problems);
        }
}

using TProblems = std::map<std::string, std::vector<std::string>>;

// A text wider than the room its widget gives it (shortcut marks do not count).
void CheckTextFits(QWidget* w, std::vector<std::string>& problems) {
    const QFontMetrics fm(w->font());
    auto cut = [&](const QString& text, int room) {
        QString t = text;
        t.remove(QRegularExpression("&(?!&)"));
        const int need = fm.horizontalAdvance(t);
        if (!t.trimmed().isEmpty() && need > room)
            problems.push_back(Describe(w) + ": \"" + t.toStdString() + "\" needs " + std::to_string(need) +
                               " pixels, has " + std::to_string(room));
    };
    if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && l->textFormat() != Qt::RichText &&
                                            !Qt::mightBeRichText(l->text()) && l->pixmap().isNull())
        for (const QString& line : l->text().split('\n')) cut(line, l->contentsRect().width());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // the indicator of a check box or radio button, a push button's frame
        const bool indicator = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
        cut(b->text(), b->width() - (indicator ? 20 : 6) - (b->icon().isNull() ? 0 : b->iconSize().width()));
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) cut(g->title(), g->width() - (g->isCheckable() ? 24 : 8));
    if (auto* v = qobject_cast<QTableView*>(w); v && v->model() && v->horizontalHeader()->isVisible()) {
        QHeaderView* h = v->horizontalHeader();
        const QFontMetrics hm(h->font());
        const int columns = std::min(v->model()->columnCount(), 40);
        for (int c = 0; c < columns; ++c) {
            if (h->isSectionHidden(c)) continue;
            const QString t = v->model()->headerData(c, Qt::Horizontal).toString();
            const int need = hm.horizontalAdvance(t) + 6;
            if (!t.trimmed().isEmpty() && need > h->sectionSize(c))
                problems.push_back(Describe(w) + ": column heading \"" + t.toStdString() + "\" needs " +
                                   std::to_string(need) + " pixels, has " + std::to_string(h->sectionSize(c)));
        }
    }
}

TProblems CheckWindow(TForm& form) {
    TProblems p;
    for (const char* k : {"inside", "overlap", "menu", "label", "picture", "text"}) p[k];
    auto* top = static_cast<QWidget*>(ScreenWidget(&form));
    if (!top || !top->isVisible()) {
        p["inside"].push_back("the window is not on screen");
        return p;
    }
    const std::vector<QWidget*> shown = Shown(form, top);
    for (QWidget* w : shown) {
        const QRect r = InTop(w, top);
        if (r.width() < 4 || r.height() < 4)
            p["inside"].push_back(Describe(w) + " has no room (" + std::to_string(r.width()) + "x" +
                                  std::to_string(r.height()) + ")");
        else if (!Room(w, top).contains(r))
            p["inside"].push_back(Describe(w) + " reaches outside the window");
    }
    for (QWidget* w : shown) CheckTextFits(w, p["text"]);
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            QWidget* a = shown[i];
            QWidget* b = shown[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
            const QRect both = Seen(a, top).intersected(Seen(b, top));
            if (both.width() > 1 && both.height() > 1) p["overlap"].push_back(Describe(a) + " overlaps " + Describe(b));
        }
    if (form.Menu) {
        auto* bar = top->findChild<QMenuBar*>();
        if (!bar)
            p["menu"].push_back("no menu bar");
        else
            CompareMenu(form.Menu->Items, bar->actions(), "menu bar", p["menu"]);
    }
    for (TControl* c : ControlsOf(&form)) {
        QWidget* w = W(*c);
        if (!w || !w->isVisible()) continue;
        const bool input = dynamic_cast<TEdit*>(c) || dynamic_cast<TSpinEdit*>(c) || dynamic_cast<TComboBox*>(c);
        if (input && !HasLabel(w, top, shown)) p["label"].push_back(Describe(w) + " has no label naming it");
        // A box without a paint handler is a colour swatch: one colour is its picture.
        if (auto* box = dynamic_cast<TPaintBox*>(c); box && box->OnPaint && Blank(w))
            p["picture"].push_back(Describe(w) + " shows a blank picture");
    }
    bool surface = false;
    for (TControl* c : ControlsOf(&form))
        if (QWidget* w = W(*c); w && w->isVisible() && dynamic_cast<TPaintBox*>(c)) surface = true;
    for (QWidget* canvas : top->findChildren<QWidget*>("lwFormCanvas"))
        if (canvas->isVisible()) {
            surface = true;
            if (Blank(canvas)) p["picture"].push_back("the window's canvas is blank");
        }
    // A window that paints on its own canvas, with nothing else to show.
    bool large = false;
    for (TControl* c : ControlsOf(&form))
        large = large || dynamic_cast<TStringGrid*>(c) || dynamic_cast<TMemo*>(c) || dynamic_cast<TListBox*>(c) ||
                dynamic_cast<TPaintBox*>(c) || dynamic_cast<TPageControl*>(c);
    if (form.OnPaint && !form.Arrangement && !large && !surface)
        p["picture"].push_back("the window paints on its canvas, but its picture is not on screen");
    return p;
}

// ---------------------------------------------------------------- the windows

class ScreenCheck : public lwtest::MainWindowTest {
public:
    void SetUp() override {
        MainWindowTest::SetUp();
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static char arg0[] = "test_qt";
        static char* argv[] = {arg0, nullptr};
        ASSERT_TRUE(StartScreen(1, argv));
        SetAnswerer([](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
            TBoxAnswer a = TBoxAnswer::Button(r.DefaultResult);
            if (r.Kind == TBoxKind::InputBox || r.Kind == TBoxKind::InputQuery) a.Text = r.Value;
            if (r.Kind >= TBoxKind::OpenDialog) a = TBoxAnswer::Cancel();
            return a;
        });
        SetModalDriver("", [](TForm&) { return mrCancel; });
        const char* dir = std::getenv("LW_SCREENSHOT_DIR");
        shots_ = dir && *dir ? dir : "";
        if (!shots_.empty()) std::filesystem::create_directories(shots_);
    }
    void TearDown() override {
        Form1 = nullptr;
        Brindle_MCA = nullptr;
        MainWindowTest::TearDown();
        ScreenTick();
    }
    static void Tick(int n = 3) {
        for (int i = 0; i < n; ++i) ScreenTick();
    }

    // The main window with a small table on its file list.
    TForm1& Main() {
        if (Form1) return *Form1;
        std::string t = "ID\tx\ty\tflag\tName\r\n";
        for (int i = 1; i <= 40; ++i)
            t += "P" + std::to_string(i) + "\t" + std::to_string(100 + 37 * i % 900) + "\t" +
                 std::to_string(120 + 53 * i % 800) + "\t" + (i % 7 ? "P" : "F") + "\tgene" + std::to_string(i) +
                 "\r\n";
        WriteText(WorkFile("table.txt"), t);
        auto* f = Application.CreateForm<TForm1>();
        Form1 = f;
        ArrangeMainWindow(*f);
        f->SetBounds(20, 20, 1000, 700);
        f->View_TS_ShowHide_All(true);
        f->FilesPage->DirectoryListBox1.SetDirectory(Work());
        f->List_Files.Items.Add(WorkFile("table.txt"));
        f->SE_HeaderLines.Value = 1;
        f->Show();
        Tick();
        return *f;
    }
    // A viewer as the Data view hands it over: the item chosen, columns typed,
    // "View plot"; the newest window of the class.
    TForm* FromDataView(const std::string& item, const std::vector<std::string>& columns, const std::string& cls) {
        TForm1& f = Main();
        TDataViewPage& p = *f.DataViewPage;
        f.ShowPage(f.DataView_TS);
        const int i = p.DataView_LB1.Items.IndexOf(item);
        EXPECT_GE(i, 0) << item;
        p.DataView_LB1.ClickItem(i);
        for (std::size_t k = 0; k < columns.size() && k < 6; ++k) p.DataView_Edit[k].Text = columns[k];
        p.DataView_Edit_Row.Text = "1";
        p.DataView_ButtonViewPlot.Click();
        Tick();
        TForm* made = nullptr;
        for (TForm* w : AllWindows())
            if (w->ClassName() == cls && w->Visible()) made = w;
        EXPECT_TRUE(made) << cls << " not opened by the Data view";
        return made;
    }
    template <class T>
    T* Open(int width = 0, int height = 0) {
        auto* w = CreateForm<T>(&Main());
        if (width > 0) w->SetBounds(60, 60, width, height);
        w->Show();
        Tick();
        return w;
    }

    std::string shots_;
};

struct TWindowCase {
    std::string Name;  // the window class
    std::function<TForm*(ScreenCheck&)> Open;
};

// Every window class the program makes. A new window: one line here.
std::vector<TWindowCase> Windows() {
    using C = ScreenCheck;
    std::vector<TWindowCase> w = {
        {"TdGL_Match", [](C& c) { return c.Open<TdGL_Match>(); }},
        {"Tdttest", [](C& c) { return c.Open<Tdttest>(); }},
        {"TdInput_2Parameter", [](C& c) { return c.Open<TdInput_2Parameter>(); }},
        {"TInputDialog1", [](C& c) { return c.Open<TInputDialog1>(); }},
        {"TdProcessParameter",
         [](C& c) {
             // As the scatter plot's control normalisation fills it, with a third parameter on the right.
             auto* d = CreateForm<TdProcessParameter>(&c.Main());
             d->aTitle = "Brindlecore - Set normalisation parameter";
             d->PAramName[1] = "List of control groups (e.g.\"1,2,3\")";
             d->StringParam[1] = "1";
             d->PAramName[2] = "Number of sub-grids";
             d->LongintParam[2] = 4;
             d->PAramName[3] = "Set fix control intensity";
             d->RealPAram[3] = 1000;
             d->Show();
             c.Tick();
             return d;
         }},
        {"TfProgBar", [](C& c) { return c.Open<TfProgBar>(); }},
        {"TQuillfather2_LogWin",
         [](C& c) {
             auto* l = c.Open<TQuillfather2_LogWin>(500, 300);
             l->Memo.Lines.Add("12:00:01 run started");
             return l;
         }},
        {"TBusyBar", [](C& c) { return c.Open<TBusyBar>(); }},
        {"TbcHintForm",
         [](C& c) {
             auto* h = c.Open<TbcHintForm>();
             h->ShowHint(200, 200, "spot 12\nP12", 3);
             c.Tick();
             return h;
         }},
        {"TdFileList", [](C& c) { return c.Open<TdFileList>(); }},
        {"TfBusyCalc", [](C& c) { return c.Open<TfBusyCalc>(); }},
        {"TBrindle_ScatterPlot",
         [](C& c) {
             return c.FromDataView("Scatter plot", {"2", "3", "4", "5"}, "TBrindle_ScatterPlot");
         }},
        {"TBrindle_MCA",
         [](C& c) {
             c.Main();
             Brindle_MCA = CreateForm<TBrindle_MCA>(&c.Main());
             return c.FromDataView("Column Histogram", {"2"}, "TBrindle_MCA");
         }},
        {"TCV_Form",
         [](C& c) {
             return c.FromDataView("Heatmap", {"2", "3"}, "TCV_Form");
         }},
        {"TProfileViewer", [](C& c) { return c.FromDataView("Column's profile", {"2"}, "TProfileViewer"); }},
        {"TBrindle_RatioView",
         [](C& c) {
             auto* v = CreateForm<TBrindle_RatioView>(&c.Main());
             std::vector<float> a{0};
             for (int i = 0; i < 200; ++i) a.push_back(float(1 + i % 9) / 4.0f);
             v->GetData(a.data(), 200, 1, 0, "Data1");
             v->Show();
             c.Tick();
             return v;
         }},
        {"TMacroEditor", [](C& c) { return c.Open<TMacroEditor>(); }},
        {"TdSelCol", [](C& c) { return c.Open<TdSelCol>(); }},
        {"TdVolumeCompensation", [](C& c) { return c.Open<TdVolumeCompensation>(); }},
        {"TFormat_DataSets", [](C& c) { return c.Open<TFormat_DataSets>(); }},
        {"TdRatioViewPreferences", [](C& c) { return c.Open<TdRatioViewPreferences>(); }},
        {"TdSelectControls", [](C& c) { return c.Open<TdSelectControls>(); }},
        {"TTool_CV1", [](C& c) { return c.Open<TTool_CV1>(); }},
        {"TdUMannWhitneyWilcoxon", [](C& c) { return c.Open<TdUMannWhitneyWilcoxon>(); }},
        {"TfTableEditor", [](C& c) { return c.Open<TfTableEditor>(600, 400); }},
        {"TfParameterDialog", [](C& c) { return c.Open<TfParameterDialog>(); }},
        {"TSel_HM_Col", [](C& c) { return c.Open<TSel_HM_Col>(); }},
    };
    return w;
}

std::string FileName(std::string s) {
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
}

void Report(const std::string& window, const TProblems& problems) {
    for (const auto& [check, list] : problems) {
        const TKnownFailure* known = nullptr;
        for (const TKnownFailure& k : kKnownFailures)
            if (window == k.Window && check == k.Check) known = &k;
        if (known) {
            EXPECT_FALSE(list.empty()) << window << ": the known failure of \"" << check
                                       << "\" is fixed; remove its entry from kKnownFailures";
            continue;
        }
        std::string text;
        for (const std::string& s : list) text += "\n  " + s;
        EXPECT_TRUE(list.empty()) << window << " fails \"" << check << "\":" << text;
    }
}

// The controls of the current page that the page's visible part cuts off
// (reaching them would need the page's scroll bars).
std::vector<std::string> CutOff(TForm& form) {
    std::vector<std::string> out;
    auto* top = static_cast<QWidget*>(ScreenWidget(&form));
    if (!top) return {"the window is not on screen"};
    for (QWidget* w : Shown(form, top)) {
        const QRect r = InTop(w, top);
        if (r.width() < 4 || r.height() < 4) continue;  // the "inside" check names those
        if (!top->rect().contains(r) || Seen(w, top) != r) out.push_back(Describe(w) + " is cut off");
    }
    return out;
}

TEST_F(ScreenCheck, AtTheFirstStartSizeNoPageCutsOffAControl) {
    // As a first start shows it: the size the empty settings store gives.
    auto* f = Application.CreateForm<TForm1>();
    Form1 = f;
    ArrangeMainWindow(*f);
    f->View_TS_ShowHide_All(true);
    f->Show();
    Tick();
    // The stored size (620 x 460) or more, as the pages need.
    ASSERT_GE(f->Width, 620);
    ASSERT_GE(f->Height, 460);
    for (const tPageInfo& p : f->PageTable()) {
        p.Sheet->TabVisible = true;
        f->ShowPage(*p.Sheet);
        Tick();
        std::string text;
        for (const std::string& s : CutOff(*f)) text += "\n  " + s;
        EXPECT_TRUE(text.empty()) << "TForm1 " << p.Caption << " at " << f->Width << " x " << f->Height << ":" << text;
    }
}

TEST_F(ScreenCheck, EveryWindowShowsWhatItsModelHolds) {
    TForm1& f = Main();
    for (const tPageInfo& p : f.PageTable()) {
        p.Sheet->TabVisible = true;
        f.ShowPage(*p.Sheet);
        Tick();
        const std::string name = std::string("TForm1 ") + p.Caption;
        Report(name, CheckWindow(f));
        if (!shots_.empty()) SaveScreenPicture(&f, shots_ + "/page_" + FileName(p.Caption) + ".png");
    }
    for (const TWindowCase& w : Windows()) {
        SCOPED_TRACE(w.Name);
        TForm* form = w.Open(*this);
        ASSERT_TRUE(form) << w.Name;
        Tick();
        TProblems problems = CheckWindow(*form);
        // As it opens, every control shows whole (a dialog's page does not scroll to it).
        problems["start"] = CutOff(*form);
        Report(w.Name, problems);
        if (!shots_.empty()) SaveScreenPicture(form, shots_ + "/window_" + FileName(w.Name) + ".png");
        form->Hide();
        Tick(1);
    }
}

// The spot-group dialogs as the scatter plot opens them, in each mode: every
// visible control shows whole, without scrolling (nothing cut off by its page
// or a scroll area), besides the window checks.
TEST_F(ScreenCheck, SpotGroupDialogsShowEveryControlWhole) {
    Main();
    auto whole = [](TForm& form) {
        std::vector<std::string> cut;
        auto* top = static_cast<QWidget*>(ScreenWidget(&form));
        if (!top) return std::vector<std::string>{"not on screen"};
        for (QWidget* w : Shown(form, top))
            if (Seen(w, top) != InTop(w, top) || !top->rect().contains(InTop(w, top))) cut.push_back(Describe(w));
        return cut;
    };
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE("TdSelectControls mode " + std::to_string(mode));
        auto* d = CreateForm<TdSelectControls>(&Main());
        d->Mode = mode;
        d->NormMethod = 104;
        d->Show();
        Tick();
        auto* top = static_cast<QWidget*>(ScreenWidget(d));
        ASSERT_TRUE(top);
        // Each page of the mode, as the user turns to it.
        for (TTabSheet* page : {&d->TS_SelectGroups, &d->TS_Normalisation}) {
            if (!page->TabVisible) continue;
            d->PageControl1.SetActivePage(page);
            Tick();
            std::string text;
            for (const std::string& c : whole(*d)) text += "\n  " + c;
            EXPECT_TRUE(text.empty()) << page->Caption << " at " << top->width() << "x" << top->height()
                                      << ", cut off:" << text;
            Report("TdSelectControls mode " + std::to_string(mode) + " " + page->Caption, CheckWindow(*d));
            if (!shots_.empty())
                SaveScreenPicture(d, shots_ + "/window_TdSelectControls_mode" + std::to_string(mode) + "_" +
                                         FileName(page->Caption) + ".png");
        }
        d->Hide();
        Tick(1);
    }
    auto* v = CreateForm<TdVolumeCompensation>(&Main());
    v->V1O = 123456;
    v->V2O = 654321;
    v->V1N = v->V2N = 500000;
    v->Show();
    Tick();
    auto* top = static_cast<QWidget*>(ScreenWidget(v));
    ASSERT_TRUE(top);
    EXPECT_TRUE(whole(*v).empty());
    // Each heading stands over its own column of edits.
    auto centreX = [&](const TControl& c) { return InTop(W(c), top).center().x(); };
    auto spans = [&](const TControl& head, const TControl& edit) {
        const QRect e = InTop(W(edit), top);
        return centreX(head) >= e.left() && centreX(head) <= e.right();
    };
    EXPECT_TRUE(spans(v->Label_Present, v->Edit_V1O));
    EXPECT_TRUE(spans(v->Label_After, v->Edit_V1N));
    EXPECT_TRUE(spans(v->Label_After, v->Edit_V2N));
    EXPECT_FALSE(spans(v->Label_After, v->Edit_V1O));
    if (!shots_.empty()) SaveScreenPicture(v, shots_ + "/window_TdVolumeCompensation_volumes.png");
    v->Hide();
    Tick(1);
}

// The scatter plot after a volume compensation chosen from its menu (the
// dialog answered with new volumes): the plot, its normalisation line and the
// window checks; with LW_SCREENSHOT_DIR its picture.
TEST_F(ScreenCheck, TheScatterPlotAfterAVolumeCompensation) {
    auto* plot =
        dynamic_cast<TBrindle_ScatterPlot*>(FromDataView("Scatter plot", {"2", "3", "4", "5"}, "TBrindle_ScatterPlot"));
    ASSERT_TRUE(plot);
    plot->SetBounds(40, 40, 792, 560);
    Tick();
    auto* top = static_cast<QWidget*>(ScreenWidget(plot));
    ASSERT_TRUE(top);
    QAction* volume = nullptr;
    if (auto* bar = top->findChild<QMenuBar*>()) {
        QList<QAction*> level = bar->actions();
        for (const QString& step : {QString("&Normalisation"), QString("&Compensate"), QString("&Volume")}) {
            volume = nullptr;
            for (QAction* a : level)
                if (a->text().section('\t', 0, 0) == step) volume = a;
            if (!volume) break;
            if (volume->menu()) level = volume->menu()->actions();
        }
    }
    ASSERT_TRUE(volume);
    bool asked = false;
    SetModalDriver("TdVolumeCompensation", [&](TForm& f) {
        auto& d = static_cast<TdVolumeCompensation&>(f);
        asked = true;
        d.Edit_V1N.Text = "100000";
        d.Edit_V2N.Text = "100000";
        d.Button_OK.Click();
        return mrOk;
    });
    volume->trigger();
    Tick();
    SetModalDriver("TdVolumeCompensation", {});
    EXPECT_TRUE(asked);
    EXPECT_FALSE(NormalisationSummary(*plot).empty());
    Report("TBrindle_ScatterPlot after a volume compensation", CheckWindow(*plot));
    if (!shots_.empty()) SaveScreenPicture(plot, shots_ + "/window_TBrindle_ScatterPlot_after_volume_compensation.png");
}

}  // namespace
}  // namespace lw
