// Special functions and distributions against R, the error table of the
// guarded functions, and the random generators.
#include "numeric/fmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lw {
namespace {

// |actual - ref| <= tol * |ref| (ref 0: |actual| <= tol).
::testing::AssertionResult Near(double actual, double ref, double tol) {
    const double scale = ref == 0 ? 1.0 : std::fabs(ref);
    if (std::fabs(actual - ref) <= tol * scale) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual << ", want " << ref << " (relative error "
                                         << std::fabs(actual - ref) / scale << ", tolerance " << tol << ")";
}

struct Case1 {
    double x, ref;
};
struct Case2 {
    double a, x, p, q;
};
struct Case3 {
    double a, b, x, ref;
};
struct CaseDf {
    int nu;
    double x, ref;
};
struct CaseDf2 {
    int nu1, nu2;
    double f, ref;
};

TEST(Distributions, NormalCdfMatchesR) {
    // Relative accuracy holds in the far lower tail too.
    const Case1 cases[] = {
        {-37, 5.7255712225245771e-300},  // pnorm(-37)
        {-30, 4.9067139271481872e-198},  // pnorm(-30)
        {-20, 2.7536241186062337e-89},   // pnorm(-20)
        {-10, 7.6198530241605269e-24},   // pnorm(-10)
        {-8.5, 9.4795348222033192e-18},  // pnorm(-8.5)
        {-5, 2.8665157187919391e-07},    // pnorm(-5)
        {-3.3, 0.00048342414238377744},  // pnorm(-3.3)
        {-2, 0.022750131948179212},      // pnorm(-2)
        {-1, 0.15865525393145705},       // pnorm(-1)
        {-0.5, 0.30853753872598694},     // pnorm(-0.5)
        {-0.001, 0.49960105778608893},   // pnorm(-0.001)
        {1e-08, 0.50000000398942279},    // pnorm(1e-08)
        {0.3, 0.61791142218895267},      // pnorm(0.3)
        {1, 0.84134474606854293},        // pnorm(1)
        {1.96, 0.97500210485177963},     // pnorm(1.96)
        {3, 0.9986501019683699},         // pnorm(3)
        {5, 0.99999971334842808},        // pnorm(5)
        {8, 0.99999999999999933},        // pnorm(8)
        {10, 1},                         // pnorm(10)
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(Num_NormalCdf(c.x), c.ref, 2e-13)) << "x = " << c.x;
        EXPECT_EQ(NumError, 0) << "x = " << c.x;
    }
    EXPECT_EQ(Num_NormalCdf(0), 0.5);
}

TEST(Distributions, ErfMatchesR) {
    const Case1 cases[] = {
        {1e-05, 1.1283791670579e-05},  // pgamma(1e-05^2, 0.5)
        {0.1, 0.1124629160182849},     // pgamma(0.1^2, 0.5)
        {0.5, 0.52049987781304652},    // pgamma(0.5^2, 0.5)
        {1, 0.84270079294971556},      // pgamma(1^2, 0.5)
        {2, 0.99532226501895271},      // pgamma(2^2, 0.5)
        {3, 0.99997790950300136},      // pgamma(3^2, 0.5)
        {4, 0.99999998458274209},      // pgamma(4^2, 0.5)
        {5.5, 0.99999999999999267},    // pgamma(5.5^2, 0.5)
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(Num_Erf(c.x), c.ref, 1e-14)) << "x = " << c.x;
        EXPECT_TRUE(Near(Num_Erf(-c.x), -c.ref, 1e-14)) << "x = " << -c.x;
    }
    EXPECT_EQ(Num_Erf(0), 0.0);
}

TEST(SpecialFunctions, LnGammaMatchesR) {
    const Case1 cases[] = {
        {1e-08, 18.420680738180209},    // lgamma(1e-08)
        {0.01, 4.5994798780420219},     // lgamma(0.01)
        {0.5, 0.57236494292470008},     // lgamma(0.5)
        {1.5, -0.12078223763524518},    // lgamma(1.5)
        {2.5, 0.28468287047291918},     // lgamma(2.5)
        {3.7, 1.4280723266653881},      // lgamma(3.7)
        {10, 12.801827480081469},       // lgamma(10)
        {12.9, 19.735015850713008},     // lgamma(12.9)
        {13, 19.987214495661885},       // lgamma(13)
        {20.5, 40.831500974530798},     // lgamma(20.5)
        {34, 85.05446701758153},        // lgamma(34)
        {34.5, 86.813970941781079},     // lgamma(34.5)
        {100, 359.1342053695754},       // lgamma(100)
        {1234.5, 7550.5509010778942},   // lgamma(1234.5)
        {1e+06, 12815504.569147611},    // lgamma(1e+06)
        {1e+15, 33538776394910668},     // lgamma(1e+15)
        {-0.5, 1.2655121234846454},     // lgamma(-0.5)
        {-2.5, -0.056243716497674033},  // lgamma(-2.5)
        {-20.3, -41.887292480135244},   // lgamma(-20.3)
        {-33.7, -86.163172056157819},   // lgamma(-33.7)
        {-35.7, -93.285062431896208},   // lgamma(-35.7)
        {-100.2, -362.98548329673832},  // lgamma(-100.2)
    };
    for (const auto& c : cases) {
        // Relative, with an absolute floor of 1e-15 near the zeros at 1 and 2.
        EXPECT_NEAR(Num_LnGamma(c.x), c.ref, 1e-14 * std::fabs(c.ref) + 1e-15) << "x = " << c.x;
        EXPECT_EQ(NumError, 0) << "x = " << c.x;
    }
    EXPECT_EQ(Num_LnGamma(1), 0.0);
    EXPECT_EQ(Num_LnGamma(2), 0.0);
}

TEST(SpecialFunctions, GammaMatchesR) {
    const Case1 cases[] = {
        {0.001, 999.42377248459547},         // gamma(0.001)
        {-0.01, -100.58719796441079},        // gamma(-0.01)
        {0.03, 32.784998351794137},          // gamma(0.03)
        {0.5, 1.7724538509055161},           // gamma(0.5)
        {1.5, 0.88622692545275805},          // gamma(1.5)
        {2.5, 1.329340388179137},            // gamma(2.5)
        {5, 24},                             // gamma(5)
        {7.3, 1271.423633663909},            // gamma(7.3)
        {12.9, 372227524.66449845},          // gamma(12.9)
        {13.5, 1710542068.3195722},          // gamma(13.5)
        {50.2, 1.3280138843200859e+63},      // gamma(50.2)
        {100.5, 9.3209631040822452e+156},    // gamma(100.5)
        {170.5, 5.5620924145600654e+305},    // gamma(170.5)
        {-0.5, -3.5449077018110322},         // gamma(-0.5)
        {-1.5, 2.3632718012073548},          // gamma(-1.5)
        {-12.5, -1.836606483859276e-09},     // gamma(-12.5)
        {-13.5, 1.360449247303172e-10},      // gamma(-13.5)
        {-20.2, -1.1995681949848228e-18},    // gamma(-20.2)
        {-100.7, -1.6467012169218054e-159},  // gamma(-100.7)
    };
    for (const auto& c : cases) {
        // R's gamma() takes the exponential of an argument of several hundred
        // for large x, which bounds its own accuracy to about 1e-13 there.
        EXPECT_TRUE(Near(Num_Gamma(c.x), c.ref, c.x > 50 ? 2e-13 : 5e-14)) << "x = " << c.x;
        EXPECT_EQ(NumError, 0) << "x = " << c.x;
    }
    EXPECT_EQ(Num_Gamma(5), 24.0);
    EXPECT_TRUE(Near(Num_Gamma(0.5), std::sqrt(M_PI), 1e-15));
}

