// Genome coordinates: the active genome table that turns positions on a
// genome-linear axis (all chromosomes laid end to end, chromosome 1 first)
// into chromosomes. The table is filled with the built-in "hg38" genome
// before any window opens.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace lw {

// One row of a genome table. Rows 1 to 25 are chromosomes 1 to 22, X, Y and
// MT; rows 0 and 26 to 30 stay zero.
struct tGenomeRow {
    std::int64_t Reserved1 = 0;    // not read
    std::int64_t LinearEnd = 0;    // cumulative end on the genome-linear axis
    std::int64_t LinearStart = 0;  // cumulative start (the previous chromosome's end)
    std::int64_t Length = 0;       // LinearEnd - LinearStart
    std::int64_t Centromere = 0;   // centromere position (0: the built-in table carries none)
    std::int64_t Reserved2 = 0;    // not read
    bool operator==(const tGenomeRow&) const = default;
};

constexpr int GenomeRows = 31;
using tGenomeTable = std::array<tGenomeRow, GenomeRows>;

// The active genome table that the genome-coordinate helpers read.
tGenomeTable& GenomeTable();

// The built-in table of the genome "hg38".
const tGenomeTable& Genome_hg38();

// Lower-cases Name; "hg38" copies the built-in table into the active table,
// any other name leaves the active table unchanged. Never fails.
void SelectGenome(const std::string& Name);

// "1" to "22" for 1 to 22, "X" for 23, "Y" for 24, "MT" for 25, "nn" for any
// other number.
std::string ChromosomeName(int N);

// The genome-linear interval [Start, Stop] as BED-graph lines of six fields
// (chromosome, start, end, "bin" and the bin number, score, "+"), each ended
// by LF: one line per chromosome the interval touches, the first from Start
// minus the chromosome's linear start, each further one from 1. The bin
// number is Start / width rounded half to even, one more per further line.
// A lone LF when Start lies on no chromosome of the active table or Stop is
// below Start. Numbers always use ".".
std::string GenomeIntervalToBed(std::int64_t Start, std::int64_t Stop, float Score);

}  // namespace lw
