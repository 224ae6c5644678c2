#include "profileviewer/ProfSegment.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

#include "numeric/StatPack.h"
#include "numeric/fmath.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Random.h"
#include "toolkit/core/Registry.h"
#include "toolkit/core/Strings.h"

namespace lw {

tSegmentationParams SegmentationParams;
tSegmentationTexts SegmentationTexts;

namespace {

constexpr const char* StoreValue = "TransformData_Segmentation";

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// A number read up to its first bad character ("," as the decimal point too);
// 0 when there is none.
double ReadNumber(std::string s) {
    std::replace(s.begin(), s.end(), ',', '.');
    return std::strtod(s.c_str(), nullptr);
}

int Whole(float v) { return static_cast<int>(std::nearbyint(std::clamp(v, -1e9f, 1e9f))); }

// Count, mean and sum of squared deviations of Y[lo..hi] (empty when lo > hi).
struct tPart {
    int n = 0;
    double mean = 0, q = 0;
};
tPart Part(std::span<const float> Y, int lo, int hi) {
    tPart p;
    if (lo > hi) return p;
    double sum = 0;
    for (int j = lo; j <= hi; ++j) sum += Y[ix(j)];
    p.n = hi - lo + 1;
    p.mean = sum / p.n;
    for (int j = lo; j <= hi; ++j) {
        const double d = Y[ix(j)] - p.mean;
        p.q += d * d;
    }
    return p;
}

// The smallest variance a test divides by, as for constant parts.
constexpr double MinVariance = 1e-7;

}  // namespace

void ApplySegmentationTexts(const tSegmentationTexts& Texts, tSegmentationParams& Params) {
    const std::string method = LowerCaseAscii(Texts.Method);
    if (Has(method, "t-test"))
        Params.Method = 2;
    else if (Has(method, "sen & srivastava"))
        Params.Method = 1;
    else if (Has(method, "maximun likelihood"))
        Params.Method = 3;
    else if (Has(method, "cbs"))
        Params.Method = 4;
    Params.SampleMode = Has(LowerCaseAscii(Texts.SampleMode), "all") ? 0.0f : 1.0f;
    Params.FilterWidth = static_cast<float>(std::nearbyint(ReadNumber(Texts.FilterWidth)));
    Params.WindowShift = static_cast<float>(std::nearbyint(ReadNumber(Texts.WindowShift)));
    Params.Threshold = static_cast<float>(ReadNumber(Texts.Threshold));
}

std::string JoinSegmentationTexts(const tSegmentationTexts& T) {
    return T.Method + "|" + T.SampleMode + "|" + T.FilterWidth + "|" + T.WindowShift + "|" + T.Threshold;
}

void SplitSegmentationTexts(const std::string& Stored, tSegmentationTexts& T) {
    std::string* fields[] = {&T.Method, &T.SampleMode, &T.FilterWidth, &T.WindowShift, &T.Threshold};
    std::size_t start = 0;
    for (std::string* f : fields) {
        if (start > Stored.size()) break;
        const std::size_t bar = std::min(Stored.find('|', start), Stored.size());
        *f = Stored.substr(start, bar - start);
        start = bar + 1;
    }
}

void LoadSegmentationTexts(const std::string& RegKey, tSegmentationTexts& Texts) {
    TRegistry reg;
    if (!reg.OpenKey(RegKey + "\\System", false)) return;
    const std::string stored = reg.ReadStringDef(StoreValue, "");
    reg.CloseKey();
    if (!stored.empty()) SplitSegmentationTexts(stored, Texts);
}

bool SaveSegmentationTexts(const std::string& RegKey, const tSegmentationTexts& Texts) {
    TRegistry reg;
    if (!reg.OpenKey(RegKey + "\\System", true)) return false;
    const bool ok = reg.WriteString(StoreValue, JoinSegmentationTexts(Texts));
    reg.CloseKey();
    return ok;
}

namespace {

// The probability of the method that the two parts have one level.
double PartsProbability(const tPart& l, const tPart& r, const tSegmentationParams& Params) {
    if (l.n < 1 || r.n < 1) return 1;
    const int n = l.n + r.n;
    const double diff = std::fabs(l.mean - r.mean);
    const double inv = 1.0 / l.n + 1.0 / r.n;
    const int method = Whole(Params.Method);
    if (method == 0) {
        // The two parts' variances of their means, each part's squares over
        // its count, with as many degrees of freedom as the span a..c has
        // points besides its last.
        const double v = std::max(std::fabs(l.q / l.n + r.q / r.n), static_cast<double>(1e-7f));
        return Stat_TProb(diff / std::sqrt(v), n);
    }
    if (method == 3) {
        // Likelihood ratio of two levels against one, normal values with a
        // common variance: n ln(SS0 / SS1), chi-square with 1 degree of freedom.
        const double ss1 = l.q + r.q;
        const double ss0 = ss1 + diff * diff / inv;
        if (!(ss0 > 0) || diff == 0) return 1;
        const double lr = n * std::log(ss0 / std::max(ss1, MinVariance));
        return lr > 0 ? Num_ChiSquareProb(1, lr) : 1.0;
    }
    if (method == 1) {
        // Both parts' values around their common mean give the spread.
        if (n < 2) return 1;
        const double ss0 = l.q + r.q + diff * diff / inv;
        const double v = std::max(ss0 / (n - 1) * inv, MinVariance);
        return Stat_TProb(diff / std::sqrt(v), n - 1);
    }
    // Student's two-sample t-test with the pooled variance.
    if (n < 3) return 1;
    const double v = std::max((l.q + r.q) / (n - 2) * inv, MinVariance);
    return Stat_TProb(diff / std::sqrt(v), n - 2);
}

// Sums of Y[1..j] about a reference level, so that any part's count, mean
// and squares come from two differences, whatever its length.
class tPartSums {
public:
    explicit tPartSums(const std::vector<float>& y) : s1_(y.size(), 0.0), s2_(y.size(), 0.0) {
        const int n = isize(y) - 1;
        double sum = 0;
        for (int j = 1; j <= n; ++j) sum += at(y, j);
        ref_ = n > 0 ? sum / n : 0.0;
        for (int j = 1; j <= n; ++j) {
            const double d = at(y, j) - ref_;
            at(s1_, j) = at(s1_, j - 1) + d;
            at(s2_, j) = at(s2_, j - 1) + d * d;
        }
    }
    tPart Part(int lo, int hi) const {
        tPart p;
        if (lo > hi) return p;
        p.n = hi - lo + 1;
        const double s1 = at(s1_, hi) - at(s1_, lo - 1), s2 = at(s2_, hi) - at(s2_, lo - 1);
        p.mean = ref_ + s1 / p.n;
        p.q = std::max(0.0, s2 - s1 * s1 / p.n);
        return p;
    }

private:
    std::vector<double> s1_, s2_;
    double ref_ = 0;
};

}  // namespace

double BoundaryProbability(std::span<const float> Y, int A, int B, int C, const tSegmentationParams& Params) {
    return PartsProbability(Part(Y, A, B - 1), Part(Y, B + 1, C), Params);
}

namespace {

// Y[1..n] of Values: negative values and values that are not numbers count as 0.
std::vector<float> Levels(std::span<const float> Values) {
    const int n = isize(Values);
    std::vector<float> y(ix(n + 1), 0.0f);
    for (int j = 1; j <= n; ++j) {
        const float v = Values[ix(j - 1)];
        at(y, j) = v > 0 ? v : 0.0f;
    }
    return y;
}

std::vector<int> Marks(const std::vector<float>& y, bool AtZero) {
    const int n = isize(y) - 1;
    // Kept apart from the values, so that a valley at 0 can count.
    std::vector<bool> mark(ix(n + 1), false);
    for (int j = 2; j <= n - 1; ++j)
        mark[ix(j)] = at(y, j - 1) >= at(y, j) && at(y, j + 1) > at(y, j) && (AtZero || at(y, j) != 0);
    for (int j = 2; j <= n - 1; ++j) {
        if (!mark[ix(j)] || at(y, j - 1) != at(y, j)) continue;
        for (int k = j - 1; k >= 1; --k) {
            if (at(y, k) > at(y, j)) {
                mark[ix(j)] = false;
                mark[ix((j + k) / 2)] = true;
                break;
            }
            if (at(y, k) < at(y, j)) {
                mark[ix(j)] = false;
                break;
            }
        }
    }
    std::vector<int> m;
    for (int j = 2; j <= n - 1; ++j)
        if (mark[ix(j)]) m.push_back(j);
    return m;
}

}  // namespace

std::vector<int> SegmentationMarks(std::span<const float> Values, bool AtZero) { return Marks(Levels(Values), AtZero); }

// ---- circular binary segmentation ----

namespace {

// The largest arc statistic of one segment's centred values x[0..m-1]: for
// the arc (i, j], k = j - i points, with S the partial sums,
// T = (S_j - S_i)^2 m / (k (m - k)), the between-groups sum of squares of
// arc and rest; with the total sum of squares fixed, the t statistic of the
// arc against the rest grows with T, so both have the same largest arc.
// The partial sums are cut into blocks; a pair of blocks is bounded by the
// extremes of its sums and the smallest k (m - k) its arcs can have, and only
// pairs whose bound can reach the level are looked at point by point. The
// scans poll (Poll may be null) as they go, by the arcs they look at: a
// stopped scan finds no arc.
class tArcScan {
public:
    tArcScan(int M, int MinWidth, tAbortPoll* Poll) : m_(M), minW_(std::max(1, MinWidth)), poll_(Poll) {
        block_ = std::max(1, int(std::sqrt(double(M + 1))));
        blocks_ = (M + 1 + block_ - 1) / block_;
        s_.assign(ix(M + 1), 0.0);
        lo_.assign(ix(blocks_), 0.0);
        hi_.assign(ix(blocks_), 0.0);
    }

