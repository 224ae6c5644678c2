/*
 * Reads and writes the viewer's series and overlays as text: profile and marker files, sectioned
 * files, divider lists and clipboard tables. Saving turns chart and overlay lists into lines and
 * writes the joined text as a whole. Loading a profile runs a state machine over the lines into a
 * private chart and overlay copy, which reach the caller's objects after a check that values were
 * found. The sectioned reader and the paste functions work on the caller's objects directly. Point
 * values go through the cell codec in both directions, so writer and reader must agree on "NA";
 * settings go through Num.
 */
#include "profileviewer/ProfFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <random>

#include "numeric/CellValue.h"
#include "profileviewer/ProfLimits.h"
#include "profileviewer/ProfSeries.h"
#include "profileviewer/dParaDial.h"
#include "services/LoadCheck.h"
#include "toolkit/chart/ChartFile.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

bool StartsNoCase(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && LowerCaseAscii(s.substr(0, prefix.size())) == LowerCaseAscii(prefix);
}

// A setting's number (a pen width, a colour, a scale; not a point's value):
// leading blanks skipped, "." as decimal point; 0 for a malformed number.
double Num(const std::string& s, bool* Ok = nullptr) {
    const std::size_t b = s.find_first_not_of(" \t");
    double v = 0;
    bool ok = false;
    if (b != std::string::npos) {
        // from_chars takes no leading plus sign, hence the skip below, and reads "." as the
        // decimal point whatever the locale. Text after the number is ignored, so "2;" gives 2. A
        // value beyond the range of double counts as malformed.
        const char* f = s.data() + b;
        if (*f == '+') ++f;
        ok = std::from_chars(f, s.data() + s.size(), v).ec == std::errc();
    }
    if (Ok) *Ok = ok;
    return ok ? v : 0;
}

// A coordinate of an overlay section (a label's place, a rectangle's
// corners): a table cell, read by the cell codec; 0 where it is no number.
double Place(const std::string& s) {
    double v = 0;
    return ReadCellValue(s, v) ? v : 0;
}

// Whether every place an overlay entry is saved with is a number: a place
// beyond single precision's range (or "nan", "inf") cannot be drawn, and
// saved as "NA" it would read back as 0. Such an entry is neither kept by a
// load nor written by a save, so a saved file loads back to itself.
bool Finite(std::initializer_list<float> Places) {
    for (float v : Places)
        if (!std::isfinite(v)) return false;
    return true;
}
bool BandPlaced(const tVEXO_Profile_Marker_Rec& r) { return Finite({r.x1, r.x2, r.y1, r.y2}); }
// A record has more places than a divider is saved with, so each test names just those its section
// writes: x1, x2 and y1 here, pos, y1 and y2 for a vertical divider. A place added to OverlayLines
// has to be added to the matching test.
bool HDivPlaced(const tVEXO_Profile_Marker_Rec& r) { return Finite({r.x1, r.x2, r.y1}); }
bool VDivPlaced(const tVEXO_Profile_Marker_Rec& r) { return Finite({r.pos, r.y1, r.y2}); }
bool MarkerPlaced(const tVEXO_Profile_Marker_Rec& r) { return Finite({r.x1, r.x2, r.y1, r.y2}); }

void DropUnplaced(tProfileOverlays& O) {
    std::erase_if(O.Band, [](const auto& r) { return !BandPlaced(r); });
    std::erase_if(O.HDiv, [](const auto& r) { return !HDivPlaced(r); });
    std::erase_if(O.VDiv, [](const auto& r) { return !VDivPlaced(r); });
    std::erase_if(O.Marker, [](const auto& r) { return !MarkerPlaced(r); });
}

// The entries of the overlay lists (bands, dividers, markers, labels) that
// a save writes.
std::size_t OverlayEntries(const tProfileOverlays& O) {
    auto placed = [](const tVEXO_Profile_Marker& list, bool (*ok)(const tVEXO_Profile_Marker_Rec&)) {
        return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), ok));
    };
    return placed(O.Band, BandPlaced) + placed(O.HDiv, HDivPlaced) + placed(O.VDiv, VDivPlaced) +
           placed(O.Marker, MarkerPlaced) + O.ChartLabels.size();
}

// A missing trailing field reads as empty text, which Num turns into 0 and YNum into a missing
// value, so short lines need no check of their own.
std::string Field(const std::vector<std::string>& f, std::size_t i) { return i < f.size() ? f[i] : std::string(); }

// Pads but does not cut: a text of the full width or more is returned whole, so a long number
// keeps its digits.
std::string RightAligned(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string OverlayNumber(double v) { return RightAligned(FixedText(v), 20); }

std::string PenWidthText(int w) {
    // The width of five is a minimum. The longest int takes 11 characters and the end mark, which
    // 16 bytes hold.
    char b[16];
    std::snprintf(b, sizeof b, "%5d", w);
    return b;
}

const char* SymbolName(int t) {
    switch (t) {
        case 1: return "line";
        case 2: return "downtriangle";
        case 3: return "uptriangle";
        case 4: return "diamond";
        case 6: return "circle";
        case 100: return "bigbox";
        case 0: return "none";
        // Code 5 and every code without a case of its own are written as "box", which SymbolPrefix
        // reads as 5.
        default: return "box";
    }
}

// The series type as profile files name it: "bar" for a (vertical) bar
// series, stacked or not, "line" for every other kind.
std::string KindName(const TChartSeries& s) { return s.Kind == TSeriesKind::Bar ? "bar" : "line"; }

// The comparison is exact, so capitals and blanks matter. On 0 the caller leaves the series as it
// was created, which is a line.
int KindCode(const std::string& v) {
    if (v == "point") return 20;
    if (v == "bar") return 1;
    if (v == "stackedbar") return 11;
    if (v == "stackedbar100") return 12;
    if (v == "fastline") return 4;
    if (v == "pie") return 3;
    if (v == "area") return 30;
    if (v == "horizarea") return 31;
    if (v == "horizbar") return 40;
    return 0;  // "line" and unknown values keep the line series
}

// Joins lines with CR LF, the last without.
std::string JoinCRLF(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        if (i + 1 < lines.size()) out += "\r\n";
    }
    return out;
}

