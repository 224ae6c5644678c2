// A window's widgets, built from its models (the arrangement, the menu, the
// controls) and kept in step with them: each control's widget gets a sync
// that shows what its model holds now, run at every round; the widgets'
// own signals report the user's changes (typing, a tick, a choice) through
// the models' user-action methods. Keys, focus, the mouse and drops reach
// the models in QtInput.cpp.
#include <algorithm>
#include <cctype>
#include <set>

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "toolkit/qt/QtBinding.h"
#include "toolkit/qt/QtWidgets.h"
#include "toolkit/windows/Placement.h"

namespace lw::screen {

QFont QtFont(const TFont& f) {
    QFont q(Q(f.Name));
    q.setPointSizeF(f.Size > 0 ? f.Size : 8);
    q.setBold(f.Bold());
    q.setItalic(f.Italic());
    return q;
}

// A text as a widget shows it: no more than could fit on a screen (a
// megabyte in a label or a list item costs what a screenful costs).
QString ShownText(const std::string& text, std::size_t most) {
    if (text.size() <= most) return Q(text);
    std::size_t n = most;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // a character's start
    return QString::fromUtf8(text.data(), qsizetype(n)) + QChar(0x2026);
}
constexpr std::size_t kLineMost = 4096;    // a line: wider than any screen
constexpr std::size_t kLabelMost = 16384;  // a label: more than a screen holds

namespace {

// The top-level widget of a form: closing it asks the model.
template <class Base>
class TFormWidget : public Base {
public:
    TFormWidget(TForm& form, std::function<void()> moved) : form_(form), moved_(std::move(moved)) {
        this->setAcceptDrops(true);
    }

    // The view went (its form may be gone): the widget only waits to be deleted.
    void Retire() { moved_ = {}, retired_ = true; }

protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (retired_) return;
        // A window made without border icons (a busy or progress window)
        // has no close button: the window manager cannot close it either.
        if (form_.BorderStyle != bsNone && !(form_.BorderIcons & biSystemMenu)) return;
        form_.Close();  // the model decides; the next round hides the window
        RequestSync();
    }
    void moveEvent(QMoveEvent* e) override {
        Base::moveEvent(e);
        if (moved_) moved_();
    }
    void resizeEvent(QResizeEvent* e) override {
        Base::resizeEvent(e);
        if (moved_) moved_();
    }
    void changeEvent(QEvent* e) override {
        Base::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange && moved_) moved_();
    }

private:
    TForm& form_;
    std::function<void()> moved_;
    bool retired_ = false;
};

// A list's items are chosen by the left button only: a right or middle
// press keeps the selection and the current item (the model hears the
// press through the screen's input, and the pop-up menu comes after).
class TOnlyLeftSelects : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick &&
            e->type() != QEvent::MouseButtonRelease)
            return false;
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) return false;
        if (auto* list = qobject_cast<QWidget*>(parent()); list && e->type() == QEvent::MouseButtonPress)
            list->setFocus(Qt::MouseFocusReason);
        (void)watched;
        return true;
    }
};

template <class Base>
bool RetireTop(QWidget* top) {
    auto* t = dynamic_cast<TFormWidget<Base>*>(top);
    if (t) t->Retire();
    return t;
}

}  // namespace

// The windows that have stayed on top by their own style (a pin's window,
// the ratio view): from then on their own pin decides their stacking.
static std::set<HWND>& OwnStayOnTop() {
    static std::set<HWND> own;
    return own;
}

// A window opened from a stay-on-top window (the scatter plot's analyzer,
// the log its handler wrote to) belongs to it and stays on top while that
// one does: it would open behind it otherwise.
static bool OpenedFromStayOnTop(const TForm& f) {
    int depth = 0;
    for (const TForm* o = f.Opener(); o && depth < 16; o = o->Opener(), ++depth)
        if (o->FormStyle == fsStayOnTop && o->Visible()) return true;
    return false;
}

// Whether a stay-on-top window of the program other than f is shown.
static bool StayOnTopShown(const TForm& f) {
    for (const TForm* o : AllWindows())
        if (o != &f && o->FormStyle == fsStayOnTop && o->Visible()) return true;
    return false;
}

// The window's kind and frame from the model: stay-on-top, tool and
// borderless windows, a dialog's frame, the title bar's buttons.
Qt::WindowFlags FlagsOf(const TForm& f, bool modal) {
    Qt::WindowFlags fl = modal ? Qt::Dialog : Qt::Window;
    switch (f.BorderStyle) {
        case bsNone: fl |= Qt::FramelessWindowHint; break;
        case bsToolWindow:
        case bsSizeToolWin: fl = Qt::Tool; break;
        case bsDialog: fl = Qt::Dialog; break;
        default: break;
    }
    // A window with a pin of its own (one that stayed on top by its own
    // style) is on top only while its pin says so.
    if (f.FormStyle == fsStayOnTop) OwnStayOnTop().insert(f.Handle());
    const bool ownPin = OwnStayOnTop().count(f.Handle()) != 0;
    if (f.FormStyle == fsStayOnTop || (!ownPin && OpenedFromStayOnTop(f))) fl |= Qt::WindowStaysOnTopHint;
    // A window that only shows output never takes the keyboard (the window
    // manager gives it none, also when the window over it closes), and lies
    // above the stay-on-top windows that write into it.
    if (f.ShowsOutputOnly) {
        fl |= Qt::WindowDoesNotAcceptFocus;
        if (StayOnTopShown(f)) fl |= Qt::WindowStaysOnTopHint;
    }
    const TBorderIcons all = biSystemMenu | biMinimize | biMaximize;
    if (f.BorderStyle != bsNone && (f.BorderIcons & all) != all) {
        fl |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (f.BorderIcons & biSystemMenu) fl |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if ((f.BorderIcons & biSystemMenu) && (f.BorderIcons & biMinimize)) fl |= Qt::WindowMinimizeButtonHint;
        if ((f.BorderIcons & biSystemMenu) && (f.BorderIcons & biMaximize)) fl |= Qt::WindowMaximizeButtonHint;
    }
    return fl;
}

TView::~TView() {
    syncing_ = true;
    // Unbound first: a grid's cell editor closing as its grid lets go moves
    // the focus, which must not reach the models.
    for (auto& [c, w] : widgets_) UnbindWidget(w);
    for (auto* c : canvases_) UnbindWidget(c);
    ForgetFocus(&form_);
    for (auto* g : grids_) g->Detach();
    for (auto* p : boxes_) p->Detach();
    for (auto* c : canvases_) c->Detach();
    menuLinks_.clear();
    // The models may be gone: nothing the widgets say on their way out
    // (an edit's end of editing as the focus leaves) reaches them.
    top_->blockSignals(true);
    for (QObject* o : top_->findChildren<QObject*>()) o->blockSignals(true);
    RetireTop<QDialog>(top_) || RetireTop<QMainWindow>(top_) || RetireTop<QWidget>(top_);
    top_->hide();
    if (InputUnderWay()) {
        // A user's event that led here (a key, a click, the focus moving)
        // is still being handled by one of these widgets: they go once it
        // has been (a round deletes it then; deleteLater could run in a
        // nested event loop that the handler's ProcessMessages starts).
        Screen()->retired.emplace_back(top_);
        RequestSync();
        return;
    }
    delete top_;
}

