// Density and distribution function of the Dickey–Fuller t-statistic for any c0 and a fixed start g0 (and
// every case with c0 = g0 = 0 when asked): (1/π)·∫ Re[P(t)·I(t)] dv along t = tau + i·v (I/t for the
// distribution function), I the inner integral of general_inner.cpp over the quadratic
// Q(u) = c0·u² + x·u + d. The breakpoints p_k of Q are found once per point; the part of I tied to u = 0 is
// summed on the asinh grid (an adaptive grid where the dominant exponential turns fast), and each part tied
// to a breakpoint, ~ exp(−t·p_k²), is demodulated and integrated by Filon–Legendre panels.
#include "core/failure.h"
#include "core/request.h"
#include "front/front.h"
#include "parallel/parallel.h"
#include "single/general.h"
#include "single/line.h"
#include "single/start.h"
#include "special/special.h"
#include "transform/transform.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace {

using cd = std::complex<double>;
using urq::kNaN;
using urq::LinePath;

constexpr double kNegl = 40.0;       // a piece ~ exp(−0.75·tau·u²) below e^(−40) is dropped
constexpr int kPoleChunk = 64;       // fewest breakpoint-panel nodes per parallel loop
constexpr double kPoleFloor = 1e-18; // a chunk below this fraction of the largest modulus ends the line

// The read-only record shared by the node callbacks of the general line.
struct NodeJob {
    int sel, kind, mode, pole;
    const urq_quad_info *quad;
    const urq_complex *t, *r1, *r2, *rf, *amp;
    const double *weight;
    double *out;
    urq_complex *cout;
    double omega;
    int model;
    double c, g0;
    int nodefac;
};

NodeJob make_job(const NodeJob &proto, const LinePath &p, size_t first) {
    NodeJob j = proto;
    j.t = p.t.data() + first;
    j.amp = p.amp.data() + first;
    j.r1 = p.r1.data() + first;
    j.r2 = p.r2.data() + first;
    j.rf = p.rf.data() + first;
    return j;
}

// The root whose exponential dominates the first interval.
inline cd dominant_root(int sel, const urq_quad_info &q, cd r1, cd r2) {
    return (sel == 1 || q.sign[0] < 0) ? r1 : r2;
}

// Everything the evaluation of one point needs besides the options: the request, the start value the
// inner integral uses (g0, or 0 for a stationary start and in model 4), the point, the line and its step,
// and the breakpoints of Q.
struct Setup {
    urq::Request q;
    int nf;
    double g0, x, tau, h;
    urq_quad_info quad;
};

NodeJob proto_job(const Setup &s) {
    NodeJob j{};
    j.sel = s.q.roots;
    j.kind = s.q.kind;
    j.quad = &s.quad;
    j.model = s.q.model;
    j.c = s.q.c;
    j.g0 = s.g0;
    j.nodefac = s.nf;
    return j;
}

// The phase probe of the dominant exponential exp(m²/(4q)) at n nodes (NaN where it does not dominate).
void phase_probe(int sel, double x, double c0, int n, const urq_complex *t, const urq_complex *r1,
                 const urq_complex *r2, const urq_quad_info *q, double *phase) {
    for (int i = 0; i < n; ++i) {
        const cd w = dominant_root(sel, *q, r1[i], r2[i]);
        const cd qq = t[i] + c0 * w, m = x * w;
        const cd E = m * m / (4.0 * qq);
        bool ok;
        if (q->count == 0) {
            ok = (m / (2.0 * std::sqrt(qq))).real() < 0;
        } else {
            const cd y = -m / (2.0 * qq);
            ok = std::isfinite(q->saddle) && y.real() > 0 && y.real() < q->brk[0];
        }
        phase[i] = (ok && E.real() > -30.0) ? E.imag() : kNaN;
    }
}

