// The zero-start double integral against the single integral for c0 = 0 (an independent method: a line
// integral in t with the inner integral over u in closed form), over cases DK, DU, DT, both kinds, both
// tails and c from −100 to 2, plain and verified; the records' error estimates must cover the differences.
// For c0 != 0: P(S <= 0) in model 1 is the law of the linear combination A − c0·B (Gil-Pelaez inversion,
// an independent method), the density equals the derivative of the distribution function, F runs from 0 to
// 1, and plain and verified mode agree. Edge cases: the touching point of model 1,
// two zeros of q, maxdepth 0, non-finite points.
#include "urquel.h"

#include "single_c0_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Out {
    std::vector<double> v;
    std::vector<urq_double_rec> r;
};

Out run(int kind, int model, double c, double c0, const std::vector<double> &xs, int verified, int maxdepth = 12) {
    urq_double_opts o;
    urq_double_defaults(&o);
    o.verified = verified;
    o.maxdepth = maxdepth;
    Out out{std::vector<double>(xs.size()), std::vector<urq_double_rec>(xs.size())};
    char msg[512] = {0};
    const int st = urq_double(kind, static_cast<int>(xs.size()), xs.data(), model, c, c0, 0.0, 0, &o, out.v.data(),
                              out.r.data(), msg, sizeof msg);
    EXPECT_EQ(st, 0) << msg;
    return out;
}

// Seven points across the law: the centre and ±0.56, ±1.2, ±2 around it (probabilities from about 1e-4 to
// 1 − 1e-4).
std::vector<double> points(int model, double c) {
    const single_c0::Case k{"", model, 0};
    const double ctr = single_c0::centre(k, c);
    std::vector<double> xs;
    for (double s : {-2.5, -1.5, -0.7, 0.0, 0.7, 1.5, 2.5}) xs.push_back(ctr + 0.8 * s);
    return xs;
}

// The single integral's own accuracy for c0 = 0 is about 3e-12 (P(S <= 0) exact, tests of test_single_c0);
// measured differences between the two methods reach 1e-11 at the bulk of DK: the allowance on top of the
// double integral's estimate. The estimate may fall short by a factor: 4 covers every row measured (the
// worst, DK at c = −100, density at the bulk, is flagged by its status: the outer segment that ends at the
// zero of q(d) = x·sqrt(d) + 1/2 stops converging at ~1e-10, where q is computed from d with absolute
// rounding 1e-16 and the density of J(1)²/2 carries q^(−1/2)).
constexpr double kSingleAcc = 2e-11;
constexpr double kEstFactor = 4.0;
constexpr double kAgree = 1.5e-9;  // about 1e-9: the accuracy the double integral is built for

struct Tally {
    single_c0::Worst diff, ratio;
    int flagged = 0, total = 0;
};

void compare_case(int model, double c, int kind, int verified, Tally &t) {
    const std::vector<double> xs = points(model, c);
    const Out d = run(kind, model, c, 0.0, xs, verified);
    for (size_t i = 0; i < xs.size(); ++i) {
        const double s = urq_single_value_c0(kind, xs[i], model, c, 0, nullptr);
        const double df = std::fabs(d.v[i] - s);
        char row[200];
        std::snprintf(row, sizeof row, "model %d c %g kind %d x %.4f: double %.15g single %.15g err %.2e status %d",
                      model, c, kind, xs[i], d.v[i], s, d.r[i].err, d.r[i].status);
        t.diff.note(df, row);
        t.ratio.note(df / (d.r[i].err + kSingleAcc), row);
        ++t.total;
        if (d.r[i].status != 0) ++t.flagged;
        EXPECT_LE(df, kAgree) << row;
        EXPECT_LE(df, kEstFactor * d.r[i].err + kSingleAcc) << "estimate too small: " << row;
        EXPECT_TRUE(d.r[i].status == 0 || d.r[i].status == 2) << row;
        EXPECT_EQ(d.r[i].nwarn, 0) << row;
    }
}

const double kCs[] = {-100.0, -30.0, -10.0, -3.0, 0.0, 1.0, 2.0};

TEST(DoubleZeroSweep, VerifiedAgreesWithTheSingleIntegral) {
    Tally t;
    for (int model = 1; model <= 3; ++model)
        for (double c : kCs)
            for (int kind : {1, 2}) compare_case(model, c, kind, 1, t);
    std::printf("[ worst    ] verified: |double − single| %.2e at %s\n", t.diff.err, t.diff.row.c_str());
    std::printf("[ worst    ] verified: difference/(estimate + %.0e) %.2f at %s\n", kSingleAcc, t.ratio.err,
                t.ratio.row.c_str());
    std::printf("[ flagged  ] verified: %d of %d points\n", t.flagged, t.total);
    // Verified mode accepts every point but the one row above.
    EXPECT_LE(t.flagged, 1);
}

