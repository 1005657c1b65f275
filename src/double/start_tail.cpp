// The tail path of the stationary start with c0 = 0 (cases SK, SU, ST): the mass of the nearer tail, F(x)
// for x < 0 and 1 − F(x) for x > 0, to full relative accuracy however small it is.
//
// The construction is that of the zero start's tail path: with q(d) = x·sqrt(d) + 1/2 and Psi(d, q) =
// P(B < d, X ∈ dq)/dq, F = ∫ Psi(d, q(d))·|q'(d)| dd for x < 0 and 1 − F = ∫ Psi(d, q(d))·q'(d) dd for
// x > 0, integrals of positive terms. Given the tilt e^(t·B) the numerator term of the stationary start
// is X = V²/2 − Y²/2 with central V, Y (the start averaged over g0 ~ N(0, −1/(2c)) moves the roots rhoa,
// rhob of the quadratic form), whose density at q is the scaled-K0 form of nc_law.cpp; so
//   E[e^(t·B); X ∈ dq]/dq = exp(ld(t) + log p_t(q)),
// with every factor taken as a logarithm: the density at q of order −1e3 is e^(q/(2·rhob)) and far below
// the double range, its logarithm is not. Psi is the inverse Laplace transform of that over t, divided by
// t, on a contour left of the pole at t = 0 (its negative), or, where the saddle lies right of 0, the
// density p_0(q) less P(B > d, X ∈ dq) from a contour right of the pole. The real log-integrand
// ld(t) − t·d + log p_t(q) is the log of a Laplace transform of a positive measure, hence convex on the
// real axis below tmax, and its minimum is the saddle every contour passes through.
//
// Every node is scaled by exp(−shift), shift the saddle-point estimate of the log tail mass, inside the
// exponent; nodes below e^(−60) of it are dropped, and a point whose scaled integral comes out beyond
// e^(±1.5) is integrated once more with its own mass as the shift. At the zero of q, d = 1/(4x²), the
// density of X has its logarithmic singularity (the K0 form, in all three models, since V and Y are both
// present), and the segments are graded towards it as in models 2–3 of the zero start.
//
// The density f = ∫ p(d, q(d))·sqrt(d) dd, p = ∂Psi/∂d the joint density of (B, X), is the same integral
// with the inverse transform undivided by t (no pole at t = 0) and the weight sqrt(d)
// (urq_start_tail_density).
#include "core/request.h"
#include "double/fixed_start.h"
#include "double/inner.h"
#include "double/outer.h"
#include "double/saddle.h"
#include "double/zero_start.h"
#include "parallel/parallel.h"
#include "special/special.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <new>
#include <vector>