// Inner integral at node i of the job: base and the two breakpoint parts as the mode asks.
void node_point(const NodeJob *j, int i, int mode, urq_complex *base, urq_complex *parts) {
    if (j->g0 == 0.0) {
        urq_inner_gen(j->sel, nullptr, j->t[i], j->quad, j->r1[i], j->r2[i], j->rf[i], j->kind, mode, j->nodefac,
                      base, parts);
        return;
    }
    // The fixed start: the noncentral factors of the tilted numerator at this node, and the start factor
    // E = exp(g0²·Q(0, t)) of the transform moved into the root factor.
    urq_start_info st;
    st.present = 1;
    st.g0 = j->g0;
    const cd t = j->t[i];
    if (j->model == 1) {
        urq_girs rec;
        urq_girsanov(1, j->c, t, &rec);
        st.type = 1;
        st.m1 = j->g0 * std::exp(-rec.lsinh) / rec.coth_c;
        st.m2 = 0.0;
        st.logE = t * j->g0 * j->g0 / rec.coth_c;
    } else {
        // The start term split into the noncentral parts of the two Gaussians of the numerator.
        const cd p = 1.0 / j->r2[i], r = -1.0 / j->r1[i];
        cd o1, o2, o3;
        urq_qpieces(j->model, j->c, &t, j->g0, &p, &r, j->c > 2 ? 1 : 0, &o1, &o2, &o3);
        st.type = 2;
        st.logE = o1;
        st.m1 = std::sqrt(o2);
        st.m2 = std::sqrt(o3);
    }
    st.E = std::exp(st.logE);
    urq_inner_gen(j->sel, &st, t, j->quad, j->r1[i], j->r2[i], j->rf[i] * st.E, j->kind, mode, j->nodefac, base,
                  parts);
}

// Node callbacks for urq_parfor. all: every part at node i; grid: the base part times the weight; pole:
// the part of breakpoint `pole` at node i + 1 (node 0 is the anchor), demodulated by exp(ω·t), into cout[i].
void cb_all(int i, void *p) {
    const NodeJob &j = *static_cast<const NodeJob *>(p);
    cd base, parts[2];
    node_point(&j, i, 0, &base, parts);
    j.out[i] = urq::line_integrand(j.kind, j.amp[i], j.t[i], base + parts[0] + parts[1]).real();
}

void cb_grid(int i, void *p) {
    const NodeJob &j = *static_cast<const NodeJob *>(p);
    cd base, parts[2];
    node_point(&j, i, 1, &base, parts);
    j.out[i] = urq::line_integrand(j.kind, j.amp[i], j.t[i], base).real() * j.weight[i];
}

void cb_pole(int i, void *p) {
    const NodeJob &j = *static_cast<const NodeJob *>(p);
    const int n = i + 1;  // node 0 is the anchor
    cd base, parts[2];
    node_point(&j, n, j.pole + 11, &base, parts);
    // exp(ω·t) takes out the oscillation exp(−i·ω·v) that the panel rule integrates exactly.
    j.cout[i] = urq::line_integrand(j.kind, j.amp[n], j.t[n], parts[j.pole]) * std::exp(j.omega * j.t[n]);
}

// The part tied to u = 0 on the asinh grid, or the adaptive grid when the dominant exponential turns by
// more than 0.25 between neighbouring asinh nodes.
double base_part(const Setup &s, double h, double vmax) {
    const urq::Request &q = s.q;
    LinePath p;
    std::vector<double> wt;
    if (!urq::asinh_grid(s.tau, h, vmax, &p, &wt)) return kNaN;
    const int n = static_cast<int>(p.t.size());
    p.parts(q.model, q.c, q.stat);
    const urq::PhaseProbe phase = [&](const LinePath &l, double *ph) {
        phase_probe(q.roots, s.x, q.c0, static_cast<int>(l.t.size()), l.t.data(), l.r1.data(), l.r2.data(),
                    &s.quad, ph);
    };
    NodeJob job = proto_job(s);
    job.mode = 1;
    if (n > 1) {
        std::vector<double> ph(p.t.size());
        phase(p, ph.data());
        if (urq::largest_jump(ph) > urq::kPhaseJump) {
            LinePath a;
            std::vector<double> aw;
            if (!urq::adaptive_nodes(q.model, q.c, q.stat, s.tau, vmax, s.nf, phase, &a, &aw)) return kNaN;
            std::vector<double> out(aw.size());
            job = make_job(job, a, 1);  // the anchor only starts the root tracking
            job.weight = aw.data();
            job.out = out.data();
            urq_parfor(static_cast<int>(out.size()), cb_grid, &job);
            return urq::weighted_value(out);
        }
    }
    std::vector<double> out(p.t.size());
    job = make_job(job, p, 0);
    job.weight = wt.data();
    job.out = out.data();
    urq_parfor(n, cb_grid, &job);
    return urq::trapezoid_value(out, h);
}

