// Controls as plain data models. Events are std::function members named as in the
// component library. Assigning a field never runs an event; the "user action"
// methods (Click, SetTextByUser, SelectCell, ...) do, as a user's input would.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/windows/Forms.h"
#include "toolkit/core/StringList.h"
#include "toolkit/core/Types.h"

namespace lw {

class TPopupMenu;

class TControl : public TComponent {
public:
    // Every control is listed under its current Owner (ControlsOf) until destroyed.
    explicit TControl(TComponent* AOwner = nullptr);
    ~TControl() override;

    bool Visible = true;
    bool Enabled = true;
    int Left = 0;
    int Top = 0;
    int Width = 100;
    int Height = 24;
    std::string Hint;
    bool ShowHint = false;
    std::string Caption;
    int HelpContext = 0;
    int TabOrder = 0;
    // Opens on a right click on the control (the screen; headless nothing).
    TPopupMenu* PopupMenu = nullptr;
    // The control's font. With ParentFont, the screen shows the form's.
    TFont Font;
    bool ParentFont = true;

    void SetBounds(int left, int top, int width, int height);
    void Show() { Visible = true; }
    void Hide() { Visible = false; }
    void SetFocus() {}
    bool CanFocus() const { return Visible && Enabled; }
    void Invalidate() { ++invalidations_; }
    void Repaint() { Invalidate(); }
    void Refresh() { Invalidate(); }
    int Invalidations() const { return invalidations_; }
    // The form this control belongs to (its Owner chain), or nullptr.
    TForm* ParentForm() const;
    // A point of the control (its mouse coordinates) on the screen, as
    // TPopupMenu::Popup takes it. Headless: offset by the control's and its
    // form's Left and Top.
    TPoint ClientToScreen(TPoint p) const;

