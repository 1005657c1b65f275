// The single integral for c0 = g0 = 0 inside the engine: the inner kernels (c0_kernel.cpp), the line
// integral with its grids and Filon panels (c0_line.cpp), and the job record their node callbacks share;
// and the contour method of the fixed start (contour*.cpp), whose validating entry points urq_contour and
// urq_contour_lev (src/front/contour_entry.cpp) call urq_contour_points. Only urq_single_value_c0 is public
// here (include/urquel.h); the rest is reachable by the engine tests. Every evaluation carries its own node
// factor (max(1, nodefac) of its options) down to the kernels.
#ifndef URQ_SINGLE_SINGLE_H
#define URQ_SINGLE_SINGLE_H

#include "urquel.h"

#include <complex>
#include <cstddef>
#include <functional>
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
    // Formed once per kernel call so that the integrands multiply instead of dividing per node:
    double xinv;         // 1/x
    double two_ax;       // 2/|x|, the factor of the density weight
    urq_complex half_dr; // (r2 − r1)/2: the argument of K0x on the segment is z·(r2 − r1)/2
    urq_complex e_half_dr; // e·(r2 − r1)/2: on the ray r = −ρ·e that argument is ρ·e·(r2 − r1)/2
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

// erf(κ·(1/4 − z(r))), κ = 24, on the lifted segment path z(r) = r + i·w(r) for 0 <= r <= 1/2, on the side
// sigma = +1 (Im t >= 0) or −1 (its mirror image: the conjugate): the erf of the partition of unity, to
// about 2e-16 absolute, from the cell polynomials of LIFTED_ERF_C; r outside [0, 1/2] takes urq_erf_strip
// at the point of the path.
urq_complex urq_c0_lifted_erf(double r, double sigma);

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

// out[i] = urq_single_value_c0(kind, x[i], model, c, stat, opts) for i < n, bit for bit, with the nodes of
// all n values in one parallel loop (their layouts prepared in parallel before it), so that a curve of a
// few points keeps every worker busy. Stores max(1, nodefac) in URQ_NODEFAC.
void urq_single_values_c0(int n, int kind, const double *x, int model, double c, int stat,
                          const urq_single_opts *opts, double *out);
// The same with a kind per point: out[i] = urq_single_value_c0(kind[i], x[i], …), so that the density and
// the distribution function of a Newton step share one loop.
void urq_single_values_c0_kinds(int n, const int *kind, const double *x, int model, double c, int stat,
                                const urq_single_opts *opts, double *out);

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

// The trapezoid value (E/pi)·(v_0/2 + v_1 + … ) of refinement step `step`.
double urq_contour_value(const urq_contour_job *job, int step);

// One point: the value (level 1), its error estimate (|V1 − V2| with the rounding allowance, NaN for
// lev = 0), flag (2: not confirmed or not finite), the node count and the number of refinement levels.
// urq_contour_points does the same for n finite points, whose node loops it runs together (each point's
// values are those it has alone). Both may throw std::bad_alloc.
void urq_contour_points(int kind, int n, const double *x, int model, double c, double c0, double g0, int lev,
                        double *out, double *err, int *flag, int *nodes, int *levels);
double urq_contour_point(int kind, double x, int model, double c, double c0, double g0, int lev, double *err,
                         int *flag, int *nodes, int *levels);

// ---- the general single integral: any c0, a fixed start g0 (general_*.cpp) ----

