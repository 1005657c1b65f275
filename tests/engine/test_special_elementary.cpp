// The engine's own sine-cosine pair and exponential (urq::sincos_own, urq::exp_own) against mpmath at the
// points of fixtures/elementary_points.txt (gen_elementary_points.py: multiples of pi/4 and pi/2 and their
// neighbours up to the end of the exact reduction, random phases of every size, exponents from the
// subnormal end to the overflow end), and the complex exponential urq::expc built on them against the
// library's std::exp, including the phases and parts it hands to the library.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <sstream>
#include <string>

#include "fixture.h"
#include "special/special.h"

namespace {

constexpr double kEps = 2.220446049250313e-16;  // one ulp of 1

TEST(ElementaryOwn, SineCosineAndExponentialAgainstMpmath) {
    int nsin = 0, nexp = 0;
    double worst_abs = 0.0, worst_small = 0.0, worst_exp = 0.0;
    for (const std::string &line : fixture_lines("elementary_points.txt")) {
        std::istringstream in(line);
        std::string what;
        in >> what;
        if (what == "sincos") {
            double y, s_ref, c_ref;
            in >> y >> s_ref >> c_ref;
            double s, c;
            urq::sincos_own(y, &s, &c);
            // A phase y is itself only known to an ulp of y, so the sine and cosine of node loops need
            // absolute accuracy: within an ulp of 1 (the rounding of the polynomials and of the quadrant's
            // sign), for every |y| below 2^20·pi/2, where the three-part reduction is exact.
            const double ea = std::fmax(std::fabs(s - s_ref), std::fabs(c - c_ref));
            EXPECT_LE(ea, kEps) << "y = " << y;
            worst_abs = std::fmax(worst_abs, ea);
            if (std::fabs(y) <= 0.78 && y != 0.0) {
                // Without reduction the sine keeps its relative accuracy down to the smallest arguments.
                const double er = std::fabs(s - s_ref) / std::fabs(s_ref);
                EXPECT_LE(er, 2.0 * kEps) << "y = " << y;
                worst_small = std::fmax(worst_small, er);
            }
            ++nsin;
        } else if (what == "exp") {
            double x, ref;
            in >> x >> ref;
            const double e = urq::exp_own(x);
            if (ref >= std::numeric_limits<double>::min()) {
                // Normal results: the degree-13 polynomial and the reduction leave about an ulp; 2 allowed.
                const double er = std::fabs(e - ref) / ref;
                EXPECT_LE(er, 2.0 * kEps) << "x = " << x;
                worst_exp = std::fmax(worst_exp, er);
            } else {
                // Subnormal results are rounded once, to the spacing 2^−1074 of the subnormals.
                EXPECT_LE(std::fabs(e - ref), std::numeric_limits<double>::denorm_min()) << "x = " << x;
            }
            ++nexp;
        }
    }
    EXPECT_GE(nsin, 400);
    EXPECT_GE(nexp, 140);
    std::printf("worst: sin/cos absolute %.3g, small-argument sine relative %.3g, exp relative %.3g\n", worst_abs,
                worst_small, worst_exp);
}

TEST(ElementaryOwn, SineCosineRefusesPhasesWithoutMeaning) {
    // At 2^50 and beyond a double carries no phase; NaN stays NaN.
    const double bad[] = {1125899906842624.0, -1125899906842624.0, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
    for (double y : bad) {
        double s = 0.0, c = 0.0;
        urq::sincos_own(y, &s, &c);
        EXPECT_TRUE(std::isnan(s) && std::isnan(c)) << y;
    }
    EXPECT_TRUE(std::isnan(urq::exp_own(std::numeric_limits<double>::quiet_NaN())));
}

TEST(ElementaryOwn, ComplexExponentialAgreesWithTheLibrary) {
    using cd = std::complex<double>;
    struct Row {
        cd z;
        bool library;  // handed to the library's complex exponential: must agree bit for bit
    };
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const Row rows[] = {
        {{0.0, 0.0}, false},          {{-3.5, 2.0}, false},        {{700.0, -1e5}, false},
        {{-744.0, 1647098.0}, false}, {{1.0, 0.78539816339744828}, false},
        {{0.5, 1647099.0}, true},     {{0.5, -1e12}, true},        {{710.0, 1.0}, true},
        {{inf, 0.0}, true},           {{-inf, 1.0}, true},         {{nan, 0.0}, true},
        {{0.0, inf}, true},           {{1.0, nan}, true},
    };
    for (const Row &r : rows) {
        const cd got = urq::expc(r.z), want = std::exp(r.z);
        if (r.library) {
            EXPECT_TRUE((got.real() == want.real() || (std::isnan(got.real()) && std::isnan(want.real()))) &&
                        (got.imag() == want.imag() || (std::isnan(got.imag()) && std::isnan(want.imag()))))
                << r.z << ": " << got << " vs " << want;
        } else {
            // Both parts to within two ulp of |e^z| (each of the two libraries rounds its sine and cosine).
            const double scale = std::exp(r.z.real());
            EXPECT_LE(std::abs(got - want), 2.0 * kEps * scale) << r.z;
        }
    }
}

}  // namespace
