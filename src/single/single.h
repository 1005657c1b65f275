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

// out[i] = urq_single_value_c0(kind, x[i], model, c, stat, opts) for i < n, bit for bit, with the nodes of
// all n values in one parallel loop (their layouts prepared in parallel before it), so that a curve of a
// few points keeps every worker busy. Stores max(1, nodefac) in URQ_NODEFAC.
void urq_single_values_c0(int n, int kind, const double *x, int model, double c, int stat,
                          const urq_single_opts *opts, double *out);

#endif
