// SpotNorm: normalisation and thresholding of two-channel spot data.
//
// Two intensity vectors (channel 1 and channel 2) of N spots and one flag
// word per spot, all 1-based (index 0 unused, as the other value vectors of
// StatPack). The routines work in place on the caller's vectors.
//
// Flag word (an integer; bits):
//   bit 0        the spot is selected (marked)
//   bits 1..15   control groups 1..15
//   bits 16..20  quality classes 1..5
//   none of bits 0..20 set: a normal spot
//   four top bits all set (word and $F0000000 = $F0000000): no spot at this
//   position; never selected.
//
// Selection mask: bit 0 selects the normal spots, bits 1..20 the spots that
// carry the same group or quality bit.
//
// The frame mark of Norm_Framed (the spots of the frame being processed) is
// kept in a vector beside the flags, so that no flag word changes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "numeric/StatPack.h"

namespace lw {

// 1-based flag words.
using pSpotFlags = std::int32_t*;

constexpr std::int32_t SpotSelectedBit = 1;
constexpr std::int32_t SpotClassBits = 0x1FFFFF;         // bits 0..20
constexpr std::int32_t SpotGroupQualityBits = 0x1FFFFE;  // bits 1..20
constexpr std::uint32_t NoSpotBits = 0xF0000000u;

// True for a word that marks a position without a spot.
bool Spot_IsNoSpot(std::int32_t Word);
// True for a normal spot (none of bits 0..20 set).
bool Spot_IsNormal(std::int32_t Word);
// True when neither channel value is missing (NaN, an infinity): only such a
// spot can be a reference spot or take part in a statistic.
bool Spot_HasValues(float Ch1, float Ch2);
// The standard selection rule: the word is not a no-spot word, both channel
// values are non-zero numbers, and (Mask > 0 and Mask and Word > 0) or (Mask bit 0 is
// set and the spot is normal).
bool Spot_StandardSelected(float Ch1, float Ch2, std::int32_t Word, std::int32_t Mask);

// What a long run reports: log lines, and the progress window ("Normalizing")
// opened with its maximum, advanced and closed. Events lets the window's
// events through (Esc, a close) about ten times a second while a long run
// goes on. Every member may be empty.
//
// The long runs (Norm_Framed, Norm_SlidingWindow, the thresholds) poll the
// abort flag as they go: stopped, they return false and leave the channels,
// the flags and the curve as they were.
struct tNormReport {
    std::function<void(const std::string& Line)> Log;
    std::function<void(const std::string& Title, int Max)> ProgressOpen;
    std::function<void(int Position)> Progress;
    std::function<void()> ProgressClose;
    std::function<void()> Events;
};

// Title of the progress window of the sliding-window and threshold runs.
inline constexpr const char* NormProgressTitle = "Normalizing";

// The frame table of the last framed run: record 0's first value is the
// number of frames (0 below 2); record k (k >= 1): first position, last
// position (in the full intensity order), channel ratio of the frame, second
// value of Norm_ChannelRatio (channel-1 sum for volume normalisation). It
// grows to the number of frames.
using tNormFrame = std::array<float, 11>;
extern std::vector<tNormFrame> NormFrames;

// The channel ratio of the selected spots; the channels are unchanged.
// Selected: (Mask bit 0 set and the spot normal) or (the word carries a group
// or quality bit and Mask and word > 0); never a no-spot word; with
// InFrameOnly > 0 only spots marked in InFrame (1-based, may be null: none).
// Method 1 (total volume): Out1, Out2 the channel sums, Ratio = Out1 / Out2
// (1 unless both are positive). Method 2 (mean ratio), 3 (median ratio):
// Ratio over the selected spots whose channel 2 is positive. Method 10
// (log-log regression of ln Ch2 on ln Ch1, values <= 0 taken as 0): Ratio =
// intercept, Out1 = slope, Out2 = R, Rc = the centred correlation, and a log
// line "Regression coefficient = " with R (%10.3f). Other methods write
// nothing.
void Norm_ChannelRatio(const pSingleArray& Ch1, const pSingleArray& Ch2, const pSpotFlags& Flags, int N, int Method,
                       std::int32_t Mask, int InFrameOnly, float& Ratio, float& Out1, float& Out2, float& Rc,
                       const std::uint8_t* InFrame = nullptr, const tNormReport* Report = nullptr);

// Normalises both channels in place, frame by frame (methods 1, 2, 3, 10).
// Frames: -1000..-1 grid blocks of N div |Frames| spots in index order
// (Frames becomes |Frames|); 2..100,000 intensity frames of the selected
// spots with OverlapPercent overlap; anything else one frame. Method 10 sets
// Frames to 0 and maps channel 1 onto channel 2 by two rounds of the log-log
// fit; Correlation then receives the centred correlation of the last fit.
// ScaleToMin = 1 divides both channels by the smallest positive value of
// either among the spots with both channels positive. The flag words come out
// unchanged.
bool Norm_Framed(const pSingleArray& Ch1, const pSingleArray& Ch2, const pSpotFlags& Flags, int N, int Method,
                 std::int32_t Mask, int& ScaleToMin, int& Frames, float& OverlapPercent, float& Target1, float& Target2,
                 float& Correlation, const tNormReport* Report = nullptr);

// Scales channel 2 so that the spread of ln(Ch1 / Ch2) over the selected
// spots (standard rule, both channels positive) becomes 1; logs "Global
// variance =" (%7.3f) " (selected spots only)". With a variance <= 0 (fewer
// than two values, or a spread no larger than single-precision rounding)
// nothing changes.
void Norm_GlobalVariance(const pSingleArray& Ch1, const pSingleArray& Ch2, const pSpotFlags& Flags, int N,
                         std::int32_t Mask, const tNormReport* Report = nullptr);

// Windowed normalisation of channel 1 along the intensity order: methods 103
// (mean), 104 (local regression), 105 (median), 106 (volume), 108 (mode).
// Window 0 becomes 200, below 2 becomes 2 (written back); a window of c or
// more selected spots holds all of them. Positions and Factors (may be null)
// receive, per selected spot w = 1..c in intensity order, its intensity
// (Ch1 x Ch2 before the run) and its window factor (methods 103, 105, 106,
// 108): the normalisation curve; Positions[0] = c. They are resized to c + 1
// entries. Channel 2 and the flags are not changed.
bool Norm_SlidingWindow(const pSingleArray& Ch1, const pSingleArray& Ch2, const pSpotFlags& Flags,
                        tSingleArray* Positions, tSingleArray* Factors, int N, int Method, std::int32_t Mask,
                        int& Window, const tNormReport* Report = nullptr);

// Sets bit 0 of the spots whose value lies farther than Factor standard
// deviations from the centre of their sliding window, clears it otherwise.
// ValueMode 1: channel 2; 2: ln(Ch1 / Ch2) (10 / -10 when only channel 1 /
// only channel 2 is positive, 0 when neither). SortFlag 1: windows along
// intensity, else along index order. Method 1 mean, 3 median, 4 volume ratio
// as the centre; other methods mark nothing. Mask 0 selects every spot with
// both channels non-zero.
bool Norm_DynamicThreshold(const pSingleArray& Ch1, const pSingleArray& Ch2, const pSpotFlags& Flags, int N, int Method,
                           std::int32_t Mask, int& ValueMode, int& SortFlag, int& Window, float& Factor,
                           const tNormReport* Report = nullptr);

// Norm_DynamicThreshold with the log ratio as value and intensity order.
bool Norm_RatioThreshold(const pSingleArray& Ch1, const pSingleArray& Ch2, const pSpotFlags& Flags, int N, int Method,
                         std::int32_t Mask, int& Window, float& Factor, const tNormReport* Report = nullptr);

// Rescales both channels so that the means of the control spots (groups of
// the comma-separated list Groups, 1..15) become Target. Mean1, SD1, Mean2,
// SD2 receive the control spots' statistics (a mean of 0 becomes 1).
// Returns 0.
int Norm_ControlCompensation(const pSingleArray& Ch1, const pSingleArray& Ch2, const pSpotFlags& Flags, int N,
                             float Target, const std::string& Groups, float& Mean1, float& SD1, float& Mean2,
                             float& SD2);

}  // namespace lw
