// The tail path of the zero start with c0 = 0 (cases DK, DU, DT): the mass of the nearer tail, F(x) for
// x < 0 and 1 − F(x) for x > 0, to full relative accuracy however small it is.
//
// With q(d) = x·sqrt(d) + 1/2 and Psi(d, q) = P(B < d, X ∈ dq)/dq, the derivative of H(d) = P(B < d,
// X <= q(d)) along the boundary is P(B ∈ dd, X <= q(d))/dd + Psi(d, q(d))·q'(d). For x < 0, q falls to −∞
// and H vanishes at both ends, so F = ∫ Psi(d, q(d))·|q'(d)| dd; for x > 0 the same argument with X > q
// gives 1 − F = ∫ Psi(d, q(d))·q'(d) dd. Both integrands are positive: no difference of large numbers is
// formed anywhere. Psi is the inverse Laplace transform of e^(−t·d)·E[e^(t·B); X ∈ dq]/t along a contour
// left of the pole at t = 0 (its negative); where the saddle of the integrand lies right of 0 the event
// B < d is the likely one and Psi = density − P(B > d, X ∈ dq) from a contour right of the pole, whose
// value is the smaller term.
//
// Every node value is scaled by exp(−shift) of its point, shift the saddle-point estimate of the log tail
// mass, inside the exponent of the inner integrand: the scaled integral is of order 1 whatever the tail
// (no underflow down to e^(−700) and beyond, which gives log F and log(1 − F) far past the double range),
// the outer tolerance is relative to the tail mass, and nodes below e^(−60) of it are dropped. The outer
// range comes from the same estimate on a grid in s = log d; the outer variable is s, except in the lower
// tail of model 1, whose range ends at the zero of q: there it is log √q (node_point).
//
// The density f(x) = d/dx P(X <= x·sqrt(B) + 1/2) = ∫ p(d, q(d))·sqrt(d) dd is the same kind of integral,
// p = ∂Psi/∂d the joint density of (B, X): the inverse transform of the same integrand without the
// division by t, so with no pole at t = 0 and its value on either side of it. It shares the range, the
// scaling and the contours, with the saddle-point value of p in the estimate (urq_zero_tail_density).
//
// Two-sided (the ADFmax event −q(B) <= X <= q(B)): with H(d) = P(B < d, −q(d) <= X <= q(d)) the same
// argument gives, for x < 0 (where H vanishes beyond the zero of q), F = ∫ (Psi(d, q) + Psi(d, −q))·|q'| dd
// over q > 0, and for x > 0, 1 − F = P(X > q(B)) + P(X < −q(B)) = ∫ (Psi(d, q) + Psi(d, −q))·q' dd: the
// node value is the sum of the one-sided values at q and at −q, again a sum of positive terms, and the
// estimate and the shift are those of the sum.
#include "core/request.h"
#include "double/inner.h"
#include "double/outer.h"
#include "double/saddle.h"
#include "double/zero_start.h"
#include "parallel/parallel.h"
#include "special/special.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace {

using cd = std::complex<double>;
using urq::kPi;

// The estimate's grid in s = log d about log E[B] of model 1, and the drop below its peak at which the
// range ends (e^(−50): a factor 1e-21 under the peak, far below the relative tolerance).
constexpr double kGridLo = -30.0, kGridHi = 12.0, kGridStep = 0.25, kRangeDrop = 50.0;
// Nodes whose estimate falls e^(−60) below the tail mass add nothing at 1e-13 relative.
constexpr double kNodeCut = -60.0;
// A scaled integral beyond e^(±kReshift) is integrated again with its own mass as the shift.
constexpr double kReshift = 1.5;

struct TailCall {
    int model;
    double c;
    int n, ninner, verified;
    double b2, top;  // bounds of the saddle searches: models 2–3, model 1
    const double *x, *shift;
    const unsigned char *root;  // per point: the outer variable is log sqrt(q) (model 1, x < 0), else log d
    int two_sided;              // the node value is the sum at q and at −q (ADFmax)
    int density;                // the integrand of the density f = ∫ p(d, q(d))·√d dd instead of the tail mass
};

