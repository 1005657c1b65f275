// Quantiles by urq_icdf: F(q) = p at the converged quantiles over every case, the published asymptotic
// critical values at c = 0, and the edge cases of the probabilities, the tolerance and the model-4 start.
// Quantiles of upper-tail masses and of log-probabilities (urq_icdf_tail): deep upper masses of case DK
// against the tail mass the driver gives at the quantile (kind 5, the tail path), the four scales of one
// probability against each other, the plain scale against urq_icdf bit for bit, laws without the tail
// path, and the refused probabilities.
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Quantiles {
    int status;
    std::string msg;
    std::vector<double> q, F;
    std::vector<int> it, conv;
};

// Outputs preset to NaN and −1, so that a slot the entry leaves unwritten shows.
Quantiles outputs(size_t n) {
    Quantiles r;
    r.q.assign(n, kNaN);
    r.F.assign(n, kNaN);
    r.it.assign(n, -1);
    r.conv.assign(n, -1);
    return r;
}

Quantiles icdf(const std::vector<double> &p, int model, double c, double c0, double g0, int stat, double tol = 0) {
    const size_t n = p.size();
    Quantiles r = outputs(n);
    char msg[512] = {0};
    r.status = urq_icdf(static_cast<int>(n), p.data(), model, c, c0, g0, stat, 0, tol, nullptr, nullptr, r.q.data(),
                        r.F.data(), r.it.data(), r.conv.data(), msg, sizeof msg);
    r.msg = msg;
    return r;
}

// F at the quantile equals p to 1e-10: the Newton step that ends the iteration is below 1e-10, so F(q) − p
// is at most f(q)·1e-10 plus the accuracy of F itself (about 1e-11 here).
TEST(IcdfSweep, DistributionFunctionAtTheQuantileIsP) {
    struct Row {
        const char *name;
        int model, stat;
        double c, c0, g0;
    };
    const Row rows[] = {{"DK", 1, 0, 0, 0, 0},     {"DU", 2, 0, -5, 0, 0},  {"DT", 3, 0, -10, 0, 0},
                        {"DG", 4, 0, -5, 0, 0},    {"SK", 1, 1, -60, 0, 0}, {"SU", 2, 1, -10, 0, 0},
                        {"ST", 3, 1, -2, 0, 0},    {"DK", 1, 0, -5, -1, 0}, {"DU", 2, 0, -2, 1, 0},
                        {"DU", 2, 0, -5, 0, 0.5},  {"DT", 3, 0, 1, 0, 1}};
    const std::vector<double> p = {0.01, 0.05, 0.5, 0.95};
    double worst = 0.0;
    for (const Row &r : rows) {
        const Quantiles q = icdf(p, r.model, r.c, r.c0, r.g0, r.stat);
        ASSERT_EQ(q.status, 0) << r.name << ": " << q.msg;
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(q.conv[i], 1) << r.name << " c " << r.c << " p " << p[i];
            EXPECT_LE(q.it[i], 60);
            EXPECT_LE(std::fabs(q.F[i] - p[i]), 1e-10) << r.name << " c " << r.c << " c0 " << r.c0 << " g0 " << r.g0
                                                      << " p " << p[i] << ": q " << q.q[i] << ", F(q) " << q.F[i];
            worst = std::fmax(worst, std::fabs(q.F[i] - p[i]));
        }
    }
    std::printf("worst |F(q) - p|: %.2e\n", worst);
}

