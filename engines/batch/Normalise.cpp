/*
 * Normalises two channel columns of a table in memory and appends up to four result columns to its
 * lines. Normalise first sets up the feature keys and extends the titles, then takes the data
 * lines in consecutive blocks, one per pin. Each block is walked twice: the first pass collects
 * values and flags into 1-based arrays for Norm_SlidingWindow, the second writes the results back
 * into the same lines. Both passes must skip the same lines, since only the running number n links
 * a line to its array element.
 */
#include "engines/batch/Normalise.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "numeric/CellValue.h"
#include "numeric/SpotNorm.h"
#include "table/FieldSplit.h"
#include "table/NumberRead.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

// Replaces the earlier keys; items beyond MaxKeys are dropped and longer keys are cut to
// MaxKeyLength.
void SetKeys(const std::vector<std::string>& Items, tFeatureKeys& Keys) {
    Keys.Keys.clear();
    for (const std::string& item : Items) {
        if (isize(Keys.Keys) >= tFeatureKeys::MaxKeys) break;
        Keys.Keys.push_back(item.substr(0, tFeatureKeys::MaxKeyLength));
    }
}

// A result value: 3 decimals, no blanks.
std::string ResultText(double V) { return FormatCellFixed(V, 0, 3); }

std::string Percent(int Count, int Of) { return FormatCellFixed(Of > 0 ? 100.0 * Count / Of : 0.0, 4, 1); }

float FieldValue(const std::vector<std::string>& F, int Col) {
    // A column the line lacks reads as 0; a missing channel value (NA, NaN,
    // +-Inf, text, empty, beyond single precision) stays missing: the fit
    // leaves it out and its results are written "NA".
    if (Col < 0 || Col >= isize(F)) return 0;
    const float v = CellValueFloatOrMissing(F[ix(Col)]);
    // Negative intensities become 0. A comparison with NaN is false, so a missing value passes
    // through unchanged.
    return v < 0 ? 0 : v;
}

}  // namespace

void FeatureKeys_Parse(const std::string& Spec, tFeatureKeys& Keys) {
    if (Spec.empty()) return;
    std::vector<std::string> items;
    SplitLineAt(Spec, items, " ");
    if (!items.empty()) SetKeys(items, Keys);
}

tStatus FeatureKeys_LoadFile(const std::string& Spec, tFeatureKeys& Keys) {
    if (Spec.empty()) return tStatus::Done();
    // Cuts off the five characters of "file=", a prefix the caller has already checked. "file="
    // alone leaves no path and ends in ReadError.
    const std::string path = Spec.size() > 5 ? Spec.substr(5) : std::string();
    TStringList lines;
    if (path.empty() || !lines.LoadFromFile(path))
        return {tStatusCode::ReadError, "Cannot read the feature key file " + path};
    if (lines.Count() > 0) {
        std::vector<std::string> items(lines.begin(), lines.end());
        SetKeys(items, Keys);
    }
    return tStatus::Done();
}

bool FeatureKeys_Contain(const tFeatureKeys& Keys, const std::string& Text) {
    const std::string text = LowerCaseAscii(Text);
    for (const std::string& key : Keys.Keys) {
        // An empty key would be found in every text, so the first one ends the list: of the keys
        // "ctrl", "", "blank" only "ctrl" is tried.
        if (key.empty()) break;
        if (text.find(LowerCaseAscii(key)) != std::string::npos) return true;
    }
    return false;
}

int Normalise_MethodCode(const std::string& Method) {
    if (Method == "LL-M") return 103;
    if (Method == "LL-D") return 105;
    if (Method == "LL-U") return 108;
    if (Method == "LL-L") return 104;
    return 0;
}

