// Gauss–Legendre rules and their cache, spherical Bessel functions and the Filon–Legendre panel.
// References: exact Legendre moments (the rule of order n integrates degree 2n − 1 exactly), mpmath values
// of j_k at 45 digits (fixtures/special_sphbessel.txt, made by fixtures/gen_special_fixtures.py), closed
// forms of the panel integral, and a dense Gauss rule for the panel on polynomials.
#include "special/special.h"
#include "urquel.h"

#include <gtest/gtest.h>

#include "fixture.h"

#include <atomic>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

typedef std::complex<double> cd;
const double kEps = 2.220446049250313e-16;

// Σ_i w_i·P_k(2x_i − 1) for k = 0..kmax, the rule's Legendre moments (exactly δ_k0 for an exact rule).
std::vector<double> legendre_moments(const double *x, const double *w, int n, int kmax) {
    std::vector<double> m(kmax + 1, 0.0);
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * x[i] - 1.0;
        double p0 = 1.0, p1 = t;
        m[0] += w[i];
        if (kmax >= 1) m[1] += w[i] * t;
        for (int k = 1; k < kmax; ++k) {
            const double p2 = ((2.0 * k + 1.0) * t * p1 - k * p0) / (k + 1.0);
            p0 = p1;
            p1 = p2;
            m[k + 1] += w[i] * p1;
        }
    }
    return m;
}

TEST(GaussLegendre, OrderOneIsTheMidpoint) {
    double x, w;
    urq_gl_rule(1, &x, &w);
    EXPECT_EQ(x, 0.5);
    EXPECT_EQ(w, 1.0);
}

TEST(GaussLegendre, RulesAreExactToDegreeTwoNMinusOne) {
    // Per order: weights sum to 1, nodes ascend strictly inside (0, 1) and are symmetric about 1/2, the
    // Legendre moments of degree 1..2n−1 vanish, and the moment of degree 2n does not (the bound is sharp).
    // Tolerances: the sum of n positive weights, each good to a few ulp: 4e-15 (measured 1.8e-15 at
    // n = 1000); the moments add n terms of size w_i·|P_k| <= w_i: 2e-15 (measured 5.6e-16); node symmetry
    // to 4 ulp of 1.
    for (int n : {1, 2, 3, 4, 7, 16, 20, 48, 64, 100, 257, 1000, 2048, 4096}) {
        std::vector<double> x(n), w(n);
        urq_gl_rule(n, x.data(), w.data());
        double sum = 0.0, worst_sym = 0.0, worst_wsym = 0.0;
        for (int i = 0; i < n; ++i) {
            sum += w[i];
            EXPECT_GT(x[i], 0.0) << "n = " << n;
            EXPECT_LT(x[i], 1.0) << "n = " << n;
            if (i > 0) {
                EXPECT_LT(x[i - 1], x[i]) << "n = " << n << ", i = " << i;
            }
            worst_sym = std::max(worst_sym, std::fabs(x[i] + x[n - 1 - i] - 1.0));
            worst_wsym = std::max(worst_wsym, std::fabs(w[i] - w[n - 1 - i]) / w[i]);
        }
        EXPECT_NEAR(sum, 1.0, 4e-15) << "n = " << n;
        EXPECT_LE(worst_sym, 4 * kEps) << "n = " << n;
        EXPECT_LE(worst_wsym, 1e-12) << "n = " << n;
        const std::vector<double> m = legendre_moments(x.data(), w.data(), n, 2 * n);
        double worst = 0.0;
        int worst_k = 0;
        for (int k = 1; k < 2 * n; ++k)
            if (std::fabs(m[k]) > worst) worst = std::fabs(m[k]), worst_k = k;
        EXPECT_LE(worst, 2e-15) << "n = " << n << ": worst moment at degree " << worst_k;
        EXPECT_GT(std::fabs(m[2 * n]), 1e-3) << "n = " << n;
    }
}

