// Every value of the driver is right or flagged: points where a method is known to return a plausible-looking
// wrong number (the explosive side with a fixed start, c0 != 0 above the unit root, |x| out to 1e300) come
// back within their tolerance of an independent reference, or are counted. The far points' reference is the
// limit 0 or 1 (F) or 0 (f), which the moment bound of the tail mass fixes to 1e-15 (tolerance 1e-12, the
// accuracy asked of a tail value); rows without an independent reference (ref NaN) only require a value
// that a law can have, or a count. And the quantiles: an infinite tolerance is refused, a search that does
// not converge gives NaN, never its last iterate.
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Row {
    int kind, model;
    double c, c0, g0;
    int stat, method, verified;
    double x, ref, tol;
};

const Row kRows[] = {
    // DK c = 1, g0 = 1 (automatic and verified): F(250) was 2.58, F(300) 265.2, F(1000) 0.869, f(300) 70.3
    {2, 1, 1, 0, 1, 0, 0, 0, 250, 1, 1e-12}, {2, 1, 1, 0, 1, 0, 0, 0, 300, 1, 1e-12},
    {2, 1, 1, 0, 1, 0, 0, 0, 1000, 1, 1e-12}, {1, 1, 1, 0, 1, 0, 0, 0, 300, 0, 1e-12},
    {2, 1, 1, 0, 1, 0, 0, 1, 300, 1, 1e-12},
    // DU c = 2, g0 = 1: F(200) was −111, F(250) −7.2e9, F(300) 1.4e17 (the contour method's flags dropped)
    {2, 2, 2, 0, 1, 0, 0, 0, 200, 1, 1e-12}, {2, 2, 2, 0, 1, 0, 0, 0, 250, 1, 1e-12},
    {2, 2, 2, 0, 1, 0, 0, 0, 300, 1, 1e-12}, {2, 2, 2, 0, 1, 0, 3, 0, 300, 1, 1e-12},
    // DK c = 2, g0 = 1: F(1000) was −1.25e15
    {2, 1, 2, 0, 1, 0, 0, 0, 1000, 1, 1e-12},
    // DK c = 5, c0 = −1, zero start: F(121.5) was 9321, F(292) −2.8e11, F(408) −1.2e183 (in the bulk: sd 89)
    {2, 1, 5, -1, 0, 0, 0, 0, 121.5, kNaN, 0}, {2, 1, 5, -1, 0, 0, 1, 0, 292, kNaN, 0},
    {2, 1, 5, -1, 0, 0, 0, 0, 408, kNaN, 0}, {2, 1, 5, -1, 0, 0, 2, 0, 292, kNaN, 0},
    // DK c = −5, c0 = −1 by the double integral: F(1e8) was 1.6e12, F(1e300) 1.1e287 (status 2, count 0)
    {2, 1, -5, -1, 0, 0, 2, 0, 1e6, 1, 1e-12}, {2, 1, -5, -1, 0, 0, 2, 0, 1e8, 1, 1e-12},
    {2, 1, -5, -1, 0, 0, 2, 0, 1e300, 1, 1e-12}, {2, 1, -5, -1, 0, 0, 0, 0, 1e300, 1, 1e-12},
    // DT c = −5, c0 = 2 by the general single integral: F(−1e12) was −0.94, F(x <= −1e15) 0.4619
    {2, 3, -5, 2, 0, 0, 1, 0, -1e12, 0, 1e-12}, {2, 3, -5, 2, 0, 0, 1, 0, -1e15, 0, 1e-12},
    {2, 3, -5, 2, 0, 0, 1, 1, -1e15, 0, 1e-12}, {2, 3, -5, 2, 0, 0, 0, 0, -1e300, 0, 1e-12},
    // DK c = −3, g0 = 1: F(x >= 1e9) was 0.99943
    {2, 1, -3, 0, 1, 0, 0, 0, 1e9, 1, 1e-12}, {2, 1, -3, 0, 1, 0, 0, 0, 1e12, 1, 1e-12},
    // the stationary start far out, both kinds
    {2, 2, -10, 0, 0, 1, 0, 0, -1e200, 0, 1e-12}, {1, 3, -10, 0, 0, 1, 0, 0, 1e200, 0, 1e-12},
};

