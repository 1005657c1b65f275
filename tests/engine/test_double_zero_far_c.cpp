// The zero-start double integral for c far below -100, where the law of S narrows around -sqrt(-c/2)
// and the inner contour integrals need more trapezoid steps than near the unit root. Checked against
// the single integral for c0 = 0 (an independent method) across the law, in cases DU and DT and both
// kinds; against an Edgeworth series built from the exact moments of S (independent of both integrals);
// and in verified mode, whose re-check of small tail values by the double integral must not replace a
// right value by a wrong one.
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

double dist_at(int kind, int method, int model, double c, double x, int verified = 0) {
    urq_double_opts d;
    urq_double_defaults(&d);
    d.verified = verified;
    double out = std::nan("");
    char msg[256] = "";
    const int rc = urq_dist(kind, 1, &x, model, c, 0.0, 0.0, 0, method, nullptr, &d, &out, nullptr, msg,
                            sizeof msg);
    EXPECT_EQ(rc, 0) << msg;
    return out;
}

struct FarCase {
    int model;
    double c;
    double dx;  // x = -sqrt(-c/2) + dx: the bulk of the law lies within about +-2.5 of dx = 0
};

// The two integrals measured within 1.2e-11 of each other at these points; 1e-10 is the accuracy both
// claim. With the near-unit-root inner step count the double integral missed by 4.7e-10 (c = -150) up
// to 1.1e-3 (c = -550) at the centre of the law.
TEST(DoubleZeroFarCSweep, AgreesWithSingleIntegralAcrossTheLaw) {
    const FarCase cases[] = {
        {2, -150.0, -0.3}, {2, -200.0, -0.3}, {2, -300.0, 0.0}, {2, -400.0, 0.5},
        {2, -550.0, -1.5}, {2, -550.0, -0.4}, {2, -550.0, -0.3}, {2, -550.0, 0.1}, {2, -550.0, 0.6},
        {3, -550.0, -1.0}, {3, -550.0, -0.3}, {3, -550.0, 0.4},
    };
    for (const FarCase &k : cases) {
        const double x = -std::sqrt(-k.c / 2.0) + k.dx;
        for (int kind : {1, 2}) {
            const double s = dist_at(kind, 1, k.model, k.c, x);
            const double d = dist_at(kind, 2, k.model, k.c, x);
            EXPECT_NEAR(d, s, 1e-10) << "model " << k.model << " c " << k.c << " x " << x << " kind " << kind;
        }
    }
}

// F(-17) of case DU at c = -550 from the Edgeworth series to order n^-1 in the standardised cumulants
// k3, k4 of S (from urq_moments, errors below 1e-8 relative). The skewness is -0.089 and the excess
// kurtosis 0.011, so the omitted terms (k5, k3*k4, k3^3) are below 1e-6 here (the series gives
// 0.22746548, the integrals 0.22746486); 5e-6 separates the right value from the 8e-4 fault.
TEST(DoubleZeroFarC, MatchesEdgeworthSeriesOfTheExactMoments) {
    const double c = -550.0, x = -17.0;
    double m[4], e[4];
    char msg[256] = "";
    ASSERT_EQ(urq_moments(2, c, 0.0, 0.0, 0, 4, m, e, msg, sizeof msg), 0) << msg;
    const double mu = m[0];
    const double k2 = m[1] - mu * mu;
    const double c3 = m[2] - 3.0 * mu * m[1] + 2.0 * mu * mu * mu;
    const double c4 = m[3] - 4.0 * mu * m[2] + 6.0 * mu * mu * m[1] - 3.0 * mu * mu * mu * mu;
    const double sd = std::sqrt(k2), g1 = c3 / (sd * sd * sd), g2 = (c4 - 3.0 * k2 * k2) / (k2 * k2);
    const double z = (x - mu) / sd;
    const double Phi = 0.5 * std::erfc(-z / std::sqrt(2.0));
    const double phi = std::exp(-0.5 * z * z) / std::sqrt(2.0 * M_PI);
    const double he2 = z * z - 1.0, he3 = z * z * z - 3.0 * z, he5 = z * z * z * z * z - 10.0 * z * z * z + 15.0 * z;
    const double F = Phi - phi * (g1 / 6.0 * he2 + g2 / 24.0 * he3 + g1 * g1 / 72.0 * he5);
    EXPECT_NEAR(dist_at(2, 1, 2, c, x), F, 5e-6);
    EXPECT_NEAR(dist_at(2, 2, 2, c, x), F, 5e-6);
}

// Verified mode sends single-integral values below 1e-3 to the double integral and takes its value when
// the double integral does not flag it; both must then be the right value (1e-10 as above), in the
// lower tail of case DU at c = -550 where the fault was 8e-8 (x = -19) relative to 4.3e-6.
TEST(DoubleZeroFarC, VerifiedRecheckKeepsTheTailValues) {
    const double c = -550.0;
    for (double x : {-19.0, -18.6}) {
        for (int kind : {1, 2}) {
            const double s = dist_at(kind, 1, 2, c, x);
            EXPECT_NEAR(dist_at(kind, 0, 2, c, x, 1), s, 1e-10 * std::fmax(1.0, s)) << x << " kind " << kind;
        }
    }
}

}  // namespace
