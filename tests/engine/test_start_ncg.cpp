// The noncentral G function G(z; s, p, r) = ∫_0^∞ exp(−s·v²/2)·cosh(p·v)·cosh(r·zeta)/zeta dv: against a
// 30-digit quadrature of the defining integral along the real axis (fixtures/gen_start_ncg.py), including
// values far beyond the double range (through the mantissa and log scale), against the closed form
// G(z; s, 0, 0) = K0x(s·z/2)/2, the two evaluation forms against each other on a grid of arguments, and
// the engine's own exponential, sine and cosine through them.
#include "single/start.h"
#include "urquel.h"

#include "fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

using cd = std::complex<double>;

// Relative error of mantissa·e^ls against the value exp(lmod + i·arg).
double rel_logged(cd m, double ls, double lmod, double arg) {
    const cd q = m * std::exp(cd(ls - lmod, -arg));
    return std::abs(q - 1.0);
}

// Sets URQ_NLNC for the life of a scope (the base order of the rule; 40 at load).
struct BaseOrder {
    int saved;
    explicit BaseOrder(int n) : saved(URQ_NLNC) { URQ_NLNC = n; }
    ~BaseOrder() { URQ_NLNC = saved; }
};

// Worst relative error over the fixture rows at the current base order; every row must stay below tol.
double fixture_worst(double tol, std::string *at) {
    const auto lines = fixture_lines("start_ncg.txt");
    EXPECT_EQ(lines.size(), 15u);
    double worst = 0.0;
    for (const std::string &ln : lines) {
        std::istringstream in(ln);
        double v[10];
        for (double &x : v) in >> x;
        std::string name;
        std::getline(in, name);
        const cd z(v[0], v[1]), s(v[2], v[3]), p(v[4], v[5]), r(v[6], v[7]);
        for (int form : {0, 1}) {
            double ls;
            const cd m = urq_ncG_S(z, s, p, r, form, &ls);
            const double e = rel_logged(m, ls, v[8], v[9]);
            EXPECT_LT(e, tol) << name << " form " << form << " base order " << URQ_NLNC;
            if (e > worst) {
                worst = e;
                *at = name;
            }
        }
    }
    return worst;
}

TEST(StartNcG, AgreesWithQuadratureOfTheDefiningIntegral) {
    std::string at;
    {
        // The largest base order resolves every row to rounding: this checks the rotation, the branches,
        // the node builder and the scaling, also where |G| overflows the doubles by thousands of decades.
        // 2e-12: a few hundred terms of rounding, and a log scale near 1e4 (the row beyond the double
        // range) rounds to about 1e-12 absolute (worst about 7e-13, that row).
        BaseOrder b(128);
        const double w = fixture_worst(2e-12, &at);
        std::printf("base order 128: worst relative error against mpmath %.3g (%s)\n", w, at.c_str());
    }
    // At the default base order 40 the fixed rule (no error control) is coarse for a near-singular 1/zeta
    // (z ~ 1e-10) and for strong oscillation: 2e-9 bounds the rows (worst about 7e-10, "small z").
    const double w = fixture_worst(2e-9, &at);
    std::printf("base order 40: worst relative error against mpmath %.3g (%s)\n", w, at.c_str());
}

