// Moments of S = (A - c0 B)/sqrt(B) (urq_moments): against a real-axis quadrature of the transform in
// mpmath (fixtures/moments_mp.txt, gen_moments_mp.py), against a Monte Carlo simulation of the discrete
// Dickey-Fuller t-ratio (fixtures/moments_mc.txt, moments_mc.cpp), against the closed-form moments of A
// and B through the shift identity in c0, and the interface rules: shared circles across p, null error
// array, orders the circle cannot resolve, and the three failure messages.
#include "urquel.h"

#include <gtest/gtest.h>

#include "fixture.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Moments {
    int status;
    std::string msg;
    std::vector<double> m, e;
};

Moments run(int model, int stat, double c, double c0, double g0, int p) {
    Moments r;
    r.m.assign(p, 0.0);
    r.e.assign(p, 0.0);
    char msg[512] = {0};
    r.status = urq_moments(model, c, c0, g0, stat, p, r.m.data(), r.e.data(), msg, sizeof msg);
    r.msg = msg;
    return r;
}

std::vector<std::vector<double>> read_rows(const std::string &name) {
    std::vector<std::vector<double>> rows;
    for (const std::string &line : fixture_lines(name)) {
        std::istringstream ss(line);
        std::vector<double> row;
        double v;
        while (ss >> v) row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

// Rows of moments_mp.txt: model stat c c0 g0 p m1 .. mp, each moment to 20 digits.
TEST(MomentsSerial, AgreeWithRealAxisQuadrature) {
    const auto rows = read_rows("moments_mp.txt");
    ASSERT_GE(rows.size(), 30u);
    double worst = 0.0, worst_est = 0.0;
    std::string worst_row;
    for (const auto &row : rows) {
        const int model = (int)row[0], stat = (int)row[1], p = (int)row[5];
        const double c = row[2], c0 = row[3], g0 = row[4];
        const Moments r = run(model, stat, c, c0, g0, p);
        ASSERT_EQ(r.status, 0) << r.msg;
        // The engine's target is 1e-10 relative; measured 1e-13 to 7e-12 (E[S^2] at c = -30) and 1.7e-11
        // (E[S^2] of ST at c = c0 = -550, where the grid in log t reaches log(80·550)), 1.3e-13 for E[S^4]. Far above the unit root with c0 = c = 20 (t_* = 5e-15) the circles must be tiny
        // at small t and the transform is large on them, so rounding in the Cauchy sums reaches 2.6e-9
        // (DU) and 6.7e-9 (DT) there; the step estimate shows 1.3e-9 and 2.9e-9.
        const double rel = (c >= 20.0 && c0 != 0.0) ? 1e-8 : 1e-10;
        for (int k = 0; k < p; ++k) {
            const double ref = row[6 + k], scale = std::fmax(1.0, std::fabs(ref));
            const double err = std::fabs(r.m[k] - ref) / scale;
            EXPECT_LE(err, rel) << "model " << model << " stat " << stat << " c " << c << " c0 " << c0
                                << " g0 " << g0 << " k " << k + 1 << ": " << r.m[k] << " vs " << ref;
            // The error estimate (change from the step 0.1 rule) is below the same bound.
            EXPECT_LE(r.e[k] / scale, rel) << "error estimate " << r.e[k] << " at c " << c << " k " << k + 1;
            if (err > worst) {
                char buf[160];
                std::snprintf(buf, sizeof buf, "model %d stat %d c %g c0 %g g0 %g k %d: %.17g vs %.17g",
                              model, stat, c, c0, g0, k + 1, r.m[k], ref);
                worst = err;
                worst_row = buf;
            }
            worst_est = std::fmax(worst_est, r.e[k] / scale);
        }
    }
    std::printf("worst relative deviation %.3g (%s); largest relative error estimate %.3g\n", worst,
                worst_row.c_str(), worst_est);
}

// Rows of moments_mc.txt: model stat c c0 g0 mean se_mean var se_var mean_half var_half se_dmean
// se_dvar, from paths of T = 4000 steps and the same paths aggregated to 2000 steps.
TEST(Moments, AgreeWithMonteCarloOfTheDiscreteStatistic) {
    const auto rows = read_rows("moments_mc.txt");
    ASSERT_GE(rows.size(), 21u);
    double worst = 0.0;
    std::string worst_row;
    for (const auto &row : rows) {
        const int model = (int)row[0], stat = (int)row[1];
        const double c = row[2], c0 = row[3], g0 = row[4];
        const Moments r = run(model, stat, c, c0, g0, 2);
        ASSERT_EQ(r.status, 0) << r.msg;
        const double mean = r.m[0], var = r.m[1] - r.m[0] * r.m[0];
        const double got[2] = {mean, var};
        for (int q = 0; q < 2; ++q) {
            const double mc = row[5 + 2 * q], se = row[6 + 2 * q], half = row[9 + q], se_d = row[11 + q];
            // Four standard errors of the estimate plus the discretisation bias: the change from T/2 to
            // T (plus four of its own standard errors) bounds the remaining bias at T when it falls like 1/T.
            const double tol = 4.0 * se + std::fabs(mc - half) + 4.0 * se_d;
            const double dev = std::fabs(got[q] - mc);
            EXPECT_LE(dev, tol) << (q ? "variance" : "mean") << " model " << model << " stat " << stat
                                << " c " << c << " c0 " << c0 << " g0 " << g0 << ": " << got[q] << " vs "
                                << mc << " (tolerance " << tol << ")";
            // The bias does fall like 1/T (at c = -30 it is 30 standard errors at T and 60 at T/2), so
            // the extrapolation 2 m(T) - m(T/2) must agree within four of its standard errors (measured:
            // at most 2.3 over the 42 comparisons).
            const double rich = 2.0 * mc - half, se_rich = std::sqrt(se * se + 4.0 * se_d * se_d);
            EXPECT_LE(std::fabs(got[q] - rich), 4.0 * se_rich)
                << (q ? "variance" : "mean") << " model " << model << " stat " << stat << " c " << c << " c0 "
                << c0 << " g0 " << g0 << ": " << got[q] << " vs extrapolated " << rich;
            if (dev / tol > worst) {
                char buf[200];
                std::snprintf(buf, sizeof buf, "%s model %d stat %d c %g c0 %g g0 %g: %.6f vs %.6f, tol %.2g",
                              q ? "variance" : "mean", model, stat, c, c0, g0, got[q], mc, tol);
                worst = dev / tol;
                worst_row = buf;
            }
            // The engine's own error estimate is negligible next to the simulation's.
            EXPECT_LE(r.e[q], 1e-9 * std::fmax(1.0, std::fabs(r.m[q])));
        }
    }
    std::printf("worst deviation / tolerance %.3g (%s)\n", worst, worst_row.c_str());
}

// E[S(c0)^2] = E[A^2/B] - 2 c0 E[A] + c0^2 E[B]: the change from c0 = 0 uses only the first moments of A
// and B, which are known in closed form. The circles at c0 != 0 run along a different transform argument.
TEST(Moments, ShiftInC0MatchesClosedFormMomentsOfAAndB) {
    struct Row {
        int model, stat;
        double c, c0, g0, EA, EB;
    };
    auto dk = [](double c, double c0, double g0) {
        const double e = std::exp(2.0 * c), v1 = (e - 1.0) / (2.0 * c);  // E J(1)^2 of the zero start
        return Row{1, 0, c, c0, g0, 0.5 * (g0 * g0 * (e - 1.0) + v1 - 1.0),
                   g0 * g0 * v1 + (e - 1.0 - 2.0 * c) / (4.0 * c * c)};
    };
    const Row rows[] = {
        dk(-3.0, 1.5, 0.0),
        dk(0.5, -2.0, 0.0),  // above the unit root: the real-axis radius search
        dk(-2.0, -1.0, 1.0),
        {1, 1, -4.0, 2.0, 0.0, -0.5, 0.125},  // stationary: E J^2 = -1/(2c), E A = -1/2
        {2, 0, 0.0, 1.0, 0.0, -0.5, 1.0 / 6.0},
        {3, 0, 0.0, -1.5, 0.0, -0.5, 1.0 / 15.0},
    };
    for (const Row &w : rows) {
        const Moments a = run(w.model, w.stat, w.c, 0.0, w.g0, 2), b = run(w.model, w.stat, w.c, w.c0, w.g0, 2);
        ASSERT_EQ(a.status, 0) << a.msg;
        ASSERT_EQ(b.status, 0) << b.msg;
        const double want = -2.0 * w.c0 * w.EA + w.c0 * w.c0 * w.EB;
        // Both second moments carry about 1e-13 relative error (quadrature test above).
        EXPECT_NEAR(b.m[1] - a.m[1], want, 1e-10 * std::fmax(1.0, b.m[1]))
            << "model " << w.model << " stat " << w.stat << " c " << w.c << " c0 " << w.c0 << " g0 " << w.g0;
    }
}

TEST(Moments, LowerOrdersDoNotDependOnP) {
    struct Row {
        int model, stat;
        double c, c0, g0;
    };
    const Row rows[] = {{1, 0, 0.0, 0.0, 0.0}, {2, 1, -5.0, 0.0, 0.0}, {3, 0, -2.0, 0.0, 1.5},
                        {2, 0, 0.0, -2.0, 0.0}, {2, 0, 1.0, 0.0, 0.0},  {1, 0, -30.0, 0.0, 0.0}};
    for (const Row &w : rows) {
        const Moments two = run(w.model, w.stat, w.c, w.c0, w.g0, 2);
        const Moments three = run(w.model, w.stat, w.c, w.c0, w.g0, 3);
        ASSERT_EQ(two.status, 0) << two.msg;
        ASSERT_EQ(three.status, 0) << three.msg;
        for (int k = 0; k < 2; ++k) {  // the same circles: identical doubles
            EXPECT_EQ(two.m[k], three.m[k]) << "model " << w.model << " c " << w.c << " k " << k + 1;
            EXPECT_EQ(two.e[k], three.e[k]) << "model " << w.model << " c " << w.c << " k " << k + 1;
        }
        double mean = 0.0;
        char msg[512] = {0};
        ASSERT_EQ(urq_moments(w.model, w.c, w.c0, w.g0, w.stat, 1, &mean, nullptr, msg, sizeof msg), 0) << msg;
        EXPECT_EQ(mean, two.m[0]);
    }
}

// The 64-point circle gives sum over m = k mod 64 of a_m r^m: from order 64 on the lower coefficients
// alias in, so those orders are NaN; the lower ones are untouched.
TEST(Moments, OrdersBeyondTheCircleAreNaN) {
    const Moments two = run(1, 0, -5.0, 0.0, 0.0, 2), many = run(1, 0, -5.0, 0.0, 0.0, 66);
    ASSERT_EQ(many.status, 0) << many.msg;
    EXPECT_EQ(many.m[0], two.m[0]);
    EXPECT_EQ(many.m[1], two.m[1]);
    EXPECT_TRUE(std::isfinite(many.m[62]));
    for (int k = 63; k < 66; ++k) {
        EXPECT_TRUE(std::isnan(many.m[k])) << "order " << k + 1;
        EXPECT_TRUE(std::isnan(many.e[k])) << "order " << k + 1;
    }
    double untouched = 7.0;
    char msg[512] = {0};
    EXPECT_EQ(urq_moments(1, 0.0, 0.0, 0.0, 0, 0, &untouched, &untouched, msg, sizeof msg), 0);
    EXPECT_EQ(untouched, 7.0);
}

TEST(Moments, FailuresReportTheirMessagesAndWriteNothing) {
    struct Row {
        int model, stat;
        double c, c0, g0;
        const char *msg;
    };
    const Row rows[] = {
        {4, 0, 0.0, 0.0, 0.0, "the moments are not available for the GLS-detrended case (model 4)"},
        {4, 0, -10.0, 2.0, 0.0, "the moments are not available for the GLS-detrended case (model 4)"},
        // far above the unit root D(0, t) has no zero that the t_* search can reach
        {1, 0, 400.0, 0.0, 0.0, "moments: no zero of D(0, t) was found (t_*), c = 400"},
        {2, 0, 400.0, 1.0, 0.0, "moments: no zero of D(0, t) was found (t_*), c = 400"},
        // the argument checks come first
        {4, 1, -5.0, 0.0, 0.0, "the GLS-detrended case (model 4) has a zero start only"},
        {0, 0, 0.0, 0.0, 0.0,
         "model must be 1, 2, 3 or 4 (no deterministic terms, intercept, intercept and trend, GLS-detrended "
         "trend)"},
        {1, 0, NAN, 0.0, 0.0, "c must be a finite real scalar"},
    };
    for (const Row &w : rows) {
        double m[2] = {7.0, 7.0}, e[2] = {7.0, 7.0};
        char msg[512] = {0};
        EXPECT_EQ(urq_moments(w.model, w.c, w.c0, w.g0, w.stat, 2, m, e, msg, sizeof msg), 1);
        EXPECT_STREQ(msg, w.msg);
        EXPECT_TRUE(m[0] == 7.0 && m[1] == 7.0 && e[0] == 7.0 && e[1] == 7.0);
    }
}

}  // namespace
