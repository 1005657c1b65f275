// K0x(z) = e^z·K0(z), principal branch, by region of rho = |z|. Re z >= 0: rho < 1 ascending series (14
// terms), rho < 2 Taylor table K0F (15 terms, cells of 1/8), rho < 25 table K0C (13 terms, cells of 1/4),
// beyond it the asymptotic series (21 terms). Re z < 0: series (<= 60 terms) to rho = 12, asymptotic beyond.
// Worst relative errors against mpmath (test_special_k0): <= 2.2 ulp on the right except 50 ulp at K0C cell
// corners near rho = 2; on the left 2.6e-12 (series: cancellation near the imaginary axis at rho ~ 12) and
// 4.4e-11 (asymptotic series next to the cut just above rho = 12: it omits a term of relative size e^(−2 rho)).
#include "special/special.h"
#include "tables/tables.h"

#include <cmath>
#include <limits>

namespace {

typedef std::complex<double> cd;

constexpr double kEulerGamma = 0.5772156649015329;
constexpr double kLn2 = 0.6931471805599453;
constexpr double kHalfPi = 1.5707963267948966;  // the asymptotic prefactor is sqrt((pi/2)/z)

// Plain complex products: the library operator* adds NaN/infinity recovery that these kernels do not need
// (a non-finite input still propagates as NaN).
inline cd mul(cd a, cd b) {
    return cd(a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real());
}

// 1/z by Smith's scaling (no overflow of |z|²); keeps the sign of a zero imaginary part right, so that
// the square root below lands on the correct side of the cut.
inline cd recip(cd z) {
    const double x = z.real(), y = z.imag();
    if (std::fabs(x) >= std::fabs(y)) {
        const double r = y / x, d = x + y * r;
        return cd(1.0 / d, -r / d);
    }
    const double r = x / y, d = x * r + y;
    return cd(r / d, -1.0 / d);
}

// 1/k² and the harmonic numbers H_k = 1 + 1/2 + … + 1/k, k = 0..60.
struct SeriesConstants {
    double inv_sq[61];
    double harm[61];
    SeriesConstants() {
        inv_sq[0] = 0.0;
        harm[0] = 0.0;
        for (int k = 1; k <= 60; ++k) {
            inv_sq[k] = 1.0 / (static_cast<double>(k) * k);
            harm[k] = harm[k - 1] + 1.0 / k;
        }
    }
};
const SeriesConstants kSeries;

// K0(z) = Σ_k H_k·t_k − (log(z/2) + γ)·Σ_k t_k, t_k = (z²/4)^k/(k!)² (unscaled). In the right
// half-plane rho < 1 and 14 terms leave a remainder below 1e-24; in the left one the loop stops once a term
// falls under 1e-18 of the sum (at rho = 12 after ~45 terms).
cd series(cd z, bool left) {
    const cd q = 0.25 * mul(z, z);
    cd term(1.0, 0.0), si(1.0, 0.0), sh(0.0, 0.0);
    const int kmax = left ? 60 : 14;
    for (int k = 1; k <= kmax; ++k) {
        term = kSeries.inv_sq[k] * mul(term, q);
        si += term;
        sh += kSeries.harm[k] * term;
        if (left && std::norm(term) < 1e-36 * std::norm(si)) break;
    }
    const double r2 = z.real() * z.real() + z.imag() * z.imag();
    const double lr = r2 > 1e-300 ? 0.5 * std::log(r2) : std::log(std::hypot(z.real(), z.imag()));
    const cd lg(lr - kLn2 + kEulerGamma, std::atan2(z.imag(), z.real()));
    return sh - mul(lg, si);
}

// Taylor table of the unscaled K0 about the cell centre; z in the first quadrant inside the table.
template <int N, int RowLen>
inline cd table(const double *tab, double inv_side, double side, cd z) {
    const int i = static_cast<int>(z.real() * inv_side);
    const int j = static_cast<int>(z.imag() * inv_side);
    const double *c = tab + 2 * N * (i + RowLen * j);
    const double dr = z.real() - (i + 0.5) * side, di = z.imag() - (j + 0.5) * side;
    double pr = c[2 * (N - 1)], pi = c[2 * (N - 1) + 1];
    for (int k = N - 2; k >= 0; --k) {
        const double t = pr * dr - pi * di + c[2 * k];
        pi = pr * di + pi * dr + c[2 * k + 1];
        pr = t;
    }
    return cd(pr, pi);
}

// K0x(z) ~ sqrt(pi/(2z))·Σ_(k=0..20) a_k·z^(−k): the truncation is below 1e-18 for rho >= 25; for rho just
// above 12 (left half-plane only) the series is near its smallest term, ~1e-11.
cd asymptotic(cd z) {
    const cd w = recip(z);
    double sr = K0A[20], si = 0.0;
    for (int k = 19; k >= 0; --k) {
        const double t = sr * w.real() - si * w.imag() + K0A[k];
        si = sr * w.imag() + si * w.real();
        sr = t;
    }
    return mul(std::sqrt(kHalfPi * w), cd(sr, si));
}

// K0x(z) by region, as K0(z) itself where the series and the tables compute that (*unscaled = true, to be
// multiplied by e^z) and as K0x(z) in the asymptotic region and at z = 0.
inline cd k0_by_region(cd z, bool *unscaled) {
    const double x = z.real(), y = z.imag();
    const double r2 = x * x + y * y;
    *unscaled = true;
    if (x >= 0.0) {
        // A NaN part fails every comparison and ends in the asymptotic branch, which returns NaN.
        if (r2 < 1.0) {
            // The logarithmic singularity; r2 itself underflows to 0 long before z does (|z| < 1e-162).
            if (x == 0.0 && y == 0.0) {
                *unscaled = false;
                return cd(std::numeric_limits<double>::infinity(), 0.0);
            }
            return series(z, false);
        }
        if (r2 < 625.0) {
            // K0(conj z) = conj K0(z): look up in the first quadrant. Real z > 0 gives a real K0, whose
            // imaginary part the complex cell centre would otherwise leave at rounding level.
            const bool lower = y < 0.0;
            const cd zq = lower ? std::conj(z) : z;
            cd v = r2 < 4.0 ? table<15, 16>(K0F, 8.0, 0.125, zq) : table<13, 100>(K0C, 4.0, 0.25, zq);
            if (y == 0.0) return cd(v.real(), 0.0);
            return lower ? std::conj(v) : v;
        }
        *unscaled = false;
        return asymptotic(z);
    }
    if (r2 <= 144.0) return series(z, true);
    *unscaled = false;
    return asymptotic(z);
}

inline cd k0x(cd z) {
    bool unscaled;
    const cd m = k0_by_region(z, &unscaled);
    return unscaled ? mul(urq::expc(z), m) : m;
}

}  // namespace

extern "C" {

urq_complex *urq_k0x(urq_complex *res, const urq_complex *z) {
    *res = k0x(*z);
    return res;
}

urq_complex urq_k0scaled(urq_complex z) { return k0x(z); }

}  // extern "C"

urq_complex urq_k0x_split(urq_complex z, urq_complex *shift) {
    bool unscaled;
    const cd m = k0_by_region(z, &unscaled);
    *shift = unscaled ? z : cd(0.0, 0.0);
    return m;
}
