// The D function and G: 40-digit references (fixtures/transform_dfun.txt: models 2 and 3 as
// e^c·cosh(mu)·det(N − uPM), i.e. not the closed forms used here), series against closed forms across
// |w| = 8, D against the Girsanov record, the scaled forms where the plain ones overflow, and an independent
// check of the transform itself: E[B] and E[A] from derivatives of D at the origin against the moments of the
// process from its covariance (fixtures/transform_means.txt, models 1–4) and the known means 1/2, 1/6, 1/15
// at c = 0.
#include "transform_dnorm.h"
#include "transform/transform.h"
#include "urquel.h"

#include <gtest/gtest.h>

#include "fixture.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using cplx = std::complex<double>;
const double kPi = 3.14159265358979323846;

double rel(cplx a, cplx b) { return std::abs(a - b) / std::fmax(std::abs(b), 1e-300); }

cplx dnorm(int model, double c, cplx u, cplx t, int stat) { return transform_dnorm(model, c, u, t, stat); }

TEST(Dfun, MatchesMatrixFormAt40Digits) {
    const auto lines = fixture_lines("transform_dfun.txt");
    ASSERT_GT(lines.size(), 300u);
    double worst_d = 0.0, worst_g = 0.0;
    std::string wd, wg;
    for (const auto &line : lines) {
        std::istringstream s(line);
        std::string tag;
        s >> tag;
        if (tag == "D") {
            int model, stat;
            double c, ur, ui, tr, ti, dr, di;
            s >> model >> stat >> c >> ur >> ui >> tr >> ti >> dr >> di;
            const cplx d = urq_Dfun(model, c, cplx(ur, ui), cplx(tr, ti), stat);
            const double e = rel(d, cplx(dr, di));
            if (e > worst_d) {
                worst_d = e;
                wd = line.substr(0, 120);
            }
        } else {
            int model;
            double wr, wi, gr, gi;
            s >> model >> wr >> wi >> gr >> gi;
            const double e = rel(urq_gstat(model, cplx(wr, wi)), cplx(gr, gi));
            if (e > worst_g) {
                worst_g = e;
                wg = line.substr(0, 120);
            }
        }
    }
    std::printf("D worst relative error %.2e (%s)\nG worst relative error %.2e (%s)\n", worst_d, wd.c_str(),
                worst_g, wg.c_str());
    // D: the model-3 closed form at |w| >= 8 cancels by about two digits (terms ~ c^7·cosh mu over w³), as
    // does G (terms ~ w·sinh(mu)/mu against G·w³); measured 5e-14 and 3e-15
    EXPECT_LE(worst_d, 3e-13) << wd;
    EXPECT_LE(worst_g, 3e-13) << wg;
}

// f(w0) from one side: 3f(w0 + h) − 3f(w0 + 2h) + f(w0 + 3h), error h³·f''' (below 1e-18 for |h| = 8e-6).
cplx extrap(const std::function<cplx(cplx)> &f, cplx w0, cplx h) {
    return 3.0 * f(w0 + h) - 3.0 * f(w0 + 2.0 * h) + f(w0 + 3.0 * h);
}

