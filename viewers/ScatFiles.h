// The scatter plot's files and clipboard texts: the full feature list, data
// tables, gene lists, copied and pasted value columns, loading columns of a
// tab-delimited table and writing values and marks back into the target
// table. Plain code on tScatterPlotData; the window shows the boxes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/core/Status.h"
#include "viewers/ScatData.h"

namespace lw {

// Fixed point, two decimals, right-aligned in 12 characters; "NA" for a
// missing value.
std::string Fmt122(double v);
// Missing when X or Y is missing, else 100 when Y is 0, else 0.01 when X is
// 0, else X / Y.
double SpotRatio(float X, float Y);
// Name of spot i as written: its name, or "nn" when empty.
std::string SpotNameOut(const tScatterPlotData& P, int i);
// Spots written by the files and copies: the smaller count of sets 1 and 2.
int WrittenSpots(const tScatterPlotData& P);

// The files are written atomically; WriteError (with the text to report)
// when one cannot be created or written.
std::string FullFeatureListText(const tScatterPlotData& P);
tStatus SaveFullFeatureList(const tScatterPlotData& P, const std::string& FN);
// Reads a full feature list; on failure the plot's data stay as they were:
// ReadError for a file that cannot be read, BadInput for one that is no
// feature list. Stop, when given, is asked at every line (a tAbortPoll: it
// lets the window's events through and tells the abort flag); true stops the
// load (Aborted), which then changes nothing.
tStatus LoadFullFeatureList(tScatterPlotData& P, const std::string& FN, const std::function<bool()>& Stop = {});

std::string DataTableText(const tScatterPlotData& P, bool F1, bool F2, bool F3);
tStatus SaveData(const tScatterPlotData& P, const std::string& FN, bool F1, bool F2, bool F3);

// Names of the selected spots, one per CR LF line (empty names as empty lines).
std::string GeneListText(const tScatterPlotData& P);
tStatus SaveGeneList(const tScatterPlotData& P, const std::string& FN);
// The non-empty names of the selected spots, each followed by LF.
std::string GeneListClipText(const tScatterPlotData& P);

// Clipboard text of Copy data, modes 1..6 (others give empty lines).
std::string CopyDataText(const tScatterPlotData& P, int Mode);

// Pastes text: Mode 1 X values, 2 Y values, 10 spot names. Flags of every
// spot are kept; lines that are not numbers are stored as 0 and their line
// numbers returned in Rejected.
void PasteData(tScatterPlotData& P, const std::string& Text, int Mode, std::vector<int>* Rejected = nullptr);
// How many lines of a pasted text begin with a number (a value the paste
// of X or Y data reads).
std::size_t PastedValues(const std::string& Text);

// Loads columns Col1 (X), Col2 (Y), Col3 (name) of a tab-delimited table;
// Mode 1 replaces the data, any other appends. Values keep their sign.
// ReadError when the file cannot be read (BadInput for an FType other than
// 1), Aborted when Stop (as for LoadFullFeatureList) stopped the load; both
// change nothing.
tStatus LoadData(tScatterPlotData& P, const std::string& Fn, int FType, int Col1, int Col2, int Col3, int Mode,
                 const std::function<bool()>& Stop = {});

// Pieces of Text between occurrences of C, an empty last piece included.
void SplitByChar(const std::string& Text, char C, std::vector<std::string>& Out);

// Writes X, Y, ratio, fold change, log2 ratio and "M" into each spot's own
// source line of TargetFileName (SourceLine), atomically. The text is the
// report for the user, also when Ok ("... - Done.", and the appended spots
// that have no line). Nothing is written on BadInput (no target, no source
// lines, a column beyond the spots' lines), ReadError or WriteError; Failed
// when the file was written but spots without a source line were not.
tStatus WriteBackTarget(const tScatterPlotData& P);

}  // namespace lw