TEST(SpecialFunctions, IncompleteGammaMatchesR) {
    // {A, X, P, Q}
    const Case2 cases[] = {
        {0.1, 0.01, 0.66262125995447985,
         0.33737874004552015},  // pgamma(0.01, 0.1); pgamma(0.01, 0.1, lower.tail=FALSE)
        {0.1, 0.5, 0.94140244589013355, 0.058597554109866487},   // pgamma(0.5, 0.1); pgamma(0.5, 0.1, lower.tail=FALSE)
        {0.1, 1, 0.97587265627367226, 0.024127343726327796},     // pgamma(1, 0.1); pgamma(1, 0.1, lower.tail=FALSE)
        {0.1, 2, 0.99432617602018847, 0.0056738239798115424},    // pgamma(2, 0.1); pgamma(2, 0.1, lower.tail=FALSE)
        {0.1, 5, 0.99985606103415325, 0.00014393896584673408},   // pgamma(5, 0.1); pgamma(5, 0.1, lower.tail=FALSE)
        {0.1, 10, 0.99999944520142825, 5.5479857179019044e-07},  // pgamma(10, 0.1); pgamma(10, 0.1, lower.tail=FALSE)
        {0.1, 50, 1, 5.8919604934185519e-25},                    // pgamma(50, 0.1); pgamma(50, 0.1, lower.tail=FALSE)
        {0.1, 120, 1, 1.0760677962041592e-55},                   // pgamma(120, 0.1); pgamma(120, 0.1, lower.tail=FALSE)
        {0.5, 0.01, 0.1124629160182849, 0.88753708398171505},  // pgamma(0.01, 0.5); pgamma(0.01, 0.5, lower.tail=FALSE)
        {0.5, 0.5, 0.68268949213708596, 0.31731050786291415},  // pgamma(0.5, 0.5); pgamma(0.5, 0.5, lower.tail=FALSE)
        {0.5, 1, 0.84270079294971556, 0.15729920705028447},    // pgamma(1, 0.5); pgamma(1, 0.5, lower.tail=FALSE)
        {0.5, 2, 0.95449973610364158, 0.045500263896358473},   // pgamma(2, 0.5); pgamma(2, 0.5, lower.tail=FALSE)
        {0.5, 5, 0.9984345977419975, 0.0015654022580025519},   // pgamma(5, 0.5); pgamma(5, 0.5, lower.tail=FALSE)
        {0.5, 10, 0.99999225578356898, 7.7442164310440858e-06},  // pgamma(10, 0.5); pgamma(10, 0.5, lower.tail=FALSE)
        {0.5, 50, 1, 1.5239706048321054e-23},                    // pgamma(50, 0.5); pgamma(50, 0.5, lower.tail=FALSE)
        {0.5, 120, 1, 3.9328331793485127e-54},                   // pgamma(120, 0.5); pgamma(120, 0.5, lower.tail=FALSE)
        {1, 0.01, 0.0099501662508319471, 0.990049833749168},     // pgamma(0.01, 1); pgamma(0.01, 1, lower.tail=FALSE)
        {1, 0.5, 0.39346934028736658, 0.60653065971263342},      // pgamma(0.5, 1); pgamma(0.5, 1, lower.tail=FALSE)
        {1, 1, 0.63212055882855767, 0.36787944117144233},        // pgamma(1, 1); pgamma(1, 1, lower.tail=FALSE)
        {1, 2, 0.8646647167633873, 0.1353352832366127},          // pgamma(2, 1); pgamma(2, 1, lower.tail=FALSE)
        {1, 5, 0.99326205300091452, 0.006737946999085467},       // pgamma(5, 1); pgamma(5, 1, lower.tail=FALSE)
        {1, 10, 0.99995460007023751, 4.5399929762484854e-05},    // pgamma(10, 1); pgamma(10, 1, lower.tail=FALSE)
        {1, 50, 1, 1.9287498479639178e-22},                      // pgamma(50, 1); pgamma(50, 1, lower.tail=FALSE)
        {1, 120, 1, 7.6676480737219997e-53},                     // pgamma(120, 1); pgamma(120, 1, lower.tail=FALSE)
        {2.5, 0.01, 2.9876015319065935e-06,
         0.99999701239846794},                                 // pgamma(0.01, 2.5); pgamma(0.01, 2.5, lower.tail=FALSE)
        {2.5, 0.5, 0.03743422675270363, 0.96256577324729642},  // pgamma(0.5, 2.5); pgamma(0.5, 2.5, lower.tail=FALSE)
        {2.5, 1, 0.15085496391539036, 0.84914503608460967},    // pgamma(1, 2.5); pgamma(1, 2.5, lower.tail=FALSE)
        {2.5, 2, 0.45058404864721979, 0.54941595135278021},    // pgamma(2, 2.5); pgamma(2, 2.5, lower.tail=FALSE)
        {2.5, 5, 0.92476475385348778, 0.075235246146512197},   // pgamma(5, 2.5); pgamma(5, 2.5, lower.tail=FALSE)
        {2.5, 10, 0.99875026943696865, 0.0012497305630313755},   // pgamma(10, 2.5); pgamma(10, 2.5, lower.tail=FALSE)
        {2.5, 50, 1, 5.28514836094324e-20},                      // pgamma(50, 2.5); pgamma(50, 2.5, lower.tail=FALSE)
        {2.5, 120, 1, 7.6774168329755527e-50},                   // pgamma(120, 2.5); pgamma(120, 2.5, lower.tail=FALSE)
        {10, 0.01, 2.7307942836962484e-27, 1},                   // pgamma(0.01, 10); pgamma(0.01, 10, lower.tail=FALSE)
        {10, 0.5, 1.7096700293489033e-10, 0.99999999982903309},  // pgamma(0.5, 10); pgamma(0.5, 10, lower.tail=FALSE)
        {10, 1, 1.1142547833872069e-07, 0.99999988857452171},    // pgamma(1, 10); pgamma(1, 10, lower.tail=FALSE)
        {10, 2, 4.6498075017263812e-05, 0.99995350192498278},    // pgamma(2, 10); pgamma(2, 10, lower.tail=FALSE)
        {10, 5, 0.031828057306204811, 0.96817194269379514},      // pgamma(5, 10); pgamma(5, 10, lower.tail=FALSE)
        {10, 10, 0.54207028552814773, 0.45792971447185227},      // pgamma(10, 10); pgamma(10, 10, lower.tail=FALSE)
        {10, 50, 0.99999999999874034, 1.259608459166091e-12},    // pgamma(50, 10); pgamma(50, 10, lower.tail=FALSE)
        {10, 120, 1, 1.1778161214185412e-39},                    // pgamma(120, 10); pgamma(120, 10, lower.tail=FALSE)
        {100, 0.5, 5.1523427339717521e-189,
         0.99999999999999989},                                   // pgamma(0.5, 100); pgamma(0.5, 100, lower.tail=FALSE)
        {100, 1, 3.9812808189568546e-159, 1},                    // pgamma(1, 100); pgamma(1, 100, lower.tail=FALSE)
        {100, 2, 1.8753891139878187e-129, 1},                    // pgamma(2, 100); pgamma(2, 100, lower.tail=FALSE)
        {100, 5, 5.9918783035356518e-91, 1},                     // pgamma(5, 100); pgamma(5, 100, lower.tail=FALSE)
        {100, 10, 5.3985897281395815e-63, 1},                    // pgamma(10, 100); pgamma(10, 100, lower.tail=FALSE)
        {100, 50, 3.2000653245851258e-10, 0.99999999967999342},  // pgamma(50, 100); pgamma(50, 100, lower.tail=FALSE)
        {100, 120, 0.9721362601094794, 0.027863739890520652},    // pgamma(120, 100); pgamma(120, 100, lower.tail=FALSE)
        {1000, 1100, 0.99894067674607001,
         0.0010593232539299791},  // pgamma(1100, 1000); pgamma(1100, 1000, lower.tail=FALSE)
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(Num_GammaP(c.a, c.x), c.p, 1e-12)) << "P(" << c.a << ", " << c.x << ")";
        EXPECT_EQ(NumError, 0);
        EXPECT_TRUE(Near(Num_GammaQ(c.a, c.x), c.q, 1e-12)) << "Q(" << c.a << ", " << c.x << ")";
        EXPECT_EQ(NumError, 0);
    }
}

