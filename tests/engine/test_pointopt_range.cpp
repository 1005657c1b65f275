// The point-optimal laws over the whole range of c with null options (the node set fitted to the law):
// against the mpmath fixture pointopt_range.txt (gen_pointopt_range.py), which holds the mean and variance
// of L = A − a·B and of B from the closed-form cumulant function, and Gil-Pelaez values of an independent
// quadrature at c = −90, −200, −1000; and the envelope far out.
#include <gtest/gtest.h>

#include "fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "urquel.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<double> lincdf(const std::vector<double> &b, double a, int model, double c, double cbar) {
    std::vector<double> out(b.size(), -1.0);
    char msg[512] = {0};
    const int st = urq_lincdf(static_cast<int>(b.size()), b.data(), a, model, c, cbar, nullptr, out.data(), msg,
                              sizeof msg);
    EXPECT_EQ(st, 0) << msg;
    return out;
}

struct CumRow {
    std::string law;
    int model;
    double c, a, cbar, mean, var;
};

std::vector<CumRow> cum_rows() {
    std::vector<CumRow> rows;
    for (const std::string &line : fixture_lines("pointopt_range.txt")) {
        std::istringstream ls(line);
        std::string kind, a;
        ls >> kind;
        if (kind != "cum") continue;
        CumRow r;
        ls >> r.law >> r.model >> r.c >> a >> r.cbar >> r.mean >> r.var;
        r.a = a == "nan" ? kNaN : std::stod(a);
        rows.push_back(r);
    }
    return rows;
}

TEST(PointoptRange, AgainstAnIndependentGilPelaezQuadrature) {
    // P(B < b) and P(A + 2.5B < b) in case DK and P(A + 6.28B < b) in case DG (cbar = −13.5) at c = −90,
    // −200, −1000, at the mean and −2, +1, +3 sd. The reference integrates the transform by
    // Gauss–Legendre panels in u at 30 digits. Tolerance 1e-12
    // absolute: the fitted nodes leave the trapezoid rule exact to rounding and the sum of 60001 terms of
    // size up to 1 carries about 1e-14 (measured 1.4e-14, 2e-14, 3.9e-14 for ∫J², DK, DG); the default
    // nodes were off by up to 0.4 here.
    struct Row {
        std::string law;
        int model;
        double c, a, cbar, b, f;
    };
    std::vector<Row> rows;
    for (const std::string &line : fixture_lines("pointopt_range.txt")) {
        std::istringstream ls(line);
        std::string kind, a;
        ls >> kind;
        if (kind != "cdf") continue;
        Row r;
        ls >> r.law >> r.model >> r.c >> a >> r.cbar >> r.b >> r.f;
        r.a = a == "nan" ? kNaN : std::stod(a);
        rows.push_back(r);
    }
    ASSERT_EQ(rows.size(), 36u) << "fixture pointopt_range.txt";
    double worst = 0.0;
    std::string where;
    for (const Row &r : rows) {
        const double got = lincdf({r.b}, r.a, r.model, r.c, r.cbar)[0];
        const double err = std::fabs(got - r.f);
        if (!(err <= worst)) {
            worst = err;
            where = r.law + " c = " + std::to_string(r.c) + " b = " + std::to_string(r.b) + " got " +
                    std::to_string(got);
        }
    }
    EXPECT_LT(worst, 1e-12) << "worst row: " << where;
}

TEST(PointoptRange, BelowTheSupportIsZero) {
    // B > 0 and, for a ≤ 0, L = A − aB > −1/2 (2A + 1 is a square): exactly 0 there; the default nodes
    // gave −3.5e-5 at b = −0.51, a = −2.5, c = −200.
    struct Row {
        int model;
        double a, c, b;
    } rows[] = {{1, -2.5, -200.0, -0.51}, {1, -2.5, -200.0, -0.5}, {4, -6.28, -1000.0, -0.5000001},
                {1, kNaN, -90.0, 0.0},    {1, kNaN, -90.0, -1e-3}, {1, -2.5, 0.0, -0.7}};
    for (const Row &r : rows)
        EXPECT_EQ(lincdf({r.b}, r.a, r.model, r.c, -13.5)[0], 0.0) << "model " << r.model << " c " << r.c << " b " << r.b;
}

