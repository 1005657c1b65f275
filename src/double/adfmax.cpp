// The ADFmax statistic: the larger of the Dickey–Fuller t-statistics of a series and of the series in
// reverse order, with an intercept (model 2) or an intercept and trend (model 3). With X = A + 1/2 and B as
// for the t-statistic, time reversal maps the numerator A = (J_m(1)² − J_m(0)² − 1)/2 to −A − 1 and keeps B,
// so the statistic is at most x exactly when −q(B) <= X <= q(B), q(d) = x·sqrt(d) + 1/2:
//   P(ADFmax <= x) = P(X <= q(B)) − P(X <= −q(B)),
// and the density is the x-derivative of that. Both are the double integral over s = log d run two-sided:
// every inner value is the sum of those at q and at −q (the derivative of the boundary −q has the opposite
// sign), and the outer range ends at the zero of q, beyond which the event is empty. The zero start places
// its own breakpoints at the crossings of both boundaries with the conditional mean of X and always
// cross-checks its inner contours; the stationary start is the by-parts computation of double_start.cpp in
// its two-sided mode. Checked against a simulation of the discrete statistic in test_adfmax_mc.cpp.
//
// 1 − F, log F and log(1 − F) (kinds 3–5): in the zero start, where a point's own tail (F for x < 0, 1 − F
// for x > 0) is below 1/2, that mass is an integral of positive terms along the boundary, the tail path of
// zero_tail.cpp run two-sided (F = ∫ (Psi(d, q) + Psi(d, −q))·|q'| dd over q > 0 for x < 0, and
// 1 − F = P(X > q(B)) + P(X < −q(B)) the same integral for x > 0), to relative accuracy however small;
// elsewhere, and in the stationary start, they are formed from F and flagged where F does not resolve them.
#include "core/failure.h"
#include "core/request.h"
#include "double/adfmax.h"
#include "double/finite_points.h"
#include "double/fixed_start.h"
#include "double/outer.h"
#include "double/zero_start.h"
#include "parallel/parallel.h"
#include "special/special.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr size_t kMaxBreaks = 590;   // breakpoints of one point
constexpr int kMaxCrossings = 8;     // per boundary sign

// The segments of one point (index point of the request): [s_lo, u], u the zero f of q when it lies inside the range (a singular end of
// the integrand, where P(−q <= X <= q | B) vanishes like a square root), else s_hi.
bool point_segments(double x, double f, const urq_zero_setup &z, double w, double step, int point,
                    urq_seglist *list) {
    const double s_lo = z.s_lo, s_hi = z.s_hi;
    const bool inside = s_lo < f && f < s_hi;
    const double u = inside ? f : s_hi;
    std::vector<double> br;
    br.reserve(kMaxBreaks + 1);
    br.push_back(s_lo);
    br.push_back(s_hi);
    if (inside) br.push_back(f);
    // Crossings of q and of −q with the conditional mean of X: there P(X <= ±q | B) turns from 0 to 1 within
    // a few standard deviations, a transition the graded points resolve.
    for (double sign : {1.0, -1.0}) {
        double cs[kMaxCrossings], ctau[kMaxCrossings];
        const int nc = urq_mean_crossings(z.p.q, x, sign, *z.T, step, kMaxCrossings, cs, ctau);
        for (int k = 0; k < nc; ++k) urq_crossing_breaks(&br, kMaxBreaks, cs[k], ctau[k], w);
    }
    const std::vector<double> keep = urq_clean_breaks(br, s_lo, u, &f, inside ? 1 : 0, 1e-9);
    for (size_t k = 0; k + 1 < keep.size(); ++k) {
        const double a = keep[k], b = keep[k + 1];
        if (!urq_push_pieces(list, a, b, w, inside && a == f, inside && b == f, point)) return false;
    }
    return true;
}

