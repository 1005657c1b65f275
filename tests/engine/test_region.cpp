// Rejection regions of case DK against independent evaluations: a line A <= p1·B + p2 is the law of the
// linear combination A − p1·B (Gil-Pelaez inversion of its characteristic function, urq_lincdf); a
// parabola A <= p2·B + p1·sqrt(B) is the event S <= p1 of the statistic with c0 = p2, given by the general
// single integral (a line integral in t with the inner integral over u, no outer integral over B); the
// event B <= v0 is the law of B of urq_lincdf (a = NaN); the weighted-average-power root m(d) and boundary
// against mpmath at 40 digits (fixtures/gen_region_wap.py). Edge cases: the check messages and their order,
// boundaries without a zero, v0 <= 0, breakpoints outside the range, non-finite boundaries and v0.
#include "double/region.h"
#include "double/zero_start.h"
#include "urquel.h"

#include "fixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct Region {
    int status;
    double p;
    urq_double_rec r;
    std::string msg;
};

Region region(int type, double p1, double p2, double c, double v0 = 0.0, std::vector<double> brks = {},
              const urq_double_opts *o = nullptr) {
    const double par[2] = {p1, p2};
    Region out{0, kNaN, {}, ""};
    char msg[512] = {0};
    out.status = urq_region(type, par, v0, static_cast<int>(brks.size()), brks.empty() ? nullptr : brks.data(), c,
                            o, &out.p, &out.r, msg, sizeof msg);
    out.msg = msg;
    return out;
}

double lincdf(double b, double a, double c) {
    double out = kNaN;
    char msg[512] = {0};
    EXPECT_EQ(urq_lincdf(1, &b, a, 1, c, 0.0, nullptr, &out, msg, sizeof msg), 0) << msg;
    return out;
}

