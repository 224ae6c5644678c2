/*
 * Loads a tab-delimited text file into an editable string grid, edits it by rows, columns and
 * blocks of cells, searches it and writes it back. A left click stores the cell in TheColumn and
 * TheRow, and the release of the button stores the dragged block in the grid's Selection; the menu
 * handlers work from these two. Row 0 and column 0 of the grid hold numbers, so line i and field c
 * of a file, counted from 1, sit at row i and column c. Handlers that can also serve the other
 * edit page ask ViewCurrent() first and pass the call on to View().
 */
#include "pages/batch/EditOldPage.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "pages/app/Form1Shared.h"
#include "pages/batch/EditPage.h"
#include "services/dInput1.h"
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

// Rewrites the number headers after rows or columns were added or moved; the corner cell (0, 0) is
// left as it is.
void Renumber(TStringGrid& G) {
    for (int r = 1; r < G.RowCount(); ++r) G.Cells(0, r) = std::to_string(r);
    for (int c = 1; c < G.ColCount(); ++c) G.Cells(c, 0) = std::to_string(c);
}

// Copies one cell of a grid to another. The text is taken first: making a
// cell beyond the end of its row moves that row's cells, which would leave a
// reference to the source cell dangling.
void CopyCell(TStringGrid& G, int FromCol, int FromRow, int ToCol, int ToRow) {
    std::string text = G.Cells(FromCol, FromRow);
    G.Cells(ToCol, ToRow) = std::move(text);
}

// The cell under X, Y as the grid lays its cells out (the last cell when
// beyond them).
void CellAt(const TStringGrid& G, int X, int Y, int& ACol, int& ARow) {
    // The last cell whose near edge is not beyond the point wins, and the walk ends at the first
    // cell whose far edge reaches it. With columns at 0 to 50 and 51 to 100, X = 70 passes column
    // 0 and stops at column 1. A point before the first cell gives 0.
    ACol = 0;
    ARow = 0;
    for (int c = 0; c < G.ColCount(); ++c) {
        const TRect r = G.CellRect(c, 0);
        if (X >= r.Left) ACol = c;
        if (X <= r.Right) break;
    }
    for (int rr = 0; rr < G.RowCount(); ++rr) {
        const TRect r = G.CellRect(0, rr);
        if (Y >= r.Top) ARow = rr;
        if (Y <= r.Bottom) break;
    }
}

// The clipboard's text cut into lines (at LF, CR LF or CR) and each line
// into fields at TAB.
std::vector<std::vector<std::string>> ClipboardCells() {
    std::vector<std::vector<std::string>> out;
    std::vector<std::string> lines;
    SplitTextLines(Clipboard().AsText(), lines);
    for (std::string& line : lines) {
        // CutToken shortens the line with each call, so the loop ends when nothing is left. An
        // empty line yields a row without fields: it still takes up a row in a paste but
        // overwrites no cell.
        std::vector<std::string> fields;
        while (!line.empty()) fields.push_back(CutToken(line, "\t"));
        out.push_back(std::move(fields));
    }
    return out;
}

// The steady clock is used because a change of the system time during a load must not distort the
// result.
double Seconds(std::chrono::steady_clock::time_point Start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

}  // namespace

