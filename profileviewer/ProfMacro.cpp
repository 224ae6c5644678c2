/*
 * Runs macro files and single command lines against a profile viewer. Macro_Run checks the header
 * line and feeds the lines that follow to Macro_Step one at a time. A step splits its line at the
 * first "=" into a command and an argument, then follows the command word by word to the function
 * for its group. These functions change the viewer directly or call an operation registered in its
 * Entries by name. What has to last from one step to the next lies in the viewer, in the shared
 * segmentation parameters and in the stop flag.
 */
#include "profileviewer/ProfMacro.h"

#include "profileviewer/ProfLimits.h"
#include "profileviewer/ProfState.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "profileviewer/ProfTransform.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/ProfWindow.h"
#include "profileviewer/dParaDial.h"
#include "services/LoadCheck.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/WindowRun.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/BoxCodes.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

// Cleared when a macro file starts; a "pause" answered No sets it.
bool MacroStopped = false;

// Reads the number at the start of the text and ignores what follows it: " +2.5abc" gives 2.5. The
// blanks and the plus sign are skipped by hand because from_chars accepts neither. Text without a
// number, a value out of range, infinity and NaN all give 0, so callers cannot tell these from a
// written 0.
double Number(const std::string& s) {
    std::size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    if (b < s.size() && s[b] == '+') ++b;
    double v = 0;
    const auto r = std::from_chars(s.data() + b, s.data() + s.size(), v);
    return r.ec == std::errc() && std::isfinite(v) ? v : 0.0;
}

// Rounds to the nearest whole number, so "2.6" gives 3. Values beyond 2e9 either way give 0, which
// keeps the cast within the range of int.
int Integer(const std::string& s) {
    const double v = Number(s);
    return v > 2e9 || v < -2e9 ? 0 : static_cast<int>(std::nearbyint(v));
}

// Without the separator, Before gives the whole text and After gives an empty one. The callers
// rely on this for arguments that leave out their later items: "all" splits into "all" and "".
std::string Before(const std::string& s, char c) { return s.substr(0, s.find(c)); }
std::string After(const std::string& s, char c) {
    const std::size_t at = s.find(c);
    return at == std::string::npos ? std::string() : s.substr(at + 1);
}

// The command text still to match: a word matches when the text begins with
// it; Next cuts the text after its first ".".
struct tWords {
    // Expected in lower case, as Step makes it, since the words are compared as they stand.
    std::string Rest;
    bool Is(const char* w) const { return StartsWith(Rest, w); }
    // Is(w), and then the text after the next ".".
    bool Take(const char* w) {
        // The text is cut only on a match, so a failed Take leaves it whole for the next branch of
        // an else-if chain. For "stackedcharts.xscale.hide", Take("stacked") leaves "xscale.hide"
        // and Take("xscale") then leaves "hide". After the last word the rest is empty.
        if (!Is(w)) return false;
        Rest = After(Rest, '.');
        return true;
    }
};

std::string OrAll(const std::string& s) { return s.empty() ? std::string("all") : s; }

// The selection item of A: the text before its first ";" ("all" when empty),
// so that "all;" as the help writes it selects every series.
std::string Selection(const std::string& A) { return OrAll(std::string(Trim(Before(A, ';'), " \t"))); }

// A parameter list as the help writes it, "3;" or "5,1;": the closing ";"
// ends the list.
std::string Params(std::string P) {
    // Trimmed before and after the semicolons go, because blanks may stand on either side of them:
    // "5,1 ; " becomes "5,1 ;" and then "5,1".
    P = std::string(Trim(P, " \t"));
    while (!P.empty() && P.back() == ';') P.pop_back();
    return std::string(Trim(P, " \t"));
}