TEST(SpecialFunctions, IncompleteBetaMatchesR) {
    // {A, B, X, I_X(A, B)}
    const Case3 cases[] = {
        {0.5, 0.5, 0.001, 0.020135041633377489},   // pbeta(0.001, 0.5, 0.5)
        {0.5, 0.5, 0.1, 0.20483276469913345},      // pbeta(0.1, 0.5, 0.5)
        {0.5, 0.5, 0.3, 0.36901011956554525},      // pbeta(0.3, 0.5, 0.5)
        {0.5, 0.5, 0.5, 0.49999999999999956},      // pbeta(0.5, 0.5, 0.5)
        {0.5, 0.5, 0.9, 0.79516723530086664},      // pbeta(0.9, 0.5, 0.5)
        {0.5, 0.5, 0.999, 0.97986495836662257},    // pbeta(0.999, 0.5, 0.5)
        {0.5, 2, 0.001, 0.047418353514224854},     // pbeta(0.001, 0.5, 2)
        {0.5, 2, 0.1, 0.45853026072441505},        // pbeta(0.1, 0.5, 2)
        {0.5, 2, 0.3, 0.73942545263197468},        // pbeta(0.3, 0.5, 2)
        {0.5, 2, 0.5, 0.88388347648318444},        // pbeta(0.5, 0.5, 2)
        {0.5, 2, 0.9, 0.99611746295303949},        // pbeta(0.9, 0.5, 2)
        {0.5, 2, 0.999, 0.99999962487492966},      // pbeta(0.999, 0.5, 2)
        {0.5, 5, 0.001, 0.077718007899033215},     // pbeta(0.001, 0.5, 5)
        {0.5, 5, 0.1, 0.68335708497998771},        // pbeta(0.1, 0.5, 5)
        {0.5, 5, 0.3, 0.93473775383109192},        // pbeta(0.3, 0.5, 5)
        {0.5, 5, 0.5, 0.98988044026456623},        // pbeta(0.5, 0.5, 5)
        {0.5, 5, 0.9, 0.99999742941030079},        // pbeta(0.9, 0.5, 5)
        {0.5, 5, 0.999, 0.99999999999999978},      // pbeta(0.999, 0.5, 5)
        {0.5, 200, 0.001, 0.47275589297476439},    // pbeta(0.001, 0.5, 200)
        {0.5, 200, 0.1, 0.99999999991292232},      // pbeta(0.1, 0.5, 200)
        {0.5, 200, 0.3, 1},                        // pbeta(0.3, 0.5, 200)
        {0.5, 200, 0.5, 1},                        // pbeta(0.5, 0.5, 200)
        {0.5, 200, 0.9, 1},                        // pbeta(0.9, 0.5, 200)
        {0.5, 200, 0.999, 1},                      // pbeta(0.999, 0.5, 200)
        {1, 0.5, 0.001, 0.00050012506253908982},   // pbeta(0.001, 1, 0.5)
        {1, 0.5, 0.1, 0.051316701949486204},       // pbeta(0.1, 1, 0.5)
        {1, 0.5, 0.3, 0.16333997346592441},        // pbeta(0.3, 1, 0.5)
        {1, 0.5, 0.5, 0.29289321881345226},        // pbeta(0.5, 1, 0.5)
        {1, 0.5, 0.9, 0.68377223398316211},        // pbeta(0.9, 1, 0.5)
        {1, 0.5, 0.999, 0.96837722339831622},      // pbeta(0.999, 1, 0.5)
        {1, 2, 0.001, 0.0019990000000000008},      // pbeta(0.001, 1, 2)
        {1, 2, 0.1, 0.1899999999999995},           // pbeta(0.1, 1, 2)
        {1, 2, 0.3, 0.51000000000000001},          // pbeta(0.3, 1, 2)
        {1, 2, 0.5, 0.75},                         // pbeta(0.5, 1, 2)
        {1, 2, 0.9, 0.98999999999999999},          // pbeta(0.9, 1, 2)
        {1, 2, 0.999, 0.99999900000000008},        // pbeta(0.999, 1, 2)
        {1, 5, 0.001, 0.0049900099950010018},      // pbeta(0.001, 1, 5)
        {1, 5, 0.1, 0.40950999999999982},          // pbeta(0.1, 1, 5)
        {1, 5, 0.3, 0.83193000000000006},          // pbeta(0.3, 1, 5)
        {1, 5, 0.5, 0.96875},                      // pbeta(0.5, 1, 5)
        {1, 5, 0.9, 0.99998999999999993},          // pbeta(0.9, 1, 5)
        {1, 5, 0.999, 0.999999999999999},          // pbeta(0.999, 1, 5)
        {1, 200, 0.001, 0.18135117052136426},      // pbeta(0.001, 1, 200)
        {1, 200, 0.1, 0.99999999929449213},        // pbeta(0.1, 1, 200)
        {1, 200, 0.3, 1},                          // pbeta(0.3, 1, 200)
        {1, 200, 0.5, 1},                          // pbeta(0.5, 1, 200)
        {1, 200, 0.9, 1},                          // pbeta(0.9, 1, 200)
        {1, 200, 0.999, 1},                        // pbeta(0.999, 1, 200)
        {2, 0.5, 0.001, 3.7512507035940975e-07},   // pbeta(0.001, 2, 0.5)
        {2, 0.5, 0.1, 0.003882537046960512},       // pbeta(0.1, 2, 0.5)
        {2, 0.5, 0.3, 0.0378409694858131},         // pbeta(0.3, 2, 0.5)
        {2, 0.5, 0.5, 0.11611652351681551},        // pbeta(0.5, 2, 0.5)
        {2, 0.5, 0.9, 0.54146973927558495},        // pbeta(0.9, 2, 0.5)
        {2, 0.5, 0.999, 0.95258164648577515},      // pbeta(0.999, 2, 0.5)
        {2, 2, 0.001, 2.9979999999999999e-06},     // pbeta(0.001, 2, 2)
        {2, 2, 0.1, 0.028000000000000011},         // pbeta(0.1, 2, 2)
        {2, 2, 0.3, 0.21599999999999994},          // pbeta(0.3, 2, 2)
        {2, 2, 0.5, 0.5},                          // pbeta(0.5, 2, 2)
        {2, 2, 0.9, 0.97199999999999998},          // pbeta(0.9, 2, 2)
        {2, 2, 0.999, 0.99999700199999997},        // pbeta(0.999, 2, 2)
        {2, 5, 0.001, 1.4960044976004989e-05},     // pbeta(0.001, 2, 5)
        {2, 5, 0.1, 0.11426500000000002},          // pbeta(0.1, 2, 5)
        {2, 5, 0.3, 0.57982500000000015},          // pbeta(0.3, 2, 5)
        {2, 5, 0.5, 0.890625},                     // pbeta(0.5, 2, 5)
        {2, 5, 0.9, 0.99994499999999997},          // pbeta(0.9, 2, 5)
        {2, 5, 0.999, 0.999999999999994},          // pbeta(0.999, 2, 5)
        {2, 200, 0.001, 0.017621404625637188},     // pbeta(0.001, 2, 200)
        {2, 200, 0.1, 0.99999998518433386},        // pbeta(0.1, 2, 200)
        {2, 200, 0.3, 1},                          // pbeta(0.3, 2, 200)
        {2, 200, 0.5, 1},                          // pbeta(0.5, 2, 200)
        {2, 200, 0.9, 1},                          // pbeta(0.9, 2, 200)
        {2, 200, 0.999, 1},                        // pbeta(0.999, 2, 200)
        {5, 0.5, 0.001, 2.461963550285723e-16},    // pbeta(0.001, 5, 0.5)
        {5, 0.5, 0.1, 2.5705896992293744e-06},     // pbeta(0.1, 5, 0.5)
        {5, 0.5, 0.3, 0.00069130338576297592},     // pbeta(0.3, 5, 0.5)
        {5, 0.5, 0.5, 0.010119559735433711},       // pbeta(0.5, 5, 0.5)
        {5, 0.5, 0.9, 0.31664291502001218},        // pbeta(0.9, 5, 0.5)
        {5, 0.5, 0.999, 0.92228199210096684},      // pbeta(0.999, 5, 0.5)
        {5, 2, 0.001, 5.9949999999999998e-15},     // pbeta(0.001, 5, 2)
        {5, 2, 0.1, 5.5000000000000009e-05},       // pbeta(0.1, 5, 2)
        {5, 2, 0.3, 0.01093499999999999},          // pbeta(0.3, 5, 2)
        {5, 2, 0.5, 0.10937500000000004},          // pbeta(0.5, 5, 2)
        {5, 2, 0.9, 0.88573500000000005},          // pbeta(0.9, 5, 2)
        {5, 2, 0.999, 0.99998503995502397},        // pbeta(0.999, 5, 2)
        {5, 5, 0.001, 1.255805396850704e-13},      // pbeta(0.001, 5, 5)
        {5, 5, 0.1, 0.00089092000000000153},       // pbeta(0.1, 5, 5)
        {5, 5, 0.3, 0.098808659999999937},         // pbeta(0.3, 5, 5)
        {5, 5, 0.5, 0.50000000000000022},          // pbeta(0.5, 5, 5)
        {5, 5, 0.9, 0.99910907999999998},          // pbeta(0.9, 5, 5)
        {5, 5, 0.999, 0.99999999999987443},        // pbeta(0.999, 5, 5)
        {5, 200, 0.001, 2.3748915150085188e-06},   // pbeta(0.001, 5, 200)
        {5, 200, 0.1, 0.9999940427582239},         // pbeta(0.1, 5, 200)
        {5, 200, 0.3, 1},                          // pbeta(0.3, 5, 200)
        {5, 200, 0.5, 1},                          // pbeta(0.5, 5, 200)
        {5, 200, 0.9, 1},                          // pbeta(0.9, 5, 200)
        {5, 200, 0.999, 1},                        // pbeta(0.999, 5, 200)
        {20, 0.5, 0.001, 1.2543043072112164e-61},  // pbeta(0.001, 20, 0.5)
        {20, 0.5, 0.1, 1.3180531602803887e-21},    // pbeta(0.1, 20, 0.5)
        {20, 0.5, 0.3, 5.1730039652991624e-12},    // pbeta(0.3, 20, 0.5)
        {20, 0.5, 0.5, 1.6530980936398791e-07},    // pbeta(0.5, 20, 0.5)
        {20, 0.5, 0.9, 0.041327483918087278},      // pbeta(0.9, 20, 0.5)
        {20, 0.5, 0.999, 0.84241618601636148},     // pbeta(0.999, 20, 0.5)
        {20, 2, 0.001, 2.0980000000000073e-59},    // pbeta(0.001, 20, 2)
        {20, 2, 0.1, 1.9000000000000101e-19},      // pbeta(0.1, 20, 2)
        {20, 2, 0.3, 5.230176601499987e-10},       // pbeta(0.3, 20, 2)
        {20, 2, 0.5, 1.0490417480468743e-05},      // pbeta(0.5, 20, 2)
        {20, 2, 0.9, 0.36472996377170785},         // pbeta(0.9, 20, 2)
        {20, 2, 0.999, 0.9997926421261254},        // pbeta(0.999, 20, 2)
        {20, 5, 0.001, 1.0585577923048935e-56},    // pbeta(0.001, 20, 5)
        {20, 5, 0.1, 7.1215255000000646e-17},      // pbeta(0.1, 20, 5)
        {20, 5, 0.3, 9.6660828937663903e-08},      // pbeta(0.3, 20, 5)
        {20, 5, 0.5, 0.00077193975448608344},      // pbeta(0.5, 20, 5)
        {20, 5, 0.9, 0.91492511412132937},         // pbeta(0.9, 20, 5)
        {20, 5, 0.999, 0.9999999999581638},        // pbeta(0.999, 20, 5)
        {20, 200, 0.001, 8.9522664300222737e-33},  // pbeta(0.001, 20, 200)
        {20, 200, 0.1, 0.69806574428292423},       // pbeta(0.1, 20, 200)
        {20, 200, 0.3, 0.99999999999998312},       // pbeta(0.3, 20, 200)
        {20, 200, 0.5, 1},                         // pbeta(0.5, 20, 200)
        {20, 200, 0.9, 1},                         // pbeta(0.9, 20, 200)
        {20, 200, 0.999, 1},                       // pbeta(0.999, 20, 200)
        {200, 0.5, 0.1, 4.201432808808515e-202},   // pbeta(0.1, 200, 0.5)
        {200, 0.5, 0.3, 1.2643833721257135e-106},  // pbeta(0.3, 200, 0.5)
        {200, 0.5, 0.5, 3.5001024893205368e-62},   // pbeta(0.5, 200, 0.5)
        {200, 0.5, 0.9, 8.7077743989674706e-11},   // pbeta(0.9, 200, 0.5)
        {200, 0.5, 0.999, 0.52724410702523539},    // pbeta(0.999, 200, 0.5)
        {200, 2, 0.1, 1.8100000000000577e-198},    // pbeta(0.1, 200, 2)
        {200, 2, 0.3, 3.7451572431496819e-103},    // pbeta(0.3, 200, 2)
        {200, 2, 0.5, 6.2852454306397912e-59},     // pbeta(0.5, 200, 2)
        {200, 2, 0.9, 1.481566612817619e-08},      // pbeta(0.9, 200, 2)
        {200, 2, 0.999, 0.98237859537436278},      // pbeta(0.999, 200, 2)
        {200, 5, 0.1, 4.6067351905000681e-193},    // pbeta(0.1, 200, 5)
        {200, 5, 0.3, 4.5062705969355054e-98},     // pbeta(0.3, 200, 5)
        {200, 5, 0.5, 2.7798935005362663e-54},     // pbeta(0.5, 200, 5)
        {200, 5, 0.9, 5.9572417760970228e-06},     // pbeta(0.9, 200, 5)
        {200, 5, 0.999, 0.999997625108485},        // pbeta(0.999, 200, 5)
        {200, 200, 0.1, 4.5332869859640477e-91},   // pbeta(0.1, 200, 200)
        {200, 200, 0.3, 3.5310788533570163e-17},   // pbeta(0.3, 200, 200)
        {200, 200, 0.5, 0.5},                      // pbeta(0.5, 200, 200)
        {200, 200, 0.9, 1},                        // pbeta(0.9, 200, 200)
        {200, 200, 0.999, 1},                      // pbeta(0.999, 200, 200)
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(Num_BetaInc(c.a, c.b, c.x), c.ref, 1e-12)) << "I(" << c.x << "; " << c.a << ", " << c.b << ")";
        EXPECT_EQ(NumError, 0);
    }
}

