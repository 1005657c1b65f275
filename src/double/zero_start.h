// The double-integral method with the zero start (cases DK, DU, DT with g0 = 0): the inner log-integrands
// and node values (zero_integrands.cpp), the breakpoints and the set-up shared by the zero-start drivers
// and the closed-form law below the outer range (double_zero.cpp). The drivers are urq_double, the
// zero-start computation of urq_adfmax and the rejection regions of case DK.
#ifndef URQ_DOUBLE_ZERO_START_H
#define URQ_DOUBLE_ZERO_START_H

#include "core/request.h"
#include "double/outer.h"
#include "double/saddle.h"
#include "urquel.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

// ---- inner log-integrands ----

// Model 1: form 0 (P(X <= q)), 1 (the law of B alone), 2 (P(X > q)), 3 (the density of X at q).
struct urq_k1_params {
    double d, c, q, kappa;  // kappa = q − c·d
    int form;
};
void urq_k1_logterm(int m, const urq_complex *t, urq_complex *out, void *params);
// Models 2–3: q is the floored boundary value q'.
struct urq_kq_params {
    double d, c, q;
    int model;
};
void urq_kq_logterm(int m, const urq_complex *t, urq_complex *out, void *params);
// The floored boundary value q' of models 2–3.
double urq_floor_q(double q, double c);
// The saddles of the real log-integrands on the real axis, warm-started from prev when given: models 2–3
// below their bound b2 (kept 1/d below it), model 1 of one form below bound.
urq_saddle urq_kq_saddle(int model, double c, double b2, double d, double qf, const urq_saddle *prev);
urq_saddle urq_k1_saddle(double c, double d, double q, int form, double bound, const urq_saddle *prev);

// ---- node values ----

// Saddle records of one node.
struct urq_node_rec {
    urq_saddle s[3];  // model 1: main form, forms 1 and 2; models 2–3: s[0] (and s[1] for −q, two-sided)
    int done;         // the records have been computed (model 1: only where q > 0)
};

// Shared read-only parameters of the node evaluations of one call.
typedef double (*urq_boundary_fn)(double d, double x, void *user);
struct urq_zero_params {
    urq::Request q;              // the case (model, c, c0) and the kind
    int n;                       // outer order: nodes of one segment
    int ninner;                  // steps of every inner contour
    const double *x;             // the points
    urq_boundary_fn boundary;    // model 1: q(d) for the point x, or null for c0·d + x·sqrt(d) + 1/2
    void *boundary_user;
    int two_sided;               // add the same computation with −q (models 2–3)
    int verified;                // cross-check every inner integral
    double tstar1;               // model 1: t*_1 (0.5 for c = 1)
    double b2;                   // models 2–3: urq_quad_bound
};
// The records of count nodes of one outer segment, in order, each warm-started from the previous one.
void urq_node_saddles(const urq_zero_params *p, int count, const double *node, const int *point,
                      urq_node_rec *recs);
// Value and error of the inner integrand at the node d for the point x, ready for the outer weight.
void urq_node_value(const urq_zero_params *p, double d, double x, urq_node_rec *rec, double *value,
                    double *error);
// The node callback of the zero start (user: the call's urq_zero_params): the saddles of each segment's
// nodes in order, one parallel task per segment, then the inner integrals, one task per node.
void urq_zero_nodes(int m, const double *node, const int *point, double *value, double *error, void *user);

// ---- breakpoints ----

// Breakpoint lists of one point. Every append happens only while the list holds fewer than cap entries
// (a pair counts as one append). urq_crossing_breaks: a crossing s_r of width tau and its graded points
// s_r ± 2·tau·2^j up to the segment width w. urq_clean_breaks: the entries in [lo, hi], less those within
// near of a zero without being equal to it, sorted and unique.
void urq_crossing_breaks(std::vector<double> *br, size_t cap, double s_r, double tau, double w);
std::vector<double> urq_clean_breaks(const std::vector<double> &br, double lo, double hi, const double *zeros,
                                     int nz, double near);
