// The single integral for c0 = g0 = 0 inside the engine: the inner kernels (c0_kernel.cpp), the line
// integral with its grids and Filon panels (c0_line.cpp), and the job record their node callbacks share;
// and the contour method of the fixed start (contour*.cpp), whose validating entry points urq_contour and
// urq_contour_lev (src/front/contour_entry.cpp) call urq_contour_point. Only urq_single_value_c0 is public
// here (include/urquel.h); the rest is reachable by the engine tests. Every evaluation carries its own node
// factor (max(1, nodefac) of its options) down to the kernels.
#ifndef URQ_SINGLE_SINGLE_H
#define URQ_SINGLE_SINGLE_H

#include "urquel.h"

#include <memory>
#include <vector>

// Pieces of the inner integral at one node t, computed once per kernel call and handed to every
// integrand as its user data.
struct urq_kernel_ctx {
    int sel;             // 1: one root (DK, DG); 2: two roots (DU, DT, SK, SU, ST)
    urq_complex t;       // the node of the line
    urq_complex r1, r2;  // first and second root of the transform at t
    urq_complex R;       // root factor (distribution kernel only)
    urq_complex e;       // exp(−i·arg(t)/2): along r = 1/2 + ρ·e the Gaussian exp(−t(r − 1/2)²/x²) is real
    urq_complex Q;       // r1 (sel 1) or r2 (sel 2): g(r) carries exp(−r·Q)
    double x;            // the point of the statistic
    double abst;         // |t|
    double harg;         // arg(t)/2
    double aimt;         // |Im t|
    double D;            // 1/(2|x|)
    double sigma;        // +1 when Im t >= 0, else −1: the side to which the segment path is lifted
    double kappa;        // steepness of the erf partition of unity
    double beta;         // height of the lifted segment path
    int nodefac;         // node factor of the evaluation
};

// Inner integral I(t) at one node t of the line for the point x, split into the near part and the far
// part (the latter ~ exp(−t/(4x²)), nonzero only for x < 0). mode 0: both parts; 1: near part only;
// 2: far part only. b bounds the fine first panel at r = 0 of the far part (+inf: one panel). Both
// results are written (zero when not computed); a failed rule lookup gives NaN. Every rule order is
// multiplied by nodefac (values below 1 count as 1).
void urq_c0_density_kernel(int sel, urq_complex t, double x, urq_complex r1, urq_complex r2, int mode,
                           double b, int nodefac, urq_complex *near, urq_complex *far);
void urq_c0_cdf_kernel(int sel, urq_complex t, double x, urq_complex r1, urq_complex r2, urq_complex R,
                       int mode, double b, int nodefac, urq_complex *near, urq_complex *far);

// True when the far part is negligible at abscissa tau for the point x < 0: then the ray from r = 1/2
// carries the whole inner integral (always so at x = 0). Shared by the kernels and the line so that both
// take the same branch.
inline bool urq_c0_far_negligible(double tau, double x) {
    const double omega = 1.0 / (4.0 * x * x);
    return 3.0 * tau * omega / 16.0 > 40.0;
}

// The read-only record shared by the node callbacks of one parallel loop; each callback writes only its
// own output slot.
struct urq_c0_job {
    int sel;
    int kind;               // 1 density, 2 distribution function
    int n;                  // node count
    double x;
    const urq_complex *t;   // nodes
    const urq_complex *amp; // transform factor P(t)
    const urq_complex *r1;  // first root
    const urq_complex *r2;  // second root
    const urq_complex *rf;  // root factor R(t)
    const double *weight;   // node weights (grid mode)
    double *out;            // real node values (modes 0 and 1)
    urq_complex *cout;      // complex node values (far part, mode 2)
    double omega;           // 1/(4x²), the frequency of the far part along the line
    double tau;             // abscissa of the line
    double b;               // bound passed to the kernels in mode 2
    int nodefac;            // node factor of the evaluation, passed to the kernels
};

