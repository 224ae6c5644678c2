/*
 * Computes reports over whole selections: dye-swap pair statistics, homogeneity plots and a
 * correlation matrix between data sets. The selection entry point turns a filter line's text into
 * a setup and runs one of the first two, while the correlator works on sets already held in
 * memory. Values sit in float vectors whose slot 0 is a placeholder, so rows count from 1, and
 * unusable cells travel as a missing value that the statistics leave out. Report lines are
 * gathered in memory and reach the disk through an atomic writer only after the calculations, so a
 * stop or a read failure leaves no half-made report.
 */
#include "engines/batch/ColCPUReports.h"

#include "engines/batch/BatchFiles.h"
#include "engines/batch/ColCPU.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "numeric/CellValue.h"
#include "numeric/StatPack.h"
#include "table/FieldSplit.h"
#include "table/NumberRead.h"
#include "toolkit/core/EndWatch.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/StringList.h"

namespace lw {

namespace {

std::string Fixed(double V, int Width, int Decimals) { return FormatCellFixed(V, Width, Decimals); }

// A number of the dye-swap report: 3 decimals, no blanks.
std::string Num3(double V) { return Fixed(V, 1, 3); }

std::string BaseName(const std::string& Path) { return ChangeFileExt(ExtractFileName(Path), ""); }

// The cell in 1-based column Col of Fields read as a number of a
// single-precision store; missing (NaN) for NA, NaN, +-Inf, text, empty, a
// value beyond that range and a line too short.
float Cell(const std::vector<std::string>& Fields, int Col) {
    // Column 0, which an unset column number becomes, fails the range test and reads as missing
    // instead of indexing before the first field.
    return Col >= 1 && Col <= isize(Fields) ? CellValueFloatOrMissing(Fields[ix(Col - 1)]) : kMissingFloat;
}

// Ascending with the missing values last.
bool MissingLast(float A, float B) {
    // Missing values are NaN, and a plain < on them would break the ordering std::sort relies on.
    // Two missing values compare as equal, since the first test answers false for both orders.
    if (IsMissingValue(A)) return false;
    if (IsMissingValue(B)) return true;
    return A < B;
}

tStatus ReadTable(const std::string& File, TStringList& L, tEngineHost& Host) {
    L.Clear();
    // A stop by the user is passed on unchanged so that callers can tell it from a read error and
    // answer with their own "stopped" text.
    if (tStatus s = ReadTextLines(File, L.Lines(), Host); !s)
        return s == tStatusCode::Aborted
                   ? s
                   : tStatus(tStatusCode::ReadError,
                             "Cannot read " + File + (FileExists(File) ? "" : " (file not found)") + ".");
    return tStatus::Done();
}

void Banner(const std::string& DateTime, tEngineHost& Host) {
    Host.LogLine(" ");
    Host.LogLine(" ");
    Host.LogLine("Ledgerwick Dye-Swap-QM V1.0");
    Host.LogLine(DateTime);
    Host.LogLine(" ");
}

// Ratios and intensities of one dye-swap file, 1-based.
struct tDyeSwapFile {
    // Both vectors start with one placeholder, so row k is element k and Lines() subtracts one.
    // They must grow together, one entry per data line.
    std::vector<float> Ratio{0.0f}, Intensity{0.0f};
    int Lines() const { return isize(Ratio) - 1; }
};

tStatus ReadDyeSwapFile(const tDyeSwapSetup& S, int Pos, tDyeSwapFile& D, tEngineHost& Host) {
    const std::string& file = S.Files[ix(Pos - 1)];
    Host.SetStatusText("Parsing " + std::to_string(Pos) + ". file=" + file);
    TStringList L;
    if (tStatus st = ReadTable(file, L, Host); !st) return st;
    std::vector<std::string> f;
    // Each line after the heading adds a row, even one that is blank or too short. Skipping such a
    // line would shift the rows below it, and row k would no longer face row k of the partner
    // file.
    for (int k = std::max(S.HeaderLines, 0); k < L.Count(); ++k) {
        if (!Host.GoOn()) return tStatus(tStatusCode::Aborted);
        SplitLineAt(L[k], f, "\t");
        // A missing ratio or intensity stays missing: the threshold's mean and
        // the pair's statistics leave the spot out. An intensity below 1
        // counts as 1.
        const float r = Cell(f, S.RedCol), g = Cell(f, S.GreenCol);
        D.Ratio.push_back(Cell(f, S.RatioCol));
        // The intensity is the geometric mean of the two channels: 400 and 100 give 200, while 0
        // and 100 count as 1 and 100 and give 10. The product is formed in double, where two large
        // float values cannot overflow.
        D.Intensity.push_back(IsMissingValue(r) || IsMissingValue(g)
                                  ? kMissingFloat
                                  : static_cast<float>(std::sqrt(std::max(double(r), 1.0) * std::max(double(g), 1.0))));
    }
    return tStatus::Done();
}

float MeanOf(std::vector<float>& A, int N) { return N > 0 ? Stat_Mean(A.data(), N) : 0.0f; }

// The mean of A[1..N] with the missing values left out; 0 when none is left.
float MeanPresent(const std::vector<float>& A, int N) {
    // The sum is kept in double so that many float values add up without losing small ones. With
    // 100, missing and 300 the result is 400 / 2 = 200, because the divisor counts only the values
    // present.
    double Sum = 0;
    int Count = 0;
    for (int k = 1; k <= N; ++k)
        if (!IsMissingValue(A[ix(k)])) Sum += A[ix(k)], ++Count;
    return Count > 0 ? static_cast<float>(Sum / Count) : 0.0f;
}
float SDevOf(std::vector<float>& A, int N, float Mean) {
    // A deviation needs two values; with one or none the result is 0 and Stat_SDev is not called.
    return N > 1 ? static_cast<float>(Stat_SDev(A.data(), N, Mean)) : 0.0f;
}

}  // namespace

std::string DyeSwap_ReportName(const std::string& FirstFile) {
    // No separator is added between folder and name, so the folder part has to bring its own.
    // "/data/a1.txt" becomes "/data/a1_DSQM.txt".
    return ExtractFilePath(FirstFile) + BaseName(FirstFile) + "_DSQM.txt";
}

tStatus Pairwise_DyeSwap_Stats(const tDyeSwapSetup& S, tEngineHost& Host) {
    const int n = isize(S.Files);
    if (n < 2)
        return {tStatusCode::BadInput,
                "Pairwise Dye-Swap statistics: select at least two files (an experiment and "
                "its dye-swap); nothing was done."};
    Host.SetProgress(1, 0);
    Host.SetProgressMax(3, n);
    Host.SetProgress(3, 0);
    const std::string report = DyeSwap_ReportName(S.Files[0]);
    // The report is collected here and written after the last pair. Its heading names twelve
    // columns, four each for the experiment, the swap and their combination, and the row built at
    // the end of each pair must keep that order.
    std::vector<std::string> out = {
        ";Ledgerwick Dye-Swap-QM V1.0", ";" + S.DateTime, ";",
        "Experiment\tLines\tMean\tSDev\tDye-Swap\tLines\tMean\tSDev\tExp-Swap\tLines\tMean\tSDev"};
    Banner(S.DateTime, Host);
    const tStatus stopped(tStatusCode::Aborted, "Pairwise Dye-Swap statistics stopped; nothing was written.");
    // Takes the files two at a time: five files give the pairs 1+2 and 3+4, and the condition ends
    // the loop before file 5 would look for a sixth.
    for (int a = 1; a + 1 <= n; a += 2) {
        tDyeSwapFile A, B;
        Host.SetProgress(3, a);
        if (!Host.GoOn()) return stopped;
        if (tStatus st = ReadDyeSwapFile(S, a, A, Host); !st) return st == tStatusCode::Aborted ? stopped : st;
        if (tStatus st = ReadDyeSwapFile(S, a + 1, B, Host); !st) return st == tStatusCode::Aborted ? stopped : st;
        Host.SetStatusText("Processing");
        // Only rows that both files have can be paired. Surplus rows of the longer file are
        // ignored everywhere below, including in the mean behind its threshold.
        const int P = std::min(A.Lines(), B.Lines());
        int F = 0;
        if (P > 0) {
            // Each file gets its own cutoff from its own mean: a mean intensity of 400 with a
            // threshold of 25 percent gives 100. Files of different overall brightness are
            // therefore not measured by one common limit.
            const float tA = MeanPresent(A.Intensity, P) * S.ThresholdPercent / 100;
            const float tB = MeanPresent(B.Intensity, P) * S.ThresholdPercent / 100;
            if (!Host.GoOn(static_cast<std::uint64_t>(P))) return stopped;
            // A spot counts only if both files hold a ratio and an intensity for it and both
            // intensities reach their cutoff. Dropping it from both files at once keeps the two
            // ratio lists paired.
            for (int k = 1; k <= P; ++k)
                if (!IsMissingValue(A.Intensity[ix(k)]) && !IsMissingValue(B.Intensity[ix(k)]) &&
                    A.Intensity[ix(k)] >= tA && B.Intensity[ix(k)] >= tB && !IsMissingValue(A.Ratio[ix(k)]) &&
                    !IsMissingValue(B.Ratio[ix(k)])) {
                    ++F;
                    // The kept ratios are packed to the front of the same vectors. F never passes
                    // k, so a write lands only on a row that was already read. Entries after F are
                    // leftovers, which is why everything that follows is given F and not Lines().
                    A.Ratio[ix(F)] = A.Ratio[ix(k)];
                    B.Ratio[ix(F)] = B.Ratio[ix(k)];
                }
        } else {
            Host.LogLine("\t" + BaseName(S.Files[ix(a - 1)]) + " / " + BaseName(S.Files[ix(a)]) +
                         ": no data lines in this pair; it reports no spots.");
        }
        const std::string nameA = BaseName(S.Files[ix(a - 1)]), nameB = BaseName(S.Files[ix(a)]);
        // These figures must be taken before the combining loop below, which overwrites A.Ratio
        // with the combined ratios.
        const float mA = MeanOf(A.Ratio, F), sA = SDevOf(A.Ratio, F, mA);
        const float mB = MeanOf(B.Ratio, F), sB = SDevOf(B.Ratio, F, mB);
        auto block = [&](const std::string& head, int FF, float m, float s) {
            Host.LogLine(head);
            Host.LogLine("\t\tLines filtered=" + std::to_string(FF));
            Host.LogLine("\t\tMean = " + Num3(m));
            Host.LogLine("\t\tSDev = " + Num3(s));
        };
        block("\tExperiment:\t" + nameA, F, mA, sA);
        block("\tDye swap:\t" + nameB, F, mB, sB);
        for (int k = 1; k <= F; ++k) {
            float& r = A.Ratio[ix(k)];
            const float b = B.Ratio[ix(k)];
            // Mode 1 is for plain ratios, where a swap that mirrors the experiment multiplies to 1
            // (2.0 * 0.5). The other branch adds, so values of opposite sign cancel to 0 (1.0 +
            // -1.0). In mode 1 a swap ratio of 0 yields the neutral 1 whatever the experiment's
            // ratio is.
            if (S.RatioMode == 1)
                r = b == 0 ? 1.0f : r * b;
            else
                r = r + b;
        }
        const float mC = MeanOf(A.Ratio, F), sC = SDevOf(A.Ratio, F, mC);
        block("\tExperiment + Dye-Swap", F, mC, sC);
        // Warns as soon as the combined ratios scatter more than either single file. With
        // deviations of 0.30 and 0.50 for the files, a combined 0.40 is enough, as it exceeds the
        // first.
        if (sA < sC || sB < sC) Host.LogLine("\t\t!! Warning : High SDev in Dye swap replicates !!");
        Host.LogLine(" ");
        const std::string fs = std::to_string(F);
        out.push_back(nameA + "\t" + fs + "\t" + Num3(mA) + "\t" + Num3(sA) + "\t" + nameB + "\t" + fs + "\t" +
                      Num3(mB) + "\t" + Num3(sB) + "\tExp+Swap\t" + fs + "\t" + Num3(mC) + "\t" + Num3(sC));
    }
    if (n % 2 == 1)
        Host.LogLine("\t" + S.Files[ix(n - 1)] + " has no dye-swap partner (odd number of files); it is left out.");
    AtomicFileWriter w;
    // Lines go to the writer's temporary, and only Commit puts the report in place. Every return
    // before that leaves an earlier report of the same name as it was.
    tStatus written = w.Open(report) ? WriteTextLinesTo(w, out, &Host)
                                     : tStatus(tStatusCode::WriteError, "Cannot write " + report + ": " + w.ErrorText());
    if (written && !w.Commit()) written = {tStatusCode::WriteError, "Cannot write " + report + ": " + w.ErrorText()};
    if (!written) {
        Host.SetStatusText(" ");
        if (written == tStatusCode::Aborted) return stopped;
        return {tStatusCode::WriteError, "Cannot write " + report + ": " + w.ErrorText()};
    }
    Host.LogLine("Data file \"" + report + "\" created.");
    Host.LogLine("");
    Host.LogLine("");
    Host.SetStatusText(" ");
    Host.SetProgress(3, 0);
    return tStatus::Done();
}

tStatus InterExperiment_Homogenity_Stats(const tHomogeneitySetup& S, std::vector<tHomogeneityPlot>& Plots,
                                         tEngineHost& Host) {
    // Cleared before any check, so a refused run does not hand back the plots of an earlier one.
    Plots.clear();
    const int n = isize(S.Files);
    if (n < 1) return {tStatusCode::BadInput, "Inter experiment homogeneity: no file selected; nothing was done."};
    if (n > HomogeneityMaxFiles)
        return {tStatusCode::BadInput, "Inter experiment homogeneity: more than " +
                                           std::to_string(HomogeneityMaxFiles) + " files; nothing was done."};
    Host.SetProgress(1, 0);
    Host.SetProgressMax(3, n);
    Host.SetProgress(3, 0);
    Banner(S.DateTime, Host);
    // Block i (1..n) holds file i's values at 1..; flagged values carry +1000;
    // a missing cell (and a row beyond a short file's end) is missing.
    std::vector<std::vector<float>> block(ix(n + 1));
    int R = 0;
    std::vector<std::string> f;
    const tStatus stopped(tStatusCode::Aborted, "Inter experiment homogeneity stopped; nothing was shown.");
    for (int i = 1; i <= n; ++i) {
        const std::string& file = S.Files[ix(i - 1)];
        Host.SetProgress(3, i - 1);
        if (!Host.GoOn()) return stopped;
        Host.SetStatusText("Parsing " + std::to_string(i) + ". file=" + file);
        TStringList L;
        if (tStatus st = ReadTable(file, L, Host); !st) return st == tStatusCode::Aborted ? stopped : st;
        // Counts the lines after the heading. A file shorter than its heading yields 0 rather than
        // a negative size for the block below.
        const int lines = std::max(L.Count() - std::max(S.HeaderLines, 0), 0);
        if (lines > HomogeneityMaxLines)
            return {tStatusCode::BadInput, "Inter experiment homogeneity: " + file + " has more than " +
                                               std::to_string(HomogeneityMaxLines) + " data lines; nothing was done."};
        if (i == 2) R = lines;
        Host.SetProgressMax(2, lines / 100);
        Host.SetProgress(2, 0);
        std::vector<float>& b = block[ix(i)];
        // The whole block starts as missing, so the loop only stores usable values, and a skipped
        // cell needs no further handling.
        b.assign(ix(lines + 1), kMissingFloat);
        for (int k = 1; k <= lines; ++k) {
            if (k % 100 == 0) Host.SetProgress(2, k / 100);
            if (!Host.GoOn()) return stopped;
            SplitLineAt(L[std::max(S.HeaderLines, 0) + k - 1], f, "\t");
            const float c = Cell(f, S.ValueCol);
            if (IsMissingValue(c)) continue;
            // The clamp makes the flag mark reversible. Plain values stay within -10 to 10 and
            // marked ones within 990 to 1010, so a test against 900 separates them: a flagged 2.5
            // is stored as 1002.5. Widening the clamp range means checking the 900 tests below as
            // well.
            double v = std::clamp(double(c), -10.0, 10.0);
            // A cell other than the word P marks the value as flagged. A flag column below 1, or a
            // line too short to reach it, leaves the value unflagged.
            if (S.FlagCol >= 1 && S.FlagCol <= isize(f) && !CellIsWord(f[ix(S.FlagCol - 1)], "P")) v += 1000;
            b[ix(k)] = static_cast<float>(v);
        }
    }
    // The row means over the files that hold a value there (rowMeans with
    // na.rm = TRUE); a row without any value has no mean.
    std::vector<float> mean(ix(R + 1), kMissingFloat);
    for (int r = 1; r <= R; ++r) {
        if (!Host.GoOn(static_cast<std::uint64_t>(n))) return stopped;
        double sum = 0;
        int count = 0;
        for (int i = 1; i <= n; ++i) {
            const std::vector<float>& b = block[ix(i)];
            if (r >= isize(b) || IsMissingValue(b[ix(r)])) continue;
            // Flagged values do count toward the row mean, with their mark taken off first: 1002.5
            // enters as 2.5. They are left out only of the file's own curve.
            sum += b[ix(r)] > 900 ? b[ix(r)] - 1000 : b[ix(r)];
            ++count;
        }
        if (count > 0) mean[ix(r)] = static_cast<float>(sum / count);
    }
    // Sorting starts at element 1 to keep the placeholder in slot 0. From here on an index into
    // mean is a rank and no longer a row.
    std::sort(mean.begin() + 1, mean.end(), MissingLast);
    for (int i = 1; i <= n; ++i) {
        // A stop in this loop can leave the first plots in Plots, so callers should use them only
        // when the status is success.
        if (!Host.GoOn(static_cast<std::uint64_t>(R) + 1)) return stopped;
        std::vector<float> v(ix(R + 1), kMissingFloat);
        const std::vector<float>& b = block[ix(i)];
        // Copies at most R rows, and a shorter file keeps missing values at the end, so each
        // file's ranks run over the same length as the means.
        for (int r = 1; r <= R && r < isize(b); ++r) v[ix(r)] = b[ix(r)];
        // The mark of 1000 now steers the order: unflagged values come first, flagged ones after
        // them, missing ones last. Sorted values of -1, 2 and 1001 against means of 0.5, 1 and 3
        // give the points (0.5, -1) and (1, 2), and the third rank is dropped.
        std::sort(v.begin() + 1, v.end(), MissingLast);
        tHomogeneityPlot p;
        p.File = S.Files[ix(i - 1)];
        p.XTitle = "Mean of all files";
        // The r-th smallest mean against the file's r-th smallest value; its
        // flagged and missing values (sorted last) are left out.
        for (int r = 1; r <= R; ++r)
            if (!IsMissingValue(v[ix(r)]) && v[ix(r)] < 900 && !IsMissingValue(mean[ix(r)])) {
                p.X.push_back(mean[ix(r)]);
                p.Y.push_back(v[ix(r)]);
            }
        Plots.push_back(std::move(p));
    }
    Host.SetProgress(1, 0);
    Host.SetProgress(2, 0);
    Host.SetProgress(3, 0);
    Host.SetStatusText(" ");
    return tStatus::Done();
}

std::string Correlation_HtmlEscape(const std::string& Text) {
    std::string out;
    // Working one character at a time means that an ampersand just written as part of an entity is
    // not escaped again.
    for (char c : Text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

namespace {

const char* CellColour(double q) {
    if (q > 1.2) return "bgcolor=\"#00c000\">";
    if (q > 0.8) return "bgcolor=\"#0000c0\">";
    return "bgcolor=\"#c00000\">";
}
const char* const WhiteCell = "bgcolor=\"#ffffff\"><font color=\"000000\">";

// Writes Lines to W's temporary (opened on File); the caller commits.
tStatus WriteLines(AtomicFileWriter& W, const std::string& File, const std::vector<std::string>& Lines,
                   tEngineHost& Host) {
    if (File.empty()) return {tStatusCode::WriteError, "Correlation matrix: no report file is set."};
    if (!W.Open(File)) return {tStatusCode::WriteError, "Cannot write " + File + ": " + W.ErrorText()};
    // An aborted write comes back unchanged, and only a write error gets the file name added to
    // its text.
    tStatus s = WriteTextLinesTo(W, Lines, &Host);
    if (s == tStatusCode::WriteError) s.Text = "Cannot write " + File + ": " + W.ErrorText();
    return s;
}

}  // namespace

tStatus ColCPU_Correlator(const tDynStatBuf& Store, tCorrelationReport& Report, tEngineHost& Host) {
    // Reset first because the calls that end with just a box also return success. Callers learn
    // from Written, not from the status, whether reports exist.
    Report.Written = false;
    const int N = std::min(Store.HighestSet, tDynStatBuf::MaxSet);
    if (N == 1) {
        Host.Box("Only one data set selected.", "Ledgerwick - Correlator", MB_OK | MB_ICONINFORMATION);
        return tStatus::Done();
    }
    if (N < 1) {
        Host.Box("No data set collected.", "Ledgerwick - Correlator", MB_OK | MB_ICONINFORMATION);
        return tStatus::Done();
    }
    auto set = [&](int i) -> const tDynStatSet& { return Store.Sets[ix(i)]; };
    // The number of usable values in a set, limited by what its vector really holds besides slot
    // 0. A DP of 50 with 41 elements gives 40, and an empty vector gives 0.
    auto count = [&](int i) { return std::clamp(set(i).DP, 0, std::max(isize(set(i).Data) - 1, 0)); };
    // c[i][j], i < j, as a flat table.
    std::vector<float> c(ix((N + 1) * (N + 1)), 0.0f);
    // Only cells with i < j are filled. The diagonal and the lower half keep their initial 0, so
    // readers have to order the indices first, as q does.
    auto C = [&](int i, int j) -> float& { return c[ix(i * (N + 1) + j)]; };
    double S = 0;
    const tStatus stopped(tStatusCode::Aborted, "Correlation matrix stopped; nothing was written.");
    for (int i = 1; i <= N; ++i)
        for (int j = i + 1; j <= N; ++j) {
            // The complete cases: the lines where both sets hold a number.
            const int m = std::min(count(i), count(j));
            if (!Host.GoOn(static_cast<std::uint64_t>(m) + 1)) return stopped;
            // The value lists are rebuilt for each pair, since a line missing in one set is
            // dropped only from the pairs that involve that set. Two coefficients in the matrix
            // may thus rest on different lines.
            std::vector<float> x(1, 0.0f), y(1, 0.0f);
            for (int k = 1; k <= m; ++k) {
                const float a = set(i).Data[ix(k)], b = set(j).Data[ix(k)];
                if (IsMissingValue(a) || IsMissingValue(b)) continue;
                x.push_back(a);
                y.push_back(b);
            }
            const int n = isize(x) - 1;
            if (n < 2) {
                Host.LogLine("Sets " + std::to_string(i) + " and " + std::to_string(j) +
                             ": fewer than two values; their coefficient is 0.");
            } else {
                // The regression hands back many figures, of which only rc is used here. A result
                // that is not finite is stored as 0, because a single NaN would spoil the sum and
                // with it every normalised value.
                float cx, cy, ic, sl, ssr, rv, rs, r, r2, omr, rc, ff, p;
                Stat_Regression(x.data(), y.data(), nullptr, n, 1, cx, cy, ic, sl, ssr, rv, rs, r, r2, omr, rc, ff, p);
                C(i, j) = std::isfinite(rc) ? rc : 0.0f;
            }
            S += C(i, j);
        }
    // The number of pairs, 6 for four sets. It is at least 1, as fewer than two sets returned
    // above. Pairs set to 0 are included, so they lower the average.
    const double Q = N * (N - 1) / 2.0;
    const double A = S / Q;
    // Gives the coefficient relative to the average: 0.6 with an average of 0.8 is 0.75. The swap
    // lets callers ask for either half of the matrix, and an average of 0 yields 0 instead of a
    // division by zero.
    auto q = [&](int i, int j) -> double {
        if (i > j) std::swap(i, j);
        return A == 0 ? 0.0 : C(i, j) / A;
    };
    for (int i = 1; i <= N; ++i) {
        std::string line;
        for (int j = 1; j <= N; ++j) line += (j <= i ? std::string("-") : Fixed(C(i, j), 5, 2)) + "\t";
        Host.LogLine(line);
    }
    std::vector<std::string> h = {"<html>",
                                  "<head>",
                                  "<title>Correlation Matrix</title>",
                                  "</head>",
                                  "<body bgcolor=white>",
                                  "<h3>Correlation matrix:</h3>",
                                  "<table border=\"1\" width=\"100%\">",
                                  "   <tr>"};
    // Ends the heading row but does not open it. The caller has to push the opening tr line
    // beforehand, as is done for each of the three tables.
    auto titles = [&] {
        for (int j = 1; j <= N; ++j) h.push_back("      <td>" + std::to_string(j) + "<br></td>");
        h.push_back("      <td>/</td>");
        h.push_back("   </tr>");
    };
    auto rowEnd = [&](int i) {
        h.push_back("<td>" + std::to_string(i) + "<br></td>");
        h.push_back("   </tr>");
    };
    titles();
    for (int i = 1; i <= N; ++i) {
        h.push_back("   <tr>");
        for (int j = 1; j <= N; ++j)
            h.push_back("      <td>" + (j <= i ? std::string("-") : Fixed(C(i, j), 5, 3)) + "</td>");
        rowEnd(i);
    }
    h.push_back("</table>");
    for (int j = 1; j <= N; ++j)
        h.push_back(std::to_string(j) + " = " + Correlation_HtmlEscape(Store.Labels[ix(j)]) + "<br>");
    h.push_back("<br>");
    h.push_back("Average correlation=" + Fixed(A, 5, 3) + "<br>");
    h.push_back("<br>");
    h.push_back("<h3>Average Normalised Correlation matrix:</h3>");
    const std::string plainTable = "<table border=\"0\" FRAME=BORDER RULES=none width=\"100%\">";
    h.push_back(plainTable);
    h.push_back("   <tr>");
    titles();
    for (int i = 1; i <= N; ++i) {
        h.push_back("   <tr>");
        for (int j = 1; j <= N; ++j)
            h.push_back("      <td " + std::string(j <= i ? WhiteCell : CellColour(q(i, j))) +
                        "<font color=\"#ffffff\">" + (j <= i ? std::string("-") : Fixed(q(i, j), 5, 3)) +
                        "</font></td>");
        rowEnd(i);
    }
    h.push_back("</table>");
    h.push_back(plainTable);
    h.push_back("   <tr>");
    titles();
    // The third table is a colour map without figures. It fills both halves, since q is symmetric,
    // and its letter O is white, so it vanishes on the white diagonal.
    for (int i = 1; i <= N; ++i) {
        h.push_back("   <tr>");
        for (int j = 1; j <= N; ++j)
            h.push_back("      <td " + std::string(j == i ? WhiteCell : CellColour(q(i, j))) +
                        "<font color=\"#ffffff\">O</font></td>");
        rowEnd(i);
    }
    h.push_back("</table>");
    h.push_back("</body>");
    h.push_back("</html>");

    // The text matrix holds ten times the natural logarithm of the normalised coefficient, so an
    // average pair gives 0, a q of 1.2 gives 1.823 and a q of 0.8 gives -2.231. Labels go in
    // unescaped here, unlike on the page.
    std::vector<std::string> t;
    std::string head = "nn";
    for (int j = 1; j <= N; ++j) head += "\t" + Store.Labels[ix(j)];
    t.push_back(head);
    for (int i = 1; i <= N; ++i) {
        std::string line = Store.Labels[ix(i)] + "\t";
        for (int j = 1; j <= N; ++j) {
            if (j > 1) line += "\t";
            if (j == i)
                line += "0";
            else if (q(i, j) <= 0)
                line += "-";
            else
                line += Fixed(10 * std::log(q(i, j)), 5, 3);
        }
        t.push_back(line);
    }
    // Both reports go in place together once both are written.
    AtomicFileWriter html, text;
    if (tStatus st = WriteLines(html, Report.HtmlFile, h, Host); !st) return st == tStatusCode::Aborted ? stopped : st;
    if (tStatus st = WriteLines(text, Report.TextFile, t, Host); !st) return st == tStatusCode::Aborted ? stopped : st;
    // Has to exist before the first Commit and stay in scope past the second, so that it spans
    // both.
    const tResultCommit putInPlace;  // both, or none after a signal's end
    if (!html.Commit()) return {tStatusCode::WriteError, "Cannot write " + Report.HtmlFile + ": " + html.ErrorText()};
    if (!text.Commit()) return {tStatusCode::WriteError, "Cannot write " + Report.TextFile + ": " + text.ErrorText()};
    Report.Written = true;
    // Logs the first 20 lines of all sets side by side. A set that has already ended shows 0.00,
    // while a missing cell inside a set shows NA padded to the same width of 10.
    for (int k = 1; k <= 20; ++k) {
        std::string line;
        for (int i = 1; i <= N; ++i) {
            const float v = k <= count(i) ? set(i).Data[ix(k)] : 0.0f;
            line += IsMissingValue(v) ? std::string("        NA") : Fixed(v, 10, 2);  // a missing cell, as R prints it
        }
        Host.LogLine(line);
    }
    return tStatus::Done();
}

tStatus ColCPU_SelectionReport(int Code, const tFilterLine& Line, const tColCPURunSetup& Setup, tEngineHost& Host) {
    // Checked before the log is cleared, so a refusal leaves the earlier log text standing and no
    // file is read.
    if (Code == 110 && !Setup.ShowHomogeneity)
        return {tStatusCode::NotAvailable, "Column CPU: the homogeneity plots are not available."};
    if (Setup.ClearLog) Setup.ClearLog();
    tStatus s;
    if (Code == 100) {
        tDyeSwapSetup d;
        d.Files = Setup.Files;
        d.HeaderLines = Setup.HeaderLines;
        // The line's first two columns are the red and green channels and the third is the ratio.
        // Text that is no whole number becomes column 0, whose cells all read as missing, so the
        // pairs then report 0 spots.
        d.RatioCol = WholeNumberOrZero(Line.Col3);
        d.RedCol = WholeNumberOrZero(Line.Col1);
        d.GreenCol = WholeNumberOrZero(Line.Col2);
        d.RatioMode = WholeNumberOrZero(Line.Par2);
        d.ThresholdPercent = static_cast<float>(NumberDotOrZero(Line.Par1));
        d.DateTime = Setup.DateTime;
        s = Pairwise_DyeSwap_Stats(d, Host);
    } else {
        tHomogeneitySetup h;
        h.Files = Setup.Files;
        h.HeaderLines = Setup.HeaderLines;
        h.ValueCol = WholeNumberOrZero(Line.Col1);
        h.FlagCol = WholeNumberOrZero(Line.Col2);
        h.DateTime = Setup.DateTime;
        std::vector<tHomogeneityPlot> plots;
        s = InterExperiment_Homogenity_Stats(h, plots, Host);
        // Plots are shown only after a successful run, and the status of showing them replaces
        // that of the calculation, so a failure there also suppresses the closing box.
        if (s) s = Setup.ShowHomogeneity(plots);
    }
    if (s) Host.Box("Done.\n\nFor results see Log-Tabsheet.", "Ledgerwick", MB_OK);
    return s;
}

}  // namespace lw
