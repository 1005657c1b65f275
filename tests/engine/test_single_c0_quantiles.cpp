// Quantiles of the Dickey–Fuller t-statistic at c = 0 (zero start), found by a root search on the
// distribution function of the single integral, against the published asymptotic critical values:
// Fuller's table (W. A. Fuller, Introduction to Statistical Time Series, 1976, Table 8.5.2, two decimals)
// and MacKinnon's response-surface limits (J. G. MacKinnon, "Critical values for cointegration tests",
// Queen's Economics Department Working Paper 1227, 2010, Table 2, N = 1) for DK, DU, DT, and the
// large-sample DF-GLS values (Elliott, Rothenberg and Stock, Econometrica 64, 1996) for DG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "urquel.h"

namespace {

double cdf(int model, double x) {
    urq_single_opts o;
    urq_single_defaults(&o);
    return urq_single_value_c0(2, x, model, 0.0, 0, &o);
}

// F(q) = p by the Illinois variant of regula falsi on [-6, 4], to 1e-7 in q.
double quantile(int model, double p) {
    double a = -6.0, b = 4.0, fa = cdf(model, a) - p, fb = cdf(model, b) - p;
    int side = 0;
    for (int it = 0; it < 100 && b - a > 1e-7; ++it) {
        const double q = (a * fb - b * fa) / (fb - fa);
        const double fq = cdf(model, q) - p;
        if ((fq > 0) == (fb > 0)) {
            b = q;
            fb = fq;
            if (side == -1) fa /= 2;
            side = -1;
        } else {
            a = q;
            fa = fq;
            if (side == +1) fb /= 2;
            side = +1;
        }
        if (fq == 0) return q;
    }
    return (a + b) / 2;
}

struct Row {
    const char *name;
    int model;
    double p, published, tol;
};

// Fuller's values are rounded to two decimals and simulated: ±0.01, except his outermost DK values: his
// 1% value −2.58 lies 0.014 from MacKinnon's −2.56574 (which the engine matches to 1e-4), so the
// simulation error of those two entries exceeds the rounding and they get ±0.02. MacKinnon's limits:
// ±0.003. DF-GLS (trend case, large-T simulations extrapolated): ±0.003.
const Row kRows[] = {
    {"DK", 1, 0.01, -2.58, 0.02},     {"DK", 1, 0.025, -2.23, 0.01},   {"DK", 1, 0.05, -1.95, 0.01},
    {"DK", 1, 0.10, -1.62, 0.01},     {"DK", 1, 0.90, 0.89, 0.01},     {"DK", 1, 0.95, 1.28, 0.01},
    {"DK", 1, 0.975, 1.62, 0.01},     {"DK", 1, 0.99, 2.00, 0.02},
    {"DU", 2, 0.01, -3.43, 0.01},     {"DU", 2, 0.025, -3.12, 0.01},   {"DU", 2, 0.05, -2.86, 0.01},
    {"DU", 2, 0.10, -2.57, 0.01},     {"DU", 2, 0.90, -0.44, 0.01},    {"DU", 2, 0.95, -0.07, 0.01},
    {"DU", 2, 0.975, 0.23, 0.01},     {"DU", 2, 0.99, 0.60, 0.01},
    {"DT", 3, 0.01, -3.96, 0.01},     {"DT", 3, 0.025, -3.66, 0.01},   {"DT", 3, 0.05, -3.41, 0.01},
    {"DT", 3, 0.10, -3.12, 0.01},     {"DT", 3, 0.90, -1.25, 0.01},    {"DT", 3, 0.95, -0.94, 0.01},
    {"DT", 3, 0.975, -0.66, 0.01},    {"DT", 3, 0.99, -0.33, 0.01},
    {"DK", 1, 0.01, -2.56574, 0.003}, {"DK", 1, 0.05, -1.94100, 0.003}, {"DK", 1, 0.10, -1.61682, 0.003},
    {"DU", 2, 0.01, -3.43035, 0.003}, {"DU", 2, 0.05, -2.86154, 0.003}, {"DU", 2, 0.10, -2.56677, 0.003},
    {"DT", 3, 0.01, -3.95877, 0.003}, {"DT", 3, 0.05, -3.41049, 0.003}, {"DT", 3, 0.10, -3.12705, 0.003},
    {"DG", 4, 0.01, -3.407, 0.003},   {"DG", 4, 0.05, -2.847, 0.003},   {"DG", 4, 0.10, -2.559, 0.003},
};

TEST(SingleC0QuantilesSweep, PublishedCriticalValues) {
    double worst = 0.0;
    const Row *wr = nullptr;
    double wq = 0.0;
    for (const Row &r : kRows) {
        const double q = quantile(r.model, r.p);
        EXPECT_NEAR(q, r.published, r.tol) << r.name << " p=" << r.p;
        const double rel = std::fabs(q - r.published) / r.tol;
        std::printf("%s p=%-5g quantile %.5f published %g\n", r.name, r.p, q, r.published);
        if (!(rel <= worst)) {
            worst = rel;
            wr = &r;
            wq = q;
        }
    }
    if (wr) std::printf("worst: %s p=%g quantile %.5f published %g (%.2f of tolerance)\n", wr->name, wr->p, wq,
                        wr->published, worst);
}

}  // namespace