TEST(HonestValues, RightOrFlagged) {
    for (const Row &r : kRows) {
        double v = kNaN;
        int count = -1;
        char msg[512] = {0};
        urq_double_opts d;
        urq_double_defaults(&d);
        d.verified = r.verified;
        const std::string what = "kind " + std::to_string(r.kind) + " model " + std::to_string(r.model) + " c " +
                                 std::to_string(r.c) + " c0 " + std::to_string(r.c0) + " g0 " + std::to_string(r.g0) +
                                 " method " + std::to_string(r.method) + " verified " + std::to_string(r.verified) +
                                 " x " + std::to_string(r.x);
        ASSERT_EQ(urq_dist(r.kind, 1, &r.x, r.model, r.c, r.c0, r.g0, r.stat, r.method, nullptr, &d, &v, &count, msg,
                           sizeof msg),
                  0)
            << what << ": " << msg;
        if (count > 0) continue;  // flagged: the caller is told
        EXPECT_EQ(count, 0) << what;
        if (std::isnan(r.ref)) {
            EXPECT_TRUE(r.kind == 2 ? (v >= 0.0 && v <= 1.0) : v >= 0.0) << what << ": unflagged value " << v;
        } else {
            EXPECT_LE(std::fabs(v - r.ref), r.tol) << what << ": unflagged value " << v;
        }
    }
}

// The plain single-integral entry has no count to carry a flag, so its far points must be right: the rows
// whose reference is a far limit (|x| >= 1e6, where the moment bound fixes F to 0 or 1 and f to 0 within
// 1e-15) give that limit from urq_single as from the driver (DT at c = −5, c0 = 2 gave F(−1e15) = 0.4619
// there, DK at c = −3, g0 = 1 F(1e9) = 0.99943).
TEST(HonestValues, SingleEntryGivesFarPointsTheirLimit) {
    for (const Row &r : kRows) {
        if (std::isnan(r.ref) || std::fabs(r.x) < 1e6) continue;
        double v = kNaN;
        char msg[512] = {0};
        const std::string what = "kind " + std::to_string(r.kind) + " model " + std::to_string(r.model) + " c " +
                                 std::to_string(r.c) + " c0 " + std::to_string(r.c0) + " g0 " + std::to_string(r.g0) +
                                 " x " + std::to_string(r.x);
        ASSERT_EQ(urq_single(r.kind, 1, &r.x, r.model, r.c, r.c0, r.g0, r.stat, nullptr, &v, msg, sizeof msg), 0)
            << what << ": " << msg;
        EXPECT_LE(std::fabs(v - r.ref), r.tol) << what << ": " << v;
    }
}

// The plainly impossible values of one call are each counted, also where the method itself does not flag
// them: the general single integral on a line far closer to the origin than its own (the abscissa is
// refused and every value is NaN). With its own line the same points are right (case DK, c = 5, c0 = −1,
// where the inner integral's path once climbed over a ridge and gave F = −5e3, 4e14 and 4e172 uncounted).
TEST(HonestValues, ImpossibleValuesAreCounted) {
    const double x[] = {121.5, 292.0, 408.0};
    urq_single_opts near;
    urq_single_defaults(&near);
    near.tau = 1e-12 * urq_tstar(1, 5.0, 0);
    const urq_single_opts *const records[] = {nullptr, &near};
    for (const urq_single_opts *so : records) {
        double v[3];
        int count = -1;
        char msg[512] = {0};
        ASSERT_EQ(urq_dist(2, 3, x, 1, 5.0, -1.0, 0.0, 0, 1, so, nullptr, v, &count, msg, sizeof msg), 0) << msg;
        int impossible = 0;
        for (double f : v) impossible += !(f >= -1e-9 && f <= 1.0 + 1e-9);
        EXPECT_EQ(count, impossible);
        EXPECT_EQ(impossible, so == nullptr ? 0 : 3);
    }
}

