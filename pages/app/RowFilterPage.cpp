// The Row filter page: see RowFilterPage.h.
#include "pages/app/RowFilterPage.h"

#include <algorithm>

#include "pages/app/ColFilterPage.h"
#include "pages/app/Form1Shared.h"
#include "pages/app/OperationGrid.h"
#include "pages/app/PreviewGrid.h"
#include "pages/app/SetupDialogs.h"
#include "table/NumberRead.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/IniFiles.h"
#include "toolkit/core/Strings.h"

namespace lw {

// ===================================================================== page

namespace {

// The help of the operator list, by entry (empty: nothing is shown).
std::string OperatorHelp(int Entry) {
    // The entry is the ItemIndex of the operator list, so the cases must follow the order of
    // RowFilter_OperatorList; an operator inserted there shifts the help of those behind it. Entry
    // 12 and a negative index (nothing selected) have no case and reach the empty string at the
    // end.
    switch (Entry) {
        case 0:
        case 1: return "Single column filters work on the field in COLUMN.";
        case 2: return "The field in COLUMN equals Param1.";
        case 3: return "The field in COLUMN is larger than Param1.";
        case 4: return "The field in COLUMN is smaller than Param1.";
        case 5: return "The field in COLUMN is larger than Param1 and smaller than Param2.";
        case 6: return "The field in COLUMN is smaller than Param1 or larger than Param2.";
        case 7:
            return "The absolute value in the column given by Param1 is at least the absolute value in the column "
                   "given by Param2.";
        case 8:
            return "The absolute value in the column given by Param1 is at most the absolute value in the column "
                   "given by Param2.";
        case 9: return "The field in COLUMN contains the text Param1 (case is ignored).";
        case 10: return "The field in COLUMN equals the text Param1 (case is ignored).";
        case 11: return "The field in COLUMN is empty.";
        case 13:
        case 14:
            return "All column filters work on all numeric fields from COLUMN on; a comma counts as the decimal "
                   "point and texts that are no number are ignored.";
        case 15: return "At least Param2 % of the values are larger than or equal to Param1.";
        case 16: return "At least Param2 % of the values are smaller than or equal to Param1.";
        case 17: return "At least Param2 % of the absolute values are larger than or equal to Param1.";
        case 18: return "The largest value minus the smallest value is at least Param1.";
        case 19: return "The mean of the values is at least Param1.";
        case 20: return "The absolute mean of the values is at least Param1.";
        case 21: return "The standard deviation of the values is at least Param1.";
        case 22: return "The mean divided by the standard deviation is at least Param1 (or the deviation is 0).";
        case 23:
            return "One-sample t-test of the values: the expected mean in Param1, a t threshold in Param2 or a p "
                   "threshold in Param3 (0.01 when both are 0), and the letter B in Param4 for the Bonferroni "
                   "correction by the number of data lines.";
    }
    return std::string();
}

}  // namespace

// Builds the page in three stages: grids, then lists and captions, then handlers. The handlers
// capture this, so the page must stay at its address and live as long as the form can still send
// it events.
TRowFilterPage::TRowFilterPage(TForm1Shared& form)
    : Form(form),
      SG5(&form),
      Edit_RowFilter_Column(&form),
      RowFilter_List_Filter(&form),
      RowFilter_Edit_P1(&form),
      RowFilter_Edit_P2(&form),
      RowFilter_Edit_P3(&form),
      RowFilter_Edit_P4(&form),
      RowFilter_Edit_P5(&form),
      RowFilter_Edit_P6(&form),
      SG6(&form),
      RG_RowFilter_PassRemove(&form),
      RG_RowFilter_AndOr(&form),
      CB_RowFilter_Common(&form),
      CB_RowFilter_Replace(&form),
      SE_RowFilter_Match(&form),
      RowFilter_Button_DefFil1(&form),
      RowFilter_Button_DefFil2(&form),
      RowFilter_Button_DefFil3(&form),
      RowFilter_Button_DefFil4(&form),
      RowFilter_Button_DefFil_Help(&form),
      Button_RowFilter_Add(&form),
      Button_RowFilter_Update(&form),
      Button_RowFilter_Delete(&form),
      Button_RowFilter_Clear(&form),
      RowFilter_Button_Help(&form),
      BBtn_RowFilter_Save(&form),
      BBtn_RowFilter_Load(&form),
      Button_RowFilter_Go(&form),
      OpenDialog(&form),
      SaveDialog(&form) {
    FilterTable_Clear(RowFilter);

    // The preview: column numbers 1..1000 in row 0, row numbers 1..100 in column 0.
    SG5.SetColCount(1000);
    SG5.SetRowCount(100);
    for (int c = 1; c <= 1000; ++c) SG5.Cells(c, 0) = std::to_string(c);
    for (int r = 1; r <= 100; ++r) SG5.Cells(0, r) = std::to_string(r);
    // The filter lines as the window sets them up; entering the page lays them out anew.
    SG6.SetColCount(10);
    // Row 0 holds the headings, so 101 rows leave rows 1..100 for filter lines.
    SG6.SetRowCount(101);
    const char* Heads[] = {"Mode", "Column", "Condition", "Param1", "Param2"};
    for (int c = 1; c <= 5; ++c) SG6.Cells(c, 0) = Heads[c - 1];
    for (int r = 1; r <= 100; ++r) SG6.Cells(0, r) = std::to_string(r);
    SG6.ColWidths(1) = SG6.ColWidths(2) = 70;
    for (int c = 3; c <= 6; ++c) SG6.ColWidths(c) = 200;
    // Lets the user type straight into the cells. RowFilter_BuildFilter reads the cells and not
    // the edit fields, so such changes count in the next run or save.
    SG6.Options |= goEditing;

    // The list texts double as data: RowFilter_UpDate copies the chosen one into grid column 3,
    // and RowFilter_BuildFilter turns it back into a code with RowFilter_OperatorCode. Both sides
    // must agree on the wording.
    for (const std::string& E : RowFilter_OperatorList()) RowFilter_List_Filter.Items.Add(E);
    RG_RowFilter_PassRemove.Items.Add("pass");
    RG_RowFilter_PassRemove.Items.Add("remove");
    RG_RowFilter_PassRemove.ItemIndex = 0;
    RG_RowFilter_AndOr.Items.Add("And");
    RG_RowFilter_AndOr.Items.Add("Or");
    RG_RowFilter_AndOr.ItemIndex = 0;
    CB_RowFilter_Common.Caption = "Match all";
    CB_RowFilter_Replace.Caption = "Replace files";
    // The same range is tested in RowFilter_PasteData when a stored percentage is shown, so the
    // two have to change together.
    SE_RowFilter_Match.MinValue = 1;
    SE_RowFilter_Match.MaxValue = 100;
    SE_RowFilter_Match.Value = 100;
    for (int n = 1; n <= 4; ++n) {
        TButton* B = DefaultButton(n);
        B->Caption = "Filter " + std::to_string(n);
        // The four buttons share one handler, which reads the number back from Tag: button 3 loads
        // RowFilter_Def3.LW_RWF.
        B->Tag = n;
        B->OnClick = [this](TObject* S) { RowFilter_Button_DefFilClick(S); };
    }
    Button_RowFilter_Add.Caption = "Add filter";
    Button_RowFilter_Update.Caption = "Update Filter";
    Button_RowFilter_Delete.Caption = "Delete_Filter";
    Button_RowFilter_Clear.Caption = "Clear all Filter";
    RowFilter_Button_Help.Caption = "???";
    RowFilter_Button_DefFil_Help.Caption = "???";
    BBtn_RowFilter_Save.Caption = "Save filter";
    BBtn_RowFilter_Load.Caption = "Load filter";
    Button_RowFilter_Go.Caption = "Go !";

    // The tab sheet belongs to the form, so the page hooks into it here to refresh its preview,
    // headings and button hints when the sheet is shown.
    Form.TabSheet4.OnShow = [this](TObject* S) { TabSheet4Show(S); };
    SG5.OnClick = [this](TObject* S) { SG5Click(S); };
    SG6.OnClick = [this](TObject* S) { SG6Click(S); };
    Edit_RowFilter_Column.OnEnter = [this](TObject* S) { Edit_RowFilter_ColumnEnter(S); };
    Button_RowFilter_Add.OnClick = [this](TObject* S) { Button_RowFilter_AddClick(S); };
    Button_RowFilter_Update.OnClick = [this](TObject* S) { Button_RowFilter_UpdateClick(S); };
    Button_RowFilter_Delete.OnClick = [this](TObject* S) { Button_RowFilter_DeleteClick(S); };
    Button_RowFilter_Clear.OnClick = [this](TObject* S) { Button_RowFilter_ClearClick(S); };
    RowFilter_Button_Help.OnClick = [this](TObject* S) { RowFilter_Button_HelpClick(S); };
    RowFilter_Button_DefFil_Help.OnClick = [this](TObject* S) { RowFilter_Button_DefFil_HelpClick(S); };
    BBtn_RowFilter_Save.OnClick = [this](TObject* S) { BBtn_RowFilter_SaveClick(S); };
    BBtn_RowFilter_Load.OnClick = [this](TObject* S) { BBtn_RowFilter_LoadClick(S); };
    Button_RowFilter_Go.OnClick = [this](TObject* S) { Button_RowFilter_GoClick(S); };
    Form.StartsARun(Button_RowFilter_Go);
    Form.RegisterGrid(5, SG5);
    Form.RegisterGrid(6, SG6);
}

// Returns null outside 1..4. The callers use the result without a null test because their loops
// run from 1 to 4.
TButton* TRowFilterPage::DefaultButton(int n) {
    switch (n) {
        case 1: return &RowFilter_Button_DefFil1;
        case 2: return &RowFilter_Button_DefFil2;
        case 3: return &RowFilter_Button_DefFil3;
        case 4: return &RowFilter_Button_DefFil4;
    }
    return nullptr;
}

// Maps parameter k to its edit field, null outside 1..6. RowFilter_UpDate relies on k staying in
// that range.
TEdit* TRowFilterPage::ParamEdit(int k) {
    switch (k) {
        case 1: return &RowFilter_Edit_P1;
        case 2: return &RowFilter_Edit_P2;
        case 3: return &RowFilter_Edit_P3;
        case 4: return &RowFilter_Edit_P4;
        case 5: return &RowFilter_Edit_P5;
        case 6: return &RowFilter_Edit_P6;
    }
    return nullptr;
}

// The path and the name are joined without a separator, so SystemPath must already end in one. For
// n = 2 the name part is RowFilter_Def2.LW_RWF.
std::string TRowFilterPage::DefaultFilterFile(int n) const {
    return Form.SystemPath + "RowFilter_Def" + std::to_string(n) + ".LW_RWF";
}

// Runs each time the sheet is shown. It writes headings and line numbers but no filter cell, so it
// has to stay free of anything that would overwrite lines the user has set up.
void TRowFilterPage::TabSheet4Show(TObject* /*Sender*/) {
    Form.TheTabSheet = 4;
    if (Form.List_Files.Items.Count() > 0) PreviewFileInGrid(Form.List_Files.Items[0], SG5);
    SG6.SetRowCount(101);
    SG6.SetColCount(10);
    // The other methods rely on this layout: columns 1 and 2 both carry the column number, 3 the
    // condition and 4 to 9 the six parameters. Parameter k is therefore addressed as column 3 + k,
    // for example Param6 in column 9.
    const char* Heads[] = {"", "Colum", "", "Condition", "Param1", "Param2", "Param3", "Param4", "Param5", "Param6"};
    // Each heading fits its column in the screen's font.
    const int Widths[] = {30, 46, 30, 250, 100, 56, 56, 56, 56, 56};
    for (int c = 0; c < 10; ++c) {
        SG6.Cells(c, 0) = Heads[c];
        SG6.ColWidths(c) = Widths[c];
    }
    for (int r = 1; r <= 100; ++r) SG6.Cells(0, r) = std::to_string(r);
    for (int n = 1; n <= 4; ++n) {
        const std::string Name = DefaultFilterFile(n);
        // A default filter file is optional; without one the button keeps the hint it has.
        if (!FileExists(Name)) continue;
        TIniFile Ini(Name);
        const std::string Hint = Ini.ReadString("General", "Hint", "");
        // An empty hint is not copied, so a file without the entry does not wipe a hint set
        // before.
        if (!Hint.empty()) DefaultButton(n)->Hint = Hint;
    }
}

void TRowFilterPage::SG5Click(TObject* /*Sender*/) {
    RowFilter_Column = SG5.Col;
    // Rewriting the whole row of numbers removes the arrow of the previous click without having to
    // remember where it stood. The new arrow must therefore be set afterwards.
    for (int c = 1; c <= 1000; ++c) SG5.Cells(c, 0) = std::to_string(c);
    SG5.Cells(RowFilter_Column, 0) = "->";
}

// Remembers the clicked row in the form as the line that Update and Delete work on; they take 0 as
// no line chosen.
void TRowFilterPage::SG6Click(TObject* /*Sender*/) { Form.RowFilter_FilterLine = SG6.Row; }

void TRowFilterPage::Edit_RowFilter_ColumnEnter(TObject* /*Sender*/) {
    // 0 means that no preview column has been clicked yet; the text then stays as typed. Otherwise
    // entering the field takes over the last clicked column.
    if (RowFilter_Column != 0) Edit_RowFilter_Column.Text = std::to_string(RowFilter_Column);
}

// Writes the edit fields into grid row li1; Add and Update share it. Without a selected operator
// it returns before touching the grid, so Add then leaves the free row free.
void TRowFilterPage::RowFilter_UpDate(int li1) {
    const int Entry = RowFilter_List_Filter.ItemIndex;
    if (Entry < 0 || Entry >= RowFilter_List_Filter.Items.Count()) return;
    // Column 1 decides in RowFilter_BuildFilter whether the line exists, while column 2 supplies
    // the number that is read. An empty column field thus makes the row count as the end of the
    // list.
    SG6.Cells(1, li1) = Edit_RowFilter_Column.Text;
    SG6.Cells(2, li1) = Edit_RowFilter_Column.Text;
    SG6.Cells(3, li1) = RowFilter_List_Filter.Items[Entry];
    for (int k = 1; k <= 6; ++k) SG6.Cells(3 + k, li1) = ParamEdit(k)->Text;
    // The written line becomes the current one, so Update right after Add changes that same line.
    Form.RowFilter_FilterLine = li1;
}

void TRowFilterPage::Button_RowFilter_AddClick(TObject* /*Sender*/) {
    // A result of 0 means there is no free row, so the condition both fetches the row and tests
    // for room.
    if (const int r = OperationGrid_FreeRow(SG6, 99)) {
        RowFilter_UpDate(r);
        return;
    }
    MessageBox("Can not add additional row filter", "Brindlecore - Tablefilter", MB_OK | MB_ICONERROR);
}

void TRowFilterPage::Button_RowFilter_UpdateClick(TObject* /*Sender*/) {
    if (Form.RowFilter_FilterLine != 0) RowFilter_UpDate(Form.RowFilter_FilterLine);
}

void TRowFilterPage::Button_RowFilter_DeleteClick(TObject* /*Sender*/) {
    const int From = Form.RowFilter_FilterLine;
    if (From == 0) return;
    // The rows must be walked downwards from the deleted one: each row is copied up before it is
    // itself overwritten.
    for (int r = From; r <= 100; ++r) {
        for (int c = 1; c <= 100; ++c) SG6.Cells(c, r) = SG6.Cell(c, r + 1);
    }
}

// Empties the grid only. The RowFilter record keeps its contents until the next build or load.
void TRowFilterPage::Button_RowFilter_ClearClick(TObject* /*Sender*/) { OperationGrid_Clear(SG6, 100, 9); }

// Turns the grid into the RowFilter record that Filter_Run and the save use. The record is cleared
// first, so lines of a longer earlier set-up do not linger behind the new ones.
void TRowFilterPage::RowFilter_BuildFilter() {
    FilterTable_Clear(RowFilter);
    int N = 0;
    // The first row with an empty column 1 ends the list. With rows 1, 2 and 4 filled, two lines
    // are read and row 4 plays no part.
    for (int r = 1; r <= tFilter::MaxLines && !SG6.Cell(1, r).empty(); ++r) {
        // N is raised before it is used, so lines are stored from index 1 on, as
        // RowFilter_PasteData expects.
        tFilterLine& L = RowFilter.Line[ix(++N)];
        L.Int2 = WholeNumberOrZero(SG6.Cell(2, r));
        L.Int4 = RowFilter_OperatorCode(SG6.Cell(3, r));
        // Parameters are stored in lower case, so after a save and a load the text ABC appears as
        // abc.
        for (int k = 1; k <= 6; ++k) L.ParN(k) = LowerCaseAscii(SG6.Cell(3 + k, r));
        // The percentage and the two switches exist once on the page but are copied into each
        // line, so a line carries them by itself.
        L.Int5 = SE_RowFilter_Match.Value;
        L.Bool1 = CB_RowFilter_Common.Checked;
        L.Bool2 = CB_RowFilter_Replace.Checked;
    }
    RowFilter.FilterNumber = N;
    RowFilter.MatchAll = CB_RowFilter_Common.Checked;
    RowFilter.Replace = CB_RowFilter_Replace.Checked;
}

// The reverse of RowFilter_BuildFilter: shows the record in the grid and the page's controls.
// There is one percentage field for the whole page, so the last line with a known operator decides
// its value.
void TRowFilterPage::RowFilter_PasteData() {
    // The count may come from a loaded file, so it is limited before it is used as an index: -1
    // becomes 0 and the loop does not run, and a count above MaxLines becomes MaxLines.
    const int N = std::clamp(RowFilter.FilterNumber, 0, tFilter::MaxLines);
    for (int i = 1; i <= N; ++i) {
        const tFilterLine& L = RowFilter.Line[ix(i)];
        SG6.Cells(1, i) = std::to_string(L.Int2);
        SG6.Cells(2, i) = std::to_string(L.Int2);
        const std::string Text = RowFilter_ConditionText(L.Int4);
        // For an operator code without a text, only the two column cells are written; condition,
        // parameters and percentage are passed over.
        if (Text.empty()) continue;
        SG6.Cells(3, i) = Text;
        for (int k = 1; k <= 6; ++k) SG6.Cells(3 + k, i) = L.ParN(k);
        // A stored 0 (no percentage) is shown as 100, which the match-all mode reads alike.
        SE_RowFilter_Match.Value = (L.Int5 >= 1 && L.Int5 <= 100) ? L.Int5 : 100;
    }
    CB_RowFilter_Common.Checked = RowFilter.MatchAll;
    CB_RowFilter_Replace.Checked = RowFilter.Replace;
}

// Loads default filter number Mode without asking for a name. If the file is missing or cannot be
// read, the grid is left empty while RowFilter keeps its former contents.
void TRowFilterPage::RowFilter_LoadDefault(int Mode) {
    // RowFilter_PasteData writes only as many rows as the set-up has lines, so rows of a longer
    // earlier list have to be emptied first.
    Button_RowFilter_ClearClick(nullptr);
    const std::string Name = DefaultFilterFile(Mode);
    if (!FileExists(Name)) {
        MessageBox("Requested Default RowFilter not found", "Ledgerwick", MB_OK | MB_ICONWARNING);
        return;
    }
    tFilter Loaded;
    FilterTable_Clear(Loaded);
    tPageSetups Setups;
    Setups.RowFilter = &Loaded;
    // Mode 103 loads what mode 3 saves. As a name is given, SaveLoadFilter opens neither of the
    // two dialogs.
    if (!SaveLoadFilter(103, Name, Setups, OpenDialog, SaveDialog)) {
        Form.ReportFailure("Cannot read the default filter " + Name);
        return;
    }
    RowFilter = Loaded;
    RowFilter_PasteData();
}

void TRowFilterPage::RowFilter_Button_DefFilClick(TObject* Sender) {
    // The cast gives null for a null Sender or an object that is no TComponent; together with the
    // Tag test this keeps other senders from loading anything.
    const auto* B = dynamic_cast<const TComponent*>(Sender);
    if (B != nullptr && B->Tag >= 1 && B->Tag <= 4) RowFilter_LoadDefault(B->Tag);
}

void TRowFilterPage::RowFilter_Button_HelpClick(TObject* /*Sender*/) {
    const std::string Text = OperatorHelp(RowFilter_List_Filter.ItemIndex);
    if (!Text.empty()) MessageBox(Text, "Row Filter", MB_OK | MB_ICONINFORMATION);
}

void TRowFilterPage::RowFilter_Button_DefFil_HelpClick(TObject* /*Sender*/) {
    MessageBox(
        "The buttons \"Filter 1\" to \"Filter 4\" load the default filters \"RowFilter_Def1.LW_RWF\", "
        "\"RowFilter_Def2.LW_RWF\" and so on from the program folder or from the folder given with "
        "\"/systempath=\".\nA line \"hint=\" followed by a text in the general section of such a file becomes "
        "the button's hint.",
        "Ledgerwick", MB_OK | MB_ICONINFORMATION);
}

void TRowFilterPage::BBtn_RowFilter_SaveClick(TObject* /*Sender*/) {
    // The record may still hold an earlier load or run, so it is rebuilt to make the file match
    // what the grid shows.
    RowFilter_BuildFilter();
    tPageSetups Setups;
    Setups.RowFilter = &RowFilter;
    // The status is not looked at: SaveLoadFilter itself shows a box for a write error.
    SaveLoadFilter(3, "", Setups, OpenDialog, SaveDialog);
}

void TRowFilterPage::BBtn_RowFilter_LoadClick(TObject* /*Sender*/) {
    // Read into a fresh table first, so that Cancel leaves the set-up as it was.
    tFilter Loaded;
    FilterTable_Clear(Loaded);
    tPageSetups Setups;
    Setups.RowFilter = &Loaded;
    // A name left from an earlier load would make a Cancel look like a failed read in the test
    // below.
    OpenDialog.FileName.clear();
    if (!SaveLoadFilter(103, "", Setups, OpenDialog, SaveDialog)) {
        // With a file name the read has failed, which is shown in a box and also passed to the
        // form. Without one the user cancelled, and nothing is said.
        if (!OpenDialog.FileName.empty()) {
            const std::string Text = "Cannot read the filter file " + OpenDialog.FileName;
            MessageBox(Text, "Ledgerwick", MB_OK | MB_ICONERROR);
            Form.ReportFailure(Text);
        }
        return;
    }
    RowFilter = Loaded;
    RowFilter_PasteData();
}

void TRowFilterPage::Button_RowFilter_GoClick(TObject* /*Sender*/) {
    // Held until the handler ends, so the run covers both building the record and filtering. It is
    // tested first, so a refused start leaves the record untouched.
    const tRunStart runStart("Row filter");
    if (!runStart) return;
    // Filters the lines as they stand in the grid now; the two switches passed on below are set by
    // this call.
    RowFilter_BuildFilter();
    Filter_Run(Form, 1, RowFilter.MatchAll, RowFilter.Replace);
}

}  // namespace lw
