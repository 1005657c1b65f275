// The transform on a path, for each of its four forms: the factorisation D(u, t) = lambda·(u − u1)(u − u2)
// reproduces D, (amp·amp2)² = 1/D(0, t), amp is continuous along a long vertical line on which the
// principal square root jumps, the zeros keep their labels, the model-1 and model-4 identities, n = 1 gives
// principal values, and the two forms of the start term Q agree and reproduce the stationary D.
#include "transform_dnorm.h"
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using cplx = std::complex<double>;

double rel(cplx a, cplx b) { return std::abs(a - b) / std::fmax(std::abs(b), 1e-300); }

cplx dnorm(int model, double c, cplx u, cplx t, int stat) { return transform_dnorm(model, c, u, t, stat); }

struct Case {
    int model;
    double c;
    int stat;
    const char *form;
};
const Case kCases[] = {
    {1, -3.0, 0, "model 1"},     {1, 1.5, 0, "model 1, c > 0"}, {4, -5.0, 0, "model 4"},
    {4, 0.5, 0, "model 4"},      {2, 3.0, 0, "record quadratic"}, {3, 4.0, 0, "record quadratic"},
    {2, -5.0, 0, "three samples"}, {3, 1.0, 0, "three samples"}, {1, -3.0, 1, "three samples"},
    {2, -2.0, 1, "three samples"}, {3, -8.0, 1, "three samples"},
};

std::vector<cplx> vertical_line(double tau, double step, int n) {
    std::vector<cplx> t(n);
    for (int k = 0; k < n; ++k) t[k] = cplx(tau, step * k);
    return t;
}

struct Out {
    std::vector<cplx> amp, u1, u2, amp2;
};
Out run(const Case &k, const std::vector<cplx> &t) {
    Out o;
    const int n = int(t.size());
    o.amp.resize(n);
    o.u1.resize(n);
    o.u2.resize(n);
    o.amp2.resize(n);
    urq_tparts(k.model, k.c, n, t.data(), k.stat, o.amp.data(), o.u1.data(), o.u2.data(), o.amp2.data());
    return o;
}

bool two_zeros(const Case &k) { return !(k.stat == 0 && (k.model == 1 || k.model == 4)); }

TEST(Tparts, FactorisationReproducesD) {
    for (const Case &k : kCases) {
        const double tau = urq_default_tau(k.model, k.c, k.stat);
        const auto t = vertical_line(tau, 0.37, 400);
        const Out o = run(k, t);
        double worst = 0.0, worst0 = 0.0;
        int at = -1;
        for (size_t j = 0; j < t.size(); ++j) {
            // lambda = −amp^(−2): D(u) = −(u − u1)(u − u2)/amp² (one zero: −(u − u1)/amp²)
            const cplx u(0.37, -0.21);
            const cplx lam = -1.0 / (o.amp[j] * o.amp[j]);
            const cplx f = two_zeros(k) ? lam * (u - o.u1[j]) * (u - o.u2[j]) : lam * (u - o.u1[j]);
            const double e = rel(f, dnorm(k.model, k.c, u, t[j], k.stat));
            if (e > worst) {
                worst = e;
                at = int(j);
            }
            if (two_zeros(k)) {
                // (amp·amp2)² = 1/D(0, t)
                const cplx p = o.amp[j] * o.amp2[j];
                worst0 = std::fmax(worst0, rel(1.0 / (p * p), dnorm(k.model, k.c, 0.0, t[j], k.stat)));
            } else {
                EXPECT_EQ(o.u2[j], cplx(0.0, 0.0));
                EXPECT_EQ(o.amp2[j], cplx(0.0, 0.0));
            }
        }
        std::printf("%-17s model %d c %5.1f stat %d: D from the zeros %.1e, (amp·amp2)² %.1e\n", k.form,
                    k.model, k.c, k.stat, worst, worst0);
        // the zeros and leading coefficient are fitted from D's values (three samples, or the record): rounding
        // of D relative to its coefficients, and the matrix conditioning of model 3 (measured 7e-14, 6e-13)
        EXPECT_LE(worst, 5e-13) << k.form << " model " << k.model << " worst node " << at;
        EXPECT_LE(worst0, 3e-12) << k.form << " model " << k.model;
    }
}

