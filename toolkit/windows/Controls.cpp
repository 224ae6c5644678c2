/*
 * Turns user actions into state changes and events on in-memory controls, menus, timers and grids.
 * Key input passes from the form's menu shortcuts to its preview handler and then to the control.
 * A process-wide list of controls answers ownership questions such as radio grouping. Pages and
 * menu items are tied to their containers by raw pointers, which the destructors on both sides
 * clear. A display backend plugs in through SetScreenPopup and SetScreenGridTextWidth; without it
 * the models still work.
 */
#include "toolkit/windows/Controls.h"

#include <algorithm>
#include <cctype>

#include "toolkit/windows/Abort.h"

namespace lw {

// ---------------- TControl ----------------

namespace {
// Every control, in the order made (an owner may be set after making).
std::vector<TControl*>& Made() {
    static auto* m = new std::vector<TControl*>;
    return *m;
}
}  // namespace

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) { Made().push_back(this); }

TControl::~TControl() {
    auto& m = Made();
    // Searching from the back finds recently made controls first. base() of a reverse iterator
    // points one past its element, so stepping on by one first gives the forward iterator to
    // erase.
    auto it = std::find(m.rbegin(), m.rend(), this);
    if (it != m.rend()) m.erase(std::next(it).base());
}

std::vector<TControl*> ControlsOf(const TComponent* owner) {
    std::vector<TControl*> out;
    for (TControl* c : Made())
        if (c->Owner == owner) out.push_back(c);
    return out;
}

void TControl::SetBounds(int left, int top, int width, int height) {
    bool resized = width != Width || height != Height;
    Left = left;
    Top = top;
    Width = width;
    Height = height;
    if (resized && OnResize) OnResize(this);
}

TForm* TControl::ParentForm() const {
    for (TComponent* o = Owner; o; o = o->Owner)
        if (auto* f = dynamic_cast<TForm*>(o)) return f;
    return nullptr;
}

TPoint TControl::ClientToScreen(TPoint p) const {
    // The display's own mapping wins when there is one. Otherwise a control at Left 10 turns p.X =
    // 5 into 15 and hands that to its form.
    if (auto s = ScreenMap(this, p)) return *s;
    const TPoint inForm{Left + p.X, Top + p.Y};
    const TForm* f = ParentForm();
    return f ? f->ClientToScreen(inForm) : inForm;
}

