// The law of case DK (model 1, zero start, c0 = 0) at c = 0, −5 and −20, from the bulk out to lower tail
// masses of 1e-350 and upper ones of 1e-510 (where the reference settles), against an independent
// arbitrary-precision evaluation
// (reference/gen_tail_reference.py: the closed-form law of J(1)² under the exp(tB) tilt, a Bromwich integral
// in t through the saddle point, and an outer integral over B; 40 digits, checked there on a second contour
// and at 50 digits). The driver's tail kinds 3–5 carry the tail mass itself and must match it relatively;
// the distribution function and the density (kinds 2 and 1) are carried to an absolute accuracy and must
// match it relatively only where they are not small. Every point the engine flags is reported, not compared.
#include "reference/tail_reference_dk.h"
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

struct Got {
    double v;
    int count;
};

Got dist1(int kind, double x, double c) {
    Got g{std::numeric_limits<double>::quiet_NaN(), -1};
    char msg[512] = {0};
    const int st = urq_dist(kind, 1, &x, 1, c, 0.0, 0.0, 0, 0, nullptr, nullptr, &g.v, &g.count, msg, sizeof msg);
    EXPECT_EQ(st, 0) << msg;
    return g;
}

// Relative accuracy promised for a tail mass (1e-10), and the absolute accuracy of the distribution function
// and the density: their single integrals sum O(1) terms, and hold about 1e-16 absolutely in the bulk; far
// in the lower tail F keeps a constant offset of its own, 1e-13 at c = −20 (F = 9.8e-14 at x = −40, where
// the law has 1e-345), inside the 1e-12 within which F must reach its limit far out, the bound used here.
// Below a value of 1e-5 an absolute bound is no longer a relative 1e-10, and there kinds 1 and 2 are held to
// the absolute bound only.
constexpr double kRel = 1e-10;
constexpr double kAbs = 1e-12;

struct Worst {
    const char *what;
    double err = 0.0, c = 0.0, x = 0.0;
    void see(double e, double cc, double xx) {
        if (e > err) err = e, c = cc, x = xx;
    }
    void print() const { std::printf("worst %-24s %.2e at c = %g, x = %g\n", what, err, c, x); }
};

// Compares one kind at one row: a flagged point is printed as a finding and not compared; otherwise the
// error (relative for tail masses, absolute-or-relative for kinds 1 and 2) must be within the bound.
void compare(int kind, const TailReferenceRow &r, double ref_log, Worst &w, int &flagged) {
    const Got g = dist1(kind, r.x, r.c);
    double err;
    if (kind >= 4) {
        err = std::fabs(g.v - ref_log);  // a relative error of the mass
    } else {
        const double ref = std::exp(ref_log);  // 0 below the double range
        if (ref >= 1e-5) {
            err = std::fabs(g.v / ref - 1.0);
        } else if (kind == 3 && ref > 1e-300) {
            err = std::fabs(g.v / ref - 1.0);
        } else if (kind == 3) {
            err = g.v <= 1e-300 ? 0.0 : 1.0;  // a mass beyond the double range is 0 or subnormal
        } else {
            err = std::fabs(g.v - ref) / kAbs * kRel;  // scaled: within kAbs counts as within kRel
        }
    }
    if (g.count != 0) {
        ++flagged;
        std::printf("flagged: kind %d c = %g x = %g: value %.17g, reference log %.17g (error %.2e)\n", kind, r.c,
                    r.x, g.v, ref_log, err);
        return;
    }
    w.see(err, r.c, r.x);
    EXPECT_LE(err, kRel) << "kind " << kind << " c " << r.c << " x " << r.x << ": value " << g.v
                         << ", reference log " << ref_log;
}

// Every row of the table, kinds 2–5, and the density where the table has it. The rows at c = 0 include
// x = −4.9 / −4.88 and 4.53 / 4.56, on both sides of the tail mass 1e-6 where the driver switches from the
// bulk value to the double integral's tail path.
TEST(TailReference, DkMatchesArbitraryPrecisionIntoBothTails) {
    Worst w2{"F (kind 2)"}, w3{"1 - F (kind 3)"}, w4{"log F (kind 4)"}, w5{"log(1 - F) (kind 5)"},
        w1{"density (kind 1)"};
    int flagged = 0;
    for (const TailReferenceRow &r : kTailReferenceDK) {
        compare(4, r, r.log_F, w4, flagged);
        compare(5, r, r.log_Q, w5, flagged);
        compare(2, r, r.log_F, w2, flagged);
        compare(3, r, r.log_Q, w3, flagged);
        if (r.has_density) compare(1, r, r.log_f, w1, flagged);
    }
    for (const Worst *w : {&w1, &w2, &w3, &w4, &w5}) w->print();
    std::printf("%d flagged values\n", flagged);
}

}  // namespace