TEST(Distributions, StudentProbMatchesR) {
    // Two-tailed: {Nu, T, P}
    const CaseDf cases[] = {
        {1, 0.1, 0.93654896513889285},         // 2*pt(-0.1, 1)
        {1, 1, 0.49999999999999956},           // 2*pt(-1, 1)
        {1, 2.1, 0.28292605624301798},         // 2*pt(-2.1, 1)
        {1, 5, 0.12566591637800234},           // 2*pt(-5, 1)
        {1, 20, 0.031804502512352749},         // 2*pt(-20, 1)
        {2, 0.1, 0.92946543841414009},         // 2*pt(-0.1, 2)
        {2, 1, 0.42264973081037427},           // 2*pt(-1, 2)
        {2, 2.1, 0.17054986918996745},         // 2*pt(-2.1, 2)
        {2, 5, 0.037749551350623724},          // 2*pt(-5, 2)
        {2, 20, 0.002490663892367097},         // 2*pt(-20, 2)
        {3, 0.1, 0.92665234880080583},         // 2*pt(-0.1, 3)
        {3, 1, 0.39100221895577053},           // 2*pt(-1, 3)
        {3, 2.1, 0.12656520254968454},         // 2*pt(-2.1, 3)
        {3, 5, 0.015392438073302296},          // 2*pt(-5, 3)
        {3, 20, 0.00027320325024731166},       // 2*pt(-20, 3)
        {5, 0.1, 0.9242301411546604},          // 2*pt(-0.1, 5)
        {5, 1, 0.36321746764912255},           // 2*pt(-1, 5)
        {5, 2.1, 0.089753249884598679},        // 2*pt(-2.1, 5)
        {5, 5, 0.0041047159800533225},         // 2*pt(-5, 5)
        {5, 20, 5.7755163732241673e-06},       // 2*pt(-20, 5)
        {10, 0.1, 0.92232071856440834},        // 2*pt(-0.1, 10)
        {10, 1, 0.34089313230206009},          // 2*pt(-1, 10)
        {10, 2.1, 0.062077244202218468},       // 2*pt(-2.1, 10)
        {10, 5, 0.00053733360275645247},       // 2*pt(-5, 10)
        {10, 20, 2.1460623172042465e-09},      // 2*pt(-20, 10)
        {30, 0.1, 0.92100961179027108},        // 2*pt(-0.1, 30)
        {30, 1, 0.32530861542602985},          // 2*pt(-1, 30)
        {30, 2.1, 0.044242471262323529},       // 2*pt(-2.1, 30)
        {30, 5, 2.3296685467007786e-05},       // 2*pt(-5, 30)
        {30, 20, 6.7490836657712847e-19},      // 2*pt(-20, 30)
        {100, 0.1, 0.92054453109585122},       // 2*pt(-0.1, 100)
        {100, 1, 0.31972415578412372},         // 2*pt(-1, 100)
        {100, 2.1, 0.038245255821280903},      // 2*pt(-2.1, 100)
        {100, 5, 2.450173413503796e-06},       // 2*pt(-5, 100)
        {100, 20, 9.9942678613369446e-37},     // 2*pt(-20, 100)
        {1000, 0.1, 0.92036436902360419},      // 2*pt(-0.1, 1000)
        {1000, 1, 0.31755241808467266},        // 2*pt(-1, 1000)
        {1000, 2.1, 0.035978874310781957},     // 2*pt(-2.1, 1000)
        {1000, 5, 6.7672563646486137e-07},     // 2*pt(-5, 1000)
        {1000, 20, 4.0622884995249839e-75},    // 2*pt(-20, 1000)
        {100000, 0.1, 0.92034452590672622},    // 2*pt(-0.1, 1e+05)
        {100000, 1, 0.31731292756411023},      // 2*pt(-1, 1e+05)
        {100000, 2.1, 0.035731339632296799},   // 2*pt(-2.1, 1e+05)
        {100000, 5, 5.7427016786416476e-07},   // 2*pt(-5, 1e+05)
        {100000, 20, 8.2234939106546871e-89},  // 2*pt(-20, 1e+05)
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(Num_StudentProb(c.nu, c.x), c.ref, 1e-12)) << c.nu << ", " << c.x;
        EXPECT_TRUE(Near(Num_StudentProb(c.nu, -c.x), c.ref, 1e-12)) << c.nu << ", " << -c.x;
        EXPECT_EQ(NumError, 0);
    }
    EXPECT_DOUBLE_EQ(Num_StudentProb(1, 1), 0.5);  // 2*pt(-1, 1)
}

