#include "toolkit/qt/QtScreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "toolkit/Abort.h"
#include "toolkit/Arrangement.h"
#include "toolkit/Clipboard.h"
#include "toolkit/Controls.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Forms.h"
#include "toolkit/Graphics.h"
#include "toolkit/PaintBox.h"
#include "toolkit/qt/QtGrid.h"

namespace lw {

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string S(const QString& s) { return s.toStdString(); }

// ---------------------------------------------------------------- paint box

// Shows the paint box's bitmap as it is; the box takes the widget's size,
// and mouse, wheel and key input go to the model in the bitmap's pixels.
class TPaintBoxWidget : public QWidget {
public:
    TPaintBoxWidget(TPaintBox& box, QWidget* parent) : QWidget(parent), box_(box) {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setMinimumSize(std::min(box.Width, 400), std::min(box.Height, 300));
    }
    QSize sizeHint() const override { return hint_; }
    void Sync() {
        if (!detached_ && box_.NeedsPaint()) update();
    }
    void Detach() { detached_ = true; }
    bool event(QEvent* e) override {
        // Nothing reaches a box that is about to go.
        if (detached_ && e->type() != QEvent::Destroy && e->type() != QEvent::DeferredDelete) {
            if (e->type() == QEvent::Paint) return true;
            if (dynamic_cast<QInputEvent*>(e) || e->type() == QEvent::Resize) return true;
        }
        return QWidget::event(e);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (box_.Width != width() || box_.Height != height()) box_.SetBounds(box_.Left, box_.Top, width(), height());
        box_.Invalidate();
    }
    void paintEvent(QPaintEvent*) override {
        box_.GetImage(image_);
        QPainter p(this);
        if (image_.Empty()) return;
        QImage img(reinterpret_cast<const uchar*>(image_.Data().data()), image_.Width(), image_.Height(),
                   image_.Width() * 4, QImage::Format_RGBX8888);
        p.drawImage(0, 0, img);
    }
    void mousePressEvent(QMouseEvent* e) override {
        setFocus();
        if (box_.Enabled && box_.OnMouseDown) box_.OnMouseDown(&box_, ButtonOf(e), ShiftOf(e->modifiers()), X(e), Y(e));
        if (e->button() == Qt::LeftButton) box_.Click();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        TShiftState s = ShiftOf(e->modifiers());
        if (e->buttons() & Qt::LeftButton) s |= ssLeft;
        if (e->buttons() & Qt::RightButton) s |= ssRight;
        if (box_.Enabled && box_.OnMouseMove) box_.OnMouseMove(&box_, s, X(e), Y(e));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (box_.Enabled && box_.OnMouseUp) box_.OnMouseUp(&box_, ButtonOf(e), ShiftOf(e->modifiers()), X(e), Y(e));
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { box_.DblClick(); }
    void wheelEvent(QWheelEvent* e) override {
        bool handled = false;
        QPoint p = e->position().toPoint();
        if (box_.Enabled && box_.OnMouseWheel)
            box_.OnMouseWheel(&box_, ShiftOf(e->modifiers()), e->angleDelta().y(), TPoint{p.x(), p.y()}, handled);
        if (!handled) QWidget::wheelEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (WORD k = KeyOf(e->key())) box_.KeyDown(k, ShiftOf(e->modifiers()));
        if (!e->text().isEmpty() && box_.OnKeyPress) box_.KeyPress(e->text().toLatin1().at(0));
    }

private:
    static TMouseButton ButtonOf(QMouseEvent* e) {
        return e->button() == Qt::RightButton ? mbRight : e->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
    }
    static int X(QMouseEvent* e) { return int(e->position().x()); }
    static int Y(QMouseEvent* e) { return int(e->position().y()); }
    TPaintBox& box_;
    TBitmap image_;
    QSize hint_{box_.Width, box_.Height};
    bool detached_ = false;
};

// A memo: a key reaches the model's OnKeyDown first, with the caret's line
// as it stands before the key; what the handler added to the lines is shown
// before the key takes its normal effect (unless the handler cleared it).
class TMemoWidget : public QPlainTextEdit {
public:
    TMemoWidget(TMemo& memo, QWidget* parent) : QPlainTextEdit(parent), memo_(memo) {}
    std::function<void()> Sync;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        WORD k = KeyOf(e->key());
        if (k && memo_.Enabled && memo_.OnKeyDown) {
            memo_.CaretLine = textCursor().blockNumber();
            memo_.OnKeyDown(&memo_, k, ShiftOf(e->modifiers()));
            if (Sync) Sync();
            if (k == 0) return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }

private:
    TMemo& memo_;
};

// The window's own canvas: the picture the form's OnPaint draws, with the
// mouse, the wheel and the keys going to the form in the canvas's pixels.
// The widget's size is the form's client area (SetFrameExtent).
class TFormCanvasWidget : public QWidget {
public:
    TFormCanvasWidget(TForm& form, QWidget* parent) : QWidget(parent), form_(form) {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setMinimumSize(120, 80);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setObjectName("lwFormCanvas");
    }
    QSize sizeHint() const override { return {std::max(120, form_.ClientWidth()), std::max(80, form_.ClientHeight())}; }
    void Sync() {
        if (detached_) return;
        FitClient();
        update();
    }
    void Detach() { detached_ = true; }
    bool event(QEvent* e) override {
        if (detached_ && e->type() != QEvent::Destroy && e->type() != QEvent::DeferredDelete) {
            if (e->type() == QEvent::Paint) return true;
            if (dynamic_cast<QInputEvent*>(e) || e->type() == QEvent::Resize) return true;
        }
        return QWidget::event(e);
    }

protected:
    // The form's client area is this widget: what the window has around it
    // (menu, tool and status bars) is the frame.
    void FitClient() {
        if (!isVisible()) return;
        const QWidget* top = window();
        form_.SetFrameExtent(top->width() - width(), top->height() - height());
    }
    void resizeEvent(QResizeEvent*) override {
        FitClient();
        form_.Invalidate();
    }
    void showEvent(QShowEvent*) override { FitClient(); }
    void paintEvent(QPaintEvent*) override {
        form_.GetPicture(image_);
        QPainter p(this);
        const TColor c = form_.Color;
        p.fillRect(rect(), QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        if (image_.Empty()) return;
        QImage img(reinterpret_cast<const uchar*>(image_.Data().data()), image_.Width(), image_.Height(),
                   image_.Width() * 4, QImage::Format_RGBX8888);
        p.drawImage(0, 0, img);
    }
    void mousePressEvent(QMouseEvent* e) override {
        setFocus();
        if (form_.Enabled && form_.OnMouseDown)
            form_.OnMouseDown(&form_, ButtonOf(e), ShiftOf(e->modifiers()), X(e), Y(e));
        update();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        TShiftState s = ShiftOf(e->modifiers());
        if (e->buttons() & Qt::LeftButton) s |= ssLeft;
        if (e->buttons() & Qt::RightButton) s |= ssRight;
        if (form_.Enabled && form_.OnMouseMove) {
            form_.OnMouseMove(&form_, s, X(e), Y(e));
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (form_.Enabled && form_.OnMouseUp) form_.OnMouseUp(&form_, ButtonOf(e), ShiftOf(e->modifiers()), X(e), Y(e));
        update();
    }
    void wheelEvent(QWheelEvent* e) override {
        bool handled = false;
        QPoint p = e->position().toPoint();
        if (form_.Enabled && form_.OnMouseWheel)
            form_.OnMouseWheel(&form_, ShiftOf(e->modifiers()), e->angleDelta().y(), TPoint{p.x(), p.y()}, handled);
        if (!handled) QWidget::wheelEvent(e);
        update();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (WORD k = KeyOf(e->key())) form_.KeyDown(k, ShiftOf(e->modifiers()));
        if (!e->text().isEmpty() && form_.OnKeyPress) form_.KeyPress(e->text().toLatin1().at(0));
        update();
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        if (form_.PopupMenu && form_.Enabled) form_.PopupMenu->Popup(e->globalPos().x(), e->globalPos().y());
    }

private:
    static TMouseButton ButtonOf(QMouseEvent* e) {
        return e->button() == Qt::RightButton ? mbRight : e->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
    }
    static int X(QMouseEvent* e) { return int(e->position().x()); }
    static int Y(QMouseEvent* e) { return int(e->position().y()); }
    TForm& form_;
    TBitmap image_;
    bool detached_ = false;
};

// A right click on a control opens the pop-up menu the control names
// (its PopupMenu, else its arrangement's); without one the widget keeps
// its own context menu.
class TContextFilter : public QObject {
public:
    TContextFilter(std::function<TPopupMenu*()> which, QObject* parent) : QObject(parent), which_(std::move(which)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ContextMenu) return false;
        TPopupMenu* m = which_();
        if (!m) return false;
        const QPoint at = static_cast<QContextMenuEvent*>(e)->globalPos();
        m->Popup(at.x(), at.y());
        return true;
    }

private:
    std::function<TPopupMenu*()> which_;
};

// ---------------------------------------------------------------- windows

class TView;

// The top-level widget of a form: closing it asks the model, files dropped
// on it go to the model.
template <class Base>
class TFormWidget : public Base {
public:
    TFormWidget(TForm& form, std::function<void()> moved) : form_(form), moved_(std::move(moved)) {
        this->setAcceptDrops(true);
    }

protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        form_.Close();  // the model decides; the next pump hides the window
    }
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (e->mimeData()->hasUrls() && form_.OnDropFiles) e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override {
        std::vector<std::string> files;
        for (const QUrl& u : e->mimeData()->urls())
            if (u.isLocalFile()) files.push_back(S(u.toLocalFile()));
        if (!files.empty()) form_.DropFiles(files);
    }
    void moveEvent(QMoveEvent* e) override {
        Base::moveEvent(e);
        if (moved_) moved_();
    }
    void resizeEvent(QResizeEvent* e) override {
        Base::resizeEvent(e);
        if (moved_) moved_();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (WORD k = KeyOf(e->key()); k && form_.KeyPreview) form_.KeyDown(k, ShiftOf(e->modifiers()));
        Base::keyPressEvent(e);
    }

private:
    TForm& form_;
    std::function<void()> moved_;
};

class TView {
public:
    TView(TForm& form, bool modal);
    // The models may be gone already: the widgets are cut from them first.
    ~TView() {
        syncing_ = true;
        for (auto* g : grids_) g->Detach();
        for (auto* p : boxes_) p->Detach();
        for (auto* c : canvases_) c->Detach();
        menuLinks_.clear();
        top_->hide();
        delete top_;
    }
    TView(const TView&) = delete;
    TView& operator=(const TView&) = delete;

