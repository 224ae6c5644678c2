/*
 * Draws shapes, text and bitmap copies in software into the pixel rows of a TBitmap. A drawing
 * method reads the canvas's pen, brush and font, intersects the clip with the bitmap, and sends
 * spans to a Painter, which applies the pen mode; glyph pixels, copied pixels and single pixels
 * are written straight to the rows after their own clip test. Lines of every width go through
 * RasterLine, while solid frames and ellipses are worked out row by row. Methods that notify a
 * Recorder do so before they draw and before they move PenPos. The dash position lives in
 * DashPhase_ between LineTo calls and in a local variable for closed or multi-point shapes.
 */
#include "toolkit/canvas/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>

#include "toolkit/windows/Clipboard.h"
#include "toolkit/canvas/Fonts.h"

namespace lw {

namespace {

// Stored colours use the low 24 bits. Masking after a NOT or XOR keeps the top byte zero, so that
// pixels still compare equal to plain colours.
constexpr TColor kColorMask = 0x00FFFFFF;
// Larger bitmaps (4 GiB of pixels and more) are refused.
constexpr std::int64_t kMaxPixels = std::int64_t(1) << 30;

// Line positions are computed in 64 bits; saturating them here, instead of letting them wrap,
// keeps a far-off position outside the clip rectangle.
int ClampToInt(std::int64_t v) {
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Writes the pixels of one drawing call. In copy mode pixels are simply
// set; in not and xor mode a mask over the call's box makes sure that each
// pixel is changed once, however often the call's shapes cover it.
class Painter {
public:
    // The clip must already lie within the bitmap, because Span tests against nothing else. In not
    // and xor mode the box also limits the drawing, so it has to enclose every pixel of the shape,
    // pen width included. The pixel pointer is taken once, so the bitmap must not be resized while
    // a Painter is in use.
    Painter(TBitmap& bmp, const TRect& clip, TPenMode mode, const TRect& box)
        : Px_(bmp.Width() > 0 ? bmp.ScanLine(0) : nullptr), W_(bmp.Width()), Clip_(clip), Mode_(mode) {
        if (Mode_ != pmCopy) {
            Clip_ = IntersectRect(Clip_, box);
            if (!IsRectEmpty(Clip_)) Mask_.assign(std::size_t(Clip_.Width()) * std::size_t(Clip_.Height()), 0);
        }
    }
    TPenMode Mode() const { return Mode_; }
    void SetColor(TColor c) { Color_ = c & kColorMask; }

    // Pixels [x0, x1) of row y.
    void Span(int y, int x0, int x1) {
        if (y < Clip_.Top || y >= Clip_.Bottom) return;
        x0 = std::max(x0, Clip_.Left);
        x1 = std::min(x1, Clip_.Right);
        if (x0 >= x1) return;
        TColor* row = Px_ + std::size_t(y) * std::size_t(W_);
        if (Mode_ == pmCopy) {
            std::fill(row + x0, row + x1, Color_);
            return;
        }
        // The pointer is shifted so that it can be indexed with canvas columns. With a clip
        // starting at column 10, row 5 and 20 wide, row 6 gives an offset of 20 - 10, and m[10] is
        // mask entry 20, the first of the second row.
        std::uint8_t* m =
            Mask_.data() + std::size_t(y - Clip_.Top) * std::size_t(Clip_.Width()) - std::size_t(Clip_.Left);
        for (int x = x0; x < x1; ++x) {
            if (m[x]) continue;
            m[x] = 1;
            // Not mode ignores the colour that was set; xor mode undoes itself when the same call
            // is drawn a second time.
            row[x] = Mode_ == pmNot ? (~row[x] & kColorMask) : ((row[x] ^ Color_) & kColorMask);
        }
    }
    void Pixel(int x, int y) { Span(y, x, x + 1); }

private:
    TColor* Px_;
    int W_;
    TRect Clip_;
    TPenMode Mode_;
    TColor Color_ = 0;
    std::vector<std::uint8_t> Mask_;
};

// A shape's fill and outline: in copy mode the outline over the fill; in
// not and xor mode the outline first, so that the pixels both cover are
// changed by the outline (the mask lets each pixel change once).
template <class Fill, class Outline>
void FillAndOutline(const Painter& p, const Fill& fill, const Outline& outline) {
    // Both callables draw through the one Painter, so in not and xor mode they share its mask.
    if (p.Mode() == pmCopy) {
        fill();
        outline();
    } else {
        outline();
        fill();
    }
}

// Runs holds alternating on and off lengths in pixels, starting with an on run, and Length is
// their sum. A null Runs means a solid line.
struct DashPattern {
    const int* Runs;
    int Count;
    int Length;
};

// Each Length must divide 24, since RasterLine keeps the dash position modulo 24. The values here,
// 24 and 6, do.
DashPattern PatternFor(TPenStyle style) {
    static const int dash[] = {18, 6};
    static const int dot[] = {3, 3};
    static const int dashDot[] = {9, 6, 3, 6};
    static const int dashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
        case psDash: return {dash, 2, 24};
        case psDot: return {dot, 2, 6};
        case psDashDot: return {dashDot, 4, 24};
        case psDashDotDot: return {dashDotDot, 6, 24};
        default: return {nullptr, 0, 0};
    }
}

// Walks the runs until the position falls inside one; even indexes are on. For psDash, position 20
// passes the run of 18, leaves 2 and lands in the gap of 6, so it is off. The pattern must not be
// the empty one, as Length is a divisor.
bool PatternOn(const DashPattern& p, std::int64_t pos) {
    int r = int(pos % p.Length);
    for (int i = 0; i < p.Count; ++i) {
        if (r < p.Runs[i]) return i % 2 == 0;
        r -= p.Runs[i];
    }
    return false;
}

// The row spans of a round pen tip of width w, centred on a pixel.
struct PenTip {
    // Offset of the first row from the pixel the tip is centred on; zero or negative.
    int Top = 0;
    std::vector<std::pair<int, int>> Rows;  // [a, b] offsets, inclusive
};

// Keeps the pixels whose centres lie within w / 2 of the tip's centre. For an even width that
// centre falls between pixels: w = 4 gives offsets -1 to 2, c = 0.5 and the rows (0,1), (-1,2),
// (-1,2), (0,1).
PenTip MakeTip(int w) {
    PenTip t;
    int o = (w - 1) / 2;
    double c = (w - 1) / 2.0 - o;
    double r2 = (w / 2.0) * (w / 2.0);
    t.Top = -o;
    for (int dy = -o; dy <= w - 1 - o; ++dy) {
        // Starting with a > b marks the row as empty, which is also how the first pixel found is
        // recognised.
        int a = 1, b = 0;
        for (int dx = -o; dx <= w - 1 - o; ++dx) {
            double ex = dx - c, ey = dy - c;
            if (ex * ex + ey * ey <= r2 + 1e-9) {
                if (a > b) a = dx;
                b = dx;
            }
        }
        t.Rows.emplace_back(a, b);
    }
    return t;
}

// Rasterises the line from (x0, y0) to (x1, y1) with the pen. Without
// includeEnd the end point is left out (a pen of width 1); wider pens draw
// round tips at both ends. phase is the dash position, advanced by the line.
void RasterLine(Painter& p, const TRect& clip, const TPen& pen, int x0, int y0, int x1, int y1, bool includeEnd,
                int& phase) {
    if (pen.Style == psClear) return;
    const int w = std::max(1, pen.Width);
    const std::int64_t dx = std::int64_t(x1) - x0, dy = std::int64_t(y1) - y0;
    const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const std::int64_t n = std::max(adx, ady);
    // A line of no length draws nothing, not even a round tip.
    if (n == 0) return;
    const bool wide = w > 1;
    // A thin line stops one step short so that a following line can start on the shared point
    // without painting it twice. A wide line always reaches its end to place the tip there.
    const std::int64_t last = (includeEnd || wide) ? n : n - 1;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    // Only the steps whose pixels can reach the clip rectangle are walked.
    double t0 = 0, t1 = double(last);
    // The clip is widened by more than the pen's width, so that a tip whose centre lies outside
    // but which reaches in is still drawn.
    const double pad = w + 2;
    // Narrows [t0, t1] to the steps at which one coordinate is within the padded clip. A line from
    // x = -1000 to 1000 with width 1 and a clip of 0 to 100 has n = 2000 and pad = 3, which leaves
    // steps 997 to 1103. A coordinate that never changes either leaves the range alone or empties
    // it by setting t1 to -1.
    auto limit = [&](double start, double delta, double lo, double hi) {
        if (delta == 0) {
            if (start < lo - pad || start > hi + pad) t1 = -1;
            return;
        }
        double a = (lo - pad - start) * double(n) / delta, b = (hi + pad - start) * double(n) / delta;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    };
    const bool inside = std::min(x0, x1) >= clip.Left && std::max(x0, x1) < clip.Right &&
                        std::min(y0, y1) >= clip.Top && std::max(y0, y1) < clip.Bottom;
    if (!inside) {
        limit(x0, double(dx), clip.Left, clip.Right);
        limit(y0, double(dy), clip.Top, clip.Bottom);
    }
    const int startPhase = phase;
    // The phase advances by the full length before the early return below, so clipped or invisible
    // parts still count and the dashes do not shift with the clip rectangle.
    phase = int((std::int64_t(phase) + n) % 24);
    if (t1 < t0) return;
    // One extra step on each side absorbs rounding in the floating-point limits.
    const std::int64_t ta = std::max<std::int64_t>(0, std::int64_t(std::floor(t0)) - 1);
    const std::int64_t tb = std::min<std::int64_t>(last, std::int64_t(std::ceil(t1)) + 1);
    // Pens wider than 1 are drawn solid, whatever their style.
    const DashPattern pat = wide ? DashPattern{nullptr, 0, 0} : PatternFor(pen.Style);
    PenTip tip;
    if (wide) tip = MakeTip(w);
    // Minor-axis position at step t: floor((2 t minor + major) / (2 major)),
    // kept as quotient and remainder and advanced without dividing.
    const bool xMajor = adx >= ady;
    const std::int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const std::int64_t den = 2 * major;
    // Starting the quotient at ta gives the same pixels as walking from step 0. From (0,0) to
    // (5,2), den is 10 and r starts at 5; y then runs 0, 0, 1, 1, 2, 2. Exact halves round towards
    // the line's end, so a line drawn backwards may take other pixels.
    std::int64_t num = 2 * ta * minor + major;
    std::int64_t q = num / den, r = num % den;
    for (std::int64_t t = ta; t <= tb; ++t, r += 2 * minor) {
        // One subtraction is enough because 2 * minor never exceeds den. It has to come before the
        // dash test, so that steps falling in a gap still advance the minor axis.
        if (r >= den) r -= den, ++q;
        if (pat.Runs && !PatternOn(pat, startPhase + t)) continue;
        const std::int64_t x = xMajor ? x0 + sx * t : x0 + sx * q;
        const std::int64_t y = xMajor ? y0 + sy * q : y0 + sy * t;
        if (!wide) {
            p.Pixel(ClampToInt(x), ClampToInt(y));
        } else {
            for (std::size_t k = 0; k < tip.Rows.size(); ++k)
                p.Span(ClampToInt(y + tip.Top + std::int64_t(k)), ClampToInt(x + tip.Rows[k].first),
                       ClampToInt(x + tip.Rows[k].second + 1));
        }
    }
}

// Row y of the ellipse with centre (cx, cy) and radii (rx, ry), pixel
// centres inside; false when the row holds none.
bool EllipseRow(double cx, double cy, double rx, double ry, int y, int& a, int& b) {
    // With centre 2 and radii 2, row 0 has d = -0.75 and half = 1.32, which gives columns 1 to 2.
    // The 1e-9 keeps pixel centres lying exactly on the curve inside. On false, a and b may be
    // unset or crossed, so callers put their own empty span back.
    if (rx <= 0 || ry <= 0) return false;
    double d = (y + 0.5 - cy) / ry;
    if (d < -1 || d > 1) return false;
    double half = rx * std::sqrt(1 - d * d);
    a = int(std::ceil(cx - half - 0.5 - 1e-9));
    b = int(std::floor(cx + half - 0.5 + 1e-9));
    return a <= b;
}

}  // namespace

// ---------------------------------------------------------------- TPixelRef

TPixelRef::operator TColor() const { return static_cast<const TCanvas&>(Canvas_).Pixels(X_, Y_); }

// Writing goes through SetPixel and so respects the clip rectangle; reading through Pixels is
// limited by the bitmap's edges alone.
TPixelRef& TPixelRef::operator=(TColor color) {
    Canvas_.SetPixel(X_, Y_, color);
    return *this;
}

// ---------------------------------------------------------------- TCanvas

int TCanvas::Width() const { return Owner_->Width(); }
int TCanvas::Height() const { return Owner_->Height(); }

// The result never extends past the bitmap, which Painter and the direct pixel writes depend on.
// Clip_ is stored as given and intersected on each call, so it also follows a change of bitmap
// size.
TRect TCanvas::ClipRect() const {
    TRect all{0, 0, Owner_->Width(), Owner_->Height()};
    return HasClip_ ? IntersectRect(all, Clip_) : all;
}

void TCanvas::SetClipRect(const TRect& r) {
    HasClip_ = true;
    Clip_ = r;
}

void TCanvas::ResetClipRect() { HasClip_ = false; }

// Restarting the dash position here lets a chain of LineTo calls carry one pattern around its
// corners until the next MoveTo.
void TCanvas::MoveTo(int X, int Y) {
    PenPos = Point(X, Y);
    DashPhase_ = 0;
}

void TCanvas::LineTo(int X, int Y) {
    if (Recorder) {
        const TPoint ends[] = {PenPos, Point(X, Y)};
        Recorder->Polyline(*this, ends);
    }
    // The end point is left out because each call has its own Painter and mask: in xor mode, a
    // thin chain that painted its joints twice would erase them.
    DrawLine(PenPos.X, PenPos.Y, X, Y, false);
    PenPos = Point(X, Y);
}

void TCanvas::DrawLine(int x0, int y0, int x1, int y1, bool includeEnd) {
    if (Pen.Style == psClear) return;
    int w = std::max(1, Pen.Width);
    // The box allows a full pen width on each side for the round tips, plus one because Right and
    // Bottom are exclusive.
    TRect box{std::min(x0, x1) - w, std::min(y0, y1) - w, std::max(x0, x1) + w + 1, std::max(y0, y1) + w + 1};
    TRect clip = ClipRect();
    Painter p(*Owner_, clip, Pen.Mode, box);
    p.SetColor(Pen.Color);
    RasterLine(p, clip, Pen, x0, y0, x1, y1, includeEnd, DashPhase_);
}

// One Painter serves all segments, so joints and crossings change once in not and xor mode. The
// last point is not painted by a pen of width 1. PenPos and DashPhase_ stay as they were.
void TCanvas::Polyline(std::span<const TPoint> points) {
    if (Recorder) Recorder->Polyline(*this, points);
    if (points.size() < 2 || Pen.Style == psClear) return;
    int w = std::max(1, Pen.Width);
    TRect box{points[0].X, points[0].Y, points[0].X, points[0].Y};
    for (const TPoint& q : points) {
        box.Left = std::min(box.Left, q.X), box.Top = std::min(box.Top, q.Y);
        box.Right = std::max(box.Right, q.X), box.Bottom = std::max(box.Bottom, q.Y);
    }
    box = TRect{box.Left - w, box.Top - w, box.Right + w + 1, box.Bottom + w + 1};
    TRect clip = ClipRect();
    Painter p(*Owner_, clip, Pen.Mode, box);
    p.SetColor(Pen.Color);
    int phase = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        RasterLine(p, clip, Pen, points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y, false, phase);
}

void TCanvas::Polygon(std::span<const TPoint> points) {
    if (Recorder) Recorder->Polygon(*this, points);
    if (points.size() < 2) return;
    const int w = std::max(1, Pen.Width);
    TRect bounds{points[0].X, points[0].Y, points[0].X, points[0].Y};
    for (const TPoint& q : points) {
        bounds.Left = std::min(bounds.Left, q.X), bounds.Top = std::min(bounds.Top, q.Y);
        bounds.Right = std::max(bounds.Right, q.X), bounds.Bottom = std::max(bounds.Bottom, q.Y);
    }
    TRect box{bounds.Left - w, bounds.Top - w, bounds.Right + w + 1, bounds.Bottom + w + 1};
    TRect clip = ClipRect();
    Painter p(*Owner_, clip, Pen.Mode, box);

    // Fills by the even-odd rule: an area enclosed twice by the outline stays empty.
    auto fill = [&] {
        if (Brush.Style == bsClear) return;
        p.SetColor(Brush.Color);
        // Scanline fill at pixel centres with an active edge list.
        struct Edge {
            double X0, Y0, Slope;
            int RowA, RowB;  // rows [RowA, RowB)
        };
        // Scratch lists kept between calls: markers are drawn by the hundred thousand.
        thread_local std::vector<Edge> edges;
        thread_local std::vector<const Edge*> active;
        thread_local std::vector<double> xs;
        // Clearing keeps the capacity. The active list must be emptied too, since it holds
        // pointers into the edges of the previous call.
        edges.clear();
        active.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            TPoint a = points[i], b = points[(i + 1) % points.size()];
            // Horizontal edges have no finite slope and cross no row of pixel centres; their
            // neighbours bound the area.
            if (a.Y == b.Y) continue;
            if (a.Y > b.Y) std::swap(a, b);
            Edge e;
            e.X0 = a.X, e.Y0 = a.Y;
            e.Slope = double(b.X - a.X) / double(b.Y - a.Y);
            // The rows are half-open, so a vertex shared by two edges counts once: an edge from Y
            // 2 to Y 5 covers rows 2, 3 and 4.
            e.RowA = int(std::ceil(a.Y - 0.5));
            e.RowB = int(std::ceil(b.Y - 0.5));
            if (e.RowA < e.RowB) edges.push_back(e);
        }
        // Sorting by first row lets the loop below add edges with a single index. It must be
        // finished before active takes pointers to the elements.
        std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.RowA < r.RowA; });
        int y0 = std::max(bounds.Top, clip.Top), y1 = std::min(bounds.Bottom, clip.Bottom);
        std::size_t next = 0;
        for (int y = y0; y < y1; ++y) {
            while (next < edges.size() && edges[next].RowA <= y) active.push_back(&edges[next++]);
            // Removal follows insertion because the first row may be the clip's top: edges that
            // ended above it are added and dropped again at once.
            std::erase_if(active, [y](const Edge* e) { return e->RowB <= y; });
            xs.clear();
            double yc = y + 0.5;
            for (const Edge* e : active)
                if (e->RowA <= y) xs.push_back(e->X0 + (yc - e->Y0) * e->Slope);
            // Edges may cross, so the order is found anew for every row. Consecutive pairs then
            // bound the filled stretches.
            std::sort(xs.begin(), xs.end());
            for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
                // The clamp keeps the conversions to int below within range.
                double a = std::clamp(xs[k], -1e9, 1e9), b = std::clamp(xs[k + 1], -1e9, 1e9);
                // A pixel is filled when its centre is at or right of a and left of b: 1.5 to 4.2
                // gives pixels 1 to 3. Polygons sharing an edge therefore neither overlap nor
                // leave a gap along it.
                p.Span(y, int(std::ceil(a - 0.5)), int(std::ceil(b - 0.5)));
            }
        }
    };
    auto outline = [&] {
        if (Pen.Style == psClear) return;
        p.SetColor(Pen.Color);
        int phase = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const TPoint& a = points[i];
            // The index wraps to join the last point to the first. Each side omits its end, which
            // is the start of the next.
            const TPoint& b = points[(i + 1) % points.size()];
            RasterLine(p, clip, Pen, a.X, a.Y, b.X, b.Y, false, phase);
        }
    };
    FillAndOutline(p, fill, outline);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    if (Recorder) Recorder->Rectangle(*this, TRect{X1, Y1, X2, Y2});
    if (X1 > X2) std::swap(X1, X2);
    if (Y1 > Y2) std::swap(Y1, Y2);
    if (X1 == X2 || Y1 == Y2) return;
    const bool pen = Pen.Style != psClear;
    const int w = std::max(1, Pen.Width);
    const int o = (w - 1) / 2;
    // X2 and Y2 are exclusive, and the pen is centred on the outermost pixels inside. For 0 to 10
    // with w = 3, outer runs from -1 to 11 and inner from 2 to 8, so the bands cover -1 to 1 and 8
    // to 10.
    TRect outer = pen ? TRect{X1 - o, Y1 - o, X2 + w - 1 - o, Y2 + w - 1 - o} : TRect{X1, Y1, X2, Y2};
    TRect inner = pen ? TRect{X1 + w - o, Y1 + w - o, X2 - 1 - o, Y2 - 1 - o} : TRect{X1, Y1, X2, Y2};
    TRect clip = ClipRect();
    Painter p(*Owner_, clip, Pen.Mode, outer);
    auto fill = [&] {
        if (Brush.Style == bsClear || IsRectEmpty(inner)) return;
        p.SetColor(Brush.Color);
        for (int y = std::max(inner.Top, clip.Top); y < std::min(inner.Bottom, clip.Bottom); ++y)
            p.Span(y, inner.Left, inner.Right);
    };
    auto outline = [&] {
        if (!pen) return;
        p.SetColor(Pen.Color);
        // The fill covers only the inner rectangle, so the gaps in a dashed frame show what was on
        // the canvas before.
        if (w == 1 && Pen.Style != psSolid) {
            // A dashed frame: the four sides as one path from the top-left corner.
            int phase = 0;
            RasterLine(p, clip, Pen, X1, Y1, X2 - 1, Y1, false, phase);
            RasterLine(p, clip, Pen, X2 - 1, Y1, X2 - 1, Y2 - 1, false, phase);
            RasterLine(p, clip, Pen, X2 - 1, Y2 - 1, X1, Y2 - 1, false, phase);
            RasterLine(p, clip, Pen, X1, Y2 - 1, X1, Y1, false, phase);
            // In a frame of one pixel all four sides have zero length and RasterLine draws none of
            // them, so the pixel is set here.
            if (X2 - X1 == 1 && Y2 - Y1 == 1) p.Pixel(X1, Y1);
            return;
        }
        for (int y = std::max(outer.Top, clip.Top); y < std::min(outer.Bottom, clip.Bottom); ++y) {
            // Where the pen's bands meet or overlap, inner is empty and the outline takes the
            // whole outer rectangle.
            if (y < inner.Top || y >= inner.Bottom || IsRectEmpty(inner)) {
                p.Span(y, outer.Left, outer.Right);
            } else {
                p.Span(y, outer.Left, inner.Left);
                p.Span(y, inner.Right, outer.Right);
            }
        }
    };
    FillAndOutline(p, fill, outline);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    if (Recorder) Recorder->Ellipse(*this, TRect{X1, Y1, X2, Y2});
    if (X1 > X2) std::swap(X1, X2);
    if (Y1 > Y2) std::swap(Y1, Y2);
    if (X1 == X2 || Y1 == Y2) return;
    // The pen's style matters here only as psClear or not; any other style gives an unbroken
    // outline.
    const bool pen = Pen.Style != psClear;
    const int w = std::max(1, Pen.Width);
    const double cx = (double(X1) + X2) / 2, cy = (double(Y1) + Y2) / 2;
    const double rx = (double(X2) - X1) / 2, ry = (double(Y2) - Y1) / 2;
    TRect clip = ClipRect();
    TRect box{X1 - w, Y1 - w, X2 + w, Y2 + w};
    Painter p(*Owner_, clip, Pen.Mode, box);
    const int rowA = std::max(box.Top, clip.Top), rowB = std::min(box.Bottom, clip.Bottom);

    if (rowA >= rowB) return;
    // Per row: the outer span (the whole shape) and the inner span (the part
    // the outline leaves free for the fill); a > b marks an empty span.
    struct Row {
        int A = 1, B = 0, a = 1, b = 0;
    };
    std::vector<Row> rows(std::size_t(rowB - rowA));
    if (!pen || w > 1) {
        const double grow = pen ? w / 2.0 - 0.5 : 0;    // a wide outline is centred on
        const double shrink = pen ? 0.5 + w / 2.0 : 0;  // the ring of the outermost pixels
        // With w = 3, a radius of 5 becomes 6 outside and 3 inside. A radius shrunk to zero or
        // less makes EllipseRow fail, which leaves the inner span empty and the row entirely
        // outline.
        for (int y = rowA; y < rowB; ++y) {
            Row& r = rows[std::size_t(y - rowA)];
            if (!EllipseRow(cx, cy, rx + grow, ry + grow, y, r.A, r.B)) r.A = 1, r.B = 0;
            if (!EllipseRow(cx, cy, rx - shrink, ry - shrink, y, r.a, r.b)) r.a = 1, r.b = 0;
        }
    } else {
        // Inside pixels have all four neighbours in the ellipse.
        std::vector<std::pair<int, int>> base(rows.size() + 2, {1, 0});
        // One row above and one below the visible range are computed too, so that the outline at
        // the clip's edge looks the same as without clipping.
        for (int y = rowA - 1; y <= rowB; ++y) {
            auto& q = base[std::size_t(y - rowA + 1)];
            if (!EllipseRow(cx, cy, rx, ry, y, q.first, q.second)) q = {1, 0};
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto &up = base[i], &mid = base[i + 1], &down = base[i + 2];
            Row& r = rows[i];
            r.A = mid.first, r.B = mid.second;
            // Rows without a neighbour above or below keep the empty inner span and become outline
            // from end to end, closing the top and bottom of the ring.
            if (mid.first > mid.second || up.first > up.second || down.first > down.second) continue;
            // A 4 x 4 circle has rows 1-2, 0-3, 0-3, 1-2. Its second row gets a = max(1, 1, 0) = 1
            // and b = min(2, 2, 3) = 2, leaving columns 0 and 3 to the outline.
            r.a = std::max({mid.first + 1, up.first, down.first});
            r.b = std::min({mid.second - 1, up.second, down.second});
        }
    }
    auto fill = [&] {
        if (Brush.Style == bsClear) return;
        p.SetColor(Brush.Color);
        for (int y = rowA; y < rowB; ++y) {
            const Row& r = rows[std::size_t(y - rowA)];
            if (!pen) {
                if (r.A <= r.B) p.Span(y, r.A, r.B + 1);
            } else if (r.a <= r.b) {
                p.Span(y, r.a, r.b + 1);
            }
        }
    };
    auto outline = [&] {
        if (!pen) return;
        p.SetColor(Pen.Color);
        for (int y = rowA; y < rowB; ++y) {
            const Row& r = rows[std::size_t(y - rowA)];
            if (r.A > r.B) continue;
            if (r.a > r.b) {
                p.Span(y, r.A, r.B + 1);
            } else {
                p.Span(y, r.A, r.a);
                p.Span(y, r.b + 1, r.B + 1);
            }
        }
    };
    FillAndOutline(p, fill, outline);
}

