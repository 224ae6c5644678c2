// Windows metafiles: see Metafile.h. Record layout as the metafile format
// has it: a record is its size in 16-bit words (32 bits), its function
// (16 bits) and its parameters, little-endian.
#include "toolkit/chart/Metafile.h"

#include <algorithm>
#include <cmath>

#include "toolkit/core/Files.h"

namespace lw {

namespace {

// Record functions.
constexpr std::uint16_t META_EOF = 0x0000;
constexpr std::uint16_t META_SETBKMODE = 0x0102;
constexpr std::uint16_t META_SETMAPMODE = 0x0103;
constexpr std::uint16_t META_SETPOLYFILLMODE = 0x0106;
constexpr std::uint16_t META_SETTEXTALIGN = 0x012E;
constexpr std::uint16_t META_SELECTOBJECT = 0x012D;
constexpr std::uint16_t META_DELETEOBJECT = 0x01F0;
constexpr std::uint16_t META_SETTEXTCOLOR = 0x0209;
constexpr std::uint16_t META_SETWINDOWORG = 0x020B;
constexpr std::uint16_t META_SETWINDOWEXT = 0x020C;
constexpr std::uint16_t META_CREATEPENINDIRECT = 0x02FA;
constexpr std::uint16_t META_CREATEFONTINDIRECT = 0x02FB;
constexpr std::uint16_t META_CREATEBRUSHINDIRECT = 0x02FC;
constexpr std::uint16_t META_POLYGON = 0x0324;
constexpr std::uint16_t META_POLYLINE = 0x0325;
constexpr std::uint16_t META_ELLIPSE = 0x0418;
constexpr std::uint16_t META_RECTANGLE = 0x041B;
constexpr std::uint16_t META_TEXTOUT = 0x0521;

constexpr int PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5;
constexpr int BS_SOLID = 0, BS_NULL = 1;

// Saturates instead of wrapping, so a coordinate of 40000 is written as 32767 and stays on the far
// side of the picture; a plain cast would turn it negative.
std::int16_t W(int V) { return static_cast<std::int16_t>(std::clamp(V, -32768, 32767)); }
// Lo and Hi split a 32-bit value into two parameter words, low word first in the record: colour
// 0x123456 becomes 0x3456, 0x0012.
std::int16_t Lo(std::uint32_t V) { return static_cast<std::int16_t>(V & 0xFFFF); }
std::int16_t Hi(std::uint32_t V) { return static_cast<std::int16_t>(V >> 16); }

// The result goes straight into the pen record's style word. Styles without a case of their own
// are written as solid.
int PenStyle(TPenStyle S) {
    switch (S) {
        case psDash: return PS_DASH;
        case psDot: return PS_DOT;
        case psDashDot: return PS_DASHDOT;
        case psDashDotDot: return PS_DASHDOTDOT;
        case psClear: return PS_NULL;
        default: return PS_SOLID;
    }
}

// UTF-8 as the 8-bit Western code page of the metafile's fonts; characters
// it lacks become "?".
std::string Latin1(std::string_view S) {
    // Decodes one character per pass. ASCII is copied as it is, and longer sequences are assembled
    // into cp and kept if they fit one byte.
    std::string o;
    for (std::size_t i = 0; i < S.size();) {
        const auto c = static_cast<unsigned char>(S[i]);
        if (c < 0x80) {
            o += char(c);
            ++i;
            continue;
        }
        // The lead byte tells the sequence length. A stray continuation byte (0x80 to 0xBF) gets
        // length 1, which the next test rejects.
        int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // Keeps the payload bits of the lead byte; the loop adds six more for each following byte.
        // C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        unsigned cp = len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        // A sequence cut off by the end of the string is rejected here, before the loop would read
        // past the end.
        bool ok = len > 1 && i + std::size_t(len) <= S.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto d = static_cast<unsigned char>(S[i + std::size_t(k)]);
            ok = (d & 0xC0) == 0x80;
            cp = (cp << 6) | (d & 0x3F);
        }
        o += ok && cp < 0x100 ? char(cp) : '?';
        // After a broken sequence just one byte is skipped, so decoding picks up again at the next
        // valid lead byte. A well-formed character outside the code page is skipped whole and
        // leaves a single "?".
        i += ok ? std::size_t(len) : 1;
    }
    return o;
}

// The segment a-b inside the box (edges included), or false.
bool ClipSegment(const TRect& R, double& x0, double& y0, double& x1, double& y1) {
    // Liang-Barsky clipping: t0 and t1 bound the visible part of the segment as fractions of its
    // length, and each side of the box narrows them. With a box of 0 to 10, the segment
    // (-5,5)-(15,5) gets t0 = 5/20 and t1 = 15/20, which leaves (0,5)-(10,5).
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {x0 - R.Left, R.Right - x0, y0 - R.Top, R.Bottom - y0};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side: it is either wholly outside it or not limited by
        // it. The test also keeps the division below from dividing by zero.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment enters through this side, so it can raise the start; a
        // positive p means it leaves, so it can lower the end.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // The new start is held in ax and ay until the end is computed, because x1 and y1 still need
    // the old x0 and y0.
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    return true;
}

TPoint Round(double X, double Y) { return TPoint{int(std::lround(X)), int(std::lround(Y))}; }

// The polygon cut to the box (Sutherland-Hodgman, one edge after another).
std::vector<TPoint> ClipPolygon(std::span<const TPoint> Points, const TRect& R) {
    // The corners stay in floating point through the four passes, so that rounding happens once,
    // at the end.
    std::vector<std::pair<double, double>> poly;
    for (const TPoint& p : Points) poly.emplace_back(p.X, p.Y);
    // Each pass cuts the previous pass's output against one side: left, right, top, bottom. A
    // polygon wholly outside a side becomes empty and ends the loop.
    for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
        auto inside = [&](const std::pair<double, double>& p) {
            switch (edge) {
                case 0: return p.first >= R.Left;
                case 1: return p.first <= R.Right;
                case 2: return p.second >= R.Top;
                default: return p.second <= R.Bottom;
            }
        };
        // Called just for neighbours on opposite sides of the edge, so their coordinates across it
        // differ and the divisor is not zero.
        auto cross = [&](const std::pair<double, double>& a, const std::pair<double, double>& b) {
            const double at = edge == 0 ? R.Left : edge == 1 ? R.Right : edge == 2 ? R.Top : R.Bottom;
            const bool vertical = edge < 2;
            const double t = vertical ? (at - a.first) / (b.first - a.first) : (at - a.second) / (b.second - a.second);
            return std::make_pair(a.first + t * (b.first - a.first), a.second + t * (b.second - a.second));
        };
        std::vector<std::pair<double, double>> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const auto& cur = poly[i];
            // For the first corner this wraps round to the last one, so the closing side is cut
            // too without the caller repeating the first point.
            const auto& prev = poly[(i + poly.size() - 1) % poly.size()];
            if (inside(cur)) {
                // On the way in, the crossing point goes before the corner itself, which keeps the
                // outline in order.
                if (!inside(prev)) out.push_back(cross(prev, cur));
                out.push_back(cur);
            } else if (inside(prev)) {
                out.push_back(cross(prev, cur));
            }
        }
        poly = std::move(out);
    }
    std::vector<TPoint> o;
    for (const auto& p : poly) {
        const TPoint q = Round(p.first, p.second);
        // Corners that round to the same unit as the one before are dropped. The result can
        // therefore have fewer than three points, which the caller must check.
        if (o.empty() || !(o.back().X == q.X && o.back().Y == q.Y)) o.push_back(q);
    }
    return o;
}

