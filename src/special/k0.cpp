// K0x(z) = e^z·K0(z), principal branch, by region of rho = |z|. Re z >= 0: rho < 1 ascending series (14
// terms), rho < 2 Taylor table K0F (15 terms, cells of 1/8), rho < 25 table K0C (13 terms, cells of 1/4),
// beyond it the asymptotic series (21 terms). Re z < 0: series (<= 60 terms) to rho = 12, asymptotic beyond.
// Worst relative errors against mpmath on the fixed points of test_special_k0: right-hand series 2.4 ulp,
// K0F 1.3, K0C 1.1 except 50 ulp at K0C cell corners near rho = 2, asymptotic 1.0; on 14000 scattered points
// the right half-plane stays within 3.1 ulp (series near |z| = 1e-4, where the logarithm dominates). On the
// left 2.6e-12 (series: cancellation near the imaginary axis at rho ~ 12) and 4.4e-11 (asymptotic series
// next to the cut just above rho = 12: it omits a term of relative size e^(−2 rho)).
//
// The fixed-length sums are split into even and odd parts, p(x) = E(x²) + x·O(x²), evaluated as two
// independent chains of half the length: these kernels are bound by chains of dependent multiply-adds. With
// real coefficients (the right-hand series in q = z²/4, the asymptotic series in 1/z) each part is the
// remainder of a division by a real quadratic, four real operations a term; with the complex table
// coefficients each part is a complex Horner chain. The terms fall off geometrically in every region, so the
// rounding stays that of Horner's scheme.
#include "special/special.h"
#include "tables/tables.h"

#include <cmath>
#include <limits>

