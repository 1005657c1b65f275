// The line integral for c0 = g0 = 0 computed two ways must agree: the default asinh grid with Filon panels
// for the far part (and the adaptive grid where the Gaussian peak turns fast) against a plain uniform grid
// that carries near and far part together at every node; the default node counts against doubled ones
// (nodefac = 2). Below c = −20, where the uniform grid is too short, see test_single_c0_far.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "urquel.h"

namespace {

struct Row {
    const char *name;
    int model, stat;
    double c, x;
    double tau;  // abscissa of the variant (0: automatic)
};

double value(int kind, const Row &r, const urq_single_opts &o) {
    return urq_single_value_c0(kind, r.x, r.model, r.c, r.stat, &o);
}

urq_single_opts defaults() {
    urq_single_opts o;
    urq_single_defaults(&o);
    return o;
}

// Compares the default computation with the variant `alt` on every row, both kinds; prints the worst row.
void compare(const Row *rows, int n, const urq_single_opts &alt, double tol, const char *what) {
    const urq_single_opts def = defaults();
    double worst = 0.0;
    std::string worst_row;
    for (int i = 0; i < n; ++i) {
        for (int kind = 1; kind <= 2; ++kind) {
            const double a = value(kind, rows[i], def), b = value(kind, rows[i], alt);
            const double err = std::fabs(a - b);
            char buf[200];
            std::snprintf(buf, sizeof buf, "%s c=%g x=%g kind %d: default %.15f, %s %.15f, diff %.2e", rows[i].name,
                          rows[i].c, rows[i].x, kind, a, what, b, err);
            EXPECT_LE(err, tol) << buf;
            if (!(err <= worst)) {
                worst = err;
                worst_row = buf;
            }
        }
    }
    std::printf("worst (%s): %s\n", what, worst_row.c_str());
}

// Left tail (far part and Filon panels), centre, right tail, every case, c from 1 down to −20; DG at
// x = 1.5 takes the adaptive grid (its peak turns by 0.45 between asinh nodes). The uniform grid runs on
// Re t = 0.5 (0.25 above the unit root), the default on its own abscissa (1 or t_*/2): the values do not
// depend on the line.
const Row kUniformRows[] = {
    {"DK", 1, 0, 0.0, -2.2, 0.5},  {"DK", 1, 0, 0.0, 1.3, 0.5},   {"DK", 1, 0, 1.0, -1.0, 0.0},
    {"DU", 2, 0, -5.0, -3.6, 0.5}, {"DT", 3, 0, -20.0, -4.5, 0.5}, {"DG", 4, 0, 0.0, 1.5, 0.5},
    {"SK", 1, 1, -2.0, -1.2, 0.5}, {"ST", 3, 1, -20.0, -3.0, 0.5},
};

TEST(SingleC0Grids, UniformGridAgrees) {
    // Step 0.1 at distance 0.5 from the nearest singularity (the pole of 1/t, t_* further right) gives a
    // trapezoid error of about exp(−2π·0.5/0.1) = 2e-14; at distance 0.25 (c = 1) step 0.04 gives
    // exp(−2π·0.25/0.04) = 1e-17. 1e-9 is the agreement the two discretisations must reach.
    const urq_single_opts def = defaults();
    double worst = 0.0;
    std::string worst_row;
    for (const Row &r : kUniformRows) {
        urq_single_opts u = defaults();
        u.tau = r.tau;
        u.hstep = r.tau > 0 ? 0.1 : 0.04;
        for (int kind = 1; kind <= 2; ++kind) {
            const double a = value(kind, r, def), b = value(kind, r, u);
            const double err = std::fabs(a - b);
            char buf[200];
            std::snprintf(buf, sizeof buf, "%s c=%g x=%g kind %d: default %.15f, uniform %.15f, diff %.2e", r.name, r.c,
                          r.x, kind, a, b, err);
            EXPECT_LE(err, 1e-9) << buf;
            if (!(err <= worst)) {
                worst = err;
                worst_row = buf;
            }
        }
    }
    std::printf("worst (uniform): %s\n", worst_row.c_str());
}

const Row kNodefacRows[] = {
    {"DK", 1, 0, 0.0, -1.6, 0},   {"DK", 1, 0, -50.0, -5.5, 0}, {"DU", 2, 0, 0.0, -2.9, 0},   {"DU", 2, 0, -100.0, -8.0, 0},
    {"DT", 3, 0, 0.0, 0.5, 0},    {"DG", 4, 0, -5.0, -3.0, 0},  {"SK", 1, 1, -20.0, -3.0, 0}, {"SU", 2, 1, -50.0, -6.0, 0},
    {"ST", 3, 1, -5.0, -2.0, 0},  {"DK", 1, 0, 0.0, 2.5, 0},
};

TEST(SingleC0Grids, NodefacTwoAgrees) {
    // Doubling every Gauss–Legendre order of the inner integrals changes nothing above 1e-9 (1e-10 is
    // typical): the inner rules are converged.
    urq_single_opts d = defaults();
    d.nodefac = 2;
    compare(kNodefacRows, sizeof kNodefacRows / sizeof kNodefacRows[0], d, 1e-9, "nodefac 2");
}

TEST(SingleC0Grids, UnusableOptionsGiveNaN) {
    const Row r{"DK", 1, 0, 0.0, -1.0, 0};
    urq_single_opts o = defaults();
    o.npanel = 65;  // beyond the Filon panel tables
    EXPECT_TRUE(std::isnan(value(2, r, o)));
    o = defaults();
    o.npanel = 0;
    EXPECT_TRUE(std::isnan(value(1, r, o)));
    o = defaults();
    o.dstep = 0.0;
    EXPECT_TRUE(std::isnan(value(2, r, o)));
    o = defaults();
    o.hstep = 1e-300;  // more nodes than an int counts
    EXPECT_TRUE(std::isnan(value(2, r, o)));
    // nodefac <= 0 acts as 1, nsub <= 1 as 1, and a null record as the defaults.
    const double ref = value(2, r, defaults());
    o = defaults();
    o.nodefac = -3;
    o.nsub = 0;
    EXPECT_EQ(value(2, r, o), ref);
    EXPECT_EQ(urq_single_value_c0(2, r.x, r.model, r.c, r.stat, nullptr), ref);
    EXPECT_EQ(URQ_NODEFAC, 1);
}

}  // namespace