// Writes the low byte first by shifting, so the file comes out the same whatever the byte order of
// the machine.
void Put16(std::string& S, std::uint16_t V) {
    S += char(V & 0xFF);
    S += char(V >> 8);
}
void Put32(std::string& S, std::uint32_t V) {
    Put16(S, std::uint16_t(V & 0xFFFF));
    Put16(S, std::uint16_t(V >> 16));
}

}  // namespace

// The settings go into the stream ahead of any shape, since a reader plays the records in order.
// The size is fixed here, so it must be known before drawing starts.
tMetafileRecorder::tMetafileRecorder(int Width, int Height) : Width_(Width), Height_(Height) {
    Record(META_SETMAPMODE, {8});  // anisotropic: the window below maps to the picture
    Record(META_SETWINDOWORG, {0, 0});
    // Parameters of most records are stored last to first, hence height before width; rectangles,
    // ellipses and text positions below follow the same rule.
    Record(META_SETWINDOWEXT, {W(Height_), W(Width_)});
    Record(META_SETBKMODE, {1});        // transparent behind texts
    Record(META_SETPOLYFILLMODE, {1});  // alternate
    Record(META_SETTEXTALIGN, {0});     // top left
}

void tMetafileRecorder::Record(std::uint16_t Function, const std::vector<std::int16_t>& Words) {
    // The size counts the record's own head: two words of size and one of function. A record with
    // one parameter is 4 words long.
    const std::uint32_t size = 3 + std::uint32_t(Words.size());
    Body_.push_back(Lo(size));
    Body_.push_back(Hi(size));
    Body_.push_back(static_cast<std::int16_t>(Function));
    Body_.insert(Body_.end(), Words.begin(), Words.end());
    // The metafile header has to state the largest record, so it is tracked while recording.
    MaxRecord_ = std::max(MaxRecord_, int(size));
    ++Records_;
}

