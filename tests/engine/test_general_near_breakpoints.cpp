// The general single integral where the geometry of the quadratic Q(u) = c0·u² + x·u + d is at its most
// delicate, against the double integral (or the contour method for a fixed start of vanishing size) and
// against the identity F(b) − F(a) = ∫ f. Three things happen there:
//   - the ray from a zero of Q, clamped to 80° from the axis, sees a slope that changes sign at one node
//     t of the line; just past it the rule "stop at the minimum of λ" shrank the ray to nothing and a
//     segment with linear nodes ended on the singularity of the density (case DK, c = 1, c0 = −0.3: the
//     first Filon panel of p0 holds that node for x just below 1.2; DT, c = 0, c0 = 2, x = −2.001);
//   - two zeros of Q close together (DT near its double zero x = −2): the demodulated breakpoint part
//     still turns by |p1² − p0²| per unit of v far out on the line, where the panels are one per octave;
//   - the same two zeros within the Gaussian's reach of the unbounded piece, where the Gaussian sum
//     passes the branch point behind its start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "urquel.h"

namespace {

double single(int kind, int model, double c, double c0, double x) {
    return urq_single_value_gen(kind, x, model, c, c0, 0.0, 0, nullptr);
}

// method 0 (automatic), 2 (double integral) or 3 (contour, with the start g0) through the driver.
double other(int method, int kind, int model, double c, double c0, double g0, double x) {
    double v = NAN;
    int count = 0;
    char msg[512] = {0};
    EXPECT_EQ(urq_dist(kind, 1, &x, model, c, c0, g0, 0, method, nullptr, nullptr, &v, &count, msg, sizeof msg),
              0)
        << msg;
    return v;
}

struct Row {
    const char *what;
    int model;
    double c, c0, x;
    int ref;     // 2: double integral; 3: contour method with g0 = 1e-6
    double tol;  // see below
    double ref_x;  // where the reference is taken: x, or the next double below the double zero
};

// Density rows. The double integral agrees with the single one to 5e-14 on both sides of these points
// (DK) and to 1e-13 down to x = −2 − 1e-4 (DT); 1e-12 leaves a margin of ten over that and is still
// 300 times below the smallest fault (3.8e-10 at x = 1.199; 6e-10 at x = −2.01). Right at the double zero
// the double integral is itself off (by 1.5e-9 from its own value 4e-16 away), and so is the contour
// method; there the reference is the contour method with g0 = 1e-6 at the next double below −2, where Q
// has two zeros 1e-8 apart: the start moves the density by about g0² = 1e-12, the contours are refined
// to agree to 1e-10, and over 4e-16 the density (linear on that side, slope ~1) moves by nothing: 2e-11.
// The single integral was 5.5e-7 off at the double zero. In case DU the contour method itself drifts
// there (1e-10 at the next double below −2, 3e-9 at −2): 3e-10, against a fault of 1.4e-6.
const Row kRows[] = {
    {"DK below the turn of the clamped ray", 1, 1.0, -0.3, 1.199, 2, 1e-12, 1.199},
    {"DK closer", 1, 1.0, -0.3, 1.1999, 2, 1e-12, 1.1999},
    {"DK at the point", 1, 1.0, -0.3, 1.2, 2, 1e-12, 1.2},
    {"DK above", 1, 1.0, -0.3, 1.2001, 2, 1e-12, 1.2001},
    {"DT two zeros 0.1 apart", 3, 0.0, 2.0, -2.01, 2, 1e-12, -2.01},
    {"DT two zeros 0.03 apart", 3, 0.0, 2.0, -2.001, 2, 1e-12, -2.001},
    {"DT two zeros 0.01 apart", 3, 0.0, 2.0, -2.0001, 2, 1e-12, -2.0001},
    {"DT two zeros 1e-8 apart", 3, 0.0, 2.0, -2.0000000000000004, 3, 2e-11, -2.0000000000000004},
    {"DT the double zero", 3, 0.0, 2.0, -2.0, 3, 2e-11, -2.0000000000000004},
    {"DT complex zeros, vertex", 3, 0.0, 2.0, -1.999, 2, 1e-12, -1.999},
    {"DU two zeros 0.045 apart", 2, 0.0, 2.0, -2.002, 2, 1e-12, -2.002},
    {"DU two zeros 0.01 apart", 2, 0.0, 2.0, -2.0001, 3, 2e-11, -2.0001},
    {"DU the double zero", 2, 0.0, 2.0, -2.0, 3, 3e-10, -2.0000000000000004},
};

TEST(GeneralNearBreakpoints, DensityAgainstSecondMethod) {
    for (const Row &r : kRows) {
        const double v = single(1, r.model, r.c, r.c0, r.x);
        const double ref = r.ref == 2 ? other(2, 1, r.model, r.c, r.c0, 0.0, r.ref_x)
                                      : other(3, 1, r.model, r.c, r.c0, 1e-6, r.ref_x);
        EXPECT_NEAR(v, ref, r.tol) << r.what << " x=" << r.x;
    }
}

// The driver's automatic choice at the double zero itself: the single integral, since the double integral
// is off there (DU: 1.1e-7, with its own estimate 6e-7; DT: 2.7e-9, status 2). References and tolerances
// as for the rows above.
TEST(GeneralNearBreakpoints, AutomaticChoiceAtTheDoubleZero) {
    const double below = -2.0000000000000004;
    for (int model : {2, 3}) {
        const double v = other(0, 1, model, 0.0, 2.0, 0.0, -2.0);
        const double ref = other(3, 1, model, 0.0, 2.0, 1e-6, below);
        EXPECT_NEAR(v, ref, model == 2 ? 3e-10 : 2e-11) << "model " << model;
    }
}

TEST(GeneralNearBreakpoints, DistributionIsTheIntegralOfTheDensity) {
    // F(1.2) − F(1.19) against 8-point Gauss–Legendre over the density, which is analytic there: the rule's
    // error is ~(0.005·max|f'|)^16, nil; each value is good to ~5e-14, so 1e-12. The distribution function
    // at x = 1.2 was 3.1e-8 off, its density 1.8e-7.
    static const double gx[] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
    static const double gw[] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
    const double a = 1.19, b = 1.2, m = 0.5 * (a + b), h = 0.5 * (b - a);
    double integral = 0.0;
    for (int i = 0; i < 4; ++i)
        for (double s : {-1.0, 1.0}) integral += gw[i] * h * single(1, 1, 1.0, -0.3, m + s * h * gx[i]);
    const double dF = single(2, 1, 1.0, -0.3, b) - single(2, 1, 1.0, -0.3, a);
    EXPECT_NEAR(dF, integral, 1e-12);
}

// Method 1 and a second method over a list of points: the largest difference.
double worst_gap(int kind, int model, double c, double c0, const std::vector<double> &x, int method, double g0) {
    const int n = static_cast<int>(x.size());
    std::vector<double> a(x.size()), b(x.size());
    char msg[512] = {0};
    int count = 0;
    EXPECT_EQ(urq_single(kind, n, x.data(), model, c, c0, 0.0, 0, nullptr, a.data(), msg, sizeof msg), 0) << msg;
    EXPECT_EQ(urq_dist(kind, n, x.data(), model, c, c0, g0, 0, method, nullptr, nullptr, b.data(), &count, msg,
                       sizeof msg),
              0)
        << msg;
    double worst = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = std::fabs(a[i] - b[i]);
        EXPECT_TRUE(d <= 1.0) << "x=" << x[i] << " single " << a[i] << " other " << b[i];
        if (!(d <= worst)) worst = d;
    }
    return worst;
}