// Wires the grid, the menus and the two buttons to this page. The handlers capture this, one of
// them is stored in the form's tab sheet, so the page must stay at its address for as long as they
// can be called.
TEditOldPage::TEditOldPage(TForm1Shared& form)
    : Form(form),
      Edit_SG(&form),
      Edit_Button_SaveAs(&form),
      Edit_Button_Edit(&form),
      OpenDialog1(&form),
      SaveDialog1(&form),
      Edit_POM_File(&form),
      Edit_POM_Edit(&form),
      POM_Rows(&form),
      Edit_POM_Cells(&form),
      Edit_POM_Grid(&form) {
    // The tag must agree with the number given to RegisterGrid below and with the one Edit_TSEnter
    // puts into TheStringGrid, since SGMouseDown copies the tag there.
    Edit_SG.Tag = 22;
    Edit_SG.Options |= goEditing | goColSizing | goRangeSelect;
    Edit_SG.OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        SGMouseDown(s, b, sh, x, y);
    };
    Edit_SG.OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Edit_SGMouseUp(s, b, sh, x, y);
    };
    // The shared double-click (header auto-sizing); the mouse-down above still runs.
    Form.RegisterGrid(22, Edit_SG);
    Form.Edit_TS.OnShow = [this](TObject* s) { Edit_TSEnter(s); };

    // Sets up one entry: the caption, the action and its place in the menu. The actions below pass
    // nullptr as Sender, which the handlers at most hand on and do not read.
    auto item = [](TPopupMenu& menu, TMenuItem& it, const char* caption, std::function<void()> run) {
        it.Caption = caption;
        it.OnClick = [run = std::move(run)](TObject*) { run(); };
        menu.Items.Add(it);
    };
    item(Edit_POM_File, Edit_POM_File_Open, "&Open", [this] { Edit_BitBtn_OpenClick(nullptr); });
    item(Edit_POM_File, Edit_POM_File_SaveAs, "&Save as", [this] { Edit_Button_SaveAsClick(nullptr); });
    item(Edit_POM_Edit, Edit_POM_EDIT_Gotoline, "Goto line", [this] { Edit_POM_EDIT_GotolineClick(nullptr); });
    item(Edit_POM_Edit, Edit_POM_EDIT_Find, "Find", [this] { Edit_POM_EDIT_FindClick(nullptr); });
    item(Edit_POM_Edit, Edit_POM_EDIT_Findagain, "Find again", [this] { Edit_POM_EDIT_FindagainClick(nullptr); });
    item(POM_Rows, POM_Rows_Delete, "&Delete", [this] { POM_Rows_DeleteClick(nullptr); });
    item(POM_Rows, POM_Rows_Insert, "&Insert", [this] { POM_Rows_InsertClick(nullptr); });
    item(POM_Rows, POM_Rows_Copy, "&Copy", [this] { POM_Rows_CopyClick(nullptr); });
    item(POM_Rows, POM_Rows_CopyTo, "Copy &to", [this] { POM_Rows_CopyToClick(nullptr); });
    item(POM_Rows, POM_Rows_Cut, "C&ut", [this] { POM_Rows_CutClick(nullptr); });
    item(POM_Rows, POM_Rows_Paste, "&Paste", [this] { POM_Rows_PasteClick(nullptr); });
    item(Edit_POM_Cells, Edit_POM_Cells_Copy, "Copy", [this] { Edit_POM_Cells_CopyClick(nullptr); });
    item(Edit_POM_Cells, Edit_POM_Cells_Cut, "Cut", [this] { Edit_POM_Cells_CutClick(nullptr); });
    item(Edit_POM_Cells, Edit_POM_Cells_Paste, "Paste", [this] { Edit_POM_Cells_PasteClick(nullptr); });
    item(Edit_POM_Cells, Edit_POM_Cells_PasteAsRow, "Paste as row",
         [this] { Edit_POM_Cells_PasteAsRowClick(nullptr); });
    item(Edit_POM_Cells, Edit_POM_Cells_Delete, "Delete", [this] { Edit_POM_Cells_DeleteClick(nullptr); });
    // For the insert and delete entries the caption gives the direction in which the cells move:
    // this one moves them to the right, and the one with "Shift left" closes the gap from the
    // right.
    item(Edit_POM_Cells, Edit_POM_Cells_InsertcellShiftleft, "Insert cell - Shift right",
         [this] { Edit_POM_Cells_InsertcellShiftleftClick(nullptr); });
    item(Edit_POM_Cells, Edit_POM_Cells_InsertcellShiftdown, "Insert cell - Shift down",
         [this] { Edit_POM_Cells_InsertcellShiftdownClick(nullptr); });
    item(Edit_POM_Cells, Edit_POM_Cells_DeletecellShiftright, "Delete cell - Shift left",
         [this] { Edit_POM_Cells_DeletecellShiftrightClick(nullptr); });
    item(Edit_POM_Cells, Edit_POM_Cells_DeletecellShiftup, "Delete cell - Shift up",
         [this] { Edit_POM_Cells_DeletecellShiftupClick(nullptr); });
    // This menu is filled each time it opens, with copies of the entries of the menu SGMouseDown
    // chose last; with none chosen it gets no entries here.
    Edit_POM_Grid.OnPopup = [this](TObject*) {
        if (ChosenMenu) MirrorMenu(*ChosenMenu);
    };

    Edit_Button_SaveAs.Caption = "Save as";
    Edit_Button_SaveAs.DropdownMenu = &Edit_POM_File;
    Edit_Button_Edit.Caption = "Edit";
    Edit_Button_Edit.DropdownMenu = &Edit_POM_Edit;
}

// The form keeps ownership of the page. The handlers here use the pointer only after ViewCurrent()
// has returned true.
TEditPage* TEditOldPage::View() const { return Form.EditPage.get(); }