tStatus Normalise(TStringList& SL, tNormaliseCall& Call, tEngineHost& Host) {
    const int P = std::max(1, static_cast<int>(std::nearbyint(Call.Pins)));
    // Line 1 always holds the titles, whatever the header-line count.
    const int H = std::max(Call.HeaderLines, 1);
    Host.SetStatusText("Parsing file=" + Call.FileName);
    if (SL.Count() == 0) return tStatus::Done();

    tFeatureKeys keys;
    const std::string& filter = Call.FeatureFilter;
    if (filter.rfind("file=", 0) == 0) {
        if (tStatus s = FeatureKeys_LoadFile(filter, keys); !s) return s;
    } else {
        FeatureKeys_Parse(filter, keys);
    }
    std::string codes = LowerCaseAscii(Call.ResultColumns);
    // The codes are looked up as substrings, so their separators and order do not matter; titles
    // and values are both appended in the fixed order cr, cg, cd, cl.
    if (codes.empty() || codes == "0") codes = "cr,cg,cd,cl";
    const bool cr = codes.find("cr") != std::string::npos, cg = codes.find("cg") != std::string::npos,
               cd = codes.find("cd") != std::string::npos, cl = codes.find("cl") != std::string::npos;
    const int results = int{cr} + int{cg} + int{cd} + int{cl};

    std::vector<std::string>& lines = SL.Lines();
    const int count = isize(lines);
    std::vector<std::string> f;
    SplitLineAt(lines[0], f, "\t");
    const int T = isize(f);
    const std::string t1 = (Call.FirstColumn >= 0 && Call.FirstColumn < T) ? f[ix(Call.FirstColumn)] : "";
    const std::string t2 = (Call.SecondColumn >= 0 && Call.SecondColumn < T) ? f[ix(Call.SecondColumn)] : "";
    std::string& title = lines[0];
    if (cr) title += "\t" + t1 + "_NormC1";
    if (cg) title += "\t" + t2 + "_NormC2";
    if (cd) title += "\t" + t1 + "/" + t2 + "_NormRatio";
    if (cl) title += "\t" + t1 + "/" + t2 + "_NormLogRatio";
    // Further header lines get empty result cells, one TAB for each new column.
    for (int q = 2; q <= std::min(H, count); ++q) lines[ix(q - 1)].append(ix(results), '\t');

    Host.SetProgressMax(2, count / 10);
    Host.SetProgress(2, 0);
    const int D = count - H;
    const int B = static_cast<int>(std::nearbyint(static_cast<double>(D) / P));
    tSingleArray c1(ix(count + 1)), c2(ix(count + 1)), norm(ix(count + 1));
    std::vector<std::int32_t> flags(ix(count + 1));
    int excluded = 0, flagged = 0, featured = 0, read = 0;
    for (int b = 1; b <= P; ++b) {
        const int first = H + (b - 1) * B + 1;
        // The last block runs to the end of the table.
        const int last = b == P ? count : std::min(H + b * B, count);
        int n = 0;
        for (int q = first; q <= last; ++q) {
            const std::string& line = lines[ix(q - 1)];
            if (++read % 100 == 0) Host.SetProgress(2, read / 10);
            // By now the titles, and any earlier blocks, are already changed in SL, so after
            // Aborted the caller must not use SL as a result.
            if (!Host.GoOn()) return {tStatusCode::Aborted, "Normalisation stopped; nothing was written."};
            if (line.empty()) continue;
            SplitLineAt(line, f, "\t");
            ++n;
            c1[ix(n)] = FieldValue(f, Call.FirstColumn);
            c2[ix(n)] = FieldValue(f, Call.SecondColumn);
            std::int32_t flag = 2;
            if (Call.FlagColumn >= 0 && Call.FlagColumn < isize(f) &&
                !CellIsWord(f[ix(Call.FlagColumn)], "p", true)) {
                flag = 4;
                ++flagged;
            }
            if (Call.FeatureColumn >= 0 && Call.FeatureColumn < isize(f) && !filter.empty() &&
                FeatureKeys_Contain(keys, std::string(CellWord(f[ix(Call.FeatureColumn)])))) {
                flag = 4;
                ++featured;
            }
            // Counted once per spot, even when both the flag and the feature key exclude it, so
            // Flagged and Feature-ID together can exceed Total filtered.
            if (flag == 4) ++excluded;
            flags[ix(n)] = flag;
        }
        Call.Lines = n;
        // The call gets norm, a copy of channel 1, and c2 itself; the second pass reads both
        // arrays back. Elements beyond n may still hold values of an earlier block, so n must
        // limit every use.
        std::copy(c1.begin() + 1, c1.begin() + n + 1, norm.begin() + 1);
        pSingleArray p1 = norm.data(), p2 = c2.data();
        pSpotFlags pf = flags.data();
        Norm_SlidingWindow(p1, p2, pf, nullptr, nullptr, n, Normalise_MethodCode(Call.Method), 2, Call.Window,
                           Call.Report);

        n = 0;
        for (int q = first; q <= last; ++q) {
            std::string& line = lines[ix(q - 1)];
            if (line.empty()) continue;
            ++n;
            SplitLineAt(line, f, "\t");
            // Short lines are padded and long ones cut to the original title count T, so that the
            // results land under their new titles.
            f.resize(ix(T));
            std::string out;
            for (int i = 0; i < T; ++i) {
                if (i > 0) out += '\t';
                out += f[ix(i)];
            }
            const double v1 = norm[ix(n)], v2 = c2[ix(n)];
            // A spot missing a channel has no intensity to be normalised at:
            // its normalised first channel, ratio and log ratio are missing.
            const bool known = !IsMissingValue(v1) && !IsMissingValue(v2);
            // A zero second channel gives ratio 1 instead of a division by zero, and a ratio of 0
            // gets log ratio 0 because log2(0) is not finite. Values 800 and 200 give ratio 4 and
            // log ratio 2.
            const double ratio = !known ? kMissingValue : v2 == 0 ? 1.0 : v1 / v2;
            if (cr) out += "\t" + ResultText(known ? v1 : kMissingValue);
            if (cg) out += "\t" + ResultText(v2);
            if (cd) out += "\t" + ResultText(ratio);
            if (cl) out += "\t" + ResultText(!known ? kMissingValue : ratio > 0 ? std::log2(ratio) : 0.0);
            line = std::move(out);
        }
    }
    const int L = count;
    Host.LogLine("     Spot number=" + std::to_string(L) + " Good=" + std::to_string(L - excluded) + " (" +
                 Percent(L - excluded, L) + "%)" + ", Total filtered=" + std::to_string(excluded) + " (" +
                 Percent(excluded, L) + "%)" + ", Flagged=" + std::to_string(flagged) + " (" + Percent(flagged, L) +
                 "%)" + ", Feature-ID=" + std::to_string(featured) + " (" + Percent(featured, L) + "%)");
    return tStatus::Done();
}

}  // namespace lw
