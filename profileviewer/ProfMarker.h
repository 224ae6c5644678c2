// Overlays of the profile chart: bands, vertical and horizontal dividers,
// symbol markers and free text labels. Marker commands ("vdiv=x1=100;
// title=chr1", "band=y1=1000;y2=3000;brushcolor=yellow", "clear=m") fill
// the lists; DrawOverlays paints them before the chart's axes.
//
//   tProfileOverlays ov;
//   CommandInterpreter(ov, "vdiv=x1=50;y1=10%;y2=90%");
//   chart.OnBeforeDrawAxes = [&](TChart& c, TCanvas& cv) { DrawOverlays(c, cv, ov); };
#pragma once

#include <string>
#include <vector>

#include "toolkit/chart/Chart.h"

namespace lw {

// One overlay (or, as the defaults, the current values of the command keys).
struct tVEXO_Profile_Marker_Rec {
    float pos = 0;  // x at which a vertical divider is drawn (x1)
    float x1 = 0, x2 = 0;
    float y1 = 0, y2 = 0;  // axis units, or percent of the y axis with py
    float aSize = 0;
    float ori = 0;
    TColor BrushColor = clWhite;
    TColor PenColor = clBlack;
    TPenStyle PenStyle = psSolid;
    int MType = 0;  // 0 none, 1 line, 2 down triangle, 3 up triangle, 4 diamond, 5 box, 6 circle, 100 big box
    int Penwidth = 1;
    int SizeX = 0, SizeY = 0;
    bool px = false, py = false;
    std::string Name;
};
using tVEXO_Profile_Marker = std::vector<tVEXO_Profile_Marker_Rec>;

// The command keys' current values.
struct tMarkerDefaults : tVEXO_Profile_Marker_Rec {
    float xscale = 1;
    int Symbol = 0;
    int Size = 0;
};

struct tChartLabel {
    float X = 0, y = 0;
    std::string HAlign, VAlign, text, Face, Style;
    TColor TextColor = clBlack, BGColor = clWhite;
    int Size = 8;
};

struct tProfileOverlays {
    tVEXO_Profile_Marker Band, HDiv, VDiv, Marker;
    std::vector<tChartLabel> ChartLabels;
    tMarkerDefaults MarkerDefaults;

    int BandNum() const { return int(Band.size()); }
    int HDivNum() const { return int(HDiv.size()); }
    int VDivNum() const { return int(VDiv.size()); }
    int MarkerNum() const { return int(Marker.size()); }
    int LabelNum() const { return int(ChartLabels.size()); }
    // The four overlay lists emptied (labels and defaults stay).
    void ClearAll();
    // The defaults a profile or marker file starts from: white brush, black
    // solid pen of width 1, symbols 5 x 5, no percent, no name, x scale 1.
    void ResetDefaults();
};

// Carries out one marker command (empty or "#..." does nothing). The kinds
// are "vdiv", "band", "hdiv", "marker" and "clear"; keys given stay in the
// defaults for later commands; "title=" holds for this command only.
// "clear" (or "clear=all") empties every list; otherwise every one of the
// words band, hdiv, vdiv, marker (or a first letter b, h, v, m) that the
// rest names empties that list, so "clear=hdiv,vdiv" clears both.
// A first item that is a bare number is the divider's place (x1 of a
// vertical, y1 of a horizontal divider).
void CommandInterpreter(tProfileOverlays& O, const std::string& hs);

// The "Clear marker" box's answer: each of band, hdiv, vdiv, marker named in
// it empties that list; "all" or empty empties all four.
void ClearMarkers(tProfileOverlays& O, const std::string& Answer);

// The Set-marker presets by menu tag 1..4 (vertical divider, band,
// horizontal divider, symbol marker), and the command kind for each tag.
const char* MarkerPreset(int Tag);
const char* MarkerKind(int Tag);

// Paints bands, zero lines, vertical and horizontal dividers, symbol markers
// and labels on the chart's canvas (the chart's before-draw-axes step).
void DrawOverlays(TChart& Chart, TCanvas& C, const tProfileOverlays& O);

}  // namespace lw
