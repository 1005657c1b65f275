// Special functions and quadrature inside the engine: the constants and small complex helpers that every
// subsystem shares (one home, so that no file carries its own digits of pi), and the internal pieces of the
// rules, the Filon panels and the ray integrators. The public special functions are in urquel.h.
#ifndef URQ_SPECIAL_SPECIAL_H
#define URQ_SPECIAL_SPECIAL_H

#include "urquel.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>

namespace urq {

using cplx = std::complex<double>;

// ---- constants, each correctly rounded ----
constexpr double kPi = 3.141592653589793238462643383280;         // pi
constexpr double kTwoPi = 6.283185307179586476925286766559;      // 2·pi
constexpr double kInvPi = 0.318309886183790671537767526745;      // 1/pi
constexpr double kInvSqrtPi = 0.564189583547756286948079451561;  // 1/sqrt(pi)
constexpr double kSqrtPiHalf = 0.886226925452758013649083741671; // sqrt(pi)/2 = ∫_0^∞ 2u²·exp(−u²) du
constexpr double kTwoOverSqrtPi = 1.128379167095512573896158903122; // 2/sqrt(pi), the factor of erf
constexpr double kLog2 = 0.693147180559945309417232121458;         // log 2
constexpr double kTwoOverPi = 0.636619772367581343075535053490;    // 2/pi
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

inline cplx nan_c() { return cplx(kNaN, kNaN); }

// The largest order of a Gauss–Legendre rule in the process-wide cache (urq_rule, urq_gl_rule): the
// order-4096 rule still reaches 2e-15 (gauss_legendre.cpp) and takes about 0.15 s to build once.
constexpr int kMaxRuleOrder = 4096;

// Continuous phase along a path: the principal argument a at a node is shifted by the multiple of 2·pi that
// brings it nearest to the previous node's phase prev (the nearest integer, halves away from zero).
inline double phase_next(double a, double prev) { return a - kTwoPi * std::round((a - prev) / kTwoPi); }

// ---- the engine's own exponential, sine and cosine for node loops ----
// Inline and branch-light for the inner integrals, which take one complex exponential per node. The sine-
// cosine pair costs less than half of the library's (which reduces any argument exactly, by a longer route);
// the phases of node loops are moderate, where the three-part reduction below is exact.

// exp(x): Cody–Waite reduction x = k·log 2 + r with log 2 split into a high part whose low 32 bits are
// zero (k·ln2_hi is exact for |k| < 2^21) and the rest; e^r by its Taylor polynomial of degree 13, whose
// remainder on |r| <= log(2)/2 is below 4e-18; 2^k put into the exponent bits (in two factors below 2^−1022,
// so that subnormal results round once). Saturates at e^709 above 709 and at the least subnormal below −745.
// Against mpmath (test_special_elementary): 1.8e-16 relative for normal results.
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kLog2e = 1.44269504088896338700e+00;  // 1/log 2
constexpr double kRound = 6755399441055744.0;          // 1.5·2^52: adding it rounds to an integer

inline double pow2(int k) {  // 2^k for −1022 <= k <= 1023
    const std::uint64_t b = static_cast<std::uint64_t>(k + 1023) << 52;
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

inline double exp_own(double x) {
    if (!(x <= 709.0)) return x != x ? x : 8.218407461554972e307;  // e^709; NaN passes
    if (x < -745.0) return 5e-324;
    const double kd = (x * kLog2e + kRound) - kRound;
    const int k = static_cast<int>(kd);
    const double r = (x - kd * kLn2Hi) - kd * kLn2Lo;
    // Taylor coefficients 1/j!, j = 13 down to 1, by Horner
    double p = 1.0 / 6227020800.0;
    p = p * r + 1.0 / 479001600.0;
    p = p * r + 1.0 / 39916800.0;
    p = p * r + 1.0 / 3628800.0;
    p = p * r + 1.0 / 362880.0;
    p = p * r + 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    if (k >= -1022) return p * pow2(k);
    return (p * pow2(k + 1000)) * pow2(-1000);
}

// sin x and cos x: x = k·pi/2 + r with pi/2 split into two parts of 33 significant bits (k·part exact for
// |k| < 2^20) and a third of 53 (the three carry pi/2 to 1e-37; beyond |k| = 2^20 the reduction error grows
// like |x|·1e-16), |r| <= pi/4, r by its Taylor polynomials to degree 15 (sine) and 16 (cosine), remainders
// below 5e-17 there, then the quadrant of k. Against mpmath (test_special_elementary): within 1.1e-16
// absolute for |x| < 2^20·pi/2. |x| >= 2^50 has no meaningful phase in double precision: NaN.
constexpr double kPio2_1 = 1.57079632673412561417e+00;
constexpr double kPio2_2 = 6.07710050630396597660e-11;
constexpr double kPio2_3 = 2.02226624879595063154e-21;

inline void sincos_own(double x, double *s, double *c) {
    if (!(x > -1125899906842624.0 && x < 1125899906842624.0)) {  // 2^50, and NaN
        *s = *c = kNaN;
        return;
    }
    const double big = x * kTwoOverPi + kRound;
    std::uint64_t bits;
    std::memcpy(&bits, &big, sizeof bits);
    const unsigned quadrant = static_cast<unsigned>(bits) & 3u;  // k mod 4 from the low mantissa bits
    const double kd = big - kRound;
    const double r = ((x - kd * kPio2_1) - kd * kPio2_2) - kd * kPio2_3;
    const double z = r * r;
    // sin r = r·Σ (−1)^j z^j/(2j+1)!, cos r = Σ (−1)^j z^j/(2j)!
    double ps = -1.0 / 1307674368000.0;
    ps = ps * z + 1.0 / 6227020800.0;
    ps = ps * z - 1.0 / 39916800.0;
    ps = ps * z + 1.0 / 362880.0;
    ps = ps * z - 1.0 / 5040.0;
    ps = ps * z + 1.0 / 120.0;
    ps = ps * z - 1.0 / 6.0;
    const double sr = r + r * z * ps;
    double pc = 1.0 / 20922789888000.0;
    pc = pc * z - 1.0 / 87178291200.0;
    pc = pc * z + 1.0 / 479001600.0;
    pc = pc * z - 1.0 / 3628800.0;
    pc = pc * z + 1.0 / 40320.0;
    pc = pc * z - 1.0 / 720.0;
    pc = pc * z + 1.0 / 24.0;
    const double cr = 1.0 - 0.5 * z + z * z * pc;
    switch (quadrant) {
        case 0: *s = sr; *c = cr; break;
        case 1: *s = cr; *c = -sr; break;
        case 2: *s = -sr; *c = -cr; break;
        default: *s = -cr; *c = sr; break;
    }
}

// e^z − 1 without cancellation for small |z|, z = x + iy: Re = expm1(x) − 2·e^x·sin²(y/2) (the same as
// expm1(x)·cos y − 2·sin²(y/2)), Im = e^x·sin y; relative error a few ulp of |e^z − 1| everywhere.
inline cplx expm1c(cplx z) {
    const double x = z.real(), y = z.imag();
    const double s = std::sin(0.5 * y);
    return cplx(std::expm1(x) * std::cos(y) - 2.0 * s * s, std::exp(x) * std::sin(y));
}

// e^z as e^x·(cos y, sin y) with the library's exponential and the own sine-cosine pair while |y| < 2^20·pi/2,
// where its reduction is exact (relative error of each part within about an ulp of the library's); larger
// phases, overflow and non-finite parts are left to the library's complex exponential. Inline for the
// integrands of the inner integrals, which take one complex exponential per node.
inline cplx expc(cplx z) {
    const double x = z.real(), y = z.imag();
    if (!(x <= 709.0) || !(std::fabs(y) < 1647099.0)) return std::exp(z);
    const double e = std::exp(x);
    double s, c;
    sincos_own(y, &s, &c);
    return cplx(e * c, e * s);
}

// a·b without the library's recovery of infinities from NaN parts, which node loops do not need (a
// non-finite factor still gives NaN).
inline cplx mul(cplx a, cplx b) {
    return cplx(a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real());
}

// 1/z by Smith's scaling: no overflow or underflow of |z|² and no library call (the library's complex
// division carries a recovery path for infinities that node loops do not need; a NaN part still gives
// NaN). One division, the reciprocal of the scaled denominator (0.5 ulp more than dividing twice). A zero
// imaginary part keeps its sign, so that a square root taken afterwards lands on the correct side of its
// cut.
inline cplx recip(cplx z) {
    const double x = z.real(), y = z.imag();
    if (std::fabs(x) >= std::fabs(y)) {
        const double r = y / x, d = 1.0 / (x + y * r);
        return cplx(d, -r * d);
    }
    const double r = x / y, d = 1.0 / (x * r + y);
    return cplx(r * d, -d);
}

// The principal square root: s = sqrt((|a| + |v|)/2) is the part of larger size and the other is b/(2s),
// each within an ulp or two. |v|² is formed directly, so the argument must keep it in the normal range;
// outside it (and for non-finite parts) the library's root decides.
inline cplx sqrt_principal(cplx v) {
    const double a = v.real(), b = v.imag();
    const double n2 = a * a + b * b;
    if (!(n2 >= 1e-300 && n2 <= 1e300)) return std::sqrt(v);
    const double s = std::sqrt(0.5 * (std::fabs(a) + std::sqrt(n2)));
    const double t = 0.5 * b / s;
    return a >= 0.0 ? cplx(s, t) : cplx(std::fabs(t), std::copysign(s, b));
}

// arg(a) + arg(b) of principal arguments, in (−2·pi, 2·pi], from one arctangent of a·b: the two differ by
// 2·pi exactly when both factors lie in the same (closed upper or open lower) half-plane and their product
// has crossed the negative axis into the other one. Near that axis the product's sign of Im is decided
// by rounding, but either side then gives the same sum to rounding (arg(a·b) ≈ ±pi).
inline double arg_sum(cplx a, cplx b, cplx ab) {
    const double s = std::atan2(ab.imag(), ab.real());
    const bool ua = !std::signbit(a.imag()), ub = !std::signbit(b.imag()), up = !std::signbit(ab.imag());
    if (ua && ub && !up) return s + kTwoPi;
    if (!ua && !ub && up) return s - kTwoPi;
    return s;
}

// exp(−i·arg(t)/2): along r = r0 + ρ·e the Gaussian exp(−t·(r − r0)²) is real and decreasing in ρ.
inline cplx half_turn(cplx t) {
    const double h = 0.5 * std::arg(t);
    return cplx(std::cos(h), -std::sin(h));
}

}  // namespace urq

// ---- Gauss–Legendre rules and Filon panels ----

// The table of order n, 1 <= n <= 64: the n×n matrix L[k][i] = P_k(2·x_i − 1), row by row, and the doubled
// weights W_i = 2·w_i of the order-n rule of urq_rule. Built once per order under its own lock (which may
// take the rule lock inside it) and then published, so that a lookup takes no lock; the arrays are
// read-only. Returns false (and nulls) for other n or when memory runs out.
bool urq_panel_table(int n, const double **L, const double **W);

// ---- error functions ----

// erf(a) to about 2e-16 absolute on the strip |Re a| < 6.25, |Im a| < 1.5, from a Taylor table without an
// exponential (urq_erf elsewhere): enough for a partition of unity (1 ± erf)/2, not for 1 − erf as a value.
urq_complex urq_erf_strip(urq_complex a);

// ---- K0 ----

// K0x(z) = e^z·K0(z) as m·e^shift, so that a caller can join e^shift to an exponential of its own: m = K0(z)
// and shift = z where K0 is computed unscaled (series, tables), m = K0x(z) and shift = 0 elsewhere.
urq_complex urq_k0x_split(urq_complex z, urq_complex *shift);

// ---- minimisation ----

// A real function of one variable with the caller's data.
typedef double (*urq_real_fn)(double s, void *ud);

// The golden-section search for a minimum of f on [lo, hi]: at most maxit steps, and (rtol > 0) none once
// the bracket is narrower than rtol·hi. Returns the better of the last two interior points. f should map
// values it cannot give (NaN) to +inf, which then loses every comparison.
double urq_golden_min(urq_real_fn f, void *ud, double lo, double hi, int maxit, double rtol);

// ---- ray integrators ----

// A rule order times the node factor (max(1, nodefac)), or 0 when the product leaves the rule cache
// (1..4096): a panel of order 0 gives NaN.
inline int urq_scaled_order(int base, int nodefac) {
    const long long n = static_cast<long long>(base) * (nodefac > 1 ? nodefac : 1);
    return n >= 1 && n <= urq::kMaxRuleOrder ? static_cast<int>(n) : 0;
}

namespace urq {

// The substitution s = lo + len·y^p (p = 1, 2, otherwise 4) of a node y in [0, 1] and its Jacobian
// ds/dy = p·len·y^(p−1) (*s, *jac): the powers crowd the nodes of a rule on [0, 1] towards lo, where an
// integrable singularity (1/√, log) of the integrand is smoothed by the vanishing Jacobian.
inline void power_map(double lo, double len, double y, int p, double *s, double *jac) {
    if (p == 1) {
        *s = lo + len * y;
        *jac = len;
    } else if (p == 2) {
        *s = lo + len * y * y;
        *jac = 2.0 * len * y;
    } else {
        const double y3 = y * y * y;
        *s = lo + len * y3 * y;
        *jac = 4.0 * len * y3;
    }
}

}  // namespace urq

// One panel ∫_lo^hi f(s) ds with the rule of n·nodefac nodes y_i on [0, 1] and the substitution
// s = lo + (hi − lo)·y^p (p = 1, 2, otherwise 4), which crowds the nodes towards lo for integrable
// singularities or logarithms there. Orders above 4096 are split into equal pieces in y; n < 1 gives NaN.
urq_complex *urq_gl_panel(urq_complex *res, urq_ray_fn f, void *ud, double lo, double hi, int n, int p,
                          int nodefac);

// ∫_0^X f(s) ds from the origin: one 48-node panel with p = 4 on [0, b] when 0 < b < X, then 48-node panels
// [b, 4b], [4b, 16b], … ended at X; otherwise (b >= X, b = ∞, b <= 0 or NaN) one panel [0, X] with p = 4.
urq_complex *urq_origin_int(urq_complex *res, urq_ray_fn f, void *ud, double X, double b, int nodefac);

// urq_rayint with the node factor given instead of read from URQ_NODEFAC.
urq_complex *urq_rayint_nf(urq_complex *res, urq_ray_fn f, void *ud, double X, double a, int n1, int nmin,
                           int p, double nu, int nodefac);

// ---- the inner function g for two roots ----

// urq_psi_half with the node factor given, and its two evaluations for sel = 2:
// R − ∫_(1/2)^∞ g(r) dr, the integral along r = 1/2 + s·exp(−i·arg r2) (used when |r2| >= |r1|/4), and
// ∫_0^(1/2) g(r) dr + ∫_(−∞)^0 g−(r) dr, the latter along r = −s·exp(−i·arg(−r1)) (used otherwise).
urq_complex *urq_psi_half_nf(urq_complex *res, int sel, const urq_complex *r1, const urq_complex *r2,
                             const urq_complex *R, int nodefac);
urq_complex urq_psi_half_tail(urq_complex r1, urq_complex r2, urq_complex R, int nodefac);
urq_complex urq_psi_half_direct(urq_complex r1, urq_complex r2, int nodefac);

// urq_gaussexp with the node factor given.
urq_complex *urq_gaussexp_nf(urq_complex *res, urq_gauss_fn phi, void *ud, const urq_complex *t, double x,
                             const urq_complex *Q, double F, int mode, int p, int nodefac);

#endif
