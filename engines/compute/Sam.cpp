/*
 * Tests each table row for a difference between two groups of columns (significance analysis of
 * microarrays) and estimates, by permuting the columns, how many hits would arise by chance.
 * Compute_SAM creates one tSamRun and calls its steps in a fixed order, because each relies on the
 * matrix, groups or statistics that earlier steps stored. Statistics are first formed without the
 * constant S0; S0 is then chosen from the permutation records, and observed and expected values
 * are formed again with it. The delta table compares these two sorted series at rising thresholds.
 * A step that fails or is stopped ends the run.
 */
#include "engines/compute/Sam.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engines/compute/ComputeOps.h"
#include "engines/compute/GroupStats.h"
#include "table/FieldSplit.h"
#include "table/SettingsFiles.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Random.h"
#include "toolkit/core/StringList.h"

namespace lw {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

tStatus Aborted() { return {tStatusCode::Aborted, "SAM aborted."}; }

std::string ListText(const std::vector<int>& V) {
    std::string S;
    for (int c : V) S += (S.empty() ? "" : ",") + std::to_string(c);
    return S;
}

// Mean difference and spread of one row for the groups (value indices).
bool RowStats(const double* Row, const std::vector<int>& G1, const std::vector<int>& G2, double& R, double& S) {
    auto Moments = [Row](const std::vector<int>& G, int& n, double& m, double& SS) {
        double Sum = 0;
        n = 0;
        for (int c : G)
            if (!std::isnan(Row[c])) Sum += Row[c], ++n;
        m = n > 0 ? Sum / n : 0;
        SS = 0;
        for (int c : G)
            if (!std::isnan(Row[c])) SS += (Row[c] - m) * (Row[c] - m);
    };
    int n1, n2;
    double m1, m2, SS1, SS2;
    Moments(G1, n1, m1, SS1);
    Moments(G2, n2, m2, SS2);
    // The pooled variance divides by n1 + n2 - 2, so three values in all are the least that work;
    // on false R and S keep what the caller put there.
    if (n1 < 1 || n2 < 1 || n1 + n2 < 3) return false;
    const double a = 1.0 / n1 + 1.0 / n2, c = 1.0 / (n1 + n2 - 2);
    R = m1 - m2;
    // Values 1, 3 against 4, 6: the means are 2 and 5, SS1 and SS2 are 2 each, a is 1 and c is
    // 1/2, so R is -3 and S is sqrt(2), about 1.41.
    S = std::sqrt(a * c * (SS1 + SS2));
    return true;
}

class tTimer {
public:
    std::string Line() const {
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        return "   " + FormatCellFixed(s, 10, 3) + "s elapsed CPU time.";
    }
    void Restart() { Start = std::chrono::steady_clock::now(); }

private:
    std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
};

// Draws Count members of From (uniformly, without replacement) into To.
void Draw(std::vector<int>& From, int Count, std::vector<int>& To) {
    // From loses each member drawn, which rules out drawing it again, so callers pass copies; To
    // is appended to, and the loop ends early when From runs out.
    for (int k = 0; k < Count && !From.empty(); ++k) {
        const int i = RandomInt(isize(From));
        To.push_back(at(From, i));
        From.erase(From.begin() + i);
    }
}

// One run: the value matrix, the two groups and the permutation statistics
// that the steps below share, in the order Compute_SAM calls them.
class tSamRun {
public:
    tSamRun(tEngineHost& H, tSamResult& R, int Permutations) : Host(H), Res(R), B(Permutations) {}

