// The preview grids: see PreviewGrid.h.
#include "pages/app/PreviewGrid.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "toolkit/core/Files.h"

namespace lw {

// Reads a bounded head of a file in blocks, splits it into lines and lays them out as grid rows
// cut at tabs. PreviewFileInGrid takes its lines from ReadHeadLines before it touches the grid, so
// a failed read leaves the earlier preview standing. An unfinished line and a pending CR are
// carried from block to block, so line ends may fall across a block boundary.
bool ReadHeadLines(const std::string& FileName, int MaxLines, std::vector<std::string>& Lines, std::size_t MaxBytes) {
    Lines.clear();
    if (FileName.empty()) return false;
    const int File = OpenRegularFile(FileName);
    if (File < 0) return false;
    std::string Line;
    bool PendingCR = false;  // a CR ended the last line: an LF right after it belongs to it
    bool Ok = true;
    std::size_t Total = 0;
    char Block[65536];
    while (static_cast<int>(Lines.size()) < MaxLines && Total < MaxBytes) {
        // The smaller size keeps the byte limit exact: with 512000, seven full blocks make 458752
        // and the eighth read asks for at most 53248.
        const ssize_t R = ::read(File, Block, std::min(sizeof Block, MaxBytes - Total));
        if (R < 0 && errno == EINTR) continue;
        if (R < 0) Ok = false;
        if (R <= 0) break;
        Total += static_cast<std::size_t>(R);
        const std::string_view Got(Block, static_cast<std::size_t>(R));
        std::size_t I = 0;
        while (I < Got.size() && static_cast<int>(Lines.size()) < MaxLines) {
            if (PendingCR && Got[I] == '\n') ++I;  // the LF of a CR LF
            PendingCR = false;
            const std::size_t End = Got.find_first_of("\r\n", I);
            Line.append(Got.substr(I, End == std::string_view::npos ? std::string_view::npos : End - I));
            if (End == std::string_view::npos) break;
            Lines.push_back(std::move(Line));
            // A moved-from string has no guaranteed content, so it is emptied before the next line
            // is gathered.
            Line.clear();
            PendingCR = Got[End] == '\r';
            I = End + 1;
        }
    }
    ::close(File);
    if (!Ok) {
        Lines.clear();
        return false;
    }
    // Keeps a last line without a line end; "a" and "a\n" both give one line.
    if (!Line.empty() && static_cast<int>(Lines.size()) < MaxLines) Lines.push_back(std::move(Line));
    return true;
}

bool PreviewFileInGrid(const std::string& FileName, TStringGrid& Grid) {
    constexpr std::size_t MaxBytes = 512000;
    constexpr int MaxLine = 1000;
    std::vector<std::string> Lines;
    if (!ReadHeadLines(FileName, MaxLine + 1, Lines, MaxBytes)) return false;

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
            // Without a further tab the length is huge, and substr cuts it to the rest of the
            // line.
            Grid.Cells(++Piece, LineNo) = std::string(Line.substr(From, Tab - From));
            // A tab at the line's end opens no further column: "a\tb\t" fills two, while "a\t\tb"
            // fills three.
            if (Tab == std::string_view::npos || Tab + 1 == Line.size()) break;
            From = Tab + 1;
        }
        Grid.Cells(0, LineNo) = std::to_string(LineNo);
        MaxPieces = std::max(MaxPieces, Piece);
    };
    for (const std::string& Line : Lines) ShowLine(Line);

    Grid.SetColCount(MaxPieces + 1);
    Grid.SetRowCount(LineNo + 1);
    // The earlier row is kept if the new file reaches it, otherwise the last line's row is taken.
    Grid.Row = std::min(OldRow, std::max(0, LineNo));
    for (int C = 1; C <= MaxPieces; ++C) Grid.Cells(C, 0) = std::to_string(C);
    Grid.FixedRows = 1;
    Grid.FixedCols = 1;
    return true;
}

}  // namespace lw
