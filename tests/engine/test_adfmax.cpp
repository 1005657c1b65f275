// The ADFmax statistic by the two-sided double integral (urq_adfmax): the density against finite
// differences of the distribution function, the limits 0 and 1, the cut where the boundary q(d) =
// x·sqrt(d) + 1/2 is negative over the whole outer range, the clamp of densities that come out slightly
// negative, the closed-form lower-tail term against mpmath, non-finite points, the bound by the Dickey–Fuller law of the forward statistic alone, and the
// options the computation ignores. The values themselves are checked against a simulation in
// test_adfmax_mc.cpp; the messages in test_hostile_adfmax.cpp.
#include "core/request.h"
#include "double/fixed_start.h"
#include "double/zero_start.h"
#include "urquel.h"

#include "fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct Case {
    int model, stat;
    double c;
};
const Case kCases[] = {{2, 0, 0.0}, {3, 0, -5.0}, {2, 1, -5.0}, {3, 1, -12.0}};

std::string show(const Case &k) {
    return "model " + std::to_string(k.model) + " stat " + std::to_string(k.stat) + " c " + std::to_string(k.c);
}

struct Result {
    std::vector<double> v;
    std::vector<urq_double_rec> r;
};

Result run(int kind, const Case &k, const std::vector<double> &x, const urq_double_opts *o = nullptr) {
    Result out{std::vector<double>(x.size(), -7.0), std::vector<urq_double_rec>(x.size())};
    char msg[512] = {0};
    EXPECT_EQ(urq_adfmax(kind, static_cast<int>(x.size()), x.data(), k.model, k.c, k.stat, o, out.v.data(),
                         out.r.data(), msg, sizeof msg),
              0)
        << msg;
    return out;
}

bool zero_record(const urq_double_rec &r) {
    return r.err == 0.0 && r.status == 0 && r.nwarn == 0 && r.nbad == 0 && r.nsplit == 0;
}

