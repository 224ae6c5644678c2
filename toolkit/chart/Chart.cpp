// The chart: see Chart.h.
#include "toolkit/chart/Chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "toolkit/canvas/ImageFiles.h"

namespace lw {

namespace {

// Stands for "no value yet" in the range searches below. A caller tells an empty result apart with
// std::isnan, as comparing with NaN by == is false.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Horizontal kinds draw a point's X along the left axis and its Y along the
// bottom axis.
bool IsHorizontal(TSeriesKind K) { return K == TSeriesKind::HorizBar || K == TSeriesKind::HorizArea; }
// Bars differ from the other kinds in several places: they can stack, their range includes zero,
// and the axis of the X values gets half a slot more at each end.
bool IsBar(TSeriesKind K) { return K == TSeriesKind::Bar || K == TSeriesKind::HorizBar; }

// The value is limited to a million pixels either way before rounding, so a point far outside a
// narrow zoom range still converts to an int without overflow.
int ClampPixel(double P) { return int(std::lround(std::clamp(P, -1e6, 1e6))); }

// A number as an axis label: fixed with Decimals, "." as the point.
std::string NumberText(double V, int Decimals) {
    char buf[64];
    // Very large and very small magnitudes change to the general format with 6 significant digits,
    // since fixed digits would be too long for a label or show only zeros. Zero itself stays in
    // the fixed format.
    if (std::fabs(V) >= 1e15 || (V != 0 && std::fabs(V) < 1e-9)) {
        const auto r = std::to_chars(buf, buf + sizeof buf, V, std::chars_format::general, 6);
        return std::string(buf, r.ptr);
    }
    // A value that would round to nothing is set to plain zero first: with 2 decimals the limit is
    // 0.005, so -0.004 becomes "0.00".
    if (std::fabs(V) < 0.5 * std::pow(10.0, -Decimals)) V = 0;  // no "-0"
    const auto r = std::to_chars(buf, buf + sizeof buf, V, std::chars_format::fixed, std::max(0, Decimals));
    return std::string(buf, r.ptr);
}

// Mixes each of the three colour bytes on its own, with Opacity as the percentage of Over. Adding
// 50 before the division rounds to nearest: 255 below, 0 over and opacity 30 give (17850 + 50) /
// 100 = 179.
TColor Blend(TColor Below, TColor Over, int Opacity) {
    auto mix = [&](int shift) {
        const int b = int((Below >> shift) & 255), o = int((Over >> shift) & 255);
        return TColor((b * (100 - Opacity) + o * Opacity + 50) / 100) << shift;
    };
    return mix(0) | mix(8) | mix(16);
}

// Distance in pixels from P to the segment A-B, not to the endless line through it. The foot of
// the perpendicular is found as a fraction t of the segment and held within 0 to 1, so beyond an
// end the distance to that end counts. When A equals B, t is 0 and the result is the plain
// distance to that point, which SeriesAt relies on.
double Distance(TPoint P, TPoint A, TPoint B) {
    const double dx = B.X - A.X, dy = B.Y - A.Y;
    const double len = dx * dx + dy * dy;
    double t = len > 0 ? ((P.X - A.X) * dx + (P.Y - A.Y) * dy) / len : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(P.X - (A.X + t * dx), P.Y - (A.Y + t * dy));
}

}  // namespace

// SeriesKindFromName compares against these names, so the two directions cannot drift apart. A
// value outside the enumeration falls through the switch and is named as a fast line.
const char* SeriesKindName(TSeriesKind Kind) {
    switch (Kind) {
        case TSeriesKind::FastLine: return "FastLine";
        case TSeriesKind::Line: return "Line";
        case TSeriesKind::Point: return "Point";
        case TSeriesKind::Bar: return "Bar";
        case TSeriesKind::HorizBar: return "HorizBar";
        case TSeriesKind::Area: return "Area";
        case TSeriesKind::HorizArea: return "HorizArea";
        case TSeriesKind::Pie: return "Pie";
    }
    return "FastLine";
}

// Tries the kinds by number from 0 up to Pie, so a kind numbered after Pie would not be found. The
// match is exact, case included, and Kind is left untouched when the answer is false.
bool SeriesKindFromName(const std::string& Name, TSeriesKind& Kind) {
    for (int k = 0; k <= int(TSeriesKind::Pie); ++k)
        if (Name == SeriesKindName(TSeriesKind(k))) {
            Kind = TSeriesKind(k);
            return true;
        }
    return false;
}

// ---- series ----

int TChartSeries::AddXY(double X, double Y, const std::string& Label, TColor Color) {
    Points.push_back({X, Y, Label, Color});
    // While an update is open the chart is not told; EndUpdate does that once for the whole batch.
    // A series without a chart just stores the point.
    if (Updating_ == 0 && Chart_) Chart_->SeriesChanged();
    return Count() - 1;
}

void TChartSeries::EndUpdate() {
    // Updates nest: only the call that brings the count back to zero notifies the chart. A surplus
    // call finds the count at zero and does nothing.
    if (Updating_ > 0 && --Updating_ == 0 && Chart_) Chart_->SeriesChanged();
}

// The four extreme functions skip NaN and infinite values and return NaN when no finite value is
// left, for instance for an empty series. Callers must expect that; widen in CalcRanges drops it.
double TChartSeries::MinXValue() const {
    double m = kNaN;
    for (const auto& p : Points)
        if (std::isfinite(p.X)) m = std::isnan(m) ? p.X : std::min(m, p.X);
    return m;
}
double TChartSeries::MaxXValue() const {
    double m = kNaN;
    for (const auto& p : Points)
        if (std::isfinite(p.X)) m = std::isnan(m) ? p.X : std::max(m, p.X);
    return m;
}
double TChartSeries::MinYValue() const {
    double m = kNaN;
    for (const auto& p : Points)
        if (std::isfinite(p.Y)) m = std::isnan(m) ? p.Y : std::min(m, p.Y);
    return m;
}
double TChartSeries::MaxYValue() const {
    double m = kNaN;
    for (const auto& p : Points)
        if (std::isfinite(p.Y)) m = std::isnan(m) ? p.Y : std::max(m, p.Y);
    return m;
}

// clTeeColor marks a point without a colour of its own, which then follows later changes of
// SeriesColor. An index out of range throws, because the point is fetched with at().
TColor TChartSeries::PointColor(int I) const {
    const TColor c = Points.at(std::size_t(I)).Color;
    return c == clTeeColor ? SeriesColor : c;
}

bool TChartSeries::HasLabels() const {
    return std::any_of(Points.begin(), Points.end(), [](const TChartPoint& p) { return !p.Label.empty(); });
}

// ---- axes ----

void TChartAxis::SetMinMax(double Min, double Max) {
    // Sets the wanted range and switches automatic scaling off for both ends. The range in use,
    // IMinimum and IMaximum, stays as it was until CalcRanges runs, so ZoomRect and ScrollBy copy
    // it over themselves.
    Automatic = AutomaticMinimum = AutomaticMaximum = false;
    // The two values may come in either order; the smaller becomes the minimum.
    Minimum = std::min(Min, Max);
    Maximum = std::max(Min, Max);
}

// Maps a value to a pixel through its fraction f of the range in use. With range 0 to 10 and
// pixels 50 to 250, the value 2.5 gives f = 0.25: pixel 100 on a horizontal axis, pixel 200 on a
// vertical one, where values grow upwards while pixels grow downwards. Values outside the range
// give pixels outside the axis.
int TChartAxis::CalcPosValue(double Value) const {
    double lo = IMinimum, hi = IMaximum, v = Value;
    if (Logarithmic) {
        // Zero, negative numbers and NaN have no logarithm. They are placed far beyond the low end
        // of the axis: to the left of a horizontal one, below a vertical one.
        if (!(v > 0)) return Horizontal_ ? IStartPos - 1000000 : IEndPos + 1000000;
        lo = std::log10(lo);
        hi = std::log10(hi);
        v = std::log10(v);
    }
    // An empty range would divide by zero, so the value is put in the middle of the axis instead.
    const double f = hi > lo ? (v - lo) / (hi - lo) : 0.5;
    const double span = IEndPos - IStartPos;
    return ClampPixel(Horizontal_ ? IStartPos + f * span : IEndPos - f * span);
}

// The inverse of CalcPosValue, except for its rounding to whole pixels. An axis without length
// yields the minimum. On a logarithmic axis the fraction is taken between the exponents: range 1
// to 100 gives 10 at the middle.
double TChartAxis::CalcPosPoint(int Pixel) const {
    const double span = IEndPos - IStartPos;
    const double f = span > 0 ? (Horizontal_ ? Pixel - IStartPos : IEndPos - Pixel) / span : 0;
    if (Logarithmic) {
        const double lo = std::log10(IMinimum), hi = std::log10(IMaximum);
        return std::pow(10.0, lo + f * (hi - lo));
    }
    return IMinimum + f * (IMaximum - IMinimum);
}

// ---- chart ----

TChart::TChart(TComponent* AOwner) : TPaintBox(AOwner) {
    Width = 400;
    Height = 250;
    // Painting the control and drawing onto another canvas share Draw; here the rectangle is the
    // whole control with its origin at 0, 0.
    OnPaint = [this](TObject*) { Draw(Canvas(), Rect(0, 0, Width, Height)); };
}

TChart::~TChart() = default;

TColor TChart::SeriesPalette(int N) {
    static constexpr TColor kPalette[] = {clRed,     clGreen, clYellow, clBlue,          clWhite, clGray,
                                          clFuchsia, clTeal,  clNavy,   clMaroon,        clLime,  clSilver,
                                          clPurple,  clOlive, clAqua,   RGB(255, 128, 0)};
    // After the 16 colours the palette starts again, so N = 16 gives clRed like N = 0. Pie slices
    // take their colours from here too, by point index.
    return kPalette[std::size_t(N) % std::size(kPalette)];
}

TChartSeries& TChart::AddSeries(TSeriesKind Kind) {
    auto s = std::make_unique<TChartSeries>();
    s->Kind = Kind;
    s->Chart_ = this;
    // The count is read before the series is added, so it equals the index the new series will
    // have and the first one gets the first colour.
    s->SeriesColor = SeriesPalette(SeriesCount());
    if (Kind == TSeriesKind::Point) s->PointerVisible = true;
    Series_.push_back(std::move(s));
    // The reference stays valid while further series are added, since the vector holds pointers
    // and moving those does not move the series.
    TChartSeries& added = *Series_.back();
    // The handler sees the series with its kind and default colour but still without points. In
    // CloneSeries it therefore runs before the source's content is copied in.
    if (OnAddSeries) OnAddSeries(*this, added);
    SeriesChanged();
    return added;
}

TChartSeries& TChart::CloneSeries(const TChartSeries& Source) {
    TChartSeries& s = AddSeries(Source.Kind);
    // The assignment below copies the source's chart pointer as well, so this chart's pointer is
    // kept aside and put back. Otherwise later points added to the clone would notify the chart of
    // the source.
    TChart* chart = s.Chart_;
    s = Source;
    s.Chart_ = chart;
    // A source copied in the middle of an update would leave the clone with an open update that
    // nobody ends, and its changes would stay silent.
    s.Updating_ = 0;
    return s;
}

void TChart::DeleteSeries(int I) {
    Series_.erase(Series_.begin() + I);
    SeriesChanged();
}

void TChart::FreeAllSeries() {
    // Destroys the series but leaves the axis settings and the zoom history alone.
    Series_.clear();
    SeriesChanged();
}

// Looks for the same object, not for equal content, and returns -1 for a series that is not in
// this chart, including a null pointer.
int TChart::IndexOf(const TChartSeries* S) const {
    for (int i = 0; i < SeriesCount(); ++i)
        if (Series_[std::size_t(i)].get() == S) return i;
    return -1;
}

void TChart::ChangeSeriesType(int I, TSeriesKind Kind) {
    TChartSeries& s = Series(I);
    s.Kind = Kind;
    // Pointers are reset to the default of the new kind, as in AddSeries: without them a point
    // series would draw nothing. A choice made earlier for the series is lost.
    s.PointerVisible = Kind == TSeriesKind::Point;
    SeriesChanged();
}

// Only counts the change and asks for a repaint. The ranges themselves are worked out at the start
// of Draw, so several changes before a repaint cost one calculation.
void TChart::SeriesChanged() {
    ++Recalculations_;
    TPaintBox::Invalidate();
}

TChart::tRanges TChart::SaveRanges() const {
    // The values are matched to the members of tRanges by position, so this order must follow the
    // order of their declaration.
    return {BottomAxis.Automatic, BottomAxis.AutomaticMinimum, BottomAxis.AutomaticMaximum,
            LeftAxis.Automatic,   LeftAxis.AutomaticMinimum,   LeftAxis.AutomaticMaximum,
            BottomAxis.Minimum,   BottomAxis.Maximum,          LeftAxis.Minimum,
            LeftAxis.Maximum};
}

// Puts back the wanted ranges and the automatic flags, not IMinimum and IMaximum; these follow
// when CalcRanges runs for the next drawing.
void TChart::RestoreRanges(const tRanges& R) {
    BottomAxis.Automatic = R.BottomAuto;
    BottomAxis.AutomaticMinimum = R.BottomAutoMin;
    BottomAxis.AutomaticMaximum = R.BottomAutoMax;
    LeftAxis.Automatic = R.LeftAuto;
    LeftAxis.AutomaticMinimum = R.LeftAutoMin;
    LeftAxis.AutomaticMaximum = R.LeftAutoMax;
    BottomAxis.Minimum = R.BottomMin;
    BottomAxis.Maximum = R.BottomMax;
    LeftAxis.Minimum = R.LeftMin;
    LeftAxis.Maximum = R.LeftMax;
}

// R is in pixels of the last drawing, because the axes convert it with the positions Layout left
// in them. A rectangle without width or height is ignored, with no history entry and no event.
void TChart::ZoomRect(const TRect& R) {
    if (R.Right - R.Left < 1 || R.Bottom - R.Top < 1) return;
    History_.push_back(SaveRanges());
    // The four values are read before IMinimum and IMaximum change below, as CalcPosPoint works
    // with those. On the left axis the lower edge of the rectangle is the smaller value.
    const double x1 = BottomAxis.CalcPosPoint(R.Left), x2 = BottomAxis.CalcPosPoint(R.Right);
    const double y1 = LeftAxis.CalcPosPoint(R.Bottom), y2 = LeftAxis.CalcPosPoint(R.Top);
    BottomAxis.SetMinMax(x1, x2);
    LeftAxis.SetMinMax(y1, y2);
    // Bringing the range in use up to date at once lets the OnZoom handler, or a mouse action
    // before the next paint, convert pixels with the new range.
    BottomAxis.IMinimum = BottomAxis.Minimum;
    BottomAxis.IMaximum = BottomAxis.Maximum;
    LeftAxis.IMinimum = LeftAxis.Minimum;
    LeftAxis.IMaximum = LeftAxis.Maximum;
    TPaintBox::Invalidate();
    if (OnZoom) OnZoom(*this);
}

void TChart::UndoZoom() {
    // With nothing left to undo, both axes return to automatic scaling, which also drops a range
    // set by hand.
    if (History_.empty()) {
        BottomAxis.Automatic = LeftAxis.Automatic = true;
    } else {
        RestoreRanges(History_.back());
        History_.pop_back();
    }
    TPaintBox::Invalidate();
    if (OnUndoZoom) OnUndoZoom(*this);
}

void TChart::ResetZoom() {
    // The oldest entry holds the ranges from before the first recorded zoom or scroll; the steps
    // in between are dropped. With an empty history the ranges stay as they are.
    if (!History_.empty()) RestoreRanges(History_.front());
    History_.clear();
    TPaintBox::Invalidate();
    if (OnUndoZoom) OnUndoZoom(*this);
}

// Moves both ranges by a distance in pixels without recording history; Scroll and MouseMove decide
// when an entry is made.
void TChart::ScrollBy(int DX, int DY) {
    auto shift = [](TChartAxis& a, int pixels) {
        const double lo = a.IMinimum, hi = a.IMaximum;
        const double span = a.IEndPos - a.IStartPos;
        if (span <= 0 || pixels == 0) return;
        // The data follow the mouse: dragging right shows smaller x values,
        // dragging down larger y values.
        const double f = (a.Horizontal() ? -pixels : pixels) / span;
        // A logarithmic range moves by exponents, so both ends are multiplied by the same factor
        // and it stays positive. Range 1 to 100 with f = 0.5 gives d = 1 and becomes 10 to 1000.
        if (a.Logarithmic && lo > 0 && hi > 0) {
            const double d = f * (std::log10(hi) - std::log10(lo));
            a.SetMinMax(lo * std::pow(10.0, d), hi * std::pow(10.0, d));
        } else {
            // Dragging 20 of 200 pixels to the right gives f = -0.1, so a horizontal range of 0 to
            // 10 becomes -1 to 9. Dragging down by the same amount makes a vertical one 1 to 11.
            const double d = f * (hi - lo);
            a.SetMinMax(lo + d, hi + d);
        }
        // A drag calls this repeatedly, perhaps without a paint in between. Each call starts from
        // IMinimum and IMaximum, so the steps add up only if these are updated here.
        a.IMinimum = a.Minimum;
        a.IMaximum = a.Maximum;
    };
    shift(BottomAxis, DX);
    shift(LeftAxis, DY);
    TPaintBox::Invalidate();
}

void TChart::Scroll(int DX, int DY) {
    // Each call makes one history entry, so each can be undone by one UndoZoom.
    History_.push_back(SaveRanges());
    ScrollBy(DX, DY);
    if (OnScroll) OnScroll(*this);
}

// Uses the rectangles of the last DrawLegend, whose index is the index of the series. Entries not
// drawn have empty rectangles, which the width test skips.
int TChart::LegendEntryAt(int X, int Y) const {
    for (int i = 0; i < int(Legend.EntryRects.size()); ++i) {
        const TRect& r = Legend.EntryRects[std::size_t(i)];
        if (r.Right > r.Left && X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return i;
    }
    return -1;
}

// Finds the series near a pixel from the axis positions of the last drawing, or returns -1. Pies
// are left out, as their points have no place on the axes.
int TChart::SeriesAt(int X, int Y) const {
    const TPoint p{X, Y};
    for (int i = SeriesCount() - 1; i >= 0; --i) {
        const TChartSeries& s = Series(i);
        if (!s.Active || s.Kind == TSeriesKind::Pie) continue;
        const bool h = IsHorizontal(s.Kind);
        TPoint last{0, 0};
        for (int k = 0; k < s.Count(); ++k) {
            const TChartPoint& q = s.Points[std::size_t(k)];
            const TPoint at = h ? TPoint{BottomAxis.CalcPosValue(q.Y), LeftAxis.CalcPosValue(q.X)}
                                : TPoint{BottomAxis.CalcPosValue(q.X), LeftAxis.CalcPosValue(q.Y)};
            // A bar is tested against the line from its value to zero, with 4 pixels of tolerance.
            // Other kinds are tested against their points and the straight lines between them,
            // with 3 pixels.
            if (IsBar(s.Kind)) {
                const TPoint base =
                    h ? TPoint{BottomAxis.CalcPosValue(0), at.Y} : TPoint{at.X, LeftAxis.CalcPosValue(0)};
                if (Distance(p, at, base) <= 4) return i;
            } else if ((k > 0 && Distance(p, last, at) <= 3) || Distance(p, at, at) <= 3) {
                return i;
            }
            last = at;
        }
    }
    return -1;
}

void TChart::MouseDown(TMouseButton Button, TShiftState, int X, int Y) {
    Down_ = true;
    DownButton_ = Button;
    // Both positions start at the press: DownAt_ stays there for the threshold and the zoom
    // rectangle, LastAt_ moves along with a right drag.
    DownAt_ = LastAt_ = {X, Y};
    Dragged_ = false;
}

void TChart::MouseMove(TShiftState, int X, int Y) {
    if (!Down_) return;
    // Small shakes of the hand still count as a click. The horizontal and vertical distances are
    // added: 3 and 0 is no drag yet, 2 and 2 is one.
    if (!Dragged_ && std::abs(X - DownAt_.X) + std::abs(Y - DownAt_.Y) > 3) {
        Dragged_ = true;
        // The ranges are saved once, when the drag begins, so a single UndoZoom takes back the
        // whole drag and not just its last step.
        if (DownButton_ == mbRight) History_.push_back(SaveRanges());
    }
    if (Dragged_ && DownButton_ == mbRight) {
        // LastAt_ is still the press position at the first step, so the pixels used up by the
        // threshold are caught up and the data stay under the mouse.
        ScrollBy(X - LastAt_.X, Y - LastAt_.Y);
        LastAt_ = {X, Y};
        if (OnScroll) OnScroll(*this);
    }
}

void TChart::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Handles the release position as a last move, so a drag is recognised even if no move event
    // came between press and release. It must run before Down_ is cleared, because MouseMove
    // ignores calls without a press.
    MouseMove(Shift, X, Y);
    if (!Down_) return;
    Down_ = false;
    if (Dragged_) {
        // The direction of a left drag chooses the action: towards the lower right zooms into the
        // rectangle, any other direction undoes the last step. After a right drag the scrolling is
        // already done.
        if (Button == mbLeft) {
            if (X > DownAt_.X && Y > DownAt_.Y)
                ZoomRect(Rect(DownAt_.X, DownAt_.Y, X, Y));
            else
                UndoZoom();
        }
        return;
    }
    // A press without a drag is a click. It is offered to the legend, then the series, then the
    // axes, and the first that matches ends the search, so a legend drawn over the plot hides the
    // series beneath it.
    const int entry = LegendEntryAt(X, Y);
    if (entry >= 0) {
        // The whole row switches the series, not just its box. The click event follows in either
        // case, with the new state already set.
        if (Legend.CheckBoxes && Button == mbLeft) {
            TChartSeries& s = Series(entry);
            s.Active = !s.Active;
            TPaintBox::Invalidate();
        }
        if (OnClickLegend) OnClickLegend(*this, Button, Shift, X, Y);
        return;
    }
    const int series = SeriesAt(X, Y);
    if (series >= 0) {
        if (OnClickSeries) OnClickSeries(*this, Series(series), -1, Button, Shift, X, Y);
        return;
    }
    const TRect& r = ChartRect_;
    // The axes are hit in a strip 60 pixels wide outside the plot area: left of it for the left
    // axis, below it for the bottom axis. A pie view has no axes to click.
    if (OnClickAxis && !PieView_) {
        if (X < r.Left && X >= r.Left - 60 && Y >= r.Top && Y < r.Bottom)
            OnClickAxis(*this, LeftAxis, Button, Shift, X, Y);
        else if (Y >= r.Bottom && Y < r.Bottom + 60 && X >= r.Left && X < r.Right)
            OnClickAxis(*this, BottomAxis, Button, Shift, X, Y);
    }
}

// The sum of the bar values of the stacked series before Series at the same
// point index (and in Total the sum over all stacked series there).
double TChart::StackBase(int SeriesIndex, int Point, double& Total) const {
    double base = 0;
    Total = 0;
    for (int i = 0; i < SeriesCount(); ++i) {
        const TChartSeries& s = Series(i);
        // Bars are stacked by point index, not by X value. Hidden series, series of another kind
        // and series too short to have this point add nothing.
        if (!s.Active || s.Kind != Series(SeriesIndex).Kind || Point >= s.Count()) continue;
        const double v = s.Points[std::size_t(Point)].Y;
        if (!std::isfinite(v)) continue;
        // Series before SeriesIndex form the base. With the values 2, 3 and 5, the second series
        // gets base 2 and Total 10, so its bar runs from 2 to 5.
        if (i < SeriesIndex) base += v;
        Total += v;
    }
    return base;
}

// Works out IMinimum and IMaximum of both axes and whether a pie is shown. It must run before
// Layout, which needs both. The data limits are collected per axis first and then combined with
// the settings in settle.
void TChart::CalcRanges() {
    double xlo = kNaN, xhi = kNaN, ylo = kNaN, yhi = kNaN;  // bottom, left
    // NaN in lo and hi means nothing was found yet, so the first usable value sets both. On a
    // logarithmic axis zero and negative values are dropped as well.
    auto widen = [](double& lo, double& hi, double v, bool log) {
        // Missing values and infinities have no place on a scale.
        if (!std::isfinite(v) || (log && !(v > 0))) return;
        lo = std::isnan(lo) ? v : std::min(lo, v);
        hi = std::isnan(hi) ? v : std::max(hi, v);
    };
    // A chart whose first shown series is a pie shows that pie alone.
    PieView_ = false;
    for (const auto& s : Series_)
        if (s->Active) {
            PieView_ = s->Kind == TSeriesKind::Pie;
            break;
        }
    for (int i = 0; i < SeriesCount(); ++i) {
        const TChartSeries& s = Series(i);
        if (!s.Active || s.Kind == TSeriesKind::Pie) continue;
        const bool h = IsHorizontal(s.Kind);
        // Horizontal kinds swap the axes. The references below let the rest of the loop speak of
        // positions and values without asking again which axis is which.
        TChartAxis& pos = h ? LeftAxis : BottomAxis;  // the axis of the X values
        TChartAxis& val = h ? BottomAxis : LeftAxis;
        double& plo = h ? ylo : xlo;
        double& phi = h ? yhi : xhi;
        double& vlo = h ? xlo : ylo;
        double& vhi = h ? xhi : yhi;
        for (int k = 0; k < s.Count(); ++k) {
            const TChartPoint& p = s.Points[std::size_t(k)];
            widen(plo, phi, p.X, pos.Logarithmic);
            double v = p.Y;
            // A stacked bar reaches from its base to base plus value, so the range must hold that
            // sum. For percentages it is scaled to the total: 5 of 10 gives 50. A missing value
            // makes the sum NaN, which widen drops.
            if (IsBar(s.Kind) && s.MultiBar != TMultiBar::Side) {
                double total = 0;
                const double base = StackBase(i, k, total);
                v = base + p.Y;
                if (s.MultiBar == TMultiBar::Stacked100) v = total != 0 ? 100.0 * v / total : 0;
            }
            widen(vlo, vhi, v, val.Logarithmic);
        }
        // Bars and areas are filled from zero, so zero belongs in the range. A logarithmic axis
        // has no zero; the fill starts at its minimum there.
        if (IsBar(s.Kind) || s.Kind == TSeriesKind::Area || s.Kind == TSeriesKind::HorizArea)
            if (!val.Logarithmic) widen(vlo, vhi, 0, false);
        if (IsBar(s.Kind) && s.Count() > 0) {
            // Half a slot on either side, so the outer bars are whole.
            const double slot = s.Count() > 1 ? (s.MaxXValue() - s.MinXValue()) / (s.Count() - 1) : 1;
            // X values 1 to 5 on five points give a slot of 1 and a range of 0.5 to 5.5. If no X
            // value is finite these sums are NaN and change nothing.
            widen(plo, phi, s.MinXValue() - slot / 2, pos.Logarithmic);
            widen(plo, phi, s.MaxXValue() + slot / 2, pos.Logarithmic);
        }
    }
    // Turns the data limits and the settings of an axis into a range with maximum above minimum,
    // positive on a logarithmic axis. CalcPosValue and AxisTicks count on that.
    auto settle = [](TChartAxis& a, double lo, double hi) {
        // Without usable data an axis shows 0 to 1, or 1 to 10 when logarithmic.
        if (std::isnan(lo)) {
            lo = a.Logarithmic ? 1 : 0;
            hi = a.Logarithmic ? 10 : 1;
        }
        const bool autoMin = a.Automatic || a.AutomaticMinimum;
        const bool autoMax = a.Automatic || a.AutomaticMaximum;
        double mn = autoMin ? lo : a.Minimum, mx = autoMax ? hi : a.Maximum;
        if (a.Logarithmic) {
            // A minimum that is not positive is replaced by a tenth of the automatic maximum, so
            // data up to 500 start at 50, or by 1 when there is no such maximum. A maximum not
            // above the minimum then becomes one decade more.
            if (!(mn > 0)) mn = autoMax && mx > 0 ? mx / 10 : 1;
            if (!(mx > mn)) mx = mn * 10;
        } else if (!(mx > mn)) {
            // A range without extent is opened by one unit on each automatic side: a single value
            // 5 gives 4 to 6. With a fixed minimum of 5 it gives 5 to 6. A fixed maximum is kept
            // as long as it still lies above the lowered minimum.
            if (autoMin) mn -= 1;
            if (autoMax || !(mx > mn)) mx = mn + (autoMin ? 2 : 1);
        }
        a.IMinimum = mn;
        a.IMaximum = mx;
    };
    settle(BottomAxis, xlo, xhi);
    settle(LeftAxis, ylo, yhi);
}

// Chooses the tick values for the range Lo to Hi. The number of ticks depends on the pixel length
// of the axis, so its start and end positions must be set before the call.
std::vector<double> TChart::AxisTicks(const TChartAxis& A, double Lo, double Hi) const {
    std::vector<double> t;
    if (!A.Items.empty()) {
        // Manual items are returned unfiltered, even outside the range; DrawGrid and DrawAxis skip
        // those with Inside. Layout relies on getting one tick for each item, in the same order.
        for (const TAxisItem& i : A.Items) t.push_back(i.Value);
        return t;
    }
    if (A.Logarithmic) {
        // Starts at the power of ten at or below Lo and keeps those inside the range, with a small
        // tolerance for rounding: 5 to 2000 gives 10, 100 and 1000.
        for (double p = std::pow(10.0, std::floor(std::log10(Lo))); p <= Hi * 1.0000001 && t.size() < 40; p *= 10)
            if (p >= Lo * 0.9999999) t.push_back(p);
        // Fewer than two powers of ten give no sense of scale, so a short logarithmic range goes
        // on to the even steps below.
        if (t.size() >= 2) return t;
        t.clear();
    }
    const int pixels = std::abs(A.IEndPos - A.IStartPos);
    // Aims at one tick for 70 pixels across or 30 pixels down, since labels are wider than high,
    // and for at least two steps.
    const int wanted = std::max(2, pixels / (A.Horizontal() ? 70 : 30));
    const double raw = (Hi - Lo) / wanted;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    double step = mag;
    // Rounds the raw step up to 1, 2, 5 or 10 times a power of ten. Range 0 to 100 over 280 pixels
    // wants 4 steps: raw is 25, mag is 10, and 5 times 10 is the first that is large enough,
    // giving ticks at 0, 50 and 100.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * mag >= raw) {
            step = m * mag;
            break;
        }
    // Ticks are whole multiples of the step, computed afresh from k so that rounding errors do not
    // add up. The small tolerances keep a tick lying exactly on an end of the range, and the count
    // is capped at 200.
    for (double k = std::ceil(Lo / step - 1e-9); k * step <= Hi + step * 1e-9 && t.size() < 200; k += 1)
        t.push_back(k * step);
    return t;
}