// Always paints in copy mode, whatever Pen.Mode says. The false handed to the Recorder marks a
// filled rectangle; FrameRect passes true.
void TCanvas::FillRect(const TRect& r) {
    if (Recorder) Recorder->FillRect(*this, r, false);
    if (Brush.Style == bsClear) return;
    TRect c = IntersectRect(ClipRect(), r);
    Painter p(*Owner_, c, pmCopy, c);
    p.SetColor(Brush.Color);
    for (int y = c.Top; y < c.Bottom; ++y) p.Span(y, c.Left, c.Right);
}

// Draws a border one pixel wide inside the rectangle with the brush's colour. The pen plays no
// part, and the brush style is not consulted.
void TCanvas::FrameRect(const TRect& r) {
    if (Recorder) Recorder->FillRect(*this, r, true);
    if (IsRectEmpty(r)) return;
    TRect clip = ClipRect();
    Painter p(*Owner_, clip, pmCopy, r);
    p.SetColor(Brush.Color);
    p.Span(r.Top, r.Left, r.Right);
    if (r.Bottom - 1 > r.Top) p.Span(r.Bottom - 1, r.Left, r.Right);
    for (int y = std::max(r.Top + 1, clip.Top); y < std::min(r.Bottom - 1, clip.Bottom); ++y) {
        p.Pixel(r.Left, y);
        p.Pixel(r.Right - 1, y);
    }
}