// What the demodulated part of breakpoint k still turns by, and how far along the line. The window piece
// of an interval next to p_k spans u² − p_k² up to |p_k² − p_j²| (p_j the interval's other end, 0 for the
// first interval), and the erf window's Fourier transform in that variable, a Gaussian of width
// ~ p_k/wscale with wscale <= 24/D, keeps this content above 1e-16 up to v ≈ 6·wscale/p_k <= 144/(p_k·D).
// For one breakpoint (D = p_k) that reach, 144/ω, lies inside the fine panels (300/ω) and nothing
// changes; for two breakpoints close together (DU, DT near the double zero of Q) it lies far out on the
// line, where one panel per octave would otherwise have to follow tens of radians with its 20 nodes.
void residual_turn(const urq_quad_info &q, int k, double *resid, double *reach) {
    const double p = q.brk[k];
    *resid = 0.0;
    *reach = 0.0;
    for (int j = k - 1; j <= k + 1; j += 2) {
        const double other = j < 0 ? 0.0 : j < q.count ? q.brk[j] : -1.0;
        if (other < 0) continue;
        const double D = std::fabs(p - other);
        *resid = std::fmax(*resid, std::fabs(p * p - other * other));
        *reach = std::fmax(*reach, 144.0 / (p * D));
    }
}

// The part tied to breakpoint k: ∫ h(v)·exp(−i·ω·v) dv by Filon–Legendre panels, ω = p_k².
double pole_part(const Setup &s, const urq_single_opts *opts, int k, double vmax) {
    const double omega = s.quad.brk_sq[k];
    urq::FilonPanels fp;
    // With a fixed start in cases DU and DT far below the unit root the demodulated part still turns:
    // the start factor exp(g0²·Q(0, t)) by about g0²/(2|c|) per unit of v, and the part's own spread of
    // u² − p_k² on top, some 30 radians across a panel of 2π|c| at c = −30, g0 = 3, where 20 nodes leave
    // errors of 5e-8 (40 nodes: 4e-10, against the contour method); at c = −20, where the far panels are
    // one per dyadic interval, DU with c0 = 3, g0 = 1.5 is off by 1.3e-7 with 20 nodes and by 1e-12 with
    // 40. From c = −15 down those panels get twice the rule order (at most the 64 of the panel tables).
    // With c0 < 0 (one zero of Q, no interval between two) 20 nodes are good to 2e-13 there and are kept.
    int order = opts->npanel;
    if (s.g0 != 0.0 && s.q.model != 1 && s.q.c0 > 0.0 && s.q.c <= -15.0 && order >= 1 && order <= 32) order *= 2;
    double resid = 0.0, reach = 0.0;
    residual_turn(s.quad, k, &resid, &reach);
    if (!fp.layout(omega, s.q.c, s.tau, vmax, order, opts->nsub, resid, reach)) return kNaN;
    LinePath p;
    if (!fp.nodes(s.tau, &p)) return kNaN;
    p.parts(s.q.model, s.q.c, s.q.stat);
    NodeJob job = make_job(proto_job(s), p, 0);
    job.mode = 2;
    job.pole = k;
    job.omega = omega;
    const int n = static_cast<int>(p.t.size() - 1);
    std::vector<cd> cout(n, cd(0.0, 0.0));
    job.cout = cout.data();
    // The nodes ascend in v. Far below the unit root (c < −20, where the line grows beyond 4900) the part
    // decays by tens of orders of magnitude long before the end of the line, while the panels there are
    // many and each node's inner integral grows dearer with v; once a whole chunk has fallen below 1e-18 of
    // the largest modulus met, the rest of the line is left at 0 (a relative change below 1e-18 per node,
    // against a decay that continues). Elsewhere one parallel loop takes the whole line.
    if (s.q.c >= -20.0) {
        urq_parfor(n, cb_pole, &job);
        return fp.line_value(cout.data(), s.tau);
    }
    double top = 0.0;
    int m = 0;
    for (int from = 0; from < n; from += m) {
        // A chunk runs to twice its first v (plus 1), and over at least kPoleChunk nodes: about log2(vmax)
        // parallel loops per line, and no chunk reaches far beyond the place where the part has decayed
        // (the nodes there are the dearest).
        const double vend = 2.0 * p.t[from + 1].imag() + 1.0;
        m = std::min(kPoleChunk, n - from);
        while (from + m < n && p.t[from + m + 1].imag() < vend) ++m;
        auto body = [&job, from](int i) { cb_pole(from + i, &job); };
        urq::parfor(m, body);
        double chunk = 0.0;
        for (int i = from; i < from + m; ++i) chunk = std::max(chunk, std::abs(cout[i]));
        if (from > 0 && chunk < kPoleFloor * top) break;
        top = std::max(top, chunk);
    }
    return fp.line_value(cout.data(), s.tau);
}