void TControl::Click() {
    if (Enabled && OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (Enabled && OnDblClick) OnDblClick(this);
}

WORD TControl::KeyDown(WORD key, TShiftState shift) {
    TForm* f = ParentForm();
    // The window's menu shortcuts come before the control and the preview.
    if (f && key && f->IsShortCut(key, shift)) return 0;
    // Each stage tests key again because a handler may zero it to take the key, and later stages
    // must then stay silent. The form's preview runs even when this control is disabled.
    if (f && key && f->KeyPreview && f->OnKeyDown) f->OnKeyDown(f, key, shift);
    if (key && Enabled && OnKeyDown) OnKeyDown(this, key, shift);
    if (key == VK_ESCAPE) RaiseAbort();  // Esc that nobody cleared: the abort hook
    return key;
}

char TControl::KeyPress(char key) {
    TForm* f = ParentForm();
    if (f && key && f->KeyPreview && f->OnKeyPress) f->OnKeyPress(f, key);
    if (key && Enabled && OnKeyPress) OnKeyPress(this, key);
    return key;
}

WORD TControl::KeyUp(WORD key, TShiftState shift) {
    TForm* f = ParentForm();
    if (f && key && f->KeyPreview && f->OnKeyUp) f->OnKeyUp(f, key, shift);
    if (key && Enabled && OnKeyUp) OnKeyUp(this, key, shift);
    return key;
}

void TControl::Enter() {
    if (Enabled && OnEnter) OnEnter(this);
}

// Unlike Enter, this ignores Enabled, so a control disabled while focused still reports losing the
// focus.
void TControl::Exit() {
    if (OnExit) OnExit(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (Enabled && OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (Enabled && OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (Enabled && OnMouseMove) OnMouseMove(this, shift, x, y);
}

bool TControl::MouseWheel(TShiftState shift, int delta, TPoint at) {
    bool handled = false;
    if (Enabled && OnMouseWheel) OnMouseWheel(this, shift, delta, at, handled);
    return handled;
}

namespace {
TShiftState heldShift = 0;
}
TShiftState ShiftState() { return heldShift; }
void SetShiftState(TShiftState shift) { heldShift = shift & (ssShift | ssCtrl | ssAlt); }

void TMemo::SelectAll() {
    SelStart = 0;
    SelLength = static_cast<int>(Lines.Text().size());
}

// ---------------- buttons and boxes ----------------

void TButton::Click() {
    if (!Enabled) return;
    // The handler may close and free the button's window.
    const TForm* before = ParentForm();
    // The handle is taken beforehand and looked up again after OnClick. If it no longer leads to
    // the same form, the button may be gone too, so the method returns without touching a member.
    // before is only compared there, not dereferenced. Without a form h is 0 and the check is
    // skipped.
    const HWND h = before ? before->Handle() : 0;
    if (OnClick) OnClick(this);
    if (h && FindWindowByHandle(h) != before) return;
    if (ModalResult != mrNone)
        if (TForm* f = ParentForm()) f->ModalResult = ModalResult;
}

void TToolButton::Click() {
    // With a menu, neither OnClick nor ModalResult takes effect.
    if (!DropdownMenu) return TButton::Click();
    if (!Enabled) return;
    // The menu drops down from the button's lower left corner.
    const TPoint at = ClientToScreen({0, Height});
    DropdownMenu->Popup(at.X, at.Y);
}

void TEdit::SetTextByUser(std::string text) {
    if (!Enabled || ReadOnly) return;
    // A MaxLength of 0 means no limit. Longer text is cut, not refused: with MaxLength 5,
    // "abcdefg" becomes "abcde".
    if (MaxLength > 0 && static_cast<int>(text.size()) > MaxLength) text.resize(static_cast<std::size_t>(MaxLength));
    Text = std::move(text);
    if (OnChange) OnChange(this);
}

void TCheckBox::Click() {
    if (!Enabled) return;
    Checked = !Checked;
    if (OnClick) OnClick(this);
}

void TRadioButton::Click() {
    if (!Enabled) return;
    // Radio buttons of one owner (a group box, a page, the form) are one
    // group: checking one unchecks the others.
    if (Owner)
        for (TControl* c : Made())
            if (auto* r = dynamic_cast<TRadioButton*>(c); r && r != this && r->Owner == Owner) r->Checked = false;
    // The others were unchecked without running their OnClick, so this button's handler sees a
    // finished group.
    Checked = true;
    if (OnClick) OnClick(this);
}

void TRadioGroup::SelectItem(int index) {
    if (!Enabled || index < -1 || index >= Items.Count()) return;
    ItemIndex = index;
    if (OnClick) OnClick(this);
}

void TComboBox::SelectItem(int index) {
    if (!Enabled || index < -1 || index >= Items.Count()) return;
    ItemIndex = index;
    Text = index >= 0 ? Items[index] : std::string();
    if (OnChange) OnChange(this);
    if (OnSelect) OnSelect(this);
}

void TComboBox::SetTextByUser(std::string text) {
    if (!Enabled) return;
    Text = std::move(text);
    ItemIndex = Items.IndexOf(Text);
    if (OnChange) OnChange(this);
}

// ---------------- TListBox ----------------

bool TListBox::Selected(int i) const {
    if (i < 0 || i >= Items.Count()) return false;
    if (!MultiSelect) return i == ItemIndex;
    // selected_ may be shorter than Items, since items can be added without touching it; an item
    // without a flag counts as unselected.
    return static_cast<std::size_t>(i) < selected_.size() && selected_[static_cast<std::size_t>(i)];
}

void TListBox::SetSelected(int i, bool on) {
    if (i < 0 || i >= Items.Count()) return;
    if (!MultiSelect) {
        if (on)
            ItemIndex = i;
        else if (ItemIndex == i)
            ItemIndex = -1;
        return;
    }
    if (selected_.size() < static_cast<std::size_t>(Items.Count()))
        selected_.resize(static_cast<std::size_t>(Items.Count()), 0);
    selected_[static_cast<std::size_t>(i)] = on ? 1 : 0;
}

int TListBox::SelCount() const {
    if (!MultiSelect) return -1;
    int n = 0;
    for (int i = 0; i < Items.Count(); ++i)
        if (Selected(i)) ++n;
    return n;
}

void TListBox::ClearSelection() {
    selected_.clear();
    if (!MultiSelect) ItemIndex = -1;
}

void TListBox::SelectAll() {
    if (!MultiSelect) return;
    selected_.assign(static_cast<std::size_t>(Items.Count()), 1);
}

void TListBox::DeleteSelected() {
    // Running from the end keeps the indices still to be visited valid. Each flag is erased with
    // its item so the rest stay aligned. With A, B, C and the last two selected, C goes at 2, then
    // B at 1, leaving A.
    for (int i = Items.Count() - 1; i >= 0; --i)
        if (Selected(i)) {
            Items.Delete(i);
            if (static_cast<std::size_t>(i) < selected_.size()) selected_.erase(selected_.begin() + i);
        }
    if (ItemIndex >= Items.Count()) ItemIndex = Items.Count() - 1;
    if (!MultiSelect) ItemIndex = -1;
}

void TListBox::ClickItem(int i) {
    if (!Enabled || i < 0 || i >= Items.Count()) return;
    ItemIndex = i;
    if (MultiSelect) {
        // A click leaves just this item selected. assign also brings the flags to the current item
        // count, which makes the next index valid.
        selected_.assign(static_cast<std::size_t>(Items.Count()), 0);
        selected_[static_cast<std::size_t>(i)] = 1;
    }
    if (OnClick) OnClick(this);
}

// ---------------- numbers ----------------

void TSpinEdit::SetValueByUser(int v) {
    if (!Enabled) return;
    // Equal or reversed bounds mean no limit; the test also keeps std::clamp from getting a low
    // bound above the high one, which is undefined.
    if (MaxValue > MinValue) v = std::clamp(v, MinValue, MaxValue);
    Value = v;
    if (OnChange) OnChange(this);
}

void TProgressBar::StepBy(int delta) {
    Position += delta;
    // The overshoot carries on from Min: with Min 0, Max 100 and Position 95, a step of 10 gives
    // 105, then 5. A result still out of range, as when 250 gives 150, becomes Min.
    if (Position > Max) Position = Min + (Position - Max);
    if (Position > Max || Position < Min) Position = Min;
}

void TTrackBar::SetPositionByUser(int p) {
    if (!Enabled) return;
    // min and max put the bounds in the order std::clamp needs, even when Min is above Max.
    Position = std::clamp(p, std::min(Min, Max), std::max(Min, Max));
    if (OnChange) OnChange(this);
}

void TScrollBar::ScrollByUser(TScrollCode code, int pos) {
    if (!Enabled) return;
    // OnScroll may change pos through its reference, so clamping comes after it. With Min 0 and
    // Max 100, a request of 120 ends at 100, and a bar already there runs no OnChange.
    if (OnScroll) OnScroll(this, code, pos);
    pos = std::clamp(pos, std::min(Min, Max), std::max(Min, Max));
    if (pos != Position) {
        Position = pos;
        if (OnChange) OnChange(this);
    }
}

TStatusPanel& TStatusPanels::Add() {
    items_.emplace_back();
    // The reference holds only until the next Add or Clear, since growing the vector may move the
    // panels.
    return items_.back();
}

// ---------------- pages ----------------

TTabSheet::~TTabSheet() {
    if (pageControl_) pageControl_->RemovePage(*this);
}

int TTabSheet::PageIndex() const { return pageControl_ ? pageControl_->IndexOf(this) : -1; }

TPageControl::~TPageControl() {
    // Pages can outlive the control, and a stale pageControl_ would make ~TTabSheet call into a
    // destroyed object.
    for (auto* p : pages_) p->pageControl_ = nullptr;
}

void TPageControl::AddPage(TTabSheet& page) {
    // Leaving the old control first keeps a page in one control at most; adding it again to the
    // same control moves it to the end. The first page becomes active without OnShow.
    if (page.pageControl_) page.pageControl_->RemovePage(page);
    page.pageControl_ = this;
    pages_.push_back(&page);
    if (!active_) active_ = &page;
}

void TPageControl::RemovePage(TTabSheet& page) {
    auto it = std::find(pages_.begin(), pages_.end(), &page);
    if (it == pages_.end()) return;
    pages_.erase(it);
    page.pageControl_ = nullptr;
    // The first remaining page takes over without OnHide or OnShow.
    if (active_ == &page) active_ = pages_.empty() ? nullptr : pages_.front();
}

int TPageControl::IndexOf(const TTabSheet* page) const {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i] == page) return static_cast<int>(i);
    return -1;
}

void TPageControl::SetActivePage(TTabSheet* page) {
    // Null is allowed and leaves no page active; a page of another control is ignored.
    if (page && IndexOf(page) < 0) return;
    if (page == active_) return;
    if (active_ && active_->OnHide) active_->OnHide(active_);
    active_ = page;
    if (active_ && active_->OnShow) active_->OnShow(active_);
}

void TPageControl::SetActivePageIndex(int i) {
    if (i < 0 || i >= PageCount()) {
        SetActivePage(nullptr);
        return;
    }
    SetActivePage(pages_[static_cast<std::size_t>(i)]);
}

bool TPageControl::SelectPageByUser(TTabSheet* page) {
    if (!Enabled || !page || IndexOf(page) < 0 || !page->TabVisible || page == active_) return false;
    bool allow = true;
    // A user's switch runs OnChanging, OnHide, OnShow and OnChange in that order, and a refusal
    // stops it before the page changes.
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return false;
    SetActivePage(page);
    if (OnChange) OnChange(this);
    return true;
}

// ---------------- menus ----------------

TMenuItem::~TMenuItem() {
    if (parent_) parent_->Remove(*this);
    // Child items are not owned and may live on; without this their destructors would call Remove
    // on a destroyed parent.
    for (auto* i : items_) i->parent_ = nullptr;
}

TMenuItem* TMenuItem::Add(TMenuItem& item) {
    if (item.parent_) item.parent_->Remove(item);
    item.parent_ = this;
    items_.push_back(&item);
    return &item;
}

void TMenuItem::Remove(TMenuItem& item) {
    auto it = std::find(items_.begin(), items_.end(), &item);
    if (it == items_.end()) return;
    items_.erase(it);
    item.parent_ = nullptr;
}

void TMenuItem::Click() {
    if (!Enabled || !Visible) return;
    if (AutoCheck) {
        if (RadioItem) {
            // Only siblings with the same GroupIndex are unchecked. Choosing a checked radio item
            // again leaves it checked.
            if (parent_)
                for (auto* s : parent_->items_)
                    if (s != this && s->RadioItem && s->GroupIndex == GroupIndex) s->Checked = false;
            Checked = true;
        } else {
            Checked = !Checked;
        }
    }
    if (OnClick) OnClick(this);
}

TMenuItem* TMenuItem::FindShortCut(TShortCut s) const {
    if (s == 0) return nullptr;
    for (TMenuItem* i : items_) {
        // An item is tested before its submenu, so among duplicates the first in menu order wins.
        // Hidden and disabled items are found as well; IsShortCut deals with those.
        if (i->ShortCut == s) return i;
        if (TMenuItem* found = i->FindShortCut(s)) return found;
    }
    return nullptr;
}

TShortCut ShortCut(WORD key, TShiftState shift) {
    // The mask keeps the key code out of the modifier bits, which begin at 0x2000. Ctrl with 'C'
    // (0x43) gives 0x4043.
    TShortCut s = key & 0x1FFFu;
    if (shift & ssShift) s |= scShift;
    if (shift & ssCtrl) s |= scCtrl;
    if (shift & ssAlt) s |= scAlt;
    return s;
}

namespace {

struct TKeyName {
    WORD Key;
    const char* Name;
};
constexpr TKeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},      {VK_HOME, "Home"},  {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},    {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};

std::string KeyName(WORD key) {
    // Letter and digit key codes equal their character codes. A key without a name gives an empty
    // string, which TextToShortCut skips and ShortCutToText returns as its result.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, char(key));
    if (key >= VK_F1 && key < VK_F1 + 12) return "F" + std::to_string(key - VK_F1 + 1);
    for (const TKeyName& k : kKeyNames)
        if (k.Key == key) return k.Name;
    return {};
}

}  // namespace

TShortCut TextToShortCut(const std::string& text) {
    TShortCut mods = 0;
    std::string rest = text;
    for (;;) {
        // Starting at 1 keeps a leading '+' from counting as a separator. "Ctrl+Shift+F5" sheds
        // its two modifiers and leaves "F5"; an unknown modifier rejects the whole text.
        const std::size_t plus = rest.find('+', 1);
        if (plus == std::string::npos) break;
        const std::string part = rest.substr(0, plus);
        if (SameText(part, "Ctrl"))
            mods |= scCtrl;
        else if (SameText(part, "Shift"))
            mods |= scShift;
        else if (SameText(part, "Alt"))
            mods |= scAlt;
        else
            return 0;
        rest = rest.substr(plus + 1);
    }
    if (rest.size() == 1) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return mods | TShortCut(c);
        return 0;
    }
    // Comparing against the name of each code means this reads the same names KeyName writes. "F5"
    // matches at VK_F1 + 4.
    for (WORD k = 1; k < 256; ++k)
        if (const std::string n = KeyName(k); !n.empty() && SameText(n, rest)) return mods | k;
    return 0;
}

