// The adaptive outer integrator and its rule sets: the clustered rules integrate polynomials on [0, 1]
// exactly enough, the Legendre matrix projects exactly, and urq_adapt reproduces closed-form integrals
// (smooth, endpoint-singular, a sharp peak) to its tolerance, with its edge cases (maxlevel 0 and < 0,
// nseg 0, a zero-width segment, n <= 3, a zero weight hiding a NaN, halves of a singular segment).
#include "double/outer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A callback from a plain function of d, counting its calls.
struct Fn {
    explicit Fn(std::function<double(double)> g) : f(std::move(g)) {}
    std::function<double(double)> f;
    int calls = 0;
    std::vector<std::vector<double>> levels;  // the nodes of each call
};
void call_fn(int m, const double *node, const int *, double *value, double *error, void *user) {
    Fn *fn = static_cast<Fn *>(user);
    ++fn->calls;
    fn->levels.emplace_back(node, node + m);
    for (int i = 0; i < m; ++i) {
        value[i] = fn->f(node[i]);
        error[i] = 0.0;
    }
}

struct Result {
    std::vector<double> value, error;
    std::vector<int> nsuspect, nsplit;
    long nodes = 0;
};

// Integrates f(d) dd over the segments [a_k, a_k + h_k] in s = log d (point p_k), plain rule x, w and
// clustered rule x2, w2 of order n.
Result adapt(Fn &fn, const std::vector<double> &a, const std::vector<double> &h, const std::vector<unsigned char> &l,
          const std::vector<unsigned char> &r, const std::vector<int> &p, int npoints, int n, double tol,
          int maxlevel) {
    const urq_ruleset *R = urq_ruleset_get(n);
    EXPECT_NE(R, nullptr);
    Result out;
    out.value.assign(static_cast<size_t>(npoints), -1.0);
    out.error.assign(static_cast<size_t>(npoints), -1.0);
    out.nsuspect.assign(static_cast<size_t>(npoints), -1);
    out.nsplit.assign(static_cast<size_t>(npoints), -1);
    urq_adapt_result res{out.value.data(), out.error.data(), out.nsuspect.data(), out.nsplit.data(), -1};
    EXPECT_TRUE(urq_adapt(static_cast<int>(a.size()), a.data(), h.data(), l.data(), r.data(), p.data(), npoints,
                          R->x, R->w, R->x2, R->w2, R, call_fn, &fn, tol, maxlevel, &res));
    out.nodes = res.nodes;
    return out;
}

TEST(DoubleRuleset, MapsAndLegendreMatrix) {
    for (int n : {1, 2, 7, 32, 64, 256}) {
        const urq_ruleset *R = urq_ruleset_get(n);
        ASSERT_NE(R, nullptr) << n;
        EXPECT_EQ(R->n, n);
        EXPECT_EQ(urq_ruleset_get(n), R) << "built once per order";
        // ∫_0^1 g with g = 1 and g = x^3 by the plain rule and both maps: exact for the plain rule; the
        // maps have smooth periodic-like integrands, so they converge fast (1e-13 from n = 32).
        for (int map = 0; map < 3; ++map) {
            const double *x = map == 0 ? R->x : map == 1 ? R->x1 : R->x2;
            const double *w = map == 0 ? R->w : map == 1 ? R->w1 : R->w2;
            double s0 = 0, s3 = 0;
            for (int j = 0; j < n; ++j) {
                s0 += w[j];
                s3 += w[j] * x[j] * x[j] * x[j];
            }
            if (n < 2 || (map > 0 && n < 32)) continue;  // the maps need a few dozen nodes
            const double tol = 1e-13;
            EXPECT_NEAR(s0, 1.0, tol) << "n " << n << " map " << map;
            EXPECT_NEAR(s3, 0.25, tol) << "n " << n << " map " << map;
        }
        // Legendre coefficients of P_2(2x − 1): Σ_j leg[k][j]·P_2(t_j) = δ_k2 (exact for degree < 2n − 2).
        if (n >= 3) {
            for (int k = 0; k < n; ++k) {
                double s = 0;
                for (int j = 0; j < n; ++j) {
                    const double t = 2 * R->x[j] - 1;
                    s += R->leg[static_cast<size_t>(k) * n + j] * (1.5 * t * t - 0.5);
                }
                EXPECT_NEAR(s, k == 2 ? 1.0 : 0.0, 1e-12) << "n " << n << " k " << k;
            }
        }
    }
    EXPECT_EQ(urq_ruleset_get(0), nullptr);
    EXPECT_EQ(urq_ruleset_get(257), nullptr);
}

