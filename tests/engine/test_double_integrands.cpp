// The zero-start log-integrands against independent pieces: model 1's forms differ from form 1 by the log
// of erf, erfc and the Gaussian density of J(1)²/2 (checked with the Faddeeva-package erf at complex
// points, on both sides of the branch switches Re(q·Lambda) = 2 and |y| = 0.2), and form 1 is the law of B
// from the transform core's mu·coth mu − c and sinh(mu)/mu; models 2–3: the K0 form at t = 0 is the
// density of V²/2 − Y²/2 by a direct convolution of the two chi-square laws, the variances come from the
// roots of the numerator polynomial, and the mean from the tilted mean. Node edge cases: q = 0 in model 1,
// the residue alone in models 2–3, the saddle below b2 − 1/d.
#include "core/request.h"
#include "double/saddle.h"
#include "double/zero_start.h"
#include "special/special.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

using cd = std::complex<double>;

cd L1(double c, double d, double q, int form, cd t) {
    urq_k1_params k{d, c, q, q - c * d, form};
    cd out;
    urq_k1_logterm(1, &t, &out, &k);
    return out;
}
cd erf_c(cd z) {
    cd r;
    urq_erf(&r, &z);
    return r;
}

// |a − b| relative to |b|
double rel(cd a, cd b) { return std::abs(a - b) / std::abs(b); }

TEST(DoubleIntegrands, Model1FormsDifferByErfErfcAndDensity) {
    struct Pt {
        double c, d;
        cd t;
    };
    const Pt pts[] = {{0.0, 0.7, {0.3, 0.0}},   {-5.0, 0.1, {-20.0, 3.0}}, {-5.0, 0.1, {2.0, -40.0}},
                      {1.5, 2.0, {0.2, 0.5}},   {-30.0, 0.02, {-100.0, 250.0}}, {0.5, 0.4, {0.1, -0.01}},
                      {-1.0, 3.0, {0.4, 0.02}}};
    double worst = 0;
    for (const Pt &p : pts) {
        const cd Lam = urq_eta1(p.c, p.t);  // mu·coth mu − c, from the transform core
        // boundary values on both sides of the switches: Re(q·Lambda) = 2 and |sqrt(q·Lambda)| = 0.2, and
        // moderate ones
        std::vector<double> qs = {0.37, 1.9};
        if (Lam.real() > 0)
            for (double s : {1 - 1e-9, 1 + 1e-9}) qs.push_back(2.0 * s / Lam.real());
        for (double s : {1 - 1e-9, 1 + 1e-9}) qs.push_back(0.04 * s / std::abs(Lam));
        for (double q : qs) {
            const cd l1 = L1(p.c, p.d, q, 1, p.t);
            const cd y = std::sqrt(q * Lam);
            const cd e = erf_c(y);
            // erf (form 0), erfc (form 2), and the density sqrt(Lambda/(pi q))·e^(−q Lambda) (form 3)
            const double r0 = rel(std::exp(L1(p.c, p.d, q, 0, p.t) - l1), e);
            const double r2 = rel(std::exp(L1(p.c, p.d, q, 2, p.t) - l1), 1.0 - e);
            const double r3 = rel(std::exp(L1(p.c, p.d, q, 3, p.t) - l1),
                                  std::sqrt(Lam / (urq::kPi * q)) * std::exp(-q * Lam));
            // erfc cancels where erf(y) is near 1; the difference route (1 − erf) loses |erf|/|erfc| ulps
            const double tol2 = 1e-14 * std::max(1.0, std::abs(e) / std::abs(1.0 - e));
            EXPECT_LT(r0, 1e-13) << "form 0, c " << p.c << " t " << p.t << " q " << q;
            EXPECT_LT(r2, tol2) << "form 2, c " << p.c << " t " << p.t << " q " << q;
            EXPECT_LT(r3, 1e-13) << "form 3, c " << p.c << " t " << p.t << " q " << q;
            worst = std::max({worst, r0, r3});
        }
        // form 1 is the law of B: e^(2L) = e^(−c)/((sinh mu/mu)·Lambda)·e^(−2td) (squares: no half-log branch)
        urq_dpieces pc;
        urq_pieces(&pc, p.c * p.c - 2.0 * p.t);
        const cd ref2 = std::exp(-p.c - 2.0 * p.t * p.d) / (pc.sh * Lam);
        EXPECT_LT(rel(std::exp(2.0 * L1(p.c, p.d, 0.5, 1, p.t)), ref2), 1e-12) << "form 1, c " << p.c << " t " << p.t;
    }
    std::printf("[ worst    ] model-1 forms against erf and the density: %.2e relative\n", worst);
}

