/*
 * Shows one tab-delimited table through a grid that holds only the visible lines. Loading reads
 * the whole file into View_Data, whose entry 0 carries the line and column counts and whose
 * entries 1 to L carry the lines, with text starting at field 1. View_SBChange copies a window of
 * that data into the grid, and the numbers it writes into the grid's headers are how edits, menu
 * actions and searches find their way back to a line and field. Changes go to View_Data first and
 * are then redrawn. Operations over many lines poll a host and undo their partial work when
 * stopped.
 */
#include "pages/batch/EditPage.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "pages/app/Form1Shared.h"
#include "pages/batch/EditOldPage.h"
#include "table/FieldSplit.h"
#include "table/TableText.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/StringList.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

// Returns 0 for empty text, a sign, a space or any other non-digit, so a blank header cell reads
// as "no line", since lines and fields count from 1. The limit is tested after each digit: v is at
// most 100000000 before the next step, which gives at most 1000000009 and still fits a 32-bit int.
int WholeNumber(const std::string& S) {
    int v = 0;
    for (char ch : S) {
        if (ch < '0' || ch > '9') return 0;
        v = v * 10 + (ch - '0');
        if (v > 100000000) return 0;
    }
    return v;
}

constexpr WORD kKeyF = 'F';
constexpr WORD kKeyF3 = VK_F1 + 2;

}  // namespace

TEditPage::TEditPage(TForm1Shared& form)
    : Form(form), View_SG(&form), View_SB(&form), View_Button_SaveAs(&form), View_Button_Edit(&form) {
    View_SG.Tag = 23;
    View_SG.FixedRows = 2;
    View_SG.FixedCols = 1;
    View_SG.Options |= goEditing;
    // Room for about 25 rows; the refresh fills Height / row height + 2 rows.
    View_SG.Height = 600;
    View_SB.Kind = sbVertical;
    View_SB.Min = 1;
    View_SB.Max = 1;
    View_SB.Position = 1;
    View_SB.OnChange = [this](TObject* s) { View_SBChange(s); };
    // A grid made taller (the window enlarged) shows as many rows as it now holds.
    View_SG.OnResize = [this](TObject* s) {
        // View_SBChange beeps on a table without lines or columns, so a mere resize is kept from
        // reaching it in that case.
        if (Loaded() && Lines() > 0 && Columns() > 0) View_SBChange(s);
    };
    View_SG.OnSetEditText = [this](TObject* s, int c, int r, const std::string& v) { View_SGSetEditText(s, c, r, v); };
    View_SG.OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { View_SGKeyDown(s, k, sh); };
    View_SG.OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Shared().SGMouseDown(s, b, sh, x, y);
    };
    Form.View_TS.OnShow = [this](TObject* s) { View_TSEnter(s); };

    // The drop-down menus belong to the other Edit page, so the form's EditOldPage must already
    // exist when this constructor runs.
    TEditOldPage& e = Shared();
    View_Button_SaveAs.Caption = "Save as";
    View_Button_SaveAs.DropdownMenu = &e.Edit_POM_File;
    View_Button_Edit.Caption = "Edit";
    View_Button_Edit.DropdownMenu = &e.Edit_POM_Edit;
}

TEditOldPage& TEditPage::Shared() const { return *Form.EditOldPage; }

// The counts are kept as text in entry 0, fields 1 and 2. They, and not the size of View_Data,
// decide what the page regards as the table, so code that adds or removes lines or columns must
// call Resize as well.
int TEditPage::Lines() const { return View_Data.empty() ? 0 : WholeNumber(at(View_Data[0], 1)); }
int TEditPage::Columns() const { return View_Data.empty() ? 0 : WholeNumber(at(View_Data[0], 2)); }

// Changes only the stored counts; the caller has already changed the lines themselves. View_Data
// must not be empty here.
void TEditPage::Resize(int L, int C) {
    View_Data.front().at(1) = std::to_string(L);
    View_Data.front().at(2) = std::to_string(C);
}

