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

#include <functional>
#include <string>

#include "toolkit/chart/Chart.h"
#include "toolkit/core/Status.h"

namespace lw {

// The version this program writes; files of a later version are refused.
constexpr int ChartFileVersion = 1;

// The chart as file text, and written atomically to Path.
std::string ChartToText(const TChart& Chart);
// WriteError when it cannot be written.
tStatus SaveChartFile(const TChart& Chart, const std::string& Path);

// Replaces the chart's settings and series with those of the text or file.
// On any error the chart is unchanged: BadInput for content it cannot use
// (the text names the line), ReadError for a file that cannot be read.
// Accept, when given, sees the chart read before it is taken over; a
// refusal it returns leaves the chart unchanged too.
using tChartAccept = std::function<tStatus(const TChart& Read)>;
tStatus ChartFromText(TChart& Chart, const std::string& Text, const tChartAccept& Accept = {});
tStatus LoadChartFile(TChart& Chart, const std::string& Path, const tChartAccept& Accept = {});

}  // namespace lw
