/*
 * Searches string grids for a key, ignoring case, and edits comma-separated lists of column
 * numbers. The Compute functions ask for the key and then move the grid's selection or fill a
 * column list, using the Grid functions for the scan. FindKey, owned by the caller, carries the
 * key from one search to the next.
 */
#include "pages/app/GridFind.h"

#include <cctype>
#include <vector>

#include "pages/app/Form1Shared.h"
#include "services/dInput1.h"
#include "table/FieldSplit.h"

namespace lw {

namespace {

std::string Upper(std::string s) {
    // toupper is undefined for negative values, which a plain char above 127 may be, hence the
    // unsigned cast.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The key dialog of the Compute searches; false when cancelled.
bool AskKey(TForm1Shared& Form, const std::string& Proposed, std::string& Key) {
    TInputDialog1 dlg(&Form);
    dlg.aTitle = "Search columns";
    dlg.aInfo = "Enter key to search for";
    dlg.aString = Proposed;
    dlg.ShowModal();
    if (dlg.aResult != 0) return false;
    Key = dlg.aString;
    return true;
}

}  // namespace

bool Grid_CellMatches(const std::string& Cell, const std::string& Key) {
    // find reports an empty key at position 0, so without the first test it would match every
    // cell.
    return !Key.empty() && Upper(Cell).find(Upper(Key)) != std::string::npos;
}

bool Grid_FindFirst(const TStringGrid& Grid, const std::string& Key, int& Col, int& Row) {
    if (Key.empty()) return false;
    // Goes row by row and skips row 0 and column 0; Col and Row stay untouched when nothing
    // matches.
    for (int r = 1; r < Grid.RowCount(); ++r)
        for (int c = 1; c < Grid.ColCount(); ++c)
            if (Grid_CellMatches(Grid.Cells(c, r), Key)) {
                Col = c;
                Row = r;
                return true;
            }
    return false;
}

bool Grid_FindInRow(const TStringGrid& Grid, const std::string& Key, int Row, int AfterCol, int& Col) {
    for (int c = AfterCol + 1; c < Grid.ColCount(); ++c)
        if (Grid_CellMatches(Grid.Cells(c, Row), Key)) {
            Col = c;
            return true;
        }
    return false;
}

std::string Grid_MatchingColumns(const TStringGrid& Grid, const std::string& Key, int Row, int FromCol) {
    std::string out;
    for (int c = FromCol; c < Grid.ColCount(); ++c)
        if (Grid_CellMatches(Grid.Cells(c, Row), Key)) out += std::to_string(c) + ",";
    return out;
}

void Compute_Find(TForm1Shared& Form, TStringGrid& Grid, std::string& FindKey) {
    std::string key;
    if (!AskKey(Form, FindKey, key)) return;
    // Kept even when the search finds nothing; a cancelled dialog returns earlier and leaves the
    // old key.
    FindKey = key;
    int c = 0, r = 0;
    if (Grid_FindFirst(Grid, key, c, r)) {
        Grid.Col = c;
        Grid.Row = r;
        Grid.Selection = TGridRect{c, r, c, r};
    }
}

void Compute_FindAgain(TForm1Shared& Form, TStringGrid& Grid, std::string& FindKey) {
    if (FindKey.empty()) {
        Compute_Find(Form, Grid, FindKey);
        return;
    }
    int c = 0;
    // Starts right of the current column, so repeated calls advance along this row without
    // wrapping or moving down.
    if (Grid_FindInRow(Grid, FindKey, Grid.Row, Grid.Col, c)) {
        Grid.Col = c;
        Grid.Selection = TGridRect{c, Grid.Row, c, Grid.Row};
    }
}

void Compute_FindAndSelect(TForm1Shared& Form, TStringGrid& Grid, int Row, int Col, TEdit& ColumnList) {
    std::string key;
    if (!AskKey(Form, "", key)) return;
    ColumnList.Text = Grid_MatchingColumns(Grid, key, Row, Col);
}

std::string Compute_ToggleColumn(const std::string& List, int N) {
    const std::string n = std::to_string(N);
    if (List.empty()) return n;
    std::vector<std::string> items;
    SplitLine(List, ",", items);
    // Only the last occurrence is dropped: toggling 3 in "3,5,3" gives "3,5,", while toggling 7 in
    // "3,5," gives "3,5,7,".
    int last = -1;
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (items[static_cast<std::size_t>(i)] == n) last = i;
    std::string out;
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (i != last && !items[static_cast<std::size_t>(i)].empty()) out += items[static_cast<std::size_t>(i)] + ",";
    if (last < 0) out += n + ",";
    return out;
}

bool Compute_ColumnListed(const std::string& List, int ACol) {
    std::vector<std::string> items;
    SplitLine(List, ",", items);
    const std::string n = std::to_string(ACol);
    // Compares whole items, so column 1 is not found in "12,".
    for (const std::string& item : items)
        if (item == n) return true;
    return false;
}

}  // namespace lw