namespace {

int StepDecimals(const std::vector<double>& Ticks) {
    if (Ticks.size() < 2) return 0;
    const double step = std::fabs(Ticks[1] - Ticks[0]);
    return step > 0 ? std::clamp(int(-std::floor(std::log10(step) + 1e-9)), 0, 10) : 0;
}

}  // namespace

// Takes title, legend, axis labels and 3D depth off the edges of R; what remains is the plot area.
// It needs the ranges of CalcRanges to measure labels, and leaves the pixel positions in the axes
// that drawing and the mouse functions use.
void TChart::Layout(TCanvas& C, const TRect& R) {
    const int th = C.TextHeight("Ag");
    int top = R.Top + std::max(4, th / 2 + 2) + MarginTop;
    if (TitleVisible && !Title.empty()) top += th + 4;
    int right = R.Right - 8 - MarginRight;
    // The legend at the right edge, unless placed by hand.
    int legendWidth = 0;
    if (Legend.Visible && !Legend.CustomPosition) {
        for (const auto& s : Series_)
            if (PieView_ && s->Active && s->Kind == TSeriesKind::Pie) {
                for (const auto& p : s->Points) legendWidth = std::max(legendWidth, C.TextWidth(p.Label) + 20);
            } else if (s->ShowInLegend && !PieView_) {
                legendWidth = std::max(legendWidth, C.TextWidth(s->Title));
            }
        // Adds the padding, the symbol and the check box, with the same widths DrawLegend uses for
        // its box. The two must change together, or the legend runs into the plot.
        if (legendWidth > 0 || SeriesCount() > 0)
            legendWidth += 8 + (Legend.Symbols ? 16 : 0) + (Legend.CheckBoxes ? 14 : 0);
        right -= legendWidth + 6;
    }
    int left = R.Left + 6 + MarginLeft;
    int bottom = R.Bottom - 4 - MarginBottom;
    if (!Foot.empty()) bottom -= th + 2;
    if (!PieView_) {
        if (LeftAxis.Visible) {
            // A LabelsSize other than 0 fixes the room for the labels; 0 measures the widest one.
            int w = LeftAxis.LabelsSize;
            if (w == 0 && LeftAxis.LabelsVisible) {
                // The ticks depend on the axis length, which is not known before the bottom axis
                // is measured. A provisional length, two text lines short of the bottom, serves
                // for measuring; the final positions are set at the end.
                LeftAxis.IStartPos = top;
                LeftAxis.IEndPos = bottom - 2 * th;
                const auto ticks = AxisTicks(LeftAxis, LeftAxis.IMinimum, LeftAxis.IMaximum);
                const int dec = StepDecimals(ticks);
                for (std::size_t i = 0; i < ticks.size(); ++i)
                    w = std::max(
                        w, C.TextWidth(LeftAxis.Items.empty() ? NumberText(ticks[i], dec) : LeftAxis.Items[i].Text));
            }
            left += w + 6;
            if (LeftAxis.TitleVisible && !LeftAxis.Title.empty()) left += th + 2;
        }
        if (BottomAxis.Visible) {
            int h = th;
            // Turned labels take their text width as height, up to 150 pixels, and at least the
            // room of a longish number. DrawAxis repeats this calculation to place the title below
            // them.
            if (BottomAxis.LabelsAngle == 90) {
                h = 0;
                for (const auto& s : Series_)
                    for (const auto& p : s->Points) h = std::max(h, std::min(C.TextWidth(p.Label), 150));
                h = std::max(h, C.TextWidth("-0.000000"));
            }
            if (!BottomAxis.LabelsVisible) h = 0;
            bottom -= h + 6;
            if (BottomAxis.TitleVisible && !BottomAxis.Title.empty()) bottom -= th + 2;
        }
    }
    Depth_ = {0, 0};
    if (View3DOptions.View3D && !PieView_) {
        // The depth is half the given percentage of the width, split along the angle. A width of
        // 400 with 20 percent gives 40, and at 45 degrees 28 pixels across and 28 up. The right
        // and upper edges move in by that much so the back wall still fits.
        const double depth = (right - left) * std::clamp(View3DOptions.Chart3DPercent, 0, 100) / 100.0 / 2;
        const double a = View3DOptions.OrthoAngle * M_PI / 180.0;
        Depth_ = {int(std::lround(depth * std::cos(a))), int(std::lround(depth * std::sin(a)))};
        right -= std::max(0, Depth_.X);
        top += std::max(0, Depth_.Y);
    }
    // The plot keeps at least 2 pixels each way even when the labels use up the space, so each
    // axis has a length of at least 1.
    ChartRect_ = Rect(left, top, std::max(left + 2, right), std::max(top + 2, bottom));
    BottomAxis.IStartPos = ChartRect_.Left;
    // The right and lower edges of the rectangle lie just outside it, so the last pixel of an axis
    // is one less.
    BottomAxis.IEndPos = ChartRect_.Right - 1;
    LeftAxis.IStartPos = ChartRect_.Top;
    LeftAxis.IEndPos = ChartRect_.Bottom - 1;
}

