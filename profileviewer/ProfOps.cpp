#include "profileviewer/ProfOps.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "numeric/CellValue.h"
#include "numeric/StatPack.h"
#include "profileviewer/ProfTransform.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

// A whole number read up to its first bad character; 0 when there is none.
int ReadNumber(const std::string& s) {
    return static_cast<int>(std::strtol(std::string(Trim(s, " \t")).c_str(), nullptr, 10));
}

// The shortest text that reads back as the same double.
std::string General(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::vector<TChartSeries*> AllSeries(TChart& Chart) {
    std::vector<TChartSeries*> s;
    for (int i = 0; i < Chart.SeriesCount(); ++i) s.push_back(&Chart.Series(i));
    return s;
}

float Y(const TChartSeries& S, int J) { return static_cast<float>(S.Points[ix(J)].Y); }

void NoteCommonPart(tProfOpResult& R, int Common, int Longest) {
    if (Common < Longest)
        R.Info.push_back("Series of different lengths: the result covers their common " + std::to_string(Common) +
                         " of " + std::to_string(Longest) + " points.");
}

// Despikes S in place: an inner point equal to neither neighbour takes the
// larger of them (the neighbours as they were before). A missing point stays
// missing; of the neighbours only those present count, and a point with
// neither neighbour present keeps its value.
// The new values go to Out (the series stays as it is); false when Stop
// said so.
bool Despike(const TChartSeries& S, std::vector<std::pair<int, float>>& Out,
             const std::function<bool(std::uint64_t)>& Stop) {
    const int n = S.Count();
    if (n < 3) return true;
    std::vector<float> y(ix(n));
    for (int j = 0; j < n; ++j) {
        if (Stop(1)) return false;
        at(y, j) = Y(S, j);
    }
    for (int j = 1; j < n - 1; ++j) {
        if (Stop(1)) return false;
        const float p = at(y, j - 1), q = at(y, j + 1), v = at(y, j);
        if (IsMissingValue(v) || v == p || v == q) continue;
        const bool hasP = !IsMissingValue(p), hasQ = !IsMissingValue(q);
        if (hasP || hasQ) Out.push_back({j, hasP && hasQ ? std::max(p, q) : hasP ? p : q});
    }
    return true;
}

bool Correlate(const TChartSeries& A, const TChartSeries& B, const std::string& ZeroRule, tProfOpResult& R,
               const std::function<bool(std::uint64_t)>& Stop) {
    const std::string rule = LowerCaseAscii(ZeroRule);
    const bool any = rule.find('a') != std::string::npos;
    const bool common = !any && rule.find('c') != std::string::npos;
    const int n = std::min(A.Count(), B.Count());
    NoteCommonPart(R, n, std::max(A.Count(), B.Count()));
    std::vector<float> x(1), y(1);  // element 0 holds no value
    for (int j = 0; j < n; ++j) {
        if (Stop(2)) return false;
        const float a = Y(A, j), b = Y(B, j);
        // The complete pairs only: n counts the pairs r, t and p come from.
        if (IsMissingValue(a) || IsMissingValue(b)) continue;
        if (any && (a == 0 || b == 0)) continue;
        if (common && a == 0 && b == 0) continue;
        x.push_back(a);
        y.push_back(b);
    }
    const int k = isize(x) - 1;
    float r = 0, t = 0, p = 1, z = 0, zScore = 0;
    Stat_Correlation(x, y, k, r, t, p, z, zScore);
    R.Info.push_back("\tn=\t" + std::to_string(k));
    R.Info.push_back("\tR=\t" + General(r));
    R.Info.push_back("\tt=\t" + General(t));
    R.Info.push_back("\tp=\t" + General(p));
    R.Info.push_back("");
    return true;
}

}  // namespace

std::string ProfileOperationTitle(int Tag) {
    switch (Tag) {
        case poAverage: return "Add profile average";
        case poDifference: return "Add profile difference";
        case poRatio: return "Add profile ratio";
        case poDuplicate: return "Duplicate profile average";
        case poDespike: return "Despiking";
        case poCorrelation: return "Correlating";
        default: return {};
    }
}

void ReadOperationSeries(int Tag, const std::string& Query, int& A, int& B) {
    A = B = 0;
    if (Tag == poDifference || Tag == poRatio || Tag == poCorrelation) {
        std::size_t cut = Query.find(',');
        if (cut == std::string::npos) cut = Query.find(';');
        A = ReadNumber(Query.substr(0, cut));
        B = cut == std::string::npos ? 0 : ReadNumber(Query.substr(cut + 1));
    } else if (Tag == poDuplicate || Tag == poDespike) {
        A = ReadNumber(Query.substr(0, Query.find(';')));
    } else {
        A = 1;
    }
}