// The uniform grid of step H on [0, 4900], every part at every node (trapezoid rule).
double uniform_part(const Setup &s, double H) {
    LinePath p;
    if (!urq::uniform_grid(s.tau, H, &p)) return kNaN;
    const int n = static_cast<int>(p.t.size());
    p.parts(s.q.model, s.q.c, s.q.stat);
    std::vector<double> out(p.t.size());
    NodeJob job = make_job(proto_job(s), p, 0);
    job.mode = 0;
    job.out = out.data();
    urq_parfor(n, cb_all, &job);
    return urq::trapezoid_value(out, H);
}

// The arguments every evaluation needs finite (a NaN point, or parameters no check has seen).
bool finite_args(double x, double c, double c0, double g0) {
    return !std::isnan(x) && std::isfinite(c) && std::isfinite(c0) && std::isfinite(g0);
}

// Preparation shared by the value and the debugging entry: tau, d, the breakpoints and the probe of the
// point x of request q (with its default τ). false when the abscissa is unusable.
bool prepare(const urq::Request &q, double x, double opt_tau, double dstep, Setup *s) {
    s->q = q;
    const bool fixed = !q.stationary && q.model != 4;
    const double g0 = fixed ? q.g0 : 0.0;
    s->g0 = g0;
    if (x == 0.0 && q.c0 == 0.0) x = 1e-12;  // the linear quadratic needs a zero
    if (urq::beyond_clamp_unresolved(q, x)) return false;
    x = urq::clamp_far(x);
    s->x = x;
    double tau = urq::line_tau(q, opt_tau);
    double h = dstep;
    double d = 0.5;
    if (q.model == 1 && g0 != 0.0 && fixed) {
        // The start term exp(g0²·Q(u, t)) grows towards t_*: a line at most halfway there.
        if (opt_tau <= 0) tau = std::fmin(tau, 0.5 * urq_tstar(1, q.c, 0));
        if (g0 * g0 > 9.0) h = dstep * 9.0 / (g0 * g0);
        d = (g0 * g0 + 1.0) / 2.0;
    }
    // As for c0 = 0: lines far closer to the origin than the natural one are refused.
    if (urq::tau_refused(q, tau) || !std::isfinite(tau)) return false;
    s->tau = tau;
    s->h = h;
    urq_quad_split(x, q.c0, tau, d, &s->quad);
    s->quad.saddle = urq_saddle_probe(q, x, tau, &s->quad);
    return true;
}

}  // namespace