TEST(DoubleSeglist, GrowsFromEmpty) {
    urq_seglist l{};
    for (int k = 0; k < 600; ++k) ASSERT_TRUE(urq_seglist_push(&l, k, 0.5, k % 2, k % 3 == 0, k % 7));
    EXPECT_EQ(l.count, 600);
    EXPECT_EQ(l.cap, 1024);
    for (int k = 0; k < 600; ++k) {
        ASSERT_EQ(l.start[k], k);
        ASSERT_EQ(l.sing_left[k], k % 2);
        ASSERT_EQ(l.sing_right[k], k % 3 == 0 ? 1 : 0);
        ASSERT_EQ(l.point[k], k % 7);
    }
    urq_seglist_free(&l);
    EXPECT_EQ(l.count, 0);
    EXPECT_EQ(l.start, nullptr);
}

// Closed forms over d (s = log d): the integrator must meet them within its tolerance plus its estimate.
TEST(DoubleAdapt, ClosedForms) {
    struct Row {
        const char *name;
        std::function<double(double)> f;
        double s0, s1;  // the range in s
        unsigned char left;
        double exact;
        bool splits;    // the integrand needs halvings
    };
    const double e1 = std::exp(1.0);
    const Row rows[] = {
        // 1/(1 + d²) over [e^-2, e]: atan
        {"smooth", [](double d) { return 1.0 / (1.0 + d * d); }, -2.0, 1.0, 0,
         std::atan(e1) - std::atan(std::exp(-2.0)), false},
        // sqrt(log d + 1)/d over s in [−1, 1]: ∫_0^2 sqrt(u) du = (2/3)·2^(3/2), an infinite derivative at
        // the left end, which the clustered rule makes smooth (sqrt of the twice-mapped node is analytic)
        {"endpoint", [](double d) { return std::sqrt(std::log(d) + 1.0) / d; }, -1.0, 1.0, 1,
         2.0 / 3.0 * std::pow(2.0, 1.5), false},
        // a peak of width 1e-3 at d = 1: atan
        {"peak", [](double d) { return 1e-3 / ((d - 1.0) * (d - 1.0) + 1e-6); }, -1.0, 1.0, 0,
         std::atan((e1 - 1.0) / 1e-3) - std::atan((1.0 / e1 - 1.0) / 1e-3), true},
    };
    for (const Row &r : rows) {
        Fn fn(r.f);
        const Result out = adapt(fn, {r.s0}, {r.s1 - r.s0}, {r.left}, {0}, {0}, 1, 32, 1e-12, 12);
        EXPECT_NEAR(out.value[0], r.exact, 1e-12 + out.error[0]) << r.name;
        // honest but not absurd: the estimate stays within 1e-9 (tolerance-driven acceptance)
        EXPECT_LT(out.error[0], 1e-9) << r.name;
        EXPECT_EQ(out.nsplit[0] > 0, r.splits) << r.name << ": " << out.nsplit[0] << " halvings";
        EXPECT_EQ(out.nsuspect[0], 0) << r.name;
        EXPECT_EQ(out.nodes % 32, 0) << r.name;
    }
}

