// Density and distribution function of the Dickey–Fuller t-statistic for c0 = g0 = 0 (all seven cases):
// (1/π)·∫ Re[P(t)·I(t)] dv along t = tau + i·v (I/t for the distribution function), I the kernels of
// c0_kernel.cpp, on an asinh grid (for x > 0 with a fast-turning Gaussian peak an adaptive grid); the far
// part of x < 0, ~ exp(−i·v/(4x²)), is demodulated and integrated by Filon–Legendre panels. Measured: exact
// P(S <= 0) to 3e-12, a uniform grid on another line to 2e-13, nodefac 2 to 1.3e-12, density = dF/dx to
// 2e-10, MacKinnon's critical values to 1.2e-4 (tests/engine/test_single_c0*.cpp); the limits 0 and 1 at
// |x| = 50 … 1e6 to 1e-12, 4e-12 for DU and DT at c <= −10 (tests/engine/test_far_tails.cpp).
#include "core/failure.h"
#include "core/request.h"
#include "front/front.h"
#include "parallel/parallel.h"
#include "single/c0.h"
#include "single/line.h"
#include "special/special.h"
#include "transform/transform.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <complex>
#include <new>
#include <vector>

namespace {

using cd = std::complex<double>;

using urq::kNaN;
using urq::node_factor;
using Path = urq::LinePath;

constexpr double kBranchSmoothed = 20.0;  // up to this x the kernel's Gaussian hides the branch of 1/√r1

// The read-only record shared by the node callbacks of one parallel loop; each callback writes only its
// own output slot.
struct NodeJob {
    int sel;                // roots of the transform (1 or 2)
    int kind;               // 1 density, 2 distribution function
    int n;                  // node count
    double x;
    const urq_complex *t;   // nodes
    const urq_complex *amp; // transform factor P(t)
    const urq_complex *r1;  // first root
    const urq_complex *r2;  // second root
    const urq_complex *rf;  // root factor R(t)
    const double *weight;   // node weights (grid mode)
    double *out;            // real node values (modes 0 and 1)
    urq_complex *cout;      // complex node values (far part, mode 2)
    double omega;           // 1/(4x²), the frequency of the far part along the line
    double b;               // bound passed to the kernels in mode 2
    int nodefac;            // node factor of the evaluation, passed to the kernels
};

NodeJob make_job(const urq::Request &q, double x, const Path &p, size_t first, int nodefac) {
    NodeJob j;
    j.nodefac = nodefac;
    j.sel = q.roots;
    j.kind = q.kind;
    j.n = static_cast<int>(p.t.size() - first);
    j.x = x;
    j.t = p.t.data() + first;
    j.amp = p.amp.data() + first;
    j.r1 = p.r1.data() + first;
    j.r2 = p.r2.data() + first;
    j.rf = p.rf.data() + first;
    j.weight = nullptr;
    j.out = nullptr;
    j.cout = nullptr;
    j.omega = 0.0;
    j.b = urq::kInf;
    return j;
}

// Inner kernel of node i of the job in the given mode.
void node_kernel(const NodeJob &j, int i, int mode, cd *near, cd *far) {
    if (j.kind == 1) urq_c0_density_kernel(j.sel, j.t[i], j.x, j.r1[i], j.r2[i], mode, j.b, j.nodefac, near, far);
    else urq_c0_cdf_kernel(j.sel, j.t[i], j.x, j.r1[i], j.r2[i], j.rf[i], mode, j.b, j.nodefac, near, far);
}

// One evaluation laid out before its parallel loop: the nodes of the near part and of the far part with
// their jobs and output slots. The loop fills the slots (each node exactly as a loop of its own would) and
// finish() sums them in index order, so a value does not depend on how many values share the loop.
enum class NearRule { kAsinh, kAdaptive, kUniform };

struct Plan {
    double value = kNaN;   // the result when no loop is needed (a refusal: NaN)
    bool pending = false;  // the near part (and maybe the far part) awaits the loop
    NearRule rule = NearRule::kAsinh;
    double step = 1.0;     // h (asinh grid) or H (uniform grid); the adaptive grid has its weights
    Path near;
    std::vector<double> wt, out;
    NodeJob near_job;
    urq_body near_cb = nullptr;
    bool far = false;
    urq::FilonPanels fp;
    Path farp;
    std::vector<cd> cout;
    NodeJob far_job;
    double tau = 0.0;
};

// Node callbacks for urq_parfor. all: near + far at node i, out[i] = Re(P·I(/t)). grid: near part times
// the weight. far: far part at node i + 1 (node 0 is the anchor), times exp(omega·t), into cout[i].
void cb_all(int i, void *ctx) {
    const NodeJob &j = *static_cast<const NodeJob *>(ctx);
    cd near, far;
    node_kernel(j, i, 0, &near, &far);
    j.out[i] = urq::line_integrand(j.kind, j.amp[i], j.t[i], near + far).real();
}

void cb_grid(int i, void *ctx) {
    const NodeJob &j = *static_cast<const NodeJob *>(ctx);
    cd near, far;
    node_kernel(j, i, 1, &near, &far);
    j.out[i] = urq::line_integrand(j.kind, j.amp[i], j.t[i], near).real() * j.weight[i];
}

void cb_far(int i, void *ctx) {
    const NodeJob &j = *static_cast<const NodeJob *>(ctx);
    const int k = i + 1;  // node 0 is the anchor
    cd near, far;
    node_kernel(j, k, 2, &near, &far);
    // exp(ω·t) takes out the oscillation exp(−i·ω·v) that the panel rule integrates exactly.
    j.cout[i] = urq::line_integrand(j.kind, j.amp[k], j.t[k], far) * std::exp(j.omega * j.t[k]);
}

// Phase of the dominant Gaussian peak exp(z²), z = x·w/(2√t), w = r1 (one root) or r2 (two), at each of n
// nodes: Im(z²) when Re z < 0 and Re(z²) > −30, else NaN.
void peak_phase(int sel, double x, int n, const urq_complex *t, const urq_complex *r1, const urq_complex *r2,
                double *phase) {
    for (int i = 0; i < n; ++i) {
        const cd w = sel == 1 ? r1[i] : r2[i];
        const cd z = x * w / (2.0 * std::sqrt(t[i]));
        const cd z2 = z * z;
        phase[i] = (z.real() < 0 && z2.real() > -30.0) ? z2.imag() : kNaN;
    }
}

// Adaptive grid (x > 0): Gauss–Legendre pieces on dyadic intervals of the line with about three nodes per
// radian of the peak phase exp(z²), pieces of at most 50 radians, at least 24 nodes each.
void plan_adaptive(Plan &P, const urq::Request &q, double x, double tau, double vmax, int nf) {
    const urq::PhaseProbe phase = [&](const Path &p, double *ph) {
        peak_phase(q.roots, x, static_cast<int>(p.t.size()), p.t.data(), p.r1.data(), p.r2.data(), ph);
    };
    if (!urq::adaptive_nodes(q.model, q.c, q.stat, tau, vmax, nf, phase, &P.near, &P.wt)) return;
    P.out.assign(P.wt.size(), 0.0);
    P.near_job = make_job(q, x, P.near, 1, nf);  // the anchor only starts the root tracking
    P.near_job.weight = P.wt.data();
    P.near_job.out = P.out.data();
    P.near_cb = cb_grid;
    P.rule = NearRule::kAdaptive;
    P.pending = true;
}

// Far part of x < 0: ∫ h(v)·exp(−i·ω·v) dv with h the demodulated far part, by Filon–Legendre panels of at
// most 25 radians up to URQ_FILONW/ω and one panel per dyadic interval beyond (panels of at most 2π|c| for
// c < −20, where the transform itself turns with period about 2π|c|). False when the value is refused.
bool plan_far(Plan &P, const urq::Request &q, double x, double tau, double vmax, const urq_single_opts *opts) {
    const double omega = 1.0 / (4.0 * x * x);
    if (!P.fp.layout(omega, q.c, tau, vmax, opts->npanel, opts->nsub)) return false;
    Path &p = P.farp;
    if (!P.fp.nodes(tau, &p)) return false;
    p.parts(q.model, q.c, q.stat);

    NodeJob &job = P.far_job;
    job = make_job(q, x, p, 0, node_factor(opts));
    job.n = static_cast<int>(p.t.size() - 1);
    P.cout.assign(static_cast<size_t>(job.n), cd(0.0, 0.0));
    job.cout = P.cout.data();
    job.omega = omega;
    if (q.roots == 2 && q.c < -20) {
        // For c far below zero the far part's first panel at r = 0 is refined on the scale of the distance
        // between the two roots at the anchor.
        Path a(1);
        a.t[0] = cd(tau, 0.0);
        a.parts(q.model, q.c, q.stat);
        job.b = 1.0 / std::fabs((a.r2[0].real() - a.r1[0].real()) / 2.0);
    }
    P.far = true;
    P.tau = tau;
    return true;
}

// The uniform grid of step H on [0, 4900], near and far parts together at every node (trapezoid rule).
void plan_uniform(Plan &P, const urq::Request &q, double x, double tau, double H, int nf) {
    Path &p = P.near;
    if (!urq::uniform_grid(tau, H, &p)) return;
    p.parts(q.model, q.c, q.stat);
    P.out.assign(p.t.size(), 0.0);
    P.near_job = make_job(q, x, p, 0, nf);
    P.near_job.out = P.out.data();
    P.near_cb = cb_all;
    P.rule = NearRule::kUniform;
    P.step = H;
    P.pending = true;
}

// The value from the filled slots, summed in index order.
double finish(const Plan &P) {
    if (!P.pending) return P.value;
    const double near = P.rule == NearRule::kAdaptive ? urq::weighted_value(P.out)
                                                      : urq::trapezoid_value(P.out, P.step);
    if (!P.far) return near;
    return near + P.fp.line_value(P.cout.data(), P.tau);
}

// The node loops of several evaluations as one parallel loop: index i runs node i − start[k] of loop k.
struct Loops {
    std::vector<urq_body> cb;
    std::vector<void *> job;
    std::vector<int> start;  // start[k]: the first index of loop k; the last entry is the total
};

void add_loops(Loops &L, Plan &P) {
    if (!P.pending) return;
    long long at = L.start.back();
    if (P.near_job.n > 0) {
        L.cb.push_back(P.near_cb);
        L.job.push_back(&P.near_job);
        at += P.near_job.n;
        L.start.push_back(static_cast<int>(at));
    }
    if (P.far && P.far_job.n > 0) {
        L.cb.push_back(cb_far);
        L.job.push_back(&P.far_job);
        at += P.far_job.n;
        L.start.push_back(static_cast<int>(at));
    }
}

// Indices are handed out from the end: the far nodes of the last loops, the costliest (their inner rays
// lengthen with |t|), start first and the cheap near nodes fill the gaps at the end, so that the workers
// finish together. Every slot is computed as before, whatever order the nodes run in.
void loops_body(int j, void *ctx) {
    const Loops &L = *static_cast<const Loops *>(ctx);
    const int i = L.start.back() - 1 - j;
    const size_t k = static_cast<size_t>(std::upper_bound(L.start.begin(), L.start.end(), i) - L.start.begin()) - 1;
    L.cb[k](i - L.start[k], L.job[k]);
}

// The node loops of plans[0..n−1] as one index space in L; false when the total count exceeds an int.
bool gather_loops(Loops &L, Plan *plans, int n) {
    long long total = 0;
    for (int k = 0; k < n; ++k)
        if (plans[k].pending) total += plans[k].near_job.n + (plans[k].far ? plans[k].far_job.n : 0);
    if (total > INT_MAX) return false;
    L.start.assign(1, 0);
    for (int k = 0; k < n; ++k) add_loops(L, plans[k]);
    return true;
}

// Runs the node loops of plans[0..n−1] loop by loop (when their total count does not fit an int).
void run_loops_apart(Plan *plans, int n) {
    for (int k = 0; k < n; ++k) {
        if (!plans[k].pending) continue;
        urq_parfor(plans[k].near_job.n, plans[k].near_cb, &plans[k].near_job);
        if (plans[k].far) urq_parfor(plans[k].far_job.n, cb_far, &plans[k].far_job);
    }
}

// Step of the asinh grid for x > 0 with one root. As x grows the kernel tends to Ψ + ∫ g over r > 1/2 =
// ∫₀^∞ e^(−r·r1)/√(πr) dr = 1/√r1, whose branch point is the zero t0 of r1 on the real axis (at t_* in
// case DK: t0 = π²/8 for c = 0, 1.81 for c = −0.5). In s, t = tau + i·tau·sinh(s), t0 lies at
// s = −i·asin(t0/tau − 1) when t0 < 2·tau (else on Im s = ±π/2), and the trapezoid rule in s of step h
// errs by ~exp(−2π·|Im s|/h) times the size of the integrand: the limit x → ∞ with h = 0.075 on the line
// tau = 1 of c = 0 (|Im s| = 0.236) misses F = 1 by 1.6e-10. At finite x the Gaussian exp(−t·u²) of the
// kernel cuts the r-integral at r ~ x/√|t| and smooths the branch: measured at c = 0, the excess error is
// 1.6e-10·exp(−(99/x)²) (3.3e-12 at x = 50, 6.4e-11 at 100), below 1e-20 for x <= 20, where the step stays
// as it is. Beyond, the step is cut to 2π·|Im s|/37 (exp(−37) = 1e-16) when that is smaller; t0 comes from
// one Newton step on r1 at tau (r1 is real there, its slope the imaginary part of r1(tau + iε)/ε), which
// for c = 0 puts t0 at 1.245 instead of 1.234 and leaves exp(−35.6) = 3e-16.
double branch_step(double h, const urq::Request &q, double tau) {
    constexpr double kDigits = 37.0;
    const double eps = 1e-4 * tau;
    Path a(2);
    a.t[0] = cd(tau, 0.0);
    a.t[1] = cd(tau, eps);
    a.parts(q.model, q.c, q.stat);
    const double r1 = a.r1[0].real(), slope = a.r1[1].imag() / eps;
    if (!(r1 > 0) || !(slope < 0)) return h;  // the zero, if any, is not to the right of the line
    const double d = -r1 / slope / tau;        // (t0 − tau)/tau
    if (!(d < 1.0)) return h;                  // |Im s| = π/2: 2π·(π/2)/37 = 0.27 exceeds any usual step
    return std::fmin(h, urq::kTwoPi * std::asin(d) / kDigits);
}

bool valid_panel_order(int G) { return G >= 1 && G <= 64; }

// The line integral on Re t = tau by the asinh grid (or the adaptive grid for x > 0) plus, for x < 0, the
// Filon panels of the far part, laid out in P.
void plan_line(Plan &P, const urq::Request &q, double x, double tau, const urq_single_opts *opts) {
    const double h0 = urq::line_step(opts->dstep, q.c);
    const double vmax = urq::line_length(q.c);
    if (!(h0 > 0) || !std::isfinite(h0) || !(tau > 0) || !std::isfinite(tau)) return;
    const double h = (x > kBranchSmoothed && q.roots == 1) ? branch_step(h0, q, tau) : h0;
    if (x < 0 && !urq_c0_far_negligible(tau, x) && !valid_panel_order(opts->npanel)) return;

    Path &p = P.near;
    if (!urq::asinh_grid(tau, h, vmax, &p, &P.wt)) return;
    p.parts(q.model, q.c, q.stat);

    if (x > 0 && p.t.size() >= 2) {
        std::vector<double> ph(p.t.size());
        peak_phase(q.roots, x, static_cast<int>(ph.size()), p.t.data(), p.r1.data(), p.r2.data(), ph.data());
        if (urq::largest_jump(ph) > urq::kPhaseJump) {
            plan_adaptive(P, q, x, tau, vmax, node_factor(opts));
            return;
        }
    }

    P.out.assign(p.t.size(), 0.0);
    P.near_job = make_job(q, x, p, 0, node_factor(opts));
    P.near_job.weight = P.wt.data();
    P.near_job.out = P.out.data();
    P.near_cb = cb_grid;
    P.rule = NearRule::kAsinh;
    P.step = h;
    P.pending = true;

    if (x > 0 || urq_c0_far_negligible(tau, x)) return;
    if (!plan_far(P, q, x, tau, vmax, opts)) P.pending = false;
}

// One value of urq_single_value_c0 laid out in P (tau is the abscissa the options ask for).
void plan_value(Plan &P, const urq::Request &q, double x, const urq_single_opts *opts, double tau) {
    try {
        // The abscissa sets the scale of the inner integrals: the Gaussian exp(−t·u²) confines them only
        // on lines not much closer to the origin than the natural one. That is 1 at and below the unit
        // root, where a caller's τ = 1e-10 already costs seconds and 1e-7 of accuracy, and t_*/2 above it,
        // which falls like e^{−2c} (3e-7 at c = 10, 3e-32 at c = 40) with the accuracy kept (model 1 against
        // the closed form P(S <= 0) = erf(√(c/(e^{2c} − 1))) in test_single_c0).
        if (urq::tau_refused(q, tau) || urq::beyond_clamp_unresolved(q, x)) return;
        x = urq::clamp_far(x);
        if (opts->hstep > 0) {
            if (!std::isfinite(opts->hstep) || !(tau > 0) || !std::isfinite(tau)) return;
            plan_uniform(P, q, x, tau, opts->hstep, node_factor(opts));
            return;
        }
        plan_line(P, q, x, tau, opts);
    } catch (...) {
        // Only an allocation can throw here; no value is computed from a failed allocation.
        P.pending = false;
        P.value = kNaN;
    }
}

}  // namespace

