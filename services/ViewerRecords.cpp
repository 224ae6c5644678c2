/*
 * Holds the shared preferences, scripts and file names, and loads preferences from an ini file.
 * Prefs_ReadIni first gives entries 1 to 30 plain defaults, then reads colours and markers key by
 * key, each with its own default for a missing key. Pen sizes, marker sizes and names are set back
 * at the end, and the view switches come last.
 */
#include "services/ViewerRecords.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "toolkit/core/Files.h"
#include "toolkit/core/IniFiles.h"
#include "toolkit/core/Registry.h"

namespace lw {

tPreferences Preferences;
std::array<tScriptSet, 6> ScriptStore;
tTiffs Tiffs;

std::string ViewerIniFileName;
std::string ViewImageFileName;
// A second name for the same string, not a copy: assigning to either one changes both.
std::string& ScriptFileName = ViewImageFileName;
std::string HelpFileName;
std::string& ViewerHelpFile = HelpFileName;
std::string ClusterToolPath;

void tShortString::Assign(std::string_view S) {
    // Text beyond the array's size is dropped without notice; Length holds what was kept.
    const std::size_t n = std::min<std::size_t>(S.size(), sizeof(Chars));
    std::memcpy(Chars, S.data(), n);
    Length = static_cast<std::uint8_t>(n);
}

namespace {

constexpr std::int32_t Grey = 0x999999;
constexpr std::int32_t Magenta = 0xFF00FF;
constexpr const char* Section = "Preferences";

// Blue shades of control groups 1..15 (0x00BBGGRR: blue in the high byte).
std::int32_t ControlDefault(int group) {
    static const std::int32_t first[4] = {0xFF0000, 0xDF0000, 0xBF0000, 0x9F0000};
    return group <= 4 ? first[group - 1] : 0x7F0000;
}

// A bare name is looked up in the configuration folder.
std::string ResolveIniName(const std::string& FileName) {
    // A name with a slash, even a relative one like "./a.ini", is used as it stands.
    if (FileName.find('/') != std::string::npos) return FileName;
    return IncludeTrailingPathDelimiter(ConfigFolder(false)) + FileName;
}

}  // namespace

void Prefs_ReadIni(tPreferences& P, const std::string& FileName) {
    for (int i = 1; i <= 30; ++i) {
        P.Colour[i] = Grey;
        P.PenSize[i] = 1;
        P.MarkerSize[i] = 2;
        P.Name[i].clear();
        P.Marker[i] = 1;
    }
    P.Colour[18] = Magenta;
    // Without a name only the defaults above apply: the view switches, LogScaling and entry 0 keep
    // what P held before.
    if (FileName.empty()) return;

    TIniFile ini(ResolveIniName(FileName));
    P.Colour[1] = ini.ReadInteger(Section, "Spot ring colour", Grey);
    P.Marker[1] = ini.ReadInteger(Section, "Normal spot marker", 1);
    P.Colour[2] = ini.ReadInteger(Section, "Grid colour", Grey);
    for (int g = 1; g <= 15; ++g) {
        const std::string n = std::to_string(g);
        // Groups 1 to 15 fill entries 3 to 17, after the spot ring in 1 and the grid in 2. The key
        // carries the group's number, not the entry's: "Control 1 colour" goes to entry 3.
        P.Colour[2 + g] = ini.ReadInteger(Section, "Control " + n + " colour", ControlDefault(g));
        P.Marker[2 + g] = ini.ReadInteger(Section, "Control " + n + " marker", 1);
    }
    P.Colour[18] = ini.ReadInteger(Section, "Selected colour", Magenta);
    P.Marker[18] = ini.ReadInteger(Section, "Selected spot marker", 1);
    for (int q = 1; q <= 5; ++q) {
        const std::string n = std::to_string(q);
        // Qualities 1 to 5 fill entries 19 to 23, with defaults from 240 to 252 in steps of 3.
        P.Colour[18 + q] = ini.ReadInteger(Section, "Quality " + n + " colour", 237 + 3 * q);
        P.Marker[18 + q] = ini.ReadInteger(Section, "Quality " + n + " marker", 1);
    }
    // The last entry taken from the file; 25 to 30 keep the grey and the marker 1 set at the
    // start.
    P.Colour[24] = ini.ReadInteger(Section, "Spot comments", 0x7F0000);

    // Sizes and names never come from the file.
    for (int i = 0; i <= 30; ++i) {
        P.PenSize[i] = 1;
        P.MarkerSize[i] = 2;
        P.Name[i].clear();
    }

    // The switches compare case-sensitively.
    auto yes = [&](const char* key, const char* def) { return ini.ReadString(Section, key, def) == "yes"; };
    // A missing key takes the default and so switches this on, but a value such as "Yes" or "1"
    // switches it off.
    P.ViewGrids = yes("Image view, view grids", "yes");
    P.ViewSpotRings = yes("Image view, view spot rings", "yes");
    P.ViewGridNames = yes("Image view, view grid names", "yes");
    P.ViewQualityMarker = yes("Image view, view quality marker", "yes");
    P.ViewSpotNames = yes("Image view, view spotnames", "no");
    // Any value other than exactly "log" gives linear scaling.
    P.LogScaling = ini.ReadString(Section, "Image view, scaling", "linear") == "log";
}

}  // namespace lw
