// The user's input to the models, for every kind of widget in one place.
// The screen's application hands every input event here before Qt acts on
// it (InputBefore) and again once Qt has (InputAfter):
//   focus    the focus moving between controls of a window: OnExit of the
//            control that had it, then OnEnter of the new one;
//   keys     KeyDown (menu shortcuts, the form's KeyPreview, the control's
//            OnKeyDown), then the typed character (OnKeyPress), before the
//            widget acts; a handler that takes the key (Key = 0) keeps it
//            from the widget, one that changes the character types the new
//            one; OnKeyUp on release; Esc a modal form's handlers left
//            clicks its Cancel button, Enter the window's Default button
//            (a grid's cell editor takes both first);
//            a list box's item moved by a key is the model's item (OnClick);
//   mouse    OnMouseDown/Move/Up in the control's own pixels with the
//            button and the Shift/Ctrl/Alt state, once Qt has moved the
//            focus; OnClick and OnDblClick of controls whose widget has no
//            click of its own (edits, memos, labels, panels, paint boxes);
//            the wheel (a handler that takes it keeps it from the widget);
//   drops    files dropped anywhere on a window whose form takes them;
//   context  a right click opens the control's pop-up menu;
//   paste    a middle click into a text widget pastes the primary
//            selection's text, Ctrl+V and Shift+Insert the clipboard's,
//            through our own path, never Qt's.
// Every event reaches the models once: an event Qt hands on while it is
// being delivered (the key that opens a grid's cell editor) reaches only the
// widget. The grid (QtGrid.cpp) maps its press and double click to cells
// itself; its release and moves are mapped here. The widgets' own signals
// (clicked, textEdited, ...) give the models' OnChange and the buttons'
// OnClick (QtView.cpp).
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHash>
#include <QKeySequence>
#include <QTextEdit>

#include "toolkit/qt/QtBinding.h"

