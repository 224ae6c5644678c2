// The preview grids: see PreviewGrid.h.
#include "app/PreviewGrid.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "table/TableText.h"
#include "toolkit/core/Files.h"

namespace lw {

// Both false returns come before the first access to the grid, so a file that cannot be opened
// leaves the old preview as it was.
bool PreviewFileInGrid(const std::string& FileName, TStringGrid& Grid) {
    constexpr std::size_t MaxBytes = 512000;
    constexpr int MaxLine = 1000;
    if (FileName.empty()) return false;
    const int File = OpenRegularFile(FileName);
    if (File < 0) return false;
    std::string Bytes(MaxBytes, '\0');
    std::size_t Got = 0;
    while (Got < MaxBytes) {
        const ssize_t R = ::read(File, Bytes.data() + Got, MaxBytes - Got);
        if (R < 0 && errno == EINTR) continue;
        if (R <= 0) break;
        Got += static_cast<std::size_t>(R);
    }
    ::close(File);
    Bytes.resize(Got);

    int LineNo = 0;
    int MaxPieces = 0;
    const int OldCols = Grid.ColCount();
    auto ShowLine = [&](std::string Line) {
        ++LineNo;
        // Clears the row over the old width first, so that a line with fewer fields leaves no text
        // of the previous preview behind.
        for (int C = 0; C < OldCols; ++C) Grid.Cells(C, LineNo).clear();
        int Piece = 0;
        // Runs at least once, so an empty line still gets one empty cell.
        do {
            Grid.Cells(++Piece, LineNo) = CutToken(Line, "\t");
        } while (!Line.empty());
        Grid.Cells(0, LineNo) = std::to_string(LineNo);
        MaxPieces = std::max(MaxPieces, Piece);
    };
    std::string Line;
    for (char C : Bytes) {
        if (C == '\r') continue;
        if (C != '\n') {
            Line += C;
            continue;
        }
        ShowLine(std::move(Line));
        // A moved-from string has no defined content. Clearing it also keeps the leftover test
        // below from showing this line twice.
        Line.clear();
        if (LineNo > MaxLine) break;
    }
    if (!Line.empty()) ShowLine(std::move(Line));

    // The extra column and row hold the numbering: 3 lines of up to 5 fields give 6 columns and 4
    // rows.
    Grid.SetColCount(MaxPieces + 1);
    Grid.SetRowCount(LineNo + 1);
    for (int C = 1; C <= MaxPieces; ++C) Grid.Cells(C, 0) = std::to_string(C);
    Grid.FixedRows = 1;
    Grid.FixedCols = 1;
    return true;
}

}  // namespace lw
