/*
 * Fills the missing cells of a tab-separated table in place, from a fixed value, the row's own
 * values or those of similar rows. A first pass reads the value block into a flat array and flags
 * the rows with gaps. A second pass fills each flagged row in a work buffer and writes the result
 * back into its line. The array is not changed in the second pass, so no filled value serves as
 * input to another. The host receives progress and can stop either pass.
 */
#include "engines/compute/Impute.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engines/compute/ComputeOps.h"
#include "table/FieldSplit.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Random.h"
#include "toolkit/core/StringList.h"

namespace lw {

namespace {

// 2.0 becomes "2" and 2.5 becomes "2.500"; the padding to width 20 is stripped so the field
// carries no leading blanks.
std::string ImputedText(double V) {
    if (V == std::floor(V) && std::fabs(V) < 1e15) return FormatCellInt(V);
    std::string S = FormatCellFixed(V, 20, 3);
    S.erase(0, S.find_first_not_of(' '));
    return S;
}

std::string Right6(long long N) { return FormatCellFixed(static_cast<double>(N), 6, 0); }

// The value that marks a missing cell in the value block. A cell that reads
// as exactly this value (in the block's single precision) is missing in every
// step after reading: in a flagged row it is filled, in a complete row it
// takes no part in a distance or a neighbours' mean.
bool IsMarker(double X) { return static_cast<float>(X) == -9191919.0F; }

}  // namespace

tStatus Compute_Impute(TStringList& Table, int Code, int HeaderLines, const std::string& P1Text,
                       const std::string& FirstColumn, tEngineHost& Host) {
    const auto Start = std::chrono::steady_clock::now();
    const int F = Compute_ReadWholeNumber(FirstColumn);
    if (F < 1) {
        const tStatus S(tStatusCode::BadInput, "Imputation: Col1 must give the first value column (1 or more).");
        Host.Fail(S);
        return S;
    }
    const double P1 = Compute_ReadValue(P1Text);
    const int Count = Table.Count();
    const int H = std::clamp(HeaderLines, 0, Count);
    const int Rows = Count - H;

    std::vector<std::string> Fields;
    int Widest = 0;
    for (int i = H; i < Count; ++i) Widest = std::max(Widest, CountFields(Table[i], '\t'));
    // With F = 4 and a widest data line of 12 fields J is 9; when F lies beyond every data line J
    // is 0, no row gets flagged and the table stays as it is.
    const int J = std::max(Widest - F + 1, 0);

    Host.SetProgressMax(2, Count / 100);
    Host.SetProgress(2, 0);
    Host.SetStatusText("Parsing expression values ...");
    std::vector<double> Value(ix(Rows) * ix(J), 0);
    std::vector<char> Missing(ix(Rows) * ix(J), 0), Flagged(ix(Rows), 0);
    for (int r = 0; r < Rows; ++r) {
        if (r % 100 == 0) Host.SetProgress(2, r / 100);
        if (!Host.GoOn()) return {tStatusCode::Aborted, "Imputation aborted."};
        SplitLineAt(Table[H + r], Fields, "\t");
        for (int v = 0; v < J; ++v) {
            const int Field = F - 1 + v;  // 0-based
            double X = 0;
            const std::size_t k = ix(r) * ix(J) + ix(v);
            // A missing cell keeps the 0 that Value was filled with, so later steps must ask
            // Missing before using it.
            if (Field < isize(Fields) && Compute_NumericValue(at(Fields, Field), X)) {
                Value[k] = X;
            } else {
                Missing[k] = 1;
                at(Flagged, r) = 1;
            }
        }
        // Waits for the whole row, since a gap in its last column also turns earlier marker cells
        // into missing ones.
        if (at(Flagged, r))
            for (int v = 0; v < J; ++v) {
                const std::size_t k = ix(r) * ix(J) + ix(v);
                if (IsMarker(Value[k])) Missing[k] = 1;
            }
    }

    // P1 is a count here: 2.4 keeps 2 neighbours, 0.3 falls back to 10.
    const int Similar = Compute_RoundToInt(P1) >= 1 ? Compute_RoundToInt(P1) : 10;
    std::vector<int> Complete;
    if (Code == 303)
        for (int r = 0; r < Rows; ++r)
            if (!at(Flagged, r)) Complete.push_back(r);

    long long RowsDone = 0, Imputed = 0;
    std::vector<double> Work(ix(J));
    std::vector<std::pair<double, int>> Near;  // (distance, row), nearest first
    for (int r = 0; r < Rows; ++r) {
        if (r % 100 == 0) {
            Host.SetProgress(2, r / 100);
            if (Code == 303 || Code == 304)
                Host.SetStatusText("Imputing: " + std::to_string(r) + " from " + std::to_string(Count) +
                                   " rows done. " + std::to_string(Imputed) + " values imputed");
        }
        // Stopping here leaves the rows filled so far in the table, unlike a stop in the reading
        // pass, which has changed nothing.
        if (!Host.GoOn()) return {tStatusCode::Aborted, "Imputation aborted."};
        if (!at(Flagged, r)) continue;
        const double* Row = &Value[ix(r) * ix(J)];
        const char* Miss = &Missing[ix(r) * ix(J)];
        std::copy(Row, Row + J, Work.begin());
        if (Code == 302) {
            double Sum = 0;
            int n = 0;
            for (int v = 0; v < J; ++v)
                if (!Miss[v]) Sum += Row[v], ++n;
            const double m = n > 0 ? Sum / n : 0;
            for (int v = 0; v < J; ++v)
                if (Miss[v]) at(Work, v) = m;
        } else if (Code == 303) {
            Near.clear();
            for (int q : Complete) {
                const double* Other = &Value[ix(q) * ix(J)];
                double SS = 0;
                int Shared = 0;
                // For a row 1, 2, gap against 4, 6, 5 the sum is 9 + 16 and d is 5; the third
                // column is skipped.
                for (int v = 0; v < J; ++v)
                    if (!Miss[v] && !IsMarker(Other[v])) SS += (Row[v] - Other[v]) * (Row[v] - Other[v]), ++Shared;
                // Without this, an empty sum would give distance 0 and rank the row as a perfect
                // match.
                if (Shared == 0) continue;
                const double d = std::sqrt(SS);
                // After the entries at d or nearer: equal distances keep the earlier row first.
                auto Pos = std::upper_bound(Near.begin(), Near.end(), d,
                                            [](double x, const std::pair<double, int>& e) { return x < e.first; });
                // Near stays sorted and holds at most Similar entries, so a row placed after them
                // cannot matter.
                if (Pos - Near.begin() >= Similar) continue;
                Near.insert(Pos, {d, q});
                if (isize(Near) > Similar) Near.pop_back();
            }
            for (int v = 0; v < J; ++v) {
                if (!Miss[v]) continue;
                double Sum = 0;
                int Held = 0;
                // Neighbours count equally whatever their distance; a gap averages just those
                // holding a value there, and gets 0 when none does.
                for (auto& [d, q] : Near) {
                    const double X = Value[ix(q) * ix(J) + ix(v)];
                    if (!IsMarker(X)) Sum += X, ++Held;
                }
                at(Work, v) = Held == 0 ? 0 : Sum / Held;
            }
        } else if (Code == 304) {
            std::vector<double> Present;
            for (int v = 0; v < J; ++v)
                if (!Miss[v]) Present.push_back(Row[v]);
            // Each gap draws anew, so one present value can fill several gaps.
            for (int v = 0; v < J; ++v)
                if (Miss[v]) at(Work, v) = Present.empty() ? 0 : at(Present, RandomInt(isize(Present)));
        } else {
            for (int v = 0; v < J; ++v)
                if (Miss[v]) at(Work, v) = P1;
        }
        ++RowsDone;
        // The filled cells go into the line; every other field keeps its text.
        SplitLineAt(Table[H + r], Fields, "\t");
        // A line that ends early is extended with empty fields up to the block's right edge, so
        // every index written below exists.
        if (isize(Fields) < F - 1 + J) Fields.resize(ix(F - 1 + J));
        for (int v = 0; v < J; ++v)
            if (Miss[v]) {
                at(Fields, F - 1 + v) = ImputedText(at(Work, v));
                ++Imputed;
            }
        std::string L;
        for (int k = 0; k < isize(Fields); ++k) {
            if (k) L += '\t';
            L += at(Fields, k);
        }
        Table.Lines()[ix(H + r)] = std::move(L);
    }
    Host.SetStatusText("Transfer imputed data to originla data matrix ...");
    Host.SetProgress(2, 0);
    const auto Seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - Start).count();
    Host.LogLine(Right6(Rows) + " lines scanned.");
    Host.LogLine(Right6(RowsDone) + " lines containing missing values processed.");
    Host.LogLine(Right6(Imputed) + " missing values imputed.");
    Host.LogLine(Right6(Seconds) + "s elapsed time.");
    Host.LogLine("");
    return tStatus::Done();
}

}  // namespace lw
