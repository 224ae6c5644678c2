// The three whole-selection reports of the Column CPU run: the pairwise
// dye-swap statistics (a "_DSQM.txt" report beside the first file), the
// inter-experiment homogeneity plots (sorted values of every file against
// the sorted row means) and the correlation matrix over the collected sets
// (an HTML page and a text matrix).
#pragma once

#include <string>
#include <vector>

#include "engines/batch/DynStat.h"
#include "table/EngineHost.h"

namespace lw {

// Columns are 1-based; a missing cell reads as 0.
struct tDyeSwapSetup {
    std::vector<std::string> Files;  // the selected files, in list order
    int HeaderLines = 1;
    int RatioCol = 0;            // pl1
    int RedCol = 0;              // pl2
    int GreenCol = 0;            // pl3
    int RatioMode = 0;           // pl5: 1 ratios multiply, else they add
    float ThresholdPercent = 0;  // pf1: intensity threshold in percent of the average
    std::string DateTime;        // the report's date line
};

// The report's name: the first file's folder and name without extension + "_DSQM.txt".
std::string DyeSwap_ReportName(const std::string& FirstFile);

// Files 1 and 2, 3 and 4, ... are paired; an unpaired last file is left out
// with a Log line; fewer than two files refuse the run. A pair with no data
// line reports 0 spots, mean and SDev 0. The report is written whole or not
// at all; a file that cannot be read ends the run before it is written.
tStatus Pairwise_DyeSwap_Stats(const tDyeSwapSetup& Setup, tEngineHost& Host);

struct tHomogeneitySetup {
    std::vector<std::string> Files;
    int HeaderLines = 1;
    int ValueCol = 0;  // pl1
    int FlagCol = 0;   // pl2; below 1: no flag test
    std::string DateTime;
};

// One plot: the sorted row means (X) against the file's sorted values (Y),
// the file's flagged ranks left out.
struct tHomogeneityPlot {
    std::string File;
    std::string XTitle;
    std::vector<float> X, Y;
};

constexpr int HomogeneityMaxFiles = 1092;
constexpr int HomogeneityMaxLines = 100249;

// Reads every file and builds one plot per file, in list order. More files
// or data lines than the value blocks hold refuse the run.
tStatus InterExperiment_Homogenity_Stats(const tHomogeneitySetup& Setup, std::vector<tHomogeneityPlot>& Plots,
                                         tEngineHost& Host);

// What the correlation of the store wrote.
struct tCorrelationReport {
    std::string HtmlFile, TextFile;  // where the two reports go
    bool Written = false;            // both reports were written
};

// Text for a web page: & < > " escaped.
std::string Correlation_HtmlEscape(const std::string& Text);

// Correlates every pair of sets 1..HighestSet over the smaller of the two
// value counts; a pair with fewer than two values gets 0 and a Log line. One
// set (or none) gives a box and writes nothing. A normalised coefficient at
// or below 0 has no logarithm: its text-matrix cell is "-". Both reports are
// written atomically; a failure is returned.
tStatus ColCPU_Correlator(const tDynStatBuf& Store, tCorrelationReport& Report, tEngineHost& Host);

}  // namespace lw