// Grid lines lie on the back wall, hence the shift by Depth_: to the right, and upwards by
// subtraction. Without 3D view the shift is zero.
void TChart::DrawGrid(TCanvas& C, TChartAxis& A) {
    if (!A.Visible || !A.GridVisible) return;
    C.Pen = A.GridPen;
    for (double v : AxisTicks(A, A.IMinimum, A.IMaximum)) {
        const int p = A.CalcPosValue(v);
        if (!A.Inside(p)) continue;
        if (A.Horizontal()) {
            C.MoveTo(p + Depth_.X, ChartRect_.Top - Depth_.Y);
            C.LineTo(p + Depth_.X, ChartRect_.Bottom - Depth_.Y);
        } else {
            C.MoveTo(ChartRect_.Left + Depth_.X, p - Depth_.Y);
            C.LineTo(ChartRect_.Right + Depth_.X, p - Depth_.Y);
        }
    }
}

std::vector<TAxisItem> TChart::AxisLabels(const TChartAxis& A) const {
    // Manual items, else the point labels of the first series that has any
    // (bottom axis), else numbers.
    std::vector<TAxisItem> labels;
    auto add = [&](double Value, std::string Text) {
        TAxisItem i;
        i.Value = Value;
        i.Text = std::move(Text);
        labels.push_back(std::move(i));
    };
    if (!A.Items.empty()) return A.Items;
    const TChartSeries* named = nullptr;
    if (A.Horizontal())
        for (const auto& s : Series_)
            if (s->Active && !IsHorizontal(s->Kind) && s->HasLabels()) {
                named = s.get();
                break;
            }
    if (named) {
        // The labels sit at the X values of their points. Points without a label get no tick at
        // all, as numbers are not mixed in.
        for (const TChartPoint& p : named->Points)
            if (!p.Label.empty()) add(p.X, p.Label);
        return labels;
    }
    const auto ticks = AxisTicks(A, A.IMinimum, A.IMaximum);
    // A logarithmic axis ticks its powers of ten; over less than a decade it
    // ticks evenly as a linear one, and its labels then need the decimals of
    // the step to tell the ticks apart (0.6, 0.8, 1.0, 1.2, ...).
    const bool decades = A.Logarithmic && std::all_of(ticks.begin(), ticks.end(), [](double v) {
                             const double e = std::log10(v);
                             return std::fabs(e - std::nearbyint(e)) < 1e-9;
                         });
    const int dec = decades ? 0 : StepDecimals(ticks);
    for (double v : ticks) add(v, NumberText(v, decades && v < 1 ? 6 : dec));
    if (decades)
        for (auto& l : labels) {
            // Trailing zeros of small powers of ten.
            while (l.Text.find('.') != std::string::npos && (l.Text.back() == '0' || l.Text.back() == '.'))
                l.Text.pop_back();
        }
    return labels;
}

