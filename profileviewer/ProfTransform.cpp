/*
 * Applies a numbered operation to chosen series of a chart, or reports statistics on them. The
 * selection text becomes a table of flags through SelToLut and the parameter text a list of
 * numbers through ReadTransformParams; Arithmetic_TransformData then walks the flagged series. It
 * computes on float copies and writes to the points only after all series are done, so a stop in
 * between changes no values. Showing, hiding and reporting bypass those copies. Text for the user
 * is appended to Info.
 */
#include "profileviewer/ProfTransform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "numeric/CellValue.h"
#include "numeric/StatPack.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

std::string General(double X) { return FormatCellGeneral(X, 15); }

// An integer read up to its first bad character (0 when none).
int ReadInt(const std::string& s) { return static_cast<int>(std::strtol(s.c_str(), nullptr, 10)); }

// Codes without a heading of their own share the general one.
std::string Title(int Mode) {
    switch (Mode) {
        case 1: return "Invert sign";
        case 2: return "Log2 transform";
        case 3: return "Log10 transform";
        case 1001: return "Mean normalizing";
        case 1002: return "Mean centering";
        case 10100: return "Delete series";
        default: return "Transform data";
    }
}

// Mean (Median false) or median of the series' values present (NaN and
// infinities left out); zeros left out when
// NoZeros. 0 when no value counts (an empty series, or only zeros left out).
double Centre(const std::vector<float>& y, bool Median, bool NoZeros) {
    // Works on a copy, so sorting for the median leaves the caller's values in point order.
    std::vector<float> v;
    for (float a : y)
        if (!IsMissingValue(a) && !(NoZeros && a == 0)) v.push_back(a);
    if (v.empty()) return 0;
    if (!Median) {
        double s = 0;
        for (float a : v) s += a;
        return s / static_cast<double>(v.size());
    }
    std::sort(v.begin(), v.end());
    const int n = isize(v), h = n / 2;
    // For 1, 2, 3, 10 the half h is 2, and the median is (2 + 3) / 2 = 2.5.
    return n % 2 == 1 ? at(v, h) : (static_cast<double>(at(v, h - 1)) + at(v, h)) / 2.0;
}

void Report(int Number, const TChartSeries& S, std::string& Info) {
    // Missing values and infinities are left out: n counts the finite values,
    // and a line says how many were left out.
    int n = 0, leftOut = 0;
    // Starting from the infinities lets the first finite value set both limits.
    double mn = std::numeric_limits<double>::infinity(), mx = -mn, sum = 0, sumNz = 0, area = 0;
    int pos = 0, zero = 0, neg = 0;
    for (int j = 0; j < S.Count(); ++j) {
        // Rounded to float as in Arithmetic_TransformData, so the report describes the same values
        // the transforms compute with.
        const double y = static_cast<float>(S.YValue(j));
        if (!std::isfinite(y)) {
            ++leftOut;
            continue;
        }
        ++n;
        mn = std::min(mn, y);
        mx = std::max(mx, y);
        sum += y;
        area += std::fabs(y);
        if (y > 0) ++pos;
        if (y == 0) ++zero;
        if (y < 0) ++neg;
        if (y != 0) sumNz += y;
    }
    // The values 3, -1 and 0 give an integral of 2, an area of 4, and a mean without zeros of 2 /
    // 2 = 1.
    const int nz = pos + neg;
    // Without a finite value the limits would still be infinite, so they are reported as 0.
    if (n == 0) mn = mx = 0;
    Info += std::to_string(Number) + "\t" + S.Title + "\r\n";
    Info += "\tMin:\t" + General(mn) + "\r\n";
    Info += "\tMax:\t" + General(mx) + "\r\n";
    Info += "\tIntegral:\t" + General(sum) + "\r\n";
    Info += "\tMean:\t" + General(n > 0 ? sum / n : 0.0) + "\r\n";
    Info += "\tMean (wihtout zeros):\t" + General(nz > 0 ? sumNz / nz : 0.0) + "\r\n";
    Info += "\tArea:\t" + General(area) + "\r\n";
    Info += "\tPositions>0:\t" + std::to_string(pos) + "\r\n";
    Info += "\tPositions=0:\t" + std::to_string(zero) + "\r\n";
    Info += "\tPositions<0:\t" + std::to_string(neg) + "\r\n";
    if (leftOut > 0) Info += "\tLeft out (missing or infinite):\t" + std::to_string(leftOut) + "\r\n";
    Info += "\r\n";
}

}  // namespace

