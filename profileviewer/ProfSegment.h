// Segmentation of a profile into segments of constant level: valley points of
// the profile are the candidate boundaries, each is tested as a boundary
// between the levels on its two sides, the strong ones are kept, and every
// segment gets the mean of its values. Plain code over values and a chart;
// the window asks for the settings.
//
//   SegmentationParams.Method = 2;           // two-class t-test
//   SegmentationParams.Threshold = 5;        // keep boundaries with p < 1e-5
//   std::vector<float> steps = SegmentProfile(values, SegmentationParams);
//
// The settings (all 0 at start):
//   Method       1 Sen & Srivastava: the two parts' means compared with the
//                spread of both parts taken together (no change assumed);
//                2 two-class t-test (Student, pooled variance); 3 maximum
//                likelihood (likelihood ratio of one level against two,
//                chi-square with one degree of freedom); 4 circular binary
//                segmentation (see CircularBinarySegmentation; the other
//                settings have no effect on it); 0 the plain valley test:
//                v = |qL / nL + qR / nR| of the two parts' sums of squared
//                deviations q and counts n, t = |mL - mR| / sqrt(v), Student
//                with nL + nR degrees of freedom; valleys at 0 are no
//                candidates, and width, shift and threshold have no effect
//                (the boundaries are the scores above their mean).
//   SampleMode   recorded, no effect.
//   FilterWidth  above 0: each side of a candidate is this many points
//                next to it; 0: the points up to the neighbouring candidates.
//   WindowShift  above 1: of two boundaries closer than this many points only
//                the stronger stays.
//   Threshold    above 0: a boundary stays when -log10 p exceeds it; 0: when
//                its score is above the mean score of all candidates.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "toolkit/chart/Chart.h"
#include "toolkit/core/AbortFlag.h"

namespace lw {

struct tSegmentationParams {
    float Method = 0;
    float SampleMode = 0;
    float FilterWidth = 0;
    float WindowShift = 0;
    float Threshold = 0;
};
// Shared by every viewer, the dialog and the macro language.
extern tSegmentationParams SegmentationParams;

// The dialog's five texts, as last confirmed.
struct tSegmentationTexts {
    std::string Method = "2-class t-test";
    std::string SampleMode = "1";
    std::string FilterWidth = "30";
    std::string WindowShift = "1";
    std::string Threshold = "1";
};
extern tSegmentationTexts SegmentationTexts;

// The settings from the dialog's texts: the method by its name (a text
// naming none keeps the method), "all" sample mode 0 (else 1), width and
// shift rounded, threshold as read; unreadable numbers are 0.
void ApplySegmentationTexts(const tSegmentationTexts& Texts, tSegmentationParams& Params);
// "method|sample mode|width|shift|threshold" and back; pieces missing from
// the stored text keep their texts.
std::string JoinSegmentationTexts(const tSegmentationTexts& Texts);
void SplitSegmentationTexts(const std::string& Stored, tSegmentationTexts& Texts);
// The stored texts under RegKey + "\System" ("TransformData_Segmentation");
// a missing key or an empty value leaves Texts. Saving creates the key;
// false when the store fails.
void LoadSegmentationTexts(const std::string& RegKey, tSegmentationTexts& Texts);
bool SaveSegmentationTexts(const std::string& RegKey, const tSegmentationTexts& Texts);

// Probability that position b (1-based, a < b < c) is no boundary between
// the level of a..b-1 and that of b+1..c of Y (Y[1..n]; Y[0] unused).
double BoundaryProbability(std::span<const float> Y, int A, int B, int C, const tSegmentationParams& Params);

// The valley marks of Values (0-based, n values; negative values and values
// that are not numbers count as 0): 1-based positions j in 2..n-1 with
// Y[j-1] >= Y[j] < Y[j+1], valleys at 0 included when AtZero (all methods
// but 0); the mark of a flat floor moves to the floor's middle when the
// floor rises on its left, and goes when it falls there.
std::vector<int> SegmentationMarks(std::span<const float> Values, bool AtZero = true);

// The step profile of Values (0-based, n values): negative values and values
// that are not numbers count as 0; every point holds the mean of its segment.
// Method 4 cuts by circular binary segmentation on the values as they are;
// a value that is not a number stays so.
// Boundaries, when given, gets the first position of every segment after the
// first (1-based). Every method polls the abort flag through Poll (null: a
// poll of its own); stopped, the result is not to be used (Poll->Stopped()).
std::vector<float> SegmentProfile(std::span<const float> Values, const tSegmentationParams& Params,
                                  std::vector<int>* Boundaries = nullptr, tAbortPoll* Poll = nullptr);

// Circular binary segmentation (Olshen, Venkatraman et al. 2004): a segment
// is searched for the arc (i, j] whose mean differs most from the rest of
// the segment (the arc joined end to start, so a change at one end is an arc
// too); the largest statistic is tested against the largest statistic of
// random permutations of the segment's values (from the program's seedable
// random source); when significant, an arc touching an end of the segment
// cuts it once, and an arc inside cuts it at each end whose piece differs
// significantly from its neighbour (a piece smaller than MinWidth never
// does), and every part is searched again. Values are used as they are (log
// ratios are negative); values that are not numbers are left out and stay
// out.
struct tCBSOptions {
    double Alpha = 0.01;       // significance level of a cut
    int Permutations = 10000;  // permutations per test
    int MinWidth = 2;          // smallest piece a cut leaves, in points
    // Polled as the tests go (may be null); stopped, the result is empty.
    tAbortPoll* Poll = nullptr;
};
// The 0-based starts of the segments after the first, in order, as indices
// into Values (a start is a value that is a number).
std::vector<int> CircularBinarySegmentation(std::span<const float> Values, const tCBSOptions& Options = {});

// Segments the chart's first series and adds the step profile as a new line
// series (x values of the first series). False, and nothing added, without a
// series. Log gets the notes of the run.
// The run polls the abort flag through Poll (its own one when none is given):
// stopped, nothing is added, Log says so and the result is false.
bool DoSegmentation(TChart& Chart, const tSegmentationParams& Params, std::vector<std::string>& Log,
                    tAbortPoll* Poll = nullptr);

}  // namespace lw