TailCall call_of(const urq::Request &q, int n, int ninner, int verified, int two_sided, int density = 0) {
    TailCall t{q.model, q.c, n, ninner, verified, 0.0, 0.0, nullptr, nullptr, nullptr, two_sided, density};
    if (q.model == 1) t.top = (q.c * q.c + kPi * kPi) / 2.0;  // sinh(mu)/mu vanishes at mu = i·pi
    else t.b2 = urq_quad_bound(q.c, q.model);
    return t;
}

// The inner log-integrand of the density of (B, X) at (d, q), with the point's scale taken off.
struct Integrand {
    urq_k1_params k1;
    urq_kq_params kq;
    int model;
    double shift;
};
Integrand integrand(const TailCall &p, double d, double q, double shift) {
    Integrand g;
    g.model = p.model;
    g.k1 = {d, p.c, q, q - p.c * d, 3};
    g.kq = {d, p.c, urq_floor_q(q, p.c), p.model};
    g.shift = shift;
    return g;
}
void shifted_logterm(int m, const urq_complex *t, urq_complex *out, void *user) {
    Integrand *g = static_cast<Integrand *>(user);
    if (g->model == 1) urq_k1_logterm(m, t, out, &g->k1);
    else urq_kq_logterm(m, t, out, &g->kq);
    for (int i = 0; i < m; ++i) out[i] -= g->shift;
}
// log of the density of X at q (the residue at t = 0), less the shift.
double log_residue(Integrand *g) {
    const cd z(0.0, 0.0);
    cd out;
    shifted_logterm(1, &z, &out, g);
    return out.real();
}

// Model 1 has X >= 0, and the two-sided event is empty where q < 0.
bool live(const TailCall &p, double q) { return (p.model != 1 && !p.two_sided) || q > 0.0; }

urq_saddle node_saddle(const TailCall &p, double d, double q, const urq_saddle *prev) {
    if (p.model == 1) return urq_k1_saddle(p.c, d, q, 3, p.top, prev);
    return urq_kq_saddle(p.model, p.c, p.b2, d, urq_floor_q(q, p.c), prev);
}

// The saddle-point estimate of log(Psi(d, q)·|q'(d)|·d), the integrand against ds, for the boundary value
// q at d (q(d), or −q(d) two-sided) and its saddle s; for the density that of log(p(d, q(d))·√d·d),
// p = ∂Psi/∂d the joint density of (B, X), whose transform has no pole at t = 0: its saddle-point value on
// either side of it.
double log_estimate_at(const TailCall &p, double d, double q, double x, const urq_saddle &s) {
    if (p.density) return s.kval - 0.5 * std::log(2.0 * kPi * std::fmax(s.curv, 1e-6 * d * d)) + 1.5 * std::log(d);
    double lp;
    if (s.theta < 0.0) {
        lp = s.kval - 0.5 * std::log(2.0 * kPi * std::fmax(s.curv, 1e-6 * d * d)) -
             std::log(std::fmax(-s.theta, s.sigma));
    } else {
        Integrand g = integrand(p, d, q, 0.0);
        lp = log_residue(&g);
    }
    return lp + std::log(std::fabs(x) / 2.0) + 0.5 * std::log(d);
}
// The same for the node value: at q(d), plus at −q(d) (saddle s2) when two-sided.
double log_estimate(const TailCall &p, double d, double x, const urq_saddle &s, const urq_saddle &s2) {
    const double q = x * std::sqrt(d) + 0.5, e = log_estimate_at(p, d, q, x, s);
    if (!p.two_sided) return e;
    const double e2 = log_estimate_at(p, d, -q, x, s2), hi = std::fmax(e, e2);
    return std::isfinite(hi) ? hi + std::log1p(std::exp(std::fmin(e, e2) - hi)) : hi;
}