    TForm& Form() { return form_; }
    bool Modal() const { return modal_; }
    QWidget* Top() const { return top_; }
    QMenuBar* MenuBar() const { return bar_; }
    QWidget* WidgetOf(const TComponent* c) const {
        auto it = widgets_.find(c);
        return it == widgets_.end() ? nullptr : it->second;
    }
    // Model to screen.
    void Sync();
    void Place();  // position and size from the model, clamped to the screen

private:
    void BuildContent(QWidget* parent, QBoxLayout* into, const TComponent* container);
    void BuildDesktop(QWidget* parent, QVBoxLayout* into);
    void AddNode(QBoxLayout* into, const TArrangeNode& n, QWidget* parent);
    QWidget* Make(TControl& c, QWidget* parent, const TCellLookFn& look);
    QWidget* MakeCanvas(QWidget* parent);
    QWidget* MakeFlow(const std::vector<TControl*>& controls, QWidget* parent);
    void Common(TControl& c, QWidget* w);
    void BuildMenuBar();
    void FillMenu(QMenu* menu, TMenuItem& parent);
    template <class TMenuWidget>
    void AddMenuEntry(TMenuWidget* menu, TMenuItem* it);
    void SyncMenu();
    void SyncMenuStates();
    void SyncStyle();
    void Moved();

    struct TMenuLink {
        QPointer<QAction> Action;
        TMenuItem* Item;
        bool Leaf;
    };

    TForm& form_;
    bool modal_ = false;
    QWidget* top_ = nullptr;
    std::map<const TComponent*, QWidget*> widgets_;
    std::vector<std::function<void()>> syncs_;
    std::vector<TGridView*> grids_;
    std::vector<TPaintBoxWidget*> boxes_;
    std::vector<TFormCanvasWidget*> canvases_;
    std::map<const TComponent*, std::vector<TControl*>> unplaced_;
    std::map<const TControl*, TPopupMenu*> arrangedPopups_;
    TMainMenu* menu_ = nullptr;
    QMenuBar* bar_ = nullptr;
    std::string menuShape_;
    std::vector<TMenuLink> menuLinks_;
    Qt::WindowFlags flags_{};
    TFont font_;
    bool inToolBar_ = false;  // the buttons being made are a tool bar's
    bool syncing_ = false;
    int placedLeft_ = -1, placedTop_ = -1, placedWidth_ = -1, placedHeight_ = -1;
};

// A guard: signals caused by model-to-screen updates are not user actions.
struct TSyncing {
    explicit TSyncing(bool& b) : b_(b), old_(b) { b = true; }
    ~TSyncing() { b_ = old_; }
    bool& b_;
    bool old_;
};

QFont QtFont(const TFont& f) {
    QFont q(Q(f.Name));
    q.setPointSizeF(f.Size > 0 ? f.Size : 8);
    q.setBold(f.Bold());
    q.setItalic(f.Italic());
    return q;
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
    if (f.FormStyle == fsStayOnTop) fl |= Qt::WindowStaysOnTopHint;
    const TBorderIcons all = biSystemMenu | biMinimize | biMaximize;
    if (f.BorderStyle != bsNone && (f.BorderIcons & all) != all) {
        fl |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (f.BorderIcons & biSystemMenu) fl |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if ((f.BorderIcons & biSystemMenu) && (f.BorderIcons & biMinimize)) fl |= Qt::WindowMinimizeButtonHint;
        if ((f.BorderIcons & biSystemMenu) && (f.BorderIcons & biMaximize)) fl |= Qt::WindowMaximizeButtonHint;
    }
    return fl;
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
        d->setModal(true);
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
        top_->setWindowTitle(Q(form_.Caption));
        top_->setEnabled(form_.Enabled);
    });
    flags_ = FlagsOf(form_, modal_);
    top_->setWindowFlags(flags_);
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
            auto* g = new QGroupBox(parent);
            if (n.Ctl) {
                TControl& box = *n.Ctl;
                widgets_[&box] = g;
                syncs_.push_back([g, &box] {
                    g->setTitle(Q(box.Caption));
                    g->setVisible(box.Visible);
                    g->setEnabled(box.Enabled);
                });
            } else {
                g->setTitle(Q(n.Caption));
            }
            auto* l = new QVBoxLayout(g);
            l->setContentsMargins(6, 4, 6, 6);
            bool anyGrow = false;
            for (const TArrangeNode& c : n.Items) {
                AddNode(l, c, g);
                anyGrow = anyGrow || c.Grow;
            }
            if (!anyGrow) l->addStretch(1);
            if (n.Width > 0) g->setFixedWidth(n.Width);
            if (n.Height > 0) g->setFixedHeight(n.Height);
            into->addWidget(g, stretch);
            break;
        }
    }
}