TView::TView(TForm& form, bool modal) : form_(form), modal_(modal) {
    ArrangeByClass(form);
    std::vector<const TComponent*> sheets;
    for (TControl* c : ControlsOf(&form))
        if (auto* t = dynamic_cast<TTabSheet*>(c); t && t->PageControl()) sheets.push_back(t);
    for (auto& [where, list] : PlaceUnarranged(form, sheets)) unplaced_[where] = list;
    menu_ = form.Menu ? form.Menu : form.Arrangement ? form.Arrangement->Menu : nullptr;

    QWidget* body = nullptr;
    auto moved = [this] { Moved(); };
    if (modal) {
        auto* d = new TFormWidget<QDialog>(form, moved);
        d->setWindowModality(Qt::ApplicationModal);  // ShowFormModal narrows it to the owner
        top_ = d;
        body = d;
    } else if (menu_) {
        auto* w = new TFormWidget<QMainWindow>(form, moved);
        body = new QWidget(w);
        w->setCentralWidget(body);
        top_ = w;
    } else {
        auto* w = new TFormWidget<QWidget>(form, moved);
        top_ = w;
        body = w;
    }
    widgets_[&form] = top_;
    BindWidget(top_, &form);
    top_->setObjectName(Q(form.ClassName()));
    auto* lay = new QVBoxLayout(body);
    lay->setContentsMargins(6, 6, 6, 6);
    if (menu_) {
        bar_ = new QMenuBar(top_);
        bar_->setObjectName("lwMenuBar");
        if (auto* mw = qobject_cast<QMainWindow*>(top_))
            mw->setMenuBar(bar_);
        else
            lay->setMenuBar(bar_);
        BuildMenuBar();
    }
    if (form.Arrangement)
        BuildContent(body, lay, &form);
    else
        BuildDesktop(body, lay);
    syncs_.push_back([this] {
        if (top_->windowTitle() != Q(form_.Caption)) top_->setWindowTitle(Q(form_.Caption));
        if (top_->isEnabled() != form_.Enabled) top_->setEnabled(form_.Enabled);
    });
    flags_ = FlagsOf(form_, modal_);
    top_->setWindowFlags(flags_);
    // A window that only shows output never takes the keyboard as it opens.
    if (form_.ShowsOutputOnly) top_->setAttribute(Qt::WA_ShowWithoutActivating);
    Sync();
    Place();
}

void TView::BuildContent(QWidget* parent, QBoxLayout* into, const TComponent* container) {
    bool grows = false;
    if (container->Arrangement) {
        AddNode(into, *container->Arrangement, parent);
        std::vector<TControl*> in;
        CollectControls(*container->Arrangement, in);
        grows = true;
    }
    if (auto it = unplaced_.find(container); it != unplaced_.end() && !it->second.empty())
        into->addWidget(MakeFlow(it->second, parent), grows ? 0 : 1);
}

void TView::AddNode(QBoxLayout* into, const TArrangeNode& n, QWidget* parent) {
    const int stretch = n.Grow ? 1 : 0;
    switch (n.Kind) {
        case TArrangeNode::Control: {
            QWidget* w = Make(*n.Ctl, parent, n.Look);
            if (auto* b = qobject_cast<QPushButton*>(w); b && !n.GlyphText.empty()) {
                // The glyph's stand-in, for a button without a caption.
                TControl* c = n.Ctl;
                syncs_.push_back([b, c, t = Q(n.GlyphText)] {
                    if (c->Caption.empty() && b->text() != t) b->setText(t);
                });
            }
            if (n.Width > 0) w->setFixedWidth(n.Width);
            if (n.Height > 0) w->setFixedHeight(n.Height);
            if (auto* grid = dynamic_cast<TGridView*>(w); grid && n.LeastRows > 0) grid->SetLeastRows(n.LeastRows);
            if (n.Popup) arrangedPopups_[n.Ctl] = n.Popup;
            into->addWidget(w, stretch);
            break;
        }
        case TArrangeNode::Text: {
            auto* l = new QLabel(Q(n.Caption), parent);
            if (n.LiveText) {
                l->setTextFormat(Qt::PlainText);
                l->setMinimumWidth(40);
                l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                syncs_.push_back([l, fn = n.LiveText] {
                    // A long text (a folder) keeps its end in sight.
                    const QString t = Q(fn());
                    const QString shown = l->fontMetrics().elidedText(t, Qt::ElideLeft, std::max(40, l->width()));
                    if (l->text() != shown) l->setText(shown);
                    if (l->toolTip() != t) l->setToolTip(t);
                });
            }
            into->addWidget(l, stretch);
            break;
        }
        case TArrangeNode::Stretch: into->addStretch(1); break;
        case TArrangeNode::Omit: break;
        case TArrangeNode::Canvas: into->addWidget(MakeCanvas(parent), stretch); break;
        case TArrangeNode::Row:
        case TArrangeNode::Column: {
            QBoxLayout* l = n.Kind == TArrangeNode::Row ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                                        : static_cast<QBoxLayout*>(new QVBoxLayout);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(6);
            bool anyGrow = false;
            for (const TArrangeNode& c : n.Items) {
                AddNode(l, c, parent);
                anyGrow = anyGrow || c.Grow;
            }
            if (!anyGrow) l->addStretch(1);
            into->addLayout(l, stretch);
            break;
        }
        case TArrangeNode::Group: {
            QWidget* g = n.Framed ? new QGroupBox(parent) : new QWidget(parent);
            auto* frame = qobject_cast<QGroupBox*>(g);
            if (n.Ctl) {
                TControl& box = *n.Ctl;
                widgets_[&box] = g;
                syncs_.push_back([g, frame, &box] {
                    if (frame) frame->setTitle(Q(box.Caption));
                    g->setVisible(box.Visible);
                    g->setEnabled(box.Enabled);
                });
                if (n.FollowWidth || n.FollowMaxHeight || n.ReportHeight)
                    syncs_.push_back([g, &box, w = n.FollowWidth, h = n.FollowMaxHeight, report = n.ReportHeight] {
                        // The model's size is what the screen shows (a panel
                        // is never cut below what its controls need).
                        if (w && box.Width > 0 && g->width() != box.Width) g->setFixedWidth(box.Width);
                        if (h && box.Height > 0 && g->maximumHeight() != box.Height)
                            g->setMaximumHeight(std::max(box.Height, g->minimumSizeHint().height()));
                        // A height the screen changed is the control's
                        // resize: its OnResize runs.
                        if (report && g->isVisible() && g->height() > 0 && box.Height != g->height()) {
                            box.Height = g->height();
                            if (box.OnResize) box.OnResize(&box);
                        }
                    });
            } else if (frame) {
                frame->setTitle(Q(n.Caption));
            }
            auto* l = new QVBoxLayout(g);
            if (n.Framed)
                l->setContentsMargins(6, 4, 6, 6);
            else
                l->setContentsMargins(0, 0, 0, 0);
            bool anyGrow = false;
            for (const TArrangeNode& c : n.Items) {
                AddNode(l, c, g);
                anyGrow = anyGrow || c.Grow;
            }
            if (!anyGrow) l->addStretch(1);
            if (n.Width > 0) g->setFixedWidth(n.Width);
            if (n.Height > 0) g->setFixedHeight(n.Height);
            if (n.Ctl && n.FollowMaxHeight) {
                // As high as the room and the control's height allow, from
                // the top; what is left below it stays empty.
                auto* holder = new QWidget(parent);
                auto* hl = new QVBoxLayout(holder);
                hl->setContentsMargins(0, 0, 0, 0);
                hl->setSpacing(0);
                g->setParent(holder);
                hl->addWidget(g, 1);
                hl->addStretch(0);
                into->addWidget(holder, stretch);
            } else {
                into->addWidget(g, stretch);
            }
            break;
        }
    }
}

QWidget* TView::MakeCanvas(QWidget* parent) {
    auto* w = new TFormCanvasWidget(form_, parent);
    canvases_.push_back(w);
    BindWidget(w, &form_);
    // A right click on the canvas opens the form's own pop-up menu.
    InstallContextMenu(w, [this]() -> TPopupMenu* { return form_.Enabled ? form_.PopupMenu : nullptr; });
    syncs_.push_back([w] { w->Sync(); });
    return w;
}

// The width of the widest item of a list with its margins: its text in the
// list's font (and a pixel for the part of one that a text is wider than
// its advance, which the view elides too).
int WidestItem(const QAbstractItemView& view) {
    const QAbstractItemModel* m = view.model();
    if (!m) return 0;
    const QFontMetrics fm(view.font());
    int most = 0;
    for (int i = 0, n = m->rowCount(); i < n; ++i)
        most = std::max(most, fm.horizontalAdvance(m->index(i, 0).data().toString()));
    return most + 1 + 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
}