TEST(StartNcG, CentralCaseIsHalfTheScaledK0) {
    // ∫_0^∞ exp(−s·v²/2)/sqrt(v² + 2z) dv = e^(sz/2)·K0(sz/2)/2 (Gradshteyn–Ryzhik 3.364.3, continued in
    // s and z). Base order 128: 1e-13 (K0x itself is good to ~1e-15; worst about 1e-14). Default base
    // order 40: the coarse rule near z -> 0 and for slowly decaying complex Gaussians, 5e-8 (worst about
    // 3.3e-8 at z = −0.1 + 0.4i, s = 0.2 + 0.1i, which converges to 2e-12 at base order 64).
    const cd zs[] = {0.5, cd(0.3, 0.2), 1e-8, 25.0, cd(3.0, -2.0), cd(-0.1, 0.4)};
    const cd ss[] = {1.0, cd(1.5, -0.3), cd(0.2, 0.1), 40.0};
    for (int order : {128, 40}) {
        BaseOrder b(order);
        const double tol = order == 128 ? 1e-13 : 5e-8;
        double worst = 0.0;
        for (cd z : zs)
            for (cd s : ss) {
                const cd ref = 0.5 * urq_k0scaled(0.5 * s * z);
                for (int form : {0, 1}) {
                    const double e = std::abs(urq_ncG(z, s, 0.0, 0.0, form) / ref - 1.0);
                    worst = std::fmax(worst, e);
                    EXPECT_LT(e, tol) << "z " << z << " s " << s << " form " << form << " order " << order;
                }
            }
        std::printf("base order %d: worst relative error against K0x/2: %.3g\n", order, worst);
    }
}

TEST(StartNcG, BothFormsAgreeToRounding) {
    // A grid of arguments over the sizes the fixed start meets (and beyond). Both forms sum the same
    // nodes; each term is w_k·exp(X_k − M)·F_k/zeta_k with |exp(X_k − M)| <= 1 and |F_k| <= 1, so in the
    // mantissa's scale the sum of the moduli of the terms is at most S = Σ w_k/|zeta_k| ~ ∫ dv/|zeta|
    // <= 40 here. The forms differ only by the rounding of their elementary functions: 1e-15·(|G| + S)
    // in that scale (worst about 0.2 of it), which also covers the rows where oscillation cancels G
    // far below its terms.
    double worst = 0.0;
    int n = 0;
    for (double zr : {1e-9, 0.3, 5.0, 200.0})
        for (double zi : {0.0, 0.4, -3.0})
            for (cd s : {cd(1.0, 0.0), cd(0.3, 0.25), cd(4.0, -1.0), cd(1e-3, 0.0)})
                for (cd p : {cd(0.0, 0.0), cd(0.5, 0.2), cd(12.0, -3.0), cd(0.1, 6.0)})
                    for (cd r : {cd(0.7, -0.1), cd(30.0, 2.0)}) {
                        double l0, l1;
                        const cd m0 = urq_ncG_S(cd(zr, zi), s, p, r, 0, &l0);
                        const cd m1 = urq_ncG_S(cd(zr, zi), s, p, r, 1, &l1);
                        ASSERT_TRUE(std::isfinite(l0) && std::isfinite(l1));
                        const double e = std::abs(m0 * std::exp(l0 - l1) - m1) / (1e-15 * (std::abs(m1) + 40.0));
                        worst = std::fmax(worst, e);
                        ++n;
                        EXPECT_LT(e, 1.0) << "z " << cd(zr, zi) << " s " << s << " p " << p << " r " << r;
                    }
    std::printf("%d argument sets, worst difference of the two forms: %.3g of the bound\n", n, worst);
}

TEST(StartNcG, NonFiniteArgumentsGiveNaN) {
    const double nan = std::nan(""), inf = INFINITY;
    for (cd bad : {cd(nan, 0.0), cd(0.0, inf), cd(-inf, 1.0)}) {
        double ls = 0.0;
        EXPECT_TRUE(std::isnan(urq_ncG_S(bad, 1.0, 0.0, 0.0, 0, &ls).real()));
        EXPECT_TRUE(std::isnan(ls));
        EXPECT_TRUE(std::isnan(urq_ncG(1.0, bad, 0.0, 0.0, 1).real()));
        EXPECT_TRUE(std::isnan(urq_ncG(1.0, 1.0, bad, 0.0, 0).real()));
        EXPECT_TRUE(std::isnan(urq_ncG(1.0, 1.0, 0.0, bad, 1).real()));
    }
}

}  // namespace
