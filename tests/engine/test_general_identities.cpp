// The general single integral for c0 != 0 and a fixed start g0 != 0, checked through identities: the
// distribution function runs from 0 to 1 and never falls, the density is its derivative, a doubled node
// factor changes nothing, and the values are continuous as c0 -> 0 and g0 -> 0 (where the c0 = g0 = 0
// integral takes over). In case DK with c0 > 0 the density is singular at x = −√(2·c0), where the
// quadratic c0·u² + x·u + 1/2 has a double zero: the values near it stay finite on both sides and the
// distribution function is continuous across it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "single_c0_cases.h"
#include "urquel.h"

namespace {

using single_c0::Worst;

struct Row {
    const char *name;
    int model, stat;
    double c, c0, g0;
    double lo, hi;  // far tails: F(lo) < 1e-5, F(hi) > 1 − 1e-5
    std::vector<double> x;
};

const std::vector<Row> &rows() {
    static const std::vector<Row> r = {
        {"DK", 1, 0, 0.0, 2.0, 0.0, -7.0, 4.0, {-4.0, -2.5, -1.0, 0.5}},
        {"DK", 1, 0, -5.0, -3.0, 0.0, -6.5, 3.0, {-3.0, -1.0, 0.0, 1.5}},
        {"DK", 1, 0, 1.0, 1.5, 0.0, -7.0, 5.0, {-3.0, -1.0, 1.0}},
        {"DU", 2, 0, 0.0, -2.0, 0.0, -6.0, 5.0, {-3.0, -1.5, 0.0, 1.0}},
        {"DT", 3, 0, -5.0, 3.0, 0.0, -7.5, 2.5, {-5.0, -3.0, -2.0, 0.0}},
        {"DG", 4, 0, -10.0, 2.0, 0.0, -8.0, 2.0, {-4.0, -2.5, -1.0}},
        {"SU", 2, 1, -5.0, 1.0, 0.0, -7.0, 2.5, {-4.0, -2.0, 0.0}},
        {"DK", 1, 0, 0.0, 0.0, 1.0, -6.5, 5.0, {-3.0, -1.0, 0.5, 2.0}},
        {"DK", 1, 0, -5.0, -2.0, 1.5, -7.0, 3.0, {-4.0, -2.0, 0.0}},
        {"DK", 1, 0, 1.0, -1.0, 0.5, -6.0, 16.0, {-2.0, 0.0, 1.5}},
        {"DK", 1, 0, 0.0, 1.0, 1.0, -7.0, 3.0, {-3.0, -1.2, 0.5}},
        {"DU", 2, 0, -5.0, 0.0, 1.0, -7.0, 4.0, {-3.5, -2.5, -1.5, 0.0}},
        {"DT", 3, 0, -10.0, 0.0, 1.5, -8.0, 3.0, {-4.0, -2.5, -1.0}},
        {"DU", 2, 0, 0.0, 1.0, 0.8, -7.0, 3.0, {-3.0, -1.5, 0.0}},
    };
    return r;
}

urq_single_opts opts(int nodefac = 1) {
    urq_single_opts o;
    urq_single_defaults(&o);
    o.nodefac = nodefac;
    return o;
}

double value(int kind, const Row &r, double x, int nodefac = 1) {
    const urq_single_opts o = opts(nodefac);
    return urq_single_value_gen(kind, x, r.model, r.c, r.c0, r.g0, r.stat, &o);
}

// Central differences at h, h/2, h/4, extrapolated twice: error O(h⁶).
double derivative(const Row &r, double x, double h) {
    double d[3];
    for (int j = 0; j < 3; ++j) {
        const double s = h / (1 << j);
        d[j] = (value(2, r, x + s) - value(2, r, x - s)) / (2 * s);
    }
    const double a = (4 * d[1] - d[0]) / 3, b = (4 * d[2] - d[1]) / 3;
    return (16 * b - a) / 15;
}

std::string label(const Row &r, double x) {
    char b[128];
    std::snprintf(b, sizeof b, "%s c=%g c0=%g g0=%g x=%g", r.name, r.c, r.c0, r.g0, x);
    return b;
}

void check_row(const Row &r, Worst *dens, Worst *nf) {
    // The tails: the distribution function runs from 0 to 1.
    EXPECT_LT(value(2, r, r.lo), 1e-5) << label(r, r.lo);
    EXPECT_GT(value(2, r, r.hi), 1.0 - 1e-5) << label(r, r.hi);
    double prev = -1.0;
    for (double x : r.x) {
        const double F = value(2, r, x), f = value(1, r, x);
        EXPECT_GE(F, prev) << label(r, x);
        EXPECT_GE(F, -1e-12) << label(r, x);
        EXPECT_LE(F, 1.0 + 1e-12) << label(r, x);
        prev = F;
        // Density against the derivative: the line integrals are good to ~1e-11 and the extrapolated
        // differences at h = 1e-3 add ~1e-12; 1e-9 is the accuracy asked of both.
        const double d = derivative(r, x, 1e-3);
        EXPECT_NEAR(f, d, 1e-9) << label(r, x);
        dens->note(std::fabs(f - d), label(r, x));
        // A doubled node factor (every inner rule order doubled) changes nothing at the 1e-10 level.
        for (int kind = 1; kind <= 2; ++kind) {
            const double a = kind == 1 ? f : F, b = value(kind, r, x, 2);
            EXPECT_NEAR(a, b, 1e-10) << label(r, x) << " kind " << kind;
            nf->note(std::fabs(a - b), label(r, x));
        }
    }
}

TEST(GeneralIdentities, OneRootAndTwoRoots) {
    Worst dens, nf;
    // A few points of three rows (the sweep below takes every point of every row).
    Row two = rows()[0], neg = rows()[1], start = rows()[7];
    two.x = {-2.5, -1.0};  // DK, c0 > 0: two zeros of the quadratic (x < −2) and its vertex
    neg.x = {-1.0};        // DK, c0 < 0
    start.x = {0.5};       // DK, g0 != 0
    for (const Row *r : {&two, &neg, &start}) check_row(*r, &dens, &nf);
    std::printf("density - dF/dx: %.2e (%s); nodefac 2: %.2e (%s)\n", dens.err, dens.row.c_str(), nf.err,
                nf.row.c_str());
}

TEST(GeneralIdentitiesSweep, EveryRow) {
    Worst dens, nf;
    for (const Row &r : rows()) check_row(r, &dens, &nf);
    std::printf("density - dF/dx: %.2e (%s); nodefac 2: %.2e (%s)\n", dens.err, dens.row.c_str(), nf.err,
                nf.row.c_str());
}

TEST(GeneralIdentities, ContinuousAsC0AndG0GoToZero) {
    urq_single_opts o = opts();
    for (int model : {1, 2, 3}) {
        for (int kind = 1; kind <= 2; ++kind) {
            const double x = model == 1 ? -1.2 : -2.2, c = -5.0;
            const double at0 = urq_single_value_c0(kind, x, model, c, 0, &o);
            // ∂/∂c0 is of order one: a step of 1e-7 moves the value by about 1e-7, the same on both
            // sides, and the one-sided quotients agree with the central one.
            const double h = 1e-5;
            const double up = urq_single_value_gen(kind, x, model, c, h, 0.0, 0, &o);
            const double dn = urq_single_value_gen(kind, x, model, c, -h, 0.0, 0, &o);
            const double central = (up - dn) / (2 * h);
            EXPECT_NEAR((up - at0) / h, central, 1e-3 * (1 + std::fabs(central))) << model << " " << kind;
            EXPECT_NEAR((at0 - dn) / h, central, 1e-3 * (1 + std::fabs(central))) << model << " " << kind;
        }
    }
    // g0 enters through g0²: a start of 1e-4 moves the values by about 1e-8 (cases DK and DU; c = −5
    // for DU, where (c·g0)² sets the scale).
    for (int model : {1, 2})
        for (int kind = 1; kind <= 2; ++kind)
            for (double x : {-2.0, 0.3}) {
                const double c = model == 1 ? 0.0 : -5.0;
                const double at0 = urq_single_value_c0(kind, x, model, c, 0, &o);
                const double g = urq_single_value_gen(kind, x, model, c, 0.0, 1e-4, 0, &o);
                EXPECT_NEAR(g, at0, 1e-7) << model << " " << kind << " " << x;
                EXPECT_NE(g, at0);
            }
}

TEST(GeneralIdentities, DensitySingularityAtTheDoubleZero) {
    // DK with c0 = 2: Q(u) = 2u² + x·u + 1/2 has a double zero at x* = −2, where the density is infinite
    // (and so reported); near it the density grows like a logarithm.
    const Row r{"DK", 1, 0, 0.0, 2.0, 0.0, 0, 0, {}};
    const double xs = -2.0;
    EXPECT_EQ(value(1, r, xs), INFINITY);
    double last = 0.0;
    for (double eps : {1e-1, 1e-3, 1e-6}) {
        for (double side : {-1.0, 1.0}) {
            const double f = value(1, r, xs + side * eps);
            EXPECT_TRUE(std::isfinite(f)) << eps << " " << side;
            EXPECT_GT(f, 0.5) << eps << " " << side;
            EXPECT_LT(f, 10.0) << eps << " " << side;
            if (side > 0) {
                EXPECT_GT(f, last) << eps;  // grows towards the singularity
                last = f;
            }
        }
    }
    // The density stays the derivative of the distribution function close to the singularity on both
    // sides (steps well inside the distance to it).
    for (double x : {xs - 0.05, xs + 0.05}) EXPECT_NEAR(value(1, r, x), derivative(r, x, 0.005), 1e-8) << x;
    // Continuity across it: F moves by at most ∫ f over the gap, f ~ log.
    const double Fm = value(2, r, xs - 1e-7), F0 = value(2, r, xs), Fp = value(2, r, xs + 1e-7);
    EXPECT_LT(F0 - Fm, 1e-5);
    EXPECT_LT(Fp - F0, 1e-5);
    EXPECT_GE(F0, Fm - 1e-12);
    EXPECT_GE(Fp, F0 - 1e-12);
}

}  // namespace

namespace {

// Both evaluation forms of the noncentral G function (the engine's own exponential and trigonometric
// functions in the node loops, or the library's) carry the fixed-start densities of cases DU and DT: the
// values agree to rounding accumulated over the line (1e-13; measured: identical).
TEST(GeneralIdentities, NoncentralFormsAgree) {
    struct Keep {
        int saved = URQ_NCG_LIBM;
        ~Keep() { URQ_NCG_LIBM = saved; }
    } keep;
    urq_single_opts o;
    urq_single_defaults(&o);
    for (int kind = 1; kind <= 2; ++kind) {
        URQ_NCG_LIBM = 0;
        const double a = urq_single_value_gen(kind, -2.5, 2, -5.0, 0.0, 1.0, 0, &o);
        URQ_NCG_LIBM = 1;
        const double b = urq_single_value_gen(kind, -2.5, 2, -5.0, 0.0, 1.0, 0, &o);
        EXPECT_NEAR(a, b, 1e-13) << kind;
        EXPECT_TRUE(std::isfinite(a)) << kind;
        std::printf("kind %d: form 0 %.17g, form 1 %.17g, difference %.2e\n", kind, a, b, a - b);
    }
}

}  // namespace
