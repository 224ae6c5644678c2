/*
 * Turns menu choices into work on the series the viewer shows. A command first asks its questions
 * through a modal dialog or an input box, and a cancelled question ends it before any series is
 * touched. For transforms and filters the answers are joined into one text, separated by
 * semicolons, and handed on with a numeric mode. The calculations run inside a block that holds a
 * window run, a busy mark and an abort poll; their log lines, message boxes and repaints follow
 * once that block has closed.
 */
#include "profileviewer/ProfCommands.h"

#include <cstdlib>

#include "profileviewer/ProfFilter.h"
#include "profileviewer/ProfTransform.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/ProfWindow.h"
#include "profileviewer/dParaDial.h"
#include "toolkit/core/Strings.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/WindowRun.h"
#include "toolkit/core/BoxCodes.h"
#include "toolkit/core/Index.h"

namespace lw {

namespace {

// An empty item still gets its separator, so the n-th entry stays with the n-th prompt: "all", "",
// "" joined with "|" gives "all||".
std::string Join(const std::vector<std::string>& Items, const std::string& Sep) {
    std::string r;
    for (std::size_t i = 0; i < Items.size(); ++i) r += (i ? Sep : "") + Items[i];
    return r;
}

// A "|" inside a text would split the dialog's lists.
std::string Escaped(const std::string& s) {
    std::string r;
    for (char c : s) r += c == '|' ? std::string("\\|") : std::string(1, c);
    return r;
}

// Each CR LF ends one log line. When no further one is found, min turns npos into the text's end,
// and start then moves past it and ends the loop. An empty text adds no line, and a CR LF at the
// very end adds no empty one.
void AddLog(TProfileViewer& V, const std::string& Text) {
    std::size_t start = 0;
    while (start < Text.size()) {
        const std::size_t end = std::min(Text.find("\r\n", start), Text.size());
        V.LogLines.push_back(Text.substr(start, end - start));
        start = end + 2;
    }
}

// The whole text as an integer.
bool WholeInt(const std::string& s, int& V) {
    std::size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ') ++a;
    while (b > a && s[b - 1] == ' ') --b;
    if (a == b) return false;
    const std::string t = s.substr(a, b - a);
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "3.5" leaves end on the dot and is
    // refused, as is "12x". The range is tested before the cast, since long can be wider than int.
    if (*end != '\0' || v < -2147483647L || v > 2147483647L) return false;
    V = static_cast<int>(v);
    return true;
}

constexpr const char* VersionNote = "Ledgerwick profile viewer";

}  // namespace

bool QueryFields(const std::string& Caption, const std::vector<std::string>& Prompts,
                 const std::vector<std::string>& Defaults, std::vector<std::string>& Values) {
    auto* d = CreateForm<TfParameterDialog>(nullptr);
    d->Caption = Caption;
    d->ParamNum = isize(Prompts);
    std::vector<std::string> labels, defaults;
    for (const auto& p : Prompts) labels.push_back(Escaped(p));
    for (std::size_t i = 0; i < Prompts.size(); ++i)
        defaults.push_back(i < Defaults.size() ? Escaped(Defaults[i]) : "");
    d->LabelsText = Join(labels, "|");
    d->Defaults = Join(defaults, "|");
    const bool ok = d->ShowModal() == mrOk;
    if (ok) {
        // The dialog's values count from 1 and the result from 0, so the first prompt's entry
        // lands in Values[0]. A missing entry becomes an empty string, which lets the callers
        // index one value per prompt without a size check. After a cancel Values stays as it was.
        Values.clear();
        for (int i = 1; i <= d->ParamNum; ++i)
            Values.push_back(i < isize(d->values) ? d->values[ix(i)] : std::string());
    }
    // Comes after the values are copied out, as d must not be used once released.
    d->Release();
    return ok;
}

bool QuerySeries(int Mode, std::string& Selection) {
    auto* d = CreateForm<TfParameterDialog>(nullptr);
    d->Caption = "VEXO - Profile Viewer - Select series to process";
    d->ParamNum = 1;
    d->LabelsText = "Date series ID(s)";
    d->OptionsText = "all|selected|1|1,3,5|1..4|1,2,4..6,8";
    d->Defaults = (Mode == 10100 || Mode == 10101 || Mode == 10102) ? "selected" : "all";
    d->HelpTexts =
        "Select series:\n- a single series (e.g. \"1\")\n- a range of series (e.g. \"1..4\")\n"
        "- a list of series (e.g. \"1,3,5,7\"\n- a mixture (e.g. \"1,2,4..6,8\")\n- \"all\" series\n"
        "- the \"selected\" series";
    d->HelpButtonText = VersionNote;
    const bool ok = d->ShowModal() == mrOk;
    if (ok) Selection = d->values.size() > 1 ? d->values[1] : std::string();
    d->Release();
    return ok;
}

void TransformData(TProfileViewer& V, int Mode, const std::string& SeriesList, const std::string& ParameterList) {
    std::string sel = LowerCaseAscii(SeriesList);
    if (sel == "query" && !QuerySeries(Mode, sel)) return;
    std::vector<TChartSeries*> shown = V.ShownSeries();
    if (Mode == 10100) {
        V.LogLines.push_back("Delete series - Series: " + sel + "; Paramter: " + ParameterList);
        // The table counts the shown series from 1, hence at(lut, s) beside at(shown, s - 1). Null
        // entries of shown are skipped.
        const tSeriesLUT lut = SelToLut(sel, shown);
        for (int s = isize(shown); s >= 1; --s) {
            TChartSeries* series = at(shown, s - 1);
            if (!at(lut, s) || !series) continue;
            if (TChart* chart = series->ParentChart()) {
                // The index is looked up by pointer for each series: an earlier deletion may have
                // shifted the places in this chart, and the series need not all sit in the same
                // one.
                const int index = chart->IndexOf(series);
                if (index >= 0) chart->DeleteSeries(index);
                chart->Invalidate();
            }
        }
        // While stacked a deleted series takes its chart with it.
        if (V.Stack.Stacked) {
            V.Stack.DropEmpty(*V.Chart1);
            V.Win->StackChanged();
        }
        V.Chart1->Invalidate();
        return;
    }
    std::string params = ParameterList;
    // The constant is asked for before the run starts, so a cancel leaves no run open. Code 20
    // proposes 2, code 21 proposes 0.
    if ((Mode == 20 || Mode == 21) && ParameterList == "query") {
        std::string answer = Mode == 20 ? "2" : "0";
        if (!InputQuery("Profile viewer", Mode == 20 ? "Define mulitplier (e.g. \"2\")" : "Define summand (e.g. \"2\")",
                        answer))
            return;
        params = answer;
    }
    std::string info;
    {
        // The block bounds the run: poll, busy mark and run end in this order at its close, so the
        // log lines and repaints below happen with the run over. A run that is not granted returns
        // without a log line.
        const tWindowRun run(V, "Transform data");
        if (!run) return;
        TProfileViewer::tBusy busy(V);
        tAbortPoll poll = V.RunPoll();
        Arithmetic_TransformData(shown, Mode, sel, params, info,
                                 [&V](const std::string& step, int s, int j) { V.Progress(step, s, j); }, &poll);
    }
    AddLog(V, info);
    V.Chart1->Invalidate();
    V.Win->StackPanel.Invalidate();
}

void TransformMenuClick(TProfileViewer& V, int Code) {
    // The two texts decide what is still asked. "query" as the first opens the series question; as
    // the second it opens the question for the constant, which exists for codes 20 and 21. A code
    // without a case does nothing.
    switch (Code) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 20:
        case 21:
        case 100:
        case 10100: TransformData(V, Code, "query", "query"); break;
        case 10010:
        case 10011:
        case 10012: TransformData(V, Code, "all", ""); break;
        case 1001:
        case 1002:
        case 1003:
        case 1004: TransformData(V, Code, "query", "no"); break;
        default: break;
    }
}

