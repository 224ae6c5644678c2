// Where a new window opens: the one rule of every window that is neither
// the main window nor a dialog, asked by the screen as it first shows the
// window. A viewer never places itself: it states its size, and its stored
// place when it has one (TWindowGeometry).
//   - never on its opener's spot nor on another shown window's (a spot is a
//     frame's top left corner, within a few pixels);
//   - offset from its opener by one step, and from the window opened last
//     there: a spot that is taken moves it on by one step;
//   - the whole frame on the screen: its first place is moved onto it as
//     little as it takes; a step that would reach beyond it starts again
//     at the screen's top edge, a step further right each time;
//   - a stored place is kept when it is free and the window fits there.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "toolkit/core/Types.h"

namespace lw {

class TForm;
class TRegistry;

struct TPlaceFrame {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

struct TPlacement {
    TPlaceFrame Screen;                 // the area windows may take
    int Width = 0, Height = 0;          // the new window's frame
    std::optional<TPlaceFrame> Opener;  // the frame of the window that opened it
    std::vector<TPlaceFrame> Shown;     // the other windows shown (the opener too)
    std::optional<TPoint> Stored;       // its stored place
};

inline constexpr int kPlacementStep = 32;
// Two frames within this many pixels (both ways together) are on one spot.
inline constexpr int kPlacementNear = 6;

// The new window's frame's top left corner.
TPoint PlaceNewWindow(const TPlacement& P);

// ---- The one stored-geometry record ----
// A window's place and size under Key\<Section>: "Left", "Top", "Width"
// and "Height". Read gives the size always (the defaults when none is
// stored) and the place only when one is stored within the desktop.
struct TWindowGeometry {
    std::optional<TPoint> Place;
    int Width = 0, Height = 0;
};
TWindowGeometry ReadWindowGeometry(TRegistry& Reg, const std::string& Key, int DefaultWidth, int DefaultHeight);
bool WriteWindowGeometry(TRegistry& Reg, const std::string& Key, const TForm& Form);
// Applies what was read: the form's size, and its place as its stored one
// (the screen then asks the rule with it).
void ApplyWindowGeometry(TForm& Form, const TWindowGeometry& G);
// The stored place of a window about to be shown: its model's Left and
// Top, unless both are 0 (a model that gave it no place).
std::optional<TPoint> StoredPlace(const TForm& Form);

}  // namespace lw
