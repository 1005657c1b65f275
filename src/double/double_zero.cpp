// The double-integral method, zero start (cases DK, DU, DT with g0 = 0): S <= x is X <= q(B) with
// X = A + 1/2 and q(d) = c0·d + x·sqrt(d) + 1/2, integrated over s = log d by the adaptive integrator
// (adapt.cpp) with the inner integrands of zero_integrands.cpp. Breakpoints sit at the zeros of q (with
// clustered rules there), around the bottom of a near-touching q, and where q crosses the conditional mean
// of X within less than `step` standard deviations (graded points at doubling distances resolve the
// transition). Models 2–3 add P(X <= q(d_lo)) below the outer range in closed form. All points of a call
// are integrated together; every level runs two parallel loops (saddles per segment, values per node).
// Measured against the single integral in test_double_zero.cpp.
#include "core/failure.h"
#include "core/request.h"
#include "double/finite_points.h"
#include "double/fixed_start.h"
#include "double/illinois.h"
#include "double/outer.h"
#include "double/saddle.h"
#include "double/zero_start.h"
#include "parallel/parallel.h"
#include "special/special.h"
#include "transform/transform.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace {

using cd = std::complex<double>;

constexpr int kMaxBreaks = 500;  // breakpoints of one point
constexpr int kMaxCrossings = 8;

// The pairs p ± unit·2^j, j = 0 … jmax, each appended only while the list holds fewer than cap entries.
void graded_breaks(std::vector<double> *br, size_t cap, double p, double unit, int jmax) {
    for (int j = 0; j <= jmax; ++j)
        if (br->size() < cap) {
            br->push_back(p - unit * std::ldexp(1.0, j));
            br->push_back(p + unit * std::ldexp(1.0, j));
        }
}

// The breakpoints and segments of one point x.
bool point_segments(const urq::Request &q, int i, double x, double s_lo, double s_hi, double w, double step,
                    const urq_moment_tab &T, urq_seglist *list) {
    const int model = q.model;
    const double c0 = q.c0;
    // An entry, or a pair of entries, is appended only while the list holds fewer than kMaxBreaks.
    std::vector<double> br;
    br.reserve(kMaxBreaks + 1);
    auto add = [&](double v) {
        if (br.size() < kMaxBreaks) br.push_back(v);
    };
    // 1. Zeros of q in s: q = 0 at sqrt(d) = r.
    double z[2];
    int nz = 0;
    {
        double r[2];
        int nr = 0;
        if (c0 == 0.0) {
            r[nr++] = -1.0 / (2.0 * x);
        } else if (x * x - 2.0 * c0 >= 0.0) {
            const double sq = std::sqrt(x * x - 2.0 * c0);
            r[nr++] = (-x - sq) / (2.0 * c0);
            r[nr++] = (sq - x) / (2.0 * c0);
        }
        for (int k = 0; k < nr; ++k)
            if (r[k] > 0.0) {
                const double zz = 2.0 * std::log(r[k]);
                if (zz > s_lo && zz < s_hi) z[nz++] = zz;
            }
    }
    // 2. Near-touch width U and the exclusion of q < 0 between two zeros in model 1.
    double U = urq::kInf, zstar = 0.0;
    bool excl = false, graded_star = false;
    const bool dip = c0 > 0.0 && x < 0.0;  // q has an interior minimum
    if (nz == 2) {
        if (z[0] > z[1]) std::swap(z[0], z[1]);
        if (dip) {
            if (z[1] - z[0] < 1e-10) {
                z[0] = 0.5 * (z[0] + z[1]);
                nz = 1;
            } else {
                excl = model == 1;
                U = z[1] - z[0];
            }
        } else {
            excl = model == 1;
        }
    } else if (dip) {
        const double rs = -x / (2.0 * c0);
        const double zs = 2.0 * std::log(rs);
        if (zs > s_lo && zs < s_hi) {
            const double qmin = 0.5 - x * x / (4.0 * c0);
            if (qmin < -1e-13) {
                // q dips clearly below 0: its zeros are real and those in the range are already kept; the
                // bottom is no zero (taking it for one would drop a true zero and put the clustered rule
                // where the integrand is smooth)
            } else if (qmin <= 1e-13) {
                z[0] = zs;
                nz = 1;
                U = urq::kInf;
            } else {
                U = 2.0 * std::sqrt(qmin / c0) / rs;  // the width of the dip in s
                zstar = zs;
                graded_star = true;
            }
        }
    }
    // 3. The ends and the zeros.
    add(s_lo);
    add(s_hi);
    for (int k = 0; k < nz; ++k) add(z[k]);
    // 4. Graded points at U·2^j around the zeros and the bottom of the dip.
    if (U < w) {
        const int J = static_cast<int>(std::ceil(std::log2(w / U)));
        for (int k = 0; k < nz + (graded_star ? 1 : 0); ++k) {
            const double pz = k < nz ? z[k] : zstar;
            graded_breaks(&br, kMaxBreaks, pz, U, J);
        }
    }
    // 5. Crossings of q with the conditional mean of X, each with its graded points.
    double cs[kMaxCrossings], ctau[kMaxCrossings];
    const int nc = urq_mean_crossings(q, x, 1.0, T, step, kMaxCrossings, cs, ctau);
    for (int k = 0; k < nc; ++k) urq_crossing_breaks(&br, kMaxBreaks, cs[k], ctau[k], w);
    // 6. Inside the range, none within rounding of a zero, sorted, unique; nothing where q < 0 in model 1.
    std::vector<double> keep =
        urq_clean_breaks(br, s_lo, s_hi, z, nz, 1e-9 * std::fmin(std::fmax(U, 0.001), w));
    if (excl)
        keep.erase(std::remove_if(keep.begin(), keep.end(), [&](double v) { return v > z[0] && v < z[1]; }),
                   keep.end());
    // 7. Segments of at most w; ends at a zero of q use the clustered rule.
    auto is_zero = [&](double v) {
        for (int k = 0; k < nz; ++k)
            if (v == z[k]) return true;
        return false;
    };
    for (size_t k = 0; k + 1 < keep.size(); ++k) {
        const double a = keep[k], b = keep[k + 1];
        if (excl && a == z[0]) continue;
        if (!urq_push_pieces(list, a, b, w, is_zero(a), is_zero(b), i)) return false;
    }
    return true;
}

}  // namespace

