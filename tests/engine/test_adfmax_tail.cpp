// The tail kinds of ADFmax (urq_adfmax kinds 3–5): 1 − F, log F and log(1 − F), from the two-sided tail
// path in the zero start and from F elsewhere. Checked against the density integrated between tail points,
// against twice the upper tail of the t-statistic at c = 0 (where time reversal gives both t-statistics
// the same law, so 1 − F(ADFmax) = P(t > x) + P(t_rev > x) = 2·P(t > x)), against the same tail masses from
// cross-checked inner contours and a higher outer order, and across the switch between F and the tail path.
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct Val {
    double v;
    urq_double_rec r;
};

std::vector<Val> adfmax(int kind, const std::vector<double> &x, int model, double c, int stat = 0,
                        const urq_double_opts *o = nullptr) {
    std::vector<double> v(x.size());
    std::vector<urq_double_rec> r(x.size());
    char msg[256] = {0};
    EXPECT_EQ(urq_adfmax(kind, static_cast<int>(x.size()), x.data(), model, c, stat, o, v.data(), r.data(), msg,
                         sizeof msg),
              0)
        << msg;
    std::vector<Val> out;
    for (size_t i = 0; i < x.size(); ++i) out.push_back({v[i], r[i]});
    return out;
}
Val adfmax1(int kind, double x, int model, double c, int stat = 0, const urq_double_opts *o = nullptr) {
    return adfmax(kind, {x}, model, c, stat, o)[0];
}

std::string where(int model, double c, double x) {
    return std::string(model == 2 ? "DU" : "DT") + " c " + std::to_string(c) + " x " + std::to_string(x);
}

struct Law {
    int model;
    double c;
};
const Law kLaws[] = {{2, 0.0}, {2, -5.0}, {2, -20.0}, {3, 0.0}, {3, -5.0}, {3, -20.0}};

// The mass between two points of one tail, the difference of the tail kind (log F below, log(1 − F)
// above), against the density integrated over [a, b] by a 24-point Gauss–Legendre rule (the density is
// analytic there: 24 points leave an error far below 1e-13 of the mass on these spans of 0.5). Tolerance: 1e-10 of the mass, plus the density's own absolute error over the
// span (its values carry about 1e-16, which over a mass of 1e-5 is some 1e-11).
TEST(AdfmaxTail, TailMassDifferencesAreTheIntegratedDensity) {
    struct Span {
        int model;
        double c, a, b;
    };
    const Span spans[] = {
        {2, 0.0, -4.5, -4.0}, {2, 0.0, 2.0, 2.5},     {2, -5.0, 0.5, 1.0},
        {2, -20.0, -6.5, -6.0}, {3, 0.0, -5.0, -4.5}, {3, -5.0, 1.0, 1.5},
        {3, 2.0, -4.5, -4.0},  // an explosive root
    };
    const int n = 24;
    std::vector<double> t(n), w(n);
    urq_gl_rule(n, t.data(), w.data());
    for (const Span &s : spans) {
        std::vector<double> xs(n);
        for (int j = 0; j < n; ++j) xs[j] = s.a + (s.b - s.a) * t[j];
        const std::vector<Val> f = adfmax(1, xs, s.model, s.c);
        double I = 0.0, ierr = 0.0;
        for (int j = 0; j < n; ++j) {
            I += (s.b - s.a) * w[j] * f[j].v;
            ierr += (s.b - s.a) * w[j] * f[j].r.err;
        }
        const bool lower = s.b < 0.0;
        const std::vector<Val> T = adfmax(lower ? 4 : 5, {s.a, s.b}, s.model, s.c);
        const double diff = lower ? std::exp(T[1].v) - std::exp(T[0].v) : std::exp(T[0].v) - std::exp(T[1].v);
        const std::string at = where(s.model, s.c, s.a) + " to " + std::to_string(s.b);
        EXPECT_EQ(T[0].r.status, 0) << at;
        EXPECT_EQ(T[1].r.status, 0) << at;
        EXPECT_LE(std::fabs(diff - I), 1e-10 * I + 2.0 * ierr) << at << ": mass " << I;
    }
}