// The asymptotic critical values at c = 0 (zero start): MacKinnon's response-surface limits (Critical
// values for cointegration tests, Queen's Economics Department Working Paper 1227, 2010, Table 2, N = 1),
// whose surfaces sit within about 1.3e-4 of the exact limits (tolerance 0.003, as the table states), and
// the large-T DF-GLS limits of case DG (about −3.407, −2.847, −2.559; tolerance 0.003).
TEST(IcdfSweep, PublishedCriticalValues) {
    struct Row {
        const char *name;
        int model;
        double q[3];
    };
    const Row rows[] = {{"DK", 1, {-2.56574, -1.94100, -1.61682}},
                        {"DU", 2, {-3.43035, -2.86154, -2.56677}},
                        {"DT", 3, {-3.95877, -3.41049, -3.12705}},
                        {"DG", 4, {-3.407, -2.847, -2.559}}};
    for (const Row &r : rows) {
        const Quantiles q = icdf({0.01, 0.05, 0.10}, r.model, 0, 0, 0, 0);
        ASSERT_EQ(q.status, 0) << q.msg;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(q.q[static_cast<size_t>(i)], r.q[i], 0.003) << r.name << " level " << i;
            std::printf("%s %s: %.6f (published %.5f)\n", r.name, i == 0 ? "1%" : i == 1 ? "5%" : "10%",
                        q.q[static_cast<size_t>(i)], r.q[i]);
        }
    }
}

TEST(Icdf, ProbabilitiesOutsideTheOpenIntervalFail) {
    for (double bad : {0.0, 1.0, kNaN, -0.5, 1.5}) {
        const Quantiles q = icdf({0.5, bad}, 1, 0, 0, 0, 0);
        EXPECT_EQ(q.status, 1) << bad;
        EXPECT_EQ(q.msg, "p must lie in (0, 1)") << bad;
        EXPECT_TRUE(std::isnan(q.q[0])) << "nothing is computed before the check";
    }
    // The case checks come first.
    const Quantiles q = icdf({0.0}, 7, 0, 0, 0, 0);
    EXPECT_EQ(q.msg,
              "model must be 1, 2, 3 or 4 (no deterministic terms, intercept, intercept and trend, GLS-detrended trend)");
}

// tol <= 0 means 1e-10: the same iteration, bit for bit. Model 4 has no moments and starts from a fixed
// normal law, which still converges.
TEST(Icdf, DefaultToleranceAndModelFourStart) {
    const Quantiles a = icdf({0.05}, 1, -5, 0, 0, 0, 0.0), b = icdf({0.05}, 1, -5, 0, 0, 0, -1.0),
                    c = icdf({0.05}, 1, -5, 0, 0, 0, 1e-10);
    ASSERT_EQ(a.status, 0) << a.msg;
    EXPECT_EQ(a.q[0], b.q[0]);
    EXPECT_EQ(a.q[0], c.q[0]);
    EXPECT_EQ(a.it[0], c.it[0]);
    const Quantiles g = icdf({0.01, 0.99}, 4, -20, 0, 0, 0);
    ASSERT_EQ(g.status, 0) << g.msg;
    EXPECT_EQ(g.conv[0], 1);
    EXPECT_EQ(g.conv[1], 1);
    EXPECT_LT(g.q[0], g.q[1]);
}

// Many probabilities of one law start from an interpolant: the shipped table of a null law (DK at c = 0,
// whatever the count) or one built for the request (from 32 probabilities on). The searches still end on
// exact values with the same test, so F(q) = p to 1e-10 as from the normal start (the bound of the sweep
// above), and each quantile lies within 1e-9 of the one its probability gets alone (both stop on a
// Newton step below 1e-10 at a root that F knows to about 1e-11/f). A start from the interpolant is within
// 1e-9 of the root, so one or two Newton steps end each search: more on average means the starts did not
// come from it.
TEST(Icdf, ManyProbabilitiesStartFromTheLawsInterpolant) {
    struct Row {
        const char *name;
        int model;
        double c;
        int n;
    };
    const Row rows[] = {{"DK null table", 1, 0.0, 5}, {"DU built", 2, -5.0, 40}};
    for (const Row &r : rows) {
        std::vector<double> p;
        for (int i = 0; i < r.n; ++i) p.push_back(0.01 + 0.98 * i / (r.n - 1));
        const Quantiles q = icdf(p, r.model, r.c, 0, 0, 0);
        ASSERT_EQ(q.status, 0) << q.msg;
        double steps = 0;
        for (size_t i = 0; i < p.size(); ++i) {
            ASSERT_EQ(q.conv[i], 1) << r.name << " p " << p[i];
            EXPECT_LE(std::fabs(q.F[i] - p[i]), 1e-10) << r.name << " p " << p[i];
            steps += q.it[i];
        }
        EXPECT_LE(steps / r.n, 2.0) << r.name;
        for (size_t i : {size_t{0}, p.size() / 2, p.size() - 1}) {
            const Quantiles one = icdf({p[i]}, r.model, r.c, 0, 0, 0);
            ASSERT_EQ(one.conv[0], 1);
            EXPECT_NEAR(q.q[i], one.q[0], 1e-9) << r.name << " p " << p[i];
        }
    }
}

