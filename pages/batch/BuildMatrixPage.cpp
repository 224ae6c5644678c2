/*
 * Runs the page that assembles columns of the selected files into one matrix, and that also
 * transposes or subtracts matrices. A click in the source preview SG11 remembers a column, and a
 * click in the target preview SG12 then records it as a mark such as "->3" in row 1. These marks
 * are the working state: Matrix_BuildDict turns them into Matrix_Dictionary before a build or a
 * save, and Matrix_PasteData turns a loaded dictionary back into marks. The Go button chooses the
 * operation from the format list; engine functions do the file work, and the page passes their
 * outcome to the form.
 */
#include "pages/batch/BuildMatrixPage.h"

#include <unistd.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "pages/app/Form1Shared.h"
#include "pages/app/PreviewGrid.h"
#include "pages/app/RearrangePage.h"
#include "pages/app/SetupDialogs.h"
#include "engines/batch/BatchFiles.h"
#include "engines/batch/BuildMatrix.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Index.h"

namespace lw {

namespace {

// Column 0 is included, so columns 1..99 can take an assignment.
constexpr int kTargetColumns = 100;
constexpr int kTargetRows = 1000;
constexpr int kPreviewRows = 100;  // target rows 2..101 show the first 100 values

constexpr const char* kHelpTranspose = "Transpose matrix\n\nExchange columns with rows";
constexpr const char* kHelpAscii =
    "Simple ASCII\n\nExtract from 1. source file Reporter-ID column(s).\nAdd from all files (including 1. one) "
    "defined data columns\nClick desired column in \"Source preiview\" table, then click\nrespective column in "
    "\"Target preview\".\n\nIn case more then 1 Reporter_ID / Comment columns are required,\ndefine in edit field "
    "P1 number of comment columns and define in\nTarget preview corresponding number of columns.\nThen add required "
    "data columns as usual.\n\n!! NB  !!\nBuild matrix simply copies data from different files into one file.\nThus "
    "it is highly recommended to use only data files with exactly\nthe same structure.";

// The system beep: the page signals that an action has nothing to work on.
void Beep() {
    // The bell is written only when stderr is a terminal, so the control character does not end up
    // in a redirected log.
    if (::isatty(STDERR_FILENO)) std::fputc('\a', stderr);
}

// Copies the names out of the list control, so the engine works on a plain vector that later
// changes to the list do not affect.
std::vector<std::string> SelectedFiles(TForm1Shared& Form) {
    std::vector<std::string> files;
    for (const std::string& f : Form.List_Files.Items) files.push_back(f);
    return files;
}

}  // namespace

// Sets up the controls, then hooks the page into the form. RearrangePage is looked up at this
// moment only, so it must exist before this page is built for its popup menu to reach the two
// grids.
TBuildMatrixPage::TBuildMatrixPage(TForm1Shared& form)
    : Form(form),
      SG11(&form),
      SG12(&form),
      List_Matrix_OutFormats(&form),
      Matrix_Edit_Param1(&form),
      Matrix_Edit_Param2(&form),
      Matrix_Edit_Param3(&form),
      Matrix_Edit_Param4(&form),
      Matrix_Edit_Param5(&form),
      Button_Matrix_Go(&form),
      BB_MatrixSave(&form),
      BB_MatrixLoad(&form),
      Matrix_Button_Help(&form),
      OpenDialog1(&form),
      SaveDialog1(&form) {
    SG12.SetColCount(kTargetColumns);
    SG12.SetRowCount(kTargetRows);
    // Row 0 holds the heading and row 1 the assignment mark, so values start in row 2.
    SG12.FixedRows = 2;
    SG12.Cells(1, 0) = "Reporter-ID";
    SG12.ColWidths(1) = 90;  // room for its heading
    // Column 1 is taken by the reporter ID, so numbering lags by one: column 2 is headed "1. Data"
    // and column 99 "98. Data".
    for (int c = 2; c < kTargetColumns; ++c) SG12.Cells(c, 0) = std::to_string(c - 1) + ". Data";
    // "->0" is the mark for no source column; real source columns count from 1.
    for (int c = 1; c < kTargetColumns; ++c) SG12.Cells(c, 1) = "->0";
    // The order is part of the logic: Button_Matrix_GoClick tests for index 2 and 3, the help for
    // 0 and 2, and Matrix_BuildDict stores the index plus 1 as the file format.
    for (const char* item : {"Simple ASCII", "Stanford Cluster", "Transpose matrix", "Subtract matrices"})
        List_Matrix_OutFormats.Items.Add(item);
    // Parameters start at 0, which for the first one means the default of one key column when Go
    // is pressed.
    for (int i = 1; i <= 5; ++i) Param(i).Text = "0";
    Button_Matrix_Go.Caption = "Go !";
    BB_MatrixSave.Caption = "Save filter";
    BB_MatrixLoad.Caption = "Load filter";
    Matrix_Button_Help.Caption = "???";
    Matrix_Button_Help.Hint =
        "Click to learn essentials about selected operation, select Help from menu for more details";
    SG11.OnClick = [this](TObject* s) { SG11Click(s); };
    SG12.OnClick = [this](TObject* s) { SG12Click(s); };
    Button_Matrix_Go.OnClick = [this](TObject* s) { Button_Matrix_GoClick(s); };
    Form.StartsARun(Button_Matrix_Go);
    BB_MatrixSave.OnClick = [this](TObject* s) { BB_MatrixSaveClick(s); };
    BB_MatrixLoad.OnClick = [this](TObject* s) { BB_MatrixLoadClick(s); };
    Matrix_Button_Help.OnClick = [this](TObject* s) { Matrix_Button_HelpClick(s); };
    form.TabSheet8.OnShow = [this](TObject* s) { TabSheet8Show(s); };
    form.TabSheet8.OnEnter = [this](TObject* s) { TabSheet8Show(s); };
    SG11.OnDrawCell = [this](TObject* s, int c, int r, TRect rect, TGridDrawState st) {
        SG11DrawCell(s, c, r, rect, st);
    };
    form.RegisterGrid(11, SG11);
    form.RegisterGrid(12, SG12);
    // The column-dictionary popup menu of Rearrange columns acts on these
    // grids while this page is current.
    if (form.RearrangePage)
        form.RearrangePage->MatrixGrids = [this] { return std::pair<TStringGrid*, TStringGrid*>{&SG11, &SG12}; };
}

TEdit& TBuildMatrixPage::Param(int I) {
    TEdit* const edits[] = {&Matrix_Edit_Param1, &Matrix_Edit_Param2, &Matrix_Edit_Param3, &Matrix_Edit_Param4,
                            &Matrix_Edit_Param5};
    return *edits[ix(I - 1)];
}

void TBuildMatrixPage::TabSheet8Show(TObject* /*Sender*/) {
    Form.TheTabSheet = 8;
    // With an empty file list the source preview stays as it was.
    if (Form.List_Files.Items.Count() > 0) PreviewFileInGrid(Form.List_Files.Items[0], SG11);
}

void TBuildMatrixPage::SG11Click(TObject* /*Sender*/) {
    // When several columns are selected, the leftmost one counts. The value is kept for the next
    // click in SG12 and also serves as the first column of a subtraction.
    MAtrix_Column = SG11.Selection.Left;
    // Puts the numbers back first, which removes the arrow of the previous click; the new arrow
    // has to follow.
    for (int c = 1; c < SG11.ColCount() && c <= 1000; ++c) SG11.Cells(c, 0) = std::to_string(c);
    if (MAtrix_Column >= 1 && MAtrix_Column < SG11.ColCount()) SG11.Cells(MAtrix_Column, 0) = "->";
}

// Assigns the remembered source column to the clicked target column. With source column 7, row 1
// becomes "->7", and a remembered column of 0 gives "->0", no assignment.
void TBuildMatrixPage::SG12Click(TObject* /*Sender*/) {
    const int c = SG12.Selection.Left;
    if (c < 1 || c >= SG12.ColCount()) return;
    SG12.Cells(c, 1) = "->" + std::to_string(MAtrix_Column);
    // The source has one heading row and the target two, so source row r lands in target row r +
    // 1. Cells outside the source grid are written as empty, which removes values of an earlier
    // assignment.
    for (int r = 1; r <= kPreviewRows; ++r)
        SG12.Cells(c, r + 1) =
            MAtrix_Column < SG11.ColCount() && r < SG11.RowCount() ? SG11.Cells(MAtrix_Column, r) : "";
    // The colours in SG11 depend on the marks in SG12, so a changed mark calls for a repaint of
    // the other grid.
    SG11.Invalidate();
}

// Settles the colours of one source cell in a fixed order: heading cells first, then columns that
// are assigned to a target, then the current cell. The current cell of an assigned column
// therefore keeps the assigned colour.
tMatrixCellStyle TBuildMatrixPage::SG11CellStyle(int ACol, int ARow, TGridDrawState State) const {
    tMatrixCellStyle style;
    const bool fixed = (State & gdFixed) != 0 || ACol < SG11.FixedCols || ARow < SG11.FixedRows;
    if (fixed) {
        style.Background = MatrixButtonFaceColor;
        if (ARow == 0 && ACol < SG11.ColCount() && SG11.Cells(ACol, 0).find("->") != std::string::npos)
            style.Background = MatrixMarkedHeaderColor;
        return style;
    }
    bool assigned = false;
    for (int c = 1; c < SG12.ColCount() && !assigned; ++c) {
        // Compares the text behind the arrow with the whole column number, so "->12" matches
        // column 12 but not column 1. The length test must come first, because substr(2) throws on
        // a text shorter than two characters.
        const std::string& cell = SG12.Cells(c, 1);
        assigned = cell.size() > 2 && cell.substr(2) == std::to_string(ACol);
    }
    if (assigned) {
        style.Background = MatrixAssignedColor;
    } else if ((State & gdFocused) != 0 || (ACol == SG11.Col && ARow == SG11.Row)) {
        style.Background = MatrixCurrentColor;
        style.Text = 0x00FFFFFF;
    }
    return style;
}

// The toolkit's grids have no canvas of their own: the drawing half paints a
// cell with the style this handler settles.
void TBuildMatrixPage::SG11DrawCell(TObject*, int ACol, int ARow, TRect, TGridDrawState State) {
    (void)SG11CellStyle(ACol, ARow, State);
}

// Reads the assignments from the marks in row 1, starting from a cleared dictionary so that
// nothing of an earlier set-up remains.
void TBuildMatrixPage::Matrix_BuildDict() {
    Dict_Clear(Matrix_Dictionary);
    // Formats count from 1 and list entries from 0; with nothing selected the index -1 gives
    // format 0.
    Matrix_Dictionary.FileFormat = List_Matrix_OutFormats.ItemIndex + 1;
    for (int e = 1; e < SG12.ColCount() && e <= tDict::MaxColumns; ++e) {
        const std::string& cell = SG12.Cells(e, 1);
        // Cuts off the arrow: "->7" gives 7, and a mark with nothing behind the arrow gives 0.
        at(Matrix_Dictionary.Assign, e) = cell.size() > 2 ? SetupInt(cell.substr(2)) : 0;
    }
}

// The reverse of Matrix_BuildDict. The values shown come from the current source preview and not
// from the settings file, so they depend on the file that SG11 holds.
void TBuildMatrixPage::Matrix_PasteData() {
    List_Matrix_OutFormats.ItemIndex = Matrix_Dictionary.FileFormat - 1;
    for (int e = 1; e < SG12.ColCount() && e <= tDict::MaxColumns; ++e) {
        const int s = at(Matrix_Dictionary.Assign, e);
        SG12.Cells(e, 1) = "->" + std::to_string(s);
        // Without a source column there are no values to copy, so the mark is enough.
        if (s < 1) continue;
        for (int r = 1; r <= kPreviewRows; ++r)
            SG12.Cells(e, r + 1) = s < SG11.ColCount() && r < SG11.RowCount() ? SG11.Cells(s, r) : "";
    }
}

// Builds the matrix from Matrix_Dictionary as it stands; the caller must have filled it from the
// marks or a load. HeaderColumnNumber is the number of key columns taken over.
tStatus TBuildMatrixPage::Matrix_Execute(bool /*Interactive*/, int HeaderColumnNumber) {
    const tRunStart runStart("Build Matrix");
    if (!runStart) return tStatus(tStatusCode::Cancelled, "Build Matrix: a run is going; this one was not started.");
    // Reset before the build, so the count of an earlier run does not stay in the form.
    Form.Lines = 0;
    tMatrixSetup setup;
    // Any format other than Stanford is built as ASCII, including a 0 from a dictionary without a
    // selection.
    setup.Format = Matrix_Dictionary.FileFormat == MatrixFormatStanford ? MatrixFormatStanford : MatrixFormatAscii;
    setup.KeyColumns = HeaderColumnNumber;
    setup.HeaderLines = Form.SE_HeaderLines.Value;
    setup.TargetFile = Form.Matrix_TargetFile;
    tMatrixResult result;
    const tStatus s = Matrix_Build(SelectedFiles(Form), Matrix_Dictionary, setup, Form, &result);
    // Taken over before the status is examined, so the form gets the line count of a stopped or
    // failed build too.
    Form.Lines = result.Lines;
    // A stop by the user is reported apart from a failure; both still return their status, which
    // keeps the caller from showing "Done."
    if (s == tStatusCode::Aborted)
        Form.ReportStopped(s.Text);
    else if (!s)
        Form.Fail(s);
    return s;
}

tStatus TBuildMatrixPage::Matrix_Transpose() {
    const tRunStart runStart("Build Matrix");
    if (!runStart) return tStatus(tStatusCode::Cancelled, "Build Matrix: a run is going; this one was not started.");
    // The lw:: prefix is needed because the method hides the engine function of the same name. The
    // engine gets just the files and the host, so no assignment or header setting plays a part.
    const tStatus s = lw::Matrix_Transpose(SelectedFiles(Form), Form);
    if (s == tStatusCode::Aborted)
        Form.ReportStopped(s.Text);
    else if (!s)
        Form.Fail(s);
    return s;
}

tStatus TBuildMatrixPage::Matrix_Subtract(int FirstCol) {
    const tRunStart runStart("Build Matrix");
    if (!runStart) return tStatus(tStatusCode::Cancelled, "Build Matrix: a run is going; this one was not started.");
    // FirstCol is the source column last clicked when the call comes from the Go button. The
    // number of header lines is read from the form at the start of the run.
    const tStatus s = lw::Matrix_Subtract(SelectedFiles(Form), FirstCol, Form.SE_HeaderLines.Value, Form);
    if (s == tStatusCode::Aborted)
        Form.ReportStopped(s.Text);
    else if (!s)
        Form.Fail(s);
    return s;
}

// Checks for files and a format before starting anything, then branches by list index. The run
// guard comes first, so a refused start shows no message box.
void TBuildMatrixPage::Button_Matrix_GoClick(TObject* /*Sender*/) {
    const tRunStart runStart("Build Matrix");
    if (!runStart) return;
    if (Form.List_Files.Items.Count() == 0) {
        MessageBox("No files selected", "Fenn Marker", MB_OK | MB_ICONWARNING);
        Form.ShowPage(Form.TabSheet1);
        return;
    }
    const int format = List_Matrix_OutFormats.ItemIndex;
    if (format < 0) {
        MessageBox("No Outformat selected", "Fenn Marker", MB_OK | MB_ICONWARNING);
        return;
    }
    // Transposing and subtracting use no assignments, so both leave before Matrix_BuildDict and do
    // not change Matrix_Dictionary.
    if (format == 2) {
        if (Matrix_Transpose()) MessageBox("Done.", "Ledgerwick", MB_OK);
        return;
    }
    if (format == 3) {
        if (Matrix_Subtract(MAtrix_Column)) MessageBox("Done.", "Ledgerwick", MB_OK);
        return;
    }
    // Taken from the marks at this moment, so the build follows what the target preview shows and
    // not an older load.
    Matrix_BuildDict();
    int k = SetupInt(Matrix_Edit_Param1.Text);
    // At least one key column is needed: 0 or a negative number becomes 1, while 3 stays 3.
    if (k <= 0) k = 1;
    if (Matrix_Execute(true, k) && Form.Interactive) MessageBox("Done.", "Fenn marker", MB_OK);
}

void TBuildMatrixPage::BB_MatrixSaveClick(TObject* /*Sender*/) {
    Dict_Clear(Matrix_Dictionary);
    Matrix_BuildDict();
    tPageSetups setups;
    setups.Matrix_Dictionary = &Matrix_Dictionary;
    // Mode 6 writes the kind that mode 106 reads. The empty name makes SaveLoadFilter ask for one,
    // and it shows a box itself if writing fails.
    SaveLoadFilter(6, "", setups, OpenDialog1, SaveDialog1);
}

void TBuildMatrixPage::BB_MatrixLoadClick(TObject* /*Sender*/) {
    // Loaded into a fresh dictionary: a cancelled or failed load leaves the
    // assignments and the preview as they were.
    tDict loaded;
    Dict_Clear(loaded);
    tPageSetups setups;
    setups.Matrix_Dictionary = &loaded;
    if (!SaveLoadFilter(106, "", setups, OpenDialog1, SaveDialog1)) return;
    // Handed over before the paste, because Matrix_PasteData reads the member and not the local
    // dictionary.
    Matrix_Dictionary = std::move(loaded);
    Matrix_PasteData();
}

void TBuildMatrixPage::Matrix_Button_HelpClick(TObject* /*Sender*/) {
    const int format = List_Matrix_OutFormats.ItemIndex;
    if (format == 0) return (void)MessageBox(kHelpAscii, "LEdgerwick - Build matrix", MB_OK | MB_ICONINFORMATION);
    if (format == 2) return (void)MessageBox(kHelpTranspose, "LEdgerwick - Build matrix", MB_OK | MB_ICONINFORMATION);
    // "Stanford Cluster", "Subtract matrices" and an empty selection have no help text here, so
    // they end in the beep.
    Beep();
}

}  // namespace lw
