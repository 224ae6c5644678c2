// The chart editor: see ChartEditor.h.
#include "toolkit/chart/ChartEditor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "toolkit/windows/Arrangement.h"
#include "toolkit/windows/Dialogs.h"

namespace lw {

namespace {

// The position is the value of TSeriesKind: ShowSeries looks a name up with int(s.Kind), and the
// kind box turns its ItemIndex back into a kind by a cast. A new kind needs its name at the
// matching place, or ShowSeries reads a wrong name or runs past the end.
const char* const KindNames[] = {"Fast line",      "Line", "Point",           "Bar",
                                 "Horizontal bar", "Area", "Horizontal area", "Pie"};

// Rounds to ten significant digits, so 0.1 + 0.2 shows as 0.3. to_chars writes no terminating
// zero, hence the string is built from the end pointer.
std::string Number(double V) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, V, std::chars_format::general, 10);
    return std::string(buf, r.ptr);
}

// A number typed by the user ("," as the decimal point too); false when the
// text is not one.
bool ReadNumber(std::string S, double& V) {
    // "1,5" reads as 1.5. A thousands separator is not supported: "1,234.5" becomes "1.234.5",
    // strtod stops at the second point and the end check below refuses it.
    for (char& c : S)
        if (c == ',') c = '.';
    const char* b = S.c_str();
    while (*b == ' ') ++b;
    char* end = nullptr;
    V = std::strtod(b, &end);
    // Nothing was converted, as with an empty field.
    if (end == b) return false;
    while (*end == ' ') ++end;
    // Only blanks may follow the number, so "5x" fails. isfinite turns down "inf" and "nan", which
    // strtod accepts, and 1e999, which overflows to infinity. V may have been written even when
    // the result is false.
    return *end == '\0' && std::isfinite(V);
}

}  // namespace