    // Sums and block extremes of x.
    void Load(const std::vector<double>& x) {
        for (int k = 0; k < m_; ++k) at(s_, k + 1) = at(s_, k) + at(x, k);
        for (int b = 0; b < blocks_; ++b) {
            double lo = at(s_, b * block_), hi = lo;
            for (int k = b * block_; k <= std::min(m_, (b + 1) * block_ - 1); ++k) {
                lo = std::min(lo, at(s_, k));
                hi = std::max(hi, at(s_, k));
            }
            at(lo_, b) = lo;
            at(hi_, b) = hi;
        }
    }

    // The largest statistic and its arc (Best 0 and I = J = 0 when no arc fits).
    double Max(int& I, int& J) const {
        std::vector<std::pair<double, std::pair<int, int>>> pairs;
        I = J = 0;
        for (int a = 0; a < blocks_; ++a) {
            if (Stop(ix(blocks_ - a))) return 0;
            for (int b = a; b < blocks_; ++b) {
                const double ub = Bound(a, b);
                if (ub > 0) pairs.push_back({ub, {a, b}});
            }
        }
        if (Stop(pairs.size() * 20)) return 0;
        std::sort(pairs.begin(), pairs.end(), [](const auto& p, const auto& q) { return p.first > q.first; });
        double best = 0;
        for (const auto& [ub, ab] : pairs) {
            if (ub <= best) break;
            Exact(ab.first, ab.second, best, I, J, -1);
            if (Stopped()) {
                I = J = 0;
                return 0;
            }
        }
        return best;
    }

