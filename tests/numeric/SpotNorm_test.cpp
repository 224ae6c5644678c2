// Two-channel spot normalisation and thresholding on small spot sets.
#include "numeric/SpotNorm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Index.h"

namespace lw {
namespace {

// A spot set: channels and flag words, 1-based.
struct tSpots {
    tSingleArray Ch1, Ch2;
    std::vector<std::int32_t> Flags;
    explicit tSpots(int N) : Ch1(ix(N + 1)), Ch2(ix(N + 1)), Flags(ix(N + 1)) {}
    int N() const { return isize(Ch1) - 1; }
    float* C1() { return Ch1.data(); }
    float* C2() { return Ch2.data(); }
    std::int32_t* F() { return Flags.data(); }
};

struct tRatio {
    float Ratio = -1, Out1 = -1, Out2 = -1, Rc = -1;
};

tRatio Ratio(tSpots& s, int Method, int Mask) {
    tRatio r;
    pSingleArray c1 = s.C1(), c2 = s.C2();
    pSpotFlags f = s.F();
    Norm_ChannelRatio(c1, c2, f, s.N(), Method, Mask, 0, r.Ratio, r.Out1, r.Out2, r.Rc);
    return r;
}

void Framed(tSpots& s, int Method, int Mask, int& Frames, float Overlap = 0, float T1 = 0, float T2 = 0,
            std::vector<std::string>* Log = nullptr) {
    int scale = 0;
    float corr = 0;
    tNormReport rep;
    if (Log) rep.Log = [Log](const std::string& l) { Log->push_back(l); };
    pSingleArray c1 = s.C1(), c2 = s.C2();
    pSpotFlags f = s.F();
    Norm_Framed(c1, c2, f, s.N(), Method, Mask, scale, Frames, Overlap, T1, T2, corr, &rep);
}

void Sliding(tSpots& s, int Method, int Mask, int& Window, tSingleArray* Pos = nullptr, tSingleArray* Fac = nullptr) {
    pSingleArray c1 = s.C1(), c2 = s.C2();
    pSpotFlags f = s.F();
    Norm_SlidingWindow(c1, c2, f, Pos, Fac, s.N(), Method, Mask, Window);
}

// The selection rules differ between the routines: a spot with only bit 0
// is taken by the standard rule with mask 1 but not by the channel ratio;
// a no-spot word is never taken.
TEST(SpotNorm, SelectionRules) {
    EXPECT_TRUE(Spot_StandardSelected(1, 1, 1, 1));
    EXPECT_TRUE(Spot_StandardSelected(1, 1, 0, 1));
    EXPECT_FALSE(Spot_StandardSelected(0, 1, 0, 1));  // a zero channel
    EXPECT_FALSE(Spot_StandardSelected(1, 1, static_cast<std::int32_t>(0xF0000000u), -1));
    EXPECT_TRUE(Spot_StandardSelected(1, 1, 1 << 3, 8));
    EXPECT_FALSE(Spot_StandardSelected(1, 1, 1 << 3, 4));

    tSpots s(3);
    s.Ch1 = {0, 10, 20, 40};
    s.Ch2 = {0, 10, 10, 10};
    s.Flags = {0, 1, 0, static_cast<std::int32_t>(0xF0000001u)};  // bit 0 only, normal, no spot
    const tRatio r = Ratio(s, 1, 1);
    EXPECT_FLOAT_EQ(r.Out1, 20);  // only the normal spot
    EXPECT_FLOAT_EQ(r.Out2, 10);
    EXPECT_FLOAT_EQ(r.Ratio, 2);
}

TEST(SpotNorm, VolumeRatioIsOneWithoutChannelTwo) {
    tSpots s(4);
    s.Ch1 = {0, 1, 2, 3, 4};
    EXPECT_FLOAT_EQ(Ratio(s, 1, 1).Ratio, 1);
}

// Mean and median ratios leave out spots whose channel 2 is not positive; a
// channel 1 of 0 is a true ratio of 0.
TEST(SpotNorm, MeanAndMedianRatioSkipChannelTwoZero) {
    tSpots s(5);
    s.Ch1 = {0, 2, 6, 0, 9, 5};
    s.Ch2 = {0, 1, 2, 4, 0, -1};
    EXPECT_FLOAT_EQ(Ratio(s, 2, 1).Ratio, (2.0f + 3.0f + 0.0f) / 3);
    EXPECT_FLOAT_EQ(Ratio(s, 3, 1).Ratio, 2);
}

// Method 10 against R:
//   x <- c(120,340,560,800,1500,2300,4100,6000)
//   y <- c(100,300,420,700,1100,2000,3000,5200)
//   coef(lm(log(y) ~ log(x)))  -> -0.1285065327  0.9891198199
//   cor(log(x), log(y))        ->  0.9979725327
TEST(SpotNorm, LogLogRegressionMatchesR) {
    tSpots s(8);
    s.Ch1 = {0, 120, 340, 560, 800, 1500, 2300, 4100, 6000};
    s.Ch2 = {0, 100, 300, 420, 700, 1100, 2000, 3000, 5200};
    const tRatio r = Ratio(s, 10, 1);
    EXPECT_NEAR(r.Ratio, -0.1285065327, 1e-5);
    EXPECT_NEAR(r.Out1, 0.9891198199, 1e-5);
    EXPECT_NEAR(r.Out2, 0.9979725327, 1e-5);
    EXPECT_NEAR(r.Rc, 0.9979725327, 1e-5);

    // The framed run maps channel 1 onto channel 2: the last fit is the identity.
    int frames = 7;
    std::vector<std::string> log;
    Framed(s, 10, 1, frames, 0, 0, 0, &log);
    EXPECT_EQ(frames, 0);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "Regression coefficient =      0.998");
    const tRatio after = Ratio(s, 10, 1);
    EXPECT_NEAR(after.Ratio, 0, 1e-3);
    EXPECT_NEAR(after.Out1, 1, 1e-4);
}

// A spot with a channel of 0 is no reference spot of the regression: with
// (0, 0), (0, 500) and (700, 0) added, the fit is R's of the eight spots
// above (-0.1285065327, 0.9891198199).
TEST(SpotNorm, RegressionLeavesOutSpotsWithAZeroChannel) {
    tSpots s(11);
    s.Ch1 = {0, 0, 120, 340, 560, 0, 800, 1500, 2300, 4100, 700, 6000};
    s.Ch2 = {0, 0, 100, 300, 420, 500, 700, 1100, 2000, 3000, 0, 5200};
    const tRatio r = Ratio(s, 10, 1);
    EXPECT_NEAR(r.Ratio, -0.1285065327, 1e-5);
    EXPECT_NEAR(r.Out1, 0.9891198199, 1e-5);
}

// Frame numbers 0, 1 and -1 are one frame: mean and median ratio centering
// with R = 0.5 (below 1) divide channel 1 by R and leave channel 2.
TEST(SpotNorm, OneFrameRatioBelowOneDividesChannelOne) {
    for (int method : {2, 3})
        for (int f : {0, 1, -1}) {
            tSpots s(3);
            s.Ch1 = {0, 50, 100, 200};
            s.Ch2 = {0, 100, 200, 400};
            int frames = f;
            Framed(s, method, 1, frames);
            EXPECT_EQ(s.Ch1, (tSingleArray{0, 100, 200, 400})) << method << " " << f;
            EXPECT_EQ(s.Ch2, (tSingleArray{0, 100, 200, 400})) << method << " " << f;
        }
}

// Grid blocks: Frames -4 on 100 spots gives four blocks of 25 in index order
// and leaves 4 in the caller's variable; every flag word comes out as it went
// in, bits 0..20 and no-spot words included.
TEST(SpotNorm, GridBlocksKeepFlags) {
    tSpots s(100);
    for (int i = 1; i <= 100; ++i) {
        s.Ch1[ix(i)] = static_cast<float>(i <= 50 ? 200 : 300);
        s.Ch2[ix(i)] = 100;
        s.Flags[ix(i)] = (i % 7 == 0) ? static_cast<std::int32_t>(0xF0000000u | 0x5) : (i % 3 == 0 ? 0x1F0021 : 0);
    }
    const std::vector<std::int32_t> before = s.Flags;
    int frames = -4;
    Framed(s, 2, 1, frames);
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(s.Flags, before);
    ASSERT_GE(NormFrames.size(), 5u);
    EXPECT_EQ(NormFrames[0][0], 4);
    const float bounds[4][2] = {{1, 25}, {25, 50}, {50, 75}, {75, 100}};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(NormFrames[ix(k)][0], bounds[k - 1][0]) << k;
        EXPECT_EQ(NormFrames[ix(k)][1], bounds[k - 1][1]) << k;
    }
    // Blocks 1 and 2 hold ratio 2, blocks 3 and 4 ratio 3: channel 2 is scaled by it.
    EXPECT_FLOAT_EQ(s.Ch2[10], 200);
    EXPECT_FLOAT_EQ(s.Ch2[90], 300);
}