TEST(RuleCache, RejectsOrdersOutsideOneTo4096) {
    for (int n : {0, -1, 4097, 100000}) {
        const double *w = reinterpret_cast<const double *>(&n);  // not null before the call
        EXPECT_EQ(urq_rule(n, &w), nullptr) << n;
        EXPECT_EQ(w, nullptr) << n;
    }
    const double *w = nullptr;
    const double *x = urq_rule(4096, &w);
    ASSERT_NE(x, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_GT(x[0], 0.0);
    EXPECT_LT(x[4095], 1.0);
}

TEST(RuleCache, HandsOutTheRuleOfGlRuleAndTheSameArraysEachTime) {
    for (int n : {1, 5, 20, 333}) {
        const double *w1, *w2;
        const double *x1 = urq_rule(n, &w1);
        const double *x2 = urq_rule(n, &w2);
        ASSERT_NE(x1, nullptr);
        EXPECT_EQ(x1, x2);
        EXPECT_EQ(w1, w2);
        std::vector<double> x(n), w(n);
        urq_gl_rule(n, x.data(), w.data());
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(x1[i], x[i]);
            EXPECT_EQ(w1[i], w[i]);
        }
    }
}

// Runs body(k) on nt threads that all start together, so that their first requests to a cache overlap.
template <class Body>
void run_together(int nt, Body body) {
    std::atomic<int> ready{0};
    std::vector<std::thread> th;
    for (int k = 0; k < nt; ++k)
        th.emplace_back([&, k] {
            ready.fetch_add(1);
            while (ready.load() < nt) {
            }
            body(k);
        });
    for (auto &t : th) t.join();
}

TEST(RuleCache, ThreadsAskingForTheSameNewOrderShareOneBuild) {
    // Orders no other test asks for; the threads start together so that the first requests overlap.
    for (int n : {3001, 63}) {
        const int nt = 8;
        std::vector<const double *> xs(nt), ws(nt);
        run_together(nt, [&](int k) { xs[k] = urq_rule(n, &ws[k]); });
        for (int k = 0; k < nt; ++k) {
            ASSERT_NE(xs[k], nullptr);
            EXPECT_EQ(xs[k], xs[0]);
            EXPECT_EQ(ws[k], ws[0]);
        }
    }
}

struct SphRow {
    int n;
    double x;
    int k;
    double ref;
};

std::vector<SphRow> read_sph() {
    std::vector<SphRow> rows;
    for (const std::string &line : fixture_lines("special_sphbessel.txt")) {
        std::istringstream s(line);
        SphRow r;
        std::string xs, refs;
        s >> r.n >> xs >> r.k >> refs;
        r.x = std::strtod(xs.c_str(), nullptr);
        r.ref = std::strtod(refs.c_str(), nullptr);
        rows.push_back(r);
    }
    return rows;
}

TEST(SphBessel, MatchesMpmathInBothBranches) {
    // x > n runs the upward recurrence, x <= n Miller's; the fixture has x just below, at and just above n,
    // for n up to 64 (the panels' orders), and x = n, 3n/4 for n = 1000 and 4000 (long Miller starts).
    // Pass rule: |error| <= 4e-15·(|j_k| + min(1, 1/x)). The second term is the scale of the functions
    // (|j_k(x)| <~ 1/x): near k ~ x both recurrences lose a few bits to cancellation, so that two branches
    // or two start orders differ by ~2e-17 at x = 64, whatever the size of j_k. For x < 1, where the values
    // fall steadily with k and nothing cancels, the rule is relative only: 4e-15·|j_k| down to 1e-290.
    // For n > 64 the first rule grows by sqrt(n/64).
    const std::vector<SphRow> rows = read_sph();
    ASSERT_GT(rows.size(), 900u);
    double worst = 0.0, worst_small = 0.0;
    const SphRow *wr = nullptr, *ws = nullptr;
    std::vector<double> out(4000);
    for (const SphRow &r : rows) {
        urq_sphbessel(out.data(), r.n, r.x);
        const double d = std::fabs(out[r.k] - r.ref);
        // Rounding accumulates like a random walk over the n + 40 steps of the recurrence: sqrt(n/64).
        const double steps = std::sqrt(std::max(1.0, r.n / 64.0));
        const double err = d / (4e-15 * steps * (std::fabs(r.ref) + std::min(1.0, 1.0 / r.x)));
        if (err > worst) worst = err, wr = &r;
        if (r.x < 1.0 && std::fabs(r.ref) > 1e-290) {
            const double rel = d / (4e-15 * std::fabs(r.ref));
            if (rel > worst_small) worst_small = rel, ws = &r;
        }
    }
    ASSERT_NE(wr, nullptr);
    ASSERT_NE(ws, nullptr);
    EXPECT_LE(worst, 1.0) << "worst row: n = " << wr->n << ", x = " << wr->x << ", k = " << wr->k
                          << ", ref = " << wr->ref;
    EXPECT_LE(worst_small, 1.0) << "worst row (x < 1): n = " << ws->n << ", x = " << ws->x << ", k = " << ws->k
                                << ", ref = " << ws->ref;
    std::printf("sphbessel: worst error / tolerance = %.3g (n = %d, x = %.17g, k = %d); x < 1: %.3g\n", worst,
                wr->n, wr->x, wr->k, worst_small);
}

