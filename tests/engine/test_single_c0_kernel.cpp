// The inner kernels of the single integral for c0 = g0 = 0 at single nodes t, against a direct evaluation of
// the same u-integrals on the real axis: I_d = ∫ 2u²·exp(−t·u²)·g(1/2 + x·u) du and
// I_c = Ψ(t) + x·∫ exp(−t·u²)·g(1/2 + x·u) du over u >= 0, with g continued to r < 0 for two roots. The
// reference uses none of the kernels' devices (lifted path, partition, rays, Gaussian sums, Filon split):
// composite Gauss–Legendre in u, graded by u = u_s ∓ d·s⁴ at the singular point u_s = 1/(2|x|) of g.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "single/c0.h"

namespace {

using cd = std::complex<double>;

struct Node {
    cd t, r1, r2, R, P;
};

// Transform parts at t, tracked from the real anchor tau = Re t as the line integral does.
Node parts_at(int model, double c, int stat, cd t) {
    const cd path[3] = {cd(t.real(), 0.0), cd(t.real(), 0.5 * t.imag()), t};
    cd amp[3], u1[3], u2[3], amp2[3];
    urq_tparts(model, c, 3, path, stat, amp, u1, u2, amp2);
    return Node{t, u1[2], u2[2], amp2[2], amp[2]};
}

cd g_of(int sel, cd r, const Node &n) {
    cd out;
    if (r.real() >= 0) urq_phi_pos(&out, sel, &r, &n.r1, &n.r2);
    else urq_phi_neg(&out, sel, &r, &n.r1, &n.r2);
    return out;
}

// ∫ f(u, d) du over [a, b] with the point `sing` at a (grade = +1) or b (grade = −1) or none (0):
// u = a + (b − a)·s⁴ or u = b − (b − a)·s⁴, 1000 panels of 20 Gauss–Legendre nodes in s; d = (b − a)·s⁴ is
// passed exactly (the distance from the graded end), so that g is never evaluated at a rounded r = 0.
// l1 collects ∫|f|.
template <class F>
cd integrate(F f, double a, double b, int grade, double *l1) {
    const double *w = nullptr;
    const double *xs = urq_rule(20, &w);
    const int panels = 1000;
    cd s = 0.0;
    for (int p = 0; p < panels; ++p) {
        for (int i = 0; i < 20; ++i) {
            const double sv = (p + xs[i]) / panels, ws = w[i] / panels;
            double u, du, d;
            if (grade == 0) {
                u = a + (b - a) * sv;
                du = b - a;
                d = u;
            } else {
                d = (b - a) * sv * sv * sv * sv;
                du = 4.0 * sv * sv * sv * (b - a);
                u = grade > 0 ? a + d : b - d;
            }
            const cd v = f(u, grade, d) * du * ws;
            s += v;
            *l1 += std::abs(v);
        }
    }
    return s;
}

// Direct evaluation of the kernel (kind 1 or 2) and its absolute scale.
cd reference(int kind, int sel, const Node &n, double x, double *scale) {
    const double tau = n.t.real();
    double rq = (sel == 1 ? n.r1 : n.r2).real();
    // Past the peak of exp(−τu² − x·u·Re Q) by e^(−80).
    double umax = std::sqrt(80.0 / tau) + std::fmax(0.0, -x * rq / (2.0 * tau));
    // r = 1/2 + x·u; next to the singular point u_s (r = 0) it is |x|·d on either side.
    auto f = [&](double u, int grade, double d) -> cd {
        const cd e = std::exp(-n.t * (u * u));
        const double r = grade == 0 ? 0.5 + x * u : (grade < 0 ? -x * d : x * d);
        const cd g = g_of(sel, cd(r, 0.0), n);
        return kind == 1 ? 2.0 * u * u * e * g : x * e * g;
    };
    double l1 = 0.0;
    cd s;
    const double us = x < 0 ? 1.0 / (2.0 * -x) : INFINITY;
    if (us < umax) {
        s = integrate(f, 0.0, us, -1, &l1);
        if (sel == 2) s += integrate(f, us, umax, +1, &l1);
    } else {
        s = integrate(f, 0.0, umax, 0, &l1);
    }
    if (kind == 2) {
        cd psi;
        urq_psi_half(&psi, sel, &n.r1, &n.r2, &n.R);
        s += psi;
        l1 += std::abs(psi);
    }
    *scale = l1;
    return s;
}

struct Row {
    const char *name;
    int model, stat;
    double c;
    cd t;
    double x;
};

// Nodes on and off the real axis (both signs of Im t), points on both sides of 0, near 0 (where the far
// part is negligible: |x| < 0.034 for tau = 1) and far out, right-tail points below the unit root where
// the straight ray fails and the Gaussian sum runs; one and two roots; a stationary start.
const Row kRows[] = {
    {"DK", 1, 0, 0.0, {1, 0}, -1.5},   {"DK", 1, 0, 0.0, {1, 3}, -1.5},  {"DK", 1, 0, 0.0, {1, 12}, -0.6},
    {"DK", 1, 0, 0.0, {1, -4}, -2.5},  {"DK", 1, 0, 0.0, {1, 3}, 0.7},   {"DK", 1, 0, 0.0, {1, 8}, 2.5},
    {"DK", 1, 0, 0.0, {1, 2}, -0.03},  {"DK", 1, 0, 0.0, {1, 0}, 1.0},   {"DK", 1, 0, -5.0, {1, 5}, -3.0},
    {"DK", 1, 0, 1.0, {0.25, 2}, -1.0}, {"DK", 1, 0, 1.0, {0.25, 2}, 1.2},
    {"DU", 2, 0, 0.0, {1, 0}, -2.0},   {"DU", 2, 0, 0.0, {1, 3}, -2.0},  {"DU", 2, 0, 0.0, {1, 10}, -0.8},
    {"DU", 2, 0, 0.0, {1, -5}, -3.5},  {"DU", 2, 0, 0.0, {1, 4}, 0.5},   {"DU", 2, 0, -5.0, {1, 6}, -3.0},
    {"DU", 2, 0, 0.0, {1, 2}, -0.03},
    {"DT", 3, 0, -20.0, {1, 4}, -4.0}, {"DT", 3, 0, 0.0, {1, 7}, -3.0},
    {"DG", 4, 0, 0.0, {1, 3}, -2.0},
    {"DK", 1, 0, -20.0, {1, 2}, 2.0},  {"DK", 1, 0, -100.0, {1, 1}, 1.0}, {"DU", 2, 0, -5.0, {1, 3}, 3.0},
    {"DT", 3, 0, 0.0, {1, 6}, 5.0},
    {"SK", 1, 1, -3.0, {0.9, 0}, -1.0}, {"SK", 1, 1, -3.0, {1, 5}, -2.0}, {"SU", 2, 1, -5.0, {1, 3}, 0.8},
    // Far from the origin of t at x far below 0: g continued to r < 0 turns by |Im(r1·e)| ~ 20 to 30 radians
    // per unit of the ray while it decays only at a rate of ~1, so the ray's first panel must follow the
    // turn (a panel on the decay scale alone missed the far part by 1e-8 to 1e-7 here).
    {"DU", 2, 0, 0.0, {1, 300}, -20.0}, {"DU", 2, 0, 1.0, {0.9, 200}, -20.0},
};

TEST(SingleC0Kernel, AgreesWithRealAxisIntegral) {
    // Tolerance 2e-11 of the integral of |integrand|: the reference is converged to about 1e-13 of that
    // scale (checked by doubling its panels), the kernels aim at 1e-12 and cut their factors at e^(−60).
    const double tol = 2e-11;
    double worst = 0.0;
    std::string worst_row;
    int saddle_rows = 0, ray_rows = 0;  // x > 0: Gaussian sum through the saddle, or the straight ray
    for (const Row &row : kRows) {
        const int sel = ((row.model == 1 || row.model == 4) && !row.stat) ? 1 : 2;
        const Node n = parts_at(row.model, row.c, row.stat, row.t);
        if (row.x > 0) {
            const cd Q = sel == 1 ? n.r1 : n.r2, e = std::polar(1.0, -0.5 * std::arg(n.t));
            (urq_ray_ok(&Q, &e, row.x, std::abs(n.t)) ? ray_rows : saddle_rows)++;
        }
        for (int kind = 1; kind <= 2; ++kind) {
            cd near, far;
            if (kind == 1) urq_c0_density_kernel(sel, n.t, row.x, n.r1, n.r2, 0, INFINITY, 1, &near, &far);
            else urq_c0_cdf_kernel(sel, n.t, row.x, n.r1, n.r2, n.R, 0, INFINITY, 1, &near, &far);
            double scale;
            const cd ref = reference(kind, sel, n, row.x, &scale);
            const double err = std::abs(near + far - ref) / scale;
            char buf[256];
            std::snprintf(buf, sizeof buf, "%s c=%g t=(%g,%g) x=%g kind %d: kernel (%.15g,%.15g) ref (%.15g,%.15g) rel %.2e",
                          row.name, row.c, row.t.real(), row.t.imag(), row.x, kind, (near + far).real(),
                          (near + far).imag(), ref.real(), ref.imag(), err);
            EXPECT_LE(err, tol) << buf;
            if (!(err <= worst)) {
                worst = err;
                worst_row = buf;
            }
        }
    }
    std::printf("worst: %s\n", worst_row.c_str());
    EXPECT_GT(saddle_rows, 0);
    EXPECT_GT(ray_rows, 0);
}

// The far part vanishes where it is not defined: x >= 0, and x < 0 so close to 0 that exp(−t/(4x²)) is
// below e^(−40) at r = 1/4; at x = 0 the density kernel is the closed form (√π/2)·t^(−3/2)·g(1/2).
TEST(SingleC0Kernel, FarPartOnlyWhereItExists) {
    const Node n = parts_at(2, 0.0, 0, cd(1.0, 3.0));
    const double xs[] = {0.0, 0.4, -0.02};
    for (double x : xs) {
        cd near, far;
        urq_c0_cdf_kernel(2, n.t, x, n.r1, n.r2, n.R, 2, INFINITY, 1, &near, &far);
        EXPECT_EQ(near, cd(0.0)) << x;
        EXPECT_EQ(far, cd(0.0)) << x;
        urq_c0_density_kernel(2, n.t, x, n.r1, n.r2, 0, INFINITY, 1, &near, &far);
        EXPECT_EQ(far, cd(0.0)) << x;
    }
    cd near, far;
    urq_c0_density_kernel(2, n.t, 0.0, n.r1, n.r2, 0, INFINITY, 1, &near, &far);
    cd g, half(0.5, 0.0);
    urq_phi_pos(&g, 2, &half, &n.r1, &n.r2);
    const cd closed = 0.8862269254527579 * std::pow(n.t, -1.5) * g;
    EXPECT_LE(std::abs(near - closed), 1e-15 * std::abs(closed));
    // The density kernel at x = 0 is the limit of the kernels at x -> 0 from both sides.
    for (double x : {1e-4, -1e-4}) {
        cd nx, fx;
        urq_c0_density_kernel(2, n.t, x, n.r1, n.r2, 0, INFINITY, 1, &nx, &fx);
        EXPECT_LE(std::abs(nx + fx - closed), 1e-3 * std::abs(closed)) << x;  // O(x) slope
    }
}

}  // namespace
