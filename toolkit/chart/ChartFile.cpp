// The chart file: see ChartFile.h.
#include "toolkit/chart/ChartFile.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <sstream>

#include "toolkit/core/Files.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

// The trailing blank belongs to the mark: ChartFromText hands everything after it to ParseInt,
// which accepts no leading blank.
constexpr const char* kMagic = "Ledgerwick chart ";

// Line feeds end a line and tabs part the fields of a point or axis item, so neither may appear
// raw in a text. A raw "\r" at the end of a line would be dropped by the reader. The backslash is
// doubled so that Unescape can tell a real one from an escape.
std::string Escape(const std::string& S) {
    std::string o;
    for (char c : S) {
        switch (c) {
            case '\\': o += "\\\\"; break;
            case '\t': o += "\\t"; break;
            case '\n': o += "\\n"; break;
            case '\r': o += "\\r"; break;
            default: o += c;
        }
    }
    return o;
}

std::string Unescape(const std::string& S) {
    std::string o;
    for (std::size_t i = 0; i < S.size(); ++i) {
        // A backslash that ends the text has nothing to escape and stays as it is.
        if (S[i] != '\\' || i + 1 == S.size()) {
            o += S[i];
            continue;
        }
        const char c = S[++i];
        // An unknown escape gives the character itself, which also covers the doubled backslash.
        o += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return o;
}

// Without a precision, to_chars writes the shortest text that reads back as the same double, so
// 0.1 stays "0.1". Unlike a stream it ignores the locale, and the decimal sign is always a point.
std::string Num(double V) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, V);
    return std::string(buf, r.ptr);
}

// clTeeColor is written as a word, which ParseColour turns back into the same constant.
std::string ColourText(TColor C) { return C == clTeeColor ? "default" : std::to_string(C); }

// The whole text must be used up: "", " 3.5" and "3.5x" all fail, the last one after V has been
// set to 3.5. Callers must therefore not use V after a false. "inf" and "nan" are accepted, as
// from_chars reads them.
bool ParseNum(const std::string& S, double& V) {
    const auto r = std::from_chars(S.data(), S.data() + S.size(), V);
    return r.ec == std::errc() && r.ptr == S.data() + S.size();
}

// Same rule as ParseNum: no blanks, no "+", no rest, and a number too large for long long fails.
bool ParseInt(const std::string& S, long long& V) {
    const auto r = std::from_chars(S.data(), S.data() + S.size(), V);
    return r.ec == std::errc() && r.ptr == S.data() + S.size();
}

bool ParseColour(const std::string& S, TColor& C) {
    if (S == "default") {
        C = clTeeColor;
        return true;
    }
    long long v = 0;
    // Checked while still a long long, so the cast below gets only values from 0 to 4294967295.
    if (!ParseInt(S, v) || v < 0 || v > 0xFFFFFFFFll) return false;
    C = TColor(v);
    return true;
}

// The keys must match those in AxisSetter, and flags go out as 0 or 1, the only forms tSetter::Set
// takes for them.
void WriteAxis(std::ostringstream& o, const char* Name, const TChartAxis& A) {
    o << "[axis " << Name << "]\n";
    o << "Visible=" << A.Visible << "\nAutomatic=" << A.Automatic << "\nAutomaticMinimum=" << A.AutomaticMinimum
      << "\nAutomaticMaximum=" << A.AutomaticMaximum << "\nMinimum=" << Num(A.Minimum) << "\nMaximum=" << Num(A.Maximum)
      << "\nLogarithmic=" << A.Logarithmic << "\nGrid=" << A.GridVisible << "\nLabels=" << A.LabelsVisible
      << "\nLabelsAngle=" << A.LabelsAngle << "\nLabelsSize=" << A.LabelsSize << "\nTitle=" << Escape(A.Title)
      << "\nTitleVisible=" << A.TitleVisible << "\n";
    // Escape removes raw tabs from the text, so the reader finds exactly two fields in each item.
    for (const TAxisItem& i : A.Items) o << "Item=" << Num(i.Value) << "\t" << Escape(i.Text) << "\n";
}