// The density of V²/2 − Y²/2 at q, V ~ N(0, 2a), Y ~ N(0, 2β) (β = −b), by quadrature of the convolution of
// the two scaled chi-square laws: p(q) = ∫ f_W(q + y)·f_Z(y) dy, f_W(u) = e^(−u/(2a))/sqrt(2a·pi·u),
// y = r² (q > 0), or the mirror image for q < 0.
double density_by_convolution(double a, double beta, double q) {
    const double sa = 2 * a, sb = 2 * beta;
    const double *w = nullptr;
    const double *x = urq_rule(24, &w);
    auto fW = [&](double u) { return std::exp(-u / sa) / std::sqrt(sa * urq::kPi * u); };
    auto fZ = [&](double u) { return std::exp(-u / sb) / std::sqrt(sb * urq::kPi * u); };
    // ∫_0^∞ 2r·f(|q| + r²)·g(r²) dr with the 1/sqrt of g absorbed: 2/sqrt(s·pi)·e^(−r²/s)
    const double s = q >= 0 ? sb : sa;
    const double R = 12.0 * std::sqrt(s);
    double sum = 0;
    const int panels = 400;
    for (int k = 0; k < panels; ++k)
        for (int j = 0; j < 24; ++j) {
            const double r = R * (k + x[j]) / panels;
            const double f = q >= 0 ? fW(q + r * r) : fZ(-q + r * r);
            sum += w[j] * (R / panels) * 2.0 / std::sqrt(s * urq::kPi) * std::exp(-r * r / s) * f;
        }
    return sum;
}

TEST(DoubleIntegrands, QuadraticFormDensityAtZero) {
    for (int model : {2, 3}) {
        for (double c : {-12.0, -1.0, 0.0, 1.5}) {
            urq_girs G;
            urq_girsanov(model, c, cd(0.0, 0.0), &G);
            const cd s = std::sqrt(G.q1 * G.q1 - 4.0 * G.q0 * G.q2);
            const double a = ((G.q1 + s) / (4.0 * G.q0)).real(), b = (G.q2 / (G.q1 + s)).real();
            ASSERT_GT(a, 0.0);
            ASSERT_LT(b, 0.0);
            // 1/(2a) and 1/(2b) are the zeros of q0 − q1·u + q2·u² (the form's two Gaussian factors)
            for (double u : {1.0 / (2 * a), 1.0 / (2 * b)}) {
                const cd p = G.q0 - G.q1 * u + G.q2 * u * u;
                EXPECT_LT(std::abs(p), 1e-12 * (std::abs(G.q0) + std::abs(G.q1 * u) + std::abs(G.q2 * u * u)));
            }
            // the mean of the form a + b is the tilted mean at t = 0
            EXPECT_NEAR(a + b, G.q1.real() / (2 * G.q0.real()), 1e-12 * (a - b));
            for (double q : {0.3, 1.2, -0.4, -2.0}) {
                urq_kq_params k{0.7, c, q, model};
                const cd t0(0.0, 0.0);
                cd L;
                urq_kq_logterm(1, &t0, &L, &k);
                const double ref = density_by_convolution(a, -b, q);
                EXPECT_NEAR(std::exp(L.real()), ref, 1e-11 * ref) << "model " << model << " c " << c << " q " << q;
            }
        }
    }
}

TEST(DoubleIntegrands, QuadraticFormAlongAPath) {
    // −t·d enters linearly, the value is conjugate-symmetric, and the unwrapped phase is continuous.
    for (int model : {2, 3}) {
        const double c = -4.0;
        urq_kq_params k1{0.5, c, 0.8, model}, k2{2.0, c, 0.8, model};
        std::vector<cd> t;
        for (int i = 0; i <= 400; ++i) t.emplace_back(-1.0 + 0.01 * i * i / 40.0, -0.5 * i);
        std::vector<cd> tc(t.size());
        for (size_t i = 0; i < t.size(); ++i) tc[i] = std::conj(t[i]);
        std::vector<cd> a(t.size()), b(t.size()), ac(t.size());
        urq_kq_logterm(static_cast<int>(t.size()), t.data(), a.data(), &k1);
        urq_kq_logterm(static_cast<int>(t.size()), t.data(), b.data(), &k2);
        urq_kq_logterm(static_cast<int>(t.size()), tc.data(), ac.data(), &k1);
        for (size_t i = 0; i < t.size(); ++i) {
            const cd diff = a[i] - b[i] - (-t[i] * (0.5 - 2.0));
            EXPECT_LT(std::abs(diff), 1e-9 * (1 + std::abs(t[i]))) << "model " << model << " node " << i;
            if (i > 0) {
                EXPECT_LT(std::fabs(a[i].imag() - a[i - 1].imag()), 1.0) << "phase jump at node " << i;
            }
            // the mirrored path gives the conjugate values, half-phases included
            EXPECT_LT(std::abs(std::exp(ac[i]) - std::conj(std::exp(a[i]))), 1e-12 * std::abs(std::exp(a[i])) + 1e-300)
                << "model " << model << " node " << i;
        }
    }
}

