// The data store of the two-channel scatter plot: its data sets (flag words,
// X and Y), spot names and label offsets, spot clusters, view and
// normalisation settings, the process history and the data operations
// through which other code hands spots in and takes them out. Plain code: the
// window (viewers/ScatPlot.h) derives from it and binds it to its controls.
#pragma once

#include <functional>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "numeric/StatPack.h"
#include "services/ViewerRecords.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Types.h"

namespace lw {

// One data set: a block of values addressed from index 1, owned by the set.
struct tScatterDataSet {
    bool Allocated = false;
    std::vector<float> Block;       // DP + 250 floats (DP x 4 + 1,000 bytes), zero-filled
    pSingleArray Values = nullptr;  // Block.data(), null when not allocated
    int DP = 0;
    std::string Name;
    float Max = 0;
    float Min = 0;

    tScatterDataSet() = default;
    // A copy owns its own block.
    tScatterDataSet(const tScatterDataSet& o) { *this = o; }
    tScatterDataSet& operator=(const tScatterDataSet& o) {
        if (this == &o) return *this;
        Allocated = o.Allocated;
        Block = o.Block;
        Values = Allocated ? Block.data() : nullptr;
        DP = o.DP;
        Name = o.Name;
        Max = o.Max;
        Min = o.Min;
        return *this;
    }

    // Number of spots the block has room for (0 when not allocated).
    int Room() const { return Allocated ? isize(Block) - 250 : 0; }
    // A new zero-filled block for N spots; DP, name and extremes unchanged.
    void Alloc(int N);
    // Releases the block: not allocated, DP 0, name empty.
    void Release();
};

constexpr int ClusterMembers = 200;
constexpr int ClusterSlots = 100;

struct tSpotCluster {
    int Count = 0;
    std::array<int, ClusterMembers + 1> Members{};  // 1..200
    std::string Name;
    long double MeanX = 0;
    long double MeanY = 0;
};

// Flag word values.
constexpr std::uint32_t EmptySpotMark = 0xF0000000u;
// Whether a flag value marks an empty spot (its top four bits all set).
bool IsEmptySpot(float Flag);
// A flag value rounded to its 32-bit flag word.
std::uint32_t FlagWord(float Flag);
// Logs how many values of a set were not finite numbers (nothing for 0):
// such values stay in the set but out of its range and the plot.
void LogNonFinite(const std::string& SetName, int Count);

// The axis scaling of the last paint, which the mouse mapping reads.
struct tScatterScales {
    long double xMin = 0, xMax = 2, yMin = 0, yMax = 2;
    long double XScale = 1, YScale = 1;  // pixels per unit (per ln unit on a log axis)
};

constexpr int MaxSpotNames = 250000;
constexpr int HistorySlots = 52;  // ProcessHistory[0..51]

class tScatterPlotData {
public:
    tScatterPlotData();
    virtual ~tScatterPlotData() = default;
    tScatterPlotData(const tScatterPlotData&) = delete;
    tScatterPlotData& operator=(const tScatterPlotData&) = delete;

    int SubGridNumber = 0;
    int Calling_Application = 0;
    int MaxProcessSteps = 50;
    int MouseX = 0;
    int MouseY = 0;
    int BoxPenWidth = 1;
    int LinePenWidth = 1;
    int FontSize = 10;
    int MaxDataSets = 48;
    int Mode = 0;
    int NormMethod = 0;
    int NormSEQITWindow = 250;
    int NormFrameNumber = 0;
    int NormFrameOverlap = 0;
    int TheAxes = 0;
    int BoxDiameter = 2;
    int MBoxDiameter = 3;
    int DP2Process = 0;
    int CalcMode = 2;
    int GraphX1 = 60;
    int GraphY1 = 60;
    int GraphX2 = 100;
    int GraphY2 = 100;
    int ClusterNumber = 0;
    int Zoom = 1;
    int SelectionObject = 0;
    long double TheMax = 0;
    long double Slope = 0;
    long double Intercept = 0;
    long double Vol1 = 0;
    long double Vol2 = 0;
    long double SDev = 0;
    long double MeanRatio = 0;
    long double MedianRatio = 0;
    std::array<bool, 33> NormalSpots{};
    std::array<bool, 33> Control{};
    std::array<bool, 33> Quality{};
    std::array<bool, 33> ViewNormalSpots{};
    std::array<bool, 33> ViewControl{};
    std::array<bool, 33> ViewQuality{};
    std::array<tScatterDataSet, 49> Data{};
    std::array<tScatterDataSet, 49> NormLines{};
    // Label offset of each spot's name (low 16 bits x, high 16 bits y, 10,000
    // added to a negative offset); SpotRoom + 250 entries.
    std::vector<std::int32_t> hCommentLocation;
    pHistogram CommentLocation = nullptr;
    std::array<std::string, 17> ControlName{};
    // Spot names, entries 1..; NameRoom + 1,000 entries.
    std::vector<tShortString> hComments;
    pComments Comments = nullptr;
    bool AddCluster = false;
    long double XOff = 0;
    long double YOff = 0;
    std::array<tSpotCluster, ClusterSlots + 1> Cluster{};
    long double Range = 0;
    TRect SelectionRect{-1, -1, -1, -1};
    // The user's axis choice: entry 1 X, entry 2 Y logarithmic.
    std::array<bool, 3> LinLog{};
    // The axis kind that the last paint showed (an axis with negative values
    // is shown linear whatever LinLog says); the mouse mapping and the axis
    // histogram read this one.
    std::array<bool, 3> ShownLog{};
    tScatterScales Scales;
    std::array<bool, 3> Rip{};
    std::array<std::string, 3> AxesName{};
    int Source = 1;
    bool Starting = true;
    bool SymmetricScaling = true;
    bool ViewRegulation = true;
    float RatioThresholding_Threshold = 1;
    int RatioThresholding_WindowSize = 100;
    std::array<std::string, HistorySlots> ProcessHistory{};
    std::string TheProcessHistory;
    std::string OldHint;
    HWND MainHandle = 0;
    std::string LastNormMethod;
    std::string LocalIniFileName;
    std::string TargetFileName;
    bool NeedleSpecificNormalisation = false;
    int TargetColumn1 = 0;
    int TargetColumn2 = 0;
    int TargetColumn3 = 0;
    int TargetColumn4 = 0;
    int TargetColumn5 = 0;
    int FlagColumn = 0;
    // Line number (1-based, in TargetFileName) of every spot's source line,
    // entries 1..; 0 = unknown. Set by whoever hands the spots over; moves
    // with its spot when spots are reordered.
    std::vector<int> SourceLine;

