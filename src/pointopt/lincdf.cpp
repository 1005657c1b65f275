// Distribution function of L = A − a·B (cases DK and DG, zero start), and of B = ∫J² in case DK, by
// Gil-Pelaez inversion: P(L < b) = 1/2 − (1/π)∫_0^∞ Im(e^{−iub}·φ(u))/u du, with the trapezoid rule in
// v = asinh(u) on N + 1 nodes up to umax. φ is computed once per call (in parallel over blocks of nodes,
// phases unwrapped serially along the nodes) and each point b then costs N + 1 sines and cosines.
// Small tails (the upper one above the mean + 1 sd, the lower one below the mean) come instead from the
// inversion line Re s = σ of the moment generating function through its saddle point (tilted_tail),
// which keeps their relative accuracy down to 1e-300.
// Points beyond 60 standard deviations of L take the limit 0 or 1, points below the support 0; a law the
// nodes cannot carry gives NaN, with its reason in the message buffer and status 0. Null options fit the
// node set to the law's standard deviation (kSdLo).
// Measured against mpmath series (∫W², the Brownian-bridge law of case DG at cbar = 0): 8e-16 near the
// bulk; the far tail (beyond 12 sd) is summed on a second node set of a quarter of the step (kTailSd).
// With a ≈ 0 the slowly decaying φ has its tail beyond umax along a ray (ray_tail): a = 0 against the
// closed form to 1.5e-14 (tests/engine/test_pointopt.cpp). Over c = 2 … −1000 the
// mean and variance recovered from F match the closed forms to 6e-11 (tests/engine/test_pointopt_range.cpp).
#include "core/failure.h"
#include "core/request.h"
#include "parallel/parallel.h"
#include "pointopt/pointopt.h"
#include "special/special.h"
#include "transform/transform.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <new>
#include <vector>

