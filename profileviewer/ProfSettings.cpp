/*
 * Moves the viewer's settings between a tProfViewSettings and the registry, and holds helpers for
 * axis ranges, point colours and gradients. Loading and saving share two keys, RegKey with
 * "\System" appended and RegKey itself, and the same value names, so a name changed on one side
 * must change on the other. Loading fills in an empty RegKey for the caller, while saving with an
 * empty one writes nothing and still reports success.
 */
#include "profileviewer/ProfSettings.h"

#include <charconv>
#include <cmath>

#include "toolkit/core/Index.h"
#include "toolkit/core/Registry.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

bool TrueText(const std::string& s) { return s == "true"; }

// Accepts exactly one number with blanks around it: " +12 " gives 12, while "12x" fails because
// parsing must end at the last non-blank. v may already be overwritten when the result is false.
bool ReadNumber(const std::string& s, double& v) {
    const std::size_t b = s.find_first_not_of(' ');
    const std::size_t e = s.find_last_not_of(' ');
    if (b == std::string::npos) return false;
    const char* f = s.data() + b;
    // std::from_chars does not take a leading plus sign, so it is stepped over.
    if (*f == '+') ++f;
    const auto r = std::from_chars(f, s.data() + e + 1, v);
    return r.ec == std::errc() && r.ptr == s.data() + e + 1;
}

}  // namespace

tProfViewSettings LoadProfViewSettings(std::string& RegKey, int DesktopWidth, int DesktopHeight) {
    if (RegKey.empty()) RegKey = ProfileViewerRegKey;
    tProfViewSettings s;
    TRegistry reg;
    if (reg.OpenKey(RegKey + "\\System", true)) {
        s.Left = reg.ReadIntegerDef("Left", 10);
        s.Top = reg.ReadIntegerDef("Top", 10);
        s.Width = reg.ReadIntegerDef("Width", 300);
        s.Height = reg.ReadIntegerDef("Height", 200);
        // The rule of Win_KeepOnDesktop, on the desktop the window is shown on.
        if (s.Left <= 0 || s.Left > DesktopWidth - 50) s.Left = 10;
        // On a desktop 1080 high a Top of 1030 is kept and 1031 becomes 10.
        if (s.Top <= 0 || s.Top > DesktopHeight - 50) s.Top = 10;
        s.StayOnTop = TrueText(reg.ReadStringDef("Stay on top", "false"));
        s.ShowGrid = TrueText(reg.ReadStringDef("Show grid", "true"));
        s.ShowLegend = TrueText(reg.ReadStringDef("Show series legend", "true"));
        const std::string size = reg.ReadStringDef("Cusom size", "600,400");
        const std::size_t c = size.find(',');
        // Without a comma c is npos and the whole text is the width, so "800" gives 800 by the
        // default 400.
        s.EditWidth = size.substr(0, c);
        s.EditHeight = c == std::string::npos ? std::string() : size.substr(c + 1);
        if (s.EditWidth.empty()) s.EditWidth = "600";
        if (s.EditHeight.empty()) s.EditHeight = "400";
        const std::string prefs = reg.ReadStringDef("Chart Preferences", "");
        std::size_t b = 0;
        // Entries are separated by "||". One with another key, without "=" or with an unreadable
        // number is passed over, and the last readable Color wins.
        while (b < prefs.size()) {
            std::size_t e = prefs.find("||", b);
            const std::string item = prefs.substr(b, e == std::string::npos ? std::string::npos : e - b);
            const std::size_t eq = item.find('=');
            std::string key = LowerCaseAscii(item.substr(0, eq));
            double v = 0;
            if (key == "color" && eq != std::string::npos && ReadNumber(item.substr(eq + 1), v)) {
                s.HasChartColor = true;
                s.ChartColor = TColor(std::llround(v));
            }
            if (e == std::string::npos) break;
            b = e + 2;
        }
        reg.CloseKey();
    }
    if (reg.OpenKey(RegKey, true)) {
        s.ShowToolBox = reg.ReadStringDef("Show tool box", "no") == "yes";
        for (int k = 1; k <= 24; ++k) {
            const int v = reg.ReadIntegerDef("Custom color " + std::to_string(k), 0);
            s.CustomColors[ix(k - 1)] = v > 0 ? v : 0;
        }
        reg.CloseKey();
    }
    return s;
}

