// Distribution function of L = A − a·B (cases DK and DG, zero start), and of B = ∫J² in case DK, by
// Gil-Pelaez inversion: P(L < b) = 1/2 − (1/π)∫_0^∞ Im(e^{−iub}·φ(u))/u du, with the trapezoid rule in
// v = asinh(u) on N + 1 nodes up to umax. φ is computed once per call (in parallel over blocks of nodes,
// phases unwrapped serially along the nodes) and each point b then costs N + 1 sines and cosines.
// Points beyond 60 standard deviations of L take the limit 0 or 1; a law the nodes cannot carry gives NaN.
// Measured against mpmath series (∫W², the Brownian-bridge law of case DG at cbar = 0): 8e-16 near the
// bulk; far in the tails (b of tens) the node spacing u·Δv undersamples e^{−iub} and the error grows to
// about 1e-9; with a = 0 the slowly decaying φ leaves 1e-5 (tests/engine/test_pointopt.cpp).
#include "front/front.h"
#include "parallel/parallel.h"
#include "pointopt/pointopt.h"
#include "special/special.h"
#include "transform/transform.h"

#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using cplx = std::complex<double>;

using urq::kPi;
using urq::kTwoPi;
constexpr double kLog2 = 0.693147180559945309417232121458;
// The node u_0 = 0 of the v grid, where the integrand Im(e^{−iub}φ)/u is a 0/0 limit, is moved to a
// point where φ is 1 to within 1e-7 and the quotient is evaluated without loss.
constexpr double kFirstNode = 1e-7;

const char *const kOptsMsg = "N must be a positive integer and umax a positive number";

// (1 − e^{−2μ})/μ without cancellation at small |μ|: −E/μ with E = e^{−2μ} − 1 from the complex expm1.
// Returns E through em1 as well.
inline cplx one_minus_e2_over_mu(cplx mu, cplx *em1) {
    const cplx e = urq::expm1c(-2.0 * mu);
    *em1 = e;
    // Below |μ| = 1e-6 the two-term series 2 − 2μ is exact to double precision (next term 4μ²/3).
    if (std::abs(mu) < 1e-6) return 2.0 - 2.0 * mu;
    return -e / mu;
}

// Case DK at node u: the bracket Dk = 1 + e^{−2μ} − (c + is)(1 − e^{−2μ})/μ of
// cosh μ − (c + is)·sinh μ/μ = (e^μ/2)·Dk, with t = −i·a·u and s = u for L, t = i·u and s = 0 for B.
void node_dk(const urq_lin *s, int k) {
    const double u = s->u[k];
    const cplx t = s->vflag ? cplx(0.0, u) : cplx(0.0, -s->a * u);
    const double sv = s->vflag ? 0.0 : u;
    const cplx mu = std::sqrt(cplx(s->c * s->c, 0.0) - 2.0 * t);
    cplx em1;
    const cplx q = one_minus_e2_over_mu(mu, &em1);
    const cplx dk = 2.0 + em1 - cplx(s->c, sv) * q;
    s->logpart[k] = mu - kLog2;
    s->dpart[k] = dk;
    s->phase1[k] = std::arg(dk);
}

// Case DG at node u: t = −i·a·u, the GLS matrices at the caller's cbar, D1 = cosh μ·det N and
// D2 = 1 − iu(1 − λ)²·eᵀMN⁻¹e, e = (1, 0, −3): det(N − iu·P·M) = D1/cosh μ·D2 for the rank-one P of GLS
// detrending.
void node_dg(const urq_lin *s, int k, double lam) {
    const double u = s->u[k];
    const cplx t(0.0, -s->a * u);
    urq_girs g;
    urq_girsanov(4, s->c, t, &g);
    const cplx *m = g.mmat;
    const double l2 = lam * lam, oml = 1.0 - lam;
    // K(cbar) = [[c + (2λ²/3)t, 0, −2λ²t], [0, 0, 0], [−2λ²t, 0, −6(1 − λ²)t]]; N = I − K·M.
    const cplx k00 = s->c + (2.0 * l2 / 3.0) * t, k02 = -2.0 * l2 * t, k22 = -6.0 * (1.0 - l2) * t;
    cplx nm[9];
    for (int j = 0; j < 3; ++j) {
        nm[j] = (j == 0 ? 1.0 : 0.0) - (k00 * m[j] + k02 * m[6 + j]);
        nm[3 + j] = (j == 1 ? 1.0 : 0.0);
        nm[6 + j] = (j == 2 ? 1.0 : 0.0) - (k02 * m[j] + k22 * m[6 + j]);
    }
    cplx det;
    const cplx emy = urq_gls_lemma(m, nm, &det);
    const cplx d2 = 1.0 - cplx(0.0, u * oml * oml) * emy / det;
    // log D1 = log cosh μ + log det N; its principal argument is the sum of the two reduced to [−π, π].
    const cplx ld1 = g.lcosh + std::log(det);
    s->logpart[k] = ld1;
    s->dpart[k] = d2;
    s->phase1[k] = std::remainder(ld1.imag(), kTwoPi);
    s->phase2[k] = std::arg(d2);
}

