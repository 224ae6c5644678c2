// The column filter engine: see ColFilter.h.
#include "table/ColFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "numeric/CellValue.h"
#include "table/FieldSplit.h"
#include "table/NumberRead.h"
#include "toolkit/core/Index.h"

namespace lw {

// ================================================================ operators

const std::vector<std::string>& ColFilter_OperatorList() {
    static const std::vector<std::string> List = {
        "> Average + P1 x SDev",
        "< Average + P1 x SDev",
        "Rank, P1 top %",
        "Rank, P1 lowest %",
        "Rank, P1 top rows",
        "Rank, P1 lowest rows",
        "Rank, Percentile P1 -> P2",
        "Rank, Exclude percentile P1 -> P2",
    };
    return List;
}

int ColFilter_OperatorCode(std::string_view OperatorText) {
    const auto& list = ColFilter_OperatorList();
    for (int i = 0; i < isize(list); ++i) {
        if (OperatorText == at(list, i)) return i + 1;
    }
    return 0;
}

std::string ColFilter_OperatorHelp(int Code) {
    static const char* const Texts[] = {
        "Hits the lines whose value in the column is at least the column's average plus P1 times its standard "
        "deviation (P1 may be negative).",
        "Hits the lines whose value in the column is at most the column's average plus P1 times its standard "
        "deviation (P1 may be negative).",
        "Top %: hits the P1 % of the lines with the smallest values (P1 = 10 on 200 lines: the 20 smallest).",
        "Lowest %: hits the P1 % of the lines with the largest values (P1 = 10 on 200 lines: the 20 largest).",
        "Top rows: hits the P1 lines with the smallest values.",
        "Lowest rows: hits the P1 lines with the largest values.",
        "Hits the lines whose values lie above the P1 percentile up to the P2 percentile of the column (P1 = 10, "
        "P2 = 30: from the 10 % smallest values, exclusive, to the 30 % smallest, inclusive).",
        "Hits every line that \"Rank, Percentile P1 -> P2\" does not hit: the values up to the P1 percentile "
        "and those above the P2 percentile.",
    };
    if (Code < 1 || Code > 8) return {};
    return std::string(Texts[Code - 1]) +
           "\n\nWith \"pass\" the lines hit are kept and the others removed; with \"remove\" the lines hit are "
           "removed. Header lines stay; a cell that is no number is never hit.";
}

// =================================================================== engine

namespace {

std::int64_t RoundCount(double V) {
    if (!(V > 0)) return 0;  // also NaN
    if (V > 9e18) return INT64_MAX;
    return static_cast<std::int64_t>(std::nearbyint(V));  // halves to the even number
}

// The lines one filter line hits (by index in the table), each counted once.
class tHits {
public:
    explicit tHits(int Count) : hit_(ix(Count), 0) {}
    void Clear() {
        std::fill(hit_.begin(), hit_.end(), 0);
        count_ = 0;
    }
    void Add(int Line) {
        if (at(hit_, Line)) return;
        at(hit_, Line) = 1;
        ++count_;
    }
    bool Has(int Line) const { return at(hit_, Line) != 0; }
    std::int64_t Count() const { return count_; }

private:
    std::vector<char> hit_;
    std::int64_t count_ = 0;
};

// The value of column Col (1-based) of Line as the single-precision
// statistics hold it: false for a missing cell (no number, NA, NaN, +-Inf, a
// value beyond single precision) and for a line too short to have the column.
bool ColumnValue(std::string_view Line, std::size_t Col, std::vector<std::string_view>& Fields, double& Value) {
    SplitFieldViews(Line, Fields, Col);
    float v = 0;
    if (Fields.size() < Col || !ReadCellValueFloat(Fields[Col - 1], v)) return false;
    Value = v;
    return true;
}

// The numeric values of column Col over the data lines First.. of L1 into
// sData 1..n, each with its line index; returns n. Cells that are no number
// take no part in the statistics and are never hit. -1 when the host's GoOn
// said stop.
int ReadColumnValues(const TStringList& L1, int First, std::size_t Col, tmySingleArray& sData, int& Lines,
                     tEngineHost& Host) {
    sData.clear();
    std::vector<std::string_view> fields;
    int n = 0;
    for (int r = First; r < L1.Count(); ++r) {
        if (!Host.GoOn()) return -1;
        double v = 0;
        if (ColumnValue(L1[r], Col, fields, v)) {
            tmySingleEntry& e = sData[ix(++n)];
            e.Value = static_cast<float>(v);
            e.Line = static_cast<float>(r);
        }
        if ((r - First + 1) % 1000 == 0) Host.SetProgress(1, r / 10);
        ++Lines;
    }
    return n;
}

// Codes 1 and 2: the values at least (1) or at most (2) the mean plus P1
// times the standard deviation; the threshold goes to the Log.
void HitThreshold(int Code, double P1, const tmySingleArray& sData, int n, tHits& Hits, tEngineHost& Host) {
    const float mean = SData_Mean(sData, n);
    const float sd = SData_SDev(sData, n, mean);
    const float threshold = static_cast<float>(P1) * sd + mean;
    Host.LogLine("Threshold=" + FormatCellFixed(threshold, 10, 2));
    for (int k = 1; k <= n; ++k) {
        const tmySingleEntry e = sData[ix(k)];
        if (Code == 1 ? e.Value >= threshold : e.Value <= threshold) Hits.Add(static_cast<int>(e.Line));
    }
}

// The line index of each value of sData 1..n in ascending value order,
// lines travelling with their values (sData is left sorted). Up to 2^24
// table lines the line numbers are exact in sData; beyond that a stable sort
// of the line indices takes its place.
std::vector<int> RankOrder(const TStringList& L1, int First, std::size_t Col, tmySingleArray& sData, int n) {
    std::vector<int> order;
    order.reserve(ix(n));
    if (L1.Count() <= (1 << 24)) {
        if (n > 1) SData_Sort(sData, 1, n, 1);
        for (int k = 1; k <= n; ++k) order.push_back(static_cast<int>(sData[ix(k)].Line));
        return order;
    }
    std::vector<std::pair<float, int>> values;
    values.reserve(ix(n));
    for (int k = 1; k <= n; ++k) values.emplace_back(sData[ix(k)].Value, 0);
    std::vector<std::string_view> fields;
    int k = 0;
    for (int r = First; r < L1.Count() && k < n; ++r) {
        double x = 0;
        if (ColumnValue(L1[r], Col, fields, x)) at(values, k++).second = r;
    }
    std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int j = 0; j < isize(values); ++j) {
        order.push_back(at(values, j).second);
        sData[ix(j + 1)] = tmySingleEntry{at(values, j).first, static_cast<float>(at(values, j).second)};
    }
    return order;
}

// Codes 3 to 8 over the sorted positions 1..n (Order gives their lines):
//  3 "Rank, P1 top %": positions 1 to h of the ascending order, h = P1 % of n,
//    rounded;
//  4 "Rank, P1 lowest %": the last h positions, n - h + 1 to n, h as for 3;
//  5 "Rank, P1 top rows": positions 1 to h, h = P1 rounded;
//  6 "Rank, P1 lowest rows": the last h positions, h as for 5;
// (stored set-ups rely on these ranges, whatever the captions suggest);
//  7 "Rank, Percentile P1 -> P2": the positions above the P1 percentile up to the
//    P2 percentile (lo = P1 % of n, hi = P2 % of n, rounded; positions lo+1..hi);
//  8 "Rank, Exclude percentile P1 -> P2": every numeric line that 7 does not hit.
// Percentiles are taken in 0..100 and in increasing order; ties stay in sort order.
void HitRanks(int Code, double P1, double P2, const std::vector<int>& Order, tHits& Hits) {
    const std::int64_t n = isize(Order);
    std::int64_t from = 1, to = 0;  // positions hit (1-based, inclusive)
    bool exclude = false;
    if (Code >= 3 && Code <= 6) {
        const double want = Code <= 4 ? P1 / 100.0 * static_cast<double>(n) : P1;
        const std::int64_t h = std::min(RoundCount(want), n);
        if (Code == 3 || Code == 5) {
            from = 1;
            to = h;
        } else {
            from = n - h + 1;
            to = n;
        }
    } else {
        const double a = std::clamp(std::min(P1, P2), 0.0, 100.0);
        const double b = std::clamp(std::max(P1, P2), 0.0, 100.0);
        from = RoundCount(a / 100.0 * static_cast<double>(n)) + 1;
        to = RoundCount(b / 100.0 * static_cast<double>(n));
        exclude = Code == 8;
    }
    for (std::int64_t p = 1; p <= n; ++p) {
        const bool in = p >= from && p <= to;
        if (in != exclude) Hits.Add(Order[static_cast<std::size_t>(p - 1)]);
    }
}

// Without "Match all": the marked lines leave the table.
void RemoveMarkedLines(TStringList& L1, const std::vector<char>& Marked, std::int64_t MarkedCount) {
    std::vector<std::string>& lines = L1.Lines();
    std::vector<std::string> keep;
    keep.reserve(lines.size() - static_cast<std::size_t>(MarkedCount));
    for (int r = 0; r < isize(lines); ++r) {
        if (!at(Marked, r)) keep.push_back(std::move(at(lines, r)));
    }
    L1.Clear();
    for (std::string& s : keep) L1.Add(std::move(s));
}

}  // namespace