void urq_quad_split(double a, double b, double tau, double d, urq_quad_info *q) {
    q->a = a;
    q->b = b;
    q->d = d;
    q->lead = b != 0.0 ? b : a;
    q->count = 0;
    q->merged = 0;
    q->saddle = kNaN;
    q->nroots = 0;
    q->roots[0] = q->roots[1] = 0.0;
    for (int k = 0; k < 2; ++k) {
        q->brk[k] = q->brk_sq[k] = 0.0;
        q->width[k] = urq::kInf;
        q->is_root[k] = 0;
        q->negl[k] = 0;
    }
    q->sign[0] = q->sign[1] = q->sign[2] = 1;
    double vwidth = urq::kInf;
    if (b == 0.0) {
        const double r = -d / a;
        q->nroots = 1;
        q->roots[0] = r;
        if (r > 0 && 0.75 * tau * r * r <= kNegl) {
            q->brk[0] = r;
            q->is_root[0] = 1;
            q->count = 1;
        }
    } else {
        const double disc = a * a - 4.0 * b * d;
        q->nroots = 2;
        if (disc >= 0) {
            // The zero with the larger numerator first, the other from the product of the zeros.
            const double sq = std::sqrt(disc);
            const double num = -a - std::copysign(sq, a);
            double z1 = num / (2.0 * b), z2 = num != 0.0 ? 2.0 * d / num : z1;
            if (z1 > z2) std::swap(z1, z2);
            q->roots[0] = z1;
            q->roots[1] = z2;
            if (z1 > 0 && z2 > 0 && z2 - z1 <= 1e-9 * z2) {
                q->brk[0] = 0.5 * (z1 + z2);
                q->is_root[0] = 1;
                q->count = 1;
                q->merged = 1;
            } else {
                for (double z : {z1, z2})
                    if (z > 0) {
                        q->brk[q->count] = z;
                        q->is_root[q->count] = 1;
                        ++q->count;
                    }
            }
        } else {
            const double re = -a / (2.0 * b), im = std::sqrt(-disc) / (2.0 * std::fabs(b));
            q->roots[0] = cd(re, -im);
            q->roots[1] = cd(re, im);
            if (b > 0 && a < 0) {
                q->brk[0] = re;
                q->is_root[0] = 0;
                q->count = 1;
                vwidth = std::sqrt(std::fmax(d - a * a / (4.0 * b), 0.0) / b);
            }
        }
    }
    q->minabs = urq::kInf;
    for (int j = 0; j < q->nroots; ++j) q->minabs = std::fmin(q->minabs, std::abs(q->roots[j]));
    for (int k = 0; k < q->count; ++k) {
        const double p = q->brk[k];
        q->brk_sq[k] = p * p;
        double w = q->is_root[k] ? urq::kInf : vwidth;
        const double sc = std::fmax(p, 1.0);
        for (int j = 0; j < q->nroots; ++j) {
            const double dz = std::abs(p - q->roots[j]);
            if (dz > 1e-9 * sc) w = std::fmin(w, dz);
        }
        q->width[k] = std::fmax(w, 1e-8 * sc);
        const double lo = k == 0 ? 0.0 : q->brk[k - 1];
        const double m = 0.5 * (lo + p);
        q->negl[k] = 0.75 * tau * m * m > kNegl ? 1 : 0;
    }
    for (int j = 0; j <= q->count; ++j) {
        const double lo = j == 0 ? 0.0 : q->brk[j - 1];
        const double m = j == q->count ? lo + 1.0 : 0.5 * (lo + q->brk[j]);
        cd v = q->lead;
        for (int i = 0; i < q->nroots; ++i) v *= m - q->roots[i];
        q->sign[j] = v.real() < 0 ? -1 : 1;
    }
}