namespace {

using cplx = std::complex<double>;

using urq::kLog2;
using urq::kPi;
using urq::kTwoPi;
// The node u_0 = 0 of the v grid, where the integrand Im(e^{−iub}φ)/u is a 0/0 limit, is moved to a
// point where φ is 1 to within 1e-7 and the quotient is evaluated without loss.
constexpr double kFirstNode = 1e-7;

const char *const kOptsMsg = "N must be a positive integer and umax a positive number";
// The reasons for a law answered NaN (status 0), written into the message buffer.
const char *const kTooWideMsg = "the law is beyond the node sets of the inversion";
const char *const kUnresolvedMsg = "the nodes of the inversion do not carry the law";

// The default node set: N = 60000 steps in v = asinh u up to umax = 4000.
constexpr int kDefaultN = 60000;
constexpr double kDefaultUmax = 4000.0;
// Null options choose the node set from the standard deviation sd of L (urq_lin_law_sd). Laws with sd in
// [kSdLo, kSdHi] keep the default nodes. A narrower law is inverted on the default nodes in the variable
// scale·u with scale = sd/kSdLo, i.e. as if its sd were kSdLo: umax becomes 4000·kSdLo/sd, 200 standard
// deviations in units of the law. A wider law keeps umax = 4000 and the step in v, and starts the sinh
// spacing on its own scale (v = asinh(scale·u), scale = sd/kSdHi): the nodes near u = 0 then resolve
// e^{−iub} over the whole law, and N grows only like log(sd).
constexpr double kSdLo = 0.05;
constexpr double kSdHi = 10.0;
// Beyond this sd (∫J² near c = 14) N passes 4·60000 and Dk is 2e^{−2c} to rounding near u = 0.
constexpr double kSdMax = 1e11;

// i·z, exactly (no products with the zero parts).
inline cplx times_i(cplx z) { return cplx(-z.imag(), z.real()); }

// (1 − e^{−2μ})/μ without cancellation at small |μ|: −E/μ with E = e^{−2μ} − 1 from the complex expm1.
// Returns E through em1 as well.
inline cplx one_minus_e2_over_mu(cplx mu, cplx *em1) {
    const cplx e = urq::expm1c(-2.0 * mu);
    *em1 = e;
    // Below |μ| = 1e-6 the two-term series 2 − 2μ is exact to double precision (next term 4μ²/3).
    if (std::abs(mu) < 1e-6) return 2.0 - 2.0 * mu;
    return -e / mu;
}

// Case DK at u: the bracket Dk = 1 + e^{−2μ} − (c + is)(1 − e^{−2μ})/μ of
// cosh μ − (c + is)·sinh μ/μ = (e^μ/2)·Dk, with t = −i·a·u and s = u for L, t = i·u and s = 0 for B.
// logpart = μ − log 2, dpart = Dk. For c > 0 the two terms 1 and c/μ nearly cancel at small u (Dk(0) is
// 2e^{−2c}), so Dk is formed there as (1 − e^{−2μ})/μ·(μ − c − is) + 2e^{−2μ} with μ − c = −2t/(μ + c):
// full relative accuracy for every c > 0, where the first form loses a factor e^{2c} of digits.
// u may be complex (the ray of the tail, see ray_tail): t and s are then its analytic continuations.
void dk_pieces(const urq_lin *s, cplx u, cplx *logpart, cplx *dpart) {
    const cplx t = s->vflag ? times_i(u) : times_i(u) * (-s->a);
    const cplx isv = s->vflag ? cplx(0.0, 0.0) : times_i(u);  // i·s
    const cplx mu = std::sqrt(cplx(s->c * s->c, 0.0) - 2.0 * t);
    cplx em1;
    const cplx q = one_minus_e2_over_mu(mu, &em1);
    if (s->c > 0.0)
        *dpart = q * (-2.0 * t / (mu + s->c) - isv) + 2.0 * std::exp(-2.0 * mu);
    else
        *dpart = 2.0 + em1 - (s->c + isv) * q;
    *logpart = mu - kLog2;
}

// 1 − λ of the GLS weight λ = (1 − cbar)/(cbar²/3 + 1 − cbar), formed without the cancellation of 1 − λ
// (which is cbar²/3 to first order: at cbar = −1e-8 the difference 1 − λ is all rounding).
double one_minus_lam(double cbar) {
    const double q = cbar * cbar / 3.0;
    return q / (q + 1.0 - cbar);
}

// Case DG at u: t = −i·a·u (i·u for B alone), the GLS matrices at the caller's cbar (weight lam),
// D1 = cosh μ·det N and D2 = 1 − iu(1 − λ)²·eᵀMN⁻¹e, e = (1, 0, −3): det(N − iu·P·M) = D1/cosh μ·D2 for the
// rank-one P of GLS detrending (the square of the detrended end point, 2A + 1; D2 = 1 for B alone).
// logpart = log D1 (principal), dpart = D2. u may be complex, as in dk_pieces.
void dg_pieces(const urq_lin *s, cplx u, double lam, cplx *logpart, cplx *dpart) {
    const cplx t = s->vflag ? times_i(u) : times_i(u) * (-s->a);
    urq_girs g;
    urq_girsanov(4, s->c, t, &g);
    const cplx *m = g.mmat;
    const double oml = one_minus_lam(s->cbar);
    const double l2 = lam * lam, oml2 = oml * (1.0 + lam);  // λ², 1 − λ²
    // K(cbar) = [[c + (2λ²/3)t, 0, −2λ²t], [0, 0, 0], [−2λ²t, 0, −6(1 − λ²)t]]; N = I − K·M.
    const cplx k00 = s->c + (2.0 * l2 / 3.0) * t, k02 = -2.0 * l2 * t, k22 = -6.0 * oml2 * t;
    cplx nm[9];
    for (int j = 0; j < 3; ++j) {
        nm[j] = (j == 0 ? 1.0 : 0.0) - (k00 * m[j] + k02 * m[6 + j]);
        nm[3 + j] = (j == 1 ? 1.0 : 0.0);
        nm[6 + j] = (j == 2 ? 1.0 : 0.0) - (k02 * m[j] + k22 * m[6 + j]);
    }
    cplx det;
    const cplx emy = urq_gls_lemma(m, nm, &det);
    *dpart = s->vflag ? cplx(1.0, 0.0) : 1.0 - times_i(u) * (oml * oml) * emy / det;
    *logpart = g.lcosh + std::log(det);
}

// The principal phases of the pieces: arg Dk (DK); arg D1 reduced to [−π, π] and arg D2 (DG).
void principal_phases(int model, cplx logpart, cplx dpart, double *phase1, double *phase2) {
    if (model == 1) {
        *phase1 = std::arg(dpart);
        *phase2 = 0.0;
    } else {
        *phase1 = std::remainder(logpart.imag(), kTwoPi);
        *phase2 = std::arg(dpart);
    }
}

// log ψ(u), ψ(u) = e^{iu·shift}φ(u) the characteristic function of L + shift (shift 1/2 for L, 0 for B),
// from the pieces at u and their continuous phases. φ carries the factor e^{−iu/2} of the −1/2 in A; it is
// left out here and the sums take e^{−iu(b + 1/2)} instead, so that the phase u·(b + 1/2) is formed from
// b + 1/2, exact near the lower end −1/2 of the support: a narrow law there (case DG near cbar = 0, whose
// standard deviation goes like cbar²) needs nodes u of order 1/sd, where u·b and u/2 apart would lose
// the digits of their difference.
cplx log_phi(const urq_lin *s, cplx logpart, cplx dpart, double phase1, double phase2) {
    if (s->model == 1) return -0.5 * s->c - 0.5 * (std::log(std::abs(dpart)) + logpart + cplx(0.0, phase1));
    // exp(−c/2)·|D1|^{−1/2}e^{−i·phase1/2}·|D2|^{−1/2}e^{−i·phase2/2}, in one exponential.
    const double re = -0.5 * s->c - 0.5 * (logpart.real() + std::log(std::abs(dpart)));
    const double im = -0.5 * (phase1 + phase2);
    return cplx(re, im);
}

void node_pieces(const urq_lin *s, cplx u, double lam, cplx *logpart, cplx *dpart) {
    if (s->model == 1)
        dk_pieces(s, u, logpart, dpart);
    else
        dg_pieces(s, u, lam, logpart, dpart);
}

void block_range(const urq_lin *s, int blk, int *k0, int *k1) {
    *k0 = blk * URQ_LIN_BLOCK;
    const int e = *k0 + URQ_LIN_BLOCK;
    *k1 = e < s->nnode ? e : s->nnode;
}

// First pass over one block: nodes, weights and the principal-phase pieces of φ. The nodes are
// u_k = sinh(v_k)/scale: the trapezoid rule in v = asinh(scale·u).
void first_pass(urq_lin *s, double lam, int blk) {
    int k0, k1;
    block_range(s, blk, &k0, &k1);
    for (int k = k0; k < k1; ++k) {
        const double v = k * s->dv;
        if (k == 0) {
            s->u[0] = kFirstNode / s->scale;
            s->w[0] = 0.5 * s->dv / s->scale;
        } else {
            s->u[k] = std::sinh(v) / s->scale;
            s->w[k] = s->dv * std::cosh(v) / s->scale;
        }
        node_pieces(s, s->u[k], lam, &s->logpart[k], &s->dpart[k]);
        principal_phases(s->model, s->logpart[k], s->dpart[k], &s->phase1[k], &s->phase2[k]);
    }
}

// Second pass over one block: φ_k from the unwrapped phases.
void second_pass(urq_lin *s, int blk) {
    int k0, k1;
    block_range(s, blk, &k0, &k1);
    for (int k = k0; k < k1; ++k)
        s->phi[k] = std::exp(log_phi(s, s->logpart[k], s->dpart[k], s->phase1[k], s->phase2[k]));
}

// Mean and standard deviation of L from φ near 0, where log φ(u) = i·m·u − sd²u²/2 + O(u³): m from the
// phase at u_0 = 1e-7, sd from log|φ| at the last node below 1% of u_e, the first node where |φ| < 1/e
// (about √2/sd; the neglected cumulant terms are then below 1e-3 relative). No estimate (sd NaN) when
// |φ| never falls below 1/e, when φ is not finite there, or when log|φ| is too small to carry digits.
//
// Then whether the node set resolves the law at all; only a law it plainly cannot carry is refused (its
// points NaN), the others keep their values with the degradation described here. The integral is cut at
// umax; the part left out is about |φ(umax)|/(π·umax·sd) (φ still oscillates against e^{−iub} on the
// scale 1/sd). Above 3e-3 the law is too narrow for umax: ∫J² for c below about −90 with the default
// nodes (at c = −100 the estimate is 4e-3 and the error 1.5e-3; at c = −60 5e-6 and 2e-6); a ≈ 0, whose
// φ decays only like u^{−1/2}, stays below (2e-3 at c = −30, error 3e-3 at the singular point −1/2).
// A law whose φ falls to 1/e within the first few nodes (sd·Δv > 0.1: ∫J² for c above about 5.5) is too
// wide for the spacing: at sd·Δv = 0.24 the values are garbage, at 0.05 the error is 1e-4. Measured
// against 1.5e6 nodes to umax = 4e4.
constexpr double kRayFrom = 1e-13;  // |φ(umax)| above which the ray is added
// |φ| beyond the node whose step stops resolving e^{−iub} at 60 sd, above which the ray is taken although
// the law is not refused as aliased: ∫J² and A + 2.5B at c = 1 (3e-4 and 8e-4 there) then recover their
// variance from F to 3e-9 relative, as on the ray, and their far tails no longer fall between neighbours.
constexpr double kRayAlias = 1e-4;

void location_scale(urq_lin *s) {
    constexpr double kInvE = 0.36787944117144233;  // e^{-1}
    s->resolved = false;
    s->mean = std::arg(s->phi[0]) / s->u[0];  // of L + shift
    s->sd = std::numeric_limits<double>::quiet_NaN();
    int ke = -1;
    for (int k = 0; k < s->nnode; ++k) {
        const double m = std::abs(s->phi[k]);
        if (!std::isfinite(m)) return;
        if (m < kInvE) {
            ke = k;
            break;
        }
    }
    if (ke < 0) return;
    const double ue = s->u[ke];
    int ks = 0;
    while (ks + 1 < ke && s->u[ks + 1] <= 0.01 * ue) ++ks;
    const double lm = -std::log(std::abs(s->phi[ks]));
    if (!(lm > 1e-12) || !std::isfinite(s->mean)) return;
    s->sd = std::sqrt(2.0 * lm) / s->u[ks];
    const double umax = s->u[s->nnode - 1];
    const double cut = std::abs(s->phi[s->nnode - 1]) / (kPi * umax * s->sd);
    // Aliasing. The trapezoid rule resolves e^{−iub} for |b − mean| up to K standard deviations only as
    // long as the local step u_{k+1} − u_k stays below π/(K·sd). A law whose φ is still sizeable past that
    // node, yet decays fast further out, has two scales (∫J² and its combinations for c above about 1.5:
    // a spread of e^{2c}/c² and a fine structure on 1/c²); its sum is aliased. With K = 12, measured
    // against 8e6 nodes: |φ| there 2e-8, 9e-7, 2e-5, 1.5e-3 give errors 8e-14, 2e-11, 1e-9, 8e-7 (∫J² at
    // c = 1, 1.5, 2, 3) and 1e-7, 9e-5 give 2e-12, 1.5e-8 (a = −3.5 at c = 1, 2); refused above 3e-5. A φ
    // that still has |φ(umax)| > 1e-6 decays only algebraically (a ≈ 0), and its truncation dominates (see
    // above).
    // The same at K = 60, the far-point distance: above 1e-3 there (∫J² for c above about 1.5, with
    // 5.6e-3 at c = 2, where F then falls by 6e-6 between neighbours at 40 sd) the far tail is aliased.
    const double step12 = kPi / (12.0 * s->sd), step60 = kPi / (URQ_LIN_FAR * s->sd);
    double alias12 = 0.0, alias60 = 0.0;
    for (int k = s->nnode - 2; k >= 1 && s->u[k + 1] - s->u[k] > step60; --k) {
        const double m = std::abs(s->phi[k]);
        alias60 = std::max(alias60, m);
        if (s->u[k + 1] - s->u[k] > step12) alias12 = std::max(alias12, m);
    }
    s->aliased = (alias12 > 3e-5 || alias60 > 1e-3) && std::abs(s->phi[s->nnode - 1]) < 1e-6;
    // A φ not decayed by umax gets its tail along the ray (null options, see ray_tail): no cut then. So
    // does an aliased law: the sums then stop at the node where the step still resolves e^{−iux}
    // (ray_sum), and the ray, on which e^{−iux} decays, carries the rest of the integral whatever the node
    // spacing beyond. Measured for ∫J² at c = 2 and 4 and A + B at c = 1 against 16 and 32 times finer
    // nodes: 1e-14 within 8 sd, 3e-13 at 20 sd, where the finer nodes are themselves aliased at c = 4.
    s->ray = s->fitted && (std::abs(s->phi[s->nnode - 1]) > kRayFrom || s->aliased || alias60 > kRayAlias);
    s->resolved = (s->ray || cut <= 3e-3) && s->sd * s->dv / s->scale <= 0.1;
}

// Σ_k w_k·Im(e^{−iu_k·x}ψ_k)/u_k over one block, x = b + shift.
double block_sum(const urq_lin *s, double b, int blk) {
    int k0, k1;
    block_range(s, blk, &k0, &k1);
    double acc = 0.0;
    for (int k = k0; k < k1; ++k) {
        const double ub = s->u[k] * b;
        acc += s->w[k] * (std::cos(ub) * s->phi[k].imag() - std::sin(ub) * s->phi[k].real()) / s->u[k];
    }
    return acc;
}

// The tail of a φ not decayed by umax (a ≈ 0: φ of A = (J(1)² − 1)/2, a scaled chi-square, decays only
// like u^{−1/2}, and A − aB keeps that decay up to u of order 1/|a|; cut at umax it would leave an error of
// order |φ(U)|/(π·U·(b + 1/2)), 1e-5 for case DK at c = −5). L is a quadratic form of a Gaussian process,
// so φ is analytic off the imaginary axis, and ∫_U^∞ e^{−iux}ψ(u)/u du (x = b + shift) is taken along the
// ray u = U + r·e^{∓iθ} (θ = π/4, downwards for x > 0, upwards for x < 0), where e^{−iux} decays like
// e^{−r|x|sin θ}; the angle keeps the ray clear of the singularities on the imaginary axis. In ρ =
// r|x|sin θ the integrand is e^{−ρ} times a function smooth on the scale U|x| near ρ = 0: Gauss–Legendre
// panels of 16 nodes, the first of width min(1, U|x|)/4 and each next twice as wide (at most 8), up to
// ρ = 46 (e^{−46} = 1e-20). The phases of the square roots are followed from their continuous values at
// u = U along the nodes in order. Measured against the closed form P(J(1)² < 2b + 1) of a = 0: below 1e-14
// (tests/engine/test_pointopt.cpp).
constexpr double kRayAngle = 0.7853981633974483;
constexpr double kRayEnd = 46.0;
constexpr int kRayOrder = 16;

// log ψ at a complex node w, its phases followed from the previous node's (*p1, *p2) (the paths off the
// real nodes: the ray and the tilted line).
cplx tracked_log_psi(const urq_lin *s, cplx w, double lam, double *p1, double *p2) {
    cplx lp, dp;
    double ph1, ph2;
    node_pieces(s, w, lam, &lp, &dp);
    principal_phases(s->model, lp, dp, &ph1, &ph2);
    *p1 = urq::phase_next(ph1, *p1);
    if (s->model == 4) *p2 = urq::phase_next(ph2, *p2);
    return log_phi(s, lp, dp, *p1, *p2);
}

double ray_tail(const urq_lin *s, double x, int last) {
    const double *w = nullptr;
    const double *nodes = urq_rule(kRayOrder, &w);
    if (!nodes) return std::numeric_limits<double>::quiet_NaN();
    const double U = s->u[last];
    const double lam = s->model == 4 ? urq_lam_gls(s->cbar) : 0.0;
    const double sg = x > 0.0 ? 1.0 : -1.0;
    const cplx dir(std::cos(kRayAngle), -sg * std::sin(kRayAngle));
    const double rate = std::fabs(x) * std::sin(kRayAngle);
    double p1 = s->phase1[last], p2 = s->phase2[last];
    cplx acc = 0.0;
    double lo = 0.0, h = 0.25 * std::min(1.0, U * std::fabs(x));
    while (lo < kRayEnd) {
        cplx panel = 0.0;
        for (int i = 0; i < kRayOrder; ++i) {
            const double r = (lo + h * nodes[i]) / rate;
            const cplx u = U + r * dir;
            // e^{−i(u − U)x}ψ(u)/u; the factor e^{−iUx} is applied once below.
            const cplx f = std::exp(tracked_log_psi(s, u, lam, &p1, &p2) - times_i(r * dir) * x) / u;
            panel += w[i] * f;
        }
        acc += panel * h;
        lo += h;
        h = std::min(2.0 * h, 8.0);
    }
    const double ux = U * x;
    const cplx e(std::cos(ux), -std::sin(ux));
    return (e * acc * dir / rate).imag();
}

// The sum of a law with the ray: the trapezoid rule in v up to the node k_s where the step resolves
// e^{−iux} finely (Δu·|x| ≤ kRayStep, or the last node), closed there by Gregory's end correction of order
// 6 in the backward differences of the integrand in v, then the ray from u_{k_s}. The trapezoid rule alone
// is spectrally accurate inside the line, but its cut end leaves the Euler–Maclaurin term
// dv²/12·∂_v(integrand), which for Δu·|x| near 1 at the end is 1e-7; with the step at 0.1 the neglected
// Gregory term is about dv·0.009·0.1⁷·|ψ|, below 1e-14.
constexpr double kRayStep = 0.1;
constexpr double kGregory[6] = {1.0 / 12.0, 1.0 / 24.0, 19.0 / 720.0, 3.0 / 160.0, 863.0 / 60480.0, 275.0 / 24192.0};

double ray_sum(const urq_lin *s, double x) {
    // Below 1e-290 the ray's length 46/(|x| sin θ) would overflow (x denormal); F there is F(0) to far
    // below rounding, and x = 0 is summed as such.
    if (std::fabs(x) < 1e-290) x = 0.0;
    const int last = s->nnode - 1;
    int ks = 7;
    while (ks < last && (s->u[ks + 1] - s->u[ks]) * std::fabs(x) <= kRayStep) ++ks;
    auto term = [&](int k) {
        const double ux = s->u[k] * x;
        return (std::cos(ux) * s->phi[k].imag() - std::sin(ux) * s->phi[k].real()) / s->u[k];
    };
    double sum = 0.0;
    for (int k = 0; k < ks; ++k) sum += s->w[k] * term(k);
    sum += 0.5 * s->w[ks] * term(ks);
    // The integrand in v at the last 7 nodes (all of full weight: k_s ≥ 7), and its backward differences.
    double g[7];
    for (int j = 0; j < 7; ++j) g[j] = s->w[ks - 6 + j] / s->dv * term(ks - 6 + j);
    for (int order = 1; order <= 6; ++order) {
        for (int j = 6; j >= order; --j) g[j] -= g[j - 1];
        sum -= s->dv * kGregory[order - 1] * g[6];
    }
    if (x == 0.0) return sum;  // no decay along any ray: the cut sum stands (the lower end of the support)
    return sum + ray_tail(s, x, ks);
}

// ---- the upper tail by a tilted contour ----
//
// Q(x) = P(L + shift > x) = (1/π)·Im ∫_Γ ψ(w)e^{−iwx}/w dw with Γ the line Im w = −σ, 0 < σ < s₁, from
// w = −iσ to the right: in s = iw the inversion line Re s = σ of the moment generating function M(s) =
// ψ(−is) = E e^{s(L + shift)}, inside its strip of convergence (s₁ = 1/(2λ_max), its first singularity;
// ψ is analytic off the imaginary axis). Passing below the pole at w = 0 gives 1 − F, not 1/2 − F, and the
// integrand no longer cancels against itself: with σ at the saddle point of log M(σ) − σx − log σ its
// modulus is largest at w = −iσ, where it is M(σ)e^{−σx}/σ, of the size of Q itself, so the sum keeps the
// relative accuracy of Q however small Q is, where 1 − F is lost below 1e-15.
//
// The line is summed by 16-point Gauss–Legendre panels of width ℓ/2, ℓ = 1/√(d²/dσ² log M) the width of
// the saddle, until the integrand is below 1e-18 of its start (Gaussian decay, about 9ℓ) or, for a law
// whose ψ decays slowly (a near 0, or a large eigenvalue), up to 64ℓ; from there a ray at −45° as in
// ray_tail carries the rest, on which e^{−iwx} decays and ψ, far from the saddle, varies slowly.
// The phases start from the real positive M(σ) at w = −iσ and are followed along the nodes.
constexpr double kTiltFrom = 1.0;  // in sd above the mean: nearer, 1 − F is above 0.1 and as accurate
constexpr double kTiltFallback = 1e-4;  // the smallest 1 − F that stands in for a failed tilted tail
constexpr double kLogTiny = -745.2;     // log of the least positive double (4.9e-324)
constexpr double kTiltAgree = 1e-10;    // relative agreement of the two contours
constexpr double kTiltAbs = 1e-15;      // the absolute accuracy of the direct sums
constexpr int kTiltOrder = 16;
constexpr double kTiltWidth = 0.5;    // panel width in units of ℓ
constexpr double kTiltTurn = 64.0;    // where the line turns into the ray, in units of ℓ
constexpr double kTiltNegl = 1e-18;   // relative size of a panel that ends the line
constexpr double kTiltRayEnd = 60.0;  // the ray's end in ρ = r·x·sin θ

// log M(σ) = K(σ) for real σ > 0 from the pieces at w = −iσ; NaN outside the strip (where the product
// that M^{−2} is formed from is not positive).
double log_mgf(const urq_lin *s, double lam, double sigma) {
    cplx lp, dp;
    node_pieces(s, cplx(0.0, -sigma), lam, &lp, &dp);
    const cplx lr = lp + std::log(dp);  // log of e^μ·Dk/2 (DK) or of D1·D2 (DG), real and positive inside
    const double im = std::remainder(lr.imag(), kTwoPi);
    if (!std::isfinite(lr.real()) || std::fabs(im) > 1e-6) return std::numeric_limits<double>::quiet_NaN();
    return -0.5 * s->c - 0.5 * lr.real();
}

// The integral of tilted_tail on the line Im w = −σ, σ = side·τ (inside the strip), with panels of the
// saddle's width ℓ; the tail, or NaN.
double tilted_line(const urq_lin *s, double lam, double x, int side, double tau, double ell) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double sigma = side * tau;
    const double k0 = log_mgf(s, lam, sigma);
    if (!std::isfinite(k0)) return nan;
    // The start: phases making ψ real and positive at w = −iσ, taken a hair to the right of it. Inside
    // the strip μ² = c² − 2t may be negative at w = −iσ (for σ above c²/(2|a|)), on the cut of the
    // principal root, and every node of the line (u > 0) lies on one side of that cut: the pieces at the
    // start must be those of that side, or the root would change sign between the start and the first
    // node and the phases followed from it would be off by 2·Im μ.
    cplx lp, dp;
    node_pieces(s, cplx(1e-9 * ell, -sigma), lam, &lp, &dp);
    double p1, p2;
    principal_phases(s->model, lp, dp, &p1, &p2);
    if (s->model == 1)
        p1 -= kTwoPi * std::round((lp.imag() + p1) / kTwoPi);
    else
        p2 -= kTwoPi * std::round((p1 + p2) / kTwoPi);
    // log of the integrand at w, with its modulus at the start (the saddle) taken out.
    const double e0 = k0 - sigma * x - std::log(tau);
    auto logf = [&](cplx w) { return tracked_log_psi(s, w, lam, &p1, &p2) - times_i(w) * x - std::log(w) - e0; };
    const double *gw = nullptr;
    const double *gx = urq_rule(kTiltOrder, &gw);
    if (!gx) return nan;
    const double width = kTiltWidth * ell;
    cplx acc = 0.0;
    double u = 0.0;
    bool decayed = false;
    while (u < kTiltTurn * ell) {
        cplx panel = 0.0;
        double big = 0.0;
        for (int i = 0; i < kTiltOrder; ++i) {
            const cplx w(u + width * gx[i], -sigma);
            const cplx f = std::exp(logf(w));
            panel += gw[i] * f;
            big = std::max(big, std::abs(f));
        }
        acc += width * panel;
        u += width;
        if (big < kTiltNegl) {
            decayed = true;
            break;
        }
    }
    if (!decayed) {
        // The ray w = W + r·e^{−iπ/4} from W = u − iσ, in ρ = r·x·sin θ: panels from width 1/4, doubling up
        // to 8, to ρ = kTiltRayEnd.
        const cplx dir(std::cos(kRayAngle), -std::sin(kRayAngle));
        const double rate = x * std::sin(kRayAngle);
        const cplx W(u, -sigma);
        double lo2 = 0.0, hw = 0.25;
        while (lo2 < kTiltRayEnd) {
            cplx panel = 0.0;
            for (int i = 0; i < kTiltOrder; ++i) panel += gw[i] * std::exp(logf(W + (lo2 + hw * gx[i]) / rate * dir));
            acc += panel * (hw / rate) * dir;
            lo2 += hw;
            hw = std::min(2.0 * hw, 8.0);
        }
    }
    const double q = side * acc.imag() / kPi;
    if (!std::isfinite(q)) return nan;
    return q * std::exp(e0);
}

