// The tail path of the stationary start (cases SK, SU, ST, c0 = 0) through urq_double and urq_dist: the
// tail mass against the single integral where that resolves it, against the single integral's density
// integrated between two points (an identity that holds however small the masses are), against a second
// contour through another vertex and other outer segments deep in both tails, across the switch from the
// bulk methods, and out to x = ±40 at c = −5 and −20.
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct Val {
    double v;
    urq_double_rec r;
};

// The double integral of the stationary start at one point.
Val dbl(int kind, double x, int model, double c, const urq_double_opts *o = nullptr) {
    Val out{};
    char msg[256] = {0};
    EXPECT_EQ(urq_double(kind, 1, &x, model, c, 0.0, 0.0, 1, o, &out.v, &out.r, msg, sizeof msg), 0) << msg;
    return out;
}

// urq_dist of the stationary start at the points, by method (1 single, 2 double integral); *flagged the count.
std::vector<double> dist(int kind, const std::vector<double> &x, int model, double c, int method,
                         int *flagged = nullptr) {
    std::vector<double> out(x.size());
    int count = 0;
    char msg[256] = {0};
    EXPECT_EQ(urq_dist(kind, static_cast<int>(x.size()), x.data(), model, c, 0.0, 0.0, 1, method, nullptr, nullptr,
                       out.data(), &count, msg, sizeof msg),
              0)
        << msg;
    if (flagged) *flagged = count;
    return out;
}

std::string where(int model, double c, double x) {
    return "model " + std::to_string(model) + ", c " + std::to_string(c) + ", x " + std::to_string(x);
}

// The tail mass of the tail path (kind 2 below x = 0, kind 3 above) against F from the single integral,
// where F resolves it (masses from 1e-4 down to 1e-12). Tolerance 1e-10 of the mass, the stated accuracy
// of both, plus the single integral's own offset, the same at every x of a case and tail (measured
// against this path and against the integrated density below): about 2.5e-13 in the lower tails at
// c = −5 (1.9e-13 SK, 2.1e-13 SU, 2.5e-13 ST) and 1.5e-15 in the upper ones, allowed 5e-13; up to 2.6e-12
// at c = −20 (ST lower; 8.4e-13 ST upper), allowed 3e-12.
TEST(StartTail, MassAgreesWithTheSingleIntegral) {
    struct Case {
        int model;
        double c, x, offset;
    };
    const Case cases[] = {{1, -5.0, -4.5, 5e-13}, {1, -5.0, -6.0, 5e-13},  {1, -5.0, 2.0, 5e-13},
                          {2, -5.0, -5.0, 5e-13}, {2, -5.0, 2.5, 5e-13},   {3, -5.0, -5.5, 5e-13},
                          {3, -5.0, 2.0, 5e-13},  {1, -20.0, -6.5, 3e-12}, {1, -20.0, 0.5, 3e-12},
                          {2, -20.0, -6.5, 3e-12}, {2, -20.0, 0.5, 3e-12}, {3, -20.0, -6.5, 3e-12},
                          {3, -20.0, 0.5, 3e-12}};
    for (const Case &k : cases) {
        const bool lower = k.x < 0.0;
        const Val T = dbl(lower ? 2 : 3, k.x, k.model, k.c);
        const double F = dist(2, {k.x}, k.model, k.c, 1)[0];
        const double S = lower ? F : 1.0 - F;
        EXPECT_EQ(T.r.status, 0) << where(k.model, k.c, k.x);
        EXPECT_GT(T.v, 1e-12) << where(k.model, k.c, k.x);
        EXPECT_LT(T.v, 1e-4) << where(k.model, k.c, k.x);
        EXPECT_LE(std::fabs(T.v - S), 1e-10 * T.v + k.offset) << where(k.model, k.c, k.x) << ": " << T.v << " " << S;
    }
}

