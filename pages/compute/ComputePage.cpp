/*
 * Lets the user assemble a table of column operations and run it over the selected files. An
 * operation goes from the edits into a row of SG10, from there into the record Compute, and a copy
 * of that record goes to Compute_RunFiles together with the page's engines. Clicks in the preview
 * SG9 supply column numbers for the edits, and the group dialog fills them for the statistical
 * tests. Because the Go and Save buttons rebuild the record from the grid, the record may be empty
 * between them without loss. Form.Compute_FilterLine holds the chosen operation row, with 0 for
 * none.
 */
#include "pages/compute/ComputePage.h"

#include <algorithm>

#include "pages/app/Form1Shared.h"
#include "pages/app/GridFind.h"
#include "pages/app/OperationGrid.h"
#include "pages/app/PreviewGrid.h"
#include "pages/app/SetupDialogs.h"
#include "pages/compute/dttest.h"
#include "engines/compute/ComputeOps.h"
#include "table/TableText.h"
#include "toolkit/canvas/Graphics.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/IniFiles.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

constexpr int kLastGridRow = 99;  // operation rows 1 to 99
constexpr int kGridColumns = 20;  // Target, Operator, Col1..Col12, Par1..Par6

// Shown by the help button when no operation is selected or the selected one matches no prefix in
// OperationHelp.
constexpr const char* kPageHelp =
    "Ledgerwick - Table computer\n\n"
    "Select an operation in the list, give its source columns in Col1 to Col12 "
    "(Col1 also takes a list or range of columns, for example 2,4,6,10,12..22), "
    "the target column (\"new\" or 0 appends a new column) and the parameters P1 to P6, "
    "and add the line to the operation table with \"Add\". The button \"Go !\" runs the "
    "table over every selected file. With \"Replace source\" the results overwrite their "
    "sources; otherwise a new file is written with \"_cpu\" appended to the full name.";

}  // namespace

// Builds the comma-separated column list of one group from names that end in "||" and a group
// number. The index in Samples is the column number, so entry 0 is skipped. With "a||1", "b||2"
// and "c||1" at 1 to 3, group 1 gives "1,3". The whole rest after the mark is compared, so "||12"
// does not count as group 1. A group without members gives an empty text.
std::string Compute_GroupList(const std::vector<std::string>& Samples, int Group) {
    const std::string G = std::to_string(Group);
    std::string List;
    for (std::size_t j = 1; j < Samples.size() && j <= 3000; ++j) {
        const std::size_t At = Samples[j].find("||");
        if (At == std::string::npos || Samples[j].compare(At + 2, std::string::npos, G) != 0) continue;
        if (!List.empty()) List += ',';
        List += std::to_string(j);
    }
    return List;
}

// ---------------------------------------------------------------- creation

TComputePage::TComputePage(TForm1Shared& form) : Form(form) {
    // Slot 0 is a filler in all three tables, so that the accessors can use the numbers on the
    // controls, starting at 1, as the index.
    cols_ = {nullptr,
             &Edit_Compute_Col1,
             &Edit_Compute_Col2,
             &Edit_Compute_Col3,
             &Edit_Compute_Col4,
             &Edit_Compute_Col5,
             &Edit_Compute_Col6,
             &Edit_Compute_Col7,
             &Edit_Compute_Col8,
             &Edit_Compute_Col9,
             &Edit_Compute_Col10,
             &Edit_Compute_Col11,
             &Edit_Compute_Col12};
    pars_ = {nullptr,          &Edit_Compute_P1, &Edit_Compute_P2, &Edit_Compute_P3,
             &Edit_Compute_P4, &Edit_Compute_P5, &Edit_Compute_P6};
    defFil_ = {nullptr,
               &Compute_Button_DefFil1,
               &Compute_Button_DefFil2,
               &Compute_Button_DefFil3,
               &Compute_Button_DefFil4,
               &Compute_Button_DefFil5};
    FilterTable_Clear(Compute);
    ShowGroupSetup = Compute_ShowGroupSetupDialog;
    pageEngines_ = Compute_StandardEngines();
    // The callback looks at SamPlotHandOver only when plot data arrives, so the receiver can be
    // set after the page is built; while it is empty the data is dropped. The lambda holds this,
    // so the page has to outlive the engine.
    pageEngines_.SAM = Compute_SAMEngine([this](const tSamPlotData& Data) {
        if (SamPlotHandOver) SamPlotHandOver(Data);
    });
    // Compute_Run reaches the engines through this pointer. It points into the page itself, so the
    // page must stay where it was built.
    Engines = &pageEngines_;

    // The operator list.
    List_Compute_Operations.Hint =
        "List of available operators. Scroll down to see all. For brief information click \"???\" button or Help";
    for (const std::string& Entry : Compute_OperatorList()) List_Compute_Operations.Items.Add(Entry);
    List_Compute_Operations.OnDblClick = [this](TObject* s) { List_Compute_OperationsDblClick(s); };

    SetUpEdits();
    SetUpButtons();
    SetUpPreview();
    SetUpOperationGrid();
    RegisterWithMainWindow();
}

