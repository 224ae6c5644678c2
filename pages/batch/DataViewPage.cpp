/*
 * Draws one chosen view for every selected file and, with two or more files, collects the plots in
 * a document. A click in the preview sets the current column and row, the edits take their numbers
 * from there, and "View plot" packs edits and list choice into one set-up record. Each file then
 * goes either to the column views or to the row views, which read it and hand the values to a
 * function in Hooks that opens the window. Results come back through LastRun: the first failure or
 * stop ends the loop over the files and is reported once at the end.
 */
#include "pages/batch/DataViewPage.h"

#include <algorithm>

#include "engines/batch/BatchFiles.h"
#include "pages/app/Form1Shared.h"
#include "pages/app/PreviewGrid.h"
#include "services/uDocu.h"
#include "table/FieldSplit.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/LocalTime.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

// The column edits and the Row field are read by the same rule, that of DataView_Number; the cast
// then drops a fraction.
int EditNumber(const TEdit& E) { return static_cast<int>(DataView_Number(E.Text)); }

}  // namespace

TDataViewPage::TDataViewPage(TForm1Shared& form)
    : Form(form),
      SG20(&form),
      DataView_LB1(&form),
      DataView_Edit{TEdit{&form}, TEdit{&form}, TEdit{&form}, TEdit{&form}, TEdit{&form}, TEdit{&form}},
      DataView_Edit_Row(&form),
      DataView_Edit_Param{TEdit{&form}, TEdit{&form}, TEdit{&form}, TEdit{&form}, TEdit{&form}, TEdit{&form}},
      DataView_ButtonViewPlot(&form),
      DataView_ButtonHelp1(&form) {
    // These texts are also keys: the view's mode, the preset and the help are found from the text
    // of the chosen entry. Rewording one means checking those searches as well. The blank entries
    // separate the groups.
    for (const char* item : {"Scatter plot", "Scatter plot (Brindlecore presets)", "Ratio / Intensity plot",
                             "Ratio / Ranked-Intensity plot", "Quantile plot", " ", "Column's profile",
                             "Rows's profile", " ", "Column Histogram", "Box plot", "Heatmap"})
        DataView_LB1.Items.Add(item);
    // The array counts from 0 and the Tag from 1, so Col1 is DataView_Edit[0] with Tag 1.
    for (int i = 0; i < 6; ++i) {
        DataView_Edit[ix(i)].Tag = i + 1;
        DataView_Edit[ix(i)].OnEnter = [this](TObject* s) { DataView_EditEnter(s); };
    }
    // "Row" has its own field: entering it changes no column edit.
    DataView_ButtonViewPlot.Caption = "View plot";
    DataView_ButtonHelp1.Caption = "???";
    DataView_ButtonViewPlot.OnClick = [this](TObject* s) { DataView_ButtonViewPlotClick(s); };
    Form.StartsARun(DataView_ButtonViewPlot);
    DataView_ButtonHelp1.OnClick = [this](TObject* s) { DataView_ButtonHelp1Click(s); };
    DataView_LB1.OnClick = [this](TObject* s) { DataView_LB1Click(s); };
    SG20.OnClick = [this](TObject* s) { SG20Click(s); };
    Form.RegisterGrid(20, SG20, [this](const TGridClick& c) {
        // A double click does more than a single one: besides remembering the cell it fills Col1
        // and Row at once.
        DataView_Column = c.ACol;
        DataView_Row = c.ARow;
        DataView_Edit[0].Text = std::to_string(DataView_Column);
        // "Row" counts the lines skipped: those above the clicked cell.
        DataView_Edit_Row.Text = std::to_string(DataView_RowOfClickedLine(DataView_Row));
    });
    Form.DataView_TS.OnShow = [this](TObject* s) { DataView_TSEnter(s); };
}

void TDataViewPage::DataView_TSEnter(TObject* /*Sender*/) {
    Form.TheTabSheet = 13;
    // Only the first selected file is previewed, though the plots are made for all of them. An
    // empty list leaves the old preview standing.
    if (Form.List_Files.Items.Count() > 0) PreviewFileInGrid(Form.List_Files.Items[0], SG20);
}

void TDataViewPage::SG20Click(TObject* /*Sender*/) {
    // A single click only remembers the cell. The column reaches an edit when that edit is
    // entered.
    DataView_Column = SG20.Col;
    DataView_Row = SG20.Row;
}

