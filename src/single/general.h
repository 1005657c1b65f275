// The general single integral inside the engine: any c0, a fixed start g0 (and every case with c0 = g0 = 0
// when asked). The breakpoints of the quadratic Q(u) = c0·u² + x·u + d on u >= 0 and the saddle probe of
// the line (general_line.cpp), the inner integral at one node of the line over the intervals between the
// breakpoints (general_inner.cpp) with its unbounded last interval (general_ray.cpp). The line itself is
// single/line.h, the fixed-start factors single/start.h; urq_single_value_gen (urquel.h) is the public
// entry of one value.
#ifndef URQ_SINGLE_GENERAL_H
#define URQ_SINGLE_GENERAL_H

#include "core/request.h"
#include "urquel.h"

#include <vector>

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

// Fills info for Q(u) = b·u² + a·u + d on the line Re t = tau.
void urq_quad_split(double a, double b, double tau, double d, urq_quad_info *info);

// The saddle probe of the line Re t = tau for the point x of request q (its model, c, c0, stationary flag
// and roots): NaN, or a point in (0, p0) where the saddle of the dominant exponential lies near the real
// axis.
double urq_saddle_probe(const urq::Request &q, double x, double tau, const urq_quad_info *info);

// The fixed-start record of one node (single/start.h).
struct urq_start_info;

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

// Inner integral at one node t of the line: base part B (tied to u = 0) and the breakpoint parts
// parts[0], parts[1] (tied to p0, p1, carrying exp(−t·p_k²)). sel: the number of roots. mode 0: all; 1: B
// only; 11, 12: parts[0], parts[1] only. R is the root factor (already times E with a start record). Every
// rule order is scaled by nodefac.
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

// Parameter nodes and weights of a composite rule.
struct urq_node_list {
    std::vector<double> s, w;
};

// A composite rule on [0, L] for an integrand whose log relative to s = 0 is logcb(s): a first panel of
// nbase nodes (map: the power of the substitution s = lo + (hi − lo)·y^map) no wider than first on which
// the integrand neither falls nor turns much, then panels growing by 4 with ~1.2 nodes per unit of log
// variation, until it has fallen by e^(−60).
using urq_logcb = urq_complex (*)(double s, const void *ctx);
bool urq_nodes_adapt(urq_logcb logcb, const void *ctx, double L, double first, int map, int nbase,
                     int nodefac, urq_node_list *list);

// The unbounded last interval [u0, inf) of the inner integral (no window).
urq_complex urq_tail_int(const urq_inner_ctx *ctx, double u0);

#endif
