// The complex error functions w(z) = exp(−z²)·erfc(−i·z) and erf(z): mpmath values at 45 digits
// (fixtures/special_erf.txt, made by fixtures/gen_special_fixtures.py) at small, moderate and large |z|,
// the values at 0, the symmetries, the imaginary axis and the large-|z| limits.
#include "urquel.h"

#include <gtest/gtest.h>

#include "fixture.h"

#include <cmath>
#include <complex>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

typedef std::complex<double> cd;

cd w_of(cd z) {
    cd r;
    return *urq_faddw(&r, &z);
}

cd erf_of(cd z) {
    cd r;
    return *urq_erf(&r, &z);
}

TEST(ErrorFunctions, MatchMpmath) {
    // Pass rule: relative error (in modulus) 1e-13 per function; libcerf aims at ~1e-15 and the measured
    // worst is 5e-15, so the rule leaves room for another build of the package, not for a wrong branch.
    int rows = 0;
    double worst_w = 0.0, worst_e = 0.0;
    cd zw, ze;
    for (const std::string &line : fixture_lines("special_erf.txt")) {
        std::istringstream s(line);
        std::string f[6];
        for (auto &x : f) s >> x;
        const cd z(std::strtod(f[0].c_str(), nullptr), std::strtod(f[1].c_str(), nullptr));
        const cd wr(std::strtod(f[2].c_str(), nullptr), std::strtod(f[3].c_str(), nullptr));
        const cd er(std::strtod(f[4].c_str(), nullptr), std::strtod(f[5].c_str(), nullptr));
        const double ew = std::abs(w_of(z) - wr) / std::abs(wr);
        const double ee = std::abs(erf_of(z) - er) / std::abs(er);
        if (ew > worst_w) worst_w = ew, zw = z;
        if (ee > worst_e) worst_e = ee, ze = z;
        ++rows;
    }
    EXPECT_GE(rows, 20);
    EXPECT_LE(worst_w, 1e-13) << "w: worst at z = " << zw;
    EXPECT_LE(worst_e, 1e-13) << "erf: worst at z = " << ze;
    std::printf("w: largest relative error %.3g at z = (%g, %g); erf: %.3g at z = (%g, %g)\n", worst_w, zw.real(),
                zw.imag(), worst_e, ze.real(), ze.imag());
}

TEST(ErrorFunctions, ValuesAtZero) {
    EXPECT_EQ(w_of(cd(0.0, 0.0)), cd(1.0, 0.0));
    EXPECT_EQ(erf_of(cd(0.0, 0.0)), cd(0.0, 0.0));
}

TEST(ErrorFunctions, Symmetries) {
    // erf(conj z) = conj erf(z), erf(−z) = −erf(z), w(−z) = 2·exp(−z²) − w(z), w(−conj z) = conj w(z).
    // Tolerance 4e-15 relative (each side a few roundings).
    const cd pts[] = {cd(0.3, 0.2), cd(-1.1, 2.0), cd(2.5, -0.7), cd(0.05, 4.0), cd(-3.0, -1.5), cd(1.0, 1.0)};
    for (const cd &z : pts) {
        const cd e = erf_of(z);
        EXPECT_LE(std::abs(erf_of(std::conj(z)) - std::conj(e)), 4e-15 * std::abs(e)) << z;
        EXPECT_LE(std::abs(erf_of(-z) + e), 4e-15 * std::abs(e)) << z;
        const cd w = w_of(z);
        EXPECT_LE(std::abs(w_of(-std::conj(z)) - std::conj(w)), 4e-15 * std::abs(w)) << z;
        const cd rhs = 2.0 * std::exp(-z * z) - w;
        EXPECT_LE(std::abs(w_of(-z) - rhs), 1e-14 * (std::abs(w) + std::abs(rhs))) << z;
    }
}

TEST(ErrorFunctions, ImaginaryAxisIsReal) {
    // w(i·y) = exp(y²)·erfc(y), real; compared with the real erfc for y <= 3 within 40 ulp: exp(y²) turns
    // the rounding of y² into up to 2y² = 18 ulp, on top of the roundings of exp and erfc.
    for (double y : {0.0, 0.1, 0.5, 1.0, 2.0, 3.0}) {
        const cd w = w_of(cd(0.0, y));
        EXPECT_EQ(w.imag(), 0.0) << y;
        EXPECT_NEAR(w.real(), std::exp(y * y) * std::erfc(y), 40 * 2.22e-16 * w.real()) << y;
    }
}

TEST(ErrorFunctions, LargeArguments) {
    // w(z) ~ i/(sqrt(pi)·z)·(1 + 1/(2z²)): at |z| = 1e4 the first term is good to 5e-9 relative.
    const double inv_sqrt_pi = 0.5641895835477563;
    for (const cd &z : {cd(1e4, 0.0), cd(7e3, 7e3), cd(-6e3, 8e3), cd(0.0, 1e4)}) {
        const cd ref = cd(0.0, inv_sqrt_pi) / z;
        EXPECT_LE(std::abs(w_of(z) - ref), 1e-8 * std::abs(ref)) << z;
    }
    // erf -> +1 in the sector |arg z| < pi/4 and −1 in the mirror sector.
    for (const cd &z : {cd(30.0, 5.0), cd(100.0, -60.0), cd(1e5, 1e4)}) {
        EXPECT_LE(std::abs(erf_of(z) - 1.0), 1e-15) << z;
        EXPECT_LE(std::abs(erf_of(-z) + 1.0), 1e-15) << -z;
    }
}

TEST(ErrorFunctions, RealPairAndComplexFormsAgree) {
    const cd z(1.25, -0.5);
    double a, b;
    urq_faddeeva_w(z.real(), z.imag(), &a, &b);
    EXPECT_EQ(w_of(z), cd(a, b));
    urq_faddeeva_erf(z.real(), z.imag(), &a, &b);
    EXPECT_EQ(erf_of(z), cd(a, b));
    // An infinite imaginary part stays an infinite imaginary part (no NaN from building re + I·im).
    urq_faddeeva_erf(0.0, std::numeric_limits<double>::infinity(), &a, &b);
    EXPECT_FALSE(std::isnan(b));
}

}  // namespace
