// fmath: special functions, distribution functions and random generators.
//
// The special functions follow the classic reductions: Gamma by shifting to
// [2, 3] (a rational approximation there), a series of 1/Gamma near zero and
// Stirling's formula beyond 13; the incomplete gamma by its power series or
// Legendre's continued fraction; the incomplete beta by its power series or
// one of two continued fractions. The internal pieces report failures through
// an error variable of their own, so that one public call ends with exactly
// one code in NumError.
#include "numeric/fmath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "toolkit/core/Random.h"

namespace lw {

int NumError = 0;
double Num_FactorialTable[34];

namespace {

constexpr double kLn2 = 0.6931471805599453094;
constexpr double kInvLn2 = 1.4426950408889634;
constexpr double kPi = 3.14159265358979323846;
constexpr double kSqrt2Pi = 2.50662827463100050242;
constexpr double kLnSqrt2Pi = 0.91893853320467274178;
constexpr double kLnPi = 1.1447298858494001741;
constexpr double kBig = 9.223372036854775808e18;      // 2^63
constexpr double kBigInv = 1.084202172485504434e-19;  // 2^-63
constexpr int kBetaRounds = 401;
// The incomplete gamma series and fraction converge in about 9 sqrt(A)
// rounds in the worst case; this bound keeps every call finite.
constexpr int kGammaRounds = 1000000;

double DefaultFor(int code) { return (code == NumErrSingularity || code == NumErrOverflow) ? Num_MaxDouble : 0.0; }

// Failure inside one public call: remembers the code, gives the default.
double Fail(int& err, int code) {
    err = code;
    return DefaultFor(code);
}

// Horner's rule, coefficients highest degree first.
template <std::size_t N>
double PolyEval(double x, const double (&c)[N]) {
    double r = c[0];
    for (std::size_t i = 1; i < N; ++i) r = r * x + c[i];
    return r;
}

// The same for a monic polynomial whose leading 1 is not stored.
template <std::size_t N>
double PolyEvalMonic(double x, const double (&c)[N]) {
    double r = x + c[0];
    for (std::size_t i = 1; i < N; ++i) r = r * x + c[i];
    return r;
}

bool IsNonPositiveInteger(double x) { return x <= 0 && x == std::floor(x); }

// Sign of Gamma(X): +1 for X > 0; for X <= 0, +1 when Trunc(|X|) is odd.
double GammaSign(double x) {
    if (x > 0) return 1.0;
    const double t = std::trunc(std::fabs(x));
    return std::fmod(t, 2.0) == 1.0 ? 1.0 : -1.0;
}

// 1/Gamma(z) = z * S(z) for |z| <= 1/32: Taylor series of 1/Gamma(z + 1),
// degree 8 (relative error below 1e-17 on the interval).
double GammaSmall(double z) {
    static const double kPos[9] = {-0.001165167591859065112114, 0.007218943246663099542395, -0.009621971527876973562115,
                                   -0.04219773455554433674821,  0.1665386113822914895017,   -0.042002635034095235529,
                                   -0.655878071520253881077,    0.5772156649015328606065,   1.0};
    // The series holds on both sides of zero; the negative side uses the same
    // coefficients.
    static const double(&kNeg)[9] = kPos;
    return z > 0 ? PolyEval(z, kPos) : PolyEval(z, kNeg);
}

// Gamma(2 + t) = P(t) / Q(t) on 0 <= t <= 1 (relative error about 2e-20).
double Gamma23(double t) {
    static const double kP[8] = {0.00004202113815615789550888, 0.0004535067348014235950301, 0.004085697065434753319711,
                                 0.02382173097594724210094,    0.1111659314812118075098,    0.3626161460293877837908,
                                 0.8371137750016011966928,     1.000000000000000000017};
    static const double kQ[9] = {
        -0.00001395391381503178131729, 0.0002342678572407755144371, -0.001234671583919656258084,
        -0.0008035933699025454375131,  0.02771146743009161688874,   -0.04617737095133943832378,
        -0.2243961811582196050047,     0.4143294399031340668408,    1.0};
    return PolyEval(t, kP) / PolyEval(t, kQ);
}

// ln Gamma(2 + t) = t * B(t) / C(t) on 0 <= t < 1 (C monic).
double LnGamma23(double t) {
    static const double kB[7] = {-2164.186890729554467269, -87269.71860445935281353, -1104826.394248512868965,
                                 -6114449.074960587128379, -16265204.49240631401704, -20052001.19770392374676,
                                 -8881524.924078995735162};
    static const double kC[7] = {-514.0502463853765585966, -34046.53236548342848196, -623003.2317615167454165,
                                 -4817327.363147805739783, -17864347.7767551174697,  -31405762.0536742336907,
                                 -21007223.27380099017336};
    return t * PolyEval(t, kB) / PolyEvalMonic(t, kC);
}

// Stirling's formula for X > 13: sqrt(2 pi) X^(X - 1/2) e^-X (1 + w S(w)).
// The power is taken in two halves so that it does not overflow before the
// exponential brings it down.
double StirlingGamma(double x) {
    static const double kFit[9] = {
        // fitted on 13 <= X <= 1024
        0.0007156719617770674157626, -0.00002396638584335698208658, -0.000594975599158129501163,
        0.000069889495693687276357,  0.0007840336622749906130232,   -0.0002294719796756199542568,
        -0.00268132716180051050942,  0.003472222222229487130582,    0.08333333333333331967158};
    static const double kSeries[6] = {// Stirling's series, six terms
                                      5246819.0 / 75246796800.0,
                                      163879.0 / 209018880.0,
                                      -571.0 / 2488320.0,
                                      -139.0 / 51840.0,
                                      1.0 / 288.0,
                                      1.0 / 12.0};
    const double w = 1.0 / x;
    const double s = x > 1024 ? PolyEval(w, kSeries) : PolyEval(w, kFit);
    const double half = std::pow(x, 0.5 * (x - 0.5));
    return kSqrt2Pi * half * (half * std::exp(-x)) * (1.0 + w * s);
}

// The correction term of Stirling's series for ln Gamma(X), X >= 13.
double StirlingLnCorrection(double x) {
    static const double kP[7] = {1.0 / 156.0,  -691.0 / 360360.0, 1.0 / 1188.0, -1.0 / 1680.0,
                                 1.0 / 1260.0, -1.0 / 360.0,      1.0 / 12.0};
    return x <= 1e10 ? PolyEval(1.0 / (x * x), kP) / x : 0.0;
}

// ln Gamma(X) for X >= 13 by Stirling's series.
double StirlingLnGamma(double x) { return (x - 0.5) * std::log(x) - x + kLnSqrt2Pi + StirlingLnCorrection(x); }

double GammaImpl(double x, int& err) {
    if (std::isnan(x)) return Fail(err, NumErrDomain);
    const double sign = GammaSign(x);
    if (IsNonPositiveInteger(x)) return sign * Fail(err, NumErrSingularity);
    if (x > Num_MaxGammaArg) return Fail(err, NumErrOverflow);
    if (std::fabs(x) <= 13) {
        double z = x, d = 1;
        while (z >= 3) {
            z -= 1;
            d *= z;
        }
        while (z < -0.03125) {
            d /= z;
            z += 1;
        }
        if (std::fabs(z) <= 0.03125) {
            if (z == 0) return sign * Fail(err, NumErrSingularity);
            return d / (z * GammaSmall(z));
        }
        while (z < 2) {
            d /= z;
            z += 1;
        }
        if (z == 2) return d;
        return d * Gamma23(z - 2);
    }
    if (x > 0) return StirlingGamma(x);
    // Reflection for X < -13.
    const double c = std::fabs(x);
    const double f = c - std::nearbyint(c);
    const double l = std::fabs(c * std::sin(kPi * f)) * StirlingGamma(c);
    if (l > kPi / Num_MaxDouble) return sign * kPi / l;
    return sign * Fail(err, NumErrOverflow);
}

double LnGammaImpl(double x, int& err) {
    if (std::isnan(x)) return Fail(err, NumErrDomain);
    if (IsNonPositiveInteger(x)) return Fail(err, NumErrSingularity);
    if (x > Num_MaxLnGammaArg) return Fail(err, NumErrOverflow);
    if (std::fabs(x) <= 34 && x < 13) {
        double z = x, d = 1;
        while (z >= 3) {
            z -= 1;
            d *= z;
        }
        while (z < -0.03125) {
            d /= z;
            z += 1;
        }
        if (std::fabs(z) <= 0.03125) {
            if (z == 0) return Fail(err, NumErrSingularity);
            return std::log(std::fabs(d)) - std::log(std::fabs(z * GammaSmall(z)));
        }
        while (z < 2) {
            d /= z;
            z += 1;
        }
        return std::log(std::fabs(d)) + LnGamma23(z - 2);
    }
    if (x >= 13) return StirlingLnGamma(x);
    // X < -34: reflection.
    const double c = std::fabs(x);
    const double frac = c - std::floor(c);
    const double p = frac > 0.5 ? std::ceil(c) - c : frac;
    const double prod = c * std::sin(kPi * p);
    if (prod == 0) return Fail(err, NumErrOverflow);
    return kLnPi - std::log(prod) - StirlingLnGamma(c);
}

double GammaQImpl(double a, double x, int& err);

// P(A, X) for A > 0, X > 0.
double GammaPImpl(double a, double x, int& err) {
    if (std::isinf(x)) return 1.0;
    if (x > 1 && x > a) {
        int inner = 0;
        const double q = GammaQImpl(a, x, inner);
        // An underflowing Q is a P of 1 to full precision.
        if (inner != 0 && inner != NumErrUnderflow) err = inner;
        return 1.0 - q;
    }
    int lerr = 0;
    const double e = a * std::log(x) - x - LnGammaImpl(a, lerr);
    if (e < Num_MinLog) return Fail(err, NumErrUnderflow);
    double sum = 1, term = 1, ai = a;
    int round = 0;
    do {
        ai += 1;
        term *= x / ai;
        sum += term;
        if (++round >= kGammaRounds) {
            err = NumErrNoConvergence;
            break;
        }
    } while (term / sum > Num_MachEp);
    return sum * std::exp(e) / a;
}

// Q(A, X) for A > 0, X > 0.
double GammaQImpl(double a, double x, int& err) {
    if (std::isinf(x)) return 0.0;
    if (x < 1 || x < a) {
        int inner = 0;
        const double p = GammaPImpl(a, x, inner);
        if (inner != 0 && inner != NumErrUnderflow) err = inner;
        return 1.0 - p;
    }
    int lerr = 0;
    const double e = a * std::log(x) - x - LnGammaImpl(a, lerr);
    if (e < Num_MinLog) return Fail(err, NumErrUnderflow);
    // Legendre's continued fraction by the three-term recurrence.
    double y = 1 - a, z = x + y + 1, c = 0;
    double pkm2 = 1, qkm2 = x, pkm1 = x + 1, qkm1 = z * x;
    double ans = pkm1 / qkm1, t;
    int round = 0;
    do {
        c += 1;
        y += 1;
        z += 2;
        const double yc = y * c;
        const double pk = pkm1 * z - pkm2 * yc;
        const double qk = qkm1 * z - qkm2 * yc;
        if (qk != 0) {
            const double r = pk / qk;
            t = std::fabs((ans - r) / r);
            ans = r;
        } else {
            t = 1;
        }
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;
        if (std::fabs(pk) > kBig) {
            pkm2 *= kBigInv;
            pkm1 *= kBigInv;
            qkm2 *= kBigInv;
            qkm1 *= kBigInv;
        }
        if (++round >= kGammaRounds) {
            err = NumErrNoConvergence;
            break;
        }
    } while (t > Num_MachEp);
    return ans * std::exp(e);
}

// ln Gamma(a + b) - ln Gamma(a) - ln Gamma(b). With a large parameter the
// three logarithms are each far larger than their sum; Stirling's series lets
// the large parts cancel before they are rounded.
double LnInverseBeta(double a, double b) {
    const double big = std::max(a, b), small = std::min(a, b);
    int err = 0;
    if (big < 13) return LnGammaImpl(a + b, err) - LnGammaImpl(a, err) - LnGammaImpl(b, err);
    const double corr = StirlingLnCorrection(big + small) - StirlingLnCorrection(big);
    if (small < 13)
        return (big - 0.5) * std::log1p(small / big) + small * std::log(big + small) - small + corr -
               LnGammaImpl(small, err);
    return (big - 0.5) * std::log1p(small / big) + small * std::log1p(big / small) + 0.5 * std::log(small) -
           kLnSqrt2Pi + corr - StirlingLnCorrection(small);
}

// ln x, taken from the complement w = 1 - x when x is near 1.
double LogFromPair(double x, double w) { return x < 0.5 ? std::log(x) : std::log1p(-w); }

// Gamma(a + b) / (Gamma(a) Gamma(b)) x^a (when the plain form is safe).
bool BetaPlainFactor(double a, double b, double lnx, double lnw) {
    return a + b < Num_MaxGammaArg && std::fabs(a * lnx) < Num_MaxLog && std::fabs(b * lnw) < Num_MaxLog;
}

// Power series for I_x(a, b), used when b x <= 1 and x <= 0.95.
double BetaSeries(double a, double b, double x, double w, int& err) {
    const double ai = 1.0 / a;
    double u = (1.0 - b) * x;
    double v = u / (a + 1.0);
    const double t1 = v;
    double t = u, n = 2.0, s = 0.0;
    const double z = Num_MachEp * ai;
    int round = 0;
    while (std::fabs(v) > z) {
        u = (n - b) * x / n;
        t *= u;
        v = t / (a + n);
        s += v;
        n += 1.0;
        if (++round >= kGammaRounds) {
            err = NumErrNoConvergence;
            break;
        }
    }
    s += t1;
    s += ai;
    const double lnx = LogFromPair(x, w);
    int gerr = 0;
    if (a + b < Num_MaxGammaArg && std::fabs(a * lnx) < Num_MaxLog) {
        const double g = GammaImpl(a + b, gerr) / (GammaImpl(a, gerr) * GammaImpl(b, gerr));
        return s * g * std::pow(x, a);
    }
    const double e = LnInverseBeta(a, b) + a * lnx + std::log(s);
    return e < Num_MinLog ? 0.0 : std::exp(e);
}

// The continued fraction of I_x(a, b) in its two forms: they differ only in
// where the a + b and b - 1 terms start and in which way each steps.
double BetaFrac(double a, double z, double k2, double d2, double k6, double d6, int& err) {
    double k1 = a, k3 = a, k4 = a + 1.0, k5 = 1.0, k7 = k4, k8 = a + 2.0;
    double pkm2 = 0.0, qkm2 = 1.0, pkm1 = 1.0, qkm1 = 1.0, ans = 1.0, r = 1.0;
    const double thresh = 3.0 * Num_MachEp;
    for (int n = 0; n < kBetaRounds; ++n) {
        double xk = -(z * k1 * k2) / (k3 * k4);
        double pk = pkm1 + pkm2 * xk;
        double qk = qkm1 + qkm2 * xk;
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;
        xk = (z * k5 * k6) / (k7 * k8);
        pk = pkm1 + pkm2 * xk;
        qk = qkm1 + qkm2 * xk;
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;
        if (qk != 0) r = pk / qk;
        double t;
        if (r != 0) {
            t = std::fabs((ans - r) / r);
            ans = r;
        } else {
            t = 1.0;
        }
        if (t < thresh) return ans;
        k1 += 1.0;
        k2 += d2;
        k3 += 2.0;
        k4 += 2.0;
        k5 += 1.0;
        k6 += d6;
        k7 += 2.0;
        k8 += 2.0;
        if (std::fabs(qk) + std::fabs(pk) > kBig) {
            pkm2 *= kBigInv;
            pkm1 *= kBigInv;
            qkm2 *= kBigInv;
            qkm1 *= kBigInv;
        }
        if (std::fabs(qk) < kBigInv || std::fabs(pk) < kBigInv) {
            pkm2 *= kBig;
            pkm1 *= kBig;
            qkm2 *= kBig;
            qkm1 *= kBig;
        }
    }
    err = NumErrNoConvergence;
    return ans;
}

// First form, in x.
double BetaFrac1(double a, double b, double x, int& err) { return BetaFrac(a, x, a + b, 1.0, b - 1.0, -1.0, err); }

// Second form, in x / (1 - x).
double BetaFrac2(double a, double b, double x, double w, int& err) {
    return BetaFrac(a, x / w, b - 1.0, -1.0, a + b, 1.0, err);
}

// I_x(a, b), with w = 1 - x given by the caller so that a complement near 0
// keeps its precision (the distribution functions form both directly).
double BetaIncImpl(double a, double b, double x, double w, int& err) {
    if (std::isnan(a) || std::isnan(b) || std::isnan(x) || a <= 0 || b <= 0 || x < 0 || x > 1)
        return Fail(err, NumErrDomain);
    if (x == 0 || x == 1) return x;
    if (b * x <= 1.0 && x <= 0.95) return BetaSeries(a, b, x, w, err);
    bool swapped = false;
    double a1 = a, b1 = b, xc = w, xx = x;
    // Beyond the mean the complement converges better; so it does near the
    // mean when only the complement has the power series (a large, b small).
    if (x > a / (a + b) || (x > 0.95 && a * w <= 1.0)) {
        swapped = true;
        a1 = b;
        b1 = a;
        xc = x;
        xx = w;
    }
    double t;
    if (swapped && b1 * xx <= 1.0 && xx <= 0.95) {
        t = BetaSeries(a1, b1, xx, xc, err);
    } else {
        // Below the mode the first fraction converges better, except when a is
        // much larger than b: there the second keeps several more digits.
        const double y = xx * (a1 + b1 - 2.0) - (a1 - 1.0);
        const bool first = y < 0.0 && a1 < 8 * b1;
        const double frac = first ? BetaFrac1(a1, b1, xx, err) : BetaFrac2(a1, b1, xx, xc, err) / xc;
        const double lnx = LogFromPair(xx, xc), lnw = LogFromPair(xc, xx);
        int gerr = 0;
        if (BetaPlainFactor(a1, b1, lnx, lnw)) {
            t = std::pow(xc, b1) * std::pow(xx, a1) / a1 * frac * GammaImpl(a1 + b1, gerr) /
                (GammaImpl(a1, gerr) * GammaImpl(b1, gerr));
        } else {
            const double e = LnInverseBeta(a1, b1) + a1 * lnx + b1 * lnw + std::log(frac / a1);
            t = e < Num_MinLog ? 0.0 : std::exp(e);
        }
    }
    if (swapped) t = t > Num_MachEp ? 1.0 - t : 1.0 - Num_MachEp;
    // A fraction that did not converge may leave an estimate outside [0, 1].
    if (!(t >= 0)) t = 0;
    if (t > 1) t = 1;
    return t;
}

// Ends one public call: the call's code goes to NumError.
double Finish(double value, int err) {
    NumError = err;
    return value;
}

// ---- Random state ----------------------------------------------------------

struct MwcState {
    std::uint32_t x = 1802, y = 9373, cx = 0, cy = 0;
};
MwcState gMwc;
double gGaussCache = 0;
bool gGaussPending = false;
int gPinkPoles = 5;
float gPinkAlpha = 1.0f;
float gPinkCoef[21] = {};
float gPinkHist[21] = {};

// Uniform deviate in [0, 1) from the program's one seedable source.
double SourceUniform() { return RandomUniform(); }

// Unit initialisation: the factorial table and the generators.
struct FmathInit {
    FmathInit() {
        NumError = 0;
        Num_FactorialTable[0] = 1;
        for (int n = 1; n < 34; ++n) Num_FactorialTable[n] = n * Num_FactorialTable[n - 1];
        gGaussPending = false;
        gGaussCache = 0;
        Rnd_Seed(1802, 9373);
        Rnd_PinkInit(5, 1.0f);
    }
};
const FmathInit gFmathInit;

}  // namespace

// ---- Scalar functions ------------------------------------------------------

double Num_DefaultValue(int Code) {
    NumError = Code;
    return DefaultFor(Code);
}

double Num_Exp2(double X) {
    if (std::isnan(X)) return Num_DefaultValue(NumErrDomain);
    const double e = X * kLn2;
    if (e < Num_MinLog) return Num_DefaultValue(NumErrUnderflow);
    if (e > Num_MaxLog) return Num_DefaultValue(NumErrOverflow);
    return Finish(std::exp2(X), 0);
}

double Num_Ln(double X) {
    if (std::isnan(X) || X < 0) return Num_DefaultValue(NumErrDomain);
    if (X == 0) return -Num_DefaultValue(NumErrSingularity);
    return Finish(std::log(X), 0);
}

double Num_Log2(double X) {
    if (std::isnan(X) || X < 0) return Num_DefaultValue(NumErrDomain);
    if (X == 0) return -Num_DefaultValue(NumErrSingularity);
    return Finish(std::log(X) * kInvLn2, 0);
}

namespace {

// The special cases of a power; true when settled (result in r).
bool PowerSpecial(double x, double y, double& r, int& err) {
    if (x != 0) {
        if (y == 0) {
            r = 1;
            return true;
        }
        if (y == 1) {
            r = x;
            return true;
        }
        return false;
    }
    if (y == 0) {
        r = 1;
    } else if (y > 0) {
        r = 0;
    } else {
        r = Fail(err, NumErrSingularity);
    }
    return true;
}

double IntPowerImpl(double x, int n, int& err) {
    double r;
    if (PowerSpecial(x, n, r, err)) return r;
    const bool small = std::fabs(x) <= 1;
    double c = small ? x : 1.0 / x;
    std::uint32_t m = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    r = 1;
    while (m != 0) {
        if (m & 1u) r *= c;
        c *= c;
        m >>= 1;
    }
    if ((small && n < 0) || (!small && n >= 0)) {
        if (std::fabs(r) < 1.0 / Num_MaxDouble) return Fail(err, NumErrOverflow);
        r = 1.0 / r;
    }
    return r;
}

}  // namespace

double Num_IntPower(double X, int N) {
    int err = 0;
    if (std::isnan(X)) return Num_DefaultValue(NumErrDomain);
    const double r = IntPowerImpl(X, N, err);
    return Finish(r, err);
}

double Num_Power(double X, double Y) {
    int err = 0;
    if (std::isnan(X) || std::isnan(Y)) return Num_DefaultValue(NumErrDomain);
    double r;
    if (PowerSpecial(X, Y, r, err)) return Finish(r, err);
    if (Y == std::floor(Y) && std::fabs(Y) < 2147483647.0)
        return Finish(IntPowerImpl(X, static_cast<int>(Y), err), err);
    if (X < 0) return Num_DefaultValue(NumErrDomain);
    const double e = Y * std::log(X);
    if (e < Num_MinLog) return Num_DefaultValue(NumErrUnderflow);
    if (e > Num_MaxLog) return Num_DefaultValue(NumErrOverflow);
    return Finish(std::pow(X, Y), 0);
}

void Num_SinCos(double& S, double& C, double X) {
    S = std::sin(X);
    C = std::cos(X);
}

double Num_Gamma(double X) {
    int err = 0;
    const double r = GammaImpl(X, err);
    return Finish(r, err);
}

double Num_LnGamma(double X) {
    int err = 0;
    const double r = LnGammaImpl(X, err);
    return Finish(r, err);
}

double Num_GammaP(double A, double X) {
    if (std::isnan(A) || std::isnan(X)) return Num_DefaultValue(NumErrDomain);
    if (A <= 0 || X <= 0) return Finish(0.0, 0);
    int err = 0;
    const double r = GammaPImpl(A, X, err);
    return Finish(std::clamp(r, 0.0, 1.0), err);  // an unconverged estimate stays a probability
}

double Num_GammaQ(double A, double X) {
    if (std::isnan(A) || std::isnan(X)) return Num_DefaultValue(NumErrDomain);
    if (A <= 0 || X <= 0) return Finish(1.0, 0);
    int err = 0;
    const double r = GammaQImpl(A, X, err);
    return Finish(std::clamp(r, 0.0, 1.0), err);
}

double Num_BetaInc(double A, double B, double X) {
    int err = 0;
    const double r = BetaIncImpl(A, B, X, 1.0 - X, err);
    return Finish(r, err);
}

double Num_Erf(double X) {
    if (std::isnan(X)) return Num_DefaultValue(NumErrDomain);
    if (X == 0) return Finish(0.0, 0);
    // X * X would underflow: erf(X) = 2X / sqrt(pi) to full precision.
    if (std::fabs(X) < 1e-150) return Finish(1.1283791670955126 * X, 0);
    int err = 0;
    const double p = GammaPImpl(0.5, X * X, err);
    return Finish(X < 0 ? -p : p, err);
}

// Phi(X) through the complementary error function, so that the lower tail
// keeps its relative accuracy far out.
double Num_NormalCdf(double X) {
    if (std::isnan(X)) return Num_DefaultValue(NumErrDomain);
    if (X == 0) return Finish(0.5, 0);
    // 0.5 * X * X would underflow: Phi(X) = 0.5 + X / sqrt(2 pi).
    if (std::fabs(X) < 1e-150) return Finish(0.5 + 0.3989422804014327 * X, 0);
    int err = 0;
    const double y = 0.5 * X * X;
    if (X < 0) {
        const double q = GammaQImpl(0.5, y, err);
        return Finish(0.5 * q, err);
    }
    const double p = GammaPImpl(0.5, y, err);
    return Finish(0.5 + 0.5 * p, err);
}

namespace {

// P(|t| > |T|) for Student's t with Nu > 0 degrees of freedom. Below |T| = 1
// the tail is near 1 and comes from the small complement; where T² would
// overflow, x = Nu / T² and I_x(Nu/2, 1/2) is its leading term
// x^(Nu/2) / ((Nu/2) B(Nu/2, 1/2)), exact to the precision of a double there.
double StudentTwoTail(double Nu, double T, int& err) {
    const double a = std::fabs(T);
    if (a == 0) return 1;
    if (std::isinf(a)) return 0;
    const double h = Nu / 2.0;
    if (a > 1e150) {
        const double e = h * (std::log(Nu) - 2.0 * std::log(a)) - std::log(h) + LnInverseBeta(h, 0.5);
        return e < Num_MinLog ? 0.0 : std::exp(e);
    }
    const double t2 = a * a, d = Nu + t2;
    if (a < 1) return 1.0 - BetaIncImpl(0.5, h, t2 / d, Nu / d, err);
    return BetaIncImpl(h, 0.5, Nu / d, t2 / d, err);
}

}  // namespace

double Num_StudentProb(int Nu, double T) {
    if (Nu <= 0 || std::isnan(T)) return Num_DefaultValue(NumErrDomain);
    if (T == 0) return Finish(1.0, 0);  // a null statistic
    int err = 0;
    const double r = StudentTwoTail(Nu, T, err);
    return Finish(r, err);
}

double Num_StudentTwoTail(double Nu, double T) {
    if (!(Nu > 0) || std::isnan(T)) return Num_DefaultValue(NumErrDomain);
    int err = 0;
    const double r = StudentTwoTail(Nu, T, err);
    return Finish(r, err);
}

double Num_ChiSquareProb(int Nu, double X) {
    if (Nu <= 0 || std::isnan(X) || X < 0) return Num_DefaultValue(NumErrDomain);
    if (X == 0) return Finish(1.0, 0);  // a null statistic
    int err = 0;
    const double r = GammaQImpl(Nu / 2.0, X / 2.0, err);
    return Finish(r, err);
}

double Num_FProb(int Nu1, int Nu2, double F) {
    if (Nu1 <= 0 || Nu2 <= 0 || std::isnan(F)) return Num_DefaultValue(NumErrDomain);
    if (F < 0) return Num_DefaultValue(NumErrDomain);
    if (F == 0) return Finish(1.0, 0);  // a null statistic
    if (std::isinf(F)) return Finish(0.0, 0);
    int err = 0;
    const double d = Nu2 + Nu1 * F;
    const double r = BetaIncImpl(Nu2 / 2.0, Nu1 / 2.0, Nu2 / d, Nu1 * F / d, err);
    return Finish(r, err);
}

double Num_FTestProb(int Nu1, int Nu2, double F) { return Num_FProb(Nu1, Nu2, F); }

// ---- Random generators -----------------------------------------------------

void Rnd_Seed(int X, int Y) {
    gMwc.x = static_cast<std::uint32_t>(X);
    gMwc.y = static_cast<std::uint32_t>(Y);
    gMwc.cx = 0;
    gMwc.cy = 0;
}

int Rnd_Next32() {
    const std::uint32_t t = 18000u * gMwc.x + gMwc.cx;
    gMwc.x = t & 0xFFFFu;
    gMwc.cx = t >> 16;
    const std::uint32_t u = 30903u * gMwc.y + gMwc.cy;
    gMwc.y = u & 0xFFFFu;
    gMwc.cy = u >> 16;
    return static_cast<int>(static_cast<std::uint32_t>((gMwc.x << 16) + gMwc.y));
}

double Rnd_Uniform() { return (Rnd_Next32() + 2147483648.0) / 4294967296.0; }

double Rnd_GaussStd() {
    if (gGaussPending) {
        gGaussPending = false;
        return gGaussCache;
    }
    // A first uniform of exactly 0 would give an unbounded deviate; it is
    // drawn again (once in 2^32 draws).
    double u1 = Rnd_Uniform();
    while (u1 == 0) u1 = Rnd_Uniform();
    const double r = std::sqrt(-2.0 * std::log(u1));
    const double u2 = Rnd_Uniform();
    const double s = std::sin(2.0 * kPi * u2), c = std::cos(2.0 * kPi * u2);
    gGaussCache = s * r;
    gGaussPending = true;
    return c * r;
}

double Rnd_Gauss(double Mean, double SD) { return Mean + SD * Rnd_GaussStd(); }

// Small means: the product of uniforms until it falls below e^-Lambda
// (about Lambda + 1 draws). Large means, where that product method would
// slow down and e^-Lambda finally underflows: Hoermann's transformed
// rejection (PTRS), a constant number of draws for every Lambda.
double Rnd_Poisson(double Lambda) {
    if (std::isnan(Lambda) || Lambda <= 0) return 0;
    if (std::isinf(Lambda)) return Lambda;
    if (Lambda < 30) {
        const double l = std::exp(-Lambda);
        double k = 0, p = 1;
        do {
            k += 1;
            p *= SourceUniform();
        } while (p >= l);
        return k - 1;
    }
    const double slam = std::sqrt(Lambda);
    const double loglam = std::log(Lambda);
    const double b = 0.931 + 2.53 * slam;
    const double a = -0.059 + 0.02483 * b;
    const double invalpha = 1.1239 + 1.1328 / (b - 3.4);
    const double vr = 0.9277 - 3.6224 / (b - 2);
    for (;;) {
        const double u = SourceUniform() - 0.5;
        const double v = SourceUniform();
        const double us = 0.5 - std::fabs(u);
        const double k = std::floor((2 * a / us + b) * u + Lambda + 0.43);
        if (us >= 0.07 && v <= vr) return k;
        if (k < 0 || (us < 0.013 && v > us)) continue;
        int err = 0;
        if (std::log(v) + std::log(invalpha) - std::log(a / (us * us) + b) <=
            -Lambda + k * loglam - LnGammaImpl(k + 1, err))
            return k;
    }
}

void Rnd_PinkInit(int Poles, float Alpha) {
    if (!(Alpha >= 1.0f)) Alpha = 1.0f;
    if (Alpha > 2.0f) Alpha = 2.0f;
    if (Poles < 5) Poles = 5;
    if (Poles > 20) Poles = 20;
    gPinkPoles = Poles;
    gPinkAlpha = Alpha;
    double a = 1;
    for (int i = 0; i < Poles; ++i) {
        a = (i - Alpha / 2.0) * a / (i + 1);
        gPinkCoef[i] = static_cast<float>(a);
        gPinkHist[i] = 0;
    }
    for (int i = 0; i < Poles; ++i) Rnd_PinkNext();
}

float Rnd_PinkNext() {
    double v = Rnd_GaussStd();
    for (int i = 0; i < gPinkPoles; ++i) v -= static_cast<double>(gPinkCoef[i]) * gPinkHist[i];
    for (int i = gPinkPoles - 2; i >= 0; --i) gPinkHist[i + 1] = gPinkHist[i];
    gPinkHist[0] = static_cast<float>(v);
    return static_cast<float>(v);
}

}  // namespace lw