// The crossings of the boundary sign·(c0·e^s + x·e^(s/2) + 1/2) (the case's c0) with the conditional mean
// of X on the table's grid, each refined by 6 Illinois steps; a crossing is kept (at most maxc) when its
// transition width tau = sd/|slope| is below step, recorded as (cs, max(tau, 1e-6)). Returns the number
// kept.
int urq_mean_crossings(const urq::Request &q, double x, double sign, const urq_moment_tab &T, double step,
                       int maxc, double *cs, double *ctau);

// ---- set-up, records and the law below the outer range ----

// The scale h = E[B] of model 1, (e^(2c) − 1 − 2c)/(4c²) (0.5 for |c| < 1e-8), that centres the outer range.
double urq_zero_scale(double c);
// The variances of the numerator's quadratic form at t = 0 (models 2–3): X = V²/2 − Y²/2 with
// V ~ N(0, 2a), Y ~ N(0, −2b), the law behind the lower-tail term.
void urq_form_ab(int model, double c, double *a, double *b);
// P(V²/2 − Y²/2 <= q) for independent V ~ N(0, 2a), Y ~ N(0, −2b), to rounding for every q (for q < 0
// in the variable |V| that avoids the square-root end point at |Y| = sqrt(−2q)).
double urq_lower_tail(double a, double b, double q);

// What the zero-start drivers share for one call: the outer rules, the conditional-moment table of the
// range and the node parameters.
struct urq_zero_setup {
    double s_lo, s_hi;
    int maxdepth;
    const urq_ruleset *R;
    std::shared_ptr<const urq_moment_tab> T;
    urq_zero_params p;
};
// Fills z for the request q and the outer range [s_lo, s_hi] (order: the option, else 32 in model 1 and
// 64 in models 2–3, at most 256; maxdepth at most 60). Returns 1 when ready, 0 when the options make no
// finite set of segments or contours (width outside [1e-3, 1e3], ninner outside 1..65536, a range that is
// not finite or needs over 1e5 segments), −1 when memory runs out.
int urq_zero_prepare(const urq::Request &q, const double *x, double s_lo, double s_hi,
                     const urq_double_opts *opts, int two_sided, int verified, urq_zero_setup *z);
// A zero-start record: the error (+inf for orders <= 3, which have no Legendre tail to estimate it from),
// the counts, and status 2 when the error exceeds flagtol or the value is not finite, else 0.
void urq_zero_record(urq_double_rec *r, int n, double err, int nsuspect, int nsplit, double value,
                     double flagtol);

// ---- the tail path (c0 = 0) ----

// The mass of the nearer tail of S at x (F for x < 0, 1 − F for x > 0) in the zero start with c0 = 0,
// models 1–3, to relative accuracy (zero_tail.cpp): logmass[i] its logarithm (−inf where it is below every
// scale), recs[i].err its relative error, status 2 when that exceeds flagtol. ninner: the inner steps.
// two_sided: the same for the ADFmax event −q(B) <= X <= q(B) of models 2–3 (F for x < 0, 1 − F for
// x > 0). False when memory runs out.
bool urq_zero_tail(const urq::Request &q, int npoints, const double *x, const urq_double_opts *opts, int ninner,
                   double *logmass, urq_double_rec *recs, int two_sided = 0);
// The saddle-point estimate of the log tail mass at x (within a few units), 0 at x = 0 and where the
// estimate has not seen the mass. two_sided: the estimate of the ADFmax tail (off by up to e^17 at the zero
// of q), not capped at 0, and +inf at x = 0 and where it has not seen the mass.
double urq_zero_tail_estimate(const urq::Request &q, double x, int two_sided = 0);
// The density f = dF/dx at the same points by the same path (its integrand p(d, q(d))·√d, p the joint
// density of (B, X)): logf[i] its logarithm, recs[i] as for the mass. The inner steps of a request of
// parameter c for the option's count: urq_inner_steps.
bool urq_zero_tail_density(const urq::Request &q, int npoints, const double *x, const urq_double_opts *opts,
                           int ninner, double *logf, urq_double_rec *recs);
