// Significance analysis of two groups of columns (operator 322): a relative
// difference d per row, one fudge factor S0 for the table, expected order
// statistics from balanced, seeded permutations of the columns and, for a
// rising threshold Delta, the numbers of significant rows and their false
// discovery estimates. The table is not changed; the observed and expected
// statistics are handed over for two scatter plots.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engines/compute/ComputeRun.h"
#include "table/EngineHost.h"

namespace lw {

class TStringList;
struct tFilterLine;

// One plot's two value sets, both sorted ascending and of equal count.
struct tSamPlotData {
    std::string Name1 = "Di (permutation)";
    std::vector<double> Set1;  // expected statistics
    std::string Name2 = "Di (experimental)";
    std::vector<double> Set2;  // observed statistics
};
// Receives each plot's data (the scatter-plot window is the usual receiver).
using tSamPlotHandOver = std::function<void(const tSamPlotData& Data)>;

struct tSamDelta {
    double Delta = 0, CutUp = 0, CutLow = 0;
    int Positive = 0, Negative = 0;
    double MedianFDR = 0, MedianFP = 0, MedianFN = 0;
};

// What a run computed, for tests and the developer console.
struct tSamResult {
    std::vector<int> Rows;      // the 0-based table lines analysed
    std::vector<double> R, S;   // per analysed row: mean difference, spread
    std::vector<double> D0, D;  // d before (spread 0 read as 1) and with S0
    double S0 = 0;
    std::vector<std::vector<int>> Permuted1, Permuted2;  // the permutations' groups
    std::vector<double> Expected0, Expected;             // expected order statistics
    std::vector<tSamDelta> Sweep;
    int Undefined = 0;  // rows left out: spread undefined
};

// Line: Col1 and Col2 the two groups (comma lists of column numbers, a
// trailing "," allowed). The spread is s = sqrt(a c (SS1 + SS2)) with
// a = 1/n1 + 1/n2 and c = 1/(n1 + n2 - 2); non-numbers are left out; a row
// with an empty group or fewer than three values in all is reported and left
// out. Permutations is the count B (100 for the operator).
tStatus Compute_SAM(const TStringList& Table, const std::string& FileName, const tFilterLine& Line, int HeaderLines,
                    tEngineHost& Host, const tSamPlotHandOver& HandOver, tSamResult* Result = nullptr,
                    int Permutations = 100);

// The run's engine entry, handing the plots to HandOver (none when empty).
tComputeEngine Compute_SAMEngine(tSamPlotHandOver HandOver);

}  // namespace lw
