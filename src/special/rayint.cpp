// Panel integrators along rays of the inner variable: the substituted Gauss–Legendre panel, the geometric
// ray integrator (panels growing by 4, ~1.2 nodes per radian of the oscillation, in multiples of 16), the
// origin integrator for a logarithmic end point, and the test for when a straight ray through a Gaussian
// is good enough. Node counts follow the panel size and frequency, not error estimates; every order is
// scaled by the node factor: the evaluation's own (the internal entry points take it as an argument, so that
// concurrent evaluations with different factors do not meet) or URQ_NODEFAC for the public urq_rayint,
// read once per call. Exactness on polynomials and the panel layout are checked in test_special_ray.
#include "special/special.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

typedef std::complex<double> cd;

constexpr int kMaxOrder = urq::kMaxRuleOrder;
// A panel asking for more nodes than this is a runaway request (an infinite or absurd frequency): NaN.
constexpr double kMaxNodes = 1048576.0;

using urq::nan_c;

inline int clamp_nodefac(int nodefac) { return nodefac < 1 ? 1 : nodefac; }

// 16·⌈⌈c·len⌉/16⌉ in double, so that huge or non-finite requests can be caught before conversion.
inline double nodes16(double radians) { return 16.0 * std::ceil(std::ceil(radians) / 16.0); }

}  // namespace

urq_complex *urq_gl_panel(urq_complex *res, urq_ray_fn f, void *ud, double lo, double hi, int n, int p,
                          int nodefac) {
    const double total = static_cast<double>(n) * clamp_nodefac(nodefac);
    if (n < 1 || total > kMaxNodes) {
        *res = nan_c();
        return res;
    }
    // Orders beyond the cache are split into equal pieces of the substitution variable y, each carrying
    // the same number of nodes per unit of y as the order asked for.
    const int pieces = static_cast<int>(std::ceil(total / kMaxOrder));
    const int m = static_cast<int>(std::ceil(total / pieces));
    const double *w;
    const double *x = urq_rule(m, &w);
    if (x == nullptr) {
        *res = nan_c();
        return res;
    }
    const double len = hi - lo;
    const double dy = 1.0 / pieces;
    double sr = 0.0, si = 0.0;
    for (int q = 0; q < pieces; ++q) {
        const double y0 = q * dy;
        for (int i = 0; i < m; ++i) {
            const double y = y0 + dy * x[i];
            double s, jac;
            urq::power_map(lo, len, y, p, &s, &jac);
            const cd v = f(s, ud);
            const double c = dy * w[i] * jac;
            sr += c * v.real();
            si += c * v.imag();
        }
    }
    *res = cd(sr, si);
    return res;
}

urq_complex *urq_origin_int(urq_complex *res, urq_ray_fn f, void *ud, double X, double b, int nodefac) {
    cd s, piece;
    if (b > 0.0 && b < X) {
        urq_gl_panel(&s, f, ud, 0.0, b, 48, 4, nodefac);
        for (double g = b; g < X;) {
            const double l = std::min(4.0 * g, X);
            urq_gl_panel(&piece, f, ud, g, l, 48, 1, nodefac);
            s += piece;
            g = l;
        }
    } else {
        urq_gl_panel(&s, f, ud, 0.0, X, 48, 4, nodefac);
    }
    *res = s;
    return res;
}

urq_complex *urq_rayint_nf(urq_complex *res, urq_ray_fn f, void *ud, double X, double a, int n1, int nmin,
                           int p, double nu, int nodefac) {
    const double g0 = std::min(8.0 * a, X);
    if (!(g0 > 0.0) && X > 0.0) {
        // No positive first panel (a <= 0): the geometric panels could never reach X.
        *res = nan_c();
        return res;
    }
    cd s, piece;
    urq_gl_panel(&s, f, ud, 0.0, g0, n1, p, nodefac);
    for (double g = g0; g < X;) {
        const double l = std::min(4.0 * g, X);
        const double nd = nodes16(1.2 * nu * (l - g));
        if (!(nd <= kMaxNodes)) {
            *res = nan_c();
            return res;
        }
        const int n = std::max(nmin, static_cast<int>(nd));
        urq_gl_panel(&piece, f, ud, g, l, n, 1, nodefac);
        s += piece;
        g = l;
    }
    *res = s;
    return res;
}

extern "C" {

int urq_ray_ok(const urq_complex *A, const urq_complex *B, double x, double m) {
    if (A == nullptr || B == nullptr) return 0;
    const cd w = (*A) * (*B);
    const double e = std::max(-w.real(), 0.0);
    // Along s·B the exponent −m·s² − x·s·A·B peaks at e²x²/(4m): above 2 the ray climbs too high.
    if (e * e * x * x / (4.0 * m) > 2.0) return 0;
    // Until m·s² reaches 60 (s = sqrt(60/m)) the phase turns by x·|Im w|·s: at most 60 radians.
    return x * std::fabs(w.imag()) * std::sqrt(60.0 / m) <= 60.0 ? 1 : 0;
}

urq_complex *urq_rayint(urq_complex *res, urq_ray_fn f, void *ud, double X, double a, int n1, int nmin,
                        int p, double nu) {
    if (res == nullptr) return res;
    if (f == nullptr) {
        *res = urq::nan_c();
        return res;
    }
    return urq_rayint_nf(res, f, ud, X, a, n1, nmin, p, nu, URQ_NODEFAC);
}

}  // extern "C"