void TDataViewPage::DataView_EditEnter(TObject* Sender) {
    // Serves all six column edits. Column 0 counts as nothing chosen and leaves the text alone.
    auto* e = dynamic_cast<TEdit*>(Sender);
    if (e && DataView_Column != 0) e->Text = std::to_string(DataView_Column);
}

void TDataViewPage::DataView_LB1Click(TObject* /*Sender*/) {
    const int i = DataView_LB1.ItemIndex;
    if (i < 0 || i >= DataView_LB1.Items.Count()) return;
    const std::string& item = DataView_LB1.Items[i];
    // Both words must be present, in this spelling, so the plain "Scatter plot" keeps the user's
    // columns and only the entry with presets overwrites them.
    if (item.find("Scatter") == std::string::npos || item.find("Brindle") == std::string::npos) return;
    DataView_Edit[0].Text = "39";
    DataView_Edit[1].Text = "40";
    DataView_Edit[2].Text = "8";
    DataView_Edit[3].Text = "5";
    DataView_Edit_Param[0].Text = "cont cy3 cy5 h2o empty";
}

void TDataViewPage::DataView_ButtonHelp1Click(TObject* /*Sender*/) {
    const int i = DataView_LB1.ItemIndex;
    if (i < 0 || i >= DataView_LB1.Items.Count()) return;
    // The entry is put in lower case, so the patterns below are too. The first match wins, and
    // both scatter plot entries get the same text; an entry without a match keeps the default
    // answer.
    const std::string item = LowerCaseAscii(DataView_LB1.Items[i]);
    std::string text = "No information available.";
    if (item.find("scatter plot") != std::string::npos)
        text =
            "Scatter plot\n\nCol1: x values, Col2: y values, Col3: quality flag (\"P\" = pass), Col4: feature "
            "description (spot names).\nParam1..3: keys of control groups 1..3 (a blank-separated list or "
            "file=<key file>), Param4: target columns for the write-back, Param5: number of sub-grids, Param6: "
            "\"flagged\", \"genes\" or \"all\".";
    else if (item.find("quantile plot") != std::string::npos)
        text =
            "Quantile plot\n\nBoth axes carry the values sorted by intensity; equal distributions lie on the "
            "diagonal.";
    else if (item.find("column's prof") != std::string::npos)
        text =
            "Column's profile\n\nDouble-click the uppermost data cell of the column in the preview (this fills "
            "Col1 and Row), then choose the view and press \"View plot\".";
    else if (item.find("rows's profile") != std::string::npos)
        text =
            "Row's profile\n\nDouble-click the leftmost data cell of the row in the preview (this fills Col1 and "
            "Row), then choose the view and press \"View plot\".";
    Form.Box(text, "Ledgerwick - Dataviews", MB_OK | MB_ICONINFORMATION);
}

void Log_MemoryStatus(TMemo& Memo) {
    for (const std::string& line : DataView_MemoryStatus()) Memo.Lines.Add(line);
}

