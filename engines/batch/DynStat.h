// The dynamic statistics store: labelled sets of single-precision values
// whose sizes are known only at run time. The Column CPU page collects the
// chosen columns of every selected file into it for the correlation matrix;
// the correlation report reads it.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace lw {

// One value set. Values stand at Data[1..DP]; the set holds at most
// Allocated values. A set is in use while InUse is set.
struct tDynStatSet {
    std::vector<float> Data;
    bool InUse = false;
    std::string Name;   // the allocation name
    int DP = 0;         // number of values appended
    int Allocated = 0;  // capacity given at allocation
};

// The store; sets 1 to 999 are handed out.
struct tDynStatBuf {
    static constexpr int MaxSet = 999;
    std::array<tDynStatSet, 1001> Sets;
    std::array<std::string, 1001> Labels;
    int HighestSet = 0;  // highest set number allocated since the store was emptied
};

// DynStat_Allocate's results other than a set number.
constexpr int DynStatNoFreeSet = -1;  // sets 1 to 999 are all in use
constexpr int DynStatNoMemory = -2;   // the set's values could not be allocated

// Empties the store without releasing anything (the main window's creation).
void DynStat_Init(tDynStatBuf& Store);
// Releases every set; HighestSet 0.
void DynStat_FreeAll(tDynStatBuf& Store);
// SetNo 0: the first free set of 1..999; another number is used as given
// (it must be a free set in 1..999, else DynStatNoFreeSet). The set gets a
// zero-filled block for Capacity values, DP 0, the name AName ("na" when
// empty). Returns the set number, DynStatNoFreeSet or DynStatNoMemory (a
// negative capacity or a failed allocation); nothing changes on failure.
int DynStat_Allocate(tDynStatBuf& Store, int SetNo, const std::string& AName, int Capacity);
// Appends Value to the set; false (and nothing written) when the set is not
// in use or already holds Allocated values.
bool DynStat_Append(tDynStatBuf& Store, int SetNo, float Value);
// Label of set SetNo (0..1000; others are ignored).
void DynStat_SetLabel(tDynStatBuf& Store, int SetNo, const std::string& AText);

}  // namespace lw
