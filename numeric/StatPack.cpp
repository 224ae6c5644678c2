// StatPack: statistics on 1-based single-precision vectors, sorts, rank tests
// and t-tests.
//
// Sums are accumulated in double precision whatever the result type. Sorts
// are stable (equal keys keep their order) and do not recurse deeply; a NaN
// key sorts after every number.
#include "numeric/StatPack.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "numeric/CellValue.h"
#include "numeric/PivotSort.h"
#include "numeric/fmath.h"
#include "toolkit/core/StringList.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

// Usable count of a span-form vector: at most its size minus the unused
// element 0.
int SpanCount(std::size_t size, int n) {
    const long long avail = size > 0 ? static_cast<long long>(size) - 1 : 0;
    return static_cast<int>(std::clamp<long long>(n, 0, avail));
}

void SortRange(float* a, int lo, int hi, bool ascending) {
    if (a == nullptr || lo >= hi) return;
    // NaNs first go to the end in their order; the numbers then sort with a
    // plain comparison.
    float* first = a + lo;
    float* last = std::stable_partition(first, a + hi + 1, [](float v) { return !std::isnan(v); });
    if (ascending)
        std::stable_sort(first, last);
    else
        std::stable_sort(first, last, std::greater<float>());
}

float MedianOfSorted(const float* a, int n) {
    if (n % 2 == 1) return a[n / 2 + 1];
    return static_cast<float>((static_cast<double>(a[n / 2]) + a[n / 2 + 1]) / 2.0);
}

// Median of A[1..N], sorting in place (shared by the pointer and span forms).
float MedianInPlace(float* a, int n) {
    if (n <= 0) return 0;
    if (n == 1) return a[1];
    if (n == 2) return static_cast<float>((static_cast<double>(a[1]) + a[2]) / 2.0);
    SortRange(a, 1, n, true);
    return MedianOfSorted(a, n);
}

double MeanOf(const float* a, int n) {
    if (n <= 0) return 0;
    if (n == 1) return a[1];
    double s = 0;
    for (int i = 1; i <= n; ++i) s += a[i];
    return s / n;
}

// A number token by the cell codec: "." as decimal point, an optional sign,
// finite; anything else is missing and takes no part.
bool ParseNumber(const std::string& tok, double& v) { return ReadCellValue(tok, v); }

// The ranking's records go to the caller's work table when one is set.
void CopyToRankRecords(const std::vector<tRecord4>& recs) {
    if (RankRecords == nullptr) return;
    const std::size_t n = std::min<std::size_t>(recs.size(), 10000);
    std::copy(recs.begin(), recs.begin() + static_cast<std::ptrdiff_t>(n), RankRecords);
}

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

// ---- Value statistics -----------------------------------------------------

float Stat_Sum(const pSingleArray& A, int N) {
    double s = 0;
    for (int i = 1; i <= N; ++i) s += A[i];
    return static_cast<float>(s);
}

float Stat_Mean(const pSingleArray& A, int N) { return static_cast<float>(MeanOf(A, N)); }

float Stat_MeanOf(std::span<const float> A, int N) {
    return static_cast<float>(MeanOf(A.data(), SpanCount(A.size(), N)));
}

float Stat_Median(const pSingleArray& A, int N) { return MedianInPlace(A, N); }

float Stat_MedianOf(std::span<float> A, int N) { return MedianInPlace(A.data(), SpanCount(A.size(), N)); }

long double Stat_Variance(const pSingleArray& A, int N, float Mean) {
    if (N <= 0) return 0;
    long double ss = 0;
    for (int i = 1; i <= N; ++i) {
        const long double d = static_cast<long double>(A[i]) - Mean;
        ss += d * d;
    }
    return N > 1 ? ss / (N - 1) : ss;
}

long double Stat_SampleVariance(const pSingleArray& A, int N, float Mean) { return Stat_Variance(A, N, Mean); }

// The standard deviation about Mean; 0 for fewer than two values or a
// variance of 0.
long double Stat_SDev(const pSingleArray& A, int N, float Mean) {
    if (N < 2) return 0;
    const long double v = Stat_Variance(A, N, Mean);
    return v > 0 ? std::sqrt(v) : 0;
}