// Intensity frames: 5 frames with 20 % overlap on 1000 selected spots use
// frame size 200 and overlap 40.
TEST(SpotNorm, IntensityFramesWithOverlap) {
    tSpots s(1000);
    for (int i = 1; i <= 1000; ++i) {
        s.Ch1[ix(i)] = static_cast<float>(i);
        s.Ch2[ix(i)] = 1;
    }
    int frames = 5;
    Framed(s, 3, 1, frames, 20);
    const float bounds[5][2] = {{1, 240}, {200, 440}, {400, 640}, {600, 840}, {760, 1000}};
    EXPECT_EQ(NormFrames[0][0], 5);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(NormFrames[ix(k)][0], bounds[k - 1][0]) << k;
        EXPECT_EQ(NormFrames[ix(k)][1], bounds[k - 1][1]) << k;
    }
}

// Method 1, one frame, volumes 200 and 100: channel 1 is halved; with target
// volumes each channel is scaled to its target.
TEST(SpotNorm, VolumeNormalisationOneFrame) {
    tSpots s(2);
    s.Ch1 = {0, 150, 50};
    s.Ch2 = {0, 60, 40};
    int frames = 0;
    Framed(s, 1, 1, frames);
    EXPECT_FLOAT_EQ(s.Ch1[1], 75);
    EXPECT_FLOAT_EQ(s.Ch1[2], 25);
    EXPECT_FLOAT_EQ(s.Ch2[1], 60);

    frames = 0;
    Framed(s, 1, 1, frames, 0, 1000, 10);
    EXPECT_FLOAT_EQ(s.Ch1[1] + s.Ch1[2], 1000);
    EXPECT_FLOAT_EQ(s.Ch2[1] + s.Ch2[2], 10);
}

