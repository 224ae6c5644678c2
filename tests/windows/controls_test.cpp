/*
 * Drives grids, lists, pages, menus and input controls directly in memory, without running a
 * message loop. Each test builds its own controls, attaches lambdas that record events in local
 * variables, and then compares those records with the control's state. A recurring distinction is
 * between program changes, such as assigning a field, and user actions, such as Click or
 * SelectPageByUser: the user actions run the events and respect disabled or hidden states.
 * Controls that need a form are given one as owner, and keys and results travel through it.
 */
#include <gtest/gtest.h>

#include "toolkit/windows/Controls.h"

using namespace lw;

TEST(StringGrid, ResizeKeepsContentInside) {
    TStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(3);
    // Each cell holds its own column and row as text, so a cell that moved during a resize would
    // show the wrong pair.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) g.Cells(c, r) = std::to_string(c) + "," + std::to_string(r);
    g.SetRowCount(10);
    g.SetColCount(4);
    EXPECT_EQ(g.Cells(2, 2), "2,2");
    EXPECT_EQ(g.Cells(3, 9), "");
    // Shrinking to 2 by 2 discards column 2 and row 2 for good. Growing back to 3 by 3 adds empty
    // cells and does not bring the old text back, while cell 1,1 is kept.
    g.SetColCount(2);
    g.SetRowCount(2);
    g.SetColCount(3);
    g.SetRowCount(3);
    EXPECT_EQ(g.Cells(1, 1), "1,1");
    EXPECT_EQ(g.Cells(2, 2), "");  // dropped when the grid shrank past it
    // The const overload can be asked for a cell far outside the grid and answers with empty text.
    const TStringGrid& cg = g;
    EXPECT_EQ(cg.Cells(50, 50), "");
    EXPECT_EQ(g.Rows(0).Lines(), (std::vector<std::string>{"0,0", "1,0", ""}));
    // A width given to one column survives adding columns, while the new columns take the default
    // width.
    g.ColWidths(1) = 120;
    g.SetColCount(5);
    EXPECT_EQ(g.ColWidths(1), 120);
    EXPECT_EQ(g.ColWidths(4), g.DefaultColWidth);
}

// A new default width or height is every column's or row's, the ones given
// their own before included; what is set after it stays.
TEST(StringGrid, ANewDefaultSizesEveryColumnAndRow) {
    TStringGrid g;
    g.SetColCount(4);
    g.SetRowCount(3);
    g.ColWidths(1) = 120;
    g.RowHeights(2) = 40;
    g.DefaultColWidth = 100;
    g.DefaultRowHeight = 30;
    g.ColWidths(0) = 150;
    const TStringGrid& cg = g;
    EXPECT_EQ(cg.ColWidths(0), 150);
    EXPECT_EQ(cg.ColWidths(1), 100);
    EXPECT_EQ(cg.ColWidths(3), 100);
    EXPECT_EQ(cg.RowHeights(2), 30);
    // Column 2 starts after column 0 (150) and column 1 (100), each followed by a grid line one
    // pixel wide, so its left edge is at 252.
    EXPECT_EQ(cg.CellRect(2, 1).Left, 150 + 1 + 100 + 1);
    // A column added later takes the new default of 100, and adding it leaves the 150 of column 0
    // alone.
    g.SetColCount(6);
    EXPECT_EQ(cg.ColWidths(5), 100);
    EXPECT_EQ(cg.ColWidths(0), 150);
}

TEST(StringGrid, SelectCellAndEdit) {
    TStringGrid g;
    std::vector<std::pair<int, int>> asked;
    // The handler sees every cell it is asked about and vetoes column 3 through the reference,
    // which leaves the current cell where it was.
    g.OnSelectCell = [&](TObject*, int c, int r, bool& can) {
        asked.push_back({c, r});
        can = c != 3;
    };
    int clicks = 0;
    g.OnClick = [&](TObject*) { ++clicks; };
    EXPECT_TRUE(g.SelectCell(2, 4));
    EXPECT_EQ(g.Col, 2);
    EXPECT_EQ(g.Row, 4);
    EXPECT_EQ(g.Selection, (TGridRect{2, 4, 2, 4}));
    EXPECT_FALSE(g.SelectCell(3, 1));  // refused by the handler
    EXPECT_EQ(g.Col, 2);
    EXPECT_FALSE(g.SelectCell(9, 1));  // outside the grid: not even asked
    // Only 2,4 and 3,1 reached the handler. Of these only the accepted one counts as a click.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(clicks, 1);
    g.Options |= goRowSelect;
    g.SelectCell(1, 2);
    // With goRowSelect the selection spans row 2 from column 1 to the last column, 4, instead of
    // the single cell.
    EXPECT_EQ(g.Selection, (TGridRect{1, 2, 4, 2}));
    EXPECT_FALSE(g.EditCell(1, 1, "x"));  // needs goEditing
    g.Options |= goEditing;
    EXPECT_TRUE(g.EditCell(1, 1, "x"));
    EXPECT_FALSE(g.EditCell(0, 1, "x"));  // fixed column
    EXPECT_EQ(g.Cells(1, 1), "x");
}

