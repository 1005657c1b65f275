// The conditional law of the numerator term X = V²/2 − Y²/2 at a boundary value, V ~ N(m_V, 2·rhoa) and
// Y ~ N(m_Y, −2·rhob) independent, all parameters complex along a contour:
//  - model 1 with a fixed start (Y absent, X + g0²/2 = J(1)²/2): closed forms in Gaussians and erf;
//  - central, density: the convolution of two scaled chi-square(1) laws, e^(−(a + a')q/2)·K0((a − a')|q|/2)
//    /(2·pi·sqrt(−rhob·rhoa)) with a = 1/(2·rhoa), a' = 1/(2·rhob), through the scaled K0x;
//  - otherwise (urq_Pkap) one integral over Y (x >= 0) or over V (x < 0, where |Y| >= sqrt(2|x|)), in
//    M·sinh(K·u) to follow the peak of width sqrt(2|x|) near 0, Gauss–Legendre of order npkap, the other
//    Gaussian in closed form (erf or its density). Against a 30-digit convolution integral: ~1e-15 at order
//    96 (fixtures/gen_start_pkap.py); against the K0 form down to |x| = 1e-8: ~1e-11 (test_start_law).
#include "double/fixed_start.h"
#include "special/special.h"

#include <cmath>
#include <complex>

namespace {

using cd = std::complex<double>;
using urq::kNaN;
using urq::kPi;
using urq::kTwoOverSqrtPi;
using urq::kSqrtPiHalf;

cd erf_c(cd z) {
    cd out;
    urq_erf(&out, &z);
    return out;
}

// Model 1, fixed start: X = V²/2 − g0²/2 with V ~ N(beta·g0, 2·rhoa); s = sqrt(2q + g0²) > 0.
cd single_density(double q, double g0, cd rhoa, cd beta) {
    const double s2 = 2.0 * q + g0 * g0;
    if (!(s2 > 0.0)) return cd(0.0, 0.0);
    if (g0 == 0.0) return std::exp(-q / (2.0 * rhoa)) / std::sqrt(2.0 * kPi * q * rhoa);
    const double s = std::sqrt(s2);
    const cd w = std::sqrt(4.0 * rhoa), m = beta * g0;
    const cd a = (s + m) / w, b = (s - m) / w;
    return (std::exp(-a * a) + std::exp(-b * b)) / (s * std::sqrt(4.0 * kPi * rhoa));
}

}  // namespace

extern "C" void urq_Pkap(urq_complex *out, urq_complex rhoa, double rhob_re, double rhob_im, double x,
                         int density, int n, int noncentral, urq_complex mA, urq_complex mB) {
    if (out == nullptr) return;
    const double *u, *wt;
    u = urq_rule(n, &wt);
    if (u == nullptr || wt == nullptr) {
        *out = urq::nan_c();
        return;
    }
    const cd rhob(rhob_re, rhob_im);
    const cd sV = noncentral ? std::sqrt(mA) : cd(0.0, 0.0);
    const cd sY = noncentral ? std::sqrt(mB) : cd(0.0, 0.0);
    const cd vy = -2.0 * rhob;                 // variance of Y
    const cd fyn = 1.0 / std::sqrt(2.0 * kPi * vy);
    const cd va4 = 4.0 * rhoa, sva4 = std::sqrt(va4);  // 2·(variance of V)
    // where the Gaussian of Y has fallen by e^(−41.4), past its mean
    const double B = std::fmax((1.0 / vy).real(), 1e-12);
    const double ymax = std::sqrt(82.8 / B) + (noncentral ? std::abs(sY) : 0.0);
    auto fY = [&](double y) {
        if (!noncentral) return std::exp(-y * y / (2.0 * vy)) * fyn;
        const cd a = y + sY, b = y - sY;
        return 0.5 * (std::exp(-a * a / (2.0 * vy)) + std::exp(-b * b / (2.0 * vy))) * fyn;
    };
    // density of |V| at v, and P(|V| <= v)
    auto gV = [&](double v) {
        if (!noncentral) return kTwoOverSqrtPi * std::exp(-v * v / va4) / sva4;
        const cd a = v + sV, b = v - sV;
        return (std::exp(-a * a / va4) + std::exp(-b * b / va4)) / std::sqrt(kPi * va4);
    };
    auto GV = [&](double v) {
        if (!noncentral) return erf_c(v / sva4);
        return 0.5 * (erf_c((sV + v) / sva4) + erf_c((v - sV) / sva4));
    };
    cd sum(0.0, 0.0);
    if (x >= 0.0) {
        // P(X <= x) = 2·∫_0^∞ f_Y(y)·P(|V| <= sqrt(y² + 2x)) dy, y = M·sinh(K·u)
        const double M = std::fmax(std::sqrt(2.0 * x), 1e-8 * ymax);
        const double K = std::asinh(ymax / M);
        for (int i = 0; i < n; ++i) {
            const double y = M * std::sinh(K * u[i]);
            const double v = std::sqrt(y * y + 2.0 * x);
            const double w = wt[i] * M * K * std::cosh(K * u[i]);
            sum += w * (density ? fY(y) * gV(v) / v : fY(y) * GV(v));
        }
    } else {
        // P(X <= x) = 2·∫_0^∞ f_Y(y(v))·P(|V| <= v)·v/y dv, y = sqrt(v² + 2|x|), on [0, W] where y reaches
        // ymax. The factors 1/y and v/y vary on the scale sqrt(2|x|) near v = 0, so v = M·sinh(K·u) as for
        // x >= 0: with v = u·W the density loses all accuracy as x -> 0− (1e-2 relative at x = −1e-6)
        const double ax = -x;
        const double W = std::sqrt(std::fmax(ymax * ymax - 2.0 * ax, 0.0) + 1e-30);
        const double M = std::fmax(std::sqrt(2.0 * ax), 1e-8 * W);
        const double K = std::asinh(W / M);
        for (int i = 0; i < n; ++i) {
            const double v = M * std::sinh(K * u[i]);
            const double y = std::sqrt(v * v + 2.0 * ax);
            const double w = wt[i] * M * K * std::cosh(K * u[i]);
            sum += w * (density ? fY(y) * gV(v) / y : fY(y) * GV(v) * v / y);
        }
    }
    *out = 2.0 * sum;
}