QWidget* TView::MakeCanvas(QWidget* parent) {
    auto* w = new TFormCanvasWidget(form_, parent);
    canvases_.push_back(w);
    syncs_.push_back([w] { w->Sync(); });
    return w;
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
        const bool large = dynamic_cast<TStringGrid*>(c) || dynamic_cast<TMemo*>(c) || dynamic_cast<TListBox*>(c) ||
                           dynamic_cast<TPaintBox*>(c) || dynamic_cast<TPageControl*>(c);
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
    w->installEventFilter(new TContextFilter(which, w));
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        area->viewport()->installEventFilter(new TContextFilter(which, w));
    syncs_.push_back([w, &c, shown = TFont()]() mutable {
        // A control's own font; the others take the window's.
        if (!c.ParentFont && c.Font != shown) {
            shown = c.Font;
            w->setFont(QtFont(c.Font));
        }
    });
    syncs_.push_back([w, &c] {
        if (w->isVisibleTo(w->parentWidget()) != c.Visible) w->setVisible(c.Visible);
        if (w->isEnabled() != c.Enabled) w->setEnabled(c.Enabled);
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

QWidget* TView::Make(TControl& c, QWidget* parent, const TCellLookFn& look) {
    bool& syncing = syncing_;
    if (auto* pb = dynamic_cast<TPaintBox*>(&c)) {
        auto* w = new TPaintBoxWidget(*pb, parent);
        boxes_.push_back(w);
        syncs_.push_back([w] { w->Sync(); });
        Common(c, w);
        return w;
    }
    if (auto* g = dynamic_cast<TStringGrid*>(&c)) {
        auto* w = new TGridView(*g, look, parent);
        grids_.push_back(w);
        syncs_.push_back([w] { w->Sync(); });
        Common(c, w);
        return w;
    }
    if (auto* lb = dynamic_cast<TListBox*>(&c)) {
        auto* w = new QListWidget(parent);
        w->setSelectionMode(lb->MultiSelect ? QAbstractItemView::ExtendedSelection
                                            : QAbstractItemView::SingleSelection);
        w->setUniformItemSizes(true);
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
        syncs_.push_back([w, lb, &syncing] {
            TSyncing g(syncing);
            QSignalBlocker b(w);
            const int n = lb->Items.Count();
            bool same = w->count() == n;
            for (int i = 0; same && i < n; ++i) same = w->item(i)->text() == Q(lb->Items[i]);
            if (!same) {
                w->clear();
                for (int i = 0; i < n; ++i) w->addItem(Q(lb->Items[i]));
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
    if (auto* cb = dynamic_cast<TComboBox*>(&c)) {
        auto* w = new QComboBox(parent);
        w->setEditable(true);
        w->setInsertPolicy(QComboBox::NoInsert);
        w->setMaxVisibleItems(std::max(8, cb->DropDownCount));
        w->setMinimumContentsLength(8);
        w->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        QObject::connect(w, &QComboBox::activated, w, [cb, &syncing](int i) {
            if (!syncing) cb->SelectItem(i);
        });
        QObject::connect(w->lineEdit(), &QLineEdit::textEdited, w, [cb, &syncing](const QString& t) {
            if (!syncing) cb->SetTextByUser(S(t));
        });
        syncs_.push_back([w, cb, &syncing] {
            TSyncing g(syncing);
            QSignalBlocker b(w);
            const int n = cb->Items.Count();
            bool same = w->count() == n;
            for (int i = 0; same && i < n; ++i) same = w->itemText(i) == Q(cb->Items[i]);
            if (!same) {
                w->clear();
                for (int i = 0; i < n; ++i) w->addItem(Q(cb->Items[i]));
            }
            if (w->currentIndex() != cb->ItemIndex && cb->ItemIndex < n) w->setCurrentIndex(cb->ItemIndex);
            if (w->lineEdit()->text() != Q(cb->Text)) w->lineEdit()->setText(Q(cb->Text));
        });
        Common(c, w);
        return w;
    }
    if (auto* m = dynamic_cast<TMemo*>(&c)) {
        auto* w = new TMemoWidget(*m, parent);
        w->setReadOnly(m->ReadOnly);
        w->setLineWrapMode(m->WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        auto shown = std::make_shared<std::string>();
        QObject::connect(w, &QPlainTextEdit::textChanged, w, [w, m, shown, &syncing] {
            if (syncing) return;
            *shown = S(w->toPlainText());
            m->Lines.SetText(*shown);
            if (m->OnChange) m->OnChange(m);
        });
        w->Sync = [w, m, shown, &syncing] {
            // Compared as text: cheap enough for the log's lines, and an
            // append keeps the view at its end.
            std::string text;
            for (int i = 0; i < m->Lines.Count(); ++i) {
                if (i) text += '\n';
                text += m->Lines[i];
            }
            if (text == *shown) return;
            TSyncing g(syncing);
            const bool append = text.size() > shown->size() && text.compare(0, shown->size(), *shown) == 0 &&
                                !shown->empty() && text[shown->size()] == '\n';
            if (append)
                w->appendPlainText(Q(text.substr(shown->size() + 1)));
            else
                w->setPlainText(Q(text));
            *shown = std::move(text);
        };
        syncs_.push_back([w] { w->Sync(); });
        Common(c, w);
        return w;
    }
    if (auto* e = dynamic_cast<TEdit*>(&c)) {
        auto* w = new QLineEdit(parent);
        if (e->MaxLength > 0) w->setMaxLength(e->MaxLength);
        QObject::connect(w, &QLineEdit::textEdited, w, [e, &syncing](const QString& t) {
            if (!syncing) e->SetTextByUser(S(t));
        });
        syncs_.push_back([w, e, &syncing] {
            TSyncing g(syncing);
            w->setReadOnly(e->ReadOnly);
            if (w->text() != Q(e->Text)) w->setText(Q(e->Text));
        });
        Common(c, w);
        return w;
    }
    if (auto* se = dynamic_cast<TSpinEdit*>(&c)) {
        auto* w = new QSpinBox(parent);
        QObject::connect(w, &QSpinBox::valueChanged, w, [se, &syncing](int v) {
            if (!syncing && v != se->Value) se->SetValueByUser(v);
        });
        syncs_.push_back([w, se, &syncing] {
            TSyncing g(syncing);
            const int lo = se->MaxValue > se->MinValue ? se->MinValue : -1000000000;
            const int hi = se->MaxValue > se->MinValue ? se->MaxValue : 1000000000;
            if (w->minimum() != lo || w->maximum() != hi) w->setRange(lo, hi);
            w->setSingleStep(se->Increment);
            if (w->value() != se->Value) w->setValue(se->Value);
        });
        Common(c, w);
        return w;
    }
    if (auto* ck = dynamic_cast<TCheckBox*>(&c)) {
        auto* w = new QCheckBox(parent);
        QObject::connect(w, &QCheckBox::clicked, w, [ck, &syncing](bool) {
            if (!syncing) ck->Click();
        });
        syncs_.push_back([w, ck, &syncing] {
            TSyncing g(syncing);
            if (w->text() != Q(ck->Caption)) w->setText(Q(ck->Caption));
            if (w->isChecked() != ck->Checked) w->setChecked(ck->Checked);
        });
        Common(c, w);
        return w;
    }
    if (auto* rb = dynamic_cast<TRadioButton*>(&c)) {
        auto* w = new QRadioButton(parent);
        w->setAutoExclusive(false);
        QObject::connect(w, &QRadioButton::clicked, w, [rb, &syncing](bool) {
            if (!syncing) rb->Click();
        });
        syncs_.push_back([w, rb, &syncing] {
            TSyncing g(syncing);
            if (w->text() != Q(rb->Caption)) w->setText(Q(rb->Caption));
            if (w->isChecked() != rb->Checked) w->setChecked(rb->Checked);
        });
        Common(c, w);
        return w;
    }
    if (auto* rg = dynamic_cast<TRadioGroup*>(&c)) {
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
    if (auto* tb = dynamic_cast<TToolButton*>(&c); tb && tb->DropdownMenu) {
        // A button with its menu: the menu drops down, built from the items
        // as they are when it opens (OnPopup first).
        auto* w = new QToolButton(parent);
        w->setPopupMode(QToolButton::InstantPopup);
        w->setToolButtonStyle(Qt::ToolButtonTextOnly);
        auto* menu = new QMenu(w);
        w->setMenu(menu);
        TPopupMenu* popup = tb->DropdownMenu;
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, popup] {
            popup->Popup(0, 0);
            menu->clear();
            std::function<void(TMenuItem&, QMenu*)> add = [&add](TMenuItem& parent, QMenu* m) {
                for (int i = 0; i < parent.Count(); ++i) {
                    TMenuItem* it = parent.Items(i);
                    if (!it->Visible) continue;
                    if (it->Caption == "-") {
                        m->addSeparator();
                    } else if (it->Count() > 0) {
                        add(*it, m->addMenu(Q(it->Caption)));
                    } else {
                        QAction* a = m->addAction(Q(it->Caption));
                        a->setEnabled(it->Enabled);
                        QObject::connect(a, &QAction::triggered, a, [it] { it->Click(); });
                    }
                }
            };
            add(popup->Items, menu);
        });
        syncs_.push_back([w, tb] {
            const QString text = Q(tb->Caption);
            if (w->text() != text) w->setText(text);
        });
        Common(c, w);
        return w;
    }
    if (auto* bt = dynamic_cast<TButton*>(&c)) {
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
            if (sb && w->isCheckable() && w->isChecked() != sb->Down) w->setChecked(sb->Down);
        });
        if (bt->Caption.size() <= 3 && !bt->Caption.empty()) w->setMaximumWidth(40);
        Common(c, w);
        return w;
    }
    if (auto* pr = dynamic_cast<TProgressBar*>(&c)) {
        auto* w = new QProgressBar(parent);
        w->setTextVisible(false);
        w->setMaximumHeight(16);
        syncs_.push_back([w, pr] {
            if (w->minimum() != pr->Min || w->maximum() != pr->Max) w->setRange(pr->Min, std::max(pr->Min, pr->Max));
            if (w->value() != pr->Position) w->setValue(std::clamp(pr->Position, pr->Min, std::max(pr->Min, pr->Max)));
        });
        Common(c, w);
        return w;
    }
    if (auto* tb = dynamic_cast<TTrackBar*>(&c)) {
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
    if (auto* sc = dynamic_cast<TScrollBar*>(&c)) {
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
    if (auto* st = dynamic_cast<TStatusBar*>(&c)) {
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
    if (auto* pc = dynamic_cast<TPageControl*>(&c)) {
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
    if (dynamic_cast<TGroupBox*>(&c) || dynamic_cast<TPanel*>(&c)) {
        auto* w = new QGroupBox(parent);
        syncs_.push_back([w, &c] { w->setTitle(Q(c.Caption)); });
        Common(c, w);
        return w;
    }
    // Labels and every other control: its caption.
    auto* w = new QLabel(parent);
    if (auto* lab = dynamic_cast<TLabel*>(&c)) w->setWordWrap(lab->WordWrap);
    syncs_.push_back([w, &c] {
        if (w->text() != Q(c.Caption)) w->setText(Q(c.Caption));
    });
    Common(c, w);
    return w;
}

// What the menu's structure is: items, captions, shortcuts. The bar is
// built again when it changes.
void MenuShape(const TMenuItem& m, std::string& out) {
    for (int i = 0; i < m.Count(); ++i) {
        const TMenuItem* it = m.Items(i);
        out += std::to_string(reinterpret_cast<std::uintptr_t>(it)) + ':' + it->Caption + ':' +
               std::to_string(it->ShortCut) + '(';
        MenuShape(*it, out);
        out += ')';
    }
}

// An item's text on screen: its caption ("&" marks the accelerator) and,
// after a tab, its shortcut.
QString MenuText(const TMenuItem& it) {
    QString t = Q(it.Caption);
    if (it.ShortCut) t += '\t' + Q(ShortCutToText(it.ShortCut));
    return t;
}

// The menus of the bar: a sub-menu about to open runs its item's OnClick
// first (which may check or enable what it holds) and is filled from the
// items as they are then.
// Empties a menu or the bar: its actions, and the sub-menus made for them.
void ClearMenu(QWidget* menu) {
    for (QAction* a : menu->actions())
        if (QMenu* sub = a->menu(); sub && sub->parent() == menu) sub->deleteLater();
    if (auto* m = qobject_cast<QMenu*>(menu)) m->clear();
    if (auto* b = qobject_cast<QMenuBar*>(menu)) b->clear();
}

// One item of a menu or of the bar: a sub-menu, filled now and again each
// time it opens, or an action that clicks the item.
template <class TMenuWidget>
void TView::AddMenuEntry(TMenuWidget* menu, TMenuItem* it) {
    if (it->Count() > 0) {
        QMenu* sub = menu->addMenu(MenuText(*it));
        QObject::connect(sub, &QMenu::aboutToShow, sub, [this, sub, it] {
            if (it->OnClick && it->Enabled) it->OnClick(it);
            FillMenu(sub, *it);
            SyncMenuStates();
        });
        FillMenu(sub, *it);
        menuLinks_.push_back({sub->menuAction(), it, false});
    } else {
        QAction* a = menu->addAction(MenuText(*it));
        QObject::connect(a, &QAction::triggered, a, [it] { it->Click(); });
        menuLinks_.push_back({a, it, true});
    }
}

void TView::FillMenu(QMenu* menu, TMenuItem& parent) {
    ClearMenu(menu);
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* it = parent.Items(i);
        if (it->Caption == "-") {
            QAction* sep = menu->addSeparator();
            menuLinks_.push_back({sep, it, false});
            continue;
        }
        AddMenuEntry(menu, it);
    }
}

void TView::BuildMenuBar() {
    ClearMenu(bar_);
    menuLinks_.clear();
    menuShape_.clear();
    MenuShape(menu_->Items, menuShape_);
    for (int i = 0; i < menu_->Items.Count(); ++i) {
        TMenuItem* it = menu_->Items.Items(i);
        if (it->Caption == "-") continue;
        AddMenuEntry(bar_, it);
    }
}

void TView::SyncMenu() {
    if (!menu_ || !bar_) return;
    std::string shape;
    MenuShape(menu_->Items, shape);
    // Not while one of its menus is open: that one is filled when it opens.
    if (shape != menuShape_ && !QApplication::activePopupWidget()) BuildMenuBar();
    SyncMenuStates();
}

void TView::SyncMenuStates() {
    std::erase_if(menuLinks_, [](const TMenuLink& l) { return l.Action.isNull(); });
    for (const TMenuLink& l : menuLinks_) {
        QAction* a = l.Action;
        const TMenuItem* it = l.Item;
        if (l.Leaf) {
            const bool checkable = it->Checked || it->AutoCheck || it->RadioItem || a->isCheckable();
            if (a->isCheckable() != checkable) a->setCheckable(checkable);
            if (a->isChecked() != it->Checked) a->setChecked(it->Checked);
        }
        if (a->isVisible() != it->Visible) a->setVisible(it->Visible);
        if (!a->isSeparator()) {
            if (a->isEnabled() != it->Enabled) a->setEnabled(it->Enabled);
            const QString text = MenuText(*it);
            if (a->text() != text) a->setText(text);
        }
    }
}

// Stay-on-top, tool and borderless windows follow the model (the ratio
// view's pin changes its style while shown); the window font reaches every
// control through the top widget.
void TView::SyncStyle() {
    const Qt::WindowFlags want = FlagsOf(form_, modal_);
    if (want != flags_) {
        flags_ = want;
        const bool shown = top_->isVisible();
        top_->setWindowFlags(want);
        if (shown) top_->show();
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
    if (!main && placedWidth_ < 0) {
        // A dialog that never chose its size takes what its contents need,
        // and one that never chose its place is centred.
        if (fw == 640 && fh == 480) {
            QSize hint = top_->sizeHint();
            fw = std::max(hint.width(), 340);
            fh = std::max(hint.height(), 80);
        }
        if (fx == 0 && fy == 0) {
            fx = avail.x() + (avail.width() - fw) / 2;
            fy = avail.y() + (avail.height() - fh) / 2;
        }
    }
    const int w = std::clamp(fw, 200, std::max(200, avail.width()));
    const int h = std::clamp(fh, 80, std::max(80, avail.height()));
    const int x = std::clamp(fx, avail.left(), std::max(avail.left(), avail.right() - w + 1));
    const int y = std::clamp(fy, avail.top(), std::max(avail.top(), avail.bottom() - h + 1));
    placedLeft_ = form_.Left;
    placedTop_ = form_.Top;
    placedWidth_ = form_.Width;
    placedHeight_ = form_.Height;
    bool old = syncing_;
    syncing_ = true;
    top_->setGeometry(x, y, w, h);
    syncing_ = old;
    if (x != form_.Left || y != form_.Top || w != form_.Width || h != form_.Height) Moved();
}

void TView::Moved() {
    if (syncing_) return;
    // The user moved or sized the window: the model follows (its settings
    // store gets what the screen shows).
    QRect g = top_->geometry();
    if (g.width() <= 0 || g.height() <= 0) return;
    form_.Left = g.x();
    form_.Top = g.y();
    if (form_.Width != g.width() || form_.Height != g.height()) form_.SetBounds(g.x(), g.y(), g.width(), g.height());
    placedLeft_ = form_.Left;
    placedTop_ = form_.Top;
    placedWidth_ = form_.Width;
    placedHeight_ = form_.Height;
}

// ---------------------------------------------------------------- the screen

// Esc on any window of the program reaches its form's key handler and then
// the abort hook, whichever control has the focus; in a form shown modally it
// also cancels. Message boxes and file dialogs keep their own Esc.
class TEscapeFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override;
};

struct TScreen {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<TEscapeFilter> escape;
    std::map<HWND, std::unique_ptr<TView>> views;
    bool inPump = false;
    QElapsedTimer lastSync;
    QElapsedTimer lastPump;
    // The pop-up menus open now (held as objects: a menu being destroyed is
    // no longer a QMenu when it says so).
    std::map<const TPopupMenu*, QPointer<QObject>> popups;
    std::string clipText;  // the text last exchanged with the system clipboard
    bool clipBitmap = false;
    int argc = 1;
    std::vector<char*> argv;
    std::string arg0 = "ledgerwick";
};

TScreen* Screen() {
    static TScreen* s = nullptr;
    if (!s) s = new TScreen;
    return s;
}

// Keys on a window of the program: its menu shortcuts first (before the
// control with the focus, as the models' KeyDown has it), then Esc.
bool TEscapeFilter::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || !w->isWidgetType()) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    QWidget* top = w->window();
    for (auto& [h, v] : Screen()->views) {
        if (v->Top() != top) continue;
        TForm& f = v->Form();
        const WORD k = KeyOf(ke->key());
        if (k && f.IsShortCut(k, ShiftOf(ke->modifiers()))) return true;
        if (ke->key() != Qt::Key_Escape) return false;
        f.KeyDown(VK_ESCAPE, ShiftOf(ke->modifiers()));
        if (f.InModal()) f.Close();
        return true;
    }
    return false;
}

// A pop-up menu on the screen, at (x, y) of the screen, built from its items
// as OnPopup left them. It does not wait: the chosen item's handler runs
// from the event loop.
void FillPopup(QMenu* menu, TMenuItem& parent, const TPopupMenu* owner) {
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* it = parent.Items(i);
        if (!it->Visible) continue;
        if (it->Caption == "-") {
            menu->addSeparator();
        } else if (it->Count() > 0) {
            QMenu* sub = menu->addMenu(MenuText(*it));
            sub->setEnabled(it->Enabled);
            FillPopup(sub, *it, owner);
        } else {
            QAction* a = menu->addAction(MenuText(*it));
            a->setEnabled(it->Enabled);
            a->setCheckable(it->Checked || it->AutoCheck || it->RadioItem);
            a->setChecked(it->Checked);
            QObject::connect(a, &QAction::triggered, a, [it, owner] {
                // Nothing runs for a menu destroyed while it was open.
                if (Screen()->popups.count(owner)) it->Click();
            });
        }
    }
}

void OpenPopup(TPopupMenu& m, int x, int y) {
    TScreen& s = *Screen();
    if (!s.app) return;
    if (auto it = s.popups.find(&m); it != s.popups.end())
        if (auto* open = qobject_cast<QMenu*>(it->second.data())) open->close();
    auto* menu = new QMenu();
    menu->setObjectName(Q(m.Name.empty() ? std::string("lwPopupMenu") : m.Name));
    FillPopup(menu, m.Items, &m);
    s.popups[&m] = menu;
    const TPopupMenu* key = &m;
    QObject::connect(menu, &QMenu::aboutToHide, menu, [menu] { menu->deleteLater(); });
    QObject::connect(menu, &QObject::destroyed, [key](QObject* gone) {
        auto& open = Screen()->popups;
        if (auto it = open.find(key); it != open.end() && (it->second.isNull() || it->second.data() == gone))
            open.erase(it);
    });
    menu->popup(QPoint(x, y));
}

void ForgetPopup(TPopupMenu& m) {
    TScreen& s = *Screen();
    auto it = s.popups.find(&m);
    if (it == s.popups.end()) return;
    QPointer<QObject> menu = it->second;
    s.popups.erase(it);
    if (auto* open = qobject_cast<QMenu*>(menu.data())) {
        open->hide();
        open->deleteLater();
    }
}

void SyncClipboard() {
    TScreen& s = *Screen();
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb) return;
    const std::string model = Clipboard().AsText();
    if (Clipboard().HasFormat(CF_TEXT) && model != s.clipText) {
        s.clipText = model;
        cb->setText(Q(model));
    } else if (!Clipboard().HasFormat(CF_TEXT) && Clipboard().HasBitmap() && !s.clipBitmap) {
        TBitmap b;
        if (Clipboard().GetBitmap(b) && !b.Empty()) {
            QImage img(reinterpret_cast<const uchar*>(b.Data().data()), b.Width(), b.Height(), b.Width() * 4,
                       QImage::Format_RGBX8888);
            cb->setImage(img.copy());
        }
        s.clipBitmap = true;
    }
}

// Views follow the window table: built when a form shows, hidden with it,
// removed with it.
void Reconcile() {
    TScreen& s = *Screen();
    for (auto it = s.views.begin(); it != s.views.end();) {
        TForm* f = FindWindowByHandle(it->first);
        if (!f || &it->second->Form() != f) {
            it = s.views.erase(it);
            continue;
        }
        if (!f->Visible() && it->second->Top()->isVisible()) it->second->Top()->hide();
        ++it;
    }
    for (TForm* f : AllWindows()) {
        if (!f->Visible() || f->InModal()) continue;
        auto& v = s.views[f->Handle()];
        if (!v) v = std::make_unique<TView>(*f, false);
        if (!v->Top()->isVisible()) {
            v->Sync();
            v->Top()->show();
        }
    }
}

void SyncAll() {
    TScreen& s = *Screen();
    for (auto& [h, v] : s.views)
        if (v->Top()->isVisible()) v->Sync();
    SyncClipboard();
    s.lastSync.restart();
}

// The pump: every ProcessMessages of the models, also the many calls inside
// long runs, which are cheap: the screen's events are looked at every 10 ms
// at most and the windows brought up to date every 40 ms.
void Pump() {
    TScreen& s = *Screen();
    if (s.inPump || !s.app) return;
    if (s.lastPump.isValid() && s.lastPump.elapsed() < 10) return;
    s.lastPump.restart();
    s.inPump = true;
    Reconcile();
    if (!s.lastSync.isValid() || s.lastSync.elapsed() >= 40) SyncAll();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    s.inPump = false;
}

// ---------------------------------------------------------------- dialogs

int ShowFormModal(TForm& form) {
    TScreen& s = *Screen();
    auto& slot = s.views[form.Handle()];
    slot = std::make_unique<TView>(form, true);
    TView* v = slot.get();
    // The owner's window (else the active one) holds the dialog above it.
    QWidget* owner = nullptr;
    for (TComponent* o = form.Owner; o && !owner; o = o->Owner)
        if (auto* f = dynamic_cast<TForm*>(o))
            if (auto* w = static_cast<QWidget*>(ScreenWidget(f)); w && w->isVisible()) owner = w;
    if (!owner) owner = QApplication::activeWindow();
    v->Sync();
    if (owner && owner != v->Top()) {
        v->Top()->winId();
        if (QWindow* ow = owner->window()->windowHandle()) v->Top()->windowHandle()->setTransientParent(ow);
    }
    v->Top()->show();
    v->Top()->raise();
    while (form.ModalResult == mrNone && form.InModal() && v->Top()->isVisible()) {
        ProcessMessages();
        SyncAll();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    v->Top()->hide();
    s.views.erase(form.Handle());
    return form.ModalResult;
}

QMessageBox::Icon IconOfDlg(int type) {
    switch (type) {
        case mtWarning: return QMessageBox::Warning;
        case mtError: return QMessageBox::Critical;
        case mtInformation: return QMessageBox::Information;
        case mtConfirmation: return QMessageBox::Question;
        default: return QMessageBox::NoIcon;
    }
}

QMessageBox::Icon IconOfFlags(int flags) {
    switch (flags & 0xF0) {
        case MB_ICONERROR: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONWARNING: return QMessageBox::Warning;
        case MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

// Buttons of a box and what each answers, in the box's order.
struct TBoxButton {
    const char* Text;
    QMessageBox::ButtonRole Role;
    int Result;
};

std::vector<TBoxButton> DlgButtons(unsigned b) {
    static const std::pair<unsigned, TBoxButton> all[] = {
        {mbYes, {"&Yes", QMessageBox::YesRole, mrYes}},
        {mbNo, {"&No", QMessageBox::NoRole, mrNo}},
        {mbOK, {"OK", QMessageBox::AcceptRole, mrOk}},
        {mbCancel, {"Cancel", QMessageBox::RejectRole, mrCancel}},
        {mbAbort, {"&Abort", QMessageBox::RejectRole, mrAbort}},
        {mbRetry, {"&Retry", QMessageBox::AcceptRole, mrRetry}},
        {mbIgnore, {"&Ignore", QMessageBox::AcceptRole, mrIgnore}},
        {mbAll, {"&All", QMessageBox::YesRole, mrAll}},
        {mbNoToAll, {"N&o to All", QMessageBox::NoRole, mrNoToAll}},
        {mbYesToAll, {"Yes to &All", QMessageBox::YesRole, mrYesToAll}},
        {mbClose, {"&Close", QMessageBox::RejectRole, mrClose}},
    };
    std::vector<TBoxButton> out;
    for (auto& [bit, btn] : all)
        if (b & bit) out.push_back(btn);
    return out;
}

std::vector<TBoxButton> FlagButtons(int flags) {
    switch (flags & 0x0F) {
        case MB_OKCANCEL: return {{"OK", QMessageBox::AcceptRole, IDOK}, {"Cancel", QMessageBox::RejectRole, IDCANCEL}};
        case MB_ABORTRETRYIGNORE:
            return {{"&Abort", QMessageBox::RejectRole, IDABORT},
                    {"&Retry", QMessageBox::AcceptRole, IDRETRY},
                    {"&Ignore", QMessageBox::AcceptRole, IDIGNORE}};
        case MB_YESNOCANCEL:
            return {{"&Yes", QMessageBox::YesRole, IDYES},
                    {"&No", QMessageBox::NoRole, IDNO},
                    {"Cancel", QMessageBox::RejectRole, IDCANCEL}};
        case MB_YESNO: return {{"&Yes", QMessageBox::YesRole, IDYES}, {"&No", QMessageBox::NoRole, IDNO}};
        case MB_RETRYCANCEL:
            return {{"&Retry", QMessageBox::AcceptRole, IDRETRY}, {"Cancel", QMessageBox::RejectRole, IDCANCEL}};
        default: return {{"OK", QMessageBox::AcceptRole, IDOK}};
    }
}

QWidget* ActiveParent() {
    if (QWidget* w = QApplication::activeWindow()) return w;
    if (Application.MainForm)
        if (QWidget* w = static_cast<QWidget*>(ScreenWidget(Application.MainForm)); w && w->isVisible()) return w;
    return nullptr;
}

int RunBox(const TBoxRequest& r, QMessageBox::Icon icon, const std::vector<TBoxButton>& buttons) {
    QMessageBox box(icon, Q(r.Caption), Q(r.Text), QMessageBox::NoButton, ActiveParent());
    box.setObjectName("lwMessageBox");
    std::vector<std::pair<QAbstractButton*, int>> made;
    QAbstractButton* escape = nullptr;
    for (const TBoxButton& b : buttons) {
        QPushButton* p = box.addButton(Q(b.Text), b.Role);
        made.push_back({p, b.Result});
        if (b.Result == r.DefaultResult) box.setDefaultButton(p);
        if (b.Role == QMessageBox::RejectRole || b.Role == QMessageBox::NoRole) escape = p;
    }
    if (escape) box.setEscapeButton(escape);
    box.exec();
    for (auto& [p, res] : made)
        if (box.clickedButton() == p) return res;
    return escape ? made.back().second : r.DefaultResult;
}

// "Text files (*.txt)|*.txt|All|*" as Qt's ";;"-separated name filters.
QString QtFilter(const std::string& filter) {
    QStringList parts = Q(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts[i + 1];
        masks.replace(';', ' ');
        out << (parts[i].contains('(') ? parts[i] : parts[i] + " (" + masks + ")");
    }
    return out.join(";;");
}

std::optional<TBoxAnswer> AnswerOnScreen(const TBoxRequest& r) {
    if (!Screen()->app) return std::nullopt;
    switch (r.Kind) {
        case TBoxKind::Message:
            return TBoxAnswer::Button(RunBox(r, QMessageBox::NoIcon, {{"OK", QMessageBox::AcceptRole, mrOk}}));
        case TBoxKind::MessageDlg: return TBoxAnswer::Button(RunBox(r, IconOfDlg(r.DlgType), DlgButtons(r.Buttons)));
        case TBoxKind::MessageBox: return TBoxAnswer::Button(RunBox(r, IconOfFlags(r.DlgType), FlagButtons(r.DlgType)));
        case TBoxKind::InputBox:
        case TBoxKind::InputQuery: {
            bool ok = false;
            QString t =
                QInputDialog::getText(ActiveParent(), Q(r.Caption), Q(r.Text), QLineEdit::Normal, Q(r.Value), &ok);
            return ok ? TBoxAnswer::Input(S(t)) : TBoxAnswer::Cancel();
        }
        case TBoxKind::OpenDialog:
        case TBoxKind::SaveDialog: {
            auto* d = static_cast<TOpenDialog*>(r.Dialog);
            QFileDialog fd(ActiveParent(), Q(r.Caption), Q(d && !d->InitialDir.empty() ? d->InitialDir : std::string()),
                           QtFilter(r.Text));
            fd.setObjectName("lwFileDialog");
            fd.setOption(QFileDialog::DontUseNativeDialog, true);
            if (r.Kind == TBoxKind::SaveDialog) {
                fd.setAcceptMode(QFileDialog::AcceptSave);
                fd.setFileMode(QFileDialog::AnyFile);
                if (d && !(d->Options & ofOverwritePrompt)) fd.setOption(QFileDialog::DontConfirmOverwrite, true);
            } else {
                fd.setFileMode(d && (d->Options & ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                                                                      : QFileDialog::ExistingFile);
            }
            if (!r.Value.empty()) fd.selectFile(Q(r.Value));
            if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty()) return TBoxAnswer::Cancel();
            TBoxAnswer a = TBoxAnswer::File(S(fd.selectedFiles().front()));
            for (const QString& f : fd.selectedFiles()) a.Files.push_back(S(f));
            return a;
        }
        case TBoxKind::SelectDirectory: {
            QString dir = QFileDialog::getExistingDirectory(
                ActiveParent(), Q(r.Caption), Q(r.Value.empty() ? r.Text : r.Value), QFileDialog::DontUseNativeDialog);
            return dir.isEmpty() ? TBoxAnswer::Cancel() : TBoxAnswer::File(S(dir));
        }
        case TBoxKind::FontDialog: {
            auto* d = dynamic_cast<TFontDialog*>(r.Dialog);
            if (!d) return std::nullopt;
            QFont start(Q(d->FontName));
            start.setPointSize(std::max(1, d->FontSize));
            start.setBold(d->Bold);
            start.setItalic(d->Italic);
            start.setUnderline(d->Underline);
            start.setStrikeOut(d->StrikeOut);
            QFontDialog fd(start, ActiveParent());
            fd.setObjectName("lwFontDialog");
            fd.setWindowTitle(Q(r.Caption));
            fd.setOption(QFontDialog::DontUseNativeDialog, true);
            if (fd.exec() != QDialog::Accepted) return TBoxAnswer::Cancel();
            const QFont f = fd.selectedFont();
            d->FontSize = f.pointSize() > 0 ? f.pointSize() : d->FontSize;
            d->Bold = f.bold();
            d->Italic = f.italic();
            d->Underline = f.underline();
            d->StrikeOut = f.strikeOut();
            return TBoxAnswer::Input(S(f.family()));
        }
        case TBoxKind::ColorDialog: {
            auto* d = dynamic_cast<TColorDialog*>(r.Dialog);
            if (!d) return std::nullopt;
            const std::uint32_t c = d->Color;
            QColorDialog cd(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)), ActiveParent());
            cd.setObjectName("lwColorDialog");
            cd.setWindowTitle(Q(r.Caption));
            cd.setOption(QColorDialog::DontUseNativeDialog, true);
            if (cd.exec() != QDialog::Accepted) return TBoxAnswer::Cancel();
            const QColor q = cd.selectedColor();
            d->Color = std::uint32_t(q.red()) | (std::uint32_t(q.green()) << 8) | (std::uint32_t(q.blue()) << 16);
            return TBoxAnswer::Input(std::to_string(d->Color));
        }
        default: return std::nullopt;
    }
}

// Whether the display the environment names can be reached: Qt ends the
// process when it cannot open its platform, so a local X display is looked
// for by its socket and a Wayland display by its socket in the runtime
// folder. A remote X display ("host:0") is trusted.
bool DisplayReachable() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return true;
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty()) {
        const QString path =
            wayland.startsWith('/') ? wayland : qEnvironmentVariable("XDG_RUNTIME_DIR") + "/" + wayland;
        if (QFileInfo::exists(path)) return true;
    }
    const QString x = qEnvironmentVariable("DISPLAY");
    if (x.isEmpty()) return false;
    const qsizetype colon = x.lastIndexOf(':');
    if (colon < 0) return false;
    if (colon > 0 && x.left(colon) != "unix") return true;
    const QString number = x.mid(colon + 1).section('.', 0, 0);
    return QFileInfo::exists("/tmp/.X11-unix/X" + number);
}

}  // namespace

// ---------------------------------------------------------------- public

bool StartScreen(int argc, char** argv) {
    TScreen& s = *Screen();
    if (s.app) return true;
    s.argv.clear();
    if (argc > 0 && argv && argv[0]) s.arg0 = argv[0];
    s.argv.push_back(s.arg0.data());
    s.argv.push_back(nullptr);
    s.argc = 1;
    if (!DisplayReachable()) return false;
    s.app = std::make_unique<QApplication>(s.argc, s.argv.data());
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(Q(Application.Title));
    QApplication::setQuitOnLastWindowClosed(false);
    s.escape = std::make_unique<TEscapeFilter>();
    s.app->installEventFilter(s.escape.get());
    s.clipText = Clipboard().AsText();
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, s.app.get(), [] {
        TScreen& sc = *Screen();
        QClipboard* cb = QGuiApplication::clipboard();
        const QMimeData* m = cb->mimeData();
        if (m && m->hasText()) {
            std::string t = S(cb->text());
            if (t != sc.clipText) {
                sc.clipText = t;
                Clipboard().SetAsText(t);
            }
        } else if (m && m->hasImage()) {
            QImage img = cb->image().convertToFormat(QImage::Format_RGBX8888);
            TBitmap b(img.width(), img.height());
            for (int y = 0; y < img.height(); ++y)
                std::memcpy(b.ScanLine(y), img.constScanLine(y), std::size_t(img.width()) * 4);
            Clipboard().SetBitmap(b);
            sc.clipBitmap = true;
        }
    });
    if (QScreen* scr = QGuiApplication::primaryScreen())
        SetDesktopArea(scr->availableGeometry().width(), scr->availableGeometry().height());
    SetScreenPump(Pump);
    SetScreenModal(ShowFormModal);
    SetScreenForget([](HWND h) {
        // A modal view is removed by its own loop.
        auto& views = Screen()->views;
        if (auto it = views.find(h); it != views.end() && !it->second->Modal()) views.erase(it);
    });
    SetScreenAnswerer(AnswerOnScreen);
    SetScreenPopup(OpenPopup, ForgetPopup);
    SetScreenMapper([](const TComponent* c, TPoint p) -> std::optional<TPoint> {
        // A form's client area is its canvas when it shows one, else what
        // is below its menu bar.
        for (auto& [h, v] : Screen()->views) {
            QWidget* w = v->WidgetOf(c);
            if (!w) continue;
            if (c == &v->Form()) {
                if (auto* canvas = w->findChild<QWidget*>("lwFormCanvas"))
                    w = canvas;
                else if (auto* mw = qobject_cast<QMainWindow*>(w); mw && mw->centralWidget())
                    w = mw->centralWidget();
            }
            const QPoint g = w->mapToGlobal(QPoint(p.X, p.Y));
            return TPoint{g.x(), g.y()};
        }
        return std::nullopt;
    });
    return true;
}

bool ScreenStarted() { return static_cast<bool>(Screen()->app); }

void StopScreen() {
    TScreen& s = *Screen();
    SetScreenPump({});
    SetScreenModal({});
    SetScreenForget({});
    SetDesktopArea(0, 0);
    SetScreenAnswerer({});
    SetScreenPopup({}, {});
    SetScreenMapper({});
    for (auto& [m, menu] : s.popups)
        if (menu) delete menu.data();
    s.popups.clear();
    s.views.clear();
    if (s.escape) s.app->removeEventFilter(s.escape.get());
    s.escape.reset();
    s.app.reset();
}

void ScreenTick() {
    TScreen& s = *Screen();
    if (!s.app) return;
    ProcessMessages();
    Reconcile();
    SyncAll();
    QCoreApplication::processEvents();
}

void RunScreen() {
    TScreen& s = *Screen();
    if (!s.app) return;
    if (Application.MainForm && Application.ShowMainForm && !Application.MainForm->Visible() && !Application.Terminated)
        Application.MainForm->Show();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &tick, [] {
        ScreenTick();
        if (Application.Terminated || !Application.MainForm || !Application.MainForm->Visible())
            QCoreApplication::quit();
    });
    tick.start(15);
    ScreenTick();
    if (!Application.Terminated && Application.MainForm && Application.MainForm->Visible()) s.app->exec();
    tick.stop();
    for (auto& [h, v] : s.views) v->Top()->hide();
}

void* ScreenWidget(const TComponent* c) {
    for (auto& [h, v] : Screen()->views)
        if (QWidget* w = v->WidgetOf(c)) return w;
    return nullptr;
}

bool SaveScreenPicture(const TComponent* c, const std::string& pngPath) {
    auto* w = static_cast<QWidget*>(ScreenWidget(c));
    if (!w) return false;
    return w->grab().save(Q(pngPath), "PNG");
}

}  // namespace lw