// Chart is kept by reference and the handlers write straight into it, so it must outlive the form.
TChartEditor::TChartEditor(TComponent* AOwner, TChart& Chart) : TForm(AOwner), Chart_(Chart) {
    Caption = "Chart editor";
    Width = 560;
    Height = 470;
    GB_Series.Caption = "Series";
    GB_Axis.Caption = "Axes";
    GB_Chart.Caption = "Chart";
    // Added in table order, so that an ItemIndex equals the number of its kind.
    for (const char* k : KindNames) CB_SeriesKind.Items.Add(k);
    B_SeriesColor.Caption = "Colour...";
    P_SeriesColor.Width = 40;
    CB_SeriesVisible.Caption = "Visible";
    RG_Axis.Caption = "Axis";
    RG_Axis.Items.Add("Left (y)");
    RG_Axis.Items.Add("Bottom (x)");
    RG_Axis.Columns = 2;
    RG_Axis.ItemIndex = 0;
    CB_AxisAutomatic.Caption = "Automatic range";
    CB_AxisLogarithmic.Caption = "Logarithmic";
    CB_AxisGrid.Caption = "Grid";
    CB_Legend.Caption = "Legend";
    CB_3D.Caption = "3D view";
    CB_Walls.Caption = "Walls";
    B_Close.Caption = "&Close";
    B_Close.ModalResult = mrOk;
    B_Close.Default = true;

    // Choosing a series only refills the controls; the chart is untouched and needs no Changed().
    LB_Series.OnClick = [this](TObject*) { ShowSeries(); };
    E_SeriesTitle.OnChange = [this](TObject*) {
        // Reading_ is set while ShowSeries fills this field, so a change made by the program is
        // not written back as if the user had typed it. The other handlers with this test rely on
        // the same rule.
        if (Reading_ || CurrentSeries() < 0) return;
        Chart_.Series(CurrentSeries()).Title = E_SeriesTitle.Text;
        // The list holds its own copy of the title, which has to follow the edit.
        LB_Series.Items[CurrentSeries()] = E_SeriesTitle.Text;
        Changed();
    };
    CB_SeriesKind.OnChange = [this](TObject*) {
        if (Reading_ || CurrentSeries() < 0 || CB_SeriesKind.ItemIndex < 0) return;
        Chart_.ChangeSeriesType(CurrentSeries(), TSeriesKind(CB_SeriesKind.ItemIndex));
        Changed();
    };
    B_SeriesColor.OnClick = [this](TObject*) {
        if (CurrentSeries() < 0) return;
        TChartSeries& s = Chart_.Series(CurrentSeries());
        TColorDialog d(this);
        d.Color = s.SeriesColor;
        if (!d.Execute()) return;
        // The line pen takes the series' colour too. A cancelled dialog has returned before this,
        // leaving both as they were.
        s.SeriesColor = s.LinePen.Color = d.Color;
        P_SeriesColor.Color = d.Color;
        P_SeriesColor.Invalidate();
        Changed();
    };
    CB_SeriesVisible.OnClick = [this](TObject*) {
        if (Reading_ || CurrentSeries() < 0) return;
        Chart_.Series(CurrentSeries()).Active = CB_SeriesVisible.Checked;
        Changed();
    };
    RG_Axis.OnClick = [this](TObject*) { ShowAxis(); };
    CB_AxisAutomatic.OnClick = [this](TObject*) {
        if (Reading_) return;
        TChartAxis& a = CurrentAxis();
        if (CB_AxisAutomatic.Checked) {
            a.Automatic = a.AutomaticMinimum = a.AutomaticMaximum = true;
        } else {
            // ShowAxis put the last drawn ends of an automatic axis into the two fields, so
            // unticking without typing fixes the axis at those ends, provided they form a valid
            // range.
            ApplyRange();
        }
        Changed();
    };
    E_AxisMinimum.OnChange = [this](TObject*) { ApplyRange(); };
    E_AxisMaximum.OnChange = [this](TObject*) { ApplyRange(); };
    CB_AxisLogarithmic.OnClick = [this](TObject*) {
        if (Reading_) return;
        CurrentAxis().Logarithmic = CB_AxisLogarithmic.Checked;
        Changed();
    };
    E_AxisTitle.OnChange = [this](TObject*) {
        if (Reading_) return;
        CurrentAxis().Title = E_AxisTitle.Text;
        Changed();
    };
    CB_AxisGrid.OnClick = [this](TObject*) {
        if (Reading_) return;
        CurrentAxis().GridVisible = CB_AxisGrid.Checked;
        Changed();
    };
    E_ChartTitle.OnChange = [this](TObject*) {
        if (Reading_) return;
        Chart_.Title = E_ChartTitle.Text;
        Changed();
    };
    CB_Legend.OnClick = [this](TObject*) {
        if (Reading_) return;
        Chart_.Legend.Visible = CB_Legend.Checked;
        Changed();
    };
    CB_3D.OnClick = [this](TObject*) {
        if (Reading_) return;
        Chart_.View3DOptions.View3D = CB_3D.Checked;
        Changed();
    };
    CB_Walls.OnClick = [this](TObject*) {
        if (Reading_) return;
        Chart_.Walls.Visible = CB_Walls.Checked;
        Changed();
    };
    B_Close.OnClick = [this](TObject*) { Close(); };

    Arrange(
        *this,
        Column({Row({Group(GB_Series, {Item(LB_Series, 0, 120).Fill(), Row({Text("Title"), Item(E_SeriesTitle).Fill()}),
                                       Row({Text("Kind"), Item(CB_SeriesKind, 140), Stretch()}),
                                       Row({Text("Colour"), Item(P_SeriesColor, 40, 20), Item(B_SeriesColor, 80),
                                            Stretch(), Item(CB_SeriesVisible)})})
                         .Fill(),
                     Column({Group(GB_Axis, {Item(RG_Axis, 0, 44), Item(CB_AxisAutomatic),
                                             Row({Text("Minimum"), Item(E_AxisMinimum, 90)}),
                                             Row({Text("Maximum"), Item(E_AxisMaximum, 90)}), Item(CB_AxisLogarithmic),
                                             Row({Text("Title"), Item(E_AxisTitle).Fill()}), Item(CB_AxisGrid)}),
                             Group(GB_Chart, {Row({Text("Title"), Item(E_ChartTitle).Fill()}),
                                              Row({Item(CB_Legend), Item(CB_3D), Item(CB_Walls)})})})})
                    .Fill(),
                Row({Stretch(), Item(B_Close, 90)})}));
    // Comes last because it selects entries by index, so the kind box must have its items and
    // RG_Axis its choice.
    ReadChart();
}