// Ignores the clip rectangle; a position outside the bitmap yields CLR_INVALID.
TColor TCanvas::Pixels(int X, int Y) const {
    if (X < 0 || Y < 0 || X >= Owner_->Width() || Y >= Owner_->Height()) return CLR_INVALID;
    return Owner_->ScanLine(Y)[X];
}

void TCanvas::SetPixel(int X, int Y, TColor color) {
    if (!PtInRect(ClipRect(), Point(X, Y))) return;
    Owner_->ScanLine(Y)[X] = color & kColorMask;
}

// ---------------------------------------------------------------- text

int TCanvas::TextWidth(std::string_view Text) const { return FontTextWidth(Font, Text); }

// The height depends on the font alone, so empty text is as tall as any other.
int TCanvas::TextHeight(std::string_view) const { return FontMetrics(Font).Height; }

TSize TCanvas::TextExtent(std::string_view Text) const { return TSize{TextWidth(Text), TextHeight(Text)}; }

void TCanvas::TextOut(int X, int Y, std::string_view Text) {
    if (Recorder) Recorder->Text(*this, X, Y, Text);
    // The pen position moves right by the unrotated width, also when the text is drawn turned.
    PenPos = Point(X + DrawText(X, Y, Text), Y);
}

int TCanvas::DrawText(int X, int Y, std::string_view Text) {
    const TFontMetrics m = FontMetrics(Font);
    const int w = FontTextWidth(Font, Text), h = m.Height;
    // Orientation is in tenths of a degree and is rounded to the nearest quarter turn. Adding 4
    // before the last remainder makes negative angles valid: -900 gives -1 and then 3.
    const int quarter = ((int(std::lround(Font.Orientation / 900.0)) % 4) + 4) % 4;
    const TRect clip = ClipRect();
    // A rectangle [u0, u1) x [v0, v1) of the unrotated text cell on the canvas.
    auto turned = [&](int u0, int v0, int u1, int v1) -> TRect {
        switch (quarter) {
            case 0: return TRect{X + u0, Y + v0, X + u1, Y + v1};
            case 1: return TRect{X + v0, Y - u1, X + v1, Y - u0};
            case 2: return TRect{X - u1, Y - v1, X - u0, Y - v0};
            default: return TRect{X - v1, Y + u0, X - v0, Y + u1};
        }
    };
    auto fillCell = [&](const TRect& r, TColor color) {
        const TRect c = IntersectRect(r, clip);
        Painter p(*Owner_, c, pmCopy, c);
        p.SetColor(color);
        for (int y = c.Top; y < c.Bottom; ++y) p.Span(y, c.Left, c.Right);
    };
    // The background has to be painted before the glyphs, because their soft edges are blended
    // with the pixels already there.
    if (Brush.Style != bsClear) fillCell(turned(0, 0, w, h), Brush.Color);
    const TColor fc = Font.Color & kColorMask;
    const unsigned fr = fc & 255, fg = (fc >> 8) & 255, fb = (fc >> 16) & 255;
    TBitmap& bmp = *Owner_;
    bool drawn = false;  // false when no font is installed
    FontForEachGlyph(Font, Text, [&](const TGlyph& g, int pen) {
        drawn = true;
        for (int j = 0; j < g.Height; ++j) {
            const std::uint8_t* row = g.Alpha.data() + std::size_t(j) * std::size_t(g.Width);
            // Places the baseline at row Ascent of the cell: with an ascent of 12 and a Top of 9,
            // the glyph's first row is cell row 3.
            const int v = m.Ascent - g.Top + j;
            for (int i = 0; i < g.Width; ++i) {
                const unsigned a = row[i];
                if (a == 0) continue;
                const int u = pen + g.Left + i;
                int x, y;
                // The same turns as in turned, but for single pixels; the extra -1 converts an
                // exclusive edge to a pixel. For quarter 1 at Y = 100, a text 30 wide has the box
                // rows 70 to 99, and u = 0 lands on 99, u = 29 on 70.
                switch (quarter) {
                    case 0: x = X + u, y = Y + v; break;
                    case 1: x = X + v, y = Y - 1 - u; break;
                    case 2: x = X - 1 - u, y = Y - 1 - v; break;
                    default: x = X - 1 - v, y = Y + u; break;
                }
                // These writes bypass Painter, so this test also keeps them within the bitmap.
                if (x < clip.Left || x >= clip.Right || y < clip.Top || y >= clip.Bottom) continue;
                TColor& d = bmp.ScanLine(y)[x];
                if (a == 255) {
                    d = fc;
                    continue;
                }
                const unsigned na = 255 - a;
                // Adding 127 rounds to the nearest value: colour 200 over 0 at coverage 128 gives
                // (25600 + 127) / 255 = 100.
                const unsigned r = ((d & 255) * na + fr * a + 127) / 255;
                const unsigned gg = (((d >> 8) & 255) * na + fg * a + 127) / 255;
                const unsigned b = (((d >> 16) & 255) * na + fb * a + 127) / 255;
                d = r | (gg << 8) | (b << 16);
            }
        }
    });
    // The measured width is still returned, so TextOut moves the pen position even when no glyph
    // was drawn.
    if (!drawn) return w;
    if (Font.Style & fsUnderline) {
        const int top = m.Ascent + m.UnderlineTop;
        fillCell(turned(0, top, w, top + m.UnderlineThickness), fc);
    }
    if (Font.Style & fsStrikeOut) {
        const int top = m.Ascent - m.StrikeOutTop;
        fillCell(turned(0, top, w, top + m.StrikeOutThickness), fc);
    }
    return w;
}

