// The Faddeeva function w(z) = exp(−z²)·erfc(−i·z) and erf(z) of complex argument at full double precision,
// pure functions of their argument (no state at all, so any number of threads may call them at once).
// w is computed in the first quadrant and carried to the others by w(−conj z) = conj w(z) and, below the
// real axis, w(z) = 2·exp(−z²) − w(−z). In the first quadrant, by region:
//  - [0, 7) × [0, 6): the Taylor table FADW_C (cells of side 1/4, 10–17 terms; gen_faddeeva.py), where the
//    continued fraction would need many terms (near the real axis it converges only from |z| ~ 6 on, and
//    it misses the residue part exp(−x²) of Re w(x), below 1e-20 of |w| from x = 7 on);
//  - beyond, up to |z| = 1e8: the even part of the Laplace continued fraction, 7 down to 2 levels as |z|
//    grows (the depths hold the truncation below 2.5e-16 of |w|, measured against mpmath);
//  - beyond |z| = 1e8: w(z) = i/(√π·z), the next term 1/(2z²) being below 5e-17.
// erf(z) = z·Σ_k ERF_SER[k]·z^(2k) for |z| < 1/2 (relative accuracy at 0), i·erfi(y) on the imaginary axis,
// and 1 − exp(−z²)·w(i·z) elsewhere in the right half-plane, erf(−z) = −erf(z) in the left one. exp(−z²) is
// formed with y² − x² and 2xy carried exactly, so that large |z|² costs no accuracy beyond that of exp,
// cos and sin. The symmetries hold exactly, w(i·y) is exactly real, erf of a real argument too.
// Measured against mpmath over all regions, their borders and both half-planes (test_special_faddeeva):
// relative error at most 4.4e-16 for w and 4.2e-16 for erf (in modulus; below the real axis relative to
// 2|exp(−z²)|, near the zeros of erf to |1 − erf|).
// urq_erf_strip: erf on |Re a| < 6.25, |Im a| < 1.5 from the Taylor table ERFS_C (4 to 19 terms), to about
// 2e-16 absolute, for partitions of unity (1 ± erf)/2, which need no relative accuracy where erf is near ∓1.
// Non-finite arguments: a NaN part gives NaN in both parts; w → 0 and erf → ±1 towards infinity where the
// functions decay or saturate; overflow gives infinities (NaN where the phase is undefined).
#include "special/special.h"
#include "tables/tables.h"

#include <cmath>