// At c = 0, log(1 − F) of ADFmax is log 2 above that of the t-statistic (urq_double kind 5, its own tail
// path), out to x = 40 (1 − F = 1e-383 in DU). The two integrands differ: ADFmax sums the inner integrals at
// q and at −q node by node, which agree only in their integrals over B. Tolerance 1e-10 in the logarithm
// (relative in the mass), the accuracy both promise.
TEST(AdfmaxTail, UpperTailAtTheUnitRootIsTwiceTheTStatistics) {
    const std::vector<double> xs = {1.5, 3.0, 6.0, 12.0, 25.0, 40.0};
    for (int model : {2, 3}) {
        const std::vector<Val> m = adfmax(5, xs, model, 0.0);
        std::vector<double> t(xs.size());
        std::vector<urq_double_rec> r(xs.size());
        char msg[256] = {0};
        ASSERT_EQ(urq_double(5, static_cast<int>(xs.size()), xs.data(), model, 0.0, 0.0, 0.0, 0, nullptr, t.data(),
                             r.data(), msg, sizeof msg),
                  0)
            << msg;
        for (size_t i = 0; i < xs.size(); ++i) {
            const std::string at = where(model, 0.0, xs[i]);
            EXPECT_EQ(m[i].r.status, 0) << at;
            EXPECT_EQ(r[i].status, 0) << at;
            EXPECT_NEAR(m[i].v, t[i] + std::log(2.0), 1e-10) << at;
        }
    }
}

// Far in both tails (masses from 1e-12 down to e^(−1180)), for every law: the tail kind with its status 0,
// the same value when every inner integral is cross-checked on two other contours, and with the outer
// order 96 instead of 64. Tolerance 1e-10 relative (in the logarithm), the accuracy promised (orders 64 to
// 256 agree to 6e-12 at |x| = 40).
TEST(AdfmaxTail, FarTailsAgreeAcrossContoursAndOrders) {
    urq_double_opts ver, o96;
    urq_double_defaults(&ver);
    urq_double_defaults(&o96);
    ver.verified = 1;
    o96.order = 96;
    const std::vector<double> xs = {-15.0, -40.0, 15.0, 40.0};
    for (const Law &L : kLaws) {
        for (double x : xs) {
            const int kind = x < 0.0 ? 4 : 5;
            const Val a = adfmax1(kind, x, L.model, L.c), b = adfmax1(kind, x, L.model, L.c, 0, &ver),
                      d = adfmax1(kind, x, L.model, L.c, 0, &o96);
            const std::string at = where(L.model, L.c, x);
            const double tol = 1e-10;
            EXPECT_EQ(a.r.status, 0) << at;
            EXPECT_TRUE(std::isfinite(a.v) && a.v < -10.0) << at << ": " << a.v;
            EXPECT_LE(a.r.err, 1e-10) << at;
            EXPECT_NEAR(b.v, a.v, tol) << at << " (verified contours)";
            EXPECT_NEAR(d.v, a.v, tol) << at << " (order 96)";
        }
    }
}

// The four cumulative kinds of one point agree with each other (each pair from the same mass), and where
// both tails are above 1e-6 with F: |1 − F − (1 − F)| within 1e-10 of the mass asked for plus twice F's own
// error estimate (F's absolute error near the zero of q reaches 3e-11 at c = −20, more than 1e-10 of a mass
// of 1e-4; the density test above checks the tail kinds at 1e-10 there).
TEST(AdfmaxTail, KindsAgreeWithEachOtherAndWithF) {
    const std::vector<double> xs = {-6.0, -4.5, -3.0, -1.0, 1.5};
    for (const Law &L : kLaws) {
        const std::vector<Val> F = adfmax(2, xs, L.model, L.c), U = adfmax(3, xs, L.model, L.c),
                               lF = adfmax(4, xs, L.model, L.c), lU = adfmax(5, xs, L.model, L.c);
        for (size_t i = 0; i < xs.size(); ++i) {
            const std::string at = where(L.model, L.c, xs[i]);
            const double lo = std::exp(lF[i].v), up = U[i].v;
            if (lF[i].r.status == 0 && lU[i].r.status == 0) {
                // 1e-10 relative: the accuracy each promises, for two values of the same mass
                EXPECT_NEAR(std::exp(lU[i].v) / up, 1.0, 1e-10) << at;
                EXPECT_NEAR(lo + up, 1.0, 1e-10) << at;
            }
            if (F[i].v >= 1e-6 && 1.0 - F[i].v >= 1e-6) {
                const double tol = 2.0 * F[i].r.err;
                EXPECT_LE(std::fabs(lo - F[i].v), 1e-10 * F[i].v + tol) << at;
                EXPECT_LE(std::fabs(up - (1.0 - F[i].v)), 1e-10 * (1.0 - F[i].v) + tol) << at;
            }
        }
    }
}