bool same_bits(const std::vector<double> &a, const std::vector<double> &b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(Adfmax, DensityIsTheDerivativeOfTheDistributionFunction) {
    // Central differences at h and h/2 combined by Richardson: the truncation error is O(h⁴), measured
    // 4e-10 at h = 0.01 and 2.4e-11 at h = 0.005 (the factor 16 of h⁴); the distribution function's own
    // error (about 1e-14) is magnified by 1/h to 2e-12. With h = 0.005, 2e-10 leaves room for both.
    const double h = 0.005;
    const double xs[] = {-2.6, -1.4};
    for (const Case &k : kCases)
        for (double x : xs) {
            const Result F = run(2, k, {x - h, x + h, x - h / 2, x + h / 2});
            const Result f = run(1, k, {x});
            const double d1 = (F.v[1] - F.v[0]) / (2 * h), d2 = (F.v[3] - F.v[2]) / h;
            const double rich = (4.0 * d2 - d1) / 3.0;
            EXPECT_NEAR(f.v[0], rich, 2e-10) << show(k) << " x " << x;
            EXPECT_EQ(f.r[0].status, 0) << show(k) << " x " << x;
            for (const urq_double_rec &r : F.r) EXPECT_EQ(r.status, 0) << show(k) << " x " << x;
        }
}

TEST(Adfmax, TailsReachZeroAndOne) {
    // Far right, 1 − F(8) and f(8) are below 1e-13 in every case. Far left, F(−8) and f(−8) are below 1e-10
    // (c = −12 moves the law left: there f(−8) is 1e-10 and F(−8) 7e-12); the distribution function is a
    // difference of terms of order 1 accurate to about 1e-12 (the outer tolerance), so it may dip that far
    // below 0, a density may not.
    for (const Case &k : kCases) {
        const Result F = run(2, k, {-8.0, 8.0});
        const Result f = run(1, k, {-8.0, 8.0});
        EXPECT_GE(F.v[0], -1e-11) << show(k);
        EXPECT_LT(F.v[0], 1e-10) << show(k);
        EXPECT_NEAR(F.v[1], 1.0, 1e-12) << show(k);
        EXPECT_GE(f.v[0], 0.0) << show(k);
        EXPECT_LT(f.v[0], 1e-9) << show(k);
        EXPECT_GE(f.v[1], 0.0) << show(k);
        EXPECT_LT(f.v[1], 1e-12) << show(k);
    }
}

TEST(Adfmax, NothingToIntegrateBelowTheOuterRange) {
    // Zero start: s_lo = log(cutoff), and q(d) < 0 for all d above d_lo once x < −1/(2·sqrt(d_lo)): value 0,
    // all-zero record, for both kinds. Just inside, the value is computed and is still negligible: the
    // lower-tail term P(−L <= X <= L), L = q(d_lo) = 5e-7, and the outer integral over the 2e-6 of s left
    // cancel to the outer tolerance 1e-12 (the density of X at 0 is log-singular, so each is about
    // 4e-5; a lower-tail quadrature that does not resolve its branch points at ±i·sqrt(2L) leaves 7e-8).
    urq_double_opts o;
    urq_double_defaults(&o);
    const double xcut = -1.0 / (2.0 * std::sqrt(o.cutoff));
    for (int kind : {1, 2}) {
        const Case k{3, 0, -2.0};
        const Result r = run(kind, k, {xcut * (1.0 + 1e-12), -1e300, xcut * (1.0 - 1e-6)});
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(r.v[i], 0.0) << "kind " << kind << " point " << i;
            EXPECT_TRUE(zero_record(r.r[i])) << "kind " << kind << " point " << i;
        }
        EXPECT_NEAR(r.v[2], 0.0, 1e-12) << "kind " << kind;
        EXPECT_EQ(r.r[2].status, 0);
        // The stationary start cuts the same way below its own (lower) range.
        const Result s = run(kind, Case{2, 1, -5.0}, {-1e6});
        EXPECT_EQ(s.v[0], 0.0);
        EXPECT_TRUE(zero_record(s.r[0]));
    }
}

TEST(AdfmaxLowerTail, AgainstConvolution) {
    // P(V²/2 − Y²/2 <= q) below the outer range, at q and at −q (fixtures/lower_tail.txt: mpmath, by the
    // convolution over V²/2, 40 digits). The engine's sum of 40 panels of 32 nodes (and the graded pieces
    // near q = 0) is exact to rounding: 2e-15 absolute. Near q = 0 the two values P(q) − P(−q) of the
    // ADFmax term cancel, so any error there is the whole error of that term.
    int rows = 0;
    for (const std::string &line : fixture_lines("lower_tail.txt")) {
        std::istringstream in(line);
        double a, b, q, F;
        in >> a >> b >> q >> F;
        ASSERT_TRUE(in) << line;
        ++rows;
        EXPECT_NEAR(urq_lower_tail(a, b, q), F, 2e-15) << "a " << a << " b " << b << " q " << q;
    }
    EXPECT_EQ(rows, 22);
}

TEST(Adfmax, NegativeDensitiesAreClampedAtZero) {
    // In the far right tail of the stationary start (model 2, c = −5) the two-sided sum at x = 7.35 comes
    // out at −7e-27 from the cancellation of its contour sums; the value returned is 0, and a positive
    // neighbour is returned as computed.
    urq_double_opts o;
    urq_double_defaults(&o);
    const double x[2] = {6.3, 7.35};
    double raw[2];
    urq_double_rec rr[2];
    ASSERT_TRUE(urq_double_start(urq::describe(1, 2, -5.0, 0.0, 0.0, 1), 2, x, &o, raw, rr, 1));
    ASSERT_GT(raw[0], 0.0);
    ASSERT_LT(raw[1], 0.0) << "the fixture no longer shows a negative sum";
    const Result r = run(1, Case{2, 1, -5.0}, {6.3, 7.35});
    EXPECT_EQ(r.v[0], raw[0]);
    EXPECT_EQ(r.v[1], 0.0);
    EXPECT_FALSE(std::signbit(r.v[1]));
}