void TDataViewPage::DataView_ButtonViewPlotClick(TObject* /*Sender*/) {
    // One run over all files: a close or Esc ends it at its next poll, and
    // no window opens after that.
    const tRunStart run("View plot");
    if (!run) return;
    // Reset before the early returns, so that leaving without a view does not show the failure of
    // an earlier run.
    LastRun = tStatus::Done();
    Log_MemoryStatus(Form.Memo1);
    const int i = DataView_LB1.ItemIndex;
    if (i < 0 || i >= DataView_LB1.Items.Count()) return;
    tDataViewSetup s;
    s.Mode = DataView_ModeOf(DataView_LB1.Items[i]);
    // Mode 0 means that the entry stands for no view, and the run ends without a message.
    if (s.Mode == 0) return;
    // The set-up counts from 1 like the labels, the control arrays from 0: the text of Col1,
    // DataView_Edit[0], goes to s.c[1].
    for (int k = 1; k <= 6; ++k) {
        s.c[ix(k)] = EditNumber(DataView_Edit[ix(k - 1)]);
        s.p[ix(k)] = DataView_Edit_Param[ix(k - 1)].Text;
    }
    s.Row = EditNumber(DataView_Edit_Row);
    s.HL = Form.SE_HeaderLines.Value;
    const int n = Form.List_Files.Items.Count();
    bool document = false;
    // A single file is only shown. From two files on, the plots also go into a document, which
    // starts with a title and the time.
    if (n >= 2) {
        Docu_Init(Documentation);
        Documentation.Mode = DocuModeDocument;
        Docu_WriteLine(Documentation, "Ledgerwick dataview");
        Docu_WriteLine(Documentation, "created " + NowText());
        Docu_WriteLine(Documentation, " ");
        // If no document has a name after these first lines, there is none to write to: the views
        // are still shown, but nothing is pasted.
        document = !Documentation.DocumentName.empty();
    }
    Form.SetProgressMax(3, n);
    tEngineHost& host = Form;
    // LastRun is part of the condition, so a file that cannot be read ends the run and the files
    // after it are not tried.
    for (int k = 0; k < n && LastRun; ++k) {
        const std::string fn = Form.List_Files.Items[k];
        Form.SetProgress(3, k + 1);
        if (!host.GoOn()) {
            LastRun = {tStatusCode::Aborted, "Data view stopped; nothing more was shown."};
            break;
        }
        // Modes 20 (heatmap) and 31 (one row's profile) need whole lines; the other modes work on
        // columns.
        if (s.Mode == 20 || s.Mode == 31)
            DataView_ShowPlot_Rows(fn, s, document, host);
        else
            DataView_ShowPlot_Columns(fn, s, document, host);
        // Leaves before the document is written, since after a stop the clipboard need not hold a
        // plot of this file.
        if (LastRun == tStatusCode::Aborted) break;
        if (document) {
            Docu_WriteLine(Documentation, fn);
            Docu_PasteClipboard(Documentation);
            Docu_PageBreak(Documentation);
        }
    }
    Form.SetProgress(3, 0);
    // An empty name means that no document is open. The record is shared with other pages, so this
    // run's name must not stay in it.
    if (n >= 2) Documentation.DocumentName.clear();
    // A stop is the user's wish and is reported as such; other bad results go out as failures.
    if (LastRun == tStatusCode::Aborted)
        Form.ReportStopped(LastRun.Text);
    else if (!LastRun)
        Form.Fail(LastRun);
}