tColFilterResult ColFilter_Apply(const tFilter& Setup, TStringList& L1, int HeaderLines, bool Common,
                                 tmySingleArray& sData, std::vector<int>& Flags, int& Lines, tEngineHost& Host) {
    tColFilterResult res;
    const int count = L1.Count();
    const int first = std::clamp(HeaderLines, 0, count);
    res.DataLines = count - first;
    Host.SetProgressMax(1, count / 10);
    Host.SetProgress(1, 0);

    std::vector<char> marked(ix(count), 0);
    tHits hits(count);
    const int n = std::clamp(Setup.FilterNumber, 0, tFilter::MaxLines);
    for (int li = 1; li <= n; ++li) {
        const tFilterLine& line = Setup.Line[ix(li)];
        if (line.Int2 < 1) continue;
        const std::size_t col = ix(line.Int2);
        const double p1 = ParameterNumberOrZero(line.Par1);
        const double p2 = ParameterNumberOrZero(line.Par2);
        const int values = ReadColumnValues(L1, first, col, sData, Lines, Host);
        if (values < 0) {
            // Stopped: the table and the marks stay as they were.
            res.Stopped = true;
            return res;
        }
        hits.Clear();
        if (line.Int1 == 1 || line.Int1 == 2) {
            HitThreshold(line.Int1, p1, sData, values, hits, Host);
        } else if (line.Int1 >= 3 && line.Int1 <= 8) {
            HitRanks(line.Int1, p1, p2, RankOrder(L1, first, col, sData, values), hits);
        }  // an operator that is not known hits no line
        res.Hits += hits.Count();
        // "pass" marks the lines not hit, "remove" those hit.
        const bool remove = line.Int3 == 1;
        for (int r = first; r < count; ++r) {
            if (hits.Has(r) == remove) at(marked, r) = 1;
        }
    }

    std::int64_t markedCount = 0;
    for (int r = first; r < count; ++r) markedCount += at(marked, r);
    res.Kept = res.DataLines - markedCount;

    if (Common) {
        if (Flags.size() < ix(count)) Flags.resize(ix(count), 0);
        for (int r = first; r < count; ++r) {
            if (at(marked, r)) ++at(Flags, r);
        }
    } else if (markedCount > 0) {
        RemoveMarkedLines(L1, marked, markedCount);
    }
    Host.LogLine(std::to_string(res.DataLines) + " lines analysed, " + std::to_string(res.Hits) +
                 " matching lines processed.");
    return res;
}

std::string ColFilter_StatusText(std::int64_t Kept, std::int64_t Read) {
    const double share = Read > 0 ? static_cast<double>(Kept) / static_cast<double>(Read) * 100.0 : 0.0;
    char text[32];
    std::snprintf(text, sizeof(text), "%5.1f", share);
    return "Rowfilter: " + std::to_string(Kept) + " lines passed from " + std::to_string(Read) + " (" + text + "%)";
}

}  // namespace lw