void tMetafileRecorder::Select(int& Slot, std::uint16_t Create, const std::vector<std::int16_t>& Words) {
    // The reader puts a new object into the lowest free slot of its table.
    auto it = std::find(Used_.begin(), Used_.end(), false);
    // With no free slot, the distance equals the table's size, which is the index of the entry
    // appended next. The table never shrinks, so its size is the object count the header needs.
    const int slot = int(it - Used_.begin());
    if (it == Used_.end())
        Used_.push_back(true);
    else
        *it = true;
    // The new object is created and selected before the old one is deleted, so the object in use
    // is never deleted. The old slot is thus still taken during the search: with pen, brush and
    // font in 0, 1 and 2, a new pen goes to 3 and frees 0, and a new brush then goes to 0.
    Record(Create, Words);
    Record(META_SELECTOBJECT, {W(slot)});
    // Slot is -1 until the first object of its kind, when there is nothing to delete.
    if (Slot >= 0) {
        Record(META_DELETEOBJECT, {W(Slot)});
        Used_[std::size_t(Slot)] = false;
    }
    Slot = slot;
}

void tMetafileRecorder::UsePen(TColor Color, bool Clear) {
    TPen p;
    p.Color = Color;
    p.Style = Clear ? psClear : psSolid;
    UsePen(p);
}

void tMetafileRecorder::UsePen(const TPen& P) {
    // The key holds the values as they will be written, so pens of width 0 and 1 count as the same
    // pen and cause no new object.
    const tPenKey k{PenStyle(P.Style), P.Style == psClear ? 0 : std::max(1, P.Width), P.Color & 0xFFFFFF};
    if (PenSlot_ >= 0 && k == Pen_) return;
    Pen_ = k;
    // The 0 is the y part of the pen's width, which the format stores as a point.
    Select(PenSlot_, META_CREATEPENINDIRECT, {W(k.Style), W(k.Width), 0, Lo(k.Color), Hi(k.Color)});
}

void tMetafileRecorder::UseBrush(const TBrush& B) {
    // Any brush style other than clear is written as solid.
    const tBrushKey k{B.Style == bsClear ? BS_NULL : BS_SOLID, B.Color & 0xFFFFFF};
    if (BrushSlot_ >= 0 && k == Brush_) return;
    Brush_ = k;
    Select(BrushSlot_, META_CREATEBRUSHINDIRECT, {W(k.Style), Lo(k.Color), Hi(k.Color), 0});
}

