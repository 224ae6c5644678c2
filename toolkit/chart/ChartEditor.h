// The chart editor: a dialog over one chart for its series (title, colour,
// kind, shown or not), its axes (automatic or set range, logarithmic, title,
// grid) and the chart itself (title, legend, 3D view). Every change goes to
// the chart at once and the chart repaints.
//
//   EditChart(Chart1, this);            // modal, over the owner window
//
//   TChartEditor d(nullptr, Chart1);    // or driven by hand (tests)
//   d.LB_Series.ClickItem(1);
//   d.CB_SeriesKind.SelectItem(int(TSeriesKind::Bar));
#pragma once

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/canvas/PaintBox.h"
#include "toolkit/chart/Chart.h"

namespace lw {

class TChartEditor : public TForm {
public:
    TChartEditor(TComponent* AOwner, TChart& Chart);

    // Series.
    TGroupBox GB_Series{this};
    TListBox LB_Series{this};
    TEdit E_SeriesTitle{this};
    TComboBox CB_SeriesKind{this};
    TPaintBox P_SeriesColor{this};  // the series' colour
    TButton B_SeriesColor{this};
    TCheckBox CB_SeriesVisible{this};
    // Axes.
    TGroupBox GB_Axis{this};
    TRadioGroup RG_Axis{this};
    TCheckBox CB_AxisAutomatic{this};
    TEdit E_AxisMinimum{this}, E_AxisMaximum{this};
    TCheckBox CB_AxisLogarithmic{this};
    TEdit E_AxisTitle{this};
    TCheckBox CB_AxisGrid{this};
    // The chart.
    TGroupBox GB_Chart{this};
    TEdit E_ChartTitle{this};
    TCheckBox CB_Legend{this};
    TCheckBox CB_3D{this};
    TCheckBox CB_Walls{this};
    TButton B_Close{this};

    TChart& Chart() { return Chart_; }
    // The series the series controls show (-1 without series).
    int CurrentSeries() const { return LB_Series.ItemIndex; }
    TChartAxis& CurrentAxis() { return RG_Axis.ItemIndex == 1 ? Chart_.BottomAxis : Chart_.LeftAxis; }
    // The controls from the chart (after the chart changed elsewhere).
    void ReadChart();

private:
    void ShowSeries();
    void ShowAxis();
    void Changed();
    void ApplyRange();
    TChart& Chart_;
    bool Reading_ = false;  // controls being set from the chart: no changes back
};

// Shows the editor for Chart modally over Owner.
void EditChart(TChart& Chart, TComponent* Owner);

}  // namespace lw