// An outer node of point i: d and q, and the factor that turns Psi(d, q) into the integrand against the
// node's variable. In log d that is |q'(d)| = |x|/(2√d). In model 1 below x = 0 the range ends at the zero
// of q, where the density of X = J(1)²/2 has its inverse square-root singularity and the mass of the deep
// tail gathers (within some 1/x² of the end in s). There the node is r = √q instead: Psi·dq = 2r·Psi·dr,
// and 2r·Psi is smooth and even in r at r = 0, so no end is singular; d = ((1/2 − q)/|x|)² then follows
// from the node to full relative accuracy. In log d the node's distance from the zero, and with it q, kept
// only the rounding of s = log d (some 1e-15 absolute): at the clustered nodes within 1e-6 of the end in s
// that is 1e-9 of q and of the node's value, and the lower tail of DK beyond x = −25 was off by up to 1e-9
// (the sums of orders 24 to 256 scattered by as much, their error estimates near 1e-14).
struct NodePoint {
    double d, q, jac;
};
// For the density the factor is √d·|dd/dq| times that of Psi, i.e. 2d/|x| times it: the node's value is
// p(d, q)·√d against dd, and p has the singularity of Psi at the zero of q.
NodePoint node_point(const TailCall &p, int i, double node) {
    const double x = p.x[i];
    NodePoint np;
    if (p.root && p.root[i]) {
        const double q = node * node, u = (0.5 - q) / std::fabs(x);
        np = {u * u, q, 2.0 * node};
    } else {
        np = {node, x * std::sqrt(node) + 0.5, std::fabs(x) / (2.0 * std::sqrt(node))};
    }
    if (p.density) np.jac *= 2.0 * np.d / std::fabs(x);
    return np;
}

// The outer range of one point and its shift: the estimate on a grid of step kGridStep in s, walked from
// log E[B] downwards and upwards (each saddle warm-started from its neighbour) until it has fallen
// kRangeDrop below its peak, within [log h + kGridLo, log h + kGridHi]; model 1 with x < 0 ends at the
// zero of q (X >= 0). The shift is log ∫ e^g ds by the grid's trapezoid sum.
struct Range {
    double lo, hi, shift;
    int hi_zero;  // the upper end is the zero of q (model 1)
    int cut;      // a walk reached the end of the grid before the estimate had fallen kRangeDrop
};
Range point_range(const TailCall &p, double x, double logh) {
    double a = logh + kGridLo, b = logh + kGridHi;
    int hi_zero = 0;
    if ((p.model == 1 || p.two_sided) && x < 0.0) {
        const double z = -2.0 * std::log(-2.0 * x);
        if (z < b) {
            b = z - 1e-6;  // just inside the zero of q
            hi_zero = 1;
        }
    }
    if (!(b > a)) return Range{a, a, -urq::kInf, 0, 0};  // q > 0 only where B is below every scale of its law
    const double s0 = std::fmin(logh, b);
    double gmax = -urq::kInf, sum = 0.0;
    std::vector<double> seen;
    double lo = s0, hi = s0;
    int cut = 0;
    // One walk: from s0 in direction dir; returns the last point reached.
    auto walk = [&](double dir) {
        urq_saddle prev{}, prev2{};
        bool have = false;
        double last = s0;
        for (int k = dir > 0 ? 1 : 0;; ++k) {
            double sk = s0 + dir * kGridStep * k;
            const bool end = dir > 0 ? sk >= b : sk <= a;
            if (end) sk = dir > 0 ? b : a;
            last = sk;
            const double d = std::exp(sk), q = x * std::sqrt(d) + 0.5;
            if (!live(p, q)) break;
            const urq_saddle sd = node_saddle(p, d, q, have ? &prev : nullptr);
            if (p.two_sided) prev2 = node_saddle(p, d, -q, have ? &prev2 : nullptr);
            prev = sd;
            have = true;
            const double e = log_estimate(p, d, x, sd, prev2);
            if (!std::isfinite(e)) break;
            seen.push_back(e);
            gmax = std::fmax(gmax, e);
            if (e < gmax - kRangeDrop) break;
            if (end) {
                // The zero of q ends the range by itself; any other end of the grid leaves mass unseen.
                if (!(dir > 0 && hi_zero)) cut = 1;
                break;
            }
        }
        return last;
    };
    lo = walk(-1.0);
    hi = walk(1.0);
    Range r{lo, hi, gmax, hi_zero && hi >= b, cut};
    if (!std::isfinite(gmax) || !(hi > lo)) return Range{lo, lo, -urq::kInf, 0, cut};
    for (double v : seen) sum += std::exp(v - gmax);
    r.shift = gmax + std::log(sum * kGridStep);
    if (r.hi_zero) r.hi = b + 1e-6;
    return r;
}

