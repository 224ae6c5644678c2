// Windowed processing of the profile viewer's series: mirroring the x axis,
// binning, moving average, moving median and convolution with a Gaussian
// kernel (Process), and the value histogram that replaces series by their
// channel counts (DoHistogram). Both act on the series given (the ones the
// viewer shows) and touch no window; the menu questions are in ProfCommands.
//
//   auto shown = viewer.ShownSeries();
//   std::string why;
//   Process(shown, 3, "1..2", "5", &why);      // moving average, width 5
//   Process(shown, 40, "all", "7,1.5;", &why); // Gaussian, size 7, sigma 1.5
#pragma once

#include <functional>
#include <span>
#include <string>

#include "profileviewer/ProfTransform.h"
#include "toolkit/chart/Chart.h"

namespace lw {

// Progress of a long run: the step word, the series number and the point
// count (called every 100,000 points).
using tProcessProgress = std::function<void(const std::string& Step, int Series, int Points)>;

// Largest kernel half-width of the Gaussian filter (offsets -100..100).
constexpr int MaxKernelHalfWidth = 100;

// Codes: 1 mirror x, 2 bin (N), 3 moving average (N), 4 moving median (N),
// 40..100 Gaussian convolution ("size,sigma"). Other codes change nothing.
// Refused, with nothing changed and the reason in *Refusal: a size that does
// not read as an integer, a bin size or filter width below 1, a kernel
// half-width above MaxKernelHalfWidth, a sigma of 0 or less.
//
// The run polls the abort flag through Poll (its own one, letting no events
// through, when none is given): stopped, it puts nothing in, so every series
// is as it was, and Poll->Stopped() is true (the result is true).
bool Process(std::span<TChartSeries* const> Series, int Mode, const std::string& SeriesList,
             const std::string& ParameterList, std::string* Refusal = nullptr, const tProcessProgress& Progress = {},
             tAbortPoll* Poll = nullptr);

// Replaces every selected series by its histogram of C + 1 channels (C =
// CHNum clamped to 3..1,000,000), from lo (sMin, or the smallest value of the
// selected series when sMin is "min" in any case or empty) to hi (sMax,
// "max"); the series become bar series. Values that are not numbers (NaN,
// infinite, also beyond the float range) take no part; LeftOut gets their
// count. Refused, with nothing changed: a
// bound that does not read as a number, no values to count, hi not above lo.
// The values are read and counted polling Poll (may be null); stopped
// (Poll->Stopped()), nothing is changed either.
bool DoHistogram(std::span<TChartSeries* const> Series, const tSeriesLUT& Sel, const std::string& sMin,
                 const std::string& sMax, int CHNum, std::string* Refusal = nullptr, int* LeftOut = nullptr,
                 tAbortPoll* Poll = nullptr);

// The transparency of the "Set tranparency" box: the entry read as a number
// of percent (a decimal text such as "0.25" is 0.25 %), kept within 0..100
// and held in whole percent by the series. False for an entry that is not a
// number.
bool ReadTransparency(const std::string& Entry, int& Percent);

}  // namespace lw