TEST(PointoptRange, ManyPointsInterpolatedAgreeWithThePointsAlone) {
    // 3000 points over ±4 sd of the law: the grid of sd/64 has 522 points, fewer than half of them, so the
    // bulk points are interpolated (for a = 0, 1200 points over ±1 sd against a grid of 138). Against the same points asked one at a time (direct sums): within
    // 2e-12 (the error bound 1e-12 of the interpolation plus the rounding of two sums). The law with
    // a = 0, whose φ is still 1e-2 at umax, is never interpolated: bit for bit the same. A point below
    // the support and one in the far tail keep their own rules.
    struct Row {
        int model;
        double a, c, cbar, mean, sd;
    } rows[] = {{1, -3.5, 0.0, 0.0, 1.75, 2.62},       {1, kNaN, 0.0, 0.0, 0.5, 0.577},
                {4, -6.28, -13.5, -13.5, 0.02, 0.36},  {1, -2.5, -200.0, 0.0, -0.4925, 1.9e-3},
                {1, kNaN, -1000.0, 0.0, 4.9975e-4, 2.23e-5}, {1, 0.0, 0.0, 0.0, 0.0, 0.707}};
    for (const Row &r : rows) {
        const bool a0 = r.a == 0.0;
        const int n = a0 ? 1200 : 3000;
        const double half = a0 ? 1.0 : 4.0;
        std::vector<double> b(n);
        for (int i = 0; i < n; ++i) b[i] = r.mean + r.sd * half * (-1.0 + 2.0 * i / (n - 1));
        b[0] = -1.0;                      // below the support
        b[n - 1] = r.mean + 20.0 * r.sd;  // the far tail
        const std::vector<double> all = lincdf(b, r.a, r.model, r.c, r.cbar);
        double worst = 0.0;
        for (int i = 1; i < n; i += 157) {
            const double one = lincdf({b[i]}, r.a, r.model, r.c, r.cbar)[0];
            worst = std::max(worst, std::fabs(one - all[i]));
            if (a0) {
                EXPECT_EQ(one, all[i]) << "a = 0, b = " << b[i];
            }
        }
        const double last = lincdf({b[n - 1]}, r.a, r.model, r.c, r.cbar)[0];
        EXPECT_EQ(last, all[n - 1]) << "model " << r.model << " c " << r.c << ": the far tail is summed directly";
        EXPECT_EQ(all[0], 0.0);
        EXPECT_LT(worst, 2e-12) << "model " << r.model << " a " << r.a << " c " << r.c;
    }
}

// Gauss–Legendre panels of width h on [lo, hi] (hi − lo a multiple of h): nodes and weights.
void panels(double lo, double hi, double h, std::vector<double> *x, std::vector<double> *w) {
    constexpr int kOrder = 20;
    const double *gw = nullptr;
    const double *gx = urq_rule(kOrder, &gw);
    const int np = static_cast<int>(std::lround((hi - lo) / h));
    for (int p = 0; p < np; ++p)
        for (int j = 0; j < kOrder; ++j) {
            x->push_back(lo + (p + gx[j]) * h);
            w->push_back(gw[j] * h);
        }
}

