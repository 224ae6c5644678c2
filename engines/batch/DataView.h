// The Data view's reading of one file: the x, y, flag and name columns of
// the column views and the values of one row, ready to be handed to a
// viewer. Values are 1-based (element 0 unused).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "table/EngineHost.h"
#include "toolkit/core/StringList.h"

namespace lw {

// The view of a list item: 1 scatter, 2 ratio/intensity, 3 ratio/ranked,
// 4 quantile, 10 histogram, 20 heat map, 30 column profile, 31 row profile;
// 0 none.
int DataView_ModeOf(const std::string& Item);

// An edit or parameter as a number: "." or "," as the decimal point;
// anything that is no number (or is missing) reads 0.
double DataView_Number(const std::string& Text);

// A table cell as a value for a viewer: a number ("." or "," as the decimal
// point), or missing (NaN) for R's NA and NaN, infinities, text, the empty
// cell and values beyond single precision; the viewers leave missing values
// out.
float DataView_Value(const std::string& Text);

// The fields of a table line: split at TAB (double quotes protect), a field
// that R's write.table quoted ("P", "1000_at") taken without its quotes.
void DataView_SplitLine(std::string_view Line, std::vector<std::string>& Fields);

struct tDataViewSetup {
    int Mode = 0;
    int HL = 1;                    // the Files page's header-line count
    std::array<int, 7> c{};        // c[1]..c[6]
    int Row = 0;                   // lines skipped before the first data line
    std::array<std::string, 7> p;  // p[1]..p[6]
};

struct tDataViewColumns {
    std::vector<float> X{0.0f}, Y{0.0f}, Flags{0.0f};
    std::vector<std::string> Names;       // the c4 fields, in file order
    std::vector<int> Lines{0};            // 1-based file line of each value, from index 1
    std::array<std::string, 7> AxisName;  // of c1..c6
    int K() const { return static_cast<int>(X.size()) - 1; }
};

// The 0-based index of the first data line of a column view: "Row" holds the
// lines skipped before it, the same for every view (0 or empty: none).
int DataView_FirstLine(const tDataViewSetup& S);

// What the preview's double-click writes into "Row" for the cell in line
// ClickedLine (1-based): the lines above it, so that the clicked cell is the
// first data value of every view.
int DataView_RowOfClickedLine(int ClickedLine);

// 1 when the heading (line 1) is one field shorter than line 2, as R's
// write.table with row names writes a table: heading field k then names the
// lines' field k + 1. Otherwise 0.
int DataView_HeadingShift(const TStringList& L);

// Reads the column views' values from the lines of FN (n lines). The key
// tables of p1..p3 mark control groups 1..3 (flags 2, 4, 8); a field c3
// other than "P" marks low quality (0x70000). Every line lets events through
// by Host.GoOn: a stop ends it Aborted with C empty.
tStatus DataView_ReadColumns(const TStringList& L, const std::string& FN, const tDataViewSetup& S, tDataViewColumns& C,
                             tEngineHost& Host);

// Modes 2 and 3: y := log2(x / y) limited to -10..10 (0 for a ratio that is
// 0); a spot with a missing x or y gets a missing y.
void DataView_RatioValues(tDataViewColumns& C);

// Mode 4: the quantiles of x against those of y, missing values left out,
// as R's qqplot(x, y): both sorted, the longer set interpolated at as many
// places as the shorter has values; K() becomes that count.
void DataView_QuantileValues(tDataViewColumns& C);

// The two lines of the memory status: the available physical memory
// ("MemAvailable" of MemInfo, the text of /proc/meminfo) and the user address
// space still free (Limit, the address-space limit in bytes, less "VmSize"
// of ProcStatus, the text of /proc/self/status), both in kB:
// "n Available Physical Memory in kB", "m Available User kB of address space".
// A figure that is missing reads 0.
std::array<std::string, 2> DataView_MemoryStatusLines(const std::string& MemInfo, const std::string& ProcStatus,
                                                      unsigned long long Limit);
// The same for this process, read from the system.
std::array<std::string, 2> DataView_MemoryStatus();

// The target columns of p4 ("t1,t2,t3,t4,t5"); all zero when none is set.
std::array<int, 6> DataView_TargetColumns(const std::string& P4);

}  // namespace lw
