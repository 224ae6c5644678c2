// Column patterns: the text with which the pages select several columns at
// once ("2,4,7..14", "3+", "5:0,4..7:20:3", "all") and the program-wide
// selection that the last parsed pattern leaves behind.
#pragma once

#include <array>
#include <string>

namespace lw {

// Number of entries of a column selection (columns 1 to 10,000; entry 0 is
// never used). Patterns select columns 1 to ColumnPatternLastColumn only.
constexpr int ColumnSelectionSize = 10000;
constexpr int ColumnPatternLastColumn = 9999;

// Entry c is 1 when column c is selected, 0 otherwise.
using tColumnSelection = std::array<int, ColumnSelectionSize + 1>;

// The selection of the last pattern parsed anywhere in the program. Pages
// may also mark columns in it themselves (a single column in place of a
// pattern).
extern tColumnSelection ColumnSelection;
// True when the last text given to ParseColumnPattern was a pattern (not a
// single column number or other text).
extern bool ColumnSelectionActive;

// Parses Pattern into ColumnSelection and ColumnSelectionActive.
//  - "start:list:step:count" (repeated form): count times, every item of the
//    comma-separated list ("n", "a..b", "a-b") selects relative to start,
//    then start grows by step. Returns 0.
//  - a list ("2,4,7..14", "3+", "2-5", "7."): the items' columns; returns the
//    lowest selected column (0 when none).
//  - "all": columns 1 to 9,999; returns 1.
//  - any other text (a single number, empty): nothing selected, inactive,
//    returns 0; callers then read the text as one column number.
// Columns outside 1..9,999 are skipped. A number is read from its leading
// digits (after blanks and an optional sign); what follows them is ignored,
// and an item without digits selects nothing. The work is bounded by the
// column range, whatever the counts and steps of a pattern.
int ParseColumnPattern(const std::string& Pattern);

// The same into a selection of the caller's.
int ParseColumnPattern(const std::string& Pattern, tColumnSelection& Selection, bool& Active);

}  // namespace lw
