/*
 * Writes the plot's spots out as tab-separated lists and clipboard texts, reads them back from
 * files or pasted text, and puts values back into the table they came from. The text builders only
 * read the plot; the save functions hand their result to WriteText. Both file loaders parse into a
 * local list of spots, check that it holds values, and only then allocate and fill the plot, so a
 * refused or stopped load changes nothing. Spots count from 1 while lines and fields are held from
 * 0, hence the "- 1" at most accesses. WriteBackTarget depends on SourceLine, which the loaders
 * clear when they replace the spots.
 */
#include "viewers/ScatFiles.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "numeric/CellValue.h"
#include "numeric/SpotNorm.h"
#include "services/LoadCheck.h"
#include "toolkit/core/Files.h"

namespace lw {

namespace {

// What a stopped load reports.
const char* const kStoppedText = "Stopped by the user; the plot is as before.";

// The number at the start of a pasted line: blanks, an optional sign, digits
// with "." as the point and an optional exponent; the number ends at the
// first other character ("3,5" is 3), and is read by the cell codec. Missing
// (false) when the line does not begin with a number.
bool ReadLeadingNumber(const std::string& s, float& v) {
    v = kMissingFloat;
    std::size_t i = s.find_first_not_of(" \t");
    if (i == std::string::npos) return false;
    const std::size_t start = i;
    auto digit = [&](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Digits on both sides of the point are counted together, so ".5" and "5." are numbers while
    // "-" or "." alone is not.
    std::size_t digits = 0;
    while (digit(i)) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (digit(i)) ++i, ++digits;
    }
    if (digits == 0) return false;
    // The exponent is taken only when a digit follows it; otherwise i stays before the "e" and
    // "2e" or "2e+" reads as 2.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t k = i + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (digit(k)) {
            while (digit(k)) ++k;
            i = k;
        }
    }
    // A number beyond the single-precision range is missing.
    v = CellValueFloatOrMissing(std::string_view(s).substr(start, i - start));
    // True means that the line begins with a number, not that v is usable: a number out of range
    // also ends here, so callers test v with isfinite as well.
    return true;
}

// The log2 ratio: -100 for a ratio that is not positive, missing for a spot
// without a ratio.
double Log2Ratio(double r) {
    // The missing test has to come first, so that a spot without a ratio is not given the -100 of
    // a ratio that is not positive.
    if (IsMissingValue(r)) return kMissingValue;
    return r > 0 ? std::log2(r) : -100.0;
}

std::string IntText(long long v) { return std::to_string(v); }

// Lines of a text: at CR LF, LF or CR; a last line without an end counts.
std::vector<std::string> TextLines(const std::string& t) {
    std::vector<std::string> out;
    std::string cur;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '\r' || c == '\n') {
            out.push_back(cur);
            cur.clear();
            // The LF of a CR LF pair is skipped here, or each such line end would add an empty
            // line and shift the line numbers that spots are matched by.
            if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
        } else {
            cur += c;
        }
    }
    // The result has one line at least: an empty text gives one empty line. "a\n" gives just "a",
    // as nothing follows its line end.
    if (!cur.empty() || out.empty()) out.push_back(cur);
    return out;
}

// Bit 0 of the flag word is the selection. The index must be 1 or more; the room test then comes
// before the access, so without a flag block no spot is selected and the null Values is not read.
bool Selected(const tScatterPlotData& P, int i) {
    const tScatterDataSet& F = P.Data[0];
    return i <= F.Room() && (FlagWord(F.Values[i]) & 1u) != 0;
}

std::string SpotName(const tScatterPlotData& P, int i) {
    return (P.Comments && i <= P.NameRoom()) ? P.Comments[i].Str() : std::string();
}

// The three steps run in order and stop at the first failure, whose error number goes into the
// message.
tStatus WriteText(const std::string& FN, const std::string& text) {
    AtomicFileWriter w;
    if (!w.Open(FN) || !w.Write(text) || !w.Commit())
        return {tStatusCode::WriteError, "Could not create " + FN + "\nI/O-Error = " + std::to_string(w.Error())};
    return {};
}

}  // namespace