bool IsLarge(const TControl* c) {
    return dynamic_cast<const TStringGrid*>(c) || dynamic_cast<const TMemo*>(c) || dynamic_cast<const TListBox*>(c) ||
           dynamic_cast<const TPaintBox*>(c) || dynamic_cast<const TPageControl*>(c);
}

// A window without an arrangement, as a desktop window: the tool buttons
// in a bar at the top (the menu bar is above them), the other small
// controls below them, then what shows the data taking the rest (a paint
// box, a grid, a list, a memo, or the window's own canvas when it paints on
// it) with its scroll bars beside and below it, and the status bar at the
// bottom.
void TView::BuildDesktop(QWidget* parent, QVBoxLayout* into) {
    std::vector<TControl*> tools, status, hbars, vbars, large, rest;
    if (auto it = unplaced_.find(&form_); it != unplaced_.end())
        for (TControl* c : it->second) {
            if (dynamic_cast<TSpeedButton*>(c))
                tools.push_back(c);
            else if (dynamic_cast<TStatusBar*>(c))
                status.push_back(c);
            else if (auto* sb = dynamic_cast<TScrollBar*>(c))
                (sb->Kind == sbVertical ? vbars : hbars).push_back(c);
            else if (IsLarge(c))
                large.push_back(c);
            else
                rest.push_back(c);
        }
    const bool canvas = large.empty() && form_.OnPaint;
    const bool bars = menu_ || !tools.empty() || !status.empty() || !hbars.empty() || !vbars.empty();
    if (bars) {
        into->setContentsMargins(0, 0, 0, 0);
        into->setSpacing(2);
    }
    if (!tools.empty()) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(2, 2, 2, 0);
        row->setSpacing(2);
        inToolBar_ = true;
        for (TControl* c : tools) row->addWidget(Make(*c, parent, {}));
        inToolBar_ = false;
        row->addStretch(1);
        into->addLayout(row);
    }
    const bool centre = !large.empty() || canvas || !hbars.empty() || !vbars.empty();
    if (!rest.empty()) {
        QWidget* flow = MakeFlow(rest, parent);
        if (bars) flow->setContentsMargins(4, 2, 4, 2);
        into->addWidget(flow, centre ? 0 : 1);
    }
    if (centre) {
        auto* grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        QWidget* main = nullptr;
        if (large.size() == 1) {
            main = Make(*large[0], parent, {});
        } else if (!large.empty()) {
            main = new QWidget(parent);
            auto* col = new QVBoxLayout(main);
            col->setContentsMargins(0, 0, 0, 0);
            for (TControl* c : large) col->addWidget(Make(*c, main, {}), 1);
        } else if (canvas) {
            main = MakeCanvas(parent);
        }
        if (main) grid->addWidget(main, 0, 0);
        int col = 1;
        for (TControl* c : vbars) grid->addWidget(Make(*c, parent, {}), 0, col++);
        int row = 1;
        for (TControl* c : hbars) grid->addWidget(Make(*c, parent, {}), row++, 0);
        grid->setRowStretch(0, 1);
        grid->setColumnStretch(0, 1);
        into->addLayout(grid, 1);
    } else if (rest.empty()) {
        into->addStretch(1);
    }
    for (TControl* c : status) into->addWidget(Make(*c, parent, {}));
}

// Controls without an arrangement: small ones four to a row, large ones
// (grids, memos, lists, paint boxes, page controls) on rows of their own.
QWidget* TView::MakeFlow(const std::vector<TControl*>& controls, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* row = nullptr;
    int inRow = 0;
    bool anyLarge = false;
    for (TControl* c : controls) {
        const bool large = IsLarge(c);
        QWidget* w = Make(*c, box, {});
        if (large) {
            row = nullptr;
            col->addWidget(w, 1);
            anyLarge = true;
            continue;
        }
        if (!row || inRow == 4) {
            if (row) row->addStretch(1);
            row = new QHBoxLayout;
            col->addLayout(row);
            inRow = 0;
        }
        row->addWidget(w);
        ++inRow;
    }
    if (row) row->addStretch(1);
    if (!anyLarge) col->addStretch(1);
    return box;
}

void TView::Common(TControl& c, QWidget* w) {
    widgets_[&c] = w;
    if (!c.Name.empty()) w->setObjectName(Q(c.Name));
    auto which = [this, &c]() -> TPopupMenu* {
        if (!c.Enabled) return nullptr;
        if (c.PopupMenu) return c.PopupMenu;
        auto it = arrangedPopups_.find(&c);
        return it == arrangedPopups_.end() ? nullptr : it->second;
    };
    BindWidget(w, &c);
    InstallContextMenu(w, which);
    syncs_.push_back([w, &c, shown = TFont()]() mutable {
        // A control's own font; the others take the window's.
        if (!c.ParentFont && c.Font != shown) {
            shown = c.Font;
            w->setFont(QtFont(c.Font));
        }
    });
    syncs_.push_back([this, w, &c] {
        if (w->isVisibleTo(w->parentWidget()) != c.Visible) w->setVisible(c.Visible);
        if (w->isEnabled() != c.Enabled) {
            // Qt hands the keys of a control it disables to the next one (the
            // Script page's Run button's to the main window's Close). Enabled
            // again, the control takes them back, unless they have moved on
            // meanwhile.
            QWidget* window = w->window();
            const bool had = !c.Enabled && window->focusWidget() == w;
            w->setEnabled(c.Enabled);
            if (had) {
                if (!keysLentBy_ || keysLentTo_ != w) keysLentBy_ = w;
                keysLentTo_ = window->focusWidget();
            } else if (c.Enabled && keysLentBy_ == w) {
                if (window->focusWidget() == keysLentTo_.data() && w->isVisible()) w->setFocus(Qt::OtherFocusReason);
                keysLentBy_ = nullptr;
                keysLentTo_ = nullptr;
            }
        }
        const QString tip = c.ShowHint || !c.Hint.empty() ? Q(c.Hint) : QString();
        if (w->toolTip() != tip) w->setToolTip(tip);
    });
}

// The first words of a hint, up to a line end or a wide gap ("Zoom in   F7"),
// cut to a tool button's width.
QString ToolText(const QString& hint) {
    QString t = hint.section(QRegularExpression("[\\r\\n\\t]|   "), 0, 0).trimmed();
    if (t.size() > 14) t = t.left(12).trimmed() + QChar(0x2026);
    return t;
}