// Turns "all", "sel" or a list such as "1,3..5" into flags indexed by 1-based series number. The
// table has len + 2 entries, entry 0 being unused, so it is valid even for no series.
tSeriesLUT SelToLut(const std::string& hs, std::span<TChartSeries* const> Series) {
    const int len = isize(Series);
    tSeriesLUT lut(ix(len + 2), false);
    const std::string low = LowerCaseAscii(hs);
    // Compares hs as given, so "all" must arrive in lower case, as Arithmetic_TransformData passes
    // it.
    if (hs == "all" || hs.empty()) {
        for (int i = 1; i <= len; ++i) at(lut, i) = true;
        return lut;
    }
    if (low.rfind("sel", 0) == 0) {
        // A line pen of width 5 marks a series as selected; a null pointer counts as not selected.
        for (int i = 1; i <= len; ++i) at(lut, i) = at(Series, i - 1) && at(Series, i - 1)->LinePen.Width == 5;
        return lut;
    }
    std::size_t start = 0;
    while (start <= hs.size()) {
        // The last item has no comma, so its end is the text's end; start then passes hs.size()
        // and the loop stops.
        const std::size_t comma = std::min(hs.find(',', start), hs.size());
        const std::string item = hs.substr(start, comma - start);
        start = comma + 1;
        if (item.find("..") != std::string::npos) {
            // For "2..4" the first part is "2" and the rest ".4", whose leading dots are removed
            // to leave "4".
            const std::size_t dot = item.find('.');
            std::string b = item.substr(dot + 1);
            while (!b.empty() && b.front() == '.') b.erase(b.begin());
            while (!b.empty() && b.back() == '.') b.pop_back();
            // Range ends are pulled into 1..len: of six series "4..99" takes 4 to 6, and "5..2" is
            // swapped to 2 to 5. The inner max keeps the clamp's bounds in order when len is 0,
            // and the loop then sets nothing.
            int lo = std::clamp(ReadInt(item.substr(0, dot)), 1, std::max(len, 1));
            int hi = std::clamp(ReadInt(b), 1, std::max(len, 1));
            if (lo > hi) std::swap(lo, hi);
            for (int i = lo; i <= std::min(hi, len); ++i) at(lut, i) = true;
        } else {
            const int p = ReadInt(item);
            // A single number outside the range is dropped, not clamped; an empty item reads as 0
            // and is dropped too.
            if (p >= 1 && p <= len) at(lut, p) = true;
        }
    }
    return lut;
}

tTransformParams ReadTransformParams(const std::string& ParameterList) {
    tTransformParams p;
    std::size_t start = 0;
    // Keeps at most ten fields. Empty ones hold their place, so "2;;5" gives the texts "2", "" and
    // "5", and an empty list gives one empty field.
    while (start <= ParameterList.size() && p.Text.size() < 10) {
        const std::size_t semi = std::min(ParameterList.find(';', start), ParameterList.size());
        p.Text.push_back(ParameterList.substr(start, semi - start));
        start = semi + 1;
    }
    // Value runs parallel to Text; text that is no number becomes 0, so only Text can tell a blank
    // field from a real zero.
    for (const auto& t : p.Text) p.Value.push_back(static_cast<float>(std::strtod(t.c_str(), nullptr)));
    return p;
}

namespace {

// The step word of the progress display for a code.
std::string StepWord(int Mode) {
    if (Mode <= 30) return "Transforming";
    if ((Mode >= 1001 && Mode <= 1004) || Mode == 10010 || Mode == 10012) return "Integrating";
    if (Mode == 10011) return "Derivating";
    return "Truncating";
}

}  // namespace

