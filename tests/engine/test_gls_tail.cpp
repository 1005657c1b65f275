// Far tails of case DG (c0 = 0): the tail path (integrals over B of positive saddle-point contour terms)
// against the bulk line integral where that resolves the tail, against its own density deep in both tails,
// against itself on other contours, and in the driver's tail kinds across the switch at a mass of 1e-4 and
// far out at x = ±40.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "single/tail_line.h"
#include "urquel.h"

namespace {

double bulk(int kind, double c, double x) {
    double v = NAN;
    char msg[512] = {0};
    EXPECT_EQ(urq_single(kind, 1, &x, 4, c, 0.0, 0.0, 0, nullptr, &v, msg, sizeof msg), 0) << msg;
    return v;
}

double dist1(int kind, double c, double x, int *count) {
    double v = NAN;
    char msg[512] = {0};
    EXPECT_EQ(urq_dist(kind, 1, &x, 4, c, 0.0, 0.0, 0, 0, nullptr, nullptr, &v, count, msg, sizeof msg), 0) << msg;
    return v;
}

int mass_kind(double x) { return x < 0.0 ? urq::kGlsLower : urq::kGlsUpper; }

struct BulkRow {
    double c, x;
    // The bulk line integral's absolute accuracy here: its values at the default, half and quarter asinh
    // steps spread by 1.2e-15 for c >= −5 and by 6e-14 at c = −20 (where the tail path, stable to 1e-15 on
    // other contours, lies 2.6e-13 from it at x = −6); the tail path itself is asked for 1e-10 relative.
    double floor;
};

// Lower and upper masses from 1e-3 down to about 1e-9, where the bulk still holds a few digits.
const BulkRow kBulk[] = {{0, -4, 3e-15},   {0, -5, 3e-15},    {0, -6, 3e-15},   {0, 0.5, 3e-15},
                         {0, 1, 3e-15},    {0, 2, 3e-15},     {-5, -4, 3e-15},  {-5, -6, 3e-15},
                         {-5, 0.3, 3e-15}, {-5, 1, 3e-15},    {-20, -4, 4e-13}, {-20, -5, 4e-13},
                         {-20, -6, 4e-13}};

TEST(GlsTail, AgreesWithTheBulkWhereItResolvesTheTail) {
    for (const BulkRow &r : kBulk) {
        SCOPED_TRACE("c " + std::to_string(r.c) + " x " + std::to_string(r.x));
        const double F = bulk(2, r.c, r.x);
        const double ref = r.x < 0.0 ? F : 1.0 - F;
        const double v = std::exp(urq::gls_tail_log(mass_kind(r.x), r.x, r.c));
        EXPECT_NEAR(v, ref, 1e-10 * ref + r.floor);
    }
}

struct Interval {
    double c, x1, x2;
};

// F(x2) − F(x1) (or 1 − F(x1) − (1 − F(x2)) above) = ∫ f over [x1, x2], both sides scaled by the larger mass
// so that masses far below 1e-300 compare as well: the density comes from its own kernel, not from the
// masses, so a fault in either shows. 12 Gauss–Legendre nodes integrate f, which changes by at most e^5 over
// these intervals of 0.1, to 1e-14; the tolerance is the relative accuracy asked of the tails, 1e-10.
const Interval kIntervals[] = {{0, -40.1, -40}, {-5, -20.1, -20}, {-20, -40.1, -40}, {0, 40, 40.1}, {-20, 5, 5.1}};

TEST(GlsTail, DensityIntegratesToTheDifferenceOfTheMass) {
    const double *w = nullptr;
    const double *nodes = urq_rule(12, &w);
    ASSERT_NE(nodes, nullptr);
    for (const Interval &r : kIntervals) {
        SCOPED_TRACE("c " + std::to_string(r.c) + " [" + std::to_string(r.x1) + ", " + std::to_string(r.x2) + "]");
        const bool lower = r.x2 < 0.0;
        const double l1 = urq::gls_tail_log(mass_kind(r.x1), r.x1, r.c);
        const double l2 = urq::gls_tail_log(mass_kind(r.x2), r.x2, r.c);
        const double big = lower ? l2 : l1;
        const double diff = lower ? 1.0 - std::exp(l1 - l2) : 1.0 - std::exp(l2 - l1);
        double integral = 0.0;
        for (int i = 0; i < 12; ++i) {
            const double x = r.x1 + (r.x2 - r.x1) * nodes[i];
            integral += (r.x2 - r.x1) * w[i] * std::exp(urq::gls_tail_log(urq::kGlsDensity, x, r.c) - big);
        }
        EXPECT_NEAR(integral, diff, 1e-10 * diff);
    }
}

struct ContourRow {
    int which;
    double c, x;
};

// Other contours — the vertex half a standard deviation off the saddle, the parabola half as bent, twice the
// outer panels — give the same logarithm to 1e-10 (the value to 1e-10 relative); measured 2e-11 and less.
const ContourRow kContours[] = {{urq::kGlsLower, 0, -40},   {urq::kGlsUpper, 0, 40},  {urq::kGlsLower, -20, -40},
                                {urq::kGlsUpper, -20, 40},  {urq::kGlsDensity, -5, -20}, {urq::kGlsDensity, 0, 5}};

TEST(GlsTail, OtherContoursGiveTheSameValue) {
    urq::GlsTailContour shifted, bent, panels;
    shifted.shift = 0.5;
    bent.bend = 0.5;
    panels.panels = 32;
    for (const ContourRow &r : kContours) {
        SCOPED_TRACE("which " + std::to_string(r.which) + " c " + std::to_string(r.c) + " x " + std::to_string(r.x));
        const double v = urq::gls_tail_log(r.which, r.x, r.c);
        ASSERT_TRUE(std::isfinite(v));
        for (const urq::GlsTailContour *k : {&shifted, &bent, &panels})
            EXPECT_NEAR(urq::gls_tail_log(r.which, r.x, r.c, k), v, 1e-10);
    }
}

// The driver's log F at x = −40 and log(1 − F) at x = 40 are the tail path's, finite far below the double
// range, and uncounted. At c = 0 the lower mass is P(B <= 1/(4x²)) at most, whose small-ball exponent
// −1/(8b) makes log F = −x²/2 + O(log |x|): −797.9 at x = −40, some 1e-347.
TEST(GlsTail, DriverRowsFarOut) {
    for (double c : {0.0, -5.0, -20.0}) {
        SCOPED_TRACE("c " + std::to_string(c));
        int count = 0;
        const double lo = dist1(4, c, -40.0, &count);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(lo, urq::gls_tail_log(urq::kGlsLower, -40.0, c));
        EXPECT_LT(lo, -700.0);
        const double up = dist1(5, c, 40.0, &count);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(up, urq::gls_tail_log(urq::kGlsUpper, 40.0, c));
        EXPECT_LT(up, -3000.0);
        EXPECT_EQ(dist1(3, c, 40.0, &count), std::exp(up));  // 1 − F itself underflows to 0 there
        if (c == 0.0) {
            EXPECT_NEAR(lo, -800.0, 5.0);
        }
    }
}

// Across the switch at a tail mass of 1e-4 the tail kinds move from F to the tail path: on a grid of steps
// 2e-3 around the switch the tail mass keeps falling, and matches F to 1e-10 relative plus F's absolute
// accuracy (the floors above: 3e-15 is 3e-11 relative at this mass; at c = −20 the step is F's own error of
// a few 1e-13, while one grid step changes the mass by 1 %).
TEST(GlsTail, DriverIsContinuousAndMonotoneAcrossTheSwitch) {
    struct Side {
        double c;
        int kind;  // 4: the lower mass, 5: the upper
        double lo, hi, floor;
    };
    for (const Side &s : {Side{0.0, 4, -10.0, 0.0, 3e-15}, Side{-5.0, 5, 0.0, 3.0, 3e-15},
                          Side{-20.0, 4, -10.0, -3.0, 4e-13}}) {
        SCOPED_TRACE("c " + std::to_string(s.c) + " kind " + std::to_string(s.kind));
        auto mass = [&](double x) {
            const double F = bulk(2, s.c, x);
            return s.kind == 4 ? F : 1.0 - F;
        };
        double a = s.lo, b = s.hi;  // the mass crosses 1e-4 between a and b
        for (int it = 0; it < 40; ++it) {
            const double m = 0.5 * (a + b);
            ((mass(m) < 1e-4) == (mass(a) < 1e-4) ? a : b) = m;
        }
        double prev = NAN;
        for (int k = -3; k <= 3; ++k) {
            const double x = 0.5 * (a + b) + 2e-3 * k * (s.kind == 4 ? 1 : -1);  // the mass rises with k
            int count = 0;
            const double v = dist1(s.kind, s.c, x, &count);
            EXPECT_EQ(count, 0);
            const double ref = mass(x);
            EXPECT_NEAR(std::exp(v), ref, 1e-10 * ref + s.floor) << "x " << x;
            if (k > -3) {
                EXPECT_GT(v, prev) << "x " << x;
            }
            prev = v;
        }
    }
}

// Deep quantiles are sought on the driver's log F and log(1 − F), which the tail path carries: they
// converge, and the log mass at the quantile is the one asked for to 1e-9 (the search's own criterion, the
// mass to 1e-9 relative). An upper mass of 1e-20, which F cannot resolve, has its quantile too.
TEST(GlsTail, DeepQuantilesConverge) {
    struct Row {
        int upper, logp;
        double p, c;
    };
    for (const Row &r : {Row{0, 1, -500.0, 0.0}, Row{1, 1, -100.0, 0.0}, Row{1, 0, 1e-20, -5.0}}) {
        SCOPED_TRACE("upper " + std::to_string(r.upper) + " p " + std::to_string(r.p) + " c " + std::to_string(r.c));
        double q = NAN, v = NAN;
        int it = 0, conv = 0;
        char msg[512] = {0};
        ASSERT_EQ(urq_icdf_tail(1, &r.p, r.upper, r.logp, 4, r.c, 0.0, 0.0, 0, 0, 0.0, nullptr, nullptr, &q, &v, &it,
                                &conv, msg, sizeof msg),
                  0)
            << msg;
        EXPECT_EQ(conv, 1);
        int count = 0;
        const double lm = dist1(r.upper ? 5 : 4, r.c, q, &count);
        EXPECT_NEAR(lm, r.logp ? r.p : std::log(r.p), 1e-9);
    }
}

// To the ends of the range it serves, x = −1e3 below and 5e4 above, the tail path stays finite and falling.
TEST(GlsTail, FiniteToTheEndsOfItsRange) {
    for (double c : {0.0, -20.0})
        for (double end : {-1e3, 5e4}) {
            SCOPED_TRACE("c " + std::to_string(c) + " x " + std::to_string(end));
            const double far = urq::gls_tail_log(mass_kind(end), end, c);
            const double half = urq::gls_tail_log(mass_kind(end), 0.5 * end, c);
            ASSERT_TRUE(std::isfinite(far) && std::isfinite(half));
            EXPECT_LT(far, half);
        }
}

// The points the tail path does not take: the lower mass above 0 and below −1e3, the upper below 0 and
// above 5e4, non-finite points and an unknown kind give NaN; the driver then keeps the value from F, which
// has no relative accuracy there, and counts the point.
TEST(GlsTail, PointsOutsideItsTailAreNaN) {
    const struct {
        int which;
        double x;
    } rows[] = {{urq::kGlsLower, 0.5}, {urq::kGlsLower, 0.0}, {urq::kGlsUpper, -0.5}, {urq::kGlsDensity, 0.0},
                {urq::kGlsLower, -INFINITY}, {urq::kGlsUpper, NAN}, {0, -5.0}, {4, 5.0},
                {urq::kGlsLower, -1001.0}, {urq::kGlsUpper, 5.1e4}};
    for (const auto &r : rows) EXPECT_TRUE(std::isnan(urq::gls_tail_log(r.which, r.x, 0.0))) << r.which << " " << r.x;
    urq::GlsTailContour none;
    none.panels = 0;
    EXPECT_TRUE(std::isnan(urq::gls_tail_log(urq::kGlsLower, -5.0, 0.0, &none)));
    for (const auto &r : {std::pair<int, double>{4, -2000.0}, std::pair<int, double>{5, 1e5}}) {
        int count = 0;
        dist1(r.first, 0.0, r.second, &count);
        EXPECT_EQ(count, 1) << "kind " << r.first << " x " << r.second;
    }
}

// Four callers at once on a parameter whose t_* nobody has computed yet, each on 2 workers, against one
// caller afterwards: the same bits.
TEST(GlsTail, ConcurrentCallersGiveTheSerialValues) {
    const double x[] = {-30.0, -8.0, 6.0, 30.0};
    const int kinds[] = {4, 4, 5, 5};
    const double c = -7.25;
    auto run = [&](double *out) {
        for (int i = 0; i < 4; ++i) {
            int count = 0;
            out[i] = dist1(kinds[i], c, x[i], &count);
        }
    };
    const int workers = urq_nworkers();
    urq_set_nworkers(2);
    std::vector<double> got(4 * 4);
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) callers.emplace_back([&, t] { run(&got[4 * t]); });
    for (std::thread &t : callers) t.join();
    double serial[4];
    run(serial);
    urq_set_nworkers(workers);
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(got[4 * t + i], serial[i]) << "caller " << t << " point " << i;
}

}  // namespace