urq_complex urq_nc_density(const urq_start_params *par, double q, const urq_start_piece *pc) {
    if (urq_start_single(par->q)) return single_density(q, par->q.g0, pc->rhoa, pc->beta);
    if (urq_start_term_q(par->q) && !par->q.stationary) {
        cd out;
        urq_Pkap(&out, pc->rhoa, pc->rhob.real(), pc->rhob.imag(), q, 1, par->npkap, 1, pc->ncx, pc->ncy);
        return out;
    }
    // |q| is kept away from 0, where K0 has its logarithmic singularity; for c < −20 the scale of q is
    // small and 2^−54 is as close as the law's double-precision resolution goes
    const double h = par->q.c < -20.0 ? 5.551115123125783e-17 : 1e-200;
    const double qq = std::fabs(q) < h ? std::copysign(h, q) : q;
    const cd a = 1.0 / (2.0 * pc->rhoa), ab = 1.0 / (2.0 * pc->rhob);
    const cd z = 0.5 * (a - ab) * std::fabs(qq);
    return urq_k0scaled(z) * std::exp(-z - 0.5 * (a + ab) * qq) /
           (2.0 * kPi * std::sqrt(-pc->rhob) * std::sqrt(pc->rhoa));
}

urq_complex urq_nc_law(const urq_start_params *par, double q, const urq_start_piece *pc) {
    if (urq_start_single(par->q)) {
        const double g0 = par->q.g0;
        const double s2 = 2.0 * q + g0 * g0;
        if (!(s2 > 0.0)) return cd(0.0, 0.0);  // X >= −g0²/2: no mass below
        const double s = std::sqrt(s2);
        const cd w = std::sqrt(4.0 * pc->rhoa), m = pc->beta * g0;
        const cd a = (s + m) / w, b = (s - m) / w;
        if (par->q.kind == 1) return (std::exp(-a * a) + std::exp(-b * b)) / (w * kSqrtPiHalf) / (2.0 * s);
        return 0.5 * (erf_c(a) + erf_c(b));
    }
    const bool nc = urq_start_term_q(par->q) && !par->q.stationary;
    cd out;
    urq_Pkap(&out, pc->rhoa, pc->rhob.real(), pc->rhob.imag(), q, par->q.kind == 1, par->npkap, nc ? 1 : 0,
             nc ? pc->ncx : cd(0.0, 0.0), nc ? pc->ncy : cd(0.0, 0.0));
    return out;
}