// Breakpoints of the quadratic Q(u) = b·u² + a·u + d on the positive u axis (a = x, b = c0).
struct urq_quad_info {
    double a, b, d;
    double lead;             // leading coefficient of the product form: b, or a when b = 0
    urq_complex roots[2];    // zeros of Q (one when b = 0)
    int nroots;              // 1 or 2
    double brk[2];           // breakpoints p0 < p1
    double brk_sq[2];        // p0², p1²
    double width[2];         // distance from a breakpoint to the nearest other zero of Q
    int is_root[2];          // 1: a zero of Q; 0: the vertex of Q
    int count;               // 0, 1 or 2 breakpoints
    unsigned char negl[2];   // the interval that ends at the breakpoint is negligible (e^(−40) below)
    double minabs;           // smallest modulus of the zeros (+inf when there are none)
    int sign[3];             // sign of Re Q in the middle of (0, p0), (p0, p1), …, (p_last, inf)
    unsigned char merged;    // two positive zeros closer than 1e-9 relative were merged
    double saddle;           // the saddle probe of the line, NaN when unset
};

// The fixed-start record of one node (defined with the fixed-start densities below).
struct urq_start_info;

// Fills info for Q(u) = b·u² + a·u + d on the line Re t = tau.
void urq_quad_split(double a, double b, double tau, double d, urq_quad_info *info);

// The context of one interval of the inner integral, handed to every integrand callback.
struct urq_inner_ctx {
    int sel, kind;
    urq_complex t, w, r1, r2;  // w: the root of the interval (r1 on sign −1 intervals or for sel 1)
    int sgn;                   // sign of the interval
    const urq_quad_info *quad;
    double x, c0;
    double lo, hi;             // ends of the interval (hi = inf for the unbounded one)
    double wscale, wcenter;    // the erf window (1 + erf((u − wcenter)·wscale))/2
    const urq_start_info *start;
    int nodefac;               // node factor of the evaluation
};

// Parameter nodes and weights of a composite rule.
struct urq_node_list {
    std::vector<double> s, w;
};

// Inner integral at one node t of the line: base part B (tied to u = 0) and the breakpoint parts
// parts[0], parts[1] (tied to p0, p1, carrying exp(−t·p_k²)). mode 0: all; 1: B only; 11, 12: parts[0],
// parts[1] only. R is the root factor (already times E with a start record). Every rule order is scaled
// by nodefac.
void urq_inner_gen(int sel, const urq_start_info *start, urq_complex t, const urq_quad_info *quad,
                   urq_complex r1, urq_complex r2, urq_complex R, int kind, int mode, int nodefac,
                   urq_complex *base, urq_complex *parts);

// λ(e + δ) = −t·u² − w·Q(u) (+ log χ(Q) with a start record) and the integrand
// f(e + δ) = exp(−t·u² − w·Q)·ĝ(Q)·J(u), J = 2u² (density) or Q′(u) (distribution function).
urq_complex urq_inner_logf(const urq_inner_ctx *ctx, urq_complex delta, double e);
urq_complex urq_inner_f(const urq_inner_ctx *ctx, urq_complex delta, double e);
// f(e + δ)/exp(loge0), formed in the exponent; the slope λ′(e + δ) (with the start's log χ term).
urq_complex urq_inner_f_rel(const urq_inner_ctx *ctx, urq_complex delta, double e, urq_complex loge0);
urq_complex urq_inner_slope(const urq_inner_ctx *ctx, urq_complex delta, double e);
// Q(e + δ) in product form.
urq_complex urq_inner_quad(const urq_inner_ctx *ctx, urq_complex delta, double e);
// The reduced integrand ĝ(Q(e + δ))·J(e + δ) (without the exponential; no start record).
urq_complex urq_inner_reduced(const urq_inner_ctx *ctx, urq_complex delta, double e);

// Direction d (unit) and length of the steepest-descent ray into an interval from one of its ends: S the
// slope of λ there, A its quadratic coefficient, sigma +1 at the left end and −1 at the right, D the
// interval length, imcap the largest height, sigma_t the side of Im t, angle the smallest angle from the
// real axis (radians).
void urq_ray_dir(urq_complex S, urq_complex A, double sigma, double D, double imcap, double sigma_t,
                 double angle, urq_complex *d, double *len);