TEST(Tparts, AmpIsContinuousWherePrincipalRootJumps) {
    for (const Case &k : kCases) {
        const double tau = urq_default_tau(k.model, k.c, k.stat);
        const auto t = vertical_line(tau, 0.25, 20000); // Im t up to 5000
        const Out o = run(k, t);
        int principal_jumps = 0;
        double worst = 0.0, worst_zero = 0.0;
        for (size_t j = 1; j < t.size(); ++j) {
            worst = std::fmax(worst, std::abs(o.amp[j] - o.amp[j - 1]) / std::abs(o.amp[j - 1]));
            // the principal root of the same square flips sign somewhere along the line
            const cplx p0 = 1.0 / std::sqrt(1.0 / (o.amp[j - 1] * o.amp[j - 1]));
            const cplx p1 = 1.0 / std::sqrt(1.0 / (o.amp[j] * o.amp[j]));
            if (std::abs(p1 - p0) > std::abs(p1 + p0)) ++principal_jumps;
            if (two_zeros(k)) {
                // labels: each zero moves less than the distance between the two
                const double gap = std::abs(o.u1[j - 1] - o.u2[j - 1]);
                worst_zero = std::fmax(worst_zero, std::abs(o.u1[j] - o.u1[j - 1]) / gap);
            }
        }
        std::printf("%-17s model %d c %5.1f stat %d: largest step of amp %.3f, of u1 %.3f gaps; "
                    "principal root jumps %d times\n",
                    k.form, k.model, k.c, k.stat, worst, worst_zero, principal_jumps);
        EXPECT_GT(principal_jumps, 0) << "the line is too short to exercise the phase";
        // a sign error would be a step of 2 (relative); a step of 0.25 in Im t moves amp by a few percent
        EXPECT_LT(worst, 0.2) << k.form << " model " << k.model;
        EXPECT_LT(worst_zero, 0.5) << k.form << " model " << k.model;
    }
}

TEST(Tparts, Model1Identities) {
    for (double c : {-4.0, 0.0, 0.8, 2.0}) {
        const auto t = vertical_line(urq_default_tau(1, c, 0), 0.5, 200);
        const Case k{1, c, 0, "model 1"};
        const Out o = run(k, t);
        for (size_t j = 0; j < t.size(); ++j) {
            urq_girs g;
            urq_girsanov(1, c, t[j], &g);
            EXPECT_LE(std::abs(o.u1[j] - g.coth_c), 1e-13 * std::fmax(1.0, std::abs(g.coth_c))) << c << " " << j;
            // amp² = e^(−c)/(sinh(mu)/mu)
            EXPECT_LE(rel(o.amp[j] * o.amp[j], std::exp(-c - g.lsinh)), 1e-14) << c << " " << j;
        }
    }
}

TEST(Tparts, SinglePointIsPrincipal) {
    for (const Case &k : kCases) {
        const cplx t(0.3, 77.0);
        const Out o = run(k, {t});
        // amp is one power −1/2 in the model-1 and three-sample forms (a product of principal factors in
        // the other two)
        if (k.model == 1 || std::string(k.form) == "three samples") {
            const cplx sq = 1.0 / (o.amp[0] * o.amp[0]);
            EXPECT_LE(rel(o.amp[0], 1.0 / std::sqrt(sq)), 1e-15) << k.form;
        }
        if (two_zeros(k)) {
            EXPECT_LE(rel(o.amp2[0], 1.0 / std::sqrt(-o.u1[0] * o.u2[0])), 1e-15) << k.form;
            EXPECT_LE(o.u1[0].real(), o.u2[0].real()) << k.form;
        }
    }
}

