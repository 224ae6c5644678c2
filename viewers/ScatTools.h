// The scatter plot's value transforms, thresholding tools, spot marks, the
// ratio stream to a ratio view, the axis histogram values, the name search
// and the external cluster tool, as plain operations on its data.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/core/Types.h"
#include "viewers/ScatData.h"

namespace lw {

// Whether any X or Y of spots 1..DP of set 1 is 0 or negative (the
// transforms ask before they set such values to 0).
bool HasNonPositive(const tScatterPlotData& P);
// Mode 1 log2, 2 square root, 3 cubic root of every X and Y; values that are
// not positive become 0. Ranges recomputed.
void ScatterTransform(tScatterPlotData& P, int Mode);
// X := x * y, Y := log2(x / y); a ratio that is not positive is kept as it
// is, and a spot with y 0 (no ratio) gets Y 0 outside the ratio range. Flag
// words are left as they were. Rip: linear axes, X by rank (spots reordered by intensity);
// otherwise log X, linear Y. Both turn symmetric scaling off.
void ScatterRatioTransform(tScatterPlotData& P, bool Rip);
// Sorts X and Y ascending, each channel on its own.
void ScatterQuantilePlot(tScatterPlotData& P);
// Mode 1 low quality, 2 empty, other: flag word 0; the spots are unselected.
void Flag_Spots(tScatterPlotData& P, int Mode);
// Marks (bit 0) the spots whose log ratio lies more than T local standard
// deviations from the mean of a window of Window spots along intensity.
// False when the abort flag stopped it: the marks are as before.
bool Ratio_Thresholding(tScatterPlotData& P, int Window, float T);
// Marks the spots whose Y lies more than 1.5 local SDev from the local mean
// (false as Ratio_Thresholding).
bool DynamicDataThresholding(tScatterPlotData& P);

// The ratios the ratio view gets: X / Y of every shown spot with both
// channels non-zero; Skipped counts shown spots with a zero channel. Spots
// defined empty and spots with a missing value have no ratio.
std::vector<float> ShownRatios(const tScatterPlotData& P, int& Skipped);
// Where the ratio stream goes: a window that takes the command messages of
// the ratio view. The default finds a window of class "TBrindle_RatioView".
using tRatioViewHook = std::function<HWND()>;
void SetRatioViewHook(tRatioViewHook Hook);
// Streams the ratios to the ratio view (100/1, 101/n, 102/103 pairs, 104/1,
// 109/0, 0/0). False when there is no ratio view.
bool StreamRatios(const std::vector<float>& Ratios);
// The same to the ratio view View.
bool StreamRatios(HWND View, const std::vector<float>& Ratios);

// Values of set Axis (1 or 2) over that set's own spots; on an axis shown
// logarithmic, positive values become their base-2 logarithm.
std::vector<float> AxisHistogramValues(const tScatterPlotData& P, int Axis);

// Opens a multi channel analyzer owned by Owner with the axis values
// (129 channels, linear scale, histogram mode 4). Null when the axis has no
// values.
class TBrindle_MCA;
class TComponent;
TBrindle_MCA* OpenAxisHistogram(const tScatterPlotData& P, int Axis, TComponent* Owner);

// Marks the spots whose name contains Text (A-Z case ignored); the count.
int FindSpots(tScatterPlotData& P, const std::string& Text, std::vector<int>* Found = nullptr);

// The arguments of the external cluster tool.
std::vector<std::string> ClusterToolArgs(const std::string& InputFile);
// Starts the cluster tool at its absolute Program path (no shell). False
// for an empty or relative path or when it cannot be started.
bool RunClusterTool(const std::string& Program, const std::string& InputFile);

}  // namespace lw
