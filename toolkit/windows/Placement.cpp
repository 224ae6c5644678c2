#include "toolkit/windows/Placement.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/core/Registry.h"
#include "toolkit/windows/Forms.h"

namespace lw {

namespace {

bool OnOneSpot(int x, int y, const TPlaceFrame& f) {
    return std::abs(f.Left - x) + std::abs(f.Top - y) <= kPlacementNear;
}

}  // namespace

TPoint PlaceNewWindow(const TPlacement& P) {
    const TPlaceFrame& s = P.Screen;
    // The farthest a frame's corner may lie with the whole frame on the
    // screen (a frame larger than the screen starts at its edge).
    const int right = std::max(s.Left, s.Left + s.Width - P.Width);
    const int bottom = std::max(s.Top, s.Top + s.Height - P.Height);
    auto fits = [&](int x, int y) { return x >= s.Left && y >= s.Top && x <= right && y <= bottom; };
    auto taken = [&](int x, int y) {
        if (P.Opener && OnOneSpot(x, y, *P.Opener)) return true;
        return std::any_of(P.Shown.begin(), P.Shown.end(), [&](const TPlaceFrame& f) { return OnOneSpot(x, y, f); });
    };
    if (P.Stored && fits(P.Stored->X, P.Stored->Y) && !taken(P.Stored->X, P.Stored->Y)) return *P.Stored;
    // From its stored place when it has one (taken: by a window of its
    // kind opened before it), else one step from its opener.
    int x = 0, y = 0;
    if (P.Stored) {
        x = P.Stored->X;
        y = P.Stored->Y;
    } else if (P.Opener) {
        x = P.Opener->Left + kPlacementStep;
        y = P.Opener->Top + kPlacementStep;
    } else {
        x = s.Left + kPlacementStep;
        y = s.Top + kPlacementStep;
    }
    // A place beyond the screen starts again at its top left corner, one
    // step further along each time it does.
    int round = 0;
    auto onScreen = [&] {
        if (fits(x, y)) return;
        ++round;
        x = std::min(right, s.Left + (round * kPlacementStep) % std::max(kPlacementStep, right - s.Left + 1));
        y = s.Top;
    };
    // Its first place is moved onto the screen as little as it takes.
    x = std::clamp(x, s.Left, right);
    y = std::clamp(y, s.Top, bottom);
    for (int k = 0; k < 256 && taken(x, y); ++k) {
        x += kPlacementStep;
        y += kPlacementStep;
        onScreen();
    }
    return {std::clamp(x, s.Left, right), std::clamp(y, s.Top, bottom)};
}

TWindowGeometry ReadWindowGeometry(TRegistry& Reg, const std::string& Key, int DefaultWidth, int DefaultHeight) {
    TWindowGeometry g;
    g.Width = DefaultWidth;
    g.Height = DefaultHeight;
    if (!Reg.KeyExists(Key) || !Reg.OpenKey(Key, false)) return g;
    int left = 0, top = 0;
    // A place beyond the desktop (stored on a larger one) is none: the rule
    // places the window by its opener.
    if (Reg.TryReadInteger("Left", left) && Reg.TryReadInteger("Top", top) && left <= DesktopWidth() &&
        top <= DesktopHeight())
        g.Place = TPoint{left, top};
    g.Width = Reg.ReadIntegerDef("Width", DefaultWidth);
    g.Height = Reg.ReadIntegerDef("Height", DefaultHeight);
    Reg.CloseKey();
    return g;
}

bool WriteWindowGeometry(TRegistry& Reg, const std::string& Key, const TForm& Form) {
    if (!Reg.OpenKey(Key, true)) return false;
    const bool ok = Reg.WriteInteger("Left", Form.Left) && Reg.WriteInteger("Top", Form.Top) &&
                    Reg.WriteInteger("Width", Form.Width) && Reg.WriteInteger("Height", Form.Height);
    Reg.CloseKey();
    return ok;
}

void ApplyWindowGeometry(TForm& Form, const TWindowGeometry& G) {
    Form.Width = G.Width;
    Form.Height = G.Height;
    if (G.Place) {
        Form.Left = G.Place->X;
        Form.Top = G.Place->Y;
    }
}

std::optional<TPoint> StoredPlace(const TForm& Form) {
    if (Form.Left == 0 && Form.Top == 0) return std::nullopt;
    return TPoint{Form.Left, Form.Top};
}

}  // namespace lw
