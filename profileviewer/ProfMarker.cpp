/*
 * Turns marker command text into overlay records and paints those records on the chart.
 * CommandInterpreter first writes a command's keys into MarkerDefaults, then copies the resulting
 * values into a new record in the list of its kind. Values therefore carry over from command to
 * command, and the order of commands matters. DrawOverlays later reads the lists without changing
 * them, converts axis values or percentages to pixels and paints from back to front. Records stay
 * in their lists until a clear command, ClearMarkers or ClearAll empties them.
 */
#include "profileviewer/ProfMarker.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "profileviewer/ProfLimits.h"
#include "profileviewer/dParaDial.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

// Only s is lowered, so prefix must be passed in lower case already; a prefix with a capital
// letter would match nothing.
bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && LowerCaseAscii(s.substr(0, prefix.size())) == prefix;
}

// A number with leading blanks skipped and "." as decimal point; 0 for text
// that does not begin with one.
double Number(const std::string& s, bool* Ok = nullptr) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) {
        if (Ok) *Ok = false;
        return 0;
    }
    const char* first = s.data() + b;
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over here.
    if (*first == '+') ++first;
    double v = 0;
    // from_chars ignores the locale, so "1.5" reads the same everywhere. It stops at the first
    // character that does not fit: "12abc" gives 12 and counts as a success. A number beyond the
    // range of double is a failure and gives 0.
    auto r = std::from_chars(first, s.data() + s.size(), v);
    if (Ok) *Ok = r.ec == std::errc();
    return r.ec == std::errc() ? v : 0;
}

// A value with every "%" removed; Percent tells whether there was one.
float PercentValue(std::string v, bool& Percent) {
    // Percent is set on every call, to false as well as to true, so a plain value switches off a
    // percent flag left by an earlier command.
    Percent = v.find('%') != std::string::npos;
    v.erase(std::remove(v.begin(), v.end(), '%'), v.end());
    return float(Number(v));
}

// Unknown or empty text gives a solid pen.
TPenStyle PenStyleFromText(const std::string& v) {
    const std::string s = LowerCaseAscii(v);
    if (s == "dash") return psDash;
    if (s == "dot") return psDot;
    if (s == "dashdot") return psDashDot;
    return psSolid;
}

// The result is the MType code that DrawOverlays switches on. Unknown or empty text falls back to
// 5, the box, while an explicit "none" gives 0 and draws no shape.
int SymbolFromText(const std::string& v) {
    const std::string s = LowerCaseAscii(v);
    if (s == "line") return 1;
    if (s == "downtriangle") return 2;
    if (s == "uptriangle") return 3;
    if (s == "diamond") return 4;
    if (s == "box") return 5;
    if (s == "circle") return 6;
    if (s == "bigbox") return 100;
    if (s == "none") return 0;
    return 5;
}

// Only first letters count. An empty text or one starting with "a" empties all four lists;
// otherwise each comma-separated word is judged by its first non-blank letter, so "hdiv, v"
// empties HDiv and VDiv. Words with other letters are passed over.
void ClearByWords(tProfileOverlays& O, const std::string& Rest) {
    const std::string r = LowerCaseAscii(Rest);
    if (r.empty() || r[0] == 'a') {
        O.ClearAll();
        return;
    }
    for (const std::string& w : SplitAt(r, ',')) {
        std::size_t b = w.find_first_not_of(' ');
        if (b == std::string::npos) continue;
        switch (w[b]) {
            case 'b': O.Band.clear(); break;
            case 'h': O.HDiv.clear(); break;
            case 'v': O.VDiv.clear(); break;
            case 'm': O.Marker.clear(); break;
            default: break;
        }
    }
}

}  // namespace

void tProfileOverlays::ClearAll() {
    Band.clear();
    HDiv.clear();
    VDiv.clear();
    Marker.clear();
}

void tProfileOverlays::ResetDefaults() {
    // The fresh record also returns positions and Symbol to 0, so a marker command without
    // "symbol=" then draws its title but no shape.
    MarkerDefaults = tMarkerDefaults{};
    MarkerDefaults.BrushColor = clWhite;
    MarkerDefaults.PenColor = clBlack;
    MarkerDefaults.PenStyle = psSolid;
    MarkerDefaults.Penwidth = 1;
    MarkerDefaults.SizeX = MarkerDefaults.SizeY = 5;
    MarkerDefaults.Size = 5;
    MarkerDefaults.xscale = 1;
}

