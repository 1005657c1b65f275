// Saddle points of the real log-integrands of the inner integrals: a robust search for the minimum of a
// convex K on (−∞, bound) (walk left until K' < 0, then Illinois regula falsi on K' from central
// differences), a warm-started Newton iteration from the previous node's saddle, and the width
// 1/sqrt(K'') from the second difference whose step makes it of order one. Also the bounds of the real
// domains: t*_1, the first zero of mu·coth mu − c (model 1), and the largest t at which the numerator's
// quadratic form of models 2–3 keeps its orientation, with its cache. Checked in test_double_saddle.cpp.
#include "double/illinois.h"
#include "double/saddle.h"
#include "special/special.h"
#include "transform/transform.h"

#include <cfloat>
#include <cmath>
#include <complex>
#include <mutex>

namespace {

using cd = std::complex<double>;

// K'(t) by the central difference of step h (+inf where K(t + h) is not finite).
double central_diff(urq_real_fn K, void *user, double t, double h) {
    const double kp = K(t + h, user);
    if (!std::isfinite(kp)) return urq::kInf;
    return (kp - K(t - h, user)) / (2.0 * h);
}

// sigma = 1/sqrt(K''(t)) from the second difference whose step makes it of order one; *kval = K(t).
double curvature(urq_real_fn K, void *user, double t, double g, double bound, double *kval) {
    const double k0 = K(t, user);
    const double hmax = std::fmax(std::fabs(t) * 2.220446049250313e-16, (bound - t) / 2.0);
    double best_r = urq::kInf, best_h = 0.0, best_m = 0.0;
    bool have = false;
    for (int i = -6; i <= 12; ++i) {
        const double h = std::fmin(hmax, std::pow(10.0, i) * g);
        const double m = 0.5 * (K(t - h, user) + K(t + h, user)) - k0;
        // The step at which the second difference is of order one: rounding and the higher terms both small.
        const double r = std::fabs(std::log(2.0 * std::fmax(m, DBL_MIN)));
        if (!have || r < best_r) {
            best_r = r;
            best_h = h;
            best_m = m;
            have = true;
        }
    }
    if (kval) *kval = k0;
    const double k2 = 2.0 * best_m / (best_h * best_h);
    if (!(k2 > 0.0) || std::isinf(k2)) return std::fabs(g);
    return 1.0 / std::sqrt(k2);
}

// K'(t) with the search's difference step at t.
double dK(urq_real_fn K, void *user, double t, double sigma0) {
    return central_diff(K, user, t, std::fmax(1e-4 * sigma0, 1e-12 * std::fabs(t)));
}

struct BoundEntry {
    int model;
    double c, bound;
};
constexpr int kBoundCap = 256;
std::mutex bound_lock;
BoundEntry bound_cache[kBoundCap];
int bound_count = 0;

}  // namespace

urq_saddle urq_saddle_find(urq_real_fn K, void *user, double d, double bound) {
    const double g = 1.0 / d;
    double lo = std::fmin(bound - g / 2.0, -g);
    if (d < 0.05) lo = std::fmin(lo, -(g / 2.0) * (g / 2.0) / 2.0 - std::fabs(bound));
    const double sigma0 = curvature(K, user, lo, g, bound, nullptr);
    double vlo = dK(K, user, lo, sigma0);
    double hi = bound - std::fmax(std::fabs(bound), 1.0) * 1e-12;
    // Walk left, by steps growing as 4^i, until K' < 0.
    for (int i = 1; i <= 200 && vlo >= 0.0; ++i) {
        hi = std::fmin(lo, hi);
        lo -= std::fmax(sigma0, g) * std::pow(4.0, i);
        vlo = dK(K, user, lo, sigma0);
    }
    double vhi = dK(K, user, hi, sigma0);
    if (!std::isfinite(vhi) || vhi <= 0.0) vhi = urq::kInf;
    // Illinois regula falsi on K' (bisection while K'(hi) is infinite); a K' that is not finite at the
    // trial point counts as positive and infinite.
    urq_illinois br{lo, hi, vlo, vhi, 0};
    for (int it = 0; it < 300 && br.b - br.a > 1e-9 * sigma0; ++it) {
        double t;
        if (std::isfinite(br.fb)) {
            t = urq_illinois_point(br);
            if (!(t > br.a && t < br.b)) t = 0.5 * (br.a + br.b);
        } else {
            t = 0.5 * (br.a + br.b);
        }
        const double v = dK(K, user, t, sigma0);
        const bool to_lo = v < 0.0;
        urq_illinois_step(&br, t, to_lo || std::isfinite(v) ? v : urq::kInf, to_lo);
    }
    const double th = 0.5 * (br.a + br.b);
    double kv;
    const double sigma = curvature(K, user, th, g, bound, &kv);
    return {th, sigma, 1.0 / (sigma * sigma), kv};
}

