// The profile viewer's settings in the settings store (under RegKey, by
// default "\Software\VEXO\GenericChart"), the axis scaling answer and the
// individual point colours.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "toolkit/chart/Chart.h"

namespace lw {

constexpr const char* ProfileViewerRegKey = "\\Software\\VEXO\\GenericChart";

struct tProfViewSettings {
    int Left = 10, Top = 10, Width = 300, Height = 200;
    bool StayOnTop = false;
    bool ShowGrid = true;
    bool ShowLegend = true;
    std::string EditWidth = "600", EditHeight = "400";  // "Cusom size"
    bool HasChartColor = false;
    TColor ChartColor = clWhite;  // "Chart Preferences" Color=
    bool ShowToolBox = false;
    std::array<int, 24> CustomColors{};  // 0: the panel keeps its colour
};

// Reads the settings; a missing value gives its default. An empty RegKey
// becomes ProfileViewerRegKey. The stored position is kept on the desktop:
// a left (top) edge of 0 or below, or above the desktop width (height) minus
// 50, becomes 10, so that the window's corner can be reached.
tProfViewSettings LoadProfViewSettings(std::string& RegKey, int DesktopWidth = 1 << 20, int DesktopHeight = 1 << 20);
// Writes them (nothing when RegKey is empty); false when the store fails.
bool SaveProfViewSettings(const std::string& RegKey, const tProfViewSettings& S);

// The scaling answer for an axis: "auto" switches the automatic range on;
// "min,max" sets both ends at once. False, and the axis unchanged, for an
// answer without two numbers or with an empty range (min not below max).
bool ApplyAxisScaling(TChartAxis& Axis, const std::string& Answer);

// Gives the points numbered in Flags (1-based: Flags[k] for point k,
// counted from the last point, which is 1) the colour Color; series SID is
// 1-based.
void SetIndividualDPColors(TChart& Chart, int SID, const std::vector<bool>& Flags, TColor Color);

// The "Gradient" colours: series i of n gets L + (M - L) / n * i per byte.
TColor GradientColor(TColor L, TColor M, int i, int n);

}  // namespace lw
