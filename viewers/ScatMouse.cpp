/*
 * Turns mouse and key input on the plot into changes of selection, zoom, scroll offset and name
 * positions. Spots are numbered from 1 and mapped to pixels by the axis scales, and the inverse
 * mapping gives the values under the cursor. A drag runs through SelectionRect: the press sets
 * both corners, moves shift the second, and the release selects the spots inside and sets the
 * corners to -1. Selection is the lowest bit of each flag word in Data[0], and changes made with
 * the mouse are reported through Notify.
 */
#include "viewers/ScatMouse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "services/fLogwin.h"

namespace lw {

namespace {

// As the painting maps an offset from the axis minimum: ln v on a
// logarithmic axis (offsets below 1 at the origin), v itself on a linear one.
long double AxisOffset(long double v, bool log) {
    // The limit keeps ln away from zero and negative offsets. Offsets of 0.5 and 1 both land on
    // the origin, and so does a NaN, since its comparison is false.
    if (log) return v >= 1 ? std::log(v) : 0;
    return v > 0 ? v : 0;
}

// Axis units at a pixel offset from the plot origin.
long double Unmap(long double off, long double scale, long double zoom, bool log) {
    // The inverse of AxisOffset with scale and zoom taken out: 200 pixels at scale 100 and zoom 2
    // give 1, or e on a logarithmic axis. Offset 0 gives 1 there, not 0. The scale must not be 0.
    const long double v = off / (scale * zoom);
    return log ? std::exp(v) : v;
}

// An unset zoom of 0 counts as 1; it would otherwise draw all spots on the origin and make Unmap
// divide by zero.
long double Zoom(const tScatterPlotData& P) { return std::max(P.Zoom, 1); }

}  // namespace

// Gives the unrounded pixel of spot s, or false when s lies outside the room of either set. With
// GraphX1 50, xMin 0, scale 2, zoom 2 and XOff 100, a linear X of 100 lands at 50 + 400 - 100 =
// 350; ScatterValueAtX turns 350 back into 100. Both must change together.
bool ScatterSpotPixel(const tScatterPlotData& P, int s, long double& px, long double& py) {
    const tScatterDataSet& DX = P.Data[1];
    const tScatterDataSet& DY = P.Data[2];
    if (s < 1 || s > DX.Room() || s > DY.Room()) return false;
    const tScatterScales& S = P.Scales;
    // With Rip set, X is the spot's number and not its value, so xMin plays no part;
    // ScatterValueAtX leaves it out likewise.
    const long double vx = P.Rip[1] ? (long double)s : DX.Values[s] - S.xMin;
    const long double vy = DY.Values[s] - S.yMin;
    px = P.GraphX1 + AxisOffset(vx, P.ShownLog[1]) * S.XScale * Zoom(P) - P.XOff;
    // Screen y grows downwards, hence the subtraction from the lower edge; a larger YOff moves the
    // spots down.
    py = P.GraphY2 - (AxisOffset(vy, P.ShownLog[2]) * S.YScale * Zoom(P) - P.YOff);
    return true;
}

long double ScatterValueAtX(const tScatterPlotData& P, long double x) {
    const long double v = Unmap(P.XOff + x - P.GraphX1, P.Scales.XScale, Zoom(P), P.ShownLog[1]);
    return P.Rip[1] ? v : v + P.Scales.xMin;
}

long double ScatterValueAtY(const tScatterPlotData& P, long double y) {
    return Unmap(P.YOff + P.GraphY2 - y, P.Scales.YScale, Zoom(P), P.ShownLog[2]) + P.Scales.yMin;
}

bool InPlotArea(const tScatterPlotData& P, int x, int y) {
    return x >= P.GraphX1 && x <= P.GraphX2 && y >= P.GraphY1 && y <= P.GraphY2;
}

bool IsSelected(const tScatterPlotData& P, int s) {
    const tScatterDataSet& F = P.Data[0];
    return s >= 1 && s <= F.Room() && (FlagWord(F.Values[s]) & 1u) != 0;
}

// Changes the lowest bit alone, so a word of 4 becomes 5 and then 4 again. The word is stored as a
// float, which is exact for whole numbers up to 16777216; larger words could lose their low bits.
void SetSelected(tScatterPlotData& P, int s, bool on) {
    tScatterDataSet& F = P.Data[0];
    if (s < 1 || s > F.Room()) return;
    std::uint32_t w = FlagWord(F.Values[s]);
    w = on ? (w | 1u) : (w & ~1u);
    F.Values[s] = float(w);
}

void ClearSelection(tScatterPlotData& P) {
    // Runs over the whole room and not just the DP spots in use, so no old selection comes back
    // when DP grows.
    for (int s = 1; s <= P.Data[0].Room(); ++s)
        if (IsSelected(P, s)) SetSelected(P, s, false);
}

int SelectedCount(const tScatterPlotData& P) {
    int n = 0;
    for (int s = 1; s <= P.Data[1].DP; ++s) n += IsSelected(P, s) ? 1 : 0;
    return n;
}

int ScatterHitSpot(const tScatterPlotData& P, int x, int y) {
    int hit = 0;
    for (int s = 1; s <= P.Data[1].DP; ++s) {
        long double px = 0, py = 0;
        if (!ScatterSpotPixel(P, s, px, py)) break;
        // Accepts a square of 2 pixels around the cursor. Where spots overlap, the one with the
        // highest number wins; 0 means none.
        if (std::fabs(px - x) <= 2 && std::fabs(py - y) <= 2) hit = s;
    }
    return hit;
}

tScatterPress ScatterMouseDown(tScatterPlotData& P, TMouseButton B, TShiftState Shift, bool Double, int x, int y) {
    // Below the plot is tested first, so the lower left corner belongs to the X axis. Both axis
    // tests ignore which button was pressed.
    if (y > P.GraphY2) {
        P.TheAxes = 1;
        return tScatterPress::AxesMenu;
    }
    if (x < P.GraphX1) {
        P.TheAxes = 2;
        return tScatterPress::AxesMenu;
    }
    if (B == mbRight) return tScatterPress::PlotMenu;
    if (!InPlotArea(P, x, y) || P.Data[1].DP < 1 || P.Data[2].DP < 1 || B != mbLeft) return tScatterPress::Nothing;
    P.MouseX = x;
    P.MouseY = y;
    P.SelectionRect = {x, y, x, y};
    const int hit = ScatterHitSpot(P, x, y);
    if (Double) {
        P.Notify(4002, 0);
        ClearSelection(P);
        // A double click selects all spots that share the hit spot's name. Without a hit, or with
        // an unnamed spot, the old selection is just cleared, so unnamed spots are never grouped.
        const std::string name = (hit > 0 && hit <= P.NameRoom()) ? P.Comments[hit].Str() : std::string();
        if (!name.empty()) {
            for (int s = 1; s <= P.Data[1].DP && s <= P.NameRoom(); ++s)
                if (P.Comments[s].Str() == name) {
                    SetSelected(P, s, true);
                    P.Notify(4012, s);
                }
            P.Notify(4021, P.Data[1].DP + 1);
        }
        return tScatterPress::Painted;
    }
    if (Shift & ssShift) P.SelectionObject = 0;
    if (hit > 0) {
        // Without Ctrl the hit replaces the selection, with Ctrl it is added. A press that hits
        // nothing leaves the selection alone, since it may start a drag.
        if (!(Shift & ssCtrl)) {
            P.Notify(4002, 0);
            ClearSelection(P);
        }
        P.Notify(4012, hit);
        SetSelected(P, hit, true);
    }
    return tScatterPress::Painted;
}

void ScatterMouseMove(tScatterPlotData& P, bool LeftHeld, bool BandShape, int x, int y) {
    if (!InPlotArea(P, x, y) || P.Data[1].DP < 1 || P.Data[2].DP < 1) return;
    P.SelectionObject = BandShape ? 1 : 0;
    if (!LeftHeld || P.SelectionRect.Left <= 0 || P.SelectionRect.Top <= 0) return;
    // A band corner level with the start would give an empty rectangle, which the release takes
    // for a click, so the last usable corner is kept.
    if (BandShape && (x == P.SelectionRect.Left || y == P.SelectionRect.Top)) return;
    P.SelectionRect.Right = x;
    P.SelectionRect.Bottom = y;
}

int ScatterMouseUp(tScatterPlotData& P, TShiftState Shift) {
    TRect& R = P.SelectionRect;
    auto endDrag = [&] { R = {-1, -1, -1, -1}; };
    if (R.Left <= 0 || R.Top <= 0) return -1;
    // A press without a drag: the selection made by ScatterMouseDown stays, and -1 tells this
    // apart from a drag that found 0 spots.
    if (R.Left == R.Right || R.Top == R.Bottom) {
        endDrag();
        return -1;
    }
    const bool band = P.SelectionObject == 1;
    if (band) {
        // A corner at the value 0 has no ratio or product: the drag ends.
        const long double v[4] = {ScatterValueAtX(P, R.Left), ScatterValueAtX(P, R.Right),
                                  ScatterValueAtY(P, R.Top), ScatterValueAtY(P, R.Bottom)};
        if (std::any_of(std::begin(v), std::end(v), [](long double a) { return a == 0; })) {
            endDrag();
            return -1;
        }
    }
    if (!(Shift & ssCtrl)) {
        P.Notify(4003, 0);
        ClearSelection(P);
    }
    const long double xlo = std::min(R.Left, R.Right), xhi = std::max(R.Left, R.Right);
    const long double ylo = std::min(R.Top, R.Bottom), yhi = std::max(R.Top, R.Bottom);
    // The band's sides run at 45 degrees on the screen: x + y and x - y are
    // constant along them (constant ratio and product on a log-log plot).
    const long double u0 = R.Left + R.Top, u1 = R.Right + R.Bottom;
    const long double w0 = R.Left - R.Top, w1 = R.Right - R.Bottom;
    const long double ulo = std::min(u0, u1), uhi = std::max(u0, u1);
    const long double wlo = std::min(w0, w1), whi = std::max(w0, w1);
    int count = 0;
    for (int s = 1; s <= P.Data[1].DP; ++s) {
        long double px = 0, py = 0;
        if (!ScatterSpotPixel(P, s, px, py)) break;
        // The pixel the spot is drawn on.
        px = std::round(px);
        py = std::round(py);
        bool in = false;
        if (band) {
            const long double u = px + py, w = px - py;
            in = u >= ulo && u <= uhi && w >= wlo && w <= whi;
        } else {
            in = px >= xlo && px <= xhi && py >= ylo && py <= yhi;
        }
        if (in) {
            SetSelected(P, s, true);
            P.Notify(4012, s);
            ++count;
        }
    }
    Log_Line("Number of spots found = " + std::to_string(count));
    Log_Line("");
    P.Notify(4021, P.Data[1].DP + 1);
    endDrag();
    return count;
}

tScatterSpotInfo ScatterSpotInfo(const tScatterPlotData& P, int x, int y) {
    tScatterSpotInfo info;
    if (!InPlotArea(P, x, y) || P.Data[1].DP < 1 || P.Data[2].DP < 1) return info;
    const long double X0 = ScatterValueAtX(P, x), Y0 = ScatterValueAtY(P, y);
    for (int s = 1; s <= P.Data[1].DP; ++s) {
        long double px = 0, py = 0;
        if (!ScatterSpotPixel(P, s, px, py)) break;
        // On a logarithmic axis a spot matches within a thirtieth of the value under the cursor,
        // so 300 accepts values between 290 and 310. Linear axes and the Rip plot use 3 pixels.
        const bool nearX = (P.ShownLog[1] && !P.Rip[1]) ? std::fabs(P.Data[1].Values[s] - X0) < std::fabs(X0) / 30
                                                         : std::fabs(px - x) <= 3;
        const bool nearY = P.ShownLog[2] ? std::fabs(P.Data[2].Values[s] - Y0) < std::fabs(Y0) / 30
                                         : std::fabs(py - y) <= 3;
        if (nearX && nearY) info.Spot = s;
    }
    if (info.Spot == 0) return info;
    const int s = info.Spot;
    const float X = P.Data[1].Values[s], Y = P.Data[2].Values[s];
    long double R = Y == 0 ? 1.0L : static_cast<long double>(X) / Y;
    // Ratios below 1 are shown as negative fold changes: X 50 and Y 200 give 0.25, shown as -4. A
    // Y of 0 shows 1.
    if (R > 0 && R < 1) R = -1 / R;
    char b[96];
    std::snprintf(b, sizeof b, "I1/I2=%9.2f,%9.2f, R=%5.2Lf", double(X), double(Y), R);
    info.Values = b;
    info.Id = "Spot-ID=" + std::to_string(s);
    if (s <= 150000 && P.Comments && s <= P.NameRoom()) info.Name = P.Comments[s].Str();
    return info;
}

// Doubling the offsets along with the zoom keeps the same values at the plot's lower left corner.
void ScatterZoomIn(tScatterPlotData& P) {
    P.Zoom = std::max(P.Zoom, 1) * 2;
    P.XOff *= 2;
    P.YOff *= 2;
}

void ScatterZoomOut(tScatterPlotData& P) {
    if (P.Zoom <= 1) return;
    P.Zoom = std::max(P.Zoom / 2, 1);
    P.XOff = std::max(P.XOff / 2, 0.0L);
    P.YOff = std::max(P.YOff / 2, 0.0L);
}

void AdjustSpotName(tScatterPlotData& P, int dx, int dy) {
    if (P.Data[0].Name != "Flags") return;
    const int n = std::min(std::max(P.Data[1].DP, P.Data[2].DP), P.OffsetRoom());
    for (int s = 1; s <= n; ++s) {
        if (!IsSelected(P, s)) continue;
        const std::uint32_t w = static_cast<std::uint32_t>(P.CommentLocation[s]);
        std::uint32_t hi = w >> 16, lo = w & 0xFFFFu;
        // The high half of the word is the name's y offset, the low half its x offset, both stored
        // around 10000, with 0 meaning not set. From 0, a nudge of (5, -5) gives high 9995 and low
        // 10005. The pair 10000, 10000 is no distance but the command to reset.
        if (dx == 10000 && dy == 10000) {
            hi = lo = 10000;
        } else {
            hi = std::uint32_t(dy + int(hi == 0 ? 10000 : hi)) & 0xFFFFu;
            lo = std::uint32_t(dx + int(lo == 0 ? 10000 : lo)) & 0xFFFFu;
        }
        P.CommentLocation[s] = static_cast<std::int32_t>((hi << 16) | lo);
    }
}

bool ScatterKey(tScatterPlotData& P, WORD Key, TShiftState Shift) {
    const bool ctrl = Shift & ssCtrl, shift = Shift & ssShift;
    if (ctrl) {
        if (Key == 'A') {
            P.AdjustRegressionline(1, 0.9f, true);
            return true;
        }
        if (Key == 'K') {
            if (P.Data[0].Name != "Flags") return true;
            const int n = std::min(std::max(P.Data[1].DP, P.Data[2].DP), P.OffsetRoom());
            for (int s = 1; s <= n; ++s) {
                const std::uint32_t w = static_cast<std::uint32_t>(P.CommentLocation[s]);
                // Skips unselected names without an x offset; the rest get 10000 for any half
                // still 0 and keep what is set.
                if (!IsSelected(P, s) && (w & 0xFFFFu) == 0) continue;
                std::uint32_t hi = w >> 16, lo = w & 0xFFFFu;
                if (hi == 0) hi = 10000;
                if (lo == 0) lo = 10000;
                P.CommentLocation[s] = static_cast<std::int32_t>((hi << 16) | lo);
            }
            return true;
        }
        // Other Ctrl keys stop here, so Ctrl+R does not nudge names like a plain R.
        return false;
    }
    struct Nudge {
        WORD key;
        int dx, dy;
    };
    // On a QWERTZ keyboard these keys form a square around G, each moving the name in its own
    // direction, and G resets it.
    static const Nudge nudges[] = {{'R', -5, -5}, {'T', 0, -5}, {'Z', 5, -5}, {'F', -5, 0}, {'G', 10000, 10000},
                                   {'H', 5, 0},   {'V', -5, 5}, {'B', 0, 5},  {'N', 5, 5}};
    for (const Nudge& n : nudges)
        if (Key == n.key) {
            AdjustSpotName(P, n.dx, n.dy);
            P.NeedRepaint();
            return true;
        }
    switch (Key) {
        case 'A': P.AdjustRegressionline(1, shift ? 0.97f : 0.99f, true); return true;
        case 'D': P.AdjustRegressionline(1, shift ? 1.03f : 1.01f, true); return true;
        case 'W': P.AdjustRegressionline(shift ? 1.03f : 1.01f, 1, true); return true;
        case 'X': P.AdjustRegressionline(shift ? 0.97f : 0.99f, 1, true); return true;
        case VK_LEFT:
            if (P.XOff != 0) P.XOff -= 0.1L;
            break;
        case VK_RIGHT: P.XOff += 0.1L; break;
        case VK_UP: P.YOff += 0.1L; break;
        case VK_DOWN:
            if (P.YOff != 0) P.YOff -= 0.1L;
            break;
        case VK_DELETE:
            // Replaces the whole flag word, so the spot's other flags are lost as well.
            for (int s = 1; s <= P.Data[1].DP; ++s)
                if (IsSelected(P, s)) P.Data[0].Values[s] = float(EmptySpotMark);
            break;
        case VK_F1 + 6: ScatterZoomIn(P); break;
        case VK_F1 + 7: ScatterZoomOut(P); break;
        default: return false;
    }
    P.NeedRepaint();
    return true;
}

}  // namespace lw