// A selection item and a parameter list from "selection;parameters", or
// from "parameters" alone (then every series).
void SelectionAndParams(const std::string& A, std::string& Sel, std::string& Params) {
    // "2,3;5" gives the selection "2,3" and the parameters "5"; a plain "5" gives "all" and "5";
    // ";5" also gives "all". A closing ";" stays in the parameters ("all;5;" gives "5;"), so
    // callers that need it gone pass them through the function Params.
    if (A.find(';') == std::string::npos) {
        Sel = "all";
        Params = A;
    } else {
        Sel = OrAll(Before(A, ';'));
        Params = After(A, ';');
    }
}

// Made for a single step and holding no more than a reference to the viewer, which must outlive
// it.
class tMacroRunner {
public:
    explicit tMacroRunner(TProfileViewer& V) : V_(V) {}

    void Status(const char* Text) {
        // An empty text is ignored here; clearing the status bar is left to Done.
        if (!*Text) return;
        V_.SetStatusText(Text);
    }
    void Done() { V_.SetStatusText(""); }

    // Adds one log line for each piece between line ends. After the last piece, b lies two past
    // the end, which ends the loop, so a closing line end adds no empty line. An empty line in the
    // middle is kept.
    void Log(const std::string& Text) {
        std::size_t b = 0;
        while (b < Text.size()) {
            std::size_t e = Text.find("\r\n", b);
            if (e == std::string::npos) e = Text.size();
            V_.LogLines.push_back(Text.substr(b, e - b));
            b = e + 2;
        }
    }

    // An operation that is absent, or registered without a function, is named in the log instead
    // of being called. The result says whether the call was made, not whether the operation
    // succeeded.
    bool Entry(const char* Name, int Mode, const std::string& Sel, const std::string& Params) {
        const auto it = V_.Entries.find(Name);
        if (it == V_.Entries.end() || !it->second) {
            V_.LogLines.push_back(std::string(Name) + ": not available");
            return false;
        }
        it->second(Mode, Sel, Params);
        return true;
    }

    // A registered transform takes over completely. Otherwise the built-in arithmetic works on the
    // shown series and its report goes to the log. If it refuses the mode, the last call to Entry
    // finds nothing registered and so writes the "not available" line.
    void Transform(int Mode, const std::string& Sel, const std::string& Params) {
        if (V_.Entries.count(EntryTransform)) {
            Entry(EntryTransform, Mode, Sel, Params);
            return;
        }
        const std::vector<TChartSeries*> shown = V_.ShownSeries();
        std::string info;
        if (Arithmetic_TransformData(shown, Mode, Sel, Params, info))
            Log(info);
        else
            Entry(EntryTransform, Mode, Sel, Params);
        V_.Chart1->Invalidate();
    }

    // "despike=1" despikes series 1; a selection text such as "all" (as the
    // help writes it) despikes each series it selects.
    void Despike(const std::string& A) {
        // An item of digits alone goes to the operation as it is, without a check against the
        // number of series. Other text is resolved into flags counted from 1, and the operation
        // runs once for each flagged series: "all;" with three shown series gives calls for "1",
        // "2" and "3".
        const std::string item(Trim(Before(A, ';'), " \t"));
        if (!item.empty() && item.find_first_not_of("0123456789") == std::string::npos) {
            Entry(EntryProfileOperations, 100, item, "");
            return;
        }
        const std::vector<TChartSeries*> shown = V_.ShownSeries();
        const tSeriesLUT lut = SelToLut(OrAll(item), shown);
        for (int k = 1; k <= isize(shown); ++k)
            if (at(lut, k)) Entry(EntryProfileOperations, 100, std::to_string(k), "");
    }

