// The D function, phi = e^(−u/2)·(e^c·D)^(−1/2) (model 1) or e^(−u/2)·D^(−1/2) (models 2, 3), fixed and
// stationary start; its overflow-free scaled form e^(−mu)·D; the model-1 bracket mu·coth(mu) − c; G(w).
// |w| < 8: the exact Taylor series in (c, U = −u, w) of D1SER, D2SER, G2SER, G3SER (the closed forms cancel
// there, model 3 as w^−3); |w| >= 8: the closed forms in cosh mu, (1 − cosh mu)/w, sinh(mu)/mu. Measured
// (test_transform_dfun): the two agree to 2e-14 (D), 1.2e-13 (G) at |w| = 8; against 40-digit values D is
// within 5e-14, G within 3e-15; E[B], E[A] of the process follow from D to 3e-15.
#include <cmath>
#include <complex>
#include <limits>

#include "core/request.h"
#include "special/special.h"
#include "tables/tables.h"
#include "transform/transform.h"

namespace {

using cplx = std::complex<double>;
using urq::kNaN;
using urq::expm1c;

// Fixed-start closed forms of e^(−c)·D for models 2 and 3 in terms of CH = cosh mu, CH1 = (1 − cosh mu)/w and
// SH = sinh(mu)/mu; linear in the three, so the scaled pieces e^(−mu)·(…) give e^(−mu)·e^(−c)·D.
cplx closed23(int model, double x, cplx uu, cplx t, cplx w, cplx CH, cplx CH1, cplx SH) {
    const double x2 = x * x, x3 = x2 * x, x4 = x3 * x;
    if (model == 2)
        return (x2 * CH + CH1 * (2.0 * x2 * uu - 4.0 * x * t - 2.0 * uu * uu) +
                SH * (-x3 + x2 * uu - 2.0 * t - uu * uu)) /
               w;
    const double x5 = x4 * x, x6 = x5 * x, x7 = x6 * x;
    const double h = x2 - 3.0 * x + 3.0;
    const cplx u2 = uu * uu, t2 = t * t;
    const cplx v1 = 2.0 * (12.0 * x3 - x4 - 12.0 * x2) * t + 48.0 * h * u2 + x6 - 12.0 * x4 * uu;
    const cplx v2 = (24.0 * x4 - 4.0 * x6) * uu + 16.0 * (x4 - 3.0 * x3 - 3.0 * x2 + 18.0 * x - 18.0) * u2 +
                    8.0 * t * (x5 - 3.0 * x4 + x4 * uu - 4.0 * h * u2) +
                    16.0 * (3.0 * x2 - x3 - 6.0 * x + 6.0) * t2;
    const cplx v3 = -x7 + (24.0 * x4 + x6) * uu +
                    2.0 * t * (x5 - 4.0 * x4 - 12.0 * x3 + 12.0 * x2 - x4 * uu + 4.0 * h * u2) + 16.0 * h * t2 +
                    4.0 * (3.0 * x3 - x4 - 27.0 * x2 + 72.0 * x - 72.0) * u2;
    return (CH * v1 + CH1 * v2 + SH * v3) / (w * w * w);
}

// e^(−c)·D of models 2 and 3 from the exact Taylor polynomial at n values U[m]: Horner in w over j, in U
// over i, and a plain sum over the powers of c, formed once per (i, j) for all n. The neglected terms w^16…
// are below 1e-20 relative at |w| < 8.
// (N is a template parameter so that the single-value path keeps its loops unrolled.)
template <int N>
void series23(int model, double c, const cplx *uu, cplx w, cplx *out) {
    constexpr int n = N;
    const double *tab = model == 2 ? D1SER : D2SER;
    const int nk = model == 2 ? 4 : 6;
    double cp[6];
    cp[0] = 1.0;
    for (int k = 1; k < nk; ++k) cp[k] = cp[k - 1] * c;
    for (int m = 0; m < n; ++m) out[m] = 0.0;
    for (int j = 15; j >= 0; --j) {
        double pc[3];
        for (int i = 0; i < 3; ++i) {
            const double *row = tab + (3 * j + i) * nk;
            pc[i] = 0.0;
            for (int k = 0; k < nk; ++k) pc[i] += row[k] * cp[k];
        }
        for (int m = 0; m < n; ++m) {
            cplx inner = 0.0;
            for (int i = 2; i >= 0; --i) inner = inner * uu[m] + pc[i];
            out[m] = out[m] * w + inner;
        }
    }
}

cplx gseries(int model, cplx w) {
    const double *tab = model == 2 ? G2SER : G3SER;
    cplx a = tab[31];
    for (int k = 30; k >= 0; --k) a = a * w + tab[k];
    return a;
}

// G from the pieces. The model-3 term −12·(1 − w·CH1) is −12·cosh mu and is written as −12·CH, so that with
// the scaled pieces it becomes −12·e^(−mu)·cosh mu: a bare 1 − w·CH1s would leave 1 where e^(−mu) belongs, and
// e^(−mu)·G would be wrong by 12·(1 − e^(−mu))/w³ (the plain G is unchanged, as CH = 1 − w·CH1 exactly).
cplx gclosed(int model, cplx w, cplx CH, cplx CH1, cplx SH) {
    if (model == 2) return (SH + 2.0 * CH1) / w;
    return (SH * (w + 24.0) + CH1 * (24.0 - 4.0 * w) - 12.0 * CH) / (w * w * w);
}

// e^(−mu)·cosh mu, e^(−mu)·sinh(mu)/mu and e^(−mu)·(1 − cosh mu)/w from e^(−mu) and e^(−2mu) only.
void scaled_pieces(cplx mu, cplx w, cplx &CHs, cplx &CH1s, cplx &SHs) {
    const cplx e1 = std::exp(-mu), e2 = std::exp(-2.0 * mu);
    CHs = (1.0 + e2) / 2.0;
    SHs = (1.0 - e2) / (2.0 * mu);
    CH1s = (e1 - CHs) / w;
}

} // namespace