// Works in two stages: the items update O.MarkerDefaults from left to right, then a record is
// built from the result. An unknown kind still changes the defaults but adds nothing to any list.
void CommandInterpreter(tProfileOverlays& O, const std::string& hs) {
    if (hs.empty() || hs[0] == '#') {
        return;
    }
    const std::size_t eq = hs.find('=');
    const std::string kind = LowerCaseAscii(hs.substr(0, eq));
    std::string rest = eq == std::string::npos ? std::string() : hs.substr(eq + 1);
    if (kind == "clear") {
        ClearByWords(O, rest);
        return;
    }
    bool defOnly = false;
    if (StartsWithNoCase(rest, "def=")) {
        defOnly = true;
        // Removes every "def=", not just the leading one, and searches afresh each time because
        // erasing shifts the positions: "def=size=5;def=symbol=box" becomes "size=5;symbol=box".
        for (std::size_t p; (p = LowerCaseAscii(rest).find("def=")) != std::string::npos;) {
            rest.erase(p, 4);
        }
    }
    tMarkerDefaults& d = O.MarkerDefaults;
    std::string title;
    bool first = true;
    for (const std::string& item : SplitAt(rest, ';')) {
        const bool wasFirst = first;
        first = false;
        const std::size_t ie = item.find('=');
        const std::string value = ie == std::string::npos ? std::string() : item.substr(ie + 1);
        bool recognised = true;
        bool isTitle = false;
        bool bare = false;
        // The "=" belongs to the compared prefix, which keeps "size=" apart from "sizex=" whatever
        // the order of the tests.
        if (StartsWithNoCase(item, "symbol=")) {
            d.Symbol = SymbolFromText(value);
        } else if (StartsWithNoCase(item, "title=")) {
            title = value;
            isTitle = true;
        } else if (StartsWithNoCase(item, "size=")) {
            d.Size = BoundedSize(Number(value), tSizeKind::SymbolSize);
            // "size=" overwrites both directions, so a differing "sizex=" or "sizey=" has to come
            // after it in the command.
            d.SizeX = d.SizeY = d.Size;
        } else if (StartsWithNoCase(item, "sizex=")) {
            d.SizeX = BoundedSize(Number(value), tSizeKind::SymbolSize);
        } else if (StartsWithNoCase(item, "sizey=")) {
            d.SizeY = BoundedSize(Number(value), tSizeKind::SymbolSize);
        } else if (StartsWithNoCase(item, "y1=")) {
            // y1 and y2 share the flag py, as x1 and x2 share px; the item read last decides for
            // both.
            d.y1 = PercentValue(value, d.py);
        } else if (StartsWithNoCase(item, "y2=")) {
            d.y2 = PercentValue(value, d.py);
        } else if (StartsWithNoCase(item, "x1=")) {
            d.x1 = PercentValue(value, d.px);
        } else if (StartsWithNoCase(item, "x2=")) {
            d.x2 = PercentValue(value, d.px);
        } else if (StartsWithNoCase(item, "xscale=")) {
            bool ok = false;
            const double v = Number(value, &ok);
            // Text that is no number gives 1 instead of 0, since a factor of 0 would put every
            // later x at 0. The command ends here without adding an overlay; the factor applies to
            // the commands that follow.
            d.xscale = ok ? float(v) : 1.0f;
            return;
        } else if (StartsWithNoCase(item, "pencolor=")) {
            d.PenColor = ColorFromText(value);
        } else if (StartsWithNoCase(item, "brushcolor=")) {
            d.BrushColor = ColorFromText(value);
        } else if (StartsWithNoCase(item, "penwidth")) {
            d.Penwidth = BoundedSize(Number(value), tSizeKind::PenWidth);
        } else if (StartsWithNoCase(item, "penstyle")) {
            d.PenStyle = PenStyleFromText(value);
        } else {
            recognised = false;
            // The dialogs' presets begin with the place alone ("20;pencolor=red").
            bool ok = false;
            const double v = Number(item, &ok);
            // The bare place counts only as the first item and only without "=". For
            // "vdiv=20;pencolor=red" it sets x1 to 20 and switches px off, because the number is
            // an axis value.
            if (wasFirst && ok && ie == std::string::npos) {
                bare = true;
                if (kind == "vdiv") {
                    d.x1 = float(v);
                    d.px = false;
                } else if (kind == "hdiv") {
                    d.y1 = float(v);
                    d.py = false;
                }
            }
        }
        if (defOnly && recognised && !isTitle) {
            return;
        }
        (void)bare;
    }
    // A "def=" command adds no overlay; what it set waits in the defaults for later commands.
    if (defOnly) {
        return;
    }
    // The record is a copy, so later changes to the defaults leave overlays already added as they
    // are.
    tVEXO_Profile_Marker_Rec r;
    r.PenColor = d.PenColor;
    r.Penwidth = d.Penwidth;
    r.PenStyle = d.PenStyle;
    if (kind == "vdiv") {
        // The scale goes into the record only, and d.x1 keeps the unscaled value. With x1=40 and
        // xscale=0.5 the divider stands at 20, and a next command that gives no x1 again gets 20,
        // not 10.
        r.x1 = r.pos = d.x1 * d.xscale;
        r.y1 = d.y1;
        r.y2 = d.y2;
        r.py = d.py;
        r.Name = title;
        O.VDiv.push_back(r);
    } else if (kind == "band") {
        r.x1 = r.pos = d.x1 * d.xscale;
        r.x2 = d.x2 * d.xscale;
        r.y1 = d.y1;
        r.y2 = d.y2;
        r.BrushColor = d.BrushColor;
        O.Band.push_back(r);
    } else if (kind == "hdiv") {
        r.y1 = d.y1;
        r.x1 = r.pos = d.x1 * d.xscale;
        r.x2 = d.x2 * d.xscale;
        r.px = d.px;
        r.Name = title;
        O.HDiv.push_back(r);
    } else if (kind == "marker") {
        r.x1 = d.x1 * d.xscale;
        r.x2 = d.x2 * d.xscale;
        r.px = d.px;
        r.py = d.py;
        r.y1 = d.y1;
        r.y2 = d.y2;
        r.MType = d.Symbol;
        r.Name = title;
        r.BrushColor = d.BrushColor;
        r.aSize = float(d.Size);
        r.SizeX = d.SizeX;
        r.SizeY = d.SizeY;
        O.Marker.push_back(r);
    }
}

