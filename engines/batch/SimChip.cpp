/*
 * Simulates chips of replicate ratios and counts the genes that pass two thresholds. Both
 * simulations check the set-up, work on a copy of the chip, and in each cycle fill the replicate
 * values, let SimChip_Statistics turn them into means and deviations, and count the passing lines;
 * the copy replaces the caller's chip only after the last cycle. The permutator draws from columns
 * that SimChip_ReadPermSource gathers beforehand. Afterwards the chip holds the values of the last
 * cycle beside a count averaged over the cycles.
 */
#include "engines/batch/SimChip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engines/batch/BatchFiles.h"
#include "numeric/CellValue.h"
#include "table/FieldSplit.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Random.h"
#include "toolkit/core/StringList.h"

namespace lw {

namespace {

constexpr int Stride = tSimChip::MaxLines + 1;

std::string F10_4(double V) { return FormatCellFixed(V, 10, 4); }

// The sum is 64-bit because up to 50,000 lines a cycle can outgrow an int. Halves go to the even
// neighbour in the default rounding mode: 5 over 2 cycles gives 2, 7 over 2 gives 4.
int RoundedAverage(long long Sum, int Cycles) {
    return static_cast<int>(std::nearbyint(static_cast<double>(Sum) / Cycles));
}

}  // namespace

tSimChip::tSimChip() : Values(ix((MaxReplicates + 1) * Stride), 0.0f), Mean(ix(Stride), 0.0f), SDev(ix(Stride), 0.0f) {}

float& tSimChip::Value(int R, int I) { return Values.at(ix(R * Stride + I)); }
float tSimChip::Value(int R, int I) const { return Values.at(ix(R * Stride + I)); }

float SimChip_GaussValue(int Kind, float Mean, float SDev) {
    if (Kind != 1) return 0;
    double u, v, s;
    // Points on or outside the unit circle are drawn again, since the root below needs a negative
    // logarithm, and s = 0 has none.
    do {
        u = 2 * RandomUniform() - 1;
        v = 2 * RandomUniform() - 1;
        s = u * u + v * v;
    } while (s >= 1 || s == 0);
    // With u = 0.6 and v = 0, s is 0.36 and the root is 2.382, so a mean of 0 and a deviation of
    // 0.5 give 0.715.
    return static_cast<float>(Mean + SDev * u * std::sqrt(-2 * std::log(s) / s));
}

tStatus SimChip_CheckSetup(const tSimChip& C, bool Permutator) {
    const int maxR = Permutator ? tSimChip::MaxPermColumns : tSimChip::MaxReplicates;
    if (C.Replicates < 1 || C.Replicates > maxR)
        return {tStatusCode::BadInput, "SimChip: Replicates must lie between 1 and " + std::to_string(maxR) + "."};
    if (C.Lines < 1 || C.Lines > tSimChip::MaxLines)
        return {tStatusCode::BadInput,
                "SimChip: Lines must lie between 1 and " + std::to_string(tSimChip::MaxLines) + "."};
    if (C.Cycles < 1) return {tStatusCode::BadInput, "SimChip: Cycles must be at least 1."};
    return tStatus::Done();
}

// Needs at least one line and one replicate, since it divides by both counts. Replicates 1, 2, 3
// and 6 give mean 3 and squares summing to 14, so SDev is the root of 14 / 3, about 2.16. A single
// replicate gets SDev 0 in place of a division by zero.
void SimChip_Statistics(tSimChip& C) {
    const int R = C.Replicates, N = C.Lines;
    double sumM = 0;
    for (int i = 1; i <= N; ++i) {
        double s = 0;
        for (int r = 1; r <= R; ++r) s += C.Value(r, i);
        const double m = s / R;
        double q = 0;
        for (int r = 1; r <= R; ++r) q += (C.Value(r, i) - m) * (C.Value(r, i) - m);
        C.Mean[ix(i)] = static_cast<float>(m);
        C.SDev[ix(i)] = R > 1 ? static_cast<float>(std::sqrt(q / (R - 1))) : 0.0f;
        sumM += m;
    }
    const double mm = sumM / N;
    double q = 0;
    for (int i = 1; i <= N; ++i) q += (C.Mean[ix(i)] - mm) * (C.Mean[ix(i)] - mm);
    C.Spread = N > 1 ? static_cast<float>(std::sqrt(q / (N - 1))) : 0.0f;
}

tStatus SimChip_Generate(tSimChip& Chip, tEngineHost& Host) {
    if (tStatus s = SimChip_CheckSetup(Chip, false); !s) return s;
    // The cycles work on a copy: a stopped run leaves the chip as it was.
    tSimChip C = Chip;
    long long sum = 0;
    Host.SetProgressMax(3, C.Cycles);
    for (int cycle = 1; cycle <= C.Cycles; ++cycle) {
        Host.SetProgress(3, cycle);
        if (!Host.GoOn(static_cast<std::uint64_t>(C.Lines) * C.Replicates)) {
            Host.SetProgress(3, 0);
            return {tStatusCode::Aborted, "SimChip stopped; the chip and its result stay as they were."};
        }
        for (int r = 1; r <= C.Replicates; ++r)
            for (int i = 1; i <= C.Lines; ++i) C.Value(r, i) = SimChip_GaussValue(1, C.GaussMean, C.GaussSDev);
        SimChip_Statistics(C);
        C.Filtered = 0;
        // Both limits are exclusive here, while SimChip_Permutate also counts values equal to a
        // threshold.
        for (int i = 1; i <= C.Lines; ++i)
            if (std::fabs(C.Mean[ix(i)]) > C.RatioThreshold && C.SDev[ix(i)] < C.RepSDevThreshold) ++C.Filtered;
        sum += C.Filtered;
    }
    C.Filtered = RoundedAverage(sum, C.Cycles);
    Host.SetProgress(3, 0);
    Chip = std::move(C);
    return tStatus::Done();
}

tStatus SimChip_ReadPermSource(const std::string& File, int R, std::vector<std::vector<float>>& Columns,
                               int& SourceLines, tEngineHost& Host) {
    // Index 0 stays empty so that column r belongs to replicate r. Missing fields are skipped
    // column by column, so the columns may differ in length and equal positions need not come from
    // the same source line.
    Columns.assign(ix(std::max(R, 0) + 1), {});
    SourceLines = 0;
    const tStatus stopped(tStatusCode::Aborted, "SimChip permutator stopped; the chip and its result stay as they were.");
    std::vector<std::string> L;
    if (tStatus s = ReadTextLines(File, L, Host); !s) {
        if (s == tStatusCode::Aborted) return stopped;
        return {tStatusCode::ReadError,
                "Cannot read the permutation source " + File + (FileExists(File) ? "" : " (file not found)") + "."};
    }
    std::vector<std::string> f;
    for (const std::string& line : L) {
        if (!Host.GoOn()) return stopped;
        if (SourceLines >= tSimChip::MaxSourceLines) break;
        ++SourceLines;
        SplitLineAt(line, f, "\t");
        for (int r = 1; r <= R && r <= isize(f); ++r) {
            std::string t = f[ix(r - 1)];
            if (const auto p = t.find(','); p != std::string::npos) t[p] = '.';
            // Only ratios are drawn from: an empty field, NA, NaN, +-Inf, a
            // title of the header line and a value beyond single precision
            // are missing and skipped.
            float v = 0;
            if (ReadCellValueFloat(t, v)) Columns[ix(r)].push_back(v);
        }
    }
    return tStatus::Done();
}

tStatus SimChip_Permutate(tSimChip& Chip, const std::vector<std::vector<float>>& Columns, tEngineHost& Host) {
    if (tStatus s = SimChip_CheckSetup(Chip, true); !s) return s;
    tSimChip C = Chip;
    // Columns needs one entry more than there are replicates. The test stands before the first
    // draw because an empty column has nothing to index.
    for (int r = 1; r <= C.Replicates; ++r)
        if (r >= isize(Columns) || isize(Columns[ix(r)]) < 2)
            return {tStatusCode::BadInput, "SimChip: source column " + std::to_string(r) +
                                               " holds fewer than two values; nothing was simulated."};
    Randomize();
    long long sum = 0;
    Host.SetProgressMax(3, C.Cycles);
    for (int cycle = 1; cycle <= C.Cycles; ++cycle) {
        Host.SetProgress(3, cycle);
        if (!Host.GoOn(static_cast<std::uint64_t>(C.Lines) * C.Replicates)) {
            Host.SetProgress(3, 0);
            return {tStatusCode::Aborted, "SimChip permutator stopped; the chip and its result stay as they were."};
        }
        for (int r = 1; r <= C.Replicates; ++r) {
            const std::vector<float>& col = Columns[ix(r)];
            // Each replicate is drawn on its own and with replacement, so the values of one
            // simulated gene may come from different source lines.
            for (int i = 1; i <= C.Lines; ++i) C.Value(r, i) = col[ix(RandomInt(isize(col)))];
        }
        SimChip_Statistics(C);
        C.Filtered = 0;
        for (int i = 1; i <= C.Lines; ++i) {
            const float m = C.Mean[ix(i)];
            // With a threshold of 1, a mean of -1.5 fails mode 0 and passes mode 1; it also passes
            // the last branch, which takes mode 2 and any other number.
            bool pass = C.FilterMode == 0   ? m >= C.RatioThreshold
                        : C.FilterMode == 1 ? m <= C.RatioThreshold
                                            : std::fabs(m) >= C.RatioThreshold;
            if (pass && C.SDev[ix(i)] <= C.RepSDevThreshold) ++C.Filtered;
        }
        sum += C.Filtered;
    }
    C.Filtered = RoundedAverage(sum, C.Cycles);
    Host.SetProgress(3, 0);
    Chip = std::move(C);
    return tStatus::Done();
}

std::string SimChip_ResultText(const tSimChip& C, int SourceLines) {
    std::string t = "Cycles = " + std::to_string(C.Cycles) + "\nAv-Filtered : " + std::to_string(C.Filtered) +
                    "\nSDev = " + F10_4(C.Spread);
    if (SourceLines >= 0) t += "\nSourceLines processed :" + std::to_string(SourceLines);
    return t;
}

std::string SimChip_DumpName(const tSimChip& C, const std::string& FileName) {
    return ChangeFileExt(FileName.empty() ? C.BaseName : FileName, ".txt");
}

tStatus SimChip_WriteFile(const tSimChip& C, int Mode, int Stats, const std::string& FileName) {
    if (Mode != 1) return tStatus::Done();
    const std::string name = SimChip_DumpName(C, FileName);
    if (ExtractFileName(name) == ".txt" || name.empty())
        return {tStatusCode::BadInput, "SimChip: no dump file name given."};
    // The set-up is not checked on this path, so the counts are clamped to what the arrays hold.
    const int R = std::clamp(C.Replicates, 0, tSimChip::MaxReplicates);
    const int N = std::clamp(C.Lines, 0, tSimChip::MaxLines);
    AtomicFileWriter w;
    bool ok = w.Open(name);
    for (int i = 1; ok && i <= N; ++i) {
        std::string line;
        for (int r = 1; r <= R; ++r) line += (r > 1 ? "\t" : "") + F10_4(C.Value(r, i));
        if (Stats == 1) line += "\t" + F10_4(C.Mean[ix(i)]) + "\t" + F10_4(C.SDev[ix(i)]);
        ok = w.WriteLine(line);
    }
    // A failed Open or WriteLine skips Commit, so an existing dump is not replaced by a partial
    // one.
    if (!ok || !w.Commit()) return {tStatusCode::WriteError, "Cannot write " + name + ": " + w.ErrorText()};
    return tStatus::Done();
}

}  // namespace lw
