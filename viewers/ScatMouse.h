// Mouse and keyboard of the scatter plot as plain operations on its data:
// spots picked by clicks, rectangles and ratio/intensity bands, zoom, the
// name nudges and the key commands. Every point maps through the axes the
// last paint showed (ShownLog, Scales, Rip, Zoom, offsets), so linear, log,
// rank and asymmetric axes pick what they show.
#pragma once

#include <string>

#include "toolkit/core/Types.h"
#include "viewers/ScatData.h"

namespace lw {

// Window position of spot s as painted (unrounded). False for a spot the
// data sets do not hold.
bool ScatterSpotPixel(const tScatterPlotData& P, int s, long double& px, long double& py);
// The value the axes show at window column x / row y.
long double ScatterValueAtX(const tScatterPlotData& P, long double x);
long double ScatterValueAtY(const tScatterPlotData& P, long double y);
// Whether (x, y) lies in the plot area (bounds included).
bool InPlotArea(const tScatterPlotData& P, int x, int y);

// Selection marks (bit 0 of a spot's flag word).
bool IsSelected(const tScatterPlotData& P, int s);
void SetSelected(tScatterPlotData& P, int s, bool on);
void ClearSelection(tScatterPlotData& P);
int SelectedCount(const tScatterPlotData& P);

// The spot with the highest number within 2 pixels of (x, y); 0 when none.
int ScatterHitSpot(const tScatterPlotData& P, int x, int y);

// What a press asks of the window.
enum class tScatterPress { Nothing, AxesMenu, PlotMenu, Painted };

// Press at (x, y). Below the plot: TheAxes 1 and the axes menu; left of it:
// TheAxes 2. Left single click picks a spot (Ctrl adds), double click picks
// every spot of the hit spot's name, right button asks for the plot menu.
tScatterPress ScatterMouseDown(tScatterPlotData& P, TMouseButton B, TShiftState Shift, bool Double, int x,
                               int y);
// Move with the left button held: the drag's current corner. BandShape picks
// the ratio/intensity band instead of the rectangle.
void ScatterMouseMove(tScatterPlotData& P, bool LeftHeld, bool BandShape, int x, int y);
// Release: selects the spots in the rectangle or band (Ctrl keeps the old
// marks) and ends the drag. The number of spots found, or -1 when the release
// selected nothing (no drag, a point, or a band with a zero corner, which
// ends the drag without selecting).
int ScatterMouseUp(tScatterPlotData& P, TShiftState Shift);

// What the status bar shows for the spot under the mouse: the last spot in
// spot order near (x, y) (within X0 / 30 and Y0 / 30 of the values under
// the mouse on a logarithmic axis, 3 pixels on any other axis).
struct tScatterSpotInfo {
    int Spot = 0;        // 0: no spot near
    std::string Values;  // "I1/I2=   xxx.xx,   yyy.yy, R= r.rr"
    std::string Id;      // "Spot-ID=n"
    std::string Name;    // the spot's name ("" when none)
    std::string Hint() const { return Name + "\n" + Values; }
};
tScatterSpotInfo ScatterSpotInfo(const tScatterPlotData& P, int x, int y);

// Zoom in doubles Zoom and the offsets; zoom out halves them (nothing at 1).
void ScatterZoomIn(tScatterPlotData& P);
void ScatterZoomOut(tScatterPlotData& P);
// Moves the names of the selected spots by (dx, dy); (10000, 10000) puts
// them back at the default position.
void AdjustSpotName(tScatterPlotData& P, int dx, int dy);
// Key commands that need no window (the nudges, zoom, arrows, Delete, Ctrl+A,
// Ctrl+K). False for keys it does not serve.
bool ScatterKey(tScatterPlotData& P, WORD Key, TShiftState Shift);

}  // namespace lw
