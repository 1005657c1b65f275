// The single integral for c0 = g0 = 0 inside the engine: the inner kernels (c0_kernel.cpp), the line
// integral with its grids and Filon panels (c0_line.cpp), and the job record their node callbacks share.
// Only urq_single_value_c0 is public (include/urquel.h); the rest is reachable by the engine tests. Every
// evaluation carries its own node factor (max(1, nodefac) of its options) down to the kernels.
#ifndef URQ_SINGLE_SINGLE_H
#define URQ_SINGLE_SINGLE_H

#include "urquel.h"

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
