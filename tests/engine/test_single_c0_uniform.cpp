// The line integral for c0 = g0 = 0 computed two ways must agree: the default asinh grid with Filon panels
// for the far part (and the adaptive grid where the Gaussian peak turns fast) against a plain uniform grid
// on another line that carries near and far part together at every node. Below c = −20 the uniform grid
// stops short of the longer line the integrand needs (see test_single_c0_far.cpp there).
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

// Left tail (far part and Filon panels), centre, right tail, every case, c from 1 down to −20; DG at
// x = 1.5 takes the adaptive grid (its peak turns by 0.45 between asinh nodes). The uniform grid runs on
// Re t = 0.5 (0.25 above the unit root), the default on its own abscissa (1 or t_*/2): the values do not
// depend on the line.
const Row kUniformRows[] = {
    {"DK", 1, 0, 0.0, -2.2, 0.5},  {"DK", 1, 0, 0.0, 1.3, 0.5},   {"DK", 1, 0, 1.0, -1.0, 0.0},
    {"DU", 2, 0, -5.0, -3.6, 0.5}, {"DT", 3, 0, -20.0, -4.5, 0.5}, {"DG", 4, 0, 0.0, 1.5, 0.5},
    {"SK", 1, 1, -2.0, -1.2, 0.5}, {"ST", 3, 1, -20.0, -3.0, 0.5},
};

TEST(SingleC0Uniform, UniformGridAgrees) {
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

}  // namespace
