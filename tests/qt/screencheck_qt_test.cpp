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
//   text     the text of every label, button, check box and group caption
//            fits the space it is shown in;
//   items    every list item, combo-box item, grid cell in sight and grid
//            heading can be read whole: it fits, or its list scrolls
//            sideways to all of it, or its tool tip holds it;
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
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "pages/app/RowFilterPage.h"
#include "pages/batch/ColCPUPage.h"
#include "pages/batch/SplicePage.h"
#include "pages/compute/ComputePage.h"
#include "root/Display.h"
#include "root/Form1.h"
#include "tests/qt/ScreenSupport.h"
#include "tests/qt/WindowOpeners.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/PaintBox.h"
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
}

// The tool tip a user gets who rests the mouse on a point of a widget
// (empty when none shows).
QString TipAt(QWidget* w, QPoint at) {
    auto gone = [] {
        for (QWidget* t : QApplication::allWidgets())
            if (t->objectName() == "qtooltip_label") delete t;
    };
    gone();  // a tip from before
    QHelpEvent e(QEvent::ToolTip, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &e);
    const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    gone();
    return tip;
}

// Room an item view leaves between a cell's edge and its text.
int TextMargin(QWidget* view) { return view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1; }

// A text's width as a view lays it out: its advance, and a pixel for the
// fraction of one that the layout adds (the view elides a text that needs it).
int TextWidth(const QModelIndex& ix, QWidget* view, const QString& t) {
    const QVariant f = ix.data(Qt::FontRole);
    return QFontMetrics(f.isValid() ? qvariant_cast<QFont>(f) : view->font()).horizontalAdvance(t) + 1;
}

std::string Cut(QWidget* w, const std::string& what, const QString& t, int need, int room) {
    return Describe(w) + ": " + what + " \"" + t.left(80).toStdString() + "\" needs " + std::to_string(need) +
           " pixels, has " + std::to_string(room) + ", and no tool tip shows it whole";
}

// The items of a list view (a list box, a combo box's drop-down list): each
// shows whole in its row, within what the list scrolls to, or its tool tip
// holds it.
void CheckListItems(QWidget* owner, QListView* v, std::vector<std::string>& problems) {
    QAbstractItemModel* m = v->model();
    if (!m) return;
    QScrollBar* bar = v->horizontalScrollBar();
    const bool scrolls = v->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    const int reach = (scrolls ? bar->maximum() : 0) + v->viewport()->width();
    const int scrolled = scrolls ? bar->value() : 0;
    const int margin = TextMargin(v);
    for (int i = 0, n = std::min(m->rowCount(), 500); i < n; ++i) {
        if (v->isRowHidden(i)) continue;
        const QModelIndex ix = m->index(i, v->modelColumn());
        const QString t = ix.data().toString();
        if (t.trimmed().isEmpty()) continue;
        const int need = TextWidth(ix, v, t) + 2 * margin;
        QRect r = v->visualRect(ix);
        if (r.width() >= need && r.left() + scrolled + need <= reach) continue;
        v->scrollTo(ix);
        r = v->visualRect(ix);
        if (TipAt(v->viewport(), r.intersected(v->viewport()->rect()).center()) != t)
            problems.push_back(Cut(owner, "item", t, need, std::min(r.width(), reach)));
    }
    bar->setValue(scrolled);
}

// The cells of a grid in sight and its headings: each fits its column (its
// heading's row), or its tool tip holds it.
void CheckGridCells(QTableView* v, std::vector<std::string>& problems) {
    QAbstractItemModel* m = v->model();
    QHeaderView* h = v->horizontalHeader();
    QHeaderView* side = v->verticalHeader();
    const int margin = TextMargin(v);
    auto inSight = [](QHeaderView* hv, int count, int extent) {
        int from = std::max(0, hv->logicalIndexAt(0));
        int to = hv->logicalIndexAt(extent - 1);
        return std::pair{from, to < 0 ? count - 1 : to};
    };
    const auto [c0, c1] = inSight(h, m->columnCount(), v->viewport()->width());
    const auto [r0, r1] = inSight(side, m->rowCount(), v->viewport()->height());
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            if (v->isColumnHidden(c) || v->isRowHidden(r)) continue;
            const QModelIndex ix = m->index(r, c);
            const QString t = ix.data(Qt::EditRole).toString();
            if (t.trimmed().isEmpty()) continue;
            const int need = TextWidth(ix, v, t) + 2 * margin;
            const QRect cell = v->visualRect(ix).intersected(v->viewport()->rect());
            if (need <= h->sectionSize(c) || TipAt(v->viewport(), cell.center()) == t) continue;
            problems.push_back(Cut(v, "cell", t, need, h->sectionSize(c)));
        }
    if (h->isVisible()) {
        const QFontMetrics hm(h->font());
        for (int c = 0, n = std::min(m->columnCount(), 40); c < n; ++c) {
            if (h->isSectionHidden(c)) continue;
            const QString t = m->headerData(c, Qt::Horizontal).toString();
            const int need = hm.horizontalAdvance(t) + 6;
            if (t.trimmed().isEmpty() || need <= h->sectionSize(c)) continue;
            if (m->rowCount() > 0) v->scrollTo(m->index(std::max(0, r0), c));
            const QPoint at(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2);
            if (TipAt(h->viewport(), at) != t) problems.push_back(Cut(v, "column heading", t, need, h->sectionSize(c)));
        }
        v->horizontalScrollBar()->setValue(0);
    }
    if (side->isVisible()) {
        const QFontMetrics hm(side->font());
        for (int r = r0; r <= r1; ++r) {
            const QString t = m->headerData(r, Qt::Vertical).toString();
            const int need = hm.horizontalAdvance(t) + 6;
            if (t.trimmed().isEmpty() || need <= side->width()) continue;
            const QPoint at(side->width() / 2, side->sectionViewportPosition(r) + side->sectionSize(r) / 2);
            if (TipAt(side->viewport(), at) != t) problems.push_back(Cut(v, "row heading", t, need, side->width()));
        }
    }
}

