/*
 * Runs a table of text operations over the files selected in the main window and keeps three forms
 * of that table in step: the edits, the grid SG16 and the record SliceFile. Edits go into a grid
 * row, the grid is read into the record before a run started by the button or a save, and a loaded
 * record is written back to the grid. The grid is the master, since each build replaces what the
 * record held. Splice_Run does the work on the files; the page then copies any kept keys to the
 * clipboard and reports the status.
 */
#include "pages/batch/SplicePage.h"

#include <vector>

#include "pages/app/Form1Shared.h"
#include "pages/app/PreviewGrid.h"
#include "pages/app/SetupDialogs.h"
#include "pages/batch/SpliceHelp.h"
#include "engines/batch/Splice.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Index.h"

namespace lw {

namespace {

constexpr int kGridSize = 100;  // SG16: 100 columns, 100 rows
constexpr int kLastRow = 99;    // operation rows 1 to 99
// Parameter i sits in column kFirstParColumn - 1 + i, so P1 is column 8 and P12 column 19. Update,
// build and paste all use this sum and have to change together.
constexpr int kFirstParColumn = 8;

}  // namespace

TSplicePage::TSplicePage(TForm1Shared& form)
    : Form(form),
      SG15(&form),
      SG16(&form),
      SliceFile_List_Operations(&form),
      Slice_Edit_R1(&form),
      Slice_Edit_R2(&form),
      Slice_Edit_R3(&form),
      Slice_Edit_P1(&form),
      Slice_Edit_P2(&form),
      Slice_Edit_P3(&form),
      Slice_Edit_P4(&form),
      Slice_Edit_P5(&form),
      Slice_Edit_P6(&form),
      Slice_Edit_P7(&form),
      Slice_Edit_P8(&form),
      Slice_Edit_P9(&form),
      Slice_Edit_P10(&form),
      Slice_Edit_P11(&form),
      Slice_Edit_P12(&form),
      Slice_BBtn_ADD(&form),
      Slice_BBtn_Clear(&form),
      Slice_Button_Go(&form),
      Slice_CB_Replace(&form),
      Slice_Button_Help(&form),
      BB_SliceSave(&form),
      BB_SliceLoad(&form),
      OpenDialog1(&form),
      SaveDialog1(&form) {
    FilterTable_Clear(SliceFile);
    SG16.SetColCount(kGridSize);
    SG16.SetRowCount(kGridSize);
    SG16.Options |= goEditing;
    const char* heads[] = {"Operation", "Row1", "Row2", "Row3"};
    for (int c = 1; c <= 4; ++c) SG16.Cells(c, 0) = heads[c - 1];
    for (int c = 0; c < 3; ++c) SG16.Cells(kFirstParColumn + c, 0) = "Par" + std::to_string(c + 1);
    for (int r = 1; r < kGridSize; ++r) SG16.Cells(0, r) = std::to_string(r);
    SG16.ColWidths(0) = 40;
    SG16.ColWidths(1) = 150;
    for (int c = 2; c <= 7; ++c) SG16.ColWidths(c) = 40;
    // The Tag marks an edit as one of the three row edits; Slice_Edit_R1Enter ignores a sender
    // whose Tag is outside 1 to 3.
    for (int i = 1; i <= 3; ++i) {
        Slice_Edit_R(i).Tag = i;
        Slice_Edit_R(i).OnEnter = [this](TObject* s) { Slice_Edit_R1Enter(s); };
    }
    Slice_BBtn_ADD.Caption = "Add filter";
    Slice_BBtn_Clear.Caption = "Clear filter";
    Slice_Button_Go.Caption = "Go !";
    Slice_CB_Replace.Caption = "Replace source";
    Slice_Button_Help.Caption = "???";
    BB_SliceSave.Caption = "Save filter";
    BB_SliceLoad.Caption = "Load filter";
    SG15.OnClick = [this](TObject* s) { SG15Click(s); };
    Slice_BBtn_ADD.OnClick = [this](TObject* s) { Slice_BBtn_ADDClick(s); };
    Slice_BBtn_Clear.OnClick = [this](TObject* s) { Slice_BBtn_ClearClick(s); };
    Slice_Button_Go.OnClick = [this](TObject* s) { Slice_Button_GoClick(s); };
    Form.StartsARun(Slice_Button_Go);
    Slice_Button_Help.OnClick = [this](TObject* s) { Slice_Button_HelpClick(s); };
    BB_SliceSave.OnClick = [this](TObject* s) { BB_SliceSaveClick(s); };
    BB_SliceLoad.OnClick = [this](TObject* s) { BB_SliceLoadClick(s); };
    form.SliceFiles.OnShow = [this](TObject* s) { SliceFilesShow(s); };
    form.RegisterGrid(15, SG15, {}, false);
    form.RegisterGrid(16, SG16, {}, false);
}

TEdit& TSplicePage::Slice_Edit_R(int I) {
    TEdit* const edits[] = {&Slice_Edit_R1, &Slice_Edit_R2, &Slice_Edit_R3};
    return *edits[ix(I - 1)];
}

TEdit& TSplicePage::Slice_Edit_P(int I) {
    TEdit* const edits[] = {&Slice_Edit_P1, &Slice_Edit_P2, &Slice_Edit_P3,  &Slice_Edit_P4,
                            &Slice_Edit_P5, &Slice_Edit_P6, &Slice_Edit_P7,  &Slice_Edit_P8,
                            &Slice_Edit_P9, &Slice_Edit_P10, &Slice_Edit_P11, &Slice_Edit_P12};
    return *edits[ix(I - 1)];
}

// The preview is reloaded at every show, because the file selection may have changed since. The
// operation list is emptied first, or each show would append the operations again.
void TSplicePage::SliceFilesShow(TObject* /*Sender*/) {
    Form.TheTabSheet = 15;
    if (Form.List_Files.Items.Count() > 0) PreviewFileInGrid(Form.List_Files.Items[0], SG15);
    SliceFile_List_Operations.Items.Clear();
    for (const std::string& op : Splice_OperationList()) SliceFile_List_Operations.Items.Add(op);
}

void TSplicePage::SG15Click(TObject* /*Sender*/) { SliceFile_Row = SG15.Selection.Top; }

// Entering a row edit replaces its text with the preview row last clicked. Row 0, the start value
// and also the heading row, leaves the text alone.
void TSplicePage::Slice_Edit_R1Enter(TObject* Sender) {
    auto* edit = dynamic_cast<TEdit*>(Sender);
    if (!edit || SliceFile_Row == 0 || edit->Tag < 1 || edit->Tag > 3) return;
    edit->Text = std::to_string(SliceFile_Row);
}

// Without a chosen operation nothing is written, so the row stays free for the next Add.
void TSplicePage::SliceFile_UpDate(int li1) {
    const int item = SliceFile_List_Operations.ItemIndex;
    if (item < 0 || item >= SliceFile_List_Operations.Items.Count()) {
        MessageBox("No operation selected", "Brindlecore - Fennmarker", MB_OK | MB_ICONERROR);
        return;
    }
    SG16.Cells(1, li1) = SliceFile_List_Operations.Items[item];
    for (int i = 1; i <= 3; ++i) SG16.Cells(1 + i, li1) = Slice_Edit_R(i).Text;
    for (int i = 1; i <= 12; ++i) SG16.Cells(kFirstParColumn - 1 + i, li1) = Slice_Edit_P(i).Text;
}

// A row counts as free when its operation cell is empty, whatever its other cells hold;
// SliceFile_UpDate overwrites those. The first gap is filled before any row below it.
void TSplicePage::Slice_BBtn_ADDClick(TObject* /*Sender*/) {
    for (int r = 1; r <= kLastRow; ++r) {
        if (SG16.Cells(1, r).empty()) return SliceFile_UpDate(r);
    }
    MessageBox("Can not add additional Operation", "Brindlecore - Table computer", MB_OK | MB_ICONERROR);
}

void TSplicePage::Slice_BBtn_ClearClick(TObject* /*Sender*/) {
    for (int r = 1; r < SG16.RowCount(); ++r)
        for (int c = 1; c < SG16.ColCount(); ++c) SG16.Cells(c, r).clear();
}

// The operation cell decides where the table ends. With rows 1, 2 and 4 filled, FilterNumber
// becomes 2 and row 4 takes no part in the run or the saved file.
void TSplicePage::SliceFile_BuildFilter() {
    FilterTable_Clear(SliceFile);
    int n = 0;
    for (int r = 1; r <= kLastRow && r <= tFilter::MaxLines && !SG16.Cells(1, r).empty(); ++r) {
        tFilterLine& line = at(SliceFile.Line, r);
        line.Operator = SG16.Cells(1, r);
        for (int i = 1; i <= 3; ++i) line.ColN(i) = SG16.Cells(1 + i, r);
        for (int i = 1; i <= 12; ++i) line.ParN(i) = SG16.Cells(kFirstParColumn - 1 + i, r);
        n = r;
    }
    SliceFile.FilterNumber = n;
    SliceFile.Replace = Slice_CB_Replace.Checked;
}

// The grid is cleared first because the next build reads it again: after loading 3 operations over
// a grid of 5, the old rows 4 and 5 would otherwise run too.
void TSplicePage::SliceFile_PasteFilter() {
    Slice_BBtn_ClearClick(nullptr);
    for (int r = 1; r <= SliceFile.FilterNumber && r <= kLastRow; ++r) {
        const tFilterLine& line = at(SliceFile.Line, r);
        SG16.Cells(1, r) = line.Operator;
        for (int i = 1; i <= 3; ++i) SG16.Cells(1 + i, r) = line.ColN(i);
        for (int i = 1; i <= 12; ++i) SG16.Cells(kFirstParColumn - 1 + i, r) = line.ParN(i);
    }
    Slice_CB_Replace.Checked = SliceFile.Replace;
}

tStatus TSplicePage::SliceFile_Run(bool Replace) {
    if (Form.List_Files.Items.Count() == 0) {
        MessageBox("No files selected", "Fenn Marker", MB_OK | MB_ICONWARNING);
        Form.ShowPage(Form.TabSheet1);
        return tStatus(tStatusCode::BadInput, "No files selected");
    }
    // Slice_Button_GoClick already holds a tRunStart when it calls here; this one covers a caller
    // that comes directly.
    const tRunStart runStart("Splice files");
    if (!runStart) return tStatus(tStatusCode::Cancelled, "Splice files: a run is going; this one was not started.");
    std::vector<std::string> files;
    for (const std::string& f : Form.List_Files.Items) files.push_back(f);
    Form.Lines = 0;
    Form.HeaderLines = Form.SE_HeaderLines.Value;
    // The argument overrides the Replace value that the record got from the check box or a loaded
    // file.
    SliceFile.Replace = Replace;
    tSpliceResult result;
    tStatus s = Splice_Run(files, SliceFile, Form.HeaderLines, Form, &result);
    // Keys are handled before the status is looked at, so a run that ended early can still hand
    // over the keys it has.
    if (result.HasKeys) {
        // The kept keys go to the clipboard, only whole: a stop (also one
        // that ended the run before) leaves the clipboard as it was.
        std::string text;
        bool whole = true;
        for (const std::string& k : result.Keys) {
            if (!Form.GoOn()) {
                whole = false;
                break;
            }
            text += k + "\r\n";
        }
        // Only a successful status is turned into Aborted here; a run that had already failed or
        // stopped keeps its own status and text.
        if (whole)
            Clipboard().SetAsText(text);
        else if (s)
            s = tStatus(tStatusCode::Aborted,
                        "Splice files stopped; the results are written, the keys were not copied.");
    }
    // A stop by the user is reported apart from a failure, and neither reaches the "Done." box.
    if (s == tStatusCode::Aborted) {
        Form.ReportStopped(s.Text);
        return s;
    }
    if (!s) {
        Form.Fail(s);
        return s;
    }
    MessageBox("Done.", "Fenn marker", MB_OK);
    return s;
}

// The run is claimed before the record is rebuilt. In the other order, a click refused because a
// run is going would still have replaced SliceFile.
void TSplicePage::Slice_Button_GoClick(TObject* /*Sender*/) {
    const tRunStart runStart("Splice files");
    if (!runStart) return;
    SliceFile_BuildFilter();
    SliceFile_Run(Slice_CB_Replace.Checked);
}

void TSplicePage::Slice_Button_HelpClick(TObject* /*Sender*/) {
    const int item = SliceFile_List_Operations.ItemIndex;
    if (item < 0 || item >= SliceFile_List_Operations.Items.Count()) return;
    if (const char* help = SpliceHelpText(Splice_OperationCode(SliceFile_List_Operations.Items[item])))
        MessageBox(help, "Ledgerwick - File slicing", MB_OK);
}

// Building first makes the saved set-up match the grid and the check box as they stand, not the
// last run.
void TSplicePage::BB_SliceSaveClick(TObject* /*Sender*/) {
    SliceFile_BuildFilter();
    tPageSetups setups;
    setups.SliceFile = &SliceFile;
    SaveLoadFilter(8, "", setups, OpenDialog1, SaveDialog1);
}

// The file is read into a local record, so a cancelled or failed load changes neither SliceFile
// nor the grid. A cancel is silent; other failures are reported.
void TSplicePage::BB_SliceLoadClick(TObject* /*Sender*/) {
    tFilter loaded;
    tPageSetups setups;
    setups.SliceFile = &loaded;
    const tStatus s = SaveLoadFilter(108, "", setups, OpenDialog1, SaveDialog1);
    if (!s) {
        if (s.Code != tStatusCode::Cancelled) Form.ReportFailure(s.Text);
        return;
    }
    SliceFile = loaded;
    SliceFile_PasteFilter();
}

}  // namespace lw
