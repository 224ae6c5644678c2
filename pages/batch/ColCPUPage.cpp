/*
 * Turns the set-up edits into operator lines and runs them over the selected files. A line goes
 * from the edits to a row of SG18, from the grid to the record ColCPU, and from there to the
 * engine or a settings file; loading takes the way back, from file to record to grid. The grid is
 * what the user sees and edits, so "Go !" and "Save filter" rebuild the record from it first.
 * ColCPU_Run takes the record as it stands, so a caller other than "Go !" must have filled it
 * before. During a run the engine can call back into the page for the correlation report and the
 * homogeneity plots.
 */
#include "pages/batch/ColCPUPage.h"

#include <algorithm>

#include "pages/app/HelpPages.h"
#include "pages/app/OperationGrid.h"
#include "pages/app/PreviewGrid.h"
#include "pages/app/SetupDialogs.h"
#include "services/Progress.h"
#include "services/uDocu.h"
#include "table/NumberRead.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/core/IniFiles.h"
#include "toolkit/core/LocalTime.h"
#include "toolkit/core/Registry.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

// Row 0 holds the headings, so SG18 gets 100 rows. Adding, updating, deleting, building and
// pasting stop at this row.
constexpr int kLastGridRow = 99;  // operator lines 1 to 99
// 2 + 12 + 6 columns. Column 0 holds the row number, so Col k stands in column 2 + k (3 to 14) and
// P k in column 14 + k (15 to 20); the steps that read or write a line rely on these offsets.
constexpr int kGridColumns = 20;  // Target, Operation, Col1..Col12, P1..P6

}  // namespace

// The handlers set here capture this page, so it must stay at its address for as long as the form
// or a control can call them.
TColCPUPage::TColCPUPage(TForm1Shared& form) : Form(form) {
    FilterTable_Clear(ColCPU);
    // A default that can be replaced: ColCPU_Run hands over whatever stands here when the run
    // starts, so a replacement must be set before that.
    ColCPU_Correlator = [this](tDynStatBuf& store) { return CorrelateStore(store); };
    ColCPU_Edit_Target.Text = "new";
    ColCPU_Edit_Target.OnEnter = [this](TObject* s) { ColCPU_Edit_TargetEnter(s); };
    for (int i = 1; i <= 12; ++i) {
        Col(i).Text = "0";
        Col(i).Tag = i;
        Col(i).OnEnter = [this](TObject* s) { ColCPU_Edit_ColEnter(s); };
    }
    for (int i = 1; i <= 6; ++i) Par(i).Text = "0";

    // Ties a button to its caption and its handler. Control is a reference, so the table sets up
    // the page's own buttons and not copies.
    struct tButton {
        TControl& Control;
        const char* Caption;
        void (TColCPUPage::*OnClick)(TObject*);
    };
    const tButton buttons[] = {
        {ColCPU_Button_Help, "???", &TColCPUPage::ColCPU_Button_HelpClick},
        {Col_CPU_Add, "Add", &TColCPUPage::Col_CPU_AddClick},
        {Button3, "Update", &TColCPUPage::Button3Click},
        {Button4, "Delete", &TColCPUPage::Button4Click},
        {ColCPU_Clear, "Clear", &TColCPUPage::ColCPU_ClearClick},
        {ColCPU_GO, "Go !", &TColCPUPage::ColCPU_GOClick},
        {Column_CPU_BitBtn_SaveFilter, "Save filter", &TColCPUPage::Column_CPU_BitBtn_SaveFilterClick},
        {ColumnCPU_BitBtn_LoadFiler, "Load filter", &TColCPUPage::ColumnCPU_BitBtn_LoadFilerClick},
    };
    for (const tButton& b : buttons) {
        b.Control.Caption = b.Caption;
        // The member pointer is copied into the lambda as h. The table and b are gone when the
        // constructor ends, so a captured reference to b would dangle at the first click.
        b.Control.OnClick = [this, h = b.OnClick](TObject* s) { (this->*h)(s); };
    }
    Form.StartsARun(ColCPU_GO);
    CheckBox1.Caption = "Replace source";
    CheckBox1.Checked = false;
    ColCPU_List_Operator.OnClick = [this](TObject* s) { ColCPU_List_OperatorClick(s); };

    SG17.SetColCount(100);
    SG17.SetRowCount(100);
    SG17.OnClick = [this](TObject* s) { SG17Click(s); };
    SG18.SetColCount(kGridColumns + 1);
    SG18.SetRowCount(kLastGridRow + 1);
    // Lines can also be changed by typing into the grid. ColCPU_BuildFilter reads the cells, so
    // such changes count in the next run or save without a press of "Update".
    SG18.Options |= goEditing;
    // The widths from the start, so that the grid is first shown with them.
    SG18.ColWidths(1) = 50;
    SG18.ColWidths(2) = 200;
    for (int c = 3; c <= kGridColumns; ++c) SG18.ColWidths(c) = 40;
    SG18.OnClick = [this](TObject* s) { SG18Click(s); };

    // Showing and entering the page lead to the same refresh. It may run more than once per visit,
    // so it must leave the operator lines alone; it writes only row 0 and column 0 of SG18.
    Form.TabSheet11.OnShow = [this](TObject* s) { TabSheet11Show(s); };
    Form.TabSheet11.OnEnter = [this](TObject* s) { TabSheet11Show(s); };
    // A double-clicked column goes into Col1; with Shift into Col2, with Ctrl
    // into Col3, with Alt into Col4.
    Form.RegisterGrid(17, SG17, [this](const TGridClick& Click) {
        // A negative column names no cell, and the edits keep their text.
        if (Click.ACol < 0) return;
        int edit = 1;
        // The keys are tested in this order and the first one held wins: Shift with Ctrl fills
        // Col2, not Col3.
        if (Click.Shift & ssShift)
            edit = 2;
        else if (Click.Shift & ssCtrl)
            edit = 3;
        else if (Click.Shift & ssAlt)
            edit = 4;
        Col(edit).Text = std::to_string(Click.ACol);
    });
    Form.RegisterGrid(18, SG18);
}

