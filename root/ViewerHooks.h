// What the batch pages hand to the viewers: the main window fills the pages'
// hooks with these when it creates them (the pages may not reach the
// viewers themselves).
#pragma once

#include "pages/batch/DataViewPage.h"
#include "engines/batch/ColCPUReports.h"
#include "toolkit/windows/Forms.h"

namespace lw {

// A new two-channel scatter plot owned by Main with the plot's x and y
// values and all-zero flags; its picture goes to the clipboard; it is shown
// and closed (hidden) again.
void MakeHomogeneityPlot(TForm& Main, const tHomogeneityPlot& Plot);

// The Data view's column views: a new scatter plot owned by Main (Modes 1
// to 4) with the values, flags and spot names (names given before a rank
// reorders the spots, so that they move with them); write-back targets only
// when p4 names one. With Document the picture goes to the clipboard and
// the plot is closed.
void DataViewScatterPlot(TForm& Main, const std::string& IniFileName, const tDataViewPlot& Plot);
// Mode 10: the column as a data set of the start-up analyzer.
void DataViewHistogram(const tDataViewPlot& Plot);
// Modes 30 and 31: a new profile viewer owned by Main with the values
// 1..m as profile 0; with Document its picture goes to the clipboard.
void DataViewProfile(TForm& Main, const std::string& Caption, const std::vector<float>& Values, const std::string& Name,
                     const std::string& FN, bool Document);
// Mode 20: a new line graph window owned by Main, every row in its mosaic
// (at most 100,000 rows), the margins sized to the names.
void DataViewHeatmap(TForm& Main, const std::string& IniFileName, const std::vector<std::string>& ColNames,
                     const std::vector<tDataViewRow>& Rows, bool Document);

}  // namespace lw