// Draws the line, ticks, labels and title of one axis around the plot area, at the positions
// Layout has set. Labels that would run into the one before are left out, but their ticks remain.
void TChart::DrawAxis(TCanvas& C, TChartAxis& A) {
    if (!A.Visible) return;
    C.Pen = TPen{clBlack, 1, psSolid, pmCopy};
    C.Brush.Style = bsClear;
    C.Font.Orientation = 0;
    const TRect& r = ChartRect_;
    const int th = C.TextHeight("Ag");
    if (A.Horizontal()) {
        C.MoveTo(r.Left, r.Bottom);
        C.LineTo(r.Right, r.Bottom);
    } else {
        C.MoveTo(r.Left - 1, r.Top);
        C.LineTo(r.Left - 1, r.Bottom + 1);
    }
    const std::vector<TAxisItem> labels = AxisLabels(A);
    // The smallest int lets the first label pass both overlap tests. They add to lastEnd instead
    // of subtracting from it, which would overflow.
    int lastEnd = std::numeric_limits<int>::min();
    for (const TAxisItem& l : labels) {
        const int p = A.CalcPosValue(l.Value);
        if (!A.Inside(p)) continue;
        if (A.Horizontal()) {
            C.MoveTo(p, r.Bottom);
            C.LineTo(p, r.Bottom + 4);
            if (!A.LabelsVisible) continue;
            const int w = C.TextWidth(l.Text);
            if (A.LabelsAngle == 90) {
                if (p - th / 2 <= lastEnd) continue;  // would overlap the previous label
                // Orientation counts tenths of a degree, so 900 is a quarter turn. The text then
                // runs upwards from its start, which is why its width is added to the Y position.
                // It is set back at once so later text is level.
                C.Font.Orientation = 900;
                C.TextOut(p - th / 2, r.Bottom + 6 + w, l.Text);
                C.Font.Orientation = 0;
                lastEnd = p + th / 2;
            } else {
                // Level labels keep a gap of more than 4 pixels. The test assumes labels come from
                // left to right; a manual item placed before an earlier one is skipped.
                if (p - w / 2 <= lastEnd + 4) continue;
                C.TextOut(p - w / 2, r.Bottom + 5, l.Text);
                lastEnd = p + w / 2;
            }
        } else {
            C.MoveTo(r.Left - 5, p);
            C.LineTo(r.Left - 1, p);
            if (!A.LabelsVisible) continue;
            C.TextOut(r.Left - 7 - C.TextWidth(l.Text), p - th / 2, l.Text);
        }
    }
    if (A.TitleVisible && !A.Title.empty()) {
        const int w = C.TextWidth(A.Title);
        if (A.Horizontal()) {
            int y = r.Bottom + 6 + th;
            if (A.LabelsAngle == 90) {
                int h = 0;
                // The same measure as in Layout, so the title lands in the line reserved for it
                // below the turned labels.
                for (const auto& s : Series_)
                    for (const auto& p : s->Points) h = std::max(h, std::min(C.TextWidth(p.Label), 150));
                y = r.Bottom + 6 + std::max(h, C.TextWidth("-0.000000"));
            }
            C.TextOut((r.Left + r.Right - w) / 2, y + 2, A.Title);
        } else {
            C.Font.Orientation = 900;
            C.TextOut(MarginLeft + 6, (r.Top + r.Bottom + w) / 2, A.Title);
            C.Font.Orientation = 0;
        }
    }
}