TEST(DoubleZeroSweep, PlainAgreesWithTheSingleIntegral) {
    Tally t;
    for (int model = 1; model <= 3; ++model)
        for (double c : kCs)
            for (int kind : {1, 2}) compare_case(model, c, kind, 0, t);
    std::printf("[ worst    ] plain: |double − single| %.2e at %s\n", t.diff.err, t.diff.row.c_str());
    std::printf("[ worst    ] plain: difference/(estimate + %.0e) %.2f at %s\n", kSingleAcc, t.ratio.err,
                t.ratio.row.c_str());
    // Plain mode sums one contour per node (the line in mu); in model 1 its halved-step error estimate is
    // far above its true error (1e-13 true against 1e-9 estimated near q = 0), so many model-1 points
    // carry status 2 with values as good as verified mode's.
    std::printf("[ flagged  ] plain: %d of %d points\n", t.flagged, t.total);
}

// A quick subset of the sweep in every run: one c per model, both kinds, verified.
TEST(DoubleZero, AgreesWithTheSingleIntegral) {
    Tally t;
    compare_case(1, -5.0, 2, 1, t);
    compare_case(2, -10.0, 1, 1, t);
    compare_case(3, 1.0, 2, 1, t);
    EXPECT_EQ(t.flagged, 0) << t.diff.row;
}

// Verified mode cross-checks every inner integral: the same values as plain mode within the estimates,
// estimates no larger (the better contour wins), and the counts reported.
TEST(DoubleZero, VerifiedAndPlainAgree) {
    struct Row {
        int model;
        double c, c0;
        int kind;
    };
    for (const Row &r : {Row{1, -8.0, 0.0, 1}, Row{2, -2.0, -1.0, 2}, Row{3, 0.5, 1.5, 1}, Row{1, -3.0, -2.0, 2}}) {
        const std::vector<double> xs = points(r.model, r.c);
        const Out p = run(r.kind, r.model, r.c, r.c0, xs, 0), v = run(r.kind, r.model, r.c, r.c0, xs, 1);
        int nbad_p = 0, nbad_v = 0, nsplit = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            EXPECT_NEAR(p.v[i], v.v[i], p.r[i].err + v.r[i].err + 1e-13)
                << "model " << r.model << " c " << r.c << " c0 " << r.c0 << " x " << xs[i];
            EXPECT_LE(v.r[i].err, p.r[i].err * 1.5 + 1e-14) << "model " << r.model << " x " << xs[i];
            nbad_p += p.r[i].nbad;
            nbad_v += v.r[i].nbad;
            nsplit += v.r[i].nsplit;
        }
        EXPECT_LE(nbad_v, nbad_p);
        std::printf("[ counts   ] model %d c %g c0 %g kind %d: suspect nodes plain %d, verified %d; halvings %d\n",
                    r.model, r.c, r.c0, r.kind, nbad_p, nbad_v, nsplit);
    }
}

// c0 != 0: density = dF/dx (central differences at h, h/2, h/4, Richardson-extrapolated: error O(h⁶),
// about 1e-9 at h = 0.05 for these smooth laws), F increasing from ~0 to ~1.
TEST(DoubleZeroSweep, NonzeroC0DensityIsTheDerivative) {
    struct Row {
        int model;
        double c, c0;
    };
    for (const Row &r : {Row{1, -10.0, -2.0}, Row{2, -2.0, -1.0}, Row{3, 1.0, -3.0}, Row{2, -20.0, 1.0}}) {
        const single_c0::Case k{"", r.model, 0};
        // S = (A − c0·B)/sqrt(B): a negative c0 moves the law right by about −c0·sqrt(E B)
        const double ctr = single_c0::centre(k, r.c) - r.c0 * 0.4;
        std::vector<double> xs;
        for (double s : {-1.0, 0.0, 1.0}) xs.push_back(ctr + s);
        const double h = 0.05;
        std::vector<double> grid;
        for (double x : xs)
            for (int j = 0; j < 3; ++j) {
                grid.push_back(x + h / (1 << j));
                grid.push_back(x - h / (1 << j));
            }
        const Out F = run(2, r.model, r.c, r.c0, grid, 1);
        const Out f = run(1, r.model, r.c, r.c0, xs, 1);
        for (size_t i = 0; i < xs.size(); ++i) {
            double d[3];
            for (int j = 0; j < 3; ++j) d[j] = (F.v[6 * i + 2 * j] - F.v[6 * i + 2 * j + 1]) / (2 * h / (1 << j));
            const double r1a = (4 * d[1] - d[0]) / 3, r1b = (4 * d[2] - d[1]) / 3;
            const double der = (16 * r1b - r1a) / 15;
            EXPECT_NEAR(f.v[i], der, 2e-9) << "model " << r.model << " c " << r.c << " c0 " << r.c0 << " x " << xs[i];
            EXPECT_EQ(f.r[i].status, 0);
        }
        for (size_t i = 0; i < grid.size(); ++i) EXPECT_EQ(F.r[i].status, 0) << "x " << grid[i];
        // the tails
        const Out tails = run(2, r.model, r.c, r.c0, {ctr - 12.0, ctr + 12.0}, 1);
        EXPECT_NEAR(tails.v[0], 0.0, 1e-10) << "model " << r.model;
        EXPECT_NEAR(tails.v[1], 1.0, 1e-10) << "model " << r.model;
    }
}

