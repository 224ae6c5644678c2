/*
 * Script lines become window messages in stages. ScatterScriptCommand is a pure parser: it peels a
 * line apart at its dots and returns a step with code, argument, target and possible error,
 * without touching a window. ScatterPlot_RunCommand logs the line, parses it and delivers the step
 * with SendMessage, which returns after the window has handled it. ScatterScript_Run does this for
 * the lines of a set in order, so a command works on what the earlier ones left.
 */
#include "viewers/ScatScript.h"

#include <algorithm>
#include <cctype>

#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Strings.h"
#include "services/fLogwin.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/Index.h"

namespace lw {

namespace {

bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

// The text after the next "." ("" when there is none).
std::string AfterDot(const std::string& s) {
    const std::size_t d = s.find('.');
    return d == std::string::npos ? std::string() : s.substr(d + 1);
}

// The text after the first "=" ("" and false when there is none).
bool Value(const std::string& s, std::string& v) {
    const std::size_t e = s.find('=');
    if (e == std::string::npos) return false;
    v = s.substr(e + 1);
    return true;
}

}  // namespace

tScatterScriptStep ScatterScriptCommand(const std::string& Line,
                                        const std::array<std::string, ScriptParameterSlots>& Parameter) {
    // r starts unmatched, and a branch that does not recognise the line returns it that way. Error
    // is filled where the JPEG command is known but its script variable cannot supply a name.
    tScatterScriptStep r;
    // Commands match in any case; the file name keeps the case it has in the
    // line. Every step below keeps a tail of s, so the same tail of Line is
    // the text as written.
    std::string s = LowerCaseAscii(Line);
    if (StartsWith(s, "scatterplot.")) s = s.substr(12);
    auto hit = [&](int code, int arg) {
        r.Matched = true;
        r.Code = code;
        r.Arg = arg;
    };
    if (StartsWith(s, "close")) {
        hit(199, 0);
    } else if (StartsWith(s, "documentation")) {
        if (AfterDot(s) == "paste") {
            hit(8000, 5);
            r.ToHost = true;
        }
    } else if (StartsWith(s, "edit")) {
        s = AfterDot(s);
        if (StartsWith(s, "copy")) {
            s = AfterDot(s);
            if (s == "lnratio") hit(203, 0);
            else if (s == "view") hit(202, 0);
        } else if (StartsWith(s, "paste")) {
            s = AfterDot(s);
            if (StartsWith(s, "data")) {
                s = AfterDot(s);
                if (s == "x") hit(210, 0);
                else if (s == "y") hit(211, 0);
            }
        } else if (StartsWith(s, "savejpeg")) {
            std::string rest = s.substr(8);
            if (!StartsWith(rest, "=")) return r;
            // rest still begins with "=", hence the + 1. For "Edit.SaveJpeg=Plot.jpg" rest is
            // "=plot.jpg", 9 characters, so the last 8 characters of Line, "Plot.jpg", are taken.
            // Counting from the end makes a removed "scatterplot." prefix irrelevant.
            rest = Line.substr(Line.size() - rest.size() + 1);
            if (StartsWith(rest, "$")) {
                const std::string digits = rest.substr(1);
                int n = -1;
                // The limit of three digits keeps std::stoi within int. A bare "$" or a non-digit
                // leaves n at -1 and so ends in the same error as an index past the last slot.
                if (!digits.empty() && digits.size() <= 3 &&
                    std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
                    n = std::stoi(digits);
                if (n < 0 || n >= ScriptParameterSlots) {
                    r.Error = "Script variable " + rest + " does not exist (parameters are $0..$" +
                              std::to_string(ScriptParameterSlots - 1) + ")";
                    return r;
                }
                // The parameter's text is used as it is: a "$" inside it is not looked up again.
                rest = Parameter[ix(n)];
                if (rest.empty()) {
                    r.Error = "Script variable $" + digits + " is empty: no JPEG file name";
                    return r;
                }
            }
            if (rest.empty()) return r;
            r.JpegName = rest;
            hit(201, 0);
        }
    } else if (StartsWith(s, "normalize")) {
        if (StartsWith(AfterDot(s), "normalize")) hit(100, 100);
    } else {
        if (StartsWith(s, "refresh")) hit(0, 0);
        if (StartsWith(s, "view.")) {
            s = AfterDot(s);
            std::string v;
            if (s.find("spots") != std::string::npos) {
                if (!Value(s, v)) return r;
                if (v == "clear") hit(1100, 0);
                else if (v == "normal") hit(1100, 1);
                else if (v == "all") hit(1100, 99);
                // "view.spots=group3" arrives here with v "group3" and gives 1100 with 103;
                // "quality2" gives 202. A value that equals none of the names leaves the step
                // unmatched.
                for (int g = 1; g <= 15; ++g)
                    if (v == "group" + std::to_string(g)) hit(1100, 100 + g);
                for (int q = 1; q <= 5; ++q)
                    if (v == "quality" + std::to_string(q)) hit(1100, 200 + q);
            } else if (s.find("lines") != std::string::npos) {
                // "lines.regression=s-dev" is cut to "regression=s-dev", which gives 1110 with 2.
                // Without that second dot the text is empty and Value fails.
                s = AfterDot(s);
                if (!Value(s, v)) return r;
                if (s.find("regression") != std::string::npos) {
                    if (v == "none") hit(1110, 0);
                    else if (v == "fold-ratio") hit(1110, 1);
                    else if (v == "s-dev") hit(1110, 2);
                } else if (s.find("regulation") != std::string::npos) {
                    if (v == "none") hit(1110, 10);
                    else if (v == "fold-ratio") hit(1110, 11);
                }
            }
        }
    }
    return r;
}

bool ScatterPlot_RunCommand(HWND Plot, HWND Host, const tScriptSet& Set, const std::string& Line) {
    std::string shown = Line;
    if (StartsWith(LowerCaseAscii(shown), "scatterplot.")) shown = shown.substr(12);
    Log_Line(shown);
    const tScatterScriptStep st = ScatterScriptCommand(Line, Set.Parameter);
    if (!st.Error.empty()) Log_Line(st.Error);
    if (!st.Matched) return false;
    // Has to be set before the message goes out, since SendMessage runs the window's handler
    // before it returns.
    if (st.Code == 201) ScriptFileName = st.JpegName;
    SendMessage(st.ToHost ? Host : Plot, LW_COMMAND_MESSAGE, WPARAM(st.Code), st.Arg);
    return true;
}

bool ScatterScript_Run(HWND Plot, HWND Host, const tScriptSet& Set) {
    Log_Line(" ");
    Log_Line("Scatterplot - processing script");
    // Commands is used from index 1, so its last index is the size minus one; an empty list gives
    // -1 and the loop does not run.
    const int n = std::min<int>(Set.CommandNumber, isize(Set.Commands) - 1);
    // Asked before every command (a repaint of many spots takes about a
    // millisecond): Esc, Ctrl+Esc, a close or a signal stop the script
    // between two commands; the plot keeps what the last one left. A stop
    // confirmed in a command's own run stops the script with it.
    tAbortPoll poll;
    for (int l = 1; l <= n; ++l) {
        if (poll(1000000) || TakeConfirmedStop()) {
            Log_Line("Scatterplot - script stopped at line " + std::to_string(l));
            return false;
        }
        // The result is not looked at: a line that matches nothing is logged and the script goes
        // on.
        ScatterPlot_RunCommand(Plot, Host, Set, Set.Commands[ix(l)]);
    }
    return true;
}

}  // namespace lw
