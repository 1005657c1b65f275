// The general single integral against independent values: P(S <= 0) = P(A − c0·B <= 0) in case DK with
// c0 != 0 and a fixed start g0 != 0, by Gil-Pelaez inversion of the characteristic function that Girsanov's
// theorem gives in closed form (mpmath: fixtures/gen_general_x0.py -> general_x0.txt), and the
// distribution function at points x != 0 against a Monte Carlo of the discrete Dickey–Fuller t-statistic
// with c0 != 0 (cases DK, DU) and with g0 != 0 (DK, DU, DT) (fixtures/general_mc.cpp -> general_mc.txt).
#include <gtest/gtest.h>

#include "fixture.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "urquel.h"

namespace {

double cdf(int model, double c, double c0, double g0, double x) {
    urq_single_opts o;
    urq_single_defaults(&o);
    return urq_single_value_gen(2, x, model, c, c0, g0, 0, &o);
}

TEST(GeneralExact, GilPelaezAtZero) {
    // The reference has 20 digits; 1e-11 is the accuracy the line integral is built for.
    int rows = 0;
    double worst = 0.0;
    for (const std::string &line : fixture_lines("general_x0.txt")) {
        std::istringstream is(line);
        double c, c0, g0, p;
        is >> c >> c0 >> g0 >> p;
        const double F = cdf(1, c, c0, g0, 0.0);
        EXPECT_NEAR(F, p, 1e-11) << "DK c=" << c << " c0=" << c0 << " g0=" << g0;
        worst = std::fmax(worst, std::fabs(F - p));
        ++rows;
    }
    EXPECT_GE(rows, 5) << "missing or short fixture general_x0.txt";
    std::printf("worst |F(0) - exact| = %.2e over %d rows\n", worst, rows);
}

TEST(GeneralExactSweep, MonteCarloOfTheDiscreteStatistic) {
    // Rows come in pairs T, T/2 for each (model, c, c0, g0, x). The discretisation bias of the Monte
    // Carlo estimate falls like 1/T (at T = 1000 it is up to 29 standard errors in case DT with g0 = 1.5),
    // so the estimates are extrapolated: F_ext = 2·F_T − F_(T/2), whose standard error is about √5 times
    // that of F_T (sqrt(F(1 − F)/N) each). |F − F_ext| <= 4 standard errors of F_ext.
    using Key = std::tuple<int, double, double, double, double>;
    std::map<Key, std::map<int, std::pair<double, long>>> mc;
    for (const std::string &line : fixture_lines("general_mc.txt")) {
        std::istringstream is(line);
        int model, T;
        long N;
        double c, c0, g0, x, F;
        is >> model >> c >> c0 >> g0 >> T >> N >> x >> F;
        mc[Key(model, c, c0, g0, x)][T] = {F, N};
    }
    EXPECT_GE(mc.size(), 20u) << "missing or short fixture general_mc.txt";
    double worst = 0.0;
    for (const auto &kv : mc) {
        ASSERT_EQ(kv.second.size(), 2u);
        const auto &lo = kv.second.begin()->second, &hi = kv.second.rbegin()->second;  // T/2, T
        const auto [model, c, c0, g0, x] = kv.first;
        const double F = cdf(model, c, c0, g0, x);
        const double se = std::sqrt(5.0 * std::fmax(hi.first * (1 - hi.first), 1e-12) / hi.second);
        const double ext = 2.0 * hi.first - lo.first;
        EXPECT_LE(std::fabs(F - ext), 4 * se)
            << "model " << model << " c=" << c << " c0=" << c0 << " g0=" << g0 << " x=" << x << ": F = " << F
            << ", extrapolated Monte Carlo " << ext << " (T: " << hi.first << ", T/2: " << lo.first << ", se "
            << se << ")";
        worst = std::fmax(worst, std::fabs(F - ext) / se);
    }
    std::printf("largest |F - F_ext| / se(F_ext) = %.2f\n", worst);
}

}  // namespace