namespace lw::screen {

namespace {

struct TBinding {
    TComponent* Component = nullptr;
    std::function<void()> BeforeKey, AfterKey;
};

// Never destroyed: a window removed at the program's end still unbinds.
QHash<const QWidget*, TBinding>& Bindings() {
    static auto* b = new QHash<const QWidget*, TBinding>;
    return *b;
}

// The window's control that has the focus, as the models last heard it.
std::map<TForm*, TControl*>& Focused() {
    static std::map<TForm*, TControl*> f;
    return f;
}

int& PopupCount() {
    static int n = 0;
    return n;
}
int popupsAtPress = -1;  // the count when the last right press began

// The input events being delivered now, with how deep: Qt hands some on
// again while it handles them (an item view gives the key that opens a
// cell editor to the editor), and the binding retypes a character a
// handler changed. The models heard such an event already.
QHash<const QEvent*, int>& InDelivery() {
    static QHash<const QEvent*, int> d;
    return d;
}

int focusMoving = 0;  // FocusMoved is running (its handlers may close the window)

// The widget whose double click is under way: the release that ends it is
// no second click.
QPointer<QWidget> doubleClicked;

TForm* FormOf(TComponent* c) {
    if (auto* f = dynamic_cast<TForm*>(c)) return f;
    if (auto* ctl = dynamic_cast<TControl*>(c)) return ctl->ParentForm();
    return nullptr;
}

// Whether the component still exists: its window is in the window table
// (controls live as long as their window).
bool Alive(HWND h) { return h && FindWindowByHandle(h); }

// Controls whose widget has no click of its own: the model's OnClick and
// OnDblClick come from the mouse.
bool ClicksByMouse(const TComponent* c) {
    return dynamic_cast<const TEdit*>(c) || dynamic_cast<const TMemo*>(c) || dynamic_cast<const TLabel*>(c) ||
           dynamic_cast<const TPanel*>(c) || dynamic_cast<const TGroupBox*>(c) || dynamic_cast<const TPaintBox*>(c);
}
bool DoubleClicksByMouse(const TComponent* c) { return ClicksByMouse(c) || dynamic_cast<const TComboBox*>(c); }

bool IsMouse(QEvent::Type t) {
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick ||
           t == QEvent::MouseMove;
}

// ---------------------------------------------------------------- keys

// Whether Tab types a character into the widget (a memo) rather than
// moving the focus: only then does the model hear it as OnKeyPress.
bool TypesTab(const QWidget* bound) {
    auto* text = qobject_cast<const QPlainTextEdit*>(bound);
    return text && !text->tabChangesFocus() && !text->isReadOnly();
}

// Whether the key goes to a grid's open cell editor.
bool InCellEditor(const QWidget* receiver, const QWidget* bound) {
    auto* grid = dynamic_cast<const TGridView*>(bound);
    return grid && receiver != bound && grid->Editing();
}

// Controls whose widget acts on Enter itself: a memo's new line, a grid's
// editing, a button's own click, a combo box's open list.
bool TakesReturn(const TComponent* c, const QWidget* bound) {
    if (auto* text = qobject_cast<const QPlainTextEdit*>(bound)) return !text->isReadOnly();
    if (auto* combo = qobject_cast<const QComboBox*>(bound); combo && combo->view() && combo->view()->isVisible())
        return true;
    return dynamic_cast<const TStringGrid*>(c) || dynamic_cast<const TButton*>(c);
}

// The window's visible, enabled button with the flag set (Cancel or
// Default), as the screen shows the window.
TButton* FormButton(const QWidget* receiver, bool TButton::*flag) {
    for (QAbstractButton* w : receiver->window()->findChildren<QAbstractButton*>()) {
        auto* b = dynamic_cast<TButton*>(ComponentAt(w));
        if (b && b->*flag && w->isVisible() && w->isEnabled() && b->Enabled) return b;
    }
    return nullptr;
}

bool KeyPressBefore(QWidget* receiver, QKeyEvent* e) {
    QWidget* bound = nullptr;
    TComponent* c = ComponentAt(receiver, &bound);
    if (!c) return false;
    auto* ctl = dynamic_cast<TControl*>(c);
    TForm* form = FormOf(c);
    const HWND h = form ? form->Handle() : 0;
    const TShiftState shift = ShiftOf(*e);
    if (WORD k = KeyOf(*e)) {
        const TBinding b = Bindings().value(bound);
        if (b.BeforeKey) b.BeforeKey();
        WORD left = ctl ? ctl->KeyDown(k, shift) : form ? form->KeyDown(k, shift) : k;
        if (h && !Alive(h)) return true;
        if (b.AfterKey && Bindings().contains(bound)) b.AfterKey();
        if (!left) return true;
        // A grid's open cell editor takes Esc and Enter itself: Esc leaves
        // the cell as it was, Enter keeps what was typed.
        const bool inCellEditor = InCellEditor(receiver, bound);
        if (left == VK_ESCAPE && form) {
            // Esc reaches the window's handler whichever control has the
            // focus; in a modal form it then clicks the Cancel button, and
            // does nothing else when there is none.
            if (ctl && !form->KeyPreview && form->OnKeyDown) form->OnKeyDown(form, left, shift);
            if (!left || !Alive(h)) return true;
            if (form->InModal() && !inCellEditor) {
                if (TButton* b = FormButton(receiver, &TButton::Cancel)) b->Click();
                return true;
            }
        }
        if (left == VK_RETURN && form && !inCellEditor && !TakesReturn(c, bound))
            if (TButton* b = FormButton(receiver, &TButton::Default)) {
                // Enter clicks the window's Default button; nothing is typed.
                b->Click();
                return true;
            }
    }
    const char ch = CharOf(*e);
    if (!ch || (ch == '\t' && !TypesTab(bound))) return false;
    const char typed = ctl ? ctl->KeyPress(ch) : form ? form->KeyPress(ch) : ch;
    if (!typed || (h && !Alive(h))) return true;
    if (typed != ch) {
        // The handler typed another character: the widget gets that one
        // (the models heard it already).
        QKeyEvent other(e->type(), e->key(), e->modifiers(), QString(QChar(uchar(typed))));
        InDelivery()[&other] = 1;
        QApplication::sendEvent(receiver, &other);
        InDelivery().remove(&other);
        return true;
    }
    return false;
}

bool KeyReleaseBefore(QWidget* receiver, QKeyEvent* e) {
    if (e->isAutoRepeat()) return false;
    TComponent* c = ComponentAt(receiver);
    if (!c) return false;
    const WORD k = KeyOf(*e);
    if (!k) return false;
    if (auto* ctl = dynamic_cast<TControl*>(c)) return ctl->KeyUp(k, ShiftOf(*e)) == 0;
    if (auto* f = dynamic_cast<TForm*>(c)) return f->KeyUp(k, ShiftOf(*e)) == 0;
    return false;
}

// A list box's current item moved by the keys (arrows, Home, a letter):
// the model's item follows and its OnClick runs, as a click would.
void KeyPressAfter(QWidget* receiver) {
    QWidget* bound = nullptr;
    auto* lb = dynamic_cast<TListBox*>(ComponentAt(receiver, &bound));
    auto* w = qobject_cast<QListWidget*>(bound);
    if (!lb || !w || !lb->Enabled) return;
    const int row = w->currentRow();
    if (row < 0 || row >= lb->Items.Count() || row == lb->ItemIndex) return;
    if (!lb->MultiSelect) return lb->ClickItem(row);
    for (int k = 0; k < w->count() && k < lb->Items.Count(); ++k) lb->SetSelected(k, w->item(k)->isSelected());
    lb->ItemIndex = row;
    if (lb->OnClick) lb->OnClick(lb);
}

// ---------------------------------------------------------------- mouse

// The component that takes the mouse at a widget, and the point in its own
// pixels. Grids map their mouse to cells (below); a form takes the mouse
// only on its canvas.
TComponent* MouseTarget(QWidget* receiver, QPointF global, TPoint& at) {
    QWidget* bound = nullptr;
    TComponent* c = ComponentAt(receiver, &bound);
    if (!c || dynamic_cast<TStringGrid*>(c)) return nullptr;
    if (dynamic_cast<TForm*>(c) && bound->objectName() != "lwFormCanvas") return nullptr;
    const QPoint p = bound->mapFromGlobal(global.toPoint());
    at = TPoint{p.x(), p.y()};
    return c;
}

void MouseAfter(QWidget* receiver, QMouseEvent* e) {
    TPoint at;
    TComponent* c = MouseTarget(receiver, e->globalPosition(), at);
    if (!c) return;
    QWidget* bound = nullptr;
    ComponentAt(receiver, &bound);
    auto* ctl = dynamic_cast<TControl*>(c);
    auto* form = dynamic_cast<TForm*>(c);
    const TShiftState shift = ShiftOf(e->modifiers());
    switch (e->type()) {
        case QEvent::MouseButtonPress: {
            doubleClicked = nullptr;
            if (ctl) ctl->MouseDown(ButtonOf(e->button()), shift, at.X, at.Y);
            if (form && form->Enabled && form->OnMouseDown)
                form->OnMouseDown(form, ButtonOf(e->button()), shift, at.X, at.Y);
            return;
        }
        case QEvent::MouseButtonDblClick:
            // Qt gives the second press of a double click as this event
            // alone; its release is no second click.
            doubleClicked = bound;
            if (ctl && DoubleClicksByMouse(ctl)) ctl->DblClick();
            return;
        case QEvent::MouseButtonRelease: {
            const HWND h = FormOf(c) ? FormOf(c)->Handle() : 0;
            const bool ending = doubleClicked && doubleClicked == bound;
            doubleClicked = nullptr;
            if (ctl) ctl->MouseUp(ButtonOf(e->button()), shift, at.X, at.Y);
            if (form && form->Enabled && form->OnMouseUp)
                form->OnMouseUp(form, ButtonOf(e->button()), shift, at.X, at.Y);
            if (h && !Alive(h)) return;
            if (ctl && !ending && e->button() == Qt::LeftButton && ClicksByMouse(ctl) &&
                bound->rect().contains(at.X, at.Y))
                ctl->Click();
            return;
        }
        case QEvent::MouseMove: {
            const TShiftState s = shift | ButtonsOf(e->buttons());
            if (ctl) ctl->MouseMove(s, at.X, at.Y);
            if (form && form->Enabled && form->OnMouseMove) form->OnMouseMove(form, s, at.X, at.Y);
            return;
        }
        default: return;
    }
}

// The clipboard's text pasted into a text widget through our own path: Qt's
// (QWidgetTextControl::insertFromMimeData) can crash when no program owns
// the clipboard or selection. Nothing is pasted without text, or into a
// widget that is read-only.
void PasteText(QWidget* w, QClipboard::Mode mode, const QPoint* at = nullptr) {
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb || (mode == QClipboard::Selection && !cb->supportsSelection())) return;
    const QMimeData* md = cb->mimeData(mode);
    const QString text = md && md->hasText() ? md->text() : QString();
    if (text.isEmpty()) return;
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        if (line->isReadOnly()) return;
        if (at) line->setCursorPosition(line->cursorPositionAt(*at));
        line->insert(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        if (plain->isReadOnly()) return;
        QTextCursor c = at ? plain->cursorForPosition(*at) : plain->textCursor();
        c.insertText(text);
        plain->setTextCursor(c);
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        if (rich->isReadOnly()) return;
        QTextCursor c = at ? rich->cursorForPosition(*at) : rich->textCursor();
        c.insertText(text);
        rich->setTextCursor(c);
    }
}

// The text widget a key or click at receiver edits (a line edit, also a
// combo box's or a grid's cell editor; a plain or rich text edit, by its
// viewport too), or null.
QWidget* TextWidgetAt(QWidget* receiver) {
    if (qobject_cast<QLineEdit*>(receiver) || qobject_cast<QPlainTextEdit*>(receiver) ||
        qobject_cast<QTextEdit*>(receiver))
        return receiver;
    auto* area = qobject_cast<QAbstractScrollArea*>(receiver->parentWidget());
    if (area && area->viewport() == receiver && (qobject_cast<QPlainTextEdit*>(area) || qobject_cast<QTextEdit*>(area)))
        return area;
    return nullptr;
}

// The keyboard's paste (Ctrl+V, Shift+Insert) into a text widget, once the
// models have heard the key and left it: pasted through PasteText, never by
// Qt. Every text widget of the program, ours and Qt's dialogs' alike.
bool PasteKeyBefore(QWidget* receiver, QKeyEvent* e) {
    if (!e->matches(QKeySequence::Paste)) return false;
    QWidget* text = TextWidgetAt(receiver);
    if (!text) return false;
    PasteText(text, QClipboard::Clipboard);
    return true;
}

// A middle click into a text widget pastes X's primary selection there,
// through PasteText: the widget never sees the middle button. The
// selection's text, if it has any, is inserted at the click; the models
// hear the press and the release.
bool MiddleClickBefore(QWidget* receiver, QMouseEvent* e) {
    if (e->button() != Qt::MiddleButton) return false;
    QWidget* text = TextWidgetAt(receiver);
    if (!text) return false;
    QPointer<QWidget> alive(receiver);
    MouseAfter(receiver, e);
    if (!alive || e->type() != QEvent::MouseButtonRelease) return true;
    const QPoint at = e->position().toPoint();  // the line edit's, or the text view's viewport's
    PasteText(text, QClipboard::Selection, &at);
    return true;
}

bool WheelBefore(QWidget* receiver, QWheelEvent* e) {
    TPoint at;
    TComponent* c = MouseTarget(receiver, e->globalPosition(), at);
    if (!c) return false;
    const TShiftState shift = ShiftOf(e->modifiers());
    const int delta = e->angleDelta().y();
    if (auto* ctl = dynamic_cast<TControl*>(c)) return ctl->MouseWheel(shift, delta, at);
    auto* form = static_cast<TForm*>(c);
    bool handled = false;
    if (form->Enabled && form->OnMouseWheel) form->OnMouseWheel(form, shift, delta, at, handled);
    return handled;
}

// ---------------------------------------------------------------- drops

std::vector<std::string> DroppedFiles(const QMimeData* m) {
    std::vector<std::string> files;
    if (!m || !m->hasUrls()) return files;
    for (const QUrl& u : m->urls())
        if (u.isLocalFile()) files.push_back(S(u.toLocalFile()));
    return files;
}

bool DropBefore(QWidget* receiver, QEvent* e) {
    TForm* form = FormOf(ComponentAt(receiver));
    if (!form || !form->OnDropFiles || !form->Enabled) return false;
    if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
        auto* d = static_cast<QDragMoveEvent*>(e);
        if (DroppedFiles(d->mimeData()).empty()) return false;
        d->acceptProposedAction();
        return true;
    }
    auto* d = static_cast<QDropEvent*>(e);
    std::vector<std::string> files = DroppedFiles(d->mimeData());
    if (files.empty()) return false;
    d->acceptProposedAction();
    TComponent* target = ComponentAt(receiver);
    const HWND h = form->Handle();
    form->DropTarget = target == form ? nullptr : target;
    form->DropFiles(files);
    if (FindWindowByHandle(h)) form->DropTarget = nullptr;
    return true;
}