// Far out in t (Re mu >= 40) the K0 form takes det M, det X and log cosh mu from their closed forms in mu
// instead of the Girsanov record's matrices; the two sides of the switch agree. The points are 1e-13 apart
// in mu (up to 2e-11 in t); less the exact term −t·d the log-integrand's slope in t is below 0.1 there, and
// the matrix side is exact to some 1e-13: any fault of the closed forms shows far above 1e-11.
TEST(DoubleIntegrands, QuadraticFormContinuousWhereItsClosedFormsTakeOver) {
    struct Case {
        int model;
        double c, q, im;  // q the boundary value, im = Im mu
    };
    const Case cases[] = {{2, 0.0, 0.8, 0.0},  {2, -5.0, -0.3, 30.0}, {2, 3.0, 0.8, -12.0},
                          {3, 0.0, 0.8, 0.0},  {3, -5.0, -0.3, 30.0}, {3, 3.0, 0.8, -12.0},
                          {3, -20.0, 1e-3, 200.0}};
    for (const Case &k : cases) {
        urq_kq_params kp{0.5, k.c, k.q, k.model};
        cd t[2], out[2];
        for (int j = 0; j < 2; ++j) {
            const cd mu(40.0 + (j == 0 ? -1e-13 : 1e-13), k.im);
            t[j] = (k.c * k.c - mu * mu) / 2.0;
        }
        urq_kq_logterm(1, &t[0], &out[0], &kp);
        urq_kq_logterm(1, &t[1], &out[1], &kp);
        const cd diff = out[1] - out[0] + kp.d * (t[1] - t[0]);  // less the exact −t·d term
        EXPECT_LE(std::fabs(diff.real()), 1e-11) << "model " << k.model << " c " << k.c << " q " << k.q;
        EXPECT_LE(std::fabs(std::remainder(diff.imag(), 2.0 * M_PI)), 1e-11)
            << "model " << k.model << " c " << k.c << " q " << k.q;
    }
}

urq_zero_params node_params(int model, double c, int density, const double *x) {
    urq_zero_params p{};
    p.q = urq::describe(density ? 1 : 2, model, c, 0.0, 0.0, 0);
    p.n = 1;
    p.ninner = 96;
    p.x = x;
    p.tstar1 = model == 1 ? urq_tstar1(c) : 0.0;
    p.b2 = model == 1 ? 0.0 : urq_quad_bound(c, model);
    return p;
}

TEST(DoubleIntegrands, NodeEdgeCases) {
    // model 1: q(d) = −1·sqrt(0.25) + 1/2 = 0 exactly: nothing to integrate, no record
    {
        const double x = -1.0, d = 0.25;
        for (int density : {1, 0}) {
            const urq_zero_params p = node_params(1, -2.0, density, &x);
            urq_node_rec r;
            const int pt = 0;
            urq_node_saddles(&p, 1, &d, &pt, &r);
            EXPECT_EQ(r.done, 0);
            double v = 1, e = 1;
            urq_node_value(&p, d, x, &r, &v, &e);
            EXPECT_EQ(v, 0.0);
            EXPECT_EQ(e, 0.0);
        }
    }
    // models 2–3, distribution function, small d: the saddle lies far left of 0 and the contour part is
    // negligible: the node is the residue e^(L(0)) times q'(d), exactly
    for (int model : {2, 3}) {
        const double x = -1.0, d = 0.003, c = -10.0;
        const urq_zero_params p = node_params(model, c, 0, &x);
        urq_node_rec r;
        const int pt = 0;
        urq_node_saddles(&p, 1, &d, &pt, &r);
        EXPECT_LT(r.s[0].theta, 0.0);
        double v, e;
        urq_node_value(&p, d, x, &r, &v, &e);
        urq_kq_params k{d, c, urq_floor_q(x * std::sqrt(d) + 0.5, c), model};
        const cd t0(0.0, 0.0);
        cd L;
        urq_kq_logterm(1, &t0, &L, &k);
        EXPECT_EQ(v, std::exp(L.real()) * (x / (2 * std::sqrt(d))));
        // no contour error; what remains is the rounding of q = x·sqrt(d) + 1/2 (about 0.95 here, a few
        // units of 1e-16 relative) carried into the value
        EXPECT_LE(e, 1e-14 * std::fabs(v));
    }
    // models 2–3: along a segment of growing d the saddles never pass b2 − 1/d
    for (int model : {2, 3}) {
        for (double c : {-30.0, 0.0, 2.0}) {
            const double x = 1.5;
            const urq_zero_params p = node_params(model, c, 1, &x);
            std::vector<double> d;
            for (int j = 0; j < 40; ++j) d.push_back(std::exp(-6.0 + 0.3 * j));
            std::vector<int> pt(d.size(), 0);
            std::vector<urq_node_rec> r(d.size());
            urq_node_saddles(&p, static_cast<int>(d.size()), d.data(), pt.data(), r.data());
            for (size_t j = 0; j < d.size(); ++j)
                EXPECT_LE(r[j].s[0].theta, p.b2 - 1.0 / d[j]) << "model " << model << " c " << c << " d " << d[j];
        }
    }
    // the floored boundary value of models 2–3
    EXPECT_EQ(urq_floor_q(0.0, -30.0), 5.551115123125783e-17);
    EXPECT_EQ(urq_floor_q(-0.0, 0.0), 1e-200);
    EXPECT_EQ(urq_floor_q(-1e-300, 0.0), -1e-200);
    EXPECT_EQ(urq_floor_q(0.25, -30.0), 0.25);
}

}  // namespace