void Transform_TruncateClick(TProfileViewer& V) {
    std::vector<std::string> v;
    if (!QueryFields("Profile viewer - Truncate",
                     {"Series", "Max threshold", "New value for max", "Min threshold", "New value for min"},
                     {"all", "", "", "", ""}, v))
        return;
    V.Mode = 0;
    // The fields go on in the order asked, maximum first: 100, 50, 5 and 0 become "100;50;5;0". An
    // empty entry keeps its place, as in ";;5;0".
    TransformData(V, 10001, v[0], v[1] + ";" + v[2] + ";" + v[3] + ";" + v[4]);
}

void Transform_BinarizeClick(TProfileViewer& V) {
    std::vector<std::string> v;
    if (!QueryFields("Profile viewer - Binarize", {"Series IDs", "Max threshold", "Min threshold"}, {"all", "0", "0"},
                     v))
        return;
    // The dialog asks for the maximum first, but the parameter text starts with the minimum:
    // maximum 10 and minimum 2 become "2;10".
    TransformData(V, 30, v[0], v[2] + ";" + v[1]);
}

void Transform_DensityClick(TProfileViewer& V) {
    std::vector<std::string> v;
    if (!QueryFields("Profile viewer - Density", {"Sample IDs", "Min threshold", "Window size (bins)"},
                     {"all", "10", ""}, v))
        return;
    // The window size goes before the threshold, the reverse of the prompts: threshold 10 and
    // window 50 become "50;10".
    TransformData(V, 10002, v[0], v[2] + ";" + v[1]);
}

bool ProcessSeries(TProfileViewer& V, int Mode, const std::string& SeriesList, const std::string& ParameterList,
                   const std::string& Caption) {
    std::vector<TChartSeries*> shown = V.ShownSeries();
    std::string why;
    bool done = false;
    bool stopped = false;
    {
        const tWindowRun run(V, "Process series");
        if (!run) return false;
        TProfileViewer::tBusy busy(V);
        tAbortPoll poll = V.RunPoll();
        done = Process(shown, Mode, SeriesList, ParameterList, &why,
                       [&V](const std::string& step, int s, int j) { V.Progress(step, s, j); }, &poll);
        stopped = poll.Stopped();
    }
    V.Win->StackPanel.Invalidate();
    // Tested before done, so that a stop by the user gives a log line and no error box, whatever
    // done says.
    if (stopped) {
        V.LogLines.push_back("Stopped by the user; the series are as before.");
        return false;
    }
    if (!done) {
        V.LogLines.push_back(why);
        MessageBox(why + " !!", Caption, MB_OK | MB_ICONERROR);
        return false;
    }
    V.Chart1->Invalidate();
    return true;
}