// Window 0 is 200 and 1 is 2; method 103 where the window's log ratios
// average 0 gives factor 1 and only rounds channel 1 (counts); channel 2 and
// the flags are unchanged; a window larger than the selection uses the
// spots there are.
TEST(SpotNorm, SlidingWindowSizesAndRounding) {
    int w = 0;
    tSpots s(6);
    s.Ch1 = {0, 10.4f, 19.6f, 40, 80, 160, 320};
    s.Ch2 = {0, 20, 10, 40, 80, 160, 320};  // log ratios ln 0.52, ln 1.96, 0, 0, 0, 0
    s.Flags = {0, 0, 0, 0, 0, 0, 1 << 5};   // the last spot is not selected by mask 1
    const auto flags = s.Flags;
    const auto ch2 = s.Ch2;
    tSingleArray pos, fac;
    Sliding(s, 103, 1, w, &pos, &fac);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(s.Flags, flags);
    EXPECT_EQ(s.Ch2, ch2);
    ASSERT_EQ(pos.size(), 6u);
    EXPECT_EQ(pos[0], 5);  // five selected spots, all in every window
    const double f = std::exp((std::log(10.4 / 20) + std::log(19.6 / 10)) / 5);
    for (int k = 1; k <= 5; ++k) EXPECT_NEAR(fac[ix(k)], f, 1e-6);
    EXPECT_FLOAT_EQ(s.Ch1[1], std::nearbyint(10.4 / f));
    EXPECT_FLOAT_EQ(s.Ch1[6], std::nearbyint(320 / f));  // an unselected spot is normalised too

    // Every ratio 1: factor 1, channel 1 only rounded, halves to the even neighbour.
    tSpots u(4);
    u.Ch1 = {0, 20.5f, 21.5f, 40.5f, 3.2f};
    u.Ch2 = u.Ch1;
    w = 1;
    Sliding(u, 105, 1, w);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(u.Ch1, (tSingleArray{0, 20, 22, 40, 3}));
}

// Method 104 leaves channel 1 unrounded; unknown codes change nothing.
TEST(SpotNorm, SlidingWindowRegressionAndUnknownCodes) {
    tSpots s(50);
    for (int i = 1; i <= 50; ++i) {
        s.Ch1[ix(i)] = 3.0f * static_cast<float>(i);
        s.Ch2[ix(i)] = static_cast<float>(i);
    }
    tSpots same = s;
    int w = 10;
    Sliding(same, 1105, 1, w);
    EXPECT_EQ(same.Ch1, s.Ch1);
    Sliding(s, 106, 1, w);  // volume ratio 3 everywhere
    for (int i = 1; i <= 50; ++i) EXPECT_FLOAT_EQ(s.Ch1[ix(i)], static_cast<float>(i));
    for (int i = 1; i <= 50; ++i) s.Ch1[ix(i)] = 2.5f * static_cast<float>(i) + (i % 2 ? 0.01f : -0.01f);
    Sliding(s, 104, 1, w);
    EXPECT_NEAR(s.Ch1[21], 21, 0.05);
    EXPECT_NE(s.Ch1[21], std::nearbyint(s.Ch1[21]));
}