Quantiles tail(const std::vector<double> &p, int upper, int logp, int model, double c, int stat = 0) {
    const size_t n = p.size();
    Quantiles r = outputs(n);
    char msg[512] = {0};
    r.status = urq_icdf_tail(static_cast<int>(n), p.data(), upper, logp, model, c, 0.0, 0.0, stat, 0, 0.0, nullptr,
                             nullptr, r.q.data(), r.F.data(), r.it.data(), r.conv.data(), msg, sizeof msg);
    r.msg = msg;
    return r;
}

double log_upper_at(double x, int model, double c, int *count, int stat = 0) {
    double v = kNaN;
    char msg[512] = {0};
    EXPECT_EQ(urq_dist(5, 1, &x, model, c, 0.0, 0.0, stat, 0, nullptr, nullptr, &v, count, msg, sizeof msg), 0) << msg;
    return v;
}

// Deep upper masses: where the search converges, the driver's own log(1 − F) at the quantile (one
// more evaluation, unflagged) gives the mass to 1e-9 relative, the bound of the search's stopping test with
// the tail path's 1e-10 relative noise; where it does not, the quantile and its value are NaN, not a number
// that merely looks right: DK at c = 1 (explosive), whose upper tail values are flagged throughout. DU at
// c = 1 reaches, and so does DK at c = 0 at every mass, 1e-20 (x near 9, once flagged) included; the
// stationary start has its tail path from c = −0.5 (SK) and reaches too.
TEST(IcdfTail, DeepUpperMasses) {
    struct Row {
        int model;
        double c, mass;
        bool reached;
        int stat;
    };
    const Row rows[] = {{1, 0, 1e-20, true, 0},   {1, 0, 1e-100, true, 0},  {1, 0, 1e-300, true, 0},
                        {1, -5, 1e-20, true, 0},  {1, -5, 1e-100, true, 0}, {1, -5, 1e-300, true, 0},
                        {1, 1, 1e-100, false, 0}, {2, 1, 1e-100, true, 0},  {1, -10, 1e-100, true, 1},
                        {3, -5, 1e-300, true, 1}};
    for (const Row &r : rows) {
        for (int logp : {0, 1}) {
            const double p = logp ? std::log(r.mass) : r.mass;
            const Quantiles q = tail({p}, 1, logp, r.model, r.c, r.stat);
            ASSERT_EQ(q.status, 0) << q.msg;
            const std::string what = "model " + std::to_string(r.model) + (r.stat ? " stationary" : "") + " c " +
                                     std::to_string(r.c) + " mass " +
                                     std::to_string(r.mass) +
                                     (logp ? " (log)" : "");
            if (r.reached) {
                EXPECT_EQ(q.conv[0], 1) << what;
            }
            EXPECT_LE(q.it[0], 60) << what;
            if (q.conv[0] != 1) {
                EXPECT_TRUE(std::isnan(q.q[0]) && std::isnan(q.F[0])) << what << ": unconverged q " << q.q[0];
                continue;
            }
            int count = 0;
            const double lu = log_upper_at(q.q[0], r.model, r.c, &count, r.stat);
            EXPECT_EQ(count, 0) << what;
            EXPECT_LE(std::fabs(std::expm1(lu - std::log(r.mass))), 1e-9) << what << ": q " << q.q[0];
            // the value returned is that mass on the caller's scale, to the same 1e-9
            const double back = logp ? std::exp(q.F[0] - p) : q.F[0] / p;
            EXPECT_LE(std::fabs(back - 1.0), 1e-9) << what;
        }
    }
}

