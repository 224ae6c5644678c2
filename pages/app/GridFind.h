// Finding text in a page grid, and the column lists of the Compute preview:
// the find buttons ("Find", "Find again", "Find and select found"), the
// Ctrl+double-click that toggles a column in the column list, and the test
// that marks a listed column when the preview is drawn. The Compute page's
// handlers call these with its grid SG9 and its edit Edit_Compute_Col1.
#pragma once

#include <string>

#include "toolkit/windows/Controls.h"

namespace lw {

class TForm1Shared;

// Cells match when their text contains Key, both taken in upper case. An
// empty key matches nothing.
bool Grid_CellMatches(const std::string& Cell, const std::string& Key);
// The first matching cell, row by row from row 1, each row from column 1.
bool Grid_FindFirst(const TStringGrid& Grid, const std::string& Key, int& Col, int& Row);
// The first matching cell of Row right of AfterCol (no wrap to the next row).
bool Grid_FindInRow(const TStringGrid& Grid, const std::string& Key, int Row, int AfterCol, int& Col);
// The numbers of the matching columns of Row from FromCol on, each followed by ",".
std::string Grid_MatchingColumns(const TStringGrid& Grid, const std::string& Key, int Row, int FromCol);

// "Find": asks for the key (proposing FindKey); OK keeps it in FindKey and
// makes the first matching cell current. Cancel, no match or an empty key
// change nothing.
void Compute_Find(TForm1Shared& Form, TStringGrid& Grid, std::string& FindKey);
// "Find again": as "Find" when FindKey is empty; otherwise the next match in
// the current row right of the current cell becomes current.
void Compute_FindAgain(TForm1Shared& Form, TStringGrid& Grid, std::string& FindKey);
// "Find and select found": asks for a key (not kept); OK sets ColumnList to
// the matching columns of Row from Col on, each followed by ",".
void Compute_FindAndSelect(TForm1Shared& Form, TStringGrid& Grid, int Row, int Col, TEdit& ColumnList);

// The column list after a Ctrl+double-click on column N: an empty list becomes
// N; a listed N is removed (its last occurrence); otherwise N is appended.
// Items are written each followed by ",", empty items dropped.
std::string Compute_ToggleColumn(const std::string& List, int N);
// True when column ACol is one of the comma-separated items of List (the
// preview draws it light grey).
bool Compute_ColumnListed(const std::string& List, int ACol);

}  // namespace lw
