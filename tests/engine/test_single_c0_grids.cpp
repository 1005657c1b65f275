// The line integral for c0 = g0 = 0 must not depend on its discretisation or on the worker count: the
// default node counts against doubled ones (nodefac = 2), one worker against six bit for bit, and the
// options that cannot be honoured give NaN. The uniform grid: test_single_c0_uniform.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "single_c0_cases.h"
#include "urquel.h"

namespace {

using single_c0::defaults;

using Row = single_c0::Point;
using single_c0::value;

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

const Row kNodefacRows[] = {
    {"DK", 1, 0, 0.0, -1.6},   {"DK", 1, 0, -50.0, -5.5}, {"DU", 2, 0, 0.0, -2.9},   {"DU", 2, 0, -100.0, -8.0},
    {"DT", 3, 0, 0.0, 0.5},    {"DG", 4, 0, -5.0, -3.0},  {"SK", 1, 1, -20.0, -3.0}, {"SU", 2, 1, -50.0, -6.0},
    {"ST", 3, 1, -5.0, -2.0},  {"DK", 1, 0, 0.0, 2.5},
};

TEST(SingleC0Grids, NodefacTwoAgrees) {
    // Doubling every Gauss–Legendre order of the inner integrals changes nothing above 1e-9 (1e-10 is
    // typical): the inner rules are converged.
    urq_single_opts d = defaults();
    d.nodefac = 2;
    compare(kNodefacRows, sizeof kNodefacRows / sizeof kNodefacRows[0], d, 1e-9, "nodefac 2");
}

TEST(SingleC0Grids, WorkerCountChangesNothing) {
    // Every node writes its own slot and the sums run in index order on the calling thread: one worker and
    // six give the same doubles, bit for bit (asinh grid with panels, adaptive grid, uniform grid).
    const Row rows[] = {{"DU", 2, 0, 0.0, -2.9}, {"DG", 4, 0, 0.0, 1.5}, {"SK", 1, 1, -2.0, -1.2}};
    urq_single_opts u = defaults();
    u.hstep = 2.0;  // coarse: only the equality matters here
    const int saved = urq_nworkers();
    for (const Row &r : rows) {
        for (int kind = 1; kind <= 2; ++kind) {
            urq_set_nworkers(1);
            const double a = value(kind, r, defaults()), ua = value(kind, r, u);
            urq_set_nworkers(6);
            const double b = value(kind, r, defaults()), ub = value(kind, r, u);
            EXPECT_EQ(a, b) << r.name << " kind " << kind;
            EXPECT_EQ(ua, ub) << r.name << " kind " << kind << " (uniform)";
        }
    }
    urq_set_nworkers(saved);
}

TEST(SingleC0Grids, UnusableOptionsGiveNaN) {
    const Row r{"DK", 1, 0, 0.0, -1.0};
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