void tMetafileRecorder::UseFont(const TFont& F) {
    // Cut to 31 bytes so that the 32-byte name field below still ends in a zero byte.
    const std::string face = Latin1(F.Name).substr(0, 31);
    const std::string key =
        face + "|" + std::to_string(F.Height()) + "|" + std::to_string(F.Orientation) + "|" + std::to_string(F.Style);
    if (FontSlot_ >= 0 && key == Font_) return;
    Font_ = key;
    // Height, width (0 lets the reader choose), the angle twice, for the line and for the
    // characters, and weight. A negative height asks for the character height rather than that of
    // the cell.
    std::vector<std::int16_t> w = {W(-F.Height()), 0, W(F.Orientation), W(F.Orientation), W(F.Bold() ? 700 : 400)};
    const unsigned char bytes[8] = {static_cast<unsigned char>(F.Italic() ? 1 : 0),
                                    static_cast<unsigned char>((F.Style & fsUnderline) ? 1 : 0),
                                    static_cast<unsigned char>((F.Style & fsStrikeOut) ? 1 : 0),
                                    0,  // Western character set
                                    0,
                                    0,
                                    0,
                                    0};
    // Packed low byte first, which Put16 turns back into the same byte order in the file.
    for (int i = 0; i < 8; i += 2) w.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    std::string name = face;
    name.resize(32, '\0');
    for (std::size_t i = 0; i < name.size(); i += 2)
        w.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(name[i]) |
                                              (static_cast<unsigned char>(name[i + 1]) << 8)));
    Select(FontSlot_, META_CREATEFONTINDIRECT, w);
}

// The text colour is a setting, not an object, so it takes no slot.
void tMetafileRecorder::UseTextColor(TColor Color) {
    Color &= 0xFFFFFF;
    if (Color == TextColor_) return;
    TextColor_ = Color;
    Record(META_SETTEXTCOLOR, {Lo(Color), Hi(Color)});
}

TRect tMetafileRecorder::Clip(const TCanvas& C) const {
    const TRect c = C.ClipRect();
    // Moves the clip rectangle into picture coordinates and makes its right and bottom edges
    // inclusive: a clip of 0 to 300 under an offset of 400 becomes 400 to 699. Callers that work
    // with exclusive edges add the 1 back.
    return TRect{c.Left + Offset_.X, c.Top + Offset_.Y, c.Right + Offset_.X - 1, c.Bottom + Offset_.Y - 1};
}

void tMetafileRecorder::PolyRecord(std::uint16_t Function, const std::vector<TPoint>& Points) {
    std::vector<std::int16_t> w{W(int(Points.size()))};
    for (const TPoint& p : Points) {
        // Points are stored x before y, unlike the reversed parameters of the other shapes.
        w.push_back(W(p.X));
        w.push_back(W(p.Y));
    }
    Record(Function, w);
}

void tMetafileRecorder::Polyline(const TCanvas& C, std::span<const TPoint> Points) {
    std::vector<TPoint> moved;
    for (const TPoint& p : Points) moved.push_back(TPoint{p.X + Offset_.X, p.Y + Offset_.Y});
    Lines(C.Pen, Clip(C), moved);
}

void tMetafileRecorder::Lines(const TPen& Pen, const TRect& Clip, const std::vector<TPoint>& Points) {
    if (Points.size() < 2 || Pen.Style == psClear) return;
    // Runs of the parts inside the clip rectangle.
    std::vector<TPoint> run;
    // The pen is selected here rather than at the start, so a line wholly outside the clip
    // rectangle writes no pen either.
    auto flush = [&] {
        if (run.size() >= 2) {
            UsePen(Pen);
            PolyRecord(META_POLYLINE, run);
        }
        run.clear();
    };
    // With a clip of 0 to 99, the points (50,50), (150,50), (150,80), (50,80) give two runs:
    // (50,50)-(99,50) and (99,80)-(50,80). The middle segment lies outside and separates them.
    for (std::size_t i = 1; i < Points.size(); ++i) {
        double x0 = Points[i - 1].X, y0 = Points[i - 1].Y, x1 = Points[i].X, y1 = Points[i].Y;
        if (!ClipSegment(Clip, x0, y0, x1, y1)) {
            flush();
            continue;
        }
        const TPoint a = Round(x0, y0), b = Round(x1, y1);
        // A cut start begins a new run.
        if (run.empty() || !(run.back().X == a.X && run.back().Y == a.Y)) {
            flush();
            run.push_back(a);
        }
        run.push_back(b);
    }
    flush();
}

void tMetafileRecorder::Polygon(const TCanvas& C, std::span<const TPoint> Points) {
    if (Points.size() < 3) return;
    std::vector<TPoint> moved;
    for (const TPoint& p : Points) moved.push_back(TPoint{p.X + Offset_.X, p.Y + Offset_.Y});
    const std::vector<TPoint> clipped = ClipPolygon(moved, Clip(C));
    // Checked again, as clipping can leave nothing or just a sliver. Pen and brush are selected
    // after this, so a dropped shape leaves no records.
    if (clipped.size() < 3) return;
    UsePen(C.Pen);
    UseBrush(C.Brush);
    PolyRecord(META_POLYGON, clipped);
}

