#include "engines/compute/Anova.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "engines/compute/ComputeOps.h"
#include "engines/compute/GroupStats.h"
#include "numeric/CellValue.h"
#include "numeric/PivotSort.h"
#include "numeric/fmath.h"
#include "table/FieldSplit.h"
#include "table/SettingsFiles.h"
#include "table/TableText.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/LocalTime.h"
#include "toolkit/core/Random.h"
#include "toolkit/core/StringList.h"

namespace lw {

tAnovaRow Anova_Row(const double* Values, const int* Sizes, int Groups) {
    tAnovaRow R;
    double Sum = 0, SSW = 0;
    double Means[12];
    int Counts[12];
    const double* V = Values;
    for (int g = 0; g < Groups; ++g) {
        double S = 0;
        int n = 0;
        for (int j = 0; j < Sizes[g]; ++j)
            if (!std::isnan(V[j])) {
                S += V[j];
                ++n;
            }
        const double m = n > 0 ? S / n : 0;
        for (int j = 0; j < Sizes[g]; ++j)
            if (!std::isnan(V[j])) SSW += (V[j] - m) * (V[j] - m);
        Means[g] = m;
        Counts[g] = n;
        if (n > 0) ++R.G;
        R.N += n;
        Sum += S;
        V += Sizes[g];
    }
    R.DFn = R.G - 1;
    R.DFd = R.N - R.G;
    if (R.DFn < 1 || R.DFd < 1) {  // no test possible: F and p missing, as R's NaN
        R.MSE = R.MSB = R.F = R.P = kMissingValue;
        return R;
    }
    const double Grand = Sum / R.N;
    double SSB = 0;
    for (int g = 0; g < Groups; ++g)
        if (Counts[g] > 0) SSB += Counts[g] * (Means[g] - Grand) * (Means[g] - Grand);
    R.MSB = SSB / R.DFn;
    R.MSE = SSW / R.DFd;
    if (SSW <= 1e-13 * (SSB + SSW)) {  // no spread inside the groups: no test
        R.MSE = 0;
        R.F = SSB > 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
        R.P = kMissingValue;
        return R;
    }
    R.F = R.MSB / R.MSE;
    R.P = Num_FTestProb(R.DFn, R.DFd, R.F);
    return R;
}

namespace {

// A row's record for the ranking.
struct tRecord {
    int Line = 0;  // 0-based index into the table
    bool Tested = true;
    double F = 0, P = 1, Bonferroni = 1;
};

// The columns of groups 1 to G (logged as read): Pool all of them in group
// order, Sizes each group's count, MinCol the leftmost.
tStatus ReadAnovaGroups(const tFilterLine& Line, int G, tEngineHost& Host, std::vector<int>& Pool,
                        std::vector<int>& Sizes, int& MinCol) {
    for (int g = 1; g <= G; ++g) {
        Host.LogLine("     Group " + std::to_string(g) + " = " + Line.ColN(g));
        const std::vector<int> Cols = Compute_GroupColumns(Line.ColN(g));
        if (Cols.empty()) {
            const tStatus S(tStatusCode::BadInput, "ANOVA: group " + std::to_string(g) + " has no column.");
            Host.Fail(S);
            return S;
        }
        if (Cols.size() == 1)
            Host.LogLine("     Group " + std::to_string(g) +
                         " has a single column: its standard deviation is undefined (written as --).");
        at(Sizes, g - 1) = isize(Cols);
        Pool.insert(Pool.end(), Cols.begin(), Cols.end());
        MinCol = std::min(MinCol, *std::min_element(Cols.begin(), Cols.end()));
    }
    return tStatus::Done();
}

// The fields inserted into line 1.
std::string AnovaHeader(int G) {
    std::string H;
    for (int g = 1; g <= G; ++g) H += "G" + std::to_string(g) + "_Mean\tSDev\tVar\t";
    H += "MSE\tMSE_BG\tF-Ratio\tDFn\tDFd\tp-Distribution\tp_Permutation\tp-Bonferroni\tRank\tp-Adj.Bonf.";
    return H;
}

// Each group's mean, standard deviation and variance fields ("--" where
// undefined), each field followed by a tab.
std::string GroupStatsFields(const std::vector<double>& Values, const std::vector<int>& Sizes, int G) {
    std::string Out1;
    const double* V = Values.data();
    for (int g = 0; g < G; ++g) {
        double S = 0, SS = 0;
        int n = 0;
        for (int j = 0; j < at(Sizes, g); ++j)
            if (!std::isnan(V[j])) S += V[j], ++n;
        const double m = n > 0 ? S / n : 0;
        for (int j = 0; j < at(Sizes, g); ++j)
            if (!std::isnan(V[j])) SS += (V[j] - m) * (V[j] - m);
        V += at(Sizes, g);
        Out1 += (n > 0 ? FormatCellFixed(m, 10, 2) : std::string("--")) + "\t";
        if (n > 1) {
            const double Var = SS / (n - 1);
            Out1 += FormatCellFixed(std::sqrt(Var), 10, 3) + "\t" + FormatCellFixed(Var, 10, 3) + "\t";
        } else {
            Out1 += "--\t--\t";
        }
    }
    return Out1;
}

// The share of B random regroupings of Values whose F reaches the observed F,
// counting the observed one. Perm is the caller's work space.
double PermutationP(const std::vector<double>& Values, std::vector<double>& Perm, const std::vector<int>& Sizes, int G,
                    double F, int B) {
    int Exceed = 0;
    Perm = Values;  // each shuffle of the last regrouping is again uniform
    for (int b = 0; b < B; ++b) {
        for (int k = isize(Perm) - 1; k > 0; --k) std::swap(at(Perm, k), at(Perm, RandomInt(k + 1)));
        const tAnovaRow Rb = Anova_Row(Perm.data(), Sizes.data(), G);
        // Ties count: a regrouping as extreme as the observed one.
        if (Rb.F >= F * (1 - 1e-12)) ++Exceed;
    }
    return (1.0 + Exceed) / (B + 1.0);
}

// Whether the ranked record k of NR passes the filter: 1 passes, 0 fails,
// -1 for neither (an unknown filter kind).
int FilterVerdict(const tGroupFilter& Filter, const tRecord& Rec, double Adj, int k, int NR) {
    int Pass = -1;
    if (Filter.Kind == "Distribution-value") {
        Pass = Rec.F >= Filter.Alpha;
    } else if (Filter.Kind == "P-value") {
        const double C = Filter.Correction == "Bonferroni"  ? Rec.Bonferroni
                         : Filter.Correction == "Adj.Bonf." ? Adj
                                                            : Rec.P;
        Pass = C <= Filter.Alpha;
    } else if (Filter.Kind == "Distribution-rank") {
        Pass = k >= 1 && k > NR - Compute_RoundToInt(Filter.Alpha);  // k 0: not ranked
    }
    return Pass;
}

}  // namespace

tStatus Compute_ANOVA(TStringList& Table, const std::string& FileName, const tFilterLine& Line, int HeaderLines,
                      tEngineHost& Host) {
    const auto Start = std::chrono::steady_clock::now();
    Host.LogLine("");
    Host.LogLine("Ledgerwick - ANOVA");
    Host.LogLine(NowText());
    Host.LogLine("Sourcefile = " + FileName);
    Host.LogLine("Number of groups = " + Line.Par1);

    int B = 0;
    const bool Permutations = Compute_PermutationStatistic(Line.Par2, B);
    if (Permutations && B < 10) B = 1000;
    const tGroupFilter Filter = Compute_ParseGroupFilter(Line.Par3);
    const std::string InName = FileName + "_ANOVA_In", OutName = FileName + "_ANOVA_Out";
    AtomicFileWriter In, Out;
    auto CommitFilterFiles = [&]() -> tStatus {
        if (!Filter.Active) return tStatus::Done();
        for (AtomicFileWriter* W : {&In, &Out})
            if (!W->Commit()) {
                const tStatus S(tStatusCode::WriteError, "Cannot write " + W->Path() + ": " + W->ErrorText());
                Host.Fail(S);
                return S;
            }
        return tStatus::Done();
    };
    if (Filter.Active)
        for (auto [W, Name] : {std::pair{&In, &InName}, std::pair{&Out, &OutName}})
            if (!W->Open(*Name)) {
                const tStatus S(tStatusCode::WriteError, "Cannot create " + *Name + ": " + W->ErrorText());
                Host.Fail(S);
                return S;
            }

    int G = Compute_ReadWholeNumber(Line.Par1);
    if (G < 2) {
        Host.LogLine("The analysis needs 2 groups or more; nothing was computed.");
        return CommitFilterFiles();
    }
    if (G > 12) {
        Host.LogLine("At most 12 groups are analysed; groups 13 to " + std::to_string(G) + " are left out.");
        G = 12;
    }
    std::vector<int> Pool, Sizes(ix(G));
    int MinCol = std::numeric_limits<int>::max();
    if (tStatus S = ReadAnovaGroups(Line, G, Host, Pool, Sizes, MinCol); !S) return S;
    Host.LogLine("Statistic = " + Line.Par2);
    Host.LogLine("Filter = " + Line.Par3);

    const int Count = Table.Count();
    Host.SetProgressMax(1, Count / 10);
    const int Block = 3 * G + 10;
    const int Insert = MinCol - 1;
    const int DataRows = Count - HeaderLines;

    std::vector<tRecord> Records;
    std::vector<std::string> Blocks(ix(std::max(Count, 0)));  // the first 3G + 8 fields per data line
    std::vector<std::string> Fields;
    std::vector<double> Values(Pool.size()), Perm(Pool.size());
    for (int i = 0; i < Count; ++i) {
        std::string& L = Table.Lines()[ix(i)];
        if (i == 0) {
            L = InsertField(L, "\t", AnovaHeader(G), Insert);
            if (Filter.Active) {
                In.WriteLine(L);
                Out.WriteLine(L);
            }
            continue;
        }
        if (i < HeaderLines) {
            std::string H = "--";
            for (int k = 1; k < Block; ++k) H += "\t--";
            L = InsertField(L, "\t", H, Insert);
            if (Filter.Active) {
                In.WriteLine(L);
                Out.WriteLine(L);
            }
            continue;
        }
        if (i % 10 == 0) Host.SetProgress(1, i / 10);
        if (!Host.GoOn()) return {tStatusCode::Aborted, "ANOVA aborted."};
        SplitLineAt(L, Fields, "\t");
        for (std::size_t k = 0; k < Pool.size(); ++k) {
            const int C = Pool[k];
            double V = 0;
            Values[k] = C <= isize(Fields) && Compute_NumericValue(at(Fields, C - 1), V)
                            ? V
                            : std::numeric_limits<double>::quiet_NaN();
        }
        const tAnovaRow R = Anova_Row(Values.data(), Sizes.data(), G);

        std::string Out1 = GroupStatsFields(Values, Sizes, G);
        Out1 += FormatCellFixed(R.MSE, 10, 3) + "\t" + FormatCellFixed(R.MSB, 10, 3) + "\t" + FormatCellFixed(R.F, 8, 2) + "\t" +
                std::to_string(R.DFn) + "\t" + std::to_string(R.DFd) + "\t" + FormatCellScientific(R.P, 9) + "\t";
        double P = R.P;
        if (Permutations) {
            P = Anova_Tested(R) ? PermutationP(Values, Perm, Sizes, G, R.F, B) : kMissingValue;
            Out1 += FormatCellScientific(P, 9) + "\t";
        } else {
            Out1 += "--\t";
        }
        // A probability is at most 1 (R's p.adjust caps there too); an
        // untested row has none.
        const double Bonferroni = Anova_Tested(R) ? std::min(P * DataRows, 1.0) : kMissingValue;
        Out1 += FormatCellScientific(Bonferroni, 9);
        Blocks[ix(i)] = std::move(Out1);
        Records.push_back({i, Anova_Tested(R), R.F, P, Bonferroni});
    }

    // Rank by F ascending with the record sort's scheme (its single-precision
    // key and its order of equal ratios), then insert. An untested row (no
    // test possible, or no spread inside the groups: F and p written NA) is
    // left out of the ranking and follows the ranked rows; so is a row whose
    // F is beyond single precision's range.
    const auto Unranked = std::stable_partition(Records.begin(), Records.end(), [](const tRecord& r) {
        return r.Tested && IsSingleValue(r.F);
    });
    const int NR = static_cast<int>(Unranked - Records.begin());
    PivotSort(Records.data(), 0, NR - 1, true, [](const tRecord& r) { return static_cast<float>(r.F); });
    int Passed = 0, Failed = 0;
    for (int k = 1; k <= isize(Records); ++k) {
        const tRecord& Rec = at(Records, k - 1);
        const bool Ranked = k <= NR;
        const double Adj = Ranked ? std::min(k * Rec.P, 1.0) : kMissingValue;
        std::string& L = Table.Lines()[ix(Rec.Line)];
        L = InsertField(L, "\t",
                        Blocks[ix(Rec.Line)] + "\t" + (Ranked ? std::to_string(k) : std::string("NA")) + "\t" +
                            FormatCellScientific(Adj, 10),
                        Insert);
        if (!Filter.Active) continue;
        // An untested row has no statistic to compare: it goes to neither
        // file, as R's subset() leaves out a row whose test is NA.
        const int Pass = Rec.Tested ? FilterVerdict(Filter, Rec, Adj, Ranked ? k : 0, NR) : -1;
        if (Pass == 1) {
            In.WriteLine(L);
            ++Passed;
        } else if (Pass == 0) {
            Out.WriteLine(L);
            ++Failed;
        }
    }
    if (tStatus S = CommitFilterFiles(); !S) return S;
    Host.SetProgress(2, 0);
    Host.SetProgress(1, 0);

    Host.LogLine("Total number of processed lines = " + std::to_string(isize(Records)));
    Host.LogLine("Number of lines which passed filter = " + std::to_string(Passed) + " (-> " + InName);
    Host.LogLine("Number of lines which did NOT pass filter = " + std::to_string(Failed) + " (-> " + OutName);
    const auto Seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - Start).count();
    Host.LogLine(std::to_string(Seconds) + "s elapsed time");
    Host.LogLine("");
    return tStatus::Done();
}

}  // namespace lw