void TChartEditor::ReadChart() {
    const int keep = LB_Series.ItemIndex;
    LB_Series.Clear();
    for (int i = 0; i < Chart_.SeriesCount(); ++i) LB_Series.Items.Add(Chart_.Series(i).Title);
    // Keeps the selection where it can: with index 4 and three series left it becomes 2, and -1
    // becomes 0. An empty chart is handled apart, since clamp needs an upper bound not below the
    // lower one.
    LB_Series.ItemIndex = Chart_.SeriesCount() == 0 ? -1 : std::clamp(keep, 0, Chart_.SeriesCount() - 1);
    Reading_ = true;
    E_ChartTitle.Text = Chart_.Title;
    CB_Legend.Checked = Chart_.Legend.Visible;
    CB_3D.Checked = Chart_.View3DOptions.View3D;
    CB_Walls.Checked = Chart_.Walls.Visible;
    // Reading_ is a plain flag, not a counter: ShowSeries and ShowAxis clear it when they end, so
    // they are called after this block and not within it.
    Reading_ = false;
    ShowSeries();
    ShowAxis();
}

void TChartEditor::ShowSeries() {
    Reading_ = true;
    const int i = CurrentSeries();
    // The upper bound covers a list that is out of step with the chart, as when series were
    // removed elsewhere and ReadChart has not run yet.
    const bool any = i >= 0 && i < Chart_.SeriesCount();
    for (TControl* c :
         std::initializer_list<TControl*>{&E_SeriesTitle, &CB_SeriesKind, &B_SeriesColor, &CB_SeriesVisible})
        c->Enabled = any;
    if (any) {
        const TChartSeries& s = Chart_.Series(i);
        E_SeriesTitle.Text = s.Title;
        CB_SeriesKind.ItemIndex = int(s.Kind);
        CB_SeriesKind.Text = KindNames[int(s.Kind)];
        P_SeriesColor.Color = s.SeriesColor;
        CB_SeriesVisible.Checked = s.Active;
    } else {
        E_SeriesTitle.Text.clear();
        CB_SeriesKind.ItemIndex = -1;
        CB_SeriesKind.Text.clear();
        P_SeriesColor.Color = clBtnFace;
    }
    P_SeriesColor.Invalidate();
    Reading_ = false;
}

void TChartEditor::ShowAxis() {
    Reading_ = true;
    const TChartAxis& a = CurrentAxis();
    CB_AxisAutomatic.Checked = a.Automatic;
    // A set range shows its ends, an automatic one the ends of the last drawing.
    E_AxisMinimum.Text = Number(a.Automatic ? a.IMinimum : a.Minimum);
    E_AxisMaximum.Text = Number(a.Automatic ? a.IMaximum : a.Maximum);
    CB_AxisLogarithmic.Checked = a.Logarithmic;
    E_AxisTitle.Text = a.Title;
    CB_AxisGrid.Checked = a.GridVisible;
    Reading_ = false;
}

// Runs on each edit of either end, so half-typed input must be harmless. With minimum 5, typing
// "10" as the maximum first gives "1", which is ignored because 5 < 1 fails, then "10", which sets
// 5 to 10. Equal ends are ignored as well.
void TChartEditor::ApplyRange() {
    if (Reading_) return;
    double lo = 0, hi = 0;
    // A range is set once both ends read and the minimum lies below the maximum.
    if (!ReadNumber(E_AxisMinimum.Text, lo) || !ReadNumber(E_AxisMaximum.Text, hi) || !(lo < hi)) return;
    CurrentAxis().SetMinMax(lo, hi);
    // A typed range ends the automatic one. The flag keeps the check box's handler from calling
    // ApplyRange again should setting Checked fire it.
    Reading_ = true;
    CB_AxisAutomatic.Checked = false;
    Reading_ = false;
    Changed();
}

void TChartEditor::Changed() {
    Chart_.SeriesChanged();
    Chart_.Invalidate();
}

// The edits are already in the chart when ShowModal returns. Its result is not looked at, so there
// is no way to cancel them here.
void EditChart(TChart& Chart, TComponent* Owner) {
    TChartEditor d(Owner, Chart);
    d.ShowModal();
}

}  // namespace lw
