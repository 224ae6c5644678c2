#include "numeric/SpotNorm.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "numeric/CellValue.h"
#include "numeric/PivotSort.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Index.h"

namespace lw {

std::vector<tNormFrame> NormFrames(1);

bool Spot_IsNoSpot(std::int32_t Word) { return (static_cast<std::uint32_t>(Word) & NoSpotBits) == NoSpotBits; }

bool Spot_IsNormal(std::int32_t Word) { return (Word & SpotClassBits) == 0; }

bool Spot_HasValues(float Ch1, float Ch2) { return !IsMissingValue(Ch1) && !IsMissingValue(Ch2); }

bool Spot_StandardSelected(float Ch1, float Ch2, std::int32_t Word, std::int32_t Mask) {
    if (Spot_IsNoSpot(Word) || Ch1 == 0 || Ch2 == 0 || !Spot_HasValues(Ch1, Ch2)) return false;
    return (Mask > 0 && (Mask & Word) > 0) || ((Mask & 1) != 0 && Spot_IsNormal(Word));
}

namespace {

// The standard deviation of log ratios that single-precision values of one
// constant ratio can show: a few units of float's epsilon.
constexpr double RoundingSpread = 8.0 * std::numeric_limits<float>::epsilon();

void Log(const tNormReport* R, const std::string& Line) {
    if (R && R->Log) R->Log(Line);
}

std::string Fixed(double V, int Width, int Decimals) { return FormatCellFixed(V, Width, Decimals); }

// Rounds halves to the even neighbour.
double RoundEven(double V) { return std::nearbyint(V); }

// The abort check of a run, letting the window's events through as the
// report asks.
tAbortPoll RunPoll(const tNormReport* R) { return tAbortPoll(R && R->Events ? R->Events : std::function<void()>()); }

// The progress window of one run.
class tProgress {
public:
    tProgress(const tNormReport* R, int Max) : r_(R) {
        if (r_ && r_->ProgressOpen) r_->ProgressOpen(NormProgressTitle, Max);
    }
    ~tProgress() {
        if (r_ && r_->ProgressClose) r_->ProgressClose();
    }
    tProgress(const tProgress&) = delete;
    tProgress& operator=(const tProgress&) = delete;
    void Step(int Position) {
        if (r_ && r_->Progress) r_->Progress(Position);
    }

private:
    const tNormReport* r_;
};

// The spot orders of a run: Full holds all spots 1..N, Sel the selected spots
// (both 1-based spot indices), optionally sorted by intensity (Ch1 x Ch2)
// with the record sort; Place[i] is spot i's position in Full, so a spot's
// place is found without a search. Stopped when the run's poll stopped the
// building (the orders are then of no use).
struct tSpotOrders {
    std::vector<int> Full, Sel, Place;
    bool Stopped = false;
    int C() const { return isize(Sel) - 1; }
};

// A spot costs about a nanosecond a step of these loops.
constexpr std::uint64_t kOrderChunk = 65536;

// False when Stop stopped it.
bool BuildOrder(const pSingleArray& Ch1, const pSingleArray& Ch2, const std::vector<int>& Spots, bool Sorted,
                tAbortPoll& Stop, std::vector<int>& Out) {
    const int n = isize(Spots);
    Out.assign(ix(n + 1), 0);
    if (!Sorted) {
        for (int i = 0; i < n; ++i) Out[ix(i + 1)] = Spots[ix(i)];
        return !Stop(static_cast<std::uint64_t>(n));
    }
    std::vector<tRecord4> rec(ix(n + 1));
    for (int i = 0; i < n; ++i) {
        if (i % kOrderChunk == 0 && Stop(kOrderChunk * 4)) return false;
        const int s = Spots[ix(i)];
        // A spot with a missing value has no intensity: it sorts first, so
        // that the order of the others is a true order.
        const float key = Spot_HasValues(Ch1[s], Ch2[s]) ? Ch1[s] * Ch2[s] : -std::numeric_limits<float>::infinity();
        rec[ix(i + 1)] = {static_cast<float>(s), key, 0, 0};
    }
    // The record sort's own order (Sort_Records4B by column 1, ascending),
    // asking the poll before each partition.
    if (!PivotSortStoppable(rec.data(), 1, n, true, [](const tRecord4& r) { return r[1]; },
                            [&Stop](std::uint64_t Work) { return Stop(Work); }))
        return false;
    for (int i = 1; i <= n; ++i) Out[ix(i)] = static_cast<int>(rec[ix(i)][0]);
    return !Stop(static_cast<std::uint64_t>(n));
}

template <class Selected>
tSpotOrders BuildOrders(const pSingleArray& Ch1, const pSingleArray& Ch2, int N, bool Sorted, tAbortPoll& Stop,
                        Selected IsSelected) {
    std::vector<int> all, sel;
    all.reserve(ix(std::max(N, 0)));
    tSpotOrders o;
    for (int i = 1; i <= N; ++i) {
        if (i % kOrderChunk == 0 && Stop(kOrderChunk * 4)) {
            o.Stopped = true;
            return o;
        }
        all.push_back(i);
        if (IsSelected(i)) sel.push_back(i);
    }
    if (!BuildOrder(Ch1, Ch2, all, Sorted, Stop, o.Full) || !BuildOrder(Ch1, Ch2, sel, Sorted, Stop, o.Sel)) {
        o.Stopped = true;
        return o;
    }
    o.Place.assign(ix(std::max(N, 0) + 1), N);
    for (int p = 1; p <= N; ++p) o.Place[ix(o.Full[ix(p)])] = p;
    return o;
}

// The window of selected position w (1..c): lo..hi, hi = lo + W pulled back
// to c; never beyond the selection.
void WindowBounds(int w, int c, int W, int& lo, int& hi) {
    lo = std::max(1, w - W / 2);
    hi = lo + W;
    if (hi > c) {
        hi = c;
        lo = std::max(1, c - W);
    }
}

// Number of window values that enter the statistics: the first W of the
// window, or all there are when the window is shorter.
int WindowCount(int lo, int hi, int W) { return std::min(W, hi - lo + 1); }

void EffectiveWindow(int& Window) {
    if (Window == 0) Window = 200;
    if (Window < 2) Window = 2;
}

}  // namespace

// ---------------------------------------------------------------- channel ratio

void Norm_ChannelRatio(const pSingleArray& Ch1, const pSingleArray& Ch2, const pSpotFlags& Flags, int N, int Method,
                       std::int32_t Mask, int InFrameOnly, float& Ratio, float& Out1, float& Out2, float& Rc,
                       const std::uint8_t* InFrame, const tNormReport* Report) {
    tSingleArray x(1), y(1), r(1);
    for (int i = 1; i <= N; ++i) {
        const std::int32_t w = Flags[i];
        // A spot with a missing value is never a reference spot (na.rm).
        if (Spot_IsNoSpot(w) || !Spot_HasValues(Ch1[i], Ch2[i])) continue;
        if (InFrameOnly > 0 && !(InFrame && InFrame[i])) continue;
        const bool sel = ((Mask & 1) != 0 && Spot_IsNormal(w)) || ((w & SpotGroupQualityBits) != 0 && (Mask & w) > 0);
        if (!sel) continue;
        // The regression takes reference spots only, and a reference spot has
        // both channels non-zero: a spot of zeros (a header line read as a
        // spot) would sit at the origin of the log-log fit.
        if (Method == 10 && (Ch1[i] == 0 || Ch2[i] == 0)) continue;
        x.push_back(Ch1[i]);
        y.push_back(Ch2[i]);
        // Only a positive channel 2 gives a ratio; a channel 1 of 0 is a true 0.
        if (Ch2[i] > 0) r.push_back(Ch1[i] / Ch2[i]);
    }
    const int m = isize(x) - 1;
    const int mr = isize(r) - 1;
    switch (Method) {
        case 1: {
            Out1 = Stat_Sum(x.data(), m);
            Out2 = Stat_Sum(y.data(), m);
            Ratio = (Out1 > 0 && Out2 > 0) ? Out1 / Out2 : 1.0f;
            break;
        }
        case 2: Ratio = Stat_Mean(r.data(), mr); break;
        case 3: Ratio = Stat_Median(r.data(), mr); break;
        case 10: {
            for (int i = 1; i <= m; ++i) {
                x[ix(i)] = x[ix(i)] > 0 ? std::log(x[ix(i)]) : 0.0f;
                y[ix(i)] = y[ix(i)] > 0 ? std::log(y[ix(i)]) : 0.0f;
            }
            tSingleArray fit(ix(m + 1));
            float cx, cy, a, b, ssr, rv, rssr, R, r2, omr2, rc, f, p;
            Stat_Regression(x.data(), y.data(), fit.data(), m, 1, cx, cy, a, b, ssr, rv, rssr, R, r2, omr2, rc, f, p);
            Ratio = a;
            Out1 = b;
            Out2 = R;
            Rc = rc;
            Log(Report, "Regression coefficient = " + Fixed(R, 10, 3));
            break;
        }
        default: break;
    }
}

// ---------------------------------------------------------------- framed

bool Norm_Framed(const pSingleArray& Ch1, const pSingleArray& Ch2, const pSpotFlags& Flags, int N, int Method,
                 std::int32_t Mask, int& ScaleToMin, int& Frames, float& OverlapPercent, float& Target1, float& Target2,
                 float& Correlation, const tNormReport* Report) {
    tAbortPoll stop = RunPoll(Report);
    if (N < 0) N = 0;
    if (Method == 10) Frames = 0;
    int F = Frames;
    tSpotOrders o;
    int size = 0, overlap = 0;
    bool layout = false;  // grid blocks or intensity frames
    if (F >= -1000 && F <= -1) {
        layout = true;
        F = -F;
        Frames = F;
        o = BuildOrders(Ch1, Ch2, N, false, stop, [](int) { return true; });
        size = N / F;
    } else if (F >= 2 && F <= 100000) {
        layout = true;
        o = BuildOrders(Ch1, Ch2, N, true, stop, [&](int i) {
            const std::int32_t w = Flags[i];
            if (Spot_IsNoSpot(w) || Ch1[i] == 0 || Ch2[i] == 0 || !Spot_HasValues(Ch1[i], Ch2[i])) return false;
            return (Mask & w) > 0 || (Mask == 1 && w == 0);
        });
        size = o.C() / F;
        overlap = static_cast<int>(RoundEven(OverlapPercent / 100.0 * size));
    }
    if (o.Stopped) return false;  // before anything is written, the frame table included
    // Any other F: one frame, no marking (F still chooses the factors below).
    const bool framed = layout && F > 1;
    const int K = framed ? F : 1;
    NormFrames.assign(ix(K + 1), tNormFrame{});
    NormFrames[0][0] = framed ? static_cast<float>(K) : 0.0f;

    std::vector<std::uint8_t> mark(ix(N + 1), 0);
    tSingleArray res1(Ch1, Ch1 + N + 1), res2(Ch2, Ch2 + N + 1);
    const int c = o.C();
    for (int k = 1; k <= K; ++k) {
        // Checked before a frame changes anything (method 10 has one frame
        // and changes channel 1 in place).
        if (stop(static_cast<std::uint64_t>(N) + 1)) return false;
        int p1 = 1, p2 = N;
        if (framed) {
            int a, b;
            if (k == 1) {
                a = 1;
                b = size + overlap;
            } else if (k == K) {
                a = (k - 1) * size - overlap;
                b = c;
            } else {
                a = (k - 1) * size;
                b = (k - 1) * size + size + overlap;
            }
            a = std::clamp(a, 1, std::max(c, 1));
            b = std::clamp(b, 1, std::max(c, 1));
            if (c >= 1) {
                p1 = k == 1 ? 1 : o.Place[ix(o.Sel[ix(a)])];
                p2 = k == K ? N : o.Place[ix(o.Sel[ix(b)])];
            }
            NormFrames[ix(k)][0] = static_cast<float>(p1);
            NormFrames[ix(k)][1] = static_cast<float>(p2);
            if (c >= 1)
                for (int p = p1; p <= p2; ++p) mark[ix(o.Full[ix(p)])] = 1;
            Log(Report, std::to_string(p1) + "," + std::to_string(p2));
        }
        float ratio = 0, out1 = 0, out2 = 0, rc = 0;
        Norm_ChannelRatio(Ch1, Ch2, Flags, N, Method, Mask, framed ? 1 : 0, ratio, out1, out2, rc, mark.data(), Report);
        NormFrames[ix(k)][2] = ratio;
        NormFrames[ix(k)][3] = out1;
        if (Method >= 1 && Method <= 3) {
            if (ratio == 0) ratio = 1;
            double f1 = 1, f2 = ratio;
            // One frame (frame numbers 0 and 1 included): the one-frame rules.
            if (!framed) {
                if (Method == 1 && Target1 > 0 && Target2 > 0) {
                    f1 = Target1 / (out1 != 0 ? out1 : 1.0f);
                    f2 = Target2 / (out2 != 0 ? out2 : 1.0f);
                } else if (Method == 1) {
                    if (ratio >= 1)
                        f1 = 1 / ratio, f2 = 1;
                    else
                        f1 = 1, f2 = ratio;
                } else {
                    if (ratio >= 1)
                        f1 = 1, f2 = ratio;
                    else
                        f1 = 1 / ratio, f2 = 1;
                }
            }
            for (int i = 1; i <= N; ++i) {
                if (framed && !mark[ix(i)]) continue;
                res1[ix(i)] = static_cast<float>(f1 * Ch1[i]);
                res2[ix(i)] = static_cast<float>(f2 * Ch2[i]);
            }
        } else if (Method == 10) {
            for (int round = 1; round <= 2; ++round) {
                const double slope = out1 != 0 ? out1 : 1.0;
                const double intercept = ratio;
                for (int i = 1; i <= N; ++i)
                    if (Ch1[i] > 0) Ch1[i] = static_cast<float>(std::exp(std::log(Ch1[i]) * slope + intercept));
                NormFrames[ix(k)][2] = static_cast<float>(intercept);
                Norm_ChannelRatio(Ch1, Ch2, Flags, N, 10, Mask, 0, ratio, out1, out2, rc, mark.data(), Report);
            }
            Correlation = rc;
        }
        std::fill(mark.begin(), mark.end(), 0);
    }
    if (Method >= 1 && Method <= 3) {
        std::copy(res1.begin() + 1, res1.end(), Ch1 + 1);
        std::copy(res2.begin() + 1, res2.end(), Ch2 + 1);
    }
    if (ScaleToMin == 1) {
        float m1 = 1e9f, m2 = 1e9f;
        bool any = false;
        for (int i = 1; i <= N; ++i) {
            if (Ch1[i] > 0 && Ch2[i] > 0) {
                any = true;
                m1 = std::min(m1, Ch1[i]);
                m2 = std::min(m2, Ch2[i]);
            }
        }
        // Without a spot with both channels positive there is no minimum.
        if (any) {
            const float d = std::min(m1, m2);
            for (int i = 1; i <= N; ++i) {
                Ch1[i] /= d;
                Ch2[i] /= d;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- global variance

void Norm_GlobalVariance(const pSingleArray& Ch1, const pSingleArray& Ch2, const pSpotFlags& Flags, int N,
                         std::int32_t Mask, const tNormReport* Report) {
    std::vector<double> lr;
    for (int i = 1; i <= N; ++i)
        if (Spot_StandardSelected(Ch1[i], Ch2[i], Flags[i], Mask) && Ch1[i] > 0 && Ch2[i] > 0)
            lr.push_back(std::log(static_cast<double>(Ch1[i]) / Ch2[i]));
    double v = 0;
    if (lr.size() >= 2) {
        double mean = 0;
        for (double d : lr) mean += d;
        mean /= static_cast<double>(lr.size());
        for (double d : lr) v += (d - mean) * (d - mean);
        v /= static_cast<double>(lr.size() - 1);
    }
    // A spread at the level of single-precision rounding (a constant ratio
    // read from text, x = 2y) is no spread: such a variance counts as 0.
    if (v <= RoundingSpread * RoundingSpread) v = 0;
    Log(Report, "Global variance =" + Fixed(v, 7, 3) + " (selected spots only)");
    if (!(v > 0)) return;
    const double s = std::sqrt(v);
    for (int i = 1; i <= N; ++i) {
        if (Ch1[i] > 0 && Ch2[i] > 0) {
            const double l = std::log(static_cast<double>(Ch1[i]) / Ch2[i]);
            Ch2[i] = static_cast<float>(Ch1[i] / std::exp(l / s));
        }
    }
}

// ---------------------------------------------------------------- sliding window

bool Norm_SlidingWindow(const pSingleArray& Ch1, const pSingleArray& Ch2, const pSpotFlags& Flags,
                        tSingleArray* Positions, tSingleArray* Factors, int N, int Method, std::int32_t Mask,
                        int& Window, const tNormReport* Report) {
    EffectiveWindow(Window);
    const bool known = Method == 103 || Method == 104 || Method == 105 || Method == 106 || Method == 108;
    if (!known || N <= 0) return true;  // 1103, 1105, 1106 and other codes change nothing
    tAbortPoll stop = RunPoll(Report);
    const tSpotOrders o =
        BuildOrders(Ch1, Ch2, N, true, stop, [&](int i) { return Spot_StandardSelected(Ch1[i], Ch2[i], Flags[i], Mask); });
    if (o.Stopped) return false;
    const int c = o.C();
    // The curve is made apart and handed over when the run is whole.
    tSingleArray curvePos(ix(c + 1), 0.0f), curveFac(ix(c + 1), 0.0f);
    curvePos[0] = static_cast<float>(c);
    auto handOver = [&] {
        if (Positions) *Positions = std::move(curvePos);
        if (Factors) *Factors = std::move(curveFac);
    };
    if (c == 0) {
        handOver();
        return true;
    }

    // A window of at least c spots holds all of them: the work arrays are
    // sized by the spots selected, however large the setting.
    const int W = std::min(Window, c);
    tSingleArray a1(ix(W + 2)), a2(ix(W + 2)), L(ix(W + 2)), xs(ix(W + 2)), ys(ix(W + 2));
    tSingleArray nv(ix(N + 1));
    std::vector<std::uint8_t> done(ix(N + 1), 0);
    const bool rounded = Method != 104;
    tProgress progress(Report, c);
    for (int w = 1; w <= c; ++w) {
        if (w % 100 == 0) progress.Step(w);
        if (stop(static_cast<std::uint64_t>(W) * 4 + 1)) return false;
        int lo, hi;
        WindowBounds(w, c, W, lo, hi);
        const int m = WindowCount(lo, hi, W);
        for (int j = 1; j <= m; ++j) {
            const int s = o.Sel[ix(lo + j - 1)];
            const float x = Ch1[s], y = Ch2[s];
            a1[ix(j)] = x;
            a2[ix(j)] = y;
            double q = 0;
            if (x > 0 && y > 0)
                q = static_cast<double>(x) / y;
            else if (x > 0)
                q = 16;
            else if (y > 0)
                q = 0.0625;
            L[ix(j)] = q > 0 ? static_cast<float>(std::log(q)) : 0.0f;
        }
        double f = 1;
        switch (Method) {
            case 103: f = std::exp(Stat_Mean(L.data(), m)); break;
            case 105: f = std::exp(Stat_Median(L.data(), m)); break;
            case 106: {
                const double s1 = Stat_Sum(a1.data(), m), s2 = Stat_Sum(a2.data(), m);
                f = s2 != 0 ? s1 / s2 : 0.0;
                if (f == 0 || !std::isfinite(f)) f = 1;
                break;
            }
            case 108: {
                std::array<int, 101> bins{};
                bool any = false;
                for (int j = 1; j <= m; ++j) {
                    const float v = L[ix(j)];
                    if (v != 0 && std::fabs(v) <= 5) {
                        const int b = std::clamp(static_cast<int>(RoundEven(v / 0.1 + 50)), 0, 100);
                        ++bins[ix(b)];
                        any = true;
                    }
                }
                int best = 50;  // no value counted: the mode 0 (factor 1)
                if (any) best = static_cast<int>(std::max_element(bins.begin(), bins.end()) - bins.begin());
                f = std::exp((best - 50) * 0.1);
                break;
            }
            case 104: {
                std::copy(L.begin() + 1, L.begin() + m + 1, xs.begin() + 1);
                const float med = Stat_Median(xs.data(), m);
                const double bound = 2 * static_cast<double>(Stat_SDev(L.data(), m, med));
                int kept = 0;
                for (int j = 1; j <= m; ++j) {
                    if (std::fabs(L[ix(j)] - med) < bound) {
                        ++kept;
                        xs[ix(kept)] = static_cast<float>(kept);
                        ys[ix(kept)] = L[ix(j)];
                    }
                }
                if (kept > 0) {
                    float cx, cy, a, b, ssr, rv, rssr, R, r2, omr2, rc, ff, p;
                    Stat_Regression(xs.data(), ys.data(), nullptr, kept, 1, cx, cy, a, b, ssr, rv, rssr, R, r2, omr2,
                                    rc, ff, p);
                    f = std::exp(a + b * kept / 2.0);
                }
                break;
            }
            default: break;
        }
        const int from = w == 1 ? 1 : o.Place[ix(o.Sel[ix(w - 1)])];
        const int to = w == c ? N : o.Place[ix(o.Sel[ix(w)])];
        for (int p = from; p <= to; ++p) {
            const int s = o.Full[ix(p)];
            // A spot without both values has no intensity and no place among
            // the windows: it keeps its values.
            if (done[ix(s)] || !Spot_HasValues(Ch1[s], Ch2[s])) continue;
            const double v = Ch1[s] / f;
            nv[ix(s)] = static_cast<float>(rounded ? RoundEven(v) : v);
            done[ix(s)] = 1;
        }
        if (Method != 104) {
            const int s = o.Sel[ix(w)];
            curvePos[ix(w)] = Ch1[s] * Ch2[s];  // the intensity of reference rank w
            curveFac[ix(w)] = static_cast<float>(f);
        }
    }
    for (int i = 1; i <= N; ++i)
        if (done[ix(i)]) Ch1[i] = nv[ix(i)];
    handOver();
    return true;
}

// ---------------------------------------------------------------- thresholds

bool Norm_DynamicThreshold(const pSingleArray& Ch1, const pSingleArray& Ch2, const pSpotFlags& Flags, int N, int Method,
                           std::int32_t Mask, int& ValueMode, int& SortFlag, int& Window, float& Factor,
                           const tNormReport* Report) {
    EffectiveWindow(Window);
    if ((Method != 1 && Method != 3 && Method != 4) || (ValueMode != 1 && ValueMode != 2) || N <= 0) return true;
    tAbortPoll stop = RunPoll(Report);
    const tSpotOrders o = BuildOrders(Ch1, Ch2, N, SortFlag == 1, stop, [&](int i) {
        if (Mask == 0) return !Spot_IsNoSpot(Flags[i]) && Ch1[i] != 0 && Ch2[i] != 0 && Spot_HasValues(Ch1[i], Ch2[i]);
        return Spot_StandardSelected(Ch1[i], Ch2[i], Flags[i], Mask);
    });
    if (o.Stopped) return false;
    const int c = o.C();
    if (c == 0) return true;
    auto value = [&](int s) -> float {
        if (ValueMode == 1) return Ch2[s];
        const float x = Ch1[s], y = Ch2[s];
        if (x > 0 && y > 0) return static_cast<float>(std::log(static_cast<double>(x) / y));
        if (x > 0) return 10;
        if (y > 0) return -10;
        return 0;
    };
    const int W = std::min(Window, c);  // a window of at least c spots holds all of them
    tSingleArray v(ix(W + 2)), cp(ix(W + 2)), x1(ix(W + 2)), x2(ix(W + 2));
    // The words are marked in a copy, written back when the run is whole.
    std::vector<std::int32_t> words(Flags, Flags + N + 1);
    tProgress progress(Report, c);
    for (int w = 1; w <= c; ++w) {
        if (w % 10 == 0) progress.Step(w);
        if (stop(static_cast<std::uint64_t>(W) * 4 + 1)) return false;
        int lo, hi;
        WindowBounds(w, c, W, lo, hi);
        const int m = WindowCount(lo, hi, W);
        for (int j = 1; j <= m; ++j) {
            const int s = o.Sel[ix(lo + j - 1)];
            v[ix(j)] = value(s);
            x1[ix(j)] = Ch1[s];
            x2[ix(j)] = Ch2[s];
        }
        float z = 0;
        if (Method == 1)
            z = Stat_Mean(v.data(), m);
        else if (Method == 3) {
            std::copy(v.begin() + 1, v.begin() + m + 1, cp.begin() + 1);
            z = Stat_Median(cp.data(), m);
        } else {
            const float s2 = Stat_Sum(x2.data(), m);
            z = s2 != 0 ? Stat_Sum(x1.data(), m) / s2 : 0.0f;
        }
        // A log ratio of 0 is a true centre; other centres of 0 become 1.
        if (z == 0 && ValueMode != 2) z = 1;
        const double sd = static_cast<double>(Stat_SDev(v.data(), m, z));
        const int from = w == 1 ? 1 : o.Place[ix(o.Sel[ix(w - 1)])];
        const int to = w == c ? N : o.Place[ix(o.Sel[ix(w)])];
        for (int p = from; p <= to; ++p) {
            const int s = o.Full[ix(p)];
            if (Spot_IsNoSpot(Flags[s])) continue;  // a position without a spot keeps its word
            // A spot with a missing value lies nowhere: it is never marked.
            if (!Spot_HasValues(Ch1[s], Ch2[s]) || Factor * sd >= std::fabs(value(s) - z))
                words[ix(s)] &= ~SpotSelectedBit;
            else
                words[ix(s)] |= SpotSelectedBit;
        }
    }
    std::copy(words.begin() + 1, words.end(), Flags + 1);
    return true;
}

bool Norm_RatioThreshold(const pSingleArray& Ch1, const pSingleArray& Ch2, const pSpotFlags& Flags, int N, int Method,
                         std::int32_t Mask, int& Window, float& Factor, const tNormReport* Report) {
    int mode = 2, sorted = 1;
    return Norm_DynamicThreshold(Ch1, Ch2, Flags, N, Method, Mask, mode, sorted, Window, Factor, Report);
}

// ---------------------------------------------------------------- control compensation

int Norm_ControlCompensation(const pSingleArray& Ch1, const pSingleArray& Ch2, const pSpotFlags& Flags, int N,
                             float Target, const std::string& Groups, float& Mean1, float& SD1, float& Mean2,
                             float& SD2) {
    std::int32_t mask = 0;
    int taken = 0;
    std::size_t start = 0;
    while (start <= Groups.size() && taken < 100) {
        std::size_t end = Groups.find(',', start);
        if (end == std::string::npos) end = Groups.size();
        std::string piece = Groups.substr(start, end - start);
        const auto b = piece.find_first_not_of(' '), e = piece.find_last_not_of(' ');
        piece = b == std::string::npos ? std::string() : piece.substr(b, e - b + 1);
        int n = 0;
        const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), n);
        if (!piece.empty() && ec == std::errc() && ptr == piece.data() + piece.size() && n >= 1) {
            ++taken;
            if (n <= 15) mask |= std::int32_t{1} << n;
        }
        start = end + 1;
    }
    tSingleArray x(1), y(1);
    for (int i = 1; i <= N; ++i) {
        if ((Flags[i] & mask) != 0 && Spot_HasValues(Ch1[i], Ch2[i])) {
            x.push_back(Ch1[i]);
            y.push_back(Ch2[i]);
        }
    }
    const int m = isize(x) - 1;
    Mean1 = Stat_Mean(x.data(), m);
    SD1 = static_cast<float>(Stat_SDev(x.data(), m, Mean1));
    Mean2 = Stat_Mean(y.data(), m);
    SD2 = static_cast<float>(Stat_SDev(y.data(), m, Mean2));
    if (Mean1 == 0) Mean1 = 1;
    if (Mean2 == 0) Mean2 = 1;
    for (int i = 1; i <= N; ++i) {
        Ch1[i] = Ch1[i] / Mean1 * Target;
        Ch2[i] = Ch2[i] / Mean2 * Target;
    }
    return 0;
}

}  // namespace lw