void tMetafileRecorder::Rectangle(const TCanvas& C, const TRect& R) {
    const TRect clip = Clip(C);
    // Sorts the corners, so a rectangle given from right to left or bottom to top is still drawn.
    TRect r{std::min(R.Left, R.Right) + Offset_.X, std::min(R.Top, R.Bottom) + Offset_.Y,
            std::max(R.Left, R.Right) + Offset_.X, std::max(R.Top, R.Bottom) + Offset_.Y};
    // Right and bottom are exclusive here, so they may reach one past the inclusive clip edge.
    r = TRect{std::max(r.Left, clip.Left), std::max(r.Top, clip.Top), std::min(r.Right, clip.Right + 1),
              std::min(r.Bottom, clip.Bottom + 1)};
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    UsePen(C.Pen);
    UseBrush(C.Brush);
    Record(META_RECTANGLE, {W(r.Bottom), W(r.Right), W(r.Top), W(r.Left)});
}

void tMetafileRecorder::Ellipse(const TCanvas& C, const TRect& R) {
    // An ellipse is defined by its box, so trimming the box as Rectangle does would change its
    // shape; one that sticks out is left out whole.
    const TRect clip = Clip(C);
    const TRect r{R.Left + Offset_.X, R.Top + Offset_.Y, R.Right + Offset_.X, R.Bottom + Offset_.Y};
    // Only ellipses whose box lies inside the clip rectangle (chart marks).
    if (std::min(r.Left, r.Right) < clip.Left || std::max(r.Left, r.Right) > clip.Right + 1 ||
        std::min(r.Top, r.Bottom) < clip.Top || std::max(r.Top, r.Bottom) > clip.Bottom + 1)
        return;
    UsePen(C.Pen);
    UseBrush(C.Brush);
    Record(META_ELLIPSE, {W(r.Bottom), W(r.Right), W(r.Top), W(r.Left)});
}

void tMetafileRecorder::FillRect(const TCanvas& C, const TRect& R, bool Frame) {
    // A clear brush fills nothing, but a frame still takes its colour from it.
    if (C.Brush.Style == bsClear && !Frame) return;
    const TRect clip = Clip(C);
    const TRect r{R.Left + Offset_.X, R.Top + Offset_.Y, R.Right + Offset_.X, R.Bottom + Offset_.Y};
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    // The uncut box goes to Lines, so sides outside the clip rectangle vanish instead of being
    // moved to its edge.
    if (Frame) {
        // The edge pixels, as a line of one pixel in the brush colour.
        Lines(TPen{C.Brush.Color, 1, psSolid, pmCopy}, clip,
              {{r.Left, r.Top},
               {r.Right - 1, r.Top},
               {r.Right - 1, r.Bottom - 1},
               {r.Left, r.Bottom - 1},
               {r.Left, r.Top}});
        return;
    }
    const TRect f{std::max(r.Left, clip.Left), std::max(r.Top, clip.Top), std::min(r.Right, clip.Right + 1),
                  std::min(r.Bottom, clip.Bottom + 1)};
    if (f.Right <= f.Left || f.Bottom <= f.Top) return;
    // Without the clear pen, the reader would outline the fill with whichever pen was selected
    // last.
    UsePen(0, true);
    UseBrush(C.Brush);
    // A rectangle without a pen leaves out its right and bottom edge: one more
    // unit each way covers the box.
    Record(META_RECTANGLE, {W(f.Bottom + 1), W(f.Right + 1), W(f.Top), W(f.Left)});
}