TEST(Distributions, ChiSquareProbMatchesR) {
    const CaseDf cases[] = {
        {1, 0.01, 0.92034432544594202},      // pchisq(0.01, 1, lower.tail=FALSE)
        {1, 1, 0.31731050786291415},         // pchisq(1, 1, lower.tail=FALSE)
        {1, 3.84, 0.050043521248705224},     // pchisq(3.84, 1, lower.tail=FALSE)
        {1, 10, 0.0015654022580025519},      // pchisq(10, 1, lower.tail=FALSE)
        {1, 50, 1.5374597944280343e-12},     // pchisq(50, 1, lower.tail=FALSE)
        {1, 300, 3.294362383314041e-67},     // pchisq(300, 1, lower.tail=FALSE)
        {2, 0.01, 0.99501247919268221},      // pchisq(0.01, 2, lower.tail=FALSE)
        {2, 1, 0.60653065971263342},         // pchisq(1, 2, lower.tail=FALSE)
        {2, 3.84, 0.14660696213035015},      // pchisq(3.84, 2, lower.tail=FALSE)
        {2, 10, 0.006737946999085467},       // pchisq(10, 2, lower.tail=FALSE)
        {2, 50, 1.3887943864964021e-11},     // pchisq(50, 2, lower.tail=FALSE)
        {2, 300, 7.1750959731644108e-66},    // pchisq(300, 2, lower.tail=FALSE)
        {5, 0.01, 0.99999946997299571},      // pchisq(0.01, 5, lower.tail=FALSE)
        {5, 1, 0.96256577324729642},         // pchisq(1, 5, lower.tail=FALSE)
        {5, 3.84, 0.57267445983208876},      // pchisq(3.84, 5, lower.tail=FALSE)
        {5, 10, 0.075235246146512197},       // pchisq(10, 5, lower.tail=FALSE)
        {5, 50, 1.3857973367009593e-09},     // pchisq(50, 5, lower.tail=FALSE)
        {5, 300, 1.0015302305957845e-62},    // pchisq(300, 5, lower.tail=FALSE)
        {10, 0.01, 0.99999999999997391},     // pchisq(0.01, 10, lower.tail=FALSE)
        {10, 1, 0.99982788437004411},        // pchisq(1, 10, lower.tail=FALSE)
        {10, 3.84, 0.95427630432073585},     // pchisq(3.84, 10, lower.tail=FALSE)
        {10, 10, 0.44049328506521246},       // pchisq(10, 10, lower.tail=FALSE)
        {10, 50, 2.6690834249044957e-07},    // pchisq(50, 10, lower.tail=FALSE)
        {10, 300, 1.5546747543803181e-58},   // pchisq(300, 10, lower.tail=FALSE)
        {50, 0.01, 1},                       // pchisq(0.01, 50, lower.tail=FALSE)
        {50, 1, 0.99999999999999989},        // pchisq(1, 50, lower.tail=FALSE)
        {50, 3.84, 1},                       // pchisq(3.84, 50, lower.tail=FALSE)
        {50, 10, 0.9999999998400414},        // pchisq(10, 50, lower.tail=FALSE)
        {50, 50, 0.47339846855634937},       // pchisq(50, 50, lower.tail=FALSE)
        {50, 300, 2.31413641651407e-37},     // pchisq(300, 50, lower.tail=FALSE)
        {200, 0.01, 1},                      // pchisq(0.01, 200, lower.tail=FALSE)
        {200, 1, 0.99999999999999989},       // pchisq(1, 200, lower.tail=FALSE)
        {200, 3.84, 1},                      // pchisq(3.84, 200, lower.tail=FALSE)
        {200, 10, 1},                        // pchisq(10, 200, lower.tail=FALSE)
        {200, 50, 1},                        // pchisq(50, 200, lower.tail=FALSE)
        {200, 300, 5.9245403354839159e-06},  // pchisq(300, 200, lower.tail=FALSE)
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(Num_ChiSquareProb(c.nu, c.x), c.ref, 1e-12)) << c.nu << ", " << c.x;
        EXPECT_EQ(NumError, 0);
    }
}