void TEditOldPage::Beep() {
    ++Beeps;
    MessageBeep();
}

// Text goes both ways: it fills the dialog at the start and takes the answer. On a cancel (aResult
// is -1) both Text and Number keep their old values. Number is not checked here, so callers test
// its range themselves.
bool TEditOldPage::AskInput(const std::string& Title, const std::string& Info, std::string& Text, int& Number) {
    TInputDialog1 dlg(&Form);
    dlg.aTitle = Title;
    dlg.aInfo = Info;
    dlg.aString = Text;
    dlg.ShowModal();
    if (dlg.aResult == -1) return false;
    Text = dlg.aString;
    Number = dlg.aLongInt;
    return true;
}

// The copies are owned by mirror_, which has to keep them alive while the menu refers to them; the
// next call discards them. Hidden entries are left out, so the copy follows the visibility set at
// the right click.
void TEditOldPage::MirrorMenu(TPopupMenu& Menu) {
    mirror_.clear();
    for (int i = 0; i < Menu.Items.Count(); ++i) {
        TMenuItem* it = Menu.Items.Items(i);
        if (!it->Visible) continue;
        auto m = std::make_unique<TMenuItem>();
        m->Caption = it->Caption;
        m->Enabled = it->Enabled;
        // A click on the copy is passed to the original entry, so the action is kept in one place.
        // The original must therefore outlive its copy.
        m->OnClick = [it](TObject*) { it->Click(); };
        Edit_POM_Grid.Items.Add(*m);
        mirror_.push_back(std::move(m));
    }
}

void TEditOldPage::Edit_TSEnter(TObject* /*Sender*/) {
    Form.TheTabSheet = 14;
    TheStringGrid = 22;
    // With no file selected the name stays empty, which Edit_LoadFile answers with a blank grid.
    // The question is put only if a file name is already held, because the test before it ends the
    // condition early.
    const std::string first = Form.List_Files.Items.Count() > 0 ? Form.List_Files.Items[0] : std::string();
    if (Edit_FileName.empty() ||
        Form.Box("Do you want to load (Yes) new file or\ncontinue to edit the already loaded one (No)", "Ledgerwick",
                 MB_YESNO | MB_ICONQUESTION) == IDYES)
        Edit_LoadFile(first);
}

// Works in two phases: the file is first read and split in memory, where a stop is possible, and
// only then is the grid changed. Without a Host the form itself is asked whether to go on. The
// result is false for a refused, stopped or failed load.
bool TEditOldPage::Edit_LoadFile(const std::string& FN, tEngineHost* Host) {
    if (ViewCurrent()) return View()->View_LoadFile(FN, Host);
    if (FN.empty()) {
        Edit_SG.ClearCells();
        // The counts include the headers, so the blank table has 99 rows and 99 columns for data.
        Edit_SG.SetRowCount(100);
        Edit_SG.SetColCount(100);
        Renumber(Edit_SG);
        return true;
    }
    // A run: a second start while it reads is refused, and a stop (or a
    // file not read) leaves the grid as it was.
    const tRunStart run("Edit page load");
    if (!run) return false;
    tEngineHost& host = Host ? *Host : Form;
    const auto start = std::chrono::steady_clock::now();
    // Common exit for both stop points: it resets the progress bar, records and reports the stop,
    // and returns false so that the caller can return its result directly.
    const auto stopped = [this] {
        Form.SetProgress(3, 0);
        LastRun = {tStatusCode::Aborted, "Edit page load stopped; the table shown is as it was."};
        Form.ReportStopped(LastRun.Text);
        return false;
    };
    std::vector<std::string> L;
    if (const tStatus read = ReadTextLines(FN, L, host); !read) {
        // A stop also arrives as a status that is not a success, so it is told apart first;
        // otherwise it would be reported as an unreadable file.
        if (read == tStatusCode::Aborted) return stopped();
        LastRun = {tStatusCode::ReadError, "Cannot read " + FN + "."};
        Form.Fail(LastRun);
        return false;
    }
    const int n = isize(L);
    std::vector<std::vector<std::string>> rows(ix(n));
    int widest = 0;
    Form.SetProgressMax(3, n / 1000);
    for (int i = 0; i < n; ++i) {
        if (!host.GoOn()) return stopped();
        SplitLine(at(L, i), "\t", at(rows, i));
        widest = std::max(widest, isize(at(rows, i)));
        if ((i + 1) % 1000 == 0) Form.SetProgress(3, (i + 1) / 1000);
    }
    // Everything is read: the grid takes the table (sized before it is
    // filled, for the widest line), with no poll on the way.
    Edit_SG.ClearCells();
    // One of the ten extra rows and columns is the header, the other nine are blank space for
    // typing. A file of 5 lines with at most 3 fields gives 15 rows and 13 columns.
    Edit_SG.SetRowCount(n + 10);
    Edit_SG.SetColCount(widest + 10);
    for (int i = 0; i < n; ++i) {
        auto& f = at(rows, i);
        // The fields are moved out, not copied, so rows holds no usable text after this loop.
        for (int c = 0; c < isize(f); ++c) Edit_SG.Cells(c + 1, i + 1) = std::move(at(f, c));
    }
    Renumber(Edit_SG);
    Form.SetProgress(3, 0);
    Form.LogLine("Edit - Load table: " + std::to_string(static_cast<long>(Seconds(start))) + "s elapsed time");
    // The name is set only once the grid holds the new table. After a stopped or failed load it
    // still belongs to the table shown, and Save as relies on that to decide whether to ask before
    // replacing a file.
    Edit_FileName = FN;
    LastRun = tStatus::Done();
    return true;
}