int urq_inner_steps(int ninner, double c);
// The density of the laws with a tail path (c0 = 0: the zero start, models 1–3, and the stationary start
// where its path serves) at the points x[i] whose nearer tail mass the path estimates below e^loglim_lower
// (x < 0) or e^loglim_upper (x > 0), with options the bulk method accepts: served[i] = 1, values[i] = f
// (0 below the double range) and recs[i] the path's record (err relative). The other points are left as
// they are. False when memory runs out.
bool urq_density_tail(const urq::Request &q, int npoints, const double *x, const urq_double_opts *opts,
                      double loglim_lower, double loglim_upper, unsigned char *served, double *values,
                      urq_double_rec *recs);

// The distribution function F of m points x (values and records), false when memory runs out.
using urq_cdf_batch = std::function<bool(int m, const double *x, double *values, urq_double_rec *recs)>;
// A tail path as urq_cumulative_kinds uses it: estimate(x) the saddle estimate of the log mass of the
// nearer tail at x, masses(m, x, logmass, recs) those masses as urq_zero_tail gives them, usable false where
// the options make every point NaN (those the bulk method refuses).
struct urq_tail_path {
    std::function<double(double x)> estimate;
    std::function<bool(int m, const double *x, double *logmass, urq_double_rec *recs)> masses;
    bool usable = false;
};
// The zero start's tail path for q (c0 = 0, models 1–3) with the options opts (kept by reference), two_sided
// for ADFmax.
urq_tail_path urq_zero_tail_path(const urq::Request &q, const urq_double_opts *opts, int two_sided);
// Kinds 2–5 of q at the points x (double_zero.cpp): with a tail path (c0 = 0), the points whose nearer tail
// mass is estimated below 1e-3 (all_tail: every point; two_sided: ADFmax, by F first), relative to that
// mass; the others from F by cdf, a small mass formed from F flagged (status 2) where F's absolute error
// exceeds 1e-10 of it. tail_path null: every point from F. False when memory runs out.
bool urq_cumulative_kinds(const urq::Request &q, int npoints, const double *x, const urq_double_opts *opts,
                          const urq_tail_path *tail_path, int two_sided, bool all_tail, const urq_cdf_batch &cdf,
                          double *values, urq_double_rec *recs);
// urq_double with every finite point of kinds 2–5 that a tail path serves (c0 = 0: the zero start, and the
// stationary start where urq_start_tail_serves) sent to that path, whatever its estimated mass; the
// driver's blend between F and the tail path needs the path's own value on the whole blend.
int urq_double_tails(int kind, int npoints, const double *x, int model, double c, double c0, double g0, int stat,
                     const urq_double_opts *opts, double *values, urq_double_rec *recs, char *msg, size_t msglen);

// Pieces of the tail paths (zero_tail.cpp, start_tail.cpp). The spacing in s = log d about node i of a
// segment of n nodes in order, within a factor of two of its Gauss–Legendre weight (1 for n < 2).
double urq_node_spacing(const double *node, int n, int i);
// The segments of [lo, hi] of one point graded towards the zero z of q from both sides: breakpoints
// z ± u·4^j up to the width w, u = urq_grading_scale(x) = 2/x²; the segments next to z singular there.
// False when memory runs out.
double urq_grading_scale(double x);
bool urq_push_graded(urq_seglist *list, double lo, double z, double hi, double u, double w, int point);
// The points whose scaled integral val[i] came out beyond e^(±1.5) of the estimate shift[i] (the estimate
// missed where the mass gathers, and the tolerances relative to it are not relative to the mass): their
// shifts moved to the mass found, for a second integration.
std::vector<int> urq_tail_reshift(int npoints, const double *val, double *shift);
// The log masses and records of the points from their shifts and scaled integrals (value, error, counts)
// with an outer rule of order n: the relative error (+inf for n <= 3), status 2 above flagtol; a shift of
// −inf (no live node on the grid) is a mass of 0 exactly.
void urq_tail_records(int n, int npoints, const double *shift, const double *val, const double *err,
                      const int *nsus, const int *nspl, double flagtol, double *logmass, urq_double_rec *recs);

#endif
