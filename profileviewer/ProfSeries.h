// The profile viewer's series model: every profile is one series of a chart
// (x value, y value, optional x label). These functions hand values into a
// chart and change series kinds; they touch no window, so the viewer and the
// tests call them alike.
//
//   tHandOver h;                       // ZeroBased false: values from index 1
//   std::vector<float> sa = {0, 3, 4}; // sa[1..2] used
//   Get_Line(chart, h, 0, 2, sa, "Col 2");
//   aChangeSeriesType(chart, -1, 1);   // every series becomes a bar series
#pragma once

#include <span>
#include <string>
#include <vector>

#include "toolkit/chart/Chart.h"
#include "toolkit/core/AbortFlag.h"

namespace lw {

// What the hand-over routines take from the viewer besides their arguments.
struct tHandOver {
    bool ZeroBased = false;                           // first index 0 instead of 1
    const std::vector<std::string>* Names = nullptr;  // the viewer's x labels
    bool ShowLegend = true;                           // the "Show legend" check box
};

// Values are indexed as the caller fills them: element i of SA is index i,
// so SA holds at least XDim + 1 elements.
using tSingles = std::span<const float>;

// Adds SA[a..XDim] (a = 0 when ZeroBased, else 1) as a fast line series with
// x = i. ProfileID 1 first frees every series. The series takes the chart's
// automatic colour; Color is accepted for the caller's sake.
TChartSeries& Get_Line1(TChart& Chart, const tHandOver& H, int ProfileID, int XDim, tSingles SA,
                        const std::string& ProfileName, TColor Color, TPenStyle TheBrush,
                        const std::vector<std::string>* SL);
// Get_Line1 with colour 0, a solid pen and no label list.
TChartSeries& Get_Line(TChart& Chart, const tHandOver& H, int ProfileID, int XDim, tSingles SA,
                       const std::string& ProfileName);
// As Get_Line; ProfileID 9..16 dashed, 17..24 dotted, others solid.
TChartSeries& Get_Line2(TChart& Chart, const tHandOver& H, int ProfileID, int XDim, tSingles SA,
                        const std::string& ProfileName);
// Point i has x = SA2[i], y = SA1[i]; colour aColor. With a Poll, the
// points are added as it says to go on: stopped (Poll->Stopped()), the
// series holds part of them and is the caller's to remove.
TChartSeries& Get_LineXY(TChart& Chart, const tHandOver& H, int ProfileID, int XDim, tSingles SA1, tSingles SA2,
                         const std::string& ProfileName, TColor aColor, TPenStyle TheBrush,
                         const std::vector<std::string>* SL, tAbortPoll* Poll = nullptr);
// Points (X[i], Y[i]) for i = 1..Dim, whatever ZeroBased says; an empty name
// keeps the series out of the legend. Existing series stay.
TChartSeries& Get_LineXY_1(TChart& Chart, const tHandOver& H, int Dim, tSingles X, tSingles Y,
                           const std::string& ProfileName, TColor aColor, TPenStyle TheBrush);
// As Get_LineXY_1 from the ZeroBased first index (used on stacked charts).
TChartSeries& Get_LineXY_2(TChart& Chart, const tHandOver& H, int Dim, tSingles X, tSingles Y,
                           const std::string& ProfileName, TColor aColor, TPenStyle TheBrush);
// A point series of (xd[i], yd[i]), i = 1..DNum, point size 2.
TChartSeries& AddXY(TChart& Chart, tSingles xd, tSingles yd, int DNum, const std::string& Name, TColor aColor);

// A stair-step histogram of data[1..DNum] in CNum channels of width Res (or
// (hi - lo) / CNum when Res is 0), from lo (the smallest value with
// AutoScale, else aMin). Channel k holds the values in (lo + (k-1)r, lo + kr];
// the lowest value belongs to channel 1 and values beyond the range to the
// end channels. All values equal: channels of width 1 from that value.
TChartSeries& BuildHistogram(TChart& Chart, tSingles data, int DNum, int CNum, double aMin, double aMax, double Res,
                             bool AutoScale, const std::string& HName, const std::string& PName, TColor aColor);
// The channel counts BuildHistogram draws (index 1..CNum; 0 unused), and its
// lower end and channel width. Values that are not numbers (NaN, infinite)
// take no part, in the range nor in the counts.
std::vector<int> HistogramCounts(tSingles data, int DNum, int CNum, double aMin, double aMax, double Res,
                                 bool AutoScale, double& Lo, double& Width);

// Changes the kind of the series at 0-based position ID, or of every series
// when ID is below 0: 1 bar, 2 line, 3 pie, 4 fast line, 11 stacked bar,
// 12 bar stacked to 100 %, 20 point, 30 area, 31 horizontal area,
// 40 horizontal bar; other codes change nothing. With Stacked given, the
// first series of stacked chart ID + 1 (Stacked[0] is chart 1; every
// stacked chart for ID < 0).
void aChangeSeriesType(TChart& Chart, int ID, int SType);
void aChangeSeriesType(std::span<TChart* const> Stacked, int ID, int SType);
// The change of one series in place; false for an unknown code.
bool ChangeSeriesKind(TChart& Chart, int Index, int SType);

// The text Progress shows: "Smoothing 2, DP 300k ...".
std::string ProgressText(const std::string& ns, int i, int j);

// The automatic colour of the series at 0-based position N of Chart: the
// chart's palette without the colours of its background (plot area and
// panel), so that every new series can be seen.
TColor AutoSeriesColor(const TChart& Chart, int N);

}  // namespace lw
