// The Column filter page and Filter_Run: see ColFilterPage.h.
#include "pages/app/ColFilterPage.h"

#include <algorithm>

#include "pages/app/Form1Shared.h"
#include "pages/app/OperationGrid.h"
#include "pages/app/PreviewGrid.h"
#include "pages/app/RowFilterPage.h"
#include "pages/app/SetupDialogs.h"
#include "table/NumberRead.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Index.h"

namespace lw {

// ========================================================== the main window

void Filter_Run(TForm1Shared& Form, int Mode, bool Common, bool Replace) {
    // Run is filled from the file list and the arguments before anything starts, so the run works
    // on its own copy of the file names. The header line count goes into Form.HeaderLines first
    // and is then copied from there, which keeps the form and the run on the same number.
    tFilterRunSetup Run;
    Run.Mode = Mode;
    Run.Common = Common;
    Run.Replace = Replace;
    for (const std::string& F : Form.List_Files.Items) Run.Files.push_back(F);
    Form.HeaderLines = Form.SE_HeaderLines.Value;
    Run.HeaderLines = Form.HeaderLines;
    if (Run.Files.empty()) {
        MessageBox("No files selected", "Fenn Marker", MB_OK | MB_ICONWARNING);
        // A script run that selects nothing has not done its work.
        if (!Form.Interactive)
            Form.ReportFailure(Mode == 1 ? "Row filter: No files selected" : "Column filter: No files selected");
        Form.ShowPage(Form.TabSheet1);
        return;
    }

    // The two local filters stand in for a page that does not exist, so Row and Col can be
    // dereferenced below in every case. Without a row filter page, Run.Choice also keeps its
    // initial values.
    tFilter NoRowFilter, NoColFilter;
    const tFilter* Row = &NoRowFilter;
    tFilter* Col = &NoColFilter;
    if (Form.RowFilterPage) {
        Row = &Form.RowFilterPage->RowFilter;
        Run.Choice.Remove = Form.RowFilterPage->RG_RowFilter_PassRemove.ItemIndex == 1;
        Run.Choice.OrMode = Form.RowFilterPage->RG_RowFilter_AndOr.ItemIndex == 1;
    }
    if (Form.ColFilterPage) Col = &Form.ColFilterPage->ColFilter;

    // The guard must stay alive until the function returns, because it covers the whole run.
    // Button_ColFilter_GoClick already holds one of its own when it calls this function, so two of
    // them exist at once on that path.
    const tRunStart runStart(Mode == 1 ? "Row filter" : "Column filter");
    if (!runStart) return;
    const tFilterBuffers Buffers{Form.Variable, Form.sData, Form.Flags, Form.Lines};
    const tStatus Result = Filter_RunFiles(Run, *Row, *Col, Buffers, Form);
    Form.ProgressBar2.Position = 0;
    // A result that tests true is success. An abort is told apart from other failures because it
    // sets CommandFailed without an error box, while the rest show Result.Text and report it.
    if (Result) {
        if (Form.Interactive) MessageBox("Done.", "Fenn marker", MB_OK);
    } else if (Result == tStatusCode::Aborted) {
        // The user's abort: logged and shown in the status; the run did not finish.
        Form.CommandFailed = true;
    } else {
        MessageBox(Result.Text, "Ledgerwick", MB_OK | MB_ICONERROR);
        Form.ReportFailure(Result.Text);
    }
}

// ===================================================================== page

TColFilterPage::TColFilterPage(TForm1Shared& form)
    : Form(form),
      SG7(&form),
      Edit_ColFilter_Column(&form),
      List_ColFilter_Operator(&form),
      Edit_ColFilter_Param1(&form),
      Edit_ColFilter_Param2(&form),
      Edit_ColFilter_Param3(&form),
      Edit_ColFilter_Param4(&form),
      Edit_ColFilter_Param5(&form),
      Edit_ColFilter_Param6(&form),
      SG8(&form),
      RG_ColFilter_PassRemove(&form),
      CB_ColFilter_Common(&form),
      CB_ColFilter_Replace(&form),
      SE_ColFilter_Match(&form),
      Button_ColFilter_Add(&form),
      Button_ColFilter_Update(&form),
      Button_ColFilter_Delete(&form),
      Button_ColFilter_Clear(&form),
      Button_ColFilter_Go(&form),
      Button_ColFilter_Help(&form),
      BBtn_ColFilter_Save(&form),
      BBtn_ColFilter_Load(&form),
      OpenDialog(&form),
      SaveDialog(&form) {
    FilterTable_Clear(ColFilter);
    SG7.SetColCount(1000);
    SG7.SetRowCount(100);
    for (int c = 1; c <= 1000; ++c) SG7.Cells(c, 0) = std::to_string(c);
    for (int r = 1; r <= 100; ++r) SG7.Cells(0, r) = std::to_string(r);
    SG8.SetColCount(100);
    SG8.SetRowCount(100);
    // Grid column 1 holds the column number, 2 the operator and 3 to 8 the parameters, so
    // parameter k is in column 2 + k: P1 in 3, P6 in 8. ColFilter_UpDate, ColFilter_BuildFilter
    // and ColFilter_SetFilter all rely on this layout.
    const char* Heads[] = {"Column", "Operator", "P1", "P2", "P3", "P4", "P5", "P6"};
    for (int c = 1; c <= 8; ++c) SG8.Cells(c, 0) = Heads[c - 1];
    for (int r = 1; r <= 100; ++r) SG8.Cells(0, r) = std::to_string(r);
    SG8.ColWidths(1) = 60;
    SG8.ColWidths(2) = 300;
    for (int c = 3; c <= 8; ++c) SG8.ColWidths(c) = 60;

    // The order of the entries matters: Button_ColFilter_HelpClick passes the list position plus
    // one to ColFilter_OperatorHelp.
    for (const std::string& E : ColFilter_OperatorList()) List_ColFilter_Operator.Items.Add(E);
    // The choice is read by position, 0 for pass and 1 for remove, so these two entries must keep
    // their order.
    RG_ColFilter_PassRemove.Items.Add("pass");
    RG_ColFilter_PassRemove.Items.Add("remove");
    RG_ColFilter_PassRemove.ItemIndex = 0;
    CB_ColFilter_Common.Caption = "Match all files";
    CB_ColFilter_Replace.Caption = "Replace files";
    SE_ColFilter_Match.MinValue = 1;
    SE_ColFilter_Match.MaxValue = 100;
    SE_ColFilter_Match.Value = 100;
    Button_ColFilter_Add.Caption = "Add";
    Button_ColFilter_Update.Caption = "Update";  // has no action
    Button_ColFilter_Delete.Caption = "Delete";
    Button_ColFilter_Clear.Caption = "Clear filter";
    Button_ColFilter_Go.Caption = "Go !";
    Button_ColFilter_Help.Caption = "???";
    Button_ColFilter_Help.Hint = "Which lines the selected operator keeps or removes";
    BBtn_ColFilter_Save.Caption = "Save filter";
    BBtn_ColFilter_Load.Caption = "Load filter";

    // TabSheet6 belongs to the form, but its handler captures this page, so the page must still
    // exist whenever the sheet is shown.
    Form.TabSheet6.OnShow = [this](TObject* S) { TabSheet6Show(S); };
    SG7.OnClick = [this](TObject* S) { SG7Click(S); };
    Edit_ColFilter_Column.OnEnter = [this](TObject* S) { Edit_ColFilter_ColumnEnter(S); };
    Button_ColFilter_Add.OnClick = [this](TObject* S) { Button_ColFilter_AddClick(S); };
    Button_ColFilter_Delete.OnClick = [this](TObject* S) { Button_ColFilter_DeleteClick(S); };
    Button_ColFilter_Clear.OnClick = [this](TObject* S) { Button_ColFilter_ClearClick(S); };
    Button_ColFilter_Go.OnClick = [this](TObject* S) { Button_ColFilter_GoClick(S); };
    Form.StartsARun(Button_ColFilter_Go);
    BBtn_ColFilter_Save.OnClick = [this](TObject* S) { BBtn_ColFilter_SaveClick(S); };
    BBtn_ColFilter_Load.OnClick = [this](TObject* S) { BBtn_ColFilter_LoadClick(S); };
    Button_ColFilter_Help.OnClick = [this](TObject* S) { Button_ColFilter_HelpClick(S); };
    Form.RegisterGrid(7, SG7);
    Form.RegisterGrid(8, SG8);
}

// Maps parameter number 1 to 6 to its edit field. Any other number gives nullptr, which
// ColFilter_UpDate does not test for because its loop stays within 1 to 6.
TEdit* TColFilterPage::ParamEdit(int k) {
    switch (k) {
        case 1: return &Edit_ColFilter_Param1;
        case 2: return &Edit_ColFilter_Param2;
        case 3: return &Edit_ColFilter_Param3;
        case 4: return &Edit_ColFilter_Param4;
        case 5: return &Edit_ColFilter_Param5;
        case 6: return &Edit_ColFilter_Param6;
    }
    return nullptr;
}

void TColFilterPage::TabSheet6Show(TObject* /*Sender*/) {
    Form.TheTabSheet = 6;
    // Only the first listed file is previewed; with an empty list the grid keeps what it had.
    if (Form.List_Files.Items.Count() > 0) PreviewFileInGrid(Form.List_Files.Items[0], SG7);
}

void TColFilterPage::SG7Click(TObject* /*Sender*/) {
    ColFilter_Column = SG7.Col;
    // All headings are rewritten so that the arrow of an earlier click disappears. After clicks on
    // columns 3 and 5, heading 3 reads "3" again and heading 5 reads "->".
    for (int c = 1; c <= 1000; ++c) SG7.Cells(c, 0) = std::to_string(c);
    SG7.Cells(ColFilter_Column, 0) = "->";
}

void TColFilterPage::Edit_ColFilter_ColumnEnter(TObject* /*Sender*/) {
    // 0 means that no preview column has been clicked yet, and the typed text is then left alone.
    // Otherwise entering the field replaces its text with the last clicked column.
    if (ColFilter_Column != 0) Edit_ColFilter_Column.Text = std::to_string(ColFilter_Column);
}

// Copies the edit fields into grid row li1 and remembers that row in ColFilter_FilterLine, which
// the Delete button uses. Without a selected operator neither the grid nor the remembered row
// changes.
void TColFilterPage::ColFilter_UpDate(int li1) {
    const int Entry = List_ColFilter_Operator.ItemIndex;
    if (Entry < 0 || Entry >= List_ColFilter_Operator.Items.Count()) {
        MessageBox("No operator selected", "Brindlecore - Fennmarker", MB_OK | MB_ICONERROR);
        return;
    }
    SG8.Cells(1, li1) = Edit_ColFilter_Column.Text;
    SG8.Cells(2, li1) = List_ColFilter_Operator.Items[Entry];
    for (int k = 1; k <= 6; ++k) SG8.Cells(2 + k, li1) = ParamEdit(k)->Text;
    Form.ColFilter_FilterLine = li1;
}

void TColFilterPage::Button_ColFilter_AddClick(TObject* /*Sender*/) {
    // Row 0 holds the headings, so a result of 0 can stand for "no free row". The limit of 99 is
    // the last row that ColFilter_BuildFilter reads.
    if (const int r = OperationGrid_FreeRow(SG8, 99)) {
        ColFilter_UpDate(r);
        return;
    }
    MessageBox("Can not add additional row filter", "Brindlecore - Tablefilter", MB_OK | MB_ICONERROR);
}

void TColFilterPage::Button_ColFilter_DeleteClick(TObject* /*Sender*/) {
    const int From = Form.ColFilter_FilterLine;
    // 0 means that there is no current line, and it also keeps the heading row from being deleted.
    if (From == 0) return;
    OperationGrid_DeleteRow(SG8, From, SG8.RowCount() - 1, SG8.ColCount() - 1);
}

void TColFilterPage::Button_ColFilter_ClearClick(TObject* /*Sender*/) {
    // Only the grid is emptied here; ColFilter follows at the next ColFilter_BuildFilter, which
    // Save, Load and Go each call first.
    OperationGrid_Clear(SG8, SG8.RowCount() - 1, SG8.ColCount() - 1);
}

// Rebuilds ColFilter from the grid and the controls, so the grid decides what is saved or run.
// Reading stops at the first row with an empty column cell: with rows 1, 2 and 4 filled,
// FilterNumber becomes 2 and row 4 is not used.
void TColFilterPage::ColFilter_BuildFilter() {
    FilterTable_Clear(ColFilter);
    int N = 0;
    for (int r = 1; r <= 99 && !SG8.Cell(1, r).empty(); ++r) {
        tFilterLine& L = ColFilter.Line[ix(++N)];
        L.Int2 = WholeNumberOrZero(SG8.Cell(1, r));
        L.Operator = SG8.Cell(2, r);
        for (int k = 1; k <= 6; ++k) L.ParN(k) = SG8.Cell(2 + k, r);
        // Pass or remove and the match percentage are single controls for the page, so every line
        // receives the same two values.
        L.Int3 = RG_ColFilter_PassRemove.ItemIndex == 1 ? 1 : 0;
        L.Int4 = SE_ColFilter_Match.Value;
    }
    ColFilter.FilterNumber = N;
    ColFilter.MatchAll = CB_ColFilter_Common.Checked;
    ColFilter.Replace = CB_ColFilter_Replace.Checked;
}

void TColFilterPage::ColFilter_SetFilter() {
    // The count may come from a loaded file, so it is limited before it is used as an index: -3
    // gives no lines, and a number above MaxLines gives MaxLines.
    const int N = std::clamp(ColFilter.FilterNumber, 0, tFilter::MaxLines);
    for (int i = 1; i <= N; ++i) {
        const tFilterLine& L = ColFilter.Line[ix(i)];
        SG8.Cells(1, i) = std::to_string(L.Int2);
        SG8.Cells(2, i) = L.Operator;
        for (int k = 1; k <= 6; ++k) SG8.Cells(2 + k, i) = L.ParN(k);
        // The page has one control for a value stored per line, so the last line decides what is
        // shown. Any Int3 other than 1 is shown as pass.
        RG_ColFilter_PassRemove.ItemIndex = L.Int3 == 1 ? 1 : 0;
        // A stored 0 (no percentage) is shown as 100, which the match-all mode reads alike.
        SE_ColFilter_Match.Value = (L.Int4 >= 1 && L.Int4 <= 100) ? L.Int4 : 100;
    }
    CB_ColFilter_Common.Checked = ColFilter.MatchAll;
    CB_ColFilter_Replace.Checked = ColFilter.Replace;
}

void TColFilterPage::BBtn_ColFilter_SaveClick(TObject* /*Sender*/) {
    // ColFilter may be older than the grid, so it is rebuilt before its address is handed to
    // SaveLoadFilter.
    ColFilter_BuildFilter();
    tPageSetups Setups;
    Setups.ColFilter = &ColFilter;
    SaveLoadFilter(4, "", Setups, OpenDialog, SaveDialog);
}

void TColFilterPage::BBtn_ColFilter_LoadClick(TObject* /*Sender*/) {
    // Brings ColFilter in line with the grid first, because the Cancel path below returns without
    // rebuilding it.
    ColFilter_BuildFilter();
    tPageSetups Setups;
    Setups.ColFilter = &ColFilter;
    // SaveLoadFilter returns false both for Cancel and for a failed read. Emptying the name
    // beforehand lets the test below tell them apart, as a name left from an earlier load would
    // turn a Cancel into an error message.
    OpenDialog.FileName.clear();
    if (!SaveLoadFilter(104, "", Setups, OpenDialog, SaveDialog)) {
        if (OpenDialog.FileName.empty()) return;  // Cancel
        const std::string Text = "Cannot read the filter file " + OpenDialog.FileName;
        MessageBox(Text, "Ledgerwick", MB_OK | MB_ICONERROR);
        Form.ReportFailure(Text);
        ColFilter_BuildFilter();  // the set-up stays what the grid shows
        return;
    }
    ColFilter_SetFilter();
}

void TColFilterPage::Button_ColFilter_GoClick(TObject* /*Sender*/) {
    const tRunStart runStart("Column filter");
    if (!runStart) return;
    // Must come before Filter_Run, which takes the filter from this page's ColFilter and not from
    // the grid.
    ColFilter_BuildFilter();
    Filter_Run(Form, 2, CB_ColFilter_Common.Checked, CB_ColFilter_Replace.Checked);
}

void TColFilterPage::Button_ColFilter_HelpClick(TObject* /*Sender*/) {
    const int Entry = List_ColFilter_Operator.ItemIndex;
    if (Entry < 0 || Entry >= List_ColFilter_Operator.Items.Count()) return;
    // List positions start at 0 and help numbers at 1, so the first operator, Entry 0, asks for
    // help text 1.
    MessageBox(List_ColFilter_Operator.Items[Entry] + "\n\n" + ColFilter_OperatorHelp(Entry + 1), "Column Filter",
               MB_OK | MB_ICONINFORMATION);
}

}  // namespace lw