// Appends n·nodefac Gauss–Legendre nodes on [a, b] with the map s = a + (b − a)·y^map (map 1, 2 or 4).
// false when the rule is not available.
bool urq_nodes_append(double a, double b, int n, int map, int nodefac, urq_node_list *list);

// A composite rule on [0, L] for an integrand whose log relative to s = 0 is logcb(s): a first panel of
// nbase nodes (map) no wider than first on which the integrand neither falls nor turns much, then panels
// growing by 4 with ~1.2 nodes per unit of log variation, until it has fallen by e^(−60).
using urq_logcb = urq_complex (*)(double s, const void *ctx);
bool urq_nodes_adapt(urq_logcb logcb, const void *ctx, double L, double first, int map, int nbase,
                     int nodefac, urq_node_list *list);

// The unbounded last interval [u0, inf) of the inner integral (no window).
urq_complex urq_tail_int(const urq_inner_ctx *ctx, double u0);

// The read-only record shared by the node callbacks of the general line.
struct urq_gen_job {
    int sel, kind, mode, pole;
    const urq_quad_info *quad;
    const urq_complex *t, *r1, *r2, *rf, *amp;
    const double *weight;
    double *out;
    urq_complex *cout;
    double omega;
    int model;
    double c, g0;
    int nodefac;
};

// Inner integral at node i of the job: base and the two breakpoint parts as the mode asks.
void urq_gen_point(const urq_gen_job *job, int i, int mode, urq_complex *base, urq_complex *parts);
void urq_gen_cb_all(int i, void *job);
void urq_gen_cb_grid(int i, void *job);
void urq_gen_cb_pole(int i, void *job);

// The saddle probe of the line (NaN or a point in (0, p0)) and the phase probe of the dominant exponential
// exp(m²/(4q)) at n nodes.
double urq_saddle_probe(int model, double c, double x, double c0, double tau, int stat, int sel,
                        const urq_quad_info *info);
void urq_phase_probe(int sel, double x, double c0, int n, const urq_complex *t, const urq_complex *r1,
                     const urq_complex *r2, const urq_quad_info *info, double *phase);


// ---- the inversion line shared by both single integrals (line_grid.cpp) ----

namespace urq {

using cplx = std::complex<double>;

// Nodes of the line and the transform parts at them (P, r1, r2, R of urq_tparts); node 0 is the real anchor
// t = tau where a list is tracked from the real axis.
struct LinePath {
    std::vector<cplx> t, amp, r1, r2, rf;
    LinePath() = default;
    explicit LinePath(size_t n);
    void resize(size_t n);
    void parts(int model, double c, int stat);  // one urq_tparts call on the whole list
};

// Breakpoints 0, base, 2·base, 4·base, …, base·2^(L−1), vmax with L = ⌈log2(vmax/base)⌉.
std::vector<double> dyadic_breaks(double base, double vmax);

// Largest |Δphase| between neighbouring nodes whose phases are both finite.
double largest_jump(const std::vector<double> &ph);

// Fills phase[0..n−1] for the nodes of a path whose transform parts are known (NaN: no phase there).
using PhaseProbe = std::function<void(const LinePath &, double *)>;

// Adaptive grid: Gauss–Legendre pieces on dyadic intervals of [0, vmax] with about three nodes per radian
// of the probed phase, pieces of at most 50 radians, at least 24·nf nodes each. p receives the anchor
// t = tau and the nodes with their transform parts, wt the weights of the nodes after the anchor. false
// when the probe is unusable or the orders leave the rule cache.
bool adaptive_nodes(int model, double c, int stat, double tau, double vmax, int nf, const PhaseProbe &phase,
                    LinePath *p, std::vector<double> *wt);

// Filon–Legendre panels of a part ~ exp(−i·omega·v) along the line: at most 25 radians per panel up to
// URQ_FILONW/omega and one panel per dyadic interval beyond (panels of at most 2π|c| for c < −20, where the
// transform itself turns with period about 2π|c|), each cut into msub sub-panels of G nodes.
struct FilonPanels {
    std::vector<double> lo, hi;
    double omega = 0.0;
    int G = 0, msub = 1;
    // false when the panel count is absurd (an underflowed omega) or the nodes leave int range.
    // With a residual frequency resid > 0 (the demodulated part still turns like exp(−i·resid·v) up to
    // v = reach), every panel beyond the fine ones (which follow omega) that starts below reach spans at
    // most 25/resid.
    bool layout(double omega, double c, double tau, double vmax, int npanel, int nsub, double resid = 0.0,
                double reach = 0.0);
    // The anchor t = tau and every sub-panel's nodes, ascending (transform parts not yet computed).
    bool nodes(double tau, LinePath *p) const;
    // Σ over sub-panels of ∫ h(v)·exp(−i·omega·v) dv from h at the nodes after the anchor.
    cplx sum(const cplx *h) const;
};

}  // namespace urq
// ---- fixed start g0 != 0 (cases DK, DU, DT): densities, cosh factor and the noncentral G function ----