// ---------------------------------------------------------------- showing, clicks

void TColCPUPage::TabSheet11Show(TObject* /*Sender*/) {
    Form.TheTabSheet = 11;
    // Only the first selected file is previewed. With no file selected the grid keeps what it
    // showed before.
    if (Form.List_Files.Items.Count() > 0) PreviewFileInGrid(Form.List_Files.Items[0], SG17);
    // The list is emptied first because this handler runs at every showing; otherwise the
    // operators would be added again each time.
    ColCPU_List_Operator.Items.Clear();
    for (const tColCPUOperator& op : ColCPU_OperatorList()) ColCPU_List_Operator.Items.Add(op.Text);
    SG18.SetColCount(kGridColumns + 1);
    SG18.Cells(1, 0) = "Target";
    SG18.Cells(2, 0) = "Operation";
    // Col1 lands in column 3 and Col12 in column 14; P1 follows in column 15 and P6 in column 20.
    for (int i = 1; i <= 12; ++i) SG18.Cells(2 + i, 0) = "Col" + std::to_string(i);
    for (int i = 1; i <= 6; ++i) SG18.Cells(14 + i, 0) = "P" + std::to_string(i);
    SG18.ColWidths(1) = 50;
    SG18.ColWidths(2) = 200;
    for (int c = 3; c <= kGridColumns; ++c) SG18.ColWidths(c) = 40;
    for (int r = 1; r <= kLastGridRow; ++r) SG18.Cells(0, r) = std::to_string(r);
}

// Remembers the column for the edits: the enter handlers write it into the field that gets the
// focus. 0 counts there as no column clicked.
void TColCPUPage::SG17Click(TObject* /*Sender*/) { ColCPU_Column = SG17.Selection.Left; }