// Looks for whole words anywhere in the answer, whereas the "clear" command goes by first letters:
// "h" alone empties nothing here, and "band hdiv" empties both lists without needing a comma.
void ClearMarkers(tProfileOverlays& O, const std::string& Answer) {
    std::string a = LowerCaseAscii(Answer);
    if (a.empty() || a == "all") {
        a = "band,hdiv,vdiv,marker";
    }
    if (a.find("band") != std::string::npos) O.Band.clear();
    if (a.find("hdiv") != std::string::npos) O.HDiv.clear();
    if (a.find("vdiv") != std::string::npos) O.VDiv.clear();
    if (a.find("marker") != std::string::npos) O.Marker.clear();
}

// Holds the part of a command after the "=". Joined behind MarkerKind of the same tag it makes a
// complete command, such as "vdiv=20;pencolor=red;penwidth=1;penstyle=solid". Other tags give an
// empty text in both functions.
const char* MarkerPreset(int Tag) {
    switch (Tag) {
        case 1: return "20;pencolor=red;penwidth=1;penstyle=solid";
        case 2: return "y1=1000;y2=3000;pencolor=red;penwidth=1;penstyle=solid;brushcolor=rgb(223,223,255)";
        case 3: return "1000;pencolor=red;penwidth=1;penstyle=solid";
        case 4: return "x1=40;y1=1000;symbol=box;size=5;pencolor=red;penwidth=1;penstyle=solid;brushcolor=gray;";
        default: return "";
    }
}

const char* MarkerKind(int Tag) {
    switch (Tag) {
        case 1: return "vdiv=";
        case 2: return "band=";
        case 3: return "hdiv=";
        case 4: return "marker=";
        default: return "";
    }
}

namespace {

// Sets all four pen properties, so nothing of the previous overlay's pen shows through. The width
// is raised to at least 1.
void UsePen(TCanvas& C, const tVEXO_Profile_Marker_Rec& m) {
    C.Pen.Color = m.PenColor;
    C.Pen.Width = std::max(1, m.Penwidth);
    C.Pen.Style = m.PenStyle;
    C.Pen.Mode = pmCopy;
}

// Pixel span of v1..v2 on the axis, ordered; the whole axis when equal.
// False when it lies wholly outside.
bool Span(const TChartAxis& A, double v1, double v2, int& p1, int& p2) {
    // Equal ends mean that no range was given. That is how a band with only y1 and y2 set, both x
    // values still 0, covers the full width of the plot.
    if (v1 == v2) {
        p1 = A.IStartPos;
        p2 = A.IEndPos;
        return true;
    }
    p1 = A.CalcPosValue(v1);
    p2 = A.CalcPosValue(v2);
    if (p1 > p2) std::swap(p1, p2);
    // This test has to come before the clipping. On an axis from 50 to 450, a span of 500 to 600
    // would otherwise be clipped to 500 and 450, a reversed range.
    if (p2 < A.IStartPos || p1 > A.IEndPos) return false;
    p1 = std::max(p1, A.IStartPos);
    p2 = std::min(p2, A.IEndPos);
    return true;
}

// Pixels grow downwards, so percentages are measured up from IEndPos, the bottom. With an axis
// from pixel 20 to 420, 10 percent is 420 - 40 = 380 and 90 percent is 420 - 360 = 60.
int YPixel(const TChartAxis& A, double v, bool percent) {
    if (percent) {
        return A.IEndPos - int(std::lround(v * (A.IEndPos - A.IStartPos) / 100.0));
    }
    return A.CalcPosValue(v);
}

}  // namespace

