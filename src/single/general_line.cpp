// Density and distribution function of the Dickey–Fuller t-statistic for any c0 and a fixed start g0 (and
// every case with c0 = g0 = 0 when asked): (1/π)·∫ Re[P(t)·I(t)] dv along t = tau + i·v (I/t for the
// distribution function), I the inner integral of general_inner.cpp over the quadratic
// Q(u) = c0·u² + x·u + d. The breakpoints p_k of Q are found once per point; the part of I tied to u = 0 is
// summed on the asinh grid (an adaptive grid where the dominant exponential turns fast), and each part tied
// to a breakpoint, ~ exp(−t·p_k²), is demodulated and integrated by Filon–Legendre panels.
#include "core/request.h"
#include "single/single.h"
#include "parallel/parallel.h"
#include "special/special.h"
#include "transform/transform.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <complex>
#include <vector>

namespace {

using cd = std::complex<double>;
using urq::kInvPi;
using urq::kNaN;
using urq::LinePath;

constexpr double kVmax = 4900.0;     // length of the line: the integrand is below 1e-16 beyond
constexpr double kPhaseJump = 0.25;  // largest turn of the dominant exponential between asinh nodes
constexpr double kNegl = 40.0;       // a piece ~ exp(−0.75·tau·u²) below e^(−40) is dropped
constexpr int kPoleChunk = 64;       // fewest breakpoint-panel nodes per parallel loop
constexpr double kPoleFloor = 1e-18; // a chunk below this fraction of the largest modulus ends the line

int opts_nodefac(const urq_single_opts *opts) { return opts->nodefac > 1 ? opts->nodefac : 1; }

urq_gen_job make_job(const urq_gen_job &proto, const LinePath &p, size_t first) {
    urq_gen_job j = proto;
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

// Everything the evaluation of one point needs besides the options.
struct Setup {
    int kind, model, stat, sel, nf;
    double c, c0, g0, x, tau, h;
    urq_quad_info quad;
};

int grid_size(double V) { return V + 1.0 <= static_cast<double>(INT_MAX) ? static_cast<int>(V) + 1 : -1; }

urq_gen_job proto_job(const Setup &s) {
    urq_gen_job j{};
    j.sel = s.sel;
    j.kind = s.kind;
    j.quad = &s.quad;
    j.model = s.model;
    j.c = s.c;
    j.g0 = s.g0;
    j.nodefac = s.nf;
    return j;
}

// The part tied to u = 0 on the asinh grid, or the adaptive grid when the dominant exponential turns by
// more than 0.25 between neighbouring asinh nodes.
double base_part(const Setup &s, double h, double vmax) {
    const double V = std::floor(std::asinh(vmax / s.tau) / h);
    const int n = grid_size(V);
    if (n < 0) return kNaN;
    LinePath p(static_cast<size_t>(n));
    std::vector<double> wt(p.t.size());
    for (size_t j = 0; j < p.t.size(); ++j) {
        const double a = static_cast<double>(j) * h;
        p.t[j] = cd(s.tau, s.tau * std::sinh(a));
        wt[j] = s.tau * std::cosh(a);
    }
    p.parts(s.model, s.c, s.stat);
    const urq::PhaseProbe phase = [&](const LinePath &q, double *ph) {
        urq_phase_probe(s.sel, s.x, s.c0, static_cast<int>(q.t.size()), q.t.data(), q.r1.data(), q.r2.data(),
                        &s.quad, ph);
    };
    urq_gen_job job = proto_job(s);
    job.mode = 1;
    if (n > 1) {
        std::vector<double> ph(p.t.size());
        phase(p, ph.data());
        if (urq::largest_jump(ph) > kPhaseJump) {
            LinePath a;
            std::vector<double> aw;
            if (!urq::adaptive_nodes(s.model, s.c, s.stat, s.tau, vmax, s.nf, phase, &a, &aw)) return kNaN;
            std::vector<double> out(aw.size());
            job = make_job(job, a, 1);  // the anchor only starts the root tracking
            job.weight = aw.data();
            job.out = out.data();
            urq_parfor(static_cast<int>(out.size()), urq_gen_cb_grid, &job);
            double sum = 0.0;
            for (double v : out) sum += v;
            return sum * kInvPi;
        }
    }
    std::vector<double> out(p.t.size());
    job = make_job(job, p, 0);
    job.weight = wt.data();
    job.out = out.data();
    urq_parfor(n, urq_gen_cb_grid, &job);
    out[0] *= 0.5;
    double sum = 0.0;
    for (double v : out) sum += v;
    return sum * h * kInvPi;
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
    if (s.g0 != 0.0 && s.model != 1 && s.c0 > 0.0 && s.c <= -15.0 && order >= 1 && order <= 32) order *= 2;
    double resid = 0.0, reach = 0.0;
    residual_turn(s.quad, k, &resid, &reach);
    if (!fp.layout(omega, s.c, s.tau, vmax, order, opts->nsub, resid, reach)) return kNaN;
    LinePath p;
    if (!fp.nodes(s.tau, &p)) return kNaN;
    p.parts(s.model, s.c, s.stat);
    urq_gen_job job = make_job(proto_job(s), p, 0);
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
    if (s.c >= -20.0) {
        urq_parfor(n, urq_gen_cb_pole, &job);
        const cd S = fp.sum(cout.data());
        return (S * std::exp(-omega * s.tau)).real() * kInvPi;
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
        auto body = [&job, from](int i) { urq_gen_cb_pole(from + i, &job); };
        urq::parfor(m, body);
        double chunk = 0.0;
        for (int i = from; i < from + m; ++i) chunk = std::max(chunk, std::abs(cout[i]));
        if (from > 0 && chunk < kPoleFloor * top) break;
        top = std::max(top, chunk);
    }
    const cd S = fp.sum(cout.data());
    return (S * std::exp(-omega * s.tau)).real() * kInvPi;
}

// The uniform grid of step H on [0, 4900], every part at every node (trapezoid rule).
double uniform_grid(const Setup &s, double H) {
    const int n = grid_size(std::floor(kVmax / H));
    if (n < 0) return kNaN;
    LinePath p(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) p.t[k] = cd(s.tau, static_cast<double>(k) * H);
    p.parts(s.model, s.c, s.stat);
    std::vector<double> out(p.t.size());
    urq_gen_job job = make_job(proto_job(s), p, 0);
    job.mode = 0;
    job.out = out.data();
    urq_parfor(n, urq_gen_cb_all, &job);
    out[0] *= 0.5;
    double sum = 0.0;
    for (double v : out) sum += v;
    return sum * H * kInvPi;
}

// Preparation shared by the value and the debugging entry: tau, d, sel, the breakpoints and the probe.
// false when the abscissa is unusable.
bool prepare(int kind, double x, int model, double c, double c0, double g0, int stat, double opt_tau,
             double dstep, Setup *s) {
    if (std::isnan(x) || !std::isfinite(c) || !std::isfinite(c0) || !std::isfinite(g0)) return false;
    s->kind = kind;
    s->model = model;
    s->stat = stat;
    s->c = c;
    s->c0 = c0;
    const bool st = urq::stationary(stat);
    if (st || model == 4) g0 = 0.0;
    s->g0 = g0;
    if (x == 0.0 && c0 == 0.0) x = 1e-12;  // the linear quadratic needs a zero
    // Beyond |x| = 1e20 the values are their limits to double precision; larger x would overflow x².
    if (std::fabs(x) > 1e20) x = std::copysign(1e20, x);
    s->x = x;
    const double tau_auto = urq_default_tau(model, c, stat);
    double tau = opt_tau > 0 ? opt_tau : tau_auto;
    double h = dstep;
    double d = 0.5;
    if (model == 1 && g0 != 0.0 && !st) {
        // The start term exp(g0²·Q(u, t)) grows towards t_*: a line at most halfway there.
        if (opt_tau <= 0) tau = std::fmin(tau, 0.5 * urq_tstar(1, c, 0));
        if (g0 * g0 > 9.0) h = dstep * 9.0 / (g0 * g0);
        d = (g0 * g0 + 1.0) / 2.0;
        s->sel = 1;
    } else {
        s->sel = ((model == 1 || model == 4) && !st) ? 1 : 2;
    }
    // As for c0 = 0: lines far closer to the origin than the natural one are refused.
    if (!(tau >= 1e-6 * tau_auto) || !(tau > 1e-300) || !std::isfinite(tau)) return false;
    s->tau = tau;
    s->h = h;
    urq_quad_split(x, c0, tau, d, &s->quad);
    s->quad.saddle = urq_saddle_probe(model, c, x, c0, tau, stat, s->sel, &s->quad);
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

double urq_saddle_probe(int model, double c, double x, double c0, double tau, int stat, int sel,
                        const urq_quad_info *q) {
    if (q->count == 0) return kNaN;
    LinePath p(2);
    p.t[0] = cd(tau, 0.0);
    p.t[1] = cd(tau, 1.0);
    p.parts(model, c, stat);
    const cd w = dominant_root(sel, *q, p.r1[1], p.r2[1]);
    // The saddle of exp(−t·u² − w·Q(u)) near the real axis at t = tau + i.
    const cd y = -x * w / (2.0 * (p.t[1] + c0 * w));
    const double p0 = q->brk[0];
    if (y.real() > 0 && y.real() < p0 && std::fabs(y.imag()) < 0.2 * (p0 - y.real())) return y.real();
    return kNaN;
}

void urq_phase_probe(int sel, double x, double c0, int n, const urq_complex *t, const urq_complex *r1,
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

void urq_gen_point(const urq_gen_job *j, int i, int mode, urq_complex *base, urq_complex *parts) {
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

void urq_gen_cb_all(int i, void *p) {
    const urq_gen_job &j = *static_cast<const urq_gen_job *>(p);
    cd base, parts[2];
    urq_gen_point(&j, i, 0, &base, parts);
    cd v = (base + parts[0] + parts[1]) * j.amp[i];
    if (j.kind == 2) v /= j.t[i];
    j.out[i] = v.real();
}

void urq_gen_cb_grid(int i, void *p) {
    const urq_gen_job &j = *static_cast<const urq_gen_job *>(p);
    cd base, parts[2];
    urq_gen_point(&j, i, 1, &base, parts);
    cd v = base * j.amp[i];
    if (j.kind == 2) v /= j.t[i];
    j.out[i] = v.real() * j.weight[i];
}

void urq_gen_cb_pole(int i, void *p) {
    const urq_gen_job &j = *static_cast<const urq_gen_job *>(p);
    const int n = i + 1;  // node 0 is the anchor
    cd base, parts[2];
    urq_gen_point(&j, n, j.pole + 11, &base, parts);
    cd v = parts[j.pole] * j.amp[n];
    if (j.kind == 2) v /= j.t[n];
    // exp(ω·t) takes out the oscillation exp(−i·ω·v) that the panel rule integrates exactly.
    j.cout[i] = v * std::exp(j.omega * j.t[n]);
}

extern "C" double urq_single_value_gen(int kind, double x, int model, double c, double c0, double g0, int stat,
                                       const urq_single_opts *opts) {
    try {
        urq_single_opts def;
        if (opts == nullptr) {
            urq_single_defaults(&def);
            opts = &def;
        }
        const int nf = opts_nodefac(opts);
        // The tunable shows the latest evaluation's factor to host programs; the evaluation carries its own.
        URQ_NODEFAC.store(nf, std::memory_order_relaxed);
        Setup s;
        if (!prepare(kind, x, model, c, c0, g0, stat, opts->tau, opts->dstep, &s)) return kNaN;
        s.nf = nf;
        if (s.sel == 1 && s.quad.merged && kind == 1) return urq::kInf;  // Q has a double positive zero
        if (opts->hstep > 0) {
            if (!std::isfinite(opts->hstep)) return kNaN;
            return uniform_grid(s, opts->hstep);
        }
        double h = s.h, vmax = kVmax;
        if (c < -20) {
            // Far below the unit root: a longer line and a finer step, both continuous at c = −20.
            const double a = c + 20.0, b = 70.0 - a;
            vmax = std::fmax(kVmax, b * std::sqrt(b * b - a * a));
            h *= -20.0 / c;
        }
        if (!(h > 0) || !std::isfinite(h)) return kNaN;
        double value = base_part(s, h, vmax);
        for (int k = 0; k < s.quad.count; ++k)
            if (!s.quad.negl[k]) value += pole_part(s, opts, k, vmax);
        return value;
    } catch (...) {
        // Only an allocation can throw here; no value is computed from a failed allocation.
        return kNaN;
    }
}

extern "C" void urq_debug_inner_gen(int model, double c, double c0, double x, int stat, int kind, double t_re,
                                    double t_im, int mode) {
    try {
        Setup s;
        if (x == 0.0) x = 1e-12;
        if (!prepare(kind == 1 ? 1 : 2, x, model, c, c0, 0.0, stat, 0.0, 0.075, &s)) return;
        LinePath p(2);
        p.t[0] = cd(s.tau, 0.0);
        p.t[1] = cd(t_re, t_im);
        p.parts(model, c, stat);
        cd base, parts[2];
        urq_inner_gen(s.sel, nullptr, p.t[1], &s.quad, p.r1[1], p.r2[1], p.rf[1], s.kind, mode, 1, &base, parts);
    } catch (...) {
    }
}