    void EditTransform(tWords w, const std::string& A) {
        std::string sel, params;
        // Shows the status text while f runs and clears it afterwards. f is called at once, so the
        // lambdas may hold sel and params by reference, but these must be filled before run is
        // called.
        auto run = [&](const char* status, auto&& f) {
            Status(status);
            f();
            Done();
        };
        if (w.Is("addconstant")) {
            SelectionAndParams(A, sel, params);
            run("Adding constant ...", [&] { Transform(21, sel, params); });
        } else if (w.Is("cumulative")) {
            run("Integrating ...", [&] { Transform(10010, Selection(A), ""); });
        } else if (w.Is("despike")) {
            run("Integrating ...", [&] { Despike(A); });
        } else if (w.Is("derivation")) {
            run("Derivating ...", [&] { Transform(10011, Selection(A), ""); });
        } else if (w.Is("multiplyconstant")) {
            SelectionAndParams(A, sel, params);
            run("Multiplying constant ...", [&] { Transform(20, sel, params); });
        } else if (w.Is("log2")) {
            run("Log2 transforming ...", [&] { Transform(2, Selection(A), ""); });
        } else if (w.Is("binarize")) {
            // This test has to stand before the one for "bin": Is compares the beginning only, so
            // "binarize" would match "bin" as well and run as binning.
            run("Binarizin ...", [&] { Transform(30, Selection(A), After(A, ';')); });
        } else if (w.Is("bin")) {
            SelectionAndParams(A, sel, params);
            // Params takes off the closing ";": "all;5;" was split into "all" and "5;", and the
            // operation receives "5".
            run("Binning ...", [&] { Entry(EntryProcess, 2, sel, Params(params)); });
        } else if (w.Is("info")) {
            Transform(100, Selection(A), "");
        } else if (w.Is("invert")) {
            SelectionAndParams(A, sel, params);
            Entry(EntryProcess, 1, sel, params);
        } else if (w.Is("normalize")) {
            // The word was tested with Is and not cut, so the text still begins with "normalize".
            // Without a dot this is the density transform; otherwise the part after the dot
            // chooses mean or median, and a part holding neither does nothing.
            if (w.Rest.find('.') == std::string::npos) {
                run("Normalzing (density transforming) ...", [&] { Transform(10012, Selection(A), ""); });
            } else {
                const std::string next = After(w.Rest, '.');
                if (next.find("mean") != std::string::npos)
                    run("Mean normalizing ...", [&] { Transform(1001, Selection(A), Params(After(A, ';'))); });
                else if (next.find("median") != std::string::npos)
                    run("Median normalizing ...", [&] { Transform(1003, Selection(A), Params(After(A, ';'))); });
            }
        } else if (w.Take("profile")) {
            // "1;2" as the help writes it is the pair 1,2.
            std::string pair = A;
            // "1;2;" becomes "1,2," and then "1,2". Of the operations below, the average alone
            // turns an empty argument into "all"; the others pass it on empty.
            std::replace(pair.begin(), pair.end(), ';', ',');
            while (!pair.empty() && pair.back() == ',') pair.pop_back();
            if (w.Is("aver"))
                Entry(EntryProfileOperations, 0, OrAll(pair), "");
            else if (w.Is("corr"))
                Entry(EntryProfileOperations, 200, pair, "");
            else if (w.Is("diff"))
                Entry(EntryProfileOperations, 1, pair, "");
            else if (w.Is("dup"))
                Entry(EntryProfileOperations, 3, pair, "");
            else if (w.Is("ratio"))
                Entry(EntryProfileOperations, 2, pair, "");
        } else if (w.Is("smooth")) {
            SelectionAndParams(A, sel, params);
            run("Smoothing ...", [&] { Entry(EntryProcess, 3, sel, Params(params)); });
        } else if (w.Is("gauss")) {
            SelectionAndParams(A, sel, params);
            run("Gauss smoothing ...", [&] { Entry(EntryProcess, 40, sel, Params(params)); });
        } else if (w.Is("truncateoutlier")) {
            run("Truncating outlier ...", [&] { Transform(10001, Selection(A), After(A, ';')); });
        } else if (w.Is("segmentation")) {
            // The operation is called with empty texts, so the items must be in the shared
            // parameters before the call. Items not named in this command keep the values they
            // had.
            ApplySegmentationItems(A, MacroSegmentationParams());
            Entry(EntrySegmentation, 0, "", "");
        }
        V_.Chart1->Invalidate();
    }