namespace {

typedef std::complex<double> cd;

constexpr double kEulerGamma = 0.5772156649015329;
constexpr double kHalfPi = 1.5707963267948966;  // the asymptotic prefactor is sqrt((pi/2)/z)

using urq::mul;
using urq::recip;
using urq::sqrt_principal;

// Σ_(k<N) c_k·d^k for complex c_k stored as (re, im) pairs, as E(d²) + d·O(d²): two Horner chains of
// half the length in d² (the terms fall off like |d/z_c|^k, so the rounding is that of Horner's scheme).
template <int N>
inline cd poly_complex(const double *c, double dr, double di) {
    const double yr = dr * dr - di * di, yi = 2.0 * dr * di;  // d²
    constexpr int ne = (N + 1) / 2, no = N / 2;              // terms of E and of O
    double er = c[4 * (ne - 1)], ei = c[4 * (ne - 1) + 1];
    double orr = c[4 * (no - 1) + 2], oi = c[4 * (no - 1) + 3];
    for (int m = ne - 2; m >= 0; --m) {
        const double te = er * yr - ei * yi + c[4 * m];
        ei = er * yi + ei * yr + c[4 * m + 1];
        er = te;
        if (m < no - 1) {
            const double to = orr * yr - oi * yi + c[4 * m + 2];
            oi = orr * yi + oi * yr + c[4 * m + 3];
            orr = to;
        }
    }
    return cd(er + (orr * dr - oi * di), ei + (orr * di + oi * dr));
}

// Σ_(m<M) e_m·y^m for real e_m at complex y, as the remainder of the division by the real quadratic
// (Y − y)(Y − conj y) = Y² − s·Y + t, s = 2·Re y, t = |y|²: b_m = e_m + s·b_(m+1) − t·b_(m+2) (real),
// and the sum is b_1·y + e_0 − t·b_2. Four real operations a term instead of seven for complex Horner.
// Where the terms e_m·y^m fall off (|q| < 1/4 in the series; |1/z| < 1/12 in the asymptotic series, whose
// terms fall up to k = 20 for |z| > 12) the sum is dominated by its leading term and the rounding is that
// of Horner's scheme: against mpmath and against complex Horner the asymptotic series moves by at most
// 1.9 ulp.
template <int M>
inline cd poly_real_quadratic(const double *e, int stride, double yr, double yi) {
    static_assert(M >= 3, "three or more terms");
    const double s = 2.0 * yr, t = yr * yr + yi * yi;
    double b2 = e[stride * (M - 1)], b1 = e[stride * (M - 2)] + s * b2;
    for (int m = M - 3; m >= 1; --m) {
        const double b = e[stride * m] + s * b1 - t * b2;
        b2 = b1;
        b1 = b;
    }
    return cd(b1 * yr + (e[0] - t * b2), b1 * yi);
}

// Σ_(k<N) a_k·x^k for real a_k at complex x, as E(x²) + x·O(x²), both halves by poly_real_quadratic.
template <int N>
inline cd poly_real(const double *a, cd x) {
    const double xr = x.real(), xi = x.imag();
    const double yr = xr * xr - xi * xi, yi = 2.0 * xr * xi;
    const cd ev = poly_real_quadratic<(N + 1) / 2>(a, 2, yr, yi);
    const cd od = poly_real_quadratic<N / 2>(a + 1, 2, yr, yi);
    return cd(ev.real() + (od.real() * xr - od.imag() * xi), ev.imag() + (od.real() * xi + od.imag() * xr));
}

// arg z for Re z >= 0, z != 0 finite. With t = min(|x|, |y|)/max(|x|, |y|) in [0, 1] and the nearest grid
// point c = j/32, atan t = atan c + atan u, u = (t − c)/(1 + t·c), |u| <= 1/64 (t − c is exact: c/2 <= t
// <= 2c), and arg z = atan t or pi/2 − atan t. atan u = u − u³/3 + … + u⁹/9 omits less than u^11/11 <
// 1.3e-21; atan c and pi/2 − atan c are double-doubles (ATAN_GRID). Against a long-double atan2 on 2e7
// points of the half-disk: absolute error <= 1.4·2^-53 (the library's atan2: 1.0·2^-53), relative error
// <= 2.4 ulp at small angles, where the absolute one is below 1e-17; less than half the library's cost.
inline double arg_right(double x, double y) {
    const double a = std::fabs(y);
    const bool steep = a > x;  // |arg z| > pi/4: arg = pi/2 − atan(x/|y|)
    const double t = steep ? x / a : a / x;
    const int j = static_cast<int>(t * 32.0 + 0.5);
    const double c = j * 0.03125;
    const double u = (t - c) / (1.0 + t * c), u2 = u * u;
    const double tail = u + u * (u2 * (-1.0 / 3 + u2 * (0.2 + u2 * (-1.0 / 7 + u2 * (1.0 / 9)))));
    const double *g = ATAN_GRID + 4 * j;
    return std::copysign(steep ? g[2] + (g[3] - tail) : g[0] + (g[1] + tail), y);
}

// 1/k², the harmonic numbers H_k = 1 + 1/2 + … + 1/k (k = 0..60) and the coefficients of the right-hand
// series as polynomials in q = z²/4: 1/(k!)² and H_k/(k!)², k = 0..14.
struct SeriesConstants {
    double inv_sq[61];
    double harm[61];
    double si[15], sh[15];
    constexpr SeriesConstants() : inv_sq(), harm(), si(), sh() {
        for (int k = 1; k <= 60; ++k) {
            inv_sq[k] = 1.0 / (static_cast<double>(k) * k);
            harm[k] = harm[k - 1] + 1.0 / k;
        }
        si[0] = 1.0;
        for (int k = 1; k < 15; ++k) {
            si[k] = si[k - 1] * inv_sq[k];
            sh[k] = harm[k] * si[k];
        }
    }
};
constexpr SeriesConstants kSeries;

// K0(z) = Σ_k H_k·t_k − (log(z/2) + γ)·Σ_k t_k, t_k = (z²/4)^k/(k!)² (unscaled). In the right
// half-plane rho < 1, |q| < 1/4: the terms k = 0..14 as two polynomials in q leave a remainder below 1e-24,
// and arg z comes from arg_right; in the left one the loop stops once a term falls under 1e-18 of the sum
// (at rho = 12 after ~45 terms).
cd series(cd z, bool left) {
    const cd q = 0.25 * mul(z, z);
    cd si, sh;
    if (!left) {
        si = poly_real<15>(kSeries.si, q);
        sh = poly_real<15>(kSeries.sh, q);
    } else {
        cd term(1.0, 0.0);
        si = cd(1.0, 0.0);
        for (int k = 1; k <= 60; ++k) {
            term = kSeries.inv_sq[k] * mul(term, q);
            si += term;
            sh += kSeries.harm[k] * term;
            if (std::norm(term) < 1e-36 * std::norm(si)) break;
        }
    }
    const double r2 = z.real() * z.real() + z.imag() * z.imag();
    const double lr = r2 > 1e-300 ? 0.5 * std::log(r2) : std::log(std::hypot(z.real(), z.imag()));
    const double ang = left ? std::atan2(z.imag(), z.real()) : arg_right(z.real(), z.imag());
    const cd lg(lr - urq::kLog2 + kEulerGamma, ang);
    return sh - mul(lg, si);
}

// Taylor table of the unscaled K0 about the cell centre; z in the first quadrant inside the table.
template <int N, int RowLen>
inline cd table(const double *tab, double inv_side, double side, cd z) {
    const int i = static_cast<int>(z.real() * inv_side);
    const int j = static_cast<int>(z.imag() * inv_side);
    const double *c = tab + 2 * N * (i + RowLen * j);
    return poly_complex<N>(c, z.real() - (i + 0.5) * side, z.imag() - (j + 0.5) * side);
}

// K0x(z) ~ sqrt(pi/(2z))·Σ_(k=0..20) a_k·z^(−k): the truncation is below 1e-18 for rho >= 25; for rho just
// above 12 (left half-plane only) the series is near its smallest term, ~1e-11.
cd asymptotic(cd z) {
    const cd w = recip(z);
    return mul(sqrt_principal(kHalfPi * w), poly_real<21>(K0A, w));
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
    if (res == nullptr) return res;
    *res = z != nullptr ? k0x(*z) : urq::nan_c();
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