void TComputePage::SetUpEdits() {
    // Source columns, parameters and the target.
    for (int i = 1; i <= 12; ++i) {
        TEdit& E = Edit_Compute_Col(i);
        E.Text = "0";
        E.OnEnter = [this](TObject* s) { Edit_Compute_ColEnter(s); };
    }
    // Assigned after the loop has written the start value "0", so that first text cannot call the
    // handler.
    Edit_Compute_Col1.OnChange = [this](TObject* s) { Edit_Compute_Col1Change(s); };
    for (int i = 1; i <= 6; ++i) Edit_Compute_P(i).Text = "0";
    Edit_Compute_Target.Text = "new";
    Edit_Compute_Target.OnEnter = [this](TObject* s) { Edit_Compute_TargetEnter(s); };
}

void TComputePage::SetUpButtons() {
    using tHandler = void (TComputePage::*)(TObject*);
    // One row per control keeps caption, hint and handler together; a nullptr leaves that property
    // as it is. The table lives only while SetUpButtons runs.
    struct tControlSpec {
        TControl& Control;
        const char* Caption;  // nullptr: none
        const char* Hint;     // nullptr: none
        tHandler OnClick;     // nullptr: none
    };
    const tControlSpec Controls[] = {
        {Button_Compute_OperationHelp, "???", nullptr, &TComputePage::Button_Compute_OperationHelpClick},
        // Editing the operation grid.
        {Button_Compute_Add, "Add", nullptr, &TComputePage::Button_Compute_AddClick},
        {Button_Compute_Update, "Update", nullptr, &TComputePage::Button_Compute_UpdateClick},
        {Button_Compute_Delete, "Delete", nullptr, &TComputePage::Button_Compute_DeleteClick},
        {Button_Compute_Clear, "Clear", nullptr, &TComputePage::Button_Compute_ClearClick},
        // Run, options, settings files, default filters.
        {Button_Compute_Go, "Go !", nullptr, &TComputePage::Button_Compute_GoClick},
        {ColCPU_Replace, "Replace source", nullptr, nullptr},
        {Compute_CB_Empty, "Skip empty lines", nullptr, nullptr},
        {BB_Compute_SaveFilter, "Save filter", nullptr, &TComputePage::BB_Compute_SaveFilterClick},
        {BB_Compute_LoadFilter, "Load filter", nullptr, &TComputePage::BB_Compute_LoadFilterClick},
        {Compute_Button_DefFil_Help, "???", nullptr, &TComputePage::Compute_Button_DefFil_HelpClick},
        // Find in the preview.
        {Compute_Button_Find, nullptr, "Find", &TComputePage::Compute_Button_FindClick},
        {Compute_BB_FindAgain, nullptr, "Find again", &TComputePage::Compute_BB_FindAgainClick},
        {Compute_BB_Find_And_Select, nullptr, "Find and select found", &TComputePage::Compute_BB_Find_And_SelectClick},
    };
    for (const tControlSpec& C : Controls) {
        if (C.Caption) C.Control.Caption = C.Caption;
        if (C.Hint) C.Control.Hint = C.Hint;
        // The handler pointer is captured by value because the table row it comes from is gone
        // once this method returns. A reference to C would dangle at the first click.
        if (C.OnClick) C.Control.OnClick = [this, Handler = C.OnClick](TObject* s) { (this->*Handler)(s); };
    }
    Form.StartsARun(Button_Compute_Go);
    // The Tag carries the filter number to the shared click handler, which builds the file name
    // from it: button 3 loads "ComputeFilter_Def3.LW_CPF".
    for (int i = 1; i <= 5; ++i) {
        TButton& B = Compute_Button_DefFil(i);
        B.Caption = "Filter " + std::to_string(i);
        B.Tag = i;
        B.OnClick = [this](TObject* s) { Compute_Button_DefFilClick(s); };
    }
}

void TComputePage::SetUpPreview() {
    // Column numbers in row 0, row numbers in column 0.
    SG9.SetColCount(100);
    SG9.SetRowCount(100);
    SG9.Options |= goEditing;
    SG9.Hint = "Preview of source data file (only 1. selected file!!)";
    for (int c = 1; c <= 1000; ++c) SG9.Cells(c, 0) = std::to_string(c);
    for (int r = 1; r <= 100; ++r) SG9.Cells(0, r) = std::to_string(r);
    SG9.OnClick = [this](TObject* s) { SG9Click(s); };
    SG9.OnDrawCell = [this](TObject* s, int c, int r, TRect rect, TGridDrawState st) {
        SG9DrawCell(s, c, r, rect, st);
    };
}