// Later steps paint over earlier ones: bands, zero lines, vertical dividers, horizontal dividers,
// symbol markers, labels. In 3D the zero lines, horizontal dividers and symbol markers are left
// out.
void DrawOverlays(TChart& Chart, TCanvas& C, const tProfileOverlays& O) {
    const TChartAxis& xa = Chart.BottomAxis;
    const TChartAxis& ya = Chart.LeftAxis;
    const bool is3D = Chart.View3DOptions.View3D;
    const TPoint depth = Chart.Depth3D();
    // Brush colour and style are kept for the end of the function, because bands and markers
    // change both.
    const TColor savedBrush = C.Brush.Color;
    const TBrushStyle savedStyle = C.Brush.Style;

    for (const auto& b : O.Band) {
        int x1, x2, y1, y2;
        if (!Span(xa, b.x1, b.x2, x1, x2) || !Span(ya, b.y1, b.y2, y1, y2)) continue;
        UsePen(C, b);
        C.Brush.Color = b.BrushColor;
        C.Brush.Style = bsSolid;
        C.Rectangle(x1, y1, x2 + 1, y2 + 1);
    }
    if (!is3D) {
        // The band loop may have left its own pen on the canvas; a default pen is set for the zero
        // lines.
        C.Pen = TPen{};
        const int y0 = ya.CalcPosValue(0);
        // A zero line is drawn only when 0 lies within the visible range of its axis.
        if (ya.Inside(y0)) {
            C.MoveTo(xa.IStartPos, y0);
            C.LineTo(xa.IEndPos + 1, y0);
        }
        const int x0 = xa.CalcPosValue(0);
        if (xa.Inside(x0)) {
            C.MoveTo(x0, ya.IStartPos);
            C.LineTo(x0, ya.IEndPos + 1);
        }
    }
    C.Brush.Style = bsClear;
    int previousX = 0;
    for (const auto& v : O.VDiv) {
        const int x = xa.CalcPosValue(v.pos);
        if (!xa.Inside(x)) continue;
        UsePen(C, v);
        if (is3D) {
            // On the back wall over the whole height, then along the floor.
            C.MoveTo(x + depth.X, ya.IStartPos - depth.Y);
            C.LineTo(x + depth.X, ya.IEndPos - depth.Y);
            C.LineTo(x, ya.IEndPos);
            if (!v.Name.empty()) {
                // The name starts midway between this divider and the one drawn before it, shifted
                // to the back wall. Dividers outside the axis do not move previousX, and the first
                // one drawn is paired with pixel 0.
                C.TextOut((x + previousX) / 2 + depth.X, ya.IStartPos - depth.Y + 5, v.Name);
            }
            previousX = x;
            continue;
        }
        int y1, y2;
        // Equal y values stand for a divider over the full height, from the bottom of the plot to
        // its top.
        if (v.y1 == v.y2) {
            y1 = ya.IEndPos;
            y2 = ya.IStartPos;
        } else {
            y1 = YPixel(ya, v.y1, v.py);
            y2 = YPixel(ya, v.y2, v.py);
        }
        // The two ends are treated differently: a start outside the plot drops the divider, while
        // the far end is cut back to the plot's edge.
        if (!ya.Inside(y1)) continue;
        y2 = std::clamp(y2, ya.IStartPos, ya.IEndPos);
        C.MoveTo(x, y1);
        C.LineTo(x, y2);
        if (!v.Name.empty()) {
            // Above the upper end; inside the plot when that end is its top.
            int ty = y2 - 3 - C.TextHeight(v.Name);
            int tx = x;
            // For a full-height divider y2 is the top of the plot, so the name would land above
            // it; it then moves 2 pixels below the top and 3 to the right, clear of the line.
            if (ty < ya.IStartPos) {
                ty = ya.IStartPos + 2;
                tx = x + 3;
            }
            C.TextOut(tx, ty, v.Name);
        }
    }
    if (!is3D) {
        for (const auto& h : O.HDiv) {
            const int y = ya.CalcPosValue(h.y1);
            if (!ya.Inside(y)) continue;
            UsePen(C, h);
            C.MoveTo(xa.IStartPos, y);
            C.LineTo(xa.IEndPos + 1, y);
            if (!h.Name.empty()) {
                // Just above its line, at the left end of the plot.
                C.TextOut(xa.IStartPos + 3, y - 2 - C.TextHeight(h.Name), h.Name);
            }
        }
        for (const auto& m : O.Marker) {
            // Half sizes in whole pixels: a size of 5 gives 2, so the shape reaches from x - 2 to
            // x + 2. The minimum of 1 keeps tiny sizes visible.
            const int w = std::max(1, m.SizeX / 2);
            const int h = std::max(1, m.SizeY / 2);
            const int x = m.px ? xa.IStartPos + int(std::lround(m.x1 * (xa.IEndPos - xa.IStartPos) / 100.0))
                               : xa.CalcPosValue(m.x1);
            const int y = YPixel(ya, m.y1, m.py);
            UsePen(C, m);
            C.Brush.Color = m.BrushColor;
            C.Brush.Style = bsSolid;
            // Symbols are not clipped. One whose surrounding box crosses the plot's edge is left
            // out entirely.
            const bool boxInside = xa.Inside(x - w) && xa.Inside(x + w) && ya.Inside(y - h) && ya.Inside(y + h);
            switch (m.MType) {
                case 1: {
                    const int xb = m.px ? xa.IStartPos + int(std::lround(m.x2 * (xa.IEndPos - xa.IStartPos) / 100.0))
                                        : xa.CalcPosValue(m.x2);
                    const int yb = YPixel(ya, m.y2, m.py);
                    // The line marker is not clipped either; both of its ends must lie inside the
                    // plot.
                    if (xa.Inside(x) && ya.Inside(y) && xa.Inside(xb) && ya.Inside(yb)) {
                        C.MoveTo(x, y);
                        C.LineTo(xb, yb);
                    }
                    break;
                }
                case 2:
                    if (boxInside) C.Polygon({TPoint{x - w, y - h}, TPoint{x + w, y - h}, TPoint{x, y + h}});
                    break;
                case 3:
                    if (boxInside) C.Polygon({TPoint{x, y - h}, TPoint{x + w, y + h}, TPoint{x - w, y + h}});
                    break;
                case 4:
                    if (boxInside) C.Polygon({TPoint{x, y - h}, TPoint{x + w, y}, TPoint{x, y + h}, TPoint{x - w, y}});
                    break;
                case 5:
                    if (boxInside) C.Rectangle(x - w, y - h, x + w + 1, y + h + 1);
                    break;
                case 6:
                    if (boxInside) C.Ellipse(x - w, y - h, x + w + 1, y + h + 1);
                    break;
                case 100: {
                    int x1, x2, y1, y2;
                    // The big box takes its extent from x1..x2 and y1..y2 instead of SizeX and
                    // SizeY. Like a band it is cut to the plot, and equal ends cover the whole
                    // axis.
                    if (Span(xa, m.x1, m.x2, x1, x2) && Span(ya, m.y1, m.y2, y1, y2)) {
                        C.Rectangle(x1, y1, x2 + 1, y2 + 1);
                    }
                    break;
                }
                default: break;
            }
            if (!m.Name.empty()) {
                // The shape needed a solid brush; it is cleared for the name, and the next marker
                // sets it solid again.
                C.Brush.Style = bsClear;
                C.TextOut(x - C.TextWidth(m.Name) / 2, y - h - 3 - C.TextHeight(m.Name), m.Name);
            }
        }
    }
    C.Brush.Style = bsClear;
    for (const auto& l : O.ChartLabels) {
        const int x = xa.CalcPosValue(l.X);
        if (!xa.Inside(x)) continue;
        C.Font.Color = l.TextColor;
        if (is3D) {
            // In 3D the label's own y is not used; the text goes near the top of the back wall,
            // like the divider names.
            C.TextOut(x + depth.X, ya.IStartPos - depth.Y + 5, l.text);
        } else {
            // In 2D the text is centred on x, with l.y read as a value of the y axis.
            C.TextOut(x - C.TextWidth(l.text) / 2, ya.CalcPosValue(l.y), l.text);
        }
    }
    C.Brush.Color = savedBrush;
    C.Brush.Style = savedStyle;
}

}  // namespace lw
