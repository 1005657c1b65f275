// Inner contour integrals (1/2πi)∫ exp(L(t)) dt (or with 1/t) of the double integral, by the trapezoid
// rule, which converges geometrically for these analytic integrands once the contour is placed well:
// the saddle hyperbola leaves the real saddle point vertically and opens towards Re t -> +∞ where e^(−t·d)
// decays; the line Re mu = w in mu = sqrt(c² − 2t) is a parabola in t whose width follows the curvature
// of L along mu. By conjugate symmetry only the upper half is summed (real part). The error of a sum is
// its difference from the sum with twice the step, plus the last term (truncation) and rounding; the
// cross-check compares two or three contours and refines the ones that disagree. Checked in
// test_double_contour.cpp.
#include "double/inner.h"
#include "special/special.h"

#include <cmath>
#include <complex>
#include <new>
#include <vector>

namespace {

using cd = std::complex<double>;
using urq::kPi;

// The trapezoid finish of a contour: the end weight at the real vertex halved, the terms
// ω_i·exp(L(t_i)) (over t_i when divide) summed.
void sum_terms(urq_logterm_fn fn, void *user, std::vector<cd> &t, std::vector<cd> &w, int divide, double *value,
               double *error, urq_step_err model) {
    w[0] *= 0.5;
    const int m = static_cast<int>(t.size());
    std::vector<cd> L(t.size());
    fn(m, t.data(), L.data(), user);
    for (int i = 0; i < m; ++i) {
        cd term = w[static_cast<size_t>(i)] * std::exp(L[static_cast<size_t>(i)]);
        if (divide) term /= t[static_cast<size_t>(i)];
        L[static_cast<size_t>(i)] = term;
    }
    urq_path_sum(m, L.data(), value, error, model);
}

bool agree(double a, double b) {
    return std::isfinite(a) && std::isfinite(b) &&
           std::fabs(a - b) <= 2e-13 * std::fmax(std::fmax(std::fabs(a), std::fabs(b)), 1.0);
}

// The cross-check's state: best value, error and step count of each variant (index 1..3).
struct Variants {
    urq_inner_fn fn;
    void *user;
    int V;
    double val[4], err[4];
    int n[4];
    void call(int k, int steps, double *v, double *e) const { fn(k, steps, user, v, e); }
    // The value of the pair (i, j) and its error.
    void pair(int i, int j, double *value, double *error) const {
        const bool take_j = err[j] < err[i] || std::isnan(err[i]) || std::isnan(err[j]);
        const double v = take_j ? val[j] : val[i], e = take_j ? err[j] : err[i];
        *value = v;
        *error = std::fmax(std::fabs(val[i] - val[j]), e);
    }
    int best() const {
        int b = err[1] > err[2] ? 2 : 1;
        if (V == 3 && err[b] > err[3]) b = 3;
        return b;
    }
    bool conflicts(int j, int b) const {
        return j != b && std::isfinite(val[j]) && std::fabs(val[b] - val[j]) > 10.0 * (err[b] + err[j]);
    }
};

}  // namespace

double urq_trapezoid_error(const urq_trapezoid &s, int m, urq_step_err model) {
    const double d1 = std::fabs(s.value - s.coarse);
    if (model != kUrqStepGeometric) return d1;
    // Three sums on the same contour: 96 steps whose 48-step sum is off by 1e-7 and 24-step sum by 7e-5
    // are off by about 1e-13 (measured against the single integral), not 1e-7. The model holds once the
    // sums have settled: the coarser one within 1e-3 of the terms' total, and falling (d2 > d1); before
    // that (a contour that cancels, too few steps) the estimate stays d1. The factor 10 covers the
    // spread of the model about the true error (within 5 either way on closed-form transforms). The
    // sum with four times the step ends on the last node only when the step count is a multiple of 4,
    // and needs 8 intervals at least: with 4, on a contour whose terms cancel, two wrong sums can agree
    // closely enough to make the estimate 1e3 times too small.
    const double d2 = std::fabs(s.coarse - s.coarse4);
    if (m >= 33 && (m - 1) % 4 == 0 && d2 > d1 && d1 <= 1e-3 * s.total)
        return std::fmin(d1, 10.0 * d1 * (d1 / d2) * (d1 / d2));
    return d1;
}