// The fixed-start record of one node t (absent, a null pointer, when g0 = 0). type 1 (model 1): the
// numerator is the square of one shifted Gaussian, mean factor m1; type 2 (models 2, 3): the difference of
// the squares of two, with the noncentral roots m1, m2. E = exp(logE) is the start factor of the transform.
struct urq_start_info {
    unsigned char present;  // 1 (a record with present = 0 counts as absent)
    int type;               // 1: model 1; 2: models 2 and 3
    urq_complex m1, m2;
    urq_complex E, logE;
    double g0;
};

// log chi(q), chi the cosh factor of the fixed-start density on an interval of the given sign, in the
// stable form y + log(1 + e^(−2y)) − log 2 of log cosh y; 0 without a record.
urq_complex urq_start_logcosh(const urq_start_info *start, urq_complex q, int sign, urq_complex r1,
                              urq_complex r2);
// d/du log chi(Q(u)) where Q(u) = q and Q'(u) = dq; 0 without a record.
urq_complex urq_start_slope(const urq_start_info *start, urq_complex q, int sign, urq_complex r1,
                            urq_complex r2, urq_complex dq);
// The reduced density g^(q) of the inner integral as a mantissa (returned) and a real log scale
// (*logscale; the value is mantissa·exp(*logscale)). Without a record: 1/sqrt(pi·q) (sel 1) or
// K0x(±q·(r2 − r1)/2)/pi (sel 2, the sign of the interval), log scale 0. Type 2 counts one evaluation in
// URQ_NCG_CALLS and uses the evaluation form URQ_NCG_LIBM.
urq_complex urq_start_density(int sel, const urq_start_info *start, urq_complex q, int sign,
                              urq_complex r1, urq_complex r2, double *logscale);
// The kind-2 boundary term with a record: the probability that the tilted numerator stays below the
// constant of Q. Type 1 by the Faddeeva function; type 2 by quadrature (base order URQ_NLNC), without the
// root factor and E, which the caller multiplies in. NaN without a record.
urq_complex urq_start_boundary(const urq_start_info *start, urq_complex r1, urq_complex r2);

// Largest node count of one noncentral evaluation (stack arrays of the callers).
constexpr int URQ_NCG_MAXNODES = 256;
// Nodes v[] and weights w[] on [0, B] for an integrand ~ exp(−d·v²/2 + c·v) with oscillations x (in v²/2)
// and e (in v): an asinh-graded panel of base order n (clamped to 1..128) below the peak region and a
// plain panel across it when the peak c/d lies more than 8 standard deviations and 2a beyond 0, else one
// asinh-graded panel of scale a on [0, B]. Returns the count (at most URQ_NCG_MAXNODES), 0 when the
// arguments are not finite and positive or a rule cannot be had.
int urq_ncg_nodes(int n, double a, double B, double c, double d, double x, double e, double *v, double *w);

#endif