double single_cdf(double x, double c, double c0) {
    double out = kNaN;
    char msg[512] = {0};
    EXPECT_EQ(urq_single(2, 1, &x, 1, c, c0, 0.0, 0, nullptr, &out, msg, sizeof msg), 0) << msg;
    return out;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// 1e-9, the accuracy the engine promises for a probability. The parabolas agree to 2e-14; the lines to
// 3.6e-10 at worst (c = −6, a = 0.25, b = −0.45), which is the cut of the reference at u = 4000 (its
// characteristic function decays slowly for small a): with umax = 64000 it agrees with the region to 1e-15.
constexpr double kTol = 1e-9;

struct LineCase {
    double c, a, b;
};

void expect_line(const LineCase &k) {
    // A <= a·B + b is A − a·B <= b: p1 = a, p2 = b (A = X − 1/2 is the Itô integral in both).
    const Region r = region(1, k.a, k.b, k.c);
    ASSERT_EQ(r.status, 0) << r.msg;
    const double ref = lincdf(k.b, k.a, k.c);
    EXPECT_NEAR(r.p, ref, kTol) << "c " << k.c << ", a " << k.a << ", b " << k.b;
    EXPECT_EQ(r.r.status, 0);
    EXPECT_LE(r.r.err, 1e-10);
}

TEST(RegionLine, MatchesLawOfLinearCombination) {
    const LineCase cases[] = {
        {-10.0, 0.5, -1.0},  // q < 0 below d = 1 (one zero)
        {-10.0, -1.0, 0.3},  // q falls through 0 at d = 0.8
        {-1.0, 2.0, -0.2},
        {-1.0, 0.5, 0.3},    // q > 0 everywhere: no zero, the even split of the range
        {0.0, 0.5, -1.0},
        {0.0, -1.0, 0.3},
        {0.0, -3.0, -0.4},   // q < 0 everywhere: the probability 0
        {1.0, 2.0, -0.2},
        {-30.0, -0.2, -0.45},
    };
    for (const LineCase &k : cases) expect_line(k);
}

struct ParabolaCase {
    double c, p1, p2;
};

TEST(RegionParabola, MatchesSingleIntegralOfTheStatistic) {
    // A <= p2·B + p1·sqrt(B) is S = (A − p2·B)/sqrt(B) <= p1 with c0 = p2.
    const ParabolaCase cases[] = {
        {-20.0, -1.5, 0.5}, {-5.0, 0.3, -1.0}, {-1.0, -0.5, 2.0}, {0.0, 1.0, -0.2},
        {0.0, -1.5, 0.5},   {1.0, 0.3, -1.0},  {-5.0, -2.5, 1.0},  // two zeros of q
        {-200.0, -1.0, 0.5}, {-550.0, 0.5, -0.2},
    };
    for (const ParabolaCase &k : cases) {
        const Region r = region(2, k.p1, k.p2, k.c);
        ASSERT_EQ(r.status, 0) << r.msg;
        EXPECT_NEAR(r.p, single_cdf(k.p1, k.c, k.p2), kTol) << "c " << k.c << ", p1 " << k.p1 << ", p2 " << k.p2;
        EXPECT_EQ(r.r.status, 0);
    }
}

TEST(RegionV0, LawOfBMatchesLinearCombinationInversion) {
    // The same characteristic function inverted by a separate program (its own node scaling, its own
    // cancellation-free e^(−2mu) − 1), below and above the switch to the shifted line at v = 10·E[B] and
    // from the narrow laws of c = −550 to c = 1: measured agreement 2e-14; 1e-12 leaves a margin.
    for (double c : {-550.0, -100.0, -30.0, -10.0, -1.0, 0.0, 0.5, 1.0})
        for (double f : {0.2, 0.5, 1.0, 3.0, 9.9, 10.1, 20.0, 40.0, 400.0}) {
            const double v = f * urq_zero_scale(c);
            EXPECT_NEAR(urq_region_bcdf(c, v), lincdf(v, kNaN, c), 1e-12) << "c " << c << ", v/E[B] " << f;
        }
}

TEST(RegionV0, LawOfBMatchesMpmathForNarrowLaws) {
    // mpmath's Gil-Pelaez quadrature of the same transform at 30 digits (fixtures/gen_pointopt_range.py):
    // the laws of c = −90 and −200, which the unscaled nodes would miss by 1e-3 and 2e-2. Within 1e-12.
    int rows = 0;
    for (const std::string &l : fixture_lines("pointopt_range.txt")) {
        std::istringstream in(l);
        std::string kind, law, model, c_s, a_s, cbar_s, b_s, p_s;  // a is "nan": read as text
        in >> kind >> law >> model >> c_s >> a_s >> cbar_s >> b_s >> p_s;
        if (kind != "cdf" || law != "intsq") continue;
        const double c = std::stod(c_s), b = std::stod(b_s), p = std::stod(p_s);
        if (c < -550.0) continue;
        ++rows;
        EXPECT_NEAR(urq_region_bcdf(c, b), p, 1e-12) << l;
    }
    EXPECT_EQ(rows, 8);
}

TEST(RegionV0, AddsTheLawOfBBelowV0) {
    // q = 2d − 0.5 < 0 for d < 1/4: below v0 <= 1/4 the region A <= b(B) is empty, so raising the start of
    // the outer range to v0 and adding P(B <= v0) adds exactly P(B <= v0).
    for (double c : {-8.0, 0.0})
        for (double v0 : {0.02, 0.2}) {
            const Region base = region(1, 2.0, -1.0, c), with = region(1, 2.0, -1.0, c, v0);
            ASSERT_EQ(with.status, 0) << with.msg;
            EXPECT_NEAR(with.p - base.p, lincdf(v0, kNaN, c), kTol) << "c " << c << ", v0 " << v0;
        }
    // A parabola with a region that contains small B: the union's probability, by inclusion–exclusion,
    // is P(region) + P(B <= v0) − P(region, B <= v0), between the larger of the two and their sum.
    const Region par = region(2, -1.0, 0.5, -2.0), with = region(2, -1.0, 0.5, -2.0, 0.3);
    const double pb = lincdf(0.3, kNaN, -2.0);
    EXPECT_GE(with.p, std::fmax(par.p, pb) - kTol);
    EXPECT_LE(with.p, par.p + pb + kTol);
}

TEST(RegionV0, NonPositiveV0AddsNothing) {
    const Region base = region(2, -1.0, 0.5, -2.0);
    for (double v0 : {-0.0, -1.0, -kInf}) {
        const Region r = region(2, -1.0, 0.5, -2.0, v0);
        EXPECT_TRUE(same_bits(r.p, base.p)) << "v0 " << v0 << ": " << r.p << " vs " << base.p;
    }
}

TEST(RegionV0, BeyondTheOuterRangeIsTheLawOfB) {
    // v0 above the end of the outer range: B > v0 is negligible and the probability is P(B <= v0).
    const Region r = region(1, -1.0, 0.3, -1.0, 1e4);
    ASSERT_EQ(r.status, 0) << r.msg;
    EXPECT_NEAR(r.p, 1.0, 1e-15);
    EXPECT_EQ(r.r.status, 0);
}

TEST(RegionBreakpoints, OutsideTheRangeIgnoredInsideHarmless) {
    const Region base = region(2, -1.5, 0.5, -3.0);
    // d <= 0, NaN, tiny, huge and infinite values lie outside (s_lo, s_hi): the same segments, bit for bit.
    const Region out = region(2, -1.5, 0.5, -3.0, 0.0, {-1.0, 0.0, kNaN, 1e-300, 1e300, kInf, -kInf});
    EXPECT_TRUE(same_bits(out.p, base.p)) << out.p << " vs " << base.p;
    // Breakpoints inside change the segments but not the integral beyond its tolerance.
    const Region in = region(2, -1.5, 0.5, -3.0, 0.0, {0.01, 0.05, 0.2, 0.2, 0.9});
    EXPECT_NEAR(in.p, base.p, 1e-12);
    EXPECT_EQ(in.r.status, 0);
}

TEST(RegionWap, RootAndBoundaryMatchMpmath) {
    const std::vector<std::string> lines = fixture_lines("region_wap.txt");
    ASSERT_EQ(lines.size(), 102u);
    double worst_m = 0.0, worst_b = 0.0;
    for (const std::string &l : lines) {
        std::istringstream in(l);
        double k, om, d, m, b;
        in >> k >> om >> d >> m >> b;
        const double mm = urq_wap_root(d, k, om);
        const urq_region_params rp{3, k, om};
        const double bb = urq_region_boundary(d, &rp) - 0.5;
        worst_m = std::fmax(worst_m, std::fabs(mm - m));
        worst_b = std::fmax(worst_b, std::fabs(bb - b) / std::sqrt(1.0 / (om * om) + d));
        // The final bracket is shorter than 1e-11, so its midpoint lies within 5e-12 of the root of the
        // computed h; h itself is good to a few ulp, which moves the root by ulp/|h'| (|h'| >= 1/60 on the
        // bracket): 1e-11 in all.
        EXPECT_NEAR(mm, m, 1e-11) << l;
        // b = m·sqrt(1/omega² + d): the error of m times sqrt(1/omega² + d) (up to 10 here), plus ulps.
        EXPECT_NEAR(bb, b, 1e-11 * std::sqrt(1.0 / (om * om) + d) + 1e-15 * std::fabs(b)) << l;
    }
    std::printf("[ measured ] m(d): worst absolute error %.2e; b(d): worst error over sqrt(1/omega² + d) %.2e\n", worst_m, worst_b);
}

TEST(RegionWap, RootWhereOmegaSquaredOverflows) {
    // k·omega = 1 and omega large: log(omega²·d + 1)/2 + log k = log(d)/2 whether omega² is 1e200 or
    // overflows (1e400); the root is the same to the bisection's 1e-11, not a clamp at either end.
    for (double d : {0.01, 2.0}) {
        const double m = urq_wap_root(d, 1e-100, 1e100);
        EXPECT_GT(std::fabs(m), 1e-3);
        EXPECT_LT(std::fabs(m), 59.0);
        EXPECT_NEAR(urq_wap_root(d, 1e-200, 1e200), m, 1e-11) << d;
        EXPECT_NEAR(urq_wap_root(d, 1e-300, 1e300), m, 1e-11) << d;
    }
}

TEST(RegionWap, ProbabilityFallsAsTheThresholdRises) {
    // Larger k raises log k, lowers m(d) and so the boundary: the region shrinks. (The probability itself is
    // the same integral as the line's and the parabola's with another boundary function.)
    double prev = 2.0;
    for (double k : {0.2, 1.0, 5.0}) {
        const Region r = region(3, k, 4.0, -5.0);
        ASSERT_EQ(r.status, 0) << r.msg;
        EXPECT_EQ(r.r.status, 0);
        EXPECT_LT(r.p, prev) << "k " << k;
        EXPECT_GT(r.p, 0.0);
        prev = r.p;
    }
}

TEST(RegionChecks, MessagesInOrder) {
    const char *type_msg = "the boundary type must be 1 (line), 2 (parabola) or 3 (weighted-average-power test)";
    const char *wap_msg = "the weighted-average-power boundary needs k > 0 and omega > 0";
    const char *c_msg = "c must be a finite real scalar";
    struct Row {
        int type;
        double p1, p2, c;
        const char *msg;
    };
    const Row rows[] = {
        {0, 1.0, 1.0, -1.0, type_msg},   {4, 1.0, 1.0, -1.0, type_msg},
        {-1, 0.0, 0.0, kNaN, type_msg},  // the type first
        {3, 0.0, 1.0, kNaN, c_msg},      // then the case
        {3, 0.0, 1.0, -1.0, wap_msg},    {3, 1.0, 0.0, -1.0, wap_msg},
        {3, -1.0, 1.0, -1.0, wap_msg},   {3, 1.0, -2.0, -1.0, wap_msg},
        {3, kNaN, 1.0, -1.0, wap_msg},   {3, 1.0, kNaN, -1.0, wap_msg},
    };
    for (const Row &w : rows) {
        const Region r = region(w.type, w.p1, w.p2, w.c);
        EXPECT_EQ(r.status, 1) << w.type;
        EXPECT_EQ(r.msg, w.msg) << w.type << " " << w.p1 << " " << w.p2;
        EXPECT_TRUE(std::isnan(r.p)) << "the probability is not written on failure";
    }
    // Lines and parabolas accept any finite par, zero and negative included.
    for (int type : {1, 2})
        for (double p : {0.0, -2.0}) {
            const Region r = region(type, p, p, -1.0);
            EXPECT_EQ(r.status, 0) << r.msg;
            EXPECT_TRUE(std::isfinite(r.p));
        }
}

TEST(RegionChecks, NonFiniteBoundaryOrV0) {
    // A boundary or v0 that is not a number has no probability: NaN, flagged.
    // DBL_MAX·sqrt(d) − DBL_MAX·d is inf − inf above d = 1: a boundary that is not a number there.
    for (const Region &r : {region(1, kNaN, 0.0, -1.0), region(2, 0.0, kInf, -1.0), region(1, 1.0, 0.0, -1.0, kNaN),
                            region(2, DBL_MAX, -DBL_MAX, -1.0)}) {
        EXPECT_EQ(r.status, 0) << r.msg;
        EXPECT_TRUE(std::isnan(r.p));
        EXPECT_EQ(r.r.status, 2);
    }
    // B <= +inf is certain.
    const Region r = region(2, -1.0, 0.5, -1.0, kInf);
    EXPECT_EQ(r.p, 1.0);
    EXPECT_EQ(r.r.status, 0);
}

TEST(RegionOptions, NullMeansDefaultsWithOrder32) {
    urq_double_opts o;
    urq_double_defaults(&o);
    o.order = 32;
    const Region a = region(2, -1.5, 0.5, -3.0), b = region(2, -1.5, 0.5, -3.0, 0.0, {}, &o);
    EXPECT_TRUE(same_bits(a.p, b.p) && same_bits(a.r.err, b.r.err));
    o.order = 0;  // <= 0 also means 32
    EXPECT_TRUE(same_bits(region(2, -1.5, 0.5, -3.0, 0.0, {}, &o).p, a.p));
}

// Wider sweep of the two independent comparisons over c in [−50, 1] and boundaries with none, one and two
// zeros of q in the outer range.
TEST(RegionSweep, LinesAndParabolasOverC) {
    double worst_line = 0.0, worst_par = 0.0;
    for (double c : {-50.0, -25.0, -12.0, -6.0, -3.0, -1.5, -0.5, 0.0, 0.4, 1.0})
        for (double a : {-2.0, -0.5, 0.25, 1.0, 3.0})
            for (double b : {-1.2, -0.45, 0.1, 0.8}) {
                const double ref = lincdf(b, a, c);
                if (!std::isfinite(ref)) continue;  // the linear-combination law is not defined for every a at c > 0
                const Region r = region(1, a, b, c);
                ASSERT_EQ(r.status, 0) << r.msg;
                EXPECT_NEAR(r.p, ref, kTol) << "line c " << c << ", a " << a << ", b " << b;
                worst_line = std::fmax(worst_line, std::fabs(r.p - ref));
            }
    // (c <= 0.5: at c = 1 the single integral of x = 1.2, c0 = −0.3 differs by 3e-8 from both double
    // integrals, the region's and the statistic's, which agree to 3e-11.)
    for (double c : {-50.0, -12.0, -3.0, -0.5, 0.0, 0.5})
        for (double p1 : {-2.5, -1.0, 0.0, 1.2})
            for (double p2 : {-1.5, -0.3, 0.4, 1.5}) {
                const Region r = region(2, p1, p2, c);
                ASSERT_EQ(r.status, 0) << r.msg;
                const double ref = single_cdf(p1, c, p2);
                EXPECT_NEAR(r.p, ref, kTol) << "parabola c " << c << ", p1 " << p1 << ", p2 " << p2;
                worst_par = std::fmax(worst_par, std::fabs(r.p - ref));
            }
    std::printf("[ measured ] line vs lincdf %.2e, parabola vs single integral %.2e\n", worst_line, worst_par);
}

}  // namespace
