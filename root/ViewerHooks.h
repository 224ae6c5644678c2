// What the batch pages hand to the viewers: the main window fills the pages'
// hooks with these when it creates them (the pages may not reach the
// viewers themselves).
#pragma once

#include "engines/batch/ColCPUReports.h"
#include "toolkit/Forms.h"

namespace lw {

// A new two-channel scatter plot owned by Main with the plot's x and y
// values and all-zero flags; its picture goes to the clipboard; it is shown
// and closed (hidden) again.
void MakeHomogeneityPlot(TForm& Main, const tHomogeneityPlot& Plot);

}  // namespace lw