    // User actions: run the event when the control is enabled.
    virtual void Click();
    void DblClick();
    // A key pressed on the control: the window's menu shortcuts first (one
    // takes the key), then the form's OnKeyDown when it has KeyPreview, then
    // the control's; an Esc nobody cleared calls the abort hook. Returns the
    // key as the handlers left it: 0 when one took it (the screen then does
    // not act on it).
    WORD KeyDown(WORD key, TShiftState shift = 0);
    // The character the key typed, through the form (KeyPreview) and the
    // control; returns it as they left it (0: nothing is typed).
    char KeyPress(char key);
    WORD KeyUp(WORD key, TShiftState shift = 0);
    // The focus arrives at the control / leaves it for another of its window.
    void Enter();
    void Exit();
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void MouseMove(TShiftState shift, int x, int y);
    // True when a handler took the wheel.
    bool MouseWheel(TShiftState shift, int delta, TPoint at);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnResize;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TMouseWheelEvent OnMouseWheel;

private:
    int invalidations_ = 0;
};

// The Shift, Ctrl and Alt keys held during the user's action under way (a
// button's click, say): the screen reports them with every input; headless,
// what SetShiftState set.
TShiftState ShiftState();
void SetShiftState(TShiftState shift);

// The controls whose Owner is owner, in the order they were made (their
// declaration order for the fields of a form or a page).
std::vector<TControl*> ControlsOf(const TComponent* owner);

class TLabel : public TControl {
public:
    using TControl::TControl;
    bool AutoSize = true;
    bool WordWrap = false;
};

class TPanel : public TControl {
public:
    using TControl::TControl;
};

class TGroupBox : public TControl {
public:
    using TControl::TControl;
};

class TButton : public TControl {
public:
    using TControl::TControl;
    int ModalResult = mrNone;
    bool Default = false;
    bool Cancel = false;
    // Runs OnClick; a ModalResult other than mrNone is then given to the form.
    void Click() override;
};

class TBitBtn : public TButton {
public:
    using TButton::TButton;
};

class TSpeedButton : public TButton {
public:
    using TButton::TButton;
    bool Down = false;
    int GroupIndex = 0;
    bool AllowAllUp = false;
};

class TPopupMenu;

// A button with a drop-down menu (a tool button): clicking it opens
// DropdownMenu (its OnPopup runs) instead of running OnClick; on a screen the
// menu drops down below the button. Without a menu it is a plain button.
class TToolButton : public TButton {
public:
    using TButton::TButton;
    TPopupMenu* DropdownMenu = nullptr;
    void Click() override;
};

class TEdit : public TControl {
public:
    using TControl::TControl;
    std::string Text;
    bool ReadOnly = false;
    int MaxLength = 0;
    // Sets Text and runs OnChange, as typing does.
    void SetTextByUser(std::string text);
    void Clear() { Text.clear(); }
    TNotifyEvent OnChange;
};

class TMemo : public TControl {
public:
    using TControl::TControl;
    TStringList Lines;
    bool ReadOnly = false;
    bool WordWrap = true;
    // The line the caret stands on (0-based), as the screen last reported it
    // before a key reached OnKeyDown.
    int CaretLine = 0;
    // The selection in characters of the text (lines joined by line ends);
    // the screen follows a change made here and reports the user's.
    int SelStart = 0;
    int SelLength = 0;
    void SelectAll();
    void Clear() { Lines.Clear(); }
    TNotifyEvent OnChange;
};

class TCheckBox : public TControl {
public:
    using TControl::TControl;
    bool Checked = false;
    // Toggles Checked and runs OnClick.
    void Click() override;
};

class TRadioButton : public TControl {
public:
    using TControl::TControl;
    bool Checked = false;
    // Checks it, unchecks the other radio buttons of its Owner (one owner
    // is one group; without an owner it is alone) and runs OnClick.
    void Click() override;
};

class TRadioGroup : public TControl {
public:
    using TControl::TControl;
    TStringList Items;
    int ItemIndex = -1;
    int Columns = 1;
    // Sets ItemIndex and runs OnClick.
    void SelectItem(int index);
};

class TComboBox : public TControl {
public:
    using TControl::TControl;
    TStringList Items;
    int ItemIndex = -1;
    std::string Text;
    bool Sorted = false;
    int DropDownCount = 8;
    // Sets ItemIndex and Text from the item, runs OnChange (and OnSelect).
    void SelectItem(int index);
    // Sets Text (and ItemIndex to the matching item or -1), runs OnChange.
    void SetTextByUser(std::string text);
    void Clear() {
        Items.Clear();
        ItemIndex = -1;
        Text.clear();
    }
    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
};

class TListBox : public TControl {
public:
    using TControl::TControl;
    TStringList Items;
    int ItemIndex = -1;
    bool MultiSelect = false;
    bool ExtendedSelect = true;
    bool Sorted = false;
    int TopIndex = 0;
    // Selection per item (with MultiSelect); without MultiSelect, Selected(i) is
    // i == ItemIndex. Flags follow item indices: delete items from the end
    // when deleting selected ones.
    bool Selected(int i) const;
    void SetSelected(int i, bool on);
    int SelCount() const;  // -1 without MultiSelect, as in the component library
    void ClearSelection();
    void SelectAll();
    void DeleteSelected();
    void Clear() {
        Items.Clear();
        ItemIndex = -1;
        ClearSelection();
    }
    // A user's click on item i: ItemIndex (and selection), then OnClick.
    void ClickItem(int i);

private:
    std::vector<char> selected_;
};

class TSpinEdit : public TControl {
public:
    using TControl::TControl;
    int Value = 0;
    int MinValue = 0;
    int MaxValue = 100;
    int Increment = 1;
    // Sets Value (kept within MinValue..MaxValue when MaxValue > MinValue), runs OnChange.
    void SetValueByUser(int v);
    TNotifyEvent OnChange;
};

class TProgressBar : public TControl {
public:
    using TControl::TControl;
    int Min = 0;
    int Max = 100;
    int Position = 0;
    int Step = 10;
    void StepIt() { StepBy(Step); }
    void StepBy(int delta);  // wraps to Min past Max, as the component library does
};

class TTrackBar : public TControl {
public:
    using TControl::TControl;
    int Min = 0;
    int Max = 10;
    int Position = 0;
    int Frequency = 1;
    // Sets Position (clamped to Min..Max) and runs OnChange.
    void SetPositionByUser(int p);
    TNotifyEvent OnChange;
};

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

class TScrollBar : public TControl {
public:
    using TControl::TControl;
    TScrollBarKind Kind = sbHorizontal;
    int Min = 0;
    int Max = 100;
    int Position = 0;
    int SmallChange = 1;
    int LargeChange = 1;
    int PageSize = 0;
    // Runs OnScroll (which may change the position), then sets Position (clamped)
    // and runs OnChange when it changed.
    void ScrollByUser(TScrollCode code, int pos);
    TNotifyEvent OnChange;
    TScrollEvent OnScroll;
};

struct TStatusPanel {
    std::string Text;
    int Width = 50;
};

class TStatusPanels {
public:
    TStatusPanel& Add();
    int Count() const { return static_cast<int>(items_.size()); }
    TStatusPanel& operator[](int i) { return items_.at(static_cast<std::size_t>(i)); }
    const TStatusPanel& operator[](int i) const { return items_.at(static_cast<std::size_t>(i)); }
    TStatusPanel& Items(int i) { return (*this)[i]; }
    void Clear() { items_.clear(); }

private:
    std::vector<TStatusPanel> items_;
};

class TStatusBar : public TControl {
public:
    using TControl::TControl;
    TStatusPanels Panels;
    std::string SimpleText;
    bool SimplePanel = false;
    TColor Color = clBtnFace;  // background
};

class TPageControl;

class TTabSheet : public TControl {
public:
    using TControl::TControl;
    ~TTabSheet() override;  // leaves its page control
    bool TabVisible = true;
    TPageControl* PageControl() const { return pageControl_; }
    int PageIndex() const;  // its place in its page control, -1 if none
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// Pages are TTabSheet objects held elsewhere (usually fields of the form).
class TPageControl : public TControl {
public:
    using TControl::TControl;
    ~TPageControl() override;
    void AddPage(TTabSheet& page);
    void RemovePage(TTabSheet& page);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int i) const { return pages_.at(static_cast<std::size_t>(i)); }
    int IndexOf(const TTabSheet* page) const;