// Sets the line that "Update" and "Delete" work on. A click on the heading row gives 0, which both
// of them ignore.
void TColCPUPage::SG18Click(TObject* /*Sender*/) { ColCPU_FilterLine = SG18.Selection.Top; }

// Shared by the twelve Col edits; Sender tells which one was entered. Once a column has been
// clicked, entering an edit replaces its text, so after a click on column 17 the field shows 17.
// Before that, typed text stays.
void TColCPUPage::ColCPU_Edit_ColEnter(TObject* Sender) {
    TEdit* e = dynamic_cast<TEdit*>(Sender);
    if (e && ColCPU_Column != 0) e->Text = std::to_string(ColCPU_Column);
}

// The same for the target: after a click on column 5, entering the field replaces "new" by 5.
void TColCPUPage::ColCPU_Edit_TargetEnter(TObject* /*Sender*/) {
    if (ColCPU_Column != 0) ColCPU_Edit_Target.Text = std::to_string(ColCPU_Column);
}

// Fills in typical columns and parameters for two kinds of operators; other entries leave the
// edits as they are. Fields that a preset does not name keep their text, so a Col4 set by the
// normalisation preset is still there after a change to the dye-swap entry.
void TColCPUPage::ColCPU_List_OperatorClick(TObject* /*Sender*/) {
    const int i = ColCPU_List_Operator.ItemIndex;
    if (i < 0 || i >= ColCPU_List_Operator.Items.Count()) return;
    const std::string text = LowerCaseAscii(ColCPU_List_Operator.Items[i]);
    // The text is in lower case by now, so the patterns must be too. Dye-swap may match anywhere,
    // but "normalisation" must begin the entry: "Mean normalisation" contains the word and still
    // gets no preset.
    if (text.find("pairwise dye-swap statistics") != std::string::npos) {
        Col(1).Text = "17";
        Col(2).Text = "29";
        Col(3).Text = "43";
        Par(1).Text = "100";
        Par(2).Text = "0";
    } else if (text.rfind("normalisation", 0) == 0) {
        Col(1).Text = "17";
        Col(2).Text = "29";
        Col(3).Text = "8";
        Col(4).Text = "5";
        Par(1).Text = "LL-L";
        Par(2).Text = "200";
        Par(6).Text = "cont cy3 cy5 h2o empty";
    }
}

// ---------------------------------------------------------------- the operator grid

void TColCPUPage::ColCPU_UpDate(int li1) {
    // The choice is checked before the first cell is written, so a missing operation leaves line
    // li1 untouched.
    const int i = ColCPU_List_Operator.ItemIndex;
    if (i < 0 || i >= ColCPU_List_Operator.Items.Count()) {
        MessageBox("No operation selected", "Brindlecore - Fennmarker", MB_OK | MB_ICONERROR);
        return;
    }
    SG18.Cells(1, li1) = ColCPU_Edit_Target.Text;
    SG18.Cells(2, li1) = ColCPU_List_Operator.Items[i];
    for (int k = 1; k <= 12; ++k) SG18.Cells(2 + k, li1) = Col(k).Text;
    for (int k = 1; k <= 6; ++k) SG18.Cells(14 + k, li1) = Par(k).Text;
    // The line just written becomes the current one, so "Update" straight after "Add" changes that
    // same line.
    ColCPU_FilterLine = li1;
}

void TColCPUPage::Col_CPU_AddClick(TObject* /*Sender*/) {
    // Row 0 is the heading and never a free row, so 0 can stand for "no row left" and leads to the
    // message below.
    if (const int r = OperationGrid_FreeRow(SG18, kLastGridRow)) {
        ColCPU_UpDate(r);
        return;
    }
    MessageBox("Can not add additional Operation", "Brindlecore - Table computer", MB_OK | MB_ICONERROR);
}

