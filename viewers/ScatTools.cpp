/*
 * The operations work directly on the plot's data sets: 1 and 2 hold X and Y, and 0 holds one flag
 * word per spot, stored as a number in a float. Spots are counted from 1, and Spots or FlagSpots
 * keep loops within the arrays. Operations that change the plot finish with NeedRepaint. The
 * thresholding tools hand an integer copy of the flag words to the normalisation routines and
 * write it back on success. ShownRatios gathers ratios in the form StreamRatios sends, and
 * AxisHistogramValues feeds OpenAxisHistogram.
 */
#include "viewers/ScatTools.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "numeric/CellValue.h"
#include "numeric/SpotNorm.h"
#include "services/Progress.h"
#include "toolkit/core/Strings.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/Shell.h"
#include "viewers/MCA.h"

namespace lw {

namespace {

// hi and lo are start values for real data to replace, so ScatterTransform passes a very small hi
// and a very large lo. If no value is finite, both stay and Max lies below Min.
void Recompute(tScatterDataSet& D, int n, float hi, float lo) {
    D.Max = hi;
    D.Min = lo;
    for (int i = 1; i <= n && i <= D.Room(); ++i) {
        if (!std::isfinite(D.Values[i])) continue;
        D.Max = std::max(D.Max, D.Values[i]);
        D.Min = std::min(D.Min, D.Values[i]);
    }
}

// Set 1's count leads; of set 2 just the room is consulted. The lower bound of 0 lets callers size
// a vector with n + 1.
int Spots(const tScatterPlotData& P) {
    return std::max(0, std::min({P.Data[1].DP, P.Data[1].Room(), P.Data[2].Room()}));
}

// Spots whose flag words exist.
int FlagSpots(const tScatterPlotData& P) { return std::min(Spots(P), P.Data[0].Room()); }

// The flag words as the normalisation routines take them, and back.
std::vector<std::int32_t> FlagsOut(const tScatterPlotData& P, int n) {
    std::vector<std::int32_t> f(ix(n + 1), 0);
    for (int s = 1; s <= n; ++s) f[ix(s)] = static_cast<std::int32_t>(FlagWord(P.Data[0].Values[s]));
    return f;
}
void FlagsIn(tScatterPlotData& P, const std::vector<std::int32_t>& f) {
    // The words go back as unsigned, so one with the top bit set does not turn negative. A float
    // holds whole numbers exactly up to 2^24, which covers bits 0 to 20 that ShownRatios reads.
    for (int s = 1; s < isize(f); ++s) P.Data[0].Values[s] = float(static_cast<std::uint32_t>(f[ix(s)]));
}

tRatioViewHook& Hook() {
    static tRatioViewHook h;
    return h;
}

}  // namespace

bool HasNonPositive(const tScatterPlotData& P) {
    const int n = Spots(P);
    for (int s = 1; s <= n; ++s)
        if (P.Data[1].Values[s] <= 0 || P.Data[2].Values[s] <= 0) return true;
    return false;
}

void ScatterTransform(tScatterPlotData& P, int Mode) {
    const int n = Spots(P);
    for (int set = 1; set <= 2; ++set) {
        tScatterDataSet& D = P.Data[ix(set)];
        for (int s = 1; s <= n; ++s) {
            float& v = D.Values[s];
            // Mode 1 turns 8 into 3, mode 2 turns 9 into 3 and mode 3 turns 27 into 3. log2 is
            // negative below 1 (0.5 becomes -1), so a second pass would set such results to 0. A
            // NaN fails this test and stays NaN through each formula.
            if (v <= 0) {
                v = 0;
            } else if (Mode == 1) {
                v = float(std::log2(double(v)));
            } else if (Mode == 2) {
                v = float(std::sqrt(double(v)));
            } else if (Mode == 3) {
                v = float(std::exp(std::log(double(v)) / 3));
            }
        }
        Recompute(D, n, -1000000, 1000000);
    }
    P.NeedRepaint();
}

void ScatterRatioTransform(tScatterPlotData& P, bool Rip) {
    const int n = Spots(P);
    tScatterDataSet &X = P.Data[1], &Y = P.Data[2];
    X.Max = Y.Max = -99999;
    X.Min = Y.Min = 99999;
    for (int s = 1; s <= n; ++s) {
        // Both old values are read before either is overwritten. x 8 and y 2 give X 16 and Y
        // log2(4) = 2; x -4 and y 2 give the ratio -2, which is stored without a logarithm.
        const double x = X.Values[s], y = Y.Values[s];
        X.Values[s] = float(x * y);
        if (std::isfinite(X.Values[s])) {
            X.Max = std::max(X.Max, X.Values[s]);
            X.Min = std::min(X.Min, X.Values[s]);
        }
        if (y == 0) {
            // No ratio at all: Y 0, outside the ratio range. The flag word is the
            // user's and stays as it was.
            Y.Values[s] = 0;
            continue;
        }
        const double r = x / y;
        Y.Values[s] = float(r > 0 ? std::log2(r) : r);  // a ratio that is not positive stays
        if (!std::isfinite(Y.Values[s])) continue;
        Y.Max = std::max(Y.Max, Y.Values[s]);
        Y.Min = std::min(Y.Min, Y.Values[s]);
    }
    P.SymmetricScaling = false;
    P.Rip[2] = false;
    if (Rip) {
        P.LinLog[1] = P.LinLog[2] = false;
        P.Rip[1] = true;
        P.RipIT(1, 1);
    } else {
        P.LinLog[1] = true;
        P.LinLog[2] = false;
        P.Rip[1] = false;
    }
    P.NeedRepaint();
}

void ScatterQuantilePlot(tScatterPlotData& P) {
    const int n = Spots(P);
    // Each channel ascending over its values present (R's sort()); the
    // missing values follow them, out of the order.
    for (int set = 1; set <= 2; ++set) {
        float* const first = P.Data[ix(set)].Values + 1;
        // std::sort needs a consistent ordering, which NaN would break, so missing values are
        // moved behind the sorted range first. Afterwards index s is a rank within each channel
        // and no longer one spot; flag words and names are not moved along.
        float* const present = std::stable_partition(first, first + n, [](float v) { return !IsMissingValue(v); });
        std::sort(first, present);
    }
    P.NeedRepaint();
}

void Flag_Spots(tScatterPlotData& P, int Mode) {
    const int n = FlagSpots(P);
    for (int s = 1; s <= n; ++s) {
        std::uint32_t w = FlagWord(P.Data[0].Values[s]);
        // Unmarked spots are left alone, and the mark itself (bit 0) is dropped when the word is
        // stored. In mode 1 a word 0x5 becomes 0x8004, so its other bits stay.
        if (!(w & 1u)) continue;
        if (Mode == 1) {
            w |= 0x8000u;
        } else if (Mode == 2) {
            w |= EmptySpotMark;
        } else {
            w = 0;
        }
        P.Data[0].Values[s] = float(w & ~1u);
    }
    P.NeedRepaint();
}

bool Ratio_Thresholding(tScatterPlotData& P, int Window, float T) {
    const int n = Spots(P);
    // Comes before FlagsOut and FlagsIn because they index set 0 up to n without checking its
    // room.
    P.EnsureRoom(n);
    std::vector<std::int32_t> f = FlagsOut(P, n);
    // Old marks are cleared in the copy alone, so the early return below leaves the plot's own
    // marks untouched.
    for (auto& w : f) w &= ~1;
    int window = Window;
    float t = T;
    pSpotFlags pf = f.data();
    const tNormProgressWindow progress;  // "Normalizing"
    if (!Norm_RatioThreshold(P.Data[1].Values, P.Data[2].Values, pf, n, 1, P.CalcFilter(), window, t,
                             progress.Report()))
        return false;
    FlagsIn(P, f);
    P.NeedRepaint();
    return true;
}

bool DynamicDataThresholding(tScatterPlotData& P) {
    const int n = Spots(P);
    P.EnsureRoom(n);
    std::vector<std::int32_t> f = FlagsOut(P, n);
    for (auto& w : f) w &= ~1;
    // The window is a hundredth of the spots, rounded down: 50 for 5000 spots.
    int valueMode = 1, sortFlag = 0, window = n / 100;
    float factor = 1.5f;
    pSpotFlags pf = f.data();
    const tNormProgressWindow progress;  // "Normalizing"
    if (!Norm_DynamicThreshold(P.Data[1].Values, P.Data[2].Values, pf, n, 1, P.CalcFilter(), valueMode, sortFlag,
                               window, factor, progress.Report()))
        return false;
    FlagsIn(P, f);
    P.NeedRepaint();
    return true;
}

std::vector<float> ShownRatios(const tScatterPlotData& P, int& Skipped) {
    Skipped = 0;
    std::vector<float> out;
    const int n = FlagSpots(P);
    for (int s = 1; s <= n; ++s) {
        const std::uint32_t w = FlagWord(P.Data[0].Values[s]);
        // A spot defined empty is no spot: it has no ratio.
        if (IsEmptySpot(P.Data[0].Values[s])) continue;
        bool taken = false;
        if (w == 0) {
            taken = P.ViewNormalSpots[1];
        } else {
            taken = true;
            // Each set bit has a veto: bits 1 to 15 ask ViewControl, bits 16 to 20 ask ViewQuality
            // 1 to 5. A word with bits 2 and 17 is taken only if ViewControl[2] and ViewQuality[2]
            // are both on. Bit 0, the mark, has no switch.
            for (int b = 1; b <= 15; ++b)
                if ((w >> b & 1u) && !P.ViewControl[ix(b)]) taken = false;
            for (int q = 1; q <= 5; ++q)
                if ((w >> (15 + q) & 1u) && !P.ViewQuality[ix(q)]) taken = false;
        }
        if (!taken) continue;
        const float x = P.Data[1].Values[s], y = P.Data[2].Values[s];
        // A missing value (NaN, an infinity) gives no ratio either.
        if (IsMissingValue(x) || IsMissingValue(y)) continue;
        if (x == 0 || y == 0) {
            ++Skipped;
            continue;
        }
        out.push_back(x / y);
    }
    return out;
}

void SetRatioViewHook(tRatioViewHook H) { Hook() = std::move(H); }

bool StreamRatios(const std::vector<float>& Ratios) {
    // A hook that is set replaces the window search, even when it returns null.
    return StreamRatios(Hook() ? Hook()() : FindWindow("TBrindle_RatioView", ""), Ratios);
}

bool StreamRatios(HWND h, const std::vector<float>& Ratios) {
    if (!h) return false;
    auto send = [&](int code, std::intptr_t arg) { SendMessage(h, LW_COMMAND_MESSAGE, WPARAM(code), arg); };
    send(100, 1);
    send(101, isize(Ratios));
    for (float r : Ratios) {
        // The bit pattern travels as two 16-bit halves, high half first: 1.0f is 0x3F800000 and
        // goes as 0x3F80 with code 102, then 0 with code 103.
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(r);
        send(102, std::intptr_t(bits >> 16));
        send(103, std::intptr_t(bits & 0xFFFFu));
    }
    send(104, 1);
    send(109, 0);
    send(0, 0);
    return true;
}

std::vector<float> AxisHistogramValues(const tScatterPlotData& P, int Axis) {
    if (Axis < 1 || Axis > 2) return {};
    const tScatterDataSet& D = P.Data[ix(Axis)];
    // The set's own count is used, so unlike in Spots the other channel cannot shorten the list.
    const int n = std::min(D.DP, D.Room());
    std::vector<float> v(ix(std::max(n, 0)));
    for (int s = 1; s <= n; ++s) {
        float a = D.Values[s];
        if (P.ShownLog[ix(Axis)] && a > 0) a = float(std::log2(double(a)));
        v[ix(s - 1)] = a;
    }
    return v;
}

TBrindle_MCA* OpenAxisHistogram(const tScatterPlotData& P, int Axis, TComponent* Owner) {
    std::vector<float> v = AxisHistogramValues(P, Axis);
    if (v.empty()) return nullptr;
    // A filler at index 0 moves the values to 1..n; the count passed on leaves it out.
    v.insert(v.begin(), 0.0f);
    TBrindle_MCA* w = CreateForm<TBrindle_MCA>(Owner);
    MCA_AddDataSet(w->MCA_Data, 0, isize(v) - 1, v.data(), P.Data[ix(Axis)].Name, 129, false, 4);
    w->Show();
    return w;
}

int FindSpots(tScatterPlotData& P, const std::string& Text, std::vector<int>* Found) {
    if (Found) Found->clear();
    if (!P.Comments) return 0;
    const std::string t = LowerCaseAscii(Text);
    int count = 0;
    const int n = std::min({P.Data[1].DP, P.NameRoom(), P.Data[0].Room()});
    for (int s = 1; s <= n; ++s) {
        // An empty Text is found in each name and so marks all spots looked at. Earlier marks are
        // kept, since bit 0 is added here and not cleared.
        if (LowerCaseAscii(P.Comments[s].Str()).find(t) == std::string::npos) continue;
        P.Data[0].Values[s] = float(FlagWord(P.Data[0].Values[s]) | 1u);
        ++count;
        if (Found) Found->push_back(s);
    }
    P.NeedRepaint();
    return count;
}

std::vector<std::string> ClusterToolArgs(const std::string& InputFile) {
    // Each argument is its own list entry, so blanks in InputFile do not split it here.
    return {"/infile1=" + InputFile, "/pastecolumn", "/sortcond=last"};
}

bool RunClusterTool(const std::string& Program, const std::string& InputFile) {
    if (Program.empty() || Program[0] != '/') return false;
    return RunProgram(Program, ClusterToolArgs(InputFile));
}

}  // namespace lw
