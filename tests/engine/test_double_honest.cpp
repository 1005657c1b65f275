// The double integral's records are honest both ways: where it reports status 0 its value is within 1e-9
// of the single integral (an independent method: a line integral in t with the inner integral over u),
// and it does not flag values that are right. The rows are points where it used to fail one way or the
// other: status 2 on values right to 1e-12 (error estimates that took the coarser of two trapezoid sums
// for the error of the finer), and values off by 1e-9 to 1e-2 (a double zero of the boundary, segments
// that end at a zero of q, the right tail of model 1's distribution function). The sweep below runs the
// same comparison over 120 laws; the identity ∫f = ΔF checks the right tail of DK at c0 = 2, where the
// distribution function once rose above 1, without the other method.
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Values {
    std::vector<double> v;
    std::vector<urq_double_rec> r;
};

Values by_double(int kind, int model, double c, double c0, const std::vector<double> &x, int verified = 0) {
    urq_double_opts o;
    urq_double_defaults(&o);
    o.verified = verified;
    Values out{std::vector<double>(x.size()), std::vector<urq_double_rec>(x.size())};
    char msg[512] = "";
    EXPECT_EQ(urq_double(kind, static_cast<int>(x.size()), x.data(), model, c, c0, 0.0, 0, &o, out.v.data(),
                         out.r.data(), msg, sizeof msg),
              0)
        << msg;
    return out;
}

std::vector<double> by_single(int kind, int model, double c, double c0, const std::vector<double> &x) {
    std::vector<double> out(x.size());
    char msg[512] = "";
    EXPECT_EQ(urq_dist(kind, static_cast<int>(x.size()), x.data(), model, c, c0, 0.0, 0, 1, nullptr, nullptr,
                       out.data(), nullptr, msg, sizeof msg),
              0)
        << msg;
    return out;
}

// The accuracy the double integral is built for; the two methods agree to 1e-11 or better at every row
// below (the single integral's own accuracy is a few 1e-12).
constexpr double kAgree = 1e-9;

struct Row {
    const char *what;
    int model, kind;
    double c, c0;
    std::vector<double> x;
};

TEST(DoubleHonest, ReproductionsAreRightAndUnflagged) {
    const std::vector<Row> rows = {
        // the mu-line's error taken from its 48-step sum (1e-9 per node) while the 96-step sum is right to
        // 1e-13: status 2 on a value off by 8e-13
        {"DK c=0 c0=0 at -1", 1, 2, 0.0, 0.0, {-1.0}},
        {"DK c=0 c0=0 at -1", 1, 1, 0.0, 0.0, {-1.0}},
        // the double integral's own false alarms, which sent a whole bulk request to the exact path
        {"DK c=-10 c0=-1 bulk", 1, 2, -10.0, -1.0, {-0.5, -0.45, -0.4, -0.35}},
        {"DK c=-10 c0=-1 bulk", 1, 1, -10.0, -1.0, {-0.5, -0.45, -0.4, -0.35}},
        // double zero of q(d) = 2·(sqrt(d) − 1/2)²: the direct sum of three terms left q with a relative
        // error of 1e-5 near the touch, 1.5e-7 in the density
        {"DU c=0 c0=2 double zero", 2, 1, 0.0, 2.0, {-2.0}},
        {"DU c=0 c0=2 double zero", 2, 2, 0.0, 2.0, {-2.0}},
        {"DT c=0 c0=2 double zero", 3, 1, 0.0, 2.0, {-2.0}},
        {"DT c=0 c0=2 double zero", 3, 2, 0.0, 2.0, {-2.0}},
        // a segment ending at the zero of q, halved down to maxdepth, each level closer to the zero where
        // q's rounding (1e-16 against q ~ 1e-10) grows the density's error: 2.6e-9 after 12 levels
        {"DK c=-20 c0=-0.3 zero of q", 1, 1, -20.0, -0.3, {-4.3, -4.1, -3.5, -2.7}},
        {"DU c=0 c0=-0.3", 2, 1, 0.0, -0.3, {1.3, 1.45, 1.6}},
        {"DU c=0 c0=-0.3", 2, 2, 0.0, -0.3, {1.3, 1.45, 1.6}},
        {"DT c=0 c0=-0.3", 3, 1, 0.0, -0.3, {1.3, 1.45, 1.6}},
        {"DT c=0 c0=-0.3", 3, 2, 0.0, -0.3, {1.3, 1.45, 1.6}},
        {"DT c=0 c0=0.5", 3, 1, 0.0, 0.5, {-2.9, -2.7, -2.5}},
        {"DT c=0 c0=0.5", 3, 2, 0.0, 0.5, {-2.9, -2.7, -2.5}},
        // the right tail of model 1's distribution function: P(X <= q) on one contour near t*_1 was off by
        // up to 8.5e-2 (F > 1); now the law of B less P(X > q)
        {"DK c=0 c0=2 right tail", 1, 2, 0.0, 2.0, {0.12, 1.3, 2.4, 4.0}},
        {"DK c=1 c0=2 right tail", 1, 2, 1.0, 2.0, {0.15, 1.65, 2.4, 3.15}},
        {"DK c=1 c0=-1 right tail", 1, 2, 1.0, -1.0, {5.3, 7.25, 9.2}},
        {"DK c=0 c0=0.5 right tail", 1, 2, 0.0, 0.5, {0.97, 2.68}},
    };
    for (const Row &w : rows) {
        const Values d = by_double(w.kind, w.model, w.c, w.c0, w.x);
        const std::vector<double> s = by_single(w.kind, w.model, w.c, w.c0, w.x);
        for (size_t i = 0; i < w.x.size(); ++i) {
            const std::string at = std::string(w.what) + " kind " + std::to_string(w.kind) + " x " +
                                   std::to_string(w.x[i]);
            EXPECT_EQ(d.r[i].status, 0) << at << " err " << d.r[i].err;
            EXPECT_NEAR(d.v[i], s[i], kAgree) << at;
            // the error estimate stays below the tolerance it is tested against
            EXPECT_LE(d.r[i].err, 1e-10) << at;
            if (w.kind == 2) {
                EXPECT_LE(d.v[i], 1.0) << at;
            }
        }
    }
}

