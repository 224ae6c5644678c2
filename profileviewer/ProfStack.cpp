/*
 * Shows each series of a chart in a small chart of its own, and steps a chart through groups of
 * series or divider intervals. Stacking clones the series out of Chart1 and hides it; from then on
 * the clones are the working data, and unstacking replaces Chart1's series with them. The order of
 * Charts is both the order on the panel and the order in which series return. The navigation part
 * keeps its place in ViewSingleSeries, whose sign tells single-line from multi-line view, and in
 * VDivZoomed.
 */
#include "profileviewer/ProfStack.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "toolkit/core/Index.h"
#include "toolkit/core/Strings.h"

namespace lw {

void tStackedView::AddChart(const TChartSeries& Source, int Top, int Height) {
    auto c = std::make_unique<TChart>();
    c->Color = clWhite;
    // Read before the push_back below, so the tag equals the chart's 1-based position.
    c->Tag = MultiChartNum() + 1;
    c->Top = Top;
    c->Height = Height;
    c->Width = PanelWidth;
    c->View3DOptions.View3D = false;
    c->TitleVisible = false;
    c->MarginRight = 30;  // room for the x scale's last label, as in Chart1
    c->BottomAxis.Visible = true;
    c->LeftAxis.GridVisible = c->BottomAxis.GridVisible = false;
    c->BottomAxis.TitleVisible = false;
    c->LeftAxis.LabelsSize = 100;
    c->Legend.Transparent = true;
    c->Legend.CustomPosition = true;
    c->Legend.Left = c->Legend.Top = 1;
    c->Legend.Symbols = false;
    c->CloneSeries(Source);
    Charts.push_back(std::move(c));
}

// Acts as a toggle: a call while stacked ignores Width and Height and unstacks.
bool tStackedView::Stack(TChart& Chart1, int Width, int Height) {
    if (Stacked) {
        return Unstack(Chart1);
    }
    const int n = Chart1.SeriesCount();
    if (n < 2) {
        return false;
    }
    PanelWidth = Width;
    PanelHeight = Height;
    XScaleShown = true;
    Charts.clear();
    // A Height of 440 with four series gives h = 100 and tops 0, 100, 200 and 300, leaving 40 rows
    // free at the bottom.
    const int h = (Height - 40) / n;
    for (int i = 1; i <= n; ++i) AddChart(Chart1.Series(i - 1), (i - 1) * h, h);
    for (int i = 0; i < n; ++i) Charts[ix(i)]->BottomAxis.LabelsVisible = i == n - 1;
    Chart1.Visible = false;
    Stacked = true;
    return true;
}

bool tStackedView::Unstack(TChart& Chart1) {
    if (!Stacked) {
        return false;
    }
    // Chart1 still holds its series from before stacking; they must go first, or each profile
    // would appear twice.
    Chart1.FreeAllSeries();
    for (auto& c : Charts) {
        if (c->SeriesCount() > 0) {
            Chart1.CloneSeries(c->Series(0));
        }
    }
    Charts.clear();
    Stacked = false;
    Chart1.Visible = true;
    Chart1.Invalidate();
    return true;
}

// Op sees one chart holding all the series, whichever view is on. While stacked the results are
// matched by position, so Op must leave the copies in their order and put new series after them.
void tStackedView::OnShown(TChart& Chart1, const std::function<void(TChart&)>& Op) {
    if (!Stacked) {
        Op(Chart1);
        return;
    }
    TChart work;
    std::vector<TChart*> from;  // the stacked chart of each working series
    for (auto& c : Charts) {
        // Empty charts are skipped, so a working index can differ from the index in Charts; from
        // keeps the link.
        if (c->SeriesCount() == 0) continue;
        work.CloneSeries(c->Series(0));
        from.push_back(c.get());
    }
    Op(work);
    const int kept = std::min(isize(from), work.SeriesCount());
    for (int i = 0; i < kept; ++i) {
        TChart& c = *from[ix(i)];
        c.DeleteSeries(0);
        c.CloneSeries(work.Series(i));
        c.Invalidate();
    }
    // Zero top and height are placeholders that Arrange replaces below.
    for (int i = kept; i < work.SeriesCount(); ++i) AddChart(work.Series(i), 0, 0);
    Arrange();
}

void tStackedView::DropEmpty(TChart& Chart1) {
    if (!Stacked) return;
    std::erase_if(Charts, [](const std::unique_ptr<TChart>& c) { return c->SeriesCount() == 0; });
    // Removal leaves gaps in the tags, so they are numbered again from 1.
    for (int i = 0; i < MultiChartNum(); ++i) Charts[ix(i)]->Tag = i + 1;
    if (Charts.empty()) {
        // With no charts left to clone from, this leaves Chart1 empty and visible.
        Unstack(Chart1);
        return;
    }
    Arrange();
}

void tStackedView::Arrange() {
    const int n = MultiChartNum();
    if (n < 1) return;
    const int a = XScaleShown ? 20 : 0;
    // A panel 320 high with three charts and the x scale shown gives a = 20 and h = 100; the last
    // chart is 120 high, so its plot keeps about the room of the others.
    const int h = (PanelHeight - a) / n;
    for (int i = 0; i < n; ++i) {
        TChart& c = *Charts[ix(i)];
        c.Top = i * h;
        c.Width = PanelWidth;
        c.Height = i == n - 1 ? h + a : h;
        c.BottomAxis.LabelsVisible = i == n - 1 && XScaleShown;
        c.Invalidate();
    }
}

void tStackedView::ShowHideXScale() {
    if (MultiChartNum() < 2) return;
    XScaleShown = !XScaleShown;
    Arrange();
}

void tStackedView::Resize(int Width, int Height) {
    // Stored even when nothing is stacked; a later Arrange works from these sizes.
    PanelWidth = Width;
    PanelHeight = Height;
    const int n = MultiChartNum();
    if (!Stacked || n == 0) return;
    const int h = Height / n;
    for (int i = 0; i < n; ++i) {
        Charts[ix(i)]->Top = i * h;
        Charts[ix(i)]->Height = h;
        Charts[ix(i)]->Width = Width;
        Charts[ix(i)]->Invalidate();
    }
}

int tStackedView::ChartAt(int Y) const {
    for (int i = 0; i < MultiChartNum(); ++i) {
        const TChart& c = *Charts[ix(i)];
        // The lower bound belongs to the chart and the upper one does not, so with heights of 100
        // row 100 falls in chart 1. Rows below the last chart give -1.
        if (Y >= c.Top && Y < c.Top + c.Height) return i;
    }
    return -1;
}

void tStackedView::DoCommonYscale(const std::string& hs1, const std::string& hs2) {
    // The start values lie beyond ordinary data, so the first point replaces both. A NaN compares
    // false in min and max and changes neither.
    double lo = 9.9e34, hi = -9.9e34;
    for (auto& c : Charts) {
        if (c->SeriesCount() == 0) continue;
        for (const auto& p : c->Series(0).Points) {
            lo = std::min(lo, p.Y);
            hi = std::max(hi, p.Y);
        }
    }
    // Overwrites v only when a number can be read; blank or unreadable text leaves the range found
    // in the data.
    auto given = [](const std::string& s, double& v) {
        if (s.empty() || s.find_first_of("aA") != std::string::npos) return;
        const std::size_t b = s.find_first_not_of(' ');
        if (b == std::string::npos) return;
        double x = 0;
        if (std::from_chars(s.data() + b, s.data() + s.size(), x).ec == std::errc()) v = x;
    };
    given(hs1, lo);
    given(hs2, hi);
    for (auto& c : Charts) {
        c->LeftAxis.SetMinMax(lo, hi);
        c->Invalidate();
    }
}

void tStackedView::SetLog10(bool On) {
    for (auto& c : Charts) {
        c->LeftAxis.Logarithmic = On;
        c->Invalidate();
    }
}

void tStackedView::ApplyScales(int Source) {
    if (!Stacked || Source < 0 || Source >= MultiChartNum()) return;
    TChart& s = *Charts[ix(Source)];
    // The ranges the source shows (also while automatic).
    s.Update();
    const double xl = s.BottomAxis.IMinimum, xh = s.BottomAxis.IMaximum;
    const double yl = s.LeftAxis.IMinimum, yh = s.LeftAxis.IMaximum;
    for (int i = 0; i < MultiChartNum(); ++i) {
        // The source is left out so that its own axes keep their state, automatic or not.
        if (i == Source) continue;
        Charts[ix(i)]->BottomAxis.SetMinMax(xl, xh);
        Charts[ix(i)]->LeftAxis.SetMinMax(yl, yh);
        Charts[ix(i)]->Invalidate();
    }
}

void tStackedView::ResetZoom() {
    for (auto& c : Charts) c->ResetZoom();
}

std::vector<TChartSeries*> tStackedView::Shown(TChart& Chart1) {
    std::vector<TChartSeries*> out;
    if (Stacked) {
        for (auto& c : Charts) {
            if (c->SeriesCount() > 0) out.push_back(&c->Series(0));
        }
    } else {
        for (int i = 0; i < Chart1.SeriesCount(); ++i) out.push_back(&Chart1.Series(i));
    }
    return out;
}

void tNavigation::OneLine(TChart& C) {
    // The absolute value brings back the group that MultiLine stored as a negative number, and 0
    // becomes 1. From 3 with a group of 2, series 3 and 4 are shown.
    ViewSingleSeries = std::max(1, std::abs(ViewSingleSeries));
    for (int i = 0; i < C.SeriesCount(); ++i) C.Series(i).Active = false;
    for (int s = ViewSingleSeries; s < ViewSingleSeries + SingleSeriesCount && s <= C.SeriesCount(); ++s) {
        C.Series(s - 1).Active = true;
    }
    if (ViewSingleSeries <= C.SeriesCount()) C.Title = C.Series(ViewSingleSeries - 1).Title;
    C.Invalidate();
}

void tNavigation::MultiLine(TChart& C) {
    // Negating keeps the position, so a later OneLine returns to the same group.
    ViewSingleSeries = -std::abs(ViewSingleSeries);
    for (int i = 0; i < C.SeriesCount(); ++i) C.Series(i).Active = true;
    C.Invalidate();
}

void tNavigation::First(TChart& C) {
    ViewSingleSeries = 1;
    OneLine(C);
}

void tNavigation::Last(TChart& C) {
    // Ten series in groups of 3 give 8, so 8 to 10 are shown.
    ViewSingleSeries = C.SeriesCount() - SingleSeriesCount + 1;
    OneLine(C);
}

void tNavigation::ShowInterval(TChart& C, const tProfileOverlays& O, int k) {
    // Divider 0 is x = 0; divider k is VDiv[k - 1].
    auto pos = [&](int d) { return d <= 0 ? 0.0 : double(O.VDiv[ix(d - 1)].pos); };
    VDivZoomed = k;
    C.BottomAxis.SetMinMax(pos(k - 1), pos(k));
    C.Invalidate();
}

void tNavigation::Left(TChart& C, const tProfileOverlays& O) {
    if (O.VDivNum() <= 0) {
        ViewSingleSeries -= SingleSeriesCount;
        // Stepping below the first series wraps to the last full group: from 1 with a group of 3
        // and ten series it goes to 8.
        if (ViewSingleSeries <= 0) ViewSingleSeries = C.SeriesCount() - SingleSeriesCount + 1;
        OneLine(C);
        return;
    }
    int k = std::max(1, VDivZoomed - 1);
    // A divider lying left of the one before it would give a reversed range, so the view falls
    // back to interval 1.
    if (k >= 2 && O.VDiv[ix(k - 1)].pos < O.VDiv[ix(k - 2)].pos) k = 1;
    ShowInterval(C, O, k);
}

void tNavigation::Right(TChart& C, const tProfileOverlays& O) {
    if (O.VDivNum() <= 0) {
        ViewSingleSeries += SingleSeriesCount;
        if (ViewSingleSeries > C.SeriesCount()) ViewSingleSeries = 1;
        OneLine(C);
        return;
    }
    int k = VDivZoomed + 1;
    // Past the last divider it wraps to interval 1, whereas Left stops there.
    if (k > O.VDivNum()) k = 1;
    if (k >= 2 && O.VDiv[ix(k - 1)].pos < O.VDiv[ix(k - 2)].pos) k = 1;
    ShowInterval(C, O, k);
}

void tNavigation::Select(TChart& C, const tProfileOverlays& O, const std::string& Text) {
    if (O.VDivNum() <= 0) return;
    std::string t = LowerCaseAscii(Text);
    if (t.find('a') != std::string::npos) {
        C.BottomAxis.SetMinMax(0, O.VDiv.back().pos);
        C.Invalidate();
        return;
    }
    int k = 0;
    const std::size_t b = t.find_first_not_of(' ');
    if (b != std::string::npos) std::from_chars(t.data() + b, t.data() + t.size(), k);
    // Unreadable text leaves k at 0, which becomes interval 1; with four divisions "99" becomes 4.
    ShowInterval(C, O, std::clamp(k, 1, O.VDivNum()));
}

}  // namespace lw