// The trapezoid steps of every inner contour for the option ninner at c: ninner itself for c >= -100, below
// it ninner*1.25*sqrt(-c/100) rounded up (at most 4*65536), which keeps the inner error near 1e-12.
int urq_inner_steps(int ninner, double c) {
    // The trapezoid rule on each inner contour converges geometrically, but its rate per step falls
    // roughly like 1/sqrt(-c) as c goes below -100, where the law of B narrows around 1/(2|c|): at
    // c = -550, 96 steps leave an error of 1e-3 in F, 192 steps 4e-10, 224 steps 3e-12 (against the single
    // integral and the moments' Edgeworth series). Below c = -100 the steps therefore grow by
    // 1.25*sqrt(-c/100) (96 -> 282 at c = -550), at least 25 % above the counts measured to reach 1e-11
    // from c = -150 to -550; at and above c = -100 the given count already reaches 1e-11 and stands.
    if (!(c < -100.0)) return ninner;
    const double grown = std::ceil(ninner * 1.25 * std::sqrt(-c / 100.0));
    return grown < 4.0 * 65536.0 ? static_cast<int>(grown) : 4 * 65536;
}

double urq_lower_tail(double a, double b, double q) {
    const double B = -2.0 * b, sB = std::sqrt(B);
    const double y0 = std::sqrt(std::fmax(-2.0 * q, 0.0));
    const double *w = nullptr;
    const double *xr = urq_rule(32, &w);
    if (xr == nullptr) return urq::kNaN;
    const double norm = 2.0 / std::sqrt(urq::kTwoPi * B), rta = 2.0 * std::sqrt(a);
    // q >= 0: E over |Y| (half-normal) of P(|V| <= sqrt(Y² + 2q)) = erf(sqrt((Y² + 2q)/(4a))).
    // q < 0: nothing below |Y| = y0, and the erf has a square-root branch point there that would cost the
    // first panel its accuracy (1e-7 of the value); the variable v = sqrt(Y² − y0²), the bound of |V|,
    // removes it: dy = (v/y) dv.
    auto term = [&](double u) {
        if (y0 == 0.0) return std::exp(-u * u / (2.0 * B)) * std::erf(std::sqrt(std::fmax(u * u + 2.0 * q, 0.0)) / rta);
        const double y2 = y0 * y0 + u * u;
        return std::exp(-y2 / (2.0 * B)) * std::erf(u / rta) * u / std::sqrt(y2);
    };
    double F = 0.0;
    auto panel = [&](double lo, double hi) {
        for (int j = 0; j < 32; ++j) F += w[j] * (hi - lo) * norm * term(lo + (hi - lo) * xr[j]);
    };
    // 40 panels of one standard deviation of Y. Either form has branch points at ±i·sqrt(2|q|) off the
    // real axis at u = 0 (sqrt(u² + 2q), or u/sqrt(u² + y0²)); when that is closer than the first panel's
    // length the panel is cut at sqrt(2|q|)·2^j, so that every piece lies at least its own length from them
    // and keeps the rule's full accuracy (an uncut first panel loses up to 1e-7 as |q| -> 0). Below
    // 1e-9·sd the feature's effect on the value is below the rounding of the sum.
    const double s0 = std::fmax(std::sqrt(2.0 * std::fabs(q)), 1e-9 * sB);
    double lo = 0.0;
    if (q != 0.0)
        for (double hi = s0; hi < sB; hi *= 2.0) {
            panel(lo, hi);
            lo = hi;
        }
    panel(lo, sB);
    for (int k = 1; k < 40; ++k) panel(k * sB, (k + 1) * sB);
    return F;
}

