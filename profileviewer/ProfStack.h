// Stacked charts and navigation of the profile viewer: every profile in a
// chart of its own, one above the other with a shared x range, and stepping
// through groups of profiles or through the intervals between vertical
// dividers. Plain code over charts; the window places the charts.
//
//   tStackedView st;
//   st.Stack(chart1, panelWidth, panelHeight);   // one chart per series
//   st.ApplyScales(1);                           // chart 2 zoomed: others follow
//   st.Unstack(chart1);
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "profileviewer/ProfMarker.h"
#include "toolkit/chart/Chart.h"

namespace lw {

class tStackedView {
public:
    // The stacked charts, Charts[0] being chart 1 (tag 1).
    std::vector<std::unique_ptr<TChart>> Charts;
    bool Stacked = false;  // the check mark of "Multi series => Stacked chart"
    int PanelWidth = 0, PanelHeight = 0;
    // The last chart shows its x scale: "Show/Hide X-scale" and the macro's
    // "xscale.hide"/"xscale.show" set it, "Arrange" and a resize keep it.
    bool XScaleShown = true;

    int MultiChartNum() const { return int(Charts.size()); }

    // "Multi series => Stacked chart": with two or more series of Chart1 a
    // chart per series (a copy of the series: kind, points, labels, title,
    // colours), height (panel height - 40) div n each; Chart1 is hidden.
    // While stacked, the same command goes back to the multi-series view.
    // False when nothing changed (fewer than two series).
    bool Stack(TChart& Chart1, int Width, int Height);
    // "Stacked chart => Multi series": the stacked series back into Chart1,
    // keeping their kinds, labels and colours; the stacked charts freed.
    // False when the view is not stacked.
    bool Unstack(TChart& Chart1);
    // Runs Op on the series shown: on Chart1 itself, or while stacked on a
    // working chart of copies of the stacked series, after which each stacked
    // chart takes its series back as changed, every series Op added becomes
    // a stacked chart of its own and the charts are laid out again.
    void OnShown(TChart& Chart1, const std::function<void(TChart&)>& Op);
    // Stacked charts whose series were all removed go; the others are laid
    // out again. When none is left the view is no longer stacked (Chart1,
    // emptied, is shown).
    void DropEmpty(TChart& Chart1);
    // "Arrange": heights (panel - a) div n, the last chart a more, where a is
    // 20 when the last chart shows its x scale.
    void Arrange();
    void ShowHideXScale();
    void Resize(int Width, int Height);
    // "Common Y-scale": lo and hi of every stacked series; a text that is not
    // empty and holds no "a" gives its own number instead.
    void DoCommonYscale(const std::string& hs1, const std::string& hs2);
    void SetLog10(bool On);
    // Chart Source (0-based) was zoomed or scrolled: the others take its ranges.
    void ApplyScales(int Source);
    // "Reset": the zoom of every stacked chart undone.
    void ResetZoom();
    // The stacked chart at pixel row Y of the panel (0-based), or -1.
    int ChartAt(int Y) const;

    // The series shown: the first series of each stacked chart while
    // stacked, else every series of Chart1. Transforms act on these.
    std::vector<TChartSeries*> Shown(TChart& Chart1);

private:
    // A new stacked chart at the end holding a copy of Source.
    void AddChart(const TChartSeries& Source, int Top, int Height);
};

// Single-line view and divider navigation state.
struct tNavigation {
    int ViewSingleSeries = 0;  // > 0 single-line view from that series
    int SingleSeriesCount = 1;
    int VDivZoomed = 0;

    void OneLine(TChart& C);
    void MultiLine(TChart& C);
    void First(TChart& C);
    void Last(TChart& C);
    // Steps a group of series, or (with vertical dividers) an interval.
    void Left(TChart& C, const tProfileOverlays& O);
    void Right(TChart& C, const tProfileOverlays& O);
    // Enter in the interval edit: "a..." the whole divided range, else interval k.
    void Select(TChart& C, const tProfileOverlays& O, const std::string& Text);

private:
    void ShowInterval(TChart& C, const tProfileOverlays& O, int k);
};

}  // namespace lw
