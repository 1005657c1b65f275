// Inner integrals of the single integral for c0 = g0 = 0 at one node t: ∫ 2u²·exp(−t·u²)·g(1/2 + x·u) du
// (density) and Ψ(t) + x·∫ exp(−t·u²)·g(1/2 + x·u) du (distribution), u >= 0, in r = 1/2 + x·u. x > 0 (and
// x < 0 near 0): one steepest-descent ray from r = 1/2, or the Gaussian sum where the ray turns too fast.
// x < 0: [0, 1/2] on a lifted path cut by an erf partition (tabulated in the path parameter) into a near
// part (r ~ 1/2) and a far part (r ~ 0, ~ exp(−t/(4x²))), plus the ray to r < 0 for two roots. Agrees
// with a real-axis quadrature to 1e-12 of ∫|integrand| (tests/engine/test_single_c0_kernel.cpp).
#include "single/c0.h"
#include "special/special.h"
#include "tables/tables.h"

#include <cmath>
#include <complex>
#include <limits>

namespace {

using cd = std::complex<double>;

using urq::kInvPi;
using urq::kInvSqrtPi;
using urq::kNaN;
using urq::kSqrtPiHalf;
constexpr double kKappa = 24.0;                     // steepness of the partition, centred at r = 1/4
constexpr double kBeta = 1.0 / 16.0;                // height of the lifted path
constexpr double kInvBeta = 16.0;                   // 1/β, a power of two: r/β is exact

// The cells of the partition table: 32 of width 1/64 on [0, 1/2], 15 coefficients each (degree 14, for
// which lifted_erf_upper is written out).
constexpr int kErfCells = 32;
constexpr int kErfCoefs = 15;
static_assert(sizeof(LIFTED_ERF_C) == sizeof(double) * 2 * kErfCells * kErfCoefs, "partition table layout");

using urq::mul;

// Pieces of the inner integral at one node t, computed once per kernel call and handed to every
// integrand as its user data.
struct KernelCtx {
    int sel;             // 1: one root (DK, DG); 2: two roots (DU, DT, SK, SU, ST)
    cd t;                // the node of the line
    cd r1, r2;           // first and second root of the transform at t
    cd e;                // exp(−i·arg(t)/2): along r = 1/2 + ρ·e the Gaussian exp(−t(r − 1/2)²/x²) is real
    cd Q;                // r1 (sel 1) or r2 (sel 2): g(r) carries exp(−r·Q)
    double x;            // the point of the statistic
    double abst;         // |t|
    double harg;         // arg(t)/2
    double aimt;         // |Im t|
    double sigma;        // +1 when Im t >= 0, else −1: the side to which the segment path is lifted
    // Formed once per kernel call so that the integrands multiply instead of dividing per node:
    double xinv;         // 1/x
    double two_ax;       // 2/|x|, the factor of the density weight
    cd half_dr;          // (r2 − r1)/2: the argument of K0x on the segment is z·(r2 − r1)/2
    cd e_half_dr;        // e·(r2 − r1)/2: on the ray r = −ρ·e that argument is ρ·e·(r2 − r1)/2
};

// ---- the function g of the inner variable and its pieces (from the special functions) ----

cd phi_pos(int sel, cd r, cd r1, cd r2) {
    cd out;
    urq_phi_pos(&out, sel, &r, &r1, &r2);
    return out;
}

// g without its exponential factor exp(−r·Q): the factor that the Gaussian sum leaves to its integrand.
cd g_hat(const KernelCtx &k, cd r) {
    if (k.sel == 1) return kInvSqrtPi / std::sqrt(r);
    return kInvPi * urq_k0scaled(r * (k.r2 - k.r1) * 0.5);
}

// ---- the ray from r = 1/2: r = 1/2 + sign(x)·ρ·e, on which t·u² = |t|·ρ²/x² is real ----

template <int Kind>
cd ray_half(double rho, void *ud) {
    const KernelCtx &k = *static_cast<const KernelCtx *>(ud);
    const double s = k.x > 0 ? 1.0 : -1.0;
    const cd r = 0.5 + s * rho * k.e;
    const double ur = rho * k.xinv;  // |u| = ρ/|x|; u² = ur²·e² along the ray
    const double gauss = std::exp(-k.abst * ur * ur);
    cd w;
    if (Kind == 1) w = (k.two_ax * (ur * ur) * gauss) * mul(k.e, k.e);
    else w = s * gauss;
    return mul(mul(k.e, w), phi_pos(k.sel, r, k.r1, k.r2));
}

// Integrand of the Gaussian sum in ρ = r − 1/2 (x > 0): the sum supplies exp(−t·ρ²/x² − Q·ρ), the caller
// multiplies by exp(−Q/2).
template <int Kind>
cd gauss_phi(cd rho, void *ud) {
    const KernelCtx &k = *static_cast<const KernelCtx *>(ud);
    const cd gh = g_hat(k, 0.5 + rho);
    if (Kind == 1) {
        const cd u = rho * k.xinv;
        return mul(k.two_ax * mul(u, u), gh);  // x > 0 here
    }
    return gh;
}

// ---- the lifted segment 0 <= r <= 1/2 and the partition of unity ----

// Point z(r) = r + i·w(r) of the path and dz/dr. The lift w keeps both ends fixed and has the sign of Im t,
// so that the Gaussian exp(−t(z − 1/2)²/x²) gains the decay exp(−2|Im t|·w·(1/2 − r)/x²) between them.
// With a = r/β, b = (1/2 − r)/β and q = ((1 + a²)(1 + b²))^(−1/2): w = σ·β·s(a)·s(b) = σ·β·a·b·q, and
// w' = σ·(s(b)·s'(a) − s(a)·s'(b)) = σ·q³·(b − a)·(1 + a² + a·b + b²) (b³ − a³ factored, so that the zero
// of w' at r = 1/4 costs no cancellation): one square root and one division per node. z and dz are formed
// from r itself (never tabulated): near r = 0 the integrand has the singularity of g at z = 0, where z
// must carry its full relative accuracy, and dz must stay the derivative of this z.
inline void lifted(double sigma, double r, cd *z, cd *dz) {
    const double a = r * kInvBeta, b = (0.5 - r) * kInvBeta;  // exact: 1/β = 16
    const double a2 = a * a, b2 = b * b;
    const double q = 1.0 / std::sqrt((1.0 + a2) * (1.0 + b2));
    *z = cd(r, sigma * kBeta * a * b * q);
    *dz = cd(1.0, sigma * (q * q * q) * ((b - a) * (1.0 + a2 + a * b + b2)));
}

// erf(κ·(1/4 − z(r))) on the upper path in the cell variable u = 128·r − (2j + 1), which is exact (128·r
// is, and so is its difference from the odd integer beside it); 0 <= r <= 1/2. Σ_k a_k·u^k by Estrin's
// scheme on the powers u², u⁴, u⁸: a dependency chain of four multiply-adds instead of Horner's fourteen,
// with the same accuracy for |u| <= 1 and decreasing coefficients; real and imaginary parts side by side.
inline cd lifted_erf_upper(double r) {
    const double v = 128.0 * r;
    int j = static_cast<int>(0.5 * v);
    if (j > kErfCells - 1) j = kErfCells - 1;  // r = 1/2 closes the last cell
    const double u = v - (2 * j + 1);
    const double *a = LIFTED_ERF_C + 2 * kErfCoefs * j;
    const double u2 = u * u, u4 = u2 * u2, u8 = u4 * u4;
    double p[16];  // pairs (re, im): a_(2i) + a_(2i+1)·u, i = 0..6, and a_14
    for (int i = 0; i < 7; ++i) {
        p[2 * i] = a[4 * i] + a[4 * i + 2] * u;
        p[2 * i + 1] = a[4 * i + 1] + a[4 * i + 3] * u;
    }
    p[14] = a[28];
    p[15] = a[29];
    double q[8];  // p_(2i) + p_(2i+1)·u²
    for (int i = 0; i < 4; ++i) {
        q[2 * i] = p[4 * i] + p[4 * i + 2] * u2;
        q[2 * i + 1] = p[4 * i + 1] + p[4 * i + 3] * u2;
    }
    const double lo_re = q[0] + q[2] * u4, lo_im = q[1] + q[3] * u4;
    const double hi_re = q[4] + q[6] * u4, hi_im = q[5] + q[7] * u4;
    return cd(lo_re + hi_re * u8, lo_im + hi_im * u8);
}

// Φ·e^E (far part) or (1 − Φ)·e^E (near part) for the partition Φ(z) = (1 + erf(a))/2, a = κ·(1/4 − z),
// ≈ 1 near r = 0 and ≈ 0 near r = 1/2. Φ depends on r and the side of the lift alone, so it comes from the
// table (the lower path is the mirror image of the upper one, and erf(conj a) = conj erf(a)); a partition
// needs Φ to absolute accuracy only (near part + far part = the whole at every node).
template <bool Far>
inline cd part_times_exp(const KernelCtx &k, double r, cd E) {
    const cd up = lifted_erf_upper(r);
    const cd e(up.real(), k.sigma * up.imag());
    return mul(Far ? 0.5 * (1.0 + e) : 0.5 * (1.0 - e), urq::expc(E));
}

// 1/√(π·z) for Re z > 0 (the open segment): √z = (h, y/(2h)) with h = √((|z| + x)/2), free of cancellation
// for x > 0, and 1/√z = conj(√z)/|z|, so that one division serves both parts. |z|² neither overflows
// (|z| <= 1) nor underflows (the nodes nearest to r = 0 lie far above 1e-150).
inline cd inv_sqrt_pi_z(cd z) {
    const double x = z.real(), y = z.imag();
    const double a = std::sqrt(x * x + y * y);
    const double h2 = 0.5 * (a + x);
    const double q = kInvSqrtPi / (a * std::sqrt(h2));
    return cd(h2 * q, -0.5 * y * q);
}

// Integrand on the path with the part Φ (far) or 1 − Φ (near). The Gaussian exp(−t·u²) of the weight and
// the exponential exp(−z·Q) of g (and that of K0x for two roots) are taken as one exponential per node.
template <int Kind, bool Far>
cd segment(double r, void *ud) {
    const KernelCtx &k = *static_cast<const KernelCtx *>(ud);
    cd z, dz;
    lifted(k.sigma, r, &z, &dz);
    const cd u = (z - 0.5) * k.xinv;
    const cd u2 = mul(u, u);
    cd E = -mul(k.t, u2) - mul(z, k.Q), gh;
    if (k.sel == 1) {
        gh = inv_sqrt_pi_z(z);
    } else {
        // g_hat = K0x(ζ)/π = m·e^shift/π, the exponential joining E.
        cd shift;
        gh = kInvPi * urq_k0x_split(mul(z, k.half_dr), &shift);
        E += shift;
    }
    const cd pe = part_times_exp<Far>(k, r, E);
    const cd w = Kind == 1 ? mul(k.two_ax * u2, pe) : (k.x > 0 ? pe : -pe);
    return mul(mul(w, gh), dz);
}

// The continuation to r < 0 on the ray r = −ρ·e (two roots only; no partition there).
// Here g−(r) = exp(−r·r1)·K0x(−r·(r2 − r1)/2)/π: its exponentials and the Gaussian of the weight are taken
// as one.
template <int Kind>
cd ray_neg(double rho, void *ud) {
    const KernelCtx &k = *static_cast<const KernelCtx *>(ud);
    if (k.sel == 1) return cd(0.0, 0.0);
    const cd r = -rho * k.e;
    const cd u = (r - 0.5) * k.xinv;
    const cd u2 = mul(u, u);
    cd shift;
    // −r·(r2 − r1)/2 = ρ·e·(r2 − r1)/2
    const cd m = urq_k0x_split(rho * k.e_half_dr, &shift);
    const cd e = urq::expc(shift - mul(k.t, u2) - mul(r, k.r1));
    const cd w = Kind == 1 ? mul(k.two_ax * u2, e) : (k.x > 0 ? e : -e);
    return mul(k.e, mul(w, kInvPi * m));
}

// Σ w_i·F(lo + (hi − lo)·x_i)·(hi − lo) with the order-n rule (n already scaled by the node factor);
// `reverse` maps the nodes to hi − (hi − lo)·x_i instead. NaN when the order is outside the rule cache.
// The integrand is a template argument so that its body is compiled into the loop.
template <cd (*F)(double, void *)>
cd panel(void *ud, double lo, double hi, int n, bool reverse) {
    const double *w = nullptr;
    const double *xs = urq_rule(n, &w);
    if (xs == nullptr || w == nullptr) return urq::nan_c();
    const double len = hi - lo;
    const double base = reverse ? hi : lo, step = reverse ? -len : len;
    double sr = 0.0, si = 0.0;
    for (int i = 0; i < n; ++i) {
        const cd v = F(base + step * xs[i], ud);
        sr += w[i] * v.real();
        si += w[i] * v.imag();
    }
    return cd(sr * len, si * len);
}

cd rayint(urq_ray_fn f, void *ud, double X, double a, int n1, int nmin, int p, double nu, int nodefac) {
    cd out;
    urq_rayint_nf(&out, f, ud, X, a, n1, nmin, p, nu, nodefac);
    return out;
}

void fill_ctx(KernelCtx *k, int sel, cd t, double x, cd r1, cd r2) {
    k->sel = sel;
    k->t = t;
    k->r1 = r1;
    k->r2 = r2;
    k->harg = 0.5 * std::arg(t);
    k->e = urq::half_turn(t);
    k->Q = sel == 1 ? r1 : r2;
    k->x = x;
    k->abst = std::abs(t);
    k->aimt = std::fabs(t.imag());
    k->sigma = t.imag() >= 0 ? 1.0 : -1.0;
    k->xinv = 1.0 / x;
    k->two_ax = 2.0 / std::fabs(x);
    k->half_dr = 0.5 * (r2 - r1);
    k->e_half_dr = k->e * k->half_dr;
}

template <int Kind>
void kernel(int sel, cd t, double x, cd r1, cd r2, cd R, int mode, double b, int nodefac, cd *near, cd *far) {
    *near = 0.0;
    *far = 0.0;
    KernelCtx k;
    fill_ctx(&k, sel, t, x, r1, r2);
    void *ud = &k;

    if (x == 0.0) {
        // u-integral in closed form: ∫ 2u²·exp(−t·u²) du = (√π/2)·t^(−3/2); only r = 1/2 remains.
        if (mode == 2) return;
        if (Kind == 1) *near = kSqrtPiHalf * std::pow(t, -1.5) * phi_pos(sel, cd(0.5, 0.0), r1, r2);
        else urq_psi_half_nf(near, sel, &r1, &r2, &R, nodefac);
        return;
    }
    if (Kind == 2 && mode != 2) urq_psi_half_nf(near, sel, &r1, &r2, &R, nodefac);

    const double ax = std::fabs(x);
    if (x > 0 || urq_c0_far_negligible(t.real(), x)) {
        // Everything lies near r = 1/2: there is no far part.
        if (mode == 2) {
            *near = 0.0;
            return;
        }
        const cd pm = sel == 1 ? r1 : 0.5 * (r2 - r1);
        const double F = 1.0 / (std::abs(pm) + 2.0);
        double rhomax;
        if (x > 0) {
            if (!urq_ray_ok(&k.Q, &k.e, x, k.abst)) {
                // The straight ray would climb or turn too fast: steepest descent through the saddle.
                cd g;
                urq_gaussexp_nf(&g, gauss_phi<Kind>, ud, &t, x, &k.Q, F, 0, 1, nodefac);
                *near += g * std::exp(-0.5 * k.Q);
                return;
            }
            rhomax = ax * std::sqrt(60.0 / k.abst);  // exp(−|t|ρ²/x²) = e^(−60)
        } else {
            rhomax = std::fmin(0.5, ax * std::sqrt(60.0 / k.abst));
        }
        *near += rayint(ray_half<Kind>, ud, rhomax, F, 48, 32, 1, std::fabs((k.Q * k.e).imag()), nodefac);
        return;
    }

    // x < 0 with the far part present: the lifted segment, cut by the partition.
    if (mode != 2) {
        // The lift makes the near part fall to e^(−60) within u0 of r = 1/2 (the lift reaches about 0.95
        // of its full slope there); the rest of the segment gets a coarser panel.
        const double u0 = k.aimt == 0.0 ? 0.5 : std::fmin(ax * std::sqrt(60.0 / (1.9 * k.aimt)), 0.5);
        *near += panel<segment<Kind, false>>(ud, 0.5 - u0, 0.5, urq_scaled_order(64, nodefac), true);
        if (u0 < 0.5) *near += panel<segment<Kind, false>>(ud, 0.0, 0.5 - u0, urq_scaled_order(48, nodefac), true);
        if (mode == 1) return;
    }

    // Far part: after removal of exp(−t/(4x²)) it falls like exp(−0.95·|Im t|·r/x²) from r = 0.
    const double m = k.aimt == 0.0 ? 0.5 : std::fmin(60.0 * x * x / (0.95 * k.aimt), 0.5);
    const double l = m / 8.0;
    cd s = panel<segment<Kind, true>>(ud, l, m, urq_scaled_order(64, nodefac), false);
    cd o;
    urq_origin_int(&o, segment<Kind, true>, ud, l, b, nodefac);
    s += o;
    if (m < 0.5) s += panel<segment<Kind, true>>(ud, m, 0.5, urq_scaled_order(48, nodefac), false);

    if (sel == 2) {
        // ∫ from −∞ to 0 turned onto r = −ρ·e: the Gaussian gives exp(−O·ρ/x²), O = |t|·cos(arg(t)/2).
        const cd M = 0.5 * (r2 - 3.0 * r1);
        const double rhoM = (k.e * M).real();
        const double O = k.abst * std::cos(k.harg);
        double rhomax = std::fmin(60.0 * x * x / O, ax * std::sqrt(60.0 / k.abst));
        if (rhoM > 0) rhomax = std::fmin(rhomax, 60.0 / rhoM);
        const double nu = k.abst * std::fabs(std::sin(k.harg)) / (x * x) + std::fabs((r1 * k.e).imag());
        // The scale of the first panel; when ρ_M cancels the Gaussian rate the ray is taken in one panel.
        // Far below 0 in x the Gaussian rate O/x² fades and g− decays only at a rate of ~1 along the ray
        // while it turns by |Im(r1·e)| ~ √|t| radians per unit: the first panel, 8 scales long with 64 nodes
        // graded as s⁴, then holds at most 8 radians (with the rate alone it held ~170 at |t| = 500, and
        // the far part was off by 1e-2 at x = −1000, by 1e-7 at x = −20).
        const double rate = O / (x * x) + rhoM;
        double a = rate > 0 ? 1.0 / rate : rhomax / 8.0;
        if (nu > 0) a = std::fmin(a, 1.0 / nu);
        s += rayint(ray_neg<Kind>, ud, rhomax, a, 64, 32, 4, nu, nodefac);
    }
    *far = s;
}

}  // namespace

urq_complex urq_c0_lifted_erf(double r, double sigma) {
    const double side = sigma < 0 ? -1.0 : 1.0;
    if (!(r >= 0.0 && r <= 0.5)) {
        cd z, dz;
        lifted(side, r, &z, &dz);
        return urq_erf_strip(kKappa * (0.25 - z));
    }
    const cd up = lifted_erf_upper(r);
    return cd(up.real(), side * up.imag());
}

void urq_c0_density_kernel(int sel, urq_complex t, double x, urq_complex r1, urq_complex r2, int mode,
                           double b, int nodefac, urq_complex *near, urq_complex *far) {
    kernel<1>(sel, t, x, r1, r2, cd(0.0, 0.0), mode, b, nodefac, near, far);
}

void urq_c0_cdf_kernel(int sel, urq_complex t, double x, urq_complex r1, urq_complex r2, urq_complex R,
                       int mode, double b, int nodefac, urq_complex *near, urq_complex *far) {
    kernel<2>(sel, t, x, r1, r2, R, mode, b, nodefac, near, far);
}