void urq_crossing_breaks(std::vector<double> *br, size_t cap, double s_r, double tau, double w) {
    if (br->size() < cap) br->push_back(s_r);
    graded_breaks(br, cap, s_r, 2.0 * tau, static_cast<int>(std::ceil(std::log2(w / (2.0 * tau)))));
}

std::vector<double> urq_clean_breaks(const std::vector<double> &br, double lo, double hi, const double *zeros,
                                     int nz, double near) {
    std::vector<double> keep;
    keep.reserve(br.size());
    for (double v : br) {
        if (!(v >= lo && v <= hi)) continue;
        bool drop = false;
        for (int k = 0; k < nz; ++k)
            if (v != zeros[k] && std::fabs(v - zeros[k]) < near) drop = true;
        if (!drop) keep.push_back(v);
    }
    std::sort(keep.begin(), keep.end());
    keep.erase(std::unique(keep.begin(), keep.end()), keep.end());
    return keep;
}

int urq_mean_crossings(const urq::Request &q, double x, double sign, const urq_moment_tab &T, double step,
                       int maxc, double *cs, double *ctau) {
    const double c0 = q.c0;
    // G(s) = sign·q(e^s) − mean(s), NaN where the moment is not finite.
    auto gap = [&](double s, double *sd) {
        double mean, v;
        urq_cond_moments(q.model, q.c, T.bound, s, &mean, &v);
        if (sd) *sd = v;
        return sign * (c0 * std::exp(s) + x * std::exp(s / 2.0) + 0.5) - mean;
    };
    double G[kUrqMomentGrid];
    for (int k = 0; k < kUrqMomentGrid; ++k)
        G[k] = sign * (c0 * std::exp(T.s[k]) + x * std::exp(T.s[k] / 2.0) + 0.5) - T.mean[k];
    int nc = 0;
    for (int k = 0; k + 1 < kUrqMomentGrid; ++k) {
        const bool u0 = std::isfinite(G[k]) && std::isfinite(T.sd[k]);
        const bool u1 = std::isfinite(G[k + 1]) && std::isfinite(T.sd[k + 1]);
        if (!u0 || !u1 || (G[k] < 0.0) == (G[k + 1] < 0.0)) continue;
        // Illinois regula falsi on the table's interval, 6 steps; the standard deviations at the ends follow.
        urq_illinois br{T.s[k], T.s[k + 1], G[k], G[k + 1], 0};
        double va = T.sd[k], vb = T.sd[k + 1];
        for (int it = 0; it < 6; ++it) {
            const double sp = urq_illinois_point(br);
            double vp;
            const double Gp = gap(sp, &vp);
            if (!std::isfinite(Gp)) break;
            const bool to_a = (Gp < 0.0) == (br.fa < 0.0);
            (to_a ? va : vb) = vp;
            urq_illinois_step(&br, sp, Gp, to_a);
        }
        const double a = br.a, b = br.b, f = br.fa / (br.fa - br.fb);
        const double sr = a + (b - a) * f, vr = va + (vb - va) * f;
        const double slope = (gap(sr + 0.001, nullptr) - gap(sr - 0.001, nullptr)) / 0.002;
        const double tau = vr / std::fabs(slope);  // the transition width of P(X <= q) in s
        if (tau < step && nc < maxc) {
            cs[nc] = sr;
            ctau[nc] = std::fmax(tau, 1e-6);
            ++nc;
        }
    }
    return nc;
}

void urq_zero_nodes(int m, const double *node, const int *point, double *value, double *error, void *user) {
    const urq_zero_params *p = static_cast<const urq_zero_params *>(user);
    const int n = p->n, nseg = m / n;
    std::vector<urq_node_rec> recs(static_cast<size_t>(m));
    // Phase 1: the saddles of a segment's nodes in order (each warm-starts the next).
    auto seg = [&](int k) {
        const size_t o = static_cast<size_t>(k) * static_cast<size_t>(n);
        urq_node_saddles(p, n, node + o, point + o, recs.data() + o);
    };
    // Phase 2: the inner integrals, one node at a time, on the same workers once phase 1 is complete.
    auto val = [&](int i) {
        const size_t k = static_cast<size_t>(i);
        urq_node_value(p, node[k], p->x[point[k]], &recs[k], &value[k], &error[k]);
    };
    auto all_nodes = [m]() { return m; };
    urq::parfor_then(nseg, seg, all_nodes, val);
}

double urq_zero_scale(double c) {
    return std::fabs(c) >= 1e-8 ? (std::exp(2.0 * c) - 1.0 - 2.0 * c) / (4.0 * c * c) : 0.5;
}

