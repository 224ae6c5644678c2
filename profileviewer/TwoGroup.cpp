/*
 * Judges whether groups of numbers differ, by three separate routes. The Kolmogorov-Smirnov run
 * puts both groups on one scale of channels, turns the channel shares into running sums and
 * converts the largest gap between the two curves into a probability. The t-test run computes
 * means, then moments, then hands both to Welch's test. These two runs share the fields of one
 * object, where results stay until a later run overwrites them, while the median test keeps no
 * state and returns its details as text. Counts passed in are cut to what the arrays really hold
 * before a value is read.
 */
#include "profileviewer/TwoGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "numeric/CellValue.h"
#include "numeric/StatPack.h"
#include "numeric/fmath.h"
#include "toolkit/core/Index.h"

namespace lw {

namespace {

// The count of values a 1-based array can hold, at most N.
int Count(std::span<const float> A, int N) { return std::clamp(N, 0, std::max(0, isize(A) - 1)); }

std::string General(double X) { return FormatCellGeneral(X, 15); }

}  // namespace

int NonFinite(std::span<const float> Values, int N) {
    int n = 0;
    for (int i = 1; i <= Count(Values, N); ++i) n += std::isfinite(at(Values, i)) ? 0 : 1;
    return n;
}

void tTwoClassTest::Init(int aMethod, bool aViewResults) {
    N[1] = N[2] = 0;
    NP[1] = NP[2] = 0;
    ParentHandle = nullptr;
    ParentObject = nullptr;
    InfoMemo = nullptr;
    Method = aMethod;
    ViewResults = aViewResults;
    KS_ChannelNumber = 100;
    // Only a method with both low bits set gets its histograms here; RunTest_KS makes them itself
    // when it finds them too short.
    if ((aMethod & 3) == 3) InitHistograms(100);
}

void tTwoClassTest::InitHistograms(int CN) {
    // At least one channel, because RunTest_KS divides the value range by this number.
    KS_ChannelNumber = std::max(CN, 1);
    for (int g = 1; g <= 2; ++g) {
        // resize zeroes only the elements it adds, so old contents survive a second call;
        // RunTest_KS clears the channels it uses.
        at(Histo, g).resize(ix(KS_ChannelNumber + 10), 0.0f);
        at(EDF, g).resize(ix(KS_ChannelNumber + 10), 0.0f);
    }
}

void tTwoClassTest::Free() {
    if ((Method & 3) != 3) return;
    for (int g = 1; g <= 2; ++g) {
        at(Histo, g).clear();
        at(EDF, g).clear();
    }
}

double KolmogorovProb(double X) {
    // Written as a negation so that NaN also takes this exit and never reaches the divisions by X.
    if (!(X > 0)) return 1.0;
    double p;
    if (X < 1.18) {
        // Jacobi theta form of the distribution function, which converges
        // fast for small X: P(K <= x) = sqrt(2 pi)/x sum exp(-(2k-1)^2 pi^2 / (8 x^2)).
        const double w = std::numbers::pi * std::numbers::pi / (8.0 * X * X);
        double s = 0;
        // k takes the odd numbers 1 to 9 directly, so k * k is the (2k-1)^2 of the formula. For X
        // = 1, w is 1.2337, the sum 0.2912 and p = 1 - 2.5066 * 0.2912 = 0.27.
        for (int k = 1; k <= 9; k += 2) s += std::exp(-k * k * w);
        p = 1.0 - std::sqrt(2.0 * std::numbers::pi) / X * s;
    } else {
        double s = 0, sign = 1;
        // Terms alternate in sign and shrink quickly: at X = 1.18 the first is 0.0617 and the
        // second about 0.000015, giving p = 0.123. The loop normally ends at the size test long
        // before k reaches 100.
        for (int k = 1; k <= 100; ++k) {
            const double term = std::exp(-2.0 * k * k * X * X);
            s += sign * term;
            sign = -sign;
            if (term < 1e-17) break;
        }
        p = 2.0 * s;
    }
    return std::clamp(p, 0.0, 1.0);
}

float tTwoClassTest::RunTest_KS(int Mode, std::span<const float> Data1, std::span<const float> Data2, int aN1,
                                int aN2) {
    const int n1 = Count(Data1, aN1), n2 = Count(Data2, aN2);
    if (n1 < 1 || n2 < 1) {
        Refused = true;
        return std::numeric_limits<float>::quiet_NaN();
    }
    Refused = false;
    LeftOut[1] = LeftOut[2] = 0;
    const int C = KS_ChannelNumber;
    // Covers an object whose Init made no histograms, one that was freed, and a channel number
    // raised since; channels 0..C are needed, hence C + 1 elements.
    if (isize(at(Histo, 1)) < C + 1 || isize(at(Histo, 2)) < C + 1) InitHistograms(C);
    ArrayMinMax(Data1, n1, Min[1], Max[1]);
    ArrayMinMax(Data2, n2, Min[2], Max[2]);
    const float lo = std::min(Min[1], Min[2]);
    // Not const because FillHistogram takes the upper limit by reference and may raise it.
    float hi = std::max(Max[1], Max[2]);
    // Half the range first: the full one may exceed the largest float.
    const float step = (hi / 2 - lo / 2) / static_cast<float>(C) * 2;
    // Non-finite entries are counted only for values. The check for a group without any number
    // must come before binning, since ArrayMinMax then leaves its start values 1e9 and -1e9 as
    // that group's limits.
    if (Mode == 0) {
        LeftOut[1] = NonFinite(Data1, n1);
        LeftOut[2] = NonFinite(Data2, n2);
        if (LeftOut[1] == n1 || LeftOut[2] == n2) {  // a group without numbers
            Refused = true;
            return std::numeric_limits<float>::quiet_NaN();
        }
    }
    // When all values are equal the step is 0 and nothing can be binned; the two groups then
    // coincide, which is a probability of 1.
    if (!(step > 0) || !std::isfinite(step)) {
        KS_P = 1;
        return 1.0f;
    }
    // FillHistogram adds to what the channels hold, so counts of an earlier run would leak into
    // this one without the clearing.
    for (int g = 1; g <= 2; ++g) std::fill(at(Histo, g).begin(), at(Histo, g).begin() + C + 1, 0.0f);
    if (Mode == 1) {
        const std::span<const float> data[3] = {{}, Data1, Data2};
        const int counts[3] = {0, n1, n2};
        for (int g = 1; g <= 2; ++g) {
            auto& h = at(Histo, g);
            // Ready-made histograms are scaled to a sum of 1, which makes groups of different size
            // comparable. Channel 0 stays 0, and a histogram with no positive total is left
            // unscaled.
            double total = 0;
            for (int i = 1; i <= std::min(C, counts[g]); ++i) {
                at(h, i) = at(data[g], i);
                total += at(h, i);
            }
            if (total > 0)
                for (int i = 0; i <= C; ++i) at(h, i) = static_cast<float>(at(h, i) / total);
        }
    } else {
        // Both groups get the same lo and step, so channel i stands for the same value in each and
        // the curves can be compared channel by channel.
        FillHistogram(Data1, at(Histo, 1), n1, C, lo, step, hi, true);
        FillHistogram(Data2, at(Histo, 2), n2, C, lo, step, hi, true);
    }
    CumulateHistogram(at(Histo, 1), at(EDF, 1), C);
    CumulateHistogram(at(Histo, 2), at(EDF, 2), C);
    KS_D = 0;
    for (int i = 0; i <= C; ++i) {
        const long double d = std::fabs(static_cast<long double>(at(at(EDF, 1), i)) - at(at(EDF, 2), i));
        // The strict comparison keeps the lowest channel among equal gaps. Its position is turned
        // back into a value: with lo = 0 and step = 0.5, channel 7 is reported as 3.5.
        if (d > KS_D) {
            KS_D = d;
            KS_MaxChannel = static_cast<long double>(i) * step + lo;
            KS_Y1 = at(at(EDF, 1), i);
            KS_Y2 = at(at(EDF, 2), i);
        }
    }
    const long double size1 = NP[1] > 0 ? NP[1] : aN1 - LeftOut[1];
    const long double size2 = NP[2] > 0 ? NP[2] : aN2 - LeftOut[2];
    // Scales the gap by the effective sample size. Two groups of 100 give sqrt(10000 / 200) =
    // 7.07, so a gap of 0.2 becomes 1.414 and the probability about 0.037.
    KS_CA = KS_D * std::sqrt(size1 * size2 / (size1 + size2));
    KS_P = KolmogorovProb(static_cast<double>(KS_CA));
    return static_cast<float>(KS_P);
}

float tTwoClassTest::RunTest_ttest(std::span<const float> Data1, std::span<const float> Data2, int aN1, int aN2) {
    const int n1 = Count(Data1, aN1), n2 = Count(Data2, aN2);
    if (n1 < 1 || n2 < 1) {
        Refused = true;
        return std::numeric_limits<float>::quiet_NaN();
    }
    Refused = false;
    // The means come first because Stat_Moments takes them as input, and the Welch test in turn
    // needs the deviations it delivers.
    AMean[1] = Stat_MeanOf(Data1, n1);
    AMean[2] = Stat_MeanOf(Data2, n2);
    Stat_Moments(Data1, n1, 1, AMean[1], sVar[1], SDev[1], Skew[1], Kurtosis[1], SEM[1]);
    Stat_Moments(Data2, n2, 1, AMean[2], sVar[2], SDev[2], Skew[2], Kurtosis[2], SEM[2]);
    Stat_WelchTTest(1, ttest_t, ttest_p, static_cast<float>(n1), AMean[1], SDev[1], static_cast<float>(n2), AMean[2],
                    SDev[2], ttest_DF);
    if (!(ttest_DF > 0)) {  // one value per group: no test
        Refused = true;
        return std::numeric_limits<float>::quiet_NaN();
    }
    return ttest_p;
}

void ArrayMinMax(std::span<const float> Values, int N, float& aMin, float& aMax) {
    aMin = 1e9f;
    aMax = -1e9f;
    for (int i = 1; i <= Count(Values, N); ++i) {
        const float v = at(Values, i);
        if (!std::isfinite(v)) continue;
        if (v < aMin) aMin = v;
        if (v > aMax) aMax = v;
    }
}

int FillHistogram(std::span<const float> Values, std::span<float> Histo, int N, int C, float aMin, float Step,
                  float& aMax, bool Normalise) {
    N = Count(Values, N);
    C = std::min(C, isize(Histo) - 1);
    // Nothing is binned when there are no values, no channels or no usable scale; the histogram
    // stays as it was.
    if (N < 1 || C < 0 || !(Step > 0) || !std::isfinite(aMin)) return 0;
    int leftOut = 0;
    for (int i = 1; i <= N; ++i) {
        float v = at(Values, i);
        if (!std::isfinite(v)) {
            ++leftOut;
            continue;
        }
        if (v < aMin) v = aMin;
        if (v > aMax) aMax = v;
        // nearbyint rounds halves to the even neighbour; values past the
        // range stay in the last channel. The difference is taken in double
        // so that the widest float range does not overflow.
        const double channel = std::nearbyint((static_cast<double>(v) - aMin) / Step);
        // With aMin = 0 and Step = 2, the value 5 gives 2.5 and lands in channel 2, while 7 gives
        // 3.5 and lands in channel 4. The comparison with C precedes the conversion, so a double
        // too large for int is never cast.
        const int c = channel >= C ? C : static_cast<int>(std::max(channel, 0.0));
        at(Histo, c) += 1.0f;
    }
    // Shares refer to the binned values only, so channels that started at zero add up to 1 even
    // when some entries were skipped.
    const int counted = N - leftOut;
    if (Normalise && counted > 0)
        for (int i = 0; i <= C; ++i) at(Histo, i) /= static_cast<float>(counted);
    return leftOut;
}

void CumulateHistogram(std::span<const float> Histo, std::span<float> EDF, int C) {
    C = std::min({C, isize(Histo) - 1, isize(EDF) - 1});
    float s = 0;
    for (int i = 0; i <= C; ++i) {
        s += at(Histo, i);
        at(EDF, i) = s;
    }
}

float MedianTest(const tSingleMatrix& Groups, int G, std::span<const int> Counts, std::string& Report) {
    G = std::min({G, isize(Groups) - 1, isize(Counts) - 1});
    long total = 0, invalid = 0;
    std::vector<float> pooled;
    for (int g = 1; g <= G; ++g) {
        total += at(Counts, g);
        for (int i = 1; i <= Count(at(Groups, g), at(Counts, g)); ++i) {
            const float v = at(at(Groups, g), i);
            // Infinite values are kept, unlike in the histogram run: they still sort above or
            // below the median.
            if (std::isnan(v))
                ++invalid;
            else
                pooled.push_back(v);
        }
    }
    const int n = isize(pooled);
    std::sort(pooled.begin(), pooled.end());
    const int h = n / 2;
    double m = 0;
    // An even count takes the mean of the two middle values, added in double so that large floats
    // cannot overflow; 1, 2, 3, 4 gives 2.5.
    if (n > 0) m = n % 2 == 1 ? at(pooled, h) : (static_cast<double>(at(pooled, h - 1)) + at(pooled, h)) / 2.0;
    long above = 0, below = 0;
    // Values equal to the median count as below, and the group loop applies the same strict test.
    for (float v : pooled) (v > m ? above : below) += 1;
    double sum = 0;
    int k = 0;
    for (int g = 1; g <= G; ++g) {
        long ng = 0, og = 0;
        for (int i = 1; i <= Count(at(Groups, g), at(Counts, g)); ++i) {
            const float v = at(at(Groups, g), i);
            if (std::isnan(v)) continue;
            ++ng;
            if (v > m) ++og;
        }
        if (ng < 1) continue;
        // e is the number of values above the median this group would have if all groups were
        // alike. For {1,2,3} and {4,5,6} the median is 3.5 and e is 1.5 in both, so sum = 2.25/3 +
        // 2.25/3 = 1.5 and t = 36 * 1.5 / 9 = 6.
        const double e = static_cast<double>(ng) * above / n;
        sum += (og - e) * (og - e) / static_cast<double>(ng);
        ++k;
    }
    double den = static_cast<double>(above) * below;
    // With no value above the median, as when all are equal, the product is 0; the replacement
    // avoids 0 / 0 and t becomes 0.
    if (den == 0) den = static_cast<double>(above + below);
    const double t = above + below == 0 ? 0.0 : static_cast<double>(n) * n * sum / den;
    // k counts the groups that had valid values, so empty ones do not add a degree of freedom;
    // fewer than two leave nothing to compare.
    const double p = k < 2 || t == 0 ? 1.0 : Num_ChiSquareProb(k - 1, t);
    Report = "Number of original observations:\t" + std::to_string(total) + "\r\n" + "Number of valid observations:\t" +
             std::to_string(n) + "\r\n" + "Number of invalid observations (NAN):\t" + std::to_string(invalid) + "\r\n" +
             "GranMedian:\t" + General(m) + "\t" + std::to_string(invalid) + "\r\n" +
             "Number of observations > Grand Median:\t" + std::to_string(above) + "\r\n" +
             "Number of observations <= Grand Median:\t" + std::to_string(below) + "\r\n" + "Median test T=\t" +
             General(t) + "\r\n" + "Median test p=\t" + General(p);
    return static_cast<float>(p);
}

}  // namespace lw
