// The double-integral method inside the engine: the adaptive outer integrator over s = log d with its
// cached rule sets (adapt.cpp), the inner contour integrals in t and their cross-check (inner_contour.cpp),
// the saddle searches, domain bounds and conditional moments with their caches (saddle.cpp,
// moment_table.cpp), the zero-start log-integrands and node values (zero_integrands.cpp), and the zero-start
// driver with its breakpoints (double_zero.cpp); for a fixed start g0 != 0 and the stationary start the
// start-term pieces and the numerator law (start_pieces.cpp, nc_law.cpp), the set-up with the saddle search
// of l(t) − t·d (start_params.cpp) and the driver with its parabolic contours (double_start.cpp); the
// ADFmax statistic (adfmax.cpp) and the rejection regions of case DK (region.cpp). Public (urquel.h):
// urq_double, urq_double_rec, urq_adfmax, urq_region, urq_qpieces and urq_Pkap; the rest is reachable by
// the engine tests.
#ifndef URQ_DOUBLE_DOUBLE_H
#define URQ_DOUBLE_DOUBLE_H

#include "urquel.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>


// ---- adaptive outer integrator ----

// Largest order of an outer rule set: the integrator keeps a segment's Legendre coefficients in a fixed
// buffer of this size.
constexpr int kUrqMaxOuterOrder = 256;

// The order-n Gauss–Legendre rule on [0, 1] with two end-clustering maps of it and the Legendre projection
// matrix, shared process-wide and never freed.
struct urq_ruleset {
    int n;
    const double *x, *w;    // the rule (nodes ascending, weights summing to 1)
    const double *x1, *w1;  // (1 − cos(pi·x))/2 and its weights (the derivative of the map included)
    const double *x2, *w2;  // the same map applied twice
    const double *leg;      // leg[k·n + j] = (2k + 1)·P_k(2x_j − 1)·w_j
};

// The rule set of order n, 1 <= n <= 256, built once per order under its own lock; null for other n or
// when memory runs out.
const urq_ruleset *urq_ruleset_get(int n);

// A growable list of outer segments in s = log d; an all-zero record is an empty list.
struct urq_seglist {
    int cap, count;
    double *start, *width;
    unsigned char *sing_left, *sing_right;  // the end is a singular point of the integrand
    int *point;                             // evaluation point of the segment
};
// Appends a segment (doubling the arrays when full, from 256); false when memory runs out.
bool urq_seglist_push(urq_seglist *list, double start, double width, int left, int right, int point);
void urq_seglist_free(urq_seglist *list);
// Frees the list when it goes out of scope, on every path.
struct urq_seglist_guard {
    urq_seglist *list;
    ~urq_seglist_guard() { urq_seglist_free(list); }
};

// Per-point results of urq_adapt (caller-owned arrays of npoints entries).
struct urq_adapt_result {
    double *value;
    double *error;
    int *nsuspect;  // nodes of accepted segments whose own error was large
    int *nsplit;    // halvings made for the point
    long nodes;     // nodes evaluated in all
};

// The batch callback: value[i] = the integrand at d = node[i] for the point point[i], error[i] >= 0 its
// absolute error. Called from one thread; it may fan out to the workers.
typedef void (*urq_node_fn)(int m, const double *node, const int *point, double *value, double *error,
                            void *user);

// Integrates nseg segments of npoints points at once, level by level (at most maxlevel halvings): every
// node of a level goes to one callback call; a segment is accepted when the tail of its Legendre
// coefficients is below max(tol, noise), else halved. Segments with a singular end use (clust_x,
// clust_w), the others (plain_x, plain_w), all of order rules->n. Returns false only when memory ran out
// (the results are then incomplete).
bool urq_adapt(int nseg, const double *start, const double *width, const unsigned char *left,
               const unsigned char *right, const int *point, int npoints, const double *plain_x,
               const double *plain_w, const double *clust_x, const double *clust_w, const urq_ruleset *rules,
               urq_node_fn fn, void *user, double tol, int maxlevel, urq_adapt_result *res);

// ---- inner contour integrals ----

// L(t) at m complex nodes, imaginary parts continuous along the node sequence.
typedef void (*urq_logterm_fn)(int m, const urq_complex *t, urq_complex *out, void *user);
// One variant (1, 2 or 3) of an inner integral with nsteps steps: value and error.
typedef void (*urq_inner_fn)(int variant, int nsteps, void *user, double *value, double *error);