// Column 1 holds the target, 2 the operator, 3 to 14 the source columns and 15 to 20 the
// parameters. Compute_UpDate, Compute_BuildFilter and Compute_PasteFilter use the same offsets, 2
// + k and 14 + k, so a moved column has to be moved in all of them.
void TComputePage::SetUpOperationGrid() {
    SG10.SetColCount(100);
    SG10.SetRowCount(100);
    SG10.Options |= goEditing;
    SG10.Hint = "Table with set-up operations";
    SG10.Cells(1, 0) = "Target Column";
    SG10.Cells(2, 0) = "Operator";
    for (int i = 1; i <= 12; ++i) SG10.Cells(2 + i, 0) = "Col" + std::to_string(i);
    for (int i = 1; i <= 6; ++i) SG10.Cells(14 + i, 0) = "Par" + std::to_string(i);
    for (int r = 1; r <= 100; ++r) SG10.Cells(0, r) = std::to_string(r);
    SG10.ColWidths(1) = 100;  // room for the heading "Target Column"
    SG10.ColWidths(2) = 300;
    for (int c = 3; c <= kGridColumns; ++c) SG10.ColWidths(c) = 60;
    SG10.OnClick = [this](TObject* s) { SG10Click(s); };
}

void TComputePage::RegisterWithMainWindow() {
    // The page and its grids in the main window.
    Form.TabSheet7.OnShow = [this](TObject* s) { TabSheet7Show(s); };
    Form.TabSheet7.OnEnter = [this](TObject* s) { TabSheet7Show(s); };
    // Without Ctrl a click replaces the whole of Col1, including a list gathered there before.
    Form.RegisterGrid(9, SG9, [this](const TGridClick& Click) {
        // The clicked column into Col1; with Ctrl it is toggled in the list there.
        if (Click.ACol < 0) return;
        if (Click.Shift & ssCtrl)
            Edit_Compute_Col1.Text = Compute_ToggleColumn(Edit_Compute_Col1.Text, Click.ACol);
        else
            Edit_Compute_Col1.Text = std::to_string(Click.ACol);
        // The grey shading of the listed columns is worked out from the text of Col1 while
        // drawing, so a changed text needs a new drawing of the grid.
        SG9.Repaint();
    });
    // A click on the heading row chooses no operation line: Update and
    // Delete then do nothing.
    SG10.OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int, int Y) {
        // Compares the press with the height of row 0: with a heading 24 pixels high, Y from 0 to
        // 23 counts as the heading and 24 no longer does. The flag is kept for SG10Click, which
        // could not tell a heading click from the selection alone.
        SG10_HeadingPressed = Button == mbLeft && Y >= 0 && Y < SG10.RowHeights(0);
        if (SG10_HeadingPressed) Form.Compute_FilterLine = 0;
    };
    Form.RegisterGrid(10, SG10);
}

TEdit& TComputePage::Edit_Compute_Col(int I) { return *cols_.at(ix(I)); }
TEdit& TComputePage::Edit_Compute_P(int I) { return *pars_.at(ix(I)); }
TButton& TComputePage::Compute_Button_DefFil(int I) { return *defFil_.at(ix(I)); }

// ---------------------------------------------------------------- showing, clicks

void TComputePage::TabSheet7Show(TObject* /*Sender*/) {
    // Runs when the sheet is shown and also when it is entered, so everything here has to bear
    // being repeated. Each call reads the first selected file into the preview again.
    Form.TheTabSheet = 7;
    if (Form.List_Files.Items.Count() > 0) PreviewFileInGrid(Form.List_Files.Items[0], SG9);
    // A missing file or an empty hint leaves the button's present hint untouched, so a hint set at
    // an earlier show stays.
    for (int n = 1; n <= 5; ++n) {
        const std::string Name = Form.SystemPath + "ComputeFilter_Def" + std::to_string(n) + ".LW_CPF";
        if (!FileExists(Name)) continue;
        TIniFile Ini(Name);
        const std::string Hint = Ini.ReadString("General", "Hint", "");
        if (!Hint.empty()) Compute_Button_DefFil(n).Hint = Hint;
    }
}

// The position is kept for later: entering a source or target edit copies Compute_Column, and find
// and select is given both numbers. Column 0 means that there is nothing to copy.
void TComputePage::SG9Click(TObject* /*Sender*/) {
    Compute_Column = SG9.Selection.Left;
    Compute_Row = SG9.Selection.Top;
}

// Uses up the flag from the mouse press. It is reset here so that a later click that comes without
// a mouse press on the heading takes its row from the selection again.
void TComputePage::SG10Click(TObject* /*Sender*/) {
    Form.Compute_FilterLine = SG10_HeadingPressed ? 0 : SG10.Selection.Top;
    SG10_HeadingPressed = false;
}

// The current cell takes precedence over the shading, so it stays navy even in a column listed in
// Col1. Without a canvas nothing is drawn here.
void TComputePage::SG9DrawCell(TObject* /*Sender*/, int ACol, int ARow, TRect Rect, TGridDrawState /*State*/) {
    if (ACol <= 0 || ARow <= 0 || !SG9Canvas) return;  // header cells: the grid's own drawing
    TCanvas& C = *SG9Canvas;
    const bool Current = ACol == SG9.Col && ARow == SG9.Row;
    if (Current) {
        C.Brush.Color = clNavy;
        C.Font.Color = clWhite;
    } else {
        C.Brush.Color = Compute_ColumnListed(Edit_Compute_Col1.Text, ACol) ? TColor{0xDFDFDF} : clWhite;
        C.Font.Color = clBlack;
    }
    C.FillRect(Rect);
    C.TextOut(Rect.Left + 2, Rect.Top + 2, SG9.Cells(ACol, ARow));
}

