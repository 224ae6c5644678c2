// Painting of the scatter plot: frame, scaling, spots in three passes, the
// normalisation curve, clusters, spot names, axis ticks and labels, the
// regulation and regression lines. Plain code on a canvas; the window passes
// the check marks of its menus in tScatterPaintOptions.
#pragma once

#include <cstdint>
#include <functional>

#include "toolkit/canvas/Graphics.h"
#include "viewers/ScatData.h"

namespace lw {

struct tScatterPaintOptions {
    bool ViewFileNames = true;    // axes pop-up "&View file names"
    bool FullFileNames = false;   // "Fu&ll file names"
    bool ViewNormLines = false;   // "&Norm lines"
    bool ViewCluster = true;      // "&Cluster" / "&View"
    bool ViewNames = false;       // "View Names"
    bool UseGroupColor = false;   // "Use group color"
    bool FoldRatio = false;       // "&Fold Ratio"
    bool SDevLines = false;       // "&S-Dev"
    bool VScrollVisible = false;  // the vertical scroll bar is shown
    TColor WindowColor = clBtnFace;
    TColor FaceColor = clBtnFace;
    // Asked every few thousand spots with the work done since (a tAbortPoll):
    // true stops the paint before its next spot. Empty: the paint runs whole.
    std::function<bool(std::uint64_t Work)> Stop;
};

// Where painting places the scroll bars.
struct tScatterScrollPlacement {
    int HLeft = 0, HTop = 0, HWidth = 0, HMax = 0;
    int VLeft = 0, VTop = 0, VHeight = 0, VMax = 0;
    // The paint was stopped among its spots (Options.Stop): the scales are
    // whole, the picture is not and wants painting again.
    bool Stopped = false;
};

// Paints the whole plot on C. Sets P.TheMax, P.DP2Process, P.ShownLog and
// P.Scales; LinLog stays as the user set it.
tScatterScrollPlacement ScatterPlot_Paint(tScatterPlotData& P, const tScatterPaintOptions& O, TCanvas& C,
                                          int ClientWidth);

// The marker of display class PID (shared preferences) at (X, Y).
void PlotMarker(TCanvas& C, int X, int Y, int PID);

// A data set's name as the axis title shows it: every file path in it
// reduced to its file name and extension, also in the Data view's names that
// join two columns ("<c1> x <c2>", "log2 ratio <c1> /  <c2>").
std::string ShownSetName(const std::string& Name);

// The normalisation summary line of the process history ("" when none).
std::string NormalisationSummary(const tScatterPlotData& P);

}  // namespace lw
