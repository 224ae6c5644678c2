/*
 * Draws the scatter plot on a canvas: frame, titles, spots, normalisation curve, clusters, names,
 * axes and ratio lines. ScatterPlot_Paint sets up a Painter for one paint and calls its steps in a
 * fixed order, so that later steps lie on top of earlier ones. Painter::Scale comes first, because
 * the mapping functions need its ranges and scales; it also stores them in the plot data, where
 * mouse handling finds the axes last shown. The long passes over spots share one stop flag, and a
 * stop during them ends the paint early.
 */
#include "viewers/ScatPaint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "services/TextHelpers.h"

namespace lw {

namespace {

// Halves round to the even neighbour in the default rounding mode, so 2.5 gives 2. A value that is
// not a number becomes 0, and the clamp keeps the conversion to int defined for huge or infinite
// values.
int Round(long double v) {
    const long double r = std::nearbyint(v);
    if (!(r == r)) return 0;
    return int(std::clamp(r, -1e9L, 1e9L));
}

std::string Int2(int v, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%*d", width, v);
    return buf;
}

// The step text of a linear axis legend; " K" for steps up to KLimit.
std::string StepText(long double step, long double KLimit) {
    // The steps are powers of ten computed in floating point, so they are compared with limits
    // slightly above the expected value instead of for equality. A step of 1000 reads "1000" and
    // 10000 reads "10 K".
    if (step <= 0.02L) return "0.01";
    if (step <= 0.2L) return "0.1";
    if (step <= 1001) return std::to_string(Round(step));
    if (step <= KLimit) return std::to_string(Round(step / 1000)) + " K";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0Lf", std::nearbyint(step));
    return buf;
}

// One piece of a set's name with its file path reduced to file name and
// extension; the text before the path ("log2 ratio ") stays.
std::string ReducedPiece(const std::string& Piece) {
    // The path begins after the last blank before the first slash, so "log2 ratio /data/a.txt"
    // becomes "log2 ratio a.txt". Blanks after that slash belong to the path. A piece without a
    // slash is returned as it is.
    const std::size_t slash = Piece.find('/');
    if (slash == std::string::npos) return Piece;
    const std::size_t blank = Piece.rfind(' ', slash);
    const std::size_t start = blank == std::string::npos ? 0 : blank + 1;
    std::string dir, name, ext;
    SplitFileNameA(Piece.substr(start), dir, name, ext);
    return Piece.substr(0, start) + name + ext;
}

// State of a single paint. W and H are the plot size in pixels, and the mapping functions return
// distances from the plot's lower left corner, so callers add GraphX1 and subtract from GraphY2.
// Scale and flagsNamed must be set before spots are drawn. The plot data, options and canvas are
// held by reference and must outlive the object.
struct Painter {
    tScatterPlotData& P;
    const tScatterPaintOptions& O;
    TCanvas& C;
    int W = 0, H = 0;
    long double xMin = 0, xMax = 0, yMin = 0, yMax = 0, XScale = 1, YScale = 1;
    bool logX = true, logY = true;
    bool flagsNamed = false;
    TRect xTitleBox{0, 0, 0, 0};  // the x axis title, when drawn

    // Lets XLegendBox tell whether the legend still fits to the right of the plot.
    int clientWidth = 0;
    bool stopped = false;  // Options.Stop said stop: the rest of the spots is left

    // Asked at every spot of the long passes; the options' Stop is asked
    // every 4096 spots (a spot is drawn in about 50 ns).
    bool Halt(int s) {
        // Once set, the flag makes every later pass end at its first spot. Spots count from 1, so
        // a pass over fewer than 4096 spots does not ask at all.
        if (stopped) return true;
        if (!O.Stop || (s & 4095) != 0) return false;
        return stopped = O.Stop(4096 * 50);
    }

    // The legend of a linear X axis: at its place below the axis, moved down
    // below the row of tick labels; when the x axis title takes that place, at
    // the right end of the row of tick labels, or else below the title.
    TRect XLegendBox(const std::string& text) const {
        // With GraphY2 = 400, a text height of 12 and no scroll bar, the tick labels cover 406 to
        // 418 and the legend starts at 419, one pixel below them. With the scroll bar both move
        // down by 20.
        const int F = O.VScrollVisible ? 20 : 0;
        const int Fl = O.VScrollVisible ? 30 : 10;
        const int h = C.TextHeight("0");
        const int w = C.TextWidth(text);
        const int top = std::max(P.GraphY2 + Fl + 6, P.GraphY2 + F + 6 + h + 1);
        const TRect r{P.GraphX1, top, P.GraphX1 + w, top + h};
        // Without a title the box is empty at the origin and the legend keeps its first place. The
        // title box therefore has to be set before the legend is placed.
        if (!Meet(r, xTitleBox)) return r;
        const int right = P.GraphX2 + 16;
        if (right + w <= clientWidth) return TRect{right, P.GraphY2 + F + 6, right + w, P.GraphY2 + F + 6 + h};
        return TRect{r.Left, xTitleBox.Bottom + 1, r.Right, xTitleBox.Bottom + 1 + h};
    }
    std::string XLegendText() const {
        // An xMax of 50000 gives E = 6 and a step of 10000, shown as "[x10 K]". LinearX derives
        // its step by the same formula, and the two must stay alike or the legend would not fit
        // the ticks.
        const int E = Round(std::log10(xMax) + 1);
        return "[x" + StepText(std::pow(10.0L, E - 2), 1000000) + "]";
    }
    // The comparisons are strict, so boxes that only share an edge do not meet.
    static bool Meet(const TRect& a, const TRect& b) {
        return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
    }