std::string Fmt122(double v) { return FormatCellFixed(v, 12, 2); }

// Y is tested before X, so 0 / 0 gives 100, not 0.01. With values present a zero in either channel
// thus gives a fixed ratio other than 0, and CopyDataText can form -1 / ratio without dividing by
// zero.
double SpotRatio(float X, float Y) {
    if (!Spot_HasValues(X, Y)) return kMissingValue;  // a spot without both values has no ratio
    if (Y == 0) return 100;
    if (X == 0) return 0.01;
    return static_cast<double>(X) / Y;
}

// The placeholder keeps the first column filled in lists where each spot has a line. The gene
// lists use SpotName instead and so see the empty name.
std::string SpotNameOut(const tScatterPlotData& P, int i) {
    std::string s = SpotName(P, i);
    return s.empty() ? "nn" : s;
}

// The two channels can differ in length, for example after a paste into one of them. With 10 X and
// 8 Y values 8 spots are written; the block sizes limit the count too, so loops up to it stay
// inside both blocks.
int WrittenSpots(const tScatterPlotData& P) {
    const int n = std::min(P.Data[1].DP, P.Data[2].DP);
    return std::max(0, std::min({n, P.Data[1].Room(), P.Data[2].Room()}));
}

// ---- Full feature list -------------------------------------------------------

std::string FullFeatureListText(const tScatterPlotData& P) {
    // LoadFullFeatureList compares the first two lines exactly and skips five heading lines, so a
    // change to this heading must be made there as well.
    std::string t = "Brindlecore V1.0\r\nScatterplot, FFL\r\n";
    t += "Channel 1 = " + P.Data[1].Name + "\r\n";
    t += "Channel 2 = " + P.Data[2].Name + "\r\n";
    t += "Name\tx-value\ty-value\tlog2-ratio\tgroup\tname_location\r\n";
    const int n = WrittenSpots(P);
    for (int i = 1; i <= n; ++i) {
        const float X = P.Data[1].Values[i], Y = P.Data[2].Values[i];
        const float f = i <= P.Data[0].Room() ? P.Data[0].Values[i] : 0.0f;
        // The word is written as a signed number: the empty mark 0xF0000000 appears as -268435456.
        // The loader reverses the cast.
        const std::int32_t group = static_cast<std::int32_t>(FlagWord(f));
        const int loc = i <= P.OffsetRoom() ? P.CommentLocation[i] : 0;
        t += SpotNameOut(P, i) + "\t" + Fmt122(X) + "\t" + Fmt122(Y) + "\t" + Fmt122(Log2Ratio(SpotRatio(X, Y))) +
             "\t" + IntText(group) + "\t" + IntText(loc) + "\r\n";
    }
    return t;
}

tStatus SaveFullFeatureList(const tScatterPlotData& P, const std::string& FN) {
    return WriteText(FN, FullFeatureListText(P));
}

