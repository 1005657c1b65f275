// The general single integral with c0 = g0 = 0 (the option `general`) against the single integral built
// for that case: two different inner integrals (breakpoint windows and steepest-descent paths in u, against
// the lifted segment in r) on the same line, all seven cases, both kinds and both tails. And the dispatch:
// `general` sends a c0 = g0 = 0 point to the general integral, null options are the defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "front/front.h"
#include "single_c0_cases.h"
#include "urquel.h"

namespace {

using namespace single_c0;

double general(int kind, const Case &k, double c, double x) {
    urq_single_opts o = defaults();
    o.general = 1;
    return urq_single_value_gen(kind, x, k.model, c, 0.0, 0.0, k.stat, &o);
}

// Points across the distribution: both tails and the centre.
std::vector<double> points(const Case &k, double c) {
    const double m = centre(k, c);
    return {m - 2.5, m - 1.0, m, m + 1.0, m + 2.5};
}

// Both integrals reach about 1e-11 against exact values; 1e-10 leaves room for the two line errors.
constexpr double kTol = 1e-10;

void compare(const Case &k, double c, Worst *worst) {
    for (int kind = 1; kind <= 2; ++kind)
        for (double x : points(k, c)) {
            const double a = value(kind, k, c, x), b = general(kind, k, c, x);
            const double err = std::fabs(a - b);
            char buf[160];
            std::snprintf(buf, sizeof buf, "%s c=%g kind %d x=%g: c0 integral %.15g, general %.15g, diff %.2e",
                          k.name, c, kind, x, a, b, err);
            EXPECT_LE(err, kTol) << buf;
            worst->note(err, buf);
        }
}

TEST(GeneralC0, AgreesWithTheC0IntegralAtTheUnitRoot) {
    // One fixed start with one root (DK), one with two (DT) and one stationary start (SU), both tails.
    Worst worst;
    for (const Case &k : {kCases[0], kCases[2], kCases[5]})
        for (int kind = 1; kind <= 2; ++kind)
            for (double x : {centre(k, -0.5) - 2.0, centre(k, -0.5) + 1.5}) {
                const double a = value(kind, k, -0.5, x), b = general(kind, k, -0.5, x);
                EXPECT_LE(std::fabs(a - b), kTol) << k.name << " kind " << kind << " x=" << x;
                worst.note(std::fabs(a - b), k.name);
            }
    std::printf("worst: %.2e (%s)\n", worst.err, worst.row.c_str());
}

TEST(GeneralC0Sweep, AgreesWithTheC0Integral) {
    // c = 0 (−0.5 for a stationary start), −5, −20 and c = 1 where t_* exists (the fixed starts with models 1 to 3).
    Worst worst;
    for (const Case &k : kCases) {
        std::vector<double> cs = {k.stat ? -0.5 : 0.0, -5.0, -20.0};
        if (!k.stat && std::isfinite(urq_tstar(k.model, 1.0, 0))) cs.push_back(1.0);
        for (double c : cs) compare(k, c, &worst);
    }
    std::printf("worst: %s\n", worst.row.c_str());
}

TEST(GeneralC0, DispatchFollowsTheOptionAndTheParameters) {
    urq_single_opts o = defaults();
    const double x = -1.3;
    const double c0v = urq_single_value_c0(2, x, 2, -5.0, 0, &o);
    EXPECT_EQ(urq_single_value(2, x, 2, -5.0, 0.0, 0.0, 0, &o), c0v);
    o.general = 1;
    EXPECT_EQ(urq_single_value(2, x, 2, -5.0, 0.0, 0.0, 0, &o), urq_single_value_gen(2, x, 2, -5.0, 0.0, 0.0, 0, &o));
    o.general = 0;
    EXPECT_EQ(urq_single_value(2, x, 2, -5.0, 0.5, 0.0, 0, &o), urq_single_value_gen(2, x, 2, -5.0, 0.5, 0.0, 0, &o));
    // A NaN c0 counts as nonzero: the general integral takes it (and gives NaN).
    EXPECT_TRUE(std::isnan(urq_single_value(2, x, 2, -5.0, NAN, 0.0, 0, &o)));
}

TEST(GeneralC0, UrqSingleUsesDefaultsAndTheNonFinitePointRule) {
    const double x[] = {-1.0, NAN, INFINITY, -INFINITY, 0.5};
    double out1[5], out2[5];
    char msg[128] = "";
    ASSERT_EQ(urq_single(2, 5, x, 1, -5.0, 1.0, 0.0, 0, nullptr, out1, msg, sizeof msg), 0) << msg;
    urq_single_opts o = defaults();
    ASSERT_EQ(urq_single(2, 5, x, 1, -5.0, 1.0, 0.0, 0, &o, out2, msg, sizeof msg), 0) << msg;
    for (int i = 0; i < 5; ++i) {
        if (!std::isnan(out1[i])) {
            EXPECT_EQ(out1[i], out2[i]) << i;
        }
    }
    EXPECT_TRUE(std::isnan(out1[1]));
    EXPECT_EQ(out1[2], 1.0);
    EXPECT_EQ(out1[3], 0.0);
    EXPECT_EQ(out1[0], urq_single_value_gen(2, -1.0, 1, -5.0, 1.0, 0.0, 0, &o));
    double d[1];
    ASSERT_EQ(urq_single(1, 1, x + 2, 1, -5.0, 1.0, 0.0, 0, nullptr, d, msg, sizeof msg), 0);
    EXPECT_EQ(d[0], 0.0);  // the density at +inf
}

}  // namespace
