// The profile viewer's texts: profile files (every series with its points,
// then the overlays), marker files (the overlays alone), the sectioned
// overlay-and-data text, the clipboard profile text, the colour list and the
// divider list. Each reads and writes plain text so that the window's menus
// and the tests use them alike.
//
//   std::string t = ProfileToText(chart, overlays);
//   tStatus st = ProfileFromText(chart2, overlays2, t, true, 1);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "profileviewer/ProfMarker.h"
#include "toolkit/chart/Chart.h"
#include "toolkit/core/Status.h"

namespace lw {

constexpr const char* ProfileHeader = "<VEXO_Profileviewer_V1.00a>";
constexpr const char* MarkerHeader = "<VEXO_Profileviewer_Marker_V1.00a>";

// A number in fixed notation with "." and at least five decimals, more when
// five would not give the single-precision value back (so small values do
// not turn to 0); never an exponent.
std::string FixedText(double V, int MinDecimals = 5);

// The profile file text: header, each series (title, colour, width, kind,
// pen style, points "x;y;label;"), then the overlay sections. Lines end in
// CR LF except the last. Kinds the reader knows are written by name (area
// kinds as "area", "horizarea", "horizbar", which older readers take as
// line); the pen style goes into a "<penstyle>" line older readers skip.
std::string ProfileToText(const TChart& Chart, const tProfileOverlays& O);
// The marker file text: header and the overlay sections.
std::string MarkerToText(const tProfileOverlays& O);
// The overlay sections alone ("<band>" .. "</vdiv>", "<marker>"), each only
// when it has entries; every line ends in CR LF. An entry placed at no number
// (beyond single precision's range) cannot be drawn and is not written; a
// load leaves such entries out too, so a saved file loads back to itself.
std::string OverlaySections(const tProfileOverlays& O);

// Reads a profile (Mode 1) or marker (Mode 2) file text. The header is
// checked first: a text without it changes nothing and returns BadInput with
// "Invalid file format !!". aNew then empties the chart and the overlays
// (Mode 1) or the overlays (Mode 2). A text that gives no value (empty, no
// text, a header alone, no point present and no overlay) changes nothing
// either: the refusal of a load, naming Source (the file).
tStatus ProfileFromText(TChart& Chart, tProfileOverlays& O, const std::string& Text, bool aNew, int Mode,
                        const std::string& Source = {});

// The files. Saving appends ".txt" when the name has no extension (the name
// used goes to Written) and reports a failure to create or write the file
// (WriteError); a file that cannot be read is a ReadError.
tStatus SaveChart_Data(const TChart& Chart, const tProfileOverlays& O, const std::string& FN,
                       std::string* Written = nullptr);
tStatus SaveMarkerFile(const tProfileOverlays& O, const std::string& FN, std::string* Written = nullptr);
tStatus File_OpenProfileViewer(TChart& Chart, tProfileOverlays& O, const std::string& FN, bool aNew, int Mode);
// Loads the chart's own file; a file that does not load, or that gives no
// point present, leaves the chart as it was.
tStatus File_OpenTee(TChart& Chart, const std::string& FN);

// The file name with ".txt" appended when it has no extension.
std::string WithTxtExtension(const std::string& FN);
// Splits text into lines at LF, dropping CR.
std::vector<std::string> TextLines(const std::string& Text);

// The sectioned text ("vexo_profileviewer" first line; sections
// "type=text", "type=horizontal_divider", "type=vertical_divider",
// "type=marker", "seriesdata"). Lines[0] is the first line. Log receives the
// marker listing. SectionNumber is set when a divider section asks for the
// navigation controls.
// Values counts what was read: labels, dividers, markers and the points
// present; ReplacesSeries says that a data section replaced the series.
struct tSectionedResult {
    std::vector<std::string> Log;
    bool SectionNumber = false;
    std::size_t Values = 0;
    bool ReplacesSeries = false;
};
tSectionedResult ReadSectionedText(TChart& Chart, tProfileOverlays& O, const std::vector<std::string>& Lines);
// Whether the first line (or head) begins with "vexo_profileviewer" and
// whether it names a macro.
bool IsSectionedHead(const std::string& Head);
bool IsMacroHead(const std::string& Head);

// The clipboard profile text of the series First..Last (0-based): names
// line, then per series "Format:LinePenColor=<colour>;", the x line, the
// title and y line; seven decimals; lines end in LF.
std::string CopyDataText(const TChart& Chart, const std::vector<std::string>& Names, int First, int Last);
// Adds the series of a clipboard profile text; the number added.
// Status gets the progress every 10,000 points ("Parsing", the title, the
// count and the share done).
int PasteProfileText(TChart& Chart, const std::string& Text,
                     const std::function<void(const std::string&)>& Status = {});
// The y values as one line per point (AsColumn) or one line per series, TAB
// between values, CR LF after every line.
std::string CopyYValuesText(const TChart& Chart, int First, int Last, bool AsColumn);

// "LineColors.txt": one decimal colour per series; loading sets the colour
// of each series whose line holds a whole number (the number it set).
std::string ColorsToText(const TChart& Chart);
int ColorsFromText(TChart& Chart, const std::string& Text);

// The divider list: vertical dividers (and, after "horizontal divider" or
// "marker" lines, those kinds) from "item=name;a;b;c;d;style|color=..:penwidth=.."
// lines. The vertical-divider list is emptied first; the other lists keep
// their entries. Mode is the kind before any kind line (1 vertical). The
// number of dividers and markers read.
int Divider_Load(tProfileOverlays& O, const std::vector<std::string>& Lines, int Mode = 1);

// The menu's demonstration series (r gives the uniform numbers for Demo3).
void AddDemoData(TChart& Chart, unsigned Seed = 1);

// Pasted x labels: manual bottom-axis labels, line i of the text for label i.
void PasteXLabels(TChart& Chart, const std::string& Text);

}  // namespace lw
