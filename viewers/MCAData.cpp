/*
 * Fills numbered slots with single-precision values and derives a histogram and statistics for
 * each. MCA_AddDataSet drops non-finite input, takes or reuses a slot, copies the values, finds
 * their range, and only then has MCA_BuildHistogram bin them. DP is the shared marker: above 0 the
 * slot holds data, at 0 MCA_FindFreeSlot may hand it out. The copy functions remake the target's
 * blocks through MCA_FindFreeSlot and take the bins over unrebuilt. The running sums change only
 * bins and the median ratio only values, so the two can then differ until a rebuild.
 */
#include "viewers/MCAData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "numeric/CellValue.h"
#include "numeric/StatPack.h"
#include "services/fLogwin.h"
#include "toolkit/windows/Dialogs.h"

namespace lw {

namespace {

// Slot 0 exists in the array so that slot numbers equal indices, but it is refused here; callers
// give 0 its meaning of "find one" before they ask.
bool ValidSlot(int aSet) { return aSet >= 1 && aSet <= MCA_Slots; }

}  // namespace

// One element more than Count, because values start at index 1: Count 3 gives four floats, indices
// 0..3. A negative Count leaves just the unused element. The bins get their full size whatever the
// channel count, so a later build with more channels needs no new block.
void tMCASingle_Data::Allocate(int Count) {
    Data.assign(static_cast<std::size_t>(std::max(Count, 0)) + 1, 0.0f);
    Histo.assign(static_cast<std::size_t>(MCA_MaxChannels) + 2, 0u);
}

// Swapping with an empty vector gives the memory back, where clear() would keep the capacity. DP
// stays as it was, so the caller has to set it.
void tMCASingle_Data::Release() {
    std::vector<float>().swap(Data);
    std::vector<std::uint32_t>().swap(Histo);
}

std::string MCA_Fixed(double Value, int Width, int Decimals) { return FormatCellFixed(Value, Width, Decimals); }

// Assigning a fresh slot also drops its values and bins. LastSet keeps its value.
void MCA_Init(tMCA_Data& Buffer) {
    for (tMCASingle_Data& s : Buffer.Sets) {
        s = tMCASingle_Data{};
        s.YZoom = 1;
        s.DisplayMode = 1;
    }
    Buffer.ErrorText.clear();
    Buffer.ErrorCode = 0;
    Buffer.Silent = false;
}

void MCA_FreeAll(tMCA_Data& Buffer) {
    for (int i = 1; i <= MCA_Slots; ++i) {
        tMCASingle_Data& s = Buffer.Sets[static_cast<std::size_t>(i)];
        if (s.DP <= 0) continue;
        s.Release();
        s.DP = 0;
        s.Name.clear();
    }
}

// A slot given by number is emptied and remade even when it holds data; only aSet 0 searches. With
// DP 0 the slot returned still counts as free, so the next search can find it again.
int MCA_FindFreeSlot(tMCA_Data& Buffer, int aSet, int DP, const std::string& aName) {
    int slot = aSet;
    if (aSet == 0) {
        slot = -1;
        for (int i = 1; i <= MCA_Slots; ++i)
            if (Buffer.Sets[static_cast<std::size_t>(i)].DP == 0) {
                slot = i;
                break;
            }
        if (slot < 0) {
            Buffer.ErrorText = "No additional Data Buffer available";
            Buffer.ErrorCode = -1;
            if (!Buffer.Silent)
                MessageBox(Buffer.ErrorText, "Brindlecore - Multi Channel Analyzer", MB_OK | MB_ICONERROR);
            return -1;
        }
    } else if (!ValidSlot(aSet)) {
        return -1;
    }
    tMCASingle_Data& s = Buffer.Sets[static_cast<std::size_t>(slot)];
    s.Release();
    s.Allocate(DP);
    s.DP = std::max(DP, 0);
    s.Name = aName;
    return slot;
}

// SA is read from index 1, like the slots. Input 2, nan, 5, inf with DP 4 leaves kept = {0, 2, 5},
// so two values are reported left out and DP becomes 2. Working from this copy also means that SA
// may point into the slot being refilled.
int MCA_AddDataSet(tMCA_Data& Buffer, int aSet, int DP, const float* SA, const std::string& aName, int Channels,
                   bool LogScale, int HistoMode, int* NonFinite) {
    // Only finite values make the set: an inf or nan has no channel.
    std::vector<float> kept{0.0f};
    for (int i = 1; SA && i <= DP; ++i)
        if (std::isfinite(SA[i])) kept.push_back(SA[i]);
    const int leftOut = SA ? std::max(DP, 0) - (static_cast<int>(kept.size()) - 1) : 0;
    if (NonFinite) *NonFinite = leftOut;
    if (leftOut > 0)
        Log_Line(aName + ": " + std::to_string(leftOut) + (leftOut == 1 ? " value is" : " values are") +
                 " not a finite number (inf, nan); left out of the histogram and the statistics.");
    if (SA) {
        DP = static_cast<int>(kept.size()) - 1;
        SA = kept.data();
    }
    int slot = aSet;
    if (aSet == 0) {
        slot = MCA_FindFreeSlot(Buffer, 0, DP, aName);
        if (slot < 1) return 0;
    } else if (!ValidSlot(aSet)) {
        return 0;
    }
    tMCASingle_Data& s = Buffer.Sets[static_cast<std::size_t>(slot)];
    if (DP <= 0 || !SA) {
        // Nothing to add: the slot taken for it stays free.
        s.Release();
        // For a slot given by number this also discards the set it held before.
        s.DP = 0;
        s.Name.clear();
        return 0;
    }
    // A block that is already large enough is kept, so Data can be longer than DP + 1; loops over
    // the values must stop at DP, not at the size.
    if (static_cast<int>(s.Data.size()) < DP + 1) s.Allocate(DP);
    s.DP = DP;
    if (Channels < 1) Channels = 64;
    Buffer.LastSet = slot;
    s.TotCount = DP;
    s.Min = 1e10f;
    s.Max = -1e10f;
    for (int i = 1; i <= DP; ++i) {
        const float v = SA[i];
        s.Data[static_cast<std::size_t>(i)] = v;
        s.Min = std::min(s.Min, v);
        s.Max = std::max(s.Max, v);
    }
    // Must be set before the build, which takes a symmetric range from it; Min and Max are needed
    // there too.
    s.Diff = s.Min < 0;
    s.Name = aName;
    MCA_BuildHistogram(Buffer, slot, Channels, LogScale, HistoMode);
    pSingleArray values = s.Data.data();
    s.Mean = Stat_Mean(values, DP);
    s.Median = Stat_Median(values, DP);  // sorts the values ascending (3 or more)
    Log_Line("Data set " + std::to_string(slot) + " Min=" + MCA_Fixed(s.Min, 13, 3) + ":" +
             " Max=" + MCA_Fixed(s.Max, 13, 3));
    return slot;
}

void MCA_BuildHistogram(tMCA_Data& Buffer, int aSet, int Channels, bool LogScale, int HistoMode) {
    if (!ValidSlot(aSet)) return;
    tMCASingle_Data& s = Buffer.Sets[static_cast<std::size_t>(aSet)];
    // Channels is bounded before it serves as divisor and bin index, so bin n always lies inside
    // Histo.
    const int n = std::clamp(Channels, 1, MCA_MaxChannels);
    if (s.Histo.size() < static_cast<std::size_t>(MCA_MaxChannels) + 2)
        s.Histo.assign(static_cast<std::size_t>(MCA_MaxChannels) + 2, 0u);
    // Puts 0 in the centre of the range: Min -2 and Max 5 give -5..5.
    auto symmetric = [&s] {
        const float m = std::max(std::fabs(s.Min), std::fabs(s.Max));
        s.HMin = -m;
        s.HMax = m;
    };
    // Mode 3 keeps the HMin and HMax the slot already has, so a caller can fix the range
    // beforehand.
    if (HistoMode != 3) {
        if (s.Diff) {
            symmetric();
        } else if (HistoMode == 1) {
            s.HMin = s.Min;
            s.HMax = s.Max;
        } else if (HistoMode == 4) {
            if (s.Min < 0 && s.Max > 0)
                symmetric();
            else {
                s.HMin = s.Min;
                s.HMax = s.Max;
            }
        }
    }
    // The range is split into n + 1 steps and values are rounded to the nearest one. With 4
    // channels over 0..10 the width is 2: value 0 goes to bin 0, 3 (1.5) to bin 2, 5 (2.5) also to
    // bin 2, and 10 (5) is held at bin 4.
    const float w = (s.HMax - s.HMin) / static_cast<float>(n + 1);
    // A range too wide for single precision is binned in double precision.
    const double wd = (static_cast<double>(s.HMax) - static_cast<double>(s.HMin)) / (n + 1);
    std::fill(s.Histo.begin(), s.Histo.end(), 0u);
    const int middle = std::max(1, (n + 1) / 2);
    for (int i = 1; i <= s.DP && i < static_cast<int>(s.Data.size()); ++i) {
        const float v = s.Data[static_cast<std::size_t>(i)];
        if (!std::isfinite(v)) continue;  // no channel
        int k = middle;
        if (std::isfinite(wd) && wd > 0) {
            const double q = std::isfinite(w) && w > 0 ? static_cast<double>((v - s.HMin) / w)
                                                       : (static_cast<double>(v) - s.HMin) / wd;
            const double r = std::nearbyint(q);  // halves to the even neighbour
            // The bounds are tested before the conversion, so a quotient too large for an int is
            // never cast. Values outside a mode 3 range end in bin 0 or bin n.
            if (!std::isnan(r)) k = r < 0 ? 0 : r > n ? n : static_cast<int>(r);
        }
        ++s.Histo[static_cast<std::size_t>(k)];
    }
    std::uint32_t top = 0;
    for (int k = 1; k <= n; ++k) top = std::max(top, s.Histo[static_cast<std::size_t>(k)]);
    s.Maxcount = static_cast<int>(std::min<std::uint32_t>(top, 0x7fffffff));
    s.Channels = n;
    s.HistoMode = HistoMode;
    s.Log = LogScale;
}

namespace {

// Values and bins of From into To (whose blocks are made for From's DP).
void CopyValuesAndBins(const tMCASingle_Data& From, tMCASingle_Data& To) {
    // The source block may be longer than its DP needs while the target's is made to measure, so
    // the shorter size limits the copy; values 1..DP still fit.
    const std::size_t n = std::min(From.Data.size(), To.Data.size());
    std::copy(From.Data.begin(), From.Data.begin() + static_cast<std::ptrdiff_t>(n), To.Data.begin());
    const std::size_t b = std::min(From.Histo.size(), To.Histo.size());
    std::copy(From.Histo.begin(), From.Histo.begin() + static_cast<std::ptrdiff_t>(b), To.Histo.begin());
}

}  // namespace

void MCA_CopySetTo(tMCA_Data& Target, int aSet, const tMCASingle_Data& Source) {
    // MCA_FindFreeSlot would read 0 as a search, and the copy below would then go to slot 0
    // instead of the slot found.
    if (aSet == 0) return;
    if (MCA_FindFreeSlot(Target, aSet, Source.DP, Source.Name) < 1) return;
    tMCASingle_Data& t = Target.Sets[static_cast<std::size_t>(aSet)];
    Target.LastSet = aSet;
    t.Channels = Source.Channels;
    t.Max = Source.Max;
    t.Min = Source.Min;
    t.Log = Source.Log;
    t.Diff = Source.Diff;
    t.Mean = Source.Mean;
    t.Median = Source.Median;
    t.HMin = Source.HMin;
    t.HMax = Source.HMax;
    t.Maxcount = Source.Maxcount;
    t.YZoom = Source.YZoom;
    t.HistoMode = 0;
    CopyValuesAndBins(Source, t);
}

// Unlike MCA_CopySetTo, this leaves LastSet and the target's YZoom and HistoMode alone.
void MCA_CopySet(tMCA_Data& Buffer, int Source, int Target) {
    if (!ValidSlot(Source) || !ValidSlot(Target) || Source == Target) return;
    const tMCASingle_Data src = Buffer.Sets[static_cast<std::size_t>(Source)];
    if (MCA_FindFreeSlot(Buffer, Target, src.DP, src.Name) < 1) return;
    tMCASingle_Data& t = Buffer.Sets[static_cast<std::size_t>(Target)];
    t.Log = src.Log;
    t.Diff = src.Diff;
    t.Min = src.Min;
    t.Max = src.Max;
    t.HMin = src.HMin;
    t.HMax = src.HMax;
    t.Channels = src.Channels;
    t.Maxcount = src.Maxcount;
    t.Mean = src.Mean;
    t.Median = src.Median;
    CopyValuesAndBins(src, t);
}

// Bins 2, 0, 3 become 2, 2, 5. Bin 0 is not part of the sum, so the last bin can stay below DP. A
// second call sums the sums; a rebuild from the values restores the counts.
void MCA_CumulativeSums(tMCA_Data& Buffer, int aSet) {
    if (!ValidSlot(aSet)) return;
    tMCASingle_Data& s = Buffer.Sets[static_cast<std::size_t>(aSet)];
    if (s.Histo.empty()) return;
    std::uint64_t total = 0;
    std::uint32_t top = 0;
    for (int k = 1; k <= s.Channels; ++k) {
        total += s.Histo[static_cast<std::size_t>(k)];
        s.Histo[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(std::min<std::uint64_t>(total, 0xffffffffu));
        top = std::max(top, s.Histo[static_cast<std::size_t>(k)]);
    }
    s.Maxcount = static_cast<int>(std::min<std::uint32_t>(top, 0x7fffffff));
    s.DisplayMode = 1;
}

// With median 4, value 8 becomes 1, 4 becomes 0, 2 becomes -1 and 0 becomes -100, so doubling and
// halving lie equally far from 0. Min, Max, Median and the bins still describe the values before
// the change.
void MCA_MedianRatio(tMCA_Data& Buffer, int aSet, int Mode) {
    if (!ValidSlot(aSet)) return;
    tMCASingle_Data& s = Buffer.Sets[static_cast<std::size_t>(aSet)];
    if (s.DP <= 0 || Mode != 1 || s.Median == 0) return;
    for (int i = 1; i <= s.DP && i < static_cast<int>(s.Data.size()); ++i) {
        float& v = s.Data[static_cast<std::size_t>(i)];
        const float r = v / s.Median;
        v = r >= 1 ? r - 1 : r > 0 ? 1 - 1 / r : -100.0f;
    }
}

}  // namespace lw