extern "C" void urq_pieces(urq_dpieces *out, urq_complex w) {
    if (out == nullptr) return;
    const cplx mu = std::sqrt(w);
    out->ch = std::cosh(mu);
    if (std::abs(w) < 0.001) {
        // four terms of each series: the next ones are below 3e-19
        out->ch1 = -0.5 - w / 24.0 - w * w / 720.0 - w * w * w / 40320.0;
        out->sh = 1.0 + w / 6.0 + w * w / 120.0 + w * w * w / 5040.0;
    } else {
        out->sh = std::sinh(mu) / mu;
        out->ch1 = (1.0 - out->ch) / w;
    }
}

namespace {

// D at N values of u for one t: the pieces, the powers of c in the series and G depend on t only and are
// formed once. N is a template parameter so that the single value compiles to straight-line code.
template <int N>
void dfun_n(int model, double c, const cplx *u, cplx t, int stat, cplx *out) {
    const bool stationary = urq::stationary(stat);
    if (model < 1 || model > 3) { // model 4 has its transform through the record only
        for (int m = 0; m < N; ++m) out[m] = kNaN;
        return;
    }
    const cplx w = c * c - 2.0 * t;
    if (model == 1) {
        urq_dpieces p;
        urq_pieces(&p, w);
        for (int m = 0; m < N; ++m)
            out[m] = !stationary ? p.ch - (c + u[m]) * p.sh
                                 : std::exp(c) * (p.ch - c * p.sh + (u[m] * u[m] + 2.0 * t) * p.sh / (2.0 * c));
        return;
    }
    if (std::abs(w) < 8.0) {
        cplx uu[N];
        for (int m = 0; m < N; ++m) uu[m] = -u[m];
        series23<N>(model, c, uu, w, out);
        for (int m = 0; m < N; ++m) out[m] = std::exp(c) * out[m];
    } else {
        urq_dpieces p;
        urq_pieces(&p, w);
        for (int m = 0; m < N; ++m)
            out[m] = std::exp(c) * closed23(model, c, -u[m], t, w, 1.0 - w * p.ch1, p.ch1, p.sh);
    }
    if (!stationary) return;
    const double kappa = model == 2 ? c : c * c * c;
    const cplx g = urq_gstat(model, w);
    for (int m = 0; m < N; ++m) out[m] = out[m] + std::exp(c) * kappa * (u[m] * u[m] / 2.0 + t + c * u[m]) * g;
}

} // namespace

void urq::dfun3(int model, double c, const std::complex<double> *u, std::complex<double> t, int stat,
                std::complex<double> *out) {
    dfun_n<3>(model, c, u, t, stat, out);
}

extern "C" urq_complex urq_Dfun(int model, double c, urq_complex u, urq_complex t, int stat) {
    cplx d;
    dfun_n<1>(model, c, &u, t, stat, &d);
    return d;
}

extern "C" urq_complex urq_Dscaled(int model, double c, urq_complex u, urq_complex t, urq_complex *mu_out) {
    const cplx w = c * c - 2.0 * t;
    const cplx mu = std::sqrt(w);
    if (mu_out != nullptr) *mu_out = mu;
    if (model < 1 || model > 3) return kNaN;
    if (std::abs(w) < 8.0) return std::exp(-mu) * urq_Dfun(model, c, u, t, 0);
    cplx CHs, CH1s, SHs;
    scaled_pieces(mu, w, CHs, CH1s, SHs);
    if (model == 1) return CHs - (c + u) * SHs;
    return std::exp(c) * closed23(model, c, -u, t, w, CHs, CH1s, SHs);
}

extern "C" urq_complex urq_eta1(double c, urq_complex t) {
    const cplx w = c * c - 2.0 * t;
    const cplx mu = std::sqrt(w);
    // mu·coth(mu) = 1 + mu²/3 − mu⁴/45 + …: the next term is below 3e-18 at |mu| < 1e-4
    if (std::abs(mu) < 1e-4) return 1.0 - c + w / 3.0;
    // mu·coth(mu) − mu = 2mu·e2/(1 − e2), with 1 − e2 = −expm1(−2mu) free of cancellation for small mu;
    // the second term is mu − c, as −2t/(c + mu) without cancellation when c > 0
    const cplx e2 = std::exp(-2.0 * mu);
    return 2.0 * mu * e2 / (-expm1c(-2.0 * mu)) + (-2.0 * t) / (c + mu);
}

extern "C" urq_complex urq_gstat(int model, urq_complex w) {
    if (model != 2 && model != 3) return kNaN;
    if (std::abs(w) < 8.0) return gseries(model, w);
    urq_dpieces p;
    urq_pieces(&p, w);
    return gclosed(model, w, 1.0 - w * p.ch1, p.ch1, p.sh);
}

extern "C" urq_complex urq_gstat_scaled(int model, urq_complex w) {
    if (model != 2 && model != 3) return kNaN;
    const cplx mu = std::sqrt(w);
    if (std::abs(w) < 8.0) return std::exp(-mu) * gseries(model, w);
    cplx CHs, CH1s, SHs;
    scaled_pieces(mu, w, CHs, CH1s, SHs);
    return gclosed(model, w, CHs, CH1s, SHs);
}