TEST(PointoptRangeSweep, DistributionsOverCHaveTheClosedFormMoments) {
    // For ∫J² (case DK, a = NaN), A + 2.5B (DK) and A + 6.28B (DG, cbar = −13.5) at c = 5, 2, 1, 0, … −1000:
    // P(L < b) on a table of b covering the law is a distribution function (in [0, 1], non-decreasing),
    // and the mean and variance recovered from it,
    //   E L = m + ∫_m^hi (1 − F) − ∫_lo^m F,   E(L − m)² = 2∫_m^hi (b − m)(1 − F) + 2∫_lo^m (m − b)F,
    // match the closed forms of the fixture. The integrals run by 20-point Gauss–Legendre panels of sd/2
    // (F is analytic on the scale of sd: exact to rounding), from m − 40 sd, or from the support edge by
    // panels graded towards it, to
    // m + 60 sd (beyond, F is 0 or 1 to double precision for these sums of chi-square terms).
    // Tolerances: the mean to 1e-9 sd, the variance to 5e-9 relative, and F may fall between neighbours
    // by 1e-10 at most. Measured: below 3e-12, 6e-11, 2e-15 on the rescaled nodes of the narrow laws (here
    // every c ≤ −20); on the default nodes (sd 0.05 to 10, whose far tail beyond 12 sd is summed on nodes
    // of a quarter of the step) 3e-13, 3e-11 and 3e-15 for c from 0 to −5, and at c = 1, where the laws
    // begin to have two scales, 1e-11, 5.7e-10 and 2.9e-14 (A + 2.5B), on the ray. Laws of two scales (c = 2
    // and 5 in case DK, c = 5 in DG: spread e^{2c}/c², fine structure on 1/c²) take their sums to where the
    // step still resolves e^{−iub} and the rest along the ray: at most 3.3e-11 sd, 3.1e-9 and 2.5e-11. A
    // refused law (every point NaN) may only have c > 0; none of this table is.
    const std::vector<CumRow> rows = cum_rows();
    ASSERT_EQ(rows.size(), 32u) << "fixture pointopt_range.txt";
    for (const CumRow &r : rows) {
        const double sd = std::sqrt(r.var), m = r.mean;
        const std::string tag = r.law + " c = " + std::to_string(r.c);
        const double edge = std::isnan(r.a) ? 0.0 : -0.5;
        const double h = 0.5 * sd;
        std::vector<double> xl, wl, xu, wu;
        if (m - 40.0 * sd > edge) {
            panels(m - 40.0 * sd, m, h, &xl, &wl);
        } else {
            // F is flat to all orders at the support edge (like e^{−1/(8b)} for ∫W²): panels halving in
            // width towards it, each split to at most sd/2.
            const double d = m - edge;
            for (int j = 59; j >= 0; --j) {
                const double p0 = edge + std::ldexp(d, -j - 1), p1 = edge + std::ldexp(d, -j);
                const double n = std::max(1.0, std::ceil((p1 - p0) / h));
                panels(p0, p1, (p1 - p0) / n, &xl, &wl);
            }
        }
        panels(m, m + 60.0 * sd, h, &xu, &wu);
        std::vector<double> all(xl);
        all.insert(all.end(), xu.begin(), xu.end());
        const std::vector<double> f = lincdf(all, r.a, r.model, r.c, r.cbar);
        if (std::isnan(f[all.size() / 2])) {
            EXPECT_GT(r.c, 0.0) << tag << " refused";
            for (double v : f) ASSERT_TRUE(std::isnan(v)) << tag;
            std::printf("refused: %s\n", tag.c_str());
            continue;
        }
        double mean = m, m2 = 0.0, worst_drop = 0.0, lo_f = 1.0, hi_f = 0.0;
        for (size_t i = 0; i < xl.size(); ++i) {
            mean -= wl[i] * f[i];
            m2 += 2.0 * wl[i] * (m - xl[i]) * f[i];
        }
        for (size_t i = 0; i < xu.size(); ++i) {
            const double fi = f[xl.size() + i];
            mean += wu[i] * (1.0 - fi);
            m2 += 2.0 * wu[i] * (xu[i] - m) * (1.0 - fi);
        }
        for (size_t i = 0; i < f.size(); ++i) {
            lo_f = std::min(lo_f, f[i]);
            hi_f = std::max(hi_f, f[i]);
            if (i > 0) worst_drop = std::max(worst_drop, f[i - 1] - f[i]);
        }
        const double var = m2 - (mean - m) * (mean - m);
        EXPECT_GE(lo_f, 0.0) << tag;
        EXPECT_LE(hi_f, 1.0) << tag;
        EXPECT_LT(worst_drop, 1e-10) << tag;
        EXPECT_LT(std::fabs(mean - m) / sd, 1e-9) << tag << " mean " << mean << " closed form " << m;
        EXPECT_LT(std::fabs(var / r.var - 1.0), 5e-9) << tag << " variance " << var << " closed form " << r.var;
        std::printf("%-6s c = %6g  mean err %.1e sd  var err %.1e  max drop %.1e\n", r.law.c_str(), r.c,
                    std::fabs(mean - m) / sd, std::fabs(var / r.var - 1.0), worst_drop);
    }
}

TEST(PointoptRangeSweep, EnvelopeToMinus3000) {
    // The envelope over cbar = −1 … −3000 in both cases: within [alpha, 1], increasing until it is 1 to
    // rounding (equal neighbours allowed only there, within 1e-12), and 1 to display precision (1e-7) at
    // the far end; no failure. The default bracket [−50, 50] of the critical value held only down to
    // about −1787 (DK) and −3531 (DG) before.
    std::vector<double> cb;
    for (double x = -1.0; x >= -3000.0; x *= 1.25) cb.push_back(x);
    cb.push_back(-3000.0);
    for (int model : {1, 4}) {
        std::vector<double> out(cb.size(), -1.0);
        char msg[512] = {0};
        ASSERT_EQ(urq_power_envelope(static_cast<int>(cb.size()), cb.data(), model, 0.05, nullptr, out.data(), msg,
                                     sizeof msg),
                  0)
            << msg;
        for (size_t i = 0; i < cb.size(); ++i) {
            EXPECT_GE(out[i], 0.05) << "model " << model << " cbar " << cb[i];
            EXPECT_LE(out[i], 1.0) << "model " << model << " cbar " << cb[i];
            if (i > 0 && out[i - 1] < 1.0 - 1e-12) {
                EXPECT_GT(out[i], out[i - 1]) << "model " << model << " cbar " << cb[i];
            }
            if (i > 0) {
                EXPECT_GE(out[i], out[i - 1] - 1e-12) << "model " << model << " cbar " << cb[i];
            }
        }
        EXPECT_GT(out.back(), 1.0 - 1e-7) << "model " << model;
    }
}

}  // namespace