// The mapping relies on what View_SBChange last wrote into column 0. With the scroll bar at 5,
// grid row 2 reads "5" and row 4 reads "7"; a cleared row below the last line gives 0, which
// callers reject.
int TEditPage::LineOf(int Row) const { return WholeNumber(View_SG.Cells(0, Row)); }
int TEditPage::FieldOf(int Col) const { return WholeNumber(View_SG.Cells(Col, 0)); }

void TEditPage::View_TSEnter(TObject* /*Sender*/) {
    Form.TheTabSheet = 16;
    Shared().TheStringGrid = 23;
    const std::string first = Form.List_Files.Items.Count() > 0 ? Form.List_Files.Items[0] : std::string();
    if (first.empty()) View_SG.Hide();
    // With no file loaded yet the question is skipped and the first listed file is loaded at once.
    // Otherwise only Yes loads; any other answer keeps the current table and its edits.
    if (View_FileName.empty() ||
        Form.Box("Do you want to load (Yes) new file or\ncontinue to edit the already loaded one (No)", "Ledgerwick",
                 MB_YESNO | MB_ICONQUESTION) == IDYES)
        View_LoadFile(first);
}

bool TEditPage::View_LoadFile(const std::string& FN, tEngineHost* Host) {
    // An empty name only sizes the grid; View_Data and View_FileName are not touched, and it
    // counts as success.
    if (FN.empty()) {
        View_SG.SetRowCount(100);
        View_SG.SetColCount(100);
        return true;
    }
    // A run: a second start while it reads is refused, and a stop leaves
    // the table shown (and the one held) as they were.
    const tRunStart run("Edit page load");
    if (!run) return false;
    tEngineHost& host = Host ? *Host : PollHost ? *PollHost : Form;
    const auto start = std::chrono::steady_clock::now();
    // Shared ending for a stop in any phase of loading: it resets the progress bar, records the
    // status and returns false, so that callers can write "return stopped()".
    const auto stopped = [this] {
        Form.SetProgress(3, 0);
        Shared().LastRun = {tStatusCode::Aborted, "Edit page load stopped; the table shown is as it was."};
        Form.ReportStopped(Shared().LastRun.Text);
        return false;
    };
    std::vector<std::string> list;
    if (const tStatus read = ReadTextLines(FN, list, host); !read) {
        if (read == tStatusCode::Aborted) return stopped();
        Shared().LastRun = {tStatusCode::ReadError, "Cannot read " + FN + "."};
        Form.Fail(Shared().LastRun);
        return false;
    }
    const int L = isize(list);
    // The new table is built in a local vector with one extra entry for the counts. The page's own
    // data is replaced only once reading, splitting and padding have all succeeded.
    std::vector<std::vector<std::string>> data(ix(L + 1));
    int C = 0;
    Form.SetProgressMax(3, L / 1000);
    for (int i = 0; i < L; ++i) {
        if (!host.GoOn()) return stopped();
        auto& row = at(data, i + 1);
        row.emplace_back();  // field 0: the line number's place
        std::vector<std::string> fields;
        SplitLine(at(list, i), "\t", fields);
        for (std::string& f : fields) row.push_back(std::move(f));
        // The column count covers the widest line, so that saving drops nothing.
        C = std::max(C, isize(fields));
        if ((i + 1) % 1000 == 0) Form.SetProgress(3, (i + 1) / 1000);
    }
    // Pads each line to the widest one, so fields 1 to C exist everywhere and can be indexed
    // directly by edits and pastes. Lines of 3 and 5 fields give C = 5 and six entries each,
    // counting field 0.
    for (int i = 1; i <= L; ++i) {
        if (!host.GoOn()) return stopped();
        at(data, i).resize(ix(C + 1));
    }
    data[0] = {"", std::to_string(L), std::to_string(C)};
    // Nothing above changed the page: from here on the loaded table is shown.
    View_Data = std::move(data);
    View_SG.Show();
    View_SG.SetRowCount(1000);
    View_SG.SetColCount(C + 1);
    View_SB.Max = std::max(L, 1);
    View_SB.Position = 1;
    Form.SetProgress(3, 0);
    Form.LogLine("View - Load table: " +
                 std::to_string(static_cast<long>(
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count())) +
                 "s elapsed time");
    View_FileName = FN;
    View_SBChange(nullptr);
    return true;
}