// Returns false, with Info and the series untouched, when the caller must act itself: a query for
// a selection or constant, a deletion, or an unknown code. A stopped run still returns true,
// because the request was handled.
bool Arithmetic_TransformData(std::span<TChartSeries* const> Series, int Mode, const std::string& SeriesList,
                              const std::string& ParameterList, std::string& Info, const tTransformProgress& Progress,
                              tAbortPoll* Poll) {
    // Without a poll from the caller a local one is used, so the loops below need no null test.
    tAbortPoll ownPoll;
    tAbortPoll& stop = Poll ? *Poll : ownPoll;
    const std::string sel = LowerCaseAscii(SeriesList);
    // "query" as parameters means no parameter fields, except for the
    // constants of 20 and 21, which the caller asks for.
    const bool queryParams = LowerCaseAscii(ParameterList) == "query";
    if (sel == "query" || Mode == 10100 || (queryParams && (Mode == 20 || Mode == 21))) return false;
    static const int known[] = {1,    2,    3,    4,     5,     20,    21,    30,    100,   1001,
                                1002, 1003, 1004, 10001, 10002, 10010, 10011, 10012, 10101, 10102};
    if (std::find(std::begin(known), std::end(known), Mode) == std::end(known)) return false;
    Info += Title(Mode) + " - Series: " + sel + "; Paramter: " + ParameterList + "\r\n";
    const tSeriesLUT lut = SelToLut(sel, Series);
    // The word "query" is replaced by an empty list here so that it is not parsed as a parameter.
    const tTransformParams p = ReadTransformParams(queryParams ? std::string() : ParameterList);
    const float p1 = p[0], p2 = p[1], p3 = p[2], p4 = p[3];
    // The new values of every series, written back once all are done, so
    // that a stopped run leaves each series as it was.
    std::vector<std::pair<TChartSeries*, std::vector<float>>> done;
    for (int s = 1; s <= isize(Series); ++s) {
        TChartSeries* series = at(Series, s - 1);
        if (!at(lut, s) || !series) continue;
        // Visibility is set at once and needs no values, so even an empty series is shown (10102)
        // or hidden (10101).
        if (Mode == 10101 || Mode == 10102) {
            series->Active = Mode == 10102;
            continue;
        }
        const int n = series->Count();
        if (n == 0) continue;
        if (Mode == 100) {
            Report(s, *series, Info);
            continue;
        }
        std::vector<float> y(ix(n));
        for (int j = 0; j < n; ++j) at(y, j) = static_cast<float>(series->YValue(j));
        // Any "y" in the first parameter leaves zeros out of the mean or median; the other codes
        // do not use this flag.
        const bool noZeros = LowerCaseAscii(p.Present(0) ? p.Text[0] : std::string()).find('y') != std::string::npos;
        double centre = 0;
        if (Mode >= 1001 && Mode <= 1004) {
            // Codes 1001 and 1002 take the mean, 1003 and 1004 the median.
            centre = Centre(y, Mode >= 1003, noZeros);
            // The odd codes divide by the centre; 1 in place of 0 leaves the values as they are.
            if ((Mode == 1001 || Mode == 1003) && centre == 0) centre = 1;
        }
        const std::string step = StepWord(Mode);
        // Reports once per 100000 values, to keep the callback from slowing the loops.
        auto tick = [&](int j) {
            if (Progress && (j + 1) % 100000 == 0) Progress(step, s, j + 1);
        };
        if (stop(ix(n))) break;  // the centre's pass
        switch (Mode) {
            case 10002: {
                // A window below 1 or longer than the series leaves no full
                // window: every value becomes 0. A missing value is not
                // counted.
                const int w = std::isnan(p1) ? 0 : static_cast<int>(std::nearbyint(std::clamp(p1, -1.0f, 2e9f)));
                std::vector<float> a(ix(n), 0.0f);
                if (w >= 1 && w < n)
                    for (int j = 0; j < n - w; ++j) {
                        // Each result costs w comparisons, so that amount is passed to the poll.
                        if (stop(ix(w))) break;
                        int c = 0;
                        // Counts the values at or above p2 from j onward: for 1, 5, 7 with w = 2
                        // and p2 = 5, entry 0 gets 1. NaN compares false and adds nothing.
                        for (int k = j; k < j + w; ++k) c += at(y, k) >= p2 ? 1 : 0;
                        at(a, j) = static_cast<float>(c);
                        tick(j);
                    }
                y = a;
                break;
            }
            case 10010: {
                // A missing value stays missing and adds nothing.
                double acc = 0;
                for (int j = 0; j < n; ++j) {
                    if (stop()) break;
                    float& v = at(y, j);
                    // The total is kept in double and only the stored value is rounded, so float
                    // errors do not build up. 1, NaN, 2 becomes 1, NaN, 3.
                    if (!std::isnan(v)) v = static_cast<float>(acc += v);
                    tick(j);
                }
                break;
            }
            case 10011: {
                // The step from the previous value present.
                const std::vector<float> before = y;
                int last = -1;
                for (int j = 0; j < n; ++j) {
                    if (stop()) break;
                    if (std::isnan(at(before, j))) continue;
                    if (last >= 0) at(y, j) = at(before, j) - at(before, last);
                    last = j;
                    tick(j);
                }
                break;
            }
            case 10012: {
                double sum = 0;
                for (float v : y)
                    if (!std::isnan(v)) sum += v;
                // A sum of 0 would divide by zero; with 1 the values stay unchanged. Normally 1
                // and 3 become 0.25 and 0.75.
                if (sum == 0) sum = 1;
                for (int j = 0; j < n; ++j) {
                    if (stop()) break;
                    at(y, j) = static_cast<float>(at(y, j) / sum);
                    tick(j);
                }
                break;
            }
            default:
                for (int j = 0; j < n; ++j) {
                    if (stop()) break;
                    float& v = at(y, j);
                    tick(j);
                    if (std::isnan(v)) continue;  // missing stays missing
                    switch (Mode) {
                        case 1: v = -v; break;
                        // Zero and negative values have no logarithm, so they are raised to 1e-7,
                        // giving about -23.25 here and -7 for Log10.
                        case 2: v = static_cast<float>(Stat_Log2(std::max(v, 1e-7f))); break;
                        case 3: v = static_cast<float>(Stat_Log10(std::max(v, 1e-7f))); break;
                        case 4: v = Stat_PowerBase(2, v); break;
                        case 5: v = Stat_PowerBase(10, v); break;
                        case 20: v *= p1; break;
                        case 21: v += p1; break;
                        // With p1 = -0.5 and p2 = 0.5, 0.7 becomes 1, -0.9 becomes -1 and 0.2 is
                        // kept.
                        case 30: v = v > p2 ? 1.0f : v < p1 ? -1.0f : v; break;
                        case 1001:
                        case 1003: v = static_cast<float>(v / centre); break;
                        case 1002:
                        case 1004: v = static_cast<float>(v - centre); break;
                        case 10001:
                            // The lower test sees the result of the upper one: with "10;0;2;5" a
                            // 12 first becomes 0 and then, being below 2, 5. Each test runs only
                            // when its limit is present.
                            if (p.Present(0) && v > p1) v = p2;
                            if (p.Present(2) && v < p3) v = p4;
                            break;
                        default: break;
                    }
                }
        }
        // The breaks above leave only the value loop, so this check keeps a half-computed y out of
        // done.
        if (stop.Stopped()) break;
        done.emplace_back(series, std::move(y));
    }
    if (stop.Stopped()) {
        Info += "Stopped by the user; the series are as before.\r\n";
        return true;
    }
    // Nothing here polls for a stop, so the write-back runs to its end. A series without a parent
    // chart gets its values but no notification.
    for (auto& [series, y] : done) {
        for (int j = 0; j < isize(y); ++j) series->Points[ix(j)].Y = at(y, j);
        if (TChart* chart = series->ParentChart()) chart->SeriesChanged();
    }
    return true;
}

}  // namespace lw