namespace {

// What the model held when the screen last showed it or took the
// user's text: the widget is touched only when the model changed
// since (the user's trailing line break and caret stay).
struct TMemoShown {
    std::string Text;
    std::vector<std::string> Lines;  // the model's lines as Text joins them
    int SelStart = 0, SelLength = 0;
    QString Plain;  // the widget's text when last reported or shown
    // Whether the model's lines are still those of Text: compared,
    // not joined (a long log costs no copy at each round).
    bool Same(const TStringList& l) const {
        if (int(Lines.size()) != l.Count()) return false;
        for (int i = 0; i < l.Count(); ++i)
            if (Lines[std::size_t(i)] != l[i]) return false;
        return true;
    }
    void Take(const TStringList& l, std::string joined) {
        Text = std::move(joined);
        Lines = l.Lines();
    }
};

// A memo's lines as one text, a line break between lines.
std::string JoinedLines(const TStringList& lines) {
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    return text;
}

// Shows the memo's model on its widget: lines added at the end are
// written there, another text replaces the widget's; a selection the
// program made is shown.
void ShowMemo(QPlainTextEdit* w, const TMemo* m, TMemoShown* shown) {
    if (!shown->Same(m->Lines)) {
        std::string text = JoinedLines(m->Lines);
        const std::string& old = shown->Text;
        const bool append = text.size() > old.size() && text.compare(0, old.size(), old) == 0 &&
                            (old.empty() || text[old.size()] == '\n');
        // The caret after the last line, the view at the lines'
        // beginnings: a memo's Lines.Add leaves the caret at the
        // start of a new line, so the newest line shows from its
        // start (the log's set names among the first words).
        auto toEnd = [w] {
            QTextCursor cur = w->textCursor();
            cur.movePosition(QTextCursor::End);
            w->setTextCursor(cur);
            w->ensureCursorVisible();
            w->horizontalScrollBar()->setValue(w->horizontalScrollBar()->minimum());
        };
        if (append) {
            // Lines added at the end: written there (as the log and
            // the consoles expect).
            std::string rest = text.substr(old.size());
            const QString now = w->toPlainText();
            if (!rest.empty() && rest[0] == '\n' && (now.isEmpty() || now.endsWith('\n'))) rest.erase(0, 1);
            QTextCursor cur = w->textCursor();
            cur.movePosition(QTextCursor::End);
            cur.insertText(Q(rest));
            toEnd();
        } else {
            // A text replaced: a caret at the end (the log's, cleared
            // at its line limit) goes to the new end; another keeps
            // its place.
            const QTextCursor was = w->textCursor();
            const bool followed = !was.hasSelection() && was.atEnd();
            const int at = was.position();
            w->setPlainText(Q(text));
            if (followed) {
                toEnd();
            } else {
                QTextCursor cur = w->textCursor();
                cur.setPosition(std::min(at, int(w->document()->characterCount()) - 1));
                w->setTextCursor(cur);
            }
        }
        shown->Take(m->Lines, std::move(text));
        shown->Plain = w->toPlainText();
    }
    if (m->SelStart != shown->SelStart || m->SelLength != shown->SelLength) {
        // A selection the program made ("Select all").
        const int n = int(w->document()->characterCount()) - 1;
        QTextCursor cur = w->textCursor();
        cur.setPosition(std::clamp(m->SelStart, 0, n));
        cur.setPosition(std::clamp(m->SelStart + m->SelLength, 0, n), QTextCursor::KeepAnchor);
        w->setTextCursor(cur);
        shown->SelStart = m->SelStart;
        shown->SelLength = m->SelLength;
    }
}

// A check box or a radio button: its caption and tick shown, a click to
// the model.
template <class TTick>
void BindTick(QAbstractButton* w, TTick* tick, bool& syncing, std::vector<std::function<void()>>& syncs) {
    QObject::connect(w, &QAbstractButton::clicked, w, [tick, &syncing](bool) {
        if (!syncing) tick->Click();
    });
    syncs.push_back([w, tick, &syncing] {
        TSyncing g(syncing);
        if (w->text() != Q(tick->Caption)) w->setText(Q(tick->Caption));
        if (w->isChecked() != tick->Checked) w->setChecked(tick->Checked);
    });
}

template <class TKind>
bool IsA(const TControl& c) {
    return dynamic_cast<const TKind*>(&c) != nullptr;
}
bool IsMenuButton(const TControl& c) {
    auto* tb = dynamic_cast<const TToolButton*>(&c);
    return tb && tb->DropdownMenu;
}
bool IsBox(const TControl& c) { return IsA<TGroupBox>(c) || IsA<TPanel>(c); }

}  // namespace

// A control's widget, by its kind: the first kind in the table that the
// control is picks the maker. A kind derived from another comes before it
// (a tool button with a menu before the other buttons); kinds derived
// outside the toolkit take their base's widget (a chart a paint box's, a
// file list a list box's). A label, and any control of no kind here, shows
// its caption. Each maker builds the widget, adds the syncs that show the
// model on it, connects the widget's signals to the model's user actions
// and binds the widget to the control (Common).
QWidget* TView::Make(TControl& c, QWidget* parent, const TCellLookFn& look) {
    struct TKindMaker {
        bool (*Takes)(const TControl&);
        QWidget* (TView::*Make)(TControl&, QWidget*, const TCellLookFn&);
    };
    static const TKindMaker kMakers[] = {
        {IsA<TPaintBox>, &TView::MakePaintBox},
        {IsA<TStringGrid>, &TView::MakeGrid},
        {IsA<TListBox>, &TView::MakeListBox},
        {IsA<TComboBox>, &TView::MakeComboBox},
        {IsA<TMemo>, &TView::MakeMemo},
        {IsA<TEdit>, &TView::MakeEdit},
        {IsA<TSpinEdit>, &TView::MakeSpinEdit},
        {IsA<TCheckBox>, &TView::MakeCheckBox},
        {IsA<TRadioButton>, &TView::MakeRadioButton},
        {IsA<TRadioGroup>, &TView::MakeRadioGroup},
        {IsMenuButton, &TView::MakeMenuButton},
        {IsA<TButton>, &TView::MakeButton},  // and a bit, speed or tool button
        {IsA<TProgressBar>, &TView::MakeProgressBar},
        {IsA<TTrackBar>, &TView::MakeTrackBar},
        {IsA<TScrollBar>, &TView::MakeScrollBar},
        {IsA<TStatusBar>, &TView::MakeStatusBar},
        {IsA<TPageControl>, &TView::MakePageControl},
        {IsBox, &TView::MakeBox},
    };
    for (const TKindMaker& k : kMakers)
        if (k.Takes(c)) return (this->*k.Make)(c, parent, look);
    return MakeLabel(c, parent, look);
}

QWidget* TView::MakePaintBox(TControl& c, QWidget* parent, const TCellLookFn&) {
    auto* pb = static_cast<TPaintBox*>(&c);
    auto* w = new TPaintBoxWidget(*pb, parent);
    boxes_.push_back(w);
    syncs_.push_back([w] { w->Sync(); });
    Common(c, w);
    return w;
}

QWidget* TView::MakeGrid(TControl& c, QWidget* parent, const TCellLookFn& look) {
    auto* g = static_cast<TStringGrid*>(&c);
    auto* w = new TGridView(*g, look, parent);
    grids_.push_back(w);
    ShowCutTexts(w);
    syncs_.push_back([w] { w->Sync(); });
    Common(c, w);
    return w;
}