void urq_form_ab(int model, double c, double *a, double *b) {
    urq_girs G;
    urq_girsanov(model, c, cd(0.0, 0.0), &G);
    const cd s = std::sqrt(G.q1 * G.q1 - 4.0 * G.q0 * G.q2);
    *a = ((G.q1 + s) / (4.0 * G.q0)).real();
    *b = (G.q2 / (G.q1 + s)).real();
}

int urq_zero_prepare(const urq::Request &q, const double *x, double s_lo, double s_hi,
                     const urq_double_opts *opts, int two_sided, int verified, urq_zero_setup *z) {
    const int model = q.model;
    const double c = q.c;
    // Outer order (at most 256, the size of the integrator's coefficient buffer).
    int n = opts->order > 0 ? opts->order : (model == 1 ? 32 : 64);
    if (n > kUrqMaxOuterOrder) n = kUrqMaxOuterOrder;
    const double w = opts->width;
    z->s_lo = s_lo;
    z->s_hi = s_hi;
    z->maxdepth = std::min(opts->maxdepth, 60);
    z->R = nullptr;
    z->T.reset();
    // Options that cannot make a finite set of segments or contours (the cross-check may refine a contour
    // to 64 times ninner steps).
    const bool usable = std::isfinite(s_lo) && std::isfinite(s_hi) && s_hi > s_lo && w >= 1e-3 && w <= 1e3 &&
                        (s_hi - s_lo) / w <= 1e5 && opts->ninner >= 1 && opts->ninner <= 65536;
    if (!usable) return 0;
    z->R = urq_ruleset_get(n);
    if (z->R) z->T = urq_moment_table(model, c, s_lo, s_hi);
    if (!z->R || !z->T) return -1;
    urq_zero_params &p = z->p;
    p.q = q;
    p.n = n;
    p.ninner = urq_inner_steps(opts->ninner, c);
    p.x = x;
    p.boundary = nullptr;
    p.boundary_user = nullptr;
    p.two_sided = two_sided;
    p.verified = verified;
    p.tstar1 = model == 1 ? urq_tstar1_exact(c) : 0.0;
    p.b2 = model == 1 ? 0.0 : urq_quad_bound(c, model);
    return 1;
}

void urq_zero_record(urq_double_rec *r, int n, double err, int nsuspect, int nsplit, double value,
                     double flagtol) {
    // Rules of order <= 3 have no Legendre tail to estimate their error from: nothing is known.
    r->err = n > 3 ? err : urq::kInf;
    r->nwarn = 0;
    r->nbad = nsuspect;
    r->nsplit = nsplit;
    r->status = r->err > flagtol || !std::isfinite(value) ? 2 : 0;
}

