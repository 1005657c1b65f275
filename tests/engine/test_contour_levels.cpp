// The two contour levels of the contour method: on a table of DU and DT cases (c from −30 to 2, g0 from
// 0.25 to the largest the fixed-start checks allow, c0 of both signs and zero) and at points spread over
// the body of each law (mean ± up to 2 standard deviations, from urq_moments), both kinds, the levels
// agree to 1e-10 after refinement; the flags, node counts and level counts are those of the method; a
// point confirmed at once gives the level-1 value of lev = 0 bit for bit; a point whose levels never
// agree is flagged with its discrepancy.
#include "urquel.h"

#include "contour_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Case = ContourCase;

// Points at mean + s·sd of the law.
std::vector<double> body_points(const Case &k, std::vector<double> s) {
    double m = 0.0, sd = 0.0;
    mean_sd(k, &m, &sd);
    for (double &v : s) v = m + v * sd;
    return s;
}

// Runs the two levels at the points and checks what the method promises of each result; returns the
// largest discrepancy.
double check_levels(const Case &k, int kind, const std::vector<double> &x) {
    const int n = static_cast<int>(x.size());
    std::vector<double> v(n), err(n), v0(n), err0(n);
    std::vector<int> flag(n), nodes(n), levels(n), flag0(n), nodes0(n), levels0(n);
    char msg[512] = {0};
    EXPECT_EQ(urq_contour_lev(kind, n, x.data(), k.model, k.c, k.c0, k.g0, 1, v.data(), err.data(), flag.data(),
                              nodes.data(), levels.data(), msg, sizeof msg),
              0)
        << msg;
    EXPECT_EQ(urq_contour_lev(kind, n, x.data(), k.model, k.c, k.c0, k.g0, 0, v0.data(), err0.data(), flag0.data(),
                              nodes0.data(), levels0.data(), msg, sizeof msg),
              0)
        << msg;
    double worst = 0.0;
    for (int i = 0; i < n; ++i) {
        const std::string where = name(k) + " kind " + std::to_string(kind) + " x " + std::to_string(x[i]);
        // The two levels agree to 1e-10 (err includes ten rounding units of the values).
        EXPECT_EQ(flag[i], 0) << where << " err " << err[i];
        EXPECT_LE(err[i], 1e-10) << where;
        EXPECT_GE(levels[i], 1) << where;
        EXPECT_LE(levels[i], 4) << where;
        EXPECT_GT(nodes[i], nodes0[i]) << where;  // both levels' nodes
        worst = std::max(worst, err[i]);
        // A density is not negative and a distribution function lies in [0, 1], to the accuracy agreed.
        EXPECT_GT(v[i], -1e-10) << where;
        if (kind == 2) {
            EXPECT_LT(v[i], 1.0 + 1e-10) << where;
        }
        // lev = 0: level 1 alone, no error estimate, one level.
        EXPECT_TRUE(std::isnan(err0[i])) << where;
        EXPECT_EQ(levels0[i], 1) << where;
        EXPECT_EQ(flag0[i], 0) << where;
        if (levels[i] == 1) {
            EXPECT_EQ(v[i], v0[i]) << where;  // confirmed at once: the same value
        }
    }
    return worst;
}

// The table of cases; the last four of each model reach the largest g0 the checks allow for their c.
const Case kTable[] = {
    {2, -30.0, -10.0, 1.5}, {2, -10.0, 0.0, 0.25}, {2, -5.0, 3.0, 1.0}, {2, -1.0, -2.0, 1.5},
    {2, 0.0, 0.0, 0.5},     {2, 1.0, -5.0, 0.25},  {2, 2.0, 1.0, 1.5},
    {3, -30.0, 5.0, 3.0},   {3, -20.0, 4.0, 2.0},  {3, -10.0, -3.0, 2.5}, {3, -5.0, 0.0, 0.25},
    {3, 0.0, -1.0, 3.0},    {3, 1.5, 2.0, 1.0},    {3, 2.0, 0.0, 3.0},
};

TEST(ContourLevels, TwoCasesBothKinds) {
    check_levels(kTable[2], 1, body_points(kTable[2], {-1.0, 0.7}));
    check_levels(kTable[9], 2, body_points(kTable[9], {-1.0, 0.7}));
}

TEST(ContourLevelsSweep, TableOfCases) {
    double worst = 0.0;
    std::string worst_case;
    for (const Case &k : kTable)
        for (int kind = 1; kind <= 2; ++kind) {
            const double w = check_levels(k, kind, body_points(k, {-2.0, -0.7, 0.5, 2.0}));
            if (w > worst) {
                worst = w;
                worst_case = name(k) + " kind " + std::to_string(kind);
            }
        }
    std::printf("largest discrepancy of the two levels: %.2e (%s)\n", worst, worst_case.c_str());
}

// Far in the right tail of a DT law at c = −100 the two contours settle at different values, 5e-10 apart:
// three refinements, then flag 2 with the discrepancy as err.
TEST(ContourLevels, UnconfirmedPoint) {
    const double x = -2.5;
    double v, err;
    int flag, nodes, levels;
    char msg[512];
    ASSERT_EQ(urq_contour_lev(1, 1, &x, 3, -100.0, 0.0, 1.2, 1, &v, &err, &flag, &nodes, &levels, msg, sizeof msg), 0);
    EXPECT_EQ(levels, 4);
    EXPECT_EQ(flag, 2);
    EXPECT_GT(err, 1e-10);
    EXPECT_LT(err, 1e-8);
    EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