TEST(Dfun, SeriesAndClosedFormsAgreeAtW8) {
    double worst_d = 0.0, worst_g = 0.0;
    std::string wd;
    for (int model = 1; model <= 3; ++model)
        for (int stat = 0; stat <= 1; ++stat)
            for (double c : {-3.0, -0.7, 0.0, 0.5, 1.8}) {
                if (stat && c >= 0.0) continue;
                for (int k = 0; k < 16; ++k) {
                    const cplx w0 = std::polar(8.0, 2.0 * kPi * (k + 0.5) / 16.0);
                    const cplx h = w0 * 1e-6;
                    for (cplx u : {cplx(0.0, 0.0), cplx(0.8, -0.5)}) {
                        auto f = [&](cplx w) { return urq_Dfun(model, c, u, (c * c - w) / 2.0, stat); };
                        const cplx in = extrap(f, w0, -h), out = extrap(f, w0, h);
                        // relative to the sizes of the two terms of D, so that a near-zero D is not divided by
                        const double scale = std::abs(f(w0)) + std::abs(urq_Dfun(model, c, 0.0, (c * c - w0) / 2.0, stat));
                        const double e = std::abs(in - out) / scale;
                        if (e > worst_d) {
                            worst_d = e;
                            wd = "model " + std::to_string(model) + " stat " + std::to_string(stat) + " c " +
                                 std::to_string(c) + " k " + std::to_string(k);
                        }
                    }
                }
            }
    for (int model = 2; model <= 3; ++model)
        for (int k = 0; k < 16; ++k) {
            const cplx w0 = std::polar(8.0, 2.0 * kPi * (k + 0.5) / 16.0);
            auto g = [&](cplx w) { return urq_gstat(model, w); };
            auto gs = [&](cplx w) { return urq_gstat_scaled(model, w); };
            worst_g = std::fmax(worst_g, rel(extrap(g, w0, -w0 * 1e-6), extrap(g, w0, w0 * 1e-6)));
            worst_g = std::fmax(worst_g, rel(extrap(gs, w0, -w0 * 1e-6), extrap(gs, w0, w0 * 1e-6)));
        }
    std::printf("series/closed at |w| = 8: D %.2e (%s), G %.2e\n", worst_d, wd.c_str(), worst_g);
    // the closed forms cancel by two to three digits at |w| = 8 and the extrapolation multiplies rounding by 7
    // (measured 1.5e-14 for D, 1.2e-13 for G)
    EXPECT_LE(worst_d, 1e-13) << wd;
    EXPECT_LE(worst_g, 5e-13);
}

TEST(Dfun, EqualsRecordDeterminant) {
    // models 2, 3: D = e^c·cosh(mu)·det(N − u·P·M) with cosh(mu) = exp(lcosh); model 1: cosh mu − (c + u)·sinh(mu)/mu
    // = (sinh(mu)/mu)·(coth_c − u)
    double worst = 0.0;
    std::string where;
    for (int model = 1; model <= 3; ++model)
        for (double c : {-6.0, -1.0, 0.3, 1.9})
            for (cplx t : {cplx(0.5, 0.0), cplx(0.2, 3.0), cplx(-4.0, 1.0), cplx(1.0, -12.0), cplx(-30.0, 40.0)})
                for (cplx u : {cplx(0.0, 0.0), cplx(-0.9, 0.4), cplx(1.5, 2.0)}) {
                    urq_girs g;
                    cplx ref;
                    if (model == 1) {
                        urq_girsanov(1, c, t, &g);
                        ref = std::exp(g.lsinh) * (g.coth_c - u);
                    } else {
                        const cplx det = urq_girs_detu(model, c, u, t, &g);
                        ref = std::exp(c + g.lcosh) * det;
                    }
                    const cplx d = urq_Dfun(model, c, u, t, 0);
                    // scale: D at u = 0 as well, for points near a zero of D in u
                    const double e = std::abs(d - ref) / (std::abs(ref) + std::abs(urq_Dfun(model, c, 0.0, t, 0)));
                    if (e > worst) {
                        worst = e;
                        where = "model " + std::to_string(model) + " c " + std::to_string(c);
                    }
                }
    std::printf("D against the record: worst %.2e (%s)\n", worst, where.c_str());
    // both sides carry the matrix conditioning of model 3 (det N, see test_transform_girsanov); measured 2e-14
    EXPECT_LE(worst, 2e-13) << where;
}