// What the lists, combo boxes and grids of a window hold.
void CheckItemsReadable(QWidget* w, std::vector<std::string>& problems) {
    if (auto* v = qobject_cast<QTableView*>(w); v && v->model()) CheckGridCells(v, problems);
    if (auto* l = qobject_cast<QListView*>(w)) CheckListItems(l, l, problems);
    if (auto* cb = qobject_cast<QComboBox*>(w); cb && cb->isEnabled() && cb->count() > 0) {
        // As the user opens it.
        cb->showPopup();
        QApplication::processEvents();
        if (auto* l = qobject_cast<QListView*>(cb->view()); l && l->isVisible()) CheckListItems(cb, l, problems);
        cb->hidePopup();
        QApplication::processEvents();
    }
}

TProblems CheckWindow(TForm& form) {
    TProblems p;
    for (const char* k : {"inside", "overlap", "menu", "label", "picture", "text", "items"}) p[k];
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
    for (QWidget* w : shown) CheckItemsReadable(w, p["items"]);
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
// (reaching them would need the page's scroll bars). Only on a screen too
// low (or too narrow) for a page, where the window takes the screen's whole
// height (width), does the page scroll in that direction to what it holds.
std::vector<std::string> CutOff(TForm& form) {
    std::vector<std::string> out;
    auto* top = static_cast<QWidget*>(ScreenWidget(&form));
    if (!top) return {"the window is not on screen"};
    const QRect screen = top->screen()->availableGeometry(), frame = top->frameGeometry();
    const bool low = frame.height() >= screen.height(), narrow = frame.width() >= screen.width();
    for (QWidget* w : Shown(form, top)) {
        const QRect r = InTop(w, top);
        if (r.width() < 4 || r.height() < 4) continue;  // the "inside" check names those
        if (top->rect().contains(r) && Seen(w, top) == r) continue;
        QScrollArea* area = nullptr;
        for (QWidget* p = w->parentWidget(); p && p != top && !area; p = p->parentWidget())
            if (auto* a = qobject_cast<QScrollArea*>(p); a && a->widget() && a->widget()->isAncestorOf(w)) area = a;
        if (area && InTop(area->widget(), top).contains(r)) {
            const QRect sight = InTop(area->viewport(), top) & top->rect();
            const bool sideways = r.left() < sight.left() || r.right() > sight.right();
            const bool upOrDown = r.top() < sight.top() || r.bottom() > sight.bottom();
            if ((!sideways || narrow) && (!upOrDown || low)) continue;
        }
        out.push_back(Describe(w) + " is cut off (window " + std::to_string(frame.width()) + " x " +
                      std::to_string(frame.height()) + " on a screen " + std::to_string(screen.width()) + " x " +
                      std::to_string(screen.height()) + ")");
    }
    return out;
}

// The main window as a first start shows it: the size the empty settings
// store gives, every page shown.
TForm1* FirstStart() {
    auto* f = Application.CreateForm<TForm1>();
    Form1 = f;
    ArrangeMainWindow(*f);
    f->View_TS_ShowHide_All(true);
    f->Show();
    lwtest::ScreenWindowsTest::Tick();
    return f;
}

TEST_F(ScreenCheck, AtTheFirstStartSizeNoPageCutsOffAControl) {
    TForm1* f = FirstStart();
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

// At the start size of a first start, the operation pages show at least
// four rows of each grid (the first file's preview and the operation list)
// and of each list, in the part of the page in sight.
TEST_F(ScreenCheck, AtTheFirstStartSizeTheOperationPagesShowFourRowsOfTheirGridsAndLists) {
    TForm1* f = FirstStart();
    QWidget* top = W(*f);
    ASSERT_TRUE(top);
    for (TTabSheet* sheet : {&f->TabSheet4, &f->TabSheet6, &f->TabSheet7, &f->TabSheet11, &f->SliceFiles}) {
        f->ShowPage(*sheet);
        Tick();
        QWidget* page = W(*sheet);
        ASSERT_TRUE(page) << sheet->Caption;
        int grids = 0;
        for (const std::string& s : lwtest::FewerThanFourRows(page, top, &grids)) ADD_FAILURE() << sheet->Caption << ": " << s;
        EXPECT_GE(grids, 1) << sheet->Caption;
    }
}

// At 897 x 592 (the main window's start size on a wide screen; this
// screen is narrower) every page, the Files page's lists and preview
// included, shows four rows of each grid and list, and no page scrolls.
TEST_F(ScreenCheck, At897x592EveryPageShowsFourRowsOfEachGridAndListWithoutScrolling) {
    TForm1* f = FirstStart();
    QWidget* top = W(*f);
    ASSERT_TRUE(top);
    top->resize(897, 592);
    Tick();
    ASSERT_EQ(top->size(), QSize(897, 592));
    for (const std::string& s : PagesShortOfFourRows(*f)) ADD_FAILURE() << s;
}

// An operation page's grid with a line of its longest operation, as the
// user adds it: the operation clicked, then its Add button.
void AddLongestOperation(TListBox& list, TButton& add) {
    int longest = -1;
    for (int i = 0; i < list.Items.Count(); ++i)
        if (longest < 0 || list.Items[i].size() > list.Items[longest].size()) longest = i;
    if (longest < 0) return;
    list.ClickItem(longest);
    add.Click();
}

void AddLongestOperation(TForm1& f, const TTabSheet* page) {
    if (page == &f.TabSheet4) {
        f.RowFilterPage->Edit_RowFilter_Column.Text = "2";
        AddLongestOperation(f.RowFilterPage->RowFilter_List_Filter, f.RowFilterPage->Button_RowFilter_Add);
    }
    if (f.ComputePage && page == &f.TabSheet7)
        AddLongestOperation(f.ComputePage->List_Compute_Operations, f.ComputePage->Button_Compute_Add);
    if (f.SplicePage && page == &f.SliceFiles)
        AddLongestOperation(f.SplicePage->SliceFile_List_Operations, f.SplicePage->Slice_BBtn_ADD);
    if (f.ColCPUPage && page == &f.TabSheet11)
        AddLongestOperation(f.ColCPUPage->ColCPU_List_Operator, f.ColCPUPage->Col_CPU_Add);
}

TEST_F(ScreenCheck, EveryWindowShowsWhatItsModelHolds) {
    TForm1& f = Main();
    for (const tPageInfo& p : f.PageTable()) {
        p.Sheet->TabVisible = true;
        f.ShowPage(*p.Sheet);
        Tick();
        AddLongestOperation(f, p.Sheet);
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

// Every dialog the profile viewer opens from its menu bar, as it opens it
// (with the texts it gives it): each entry chosen in turn, and each form it
// shows modally checked while it waits, then cancelled.
TEST_F(ScreenCheck, EveryDialogOfTheProfileViewerShowsWhatItsModelHolds) {
    TForm* viewer = FromDataView("Column's profile", {"2"}, "TProfileViewer");
    ASSERT_TRUE(viewer);
    auto* top = static_cast<QWidget*>(ScreenWidget(viewer));
    ASSERT_TRUE(top);
    auto* bar = top->findChild<QMenuBar*>();
    ASSERT_TRUE(bar);
    // The dialogs wait on screen; each is checked once it shows, then cancelled.
    SetModalDriver("", {});
    std::set<std::string> checked;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (TForm* d : AllWindows()) {
            auto* w = static_cast<QWidget*>(ScreenWidget(d));
            if (!d->InModal() || !d->Visible() || !w || !w->isVisible() || d->ModalResult != mrNone) continue;
            const std::string name = d->ClassName() + " \"" + d->Caption + "\"";
            if (checked.insert(name).second) {
                TProblems problems = CheckWindow(*d);
                problems["start"] = CutOff(*d);
                Report(name, problems);
                if (!shots_.empty()) SaveScreenPicture(d, shots_ + "/dialog_" + FileName(name) + ".png");
            }
            d->ModalResult = mrCancel;
            ScreenTick();
        }
    });
    poll.start();
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
            if (a->menu()) {
                walk(a->menu()->actions());
                continue;
            }
            const QString caption = a->text().remove('&');
            if (caption.startsWith("Close") || caption.startsWith("Exit")) continue;
            a->trigger();
            Tick();
            if (!viewer->Visible()) viewer->Show(), Tick();
        }
    };
    walk(bar->actions());
    poll.stop();
    SetModalDriver("", [](TForm&) { return mrCancel; });
    std::string seen;
    for (const std::string& n : checked) seen += "\n  " + n;
    for (const char* cls : {"TdInput_2Parameter", "TfParameterDialog", "TSel_HM_Col", "TChartEditor"})
        EXPECT_TRUE(seen.find(std::string("\n  ") + cls + " ") != std::string::npos) << cls << " not opened; opened:" << seen;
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