// (1/2πi)∫ exp(L(t)) dt (divided by t when divide is set) along the hyperbola through the real vertex t0
// with scale kappa, by the trapezoid rule in u = asinh h with nsteps steps.
void urq_path_saddle(urq_logterm_fn fn, void *user, double d, double t0, double kappa, int nsteps, int divide,
                     double *value, double *error);
// The same along the vertical line mu = w + iK of mu = sqrt(c² − 2t); vertex receives its real crossing.
void urq_path_muline(urq_logterm_fn fn, void *user, double d, double b, double t1, double sigma, int nsteps,
                     double c, int divide, int keep_off_zero, double *value, double *error, double *vertex);
// Value Σ Re term, error from the halved-step sum, the total and the last term (+∞ for a non-finite term).
void urq_path_sum(int m, const urq_complex *terms, double *value, double *error);
// With verified clear fn(2, nsteps); otherwise the cross-check of nvariants (2 or 3) contours.
void urq_verify_inner(urq_inner_fn fn, void *user, int nvariants, int nsteps, double *value, double *error,
                      int verified);

// ---- saddle points, bounds and conditional moments ----

// A saddle of a real function K: theta = argmin, sigma = 1/sqrt(K''), curv = K'', kval = K(theta).
struct urq_saddle {
    double theta, sigma, curv, kval;
};
typedef double (*urq_real_fn)(double t, void *user);

double urq_cdiff(urq_real_fn K, void *user, double t, double h);
// sigma = 1/sqrt(K''(t)) from the second difference whose step makes it of order one; *kval = K(t).
double urq_curvature(urq_real_fn K, void *user, double t, double g, double bound, double *kval);
urq_saddle urq_saddle_find(urq_real_fn K, void *user, double d, double bound);
urq_saddle urq_saddle_newton(urq_real_fn K, void *user, double d, double bound, double theta_prev,
                             double sigma_prev);

// Re(mu·coth mu − c), mu = sqrt(c² − 2t), and its first zero t*_1 on the real axis.
double urq_lambda1(double t, double c);
double urq_tstar1(double c);
// Whether the quadratic form of the numerator (models 2–3) is valid at real t, and the cached largest such
// t below (c² + pi²/4)/2.
bool urq_quad_ok(int model, double c, double t);
double urq_quad_bound(double c, int model);
// Number of entries of the bound cache (at most 256), for the tests.
int urq_quad_bound_cache_size();

// L_D(t; d) = log E[e^(tB)] − t·d for real t.
struct urq_ld_params {
    int model;
    double c, d;
};
double urq_ld_exponent(double t, void *params);
// Conditional mean and standard deviation of X = A + 1/2 given B = e^s (saddle-point approximation).
void urq_cond_moments(int model, double c, double bound, double s, double *mean, double *sd);

// A table of conditional moments on the grid s_k = s_lo + k·(s_hi − s_lo)/60, k = 0..60.
constexpr int kUrqMomentGrid = 61;
struct urq_moment_tab {
    int model;
    double c, s_lo, s_hi;
    double bound;
    double s[kUrqMomentGrid], mean[kUrqMomentGrid], sd[kUrqMomentGrid];
};
// The cached table of the key (64 slots, the last one reused when full). The table is handed out as shared
// ownership: a slot that is reused while another caller still reads its old table leaves that table alive
// and unchanged until the reader lets it go. Null only when memory runs out.
std::shared_ptr<const urq_moment_tab> urq_moment_table(int model, double c, double s_lo, double s_hi);
// For the tests: tables computed so far by this process, and slots in use (at most 64).
long urq_moment_table_builds();
int urq_moment_table_slots();

// ---- zero-start inner integrands ----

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

// Saddle records of one node.
struct urq_node_rec {
    urq_saddle s[3];  // model 1: main form, forms 1 and 2; models 2–3: s[0] (and s[1] for −q, two-sided)
    int done;         // model 1: the records have been computed (q > 0)
};

