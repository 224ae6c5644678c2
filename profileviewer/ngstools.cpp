// Genome coordinates: the built-in "hg38" table and the active genome table.
#include "profileviewer/ngstools.h"

#include <cctype>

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
    std::string lower = Name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "hg38") gActive = kHg38;
}

}  // namespace lw