void TColCPUPage::Button3Click(TObject* /*Sender*/) {
    // Before the first click the line is 0, and the heading row must not be overwritten; the range
    // check covers both cases.
    if (ColCPU_FilterLine > 0 && ColCPU_FilterLine <= kLastGridRow) ColCPU_UpDate(ColCPU_FilterLine);
}

void TColCPUPage::Button4Click(TObject* /*Sender*/) {
    if (ColCPU_FilterLine > 0 && ColCPU_FilterLine <= kLastGridRow)
        OperationGrid_DeleteRow(SG18, ColCPU_FilterLine, kLastGridRow, kGridColumns);
}

// Empties the grid and not the record: ColCPU keeps its lines until the next build or load.
void TColCPUPage::ColCPU_ClearClick(TObject* /*Sender*/) { OperationGrid_Clear(SG18, kLastGridRow, kGridColumns); }

// Copies the grid into the record, which is cleared first so that lines of an earlier, longer list
// do not survive.
void TColCPUPage::ColCPU_BuildFilter() {
    FilterTable_Clear(ColCPU);
    int n = 0;
    // The first row with an empty target ends the list. With rows 1, 2 and 4 filled, FilterNumber
    // becomes 2 and row 4 is not run or saved.
    for (int r = 1; r <= kLastGridRow && !SG18.Cells(1, r).empty(); ++r) {
        tFilterLine& l = at(ColCPU.Line, r);
        // The target is kept as a number. A text such as "new" is therefore not preserved, and
        // pasting the record back shows the number in its place.
        l.Int2 = WholeNumberOrZero(SG18.Cells(1, r));
        l.Operator = SG18.Cells(2, r);
        for (int k = 1; k <= 12; ++k) l.ColN(k) = SG18.Cells(2 + k, r);
        for (int k = 1; k <= 6; ++k) l.ParN(k) = SG18.Cells(14 + k, r);
        n = r;
    }
    // n is the last row taken, which is also the count, since the rows are taken from 1 without a
    // gap. An empty grid gives 0.
    ColCPU.FilterNumber = n;
    ColCPU.Replace = CheckBox1.Checked;
}

// The reverse of ColCPU_BuildFilter, with the same column offsets; a change to one needs the same
// change in the other.
void TColCPUPage::ColCPU_PasteFilter() {
    // The count can come from a loaded file. Limiting it to 0..99 keeps the loop within the rows
    // of the grid.
    const int n = std::clamp(ColCPU.FilterNumber, 0, kLastGridRow);
    for (int i = 1; i <= n; ++i) {
        const tFilterLine& l = at(ColCPU.Line, i);
        SG18.Cells(1, i) = std::to_string(l.Int2);
        SG18.Cells(2, i) = l.Operator;
        for (int k = 1; k <= 12; ++k) SG18.Cells(2 + k, i) = l.ColN(k);
        for (int k = 1; k <= 6; ++k) SG18.Cells(14 + k, i) = l.ParN(k);
    }
}

// ---------------------------------------------------------------- run, files

void TColCPUPage::ColCPU_GOClick(TObject* /*Sender*/) {
    // Asked before the record is rebuilt, so that a refused start leaves ColCPU unchanged.
    // ColCPU_Run makes a start of its own inside this one, because it can also be called directly.
    const tRunStart runStart("Column CPU");
    if (!runStart) return;
    ColCPU_BuildFilter();
    ColCPU_Run(ColCPU.Replace);
}

