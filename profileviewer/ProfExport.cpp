#include "profileviewer/ProfExport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "numeric/CellValue.h"
#include "profileviewer/ngstools.h"
#include "toolkit/core/Index.h"

namespace lw {

std::string Fixed5(double V) { return FormatCellFixed(V, 0, 5); }

std::string ExportTabText(std::span<TChartSeries* const> Series, const std::vector<std::string>& Names,
                          tAbortPoll* Poll) {
    std::string out = "X-Labels\tX-data";
    int rows = 0;
    for (int k = 0; k < isize(Series); ++k) {
        const TChartSeries& s = *Series[ix(k)];
        out += "\t" + (s.Title.empty() ? "Series-" + std::to_string(k + 1) : s.Title);
        rows = std::max(rows, s.Count());
    }
    for (int i = 0; i < rows; ++i) {
        if (Poll && (*Poll)(Series.size() + 1)) return {};
        out += "\r\n";
        out += i < isize(Names) ? Names[ix(i)] : std::string("-");
        out += "\t";
        for (TChartSeries* s : Series) {
            if (i < s->Count()) {
                out += Fixed5(s->XValue(i));
                break;
            }
        }
        // A missing value is "NA"; a series without the point leaves its
        // field empty.
        for (TChartSeries* s : Series) {
            out += "\t";
            if (i < s->Count()) out += Fixed5(s->YValue(i));
        }
    }
    return out;
}

std::string ExportBedGraph(const TChartSeries& Series, std::int64_t BinSize, tAbortPoll* Poll) {
    std::string out = "#Chr\tStart\tStop\tCoverage/Score\t1\r\n";
    // A bin this far out lies beyond every chromosome whatever its exact
    // place; the limit keeps Start and Stop within 64 bits.
    const double farthest = 1e15 / static_cast<double>(BinSize);
    for (int i = 0; i < Series.Count(); ++i) {
        if (Poll && (*Poll)()) return {};
        // A point without a place or a value (missing, or beyond the
        // single-precision score) has no interval.
        const double x = Series.XValue(i);
        const float y = ToFloatOrMissing(Series.YValue(i));
        if (IsMissingValue(x) || IsMissingValue(y)) continue;
        const auto bin = static_cast<std::int64_t>(std::clamp(std::nearbyint(x - 1), -farthest, farthest));
        const std::int64_t start = bin * BinSize + 1;
        out += GenomeIntervalToBed(start, start + BinSize - 1, y);
    }
    if (!out.empty() && out.back() == '\n' && Series.Count() > 0) out.pop_back();
    return out;
}

std::string BedGraphFileName(const std::string& FN, const std::string& Title) {
    std::string t = Title + "_bed";
    const std::size_t slash = t.find_last_of("/\\");
    if (slash != std::string::npos) t = t.substr(slash + 1);
    return FN + "_" + t + "_bedgraph";
}

}  // namespace lw
