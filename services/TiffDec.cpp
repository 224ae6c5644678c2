/*
 * Defines the state that is shared across the program, such as preferences, scripts, file names
 * and an abort flag, and gives a preferences record its built-in values. Two of the file names are
 * references, so a change through either name shows in both.
 */
#include "services/TiffDec.h"

#include <algorithm>
#include <cstring>
#include <memory>


namespace lw {

tPreferences Preferences;
std::array<tScriptSet, 6> ScriptStore;
tTiffs Tiffs;
// Atomic, so one thread can set it while another polls it without a lock.
std::atomic<bool> AbortRequested{false};

std::string ViewerIniFileName;
std::string ViewImageFileName;
std::string& ScriptFileName = ViewImageFileName;
std::string HelpFileName;
std::string& ViewerHelpFile = HelpFileName;
std::string ClusterToolPath;

void tShortString::Assign(std::string_view S) {
    // A longer text is cut to the array's size. No terminator is added and old bytes stay behind
    // the new ones, so readers must go by Length.
    const std::size_t n = std::min<std::size_t>(S.size(), sizeof(Chars));
    std::memcpy(Chars, S.data(), n);
    Length = static_cast<std::uint8_t>(n);
}

namespace {

constexpr std::int32_t Grey = 0x999999;
constexpr std::int32_t Magenta = 0xFF00FF;

// Blue shades of control groups 1..15 (0x00BBGGRR: blue in the high byte).
std::int32_t ControlDefault(int group) {
    // Group must be at least 1, as group - 1 is the index; groups from 5 up share the last shade.
    static const std::int32_t first[4] = {0xFF0000, 0xDF0000, 0xBF0000, 0x9F0000};
    return group <= 4 ? first[group - 1] : 0x7F0000;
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
    if (FileName.empty()) return;

    // The file is not read yet: a missing file gives the class table's colours.
    for (int g = 1; g <= 15; ++g) P.Colour[2 + g] = ControlDefault(g);
    for (int q = 1; q <= 5; ++q) P.Colour[18 + q] = 237 + 3 * q;
    P.Colour[24] = 0x7F0000;
    for (int i = 0; i <= 30; ++i) {
        P.PenSize[i] = 1;
        P.MarkerSize[i] = 2;
        P.Name[i].clear();
    }
    P.ViewGrids = P.ViewSpotRings = P.ViewGridNames = P.ViewQualityMarker = true;
    P.ViewSpotNames = false;
    P.LogScaling = false;
}

}  // namespace lw
