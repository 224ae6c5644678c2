#include "viewers/CV_Paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numeric/CellValue.h"

namespace lw {

namespace {
// Pixels from a real number; a value far beyond any canvas (a large
// amplification) is held at a distance no int arithmetic overflows on.
int Round(double v) { return int(std::nearbyint(std::clamp(v, -1e7, 1e7))); }
// A position beyond any canvas, as a start for distances.
constexpr int kFarAway = 1 << 24;
}  // namespace

int MosaicStackRows(const tCVView& V) {
    const int fit = (V.CV.Bottom - 1 - V.CV.Top) / std::max(1, V.YTilde);
    return std::clamp(fit, 1, std::max(1, V.FD.LineCount));
}

double MosaicCellWidth(const tCVView& V, int n) {
    if (n <= 0) return 0.0;
    const double room = double(V.CV.Right - V.CV.Left - 2) - double(V.XTilde) * MosaicStackRows(V);
    // Real-valued: more columns than pixels share the pixels, so that every
    // column lies inside the frame. Without any room (a slant wider than the
    // frame) each cell keeps a pixel, so the mouse still finds one.
    return room > 0 ? room / n : 1.0;
}

TColor MosaicColor(int c, int PaintToPoint, int Palette) {
    c = std::clamp(c, -255, 255);
    const int a = std::abs(c);
    if (Palette < 3 || Palette > 6) Palette = 3;
    if (PaintToPoint == 1) {
        switch (Palette) {
            case 3: return c >= 0 ? RGB(c, 0, 0) : RGB(0, 0, a);
            case 4: return c >= 0 ? RGB(c, 0, 0) : RGB(0, a, 0);
            case 5: return c >= 0 ? RGB(c, c, 0) : RGB(0, 0, a);
            default: return c >= 0 ? RGB(c, c, c) : RGB(a, a, a);
        }
    }
    switch (Palette) {
        case 3: return c >= 0 ? RGB(255, 255 - c, 255 - c) : RGB(255 - a, 255 - a, 255);
        case 4: return c >= 0 ? RGB(255, 255 - c, 255 - c) : RGB(255 - a, 255, 255 - a);
        case 5: return c >= 0 ? RGB(255, 255, 255 - c) : RGB(255 - a, 255 - a, 255);
        default: return c >= 0 ? RGB(255 - c, 255 - c, 255 - c) : RGB(255 - a, 255 - a, 255 - a);
    }
}

float MosaicScale(tLine_Data& FD, float FloorAmp) {
    LineData_MinMax(FD);
    float m = std::max(std::fabs(FD.MinValue), std::fabs(FD.MaxValue));
    if (FD.LineCount == 0 || FD.MinValue > FD.MaxValue) m = 0;
    if (FloorAmp != 0) m = FloorAmp;
    if (m < 0.1f) m = 0.1f;
    return 255.0f / m;
}

int LineStackCount(const tLine_Data& LD, const TRect& CV, int XTilde, int YTilde) {
    // The stack takes at most half the graph area's height and width; the
    // lines beyond it are not drawn, so that the picture stays in its frame.
    int n = LD.LineCount;
    if (YTilde > 0) n = std::min(n, std::max(1, (CV.Bottom - CV.Top - 10) / 2 / YTilde));
    if (XTilde > 0) n = std::min(n, std::max(1, (CV.Right - CV.Left - 2) / 2 / XTilde));
    return std::max(0, n);
}

double LineScale(tLine_Data& LD, const TRect& CV, int XTilde, int YTilde) {
    LineData_MinMax(LD);
    double m = LD.MinValue > LD.MaxValue ? 0.0 : std::max(std::fabs(LD.MinValue), std::fabs(LD.MaxValue));
    if (m == 0) m = 1;
    // Many lines leave no room: the lines then lie flat instead of upside down.
    const double room = double(CV.Bottom - CV.Top - 10) - double(YTilde) * LineStackCount(LD, CV, XTilde, YTilde);
    return std::max(0.0, room / (2 * m));
}

int LineZeroLevel(const tLine_Data& LD, const TRect& CV, int XTilde, int YTilde) {
    return std::max(0, (CV.Bottom - CV.Top - YTilde * LineStackCount(LD, CV, XTilde, YTilde)) / 2);
}

void CV_Frame(tCVView& V, TCanvas& C, int W, int H) {
    V.CV.Right = W - 20 + V.CVW;
    // The column names under the mosaic are shown whole: the bottom margin
    // grows to the longest of them.
    V.CV.Bottom = H - std::max(50, MosaicColumnNamesRoom(V, C)) + V.CVH;
}

void TextOutRotated(const std::string& Text, TCanvas& C, int x, int y, int Angle) {
    const int old = C.Font.Orientation;
    C.Font.Orientation = Angle * 10;
    C.TextOut(x, y, Text);
    C.Font.Orientation = old;
}

namespace {

void PaintLines(tCVView& V, TCanvas& C) {
    tLine_Data& LD = V.LD;
    const int L = V.CV.Left, T = V.CV.Top, R = V.CV.Right, B = V.CV.Bottom;
    const double F = LineScale(LD, V.CV, V.XTilde, V.YTilde);
    const int N = LineStackCount(LD, V.CV, V.XTilde, V.YTilde);
    C.Brush.Style = bsSolid;
    C.Brush.Color = clWhite;
    if (V.Mode == 2 && LD.LineCount > 0) {
        V.Ceiling_L = LD.MinValue >= 0 ? 0 : (B - T) / 2;
        C.TextOut(L - 10 - C.TextWidth("0"), B - V.Ceiling_L, "0");
        if (LD.MinValue < 0) {
            const std::string s = Fmt(LD.MinValue, 10, 1);
            C.TextOut(L - 10 - C.TextWidth(s), B - V.Ceiling_L - Round(LD.MinValue * F), s);
        }
        if (LD.MaxValue > 0) {
            const std::string s = Fmt(LD.MaxValue, 10, 1);
            C.TextOut(L - 10 - C.TextWidth(s), B - V.Ceiling_L - Round(LD.MaxValue * F), s);
        }
    }
    C.Brush.Color = clBlue;
    const tCVChecks& K = V.Checks;
    std::vector<TPoint> P;
    for (int g = N; g >= 1; --g) {
        const tLine& l = std::as_const(LD)[g];
        const int n = l.DP;
        if (n <= 0) continue;
        const int dx = (g - 1) * V.XTilde, dy = -(g - 1) * V.YTilde;
        const int y0 = B - V.Ceiling_L - 1 + dy;
        const double s = std::max(0.0, double(R - L - 2 - V.XTilde * N) / n);
        if (K.LinesNames) {
            C.Brush.Style = bsClear;
            C.TextOut(L + dx - 6 - C.TextWidth(l.Name), B - 1 + dy - V.YTilde / 2 - V.Ceiling_L, l.Name);
        }
        const TColor col = V.LineColorMode == 1 ? V.Line_LineColor : TColor(l.Color);
        auto missing = [](const tLine& ln, int i) { return IsMissingValue(ln.Value(i)); };
        auto o = [&](const tLine& ln, int i) { return Round(double(ln.Value(i)) * F * V.LineAmp); };
        auto yOf = [&](int y) { return std::min(y, B); };
        const int x0 = L + 1 + dx;
        auto xOf = [&](int i) { return x0 + Round((i - 1 + 0.5) * s); };
        // Missing values are left out: the line joins the values on either
        // side of them; a line without a value draws only its base line.
        int first = 0, last = 0;
        for (int i = 1; i <= n; ++i)
            if (!missing(l, i)) {
                if (!first) first = i;
                last = i;
            }
        P.clear();
        if (first) {
            P.push_back({x0, y0 - (K.ZeroStartStop ? 0 : o(l, first))});
            for (int i = first; i <= last; ++i)
                if (!missing(l, i)) P.push_back({xOf(i), yOf(y0 - o(l, i))});
            const std::size_t drawn = P.size() + 1;  // the start, the values and the end
            const int e = Round(Round((n - 1 + 0.5) * s) + 0.5 * s);
            P.push_back({x0 + e, y0 - (K.ZeroStartStop ? 0 : o(l, last))});
            P.push_back({x0 + e, y0});
            P.push_back({x0 + e, y0 + V.Ceiling_L});
            P.push_back({x0, y0 + V.Ceiling_L});
            P.push_back({x0, y0});
            C.Pen.Color = clWhite;
            if (K.LinesRows && K.LinesHide) {
                C.Brush.Style = bsSolid;
                C.Brush.Color = clWhite;
                C.Polygon(P);
            }
            C.Pen.Color = col;
            if (K.LinesRows) C.Polyline(std::span<const TPoint>(P.data(), drawn));
        }
        if (g > 1 && K.LinesColumns) {
            C.Pen.Color = V.Line_LineColor;
            const tLine& nearer = std::as_const(LD)[g - 1];
            for (int i = 1; i <= n; ++i) {
                if (missing(l, i) || missing(nearer, i)) continue;
                C.MoveTo(xOf(i), yOf(y0 - o(l, i)));
                C.LineTo(xOf(i) - V.XTilde, yOf(y0 - o(nearer, i) + V.YTilde));
            }
        }
        C.Pen.Color = clBlack;
        if (g > 1) {
            C.MoveTo(x0 - V.XTilde, y0 + V.YTilde);
            C.LineTo(x0, y0);
        }
        if (K.LineBaseline) {
            C.Pen.Color = V.Line_BaseLineColor;
            C.MoveTo(x0, y0);
            C.LineTo(x0 + Round(n * s), y0);
        }
        if (K.LinesBasicStatistics) {
            auto hline = [&](double v, TColor c) {
                if (IsMissingValue(v)) return;
                C.Pen.Color = c;
                const int y = yOf(y0 - Round(v * F * V.LineAmp));
                C.MoveTo(x0, y);
                C.LineTo(R - 1, y);
            };
            hline(l.Mean, RGB(0, 0, 255));
            hline(double(l.Mean) + l.SDev, RGB(128, 128, 255));
            hline(double(l.Mean) - l.SDev, RGB(128, 128, 255));
            hline(l.Median, RGB(255, 0, 0));
        }
    }
}

void PaintMosaic(tCVView& V, TCanvas& C) {
    tLine_Data& FD = V.FD;
    const tCVChecks& K = V.Checks;
    const int L = V.CV.Left, T = V.CV.Top, B = V.CV.Bottom;
    if (K.MosaicFontBold) C.Font.Style |= fsBold;
    const float q = MosaicScale(FD, V.FloorAmp);
    auto colour = [&](float v) {
        return MosaicColor(std::clamp(Round(v * q), -255, 255), V.PaintToPoint, V.Mosaic_Palette);
    };
    const int Y = V.YTilde;
    // Names are written only as densely as they can be read: a row name
    // where the last one written leaves room for its line, a column name
    // where the last one leaves room for its (turned) line.
    const int th = C.TextHeight("Ag");
    int nameBelow = kFarAway;
    for (int g = std::max(1, V.FirstLine); g <= FD.LineCount; ++g) {
        const int k = g - V.FirstLine;
        const tLine& l = std::as_const(FD)[g];
        const int n = l.DP;
        const int dx = k * V.XTilde, dy = -k * Y;
        // Rows stop at the top margin: a row's cells lie below the frame's
        // top line (they would paint over it).
        if (B - 1 + dy - Y < T) continue;
        const bool empty = l.Name == "empty";
        if (K.MosaicRowNames && !empty) {
            const int y = B - 1 + dy - Y;
            if (nameBelow - y >= th || V.Mosaic.SelectedRow == g) {
                C.Brush.Style = bsClear;
                C.Font.Color = V.Mosaic.SelectedRow == g ? clRed : clBlack;
                C.TextOut(L + dx - 6 - C.TextWidth(l.Name), y, l.Name);
                C.Font.Color = clBlack;
                nameBelow = y;
            }
        }
        const double w = MosaicCellWidth(V, n);
        // Outlines need room inside them: a row or cell of a few pixels is
        // filled in its colour alone.
        const bool cellBorder = K.MosaicBorderCell && Y >= kMosaicBorderPixels && w >= kMosaicBorderPixels;
        int nameRight = -kFarAway;
        for (int i = 1; i <= n && !empty; ++i) {
            const int x1 = Round(L + 1 + dx + (i - 1) * w), x2 = Round(L + 1 + dx + i * w);
            const int y1 = B - 1 - k * Y, y2 = y1 - Y;
            // A missing value is left out: its cell shows the background.
            const float v = l.Value(i);
            if (!IsMissingValue(v)) {
                const TColor c = colour(v);
                C.Brush.Style = bsSolid;
                C.Brush.Color = c;
                C.Pen.Color = cellBorder ? RGB(128, 128, 128) : c;
                if (V.XTilde == 0)
                    C.Rectangle(x1, y2, x2, y1);
                else
                    C.Polygon({{x1, y1}, {x2, y1}, {x2 + V.XTilde, y2}, {x1 + V.XTilde, y2}, {x1, y1}});
            }
            if (g == V.FirstLine && K.MosaicColumnNames && x1 - nameRight >= th) {
                C.Brush.Style = bsClear;
                const std::string name = V.ColNames.Get(i);
                const int t = C.TextWidth(name);
                TextOutRotated(name, C, V.CN.Left + x1, y1 + 5 + t + V.CN.Top, 90);
                nameRight = x1;
            }
        }
        if (K.MosaicScaleBar) {
            const int X = V.ScaleBar.Left, SY = V.ScaleBar.Top, S = V.ScaleBar.Right, D = V.ScaleBar.Bottom;
            C.Brush.Style = bsClear;
            C.Pen.Color = clBlack;
            C.MoveTo(X, SY + D);
            C.LineTo(X, SY + D + 10);
            const std::string t = Fmt(255.0 / q, 4, 1);
            const std::string lo = "-" + t;
            C.TextOut(X - C.TextWidth(lo) / 2, SY + D + 10, lo);
            int j = 0;
            for (int c = -255; c <= 255; c += 5, ++j) {
                C.Brush.Style = bsSolid;
                C.Brush.Color = MosaicColor(c, V.PaintToPoint, V.Mosaic_Palette);
                C.FillRect(TRect{X + j * S, SY, X + (j + 1) * S, SY + D});
            }
            C.Brush.Style = bsClear;
            const int e = X + 103 * S - 1;
            C.MoveTo(e, SY + D);
            C.LineTo(e, SY + D + 10);
            C.TextOut(X + 103 * S - C.TextWidth(t) / 2, SY + D + 10, t);
            const int h = X + (103 * S) / 2 - 1;
            C.MoveTo(h, SY + D);
            C.LineTo(h, SY + D + 10);
            C.TextOut(X + (103 * S) / 2 - C.TextWidth("0") / 2, SY + D + 10, "0");
        }
        if ((K.MosaicBorderRow || V.Mosaic.SelectedRow == g) && Y >= kMosaicBorderPixels) {
            C.Brush.Style = bsClear;
            C.Pen.Color = V.Mosaic.SelectedRow == g ? clRed : clBlack;
            const int x1 = Round(L + 1 + dx), x2 = Round(L + 1 + dx + n * w);
            const int y1 = B - 1 - k * Y, y2 = y1 - Y + 1;
            C.Polygon({{x1, y1}, {x2, y1}, {x2 + V.XTilde, y2}, {x1 + V.XTilde, y2}, {x1, y1}});
        }
    }
}

}  // namespace

int MosaicColumnNamesRoom(const tCVView& V, TCanvas& C) {
    if (!V.Checks.MosaicColumnNames || V.FD.LineCount < 1) return 0;
    const TFontStyles style = C.Font.Style;
    if (V.Checks.MosaicFontBold) C.Font.Style |= fsBold;
    int t = 0;
    for (int i = 1, n = Mosaic_ColumnCount(V.FD); i <= n; ++i) t = std::max(t, C.TextWidth(V.ColNames.Get(i)));
    C.Font.Style = style;
    return t > 0 ? t + 10 : 0;
}

void CV_Paint(tCVView& V, TCanvas& C, int W, int H) {
    CV_Frame(V, C, W, H);
    C.Brush.Style = bsSolid;
    C.Brush.Color = clWhite;
    C.Pen.Color = clBlack;
    C.Rectangle(0, 0, W, H);
    if (V.Checks.GeneralBorder) C.Rectangle(V.CV.Left - 1, V.CV.Top - 1, V.CV.Right + 1, V.CV.Bottom + 1);
    const TFontStyles style = C.Font.Style;
    PaintLines(V, C);
    PaintMosaic(V, C);
    C.Font.Style = style;
    C.Brush.Style = bsSolid;
}

}  // namespace lw