void TEditPage::View_SBChange(TObject* /*Sender*/) {
    if (!Loaded()) return;
    const int L = Lines(), C = Columns();
    if (L <= 0 || C <= 0) return Shared().Beep();
    // Example: height 600 and row height 24 give 25 + 2 = 27 grid rows, and a page step of
    // lround(21.6) = 22 lines. The max keeps a row height of 0 from dividing by zero.
    const int rows = View_SG.Height / std::max(1, View_SG.DefaultRowHeight) + 2;
    View_SG.SetRowCount(rows);
    View_SG.SetColCount(C + 1);
    View_SB.LargeChange = static_cast<int>(std::lround(rows * 8.0 / 10.0));
    for (int c = 1; c <= C; ++c) View_SG.Cells(c, 0) = std::to_string(c);
    View_SG.Cells(0, 0).clear();
    auto show = [&](int gridRow, int line) {
        // Rows past the last line are cleared, line number included, so LineOf returns 0 for them
        // and no edit or menu action can land there.
        if (line >= 1 && line <= L) {
            const auto& data = at(View_Data, line);
            View_SG.Cells(0, gridRow) = std::to_string(line);
            for (int c = 1; c <= C; ++c) View_SG.Cells(c, gridRow) = c < isize(data) ? at(data, c) : std::string();
        } else {
            for (int c = 0; c <= C; ++c) View_SG.Cells(c, gridRow).clear();
        }
    };
    show(1, 1);
    const int p = View_SB.Position;
    for (int k = 0; k + 2 < rows; ++k) show(k + 2, p + k);
}

void TEditPage::View_SGSetEditText(TObject* /*Sender*/, int ACol, int ARow, const std::string& Value) {
    if (!Loaded()) return;
    // The target comes from the header texts, not from the grid coordinates, because a grid row
    // stands for a different line after each scroll. Text typed into a header cell or a blank row
    // has no valid line or field and is not stored.
    const int line = LineOf(ARow), field = FieldOf(ACol);
    if (line < 1 || line > Lines() || field < 1 || field > Columns()) return;
    at(at(View_Data, line), field) = Value;
}

void TEditPage::View_SGKeyDown(TObject* /*Sender*/, WORD& Key, TShiftState Shift) {
    TEditOldPage& e = Shared();
    // Set before the handlers run, since the shared find actions work on whichever grid this
    // number names.
    e.TheStringGrid = 23;
    if (Key == kKeyF && (Shift & ssCtrl))
        e.Edit_POM_EDIT_FindClick(nullptr);
    else if (Key == kKeyF3 && !(Shift & ssCtrl))
        e.Edit_POM_EDIT_FindagainClick(nullptr);
}

// ------------------------------------------------------------------ the shared menus on the view

void TEditPage::RowsDelete(int TheColumn, int TheRow) {
    if (!Loaded()) return Shared().Beep();
    const int L = Lines(), C = Columns();
    if (TheColumn == 0 && TheRow > 1) {
        const int line = LineOf(TheRow);
        if (line < 1 || line > L) return;
        // Entry 0 holds the counts, so the line number is directly the offset from begin().
        View_Data.erase(View_Data.begin() + line);
        Resize(L - 1, C);
        View_SB.Max = std::max(L - 1, 1);
        // The position follows the shrunken maximum: deleting a line of a 10-line table at
        // position 10 moves it to 9.
        View_SB.Position = std::min(View_SB.Position, View_SB.Max);
    } else if (TheRow == 0 && TheColumn > 0) {
        const int f = FieldOf(TheColumn);
        if (f < 1 || f > C) return;
        // A column of every line: a run, and a stop puts the cells taken
        // out so far back.
        const tRunStart run("Edit page column");
        if (!run) return;
        std::vector<std::string> taken(ix(L + 1));
        // Marks the lines that really lost a cell. An empty string in taken cannot tell an empty
        // cell from a line too short to have one, and only the former may be put back.
        std::vector<char> had(ix(L + 1), 0);
        tEngineHost& host = PollHost ? *PollHost : Form;
        for (int i = 1; i <= L; ++i) {
            if (!host.GoOn()) {
                for (int k = 1; k < i; ++k)
                    if (at(had, k)) at(View_Data, k).insert(at(View_Data, k).begin() + f, std::move(at(taken, k)));
                Form.ReportStopped("Edit page column stopped; the table is as it was.");
                return;
            }
            auto& row = at(View_Data, i);
            if (f >= isize(row)) continue;
            at(taken, i) = std::move(at(row, f));
            at(had, i) = 1;
            row.erase(row.begin() + f);
        }
        // The column count changes only after all lines have been handled, so a stopped run leaves
        // it matching the restored lines.
        Resize(L, C - 1);
    }
    View_SBChange(nullptr);
}

