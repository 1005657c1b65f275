// The double integral for a fixed start g0 != 0 and for the stationary start, through urq_double:
// - the stationary start against the single integral (urq_single_value_c0, c0 = 0), both kinds;
// - the fixed start in cases DU, DT against the contour method, both kinds;
// - the fixed start against the general single integral (urq_single_value_gen) and, in case DK, against
//   exact values of P(S <= 0);
// - case DK: the density is the derivative of the distribution function, F tends to 0
//   and 1, g0 -> 0 joins the zero start, and the stationary start is the Gaussian mixture of fixed starts;
// - the records: converged and oriented points have status 0; a contour too coarse to converge gives nbad
//   and status 2 with a wrong value (never a silent one); a start close to the stationary domain bound,
//   where the halved-step sums are off while the full ones are right, is not flagged;
// - the two-sided cut of the ADFmax mode.
#include "core/request.h"
#include "double/fixed_start.h"

#include "fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Case {
    int model;
    double c, c0, g0;
    int stat;
};

std::string name(const Case &k, int kind, double x) {
    char b[128];
    std::snprintf(b, sizeof b, "model %d c %g c0 %g g0 %g stat %d kind %d x %.4g", k.model, k.c, k.c0, k.g0,
                  k.stat, kind, x);
    return b;
}

struct Result {
    double value;
    urq_double_rec rec;
};

Result run(const Case &k, int kind, double x, const urq_double_opts *opts = nullptr) {
    Result r{};
    char msg[512] = {0};
    EXPECT_EQ(urq_double(kind, 1, &x, k.model, k.c, k.c0, k.g0, k.stat, opts, &r.value, &r.rec, msg, sizeof msg),
              0)
        << msg;
    return r;
}

// Points in the body of the law: mean + z·sd from its first two moments.
std::vector<double> body_points(const Case &k, std::initializer_list<double> zs) {
    double m[2], e[2];
    char msg[512] = {0};
    EXPECT_EQ(urq_moments(k.model, k.c, k.c0, k.g0, k.stat, 2, m, e, msg, sizeof msg), 0) << msg;
    const double sd = std::sqrt(m[1] - m[0] * m[0]);
    std::vector<double> x;
    for (double z : zs) x.push_back(m[0] + z * sd);
    return x;
}

// Both methods reach about 1e-12 here; 1e-9 is the accuracy the engine promises for a value.
constexpr double kTol = 1e-9;

void stationary_against_single(const std::vector<Case> &cases, std::initializer_list<double> zs) {
    for (const Case &k : cases)
        for (int kind : {1, 2})
            for (double x : body_points(k, zs)) {
                const Result r = run(k, kind, x);
                const double ref = urq_single_value_c0(kind, x, k.model, k.c, 1, nullptr);
                EXPECT_NEAR(r.value, ref, kTol) << name(k, kind, x);
                EXPECT_EQ(r.rec.nwarn, 0) << name(k, kind, x);
            }
}

TEST(DoubleStart, StationaryAgainstSingle) {
    stationary_against_single({{1, -5, 0, 0, 1}, {2, -5, 0, 0, 1}, {3, -5, 0, 0, 1}}, {-1.5, 0.3});
}

TEST(DoubleStartSweep, StationaryAgainstSingle) {
    std::vector<Case> cases;
    for (int model : {1, 2, 3})
        for (double c : {-50.0, -20.0, -5.0, -2.0, -0.5}) cases.push_back({model, c, 0, 0, 1});
    stationary_against_single(cases, {-3.0, -1.5, 0.0, 1.0, 3.0});
}

void fixed_against_contour(const std::vector<Case> &cases, std::initializer_list<double> zs) {
    for (const Case &k : cases)
        for (int kind : {1, 2})
            for (double x : body_points(k, zs)) {
                const Result r = run(k, kind, x);
                double ref;
                char msg[512] = {0};
                ASSERT_EQ(urq_contour(kind, 1, &x, k.model, k.c, k.c0, k.g0, 1, &ref, nullptr, nullptr, nullptr,
                                      msg, sizeof msg),
                          0)
                    << msg;
                EXPECT_NEAR(r.value, ref, kTol) << name(k, kind, x);
                EXPECT_EQ(r.rec.nwarn, 0) << name(k, kind, x);
            }
}

