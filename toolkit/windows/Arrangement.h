// How a form or a tab sheet places its controls on a screen. The controls
// carry no parent; a window declares once which controls share a row, which
// group box holds which, and which control takes the remaining space, and a
// display backend builds its layouts from that:
//
//   Arrange(Form.TabSheet2, Column({
//       Row({Item(Edit_SourceFile).Fill(), Item(Button_BrowseSource, 30)}),
//       Item(SG1).Fill(),
//       Group(GroupBox1, {Row({Item(CB_A), Item(CB_B)})}),
//       Row({Text("Header lines"), Item(SE_HeaderLines, 60), Stretch(), Item(Button_Go)}),
//   }));
//
// Controls of a window that no arrangement names still appear, in
// declaration order after the arranged ones (see PlaceUnarranged).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/windows/Controls.h"

namespace lw {

// Colours of one grid cell (0x00BBGGRR); Set false: the screen's own.
struct TCellLook {
    bool Set = false;
    std::uint32_t Background = 0x00FFFFFF;
    std::uint32_t Text = 0x00000000;
    bool Bold = false;
    // The look gives the current cell its colours itself: the screen's
    // selection colour is not painted over them.
    bool OwnsCurrent = false;
};
// The look of cell (ACol, ARow) of a grid, in the grid's own coordinates.
using TCellLookFn = std::function<TCellLook(int ACol, int ARow)>;

struct TArrangeNode {
    enum TKind { Control, Row, Column, Group, Text, Stretch, Omit, Canvas };
    TKind Kind = Column;
    TControl* Ctl = nullptr;  // Control; Group: its group box (may be null)
    std::string Caption;      // Text; Group without a box
    int Width = 0;            // fixed size in pixels; 0: the control's natural size
    int Height = 0;
    bool Grow = false;  // takes the remaining space of its row or column
    TCellLookFn Look;   // a grid's cell colours
    // Text: a text that follows the model (read at every pump); Control: the
    // text a button without a caption shows in place of its glyph.
    std::function<std::string()> LiveText;
    std::string GlyphText;
    std::vector<TArrangeNode> Items;
    TMainMenu* Menu = nullptr;    // the window's menu bar (on a form's root)
    TPopupMenu* Popup = nullptr;  // Control: its context menu (right click)
    bool Framed = true;           // Group: a titled frame; false: a plain panel
    // Group with a control: the screen follows the control's Width (a fixed
    // width) and Height (the most it may be high) whenever they change, and
    // writes the height it shows into the control's Height.
    bool FollowWidth = false;
    bool FollowMaxHeight = false;
    bool ReportHeight = false;
    // Control, a grid: the rows below its headings it keeps in sight at its
    // least size (0: four).
    int LeastRows = 0;

    TArrangeNode& Fill() {
        Grow = true;
        return *this;
    }
    TArrangeNode& Size(int width, int height) {
        Width = width;
        Height = height;
        return *this;
    }
    TArrangeNode& Cells(TCellLookFn look) {
        Look = std::move(look);
        return *this;
    }
    TArrangeNode& WithPopup(TPopupMenu& menu) {
        Popup = &menu;
        return *this;
    }
    TArrangeNode& SizedByControl(bool width, bool maxHeight) {
        FollowWidth = width;
        FollowMaxHeight = maxHeight;
        return *this;
    }
    TArrangeNode& KeepsRows(int rows) {
        LeastRows = rows;
        return *this;
    }
    TArrangeNode& ReportsHeight() {
        ReportHeight = true;
        return *this;
    }
    TArrangeNode& Glyph(std::string text) {
        GlyphText = std::move(text);
        return *this;
    }
};

// A control; width and height fix its size (0: natural).
TArrangeNode Item(TControl& control, int width = 0, int height = 0);
TArrangeNode Row(std::vector<TArrangeNode> items);
TArrangeNode Column(std::vector<TArrangeNode> items);
// A group box holding a column of items; the box's Caption is its title.
TArrangeNode Group(TGroupBox& box, std::vector<TArrangeNode> items);
// A titled frame without a control of its own.
TArrangeNode Group(std::string caption, std::vector<TArrangeNode> items);
// A panel (a frameless container) holding a column of items.
TArrangeNode Panel(TControl& panel, std::vector<TArrangeNode> items);
// A plain text, such as the name beside an edit.
TArrangeNode Text(std::string text);
// A text the screen reads from the models, such as the current folder.
TArrangeNode Text(std::function<std::string()> text);
// Empty space that takes what its row or column leaves.
TArrangeNode Stretch();
// The window's own canvas (what the form's OnPaint draws), with the mouse
// and the keys going to the form. A window without an arrangement that
// paints and has no paint box, grid, list or memo shows it by itself.
TArrangeNode FormCanvas();
// A control named but not shown: a panel whose contents the arrangement
// places itself, or a helper the user never sees.
TArrangeNode Omit(TControl& control);

// Gives container (a form or a tab sheet) its arrangement.
void Arrange(TComponent& container, TArrangeNode root);
// Makes menu the form's menu bar (form.Menu); a TMainMenu made with the
// form as its owner is that already.
void ArrangeMenu(TForm& form, TMainMenu& menu);

// Forms made at run time (dialogs, viewers) get theirs by class name: the
// arranger runs when the screen first shows a form of that class without an
// arrangement.
void RegisterArranger(const std::string& className, std::function<void(TForm& Form)> arrange);
// Runs the arranger of form's class when form has no arrangement yet.
void ArrangeByClass(TForm& form);

// The controls of a page object (members of Page, owned by form) in their
// declaration order on Sheet: grids, memos and list boxes take the room, the
// others form rows. For pages that have no arrangement of their own yet.
void ArrangeInDeclarationOrder(TComponent& Sheet, const TForm& form, const void* Page, std::size_t PageSize);
template <class P>
void ArrangeInDeclarationOrder(TComponent& Sheet, const TForm& form, const P& Page) {
    ArrangeInDeclarationOrder(Sheet, form, &Page, sizeof(P));
}

// Every control an arrangement names, depth first.
void CollectControls(const TArrangeNode& node, std::vector<TControl*>& out);
// Where the controls owned by form that no arrangement of form or of the
// given containers (tab sheets) names go: each to the container of the
// nearest arranged control declared before it (a page's new control lands
// on its page), those before any arranged one to form itself. Tab sheets of
// page controls are not controls to place. Declaration order within each.
std::vector<std::pair<const TComponent*, std::vector<TControl*>>> PlaceUnarranged(
    const TForm& form, const std::vector<const TComponent*>& containers);

}  // namespace lw