    // Whether some arc reaches Level.
    bool Reaches(double Level) const {
        for (int a = 0; a < blocks_; ++a) {
            if (Stop(ix(blocks_ - a))) return false;
            for (int b = a; b < blocks_; ++b) {
                if (Bound(a, b) < Level) continue;
                double best = 0;
                int i = 0, j = 0;
                if (Exact(a, b, best, i, j, Level)) return true;
                if (Stopped()) return false;
            }
        }
        return false;
    }

private:
    int First(int b) const { return b * block_; }
    int Last(int b) const { return std::min(m_, (b + 1) * block_ - 1); }
    // Arc lengths allowed: both the arc and the rest at least the width.
    bool Allowed(int k) const { return k >= minW_ && m_ - k >= minW_; }

    double Bound(int a, int b) const {
        const int kl = std::max({1, First(b) - Last(a), minW_}), kh = std::min(Last(b) - First(a), m_ - minW_);
        if (kl > kh) return 0;
        const double den = std::min(double(kl) * (m_ - kl), double(kh) * (m_ - kh));
        const double d = std::max(at(hi_, b) - at(lo_, a), at(hi_, a) - at(lo_, b));
        return d * d * m_ / den;
    }

    // The arcs of blocks a and b point by point; with Level >= 0 true at the
    // first arc reaching it, else Best and its arc updated.
    bool Exact(int a, int b, double& Best, int& I, int& J, double Level) const {
        for (int i = First(a); i <= Last(a); ++i) {
            if (Stop(ix(Last(b) - First(b) + 1))) return false;
            for (int j = std::max(i + 1, First(b)); j <= Last(b); ++j) {
                const int k = j - i;
                if (!Allowed(k)) continue;
                const double d = at(s_, j) - at(s_, i);
                const double t = d * d * m_ / (double(k) * (m_ - k));
                if (Level >= 0) {
                    if (t >= Level) return true;
                } else if (t > Best) {
                    Best = t;
                    I = i;
                    J = j;
                }
            }
        }
        return false;
    }