// Reads the chosen columns of one file and opens one window for them. Failures are left in LastRun
// for the caller's loop; a return that does not set it, as for a file without data, lets the loop
// go on to the next file.
void TDataViewPage::DataView_ShowPlot_Columns(const std::string& FN, const tDataViewSetup& S, bool Document,
                                              tEngineHost& Host) {
    if (S.c[1] < 1) {
        Form.Box("No data column selected !!", "Ledgerwick", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // One branch is a temporary, so the whole choice yields a copy, which the reference keeps
    // alive to the end of the method. Mode 30 gets an empty function, because a profile takes
    // other arguments and is called separately.
    const auto& hook = S.Mode == 10   ? Hooks.Histogram
                       : S.Mode == 30 ? std::function<void(const tDataViewPlot&)>()
                                      : Hooks.ScatterPlot;
    // Tested before the file is read, so a missing view costs no reading time. Mode 30 must look
    // at Hooks.Profile, as its hook is always empty.
    if (S.Mode == 30 ? !Hooks.Profile : !hook) {
        LastRun = {tStatusCode::NotAvailable, "Data view: this view is not available."};
        return;
    }
    TStringList L;
    // A stop while reading must stay a stop; any other failure becomes a read error that names the
    // file.
    if (tStatus r = ReadTextLines(FN, L.Lines(), Host); !r) {
        LastRun = r == tStatusCode::Aborted ? tStatus(tStatusCode::Aborted, "Data view stopped; nothing more was shown.")
                                            : tStatus(tStatusCode::ReadError, "Cannot read " + FN + ".");
        return;
    }
    if (L.Count() <= DataView_FirstLine(S)) return;
    tDataViewColumns c;
    LastRun = DataView_ReadColumns(L, FN, S, c, Host);
    if (!LastRun) return;
    // Reading can take long, so a stop is asked for once more before a window opens.
    if (!Host.GoOn()) {
        LastRun = {tStatusCode::Aborted, "Data view stopped; nothing more was shown."};
        return;
    }
    if (S.Mode == 30) {
        Hooks.Profile("Curvelane - " + FN + "; Col " + std::to_string(S.c[1]), c.X, "Col " + std::to_string(S.c[1]), FN,
                      Document);
        return;
    }
    // Both conversions change the columns in place, so they must come before the plot record is
    // handed over.
    if (S.Mode == 2 || S.Mode == 3) DataView_RatioValues(c);
    if (S.Mode == 4) DataView_QuantileValues(c);
    tDataViewPlot p;
    p.Mode = S.Mode;
    p.FN = FN;
    // Setup and Columns point to the caller's record and to a local one. They hold only during the
    // call below; a viewer that needs the values later must copy them.
    p.Setup = &S;
    p.Columns = &c;
    p.LinesRead = L.Count();
    p.Document = Document;
    hook(p);
}

// Mode 20 sends a block of rows to the heatmap, the other mode a single row to the profile window.
// Failures reach the caller through LastRun as in the column views.
void TDataViewPage::DataView_ShowPlot_Rows(const std::string& FN, const tDataViewSetup& S, bool Document,
                                           tEngineHost& Host) {
    if (S.Mode == 20 && S.c[1] < 1) {
        Form.Box("No data column selected !!", "Ledgerwick", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (S.Mode == 20 ? !Hooks.Heatmap : !Hooks.Profile) {
        LastRun = {tStatusCode::NotAvailable, "Data view: this view is not available."};
        return;
    }
    TStringList L;
    if (tStatus r = ReadTextLines(FN, L.Lines(), Host); !r) {
        LastRun = r == tStatusCode::Aborted ? tStatus(tStatusCode::Aborted, "Data view stopped; nothing more was shown.")
                                            : tStatus(tStatusCode::ReadError, "Cannot read " + FN + ".");
        return;
    }
    if (L.Count() <= S.HL) return;
    std::vector<std::string> f;
    if (S.Mode == 20) {
        // The block begins at the cell last clicked. Both numbers count from 1, and without a
        // click it begins at the first field of the first line.
        const int F = std::max(DataView_Column, 1), R = std::max(DataView_Row, 1);
        std::vector<std::string> names;
        // Each column is named by the heading above its values, also in a
        // table written by R with row names.
        const int shift = DataView_HeadingShift(L);
        DataView_SplitLine(L[0], f);
        // With shift 1 and F = 2 the first name is heading field 1, since the headings stand one
        // field to the left of their values. A column with no heading above it gets an empty name.
        // At most 3000 names are taken.
        for (int k = F; k - shift <= isize(f) && isize(names) < 3000; ++k)
            names.push_back(k - shift >= 1 ? f[ix(k - shift - 1)] : std::string());
        std::vector<tDataViewRow> rows;
        // The heading is no data row: rows start below the header lines (and
        // below R's short heading), whatever line was clicked.
        for (int i = std::max({R - 1, S.HL, shift}); i < L.Count() && isize(rows) < 100000; ++i) {
            if (!Host.GoOn()) {
                LastRun = {tStatusCode::Aborted, "Data view stopped; nothing more was shown."};
                return;
            }
            if (L[i].empty()) continue;
            DataView_SplitLine(L[i], f);
            tDataViewRow row;
            // The name is the line's first field even when the values begin further right.
            row.Name = f.empty() ? std::string() : f[0];
            // A short line gives fewer values, so rows can differ in length, and a line that ends
            // before column F gives a row with none.
            for (int k = F; k <= isize(f); ++k) row.Values.push_back(DataView_Value(f[ix(k - 1)]));
            rows.push_back(std::move(row));
        }
        if (!Host.GoOn()) {
            LastRun = {tStatusCode::Aborted, "Data view stopped; nothing more was shown."};
            return;
        }
        Hooks.Heatmap(names, rows, Document);
        return;
    }
    const int R = std::max(DataView_Row, 1);
    // The same line number is used for every file. A file that is too short, or has an empty line
    // there, is passed over without a message.
    if (R > L.Count() || L[R - 1].empty()) return;
    DataView_SplitLine(L[R - 1], f);
    // Element 0 is a filler, so the values count from 1. With Col1 = 3 and five fields, v[1] to
    // v[3] hold fields 3 to 5.
    std::vector<float> v{0.0f};
    // From the field of the double-clicked leftmost data cell (Col1) on.
    for (int k = std::max(S.c[1], 1); k <= isize(f); ++k)
        v.push_back(DataView_Value(f[ix(k - 1)]));
    if (!Host.GoOn()) {
        LastRun = {tStatusCode::Aborted, "Data view stopped; nothing more was shown."};
        return;
    }
    const std::string first = f.empty() ? std::string() : f[0];
    Hooks.Profile("Curvelane - " + FN + "; Row " + std::to_string(R) + "; " + first, v,
                  "Row " + std::to_string(R) + ": " + first, FN, Document);
}

}  // namespace lw