TEST(ListBox, MultiSelect) {
    TListBox lb;
    for (auto s : {"a", "b", "c", "d"}) lb.Items.Add(s);
    // In single-select mode the count is -1, not the number of selected items.
    EXPECT_EQ(lb.SelCount(), -1);
    lb.ItemIndex = 2;
    EXPECT_TRUE(lb.Selected(2));
    lb.MultiSelect = true;
    // Item 2 was current before MultiSelect was switched on but does not count as selected now.
    // The count is therefore 2, and "c" survives DeleteSelected.
    lb.SetSelected(1, true);
    lb.SetSelected(3, true);
    EXPECT_EQ(lb.SelCount(), 2);
    EXPECT_FALSE(lb.Selected(9));
    lb.DeleteSelected();
    EXPECT_EQ(lb.Items.Lines(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(lb.SelCount(), 0);
    lb.SelectAll();
    EXPECT_EQ(lb.SelCount(), 2);
    // A plain click replaces the whole selection with the clicked item, so the count falls from 2
    // to 1.
    lb.ClickItem(0);
    EXPECT_EQ(lb.SelCount(), 1);
    EXPECT_EQ(lb.ItemIndex, 0);
}

TEST(PageControl, HiddenPagesAndEvents) {
    TPageControl pc;
    TTabSheet a, b, c;
    a.Caption = "Files";
    pc.AddPage(a);
    pc.AddPage(b);
    pc.AddPage(c);
    EXPECT_EQ(pc.ActivePage(), &a);
    EXPECT_EQ(c.PageIndex(), 2);
    int changes = 0;
    bool allow = true;
    pc.OnChange = [&](TObject*) { ++changes; };
    pc.OnChanging = [&](TObject*, bool& ok) { ok = allow; };
    pc.SetActivePageIndex(1);  // programmatic: no events
    EXPECT_EQ(pc.ActivePage(), &b);
    EXPECT_EQ(changes, 0);
    c.TabVisible = false;
    EXPECT_FALSE(pc.SelectPageByUser(&c));
    // OnChanging can refuse the switch through its reference argument, and then neither the page
    // nor the change count moves.
    allow = false;
    EXPECT_FALSE(pc.SelectPageByUser(&a));
    allow = true;
    EXPECT_TRUE(pc.SelectPageByUser(&a));
    // Just the accepted user switch is counted: the programmatic one, the hidden page and the
    // refused one raised no OnChange.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(pc.ActivePageIndex(), 0);
    // The pages behind the removed one move up by one, and the removed page reports -1.
    pc.RemovePage(a);
    EXPECT_EQ(b.PageIndex(), 0);
    EXPECT_EQ(a.PageIndex(), -1);
}

TEST(Controls, UserActionsRunEventsFieldsDoNot) {
    int n = 0;
    TCheckBox cb;
    cb.OnClick = [&](TObject*) { ++n; };
    cb.Checked = true;  // a field: no event
    EXPECT_EQ(n, 0);
    // A click toggles the box before the check, so the true assigned above becomes false.
    cb.Click();
    EXPECT_FALSE(cb.Checked);
    EXPECT_EQ(n, 1);
    cb.Enabled = false;
    cb.Click();
    EXPECT_EQ(n, 1);

    TMenuItem parent, r1, r2, plain;
    // Radio items under the same parent exclude each other: clicking r2 unticks r1.
    r1.AutoCheck = r2.AutoCheck = true;
    r1.RadioItem = r2.RadioItem = true;
    parent.Add(r1);
    parent.Add(r2);
    parent.Add(plain);
    r1.Click();
    r2.Click();
    EXPECT_FALSE(r1.Checked);
    EXPECT_TRUE(r2.Checked);
    plain.Click();
    EXPECT_FALSE(plain.Checked);  // no AutoCheck
    EXPECT_EQ(parent.Count(), 3);

    TSpinEdit se;
    se.MinValue = 1;
    se.MaxValue = 10;
    se.SetValueByUser(50);
    EXPECT_EQ(se.Value, 10);

    TComboBox combo;
    combo.Items.Add("ASCII");
    combo.Items.Add("Stanford");
    combo.SelectItem(1);
    EXPECT_EQ(combo.Text, "Stanford");
    // Typing a text that matches an item also moves ItemIndex to that item.
    combo.SetTextByUser("ASCII");
    EXPECT_EQ(combo.ItemIndex, 0);

    TProgressBar pb;
    pb.Max = 25;
    pb.Step = 10;
    pb.StepIt();
    pb.StepIt();
    EXPECT_EQ(pb.Position, 20);

    TForm form;
    TButton ok(&form);
    ok.ModalResult = mrOk;
    // The button hands its result to the form that owns it, even though that form is not being
    // shown modally.
    ok.Click();
    EXPECT_EQ(form.ModalResult, mrOk);
}

TEST(Menus, ShortCutTextsReadAndWrittenBack) {
    struct Case {
        const char* text;
        TShortCut shortCut;
    };
    const Case cases[] = {
        {"Ctrl+C", scCtrl | 'C'},           {"F7", TShortCut(VK_F1 + 6)}, {"Ctrl+Alt+X", scCtrl | scAlt | 'X'},
        {"Shift+Ins", scShift | VK_INSERT}, {"Del", VK_DELETE},           {"Ctrl+Shift+N", scCtrl | scShift | 'N'},
        {"Ctrl+0", scCtrl | '0'},
    };
    // Each text must survive both directions, so the table holds only the spelling that
    // ShortCutToText writes.
    for (const Case& c : cases) {
        EXPECT_EQ(TextToShortCut(c.text), c.shortCut) << c.text;
        EXPECT_EQ(ShortCutToText(c.shortCut), c.text) << c.text;
    }
    EXPECT_EQ(TextToShortCut("ctrl+c"), scCtrl | 'C');
    EXPECT_EQ(ShortCut('C', ssCtrl), scCtrl | 'C');
    // Zero means no shortcut. It is the answer for a missing key, an unknown modifier, more than
    // one key character and a function key beyond those accepted.
    for (const char* bad : {"", "Ctrl+", "Hyper+C", "Ctrl+CC", "F13"}) EXPECT_EQ(TextToShortCut(bad), 0u) << bad;
    EXPECT_EQ(ShortCutToText(0), "");
}

TEST(Menus, AShortCutRunsItsItemBeforeTheKeyHandlers) {
    TForm f;
    TMainMenu menu(&f);
    EXPECT_EQ(f.Menu, &menu);  // a menu made on a form is its menu bar
    TMenuItem file, copy, zoom, hidden;
    menu.Items.Add(file);
    file.Add(copy);
    file.Add(zoom);
    file.Add(hidden);
    copy.ShortCut = ShortCut('C', ssCtrl);
    zoom.ShortCut = TextToShortCut("F7");
    hidden.ShortCut = TextToShortCut("F8");
    hidden.Visible = false;
    std::vector<std::string> ran;
    copy.OnClick = [&](TObject*) { ran.push_back("copy"); };
    zoom.OnClick = [&](TObject*) { ran.push_back("zoom"); };
    hidden.OnClick = [&](TObject*) { ran.push_back("hidden"); };
    f.KeyPreview = true;
    // The handlers log the key code after their name: 67 is 'C' and 119 is F8, which is VK_F1 plus
    // 7.
    f.OnKeyDown = [&](TObject*, WORD& k, TShiftState) { ran.push_back("form " + std::to_string(k)); };
    TEdit edit(&f);
    edit.OnKeyDown = [&](TObject*, WORD& k, TShiftState) { ran.push_back("edit " + std::to_string(k)); };

    f.KeyDown('C', ssCtrl);
    edit.KeyDown(VK_F1 + 6, 0);
    // Only the menu items ran. A key that matches a shortcut reaches neither the form's handler
    // nor the edit's.
    EXPECT_EQ(ran, (std::vector<std::string>{"copy", "zoom"}));
    ran.clear();
    edit.KeyDown('C', 0);     // no shortcut without Ctrl
    f.KeyDown(VK_F1 + 7, 0);  // a hidden item takes no key
    // The copy item itself stays enabled, so its parent's state alone must block the shortcut and
    // let the key through to the form.
    file.Enabled = false;     // nor does one in a disabled menu
    f.KeyDown('C', ssCtrl);
    // With KeyPreview the form sees the edit's key first, hence "form 67" before "edit 67". Keys
    // sent to the form itself do not reach the edit.
    EXPECT_EQ(ran, (std::vector<std::string>{"form 67", "edit 67", "form 119", "form 67"}));
}

TEST(Controls, ClientToScreenWithoutAScreenOffsetsByTheFormAndTheControl) {
    TForm f;
    f.SetBounds(100, 50, 300, 200);
    TEdit e(&f);
    e.SetBounds(10, 20, 80, 24);
    EXPECT_EQ(f.ClientToScreen({5, 6}), (TPoint{105, 56}));
    // The edit's own offset is added to the form's: 100 + 10 + 5 gives 115 and 50 + 20 + 6 gives
    // 76.
    EXPECT_EQ(e.ClientToScreen({5, 6}), (TPoint{115, 76}));
}
