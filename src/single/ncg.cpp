// The noncentral G function of the fixed start,
//   G(z; s, p, r) = ∫_0^∞ exp(−s·v²/2)·cosh(p·v)·cosh(r·zeta)/zeta dv,  zeta = sqrt(v² + 2z),
// and the node builder it shares with the boundary term of the distribution function. The substitution
// v = e^(−i·arg(s)/2)·v' makes the Gaussian real (s' = |s|); the integral is then a Gauss–Legendre sum on
// [0, B], B where the Gaussian has fallen by about e^(−41.4) past the growth of the cosh factors, carried as
// a mantissa and a real log scale so that large arguments do not overflow. Two evaluation forms of the node
// values: the engine's own exponential, sine and cosine on real and imaginary parts (no library call in the
// node loop), or the library's complex functions; they agree to rounding (test_start_ncg). Against a
// 30-digit quadrature of the defining integral (fixtures/gen_start_ncg.py): 7e-13 at base order
// URQ_NLNC = 128; at the default 40 the fixed rule is coarse for a near-singular 1/zeta (z -> 0) and for
// slowly decaying complex Gaussians (7e-10 on the fixture rows, 3e-8 in the worst central case tested).
#include "single/start.h"
#include "special/special.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>

namespace {

using cd = std::complex<double>;
using urq::kNaN;

// ---- G by nodes ----

struct Rotated {
    cd z, p, r;  // z' = z·e^(i·theta), p' = p·h, r' = r·h, h = e^(−i·theta/2)
    double s;    // s' = max(|s|, 1e-300)
};

// One pass computes the exponents X_v = −s'v²/2 + y1 + y2 (y1 = r'·zeta, y2 = p'·v, each turned to
// Re >= 0) and the factor F_v/zeta, F_v = (1 + e^(−2y1))(1 + e^(−2y2))/4 = cosh y1·cosh y2·e^(−y1−y2); the
// second sums w_v·exp(X_v − M)·F_v/zeta with M = max Re X_v.
cd sum_own(const Rotated &g, int n, const double *v, const double *w, double *logscale) {
    double xr[URQ_NCG_MAXNODES], xi[URQ_NCG_MAXNODES], fr[URQ_NCG_MAXNODES], fi[URQ_NCG_MAXNODES];
    const double zr = g.z.real(), zi = g.z.imag();
    const double pr = g.p.real(), pi = g.p.imag(), rr = g.r.real(), ri = g.r.imag();
    double M = -urq::kInf;
    for (int k = 0; k < n; ++k) {
        const double vk = v[k];
        const cd root = urq::sqrt_principal(cd(vk * vk + 2.0 * zr, 2.0 * zi));
        const double er = root.real(), ei = root.imag();
        double y1r = rr * er - ri * ei, y1i = rr * ei + ri * er;
        if (y1r < 0.0) {
            y1r = -y1r;
            y1i = -y1i;
        }
        double y2r = pr * vk, y2i = pi * vk;
        if (y2r < 0.0) {
            y2r = -y2r;
            y2i = -y2i;
        }
        xr[k] = -0.5 * g.s * vk * vk + y1r + y2r;
        xi[k] = y1i + y2i;
        if (xr[k] > M) M = xr[k];
        // 1 + e^(−2y) for y = y1, y2
        double s1, c1, s2, c2;
        urq::sincos_own(-2.0 * y1i, &s1, &c1);
        urq::sincos_own(-2.0 * y2i, &s2, &c2);
        const double m1 = urq::exp_own(-2.0 * y1r), m2 = urq::exp_own(-2.0 * y2r);
        const double a1 = 1.0 + m1 * c1, b1 = m1 * s1, a2 = 1.0 + m2 * c2, b2 = m2 * s2;
        const double Fr = 0.25 * (a1 * a2 - b1 * b2), Fi = 0.25 * (a1 * b2 + b1 * a2);
        // F/zeta = F·conj(zeta)/|zeta|²
        const double d = er * er + ei * ei;
        fr[k] = w[k] * (Fr * er + Fi * ei) / d;
        fi[k] = w[k] * (Fi * er - Fr * ei) / d;
    }
    double sr = 0.0, si = 0.0;
    for (int k = 0; k < n; ++k) {
        const double e = urq::exp_own(xr[k] - M);
        double sn, cs;
        urq::sincos_own(xi[k], &sn, &cs);
        const double er = e * cs, ei = e * sn;
        sr += er * fr[k] - ei * fi[k];
        si += er * fi[k] + ei * fr[k];
    }
    *logscale = M;
    return cd(sr, si);
}

cd sum_libm(const Rotated &g, int n, const double *v, const double *w, double *logscale) {
    cd X[URQ_NCG_MAXNODES], F[URQ_NCG_MAXNODES];
    double M = -urq::kInf;
    for (int k = 0; k < n; ++k) {
        const cd zeta = std::sqrt(cd(v[k] * v[k], 0.0) + 2.0 * g.z);
        cd y1 = g.r * zeta, y2 = g.p * v[k];
        if (y1.real() < 0.0) y1 = -y1;
        if (y2.real() < 0.0) y2 = -y2;
        X[k] = -0.5 * g.s * v[k] * v[k] + y1 + y2;
        if (X[k].real() > M) M = X[k].real();
        F[k] = w[k] * (0.25 * (1.0 + std::exp(-2.0 * y1)) * (1.0 + std::exp(-2.0 * y2))) / zeta;
    }
    cd sum(0.0, 0.0);
    for (int k = 0; k < n; ++k) sum += std::exp(X[k] - M) * F[k];
    *logscale = M;
    return sum;
}

// a·sinh(y·G) and a·cosh(y·G)·G·w, the node and weight of an asinh-graded rule, from one expm1:
// with m = e^x − 1, sinh x = m(m + 2)/(2(m + 1)) and cosh x = 1 + m²/(2(m + 1)), both without cancellation.
inline void graded(double a, double G, double y, double w, double *v, double *wv) {
    const double m = std::expm1(y * G), h = 0.5 / (m + 1.0);
    *v = a * m * (m + 2.0) * h;
    *wv = a * (1.0 + m * m * h) * G * w;
}

bool finite_c(cd z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

// Rules of order n from the cache, or false.
bool rule(int n, const double **x, const double **w) {
    *x = urq_rule(n, w);
    return *x != nullptr && *w != nullptr;
}

}  // namespace

int urq_ncg_nodes(int n, double a, double B, double c, double d, double x, double e, double *v, double *w) {
    if (!(a > 0.0 && B > 0.0 && d > 0.0 && c >= 0.0 && e >= 0.0) || !std::isfinite(a) || !std::isfinite(B) ||
        !std::isfinite(c) || !std::isfinite(d) || !std::isfinite(x) || !std::isfinite(e))
        return 0;
    n = n < 1 ? 1 : (n > 128 ? 128 : n);
    c = c / d;
    const double f = 1.0 / std::sqrt(d);  // standard deviation of the Gaussian
    const double g = c - 8.0 * f;         // 8 standard deviations before its peak
    const double *y, *wy;
    if (g > 2.0 * a) {
        const double Bp = std::fmin(8.0 * f + c, B);
        // about 1.2 nodes per radian of the phase across [g, B'] plus 24, in blocks of 8
        double kd = 8.0 * std::ceil((((Bp * Bp - g * g) * std::fabs(x) / 2.0 + e * (Bp - g)) * 1.2 + 24.0) / 8.0);
        if (!(kd >= n)) kd = n;  // also a NaN count
        if (kd > URQ_NCG_MAXNODES) kd = URQ_NCG_MAXNODES;
        if (kd > URQ_NCG_MAXNODES - n) kd = URQ_NCG_MAXNODES - n;
        const int k = static_cast<int>(kd);
        const double G1 = std::asinh(g / a);
        if (!rule(n, &y, &wy)) return 0;
        for (int i = 0; i < n; ++i) graded(a, G1, y[i], wy[i], &v[i], &w[i]);
        if (!rule(k, &y, &wy)) return 0;
        for (int i = 0; i < k; ++i) {
            v[n + i] = g + (Bp - g) * y[i];
            w[n + i] = (Bp - g) * wy[i];
        }
        return n + k;
    }
    const double G = std::asinh(B / a);
    double kd = 8.0 * std::ceil(3.0 * G * std::sqrt(a * a + c * c) / f / 8.0);
    if (!(kd >= n)) kd = n;
    if (kd > URQ_NCG_MAXNODES) kd = URQ_NCG_MAXNODES;
    const int k = static_cast<int>(kd);
    if (!rule(k, &y, &wy)) return 0;
    for (int i = 0; i < k; ++i) graded(a, G, y[i], wy[i], &v[i], &w[i]);
    return k;
}

extern "C" urq_complex urq_ncG_S(urq_complex z, urq_complex s, urq_complex p, urq_complex r, int form,
                                 double *logscale) {
    double ls = kNaN;
    cd out(kNaN, kNaN);
    if (finite_c(z) && finite_c(s) && finite_c(p) && finite_c(r)) {
        const double theta = std::arg(s);
        const cd h = urq::half_turn(s);
        Rotated g;
        g.s = std::fmax(std::abs(s), 1e-300);
        g.z = z * cd(std::cos(theta), std::sin(theta));
        g.p = p * h;
        g.r = r * h;
        const double lin = std::abs(g.p) + std::abs(g.r);
        // the Gaussian exp(−s'v²/2 + lin·v) has fallen by about e^(−41.4) at B
        const double B = (lin + std::sqrt(lin * lin + 82.8 * g.s)) / g.s;
        const double a = std::fmax(1e-8 * B, std::sqrt(std::abs(2.0 * g.z)));
        const int base = URQ_NLNC < 128 ? URQ_NLNC : 128;
        double v[URQ_NCG_MAXNODES], w[URQ_NCG_MAXNODES];
        const int n = urq_ncg_nodes(base, a, B, lin, g.s, 0.0, std::fabs(g.p.imag()) + std::fabs(g.r.imag()),
                                    v, w);
        if (n > 0) {
            out = form == 0 ? sum_own(g, n, v, w, &ls) : sum_libm(g, n, v, w, &ls);
        } else if (std::isfinite(B) && std::isfinite(a)) {
            out = cd(0.0, 0.0);  // no node: the value 0·e^(−inf)
            ls = -urq::kInf;
        }
    }
    if (logscale != nullptr) *logscale = ls;
    return out;
}

extern "C" urq_complex urq_ncG(urq_complex z, urq_complex s, urq_complex p, urq_complex r, int form) {
    double ls;
    const cd m = urq_ncG_S(z, s, p, r, form, &ls);
    if (m == cd(0.0, 0.0)) return m;
    return m * std::exp(ls);
}