void urq_path_sum(int m, const urq_complex *terms, double *value, double *error, urq_step_err model) {
    urq_trapezoid s{0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < m; ++i) {
        const cd z = terms[i];
        if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) {
            *value = 0.0;
            *error = urq::kInf;
            return;
        }
        urq_trapezoid_add(&s, static_cast<size_t>(i), z.real(), std::abs(z));
    }
    *value = s.value;
    *error = m > 0 ? 1e-14 * s.total + urq_trapezoid_error(s, m, model) + 1000.0 * std::abs(terms[m - 1]) : 0.0;
}

void urq_path_saddle(urq_logterm_fn fn, void *user, double d, double t0, double kappa, int nsteps, int divide,
                     double *value, double *error, urq_step_err model) {
    if (nsteps < 0) {
        *value = 0.0;
        *error = 0.0;
        return;
    }
    try {
        // Far enough that e^(−t·d) has fallen by e^(−50) along the hyperbola (Re t − t0 ≈ 4κ·|h|).
        const double umax = std::asinh(std::fmax(50.0 / (4.0 * d * kappa), 10.0));
        const double du = umax / nsteps;
        const size_t m = static_cast<size_t>(nsteps) + 1;
        std::vector<cd> t(m), w(m);
        for (size_t i = 0; i < m; ++i) {
            const double u = static_cast<double>(i) * du, h = std::sinh(u);
            const double r = std::sqrt((h / 4.0) * (h / 4.0) + 1.0);
            t[i] = cd(t0 + kappa * h * h / r, -2.0 * kappa * h);
            const cd dt(kappa * (2.0 * h / r - h * h * h / (16.0 * r * r * r)), -2.0 * kappa);
            w[i] = (du * std::cosh(u) / kPi) * cd(0.0, 1.0) * dt;
        }
        sum_terms(fn, user, t, w, divide, value, error, model);
    } catch (const std::bad_alloc &) {
        *value = 0.0;
        *error = urq::kInf;
    }
}

void urq_path_muline(urq_logterm_fn fn, void *user, double d, double b, double t1, double sigma, int nsteps,
                     double c, int divide, int keep_off_zero, double *value, double *error, double *vertex,
                     urq_step_err model) {
    const double c2 = c * c;
    const double mu1 = c2 - 2.0 * t1 > 0.0 ? std::sqrt(c2 - 2.0 * t1) : 0.0;
    double w = std::fmax(std::fmax(std::asinh(std::fabs(b) / std::sqrt(6.0 * d)) / 2.0, mu1), 1.0);
    double A = (c2 - w * w) / 2.0;
    if (keep_off_zero && std::fabs(A) < sigma) {
        w = std::sqrt(std::fmax(2.0 * sigma + c2, 1.0));
        A = (c2 - w * w) / 2.0;
    }
    *vertex = A;
    if (nsteps < 0) {
        *value = 0.0;
        *error = 0.0;
        return;
    }
    try {
        // The second derivative of L along mu at the vertex sets the width F of the line's node spacing.
        const double eta = 1e-4 * sigma;
        const cd p3[3] = {cd(A - eta, 0.0), cd(A, 0.0), cd(A + eta, 0.0)};
        cd L3[3];
        fn(3, p3, L3, user);
        const double Lm = L3[0].real(), L0 = L3[1].real(), Lp = L3[2].real();
        const double D = std::fmax(((Lp - 2.0 * L0 + Lm) / (eta * eta)) * w * w - (Lp - Lm) / (2.0 * eta), d);
        double F = 1.0 / std::sqrt(D);
        if (!std::isfinite(F)) F = 1.0 / std::sqrt(d);
        // Out to K where the Gaussian in K has fallen by e^(−72), or e^(−t·d) by e^(−55).
        const double umax = std::asinh(std::fmax(12.0 * F, std::sqrt(110.0 / d)) / F);
        const size_t m = static_cast<size_t>(nsteps) + 1;
        std::vector<cd> t(m), wt(m);
        for (size_t i = 0; i < m; ++i) {
            const double u = static_cast<double>(i) * umax / nsteps;
            const cd mu(w, F * std::sinh(u));
            t[i] = (c2 - mu * mu) / 2.0;
            wt[i] = (F * std::cosh(u) * umax / nsteps / kPi) * mu;
        }
        sum_terms(fn, user, t, wt, divide, value, error, model);
    } catch (const std::bad_alloc &) {
        *value = 0.0;
        *error = urq::kInf;
    }
}