// Q(x) for x above the mean of L + shift (side +1), or F(x) for 0 < x below it (side −1: the line Im w =
// τ above the pole at w = 0, which passing gives −F); NaN when no saddle is found inside the strip.
double tilted_tail(const urq_lin *s, double x, int side, double *bound) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double lam = s->model == 4 ? urq_lam_gls(s->cbar) : 0.0;
    // In τ = |σ| > 0, σ = side·τ.
    auto mgf = [&](double t) { return log_mgf(s, lam, side * t); };
    // Chernoff: the tail is at most M(σ)e^{−σx} at every σ of the strip on its side, so once that is
    // below the least double the tail is 0 exactly (in the far tails the walk may then end where M
    // overflows, short of the saddle).
    // A bound counts only where the strip is checked to hold [0, σ] (M finite and positive at 64 points
    // along it): a jump of the walk over a pair of zeros of M^{−2} would otherwise go unseen.
    auto strip_holds = [&](double t) {
        for (int k = 1; k <= 64; ++k)
            if (!std::isfinite(mgf(t * k / 64.0))) return false;
        return true;
    };
    bool underflow = false;
    double least = 0.0, t_least = 0.0;  // the least log M(σ)e^{−σx} seen, and where
    *bound = 1.0;
    auto h = [&](double t) {
        const double chern = mgf(t) - side * t * x;
        if (chern < kLogTiny) underflow = true;
        if (chern < least) {
            least = chern;
            t_least = t;
        }
        return chern - std::log(t);
    };
    auto settle_bound = [&] {
        if (t_least > 0.0 && strip_holds(t_least)) *bound = std::exp(least);
    };
    // Bracket the minimum of the convex h by walking τ up from 1/(64 sd) with steps of at most τ and
    // 1/(4·d/dτ K(σ)) where that is positive. M^{−2} = Π_j(1 − 2λ_jσ) has its first zero at s₁, and 1/(2K'(σ)) = 1/Σ_j 2λ_j/(1 −
    // 2λ_jσ) is at most s₁ − σ when the λ_j are positive (a ≤ 0): the walk halves its distance to s₁ at
    // worst and never passes it, where a coarser one could land beyond a second zero, in the next
    // stretch where M^{−2} is positive again (those stretches are 0.07% of s₁ wide in case DK at c =
    // −200). Below 0 there is no zero when a ≤ 0. A point outside the strip (NaN) stands for +∞.
    // The differences of K stay well inside the strip: near the saddle the distance to s₁ is about
    // 1/(2x) in the far tail, so they take steps of τ/(1 + τ|x|) times a small factor.
    auto kprime = [&](double t) {
        const double d = 1e-7 * t / (1.0 + t * std::fabs(x));
        return (mgf(t + d) - mgf(t)) / d;
    };
    double s0 = 1.0 / (64.0 * s->sd), h0 = h(s0);
    if (!std::isfinite(h0)) return nan;
    double sm = 0.0;  // the point before s0 (h is +∞ at 0)
    double s1 = s0, h1 = h0;
    for (int k = 0; k < 4000 && !underflow; ++k) {
        // (With a > 0 some λ_j are negative, K' may be too, and the bound is no longer sure: the check of
        // the strip below then has the last word.)
        const double kp = kprime(s0);  // d/dτ log M(side·τ): the approach to the zero on this side
        if (std::isnan(kp)) return nan;
        s1 = s0 + (kp > 0.0 ? std::min(s0, 0.25 / kp) : s0);
        h1 = h(s1);
        if (!std::isfinite(h1) || h1 >= h0) break;
        sm = s0;
        s0 = s1;
        h0 = h1;
    }
    // Golden section on [sm, s1] with +∞ outside the strip.
    auto hv = [&](double sg) {
        const double v = h(sg);
        return std::isfinite(v) ? v : std::numeric_limits<double>::infinity();
    };
    const double tau = urq_golden_min([](double sg, void *ud) { return (*static_cast<decltype(hv) *>(ud))(sg); },
                                      &hv, sm, s1, 100, 1e-10);
    settle_bound();
    if (underflow) return *bound < 1.0 ? 0.0 : nan;
    // The strip must hold the whole segment [0, σ].
    if (!strip_holds(tau)) return nan;
    // The width of the saddle from the second difference of K.
    const double eps = 1e-3 * tau / (1.0 + tau * std::fabs(x));
    const double k0 = mgf(tau), kp = mgf(tau + eps), km = mgf(tau - eps);
    const double k2 = (kp - 2.0 * k0 + km) / (eps * eps) + 1.0 / (tau * tau);
    if (!(k2 > 0.0) || !std::isfinite(kp)) return nan;
    const double ell = 1.0 / std::sqrt(k2);
    // Two contours: the saddle's, and one nearer to 0 where h is larger by about 1 (σ moved by √(2/h''),
    // at most half way to 0). The integral is the same on both; they must agree to 1e-10, or the sum
    // has lost digits (in far tails of extreme laws the pieces at |w| of 1e7 lose theirs) and the point
    // is not answered from it.
    const double tau2 = std::max(0.5 * tau, tau - std::sqrt(2.0) * ell);
    const double q1 = tilted_line(s, lam, x, side, tau, ell), q2 = tilted_line(s, lam, x, side, tau2, ell);
    if (!(std::fabs(q1 - q2) <= kTiltAgree * std::fabs(q1))) return nan;
    return q1;
}

