// The double-integral method for a fixed start g0 != 0 (cases DK, DU, DT) and for the stationary start
// (cases SK, SU, ST). As for the zero start, S <= x is X <= q(B), X = A + 1/2, q(d) = c0·d + x·sqrt(d) + Q,
// integrated over s = log d by the adaptive integrator; the start term enters the law of B through
// l(t) = log E[e^(t·B)] and the conditional law of X given the tilt through the pieces of start_pieces.cpp.
// Every node d inverts the Laplace transform in t along a parabola with its vertex at the saddle point of
// l(t) − t·d:
//   f_B(d)·P(X <= q | B = d) = (1/2πi) ∫ exp(l(t) − t·d)·P_t(X <= q) dt            (fixed start),
// and, for the stationary start, by parts in d with the density p_t of X under the tilt,
//   P(S <= x) = P(X <= q(d_lo)) + ∫ q'(d)·(1/2πi) ∫ exp(l(t) − t·d)·p_t(q(d))/t dt dd,
// where a vertex left of t = 0 picks up the residue p_0(q(d)). Each contour sum carries its error, the
// difference from the sum with twice the step and the rounding of its terms; that error goes to the outer
// integrator with the node, so that the point's error is the sum of its nodes' errors after their outer
// weights. A node whose error is large is recomputed with twice the steps (verified mode: and four
// times); the nodes that still fail are counted (nbad), as are the contour nodes where the quadratic form
// of X has the wrong orientation (nwarn). The segments of all points are integrated together, those of a
// level in parallel; a point's value and counts are those it has alone. Measured against the single
// integral in test_double_start.cpp, its records in test_double_start_honest.cpp.
#include "double/fixed_start.h"
#include "double/inner.h"
#include "double/outer.h"
#include "parallel/parallel.h"
#include "special/special.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <new>
#include <vector>