    // The steps that loop over the table say Aborted when the host's GoOn
    // said stop.
    tStatus LoadValues(const TStringList& Table, int HeaderLines);
    tStatus ReadGroups(const tFilterLine& Line);
    void BuildPermutations();
    tStatus ExperimentalStatistics();
    tStatus PermutationStatistics();
    tStatus FudgeFactor();
    void RelativeDifferences();
    tStatus ExpectedStatistics();
    tStatus DeltaTable(const std::vector<double>& Observed);

private:
    tEngineHost& Host;
    tSamResult& Res;
    // At least 1, since Compute_SAM raises smaller counts; the averages over permutations divide
    // by it.
    const int B;
    tTimer Timer;
    std::vector<double> M;  // Rows x (Width + 1), column 0 unused
    int Width = 0, First = 0, Rows = 0;
    std::vector<int> G1, G2;
    int n = 0;                   // the rows analysed
    // Entry b * n + k belongs to permutation b and the k-th analysed row, not the k-th table row;
    // NaN in Sb marks a row without a statistic there.
    std::vector<double> Rb, Sb;  // per permutation and row: r_b, s_b
    // Each permutation's stretch is sorted on its own, as DeltaTable's binary searches require, so
    // a position in it is a rank and no longer points to a row.
    std::vector<double> DB;      // per permutation: the sorted d_b with S0
};

// The value matrix: the data lines, the fields of line 1 as columns.
tStatus tSamRun::LoadValues(const TStringList& Table, int HeaderLines) {
    const int Count = Table.Count();
    std::vector<std::string> Fields;
    if (Count > 0) SplitLineAt(Table[0], Fields, "\t");
    Width = isize(Fields);
    First = std::max(HeaderLines, 0);
    Rows = std::max(Count - First, 0);
    // The extra column lets 1-based column numbers index a row directly; cells that are absent or
    // not numeric stay NaN, and RowStats skips them.
    M.assign(ix(Rows) * ix(Width + 1), NaN);
    for (int i = 0; i < Rows; ++i) {
        if (!Host.GoOn(ix(Width) + 1)) return Aborted();
        SplitLineAt(Table[First + i], Fields, "\t");
        double* Row = &M[ix(i) * ix(Width + 1)];
        for (int c = 1; c <= std::min(Width, isize(Fields)); ++c) {
            double V = 0;
            if (Compute_NumericValue(at(Fields, c - 1), V)) Row[c] = V;
        }
    }
    Host.LogLine("   " + std::to_string(Rows) + " x " + std::to_string(Width) + " values loaded.");
    Host.LogLine(Timer.Line());
    Host.SetProgress(1, 2);
    return tStatus::Done();
}

tStatus tSamRun::ReadGroups(const tFilterLine& Line) {
    Host.LogLine("2. Building Prermutations ...");
    Timer.Restart();
    G1 = Compute_GroupColumns(Line.Col1);
    G2 = Compute_GroupColumns(Line.Col2);
    const int N1 = isize(G1), N2 = isize(G2);
    if (N1 < 1 || N2 < 1 || N1 + N2 < 3) {
        const tStatus S(tStatusCode::BadInput, "SAM needs at least one column in each group and three columns in all.");
        Host.Fail(S);
        return S;
    }
    // RowStats indexes the row without a range check, so a column above Width would read the next
    // row's values or past the matrix; this check must follow LoadValues, which sets Width.
    for (int c : G1)
        if (c > Width) {
            const tStatus S(tStatusCode::BadInput, "SAM: column " + std::to_string(c) + " lies beyond the " +
                                                       std::to_string(Width) + " fields of line 1.");
            Host.Fail(S);
            return S;
        }
    for (int c : G2)
        if (c > Width) {
            const tStatus S(tStatusCode::BadInput, "SAM: column " + std::to_string(c) + " lies beyond the " +
                                                       std::to_string(Width) + " fields of line 1.");
            Host.Fail(S);
            return S;
        }
    return tStatus::Done();
}

void tSamRun::BuildPermutations() {
    const int N1 = isize(G1), N2 = isize(G2);
    // Each new first group mixes the original groups in proportion to their sizes: with N1 = 4 and
    // N2 = 6, K is 16 / 10 rounded to 2, so P1 takes 2 columns from each group.
    const int K = Compute_RoundToInt(static_cast<double>(N1) * N1 / (N1 + N2));
    for (int b = 0; b < B; ++b) {
        std::vector<int> A = G1, C = G2, P1, P2;
        Draw(A, K, P1);
        Draw(C, N1 - K, P1);
        // A and C now hold only the undrawn columns, so P2 gets N2 of them and both group sizes
        // stay as they were.
        P2 = A;
        P2.insert(P2.end(), C.begin(), C.end());
        Res.Permuted1.push_back(std::move(P1));
        Res.Permuted2.push_back(std::move(P2));
    }
    Host.LogLine(Timer.Line());
    Host.LogLine("   Permutations:");
    Host.LogLine("   Org - " + ListText(G1) + " <-> " + ListText(G2));
    for (int b = 0; b < B; ++b)
        Host.LogLine("   " + FormatCellFixed(b + 1, 3, 0) + " - " + ListText(at(Res.Permuted1, b)) + " <-> " +
                     ListText(at(Res.Permuted2, b)));
    Host.SetProgress(1, 3);
}

tStatus tSamRun::ExperimentalStatistics() {
    Host.LogLine("3. Calculating experimental statistics ...");
    Timer.Restart();
    std::vector<int> Undefined;
    for (int i = 0; i < Rows; ++i) {
        if (!Host.GoOn(ix(Width) + 1)) return Aborted();
        double R = 0, S = 0;
        if (!RowStats(&M[ix(i) * ix(Width + 1)], G1, G2, R, S)) {
            Undefined.push_back(First + i + 1);
            continue;
        }
        // These four lists grow together, so index k means the same row in all of them; Rows leads
        // back to the matrix.
        Res.Rows.push_back(i);
        Res.R.push_back(R);
        Res.S.push_back(S);
        Res.D0.push_back(R / (S == 0 ? 1 : S));
    }
    Res.Undefined = isize(Undefined);
    if (!Undefined.empty()) {
        std::string L = "   " + std::to_string(Undefined.size()) +
                        " rows left out (a group without values or fewer than 3 values): lines";
        for (int k = 0; k < std::min(isize(Undefined), 20); ++k) L += " " + std::to_string(at(Undefined, k));
        if (Undefined.size() > 20) L += " ...";
        Host.LogLine(L);
    }
    n = isize(Res.Rows);
    Host.LogLine(Timer.Line());
    // Later steps address the first and last of the n statistics, so an empty set has to end here.
    if (n < 1) {
        const tStatus S(tStatusCode::BadInput, "SAM: no row has values in both groups.");
        Host.Fail(S);
        return S;
    }
    return tStatus::Done();
}

tStatus tSamRun::PermutationStatistics() {
    Host.LogLine("3. Calculating permutation statistics ...");
    Host.SetProgress(1, 4);
    Timer.Restart();
    Host.SetProgressMax(1, 1000);
    Host.SetProgress(1, 0);
    // Per permutation and row: r_b, s_b (NaN when a permuted group is empty).
    Rb.assign(ix(B) * ix(n), 0);
    Sb.assign(ix(B) * ix(n), 0);
    std::vector<double> Work(ix(n));
    Res.Expected0.assign(ix(n), 0);
    for (int b = 0; b < B; ++b) {
        if ((b + 1) % 10 == 0) Host.SetProgress(1, Compute_RoundToInt((b + 1) * 1000.0 / B));
        if (!Host.GoOn(ix(n))) return Aborted();
        for (int k = 0; k < n; ++k) {
            double R = 0, S = NaN;
            if (!RowStats(&M[ix(at(Res.Rows, k)) * ix(Width + 1)], at(Res.Permuted1, b), at(Res.Permuted2, b), R, S))
                R = 0, S = NaN;
            Rb[ix(b) * ix(n) + ix(k)] = R;
            Sb[ix(b) * ix(n) + ix(k)] = S;
            // A row without a statistic counts as 0 rather than being dropped, so that each
            // permutation contributes n values and the ranks line up.
            at(Work, k) = std::isnan(S) ? 0 : R / (S == 0 ? 1 : S);
        }
        std::sort(Work.begin(), Work.end());
        // Averages rank by rank, not row by row: sorted values -2, 1 and -1, 3 from two
        // permutations give the expected values -1.5 and 2.
        for (int k = 0; k < n; ++k) at(Res.Expected0, k) += at(Work, k);
    }
    for (double& E : Res.Expected0) E /= B;
    Host.LogLine(Timer.Line());
    return tStatus::Done();
}

// The fudge factor, once for the table: the permutation records of all
// rows sorted by d_b, in windows of 5 %; candidates r/(s + s_b); S0 is
// the mean s_b of the window whose candidates vary least about their
// common median.
tStatus tSamRun::FudgeFactor() {
    struct tRec {
        float D, S;
        int Row;
    };
    std::vector<tRec> Recs;
    Recs.reserve(ix(B) * ix(n));
    for (int b = 0; b < B; ++b) {
        if (!Host.GoOn(ix(n))) return Aborted();
        for (int k = 0; k < n; ++k) {
            const double S = Sb[ix(b) * ix(n) + ix(k)];
            if (std::isnan(S)) continue;
            const double R = Rb[ix(b) * ix(n) + ix(k)];
            Recs.push_back({static_cast<float>(R / (S == 0 ? 1 : S)), static_cast<float>(S), k});
        }
    }
    std::stable_sort(Recs.begin(), Recs.end(), [](const tRec& a, const tRec& b) { return a.D < b.D; });
    if (!Host.GoOn(Recs.size())) return Aborted();
    const int NR = isize(Recs);
    const double Step = NR / 20.0;
    // With 200 records Step is 10 and window 1 has Lo 10 and Hi 20; the loops read records 10 to
    // 20 counted from 1, so neighbouring windows share their border record.
    auto Window = [&](int w, int& Lo, int& Hi) {
        Lo = Compute_RoundToInt(Step * w);
        Hi = std::min(NR, Compute_RoundToInt(Step) + Lo);
    };
    // Combines the row's observed R and S with the spread of one permutation record; a pair
    // without any spread has no quotient and is skipped.
    auto Candidate = [&](const tRec& Rec, double& Q) {
        const double Den = at(Res.S, Rec.Row) + Rec.S;
        if (!(Den > 0)) return false;
        Q = at(Res.R, Rec.Row) / Den;
        return true;
    };
    std::vector<double> All;
    for (int w = 1; w <= 19; ++w) {
        int Lo, Hi;
        Window(w, Lo, Hi);
        if (!Host.GoOn(ix(std::max(Hi - Lo, 0)) + 1)) return Aborted();
        // With few records Lo can round to 0, which would index position -1: 5 records give Step
        // 0.25 and Lo 0 for window 1.
        for (int j = std::max(Lo, 1); j <= Hi; ++j) {
            double Q;
            if (Candidate(at(Recs, j - 1), Q)) All.push_back(Q);
        }
    }
    // One centre serves all windows, so their variances can be compared; Compute_Median sorts All
    // in place and gives 0 when it is empty.
    const double Centre = Compute_Median(All);
    double Best = 9999999.0;
    int BestW = 0;
    for (int w = 1; w <= 18; ++w) {
        int Lo, Hi;
        Window(w, Lo, Hi);
        if (!Host.GoOn(ix(std::max(Hi - Lo, 0)) + 1)) return Aborted();
        double SS = 0;
        int m = 0;
        for (int j = std::max(Lo, 1); j <= Hi; ++j) {
            double Q;
            if (Candidate(at(Recs, j - 1), Q)) SS += (Q - Centre) * (Q - Centre), ++m;
        }
        if (m < 2) continue;
        const double V = SS / (m - 1);
        if (V < Best) Best = V, BestW = w;
    }
    if (BestW > 0) {
        int Lo, Hi;
        Window(BestW, Lo, Hi);
        double Sum = 0;
        int m = 0;
        for (int j = std::max(Lo, 1); j <= Hi; ++j) Sum += at(Recs, j - 1).S, ++m;
        Res.S0 = m > 0 ? Sum / m : 0;
    } else {
        Res.S0 = 0;
        Host.LogLine("   No window of the permutation statistics qualifies for the fudge factor: S0 = 0.");
    }
    Host.LogLine("S0=" + FormatCellFixed(Res.S0, 10, 3));
    return tStatus::Done();
}

void tSamRun::RelativeDifferences() {
    for (int k = 0; k < n; ++k) {
        const double Den = at(Res.S, k) + Res.S0;
        Res.D.push_back(at(Res.R, k) / (Den == 0 ? 1 : Den));
    }
}

// Expected statistics with the fudge factor; each permutation's sorted d
// is kept for the false discovery counts.
tStatus tSamRun::ExpectedStatistics() {
    DB.assign(ix(B) * ix(n), 0);
    Res.Expected.assign(ix(n), 0);
    Host.SetProgress(1, 0);
    for (int b = 0; b < B; ++b) {
        if ((b + 1) % 10 == 0) Host.SetProgress(1, Compute_RoundToInt((b + 1) * 1000.0 / B));
        if (!Host.GoOn(ix(n))) return Aborted();
        double* D = &DB[ix(b) * ix(n)];
        for (int k = 0; k < n; ++k) {
            const double S = Sb[ix(b) * ix(n) + ix(k)];
            const double Den = S + Res.S0;
            D[k] = std::isnan(S) ? 0 : Rb[ix(b) * ix(n) + ix(k)] / (Den == 0 ? 1 : Den);
        }
        std::sort(D, D + n);
        for (int k = 0; k < n; ++k) at(Res.Expected, k) += D[k];
    }
    for (double& E : Res.Expected) E /= B;
    return tStatus::Done();
}

// The rising thresholds Delta: the significant rows and their false
// discovery estimates, until no row is significant.
tStatus tSamRun::DeltaTable(const std::vector<double>& Observed) {
    // Zero crossing of the expected statistics (1-based k).
    auto o = [&](int k) { return at(Observed, k - 1); };
    auto E = [&](int k) { return at(Res.Expected, k - 1); };
    int t = 0;
    // Expected values -2, -1, 1, 2 give t = 3, and rank t itself is in neither search below.
    // Without a crossing t stays 0; the upward search then covers all ranks and the downward one
    // none.
    for (int k = 2; k <= n - 1; ++k)
        if (E(k - 1) <= 0 && E(k) >= 0) t = k;

    Host.SetProgress(1, 0);
    Host.SetProgressMax(1, 1000);
    std::vector<double> FP(ix(B)), FN(ix(B)), TT(ix(B));
    auto Pct = [](double Median, int Den) { return Den == 0 ? 100.0 : 100.0 * Median / Den; };
    for (int j = 0; j <= 1000; ++j) {
        if (j % 10 == 0) Host.SetProgress(1, j);
        if (!Host.GoOn(ix(B) + 1)) return Aborted();
        tSamDelta L;
        L.Delta = j * 0.01;
        int Up = 0;
        // The first rank past the crossing whose gap exceeds Delta carries every higher rank with
        // it, whatever their own gaps: n = 100 and Up = 96 make 5 positive rows.
        for (int k = t + 1; k <= n; ++k)
            if (o(k) - E(k) > L.Delta) {
                Up = k;
                break;
            }
        L.CutUp = Up ? o(Up) : o(n);
        L.Positive = Up ? n - Up + 1 : 0;
        int Down = 0;
        // Walks down from the crossing; ranks 1 to Down count as negative, so Down is also their
        // number.
        for (int k = t - 1; k >= 1; --k)
            if (E(k) - o(k) > L.Delta) {
                Down = k;
                break;
            }
        L.CutLow = Down ? o(Down) : o(1);
        L.Negative = Down;
        for (int b = 0; b < B; ++b) {
            const double* D = &DB[ix(b) * ix(n)];
            // Rows with d_b > 0 and d_b >= CutUp; rows with d_b < 0 and d_b <= CutLow.
            const double* UpFrom = L.CutUp > 0 ? std::lower_bound(D, D + n, L.CutUp) : std::upper_bound(D, D + n, 0.0);
            const double* LowTo = L.CutLow < 0 ? std::upper_bound(D, D + n, L.CutLow) : std::lower_bound(D, D + n, 0.0);
            // Sorted values -3, -1, 0, 2, 4 with CutUp 2 and CutLow -1 give a count of 2 on each
            // side.
            at(FP, b) = static_cast<double>(D + n - UpFrom);
            at(FN, b) = static_cast<double>(LowTo - D);
            at(TT, b) = at(FP, b) + at(FN, b);
        }
        // Compute_Median reorders its array, so TT has to be summed per permutation beforehand;
        // the median of the sums need not equal the sum of the medians.
        L.MedianFDR = Compute_Median(TT);
        L.MedianFP = Compute_Median(FP);
        L.MedianFN = Compute_Median(FN);
        Host.LogLine("Delta=" + FormatCellFixed(L.Delta, 6, 2) + ",CutUp=" + FormatCellFixed(L.CutUp, 8, 2) +
                     ", CutLow=" + FormatCellFixed(L.CutLow, 8, 2) +
                     ", # of Postive genes=" + FormatCellFixed(L.Positive, 5, 0) + ", # of Negative genes=" +
                     FormatCellFixed(L.Negative, 5, 0) + ", Median FDR=" + FormatCellFixed(L.MedianFDR, 6, 1) +
                     " (" + FormatCellFixed(Pct(L.MedianFDR, L.Positive + L.Negative), 6, 1) + "%)" +
                     ", FDR pos.=" + FormatCellFixed(L.MedianFP, 6, 1) + " (" +
                     FormatCellFixed(Pct(L.MedianFP, L.Positive), 6, 1) + "%)" +
                     ", FDR neg.=" + FormatCellFixed(L.MedianFN, 6, 1) + " (" +
                     FormatCellFixed(Pct(L.MedianFN, L.Negative), 6, 1) + "%)");
        Res.Sweep.push_back(L);
        // The threshold without hits is stored before the loop ends, so it closes the sweep;
        // otherwise the sweep runs up to Delta 10.
        if (L.Positive == 0 && L.Negative == 0) break;
    }
    return tStatus::Done();
}

// A copy of V, sorted ascending (as the plots and the delta table read the
// statistics).
std::vector<double> SortedAscending(std::vector<double> V) {
    std::sort(V.begin(), V.end());
    return V;
}

void HandOverSamPlot(const tSamPlotHandOver& HandOver, const std::vector<double>& Expected,
                     const std::vector<double>& Observed) {
    // An empty hand-over is skipped. Both series ascend, so equal positions pair the expected and
    // the observed value of one rank.
    if (HandOver) {
        tSamPlotData P;
        P.Set1 = Expected;
        P.Set2 = Observed;
        HandOver(P);
    }
}

}  // namespace