    TTabSheet* ActivePage() const { return active_; }
    int ActivePageIndex() const { return IndexOf(active_); }
    // Programmatic change: no OnChanging / OnChange (as in the component library).
    void SetActivePage(TTabSheet* page);
    void SetActivePageIndex(int i);
    // A user's click on a tab: OnChanging (may refuse), switch, OnChange. A hidden
    // tab cannot be clicked. True when the page changed.
    bool SelectPageByUser(TTabSheet* page);

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

private:
    std::vector<TTabSheet*> pages_;
    TTabSheet* active_ = nullptr;
};

// A menu shortcut: a key code (VK_..., 'A'..'Z', '0'..'9') with the
// modifier bits below, 0 for none.
using TShortCut = unsigned;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
TShortCut ShortCut(WORD key, TShiftState shift);
// "Ctrl+C", "F7", "Ctrl+Alt+X", "Shift+Ins", "Del"; 0 for a text it cannot read.
TShortCut TextToShortCut(const std::string& text);
// The text of a shortcut in the form TextToShortCut reads ("" for 0).
std::string ShortCutToText(TShortCut shortCut);

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    ~TMenuItem() override;  // leaves its parent; its items lose their parent
    std::string Caption;
    bool Checked = false;
    bool Enabled = true;
    bool Visible = true;
    bool AutoCheck = false;
    bool RadioItem = false;
    // An entry its handler ticks and unticks: the screen shows its check box
    // also while it is unchecked (as it does for AutoCheck and radio items).
    bool Checkable = false;
    int GroupIndex = 0;
    std::string Hint;
    TShortCut ShortCut = 0;
    TNotifyEvent OnClick;

    // Child items (not owned: usually fields of the form). Add returns the item.
    TMenuItem* Add(TMenuItem& item);
    TMenuItem* Add(TMenuItem* item) { return Add(*item); }
    void Remove(TMenuItem& item);
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int i) const { return items_.at(static_cast<std::size_t>(i)); }
    TMenuItem* Parent() const { return parent_; }
    // A user's choice: when enabled and visible, AutoCheck toggles Checked (a radio
    // item unchecks its group), then OnClick runs.
    void Click();
    // The item below this one (depth first) whose shortcut is s, or null.
    TMenuItem* FindShortCut(TShortCut s) const;

private:
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
};

// A form's menu bar. Made with a form as owner, it is that form's Menu
// unless the form has one already.
class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* AOwner = nullptr);
    ~TMainMenu() override;
    TMenuItem Items;
};

// A context menu. Popup runs OnPopup (which may change the items), then a
// screen opens the menu at (x, y) of the screen; headless, only OnPopup runs.
class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    ~TPopupMenu() override;
    TMenuItem Items;
    TNotifyEvent OnPopup;
    TPoint PopupPoint{-1, -1};  // where it last opened, in screen coordinates
    void Popup(int x, int y);
};

// A display backend's part of pop-up menus: open shows the menu (after its
// OnPopup ran), forget is called when a pop-up menu is destroyed.
void SetScreenPopup(std::function<void(TPopupMenu& Menu, int X, int Y)> open,
                    std::function<void(TPopupMenu& Menu)> forget);

// Runs OnTimer from ProcessMessages every Interval ms of the clock (the test clock
// in tests). A timer that fell behind runs once, not once per missed interval.
class TTimer : public TComponent, private detail::TimerBase {
public:
    explicit TTimer(TComponent* AOwner = nullptr);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);  // on: the next run is Interval ms from now
    int Interval() const { return interval_; }
    void SetInterval(int ms);  // restarts the interval of an enabled timer
    TNotifyEvent OnTimer;
    int FireCount() const { return fires_; }

