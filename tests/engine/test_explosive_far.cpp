// The explosive side and far points, where values once came out wrong with status 0 or with an infinite
// error estimate: each row is a reproduction, right now (against a second method or a moved line) or
// answered by its limit with a finite error.
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<double> dist(int kind, int model, double c, double c0, double g0, int method, const std::vector<double> &x,
                         const urq_single_opts *so, int *count) {
    std::vector<double> out(x.size(), NAN);
    char msg[512] = "";
    EXPECT_EQ(urq_dist(kind, static_cast<int>(x.size()), x.data(), model, c, c0, g0, 0, method, so, nullptr,
                       out.data(), count, msg, sizeof msg),
              0)
        << msg;
    return out;
}

// Case DK with a fixed start on the explosive side, c0 < 0: the single integral (the automatic choice)
// once gave F(23.92) 3.6e-8 off with status 0. The zero of Q = c0·u² + x·u + (1 + g0²)/2 just left of
// u = 0 (at −0.026) sat next to the start of the inner path's straight segment, whose first panel spanned
// 2.5; F(20) was 5e-9 off, F(28) 1.6e-7. Held against the double integral (another method, its value
// alone: its record flags these points) and against the single integral on the line moved to t_*/8.
TEST(ExplosiveFixedStart, SingleIntegralNextToAZeroOfTheQuadratic) {
    const int model = 1;
    const double c = 2.0, c0 = -0.3, g0 = 0.5;
    const std::vector<double> x = {20.0, 23.92, 28.0};
    urq_single_opts low;
    urq_single_defaults(&low);
    low.tau = urq_tstar(model, c, 0) / 8.0;
    for (int kind = 1; kind <= 2; ++kind) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        int count = -1;
        const std::vector<double> v = dist(kind, model, c, c0, g0, 0, x, nullptr, &count);
        EXPECT_EQ(count, 0);
        const std::vector<double> moved = dist(kind, model, c, c0, g0, 1, x, &low, nullptr);
        std::vector<double> dbl(x.size(), NAN);
        std::vector<urq_double_rec> rec(x.size());
        char msg[512] = "";
        ASSERT_EQ(urq_double(kind, static_cast<int>(x.size()), x.data(), model, c, c0, g0, 0, nullptr, dbl.data(),
                             rec.data(), msg, sizeof msg),
                  0)
            << msg;
        for (size_t i = 0; i < x.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "x " << x[i]);
            // Measured: 3e-13 at worst (F at x = 28) against both; the tolerance is the methods' 1e-10
            // scaled to these tails, far below the 5e-9 … 1.6e-7 of the fault.
            EXPECT_NEAR(v[i], dbl[i], 1e-11);
            EXPECT_NEAR(v[i], moved[i], 1e-11);
        }
    }
}

// urq_double far out in models 2 and 3 (and 1) once gave the right limit with err = inf or NaN and a flag
// from |x| = 1e4 on; the moment bound of the tail mass (below 1e-40 there) now answers such points with
// that bound as their error, and the driver's method 2 counts none of them.
TEST(ExplosiveFar, DoubleIntegralFarPointsTakeTheirLimits) {
    struct Row {
        int model;
        double c, c0, g0;
    };
    const Row rows[] = {{2, 0.0, 0.0, 0.0}, {3, 0.0, 0.0, 0.0}, {2, 1.0, -1.0, 0.0}, {3, 2.0, -0.3, 0.0},
                        {2, 1.0, -1.0, 0.5}, {1, 0.5, 0.0, 0.0}};
    const std::vector<double> x = {-1e300, -1e20, -1e5, 1e5, 1e6, 1e20, 1e300};
    for (const Row &r : rows)
        for (int kind = 1; kind <= 2; ++kind) {
            SCOPED_TRACE(testing::Message() << "model " << r.model << " c " << r.c << " c0 " << r.c0 << " g0 "
                                            << r.g0 << " kind " << kind);
            std::vector<double> v(x.size(), NAN);
            std::vector<urq_double_rec> rec(x.size());
            char msg[512] = "";
            ASSERT_EQ(urq_double(kind, static_cast<int>(x.size()), x.data(), r.model, r.c, r.c0, r.g0, 0, nullptr,
                                 v.data(), rec.data(), msg, sizeof msg),
                      0)
                << msg;
            int count = -1;
            const std::vector<double> d = dist(kind, r.model, r.c, r.c0, r.g0, 2, x, nullptr, &count);
            EXPECT_EQ(count, 0);
            for (size_t i = 0; i < x.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "x " << x[i]);
                const double limit = kind == 2 && x[i] > 0 ? 1.0 : 0.0;
                // Within 1e-12 of the limit, the error finite and itself no larger (the bound is 1e-15).
                EXPECT_NEAR(v[i], limit, 1e-12);
                EXPECT_NEAR(d[i], limit, 1e-12);
                EXPECT_EQ(rec[i].status, 0);
                EXPECT_TRUE(std::isfinite(rec[i].err));
                EXPECT_LE(rec[i].err, 1e-12);
            }
        }
}