namespace {

// The outer range in s about the scale h = E[B] of model 1.
void outer_range(const urq::Request &q, const urq_double_opts *opts, double *s_lo, double *s_hi) {
    const double h = urq_zero_scale(q.c);
    *s_hi = std::log(h) + opts->logpad;
    if (q.model == 1)
        *s_lo = std::fmin(std::log(h) - opts->logcut, std::log(opts->cutoff));
    else
        *s_lo = q.c < -20.0 ? std::fmin(std::log(h) - 3.0, std::log(opts->cutoff)) : std::log(opts->cutoff);
}

// The zero-start computation of q (opts filled): values and records of the npoints points, whose segments
// are integrated together. False when the segment list or the integrator ran out of memory (other
// allocations throw std::bad_alloc, for the entry point's guard).
bool double_zero(const urq::Request &q, int npoints, const double *x, const urq_double_opts *opts,
                 double *values, urq_double_rec *recs) {
    if (npoints <= 0) return true;
    const int kind = q.kind, model = q.model;
    const double c = q.c, c0 = q.c0;
    // 1–3. The scale h = E[B] of model 1 and the outer range in s.
    double s_lo, s_hi;
    outer_range(q, opts, &s_lo, &s_hi);
    urq_zero_setup z;
    const int ready = urq_zero_prepare(q, x, s_lo, s_hi, opts, 0, opts->verified != 0, &z);
    if (ready != 1) {
        // options that make no finite computation (or no memory for the rule set): every value NaN, flagged
        for (int i = 0; i < npoints; ++i) {
            values[i] = urq::kNaN;
            recs[i] = {urq::kInf, 2, 0, 0, 0};
        }
        return ready == 0;
    }
    const int n = z.p.n;
    const urq_ruleset *R = z.R;
    // 4. Segments of every point.
    urq_seglist list{};
    const urq_seglist_guard lg{&list};
    for (int i = 0; i < npoints; ++i)
        if (!point_segments(q, i, x[i], s_lo, s_hi, opts->width, opts->step, *z.T, &list))
            return false;
    // 5. The outer integral of all points together.
    std::vector<double> err(static_cast<size_t>(npoints));
    std::vector<int> nsus(static_cast<size_t>(npoints)), nspl(static_cast<size_t>(npoints));
    urq_adapt_result res{values, err.data(), nsus.data(), nspl.data(), 0};
    const double *cx = model == 1 ? R->x1 : R->x2, *cw = model == 1 ? R->w1 : R->w2;
    if (!urq_adapt(list.count, list.start, list.width, list.sing_left, list.sing_right, list.point, npoints,
                   R->x, R->w, cx, cw, R, urq_zero_nodes, &z.p, opts->qtol, z.maxdepth, &res))
        return false;
    // 6. Models 2–3, distribution function: P(X <= q(d_lo)), below the outer range.
    if (kind == 2 && model != 1) {
        double a, b;
        urq_form_ab(model, c, &a, &b);
        const double dlo = std::exp(s_lo);
        for (int i = 0; i < npoints; ++i)
            values[i] += urq_lower_tail(a, b, x[i] * std::sqrt(dlo) + 0.5 + c0 * dlo);
    }
    // 7. Records.
    for (int i = 0; i < npoints; ++i) {
        urq_double_rec &r = recs[i];
        const size_t k = static_cast<size_t>(i);
        urq_zero_record(&r, n, err[k], nsus[k], nspl[k], values[i], opts->flagtol);
        if (kind == 1 && model == 1 && c0 > 0.0) {
            // x = −sqrt(2c0): q touches 0 at its minimum, where the density of J(1)²/2 is infinite:
            // the exact value, not an inaccurate one.
            const double r2 = std::sqrt(2.0 * c0);
            if (std::fmax(r2, 1.0) * 1.7763568394002505e-15 >= std::fabs(r2 + x[i])) {
                values[i] = urq::kInf;
                r.status = 0;
            }
        }
    }
    return true;
}

// Where the tail path takes over: an estimated tail mass below 1e-3. The estimate is within a few units
// of its logarithm, so the bulk method keeps every point whose mass is above 1e-2 or so, where its
// absolute accuracy is a relative one of 1e-10; below, the tail path's relative accuracy holds.
constexpr double kLogTailFrom = -6.907755278982137;  // log 1e-3

// The relative accuracy that log F and log(1 − F) must reach to go out unflagged: the driver's 1e-10.
constexpr double kRelativeTailTol = 1e-10;

// A cumulative kind (2 to 5) from the distribution function F with absolute error e.
void from_cdf(int kind, double F, double e, double *value, double *err) {
    // F can overshoot [0, 1] by its rounding (1 + 4e-16 far up, −2e-14 far down), where 1 − F and the
    // logarithms would come out negative or NaN.
    if (kind >= 3 && !std::isnan(F)) F = std::fmin(std::fmax(F, 0.0), 1.0);
    switch (kind) {
        case 3: *value = 1.0 - F; *err = e; break;
        case 4: *value = std::log(F); *err = e / F; break;
        case 5: *value = std::log1p(-F); *err = e / (1.0 - F); break;
        default: *value = F; *err = e;
    }
}

// The same from the log mass lm (relative error r) of the nearer tail: F for x < 0, 1 − F for x > 0.
void from_tail(int kind, double x, double lm, double r, double *value, double *err) {
    const double T = std::exp(lm);
    const bool lower = x < 0.0;
    const bool same = (kind == 2 || kind == 4) == lower;  // the kind asks for the tail's own side
    if (kind == 4 || kind == 5) {
        *value = same ? lm : std::log1p(-T);
        *err = same ? r : r * T / (1.0 - T);
    } else {
        *value = same ? T : -std::expm1(lm);
        *err = r * T;
    }
}

// A bulk point of kinds 2–5: the value from F and its record. 1 − F, log F and log(1 − F) promise
// relative accuracy. A small mass formed from F (the far side of x = 0: the upper tail at x <= 0 far below
// the unit root, which the tail path does not serve; 1 − F = 2.5e-10 at x = 0, c = −20, came out 3e-8 off)
// carries F's absolute error over the mass, and is flagged where that exceeds 1e-10. An F outside [0, 1]
// (a tail the bulk method resolves below its own error: F = −1e-16 for SK at c = −0.01, x = −10) is taken
// at its limit, and its log mass of −inf is flagged with the size of the error.
void bulk_record(int kind, double F, const urq_double_rec &rf, double *value, urq_double_rec *r) {
    *r = rf;
    from_cdf(kind, F, rf.err, value, &r->err);
    r->err = std::fabs(r->err);
    const double rel = kind == 3 ? r->err / std::fabs(*value) : r->err;
    if (kind >= 3 && (!(rel <= kRelativeTailTol) || std::isnan(*value)) && r->status == 0) r->status = 2;
}

// The options of the tail path are those of the bulk method: a record the bulk refuses (its outer range
// not finite or too long, the width or the inner steps out of range) makes every point NaN, as there.
bool tail_options_usable(const urq::Request &q, const urq_double_opts *o) {
    double s_lo, s_hi;
    outer_range(q, o, &s_lo, &s_hi);
    return std::isfinite(s_lo) && std::isfinite(s_hi) && s_hi > s_lo && (s_hi - s_lo) / o->width <= 1e5 &&
           o->ninner >= 1 && o->ninner <= 65536 && o->width >= 1e-3 && o->width <= 1e3 && o->qtol >= 0.0 &&
           std::isfinite(o->qtol);
}

}  // namespace

