// Operations that combine the profile viewer's series: the point-wise average
// of several series, difference, ratio and copy of series as new series,
// despiking in place and the correlation of two series. Series are addressed
// by their 1-based position in the chart; new series take their x values from
// the chart's first series. Plain code over a chart: the window asks the
// questions and shows the warning.
//
//   tProfOpResult r = ProfileOperation(*Chart1, 2, "1,2", "");  // "Ratio 1 / 2"
//   if (!r.Valid) warn("Invalid series selection !!");
//   log(r.Info);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/chart/Chart.h"
#include "toolkit/core/AbortFlag.h"

namespace lw {

// Codes of the operations (the menu items' tags).
enum : int {
    poAverage = 0,
    poDifference = 1,
    poRatio = 2,
    poDuplicate = 3,
    poDespike = 100,
    poCorrelation = 200,
};

struct tProfOpResult {
    bool Known = true;  // false: a code this unit does not have (nothing done)
    bool Valid = true;  // false: the selection names no usable series (nothing done)
    bool Stopped = false;  // the poll said stop: the chart is as it was
    // Lines for the Info page: the log line first, then notes and results.
    std::vector<std::string> Info;
};

// The series numbers of an operation's query: codes 1, 2 and 200 take a and b
// around the first "," (or, without one, the first ";"); codes 3 and 100 the
// text before the first ";". Unreadable numbers are 0.
void ReadOperationSeries(int Tag, const std::string& Query, int& A, int& B);

// Runs operation Tag with Query (not empty) and, for the correlation, the
// zero rule ("any", "common" or "none"; empty drops no pair). Progress is
// called every 100,000 points of a difference with the point reached.
// Every loop over the points polls Poll (may be null); stopped, nothing is
// changed (Stopped).
//
// Series of different lengths are combined over their common part (the
// shortest of the series involved and, for new series, the first series,
// which gives the x values); the Info lines say so. A ratio with a divisor of
// 0 is missing (NaN) at that point. The despike takes a selection ("all",
// "1", "1..3"); a series of fewer than 3 points stays as it is. An average
// over a selection that names no series is invalid.
tProfOpResult ProfileOperation(TChart& Chart, int Tag, const std::string& Query, const std::string& ZeroRule,
                               const std::function<void(int)>& Progress = {}, tAbortPoll* Poll = nullptr);

// The log line's title of an operation ("Add profile ratio").
std::string ProfileOperationTitle(int Tag);

}  // namespace lw
