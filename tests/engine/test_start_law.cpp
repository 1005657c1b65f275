// The numerator law X = V²/2 − Y²/2 of the fixed and stationary start: urq_Pkap against a 30-digit
// convolution integral (fixtures/gen_start_pkap.py), real and complex parameters, central and noncentral;
// the central distribution function runs from 0 to 1 and its density integrates to 1 and is its
// derivative; zero noncentrality gives the central law; the K0 closed form of the central density and the
// model-1 closed forms against urq_Pkap; the dispatch of urq_nc_law by case.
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

namespace {

using cd = std::complex<double>;

cd pkap(cd ra, cd rb, double x, int density, int n = 96, int nc = 0, cd mA = 0.0, cd mB = 0.0) {
    cd out;
    urq_Pkap(&out, ra, rb.real(), rb.imag(), x, density, n, nc, mA, mB);
    return out;
}

TEST(StartLaw, PkapAgreesWithTheConvolutionIntegral) {
    // At the default order 96 (npkap) the asinh-mapped rule resolves the 1/sqrt peak at the boundary and
    // the Gaussian tail: 1e-12 absolute on the distribution function and 1e-11 relative to max(1, |pdf|)
    // on the density hold on every row (worst reported).
    const auto lines = fixture_lines("start_pkap.txt");
    ASSERT_EQ(lines.size(), 19u);
    double wc = 0.0, wd = 0.0;
    for (const std::string &ln : lines) {
        std::istringstream in(ln);
        double ra[2], rb[2], x, mA[2], mB[2], cdf[2], pdf[2];
        int nc;
        in >> ra[0] >> ra[1] >> rb[0] >> rb[1] >> x >> nc >> mA[0] >> mA[1] >> mB[0] >> mB[1] >> cdf[0] >> cdf[1] >>
            pdf[0] >> pdf[1];
        const cd a(ra[0], ra[1]), b(rb[0], rb[1]), ma(mA[0], mA[1]), mb(mB[0], mB[1]);
        const double ec = std::abs(pkap(a, b, x, 0, 96, nc, ma, mb) - cd(cdf[0], cdf[1]));
        const double ed = std::abs(pkap(a, b, x, 1, 96, nc, ma, mb) - cd(pdf[0], pdf[1])) /
                          std::fmax(1.0, std::abs(cd(pdf[0], pdf[1])));
        EXPECT_LT(ec, 1e-12) << ln;
        EXPECT_LT(ed, 1e-11) << ln;
        wc = std::fmax(wc, ec);
        wd = std::fmax(wd, ed);
    }
    std::printf("worst against mpmath: distribution function %.3g, density %.3g\n", wc, wd);
}

TEST(StartLaw, CentralLawIsAProperDistribution) {
    const cd ra = 0.5, rb = -0.3;
    // tails: beyond 60 standard deviations the distribution function is 0 and 1 to rounding
    EXPECT_LT(std::abs(pkap(ra, rb, -60.0, 0)), 1e-15);
    EXPECT_LT(std::abs(pkap(ra, rb, 60.0, 0) - 1.0), 1e-14);
    // ∫ pdf = 1 in x = ±e^s, s in [−40, log 60] (the logarithmic peak at 0 becomes the smooth, decaying
    // x·pdf(x) ~ |s|·e^s), 60 panels of 20 Gauss–Legendre points on each side; the rule alone is good to
    // ~1e-14 and the density to ~1e-15 here: 1e-12
    const double s0 = -40.0, s1 = std::log(60.0), H = (s1 - s0) / 60.0;
    const double *xs, *ws;
    xs = urq_rule(20, &ws);
    ASSERT_NE(xs, nullptr);
    double total = 0.0;
    for (int side : {-1, 1})
        for (int p = 0; p < 60; ++p)
            for (int i = 0; i < 20; ++i) {
                const double x = std::exp(s0 + (p + xs[i]) * H);
                total += ws[i] * H * x * pkap(ra, rb, side * x, 1).real();
            }
    EXPECT_NEAR(total, 1.0, 1e-12);
    // continuous across the boundary 0, where the two sides use different integrals: the density there is
    // ~7.5, so F moves by ~1.5e-8 over [−1e-9, 1e-9]
    EXPECT_LT(std::abs(pkap(ra, rb, 1e-9, 0) - pkap(ra, rb, -1e-9, 0)), 3e-8);
    std::printf("integral of the density: 1 %+.3g\n", total - 1.0);
}

TEST(StartLaw, DensityIsTheDerivativeOfTheDistributionFunction) {
    // (F(x + h) − F(x − h))/(2h), h = 1e-4: truncation h²·|f''|/6 ~ 1e-8·|f''| and rounding 1e-16/h: 1e-6
    // relative to max(1, |f|) away from the peak at 0 (worst reported); central, noncentral and complex.
    struct Row {
        cd ra, rb;
        int nc;
        cd mA, mB;
    };
    const Row rows[] = {{0.5, -0.3, 0, 0.0, 0.0},
                        {0.8, -0.2, 1, 1.5, 0.7},
                        {cd(0.6, -0.08), cd(-0.3, -0.04), 1, cd(0.9, 0.2), cd(0.4, -0.1)}};
    double worst = 0.0;
    for (const Row &r : rows)
        for (double x : {-3.0, -0.8, -0.05, 0.07, 0.9, 2.5}) {
            const double h = 1e-4;
            const cd d = (pkap(r.ra, r.rb, x + h, 0, 96, r.nc, r.mA, r.mB) -
                          pkap(r.ra, r.rb, x - h, 0, 96, r.nc, r.mA, r.mB)) / (2.0 * h);
            const cd f = pkap(r.ra, r.rb, x, 1, 96, r.nc, r.mA, r.mB);
            const double e = std::abs(d - f) / std::fmax(1.0, std::abs(f));
            worst = std::fmax(worst, e);
            EXPECT_LT(e, 1e-6) << "rhoa " << r.ra << " x " << x;
        }
    std::printf("worst derivative mismatch: %.3g\n", worst);
}

TEST(StartLaw, ZeroNoncentralityIsTheCentralLaw) {
    // sqrt(0) = 0: the noncentral pieces become the central ones exactly (the folded Gaussians are twice
    // half of the same term); rounding only.
    for (int density : {0, 1})
        for (double x : {-1.5, -0.2, 0.0, 0.3, 2.0}) {
            const cd ra(0.45, 0.05), rb(-0.35, 0.02);
            const cd a = pkap(ra, rb, x, density, 96, 1, 0.0, 0.0), b = pkap(ra, rb, x, density, 96, 0);
            EXPECT_LT(std::abs(a - b), 1e-15 * std::fmax(1.0, std::abs(b))) << "density " << density << " x " << x;
        }
}

TEST(StartLaw, CentralDensityClosedFormAgreesWithPkap) {
    // The K0 form of the central density (urq_nc_density, stationary start) against urq_Pkap's
    // quadrature: two methods, 3e-11 relative (worst reported, ~8e-12), real and complex roots, both signs of q,
    // down to |q| = 1e-8 where the density has its logarithmic peak.
    urq_start_params par{};
    start_params(&par, 2, -5.0, 0.0, 1);
    double worst = 0.0;
    for (cd ra : {cd(0.5, 0.0), cd(0.4, 0.1), cd(1.3, -0.2)})
        for (cd rb : {cd(-0.3, 0.0), cd(-0.25, 0.05), cd(-0.05, -0.01)})
            for (double q : {-2.0, -0.3, -1e-3, -1e-6, -1e-8, 1e-8, 2e-3, 0.4, 3.0}) {
                urq_start_piece pc{};
                pc.rhoa = ra;
                pc.rhob = rb;
                const cd a = urq_nc_density(&par, q, &pc), b = pkap(ra, rb, q, 1);
                const double e = std::abs(a - b) / std::abs(b);
                worst = std::fmax(worst, e);
                EXPECT_LT(e, 3e-11) << "rhoa " << ra << " rhob " << rb << " q " << q;
            }
    std::printf("worst K0 form against Pkap: %.3g\n", worst);
}

TEST(StartLaw, ModelOneFixedStartClosedForms) {
    // X + g0²/2 = V²/2, V ~ N(beta·g0, 2·rhoa): the erf form against urq_Pkap with a degenerate Y
    // (rhob = −1e-14 moves the law by ~1e-14) at x = q + g0²/2 and mA = (beta·g0)²; the two density forms
    // of urq_nc_density and urq_nc_law agree; no mass and no density where 2q + g0² <= 0.
    urq_start_params par{};
    start_params(&par, 1, -4.0, 1.5, 0);
    urq_start_piece pc{};
    for (cd beta : {cd(0.6, 0.0), cd(0.5, -0.1)})
        for (cd ra : {cd(0.7, 0.0), cd(0.4, 0.15)})
            for (double q : {-1.0, -0.2, 0.5, 2.5}) {
                pc.rhoa = ra;
                pc.beta = beta;
                const cd m = beta * par.q.g0;
                const double x = q + 0.5 * par.q.g0 * par.q.g0;
                par.q.kind = 2;
                const cd F = urq_nc_law(&par, q, &pc);
                const cd Fp = pkap(ra, -1e-14, x, 0, 96, 1, m * m, 0.0);
                EXPECT_LT(std::abs(F - Fp), 1e-11) << "beta " << beta << " rhoa " << ra << " q " << q;
                par.q.kind = 1;
                const cd f1 = urq_nc_law(&par, q, &pc), f2 = urq_nc_density(&par, q, &pc);
                EXPECT_LT(std::abs(f1 - f2), 1e-14 * std::abs(f2));
                const cd fp = pkap(ra, -1e-14, x, 1, 96, 1, m * m, 0.0);
                EXPECT_LT(std::abs(f1 - fp), 1e-10 * std::abs(fp)) << "beta " << beta << " rhoa " << ra << " q " << q;
            }
    par.q.kind = 2;
    EXPECT_EQ(urq_nc_law(&par, -1.2, &pc), cd(0.0, 0.0));  // 2q + g0² = −0.15
    EXPECT_EQ(urq_nc_density(&par, -1.125, &pc), cd(0.0, 0.0));  // exactly 0
}

TEST(StartLaw, LawFollowsTheCase) {
    // fixed start of models 2–3: the noncentral law with the pieces' (x, y); stationary: the central one
    urq_start_params par{};
    urq_start_piece pc{};
    pc.rhoa = cd(0.6, 0.05);
    pc.rhob = cd(-0.3, 0.02);
    pc.ncx = cd(0.8, 0.1);
    pc.ncy = cd(0.3, -0.05);
    for (int density : {0, 1}) {
        start_params(&par, 3, -6.0, 1.0, 0);
        par.q.kind = density ? 1 : 2;
        EXPECT_EQ(urq_nc_law(&par, 0.4, &pc), pkap(pc.rhoa, pc.rhob, 0.4, density, 96, 1, pc.ncx, pc.ncy));
        start_params(&par, 3, -6.0, 0.0, 1);
        par.q.kind = density ? 1 : 2;
        EXPECT_EQ(urq_nc_law(&par, 0.4, &pc), pkap(pc.rhoa, pc.rhob, 0.4, density, 96, 0));
    }
    // an order outside the rule cache gives NaN, not a guess
    EXPECT_TRUE(std::isnan(pkap(0.5, -0.3, 0.2, 0, 0).real()));
    EXPECT_TRUE(std::isnan(pkap(0.5, -0.3, 0.2, 1, 4097).real()));
}

}  // namespace