TEST(DoubleHonest, VerifiedModeAgreesOnTheSameRows) {
    // The cross-check compares contours; it must reach the same values and accept them.
    const std::vector<Row> rows = {
        {"DK c=-20 c0=-0.3", 1, 1, -20.0, -0.3, {-4.1, -2.7}},
        {"DU c=0 c0=2 double zero", 2, 1, 0.0, 2.0, {-2.0}},
        {"DK c=1 c0=2 right tail", 1, 2, 1.0, 2.0, {2.4, 3.15}},
    };
    for (const Row &w : rows) {
        const Values d = by_double(w.kind, w.model, w.c, w.c0, w.x, 1);
        const std::vector<double> s = by_single(w.kind, w.model, w.c, w.c0, w.x);
        for (size_t i = 0; i < w.x.size(); ++i) {
            EXPECT_EQ(d.r[i].status, 0) << w.what << " x " << w.x[i];
            EXPECT_NEAR(d.v[i], s[i], kAgree) << w.what << " x " << w.x[i];
        }
    }
}

TEST(DoubleHonest, DensityIntegratesToTheDistributionFunctionInTheRightTail) {
    // DK at c = 1, c0 = 2 on [1.5, 3.5]: F rises by 3e-4 there; the 24-point Gauss–Legendre rule
    // integrates the smooth density to 1e-13, so ∫f and ΔF, both from the double integral, agree to the
    // method's accuracy (1e-9) or one of them is wrong.
    const double a = 1.5, b = 3.5;
    const double *w = nullptr;
    const double *u = urq_rule(24, &w);
    ASSERT_NE(u, nullptr);
    std::vector<double> x(24);
    for (int j = 0; j < 24; ++j) x[static_cast<size_t>(j)] = a + (b - a) * u[j];
    const Values f = by_double(1, 1, 1.0, 2.0, x);
    const Values F = by_double(2, 1, 1.0, 2.0, {a, b});
    double integral = 0.0;
    for (int j = 0; j < 24; ++j) {
        EXPECT_EQ(f.r[static_cast<size_t>(j)].status, 0) << "x " << x[static_cast<size_t>(j)];
        integral += (b - a) * w[j] * f.v[static_cast<size_t>(j)];
    }
    EXPECT_EQ(F.r[0].status, 0);
    EXPECT_EQ(F.r[1].status, 0);
    EXPECT_NEAR(F.v[1] - F.v[0], integral, kAgree);
    EXPECT_LE(F.v[1], 1.0);
}

// Over DK, DU, DT, c in {−20, −10, −5, 0, 1}, c0 in {−1, −0.3, 0.5, 2}, both kinds, 13 points over
// mean ± 6 sd: no status-0 value off by more than 1e-9 from the single integral, and no flag on a value
// within 1e-10 of it. (Before the error estimates were made honest: 146 of the 1560 values flagged, 94
// of them within 1e-10; none unflagged and off.)
TEST(DoubleHonestSweep, StatusMatchesTheTrueError) {
    int off = 0, false_alarms = 0, total = 0;
    char msg[512];
    for (int model = 1; model <= 3; ++model)
        for (double c : {-20.0, -10.0, -5.0, 0.0, 1.0})
            for (double c0 : {-1.0, -0.3, 0.5, 2.0}) {
                double mom[2];
                ASSERT_EQ(urq_moments(model, c, c0, 0.0, 0, 2, mom, nullptr, msg, sizeof msg), 0) << msg;
                const double m = mom[0], sd = std::sqrt(mom[1] - m * m);
                std::vector<double> x;
                for (int i = 0; i <= 12; ++i) x.push_back(m - 6.0 * sd + sd * i);
                for (int kind = 1; kind <= 2; ++kind) {
                    const Values d = by_double(kind, model, c, c0, x);
                    const std::vector<double> s = by_single(kind, model, c, c0, x);
                    for (size_t i = 0; i < x.size(); ++i) {
                        const double diff = std::fabs(d.v[i] - s[i]);
                        const bool flagged = d.r[i].status != 0;
                        ++total;
                        if (!flagged && !(diff <= kAgree)) {
                            ++off;
                            ADD_FAILURE() << "off, unflagged: model " << model << " c " << c << " c0 " << c0
                                          << " kind " << kind << " x " << x[i] << " diff " << diff;
                        }
                        if (flagged && diff <= 1e-10) {
                            ++false_alarms;
                            ADD_FAILURE() << "false alarm: model " << model << " c " << c << " c0 " << c0
                                          << " kind " << kind << " x " << x[i] << " err " << d.r[i].err;
                        }
                    }
                }
            }
    std::printf("%d values: %d unflagged and off by > 1e-9, %d flagged within 1e-10\n", total, off,
                false_alarms);
}

}  // namespace