// Fills a polygon at the given opacity in percent. Opaque ones go straight to the canvas; others
// are drawn into a mask and mixed with the pixels already there, so what lies beneath must be
// drawn first. Fewer than three points enclose nothing and are ignored.
void BlendPolygon(TCanvas& C, std::span<const TPoint> Points, TColor Color, int Opacity) {
    if (Points.size() < 3) return;
    // This branch does not return: the recorder gets its solid polygon, and the canvas pixels are
    // still blended below. Brush and pen are put back, since the caller goes on drawing with them.
    if (C.Recorder && Opacity < 100) {
        // A metafile gets the colour as it looks over the white plot area.
        const TBrush b = C.Brush;
        const TPen p = C.Pen;
        C.Brush = TBrush{Blend(clWhite, Color, Opacity), bsSolid};
        C.Pen.Style = psClear;
        C.Recorder->Polygon(C, Points);
        C.Brush = b;
        C.Pen = p;
    }
    if (Opacity >= 100) {
        const TBrush b = C.Brush;
        const TPen p = C.Pen;
        C.Brush = TBrush{Color, bsSolid};
        C.Pen.Style = psClear;
        C.Polygon(Points);
        C.Brush = b;
        C.Pen = p;
        return;
    }
    // Finds the bounding box of the polygon and cuts it to the clip rectangle, so the mask is no
    // larger than the part that can be seen. The 1 added to the right and lower edges makes them
    // lie just outside.
    int l = Points[0].X, t = Points[0].Y, r = l, b = t;
    for (const TPoint& p : Points) {
        l = std::min(l, p.X);
        r = std::max(r, p.X);
        t = std::min(t, p.Y);
        b = std::max(b, p.Y);
    }
    const TRect clip = C.ClipRect();
    l = std::max(l, clip.Left);
    t = std::max(t, clip.Top);
    r = std::min(r + 1, clip.Right);
    b = std::min(b + 1, clip.Bottom);
    if (r <= l || b <= t) return;
    // The polygon as a mask of its own, then blended pixel by pixel.
    TBitmap mask(r - l, b - t);
    std::vector<TPoint> shifted(Points.begin(), Points.end());
    // The mask has its origin at the corner of the box, so the points move by the same amount; the
    // loop below adds it again.
    for (TPoint& p : shifted) p = {p.X - l, p.Y - t};
    mask.Canvas().Brush = TBrush{clBlack, bsSolid};
    mask.Canvas().Pen.Style = psClear;
    mask.Canvas().Polygon(shifted);
    // Going through the mask changes each covered pixel exactly once. Blending twice at one place
    // would make it darker or stronger than the opacity says.
    for (int y = t; y < b; ++y) {
        const TColor* row = mask.ScanLine(y - t);
        for (int x = l; x < r; ++x)
            if (row[x - l] == clBlack) C.SetPixel(x, y, Blend(C.Pixels(x, y), Color, Opacity));
    }
}