// Shared read-only parameters of the node evaluations of one call.
typedef double (*urq_boundary_fn)(double d, double x, void *user);
struct urq_zero_params {
    int model, n, ninner;
    double c, c0;
    int density;                 // kind 1
    const double *x;             // the points
    urq_boundary_fn boundary;    // q(d) for the point x, or null for c0·d + x·sqrt(d) + 1/2
    void *boundary_user;
    int two_sided;               // add the same computation with −q (models 2–3)
    int verified;
    double tstar1;               // model 1: t*_1 (0.5 for c = 1)
    double b2;                   // models 2–3: urq_quad_bound
};
double urq_zero_boundary(const urq_zero_params *p, double d, double x);
// The records of count nodes of one outer segment, in order, each warm-started from the previous one.
void urq_node_saddles(const urq_zero_params *p, int count, const double *node, const int *point,
                      urq_node_rec *recs);
// Value and error of the inner integrand at the node d for the point x, ready for the outer weight.
void urq_node_value(const urq_zero_params *p, double d, double x, urq_node_rec *rec, double *value,
                    double *error);

// ---- zero-start driver ----

// The scale h = E[B] of model 1, (e^(2c) − 1 − 2c)/(4c²) (0.5 for |c| < 1e-8), that centres the outer range.
double urq_zero_scale(double c);
// The variances of the numerator's quadratic form at t = 0 (models 2–3): X = V²/2 − Y²/2 with
// V ~ N(0, 2a), Y ~ N(0, −2b), the law behind the lower-tail term.
void urq_form_ab(int model, double c, double *a, double *b);

// Breakpoint lists of one point. Every append happens only while the list holds fewer than cap entries
// (a pair counts as one append). urq_graded_breaks: the pairs p ± unit·2^j, j = 0 … jmax.
// urq_crossing_breaks: a crossing s_r of width tau and its graded points at 2·tau·2^j up to the segment
// width w. urq_clean_breaks: the entries in [lo, hi], less those within near of a zero without being equal
// to it, sorted and unique.
void urq_graded_breaks(std::vector<double> *br, size_t cap, double p, double unit, int jmax);
void urq_crossing_breaks(std::vector<double> *br, size_t cap, double s_r, double tau, double w);
std::vector<double> urq_clean_breaks(const std::vector<double> &br, double lo, double hi, const double *zeros,
                                     int nz, double near);
// [a, b] as max(ceil((b − a)/w), 1) equal segments of the point; the first is singular on the left when
// left is set, the last on the right when right is set. False when memory runs out.
bool urq_push_pieces(urq_seglist *list, double a, double b, double w, int left, int right, int point);
// The crossings of the boundary sign·(c0·e^s + x·e^(s/2) + 1/2) with the conditional mean of X on the
// table's grid, each refined by 6 Illinois steps; a crossing is kept (at most maxc) when its transition
// width tau = sd/|slope| is below step, recorded as (cs, max(tau, 1e-6)). Returns the number kept.
int urq_mean_crossings(int model, double c, double c0, double x, double sign, const urq_moment_tab &T,
                       double step, int maxc, double *cs, double *ctau);

// The node callback of the zero start (user: the call's urq_zero_params): the saddles of each segment's
// nodes in order, one parallel task per segment, then the inner integrals, one task per node.
void urq_zero_nodes(int m, const double *node, const int *point, double *value, double *error, void *user);

// What the zero-start drivers share for one call: the outer rules, the conditional-moment table of the
// range and the node parameters.
struct urq_zero_setup {
    double s_lo, s_hi;
    int maxdepth;
    const urq_ruleset *R;
    std::shared_ptr<const urq_moment_tab> T;
    urq_zero_params p;
};
// The trapezoid steps of every inner contour for the option ninner at c: ninner itself for c >= -100, below
// it ninner*1.25*sqrt(-c/100) rounded up (at most 4*65536), which keeps the inner error near 1e-12.
int urq_zero_inner_steps(int ninner, double c);
// Fills z for the outer range [s_lo, s_hi] (order: the option, else 32 in model 1 and 64 in models 2–3, at
// most 256; maxdepth at most 60). Returns 1 when ready, 0 when the options make no finite set of segments
// or contours (width outside [1e-3, 1e3], ninner outside 1..65536, a range that is not finite or needs
// over 1e5 segments), −1 when memory runs out.
int urq_zero_prepare(int kind, int model, double c, double c0, const double *x, double s_lo, double s_hi,
                     const urq_double_opts *opts, int two_sided, int verified, urq_zero_setup *z);
// A zero-start record: the error (+inf for orders <= 3, which have no Legendre tail to estimate it from),
// the counts, and status 2 when the error exceeds flagtol or the value is not finite, else 0.
void urq_zero_record(urq_double_rec *r, int n, double err, int nsuspect, int nsplit, double value,
                     double flagtol);