    void File(tWords w, const std::string& A) {
        if (w.Take("open")) {
            if (w.Is("text"))
                V_.File_OpenText(A);
            else if (w.Is("tee"))
                V_.File_OpenTee(A);
            else if (w.Take("series") && w.Is("text"))
                V_.File_ImportOneSeries("", 0, 0, 0, 0, 0);
        } else if (w.Take("save")) {
            if (w.Is("text"))
                V_.File_ExportData(A, 0, false);
            else if (w.Is("bed"))
                V_.File_ExportData(A, 1, false);
        }
    }

    void Format(tWords w, const std::string& A) {
        if (w.Is("changecharttype")) {
            // Names are compared whole here, unlike the command words. The loop does not stop at a
            // hit, so matching by beginning would let "stackedbar100" apply the code of
            // "stackedbar" too. An unknown name changes nothing.
            static const std::pair<const char*, int> kinds[] = {
                {"point", 20}, {"bar", 1},      {"stackedbar", 11}, {"stackedbar100", 12},
                {"line", 2},   {"fastline", 4}, {"pie", 3}};
            const std::string type = LowerCaseAscii(Before(A, ';'));
            Status("Changing chart type ...");
            for (const auto& [name, code] : kinds)
                if (type == name) V_.aChangeSeriesType(-1, code);
            Done();
        } else if (w.Is("individualdatapoint")) {
            const int sid = Integer(Before(A, ';'));
            // The number counts from 1 in the chart's own list of series, whereas series.color
            // counts in the list ShownSeries returns. Text that is no number reads as 0 and is
            // turned away here, before the series is fetched.
            if (sid < 1 || sid > V_.Chart1->SeriesCount()) return;
            const std::string rest = After(A, ';');
            const TChartSeries& s = V_.Chart1->Series(sid - 1);
            // For "1;2,3..6,8;rgb(255,0,128)" the rest is "2,3..6,8;rgb(255,0,128)": points 2 to 6
            // and 8 are flagged and the text after the second ";" is the colour.
            const std::vector<bool> flags = PointSelection(Before(rest, ';'), s.Count());
            SetIndividualDPColors(*V_.Chart1, sid, flags, ColorFromText(LowerCaseAscii(After(rest, ';'))));
        }
    }

    void Series(tWords w, const std::string& A) {
        if (w.Is("color")) {
            const std::vector<TChartSeries*> shown = V_.ShownSeries();
            const int n = Integer(Before(A, ';'));
            if (n < 1 || n > isize(shown)) return;
            at(shown, n - 1)->SeriesColor = ColorFromText(LowerCaseAscii(After(A, ';')));
        } else if (w.Is("del")) {
            // An argument beginning with "a" stands for all series. Other text goes to the
            // transform as a selection.
            if (StartsWith(LowerCaseAscii(A), "a")) {
                // The stacked charts and the main chart are emptied first, because DropEmpty
                // afterwards removes charts by their being empty. The window is told last, when
                // the stack has its new form.
                for (auto& c : V_.Stack.Charts) c->FreeAllSeries();
                V_.Chart1->FreeAllSeries();
                V_.ForgetDataView();
                if (V_.Stack.Stacked) {
                    V_.Stack.DropEmpty(*V_.Chart1);
                    V_.Win->StackChanged();
                }
            } else {
                Transform(10100, A, "");
            }
        } else if (w.Is("hide")) {
            Transform(10101, A, "");
        } else if (w.Is("show")) {
            Transform(10102, A, "");
        }
        V_.Chart1->Invalidate();
    }