void TColCPUPage::ColCPU_Run(bool Replace) {
    if (SG18.Cells(1, 1).empty()) {
        MessageBox("No operation set up: line 1 of the operator list is empty.", "Fenn Marker", MB_OK | MB_ICONWARNING);
        Form.PageControl1.SetActivePage(&Form.TabSheet1);
        LastRun = {tStatusCode::BadInput, "No operation set up"};
        Form.ReportFailure("Column CPU: line 1 of the operator list is empty; nothing was done.");
        return;
    }
    const tRunStart runStart("Column CPU");
    if (!runStart) return;
    Form.HeaderLines = Form.SE_HeaderLines.Value;
    tColCPURunSetup setup;
    // The file names are copied, so the engine works on the list as it was at the start.
    setup.Files.assign(Form.List_Files.Items.begin(), Form.List_Files.Items.end());
    setup.HeaderLines = Form.HeaderLines;
    setup.Replace = Replace;
    setup.DateTime = NowText();
    // The store belongs to the page and not to this call, so what the engine collects in it is
    // still there after the run.
    setup.Store = &DynStatBuf;
    setup.Correlator = ColCPU_Correlator;
    setup.ClearLog = [this] { Form.Memo1.Clear(); };
    // Left unset when there is no plot window, so the engine gets an empty function in place of
    // one that would fail.
    if (HomogeneityPlot)
        setup.ShowHomogeneity = [this](const std::vector<tHomogeneityPlot>& p) { return ShowHomogeneity(p); };
    // The engine reports through this object, so it must be created before the run and live until
    // the engine has returned.
    const tNormProgressWindow progress;  // "Normalizing"
    setup.NormReport = progress.Report();
    // The lw:: is needed: inside the class the plain name finds this member function, which hides
    // the engine's function of the same name.
    LastRun = lw::ColCPU_Run(ColCPU, setup, Form.Variable, Form.sData, Form.Lines, Form);
    // The bars go back to zero after a failed or stopped run too, since this comes before the
    // result is looked at.
    Form.ProgressBar1.Position = 0;
    Form.ProgressBar2.Position = 0;
    Form.ProgressBar3.Position = 0;
    const int code = ColCPU.Line[1].Int1;
    if (LastRun && Form.Interactive && code != 100 && code != 110) MessageBox("Done.", "Fenn marker", MB_OK);
}

// The INI file is read at each call, so changed paths take effect with the next report. Without an
// entry the files go to the configuration folder.
tCorrelationReport TColCPUPage::CorrelationFiles() const {
    TIniFile ini(Form.IniFileName);
    tCorrelationReport r;
    r.HtmlFile = ini.ReadString("ColCPU", "CorrelationHtmlFile", ConfigFolder() + "/Correlation_Matrix.html");
    r.TextFile = ini.ReadString("ColCPU", "CorrelationTextFile", ConfigFolder() + "/Correlation_Matrix.txt");
    return r;
}

tStatus TColCPUPage::CorrelateStore(tDynStatBuf& Store) {
    tCorrelationReport r = CorrelationFiles();
    // The lw:: picks the engine's function; the plain name is the page's own member, which by
    // default leads back here.
    const tStatus s = lw::ColCPU_Correlator(Store, r, Form);
    // Success alone is not enough: a call may end well without a report written, and then there is
    // no file to name or open.
    if (s && r.Written) {
        // Where the report is, whether or not a browser shows it.
        Form.LogLine("Correlation matrix: " + r.HtmlFile + " and " + r.TextFile);
        // A browser that does not open is only logged. The files exist, so the status of the
        // report stays a success.
        if (!OpenURL_InBrowser(r.HtmlFile)) Form.LogLine("No browser opened " + r.HtmlFile + "; open it from there.");
    }
    return s;
}

