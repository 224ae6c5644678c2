// The chip simulator: chips of replicate ratios drawn from a normal
// distribution (the Gauss generator) or resampled from the replicate columns
// of a real experiment (the permutator); the replicates of every simulated
// gene are averaged and the genes passing a ratio and a replicate-spread
// threshold are counted, averaged over the cycles.
#pragma once

#include <string>
#include <vector>

#include "table/EngineHost.h"

namespace lw {

struct tSimChip {
    static constexpr int MaxReplicates = 11;
    static constexpr int MaxLines = 50000;
    static constexpr int MaxPermColumns = 8;
    static constexpr int MaxSourceLines = 50000;

    tSimChip();
    // Value of replicate R (1..11), line I (1..50,000).
    float& Value(int R, int I);
    float Value(int R, int I) const;

    std::vector<float> Values;      // (MaxReplicates + 1) x (MaxLines + 1)
    std::vector<float> Mean, SDev;  // per line, 1..Lines
    int Cycles = 1;
    int Filtered = 0;
    int Replicates = 4;
    int Lines = 25000;
    int FilterMode = 0;  // 0 "Ratio >= t", 1 "Ratio <= t", 2 "Ratio >= | t |"
    float GaussMean = 0, GaussSDev = 0.357098725f, RepSDev = 0.73651589f;
    float RepSDevThreshold = 1, RatioThreshold = 1;
    float Spread = 0;  // SDev of the line means of the last cycle
    std::string BaseName;
};

// Kind 1: a normal random number (polar method) of that mean and deviation.
float SimChip_GaussValue(int Kind, float Mean, float SDev);

// Set-ups beyond the record (replicates 1..11, the permutator's 1..8; lines
// 1..50,000; at least one cycle) are refused.
tStatus SimChip_CheckSetup(const tSimChip& Chip, bool Permutator);

// Per-line mean and sample SDev of the replicates; the spread.
void SimChip_Statistics(tSimChip& Chip);

// The Gauss generator over Chip.Cycles cycles; Filtered := the rounded
// average count of lines with |mean| > ratio threshold and SDev < RepSDev
// threshold. Every cycle lets events through by Host.GoOn; a stop ends it
// Aborted with the chip as it was before the run.
tStatus SimChip_Generate(tSimChip& Chip, tEngineHost& Host);

// The permutation source: of each of at most 50,000 lines the first R
// fields go to columns 1..R; empty fields are skipped, a first comma reads as
// the decimal point. Aborted when Host.GoOn says stop.
tStatus SimChip_ReadPermSource(const std::string& File, int R, std::vector<std::vector<float>>& Columns,
                               int& SourceLines, tEngineHost& Host);

// Resamples every replicate from its column (each value of the column can be
// drawn; a column needs at least two values) and counts by the filter mode.
// A stop, as for the generator, leaves the chip as it was.
tStatus SimChip_Permutate(tSimChip& Chip, const std::vector<std::vector<float>>& Columns, tEngineHost& Host);

// The result box's text; SourceLines < 0 for the Gauss generator.
std::string SimChip_ResultText(const tSimChip& Chip, int SourceLines);

// The dump's file: FileName (empty: the base name) with the extension ".txt".
std::string SimChip_DumpName(const tSimChip& Chip, const std::string& FileName);

// Writes lines 1..Lines: the replicate values and with Stats mean and SDev,
// "%10.4f" each, TAB-separated; atomically. Returns the failure.
tStatus SimChip_WriteFile(const tSimChip& Chip, int Mode, int Stats, const std::string& FileName);

}  // namespace lw
