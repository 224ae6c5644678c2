// ScatNorm: the scatter plot's normalisation runs as plain functions over its
// data store. The window's menu entries (viewers/ScatPlot.h) open the dialogs
// and call these; the flag words of data set 0 are never changed by a run.
#pragma once

#include <string>

#include "numeric/SpotNorm.h"
#include "viewers/ScatData.h"

namespace lw {

// What a run did: Changed when values may have changed (the closing steps
// ran), Text a report for the log or a box (empty when all went well).
struct tScatNormResult {
    bool Ran = false;
    bool Changed = false;
    bool SlopeRefused = false;
    bool Stopped = false;  // the abort flag stopped it: data and history as before
    std::string Text;
};

// The message of the regression slope check.
extern const char* const RegressionSlopeMessage;

// The flag words of spots 1..DP of set 1 (index 0 unused; 0 where set 0 has
// no value).
std::vector<std::int32_t> ScatFlagWords(const tScatterPlotData& P);

// Recomputes Vol1, Vol2, MeanRatio, MedianRatio, Intercept and Slope of the
// reference spots. The result carries no meaning.
long double ScatCalcStats(tScatterPlotData& P, const tNormReport* Report = nullptr);

// The closing steps of a run that changes values: ranges, statistics,
// clusters, repaint (the window rebuilds the history text).
void ScatNormFinish(tScatterPlotData& P);

// Runs NormMethod on the reference spots, then the closing steps.
tScatNormResult ScatCompensateRun(tScatterPlotData& P, const tNormReport* Report = nullptr);

// Volume normalisation to the target volumes V1N (X) and V2N (Y).
tScatNormResult ScatCompensateVolume(tScatterPlotData& P, float V1N, float V2N, const tNormReport* Report = nullptr);

// Mean (Method 2) or median (Method 3) ratio centering over one frame.
tScatNormResult ScatRatioCentering(tScatterPlotData& P, int Method, const tNormReport* Report = nullptr);

// Regression normalisation over one frame (slope check first); the window
// rescales afterwards.
tScatNormResult ScatRegression(tScatterPlotData& P, const tNormReport* Report = nullptr);

// Control-intensity normalisation: the control groups of Groups to Target.
tScatNormResult ScatControlIntensity(tScatterPlotData& P, const std::string& Groups, float Target);

// Global variance normalisation of the reference spots.
tScatNormResult ScatGlobalVariance(tScatterPlotData& P, const tNormReport* Report = nullptr);

// The statistics box text of the reference spots (Vol1 .. Slope updated).
std::string ScatStatisticsText(tScatterPlotData& P, const tNormReport* Report = nullptr);

}  // namespace lw