// One inner integral, giving Psi directly (scaled): the line Re mu = w where the saddle lies left of the
// pole (the line cannot pass right of t = c²/2, and through a saddle right of 0 it would sum the density
// against terms far larger), else the saddle hyperbola; variant 1, the cross-check, is the other one,
// except left of the pole in models 2–3: there the hyperbola does not converge where the saddle lies at
// |t| of 1e4 and beyond (small d near the zero of q, where the deep tails gather; its sums miss by
// factors of 100 with 1536 steps), and the cross-check is a second line, through theta − sigma. The two
// lines share no node.
struct Inner {
    const TailCall *p;
    double d, q, shift;
    urq_saddle s;
};
void psi_variant(int variant, int nsteps, void *user, double *value, double *error) {
    const Inner *in = static_cast<const Inner *>(user);
    const TailCall &p = *in->p;
    Integrand g = integrand(p, in->d, in->q, in->shift);
    const urq_saddle &s = in->s;
    double v, e, vertex;
    const int divide = p.density ? 0 : 1;
    const bool second_line = variant == 1 && p.model != 1 && s.theta < 0.0;
    if (second_line) {
        const double b = g.kq.q;
        urq_path_muline(shifted_logterm, &g, in->d, b, s.theta - s.sigma, s.sigma, nsteps, p.c, divide, 1, &v, &e,
                        &vertex);
    } else if ((variant == 2) != (s.theta < 0.0)) {
        // The vertex away from the pole at t = 0 and below the search bound.
        vertex = std::fabs(s.theta) >= s.sigma ? s.theta : (s.theta < 0.0 ? -s.sigma : s.sigma);
        vertex = std::fmin((p.model == 1 ? p.top : p.b2) - s.sigma / 2.0, vertex);
        urq_path_saddle(shifted_logterm, &g, in->d, vertex, s.sigma / 2.0, nsteps, divide, &v, &e);
    } else {
        const double b = p.model == 1 ? in->q : g.kq.q;
        urq_path_muline(shifted_logterm, &g, in->d, b, s.theta, s.sigma, nsteps, p.c, divide, 1, &v, &e, &vertex);
    }
    // Left of the pole the contour is −Psi; right of it, P(B > d, X ∈ dq) = density − Psi. Undivided, any
    // of the contours gives the joint density p itself.
    if (p.density) *value = v;
    else *value = vertex < 0.0 ? -v : std::exp(log_residue(&g)) - v;
    *error = e;
}

// The inner integral on its main contour, the step count doubled (at most kRefine times) until the error is
// below 1e-13 of the value or below floor. The step count of the bulk method is not enough where the integrand of Psi is far from a Gaussian in the contour's
// variable: by the pole at t = 0 when the saddle lies within a few of its widths from it, and near the zero
// of q in models 2–3, where the density of X has its logarithmic singularity and the saddle lies at |t| of
// order 1/d with d small. There the sum with 96 steps is off by up to 10 % while the geometric convergence
// of the trapezoid rule resumes after one or two doublings.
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
        if (e <= std::fmax(1e-13 * std::fabs(v), floor) || n > (1 << 24)) break;
    }
    *value = v;
    *error = e;
}

struct NodeRec {
    urq_saddle s, s2;  // at q, and at −q when two-sided
    int done;
};

void tail_nodes(int m, const double *node, const int *point, double *value, double *error, void *user) {
    const TailCall *p = static_cast<const TailCall *>(user);
    const int n = p->n, nseg = m / n;
    std::vector<NodeRec> recs(static_cast<size_t>(m));
    auto seg = [&](int k) {
        const NodeRec *prev = nullptr;
        for (int j = 0; j < n; ++j) {
            const size_t o = static_cast<size_t>(k) * static_cast<size_t>(n) + static_cast<size_t>(j);
            const NodePoint np = node_point(*p, point[o], node[o]);
            const double d = np.d, q = np.q;
            NodeRec &r = recs[o];
            r.done = 0;
            if (!live(*p, q)) continue;
            r.s = node_saddle(*p, d, q, prev ? &prev->s : nullptr);
            if (p->two_sided) r.s2 = node_saddle(*p, d, -q, prev ? &prev->s2 : nullptr);
            r.done = 1;
            prev = &r;
        }
    };
    auto val = [&](int i) {
        const size_t k = static_cast<size_t>(i);
        value[k] = error[k] = 0.0;
        if (!recs[k].done) return;
        const NodePoint np = node_point(*p, point[k], node[k]);
        const double d = np.d, q = np.q, x = p->x[point[k]], f = np.jac;
        const double shift = p->shift[point[k]];
        // log(Psi·f) (log(p·f)): the estimate against ds less log(|q'|·d) (log(√d·d))
        const double per_s = p->density ? 1.5 * std::log(d) : std::log(std::fabs(x) * std::sqrt(d) / 2.0);
        const double lv = log_estimate(*p, d, x, recs[k].s, recs[k].s2) - per_s + std::log(f);
        if (lv - shift < kNodeCut) return;
        double sum = 0.0, esum = 0.0;
        for (int side = 0; side <= p->two_sided; ++side) {
            Inner in{p, d, side ? -q : q, shift, side ? recs[k].s2 : recs[k].s};
            double v, e;
            if (p->verified) urq_verify_inner(psi_variant, &in, 2, p->ninner, &v, &e, 1);
            else refined_psi(&in, p->ninner, 1e-15 / (f * node[k] * urq_node_spacing(node, n, i)), &v, &e);
            sum += v;
            esum += e;
        }
        value[k] = sum * f;
        error[k] = esum * f;
    };
    auto all_nodes = [m]() { return m; };
    urq::parfor_then(nseg, seg, all_nodes, val);
}

}  // namespace