QWidget* TView::MakeListBox(TControl& c, QWidget* parent, const TCellLookFn&) {
    auto* lb = static_cast<TListBox*>(&c);
    bool& syncing = syncing_;
    auto* w = new QListWidget(parent);
    w->setSelectionMode(lb->MultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    w->setUniformItemSizes(true);
    w->viewport()->installEventFilter(new TOnlyLeftSelects(w));
    ShowCutTexts(w);
    QObject::connect(w, &QListWidget::itemPressed, w, [w, lb, &syncing](QListWidgetItem* it) {
        if (syncing) return;
        const int i = w->row(it);
        const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
        if (lb->MultiSelect && (mods & (Qt::ControlModifier | Qt::ShiftModifier))) {
            // Extending the selection: the model takes the screen's selection.
            for (int k = 0; k < w->count(); ++k) lb->SetSelected(k, w->item(k)->isSelected());
            lb->ItemIndex = i;
            if (lb->OnClick && lb->Enabled) lb->OnClick(lb);
        } else {
            lb->ClickItem(i);
        }
    });
    QObject::connect(w, &QListWidget::itemDoubleClicked, w, [lb, &syncing](QListWidgetItem*) {
        if (!syncing) lb->DblClick();
    });
    // The items last shown: unchanged ones cost a comparison.
    auto items = std::make_shared<std::vector<std::string>>();
    auto font = std::make_shared<QFont>();
    syncs_.push_back([w, lb, items, font, &syncing] {
        TSyncing g(syncing);
        QSignalBlocker b(w);
        const int n = lb->Items.Count();
        bool same = w->count() == n && int(items->size()) == n;
        for (int i = 0; same && i < n; ++i) same = (*items)[std::size_t(i)] == lb->Items[i];
        if (!same) {
            w->clear();
            items->clear();
            for (int i = 0; i < n; ++i) {
                items->push_back(lb->Items[i]);
                w->addItem(ShownText(lb->Items[i], kLineMost));
            }
        }
        if ((!same || w->font() != *font) && n > 0) {
            // The list scrolls sideways to the end of its widest item
            // (Qt gives uniform rows the size of the last one).
            *font = w->font();
            QListWidgetItem* last = w->item(n - 1);
            last->setData(Qt::SizeHintRole, QVariant());
            last->setSizeHint(QSize(WidestItem(*w), w->sizeHintForRow(n - 1)));
            w->doItemsLayout();
        }
        for (int i = 0; i < n; ++i) {
            const bool sel = lb->MultiSelect ? lb->Selected(i) : i == lb->ItemIndex;
            if (w->item(i)->isSelected() != sel) w->item(i)->setSelected(sel);
        }
        if (lb->ItemIndex >= 0 && lb->ItemIndex < n && w->currentRow() != lb->ItemIndex)
            w->setCurrentRow(lb->ItemIndex, QItemSelectionModel::NoUpdate);
    });
    Common(c, w);
    return w;
}

QWidget* TView::MakeComboBox(TControl& c, QWidget* parent, const TCellLookFn&) {
    auto* cb = static_cast<TComboBox*>(&c);
    bool& syncing = syncing_;
    auto* w = new QComboBox(parent);
    w->setEditable(true);
    w->setInsertPolicy(QComboBox::NoInsert);
    w->setMaxVisibleItems(std::max(8, cb->DropDownCount));
    w->setMinimumContentsLength(8);
    w->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ShowCutTexts(w->view());
    QObject::connect(w, &QComboBox::activated, w, [cb, &syncing](int i) {
        if (!syncing) cb->SelectItem(i);
    });
    QObject::connect(w->lineEdit(), &QLineEdit::textEdited, w, [cb, &syncing](const QString& t) {
        if (!syncing) cb->SetTextByUser(S(t));
    });
    auto items = std::make_shared<std::vector<std::string>>();
    syncs_.push_back([w, cb, items, &syncing] {
        TSyncing g(syncing);
        QSignalBlocker b(w);
        const int n = cb->Items.Count();
        bool same = w->count() == n && int(items->size()) == n;
        for (int i = 0; same && i < n; ++i) same = (*items)[std::size_t(i)] == cb->Items[i];
        if (!same) {
            w->clear();
            items->clear();
            for (int i = 0; i < n; ++i) {
                items->push_back(cb->Items[i]);
                w->addItem(ShownText(cb->Items[i], kLineMost));
            }
            // The drop-down list as wide as its widest item, within the
            // screen (a wider one shows it as a tool tip).
            QScrollBar* bar = w->view()->verticalScrollBar();
            const int most = WidestItem(*w->view()) + (n > w->maxVisibleItems() ? bar->sizeHint().width() : 0);
            const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
            w->view()->setMinimumWidth(screen ? std::min(most, screen->availableGeometry().width()) : most);
        }
        if (w->currentIndex() != cb->ItemIndex && cb->ItemIndex < n) w->setCurrentIndex(cb->ItemIndex);
        if (w->lineEdit()->text() != Q(cb->Text)) w->lineEdit()->setText(Q(cb->Text));
    });
    Common(c, w);
    return w;
}

QWidget* TView::MakeMemo(TControl& c, QWidget* parent, const TCellLookFn&) {
    auto* m = static_cast<TMemo*>(&c);
    bool& syncing = syncing_;
    auto* w = new QPlainTextEdit(parent);
    w->setReadOnly(m->ReadOnly);
    w->setLineWrapMode(m->WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    auto shown = std::make_shared<TMemoShown>();
    QObject::connect(w, &QPlainTextEdit::textChanged, w, [w, m, shown, &syncing] {
        // Qt reports some edits in steps (a line break twice): OnChange
        // once the text is another.
        if (syncing || w->toPlainText() == shown->Plain) return;
        shown->Plain = w->toPlainText();
        m->Lines.SetText(S(shown->Plain));
        shown->Take(m->Lines, JoinedLines(m->Lines));
        if (m->OnChange) m->OnChange(m);
    });
    QObject::connect(w, &QPlainTextEdit::selectionChanged, w, [w, m, shown, &syncing] {
        if (syncing) return;
        const QTextCursor cur = w->textCursor();
        m->SelStart = shown->SelStart = cur.selectionStart();
        m->SelLength = shown->SelLength = cur.selectionEnd() - cur.selectionStart();
    });
    auto sync = [w, m, shown, &syncing] {
        TSyncing g(syncing);
        ShowMemo(w, m, shown.get());
    };
    syncs_.push_back(sync);
    Common(c, w);
    // A key reaches OnKeyDown with the caret's line as it stands before
    // the key; what the handler added is shown before the key acts.
    SetKeyHooks(
        w, [w, m] { m->CaretLine = w->textCursor().blockNumber(); }, sync);
    return w;
}

QWidget* TView::MakeEdit(TControl& c, QWidget* parent, const TCellLookFn&) {
    auto* e = static_cast<TEdit*>(&c);
    bool& syncing = syncing_;
    auto* w = new QLineEdit(parent);
    if (e->MaxLength > 0) w->setMaxLength(e->MaxLength);
    // The text last shown or typed: the widget follows the model only
    // when the model changed since (a long text costs nothing then).
    auto shown = std::make_shared<std::string>();
    QObject::connect(w, &QLineEdit::textEdited, w, [e, shown, &syncing](const QString& t) {
        if (syncing) return;
        *shown = S(t);
        e->SetTextByUser(*shown);
    });
    syncs_.push_back([w, e, shown, first = true, &syncing]() mutable {
        TSyncing g(syncing);
        if (w->isReadOnly() != e->ReadOnly) w->setReadOnly(e->ReadOnly);
        if (first || e->Text != *shown) {
            first = false;
            *shown = e->Text;
            w->setText(Q(e->Text));
        }
    });
    Common(c, w);
    return w;
}

QWidget* TView::MakeSpinEdit(TControl& c, QWidget* parent, const TCellLookFn&) {
    auto* se = static_cast<TSpinEdit*>(&c);
    bool& syncing = syncing_;
    auto* w = new QSpinBox(parent);
    // While the user types, a number on its way to a valid one (5 on the
    // way to 500 with 20 as the least) is not put back to the model's
    // clamped value; the value shows once the typing ends.
    auto shown = std::make_shared<int>(se->Value);
    QObject::connect(w, &QSpinBox::valueChanged, w, [se, shown, &syncing](int v) {
        if (syncing || v == se->Value) return;
        se->SetValueByUser(v);
        *shown = se->MaxValue > se->MinValue ? std::clamp(v, se->MinValue, se->MaxValue) : v;
    });
    QObject::connect(w, &QSpinBox::editingFinished, w, [w, se, shown, &syncing] {
        TSyncing g(syncing);
        if (w->value() != se->Value) w->setValue(se->Value);
        *shown = se->Value;
    });
    syncs_.push_back([w, se, shown, &syncing] {
        TSyncing g(syncing);
        const int lo = se->MaxValue > se->MinValue ? se->MinValue : -1000000000;
        const int hi = se->MaxValue > se->MinValue ? se->MaxValue : 1000000000;
        // The user's range while typing: the model clamps what it takes.
        if (!w->hasFocus() && (w->minimum() != lo || w->maximum() != hi)) w->setRange(lo, hi);
        if (w->hasFocus() && (w->minimum() > lo || w->maximum() < hi)) w->setRange(lo, hi);
        if (w->singleStep() != se->Increment) w->setSingleStep(se->Increment);
        if (se->Value != *shown || (!w->hasFocus() && w->value() != se->Value)) {
            *shown = se->Value;
            w->setValue(se->Value);
        }
    });
    Common(c, w);
    return w;
}

QWidget* TView::MakeCheckBox(TControl& c, QWidget* parent, const TCellLookFn&) {
    auto* w = new QCheckBox(parent);
    BindTick(w, static_cast<TCheckBox*>(&c), syncing_, syncs_);
    Common(c, w);
    return w;
}

QWidget* TView::MakeRadioButton(TControl& c, QWidget* parent, const TCellLookFn&) {
    auto* w = new QRadioButton(parent);
    w->setAutoExclusive(false);
    BindTick(w, static_cast<TRadioButton*>(&c), syncing_, syncs_);
    Common(c, w);
    return w;
}

QWidget* TView::MakeRadioGroup(TControl& c, QWidget* parent, const TCellLookFn&) {
    auto* rg = static_cast<TRadioGroup*>(&c);
    bool& syncing = syncing_;
    auto* w = new QGroupBox(parent);
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(6, 2, 6, 4);
    auto buttons = std::make_shared<std::vector<QRadioButton*>>();
    syncs_.push_back([w, grid, rg, buttons, &syncing] {
        TSyncing g(syncing);
        if (w->title() != Q(rg->Caption)) w->setTitle(Q(rg->Caption));
        const int n = rg->Items.Count();
        bool same = int(buttons->size()) == n;
        for (int i = 0; same && i < n; ++i) same = (*buttons)[std::size_t(i)]->text() == Q(rg->Items[i]);
        if (!same) {
            for (QRadioButton* b : *buttons) delete b;
            buttons->clear();
            const int cols = std::max(1, rg->Columns);
            const int rows = (n + cols - 1) / cols;
            for (int i = 0; i < n; ++i) {
                auto* b = new QRadioButton(Q(rg->Items[i]), w);
                b->setAutoExclusive(false);
                QObject::connect(b, &QRadioButton::clicked, b, [rg, i, &syncing](bool) {
                    if (!syncing) rg->SelectItem(i);
                });
                grid->addWidget(b, i % std::max(1, rows), i / std::max(1, rows));
                buttons->push_back(b);
            }
        }
        for (int i = 0; i < n; ++i) {
            QRadioButton* b = (*buttons)[std::size_t(i)];
            if (b->isChecked() != (i == rg->ItemIndex)) b->setChecked(i == rg->ItemIndex);
        }
    });
    Common(c, w);
    return w;
}

QWidget* TView::MakeMenuButton(TControl& c, QWidget* parent, const TCellLookFn&) {
    // A button with its menu: the menu drops down, built from the items
    // as they are when it opens (OnPopup first).
    auto* tb = static_cast<TToolButton*>(&c);
    auto* w = new QToolButton(parent);
    w->setPopupMode(QToolButton::InstantPopup);
    w->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(w);
    w->setMenu(menu);
    TPopupMenu* popup = tb->DropdownMenu;
    BindDropdown(menu, popup);
    syncs_.push_back([w, tb] {
        const QString text = Q(tb->Caption);
        if (w->text() != text) w->setText(text);
    });
    Common(c, w);
    return w;
}

QWidget* TView::MakeButton(TControl& c, QWidget* parent, const TCellLookFn&) {
    auto* bt = static_cast<TButton*>(&c);
    bool& syncing = syncing_;
    auto* w = new QPushButton(parent);
    w->setAutoDefault(false);
    QObject::connect(w, &QPushButton::clicked, w, [bt, &syncing](bool) {
        if (!syncing) bt->Click();
    });
    auto* sb = dynamic_cast<TSpeedButton*>(bt);
    if (sb) w->setCheckable(sb->GroupIndex != 0 || sb->AllowAllUp);
    const bool tool = inToolBar_;
    if (tool) {
        w->setFlat(true);
        w->setMaximumWidth(110);
    }
    syncs_.push_back([w, bt, sb, tool] {
        // "..." buttons and the like keep a small width; a tool button
        // without a caption shows the start of its hint (all of it as
        // the tool tip).
        QString text = Q(bt->Caption.empty() && !bt->Hint.empty() ? bt->Hint : bt->Caption);
        if (tool && bt->Caption.empty()) text = ToolText(text);
        if (w->text() != text) w->setText(text);
        if (w->isDefault() != bt->Default) w->setDefault(bt->Default);
        // A speed button that goes down is a toggle (the table editor's
        // pin): it shows whether it is pressed.
        if (sb && sb->Down && !w->isCheckable()) w->setCheckable(true);
        if (sb && w->isCheckable() && w->isChecked() != sb->Down) w->setChecked(sb->Down);
    });
    // "...", "+" and the like keep a small width; a word ("Up", "OK")
    // takes its place's width, so its face is where its siblings' are.
    const bool sign = std::none_of(bt->Caption.begin(), bt->Caption.end(),
                                   [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)); });
    if (bt->Caption.size() <= 3 && !bt->Caption.empty() && sign) w->setMaximumWidth(40);
    Common(c, w);
    return w;
}

