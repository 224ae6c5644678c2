// Export of the profile viewer's series: the tab-delimited table and the
// BED-graph files in genome coordinates. The texts are made here; the viewer
// writes them (each file whole, through a temporary file) and reports.
//
//   std::string t = ExportTabText(viewer.ShownSeries(), viewer.Names);
//   std::string b = ExportBedGraph(*series, 100000);
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "toolkit/chart/Chart.h"
#include "toolkit/core/AbortFlag.h"

namespace lw {

// "X-Labels\tX-data" and the series titles, then one line per point: the
// point's name from Names ("-" beyond its end), the x value and every
// series' y value, fixed-point with five decimals. There are as many lines
// as the longest series has points; x comes from the first series that has
// the point; a series shorter than that leaves its field empty, a missing
// value is "NA". CR LF between lines, none after the last. Both texts are
// made polling Poll (may be null) per point; stopped, the text is not to be
// written (Poll->Stopped()).
std::string ExportTabText(std::span<TChartSeries* const> Series, const std::vector<std::string>& Names,
                          tAbortPoll* Poll = nullptr);

// The BED-graph file of one series: the header line, then per point the
// genome intervals of Start = round(x - 1) * BinSize + 1 to
// Start + BinSize - 1; a point whose x or y is missing gives no line. No line end
// after the last line. BinSize must be 1 or more.
std::string ExportBedGraph(const TChartSeries& Series, std::int64_t BinSize, tAbortPoll* Poll = nullptr);

// The name of a series' BED-graph file: FN, "_", the series title with
// "_bed" appended (only the part after its last "/"), and "_bedgraph".
std::string BedGraphFileName(const std::string& FN, const std::string& Title);

// Five decimals, fixed-point, no blanks.
std::string Fixed5(double V);

}  // namespace lw
