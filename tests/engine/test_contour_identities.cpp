// The contour method against references that do not use it: the density is the derivative of the
// distribution function (an eighth-order central difference of the distribution function); the
// distribution function tends to 0 and 1 in the tails; as g0 → 0 the values tend to those of the zero-start
// single integral (urq_single_value_c0, c0 = 0); and the density's first moments, by Gauss–Legendre
// quadrature over the body of the law, are the moments of urq_moments (Cauchy circles of the transform).
#include "urquel.h"

#include "contour_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Case = ContourCase;

// Values with both levels; each must be confirmed (flag 0).
std::vector<double> values(const Case &k, int kind, const std::vector<double> &x) {
    const int n = static_cast<int>(x.size());
    std::vector<double> v(n), err(n);
    std::vector<int> flag(n), nodes(n);
    char msg[512] = {0};
    EXPECT_EQ(urq_contour(kind, n, x.data(), k.model, k.c, k.c0, k.g0, 1, v.data(), err.data(), flag.data(),
                          nodes.data(), msg, sizeof msg),
              0)
        << msg;
    for (int i = 0; i < n; ++i) EXPECT_EQ(flag[i], 0) << name(k) << " kind " << kind << " x " << x[i];
    return v;
}

// |f(x) − F'(x)| with F' by the eighth-order central difference of step h: truncation ~h⁸·F⁽⁹⁾/630
// (below 1e-10 for h = sd/12 on these laws), rounding ~3·(error of F)/h.
double derivative_gap(const Case &k, double x, double h) {
    static const double w[4] = {4.0 / 5.0, -1.0 / 5.0, 4.0 / 105.0, -1.0 / 280.0};
    std::vector<double> xs;
    for (int j = 1; j <= 4; ++j) {
        xs.push_back(x + j * h);
        xs.push_back(x - j * h);
    }
    const std::vector<double> F = values(k, 2, xs);
    double d = 0.0;
    for (int j = 0; j < 4; ++j) d += w[j] * (F[2 * j] - F[2 * j + 1]);
    d /= h;
    return std::abs(values(k, 1, {x})[0] - d);
}

// Where Q(u) = c0·u² + x·u + 1/2 has a double positive zero (x = −sqrt(2·c0), c0 > 0) the law of the
// statistic inherits the logarithmic singularity of the numerator's density at 0: its density is
// continuous there but its derivative is not bounded, so no difference quotient of the distribution
// function converges at the rate assumed. Stencils reaching that point are skipped.
bool near_tangency(const Case &k, double x, double h) {
    return k.c0 > 0.0 && std::abs(x + std::sqrt(2.0 * k.c0)) < 5.0 * h;
}

TEST(ContourIdentities, DensityIsTheDerivative) {
    const Case k{2, -5.0, 2.0, 1.0};
    double m = 0.0, sd = 0.0;
    mean_sd(k, &m, &sd);
    // 1e-9: the levels agree to 1e-10, which the difference quotient multiplies by about 3/h ≈ 50.
    EXPECT_LT(derivative_gap(k, m - 0.5 * sd, sd / 12.0), 1e-9);
}

TEST(ContourIdentitiesSweep, DensityIsTheDerivative) {
    const Case cases[] = {{2, -30.0, -10.0, 1.5}, {2, 1.0, 2.0, 0.5}, {3, -10.0, -3.0, 2.5}, {3, 2.0, 0.0, 3.0}};
    double worst = 0.0;
    int skipped = 0;
    std::string where;
    for (const Case &k : cases) {
        double m = 0.0, sd = 0.0;
        mean_sd(k, &m, &sd);
        for (double s : {-1.5, 0.3, 1.2}) {
            if (near_tangency(k, m + s * sd, sd / 12.0)) {
                ++skipped;
                continue;
            }
            const double g = derivative_gap(k, m + s * sd, sd / 12.0);
            EXPECT_LT(g, 1e-9) << name(k) << " at mean + " << s << " sd";
            if (g > worst) {
                worst = g;
                where = name(k) + " at mean + " + std::to_string(s) + " sd";
            }
        }
    }
    EXPECT_EQ(skipped, 1);  // DU c = 1, c0 = 2 at mean + 0.3 sd: the stencil reaches x = -2
    std::printf("largest |f - F'|: %.2e (%s)\n", worst, where.c_str());
}