tStatus LoadFullFeatureList(tScatterPlotData& P, const std::string& FN, const std::function<bool()>& Stop) {
    std::string bytes;
    if (!ReadFileBytes(FN, bytes))
        return {tStatusCode::ReadError, "Could not open file " + FN + "\nI/O-error=" + std::to_string(errno)};
    // An empty or non-text file is reported as one that gave no values, before its lines are
    // looked at.
    if (bytes.empty() || BytesAreNoText(bytes)) return CheckValuesRead(FN, 0);
    std::vector<std::string> L = TextLines(bytes);
    if (L.size() < 2) return {tStatusCode::BadInput, "No data found !!"};
    if (L[0] != "Brindlecore V1.0") return {tStatusCode::BadInput, "Unsupported file type"};
    if (L[1] != "Scatterplot, FFL") return {tStatusCode::BadInput, "Unsupported file format."};
    // Every line is read before the plot changes: a stopped load keeps it.
    struct tSpot {
        std::string Name;
        float X = 0, Y = 0, Flags = 0;
        std::int32_t Location = 0;
    };
    std::vector<tSpot> spots;
    std::vector<std::string> f;
    // Index 5 is the sixth line, the first one after the two signature lines, the two channel
    // lines and the column heading.
    for (std::size_t k = 5; k < L.size(); ++k) {
        if (Stop && Stop()) return {tStatusCode::Aborted, kStoppedText};
        if (L[k].empty()) continue;
        SplitByChar(L[k], '\t', f);
        tSpot& t = spots.emplace_back();
        double v = 0;
        // SplitByChar gives one field at least, so f[0] exists even on a line without a tab. The
        // later fields are each checked, and a short line leaves its spot with missing values or
        // zeros.
        t.Name = f[0];
        // X and Y: a number or missing ("NA"; also "inf", which older lists hold).
        t.X = f.size() > 1 ? CellValueFloatOrMissing(f[1]) : kMissingFloat;
        t.Y = f.size() > 2 ? CellValueFloatOrMissing(f[2]) : kMissingFloat;
        // Field 3, the log2 ratio, is passed over because it is worked out from X and Y whenever a
        // list is written. An unreadable group leaves the flags at 0.
        if (f.size() > 4 && ReadCellValue(f[4], v)) {
            // The group is a signed 32-bit flag word; keep its bits.
            const auto w = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::llround(v)));
            // Going through the signed type brings -268435456 back as 4026531840, which is
            // 0xF0000000, so an empty spot is still empty after saving and loading.
            t.Flags = float(w);
        }
        if (f.size() > 5 && ReadCellValue(f[5], v)) t.Location = static_cast<std::int32_t>(std::llround(v));
    }
    // One value in either channel is enough for a spot to count as present.
    const auto present = std::count_if(spots.begin(), spots.end(), [](const tSpot& t) {
        return !IsMissingValue(t.X) || !IsMissingValue(t.Y);
    });
    // This is the last exit before the plot is touched; the allocation below discards the old
    // spots.
    if (tStatus st = CheckValuesRead(FN, std::size_t(present)); !st) return st;
    // The line count is an upper bound for the spots, since heading and blank lines give none; the
    // 1,000 added are spare room.
    const int room = isize(L) + 1000;
    P.AllocData(room);
    P.AllocComments(room);
    // The old line numbers belong to the spots just replaced. With the vector empty,
    // WriteBackTarget refuses to write a plot that has spots until new numbers are set.
    P.SourceLine.clear();
    P.Data[1].Name = L.size() > 2 ? L[2] : "";
    P.Data[2].Name = L.size() > 3 ? L[3] : "";
    P.Data[0].Name = "Flags";
    const int n = isize(spots);
    for (int i = 1; i <= n; ++i) {
        const tSpot& t = spots[ix(i - 1)];
        P.Comments[i].Assign(t.Name);
        P.Data[1].Values[i] = t.X;
        P.Data[2].Values[i] = t.Y;
        P.Data[0].Values[i] = t.Flags;
        P.CommentLocation[i] = t.Location;
    }
    // AllocData leaves DP as it was, so the new count is set here for all three sets, and before
    // RescaleData, which takes the extremes over the spots.
    for (int s = 0; s <= 2; ++s) P.Data[ix(s)].DP = n;
    P.RescaleData();
    return {};
}

// ---- Data table and gene lists ---------------------------------------------------

std::string DataTableText(const tScatterPlotData& P, bool F1, bool F2, bool F3) {
    // The second line lacks the ", FFL" of the full feature list, so LoadFullFeatureList turns
    // this table down as an unsupported format.
    std::string t = "Brindlecore V1.0\r\nScatterplot\r\n";
    t += "Channel 1 = " + P.Data[1].Name + "\r\n";
    t += "Channel 2 = " + P.Data[2].Name + "\r\n";
    const int n = WrittenSpots(P);
    for (int i = 1; i <= n; ++i) {
        const float X = P.Data[1].Values[i], Y = P.Data[2].Values[i];
        t += SpotNameOut(P, i);
        if (F1) t += "\t" + Fmt122(X);
        if (F2) t += "\t" + Fmt122(Y);
        if (F3) t += "\t" + Fmt122(SpotRatio(X, Y));
        t += "\r\n";
    }
    return t;
}

tStatus SaveData(const tScatterPlotData& P, const std::string& FN, bool F1, bool F2, bool F3) {
    return WriteText(FN, DataTableText(P, F1, F2, F3));
}