    void Utilities(tWords w, const std::string& A) {
        if (w.Is("marker.vertical.xscale")) {
            const auto f = static_cast<float>(Number(A));
            for (tVEXO_Profile_Marker_Rec& d : V_.Overlays.VDiv) {
                d.pos *= f;
                d.x1 *= f;
                d.x2 *= f;
                d.y1 *= f;
                d.y2 *= f;
            }
        } else if (w.Take("stacked")) {
            if (w.Is("arrange")) {
                // Arranging needs at least two charts; with fewer the command does nothing.
                if (V_.MultiChartNum() >= 2) V_.Stack.Arrange();
            } else if (w.Is("multi")) {
                V_.MultichartClick();
            } else if (w.Take("xscale")) {
                const bool hide = w.Is("hide");
                // A word other than hide or show leaves the scale as it is. The flag has to be set
                // before Arrange, which lays the charts out anew.
                if ((hide || w.Is("show")) && V_.MultiChartNum() >= 2) {
                    V_.Stack.XScaleShown = !hide;
                    V_.Stack.Arrange();
                }
            } else if (w.Is("yscale.common")) {
                // As the help writes it: "utilities.stackedcharts.yscale.common".
                CommonYScale(A);
            }
        } else if (w.Is("yscale.common")) {
            CommonYScale(A);
        }
        V_.Chart1->Invalidate();
        V_.Win->StackPanel.Invalidate();
    }

    // The limits are passed on as texts: "-2,2" gives "-2" and "2", and without a comma the second
    // is empty.
    void CommonYScale(const std::string& A) {
        V_.Stack.DoCommonYscale(Before(A, ','), After(A, ','));
        V_.Stack.Arrange();
    }

    void View(tWords w, const std::string& A) {
        if (w.Take("zoom")) {
            const bool x = w.Is("x");
            if (!x && !w.Is("y")) return;
            const double lo = Number(Before(A, ',')), hi = Number(After(A, ','));
            // Equal or reversed limits are refused, and the test is written so that the axis never
            // gets an empty range. A missing limit reads as 0, so "5" means 5 to 0 and is logged
            // as empty.
            if (!(lo < hi)) {
                V_.LogLines.push_back("view.zoom." + std::string(x ? "x" : "y") + "=" + A +
                                      ": the range is empty, the zoom is not changed.");
                return;
            }
            // While stacked every stacked chart shows the range.
            std::vector<TChart*> charts{V_.Chart1};
            for (auto& c : V_.Stack.Charts) charts.push_back(c.get());
            for (TChart* c : charts) {
                (x ? c->BottomAxis : c->LeftAxis).SetMinMax(lo, hi);
                c->Invalidate();
            }
            V_.Win->StackPanel.Invalidate();
        } else if (w.Is("width")) {
            // Text that is no number reads as 0 and is raised to the lower bound of 1; 20000 is
            // taken as 10000.
            V_.Chart1->Width = BoundedSize(Integer(A), tSizeKind::ChartSize);
        } else if (w.Is("height")) {
            V_.Chart1->Height = BoundedSize(Integer(A), tSizeKind::ChartSize);
        } else if (w.Take("save")) {
            // The short beginnings let several spellings match: "jpg" and "jpeg" both save under
            // code 3. "clipboard" matches "c".
            if (w.Is("bm"))
                V_.Chart_Save(A, 1);
            else if (w.Is("wm"))
                V_.Chart_Save(A, 2);
            else if (w.Is("jp"))
                V_.Chart_Save(A, 3);
            else if (w.Is("c"))
                V_.Chart_Save(A, 0);
        }
        V_.Chart1->Invalidate();
    }