TEST(Dfun, ScaledFormsWhereThePlainOnesOverflow) {
    const cplx t(-1e6, 0.0);
    for (int model = 1; model <= 3; ++model) {
        cplx mu;
        const cplx ds = urq_Dscaled(model, -1.0, 0.3, t, &mu);
        EXPECT_FALSE(std::isfinite(std::abs(urq_Dfun(model, -1.0, 0.3, t, 0)))) << model;
        EXPECT_TRUE(std::isfinite(std::abs(ds)) && std::abs(ds) > 0.0) << model;
        EXPECT_NEAR(mu.real(), std::sqrt(1.0 + 2e6), 1e-9);
    }
    // model 1: e^(−mu)·D = (1 + e^(−2mu))/2 − (c + u)·(1 − e^(−2mu))/(2mu) → 1/2 − (c + u)/(2mu)
    cplx mu;
    const cplx d1 = urq_Dscaled(1, -1.0, 0.3, t, &mu);
    EXPECT_NEAR(std::abs(d1 - (0.5 - (-0.7) / (2.0 * mu))), 0.0, 1e-15);
    EXPECT_TRUE(std::isfinite(std::abs(urq_gstat_scaled(3, 1.0 + 2e6))));
    // where both are finite: e^mu·Dscaled = Dfun, e^mu·gstat_scaled = gstat
    double worst = 0.0;
    for (int model = 1; model <= 3; ++model)
        for (cplx tt : {cplx(-300.0, 5.0), cplx(2.0, 40.0), cplx(0.1, 0.1), cplx(-6.0, 0.0)}) {
            const cplx ds = urq_Dscaled(model, 0.8, cplx(0.2, -0.1), tt, &mu);
            worst = std::fmax(worst, rel(std::exp(mu) * ds, urq_Dfun(model, 0.8, cplx(0.2, -0.1), tt, 0)));
            if (model > 1) {
                const cplx w = 0.64 - 2.0 * tt;
                worst = std::fmax(worst, rel(std::exp(std::sqrt(w)) * urq_gstat_scaled(model, w), urq_gstat(model, w)));
            }
        }
    EXPECT_LE(worst, 1e-13); // e^mu of |mu| ~ 25 costs ~25 ulps
}

TEST(Dfun, Eta1AndPieces) {
    for (double c : {-2.0, 0.0, 1.0, 2.5}) {
        EXPECT_EQ(urq_eta1(c, cplx(c * c / 2.0, 0.0)), cplx(1.0 - c, 0.0));
        for (cplx t : {cplx(0.3, 0.2), cplx(c * c / 2.0 + 1e-9, 1e-9), cplx(-5.0, 9.0), cplx(3.0, -0.5)}) {
            urq_girs g;
            urq_girsanov(1, c, t, &g);
            // two computations of mu·coth(mu) − c, absolute near its zero
            EXPECT_LE(std::abs(urq_eta1(c, t) - g.coth_c), 1e-14 * std::fmax(1.0, std::abs(g.coth_c)))
                << "c " << c << " t " << t;
        }
    }
    // both sides of |w| = 0.001 against ten-term Taylor series (exact to rounding there)
    for (double a : {0.0, 1.0, 2.5})
        for (double r : {0.00099999, 0.00100001}) {
            const cplx w = std::polar(r, a);
            cplx sh = 0.0, ch1 = 0.0, term = 1.0;
            for (int k = 0; k < 10; ++k) {
                sh += term / double(2 * k + 1);      // w^k/(2k+1)!
                ch1 -= term / double((2 * k + 1) * (2 * k + 2)); // −w^k/(2k+2)!
                term *= w / double((2 * k + 1) * (2 * k + 2));
            }
            urq_dpieces p;
            urq_pieces(&p, w);
            EXPECT_LE(rel(p.sh, sh), 1e-15) << r;
            // above the threshold (1 − cosh mu)/w loses log10(1/|w|) = 3 digits
            EXPECT_LE(rel(p.ch1, ch1), r < 0.001 ? 1e-15 : 1e-12) << r;
        }
    urq_dpieces p;
    urq_pieces(&p, 0.0);
    EXPECT_EQ(p.ch, cplx(1.0, 0.0));
    EXPECT_EQ(p.sh, cplx(1.0, 0.0));
    EXPECT_EQ(p.ch1, cplx(-0.5, 0.0));
    EXPECT_EQ(urq_Dfun(1, 0.0, 0.0, 0.0, 0), cplx(1.0, 0.0));
    EXPECT_NEAR(std::abs(urq_Dfun(1, -2.0, 0.0, 0.0, 0) - (std::cosh(2.0) + std::sinh(2.0))), 0.0, 1e-14);
}

