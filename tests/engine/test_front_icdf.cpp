// Quantiles by urq_icdf: F(q) = p at the converged quantiles over every case, the published asymptotic
// critical values at c = 0, and the edge cases of the probabilities, the tolerance and the model-4 start.
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

Quantiles icdf(const std::vector<double> &p, int model, double c, double c0, double g0, int stat, double tol = 0) {
    Quantiles r;
    const size_t n = p.size();
    r.q.assign(n, kNaN);
    r.F.assign(n, kNaN);
    r.it.assign(n, -1);
    r.conv.assign(n, -1);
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

}  // namespace
