// The far tails of the law: the single integral at points where F is 1 (or 0) and the density 0 to
// rounding, far below the unit root and far out in x (the Gaussian sum of the inner integral behind them
// is checked at large x in test_special_ray.cpp); and quantiles of probabilities below what the
// distribution function resolves.
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

double dist(int kind, double x, int model, double c, int stat, int method) {
    double out = kNaN;
    int count = -1;
    char msg[512] = {0};
    const int st = urq_dist(kind, 1, &x, model, c, 0.0, 0.0, stat, method, nullptr, nullptr, &out, &count, msg,
                            sizeof msg);
    EXPECT_EQ(st, 0) << msg;
    return out;
}

// Points where the distribution function is 1 to rounding: far below the unit root the law of S sits near
// −√(−c/2) with a spread of order 1 (x = 3 and 5 lie more than 15 spreads above it at c = −550), and far
// out in x for c = −2. Each is checked against the limit and, where that method is quick, against the
// double integral at the same point. Tolerances: 2e-12 on F (the line integral of an O(1) integrand whose
// terms reach 1e3 at c = −550 sums to 1 with ~1e-12 of rounding; the double integral gives 1 to 1e-15),
// 1e-14 on the density (its values there are below 1e-200; what is left is rounding of the same sums
// relative to their O(1) size, ×1e-3 for the density's scale).
TEST(FarTails, DistributionIsOneAndDensityZero) {
    struct Case {
        const char *name;
        int model, stat;
        double c, x;
    };
    const Case cases[] = {
        {"DU", 2, 0, -550.0, 5.0}, {"DU", 2, 0, -550.0, 3.0}, {"DU", 2, 0, -100.0, 5.0},
        {"DK", 1, 0, -550.0, 5.0}, {"DT", 3, 0, -550.0, 5.0}, {"SU", 2, 1, -550.0, 5.0},
        {"SK", 1, 1, -2.0, 1e3},   {"SK", 1, 1, -2.0, 1e5},   {"SK", 1, 1, -2.0, 1e10},
        {"SU", 2, 1, -2.0, 1e5},   {"ST", 3, 1, -2.0, 1e10},  {"DU", 2, 0, -2.0, 1e10},
    };
    for (const Case &k : cases) {
        const double F = dist(2, k.x, k.model, k.c, k.stat, 0);
        const double f = dist(1, k.x, k.model, k.c, k.stat, 0);
        EXPECT_LE(std::fabs(F - 1.0), 2e-12) << k.name << " c " << k.c << " x " << k.x << ": F " << F;
        EXPECT_LE(std::fabs(f), 1e-14) << k.name << " c " << k.c << " x " << k.x << ": f " << f;
        if (k.model == 1 && k.stat) {
            // The double integral of the stationary start (two independent methods agree).
            const double Fd = dist(2, k.x, k.model, k.c, k.stat, 2);
            EXPECT_LE(std::fabs(F - Fd), 2e-12) << k.name << " x " << k.x << ": single " << F << ", double " << Fd;
        }
    }
}

// Below the law, by symmetry of the argument: far out at −x the distribution function is 0 (to rounding).
TEST(FarTails, DistributionIsZeroFarBelow) {
    for (double x : {-1e3, -1e5, -1e10}) {
        const double F = dist(2, x, 1, -2.0, 1, 0);
        EXPECT_LE(std::fabs(F), 1e-12) << "SK x " << x << ": F " << F;
    }
}

// Quantiles far in the lower tail (case DK, c = 0, whose tail is Gaussian-like: F(−6.1) = 1e-9). Down to
// ~1e-12 F resolves p and the quantile converges with F(q) = p to 1e-4 relative plus F's own absolute
// accuracy, ~1e-16 (at p = 1e-12 the two are alike: the rounding noise of F alone moves F(q) by 2e-16). Below ~1e-15 F is rounding noise around 0: the start and the bracket are finite (the start
// is written in p, not in 2p − 1 = −1), and the iteration, which closes on a sign change of the noise, is
// reported as not converged.
TEST(FarTails, QuantilesOfTinyProbabilities) {
    struct Case {
        double p;
        int converged;
    };
    const Case cases[] = {{1e-9, 1}, {1e-12, 1}, {1e-30, 0}, {1e-300, 0}};
    for (const Case &k : cases) {
        double q = kNaN, F = kNaN;
        int it = -1, conv = -1;
        char msg[512] = {0};
        ASSERT_EQ(urq_icdf(1, &k.p, 1, 0.0, 0.0, 0.0, 0, 0, 0.0, nullptr, nullptr, &q, &F, &it, &conv, msg, sizeof msg), 0)
            << msg;
        EXPECT_TRUE(std::isfinite(q)) << "p " << k.p;
        EXPECT_EQ(conv, k.converged) << "p " << k.p << ": q " << q << ", F(q) " << F;
        EXPECT_LE(it, 60);
        if (k.converged) {
            EXPECT_LE(std::fabs(F - k.p), 1e-4 * k.p + 2.5e-16) << "p " << k.p << ": q " << q << ", F(q) " << F;
            EXPECT_LT(q, -6.0);
        }
    }
}

}  // namespace