TEST(Dfun, ModelsWithoutTheseFormsGiveNaN) {
    // D and its scaled form exist for models 1–3, G and the scaled start term for models 2–3 only
    const cplx t(0.3, 1.0), u(0.2, 0.0);
    cplx mu;
    EXPECT_TRUE(std::isnan(urq_Dfun(4, -1.0, u, t, 0).real()));
    EXPECT_TRUE(std::isnan(urq_Dscaled(4, -1.0, u, t, &mu).real()));
    EXPECT_TRUE(std::isnan(urq_gstat(1, t).real()));
    EXPECT_TRUE(std::isnan(urq_gstat_scaled(4, t).real()));
    EXPECT_TRUE(std::isnan(urq_qstart(4, -1.0, u, t).real()));
    EXPECT_TRUE(std::isnan(urq_qstart_d(1, -1.0, u, t).real()));
    urq_girs g;
    urq_girsanov(4, -1.0, t, &g);
    EXPECT_TRUE(std::isnan(urq_girs_det(&g, 4, u).real()));
}

// E[B] = −(1/2)·d/dt log Dn(0, t) at 0 by the Cauchy integral on |t| = 1/2 (Dn is entire in t, so 64 points
// leave only rounding, ~1e-15); E[A] = −1/2 − (1/2)·d/du log Dn(u, 0), exact from u = ±1 (D is quadratic in u).
void transform_means(int model, double c, int stat, double &eb, double &ea) {
    const int n = 64;
    const double r = 0.5;
    cplx s = 0.0;
    for (int k = 0; k < n; ++k) {
        const cplx z = std::polar(r, 2.0 * kPi * k / n);
        s += dnorm(model, c, 0.0, z, stat) / z;
    }
    const cplx d0 = dnorm(model, c, 0.0, 0.0, stat);
    const cplx dt = s / double(n);
    const cplx du = (dnorm(model, c, 1.0, 0.0, stat) - dnorm(model, c, -1.0, 0.0, stat)) / 2.0;
    eb = (-0.5 * dt / d0).real();
    ea = (-0.5 - 0.5 * du / d0).real();
}

TEST(Transform, MeansOfTheProcess) {
    const auto lines = fixture_lines("transform_means.txt");
    ASSERT_EQ(lines.size(), 28u);
    double worst = 0.0;
    std::string where;
    for (const auto &line : lines) {
        std::istringstream s(line);
        int model, stat;
        double c, eb, ea, tb, ta;
        s >> model >> stat >> c >> eb >> ea;
        transform_means(model, c, stat, tb, ta);
        const double e = std::fmax(std::fabs(tb - eb) / eb, std::fabs(ta - ea) / std::fmax(std::fabs(ea), 0.1));
        if (e > worst) {
            worst = e;
            where = line;
        }
    }
    std::printf("E[B], E[A] from the transform: worst relative error %.2e (%s)\n", worst, where.c_str());
    // rounding of the Cauchy sum and of D near t = 0 (D ~ e^|c| cosh terms for c = −10); measured 3e-15
    EXPECT_LE(worst, 1e-13) << where;
}

TEST(Transform, KnownMeansOfB) {
    // c = 0: E∫W² = 1/2, E∫(W − mean)² = 1/6, E∫(W − trend)² = 1/15; model 1: (e^2c − 1 − 2c)/(4c²)
    struct Case {
        int model;
        double c, eb;
    } cases[] = {{1, 0.0, 0.5},
                 {2, 0.0, 1.0 / 6.0},
                 {3, 0.0, 1.0 / 15.0},
                 {1, -4.0, (std::exp(-8.0) - 1.0 + 8.0) / 64.0},
                 {1, 0.6, (std::exp(1.2) - 1.0 - 1.2) / 1.44},
                 {1, 1.7, (std::exp(3.4) - 1.0 - 3.4) / (4 * 2.89)}};
    for (const Case &k : cases) {
        double eb, ea;
        transform_means(k.model, k.c, 0, eb, ea);
        EXPECT_NEAR(eb / k.eb, 1.0, 1e-13) << "model " << k.model << " c " << k.c;
        if (k.c == 0.0) {
            EXPECT_NEAR(ea, k.model == 1 ? 0.0 : -0.5, 1e-14) << "model " << k.model;
        }
    }
}

} // namespace
