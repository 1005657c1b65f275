// The line integral for c0 = g0 = 0 must not depend on the worker count (one worker against six, bit for
// bit), and the options that cannot be honoured give NaN. Its discretisation variants (nodefac 2, a uniform
// grid, a finer step) are compared with the default in test_single_c0_variants.cpp.
#include <gtest/gtest.h>

#include <cmath>

#include "single_c0_cases.h"
#include "urquel.h"

namespace {

using single_c0::defaults;
using Row = single_c0::Point;
using single_c0::value;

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
