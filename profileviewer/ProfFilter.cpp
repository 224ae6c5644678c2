#include "profileviewer/ProfFilter.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "numeric/CellValue.h"
#include "numeric/StatPack.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

// The whole text (blanks around it aside) as an integer.
bool WholeInt(const std::string& s, int& V) {
    const std::string t(Trim(s, kCSpace));
    if (t.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(t.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    V = static_cast<int>(v);
    return true;
}

// The whole text as a finite real number ("." as decimal point).
bool WholeReal(const std::string& s, double& V) {
    const std::string t(Trim(s, kCSpace));
    if (t.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) return false;
    V = v;
    return true;
}

bool Refuse(std::string* Refusal, const std::string& Why) {
    if (Refusal) *Refusal = Why;
    return false;
}

// Weights of consecutive offsets from the first line's offset, read from the
// kernel text (lines "offset TAB weight").
struct tKernel {
    int First = 0;
    std::vector<float> W;
};

tKernel KernelFromText(std::string Text) {
    Text.erase(std::remove(Text.begin(), Text.end(), '\r'), Text.end());
    tKernel k;
    std::size_t start = 0;
    bool first = true;
    while (start < Text.size()) {
        const std::size_t lf = std::min(Text.find('\n', start), Text.size());
        const std::string line = Text.substr(start, lf - start);
        start = lf + 1;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        // The kernel table's cells by the cell codec: a weight that is no
        // number weighs 0.
        double first_ = 0, w = 0;
        if (first) k.First = ReadCellValue(line.substr(0, tab), first_) ? static_cast<int>(first_) : 0;
        first = false;
        k.W.push_back(ReadCellValue(line.substr(tab + 1), w) ? static_cast<float>(w) : 0.0f);
    }
    return k;
}

// The mean of the values added that are present (R's mean(x, na.rm = TRUE));
// missing without one.
class tPresentMean {
public:
    void Add(float V) {
        if (IsMissingValue(V)) return;
        sum_ += V;
        ++n_;
    }
    float Mean() const { return n_ > 0 ? static_cast<float>(sum_ / n_) : kMissingFloat; }

private:
    double sum_ = 0;
    int n_ = 0;
};

const char* StepWord(int Mode) {
    switch (Mode) {
        case 1: return "Inverting";
        case 2: return "Binning";
        case 3: return "Smoothing";
        case 4: return "Median smoothing";
        default: return "Convolving";
    }
}

}  // namespace

bool Process(std::span<TChartSeries* const> Series, int Mode, const std::string& SeriesList,
             const std::string& ParameterList, std::string* Refusal, const tProcessProgress& Progress,
             tAbortPoll* Poll) {
    const tSeriesLUT lut = SelToLut(SeriesList, Series);
    int N = 0;
    tKernel kernel;
    if (Mode >= 2 && Mode <= 4) {
        if (!WholeInt(ParameterList, N)) return Refuse(Refusal, "The size \"" + ParameterList + "\" is not an integer");
        if (N < 1) return Refuse(Refusal, "The size must be at least 1");
    } else if (Mode >= 40 && Mode <= 100) {
        const std::size_t comma = ParameterList.find(',');
        int w = 0;
        if (!WholeInt(ParameterList.substr(0, comma), w)) return Refuse(Refusal, "The filter size is not an integer");
        std::string rest = comma == std::string::npos ? std::string() : ParameterList.substr(comma + 1);
        rest = rest.substr(0, rest.find(','));
        // The menu passes "size,sigma;": the field ends at the first character
        // that is not part of a number.
        const double sigma = std::strtod(std::string(Trim(rest, kCSpace)).c_str(), nullptr);
        if (w < 1) return Refuse(Refusal, "The filter size must be at least 1");
        if (w / 2 > MaxKernelHalfWidth)
            return Refuse(Refusal, "The filter size must be at most " + std::to_string(2 * MaxKernelHalfWidth + 1));
        if (!(sigma > 0)) return Refuse(Refusal, "Sigma must be above 0");
        std::string text;
        Stat_GaussKernelText(1, w, text, static_cast<float>(sigma));
        kernel = KernelFromText(text);
    } else if (Mode != 1) {
        return true;  // no filter of this code
    }

    tAbortPoll ownPoll;
    tAbortPoll& stop = Poll ? *Poll : ownPoll;
    // The new points of every series, put in once all are done, so that a
    // stopped run leaves each series as it was.
    struct tNew {
        TChartSeries* Series;
        bool Refill;                 // cleared and refilled (mirror, bin)
        std::vector<float> X, Y;     // the refill's points, or the new y values
    };
    std::vector<tNew> done;
    for (int s = 1; s <= isize(Series) && !stop.Stopped(); ++s) {
        TChartSeries* series = at(Series, s - 1);
        if (!at(lut, s) || !series) continue;
        const int n = series->Count();
        // 1-based single-precision copies of the values before the change;
        // one beyond float's range is missing.
        std::vector<float> X(ix(n + 1)), Y(ix(n + 1));
        for (int j = 1; j <= n; ++j) {
            at(X, j) = ToFloatOrMissing(series->XValue(j - 1));
            at(Y, j) = ToFloatOrMissing(series->YValue(j - 1));
        }
        auto tick = [&](int j) {
            if (Progress && j % 100000 == 0) Progress(StepWord(Mode), s, j);
        };
        auto clampIndex = [n](int i) { return std::clamp(i, 1, n); };
        tNew out{series, Mode == 1 || Mode == 2, {}, {}};
        if (!out.Refill) out.Y.resize(ix(n));
        switch (Mode) {
            case 1: {
                float M = -std::numeric_limits<float>::infinity();
                for (int j = 1; j <= n; ++j) M = std::max(M, at(X, j));
                for (int j = n; j >= 1; --j) {
                    if (stop()) break;
                    out.X.push_back(M - at(X, j));
                    out.Y.push_back(at(Y, j));
                    tick(n - j + 1);
                }
                break;
            }
            case 2: {
                // The mean of each bin over the values present (na.rm); a bin
                // without one is a missing point.
                for (int b = 1; b <= n / N; ++b) {
                    if (stop(ix(N))) break;
                    tPresentMean mx, my;
                    for (int j = (b - 1) * N + 1; j <= b * N; ++j) {
                        mx.Add(at(X, j));
                        my.Add(at(Y, j));
                    }
                    out.X.push_back(ToFloatOrMissing(mx.Mean()));
                    out.Y.push_back(ToFloatOrMissing(my.Mean()));
                    tick(b * N);
                }
                break;
            }
            case 3: {
                // The mean of the window's values present; a missing point
                // stays missing.
                for (int j = 1; j <= n; ++j) {
                    if (stop(ix(N))) break;
                    tick(j);
                    at(out.Y, j - 1) = at(Y, j);
                    if (IsMissingValue(at(Y, j))) continue;
                    const int first = j - N / 2;
                    tPresentMean m;
                    for (int k = 0; k < N; ++k) m.Add(at(Y, clampIndex(first + k)));
                    at(out.Y, j - 1) = ToFloatOrMissing(m.Mean());
                }
                break;
            }
            case 4: {
                // The median of the window's values that are present; a
                // missing point stays missing.
                std::vector<double> y(ix(n + 1));
                for (int j = 1; j <= n; ++j) at(y, j) = series->YValue(j - 1);
                std::vector<float> win(ix(N + 1));
                // A median of N values costs about N log N.
                const std::uint64_t work = ix(N) * static_cast<std::uint64_t>(std::bit_width(ix(N)) + 1);
                for (int j = 1; j <= n; ++j) {
                    if (stop(work)) break;
                    tick(j);
                    at(out.Y, j - 1) = static_cast<float>(at(y, j));
                    if (IsMissingValue(at(y, j))) continue;
                    const int first = j - N / 2;
                    int present = 0;
                    for (int k = 0; k < N; ++k) {
                        const double v = at(y, clampIndex(first + k));
                        if (!IsMissingValue(v)) at(win, ++present) = static_cast<float>(v);
                    }
                    at(out.Y, j - 1) = Stat_MedianOf(win, present);
                }
                break;
            }
            default: {
                // The weighted sum over the values present, its weights
                // scaled up to the kernel's whole weight (R's weighted.mean
                // with na.rm times the kernel's sum); a missing point stays
                // missing. A window without a missing value is the plain sum.
                double whole = 0;
                for (const float w : kernel.W) whole += w;
                for (int j = 1; j <= n; ++j) {
                    if (stop(kernel.W.size())) break;
                    tick(j);
                    at(out.Y, j - 1) = at(Y, j);
                    if (IsMissingValue(at(Y, j))) continue;
                    double sum = 0, weight = 0;
                    bool gap = false;
                    for (int k = 0; k < isize(kernel.W); ++k) {
                        const float y = at(Y, clampIndex(j + kernel.First + k));
                        if (IsMissingValue(y)) {
                            gap = true;
                            continue;
                        }
                        sum += static_cast<double>(y) * at(kernel.W, k);
                        weight += at(kernel.W, k);
                    }
                    if (gap) sum = weight > 0 ? sum / weight * whole : kMissingValue;
                    at(out.Y, j - 1) = ToFloatOrMissing(sum);
                }
                break;
            }
        }
        if (!stop.Stopped()) done.push_back(std::move(out));
    }
    if (stop.Stopped()) return true;
    for (tNew& d : done) {
        if (d.Refill) {
            d.Series->Clear();  // point labels are not kept
            for (int j = 0; j < isize(d.X); ++j) d.Series->AddXY(at(d.X, j), at(d.Y, j));
        } else {
            for (int j = 0; j < isize(d.Y); ++j) d.Series->Points[ix(j)].Y = at(d.Y, j);
        }
        if (TChart* chart = d.Series->ParentChart()) chart->SeriesChanged();
    }
    return true;
}

bool DoHistogram(std::span<TChartSeries* const> Series, const tSeriesLUT& Sel, const std::string& sMin,
                 const std::string& sMax, int CHNum, std::string* Refusal, int* LeftOut, tAbortPoll* Poll) {
    auto stop = [Poll](std::uint64_t Work) { return Poll && (*Poll)(Work); };
    double smallest = std::numeric_limits<double>::infinity(), largest = -smallest;
    int values = 0;
    for (int s = 1; s <= isize(Series); ++s) {
        const TChartSeries* series = at(Series, s - 1);
        if (s >= isize(Sel) || !at(Sel, s) || !series) continue;
        for (const TChartPoint& p : series->Points) {
            if (stop(1)) return false;
            const double v = static_cast<float>(p.Y);
            if (!std::isfinite(v)) continue;
            smallest = std::min(smallest, v);
            largest = std::max(largest, v);
            ++values;
        }
    }
    auto bound = [&](const std::string& text, const char* word, double automatic, double& out) {
        const std::string t = LowerCaseAscii(Trim(text, kCSpace));
        if (t.empty() || t == word) {
            out = automatic;
            return values > 0;
        }
        return WholeReal(t, out);
    };
    double lo = 0, hi = 0;
    if (LeftOut) *LeftOut = 0;
    if (values == 0) return Refuse(Refusal, "No values to count");
    if (!bound(sMin, "min", smallest, lo)) return Refuse(Refusal, "The minimum \"" + sMin + "\" is not a number");
    if (!bound(sMax, "max", largest, hi)) return Refuse(Refusal, "The maximum \"" + sMax + "\" is not a number");
    if (!(hi > lo)) return Refuse(Refusal, "The maximum must be above the minimum");
    const int C = std::clamp(CHNum, 3, 1000000);
    // Bounds as far apart as -1e308 and 1e308 have no finite distance:
    // their channels are then found from the halved values.
    const bool halved = !std::isfinite(hi - lo);
    const double width = halved ? (hi / 2 - lo / 2) / C : (hi - lo) / C;
    int leftOut = 0;
    // Every series counted before one changes; the events go through as
    // the counting begins.
    if (Poll) Poll->Reset();
    std::vector<std::vector<int>> allCounts(Series.size());
    for (int s = 1; s <= isize(Series); ++s) {
        TChartSeries* series = at(Series, s - 1);
        if (s >= isize(Sel) || !at(Sel, s) || !series) continue;
        std::vector<int>& counts = allCounts[ix(s - 1)];
        counts.assign(ix(C + 1), 0);
        for (const TChartPoint& p : series->Points) {
            if (stop(1)) return false;
            const double v = static_cast<float>(p.Y);
            if (!std::isfinite(v)) {
                ++leftOut;
                continue;
            }
            const double c = std::nearbyint(halved ? (v / 2 - lo / 2) / width : (v - lo) / width);
            at(counts, static_cast<int>(std::clamp(c, 0.0, static_cast<double>(C))))++;
        }
    }
    for (int s = 1; s <= isize(Series); ++s) {
        TChartSeries* series = at(Series, s - 1);
        if (s >= isize(Sel) || !at(Sel, s) || !series) continue;
        const std::vector<int>& counts = allCounts[ix(s - 1)];
        series->Clear();
        for (int c = 0; c <= C; ++c) series->AddXY(halved ? lo + c * width + c * width : lo + c * width, at(counts, c));
        TChart* chart = series->ParentChart();
        const int index = chart ? chart->IndexOf(series) : -1;
        if (index >= 0)
            chart->ChangeSeriesType(index, TSeriesKind::Bar);
        else
            series->Kind = TSeriesKind::Bar;
        if (chart) chart->SeriesChanged();
    }
    if (LeftOut) *LeftOut = leftOut;
    return true;
}

bool ReadTransparency(const std::string& Entry, int& Percent) {
    double v = 0;
    if (!WholeReal(Entry, v)) return false;
    Percent = static_cast<int>(std::nearbyint(std::clamp(v, 0.0, 100.0)));
    return true;
}

}  // namespace lw