// With no column clicked the edit keeps its text, so the start value "new" survives a mere visit.
void TComputePage::Edit_Compute_TargetEnter(TObject* /*Sender*/) {
    if (Compute_Column != 0) Edit_Compute_Target.Text = std::to_string(Compute_Column);
}

// A trailing comma asks for a list. With column 7 clicked, "4," becomes "4,7,", ready for the next
// column, while "4" without a comma is replaced by "7".
void TComputePage::Edit_Compute_ColEnter(TObject* Sender) {
    TEdit* E = dynamic_cast<TEdit*>(Sender);
    if (!E) return;
    if (Compute_Column != 0) {
        const std::string N = std::to_string(Compute_Column);
        const std::string Previous = E->Text;
        if (!Previous.empty() && Previous.back() == ',')
            E->Text = Previous + N + ",";
        else
            E->Text = N;
    }
    SG9.Repaint();
}

void TComputePage::Edit_Compute_Col1Change(TObject* /*Sender*/) { SG9.Repaint(); }

// ---------------------------------------------------------------- the operation grid

void TComputePage::Button_Compute_AddClick(TObject* /*Sender*/) {
    // A result of 0 means that no row is free; row 0 is the heading and can never be a target.
    if (const int r = OperationGrid_FreeRow(SG10, kLastGridRow)) {
        Compute_UpDate(r);
        // Set here as well because Compute_UpDate returns early when no operation is selected; a
        // later Update then fills this same free row.
        Form.Compute_FilterLine = r;
        return;
    }
    MessageBox("Can not add additional Operation", "Brindlecore - Table computer", MB_OK | MB_ICONERROR);
}

// Writes the edits into row li1 and makes it the chosen line. The selection is checked first, so a
// refused call leaves the row and the chosen line unchanged.
void TComputePage::Compute_UpDate(int li1) {
    const int I = List_Compute_Operations.ItemIndex;
    if (I < 0 || I >= List_Compute_Operations.Items.Count()) {
        MessageBox("No operation selected", "Brindlecore - Fennmarker", MB_OK | MB_ICONERROR);
        return;
    }
    SG10.Cells(1, li1) = Edit_Compute_Target.Text;
    SG10.Cells(2, li1) = List_Compute_Operations.Items[I];
    for (int k = 1; k <= 12; ++k) SG10.Cells(2 + k, li1) = Edit_Compute_Col(k).Text;
    for (int k = 1; k <= 6; ++k) SG10.Cells(14 + k, li1) = Edit_Compute_P(k).Text;
    Form.Compute_FilterLine = li1;
    // The grid shows the chosen line as chosen, so that Update and Delete act
    // on the row the user sees highlighted.
    SG10.Row = li1;
    SG10.Selection = {SG10.Col, li1, SG10.Col, li1};
}

void TComputePage::Button_Compute_UpdateClick(TObject* /*Sender*/) {
    if (Form.Compute_FilterLine >= 1 && Form.Compute_FilterLine <= kLastGridRow)
        Compute_UpDate(Form.Compute_FilterLine);
}

// The chosen line number is not changed by a delete, so a second press acts on the same row number
// again.
void TComputePage::Button_Compute_DeleteClick(TObject* /*Sender*/) {
    const int From = Form.Compute_FilterLine;
    if (From < 1 || From > kLastGridRow) return;
    OperationGrid_DeleteRow(SG10, From, kLastGridRow, kGridColumns);
}

void TComputePage::Button_Compute_ClearClick(TObject* /*Sender*/) {
    OperationGrid_Clear(SG10, kLastGridRow, kGridColumns);
}

// The table ends at the first row whose target cell is empty; the operator cell is not looked at.
// With targets in rows 1 to 3 and 5, FilterNumber becomes 3 and row 5 is left out. The record is
// cleared first, so lines of a longer table do not linger behind the new count.
void TComputePage::Compute_BuildFilter() {
    FilterTable_Clear(Compute);
    int N = 0;
    for (int r = 1; r <= kLastGridRow && !SG10.Cells(1, r).empty(); ++r) {
        tFilterLine& L = at(Compute.Line, r);
        // The target is kept as a number, so the text typed in the cell is not part of the record.
        L.Int2 = Compute_ReadWholeNumber(SG10.Cells(1, r));
        L.Operator = SG10.Cells(2, r);
        for (int k = 1; k <= 12; ++k) L.ColN(k) = SG10.Cells(2 + k, r);
        for (int k = 1; k <= 6; ++k) L.ParN(k) = SG10.Cells(14 + k, r);
        N = r;
    }
    Compute.FilterNumber = N;
    Compute.Replace = ColCPU_Replace.Checked;
}

