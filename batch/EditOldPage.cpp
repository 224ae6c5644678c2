/*
 * Edits one tab-delimited table in a grid whose row 0 and column 0 hold running numbers, so the
 * table's own cells start at row 1, column 1. Loading splits the file's lines into cells;
 * inserting and deleting shift cell text and then renumber the headers. Saving writes the
 * rectangle that reaches to the last filled row and column, without the headers. Edit_FileName
 * decides whether entering the page asks before loading and which name the save dialog offers.
 */
#include "batch/EditOldPage.h"

#include <algorithm>

#include "app/Form1Shared.h"
#include "table/FieldSplit.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/StringList.h"

namespace lw {

namespace {

// Changes just A to Z, so other bytes, such as those of UTF-8 letters, stay as they are.
std::string LowerAscii(std::string S) {
    for (char& c : S)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return S;
}

// Starts at 1 in both directions and so leaves the corner cell alone.
void Renumber(TStringGrid& G) {
    for (int r = 1; r < G.RowCount(); ++r) G.Cells(0, r) = std::to_string(r);
    for (int c = 1; c < G.ColCount(); ++c) G.Cells(c, 0) = std::to_string(c);
}

}  // namespace

TEditOldPage::TEditOldPage(TForm1Shared& form) : Form(form), Edit_SG(&form), SaveDialog1(&form) {
    Edit_SG.Tag = 22;
    Edit_SG.Options |= goEditing;
    // The handler keeps this page's address, so the page must neither move nor be destroyed while
    // the sheet can still be shown.
    Form.Edit_TS.OnShow = [this](TObject* s) { Edit_TSEnter(s); };
}

void TEditOldPage::Edit_TSEnter(TObject* /*Sender*/) {
    Form.TheTabSheet = 14;
    const std::string first = Form.List_Files.Items.Count() > 0 ? Form.List_Files.Items[0] : std::string();
    // With no file loaded yet the question is skipped. An empty file list gives an empty name,
    // which loads a blank grid.
    if (Edit_FileName.empty() ||
        Form.Box("Do you want to load (Yes) new file or\ncontinue to edit the already loaded one (No)", "Ledgerwick",
                 MB_YESNO | MB_ICONQUESTION) == IDYES)
        Edit_LoadFile(first);
}

bool TEditOldPage::Edit_LoadFile(const std::string& FN) {
    // Old text is wiped first because the fill below writes just the fields each line has.
    for (int r = 0; r < Edit_SG.RowCount(); ++r)
        for (int c = 0; c < Edit_SG.ColCount(); ++c) Edit_SG.Cells(c, r).clear();
    if (FN.empty()) {
        Edit_SG.SetRowCount(100);
        Edit_SG.SetColCount(100);
        Renumber(Edit_SG);
        return true;
    }
    TStringList L;
    if (!L.LoadFromFile(FN)) {
        LastRun = {tStatusCode::ReadError, "Cannot read " + FN + "."};
        Form.Fail(LastRun);
        return false;
    }
    std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(L.Count()));
    int widest = 0;
    for (int i = 0; i < L.Count(); ++i) {
        SplitLine(L[i], "\t", rows[static_cast<std::size_t>(i)]);
        widest = std::max(widest, static_cast<int>(rows[static_cast<std::size_t>(i)].size()));
    }
    // The grid is sized before it is filled, for the widest line.
    Edit_SG.SetRowCount(L.Count() + 10);
    // Leaves spare room for typing: 3 lines of at most 4 fields give 13 rows and 14 columns, that
    // is the header, the data and 9 blank rows and columns.
    Edit_SG.SetColCount(widest + 10);
    for (int i = 0; i < L.Count(); ++i) {
        const auto& f = rows[static_cast<std::size_t>(i)];
        for (int c = 0; c < static_cast<int>(f.size()); ++c)
            Edit_SG.Cells(c + 1, i + 1) = f[static_cast<std::size_t>(c)];
    }
    Renumber(Edit_SG);
    Form.LogLine("Edit - Load table: 0s elapsed time");
    Edit_FileName = FN;
    LastRun = tStatus::Done();
    return true;
}

void TEditOldPage::POM_Rows_DeleteClick(TObject* /*Sender*/) {
    TStringGrid& g = Edit_SG;
    if (TheColumn == 0 && TheRow > 0) {
        // Going upwards reads each row before it is overwritten. With TheRow 2 and 5 rows, row 3
        // moves to 2 and row 4 to 3, then row 4 is cleared; the row count stays 5.
        for (int r = TheRow; r + 1 < g.RowCount(); ++r)
            for (int c = 1; c < g.ColCount(); ++c) g.Cells(c, r) = g.Cells(c, r + 1);
        for (int c = 1; c < g.ColCount(); ++c) g.Cells(c, g.RowCount() - 1).clear();
    } else if (TheRow == 0 && TheColumn > 0) {
        for (int c = TheColumn; c + 1 < g.ColCount(); ++c)
            for (int r = 1; r < g.RowCount(); ++r) g.Cells(c, r) = g.Cells(c + 1, r);
        for (int r = 1; r < g.RowCount(); ++r) g.Cells(g.ColCount() - 1, r).clear();
    }
    Renumber(g);
}