// The identity T(x2) = T(x1) ± ∫ f between the points, f the density by a 24-point Gauss–Legendre rule on
// panels of width 1/8 (the density varies on the scale 1/|x|: the rule is exact to rounding there). The
// density comes from the single integral (method 1) where its absolute error (some 1e-19 in the tails)
// is below 1e-10 of the masses, and deeper from the double integral's bulk method (method 2), which shares
// only the transform's pieces with the tail path and is unflagged at these rows; its error there is
// measured within 8e-11 of the ratio. Deeper (SU at c = −5 below x = −7, f near 1e-10) that density moves by
// 1e-9 of itself with its inner steps (its own estimate says 4e-9), beyond this bound: no row there. Tolerance 2e-10 on the log ratio: 1e-10 for the tail path, the rest
// for the density.
TEST(StartTail, MassesDifferByTheIntegratedDensity) {
    struct Case {
        int model;
        double c, x1, x2;
        int method;
    };
    const Case cases[] = {{1, -5.0, -5.0, -4.5, 1}, {1, -5.0, 2.0, 2.5, 1},  {2, -5.0, -5.5, -5.0, 1},
                          {2, -5.0, 2.0, 2.5, 1},   {3, -5.0, -5.5, -5.0, 1}, {3, -5.0, 2.0, 2.5, 1},
                          {1, -5.0, -7.0, -6.5, 2}, {1, -5.0, 4.0, 4.5, 2},  {2, -5.0, -6.5, -6.0, 2},
                          {2, -5.0, 3.0, 3.5, 2},   {3, -5.0, 3.0, 3.5, 2},  {1, -20.0, 2.5, 3.0, 2}};
    const double *u, *w;
    u = urq_rule(24, &w);
    ASSERT_NE(u, nullptr);
    for (const Case &k : cases) {
        std::vector<double> nodes, weights;
        const int panels = static_cast<int>(std::lround((k.x2 - k.x1) * 8.0));
        const double h = (k.x2 - k.x1) / panels;
        for (int p = 0; p < panels; ++p)
            for (int i = 0; i < 24; ++i) {
                nodes.push_back(k.x1 + h * (p + u[i]));
                weights.push_back(h * w[i]);
            }
        int flagged = -1;
        const std::vector<double> f = dist(1, nodes, k.model, k.c, k.method, &flagged);
        EXPECT_EQ(flagged, 0) << where(k.model, k.c, k.x1);
        double I = 0.0;
        for (size_t i = 0; i < f.size(); ++i) I += weights[i] * f[i];
        const bool lower = k.x2 < 0.0;
        const Val L1 = dbl(lower ? 4 : 5, k.x1, k.model, k.c), L2 = dbl(lower ? 4 : 5, k.x2, k.model, k.c);
        EXPECT_EQ(L1.r.status | L2.r.status, 0) << where(k.model, k.c, k.x1);
        // lower: F(x2) = F(x1) + I; upper: 1 − F(x1) = (1 − F(x2)) + I
        const double lhs = lower ? L2.v - L1.v : L1.v - L2.v;
        const double rhs = lower ? std::log1p(I / std::exp(L1.v)) : std::log1p(I / std::exp(L2.v));
        EXPECT_LE(std::fabs(lhs - rhs), 2e-10) << where(k.model, k.c, k.x1) << ": " << lhs << " " << rhs;
    }
}

// Deep in both tails, down to x = ±40 where the masses are e^(−780) to e^(−1180) (below the double range:
// the logarithms are the values), at c = −5 and −20: status 0, and the same log mass from a second
// evaluation whose every inner integral is cross-checked on a contour through a vertex one saddle width
// further from the pole (its record then carries the contours' disagreement) and from a third with other
// outer segments (order 96, width 1: no node in common). Both to 1e-10 absolute in the logarithm, the
// stated relative accuracy of the mass; the three agree to a few 1e-13 in fact.
TEST(StartTail, FarTailsAgreeOnOtherContoursAndSegments) {
    urq_double_opts ver, seg;
    urq_double_defaults(&ver);
    urq_double_defaults(&seg);
    ver.verified = 1;
    seg.order = 96;
    seg.width = 1.0;
    for (int model = 1; model <= 3; ++model)
        for (double c : {-5.0, -20.0})
            for (double x : {-40.0, -20.0, -10.0, 5.0, 20.0, 40.0}) {
                const int kind = x < 0.0 ? 4 : 5;
                const Val a = dbl(kind, x, model, c), v = dbl(kind, x, model, c, &ver), s = dbl(kind, x, model, c, &seg);
                EXPECT_EQ(a.r.status | v.r.status | s.r.status, 0) << where(model, c, x);
                EXPECT_TRUE(std::isfinite(a.v) && a.v < std::log(1e-4)) << where(model, c, x) << ": " << a.v;
                EXPECT_LE(v.r.err, 1e-10) << where(model, c, x);
                EXPECT_LE(std::fabs(v.v - a.v), 1e-10) << where(model, c, x) << ": " << a.v << " " << v.v;
                EXPECT_LE(std::fabs(s.v - a.v), 1e-10) << where(model, c, x) << ": " << a.v << " " << s.v;
            }
}