std::string ShortCutToText(TShortCut s) {
    const std::string key = KeyName(WORD(s & 0x1FFFu));
    if (key.empty()) return {};
    std::string t;
    if (s & scCtrl) t += "Ctrl+";
    if (s & scAlt) t += "Alt+";
    if (s & scShift) t += "Shift+";
    return t + key;
}

bool TForm::IsShortCut(WORD key, TShiftState shift) {
    if (!Menu || !Enabled) return false;
    // Only the first match is considered. If it or a menu above it is unavailable, false lets
    // KeyDown pass the key on to the ordinary handlers.
    TMenuItem* item = Menu->Items.FindShortCut(ShortCut(key, shift));
    if (!item) return false;
    // An item whose menu or itself is hidden or disabled does not take the key.
    for (TMenuItem* p = item; p && p != &Menu->Items; p = p->Parent())
        if (!p->Enabled || !p->Visible) return false;
    item->Click();
    return true;
}

TMainMenu::TMainMenu(TComponent* AOwner) : TComponent(AOwner) {
    if (auto* f = dynamic_cast<TForm*>(AOwner); f && !f->Menu) f->Menu = this;
}

TMainMenu::~TMainMenu() {
    if (auto* f = dynamic_cast<TForm*>(Owner); f && f->Menu == this) f->Menu = nullptr;
}