TEST(DoubleStartSweep, FixedAgainstContour) {
    fixed_against_contour({{2, -5, 0, 1, 0},
                           {3, -5, 0, 1, 0},
                           {2, 0.5, 0, -0.8, 0},
                           {3, -20, 0, 0.7, 0},
                           {2, -5, -2, 1.2, 0},
                           {3, -2, 3, -2, 0},
                           {2, 2, 0, 1.5, 0}},
                          {-2.0, 0.0, 2.0});
}

// Points that the method flags (status bit 2) are counted, not compared: an accepted point must be within
// the tolerance, and the quick table has no flagged point.
int fixed_against_general_single(const std::vector<Case> &cases, std::initializer_list<double> zs) {
    int flagged = 0;
    for (const Case &k : cases)
        for (int kind : {1, 2})
            for (double x : body_points(k, zs)) {
                const Result r = run(k, kind, x);
                const double ref = urq_single_value_gen(kind, x, k.model, k.c, k.c0, k.g0, 0, nullptr);
                EXPECT_EQ(r.rec.nwarn, 0) << name(k, kind, x);
                if (r.rec.status & 2) {
                    ++flagged;
                    std::printf("flagged: %s: %.15g vs %.15g\n", name(k, kind, x).c_str(), r.value, ref);
                    continue;
                }
                EXPECT_NEAR(r.value, ref, kTol) << name(k, kind, x);
            }
    return flagged;
}

TEST(DoubleStart, FixedDKAgainstGeneralSingle) {
    EXPECT_EQ(fixed_against_general_single({{1, -5, 0, 1, 0}, {1, -3, 1, 0.5, 0}}, {-1.0, 1.0}), 0);
}

TEST(DoubleStartSweep, FixedAgainstGeneralSingle) {
    // c = −20, g0 = 2 (the corner of case DK) is flagged: there the distribution function exceeds 1 by
    // 2e-7 and some contours fail their test.
    fixed_against_general_single({{1, -20, 0, 2, 0},
                                  {1, -5, 0, -1, 0},
                                  {1, 0, 0, 2, 0},
                                  {1, 1, -1, 0.5, 0},
                                  {1, -5, -2, 1.5, 0},
                                  {2, -5, 0, 1, 0},
                                  {3, -5, -1, 1, 0}},
                                 {-2.0, -0.7, 0.0, 2.0});
}

TEST(DoubleStart, FixedDKAgainstExactAtZero) {
    // P(S <= 0) = P(A − c0·B <= 0) of case DK by Gil-Pelaez inversion at 24 digits (mpmath:
    // fixtures/gen_general_x0.py -> general_x0.txt); the rows with g0 != 0.
    int rows = 0;
    for (const std::string &line : fixture_lines("general_x0.txt")) {
        std::istringstream is(line);
        double c, c0, g0, p;
        is >> c >> c0 >> g0 >> p;
        if (g0 == 0.0) continue;
        const Case k{1, c, c0, g0, 0};
        EXPECT_NEAR(run(k, 2, 0.0).value, p, kTol) << name(k, 2, 0.0);
        ++rows;
    }
    EXPECT_GE(rows, 3) << "missing or short fixture general_x0.txt";
}

// Five-point derivative of the distribution function with step hd = 0.005: truncation hd⁴·F⁽⁵⁾/30 ~ 1e-9
// on these laws, rounding of values good to 1e-12 about 1e-12/hd ~ 2e-10.
double derivative(const Case &k, double x) {
    const double hd = 0.005;
    const double f2 = run(k, 2, x + 2 * hd).value, f1 = run(k, 2, x + hd).value;
    const double m1 = run(k, 2, x - hd).value, m2 = run(k, 2, x - 2 * hd).value;
    return (m2 - 8 * m1 + 8 * f1 - f2) / (12 * hd);
}

TEST(DoubleStart, FixedDKDensityIsTheDerivative) {
    // c0 = 1, g0 = 0.5: q(d) = d + x·sqrt(d) + 5/8 touches 0 at x = −sqrt(5/2) = −1.58, where the density is
    // singular; the points keep clear of it (below it q has two zeros and a gap where X + g0²/2 >= 0 rules
    // out the event).
    struct Pt {
        Case k;
        double x;
    };
    for (const Pt &p : {Pt{{1, -5, 0, 1, 0}, -2.5}, Pt{{1, -5, 0, 1, 0}, -1.2}, Pt{{1, 0, 0, -2, 0}, -1.0},
                        Pt{{1, -3, 1, 0.5, 0}, -2.4}, Pt{{1, -3, 1, 0.5, 0}, -0.8}}) {
        const Result d = run(p.k, 1, p.x);
        EXPECT_NEAR(d.value, derivative(p.k, p.x), 1e-8) << name(p.k, 1, p.x);
    }
}