// Option records and tunables that once gave plain wrong numbers with status 0: a negative maxdepth (no
// halving, as 0) gives the default value or a flag; a non-positive URQ_FILONW, dstep = 1e-7 and nsub = 1e5
// (which once took 15 GB or 142 s) give NaN, counted, at once.
TEST(HonestValues, AbsurdOptionsAreRightOrFlagged) {
    char msg[512] = {0};
    urq_double_opts d;
    urq_double_defaults(&d);
    d.maxdepth = -1;
    double x = -1.0, v = 0.0, ref = 0.0;
    urq_double_rec r, rr;
    ASSERT_EQ(urq_double(2, 1, &x, 2, -5.0, 0.0, 0.0, 0, &d, &v, &r, msg, sizeof msg), 0) << msg;
    ASSERT_EQ(urq_double(2, 1, &x, 2, -5.0, 0.0, 0.0, 0, nullptr, &ref, &rr, msg, sizeof msg), 0) << msg;
    EXPECT_TRUE(r.status != 0 || std::fabs(v - ref) <= 1e-10) << v << " against " << ref;
    const double par[2] = {-3.5, 0.2};
    ASSERT_EQ(urq_region(1, par, 0.0, 0, nullptr, 0.0, &d, &v, &r, msg, sizeof msg), 0) << msg;
    ASSERT_EQ(urq_region(1, par, 0.0, 0, nullptr, 0.0, nullptr, &ref, &rr, msg, sizeof msg), 0) << msg;
    EXPECT_TRUE(r.status != 0 || std::fabs(v - ref) <= 1e-10) << v << " against " << ref;
    x = -3.0;
    ASSERT_EQ(urq_adfmax(2, 1, &x, 2, 0.0, 0, &d, &v, &r, msg, sizeof msg), 0) << msg;
    ASSERT_EQ(urq_adfmax(2, 1, &x, 2, 0.0, 0, nullptr, &ref, &rr, msg, sizeof msg), 0) << msg;
    EXPECT_TRUE(r.status != 0 || std::fabs(v - ref) <= 1e-10) << v << " against " << ref;

    x = -2.0;
    int count = -1;
    const double saved = URQ_FILONW;
    for (double w : {-1.0, 0.0, kNaN}) {
        URQ_FILONW = w;
        ASSERT_EQ(urq_dist(2, 1, &x, 2, 0.0, 0.0, 0.0, 0, 0, nullptr, nullptr, &v, &count, msg, sizeof msg), 0);
        EXPECT_TRUE(std::isnan(v) && count == 1) << "URQ_FILONW " << w << ": " << v;
    }
    URQ_FILONW = saved;
    urq_single_opts s;
    urq_single_defaults(&s);
    s.dstep = 1e-7;
    ASSERT_EQ(urq_dist(2, 1, &x, 2, 0.0, 0.0, 0.0, 0, 0, &s, nullptr, &v, &count, msg, sizeof msg), 0);
    EXPECT_TRUE(std::isnan(v) && count == 1) << "dstep 1e-7: " << v;
    urq_single_defaults(&s);
    s.nsub = 100000;
    ASSERT_EQ(urq_dist(2, 1, &x, 2, 0.0, 0.0, 0.0, 0, 0, &s, nullptr, &v, &count, msg, sizeof msg), 0);
    EXPECT_TRUE(std::isnan(v) && count == 1) << "nsub 1e5: " << v;
}

TEST(HonestQuantiles, InfiniteToleranceRefusedUnconvergedGivesNaN) {
    char msg[512] = {0};
    double p = 0.05, q = 0.0, F = 0.0;
    int it = 0, conv = -1;
    EXPECT_EQ(urq_icdf(1, &p, 2, 0, 0, 0, 0, 0, INFINITY, nullptr, nullptr, &q, &F, &it, &conv, msg, sizeof msg), 1);
    EXPECT_STREQ(msg, "tol must be a finite number (<= 0 for the default 1e-10)");
    EXPECT_EQ(urq_icdf(1, &p, 2, 0, 0, 0, 0, 0, NAN, nullptr, nullptr, &q, &F, &it, &conv, msg, sizeof msg), 1);
    // DT c = −20, c0 = 1 at p = 1 − 1e-16, beyond what F resolves: once 2.8e47 with status 0.
    p = 1.0 - 1e-16;
    ASSERT_EQ(urq_icdf(1, &p, 3, -20, 1, 0, 0, 0, 0.0, nullptr, nullptr, &q, &F, &it, &conv, msg, sizeof msg), 0) << msg;
    if (conv == 1) {
        EXPECT_LE(std::fabs(F - p), 0.1 * (1.0 - p));
    } else {
        EXPECT_TRUE(std::isnan(q)) << q;
        EXPECT_TRUE(std::isnan(F)) << F;
    }
    // Without the optional outputs the quantile is still NaN.
    double q2 = 0.0;
    ASSERT_EQ(urq_icdf(1, &p, 3, -20, 1, 0, 0, 0, 0.0, nullptr, nullptr, &q2, nullptr, nullptr, nullptr, msg, sizeof msg), 0);
    EXPECT_EQ(std::isnan(q2), conv != 1);
}

}  // namespace
