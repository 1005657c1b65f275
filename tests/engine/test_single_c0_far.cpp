// The single integral for c0 = g0 = 0 far below the unit root (c = −50, −100), where the line is longer
// than 4900, the asinh step finer, the Filon panels at most 2π|c| wide and, for two roots, the first far
// panel at r = 0 bounded: bounds and monotonicity over the distribution, density = derivative of the
// distribution function, and the default step against half of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "single_c0_cases.h"
#include "urquel.h"

namespace {

using namespace single_c0;

TEST(SingleC0Far, SweepAndDerivative) {
    const double slack = 1e-10;  // the accuracy goal
    const double dtol = 1e-9;    // central differences with h = 0.01 after two Richardson steps
    Worst worst;
    for (const Case &k : kCases) {
        for (double c : {-50.0, -100.0}) {
            const double m = centre(k, c);
            double prev = -1.0;
            for (double s : {-2.5, -1.0, 0.0, 1.0, 2.5}) {
                const double x = m + s, F = value(2, k, c, x), f = value(1, k, c, x);
                EXPECT_GE(F, -slack) << k.name << " c=" << c << " x=" << x;
                EXPECT_LE(F, 1 + slack) << k.name << " c=" << c << " x=" << x;
                EXPECT_GE(f, -slack) << k.name << " c=" << c << " x=" << x;
                EXPECT_GE(F, prev - slack) << k.name << " c=" << c << " x=" << x;
                prev = F;
            }
            const double x = m - 1.0, h = 0.04;
            const double der = derivative(k, c, x, h);
            const double f = value(1, k, c, x), err = std::fabs(f - der);
            char buf[160];
            std::snprintf(buf, sizeof buf, "%s c=%g x=%g: density %.14f, dF/dx %.14f, diff %.2e", k.name, c, x, f,
                          der, err);
            EXPECT_LE(err, dtol) << buf;
            worst.note(err, buf);
        }
    }
    std::printf("worst derivative row: %s\n", worst.row.c_str());
}

TEST(SingleC0Far, FinerStepAgrees) {
    // Halving the asinh step and sub-dividing every Filon panel in two changes the values by less than
    // 1e-9 (1e-13 typical): the default discretisation is converged here too.
    struct Row {
        int ci;
        double c, x;
    };
    const Row rows[] = {{0, -50.0, -6.0}, {1, -50.0, -7.0}, {2, -100.0, -9.5}, {4, -100.0, -7.0}, {6, -50.0, -6.0}};
    urq_single_opts fine;
    urq_single_defaults(&fine);
    fine.dstep = 0.0375;
    fine.nsub = 2;
    double worst = 0.0;
    for (const Row &r : rows) {
        for (int kind = 1; kind <= 2; ++kind) {
            const double a = value(kind, kCases[r.ci], r.c, r.x), b = value(kind, kCases[r.ci], r.c, r.x, &fine);
            EXPECT_LE(std::fabs(a - b), 1e-9) << kCases[r.ci].name << " c=" << r.c << " x=" << r.x << " kind " << kind
                                              << ": " << a << " vs " << b;
            worst = std::fmax(worst, std::fabs(a - b));
        }
    }
    std::printf("worst difference: %.2e\n", worst);
}

}  // namespace
