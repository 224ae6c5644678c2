// The chart's own file: a versioned text format that holds the chart's
// settings (titles, colours, axes, legend, 3D options) and every series with
// its points, labels and colours.
//
//   Ledgerwick chart 1
//   [chart]
//   Title=Profile
//   ...
//   [series]
//   Kind=FastLine
//   Points=2
//   1<TAB>3.5<TAB>default<TAB>gene1
//
// Texts are written with \\, \t, \n and \r escaped; numbers with "." and as
// many digits as give the same double back.
#pragma once

#include <string>

#include "toolkit/chart/Chart.h"

namespace lw {

// The version this program writes; files of a later version are refused.
constexpr int ChartFileVersion = 1;

// The chart as file text, and written atomically to Path.
std::string ChartToText(const TChart& Chart);
bool SaveChartFile(const TChart& Chart, const std::string& Path, std::string* Error = nullptr);

// Replaces the chart's settings and series with those of the text or file.
// On any error (Error set, with the line number) the chart is unchanged.
bool ChartFromText(TChart& Chart, const std::string& Text, std::string* Error = nullptr);
bool LoadChartFile(TChart& Chart, const std::string& Path, std::string* Error = nullptr);

}  // namespace lw