namespace {

using cd = std::complex<double>;
using urq::kInvSqrtPi;

constexpr int kTableRow = 28;       // cells per row of FADW_C
constexpr int kTableStride = 36;    // doubles per cell: FADW_NMAX (re, im) pairs
constexpr double kTableX = 7.0;     // the table covers [0, kTableX) × [0, kTableY)
constexpr double kTableY = 6.0;

// a·b = p + e exactly (Dekker's product with Veltkamp's split; |a|, |b| < 1e150 so that the split cannot
// overflow).
inline void two_prod(double a, double b, double *p, double *e) {
    constexpr double kSplit = 134217729.0;  // 2^27 + 1
    *p = a * b;
    const double ca = kSplit * a, ah = ca - (ca - a), al = a - ah;
    const double cb = kSplit * b, bh = cb - (cb - b), bl = b - bh;
    *e = ((ah * bh - *p) + ah * bl + al * bh) + al * bl;
}

// exp(−z²)·v for z = x + iy. The exponent y² − x² and the phase −2xy are carried to twice the working
// precision, so only the roundings of exp, cos and sin remain even at |z|² ~ 700. Zero when the exponent
// is below −745.2 (e^(−745.2) is under the smallest subnormal; v is bounded wherever this is called); above
// 700 the exponential is applied in two halves, so that a representable product does not overflow in the
// exponential alone. On the axes (x = 0 or y = 0) the phase is exactly 0 and a zero imaginary part of v
// stays zero.
cd exp_mz2_mul(double x, double y, cd v) {
    double p, pe, s, slo;
    if (std::fabs(x) < 1e150 && std::fabs(y) < 1e150) {
        double a, ae, b, be;
        two_prod(x, x, &a, &ae);
        two_prod(y, y, &b, &be);
        two_prod(x, y, &p, &pe);
        s = b - a;  // two-sum of b and −a
        const double bv = s - b;
        slo = ((b - (s - bv)) + (-a - bv)) + (be - ae);
    } else {
        // |z| >= 1e150: the result is 0, ±∞ or NaN; (y − x)(y + x) keeps the sign of the exponent where
        // x² and y² would both overflow.
        p = x * y;
        s = (y - x) * (y + x);
        pe = slo = 0.0;
    }
    if (s < -745.2) return cd(0.0, 0.0);
    const bool axis = x == 0.0 || y == 0.0;
    double vr = v.real(), vi = v.imag();
    if (!axis) {
        // cis(−2p − 2pe) = cis(−2p)·cis(d), d = −2pe, |d| <= ulp(p); for |d| < 1e-4 (|xy| < 5e11)
        // cis(d) = (1 − d²/2, d) to 4e-18.
        const double th = -2.0 * p, d = -2.0 * pe;
        const double dc = std::fabs(d) < 1e-4 ? 1.0 - 0.5 * d * d : std::cos(d);
        const double ds = std::fabs(d) < 1e-4 ? d : std::sin(d);
        const double c = std::cos(th), sn = std::sin(th);
        const double cr = c * dc - sn * ds, ci = sn * dc + c * ds;
        const double t = vr * cr - vi * ci;
        vi = vr * ci + vi * cr;
        vr = t;
    }
    // exp(s + slo) = exp(s)·(1 + slo), |slo| <= 2 ulp(s).
    vr *= 1.0 + slo;
    vi *= 1.0 + slo;
    const bool real = axis && vi == 0.0;
    if (s > 700.0) {
        const double h = std::exp(0.5 * s);
        vr = h * (h * vr);
        if (!real) vi = h * (h * vi);
    } else {
        const double e = std::exp(s);
        vr *= e;
        if (!real) vi *= e;
    }
    return cd(vr, vi);
}

// Taylor sum about its centre of the cell of side 1/4 that contains x + iy (x, y >= 0 inside the table):
// tab holds Stride doubles per cell, Row cells per row, nt[cell] terms used.
template <int Row, int Stride>
inline cd taylor_cell(const double *tab, const unsigned char *nt, double x, double y) {
    const int i = static_cast<int>(4.0 * x), j = static_cast<int>(4.0 * y);
    const int cell = i + Row * j;
    const double *c = tab + Stride * cell;
    const double dr = x - (0.25 * i + 0.125), di = y - (0.25 * j + 0.125);
    int k = nt[cell] - 1;
    double pr = c[2 * k], pi = c[2 * k + 1];
    for (--k; k >= 0; --k) {
        const double t = pr * dr - pi * di + c[2 * k];
        pi = pr * di + pi * dr + c[2 * k + 1];
        pr = t;
    }
    return cd(pr, pi);
}

// w(z) = (i·z/√π)/(z² − 1/2 − (1·2/4)/(z² − 5/2 − (3·4/4)/(z² − 9/2 − …))), the even contraction of the
// Laplace continued fraction i/√π·1/(z − (1/2)/(z − 1/(z − (3/2)/(z − …)))), evaluated from the tail with
// n levels; r2 = |z|² < 1e16 keeps |z²|² in range.
cd continued_fraction(double x, double y, double r2) {
    const int n = r2 < 64.0 ? 7 : r2 < 100.0 ? 6 : r2 < 225.0 ? 5 : r2 < 900.0 ? 4 : r2 < 1e4 ? 3 : 2;
    const double ur = (x - y) * (x + y), ui = 2.0 * x * y;
    double tr = 0.0, ti = 0.0;
    for (int k = n; k >= 1; --k) {
        const double dr = ur - (2 * k + 0.5) - tr, di = ui - ti;
        const double a = ((2 * k - 1) * k * 0.5) / (dr * dr + di * di);
        tr = a * dr;
        ti = -a * di;
    }
    const double dr = ur - 0.5 - tr, di = ui - ti;
    // (i·z)·conj(d)/|d|², i·z = −y + i·x.
    const double s = kInvSqrtPi / (dr * dr + di * di);
    return cd(s * (x * di - y * dr), s * (x * dr + y * di));
}

// w in the closed first quadrant (x, y >= 0, neither NaN); exactly real on the imaginary axis.
cd w_first_quadrant(double x, double y) {
    cd w;
    if (x < kTableX && y < kTableY) {
        w = taylor_cell<kTableRow, kTableStride>(FADW_C, FADW_NT, x, y);
    } else {
        const double r2 = x * x + y * y;
        if (r2 < 1e16) {
            w = continued_fraction(x, y, r2);
        } else if (std::isinf(x) || std::isinf(y)) {
            return cd(0.0, 0.0);
        } else {
            // i/(√π·z) with 1/z by Smith's scaling (no overflow of |z|²).
            double rr, ri;
            if (x >= y) {
                const double r = y / x, d = x + y * r;
                rr = 1.0 / d, ri = -r / d;
            } else {
                const double r = x / y, d = x * r + y;
                rr = r / d, ri = -1.0 / d;
            }
            w = cd(-kInvSqrtPi * ri, kInvSqrtPi * rr);
        }
    }
    if (x == 0.0) w = cd(w.real(), 0.0);
    return w;
}

// w in the closed upper half-plane (y >= 0, the sign of a zero x kept by the conjugation).
inline cd w_upper(double x, double y) {
    const cd w = w_first_quadrant(std::fabs(x), y);
    return std::signbit(x) ? std::conj(w) : w;
}

cd faddeeva_w(double x, double y) {
    if (std::isnan(x) || std::isnan(y)) return urq::nan_c();
    if (y >= 0.0) return w_upper(x, y);
    return exp_mz2_mul(x, y, cd(2.0, 0.0)) - w_upper(-x, -y);
}

// erf in the closed first quadrant (x, y >= 0, neither NaN).
cd erf_first_quadrant(double x, double y) {
    const double r2 = x * x + y * y;
    if (r2 < 0.25) {
        // z·Σ_k ERF_SER[k]·u^k, u = z²; the 14th term is below 1e-18 of the sum. Exactly real (imaginary)
        // for a real (imaginary) z, since u is then real.
        const double ur = (x - y) * (x + y), ui = 2.0 * x * y;
        double sr = ERF_SER[13], si = 0.0;
        for (int k = 12; k >= 0; --k) {
            const double t = sr * ur - si * ui + ERF_SER[k];
            si = sr * ui + si * ur;
            sr = t;
        }
        return cd(x * sr - y * si, x * si + y * sr);
    }
    if (x == 0.0) {
        // erf(i·y) = i·erfi(y) = i·exp(y²)·Im w(y); erfi(27) > e^729/48 overflows.
        if (y >= 27.0) return cd(0.0, urq::kInf);
        return cd(0.0, exp_mz2_mul(0.0, y, cd(w_first_quadrant(y, 0.0).imag(), 0.0)).real());
    }
    // erf(z) = 1 − exp(−z²)·w(i·z), w(i·z) = conj w(y + i·x) with y + i·x in the first quadrant.
    const cd e = exp_mz2_mul(x, y, std::conj(w_first_quadrant(y, x)));
    return cd(1.0 - e.real(), y == 0.0 ? 0.0 : 0.0 - e.imag());
}

cd faddeeva_erf(double x, double y) {
    if (std::isnan(x) || std::isnan(y)) return urq::nan_c();
    const cd e = erf_first_quadrant(std::fabs(x), std::fabs(y));
    // erf(−z) = −erf(z) and erf(conj z) = conj erf(z): the signs of x and y go to Re and Im.
    return cd(std::signbit(x) ? -e.real() : e.real(), std::signbit(y) ? -e.imag() : e.imag());
}

}  // namespace