// Through a temporary file in the target folder, renamed into place when
// complete: a failed write leaves the old file as it was.
tStatus WriteFile(const std::string& Path, const std::string& Text) {
    if (WriteFileAtomic(Path, Text)) return {};
    return {tStatusCode::WriteError, "Cannot create \"" + Path + "\""};
}

tStatus ReadFile(const std::string& Path, std::string& Text) {
    // A named pipe is never waited on.
    if (!ReadFileBytes(Path, Text))
        return {tStatusCode::ReadError, "Cannot open \"" + Path + "\": " + FileErrorText(errno)};
    return {};
}

void OverlayLines(const tProfileOverlays& O, std::vector<std::string>& out) {
    // Starts with a ";" and ends without one, so it fits behind any field and the caller adds what
    // follows, be it the next field or the closing ";".
    auto pen = [](const tVEXO_Profile_Marker_Rec& r) {
        return ";penwidth=" + PenWidthText(r.Penwidth) + ";pencolor=" + ColorToRGBText(r.PenColor);
    };
    // The tags are written when at least one entry will stand between them, so a list without
    // placed entries leaves no empty section. The other three lists follow the same rule.
    if (std::any_of(O.Band.begin(), O.Band.end(), BandPlaced)) {
        out.push_back("<band>");
        for (const auto& b : O.Band) {
            if (!BandPlaced(b)) continue;
            out.push_back("x1=" + OverlayNumber(b.x1) + ";x2=" + OverlayNumber(b.x2) + ";y1=" + OverlayNumber(b.y1) +
                          ";y2=" + OverlayNumber(b.y2) + pen(b) + ";brushcolor=" + ColorToRGBText(b.BrushColor) +
                          ";name=" + b.Name + ";");
        }
        out.push_back("</band>");
    }
    if (std::any_of(O.HDiv.begin(), O.HDiv.end(), HDivPlaced)) {
        out.push_back("<hdiv>");
        for (const auto& h : O.HDiv) {
            if (!HDivPlaced(h)) continue;
            out.push_back("x1=" + OverlayNumber(h.x1) + ";x2=" + OverlayNumber(h.x2) + ";y1=" + OverlayNumber(h.y1) +
                          pen(h) + ";title=" + h.Name + ";");
        }
        out.push_back("</hdiv>");
    }
    if (std::any_of(O.VDiv.begin(), O.VDiv.end(), VDivPlaced)) {
        out.push_back("<vdiv>");
        const char* pc = "";
        for (const auto& v : O.VDiv) {
            if (!VDivPlaced(v)) continue;
            // One flag marks both y places with a percent sign. The x place of a vertical divider
            // is taken from pos, although the field is called x1.
            pc = v.py ? "%" : "";
            std::string l = "x1=" + OverlayNumber(v.pos) + ";y1=" + OverlayNumber(v.y1) + pc +
                            ";y2=" + OverlayNumber(v.y2) + pc + pen(v) + ";";
            if (!v.Name.empty()) l += "title=" + v.Name + ";";
            out.push_back(l);
        }
        out.push_back("</vdiv>");
    }
    if (std::any_of(O.Marker.begin(), O.Marker.end(), MarkerPlaced)) {
        out.push_back("<marker>");
        for (const auto& m : O.Marker) {
            if (!MarkerPlaced(m)) continue;
            // px covers both x places and py both y places, so a marker cannot mix plain and
            // percent values on one axis.
            const char* xp = m.px ? "%" : "";
            const char* yp = m.py ? "%" : "";
            std::string l = "x1=" + OverlayNumber(m.x1) + xp + ";x2=" + OverlayNumber(m.x2) + xp +
                            ";y1=" + OverlayNumber(m.y1) + yp + ";y2=" + OverlayNumber(m.y2) + yp +
                            ";symbol=" + SymbolName(m.MType) + ";sizex=" + std::to_string(m.SizeX) +
                            ";sizey=" + std::to_string(m.SizeY) + pen(m) +
                            ";brushcolor=" + ColorToRGBText(m.BrushColor) + ";";
            if (!m.Name.empty()) l += "title=" + m.Name + ";";
            out.push_back(l);
        }
        out.push_back("</marker>");
    }
}

}  // namespace

// Finds the fewest decimals, from MinDecimals up, with which V reads back as the same float.
// Starting at 5, 0.000012 first gives "0.00001", which reads as another float, then "0.000012",
// which matches. The comparison is in single precision, so further digits of a double are not
// kept. The bound of 60 leaves room for the smallest float, about 1.4e-45, whose first digit is
// the 45th decimal.
std::string FixedText(double V, int MinDecimals) {
    if (IsMissingValue(V)) return FormatCellFixed(V, 0, MinDecimals);  // "NA"
    std::string text;
    for (int d = MinDecimals; d <= 60; ++d) {
        AssignCellFixed(text, V, 0, d);
        if (float(CellValueOrMissing(text)) == float(V)) break;
    }
    return text;
}

namespace {

// A y value as the copies and the profile file write it: a missing value
// or an infinity is "NA".
std::string YText(double V, int MinDecimals = 5) { return FixedText(V, MinDecimals); }

// A point's value: a number, or missing (an empty field, "NA", any text that
// is no number).
double YNum(const std::string& s) { return CellValueOrMissing(s); }

}  // namespace