// Node callbacks for urq_parfor. all: near + far at node i, out[i] = Re(P·I(/t)). grid: near part times
// the weight. far: far part at node i + 1 (node 0 is the anchor), times exp(omega·t), into cout[i].
void urq_c0_cb_all(int i, void *job);
void urq_c0_cb_grid(int i, void *job);
void urq_c0_cb_far(int i, void *job);

// Phase of the dominant Gaussian peak exp(z²), z = x·w/(2√t), w = r1 (sel 1) or r2 (sel 2), at each of n
// nodes: Im(z²) when Re z < 0 and Re(z²) > −30, else NaN.
void urq_c0_phase(int sel, double x, int n, const urq_complex *t, const urq_complex *r1,
                  const urq_complex *r2, double *phase);

// The line integral on Re t = tau by the asinh grid (or the adaptive grid for x > 0) plus, for x < 0, the
// Filon panels of the far part, with the node factor of opts. Sets nothing process-wide.
double urq_c0_line(int kind, int model, double c, double x, double tau, int stat,
                   const urq_single_opts *opts);

// ---- the contour method (fixed start g0 != 0, models 2 and 3) ----
//
// The density or distribution function as (1/pi)·Im ∫_0^∞ P(t)·I(t)·t'(phi)/t^(kind−1) dphi along a
// hyperbola t(phi) in the plane of t, by the trapezoid rule in phi; the inner integral I(t) over u is a
// second inversion in the plane of w (conjugate to the numerator), along hairpins around the branch cuts
// of the transform, with the u-moments of the Gaussian in closed form (Faddeeva function). Two contours
// (levels 1 and 2) with different geometry and different hairpin abscissas confirm each other.

// One contour and its transform data, cached process-wide by (model, c, level).
struct urq_contour_geom {
    int model;
    int level;
    double c;
    double E;                      // step of the contour parameter phi
    int n;                         // node count; node k at phi = k·E
    std::vector<urq_complex> t;    // t(phi_k)
    std::vector<urq_complex> r2;   // second root of D(·, t_k)
    std::vector<urq_complex> r1;   // first root
    std::vector<urq_complex> P;    // transform factor (−lambda)^(−1/2), phase continuous along the contour
    std::vector<urq_complex> S;    // start factor P²·kappa'·e^c·G(c² − 2t): g0²·S·(w²/2 + c·w + t)/((r2 − w)(w − r1)) is the start term
    std::vector<urq_complex> dt;   // t'(phi_k)
};

// The contour of (model, c, level), from the cache or built; when the cache is full the new contour is
// returned in *owned (freed by the caller after the point). Null when memory runs out or when no contour
// can be laid (t_* missing).
const urq_contour_geom *urq_contour_geometry(int model, double c, int level,
                                             std::unique_ptr<urq_contour_geom> *owned);
// Diagnostics for the tests: the number of cached contours (at most 256) and of contours built so far.
int urq_contour_cache_size();
long urq_contour_builds();

// An interval list of u >= 0: A holds the intervals where Q(u) = c0·u² + x·u + 1/2 > 0 (at most two),
// B the one where Q < 0. hi may be +inf.
struct urq_contour_list {
    int n;
    double lo[2];
    double hi[2];
};

// The cuts of u >= 0 at the positive zeros of Q, dealt alternately to A (index 0) and B (index 1).
void urq_contour_lists(double x, double c0, urq_contour_list lists[2]);

// What a node keeps from refinement step 0 to the next steps: per list, the abscissa of its line, its
// panel scale, and its intervals after the ones negligible at this node were dropped.
struct urq_contour_state {
    double sigma[2];
    double panel[2];
    urq_contour_list list[2];
};

// u-moments of the Gaussian on one interval: M_j = ∫_lo^hi u^j·exp(−t·u² − w·Q(u)) du, j = 0, 1, 2, with
// Q(u) = c0·u² + x·u + 1/2, returned as exp(ex[i])·m[i][j] summed over i < nterm (the terms of the lower
// and upper tails and of the whole line, kept apart so that a caller adds its own exponent before
// exponentiating). hi may be +inf.
struct urq_gauss_moments {
    int nterm;
    urq_complex ex[3];
    urq_complex m[3][3];
};
void urq_contour_moments(urq_complex t, urq_complex w, double x, double c0, double lo, double hi,
                         urq_gauss_moments *out);