// ---------------------------------------------------------------- context menus

class TContextFilter : public QObject {
public:
    TContextFilter(std::function<TPopupMenu*()> which, QObject* parent) : QObject(parent), which_(std::move(which)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ContextMenu) return false;
        // A press whose handler opened a menu already: that one stands.
        if (popupsAtPress >= 0 && PopupCount() != popupsAtPress) {
            popupsAtPress = -1;
            return true;
        }
        TPopupMenu* m = which_();
        if (!m) return false;
        const QPoint at = static_cast<QContextMenuEvent*>(e)->globalPos();
        m->Popup(at.x(), at.y());
        RequestSync();
        return true;
    }

private:
    std::function<TPopupMenu*()> which_;
};

}  // namespace

void BindWidget(QWidget* w, TComponent* c) { Bindings()[w] = TBinding{c, {}, {}}; }

void SetKeyHooks(QWidget* w, std::function<void()> before, std::function<void()> after) {
    auto it = Bindings().find(w);
    if (it == Bindings().end()) return;
    it->BeforeKey = std::move(before);
    it->AfterKey = std::move(after);
}

void UnbindWidget(QWidget* w) { Bindings().remove(w); }

TComponent* ComponentAt(const QWidget* w, QWidget** bound) {
    const auto& b = Bindings();
    for (; w; w = w->parentWidget()) {
        auto it = b.constFind(w);
        if (it != b.constEnd()) {
            if (bound) *bound = const_cast<QWidget*>(w);
            return it->Component;
        }
        if (w->isWindow()) break;
    }
    return nullptr;
}

