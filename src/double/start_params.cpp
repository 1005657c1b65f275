// Set-up of the fixed- and stationary-start double integral: the parameters shared by all node
// evaluations of one call, the mean of the denominator B from the log-moment function l(t) = log E[e^(t·B)]
// of the case with its start term, the largest t below t_* at which l is valid, the outer range in
// s = log d and the saddle search of l(t) − t·d on the real axis. Checked in test_double_start.cpp.
#include "core/request.h"
#include "double/fixed_start.h"
#include "double/outer.h"
#include "special/special.h"
#include "transform/transform.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

// l(t) where it is valid, −inf at or beyond t_* (and NaN where l is invalid below t_*, flagged by *ok).
double ld_at(const urq_start_params *p, double t, bool *ok) {
    if (!(t < p->tstar)) {
        *ok = false;
        return -urq::kInf;
    }
    int v = 0;
    const double l = urq_ld_start(p, t, &v);
    *ok = v != 0;
    return l;
}

// l(t) on the real axis as the saddle search uses it: −inf at or beyond t_*.
double ld_real(const urq_start_params *p, double t) {
    bool ok;
    const double l = ld_at(p, t, &ok);
    return t < p->tstar ? l : -urq::kInf;
}

}  // namespace

bool urq_start_setup(urq_start_params *p, const urq::Request &q, const urq_double_opts *opts, int twosided,
                     double *s_lo, double *s_hi) {
    p->q = q;
    p->order = std::min(opts->order > 0 ? opts->order : 64, kUrqMaxOuterOrder);
    p->ninner = opts->ninner;
    p->npkap = opts->npkap;
    p->tstar = urq_tstar(q.model, q.c, 0);
    p->emin = opts->emin;
    p->decay = opts->decay;
    p->pieces0 = urq_start_piece{};
    p->twosided = twosided != 0;
    p->verified = twosided != 0 || opts->verified != 0;
    // Mean of B by a central difference of l at 0 (l is −inf at or beyond t_*).
    bool ok;
    const double lp = ld_real(p, 1e-5), lm = ld_real(p, -1e-5);
    const double h = (lp - lm) / 2e-5;
    // tmax: l may turn invalid below t_* (a stationary start: where 1 − 2·sigma²·Q(0, t) reaches 0).
    ld_at(p, 0.999999999 * p->tstar, &ok);
    if (ok) {
        p->tmax = p->tstar;
    } else {
        double lo = 0.0, hi = p->tstar;
        for (int i = 0; i < 80; ++i) {
            const double m = 0.5 * (lo + hi);
            ld_at(p, m, &ok);
            (ok ? lo : hi) = m;
        }
        p->tmax = lo;
    }
    if (q.stationary && q.kind == 2) {
        const urq_complex t0(0.0, 0.0);
        urq_start_pieces(p, 1, &t0, &p->pieces0);
    }
    const double lh = std::log(h);
    *s_lo = q.stationary ? std::fmin(lh - opts->logcut, std::log(opts->cutoff)) : lh - opts->logcut;
    *s_hi = lh + opts->logpad;
    p->range = std::exp(*s_hi) - std::exp(*s_lo);
    return std::isfinite(*s_lo) && std::isfinite(*s_hi) && *s_hi > *s_lo && std::isfinite(p->range) &&
           p->range > 0.0;
}

urq_start_saddle urq_start_saddle_find(const urq_start_params *p, double d, double t0) {
    // Usable: below t_* and tmax, with l valid there.
    auto usable = [&](double t, double *l) {
        bool ok;
        *l = ld_at(p, t, &ok);
        return ok && t < p->tmax;
    };
    // [lo, hi] brackets the saddle; dom is the smallest t found unusable (tmax at first): the width step
    // and the vertex shift keep clear of dom, not of the bracket, which may end right at the saddle.
    double lo = -urq::kInf, hi = p->tmax, dom = p->tmax, t = t0, kpos = 1.0;
    auto bracket = [&]() {
        if (lo == -urq::kInf) return hi - std::fmax(2.0 * std::fabs(hi), 1.0);
        if (hi == urq::kInf) return lo + std::fmax(std::fabs(lo), 1.0);
        return 0.5 * (lo + hi);
    };
    for (int it = 0; it < 200; ++it) {
        double l0;
        if (!usable(t, &l0)) {
            hi = t;
            dom = std::fmin(dom, t);
            t = bracket();
            continue;
        }
        double u = std::fmin(0.1 * (hi - t), 1e-4 * std::fmax(std::fabs(t), 1.0));
        double lp = 0.0;
        bool pair = false;
        for (int r = 0; r < 30; ++r) {
            if (usable(t + u, &lp)) {
                pair = true;
                break;
            }
            hi = std::fmin(t + u, hi);
            dom = std::fmin(dom, t + u);
            u /= 10.0;
        }
        if (!pair) {
            t = bracket();
            continue;
        }
        const double lm = ld_real(p, t - u);
        const double g = (lp - lm) / (2.0 * u) - d;  // slope of l(t) − t·d
        const double k = (lp - 2.0 * l0 + lm) / (u * u);
        if (g < 0.0)
            lo = std::fmax(t, lo);
        else
            hi = std::fmin(t, hi);
        if (k > 0.0 && std::isfinite(k)) kpos = k;
        const double tn = t - g / k;
        const double next = tn > lo && tn < hi ? tn : bracket();
        const bool stop = std::fabs(g) < 1e-9 * d || hi - lo < (std::fabs(t) + 1.0) * 1e-12;
        t = next;
        if (stop) break;
    }
    // Fixed start, models 2–3: keep the vertex off the pole of the start term at t_*.
    if (urq_start_term_q(p->q) && !p->q.stationary) t = std::fmin(p->tstar - 0.02 * std::fmax(std::fabs(p->tstar), 1.0), t);
    // Width from the second difference with a step that follows the curvature found, twice. The search's
    // last curvature can be rounding noise (its step shrinks with the bracket), and a step of 0.05/sqrt(k)
    // from a noisy k is too short to correct it; a first pass with the search's own relative step 1e-4·|t|
    // gives k to a few digits, which is all the step needs.
    double k = kpos;
    const double l0 = ld_real(p, t);
    for (int pass = 0; pass < 3; ++pass) {
        double hs = std::fmin(0.3 * (dom - t), pass == 0 ? 1e-4 * std::fmax(std::fabs(t), 1.0) : 0.05 / std::sqrt(k));
        if (!(hs > 0.0)) hs = 0.05 / std::sqrt(k);
        const double k2 =
            (ld_real(p, t + hs) - 2.0 * l0 + ld_real(p, t - hs)) / (hs * hs);
        if (k2 > 0.0 && std::isfinite(k2)) k = k2;
    }
    urq_start_saddle s;
    s.theta = t;
    s.sigma = 1.0 / std::sqrt(k);
    s.hi = dom;
    return s;
}