// ---------------------------------------------------------------- copying

void TCanvas::CopyRect(const TRect& Dest, const TCanvas& Source, const TRect& Src) {
    // Past this test the destination's width and height can serve as divisors below.
    if (IsRectEmpty(Dest) || IsRectEmpty(Src)) return;
    const TBitmap& sb = *Source.Owner_;
    // A copy within one bitmap reads from a snapshot of the source area.
    std::vector<TColor> snapshot;
    const bool same = &sb == Owner_;
    const TRect srcArea = IntersectRect(Src, TRect{0, 0, sb.Width(), sb.Height()});
    if (IsRectEmpty(srcArea)) return;
    // Without the snapshot, overlapping areas would read pixels that this copy had already
    // overwritten.
    if (same) {
        snapshot.reserve(std::size_t(srcArea.Width()) * std::size_t(srcArea.Height()));
        for (int y = srcArea.Top; y < srcArea.Bottom; ++y)
            snapshot.insert(snapshot.end(), sb.ScanLine(y) + srcArea.Left, sb.ScanLine(y) + srcArea.Right);
    }
    auto source = [&](int x, int y) -> TColor {
        if (same)
            return snapshot[std::size_t(y - srcArea.Top) * std::size_t(srcArea.Width()) +
                            std::size_t(x - srcArea.Left)];
        return sb.ScanLine(y)[x];
    };
    const TRect c = IntersectRect(ClipRect(), Dest);
    const std::int64_t dw = Dest.Width(), dh = Dest.Height(), sw = Src.Width(), sh = Src.Height();
    // Source columns are worked out once for all rows, sampling at pixel centres: 2 columns
    // stretched to 4 give 0, 0, 1, 1, and 4 shrunk to 2 give 1 and 3. Offsets count from
    // Dest.Left, not from the clipped edge, so clipping does not shift the picture.
    std::vector<int> colMap(std::size_t(std::max(0, c.Width())));
    for (int x = c.Left; x < c.Right; ++x)
        colMap[std::size_t(x - c.Left)] = Src.Left + int(((2 * std::int64_t(x - Dest.Left) + 1) * sw) / (2 * dw));
    for (int y = c.Top; y < c.Bottom; ++y) {
        const int sy = Src.Top + int(((2 * std::int64_t(y - Dest.Top) + 1) * sh) / (2 * dh));
        // Destination pixels whose source lies outside the source bitmap keep their old colour.
        if (sy < srcArea.Top || sy >= srcArea.Bottom) continue;
        TColor* row = Owner_->ScanLine(y);
        for (int x = c.Left; x < c.Right; ++x) {
            const int sx = colMap[std::size_t(x - c.Left)];
            if (sx < srcArea.Left || sx >= srcArea.Right) continue;
            row[x] = source(sx, sy);
        }
    }
}

