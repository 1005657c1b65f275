// Inner contours on a law with a closed-form transform: B ~ gamma(k), E[e^(tB)] = (1 − t)^(−k), so that
// (1/2πi)∫ e^(L(t)) dt with L = −k·log(1 − t) − t·d is the density d^(k−1)·e^(−d)/Γ(k), and with 1/t the
// upper tail P(B >= d) (plus the residue 1 at t = 0 when the contour crosses left of it). Both contours,
// both forms; the trapezoid sum's non-finite rule; keep_off_zero; and the cross-check's call pattern
// (one call when not verified, two when the first pair agrees, NaN variants neither agree nor conflict).
#include "double/inner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

namespace {

using cd = std::complex<double>;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct Gamma {
    double k, d;
};
void gamma_L(int m, const urq_complex *t, urq_complex *out, void *u) {
    const Gamma *g = static_cast<const Gamma *>(u);
    for (int i = 0; i < m; ++i) out[i] = -g->k * std::log(1.0 - t[i]) - t[i] * g->d;
}

double density(double k, double d) { return std::exp((k - 1) * std::log(d) - d - std::lgamma(k)); }
double upper_tail_k2(double d) { return (1.0 + d) * std::exp(-d); }  // P(B >= d), k = 2

TEST(DoubleContour, GammaLawOnBothContours) {
    for (double d : {0.3, 2.0, 10.0, 60.0}) {
        const double k = 2.5;
        Gamma g{k, d};
        const double th = 1.0 - k / d, sig = std::sqrt(k) / d;
        const double ref = density(k, d);
        double v, e, vtx;
        // 96 steps as in the engine: geometric convergence of the trapezoid rule gives rounding level;
        // the estimate must cover the true error
        urq_path_saddle(gamma_L, &g, d, th, sig / 2, 96, 0, &v, &e);
        EXPECT_NEAR(v, ref, 1e-13 * ref + e) << "saddle, d " << d;
        EXPECT_LT(e, 1e-11 * ref) << "saddle, d " << d;
        // The line in mu crosses at (c² − w²)/2 with w >= 1: here (c = 0) at t <= −1/2, far left of a
        // saddle near t = 1 once d is large (d = 60: e^(L) is e^30 times the value there, and the sum
        // cancels). The engine's transforms have their saddles left of c²/2, where w follows them.
        if (d > 10.0) continue;
        urq_path_muline(gamma_L, &g, d, 1.0, th, sig, 96, 0.0, 0, 0, &v, &e, &vtx);
        EXPECT_NEAR(v, ref, 1e-13 * ref + e) << "mu-line, d " << d;
        EXPECT_LT(e, 1e-8 * ref) << "mu-line, d " << d;
        EXPECT_LE(vtx, th + 1e-12) << "the mu-line crosses left of the saddle";
    }
}

TEST(DoubleContour, UpperTailWithTheResidueAtZero) {
    for (double d : {0.5, 3.0, 12.0}) {
        Gamma g{2.0, d};
        const double th = 1.0 - 2.0 / d, sig = std::sqrt(2.0) / d;
        const double ref = upper_tail_k2(d);
        double v, e, vtx;
        // vertex right of 0 where the saddle is, else at −sigma: then the residue 1 is added
        const double t0 = th > 0 ? th : -sig;
        urq_path_saddle(gamma_L, &g, d, t0, sig / 2, 96, 1, &v, &e);
        if (t0 < 0) v += 1.0;
        EXPECT_NEAR(v, ref, 1e-13 + e) << "saddle, d " << d;
        EXPECT_LT(e, 1e-10) << "saddle, d " << d;
        urq_path_muline(gamma_L, &g, d, 1.0, th, sig, 96, 0.0, 1, 1, &v, &e, &vtx);
        if (vtx < 0) v += 1.0;
        EXPECT_NEAR(v, ref, 1e-13 + e) << "mu-line, d " << d;
        EXPECT_GE(std::fabs(vtx), sig * (1 - 1e-12)) << "keep_off_zero";
    }
}

TEST(DoubleContour, KeepOffZeroMovesTheVertexToMinusSigma) {
    // c = 1 and w = 1 put the vertex at t = 0; with c² + 2σ >= 1 it moves to exactly −σ.
    Gamma g{2.0, 5.0};
    double v, e, vtx;
    const double sigma = 0.3;
    urq_path_muline(gamma_L, &g, 5.0, 0.0, 0.5, sigma, 16, 1.0, 1, 0, &v, &e, &vtx);
    EXPECT_EQ(vtx, 0.0);
    urq_path_muline(gamma_L, &g, 5.0, 0.0, 0.5, sigma, 16, 1.0, 1, 1, &v, &e, &vtx);
    EXPECT_NEAR(vtx, -sigma, 1e-15);
}

TEST(DoubleContour, PathSum) {
    const cd terms[] = {{1.0, 2.0}, {0.5, -1.0}, {0.25, 0.0}, {1e-3, 0.0}};
    double v, e;
    urq_path_sum(4, terms, &v, &e);
    EXPECT_DOUBLE_EQ(v, 1.751);
    const double total = std::abs(terms[0]) + std::abs(terms[1]) + 0.25 + 1e-3;
    EXPECT_DOUBLE_EQ(e, 1e-14 * total + std::fabs(1.751 - 2 * 1.25) + 1000 * 1e-3);
    for (cd bad : {cd(kNaN, 0.0), cd(0.0, kInf), cd(-kInf, 1.0)}) {
        const cd t2[] = {{1.0, 0.0}, bad, {0.5, 0.0}};
        urq_path_sum(3, t2, &v, &e);
        EXPECT_EQ(v, 0.0);
        EXPECT_EQ(e, kInf);
    }
    // no steps: nothing evaluated, value 0
    Gamma g{2.0, 1.0};
    urq_path_saddle(gamma_L, &g, 1.0, -1.0, 0.5, -1, 0, &v, &e);
    EXPECT_EQ(v, 0.0);
}

// A scripted inner function: variant k returns val[k] (error err[k]) at every step count, counting calls.
struct Script {
    double val[4], err[4];
    std::vector<std::pair<int, int>> calls;
};
void scripted(int variant, int n, void *u, double *v, double *e) {
    Script *s = static_cast<Script *>(u);
    s->calls.emplace_back(variant, n);
    *v = s->val[variant];
    *e = s->err[variant];
}

TEST(DoubleContour, CrossCheckCallPattern) {
    double v, e;
    // not verified: exactly fn(2, n)
    Script a{{0, 1.0, 2.0, 3.0}, {0, 1e-15, 1e-15, 1e-15}, {}};
    urq_verify_inner(scripted, &a, 3, 96, &v, &e, 0);
    ASSERT_EQ(a.calls.size(), 1u);
    EXPECT_EQ(a.calls[0], std::make_pair(2, 96));
    EXPECT_EQ(v, 2.0);
    // verified, variants 1 and 2 agree at once: two calls, the pair's value, error at least their gap
    Script b{{0, 1.0, 1.0 + 1e-14, 7.0}, {0, 1e-15, 1e-16, 1e-15}, {}};
    urq_verify_inner(scripted, &b, 3, 96, &v, &e, 1);
    EXPECT_EQ(b.calls.size(), 2u);
    EXPECT_EQ(v, 1.0 + 1e-14) << "the value of the smaller error";
    EXPECT_GE(e, 1e-14 * 0.99);
    // a NaN variant never agrees and never conflicts: the others decide
    Script c{{0, kNaN, 5.0, 5.0}, {0, 1e-16, 1e-15, 1e-15}, {}};
    urq_verify_inner(scripted, &c, 3, 96, &v, &e, 1);
    EXPECT_EQ(v, 5.0);
    EXPECT_TRUE(std::isfinite(e));
    // a persistent conflict: the best value, with the gap as its error, after the refinement rounds
    Script d{{0, 1.0, 2.0, kNaN}, {0, 1e-3, 1e-2, kInf}, {}};
    urq_verify_inner(scripted, &d, 2, 16, &v, &e, 1);
    EXPECT_EQ(v, 1.0);
    EXPECT_GE(e, 1.0);
    // each variant was refined (step counts doubled up to 3 times) before the rounds
    int largest = 0;
    for (const auto &cl : d.calls) largest = std::max(largest, cl.second);
    EXPECT_GE(largest, 16 * 8);
}

TEST(DoubleContour, BestVariantWithoutTheCrossCheck) {
    double v, e;
    // the first variant in the order at rounding level (1e-13 of max(|value|, 1)): one call
    Script a{{0, 1.0, 2.0, 3.0}, {0, 1e-12, 1e-14, 1e-11}, {}};
    const int order[3] = {2, 1, 3};
    urq_inner_best(scripted, &a, order, 3, 96, &v, &e);
    ASSERT_EQ(a.calls.size(), 1u);
    EXPECT_EQ(a.calls[0], std::make_pair(2, 96));
    EXPECT_EQ(v, 2.0);
    // none at rounding level: all are tried, and the smallest error wins with its own value
    Script b{{0, 1.0, 2.0, 3.0}, {0, 1e-10, 1e-9, 1e-11}, {}};
    urq_inner_best(scripted, &b, order, 3, 96, &v, &e);
    EXPECT_EQ(b.calls.size(), 3u);
    EXPECT_EQ(v, 3.0);
    EXPECT_EQ(e, 1e-11);
    // a NaN error never wins; only two variants of the order are used when nvariants is 2
    Script c{{0, 4.0, kNaN, 9.0}, {0, 1e-9, kNaN, 1e-16}, {}};
    urq_inner_best(scripted, &c, order, 2, 96, &v, &e);
    EXPECT_EQ(c.calls.size(), 2u);
    EXPECT_EQ(v, 4.0);
    EXPECT_EQ(e, 1e-9);
    // every variant non-finite: error +inf
    Script d{{0, kNaN, kNaN, kNaN}, {0, kInf, kInf, kInf}, {}};
    urq_inner_best(scripted, &d, order, 3, 96, &v, &e);
    EXPECT_EQ(e, kInf);
}

TEST(DoubleContour, GeometricErrorModelCoversTheTrueError) {
    // The gamma law's density on both contours with 8 to 96 steps: the estimate from three step sizes
    // must not fall below the true error (the model's premise can fail before the sums settle, which is
    // what its guards are for), and never exceeds the difference from the coarser sum. Where the sums
    // have converged it is far below that difference: at 48 steps on the saddle hyperbola the true error
    // is 4e-16, the coarser sum's 7e-10.
    struct Path {
        double d;
        bool muline;
    };
    for (const Path &pa : {Path{0.3, false}, Path{2.0, false}, Path{10.0, false}, Path{0.3, true}, Path{2.0, true},
                           Path{10.0, true}}) {
        const double k = 2.5, d = pa.d;
        Gamma g{k, d};
        const double th = 1.0 - k / d, sig = std::sqrt(k) / d, ref = density(k, d);
        for (int n : {8, 12, 16, 20, 24, 32, 48, 96}) {
            double v, e, vd, ed, vtx;
            if (pa.muline) {
                urq_path_muline(gamma_L, &g, d, 1.0, th, sig, n, 0.0, 0, 0, &v, &e, &vtx, kUrqStepGeometric);
                urq_path_muline(gamma_L, &g, d, 1.0, th, sig, n, 0.0, 0, 0, &vd, &ed, &vtx);
            } else {
                urq_path_saddle(gamma_L, &g, d, th, sig / 2, n, 0, &v, &e, kUrqStepGeometric);
                urq_path_saddle(gamma_L, &g, d, th, sig / 2, n, 0, &vd, &ed);
            }
            const std::string at = std::string(pa.muline ? "mu-line" : "saddle") + " d " + std::to_string(d) +
                                   " n " + std::to_string(n);
            EXPECT_EQ(v, vd) << at;
            EXPECT_GE(e, std::fabs(v - ref)) << at;
            EXPECT_LE(e, ed) << at;
            if (!pa.muline && n == 48) {
                EXPECT_LT(e, 1e-3 * ed) << at;
            }
        }
    }
}

}  // namespace
