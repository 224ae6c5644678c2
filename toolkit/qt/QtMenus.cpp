// Menus on the screen: a form's menu bar, pop-up menus and the drop-down
// menus of tool buttons, each built from its items as they are when it
// opens. A chosen item runs once the menu has closed and its own event
// handling has ended: the item's handler may then open any message box,
// dialog or window, and even destroy the menu.
#include "toolkit/qt/QtBinding.h"

namespace lw::screen {

void QueueClick(TMenuItem* item, std::function<bool()> alive, HWND from) {
    QTimer::singleShot(0, QCoreApplication::instance(), [item, alive = std::move(alive), from] {
        if (alive && !alive()) return;
        THandlerScope handler(FindWindowByHandle(from));
        item->Click();
        RequestSync();
    });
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

// Empties a menu or the bar: its actions, and the sub-menus made for them.
void ClearMenu(QWidget* menu) {
    for (QAction* a : menu->actions())
        if (QMenu* sub = a->menu(); sub && sub->parent() == menu) sub->deleteLater();
    if (auto* m = qobject_cast<QMenu*>(menu)) m->clear();
    if (auto* b = qobject_cast<QMenuBar*>(menu)) b->clear();
}

// One item of a menu or of the bar: a sub-menu, filled now and again each
// time it opens (its item's OnClick first, which may check or enable what
// it holds), or an action that clicks the item once the menu has closed.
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
        const HWND h = form_.Handle();
        QObject::connect(a, &QAction::triggered, a, [it, h] { QueueClick(it, [h] { return IsWindow(h); }, h); });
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
            const bool checkable = it->Checked || it->AutoCheck || it->RadioItem || it->Checkable || a->isCheckable();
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

// ---------------------------------------------------------------- pop-up menus

// as OnPopup left them. It does not wait: the chosen item's handler runs
// from the event loop.
void FillPopup(QMenu* menu, TMenuItem& parent, const TPopupMenu* owner, HWND from) {
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* it = parent.Items(i);
        if (!it->Visible) continue;
        if (it->Caption == "-") {
            menu->addSeparator();
        } else if (it->Count() > 0) {
            QMenu* sub = menu->addMenu(MenuText(*it));
            sub->setEnabled(it->Enabled);
            FillPopup(sub, *it, owner, from);
        } else {
            QAction* a = menu->addAction(MenuText(*it));
            a->setEnabled(it->Enabled);
            a->setCheckable(it->Checked || it->AutoCheck || it->RadioItem || it->Checkable);
            a->setChecked(it->Checked);
            QObject::connect(a, &QAction::triggered, a, [it, owner, from] {
                // Nothing runs for a menu destroyed since it opened.
                QueueClick(it, [owner] { return Screen()->livePopups.count(owner) > 0; }, from);
            });
        }
    }
}

namespace {

// The window a pop-up menu was opened from: the one whose handler opened
// it, else the form that owns the menu. Its items' handlers run as that
// window's.
HWND OpenedFrom(const TPopupMenu* m) {
    TForm* f = HandlerWindow();
    if (!f) f = FormOwning(m);
    return f ? f->Handle() : 0;
}

}  // namespace

void OpenPopup(TPopupMenu& m, int x, int y) {
    TScreen& s = *Screen();
    if (!s.app) return;
    if (auto it = s.popups.find(&m); it != s.popups.end())
        if (auto* open = qobject_cast<QMenu*>(it->second.data())) open->close();
    auto* menu = new QMenu();
    menu->setObjectName(Q(m.Name.empty() ? std::string("lwPopupMenu") : m.Name));
    FillPopup(menu, m.Items, &m, OpenedFrom(&m));
    s.popups[&m] = menu;
    s.livePopups.insert(&m);
    CountPopup();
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
    s.livePopups.erase(&m);
    auto it = s.popups.find(&m);
    if (it == s.popups.end()) return;
    QPointer<QObject> menu = it->second;
    s.popups.erase(it);
    if (auto* open = qobject_cast<QMenu*>(menu.data())) {
        open->hide();
        open->deleteLater();
    }
}

void BindDropdown(QMenu* menu, TPopupMenu* popup) {
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, popup] {
        // The model's OnPopup only: its Popup would open the items a second
        // time, as a pop-up menu of their own.
        popup->PopupPoint = TPoint{menu->pos().x(), menu->pos().y()};
        if (popup->OnPopup) popup->OnPopup(popup);
        ClearMenu(menu);
        const HWND from = OpenedFrom(popup);
        std::function<void(TMenuItem&, QMenu*)> add = [&add, popup, from](TMenuItem& parent, QMenu* m) {
            for (int i = 0; i < parent.Count(); ++i) {
                TMenuItem* it = parent.Items(i);
                if (!it->Visible) continue;
                if (it->Caption == "-") {
                    m->addSeparator();
                } else if (it->Count() > 0) {
                    add(*it, m->addMenu(MenuText(*it)));
                } else {
                    QAction* a = m->addAction(MenuText(*it));
                    a->setEnabled(it->Enabled);
                    QObject::connect(a, &QAction::triggered, a, [it, popup, from] {
                        QueueClick(it, [popup] { return Screen()->livePopups.count(popup) > 0; }, from);
                    });
                }
            }
        };
        Screen()->livePopups.insert(popup);
        add(popup->Items, menu);
    });
}

}  // namespace lw::screen
