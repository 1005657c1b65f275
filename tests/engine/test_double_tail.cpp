// The tail path of the zero start with c0 = 0 (zero_tail.cpp) through urq_double: the kinds 2–5 of one
// point agree with each other, the tail path agrees with the bulk method where both hold (tail masses
// of 1e-4 to 1e-6, where the bulk method's absolute 1e-15 is a relative 1e-9 or better), and the lower
// tail of DK at c = 0 matches the values of an independent arbitrary-precision evaluation (to the 4 to 7
// digits quoted for them).
#include "core/request.h"
#include "double/zero_start.h"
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

Val dbl(int kind, double x, int model, double c, const urq_double_opts *o = nullptr) {
    Val out{};
    char msg[256] = {0};
    EXPECT_EQ(urq_double(kind, 1, &x, model, c, 0.0, 0.0, 0, o, &out.v, &out.r, msg, sizeof msg), 0) << msg;
    return out;
}

// Deep in the lower tail of DK at c = 0, against independent values (relative tolerance: half a unit of
// their last quoted digit).
TEST(DoubleTail, LowerTailOfDkMatchesIndependentValues) {
    struct Case {
        double x, F, rel;
    };
    const Case cases[] = {{-7.0, 2.547229e-12, 2e-7}, {-8.0, 1.2395e-15, 4e-5}, {-9.0, 2.25e-19, 2.2e-3},
                          {-10.0, 1.52e-23, 3.3e-3}};
    for (const Case &k : cases) {
        const Val F = dbl(2, k.x, 1, 0.0);
        EXPECT_EQ(F.r.status, 0) << k.x;
        EXPECT_LE(std::fabs(F.v / k.F - 1.0), k.rel) << "x " << k.x << ": F " << F.v;
    }
}

// One point in its kinds: 1 − F, log F and log(1 − F) from the same tail mass; and the value against a
// second evaluation whose every inner integral is cross-checked on two other contours.
TEST(DoubleTail, KindsAgreeAndVerifiedContoursConfirm) {
    struct Case {
        int model;
        double c, x;
    };
    const Case cases[] = {{1, 0.0, -5.0}, {1, 0.0, -20.0}, {1, -5.0, -8.0}, {1, -20.0, -12.0},
                          {2, 0.0, -6.0}, {3, 0.0, 1.0}};
    urq_double_opts ver;
    urq_double_defaults(&ver);
    ver.verified = 1;
    for (const Case &k : cases) {
        const bool lower = k.x < 0.0;
        const Val T = dbl(lower ? 2 : 3, k.x, k.model, k.c);
        const Val C = dbl(lower ? 3 : 2, k.x, k.model, k.c);
        const Val LT = dbl(lower ? 4 : 5, k.x, k.model, k.c);
        const Val LC = dbl(lower ? 5 : 4, k.x, k.model, k.c);
        const Val V = dbl(lower ? 2 : 3, k.x, k.model, k.c, &ver);
        EXPECT_EQ(T.r.status, 0) << k.model << " " << k.c << " " << k.x;
        EXPECT_GT(T.v, 0.0);
        EXPECT_LT(T.v, 1e-3);
        // The same computation: to rounding.
        EXPECT_LE(std::fabs(C.v - (1.0 - T.v)), 1e-16);
        EXPECT_LE(std::fabs(LT.v - std::log(T.v)), 1e-12 * std::fabs(LT.v));
        EXPECT_LE(std::fabs(LC.v - std::log1p(-T.v)), 1e-16);
        // Two other contours (the cross-check of every inner integral): 1e-10 relative, the stated accuracy.
        EXPECT_LE(std::fabs(V.v / T.v - 1.0), 1e-10) << k.model << " " << k.c << " " << k.x << ": " << T.v << " " << V.v;
    }
}