QWidget* TView::MakeProgressBar(TControl& c, QWidget* parent, const TCellLookFn&) {
    auto* pr = static_cast<TProgressBar*>(&c);
    auto* w = new QProgressBar(parent);
    w->setTextVisible(false);
    w->setMaximumHeight(16);
    syncs_.push_back([w, pr] {
        // A bar whose maximum is not above its minimum is empty (Qt would
        // show its busy bar, animated at a cost while the program idles).
        const bool empty = pr->Max <= pr->Min;
        const int lo = empty ? 0 : pr->Min, hi = empty ? 1 : pr->Max;
        const int at = empty ? 0 : std::clamp(pr->Position, lo, hi);
        if (w->minimum() != lo || w->maximum() != hi) w->setRange(lo, hi);
        if (w->value() != at) w->setValue(at);
    });
    Common(c, w);
    return w;
}

QWidget* TView::MakeTrackBar(TControl& c, QWidget* parent, const TCellLookFn&) {
    auto* tb = static_cast<TTrackBar*>(&c);
    bool& syncing = syncing_;
    auto* w = new QSlider(Qt::Horizontal, parent);
    QObject::connect(w, &QSlider::valueChanged, w, [tb, &syncing](int v) {
        if (!syncing && v != tb->Position) tb->SetPositionByUser(v);
    });
    syncs_.push_back([w, tb, &syncing] {
        TSyncing g(syncing);
        w->setRange(tb->Min, tb->Max);
        if (w->value() != tb->Position) w->setValue(tb->Position);
    });
    Common(c, w);
    return w;
}

QWidget* TView::MakeScrollBar(TControl& c, QWidget* parent, const TCellLookFn&) {
    auto* sc = static_cast<TScrollBar*>(&c);
    bool& syncing = syncing_;
    auto* w = new QScrollBar(sc->Kind == sbVertical ? Qt::Vertical : Qt::Horizontal, parent);
    QObject::connect(w, &QScrollBar::valueChanged, w, [sc, &syncing](int v) {
        if (!syncing && v != sc->Position) sc->ScrollByUser(scPosition, v);
    });
    syncs_.push_back([w, sc, &syncing] {
        TSyncing g(syncing);
        w->setRange(sc->Min, sc->Max);
        w->setSingleStep(sc->SmallChange);
        w->setPageStep(sc->LargeChange);
        if (w->value() != sc->Position) w->setValue(sc->Position);
    });
    Common(c, w);
    return w;
}

QWidget* TView::MakeStatusBar(TControl& c, QWidget* parent, const TCellLookFn&) {
    auto* st = static_cast<TStatusBar*>(&c);
    auto* w = new QStatusBar(parent);
    w->setSizeGripEnabled(false);
    auto labels = std::make_shared<std::vector<QLabel*>>();
    syncs_.push_back([w, st, labels] {
        const int n = st->Panels.Count();
        while (int(labels->size()) < n) {
            auto* l = new QLabel(w);
            l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            w->addWidget(l, 1);
            labels->push_back(l);
        }
        for (int i = 0; i < int(labels->size()); ++i) {
            QLabel* l = (*labels)[std::size_t(i)];
            l->setVisible(i < n && !st->SimplePanel);
            if (i >= n) continue;
            // The panels' widths as given; the last takes the rest.
            if (i + 1 < n) {
                l->setFixedWidth(st->Panels[i].Width);
            } else {
                l->setMinimumWidth(std::min(st->Panels[i].Width, 50));
                l->setMaximumWidth(QWIDGETSIZE_MAX);
            }
            if (l->text() != Q(st->Panels[i].Text)) l->setText(Q(st->Panels[i].Text));
        }
        if (st->SimplePanel) w->showMessage(Q(st->SimpleText));
        const QString sheet = st->Color == clBtnFace
                                  ? QString()
                                  : QStringLiteral("QStatusBar { background-color: rgb(%1, %2, %3); }")
                                        .arg(st->Color & 0xFF)
                                        .arg((st->Color >> 8) & 0xFF)
                                        .arg((st->Color >> 16) & 0xFF);
        if (w->styleSheet() != sheet) w->setStyleSheet(sheet);
    });
    Common(c, w);
    return w;
}