// Several points and segments at once: each point gets the sum of its own segments.
TEST(DoubleAdapt, PointsSumTheirOwnSegments) {
    Fn fn([](double d) { return std::exp(-d); });
    // point 0: [0, 1] ∪ [1, 2] in s; point 1: [−1, 0]
    const Result out = adapt(fn, {0.0, -1.0, 1.0}, {1.0, 1.0, 1.0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, 2, 32, 1e-13, 12);
    EXPECT_NEAR(out.value[0], std::exp(-1.0) - std::exp(-std::exp(2.0)), 1e-14);
    EXPECT_NEAR(out.value[1], std::exp(-std::exp(-1.0)) - std::exp(-1.0), 1e-14);
    EXPECT_EQ(fn.calls, 1) << "one level: all nodes in one call";
}

TEST(DoubleAdapt, EdgeCases) {
    Fn peak([](double d) { return 1e-3 / ((d - 1.0) * (d - 1.0) + 1e-6); });
    // maxlevel 0: one level, no halving
    Result out = adapt(peak, {-1.0}, {2.0}, {0}, {0}, {0}, 1, 32, 1e-12, 0);
    EXPECT_EQ(out.nsplit[0], 0);
    EXPECT_EQ(peak.calls, 1);
    EXPECT_GT(out.error[0], 1e-6) << "the unresolved peak shows in the estimate";
    // maxlevel < 0 acts as 0: one level, no halving, the estimate kept (not a silent zero with no error)
    Fn peak2([](double d) { return 1e-3 / ((d - 1.0) * (d - 1.0) + 1e-6); });
    const Result neg = adapt(peak2, {-1.0}, {2.0}, {0}, {0}, {0}, 1, 32, 1e-12, -1);
    EXPECT_EQ(neg.value[0], out.value[0]);
    EXPECT_EQ(neg.error[0], out.error[0]);
    EXPECT_EQ(neg.nsplit[0], 0);
    EXPECT_EQ(peak2.calls, 1);
    // nseg = 0: all results zero, no call
    {
        Fn f([](double) { return 1.0; });
        const std::vector<double> none;
        const Result z = adapt(f, none, none, {}, {}, {}, 1, 8, 1e-12, 5);
        EXPECT_EQ(z.value[0], 0.0);
        EXPECT_EQ(z.error[0], 0.0);
        EXPECT_EQ(z.nsplit[0], 0);
        EXPECT_EQ(z.nsuspect[0], 0);
        EXPECT_EQ(z.nodes, 0);
        EXPECT_EQ(f.calls, 0);
    }
    // a zero-width segment contributes exactly 0
    Fn one([](double) { return 1.0; });
    out = adapt(one, {0.3}, {0.0}, {0}, {0}, {0}, 1, 16, 1e-12, 12);
    EXPECT_EQ(out.value[0], 0.0);
    EXPECT_EQ(out.nsplit[0], 0);
    // n <= 3: no tail estimate, never split
    Fn pk3(peak.f);
    out = adapt(pk3, {-1.0}, {2.0}, {0}, {0}, {0}, 1, 3, 1e-12, 12);
    EXPECT_EQ(out.nsplit[0], 0);
    EXPECT_EQ(out.error[0], 0.0);
    // a node of zero weight (d underflows to 0) with a NaN value leaves the sum alone: the same bits as
    // with a finite value there
    Fn nanat0([](double d) { return d == 0.0 ? kNaN : 1.0; });
    Fn ones([](double) { return 1.0; });
    out = adapt(nanat0, {-800.0}, {800.0}, {0}, {0}, {0}, 1, 32, 1e-12, 0);
    const Result ref = adapt(ones, {-800.0}, {800.0}, {0}, {0}, {0}, 1, 32, 1e-12, 0);
    EXPECT_TRUE(std::isfinite(out.value[0]));
    EXPECT_EQ(out.value[0], ref.value[0]);
    EXPECT_EQ(nanat0.levels[0][0], 0.0) << "the first node underflows";
}

// A halved segment's pieces add up to it; halves of a segment with a singular left end keep the
// clustered rule on the left half only.
TEST(DoubleAdapt, HalvesOfASingularSegment) {
    Fn fn([](double d) { return 1e-3 / ((d - 1.0) * (d - 1.0) + 1e-6); });
    const int n = 16;
    const Result out = adapt(fn, {-1.0}, {2.0}, {1}, {0}, {0}, 1, n, 1e-12, 1);
    ASSERT_EQ(fn.calls, 2);
    ASSERT_EQ(out.nsplit[0], 1);
    const urq_ruleset *R = urq_ruleset_get(n);
    const std::vector<double> &lv = fn.levels[1];
    ASSERT_EQ(lv.size(), 2u * n);
    for (int j = 0; j < n; ++j) {
        EXPECT_DOUBLE_EQ(lv[j], std::exp(-1.0 + 1.0 * R->x2[j])) << "left half, clustered, node " << j;
        EXPECT_DOUBLE_EQ(lv[n + j], std::exp(0.0 + 1.0 * R->x[j])) << "right half, plain, node " << j;
    }
}

}  // namespace