// 20-point Gauss–Legendre integral of the density over [lo, hi] by the automatic method, with its count.
double density_integral(int model, double c, double c0, double g0, double lo, double hi, int *count) {
    double gx[20], gw[20];
    urq_gl_rule(20, gx, gw);
    std::vector<double> xs(20);
    for (int k = 0; k < 20; ++k) xs[k] = lo + (hi - lo) * gx[k];
    const std::vector<double> f = dist(1, model, c, c0, g0, 0, xs, nullptr, count);
    double s = 0.0;
    for (int k = 0; k < 20; ++k) s += (hi - lo) * gw[k] * f[k];
    return s;
}

// Far above the unit root with c0 != 0 (zero start) the single integral took minutes a point and was
// 1.8e-3 off at c = 10; the automatic choice now takes the double integral there. In case DK it holds:
// the density integrated over one sd equals the difference of F (20 nodes over one sd of a smooth law:
// exact to ~1e-13; measured 3e-14; the tolerance is the methods' 1e-10 on each side), F is a distribution
// function and reaches 1 − 1e-11 at mean + 10 sd. In DU and DT it does not hold, and says so: wherever the
// identity fails by more than 1e-8 (measured 1e-2), some value of it is counted as flagged.
TEST(ExplosiveFar, AboveCFiveWithC0TheDoubleIntegralHoldsOrFlags) {
    struct Row {
        int model;
        double c, c0, mean, sd;  // mean and sd of the law (urq_moments)
    };
    const Row rows[] = {{1, 10.0, -1.0, 9666.01, 7302.78}, {1, 10.0, 2.0, 7029.83, 5311.0},
                        {2, 10.0, 2.0, 6287.63, 4750.0}, {3, 10.0, -1.0, 6234.23, 4710.0}};
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "model " << r.model << " c " << r.c << " c0 " << r.c0);
        EXPECT_EQ(urq_automethod(r.model, r.c, r.c0, 0.0, 0, r.mean), 2);
        const std::vector<double> x = {r.mean, r.mean + r.sd, r.mean + 10.0 * r.sd};
        int cF = -1, cf = -1;
        const std::vector<double> F = dist(2, r.model, r.c, r.c0, 0.0, 0, x, nullptr, &cF);
        const double I = density_integral(r.model, r.c, r.c0, 0.0, x[0], x[1], &cf);
        const bool holds = std::fabs(I - (F[1] - F[0])) <= 1e-8;
        if (r.model == 1) {
            EXPECT_EQ(cF + cf, 0);
            EXPECT_NEAR(I, F[1] - F[0], 2e-10);
            EXPECT_GE(F[0], 0.0);
            EXPECT_LT(F[0], F[1]);
            EXPECT_NEAR(F[2], 1.0, 1e-10);
        } else if (!holds) {
            EXPECT_GT(cF + cf, 0);
        }
    }
}

// Beyond the clamp |x| = 1e20 of the single integral a point is evaluated at ±1e20 only where the law's mass
// beyond 1e20 is bounded below 1e-12; from about c = 44 the law itself lies out there (c = 45: mean 1.4e19,
// sd 1.1e19) and F(1e21) was F(1e20). Such a point is flagged now (NaN, counted); far enough out the moment
// bound settles it (F = 1 at 1e25 for c = 50: the mass beyond is below 1e-30), and where the law lies well
// inside the clamp (c = 20, mean 2e8) the clamp stays.
TEST(ExplosiveFar, BeyondTheClampFlaggedUnlessTheLawLiesInside) {
    struct Row {
        int model;
        double c, c0, x;
        bool flagged;
        double value;  // when not flagged
    };
    const Row rows[] = {{1, 45.0, 0.0, 1e21, true, NAN},   {1, 50.0, 0.0, -1e21, true, NAN},
                        {1, 50.0, 0.0, 1e25, false, 1.0},  {1, 20.0, 0.0, 1e21, false, 1.0},
                        {1, 20.0, 0.0, -1e300, false, 0.0}, {4, 2.0, 0.0, 1e21, false, 1.0},
                        {2, 45.0, 0.0, 1e21, true, NAN}};
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "model " << r.model << " c " << r.c << " c0 " << r.c0 << " x " << r.x);
        int count = -1;
        const std::vector<double> v = dist(2, r.model, r.c, r.c0, 0.0, 1, {r.x}, nullptr, &count);
        if (r.flagged) {
            EXPECT_EQ(count, 1);
            EXPECT_TRUE(std::isnan(v[0]));
        } else {
            EXPECT_EQ(count, 0);
            EXPECT_NEAR(v[0], r.value, 1e-12);
        }
    }
}