namespace {

// Whether point K of S is drawn: both its values are numbers.
bool SeriesPointShown(const TChartSeries& s, int k) {
    const TChartPoint& p = s.Points[std::size_t(k)];
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

// The line of a line series. A point that is not a number (a missing value)
// breaks the line: each run of numbers between such points is drawn on its own.
template <class tPixel>
void DrawSeriesLine(TCanvas& C, const TChartSeries& s, const TPen& line, const tPixel& pixel) {
    // One point with a colour of its own is enough to draw the whole series segment by segment
    // instead of as one polyline.
    const bool ownColours =
        std::any_of(s.Points.begin(), s.Points.end(), [](const TChartPoint& p) { return p.Color != clTeeColor; });
    auto drawRun = [&](int first, int end) {
        std::vector<TPoint> pts;
        pts.reserve(std::size_t(end - first) * (s.Stairs ? 2 : 1));
        for (int k = first; k < end; ++k) {
            const TChartPoint& p = s.Points[std::size_t(k)];
            const TPoint at = pixel(p.X, p.Y);
            // For stairs an extra corner goes first: across to the new X at the old height, then
            // up or down to the point. A run of n points therefore has 2n - 1 entries, and point i
            // of the run stands at entry 2i.
            if (s.Stairs && !pts.empty()) pts.push_back({at.X, pts.back().Y});
            pts.push_back(at);
        }
        C.Pen = line;
        if (!ownColours) {
            C.Polyline(pts);
        } else {
            // Each segment in the colour of the point it starts at.
            const int step = s.Stairs ? 2 : 1;
            for (std::size_t k = std::size_t(step); k < pts.size(); k += std::size_t(step)) {
                // With stairs, k = 4 is the end of the segment that starts at the second point of
                // the run: first + 4 / 2 - 1 = first + 1.
                C.Pen.Color = s.PointColor(first + int(k) / step - 1);
                C.MoveTo(pts[k - std::size_t(step)].X, pts[k - std::size_t(step)].Y);
                if (s.Stairs) C.LineTo(pts[k - 1].X, pts[k - 1].Y);
                C.LineTo(pts[k].X, pts[k].Y);
            }
        }
        // Polyline and LineTo leave out the last point.
        C.Pixels(pts.back().X, pts.back().Y) = s.PointColor(end - 1);
        if (end - first == 1) {
            // A point alone between missing values: a dot of the
            // pen's width (at least 3 pixels), not a lost pixel.
            const int r = std::max(1, line.Width / 2 + 1);
            const TPoint p = pts.back();
            C.Brush = TBrush{s.PointColor(first), bsSolid};
            C.FillRect(Rect(p.X - r, p.Y - r, p.X + r + 1, p.Y + r + 1));
        }
    };
    // Splits the points into runs. With values 1, 2, missing, 4 the calls are drawRun(0, 2) and
    // drawRun(3, 4); a run has at least one point, so pts.back() is valid there.
    for (int k = 0; k < s.Count();) {
        if (!SeriesPointShown(s, k)) {
            ++k;
            continue;
        }
        int end = k + 1;
        while (end < s.Count() && SeriesPointShown(s, end)) ++end;
        drawRun(k, end);
        k = end;
    }
}

// The pointers (symbols) of a line or point series at its shown points.
template <class tPixel>
void DrawSeriesPointers(TCanvas& C, const TChartSeries& s, const tPixel& pixel) {
    // w is the distance from the centre to the edge, so a symbol is 2w + 1 pixels wide, and the
    // point lies exactly in its middle.
    const int w = std::max(1, s.PointerSize);
    for (int k = 0; k < s.Count(); ++k) {
        if (!SeriesPointShown(s, k)) continue;
        const TPoint at = pixel(s.Points[std::size_t(k)].X, s.Points[std::size_t(k)].Y);
        C.Brush = TBrush{s.PointColor(k), bsSolid};
        C.Pen = TPen{s.PointerOutline ? clBlack : s.PointColor(k), 1, s.PointerOutline ? psSolid : psClear, pmCopy};
        switch (s.PointerStyle) {
            case TPointerStyle::Circle: C.Ellipse(at.X - w, at.Y - w, at.X + w + 1, at.Y + w + 1); break;
            case TPointerStyle::Triangle:
                C.Polygon({TPoint{at.X, at.Y - w}, TPoint{at.X + w, at.Y + w}, TPoint{at.X - w, at.Y + w}});
                break;
            case TPointerStyle::DownTriangle:
                C.Polygon({TPoint{at.X - w, at.Y - w}, TPoint{at.X + w, at.Y - w}, TPoint{at.X, at.Y + w}});
                break;
            case TPointerStyle::Diamond:
                C.Polygon(
                    {TPoint{at.X, at.Y - w}, TPoint{at.X + w, at.Y}, TPoint{at.X, at.Y + w}, TPoint{at.X - w, at.Y}});
                break;
            default: C.Rectangle(at.X - w, at.Y - w, at.X + w + 1, at.Y + w + 1); break;
        }
        // At the smallest size without an outline the shapes may cover hardly anything, so the
        // centre pixel is set directly.
        if (!s.PointerOutline && w == 1) C.Pixels(at.X, at.Y) = s.PointColor(k);
    }
}

// An area series: the area between its line and the value axis's base,
// blended at the series' opacity, with its lines and outline.
template <class tPixel>
void DrawSeriesArea(TCanvas& C, const TChartSeries& s, const TChartAxis& val, bool h, const TPen& line, int opacity,
                    const tPixel& pixel) {
    // The area stands on zero, or on the nearest end of the range when zero is outside: on an axis
    // from 5 to 10 the base is 5. A logarithmic axis uses its minimum.
    const double base = val.Logarithmic ? val.IMinimum : std::clamp(0.0, val.IMinimum, val.IMaximum);
    // Missing values and infinities are left out of the outline.
    std::vector<const TChartPoint*> shown;
    for (const TChartPoint& p : s.Points)
        if (std::isfinite(p.X) && std::isfinite(p.Y)) shown.push_back(&p);
    if (shown.empty()) return;
    std::vector<TPoint> poly;
    poly.reserve(shown.size() + 2);
    // The polygon is the data line closed by a base corner at either end. The loops below depend
    // on this layout: entries 1 to size - 2 are the data points.
    poly.push_back(pixel(shown.front()->X, base));
    for (const TChartPoint* p : shown) poly.push_back(pixel(p->X, p->Y));
    poly.push_back(pixel(shown.back()->X, base));
    BlendPolygon(C, poly, s.SeriesColor, opacity);
    C.Pen = TPen{s.LinePen.Color, 1, psSolid, pmCopy};
    if (s.AreaLinesVisible)
        for (std::size_t k = 1; k + 1 < poly.size(); ++k) {
            // The foot of each line is at the base coordinate shared by the two corners: the X of
            // a corner for horizontal areas, its Y for upright ones.
            const TPoint b = h ? TPoint{poly.front().X, poly[k].Y} : TPoint{poly[k].X, poly.front().Y};
            C.MoveTo(poly[k].X, poly[k].Y);
            C.LineTo(b.X, b.Y);
        }
    if (s.OutlineVisible) {
        C.Pen = line;
        C.Pen.Color = s.LinePen.Color;
        // Leaves out both base corners, so the outline follows the data only and not the sides of
        // the area.
        C.Polyline(std::span(poly).subspan(1, poly.size() - 2));
    }
}

}  // namespace

// Off moves the series into its slice of the 3D depth: to the right by X, upwards by Y. It is zero
// without 3D view.
void TChart::DrawSeries(TCanvas& C, int I, TPoint Off) {
    TChartSeries& s = Series(I);
    if (!s.Active || s.Count() == 0) return;
    const bool h = IsHorizontal(s.Kind);
    // Turns a point's X and Y into a pixel and hides the swapped axes of horizontal kinds from the
    // helpers, which get it as a parameter.
    auto pixel = [&](double x, double y) {
        return h ? TPoint{BottomAxis.CalcPosValue(y) + Off.X, LeftAxis.CalcPosValue(x) - Off.Y}
                 : TPoint{BottomAxis.CalcPosValue(x) + Off.X, LeftAxis.CalcPosValue(y) - Off.Y};
    };
    // Transparency 0 gives opacity 100, the direct path without blending.
    const int opacity = 100 - std::clamp(s.Transparency, 0, 100);
    TPen line = s.LinePen;
    // Lines take the colour of the series, whatever colour LinePen holds. The outline of an area
    // goes back to the LinePen colour in DrawSeriesArea.
    line.Color = s.SeriesColor;
    line.Mode = pmCopy;
    switch (s.Kind) {
        case TSeriesKind::FastLine:
        case TSeriesKind::Line:
        case TSeriesKind::Point:
            if (s.Kind != TSeriesKind::Point && line.Style != psClear) DrawSeriesLine(C, s, line, pixel);
            if (s.PointerVisible) DrawSeriesPointers(C, s, pixel);
            break;
        case TSeriesKind::Bar:
        case TSeriesKind::HorizBar: DrawBars(C, I, Off, h, opacity); break;
        case TSeriesKind::Area:
        case TSeriesKind::HorizArea: DrawSeriesArea(C, s, h ? BottomAxis : LeftAxis, h, line, opacity, pixel); break;
        // A pie next to other kinds is not drawn here; Draw calls DrawPie when a pie is the first
        // shown series.
        case TSeriesKind::Pie: break;
    }
}

// Bar series of this kind share each slot (side by side) or stack.
void TChart::DrawBars(TCanvas& C, int I, TPoint Off, bool h, int opacity) {
    const TChartSeries& s = Series(I);
    // Only shown series of the same kind share a slot, so hiding one makes the others wider.
    std::vector<int> group;
    for (int i = 0; i < SeriesCount(); ++i)
        if (Series(i).Active && Series(i).Kind == s.Kind) group.push_back(i);
    const int nth = int(std::find(group.begin(), group.end(), I) - group.begin());
    const int slots = s.MultiBar == TMultiBar::Side ? int(group.size()) : 1;
    const TChartAxis& pos = h ? LeftAxis : BottomAxis;
    // A single point has no spacing to measure, so it gets the whole axis length as its slot.
    double slot = std::abs(pos.IEndPos - pos.IStartPos) / double(std::max(1, s.Count()));
    // Takes the average spacing between the first and last point, which assumes the points are
    // listed in order of X.
    if (s.Count() > 1)
        slot = std::abs(pos.CalcPosValue(s.Points.back().X) - pos.CalcPosValue(s.Points.front().X)) /
               double(s.Count() - 1);
    // Five points from pixel 100 to 300 have slots of 50; at 80 percent and two series side by
    // side each bar is 20 pixels wide.
    const double barWidth = std::max(1.0, slot * s.BarWidthPercent / 100.0 / slots);
    for (int k = 0; k < s.Count(); ++k) {
        const TChartPoint& p = s.Points[std::size_t(k)];
        if (!std::isfinite(p.X) || !std::isfinite(p.Y)) continue;  // no bar for a missing value
        double lo = 0, hi = p.Y;
        if (s.MultiBar != TMultiBar::Side) {
            double total = 0;
            lo = StackBase(I, k, total);
            hi = lo + p.Y;
            // Scales both ends to percentages of the total at this point: a bar from 2 to 5 of 10
            // runs from 20 to 50. A total of zero would divide by zero and gives an empty bar.
            if (s.MultiBar == TMultiBar::Stacked100) {
                lo = total != 0 ? 100 * lo / total : 0;
                hi = total != 0 ? 100 * hi / total : 0;
            }
        }
        const TChartAxis& val = h ? BottomAxis : LeftAxis;
        if (val.Logarithmic && !(lo > 0)) lo = val.IMinimum;
        const double centre = pos.CalcPosValue(p.X);
        // The group is centred on the point. With two bars of 20 pixels around 100, the first
        // starts at 80 and the second at 100. Stacked bars have one slot and share the same start.
        const double start = centre - barWidth * slots / 2 + (slots > 1 ? nth * barWidth : 0);
        // The end is rounded from the exact position, so neighbouring bars meet without gaps, and
        // it is at least one pixel after the start so thin bars stay visible.
        const int a = int(std::lround(start)), b = std::max(a + 1, int(std::lround(start + barWidth)));
        const int v1 = val.CalcPosValue(lo), v2 = val.CalcPosValue(hi);
        TRect bar =
            h ? Rect(std::min(v1, v2), a, std::max(v1, v2) + 1, b) : Rect(a, std::min(v1, v2), b, std::max(v1, v2) + 1);
        bar = Rect(bar.Left + Off.X, bar.Top - Off.Y, bar.Right + Off.X, bar.Bottom - Off.Y);
        // Polygon corners are pixels that belong to the bar, while the right and lower edges of
        // the rectangle lie outside, hence the 1 subtracted.
        const TPoint corners[] = {
            {bar.Left, bar.Top}, {bar.Right - 1, bar.Top}, {bar.Right - 1, bar.Bottom - 1}, {bar.Left, bar.Bottom - 1}};
        if (opacity < 100) {
            BlendPolygon(C, corners, s.PointColor(k), opacity);
        } else {
            C.Brush = TBrush{s.PointColor(k), bsSolid};
            C.FillRect(bar);
        }
        // On a bar of one or two pixels the frame would cover the whole bar and hide its colour.
        if (s.OutlineVisible && bar.Right - bar.Left > 2) {
            C.Brush = TBrush{s.LinePen.Color, bsSolid};
            C.FrameRect(bar);
        }
    }
}

// Slices are sized by absolute value, so a negative value takes up room like a positive one; its
// label still shows the sign. Missing values get no slice. When nothing adds up, nothing is drawn.
void TChart::DrawPie(TCanvas& C, const TChartSeries& S) {
    double total = 0;
    for (const auto& p : S.Points)
        if (std::isfinite(p.Y)) total += std::fabs(p.Y);
    const TRect& r = ChartRect_;
    const int th = C.TextHeight("Ag");
    // Leaves room for a line of text around the circle for the labels, but keeps a radius of at
    // least 4.
    const int radius = std::max(4, std::min(r.Right - r.Left, r.Bottom - r.Top) / 2 - th - 4);
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    if (total <= 0) return;
    double angle = 0;  // from 3 o'clock, counter-clockwise, as the slices are listed
    for (int k = 0; k < S.Count(); ++k) {
        const TChartPoint& p = S.Points[std::size_t(k)];
        if (!std::isfinite(p.Y)) continue;
        // Values 1, 1 and 2 give two quarters and a half.
        const double sweep = 2 * M_PI * std::fabs(p.Y) / total;
        std::vector<TPoint> poly{{cx, cy}};
        // One corner for about 4 pixels of arc keeps the edge round at any size: a quarter of a
        // circle with radius 100 has 39 steps. Small slices still get 2.
        const int steps = std::max(2, int(sweep * radius / 4));
        for (int i = 0; i <= steps; ++i) {
            const double a = angle + sweep * i / steps;
            poly.push_back({cx + int(std::lround(radius * std::cos(a))), cy - int(std::lround(radius * std::sin(a)))});
        }
        // The palette goes by point index, as in DrawLegend, so a slice and its legend entry have
        // the same colour.
        const TColor colour = p.Color != clTeeColor ? p.Color : SeriesPalette(k);
        C.Brush = TBrush{colour, bsSolid};
        C.Pen = TPen{clBlack, 1, S.OutlineVisible ? psSolid : psClear, pmCopy};
        C.Polygon(poly);
        const std::string text = p.Label.empty() ? NumberText(p.Y, p.Y == std::floor(p.Y) ? 0 : 2) : p.Label;
        const double mid = angle + sweep / 2;
        const int tx = cx + int(std::lround((radius + 6) * std::cos(mid)));
        const int ty = cy - int(std::lround((radius + 6) * std::sin(mid)));
        C.Brush.Style = bsClear;
        // On the left half the text ends at the label position instead of starting there, so it
        // does not run into the slice.
        C.TextOut(std::cos(mid) >= 0 ? tx : tx - C.TextWidth(text), ty - th / 2, text);
        angle += sweep;
    }
}

void TChart::DrawLegend(TCanvas& C, const TRect& R) {
    // Reset on each drawing, even when the legend is hidden, so LegendEntryAt cannot hit a row
    // that is no longer shown and the list is as long as the series list.
    Legend.EntryRects.assign(Series_.size(), TRect{0, 0, 0, 0});
    if (!Legend.Visible) return;
    const int th = C.TextHeight("Ag");
    const int rowH = th + 2;
    // A pie's legend lists its slices.
    const TChartSeries* pie = nullptr;
    if (PieView_)
        for (const auto& s : Series_)
            if (s->Active && s->Kind == TSeriesKind::Pie) {
                pie = s.get();
                break;
            }
    std::vector<std::pair<std::string, TColor>> slices;
    if (pie)
        for (int k = 0; k < pie->Count(); ++k) {
            const TChartPoint& p = pie->Points[std::size_t(k)];
            slices.emplace_back(p.Label.empty() ? NumberText(p.Y, p.Y == std::floor(p.Y) ? 0 : 2) : p.Label,
                                p.Color != clTeeColor ? p.Color : SeriesPalette(k));
        }
    // Counts the rows and finds the widest text: the titles of the series marked for the legend,
    // or the slices alone when a pie is shown.
    int w = 0, rows = 0;
    for (const auto& s : Series_)
        if (s->ShowInLegend && !pie) {
            w = std::max(w, C.TextWidth(s->Title));
            ++rows;
        }
    for (const auto& sl : slices) {
        w = std::max(w, C.TextWidth(sl.first));
        ++rows;
    }
    if (rows == 0) return;
    const int symbolW = Legend.Symbols ? 16 : 0, boxW = Legend.CheckBoxes && !pie ? 14 : 0;
    w += 8 + symbolW + boxW;
    // A custom position is relative to the drawn rectangle. Otherwise the box sits in the strip
    // Layout kept free at the right, level with the top of the plot.
    const int left = Legend.CustomPosition ? R.Left + Legend.Left : R.Right - 8 - MarginRight - w;
    const int top = Legend.CustomPosition ? R.Top + Legend.Top : ChartRect_.Top;
    const TRect box = Rect(left, top, left + w, top + rows * rowH + 4);
    if (!Legend.Transparent) {
        C.Brush = TBrush{clWhite, bsSolid};
        C.FillRect(box);
        C.Brush.Color = clBlack;
        C.FrameRect(box);
    }
    C.Font.Orientation = 0;
    int y = top + 2;
    for (const auto& [text, colour] : slices) {
        int x = left + 3;
        if (Legend.Symbols) {
            C.Brush = TBrush{colour, bsSolid};
            C.FillRect(Rect(x, y + rowH / 2 - 3, x + 12, y + rowH / 2 + 3));
            x += symbolW;
        }
        C.Brush.Style = bsClear;
        C.TextOut(x, y, text);
        y += rowH;
    }
    for (int i = 0; i < SeriesCount() && !pie; ++i) {
        const TChartSeries& s = Series(i);
        // A hidden series keeps its row, in grey below, so that it can be switched on again;
        // ShowInLegend is what removes a row.
        if (!s.ShowInLegend) continue;
        int x = left + 3;
        if (Legend.CheckBoxes) {
            const TRect cb = Rect(x, y + (rowH - 11) / 2, x + 11, y + (rowH - 11) / 2 + 11);
            C.Brush = TBrush{clWhite, bsSolid};
            C.FillRect(cb);
            C.Brush.Color = clBlack;
            C.FrameRect(cb);
            if (s.Active) {
                C.Pen = TPen{clBlack, 1, psSolid, pmCopy};
                C.MoveTo(cb.Left + 2, cb.Top + 5);
                C.LineTo(cb.Left + 4, cb.Top + 8);
                C.LineTo(cb.Left + 9, cb.Top + 2);
            }
            x += boxW;
        }
        if (Legend.Symbols) {
            C.Brush = TBrush{s.SeriesColor, bsSolid};
            C.FillRect(Rect(x, y + rowH / 2 - 3, x + 12, y + rowH / 2 + 3));
            x += symbolW;
        }
        C.Brush.Style = bsClear;
        C.Font.Color = s.Active ? clBlack : clGray;
        C.TextOut(x, y, s.Title);
        C.Font.Color = clBlack;
        // The whole row reacts to a click, box and symbol included. Rows of pie slices leave their
        // rectangles empty, so clicks there do not count as legend clicks.
        Legend.EntryRects[std::size_t(i)] = Rect(left, y, left + w, y + rowH);
        y += rowH;
    }
}

// Draws the whole chart from back to front: background, walls, texts, grid, axes, series, legend.
// Ranges and layout are worked out anew each time, and they stay behind for the mouse functions,
// so drawing onto another canvas or size changes those as well.
void TChart::Draw(TCanvas& C, const TRect& R) {
    const TRect savedClip = C.ClipRect();
    C.SetClipRect(R);
    C.Brush = TBrush{Color, bsSolid};
    C.FillRect(R);
    C.Font.Orientation = 0;
    // The order matters: Layout measures the labels of the ranges found here, and the drawing
    // steps after it need both.
    CalcRanges();
    Layout(C, R);
    const TRect& r = ChartRect_;
    // The walls: the back wall is the plot area (behind its depth in 3D
    // view, framed, with the left wall and the floor beside it).
    if (Walls.Visible && (Depth_.X != 0 || Depth_.Y != 0)) {
        C.Brush = TBrush{ChartColor, bsSolid};
        C.FillRect(Rect(r.Left + Depth_.X, r.Top - Depth_.Y, r.Right + Depth_.X, r.Bottom - Depth_.Y));
        C.Pen = TPen{Walls.FrameColor, 1, psSolid, pmCopy};
        C.Brush.Style = bsClear;
        C.Rectangle(r.Left + Depth_.X, r.Top - Depth_.Y, r.Right + Depth_.X, r.Bottom - Depth_.Y);
        // The floor joins the lower edge of the plot to the lower edge of the back wall; the
        // polygon after it does the same for the left side.
        C.Polygon({TPoint{r.Left, r.Bottom}, TPoint{r.Left + Depth_.X, r.Bottom - Depth_.Y},
                   TPoint{r.Right + Depth_.X, r.Bottom - Depth_.Y}, TPoint{r.Right, r.Bottom}});
        C.Polygon({TPoint{r.Left, r.Bottom}, TPoint{r.Left, r.Top}, TPoint{r.Left + Depth_.X, r.Top - Depth_.Y},
                   TPoint{r.Left + Depth_.X, r.Bottom - Depth_.Y}});
    } else if (Walls.Visible && !PieView_) {
        C.Brush = TBrush{ChartColor, bsSolid};
        C.FillRect(r);
    }
    if (TitleVisible && !Title.empty()) {
        C.Brush.Style = bsClear;
        C.TextOut((R.Left + R.Right - C.TextWidth(Title)) / 2, R.Top + 4 + MarginTop, Title);
    }
    if (!Foot.empty()) {
        C.Brush.Style = bsClear;
        C.TextOut((R.Left + R.Right - C.TextWidth(Foot)) / 2, R.Bottom - 4 - C.TextHeight(Foot), Foot);
    }
    if (!PieView_) {
        DrawGrid(C, BottomAxis);
        DrawGrid(C, LeftAxis);
    }
    if (OnBeforeDrawAxes) {
        C.SetClipRect(R);
        OnBeforeDrawAxes(*this, C);
        // The handler may have changed the clip rectangle, so it is set again before the axes are
        // drawn.
        C.SetClipRect(R);
    }
    if (!PieView_) {
        DrawAxis(C, LeftAxis);
        DrawAxis(C, BottomAxis);
    }
    // Series inside the plot area (with its depth in 3D view).
    const TRect plot = Rect(r.Left, r.Top - std::max(0, Depth_.Y), r.Right + std::max(0, Depth_.X) + 1, r.Bottom + 1);
    // The plot area is cut to R as well, since in a very small rectangle the minimum plot size can
    // reach beyond it.
    C.SetClipRect(Rect(std::max(plot.Left, R.Left), std::max(plot.Top, R.Top), std::min(plot.Right, R.Right),
                       std::min(plot.Bottom, R.Bottom)));
    if (PieView_) {
        // The labels of a pie may lie outside the plot area, so the whole rectangle is opened for
        // them.
        C.SetClipRect(R);
        for (const auto& s : Series_)
            if (s->Active && s->Kind == TSeriesKind::Pie) {
                DrawPie(C, *s);
                break;
            }
    } else {
        const int n = SeriesCount();
        // Drawn from the last to the first, so the first series ends up on top. With a depth of 30
        // and three series the offsets are 20, 10 and 0.
        for (int i = n - 1; i >= 0; --i) {
            // In 3D view each series has its own depth slice, the first in front.
            const TPoint off = n > 0 ? TPoint{Depth_.X * i / n, Depth_.Y * i / n} : TPoint{0, 0};
            DrawSeries(C, i, off);
        }
    }
    // The legend and the OnAfterDraw handler need the whole rectangle again, not just the plot
    // area.
    C.SetClipRect(R);
    DrawLegend(C, R);
    if (OnAfterDraw) OnAfterDraw(*this, C);
    // The caller gets its canvas back with its own clip rectangle; pen, brush and font are left as
    // the last step set them.
    C.SetClipRect(savedClip);
}

// The three save functions take the picture from GetImage into a temporary bitmap and hand back
// the status of the writer, so a failed write reaches the caller.
tStatus TChart::SaveToBitmapFile(const std::string& Path) {
    TBitmap b;
    GetImage(b);
    return b.SaveToFile(Path);
}

tStatus TChart::SaveToPNGFile(const std::string& Path) {
    TBitmap b;
    GetImage(b);
    return SavePNGFile(b, Path);
}

tStatus TChart::SaveToJPEGFile(const std::string& Path, int Quality) {
    TBitmap b;
    GetImage(b);
    return SaveJPEGFile(b, Path, Quality);
}

}  // namespace lw