namespace {
struct TPopupHooks {
    std::function<void(TPopupMenu&, int, int)> open;
    std::function<void(TPopupMenu&)> forget;
};
TPopupHooks& PopupHooks() {
    static auto* h = new TPopupHooks;
    return *h;
}
}  // namespace

void SetScreenPopup(std::function<void(TPopupMenu&, int, int)> open, std::function<void(TPopupMenu&)> forget) {
    PopupHooks().open = std::move(open);
    PopupHooks().forget = std::move(forget);
}

TPopupMenu::~TPopupMenu() {
    if (PopupHooks().forget) PopupHooks().forget(*this);
}

void TPopupMenu::Popup(int x, int y) {
    // PopupPoint is stored first so OnPopup can read it, and the backend opens last so it gets the
    // items as OnPopup left them.
    PopupPoint = TPoint{x, y};
    if (OnPopup) OnPopup(this);
    if (PopupHooks().open) PopupHooks().open(*this, x, y);
}

// ---------------- timer ----------------

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) { due_ = GetTickCount() + interval_; }

void TTimer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    due_ = on ? GetTickCount() + interval_ : -1;
}

void TTimer::SetInterval(int ms) {
    // Zero or less leaves the timer enabled but never due, as NextDue and FireIfDue both test for
    // it.
    interval_ = ms;
    if (enabled_) due_ = GetTickCount() + interval_;
}

