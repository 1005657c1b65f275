// The single integral for c0 = g0 = 0 far below the unit root (c = −50, −100), where the line is longer
// than 4900, the asinh step finer, the Filon panels at most 2π|c| wide and, for two roots, the first far
// panel at r = 0 bounded: bounds and monotonicity over the distribution, density = derivative of the
// distribution function. The default step against half of it: test_single_c0_variants.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "single_c0_cases.h"
#include "urquel.h"

namespace {

using namespace single_c0;

TEST(SingleC0FarSweep, BoundsMonotonicityAndDerivative) {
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

}  // namespace