// The curve holds the intensities of the selected spots in intensity order
// (the scatter plot draws it along its intensity axis); a window setting of
// any size on 10 spots works as one holding them all.
TEST(SpotNorm, SlidingWindowCurveAndHugeWindows) {
    tSpots base(10);
    for (int i = 1; i <= 10; ++i) {
        base.Ch1[ix(i)] = static_cast<float>(100 * (11 - i) + (i % 3) * 7);
        base.Ch2[ix(i)] = static_cast<float>(90 * (11 - i));
    }
    tSpots ref = base;
    int w = 10;
    tSingleArray pos, fac;
    Sliding(ref, 105, 1, w, &pos, &fac);
    ASSERT_EQ(pos.size(), 11u);
    for (int r = 1; r <= 10; ++r) {
        const int spot = 11 - r;  // ascending intensity: spot 10 first
        EXPECT_EQ(pos[ix(r)], base.Ch1[ix(spot)] * base.Ch2[ix(spot)]) << r;
    }
    for (int huge : {2147483647, 2000000000, 11}) {
        tSpots s = base;
        int hw = huge;
        Sliding(s, 105, 1, hw);
        EXPECT_EQ(hw, huge);
        EXPECT_EQ(s.Ch1, ref.Ch1) << huge;
        tSpots t = base, u = base;
        int tw = huge, uw = 10, mode = 1, sorted = 1;
        float factor = 0.5f;
        Norm_DynamicThreshold(t.C1(), t.C2(), t.Flags.data(), 10, 1, 0, mode, sorted, tw, factor);
        Norm_DynamicThreshold(u.C1(), u.C2(), u.Flags.data(), 10, 1, 0, mode, sorted, uw, factor);
        EXPECT_EQ(t.Flags, u.Flags) << huge;
    }
}

TEST(SpotNorm, GlobalVariance) {
    tSpots one(3);
    one.Ch1 = {0, 10, 20, 30};
    one.Ch2 = {0, 5, 0, 30};
    one.Flags = {0, 0, 0, 1 << 4};
    const auto before = one.Ch2;
    Norm_GlobalVariance(one.Ch1.data(), one.Ch2.data(), one.Flags.data(), 3, 1);
    EXPECT_EQ(one.Ch2, before);

    // More than 100,000 selected spots all count; afterwards the log ratios
    // have sample variance 1.
    const int n = 120000;
    tSpots s(n);
    for (int i = 1; i <= n; ++i) {
        s.Ch1[ix(i)] = 100;
        s.Ch2[ix(i)] = i <= 100000 ? 100.0f : (i % 2 ? 50.0f : 200.0f);
    }
    std::vector<std::string> log;
    tNormReport rep;
    rep.Log = [&](const std::string& l) { log.push_back(l); };
    Norm_GlobalVariance(s.Ch1.data(), s.Ch2.data(), s.Flags.data(), n, 1, &rep);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Global variance =  0.080 (selected spots only)");
    double m = 0, v = 0;
    for (int i = 1; i <= n; ++i) m += std::log(s.Ch1[ix(i)] / s.Ch2[ix(i)]);
    m /= n;
    for (int i = 1; i <= n; ++i) v += std::pow(std::log(s.Ch1[ix(i)] / s.Ch2[ix(i)]) - m, 2);
    EXPECT_NEAR(v / (n - 1), 1, 1e-4);
}

void Threshold(tSpots& s, int Method, int Mask, int ValueMode, int Sort, int& Window, float Factor) {
    Norm_DynamicThreshold(s.Ch1.data(), s.Ch2.data(), s.Flags.data(), s.N(), Method, Mask, ValueMode, Sort, Window,
                          Factor);
}

TEST(SpotNorm, DynamicThreshold) {
    tSpots s(5);
    s.Ch1 = {0, 1, 1, 1, 1, 1};
    s.Ch2 = {0, 10, 10, 10, 10, 50};  // channel-2 values; mean 18
    s.Flags = {0, 1, 0, 1, 0, 0};
    auto flags = s.Flags;
    int w = 0;
    Threshold(s, 2, 0, 1, 1, w, 1);  // method 2 marks nothing
    EXPECT_EQ(w, 200);
    EXPECT_EQ(s.Flags, flags);
    w = 1;
    Threshold(s, 2, 0, 1, 1, w, 1);
    EXPECT_EQ(w, 2);

    // Factor 0 marks every spot whose value differs from the centre; a value
    // on the centre loses bit 0. Median centre 10 over the whole set.
    w = 10;
    Threshold(s, 3, 0, 1, 0, w, 0);
    EXPECT_EQ(s.Flags, (std::vector<std::int32_t>{0, 0, 0, 0, 0, 1}));

    // Log ratios centred on 0 keep the centre 0: the spot with ratio 1 loses
    // bit 0, the others (log ratios +-ln 2) gain it.
    tSpots r(3);
    r.Ch1 = {0, 2, 1, 1};
    r.Ch2 = {0, 1, 1, 2};
    r.Flags = {0, 0, 1, 0};
    w = 10;
    float factor = 0;
    Norm_RatioThreshold(r.Ch1.data(), r.Ch2.data(), r.Flags.data(), 3, 1, 0, w, factor);
    EXPECT_EQ(r.Flags, (std::vector<std::int32_t>{0, 1, 0, 1}));
}