std::int64_t TTimer::NextDue() const {
    // A timer whose handler runs (and lets messages through) is not due
    // again before it has returned: the loop would wake for it at once.
    if (!enabled_ || interval_ <= 0 || !OnTimer || running_) return -1;
    return due_ < 0 ? GetTickCount() + interval_ : due_;
}

void TTimer::FireIfDue(std::int64_t now) {
    if (!enabled_ || interval_ <= 0 || running_) return;
    if (due_ < 0) {
        due_ = now + interval_;
        return;
    }
    if (now < due_ || !OnTimer) return;
    // Rescheduling from now makes a late timer run once: with interval 1000, due at 5000 and seen
    // at 8300, it is next due at 9300. running_ blocks a nested run while the handler lets
    // messages through.
    due_ = now + interval_;
    running_ = true;
    ++fires_;
    THandlerScope handler(FormOwning(this));
    OnTimer(this);
    running_ = false;
}

// ---------------- string grid ----------------

TStringGrid::TStringGrid(TComponent* AOwner) : TControl(AOwner) {
    // Both vectors hold one entry per column or row. SetColCount and SetRowCount must keep that,
    // because the accessors check only the counts before indexing.
    colWidths_.assign(static_cast<std::size_t>(colCount_), DefaultColWidth);
    rowHeights_.assign(static_cast<std::size_t>(rowCount_), DefaultRowHeight);
}

