// The Data view's hand-over of a table to a viewer, as its "View plot" makes
// it, and the scatter plot that hand-over opens. Header-only: the screen
// tests that open a viewer from a table share it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engines/batch/DataView.h"
#include "pages/batch/DataViewPage.h"
#include "root/ViewerHooks.h"
#include "table/EngineHost.h"
#include "toolkit/core/StringList.h"
#include "toolkit/windows/Forms.h"
#include "viewers/ScatPlot.h"

namespace lwtest {

// The setup of Mode with the columns c[1]..c[6] (1-based, 0 for none) and
// the option p[4], the columns read from Table after its header line, and
// the plot request that points at both. Read says whether the table was
// loaded and its columns read.
struct tDataViewHandOver {
    lw::tDataViewSetup Setup;
    lw::tDataViewColumns Columns;
    lw::TStringList Lines;
    lw::tDataViewPlot Plot;
    bool Read = false;
    tDataViewHandOver(const std::string& Table, int Mode, const std::array<int, 7>& c, const std::string& p4 = "") {
        Setup.Mode = Mode;
        Setup.c = c;
        Setup.Row = 1;
        if (!p4.empty()) Setup.p[4] = p4;
        // The page reads with no stop of an earlier run (a test's earlier
        // case) standing.
        lw::ResetAbortForTest();
        lw::tEngineHost host;
        Read = Lines.LoadFromFile(Table) && lw::DataView_ReadColumns(Lines, Table, Setup, Columns, host);
        Plot.Mode = Mode;
        Plot.FN = Table;
        Plot.Setup = &Setup;
        Plot.Columns = &Columns;
        Plot.LinesRead = Lines.Count();
    }
    tDataViewHandOver(const tDataViewHandOver&) = delete;
    tDataViewHandOver& operator=(const tDataViewHandOver&) = delete;
};

// The scatter plot the hand-over opens from a main form of its own: the
// newest one among the windows.
inline lw::TBrindle_ScatterPlot* ScatterPlotOf(const tDataViewHandOver& h) {
    auto* main = lw::CreateForm<lw::TForm>(nullptr);
    lw::DataViewScatterPlot(*main, "", h.Plot);
    lw::TBrindle_ScatterPlot* plot = nullptr;
    for (lw::TForm* f : lw::AllWindows())
        if (auto* q = dynamic_cast<lw::TBrindle_ScatterPlot*>(f)) plot = q;
    return plot;
}

// A scatter plot as the Data view opens it from Table with X in column 2, Y
// in 3, flags in 5 and names in 1; null (and a failure) when the table could
// not be read.
inline lw::TBrindle_ScatterPlot* ScatterFromDataView(const std::string& Table, int Mode = 1) {
    const tDataViewHandOver h(Table, Mode, {0, 2, 3, 5, 1, 0, 0}, "0,0,4,0,0");
    EXPECT_TRUE(h.Read) << Table;
    return h.Read ? ScatterPlotOf(h) : nullptr;
}

}  // namespace lwtest