// With SortFlag 0 the windows follow index order: a window of 2 around each
// spot, spots far from their neighbours in index order gain bit 0.
TEST(SpotNorm, ThresholdIndexOrderWindows) {
    tSpots s(6);
    s.Ch1 = {0, 6, 5, 4, 3, 2, 1};  // the intensity order differs from index order
    s.Ch2 = {0, 10, 10, 10, 500, 500, 500};
    int w = 2;
    Threshold(s, 1, 0, 1, 0, w, 0.5f);
    // Only the window across the step (spots 3 and 4) has a spread; spot 4 is
    // tested again by the next, flat window, so spot 3 alone stays marked.
    EXPECT_EQ(s.Flags, (std::vector<std::int32_t>{0, 0, 0, 1, 0, 0, 0}));
}

TEST(SpotNorm, ControlCompensation) {
    tSpots s(4);
    s.Ch1 = {0, 400, 600, 1000, 50};
    s.Ch2 = {0, 200, 300, 500, 25};
    s.Flags = {0, 8, 8 | 1, 1 << 17, 2};  // group 3 twice, a quality bit, group 1
    float m1, sd1, m2, sd2;
    EXPECT_EQ(
        Norm_ControlCompensation(s.Ch1.data(), s.Ch2.data(), s.Flags.data(), 4, 1, "3,word,0,17", m1, sd1, m2, sd2), 0);
    EXPECT_FLOAT_EQ(m1, 500);
    EXPECT_FLOAT_EQ(m2, 250);
    EXPECT_NEAR(sd1, 141.42136, 1e-3);  // sd(c(400, 600)) in R
    EXPECT_FLOAT_EQ(s.Ch1[3], 2);
    EXPECT_FLOAT_EQ(s.Ch2[4], 0.1f);

    // No control spot: both means 1, the channels multiplied by Target.
    Norm_ControlCompensation(s.Ch1.data(), s.Ch2.data(), s.Flags.data(), 4, 3, "x,,20", m1, sd1, m2, sd2);
    EXPECT_EQ(m1, 1);
    EXPECT_FLOAT_EQ(s.Ch1[3], 6);
}

// Spots with a missing channel (NaN, an infinity) are never reference spots:
// the statistics and the factors are those of the other spots, as R's
//   x <- c(120, 300, NA, 500, 80, 260, Inf); y <- c(100, 150, 90, NaN, 40, 200, 10)
//   ok <- is.finite(x) & is.finite(y)
//   mean((x/y)[ok & y > 0])                -> 1.625
//   median((x/y)[ok & y > 0])              -> 1.65
//   sum(x[ok]) / sum(y[ok])                -> 1.551020408 (760 / 490)
//   coef(lm(log(y[ok]) ~ log(x[ok])))      -> -0.5900780298 1.0259044921
// and every finite value is scaled (NaN stays NaN, nothing becomes NaN).
TEST(SpotNorm, MissingValuesAreNeverReferenceSpots) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    tSpots base(7);
    base.Ch1 = {0, 120, 300, nan, 500, 80, 260, inf};
    base.Ch2 = {0, 100, 150, 90, nan, 40, 200, 10};
    tSpots s = base;
    EXPECT_FLOAT_EQ(Ratio(s, 2, 1).Ratio, 1.625f);
    EXPECT_FLOAT_EQ(Ratio(s, 3, 1).Ratio, 1.65f);
    const tRatio v = Ratio(s, 1, 1);
    EXPECT_FLOAT_EQ(v.Out1, 760);
    EXPECT_FLOAT_EQ(v.Out2, 490);
    const tRatio g = Ratio(s, 10, 1);
    EXPECT_NEAR(g.Ratio, -0.5900780298, 1e-5);
    EXPECT_NEAR(g.Out1, 1.0259044921, 1e-5);

    struct Case {
        int Method;
        double F1, F2;  // the factors of one frame: a ratio of 1 or more
    };
    for (const Case c : {Case{2, 1, 1.625}, Case{3, 1, 1.65}, Case{1, 490.0 / 760.0, 1}}) {
        SCOPED_TRACE(c.Method);
        tSpots t = base;
        int frames = 1;
        Framed(t, c.Method, 1, frames);
        for (int i = 1; i <= 7; ++i) {
            EXPECT_EQ(std::isnan(t.Ch1[ix(i)]), std::isnan(base.Ch1[ix(i)])) << i;
            EXPECT_EQ(std::isnan(t.Ch2[ix(i)]), std::isnan(base.Ch2[ix(i)])) << i;
            if (std::isfinite(base.Ch1[ix(i)])) {
                EXPECT_FLOAT_EQ(t.Ch1[ix(i)], float(c.F1 * base.Ch1[ix(i)])) << i;
            }
            if (std::isfinite(base.Ch2[ix(i)])) {
                EXPECT_FLOAT_EQ(t.Ch2[ix(i)], float(c.F2 * base.Ch2[ix(i)])) << i;
            }
        }
    }
}

