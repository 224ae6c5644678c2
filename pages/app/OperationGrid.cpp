// The editing of an operation grid: see OperationGrid.h.
#include "pages/app/OperationGrid.h"

#include <string>

namespace lw {

// Edits set-up lines directly in the grid's cell text, working from row 1 and column 1 so that the
// headings in column 0 keep their text.
int OperationGrid_FreeRow(const TStringGrid& Grid, int LastRow) {
    for (int r = 1; r <= LastRow; ++r) {
        if (Grid.Cells(1, r).empty()) return r;
    }
    return 0;
}

void OperationGrid_DeleteRow(TStringGrid& Grid, int From, int LastRow, int LastCol) {
    for (int r = From; r <= LastRow; ++r) {
        // Going downwards, each row is read before it is overwritten.
        for (int c = 1; c <= LastCol; ++c) Grid.Cells(c, r) = r < LastRow ? Grid.Cell(c, r + 1) : std::string();
    }
}

void OperationGrid_Clear(TStringGrid& Grid, int LastRow, int LastCol) {
    for (int r = 1; r <= LastRow; ++r) {
        for (int c = 1; c <= LastCol; ++c) Grid.Cells(c, r).clear();
    }
}

}  // namespace lw