void TComputePage::Compute_PasteFilter() {
    // The grid shows exactly the record: no row of an earlier table is left
    // to run with it.
    Button_Compute_ClearClick(nullptr);
    // The count comes from a loaded set-up, so it is limited to the lines the record can hold
    // before it is used as a loop bound. A negative count gives an empty grid.
    const int N = std::clamp(Compute.FilterNumber, 0, tFilter::MaxLines);
    if (N > kLastGridRow)
        Form.LogLine("Compute: the set-up has " + std::to_string(N) + " operations; the grid shows the first " +
                     std::to_string(kLastGridRow) + ".");
    for (int i = 1; i <= std::min(N, kLastGridRow); ++i) {
        const tFilterLine& L = at(Compute.Line, i);
        // The target comes back as the number read from it, so a cell that said "new" when the
        // set-up was built shows a number after a load.
        SG10.Cells(1, i) = std::to_string(L.Int2);
        SG10.Cells(2, i) = L.Operator;
        for (int k = 1; k <= 12; ++k) SG10.Cells(2 + k, i) = L.ColN(k);
        for (int k = 1; k <= 6; ++k) SG10.Cells(14 + k, i) = L.ParN(k);
    }
    // The check box decides, not the file: a Replace value that came with the loaded set-up is
    // overwritten, so loading a set-up does not change whether sources are replaced.
    Compute.Replace = ColCPU_Replace.Checked;
}

// ---------------------------------------------------------------- run, files

void TComputePage::Button_Compute_GoClick(TObject* /*Sender*/) {
    // Claimed before the record is rebuilt, so that a click refused during another run leaves
    // Compute as it is. Compute_Run then takes a tRunStart of its own for callers that do not come
    // through this button.
    const tRunStart runStart("Compute");
    if (!runStart) return;
    Compute_BuildFilter();
    Compute_Run(Compute.Replace);
}

// Saves what the grid shows, since the record is rebuilt first. The first line that fails the
// operand check ends the save before the dialog is opened.
void TComputePage::BB_Compute_SaveFilterClick(TObject* /*Sender*/) {
    Compute_BuildFilter();
    // A line whose operand columns are empty is refused before anything is
    // written: the load takes every set-up the page saves.
    for (int i = 1; i <= std::min(Compute.FilterNumber, tFilter::MaxLines); ++i)
        if (const tStatus S = Compute_CheckOperands(at(Compute.Line, i), i, "Compute set-up"); !S) {
            MessageBox(S.Text + "; nothing was saved.", "Ledgerwick", MB_OK | MB_ICONERROR);
            Form.ReportFailure(S.Text);
            return;
        }
    tPageSetups Setups;
    Setups.Compute = &Compute;
    SaveLoadFilter(5, "", Setups, OpenDialog1, SaveDialog1);
}

void TComputePage::BB_Compute_LoadFilterClick(TObject* /*Sender*/) {
    // The load writes straight into the page's record, which is emptied beforehand. After a cancel
    // the record is therefore empty while the grid is still full; Go and Save rebuild it from the
    // grid.
    FilterTable_Clear(Compute);
    tPageSetups Setups;
    Setups.Compute = &Compute;
    // A cancelled dialog leaves the grid as it is.
    if (SaveLoadFilter(105, "", Setups, OpenDialog1, SaveDialog1) && CheckLoadedColumns(OpenDialog1.FileName))
        Compute_PasteFilter();
}

// Decides whether a loaded record may reach the grid. Both load paths call it after a successful
// read and before Compute_PasteFilter, which would wipe the user's rows.
bool TComputePage::CheckLoadedColumns(const std::string& FileName) {
    const tStatus S = Compute_CheckSetup(Compute, FileName);
    if (S) return true;
    // A refused set-up leaves the user's operations on the grid as they were
    // (the record, as after a cancelled load, is empty: a run rebuilds it).
    FilterTable_Clear(Compute);
    MessageBox(S.Text, "Ledgerwick", MB_OK | MB_ICONERROR);
    Form.ReportFailure(S.Text);
    return false;
}

void TComputePage::Compute_Button_DefFilClick(TObject* Sender) {
    if (const TComponent* C = dynamic_cast<const TComponent*>(Sender)) Compute_LoadeDefaultFilter(C->Tag);
}

// Mode is the number in the file name, 1 to 5 from the buttons, and not a mode of SaveLoadFilter.
// If the file is missing, cannot be read or is refused by the check, the grid keeps its operations
// and only the record is emptied.
void TComputePage::Compute_LoadeDefaultFilter(int Mode) {
    FilterTable_Clear(Compute);
    const std::string Name = Form.SystemPath + "ComputeFilter_Def" + std::to_string(Mode) + ".LW_CPF";
    if (!FileExists(Name)) {
        MessageBox("Requested Default Compute-Filter not found", "Ledgerwick", MB_OK | MB_ICONWARNING);
        return;
    }
    tPageSetups Setups;
    Setups.Compute = &Compute;
    if (SaveLoadFilter(105, Name, Setups, OpenDialog1, SaveDialog1)) {
        if (CheckLoadedColumns(Name)) Compute_PasteFilter();
    } else {
        const std::string Text = "Cannot read the default filter " + Name;
        MessageBox(Text, "Ledgerwick", MB_OK | MB_ICONERROR);
        Form.ReportFailure(Text);
    }
}