QWidget* TView::MakePageControl(TControl& c, QWidget* parent, const TCellLookFn&) {
    auto* pc = static_cast<TPageControl*>(&c);
    bool& syncing = syncing_;
    auto* w = new QTabWidget(parent);
    for (int i = 0; i < pc->PageCount(); ++i) {
        TTabSheet* sheet = pc->Pages(i);
        // A page larger than the window scrolls rather than widening it.
        auto* scroll = new QScrollArea(w);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* page = new QWidget(scroll);
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(6, 6, 6, 6);
        BuildContent(page, l, sheet);
        scroll->setWidget(page);
        widgets_[sheet] = scroll;
        w->addTab(scroll, Q(sheet->Caption));
        syncs_.push_back([page, sheet] {
            if (page->isEnabled() != sheet->Enabled) page->setEnabled(sheet->Enabled);
        });
    }
    QObject::connect(w, &QTabWidget::currentChanged, w, [w, pc, &syncing](int i) {
        if (syncing || i < 0 || i >= pc->PageCount()) return;
        if (!pc->SelectPageByUser(pc->Pages(i))) {
            TSyncing g(syncing);
            w->setCurrentIndex(pc->ActivePageIndex());
        }
    });
    syncs_.push_back([w, pc, &syncing] {
        TSyncing g(syncing);
        for (int i = 0; i < pc->PageCount() && i < w->count(); ++i) {
            TTabSheet* s = pc->Pages(i);
            if (w->isTabVisible(i) != s->TabVisible) w->setTabVisible(i, s->TabVisible);
            if (w->tabText(i) != Q(s->Caption)) w->setTabText(i, Q(s->Caption));
        }
        const int a = pc->ActivePageIndex();
        if (a >= 0 && a != w->currentIndex()) w->setCurrentIndex(a);
    });
    Common(c, w);
    return w;
}

QWidget* TView::MakeBox(TControl& c, QWidget* parent, const TCellLookFn&) {
    auto* w = new QGroupBox(parent);
    syncs_.push_back([w, &c] { w->setTitle(Q(c.Caption)); });
    Common(c, w);
    return w;
}

QWidget* TView::MakeLabel(TControl& c, QWidget* parent, const TCellLookFn&) {
    // Labels and every other control: its caption.
    auto* w = new QLabel(parent);
    if (auto* lab = dynamic_cast<TLabel*>(&c)) w->setWordWrap(lab->WordWrap);
    // The caption last shown: an unchanged one costs a comparison.
    syncs_.push_back([w, &c, shown = std::string(), first = true]() mutable {
        if (!first && c.Caption == shown) return;
        first = false;
        shown = c.Caption;
        w->setText(ShownText(shown, kLabelMost));
    });
    Common(c, w);
    return w;
}

// control through the top widget.
void TView::SyncStyle() {
    const Qt::WindowFlags want = FlagsOf(form_, modal_);
    if (want != flags_) {
        flags_ = want;
        const bool shown = top_->isVisible();
        top_->setWindowFlags(want);
        if (shown) ShowTop();
    }
    if (form_.Font != font_) {
        font_ = form_.Font;
        if (font_ == TFont{}) {
            top_->setFont(QFont());
            top_->setPalette(QPalette());
        } else {
            top_->setFont(QtFont(font_));
            QPalette pal = top_->palette();
            const QColor c(int(font_.Color & 0xFF), int((font_.Color >> 8) & 0xFF), int((font_.Color >> 16) & 0xFF));
            pal.setColor(QPalette::WindowText, c);
            pal.setColor(QPalette::Text, c);
            pal.setColor(QPalette::ButtonText, c);
            top_->setPalette(pal);
        }
    }
}

void TView::Sync() {
    TSyncing g(syncing_);
    SyncStyle();
    for (auto& s : syncs_) s();
    SyncMenu();
    Place();
    SyncOwner();
}

void TView::ShowTop() {
    top_->show();
    ownerOf_ = ownerTold_ = 0;  // Qt's show rewrites the window's owner
    SyncOwner();
    KeepFrameOnScreen();
}

QSize TView::Frame() const {
    // This window's own frame once it was framed, else the one the window
    // manager gave the main window (a window not shown yet has none known);
    // none without a window manager.
    QSize frame = top_->frameGeometry().size() - top_->size();
    if (frame.isNull() && Application.MainForm && Application.MainForm != &form_ && Application.MainForm->Visible())
        if (auto* m = static_cast<QWidget*>(ScreenWidget(Application.MainForm)); m && m->isVisible())
            frame = m->frameGeometry().size() - m->size();
    return frame.expandedTo(QSize(0, 0));
}

void TView::KeepFrameOnScreen() {
    // A window placed before its frame was known may reach beyond the
    // screen by its title bar and borders: once shown where it was placed,
    // it is kept within the screen, frame and all.
    if (form_.BorderStyle == bsNone || top_->windowState() != Qt::WindowNoState || top_->pos() != placedAt_) return;
    const QSize frame = top_->frameGeometry().size() - top_->size();
    if (frame.isNull() || frame.width() < 0 || frame.height() < 0) return;
    const QRect avail = top_->screen() ? top_->screen()->availableGeometry() : QRect();
    if (avail.isEmpty()) return;
    const int w = std::min(top_->width(), std::max(1, avail.width() - frame.width()));
    const int h = std::min(top_->height(), std::max(1, avail.height() - frame.height()));
    const int x = std::clamp(top_->x(), avail.left(), std::max(avail.left(), avail.right() - w - frame.width() + 1));
    const int y = std::clamp(top_->y(), avail.top(), std::max(avail.top(), avail.bottom() - h - frame.height() + 1));
    if (QRect(x, y, w, h) == QRect(top_->pos(), top_->size())) return;
    bool old = syncing_;
    syncing_ = true;
    top_->resize(w, h);
    top_->move(x, y);
    placedAt_ = QPoint(x, y);
    syncing_ = false;
    Moved();
    syncing_ = old;
}

// A window opened from a stay-on-top window, and one that asks for it
// (OwnedByOpener), belongs to its opener on the desktop (WM_TRANSIENT_FOR), so that the window manager keeps it above the
// opener also when the opener is clicked or raised later. Qt writes the
// owner of dialog and tool windows only and clears it on every show of any
// other window, so it is written here on the native window after each show,
// and again whenever the window or its opener was made anew (a change of
// kind makes a new native window).
void TView::SyncOwner() {
    if (modal_ || !top_->isVisible()) return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    const WId own = top_->internalWinId();
    if (!c || !own) return;
    QWidget* opener = OpenedFromStayOnTop(form_) || form_.OwnedByOpener ? OpenerOnScreen(form_) : nullptr;
    const WId owner = opener && opener != top_ ? opener->internalWinId() : 0;
    if (own == ownerOf_ && owner == ownerTold_) return;
    if (owner) {
        const auto to = xcb_window_t(owner);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(own), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
                            32, 1, &to);
    } else if (own == ownerOf_ && ownerTold_) {
        xcb_delete_property(c, xcb_window_t(own), XCB_ATOM_WM_TRANSIENT_FOR);  // its opener went
    }
    xcb_flush(c);
    ownerOf_ = own;
    ownerTold_ = owner;
}

