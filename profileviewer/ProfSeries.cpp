/*
 * Turns arrays of values into chart series and restyles series that are already there. The line
 * builders read their arrays through one bounds-checked accessor, add points between BeginUpdate
 * and EndUpdate, then set legend visibility and invalidate the chart. Histograms take two steps:
 * values are first counted into channels, then the counts are drawn as a stepped line. Nothing is
 * kept between calls: the state lives in the chart, so call order matters where profile 1 empties
 * it before drawing.
 */
#include "profileviewer/ProfSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "toolkit/core/Index.h"

namespace lw {

namespace {

// An index outside the span reads as 0, so an array shorter than the requested dimension yields
// points at 0 instead of a read past its end.
float At(tSingles S, int I) { return (I >= 0 && I < isize(S)) ? S[ix(I)] : 0.0f; }

TChartSeries& NewSeries(TChart& Chart, TSeriesKind Kind) {
    TChartSeries& s = Chart.AddSeries(Kind);
    s.LinePen.Width = 1;
    s.PointerVisible = false;
    return s;
}

void Finish(TChart& Chart, const tHandOver& H) {
    Chart.Legend.Visible = H.ShowLegend;
    Chart.Invalidate();
}

// The label of point i (first index a): the viewer's Names, then SL, then the
// label of the previous point. NamesNeedPositive: Names only for i above 0.
std::string LabelFor(const tHandOver& H, const std::vector<std::string>* SL, int i, int a, bool NamesNeedPositive,
                     const std::string& Previous) {
    const auto* names = H.Names;
    // Names is indexed from the first point: with a = 1, point 1 takes Names[0]. With
    // NamesNeedPositive and a = 0, point 0 skips Names, yet point 1 still takes Names[1], so the
    // remaining labels keep their positions.
    if (names && !names->empty() && isize(*names) >= i - a + 1 && (!NamesNeedPositive || i > 0)) {
        return (*names)[ix(i - a)];
    }
    if (!SL) {
        return {};
    }
    // SL is indexed by i - 1 whatever a is, so a zero-based point 0 has no entry and falls through
    // to Previous. Past the end of SL the last label repeats: with three entries, points 4 and 5
    // carry the label of point 3.
    if (i > 0 && isize(*SL) >= i) {
        return (*SL)[ix(i - 1)];
    }
    return Previous;
}

}  // namespace

TChartSeries& Get_Line1(TChart& Chart, const tHandOver& H, int ProfileID, int XDim, tSingles SA,
                        const std::string& ProfileName, TColor /*Color*/, TPenStyle TheBrush,
                        const std::vector<std::string>* SL) {
    // Profile 1 starts a new drawing. Handing it over after other profiles removes them, so it has
    // to come first.
    if (ProfileID == 1) {
        Chart.FreeAllSeries();
    }
    Chart.BottomAxis.LabelsAngle = 90;
    TChartSeries& s = NewSeries(Chart, TSeriesKind::FastLine);
    s.LinePen.Style = TheBrush;
    s.Title = ProfileName;
    const int a = H.ZeroBased ? 0 : 1;
    std::string label;
    s.BeginUpdate();
    for (int i = a; i <= XDim; ++i) {
        // The label is passed in as the previous one and then replaced by the result, which
        // carries it from point to point.
        label = LabelFor(H, SL, i, a, false, label);
        s.AddXY(i, At(SA, i), label);
    }
    s.EndUpdate();
    Finish(Chart, H);
    return s;
}

TChartSeries& Get_Line(TChart& Chart, const tHandOver& H, int ProfileID, int XDim, tSingles SA,
                       const std::string& ProfileName) {
    return Get_Line1(Chart, H, ProfileID, XDim, SA, ProfileName, 0, psSolid, nullptr);
}

TChartSeries& Get_Line2(TChart& Chart, const tHandOver& H, int ProfileID, int XDim, tSingles SA,
                        const std::string& ProfileName) {
    TPenStyle style = psSolid;
    // Styles change in blocks of eight IDs: 8 is solid, 9 dashed, 17 dotted, and from 25 on the
    // pen is solid again.
    if (ProfileID >= 9 && ProfileID <= 16) {
        style = psDash;
    } else if (ProfileID >= 17 && ProfileID <= 24) {
        style = psDot;
    }
    return Get_Line1(Chart, H, ProfileID, XDim, SA, ProfileName, 0, style, nullptr);
}

TChartSeries& Get_LineXY(TChart& Chart, const tHandOver& H, int ProfileID, int XDim, tSingles SA1, tSingles SA2,
                         const std::string& ProfileName, TColor aColor, TPenStyle TheBrush,
                         const std::vector<std::string>* SL, tAbortPoll* Poll) {
    if (ProfileID == 1) {
        Chart.FreeAllSeries();
    }
    Chart.BottomAxis.LabelsAngle = 90;
    TChartSeries& s = NewSeries(Chart, TSeriesKind::FastLine);
    s.SeriesColor = aColor;
    s.LinePen.Color = aColor;
    s.LinePen.Style = TheBrush;
    s.Title = ProfileName;
    const int a = H.ZeroBased ? 0 : 1;
    std::string label;
    s.BeginUpdate();
    for (int i = a; i <= XDim; ++i) {
        // Polled before each point is added. Leaving by break rather than return still reaches
        // EndUpdate, so the update opened above is closed on a stopped run too.
        if (Poll && (*Poll)()) break;
        label = LabelFor(H, SL, i, a, true, label);
        // SA2 supplies x and SA1 supplies y, the reverse of the X, Y argument order in LineXYFrom.
        s.AddXY(At(SA2, i), At(SA1, i), label);
    }
    s.EndUpdate();
    Finish(Chart, H);
    return s;
}

namespace {

// Shared body of Get_LineXY_1 and Get_LineXY_2, which differ only in the first index. It has no
// profile ID, so it never clears the chart, and its points carry no labels.
TChartSeries& LineXYFrom(TChart& Chart, const tHandOver& H, int First, int Dim, tSingles X, tSingles Y,
                         const std::string& ProfileName, TColor aColor, TPenStyle TheBrush) {
    TChartSeries& s = NewSeries(Chart, TSeriesKind::FastLine);
    s.SeriesColor = aColor;
    s.LinePen.Color = aColor;
    s.LinePen.Style = TheBrush;
    s.Title = ProfileName;
    s.ShowInLegend = !ProfileName.empty();
    s.BeginUpdate();
    for (int i = First; i <= Dim; ++i) {
        s.AddXY(At(X, i), At(Y, i));
    }
    s.EndUpdate();
    Finish(Chart, H);
    return s;
}

}  // namespace

TChartSeries& Get_LineXY_1(TChart& Chart, const tHandOver& H, int Dim, tSingles X, tSingles Y,
                           const std::string& ProfileName, TColor aColor, TPenStyle TheBrush) {
    return LineXYFrom(Chart, H, 1, Dim, X, Y, ProfileName, aColor, TheBrush);
}

TChartSeries& Get_LineXY_2(TChart& Chart, const tHandOver& H, int Dim, tSingles X, tSingles Y,
                           const std::string& ProfileName, TColor aColor, TPenStyle TheBrush) {
    return LineXYFrom(Chart, H, H.ZeroBased ? 0 : 1, Dim, X, Y, ProfileName, aColor, TheBrush);
}

TChartSeries& AddXY(TChart& Chart, tSingles xd, tSingles yd, int DNum, const std::string& Name, TColor aColor) {
    TChartSeries& s = Chart.AddSeries(TSeriesKind::Point);
    s.SeriesColor = aColor;
    s.LinePen.Color = aColor;
    s.ShowInLegend = true;
    s.PointerVisible = true;
    s.PointerSize = 2;
    s.BeginUpdate();
    for (int i = 1; i <= DNum; ++i) {
        s.AddXY(At(xd, i), At(yd, i));
    }
    s.EndUpdate();
    s.SeriesColor = aColor;
    s.Title = Name;
    Chart.Invalidate();
    return s;
}

std::vector<int> HistogramCounts(tSingles data, int DNum, int CNum, double aMin, double aMax, double Res,
                                 bool AutoScale, double& Lo, double& Width) {
    if (CNum < 1) {
        CNum = 1;
    }
    double lo = aMin;
    double hi = aMax;
    if (AutoScale) {
        // Inverted start values let the first ordinary value replace both ends. With no finite
        // value they stay inverted, the width below is raised to 1e-7, and all counts remain 0.
        lo = 1e9;
        hi = -1e9;
        for (int i = 1; i <= DNum; ++i) {
            if (!std::isfinite(At(data, i))) continue;
            lo = std::min(lo, double(At(data, i)));
            hi = std::max(hi, double(At(data, i)));
        }
    }
    double r = Res != 0 ? Res : (hi - lo) / CNum;
    if (Res == 0 && hi == lo) {
        r = 1;  // all values equal: readable channels from that value
    } else if (!(r > 1e-7)) {
        // The negated comparison also catches a width that is negative or not a number, which r <=
        // 1e-7 would miss for NaN.
        r = 1e-7;
    }
    // Slot 0 and slot CNum + 1 stay empty; BuildHistogram relies on this size when it loops over
    // 1..CNum.
    std::vector<int> count(ix(CNum + 2), 0);
    for (int i = 1; i <= DNum; ++i) {
        // Values that are not numbers (and any value of a range that is
        // none) take no channel.
        if (!std::isfinite(At(data, i))) continue;
        // Rounding up makes the upper edge belong to the channel. With lo = 0 and r = 2, value 4
        // gives 2, value 4.1 gives 3, and value 0 gives 0, which the clamp moves to channel 1.
        const double k = std::ceil((double(At(data, i)) - lo) / r);
        if (std::isnan(k)) continue;
        // The clamp is done on the double, because converting a value beyond the int range would
        // be undefined.
        const int c = k < 1 ? 1 : (k > CNum ? CNum : int(k));
        ++count[ix(c)];
    }
    Lo = lo;
    Width = r;
    return count;
}

TChartSeries& BuildHistogram(TChart& Chart, tSingles data, int DNum, int CNum, double aMin, double aMax, double Res,
                             bool AutoScale, const std::string& HName, const std::string& PName, TColor aColor) {
    double lo = 0;
    double r = 1;
    const std::vector<int> count = HistogramCounts(data, DNum, CNum, aMin, aMax, Res, AutoScale, lo, r);
    Chart.BottomAxis.LabelsAngle = 90;
    // An empty HName leaves the chart's present title alone.
    if (!HName.empty()) {
        Chart.Title = HName;
    }
    TChartSeries& s = NewSeries(Chart, TSeriesKind::FastLine);
    s.Stairs = true;
    s.SeriesColor = aColor;
    s.LinePen.Color = aColor;
    double x = lo;
    s.BeginUpdate();
    for (int k = 1; k < isize(count) - 1; ++k) {
        // Each count is placed at its channel's lower edge: with lo = 0 and r = 2, channel 3
        // stands at x = 4.
        s.AddXY(x, count[ix(k)]);
        x += r;
    }
    x += r;
    s.AddXY(x, 0);
    s.EndUpdate();
    s.Title = PName;
    Chart.Invalidate();
    return s;
}

bool ChangeSeriesKind(TChart& Chart, int Index, int SType) {
    if (Index < 0 || Index >= Chart.SeriesCount()) {
        return false;
    }
    // Looks the series up again by index after the change, so the settings below go to the series
    // as it is then.
    auto change = [&](TSeriesKind k) -> TChartSeries& {
        Chart.ChangeSeriesType(Index, k);
        return Chart.Series(Index);
    };
    switch (SType) {
        case 1: change(TSeriesKind::Bar).MultiBar = TMultiBar::Side; break;
        case 2: change(TSeriesKind::Line); break;
        case 3: change(TSeriesKind::Pie); break;
        case 4: change(TSeriesKind::FastLine); break;
        case 11: change(TSeriesKind::Bar).MultiBar = TMultiBar::Stacked; break;
        case 12: change(TSeriesKind::Bar).MultiBar = TMultiBar::Stacked100; break;
        case 20: {
            TChartSeries& s = change(TSeriesKind::Point);
            s.PointerVisible = true;
            s.PointerSize = 1;
            s.PointerOutline = false;
            break;
        }
        case 30:
        case 31: {
            TChartSeries& s = change(SType == 30 ? TSeriesKind::Area : TSeriesKind::HorizArea);
            s.Transparency = 50;
            s.AreaLinesVisible = false;
            s.OutlineVisible = false;
            break;
        }
        case 40: change(TSeriesKind::HorizBar); break;
        // Returns before Invalidate, since an unknown code has changed nothing.
        default: return false;
    }
    Chart.Invalidate();
    return true;
}

void aChangeSeriesType(TChart& Chart, int ID, int SType) {
    if (ID < 0) {
        for (int i = 0; i < Chart.SeriesCount(); ++i) {
            ChangeSeriesKind(Chart, i, SType);
        }
    } else {
        // The result is dropped, so an ID past the last series, like an unknown code, is silently
        // ignored.
        ChangeSeriesKind(Chart, ID, SType);
    }
}

void aChangeSeriesType(std::span<TChart* const> Stacked, int ID, int SType) {
    for (int c = 0; c < isize(Stacked); ++c) {
        // Here ID picks the chart, not the series. Null entries are skipped, and an ID past the
        // end matches no chart.
        if ((ID < 0 || c == ID) && Stacked[ix(c)]) {
            ChangeSeriesKind(*Stacked[ix(c)], 0, SType);
        }
    }
}

// Integer division drops the remainder: j = 2999 shows as 2k, and anything below 1000 as 0k.
std::string ProgressText(const std::string& ns, int i, int j) {
    return ns + " " + std::to_string(i) + ", DP " + std::to_string(j / 1000) + "k ...";
}

TColor AutoSeriesColor(const TChart& Chart, int N) {
    std::vector<TColor> usable;
    for (int k = 0; k < 16; ++k) {
        const TColor c = TChart::SeriesPalette(k);
        if (c != Chart.ChartColor && c != Chart.Color) usable.push_back(c);
    }
    // Without this fallback an empty list would make the modulo below divide by zero.
    if (usable.empty()) return TChart::SeriesPalette(N);
    // Colours repeat once the usable ones run out: with 14 left, position 14 gets the first again.
    // A negative N counts as 0.
    return usable[std::size_t(std::max(0, N)) % usable.size()];
}

}  // namespace lw