urq_tail_path urq_zero_tail_path(const urq::Request &q, const urq_double_opts *opts, int two_sided) {
    const urq::Request q2 = urq::of_kind(q, 2);
    urq_tail_path t;
    t.estimate = [q2, two_sided](double x) { return urq_zero_tail_estimate(q2, x, two_sided); };
    t.masses = [q2, opts, two_sided](int m, const double *x, double *lm, urq_double_rec *r) {
        return urq_zero_tail(q2, m, x, opts, urq_inner_steps(opts->ninner, q2.c), lm, r, two_sided);
    };
    t.usable = tail_options_usable(q, opts);
    return t;
}

bool urq_cumulative_kinds(const urq::Request &q, int npoints, const double *x, const urq_double_opts *opts,
                          const urq_tail_path *tail_path, int two_sided, bool all_tail, const urq_cdf_batch &cdf,
                          double *values, urq_double_rec *recs) {
    std::vector<int> tail, bulk;
    auto gather = [&](const std::vector<int> &at) {
        std::vector<double> v;
        for (int i : at) v.push_back(x[i]);
        return v;
    };
    // Two-sided, F of every point first: the saddle estimate misses the lower tail of ADFmax by factors
    // of 20 and more (it gathers at the zero of q), while F there carries an absolute error of 5e-13
    // (c = 0) to 3e-11 (c = −20) from the end of its range at that zero, a relative 1e-10 only above masses
    // of 0.3. A point takes the tail path when its own tail (F for x < 0, 1 − F for x > 0) is below 1/2
    // by F (the other side, above 1/2, then keeps the tail path's relative accuracy) and the estimate
    // has seen its mass (a walk not cut off by the grid).
    const bool served = tail_path != nullptr && q.c0 == 0.0;
    std::vector<double> F0;
    std::vector<urq_double_rec> R0;
    if (served && two_sided) {
        F0.resize(static_cast<size_t>(npoints));
        R0.resize(static_cast<size_t>(npoints));
        if (!cdf(npoints, x, F0.data(), R0.data())) return false;
    }
    for (int i = 0; i < npoints; ++i) {
        bool to_tail = served;
        if (to_tail && two_sided) {
            const double own = x[i] < 0.0 ? F0[static_cast<size_t>(i)] : 1.0 - F0[static_cast<size_t>(i)];
            to_tail = own < 0.5 && tail_path->estimate(x[i]) < urq::kInf;
        } else if (to_tail) {
            to_tail = all_tail || tail_path->estimate(x[i]) < kLogTailFrom;
        }
        (to_tail ? tail : bulk).push_back(i);
    }
    if (!bulk.empty()) {
        const std::vector<double> xb = gather(bulk);
        std::vector<double> vb(xb.size());
        std::vector<urq_double_rec> rb(xb.size());
        if (!F0.empty()) {
            for (size_t k = 0; k < bulk.size(); ++k) {
                vb[k] = F0[static_cast<size_t>(bulk[k])];
                rb[k] = R0[static_cast<size_t>(bulk[k])];
            }
        } else if (!cdf(static_cast<int>(xb.size()), xb.data(), vb.data(), rb.data())) {
            return false;
        }
        for (size_t k = 0; k < bulk.size(); ++k) bulk_record(q.kind, vb[k], rb[k], &values[bulk[k]], &recs[bulk[k]]);
    }
    if (tail.empty()) return true;
    if (!tail_path->usable) {
        for (int i : tail) {
            values[i] = urq::kNaN;
            recs[i] = {urq::kInf, 2, 0, 0, 0};
        }
        return true;
    }
    const std::vector<double> xt = gather(tail);
    std::vector<double> lm(xt.size());
    std::vector<urq_double_rec> rt(xt.size());
    if (!tail_path->masses(static_cast<int>(xt.size()), xt.data(), lm.data(), rt.data())) return false;
    for (size_t k = 0; k < tail.size(); ++k) {
        urq_double_rec &r = recs[tail[k]];
        r = rt[k];
        from_tail(q.kind, xt[k], lm[k], rt[k].err, &values[tail[k]], &r.err);
        // The other side of the tail mass T, 1 − T, holds T's relative error times T/(1 − T).
        // A mass that underflows to 0 with its logarithm known (1 − F = e^(−5202) at x = 100) is exact.
        const double v = values[tail[k]];
        const double rel = q.kind != 3 && q.kind != 2 ? r.err : v != 0.0 ? r.err / std::fabs(v)
                                                                        : (r.err == 0.0 ? 0.0 : urq::kInf);
        if (!(rel <= std::fmax(opts->flagtol, kRelativeTailTol)) && r.status == 0) r.status = 2;
        // A mass below every scale of the estimate is 0 to double precision, but its logarithm is
        // finite: log F = −inf is not its value.
        if (q.kind >= 4 && v == -urq::kInf) r.status = 2;
        // Where the tail path flags a point that F answers well (two-sided: a tail mass beyond its
        // reach, |x| of 1000 and more, or an explosive root where the mass is not small), F's answer.
        if (r.status != 0 && !F0.empty()) {
            double vf;
            urq_double_rec rb;
            const size_t i = static_cast<size_t>(tail[k]);
            bulk_record(q.kind, F0[i], R0[i], &vf, &rb);
            if (rb.status == 0) {
                values[tail[k]] = vf;
                r = rb;
            }
        }
    }
    return true;
}

