// The tail kinds of the driver: 3 (1 − F), 4 (log F), 5 (log(1 − F)). In the bulk they are formed from F
// (bit for bit the same arithmetic); deep in a tail of the zero start with c0 = 0 they come from the double
// integral's tail path, which carries the tail mass itself. References: the DK law at c = 0 far in its lower
// tail (F(−7) = 2.547229e-12, F(−8) = 1.2395e-15, F(−9) = 2.25e-19, F(−10) = 1.52e-23, quoted to the digits
// given, so the tolerance is half a unit of the last one); the switch between the two paths leaves log F
// monotone and continuous; the far tails of DU give a finite, decreasing log F; non-finite points, the kind
// message.
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

std::vector<double> dist(int kind, const std::vector<double> &x, int model, double c, int *count = nullptr) {
    std::vector<double> out(x.size());
    char msg[512] = {0};
    int cnt = 0;
    EXPECT_EQ(urq_dist(kind, static_cast<int>(x.size()), x.data(), model, c, 0.0, 0.0, 0, 0, nullptr, nullptr,
                       out.data(), &cnt, msg, sizeof msg),
              0)
        << msg;
    if (count) *count = cnt;
    return out;
}

// Above a tail mass of 1e-3 (where the blend with the tail path begins) the kinds are F's arithmetic.
TEST(TailKinds, FormedFromFInTheBulk) {
    const std::vector<double> x = {-2.5, -1.0, -0.5, -0.25};
    const std::vector<double> F = dist(2, x, 2, -5.0), up = dist(3, x, 2, -5.0), lo = dist(4, x, 2, -5.0),
                              lu = dist(5, x, 2, -5.0);
    for (size_t i = 0; i < x.size(); ++i) {
        ASSERT_GE(std::fmin(F[i], 1.0 - F[i]), 1e-3) << "a bulk point: " << x[i];
        EXPECT_EQ(up[i], 1.0 - F[i]) << x[i];
        EXPECT_EQ(lo[i], std::log(F[i])) << x[i];
        EXPECT_EQ(lu[i], std::log1p(-F[i])) << x[i];
    }
}

TEST(TailKinds, LowerTailOfDKAgainstTheReference) {
    struct Row {
        double x, F, halfunit;
    };
    const Row rows[] = {{-7, 2.547229e-12, 5e-7}, {-8, 1.2395e-15, 5e-5}, {-9, 2.25e-19, 5e-3}, {-10, 1.52e-23, 5e-3}};
    for (const Row &r : rows) {
        int count = -1;
        const double lf = dist(4, {r.x}, 1, 0.0, &count)[0];
        EXPECT_EQ(count, 0) << r.x;
        EXPECT_NEAR(std::exp(lf) / r.F, 1.0, r.halfunit * 1.0001) << "x " << r.x << ": F " << std::exp(lf);
    }
}

// Across the blend between F and the tail path (tail masses 1e-3 to 1e-4, F at x ≈ −3.4 to −3.9 in case DK,
// c = 0), log F increases with x and its steps follow the density: no jump beyond 1e-9 of the tail between
// neighbouring points.
TEST(TailKinds, ContinuousAcrossTheSwitch) {
    std::vector<double> x;
    for (double v = -4.3; v <= -3.5; v += 0.02) x.push_back(v);
    const std::vector<double> lf = dist(4, x, 1, 0.0), f = dist(1, x, 1, 0.0);
    for (size_t i = 1; i < x.size(); ++i) {
        ASSERT_GT(lf[i], lf[i - 1]) << x[i];
        // the trapezoid of the density over the step against the difference of F, relative to F
        const double dF = std::exp(lf[i]) - std::exp(lf[i - 1]), trap = 0.01 * (f[i] + f[i - 1]);
        EXPECT_NEAR(dF / trap, 1.0, 2e-3) << x[i];  // the trapezoid's own error on a step of 0.02
    }
}

TEST(TailKinds, FarTailsOfDUAreFiniteAndDecreasing) {
    const std::vector<double> x = {-30, -20, -15, -10};
    const std::vector<double> lf = dist(4, x, 2, 0.0);
    for (size_t i = 0; i < x.size(); ++i) {
        EXPECT_TRUE(std::isfinite(lf[i])) << x[i];
        if (i > 0) {
            EXPECT_GT(lf[i], lf[i - 1]) << x[i];
        }
    }
}

TEST(TailKinds, NonFinitePointsAndTheKindMessage) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> x = {-inf, inf, std::nan("")};
    const std::vector<double> up = dist(3, x, 1, 0.0), lo = dist(4, x, 1, 0.0), lu = dist(5, x, 1, 0.0);
    EXPECT_EQ(up[0], 1.0);
    EXPECT_EQ(up[1], 0.0);
    EXPECT_EQ(lo[0], -inf);
    EXPECT_EQ(lo[1], 0.0);
    EXPECT_EQ(lu[0], 0.0);
    EXPECT_EQ(lu[1], -inf);
    EXPECT_TRUE(std::isnan(up[2]) && std::isnan(lo[2]) && std::isnan(lu[2]));
    char msg[512] = {0};
    double v;
    EXPECT_EQ(urq_dist(6, 1, &x[0], 1, 0.0, 0.0, 0.0, 0, 0, nullptr, nullptr, &v, nullptr, msg, sizeof msg), 1);
    EXPECT_STREQ(msg, "kind must be 1 (density), 2 (distribution function F), 3 (1 - F), 4 (log F) or 5 (log(1 - F))");
}

}  // namespace
