// The fixed-start factors of the general inner integral: without a record they vanish or fall back to the
// centred density; the slope is the derivative of log chi(Q(u)) (central differences, both types and
// signs, and the |y| < 1e-6 branch); the type-2 density with zero noncentrality is the centred K0 form
// and counts its evaluations; the type-1 density keeps its value through the log scale where it
// overflows; the boundary terms against erfc (type 1) and a dense composite Simpson rule (type 2).
#include "single/start.h"
#include "special/special.h"
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>

namespace {

using cd = std::complex<double>;

urq_start_info record(int type, cd m1, cd m2, cd logE, double g0) {
    urq_start_info s;
    s.present = 1;
    s.type = type;
    s.m1 = m1;
    s.m2 = m2;
    s.logE = logE;
    s.E = std::exp(logE);
    s.g0 = g0;
    return s;
}

TEST(StartDensity, WithoutARecordNothingIsAdded) {
    urq_start_info off = record(2, 0.3, 0.4, 0.1, 1.0);
    off.present = 0;
    const cd q(0.7, 0.2), r1(-1.5, 0.3), r2(2.0, -0.4);
    for (const urq_start_info *s : {static_cast<const urq_start_info *>(nullptr),
                                    static_cast<const urq_start_info *>(&off)}) {
        EXPECT_EQ(urq_start_logcosh(s, q, 1, r1, r2), cd(0.0, 0.0));
        EXPECT_EQ(urq_start_slope(s, q, -1, r1, r2, 1.0), cd(0.0, 0.0));
        double ls = 1.0;
        // sel 2: the centred density K0x(±q(r2 − r1)/2)/pi of the inner integral, log scale 0
        // (to rounding: the products may be formed in another order)
        auto near = [](cd a, cd b) { return std::abs(a - b) <= 1e-15 * std::abs(b); };
        EXPECT_TRUE(near(urq_start_density(2, s, q, 1, r1, r2, &ls), urq::kInvPi * urq_k0scaled(0.5 * q * (r2 - r1))));
        EXPECT_EQ(ls, 0.0);
        EXPECT_TRUE(near(urq_start_density(2, s, q, -1, r1, r2, &ls), urq::kInvPi * urq_k0scaled(-0.5 * q * (r2 - r1))));
        EXPECT_TRUE(near(urq_start_density(1, s, q, 1, r1, r2, &ls), 1.0 / std::sqrt(urq::kPi * q)));
        EXPECT_TRUE(std::isnan(urq_start_boundary(s, r1, r2).real()));
    }
}

TEST(StartDensity, SlopeIsTheDerivativeOfLogCosh) {
    // Q(u) = b·u² + a·u + d along complex u; the slope at u against (L(u + h) − L(u − h))/(2h), h = 1e-5:
    // truncation ~h²·|L'''| ~ 1e-10 and rounding ~1e-16/h ~ 1e-11 relative to |L'| + 1: 1e-8 (worst ~2e-11).
    const double b = 0.4, a = -1.3, d = 0.75;
    auto Q = [&](cd u) { return (b * u + a) * u + d; };
    auto dQ = [&](cd u) { return 2.0 * b * u + a; };
    const urq_start_info recs[] = {record(1, cd(0.8, -0.3), 0.0, 0.2, 1.0),
                                   record(2, cd(0.6, 0.2), cd(-0.4, 0.5), 0.0, 1.5)};
    const cd r1(-0.9, 0.25), r2(1.7, -0.35);
    double worst = 0.0;
    for (const urq_start_info &s : recs)
        for (int sign : {1, -1})
            for (cd u : {cd(0.2, 0.05), cd(1.1, -0.3), cd(2.5, 0.4), cd(4.0, 0.0)}) {
                const double h = 1e-5;
                const cd num = (urq_start_logcosh(&s, Q(u + h), sign, r1, r2) -
                                urq_start_logcosh(&s, Q(u - h), sign, r1, r2)) / (2.0 * h);
                const cd an = urq_start_slope(&s, Q(u), sign, r1, r2, dQ(u));
                const double e = std::abs(num - an) / (std::abs(an) + 1.0);
                worst = std::fmax(worst, e);
                EXPECT_LT(e, 1e-8) << "type " << s.type << " sign " << sign << " u " << u;
            }
    std::printf("worst slope error against central differences: %.3g\n", worst);
    // |y| < 1e-6: tanh(y)/y is taken as 1, so the slope is mu²·dq exactly
    const urq_start_info s = recs[0];
    const cd q = 1e-14, dq(0.3, 0.1);
    const cd mu = r1 * s.m1;
    EXPECT_EQ(urq_start_slope(&s, q, 1, r1, r2, dq), mu * mu * 1.0 * dq);
}

TEST(StartDensity, ZeroNoncentralityGivesTheCentredDensity) {
    // type 2 with m1 = m2 = 0 and E = 1: (2/pi)·G(±q; r2 − r1, 0, 0) = K0x(±q(r2 − r1)/2)/pi exactly in
    // the mathematics; the rule of G at base order 40 resolves these arguments to rounding: 1e-12 (worst
    // about 5e-16).
    const urq_start_info s = record(2, 0.0, 0.0, 0.0, 1.0);
    const cd r1(-0.9, 0.25), r2(1.7, -0.35);
    const int before = URQ_NCG_CALLS.load();
    int calls = 0;
    double worst = 0.0;
    for (int sign : {1, -1})
        for (cd q : {cd(0.3, 0.1), cd(1.5, -0.2), cd(4.0, 0.5)}) {
            const cd qq = sign < 0 ? -q : q;  // Re Q < 0 on the sign −1 intervals
            double ls;
            const cd m = urq_start_density(2, &s, qq, sign, r1, r2, &ls);
            const cd g = m * std::exp(ls);
            ++calls;
            const cd ref = urq_start_density(2, nullptr, qq, sign, r1, r2, &ls);
            const double e = std::abs(g / ref - 1.0);
            worst = std::fmax(worst, e);
            EXPECT_LT(e, 1e-12) << "sign " << sign << " q " << qq;
        }
    EXPECT_EQ(URQ_NCG_CALLS.load() - before, calls);
    std::printf("worst relative error of the centred reduction: %.3g\n", worst);
}

TEST(StartDensity, TypeOneCarriesItsSizeInTheLogScale) {
    // exp(logE − r1·m1²/2)·cosh(sqrt(2q)·r1·m1)/sqrt(pi·q): directly at moderate sizes (rounding, 1e-13),
    // and through logs where cosh overflows (log|value| to 1e-13 relative).
    const cd r1(0.8, -0.2);
    for (double big : {1.0, 400.0}) {
        const urq_start_info s = record(1, cd(1.2, 0.3) * big, 0.0, cd(0.1, 0.2), 1.0);
        const cd q(2.0, 0.3);
        double ls;
        const cd m = urq_start_density(1, &s, q, 1, r1, r1, &ls);
        const cd arg = std::sqrt(2.0 * q) * r1 * s.m1;
        const cd lref = s.logE - 0.5 * r1 * s.m1 * s.m1 + std::log(std::cosh(big == 1.0 ? arg : 0.0)) +
                        (big == 1.0 ? 0.0 : (arg.real() < 0 ? -arg : arg) - std::log(2.0)) -
                        0.5 * std::log(urq::kPi * q);
        const cd l = std::log(m) + ls;
        EXPECT_LT(std::abs(l.real() - lref.real()), 1e-13 * std::fmax(1.0, std::abs(lref.real()))) << big;
        EXPECT_LT(std::abs(std::remainder(l.imag() - lref.imag(), urq::kTwoPi)), 1e-10 * big) << big;
    }
}

TEST(StartDensity, BoundaryTermTypeOneIsAnErfcDifference) {
    // Real arguments: E·(erfc(A) − erfc(B))/(2·sqrt(r1)) with the library's erfc, A of both signs.
    // Faddeeva and erfc both to ~1e-15: 1e-13 relative.
    for (double m1 : {0.2, 2.5, -1.0})
        for (double g0 : {0.5, 1.8}) {
            const double r1 = 1.3, logE = -0.4;
            const urq_start_info s = record(1, m1, 0.0, logE, g0);
            const double sd = std::sqrt(2.0 / r1), a = std::sqrt(g0 * g0 + 1.0), m = std::fabs(m1);
            const double ref = std::exp(logE) * (std::erfc((m - a) / sd) - std::erfc((m + a) / sd)) /
                               (2.0 * std::sqrt(r1));
            const cd got = urq_start_boundary(&s, r1, 2.0);
            EXPECT_LT(std::abs(got - ref) / ref, 1e-13) << "m1 " << m1 << " g0 " << g0;
        }
}

// 2·∫_0^∞ phi(v)·P(v) dv by composite Simpson with 200000 panels on [0, 60 sd + |m2|]: real r1 < 0 < r2.
double boundary_simpson(double r1, double r2, double m1, double m2) {
    const double sd = std::sqrt(-1.0 / r1), L = 60.0 * sd + std::fabs(m2);
    const int N = 200000;
    const double h = L / N;
    auto f = [&](double v) {
        const double phi = (std::exp(0.5 * r1 * (v + m2) * (v + m2)) + std::exp(0.5 * r1 * (v - m2) * (v - m2))) /
                           (2.0 * std::sqrt(-2.0 * urq::kPi / r1));
        const double hh = std::sqrt(1.0 + v * v), s2 = std::sqrt(2.0 / r2);
        return phi * 0.5 * (std::erf((m1 + hh) / s2) - std::erf((m1 - hh) / s2));
    };
    double sum = f(0.0) + f(L);
    for (int i = 1; i < N; ++i) sum += f(i * h) * (i % 2 ? 4.0 : 2.0);
    return 2.0 * sum * h / 3.0;
}

TEST(StartDensity, BoundaryTermTypeTwoAgreesWithSimpson) {
    // Both sides converge far beyond double precision for these smooth integrands; the node rule of base
    // order 40 gives ~1e-13 here: 1e-11 relative (worst reported).
    struct Row {
        double r1, r2, m1, m2;
    };
    const Row rows[] = {{-1.0, 1.0, 0.0, 0.0}, {-2.5, 0.7, 0.4, 1.2}, {-0.3, 3.0, -1.5, 0.2},
                        {-4.0, 0.5, 0.8, 6.0},  // peak of the folded Gaussian far from 0: the two-panel branch
                        {-0.05, 1.5, 0.3, 0.1}};
    double worst = 0.0;
    for (const Row &r : rows) {
        const urq_start_info s = record(2, r.m1, r.m2, 0.0, 1.0);
        const cd got = urq_start_boundary(&s, r.r1, r.r2);
        const double ref = boundary_simpson(r.r1, r.r2, r.m1, r.m2);
        const double e = std::abs(got - ref) / ref;
        worst = std::fmax(worst, e);
        EXPECT_LT(e, 1e-11) << "r1 " << r.r1 << " r2 " << r.r2 << " m1 " << r.m1 << " m2 " << r.m2;
        EXPECT_LT(std::fabs(got.imag()), 1e-14);
    }
    std::printf("worst relative error of the type-2 boundary term: %.3g\n", worst);
}

}  // namespace
