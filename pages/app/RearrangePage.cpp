/*
 * Lets the user map source columns to output columns in a pair of grids and then rewrites the
 * selected files by that map. Clicks, patterns, the popup menu and loaded dictionaries all end up
 * as "->n" marks in row 1 of the rearranged grid, which is the map while it is edited.
 * Rearrange_BuildDict turns those marks into Dictionary, and this must happen before a save or a
 * run, since both read Dictionary and not the grid. Rearrange_PasteData goes the other way after a
 * load. The free functions take their grids as arguments, so that the popup menu can also serve
 * the grid pair of another page.
 */
#include "pages/app/RearrangePage.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "numeric/CellValue.h"
#include "pages/app/Form1Shared.h"
#include "pages/app/PreviewGrid.h"
#include "pages/app/SetupDialogs.h"
#include "services/dInput1.h"
#include "table/ColumnPattern.h"
#include "toolkit/windows/Abort.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Registry.h"
#include "toolkit/core/Strings.h"

namespace lw {

// ---------------------------------------------------- dictionary grids

namespace {

// Row 0 holds the column numbers and row 1 the "->n" mark, so preview row r is shown in row r + 1
// and the last one, 100, in row 101.
constexpr int LastTargetRow = RearrangePreviewRows + 1;  // rows 1 .. 101 of an output column
constexpr const char* RegistryPattern = "Regular pattern";

// The whole text as an integer, 0 when it is none.
int WholeNumber(std::string_view Text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    // The number must use up the whole text: "12" gives 12, while "12a", an empty text or a number
    // too large for int gives 0, which the dictionary reads as no source.
    return ec == std::errc() && end == Text.data() + Text.size() ? value : 0;
}

// The value of the leading digits of Text, 0 when there are none.
int LeadingNumber(std::string_view Text) {
    long long value = 0;
    for (char c : Text) {
        if (c < '0' || c > '9') break;
        // Capped at 1000000000 after each digit, so that a long run of digits can neither overflow
        // the sum nor the cast to int below.
        value = std::min<long long>(value * 10 + (c - '0'), 1000000000);
    }
    return static_cast<int>(value);
}

// Column 0 is the fixed label column, so 1001 columns give the 1000 usable ones, numbered in row
// 0.
void SetupGrid(TStringGrid& Grid, int Rows, int FixedRows) {
    Grid.SetColCount(1001);
    Grid.SetRowCount(Rows);
    Grid.FixedCols = 1;
    Grid.FixedRows = FixedRows;
    for (int c = 1; c <= 1000; ++c) Grid.Cells(c, 0) = std::to_string(c);
}

constexpr const char* DictionaryHelp =
    "Regular pattern: the source columns that fill the rearranged columns,\n"
    "from the selected rearranged column on (or from column 1).\n\n"
    "List of columns and ranges, separated by commas:\n"
    "  2,4,7..14   columns 2, 4 and 7 to 14\n"
    "  3-6         columns 3 to 6\n"
    "  3+          column 3 and all columns behind it\n"
    "  all         every column\n\n"
    "Repeated form start:list:step:count: the list, relative to start,\n"
    "count times, start growing by step after each:\n"
    "  5:0,1:10:2      columns 5, 6, 15, 16\n"
    "  5:0,4..7:20:3   columns 5, 9 to 12, 25, 29 to 32, 45, 49 to 52\n\n"
    "Name list: byname:[options::]name1 name2 ...\n"
    "every preview column whose name (the cell in preview row 1) equals a name;\n"
    "options: contains (the name occurs in the cell), row=n: (names in preview row n)\n"
    "  byname:Gene Ratio\n"
    "  byname:contains:row=2::atio\n\n"
    "A single column number is no pattern.";

}  // namespace

void Rearrange_AssignColumn(const TStringGrid& SourceGrid, TStringGrid& TargetGrid, int Source, int Target) {
    // An output column out of range is ignored, so callers may pass the -1 of
    // Rearrange_FirstFreeColumn or a count that has run past the end.
    if (Target < 1 || Target > tDict::MaxColumns) return;
    TargetGrid.Cells(Target, 1) = "->" + std::to_string(Source);
    for (int r = 1; r <= RearrangePreviewRows; ++r) {
        std::string cell = SourceGrid.Cells(Source, r);  // a copy: the grids may be one
        TargetGrid.Cells(Target, r + 1) = std::move(cell);
    }
}

// Gaps in the source are closed: with only source columns 1 and 3 filled, output 1 takes 1 and
// output 2 takes 3. Output columns behind the last one filled keep what they had.
void Rearrange_CopyAll(const TStringGrid& SourceGrid, TStringGrid& TargetGrid) {
    int target = 1;
    for (int c = 1; c < SourceGrid.ColCount(); ++c)
        if (!SourceGrid.Cells(c, 1).empty()) Rearrange_AssignColumn(SourceGrid, TargetGrid, c, target++);
}

void Rearrange_InsertColumn(TStringGrid& TargetGrid, int Column) {
    const int last = TargetGrid.ColCount() - 1;
    if (Column < 1 || Column > last) return;
    // Runs from the right, so that each column is copied on before it is overwritten. Inserting at
    // 2 moves the last but one into the last first and 2 into 3 at the end. Row 0 is left out,
    // because the column numbers stay in place.
    for (int c = last; c > Column; --c)
        for (int r = 1; r <= LastTargetRow; ++r) {
            std::string moved = TargetGrid.Cells(c - 1, r);  // a copy: writing a cell may grow the row
            TargetGrid.Cells(c, r) = std::move(moved);
        }
    for (int r = 1; r <= LastTargetRow; ++r) TargetGrid.Cells(Column, r).clear();
}

void Rearrange_DeleteColumn(TStringGrid& TargetGrid, int Column) {
    const int last = TargetGrid.ColCount() - 1;
    if (Column < 1 || Column > last) return;
    // Runs from the left for the same reason: column c has already been given away, or is the
    // deleted one, when c + 1 is written over it.
    for (int c = Column; c < last; ++c)
        for (int r = 1; r <= LastTargetRow; ++r) {
            std::string moved = TargetGrid.Cells(c + 1, r);  // a copy: writing a cell may grow the row
            TargetGrid.Cells(c, r) = std::move(moved);
        }
    for (int r = 1; r <= LastTargetRow; ++r) TargetGrid.Cells(last, r).clear();
}

// The marks become empty and not "->0". Rearrange_FirstFreeColumn and Rearrange_BuildDict take
// both as no source.
void Rearrange_DeleteAll(TStringGrid& TargetGrid) {
    for (int c = 1; c < TargetGrid.ColCount(); ++c)
        for (int r = 1; r <= LastTargetRow; ++r) TargetGrid.Cells(c, r).clear();
}

int Rearrange_FirstFreeColumn(const TStringGrid& TargetGrid) {
    for (int c = 1; c <= tDict::MaxColumns; ++c) {
        const std::string& cell = TargetGrid.Cells(c, 1);
        // The third character is enough to tell: "->0" has '0' there, while "->10" has '1' and
        // counts as taken, since source numbers are written without leading zeros.
        if (cell.empty() || (cell.size() >= 3 && cell[2] == '0')) return c;
    }
    return -1;
}

// A run is shortened as it is copied, by skipping a blank when the output already ends in one. A
// leading run also leaves one blank: TAB, blank, "2,4" becomes " 2,4".
std::string Rearrange_CleanPattern(const std::string& Text) {
    std::string out;
    out.reserve(Text.size());
    for (char c : Text) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

// A name list gives its columns name by name, so the order of the names sets the output order, and
// a column that matches two names is listed twice. A column pattern gives them in ascending order,
// each at most once.
std::vector<int> Rearrange_PatternColumns(const std::string& Text, const TStringGrid& SourceGrid) {
    std::vector<int> columns;
    static constexpr std::string_view ByName = "byname:";
    if (StartsWith(Text, ByName)) {
        // Options before the first "::", the names after it; without "::" the
        // whole rest is the names.
        std::string options, names;
        // For "byname:contains:row=2::atio" the options are "byname:contains:row=2" and the names
        // "atio", so preview row 2 is searched for cells that contain "atio". The prefix left in
        // the options does no harm, as they are only searched for keywords.
        const std::size_t cut = Text.find("::");
        if (cut == std::string::npos) {
            names = Text.substr(ByName.size());
        } else {
            options = LowerCaseAscii(Text.substr(0, cut));
            names = Text.substr(cut + 2);
        }
        const bool contains = options.find("contains") != std::string::npos;
        // Row 1 is the default and the lower limit: "row=0" or "row=" without digits also gives 1.
        int row = 1;
        if (const std::size_t at = options.find("row="); at != std::string::npos)
            row = std::max(1, LeadingNumber(std::string_view(options).substr(at + 4)));
        std::size_t start = 0;
        while (start < names.size()) {
            // Names are split at single blanks, so a column name that contains a blank cannot be
            // given as one name.
            std::size_t end = names.find(' ', start);
            if (end == std::string::npos) end = names.size();
            const std::string name = LowerCaseAscii(names.substr(start, end - start));
            start = end + 1;
            if (name.empty()) continue;
            for (int c = 1; c < SourceGrid.ColCount(); ++c) {
                // A column name R quoted ("Gene") is the name Gene.
                const std::string cell = LowerCaseAscii(CellWord(SourceGrid.Cells(c, row)));
                if (contains ? cell.find(name) != std::string::npos : cell == name) columns.push_back(c);
            }
        }
        return columns;
    }
    // The result is read from the shared ColumnSelection variables, so nothing that parses another
    // pattern may come between this call and the loop below.
    ParseColumnPattern(Text);
    if (!ColumnSelectionActive) return columns;  // a single number selects nothing here
    for (int c = 1; c <= ColumnSelectionSize; ++c)
        if (ColumnSelection[ix(c)]) columns.push_back(c);
    return columns;
}

// ---------------------------------------------------------------- the page

TRearrangePage::TRearrangePage(TForm1Shared& form)
    : Form(form),
      SG3(&form),
      SG4(&form),
      POM_Rearrange(&form),
      POM_Rearrange_CopyAll(&form),
      POM_Rearrange_InsertColumn(&form),
      POM_Rearrange_DeleteColumn(&form),
      POM_Rearrange_DeleteAll(&form),
      Rearrange_Edit_CustomDict(&form),
      Rearrange_Button_BuildDict(&form),
      Rearrange_Button_Paste(&form),
      Rearrange_Button_DIctionaryHelp(&form),
      BBtn_SaveDict(&form),
      BBtn_LoadDict(&form),
      Button_SortColumns(&form),
      CB_RearrangeReplace(&form),
      Rearrange_BB_FindSource(&form),
      Rearrange_BB_FindAgainSource(&form),
      Rearrange_BB_FindRearranged(&form),
      Rearrange_BB_FindAgainRearranged(&form),
      OpenDialog1(&form),
      SaveDialog1(&form) {
    SG3.Caption = "Source preview";
    SetupGrid(SG3, 101, 1);
    for (int r = 1; r <= 100; ++r) SG3.Cells(0, r) = std::to_string(r);
    SG4.Caption = "Rearranged";
    // Two fixed rows keep both the column numbers and the "->n" marks in view while the preview
    // rows scroll.
    SetupGrid(SG4, LastTargetRow + 1, 2);
    for (int r = 1; r <= RearrangePreviewRows; ++r) SG4.Cells(0, r + 1) = std::to_string(r);
    // Every output column starts without a source, so the first double-click fills column 1.
    for (int c = 1; c <= 1000; ++c) SG4.Cells(c, 1) = "->0";

    POM_Rearrange_CopyAll.Caption = "&Copy all";
    POM_Rearrange_InsertColumn.Caption = "&Insert column";
    POM_Rearrange_DeleteColumn.Caption = "&Delete column";
    POM_Rearrange_DeleteAll.Caption = "De&lete all";
    for (TMenuItem* item :
         {&POM_Rearrange_CopyAll, &POM_Rearrange_InsertColumn, &POM_Rearrange_DeleteColumn, &POM_Rearrange_DeleteAll})
        POM_Rearrange.Items.Add(*item);
    POM_Rearrange_CopyAll.OnClick = [this](TObject* s) { POM_Rearrange_CopyAllClick(s); };
    POM_Rearrange_InsertColumn.OnClick = [this](TObject* s) { POM_Rearrange_InsertColumnClick(s); };
    POM_Rearrange_DeleteColumn.OnClick = [this](TObject* s) { POM_Rearrange_DeleteColumnClick(s); };
    POM_Rearrange_DeleteAll.OnClick = [this](TObject* s) { POM_Rearrange_DeleteAllClick(s); };

    Rearrange_Edit_CustomDict.Caption = "Regular pattern";
    Rearrange_Button_BuildDict.Caption = "Build Dictionary";
    Rearrange_Button_Paste.Caption = "Paste";
    Rearrange_Button_DIctionaryHelp.Caption = "???";
    BBtn_SaveDict.Caption = "Save dictionary";
    BBtn_LoadDict.Caption = "Load Dictionary";
    Button_SortColumns.Caption = "Resort files";
    CB_RearrangeReplace.Caption = "Replace source files";
    // The four find buttons share one handler, which tells them apart by Tag alone. A changed tag
    // has to be changed in POM_Rearrange_FindClick as well.
    struct tFindButton {
        TBitBtn* Button;
        int Tag;
        const char* Hint;
    };
    for (const tFindButton& b : {tFindButton{&Rearrange_BB_FindSource, 11, "Find ..."},
                                 tFindButton{&Rearrange_BB_FindAgainSource, 12, "Find again ..."},
                                 tFindButton{&Rearrange_BB_FindRearranged, 1, "Find ..."},
                                 tFindButton{&Rearrange_BB_FindAgainRearranged, 2, "Find again ..."}}) {
        b.Button->Tag = b.Tag;
        b.Button->Hint = b.Hint;
        b.Button->ShowHint = true;
        b.Button->OnClick = [this](TObject* s) { POM_Rearrange_FindClick(s); };
    }

    Rearrange_Edit_CustomDict.OnExit = [this](TObject* s) { Rearrange_Edit_CustomDictExit(s); };
    Rearrange_Edit_CustomDict.OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) {
        Rearrange_Edit_CustomDictKeyDown(s, k, sh);
    };
    Rearrange_Button_BuildDict.OnClick = [this](TObject* s) { Rearrange_Button_BuildDictClick(s); };
    Rearrange_Button_Paste.OnClick = [this](TObject* s) { Rearrange_Button_PasteClick(s); };
    Rearrange_Button_DIctionaryHelp.OnClick = [this](TObject* s) { Rearrange_Button_DIctionaryHelpClick(s); };
    BBtn_SaveDict.OnClick = [this](TObject* s) { BBtn_SaveDictClick(s); };
    BBtn_LoadDict.OnClick = [this](TObject* s) { BBtn_LoadDictClick(s); };
    Button_SortColumns.OnClick = [this](TObject* s) { Button_SortColumnsClick(s); };
    Form.StartsARun(Button_SortColumns);
    SG3.OnClick = [this](TObject* s) { SG3Click(s); };
    SG4.OnClick = [this](TObject* s) { SG4Click(s); };
    SG3.OnDrawCell = [this](TObject* s, int c, int r, TRect rect, TGridDrawState st) {
        SG3DrawCell(s, c, r, rect, st);
    };
    form.TabSheet3.OnShow = [this](TObject* s) { TabSheet3Enter(s); };
    form.TabSheet3.OnEnter = [this](TObject* s) { TabSheet3Enter(s); };
    // A double-click on a source column assigns it to the next free output column.
    form.RegisterGrid(3, SG3, [this](const TGridClick& click) {
        if (click.ACol < 1) return;
        // With every output column taken the target is -1, and the double-click changes nothing in
        // the rearranged grid.
        Rearrange_AssignColumn(SG3, SG4, click.ACol, Rearrange_FirstFreeColumn(SG4));
        SG3.Invalidate();
    });
    form.RegisterGrid(4, SG4);
}

void TRearrangePage::TabSheet3Enter(TObject* /*Sender*/) {
    // PopupGrids and the popup handlers go by this number to find the grids they work on, so it is
    // set even when there is no file to preview.
    Form.TheTabSheet = 3;
    if (Form.List_Files.Items.Count() > 0) PreviewFileInGrid(Form.List_Files.Items[0], SG3);
}

void TRearrangePage::SG3Click(TObject* /*Sender*/) {
    // Writing all the numbers again wipes the "->" that an earlier click left in the header, so at
    // most one source column is marked.
    for (int c = 1; c <= 1000; ++c) SG3.Cells(c, 0) = std::to_string(c);
    const int col = SG3.Selection.Left;
    if (col == AssignCol) {
        AssignCol = -1;  // a second click unsets it
    } else {
        AssignCol = col;
        SG3.Cells(col, 0) = "->";
    }
    SG3.Invalidate();
}

void TRearrangePage::SG4Click(TObject* /*Sender*/) {
    // The clicked output column is remembered even when no source is marked, because inserting,
    // deleting and "Build Dictionary" start from it.
    ReAssignCol = SG4.Selection.Left;
    // AssignCol stays set after the assignment, so further clicks put the same source column into
    // more output columns until it is clicked again in SG3.
    if (AssignCol > 0) {
        Rearrange_AssignColumn(SG3, SG4, AssignCol, ReAssignCol);
        SG3.Invalidate();
    }
}

// The first case that fits wins: fixed cells, then the focused cell, then source columns in use. A
// focused cell therefore stays navy even when its column is in use.
tRearrangeCellStyle TRearrangePage::SG3CellStyle(int ACol, int ARow, TGridDrawState State) const {
    tRearrangeCellStyle style;
    if ((State & gdFixed) != 0 || ACol == 0 || ARow == 0) {
        // Colours are 0x00BBGGRR, so 0x000000FF is red: it marks the header that SG3Click has set
        // to "->".
        style.Background = SG3.Cells(ACol, ARow).find("->") != std::string::npos ? 0x000000FF : 0x00F0F0F0;
        return style;
    }
    if ((State & gdFocused) != 0) {
        style.Background = 0x00800000;  // navy
        style.Text = 0x00FFFFFF;
        return style;
    }
    const TStringGrid& target = SG4;
    const std::string name = "->" + std::to_string(ACol);
    // The whole mark is compared, so "->1" does not match a column that holds "->12". The shading
    // follows row 1 of SG4, which is why handlers that change SG4 invalidate SG3.
    for (int c = 1; c < target.ColCount(); ++c)
        if (target.Cells(c, 1) == name) {
            style.Background = 0x00DFDFDF;  // a source column in use: light grey
            break;
        }
    return style;
}

// The toolkit's grids have no canvas of their own: the drawing half paints a
// cell with the style this handler settles.
void TRearrangePage::SG3DrawCell(TObject*, int ACol, int ARow, TRect, TGridDrawState State) {
    (void)SG3CellStyle(ACol, ARow, State);
}

std::pair<TStringGrid*, TStringGrid*> TRearrangePage::PopupGrids() {
    // Without a MatrixGrids function page 8 gets two null pointers, and the menu handlers then do
    // nothing.
    if (Form.TheTabSheet == 8) return MatrixGrids ? MatrixGrids() : std::pair<TStringGrid*, TStringGrid*>{};
    return {&SG3, &SG4};
}

void TRearrangePage::POM_Rearrange_CopyAllClick(TObject* /*Sender*/) {
    auto [source, target] = PopupGrids();
    // Copying needs both grids, while the other three menu commands need only the target.
    if (!source || !target) return;
    Rearrange_CopyAll(*source, *target);
    if (Form.TheTabSheet == 3) SG3.Invalidate();
}

void TRearrangePage::POM_Rearrange_InsertColumnClick(TObject* /*Sender*/) {
    auto [source, target] = PopupGrids();
    if (!target) return;
    // Before any click in SG4 the column is 0, which Rearrange_InsertColumn ignores.
    // Rearrange_DeleteColumn does the same for the delete command.
    Rearrange_InsertColumn(*target, ReAssignCol);
    if (Form.TheTabSheet == 3) SG3.Invalidate();
}

void TRearrangePage::POM_Rearrange_DeleteColumnClick(TObject* /*Sender*/) {
    auto [source, target] = PopupGrids();
    if (!target) return;
    Rearrange_DeleteColumn(*target, ReAssignCol);
    if (Form.TheTabSheet == 3) SG3.Invalidate();
}

void TRearrangePage::POM_Rearrange_DeleteAllClick(TObject* /*Sender*/) {
    auto [source, target] = PopupGrids();
    if (!target) return;
    Rearrange_DeleteAll(*target);
    if (Form.TheTabSheet == 3) SG3.Invalidate();
}

// Searches row by row, from left to right, without regard to ASCII case. Column 0 is left out, and
// the search does not wrap round at the end. Without a hit the selection and the remembered
// position stay as they were.
void TRearrangePage::Find(TStringGrid& Grid, int FirstRow, int& HitRow, int& HitCol, std::string& Text, bool Again) {
    if (!Again) {
        TInputDialog1 dialog(&Form);
        dialog.aTitle = "Find";
        dialog.aInfo = "Enter search text";
        dialog.aString = Text;
        dialog.ShowModal();
        // Text is taken over only after this check, so a cancelled dialog keeps the earlier search
        // text for "Find again ...".
        if (dialog.aResult != 0) return;  // cancelled
        Text = dialog.aString;
    }
    if (Text.empty()) {
        MessageBeep();
        return;
    }
    const std::string key = LowerCaseAscii(Text);
    int row = Again ? HitRow : FirstRow;
    // "Find again ..." goes on one cell behind the last hit: after row 5, column 3 it starts at
    // row 5, column 4.
    int col = Again ? HitCol + 1 : 1;
    // Only the first row may start in the middle; the loop step sets the column back to 1 for each
    // row after it.
    for (; row < Grid.RowCount(); ++row, col = 1) {
        for (; col < Grid.ColCount(); ++col) {
            if (LowerCaseAscii(Grid.Cells(col, row)).find(key) == std::string::npos) continue;
            Grid.Col = col;
            Grid.Row = row;
            Grid.Selection = TGridRect{col, row, col, row};
            HitRow = row;
            HitCol = col;
            return;
        }
    }
}

void TRearrangePage::POM_Rearrange_FindClick(TObject* Sender) {
    const auto* component = dynamic_cast<TComponent*>(Sender);
    // A sender that is no component gets tag 0, which the switch ignores.
    const int tag = component ? component->Tag : 0;
    tRearrangeTab& tab = Form.RearrangeTab;
    switch (tag) {
        case 1:
        // The search in SG4 starts at row 2, so that a first search for digits does not hit the
        // "->n" marks. Each grid keeps its own text and position, so the two searches do not
        // disturb each other.
        case 2: Find(SG4, 2, tab.FindRRow, tab.FindRCol, tab.FindRText, tag == 2); break;
        case 11:
        case 12: Find(SG3, 1, tab.FindSRow, tab.FindSCol, tab.FindSText, tag == 12); break;
        default: break;
    }
}

void TRearrangePage::Rearrange_Edit_CustomDictExit(TObject* /*Sender*/) {
    const std::string& text = Rearrange_Edit_CustomDict.Text;
    // A new pattern goes to the top and one already listed is not added again. WriteSettings keeps
    // the first ten, so the oldest entries drop out.
    if (!text.empty() && Rearrange_Edit_CustomDict.Items.IndexOf(text) < 0)
        Rearrange_Edit_CustomDict.Items.Insert(0, text);
}

void TRearrangePage::Rearrange_Edit_CustomDictKeyDown(TObject* Sender, WORD& Key, TShiftState /*Shift*/) {
    if (Key == VK_RETURN) Rearrange_Button_BuildDictClick(Sender);
}

void TRearrangePage::Rearrange_Button_BuildDictClick(TObject* /*Sender*/) {
    const std::string text = Rearrange_CleanPattern(Rearrange_Edit_CustomDict.Text);
    // With output column 3 selected, the pattern "2,4" puts source 2 into column 3 and source 4
    // into column 4. Without a selection filling starts at 1. ReAssignCol does not move, so
    // building again writes over the same columns.
    int target = ReAssignCol > 0 ? ReAssignCol : 1;
    for (int source : Rearrange_PatternColumns(text, SG3)) {
        if (target > tDict::MaxColumns) break;
        Rearrange_AssignColumn(SG3, SG4, source, target++);
    }
    SG3.Invalidate();
}

void TRearrangePage::Rearrange_Button_PasteClick(TObject* /*Sender*/) {
    // Names copied one below the other arrive with line breaks; as blanks they separate the names
    // of a "byname:" list.
    Rearrange_Edit_CustomDict.Text = Rearrange_CleanPattern(Clipboard().AsText());
}

void TRearrangePage::Rearrange_Button_DIctionaryHelpClick(TObject* /*Sender*/) {
    MessageBox(DictionaryHelp, "Ledgerwick", MB_OK | MB_ICONINFORMATION);
}

void TRearrangePage::BBtn_SaveDictClick(TObject* /*Sender*/) {
    // The grid may have been edited since the last build, so Dictionary is brought up to date
    // before it is saved.
    Rearrange_BuildDict();
    tPageSetups setups;
    setups.Dictionary = &Dictionary;
    SaveLoadFilter(2, "", setups, OpenDialog1, SaveDialog1);
}

void TRearrangePage::BBtn_LoadDictClick(TObject* /*Sender*/) {
    // Read into a fresh dictionary, so that Cancel or a file that cannot be
    // read leaves the grid as it was.
    Rearrange_BuildDict();
    tDict loaded;
    Dict_Clear(loaded);
    tPageSetups setups;
    setups.Dictionary = &loaded;
    if (const tStatus read = SaveLoadFilter(102, "", setups, OpenDialog1, SaveDialog1); !read) {
        // A cancelled dialog ends quietly; another failure is both shown and reported.
        if (read.Code != tStatusCode::Cancelled) {
            const std::string text = "Load Dictionary: " + read.Text + "; the dictionary is unchanged";
            MessageBox(text, "Ledgerwick", MB_OK | MB_ICONERROR);
            Form.ReportFailure(text);
        }
        return;
    }
    Dictionary = loaded;
    Rearrange_PasteData();
}

void TRearrangePage::Rearrange_BuildDict() {
    Dict_Clear(Dictionary);
    const TStringGrid& grid = SG4;
    for (int i = 1; i <= tDict::MaxColumns; ++i) {
        const std::string& cell = grid.Cells(i, 1);
        // The two characters of "->" are skipped: "->17" gives 17, while "->0", an empty cell or a
        // text that is no number gives 0.
        Dictionary.Assign[ix(i)] = cell.size() > 2 ? WholeNumber(std::string_view(cell).substr(2)) : 0;
    }
    Dictionary.Replace = CB_RearrangeReplace.Checked;
}

void TRearrangePage::Rearrange_PasteData() {
    const TStringGrid& grid = SG4;
    for (int i = 1; i <= tDict::MaxColumns; ++i) {
        const int source = Dictionary.Assign[ix(i)];
        if (source != 0) {
            // The preview rows are filled from SG3 as it stands, so they show the file previewed
            // there and not the one the dictionary was made for.
            Rearrange_AssignColumn(SG3, SG4, source, i);
        } else if (i < SG4.ColCount() || !grid.Cells(i, 1).empty()) {
            SG4.Cells(i, 1) = "->0";
            for (int r = 2; r <= LastTargetRow; ++r) SG4.Cells(i, r).clear();
        }
    }
    CB_RearrangeReplace.Checked = Dictionary.Replace;
}


// Rewrites one file by aDict. The status texts and progress are reset whatever the result, so the
// next file starts with a clean display.
tStatus TRearrangePage::SortColumns(const std::string& FN, std::vector<std::string>& /*L1*/, tDict& aDict,
                                    const std::string& Target) {
    Form.SetProgressMax(1, 10000);
    Form.SetProgress(1, 0);
    const std::vector<int> columns = Rearrange_CompileColumns(aDict.Assign.data(), tDict::MaxColumns);
    // An Esc asks first; only Yes stops (a script running it stops with it).
    const tStatus result = Rearrange_File(FN, Target.empty() ? FN + "_new" : Target, columns, Form.Lines, Form, {},
                                          "Do you really want to abort operation??");
    Form.SetStatusText("");
    Form.SetProgress(1, 0);
    // An abort is passed on without a box, since the user asked for it; Rearrange_Columns reports
    // it with the file name.
    if (!result && result.Code != tStatusCode::Aborted) {
        MessageBox(result.Text, "Ledgerwick", MB_OK | MB_ICONERROR);
        Form.ReportFailure("Rearrange columns: " + result.Text);
    }
    return result;
}

bool TRearrangePage::Rearrange_Columns() {
    const tRunStart runStart("Rearrange columns");
    if (!runStart) return false;
    // The run works on its own copy of the list, because events are let through while it runs and
    // could change the list on the form.
    const TStringList files = Form.List_Files.Items;
    Form.ProgressBar1.Position = 0;
    Form.ProgressBar3.Position = 0;
    Form.ProgressBar3.Max = files.Count();
    Form.Lines = 0;
    bool complete = true;
    std::vector<std::string> fields;
    for (int i = 0; i < files.Count(); ++i) {
        const std::string& name = files[i];
        Form.ProgressBar3.Position = i + 1;
        // A poll of its own, whose first call lets the events through: the
        // bar shows the file begun. A stop is the file's own to take (its
        // abort question).
        (void)tAbortPoll()();
        const std::int64_t start = GetTickCount();
        // With "Replace source files" the result goes straight over the source,
        // which the atomic writer replaces only by a complete result.
        const tStatus result = SortColumns(name, fields, Dictionary, Dictionary.Replace ? name : "");
        if (result) {
            // Tick counts are in milliseconds and the division cuts off the rest, so 2999 ms is
            // logged as 2s.
            Form.LogLine(name + "; Elapsed time=" + std::to_string((GetTickCount() - start) / 1000) + "s");
            continue;
        }
        // One failed file makes the whole run incomplete. An abort or a read error ends the run,
        // while after other failures the next file is still tried.
        complete = false;
        if (result == tStatusCode::Aborted) {
            Form.ReportFailure("Rearrange columns: aborted at " + name + ", which is left unchanged");
            break;
        }
        if (result == tStatusCode::ReadError) break;  // reported; results already written stay
    }
    Form.ProgressBar1.Position = 0;
    Form.ProgressBar2.Position = 0;
    Form.ProgressBar3.Position = 0;
    // Without a user at the screen no box is shown, so that a script does not wait for an answer;
    // the return value tells it the result.
    if (complete && Form.Interactive) MessageBox("Done.", "Fenn marker", MB_OK);
    return complete;
}

void TRearrangePage::Button_SortColumnsClick(TObject* /*Sender*/) {
    const tRunStart runStart("Rearrange columns");
    if (!runStart) return;
    if (Form.List_Files.Items.Count() == 0) {
        MessageBox("No files selected", "Fenn Marker", MB_OK | MB_ICONWARNING);
        // A script gets the message as a reported failure as well, since a box alone would not
        // tell it that nothing was done.
        if (!Form.Interactive) Form.ReportFailure("Rearrange columns: No files selected");
        Form.ShowPage(Form.TabSheet1);
        return;
    }
    // The run reads Dictionary only, so the marks in the grid and the "Replace source files" box
    // have to be taken over first.
    Rearrange_BuildDict();
    Rearrange_Columns();
}

// Values are appended in the order of their numbers, so the list comes back as WriteSettings
// stored it. Missing or empty values are skipped and leave no gap.
void TRearrangePage::ReadSettings(TRegistry& Registry) {
    for (int i = 1; i <= 10; ++i) {
        const std::string value = Registry.ReadString(RegistryPattern + std::to_string(i));
        if (!value.empty()) Rearrange_Edit_CustomDict.Items.Add(value);
    }
}

void TRearrangePage::WriteSettings(TRegistry& Registry) {
    const TStringList& items = Rearrange_Edit_CustomDict.Items;
    const int n = std::min(10, items.Count());
    for (int i = 1; i <= n; ++i) Registry.WriteString(RegistryPattern + std::to_string(i), items[i - 1]);
    // Values left from a longer list are deleted: with 3 patterns, numbers 4 to 10 go. Otherwise
    // ReadSettings would bring back patterns that are no longer in the list.
    for (int i = n + 1; i <= 10; ++i) {
        const std::string key = RegistryPattern + std::to_string(i);
        if (Registry.ValueExists(key)) Registry.DeleteValue(key);
    }
}

}  // namespace lw