// The far tail on the nodes of scale ≥ 1. There the local step (u + 1/scale)·dv resolves e^{−iub} up to
// about 20 standard deviations from the mean; further out, where φ of laws such as ∫W² (decaying like
// e^{−√u/2}) is still 1e-8 at the step that aliases, F carries noise of 1e-10 (the variance recovered
// from F is off by 3e-8 for ∫W², 2e-7 for A + 2.5B at c = 0). Points beyond kTailSd standard deviations
// are therefore summed on a second node set with a quarter of the step, which brings those two to 7e-13
// and 3e-11. The rescaled narrow laws need none (their tails are exact to 1e-15 already).
constexpr double kTailSd = 12.0;
constexpr int kTailRefine = 4;

// The tests on the shifted point x = b + shift.
bool in_tail(const urq_lin *s, double x) { return std::fabs(x - s->mean) > kTailSd * s->sd; }

// Many points (null options): the bulk points, above the support and within kTailSd standard deviations
// of the mean, are interpolated from the direct sums on a regular grid of step sd/64 over their range,
// when that grid has fewer than half as many points as they are. Each point takes the degree-7
// Lagrange interpolant of the 8 grid values about it; the difference from the degree-5 interpolant of
// the 6 nearest bounds its error from above, and a point where that exceeds kInterpTol is tried on a
// finer grid (kGridLevels) or summed directly. F is analytic on the scale of sd, so on this grid the interpolation error is of
// order (1/64)^8 relative to sd^8·|F^(8)|: 1e-16 for a near-normal law; the fallback covers the points
// near features on a finer scale (the flat start of ∫J² near 0). Measured against the same points asked
// one at a time: at most 1e-12 (A + 3.5B at c = 0), 6e-13 (A + 1500B), 2e-13 (∫J² at c = 1), 5e-14
// (A + 2.5B at c = −200), over 20000 points each. The grid costs one direct sum per grid point, so a
// call of n bulk points costs about min(n, 2·64·(range of b)/sd) sums.
constexpr double kGridPerSd = 64.0;
constexpr double kInterpTol = 1e-12;
// Points that fail the estimate are tried again on a grid 8 times finer over their own range, while
// that grid still has fewer than half as many points as they are: sd/64, sd/512, sd/4096.
constexpr int kGridLevels = 3;