// P(V²/2 − Y²/2 <= q) for independent V ~ N(0, 2a), Y ~ N(0, −2b), to rounding for every q (for q < 0
// in the variable |V| that avoids the square-root end point at |Y| = sqrt(−2q)).
double urq_lower_tail(double a, double b, double q);
// The zero-start computation (g0 = 0, fixed start, models 1–3); opts filled. Writes values and records.
// False only when memory ran out.
bool urq_double_zero(int kind, int npoints, const double *x, int model, double c, double c0,
                     const urq_double_opts *opts, double *values, urq_double_rec *recs);

// ---- rejection regions of case DK ----

// A boundary b(d) of the region A <= b(B): type 1 the line p1·d + p2, type 2 the parabola
// p2·d + p1·sqrt(d), type 3 the weighted-average-power boundary m(d)·sqrt(1/omega² + d) with k = p1,
// omega = p2.
struct urq_region_params {
    int type;
    double p1, p2;
};
// b(d) + 1/2, the boundary of X = A + 1/2 that the zero-start node evaluation of model 1 integrates.
double urq_region_boundary(double d, const urq_region_params *params);
// The weighted-average-power root m(d): h(m) = m²/2 + log erfc(m/sqrt 2) = log(omega²·d + 1)/2 + log k,
// by bisection on [−60, 60] to a bracket of 1e-11 (60 when the root lies beyond).
double urq_wap_root(double d, double k, double omega);
// P(B <= v) of model 1, zero start, by Gil-Pelaez inversion on 60001 nodes u = sinh(j·eta) up to 4000
// (scaled for laws narrower than sd 0.05), or above v = 10·E[B] as 1 − P(B > v) inverted on the line
// Re t = t*/2.
double urq_region_bcdf(double c, double v);

// ---- fixed and stationary start: the start-term pieces and the numerator law ----

// The law of the numerator term X = A + 1/2 given the tilt e^(t·B), at one contour node t:
// X = V²/2 − Y²/2 with independent V ~ N(m_V, 2·rhoa), Y ~ N(m_Y, −2·rhob) (model 1: V only), and
// ld = log E[e^(t·B)] of the case with its start term.
struct urq_start_piece {
    urq_complex ld;          // log E[e^(t·B)], continuous phase along a contour
    urq_complex rhoa, rhob;  // reciprocal roots of the numerator's quadratic form, Re rhoa >= Re rhob
    urq_complex beta;        // model 1, fixed start: m_V = beta·g0 (0 otherwise)
    urq_complex ncx, ncy;    // models 2–3, fixed start: m_V = sqrt(ncx), m_Y = sqrt(ncy) (0 otherwise)
};

// The parameters of one fixed- or stationary-start double integral, built once per call and read by all
// workers; nwarn and nbad are the only fields written during the integration (atomically).
struct urq_start_params {
    int model, kind;
    int order;           // outer Gauss–Legendre order
    int ninner;          // steps of every contour
    int npkap;           // order of the rule inside urq_Pkap
    double c, c0, g0;
    double startvar;     // −1/(2c), the variance of the stationary start
    double tstar;        // first zero of D(0, t)
    double tmax;         // largest t below tstar at which ld is valid
    double emin, decay;  // contour shape
    double range;        // length of the outer range in the denominator
    unsigned char stat;     // stationary start
    unsigned char m1start;  // start term of model 1 (fixed or stationary)
    unsigned char qstart;   // start term of models 2–3
    unsigned char byparts;  // distribution function integrated by parts (stationary start)
    unsigned char single;   // model 1 with a fixed start: X + g0²/2 = J(1)²/2 >= 0
    unsigned char density;  // kind 1
    urq_start_piece pieces0;  // the pieces at t = 0 (by parts, kind 2)
    unsigned char twosided;   // two-sided mode
    unsigned char verified;
};

// ld(t) = log E[e^(t·B)] on the real axis with its start term; *valid = 1 when ld is usable there (the
// quadratic form positive and every piece finite), else 0 (ld may still be written).
double urq_ld_start(const urq_start_params *par, double t, int *valid);

// A function of t along a contour (with its user data), for urq_unwrap_log.
typedef urq_complex (*urq_tfun)(urq_complex t, void *ud);