// The tails of DK, DU and DT far out: the log tail mass of a batch of points with
// status 0, against a second evaluation in verified mode, whose every inner integral is cross-checked on a
// second contour (left of the pole in models 2–3 a line through another vertex, sharing no node with the
// first; in model 1 the saddle hyperbola against the line), and against a third with other outer
// segments (order 96, width 1: no outer node in common). The logarithms agree to 1e-10 absolute, which is
// 1e-10 relative on the tail mass, the stated accuracy. DU and DT reach it at every c down to x = −40 (F
// near e^(−790), where the saddles of the inner integrals lie at −t of 1e6 and the transform's determinant
// must keep its relative accuracy there), upper tails to x = 40. The lower tail of DK, whose outer nodes
// crowd the zero of q, is where the other segments tell: outer nodes placed in log d scattered its values
// by up to 1e-9 from one rule to the next.
struct TailRow {
    int model;
    double c;
    std::vector<double> x;  // one side: all x < 0 (log F) or all x > 0 (log(1 − F))
};
void expect_tail_row(const TailRow &r) {
    urq_double_opts ver, seg;
    urq_double_defaults(&ver);
    urq_double_defaults(&seg);
    ver.verified = 1;
    seg.order = 96;
    seg.width = 1.0;
    const int kind = r.x[0] < 0.0 ? 4 : 5, m = static_cast<int>(r.x.size());
    std::vector<double> v(r.x.size()), vv(r.x.size()), vs(r.x.size());
    std::vector<urq_double_rec> rec(r.x.size()), rv(r.x.size()), rs(r.x.size());
    char msg[256] = {0};
    ASSERT_EQ(urq_double(kind, m, r.x.data(), r.model, r.c, 0.0, 0.0, 0, nullptr, v.data(), rec.data(), msg,
                         sizeof msg),
              0);
    ASSERT_EQ(urq_double(kind, m, r.x.data(), r.model, r.c, 0.0, 0.0, 0, &ver, vv.data(), rv.data(), msg,
                         sizeof msg),
              0);
    ASSERT_EQ(urq_double(kind, m, r.x.data(), r.model, r.c, 0.0, 0.0, 0, &seg, vs.data(), rs.data(), msg,
                         sizeof msg),
              0);
    for (int i = 0; i < m; ++i) {
        const size_t k = static_cast<size_t>(i);
        const std::string at = "model " + std::to_string(r.model) + " c " + std::to_string(r.c) + " x " +
                               std::to_string(r.x[k]) + ": " + std::to_string(v[k]);
        EXPECT_EQ(rec[k].status, 0) << at << " err " << rec[k].err;
        EXPECT_LT(v[k], std::log(1e-3)) << at;  // a tail-path point
        EXPECT_LE(rec[k].err, 1e-10) << at;
        EXPECT_LE(std::fabs(vv[k] - v[k]), 1e-10) << at << " verified " << vv[k];
        EXPECT_LE(std::fabs(vs[k] - v[k]), 1e-10) << at << " other segments " << vs[k];
    }
}

// A few points of each kind of row; the whole table is in DoubleTailSweep.
TEST(DoubleTail, FarTailsAgreeOnOtherContoursAndSegments) {
    const TailRow rows[] = {
        {2, 0.0, {-30.0}}, {2, -20.0, {-20.0}}, {3, -5.0, {-15.0, -40.0}}, {3, 0.0, {-30.0}},
        {3, 0.0, {10.0}},  {1, 0.0, {8.0}}, {1, -20.0, {-40.0}},
    };
    for (const TailRow &r : rows) expect_tail_row(r);
}

TEST(DoubleTailSweep, FarTailsOfEveryCase) {
    const TailRow rows[] = {
        {2, 0.0, {-6.0, -10.0, -20.0, -30.0, -40.0}},   {2, 0.0, {4.0, 10.0, 20.0, 30.0, 40.0}},
        {2, -5.0, {-6.0, -10.0, -20.0, -30.0, -40.0}},  {2, -5.0, {2.0, 10.0, 20.0, 40.0}},
        {2, -20.0, {-6.0, -10.0, -20.0, -30.0, -40.0}}, {2, -20.0, {1.0, 10.0, 20.0, 40.0}},
        {3, 0.0, {-8.0, -12.0, -17.0, -25.0, -40.0}},   {3, 0.0, {3.0, 10.0, 20.0, 30.0, 40.0}},
        {3, -5.0, {-8.0, -15.0, -25.0, -30.0, -40.0}},  {3, -5.0, {2.0, 10.0, 20.0, 40.0}},
        {3, -20.0, {-6.0, -10.0, -20.0, -30.0, -40.0}}, {3, -20.0, {1.0, 10.0, 20.0, 40.0}},
        {1, 0.0, {3.0, 4.5, 6.0, 8.0, 10.0, 12.0}},    {1, 0.0, {-6.0, -10.0, -20.0, -30.0, -37.0, -40.0}},
        {1, -5.0, {-6.0, -10.0, -20.0, -30.0, -40.0}},  {1, 5.0, {-3.0, -8.0, -20.0, -40.0}},
    };
    for (const TailRow &r : rows) expect_tail_row(r);
}

