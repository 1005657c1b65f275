// Two methods that compute the same numbers: the mean and second moment of the statistic integrated from
// the single-integral density for c0 = g0 = 0 against urq_moments (Cauchy circles on a grid in log t, a
// different inversion of the same transform).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "urquel.h"

namespace {

struct Row {
    const char *name;
    int model, stat;
    double c, lo, hi;  // integration range: the density is below 1e-16 outside
};

TEST(SingleC0MomentsSweep, DensityMomentsAgreeWithUrqMoments) {
    // Gauss–Legendre, 16 panels of 32 nodes on [lo, hi] with a panel end at x = 0, where the density is
    // smooth but not analytic (the far part ~ exp(−t/(4x²)) switches on): exact to 1e-12; the density
    // values are good to 1e-11 and urq_moments reports errors below 1e-11. Tolerance 1e-9.
    const Row rows[] = {{"DK", 1, 0, 0.0, -8.0, 13.0}, {"DU", 2, 0, -5.0, -9.0, 5.0}, {"ST", 3, 1, -20.0, -12.0, 1.0}};
    const double *w = nullptr;
    const double *xs = urq_rule(32, &w);
    ASSERT_NE(xs, nullptr);
    for (const Row &r : rows) {
        double m0 = 0, m1 = 0, m2 = 0;
        const int P = 16, Pl = static_cast<int>(std::lround(P * -r.lo / (r.hi - r.lo)));
        for (int p = 0; p < P; ++p) {
            const double a = p < Pl ? r.lo * (1.0 - double(p) / Pl) : r.hi * double(p - Pl) / (P - Pl);
            const double b = p < Pl ? r.lo * (1.0 - double(p + 1) / Pl) : r.hi * double(p + 1 - Pl) / (P - Pl);
            for (int i = 0; i < 32; ++i) {
                const double x = a + (b - a) * xs[i], wx = w[i] * (b - a);
                const double f = urq_single_value_c0(1, x, r.model, r.c, r.stat, nullptr);
                m0 += wx * f;
                m1 += wx * f * x;
                m2 += wx * f * x * x;
            }
        }
        double mom[2], err[2];
        char msg[512] = "";
        ASSERT_EQ(urq_moments(r.model, r.c, 0.0, 0.0, r.stat, 2, mom, err, msg, sizeof msg), 0) << msg;
        std::printf("%s c=%g: mass %.13f, mean %.13f vs %.13f, E S^2 %.13f vs %.13f\n", r.name, r.c, m0, m1, mom[0],
                    m2, mom[1]);
        EXPECT_NEAR(m0, 1.0, 1e-9) << r.name;
        EXPECT_NEAR(m1, mom[0], 1e-9) << r.name;
        EXPECT_NEAR(m2, mom[1], 1e-9) << r.name;
    }
}

}  // namespace