// Result may be null, and the run then works on a local object; after a failed or stopped step a
// given Result holds whatever was stored up to then.
tStatus Compute_SAM(const TStringList& Table, const std::string& /*FileName*/, const tFilterLine& Line, int HeaderLines,
                    tEngineHost& Host, const tSamPlotHandOver& HandOver, tSamResult* Result, int Permutations) {
    tSamResult Own;
    tSamResult& Res = Result ? *Result : Own;
    // The steps append to its lists, so leftovers of an earlier run would mix in.
    Res = tSamResult{};
    tSamRun Run(Host, Res, std::max(Permutations, 1));
    Host.SetProgressMax(1, 7);
    Host.SetProgress(1, 1);
    if (!Host.GoOn()) return Aborted();

    if (tStatus S = Run.LoadValues(Table, HeaderLines); !S) return S;

    if (tStatus S = Run.ReadGroups(Line); !S) return S;
    Run.BuildPermutations();
    if (tStatus S = Run.ExperimentalStatistics(); !S) return S;
    if (tStatus S = Run.PermutationStatistics(); !S) return S;

    // Sorts a copy, because Res.D0 has to stay in step with Res.Rows.
    std::vector<double> Observed = SortedAscending(Res.D0);
    HandOverSamPlot(HandOver, Res.Expected0, Observed);
    Host.SetProgress(1, 5);
    if (!Host.GoOn()) return Aborted();

    if (tStatus S = Run.FudgeFactor(); !S) return S;
    Run.RelativeDifferences();

    if (tStatus S = Run.ExpectedStatistics(); !S) return S;
    Observed = SortedAscending(Res.D);
    HandOverSamPlot(HandOver, Res.Expected, Observed);
    Host.SetProgress(1, 6);
    if (!Host.GoOn()) return Aborted();

    if (tStatus S = Run.DeltaTable(Observed); !S) return S;
    Host.SetProgress(1, 0);
    return tStatus::Done();
}

tComputeEngine Compute_SAMEngine(tSamPlotHandOver HandOver) {
    // The returned function owns its HandOver and so can outlive this call; Result and
    // Permutations take their defaults.
    return [HandOver = std::move(HandOver)](tComputeEngineCall& C) {
        return Compute_SAM(C.Table, C.FileName, C.Line, C.HeaderLines, C.Host, HandOver);
    };
}

}  // namespace lw