TEST(GeneralNearBreakpointsSweep, AcrossTheTurnOfTheClampedRay) {
    // Case DK, c = 1, c0 = −0.3, every 5e-4 over [1.19, 1.21]: each x puts the Gauss nodes of the first
    // Filon panel elsewhere relative to the turn. The double integral is good to 5e-14 here: 1e-12.
    std::vector<double> x;
    for (int i = 0; i <= 40; ++i) x.push_back(1.19 + 5e-4 * i);
    const double w = worst_gap(1, 1, 1.0, -0.3, x, 2, 0.0);
    EXPECT_LT(w, 1e-12);
    std::printf("DK c=1 c0=-0.3 density over [1.19, 1.21]: worst |single - double| = %.2e\n", w);
}

TEST(GeneralNearBreakpointsSweep, TowardsTheDoubleZero) {
    // Cases DU and DT, c = 0, c0 = 2: x = −2 − 0.2·2^(−k), k = 0..16, the two zeros of Q from 0.3 to
    // 0.0028 apart. Densities against the contour method with g0 = 1e-6 (start effect ~1e-12, contours
    // refined to agree to 1e-10): 2e-11. The distribution function of DT against the double integral,
    // which agrees to 2e-14 there: 1e-12 (the single integral was off by up to 3.9e-9 near x = −2.003).
    std::vector<double> x;
    for (int k = 0; k <= 16; ++k) x.push_back(-2.0 - 0.2 * std::ldexp(1.0, -k));
    for (int model : {2, 3}) {
        const double w = worst_gap(1, model, 0.0, 2.0, x, 3, 1e-6);
        EXPECT_LT(w, 2e-11) << "model " << model;
        std::printf("model %d c=0 c0=2 density towards x=-2: worst |single - contour| = %.2e\n", model, w);
    }
    const double w = worst_gap(2, 3, 0.0, 2.0, x, 2, 0.0);
    EXPECT_LT(w, 1e-12);
    std::printf("DT c=0 c0=2 distribution towards x=-2: worst |single - double| = %.2e\n", w);
}

}  // namespace
