// The far tails of the law: the single integral at points where F is 1 (or 0) and the density 0 to
// rounding, far below the unit root and far out in x (the Gaussian sum of the inner integral behind them
// is checked at large x in test_special_ray.cpp); and quantiles of probabilities below what the
// distribution function resolves.
#include "single_c0_cases.h"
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

// Far out in x on both sides, where F is its limit and the density 0 to double precision. Two faults
// showed here: the far part of x < 0 for two roots, whose continuation of g to r < 0 turns ~30 radians per
// unit of its ray while decaying at a rate of ~1 (F(−1e3) was −2.4e-9 in case DU at c = 0, −4.9e-9 at
// c = 1, F(−100) 3.6e-10 and F(−20) −3.3e-11 with a density of 2.2e-11 at c = 1); and, for x > 0 with one
// root, the branch point of the limit kernel 1/√r1 at t_* = π²/8, 0.24 from the line tau = 1 in the asinh
// variable (1 − F(1e3) was −1.6e-10 in case DK at c = 0). Reference: the limits. Tolerances: 1e-12 on F,
// the rounding of these line sums of O(1) terms that cancel to 0 or 1 (measured 1e-13 after the fixes);
// 1e-13 on the density, whose terms carry the 1/x of the kernel (measured below 6e-15). The points below
// −100 are in FarTailsSweep: their first evaluation builds Gauss–Legendre rules of high order (~10 s).
TEST(FarTails, LimitsFarOutInX) {
    struct Case {
        const char *name;
        int model;
        double c, x;
    };
    const Case cases[] = {
        {"DU", 2, 0.0, -100.0}, {"DU", 2, 1.0, -20.0}, {"DU", 2, 1.0, -100.0}, {"DT", 3, 0.0, -100.0},
        {"DK", 1, 0.0, 100.0},  {"DK", 1, 0.0, 300.0}, {"DK", 1, 0.0, 1e3},    {"DK", 1, 0.0, 1e4},
    };
    for (const Case &k : cases) {
        const double F = dist(2, k.x, k.model, k.c, 0, 0), f = dist(1, k.x, k.model, k.c, 0, 0);
        EXPECT_LE(std::fabs(F - (k.x > 0 ? 1.0 : 0.0)), 1e-12) << k.name << " c " << k.c << " x " << k.x << ": F " << F;
        EXPECT_LE(std::fabs(f), 1e-13) << k.name << " c " << k.c << " x " << k.x << ": f " << f;
    }
}

// Where the tails are not yet at their limits (F or 1 − F from 1e-5 down to 1e-10), the density is the
// derivative of F (central differences at h, h/2, h/4 extrapolated to O(h⁶), h = 0.04). Tolerance 3e-11:
// the stencil turns F's absolute rounding of ~1e-13 into 6.6·1e-13/h = 1.7e-11; its truncation is below
// 1e-13 here.
TEST(FarTails, DensityIsTheDerivativeInTheTails) {
    using single_c0::kCases;
    struct Row {
        int ci;
        double c, x;
    };
    const Row rows[] = {{1, 0.0, -5.0}, {1, 1.0, -5.0}, {1, 1.0, -6.0}, {0, 0.0, 5.0}, {0, 0.0, 6.0}, {2, 0.0, -6.5}};
    for (const Row &r : rows) {
        const single_c0::Case &k = kCases[r.ci];
        const double f = single_c0::value(1, k, r.c, r.x), d = single_c0::derivative(k, r.c, r.x, 0.04);
        EXPECT_LE(std::fabs(f - d), 3e-11) << k.name << " c=" << r.c << " x=" << r.x << ": " << f << " vs " << d;
    }
}

// Every case, from the unit root to far below it, at ±50 to ±1e6. Reference: the limits, tolerances as in
// LimitsFarOutInX, except for the fixed start with two roots at c <= −10 (DU, DT): there the whole law sits
// up to 3.6e-12 from its exact value (F(0) moves by that much when the node factor is raised; the half-line
// integral Ψ(t) of g, taken with 40-node first panels at the logarithm of K0, carries it), so the limits
// are reached to 4e-12.
TEST(FarTailsSweep, EveryCaseFarOutInX) {
    using single_c0::kCases;
    for (const single_c0::Case &k : kCases) {
        for (double c : {1.0, 0.0, -10.0, -50.0}) {
            if (k.stat && c >= 0) continue;  // the stationary start exists below the unit root only
            const bool offset = !k.stat && (k.model == 2 || k.model == 3) && c <= -10;
            const double ftol = offset ? 4e-12 : 1e-12;
            for (double ax : {50.0, 100.0, 300.0, 1e3, 1e4, 1e6}) {
                for (double x : {-ax, ax}) {
                    const double F = single_c0::value(2, k, c, x), f = single_c0::value(1, k, c, x);
                    EXPECT_LE(std::fabs(F - (x > 0 ? 1.0 : 0.0)), ftol) << k.name << " c " << c << " x " << x << ": F " << F;
                    EXPECT_LE(std::fabs(f), 1e-13) << k.name << " c " << c << " x " << x << ": f " << f;
                }
            }
        }
    }
}

// Quantiles far in the lower tail (case DK, c = 0, whose tail is Gaussian-like: F(−6.1) = 1e-9). Below a
// probability of 1e-6 the quantile is sought on log F, which the double integral's tail path gives with
// relative accuracy, so that it converges with F(q) = p to 1e-9 relative down to p = 1e-300 (q ≈ −37).
// A quantile is checked against the lower-tail value quoted to its digits, F(−10) = 1.52e-23: the slope of
// log F there is about 10, so a quoted digit of 5e-3 moves q by 5e-4.
TEST(FarTails, QuantilesOfTinyProbabilities) {
    struct Case {
        double p;
        int converged;
    };
    // (below 1e-6 the search runs on log F, which the tail path of the zero start resolves down to 1e-300)
    const Case cases[] = {{1e-9, 1}, {1e-12, 1}, {1e-30, 1}, {1e-300, 1}};
    for (const Case &k : cases) {
        double q = kNaN, F = kNaN;
        int it = -1, conv = -1;
        char msg[512] = {0};
        ASSERT_EQ(urq_icdf(1, &k.p, 1, 0.0, 0.0, 0.0, 0, 0, 0.0, nullptr, nullptr, &q, &F, &it, &conv, msg, sizeof msg), 0)
            << msg;
        // A search that does not converge gives no quantile, never its last iterate.
        EXPECT_EQ(std::isfinite(q), k.converged == 1) << "p " << k.p << ": q " << q;
        EXPECT_EQ(conv, k.converged) << "p " << k.p << ": q " << q << ", F(q) " << F;
        EXPECT_LE(it, 60);
        if (k.converged) {
            // F(q) = p to 1e-9 relative: the log-space search stops at |log F(q) − log p| <= 1e-10, or at 1e-9
            // once the bracket is below tol (the tail path's own noise at 1e-300 is about 1e-10)
            EXPECT_LE(std::fabs(F / k.p - 1.0), 1.1e-9) << "p " << k.p << ": q " << q << ", F(q) " << F;
            EXPECT_LT(q, -6.0);
        }
    }
    const double p = 1.52e-23;
    double q = kNaN;
    int conv = -1;
    char msg[512] = {0};
    ASSERT_EQ(urq_icdf(1, &p, 1, 0.0, 0.0, 0.0, 0, 0, 0.0, nullptr, nullptr, &q, nullptr, nullptr, &conv, msg, sizeof msg), 0);
    EXPECT_EQ(conv, 1);
    EXPECT_NEAR(q, -10.0, 1e-3);
}

}  // namespace