// One "key=value" setting applied to its target; false when the key or the
// value is not understood.
struct tSetter {
    // The maps lead from a key to the address of the field it sets. A setter is valid only as long
    // as its target stays in place, and ChartFromText builds a new one for each section.
    std::map<std::string, bool*> Bools;
    std::map<std::string, int*> Ints;
    std::map<std::string, double*> Nums;
    std::map<std::string, std::string*> Texts;
    std::map<std::string, TColor*> Colours;
    // Sizes that a painter must be able to draw: a value past its range is
    // taken as the nearest bound.
    std::map<std::string, std::pair<int, int>> Bounds;
    // Looks the key up in one map after another, and the map that holds it decides how the value
    // is read. The method is const because it changes only what the pointers lead to.
    bool Set(const std::string& K, const std::string& V) const {
        long long i = 0;
        if (auto b = Bools.find(K); b != Bools.end()) {
            if (V != "0" && V != "1") return false;
            *b->second = V == "1";
            return true;
        }
        if (auto n = Ints.find(K); n != Ints.end()) {
            // The limits keep the number well inside the range of int before it is narrowed.
            // Beyond them the setting is refused, not clamped.
            if (!ParseInt(V, i) || i < -1000000000 || i > 1000000000) return false;
            // Only keys with an entry in Bounds are pulled into range: LabelsSize=900 becomes 500,
            // PenWidth=-3 becomes 0.
            if (auto b = Bounds.find(K); b != Bounds.end())
                i = std::clamp<long long>(i, b->second.first, b->second.second);
            *n->second = int(i);
            return true;
        }
        if (auto d = Nums.find(K); d != Nums.end()) return ParseNum(V, *d->second);
        if (auto t = Texts.find(K); t != Texts.end()) {
            *t->second = Unescape(V);
            return true;
        }
        if (auto c = Colours.find(K); c != Colours.end()) return ParseColour(V, *c->second);
        // An unknown key makes the whole load fail. A key newly written by ChartToText or
        // WriteAxis thus needs an entry in the matching setter, or the program refuses its own
        // files.
        return false;
    }
};

tSetter AxisSetter(TChartAxis& A) {
    tSetter s;
    s.Bools = {{"Visible", &A.Visible},
               {"Automatic", &A.Automatic},
               {"AutomaticMinimum", &A.AutomaticMinimum},
               {"AutomaticMaximum", &A.AutomaticMaximum},
               {"Logarithmic", &A.Logarithmic},
               {"Grid", &A.GridVisible},
               {"Labels", &A.LabelsVisible},
               {"TitleVisible", &A.TitleVisible}};
    s.Ints = {{"LabelsAngle", &A.LabelsAngle}, {"LabelsSize", &A.LabelsSize}};
    s.Bounds = {{"LabelsSize", {0, 500}}};
    s.Nums = {{"Minimum", &A.Minimum}, {"Maximum", &A.Maximum}};
    s.Texts = {{"Title", &A.Title}};
    return s;
}

tSetter ChartSetter(TChart& C) {
    tSetter s;
    s.Bools = {{"TitleVisible", &C.TitleVisible},
               {"Legend", &C.Legend.Visible},
               {"LegendCheckBoxes", &C.Legend.CheckBoxes},
               {"LegendSymbols", &C.Legend.Symbols},
               {"LegendTransparent", &C.Legend.Transparent},
               {"LegendCustomPosition", &C.Legend.CustomPosition},
               {"View3D", &C.View3DOptions.View3D},
               {"Orthogonal", &C.View3DOptions.Orthogonal}};
    s.Ints = {{"Width", &C.Width},
              {"Height", &C.Height},
              {"LegendLeft", &C.Legend.Left},
              {"LegendTop", &C.Legend.Top},
              {"Chart3DPercent", &C.View3DOptions.Chart3DPercent},
              {"OrthoAngle", &C.View3DOptions.OrthoAngle},
              {"Elevation", &C.View3DOptions.Elevation},
              {"Perspective", &C.View3DOptions.Perspective},
              {"Rotation", &C.View3DOptions.Rotation},
              {"Tilt", &C.View3DOptions.Tilt}};
    s.Texts = {{"Title", &C.Title}, {"Foot", &C.Foot}};
    s.Colours = {{"Color", &C.Color}, {"ChartColor", &C.ChartColor}};
    return s;
}