// Far outside the body of the law (14 standard deviations) the distribution function is 0 or 1 and the
// density 0, to the 1e-10 to which the levels agree.
TEST(ContourIdentities, TailLimits) {
    for (const Case &k : {Case{2, -10.0, 0.0, 1.5}, Case{3, 1.0, -2.0, 2.0}}) {
        double m = 0.0, sd = 0.0;
        mean_sd(k, &m, &sd);
        const std::vector<double> x = {m - 14.0 * sd, m + 14.0 * sd};
        if (k.model == 2) {
            const std::vector<double> F = values(k, 2, x);
            EXPECT_NEAR(F[0], 0.0, 1e-10) << name(k);
            EXPECT_NEAR(F[1], 1.0, 1e-10) << name(k);
        } else {
            const std::vector<double> f = values(k, 1, x);
            EXPECT_NEAR(f[0], 0.0, 1e-10) << name(k);
            EXPECT_NEAR(f[1], 0.0, 1e-10) << name(k);
        }
    }
}

// g0 = 1e-5 changes the law by O(g0²) = 1e-10: the values must be those of the zero start, which the single
// integral computes by a different inversion (a vertical line and inner integrals over u along rays).
// Returns the largest difference.
double zero_start_gap(int model, double c, int kind, const std::vector<double> &s) {
    const Case k{model, c, 0.0, 1e-5};
    double m = 0.0, sd = 0.0;
    mean_sd(k, &m, &sd);
    std::vector<double> x;
    for (double v : s) x.push_back(m + v * sd);
    const std::vector<double> v = values(k, kind, x);
    double worst = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double ref = urq_single_value_c0(kind, x[i], model, c, 0, nullptr);
        // both methods are accurate to about 1e-10; the start adds ~1e-10
        EXPECT_NEAR(v[i], ref, 1e-9) << name(k) << " kind " << kind << " x " << x[i];
        worst = std::max(worst, std::abs(v[i] - ref));
    }
    return worst;
}

TEST(ContourIdentities, ZeroStartLimit) { zero_start_gap(3, -25.0, 2, {-1.0, 1.0}); }

TEST(ContourIdentitiesSweep, ZeroStartLimit) {
    struct Row {
        int model;
        double c;
    };
    const Row rows[] = {{2, -10.0}, {2, 1.5}, {3, -25.0}, {3, 0.0}};
    double worst = 0.0;
    for (const Row &r : rows)
        for (int kind = 1; kind <= 2; ++kind) worst = std::max(worst, zero_start_gap(r.model, r.c, kind, {-1.5, 0.2, 2.0}));
    std::printf("largest |contour(g0 = 1e-5) - single(g0 = 0)|: %.2e\n", worst);
}

// ∫ x^j f(x) dx, j = 0, 1, 2, by the 120-point Gauss–Legendre rule on mean ± 12 sd (the density is smooth
// and negligible beyond; the rule then integrates it to about 1e-13) against urq_moments.
TEST(ContourIdentitiesSweep, MomentsOfTheDensity) {
    const Case cases[] = {{2, -5.0, 0.0, 1.0}, {3, -20.0, 4.0, 2.0}};
    const int N = 120;
    std::vector<double> y(N), w(N);
    urq_gl_rule(N, y.data(), w.data());
    for (const Case &k : cases) {
        double mo[2], e[2];
        char msg[512];
        ASSERT_EQ(urq_moments(k.model, k.c, k.c0, k.g0, 0, 2, mo, e, msg, sizeof msg), 0) << msg;
        const double sd = std::sqrt(mo[1] - mo[0] * mo[0]);
        const double a = mo[0] - 12.0 * sd, b = mo[0] + 12.0 * sd;
        std::vector<double> x(N);
        for (int i = 0; i < N; ++i) x[i] = a + (b - a) * y[i];
        const std::vector<double> f = values(k, 1, x);
        double s0 = 0.0, s1 = 0.0, s2 = 0.0;
        for (int i = 0; i < N; ++i) {
            const double q = (b - a) * w[i] * f[i];
            s0 += q;
            s1 += q * x[i];
            s2 += q * x[i] * x[i];
        }
        // The levels agree to 1e-10 at each point; the rule's weights sum to b − a ≈ 24 sd.
        EXPECT_NEAR(s0, 1.0, 1e-9) << name(k);
        EXPECT_NEAR(s1, mo[0], 1e-9 * (1.0 + std::abs(mo[0]))) << name(k);
        EXPECT_NEAR(s2, mo[1], 1e-9 * (1.0 + mo[1])) << name(k);
        std::printf("%s: mass - 1 %.1e, mean %.1e, second moment %.1e\n", name(k).c_str(), s0 - 1.0, s1 - mo[0],
                    s2 - mo[1]);
    }
}

}  // namespace
