// The Column CPU run: whole columns of every selected table are centred or
// normalised in place (results next to the sources with "_ccp" or over
// them), two-channel tables are normalised, and the chosen columns of every
// file are collected into the dynamic statistics store for the correlation
// matrix.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engines/batch/ColCPUReports.h"
#include "engines/batch/DynStat.h"
#include "numeric/SpotNorm.h"
#include "table/EngineHost.h"
#include "table/SettingsFiles.h"
#include "table/TableText.h"
#include "toolkit/core/StringList.h"

namespace lw {

// The operator list of the page, in order, and the code of each text.
struct tColCPUOperator {
    const char* Text;
    int Code;
};
const std::vector<tColCPUOperator>& ColCPU_OperatorList();

// The code of an operation text: the first of the known texts that the
// lower-cased text contains ("mean normalisation" 1, "mean centering" 2,
// "median centering" 3, "abs percentile normalisation" 4, "global variance
// normalisation" 5, "normalisation" 10, "correlation matrix" 1000,
// "pairwise dye-swap statistics" 100, "inter experiment homgenity" 110); 0
// for none.
int ColCPU_OperationCode(const std::string& Operation);

// A column value as the run writes it: 3 decimals right-aligned in 10
// characters; a non-zero value that would show as 0.000 is written in the
// scientific form (three significant digits, right-aligned in 10).
std::string ColCPU_FormatValue(double Value);

// The sorted position N x Percent / 100 rounded to the nearest whole number,
// halves to the even one, computed exactly (Percent taken to six decimals);
// 0 for N or Percent at or below 0. Median centring takes Percent 50.
int ColCPU_SortedPosition(int N, double Percent);

// What one per-file pass works with.
struct tColCPUFileState {
    int HeaderLines = 1;                      // lines 1..HeaderLines are neither counted nor rewritten
    int Lines = 0;                            // processed-value counter
    tmySingleArray* sData = nullptr;          // the collected values of the current column
    const tNormReport* NormReport = nullptr;  // the normalisation's progress window (may be null)
};

// Applies every operator line of ColCPU to the table L1 in place.
tStatus ColCPU_Single_File(const tFilter& ColCPU, TStringList& L1, tColCPUFileState& State, tEngineHost& Host);

// Adds the columns chosen by line 1's Col1 of the table L1 (file FN) to the
// store as new sets, labelled with the file name, ";" and the column title.
tStatus ColCPU_CollectData(const tFilter& ColCPU, const TStringList& L1, const std::string& FN, int HeaderLines,
                           tDynStatBuf& Store, tEngineHost& Host);

struct tColCPURunSetup {
    std::vector<std::string> Files;  // the selected files, in list order
    int HeaderLines = 1;
    bool Replace = false;  // results over their sources
    std::string DateTime;  // the date and time of the normalisation header
    tDynStatBuf* Store = nullptr;
    // The correlation report over the collected sets; empty: not available.
    std::function<tStatus(tDynStatBuf& Store)> Correlator;
    // Empties the Log page before a whole-selection report (codes 100, 110).
    std::function<void()> ClearLog;
    // Shows the homogeneity plots and pastes them into the documentation;
    // empty: code 110 is not available.
    std::function<tStatus(const std::vector<tHomogeneityPlot>& Plots)> ShowHomogeneity;
    // The progress window of the two-channel normalisation (may be null).
    const tNormReport* NormReport = nullptr;
};

// Codes 100 and 110: the dye-swap statistics or the homogeneity plots over
// the whole selection, set up by line 1 (Col1..Col3, P1, P2).
tStatus ColCPU_SelectionReport(int Code, const tFilterLine& Line, const tColCPURunSetup& Setup, tEngineHost& Host);

// The result name of a source: the source with Replace, else source + "_ccp".
std::string ColCPU_ResultName(const std::string& Source, bool Replace);

// Runs the operator lines of ColCPU (their codes are set into Int1) over the
// selected files. Variable holds the current table, sData the collected
// values; Lines counts processed values. A file that cannot be read or
// written, or an unreadable key file, ends the run as failed (reported
// through Host.Fail); files finished before stay written.
tStatus ColCPU_Run(tFilter& ColCPU, const tColCPURunSetup& Setup, TStringList& Variable, tmySingleArray& sData,
                   int& Lines, tEngineHost& Host);

}  // namespace lw