void TEditOldPage::Edit_BitBtn_OpenClick(TObject* /*Sender*/) {
    OpenDialog1.Title = "Open file";
    OpenDialog1.Filter = "Tab delimited text (*.txt)|*.txt|Any file (*.*)|*.*";
    if (OpenDialog1.Execute()) Edit_LoadFile(OpenDialog1.FileName);
}

// ------------------------------------------------------------------ mouse

void TEditOldPage::SGMouseDown(TObject* Sender, TMouseButton Button, TShiftState /*Shift*/, int X, int Y) {
    // Other grids may send their clicks here too, so the grid is taken from Sender; a sender of
    // another type is ignored.
    auto* grid = dynamic_cast<TStringGrid*>(Sender);
    if (!grid) return;
    TheStringGrid = grid->Tag;
    if (Button == mbLeft) {
        // Only the left button sets the cell. A right click leaves TheColumn and TheRow alone, so
        // the menu it opens acts on the cell that was left-clicked last.
        CellAt(*grid, X, Y, TheColumn, TheRow);
        StartCol = StopCol = TheColumn;
        StartRow = StopRow = TheRow;
    } else if (Button == mbRight) {
        // True if exactly one of the two is 0, that is, for a row number or a column number. The
        // corner (0, 0) counts as a cell and gets the cell menu.
        const bool header = (TheColumn == 0 && TheRow > 0) || (TheRow == 0 && TheColumn > 0);
        if (header) {
            ChosenMenu = &POM_Rows;
        } else {
            // On another grid the entries are all hidden first, then the two pastes are shown
            // again. Edit_POM_Cells_PasteClick can pass its work to the other page, while the
            // remaining cell handlers work on Edit_SG directly.
            const bool all = grid == &Edit_SG;
            for (int i = 0; i < Edit_POM_Cells.Items.Count(); ++i) Edit_POM_Cells.Items.Items(i)->Visible = all;
            Edit_POM_Cells_Paste.Visible = true;
            Edit_POM_Cells_PasteAsRow.Visible = true;
            ChosenMenu = &Edit_POM_Cells;
        }
        // At the cursor: the grid's point on the screen.
        const TPoint at = grid->ClientToScreen(TPoint{X, Y});
        ChosenMenu->Popup(at.X, at.Y);
    }
}

void TEditOldPage::Edit_SGMouseUp(TObject* /*Sender*/, TMouseButton Button, TShiftState /*Shift*/, int X, int Y) {
    if (Button != mbLeft) return;
    // A drag may run in either direction, but the loops over the selection need Left <= Right and
    // Top <= Bottom. From column 5, row 2 to column 3, row 4 the selection becomes columns 3 to 5,
    // rows 2 to 4.
    CellAt(Edit_SG, X, Y, StopCol, StopRow);
    Edit_SG.Selection = {std::min(StartCol, StopCol), std::min(StartRow, StopRow), std::max(StartCol, StopCol),
                         std::max(StartRow, StopRow)};
}

// ------------------------------------------------------------------ row and column menu