void TStringGrid::SetColCount(int n) {
    if (n < 0) n = 0;
    colCount_ = n;
    for (auto& r : cells_)
        if (r.size() > static_cast<std::size_t>(n)) r.resize(static_cast<std::size_t>(n));
    // A pending change of the default is applied here; resize then keeps individually set widths
    // and gives new columns the default.
    FollowDefaults();
    colWidths_.resize(static_cast<std::size_t>(n), DefaultColWidth);
    if (FixedCols > n) FixedCols = n;
    if (Col >= n) Col = std::max(0, n - 1);
}

void TStringGrid::SetRowCount(int n) {
    if (n < 0) n = 0;
    rowCount_ = n;
    if (cells_.size() > static_cast<std::size_t>(n)) cells_.resize(static_cast<std::size_t>(n));
    FollowDefaults();
    rowHeights_.resize(static_cast<std::size_t>(n), DefaultRowHeight);
    if (FixedRows > n) FixedRows = n;
    // Going from 5 rows to 3 with Row = 4 moves Row to 2; with no rows left it is 0.
    if (Row >= n) Row = std::max(0, n - 1);
}

std::string& TStringGrid::Cells(int col, int row) {
    static std::string sink;
    if (col < 0 || row < 0) {
        // Writes to a negative position land in this shared string and are lost, as it is emptied
        // on each such request.
        sink.clear();
        return sink;
    }
    auto r = static_cast<std::size_t>(row), c = static_cast<std::size_t>(col);
    // Even a read through this overload grows the storage. The reference lasts only until its row
    // is resized, which a later access further right can cause.
    if (cells_.size() <= r) cells_.resize(r + 1);
    auto& line = cells_[r];
    if (line.size() <= c) line.resize(c + 1);
    return line[c];
}

const std::string& TStringGrid::Cells(int col, int row) const {
    static const std::string empty;
    if (col < 0 || row < 0) return empty;
    auto r = static_cast<std::size_t>(row), c = static_cast<std::size_t>(col);
    if (r >= cells_.size() || c >= cells_[r].size()) return empty;
    return cells_[r][c];
}

TStringList TStringGrid::Rows(int row) const {
    TStringList l;
    for (int c = 0; c < colCount_; ++c) l.Add(Cells(c, row));
    return l;
}

TStringList TStringGrid::Cols(int col) const {
    TStringList l;
    for (int r = 0; r < rowCount_; ++r) l.Add(Cells(col, r));
    return l;
}

void TStringGrid::SetRow(int row, const TStringList& values) {
    // Columns beyond the list are emptied: two values in a 5-column grid blank the last three
    // cells. Extra values are ignored.
    for (int c = 0; c < colCount_; ++c) Cells(c, row) = c < values.Count() ? values[c] : std::string();
}

void TStringGrid::SetCol(int col, const TStringList& values) {
    for (int r = 0; r < rowCount_; ++r) Cells(col, r) = r < values.Count() ? values[r] : std::string();
}

void TStringGrid::ClearCells() { cells_.clear(); }