TEST(SphBessel, ZeroArgumentAndJ0InBothBranches) {
    std::vector<double> out(10, 7.0);
    urq_sphbessel(out.data(), 10, 0.0);
    EXPECT_EQ(out[0], 1.0);
    for (int k = 1; k < 10; ++k) EXPECT_EQ(out[k], 0.0);
    for (double x : {0.7, 9.99, 10.01, 37.0}) {
        urq_sphbessel(out.data(), 10, x);
        EXPECT_EQ(out[0], std::sin(x) / x) << x;
    }
}

TEST(SphBessel, WritesNothingForNoOrders) {
    // The x = 0 branch must not set out[0] when the caller asked for no values.
    double slot[2] = {-5.0, -5.0};
    urq_sphbessel(slot + 1, 0, 0.0);
    urq_sphbessel(slot + 1, -3, 2.0);
    EXPECT_EQ(slot[0], -5.0);
    EXPECT_EQ(slot[1], -5.0);
}

TEST(SphBessel, LargeOrdersUseHeapWorkSpace) {
    // n + 42 beyond the stack work space: Miller from two different top orders, and the upward recurrence
    // with n just below x, agree on the common orders. Tolerance 1e-14 absolute (values ~1e-2; the upward
    // recurrence loses a few digits as k approaches x).
    std::vector<double> a(150), b(199), c(139);
    urq_sphbessel(a.data(), 150, 140.0);  // Miller (x <= n), heap
    urq_sphbessel(b.data(), 199, 140.0);  // Miller, from a higher start
    urq_sphbessel(c.data(), 139, 140.0);  // upward (x > n)
    for (int k = 0; k < 139; ++k) {
        EXPECT_NEAR(a[k], b[k], 1e-15) << k;
        EXPECT_NEAR(a[k], c[k], 1e-14) << k;
    }
}

// Exact ∫_a^b e^(−iωx) dx.
cd exp_integral(double a, double b, double om) {
    if (om == 0.0) return cd(b - a, 0.0);
    const cd i(0.0, 1.0);
    return (std::exp(-i * (om * a)) - std::exp(-i * (om * b))) / (i * om);
}

TEST(FilonPanel, ConstantFunctionGivesTheClosedForm) {
    // Tolerance: the panel sums n terms of size <= (b − a)·(2k + 1)·|j_k| ~ (b − a): 2e-15·(b − a).
    struct Case {
        int n;
        double a, b, om;
    };
    const Case cases[] = {{1, 0.0, 1.0, 3.0},   {4, -2.0, 1.0, 0.5},  {20, 1.0, 3.0, 10.0}, {20, 1.0, 3.0, 25.0},
                          {20, 5.0, 7.5, 400.0}, {64, 0.0, 10.0, 12.0}, {64, -1.0, 1.0, 1e-9}, {7, 2.0, 2.5, 1e4}};
    for (const Case &c : cases) {
        const std::vector<cd> f(c.n, cd(1.0, 0.0));
        const cd got = urq_filon_panel(f.data(), c.a, c.b, c.om, c.n);
        const cd ref = exp_integral(c.a, c.b, c.om);
        EXPECT_LE(std::abs(got - ref), 2e-15 * (c.b - c.a))
            << "n = " << c.n << " [" << c.a << ", " << c.b << "] omega = " << c.om;
    }
}

TEST(FilonPanel, OmegaZeroIsTheGaussSum) {
    for (int n : {1, 3, 20, 64}) {
        const double *w;
        const double *x = urq_rule(n, &w);
        std::vector<cd> f(n);
        cd sum(0.0, 0.0);
        for (int i = 0; i < n; ++i) {
            f[i] = cd(std::cos(3.0 * x[i]), x[i] * x[i]);
            sum += 2.0 * w[i] * f[i];
        }
        const double a = -0.5, b = 2.0;
        const cd got = urq_filon_panel(f.data(), a, b, 0.0, n);
        const cd ref = 0.5 * (b - a) * sum;
        EXPECT_LE(std::abs(got - ref), 2 * kEps * std::abs(ref)) << n;
    }
}

