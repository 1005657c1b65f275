// The density far in the tails (urq_dist kind 1 where the nearer tail mass is small): against the bulk
// density where that resolves it, against the tail masses (the increment of log F or log(1 − F) over an
// interval against a Gauss–Legendre integral of f, and f against F times the slope of log F), across the
// switch from the bulk methods to the tail path, and point by point against a batch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/request.h"
#include "double/zero_start.h"
#include "single/tail_line.h"
#include "urquel.h"

namespace {

struct Law {
    const char *name;
    int model;
    double c;
    int stat;  // 1: the stationary start
};

std::vector<double> dist(int kind, const Law &L, const std::vector<double> &x, int *count = nullptr) {
    std::vector<double> v(x.size(), NAN);
    char msg[512] = {0};
    int cnt = 0;
    EXPECT_EQ(urq_dist(kind, static_cast<int>(x.size()), x.data(), L.model, L.c, 0.0, 0.0, L.stat, 0, nullptr,
                       nullptr, v.data(), &cnt, msg, sizeof msg),
              0)
        << msg;
    if (count != nullptr) *count = cnt;
    return v;
}
double dist1(int kind, const Law &L, double x) { return dist(kind, L, {x})[0]; }

// The bulk density and its absolute error: the double integral with its own error estimate (models 1–3,
// unchanged by the routing, which lies in the driver); for case DG the single integral, whose density lies
// within 1e-16 of the tail path at c = 0 and 2e-12 at c = −20 (its panels there hold a few 1e-12), so
// that 1e-15 and 5e-12 are its error.
double bulk_density(const Law &L, double x, double *err) {
    double v = NAN;
    char msg[512] = {0};
    if (L.model == 4) {
        EXPECT_EQ(urq_single(1, 1, &x, 4, L.c, 0.0, 0.0, 0, nullptr, &v, msg, sizeof msg), 0) << msg;
        *err = L.c < -10.0 ? 5e-12 : 1e-15;
        return v;
    }
    urq_double_rec r{};
    EXPECT_EQ(urq_double(1, 1, &x, L.model, L.c, 0.0, 0.0, L.stat, nullptr, &v, &r, msg, sizeof msg), 0) << msg;
    EXPECT_EQ(r.status, 0) << L.name << " x = " << x;
    *err = std::fmax(r.err, 1e-16);
    return v;
}

// The tail path's density at x whatever the mass there (the switch bypassed); NaN where the path flags it.
double tail_density(const Law &L, double x) {
    if (L.model == 4) return std::exp(urq::gls_tail_log(urq::kGlsDensity, x, L.c));
    const urq::Request q = urq::describe(1, L.model, L.c, 0.0, 0.0, L.stat);
    urq_double_opts o;
    urq_double_defaults(&o);
    unsigned char served = 0;
    double v = NAN;
    urq_double_rec r{};
    EXPECT_TRUE(urq_density_tail(q, 1, &x, &o, 1.0, 1.0, &served, &v, &r));
    EXPECT_EQ(served, 1) << L.name << " x = " << x;
    return r.status == 0 ? v : NAN;
}

const Law kDK0{"DK c=0", 1, 0.0, 0}, kDU0{"DU c=0", 2, 0.0, 0}, kDT0{"DT c=0", 3, 0.0, 0};
const Law kDK20{"DK c=-20", 1, -20.0, 0}, kDU20{"DU c=-20", 2, -20.0, 0}, kDT20{"DT c=-20", 3, -20.0, 0};
const Law kSU5{"SU c=-5", 2, -5.0, 1}, kDG0{"DG c=0", 4, 0.0, 0}, kDG20{"DG c=-20", 4, -20.0, 0};

// Masses from 1e-4 to 1e-8 on both sides, where the bulk density still carries 5 to 11 digits; none is
// flagged. (DG at x = 1.483736 has an outer node whose contour fails on the default panels.)
TEST(DensityTail, AgreesWithTheBulkDensityWhereBothResolveIt) {
    struct Row {
        Law law;
        double x;
    };
    const Row rows[] = {
        {kDK0, -5.0},  {kDK0, 4.0},   {kDK0, 5.0},  {kDU0, -6.0}, {kDU0, 3.0},  {kDT0, -6.0},
        {kDT0, 2.5},   {kDK20, -6.0}, {kDU20, -6.0}, {kDT20, -6.5}, {kSU5, -6.0}, {kSU5, 1.5},
        {kDG0, -5.0},  {kDG0, 1.5},   {kDG0, 1.483736}, {kDG20, -6.0},
    };
    for (const Row &r : rows) {
        const double lm = dist1(r.x < 0.0 ? 4 : 5, r.law, r.x);
        EXPECT_TRUE(lm < std::log(1e-4) && lm > std::log(1e-8)) << r.law.name << " x = " << r.x << ": " << lm;
        double err = 0.0;
        int count = -1;
        const double f = dist(1, r.law, {r.x}, &count)[0], fb = bulk_density(r.law, r.x, &err);
        EXPECT_EQ(count, 0) << r.law.name << " x = " << r.x;
        // The tail path's 1e-10 relative plus the bulk's absolute error over f.
        EXPECT_NEAR(f / fb, 1.0, 1e-10 + err / fb) << r.law.name << " x = " << r.x;
    }
}

// The increment of the tail mass over [a, b] from the tail kinds against ∫ f by Gauss–Legendre of order 32:
// far out the log mass falls by some |x|·(b − a) over the interval, and a rule of order 32 integrates
// e^(−30 u) over [0, 1] to 1e-30. The increment is a difference of two masses each 1e-10 relative, the
// smaller at most e^(−1) of the larger: 3e-10 relative covers both and the density's own 1e-10.
TEST(DensityTail, IntegratesToTheIncrementOfTheMassDeepInBothTails) {
    struct Row {
        Law law;
        double a, b;
    };
    const Row rows[] = {
        {kDK0, -36.0, -35.0}, {kDK0, -12.0, -11.0}, {kDK0, 30.0, 31.0},   {kDU0, -30.0, -29.0},
        {kDU0, 20.0, 20.5},   {kDT0, -25.0, -24.5}, {kDT0, 15.0, 15.5},   {kDK20, -30.0, -29.0},
        {kDK20, 15.0, 15.5},  {kDU20, -30.0, -29.5}, {kDT20, 14.0, 14.5}, {kSU5, -30.0, -29.5},
        {kSU5, 14.0, 14.5},   {kDG0, -36.0, -35.0}, {kDG0, 10.0, 10.25},  {kDG20, -30.0, -29.5},
        {kDG20, 6.0, 6.25},
    };
    constexpr int kOrder = 32;
    std::vector<double> gx(kOrder), gw(kOrder);
    // Gauss–Legendre nodes on [−1, 1] by Newton's method on P_n.
    for (int i = 0; i < kOrder; ++i) {
        double z = std::cos(M_PI * (i + 0.75) / (kOrder + 0.5)), dp = 0.0;
        for (int it = 0; it < 100; ++it) {
            double p0 = 1.0, p1 = z;
            for (int k = 2; k <= kOrder; ++k) {
                const double p2 = ((2.0 * k - 1.0) * z * p1 - (k - 1.0) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            dp = kOrder * (z * p1 - p0) / (z * z - 1.0);
            const double dz = p1 / dp;
            z -= dz;
            if (std::fabs(dz) < 1e-16) break;
        }
        gx[i] = z;
        gw[i] = 2.0 / ((1.0 - z * z) * dp * dp);
    }
    for (const Row &r : rows) {
        const bool lower = r.b < 0.0;
        const int kind = lower ? 4 : 5;
        const double la = dist1(kind, r.law, r.a), lb = dist1(kind, r.law, r.b);
        // The mass between a and b relative to the larger end's: e^(l_near)·(1 − e^(l_far − l_near)).
        const double lnear = lower ? lb : la, lfar = lower ? la : lb;
        ASSERT_TRUE(std::isfinite(lnear) && lnear > -690.0) << r.law.name;
        std::vector<double> xs(kOrder);
        for (int i = 0; i < kOrder; ++i) xs[i] = 0.5 * (r.a + r.b) + 0.5 * (r.b - r.a) * gx[i];
        int count = -1;
        const std::vector<double> f = dist(1, r.law, xs, &count);
        EXPECT_EQ(count, 0) << r.law.name;
        double s = 0.0;
        for (int i = 0; i < kOrder; ++i) s += gw[i] * f[i] * std::exp(-lnear);
        s *= 0.5 * (r.b - r.a);
        const double inc = -std::expm1(lfar - lnear);
        EXPECT_NEAR(s / inc, 1.0, 3e-10) << r.law.name << " [" << r.a << ", " << r.b << "]";
    }
}

// f = F·(log F)' below and f = −(1 − F)·(log(1 − F))' above, the slope by the five-point difference of
// step h = 0.01 of the tail kinds: its truncation h⁴·|(log F)⁽⁵⁾|/30 is below 1e-12 relative to the slope
// where log F is near −x²/2 (higher derivatives of order 1/|x|³), and the log masses, smooth in x to their
// quadrature error of some 1e-14, put 1e-14·1.5/h = 1.5e-12 into the slope: 1e-9 relative covers both
// with room for the masses' own 1e-10.
TEST(DensityTail, IsTheMassTimesTheSlopeOfItsLogarithm) {
    struct Row {
        Law law;
        double x;
    };
    const Row rows[] = {
        {kDK0, -30.0},  {kDK0, 10.0},  {kDU0, -20.0},  {kDU0, 12.0},  {kDT0, -15.0}, {kDT0, 8.0},
        {kDK20, -25.0}, {kDU20, 10.0}, {kDT20, -20.0}, {kSU5, -20.0}, {kSU5, 8.0},   {kDG0, -25.0},
        {kDG0, 8.0},    {kDG20, -20.0},
    };
    constexpr double h = 0.01;
    for (const Row &r : rows) {
        const int kind = r.x < 0.0 ? 4 : 5;
        const std::vector<double> l = dist(kind, r.law, {r.x - 2 * h, r.x - h, r.x, r.x + h, r.x + 2 * h});
        const double slope = (l[0] - 8.0 * l[1] + 8.0 * l[3] - l[4]) / (12.0 * h);
        const double f = dist1(1, r.law, r.x);
        ASSERT_GT(f, 0.0) << r.law.name << " x = " << r.x;
        const double expect = std::exp(l[2] + std::log(std::fabs(slope)));
        EXPECT_NEAR(f / expect, 1.0, 1e-9) << r.law.name << " x = " << r.x;
    }
}

// A grid across the switch of each law: the driver's density there is the tail path's own value (bit for
// bit) where it routes to it and the bulk's elsewhere, and the bulk's points agree with the tail path to
// 1e-10 relative plus the bulk's absolute error over f, so that f has no step at the switch beyond the
// bulk's own error. Each grid holds points of both kinds. (Nearer the centre the tail path of DT flags its
// own values, 5.6e-4 off at x = 0.575: those bulk points have no second value.) The driver's bulk here is the single integral,
// whose densities lie within 1e-16 of the tail path at c = 0 (floor 1e-15), 4e-15 for SU at c = −5
// (floor 1e-14) and 1.6e-11 at c = −20 (DT at x = −6.5, where the double integral agrees with the tail
// path to 2e-14; floor 3e-11).
TEST(DensityTail, IsContinuousAcrossTheSwitch) {
    struct Row {
        Law law;
        double from, to, floor;
    };
    const Row rows[] = {
        {kDK0, -4.0, -2.8, 1e-15},   {kDK0, 3.0, 4.2, 1e-15},    {kDU0, -4.8, -3.6, 1e-15},
        {kDT0, 0.6, 1.4, 1e-15},     {kDU20, -5.8, -4.4, 3e-11}, {kSU5, -5.0, -3.6, 1e-14},
        {kDG0, -4.8, -3.6, 1e-15},   {kDG20, -6.0, -4.8, 3e-11},
    };
    constexpr int kSteps = 16;
    for (const Row &r : rows) {
        std::vector<double> xs;
        for (int i = 0; i <= kSteps; ++i) xs.push_back(r.from + (r.to - r.from) * i / kSteps);
        const std::vector<double> f = dist(1, r.law, xs);
        int routed = 0, bulk = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            const double t = tail_density(r.law, xs[i]);
            if (std::isnan(t)) continue;
            if (f[i] == t) {
                ++routed;
                continue;
            }
            ++bulk;
            EXPECT_NEAR(f[i] / t, 1.0, 1e-10 + r.floor / t) << r.law.name << " x = " << xs[i];
        }
        EXPECT_GT(routed, 0) << r.law.name;
        EXPECT_GT(bulk, 0) << r.law.name;
    }
}

// The tail path integrates the points of a request together: each value is that of the point alone, bit
// for bit, and far out, where f is below the double range, it is 0 and not flagged.
TEST(DensityTail, BatchGivesThePointsAloneAndFarPointsUnderflowToZero) {
    for (const Law &L : {kDK0, kDU20, kSU5, kDG0}) {
        const std::vector<double> xs{-40.0, -20.0, -8.0, 6.0, 12.0, 40.0};
        int count = -1;
        const std::vector<double> f = dist(1, L, xs, &count);
        EXPECT_EQ(count, 0) << L.name;
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(f[i], dist1(1, L, xs[i])) << L.name << " x = " << xs[i];
        EXPECT_EQ(f.front(), 0.0) << L.name;
        EXPECT_EQ(f.back(), 0.0) << L.name;
        EXPECT_GT(f[1], 0.0) << L.name;
    }
}

}  // namespace