TEST(Tparts, StartTermFormsAgree) {
    double worst = 0.0, worst_stat = 0.0;
    for (int model = 1; model <= 3; ++model)
        for (double c : {-7.0, -1.5, -0.2})
            for (cplx t : {cplx(0.5, 0.0), cplx(0.5, 3.0), cplx(-2.0, 20.0), cplx(1.0, -150.0)})
                for (cplx u : {cplx(0.0, 0.0), cplx(0.3, 0.1), cplx(-1.1, -0.6)}) {
                    const cplx q = urq_qstart(model, c, u, t);
                    if (model > 1) worst = std::fmax(worst, rel(q, urq_qstart_d(model, c, u, t)));
                    // averaging exp(g0²·Q) over g0 ~ N(0, −1/(2c)) gives the stationary D: Ds = Dfix·(1 + Q/c)
                    const cplx dfix = dnorm(model, c, u, t, 0);
                    const cplx dst = urq_Dfun(model, c, u, t, 1);
                    worst_stat = std::fmax(worst_stat, rel(dfix * (1.0 + q / c), dst));
                }
    std::printf("Q: record form against scaled-D form %.1e; stationary D from Q %.1e\n", worst, worst_stat);
    EXPECT_LE(worst, 3e-13);      // model-3 matrix conditioning on the record side (measured 4e-14)
    EXPECT_LE(worst_stat, 1e-13); // D_fix·(1 + Q/c) against the stationary D (measured 1e-15)
    // where cosh(mu) overflows only the scaled form is finite
    const cplx q = urq_qstart_d(2, -1.0, 0.2, cplx(-1e6, 1.0));
    EXPECT_TRUE(std::isfinite(std::abs(q)));
}

// The start term against the process itself: with J(0) = g0 the mean g0·e^(cr) is added to the zero-start
// process, so E[B] gains g0²·∫m², and E[A] gains g0²·c·∫m² (A = ∫J_m dJ, dm = c·m dr), where m is e^(cr)
// after removal of the model's deterministic terms. Hence dQ/dt(0, 0) = ∫m² and dQ/du(0, 0) = c·∫m².
TEST(Tparts, StartTermMeans) {
    const double kPi = 3.14159265358979323846;
    double worst = 0.0;
    std::string where;
    for (int model = 1; model <= 3; ++model)
        for (double c : {-6.0, -1.0, -0.3, 0.4, 1.5})
            for (int form = 0; form < (model == 1 ? 1 : 2); ++form) {
                auto q = [&](cplx u, cplx t) {
                    return form == 0 ? urq_qstart(model, c, u, t) : urq_qstart_d(model, c, u, t);
                };
                const double a0 = std::expm1(c) / c, a1 = (std::exp(c) * (c - 1.0) + 1.0) / (c * c);
                const double s2 = std::expm1(2.0 * c) / (2.0 * c);
                double mm = s2;
                if (model == 2) mm = s2 - a0 * a0;
                if (model == 3) mm = s2 - (4.0 * a0 * a0 - 12.0 * a0 * a1 + 12.0 * a1 * a1);
                // Cauchy integrals on |t| = 0.1 and |u| = 0.1, inside the nearest singularity of Q (the first
                // zero of D, beyond 0.4 here): 64 points leave only rounding
                cplx dt = 0.0, du = 0.0;
                for (int k = 0; k < 64; ++k) {
                    const cplx z = std::polar(0.1, 2.0 * kPi * k / 64);
                    dt += q(0.0, z) / z / 64.0;
                    du += q(z, 0.0) / z / 64.0;
                }
                const double e = std::fmax(std::abs(dt - mm), std::abs(du - c * mm) / std::fmax(std::fabs(c), 1.0)) /
                                 std::fmax(mm, 1e-3);
                if (e > worst) {
                    worst = e;
                    where = "model " + std::to_string(model) + " c " + std::to_string(c) + " form " +
                            std::to_string(form);
                }
            }
    std::printf("start term: dQ/dt, dQ/du at 0 against the moments of the mean: worst %.1e (%s)\n", worst,
                where.c_str());
    // the model-3 residual of e^(cr) is ~1e-4 of its terms at c = −0.3, so Q's rounding relative to ∫m² is
    // ~1e-12 there (measured 7e-13)
    EXPECT_LE(worst, 3e-12) << where;
}

} // namespace