// Below the support of L: B > 0, and A ≥ −1/2 (2A + 1 is J(1)² in case DK and the square of the
// detrended end point in case DG), so L = A − aB > −1/2 when a ≤ 0.
bool below_support(const urq_lin *s, double x) { return x <= 0.0 && (s->vflag || s->a <= 0.0); }

bool in_bulk(const urq_lin *s, double x) { return !below_support(s, x) && !in_tail(s, x); }

// The lower tail by the tilted contour: 0 < x below the mean (x > 0 is what its ray relies on), for the
// laws with a ≤ 0, bounded below by 0 and skewed to the right, the mean often within one sd of 0 (with
// a > 0 the law reaches −∞, and below the mean its σ < 0 would meet the zeros of the negative λ_j).
bool tilted_below(const urq_lin *s, double x) {
    return x > 0.0 && std::isfinite(s->sd) && x < s->mean && (s->vflag || s->a <= 0.0);
}

// The tail on one side (+1: P(L + shift > x), −1: P(L + shift < x)) by the tilted contour where it
// applies, with the mean and sd of the law's own state `law`; the sums of 1 − F or F elsewhere on `sums`
// (the finer nodes in the far tail), and also where no saddle is found, as long as the tail is above
// kTiltFallback, where their absolute error of about 1e-15 is still 1e-11 of it, or the Chernoff bound of
// the tail is below that error; NaN otherwise.
double lin_tail(const urq_lin *law, urq_lin *sums, double x, int side, bool parallel) {
    const bool tilt = side > 0 ? !below_support(law, x) && std::isfinite(law->sd) && x > law->mean + kTiltFrom * law->sd
                               : tilted_below(law, x);
    auto direct = [&] {
        const double f = urq_lin_cdf_shifted(sums, x, parallel);
        return side > 0 ? 1.0 - f : f;
    };
    if (!tilt) return direct();
    double bound = 1.0;
    const double q = tilted_tail(law, x, side, &bound);
    if (q >= 0.0 && q <= 1.0) return q;
    // The sums, within the Chernoff bound: still relative where the tail is above kTiltFallback, and
    // within the sums' absolute 1e-15 where the bound is below that; else NaN.
    const double r = std::min(direct(), bound);
    return r >= kTiltFallback || bound <= kTiltAbs ? r : std::numeric_limits<double>::quiet_NaN();
}