namespace {

using cd = std::complex<double>;
using urq::kPi;

// The estimate's grid in s = log d about log E[B], and the drop below its peak at which the range ends
// (e^(−50): a factor 1e-21 under the peak, far below the relative tolerance).
constexpr double kGridLo = -30.0, kGridHi = 12.0, kGridStep = 0.25, kRangeDrop = 50.0;
// Nodes whose estimate falls e^(−60) below the tail mass add nothing at 1e-13 relative.
constexpr double kNodeCut = -60.0;

struct TailCall {
    const urq_start_params *p;
    int n, ninner, verified;
    double bound;  // the saddle searches stay below it
    const double *x, *shift;
    int density;  // the integrand of the density f = ∫ p(d, q(d))·√d dd instead of the tail mass
};

// log p_t(q) for the pieces at one node: the scaled-K0 density of nc_law.cpp as a logarithm,
// log K0x(z) − z − (a + a')·q/2 − log(2·pi) − log(−rhob)/2 − log(rhoa)/2, z = (a − a')·|q|/2.
cd log_density(const urq_start_params *p, double q, const urq_start_piece &pc) {
    // |q| kept off 0 as in the density itself (the logarithmic singularity of K0).
    const double h = p->q.c < -20.0 ? 5.551115123125783e-17 : 1e-200;
    const double qq = std::fabs(q) < h ? std::copysign(h, q) : q;
    const cd a = 1.0 / (2.0 * pc.rhoa), ab = 1.0 / (2.0 * pc.rhob);
    const cd z = 0.5 * (a - ab) * std::fabs(qq);
    return std::log(urq_k0scaled(z)) - z - 0.5 * (a + ab) * qq - std::log(2.0 * kPi) -
           0.5 * std::log(-pc.rhob) - 0.5 * std::log(pc.rhoa);
}

// The inner log-integrand at (d, q) with the point's scale taken off.
struct Integrand {
    const urq_start_params *p;
    double d, q, shift;
};
void shifted_logterm(int m, const urq_complex *t, urq_complex *out, void *user) {
    const Integrand *g = static_cast<const Integrand *>(user);
    std::vector<urq_start_piece> pc(static_cast<size_t>(m));
    urq_start_pieces(g->p, m, t, pc.data());
    for (int k = 0; k < m; ++k) {
        const urq_start_piece &s = pc[static_cast<size_t>(k)];
        out[k] = s.ld - g->d * t[k] + log_density(g->p, g->q, s) - g->shift;
    }
}
// The real log-integrand for the saddle search: +inf where the tilted law is not a law (at or beyond
// tmax, or the quadratic form of X without one positive and one negative root).
double real_logterm(double t, void *user) {
    const Integrand *g = static_cast<const Integrand *>(user);
    if (!(t < g->p->tmax)) return urq::kInf;
    const urq_complex z(t, 0.0);
    urq_start_piece s;
    urq_start_pieces(g->p, 1, &z, &s);
    if (!(s.rhoa.real() > 0.0) || !(s.rhob.real() < 0.0)) return urq::kInf;
    const double v = (s.ld - g->d * t + log_density(g->p, g->q, s)).real();
    return std::isfinite(v) ? v : urq::kInf;
}
// log of the density of X at q (the residue at t = 0), less the shift.
double log_residue(const Integrand *g) {
    const cd z(0.0, 0.0);
    cd out;
    shifted_logterm(1, &z, &out, const_cast<Integrand *>(g));
    return out.real();
}

urq_saddle node_saddle(const TailCall &c, double d, double q, const urq_saddle *prev) {
    Integrand g{c.p, d, q, 0.0};
    if (prev) return urq_saddle_newton(real_logterm, &g, d, c.bound, prev->theta, prev->sigma);
    return urq_saddle_find(real_logterm, &g, d, c.bound);
}

// The saddle-point estimate of log(Psi(d, q(d))·|q'(d)|·d), the integrand against ds; for the density
// that of log(p(d, q(d))·√d·d), p = ∂Psi/∂d the joint density of (B, X), whose transform has no pole at
// t = 0: its saddle-point value on either side of it.
double log_estimate(const TailCall &c, double d, double x, const urq_saddle &s) {
    const double q = x * std::sqrt(d) + 0.5;
    if (c.density) return s.kval - 0.5 * std::log(2.0 * kPi * std::fmax(s.curv, 1e-6 * d * d)) + 1.5 * std::log(d);
    double lp;
    if (s.theta < 0.0) {
        lp = s.kval - 0.5 * std::log(2.0 * kPi * std::fmax(s.curv, 1e-6 * d * d)) -
             std::log(std::fmax(-s.theta, s.sigma));
    } else {
        const Integrand g{c.p, d, q, 0.0};
        lp = log_residue(&g);
    }
    return lp + std::log(std::fabs(x) / 2.0) + 0.5 * std::log(d);
}

// The outer range of one point and its shift: the estimate on a grid of step kGridStep in s, walked from
// log E[B] downwards and upwards (each saddle warm-started from its neighbour) until it has fallen
// kRangeDrop below its peak; the shift is log ∫ e^g ds by the grid's trapezoid sum. cut: a walk reached
// the end of the grid first, and the estimate has not seen where the mass lies.
struct Range {
    double lo, hi, shift;
    int cut;
};
Range point_range(const TailCall &c, double x, double logh) {
    const double a = logh + kGridLo, b = logh + kGridHi;
    double gmax = -urq::kInf;
    std::vector<double> seen;
    int cut = 0;
    auto walk = [&](double dir) {
        urq_saddle prev{};
        bool have = false;
        double last = logh;
        for (int k = dir > 0 ? 1 : 0;; ++k) {
            double sk = logh + dir * kGridStep * k;
            const bool end = dir > 0 ? sk >= b : sk <= a;
            if (end) sk = dir > 0 ? b : a;
            last = sk;
            const double d = std::exp(sk), q = x * std::sqrt(d) + 0.5;
            const urq_saddle sd = node_saddle(c, d, q, have ? &prev : nullptr);
            prev = sd;
            have = true;
            const double e = log_estimate(c, d, x, sd);
            if (!std::isfinite(e)) break;
            seen.push_back(e);
            gmax = std::fmax(gmax, e);
            if (e < gmax - kRangeDrop) break;
            if (end) {
                cut = 1;
                break;
            }
        }
        return last;
    };
    const double lo = walk(-1.0), hi = walk(1.0);
    if (!std::isfinite(gmax) || !(hi > lo)) return Range{lo, lo, -urq::kInf, cut};
    double sum = 0.0;
    for (double v : seen) sum += std::exp(v - gmax);
    return Range{lo, hi, gmax + std::log(sum * kGridStep), cut};
}

// One inner integral giving Psi (scaled). Left of the pole at t = 0 the line Re mu = w in
// mu = sqrt(c² − 2t) through the saddle: near the zero of q, where the deep tails gather, the saddle lies
// at −t of 1e6 and beyond, and the saddle hyperbola does not converge there (its sums miss by factors of
// 100 with thousands of steps at x = −40), while the line's nodes follow the curvature along mu. Right of
// the pole the saddle hyperbola, through the saddle or, within a width of the pole, a width away from it.
// Variant 1, the cross-check, is the same contour through a vertex one width further from the pole,
// which shares no node with the first.
struct Inner {
    const TailCall *c;
    double d, q, shift;
    urq_saddle s;
};
void psi_variant(int variant, int nsteps, void *user, double *value, double *error) {
    const Inner *in = static_cast<const Inner *>(user);
    Integrand g{in->c->p, in->d, in->q, in->shift};
    const urq_saddle &s = in->s;
    double v, e, vertex;
    const int divide = in->c->density ? 0 : 1;
    if (s.theta < 0.0) {
        const double t1 = variant == 2 ? s.theta : s.theta - s.sigma;
        urq_path_muline(shifted_logterm, &g, in->d, in->q, t1, s.sigma, nsteps, in->c->p->q.c, divide, 1, &v, &e,
                        &vertex);
    } else {
        vertex = std::fabs(s.theta) >= s.sigma ? s.theta : s.sigma;
        if (variant != 2) vertex += s.sigma;
        // Half a width below the search bound.
        vertex = std::fmin(in->c->bound - s.sigma / 2.0, vertex);
        if (!(vertex > 0.0)) vertex = s.theta;
        urq_path_saddle(shifted_logterm, &g, in->d, vertex, s.sigma / 2.0, nsteps, divide, &v, &e);
    }
    // Left of the pole the contour is −Psi; right of it, P(B > d, X ∈ dq) = density − Psi. Undivided, either
    // contour gives the joint density p itself.
    if (in->c->density) *value = v;
    else *value = vertex < 0.0 ? -v : std::exp(log_residue(&g)) - v;
    *error = e;
}

// The inner integral on its main contour, the step count doubled (at most kRefine times) until the error
// is below 1e-13 of the value or below floor.
constexpr int kRefine = 5;
void refined_psi(Inner *in, int nsteps, double floor, double *value, double *error) {
    double v = 0.0, e = urq::kInf;
    for (int a = 0, n = nsteps; a <= kRefine; ++a, n *= 2) {
        double vn, en;
        psi_variant(2, n, in, &vn, &en);
        if (!(en > e)) {
            v = vn;
            e = en;
        }
        if (e <= std::fmax(1e-13 * std::fabs(v), floor) || n > (1 << 20)) break;
    }
    *value = v;
    *error = e;
}

void tail_nodes(int m, const double *node, const int *point, double *value, double *error, void *user) {
    const TailCall *c = static_cast<const TailCall *>(user);
    const int n = c->n, nseg = m / n;
    std::vector<urq_saddle> sd(static_cast<size_t>(m));
    auto seg = [&](int k) {
        const urq_saddle *prev = nullptr;
        for (int j = 0; j < n; ++j) {
            const size_t o = static_cast<size_t>(k) * static_cast<size_t>(n) + static_cast<size_t>(j);
            const double d = node[o], x = c->x[point[o]], q = x * std::sqrt(d) + 0.5;
            sd[o] = node_saddle(*c, d, q, prev);
            prev = &sd[o];
        }
    };
    auto val = [&](int i) {
        const size_t k = static_cast<size_t>(i);
        value[k] = error[k] = 0.0;
        const double d = node[k], x = c->x[point[k]], q = x * std::sqrt(d) + 0.5;
        const double shift = c->shift[point[k]];
        Inner in{c, d, q, shift, sd[k]};
        // |q'(d)|, or √d for the density
        const double f = c->density ? std::sqrt(d) : std::fabs(x) / (2.0 * std::sqrt(d));
        if (log_estimate(*c, d, x, sd[k]) - std::log(d) - shift < kNodeCut) return;
        double v, e;
        if (c->verified) urq_verify_inner(psi_variant, &in, 2, c->ninner, &v, &e, 1);
        else refined_psi(&in, c->ninner, 1e-15 / (f * d * urq_node_spacing(node, n, i)), &v, &e);
        value[k] = v * f;
        error[k] = e * f;
    };
    auto all_nodes = [m]() { return m; };
    urq::parfor_then(nseg, seg, all_nodes, val);
}

}  // namespace