void TEditOldPage::POM_Rows_DeleteClick(TObject* /*Sender*/) {
    if (ViewCurrent()) return View()->RowsDelete(TheColumn, TheRow);
    TStringGrid& g = Edit_SG;
    if (TheColumn == 0 && TheRow > 0) {
        // The rows below move up in ascending order, so each is read before it is overwritten. The
        // row count stays: with rows 1 to 5 and row 3 deleted, 4 goes to 3, 5 goes to 4, and row 5
        // is cleared. If neither a row nor a column header was chosen, no cell moves.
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
    if (ViewCurrent()) return View()->RowsInsert(TheColumn, TheRow);
    TStringGrid& g = Edit_SG;
    if (TheColumn == 0 && TheRow > 0) {
        // The grid grows first so that its last row has somewhere to go. The copying then runs
        // from the bottom up; from the top down it would repeat one row over the rest. Inserting
        // at 3 in rows 1 to 5 moves 5 to 6, 4 to 5 and 3 to 4, then clears 3.
        g.SetRowCount(g.RowCount() + 1);
        for (int r = g.RowCount() - 1; r > TheRow; --r)
            for (int c = 1; c < g.ColCount(); ++c) g.Cells(c, r) = g.Cells(c, r - 1);
        for (int c = 1; c < g.ColCount(); ++c) g.Cells(c, TheRow).clear();
    } else if (TheRow == 0 && TheColumn > 0) {
        g.SetColCount(g.ColCount() + 1);
        // Source and target lie in the same row here, which is why the text passes through
        // CopyCell.
        for (int c = g.ColCount() - 1; c > TheColumn; --c)
            for (int r = 1; r < g.RowCount(); ++r) CopyCell(g, c - 1, r, c, r);
        for (int r = 1; r < g.RowCount(); ++r) g.Cells(TheColumn, r).clear();
    }
    Renumber(g);
}

void TEditOldPage::POM_Rows_CopyClick(TObject* /*Sender*/) {
    if (ViewCurrent()) return View()->RowsCopy(TheColumn, TheRow);
    const TStringGrid& g = Edit_SG;
    std::string text;
    if (TheColumn == 0 && TheRow > 0) {
        for (int c = 1; c < g.ColCount(); ++c) text += (c > 1 ? "\t" : "") + g.Cells(c, TheRow);
        // Empty cells at the end of the row are dropped, those in between are kept: "a", "", "b",
        // "" becomes a, two TABs and b.
        text.resize(TrimRight(text, "\t").size());
    } else if (TheRow == 0 && TheColumn > 0) {
        // Each cell ends with CR LF, empty ones included, so the cells keep their positions when
        // the text is pasted as a column.
        for (int r = 1; r < g.RowCount(); ++r) text += g.Cells(TheColumn, r) + "\r\n";
    } else {
        return;
    }
    Clipboard().SetAsText(text);
}

void TEditOldPage::POM_Rows_CutClick(TObject* Sender) {
    // The copy has to come first, since the delete overwrites the cells it reads.
    POM_Rows_CopyClick(Sender);
    POM_Rows_DeleteClick(Sender);
}

void TEditOldPage::POM_Rows_CopyToClick(TObject* /*Sender*/) {
    const bool view = ViewCurrent();
    if (view && !View()->Loaded()) return Beep();
    const bool row = TheColumn == 0 && TheRow > 0;
    // Past this test exactly one of TheRow and TheColumn is above 0, so TheRow alone decides the
    // word in the dialog.
    if (!row && !(TheRow == 0 && TheColumn > 0)) return;
    const std::string word = TheRow != 0 ? "row" : "column";
    std::string text = "1";
    int target = 0;
    if (!AskInput("Ledgerwick: Copy " + word + " to", "Enter number of target " + word, text, target)) return;
    if (view) {
        View()->RowsCopyTo(TheColumn, TheRow, target);
        return;
    }
    // The table grid: the row or column goes to the clipboard and into its target.
    TStringGrid& g = Edit_SG;
    POM_Rows_CopyClick(nullptr);
    if (row) {
        // The target must be an existing data row: with a row count of 15, 1 to 14 are accepted.
        // Its cells are overwritten; nothing is pushed down and the grid does not grow.
        if (target < 1 || target >= g.RowCount()) {
            Form.Box("Invalid row number !!", "Copy to", MB_OK | MB_ICONERROR);
            return;
        }
        for (int c = 1; c < g.ColCount(); ++c) g.Cells(c, target) = g.Cells(c, TheRow);
    } else {
        if (target < 1 || target >= g.ColCount()) {
            Form.Box("Invalid colum number !!", "Copy to", MB_OK | MB_ICONERROR);
            return;
        }
        for (int r = 1; r < g.RowCount(); ++r) CopyCell(g, TheColumn, r, target, r);
    }
}

void TEditOldPage::POM_Rows_PasteClick(TObject* /*Sender*/) {
    if (ViewCurrent()) return View()->RowsPaste(TheColumn, TheRow);
    TStringGrid& g = Edit_SG;
    std::vector<std::string> pieces;
    if (TheColumn == 0 && TheRow > 0) {
        // Pasting starts at the first data cell of the row, and cells beyond the last piece keep
        // their text.
        SplitPastedRow(Clipboard().AsText(), pieces);
        // The grid grows to take every piece.
        if (isize(pieces) >= g.ColCount()) g.SetColCount(isize(pieces) + 1);
        for (int i = 0; i < isize(pieces); ++i) g.Cells(i + 1, TheRow) = at(pieces, i);
    } else if (TheRow == 0 && TheColumn > 0) {
        SplitTextLines(Clipboard().AsText(), pieces);
        // The extra one is for the header: 12 pieces in a grid of 10 rows make it 13 rows, with
        // the pieces in rows 1 to 12.
        if (isize(pieces) >= g.RowCount()) g.SetRowCount(isize(pieces) + 1);
        for (int i = 0; i < isize(pieces); ++i) g.Cells(TheColumn, i + 1) = at(pieces, i);
    }
    Renumber(g);
}

// ------------------------------------------------------------------ cell menu

void TEditOldPage::Edit_POM_Cells_CopyClick(TObject* /*Sender*/) {
    const TStringGrid& g = Edit_SG;
    const TGridRect s = g.Selection;
    std::string text;
    for (int r = s.Top; r <= s.Bottom; ++r) {
        // Line feeds stand between the rows, none after the last. Empty cells keep their TABs, so
        // the text has the shape of the selected block.
        if (r > s.Top) text += "\n";
        for (int c = s.Left; c <= s.Right; ++c) text += (c > s.Left ? "\t" : "") + g.Cells(c, r);
    }
    Clipboard().SetAsText(text);
}

void TEditOldPage::Edit_POM_Cells_CutClick(TObject* Sender) {
    Edit_POM_Cells_CopyClick(Sender);
    Edit_POM_Cells_DeleteClick(Sender);
}

void TEditOldPage::Edit_POM_Cells_PasteClick(TObject* /*Sender*/) {
    if (ViewCurrent()) return View()->CellsPaste(TheColumn, TheRow);
    TStringGrid& g = Edit_SG;
    const auto lines = ClipboardCells();
    int needRows = g.RowCount(), needCols = g.ColCount();
    for (int k = 0; k < isize(lines); ++k) {
        // The row count needed is the index of the last pasted row plus one. Three lines pasted at
        // row 8 fill rows 8 to 10 and need 11 rows; three fields at column 4 need 7 columns.
        needRows = std::max(needRows, TheRow + k + 1);
        needCols = std::max(needCols, TheColumn + isize(at(lines, k)));
    }
    // The grid grows to take every piece.
    if (needRows > g.RowCount()) g.SetRowCount(needRows);
    if (needCols > g.ColCount()) g.SetColCount(needCols);
    for (int k = 0; k < isize(lines); ++k)
        for (int i = 0; i < isize(at(lines, k)); ++i) g.Cells(TheColumn + i, TheRow + k) = at(at(lines, k), i);
    Renumber(g);
}

void TEditOldPage::Edit_POM_Cells_PasteAsRowClick(TObject* Sender) {
    std::string text = Clipboard().AsText();
    if (text.empty()) return Beep();
    // Every line end (LF, CR LF or CR) becomes a TAB.
    std::string row;
    // The CR of a CR LF pair is skipped so that the pair gives one TAB, not two: a, CR LF, b, LF,
    // c becomes three fields in one line.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        else
            row += text[i] == '\n' || text[i] == '\r' ? '\t' : text[i];
    // Edit_POM_Cells_PasteClick reads the clipboard itself, so the joined line is put there first
    // and remains there afterwards.
    Clipboard().SetAsText(row);
    Edit_POM_Cells_PasteClick(Sender);
}

void TEditOldPage::Edit_POM_Cells_DeleteClick(TObject* /*Sender*/) {
    // The cells are only emptied; their neighbours stay where they are and the grid keeps its
    // size.
    const TGridRect s = Edit_SG.Selection;
    for (int r = s.Top; r <= s.Bottom; ++r)
        for (int c = s.Left; c <= s.Right; ++c) Edit_SG.Cells(c, r).clear();
}

void TEditOldPage::Edit_POM_Cells_InsertcellShiftleftClick(TObject* /*Sender*/) {
    TStringGrid& g = Edit_SG;
    // Column 0 holds the row numbers and takes no inserted cell.
    if (TheColumn < 1) return;
    g.SetColCount(g.ColCount() + 1);
    for (int r = g.Selection.Top; r <= g.Selection.Bottom; ++r) {
        // One cell is inserted in each selected row, however many columns are selected. Copying
        // runs from the right end so that no cell is overwritten before it is read; the other rows
        // just gain an empty cell at the end.
        for (int c = g.ColCount() - 1; c > TheColumn; --c) CopyCell(g, c - 1, r, c, r);
        g.Cells(TheColumn, r).clear();
    }
    Renumber(g);
}

void TEditOldPage::Edit_POM_Cells_InsertcellShiftdownClick(TObject* /*Sender*/) {
    TStringGrid& g = Edit_SG;
    if (TheRow < 1) return;
    g.SetRowCount(g.RowCount() + 1);
    // Only the column TheColumn moves down, whatever the width of the selection; the added row
    // takes its last cell.
    for (int r = g.RowCount() - 1; r > TheRow; --r) g.Cells(TheColumn, r) = g.Cells(TheColumn, r - 1);
    g.Cells(TheColumn, TheRow).clear();
    Renumber(g);
}

void TEditOldPage::Edit_POM_Cells_DeletecellShiftrightClick(TObject* /*Sender*/) {
    TStringGrid& g = Edit_SG;
    const TGridRect s = g.Selection;
    // n only counts the passes, one for each selected column, and each pass closes the gap by one
    // cell. With a b c d e in columns 1 to 5 and columns 2 to 3 selected, the first pass gives a c
    // d e, the second a d e.
    for (int n = s.Left; n <= s.Right; ++n)
        for (int r = s.Top; r <= s.Bottom; ++r) {
            for (int c = s.Left; c + 1 < g.ColCount(); ++c) g.Cells(c, r) = g.Cells(c + 1, r);
            // Clearing the end cell in each pass lets the next one draw in an empty cell;
            // otherwise the last text would be repeated.
            g.Cells(g.ColCount() - 1, r).clear();
        }
}

void TEditOldPage::Edit_POM_Cells_DeletecellShiftupClick(TObject* /*Sender*/) {
    TStringGrid& g = Edit_SG;
    const TGridRect s = g.Selection;
    // As with the shift to the left, n counts passes: one for each selected row, always starting
    // again at s.Top. The row count does not change.
    for (int n = s.Top; n <= s.Bottom; ++n)
        for (int c = s.Left; c <= s.Right; ++c) {
            for (int r = s.Top; r + 1 < g.RowCount(); ++r) g.Cells(c, r) = g.Cells(c, r + 1);
            g.Cells(c, g.RowCount() - 1).clear();
        }
}

// ------------------------------------------------------------------ go to line, find

void TEditOldPage::Edit_POM_EDIT_GotolineClick(TObject* /*Sender*/) {
    std::string text;
    int line = 0;
    if (!AskInput("Ledgerwick - Goto line", "Enter line number", text, line)) return;
    if (ViewCurrent()) return View()->GotoLine(line);
    if (line < 1 || line >= Edit_SG.RowCount()) return Beep();
    Edit_SG.Row = line;
    Edit_SG.Selection = {Edit_SG.Col, line, Edit_SG.Col, line};
}

void TEditOldPage::Edit_POM_EDIT_FindClick(TObject* Sender) {
    // The dialog opens with the text searched last, and a cancel leaves that text in place for
    // Find again.
    std::string text = Edit_FindText;
    int number = 0;
    if (!AskInput("Ledgerwick - Find", "Enter search text", text, number)) return;
    Edit_FindText = text;
    // An empty text would only open this dialog again.
    if (!Edit_FindText.empty()) Edit_POM_EDIT_FindagainClick(Sender);
}

void TEditOldPage::Edit_POM_EDIT_FindagainClick(TObject* Sender) {
    if (Edit_FindText.empty()) return Edit_POM_EDIT_FindClick(Sender);
    if (ViewCurrent()) return View()->FindAgain(Edit_FindText);
    // Both sides are lowered with the same function, so the search ignores case for ASCII letters
    // only.
    const std::string t = LowerCaseAscii(Edit_FindText);
    TStringGrid& g = Edit_SG;
    // The search begins below the current row, so each call finds a row, not a single occurrence:
    // further matches in the same row are passed over.
    int from = g.Row + 1;
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = std::max(from, 1); r < g.RowCount(); ++r) {
            std::string whole;
            // The line feed after each cell keeps a match from running across two cells: with "ab"
            // and "cd" side by side, "bc" is not found.
            for (int c = 1; c < g.ColCount(); ++c) whole += LowerCaseAscii(g.Cells(c, r)) + "\n";
            if (whole.find(t) == std::string::npos) continue;
            g.Row = r;
            Edit_FindRow = r;
            for (int c = 1; c < g.ColCount(); ++c)
                if (LowerCaseAscii(g.Cells(c, r)).find(t) != std::string::npos) {
                    g.Col = c;
                    Edit_FindCol = c;
                    break;
                }
            return;
        }
        // The question comes only if the search began below row 1. After a Yes the second pass
        // starts at row 1, so if that finds nothing either, the search ends here without asking
        // again.
        if (from <= 1 ||
            Form.Box("Reached end of document.\nStart from beginning ?", "Ledgerwick - Find", MB_YESNO) != IDYES)
            return;
        from = 1;
    }
}

