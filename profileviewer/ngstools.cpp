// Genome coordinates: the built-in "hg38" table and the active genome table.
#include "profileviewer/ngstools.h"

#include <algorithm>
#include <charconv>

#include "numeric/CellValue.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

// Chromosome lengths of hg38: chromosomes 1 to 22, X, Y, MT.
constexpr std::int64_t kHg38Length[25] = {248956422, 242193529, 198295559, 190214555, 181538259, 170805979, 159345973,
                                          145138636, 138394717, 133797422, 135086622, 133275309, 114364328, 107043718,
                                          101991189, 90338345,  83257441,  80373285,  58617616,  64444167,  46709983,
                                          50818468,  156040895, 56887902,  16569};

constexpr tGenomeTable BuildHg38() {
    tGenomeTable t{};
    std::int64_t start = 0;
    for (std::size_t i = 0; i < 25; ++i) {
        tGenomeRow& r = t[i + 1];
        r.LinearStart = start;
        r.Length = kHg38Length[i];
        r.LinearEnd = start + kHg38Length[i];
        start = r.LinearEnd;
    }
    return t;
}

constexpr tGenomeTable kHg38 = BuildHg38();
static_assert(kHg38[25].LinearEnd == 3087946888, "hg38 ends at 3087946888");

// Zero until a genome is selected (constant-initialised, so it is ready
// before any dynamic initialiser runs).
tGenomeTable gActive{};

// The unit's initialisation: select the built-in genome at program start.
[[maybe_unused]] const bool kSelected = (SelectGenome("hg38"), true);

}  // namespace

const tGenomeTable& Genome_hg38() { return kHg38; }

tGenomeTable& GenomeTable() { return gActive; }

void SelectGenome(const std::string& Name) {
    std::string lower = LowerCaseAscii(Name);
    if (lower == "hg38") gActive = kHg38;
}

std::string ChromosomeName(int N) {
    if (N >= 1 && N <= 22) return std::to_string(N);
    if (N == 23) return "X";
    if (N == 24) return "Y";
    if (N == 25) return "MT";
    return "nn";
}

namespace {

// Q / D rounded to the nearest whole number, halves to the even neighbour
// (Q >= 0, D > 0), in exact integer arithmetic.
std::int64_t DivRoundEven(std::int64_t Q, std::int64_t D) {
    std::int64_t q = Q / D;
    const std::int64_t r2 = (Q % D) * 2;
    if (r2 > D || (r2 == D && (q & 1) != 0)) ++q;
    return q;
}

// The score in the general format with up to 15 significant digits, "." as
// the decimal point whatever the locale.
std::string ScoreText(float Score) { return FormatCellGeneral(double(Score), 15); }

}  // namespace

std::string GenomeIntervalToBed(std::int64_t Start, std::int64_t Stop, float Score) {
    const tGenomeTable& g = GenomeTable();
    const std::int64_t width = Stop - Start + 1;
    int i = 1;
    while (i <= 25 && !(g[ix(i)].Length > 0 && g[ix(i)].LinearStart <= Start && Start <= g[ix(i)].LinearEnd)) ++i;
    if (i > 25 || width <= 0) return "\n";
    const std::int64_t bin = DivRoundEven(Start, width);
    const std::string score = ScoreText(Score);
    auto line = [&](int row, std::int64_t from, std::int64_t to, std::int64_t b) {
        return ChromosomeName(row) + "\t" + std::to_string(from) + "\t" + std::to_string(to) + "\tbin" +
               std::to_string(b) + "\t" + score + "\t+\n";
    };
    const tGenomeRow& first = g[ix(i)];
    if (Stop <= first.LinearEnd) return line(i, Start - first.LinearStart, Stop - first.LinearStart, bin);
    std::string out = line(i, Start - first.LinearStart, first.Length, bin);
    // The interval goes on over the next chromosomes, each from its position 1.
    for (int k = i + 1; k <= 25 && g[ix(k)].Length > 0; ++k) {
        const tGenomeRow& r = g[ix(k)];
        out += line(k, 1, std::min(Stop, r.LinearEnd) - r.LinearStart, bin + (k - i));
        if (Stop <= r.LinearEnd) break;
    }
    return out;
}

}  // namespace lw