struct Grid {
    double x0 = 0.0, step = 0.0;  // x_k = x0 + k·step
    int n = 0;
    std::vector<double> f;  // direct sums at the grid points
};

// Lagrange interpolant through f[j + lo], ..., f[j + lo + m − 1] at offset r from node j (unit spacing).
double lagrange(const double *f, int j, int lo, int m, double r) {
    double acc = 0.0;
    for (int i = 0; i < m; ++i) {
        double num = 1.0, den = 1.0;
        for (int k = 0; k < m; ++k) {
            if (k == i) continue;
            num *= r - (lo + k);
            den *= (i - k);
        }
        acc += f[j + lo + i] * num / den;
    }
    return acc;
}

// Interpolated F at x, or NaN when the error estimate is above kInterpTol.
double grid_value(const Grid &g, double x) {
    const double t = (x - g.x0) / g.step;
    int j = static_cast<int>(std::floor(t));
    j = std::max(3, std::min(j, g.n - 5));
    const double r = t - j;
    const double p7 = lagrange(g.f.data(), j, -3, 8, r), p5 = lagrange(g.f.data(), j, -2, 6, r);
    if (!(std::fabs(p7 - p5) <= kInterpTol)) return std::numeric_limits<double>::quiet_NaN();
    return std::min(1.0, std::max(0.0, p7));
}

// One malloc'ed array of the state (see urq_lin_array).
template <class T>
urq_lin_array<T> lin_array(size_t n) {
    void *p = std::malloc(n * sizeof(T));
    if (!p) throw std::bad_alloc();
    return urq_lin_array<T>(static_cast<T *>(p));
}