void tMetafileRecorder::Text(const TCanvas& C, int X, int Y, std::string_view Text) {
    if (Text.empty()) return;
    const TRect clip = Clip(C);
    const int x = X + Offset_.X, y = Y + Offset_.Y;
    // Tests the starting point alone, with one unit of slack. A text that starts inside and runs
    // past the edge is written whole.
    if (x < clip.Left - 1 || x > clip.Right + 1 || y < clip.Top - 1 || y > clip.Bottom + 1) return;
    if (C.Brush.Style != bsClear) {
        // The text's cell is filled first, as the canvas does.
        const TSize e = C.TextExtent(Text);
        // The orientation is in tenths of a degree. The double modulo handles negative angles:
        // -2700 gives -3, then 1, the same as 900.
        const bool upright = ((C.Font.Orientation / 900) % 4 + 4) % 4 == 1;
        // Built from X and Y without the offset, because FillRect adds it. For an extent of 40 by
        // 12, an upright text's cell is 12 wide and reaches 40 up from Y.
        const TRect cell = upright ? TRect{X, Y - e.cx, X + e.cy, Y} : TRect{X, Y, X + e.cx, Y + e.cy};
        FillRect(C, cell, false);
    }
    UseFont(C.Font);
    UseTextColor(C.Font.Color);
    std::string s = Latin1(Text);
    // Taken before the padding: "abc" is stored with length 3 but fills two words.
    const int len = int(s.size());
    if (s.size() % 2) s += '\0';
    std::vector<std::int16_t> w{W(len)};
    for (std::size_t i = 0; i < s.size(); i += 2)
        w.push_back(
            static_cast<std::int16_t>(static_cast<unsigned char>(s[i]) | (static_cast<unsigned char>(s[i + 1]) << 8)));
    w.push_back(W(y));
    w.push_back(W(x));
    Record(META_TEXTOUT, w);
}

// Builds the headers from the totals gathered so far and changes nothing, so it can be called
// again after more drawing.
std::string tMetafileRecorder::Bytes() const {
    std::string o;
    // Placeable header: key, handle, bounding box, units an inch, reserved, checksum.
    std::vector<std::uint16_t> head = {0xCDD7, 0x9AC6, 0, 0, 0, std::uint16_t(W(Width_)), std::uint16_t(W(Height_)),
                                       96,     0,      0};
    std::uint16_t sum = 0;
    // The checksum is the XOR of the ten words before it.
    for (std::uint16_t v : head) sum ^= v;
    for (std::uint16_t v : head) Put16(o, v);
    Put16(o, sum);
    // Metafile header: in memory, 9 words, version 3.0, size in words, objects,
    // largest record, no parameters.
    const std::uint32_t words = 9 + std::uint32_t(Body_.size()) + 3;
    Put16(o, 1);
    Put16(o, 9);
    Put16(o, 0x0300);
    Put32(o, words);
    Put16(o, std::uint16_t(std::max<std::size_t>(Used_.size(), 1)));
    Put32(o, std::uint32_t(std::max(MaxRecord_, 3)));
    Put16(o, 0);
    for (std::int16_t v : Body_) Put16(o, static_cast<std::uint16_t>(v));
    Put32(o, 3);
    Put16(o, META_EOF);
    return o;
}

std::string ChartsToMetafile(const std::vector<TChart*>& Charts) {
    // The total size is worked out first, because the recorder writes it on construction. Charts
    // of 600 by 400 and 500 by 300 give a picture of 600 by 700, with the second one at y = 400.
    int w = 1, h = 0;
    for (const TChart* c : Charts) {
        w = std::max(w, c->Width);
        h += c->Height;
    }
    tMetafileRecorder wmf(w, std::max(1, h));
    int y = 0;
    for (TChart* c : Charts) {
        // The bitmap just gives the chart a canvas to draw on; its pixels are thrown away. It is
        // at least 1 by 1 even for an empty chart.
        TBitmap b(std::max(1, c->Width), std::max(1, c->Height));
        wmf.SetOffset(TPoint{0, y});
        // The canvas borrows the recorder, so it is attached around Draw alone and detached before
        // the bitmap goes.
        b.Canvas().Recorder = &wmf;
        c->Draw(b.Canvas(), TRect{0, 0, c->Width, c->Height});
        b.Canvas().Recorder = nullptr;
        y += c->Height;
    }
    return wmf.Bytes();
}

tStatus SaveChartsToMetafile(const std::vector<TChart*>& Charts, const std::string& Path) {
    // The whole picture is built in memory before the file is touched.
    if (WriteFileAtomic(Path, ChartsToMetafile(Charts))) return {};
    return {tStatusCode::WriteError, "cannot write " + Path};
}

}  // namespace lw