// The tail path against the density of the bulk method: F(b) − F(a) from two tail values equals the
// integral of the density over [a, b] by the 20-point Gauss–Legendre rule (the density is analytic in x;
// on an interval of 0.5 the rule is exact to rounding). The density's absolute accuracy (~1e-16) is some
// 1e-11 of these differences (1e-5 to 1e-6); tolerance 1e-9 relative.
TEST(DoubleTail, DifferencesMatchTheIntegralOfTheDensity) {
    struct Case {
        int model;
        double c, a, b;
    };
    const Case cases[] = {{2, 0.0, -5.5, -5.0}, {3, 0.0, -5.5, -5.0}, {2, -5.0, 0.5, 1.0}, {3, -20.0, -6.5, -6.0},
                          {3, 0.0, 1.0, 1.5}};
    const double *w = nullptr;
    const double *u = urq_rule(20, &w);
    ASSERT_NE(u, nullptr);
    for (const Case &k : cases) {
        const int kind = k.b < 0.0 ? 4 : 5;
        const double xs[2] = {k.a, k.b};
        double lm[2];
        urq_double_rec rec[2];
        char msg[256] = {0};
        ASSERT_EQ(urq_double(kind, 2, xs, k.model, k.c, 0.0, 0.0, 0, nullptr, lm, rec, msg, sizeof msg), 0);
        std::vector<double> x(20), f(20);
        std::vector<urq_double_rec> rf(20);
        for (int j = 0; j < 20; ++j) x[static_cast<size_t>(j)] = k.a + (k.b - k.a) * u[j];
        ASSERT_EQ(urq_double(1, 20, x.data(), k.model, k.c, 0.0, 0.0, 0, nullptr, f.data(), rf.data(), msg,
                             sizeof msg),
                  0);
        double I = 0.0;
        for (int j = 0; j < 20; ++j) I += (k.b - k.a) * w[j] * f[static_cast<size_t>(j)];
        // F(b) − F(a) for the lower tail, (1 − F(a)) − (1 − F(b)) for the upper one.
        const double dT = kind == 4 ? std::exp(lm[1]) - std::exp(lm[0]) : std::exp(lm[0]) - std::exp(lm[1]);
        EXPECT_EQ(rec[0].status + rec[1].status, 0);
        EXPECT_LE(std::fabs(dT / I - 1.0), 1e-9) << k.model << " " << k.c << " [" << k.a << ", " << k.b << "]: "
                                                 << dT << " " << I;
    }
}