// Standard deviation of L from the transform near u = 0 (to about 1e-3 relative), NaN if it cannot be read.
double law_sd(int model, double a, double c, double cbar) {
    urq_lin s;
    s.model = model;
    s.vflag = std::isnan(a);
    s.a = a;
    s.c = c;
    s.cbar = cbar;
    const double lam = model == 4 ? urq_lam_gls(cbar) : 0.0;
    // log|φ(h)| = −sd²h²/2 + κ4h⁴/24 + …: read at the first h = 2^j·2^{−50} where it has fallen below
    // −1e-3 (h·sd between 0.045 and 0.09), the relative error of sd is about κ4/sd⁴·(h·sd)²/24, below 1e-3
    // for these laws (κ4/sd⁴ = 12 for a single chi-square term, less for sums). Only the modulus of φ is
    // used, so no phase needs following along the h's. The first h reaches sd up to 1e13, the last (2^60)
    // sd down to 1e-20.
    for (int j = 0; j <= 110; ++j) {
        const double h = std::ldexp(1.0, j - 50);
        cplx lp, dp;
        node_pieces(&s, h, lam, &lp, &dp);
        const double lm = log_phi(&s, lp, dp, 0.0, 0.0).real();
        if (!std::isfinite(lm)) break;
        if (lm < -1e-3) return std::sqrt(-2.0 * lm) / h;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

int urq_lin_opts(const urq_gp_opts *opts, int *N, double *umax, char *msg, size_t msglen) {
    if (!opts) {
        *N = kDefaultN;
        *umax = kDefaultUmax;
        return 0;
    }
    if (opts->N <= 0 || !(std::isfinite(opts->umax) && opts->umax > 0.0)) return urq_fail(msg, msglen, kOptsMsg);
    *N = opts->N;
    *umax = opts->umax;
    return 0;
}

void urq_lin_setup(urq_lin *s, int model, double a, double c, double cbar, int N, double umax) {
    urq_lin_setup_scaled(s, model, a, c, cbar, N, umax, 1.0);
}

void urq_lin_setup_scaled(urq_lin *s, int model, double a, double c, double cbar, int N, double xmax,
                          double scale) {
    *s = urq_lin{};
    // N + 1 nodes must be countable in an int; a larger N could never be allocated anyway.
    if (N <= 0 || N >= std::numeric_limits<int>::max()) throw std::bad_alloc();
    const int nn = N + 1;
    const int nb = (nn - 1) / URQ_LIN_BLOCK + 1;  // ceil(nn/1024) without overflowing near INT_MAX
    s->model = model;
    s->nnode = nn;
    s->nblock = nb;
    s->vflag = std::isnan(a);
    s->shift = s->vflag ? 0.0 : 0.5;
    s->a = a;
    s->c = c;
    s->cbar = cbar;
    s->scale = scale;
    s->dv = std::asinh(xmax) / N;
    const size_t n = static_cast<size_t>(nn);
    s->u = lin_array<double>(n);
    s->w = lin_array<double>(n);
    s->phase1 = lin_array<double>(n);
    s->phase2 = lin_array<double>(n);
    s->logpart = lin_array<cplx>(n);
    s->dpart = lin_array<cplx>(n);
    s->phi = lin_array<cplx>(n);
    s->blocksum = lin_array<double>(static_cast<size_t>(nb));
}

bool urq_lin_setup_auto(urq_lin *s, int model, double a, double c, double cbar) {
    *s = urq_lin{};
    const double sd = law_sd(model, a, c, cbar);
    if (!(sd > 0.0 && sd < kSdMax)) return false;
    if (sd >= kSdLo && sd <= kSdHi) {
        urq_lin_setup(s, model, a, c, cbar, kDefaultN, kDefaultUmax);
    } else if (sd < kSdLo) {
        urq_lin_setup_scaled(s, model, a, c, cbar, kDefaultN, kDefaultUmax, sd / kSdLo);
    } else {
        // Wide: the same step in v = asinh(scale·u), from u = 0 on the scale of the law out to u = 4000.
        const double scale = sd / kSdHi;
        const double xmax = kDefaultUmax * scale;
        const double dv0 = std::asinh(kDefaultUmax) / kDefaultN;
        const int N = static_cast<int>(std::ceil(std::asinh(xmax) / dv0));
        urq_lin_setup_scaled(s, model, a, c, cbar, N, xmax, scale);
    }
    s->fitted = true;
    return true;
}

void urq_lin_prepare(urq_lin *s, bool parallel) {
    const double lam = s->model == 4 ? urq_lam_gls(s->cbar) : 0.0;
    auto first = [&](int blk) { first_pass(s, lam, blk); };
    auto second = [&](int blk) { second_pass(s, blk); };
    if (parallel) {
        urq::parfor(s->nblock, first);
    } else {
        for (int blk = 0; blk < s->nblock; ++blk) first(blk);
    }
    // The one serial pass: the phases of the square roots followed continuously from u_0, where they are
    // those of a value near 1, along the whole node set.
    for (int k = 1; k < s->nnode; ++k) s->phase1[k] = urq::phase_next(s->phase1[k], s->phase1[k - 1]);
    if (s->model == 4)
        for (int k = 1; k < s->nnode; ++k) s->phase2[k] = urq::phase_next(s->phase2[k], s->phase2[k - 1]);
    if (parallel) {
        urq::parfor(s->nblock, second);
    } else {
        for (int blk = 0; blk < s->nblock; ++blk) second(blk);
    }
    location_scale(s);
}

double urq_lin_cdf(urq_lin *s, double b, bool parallel) { return urq_lin_cdf_shifted(s, b + s->shift, parallel); }

double urq_lin_upper_shifted(urq_lin *s, double x, bool parallel) { return lin_tail(s, s, x, 1, parallel); }

double urq_lin_lower_shifted(urq_lin *s, double x, bool parallel) { return lin_tail(s, s, x, -1, parallel); }

double urq_lin_cdf_shifted(urq_lin *s, double x, bool parallel) {
    if (below_support(s, x)) return 0.0;
    // Far from the law: the limit, not the aliased sum (never when sd is NaN).
    if (std::fabs(x - s->mean) > URQ_LIN_FAR * s->sd) return x > s->mean ? 1.0 : 0.0;
    const double b = x;  // the sums take the shifted point
    double sum = 0.0;
    if (s->ray) {
        sum = ray_sum(s, b);
    } else if (parallel) {
        auto block = [&](int blk) { s->blocksum[blk] = block_sum(s, b, blk); };
        urq::parfor(s->nblock, block);
        for (int blk = 0; blk < s->nblock; ++blk) sum += s->blocksum[blk];
    } else {
        for (int blk = 0; blk < s->nblock; ++blk) sum += block_sum(s, b, blk);
    }
    // A probability: the rounding of the sum (about 1e-15) is not allowed to leave [0, 1].
    return std::min(1.0, std::max(0.0, 0.5 - sum / kPi));
}

namespace {

// The points of one request: the checks, the answers at non-finite points, then one prepared state (and,
// for far-tail points of null options, a second on finer nodes) for all finite points, the bulk of many
// points interpolated from grids where that is cheaper than a sum per point. Every array is owned, so a
// failed allocation (std::bad_alloc) leaves nothing behind. shifted: the points are x = b + shift already
// (b + 1/2 for L, b for B), which resolves a law narrower than the spacing of the doubles about −1/2.
// upper: P(L > b) instead, by the tilted contour above the mean (urq_lin_upper_shifted), and without the
// interpolation of many points, whose absolute error of 1e-12 would not keep a small tail.
int lincdf_points(int n, const double *b, double a, int model, double c, double cbar, const urq_gp_opts *opts,
                  bool shifted, bool upper, double *out, char *msg, size_t msglen) {
    if (model != 1 && model != 4) return urq_fail(msg, msglen, "the case must be DK (model 1) or DG (model 4)");
    if (!std::isfinite(c)) return urq_fail(msg, msglen, urq::kCFiniteMsg);
    int N = 0;
    double umax = 0.0;
    if (urq_lin_opts(opts, &N, &umax, msg, msglen)) return 1;
    if (n <= 0) return 0;
    if (b == nullptr || out == nullptr)
        return urq_fail(msg, msglen, shifted ? urq::kNullPointsMsg : "b and out must not be null");
    std::vector<int> idx;  // the finite points, by their index in b
    idx.reserve(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        if (std::isfinite(b[j]))
            idx.push_back(j);
        else
            out[j] = upper ? 1.0 - urq::nonfinite_value(2, b[j]) : urq::nonfinite_value(2, b[j]);
    }
    if (idx.empty()) return 0;
    const int nf = static_cast<int>(idx.size());
    // NaN at every finite point, with the reason in the buffer and status 0: the values are not failures
    // (the call itself was valid), but a caller must be able to tell them from a NaN point.
    const auto all_nan = [&](const char *why, double sd) {
        for (int j : idx) out[j] = std::numeric_limits<double>::quiet_NaN();
        urq_failf(msg, msglen, "%s (c = %g, a = %g, standard deviation %g): NaN", why, c, a, sd);
        return 0;
    };
    urq_lin s;
    if (opts)
        urq_lin_setup(&s, model, a, c, cbar, N, umax);
    else if (!urq_lin_setup_auto(&s, model, a, c, cbar))
        return all_nan(kTooWideMsg, law_sd(model, a, c, cbar));
    urq_lin_prepare(&s, true);
    // Explicit options are honoured as given; on the nodes chosen for null options an aliased law takes
    // the ray (location_scale).
    if (!s.resolved) return all_nan(kUnresolvedMsg, s.sd);
    std::vector<double> xs(static_cast<size_t>(nf));  // the shifted finite points, in the order of idx
    for (int j = 0; j < nf; ++j) xs[j] = shifted ? b[idx[j]] : b[idx[j]] + s.shift;
    urq_lin tail;
    bool use_tail = false;
    if (!opts && s.scale >= 1.0)
        for (int j = 0; j < nf && !use_tail; ++j) use_tail = in_tail(&s, xs[j]);
    if (use_tail) {
        urq_lin_setup_scaled(&tail, model, a, c, cbar, kTailRefine * (s.nnode - 1), kDefaultUmax * s.scale, s.scale);
        tail.fitted = true;
        urq_lin_prepare(&tail, true);
        // A law on the ray keeps it on the finer nodes: their step may pass the aliasing test there and
        // yet leave errors of 1e-8 in the far tail of a law of two scales (A + 2.5B at c = 2).
        tail.ray = tail.ray || s.ray;
    }
    // The state that sums point x: the finer one in the far tail.
    auto state_for = [&](double x) { return use_tail && in_tail(&s, x) ? &tail : &s; };
    // The value at one point: F (by the tilted contour in the lower tail), or the upper tail.
    auto value = [&](double x, bool parallel) { return lin_tail(&s, state_for(x), x, upper ? 1 : -1, parallel); };
    // done[j]: point j already interpolated; pend: the bulk points still to be interpolated.
    std::vector<unsigned char> done(static_cast<size_t>(nf), 0);
    std::vector<int> pend;
    // Not for a φ still above 1e-10 at umax (a ≈ 0): its sums carry truncation noise of period 2π/umax in
    // b, far below the grid step, so interpolated and direct values would differ at the noise level.
    if (!opts && !upper && nf > 1 && std::abs(s.phi[s.nnode - 1]) < 1e-10)
        for (int j = 0; j < nf; ++j)
            if (in_bulk(&s, xs[j]) && !tilted_below(&s, xs[j])) pend.push_back(j);
    for (int level = 0; level < kGridLevels && !pend.empty(); ++level) {
        const int npend = static_cast<int>(pend.size());
        double lo = xs[pend[0]], hi = lo;
        for (int k = 1; k < npend; ++k) {
            lo = std::min(lo, xs[pend[k]]);
            hi = std::max(hi, xs[pend[k]]);
        }
        const double step = std::ldexp(s.sd / kGridPerSd, -3 * level);
        // 4 grid points below the lowest point and 5 above the highest hold every stencil.
        const double cells = std::ceil((hi - lo) / step);
        if (!(2.0 * (cells + 10.0) < npend)) break;
        Grid grid;
        grid.x0 = lo - 4.0 * step;
        grid.step = step;
        grid.n = static_cast<int>(cells) + 10;
        grid.f.resize(static_cast<size_t>(grid.n));
        auto grid_point = [&](int k) { grid.f[static_cast<size_t>(k)] = urq_lin_cdf_shifted(&s, grid.x0 + k * grid.step, false); };
        urq::parfor(grid.n, grid_point);
        auto interpolate = [&](int k) {
            const int j = pend[static_cast<size_t>(k)];
            const double v = grid_value(grid, xs[j]);
            if (std::isnan(v)) return;
            out[idx[j]] = v;
            done[static_cast<size_t>(j)] = 1;
        };
        urq::parfor(npend, interpolate);
        pend.erase(std::remove_if(pend.begin(), pend.end(), [&](int j) { return done[static_cast<size_t>(j)] != 0; }),
                   pend.end());
    }
    if (nf == 1) {
        out[idx[0]] = value(xs[0], true);
    } else {
        // Each point not interpolated sums its blocks serially.
        auto point = [&](int j) {
            if (done[static_cast<size_t>(j)]) return;
            const int i = idx[static_cast<size_t>(j)];
            out[i] = value(xs[j], false);
        };
        urq::parfor(nf, point);
    }
    {
        int lost = 0;
        for (int j : idx) lost += std::isnan(out[j]) ? 1 : 0;
        if (lost > 0)
            urq_failf(msg, msglen, "no saddle point of the moment generating function was found for the %s tail "
                      "at %d point%s (c = %g, a = %g): NaN", upper ? "upper" : "lower", lost, lost > 1 ? "s" : "", c, a);
    }
    return 0;
}

}  // namespace

extern "C" {

void urq_gp_defaults(urq_gp_opts *opts) {
    if (!opts) return;  // no record to fill
    opts->N = kDefaultN;
    opts->umax = kDefaultUmax;
}

// An interrupt during the preparation of the characteristic function or the sums fails the request,
// whichever way the points went.
int urq_lincdf(int n, const double *b, double a, int model, double c, double cbar, const urq_gp_opts *opts,
               double *out, char *msg, size_t msglen) {
    return urq::guarded(msg, msglen, [&] {
        const int rc = lincdf_points(n, b, a, model, c, cbar, opts, false, false, out, msg, msglen);
        return rc != 0 ? rc : urq_check_interrupt(msg, msglen);
    });
}

int urq_lincdf_shifted(int n, const double *x, double a, int model, double c, double cbar, int upper,
                       const urq_gp_opts *opts, double *out, char *msg, size_t msglen) {
    return urq::guarded(msg, msglen, [&] {
        if (upper != 0 && upper != 1)
            return urq_fail(msg, msglen, "upper must be 0 (P(L + 1/2 < x)) or 1 (P(L + 1/2 > x))");
        const int rc = lincdf_points(n, x, a, model, c, cbar, opts, true, upper == 1, out, msg, msglen);
        return rc != 0 ? rc : urq_check_interrupt(msg, msglen);
    });
}

}  // extern "C"