// The spacing in s = log d about node i of its segment (n nodes in order): within a factor of two of its
// Gauss–Legendre weight, and as small as the weight where the clustered rule crowds the nodes against a
// singular end. A node's error enters the outer sum times its weight, so the inner steps are refined until
// that product, not the node's own error, is negligible (1e-15 of the scaled mass per node); at the zero
// of q the crowded nodes, where |q| falls to 1e-16 and the inner sums need thousands of steps, then keep
// the steps they start with.
double urq_node_spacing(const double *node, int n, int i) {
    if (n < 2) return 1.0;
    const int j = i % n, a = j > 0 ? i - 1 : i, b = j < n - 1 ? i + 1 : i;
    const double h = std::fabs(std::log(node[b]) - std::log(node[a])) / (b - a);
    return h > 0.0 ? h : 1.0;
}

// Models 2–3, x < 0: the mass gathers at the zero z of q, d = 1/(4x²). Below z (q > 0 with B < d, d far
// below the scale of B) the integrand falls like exp(−(x²/2)·e^(z − s)), one e-fold in s per 2/x² at z;
// at z the density of X has its logarithmic singularity. With one segment of the full width on each side
// the clustered rule converges only algebraically there (the values of orders 32 to 128 spread over 2e-10
// of the mass for DU at c = −20, x = −20). Breakpoints z ± u·4^j, u = 2/x², up to the segment width,
// leave the singularity to segments of width u (orders 64 to 128 then agree to 3e-11). Model 1, whose
// range ends at z, keeps its single segment: there the narrow end segment put clustered nodes so close to
// the zero of q that the inner integrals lost their accuracy.
double urq_grading_scale(double x) { return 2.0 / (x * x); }
bool urq_push_graded(urq_seglist *list, double lo, double z, double hi, double u, double w, int point) {
    std::vector<double> left{z}, right{z};
    for (double g = u; g < w; g *= 4.0) {
        if (z - g > lo) left.push_back(z - g);
        if (z + g < hi) right.push_back(z + g);
    }
    left.push_back(lo);
    if (z < hi) right.push_back(hi);
    for (size_t k = left.size() - 1; k > 0; --k)
        if (!urq_push_pieces(list, left[k], left[k - 1], w, 0, k == 1, point)) return false;
    for (size_t k = 1; k < right.size(); ++k)
        if (!urq_push_pieces(list, right[k - 1], right[k], w, k == 1, 0, point)) return false;
    return true;
}

namespace {

// Model 1, x < 0, in y = log √q: from the range's lower end in d (largest q) down to r of 1e-3 of the
// smaller of its top and the scale 1/(2|x|) on which 2r·Psi varies in the deep tail (a Gaussian in r
// there), in pieces of the option's width; below, 2r·Psi is constant to 1e-6 and the integrand against dy
// is that constant times e^y: one segment of 32 e-folds, below which the mass left (e^(−32) of 1e-3 of
// the part above) is under 1e-16 of the tail.
constexpr double kRootDepth = 32.0;
bool push_root(urq_seglist *list, double x, double slo, double w, int point) {
    const double qlo = x * std::sqrt(std::exp(slo)) + 0.5;
    if (!(qlo > 0.0)) return true;
    const double rlo = std::sqrt(qlo), top = std::log(rlo);
    const double mid = std::log(1e-3 * std::fmin(rlo, 0.5 / std::fabs(x)));
    if (!urq_push_pieces(list, mid - kRootDepth, mid, kRootDepth, 0, 0, point)) return false;
    return urq_push_pieces(list, mid, top, w, 0, 0, point);
}

}  // namespace