    void Step(const std::string& hs) {
        std::string line = hs;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        // A comment after the command, as the help writes them: " # ...".
        for (std::size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1))
            if (at > 0 && (line[at - 1] == ' ' || line[at - 1] == '\t')) {
                // A "#" counts as a comment only after a blank or tab, so "view.width=1000 # wide"
                // is cut to "view.width=1000" while a file name such as "run#2.txt" stays whole.
                // The loop goes on to later "#" signs until one qualifies.
                line = std::string(Trim(line.substr(0, at), " \t"));
                break;
            }
        // Commands match without regard to case; arguments keep theirs.
        const std::size_t eq = line.find('=');
        // The split is at the first "=", so the argument may hold more of them:
        // "edit.marker=band=y1=1000" gives the command "edit.marker" and the argument
        // "band=y1=1000". A line without "=" is a command with an empty argument.
        const std::string cmd = LowerCaseAscii(line.substr(0, eq));
        const std::string A = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        tWords w{cmd};
        if (w.Is("fixcov")) return;  // a developer's conversion of fixed files: not part of this program
        if (w.Take("edit")) {
            if (w.Is("marker"))
                V_.CommandInterpreter(A);
            else if (w.Take("transform"))
                EditTransform(w, A);
        } else if (w.Take("file")) {
            File(w, A);
        } else if (w.Take("format")) {
            Format(w, A);
        } else if (cmd.find("pause") != std::string::npos) {
            // "pause" may stand anywhere in the command. The flag does not end this step; the loop
            // in Macro_Run reads it before the next line.
            if (!MacroResumeAnswer()) MacroStopped = true;
        } else if (w.Take("series")) {
            Series(w, A);
        } else if (w.Take("utilities")) {
            Utilities(w, A);
        } else if (w.Take("view")) {
            View(w, A);
        } else if (StartsWith(cmd, "help") || cmd.find('?') != std::string::npos ||
                   cmd.find("-h") != std::string::npos) {
            // Reached when none of the group words matched, so a "?" or "-h" inside a known
            // command does not print the help.
            for (const auto& block : MacroHelpBlocks()) V_.LogLines.Append(block);
        }
    }

private:
    TProfileViewer& V_;
};

}  // namespace

// Gives the shared record itself, not a copy: what one command sets stays in force for later
// segmentation commands.
tMacroSegmentation& MacroSegmentationParams() { return SegmentationParams; }

// Items are separated by ";" and may come in any order.
// "method=ttest;filterwidth=20;threshold=5;Shift=5;" sets Method 2, FilterWidth 20, Threshold 5
// and WindowShift 5. The method is recognised by the value, whatever the key; the others by a part
// of the key. Unknown items are skipped, and a value that is no number sets 0.
void ApplySegmentationItems(const std::string& Arguments, tMacroSegmentation& S) {
    std::size_t b = 0;
    const std::string a = LowerCaseAscii(Arguments);
    while (b < a.size()) {
        std::size_t e = a.find(';', b);
        if (e == std::string::npos) e = a.size();
        const std::string item = a.substr(b, e - b);
        b = e + 1;
        const std::string key = Before(item, '=');
        const std::string value = After(item, '=');
        const auto v = static_cast<float>(Number(value));
        if (value.find("olshen") != std::string::npos)
            S.Method = 4;
        else if (value.find("ttest") != std::string::npos)
            S.Method = 2;
        else if (value.find("like") != std::string::npos)
            S.Method = 3;
        else if (value.find("sen&") != std::string::npos)
            S.Method = 1;
        else if (key.find("width") != std::string::npos)
            S.FilterWidth = v;
        else if (key.find("shift") != std::string::npos)
            S.WindowShift = v;
        else if (key.find("thresh") != std::string::npos)
            S.Threshold = v;
    }
}

bool MacroResumeAnswer() { return AskResumeScript(); }

// Returns Count + 1 flags so that points can be indexed from 1; flag 0 stays false. A negative
// Count is treated as 0. Points outside 1 to Count are dropped by mark: "2,3..6,8" with Count 7
// flags 2 to 6.
std::vector<bool> PointSelection(const std::string& Text, int Count) {
    std::vector<bool> f(ix(std::max(0, Count) + 1), false);
    const std::string t = LowerCaseAscii(Text);
    auto mark = [&](int a, int b) {
        for (int i = std::max(1, a); i <= std::min(Count, b); ++i) f[ix(i)] = true;
    };
    if (t.empty() || t == "all") {
        mark(1, Count);
        return f;
    }
    std::size_t b = 0;
    // After the last item b is one past the end, which stops the loop. The empty item after a
    // closing comma is still visited; it reads as 0, which mark drops.
    while (b <= t.size()) {
        std::size_t e = t.find(',', b);
        if (e == std::string::npos) e = t.size();
        const std::string item = t.substr(b, e - b);
        const std::size_t dots = item.find("..");
        if (dots == std::string::npos) {
            const int p = Integer(item);
            mark(p, p);
        } else {
            const std::string hi = item.substr(dots + 2);
            // An open end runs to the last point: "5.." with Count 9 gives 5 to 9. A missing start
            // reads as 0 and mark raises it to 1. Reversed limits are exchanged, so "6..3" means 3
            // to 6.
            int lo = Integer(item.substr(0, dots)), up = hi.empty() ? Count : Integer(hi);
            if (lo > up) std::swap(lo, up);
            mark(lo, up);
        }
        b = e + 1;
    }
    return f;
}