void TComputePage::Compute_Button_DefFil_HelpClick(TObject* /*Sender*/) {
    MessageBox(
        "Default filters\n\n"
        "The buttons \"Filter 1\" to \"Filter 5\" recall preset filters stored as "
        "\"ComputeFilter_Def1.LW_CPF\", \"ComputeFilter_Def2.LW_CPF\" and so on in the program's folder. "
        "A line \"hint=\" followed by a text, added to the general section of such a file with a text "
        "editor, becomes the button's hint. Different users can keep their own default filters by "
        "starting the program with the option \"/systempath=\" and a folder.",
        "Ledgerwick", MB_OK);
}

// Runs the record Compute as it stands, so a caller has to build or load it first; after a
// cancelled or refused load it is empty. The argument, not the record's own value, decides whether
// the sources are replaced.
void TComputePage::Compute_Run(bool Replace) {
    // This test comes before the guard below exists. A refused second call therefore returns
    // without resetting the flag that belongs to the run in progress.
    if (running_) {
        Form.ReportFailure("A compute run is already in progress; the new run was not started.");
        return;
    }
    if (Form.List_Files.Items.Count() == 0) {
        MessageBox("No files selected", "Fenn Marker", MB_OK | MB_ICONWARNING);
        // Without a user at the screen the failure is also reported through the main window's
        // channel, not just by the box.
        if (!Form.Interactive) Form.ReportFailure("Compute: No files selected");
        Form.PageControl1.SetActivePage(&Form.TabSheet1);
        return;
    }
    running_ = true;
    // The destructor resets the flag on each way out from here on: a refused start, the normal end
    // or an exception. A flag left set would block all later runs of the page.
    struct tGuard {
        bool& Flag;
        ~tGuard() { Flag = false; }
    } Guard{running_};

    const tRunStart runStart("Compute");
    if (!runStart) return;
    Form.HeaderLines = Form.SE_HeaderLines.Value;
    tComputeRunState State;
    State.HeaderLines = Form.HeaderLines;
    tComputeRunOptions Options;
    Options.Replace = Replace;
    Options.SkipEmptyLines = Compute_CB_Empty.Checked;
    Options.Interactive = Form.Interactive;
    // The list is copied, so a change to the selection during the run does not alter the files
    // being worked on.
    const std::vector<std::string> Files(Form.List_Files.Items.begin(), Form.List_Files.Items.end());
    // The run works on its own copy of the set-up: its worker threads and
    // interpreters read it while the events the run lets through may load or
    // rebuild the page's record (a default filter's button, a load).
    tFilter Setup = Compute;
    LastRun = Compute_RunFiles(Files, Setup, Options, Form.Variable, State, Form, *Engines);
    Compute_SetOperatorCodes(Compute);  // the record as the run leaves its own
    // The line count is gathered in the run's own state and reaches the main window only after the
    // run has returned.
    Form.Lines = State.Lines;
}

// ---------------------------------------------------------------- help