// A selected spot without a name still gives an empty line here, so the list has one line for each
// selected spot.
std::string GeneListText(const tScatterPlotData& P) {
    std::string t;
    for (int i = 1; i <= P.Data[1].DP; ++i)
        if (Selected(P, i)) t += SpotName(P, i) + "\r\n";
    return t;
}

tStatus SaveGeneList(const tScatterPlotData& P, const std::string& FN) { return WriteText(FN, GeneListText(P)); }

// Unlike the saved gene list, nameless spots are left out and lines end with LF alone.
std::string GeneListClipText(const tScatterPlotData& P) {
    std::string t;
    for (int i = 1; i <= P.Data[1].DP; ++i) {
        if (!Selected(P, i)) continue;
        const std::string s = SpotName(P, i);
        if (!s.empty()) t += s + "\n";
    }
    return t;
}

std::string CopyDataText(const tScatterPlotData& P, int Mode) {
    std::string t;
    const int n = WrittenSpots(P);
    for (int i = 1; i <= n; ++i) {
        const float X = P.Data[1].Values[i], Y = P.Data[2].Values[i];
        // For X = 50 and Y = 200 the ratio is 0.25, the fold value -4 and the log2 ratio -2.
        const double r = SpotRatio(X, Y);
        switch (Mode) {
            case 1: {
                // Fold value: the ratio when it is 1 or more, else -1 / ratio.
                const double fold = IsMissingValue(r) ? kMissingValue : r >= 1 ? r : -1 / r;
                t += SpotNameOut(P, i) + "\t" + Fmt122(X) + "\t" + Fmt122(Y) + "\t" + Fmt122(r) + "\t" + Fmt122(fold) +
                     "\t" + Fmt122(Log2Ratio(r));
                break;
            }
            case 2: t += Fmt122(r); break;
            case 3: t += Fmt122(Log2Ratio(r)); break;
            case 4: t += Fmt122(X); break;
            case 5: t += Fmt122(Y); break;
            case 6: t += Fmt122(X) + "\t" + Fmt122(Y); break;
            default: break;
        }
        // The line end is added for any Mode, so the text keeps one line per spot and an unknown
        // Mode gives empty lines only.
        t += "\r\n";
    }
    return t;
}

// ---- Pasting and loading ------------------------------------------------------------

std::size_t PastedValues(const std::string& Text) {
    std::size_t n = 0;
    float v = 0;
    for (const std::string& line : TextLines(Text)) n += ReadLeadingNumber(line, v) && std::isfinite(v) ? 1 : 0;
    return n;
}

// Mode 1 pastes X, 2 pastes Y and 10 pastes names; any other leaves the plot alone, though
// Rejected is emptied first in each case. Line i goes to spot i, so a blank line still takes up a
// spot.
void PasteData(tScatterPlotData& P, const std::string& Text, int Mode, std::vector<int>* Rejected) {
    if (Rejected) Rejected->clear();
    const std::vector<std::string> L = TextLines(Text);
    const int n = isize(L);
    if (Mode == 10) {
        // Only names are replaced: the spot count stays, and spots beyond the pasted lines keep
        // their old names.
        P.EnsureRoom(n);
        for (int i = 1; i <= n; ++i) P.Comments[i].Assign(L[ix(i - 1)]);
        P.NeedRepaint();
        return;
    }
    if (Mode != 1 && Mode != 2) return;
    // The room must be there before the first write. EnsureRoom keeps the contents, so the channel
    // that is not pasted survives.
    P.EnsureRoom(n);
    tScatterDataSet& D = P.Data[ix(Mode)];
    // The pasted values come with new, empty flag words: every flag is cleared.
    tScatterDataSet& F = P.Data[0];
    std::fill(F.Block.begin(), F.Block.end(), 0.0f);
    F.Name = "Flags";
    // Starting from 0 means that Max is 0, not negative, when all pasted values are below zero.
    float mx = 0;
    int skipped = 0;
    for (int i = 1; i <= n; ++i) {
        // Rejected gets the 1-based numbers of lines that do not begin with a number. A number out
        // of range is not listed there, but it does count in skipped, as both leave a value that
        // is not finite.
        if (!ReadLeadingNumber(L[ix(i - 1)], D.Values[i]) && Rejected) Rejected->push_back(i);
        if (std::isfinite(D.Values[i]))
            mx = std::max(mx, D.Values[i]);
        else
            ++skipped;
    }
    LogNonFinite(Mode == 1 ? "X-pasted" : "Y-pasted", skipped);
    // Values beyond the pasted lines are cleared.
    for (int i = n + 1; i <= D.Room(); ++i) D.Values[i] = 0;
    D.DP = n;
    D.Max = mx;
    // The flag count does not shrink, so pasting 3 values into one channel still leaves flags for
    // a longer other channel.
    P.Data[0].DP = std::max(P.Data[0].DP, n);
    // Processing needs both channels: 10 X and 8 Y values give 8.
    P.DP2Process = std::min(P.Data[1].DP, P.Data[2].DP);
    D.Name = Mode == 1 ? "X-pasted" : "Y-pasted";
    P.NeedRepaint();
}