namespace {

// Kinds 2–5 of the zero start: the points of a small tail mass (c0 = 0) by the tail path, the others from
// F by the bulk method.
bool zero_cumulative(const urq::Request &q, int npoints, const double *x, const urq_double_opts *opts,
                     bool all_tail, double *values, urq_double_rec *recs) {
    const urq::Request q2 = urq::of_kind(q, 2);
    const urq_tail_path tp = urq_zero_tail_path(q, opts, 0);
    return urq_cumulative_kinds(q, npoints, x, opts, &tp, 0, all_tail,
                                [&](int m, const double *xb, double *vb, urq_double_rec *rb) {
                                    return double_zero(q2, m, xb, opts, vb, rb);
                                },
                                values, recs);
}

// Kinds 2–5 of the other starts: for the stationary start with c0 = 0 the points of a small tail mass by
// its tail path, the others (and every point of a fixed start) from F.
// The stationary start's tail path for a request (c0 = 0 where its path serves): its parameters, whether
// it serves, and whether the options are ones the bulk method accepts.
struct StartTail {
    urq_start_params p;
    bool ok = false, usable = false;
    StartTail(const urq::Request &q2, const urq_double_opts *opts) {
        double s_lo = 0.0, s_hi = 0.0;
        ok = q2.stationary && q2.c0 == 0.0 && urq_start_tail_serves(q2.model, q2.c) &&
             urq_start_setup(&p, q2, opts, 0, &s_lo, &s_hi) && std::isfinite(p.tmax);
        usable = ok && opts->width >= 1e-3 && opts->width <= 1e3 && (s_hi - s_lo) / opts->width <= 1e5 &&
                 p.ninner >= 2 && p.ninner <= (1 << 14) && opts->qtol >= 0.0 && std::isfinite(opts->qtol);
    }
};

bool start_cumulative(const urq::Request &q, int npoints, const double *x, const urq_double_opts *opts,
                      bool all_tail, double *values, urq_double_rec *recs) {
    const urq::Request q2 = urq::of_kind(q, 2);
    const StartTail st(q2, opts);
    const urq_start_params &p = st.p;
    urq_tail_path tp;
    tp.estimate = [&p](double xi) { return urq_start_tail_estimate(&p, xi); };
    tp.masses = [&](int m, const double *xs, double *lm, urq_double_rec *r) {
        return urq_start_tail(&p, m, xs, opts, lm, r);
    };
    // The options the bulk method refuses make every point NaN, as there.
    tp.usable = st.usable;
    return urq_cumulative_kinds(q, npoints, x, opts, st.ok ? &tp : nullptr, 0, all_tail,
                                [&](int m, const double *xs, double *v, urq_double_rec *r) {
                                    return urq_double_start(q2, m, xs, opts, v, r, 0);
                                },
                                values, recs);
}

// urq_double; all_tail sends every finite point of kinds 2–5 that a tail path serves to it.
int double_entry(int kind, int npoints, const double *x, int model, double c, double c0, double g0, int stat,
                 const urq_double_opts *opts, bool all_tail, double *values, urq_double_rec *recs, char *msg,
                 size_t msglen) {
    return urq::guarded(msg, msglen, [&] {
        if (kind < 1 || kind > 5) return urq_fail(msg, msglen, urq::kCumKindMsg);
        const bool st = urq::stationary(stat);
        if (model == 4) return urq_fail(msg, msglen, "the GLS-detrended case (model 4) has the single integral only");
        if (!(g0 == 0.0) && st) return urq_fail(msg, msglen, "a fixed start g0 applies to the zero-start cases only");
        if (g0 == 0.0 && st && !(c <= -1e-4))
            return urq_fail(msg, msglen,
                            "a stationary start (cases SK, SU, ST) requires c <= -1e-4: closer to zero the variance "
                            "-1/(2c) of the start is too large for the quadrature");
        if (urq_check_args(model, c, c0, g0, stat, msg, msglen) != 0) return 1;
        if (urq::check_dist_range(c, c0, g0, msg, msglen) != 0) return 1;
        const urq::Request q = urq::describe(kind, model, c, c0, g0, stat);
        urq_double_opts def;
        if (opts == nullptr) {
            urq_double_defaults(&def);
            opts = &def;
        }
        const bool zero = q.start == urq::Start::kZero;
        if (!zero && !std::isfinite(urq_tstar(model, c, 0))) return urq_failf(msg, msglen, urq::kTstarMsg, c);
        if (npoints > 0 && (x == nullptr || values == nullptr || recs == nullptr))
            return urq_fail(msg, msglen, "the double integral needs the points, values and records arrays");
        const auto far = [&](double v, double *val, urq_double_rec *r) { return urq_far_limit(q, v, val, r); };
        const bool done = urq_finite_points(kind, npoints, x, values, recs, far, [&](int m, const double *xf, double *vf,
                                                                                 urq_double_rec *rf) {
            if (kind == 1) return zero ? double_zero(q, m, xf, opts, vf, rf) : urq_double_start(q, m, xf, opts, vf, rf, 0);
            return zero ? zero_cumulative(q, m, xf, opts, all_tail, vf, rf)
                        : start_cumulative(q, m, xf, opts, all_tail, vf, rf);
        });
        if (!done) return urq_fail(msg, msglen, urq::kOutOfMemoryMsg);
        return urq_check_interrupt(msg, msglen);
    });
}

}  // namespace

