// Closed-form u-moments of the Gaussian of the contour method: M_j = ∫ u^j·exp(−t·u² − w·Q(u)) du over an
// interval of u >= 0, Q(u) = c0·u² + x·u + 1/2, j = 0, 1, 2. With lambda = sqrt(c0·w + t), beta = x·w and
// u = lo + v/lambda the exponent is −t·lo² − w·Q(lo) − v² − 2z·v, z = lo·lambda + beta/(2·lambda), so a
// tail from lo is exp(−t·lo² − w·Q(lo)) times A_k(z) = ∫_0^∞ v^k·exp(−v² − 2z·v) dv. A_0 comes from the
// Faddeeva function, A_1 and A_2 by recurrence for |z| < 6; beyond, the asymptotic series (about 1e-16
// relative at |z| = 6, where the recurrences have lost two digits each). Re z < 0 goes through the
// reflection A_k(z) = W_k(z) − (−1)^k·A_k(−z), W_k the whole-line moments, whose exponent is formed
// directly (beta²/(4·lambda²) − w/2) so that exp(z²) never overflows. Checked against mpmath quadrature in
// test_contour_moments.
#include <cmath>
#include <complex>

#include "single/contour.h"
#include "special/special.h"

namespace {

using urq::cplx;

constexpr double kSqrtPi = 2.0 * urq::kSqrtPiHalf;  // sqrt(pi), exact doubling

// The asymptotic series A_k ≈ Σ_j (−1)^j·(k + 2j)!/j!·q^(k+2j+1), q = 1/(2z), all three together,
// stopped when the increments of A_0 and A_2 fall below 1e-17 of their sums or the terms of A_2 stop
// decreasing (the series diverges: its smallest term is the accuracy).
constexpr int kSeriesTerms = 200;

// The ratios (k + 2j)(k + 2j − 1)/j of consecutive terms, each the one rounded quotient, formed once.
struct TermRatios {
    double f[kSeriesTerms][3];
    TermRatios() {
        for (int j = 1; j < kSeriesTerms; ++j)
            for (int k = 0; k < 3; ++k) f[j][k] = static_cast<double>((k + 2 * j) * (k + 2 * j - 1)) / j;
    }
};
const TermRatios kRatios;

void tail_series(cplx z, cplx A[3]) {
    const cplx q = 0.5 * urq::recip(z);
    const cplx q2 = q * q;
    cplx term[3] = {q, q2, 2.0 * q2 * q};  // j = 0: k!·q^(k+1)
    for (int k = 0; k < 3; ++k) A[k] = term[k];
    for (int j = 1; j < kSeriesTerms; ++j) {
        cplx next[3];
        // term_j / term_(j−1) = −(k + 2j)(k + 2j − 1)/j · q²
        for (int k = 0; k < 3; ++k) next[k] = -kRatios.f[j][k] * q2 * term[k];
        // The tests compare squared moduli (1e-34 = (1e-17)²): the same decisions as the moduli, without a
        // hypot per comparison, which cost as much as the rest of the series. For |z| so large that the
        // squares underflow (|z| > 1e100) the first test stops the series after its first term, which is
        // then exact to double precision.
        if (std::norm(next[2]) >= std::norm(term[2])) break;
        for (int k = 0; k < 3; ++k) {
            A[k] += next[k];
            term[k] = next[k];
        }
        if (std::norm(next[0]) < 1e-34 * std::norm(A[0]) && std::norm(next[2]) < 1e-34 * std::norm(A[2])) break;
    }
}

// The tail from lo of the three moments, as exp(ex)·m (il = 1/lambda); *whole is set when Re z < 0 (the reflected tail:
// the caller adds the whole-line moments).
void tail_from(cplx lam, cplx il, cplx beta, cplx t, cplx w, double x, double c0, double lo, cplx *ex,
               cplx m[3], bool *whole) {
    const cplx z = lo * lam + 0.5 * beta * il;
    cplx A[3];
    *whole = z.real() < 0.0;
    if (*whole) {
        urq_gauss_tail(-z, A);
        A[0] = -A[0];  // the reflected part −(−1)^k·A_k(−z)
        A[2] = -A[2];
    } else {
        urq_gauss_tail(z, A);
    }
    *ex = -t * lo * lo - w * (c0 * lo * lo + x * lo + 0.5);
    const cplx a0 = A[0] * il, a1 = A[1] * il * il, a2 = A[2] * il * il * il;
    m[0] = a0;
    m[1] = a1 + lo * a0;
    m[2] = a2 + 2.0 * lo * a1 + lo * lo * a0;
}

}  // namespace

void urq_gauss_tail(urq_complex z, urq_complex A[3]) {
    if (std::norm(z) >= 36.0) {  // |z| >= 6, without a hypot
        tail_series(z, A);
        return;
    }
    const cplx iz(-z.imag(), z.real());
    cplx wz;
    urq_faddw(&wz, &iz);
    A[0] = urq::kSqrtPiHalf * wz;       // exp(z²)·erfc(z)·sqrt(pi)/2
    A[1] = 0.5 * (1.0 - 2.0 * z * A[0]);  // from d/dv exp(−v² − 2zv) = −2(v + z)·exp(…)
    A[2] = 0.5 * (A[0] - 2.0 * z * A[1]);  // by parts once more
}

void urq_contour_moments(urq_complex t, urq_complex w, double x, double c0, double lo, double hi,
                         urq_gauss_moments *out) {
    const cplx lam = std::sqrt(c0 * w + t);
    const cplx il = urq::recip(lam);
    const cplx beta = x * w;
    int n = 0;
    bool whole_lo = false, whole_hi = false;
    tail_from(lam, il, beta, t, w, x, c0, lo, &out->ex[n], out->m[n], &whole_lo);
    ++n;
    if (std::isfinite(hi)) {
        tail_from(lam, il, beta, t, w, x, c0, hi, &out->ex[n], out->m[n], &whole_hi);
        for (int j = 0; j < 3; ++j) out->m[n][j] = -out->m[n][j];
        ++n;
    }
    // Re z grows along the interval (Re lambda >= 0), so at most the lower end is reflected alone; when
    // both are, their whole-line parts cancel exactly and are left out.
    if (whole_lo && !whole_hi) {
        const cplx il2 = il * il;
        const cplx mu = -0.5 * beta * il2;
        out->ex[n] = 0.25 * beta * beta * il2 - 0.5 * w;
        const cplx a = kSqrtPi * il;
        out->m[n][0] = a;
        out->m[n][1] = a * mu;
        out->m[n][2] = a * (mu * mu + 0.5 * il2);
        ++n;
    }
    out->nterm = n;
}