// log F at the m nodes t[0..m−1] from the values F[0..m−1], with an imaginary part continuous along the
// contour: wherever the principal phase turns by more than pi/4 between neighbouring points a midpoint
// (interpolated linearly in t) is evaluated through f and inserted, for at most 40 rounds, then the phase
// is accumulated from node 0 by principal differences. model1: the phases are shifted by the multiple of
// 2·pi that brings the first into (−pi, pi]. Returns the number of rounds that inserted points (40: the
// round limit was reached; the phase is then accumulated over the points found). The inserted points are
// capped in number (a safeguard against a callback that is discontinuous everywhere).
int urq_unwrap_log(urq_tfun f, void *ud, int m, const urq_complex *t, const urq_complex *F, int model1,
                   urq_complex *out);

// ld, rhoa, rhob and the noncentral parts at the m contour nodes t[0..m−1] (t[0] on the real axis, where
// phases start).
void urq_start_pieces(const urq_start_params *par, int m, const urq_complex *t, urq_start_piece *out);

// The density of X at the boundary value q (real).
urq_complex urq_nc_density(const urq_start_params *par, double q, const urq_start_piece *pc);
// The density (par->density set) or the distribution function of X at q.
urq_complex urq_nc_law(const urq_start_params *par, double q, const urq_start_piece *pc);

// ---- fixed and stationary start: the driver ----

// Fills p for one fixed-start (g0 != 0) or stationary-start computation of the given kind (the per-point
// fields x, nwarn and nbad are left for the caller) and writes the outer range [s_lo, s_hi] in s = log d.
// False when the range is not finite (options that make no range).
bool urq_start_setup(urq_start_params *p, int kind, int model, double c, double c0, double g0, int stat,
                     const urq_double_opts *opts, int twosided, double *s_lo, double *s_hi);
// l(t) on the real axis as the saddle search uses it: −inf at or beyond t_*.
double urq_start_ld_real(const urq_start_params *p, double t);
// The saddle point theta of l(t) − t·d, its width sigma = 1/sqrt(l''(theta)) and the smallest t that the
// search found unusable (tmax when none), searched from t0 (the previous node's saddle).
struct urq_start_saddle {
    double theta, sigma, hi;
};
urq_start_saddle urq_start_saddle_find(const urq_start_params *p, double d, double t0);
// The fixed- and stationary-start computation (opts filled, t_* known to exist): values and records of
// the npoints points, integrated one at a time. twosided: the event −q <= X <= q (the ADFmax statistic).
// False only when memory ran out.
bool urq_double_start(int kind, int npoints, const double *x, int model, double c, double c0, double g0,
                      int stat, const urq_double_opts *opts, double *values, urq_double_rec *recs, int twosided);

// ---- points of a batch ----

// The values and records of a batch whose non-finite points take no method: NaN stays NaN; +inf gives 1 for
// the distribution function (kind 2), and ±inf otherwise 0; their records are all zero. The finite points,
// in order, go to batch(m, x, values, recs), which returns false when memory runs out; its results are
// scattered back. False when the batch or an allocation failed.
template <class Batch>
bool urq_finite_points(int kind, int npoints, const double *x, double *values, urq_double_rec *recs,
                       const Batch &batch) {
    try {
        std::vector<double> xf;
        std::vector<int> at;
        for (int i = 0; i < npoints; ++i) {
            if (std::isfinite(x[i])) {
                xf.push_back(x[i]);
                at.push_back(i);
                continue;
            }
            values[i] = std::isnan(x[i]) ? x[i] : (x[i] > 0.0 && kind == 2 ? 1.0 : 0.0);
            recs[i] = {0.0, 0, 0, 0, 0};
        }
        const size_t m = xf.size();
        std::vector<double> vf(m);
        std::vector<urq_double_rec> rf(m);
        if (!batch(static_cast<int>(m), xf.data(), vf.data(), rf.data())) return false;
        for (size_t k = 0; k < m; ++k) {
            values[at[k]] = vf[k];
            recs[at[k]] = rf[k];
        }
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

// ---- the ADFmax statistic ----

// The zero-start computation of urq_adfmax (models 2–3, finite points, opts filled): each point integrated
// on its own over [s_lo, f], f the zero of q(d) = x·sqrt(d) + 1/2, with breakpoints at the crossings of
// both boundaries ±q with the conditional mean. False only when memory ran out.
bool urq_adfmax_zero(int kind, int npoints, const double *x, int model, double c, const urq_double_opts *opts,
                     double *values, urq_double_rec *recs);

#endif