void urq_single_values_c0_kinds(const urq::Request &q, int n, const int *kind, const double *x,
                                const urq_single_opts *opts, double *out) {
    if (n <= 0) return;
    urq_single_opts def;
    if (opts == nullptr) {
        urq_single_defaults(&def);
        opts = &def;
    }
    // The process-wide tunable shows the factor of the latest evaluation to host programs (an atomic
    // store); the evaluation itself carries its own factor down to the kernels, so that concurrent
    // evaluations with different factors do not change each other's node counts.
    URQ_NODEFAC.store(node_factor(opts), std::memory_order_relaxed);
    try {
        const double tau = urq::line_tau(q, opts->tau);
        std::vector<Plan> plans(static_cast<size_t>(n));
        // The layouts are independent of one another: several are prepared on the workers at once (each
        // body writes only its own plan; the rule cache and the t_* cache take their own locks). The node
        // loops of all of them then run as one loop on the same threads, so that the workers are started
        // once per request.
        auto prepare = [&](int i) { plan_value(plans[i], urq::of_kind(q, kind[i]), x[i], opts, tau); };
        Loops L;
        bool apart = false, failed = false;
        auto gather = [&]() -> int {
            try {
                if (gather_loops(L, plans.data(), n)) return L.start.back();
                apart = true;
            } catch (...) {
                failed = true;  // an allocation: no value is computed from it
            }
            return 0;
        };
        auto node = [&](int j) { loops_body(j, &L); };
        urq::parfor_then(n, prepare, gather, node);
        if (apart) run_loops_apart(plans.data(), n);
        for (int i = 0; i < n; ++i) out[i] = failed ? kNaN : finish(plans[i]);
    } catch (...) {
        // Only an allocation can throw here; no value is computed from a failed allocation.
        for (int i = 0; i < n; ++i) out[i] = kNaN;
    }
}

void urq_single_values_c0(const urq::Request &q, int n, const double *x, const urq_single_opts *opts,
                          double *out) {
    if (n <= 0) return;
    if (n == 1) {
        urq_single_values_c0_kinds(q, 1, &q.kind, x, opts, out);
        return;
    }
    try {
        const std::vector<int> kinds(static_cast<size_t>(n), q.kind);
        urq_single_values_c0_kinds(q, n, kinds.data(), x, opts, out);
    } catch (const std::bad_alloc &) {
        for (int i = 0; i < n; ++i) out[i] = kNaN;
    }
}

extern "C" double urq_single_value_c0(int kind, double x, int model, double c, int stat,
                                      const urq_single_opts *opts) {
    return urq::guarded_value(kNaN, [&] {
        double v = kNaN;
        urq_single_values_c0(urq::with_tau(urq::describe(kind, model, c, 0.0, 0.0, stat)), 1, &x, opts, &v);
        return v;
    });
}