urq_saddle urq_saddle_newton(urq_real_fn K, void *user, double d, double bound, double theta_prev,
                             double sigma_prev) {
    if (std::isfinite(theta_prev) && std::isfinite(sigma_prev) && sigma_prev > 0.0) {
        double t = std::fmin(bound - sigma_prev / 4.0, theta_prev);
        const double top = bound - std::fmax(std::fabs(bound), 1.0) * 1e-12;
        for (int it = 0; it < 30; ++it) {
            const double h = std::fmin((bound - t) / 2.0, std::fmax(std::fabs(t) * 1e-12, 1e-4 * sigma_prev));
            const double k0 = K(t, user), kp = K(t + h, user), km = K(t - h, user);
            if (!std::isfinite(k0) || !std::isfinite(kp) || !std::isfinite(km)) break;
            const double k2 = (kp - 2.0 * k0 + km) / (h * h);
            if (!(k2 > 0.0)) break;
            const double sigma = 1.0 / std::sqrt(k2);
            double delta = -((kp - km) / (2.0 * h)) / k2;
            delta = std::fmin(std::fmax(delta, -4.0 * sigma), 4.0 * sigma);
            double tn = t + delta;
            if (!(tn < top)) tn = 0.5 * (t + bound);
            if (std::fabs(delta) < 0.001 * sigma) return {tn, sigma, k2, K(tn, user)};
            t = tn;
        }
    }
    return urq_saddle_find(K, user, d, bound);
}

double urq_lambda1(double t, double c) {
    const cd mu = std::sqrt(cd(c * c - 2.0 * t, 0.0));
    const cd delta = c > 0.0 ? cd(-2.0 * t, 0.0) / (mu + c) : mu - c;
    // mu·coth mu = 1 + mu²/3 − …: the series avoids 0/0 at mu = 0.
    if (std::abs(mu) < 1e-4) return (mu * mu).real() / 3.0 + 1.0 - mu.real() + delta.real();
    const cd E = std::exp(-2.0 * mu);
    return (delta + 2.0 * mu * E / (1.0 - E)).real();
}

double urq_tstar1(double c) {
    double lo = std::fmin(c * c / 2.0, 0.0) - 1.0;
    for (int i = 0; i < 2100 && urq_lambda1(lo, c) <= 0.0; ++i) lo = 2.0 * lo - 1.0;
    // mu·coth mu − c < 0 beyond mu = i·pi/2 … i·pi: the zero lies below (c² + pi²)/2.
    double hi = (c * c + urq::kPi * urq::kPi) / 2.0;
    for (int it = 0; it < 2000; ++it) {
        const double mid = 0.5 * (lo + hi);
        if (mid == lo || mid == hi) break;
        if (urq_lambda1(mid, c) > 0.0)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

bool urq_quad_ok(int model, double c, double t) {
    urq_girs G;
    urq_girsanov(model, c, cd(t, 0.0), &G);
    // cosh mu·det M must be real and positive: beyond, the Gaussian vector behind the form has lost its
    // positive definite covariance.
    const cd E = std::exp(G.lcosh + std::log(G.det_m));
    if (!(E.real() > 0.0) || !(std::fabs(E.imag()) < 1e-9 * std::abs(E))) return false;
    return (G.q1 * G.q1).real() - 4.0 * (G.q0 * G.q2).real() > 0.0 && G.q2.real() < 0.0;
}

double urq_quad_bound(double c, int model) {
    {
        std::lock_guard<std::mutex> guard(bound_lock);
        for (int i = 0; i < bound_count; ++i)
            if (bound_cache[i].model == model && bound_cache[i].c == c) return bound_cache[i].bound;
    }
    // Just below mu = i·pi/2, where cosh mu vanishes.
    double b = (c * c + urq::kPi * urq::kPi / 4.0) / 2.0 * 0.999999999999;
    if (!urq_quad_ok(model, c, b)) {
        double lo = 0.0, hi = b;
        for (int it = 0; it < 200; ++it) {
            const double mid = 0.5 * (lo + hi);
            if (mid == lo || mid == hi) break;
            if (urq_quad_ok(model, c, mid))
                lo = mid;
            else
                hi = mid;
        }
        b = lo;
    }
    std::lock_guard<std::mutex> guard(bound_lock);
    if (bound_count < kBoundCap) bound_cache[bound_count++] = {model, c, b};
    return b;
}

int urq_quad_bound_cache_size() {
    std::lock_guard<std::mutex> guard(bound_lock);
    return bound_count;
}