TEST(DoubleStart, FixedDKTails) {
    // Far in the tails the distribution function is 0 and 1 to rounding, the density 0 (c = 1: mean 1.5,
    // sd 1.8).
    for (const Case &k : {Case{1, -5, 0, 1, 0}, Case{1, 1, 0, 1, 0}}) {
        EXPECT_NEAR(run(k, 2, -12.0).value, 0.0, 1e-12) << name(k, 2, -12.0);
        EXPECT_NEAR(run(k, 2, 20.0).value, 1.0, 1e-12) << name(k, 2, 20.0);
        EXPECT_NEAR(run(k, 1, 20.0).value, 0.0, 1e-12) << name(k, 1, 20.0);
    }
}

void small_start_joins_zero_start(std::initializer_list<Case> cases) {
    // The law depends on g0 through g0² (J -> −J): g0 = 1e-5 moves it by ~1e-10, below the tolerance.
    for (const Case &k : cases)
        for (int kind : {1, 2})
            for (double x : {-2.0, -0.5}) {
                const Case z{k.model, k.c, k.c0, 0.0, 0};
                EXPECT_NEAR(run(k, kind, x).value, run(z, kind, x).value, kTol) << name(k, kind, x);
            }
}

TEST(DoubleStart, SmallStartJoinsTheZeroStart) {
    small_start_joins_zero_start({{1, -5, 0, 1e-5, 0}, {1, 1, -1, 1e-5, 0}});
}

TEST(DoubleStartSweep, SmallStartJoinsTheZeroStart) {
    // (c0 = 0.5 keeps the touch point x = −sqrt(2·c0) = −1 of q away from the points −2 and −0.5.)
    small_start_joins_zero_start({{2, -5, 0, 1e-5, 0}, {3, -5, 0, 1e-5, 0}, {3, 1, 0.5, 1e-5, 0}});
}

TEST(DoubleStartSweep, StationaryIsTheMixtureOfFixedStarts) {
    // J(0) ~ N(0, −1/(2c)) independent of W: the stationary law is the fixed-start law averaged over g0.
    // It depends on |g0| only; Gauss–Legendre of order 48 on [0, 9 sd] (the Gaussian tail beyond is
    // 2e-19) integrates the smooth mixture to ~1e-12.
    const double c = -12.0, sd = std::sqrt(-1.0 / (2.0 * c));
    const double *w = nullptr;
    const double *u = urq_rule(48, &w);
    ASSERT_NE(u, nullptr);
    for (int kind : {1, 2})
        for (double x : {-2.5, -1.2}) {
            double mix = 0.0;
            for (int j = 0; j < 48; ++j) {
                const double g0 = 9.0 * sd * u[j];
                const double dens = 2.0 * std::exp(-0.5 * (g0 / sd) * (g0 / sd)) / (sd * std::sqrt(2 * M_PI));
                mix += 9.0 * sd * w[j] * dens * run(Case{1, c, 0, g0, 0}, kind, x).value;
            }
            EXPECT_NEAR(run(Case{1, c, 0, 0, 1}, kind, x).value, mix, kTol) << "kind " << kind << " x " << x;
        }
}

TEST(DoubleStart, RecordsOfConvergedAndUnconvergedContours) {
    const Case k{1, -5, 0, 0, 1};
    const Result good = run(k, 2, -1.5);
    EXPECT_EQ(good.rec.status, 0);
    EXPECT_EQ(good.rec.nwarn, 0);
    EXPECT_EQ(good.rec.nbad, 0);
    // Four steps cannot resolve any contour: the step-halving test fails on the nodes that matter, the
    // point is flagged and its value is visibly off.
    urq_double_opts o;
    urq_double_defaults(&o);
    o.ninner = 4;
    o.maxdepth = 2;
    for (const Case &h : {k, Case{1, -5, 0, 1, 0}, Case{3, -5, 0, 1, 0}}) {
        const Result bad = run(h, 2, -1.5, &o);
        EXPECT_GT(bad.rec.nbad, 0) << name(h, 2, -1.5);
        EXPECT_TRUE(bad.rec.status & 2) << name(h, 2, -1.5);
        EXPECT_GT(std::fabs(bad.value - run(h, 2, -1.5).value), 1e-8) << name(h, 2, -1.5);
    }
}