// A_k(z) = ∫_0^∞ v^k·exp(−v² − 2z·v) dv for k = 0, 1, 2, for Re z >= 0 (recurrences from the Faddeeva
// function for |z| < 6, the asymptotic series beyond).
void urq_gauss_tail(urq_complex z, urq_complex A[3]);

// The log-magnitude estimate L(sigma) of list L (0: A, 1: B) on the hairpin of abscissa sigma.
struct urq_contour_site {
    int kind;
    double x, c, c0, g0sq;
    urq_complex t, r1, r2, S;
    double scale;                  // 0.5 (level 1) or 1.0 (level 2)
};
double urq_contour_estimate(const urq_contour_site *site, int list, const urq_contour_list *L, double sigma);
// The abscissa of list L minimising the estimate within its range, or NaN when the range is empty.
double urq_contour_abscissa(const urq_contour_site *site, int list, const urq_contour_list *L);
// The panel scale of list L: the largest 1/|Q| on its intervals and |c0|/Q'(e)² at finite ends e.
double urq_contour_panel_scale(int kind, int list, double x, double c0, urq_complex t, const urq_contour_list *L);

// J_L = (1/(2·pi·i))·∫ Phi(w)·W_L(w) dw along the hairpin of list L with the rule (y, wt) of order n;
// *err = the largest |term| / (2·pi).
urq_complex urq_contour_inner(const urq_contour_site *site, int list, const urq_contour_list *L, double sigma,
                              double panel, const double *y, const double *wt, int n, double *err);

// The node value Im(P·I·t'/t^(kind−1)) at node k of the contour and its error estimate. fresh: compute
// the abscissas, panel scales and filtered lists into *state (refinement step 0); otherwise reuse them.
double urq_contour_node(int kind, const urq_contour_geom *g, int k, double x, double c0, double c, double g0,
                        double scale, const urq_contour_list lists[2], const double *y, const double *wt,
                        int order, urq_contour_state *state, int fresh, double *err);

// One point on one level (not cached): the contour, the point's interval lists, and per node the values of
// the refinement steps, the error estimate and the state kept between steps.
struct urq_contour_job {
    int kind;
    double x, c, c0, g0;
    int level;
    double scale;                      // 0.5 for level 1, 1.0 for level 2
    int orders[4];                     // Gauss–Legendre order of each refinement step
    const double *y[4];                // their rules on [0, 1] (null when unavailable)
    const double *wt[4];
    urq_contour_list lists[2];
    const urq_contour_geom *geom;      // cached, or the job's own below
    std::unique_ptr<urq_contour_geom> owned;
    int nevaluated;                    // nodes evaluated at step 0 (the rest are negligible)
    std::vector<double> value[4];
    std::vector<double> err;
    std::vector<urq_contour_state> state;
};

// Builds or fetches the contour of (model, c, level) and evaluates the nodes at refinement step 0, in
// chunks of 32 until a whole chunk is below 1e-18. False when memory runs out.
bool urq_contour_setup(urq_contour_job *job, int kind, double x, int model, double c, double c0, double g0,
                       int level);
// Recomputes every evaluated node with the rule of refinement step `step` (1..3).
void urq_contour_refine(urq_contour_job *job, int step);
// The trapezoid value (E/pi)·(v_0/2 + v_1 + … ) of refinement step `step`.
double urq_contour_value(const urq_contour_job *job, int step);

// One point: the value (level 1), its error estimate (|V1 − V2| with the rounding allowance, NaN for
// lev = 0), flag (2: not confirmed or not finite), the node count and the number of refinement levels.
double urq_contour_point(int kind, double x, int model, double c, double c0, double g0, int lev, double *err,
                         int *flag, int *nodes, int *levels);

#endif