void Util_Process(TProfileViewer& V, int Tag) {
    if (Tag == 1) {
        ProcessSeries(V, 1, "all", "");
        return;
    }
    const char* caption = Tag == 2    ? "VEXO - Bin data"
                          : Tag == 3  ? "VEXO - smooth data"
                          : Tag == 4  ? "VEXO - smooth (mdedian) data"
                          : Tag == 40 ? "VEXO -Gauss filter - "
                                      : nullptr;
    if (!caption) return;
    const std::string prompt = Tag == 2    ? "Define bin size (e.g. \"3\")"
                               : Tag == 40 ? "Define filter Size, Sigma (e.g. \"5,1\")"
                                           : "Define filter width (e.g. \"3\")";
    std::vector<std::string> v;
    if (!QueryFields(caption, {"Series to process", prompt}, {"all", Tag == 40 ? "5,1" : "3"}, v)) return;
    if (Tag == 40) {
        ProcessSeries(V, 40, v[0], v[1] + ";", caption);
        return;
    }
    int size = 0;
    // A width that is no whole number, or is below 2, ends the command without a message. The
    // number is written anew for Process, so an entry of " 3 " arrives as "3".
    if (!WholeInt(v[1], size) || size < 2) return;
    ProcessSeries(V, Tag, v[0], std::to_string(size), caption);
}

void Edit_Transform_HistogramClick(TProfileViewer& V) {
    constexpr const char* caption = "VEXO - Build histogram";
    std::vector<std::string> v;
    if (!QueryFields(caption, {"Series", "Minimum", "Maximum", "Channel number"}, {"all", "Min", "Max", "100"}, v))
        return;
    std::vector<TChartSeries*> shown = V.ShownSeries();
    const tSeriesLUT lut = SelToLut(v[0], shown);
    int channels = 0;
    // The bounds are passed on as text, so the proposed "Min" and "Max" reach DoHistogram as
    // words. The channel number is parsed here and refused before a run is opened.
    if (!WholeInt(v[3], channels) || channels < 2) {
        MessageBox("Too few channels !!", caption, MB_OK | MB_ICONERROR);
        return;
    }
    std::string why;
    int leftOut = 0;
    bool done = false, stopped = false;
    {
        // A run: Esc, a close or a signal stops it, and the series stay.
        const tWindowRun run(V, "Build histogram");
        if (!run) return;
        TProfileViewer::tBusy busy(V);
        tAbortPoll poll = V.RunPoll();
        done = DoHistogram(shown, lut, v[1], v[2], channels, &why, &leftOut, &poll);
        stopped = poll.Stopped();
    }
    if (stopped) {
        V.LogLines.push_back("Histogram stopped by the user; the series are as before.");
        return;
    }
    if (!done) {
        V.LogLines.push_back(why);
        MessageBox(why + " !!", caption, MB_OK | MB_ICONERROR);
        return;
    }
    if (leftOut > 0) V.LogLines.push_back("Histogram: " + std::to_string(leftOut) + " values left out (not numbers)");
    V.Chart1->Invalidate();
}

void ransparencyAreacharts1Click(TProfileViewer& V) {
    std::string entry = "0.25";
    if (!InputQuery("VEXO - Set tranparency", "0=solid .. 100=opaque", entry)) return;
    int percent = 0;
    if (!ReadTransparency(entry, percent)) {
        MessageBox("\"" + entry + "\" is not a number !!", "VEXO - Set tranparency", MB_OK | MB_ICONERROR);
        return;
    }
    for (int i = 0; i < V.Chart1->SeriesCount(); ++i) V.Chart1->Series(i).Transparency = percent;
    // The shown series are walked as well, since they need not all belong to Chart1. A series
    // found by both loops just gets the same value twice.
    for (TChartSeries* s : V.ShownSeries())
        if (s) s->Transparency = percent;
    V.Chart1->Invalidate();
}

void View_OpenDiagramClick(TProfileViewer& V) {
    // Two or more stacked charts: each one's walls; else those of Chart1.
    if (V.Stack.Stacked && V.Stack.MultiChartNum() >= 2) {
        // Each chart flips its own flag, so charts that differed before still differ afterwards.
        for (const auto& c : V.Stack.Charts) {
            c->Walls.Visible = !c->Walls.Visible;
            c->Invalidate();
        }
        return;
    }
    V.Chart1->Walls.Visible = !V.Chart1->Walls.Visible;
    V.Chart1->Invalidate();
}

void View_HIdeChartClick(TProfileViewer& V, bool& Checked) {
    Checked = !Checked;
    V.Chart1->Visible = !Checked;
}

}  // namespace lw