// DU and DT with a fixed start, 1 < c <= 2 and c0 < 0 go to the single integral, right without a flag (the
// double integral flagged them): against the contour integral, another method, to 1e-11 (measured 4e-16 in
// the bulk, 2e-12 in the upper tail; the methods' 1e-10 scaled to these values).
TEST(ExplosiveFixedStart, DemeanedAboveOneWithNegativeC0TakesTheSingleIntegral) {
    struct Row {
        int model;
        double c, c0, g0;
        std::vector<double> x;
    };
    const Row rows[] = {{2, 1.5, -1.0, 0.5, {0.0, 3.0}}, {3, 2.0, -5.0, 3.0, {8.0}}};
    for (const Row &r : rows)
        for (int kind = 1; kind <= 2; ++kind) {
            SCOPED_TRACE(testing::Message() << "model " << r.model << " c " << r.c << " kind " << kind);
            for (double x : r.x) EXPECT_EQ(urq_automethod(r.model, r.c, r.c0, r.g0, 0, x), 1);
            int count = -1;
            const std::vector<double> v = dist(kind, r.model, r.c, r.c0, r.g0, 0, r.x, nullptr, &count);
            EXPECT_EQ(count, 0);
            const std::vector<double> w = dist(kind, r.model, r.c, r.c0, r.g0, 3, r.x, nullptr, nullptr);
            for (size_t i = 0; i < r.x.size(); ++i) EXPECT_NEAR(v[i], w[i], 1e-11) << "x " << r.x[i];
        }
}

// Beyond c = 11 with c0 != 0 (zero start) every distribution entry point refuses, naming the argument and
// the bound (the double integral of case DK is 3e-9 off at c = 12 with status 0); c = 11 itself is computed,
// a fixed start (c <= 2 anyway) and c0 = 0 are not concerned, and the moments stay available.
TEST(ExplosiveFar, AboveCElevenWithC0TheDistributionIsRefused) {
    const std::string refusal =
        "with c0 != 0 and a zero start c must be at most 11 (the range in which the programs are checked; "
        "beyond it the double integral loses its accuracy unflagged, the single integral takes minutes a point)";
    struct Row {
        int model;
        double c, c0;
        bool refused;
    };
    const Row rows[] = {{1, 11.0, -1.0, false}, {1, 11.5, -1.0, true}, {2, 12.0, 0.5, true},
                        {4, 20.0, 1.0, true},   {3, 30.0, 0.0, false}};
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "model " << r.model << " c " << r.c << " c0 " << r.c0);
        const double x = 0.0, p = 0.5;
        double v = 7.0, q = 7.0;
        urq_double_rec rec;
        char m1[512] = "", m2[512] = "", m3[512] = "", m4[512] = "";
        // n = 0 runs the checks alone (the values at c = 11 are not wanted here).
        const int s1 = urq_dist(2, 0, &x, r.model, r.c, r.c0, 0.0, 0, 0, nullptr, nullptr, &v, nullptr, m1, sizeof m1);
        const int s2 = urq_single(2, 0, &x, r.model, r.c, r.c0, 0.0, 0, nullptr, &v, m2, sizeof m2);
        const int s3 = r.model == 4 ? (r.refused ? 1 : 0)
                                    : urq_double(2, 0, &x, r.model, r.c, r.c0, 0.0, 0, nullptr, &v, &rec, m3, sizeof m3);
        const int s4 = urq_icdf(0, &p, r.model, r.c, r.c0, 0.0, 0, 0, 0.0, nullptr, nullptr, &q, nullptr, nullptr,
                                nullptr, m4, sizeof m4);
        EXPECT_EQ(v, 7.0);
        if (r.refused) {
            EXPECT_EQ(s1, 1);
            EXPECT_EQ(s2, 1);
            EXPECT_EQ(s3, 1);
            EXPECT_EQ(s4, 1);
            EXPECT_EQ(m1, refusal);
            EXPECT_EQ(m2, refusal);
            if (r.model != 4) {
                EXPECT_EQ(m3, refusal);
            }
            EXPECT_EQ(m4, refusal);
        } else {
            EXPECT_EQ(s1 + s2 + s3 + s4, 0) << m1 << m2 << m3 << m4;
        }
        double mom[2], err[2];
        char mm[512] = "";
        if (r.model != 4) {
            EXPECT_EQ(urq_moments(r.model, r.c, r.c0, 0.0, 0, 2, mom, err, mm, sizeof mm), 0) << mm;
        }
    }
}

}  // namespace