const std::vector<std::vector<std::string>>& MacroHelpBlocks() {
    // Built on the first call and kept, so the returned reference stays valid. The texts are
    // separate from the matching code, so a change to a command must be made here as well.
    static const std::vector<std::vector<std::string>> blocks = {
        {"", "Available commands:", "==========================", "To run a script insert",
         "   VEXO_ProfileViewer_Macro_V1.00", "as first line.",
         "To run a macro drag the script file from Windows file explorer into ProfileViewer.", ""},
        {"edit.marker= # add a a marker to the chart",
         "    edit.marker=band=y1=1000;y2=3000;pencolor=red;penwidth=1;penstyle=solid;brushcolor=rgb(223,223,255)",
         "    edit.marker=vdiv=x1=10;y1=1000;y2=3000;pencolor=red;penwidth=1;penstyle=solid;",
         "    edit.marker=hdiv=y1=1000;x1=10;y2=30;pencolor=red;penwidth=1;penstyle=solid;",
         "    edit.marker=marker=symbol=box;x1=10;y1=1000;size=5;pencolor=red;penwidth=1;penstyle=solid;brushcolor=rgb("
         "223,223,255)",
         ""},
        {"edit.transform.bin=all;binsize; # resample data at lower resolution",
         "edit.transform.binarize=all;Max;Min; # set all values>Max =>1, <Min =>-1", "edit.transform.invert=all;",
         "edit.transform.smooth=all;width; # average lowpass ",
         "edit.transform.gauss=all;width,nSigma; # gaussian weighted lowpass", "edit.transform.log2=all",
         "edit.transform.addconstant=all;xxx", "edit.transform.despike=all # remove single channel outliers ",
         "edit.transform.mulytiplyconstant=all;xxx", "edit.transform.normalize=all; # density treansformation",
         "edit.transform.normalize.mean=all;no # divide by arithmeic mean;yes=exclude \"0\" values,no=use all "
         "(Default)",
         "edit.transform.normalize.median=all; # divide by median;yes=exclude \"0\" values,no=use all (Default)",
         "edit.transform.profile.average=all; # arithmetic mean from selected profiles",
         "edit.transform.profile.difference=1;2; # subtract Profile1-Profile2",
         "edit.transform.profile.duplicate=1; # add a copy of defined profile",
         "edit.transform.profile.ratio=1;2; # dive profile1/profile2",
         "edit.transform.profile.correlation # pearson correlation between 2 profiles",
         "edit.transform.segmentation=method=ttest;filterwidth=20;threshold=5;Shift=5;",
         "edit.transform.truncateoutlier=all;minx;newx;miny;newy"},
        {"", "format.changecharttype=point/bar/stackedbar/stackedbar100/line/fastline/pie",
         "format.individualdatapoint.setcolor=SeriesID;DatapointID;color #e.g. =1;2,3..6,8;rgb(255,0,128)"},
        {"", "file.open.text=filename", "file.open.tee=filename",
         "file.open.series.text=FileName,colum/row,Xdata-Col/Row,YData-Colr/Row,Label_Col,Row,Header-lines/Colums",
         "file.save.text=filename.txt # save tab delimited text, data in columns",
         "file.save.bed=filename.bed # save BED formated file, only when chromosomal informaton is available !!"},
        {"", "series.delete=all/selected/1,2,3..5",
         "series.color=ID;color # change series' ID color (red,green,blue, ...,rgb(100,200,50)",
         "series.hide=all/selected/1,2,3..5", "series.show=all/selected/1,2,3..5"},
        {"", "utilities.marker.vertical.xscale=xxxx", "utilities.stackedcharts.arrange",
         "utilities.stackedcharts.multiseriestostack", "utilities.stackedcharts.xscale.hide",
         "utilities.stackedcharts.xscale.show", "utilities.stackedcharts.yscale.common=min,max"},
        {"", "view.width=1000 # set width of graphic", "view.height=400 # set height of graphic",
         "view.zoom.y=-2,2 # set visible range on y-axis", "view.zoom.x=0,100000 # set visible range on x-axis",
         "view.save.bmp=image.bmp # save snapshot as bmp",
         "view.save.wmf=image.wmf # save snapshot as wmf (vector graphic) ",
         "view.save.jpg=image.jpg # save snapshot as jpg", "view.save.clipboard # copy snapshot as bmp to clipboard"},
    };
    return blocks;
}