// Across the switch: log F and log(1 − F) are monotone on a grid through both methods' ranges (steps of
// 0.4), and at the median, where a point's own tail crosses 1/2
// and the method changes, the step of log F over 2e-7 is the density's: f/F·2e-7 to 1e-10 (the curvature
// term is some 1e-14).
TEST(AdfmaxTail, MonotoneAndContinuousAcrossTheSwitch) {
    for (const Law &L : kLaws) {
        std::vector<double> xs;
        for (double x = -7.0; x <= 5.0 + 1e-9; x += 0.4) xs.push_back(x);
        const std::vector<Val> lF = adfmax(4, xs, L.model, L.c), lU = adfmax(5, xs, L.model, L.c);
        for (size_t i = 1; i < xs.size(); ++i) {
            const std::string at = where(L.model, L.c, xs[i]);
            if (lF[i].r.status == 0 && lF[i - 1].r.status == 0) {
                EXPECT_GT(lF[i].v, lF[i - 1].v) << at;
            }
            if (lU[i].r.status == 0 && lU[i - 1].r.status == 0) {
                EXPECT_LT(lU[i].v, lU[i - 1].v) << at;
            }
        }
        // The median: Newton's steps on F from the grid point below it (4 steps from 0.4 away: to 1e-9).
        size_t i = 0;
        while (i + 1 < xs.size() && lF[i + 1].v < std::log(0.5)) ++i;
        double m = xs[i], f = 0.0, F = 0.0;
        for (int k = 0; k < 5; ++k) {
            F = adfmax1(2, m, L.model, L.c).v;
            f = adfmax1(1, m, L.model, L.c).v;
            if (k < 4) m += (0.5 - F) / f;
        }
        const double h = 1e-7;
        ASSERT_LT(std::fabs(F - 0.5), 1e-3 * h * f) << where(L.model, L.c, m);
        const std::vector<Val> s = adfmax(4, {m - h, m + h}, L.model, L.c);
        EXPECT_NEAR(s[1].v - s[0].v, f / F * 2.0 * h, 1e-10) << where(L.model, L.c, m);
    }
}

// What the tail path does not serve is formed from F and flagged where F does not resolve it: the
// stationary start (no tail path) and the upper tail at x < 0 far below the unit root. Points beyond any
// scale give a mass of 0 exactly and a logarithm flagged, not −inf accepted. x = 0 is F's.
TEST(AdfmaxTail, WhatNoTailPathServesIsFlagged) {
    struct Case {
        int kind, model;
        double c;
        int stat;
        double x;
        int status;  // expected
    };
    const Case cases[] = {
        {4, 2, -5.0, 1, -2.0, 0},   // SU, a lower tail of 0.2: F resolves it
        {5, 2, -5.0, 1, 4.0, 2},    // SU, 1 − F of 1e-10 and less from F
        {3, 3, -20.0, 1, 3.0, 2},   // ST likewise
        {5, 2, -20.0, 0, -0.5, 2},  // DU at c = −20: 1 − F = 1.5e-8 on the far side of 0
        {4, 2, -3.0, 0, -1e10, 2},  // log F below the double range of the estimate
        {3, 2, -3.0, 0, -1e10, 0},  // ... where 1 − F = 1 exactly
        {5, 2, -3.0, 0, 0.0, 0},    // x = 0
        {4, 3, 0.0, 0, 0.0, 0},
    };
    for (const Case &k : cases) {
        const Val v = adfmax1(k.kind, k.x, k.model, k.c, k.stat);
        const std::string at = "kind " + std::to_string(k.kind) + " stat " + std::to_string(k.stat) + " " +
                               where(k.model, k.c, k.x);
        EXPECT_EQ(v.r.status, k.status) << at << ": value " << v.v << ", err " << v.r.err;
        if (k.status == 0) {
            EXPECT_TRUE(std::isfinite(v.v)) << at;
        }
        if (k.status == 0 && k.stat == 1) {
            // from F at 1e-10 relative: the same as kind 2 says
            const Val F = adfmax1(2, k.x, k.model, k.c, k.stat);
            EXPECT_NEAR(std::exp(v.v), F.v, 1e-10 * F.v) << at;
        }
    }
}

}  // namespace