// The least size that shows every page of the window whole, measured as
// shown: a page not shown yet keeps the least sizes its layouts cached
// before its controls took their sizes and the window's font. None without
// pages.
std::optional<QSize> TView::PagesNeed(int screenWidth) {
    auto measure = [this] {
        for (QWidget* w : top_->findChildren<QWidget*>()) w->updateGeometry();
        for (QLayout* l : top_->findChildren<QLayout*>()) l->invalidate();
        return top_->minimumSizeHint();
    };
    measure();
    // Each page's area as least as large as its page and a vertical bar's
    // room (the page is to fit beside it): the window's least size then is
    // the one that shows every page whole.
    std::vector<std::pair<QScrollArea*, QSize>> areas;
    int bar = 0;
    for (auto* area : top_->findChildren<QScrollArea*>()) {
        if (!area->widget() ||
            !qobject_cast<QTabWidget*>(area->parentWidget() ? area->parentWidget()->parentWidget() : nullptr))
            continue;
        const QSize need = area->widget()->minimumSizeHint();
        const int frames = 2 * area->frameWidth();
        bar = std::max(bar, area->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
        areas.emplace_back(area, area->minimumSize());
        area->setMinimumSize(std::max(area->minimumWidth(), need.width() + frames + bar),
                             std::max(area->minimumHeight(), need.height() + frames));
    }
    if (areas.empty()) return std::nullopt;
    const QSize need = measure();
    for (auto& [area, least] : areas) area->setMinimumSize(least);
    measure();
    // On a screen narrower than that a page scrolls sideways: room for its
    // horizontal bar too.
    return QSize(need.width(), need.height() + (need.width() > screenWidth ? bar : 0));
}

void TView::Place() {
    if (form_.Left == placedLeft_ && form_.Top == placedTop_ && form_.Width == placedWidth_ &&
        form_.Height == placedHeight_)
        return;
    // The stored place, kept on the real screen.
    QRect avail = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                   : QRect(0, 0, 1024, 768);
    int fw = form_.Width, fh = form_.Height, fx = form_.Left, fy = form_.Top;
    const bool main = Application.MainForm == &form_;
    // The main window shows its pages whole at the start; a viewer each
    // time its model places it (a stored size smaller than its pages).
    const bool usable = !main && !modal_ && form_.BorderStyle != bsNone && form_.Arrangement;
    const bool fitPages = (placedWidth_ < 0 && main) || usable;
    const bool viewer = usable && form_.BorderStyle != bsDialog;
    if (!main && placedWidth_ < 0) {
        // A dialog that never chose its size takes what its contents need
        // (the busy window too, shown without blocking); a viewer keeps it
        // (its stored size may be that one) and grows to a usable one below.
        if (fw == 640 && fh == 480 && !viewer) {
            QSize hint = top_->sizeHint();
            fw = std::max(hint.width(), 340);
            fh = std::max(hint.height(), 80);
        }
    }
    if (usable) {
        // A window placed smaller than its contents' least size (a viewer's
        // stored 300 x 200) opens at a usable one: nothing of it is cut off.
        const QSize least = top_->minimumSizeHint();
        fw = std::max(fw, least.width());
        fh = std::max(fh, least.height());
    }
    if (fitPages) {
        // At its start size it is placed at least as large as its largest
        // page needs (a page scrolls only when the user makes the window
        // smaller, or the screen is).
        if (const std::optional<QSize> need = PagesNeed(avail.width())) {
            fw = std::max(fw, need->width());
            fh = std::max(fh, need->height());
        }
    }
    const bool bare = form_.BorderStyle == bsNone;
    // The model placed it anew (not the user's move, which the model
    // follows): the placement rule keeps it off the spots taken.
    const bool movedByModel = placedWidth_ >= 0 && (fx != placedLeft_ || fy != placedTop_);
    const bool dialog = modal_ || bare || form_.BorderStyle == bsDialog;
    if (!main && (placedWidth_ < 0 || (movedByModel && !dialog && form_.Position == poDesigned))) {
        if (form_.Position != poDesigned) {
            // Where its position says (centred on its owner, on the screen),
            // at the size it opens at.
            const TPoint at = form_.PositionedAt(form_.Position, fw, fh);
            fx = at.X;
            fy = at.Y;
        } else if (dialog) {
            // A dialog (a busy window too) or a hint that never chose its
            // place is centred on its owner (on the screen without one).
            if (fx == 0 && fy == 0) {
                const TPoint at = form_.PositionedAt(poOwnerFormCenter, fw, fh);
                fx = at.X;
                fy = at.Y;
            }
        } else {
            // A new window: where the placement rule puts it, from its
            // opener and the windows shown, its stored place kept when free.
            const QSize fr = Frame();
            auto frameOf = [](const QWidget* w) {
                const QRect g = w->frameGeometry();
                return TPlaceFrame{g.x(), g.y(), g.width(), g.height()};
            };
            TPlacement p;
            p.Screen = TPlaceFrame{avail.x(), avail.y(), avail.width(), avail.height()};
            p.Width = fw + fr.width();
            p.Height = fh + fr.height();
            if (const QWidget* opener = OpenerOnScreen(form_); opener && opener != top_ && !movedByModel)
                p.Opener = frameOf(opener->window());
            Screen()->views.ForEach([&](TView& v) {
                if (&v != this && v.Top()->isVisible() && !v.Modal()) p.Shown.push_back(frameOf(v.Top()));
            });
            p.Stored = movedByModel ? std::optional<TPoint>(TPoint{fx, fy}) : StoredPlace(form_);
            const TPoint at = PlaceNewWindow(p);
            fx = at.X;
            fy = at.Y;
        }
    }
    // A window with a frame keeps room for its title bar's buttons; a
    // borderless one (a hint) is as small as its model says: its canvas
    // fills it, without margins or a least size of its own.
    if (bare && top_->layout() && !form_.Arrangement) {
        top_->layout()->setContentsMargins(0, 0, 0, 0);
        for (QWidget* c : top_->findChildren<QWidget*>("lwFormCanvas")) c->setMinimumSize(1, 1);
    }
    const int minW = bare ? 8 : 200;
    const int minH = bare ? 8 : 80;
    // The whole frame stays on the screen, title bar and borders included.
    const QSize frame = bare ? QSize(0, 0) : Frame();
    const int w = std::clamp(fw, minW, std::max(minW, avail.width() - frame.width()));
    const int h = std::clamp(fh, minH, std::max(minH, avail.height() - frame.height()));
    const int x = std::clamp(fx, avail.left(), std::max(avail.left(), avail.right() - w - frame.width() + 1));
    const int y = std::clamp(fy, avail.top(), std::max(avail.top(), avail.bottom() - h - frame.height() + 1));
    placedLeft_ = form_.Left;
    placedTop_ = form_.Top;
    placedWidth_ = form_.Width;
    placedHeight_ = form_.Height;
    bool old = syncing_;
    syncing_ = true;
    // A window's place is its frame's (its title bar in sight on the
    // screen's edge), its size its client area's, as the model keeps them.
    top_->resize(w, h);
    top_->move(x, y);
    placedAt_ = QPoint(x, y);
    // The model follows where the window is shown, also when the screen kept
    // it as it was (a size below its least one asked for moves nothing, so
    // no event of the window would tell the model).
    syncing_ = false;
    if (x != form_.Left || y != form_.Top || w != form_.Width || h != form_.Height) Moved();
    syncing_ = old;
}

void TView::Moved() {
    if (syncing_) return;
    // The user moved, sized, maximised or minimised the window: the model
    // follows (its settings store gets what the screen shows).
    const Qt::WindowStates state = top_->windowState();
    form_.WindowState = state & Qt::WindowMinimized                                 ? wsMinimized
                        : state & (Qt::WindowMaximized | Qt::WindowFullScreen) ? wsMaximized
                                                                                : wsNormal;
    // Its place is its frame's, as it was placed; its size its client area's.
    QRect g(top_->pos(), top_->geometry().size());
    if (g.width() <= 0 || g.height() <= 0) return;
    form_.Left = g.x();
    form_.Top = g.y();
    if (form_.Width != g.width() || form_.Height != g.height()) form_.SetBounds(g.x(), g.y(), g.width(), g.height());
    placedLeft_ = form_.Left;
    placedTop_ = form_.Top;
    placedWidth_ = form_.Width;
    placedHeight_ = form_.Height;
}

}  // namespace lw::screen
