// Shared array-analysis records: display preferences of spot classes, the
// viewer script store, per-spot comments, the abort flag and the shared
// setting strings that the main window and the viewers read.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/TextHelpers.h"
#include "toolkit/core/AbortFlag.h"

namespace lw {

// Number of display classes (indices 0..100). Classes 1..30 carry meaning:
// 1 normal spots, 2 grid, 3..17 control groups 1..15, 18 selected spots,
// 19..23 quality classes 1..5, 24 spot comments, 25..30 spare.
constexpr int PrefClassCount = 101;

// Display preferences per spot class; colours are 0x00BBGGRR.
struct tPreferences {
    std::array<std::int32_t, PrefClassCount> Colour{};
    std::array<std::int32_t, PrefClassCount> PenSize{};
    std::array<std::int32_t, PrefClassCount> MarkerSize{};
    std::array<std::int32_t, PrefClassCount> Marker{};
    std::array<std::string, PrefClassCount> Name{};
    bool ViewGrids = false;
    bool ViewSpotRings = false;
    bool ViewGridNames = false;
    bool ViewQualityMarker = false;
    bool ViewSpotNames = false;
    bool LogScaling = false;
};

// The one shared preferences record.
extern tPreferences Preferences;

// Sets P to the built-in defaults and, when FileName is not empty, reads the
// section "Preferences" of that INI file into it. A bare name (no folder) is
// looked up in the configuration folder. A missing file gives the defaults of
// the class table.
void Prefs_ReadIni(tPreferences& P, const std::string& FileName);

// One stored viewer script.
constexpr int ScriptCommandSlots = 4001;  // Commands[0..4000]
constexpr int ScriptParameterSlots = 11;  // Parameter[0..10]
struct tScriptSet {
    std::vector<std::string> Commands = std::vector<std::string>(ScriptCommandSlots);
    bool Silent = false;
    std::int32_t CommandNumber = 0;
    std::int32_t LastCommand = 0;
    std::string Name;
    std::array<std::string, ScriptParameterSlots> Parameter{};
};

// Six script sets, all empty at start.
extern std::array<tScriptSet, 6> ScriptStore;

// A fixed 256-byte short string: a length byte and up to 255 bytes.
struct tShortString {
    std::uint8_t Length = 0;
    char Chars[255] = {};

    std::string Str() const { return std::string(Chars, Length); }
    // Stores S, cut to 255 bytes.
    void Assign(std::string_view S);
};
static_assert(sizeof(tShortString) == 256, "a short string is 256 bytes");

// Per-spot comments: entries 0..250000; a block is allocated by its owner for
// its own spot count and addressed through pComments from index 1.
constexpr int CommentSlots = 250001;
using tComments = std::array<tShortString, CommentSlots>;
using pComments = tShortString*;

// Histogram-like integer block (label offsets of the scatter plot) and the
// 16-bit count block of the multi channel analyzer; owners allocate blocks
// for their own counts, which may exceed the declared bound.
using tHistogram = std::array<std::int32_t, 65541>;
using pHistogram = std::int32_t*;
using twBuffer = std::array<std::uint16_t, 101001>;
using pwBuffer = std::uint16_t*;

// Image-set record of an imaging program of the family. Only the handle of
// that program's image window is read; nothing in this program sets it, so it
// stays 0 and notifications to it reach no window.
struct tTiffs {
    int Handle = 0;
};
extern tTiffs Tiffs;

// Grid record of an imaging host: grid count, spots per grid and one value per
// spot (grid g, spot s at index (g - 1) * SpotsPerGrid + s - 1). Nothing in
// this program fills one.
struct tGrids {
    std::int32_t GridNumber = 0;
    std::int32_t SpotsPerGrid = 0;
    std::vector<float> SpotValue;
};

// The shared abort flag AbortRequested lives in toolkit/core/AbortFlag.h.

// Shared setting strings, all empty at start.
extern std::string ViewerIniFileName;  // never set: those viewers keep no settings
extern std::string ViewImageFileName;  // file name for saving a view as an image
extern std::string& ScriptFileName;    // the same string, under the viewers' name
extern std::string HelpFileName;       // help file of the viewers (empty: none)
extern std::string& ViewerHelpFile;    // the same string, under the viewers' name
extern std::string ClusterToolPath;    // external cluster tool (empty: not started)

}  // namespace lw