// One probability on four scales: a mass m of its smaller tail given as m, as log m, as log(1 − m) of the
// other tail (all exact), and, where m >= 1e-6, as the other tail's 1 − m, give one quantile and values
// that match on their scales. Deep in a tail the first three run the same log search from log m to within
// rounding (quantiles within 1e-12 relative, the values' logarithms within 1e-9, the search's stopping
// test); in the bulk each runs the Newton iteration on F from a lower mass that differs by an ulp, whose
// stopping step of 1e-10 leaves the quantiles within 1e-9 of each other. 1 − m of a mass of 2e-7 carries
// it to 1e-16 absolute (5e-10 relative), again within 1e-9 in q for a density of about 1e-6 there.
TEST(IcdfTail, FourScalesOfOneProbability) {
    struct Row {
        int model;
        double c, mass;
        int upper;  // the tail that m is the mass of
        double tolq;
    };
    const Row rows[] = {{1, -5, 0.05, 0, 1e-9},   {2, 0, 0.25, 1, 1e-9},    {1, -5, 1e-50, 0, 1e-12},
                        {1, -5, 2e-7, 1, 1e-9},   {3, -5, 1e-9, 0, 1e-12},  {2, -5, 1e-200, 1, 1e-12}};
    for (const Row &r : rows) {
        const int other = 1 - r.upper;
        const std::string what = "model " + std::to_string(r.model) + " mass " + std::to_string(r.mass) +
                                 (r.upper ? " upper" : " lower");
        const Quantiles a = tail({r.mass}, r.upper, 0, r.model, r.c), b = tail({std::log(r.mass)}, r.upper, 1, r.model, r.c),
                        c = tail({std::log1p(-r.mass)}, other, 1, r.model, r.c);
        const Quantiles *scales[] = {&a, &b, &c};
        for (int k = 0; k < 3; ++k) {
            const Quantiles *x = scales[k];
            ASSERT_EQ(x->status, 0) << x->msg;
            ASSERT_EQ(x->conv[0], 1) << what << " scale " << k;
            EXPECT_NEAR(x->q[0], a.q[0], r.tolq * std::fmax(1.0, std::fabs(a.q[0]))) << what;
        }
        EXPECT_NEAR(std::log(a.F[0]), b.F[0], 1e-9) << what;
        EXPECT_NEAR(std::log1p(-a.F[0]), c.F[0], 1e-9 * std::fmax(r.mass, 1e-300) + 1e-15) << what;
        if (r.mass < 1e-7) continue;
        const Quantiles d = tail({1.0 - r.mass}, other, 0, r.model, r.c);
        ASSERT_EQ(d.status, 0) << d.msg;
        ASSERT_EQ(d.conv[0], 1) << what;
        EXPECT_NEAR(d.q[0], a.q[0], r.tolq * std::fmax(1.0, std::fabs(a.q[0]))) << what;
    }
}

// The plain scale is urq_icdf, bit for bit, in the bulk and deep in the lower tail; and its deep upper
// tail is not: a p near 1 there is a lower mass, whose complement has lost its digits.
TEST(IcdfTail, PlainScaleIsUrqIcdf) {
    const std::vector<double> p = {1e-300, 1e-8, 0.05, 0.5, 0.99, 1 - 1e-9};
    const Quantiles t = tail(p, 0, 0, 1, -5);
    std::vector<double> q(p.size()), v(p.size());
    std::vector<int> it(p.size()), conv(p.size());
    char msg[512] = {0};
    ASSERT_EQ(urq_icdf(static_cast<int>(p.size()), p.data(), 1, -5, 0, 0, 0, 0, 0.0, nullptr, nullptr, q.data(),
                       v.data(), it.data(), conv.data(), msg, sizeof msg),
              0)
        << msg;
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(std::memcmp(&q[i], &t.q[i], sizeof(double)), 0) << p[i] << ": " << q[i] << " vs " << t.q[i];
        EXPECT_EQ(std::memcmp(&v[i], &t.F[i], sizeof(double)), 0) << p[i];
        EXPECT_EQ(it[i], t.it[i]) << p[i];
        EXPECT_EQ(conv[i], t.conv[i]) << p[i];
    }
}