TEST(DoubleStart, HardCasesAreFlaggedNotWrong) {
    // Where the method does not reach the tolerance it says so: each of these points is either within
    // 1e-9 of its reference or has status bit 2 set. The cases: the stationary start at its variance bound
    // c = −1e-4 (the saddles of the large denominators crowd the domain bound of l), case DK at the touch
    // point x = −sqrt(4·c0·Q) of q, Q = (1 + g0²)/2 (a singular density; reference +inf), and case DU at
    // the corner c = −60, g0 = 1.5 of its range (with maxdepth 2: the default depth halves the noisy
    // segments for minutes before it gives up).
    struct Hard {
        Case k;
        int kind;
        double x, ref;
        int maxdepth;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Hard> hard = {
        {{1, -1e-4, 0, 0, 1}, 2, -1.0, urq_single_value_c0(2, -1.0, 1, -1e-4, 1, nullptr), 12},
        {{1, -1e-4, 0, 0, 1}, 2, 1.0, urq_single_value_c0(2, 1.0, 1, -1e-4, 1, nullptr), 12},
        {{1, -5, 1, 1, 0}, 1, -2.0, inf, 12},
        {{2, -60, 0, 1.5, 0}, 2, -2.0, 1.0, 2},  // F(−2) = 1 − 3e-13 by the contour method
    };
    int flagged = 0;
    for (const Hard &h : hard) {
        urq_double_opts o;
        urq_double_defaults(&o);
        o.maxdepth = h.maxdepth;
        const Result r = run(h.k, h.kind, h.x, &o);
        const bool close = std::fabs(r.value - h.ref) <= kTol;
        flagged += (r.rec.status & 2) != 0;
        EXPECT_TRUE(close || (r.rec.status & 2)) << name(h.k, h.kind, h.x) << ": " << r.value << " vs " << h.ref;
        // The error carries the contours' own errors: it alone (with a non-finite value) sets the flag.
        EXPECT_EQ(r.rec.status & 2, (r.rec.err > o.flagtol || !std::isfinite(r.value)) ? 2 : 0)
            << name(h.k, h.kind, h.x);
    }
    EXPECT_GE(flagged, 3);  // the touch point and the DU corner at least
}

TEST(DoubleStart, StationaryNearTheDomainBound) {
    // c = −0.5: the start's variance 1 puts the bound of l (where 1 − 2·sigma²·Q(0, t) vanishes) at
    // t = 0.586, close to the saddles of the large denominators; the halved-step sums there differ by
    // 1e-10 while the full sums are converged. The error of the full sums (from the sums with two and four
    // times the step) is small, so neither the plain run nor the verified one flags the point, and both
    // give the same value.
    const Case k{1, -0.5, 0, 0, 1};
    const Result plain = run(k, 2, 0.0);
    urq_double_opts o;
    urq_double_defaults(&o);
    o.verified = 1;
    const Result ver = run(k, 2, 0.0, &o);
    EXPECT_EQ(plain.rec.nbad, 0);
    EXPECT_EQ(plain.rec.status, 0);
    EXPECT_EQ(ver.rec.nbad, 0);
    EXPECT_EQ(ver.rec.status, 0);
    const double ref = urq_single_value_c0(2, 0.0, 1, -0.5, 1, nullptr);
    EXPECT_NEAR(plain.value, ref, kTol);
    EXPECT_NEAR(ver.value, ref, kTol);
}

TEST(DoubleStart, TwoSidedCut) {
    // Two-sided mode, x < 0: the event −q <= X <= q is empty once q(d) = x·sqrt(d) + 1/2 < 0, i.e. beyond
    // d = (1/(2x))²; when that lies below the outer range the value is 0 with an all-zero record.
    urq_double_opts o;
    urq_double_defaults(&o);
    const double x[2] = {-1e4, -1.0};
    double v[2] = {-1, -1};
    urq_double_rec r[2];
    ASSERT_TRUE(urq_double_start(urq::describe(2, 2, -5.0, 0.0, 0.0, 1), 2, x, &o, v, r, 1));
    EXPECT_EQ(v[0], 0.0);
    EXPECT_EQ(r[0].err, 0.0);
    EXPECT_EQ(r[0].status + r[0].nwarn + r[0].nbad + r[0].nsplit, 0);
    // A point inside the range is computed: P(|S| <= 1)-type probability in (0, 1).
    EXPECT_GT(v[1], 0.0);
    EXPECT_LT(v[1], 1.0);
}

}  // namespace
