// The multi channel analyzer's data buffer: up to twenty data sets of
// single-precision values, each with its histogram. It is also the
// analyzer's hand-over interface: the Data view and the scatter plot add
// their values with MCA_AddDataSet.
//
// Values stand at Data[1..DP] (element 0 unused); bins at Histo[0..Channels],
// bin 0 collecting what lies at the very bottom of the range (never shown or
// counted into Maxcount). Bins are 32-bit counts, so large sets never wrap.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lw {

struct tMCASingle_Data {
    std::vector<float> Data;           // the values, indices 1..DP
    std::vector<std::uint32_t> Histo;  // the bins, indices 0..MCA_MaxChannels
    bool Log = false;                  // logarithmic channel scale (no caller sets it)
    bool Diff = false;                 // the set holds negative values
    float Min = 0, Max = 0;            // smallest and largest value
    float HMin = 0, HMax = 0;          // the histogram's range
    float Mean = 0, Median = 0;
    float COM = 0;
    int Maxcount = 0;   // highest count among bins 1..Channels
    int HistoMode = 0;  // range rule of the last build (1, 3 or 4)
    int DP = 0;         // number of values; the slot holds data when DP > 0
    int Channels = 0;
    int YOff = 0;
    int YZoom = 1;     // > 0 multiplies, < 0 divides; never 0
    int TotCount = 0;  // count given to MCA_AddDataSet
    int DisplayMode = 1;
    std::string Name;

    // The value block, made for Count values (Count + 1 floats, zero).
    void Allocate(int Count);
    void Release();
};

// Bins a histogram build clears and may use: Channels lie in 1..this.
constexpr int MCA_MaxChannels = 99999;
constexpr int MCA_Slots = 20;

struct tMCA_Data {
    std::array<tMCASingle_Data, MCA_Slots + 1> Sets;  // slot 0 unused
    int LastSet = 0;                                  // the slot last filled by MCA_AddDataSet or MCA_CopySetTo
    std::string ErrorText;
    int ErrorCode = 0;
    bool Silent = false;  // no message box for a missing slot
};

void MCA_Init(tMCA_Data& Buffer);
// Releases every slot holding data (DP 0, no name); LastSet stays.
void MCA_FreeAll(tMCA_Data& Buffer);
// aSet 0: the first slot of 1..20 without data; 1..20 taken as given. The
// slot's old values are released and a block for DP values made; DP and Name
// set. -1 when no slot is free (ErrorText, ErrorCode -1 and, unless Silent,
// an error box) or aSet lies outside 0..20.
int MCA_FindFreeSlot(tMCA_Data& Buffer, int aSet, int DP, const std::string& aName);
// Copies SA[1..DP] into a slot (aSet 0: a free one), computes its statistics
// and histogram and writes one log line. Values that are not finite numbers
// (inf, nan) are left out of the set, so out of every histogram and
// statistic; their number goes to *NonFinite when given. The slot used, or 0
// when no slot was free or there were no finite values (a slot taken for no
// values is released again, so it stays free).
int MCA_AddDataSet(tMCA_Data& Buffer, int aSet, int DP, const float* SA, const std::string& aName, int Channels,
                   bool LogScale, int HistoMode, int* NonFinite = nullptr);
// Rebuilds the histogram of slot aSet from its values with Channels channels
// (bounded to 1..MCA_MaxChannels) and the range rule HistoMode (1 Min..Max, 3
// the range as set, 4 symmetric about 0 when the values straddle 0; a set
// with negative values is symmetric unless mode 3). A range of zero width
// (all values equal) or one that is no finite number puts every value into
// the middle channel; a value that is not finite is not counted.
void MCA_BuildHistogram(tMCA_Data& Buffer, int aSet, int Channels, bool LogScale, int HistoMode);
// Copies Source into slot aSet of Target (nothing for aSet 0); LastSet := aSet.
void MCA_CopySetTo(tMCA_Data& Target, int aSet, const tMCASingle_Data& Source);
// Copies slot Source into slot Target of the same buffer.
void MCA_CopySet(tMCA_Data& Buffer, int Source, int Target);
// Bins 1..Channels replaced by their running sums.
void MCA_CumulativeSums(tMCA_Data& Buffer, int aSet);
// Mode 1: every value v becomes its signed ratio to the median (r - 1 for
// r >= 1, 1 - 1/r for 0 < r < 1, -100 for r <= 0), when the median is not 0.
void MCA_MedianRatio(tMCA_Data& Buffer, int aSet, int Mode);

// F(13,3): fixed notation, three decimals, right-aligned in 13 characters.
std::string MCA_Fixed(double Value, int Width, int Decimals);

}  // namespace lw