private:
    void FireIfDue(std::int64_t now) override;
    std::int64_t NextDue() const override;
    bool enabled_ = true;
    int interval_ = 1000;
    std::int64_t due_ = -1;  // -1: not scheduled yet (scheduled on first sight)
    bool running_ = false;
    int fires_ = 0;
};

// ---- String grid ----
using TGridOptions = unsigned;
constexpr TGridOptions goFixedVertLine = 1u << 0;
constexpr TGridOptions goFixedHorzLine = 1u << 1;
constexpr TGridOptions goVertLine = 1u << 2;
constexpr TGridOptions goHorzLine = 1u << 3;
constexpr TGridOptions goRangeSelect = 1u << 4;
constexpr TGridOptions goDrawFocusSelected = 1u << 5;
constexpr TGridOptions goRowSizing = 1u << 6;
constexpr TGridOptions goColSizing = 1u << 7;
constexpr TGridOptions goRowMoving = 1u << 8;
constexpr TGridOptions goColMoving = 1u << 9;
constexpr TGridOptions goEditing = 1u << 10;
constexpr TGridOptions goTabs = 1u << 11;
constexpr TGridOptions goRowSelect = 1u << 12;
constexpr TGridOptions goAlwaysShowEditor = 1u << 13;
constexpr TGridOptions goThumbTracking = 1u << 14;

struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TGridRect&) const = default;
};

using TGridDrawState = unsigned;
constexpr TGridDrawState gdSelected = 1u << 0;
constexpr TGridDrawState gdFocused = 1u << 1;
constexpr TGridDrawState gdFixed = 1u << 2;

using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TDrawCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>;
using TSetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const std::string& Value)>;

class TStringGrid : public TControl {
public:
    explicit TStringGrid(TComponent* AOwner = nullptr);

    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    // Changing the size keeps the cells inside the new size; cells outside are dropped.
    void SetColCount(int n);
    void SetRowCount(int n);
    int FixedCols = 1;
    int FixedRows = 1;

    // Cells(col, row): "" outside the grid when read through a const grid; writing
    // outside ColCount/RowCount keeps the text (as the component library does) and
    // it is dropped when the grid is resized past it.
    std::string& Cells(int col, int row);
    const std::string& Cells(int col, int row) const;
    std::string Cell(int col, int row) const { return Cells(col, row); }
    // A row or column as a list, and set from one.
    TStringList Rows(int row) const;
    TStringList Cols(int col) const;
    void SetRow(int row, const TStringList& values);
    void SetCol(int col, const TStringList& values);
    void ClearCells();  // every cell ""

    // Current cell and selection (plain fields; SelectCell is the user action).
    int Col = 1;
    int Row = 1;
    TGridRect Selection{1, 1, 1, 1};
    int TopRow = 1;
    int LeftCol = 1;
    TGridOptions Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    // Setting a default gives every column (row) that width (height), as
    // the component library does; the widths are brought to it when they
    // are next read or written.
    int DefaultColWidth = 64;
    int DefaultRowHeight = 24;
    int& ColWidths(int col);
    int& RowHeights(int row);
    int ColWidths(int col) const;
    int RowHeights(int row) const;

    // A user's click on a cell: OnSelectCell may refuse; then Col, Row and
    // Selection move there and OnClick runs. True when the cell was selected.
    bool SelectCell(int col, int row);
    // A user's edit of a cell (with goEditing): sets the text, runs OnSetEditText.
    bool EditCell(int col, int row, std::string text);
    // Asks for the cell to be drawn: runs OnDrawCell with the cell's rectangle.
    void DrawCell(int col, int row);
    TRect CellRect(int col, int row) const;

    TSelectCellEvent OnSelectCell;
    TDrawCellEvent OnDrawCell;
    TSetEditEvent OnSetEditText;

    // The pixels the text of a cell takes where the screen shows the grid
    // (its font, the cell's or heading's margins); -1 when the grid is not
    // on a screen.
    int ShownTextWidth(int col, int row) const;

private:
    std::vector<std::vector<std::string>> cells_;  // [row][col], grown on write
    // Widths and heights as of the defaults last seen.
    void FollowDefaults() const;
    mutable std::vector<int> colWidths_;
    mutable std::vector<int> rowHeights_;
    mutable int widthsDefault_ = 64, heightsDefault_ = 24;
    int colCount_ = 5;
    int rowCount_ = 5;
};

// A display backend's measure of a grid cell's text (TStringGrid::ShownTextWidth).
void SetScreenGridTextWidth(std::function<int(const TStringGrid& Grid, int Col, int Row)> measure);

}  // namespace lw