// The kinds of one point from the same tail mass, and urq_dist's tail kinds from the tail path whatever the
// method: its log F at x = −40 and log(1 − F) at x = 40 are those of the double integral, where F itself
// has rounded to 0 or 1.
TEST(StartTail, KindsAndMethodsShareTheTailMass) {
    for (int model = 1; model <= 3; ++model) {
        const double c = -20.0;
        for (double x : {-40.0, -8.0, 3.0, 40.0}) {
            const bool lower = x < 0.0;
            const Val T = dbl(lower ? 2 : 3, x, model, c), C = dbl(lower ? 3 : 2, x, model, c);
            const Val LT = dbl(lower ? 4 : 5, x, model, c), LC = dbl(lower ? 5 : 4, x, model, c);
            // the same computation: to rounding
            EXPECT_EQ(T.v, std::exp(LT.v)) << where(model, c, x);
            EXPECT_LE(std::fabs(C.v - (1.0 - T.v)), 1e-16) << where(model, c, x);
            EXPECT_LE(std::fabs(LC.v - std::log1p(-T.v)), 1e-16) << where(model, c, x);
            for (int method : {1, 2}) {
                int flagged = -1;
                const double L = dist(lower ? 4 : 5, {x}, model, c, method, &flagged)[0];
                EXPECT_EQ(flagged, 0) << where(model, c, x) << " method " << method;
                EXPECT_EQ(L, LT.v) << where(model, c, x) << " method " << method;
            }
        }
    }
}

// Across the switch from F to the tail path: urq_dist's log F (single integral above a mass of 1e-4, the
// tail path below) and the double integral's own (its bulk method above an estimated mass of 1e-3) on a
// grid of step 0.02 through both switches, increasing at every step; each step's second difference
// against its neighbours' stays below that of a smooth curve by more than the step a switch may make:
// 5e-13 over a mass of 1e-4 (the single integral's offset) and 5e-12 over 1e-3 (the bulk double
// integral's lower tail is within some 2e-12 of the tail path there).
TEST(StartTail, ContinuousAndMonotoneAcrossTheSwitch) {
    for (int model = 1; model <= 3; ++model) {
        const double c = -5.0;
        // The grid [lo, lo + 1.6] runs from a mass below 1e-5 to one above 2e-3 (checked below).
        const double lo = model == 1 ? -5.2 : model == 2 ? -5.6 : -6.0;
        std::vector<double> x;
        for (int i = 0; i <= 80; ++i) x.push_back(lo + 0.02 * i);
        for (int method : {1, 2}) {
            const std::vector<double> L = dist(4, x, model, c, method);
            EXPECT_LT(L.front(), std::log(1e-5)) << where(model, c, x.front());
            EXPECT_GT(L.back(), std::log(2e-3)) << where(model, c, x.back());
            for (size_t i = 1; i < L.size(); ++i) EXPECT_GT(L[i], L[i - 1]) << where(model, c, x[i]);
            // A switch between i and i + 1 shows as a jump in the second differences at i and i + 1.
            const double jump = method == 1 ? 5e-13 / 1e-4 : 5e-12 / 1e-3;
            for (size_t i = 2; i + 1 < L.size(); ++i) {
                const double d2 = L[i + 1] - 2.0 * L[i] + L[i - 1], d2p = L[i] - 2.0 * L[i - 1] + L[i - 2];
                // On the grid the third difference of a smooth log F is below 1e-5.
                EXPECT_LE(std::fabs(d2 - d2p), 1e-5 + 4.0 * jump) << where(model, c, x[i]) << " method " << method;
            }
        }
    }
}

}  // namespace

namespace {

// SK close to c = 0 keeps the tail kinds from F (the tail path does not serve it there): a far tail that F
// does not resolve (the bulk method's F = −1e-16 at c = −0.01, x = −10, where the mass is about 1e-14)
// has no logarithm, and goes out NaN or flagged, never as an accepted value.
TEST(StartTail, TailKindsFromFWithoutALogarithmAreFlagged) {
    for (double x : {-10.0, -5.0, 5.0, 10.0})
        for (int kind : {3, 4, 5}) {
            const Val v = dbl(kind, x, 1, -0.01);
            if (!std::isfinite(v.v)) {
                EXPECT_TRUE(v.r.status & 2) << "x " << x << " kind " << kind;
            }
            EXPECT_GE(v.r.err, 0.0) << "x " << x << " kind " << kind;
        }
}

}  // namespace