TEST(Adfmax, NonFinitePointsTakeNoMethod) {
    // NaN stays NaN; +inf gives 1 for the distribution function and 0 for the density; −inf gives 0; their
    // records are all zero. The finite points among them get the values of a call with them alone.
    const std::vector<double> x = {kNaN, -1.5, kInf, -kInf, -2.0};
    for (const Case &k : {kCases[1], kCases[2]})
        for (int kind : {1, 2}) {
            const Result r = run(kind, k, x);
            const Result alone = run(kind, k, {-1.5, -2.0});
            EXPECT_TRUE(std::isnan(r.v[0])) << show(k);
            EXPECT_EQ(r.v[2], kind == 2 ? 1.0 : 0.0) << show(k);
            EXPECT_EQ(r.v[3], 0.0) << show(k);
            for (int i : {0, 2, 3}) EXPECT_TRUE(zero_record(r.r[static_cast<size_t>(i)])) << show(k) << " " << i;
            EXPECT_TRUE(same_bits({r.v[1], r.v[4]}, alone.v)) << show(k) << " kind " << kind;
            EXPECT_EQ(std::memcmp(&r.r[1], &alone.r[0], sizeof(urq_double_rec)), 0) << show(k);
            EXPECT_EQ(std::memcmp(&r.r[4], &alone.r[1], sizeof(urq_double_rec)), 0) << show(k);
        }
}

TEST(Adfmax, BoundedByTheForwardStatistic) {
    // ADFmax <= x implies that the forward t-statistic is <= x: the distribution function lies below that
    // of the Dickey–Fuller statistic (urq_dist, the single integral, an independent method), by P(X <=
    // −q(B)), which is clearly positive at x = −1 (from 2e-4 at c = −12 to 0.2 at c = 0) and vanishes to the
    // left.
    for (const Case &k : kCases) {
        const std::vector<double> x = {-3.0, -1.0};
        const Result F = run(2, k, x);
        double df[2];
        int count = 0;
        char msg[512] = {0};
        ASSERT_EQ(urq_dist(2, 2, x.data(), k.model, k.c, 0.0, 0.0, k.stat, 0, nullptr, nullptr, df, &count, msg,
                           sizeof msg),
                  0)
            << msg;
        // (both accurate to about 1e-12, hence the slack)
        for (int i = 0; i < 2; ++i) EXPECT_LE(F.v[static_cast<size_t>(i)], df[i] + 1e-11) << show(k) << " x " << x[i];
        EXPECT_GT(df[1] - F.v[1], 1e-4) << show(k);
    }
}

TEST(Adfmax, IgnoredOptions) {
    // The inner integrals are always cross-checked (zero start) or step-doubled (stationary start), whatever
    // `verified` says; `logcut` does not enter the zero start's range. A null record means the defaults.
    urq_double_opts def;
    urq_double_defaults(&def);
    urq_double_opts ver = def, cut = def;
    ver.verified = 1;
    cut.logcut = 3.0;
    const std::vector<double> x = {-2.2, -0.7};
    for (const Case &k : {kCases[1], kCases[2]})
        for (int kind : {1, 2}) {
            const Result a = run(kind, k, x, nullptr), b = run(kind, k, x, &def), c = run(kind, k, x, &ver);
            EXPECT_TRUE(same_bits(a.v, b.v)) << show(k);
            EXPECT_TRUE(same_bits(a.v, c.v)) << show(k) << ": verified changed the values";
            if (k.stat == 0) {
                EXPECT_TRUE(same_bits(a.v, run(kind, k, x, &cut).v)) << show(k) << ": logcut used";
            }
        }
}

}  // namespace
