// The head of a table file shown in a grid: the preview grids of the pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/windows/Controls.h"

namespace lw {

// The first lines of a file as the previews show them: lines end at LF, CR
// LF or a CR alone; at most MaxLines lines and no byte beyond the first
// MaxBytes (a line cut there is shown as far as it was read). False, with
// Lines empty, for a file that cannot be opened or read, that is not a
// regular file (a named pipe is never waited on), or an empty name.
bool ReadHeadLines(const std::string& FileName, int MaxLines, std::vector<std::string>& Lines,
                   std::size_t MaxBytes = SIZE_MAX);

// Shows the head of a file in Grid: at most its first 512,000 bytes and 1,001
// lines (ended by LF, CR LF or CR alone), one line per row from row 1 (line
// number in column 0), cut at each TAB without quote handling into columns
// 1, 2, ...; row 0 gets the column numbers; one fixed row and column; the
// rows of an earlier preview are dropped. A file that cannot be opened, that is
// not a regular file (a named pipe is never waited on), or an empty name
// leaves the grid as it was and gives false.
bool PreviewFileInGrid(const std::string& FileName, TStringGrid& Grid);

}  // namespace lw