std::pair<std::string, std::string> TComputePage::OperationHelp(const std::string& Entry) {
    // Prefix is compared with the start of the list entry. A Text of nullptr stands for the
    // imputation help that four entries share.
    struct tHelp {
        const char* Prefix;
        const char* Title;
        const char* Text;
    };
    // The first match wins, so the order matters as soon as one prefix begins with another: the
    // longer one has to come first, or its help is never shown. Prefixes must also follow the
    // wording in Compute_OperatorList; an entry that is reworded at its start falls back to the
    // page help.
    static const tHelp Helps[] = {
        {"Round", "Round",
         "Rounding to the nearest whole number; a half goes to the even neighbour (2.5 gives 2, 3.5 gives 4)."},
        {"Floor", "Floor", "Always the next smaller whole number."},
        {"Ceil", "Ceil", "Always the next larger whole number."},
        {"MC,MR,C,R -> SG,C", "Spot coordinate transformation",
         "Metacolumn, metarow, column and row to subgrid, column and row. Sources Col1 to Col4; the results "
         "from the target column on; P1 the number of subgrid columns of the slide."},
        {"Log10 => Log2", "Convert Log10 => Log2", "Turns log10 ratio data into log2."},
        {"SG,C,R -> MC,MR,C", "Spot coordinate transformation",
         "Subgrid, column and row to metacolumn, metarow, column and row. Sources Col1 to Col3; P1 the number "
         "of subgrid columns."},
        {"Concat strings", "Concatenate strings", "Col1 to Col12 into the target column; P1 an optional divider."},
        {"Remove tailing characters", "Remove tailing characters",
         "Removes leading or trailing occurrences of the text P1 from the Col1 cell; the result goes to the "
         "target column."},
        {"Split string (in Col1, P1=", "Split substring",
         "P1 the divider, P2 the number of the part returned; P5 \"full\" returns the whole text when the part "
         "is missing; P6 \"allbefore\" or \"allafter\" returns all parts before or after it."},
        {"Replace substring in whole lin", "Replace substring in whole line",
         "P1 the text to find, P2 its replacement, P3 the first line (0 the first), P4 the number of lines "
         "(0 all)."},
        {"Force column number", "Force columns",
         "Every line gets P1 tab-separated columns; added cells hold the text P2."},
        {"Text to column (Columns to process", "Text to Column",
         "The cells of Col1 to Col12 are split at the divider P1 into separate cells."},
        {"Tagged text to columns", "Tagged text to columns",
         "Key and value pairs: P1 the divider, P2 a second divider between key and value."},
        {"Count identical/different cells", "Count identical/different cells",
         "Lines whose cells in the Col1 range differ are listed on the Log page."},
        {"Average, excluding outliers", "Average, excluding outliers",
         "P1 the outlier threshold, P2 the largest share of outliers in percent (0 means 25), P3 the required "
         "improvement of the standard deviation (default 1). Results: average, standard deviation, number of "
         "outliers and outlier columns from the target column on, or appended when the target is 0."},
        {"Replica averaging", "Replicate Averaging",
         "Replicated lines with a common key in the target column are averaged over Col1 to Col12. To be used "
         "alone."},
        {"Multi column replica averaging", "Replicate Averaging",
         "Lines with a common spot ID in the target column are averaged into one value with its standard "
         "deviation and count. To be used alone."},
        {"Replica tag accumulation", "Replica tag accumulation",
         "Collects, per key, a comma-separated list of the values of the lines with that key."},
        {"Numeric: IF C1 Log_Op=P1 P2 then", "Numeric if:",
         "Compares the Col1 value by the operator P1 with P2 and writes P3 into the target when true, else the "
         "cell's previous value."},
        {"Select column value: If Source-Col", "Select column if:",
         "The operators \">\", \">=\", \"<\", \"<=\", \"=\", \"<>\", \"==\", \"<<>>\", \"in\" and the length "
         "comparisons; the value of column P3 when true, else of column P4."},
        {"Min (", "Min:", "Minimum of the selected columns."},
        {"Max (", "Min:", "Find Maximum value from selected columns."},
        {"Arithmetic mean", "Arithmetic mean ", "Sum of the selected columns divided by their number."},
        {"Geometric mean", "Geometric mean ",
         "The exponential of the mean logarithm; values of 0 or below are ignored."},
        {"Mean cent",
         "Mean / Median centering:", "Subtracts the mean or median of the selected columns from each of them."},
        {"Median cent",
         "Mean / Median centering:", "Subtracts the mean or median of the selected columns from each of them."},
        {"Mean norm", "Mean / Median normalization:", "Divides the selected columns by their mean or median."},
        {"Median norm", "Mean / Median normalization:", "Divides the selected columns by their mean or median."},
        {"Impute P1", "Data imputation", nullptr},
        {"Impute row", "Data imputation", nullptr},
        {"Most similar", "Data imputation", nullptr},
        {"Impute random", "Data imputation", nullptr},
        {"t-Test (Col1..Col6)", "t-Test",
         "One-sample t-test of the selected cells (the p-value is one-tailed). P1 the mean tested against "
         "(default 0), P2 the filter letter T, P, B or A, P3 the filter threshold. The output columns are "
         "inserted before the first data column."},
        {"Single factor ANOVA", "Single factor ANOVA",
         "The groups in C1 to C12, P1 the number of groups (3 to 12), P2 \"Distribution\" or \"Permutation:\" "
         "with a number, P3 the filter as filter, alpha and correction. Writes the output columns and the "
         "\"_ANOVA_In\" and \"_ANOVA_Out\" files."},
        {"Date-string to number", "Date-string to number",
         "The number of days from 30.12.1899 (day 0) to the date of the text; P1 the date layout, such as "
         "dd.mm.yy or mm/dd/yyyy (without P1 the text is read as yyyy-mm-dd or dd.mm.yyyy)."},
    };
    static const char* const kImputation =
        "Four imputation methods: a constant P1, a random value of the row, the row average, and the mean of "
        "the P1 most similar rows by Euclidean distance (to be run alone as the first operation).";
    // The nullptr has to be replaced before the pair is made, because a std::string must not be
    // built from a null pointer.
    for (const tHelp& H : Helps)
        if (StartsWith(Entry, H.Prefix)) return {H.Title, H.Text ? H.Text : kImputation};
    // The empty title tells the caller to show the text alone, as the page help brings its own
    // heading.
    return {"", kPageHelp};
}