// A line ends at LF and a CR is dropped wherever it stands, so files with CR LF and with LF read
// alike, while a lone CR splits nothing. Empty lines inside the text are kept, which matters to
// callers that go by line number. A final line end adds no empty line.
std::vector<std::string> TextLines(const std::string& Text) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : Text) {
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else if (c != '\r') {
            cur += c;
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

std::string WithTxtExtension(const std::string& FN) {
    const std::size_t slash = FN.find_last_of('/');
    const std::size_t dot = FN.find_last_of('.');
    // A dot before the last slash belongs to a folder, not to the file: "v1.2/run" becomes
    // "v1.2/run.txt", while "run.dat" keeps its ending.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return FN + ".txt";
    return FN;
}

std::string OverlaySections(const tProfileOverlays& O) {
    std::vector<std::string> lines;
    OverlayLines(O, lines);
    std::string out;
    // Each line gets a CR LF, the last one too, so more lines can be appended directly. The file
    // texts go through JoinCRLF instead, which leaves the last line open.
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

std::string ProfileToText(const TChart& Chart, const tProfileOverlays& O) {
    std::vector<std::string> lines{ProfileHeader};
    for (int i = 0; i < Chart.SeriesCount(); ++i) {
        const TChartSeries& s = Chart.Series(i);
        lines.push_back("<series>");
        lines.push_back("<title>" + (s.Title.empty() ? "Series-" + std::to_string(i + 1) : s.Title));
        lines.push_back("<pencolor>" + ColorToRGBText(s.SeriesColor));
        lines.push_back("<penwidth>" + std::to_string(s.LinePen.Width));
        lines.push_back("<seriestype>" + KindName(s));
        lines.push_back("<tuple>");
        for (const TChartPoint& p : s.Points) {
            // The ";" after the label is needed: the reader takes the label up to the line's last
            // ";", so a label may hold semicolons itself.
            lines.push_back(FixedText(p.X) + ";" + YText(p.Y) + ";" + p.Label + ";");
        }
        lines.push_back("</tuple>");
        lines.push_back("</series>");
    }
    OverlayLines(O, lines);
    return JoinCRLF(lines);
}

std::string MarkerToText(const tProfileOverlays& O) {
    std::vector<std::string> lines{MarkerHeader};
    OverlayLines(O, lines);
    return JoinCRLF(lines);
}

// Works in three steps: refuse a text without the right header, parse into read and o, then
// commit. Every return before the commit leaves Chart and O as they were, so a new check belongs
// above FreeAllSeries. Mode 2 asks for the marker header, any other Mode for the profile header.
tStatus ProfileFromText(TChart& Chart, tProfileOverlays& O, const std::string& Text, bool aNew, int Mode,
                        const std::string& Source) {
    if (Text.empty() || BytesAreNoText(Text)) return CheckValuesRead(Source, 0, true);
    const std::vector<std::string> lines = TextLines(Text);
    const char* want = Mode == 2 ? "vexo_profileviewer_marker_v1.00a" : "vexo_profileviewer_v1.00a";
    if (lines.empty() || LowerCaseAscii(lines[0]).find(want) == std::string::npos)
        return {tStatusCode::BadInput, "Invalid file format !!"};
    // Read into a chart and overlays of their own: a file that gives no
    // value (a header alone, points all missing) changes nothing. The
    // chart's own colours go to a series that names none.
    TChart read;
    read.Color = Chart.Color;
    read.ChartColor = Chart.ChartColor;
    read.OnAddSeries = Chart.OnAddSeries;
    tProfileOverlays o = O;
    // o begins as a copy of the present overlays, so without aNew the file's entries join them.
    if (aNew) o.ClearAll();
    o.ResetDefaults();
    // The states are outside, in a series, in its tuple and in an overlay section. Each handles
    // its own end tag and then moves on to the next line, so a tag counts in the state that
    // expects it: a band tag inside a series opens no section.
    enum { None, InSeries, InTuple, InSection } state = None;
    std::string sectionKind, sectionEnd;
    int series = -1;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const std::string whole = LowerCaseAscii(Trim(line));
        if (state == InTuple) {
            if (whole == "</tuple>") {
                state = InSeries;
                continue;
            }
            // x;y;label; where the label runs to the line's last ";".
            const std::size_t s1 = line.find(';');
            // In "3;7.5;a;b;" s1 is 1, s2 is 5 and the last ";" is at 9, which gives x 3, y 7.5
            // and the label "a;b". A line without any ";" gives its x with y 0. A label without a
            // closing ";" runs to the end of the line.
            const std::size_t s2 = s1 == std::string::npos ? s1 : line.find(';', s1 + 1);
            const double x = YNum(line.substr(0, s1));
            const double y =
                s1 == std::string::npos ? 0 : YNum(line.substr(s1 + 1, s2 == std::string::npos ? s2 : s2 - s1 - 1));
            std::string label;
            if (s2 != std::string::npos) {
                const std::size_t last = line.find_last_of(';');
                label = last > s2 ? line.substr(s2 + 1, last - s2 - 1) : line.substr(s2 + 1);
            }
            read.Series(series).AddXY(x, y, label);
            continue;
        }
        if (state == InSeries) {
            // Fetched by index for each line, so no reference is held over a series type line,
            // where ChangeSeriesKind works on the chart and the index.
            TChartSeries& s = read.Series(series);
            const std::size_t gt = line.find('>');
            const std::string value = gt == std::string::npos ? std::string() : line.substr(gt + 1);
            if (whole == "</series>") {
                state = None;
            } else if (whole == "<tuple>") {
                state = InTuple;
            } else if (StartsNoCase(line, "<pencolor>")) {
                s.SeriesColor = s.LinePen.Color = ColorFromText(value);
                // The colour, like the width below, is also kept in o.MarkerDefaults. When a later
                // section's lines go to CommandInterpreter, o therefore carries the pen named last
                // by the series before it.
                o.MarkerDefaults.PenColor = s.SeriesColor;
            } else if (StartsNoCase(line, "<penwidth>")) {
                s.LinePen.Width = BoundedSize(Num(value), tSizeKind::PenWidth);
                o.MarkerDefaults.Penwidth = s.LinePen.Width;
            } else if (StartsNoCase(line, "<title>")) {
                s.Title = value;
            } else if (StartsNoCase(line, "<seriestype>")) {
                const int code = KindCode(value);
                if (code) ChangeSeriesKind(read, series, code);
            } else if (StartsNoCase(line, "<penstyle>")) {
                const std::string v = LowerCaseAscii(Trim(value));
                read.Series(series).LinePen.Style = v == "dash"      ? psDash
                                                     : v == "dot"     ? psDot
                                                     : v == "dashdot" ? psDashDot
                                                                      : psSolid;
            }
            continue;
        }
        if (state == InSection) {
            if (whole == sectionEnd) {
                state = None;
            } else {
                // Each line is passed on as a command with the section's name in front: in a band
                // section "x1=1;x2=2;" becomes "band=x1=1;x2=2;".
                CommandInterpreter(o, sectionKind + "=" + line);
            }
            continue;
        }
        if (whole == "<series>") {
            TChartSeries& s = read.AddSeries(TSeriesKind::Line);
            s.LinePen.Width = 1;
            series = read.SeriesCount() - 1;
            state = InSeries;
        } else if (whole == "<band>" || whole == "<hdiv>" || whole == "<vdiv>" || whole == "<marker>") {
            // Cuts off the angle brackets of the tag. The line is already in lower case, so the
            // end tag built from it matches whatever capitals the file uses.
            sectionKind = whole.substr(1, whole.size() - 2);
            sectionEnd = "</" + sectionKind + ">";
            state = InSection;
        }
    }
    DropUnplaced(o);
    std::size_t values = 0;
    for (int i = 0; i < read.SeriesCount(); ++i)
        for (const TChartPoint& p : read.Series(i).Points) values += std::isfinite(p.Y) ? 1 : 0;
    // Overlay entries count as values too, so a file of markers alone is not taken for an empty
    // one. Without aNew the entries present before are subtracted: 3 before and 5 after count as
    // 2. Testing now > had keeps the unsigned difference from wrapping round.
    const std::size_t had = aNew ? 0 : OverlayEntries(O), now = OverlayEntries(o);
    values += now > had ? now - had : 0;
    if (tStatus st = CheckValuesRead(Source, values); !st) return st;
    // The commit starts here. The old series go for aNew in Mode 1; a marker file opened with aNew
    // replaces the overlays and leaves the series in place. The new series are cloned because read
    // ends with this call.
    if (aNew && Mode == 1) Chart.FreeAllSeries();
    for (int i = 0; i < read.SeriesCount(); ++i) Chart.CloneSeries(read.Series(i));
    O = std::move(o);
    Chart.Invalidate();
    return {};
}

tStatus SaveChart_Data(const TChart& Chart, const tProfileOverlays& O, const std::string& FN, std::string* Written) {
    const std::string name = WithTxtExtension(FN);
    // Set before the write, so it names the file that was tried even when the status is an error.
    if (Written) *Written = name;
    return WriteFile(name, ProfileToText(Chart, O));
}

tStatus SaveMarkerFile(const tProfileOverlays& O, const std::string& FN, std::string* Written) {
    const std::string name = WithTxtExtension(FN);
    if (Written) *Written = name;
    return WriteFile(name, MarkerToText(O));
}

tStatus File_OpenProfileViewer(TChart& Chart, tProfileOverlays& O, const std::string& FN, bool aNew, int Mode) {
    std::string text;
    if (tStatus st = ReadFile(FN, text); !st) return st;
    return ProfileFromText(Chart, O, text, aNew, Mode, FN);
}

tStatus File_OpenTee(TChart& Chart, const std::string& FN) {
    std::string text;
    if (tStatus st = ReadFile(FN, text); !st) return st;
    if (text.empty() || BytesAreNoText(text)) return CheckValuesRead(FN, 0, true);
    // The callback is given the chart read from the text and judges it by its finite y values, the
    // same measure ProfileFromText uses for points.
    return ChartFromText(Chart, text, [&FN](const TChart& Read) {
        std::size_t values = 0;
        for (int i = 0; i < Read.SeriesCount(); ++i)
            for (const TChartPoint& p : Read.Series(i).Points) values += std::isfinite(p.Y) ? 1 : 0;
        return CheckValuesRead(FN, values);
    });
}

bool IsMacroHead(const std::string& Head) {
    return LowerCaseAscii(Head).find("vexo_profileviewer_macro") != std::string::npos;
}

// Tests the start of the line, and any longer name that begins this way passes, a macro head
// included. A caller that has to tell the two apart must ask IsMacroHead first.
bool IsSectionedHead(const std::string& Head) { return StartsNoCase(std::string(Trim(Head)), "vexo_profileviewer"); }

namespace {

// "style:pencolor=red:penstyle=dot:penwidth=2" onto a record.
void ApplyStyle(tVEXO_Profile_Marker_Rec& r, const std::string& list) {
    // Nothing changes unless the first part is the word "style". The other parts may come in any
    // order; one that is absent or unknown leaves the record's value alone, and so does a colour
    // outside the six names.
    const std::vector<std::string> parts = SplitAt(list, ':');
    if (parts.empty() || LowerCaseAscii(Trim(parts[0])) != "style") return;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string p = LowerCaseAscii(Trim(parts[i]));
        if (p.rfind("pencolor=", 0) == 0) {
            const std::string c = p.substr(9);
            if (c == "black" || c == "gray" || c == "silver" || c == "red" || c == "blue" || c == "green") {
                r.PenColor = ColorFromText(c);
            }
        } else if (p.rfind("penstyle=", 0) == 0) {
            // Any style other than "dot" sets a solid line.
            r.PenStyle = p.substr(9) == "dot" ? psDot : psSolid;
        } else if (p.rfind("penwidth=", 0) == 0) {
            r.Penwidth = BoundedSize(Num(p.substr(9)), tSizeKind::PenWidth);
        }
    }
}

int SymbolPrefix(const std::string& v, std::size_t& len) {
    static const std::pair<const char*, int> names[] = {{"bigbox", 100},   {"line", 1},    {"downtriangle", 2},
                                                        {"uptriangle", 3}, {"diamond", 4}, {"box", 5},
                                                        {"circle", 6}};
    // A prefix match, so that sizes may follow the name directly, as in "box4;6". No name in the
    // table begins with another one, so their order does not matter. len tells the caller where
    // the rest starts.
    for (const auto& [n, t] : names) {
        if (v.rfind(n, 0) == 0) {
            len = std::strlen(n);
            return t;
        }
    }
    len = 0;
    return -1;
}

}  // namespace

// Walks the lines after the head, with sec as the current section. Scales and marker settings
// belong to the whole call: they apply to the items after them and carry over into later sections
// until set again. Items go straight into O and points into Chart, so what was read stays there
// whatever follows. Values counts the items and the finite y values.
tSectionedResult ReadSectionedText(TChart& Chart, tProfileOverlays& O, const std::vector<std::string>& Lines) {
    tSectionedResult res;
    enum Kind { None, Text, HDiv, VDiv, Marker, Data } sec = None;
    double xscale = 1, yscale = 1;
    std::size_t filled = 0;  // dividers filled by items in this section
    std::vector<std::string> keys;
    // Marker section state.
    int mType = 5, mW = 2, mH = 2, mPenWidth = 1;
    TColor mPen = clBlack, mBrush = clWhite;
    int seriesCount = 0, dataCount = 0;
    auto endMarkers = [&]() {
        // Logs the whole marker list with number, name and rounded x1 (12.6 becomes 13), entries
        // from before this call included.
        for (int i = 0; i < O.MarkerNum(); ++i) {
            const auto& m = O.Marker[ix(i)];
            res.Log.push_back(std::to_string(i + 1) + "\t" + m.Name + "\t" + std::to_string(std::lround(m.x1)));
        }
    };
    auto close = [&]() {
        if (sec == Marker) endMarkers();
        sec = None;
    };
    for (std::size_t n = 1; n < Lines.size(); ++n) {
        const std::string line(Trim(Lines[n]));
        const std::string low = LowerCaseAscii(line);
        if (low == "type=text" || low == "type=horizontal_divider" || low == "type=vertical_divider" ||
            low == "type=marker" || low == "seriesdata") {
            // A new head also ends the section before it, so a marker section is logged even
            // without a closing line.
            close();
            sec = low == "type=text"                 ? Text
                  : low == "type=horizontal_divider" ? HDiv
                  : low == "type=vertical_divider"   ? VDiv
                  : low == "type=marker"             ? Marker
                                                     : Data;
            filled = 0;
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        const std::size_t eq = line.find('=');
        // Without a "=" eq is npos and substr takes the whole line. This is how a bare "//"
        // becomes the key that closes a section below.
        const std::string key = LowerCaseAscii(Trim(line.substr(0, eq)));
        const std::string value = eq == std::string::npos ? std::string() : std::string(Trim(line.substr(eq + 1)));
        if (key == "//" || key == "\\\\" || key == "\\") {
            close();
            continue;
        }
        const std::vector<std::string> f = SplitAt(value, ';');
        if (key == "xscale") {
            xscale = Num(value);
            continue;
        }
        if (key == "yscale") {
            yscale = Num(value);
            continue;
        }
        switch (sec) {
            case Text:
                if (key == "item") {
                    tChartLabel l;
                    l.text = Field(f, 0);
                    l.X = float(Place(Field(f, 1)) * xscale);
                    l.y = float(Place(Field(f, 2)) * yscale);
                    l.TextColor = l.BGColor = 0;
                    // The item's fourth field names what the next style line gives, in the same
                    // order. "item=Peak;10;5;face:size" followed by "style=Arial;12" sets Face to
                    // "Arial" and takes Size from 12. The names stay in force until the next item
                    // replaces them.
                    keys = SplitAt(LowerCaseAscii(Field(f, 3)), ':');
                    O.ChartLabels.push_back(l);
                    ++res.Values;
                } else if (key == "style" && !O.ChartLabels.empty()) {
                    tChartLabel& l = O.ChartLabels.back();
                    // Names and values are paired by position up to the end of the shorter list,
                    // so surplus ones on either side are ignored.
                    for (std::size_t k = 0; k < keys.size() && k < f.size(); ++k) {
                        const std::string& kk = keys[k];
                        if (kk == "face")
                            l.Face = f[k];
                        else if (kk == "size")
                            l.Size = BoundedSize(Num(f[k]), tSizeKind::FontSize);
                        else if (kk == "style")
                            l.Style = f[k];
                        else if (kk == "textcolor")
                            l.TextColor = TColor(Num(f[k]));
                        else if (kk == "bgcolor")
                            l.BGColor = TColor(Num(f[k]));
                        else if (kk == "halign")
                            l.HAlign = f[k];
                    }
                }
                break;
            case HDiv:
            case VDiv: {
                tVEXO_Profile_Marker& list = sec == HDiv ? O.HDiv : O.VDiv;
                if (key == "count") {
                    // The count announces the dividers; the items given make
                    // the list (no empty dividers at 0, none lost beyond it).
                    list.clear();
                    const double c = Num(value);
                    // The count comes from the file, so it serves as a hint for reserving memory
                    // and is used below a million; a negative or huge figure has no effect.
                    if (c > 0 && c < 1e6) list.reserve(std::size_t(c));
                    filled = 0;
                } else if (key == "sectionnumber") {
                    res.SectionNumber = true;
                } else if (key == "item") {
                    tVEXO_Profile_Marker_Rec r;
                    r.Name = Field(f, 0);
                    // Both x1 and pos are set, because a horizontal divider is saved with x1 and a
                    // vertical one with pos.
                    r.x1 = r.pos = float(Place(Field(f, 1)) * xscale);
                    r.y1 = float(Place(Field(f, 2)) * yscale);
                    r.x2 = float(Place(Field(f, 3)) * xscale);
                    r.y2 = float(Place(Field(f, 4)) * yscale);
                    ApplyStyle(r, Field(f, 5));
                    // After a count line the list is empty and each item is appended. Without one
                    // the items overwrite the present entries from the front: with 3 dividers and
                    // 2 items, the first two are replaced and the third stays.
                    if (filled < list.size())
                        list[filled] = r;
                    else
                        list.push_back(r);
                    ++filled;
                    ++res.Values;
                }
                break;
            }
            case Marker:
                if (key == "penwidth")
                    mPenWidth = BoundedSize(Num(value), tSizeKind::PenWidth);
                else if (key == "pencolor")
                    mPen = ColorFromText(value);
                else if (key == "brushcolor")
                    mBrush = ColorFromText(value);
                else if (key == "markersize") {
                    mW = BoundedSize(Num(Field(f, 0)), tSizeKind::SymbolSize);
                    mH = BoundedSize(Num(Field(f, 1)), tSizeKind::SymbolSize);
                } else if (key == "markertype") {
                    std::size_t len = 0;
                    const int t = SymbolPrefix(LowerCaseAscii(value), len);
                    if (t >= 0) {
                        mType = t;
                        // The sizes may follow the name directly or after a ";". "box4;6" leaves
                        // "4" and "6"; "box;4;6" leaves "", "4" and "6", which moves both indexes
                        // up by one. Without a number here the sizes in force stay. len fits the
                        // original text because lower-casing ASCII keeps its length.
                        const std::vector<std::string> wh = SplitAt(value.substr(len), ';');
                        bool ok = false;
                        const double w = Num(Field(wh, wh.size() > 1 && Trim(wh[0]).empty() ? 1 : 0), &ok);
                        if (ok) {
                            mW = BoundedSize(w, tSizeKind::SymbolSize);
                            mH = BoundedSize(Num(Field(wh, Trim(wh[0]).empty() ? 2 : 1)), tSizeKind::SymbolSize);
                        }
                    }
                } else if (key == "item") {
                    tVEXO_Profile_Marker_Rec r;
                    r.Name = Field(f, 0);
                    r.x1 = float(Place(Field(f, 1)) * xscale);
                    r.y1 = float(Place(Field(f, 2)) * yscale);
                    r.x2 = float(Place(Field(f, 3)) * xscale);
                    r.y2 = float(Place(Field(f, 4)) * yscale);
                    r.MType = mType;
                    r.SizeX = mW;
                    r.SizeY = mH;
                    r.BrushColor = mBrush;
                    // An item's own style field takes the place of the section's pen rather than
                    // adding to it: mPen and mPenWidth are then not applied, and what the style
                    // does not name keeps the record's default.
                    if (f.size() > 5 && !Trim(f[5]).empty()) {
                        ApplyStyle(r, f[5]);
                    } else {
                        r.PenColor = mPen;
                        r.Penwidth = mPenWidth;
                    }
                    O.Marker.push_back(r);
                    ++res.Values;
                }
                break;
            case Data:
                if (key == "seriescount")
                    seriesCount = BoundedSize(Num(value), tSizeKind::Count);
                else if (key == "datacount") {
                    const double c = Num(value);
                    // The range is tested before the conversion, since a double beyond int's range
                    // must not be cast. NaN fails both tests and gives 0, and 2e9 or more is
                    // capped.
                    dataCount = c >= 0 && c < 2e9 ? static_cast<int>(std::nearbyint(c)) : c >= 2e9 ? 2000000000 : 0;
                } else if (key == "datacube") {
                    // Uses seriescount and datacount at once, so both have to stand before this
                    // line. The present series are freed here, before a point has been read, and
                    // ReplacesSeries tells the caller so.
                    Chart.FreeAllSeries();
                    res.ReplacesSeries = true;
                    for (int k = 0; k < seriesCount; ++k) {
                        TChartSeries& s = Chart.AddSeries(TSeriesKind::Line);
                        s.SeriesColor = s.LinePen.Color = clBlue;
                        s.LinePen.Width = 1;
                        s.PointerVisible = false;
                    }
                    // The titles line, then up to datacount point lines.
                    bool titles = true;
                    int points = 0;
                    // Reads ahead at n + 1 and moves n itself, so the outer loop goes on behind
                    // the table instead of parsing its lines as keys. A line starting with "//" is
                    // left for the outer loop, where a bare one closes the section.
                    while (n + 1 < Lines.size() && (titles || points < dataCount)) {
                        const std::string& d = Lines[n + 1];
                        if (d.rfind("//", 0) == 0) break;
                        ++n;
                        // Taken untrimmed, because a leading tab stands for an empty first field
                        // and trimming would shift the columns. A trailing CR therefore has to be
                        // removed by hand.
                        std::string dl = d;
                        if (!dl.empty() && dl.back() == '\r') dl.pop_back();
                        const std::vector<std::string> t = SplitAt(dl, '\t');
                        if (titles) {
                            for (int k = 0; k < seriesCount; ++k) Chart.Series(k).Title = Field(t, ix(k + 1));
                            titles = false;
                            continue;
                        }
                        // Field 0 of a point line is not read; field 1 is x and field k + 2 is the
                        // y of series k. With two series, the fields "g1", "5", "0.5", "NA" add
                        // (5, 0.5) to the first and x 5 with a missing y to the second, and Values
                        // rises by one.
                        const double x = YNum(Field(t, 1));
                        for (int k = 0; k < seriesCount; ++k) {
                            const double y = YNum(Field(t, ix(k + 2)));
                            Chart.Series(k).AddXY(x, y);
                            res.Values += std::isfinite(y) ? 1 : 0;
                        }
                        ++points;
                    }
                    Chart.Invalidate();
                }
                break;
            default: break;
        }
    }
    // The text may end inside a section; without this call a marker section at the end would not
    // be logged.
    close();
    return res;
}

std::string CopyDataText(const TChart& Chart, const std::vector<std::string>& Names, int First, int Last) {
    std::string out;
    if (Chart.SeriesCount() == 0) return out;
    // First must be the index of an existing series, as it is not checked. This series alone
    // decides how many point names the first line holds.
    const TChartSeries& s0 = Chart.Series(First);
    for (int i = 0; i < s0.Count(); ++i) out += "\t" + (i < isize(Names) ? Names[ix(i)] : std::string("-"));
    out += "\n";
    for (int k = First; k <= Last && k < Chart.SeriesCount(); ++k) {
        const TChartSeries& s = Chart.Series(k);
        // Each series takes three lines: the format line, the x values behind an empty first
        // field, and the title followed by the y values. PasteProfileText relies on this order and
        // on the title being field 0.
        out += "Format:LinePenColor=" + std::to_string(s.SeriesColor) + ";\n";
        for (const auto& p : s.Points) out += "\t" + FixedText(p.X, 7);
        out += "\n" + s.Title;
        for (const auto& p : s.Points) out += "\t" + YText(p.Y, 7);
        out += "\n";
    }
    return out;
}

int PasteProfileText(TChart& Chart, const std::string& Text, const std::function<void(const std::string&)>& Status) {
    const std::vector<std::string> lines = TextLines(Text);
    int added = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (!StartsNoCase(lines[i], "format:")) continue;
        TChartSeries& s = Chart.AddSeries(TSeriesKind::FastLine);
        s.SeriesColor = s.LinePen.Color = clBlue;
        s.LinePen.Width = 1;
        s.PointerVisible = false;
        // Matched with its capitals, unlike "format:". The key has 13 characters, the offset used
        // below, and Num stops at the ";" behind the number.
        const std::size_t c = lines[i].find("LinePenColor=");
        if (c != std::string::npos) {
            // A colour is 0 .. 2^32 - 1; any other value keeps the default.
            const double v = Num(lines[i].substr(c + 13));
            if (v >= 0 && v <= 4294967295.0) s.SeriesColor = s.LinePen.Color = TColor(v);
        }
        // A line beyond the end of the text counts as empty, so a block cut short still adds its
        // series, with the points it has.
        const std::vector<std::string> xs = SplitAt(i + 1 < lines.size() ? lines[i + 1] : "", '\t');
        const std::vector<std::string> ys = SplitAt(i + 2 < lines.size() ? lines[i + 2] : "", '\t');
        s.Title = Field(ys, 0);
        s.BeginUpdate();
        // The shorter row decides, and field 0 holds no point. An x row of "", "1", "2" against a
        // y row of "T", "5" gives the single point (1, 5).
        const std::size_t points = std::min(xs.size(), ys.size());
        for (std::size_t k = 1; k < points; ++k) {
            s.AddXY(YNum(xs[k]), YNum(ys[k]));
            if (Status && k % 10000 == 0) {
                char pct[32];
                // points includes field 0, so the share is taken of points - 1: after 10000 of
                // 40000 points it reads "25.0". Status is called at full steps of 10000, which is
                // why a short series reports nothing.
                std::snprintf(pct, sizeof pct, "%.1f", 100.0 * double(k) / double(points - 1));
                Status("Parsing " + s.Title + " " + std::to_string(k) + " (" + pct + "%)");
            }
        }
        s.EndUpdate();
        ++added;
        // Steps over the x and y lines, so a title that begins with "format:" is not taken for the
        // start of another block.
        i += 2;
    }
    Chart.Invalidate();
    return added;
}

std::string CopyYValuesText(const TChart& Chart, int First, int Last, bool AsColumn) {
    std::string out;
    if (Chart.SeriesCount() == 0) return out;
    // Last is cut to the last series, so a caller may pass a larger number. First is not checked
    // and must be a valid index.
    Last = std::min(Last, Chart.SeriesCount() - 1);
    if (AsColumn) {
        // Series First decides the number of rows. A shorter series leaves its field empty, while
        // points that a longer one has beyond this number are not copied.
        for (int p = 0; p < Chart.Series(First).Count(); ++p) {
            for (int k = First; k <= Last; ++k) {
                if (k > First) out += "\t";
                const TChartSeries& s = Chart.Series(k);
                if (p < s.Count()) out += YText(s.YValue(p), 7);
            }
            out += "\r\n";
        }
    } else {
        for (int k = First; k <= Last; ++k) {
            const TChartSeries& s = Chart.Series(k);
            for (int p = 0; p < s.Count(); ++p) out += (p ? "\t" : "") + YText(s.YValue(p), 7);
            out += "\r\n";
        }
    }
    return out;
}

std::string ColorsToText(const TChart& Chart) {
    std::string out;
    // One decimal number per line in the order of the series, the form ColorsFromText reads back
    // by line number.
    for (int i = 0; i < Chart.SeriesCount(); ++i) out += std::to_string(Chart.Series(i).SeriesColor) + "\r\n";
    return out;
}

int ColorsFromText(TChart& Chart, const std::string& Text) {
    const std::vector<std::string> lines = TextLines(Text);
    int set = 0;
    for (int i = 0; i < Chart.SeriesCount() && i < isize(lines); ++i) {
        const std::string t(Trim(lines[ix(i)]));
        long long v = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        // The whole line has to be one number. A line that is not leaves its series' colour alone
        // but still uses up its place, so the lines after it stay with their series: "255", "x",
        // "0" colours the first and the third.
        if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) continue;
        Chart.Series(i).SeriesColor = Chart.Series(i).LinePen.Color = TColor(v);
        ++set;
    }
    Chart.Invalidate();
    return set;
}