tProfOpResult ProfileOperation(TChart& Chart, int Tag, const std::string& Query, const std::string& ZeroRule,
                               const std::function<void(int)>& Progress, tAbortPoll* Poll) {
    tProfOpResult r;
    auto stop = [&r, Poll](std::uint64_t Work) { return r.Stopped = r.Stopped || (Poll && (*Poll)(Work)); };
    const std::string title = ProfileOperationTitle(Tag);
    if (title.empty()) {
        r.Known = false;
        return r;
    }
    r.Info.push_back(title + " - Series: " + Query + "; Parameter: ");
    const int count = Chart.SeriesCount();
    int a = 0, b = 0;
    ReadOperationSeries(Tag, Query, a, b);
    const bool pair = Tag == poDifference || Tag == poRatio || Tag == poCorrelation;
    auto inRange = [&](int s) { return s >= 1 && s <= count; };

    // The series the operation acts on (1-based), checked before anything changes.
    std::vector<int> used;
    if (Tag == poAverage || Tag == poDespike) {
        const std::vector<TChartSeries*> all = AllSeries(Chart);
        // A despike query that is a plain number names that series only.
        const std::string sel = Tag == poAverage ? Query : std::string(Trim(Query.substr(0, Query.find(';')), " \t"));
        const tSeriesLUT lut = SelToLut(sel, all);
        for (int s = 1; s <= count; ++s)
            if (at(lut, s)) used.push_back(s);
    } else {
        used.push_back(a);
        if (pair) used.push_back(b);
    }
    const bool valid = !used.empty() && std::all_of(used.begin(), used.end(), inRange) && !(pair && a == b) &&
                       (Tag == poDespike || Tag == poCorrelation || inRange(1));
    if (!valid) {
        r.Valid = false;
        return r;
    }

    if (Tag == poDespike) {
        // Every series despiked before one changes.
        std::vector<std::vector<std::pair<int, float>>> changes(used.size());
        for (std::size_t k = 0; k < used.size(); ++k)
            if (!Despike(Chart.Series(used[k] - 1), changes[k], stop)) return r;
        for (std::size_t k = 0; k < used.size(); ++k)
            for (const auto& [j, v] : changes[k]) Chart.Series(used[k] - 1).Points[ix(j)].Y = v;
        Chart.SeriesChanged();
        return r;
    }
    if (Tag == poCorrelation) {
        (void)Correlate(Chart.Series(a - 1), Chart.Series(b - 1), ZeroRule, r, stop);
        return r;
    }

    // New series: over the points that every series involved and the first
    // series (the x values) have.
    const TChartSeries& first = Chart.Series(0);
    int n = first.Count(), longest = first.Count();
    for (int s : used) {
        n = std::min(n, Chart.Series(s - 1).Count());
        longest = std::max(longest, Chart.Series(s - 1).Count());
    }
    NoteCommonPart(r, n, longest);
    std::vector<float> result(ix(n), 0.0f);
    std::string name;
    switch (Tag) {
        case poAverage: {
            // The mean of the values present (rowMeans with na.rm = TRUE);
            // a point missing in every profile stays missing.
            for (int j = 0; j < n; ++j) {
                if (stop(used.size())) return r;
                double sum = 0;
                int present = 0;
                for (int s : used) {
                    const float v = Y(Chart.Series(s - 1), j);
                    if (IsMissingValue(v)) continue;
                    sum += v;
                    ++present;
                }
                at(result, j) = present > 0 ? static_cast<float>(sum / present) : kMissingFloat;
            }
            name = "Average";
            break;
        }
        case poDifference: {
            const TChartSeries &sa = Chart.Series(a - 1), &sb = Chart.Series(b - 1);
            for (int j = 0; j < n; ++j) {
                if (stop(2)) return r;
                at(result, j) = Y(sa, j) - Y(sb, j);
                if ((j + 1) % 100000 == 0 && Progress) Progress(j + 1);
            }
            name = "Difference " + std::to_string(a) + " / " + std::to_string(b);
            break;
        }
        case poRatio: {
            const TChartSeries &sa = Chart.Series(a - 1), &sb = Chart.Series(b - 1);
            float largest = -std::numeric_limits<float>::infinity();
            for (int j = 0; j < n; ++j) {
                if (stop(2)) return r;
                const float d = Y(sb, j);
                // A zero divisor gives 0.
                const float v = d == 0 ? 0.0f : Y(sa, j) / d;
                at(result, j) = v;
                if (std::isfinite(v)) largest = std::max(largest, v);
            }
            // A quotient beyond the single range takes the largest other one.
            for (float& v : result)
                if (v == std::numeric_limits<float>::infinity()) v = std::isfinite(largest) ? largest : -1e20f;
            name = "Ratio " + std::to_string(a) + " / " + std::to_string(b);
            break;
        }
        default: {  // duplicate
            const TChartSeries& sa = Chart.Series(a - 1);
            for (int j = 0; j < n; ++j) {
                if (stop(1)) return r;
                at(result, j) = Y(sa, j);
            }
            name = "Copy " + std::to_string(a);
            break;
        }
    }
    std::vector<double> x(ix(n));
    for (int j = 0; j < n; ++j) {
        if (stop(1)) return r;
        at(x, j) = first.XValue(j);
    }
    // The events go through as the new series begins.
    if (Poll) Poll->Reset();
    const int added = Chart.SeriesCount();
    TChartSeries& out = Chart.AddSeries(TSeriesKind::FastLine);
    out.Title = name;
    out.BeginUpdate();
    for (int j = 0; j < n; ++j) {
        if (stop(1)) {
            Chart.DeleteSeries(added);
            return r;
        }
        out.AddXY(at(x, j), at(result, j));
    }
    out.EndUpdate();
    return r;
}

}  // namespace lw