void CountPopup() { ++PopupCount(); }

void InstallContextMenu(QWidget* w, std::function<TPopupMenu*()> which) {
    w->installEventFilter(new TContextFilter(which, w));
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        area->viewport()->installEventFilter(new TContextFilter(which, w));
        // A grid's headings open the grid's menu too.
        for (QWidget* child : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->inherits("QHeaderView")) {
                child->installEventFilter(new TContextFilter(which, w));
                if (auto* hv = qobject_cast<QAbstractScrollArea*>(child))
                    hv->viewport()->installEventFilter(new TContextFilter(which, w));
            }
    }
}

void FocusMoved(QWidget* now) {
    if (!now) return;  // the window lost the focus: its control keeps it
    QWidget* bound = nullptr;
    TComponent* c = ComponentAt(now, &bound);
    auto* ctl = dynamic_cast<TControl*>(c);
    TForm* form = FormOf(c);
    if (!form) return;
    const HWND h = form->Handle();
    TControl*& had = Focused()[form];
    if (had == ctl) return;
    TControl* old = had;
    had = ctl;
    ++focusMoving;
    if (old) old->Exit();
    if (Alive(h) && ctl) ctl->Enter();
    --focusMoving;
    RequestSync();
}

void ForgetFocus(TForm* form) { Focused().erase(form); }