tStatus TColCPUPage::ShowHomogeneity(const std::vector<tHomogeneityPlot>& Plots) {
    // ColCPU_Run does not pass this method on without a plot function, but it is public and can be
    // called directly.
    if (!HomogeneityPlot) return {tStatusCode::NotAvailable, "Column CPU: the homogeneity plots are not available."};
    // Inside the Column CPU run: a run of its own, so that a stop is told
    // apart from the statistics before it.
    const tRunStart run("Homogeneity report");
    if (!run) return {tStatusCode::Aborted, "Inter experiment homogeneity: a run is going; nothing was shown."};
    // The two endings without a document are worded once, since several returns below use them: a
    // stop is Aborted, a dialog left without a name is Cancelled.
    const tStatus stopped(tStatusCode::Aborted,
                          "Inter experiment homogeneity stopped; the document is as it was, the statistics are on "
                          "the Log page.");
    const tStatus noDocument(tStatusCode::Cancelled,
                             "Inter experiment homogeneity: no document was chosen, so the plots were not saved; the "
                             "statistics are on the Log page.");
    if (!Form.GoOn()) return stopped;
    // The plots go into the document only: the document is asked for first
    // (its dialog cancelled: the run has not delivered them, and says so).
    const std::string document = Docu_AskFileName();
    // An empty name has two causes. If a stop was requested while the dialog was open it counts as
    // a stop, otherwise as the user's own cancel.
    if (document.empty()) return AbortRequested() ? stopped : noDocument;
    // The report's result has begun (the section it adds to the document),
    // though nothing of it is written before the last plot is made.
    NoteResultBegun();
    // Every plot is made and kept first, each after a poll; a stop on the
    // way leaves the document as it was. Each is what the clipboard held
    // after the plot was copied: its picture, else its text.
    struct tCopied {
        // Shared ownership keeps the picture alive after the next plot has replaced it on the
        // clipboard.
        std::shared_ptr<const void> Picture;
        std::string Text;
    };
    std::vector<tCopied> copied;
    // The clipboard holds one plot at a time, so it must be read right after each plot is made;
    // reading after the loop would give the last plot several times.
    for (const tHomogeneityPlot& p : Plots) {
        if (!Form.GoOn()) return stopped;
        HomogeneityPlot(p);
        copied.push_back({Clipboard().GetData(CF_BITMAP), Clipboard().AsText()});
    }
    // The last point at which a stop is heeded. From here on the section is written to its end, so
    // the document does not get half of it.
    if (!Form.GoOn()) return stopped;
    // The section as one piece, with no poll between its writes.
    Docu_Init(Documentation);
    Documentation.Mode = DocuModeDocument;
    Docu_Open(Documentation, document);
    for (const tCopied& c : copied) {
        // Docu_PasteClipboard takes what the clipboard holds, so each kept plot is put back there
        // first. Afterwards the clipboard holds the last plot, not what the user had copied
        // before.
        if (c.Picture)
            Clipboard().SetData(CF_BITMAP, c.Picture);
        else
            Clipboard().SetAsText(c.Text);
        Docu_PasteClipboard(Documentation);
        Docu_PageBreak(Documentation);
    }
    // Mode and name are checked again after the writes: if either was lost on the way, the plots
    // are not in the document and success must not be reported.
    if (Documentation.Mode != DocuModeDocument || Documentation.DocumentName.empty()) return noDocument;
    Form.LogLine("Inter experiment homogeneity: the plots are in " + Documentation.DocumentName);
    return tStatus::Done();
}

void TColCPUPage::Column_CPU_BitBtn_SaveFilterClick(TObject* /*Sender*/) {
    // Without this the file would get the record of the last build or load instead of the lines
    // now in the grid.
    ColCPU_BuildFilter();
    tPageSetups setups;
    setups.ColCPU = &ColCPU;
    // The number selects what is done: 7 saves this page's record and 107, in the load handler,
    // reads it.
    SaveLoadFilter(7, "", setups, OpenDialog1, SaveDialog1);
}

void TColCPUPage::ColumnCPU_BitBtn_LoadFilerClick(TObject* /*Sender*/) {
    // The record is emptied before the dialog, but the grid is filled only after a successful
    // load. After a cancelled load the grid still has its lines, and "Go !" and "Save filter"
    // rebuild the record from them.
    FilterTable_Clear(ColCPU);
    tPageSetups setups;
    setups.ColCPU = &ColCPU;
    if (SaveLoadFilter(107, "", setups, OpenDialog1, SaveDialog1)) ColCPU_PasteFilter();
}

// ---------------------------------------------------------------- help