// ------------------------------------------------------------------ save

tStatus TEditOldPage::SaveTable(const std::string& FN) {
    // A first walk finds the last row R and the last column W that hold text, so the blank margin
    // is not written. In a grid of 15 rows and 13 columns with 5 lines of 3 fields, R is 5 and W
    // is 3. A blank grid leaves R at 0 and gives a file without lines.
    const tRunStart run("Edit page save");
    if (!run) return {tStatusCode::Cancelled, "Edit page save: a run is going; nothing was written."};
    const tStatus stopped(tStatusCode::Aborted, "Edit page save stopped; " + FN + " is as it was.");
    const TStringGrid& g = Edit_SG;
    int R = 0, W = 0;
    tAbortPoll poll;
    for (int r = 1; r < g.RowCount(); ++r) {
        if (poll(static_cast<std::uint64_t>(g.ColCount()))) return stopped;
        for (int c = 1; c < g.ColCount(); ++c)
            if (!g.Cells(c, r).empty()) {
                R = std::max(R, r);
                W = std::max(W, c);
            }
    }
    AtomicFileWriter w;
    if (!w.Open(FN)) return {tStatusCode::WriteError, "Could not create file " + FN + "\nI/O-Error=" + w.ErrorText()};
    bool ok = true;
    for (int r = 1; ok && r <= R; ++r) {
        // A stop: the writer drops its temporary, the file stays as it was.
        if (poll(static_cast<std::uint64_t>(W))) return stopped;
        std::string line;
        // Each line is written W fields wide, so shorter ones are filled with TABs: a line with
        // only "a" in a table of 3 columns is saved as a and two TABs.
        for (int c = 1; c <= W; ++c) line += (c > 1 ? "\t" : "") + g.Cells(c, r);
        ok = w.WriteLine(line);
    }
    // Commit is reached only if each line was written, so a failed write does not replace the
    // file.
    if (!ok || !w.Commit())
        return {tStatusCode::WriteError,
                "Could not write data to file " + FN + "; Save aborted.\n" + "I/O-Error=" + w.ErrorText()};
    return tStatus::Done();
}

