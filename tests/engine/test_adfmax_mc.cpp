// The ADFmax distribution function against a simulation of the discrete statistic, the larger of the
// forward and time-reversed Dickey–Fuller t-ratios (fixtures/adfmax_mc.txt, made by fixtures/adfmax_mc.cpp
// with T = 1000 steps and 2e6 paths per case; the fixture's comments define the reversed statistic and
// derive its limit). Models 2 and 3, the zero start at c = 0 and c = −5 and the stationary start at c = −5.
// Each value must lie within four standard errors of the simulated fraction plus the discretisation bias,
// which the same paths aggregated to T/2 steps show (the bias is about proportional to 1/T, so the change
// from T/2 to T is about the bias left at T). The 1 %, 5 % and 10 % quantiles are checked in probability:
// the engine's distribution function at the simulated quantile must be within four binomial standard errors
// sqrt(p(1 − p)/N) of p, plus the bias, the change of the engine's value between the T/2 and T quantiles.
#include "urquel.h"

#include "fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

double adfmax_cdf(int model, int stat, double c, double x) {
    double v = NAN;
    urq_double_rec r{};
    char msg[512] = {0};
    EXPECT_EQ(urq_adfmax(2, 1, &x, model, c, stat, nullptr, &v, &r, msg, sizeof msg), 0) << msg;
    EXPECT_EQ(r.status, 0) << "model " << model << " stat " << stat << " c " << c << " x " << x;
    return v;
}

TEST(AdfmaxMonteCarloSweep, DistributionFunctionAndQuantiles) {
    int nf = 0, nq = 0;
    double worst = 0.0;
    std::string where;
    auto note = [&](double dev, double tol, const char *what) {
        if (dev / tol > worst) {
            worst = dev / tol;
            where = what;
        }
    };
    for (const std::string &line : fixture_lines("adfmax_mc.txt")) {
        std::istringstream in(line);
        std::string tag;
        int model, stat;
        double c;
        in >> tag >> model >> stat >> c;
        char b[200];
        if (tag == "F") {
            double x, F, se, Fhalf, se_d;
            in >> x >> F >> se >> Fhalf >> se_d;
            ASSERT_TRUE(in) << line;
            ++nf;
            const double v = adfmax_cdf(model, stat, c, x);
            const double bias = std::fabs(F - Fhalf), tol = 4.0 * se + bias;
            std::snprintf(b, sizeof b, "model %d stat %d c %g x %g: engine %.6f, simulated %.6f (se %.6f, T/2 %.6f)",
                          model, stat, c, x, v, F, se, Fhalf);
            EXPECT_LE(std::fabs(v - F), tol) << b;
            note(std::fabs(v - F), tol, b);
            // The value extrapolated from T/2 and T (2·F_T − F_(T/2)) is closer still: within four of its
            // standard errors (sqrt(se² + 4·se_d²)) plus a fifth of the T/2-to-T change (the 1/T² remainder).
            const double extra = 2.0 * F - Fhalf;
            EXPECT_LE(std::fabs(v - extra), 4.0 * std::sqrt(se * se + 4.0 * se_d * se_d) + 0.2 * bias) << b;
        } else if (tag == "Q") {
            double p, q, qhalf;
            long N;
            in >> p >> q >> qhalf >> N;
            ASSERT_TRUE(in) << line;
            ++nq;
            const double Fq = adfmax_cdf(model, stat, c, q), Fh = adfmax_cdf(model, stat, c, qhalf);
            const double tol = 4.0 * std::sqrt(p * (1.0 - p) / static_cast<double>(N)) + std::fabs(Fq - Fh);
            std::snprintf(b, sizeof b, "model %d stat %d c %g: simulated %g quantile %.5f (T/2 %.5f), engine F %.6f",
                          model, stat, c, p, q, qhalf, Fq);
            EXPECT_LE(std::fabs(Fq - p), tol) << b;
            note(std::fabs(Fq - p), tol, b);
        }
    }
    EXPECT_EQ(nf, 36);
    EXPECT_EQ(nq, 18);
    std::printf("worst row (%.2f of its tolerance): %s\n", worst, where.c_str());
}

}  // namespace