TEST(Distributions, FProbMatchesR) {
    const CaseDf2 cases[] = {
        {1, 1, 0.05, 0.859951303906898},           // pf(0.05, 1, 1, lower.tail=FALSE)
        {1, 1, 0.5, 0.60817344796939288},          // pf(0.5, 1, 1, lower.tail=FALSE)
        {1, 1, 1, 0.50000000000000044},            // pf(1, 1, 1, lower.tail=FALSE)
        {1, 1, 2.5, 0.35901703597137596},          // pf(2.5, 1, 1, lower.tail=FALSE)
        {1, 1, 10, 0.19498222904213663},           // pf(10, 1, 1, lower.tail=FALSE)
        {1, 1, 100, 0.06345103486110712},          // pf(100, 1, 1, lower.tail=FALSE)
        {1, 10, 0.05, 0.82756515920096763},        // pf(0.05, 1, 10, lower.tail=FALSE)
        {1, 10, 0.5, 0.49564750438312},            // pf(0.5, 1, 10, lower.tail=FALSE)
        {1, 10, 1, 0.34089313230206009},           // pf(1, 1, 10, lower.tail=FALSE)
        {1, 10, 2.5, 0.1449276054040804},          // pf(2.5, 1, 10, lower.tail=FALSE)
        {1, 10, 10, 0.010119559735433711},         // pf(10, 1, 10, lower.tail=FALSE)
        {1, 10, 100, 1.5895531755964102e-06},      // pf(100, 1, 10, lower.tail=FALSE)
        {3, 7, 0.05, 0.98400631564798891},         // pf(0.05, 3, 7, lower.tail=FALSE)
        {3, 7, 0.5, 0.69403638756881381},          // pf(0.5, 3, 7, lower.tail=FALSE)
        {3, 7, 1, 0.44707961346848379},            // pf(1, 3, 7, lower.tail=FALSE)
        {3, 7, 2.5, 0.14350945627893921},          // pf(2.5, 3, 7, lower.tail=FALSE)
        {3, 7, 10, 0.0063316035066240403},         // pf(10, 3, 7, lower.tail=FALSE)
        {3, 7, 100, 4.1304221013833619e-06},       // pf(100, 3, 7, lower.tail=FALSE)
        {10, 3, 0.05, 0.99984883497341404},        // pf(0.05, 10, 3, lower.tail=FALSE)
        {10, 3, 0.5, 0.8219925926248246},          // pf(0.5, 10, 3, lower.tail=FALSE)
        {10, 3, 1, 0.5676627969783028},            // pf(1, 10, 3, lower.tail=FALSE)
        {10, 3, 2.5, 0.24391742746037937},         // pf(2.5, 10, 3, lower.tail=FALSE)
        {10, 3, 10, 0.04181465166783075},          // pf(10, 10, 3, lower.tail=FALSE)
        {10, 3, 100, 0.0014654929493905493},       // pf(100, 10, 3, lower.tail=FALSE)
        {5, 100, 0.05, 0.99842867368092714},       // pf(0.05, 5, 100, lower.tail=FALSE)
        {5, 100, 0.5, 0.77558951923548203},        // pf(0.5, 5, 100, lower.tail=FALSE)
        {5, 100, 1, 0.42182989437197338},          // pf(1, 5, 100, lower.tail=FALSE)
        {5, 100, 2.5, 0.035448249450217843},       // pf(2.5, 5, 100, lower.tail=FALSE)
        {5, 100, 10, 8.8292919882945813e-08},      // pf(10, 5, 100, lower.tail=FALSE)
        {5, 100, 100, 2.6128192243443594e-37},     // pf(100, 5, 100, lower.tail=FALSE)
        {50, 50, 0.05, 1},                         // pf(0.05, 50, 50, lower.tail=FALSE)
        {50, 50, 0.5, 0.99212752086343992},        // pf(0.5, 50, 50, lower.tail=FALSE)
        {50, 50, 1, 0.49999999999999922},          // pf(1, 50, 50, lower.tail=FALSE)
        {50, 50, 2.5, 0.00076265040811151498},     // pf(2.5, 50, 50, lower.tail=FALSE)
        {50, 50, 10, 6.5198084898079689e-14},      // pf(10, 50, 50, lower.tail=FALSE)
        {50, 50, 100, 3.9176965152097136e-37},     // pf(100, 50, 50, lower.tail=FALSE)
        {4, 100000, 0.05, 0.99532107840440398},    // pf(0.05, 4, 1e+05, lower.tail=FALSE)
        {4, 100000, 0.5, 0.73575888235514686},     // pf(0.5, 4, 1e+05, lower.tail=FALSE)
        {4, 100000, 1, 0.40601126301290336},       // pf(1, 4, 1e+05, lower.tail=FALSE)
        {4, 100000, 2.5, 0.040434420025724983},    // pf(2.5, 4, 1e+05, lower.tail=FALSE)
        {4, 100000, 10, 4.3441114689640741e-08},   // pf(10, 4, 1e+05, lower.tail=FALSE)
        {4, 100000, 100, 4.1288636123250944e-85},  // pf(100, 4, 1e+05, lower.tail=FALSE)
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(Num_FProb(c.nu1, c.nu2, c.f), c.ref, 1e-12)) << c.nu1 << ", " << c.nu2 << ", " << c.f;
        EXPECT_EQ(NumError, 0);
        EXPECT_EQ(Num_FTestProb(c.nu1, c.nu2, c.f), Num_FProb(c.nu1, c.nu2, c.f));
    }
}