double urq_saddle_probe(const urq::Request &rq, double x, double tau, const urq_quad_info *q) {
    if (q->count == 0) return kNaN;
    LinePath p(2);
    p.t[0] = cd(tau, 0.0);
    p.t[1] = cd(tau, 1.0);
    p.parts(rq.model, rq.c, rq.stat);
    const cd w = dominant_root(rq.roots, *q, p.r1[1], p.r2[1]);
    // The saddle of exp(−t·u² − w·Q(u)) near the real axis at t = tau + i.
    const cd y = -x * w / (2.0 * (p.t[1] + rq.c0 * w));
    const double p0 = q->brk[0];
    if (y.real() > 0 && y.real() < p0 && std::fabs(y.imag()) < 0.2 * (p0 - y.real())) return y.real();
    return kNaN;
}

extern "C" double urq_single_value_gen(int kind, double x, int model, double c, double c0, double g0, int stat,
                                       const urq_single_opts *opts) {
    return urq::guarded_value(kNaN, [&]() -> double {
        urq_single_opts def;
        if (opts == nullptr) {
            urq_single_defaults(&def);
            opts = &def;
        }
        const int nf = urq::node_factor(opts);
        // The tunable shows the latest evaluation's factor to host programs; the evaluation carries its own.
        URQ_NODEFAC.store(nf, std::memory_order_relaxed);
        if (!finite_args(x, c, c0, g0)) return kNaN;
        Setup s;
        if (!prepare(urq::with_tau(urq::describe(kind, model, c, c0, g0, stat)), x, opts->tau, opts->dstep, &s))
            return kNaN;
        s.nf = nf;
        if (s.q.roots == 1 && s.quad.merged && kind == 1) return urq::kInf;  // Q has a double positive zero
        // F is continuous at a double zero, but the line with the one merged breakpoint loses accuracy
        // far below the unit root (DG, c = −500, c0 = 0.5, x = −1: 1.9e-9 off; DK there 6e-10). The mean
        // of the two sides x·(1 ± 1e-7), where the zeros stand 6e-4/√c0 apart (on one side as a complex
        // pair), cancels the first order and leaves (1e-7·x)²·f′, below 1e-13 for |x| of order 1 (DG at
        // c = −20, c0 = 6, where the merged value is good, the two agree to 4e-14).
        if (s.quad.merged && kind == 2 && opts->hstep <= 0)
            return 0.5 * (urq_single_value_gen(2, x * (1.0 - 1e-7), model, c, c0, g0, stat, opts) +
                          urq_single_value_gen(2, x * (1.0 + 1e-7), model, c, c0, g0, stat, opts));
        if (opts->hstep > 0) {
            if (!std::isfinite(opts->hstep)) return kNaN;
            return uniform_part(s, opts->hstep);
        }
        const double h = urq::line_step(s.h, c), vmax = urq::line_length(c);
        if (!(h > 0) || !std::isfinite(h)) return kNaN;
        double value = base_part(s, h, vmax);
        for (int k = 0; k < s.quad.count; ++k)
            if (!s.quad.negl[k]) value += pole_part(s, opts, k, vmax);
        return value;
    });
}

extern "C" void urq_debug_inner_gen(int model, double c, double c0, double x, int stat, int kind, double t_re,
                                    double t_im, int mode) {
    urq::guarded_value(false, [&] {
        if (x == 0.0) x = 1e-12;
        if (!finite_args(x, c, c0, 0.0)) return false;
        Setup s;
        if (!prepare(urq::with_tau(urq::describe(kind == 1 ? 1 : 2, model, c, c0, 0.0, stat)), x, 0.0, 0.075, &s))
            return false;
        LinePath p(2);
        p.t[0] = cd(s.tau, 0.0);
        p.t[1] = cd(t_re, t_im);
        p.parts(model, c, stat);
        cd base, parts[2];
        urq_inner_gen(s.q.roots, nullptr, p.t[1], &s.quad, p.r1[1], p.r2[1], p.rf[1], s.q.kind, mode, 1, &base,
                      parts);
        return true;
    });
}