    bool Stop(std::uint64_t Work) const { return poll_ && (*poll_)(Work); }
    bool Stopped() const { return poll_ && poll_->Stopped(); }

    int m_, minW_, block_, blocks_;
    tAbortPoll* poll_;
    std::vector<double> s_, lo_, hi_;
};

// The t statistic of an arc of between-groups sum of squares Bss in a segment
// of M centred values with total sum of squares Tss (a fit without rest
// counts as a rest of 1).
double ArcT(double Bss, double Tss, int M) {
    const double rest = Tss > Bss + 1e-4 ? Tss - Bss : 1.0;
    return Bss / (rest / (M - 2));
}

// Probability that the first N1 of x (N1 + N2 values) have no level of their
// own: the difference of the smaller part's mean from the mean of all is
// compared with that of random samples of as many values. A part smaller than
// the width never stands alone (probability 1); a clear difference of a part
// of ten or more values needs no permutations.
double EdgeProbability(const double* x, int N1, int N2, const tCBSOptions& o) {
    const int w = std::max(2, o.MinWidth);
    if (N1 < w || N2 < w) return 1.0;
    const int n = N1 + N2;
    double sum1 = 0, sum = 0, ss = 0;
    for (int k = 0; k < n; ++k) {
        if (k < N1) sum1 += x[k];
        sum += x[k];
        ss += x[k] * x[k];
    }
    const double mean = sum / n;
    const double tss = ss - n * mean * mean;
    const bool firstSmaller = N1 <= N2;
    const int small = firstSmaller ? N1 : N2, other = n - small;
    const double smallMean = firstSmaller ? sum1 / N1 : (sum - sum1) / N2;
    const double observed = std::abs(smallMean - mean) * (1 - 1e-5);
    double t = observed * observed * small * n / other;
    t /= (tss - t) / (n - 2);
    if (t > 25 && small >= 10) return 0.0;
    const int perms = std::max(1, o.Permutations);
    const int allowed = int(std::floor(o.Alpha * perms));
    std::vector<double> px(x, x + n);
    int reached = 0;
    for (int p = 0; p < perms; ++p) {
        if (o.Poll && (*o.Poll)(ix(small))) return 1.0;
        double s = 0;
        for (int k = n - 1; k >= n - small; --k) {
            std::swap(at(px, k), at(px, RandomInt(k + 1)));
            s += at(px, k);
        }
        // Past the allowed count the cut is lost whatever follows.
        if (std::abs(s / small - mean) >= observed && ++reached > allowed) return 1.0;
    }
    return double(reached) / perms;
}

// Tests one segment of values x. The cuts of a significant change go to Cuts
// (offsets into x, ascending): an arc touching an end of the segment gives
// one cut; an arc inside gives the cut at each of its ends whose piece
// stands as a level of its own against its neighbour (so no piece is smaller
// than the width). Empty when the segment stays whole.
std::vector<int> FindChange(std::vector<double> x, const tCBSOptions& o) {
    const int m = isize(x);
    const int w = std::max(1, o.MinWidth);
    if (m < 2 * w || m < 3) return {};
    const double mean = std::accumulate(x.begin(), x.end(), 0.0) / m;
    double tss = 0;
    for (double& v : x) {
        v -= mean;
        tss += v * v;
    }
    if (!(tss > 1e-12 * m)) return {};
    const std::vector<double> values = x;
    tArcScan scan(m, w, o.Poll);
    scan.Load(x);
    int I = 0, J = 0;
    const double bss = scan.Max(I, J);
    if (!(bss > 0) || (o.Poll && o.Poll->Stopped())) return {};
    const double t = ArcT(bss, tss, m);
    // A tiny statistic never cuts; a large one of an arc and rest of ten or
    // more values cuts without permutations.
    if (std::sqrt(t) <= 0.1) return {};
    const int shorter = std::min(J - I, m - (J - I));
    if (!(std::sqrt(t) >= 7.0 && shorter >= 10)) {
        // Permutations whose largest statistic reaches the observed one (the
        // same total sum of squares, so the level is one of the sum of
        // squares between groups); the test stops as soon as so many have
        // that it cannot be significant.
        const double level = t * (1 - 1e-5);
        const double bssLevel = level * tss / (m - 2 + level);
        const int perms = std::max(1, o.Permutations);
        const int allowed = int(std::floor(o.Alpha * perms));
        int reached = 0;
        for (int p = 0; p < perms; ++p) {
            if (o.Poll && (*o.Poll)(ix(m) * 4)) return {};
            for (int k = m - 1; k > 0; --k) std::swap(at(x, k), at(x, RandomInt(k + 1)));
            scan.Load(x);
            if (scan.Reaches(bssLevel) && ++reached > allowed) return {};
            if (o.Poll && o.Poll->Stopped()) return {};
        }
    }
    if (I == 0) return {J};
    if (J == m) return {I};
    std::vector<int> cuts;
    if (EdgeProbability(values.data(), I, J - I, o) <= o.Alpha) cuts.push_back(I);
    if (EdgeProbability(values.data() + I, J - I, m - J, o) <= o.Alpha) cuts.push_back(J);
    return cuts;
}

}  // namespace

std::vector<int> CircularBinarySegmentation(std::span<const float> Values, const tCBSOptions& Options) {
    // The positions of the values that are numbers.
    std::vector<int> pos;
    std::vector<double> y;
    for (int k = 0; k < isize(Values); ++k)
        if (std::isfinite(Values[ix(k)])) {
            pos.push_back(k);
            y.push_back(Values[ix(k)]);
        }
    // Segments still to search, as [first, last) of y; the cuts found.
    std::vector<std::pair<int, int>> todo{{0, isize(y)}};
    std::vector<int> cuts;
    while (!todo.empty()) {
        if (Options.Poll && Options.Poll->Stopped()) return {};
        const auto [lo, hi] = todo.back();
        todo.pop_back();
        const std::vector<int> found = FindChange(std::vector<double>(y.begin() + lo, y.begin() + hi), Options);
        if (found.empty()) continue;
        std::vector<int> ends{lo};
        for (int c : found) ends.push_back(lo + c);
        ends.push_back(hi);
        for (std::size_t s = 1; s + 1 < ends.size(); ++s) cuts.push_back(ends[s]);
        for (std::size_t s = 0; s + 1 < ends.size(); ++s) todo.push_back({ends[s], ends[s + 1]});
    }
    // A stop in the last segment's test leaves the cuts unfinished.
    if (Options.Poll && Options.Poll->Stopped()) return {};
    std::sort(cuts.begin(), cuts.end());
    std::vector<int> starts;
    for (int c : cuts) starts.push_back(at(pos, c));
    return starts;
}

std::vector<float> SegmentProfile(std::span<const float> Values, const tSegmentationParams& Params,
                                  std::vector<int>* Boundaries, tAbortPoll* Poll) {
    const int n = isize(Values);
    if (Boundaries) Boundaries->clear();
    tAbortPoll ownPoll;
    tAbortPoll& stop = Poll ? *Poll : ownPoll;
    if (Whole(Params.Method) == 4) {
        tCBSOptions options;
        options.Poll = &stop;
        const std::vector<int> cuts = CircularBinarySegmentation(Values, options);
        if (stop.Stopped()) return {};
        if (Boundaries)
            for (int c : cuts) Boundaries->push_back(c + 1);
        std::vector<int> starts{0};
        starts.insert(starts.end(), cuts.begin(), cuts.end());
        starts.push_back(n);
        std::vector<float> result(ix(n), std::numeric_limits<float>::quiet_NaN());
        for (int s = 0; s + 1 < isize(starts); ++s) {
            double sum = 0;
            int count = 0;
            for (int j = at(starts, s); j < at(starts, s + 1); ++j)
                if (std::isfinite(Values[ix(j)])) {
                    sum += Values[ix(j)];
                    ++count;
                }
            for (int j = at(starts, s); j < at(starts, s + 1); ++j)
                if (std::isfinite(Values[ix(j)])) at(result, j) = static_cast<float>(sum / count);
        }
        return result;
    }
    if (stop(ix(n))) return {};
    const std::vector<float> y = Levels(Values);
    // The marks with the profile's ends around them.
    std::vector<int> m{1};
    // Method 0 takes a mark for its level: a valley at 0 leaves none.
    const bool plain = Whole(Params.Method) == 0;
    for (int j : Marks(y, !plain)) m.push_back(j);
    m.push_back(n);

    // Scores -log10 p of the marks between their neighbouring marks.
    const int k = isize(m) - 2;
    std::vector<float> score(ix(std::max(k, 0) + 2), 0.0f);
    double sum = 0;
    int positive = 0;
    const int w = plain ? 0 : Whole(Params.FilterWidth);
    const tPartSums sums(y);
    for (int i = 1; i <= k; ++i) {
        // The parts reach to the neighbouring marks, or with a width that
        // many points to either side.
        const int b = at(m, i);
        const int a = w > 0 ? std::max(1, b - w) : at(m, i - 1);
        const int c = w > 0 ? std::min(n, b + w) : at(m, i + 1);
        if (stop(ix(c - a + 1))) return {};
        const double p = PartsProbability(sums.Part(a, b - 1), sums.Part(b + 1, c), Params);
        at(score, i) = static_cast<float>(-Stat_Log10(std::max(p, 1e-15)));
        if (at(score, i) > 0) {
            sum += at(score, i);
            ++positive;
        }
    }
    const double limit = Params.Threshold > 0 && !plain ? Params.Threshold : (positive > 0 ? sum / positive : 0.0);
    std::vector<int> strong;
    for (int i = 1; i <= k; ++i)
        if (at(score, i) > 0 && at(score, i) > limit) strong.push_back(i);
    // Of boundaries closer than the shift the stronger one stays.
    const int shift = plain ? 0 : Whole(Params.WindowShift);
    if (shift > 1 && strong.size() > 1) {
        std::stable_sort(strong.begin(), strong.end(), [&](int a, int b) { return at(score, a) > at(score, b); });
        std::vector<int> kept;
        for (int i : strong) {
            if (stop(kept.size() + 1)) return {};
            if (std::none_of(kept.begin(), kept.end(), [&](int o) { return std::abs(at(m, o) - at(m, i)) < shift; }))
                kept.push_back(i);
        }
        std::sort(kept.begin(), kept.end());
        strong = kept;
    }

    // Every segment gets the mean of its values.
    std::vector<int> starts{1};
    for (int i : strong) starts.push_back(at(m, i));
    if (Boundaries) Boundaries->assign(starts.begin() + 1, starts.end());
    starts.push_back(n + 1);
    std::vector<float> result(ix(n), 0.0f);
    for (int s = 0; s + 1 < isize(starts); ++s) {
        const int lo = at(starts, s), hi = at(starts, s + 1) - 1;
        if (lo > hi) continue;
        if (stop(ix(hi - lo + 1))) return {};
        double segSum = 0;
        for (int j = lo; j <= hi; ++j) segSum += at(y, j);
        const float level = static_cast<float>(segSum / (hi - lo + 1));
        for (int j = lo; j <= hi; ++j) at(result, j - 1) = level;
    }
    return result;
}

bool DoSegmentation(TChart& Chart, const tSegmentationParams& Params, std::vector<std::string>& Log,
                    tAbortPoll* Poll) {
    tAbortPoll ownPoll;
    tAbortPoll& stop = Poll ? *Poll : ownPoll;
    if (Chart.SeriesCount() < 1) return false;
    const TChartSeries& first = Chart.Series(0);
    const int n = first.Count();
    std::vector<float> values(ix(n));
    std::vector<double> x(ix(n));
    for (int j = 0; j < n; ++j) {
        at(values, j) = static_cast<float>(first.YValue(j));
        at(x, j) = first.XValue(j);
    }
    std::vector<int> boundaries;
    const std::vector<float> steps = SegmentProfile(values, Params, &boundaries, &stop);
    if (stop.Stopped()) {
        Log.push_back("Segmentation of \"" + first.Title + "\" stopped by the user; nothing added.");
        return false;
    }
    Log.push_back("Segmentation of \"" + first.Title + "\": " + std::to_string(boundaries.size() + (n > 0 ? 1 : 0)) +
                  " segments.");
    TChartSeries& out = Chart.AddSeries(TSeriesKind::Line);
    out.Title = "Segmentation";
    out.BeginUpdate();
    for (int j = 0; j < n; ++j) out.AddXY(at(x, j), at(steps, j));
    out.EndUpdate();
    return true;
}

}  // namespace lw