void TEditOldPage::Edit_Button_SaveAsClick(TObject* /*Sender*/) {
    const bool view = ViewCurrent();
    if (view && !View()->Loaded()) return Beep();
    // The file the current grid was loaded from is the one proposed and the
    // one replaced without asking.
    const std::string loaded = view ? View()->View_FileName : Edit_FileName;
    SaveDialog1.Title = "Save table as";
    SaveDialog1.Filter = "Tab delimited text (*.txt)|*.txt";
    SaveDialog1.FileName = loaded.empty() ? "*.txt" : loaded;
    if (!SaveDialog1.Execute()) return;
    const std::string fn = SaveDialog1.FileName;
    // Edit_FileName does not change with a save, so a second save to another existing file asks
    // again.
    if (fn != loaded && FileExists(fn) &&
        Form.Box(fn + " exists. Replace it?", "Ledgerwick", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        LastRun = {tStatusCode::Cancelled, "Save cancelled"};
        return;
    }
    LastRun = view ? View()->SaveTable(fn) : SaveTable(fn);
    // The stop and the refusal also count as not successful, so they must be tested before the
    // general failure below, which would otherwise report them as errors.
    if (LastRun == tStatusCode::Aborted) return Form.ReportStopped(LastRun.Text);
    if (LastRun == tStatusCode::Cancelled) return;  // refused: a run is going, which the refusal says
    if (!LastRun) return Form.Fail(LastRun);
    Form.Box("Done", "Ledgerwick", MB_OK);
}

}  // namespace lw