// Geometric mean of the positive values; 0 when there is none.
float Stat_GeoMean(const pSingleArray& A, int N) {
    if (N <= 0) return 0;
    if (N == 1) return A[1];
    long double s = 0;
    int k = 0;
    for (int i = 1; i <= N; ++i) {
        if (A[i] > 0) {
            s += std::log(static_cast<long double>(A[i]));
            ++k;
        }
    }
    return k > 0 ? static_cast<float>(std::exp(s / k)) : 0.0f;
}

// Centre of the fullest of Bins + 1 bins between minimum and maximum (the
// first of equal counts wins); the value itself when all values are equal.
float Stat_Mode(const pSingleArray& A, int N, int Bins) {
    double mn = std::numeric_limits<double>::infinity(), mx = -mn;
    for (int i = 1; i <= N; ++i) {
        if (std::isnan(A[i])) continue;
        mn = std::min<double>(mn, A[i]);
        mx = std::max<double>(mx, A[i]);
    }
    if (!(mn <= mx)) return 0;  // no values
    if (mx == mn || Bins <= 0) return static_cast<float>(mn);
    const double w = (mx - mn) / Bins;
    std::vector<int> count(static_cast<std::size_t>(Bins) + 1, 0);
    for (int i = 1; i <= N; ++i) {
        if (std::isnan(A[i])) continue;
        const double b = std::nearbyint((A[i] - mn) / w);
        count[static_cast<std::size_t>(std::clamp(b, 0.0, static_cast<double>(Bins)))]++;
    }
    std::size_t best = 0;
    for (std::size_t b = 1; b < count.size(); ++b)
        if (count[b] > count[best]) best = b;
    return static_cast<float>(static_cast<double>(best) * w + mn);
}

float Stat_Quantiles(const pSingleArray& A, const pSingleArray& F, int N, int M) {
    if (N > 0) SortRange(A, 1, N, true);
    if (F == nullptr) {
        if (N <= 0) return 0;
        if (M == 0) return N == 1 ? A[1] : MedianOfSorted(A, N);
        return A[std::clamp(M, 1, N)];
    }
    for (int k = 1; k <= M; ++k) {
        if (N <= 0) {
            F[k] = 0;
            continue;
        }
        // Index 0 holds no value: the smallest fractions take the first value.
        const double i = std::nearbyint(static_cast<double>(N) * F[k]);
        F[k] = A[static_cast<int>(std::clamp(i, 1.0, static_cast<double>(N)))];
    }
    return 0;
}

void Stat_Moments(std::span<const float> A, int N, int Mode, float& Mean, float& Variance, float& SD, float& Skewness,
                  float& Kurtosis, float& SEM) {
    Mean = Variance = SD = Skewness = Kurtosis = SEM = 0;
    N = SpanCount(A.size(), N);
    if (N == 0) return;
    if (N == 1) {
        Mean = A[1];
        return;
    }
    double s = 0;
    for (int i = 1; i <= N; ++i) s += A[i];
    const double mean = s / N;
    double ss = 0;
    for (int i = 1; i <= N; ++i) ss += (mean - A[i]) * (mean - A[i]);
    const double var = Mode == 0 ? ss / N : ss / (N - 1);
    Mean = static_cast<float>(mean);
    Variance = static_cast<float>(var);
    if (!(var > 0)) return;
    const double sd = std::sqrt(var);
    SD = static_cast<float>(sd);
    SEM = static_cast<float>(sd / std::sqrt(static_cast<double>(N)));
    double s3 = 0, s4 = 0;
    for (int i = 1; i <= N; ++i) {
        const double z = (A[i] - mean) / sd;
        s3 += z * z * z;
        s4 += z * z * z * z;
    }
    const double n = N;
    if (Mode == 0) {
        Skewness = static_cast<float>(s3 / n);
        Kurtosis = static_cast<float>(s4 / n);
    } else if (Mode == 1) {
        if (N > 2) Skewness = static_cast<float>(n / ((n - 1) * (n - 2)) * s3);
        if (N > 3) Kurtosis = static_cast<float>(n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * s4);
    }
}

