// Quantiles of S: for each probability p the root of F(q) = p by a safeguarded Newton iteration on the
// distribution driver, started from the normal law with the first two moments of S (model 4, which has no
// moments, from a fixed normal start). Newton steps that leave the bracket, or are not finite, are replaced
// by bisection, so the iteration converges whenever F is monotone on the bracket; it stops when a step is
// below tol (1e-10 by default), and the quantile is then as accurate as F allows: an error δ in F moves q
// by δ/f(q).
#include "front/front.h"
#include "special/special.h"

#include <cmath>

namespace {

// Below this distance of p from 0 or 1, y = 2p − 1 has lost half its digits (and below 1.1e-16 all of
// them: y = ∓1, w = −∞): there the start and its polish are written in p itself.
constexpr double kTailP = 1e-8;

// erf⁻¹(2p − 1) for 0 < p < 1: a polynomial start in w = log(1 − y²) accurate to single precision (the
// central and tail branches of Giles' approximation), polished by two Newton steps on erf to double
// precision. In the tails 1 ∓ y = 2p or 2(1 − p) and erf(x) − y = erfc(−x) − 2p (or 2(1 − p) − erfc(x)),
// which keep the start finite and the polish accurate down to the smallest p (x ≈ −26.5 at p = 1e-300).
double erfinv_p(double p) {
    const double y = 2.0 * p - 1.0;
    const bool tail = std::fmin(p, 1.0 - p) < kTailP;
    const double w = tail ? std::log(4.0 * p * (1.0 - p)) : std::log((1.0 - y) * (1.0 + y));
    double v;
    if (w > -5.0) {
        const double a = -w - 2.5;
        v = 1.50140941 +
            a * (0.246640727 +
                 a * (-0.00417768164 +
                      a * (-0.00125372503 +
                           a * (0.00021858087 +
                                a * (-4.39150654e-6 + a * (-3.5233877e-6 + a * (3.43273939e-7 + a * 2.81022636e-8)))))));
    } else {
        const double b = std::sqrt(-w) - 3.0;
        v = 2.83297682 +
            b * (1.00167406 +
                 b * (0.00943887047 +
                      b * (-0.0076224613 +
                           b * (0.00573950773 +
                                b * (-0.00367342844 + b * (0.00134934322 + b * (0.000100950558 + b * -0.000200214257)))))));
    }
    double x = v * y;
    for (int k = 0; k < 2; ++k) {
        const double r = !tail ? std::erf(x) - y : (p < 0.5 ? std::erfc(-x) - 2.0 * p : 2.0 * (1.0 - p) - std::erfc(x));
        const double next = x - r / (2.0 * urq::kInvSqrtPi * std::exp(-x * x));
        if (!std::isfinite(next)) break;  // e^(−x²) underflows only for subnormal p: keep the start
        x = next;
    }
    return x;
}

struct Law {
    int model;
    double c, c0, g0;
    int stat, method;
    const urq_single_opts *sopts;
    const urq_double_opts *dopts;
};

// F (kind 2) or f (kind 1) at one point through the driver; 0 on success.
int eval(const Law &L, int kind, double x, double *v, char *msg, size_t msglen) {
    return urq_dist(kind, 1, &x, L.model, L.c, L.c0, L.g0, L.stat, L.method, L.sopts, L.dopts, v, nullptr, msg,
                    msglen);
}

constexpr int kMaxBracket = 100;  // widenings of each side of the bracket
constexpr int kMaxNewton = 60;    // Newton or bisection steps
constexpr double kResolved = 0.1;  // relative agreement of F(q) with p (in the nearer tail) for a root

}  // namespace

extern "C" int urq_icdf(int n, const double *p, int model, double c, double c0, double g0, int stat, int method,
                        double tol, const urq_single_opts *sopts, const urq_double_opts *dopts, double *quantiles,
                        double *values, int *iterations, int *converged, char *msg, size_t msglen) {
    if (urq_check_args(model, c, c0, g0, stat, msg, msglen) != 0) return 1;
    if (urq_check_method(model, g0, stat, method, msg, msglen) != 0) return 1;
    if (n > 0 && (p == nullptr || quantiles == nullptr))
        return urq_fail(msg, msglen, "p and quantiles must not be null");
    for (int i = 0; i < n; ++i)
        if (!(p[i] > 0.0 && p[i] < 1.0)) return urq_fail(msg, msglen, "p must lie in (0, 1)");
    if (n <= 0) return 0;

    double m, s;
    if (model == 4) {
        m = 0.1 * std::fmin(c, 0.0) - 1.9;
        s = 0.8;
    } else {
        double mom[2];
        if (urq_moments(model, c, c0, g0, stat, 2, mom, nullptr, msg, msglen) != 0) return 1;
        m = mom[0];
        s = std::sqrt(std::fmax(mom[1] - m * m, 1e-6));
    }
    const double tol1 = tol > 0 ? tol : 1e-10;
    const Law L{model, c, c0, g0, stat, method, sopts, dopts};

    for (int i = 0; i < n; ++i) {
        const double pi = p[i];
        const double z = m + std::sqrt(2.0) * s * erfinv_p(pi);
        double lo = z - s, hi = z + s, F;
        for (int k = 0; k < kMaxBracket; ++k) {
            if (eval(L, 2, lo, &F, msg, msglen) != 0) return 1;
            if (!(pi < F)) break;
            lo -= 2.0 * (z - lo);
        }
        for (int k = 0; k < kMaxBracket; ++k) {
            if (eval(L, 2, hi, &F, msg, msglen) != 0) return 1;
            if (!(pi > F)) break;
            hi += 2.0 * (hi - z);
        }
        double x = z, D = z;
        int j = 1;
        bool done = false;
        for (;;) {
            double f;
            if (eval(L, 2, x, &F, msg, msglen) != 0 || eval(L, 1, x, &f, msg, msglen) != 0) return 1;
            if (F > pi) hi = x;
            else lo = x;
            D = x - (F - pi) / f;
            if (!(D > lo && D < hi) || !std::isfinite(D)) D = 0.5 * (lo + hi);
            if (std::fabs(D - x) < tol1) {
                done = true;
                break;
            }
            if (j == kMaxNewton) break;
            x = D;
            ++j;
        }
        // A step below tol is a root only where F resolves p. Far in a tail (p below ~1e-14 for F accurate
        // to ~1e-16 absolutely) F is rounding noise around 0 or 1, the bracket closes on a sign change of
        // that noise and the step test passes at a point that is no quantile: such a point is reported as
        // not converged unless F there matches p to 10%.
        double Fq;
        if (eval(L, 2, D, &Fq, msg, msglen) != 0) return 1;
        if (done && !(std::fabs(Fq - pi) <= kResolved * std::fmin(pi, 1.0 - pi))) done = false;
        quantiles[i] = D;
        if (iterations) iterations[i] = j;
        if (converged) converged[i] = done ? 1 : 0;
        if (values) values[i] = Fq;
    }
    return 0;
}