struct PassCtx {
    urq_lin *s;
    double lam;
};

void block_range(const urq_lin *s, int blk, int *k0, int *k1) {
    *k0 = blk * URQ_LIN_BLOCK;
    const int e = *k0 + URQ_LIN_BLOCK;
    *k1 = e < s->nnode ? e : s->nnode;
}

// First pass over one block: nodes, weights and the principal-phase pieces of φ.
void first_pass(int blk, void *vctx) {
    const PassCtx *ctx = static_cast<const PassCtx *>(vctx);
    urq_lin *s = ctx->s;
    int k0, k1;
    block_range(s, blk, &k0, &k1);
    for (int k = k0; k < k1; ++k) {
        const double v = k * s->dv;
        if (k == 0) {
            s->u[0] = kFirstNode;
            s->w[0] = 0.5 * s->dv;
        } else {
            s->u[k] = std::sinh(v);
            s->w[k] = s->dv * std::cosh(v);
        }
        if (s->model == 1)
            node_dk(s, k);
        else
            node_dg(s, k, ctx->lam);
    }
}

// Second pass over one block: φ_k from the unwrapped phases.
void second_pass(int blk, void *vctx) {
    const PassCtx *ctx = static_cast<const PassCtx *>(vctx);
    urq_lin *s = ctx->s;
    int k0, k1;
    block_range(s, blk, &k0, &k1);
    for (int k = k0; k < k1; ++k) {
        const double u = s->u[k];
        if (s->model == 1) {
            const double sv = s->vflag ? 0.0 : u;
            const cplx lg = -0.5 * cplx(s->c, sv) -
                            0.5 * (std::log(std::abs(s->dpart[k])) + s->logpart[k] + cplx(0.0, s->phase1[k]));
            s->phi[k] = std::exp(lg);
        } else {
            // exp(−(c + iu)/2)·|D1|^{−1/2}e^{−i·phase1/2}·|D2|^{−1/2}e^{−i·phase2/2}, in one exponential.
            const double re = -0.5 * s->c - 0.5 * (s->logpart[k].real() + std::log(std::abs(s->dpart[k])));
            const double im = -0.5 * u - 0.5 * (s->phase1[k] + s->phase2[k]);
            s->phi[k] = std::exp(cplx(re, im));
        }
    }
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
void location_scale(urq_lin *s) {
    constexpr double kInvE = 0.36787944117144233;  // e^{-1}
    s->resolved = false;
    s->mean = std::arg(s->phi[0]) / s->u[0];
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
    s->resolved = cut <= 3e-3 && s->sd * s->dv <= 0.1;
}

struct EvalCtx {
    urq_lin *s;
    double b;
};

// Σ_k w_k·Im(e^{−iu_k b}φ_k)/u_k over one block.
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

void block_body(int blk, void *vctx) {
    const EvalCtx *ctx = static_cast<const EvalCtx *>(vctx);
    ctx->s->blocksum[blk] = block_sum(ctx->s, ctx->b, blk);
}

// Per-point body of urq_lincdf: each point sums its blocks serially.
struct PointsCtx {
    urq_lin *s;
    const double *b;
    const int *idx;
    double *out;
};

void point_body(int j, void *vctx) {
    const PointsCtx *ctx = static_cast<const PointsCtx *>(vctx);
    const int i = ctx->idx[j];
    ctx->out[i] = urq_lin_cdf(ctx->s, ctx->b[i], false);
}

}  // namespace

int urq_lin_opts(const urq_gp_opts *opts, int *N, double *umax, char *msg, size_t msglen) {
    if (!opts) {
        *N = 60000;
        *umax = 4000.0;
        return 0;
    }
    if (opts->N <= 0 || !(std::isfinite(opts->umax) && opts->umax > 0.0)) return urq_fail(msg, msglen, kOptsMsg);
    *N = opts->N;
    *umax = opts->umax;
    return 0;
}

int urq_lin_setup(urq_lin *s, int model, double a, double c, double cbar, int N, double umax) {
    std::memset(s, 0, sizeof *s);
    s->mean = s->sd = std::numeric_limits<double>::quiet_NaN();
    // N + 1 nodes must be countable in an int; a larger N could never be allocated anyway.
    if (N <= 0 || N >= std::numeric_limits<int>::max()) return 1;
    const int nn = N + 1;
    const int nb = (nn - 1) / URQ_LIN_BLOCK + 1;  // ceil(nn/1024) without overflowing near INT_MAX
    s->model = model;
    s->nnode = nn;
    s->nblock = nb;
    s->vflag = std::isnan(a);
    s->a = a;
    s->c = c;
    s->cbar = cbar;
    s->dv = std::asinh(umax) / N;
    const size_t n = static_cast<size_t>(nn);
    s->u = static_cast<double *>(std::malloc(n * sizeof(double)));
    s->w = static_cast<double *>(std::malloc(n * sizeof(double)));
    s->phase1 = static_cast<double *>(std::malloc(n * sizeof(double)));
    s->phase2 = static_cast<double *>(std::malloc(n * sizeof(double)));
    s->logpart = static_cast<cplx *>(std::malloc(n * sizeof(cplx)));
    s->dpart = static_cast<cplx *>(std::malloc(n * sizeof(cplx)));
    s->phi = static_cast<cplx *>(std::malloc(n * sizeof(cplx)));
    s->blocksum = static_cast<double *>(std::malloc(static_cast<size_t>(nb) * sizeof(double)));
    if (!s->u || !s->w || !s->phase1 || !s->phase2 || !s->logpart || !s->dpart || !s->phi || !s->blocksum) {
        urq_lin_free(s);
        return 1;
    }
    return 0;
}