bool urq_density_tail(const urq::Request &q, int npoints, const double *x, const urq_double_opts *opts,
                      double loglim_lower, double loglim_upper, unsigned char *served, double *values,
                      urq_double_rec *recs) {
    const urq::Request q2 = urq::of_kind(q, 2);
    if (q.c0 != 0.0 || q.g0 != 0.0 || q.model == 4) return true;
    const bool zero = q.start == urq::Start::kZero;
    std::vector<int> at;
    std::vector<double> xs;
    auto pick = [&](auto estimate) {
        for (int i = 0; i < npoints; ++i)
            if (std::isfinite(x[i]) && x[i] != 0.0 && estimate(x[i]) < (x[i] < 0.0 ? loglim_lower : loglim_upper)) {
                at.push_back(i);
                xs.push_back(x[i]);
            }
    };
    std::vector<double> lf;
    std::vector<urq_double_rec> rt;
    auto take = [&] {
        for (size_t k = 0; k < at.size(); ++k) {
            const int i = at[k];
            served[i] = 1;
            values[i] = std::exp(lf[k]);
            recs[i] = rt[k];
        }
    };
    if (zero) {
        if (!tail_options_usable(q2, opts)) return true;
        // Below x = 0 in model 1 the estimate lies some e^7 above the mass (which gathers at the zero of q,
        // finer than its grid: −2.6 for log F = −9.7 in DK at c = 0, x = −4; −3.9 for −11.4 at c = −20,
        // x = −6), and it is 0 wherever its walk is cut off: there any estimate below 0 means a mass below
        // 1e-3 (the first such points at c = 2, 0, −20, −50 hold 1e-3 to 3e-4), where the path of model 1
        // keeps 1e-13 relative.
        pick([&](double xi) {
            const double e = urq_zero_tail_estimate(q2, xi);
            return q.model == 1 && xi < 0.0 && e < 0.0 ? loglim_lower - 1.0 : e;
        });
        if (at.empty()) return true;
        lf.resize(at.size());
        rt.resize(at.size());
        if (!urq_zero_tail_density(q2, static_cast<int>(xs.size()), xs.data(), opts,
                                   urq_inner_steps(opts->ninner, q.c), lf.data(), rt.data()))
            return false;
    } else {
        const StartTail st(q2, opts);
        if (!st.usable) return true;
        pick([&](double xi) { return urq_start_tail_estimate(&st.p, xi); });
        if (at.empty()) return true;
        lf.resize(at.size());
        rt.resize(at.size());
        if (!urq_start_tail_density(&st.p, static_cast<int>(xs.size()), xs.data(), opts, lf.data(), rt.data()))
            return false;
    }
    take();
    return true;
}

extern "C" int urq_double(int kind, int npoints, const double *x, int model, double c, double c0, double g0,
                          int stat, const urq_double_opts *opts, double *values, urq_double_rec *recs, char *msg,
                          size_t msglen) {
    return double_entry(kind, npoints, x, model, c, c0, g0, stat, opts, false, values, recs, msg, msglen);
}

int urq_double_tails(int kind, int npoints, const double *x, int model, double c, double c0, double g0, int stat,
                     const urq_double_opts *opts, double *values, urq_double_rec *recs, char *msg, size_t msglen) {
    return double_entry(kind, npoints, x, model, c, c0, g0, stat, opts, true, values, recs, msg, msglen);
}