// A sequential-iterative run over spots of which some hold a missing value
// moves every finite spot exactly as the same run without those spots.
TEST(SpotNorm, SlidingWindowOverMissingValuesMovesTheOthersAsWithoutThem) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int n = 120;
    tSpots clean(n);
    for (int i = 1; i <= n; ++i) {
        clean.Ch1[ix(i)] = float(50 + 13 * i + (i % 7) * 9);
        clean.Ch2[ix(i)] = float(40 + 11 * i + (i % 5) * 17);
    }
    for (int method : {103, 104, 105, 106, 108}) {
        SCOPED_TRACE(method);
        // Every tenth spot of the mixed set has a missing channel.
        tSpots mixed(n + n / 10);
        std::vector<int> at(ix(n + 1));
        int k = 0;
        for (int i = 1; i <= n; ++i) {
            if (i % 10 == 0) {
                ++k;
                mixed.Ch1[ix(k)] = i % 20 ? nan : 500.0f;
                mixed.Ch2[ix(k)] = i % 20 ? 300.0f : nan;
            }
            at[ix(i)] = ++k;
            mixed.Ch1[ix(k)] = clean.Ch1[ix(i)];
            mixed.Ch2[ix(k)] = clean.Ch2[ix(i)];
        }
        tSpots a = clean;
        int w1 = 25, w2 = 25;
        Sliding(a, method, 1, w1);
        Sliding(mixed, method, 1, w2);
        for (int i = 1; i <= n; ++i) EXPECT_FLOAT_EQ(mixed.Ch1[ix(at[ix(i)])], a.Ch1[ix(i)]) << i;
    }
}

// Thresholds over spots of which some hold a missing channel (NaN, +-Inf):
// every finite spot is marked exactly as in the same run without those
// spots, for each centre, value and order; a spot with a missing channel is
// never marked (its bit 0 is cleared, its other bits and values stay).
TEST(SpotNorm, ThresholdOverMissingValuesMarksTheOthersAsWithoutThem) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const int n = 30;
    tSpots clean(n);
    for (int i = 1; i <= n; ++i) {
        clean.Ch1[ix(i)] = float(100 + 37 * i + (i % 4) * 23);
        clean.Ch2[ix(i)] = float(90 + 31 * i + (i % 6) * 19 + (i % 5 == 0 ? 400 : 0));
        clean.Flags[ix(i)] = i % 3 == 0 ? 1 : 0;
    }
    // After every fifth spot a spot with a missing channel, half of them marked.
    const float missing[][2] = {{nan, 300}, {500, inf}, {-inf, 250}, {nan, nan}, {inf, -inf}, {700, nan}};
    tSpots mixed(n + static_cast<int>(std::size(missing)));
    std::vector<int> at(ix(n + 1)), gaps;
    int k = 0;
    for (int i = 1; i <= n; ++i) {
        at[ix(i)] = ++k;
        mixed.Ch1[ix(k)] = clean.Ch1[ix(i)];
        mixed.Ch2[ix(k)] = clean.Ch2[ix(i)];
        mixed.Flags[ix(k)] = clean.Flags[ix(i)];
        if (i % 5 == 0) {
            const int g = i / 5 - 1;
            gaps.push_back(++k);
            mixed.Ch1[ix(k)] = missing[g][0];
            mixed.Ch2[ix(k)] = missing[g][1];
            mixed.Flags[ix(k)] = (g % 2 ? 1 : 0) | (1 << 17);
        }
    }
    ASSERT_EQ(k, mixed.N());
    for (int method : {1, 3, 4})
        for (int mode : {1, 2})
            for (int sort : {0, 1})
                for (int mask : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << "method " << method << ", value " << mode << ", sort " << sort
                                                    << ", mask " << mask);
                    tSpots a = clean, b = mixed;
                    int wa = 5, wb = 5;
                    Threshold(a, method, mask, mode, sort, wa, 0.5f);
                    Threshold(b, method, mask, mode, sort, wb, 0.5f);
                    int marked = 0;
                    for (int i = 1; i <= n; ++i) {
                        EXPECT_EQ(b.Flags[ix(at[ix(i)])], a.Flags[ix(i)]) << i;
                        marked += a.Flags[ix(i)] & 1;
                    }
                    // The volume ratio (method 4) is no centre of either value: it marks all of them.
                    EXPECT_GT(marked, 0);
                    if (method != 4) {
                        EXPECT_LT(marked, n);
                    }
                    for (int g : gaps) {
                        EXPECT_EQ(b.Flags[ix(g)], 1 << 17) << g;
                        EXPECT_EQ(std::memcmp(&b.Ch1[ix(g)], &mixed.Ch1[ix(g)], sizeof(float)), 0) << g;
                        EXPECT_EQ(std::memcmp(&b.Ch2[ix(g)], &mixed.Ch2[ix(g)], sizeof(float)), 0) << g;
                    }
                }
}

