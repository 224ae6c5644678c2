/*
 * Normalises the two intensity channels of the scatter plot, data sets 1 and 2, and works out
 * their volumes, ratios and regression line. A run takes its spot count from RunCount and a
 * private copy of the flag words from ScatFlagWords, then hands both to a Norm_ routine that works
 * on the channel arrays in place. An interrupted run leaves through Stopped before a history step
 * is added; a finished one may add its step and close with ScatNormFinish. The slope and volume
 * checks read the figures CalcStats stores in the plot data, so it has to run before them.
 */
#include "viewers/ScatNorm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "numeric/CellValue.h"
#include "toolkit/core/AbortFlag.h"

namespace lw {

const char* const RegressionSlopeMessage =
    "Regression curve too fare away from main diagon\nCheck that spots selected for regression are\n"
    "\"normally\" distributed, or spot set is not suited\nfor regression analysis";

namespace {

std::string Fixed(double v, int width, int decimals) { return FormatCellFixed(v, width, decimals); }

// Drops the line when the caller gave no report or the report has no Log callback, so callers need
// not test either.
void LogLine(const tNormReport* R, const std::string& s) {
    if (R && R->Log) R->Log(s);
}

// Spots of the run: set 1's count, limited to the room of sets 1 and 2.
int RunCount(const tScatterPlotData& P) {
    // An unallocated channel counts as no spots. With 1000 spots in set 1 and room for 1000 and
    // 800 values the run covers 800, so neither array is read past its end.
    if (!P.Data[1].Allocated || !P.Data[2].Allocated) return 0;
    return std::min(P.Data[1].DP, std::min(P.Data[1].Room(), P.Data[2].Room()));
}

// Norm_Framed over all spots with the given frames and targets; the flag
// words go in as a copy, so set 0 is never written. False when the abort
// flag stopped it (the channels as before).
bool Framed(tScatterPlotData& P, int Method, int Frames, float Overlap, float T1, float T2,
            const tNormReport* Report, float* Corr = nullptr) {
    const int n = RunCount(P);
    std::vector<std::int32_t> flags = ScatFlagWords(P);
    pSpotFlags fp = flags.data();
    int scale = 0;
    float corr = 0;
    const bool whole = Norm_Framed(P.Data[1].Values, P.Data[2].Values, fp, n, Method, P.CalcFilter(), scale, Frames,
                                   Overlap, T1, T2, corr, Report);
    // Written even when the run was stopped, so callers read it only after a true result.
    if (Corr) *Corr = corr;
    return whole;
}

// The result of a run the abort flag stopped: nothing changed, nothing
// recorded.
tScatNormResult Stopped() {
    tScatNormResult r;
    r.Stopped = true;
    r.Text = "Normalisation stopped by the user; the data are as before.";
    return r;
}

bool SlopeOutside(long double s) {
    // Only the size of the slope counts: 0.05 and -12 are refused, -2 passes.
    const long double a = std::fabs(s);
    return a > 10 || a < 0.1L;
}

std::string FramesText(const tScatterPlotData& P) {
    // Four frames with 20 percent overlap give "; Frames=4, Overlap=20%"; a count below 1 adds
    // nothing.
    if (P.NormFrameNumber < 1) return "";
    return "; Frames=" + std::to_string(P.NormFrameNumber) + ", Overlap=" + std::to_string(P.NormFrameOverlap) + "%";
}

std::string SeqName(int m) {
    switch (m) {
        case 103: return "Mean ratio centering";
        case 104: return "Linear regression";
        case 105: return "Median ratio centering";
        case 106: return "Volume normalisation";
        case 108: return "Mode ratio centering";
        default: return "unknow";
    }
}

// The sequential-iterative methods, grid-wise or over the whole set.
tScatNormResult SequentialIterative(tScatterPlotData& P, const tNormReport* Report) {
    tScatNormResult r;
    P.LastNormMethod = " Sequential iterative;" + SeqName(P.NormMethod) +
                       ";Window size=" + std::to_string(std::abs(P.NormSEQITWindow));
    if (P.NormSEQITWindow < 0) P.LastNormMethod += ";Subgrid-specific:" + std::to_string(P.SubGridNumber);
    // A negative window selects the grid-wise branch below, and its size is the window used there.
    // The needle-specific setting turns a positive window negative to reach that branch.
    if (P.NeedleSpecificNormalisation && P.NormSEQITWindow > 0) P.NormSEQITWindow = -P.NormSEQITWindow;
    const int n = RunCount(P);
    const std::int32_t mask = P.CalcFilter();
    std::vector<std::int32_t> flags = ScatFlagWords(P);
    if (P.NormSEQITWindow < 0) {
        P.NormSEQITWindow = -P.NormSEQITWindow;
        if (P.SubGridNumber < 1) {
            r.Text = "Sub-grid number below 1: no grid-wise normalisation done.";
            return r;
        }
        // Integer division: 10 spots in 3 sub-grids give a length of 3, so the grids cover spots 1
        // to 3, 4 to 6 and 7 to 10.
        const int len = n / P.SubGridNumber;
        if (len < 1) {
            r.Text = "Fewer spots than sub-grids: no grid-wise normalisation done.";
            return r;
        }
        tSingleArray pos, fac;
        // Each sub-grid's result is kept apart and written when all are done.
        std::vector<std::vector<float>> outX, outY;
        for (int g = 1; g <= P.SubGridNumber; ++g) {
            const int first = (g - 1) * len + 1;
            // The last sub-grid also takes the spots that do not fill a whole one.
            const int last = g == P.SubGridNumber ? n : g * len;
            const int m = last - first + 1;
            std::vector<float> x(ix(m + 1), 0.0f), y(ix(m + 1), 0.0f);
            std::vector<std::int32_t> f(ix(m + 1), 0);
            for (int i = 0; i < m; ++i) {
                x[ix(i + 1)] = P.Data[1].Values[first + i];
                y[ix(i + 1)] = P.Data[2].Values[first + i];
                f[ix(i + 1)] = flags[ix(first + i)];
            }
            pSingleArray xp = x.data(), yp = y.data();
            pSpotFlags fp = f.data();
            // A stop in any grid leaves here with the channels untouched, since the grids finished
            // so far exist only in outX and outY.
            if (!Norm_SlidingWindow(xp, yp, fp, &pos, &fac, m, P.NormMethod, mask, P.NormSEQITWindow, Report))
                return Stopped();
            outX.push_back(std::move(x));
            outY.push_back(std::move(y));
        }
        for (int g = 1; g <= P.SubGridNumber; ++g) {
            const int first = (g - 1) * len + 1;
            const std::vector<float>& x = outX[ix(g - 1)];
            const std::vector<float>& y = outY[ix(g - 1)];
            // The size of the copy minus one is the grid's own spot count, so a longer last grid
            // is written back whole.
            for (int i = 0; i + 1 < isize(x); ++i) {
                P.Data[1].Values[first + i] = x[ix(i + 1)];
                P.Data[2].Values[first + i] = y[ix(i + 1)];
            }
        }
    } else {
        tSingleArray pos, fac;
        pSpotFlags fp = flags.data();
        if (!Norm_SlidingWindow(P.Data[1].Values, P.Data[2].Values, fp, &pos, &fac, n, P.NormMethod, mask,
                                P.NormSEQITWindow, Report))
            return Stopped();
        P.NormLines[1].Alloc(P.Data[1].DP);
        P.NormLines[2].Alloc(P.Data[2].DP);
        // The curve in the plot's own units: at the intensity I (X x Y) of
        // reference rank w, the point whose ratio X / Y is the window's factor
        // f: X = sqrt(I f), Y = sqrt(I / f). A point without one (a negative
        // intensity) is missing and not drawn.
        if (!pos.empty() && P.NormLines[1].Room() >= 0) P.NormLines[1].Values[0] = pos[0];
        // Entry 0 of the X line now holds pos[0], which the painter's NormCurve reads as the
        // number of points. The points start at index 1, and k is one past the last index that
        // both vectors and both lines can hold.
        const int k = std::min({isize(pos), isize(fac), P.NormLines[1].Room() + 1, P.NormLines[2].Room() + 1});
        for (int i = 1; i < k; ++i) {
            // An intensity of 400 with factor 4 gives X = 40 and Y = 10: their product is 400
            // again and their ratio 4. The factor must be above 0 because it is also a divisor.
            const double I = pos[ix(i)], f = fac[ix(i)];
            const bool ok = I >= 0 && f > 0 && std::isfinite(I) && std::isfinite(f);
            P.NormLines[1].Values[i] = ok ? ToFloatOrMissing(std::sqrt(I * f)) : kMissingFloat;
            P.NormLines[2].Values[i] = ok ? ToFloatOrMissing(std::sqrt(I / f)) : kMissingFloat;
        }
    }
    r.Ran = r.Changed = true;
    return r;
}

}  // namespace

// Spots beyond the room of set 0 keep the 0 they start with, and a negative spot count yields just
// the unused entry 0. Because the result is a copy, callers may hand it to routines that take a
// writable pointer.
std::vector<std::int32_t> ScatFlagWords(const tScatterPlotData& P) {
    const int n = std::max(0, P.Data[1].DP);
    std::vector<std::int32_t> w(ix(n + 1), 0);
    const tScatterDataSet& F = P.Data[0];
    for (int i = 1; i <= n && i <= F.Room(); ++i) w[ix(i)] = static_cast<std::int32_t>(FlagWord(F.Values[i]));
    return w;
}

namespace {

// The statistics of ScatCalcStats, asking Stop (when given) between its
// passes over the spots (a median sorts them): false when it stopped, the
// stored statistics then as before.
bool CalcStats(tScatterPlotData& P, const tNormReport* Report, tAbortPoll* Stop) {
    const int n = RunCount(P);
    // Having no spots is not a stop: the stored statistics stay as they are and the caller carries
    // on.
    if (n < 1) return true;
    std::vector<std::int32_t> flags = ScatFlagWords(P);
    pSpotFlags fp = flags.data();
    const std::int32_t mask = P.CalcFilter();
    const std::uint64_t pass = static_cast<std::uint64_t>(n) * 20;
    // Without a Stop this is false at every poll and the passes run to the end.
    auto stopped = [&] { return Stop && (*Stop)(pass); };
    if (stopped()) return false;
    float ratio = 0, o1 = 0, o2 = 0, rc = 0;
    for (int k = 0; k < 2; ++k) Norm_ChannelRatio(P.Data[1].Values, P.Data[2].Values, fp, n, 1, mask, 0, ratio, o1, o2, rc);
    const float vol1 = o1, vol2 = o2;
    if (stopped()) return false;
    Norm_ChannelRatio(P.Data[1].Values, P.Data[2].Values, fp, n, 2, mask, 0, ratio, o1, o2, rc);
    const float mean = ratio;
    if (stopped()) return false;
    Norm_ChannelRatio(P.Data[1].Values, P.Data[2].Values, fp, n, 3, mask, 0, ratio, o1, o2, rc);
    const float median = ratio;
    if (stopped()) return false;
    // Method 10 is the regression: here ratio returns the intercept and o1 the slope.
    Norm_ChannelRatio(P.Data[1].Values, P.Data[2].Values, fp, n, 10, mask, 0, ratio, o1, o2, rc, nullptr, Report);
    if (stopped()) return false;
    // The six values are stored together after the last poll, so a stopped run does not leave a
    // mix of old and new figures.
    P.Vol1 = vol1;
    P.Vol2 = vol2;
    P.MeanRatio = mean;
    P.MedianRatio = median;
    P.Intercept = ratio;
    P.Slope = o1;
    return true;
}

}  // namespace

long double ScatCalcStats(tScatterPlotData& P, const tNormReport* Report) {
    if (RunCount(P) < 1) return 0;
    CalcStats(P, Report, nullptr);
    return P.Slope;
}

// Call this once the channels hold their final values. The statistics are taken without a poll, so
// they follow the changed data even if the user asks to stop this late.
void ScatNormFinish(tScatterPlotData& P) {
    P.RescaleData();
    ScatCalcStats(P);
    P.Recalc_Cluster();
    P.NeedRepaint();
}

tScatNormResult ScatCompensateRun(tScatterPlotData& P, const tNormReport* Report) {
    tScatNormResult r;
    tAbortPoll stop;
    if (!CalcStats(P, nullptr, &stop)) return Stopped();
    const std::string frames = FramesText(P);
    const float overlap = float(P.NormFrameOverlap);
    // Methods 1 to 3 use the chosen frames and 10 a single frame. The sequential methods describe
    // themselves in LastNormMethod instead of adding a history step here.
    switch (P.NormMethod) {
        case 1:
            if (!Framed(P, 1, P.NormFrameNumber, overlap, 0, 0, Report)) return Stopped();
            // NormalisationSummary cuts a history entry at its first semicolon and shows the rest,
            // so the short wording has to follow the long one.
            P.ProcessHistory_Add("Global volume normalisation using selected spots" + frames + ";Volume normalised");
            r.Ran = r.Changed = true;
            break;
        case 2:
            if (!Framed(P, 2, P.NormFrameNumber, overlap, 0, 0, Report)) return Stopped();
            P.ProcessHistory_Add("Global mean ratio centering using selected spots" + frames + ";Mean ratio centered");
            r.Ran = r.Changed = true;
            break;
        case 3:
            if (!Framed(P, 3, P.NormFrameNumber, overlap, 0, 0, Report)) return Stopped();
            P.ProcessHistory_Add("Global median ratio centering using selected spots" + frames +
                                 ";Median ratio centered");
            r.Ran = r.Changed = true;
            break;
        case 10: {
            if (!CalcStats(P, nullptr, &stop)) return Stopped();
            // A refused slope returns here, ahead of ScatNormFinish, with the channels and the
            // history untouched.
            if (SlopeOutside(P.Slope)) {
                r.SlopeRefused = true;
                r.Text = RegressionSlopeMessage;
                return r;
            }
            // The regression runs over one frame, so the stored frame count is cleared and
            // FramesText stays empty until a count is set again.
            P.NormFrameNumber = 0;
            float corr = 0;
            if (!Framed(P, 10, 1, overlap, 0, 0, Report, &corr)) return Stopped();
            P.ProcessHistory_Add("Linear regression normalisation using selected spots;Linear regression");
            LogLine(Report, "");
            LogLine(Report, "Correlation coefficient = " + Fixed(corr, 7, 3));
            LogLine(Report, "");
            r.Ran = r.Changed = true;
            break;
        }
        case 20:
            // No lowess routine: the values stay as they are and no step is recorded.
            r.Text = "Lowess normalisation is not available; nothing was normalised.";
            break;
        case 103: case 104: case 105: case 106: case 107: case 108:
            r = SequentialIterative(P, Report);
            break;
        default:
            break;
    }
    // The flag words were handed to the routines as a copy: set 0 is as before.
    ScatNormFinish(P);
    return r;
}

tScatNormResult ScatCompensateVolume(tScatterPlotData& P, float V1N, float V2N, const tNormReport* Report) {
    tScatNormResult r;
    tAbortPoll stop;
    // The volumes tested next have to belong to the present data, hence the statistics first.
    if (!CalcStats(P, nullptr, &stop)) return Stopped();
    // A zero volume (no reference spot with signal) gives no factor.
    if (!(P.Vol1 > 0) || !(P.Vol2 > 0) || !(V1N > 0) || !(V2N > 0)) {
        r.Text = "Volume compensation: a channel volume is zero; nothing changed.";
        return r;
    }
    // Frames 0 is one frame too, and the only count for which the routine
    // applies target volumes.
    if (!Framed(P, 1, 0, 0, V1N, V2N, Report)) return Stopped();
    P.ProcessHistory_Add("Global volume compensation using selected spots;Volume compensated");
    ScatNormFinish(P);
    r.Ran = r.Changed = true;
    return r;
}

tScatNormResult ScatRatioCentering(tScatterPlotData& P, int Method, const tNormReport* Report) {
    tScatNormResult r;
    // Any other method number returns with Ran false and nothing touched.
    if (Method != 2 && Method != 3) return r;
    if (!Framed(P, Method, 1, 0, 0, 0, Report)) return Stopped();
    P.ProcessHistory_Add(Method == 2 ? "Mean ratio centering using selected spots;Mean ratio centered"
                                     : "Median ratio centering using selected spots;Median ratio centered");
    ScatNormFinish(P);
    r.Ran = r.Changed = true;
    return r;
}

tScatNormResult ScatRegression(tScatterPlotData& P, const tNormReport* Report) {
    tScatNormResult r;
    tAbortPoll stop;
    if (!CalcStats(P, nullptr, &stop)) return Stopped();
    // The slope tested is the one just computed from the present values, not one left from an
    // earlier run.
    if (SlopeOutside(P.Slope)) {
        r.SlopeRefused = true;
        r.Text = RegressionSlopeMessage;
        return r;
    }
    float corr = 0;
    if (!Framed(P, 10, 1, 0, 0, 0, Report, &corr)) return Stopped();
    P.ProcessHistory_Add("Linear regression using selected spots;Linear regression");
    LogLine(Report, "");
    LogLine(Report, "Correlation coefficient = " + Fixed(corr, 7, 3));
    LogLine(Report, "");
    // Only the clusters are renewed here; the stored statistics still describe the values before
    // the run until the caller computes them again.
    P.Recalc_Cluster();
    r.Ran = r.Changed = true;
    return r;
}

tScatNormResult ScatControlIntensity(tScatterPlotData& P, const std::string& Groups, float Target) {
    tScatNormResult r;
    const int n = RunCount(P);
    std::vector<std::int32_t> flags = ScatFlagWords(P);
    pSpotFlags fp = flags.data();
    float m1 = 0, s1 = 0, m2 = 0, s2 = 0;
    Norm_ControlCompensation(P.Data[1].Values, P.Data[2].Values, fp, n, Target, Groups, m1, s1, m2, s2);
    // A repaint is all that is asked for here: no history step is added, and Vol1 to Slope keep
    // their earlier values until they are next computed.
    P.NeedRepaint();
    r.Ran = r.Changed = true;
    return r;
}

tScatNormResult ScatGlobalVariance(tScatterPlotData& P, const tNormReport* Report) {
    tScatNormResult r;
    const int n = RunCount(P);
    std::vector<std::int32_t> flags = ScatFlagWords(P);
    pSpotFlags fp = flags.data();
    Norm_GlobalVariance(P.Data[1].Values, P.Data[2].Values, fp, n, P.CalcFilter(), Report);
    P.NeedRepaint();
    r.Ran = r.Changed = true;
    return r;
}

std::string ScatStatisticsText(tScatterPlotData& P, const tNormReport* Report) {
    const int n = RunCount(P);
    std::vector<std::int32_t> flags = ScatFlagWords(P);
    pSpotFlags fp = flags.data();
    const std::int32_t mask = P.CalcFilter();
    float ratio = 0, o1 = 0, o2 = 0, rc = 0;
    // One set of output variables serves all four calls, so each result is stored before the next
    // call overwrites it. Unlike in CalcStats there is no poll between them.
    Norm_ChannelRatio(P.Data[1].Values, P.Data[2].Values, fp, n, 1, mask, 0, ratio, o1, o2, rc);
    P.Vol1 = o1;
    P.Vol2 = o2;
    Norm_ChannelRatio(P.Data[1].Values, P.Data[2].Values, fp, n, 2, mask, 0, ratio, o1, o2, rc);
    P.MeanRatio = ratio;
    Norm_ChannelRatio(P.Data[1].Values, P.Data[2].Values, fp, n, 3, mask, 0, ratio, o1, o2, rc);
    P.MedianRatio = ratio;
    Norm_ChannelRatio(P.Data[1].Values, P.Data[2].Values, fp, n, 10, mask, 0, ratio, o1, o2, rc, nullptr, Report);
    P.Intercept = ratio;
    P.Slope = o1;
    // From the regression call, o2 is shown as the regression coefficient and rc as the
    // correlation coefficient.
    const double coef = o2, corr = rc;
    P.NeedRepaint();
    // A zero volume in channel 2 shows a ratio of 0 instead of dividing by zero.
    const double vr = P.Vol2 != 0 ? double(P.Vol1 / P.Vol2) : 0.0;
    return "Total volume :\nC1=" + Fixed(double(P.Vol1 / 1000), 6, 0) + "k, C2=" + Fixed(double(P.Vol2 / 1000), 6, 0) +
           "k" + "\n" + "Volume ratio : " + Fixed(vr, 6, 2) + "\n\n" + "Mean ratio : " + Fixed(double(P.MeanRatio), 6, 2) +
           "\n\n" + "Median ratio : " + Fixed(double(P.MedianRatio), 6, 2) + "\n\n" + "Regression :" + "\n" + "C2= " +
           Fixed(double(P.Intercept), 9, 4) + "  +  " + Fixed(double(P.Slope), 7, 4) + " x C1" + "\n" +
           "Regression coefficient=" + Fixed(coef, 7, 4) + "\n" + "Correlation coefficient=" + Fixed(corr, 7, 4);
}

}  // namespace lw
