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
// A window added later gets one line in Windows() (WindowOpeners.cpp). With LW_SCREENSHOT_DIR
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

#include "root/Display.h"
#include "root/Form1.h"
#include "tests/qt/WindowOpeners.h"
#include "toolkit/Controls.h"
#include "toolkit/Dialogs.h"
#include "toolkit/PaintBox.h"
#include "toolkit/qt/QtScreen.h"
#include "viewers/ScatPaint.h"
#include "viewers/ScatPlot.h"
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

class ScreenCheck : public lwtest::ScreenWindowsTest {
public:
    void SetUp() override {
        ScreenWindowsTest::SetUp();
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

    std::string shots_;
};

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
    for (const lwtest::TWindowCase& w : lwtest::Windows()) {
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