// Continuity across both switches of DU and DT, on each side of the law. The driver forms a tail kind
// from the single integral's F while the tail holds at least 1e-4 and takes the double integral's tail
// path below; the double integral sends a point to its tail path where its estimate of the mass is below
// 1e-3. At masses of 1e-4 to 5e-2 the tail path agrees with the single integral's F to 5e-13 absolute
// (F's lower tail carries an offset of up to 4e-13 against it, the same at every x of a case; its upper
// tail agrees to 1e-15), so the step at the driver's switch is within F's own accuracy; the double
// integral's value (bulk or tail path) agrees to 5e-12; below 1e-4 the driver's value is the tail path's.
TEST(DoubleTail, ContinuousAcrossBothSwitches) {
    struct Case {
        int model;
        double c;
    };
    urq_double_opts exact, o;
    urq_double_defaults(&exact);
    urq_double_defaults(&o);
    exact.exact = 1;
    for (const Case &k : {Case{2, 0.0}, Case{2, -5.0}, Case{3, 0.0}, Case{3, -5.0}}) {
        for (int side = 0; side < 2; ++side) {
            const int kind = side == 0 ? 4 : 5;
            std::vector<double> x;
            for (int j = 0; j <= 15; ++j) x.push_back(side == 0 ? -6.0 + 0.2 * j : 0.1 + 0.2 * j);
            const int m = static_cast<int>(x.size());
            std::vector<double> F(x.size());
            char msg[256] = {0};
            ASSERT_EQ(urq_dist(2, m, x.data(), k.model, k.c, 0.0, 0.0, 0, 1, nullptr, &exact, F.data(), nullptr, msg,
                               sizeof msg),
                      0)
                << msg;
            std::vector<double> pts, mass;
            for (size_t j = 0; j < x.size(); ++j) {
                const double t = side == 0 ? F[j] : 1.0 - F[j];
                if (t >= 1e-5 && t <= 5e-2) {
                    pts.push_back(x[j]);
                    mass.push_back(t);
                }
            }
            ASSERT_GE(pts.size(), 3u) << k.model << " " << k.c << " side " << side;
            const int n = static_cast<int>(pts.size());
            std::vector<double> drv(pts.size()), dbl(pts.size()), lm(pts.size());
            std::vector<urq_double_rec> rd(pts.size()), rt(pts.size());
            ASSERT_EQ(urq_dist(kind, n, pts.data(), k.model, k.c, 0.0, 0.0, 0, 0, nullptr, &exact, drv.data(), nullptr,
                               msg, sizeof msg),
                      0);
            ASSERT_EQ(urq_double(kind, n, pts.data(), k.model, k.c, 0.0, 0.0, 0, nullptr, dbl.data(), rd.data(), msg,
                                 sizeof msg),
                      0);
            const urq::Request q = urq::describe(2, k.model, k.c, 0.0, 0.0, 0);
            ASSERT_TRUE(urq_zero_tail(q, n, pts.data(), &o, o.ninner, lm.data(), rt.data()));
            for (int j = 0; j < n; ++j) {
                const size_t u = static_cast<size_t>(j);
                const std::string at = std::to_string(k.model) + " " + std::to_string(k.c) + " x " +
                                       std::to_string(pts[u]) + ": mass " + std::to_string(mass[u]);
                const double T = std::exp(lm[u]);
                if (rt[u].status != 0) continue;  // a flagged tail-path value is not the reference
                EXPECT_LE(std::fabs(T - mass[u]), 5e-13) << at << ", tail path " << T;
                if (mass[u] >= 1e-4) {
                    EXPECT_LE(std::fabs(std::exp(drv[u]) - T), 5e-13) << at << ", driver " << std::exp(drv[u]);
                } else {
                    EXPECT_EQ(drv[u], dbl[u]) << at;
                }
                // The bulk method's lower tail carries an offset of up to 4.2e-12 (DU, c = −5), above its
                // absolute tolerance of 1e-12: the step at the double integral's own switch.
                if (rd[u].status == 0) {
                    EXPECT_LE(std::fabs(std::exp(dbl[u]) - T), 5e-12) << at;
                }
            }
        }
    }
}

// log F stays finite where F itself is below the double range: DK at x = −40.
TEST(DoubleTail, LogBelowTheDoubleRange) {
    const Val L = dbl(4, -40.0, 1, 0.0);
    EXPECT_EQ(L.r.status, 0);
    EXPECT_TRUE(std::isfinite(L.v));
    EXPECT_LT(L.v, std::log(1e-308));
}

// Near x = 0 no tail is small: F(0) = 0.6827 for DK at c = 0. The tail estimate's factor |x|/2 once made
// these points look like deep tails, and the tail path answered F(−1e-8) = 1.4e-6 with status 0. Now they
// go to the bulk method: F and log F against the general single integral to 1e-9 (the double integral's
// bulk accuracy there; its estimate may still flag the point, which is not what is tested).
TEST(DoubleTail, PointsNearZeroAreNotTails) {
    for (double x : {-1e-300, -1e-8, -1e-4, 1e-300, 1e-8, 1e-4})
        for (int kind : {2, 3, 4, 5}) {
            double v = 0.0, F = 0.0;
            urq_double_rec r{};
            char msg[256] = {0};
            int count = 0;
            ASSERT_EQ(urq_double(kind, 1, &x, 1, 0.0, 0.0, 0.0, 0, nullptr, &v, &r, msg, sizeof msg), 0) << msg;
            ASSERT_EQ(urq_dist(2, 1, &x, 1, 0.0, 0.0, 0.0, 0, 1, nullptr, nullptr, &F, &count, msg, sizeof msg), 0);
            const double want = kind == 2 ? F : kind == 3 ? 1.0 - F : kind == 4 ? std::log(F) : std::log1p(-F);
            EXPECT_NEAR(v, want, 1e-9) << "x " << x << " kind " << kind;
        }
}

}  // namespace