    long double Z() const { return P.Zoom; }

    // Set 0 counts as flags only under the name "Flags"; otherwise every spot is treated as
    // unflagged.
    std::uint32_t Flag(int s) const {
        if (!flagsNamed || s > P.Data[0].Room()) return 0;
        return FlagWord(P.Data[0].Values[s]);
    }
    float X(int s) const { return s <= P.Data[1].Room() ? P.Data[1].Values[s] : 0.0f; }
    float Y(int s) const { return s <= P.Data[2].Room() ? P.Data[2].Values[s] : 0.0f; }
    // Spots with a value that is not a finite number have no place in the plot.
    bool Finite(int s) const { return std::isfinite(X(s)) && std::isfinite(Y(s)); }

    // An offset from the axis minimum in axis units: on a logarithmic axis
    // ln v, offsets below 1 at the origin; on a linear axis the offset itself
    // (a log-ratio axis of -2..2 holds most of its spots within 1 of its
    // minimum), nothing below the origin.
    static long double Axis(long double v, bool log) {
        if (log) return v >= 1 ? std::log(v) : 0;
        return v > 0 ? v : 0;
    }
    // With W = 400 and a logarithmic axis up to 10000, XScale is about 43.4, so a value of 100
    // lies at 200. At Zoom 2 with XOff 100 it moves to 300: the offset is in zoomed pixels. A rank
    // axis places the spot by its number and ignores its value.
    int MapX(long double x, int s) const {
        const long double v = Axis(P.Rip[1] ? (long double)s : x - xMin, logX);
        return Round(v * XScale * Z() - P.XOff);
    }
    int MapY(long double y) const { return Round(Axis(y - yMin, logY) * YScale * Z() - P.YOff); }
    // The rule of the normal spots and the names.
    int MapYNames(long double y) const {
        // Differs from MapY on a logarithmic axis for offsets between 0 and 1: the logarithm is
        // negative there, so 0.5 falls below the plot's lower edge at zero offset, where MapY
        // would put it on the origin.
        long double v = y - yMin;
        if (v >= 0) {
            if (logY && v > 0) v = std::log(v);
        } else {
            v = 0;
        }
        return Round(v * YScale * Z() - P.YOff);
    }

    void Line(int x0, int y0, int x1, int y1) {
        C.MoveTo(x0, y0);
        C.LineTo(x1, y1);
    }