double urq_start_tail_estimate(const urq_start_params *p, double x) {
    if (!(x != 0.0) || !std::isfinite(x)) return 0.0;
    const TailCall c{p, 0, 0, 0, p->tmax, nullptr, nullptr, 0};
    const Range r = point_range(c, x, std::log(urq_zero_scale(p->q.c)));
    if (r.cut) return 0.0;
    return std::fmin(r.shift, 0.0);
}

namespace {

bool start_tail(const urq_start_params *p, int npoints, const double *x, const urq_double_opts *opts, int density,
                double *logmass, urq_double_rec *recs) {
    if (npoints <= 0) return true;
    const int n = std::min(opts->order > 0 ? opts->order : 64, kUrqMaxOuterOrder);
    const urq_ruleset *R = urq_ruleset_get(n);
    if (R == nullptr) return false;
    TailCall call{p, n, std::max(p->ninner, 2), opts->verified != 0, p->tmax, nullptr, nullptr, density};
    const double logh = std::log(urq_zero_scale(p->q.c));
    const size_t np = static_cast<size_t>(npoints);
    std::vector<Range> ranges(np);
    auto find = [&](int i) { ranges[static_cast<size_t>(i)] = point_range(call, x[i], logh); };
    urq::parfor(npoints, find);
    std::vector<double> shift(np), val(np), err(np);
    std::vector<int> nsus(np), nspl(np);
    for (size_t i = 0; i < np; ++i) shift[i] = ranges[i].shift;
    const double w = std::fmin(std::fmax(opts->width, 1e-3), 1e3);
    auto integrate = [&](const std::vector<int> &at) {
        const size_t m = at.size();
        std::vector<double> xs(m), sh(m), v(m), e(m);
        std::vector<int> ns(m), nsp(m);
        for (size_t k = 0; k < m; ++k) {
            xs[k] = x[at[k]];
            sh[k] = shift[static_cast<size_t>(at[k])];
        }
        TailCall pc = call;
        pc.x = xs.data();
        pc.shift = sh.data();
        urq_seglist list{};
        const urq_seglist_guard lg{&list};
        for (size_t k = 0; k < m; ++k) {
            const Range &r = ranges[static_cast<size_t>(at[k])];
            const int i = static_cast<int>(k);
            if (!std::isfinite(sh[k])) continue;
            const double z = xs[k] < 0.0 ? -2.0 * std::log(-2.0 * xs[k]) : urq::kInf;
            if (!(z > r.lo && z < r.hi)) {
                if (!urq_push_pieces(&list, r.lo, r.hi, w, 0, 0, i)) return false;
            } else if (!urq_push_graded(&list, r.lo, z, r.hi, urq_grading_scale(xs[k]), w, i)) {
                return false;
            }
        }
        urq_adapt_result res{v.data(), e.data(), ns.data(), nsp.data(), 0};
        if (!urq_adapt(list.count, list.start, list.width, list.sing_left, list.sing_right, list.point,
                       static_cast<int>(m), R->x, R->w, R->x2, R->w2, R, tail_nodes, &pc, opts->qtol,
                       std::min(opts->maxdepth, 60), &res))
            return false;
        for (size_t k = 0; k < m; ++k) {
            const size_t o = static_cast<size_t>(at[k]);
            val[o] = v[k];
            err[o] = e[k];
            nsus[o] = ns[k];
            nspl[o] = nsp[k];
        }
        return true;
    };
    std::vector<int> all(np);
    for (int i = 0; i < npoints; ++i) all[static_cast<size_t>(i)] = i;
    if (!integrate(all)) return false;
    // Where the estimate missed the mass (it gathers at the zero of q): once more with the mass found as the
    // shift.
    const std::vector<int> again = urq_tail_reshift(npoints, val.data(), shift.data());
    if (!again.empty()) {
        const std::vector<int> first(nspl);
        if (!integrate(again)) return false;
        for (int i : again) nspl[static_cast<size_t>(i)] += first[static_cast<size_t>(i)];
    }
    urq_tail_records(n, npoints, shift.data(), val.data(), err.data(), nsus.data(), nspl.data(), opts->flagtol,
                     logmass, recs);
    return true;
}

}  // namespace

bool urq_start_tail(const urq_start_params *p, int npoints, const double *x, const urq_double_opts *opts,
                    double *logmass, urq_double_rec *recs) {
    return start_tail(p, npoints, x, opts, 0, logmass, recs);
}

bool urq_start_tail_density(const urq_start_params *p, int npoints, const double *x, const urq_double_opts *opts,
                            double *logf, urq_double_rec *recs) {
    return start_tail(p, npoints, x, opts, 1, logf, recs);
}
