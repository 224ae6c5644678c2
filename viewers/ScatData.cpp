/*
 * Stores the spots of a scatter plot as parallel arrays numbered from 1 and loads, sorts, rescales
 * and clusters them. Sets 0, 1 and 2 hold a spot's flag, X and Y, and its name, offset and source
 * line share its number, so a reordering has to move them all together. The DP of set 1 is the
 * spot count that the other methods go by, hence set 1 is loaded before names are given or axes
 * scaled. Values, Comments and CommentLocation are bare pointers into vectors and must be set
 * again whenever their vector is resized. Axis limits follow the data only when a load or
 * RescaleData computes them.
 */
#include "viewers/ScatData.h"

#include <algorithm>
#include <cmath>

#include "numeric/CellValue.h"
#include "numeric/PivotSort.h"
#include "services/fLogwin.h"
#include "toolkit/core/Random.h"

namespace lw {

// Zeroes the whole block, so earlier values are lost and pointers taken from Values before the
// call may dangle. DP is left alone; the caller sets it once the values are in.
void tScatterDataSet::Alloc(int N) {
    N = std::max(N, 0);
    Block.assign(ix(N + 250), 0.0f);
    Values = Block.data();
    Allocated = true;
}

void tScatterDataSet::Release() {
    Block.clear();
    Block.shrink_to_fit();
    Values = nullptr;
    Allocated = false;
    DP = 0;
    Name.clear();
}

void LogNonFinite(const std::string& SetName, int Count) {
    if (Count <= 0) return;
    Log_Line(SetName + ": " + std::to_string(Count) + (Count == 1 ? " value is" : " values are") +
             " not a finite number (inf, nan); left out of the ranges and the plot.");
}

// A flag word is a bit mask carried in a float. NaN gives 0, and infinities end at the clamp
// limits. Going through a 64-bit integer keeps negative flags defined: -1 becomes 0xFFFFFFFF,
// whereas casting a negative double straight to an unsigned type is undefined.
std::uint32_t FlagWord(float Flag) {
    const double r = std::nearbyint(double(Flag));
    if (std::isnan(r)) return 0;
    return std::uint32_t(std::int64_t(std::clamp(r, -2147483648.0, 4294967295.0)));
}

// Every bit of the mark has to be set; sharing only some of them does not make a spot empty.
bool IsEmptySpot(float Flag) { return (FlagWord(Flag) & EmptySpotMark) == EmptySpotMark; }

tScatterPlotData::tScatterPlotData() {
    for (int i = 1; i <= 15; ++i) ControlName[ix(i)] = "Control" + std::to_string(i);
    for (int i = 1; i <= 32; ++i) {
        ViewControl[ix(i)] = true;
        ViewQuality[ix(i)] = true;
        ViewNormalSpots[ix(i)] = true;
    }
    NormalSpots[1] = true;
    LinLog[1] = LinLog[2] = true;
    ShownLog = LinLog;
    AxesName[1] = "I1";
    AxesName[2] = "I2";
}

void tScatterPlotData::AllocOffsets(int DP) {
    hCommentLocation.assign(ix(std::max(DP, 0) + 250), 0);
    CommentLocation = hCommentLocation.data();
}

// Names are not touched here; they have their own AllocComments.
void tScatterPlotData::AllocData(int DP) {
    for (int s = 0; s <= 2; ++s) Data[ix(s)].Alloc(DP);
    AllocOffsets(DP);
}

void tScatterPlotData::AllocComments(int DP) {
    hComments.assign(ix(std::max(DP, 0) + 1000), tShortString{});
    Comments = hComments.data();
}

// Replaces a set, allocating afresh for DP values read from SA[1] to SA[DP]. SA must not point
// into the same set, because Alloc clears that block before the copy. Without SA the set stays all
// zero with the limits -1 to 1.
void tScatterPlotData::GetData(const pSingleArray& SA, int DP, int aSet, const std::string& aName) {
    if (aSet < 0 || aSet > 2) return;
    DP = std::max(DP, 0);
    LastNormMethod.clear();
    tScatterDataSet& D = Data[ix(aSet)];
    // Set 1 defines the spots: every name returns to its default position.
    if (aSet == 1) AllocOffsets(DP);
    D.Alloc(DP);
    D.Max = 0;
    D.Min = 1e9f;
    if (SA) {
        int skipped = 0;
        for (int i = 1; i <= DP; ++i) {
            const float v = SA[i];
            D.Values[i] = v;
            // The value is stored all the same, so spot numbers stay aligned between the sets; it
            // is only kept out of Max and Min.
            if (!std::isfinite(v)) {
                ++skipped;
                continue;
            }
            if (v > D.Max) D.Max = v;
            if (v < D.Min) D.Min = v;
        }
        LogNonFinite(aName, skipped);
    } else {
        D.Max = 1;
        D.Min = -1;
    }
    D.DP = DP;
    D.Name = aName;
}

// Unlike GetData, this fills the room already there: no pointer moves, the name offsets stay, and
// a DP beyond the room is refused before anything changes. Values past DP keep their old contents.
bool tScatterPlotData::GetData1(const pSingleArray& SA, int DP, int aSet, const std::string& aName) {
    if (aSet < 0 || aSet > 2) return false;
    tScatterDataSet& D = Data[ix(aSet)];
    if (DP < 0 || DP > D.Room()) return false;
    LastNormMethod.clear();
    D.Max = -1e9f;
    D.Min = 1e9f;
    if (SA) {
        int skipped = 0;
        for (int i = 1; i <= DP; ++i) {
            const float v = SA[i];
            D.Values[i] = v;
            if (!std::isfinite(v)) {
                ++skipped;
                continue;
            }
            if (v > D.Max) D.Max = v;
            if (v < D.Min) D.Min = v;
        }
        LogNonFinite(aName, skipped);
    } else {
        for (int i = 1; i <= DP; ++i) D.Values[i] = 0;
        D.Max = 1;
        D.Min = -1;
    }
    D.DP = DP;
    D.Name = aName;
    return true;
}

// Copies the first DP values out, to SA[1] onwards, so SA needs DP + 1 elements. Asking for fewer
// than the set holds is allowed, for more is refused.
bool tScatterPlotData::PutData(const pSingleArray& SA, int DP, int aSet) const {
    if (aSet < 0 || aSet > 48 || !SA) return false;
    const tScatterDataSet& D = Data[ix(aSet)];
    if (!D.Allocated || DP < 0 || DP > D.DP) return false;
    for (int i = 1; i <= DP; ++i) SA[i] = D.Values[i];
    return true;
}

// Sorts all spots by the values of set aSet. The work is done on a copy, and the result is false
// only if Stop ended the sort; an unknown set or an empty plot counts as done.
bool tScatterPlotData::RipIT(int aSet, int Mode, const std::function<bool(std::uint64_t)>& Stop) {
    if (aSet < 0 || aSet > 2) return true;
    const int n = Data[1].DP;
    if (n < 1) return true;
    auto value = [&](int set, int i) {
        const tScatterDataSet& D = Data[ix(set)];
        return i <= D.Room() ? D.Values[i] : 0.0f;
    };
    // Flag, X, Y and the spot's old number, which carries its name and label
    // offset along.
    std::vector<tRecord4> rec(ix(n + 1));
    // The old number travels as a float, which is exact up to 16777216.
    for (int i = 1; i <= n; ++i) rec[ix(i)] = {value(0, i), value(1, i), value(2, i), float(i)};
    // Spots whose key is missing go last, in their order; the others are
    // ranked among themselves.
    const auto firstMissing = std::stable_partition(rec.begin() + 1, rec.end(), [aSet](const tRecord4& r) {
        return !IsMissingValue(r[ix(aSet)]);
    });
    // Element 0 of rec is unused, hence the - 1: with 5 spots and none missing, firstMissing is at
    // 6 and ranked is 5.
    const int ranked = static_cast<int>(firstMissing - rec.begin()) - 1;
    // The library's order (column, low, high, direction); a stop in the
    // sort leaves the spots as they were.
    if (ranked > 1) {
        const auto c = static_cast<std::size_t>(aSet);
        const auto key = [c](const tRecord4& r) { return r[c]; };
        if (Stop) {
            if (!PivotSortStoppable(rec.data(), 1, ranked, Mode == 1, key, Stop)) return false;
        } else {
            PivotSort(rec.data(), 1, ranked, Mode == 1, key);
        }
    }

    // The old arrays are copied because places are overwritten while later spots still need them.
    // If spot 7 sorts to place 1, rec[1][3] is 7 and place 1 takes offset, name and line from the
    // old place 7.
    const std::vector<int> oldLines = SourceLine;
    const std::vector<std::int32_t> oldOffsets = hCommentLocation;
    const std::vector<tShortString> oldNames = hComments;
    for (int i = 1; i <= n; ++i) {
        for (int set = 0; set <= 2; ++set) {
            tScatterDataSet& D = Data[ix(set)];
            if (i <= D.Room()) D.Values[i] = rec[ix(i)][ix(set)];
        }
        const int from = int(rec[ix(i)][3]);
        if (i <= OffsetRoom() && from <= OffsetRoom()) hCommentLocation[ix(i)] = oldOffsets[ix(from)];
        if (i <= NameRoom() && from <= NameRoom()) hComments[ix(i)] = oldNames[ix(from)];
        if (i < isize(SourceLine) && from < isize(oldLines)) SourceLine[ix(i)] = oldLines[ix(from)];
    }
    return true;
}

void tScatterPlotData::SetSourceLines(const std::vector<int>& Lines) {
    SourceLine.assign(Lines.size() + 1, 0);
    for (std::size_t i = 0; i < Lines.size(); ++i) SourceLine[i + 1] = Lines[i];
}

// Grows sets 0 to 2, the offsets and the names to at least N spots and keeps what they hold; new
// places are zero or blank. DP does not change, and arrays with enough room are not moved.
void tScatterPlotData::EnsureRoom(int N) {
    N = std::max(N, 0);
    for (int s = 0; s <= 2; ++s) {
        tScatterDataSet& D = Data[ix(s)];
        if (D.Room() >= N) continue;
        std::vector<float> old = D.Allocated ? D.Block : std::vector<float>{};
        D.Block.assign(ix(N + 250), 0.0f);
        std::copy(old.begin(), old.end(), D.Block.begin());
        D.Allocated = true;
        D.Values = D.Block.data();
    }
    if (OffsetRoom() < N) {
        hCommentLocation.resize(ix(N + 250), 0);
        CommentLocation = hCommentLocation.data();
    }
    if (NameRoom() < N) {
        hComments.resize(ix(N + 1000), tShortString{});
        Comments = hComments.data();
    }
}

// Accepts only numbers within the DP of set 1, so that set must be loaded first.
bool tScatterPlotData::GetSpotNames(const std::string& hs, int Index) {
    if (Index < 1 || Index > MaxSpotNames || Index > Data[1].DP || Index > NameRoom()) return false;
    Comments[Index].Assign(hs);
    return true;
}

void tScatterPlotData::GetControlName(const std::string& hs, int Index) {
    if (Index >= 1 && Index <= 15) ControlName[ix(Index)] = hs;
}

// A null source means there are no offsets to take and counts as success. Too large a count is
// refused before the first write.
bool tScatterPlotData::GetCommentLocation(const pHistogram& aCommentLocation, int aDP) {
    if (!aCommentLocation) return true;
    if (aDP < 0 || aDP > OffsetRoom()) return false;
    for (int i = 1; i <= aDP; ++i) CommentLocation[i] = aCommentLocation[i];
    return true;
}

void tScatterPlotData::GetGrid(const tGrids& Grid, int DP) {
    RescaleData();
    DP = std::max(DP, 0);
    Data[1].Alloc(DP);
    Data[2].Alloc(DP);
    AllocComments(DP);
    int k = 0;
    for (int g = 1; g <= Grid.GridNumber; ++g)
        for (int s = 1; s <= Grid.SpotsPerGrid; ++s) {
            // The source counts from 0, grid after grid: with 100 spots per grid, spot 1 of grid 2
            // is at index 100.
            const std::size_t src = ix((g - 1) * Grid.SpotsPerGrid + s - 1);
            if (k >= DP || src >= Grid.SpotValue.size()) continue;
            Data[1].Values[++k] = Grid.SpotValue[src];
        }
}

void tScatterPlotData::RescaleData() {
    tScatterDataSet& X = Data[1];
    tScatterDataSet& Y = Data[2];
    X.Max = Y.Max = -1e9f;
    X.Min = Y.Min = 1e9f;
    const int n = std::min(X.DP, Y.Room());
    // A spot counts only if both its channels are finite, so X and Y take their limits from the
    // same spots.
    auto drawn = [&](int i) {
        const float f = i <= Data[0].Room() ? Data[0].Values[i] : 0.0f;
        return std::isfinite(X.Values[i]) && std::isfinite(Y.Values[i]) && !IsEmptySpot(f);
    };
    // The extremes of every spot drawn, values of 0 and below included, as a
    // table load takes them: data with negative values (log ratios) keep
    // their linear axes over all spots, and a spot with a channel of 0 stays
    // within the scale of its log axes (on the axis) instead of falling out
    // of the plot.
    for (int i = 1; i <= n; ++i) {
        const float x = X.Values[i];
        const float y = Y.Values[i];
        if (!drawn(i)) continue;
        X.Max = std::max(X.Max, x);
        X.Min = std::min(X.Min, x);
        Y.Max = std::max(Y.Max, y);
        Y.Min = std::min(Y.Min, y);
    }
    // Range is the natural log of the larger maximum, which is raised to at least 100 first; Range
    // therefore never drops below about 4.6, even with no spot drawn.
    long double r = std::max(X.Max, Y.Max);
    if (r < 100) r = 100;
    Range = std::log(r);
}

// Turns each Y into (Y x Off) to the power SL: with Off 2 and SL 0.5, 50 becomes 100 and then 10.
// When SL is not 1, values without a logarithm (0, negative, NaN) become 1. The limits and Range
// are not recomputed here.
void tScatterPlotData::AdjustRegressionline(float Off, float SL, bool Repaint) {
    tScatterDataSet& Y = Data[2];
    const int n = std::min(Data[1].DP, Y.Room());
    for (int i = 1; i <= n; ++i) {
        float& y = Y.Values[i];
        if (Off != 1) y = y * Off;
        if (SL != 1) y = y > 0 ? float(std::exp(double(SL) * std::log(double(y)))) : 1.0f;
    }
    if (Repaint) RequestRepaint();
}

void tScatterPlotData::DataSimulator() {
    const int n = 6000;
    AllocData(n);
    Randomize();
    for (int s = 0; s <= 2; ++s) Data[ix(s)].DP = n;
    Data[1].Name = "Sim1";
    Data[2].Name = "Sim2";
    Data[0].Name = "Flags";
    for (int i = 1; i <= n; ++i) {
        const double u = RandomUniform();
        const double v = RandomUniform();
        // A double exponential spreads the intensities over decades: u = 0 gives 25, u = 0.5 gives
        // 1628.
        const double a = std::nearbyint(std::exp(std::exp(2 * u + 1)) + 10);
        double b = v + 0.5;
        if (b == 0) b = 1;
        double x, y, f;
        if (i < 2000) {
            x = std::sqrt(a), y = a * b, f = 0;
        } else if (i < 4000) {
            x = a, y = 4 * a * b, f = 4;
        } else {
            // 131072 is 2^17, the bit CalcFilter uses for Quality 2, as the 4 above is its bit for
            // Control 2.
            x = 4 * a, y = a * b, f = 131072;
        }
        Data[1].Values[i] = float(x);
        Data[2].Values[i] = float(y);
        Data[0].Values[i] = float(f);
    }
    RescaleData();
    RequestRepaint();
}

// Moves each cluster's centre to the mean of its members. Members whose number lies outside the
// loaded spots are skipped and do not count in the divisor.
void tScatterPlotData::Recalc_Cluster() {
    const int last = std::min(ClusterNumber, ClusterSlots);
    for (int c = 1; c <= last; ++c) {
        tSpotCluster& C = Cluster[ix(c)];
        long double sx = 0, sy = 0;
        int k = 0;
        for (int m = 1; m <= std::min(C.Count, ClusterMembers); ++m) {
            const int s = C.Members[ix(m)];
            if (s < 1 || s > Data[1].DP || s > Data[2].Room()) continue;
            sx += Data[1].Values[s];
            sy += Data[2].Values[s];
            ++k;
        }
        // A cluster without members keeps its centre.
        if (k == 0) continue;
        C.MeanX = sx / k;
        C.MeanY = sy / k;
    }
}

// With controls 1 and 3 and quality 2 on, this gives "Selected spots : G1,G3,Q2;Selected spots".
std::string tScatterPlotData::SelectionLine() const {
    std::string s = "Selected spots : ";
    for (int n = 1; n <= 15; ++n)
        if (Control[ix(n)]) s += "G" + std::to_string(n) + ",";
    for (int n = 1; n <= 5; ++n)
        if (Quality[ix(n)]) s += "Q" + std::to_string(n);
    return s + ";Selected spots";
}

// A step takes two neighbouring entries, its text and the selection at that time, so the first
// free entry is an odd one, at most 49, and k + 1 stays within 50. Empty text marks a free entry:
// a step added with an empty hs is overwritten by the next.
bool tScatterPlotData::ProcessHistory_Add(const std::string& hs) {
    int k = 0;
    for (int i = 1; i <= 50; ++i)
        if (ProcessHistory[ix(i)].empty()) {
            k = i;
            break;
        }
    // Full: the 25 steps held stay as they are.
    if (k == 0) return false;
    ProcessHistory[ix(k)] = hs;
    ProcessHistory[ix(k + 1)] = SelectionLine();
    return true;
}

// Packs the selection into one mask: bit 0 for normal spots, bits 1 to 15 for the controls, bits
// 16 to 20 for the qualities. Normal spots with control 2 and quality 1 give 1 + 4 + 65536 =
// 65541.
int tScatterPlotData::CalcFilter() const {
    int mask = NormalSpots[1] ? 1 : 0;
    for (int n = 1; n <= 15; ++n)
        if (Control[ix(n)]) mask |= 1 << n;
    for (int k = 1; k <= 5; ++k)
        if (Quality[ix(k)]) mask |= 1 << (15 + k);
    return mask;
}

}  // namespace lw