namespace {

using cd = std::complex<double>;

// One node's contour sums at the boundary q and (two-sided) at −q.
struct ContourSums {
    urq_trapezoid at_q, at_minus_q;
};

// The numerator-law factor of one contour node at the boundary q.
cd law_term(const urq_start_params *p, double q, const urq_start_piece *pc, cd t) {
    if (p->q.stationary) {  // by parts: the density of X
        const cd f = urq_nc_density(p, q, pc);
        return p->q.kind == 1 ? f : f / t;
    }
    return urq_nc_law(p, q, pc);
}

// The contour sums at the node d with boundary q (constant 1/2), vertex theta, width sigma and N steps.
// *nwarn (when not null) receives the contour nodes with a wrongly oriented quadratic form.
ContourSums contour_sums(const urq_start_params *p, double d, double q, double theta, double sigma, int N,
                         int *nwarn) {
    const double e = std::fmax(0.5 * sigma, p->emin);
    const double tau_max = std::sqrt(p->decay / (d * e));  // e^(−d·(Re t − theta)) = e^(−decay) at the end
    const double a = sigma / (2.0 * e);
    const double u_max = std::asinh(tau_max / a);
    const size_t m = static_cast<size_t>(N) + 1;
    std::vector<cd> t(m), w(m);
    std::vector<urq_start_piece> pc(m);
    const double du = u_max / N;
    for (size_t k = 0; k < m; ++k) {
        const double u = static_cast<double>(k) * du;
        const double tau = a * std::sinh(u);
        // t = theta + e·tau² − 2i·e·tau; (1/2πi)·dt over the two halves of the parabola folds into
        // (2e/π)·Re((1 + i·tau)·f) dtau by the conjugate symmetry of the integrand.
        t[k] = cd(theta + e * tau * tau, -2.0 * e * tau);
        w[k] = (2.0 * e / urq::kPi) * a * std::cosh(u) * du * cd(1.0, tau);
    }
    w[0] *= 0.5;
    urq_start_pieces(p, static_cast<int>(m), t.data(), pc.data());
    if (nwarn) {
        int bad = 0;
        for (size_t k = 0; k < m; ++k)
            if (pc[k].rhoa.real() <= 0.0 || (!urq_start_single(p->q) && pc[k].rhob.real() >= 0.0)) ++bad;
        *nwarn = bad;
    }
    const double f = p->q.kind == 1 ? std::sqrt(d) : 1.0;
    ContourSums s{};
    for (size_t k = 0; k < m; ++k) {
        const cd E = std::exp(pc[k].ld - d * t[k]) * w[k] * f;
        const cd a = E * law_term(p, q, &pc[k], t[k]);
        urq_trapezoid_add(&s.at_q, k, a.real(), std::abs(a));
        if (p->twosided) {
            const cd b = E * law_term(p, -q, &pc[k], t[k]);
            urq_trapezoid_add(&s.at_minus_q, k, b.real(), std::abs(b));
        }
    }
    return s;
}

// The points of one request for the node callback, with the counts of each (added by concurrent segments).
struct StartBatch {
    const urq_start_params *p;
    const double *x;
    urq_counter *nwarn, *nbad;
};

struct NodeState {
    double d, q, theta, sigma, err;
    bool active;
    ContourSums s;
};

// The error of a node's contour sums of m terms: the difference from the sum with twice the step and the
// rounding of terms that cancel, 1e-14 of their total. (Not the geometric model of the zero start: far
// below the unit root, c = −20 with g0 = 2, these sums settle to a floor of their own and the model,
// extrapolating 24, 48 and 96 steps, claims 1e-14 where the value is off by 5e-10 to 1e-7; the
// difference stays above the error there.)
double sums_error(const urq_start_params *p, const ContourSums &s, int m) {
    auto one = [&](const urq_trapezoid &t) {
        if (!std::isfinite(t.value) || !std::isfinite(t.coarse) || !std::isfinite(t.coarse4)) return urq::kInf;
        return urq_trapezoid_error(t, m, kUrqStepDiff) + 1e-14 * t.total;
    };
    return one(s.at_q) + (p->twosided ? one(s.at_minus_q) : 0.0);
}

// A node's sums fail the convergence test when their error is large against both the segment's largest
// value M and the outer range (a non-finite sum fails).
bool fails(const urq_start_params *p, double e, double M) {
    return !(e <= 1e-9 * M || e <= 1e-11 / p->range);
}

// A node's sums are refined when their error is above 1e-12 of M and of 1/range: the difference from the
// half-step sum overstates the error of a converged sum by orders of magnitude, and nodes passing the
// convergence test at 1e-9 still add up to 2e-10 in the point's error (case DK above the unit root,
// c = 1, in the right tail of F); one refinement brings such a node's error to rounding level.
bool refine(const urq_start_params *p, double e, double M) {
    return !(e <= 1e-12 * M || e <= 1e-14 / p->range);
}

// One outer segment of n nodes of the point x: saddles in order (each from the previous active one),
// contours, the convergence test with the verified recomputation, the residue and the factor q'(d) of the
// by-parts form. The point's counts receive the segment's.
void start_segment(const urq_start_params *p, double x, int n, const double *node, double *value, double *error,
                   urq_counter *nwarn_point, urq_counter *nbad_point) {
    std::vector<NodeState> ns(static_cast<size_t>(n));
    const double c0 = p->q.c0, g0 = p->q.g0;
    double warm = 0.0;
    int nwarn = 0;
    for (int j = 0; j < n; ++j) {
        NodeState &s = ns[static_cast<size_t>(j)];
        value[j] = 0.0;
        error[j] = 0.0;
        s.d = node[j];
        s.q = c0 * s.d + x * std::sqrt(s.d) + 0.5;
        // Model 1, fixed start: X + g0²/2 = J(1)²/2 >= 0, nothing below the boundary where q + g0²/2 <= 0.
        s.active = !(urq_start_single(p->q) && s.q + 0.5 * g0 * g0 <= 0.0);
        s.s = ContourSums{};
        if (!s.active) continue;
        const urq_start_saddle sd = urq_start_saddle_find(p, s.d, warm);
        warm = sd.theta;
        s.theta = sd.theta;
        s.sigma = sd.sigma;
        // By parts: the vertex keeps a width's distance from the pole of 1/t.
        if (p->q.stationary && p->q.kind != 1 && s.sigma > std::fabs(s.theta))
            s.theta = s.theta >= 0.0 && s.sigma < 0.5 * sd.hi ? s.sigma : -s.sigma;
        int w = 0;
        s.s = contour_sums(p, s.d, s.q, s.theta, s.sigma, p->ninner, &w);
        s.err = sums_error(p, s.s, p->ninner + 1);
        nwarn += w;
    }
    auto largest = [&]() {
        double M = 2.2250738585072014e-308;
        for (const NodeState &s : ns) {
            if (std::isfinite(s.s.at_q.value)) M = std::fmax(M, std::fabs(s.s.at_q.value));
            if (p->twosided && std::isfinite(s.s.at_minus_q.value)) M = std::fmax(M, std::fabs(s.s.at_minus_q.value));
        }
        return M;
    };
    // A node to refine is recomputed with twice the steps (verified mode: one that still fails, with four
    // times the steps), its sums
    // and error replaced by the finer ones: the difference of 2N and N steps is the error of the N-step
    // sum, far smaller than that of N and N/2 where the sums converge, and a floor where they do not.
    double M = largest();
    for (int r = 1; r <= (p->verified ? 2 : 1); ++r) {
        bool again = false;
        for (NodeState &s : ns)
            if (s.active && (r == 1 ? refine(p, s.err, M) : fails(p, s.err, M))) {
                const int N = p->ninner << r;
                s.s = contour_sums(p, s.d, s.q, s.theta, s.sigma, N, nullptr);
                s.err = sums_error(p, s.s, N + 1);
                again = true;
            }
        if (!again) break;
        M = largest();
    }
    int nbad = 0;
    for (const NodeState &s : ns)
        if (s.active && fails(p, s.err, M)) ++nbad;
    for (int j = 0; j < n; ++j) {
        const NodeState &s = ns[static_cast<size_t>(j)];
        if (!s.active) continue;
        double v = s.s.at_q.value, v2 = s.s.at_minus_q.value;
        if (p->q.stationary && p->q.kind != 1) {
            if (s.theta < 0.0) {
                v += urq_nc_density(p, s.q, &p->pieces0).real();
                if (p->twosided) v2 += urq_nc_density(p, -s.q, &p->pieces0).real();
            }
            const double dq = x / (2.0 * std::sqrt(s.d)) + c0;
            v *= dq;
            v2 *= dq;
            error[j] = s.err * std::fabs(dq);
        } else {
            error[j] = s.err;
        }
        value[j] = p->twosided ? v + v2 : v;
    }
    *nwarn_point += nwarn;
    *nbad_point += nbad;
}

void start_nodes(int m, const double *node, const int *point, double *value, double *error, void *user) {
    const StartBatch *b = static_cast<const StartBatch *>(user);
    const int n = b->p->order, nseg = m / n;
    auto seg = [&](int k) {
        const size_t o = static_cast<size_t>(k) * static_cast<size_t>(n);
        const int i = point[o];
        start_segment(b->p, b->x[i], n, node + o, value + o, error + o, &b->nwarn[i], &b->nbad[i]);
    };
    urq::parfor(nseg, seg);
}

// The segments of the point x (index point of the request): breakpoints at the zeros of q (constant Q), pieces of at most width, cut at
// v in two-sided mode.
bool point_segments(const urq_start_params *p, double x, double Q, double s_lo, double s_hi, double width,
                    double v, int point, urq_seglist *list) {
    const double c0 = p->q.c0;
    double r[2];
    int nr = 0;
    if (c0 != 0.0) {
        const double D = x * x - 4.0 * c0 * Q;
        if (D >= 0.0) {
            r[nr++] = (-x - std::sqrt(D)) / (2.0 * c0);
            r[nr++] = (std::sqrt(D) - x) / (2.0 * c0);
        }
    } else {
        r[nr++] = -Q / x;
    }
    std::vector<double> br{s_lo};
    std::vector<double> z;
    for (int k = 0; k < nr; ++k)
        if (r[k] > 0.0) {
            const double zz = std::log(r[k] * r[k]);
            if (zz > s_lo && zz < s_hi && std::find(z.begin(), z.end(), zz) == z.end()) z.push_back(zz);
        }
    std::sort(z.begin(), z.end());
    br.insert(br.end(), z.begin(), z.end());
    br.push_back(s_hi);
    auto at_zero = [&](double s) {
        if (!p->q.stationary) return 0;
        for (double zz : z)
            if (std::fabs(s - zz) <= 1e-12) return 1;
        return 0;
    };
    for (size_t k = 0; k + 1 < br.size(); ++k) {
        const double a = br[k], b = br[k + 1];
        const int m = std::max(static_cast<int>(std::ceil((b - a) / width)), 1);
        for (int j = 0; j < m; ++j) {
            const double lo = a + (b - a) * j / m, hi = a + (b - a) * (j + 1) / m;
            if (lo >= v) return true;
            if (!urq_seglist_push(list, lo, hi - lo, at_zero(lo), at_zero(hi), point)) return false;
        }
    }
    return true;
}

}  // namespace