// Empty fields are kept, so column numbers hold: "a", two tabs and "b" give three fields, and a
// separator at the end gives a last empty one. Text must not be an element of Out, which is
// emptied first.
void SplitByChar(const std::string& Text, char C, std::vector<std::string>& Out) {
    Out.clear();
    std::size_t a = 0;
    for (;;) {
        const std::size_t b = Text.find(C, a);
        if (b == std::string::npos) {
            Out.push_back(Text.substr(a));
            return;
        }
        Out.push_back(Text.substr(a, b - a));
        a = b + 1;
    }
}

// Mode 1 replaces the plot's spots, any other Mode appends to them. Columns count from 1; a column
// of 0 or beyond the line's fields gives a missing value, or for Col3 leaves the name as it is.
tStatus LoadData(tScatterPlotData& P, const std::string& Fn, int FType, int Col1, int Col2, int Col3, int Mode,
                 const std::function<bool()>& Stop) {
    if (FType != 1) return {tStatusCode::BadInput, "Could not read " + Fn};
    std::string bytes;
    if (!ReadFileBytes(Fn, bytes)) return {tStatusCode::ReadError, "Could not read " + Fn};
    std::vector<std::string> L = TextLines(bytes);
    // A file holding just one line end has no lines, and therefore no spots.
    if (!bytes.empty() && L.size() == 1 && L[0].empty()) L.clear();
    // Every line is read before the plot changes: a stopped load keeps it.
    struct tSpot {
        std::string Name;
        float X = 0, Y = 0;
    };
    std::vector<tSpot> spots;
    spots.reserve(L.size());
    std::vector<std::string> f;
    for (const std::string& line : L) {
        if (Stop && Stop()) return {tStatusCode::Aborted, kStoppedText};
        // Headings and blank lines become spots too, with missing values where they hold no
        // number. With Mode 1 the spot number therefore equals the line number in the file.
        tSpot& t = spots.emplace_back();
        SplitByChar(line, '\t', f);
        // The first cell serves as the name when it has a character other than digits, points and
        // blanks: "AB12" is taken, "12.5" is not. A name column in Col3 overrides this below.
        if (!f.empty() && f[0].find_first_not_of("0123456789. ") != std::string::npos) t.Name = f[0];
        auto value = [&](int col) {
            if (col < 1 || col > isize(f)) return kMissingFloat;
            // "," is read as the decimal point; a cell that is no number
            // is missing.
            return CellValueFloatOrMissing(f[ix(col - 1)], true);
        };
        t.X = value(Col1);
        t.Y = value(Col2);
        if (Col3 >= 1 && Col3 <= isize(f)) t.Name = f[ix(Col3 - 1)];
    }
    // A file that gives no value (empty, no text, a heading alone) changes
    // nothing.
    const auto present = std::count_if(spots.begin(), spots.end(), [](const tSpot& t) {
        return !IsMissingValue(t.X) || !IsMissingValue(t.Y);
    });
    // Must stay ahead of the allocation, which would discard the present spots even when the file
    // gives nothing.
    if (tStatus st = CheckValuesRead(Fn, std::size_t(present), BytesAreNoText(bytes)); !st) return st;
    int k = 0;
    if (Mode == 1) {
        P.AllocData(isize(L));
        P.AllocComments(isize(L));
        for (int s = 0; s <= 2; ++s) {
            P.Data[ix(s)].Max = 0;
            P.Data[ix(s)].Min = 1e15f;
        }
        P.SourceLine.clear();
    } else {
        // Appending goes on after the last spot of set 1; k is raised before each write, so the
        // first new spot lands at DP + 1.
        k = P.Data[1].DP;
        P.EnsureRoom(k + isize(L));
    }
    for (const tSpot& t : spots) {
        ++k;
        P.Comments[k].Assign(t.Name);
        P.Data[0].Values[k] = 0;
        P.Data[1].Values[k] = t.X;
        P.Data[2].Values[k] = t.Y;
    }
    for (int s = 1; s <= 2; ++s) {
        tScatterDataSet& D = P.Data[ix(s)];
        D.DP = k;
        // The extremes are taken afresh over all spots, earlier ones included. These start values
        // bound them: Max is not below 1 and Min not above 1000000, so the values 0.2 and 0.5 give
        // Max 1 and Min 0.2.
        D.Max = 1;
        D.Min = 1000000;
        int skipped = 0;
        for (int i = 1; i <= k; ++i) {
            if (!std::isfinite(D.Values[i])) {
                ++skipped;
                continue;
            }
            D.Max = std::max(D.Max, D.Values[i]);
            D.Min = std::min(D.Min, D.Values[i]);
        }
        LogNonFinite(s == 1 ? "Channel-1" : "Channel-2", skipped);
    }
    P.Data[0].DP = k;
    // Spots appended to a table's spots have no line in that table (0), so
    // that the table's own keep theirs when the spots are reordered.
    if (Mode != 1 && !P.SourceLine.empty() && isize(P.SourceLine) < k + 1) P.SourceLine.resize(ix(k + 1), 0);
    P.Data[0].Name = "Flags";
    P.Data[1].Name = "Channel-1";
    P.Data[2].Name = "Channel-2";
    return {};
}