// Control compensation over control spots of which some hold a missing
// channel: the statistics are those of the complete control spots, as R's
//   x <- c(400, 600, NaN, 1000, 800); y <- c(200, 300, 250, Inf, 400)   # group 3
//   ok <- is.finite(x) & is.finite(y)
//   mean(x[ok]); sd(x[ok]); mean(y[ok]); sd(y[ok])   -> 600 200 300 100
// every finite value comes out as in the same run without the spots that
// hold a missing channel (x / 600 * 2, y / 300 * 2), and a missing value
// stays missing: NaN stays NaN, an infinity stays that infinity.
TEST(SpotNorm, ControlCompensationOverMissingValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    tSpots mixed(7);
    mixed.Ch1 = {0, 400, 600, nan, 1000, 50, inf, 800};
    mixed.Ch2 = {0, 200, 300, 250, inf, 25, nan, 400};
    mixed.Flags = {0, 8, 8 | 1, 8, 8, 2, 0, 8};
    tSpots clean(4);  // spots 1, 2, 5 and 7 of the mixed set
    clean.Ch1 = {0, 400, 600, 50, 800};
    clean.Ch2 = {0, 200, 300, 25, 400};
    clean.Flags = {0, 8, 8 | 1, 2, 8};
    const int at[] = {0, 1, 2, 5, 7};
    float m1, sd1, m2, sd2, cm1, csd1, cm2, csd2;
    Norm_ControlCompensation(mixed.C1(), mixed.C2(), mixed.F(), 7, 2, "3", m1, sd1, m2, sd2);
    Norm_ControlCompensation(clean.C1(), clean.C2(), clean.F(), 4, 2, "3", cm1, csd1, cm2, csd2);
    EXPECT_FLOAT_EQ(m1, 600);
    EXPECT_FLOAT_EQ(sd1, 200);
    EXPECT_FLOAT_EQ(m2, 300);
    EXPECT_FLOAT_EQ(sd2, 100);
    EXPECT_EQ(std::vector<float>({m1, sd1, m2, sd2}), std::vector<float>({cm1, csd1, cm2, csd2}));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(mixed.Ch1[ix(at[i])], clean.Ch1[ix(i)]) << at[i];
        EXPECT_EQ(mixed.Ch2[ix(at[i])], clean.Ch2[ix(i)]) << at[i];
    }
    EXPECT_FLOAT_EQ(mixed.Ch1[2], 2);  // 600 / 600 * 2
    EXPECT_FLOAT_EQ(mixed.Ch2[7], float(400.0 / 300 * 2));
    // The spots with a missing channel: the missing value stays as it was,
    // the finite one is scaled as every finite value is.
    EXPECT_TRUE(std::isnan(mixed.Ch1[3]));
    EXPECT_FLOAT_EQ(mixed.Ch2[3], float(250.0 / 300 * 2));
    EXPECT_FLOAT_EQ(mixed.Ch1[4], float(1000.0 / 600 * 2));
    EXPECT_EQ(mixed.Ch2[4], inf);
    EXPECT_EQ(mixed.Ch1[6], inf);
    EXPECT_TRUE(std::isnan(mixed.Ch2[6]));
    EXPECT_EQ(mixed.Flags, (std::vector<std::int32_t>{0, 8, 8 | 1, 8, 8, 2, 0, 8}));
}

// A constant ratio (x = 2y) over 30 spots: the log ratios are all ln 2, but
// their mean, summed and divided, differs from ln 2 in the last bit, so the
// variance comes out about 1e-31 (python3: l = math.log(2); m = sum([l]*30)/30;
// sum((l-m)**2 for _ in range(30))/29 -> 1.1476e-31). A variance at rounding
// level is 0: the channels stay as they are.
TEST(SpotNorm, GlobalVarianceAtRoundingLevelIsZero) {
    tSpots s(30);
    for (int i = 1; i <= 30; ++i) {
        s.Ch2[ix(i)] = 1.5f * float(i);
        s.Ch1[ix(i)] = 2 * s.Ch2[ix(i)];
    }
    const tSpots before = s;
    std::vector<std::string> log;
    tNormReport rep;
    rep.Log = [&](const std::string& l) { log.push_back(l); };
    Norm_GlobalVariance(s.Ch1.data(), s.Ch2.data(), s.Flags.data(), 30, 1, &rep);
    EXPECT_EQ(s.Ch1, before.Ch1);
    EXPECT_EQ(s.Ch2, before.Ch2);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Global variance =  0.000 (selected spots only)");
}