TEST(Distributions, NullStatisticHasProbabilityOne) {
    // pchisq(0, 2, lower.tail=FALSE) = 1; pf(0, 3, 7, lower.tail=FALSE) = 1;
    // 2*pt(0, 5) = 1.
    EXPECT_EQ(Num_ChiSquareProb(2, 0), 1.0);
    EXPECT_EQ(NumError, 0);
    EXPECT_EQ(Num_FProb(3, 7, 0), 1.0);
    EXPECT_EQ(NumError, 0);
    EXPECT_EQ(Num_StudentProb(5, 0), 1.0);
    EXPECT_EQ(NumError, 0);
    EXPECT_EQ(Num_GammaP(2, 0), 0.0);
    EXPECT_EQ(NumError, 0);
    EXPECT_EQ(Num_GammaQ(2, 0), 1.0);
    EXPECT_EQ(NumError, 0);
}

TEST(SpecialFunctions, ErrorTableOfGuardedFunctions) {
    const double big = Num_MaxDouble;
    const double nan = std::nan("");
    struct Row {
        const char* call;
        std::function<double()> f;
        double value;
        int code;
    };
    const std::vector<Row> rows = {
        {"Exp2(1100)", [] { return Num_Exp2(1100); }, big, -3},
        {"Exp2(-1100)", [] { return Num_Exp2(-1100); }, 0, -4},
        {"Exp2(10)", [] { return Num_Exp2(10); }, 1024, 0},
        {"Ln(0)", [] { return Num_Ln(0); }, -big, -2},
        {"Ln(-1)", [] { return Num_Ln(-1); }, 0, -1},
        {"Log2(0)", [] { return Num_Log2(0); }, -big, -2},
        {"Log2(-1)", [] { return Num_Log2(-1); }, 0, -1},
        {"Log2(8)", [] { return Num_Log2(8); }, 3, 0},
        {"Power(0, -1)", [] { return Num_Power(0, -1); }, big, -2},
        {"Power(-8, 1/3)", [] { return Num_Power(-8, 1.0 / 3); }, 0, -1},
        {"Power(-2, 3)", [] { return Num_Power(-2, 3); }, -8, 0},
        {"Power(2, 0.5)", [] { return Num_Power(2, 0.5); }, std::sqrt(2.0), 0},
        {"Power(10, 400)", [] { return Num_Power(10, 400.5); }, big, -3},
        {"Power(10, -400.5)", [] { return Num_Power(10, -400.5); }, 0, -4},
        {"IntPower(0, -2)", [] { return Num_IntPower(0, -2); }, big, -2},
        {"IntPower(2, 10)", [] { return Num_IntPower(2, 10); }, 1024, 0},
        {"IntPower(0.5, -3)", [] { return Num_IntPower(0.5, -3); }, 8, 0},
        {"IntPower(1e-200, -2)", [] { return Num_IntPower(1e-200, -2); }, big, -3},
        {"Gamma(-1)", [] { return Num_Gamma(-1); }, big, -2},
        {"Gamma(172)", [] { return Num_Gamma(172); }, big, -3},
        {"LnGamma(0)", [] { return Num_LnGamma(0); }, big, -2},
        {"LnGamma(-3)", [] { return Num_LnGamma(-3); }, big, -2},
        {"LnGamma(1e306)", [] { return Num_LnGamma(1e306); }, big, -3},
        {"BetaInc(2, 3, 0)", [] { return Num_BetaInc(2, 3, 0); }, 0, 0},
        {"BetaInc(2, 3, 1)", [] { return Num_BetaInc(2, 3, 1); }, 1, 0},
        {"BetaInc(2, 3, 1.5)", [] { return Num_BetaInc(2, 3, 1.5); }, 0, -1},
        {"BetaInc(0, 3, 0.5)", [] { return Num_BetaInc(0, 3, 0.5); }, 0, -1},
        {"BetaInc(2, -1, 0.5)", [] { return Num_BetaInc(2, -1, 0.5); }, 0, -1},
        {"StudentProb(0, 1)", [] { return Num_StudentProb(0, 1); }, 0, -1},
        {"StudentProb(3, NaN)", [nan] { return Num_StudentProb(3, nan); }, 0, -1},
        {"ChiSquareProb(0, 1)", [] { return Num_ChiSquareProb(0, 1); }, 0, -1},
        {"ChiSquareProb(2, -1)", [] { return Num_ChiSquareProb(2, -1); }, 0, -1},
        {"ChiSquareProb(2, NaN)", [nan] { return Num_ChiSquareProb(2, nan); }, 0, -1},
        {"FProb(0, 3, 1)", [] { return Num_FProb(0, 3, 1); }, 0, -1},
        {"FProb(3, -1, 1)", [] { return Num_FProb(3, -1, 1); }, 0, -1},
        {"FProb(3, 4, NaN)", [nan] { return Num_FProb(3, 4, nan); }, 0, -1},
        {"FProb(3, 7, -2)", [] { return Num_FProb(3, 7, -2); }, 0, -1},  // no F statistic is negative
        {"FTestProb(3, 7, -2)", [] { return Num_FTestProb(3, 7, -2); }, 0, -1},
        // Below 1e-150 the squares underflow; the first terms are exact.
        // Python: 2 / math.sqrt(math.pi) * x (the series' first term; the rest is below 1e-300).
        {"Erf(1e-200)", [] { return Num_Erf(1e-200); }, 1.1283791670955125e-200, 0},
        {"Erf(-3e-160)", [] { return Num_Erf(-3e-160); }, -3.3851375012865376e-160, 0},
        {"NormalCdf(1e-200)", [] { return Num_NormalCdf(1e-200); }, 0.5, 0},
        {"GammaQ(0.5, 2000)", [] { return Num_GammaQ(0.5, 2000); }, 0, -4},
        {"NormalCdf(-40)", [] { return Num_NormalCdf(-40); }, 0, -4},
        {"NormalCdf(40)", [] { return Num_NormalCdf(40); }, 1, 0},
        {"GammaP(0.5, 2000)", [] { return Num_GammaP(0.5, 2000); }, 1, 0},
    };
    for (const auto& r : rows) {
        NumError = 99;  // every call sets the code afresh
        const double v = r.f();
        EXPECT_TRUE(Near(v, r.value, 1e-15)) << r.call;
        EXPECT_EQ(NumError, r.code) << r.call;
    }
    // The default value of a code.
    EXPECT_EQ(Num_DefaultValue(-3), big);
    EXPECT_EQ(NumError, -3);
    EXPECT_EQ(Num_DefaultValue(-1), 0.0);
    EXPECT_EQ(NumError, -1);
    // The sign rule of the gamma singularity.
    EXPECT_EQ(Num_Gamma(-2), -big);
    EXPECT_EQ(Num_Gamma(-3), big);
}

TEST(SpecialFunctions, IncompleteBetaReportsNoConvergence) {
    // Both parameters huge and x at the mean: the fraction needs far more
    // than its 401 rounds.
    const double v = Num_BetaInc(1e12, 1e12, 0.5);
    EXPECT_EQ(NumError, -6);
    EXPECT_GE(v, 0.0);
    EXPECT_LE(v, 1.0);
}