bool SaveProfViewSettings(const std::string& RegKey, const tProfViewSettings& S) {
    if (RegKey.empty()) return true;
    TRegistry reg;
    bool ok = reg.OpenKey(RegKey + "\\System", true);
    if (ok) {
        // The chain stops at the first failed write; values written before it stay in the store.
        ok = reg.WriteInteger("Left", S.Left) && reg.WriteInteger("Top", S.Top) &&
             reg.WriteInteger("Width", S.Width) && reg.WriteInteger("Height", S.Height) &&
             reg.WriteString("Stay on top", S.StayOnTop ? "true" : "false") &&
             reg.WriteString("Show grid", S.ShowGrid ? "true" : "false") &&
             reg.WriteString("Show series legend", S.ShowLegend ? "true" : "false") &&
             reg.WriteString("Cusom size", S.EditWidth + "," + S.EditHeight) &&
             reg.WriteString("Chart Preferences", "Color=" + std::to_string(S.ChartColor));
        reg.CloseKey();
    }
    // The second key is opened only after the first was written in full, so any earlier failure
    // ends in false.
    if (ok && reg.OpenKey(RegKey, true)) {
        ok = reg.WriteString("Show tool box", S.ShowToolBox ? "yes" : "no");
        for (int k = 1; ok && k <= 24; ++k) {
            ok = reg.WriteInteger("Custom color " + std::to_string(k), S.CustomColors[ix(k - 1)]);
        }
        reg.CloseKey();
    } else {
        ok = false;
    }
    return ok;
}

bool ApplyAxisScaling(TChartAxis& Axis, const std::string& Answer) {
    std::string a = LowerCaseAscii(Answer);
    // The test for a non-blank comes first because substr would throw on npos. Only four letters
    // are compared, so " Automatic" matches too.
    if (a.find_first_not_of(' ') != std::string::npos && a.substr(a.find_first_not_of(' '), 4) == "auto") {
        Axis.Automatic = Axis.AutomaticMinimum = Axis.AutomaticMaximum = true;
        return true;
    }
    const std::size_t c = a.find(',');
    double lo = 0, hi = 0;
    // Writing !(lo < hi) also refuses NaN, which lo >= hi would let through. "1,5,7" fails because
    // "5,7" is not one number.
    if (c == std::string::npos || !ReadNumber(a.substr(0, c), lo) || !ReadNumber(a.substr(c + 1), hi) || !(lo < hi)) {
        return false;
    }
    Axis.SetMinMax(lo, hi);
    return true;
}

void SetIndividualDPColors(TChart& Chart, int SID, const std::vector<bool>& Flags, TColor Color) {
    if (SID < 1 || SID > Chart.SeriesCount()) return;
    TChartSeries& s = Chart.Series(SID - 1);
    // Point k counts from the last point: 1 is the last, n the first.
    const int n = s.Count();
    // With n = 5, Flags[1] colours Points[4] and Flags[5] colours Points[0]. Flags[0] is not read,
    // and points beyond the end of Flags keep their colour.
    for (int k = 1; k <= n && k < isize(Flags); ++k) {
        if (Flags[ix(k)]) s.Points[ix(n - k)].Color = Color;
    }
    Chart.Invalidate();
}

TColor GradientColor(TColor L, TColor M, int i, int n) {
    if (n <= 0) return L;
    TColor out = 0;
    // Each of the three low bytes is blended by itself. From 0 to 255 with n = 4, i = 1 gives
    // 63.75, rounded to 64; the clamp keeps an i outside 0..n from spilling into the next byte.
    for (int shift = 0; shift <= 16; shift += 8) {
        const double l = double((L >> shift) & 0xFF), m = double((M >> shift) & 0xFF);
        const double v = std::nearbyint(l + (m - l) / n * i);
        out |= TColor(std::clamp(v, 0.0, 255.0)) << shift;
    }
    return out;
}

}  // namespace lw