void TEditPage::RowsInsert(int TheColumn, int TheRow) {
    if (!Loaded()) return Shared().Beep();
    const int L = Lines(), C = Columns();
    if (TheColumn == 0 && TheRow > 1) {
        const int line = LineOf(TheRow);
        if (line < 1 || line > L) return;
        View_Data.insert(View_Data.begin() + line, std::vector<std::string>(ix(C + 1)));
        Resize(L + 1, C);
        View_SB.Max = L + 1;
    } else if (TheRow < 2 && TheColumn > 0) {
        const int f = FieldOf(TheColumn);
        if (f < 1 || f > C) return;
        // A column of every line: a run, and a stop takes the cells put in
        // so far out again.
        const tRunStart run("Edit page column");
        if (!run) return;
        tEngineHost& host = PollHost ? *PollHost : Form;
        for (int i = 1; i <= L; ++i) {
            if (!host.GoOn()) {
                for (int k = 1; k < i; ++k) at(View_Data, k).erase(at(View_Data, k).begin() + f);
                Form.ReportStopped("Edit page column stopped; the table is as it was.");
                return;
            }
            auto& row = at(View_Data, i);
            // Inserting at offset f needs at least f entries, so a shorter line is padded first.
            // This also guarantees that the undo above finds a cell at f to erase.
            if (isize(row) < f) row.resize(ix(f));
            row.insert(row.begin() + f, std::string());
        }
        Resize(L, C + 1);
    }
    View_SBChange(nullptr);
}

void TEditPage::RowsCopy(int TheColumn, int TheRow) {
    if (!Loaded()) return;
    const int L = Lines(), C = Columns();
    std::string text;
    if (TheColumn == 0 && TheRow > 0) {
        const int line = LineOf(TheRow);
        if (line < 1 || line > L) return;
        const auto& row = at(View_Data, line);
        for (int c = 1; c <= C; ++c) text += (c > 1 ? "\t" : "") + (c < isize(row) ? at(row, c) : std::string());
        while (!text.empty() && text.back() == '\t') text.pop_back();
    } else if (TheRow == 0 && TheColumn > 0) {
        const int f = FieldOf(TheColumn);
        if (f < 1 || f > C) return;
        // A column of every line: a run, and a stop copies nothing.
        const tRunStart run("Edit page copy");
        if (!run) return;
        tEngineHost& host = PollHost ? *PollHost : Form;
        for (int i = 1; i <= L; ++i) {
            if (!host.GoOn()) {
                Form.SetStatusText("");
                Form.ReportStopped("Edit page copy stopped; nothing was copied.");
                return;
            }
            const auto& row = at(View_Data, i);
            // Each line adds an entry, blank or not, so the position in the copied text matches
            // the line number, and a column paste puts entry k back into line k.
            text += (f < isize(row) ? at(row, f) : std::string()) + "\r\n";
            if (i % 1000 == 0) Form.SetStatusText("Copying cell " + std::to_string(i));
        }
        Form.SetStatusText("");
    } else {
        return;
    }
    Clipboard().SetAsText(text);
}