// ---- Write-back ------------------------------------------------------------------------

tStatus WriteBackTarget(const tScatterPlotData& P) {
    if (P.TargetFileName.empty()) return {tStatusCode::BadInput, "No target file name specified - Aborted."};
    const int n = WrittenSpots(P);
    // Entry 0 is unused, so n spots need n + 1 entries: 100 spots need 101.
    if (isize(P.SourceLine) < n + 1) return {tStatusCode::BadInput, "No source line numbers for the spots - Aborted."};
    std::string bytes;
    if (!ReadFileBytes(P.TargetFileName, bytes))
        return {tStatusCode::ReadError,
                "Could not open file " + P.TargetFileName + "\nI/O-error=" + std::to_string(errno)};
    std::vector<std::string> L = TextLines(bytes);
    if (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r') && !L.empty() && L.back().empty())
        L.pop_back();
    auto cell = [](double v) {
        std::string s = Fmt122(v);
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        return s;
    };
    std::vector<std::string> f;
    // A target column that no spot's line has would change nothing while
    // the write-back said it was done: the table is not written, and the
    // columns and the widest line are named.
    {
        // A column of 0 or less is not wanted: it is neither checked nor written.
        const int cols[6] = {P.TargetColumn1, P.TargetColumn2, P.TargetColumn3,
                             P.TargetColumn4, P.TargetColumn5, P.FlagColumn};
        // Stays at -1 when no spot has a line in the table; no column is then refused, and the
        // loop below sorts out those spots.
        int widest = -1;
        for (int i = 1; i <= n; ++i) {
            const int line = P.SourceLine[ix(i)];
            if (line < 2 || line > isize(L)) continue;
            SplitByChar(L[ix(line - 1)], '\t', f);
            widest = std::max(widest, isize(f));
        }
        // Only a column beyond the widest spot line is refused: with 8 fields at most, columns 3
        // and 9 name just 9. A shorter line passes this check, and the cells it lacks are skipped
        // when it is written.
        std::string beyond;
        for (int c : cols)
            if (widest >= 0 && c > widest) beyond += (beyond.empty() ? "" : ", ") + std::to_string(c);
        if (!beyond.empty())
            return {tStatusCode::BadInput, "Save original target file - column(s) " + beyond + " not in " +
                                               P.TargetFileName + ", whose widest spot line has " +
                                               std::to_string(widest) + " fields; the file was not changed."};
    }
    // Spots with a line number outside the table are kept apart from appended ones, because the
    // first make the result Failed and the second leave it Ok.
    std::vector<int> missing;
    int appended = 0;
    for (int i = 1; i <= n; ++i) {
        const int line = P.SourceLine[ix(i)];
        // A spot appended from another file (line 0) is not the table's.
        if (line == 0) {
            ++appended;
            continue;
        }
        // The header (line 1) is never a spot's line.
        if (line < 2 || line > isize(L)) {
            missing.push_back(i);
            continue;
        }
        // A reference into L, so the joined text below replaces the line in place. Should two
        // spots share a line, the later one splits the already changed text.
        std::string& text = L[ix(line - 1)];
        SplitByChar(text, '\t', f);
        const float X = P.Data[1].Values[i], Y = P.Data[2].Values[i];
        // Without both channels a spot has no ratio.
        const double r = !Spot_HasValues(X, Y) ? kMissingValue : Y > 0 ? static_cast<double>(X) / Y : 100.0;
        // A ratio below 1 becomes its negative inverse, 0.25 giving -4. X = 0 gives a ratio of 0
        // here, not the 0.01 of SpotRatio, and gets -100, since -1 / 0 is not finite and its cell
        // would be skipped.
        const double fold = r >= 1 ? r : (r == 0 ? -100.0 : -1 / r);
        const double lg = r > 0 ? std::log2(r) : r;
        const int cols[5] = {P.TargetColumn1, P.TargetColumn2, P.TargetColumn3, P.TargetColumn4, P.TargetColumn5};
        const double vals[5] = {X, Y, r, fold, lg};
        // A missing spot has no value to write: its cells keep their text.
        for (int c = 0; c < 5; ++c)
            if (cols[c] > 0 && cols[c] <= isize(f) && std::isfinite(vals[c])) f[ix(cols[c] - 1)] = cell(vals[c]);
        const float fl = i <= P.Data[0].Room() ? P.Data[0].Values[i] : 0.0f;
        // The flag cell becomes "M" for bit 15 or for an empty spot. 0xF0000000 is the smallest
        // word with its top four bits set, so the >= below finds each such word. With other flags
        // the cell keeps its text.
        const std::uint32_t w = FlagWord(fl);
        if (P.FlagColumn > 0 && P.FlagColumn <= isize(f) && ((w & 0x8000u) != 0 || w >= EmptySpotMark))
            f[ix(P.FlagColumn - 1)] = "M";
        // A tab goes before each field but the first, so the line keeps its number of fields and
        // untouched cells keep their text.
        std::string joined;
        for (std::size_t j = 0; j < f.size(); ++j) joined += (j ? "\t" : "") + f[j];
        text = joined;
    }
    std::string out;
    // Tables are written with CR LF, whatever line ends the source had.
    for (const std::string& s : L) out += s + "\r\n";
    // The target is also the source, so it is opened for writing only now, with all its lines held
    // in out.
    AtomicFileWriter w;
    if (!w.Open(P.TargetFileName) || !w.Write(out) || !w.Commit())
        return {tStatusCode::WriteError,
                "Could not create " + P.TargetFileName + "\nI/O-Error = " + std::to_string(w.Error())};
    // The table has already been written at this point: Failed reports the spots left out, while
    // the others are in the file. Appended spots are not mentioned in this case.
    if (!missing.empty())
        return {tStatusCode::Failed, "Save original target file - " + std::to_string(missing.size()) +
                                         " spot(s) without a source line were not written."};
    if (appended > 0)
        return {tStatusCode::Ok, "Save original target file - Done.\n" + std::to_string(appended) +
                                     " appended spot(s) have no line in the table and were not written."};
    return {tStatusCode::Ok, "Save original target file - Done."};
}

}  // namespace lw
