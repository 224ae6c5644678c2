// Two-group comparison: a Kolmogorov-Smirnov test on channel histograms of
// the two groups (or on two histograms given directly), a two-sample t-test
// with the descriptive statistics of both groups, and a median test of any
// number of groups.
//
// Values travel as 1-based single-precision arrays (element 0 unused) with
// the count beside them. A run with an empty group is refused: it sets
// Refused, changes no result field and returns NaN.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

namespace lw {

// A list of dynamic single arrays, each 1-based.
using tSingleMatrix = std::vector<std::vector<float>>;

class tTwoClassTest {
public:
    // Per-group fields are indexed by group number (1 and 2).
    using tGroupValues = std::array<float, 11>;

    void* ParentHandle = nullptr;
    void* ParentObject = nullptr;
    void* InfoMemo = nullptr;
    int Method = 0;
    bool ViewResults = false;
    std::array<int, 11> N{};
    // Effective group sizes for the KS scaling; above 0 replaces the count.
    std::array<int, 11> NP{};
    // Values of each group that are not numbers (NaN, infinite), left out of
    // the last run on values; the group sizes count only the others.
    std::array<int, 11> LeftOut{};
    tGroupValues AMean{}, sVar{}, SDev{}, SEM{}, Skew{}, Kurtosis{};
    tGroupValues Median{}, MAD{};
    tGroupValues Min{}, Max{};
    tSingleMatrix Data;
    std::array<std::vector<float>, 4> Histo;
    std::array<std::vector<float>, 4> EDF;
    long double KS_D = 0;
    long double KS_CA = 0;
    long double KS_P = 0;
    long double KS_Y1 = 0;
    long double KS_Y2 = 0;
    long double KS_MaxChannel = 0;
    int KS_ChannelNumber = 100;
    float ttest_t = 0;
    float ttest_p = 0;  // one-tailed
    float ttest_DF = 0;
    // Set by a run that was refused (a group without values); cleared by
    // every run that computes.
    bool Refused = false;

    // Method 3 (both low bits) makes the 100-channel histograms.
    void Init(int aMethod, bool aViewResults);
    void InitHistograms(int CN);
    void Free();

    // Mode 0: the arrays hold values; mode 1: they hold histograms of
    // KS_ChannelNumber channels (elements 1..C; shorter arrays use their own
    // length). Returns KS_P: the two-sided asymptotic Kolmogorov probability
    // of KS_CA. The result windows are not opened here.
    float RunTest_KS(int Mode, std::span<const float> Data1, std::span<const float> Data2, int aN1, int aN2);
    // Descriptive statistics and Welch's t-test; callers read the fields.
    float RunTest_ttest(std::span<const float> Data1, std::span<const float> Data2, int aN1, int aN2);
};

// Two-sided Kolmogorov probability Q(x) = 2 sum_{k>=1} (-1)^(k-1) exp(-2 k^2
// x^2), in [0, 1].
double KolmogorovProb(double X);

// The count of NaN and infinite values among Values[1..N].
int NonFinite(std::span<const float> Values, int N);
// The extremes of the finite values among Values[1..N] (1e9 and -1e9 when
// there is none).
void ArrayMinMax(std::span<const float> Values, int N, float& aMin, float& aMax);
// Bins Values[1..N] into Histo[0..C] by rounding (v - aMin) / Step; values
// below aMin count as aMin, values above aMax raise it. Values that are not
// numbers are left out; Normalise divides every channel by the count of the
// others. Returns how many were left out.
int FillHistogram(std::span<const float> Values, std::span<float> Histo, int N, int C, float aMin, float Step,
                  float& aMax, bool Normalise);
// EDF[i] := Histo[0] + ... + Histo[i] for i = 0..C (single precision).
void CumulateHistogram(std::span<const float> Histo, std::span<float> EDF, int C);
// Median test of G groups, Groups[g][1..Counts[g]] for g = 1..G (Groups and
// Counts indexed from 1). Returns the probability; Report gets the text.
float MedianTest(const tSingleMatrix& Groups, int G, std::span<const int> Counts, std::string& Report);

}  // namespace lw