TForm* FormAt(const QObject* o) {
    auto* w = qobject_cast<const QWidget*>(o);
    return w ? FormOf(ComponentAt(w)) : nullptr;
}

bool InputUnderWay() { return focusMoving > 0 || !InDelivery().isEmpty(); }

bool InputBefore(QObject* receiver, QEvent* e) {
    // Only widgets' events reach the models (a window hands its key to the
    // focused widget). An event handed on again while it is being
    // delivered reaches the widget only: the models heard it the first time.
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w) return false;
    int& depth = InDelivery()[e];
    if (++depth > 1) return false;
    switch (e->type()) {
        case QEvent::KeyPress: {
            // What the models leave of a paste key is pasted here, not by Qt.
            auto* k = static_cast<QKeyEvent*>(e);
            return KeyPressBefore(w, k) || PasteKeyBefore(w, k);
        }
        case QEvent::KeyRelease: return KeyReleaseBefore(w, static_cast<QKeyEvent*>(e));
        case QEvent::Wheel: return WheelBefore(w, static_cast<QWheelEvent*>(e));
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) popupsAtPress = PopupCount();
            return MiddleClickBefore(w, static_cast<QMouseEvent*>(e));
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: return MiddleClickBefore(w, static_cast<QMouseEvent*>(e));
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: return DropBefore(w, e);
        default: return false;
    }
}

void InputAfter(QObject* receiver, QEvent* e) {
    if (receiver && !receiver->isWidgetType()) return;
    auto it = InDelivery().find(e);
    if (it == InDelivery().end()) return;
    if (--*it > 0) return;  // the inner delivery of an event handed on
    InDelivery().erase(it);
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w) return;
    if (e->type() == QEvent::KeyPress) return KeyPressAfter(w);
    if (IsMouse(e->type())) MouseAfter(w, static_cast<QMouseEvent*>(e));
}

}  // namespace lw::screen
