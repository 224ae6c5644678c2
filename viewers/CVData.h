// Line buffers of the line graph and mosaic window, and the plain routines on
// them: reset, search, fill, statistics, the mosaic file format, the row and
// column editing of the mosaic and the data tools (simulation, stretching
// onto a position list, smoothing, k-means clustering of the mosaic rows).
// Nothing here needs a window; the window binds these to its controls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "numeric/StatPack.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Status.h"

namespace lw {

class TStringList;

// One data line. LP holds the values at 1..DP; slot 0 is the column
// clipboard of the mosaic editing.
struct tLine {
    tSingleArray LP;
    float Min = 0, Max = 0, Mean = 0, Median = 0, SDev = 0, MeanGeo = 0;
    std::int32_t DP = 0;  // 0: the line is free
    std::string Name;
    std::string FileName;
    std::uint32_t Color = 0;  // 0x00BBGGRR
    // Value i, 0 outside the block.
    float Value(int i) const { return i >= 0 && i < isize(LP) ? LP[ix(i)] : 0.0f; }
};

constexpr int kMaxLines = 100000;
// The most values one line may be given by a command that sizes lines.
constexpr int kMaxLineValues = 100000;

// One line buffer. Line 0 is the row clipboard; data lines are 1..kMaxLines.
// Lines are stored as far as they have been used; a line beyond Lines.size()
// is free.
struct tLine_Data {
    std::vector<tLine> Lines = std::vector<tLine>(1);
    std::int32_t LineCount = 0;
    std::string ErrorText;
    bool Verbose = false;
    float MinValue = 0, MaxValue = 0;
    // Every line below it is in use: the search for a free line starts here,
    // so that filling a buffer line by line stays linear. A line reached for
    // writing may be freed, so the writing access lowers it; the routines
    // that move lines in the store themselves start it afresh.
    std::int32_t FreeFrom = 1;
    tLine& operator[](int i);              // grows the store as needed
    const tLine& operator[](int i) const;  // a free empty line beyond the store
};

// Receiver of the messages of every line-graph window: the log memo of the
// window created last (null: messages go nowhere).
extern TStringList* LogPageTarget;
void LogPage_Add(const std::string& Text);

void LineData_Init(tLine_Data& D);
int LineData_FindFree(tLine_Data& D);
// Index -1: the first free line. An explicit index must lie in 0..kMaxLines.
// LineCount becomes the largest of its old value and the index written, so a
// rewrite of a lower line never hides the lines above it.
int LineData_AddLine(tLine_Data& D, int Index, int DP, const pSingleArray& Values, const std::string& Name,
                     const std::string& FileName);
int LineData_Stats(tLine_Data& D, int Index);
// -1 when refused: line 1 or less, a line out of range or a column outside 1..DP.
int LineData_SetValue(tLine_Data& D, int Line, int Col, float Value);
void LineData_MinMax(tLine_Data& D);
// Frees lines 1..LineCount (names and colours stay).
void LineData_Clear(tLine_Data& D);

// The pieces of Text between Delimiter (empty pieces kept, none for a
// trailing delimiter, none for an empty text).
void SplitToList(const std::string& Text, std::vector<std::string>& List, char Delimiter);

// Column names of a mosaic: entry 0 is the column clipboard, 1.. the names.
// Grows with the table.
struct tColNames {
    std::vector<std::string> Names = std::vector<std::string>(1);
    std::string& operator[](int i);
    std::string Get(int i) const { return i >= 0 && i < isize(Names) ? Names[ix(i)] : std::string(); }
};

// The first data cell chosen in a file: 1-based field and line number.
struct tFirstCell {
    bool OK = false;
    int Column = 0;
    int Row = 0;
};

// Reads a tab-delimited table into D from the first data cell on. The file's
// last line becomes the first new line. Mode 2 also sets the column names.
// ReadError when the file cannot be read. Stop, when given, is asked at every
// line read (a tAbortPoll); true stops the load (Aborted), which then leaves D
// and Names as they were.
struct tLoadResult {
    int Rows = 0;    // data lines read
    int Fields = 0;  // values per line
};
tStatus LineData_LoadTable(tLine_Data& D, tColNames* Names, const std::string& FileName, const tFirstCell& Cell,
                           tLoadResult& Result, const std::function<bool()>& Stop = {});
// Writes the mosaic: a TAB and the column names, then one line per row,
// rows 1..LineCount. (Loading stores the file's last line first, so a saved
// and reloaded mosaic shows its rows reversed.) WriteError when the file
// cannot be written.
tStatus LineData_SaveMosaic(const tLine_Data& D, const tColNames& Names, const std::string& FileName);

// Mosaic editing on row Row (when in 1..LineCount) or column Col (1..column
// count). Each returns false when it did nothing.
bool Mosaic_DeleteRow(tLine_Data& D, int Row);
bool Mosaic_DeleteColumn(tLine_Data& D, tColNames& Names, int Col);
bool Mosaic_CopyRow(tLine_Data& D, int Row);
bool Mosaic_CopyColumn(tLine_Data& D, tColNames& Names, int Col);
bool Mosaic_PasteRow(tLine_Data& D, int Row);
bool Mosaic_PasteColumn(tLine_Data& D, tColNames& Names, int Col);
bool Mosaic_NewRow(tLine_Data& D, int Row);
bool Mosaic_NewColumn(tLine_Data& D, tColNames& Names, int Col);
int Mosaic_ColumnCount(const tLine_Data& D);

// Data tools.
void LineData_SimLines(tLine_Data& D);
int LineData_SimMosaicRow(tLine_Data& D);
// The position list: D[0] the new length (negative: zero start), then the
// target positions. Positions are kept within 1..length; a line with fewer
// old values than positions repeats its last value. Value K of line 1 (K the
// number of list entries) is set to 0 first; Log then gets the table of line
// 1 (index, position, value). Line values are stretched in place. A length
// outside 1..kMaxLineValues changes nothing.
void LineData_Interpolate(tLine_Data& D, std::vector<int> Positions,
                          const std::function<void(const std::string&)>& Log = {});
// Three-point means: value i := the mean of values i..i+2 (i up to n - 2),
// then value 1 takes the new value 2 and value n the value n - 1.
void LineData_SmoothRows(tLine_Data& D);
void LineData_SmoothColumns(tLine_Data& D);

// k-means of the rows of F into 4 clusters, 50 rounds. Members(k) are the
// row numbers of cluster k (1..4) in order. An emptied cluster keeps its
// centre. Log lines go to Log.
// Stop, when given, is asked with the work done since its last call (a
// tAbortPoll); true stops the clustering (Stopped), which then leaves C, CN
// and CC as they were and gives no members.
struct tKMCResult {
    std::vector<std::vector<int>> Start;    // [1..4]
    std::vector<std::vector<int>> Members;  // [1..4]
    bool Stopped = false;
};
tKMCResult LineData_KMeans(const tLine_Data& F, tLine_Data& C, tLine_Data& CN, tLine_Data& CC,
                           const std::function<void(const std::string&)>& Log, int Rounds = 50,
                           const std::function<bool(std::uint64_t Work)>& Stop = {});

// The "%10.2f" form used by the log and status texts.
std::string Fmt(double v, int width, int decimals);

}  // namespace lw
