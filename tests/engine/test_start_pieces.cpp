// Start-term pieces of the fixed- and stationary-start double integral: the partial fractions of the start
// term reproduce Q(u, t) and vanish with g = 0; the pieces reproduce D(u, t)/D(0, t) (zero start, the
// fixed quadratic) and the stationary D(u, t) (both ld and the moved roots) along a contour, with ld
// continuous; at t = 0 they give the means of the process (E[B] = ld'(0), E[A] = rhoa + rhob − 1/2 and,
// with a fixed start, the noncentral parts), from the covariance integrals of fixtures/transform_means.txt;
// the real-axis ld and its validity flag against D and t_*; the continuous logarithm through a fast
// phase and at its round limit.
#include "double/fixed_start.h"
#include "special/special.h"
#include "urquel.h"

#include "fixture.h"
#include "start_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <sstream>
#include <vector>

namespace {

using cd = std::complex<double>;

double rel(cd a, cd b) { return std::abs(a - b) / std::fmax(std::abs(b), 1e-300); }

// The contour shape of the double integral: t_k = that + e·tau² − 2i·e·tau, tau = a·sinh(k·umax/N).
std::vector<cd> parabola(double that, double e, double taumax, int N) {
    std::vector<cd> t(N + 1);
    const double a = 0.5, umax = std::asinh(taumax / a);
    for (int k = 0; k <= N; ++k) {
        const double tau = a * std::sinh(k * umax / N);
        t[k] = cd(that + e * tau * tau, -2.0 * e * tau);
    }
    return t;
}

// D(u, t) of the fixed start in the normalisation of the transform (model 1 with e^c, like models 2–3).
cd dfix(int model, double c, cd u, cd t) {
    const cd d = urq_Dfun(model, c, u, t, 0);
    return model == 1 ? std::exp(c) * d : d;
}

TEST(StartPieces, QpiecesWithoutStartAreZero) {
    const cd t(0.3, 2.0), p(0.4, 0.1), r(0.7, -0.2);
    for (int model : {2, 3})
        for (int record : {0, 1}) {
            cd q0(9, 9), x(9, 9), y(9, 9);
            urq_qpieces(model, -4.0, &t, 0.0, &p, &r, record, &q0, &x, &y);
            EXPECT_EQ(q0, cd(0.0, 0.0));
            EXPECT_EQ(x, cd(0.0, 0.0));
            EXPECT_EQ(y, cd(0.0, 0.0));
        }
}

TEST(StartPieces, PartialFractionsReproduceTheStartTerm) {
    // With p = 2·rhoa, r = −2·rhob from the pieces (the poles of Q are the zeros of D), the split
    // q0 + x·(u/2)/(1 − p·u) − y·(u/2)/(1 + r·u) against g²·Q(u, t) at u away from the two fitting
    // points. Q is rational of this exact form, so only rounding (amplified by the conditioning of the
    // 2×2 solve) separates them: 1e-10 relative to |Q(u)| + |q0| (worst reported).
    double worst = 0.0;
    for (int model : {2, 3})
        for (double c : {-8.0, -1.5, 0.5, 3.0})
            for (int record : {0, 1}) {
                urq_start_params par{};
                start_params(&par, model, c, 0.0, 0);
                const double g = 1.3;
                for (cd t : {cd(0.2, 0.0), cd(-0.5, 1.5), cd(-3.0, -7.0), cd(0.1, 25.0)}) {
                    urq_start_piece pc;
                    urq_start_pieces(&par, 1, &t, &pc);
                    const cd p = 2.0 * pc.rhoa, r = -2.0 * pc.rhob;
                    cd q0, x, y;
                    urq_qpieces(model, c, &t, g, &p, &r, record, &q0, &x, &y);
                    for (cd u : {cd(0.05, 0.0), cd(-0.3, 0.2), cd(0.11, -0.4), cd(1.7, 0.3)}) {
                        const cd Q = g * g * (record ? urq_qstart(model, c, u, t) : urq_qstart_d(model, c, u, t));
                        const cd F = q0 + x * (0.5 * u) / (1.0 - p * u) - y * (0.5 * u) / (1.0 + r * u);
                        const double e = std::abs(F - Q) / (std::abs(Q) + std::abs(q0));
                        worst = std::fmax(worst, e);
                        EXPECT_LT(e, 1e-10) << "model " << model << " c " << c << " t " << t << " u " << u;
                    }
                }
            }
    std::printf("worst partial-fraction error: %.3g\n", worst);
}

struct Case {
    int model;
    double c, g0;
    int stat;
};
const Case kCases[] = {{1, -5.0, 0.0, 0}, {1, 1.0, 0.0, 0}, {2, -8.0, 0.0, 0}, {2, 1.5, 0.0, 0},
                       {3, -12.0, 0.0, 0}, {3, 0.5, 0.0, 0}, {1, -5.0, 0.0, 1}, {2, -8.0, 0.0, 1},
                       {3, -3.0, 0.0, 1},  {1, -4.0, 1.5, 0}, {2, -6.0, 1.0, 0}, {3, -2.0, 2.0, 0}};

// D(u, t) of the case: the stationary D, or the fixed D times exp(−2·g0²·Q(u, t)) — the function whose
// power −1/2 the transform is.
cd dcase(const Case &k, cd u, cd t) {
    if (k.stat) return urq_Dfun(k.model, k.c, u, t, 1);
    const cd d = dfix(k.model, k.c, u, t);
    if (k.g0 == 0.0) return d;
    return d * std::exp(-2.0 * k.g0 * k.g0 * urq_qstart(k.model, k.c, u, t));
}

TEST(StartPieces, PiecesReproduceTheTransformAlongAContour) {
    // Along a parabola through that = t_*/2 (or −1) out to |t| ~ 200: exp(−2·ld) = D(0, t) of the case
    // (single valued: no phase ambiguity), and (1 − 2·rhoa·u)(1 − 2·rhob·u)·exp(nc parts) = D(u, t)/D(0, t)
    // at u = ±1 and at a complex u, the noncentral parts entering as exp(−2·(x·(u/2)/(1 − 2·rhoa·u) −
    // y·(u/2)/(1 − 2·rhob·u))) (models 2–3) or exp(−g0²·beta²·u/(1 − 2·rhoa·u)) with the −u/2 of Q
    // (model 1). All are algebraic rearrangements of D: 1e-10 relative (worst reported, ~1e-13), the
    // quadratics of models 2–3 formed from three samples of D lose a few digits where |D| varies fast.
    double worst = 0.0, worst_ld = 0.0, jump = 0.0;
    for (const Case &k : kCases) {
        urq_start_params par{};
        start_params(&par, k.model, k.c, k.g0, k.stat);
        const double ts = urq_tstar(k.model, k.c, k.stat);
        const double that = std::isfinite(ts) ? 0.5 * ts : -1.0;
        const std::vector<cd> t = parabola(that, 4.5, 7.0, 96);
        std::vector<urq_start_piece> pc(t.size());
        urq_start_pieces(&par, static_cast<int>(t.size()), t.data(), pc.data());
        for (size_t j = 0; j < t.size(); ++j) {
            const cd d0 = dcase(k, 0.0, t[j]);
            const double el = rel(std::exp(-2.0 * pc[j].ld), d0);
            worst_ld = std::fmax(worst_ld, el);
            EXPECT_LT(el, 1e-10) << "model " << k.model << " c " << k.c << " stat " << k.stat << " g0 " << k.g0
                                 << " t " << t[j];
            if (j > 0) jump = std::fmax(jump, std::fabs(pc[j].ld.imag() - pc[j - 1].ld.imag()));
            for (cd u : {cd(1.0, 0.0), cd(-1.0, 0.0), cd(0.3, -0.45)}) {
                cd f = (1.0 - 2.0 * pc[j].rhoa * u) * (1.0 - 2.0 * pc[j].rhob * u);
                if (k.g0 != 0.0 && k.model != 1)
                    f *= std::exp(-2.0 * (pc[j].ncx * (0.5 * u) / (1.0 - 2.0 * pc[j].rhoa * u) -
                                          pc[j].ncy * (0.5 * u) / (1.0 - 2.0 * pc[j].rhob * u)));
                if (k.g0 != 0.0 && k.model == 1)
                    f *= std::exp(-2.0 * k.g0 * k.g0 *
                                  (-0.5 * u + 0.5 * pc[j].beta * pc[j].beta * u / (1.0 - 2.0 * pc[j].rhoa * u)));
                const double e = rel(f, dcase(k, u, t[j]) / d0);
                worst = std::fmax(worst, e);
                EXPECT_LT(e, 1e-10) << "model " << k.model << " c " << k.c << " stat " << k.stat << " g0 "
                                    << k.g0 << " t " << t[j] << " u " << u;
            }
        }
    }
    std::printf("worst: exp(-2 ld) %.3g, quadratic %.3g; largest step of Im ld %.3g\n", worst_ld, worst, jump);
}

TEST(StartPieces, PhaseOfLdDoesNotDependOnTheNodes) {
    // The continuous phase is a property of the path, not of the node spacing: on the same parabola with
    // twice the nodes (the old ones among them) ld agrees at the shared nodes to rounding (a lost or extra
    // turn of the phase would show as a difference of pi in Im ld).
    for (const Case &k : kCases) {
        urq_start_params par{};
        start_params(&par, k.model, k.c, k.g0, k.stat);
        const double ts = urq_tstar(k.model, k.c, k.stat);
        const double that = std::isfinite(ts) ? 0.5 * ts : -1.0;
        const std::vector<cd> t1 = parabola(that, 4.5, 12.0, 24), t2 = parabola(that, 4.5, 12.0, 48);
        std::vector<urq_start_piece> p1(t1.size()), p2(t2.size());
        urq_start_pieces(&par, static_cast<int>(t1.size()), t1.data(), p1.data());
        urq_start_pieces(&par, static_cast<int>(t2.size()), t2.data(), p2.data());
        for (size_t j = 0; j < t1.size(); ++j)
            EXPECT_LT(std::abs(p1[j].ld - p2[2 * j].ld), 1e-9 * (1.0 + std::abs(p1[j].ld)))
                << "model " << k.model << " c " << k.c << " stat " << k.stat << " g0 " << k.g0 << " node " << j;
    }
}

TEST(StartPieces, MeansOfTheProcessAtZero) {
    // E[B] = ld'(0) (central difference of urq_ld_start, step 1e-5: error ~1e-10·E[B]) and
    // E[A] = E[X] − 1/2 = rhoa + rhob − 1/2 at t = 0 (zero and stationary start) from the covariance
    // integrals of the process (no transform); 1e-8 relative for E[B], 1e-10 absolute for E[A].
    const auto lines = fixture_lines("transform_means.txt");
    ASSERT_GT(lines.size(), 10u);
    int rows = 0;
    for (const std::string &ln : lines) {
        std::istringstream in(ln);
        int model, stat;
        double c, eb, ea;
        in >> model >> stat >> c >> eb >> ea;
        if (model == 4 || (stat && c > -1e-4)) continue;
        urq_start_params par{};
        start_params(&par, model, c, 0.0, stat);
        int v1, v2;
        const double h = 1e-5;
        const double d = (urq_ld_start(&par, h, &v1) - urq_ld_start(&par, -h, &v2)) / (2.0 * h);
        ASSERT_TRUE(v1 && v2) << ln;
        EXPECT_LT(std::fabs(d - eb), 1e-8 * eb) << ln;
        const cd t0 = 0.0;
        urq_start_piece pc;
        urq_start_pieces(&par, 1, &t0, &pc);
        EXPECT_LT(std::abs(pc.rhoa + pc.rhob - 0.5 - ea), 1e-10) << ln;
        EXPECT_LT(std::abs(pc.ld), 1e-13) << ln;  // E[e^(0·B)] = 1
        ++rows;
    }
    std::printf("%d rows of means checked\n", rows);
}

TEST(StartPieces, RealAxisLogAndItsValidity) {
    // ld(t) = −log D(0, t)/2 of the case on the real axis (1e-12 relative), valid below the first zero of
    // the case's D (t_* of the stationary D for a stationary start) and invalid just beyond it.
    for (const Case &k : kCases) {
        urq_start_params par{};
        start_params(&par, k.model, k.c, k.g0, k.stat);
        for (double t : {-20.0, -1.0, 0.05}) {
            int v;
            const double ld = urq_ld_start(&par, t, &v);
            EXPECT_TRUE(v) << k.model << " " << k.c << " t " << t;
            const double ref = -0.5 * std::log(dcase(k, 0.0, t).real());
            EXPECT_LT(std::fabs(ld - ref), 1e-12 * std::fmax(1.0, std::fabs(ref))) << k.model << " " << k.c << " t " << t;
        }
        if (k.g0 != 0.0) continue;  // the fixed start has the t_* of the zero start
        const double ts = urq_tstar(k.model, k.c, k.stat);
        if (!std::isfinite(ts)) continue;
        int below, beyond;
        urq_ld_start(&par, ts * (1.0 - 1e-9), &below);
        urq_ld_start(&par, ts * (1.0 + 1e-6), &beyond);
        EXPECT_TRUE(below) << "model " << k.model << " c " << k.c << " stat " << k.stat;
        EXPECT_FALSE(beyond) << "model " << k.model << " c " << k.c << " stat " << k.stat;
    }
}

// F(t) = exp(5i·t): along nodes 1 apart its principal phase steps by 5 − 2·pi, which the principal
// differences alone take for −1.28; the midpoints recover the true phase 5t.
cd fast_phase(cd t, void *) { return std::exp(cd(0.0, 5.0) * t); }
// A sign flip at Re t = 0.5 that no refinement can resolve.
cd sign_flip(cd t, void *) { return t.real() < 0.5 ? cd(1.0, 0.0) : cd(-1.0, 0.0); }

TEST(StartPieces, ContinuousLogarithm) {
    const int m = 11;
    std::vector<cd> t(m), F(m), L(m);
    for (int k = 0; k < m; ++k) {
        t[k] = cd(k, 0.0);
        F[k] = fast_phase(t[k], nullptr);
    }
    const int rounds = urq_unwrap_log(fast_phase, nullptr, m, t.data(), F.data(), 0, L.data());
    EXPECT_GT(rounds, 0);
    EXPECT_LT(rounds, 40);
    for (int k = 0; k < m; ++k) {
        EXPECT_NEAR(L[k].imag(), 5.0 * k, 1e-12) << k;
        EXPECT_NEAR(L[k].real(), 0.0, 1e-15) << k;
    }
    // at the round limit: 40 rounds, the given nodes still answered, the jump left as found
    const cd t2[] = {0.0, 1.0};
    const cd F2[] = {1.0, -1.0};
    cd L2[2];
    EXPECT_EQ(urq_unwrap_log(sign_flip, nullptr, 2, t2, F2, 0, L2), 40);
    EXPECT_EQ(L2[0], cd(0.0, 0.0));
    EXPECT_NEAR(std::fabs(L2[1].imag()), urq::kPi, 1e-15);
    // a smooth phase needs no midpoint; model 1 keeps the first phase principal
    const cd t3[] = {0.0, 0.1, 0.2};
    const cd F3[] = {std::polar(2.0, 3.0), std::polar(2.0, 3.1), std::polar(2.0, 3.2)};
    cd L3[3];
    EXPECT_EQ(urq_unwrap_log(fast_phase, nullptr, 3, t3, F3, 1, L3), 0);
    EXPECT_NEAR(L3[2].imag(), 3.2, 1e-14);
    EXPECT_NEAR(L3[0].real(), std::log(2.0), 1e-15);
}

}  // namespace