    // ---- Data operations ----------------------------------------------------

    // New zero-filled blocks for sets 0, 1, 2 and the label offsets, each for
    // DP spots; the sets' DP, names and extremes are left to the caller.
    void AllocData(int DP);
    // A new, empty spot-name block with room for DP + 1,000 names.
    void AllocComments(int DP);
    // Takes SA[1..DP] (zeros when SA is null) as set aSet (0, 1, 2).
    void GetData(const pSingleArray& SA, int DP, int aSet, const std::string& aName);
    // As GetData into the set's existing block. False, and nothing changed,
    // when the set has no block with room for DP values.
    bool GetData1(const pSingleArray& SA, int DP, int aSet, const std::string& aName);
    // Copies values 1..DP of set aSet into SA. False, and nothing copied, when
    // the set is not allocated or holds fewer than DP values.
    bool PutData(const pSingleArray& SA, int DP, int aSet) const;
    // Reorders all spots by the values of set aSet (ascending for Mode 1,
    // else descending); flag word, X, Y, name and label offset move together.
    // Sorts the spots by set aSet (Mode 1 ascending); with Stop, asked as
    // the sort goes (see PivotSortStoppable), false when it stopped, the
    // spots as they were.
    bool RipIT(int aSet, int Mode, const std::function<bool(std::uint64_t)>& Stop = {});
    // Name of spot Index := the first 255 characters of hs. False, and
    // nothing written, for an Index outside 1..DP of set 1 or the name block.
    bool GetSpotNames(const std::string& hs, int Index);
    void GetControlName(const std::string& hs, int Index);
    // Label offsets of spots 1..aDP from aCommentLocation[1..aDP]. False, and
    // nothing copied, when the offsets block has no room for aDP spots.
    bool GetCommentLocation(const pHistogram& aCommentLocation, int aDP);
    // Takes the grid record of an imaging host; nothing in this program
    // calls it.
    void GetGrid(const tGrids& Grid, int DP);
    // X and Y extremes over every spot with finite values, as a table load
    // takes them (values of 0 and below included; an axis with a value below
    // 0 is then shown linear); empty spots never count. Range.
    void RescaleData();
    // Y := Y x Off (Off not 1), then Y := Y ^ SL (SL not 1; 1 for Y <= 0).
    void AdjustRegressionline(float Off, float SL, bool Repaint);
    // 6,000 simulated spots in three groups.
    void DataSimulator();

    // ---- Clusters and history -----------------------------------------------

    // Centre of every cluster with members from its members' X and Y.
    void Recalc_Cluster();
    // Adds a normalisation step and the line naming the reference groups.
    // The history holds 25 steps; a later step is not recorded (false).
    bool ProcessHistory_Add(const std::string& hs);
    // "Selected spots : G1,...Q2;Selected spots" from Control and Quality.
    std::string SelectionLine() const;
    // The reference mask: bit 0 normal spots, bits 1..15 control groups,
    // bits 16..20 quality classes.
    int CalcFilter() const;

    // The source line of every spot: Lines[0] belongs to spot 1.
    void SetSourceLines(const std::vector<int>& Lines);
    // Grows sets 0..2, the label offsets, the names and the source lines to
    // room for N spots at least, keeping their contents.
    void EnsureRoom(int N);

    // Asks the window for a repaint (nothing without one).
    void NeedRepaint() { RequestRepaint(); }
    // A selection notice for the imaging host (4002 marks cleared by a
    // click, 4003 by a drag, 4012 spot marked, 4021 selection done); the
    // window sends it when no table program opened the plot.
    virtual void Notify(int /*code*/, int /*arg*/) {}

    // Spot count of set 1 (the spots of the plot).
    int SpotCount() const { return Data[1].DP; }
    // Room of the label-offset and name blocks (spots).
    int OffsetRoom() const { return hCommentLocation.empty() ? 0 : isize(hCommentLocation) - 250; }
    int NameRoom() const { return hComments.empty() ? 0 : isize(hComments) - 1000; }

protected:
    // Repaint request of the data operations; the window paints.
    virtual void RequestRepaint() {}
    void AllocOffsets(int DP);
};

}  // namespace lw