void TCanvas::Draw(int X, int Y, const TBitmap& bitmap) {
    CopyRect(Bounds(X, Y, bitmap.Width(), bitmap.Height()), bitmap.Canvas(),
             Rect(0, 0, bitmap.Width(), bitmap.Height()));
}

void TCanvas::StretchDraw(const TRect& Dest, const TBitmap& bitmap) {
    CopyRect(Dest, bitmap.Canvas(), Rect(0, 0, bitmap.Width(), bitmap.Height()));
}

// ---------------------------------------------------------------- TBitmap

void TBitmap::SetSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == Width_ && height == Height_) return;
    // The product is formed in 64 bits, so large sizes cannot overflow before the test. Both the
    // throw and a failed allocation leave the bitmap unchanged.
    if (std::int64_t(width) * height > kMaxPixels) throw std::length_error("bitmap too large");
    std::vector<TColor> px(std::size_t(width) * std::size_t(height), clWhite);
    const int cw = std::min(width, Width_), ch = std::min(height, Height_);
    // Keeps the common top-left part; new area stays white. The old rows must be read before
    // Pixels_ and Width_ change.
    for (int y = 0; y < ch; ++y) std::copy(ScanLine(y), ScanLine(y) + cw, px.begin() + std::ptrdiff_t(y) * width);
    Pixels_.swap(px);
    Width_ = width;
    Height_ = height;
}