int Divider_Load(tProfileOverlays& O, const std::vector<std::string>& Lines, int Mode) {
    // Vertical dividers are replaced by the file's; horizontal ones and markers are added to those
    // already there.
    O.VDiv.clear();
    int read = 0;
    int kind = Mode;  // 1 vertical, 2 horizontal, 3 marker
    double scale = 1;
    TColor color = clBlack;
    int width = 1;
    for (const std::string& raw : Lines) {
        const std::string line(Trim(raw));
        const std::string low = LowerCaseAscii(line);
        if (line.empty() || line[0] == '#') continue;
        if (low.rfind("vertical divider", 0) == 0)
            kind = 1;
        else if (low.rfind("horizontal divider", 0) == 0)
            kind = 2;
        else if (low.rfind("marker", 0) == 0)
            kind = 3;
        else if (low.rfind("scaleby=", 0) == 0)
            scale = Num(low.substr(8));
        else if (low.rfind("item=", 0) == 0) {
            const std::vector<std::string> f = SplitAt(line.substr(5), ';');
            // Style parts are looked for from the sixth field on, in the form
            // "style|color=red:penwidth=2". Colour and width are kept outside the item loop, so
            // they hold for the following items too until another style changes them.
            for (std::size_t k = 5; k < f.size(); ++k) {
                const std::string part = LowerCaseAscii(f[k]);
                const std::size_t bar = part.find('|');
                if (part.rfind("style", 0) != 0 || bar == std::string::npos) continue;
                for (const std::string& s : SplitAt(part.substr(bar + 1), ':')) {
                    if (s.rfind("color=", 0) == 0)
                        color = ColorFromText(s.substr(6));
                    else if (s.rfind("penwidth=", 0) == 0)
                        width = BoundedSize(Num(s.substr(9)), tSizeKind::PenWidth);
                }
            }
            const double a = Num(Field(f, 1)), b = Num(Field(f, 2)), c = Num(Field(f, 3)), d = Num(Field(f, 4));
            tVEXO_Profile_Marker_Rec r;
            r.Name = Field(f, 0);
            r.PenColor = color;
            r.Penwidth = width;
            if (kind == 1) {
                // A vertical divider is taken when its second and fourth numbers are 0; any other
                // is passed over and not counted. After "scaleby=0.001" the line
                // "item=a;100;0;0;0" gives a divider at 0.1.
                if (b != 0 || d != 0) continue;
                r.x1 = r.pos = float(a * scale);
                O.VDiv.push_back(r);
            } else if (kind == 2) {
                r.x1 = r.pos = float(a * scale);
                // The scale applies to the x places; y values are taken as they stand.
                r.y1 = float(b);
                r.x2 = float(c * scale);
                r.y2 = float(d);
                O.HDiv.push_back(r);
            } else {
                r.x1 = float(a * scale);
                r.y1 = float(b);
                r.x2 = float(c * scale);
                r.y2 = float(d);
                r.MType = 5;
                r.SizeX = r.SizeY = 5;
                O.Marker.push_back(r);
            }
            ++read;
        }
        // "count=" only announces the number of items.
    }
    return read;
}

