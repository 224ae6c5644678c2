// The preview grids: see PreviewGrid.h.
#include "pages/app/PreviewGrid.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "toolkit/core/Files.h"

namespace lw {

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

    // The rows of the file shown before go first, so that a wide earlier
    // preview costs nothing here: each new row holds only its own cells.
    const int OldRow = Grid.Row;
    Grid.SetRowCount(1);
    int LineNo = 0;
    int MaxPieces = 0;
    auto ShowLine = [&](std::string_view Line) {
        ++LineNo;
        int Piece = 0;
        std::size_t From = 0;
        for (;;) {
            const std::size_t Tab = Line.find('\t', From);
            Grid.Cells(++Piece, LineNo) = std::string(Line.substr(From, Tab - From));
            if (Tab == std::string_view::npos || Tab + 1 == Line.size()) break;
            From = Tab + 1;
        }
        Grid.Cells(0, LineNo) = std::to_string(LineNo);
        MaxPieces = std::max(MaxPieces, Piece);
    };
    // Lines end at LF, CR LF or a lone CR.
    std::size_t Start = 0;
    for (std::size_t I = 0; I < Bytes.size() && LineNo <= MaxLine; ++I) {
        if (Bytes[I] != '\n' && Bytes[I] != '\r') continue;
        ShowLine(std::string_view(Bytes).substr(Start, I - Start));
        if (Bytes[I] == '\r' && I + 1 < Bytes.size() && Bytes[I + 1] == '\n') ++I;
        Start = I + 1;
    }
    if (LineNo <= MaxLine && Start < Bytes.size()) ShowLine(std::string_view(Bytes).substr(Start));

    Grid.SetColCount(MaxPieces + 1);
    Grid.SetRowCount(LineNo + 1);
    Grid.Row = std::min(OldRow, std::max(0, LineNo));
    for (int C = 1; C <= MaxPieces; ++C) Grid.Cells(C, 0) = std::to_string(C);
    Grid.FixedRows = 1;
    Grid.FixedCols = 1;
    return true;
}

}  // namespace lw