void urq_inner_best(urq_inner_fn fn, void *user, const int *order, int nvariants, int nsteps, double *value,
                    double *error) {
    *value = 0.0;
    *error = urq::kInf;
    for (int k = 0; k < nvariants; ++k) {
        double v, e;
        fn(order[k], nsteps, user, &v, &e);
        // NaN errors never win; the first finite one does against +inf.
        if (e < *error) {
            *value = v;
            *error = e;
        }
        if (*error <= 1e-13 * std::fmax(std::fabs(*value), 1.0)) return;
    }
}

void urq_verify_inner(urq_inner_fn fn, void *user, int nvariants, int nsteps, double *value, double *error,
                      int verified) {
    if (!verified) {
        fn(2, nsteps, user, value, error);
        return;
    }
    Variants s{fn, user, nvariants == 3 ? 3 : 2, {}, {}, {}};
    for (int k = 1; k <= 3; ++k) {
        s.val[k] = urq::kNaN;
        s.err[k] = urq::kInf;
        s.n[k] = nsteps;
    }
    const int V = s.V;
    // Each variant refined (up to 3 doublings) until its own error is at rounding level; stop at the first
    // agreeing pair.
    for (int k = 1; k <= V; ++k) {
        int n = nsteps;
        for (int a = 0; a < 4; ++a) {
            double v, e;
            s.call(k, n, &v, &e);
            if (e < s.err[k]) {
                s.val[k] = v;
                s.err[k] = e;
                s.n[k] = n;
            }
            if (e <= 1e-13 * std::fmax(std::fabs(v), 1.0)) break;
            if (n > (1 << 28)) break;
            n *= 2;
        }
        if (k >= 2 && agree(s.val[k], s.val[1])) return s.pair(k, 1, value, error);
        if (k == 3 && agree(s.val[3], s.val[2])) return s.pair(3, 2, value, error);
    }
    int b = s.best();
    if (!std::isfinite(s.err[b])) {
        *value = 0.0;
        *error = urq::kInf;
        return;
    }
    auto any_conflict = [&](int bb) {
        for (int j = 1; j <= V; ++j)
            if (s.conflicts(j, bb)) return true;
        return false;
    };
    if (!any_conflict(b)) {
        *value = s.val[b];
        *error = s.err[b];
        return;
    }
    for (int round = 0; round < 3; ++round) {
        bool redo[4] = {false, false, false, false};
        for (int j = 1; j <= V; ++j) redo[j] = j == b || s.conflicts(j, b);
        for (int j = 1; j <= V; ++j) {
            if (!redo[j]) continue;
            if (s.n[j] <= (1 << 28)) s.n[j] *= 2;
            s.call(j, s.n[j], &s.val[j], &s.err[j]);
        }
        const int pairs[3][2] = {{2, 1}, {3, 1}, {3, 2}};
        for (const auto &pr : pairs) {
            if (pr[0] > V) continue;
            if (agree(s.val[pr[0]], s.val[pr[1]])) return s.pair(pr[0], pr[1], value, error);
        }
        b = s.best();
        if (!std::isfinite(s.err[b])) {
            *value = 0.0;
            *error = urq::kInf;
            return;
        }
        if (!any_conflict(b)) {
            *value = s.val[b];
            *error = s.err[b];
            return;
        }
    }
    // Still in conflict: the best value, with the distance to the nearest conflicting one as its error.
    double gap = urq::kInf;
    for (int j = 1; j <= V; ++j)
        if (s.conflicts(j, b)) gap = std::fmin(gap, std::fabs(s.val[b] - s.val[j]));
    *value = s.val[b];
    *error = std::fmax(s.err[b], gap);
}