void AddDemoData(TChart& Chart, unsigned Seed) {
    TChartSeries& a = Chart.AddSeries(TSeriesKind::Line);
    a.Title = "Demo1";
    a.SeriesColor = a.LinePen.Color = clBlue;
    // a is still used in the loop below, so AddSeries has to keep references to earlier series
    // valid.
    TChartSeries& b = Chart.AddSeries(TSeriesKind::Line);
    b.Title = "Demo2";
    b.SeriesColor = b.LinePen.Color = clRed;
    for (int x = 1; x <= 1000; ++x) {
        // The divisor 1050 - x runs from 1049 down to 50 and so cannot be 0. It widens the swing
        // of Demo1 towards the end and takes Demo2 from about 13.6 at x = 1 to -15 at x = 1000.
        a.AddXY(x, std::cos(0.1 * x) * std::cos(0.01 * x) * 1000 / (1050 - x));
        b.AddXY(x, 15 - 1500.0 / (1050 - x));
    }
    TChartSeries& c = Chart.AddSeries(TSeriesKind::Line);
    c.Title = "Demo3";
    c.SeriesColor = c.LinePen.Color = clGreen;
    // The generator is seeded by the caller, so with the same library one Seed gives the same
    // Demo3 each time. It has 50 points scattered over a band 5 high that rises with x, from -3 to
    // 2 at x = 1000.
    std::mt19937 gen(Seed);
    std::uniform_real_distribution<double> u(0, 1);
    for (int x = 20; x <= 1000; x += 20) c.AddXY(x, 5 * u(gen) - 13 + x / 100.0);
    Chart.Invalidate();
}

void PasteXLabels(TChart& Chart, const std::string& Text) {
    const std::vector<std::string> lines = TextLines(Text);  // CR removed
    // The labels shown become manual items; the clipboard's lines relabel
    // them from the last item to the first.
    auto& items = Chart.BottomAxis.Items;
    // Manual items already present are relabelled as they are; the labels in use are copied when
    // there are none.
    if (items.empty()) items = Chart.AxisLabels(Chart.BottomAxis);
    for (int k = 0; k < isize(lines) && k < isize(items); ++k) items[ix(isize(items) - 1 - k)].Text = lines[ix(k)];
    Chart.Invalidate();
}

}  // namespace lw
