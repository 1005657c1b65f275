// Density and distribution function of the statistic for c0 = g0 = 0 by the single integral, all seven
// cases: exact values at x = 0 (a quadratic form in Gaussians, inverted by Imhof's formula in mpmath:
// fixtures/gen_single_x0.py), the density as the derivative of the distribution function, and a sweep over
// both tails and the centre for c = 0 (or −0.5), −5, −20 and c > 0 where t_* exists (c = −50 and −100:
// test_single_c0_far.cpp).
#include <gtest/gtest.h>

#include "fixture.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "single_c0_cases.h"
#include "urquel.h"

namespace {

using namespace single_c0;

const char *case_name(int model, int stat) {
    for (const Case &k : kCases)
        if (k.model == model && k.stat == stat) return k.name;
    return "?";
}

std::vector<double> c_values(const Case &k) {
    std::vector<double> cs;
    cs.push_back(k.stat ? -0.5 : 0.0);
    for (double c : {-5.0, -20.0}) cs.push_back(c);
    if (!k.stat && std::isfinite(urq_tstar(k.model, 1.0, 0))) cs.push_back(1.0);
    return cs;
}

TEST(SingleC0, ExactAtZero) {
    // The reference has 20 digits; 2e-11 is the accuracy the line integral is built for (factors cut at
    // e^(−60), trapezoid error of the asinh grid below 1e-12).
    const double tol = 2e-11;
    const std::vector<std::string> lines = fixture_lines("single_x0.txt");
    ASSERT_FALSE(lines.empty()) << "missing fixture single_x0.txt";
    int rows = 0;
    Worst worst;
    for (const std::string &line : lines) {
        std::istringstream is(line);
        int model, stat;
        double c, p;
        is >> model >> stat >> c >> p;
        const Case k{case_name(model, stat), model, stat};
        const double F = value(2, k, c, 0.0);
        const double err = std::fabs(F - p);
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s c=%g: F(0) = %.16f, exact %.16f, error %.2e", k.name, c, F, p, err);
        EXPECT_LE(err, tol) << buf;
        worst.note(err, buf);
        ++rows;
    }
    EXPECT_GE(rows, 10);
    std::printf("worst: %s\n", worst.row.c_str());
}

TEST(SingleC0Sweep, AllCases) {
    // Bounds: 0 <= F <= 1 and density >= 0 up to 1e-10 (the accuracy goal); F nondecreasing along the
    // grid up to the same slack.
    const double slack = 1e-10;
    // Density against the extrapolated derivative of F: the value errors (about 1e-12) are amplified by
    // 1/h with h = 0.01, the O(h⁶) remainder is below 1e-10; measured agreement 2e-10 at worst.
    const double dtol = 1e-9;
    const double steps[] = {-3, -2, -1, -0.5, 0, 0.5, 1, 2, 3};
    Worst worst;
    for (const Case &k : kCases) {
        for (double c : c_values(k)) {
            const double m = centre(k, c);
            double prev = -1.0;
            for (double s : steps) {
                const double x = m + s;
                const double F = value(2, k, c, x), f = value(1, k, c, x);
                EXPECT_GE(F, -slack) << k.name << " c=" << c << " x=" << x;
                EXPECT_LE(F, 1 + slack) << k.name << " c=" << c << " x=" << x;
                EXPECT_GE(f, -slack) << k.name << " c=" << c << " x=" << x;
                EXPECT_GE(F, prev - slack) << k.name << " c=" << c << " x=" << x;
                prev = F;
            }
            for (double x : {m - 1.0, m + 0.5}) {
                const double f = value(1, k, c, x), d = derivative(k, c, x, 0.04);
                const double err = std::fabs(f - d);
                char buf[160];
                std::snprintf(buf, sizeof buf, "%s c=%g x=%g: density %.14f, dF/dx %.14f, diff %.2e", k.name, c,
                              x, f, d, err);
                EXPECT_LE(err, dtol) << buf;
                worst.note(err, buf);
            }
        }
    }
    std::printf("worst derivative row: %s\n", worst.row.c_str());
}

// Points where the kernels change branch: x = 0, |x| near 0.034 (where exp(−t/(4x²)) stops mattering at
// tau = 1), and the fixed-start case above the unit root (tau = t_*/2).
TEST(SingleC0, DensityIsDerivativeAcrossBranches) {
    struct Row {
        int ci;
        double c, x, h;
    };
    const Row rows[] = {{0, 0.0, 0.0, 0.01},   {0, 0.0, -0.034, 0.004}, {1, 0.0, -0.036, 0.004},
                        {1, 0.0, 0.03, 0.01},  {4, -3.0, -0.034, 0.004}, {0, 1.0, -1.0, 0.04},
                        {0, 1.0, 1.5, 0.04},   {2, 1.0, -2.0, 0.04},    {3, -13.5, -2.5, 0.04}};
    const double dtol = 1e-9;  // as in SingleC0Sweep.AllCases
    for (const Row &r : rows) {
        const Case &k = kCases[r.ci];
        if (r.c > 0 && !std::isfinite(urq_tstar(k.model, r.c, k.stat))) continue;
        const double f = value(1, k, r.c, r.x), d = derivative(k, r.c, r.x, r.h);
        EXPECT_LE(std::fabs(f - d), dtol) << k.name << " c=" << r.c << " x=" << r.x << ": " << f << " vs " << d;
    }
}

TEST(SingleC0, TailsReachZeroAndOne) {
    // Far in the tails the distribution function is within 1e-10 of 0 and 1 and the density within 1e-10
    // of 0; the points lie 7 to 9 units from the centre, where the true values are below 1e-12.
    for (const Case &k : kCases) {
        for (double c : {k.stat ? -0.5 : 0.0, -20.0}) {
            const double m = centre(k, c);
            const double lo = m - 6.5, hi = m + 7.0;
            EXPECT_LE(std::fabs(value(2, k, c, lo)), 1e-10) << k.name << " c=" << c << " x=" << lo;
            EXPECT_LE(std::fabs(value(2, k, c, hi) - 1.0), 1e-10) << k.name << " c=" << c << " x=" << hi;
            EXPECT_LE(std::fabs(value(1, k, c, lo)), 1e-10) << k.name << " c=" << c << " x=" << lo;
            EXPECT_LE(std::fabs(value(1, k, c, hi)), 1e-10) << k.name << " c=" << c << " x=" << hi;
        }
    }
}

// Far above the unit root, where the automatic abscissa t_*/2 is tiny (3e-7 at c = 10, 3e-24 at c = 30):
// for model 1 with a zero start S <= 0 is the event J(1)² <= 1, J(1) ~ N(0, (e^{2c} − 1)/(2c)), so
// P(S <= 0) = erf(√(c/(e^{2c} − 1))) in closed form. Tolerance 1e-9 relative: measured 1e-12 at c = 30,
// where the probability is 6e-13 and the relative accuracy of the line integral starts to fall.
TEST(SingleC0, FarAboveTheUnitRootMatchesClosedForm) {
    for (double c : {5.0, 10.0, 15.0, 20.0, 30.0}) {
        const double exact = std::erf(std::sqrt(c / std::expm1(2.0 * c)));
        const double v = value(2, kCases[0], c, 0.0);
        EXPECT_NEAR(v / exact, 1.0, 1e-9) << "c = " << c << ": " << v << " against " << exact;
        // the other models give a finite, positive density at the same abscissae
        for (const Case &k : {kCases[1], kCases[2], kCases[3]}) {
            const double f = value(1, k, c, -1.0);
            EXPECT_TRUE(std::isfinite(f) && f > 0.0) << k.name << " c = " << c << ": density " << f;
        }
    }
}

}  // namespace