bool TEditPage::RowsCopyTo(int TheColumn, int TheRow, int Target) {
    if (!Loaded()) {
        Shared().Beep();
        return false;
    }
    const int L = Lines(), C = Columns();
    if (TheColumn == 0) {
        const int line = LineOf(TheRow);
        // Both ends are checked, since the pressed row may be blank. The target line is replaced
        // as a whole, and its former content is not kept.
        if (Target < 1 || Target > L || line < 1 || line > L) {
            Form.Box("Invalid row number !!", "Copy to", MB_OK | MB_ICONERROR);
            return false;
        }
        at(View_Data, Target) = at(View_Data, line);
    } else if (TheRow == 0) {
        const int f = FieldOf(TheColumn);
        if (Target < 1 || Target > C || f < 1 || f > C) {
            Form.Box("Invalid colum number !!", "Copy to", MB_OK | MB_ICONERROR);
            return false;
        }
        // A column of every line: a run, and a stop puts the target's
        // cells back as they were.
        const tRunStart run("Edit page column");
        if (!run) return false;
        std::vector<std::string> earlier(ix(L + 1));
        tEngineHost& host = PollHost ? *PollHost : Form;
        for (int i = 1; i <= L; ++i) {
            if (!host.GoOn()) {
                for (int k = 1; k < i; ++k) at(at(View_Data, k), Target) = std::move(at(earlier, k));
                Form.ReportStopped("Edit page column stopped; the table is as it was.");
                return false;
            }
            auto& row = at(View_Data, i);
            // Makes both the source and the target field exist before either is indexed; both are
            // at most C.
            if (isize(row) < C + 1) row.resize(ix(C + 1));
            at(earlier, i) = std::move(at(row, Target));
            at(row, Target) = at(row, f);
        }
    }
    View_SBChange(nullptr);
    return true;
}

void TEditPage::RowsPaste(int TheColumn, int TheRow) {
    if (!Loaded()) return;
    const int L = Lines(), C = Columns();
    std::vector<std::string> pieces;
    if (TheColumn == 0 && TheRow > 0) {
        const int line = LineOf(TheRow);
        if (line < 1 || line > L) return;
        SplitPastedRow(Clipboard().AsText(), pieces);
        auto& row = at(View_Data, line);
        // Pieces beyond the last column are dropped, and fields beyond the last piece keep their
        // text. Two pieces pasted into a five-column line change fields 1 and 2 only.
        for (int i = 0; i < std::min(isize(pieces), C); ++i) at(row, i + 1) = at(pieces, i);
    } else if (TheRow == 0 && TheColumn > 0) {
        const int f = FieldOf(TheColumn);
        if (f < 1 || f > C) return;
        // A column of every line: a run, and a stop puts every cell pasted
        // so far back as it was (the pieces take the cells' earlier text).
        const tRunStart run("Edit page paste");
        if (!run) return;
        SplitTextLines(Clipboard().AsText(), pieces);
        // Surplus clipboard lines are ignored, and table lines beyond the clipboard's keep their
        // cells. Piece i goes to line i + 1, because pieces count from 0.
        const int n = std::min(isize(pieces), L);
        tEngineHost& host = PollHost ? *PollHost : Form;
        for (int i = 0; i < n; ++i) {
            if (!host.GoOn()) {
                for (int k = 0; k < i; ++k) std::swap(at(at(View_Data, k + 1), f), at(pieces, k));
                Form.SetStatusText("");
                Form.ReportStopped("Edit page paste stopped; the column is as it was.");
                return;
            }
            std::swap(at(at(View_Data, i + 1), f), at(pieces, i));
            if ((i + 1) % 1000 == 0) Form.SetStatusText("Pasting cell " + std::to_string(i + 1));
        }
    }
    View_SBChange(nullptr);
    Form.SetStatusText("");
}

void TEditPage::CellsPaste(int TheColumn, int TheRow) {
    if (!Loaded()) return Shared().Beep();
    const int L = Lines(), C = Columns();
    const int line0 = LineOf(TheRow), f0 = FieldOf(TheColumn);
    if (line0 < 1 || f0 < 1) return Shared().Beep();
    // The clipboard's lines: a run, and a stop puts every cell pasted so
    // far back as it was.
    const tRunStart run("Edit page paste");
    if (!run) return;
    std::vector<std::string> lines;
    SplitTextLines(Clipboard().AsText(), lines);
    struct tEarlier {
        int Line, Field;
        std::string Text;
    };
    std::vector<tEarlier> earlier;
    tEngineHost& host = PollHost ? *PollHost : Form;
    for (int k = 0; k < isize(lines); ++k) {
        if (!host.GoOn()) {
            for (auto e = earlier.rbegin(); e != earlier.rend(); ++e)
                at(at(View_Data, e->Line), e->Field) = std::move(e->Text);
            Form.ReportStopped("Edit page paste stopped; the table is as it was.");
            return;
        }
        std::string& lineText = at(lines, k);
        const int line = line0 + k;
        for (int f = f0; !lineText.empty(); ++f) {
            std::string piece = CutToken(lineText, "\t");
            // Pieces outside the table are discarded, so a paste never enlarges it. The loop still
            // goes on cutting, because it ends only when the line's text is used up.
            if (line > L || f > C) continue;
            std::string& cell = at(at(View_Data, line), f);
            // The old text must be moved into the undo list before the cell is overwritten on the
            // next line.
            earlier.push_back({line, f, std::move(cell)});
            cell = std::move(piece);
        }
    }
    View_SBChange(nullptr);
}

