// The line integral for c0 = g0 = 0 must not depend on its discretisation: the default computation against
// variants that change it, on one table of rows. Each variant names the options it changes and the rows on
// which it applies; 1e-9 is the agreement two converged discretisations must reach (1e-10 to 1e-13 is
// typical, the printed worst row of each variant tells).
//  - nodefac 2: every Gauss–Legendre order of the inner integrals doubled (the inner rules are converged);
//  - uniform grid: a plain trapezoid grid on another line Re t = tau, near and far part together at every
//    node, against the asinh grid with Filon panels (and the adaptive grid where the Gaussian peak turns
//    fast, DG at x = 1.5). Step 0.1 at distance 0.5 from the nearest singularity (the pole of 1/t, t_*
//    further right) leaves a trapezoid error of about exp(−2π·0.5/0.1) = 2e-14; at distance 0.25 (c = 1,
//    default line t_*/2) step 0.04 leaves exp(−2π·0.25/0.04) = 1e-17. Below c = −20 the uniform grid stops
//    short of the longer line the integrand needs, so its rows stop there;
//  - finer step far below the unit root (c = −50, −100): the asinh step halved and every Filon panel cut in
//    two.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "single_c0_cases.h"
#include "urquel.h"

namespace {

using single_c0::defaults;
using single_c0::value;
using Row = single_c0::Point;

struct Variant {
    const char *name;
    void (*apply)(urq_single_opts *o, const Row &r);
    std::vector<Row> rows;
};

const Variant kVariants[] = {
    {"nodefac2", [](urq_single_opts *o, const Row &) { o->nodefac = 2; },
     {{"DK", 1, 0, 0.0, -1.6},  {"DK", 1, 0, -50.0, -5.5}, {"DU", 2, 0, 0.0, -2.9},   {"DU", 2, 0, -100.0, -8.0},
      {"DT", 3, 0, 0.0, 0.5},   {"DG", 4, 0, -5.0, -3.0},  {"SK", 1, 1, -20.0, -3.0}, {"SU", 2, 1, -50.0, -6.0},
      {"ST", 3, 1, -5.0, -2.0}, {"DK", 1, 0, 0.0, 2.5}}},
    {"uniform",
     [](urq_single_opts *o, const Row &r) {
         o->tau = r.tau;
         o->hstep = r.tau > 0 ? 0.1 : 0.04;
     },
     {{"DK", 1, 0, 0.0, -2.2, 0.5},  {"DK", 1, 0, 0.0, 1.3, 0.5},   {"DK", 1, 0, 1.0, -1.0, 0.0},
      {"DU", 2, 0, -5.0, -3.6, 0.5}, {"DT", 3, 0, -20.0, -4.5, 0.5}, {"DG", 4, 0, 0.0, 1.5, 0.5},
      {"SK", 1, 1, -2.0, -1.2, 0.5}, {"ST", 3, 1, -20.0, -3.0, 0.5}}},
    {"finer",
     [](urq_single_opts *o, const Row &) {
         o->dstep = 0.0375;
         o->nsub = 2;
     },
     {{"DK", 1, 0, -50.0, -6.0}, {"DU", 2, 0, -50.0, -7.0}, {"DT", 3, 0, -100.0, -9.5}, {"SK", 1, 1, -100.0, -7.0},
      {"ST", 3, 1, -50.0, -6.0}}},
};

void PrintTo(const Variant &v, std::ostream *os) { *os << v.name; }

class SingleC0VariantSweep : public testing::TestWithParam<Variant> {};

TEST_P(SingleC0VariantSweep, AgreesWithTheDefault) {
    const Variant &v = GetParam();
    const urq_single_opts def = defaults();
    double worst = 0.0;
    std::string worst_row;
    for (const Row &r : v.rows) {
        urq_single_opts alt = defaults();
        v.apply(&alt, r);
        for (int kind = 1; kind <= 2; ++kind) {
            const double a = value(kind, r, def), b = value(kind, r, alt);
            const double err = std::fabs(a - b);
            char buf[200];
            std::snprintf(buf, sizeof buf, "%s c=%g x=%g kind %d: default %.15f, %s %.15f, diff %.2e", r.name, r.c,
                          r.x, kind, a, v.name, b, err);
            EXPECT_LE(err, 1e-9) << buf;
            if (!(err <= worst)) {
                worst = err;
                worst_row = buf;
            }
        }
    }
    std::printf("worst (%s): %s\n", v.name, worst_row.c_str());
}

INSTANTIATE_TEST_SUITE_P(Discretisations, SingleC0VariantSweep, testing::ValuesIn(kVariants),
                         [](const testing::TestParamInfo<Variant> &i) { return std::string(i.param.name); });

}  // namespace