// Esc while a long run goes on (the flag set from its own progress, as the
// progress window's events set it): the run ends early, says so, and leaves
// the channels, the flags and the curve as they were. Each kind of long run.
TEST(SpotNorm, ARunStoppedByEscLeavesEverythingAsItWas) {
    const int n = 3000;
    tSpots s(n);
    for (int i = 1; i <= n; ++i) {
        s.Ch1[ix(i)] = float(100 + (i * 37) % 500);
        s.Ch2[ix(i)] = float(120 + (i * 53) % 450);
        s.Flags[ix(i)] = (i % 7 == 0) ? 1 : 0;  // some marked before
    }
    struct tCase {
        const char* Name;
        std::function<bool(tSpots&, const tNormReport*)> Run;
    };
    const std::vector<tCase> cases = {
        {"ratio threshold",
         [](tSpots& t, const tNormReport* r) {
             int w = 200;
             float f = 1;
             pSingleArray c1 = t.C1(), c2 = t.C2();
             pSpotFlags fl = t.F();
             return Norm_RatioThreshold(c1, c2, fl, t.N(), 1, 1, w, f, r);
         }},
        {"dynamic threshold",
         [](tSpots& t, const tNormReport* r) {
             int vm = 1, sort = 0, w = 200;
             float f = 1.5f;
             pSingleArray c1 = t.C1(), c2 = t.C2();
             pSpotFlags fl = t.F();
             return Norm_DynamicThreshold(c1, c2, fl, t.N(), 3, 1, vm, sort, w, f, r);
         }},
        {"sliding window",
         [](tSpots& t, const tNormReport* r) {
             int w = 250;
             tSingleArray pos{7.0f}, fac{7.0f};
             pSingleArray c1 = t.C1(), c2 = t.C2();
             pSpotFlags fl = t.F();
             const bool whole = Norm_SlidingWindow(c1, c2, fl, &pos, &fac, t.N(), 105, 1, w, r);
             if (!whole) {
                 EXPECT_EQ(pos, tSingleArray{7.0f});  // the curve as before
                 EXPECT_EQ(fac, tSingleArray{7.0f});
             }
             return whole;
         }},
        {"framed",
         [](tSpots& t, const tNormReport* r) {
             int scale = 0, frames = 50;
             float overlap = 0, t1 = 0, t2 = 0, corr = 0;
             pSingleArray c1 = t.C1(), c2 = t.C2();
             pSpotFlags fl = t.F();
             return Norm_Framed(c1, c2, fl, t.N(), 2, 1, scale, frames, overlap, t1, t2, corr, r);
         }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.Name);
        tSpots t = s;
        int steps = 0;
        tNormReport rep;
        // Esc at the first step the run shows (the framed run logs each frame).
        rep.Progress = [&](int) { if (++steps >= 1) RequestAbort(); };
        rep.Log = [&](const std::string&) { if (++steps >= 1) RequestAbort(); };
        ResetAbortForTest();
        EXPECT_FALSE(c.Run(t, &rep));
        EXPECT_GE(steps, 1);
        EXPECT_EQ(t.Ch1, s.Ch1);
        EXPECT_EQ(t.Ch2, s.Ch2);
        EXPECT_EQ(t.Flags, s.Flags);
        // Without the Esc the same run goes through and changes something.
        ResetAbortForTest();
        tSpots u = s;
        EXPECT_TRUE(c.Run(u, nullptr));
        EXPECT_TRUE(u.Ch1 != s.Ch1 || u.Ch2 != s.Ch2 || u.Flags != s.Flags);
    }
    ResetAbortForTest();
}

// A stop that the run's first poll finds (Esc, a close, let through as its
// events) ends it before it has sorted its spots: nothing is written, the
// frame table of the framed run included.
TEST(SpotNorm, AStopAtTheFirstPollEndsTheRunBeforeItsSort) {
    const int n = 3000;
    tSpots s(n);
    for (int i = 1; i <= n; ++i) {
        s.Ch1[ix(i)] = float(100 + (i * 37) % 500);
        s.Ch2[ix(i)] = float(120 + (i * 53) % 450);
    }
    NormFrames.assign(3, tNormFrame{});
    NormFrames[0][0] = 2;
    const std::vector<tNormFrame> frames = NormFrames;
    int events = 0, progress = 0;
    tNormReport rep;
    rep.Events = [&] {
        ++events;
        RequestAbort();
    };
    rep.ProgressOpen = [&](const std::string&, int) { ++progress; };
    ResetAbortForTest();
    tSpots t = s;
    pSingleArray c1 = t.C1(), c2 = t.C2();
    pSpotFlags fl = t.F();
    int scale = 0, frames50 = 50, w = 250;
    float overlap = 0, t1 = 0, t2 = 0, corr = 0, f = 1;
    EXPECT_FALSE(Norm_Framed(c1, c2, fl, n, 2, 1, scale, frames50, overlap, t1, t2, corr, &rep));
    EXPECT_EQ(NormFrames, frames);
    ResetAbortForTest();
    EXPECT_FALSE(Norm_SlidingWindow(c1, c2, fl, nullptr, nullptr, n, 105, 1, w, &rep));
    ResetAbortForTest();
    EXPECT_FALSE(Norm_RatioThreshold(c1, c2, fl, n, 1, 1, w, f, &rep));
    ResetAbortForTest();
    EXPECT_EQ(events, 3);
    EXPECT_EQ(progress, 0) << "a progress window opened after the stop";
    EXPECT_EQ(t.Ch1, s.Ch1);
    EXPECT_EQ(t.Ch2, s.Ch2);
    EXPECT_EQ(t.Flags, s.Flags);
}

}  // namespace
}  // namespace lw