// Takes over pixels and size; the canvas's pen, brush, font and clip settings are left alone.
void TBitmap::Assign(const TBitmap& source) {
    if (&source == this) return;
    Pixels_ = source.Pixels_;
    Width_ = source.Width_;
    Height_ = source.Height_;
}

bool TBitmap::SamePicture(const TBitmap& other) const {
    // The sizes must be compared as well: a 2 x 8 and a 4 x 4 bitmap of one colour hold identical
    // pixel lists.
    return Width_ == other.Width_ && Height_ == other.Height_ && Pixels_ == other.Pixels_;
}

// ---------------------------------------------------------------- clipboard

void TClipboard::SetBitmap(const TBitmap& bitmap) {
    // The clipboard gets its own copy, so later drawing on the bitmap does not alter it. The
    // shared pointer still destroys a TBitmap after its type is reduced to const void.
    auto copy = std::make_shared<TBitmap>();
    copy->Assign(bitmap);
    SetData(CF_BITMAP, std::shared_ptr<const void>(std::move(copy)));
}

bool TClipboard::GetBitmap(TBitmap& bitmap) const {
    std::shared_ptr<const void> data = GetData(CF_BITMAP);
    if (!data) return false;
    // The cast relies on CF_BITMAP data always being stored as a TBitmap, as SetBitmap does.
    // Without such data the target bitmap is left untouched.
    bitmap.Assign(*static_cast<const TBitmap*>(data.get()));
    return true;
}

}  // namespace lw