bool urq_double_start(const urq::Request &q, int npoints, const double *x, const urq_double_opts *opts,
                      double *values, urq_double_rec *recs, int twosided) {
    if (npoints <= 0) return true;
    try {
        urq_start_params p;
        double s_lo, s_hi;
        const bool range_ok = urq_start_setup(&p, q, opts, twosided, &s_lo, &s_hi);
        const double w = opts->width;
        const int maxdepth = std::min(opts->maxdepth, 60);
        // Options that cannot make a finite set of segments or contours: every value NaN, flagged.
        // (At most 2^14 contour steps: with the verified recomputation at 4 times that, a node then costs
        // up to 65537 pieces, and an outer level several hundred nodes.)
        const bool usable = range_ok && w >= 1e-3 && w <= 1e3 && (s_hi - s_lo) / w <= 1e5 && p.ninner >= 2 &&
                            p.ninner <= (1 << 14) && std::isfinite(p.emin) && std::isfinite(p.decay) &&
                            p.decay > 0.0;
        const urq_ruleset *R = usable ? urq_ruleset_get(p.order) : nullptr;
        if (!R) {
            for (int i = 0; i < npoints; ++i) {
                values[i] = urq::kNaN;
                recs[i] = {urq::kInf, 2, 0, 0, 0};
            }
            return !usable;  // a usable request without its rule set: memory ran out
        }
        const double Q = urq_start_single(q) ? 0.5 * (1.0 + q.g0 * q.g0) : 0.5;
        const double dlo = std::exp(s_lo);
        const size_t np = static_cast<size_t>(npoints);
        // Two-sided: beyond v = log((Q/x)²) the boundary q is negative and the event empty.
        auto empty_beyond = [&](double xi) { return twosided && xi < 0.0 ? std::log((Q / xi) * (Q / xi)) : urq::kInf; };
        urq_seglist list{};
        const urq_seglist_guard lg{&list};
        for (int i = 0; i < npoints; ++i) {
            const double v = empty_beyond(x[i]);
            if (s_lo < v && !point_segments(&p, x[i], Q, s_lo, s_hi, w, v, i, &list)) return false;
        }
        // Value-initialised: every count starts at zero.
        std::unique_ptr<urq_counter[]> nwarn(new urq_counter[np]()), nbad(new urq_counter[np]());
        StartBatch batch{&p, x, nwarn.get(), nbad.get()};
        std::vector<double> err(np);
        std::vector<int> nsus(np), nspl(np);
        urq_adapt_result res{values, err.data(), nsus.data(), nspl.data(), 0};
        if (!urq_adapt(list.count, list.start, list.width, list.sing_left, list.sing_right, list.point, npoints,
                       R->x1, R->w1, R->x2, R->w2, R, start_nodes, &batch, opts->qtol, maxdepth, &res))
            return false;
        for (int i = 0; i < npoints; ++i) {
            const double xi = x[i];
            const size_t k = static_cast<size_t>(i);
            urq_double_rec &rec = recs[i];
            if (s_lo >= empty_beyond(xi)) {
                values[i] = 0.0;
                rec = {0.0, 0, 0, 0, 0};
                continue;
            }
            double val = values[i];
            // By parts: P(X <= q(d_lo)) below the outer range (two-sided: less P(X <= −q(d_lo))).
            if (q.stationary && q.kind == 2) {
                const double qlo = Q + xi * std::sqrt(dlo) + q.c0 * dlo;
                val += urq_nc_law(&p, qlo, &p.pieces0).real();
                if (twosided) val -= urq_nc_law(&p, -qlo, &p.pieces0).real();
            }
            values[i] = val;
            rec.err = err[k];
            rec.nwarn = nwarn[k];
            rec.nbad = nbad[k];
            rec.nsplit = nspl[k];
            // The error carries every node's contour error after its outer weight: a node that did not
            // converge (nbad) flags the point when, and only when, it matters to the value.
            rec.status = (rec.nwarn > 0 ? 1 : 0) + (!(rec.err <= opts->flagtol) || !std::isfinite(val) ? 2 : 0);
        }
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}