void urq_lin_free(urq_lin *s) {
    std::free(s->u);
    std::free(s->w);
    std::free(s->phase1);
    std::free(s->phase2);
    std::free(s->logpart);
    std::free(s->dpart);
    std::free(s->phi);
    std::free(s->blocksum);
    s->u = s->w = s->phase1 = s->phase2 = nullptr;
    s->logpart = s->dpart = s->phi = nullptr;
    s->blocksum = nullptr;
}

void urq_lin_prepare(urq_lin *s, bool parallel) {
    PassCtx ctx{s, s->model == 4 ? urq_lam_gls(s->cbar) : 0.0};
    if (parallel) {
        urq_parfor(s->nblock, first_pass, &ctx);
    } else {
        for (int blk = 0; blk < s->nblock; ++blk) first_pass(blk, &ctx);
    }
    // The one serial pass: the phases of the square roots followed continuously from u_0, where they are
    // those of a value near 1, along the whole node set.
    for (int k = 1; k < s->nnode; ++k) s->phase1[k] = urq::phase_next(s->phase1[k], s->phase1[k - 1]);
    if (s->model == 4)
        for (int k = 1; k < s->nnode; ++k) s->phase2[k] = urq::phase_next(s->phase2[k], s->phase2[k - 1]);
    if (parallel) {
        urq_parfor(s->nblock, second_pass, &ctx);
    } else {
        for (int blk = 0; blk < s->nblock; ++blk) second_pass(blk, &ctx);
    }
    location_scale(s);
}

double urq_lin_cdf(urq_lin *s, double b, bool parallel) {
    // Far from the law: the limit, not the aliased sum (never when sd is NaN).
    if (std::fabs(b - s->mean) > URQ_LIN_FAR * s->sd) return b > s->mean ? 1.0 : 0.0;
    double sum = 0.0;
    if (parallel) {
        EvalCtx ctx{s, b};
        urq_parfor(s->nblock, block_body, &ctx);
        for (int blk = 0; blk < s->nblock; ++blk) sum += s->blocksum[blk];
    } else {
        for (int blk = 0; blk < s->nblock; ++blk) sum += block_sum(s, b, blk);
    }
    return 0.5 - sum / kPi;
}

extern "C" {

void urq_gp_defaults(urq_gp_opts *opts) {
    if (!opts) return;  // no record to fill (a null record already means the defaults to the callers)
    opts->N = 60000;
    opts->umax = 4000.0;
}

int urq_lincdf(int n, const double *b, double a, int model, double c, double cbar, const urq_gp_opts *opts,
               double *out, char *msg, size_t msglen) {
    if (model != 1 && model != 4) return urq_fail(msg, msglen, "the case must be DK (model 1) or DG (model 4)");
    if (!std::isfinite(c)) return urq_fail(msg, msglen, "c must be a finite real scalar");
    if (model == 4 && std::isnan(a)) return urq_fail(msg, msglen, "P(V < b) is available in case DK only");
    int N = 0;
    double umax = 0.0;
    if (urq_lin_opts(opts, &N, &umax, msg, msglen)) return 1;
    if (n <= 0) return 0;
    int *idx = static_cast<int *>(std::malloc((static_cast<size_t>(n) + 1) * sizeof(int)));
    if (!idx) return urq_fail(msg, msglen, "out of memory");
    int nf = 0;
    for (int j = 0; j < n; ++j) {
        const double x = b[j];
        if (std::isnan(x))
            out[j] = std::numeric_limits<double>::quiet_NaN();
        else if (x == std::numeric_limits<double>::infinity())
            out[j] = 1.0;
        else if (x == -std::numeric_limits<double>::infinity())
            out[j] = 0.0;
        else
            idx[nf++] = j;
    }
    if (nf == 0) {
        std::free(idx);
        return 0;
    }
    urq_lin s;
    if (urq_lin_setup(&s, model, a, c, cbar, N, umax)) {
        std::free(idx);
        return urq_fail(msg, msglen, "out of memory");
    }
    urq_lin_prepare(&s, true);
    if (!s.resolved) {
        for (int j = 0; j < nf; ++j) out[idx[j]] = std::numeric_limits<double>::quiet_NaN();
    } else if (nf == 1) {
        out[idx[0]] = urq_lin_cdf(&s, b[idx[0]], true);
    } else {
        PointsCtx ctx{&s, b, idx, out};
        urq_parfor(nf, point_body, &ctx);
    }
    urq_lin_free(&s);
    std::free(idx);
    return 0;
}

}  // extern "C"