TEST(SpecialFunctions, IncompleteGammaReportsNoConvergence) {
    // At X = A = 1e13 the series needs some 3e7 rounds, beyond the bound.
    const double v = Num_GammaP(1e13, 1e13);
    EXPECT_EQ(NumError, -6);
    EXPECT_GE(v, 0.0);
    EXPECT_LE(v, 1.0);
    // The next call clears the code.
    Num_GammaP(2, 1);
    EXPECT_EQ(NumError, 0);
}

TEST(SpecialFunctions, PowerClearsAnEarlierCode) {
    Num_Ln(-1);
    ASSERT_EQ(NumError, -1);
    EXPECT_EQ(Num_Power(2, 3), 8.0);
    EXPECT_EQ(NumError, 0);
    Num_Ln(-1);
    EXPECT_EQ(Num_IntPower(3, 2), 9.0);
    EXPECT_EQ(NumError, 0);
}

TEST(Random, MultiplyWithCarryFirstValues) {
    // After seeding with (1802, 9373): x = 18000 * 1802 = 32436000, low word
    // 61216, carry 494; y = 30903 * 9373 = 289653819, low word 50235, carry
    // 4419. The first value is 61216 * 65536 + 50235 as a signed word.
    Rnd_Seed(1802, 9373);
    const int first = Rnd_Next32();
    EXPECT_EQ(static_cast<std::uint32_t>(first) >> 16, 61216u);
    EXPECT_EQ(static_cast<std::uint32_t>(first) & 0xFFFFu, 50235u);
    EXPECT_LT(first, 0);
    // Second step: x = 18000 * 61216 + 494, y = 30903 * 50235 + 4419.
    const std::uint32_t t = 18000u * 61216u + 494u, u = 30903u * 50235u + 4419u;
    const std::uint32_t second = ((t & 0xFFFFu) << 16) + (u & 0xFFFFu);
    EXPECT_EQ(static_cast<std::uint32_t>(Rnd_Next32()), second);

    Rnd_Seed(1802, 9373);
    EXPECT_DOUBLE_EQ(Rnd_Uniform(), 0.43409372749738395);
    Rnd_Seed(1802, 9373);
    const double u1 = Rnd_Uniform();
    Rnd_Seed(1802, 9373);
    EXPECT_EQ((Rnd_Next32() + 2147483648.0) / 4294967296.0, u1);
}

// Uses up a Box-Muller deviate that earlier calls may have left pending.
void FlushPendingGauss() {
    Rnd_Seed(1802, 9373);
    const double u1 = Rnd_Uniform(), u2 = Rnd_Uniform();
    const double first = std::sqrt(-2.0 * std::log(u1)) * std::cos(2 * M_PI * u2);
    Rnd_Seed(1802, 9373);
    if (Rnd_GaussStd() == first) {
        Rnd_GaussStd();  // the second of that pair
    } else {
        Rnd_Seed(1802, 9373);
        Rnd_GaussStd();  // drew a new pair; its second is pending
        Rnd_GaussStd();
    }
}

TEST(Random, StartStateAfterUnitInitialisation) {
    // The unit starts with Rnd_Seed(1802, 9373) and Rnd_PinkInit(5, 1): five
    // normal deviates, three Box-Muller pairs, six uniforms. The program's
    // first own draw is therefore the seventh value of the sequence.
    std::uint32_t x = 1802, y = 9373, cx = 0, cy = 0, v = 0;
    for (int i = 0; i < 7; ++i) {
        const std::uint32_t t = 18000u * x + cx, u = 30903u * y + cy;
        x = t & 0xFFFFu;
        cx = t >> 16;
        y = u & 0xFFFFu;
        cy = u >> 16;
        v = (x << 16) + y;
    }
    FlushPendingGauss();
    Rnd_Seed(1802, 9373);
    Rnd_PinkInit(5, 1.0f);
    EXPECT_EQ(static_cast<std::uint32_t>(Rnd_Next32()), v);
}

TEST(Random, BoxMullerPairUsesTwoUniforms) {
    Rnd_Seed(1802, 9373);
    const double u1 = Rnd_Uniform(), u2 = Rnd_Uniform(), u3 = Rnd_Uniform();
    const double r = std::sqrt(-2.0 * std::log(u1));
    const double first = r * std::cos(2 * M_PI * u2), second = r * std::sin(2 * M_PI * u2);
    // Earlier calls may have left a deviate pending: after two seeded calls
    // it is either used up (the first call drew the pair) or pending again.
    Rnd_Seed(1802, 9373);
    const double a = Rnd_GaussStd();
    Rnd_Seed(1802, 9373);
    const double b = Rnd_GaussStd();
    if (a != first) {
        ASSERT_EQ(b, first);
        Rnd_GaussStd();  // the pending second deviate
    }
    Rnd_Seed(1802, 9373);
    const double g1 = Rnd_GaussStd(), g2 = Rnd_GaussStd();
    EXPECT_EQ(g1, first);
    EXPECT_EQ(g2, second);
    // The next uniform is the third of the sequence.
    EXPECT_EQ(Rnd_Uniform(), u3);
    EXPECT_NEAR(Rnd_Gauss(10, 0), 10, 1e-15);
}

TEST(Random, GaussMomentsAndPinkNoise) {
    Rnd_Seed(1802, 9373);
    double s = 0, ss = 0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        const double g = Rnd_Gauss(3, 2);
        s += g;
        ss += g * g;
    }
    const double mean = s / n, var = ss / n - mean * mean;
    EXPECT_NEAR(mean, 3, 0.02);
    EXPECT_NEAR(var, 4, 0.05);

    // 1/f noise: alpha 1, the first coefficient is -alpha/2.
    Rnd_PinkInit(3, 0.2f);  // limited to 5 poles and alpha 1
    double v = 0;
    for (int i = 0; i < 1000; ++i) v += Rnd_PinkNext();
    EXPECT_TRUE(std::isfinite(v));
}

TEST(Random, PoissonEndsForEveryMean) {
    for (double lambda : {0.5, 4.0, 29.0, 31.0, 745.0, 1000.0, 1e6, 1e12}) {
        const int n = 20000;
        double s = 0, ss = 0;
        for (int i = 0; i < n; ++i) {
            const double k = Rnd_Poisson(lambda);
            ASSERT_EQ(k, std::floor(k));
            ASSERT_GE(k, 0);
            s += k;
            ss += k * k;
        }
        const double mean = s / n, var = ss / n - mean * mean;
        // Mean within 5 standard errors, variance within 10 %.
        EXPECT_NEAR(mean, lambda, 5 * std::sqrt(lambda / n)) << lambda;
        EXPECT_NEAR(var / lambda, 1.0, 0.1) << lambda;
    }
    EXPECT_EQ(Rnd_Poisson(0), 0);
    EXPECT_EQ(Rnd_Poisson(-3), 0);
    EXPECT_EQ(Rnd_Poisson(std::nan("")), 0);
}

TEST(FmathInit, FactorialTable) {
    EXPECT_EQ(Num_FactorialTable[0], 1);
    EXPECT_EQ(Num_FactorialTable[1], 1);
    EXPECT_EQ(Num_FactorialTable[10], 3628800);
    EXPECT_TRUE(Near(Num_FactorialTable[33], 8.68331761881188649551819e36, 1e-15));
}

}  // namespace
}  // namespace lw
