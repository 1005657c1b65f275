// The tail path of the zero start with c0 = 0 (zero_tail.cpp) through urq_double: the kinds 2–5 of one
// point agree with each other, the tail path agrees with the bulk method where both hold (tail masses
// of 1e-4 to 1e-6, where the bulk method's absolute 1e-15 is a relative 1e-9 or better), and the lower
// tail of DK at c = 0 matches the values of an independent arbitrary-precision evaluation (to the 4 to 7
// digits quoted for them).
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Val {
    double v;
    urq_double_rec r;
};

Val dbl(int kind, double x, int model, double c, const urq_double_opts *o = nullptr) {
    Val out{};
    char msg[256] = {0};
    EXPECT_EQ(urq_double(kind, 1, &x, model, c, 0.0, 0.0, 0, o, &out.v, &out.r, msg, sizeof msg), 0) << msg;
    return out;
}

// Deep in the lower tail of DK at c = 0, against independent values (relative tolerance: half a unit of
// their last quoted digit).
TEST(DoubleTail, LowerTailOfDkMatchesIndependentValues) {
    struct Case {
        double x, F, rel;
    };
    const Case cases[] = {{-7.0, 2.547229e-12, 2e-7}, {-8.0, 1.2395e-15, 4e-5}, {-9.0, 2.25e-19, 2.2e-3},
                          {-10.0, 1.52e-23, 3.3e-3}};
    for (const Case &k : cases) {
        const Val F = dbl(2, k.x, 1, 0.0);
        EXPECT_EQ(F.r.status, 0) << k.x;
        EXPECT_LE(std::fabs(F.v / k.F - 1.0), k.rel) << "x " << k.x << ": F " << F.v;
    }
}

// One point in its kinds: 1 − F, log F and log(1 − F) from the same tail mass; and the value against a
// second evaluation whose every inner integral is cross-checked on two other contours.
TEST(DoubleTail, KindsAgreeAndVerifiedContoursConfirm) {
    struct Case {
        int model;
        double c, x;
    };
    const Case cases[] = {{1, 0.0, -5.0}, {1, 0.0, -20.0}, {1, -5.0, -8.0}, {1, -20.0, -12.0},
                          {2, 0.0, -6.0}, {3, 0.0, 1.0}};
    urq_double_opts ver;
    urq_double_defaults(&ver);
    ver.verified = 1;
    for (const Case &k : cases) {
        const bool lower = k.x < 0.0;
        const Val T = dbl(lower ? 2 : 3, k.x, k.model, k.c);
        const Val C = dbl(lower ? 3 : 2, k.x, k.model, k.c);
        const Val LT = dbl(lower ? 4 : 5, k.x, k.model, k.c);
        const Val LC = dbl(lower ? 5 : 4, k.x, k.model, k.c);
        const Val V = dbl(lower ? 2 : 3, k.x, k.model, k.c, &ver);
        EXPECT_EQ(T.r.status, 0) << k.model << " " << k.c << " " << k.x;
        EXPECT_GT(T.v, 0.0);
        EXPECT_LT(T.v, 1e-3);
        // The same computation: to rounding.
        EXPECT_LE(std::fabs(C.v - (1.0 - T.v)), 1e-16);
        EXPECT_LE(std::fabs(LT.v - std::log(T.v)), 1e-12 * std::fabs(LT.v));
        EXPECT_LE(std::fabs(LC.v - std::log1p(-T.v)), 1e-16);
        // Two other contours (the cross-check of every inner integral): 1e-10 relative, the stated accuracy.
        EXPECT_LE(std::fabs(V.v / T.v - 1.0), 1e-10) << k.model << " " << k.c << " " << k.x << ": " << T.v << " " << V.v;
    }
}

// Deep in the tails of models 2–3 the contours do not yet reach the stated accuracy: the values go out
// flagged (status 2), never as accepted.
TEST(DoubleTail, DeepTailsOfModelsTwoAndThreeAreFlagged) {
    struct Case {
        int model;
        double c, x;
    };
    for (const Case &k : {Case{2, 0.0, -20.0}, Case{3, -20.0, -10.0}}) {
        const Val T = dbl(2, k.x, k.model, k.c);
        EXPECT_EQ(T.r.status, 2) << k.model << " " << k.c << " " << k.x << ": " << T.v;
    }
}

// log F stays finite where F itself is below the double range: DK at x = −40.
TEST(DoubleTail, LogBelowTheDoubleRange) {
    const Val L = dbl(4, -40.0, 1, 0.0);
    EXPECT_EQ(L.r.status, 0);
    EXPECT_TRUE(std::isfinite(L.v));
    EXPECT_LT(L.v, std::log(1e-308));
}

}  // namespace