// The zero-start computation of q (models 2–3, finite points, opts filled): each point integrated over
// [s_lo, f], f the zero of q(d) = x·sqrt(d) + 1/2, with breakpoints at the crossings of both boundaries ±q
// with the conditional mean; the segments of all points together. False when the segment list or the
// integrator ran out of memory (other allocations throw std::bad_alloc, for the entry point's guard).
bool adfmax_zero(const urq::Request &q, int npoints, const double *x, const urq_double_opts *opts,
                 double *values, urq_double_rec *recs) {
    if (npoints <= 0) return true;
    const int kind = q.kind, model = q.model;
    const double c = q.c;
    const double s_lo = std::log(opts->cutoff);
    const double s_hi = std::log(urq_zero_scale(c)) + opts->logpad;
    // Two-sided, with the cross-check of every inner integral whatever the option says.
    urq_zero_setup z;
    const int ready = urq_zero_prepare(q, x, s_lo, s_hi, opts, 1, 1, &z);
    if (ready != 1) {
        // options that make no finite computation (or no memory for the rule set): every value NaN, flagged
        for (int i = 0; i < npoints; ++i) {
            values[i] = urq::kNaN;
            recs[i] = {urq::kInf, 2, 0, 0, 0};
        }
        return ready == 0;
    }
    const urq_ruleset *R = z.R;
    // The segments of every point in one list, integrated together: the levels of all points share
    // the parallel loops. Each point keeps its own breakpoints, and the integrator accumulates a point's
    // segments in the order it would alone, so a value does not depend on the other points of the request.
    urq_seglist list{};
    const urq_seglist_guard lg{&list};
    std::vector<char> empty(static_cast<size_t>(npoints), 0);
    for (int i = 0; i < npoints; ++i) {
        const double xi = x[i];
        // q(e^f) = 0: beyond f the boundary is negative and the event empty.
        const double f = xi < 0.0 ? 2.0 * std::log(-1.0 / (2.0 * xi)) : urq::kInf;
        if (s_lo >= f) {
            empty[static_cast<size_t>(i)] = 1;
            continue;
        }
        if (!point_segments(xi, f, z, opts->width, opts->step, i, &list)) return false;
    }
    std::vector<double> err(static_cast<size_t>(npoints));
    std::vector<int> nsus(static_cast<size_t>(npoints)), nspl(static_cast<size_t>(npoints));
    urq_adapt_result res{values, err.data(), nsus.data(), nspl.data(), 0};
    z.p.x = x;
    if (!urq_adapt(list.count, list.start, list.width, list.sing_left, list.sing_right, list.point, npoints,
                   R->x, R->w, R->x2, R->w2, R, urq_zero_nodes, &z.p, opts->qtol, z.maxdepth, &res))
        return false;
    double a, b;
    urq_form_ab(model, c, &a, &b);
    const double sdlo = std::sqrt(std::exp(s_lo));
    for (int i = 0; i < npoints; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (empty[k]) {
            values[i] = 0.0;
            recs[i] = {0.0, 0, 0, 0, 0};
            continue;
        }
        if (kind == 2) {
            // Below the outer range, P(−L <= X <= L) at L = q(d_lo) > 0 in closed form (urq_lower_tail
            // takes the negative boundary −L in the variable |V|, free of the square-root end point).
            const double L = x[i] * sdlo + 0.5;
            values[i] += urq_lower_tail(a, b, L) - urq_lower_tail(a, b, -L);
        }
        urq_zero_record(&recs[i], z.p.n, err[k], nsus[k], nspl[k], values[i], opts->flagtol);
    }
    return true;
}

}  // namespace

int urq_adfmax_exact(int kind, int npoints, const double *x, int model, double c, int stat,
                          const urq_double_opts *opts, double *values, urq_double_rec *recs, char *msg,
                          size_t msglen) {
    return urq::guarded(msg, msglen, [&] {
        if (kind < 1 || kind > 5) return urq_fail(msg, msglen, urq::kCumKindMsg);
        if (model != 2 && model != 3)
            return urq_fail(msg, msglen, "the ADFmax statistic: model must be 2 (constant) or 3 (constant and trend)");
        if (urq_check_args(model, c, 0.0, 0.0, stat, msg, msglen) != 0) return 1;
        const urq::Request q = urq::describe(kind, model, c, 0.0, 0.0, stat);
        if (q.stationary && !std::isfinite(urq_tstar(model, c, 0))) return urq_failf(msg, msglen, urq::kTstarMsg, c);
        urq_double_opts def;
        if (opts == nullptr) {
            urq_double_defaults(&def);
            opts = &def;
        }
        if (npoints > 0 && (x == nullptr || values == nullptr || recs == nullptr))
            return urq_fail(msg, msglen, "the ADFmax statistic needs the points, values and records arrays");
        // F of m points by the two-sided double integral (the density for kind 1).
        auto direct = [&](const urq::Request &r, int m, const double *xf, double *vf, urq_double_rec *rf) {
            return r.stationary ? urq_double_start(r, m, xf, opts, vf, rf, 1) : adfmax_zero(r, m, xf, opts, vf, rf);
        };
        const urq::Request q2 = urq::of_kind(q, 2);
        const bool done = urq_finite_points(kind, npoints, x, values, recs,
                                            [&](int m, const double *xf, double *vf, urq_double_rec *rf) {
            if (kind <= 2) return direct(q, m, xf, vf, rf);
            // 1 − F, log F and log(1 − F): the zero start's small tail masses by the two-sided tail path,
            // relative to the mass; the stationary start, which has none, forms them from F and flags
            // those whose mass F's absolute error does not resolve to 1e-10.
            const urq_tail_path tp = urq_zero_tail_path(q, opts, 1);
            return urq_cumulative_kinds(q, m, xf, opts, q.stationary ? nullptr : &tp, 1, false,
                                        [&](int mb, const double *xb, double *vb, urq_double_rec *rb) {
                                            return direct(q2, mb, xb, vb, rb);
                                        },
                                        vf, rf);
        });
        if (!done) return urq_fail(msg, msglen, urq::kOutOfMemoryMsg);
        // The two-sided sums of a density can dip below 0 by their rounding where the density is negligible.
        if (kind == 1)
            for (int i = 0; i < npoints; ++i)
                if (values[i] < 0.0) values[i] = 0.0;
        return urq_check_interrupt(msg, msglen);
    });
}