// The defaults are plain fields, so a change is noticed only here, by comparing with the value
// last seen. It overwrites sizes set individually. The members are mutable so that the const
// accessors can catch up too.
void TStringGrid::FollowDefaults() const {
    if (widthsDefault_ != DefaultColWidth) {
        widthsDefault_ = DefaultColWidth;
        std::fill(colWidths_.begin(), colWidths_.end(), DefaultColWidth);
    }
    if (heightsDefault_ != DefaultRowHeight) {
        heightsDefault_ = DefaultRowHeight;
        std::fill(rowHeights_.begin(), rowHeights_.end(), DefaultRowHeight);
    }
}

int& TStringGrid::ColWidths(int col) {
    FollowDefaults();
    static int sink;
    // Outside the grid the caller gets a shared variable reset to the default, so a write there
    // has no lasting effect.
    if (col < 0 || col >= colCount_) return sink = DefaultColWidth;
    return colWidths_[static_cast<std::size_t>(col)];
}

int& TStringGrid::RowHeights(int row) {
    FollowDefaults();
    static int sink;
    if (row < 0 || row >= rowCount_) return sink = DefaultRowHeight;
    return rowHeights_[static_cast<std::size_t>(row)];
}

int TStringGrid::ColWidths(int col) const {
    FollowDefaults();
    return (col < 0 || col >= colCount_) ? DefaultColWidth : colWidths_[static_cast<std::size_t>(col)];
}

int TStringGrid::RowHeights(int row) const {
    FollowDefaults();
    return (row < 0 || row >= rowCount_) ? DefaultRowHeight : rowHeights_[static_cast<std::size_t>(row)];
}

bool TStringGrid::SelectCell(int col, int row) {
    if (!Enabled || col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return false;
    bool can = true;
    if (OnSelectCell) OnSelectCell(this, col, row, can);
    if (!can) return false;
    Col = col;
    Row = row;
    // With goRowSelect the selection spans the columns that are not fixed: 5 columns, FixedCols 1
    // and row 3 give {1, 3, 4, 3}.
    Selection = (Options & goRowSelect) ? TGridRect{FixedCols, row, colCount_ - 1, row} : TGridRect{col, row, col, row};
    if (OnClick) OnClick(this);
    return true;
}

bool TStringGrid::EditCell(int col, int row, std::string text) {
    if (!Enabled || !(Options & goEditing) || col < FixedCols || row < FixedRows || col >= colCount_ ||
        row >= rowCount_)
        return false;
    Cells(col, row) = std::move(text);
    // The handler gets the stored cell, because text has been moved from.
    if (OnSetEditText) OnSetEditText(this, col, row, Cells(col, row));
    return true;
}

namespace {
std::function<int(const TStringGrid&, int, int)>& GridTextMeasure() {
    static std::function<int(const TStringGrid&, int, int)> m;
    return m;
}
}  // namespace

void SetScreenGridTextWidth(std::function<int(const TStringGrid&, int, int)> measure) {
    GridTextMeasure() = std::move(measure);
}

int TStringGrid::ShownTextWidth(int col, int row) const {
    return GridTextMeasure() ? GridTextMeasure()(*this, col, row) : -1;
}

TRect TStringGrid::CellRect(int col, int row) const {
    TRect r;
    // Each earlier cell adds its size plus 1. At default sizes, column 2 of row 1 gets Left 2 * 65
    // = 130, Right 194, Top 25 and Bottom 49. TopRow and LeftCol do not enter, so the origin is
    // cell (0, 0).
    for (int c = 0; c < col && c < colCount_; ++c) r.Left += ColWidths(c) + 1;
    for (int i = 0; i < row && i < rowCount_; ++i) r.Top += RowHeights(i) + 1;
    r.Right = r.Left + ColWidths(col);
    r.Bottom = r.Top + RowHeights(row);
    return r;
}

void TStringGrid::DrawCell(int col, int row) {
    if (!OnDrawCell) return;
    TGridDrawState st = 0;
    if (col < FixedCols || row < FixedRows) st |= gdFixed;
    if (col >= Selection.Left && col <= Selection.Right && row >= Selection.Top && row <= Selection.Bottom)
        st |= gdSelected;
    // The flags combine: the current cell inside the selection gets both gdSelected and gdFocused.
    if (col == Col && row == Row) st |= gdFocused;
    OnDrawCell(this, col, row, CellRect(col, row), st);
}

}  // namespace lw