// PenStyle, Pointer and MultiBar are enum fields, which an int* cannot address. They go to the
// caller's integers, which must live as long as the setter, and finishSeries checks them and
// stores them in the series.
tSetter SeriesSetter(TChartSeries& S, int& PenStyle, int& Pointer, int& MultiBar) {
    tSetter s;
    s.Bools = {{"Active", &S.Active},
               {"ShowInLegend", &S.ShowInLegend},
               {"Stairs", &S.Stairs},
               {"PointerVisible", &S.PointerVisible},
               {"PointerOutline", &S.PointerOutline},
               {"AreaLines", &S.AreaLinesVisible},
               {"Outline", &S.OutlineVisible}};
    s.Ints = {{"PenWidth", &S.LinePen.Width},   {"PenStyle", &PenStyle}, {"PointerSize", &S.PointerSize},
              {"PointerStyle", &Pointer},       {"MultiBar", &MultiBar}, {"BarWidthPercent", &S.BarWidthPercent},
              {"Transparency", &S.Transparency}};
    s.Bounds = {{"PenWidth", {0, 100}}, {"PointerSize", {0, 1000}}};
    s.Texts = {{"Title", &S.Title}};
    s.Colours = {{"Color", &S.SeriesColor}, {"PenColor", &S.LinePen.Color}};
    return s;
}

}  // namespace

std::string ChartToText(const TChart& C) {
    std::ostringstream o;
    // This line is what ChartFromText checks first; the sections that follow could come in another
    // order, since each header selects its own setter.
    o << kMagic << ChartFileVersion << "\n[chart]\n";
    o << "Title=" << Escape(C.Title) << "\nTitleVisible=" << C.TitleVisible << "\nFoot=" << Escape(C.Foot)
      << "\nColor=" << ColourText(C.Color) << "\nChartColor=" << ColourText(C.ChartColor) << "\nWidth=" << C.Width
      << "\nHeight=" << C.Height << "\nLegend=" << C.Legend.Visible << "\nLegendCheckBoxes=" << C.Legend.CheckBoxes
      << "\nLegendSymbols=" << C.Legend.Symbols << "\nLegendTransparent=" << C.Legend.Transparent
      << "\nLegendCustomPosition=" << C.Legend.CustomPosition << "\nLegendLeft=" << C.Legend.Left
      << "\nLegendTop=" << C.Legend.Top << "\nView3D=" << C.View3DOptions.View3D
      << "\nChart3DPercent=" << C.View3DOptions.Chart3DPercent << "\nOrthogonal=" << C.View3DOptions.Orthogonal
      << "\nOrthoAngle=" << C.View3DOptions.OrthoAngle << "\nElevation=" << C.View3DOptions.Elevation
      << "\nPerspective=" << C.View3DOptions.Perspective << "\nRotation=" << C.View3DOptions.Rotation
      << "\nTilt=" << C.View3DOptions.Tilt << "\n";
    WriteAxis(o, "left", C.LeftAxis);
    WriteAxis(o, "bottom", C.BottomAxis);
    for (int i = 0; i < C.SeriesCount(); ++i) {
        const TChartSeries& s = C.Series(i);
        // "Points=" is written last because the point lines follow it directly. They have no key,
        // and only the count tells the reader where they end.
        o << "[series]\nKind=" << SeriesKindName(s.Kind) << "\nTitle=" << Escape(s.Title)
          << "\nColor=" << ColourText(s.SeriesColor) << "\nPenColor=" << ColourText(s.LinePen.Color)
          << "\nPenWidth=" << s.LinePen.Width << "\nPenStyle=" << int(s.LinePen.Style) << "\nActive=" << s.Active
          << "\nShowInLegend=" << s.ShowInLegend << "\nStairs=" << s.Stairs << "\nPointerVisible=" << s.PointerVisible
          << "\nPointerSize=" << s.PointerSize << "\nPointerStyle=" << int(s.PointerStyle)
          << "\nPointerOutline=" << s.PointerOutline << "\nMultiBar=" << int(s.MultiBar)
          << "\nBarWidthPercent=" << s.BarWidthPercent << "\nTransparency=" << s.Transparency
          << "\nAreaLines=" << s.AreaLinesVisible << "\nOutline=" << s.OutlineVisible << "\nPoints=" << s.Count()
          << "\n";
        // Four fields every time: a point without a label still gets its last tab, since the
        // reader refuses any other number of fields.
        for (const TChartPoint& p : s.Points)
            o << Num(p.X) << "\t" << Num(p.Y) << "\t" << ColourText(p.Color) << "\t" << Escape(p.Label) << "\n";
    }
    return o.str();
}