// c0 != 0 in model 1 at x = 0: S <= 0 is A − c0·B <= 0, whose law the Gil-Pelaez inversion of the linear
// combination gives independently (urq_lincdf; with umax = 16000 and N = 240000 steps, since at c = −20,
// c0 = 0.5 the default umax = 4000 leaves 4e-11 of the upper tail 9.36e-11 out). Measured: 4e-15.
TEST(DoubleZero, NonzeroC0AtZeroIsTheLinearCombinationLaw) {
    urq_gp_opts g;
    urq_gp_defaults(&g);
    g.N = 240000;
    g.umax = 16000.0;
    double worst = 0;
    for (double c : {-20.0, -5.0, 0.0, 1.5})
        for (double c0 : {-3.0, -1.0, 0.5, 2.0}) {
            const double b = 0.0;
            double ref;
            char msg[512];
            ASSERT_EQ(urq_lincdf(1, &b, c0, 1, c, 0.0, &g, &ref, msg, sizeof msg), 0) << msg;
            for (int verified : {0, 1}) {
                const Out o = run(2, 1, c, c0, {0.0}, verified);
                // the inversion's own error is about 1e-13 here
                EXPECT_NEAR(o.v[0], ref, 1e-12 + o.r[0].err) << "c " << c << " c0 " << c0 << " verified " << verified;
                if (verified) {
                    EXPECT_EQ(o.r[0].status, 0) << "c " << c << " c0 " << c0;
                    worst = std::max(worst, std::fabs(o.v[0] - ref));
                }
            }
        }
    std::printf("[ worst    ] verified: |P(S <= 0) − P(A − c0·B <= 0)| %.2e\n", worst);
}

TEST(DoubleZero, EdgeCases) {
    // model 1, c0 > 0, x = −sqrt(2c0): q touches 0, the density is +∞ with status 0
    {
        const double c0 = 2.0;
        const Out o = run(1, 1, -4.0, c0, {-std::sqrt(2 * c0)}, 0);
        EXPECT_EQ(o.v[0], kInf);
        EXPECT_EQ(o.r[0].status, 0);
    }
    // model 1 with two zeros of q (c0 > 0, x < −sqrt(2c0)): q < 0 between them, where X >= 0 has no mass;
    // F is still a probability and the density is the derivative of F there
    {
        const double c0 = 0.5, x = -1.4;
        const Out F = run(2, 1, -3.0, c0, {x - 0.01, x + 0.01}, 1);
        const Out f = run(1, 1, -3.0, c0, {x}, 1);
        EXPECT_GT(F.v[1], F.v[0]);
        EXPECT_NEAR(f.v[0], (F.v[1] - F.v[0]) / 0.02, 1e-4 * f.v[0] + 1e-9);
    }
    // maxdepth 0: no halving anywhere
    {
        const Out o = run(2, 2, -5.0, 0.0, points(2, -5.0), 0, 0);
        for (const urq_double_rec &r : o.r) EXPECT_EQ(r.nsplit, 0);
    }
    // non-finite points take no method: NaN, 0 and 1 (0 for the density)
    for (int kind : {1, 2}) {
        const Out o = run(kind, 1, -2.0, 0.0, {kNaN, -kInf, kInf, -1.0}, 0);
        EXPECT_TRUE(std::isnan(o.v[0]));
        EXPECT_EQ(o.v[1], 0.0);
        EXPECT_EQ(o.v[2], kind == 2 ? 1.0 : 0.0);
        EXPECT_NEAR(o.v[3], urq_single_value_c0(kind, -1.0, 1, -2.0, 0, nullptr), 1e-9);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(o.r[static_cast<size_t>(i)].status, 0);
    }
    // null options are the defaults, bit for bit
    {
        const double xs[] = {-1.0, 0.3};
        double a[2], b[2];
        urq_double_rec ra[2], rb[2];
        urq_double_opts o;
        urq_double_defaults(&o);
        char msg[64];
        ASSERT_EQ(urq_double(2, 2, xs, 3, -1.0, 0.0, 0.0, 0, nullptr, a, ra, msg, sizeof msg), 0);
        ASSERT_EQ(urq_double(2, 2, xs, 3, -1.0, 0.0, 0.0, 0, &o, b, rb, msg, sizeof msg), 0);
        EXPECT_EQ(a[0], b[0]);
        EXPECT_EQ(a[1], b[1]);
    }
}

}  // namespace
