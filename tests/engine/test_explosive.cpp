// The explosive side (c > 0) with c0 != 0, zero start, by the automatic choice (the single integral for
// case DK). Each value must be a distribution function's (in [0, 1], non-decreasing), must not move when the
// line of the inversion moves (t = tau + i·v at tau = t_*/2, the default, and at t_*/8: the integrand
// changes everywhere along the line, the value may not), and the density integrated over a stretch of the
// law must give the difference of F there. Case DK, c = 5, c0 = −1 (mean 71, sd 54) once gave
// F(121.5) = −5329, F(292) = 3.6e14, F(408) = 3.5e172 with status 0: the inner integral's path climbed over
// a ridge of the integrand near v = 85 on the line. Case DK, c = 4, c0 = −0.3 gave F(59.1) = −1.63 between
// F(57) = 0.948 and F(61) = 0.962.
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Law {
    int model;
    double c, c0;
    std::vector<double> x;  // ascending, inside the bulk and out to the upper tail
};

const Law kLaws[] = {
    {1, 5.0, -1.0, {121.5, 292.0, 408.0}},
    {1, 4.0, -0.3, {57.0, 59.1, 61.0}},
};

std::vector<double> dist(int kind, const Law &L, const std::vector<double> &x, const urq_single_opts *so,
                         int method, int *count) {
    std::vector<double> out(x.size(), NAN);
    char msg[512];
    EXPECT_EQ(urq_dist(kind, static_cast<int>(x.size()), x.data(), L.model, L.c, L.c0, 0.0, 0, method, so, nullptr,
                       out.data(), count, msg, sizeof msg),
              0)
        << msg;
    return out;
}

TEST(ExplosiveZeroStart, DistributionFunctionIsRightAboveTheBulk) {
    for (const Law &L : kLaws) {
        SCOPED_TRACE(testing::Message() << "model " << L.model << " c " << L.c << " c0 " << L.c0);
        int count = -1;
        const std::vector<double> F = dist(2, L, L.x, nullptr, 0, &count);
        EXPECT_EQ(count, 0);
        urq_single_opts low;
        urq_single_defaults(&low);
        low.tau = urq_tstar(L.model, L.c, 0) / 8.0;
        const std::vector<double> G = dist(2, L, L.x, &low, 1, nullptr);
        for (size_t i = 0; i < L.x.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "x " << L.x[i]);
            EXPECT_GE(F[i], 0.0);
            EXPECT_LE(F[i], 1.0);
            if (i > 0) {
                EXPECT_GE(F[i], F[i - 1]);
            }
            // The two lines agree to 1e-12 where the path is right (measured 3e-13 or better); a path
            // over the ridge moved the value by 1e3 (x = 121.5) to 1e172.
            EXPECT_NEAR(F[i], G[i], 1e-10);
        }
    }
}

TEST(ExplosiveZeroStart, DensityIntegratesToTheDifferenceOfF) {
    // 8-point Gauss–Legendre over [100, 121.5] (0.4 sd of a smooth density): exact to ~1e-13; the
    // tolerance is the methods' 1e-10 on each side.
    const Law &L = kLaws[0];
    const double lo = 100.0, hi = 121.5;
    double gx[8], gw[8];
    urq_gl_rule(8, gx, gw);
    std::vector<double> xs(8);
    for (int k = 0; k < 8; ++k) xs[k] = lo + (hi - lo) * gx[k];
    const std::vector<double> f = dist(1, L, xs, nullptr, 0, nullptr);
    const std::vector<double> F = dist(2, L, {lo, hi}, nullptr, 0, nullptr);
    double integral = 0.0;
    for (int k = 0; k < 8; ++k) integral += (hi - lo) * gw[k] * f[k];
    EXPECT_NEAR(integral, F[1] - F[0], 2e-10);
}

}  // namespace