double urq_zero_tail_estimate(const urq::Request &q, double x, int two_sided) {
    if (!(x != 0.0) || !std::isfinite(x)) return two_sided ? urq::kInf : 0.0;
    const TailCall p = call_of(q, 0, 0, 0, two_sided);
    const Range r = point_range(p, x, std::log(urq_zero_scale(q.c)));
    // A walk cut off by the grid has not seen where the mass lies: near x = 0 the factor |q'| = |x|/(2√d)
    // makes every node of the grid small, while the mass gathers at d of order 1/x², beyond it (DK at c = 0,
    // x = −1e-8: an estimate of 1e-6 for F = 0.683). No tail is claimed there; the bulk method answers.
    if (r.cut) return two_sided ? urq::kInf : 0.0;
    return two_sided ? r.shift : std::fmin(r.shift, 0.0);
}

namespace {

bool zero_tail(const urq::Request &q, int npoints, const double *x, const urq_double_opts *opts, int ninner,
               int two_sided, int density, double *logmass, urq_double_rec *recs) {
    if (npoints <= 0) return true;
    int n = opts->order > 0 ? opts->order : (q.model == 1 ? 32 : 64);
    n = std::min(n, kUrqMaxOuterOrder);
    const urq_ruleset *R = urq_ruleset_get(n);
    if (R == nullptr) return false;
    TailCall p = call_of(q, n, ninner, opts->verified != 0, two_sided, density);
    const double logh = std::log(urq_zero_scale(q.c));
    std::vector<Range> ranges(static_cast<size_t>(npoints));
    auto find = [&](int i) { ranges[static_cast<size_t>(i)] = point_range(p, x[i], logh); };
    urq::parfor(npoints, find);
    std::vector<double> shift(static_cast<size_t>(npoints));
    for (int i = 0; i < npoints; ++i) shift[static_cast<size_t>(i)] = ranges[static_cast<size_t>(i)].shift;
    std::vector<double> val(static_cast<size_t>(npoints)), err(static_cast<size_t>(npoints));
    std::vector<int> nsus(static_cast<size_t>(npoints)), nspl(static_cast<size_t>(npoints));
    const double *cx = q.model == 1 ? R->x1 : R->x2, *cw = q.model == 1 ? R->w1 : R->w2;
    const double w = std::fmin(std::fmax(opts->width, 1e-3), 1e3);
    // The scaled integrals of the points at, with their shifts (the points' own order in the results).
    auto integrate = [&](const std::vector<int> &at) {
        const size_t m = at.size();
        std::vector<double> xs(m), sh(m), v(m), e(m);
        std::vector<int> ns(m), nsp(m);
        std::vector<unsigned char> root(m);
        for (size_t k = 0; k < m; ++k) {
            xs[k] = x[at[k]];
            sh[k] = shift[static_cast<size_t>(at[k])];
            root[k] = q.model == 1 && ranges[static_cast<size_t>(at[k])].hi_zero;
        }
        TailCall pc = p;
        pc.x = xs.data();
        pc.shift = sh.data();
        pc.root = root.data();
        // Segments of at most the option's width; the zero of q is a singular point of the integrand (the
        // density of X has a log (models 2–3) or inverse square-root (model 1) singularity at 0).
        urq_seglist list{};
        const urq_seglist_guard lg{&list};
        for (size_t k = 0; k < m; ++k) {
            const Range &r = ranges[static_cast<size_t>(at[k])];
            const int i = static_cast<int>(k);
            if (!std::isfinite(sh[k])) continue;
            const double z = xs[k] < 0.0 ? -2.0 * std::log(-2.0 * xs[k]) : urq::kInf;
            if (root[k]) {
                if (!push_root(&list, xs[k], r.lo, w, i)) return false;
            } else if (pc.two_sided && r.hi_zero) {
                // The two-sided range ends at the zero of q, where the density of X has its logarithmic
                // singularity: graded from below, from a quarter of the one-sided scale. Orders 64 and 256
                // then agree to 5e-13 of the mass at x = −6, 3e-12 at −15 and 6e-12 at −40 (DU, DT at c = 0
                // and −20), against 6e-11 at −40 from the one-sided scale and 2.5e-11 at −15 with one segment.
                if (!urq_push_graded(&list, r.lo, r.hi, r.hi, urq_grading_scale(xs[k]) / 4.0, w, i)) return false;
            } else if (r.hi_zero || !(z > r.lo && z < r.hi)) {
                if (!urq_push_pieces(&list, r.lo, r.hi, w, 0, r.hi_zero, i)) return false;
            } else if (!urq_push_graded(&list, r.lo, z, r.hi, urq_grading_scale(xs[k]), w, i)) {
                return false;
            }
        }
        urq_adapt_result res{v.data(), e.data(), ns.data(), nsp.data(), 0};
        // The scaled integral is of order 1: the tolerance qtol is relative to the tail mass.
        if (!urq_adapt(list.count, list.start, list.width, list.sing_left, list.sing_right, list.point,
                       static_cast<int>(m), R->x, R->w, cx, cw, R, tail_nodes, &pc, opts->qtol,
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
    std::vector<int> all(static_cast<size_t>(npoints));
    for (int i = 0; i < npoints; ++i) all[static_cast<size_t>(i)] = i;
    if (!integrate(all)) return false;
    // The saddle estimate of the shift misses where the mass gathers at the zero of q (by e^9 for DK at
    // x = −20, e^17 for DU at c = −20): the tolerance, the node cut and the floors, all relative
    // to the shift, are then far from relative to the mass. Such points are integrated once more with the
    // mass just found as their shift, which makes their scaled integral 1.
    const std::vector<int> again = urq_tail_reshift(npoints, val.data(), shift.data());
    if (!again.empty()) {
        std::vector<int> nsp_first(nspl);
        if (!integrate(again)) return false;
        for (int i : again) nspl[static_cast<size_t>(i)] += nsp_first[static_cast<size_t>(i)];
    }
    urq_tail_records(n, npoints, shift.data(), val.data(), err.data(), nsus.data(), nspl.data(), opts->flagtol,
                     logmass, recs);
    return true;
}

}  // namespace

bool urq_zero_tail(const urq::Request &q, int npoints, const double *x, const urq_double_opts *opts, int ninner,
                   double *logmass, urq_double_rec *recs, int two_sided) {
    return zero_tail(q, npoints, x, opts, ninner, two_sided, 0, logmass, recs);
}

bool urq_zero_tail_density(const urq::Request &q, int npoints, const double *x, const urq_double_opts *opts,
                           int ninner, double *logf, urq_double_rec *recs) {
    return zero_tail(q, npoints, x, opts, ninner, 0, 1, logf, recs);
}

std::vector<int> urq_tail_reshift(int npoints, const double *val, double *shift) {
    std::vector<int> again;
    for (int i = 0; i < npoints; ++i) {
        const size_t k = static_cast<size_t>(i);
        const bool usable = std::isfinite(shift[k]) && val[k] > 0.0 && std::isfinite(val[k]);
        if (usable && std::fabs(std::log(val[k])) > kReshift) {
            shift[k] += std::log(val[k]);
            again.push_back(i);
        }
    }
    return again;
}

void urq_tail_records(int n, int npoints, const double *shift, const double *val, const double *err,
                      const int *nsus, const int *nspl, double flagtol, double *logmass, urq_double_rec *recs) {
    for (int i = 0; i < npoints; ++i) {
        const size_t k = static_cast<size_t>(i);
        urq_double_rec &r = recs[i];
        const double v = val[k];
        logmass[i] = std::isfinite(shift[k]) && v > 0.0 ? std::log(v) + shift[k] : -urq::kInf;
        // The relative error of the tail mass (= the absolute error of its logarithm).
        r.err = n > 3 ? (v > 0.0 ? err[k] / v : urq::kInf) : urq::kInf;
        r.nwarn = 0;
        r.nbad = nsus[k];
        r.nsplit = nspl[k];
        r.status = (r.err > flagtol || std::isnan(logmass[i])) ? 2 : 0;
        // A mass the estimate already puts beyond every scale (no live node on the grid) is 0 exactly.
        if (!std::isfinite(shift[k])) {
            r.err = 0.0;
            r.status = 0;
        }
    }
}