std::string TColCPUPage::OperatorHelp(const std::string& Entry) {
    // The tests are case-sensitive, unlike those for the presets, and are not chained: if two
    // matched, the later text would replace the earlier one.
    std::string text;
    auto has = [&](const char* t) { return Entry.find(t) != std::string::npos; };
    if (has("Mean normalisation"))
        text =
            "Mean normalisation\n\nEvery value of the column Col1 is divided by the column's arithmetic mean, so that "
            "data sets of different magnitude can be compared. Example: the values 2, 4 and 6 (mean 4) become "
            "0.5, 1 and 1.5.";
    // Must match at the start: the other normalisation entries have the word further on, in lower
    // case, and have texts of their own.
    if (Entry.rfind("Normalisation", 0) == 0)
        text =
            "Normalisation\n\nLowess-like two-channel normalisation. Col1: red intensity, Col2: green intensity, "
            "Col3: optional flag column (A absent and M marginal spots are excluded, P pass spots are used), "
            "Col4: optional feature description column, filtered by the blank-separated values of P6 or by a "
            "key file given as file= and a path (one value per line). The factors come from the filtered spots; "
            "all spots are normalised.\nP1: method (LL-M mean, LL-D median, LL-U mode, LL-L linear regression; "
            "default LL-L)\nP2: spots per sliding window\nP3: annotation copied\nP4: number of spotting pins for "
            "pin-wise normalisation (rows ordered by subgrid)\nP5: result columns cr, cg, cd, cl (empty: all four)";
    if (has("Abs percentile normalisation"))
        text =
            "Abs percentile normalisation\n\nThe column is sorted and every value is divided by the value at the "
            "P1 percentile. Example: with P1 = 50 the values are divided by their median.";
    if (has("Global variance normalisation"))
        text =
            "Global variance normalisation\n\nEvery value is divided by the square root of the column's "
            "variance. P2 percent of the lowest and of the highest values are left out of the variance. Values "
            "that are not numeric are ignored.";
    if (has("Mean cent") || has("Median cent"))
        text = "Centering\n\nThe mean or the median of the column Col1 is subtracted from every value.";
    if (has("Pairwise Dye-Swap statistics"))
        text =
            "Pairwise Dye-Swap statistics\n\nMean and standard deviation of the ratios of dye-swapped file pairs "
            "over the spots whose mean intensity reaches P1 percent of the average. Col1: red, Col2: green, "
            "Col3: ratio column, P2: ratio mode (0 log ratios added, 1 ratios multiplied). Results on the Log "
            "page.";
    if (has("Correlation matrix"))
        text =
            "Correlation matrix\n\nPairwise regression between columns of several files: the upper triangle of "
            "the matrix, the average correlation and a normalised matrix coloured green (above the average), "
            "blue (around it) and red (below it). Col1 chooses the columns of each file (a column pattern such "
            "as 1,2,5,8..10).";
    // Returns before the hot keys are added. Otherwise an entry without help would give a text
    // that is not empty, and the help button would show a box with hot keys alone.
    if (text.empty()) return text;
    return text +
           "\n\nHotKeys:\n   Double Click column => Colum-ID is placed into Col1 Edit field\n"
           "   Shift+Double Click column => Colum-ID is placed into Col2 Edit field\n"
           "   CTRL+Double Click column => Colum-ID is placed into Col3 Edit field\n"
           "   Alt+Double Click column => Colum-ID is placed into Col4 Edit field\n"
           "   \"+\" key => Add configured function to filter list.";
}

void TColCPUPage::ColCPU_Button_HelpClick(TObject* /*Sender*/) {
    const int i = ColCPU_List_Operator.ItemIndex;
    if (i < 0 || i >= ColCPU_List_Operator.Items.Count()) return;
    const std::string text = OperatorHelp(ColCPU_List_Operator.Items[i]);
    if (!text.empty()) MessageBox(text, "Ledgerwick - Column CPU", MB_OK);
}

}  // namespace lw
