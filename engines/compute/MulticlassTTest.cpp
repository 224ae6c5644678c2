#include "engines/compute/MulticlassTTest.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engines/compute/ComputeOps.h"
#include "engines/compute/GroupStats.h"
#include "numeric/CellValue.h"
#include "numeric/StatPack.h"
#include "table/ColumnPattern.h"
#include "table/FieldSplit.h"
#include "table/SettingsFiles.h"
#include "table/TableText.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Random.h"
#include "toolkit/core/StringList.h"

namespace lw {

namespace {

struct tSummary {
    int N = 0;
    double Mean = 0, SD = 0;
};

tSummary Summarise(const std::vector<double>& Values, const std::vector<int>& Index, int From, int To) {
    tSummary S;
    double Sum = 0;
    for (int k = From; k < To; ++k) {
        const double V = at(Values, at(Index, k));
        if (std::isnan(V)) continue;
        Sum += V;
        ++S.N;
    }
    if (S.N == 0) return S;
    S.Mean = Sum / S.N;
    double SS = 0;
    for (int k = From; k < To; ++k) {
        const double V = at(Values, at(Index, k));
        if (!std::isnan(V)) SS += (V - S.Mean) * (V - S.Mean);
    }
    S.SD = S.N > 1 ? std::sqrt(SS / (S.N - 1)) : 0;
    return S;
}

// P in double precision: a probability below single precision's range is
// written as it is, not as 0.
void Welch(const tSummary& A, const tSummary& B, float& T, double& P, float& DF) {
    Stat_WelchTTest(1, T, P, static_cast<float>(A.N), static_cast<float>(A.Mean), static_cast<float>(A.SD),
                    static_cast<float>(B.N), static_cast<float>(B.Mean), static_cast<float>(B.SD), DF);
}

// T in width 6 with 2 decimals; an infinite T (no spread, differing means)
// has no value, as R's t.test refuses such data: "NA".
std::string Fixed(double V) { return FormatCellFixed(V, 6, 2); }

// A Welch test needs two values in each group, as R's t.test does.
bool Testable(const tSummary& A, const tSummary& B) { return A.N >= 2 && B.N >= 2; }
// The observed pair needs some spread too: R's t.test refuses two constant
// groups ("data are essentially constant"). A regrouping without spread is
// still drawn: its infinite T exceeds every observed one, as in ANOVA.
bool Spread(const tSummary& A, const tSummary& B) { return A.SD > 0 || B.SD > 0; }

}  // namespace

tStatus Compute_MulticlassTTest(TStringList& Table, const tFilterLine& Line, tEngineHost& Host) {
    int G = Compute_ReadWholeNumber(Line.Par1);
    if (G > 12) {
        Host.LogLine("At most 12 groups are compared; groups 13 to " + std::to_string(G) + " are left out.");
        G = 12;
    }
    G = std::max(G, 0);
    int B = 0;
    bool Permutations = Compute_PermutationStatistic(Line.Par2, B);
    if (Permutations && Line.Par2 == "Permutations") B = Compute_ReadWholeNumber(Line.Par3);
    if (Permutations && B < 1) {
        const tStatus S(tStatusCode::BadInput, "Multiclass t-test: the permutation test needs at least 1 permutation.");
        Host.Fail(S);
        return S;
    }

    // The groups' columns (ascending), the lowest column of all.
    std::vector<std::vector<int>> Groups(ix(G));
    int MinCol = 1000;
    for (int g = 1; g <= G; ++g) {
        tColumnSelection Sel{};
        bool Active = false;
        ParseColumnPattern(Line.ColN(g), Sel, Active);
        std::vector<int>& Cols = at(Groups, g - 1);
        if (Active) {
            for (int c = 1; c <= ColumnSelectionSize; ++c)
                if (Sel[ix(c)]) Cols.push_back(c);
        } else if (const int One = Compute_ReadWholeNumber(Line.ColN(g)); One >= 1 && One <= ColumnSelectionSize) {
            Cols.push_back(One);  // a group of one column, as the group set-up writes it
        }
        if (Cols.empty())
            Host.LogLine("Multiclass t-test: group " + std::to_string(g) + " (\"" + Line.ColN(g) +
                         "\") selects no column.");
        else
            MinCol = std::min(MinCol, Cols.front());
        if (Cols.size() == 1)
            Host.LogLine("Multiclass t-test: group " + std::to_string(g) +
                         " has a single column: its standard deviation is undefined (written as --).");
    }

    const int Count = Table.Count();
    Host.SetProgressMax(1, Count / 10);
    const int Insert = MinCol - 1;
    std::vector<std::string> Fields;
    std::vector<double> Values;  // the row's value per column (NaN: not a number)
    std::vector<int> Identity, Pool;
    std::string Block;
    for (int i = 0; i < Count; ++i) {
        std::string& L = Table.Lines()[ix(i)];
        if (i == 0) {
            Block.clear();
            for (int g = 1; g <= G; ++g) Block += "G" + std::to_string(g) + "_Mean\tSDev\t#\t";
            for (int a = 1; a < G; ++a)
                for (int b = a + 1; b <= G; ++b)
                    Block += "G_" + std::to_string(a) + "/" + std::to_string(b) + "_DF\tT\tP\t";
            Block += "Min-P";
            L = InsertField(L, "\t", Block, Insert);
            continue;
        }
        if (i % 100 == 0) Host.SetProgress(1, i / 10);
        if (!Host.GoOn()) return {tStatusCode::Aborted, "Multiclass t-test aborted."};
        SplitLineAt(L, Fields, "\t");
        Values.assign(Fields.size() + 1, std::nan(""));
        for (int c = 1; c <= isize(Fields); ++c) {
            double V = 0;
            // The group summaries are tested in single precision: a value
            // beyond its range is missing, as NA is.
            if (Compute_NumericValue(at(Fields, c - 1), V) && IsSingleValue(V)) at(Values, c) = V;
        }
        std::vector<tSummary> S(ix(G));
        Block.clear();
        for (int g = 0; g < G; ++g) {
            std::vector<int>& Cols = at(Groups, g);
            Identity.clear();
            for (int c : Cols)
                if (c < isize(Values)) Identity.push_back(c);
            at(S, g) = Summarise(Values, Identity, 0, isize(Identity));
            const tSummary& s = at(S, g);
            // mean(numeric(0)) is no number: an empty group's mean is NA.
            Block += FormatCellFixed(s.N > 0 ? s.Mean : kMissingValue, 6, 2) + "\t" +
                     (s.N > 1 ? FormatCellFixed(s.SD, 6, 2) : std::string("    --")) + "\t" + std::to_string(s.N) +
                     "\t";
        }
        double MaxP = 0;
        bool AnyTest = false;
        for (int a = 0; a < G - 1; ++a)
            for (int b = a + 1; b < G; ++b) {
                // A group with fewer than two values, or two groups without
                // spread, have no test: the pair's DF, T and P are missing,
                // written NA, as the per-line t-test writes such a row.
                if (!Testable(at(S, a), at(S, b)) || !Spread(at(S, a), at(S, b))) {
                    Block += FormatCellFixed(kMissingValue, 0, 0) + "\t" + Fixed(kMissingValue) + "\t" +
                             FormatCellScientific(kMissingValue, 10) + "\t";
                    continue;
                }
                float T = 0, DF = 0;
                double P = 1;
                Welch(at(S, a), at(S, b), T, P, DF);
                const std::string DFText =
                    DF > 0 ? std::to_string(Compute_RoundToInt(DF)) : FormatCellFixed(kMissingValue, 0, 0);
                double Pair = P;
                if (Permutations) {
                    // The pool: group a's columns, then group b's; each
                    // permutation draws |a| of them for the first group. A
                    // draw that leaves a group fewer than two values has no
                    // statistic and is left out of the count.
                    Pool.clear();
                    for (int c : at(Groups, a)) Pool.push_back(c < isize(Values) ? c : 0);
                    const int Ka = isize(Pool);
                    for (int c : at(Groups, b)) Pool.push_back(c < isize(Values) ? c : 0);
                    const double Observed = std::fabs(T);
                    int Exceed = 0, Drawn = 0;
                    Values[0] = std::nan("");  // columns beyond the line read as no number
                    for (int r = 0; r < B; ++r) {
                        for (int k = 0; k < Ka; ++k) std::swap(at(Pool, k), at(Pool, k + RandomInt(isize(Pool) - k)));
                        const tSummary Sa = Summarise(Values, Pool, 0, Ka), Sb = Summarise(Values, Pool, Ka, isize(Pool));
                        if (!Testable(Sa, Sb)) continue;
                        float Tb = 0, DFb = 0;
                        double Pb = 1;
                        Welch(Sa, Sb, Tb, Pb, DFb);
                        ++Drawn;
                        if (std::fabs(Tb) >= Observed * (1 - 1e-6)) ++Exceed;
                    }
                    Pair = (1.0 + Exceed) / (Drawn + 1.0);
                    Block += DFText + "\t" + Fixed(Observed) + "\t" + FormatCellScientific(Pair, 10) + "\t";
                } else {
                    Block += DFText + "\t" + Fixed(T) + "\t" + FormatCellScientific(P, 10) + "\t";
                }
                MaxP = std::max(MaxP, Pair);
                AnyTest = true;
            }
        // Without any test in the row its Min-P is missing too.
        Block += FormatCellScientific(AnyTest ? MaxP : kMissingValue, 10);
        L = InsertField(L, "\t", Block, Insert);
    }
    Host.SetProgress(1, 0);
    return tStatus::Done();
}

}  // namespace lw
