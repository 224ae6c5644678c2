// Transforms of the profile viewer's series: the selection text that picks
// the series an operation acts on, and the point-wise and whole-series
// transforms of the "Transform data" menu and the macro language. They act
// on the series the viewer shows (TProfileViewer::ShownSeries()) and touch no
// window; questions ("query") are the window's part.
//
//   auto shown = viewer.ShownSeries();
//   std::string info;
//   Arithmetic_TransformData(shown, 10002, "1..3", "5;1", info);  // density
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "toolkit/chart/Chart.h"
#include "toolkit/core/AbortFlag.h"

namespace lw {

// Series are addressed 1-based; the table has count + 2 entries.
using tSeriesLUT = std::vector<bool>;

// "all" or "": every series; a text beginning with "sel" (any case): the
// series drawn with pen width 5; else items "p" and "a..b" separated by ",".
tSeriesLUT SelToLut(const std::string& hs, std::span<TChartSeries* const> Series);

// The parameter fields of a ";"-separated list (at most ten): each read as a
// real number up to its first bad character (0 when none), with a flag
// whether the field's text is present.
struct tTransformParams {
    std::vector<std::string> Text;
    std::vector<float> Value;
    bool Present(int I) const { return I < int(Text.size()) && !Text[std::size_t(I)].empty(); }
    float operator[](int I) const { return I < int(Value.size()) ? Value[std::size_t(I)] : 0.0f; }
};
tTransformParams ReadTransformParams(const std::string& ParameterList);

// Applies code Mode to the series SeriesList selects, with the parameters of
// ParameterList. Codes: 1 sign, 2 log2, 3 log10, 4 2^y, 5 10^y, 20 multiply,
// 21 add, 30 binarise, 100 statistics report, 1001..1004 mean/median
// normalise/centre, 10001 truncate, 10002 density, 10010 cumulative, 10011
// derivation, 10012 normalise to sum 1, 10101 hide, 10102 show. Info gets the
// log line and the report lines (CR LF ended). Empty series are skipped.
// "query" as ParameterList reads no fields. Returns false for a code this
// function does not handle (10100 removes series from their chart: the
// viewer's part), "query" as SeriesList, or "query" as the constant of 20 and
// 21.
//
// A missing value (NaN, such as a ratio with a zero divisor) stays missing:
// the point-wise codes leave it so, the whole-series codes and the report
// leave it out (the report counts n as the values present).
//
// Progress, when given, is called every 100,000 points with the step word
// ("Transforming", "Integrating", ...), the series number and the point count.
//
// The run polls the abort flag through Poll (its own one, letting no events
// through, when none is given): stopped, it writes nothing back, so every
// series is as it was, Info says so and Poll->Stopped() is true.
using tTransformProgress = std::function<void(const std::string& Step, int Series, int Points)>;
bool Arithmetic_TransformData(std::span<TChartSeries* const> Series, int Mode, const std::string& SeriesList,
                              const std::string& ParameterList, std::string& Info,
                              const tTransformProgress& Progress = {}, tAbortPoll* Poll = nullptr);

}  // namespace lw
