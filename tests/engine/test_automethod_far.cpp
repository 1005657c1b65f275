// The automatic method for a fixed start in DU and DT far from the unit root, checked by identities that
// need no reference values: the density integrated over intervals against the increments of F (both from
// the same method), F monotone, and the general single integral against the contour method. The quick
// tests take the failures that set the rule's boundaries through urq_dist with method 0; the sweep scans
// c = −5 … −100, g0 = 0.5 … 5 (where the case is accepted) and c0 = −1, 0, 0.5, 2 over mean ± 6 sd and
// prints, per case and method, the worst identity error, the smallest step of F and the cost per point.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "urquel.h"

namespace {

struct Law {
    int model;
    double c, c0, g0;
};

std::string describe(const Law &k) {
    char b[96];
    std::snprintf(b, sizeof b, "%s c %g c0 %g g0 %g", k.model == 2 ? "DU" : "DT", k.c, k.c0, k.g0);
    return b;
}

// The values of urq_dist by one method; a failure of the call is a test failure.
std::vector<double> dist(int kind, const Law &k, int method, const std::vector<double> &x, int *count) {
    std::vector<double> out(x.size());
    char msg[512] = {0};
    int n = 0;
    EXPECT_EQ(urq_dist(kind, static_cast<int>(x.size()), x.data(), k.model, k.c, k.c0, k.g0, 0, method, nullptr,
                       nullptr, out.data(), &n, msg, sizeof msg),
              0)
        << msg;
    if (count != nullptr) *count += n;
    return out;
}

void mean_sd(const Law &k, double *m, double *sd) {
    double mo[2], e[2];
    char msg[512] = {0};
    ASSERT_EQ(urq_moments(k.model, k.c, k.c0, k.g0, 0, 2, mo, e, msg, sizeof msg), 0) << msg;
    *m = mo[0];
    *sd = std::sqrt(mo[1] - mo[0] * mo[0]);
}

// The result of the identity over a set of intervals for one method.
struct Identity {
    double worst = 0.0;      // largest |∫f − ΔF| − 1e-10·|ΔF| over the intervals (≤ 1e-12 passes)
    double worst_abs = 0.0;  // largest |∫f − ΔF|
    double min_step = 1.0;   // smallest ΔF (F monotone: ≥ −1e-12)
    double cross = 0.0;      // filled by the caller: largest |F − F of the other method| at the ends
    double ms = 0.0;         // cost per point, ms
    int flagged = 0;         // points counted as flagged by urq_dist
    std::vector<double> e, F;  // the interval ends and F there
};

// ∫f over [e[i], e[i+1]] by the N-point Gauss–Legendre rule against F(e[i+1]) − F(e[i]). At the double
// zero x = −√(2·c0) of the quadratic, where the density is not smooth, the rule is graded towards the zero
// by x = z ± D·s⁴. On a Gaussian, over intervals of 1 sd (N = 10, 12) or 2 sd (N = 12), the rule is exact
// to 3e-16 (long double);
// graded, across the double zero, it reproduces ΔF of the method to 3e-15 (DU c = −5, c0 = 2, g0 = 0.5).
Identity identity(const Law &k, int method, std::vector<double> e, int N = 12) {
    const double z = k.c0 > 0.0 ? -std::sqrt(2.0 * k.c0) : NAN;
    if (z > e.front() && z < e.back()) {
        e.push_back(z);
        std::sort(e.begin(), e.end());
    }
    const int ni = static_cast<int>(e.size()) - 1;
    std::vector<double> y(N), w(N), xn, wn;
    urq_gl_rule(N, y.data(), w.data());
    for (int i = 0; i < ni; ++i)
        for (int j = 0; j < N; ++j) {
            const double D = e[i + 1] - e[i], s = y[j];
            if (e[i + 1] == z || e[i] == z) {
                const double end = e[i + 1] == z ? e[i + 1] : e[i], dir = e[i + 1] == z ? -1.0 : 1.0;
                xn.push_back(end + dir * D * s * s * s * s);
                wn.push_back(4.0 * D * s * s * s * w[j]);
            } else {
                xn.push_back(e[i] + D * s);
                wn.push_back(D * w[j]);
            }
        }
    Identity r;
    r.e = e;
    const auto t0 = std::chrono::steady_clock::now();
    r.F = dist(2, k, method, e, &r.flagged);
    const std::vector<double> f = dist(1, k, method, xn, &r.flagged);
    r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
           static_cast<double>(e.size() + xn.size());
    for (int i = 0; i < ni; ++i) {
        double s = 0.0;
        for (int j = 0; j < N; ++j) s += wn[i * N + j] * f[i * N + j];
        const double dF = r.F[i + 1] - r.F[i], err = std::fabs(s - dF);
        r.worst = std::max(r.worst, err - 1e-10 * std::fabs(dF));
        r.worst_abs = std::max(r.worst_abs, err);
        r.min_step = std::min(r.min_step, dF);
        if (!std::isfinite(err)) r.worst = r.worst_abs = INFINITY;
    }
    return r;
}

std::vector<double> ends(double lo, double hi, int n) {
    std::vector<double> e;
    for (int i = 0; i <= n; ++i) e.push_back(lo + (hi - lo) * i / n);
    return e;
}

// The method that the rule takes for the case (for a fixed start it does not depend on x).
int rule(const Law &k, double x) { return urq_automethod(k.model, k.c, k.c0, k.g0, 0, x); }

// ---- the reproductions, through method 0 ----

// Points where the contour method of one evaluation was off without flagging: the value of method 0 (now
// the contour method of two levels, two contours refined until they agree) against the general single
// integral (method 1), a different inversion of the same transform whose identity ∫f = ΔF holds to 1e-14
// there; 1e-10 is the accuracy the driver states, and method 0 must not flag the point.
struct Repro {
    Law k;
    int kind;
    double s;  // x = mean + s·sd
};

const Repro kRepros[] = {
    {{3, -20.0, 0.0, 2.0}, 2, -0.2},  // by one contour: F 2.0e-9 off, ∫f − ΔF = −1.4e-7 about here
    {{3, -20.0, 0.0, 2.0}, 1, -0.2},  // the density 2.7e-7 off
};

// With c0 > 0 the single integral adds breakpoint panels and takes half a minute per point: in the sweeps.
const Repro kReprosWithZeros[] = {
    {{3, -20.0, 2.0, 2.0}, 2, 0.0},  // ∫f − ΔF = 6.5e-6 nearby
    {{2, -20.0, 2.0, 0.5}, 2, 0.0},  // ∫f − ΔF = 6.6e-9
};

template <size_t N>
void expect_single_integral_values(const Repro (&rows)[N]) {
    for (const Repro &r : rows) {
        double m = 0.0, sd = 0.0;
        mean_sd(r.k, &m, &sd);
        const double x = m + r.s * sd;
        ASSERT_EQ(rule(r.k, x), 3) << describe(r.k);
        int count = 0;
        const double v = dist(r.kind, r.k, 0, {x}, &count)[0];
        const double ref = dist(r.kind, r.k, 1, {x}, nullptr)[0];
        EXPECT_EQ(count, 0) << describe(r.k);
        EXPECT_NEAR(v, ref, 1e-10) << describe(r.k) << " kind " << r.kind << " x " << x;
    }
}

TEST(AutoMethodFar, MethodZeroAgreesWithTheSingleIntegral) { expect_single_integral_values(kRepros); }

TEST(AutoMethodFarZerosSweep, MethodZeroAgreesWithTheSingleIntegral) {
    expect_single_integral_values(kReprosWithZeros);
}

// ---- the scan ----

struct Row {
    int model;
    double c, g0;
};

void PrintTo(const Row &r, std::ostream *os) { *os << "model " << r.model << " c " << r.c << " g0 " << r.g0; }

class AutoMethodFarSweep : public testing::TestWithParam<Row> {};

// Per case: the contour method over mean ± 6 sd in 12 intervals of one sd; the single integral (20 to
// 400 times dearer, and barely faster on more workers with c0 > 0) on the one interval [mean − sd, mean]
// by the 10-point rule; the two against each other at its ends. The method the rule takes must pass:
// identity to 1e-10 relative and 1e-12 absolute, F monotone to 1e-12, no flagged point, and the two
// methods within 1e-10 where the other one holds as well.
TEST_P(AutoMethodFarSweep, IdentityAndAgreement) {
    const Row row = GetParam();
    for (double c0 : {-1.0, 0.0, 0.5, 2.0}) {
        const Law k{row.model, row.c, c0, row.g0};
        double m = 0.0, sd = 0.0;
        mean_sd(k, &m, &sd);
        const std::vector<double> e3 = ends(m - 6.0 * sd, m + 6.0 * sd, 12);
        const Identity r3 = identity(k, 3, e3);
        const Identity r1 = identity(k, 1, {e3[5], e3[6]}, 10);
        double cross = 0.0;
        for (size_t i = 0; i < r1.e.size(); ++i)
            for (size_t j = 0; j < r3.e.size(); ++j)
                if (r1.e[i] == r3.e[j]) cross = std::max(cross, std::fabs(r1.F[i] - r3.F[j]));
        const int chosen = rule(k, m);
        const Identity &pick = chosen == 1 ? r1 : r3;
        const bool ok1 = r1.worst <= 1e-12 && r1.min_step >= -1e-12 && r1.flagged == 0;
        const bool ok3 = r3.worst <= 1e-12 && r3.min_step >= -1e-12 && r3.flagged == 0;
        std::printf("%-28s rule %d | single: id %.1e %6.0f ms | contour: id %.1e step %+.1e flagged %2d %4.0f ms "
                    "| |F1 - F3| %.1e\n",
                    describe(k).c_str(), chosen, r1.worst_abs, r1.ms, r3.worst_abs, r3.min_step, r3.flagged, r3.ms,
                    cross);
        std::fflush(stdout);
        EXPECT_LE(pick.worst, 1e-12) << describe(k) << ": |∫f − ΔF| " << pick.worst_abs;
        EXPECT_GE(pick.min_step, -1e-12) << describe(k);
        EXPECT_EQ(pick.flagged, 0) << describe(k);
        if (ok1 && ok3) {
            EXPECT_LE(cross, 1e-10) << describe(k);
        }
    }
}

bool accepted(int model, double c, double g0) {
    const double q = c * g0 * c * g0 / 2.0;
    return model == 2 ? (g0 <= 1.5 && q <= 4050.0) : (g0 <= 3.0 && q <= 7200.0);
}

std::vector<Row> rows() {
    std::vector<Row> out;
    for (int model : {2, 3})
        for (double c : {-5.0, -10.0, -15.0, -20.0, -30.0, -50.0, -100.0})
            for (double g0 : {0.5, 1.0, 1.5, 2.0, 5.0})
                if (accepted(model, c, g0)) out.push_back({model, c, g0});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoMethodFarSweep, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row> &p) {
                             return std::string(p.param.model == 2 ? "DU" : "DT") + "_c" +
                                    std::to_string(static_cast<int>(-p.param.c)) + "_g0_" +
                                    std::to_string(static_cast<int>(10 * p.param.g0));
                         });

}  // namespace