// Log masses far below the double range (e^−800) are searched on log F itself: F(q) never exists as a
// number, yet log F(q) = log p to 1e-9 relative.
TEST(IcdfTail, LogMassesBelowTheDoubleRange) {
    const Quantiles q = tail({-800.0}, 0, 1, 1, -5);
    ASSERT_EQ(q.status, 0) << q.msg;
    ASSERT_EQ(q.conv[0], 1);
    EXPECT_LT(q.q[0], -30.0);
    EXPECT_NEAR(q.F[0], -800.0, 800.0 * 1e-9);
}

// Laws without a tail path (the stationary start of model 1 closer to the unit root than c = −0.5) search
// on F alone: an upper mass whose complement rounds to 1 has no quantile (NaN, not converged, no
// iteration), and one that F resolves has the quantile of urq_icdf at 1 − p.
TEST(IcdfTail, LawsWithoutTheTailPath) {
    struct Row {
        int model, stat;
        double c;
    };
    for (const Row &r : {Row{1, 1, -0.1}}) {
        const Quantiles q = tail({1e-20, 0.05}, 1, 0, r.model, r.c, r.stat);
        ASSERT_EQ(q.status, 0) << q.msg;
        EXPECT_EQ(q.conv[0], 0);
        EXPECT_EQ(q.it[0], 0);
        EXPECT_TRUE(std::isnan(q.q[0]) && std::isnan(q.F[0]));
        double ref = kNaN;
        const double p = 0.95;
        char msg[512] = {0};
        ASSERT_EQ(urq_icdf(1, &p, r.model, r.c, 0, 0, r.stat, 0, 0.0, nullptr, nullptr, &ref, nullptr, nullptr,
                           nullptr, msg, sizeof msg),
                  0)
            << msg;
        EXPECT_EQ(q.conv[1], 1);
        EXPECT_EQ(q.q[1], ref) << "model " << r.model;
    }
}

// Probabilities outside their scale's open interval fail before anything is computed, with the scale's
// message; the case is checked first.
TEST(IcdfTail, ProbabilitiesOutsideTheirScaleFail) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        int logp;
        double bad;
        const char *msg;
    };
    const Row rows[] = {{0, 0.0, "p must lie in (0, 1)"},        {0, 1.0, "p must lie in (0, 1)"},
                        {0, kNaN, "p must lie in (0, 1)"},       {0, -0.5, "p must lie in (0, 1)"},
                        {1, 0.0, "log p must lie in (-inf, 0)"}, {1, -inf, "log p must lie in (-inf, 0)"},
                        {1, kNaN, "log p must lie in (-inf, 0)"}, {1, 0.5, "log p must lie in (-inf, 0)"}};
    for (const Row &r : rows)
        for (int upper : {0, 1}) {
            const Quantiles q = tail({r.logp ? -1.0 : 0.5, r.bad}, upper, r.logp, 1, 0);
            EXPECT_EQ(q.status, 1) << r.bad;
            EXPECT_EQ(q.msg, r.msg) << r.bad;
            EXPECT_TRUE(std::isnan(q.q[0])) << "nothing is computed before the check";
        }
    const Quantiles q = tail({0.5}, 1, 0, 7, 0);
    EXPECT_EQ(q.msg,
              "model must be 1, 2, 3 or 4 (no deterministic terms, intercept, intercept and trend, GLS-detrended trend)");
}

}  // namespace