// The text is complete in memory before the file is touched.
tStatus SaveChartFile(const TChart& Chart, const std::string& Path) {
    if (WriteFileAtomic(Path, ChartToText(Chart))) return {};
    return {tStatusCode::WriteError, "cannot write " + Path};
}

// Works in three steps: split the text into lines, build a separate chart from them, then copy
// that into Chart. Each error return lies before the third step, which is what keeps Chart
// unchanged on failure.
tStatus ChartFromText(TChart& Chart, const std::string& Text, const tChartAccept& Accept) {
    std::vector<std::string> lines;
    {
        std::size_t from = 0;
        while (from < Text.size()) {
            std::size_t lf = Text.find('\n', from);
            if (lf == std::string::npos) lf = Text.size();
            std::string l = Text.substr(from, lf - from);
            // Accepts files with CR LF line ends. No text loses a character, because Escape writes
            // a carriage return as a backslash and "r".
            if (!l.empty() && l.back() == '\r') l.pop_back();
            lines.push_back(std::move(l));
            // For a last line without a line feed, lf is the size of the text, so this steps past
            // the end and stops the loop.
            from = lf + 1;
        }
    }
    // Takes the index into lines, which starts at 0, and reports it counted from 1.
    auto fail = [&](std::size_t line, const std::string& what) {
        return tStatus(tStatusCode::BadInput, "line " + std::to_string(line + 1) + ": " + what);
    };
    const std::string magic = kMagic;
    if (lines.empty() || lines[0].compare(0, magic.size(), magic) != 0) return fail(0, "not a chart file");
    long long version = 0;
    if (!ParseInt(lines[0].substr(magic.size()), version) || version < 1) return fail(0, "no version");
    // A later version may hold keys that the setters do not know, so it is refused here with a
    // clear message and not at some later line.
    if (version > ChartFileVersion)
        return fail(0, "chart file version " + std::to_string(version) + " is newer than this program reads (" +
                           std::to_string(ChartFileVersion) + ")");

    // Read into a chart of its own, so that a bad file changes nothing.
    TChart read;
    // Empty until the first section header, so a setting placed before one fails as a bad setting.
    tSetter setter;
    TChartSeries* series = nullptr;
    int penStyle = 0, pointer = 0, multiBar = 0;
    // Closes the open series, if there is one. tSetter::Set cannot check enum ranges, so it is
    // done here before the casts, and the error names the line where the section ended: a
    // PenStyle=99 is reported at the next header or at the last line.
    auto finishSeries = [&]() -> bool {
        if (!series) return true;
        if (penStyle < 0 || penStyle > int(psClear) || pointer < 0 || pointer > int(TPointerStyle::Diamond) ||
            multiBar < 0 || multiBar > int(TMultiBar::Stacked100))
            return false;
        series->LinePen.Style = TPenStyle(penStyle);
        series->PointerStyle = TPointerStyle(pointer);
        series->MultiBar = TMultiBar(multiBar);
        return true;
    };
    TChartAxis* axis = nullptr;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string& l = lines[n];
        // Blank lines are skipped between settings only. Among the points each line counts, and a
        // blank one fails there.
        if (l.empty()) continue;
        if (l[0] == '[') {
            if (!finishSeries()) return fail(n, "bad series setting");
            // At most one of series and axis is set at a time. Clearing both confines Kind, Points
            // and Item to their own sections; elsewhere these keys reach the setter and are
            // refused.
            series = nullptr;
            axis = nullptr;
            if (l == "[chart]") {
                setter = ChartSetter(read);
            } else if (l == "[axis left]" || l == "[axis bottom]") {
                axis = l == "[axis left]" ? &read.LeftAxis : &read.BottomAxis;
                // A repeated axis section replaces the items of the earlier one and does not add
                // to them.
                axis->Items.clear();
                setter = AxisSetter(*axis);
            } else if (l == "[series]") {
                // FastLine holds only until a Kind line sets another kind; a section without one
                // keeps it.
                series = &read.AddSeries(TSeriesKind::FastLine);
                // Starting from the new series' own values lets keys that the file leaves out keep
                // their defaults, and stops the values of the previous series from carrying over.
                penStyle = int(series->LinePen.Style);
                pointer = int(series->PointerStyle);
                multiBar = int(series->MultiBar);
                setter = SeriesSetter(*series, penStyle, pointer, multiBar);
            } else {
                return fail(n, "unknown section " + l);
            }
            continue;
        }
        // Splits at the first "=", so a value may contain more of them: "Title=a=b" sets the title
        // to "a=b".
        const std::size_t eq = l.find('=');
        if (eq == std::string::npos) return fail(n, "no \"=\"");
        const std::string key = l.substr(0, eq), value = l.substr(eq + 1);
        if (series && key == "Kind") {
            if (!SeriesKindFromName(value, series->Kind)) return fail(n, "unknown series kind " + value);
            continue;
        }
        if (axis && key == "Item") {
            const auto f = SplitAt(value, '\t');
            TAxisItem item;
            if (f.size() != 2 || !ParseNum(f[0], item.Value)) return fail(n, "bad axis item");
            item.Text = Unescape(f[1]);
            axis->Items.push_back(item);
            continue;
        }
        if (series && key == "Points") {
            long long count = 0;
            // The count may not exceed the lines left. With ten lines and "Points=" at index 6,
            // three remain and a count of 4 is refused. This bounds the reserve and keeps
            // lines[++n] inside the vector. The test for a negative count must come before the
            // conversion to size_t.
            if (!ParseInt(value, count) || count < 0 || std::size_t(count) > lines.size() - n - 1)
                return fail(n, "bad point count");
            series->Points.reserve(std::size_t(count));
            for (long long k = 0; k < count; ++k) {
                // Advances the outer loop's own index, so a bad point is reported at its own line
                // and reading goes on after the last one.
                const auto f = SplitAt(lines[++n], '\t');
                TChartPoint p;
                if (f.size() != 4 || !ParseNum(f[0], p.X) || !ParseNum(f[1], p.Y) || !ParseColour(f[2], p.Color))
                    return fail(n, "bad point");
                p.Label = Unescape(f[3]);
                series->Points.push_back(std::move(p));
            }
            continue;
        }
        if (!setter.Set(key, value)) return fail(n, "bad setting " + key);
    }
    // No header follows the last series, so it is closed here.
    if (!finishSeries()) return fail(lines.size() - 1, "bad series setting");
    // Accept gets the finished chart while Chart is still untouched, and the status it refuses
    // with goes to the caller as it is.
    if (Accept)
        if (tStatus st = Accept(read); !st) return st;

    // Take it all over.
    Chart.FreeAllSeries();
    // The old series are gone by now, so no check that can fail may be added from here on.
    for (int i = 0; i < read.SeriesCount(); ++i) Chart.CloneSeries(read.Series(i));
    // Copied field by field: a setting added to the file format must be added here too, or it is
    // read and then lost. Keys absent from the file give the defaults of a new chart, not the
    // values Chart had, while fields not copied here keep theirs.
    Chart.Title = read.Title;
    Chart.TitleVisible = read.TitleVisible;
    Chart.Foot = read.Foot;
    Chart.Color = read.Color;
    Chart.ChartColor = read.ChartColor;
    Chart.Width = read.Width;
    Chart.Height = read.Height;
    Chart.LeftAxis = read.LeftAxis;
    Chart.BottomAxis = read.BottomAxis;
    Chart.Legend = read.Legend;
    Chart.View3DOptions = read.View3DOptions;
    // Called after all the fields are in place, so the chart is told of the new series only once
    // its settings match them.
    Chart.SeriesChanged();
    return {};
}

// Only a failed read gives ReadError; once the bytes are there, the status is that of
// ChartFromText, including a refusal by Accept.
tStatus LoadChartFile(TChart& Chart, const std::string& Path, const tChartAccept& Accept) {
    std::string text;
    if (!ReadFileBytes(Path, text)) return {tStatusCode::ReadError, "cannot read " + Path};
    return ChartFromText(Chart, text, Accept);
}

}  // namespace lw
