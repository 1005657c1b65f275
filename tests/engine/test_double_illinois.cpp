// The Illinois step shared by the saddle search and the crossings of the conditional mean: on functions
// where plain regula falsi keeps one end fixed for ever (convex or concave across the bracket) the halving
// of the kept end's value moves both ends, and the bracket closes on the root within a few dozen steps;
// each step keeps the root inside the bracket.
#include "double/illinois.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

struct Case {
    const char *name;
    std::function<double(double)> f;
    double a, b, root;
};

TEST(DoubleIllinois, BracketClosesOnTheRootFromBothEnds) {
    const Case cases[] = {
        {"exp(x) - 2, convex", [](double x) { return std::exp(x) - 2.0; }, 0.0, 3.0, std::log(2.0)},
        {"x^10 - 0.5, flat then steep", [](double x) { return std::pow(x, 10) - 0.5; }, 0.0, 1.0,
         std::pow(0.5, 0.1)},
        {"0.5 - sqrt(x), concave decreasing", [](double x) { return 0.5 - std::sqrt(x); }, 0.0, 4.0, 0.25},
    };
    for (const Case &k : cases) {
        urq_illinois s{k.a, k.b, k.f(k.a), k.f(k.b), 0};
        bool moved_a = false, moved_b = false;
        double p = s.a;
        int steps = 0;
        // Until the bracket is closed or the secant point falls on an end by rounding (the root is then
        // that end to within the function's resolution).
        for (; steps < 60 && s.b - s.a > 1e-12; ++steps) {
            p = urq_illinois_point(s);
            if (!(p > s.a && p < s.b)) break;
            const double fp = k.f(p);
            if (fp == 0.0) break;
            const bool to_a = (fp < 0.0) == (s.fa < 0.0);
            urq_illinois_step(&s, p, fp, to_a);
            (to_a ? moved_a : moved_b) = true;
            EXPECT_TRUE(s.a <= k.root && k.root <= s.b) << k.name << " step " << steps;
        }
        EXPECT_LT(steps, 60) << k.name;
        EXPECT_TRUE(moved_a && moved_b) << k.name;
        EXPECT_NEAR(p, k.root, 1e-11) << k.name;
    }
}

TEST(DoubleIllinois, KeptEndIsHalvedOnTheSecondStep) {
    // f(x) = x² − 1 on [0, 2]: the secant points approach 1 from below, so a moves and b is kept; after the
    // second step that moves a, fb is halved (and only then).
    urq_illinois s{0.0, 2.0, -1.0, 3.0, 0};
    urq_illinois_step(&s, 0.5, -0.75, true);
    EXPECT_EQ(s.fb, 3.0);
    EXPECT_EQ(s.last, -1);
    urq_illinois_step(&s, 0.8, -0.36, true);
    EXPECT_EQ(s.fb, 1.5);
    urq_illinois_step(&s, 1.1, 0.21, false);
    EXPECT_EQ(s.fa, -0.36);
    EXPECT_EQ(s.b, 1.1);
    EXPECT_EQ(s.last, 1);
}

}  // namespace