void TEditPage::GotoLine(int Line) {
    if (!Loaded() || Line < 1 || Line > Lines()) return Shared().Beep();
    View_SB.Position = Line;
    // Row 2 is the row that shows the line at the scroll position, so selecting it puts the cursor
    // on the requested line.
    View_SG.Row = 2;
    View_SBChange(nullptr);
}

void TEditPage::FindAgain(const std::string& Text) {
    if (!Loaded()) return;
    // A search of every line: a run, and a stop leaves the view where it was.
    const tRunStart run("Edit page find");
    if (!run) return;
    const std::string t = LowerCaseAscii(Text);
    const int L = Lines(), C = Columns();
    int from = LineOf(View_SG.Row) + 1;
    tEngineHost& host = PollHost ? *PollHost : Form;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = std::max(from, 1); i <= L; ++i) {
            if (!host.GoOn(static_cast<std::uint64_t>(C))) return Form.ReportStopped("Edit page find stopped.");
            const auto& row = at(View_Data, i);
            for (int c = 1; c <= C && c < isize(row); ++c) {
                if (LowerCaseAscii(at(row, c)).find(t) == std::string::npos) continue;
                // Grid column c always shows field c, so the field number serves as the column.
                // The row is 2 because the found line becomes the scroll position.
                View_SG.Col = c;
                View_SG.Row = 2;
                View_SB.Position = i;
                Shared().Edit_FindRow = i;
                Shared().Edit_FindCol = c;
                View_SBChange(nullptr);
                return;
            }
        }
        if (from <= 1 ||
            Form.Box("Reached end of document.\nStart from beginning ?", "Ledgerwick - Find", MB_YESNO) != IDYES)
            return;
        from = 1;
    }
}

tStatus TEditPage::SaveTable(const std::string& FN) {
    if (!Loaded()) return {tStatusCode::BadInput, "No table loaded."};
    const tRunStart run("Edit page save");
    if (!run) return {tStatusCode::Cancelled, "Edit page save: a run is going; nothing was written."};
    const int L = Lines(), C = Columns();
    AtomicFileWriter w;
    if (!w.Open(FN)) return {tStatusCode::WriteError, "Could not create file " + FN + "\nI/O-Error=" + w.ErrorText()};
    bool ok = true;
    tEngineHost& host = PollHost ? *PollHost : Form;
    for (int i = 1; ok && i <= L; ++i) {
        // A stop: the writer drops its temporary, the file stays as it was.
        if (!host.GoOn(static_cast<std::uint64_t>(C)))
            return {tStatusCode::Aborted, "Edit page save stopped; " + FN + " is as it was."};
        const auto& row = at(View_Data, i);
        std::string line;
        // Writes all C fields, trailing empty ones included, so each line has C - 1 tabs and the
        // column count survives a reload.
        for (int c = 1; c <= C; ++c) line += (c > 1 ? "\t" : "") + (c < isize(row) ? at(row, c) : std::string());
        ok = w.WriteLine(line);
    }
    // Commit is reached only when each line was written; after a failed write the loop ends early
    // and the short-circuit skips it.
    if (!ok || !w.Commit())
        return {tStatusCode::WriteError,
                "Could not write data to file " + FN + "; Save aborted.\n" + "I/O-Error=" + w.ErrorText()};
    return tStatus::Done();
}

}  // namespace lw