urq_complex urq_erf_strip(urq_complex a) {
    const double x = std::fabs(a.real()), y = std::fabs(a.imag());
    if (!(x < 6.25 && y < 1.5)) return faddeeva_erf(a.real(), a.imag());
    const cd e = taylor_cell<25, 40>(ERFS_C, ERFS_NT, x, y);
    return cd(std::signbit(a.real()) ? -e.real() : e.real(), std::signbit(a.imag()) ? -e.imag() : e.imag());
}

extern "C" {

void urq_faddeeva_w(double re, double im, double *wre, double *wim) {
    const cd w = faddeeva_w(re, im);
    if (wre != nullptr) *wre = w.real();
    if (wim != nullptr) *wim = w.imag();
}

void urq_faddeeva_erf(double re, double im, double *ere, double *eim) {
    const cd e = faddeeva_erf(re, im);
    if (ere != nullptr) *ere = e.real();
    if (eim != nullptr) *eim = e.imag();
}

urq_complex *urq_faddw(urq_complex *res, const urq_complex *z) {
    if (res == nullptr) return res;
    *res = z != nullptr ? faddeeva_w(z->real(), z->imag()) : urq::nan_c();
    return res;
}

urq_complex *urq_erf(urq_complex *res, const urq_complex *z) {
    if (res == nullptr) return res;
    *res = z != nullptr ? faddeeva_erf(z->real(), z->imag()) : urq::nan_c();
    return res;
}

}  // extern "C"