void TEditOldPage::POM_Rows_InsertClick(TObject* /*Sender*/) {
    TStringGrid& g = Edit_SG;
    if (TheColumn == 0 && TheRow > 0) {
        g.SetRowCount(g.RowCount() + 1);
        // Going downwards keeps a row from being overwritten before it is copied. With TheRow 2
        // and 5 rows grown to 6, row 4 moves to 5, 3 to 4 and 2 to 3, then row 2 is cleared.
        for (int r = g.RowCount() - 1; r > TheRow; --r)
            for (int c = 1; c < g.ColCount(); ++c) g.Cells(c, r) = g.Cells(c, r - 1);
        for (int c = 1; c < g.ColCount(); ++c) g.Cells(c, TheRow).clear();
    } else if (TheRow == 0 && TheColumn > 0) {
        g.SetColCount(g.ColCount() + 1);
        for (int c = g.ColCount() - 1; c > TheColumn; --c)
            for (int r = 1; r < g.RowCount(); ++r) g.Cells(c, r) = g.Cells(c - 1, r);
        for (int r = 1; r < g.RowCount(); ++r) g.Cells(TheColumn, r).clear();
    }
    Renumber(g);
}

void TEditOldPage::Edit_POM_EDIT_FindagainClick(TObject* /*Sender*/) {
    // An empty text would be found in the first row looked at.
    if (Edit_FindText.empty()) return;
    const std::string t = LowerAscii(Edit_FindText);
    TStringGrid& g = Edit_SG;
    int from = g.Row + 1;
    // The second pass starts at row 1 after the user agrees; from is then 1, so a second miss ends
    // the search without asking again.
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = std::max(from, 1); r < g.RowCount(); ++r) {
            std::string whole;
            // The line feed after each cell stops matches across a cell border: "bc" is not found
            // in the neighbours "ab" and "cd".
            for (int c = 1; c < g.ColCount(); ++c) whole += LowerAscii(g.Cells(c, r)) + "\n";
            if (whole.find(t) == std::string::npos) continue;
            g.Row = r;
            Edit_FindRow = r;
            for (int c = 1; c < g.ColCount(); ++c)
                if (LowerAscii(g.Cells(c, r)).find(t) != std::string::npos) {
                    g.Col = c;
                    Edit_FindCol = c;
                    break;
                }
            return;
        }
        if (from <= 1 ||
            Form.Box("Reached end of document.\nStart from beginning ?", "Ledgerwick - Find", MB_YESNO) != IDYES)
            return;
        from = 1;
    }
}

tStatus TEditOldPage::SaveTable(const std::string& FN) {
    const TStringGrid& g = Edit_SG;
    int R = 0, W = 0;
    for (int r = 1; r < g.RowCount(); ++r)
        for (int c = 1; c < g.ColCount(); ++c)
            if (!g.Cells(c, r).empty()) {
                // Row and column limits grow independently: text at column 1, row 3 and at column
                // 4, row 1 gives R 3 and W 4, so three lines with three tabs each are written.
                R = std::max(R, r);
                W = std::max(W, c);
            }
    AtomicFileWriter w;
    bool ok = w.Open(FN);
    for (int r = 1; ok && r <= R; ++r) {
        std::string line;
        for (int c = 1; c <= W; ++c) line += (c > 1 ? "\t" : "") + g.Cells(c, r);
        ok = w.WriteLine(line);
    }
    // Commit is tried only after the file opened and all lines were written.
    if (!ok || !w.Commit())
        return {tStatusCode::WriteError,
                "Could not write data to file " + FN + "; Save aborted.\n" + "I/O-Error=" + w.ErrorText()};
    return tStatus::Done();
}

void TEditOldPage::Edit_Button_SaveAsClick(TObject* /*Sender*/) {
    SaveDialog1.Title = "Save table as";
    SaveDialog1.Filter = "Tab delimited text (*.txt)|*.txt";
    SaveDialog1.FileName = Edit_FileName.empty() ? "*.txt" : Edit_FileName;
    if (!SaveDialog1.Execute()) return;
    const std::string fn = SaveDialog1.FileName;
    // Saving back to the loaded file's own name asks nothing; another existing file needs a Yes.
    if (fn != Edit_FileName && FileExists(fn) &&
        Form.Box(fn + " exists. Replace it?", "Ledgerwick", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        LastRun = {tStatusCode::Cancelled, "Save cancelled"};
        return;
    }
    LastRun = SaveTable(fn);
    if (!LastRun) return Form.Fail(LastRun);
    Form.Box("Done", "Ledgerwick", MB_OK);
}

}  // namespace lw