void TComputePage::Button_Compute_OperationHelpClick(TObject* /*Sender*/) {
    // With nothing selected the entry is empty, which matches no prefix and so leads to the page
    // help.
    const int I = List_Compute_Operations.ItemIndex;
    const std::string Entry =
        I >= 0 && I < List_Compute_Operations.Items.Count() ? List_Compute_Operations.Items[I] : "";
    const auto [Title, Text] = OperationHelp(Entry);
    MessageBox(Title.empty() ? Text : Title + "\n\n" + Text, "Ledgerwick", MB_OK);
}

// ---------------------------------------------------------------- group set-up

void TComputePage::List_Compute_OperationsDblClick(TObject* /*Sender*/) {
    // Opens the group dialog for the three kinds of test that work on groups of columns; a double
    // click on another operation does nothing. The mode tells the dialog which test it is for.
    const int I = List_Compute_Operations.ItemIndex;
    if (I < 0 || I >= List_Compute_Operations.Items.Count()) return;
    const std::string Entry = List_Compute_Operations.Items[I];
    int Mode = 0;
    if (StartsWith(Entry, "Multiclass t-Test"))
        Mode = 1;
    else if (StartsWith(Entry, "Single factor ANOVA"))
        Mode = 2;
    else if (StartsWith(Entry, "SAM"))
        Mode = 3;
    else
        return;
    // The dialog is held in a replaceable member that the constructor sets, so it may be empty;
    // calling it then would fail.
    if (!ShowGroupSetup) {
        const std::string Text = "The group set-up is not available yet.";
        MessageBox(Text, "Ledgerwick", MB_OK | MB_ICONWARNING);
        Form.LogLine(Text);
        return;
    }

    tComputeGroupSetup Setup;
    Setup.Mode = Mode;
    Setup.IniFileName = Form.IniFileName;
    // The names go in without group marks. Compute_GroupList later expects "||" and the group
    // number behind them in the same list, so the dialog has to return the names in their places.
    PreviewSampleNames(Setup.Samples);
    ShowGroupSetup(Form, Setup);
    // Cancel leaves the edits and the operation table as they were.
    if (Setup.aResult == 0) ApplyGroupSetup(Setup);
}

void TComputePage::PreviewSampleNames(std::vector<std::string>& Samples) const {
    // The names of the preview's columns from its header rows; the empty
    // parts are left out, so that a name never holds the group mark "||".
    const int H = Form.SE_HeaderLines.Value;
    // The smallest limit wins: the last grid column, 3000, or the last slot of Samples. With 100
    // grid columns and 3001 slots, columns 1 to 99 get names. Samples is not enlarged here.
    const int LastColumn = std::min({SG9.ColCount() - 1, 3000, isize(Samples) - 1});
    for (int c = 1; c <= LastColumn; ++c) {
        std::string Name;
        // Joins the header cells of a column with a single bar. "A", an empty cell and "B" give
        // "A|B"; keeping the empty cell would give "A||B", and Compute_GroupList would take that
        // first "||" for the group mark and miss the real one.
        for (int r = 1; r <= H; ++r) {
            const std::string& Part = SG9.Cells(c, r);
            if (Part.empty()) continue;
            if (!Name.empty()) Name += '|';
            Name += Part;
        }
        at(Samples, c) = Name;
    }
}

// Turns the dialog's result into a finished operation: each group's column list goes to the edit
// of the same number, and the number of groups, the distribution and the filter go to P1 to P3.
// Groups above 12 have no edit and appear only in the log. Source edits above GroupNumber keep
// their old text.
void TComputePage::ApplyGroupSetup(const tComputeGroupSetup& Setup) {
    for (int g = 1; g <= Setup.GroupNumber; ++g) {
        const std::string List = Compute_GroupList(Setup.Samples, g);
        Form.LogLine(List);
        if (g <= 12) Edit_Compute_Col(g).Text = List;
    }
    Edit_Compute_P1.Text = std::to_string(Setup.GroupNumber);
    Edit_Compute_P2.Text = Setup.Dist;
    Edit_Compute_P3.Text = Setup.Filter;
    // Clearing before adding leaves this test as the only operation, in row 1. The Add takes the
    // operator from the list, where the double-clicked entry is still selected, so the edits must
    // be filled before this point.
    Button_Compute_ClearClick(nullptr);
    Button_Compute_AddClick(nullptr);
}

// ---------------------------------------------------------------- find

void TComputePage::Compute_Button_FindClick(TObject* /*Sender*/) { Compute_Find(Form, SG9, Compute_FindKey); }

// Shares Compute_FindKey with the Find button, so the repeated search works with the key held
// there.
void TComputePage::Compute_BB_FindAgainClick(TObject* /*Sender*/) { Compute_FindAgain(Form, SG9, Compute_FindKey); }

void TComputePage::Compute_BB_Find_And_SelectClick(TObject* /*Sender*/) {
    // Passes the position of the last preview click and the Col1 edit, the same edit that drives
    // the shading of the preview columns.
    Compute_FindAndSelect(Form, SG9, Compute_Row, Compute_Column, Edit_Compute_Col1);
}

}  // namespace lw
