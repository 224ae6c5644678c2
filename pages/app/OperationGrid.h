// The editing of an operation grid, the grid of set-up lines that the filter
// pages and the Compute page fill with "Add", empty with "Delete" and "Clear".
// Line r of the set-up is grid row r; column 1 holds the line's key (its
// column or target), and a line whose key is empty counts as free.
#pragma once

#include "toolkit/windows/Controls.h"

namespace lw {

// The first row of 1..LastRow whose cell in column 1 is empty; 0 when every
// one is taken.
int OperationGrid_FreeRow(const TStringGrid& Grid, int LastRow);

// Deletes line From: rows From..LastRow-1 take the text of the row below them
// in columns 1..LastCol, and those columns of row LastRow become empty.
void OperationGrid_DeleteRow(TStringGrid& Grid, int From, int LastRow, int LastCol);

// Empties columns 1..LastCol of rows 1..LastRow.
void OperationGrid_Clear(TStringGrid& Grid, int LastRow, int LastCol);

}  // namespace lw