void Stat_Correlation(std::span<const float> X, std::span<const float> Y, int N, float& R, float& T, float& P, float& Z,
                      float& ZScore) {
    if (N < 1) {
        R = 0;
        T = 0;
        P = 1;
        Z = 0;
        ZScore = 0;
        return;
    }
    N = std::min(SpanCount(X.size(), N), SpanCount(Y.size(), N));
    double sx = 0, sy = 0, k = 0;
    for (int i = 1; i <= N; ++i) {
        if (std::isnan(X[i]) || std::isnan(Y[i])) continue;
        sx += X[i];
        sy += Y[i];
        k += 1;
    }
    if (k == 0) return;
    const double mx = sx / k, my = sy / k;
    double sxx = 0, syy = 0, sxy = 0;
    for (int i = 1; i <= N; ++i) {
        if (std::isnan(X[i]) || std::isnan(Y[i])) continue;
        const double dx = X[i] - mx, dy = Y[i] - my;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    // A constant series is uncorrelated with anything.
    double r = 0;
    if (sxx > 0 && syy > 0) r = sxy / std::max(std::sqrt(sxx) * std::sqrt(syy), 1e-13);
    R = static_cast<float>(r);
    if (T < 0) {
        T = 0;
        P = 1;
        Z = 0;
        ZScore = 0;
        return;
    }
    if (k < 3) {  // two pairs always lie on a line: no test
        T = 0;
        P = 1;
    } else {
        const double t = r * std::sqrt((k - 2) / std::max(1 - r * r, 1e-10));
        T = static_cast<float>(t);
        P = static_cast<float>(Num_StudentProb(static_cast<int>(k - 2), t));
    }
    if (Z < 0) {
        Z = 0;
        ZScore = 0;
        return;
    }
    const float lim = 0.9999999f;
    R = std::clamp(R, -lim, lim);
    double q = (static_cast<double>(R) + 1) / (1 - static_cast<double>(R));
    if (q < 1e-10) q = 1e-10;
    const double z = 0.5 * std::log(q);
    Z = static_cast<float>(z);
    ZScore = static_cast<float>(std::sqrt((std::max(k, 4.0) - 3) / 1.06) * R * z);
}

void Stat_Regression(const pSingleArray& X, const pSingleArray& Y, const pSingleArray& Fit, int N, int CentreType,
                     float& CentreX, float& CentreY, float& Intercept, float& Slope, float& SSR,
                     float& ResidualVariance, float& RootSSR, float& R, float& R2, float& OneMinusR2, float& Rc,
                     float& F, float& P) {
    if (N < 0) N = 0;
    switch (CentreType) {
        case 1:
            CentreX = Stat_Mean(X, N);
            CentreY = Stat_Mean(Y, N);
            break;
        case 2:
            CentreX = Stat_GeoMean(X, N);
            CentreY = Stat_GeoMean(Y, N);
            break;
        case 3:
            CentreX = Stat_Mode(X, N, 10000);
            CentreY = Stat_Mode(Y, N, 10000);
            break;
        case 4: {
            // Medians of copies: sorting X and Y apart would break their pairs.
            tSingleArray cx(X, X + N + 1), cy(Y, Y + N + 1);
            CentreX = Stat_Median(cx.data(), N);
            CentreY = Stat_Median(cy.data(), N);
            break;
        }
        default: break;
    }
    // Least-squares slope from the sums of squares about the means.
    const double mx = MeanOf(X, N), my = MeanOf(Y, N);
    double sxx = 0, syy = 0, sxy = 0;
    for (int i = 1; i <= N; ++i) {
        const double dx = X[i] - mx, dy = Y[i] - my;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    const double slope = sxx > 0 ? sxy / sxx : 0.0;
    Slope = static_cast<float>(slope);
    const double intercept = CentreY - slope * CentreX;
    Intercept = static_cast<float>(intercept);
    double ssr = 0;
    for (int i = 1; i <= N; ++i) {
        const double fit = intercept + slope * X[i];
        if (Fit != nullptr) Fit[i] = static_cast<float>(fit);
        ssr += (Y[i] - fit) * (Y[i] - fit);
    }
    const int df = N >= 3 ? N - 2 : 1;
    SSR = static_cast<float>(ssr);
    ResidualVariance = static_cast<float>(ssr / df);
    RootSSR = static_cast<float>(std::sqrt(ssr));
    const double r = (sxx > 0 && syy > 0) ? std::fabs(sxy) / std::sqrt(sxx * syy) : 0.0;
    const double r2 = std::min(r * r, 1.0);
    R = static_cast<float>(r);
    R2 = static_cast<float>(r2);
    OneMinusR2 = static_cast<float>(1 - r2);
    double cxy = 0, cxx = 0, cyy = 0;
    for (int i = 1; i <= N; ++i) {
        const double dx = X[i] - static_cast<double>(CentreX), dy = Y[i] - static_cast<double>(CentreY);
        cxy += dx * dy;
        cxx += dx * dx;
        cyy += dy * dy;
    }
    const double den = N >= 1 ? std::sqrt(cxx / N) * std::sqrt(cyy / N) : 0.0;
    Rc = den > 0 ? static_cast<float>(cxy / N / den) : 0.0f;
    if (N < 3) {  // no residual degrees of freedom: no test
        F = 0;
        P = 1;
        return;
    }
    const double f = r2 * df / std::max(1 - r2, 1e-7);
    F = static_cast<float>(f);
    P = static_cast<float>(Num_FProb(1, df, f));
}

bool Stat_IsNaN(float X) { return std::isnan(X); }

long double Stat_Log10(long double X) {
    const long double num = X > 0 ? std::log(X) : 1e-45L;
    return num / std::log(10.0L);
}

long double Stat_Log2(long double X) {
    const long double x = X > 1e-10L ? X : 1e-10L;  // NaN too
    return std::log(x) / std::log(2.0L);
}

float Stat_PowerBase(float Base, float Exponent) {
    if (Base == 0) return 1;
    const double r = std::exp(std::log(static_cast<double>(Base)) * Exponent);
    if (!(r <= std::numeric_limits<float>::max())) return 3.3e38f;  // negative base, overflow
    return static_cast<float>(r);
}

void Stat_GaussKernelText(int /*Mode*/, int WidthCode, std::string& Text, float Sigma) {
    int h = WidthCode / 2;
    if (h > 100) h = 100;  // the weights are kept for offsets -100..100
    Text.clear();
    if (h < 0) return;
    std::vector<double> w(static_cast<std::size_t>(2 * h + 1), 0.0);
    if (Sigma > 0) {
        const double s = Sigma;
        double sum = 0;
        for (int i = -h; i <= h; ++i) {
            w[static_cast<std::size_t>(i + h)] =
                std::exp(-static_cast<double>(i) * i / (2 * s * s)) / (s * std::sqrt(2 * M_PI));
            sum += w[static_cast<std::size_t>(i + h)];
        }
        if (sum > 0)
            for (double& v : w) v /= sum;
    } else {
        w[static_cast<std::size_t>(h)] = 1;  // no spread: the identity kernel
    }
    for (int i = -h; i <= h; ++i) {
        Text += std::to_string(i) + "\t";
        AppendCell(Text, "%.7f", w[static_cast<std::size_t>(i + h)]);
        Text += "\r\n";
    }
}

void Stat_GaussKernelText(int Mode, int WidthCode, float Sigma, std::string& Text) {
    Stat_GaussKernelText(Mode, WidthCode, Text, Sigma);
}

// ---- Sorts ----------------------------------------------------------------

void Sort_Singles(const pSingleArray& A, int Lo, int Hi, int /*Dir*/) { SortRange(A, Lo, Hi, true); }

void Sort_SinglesOf(std::span<float> A, int Lo, int Hi, int /*Dir*/) {
    Hi = std::min<long long>(Hi, static_cast<long long>(A.size()) - 1);
    SortRange(A.data(), Lo, Hi, true);
}

void Sort_SinglesDir(std::span<float> A, int Lo, int Hi, int Dir) {
    Hi = std::min<long long>(Hi, static_cast<long long>(A.size()) - 1);
    SortRange(A.data(), Lo, Hi, Dir == 1);
}

void Sort_SinglesDirB(const pSingleArray& A, int Lo, int Hi, int Dir) { SortRange(A, Lo, Hi, Dir == 1); }

void Sort_Records4(const pRecords4& P, int Col, int Lo, int Hi, int Dir) {
    if (P == nullptr || Lo >= Hi || Col < 0 || Col > 3) return;
    const auto c = static_cast<std::size_t>(Col);
    // The first-element-pivot scheme: equal keys end in its order (callers'
    // ranks among equal values depend on it), in O(n log n) and without deep
    // recursion.
    PivotSort(P, Lo, Hi, Dir == 1, [c](const tRecord4& r) { return r[c]; });
}

void Sort_Records4B(const pRecords4& P, int Col, int Lo, int Hi, int Dir) { Sort_Records4(P, Col, Lo, Hi, Dir); }

// ---- Small helpers ---------------------------------------------------------

void SwapValues(int& A, int& B) { std::swap(A, B); }

void Win_KeepOnDesktop(int& X, int& Y) {
    // The desktop of a run without a screen.
    constexpr int kDesktopWidth = 1920, kDesktopHeight = 1080;
    if (X <= 0 || X > kDesktopWidth - 50) X = 10;
    if (Y <= 0 || Y > kDesktopHeight - 50) Y = 10;
}

std::string StripChar(const std::string& Text, char Ch) {
    std::size_t b = 0, e = Text.size();
    while (b < e && Text[b] == Ch) ++b;
    while (e > b && Text[e - 1] == Ch) --e;
    return Text.substr(b, e - b);
}

std::string FetchToken(std::string& S, const std::string& Delim) {
    const std::size_t pos = Delim.empty() ? std::string::npos : S.find(Delim);
    std::string tok;
    if (pos == std::string::npos) {
        tok.swap(S);
        S.clear();
    } else {
        tok = S.substr(0, pos);
        S.erase(0, pos + Delim.size());
    }
    return tok;
}

std::string FetchTokenA(std::string& S, const std::string& Delim) { return FetchToken(S, Delim); }

void FetchToken(std::string& Source, const std::string& Delimiter, std::string& Token) {
    Token = FetchToken(Source, Delimiter);
}

void FetchTokenA(std::string& Source, const std::string& Delimiter, std::string& Token) {
    Token = FetchToken(Source, Delimiter);
}

void SplitByCharA(const std::string& S, char Ch, TStringList& List) {
    List.Clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t pos = S.find(Ch, start);
        if (pos == std::string::npos) break;
        List.Add(S.substr(start, pos - start));
        start = pos + 1;
    }
    if (start < S.size()) List.Add(S.substr(start));
}

// ---- Rank tests ------------------------------------------------------------

int RankN1 = 0;
int RankN2 = 0;
double RankR1 = 0;
double RankR2 = 0;
float RankWPlus = 0;
std::array<std::array<std::int64_t, 2>, 1001> RankSumTable{};
double RankTableTotal = 0;
pRecords4 RankRecords = nullptr;
std::vector<tRecord4> RankRecordsHandle;

// Counts, for every rank sum, the selections of N1 of the ranks 1..N1 + N2:
// subsets by size and sum, built up one rank at a time (N1 x 990 64-bit
// counts at most), the same counts an enumeration of the selections gives.
void Rank_BuildSumTable(int N1, int N2) {
    RankN1 = N1;
    RankN2 = N2;
    for (auto& e : RankSumTable) e = {0, 0};
    RankTableTotal = 0;
    const int n = N1 + N2;
    if (N1 <= 0 || N2 < 0 || n > 44) return;  // sums above 1000 have no entry
    const int total = n * (n + 1) / 2;
    // c[k][s]: subsets of size k of the ranks seen so far with sum s.
    std::vector<std::vector<std::int64_t>> c(static_cast<std::size_t>(N1) + 1, std::vector<std::int64_t>(total + 1, 0));
    c[0][0] = 1;
    for (int r = 1; r <= n; ++r) {
        for (int k = std::min(r, N1); k >= 1; --k) {
            auto& row = c[static_cast<std::size_t>(k)];
            const auto& prev = c[static_cast<std::size_t>(k) - 1];
            for (int s = total; s >= r; --s) row[s] += prev[s - r];
        }
    }
    double sum = 0;
    for (int s = 0; s <= total; ++s) {
        const std::int64_t cnt = c[static_cast<std::size_t>(N1)][s];
        RankSumTable[s][0] += cnt;
        RankSumTable[total - s][1] += cnt;
        sum += static_cast<double>(cnt);
    }
    RankTableTotal = sum;
}

// The tail lies on the side of S relative to the group's mean rank sum
// (N1 (N + 1) / 2 for group 1, N2 (N + 1) / 2 for group 2) and holds S
// itself, so that it is the probability of a sum at least as extreme.
float Rank_SumTailProb(int S, int Group, int Dir, std::int64_t& Count) {
    if (RankTableTotal < 1) return 1;
    const std::size_t col = Group == 2 ? 1 : 0;
    const int n = RankN1 + RankN2;
    const double mean = (Group == 2 ? RankN2 : RankN1) * (n + 1) / 2.0;
    if (Dir == 0) Dir = S > mean ? 1 : -1;
    Count = 0;
    if (Dir == -1) {
        for (int s = 0; s <= std::min(S, 1000); ++s) Count += RankSumTable[s][col];
    } else if (Dir == 1) {
        for (int s = std::max(S, 0); s <= 1000; ++s) Count += RankSumTable[s][col];
    }
    return static_cast<float>(static_cast<double>(Count) / RankTableTotal);
}

float Rank_SumNormalApprox(float& Mean, float& SD, float& Z, float U) {
    if (RankN1 == 0 || RankN2 == 0) return 1;
    const double n1 = RankN1, n2 = RankN2;
    const double tie = SD;
    const double mean = n1 * n2 / 2;
    const double v = tie != 0 ? n1 * n2 / 12 * (n1 + n2 + 1 - tie) : n1 * n2 * (n1 + n2 + 1) / 12;
    Mean = static_cast<float>(mean);
    double z = 0;
    if (v > 0) {
        SD = static_cast<float>(std::sqrt(v));
        z = (U - mean) / std::sqrt(v);
    } else {
        SD = static_cast<float>(v);
    }
    Z = static_cast<float>(z);
    return static_cast<float>(Num_NormalCdf(z));
}

// The number tokens of a text: trimmed, cut at the first blank; a token
// that is no number is skipped.
static std::vector<double> NumberTokens(std::string text) {
    std::vector<double> values;
    for (;;) {
        text = std::string(Trim(text, kBlankAndControls));
        if (text.empty()) break;
        const std::string tok = FetchToken(text, " ");
        double v;
        if (ParseNumber(tok, v)) values.push_back(v);
    }
    return values;
}

void Rank_TwoSampleSums(const std::string& Text1, const std::string& Text2, int& N1, int& N2, double& R1, double& R2) {
    Rank_TwoSampleSums(NumberTokens(Text1), NumberTokens(Text2), N1, N2, R1, R2);
}

// Ranks the values of both groups together; tied values share their average
// rank.
void Rank_TwoSampleSums(const std::vector<double>& Group1, const std::vector<double>& Group2, int& N1, int& N2,
                        double& R1, double& R2) {
    std::vector<tRecord4> recs(1, tRecord4{});
    auto collect = [&recs](const std::vector<double>& values, float group) {
        int count = 0;
        for (const double v : values) {
            if (IsMissingValue(v)) continue;
            recs.push_back({0.0f, static_cast<float>(v), group, 0.0f});
            ++count;
        }
        return count;
    };
    N1 = collect(Group1, 1);
    N2 = collect(Group2, 2);
    const int n = N1 + N2;
    Sort_Records4(recs.data(), 1, 1, n, 1);
    Rank_AssignTies(recs.data(), n, 1, 3);
    double r1 = 0, r2 = 0;
    for (int i = 1; i <= n; ++i) (recs[i][2] == 1 ? r1 : r2) += recs[i][3];
    R1 = r1;
    R2 = r2;
    CopyToRankRecords(recs);
    RankN1 = N1;
    RankN2 = N2;
    RankR1 = R1;
    RankR2 = R2;
}

// The pairs of two texts, token by token: a round with an empty token (two
// blanks in a row) or a token that is not a number gives no pair.
void Rank_SignedRank(const std::string& Text1, const std::string& Text2, int& NPos, int& NNeg, int& WPos, int& WNeg,
                     float& TieFactor) {
    std::string t1 = Text1, t2 = Text2;
    std::vector<double> x1, x2;
    while (!t1.empty() && !t2.empty()) {
        const std::string a = FetchToken(t1, " "), b = FetchToken(t2, " ");
        if (a.empty() || b.empty()) continue;
        double v1, v2;
        if (!ParseNumber(a, v1) || !ParseNumber(b, v2)) continue;
        x1.push_back(v1);
        x2.push_back(v2);
    }
    Rank_SignedRank(x1, x2, NPos, NNeg, WPos, WNeg, TieFactor);
}

// Wilcoxon signed-rank sums of the pairwise differences. A zero difference
// keeps its place in the ranking without a sign.
void Rank_SignedRank(const std::vector<double>& X1, const std::vector<double>& X2, int& NPos, int& NNeg, int& WPos,
                     int& WNeg, float& TieFactor) {
    std::vector<tRecord4> recs(1, tRecord4{});
    for (std::size_t i = 0; i < std::min(X1.size(), X2.size()); ++i) {
        if (IsMissingValue(X1[i]) || IsMissingValue(X2[i])) continue;
        const double d = X1[i] - X2[i];
        recs.push_back({0.0f, static_cast<float>(std::fabs(d)), d > 0 ? 1.0f : d < 0 ? 2.0f : 0.0f, 0.0f});
    }
    const int n = static_cast<int>(recs.size()) - 1;
    Sort_Records4(recs.data(), 1, 1, n, 1);
    TieFactor = Rank_AssignTies(recs.data(), n, 1, 3);
    NPos = NNeg = 0;
    double wp = 0, wn = 0;
    for (int i = 1; i <= n; ++i) {
        if (recs[i][2] == 1) {
            ++NPos;
            wp += recs[i][3];
        } else if (recs[i][2] == 2) {
            ++NNeg;
            wn += recs[i][3];
        }
    }
    WPos = RoundHalfEven(wp);
    WNeg = RoundHalfEven(wn);
    RankWPlus = static_cast<float>(wp);
    CopyToRankRecords(recs);
    RankN1 = NPos;
    RankN2 = NNeg;
    RankR1 = WPos;
    RankR2 = WNeg;
}

// Ranks by position, equal keys sharing the average of their positions;
// returns the tie factor 1 - sum(t^3 - t) / (N^3 - N) over the runs of equal
// keys (1 without ties).
float Rank_AssignTies(const pRecords4& P, int N, int KeyCol, int RankCol) {
    if (P == nullptr || N <= 0 || KeyCol < 0 || KeyCol > 3 || RankCol < 0 || RankCol > 3) return 1;
    const auto key = static_cast<std::size_t>(KeyCol), rank = static_cast<std::size_t>(RankCol);
    for (int i = 1; i <= N; ++i) P[i][rank] = static_cast<float>(i);
    double ties = 0;
    int i = 1;
    while (i <= N) {
        int j = i;
        while (j < N && P[j + 1][key] == P[i][key]) ++j;
        if (j > i) {
            const double t = j - i + 1;
            const float avg = static_cast<float>((i + j) / 2.0);
            for (int k = i; k <= j; ++k) P[k][rank] = avg;
            ties += t * t * t - t;
        }
        i = j + 1;
    }
    const double n = N;
    if (N < 2) return 1;
    return static_cast<float>(1 - ties / (n * n * n - n));
}

// Counts the subsets of the ranks 1..N by their sum, one rank at a time, in
// doubles (2^1000 still fits), and divides by 2^N.
double Rank_SignedRankExactProb(int N, double W, int Dir) {
    if (N < 1 || N > 1000) return -1;
    const int total = N * (N + 1) / 2;
    std::vector<double> c(static_cast<std::size_t>(total) + 1, 0.0);
    c[0] = 1;
    for (int r = 1; r <= N; ++r)
        for (int s = r * (r + 1) / 2; s >= r; --s) c[static_cast<std::size_t>(s)] += c[static_cast<std::size_t>(s - r)];
    const double all = std::ldexp(1.0, N);
    double lower = 0, upper = 0;
    for (int s = 0; s <= total; ++s) {
        if (s <= W) lower += c[static_cast<std::size_t>(s)];
        if (s >= W) upper += c[static_cast<std::size_t>(s)];
    }
    lower /= all;
    upper /= all;
    if (Dir < 0) return lower;
    if (Dir > 0) return upper;
    return std::min(1.0, 2 * std::min(lower, upper));
}

// ---- t tests ---------------------------------------------------------------

double Stat_TSeries(double Q, double I, double J, double B) {
    double term = 1, sum = 1;
    for (double k = I; k <= J; k += 2) {
        term = term * Q * k / (k - B);
        sum += term;
    }
    return sum;
}

// Whole degrees of freedom up to 1000 by the arctangent series. That series
// gives the probability as 1 minus a sum near 1, so a small probability is
// taken from the incomplete beta function instead, as are fractional degrees
// of freedom (Welch) and large ones.
double Stat_TProbCore(double T, double DF) {
    if (std::isnan(T) || std::isnan(DF) || DF <= 0) return 1;
    const double at = std::fabs(T);
    if (at == 0) return 1;
    if (std::isinf(at)) return 0;
    auto beta = [&] { return Num_StudentTwoTail(DF, at); };
    if (DF != std::floor(DF) || DF > 1000) return beta();
    const double w = at / std::sqrt(DF);
    const double theta = std::atan(w);
    double p;
    if (DF == 1) {
        p = 1 - theta / (M_PI / 2);
    } else {
        const double s = std::sin(theta), c = std::cos(theta);
        if (static_cast<long long>(DF) % 2 == 1)
            p = 1 - (theta + s * c * Stat_TSeries(c * c, 2, DF - 3, -1)) / (M_PI / 2);
        else
            p = 1 - s * Stat_TSeries(c * c, 1, DF - 3, -1);
    }
    return p < 0.01 ? beta() : p;
}

double Stat_TProb(double T, double DF) { return Stat_TProbCore(T, DF) / 2; }

// Welch's two-sample t-test from the counts, means and standard deviations
// of two samples, with the Welch-Satterthwaite degrees of freedom (not
// rounded). P is the one-tailed probability that t exceeds |T| (1 for T = 0).
// The one-sample test against a constant M2 is N2 = 1, S2 = 0: it has N1 - 1
// degrees of freedom. Both spreads 0: T is infinite and P 0 when the means
// differ, T 0 and P 1 when they are equal; one value per sample (DF 0): no
// test, T 0, P 1 and DF 0.
void Stat_WelchTTest(int Scale, float& T, float& P, float N1, float M1, float S1, float N2, float M2, float S2,
                     float& DF) {
    double p = 1;
    Stat_WelchTTest(Scale, T, p, N1, M1, S1, N2, M2, S2, DF);
    P = static_cast<float>(p);
}

void Stat_WelchTTest(int Scale, float& T, double& P, float N1, float M1, float S1, float N2, float M2, float S2,
                     float& DF) {
    if (N1 == 0 || N2 == 0) {
        T = 0;
        P = 1;
        DF = N1 + N2 - 2;
        return;
    }
    double m1 = M1, m2 = M2, s1 = S1, s2 = S2;
    if (Scale != 1 && Scale > 0) {
        m1 /= Scale;
        m2 /= Scale;
        s1 /= std::sqrt(static_cast<double>(Scale));
        s2 /= std::sqrt(static_cast<double>(Scale));
    }
    const double v1 = s1 * s1 / N1, v2 = s2 * s2 / N2, v = v1 + v2;
    // A sample of one value contributes its spread as known.
    const double d = (N1 > 1 ? v1 * v1 / (N1 - 1) : 0.0) + (N2 > 1 ? v2 * v2 / (N2 - 1) : 0.0);
    const double df = d > 0 ? v * v / d : static_cast<double>(N1) + N2 - 2;
    if (!(df > 0)) {
        // One value per sample: nothing to test.
        T = 0;
        P = 1;
        DF = 0;
        return;
    }
    DF = static_cast<float>(df);
    if (v == 0) {
        // No spread in either sample: differing means are separated beyond
        // any doubt, whatever the data's units.
        T = m1 == m2 ? 0.0f : std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(m1 - m2));
        P = m1 == m2 ? 1.0 : 0.0;
        return;
    }
    const double t = (m1 - m2) / std::sqrt(v);
    T = static_cast<float>(t);
    P = t == 0 ? 1.0 : Stat_TProb(t, df);
}

}  // namespace lw
