// Paste of numbers into the profile viewer: clipboard text (fields split at
// TAB, lines at LF, CR dropped) made into series of a chart, or into the x
// or y values or the x labels of series already shown. Row-wise pastes
// report per series "Series n:" and the counts of fields tried and errors.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/chart/Chart.h"
#include "toolkit/core/AbortFlag.h"

namespace lw {

// "x/y data - column wise" (WithNames false) and "x/y/names - column wise".
// Both poll Poll (may be null) per line: stopped, the series they began are
// removed again (false).
bool PasteXYColumns(TChart& Chart, const std::string& Text, bool WithNames, tAbortPoll* Poll = nullptr);
// "x/y-data - row wise": a series per pair of lines.
bool PasteXYRows(TChart& Chart, const std::string& Text, tAbortPoll* Poll = nullptr);
// What a long paste shows while it runs (the window sets its status text
// and lets pending messages run); "" at the end.
using tPasteStatus = std::function<void(const std::string& Text)>;

// "y-data - column wise": every number of the text, x = 0, 1, 2, ...;
// Status gets "Parsing data" and the share of the items done every 1000
// items. With a Poll, a stop removes the series again (false); true when
// the paste ran to its end.
bool PasteYColumn(TChart& Chart, const std::string& Text, const tPasteStatus& Status = {},
                  tAbortPoll* Poll = nullptr);
// "y-data - row wise" and "x-data - row-wise"; Report gets the report lines.
// The number of values read (set or added).
int PasteYRows(TChart& Chart, const std::string& Text, std::vector<std::string>& Report);
int PasteXRows(TChart& Chart, const std::string& Text, std::vector<std::string>& Report);
// "Add/Replace names": labels of the first series' points, in order.
void PasteNames(TChart& Chart, const std::string& Text);

}  // namespace lw
