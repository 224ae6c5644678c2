/*
 * Hands out numbered sets from a fixed array, fills them one value at a time and empties them
 * again. InUse decides whether a set counts: DynStat_Append refuses a free set whatever its other
 * fields hold. Labels are kept apart from the sets and survive both emptying functions.
 */
#include "engines/batch/DynStat.h"

#include <new>
#include <stdexcept>

#include "toolkit/core/Index.h"

namespace lw {

void DynStat_Init(tDynStatBuf& Store) {
    Store.HighestSet = 0;
    for (tDynStatSet& s : Store.Sets) {
        s.Data.clear();
        s.InUse = false;
        s.Name.clear();
        s.DP = 0;
    }
}

void DynStat_FreeAll(tDynStatBuf& Store) {
    Store.HighestSet = 0;
    for (tDynStatSet& s : Store.Sets) {
        if (!s.InUse) continue;
        // Swapping with an empty vector gives the memory back; the clear in DynStat_Init keeps the
        // vector's capacity.
        std::vector<float>().swap(s.Data);
        s.InUse = false;
        s.Name.clear();
        s.DP = 0;
    }
}

int DynStat_Allocate(tDynStatBuf& Store, int SetNo, const std::string& AName, int Capacity) {
    int no = SetNo;
    if (no == 0) {
        for (int i = 1; i <= tDynStatBuf::MaxSet && no == 0; ++i)
            if (!Store.Sets[ix(i)].InUse) no = i;
        if (no == 0) return DynStatNoFreeSet;
    } else if (no < 1 || no > tDynStatBuf::MaxSet || Store.Sets[ix(no)].InUse) {
        return DynStatNoFreeSet;
    }
    if (Capacity < 0) return DynStatNoMemory;
    tDynStatSet& s = Store.Sets[ix(no)];
    try {
        // One element more than Capacity, because element 0 is unused. This comes before InUse is
        // set, so a failed allocation leaves the set free.
        s.Data.assign(ix(Capacity) + 1, 0.0f);
    } catch (const std::bad_alloc&) {
        return DynStatNoMemory;
    } catch (const std::length_error&) {
        return DynStatNoMemory;
    }
    s.InUse = true;
    s.DP = 0;
    s.Allocated = Capacity;
    s.Name = AName.empty() ? std::string("na") : AName;
    if (no > Store.HighestSet) Store.HighestSet = no;
    return no;
}

bool DynStat_Append(tDynStatBuf& Store, int SetNo, float Value) {
    if (SetNo < 1 || SetNo > tDynStatBuf::MaxSet) return false;
    tDynStatSet& s = Store.Sets[ix(SetNo)];
    if (!s.InUse || s.DP >= s.Allocated) return false;
    ++s.DP;
    s.Data[ix(s.DP)] = Value;
    return true;
}

void DynStat_SetLabel(tDynStatBuf& Store, int SetNo, const std::string& AText) {
    if (SetNo < 0 || SetNo > 1000) return;
    Store.Labels[ix(SetNo)] = AText;
}

}  // namespace lw