TEST(FilonPanel, ExactForPolynomialsOfDegreeBelowN) {
    // f a complex polynomial of degree n − 1; reference by a 2000-point Gauss rule (exact for this smooth
    // integrand to rounding, since the rules are exact to degree 3999 and e^(−iωx) is entire with
    // ω·(b − a) <= 200). Tolerance 5e-14 of Σ|f| scale·(b − a): the panel's Legendre coefficients of a
    // degree-63 polynomial carry a few hundred ulp of rounding.
    struct Case {
        int n;
        double a, b, om;
    };
    const Case cases[] = {{2, 0.0, 1.0, 2.0},  {5, -1.0, 2.0, 1.0},   {5, -1.0, 2.0, 7.0},  {20, 0.5, 1.5, 0.0},
                          {20, 0.5, 1.5, 9.5}, {20, 0.5, 1.5, 21.0},  {20, 3.0, 8.0, 40.0}, {64, 0.0, 2.0, 63.0},
                          {64, 0.0, 2.0, 66.0}, {64, 10.0, 12.0, 200.0}, {33, -3.0, -1.0, 33.5}};
    const double *wref;
    const double *xref = urq_rule(2000, &wref);
    for (const Case &c : cases) {
        // Coefficients of the polynomial in the centred variable t in [−1, 1], modest in size.
        std::vector<cd> coef(c.n);
        for (int k = 0; k < c.n; ++k) coef[k] = cd(std::cos(1.0 + k), std::sin(0.3 * k * k)) / (1.0 + 0.1 * k);
        auto f = [&](double x) {
            const double t = (2.0 * x - c.a - c.b) / (c.b - c.a);
            cd p(0.0, 0.0);
            for (int k = c.n - 1; k >= 0; --k) p = p * t + coef[k];
            return p;
        };
        const double *w;
        const double *x = urq_rule(c.n, &w);
        std::vector<cd> v(c.n);
        for (int i = 0; i < c.n; ++i) v[i] = f(c.a + (c.b - c.a) * x[i]);
        const cd got = urq_filon_panel(v.data(), c.a, c.b, c.om, c.n);
        cd ref(0.0, 0.0);
        double scale = 0.0;
        for (int i = 0; i < 2000; ++i) {
            const double xi = c.a + (c.b - c.a) * xref[i];
            ref += wref[i] * f(xi) * std::exp(cd(0.0, -c.om * xi));
            scale += wref[i] * std::abs(f(xi));
        }
        ref *= (c.b - c.a);
        scale *= (c.b - c.a);
        EXPECT_LE(std::abs(got - ref), 5e-14 * scale)
            << "n = " << c.n << " [" << c.a << ", " << c.b << "] omega = " << c.om << " got " << got << " ref "
            << ref;
    }
}

TEST(FilonPanel, OrdersWithoutATableGiveNaN) {
    std::vector<cd> f(70, cd(1.0, 0.0));
    for (int n : {0, -2, 65, 70}) {
        const cd v = urq_filon_panel(f.data(), 0.0, 1.0, 2.0, n);
        EXPECT_TRUE(std::isnan(v.real()) && std::isnan(v.imag())) << n;
    }
}

TEST(FilonPanel, TableMatchesLegendreValuesAndIsSharedAcrossThreads) {
    const int n = 37;  // an order no other test builds first
    const int nt = 8;
    std::vector<const double *> Ls(nt), Ws(nt);
    run_together(nt, [&](int k) { EXPECT_TRUE(urq_panel_table(n, &Ls[k], &Ws[k])); });
    for (int k = 1; k < nt; ++k) {
        EXPECT_EQ(Ls[k], Ls[0]);
        EXPECT_EQ(Ws[k], Ws[0]);
    }
    // Rows are P_k at the mapped nodes: P_(n−1) vanishes at the roots of P_n only approximately, but
    // P_k(t_i) for k < n obeys Σ_i W_i·P_j(t_i)·P_k(t_i) = 2/(2k + 1)·δ_jk (discrete orthogonality).
    const double *L = Ls[0], *W = Ws[0];
    double worst = 0.0;
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) {
            double s = 0.0;
            for (int i = 0; i < n; ++i) s += W[i] * L[j * n + i] * L[k * n + i];
            const double ref = j == k ? 2.0 / (2.0 * k + 1.0) : 0.0;
            worst = std::max(worst, std::fabs(s - ref));
        }
    EXPECT_LE(worst, 1e-14);  // n² sums of n terms of size <= W_i
}

}  // namespace