    void Scale();
    void ZeroLines();
    void Spots();
    void GroupedSpots(bool selectedOnly);
    void NormCurve();
    void Clusters();
    void Names();
    void Axes();
    void LogAxes(int F);
    void LinearX(int F);
    void LinearY();
    void RegulationLines();
    void RegressionLines();
    void OffsetLine(int F, long double d, bool regression, long double& sy, bool& drawn);
};

// Fixes the range and kind of both axes for this paint. The order matters: negative ranges are
// mirrored about 0 first, then positive minima drop to 0, then maxima are raised to at least 2,
// and only then are the scales divided out. As a result a logarithmic axis starts at 0, and an
// offset from its minimum is the value itself.
void Painter::Scale() {
    const tScatterDataSet& DX = P.Data[1];
    const tScatterDataSet& DY = P.Data[2];
    // A range that is not finite (set by hand or by a transform) is no scale.
    auto orElse = [](float v, float other) { return std::isfinite(v) ? v : other; };
    xMax = DX.Max == 0 || !std::isfinite(DX.Max) ? 1 : DX.Max;
    yMax = DY.Max == 0 || !std::isfinite(DY.Max) ? 1 : DY.Max;
    P.TheMax = std::max(xMax, yMax);
    if (P.SymmetricScaling) xMax = yMax = P.TheMax;
    xMin = orElse(DX.Min, 0);
    yMin = orElse(DY.Min, 0);
    if (P.Rip[1]) {
        // A rank axis runs over spot numbers, so the intensity range of set 1 does not matter
        // here.
        xMin = 1;
        xMax = DX.DP;
    }
    // An axis with negative values is shown linear and symmetric about 0;
    // the user's choice in LinLog stays.
    logX = P.LinLog[1];
    logY = P.LinLog[2];
    if (xMin < 0) {
        logX = false;
        // A range of -1.5 to 2.5 becomes -2.5 to 2.5, which puts 0 in the middle.
        const long double m = std::max(std::fabs(xMin), std::fabs(xMax));
        xMin = -m;
        xMax = m;
    }
    if (yMin < 0) {
        logY = false;
        const long double m = std::max(std::fabs(yMin), std::fabs(yMax));
        yMin = -m;
        yMax = m;
    }
    if (xMin > 0) xMin = 0;
    if (yMin > 0) yMin = 0;
    P.DP2Process = std::min(DX.DP, DY.DP);
    // Both scales divide by the logarithm of the maximum or by the span. At a maximum of 1 the
    // logarithm would be 0; from 2 upwards the divisor is positive.
    if (xMax < 2) xMax = 2;
    if (yMax < 2) yMax = 2;
    if (P.TheMax <= 0) P.TheMax = 2;
    if (P.SymmetricScaling) {
        // Mirroring one axis may have made it wider than the other, so the shared range takes the
        // larger size. X from -8 to 8 with Y from 0 to 5 gives -8 to 8 on both.
        long double lo = std::min(xMin, yMin);
        long double hi = yMax;
        if (lo < 0) {
            // Both axes span the same range about 0: both are shown linear,
            // as a logarithmic axis cannot hold the negative half.
            logX = logY = false;
            if (hi > std::fabs(lo)) {
                lo = -hi;
            } else {
                hi = std::fabs(lo);
            }
        }
        xMin = yMin = lo;
        xMax = yMax = hi;
        XScale = logX ? W / std::log(hi) : W / (hi - lo);
    } else {
        XScale = logX ? W / std::log(xMax) : W / (xMax - xMin);
    }
    YScale = logY ? H / std::log(yMax) : H / (yMax - yMin);
    // Published for code that has to turn window positions back into values; LinLog keeps the
    // user's own choice, which may differ.
    P.ShownLog[1] = logX;
    P.ShownLog[2] = logY;
    P.Scales = {xMin, xMax, yMin, yMax, XScale, YScale};
}

void Painter::ZeroLines() {
    C.Pen.Color = clBlack;
    // A negative minimum implies a linear axis, so the distance of 0 from the edge is simply the
    // size of the minimum times the scale.
    if (yMin < 0) {
        const int py = Round(std::fabs(yMin) * YScale * Z() - P.YOff);
        Line(P.GraphX1, P.GraphY2 - py, P.GraphX2, P.GraphY2 - py);
    }
    if (xMin < 0) {
        const int px = Round(std::fabs(xMin) * XScale * Z() - P.XOff);
        Line(P.GraphX1 + px, P.GraphY1, P.GraphX1 + px, P.GraphY2);
    }
}

void Painter::Spots() {
    if (!P.ViewNormalSpots[1]) return;
    C.Pen.Width = P.BoxPenWidth;
    C.Pen.Color = clBlack;
    C.Brush.Color = clWhite;
    C.Brush.Style = bsClear;
    for (int s = 1; s <= P.DP2Process && !Halt(s); ++s) {
        // Flagged spots are left to GroupedSpots. When set 0 does not hold flags, this pass draws
        // all finite spots.
        if ((flagsNamed && Flag(s) != 0) || !Finite(s)) continue;
        int px = MapX(X(s), s);
        int py = MapYNames(Y(s));
        // The largest values map onto the plot's edge: drawn at the last
        // drawable position instead of being left out.
        if (px > W - 2 && px <= W) px = W - 2;
        // With H = 400, positions 399 and 400 are drawn at 398, while 401 lies outside the zoomed
        // view and is left out.
        if (py > H - 2 && py <= H) py = H - 2;
        if (px >= 0 && px <= W - 2 && py >= 0 && py <= H - 2) PlotMarker(C, P.GraphX1 + px, P.GraphY2 - py, 1);
    }
}

void Painter::GroupedSpots(bool selectedOnly) {
    if (!flagsNamed) return;
    C.Pen.Width = 1;
    C.Brush.Style = bsSolid;
    for (int s = 1; s <= P.DP2Process && !Halt(s); ++s) {
        const std::uint32_t f = Flag(s);
        if (f == 0 || (selectedOnly && !(f & 1u)) || !Finite(s)) continue;
        // The last match wins. Shown control bits 1 to 15 give classes 3 to 17, shown quality bits
        // 16 to 20 give 19 to 23 and override them, and a selected spot is 18 whatever else is
        // set. Bits 2 and 17 together thus give class 20. A flagged spot whose groups are all
        // hidden keeps 0 and is not drawn.
        int cls = 0;
        for (int n = 1; n <= 15; ++n)
            if (P.ViewControl[ix(n)] && ((f >> n) & 1u)) cls = n + 2;
        for (int n = 1; n <= 5; ++n)
            if (P.ViewQuality[ix(n)] && ((f >> (15 + n)) & 1u)) cls = n + 18;
        if (f & 1u) cls = 18;
        if (cls == 0) continue;
        int px = MapX(X(s), s);
        int py = MapY(Y(s));
        if (px > W - 3 && px <= W) px = W - 3;
        if (py > H - 3 && py <= H) py = H - 3;
        if (px > 2 && px <= W - 3 && py > 2 && py <= H - 3) PlotMarker(C, P.GraphX1 + px, P.GraphY2 - py, cls);
    }
}

void Painter::NormCurve() {
    if (!O.ViewNormLines) return;
    C.Pen.Color = clRed;
    const tScatterDataSet& NX = P.NormLines[1];
    const tScatterDataSet& NY = P.NormLines[2];
    if (!NX.Allocated) return;
    // Entry 0 of the X line holds the number of points, stored there by the sequential
    // normalisation. It is limited to the room of both lines, and a value that is not a number
    // counts as no points.
    const int k = std::min({Round(NX.Values[0]), NX.Room(), NY.Room()});
    for (int s = 1; s <= k && !Halt(s); ++s) {
        const float x = NX.Values[s], y = NY.Values[s];
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        const int px = MapX(x, s);
        const int py = MapY(y);
        // Inside the frame only, as the spots: never over the margins.
        if (px < 1 || px > W - 1 || py < 1 || py > H - 1) continue;
        C.Rectangle(P.GraphX1 + px - 1, P.GraphY2 - py - 1, P.GraphX1 + px + 1, P.GraphY2 - py + 1);
    }
}

void Painter::Clusters() {
    if (!O.ViewCluster) return;
    C.Brush.Color = clWhite;
    C.Brush.Style = bsSolid;
    C.Pen.Color = clOlive;
    // Values below 1 have no place above the origin on a logarithmic axis and take the given
    // substitute.
    auto axis = [](long double v, bool log, long double below) { return v >= 1 ? (log ? std::log(v) : v) : below; };
    for (int c = 1; c <= std::min(P.ClusterNumber, ClusterSlots); ++c) {
        const tSpotCluster& K = P.Cluster[ix(c)];
        if (K.Count <= 0) continue;
        const int pcx = Round(axis(K.MeanX, logX, 0) * XScale * Z() - P.XOff);
        const int pcy = Round(axis(K.MeanY, logY, 0) * YScale * Z() - P.YOff);
        // A centre outside the view drops the whole cluster, lines and name included, because
        // every line ends there.
        if (!(pcx > 0 && pcx <= W && pcy > 0 && pcy <= H)) continue;
        for (int m = 1; m <= std::min(K.Count, ClusterMembers); ++m) {
            const int s = K.Members[ix(m)];
            // Member numbers are checked against the present spot count before they are used as an
            // index.
            if (s < 1 || s > P.Data[1].DP || !Finite(s)) continue;
            const int px = Round(axis(X(s), logX, 1) * XScale * Z() - P.XOff);
            const int py = Round(axis(Y(s), logY, 1) * YScale * Z() - P.YOff);
            if (px > 0 && px <= W && py > 0 && py <= H)
                Line(P.GraphX1 + px, P.GraphY2 - py, P.GraphX1 + pcx, P.GraphY2 - pcy);
        }
        if (!K.Name.empty()) C.TextOut(P.GraphX1 + pcx + 5, P.GraphY2 - pcy, K.Name);
    }
}

void Painter::Names() {
    if (!O.ViewNames || !flagsNamed) return;
    C.Brush.Style = bsClear;
    for (int s = 1; s <= P.DP2Process && !Halt(s); ++s) {
        const std::uint32_t f = Flag(s);
        // One word holds both name offsets, dx in the low 16 bits and dy in the high 16 bits. A
        // spot without an entry has none.
        const std::uint32_t off = s <= P.OffsetRoom() ? std::uint32_t(P.CommentLocation[s]) : 0u;
        int dx = int(off & 0xFFFFu);
        int dy = int(off >> 16);
        // An unselected spot still shows its name when its dx was moved away from 0. The test uses
        // the stored form, before it is decoded below.
        if ((!(f & 1u) && dx == 0) || !Finite(s)) continue;
        const int px = MapX(X(s), s);
        int py = MapYNames(Y(s));
        // Avoids dividing by zero in the side test below.
        if (py == 0) py = 1;
        if (!(px >= 0 && px <= W - 2 && py >= 0 && py <= H - 2)) continue;
        // Window rows grow downwards, so -32 puts the name above a spot on or above the diagonal
        // and 22 puts it below any other spot.
        const int j = (long double)px / py <= 1 ? -32 : 22;
        // Negative offsets are stored with 10000 added: 9985 means -15. Anything above 1000 is
        // read that way.
        if (dx > 1000) dx -= 10000;
        if (dy > 1000) dy -= 10000;
        TColor colour = clBlack;
        if (f != 0 && O.UseGroupColor) {
            int g = 0;
            for (int n = 1; n <= 15; ++n)
                if (P.ViewControl[ix(n)] && ((f >> n) & 1u)) g = n;
            // The same class as in GroupedSpots, control group plus 2, so a name takes the colour
            // of its control group's marker.
            if (g > 0) colour = TColor(Preferences.Colour[ix(g + 2)]);
        }
        const int tx = P.GraphX1 + px + dx;
        const int ty = P.GraphY2 + j + dy - py;
        C.Font.Color = colour;
        if (s <= P.NameRoom()) C.TextOut(tx, ty, P.Comments[s].Str());
        C.Pen.Color = clBlack;
        Line(P.GraphX1 + px, P.GraphY2 - py, tx, ty);
    }
    C.Font.Color = clBlack;
}

void Painter::LogAxes(int F) {
    // Cv and K both shrink by ten per round, so once Cv reaches K every smaller decade follows.
    // With TheMax = 5000, Cv starts at 50000 and the first hit is K = 10000, with step 1000 and
    // label 4. The last round has step 0 and marks the origin with label 0.
    long double Cv = P.TheMax * 10;
    long double K = 1e11L;
    for (int s = 1; s <= 12; ++s) {
        bool label = false;
        long double step = 0;
        if (Cv >= K) {
            label = true;
            step = std::nearbyint(K / 10);
            Cv /= 10;
        }
        K /= 10;
        if (!label) continue;
        const std::string text = Int2(12 - s, 2);
        for (int p = 1; p <= 10; ++p) {
            // Adding 1 keeps the logarithm defined for step 0, where it gives 0.
            const long double lv = std::log(step * p + 1);
            if (logX) {
                const long double t = lv * XScale * Z() - P.XOff;
                if (t >= 0 && t <= W)
                    Line(P.GraphX1 + Round(t), P.GraphY2 + F, P.GraphX1 + Round(t), P.GraphY2 + F + 5);
            }
            if (logY) {
                const long double t = lv * YScale * Z() - P.YOff;
                if (t >= 0 && t <= H) Line(P.GraphX1, P.GraphY2 - Round(t), P.GraphX1 - 5, P.GraphY2 - Round(t));
            }
        }
        // The label belongs to the decade's upper end, the tenth tick, and is anchored one step
        // beyond it before being shifted left.
        const long double lv = std::log(step * 11 + 1);
        if (logX) {
            const long double t = lv * XScale * Z() - P.XOff;
            if (t >= 0 && t <= W) C.TextOut(P.GraphX1 + Round(t) - 20, P.GraphY2 + F + 6, text);
        }
        if (logY) {
            const long double t = lv * YScale * Z() - P.YOff;
            if (t >= 0 && t <= H) C.TextOut(P.GraphX1 - P.FontSize - 21, P.GraphY2 - Round(t) - 5, text);
        }
    }
}

// Every how many major ticks a label is written, so that labels of Extent
// pixels (width on the x axis, height on the y axis) at Spacing pixels apart
// stand apart: 1, 2, 5, 10, 20, 50, ...
int LabelStride(long double Spacing, int Extent) {
    // At 8 pixels per tick and labels 25 pixels wide, 27 are needed: strides 1 and 2 give 8 and
    // 16, so 5 with 40 is taken. The limit of a million ends the search when the spacing is tiny.
    if (!(Spacing > 0)) return 1;
    for (long long k = 1;; k *= 10)
        for (int m : {1, 2, 5})
            if (k * m * Spacing >= Extent + 2 || k * m > 1000000) return int(k * m);
}

void Painter::LinearX(int F) {
    const int E = Round(std::log10(xMax) + 1);
    const long double step = std::pow(10.0L, E - 2);
    const int labelTop = P.GraphY2 + F + 6;
    const std::string legend = XLegendText();
    const TRect box = XLegendBox(legend);
    C.TextOut(box.Left, box.Top, legend);
    // Measures the longest label that can occur, with its minus sign when the axis has a negative
    // half, so that one stride suits all labels.
    const int widest = C.TextWidth(Int2(xMin < 0 ? -20 * E : 20 * E, 2));
    const int stride = LabelStride(step * XScale * Z(), widest + 5);
    auto major = [&](long double value, int label) {
        const long double t = (value - xMin) * XScale * Z() - P.XOff;
        if (!(t >= 0 && t <= W)) return;
        Line(P.GraphX1 + Round(t), P.GraphY2 + F, P.GraphX1 + Round(t), P.GraphY2 + F + 6);
        if (label % stride == 0) C.TextOut(P.GraphX1 + Round(t) - 5, labelTop, Int2(label, 2));
    };
    for (int s = 0; s <= 20 * E; ++s) {
        major(step * s, s);
        // The negative half mirrors the positive one; 0 is left out here because it has already
        // been drawn.
        if (xMin < 0 && s > 0) major(-step * s, -s);
    }
    for (int s = 0; s <= 200 * E; ++s) {
        const long double t = (step / 10 * s - xMin) * XScale * Z() - P.XOff;
        if (t >= 0 && t <= W) Line(P.GraphX1 + Round(t), P.GraphY2 + F, P.GraphX1 + Round(t), P.GraphY2 + F + 3);
    }
}

// Like LinearX, but the legend stands above the axis and the label stride depends on text height,
// as the labels are stacked. A yMax of 5 gives E = 2 and step 1, so the ticks read 1, 2, 3 and so
// on. The count starts at 1, so 0 gets no label.
void Painter::LinearY() {
    const int E = Round(std::log10(yMax) + 1);
    const long double step = std::pow(10.0L, E - 2);
    C.TextOut(5, P.GraphY1 - 20, "[x" + StepText(step, 1000001) + "]");
    const int stride = LabelStride(step * YScale * Z(), C.TextHeight("0"));
    auto major = [&](long double value, int x, int s, const std::string& label) {
        const long double t = (value - yMin) * YScale * Z() - P.YOff;
        if (!(t >= 0 && t <= H)) return;
        Line(P.GraphX1, P.GraphY2 - Round(t), P.GraphX1 - 5, P.GraphY2 - Round(t));
        if (s % stride == 0) C.TextOut(x, P.GraphY2 - Round(t) - 5, label);
    };
    for (int s = 1; s <= 20 * E; ++s) {
        major(step * s, P.GraphX1 - 25, s, Int2(s, 2));
        if (yMin < 0) major(-step * s, P.GraphX1 - 32, s, Int2(-s, 3));
    }
    auto minor = [&](long double value) {
        const long double t = (value - yMin) * YScale * Z() - P.YOff;
        if (t >= 0 && t <= H) Line(P.GraphX1, P.GraphY2 - Round(t), P.GraphX1 - 3, P.GraphY2 - Round(t));
    };
    for (int s = 0; s <= 200 * E; ++s) {
        minor(step / 10 * s);
        if (yMin < 0) minor(-step / 10 * s);
    }
}

// LogAxes serves both axes in one call and skips a linear one itself, while each linear axis has
// its own routine. The solid brush in the window colour gives the labels a plain background.
void Painter::Axes() {
    C.Brush.Color = O.WindowColor;
    C.Brush.Style = bsSolid;
    C.Font.Color = clBlack;
    C.Pen.Color = clBlack;
    const int F = O.VScrollVisible ? 20 : 0;
    if (logX || logY) LogAxes(F);
    if (!logX) LinearX(F);
    if (!logY) LinearY();
}

// One line of constant ratio (regulation) or parallel to the regression, from
// the plot's left edge to its right edge, clipped at the lower and upper edge.
void Painter::OffsetLine(int F, long double d, bool regression, long double& sy, bool& drawn) {
    // Positions here are natural logarithms of the values, so both axes must be logarithmic. With
    // d = ln 2 and F = 1 the regulation line is y = 2x. On return sy is the height of the line's
    // right end, valid for that use only when drawn is true.
    const long double a = P.Intercept, b = P.Slope;
    const long double kx = XScale * Z(), ky = YScale * Z();
    const long double lower = P.YOff / ky, upper = (P.YOff + H) / ky;
    auto lyOf = [&](long double lx) { return regression ? a + b * (lx + F * d) : lx + F * d; };
    // Inverse of lyOf, used to find where the line crosses an edge. The regression form divides by
    // the slope, so RegressionLines must not call with a slope of 0.
    auto lxOf = [&](long double ly) { return regression ? (ly - a) / b - F * d : ly - F * d; };

    long double lx = std::log(std::max(std::exp(P.XOff / kx), 1.0L));
    long double ly = lyOf(lx);
    // A line that would start below the visible part is moved along itself to the point where it
    // enters at the lower edge.
    if (ly < lower) {
        ly = lower;
        lx = lxOf(ly);
    }
    const long double sx = lx * kx - P.XOff;
    sy = ly * ky - P.YOff;
    drawn = false;
    // Starting to the right of the plot or above it means there is nothing to draw. The negated
    // test also refuses positions that are not numbers.
    if (!(sx <= W && sy <= H)) return;
    if (!regression) {
        static const char* const labels[7] = {"8x", "4x", "2x", "", "-2x", "-4x", "-8x"};
        const std::string text = labels[F + 3];
        C.Brush.Style = bsClear;
        if (!text.empty()) {
            // The label stands beside the start of the line: to its right at the left edge, above
            // it at the lower edge.
            if (sx <= 1) {
                C.TextOut(P.GraphX1 + Round(sx) + 8, P.GraphY2 - Round(sy) - 8, text);
            } else if (sy <= 1) {
                C.TextOut(P.GraphX1 + Round(sx) - 8, P.GraphY2 - Round(sy) - 20, text);
            }
        }
    }
    C.MoveTo(P.GraphX1 + Round(sx), P.GraphY2 - Round(sy));
    lx = std::log(std::max(std::exp((P.XOff + W) / kx), 1.0L));
    ly = lyOf(lx);
    if (ly > upper) {
        ly = upper;
        lx = lxOf(ly);
    }
    const long double ex = lx * kx - P.XOff;
    sy = ly * ky - P.YOff;
    C.LineTo(P.GraphX1 + Round(ex), P.GraphY2 - Round(sy));
    drawn = true;
}

void Painter::RegulationLines() {
    // A constant ratio is a line parallel to the diagonal only when both axes are logarithmic.
    if (!P.ViewRegulation || !logX || !logY) return;
    static const TColor colours[4] = {clBlack, RGB(255, 223, 223), RGB(223, 223, 255), RGB(223, 255, 223)};
    for (int F = -3; F <= 3; ++F) {
        C.Pen.Color = colours[std::abs(F)];
        long double sy = 0;
        bool drawn = false;
        OffsetLine(F, std::log(2.0L), false, sy, drawn);
    }
}

void Painter::RegressionLines() {
    // A slope of 0 would be divided by when a line is clipped.
    if (P.Slope == 0 || !logX || !logY) return;
    // The S-Dev lines need a spacing, which no operation computes yet: while it
    // is 0 they are not drawn (the fold-ratio lines are, when checked).
    const bool sdev = O.SDevLines && P.SDev != 0;
    if (!sdev && !O.FoldRatio) return;
    // The S-Dev spacing takes precedence when both kinds are asked for.
    const long double d = sdev ? P.SDev : std::log(2.0L);
    C.Brush.Color = O.FaceColor;
    static const TColor colours[4] = {clBlack, clRed, clBlue, clGreen};
    for (int F = -3; F <= 3; ++F) {
        C.Pen.Color = colours[std::abs(F)];
        long double sy = 0;
        bool drawn = false;
        OffsetLine(F, d, true, sy, drawn);
        // Labels go beside the right end of the upper three lines; with fold ratios F = 3 reads
        // "8x ratio".
        if (F > 0 && drawn) {
            C.Brush.Style = bsClear;
            const std::string text = sdev ? std::to_string(F) + "x SDev" : std::to_string(1 << F) + "x ratio";
            C.TextOut(P.GraphX2 + 20, P.GraphY2 - Round(sy), text);
        }
    }
}

}  // namespace

// Joins the short forms of the history steps. "Global mean ratio centering using selected
// spots;Mean ratio centered" contributes "Mean ratio centered", and two steps read "Volume
// normalised+ Mean ratio centered". An entry without a semicolon is taken whole, and slot 0 is not
// read.
std::string NormalisationSummary(const tScatterPlotData& P) {
    std::string out;
    for (int i = 1; i <= std::min(P.MaxProcessSteps, HistorySlots - 1); ++i) {
        const std::string& e = P.ProcessHistory[ix(i)];
        if (e.empty()) continue;
        const auto semi = e.find(';');
        const std::string part = semi == std::string::npos ? e : e.substr(semi + 1);
        if (part == "Selected spots") continue;
        if (!out.empty()) out += "+ ";
        out += part;
    }
    return out;
}

// Draws a marker centred on (X, Y) in the style of class PID; a class outside the preferences
// draws nothing. Pen and brush stay changed, so callers set their own again afterwards.
void PlotMarker(TCanvas& C, int X, int Y, int PID) {
    if (PID < 0 || PID >= PrefClassCount) return;
    const int a = Preferences.MarkerSize[ix(PID)];
    const TColor colour = TColor(Preferences.Colour[ix(PID)]);
    C.Pen.Color = colour;
    C.Pen.Width = Preferences.PenSize[ix(PID)];
    const int kind = Preferences.Marker[ix(PID)];
    if (kind >= 1 && kind <= 6) {
        C.Brush.Color = colour;
        // Of each pair of shapes the even kind is filled and the odd one is an outline.
        C.Brush.Style = kind % 2 == 0 ? bsSolid : bsClear;
    }
    switch (kind) {
        case 1:
        case 2: C.Rectangle(X - a, Y - a, X + a, Y + a); break;
        case 3:
        case 4: C.Ellipse(X - a, Y - a, X + a, Y + a); break;
        case 5:
        case 6: C.Polygon({TPoint{X - a, Y - a}, TPoint{X, Y + a}, TPoint{X + a, Y - a}}); break;
        case 7:
            C.MoveTo(X - a, Y);
            C.LineTo(X + a, Y);
            C.MoveTo(X, Y - a);
            C.LineTo(X, Y + a);
            break;
        case 8:
            C.MoveTo(X - a, Y - a);
            C.LineTo(X + a, Y + a);
            C.MoveTo(X + a, Y - a);
            C.LineTo(X - a, Y + a);
            break;
        default: break;
    }
}

tScatterScrollPlacement ScatterPlot_Paint(tScatterPlotData& P, const tScatterPaintOptions& O, TCanvas& C,
                                          int ClientWidth) {
    Painter S{P, O, C};
    S.clientWidth = ClientWidth;
    S.W = P.GraphX2 - P.GraphX1;
    S.H = P.GraphY2 - P.GraphY1;
    C.Pen.Width = 1;
    C.Pen.Style = psSolid;
    C.Pen.Mode = pmCopy;
    C.Font.Name = "Courier";
    C.Font.Size = P.FontSize;

    // Clears the margins, where tick labels and texts of the previous paint may still stand,
    // before the plot frame is drawn.
    C.Pen.Color = O.WindowColor;
    C.Brush.Color = O.WindowColor;
    C.Brush.Style = bsSolid;
    C.Rectangle(0, P.GraphY1, P.GraphX1, P.GraphY2);
    C.Rectangle(0, P.GraphY2 + 19, ClientWidth, P.GraphY2 + 40);
    C.Rectangle(P.GraphX2 + 20, 0, ClientWidth, P.GraphY2);

    C.Pen.Color = clBlack;
    C.Brush.Color = clWhite;
    C.Rectangle(P.GraphX1, P.GraphY1, P.GraphX2, P.GraphY2);

    tScatterScrollPlacement bars;
    bars.HLeft = P.GraphX1;
    bars.HWidth = S.W;
    bars.HTop = P.GraphY2 + 1;
    // The scroll ranges grow with the zoom: 400 pixels at Zoom 2 give 800.
    bars.HMax = S.W * P.Zoom;
    bars.VLeft = P.GraphX2 + 2;
    bars.VTop = P.GraphY1;
    bars.VHeight = S.H;
    bars.VMax = S.H * P.Zoom;

    // An empty channel leaves just the frame, and the scales stored by the last full paint stay in
    // place.
    if (P.Data[1].DP == 0 || P.Data[2].DP == 0) return bars;

    const std::string summary = NormalisationSummary(P);
    const std::string normLine = summary.empty() ? std::string() : "Normalisation : " + summary;

    S.Scale();
    S.flagsNamed = P.Data[0].Name == "Flags";

    C.Brush.Color = O.WindowColor;
    C.Brush.Style = bsSolid;
    C.Font.Size = P.FontSize;
    C.Font.Color = clBlack;
    std::string xTitle;
    int xTitleLeft = 0;
    int titleTop = P.GraphY2 + 40;
    if (O.ViewFileNames) {
        auto shown = [&](const std::string& path) { return O.FullFileNames ? path : ShownSetName(path); };
        C.TextOut(P.GraphX1, P.GraphY1 - 20, P.AxesName[2] + " : " + shown(P.Data[2].Name));
        xTitle = P.AxesName[1] + " : " + shown(P.Data[1].Name);
        // A long title (the Data view's names of two columns) starts no
        // further left than the window's edge, so that it is read whole.
        xTitleLeft = std::max(2, P.GraphX2 - 8 * isize(xTitle));
        // Below the row of tick labels, which the vertical scroll bar moves down.
        const int labelsBottom = P.GraphY2 + (O.VScrollVisible ? 20 : 0) + 6 + C.TextHeight(xTitle);
        titleTop = std::max(P.GraphY2 + 40, labelsBottom + 1);
        C.TextOut(xTitleLeft, titleTop, xTitle);
        S.xTitleBox = TRect{xTitleLeft, titleTop, xTitleLeft + C.TextWidth(xTitle), titleTop + C.TextHeight(xTitle)};
    }
    if (!normLine.empty()) {
        // The summary and the x axis title share the line below the plot; when
        // they would meet, the summary takes the next line, and it goes below
        // the legend of a linear X axis when it would meet that.
        int y = titleTop;
        // The summary starts at column 10 and needs a gap of 8 pixels before the title.
        if (!xTitle.empty() && 10 + C.TextWidth(normLine) + 8 > xTitleLeft) y += C.TextHeight(normLine) + 2;
        if (!S.logX) {
            const TRect legend = S.XLegendBox(S.XLegendText());
            const TRect line{10, y, 10 + C.TextWidth(normLine), y + C.TextHeight(normLine)};
            if (Painter::Meet(line, legend)) y = legend.Bottom + 2;
        }
        C.Brush.Color = O.FaceColor;
        C.Brush.Style = bsSolid;
        C.TextOut(10, y, normLine);
        C.Brush.Color = O.WindowColor;
    }

    S.ZeroLines();
    S.Spots();
    S.GroupedSpots(false);
    // Selected spots are drawn a second time so that no other marker covers them.
    S.GroupedSpots(true);
    S.NormCurve();
    // A stop in the spot passes returns without clusters, names or axes; one that comes later,
    // during the names, still lets the axes be drawn.
    if (S.stopped) {
        bars.Stopped = true;
        return bars;
    }
    S.Clusters();
    S.Names();
    bars.Stopped = S.stopped;
    C.Pen.Width = P.LinePenWidth;
    // Drawn again because markers may have covered the lines, now with the line pen's width, which
    // the markers had changed.
    S.ZeroLines();
    S.Axes();
    S.RegulationLines();
    S.RegressionLines();
    return bars;
}

std::string ShownSetName(const std::string& Name) {
    // The Data view joins the names of two columns with " x " and " /  ".
    static const std::string joins[] = {" x ", " /  "};
    // Reduces each joined name separately and copies the joining text unchanged, so "/d/a.txt x
    // /d/b.txt" becomes "a.txt x b.txt". The earliest joint after start is taken in each round,
    // and start moves past it, so the loop ends.
    std::string out;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = std::string::npos, len = 0;
        for (const std::string& j : joins)
            if (const std::size_t p = Name.find(j, start); p < at) at = p, len = j.size();
        out += ReducedPiece(Name.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        out += Name.substr(at, len);
        start = at + len;
    }
}

}  // namespace lw