void TProfileViewer::Macro_Step(const std::string& hs) { tMacroRunner(*this).Step(hs); }

// False means the run could not start, the file could not be read or held no commands, or the user
// aborted. A file without the macro header is passed over without a message and gives true, as do
// a macro ended by "exit" and one stopped at a pause.
bool TProfileViewer::Macro_Run(const std::string& fn) {
    // Held until the function returns, so it covers the reading, the messages and every step.
    const tWindowRun runStart(*this, "Profile viewer macro " + fn);
    if (!runStart) return false;
    std::string text;
    if (!ReadFileBytes(fn, text)) {
        const std::string msg = "Cannot open \"" + fn + "\"";
        LogLines.push_back(msg);
        MessageBox(msg, "VEXO - ProfileViewer", MB_ICONERROR);
        return false;
    }
    const std::vector<std::string> lines = TextLines(text);
    // The header may stand anywhere in the first line, in any case.
    if (lines.empty() || LowerCaseAscii(lines[0]).find("vexo_profileviewer_macro_v1.00") == std::string::npos)
        return true;
    // A macro of no command (its header alone, comments) or of bytes that
    // are no text runs nothing and says so.
    std::size_t commands = 0;
    // Counts the lines that are neither blank nor begin with "#". The test for blank comes first,
    // which keeps the look at the first character away from empty lines.
    for (std::size_t i = 1; i < lines.size(); ++i)
        commands += Trim(lines[i]).empty() || lines[i][0] == '#' ? 0 : 1;
    if (const tStatus st = CheckValuesRead(fn, commands, BytesAreNoText(text)); !st) {
        LogLines.push_back(st.Text);
        MessageBox(st.Text, "VEXO - ProfileViewer", MB_ICONERROR);
        return false;
    }
    // Reset at the start, so a No given in an earlier macro, or for a single line run from the
    // memo, does not stop this one.
    MacroStopped = false;
    ClearResumeAnswer();
    for (std::size_t i = 1; i < lines.size() && !MacroStopped; ++i) {
        const std::string& l = lines[i];
        if (l.empty() || l[0] == '#') continue;
        if (StartsWith(LowerCaseAscii(l), "exit")) break;
        // Esc (or a close) stops the macro with the line it interrupted.
        if (AbortRequested()) break;
        Macro_Step(l);
    }
    // Tested again because the abort may have come during the last line, after the check inside
    // the loop.
    if (AbortRequested()) {
        LogLines.push_back("Macro \"" + fn + "\" stopped by the user.");
        return false;
    }
    return true;
}

// Runs the line at the caret as a single step: no header is needed, and "exit" has no effect here
// because Macro_Run alone handles it.
void TProfileViewer::MemoKeyDown(const std::string& CaretLine) {
    if (!CaretLine.empty()) Macro_Step(CaretLine);
}

}  // namespace lw
