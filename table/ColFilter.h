// The column filter engine. A column filter line keeps or drops the data
// lines of a table by the distribution of the values in one column (above the
// column's average plus a multiple of its standard deviation, the top or
// lowest ranks, ...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/EngineHost.h"
#include "table/SettingsFiles.h"
#include "table/TableText.h"
#include "toolkit/core/StringList.h"

namespace lw {

// ---------------------------------------------------------------- operators

// The eight entries of the operator list.
const std::vector<std::string>& ColFilter_OperatorList();

// The code of an operator text that equals an entry exactly (1 to 8); 0 for
// any other text.
int ColFilter_OperatorCode(std::string_view OperatorText);

// The help of operator Code (1 to 8) in plain words: which lines it hits;
// empty for any other code.
std::string ColFilter_OperatorHelp(int Code);

// ------------------------------------------------------------------- engine

// What one table gave.
struct tColFilterResult {
    std::int64_t DataLines = 0;  // data lines of the table
    std::int64_t Hits = 0;       // hits summed over the filter lines
    std::int64_t Kept = 0;       // data lines not marked by any filter line
    bool Stopped = false;        // the host's GoOn said stop: L1 and Flags as they were
};

// Applies the filter lines 1..FilterNumber of Setup (Int1 holding their codes,
// see Filter_RunFiles) to the table L1, whose first HeaderLines lines are
// header lines. Common false: the marked data lines are removed from L1.
// Common true: L1 stays and Flags[i] grows by 1 for every marked line i (the
// line's index in L1); Flags grows as needed. sData receives the numeric
// values of the column of the last filter line. Lines grows by 1 per data
// line and filter line; bar 1 of Host runs to the line count div 10 (moved
// every 1,000th data line); Host's GoOn is asked at every data line, and a
// stop ends the run with L1 and Flags as they were (Stopped); the
// thresholds and the counts go to the Log.
tColFilterResult ColFilter_Apply(const tFilter& Setup, TStringList& L1, int HeaderLines, bool Common,
                                 tmySingleArray& sData, std::vector<int>& Flags, int& Lines, tEngineHost& Host);

// The status text of a column-filtered file.
std::string ColFilter_StatusText(std::int64_t Kept, std::int64_t Read);

}  // namespace lw
