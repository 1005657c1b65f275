// The single integral for c0 = g0 = 0 (all seven cases): the inner kernels at one node of the inversion line
// (c0_kernel.cpp) and the values of a request, whose line integrals (c0_line.cpp) run their nodes in one
// parallel loop. urq_single_value_c0 (urquel.h) is the public entry of one value; every evaluation carries
// its own node factor (max(1, nodefac) of its options) down to the kernels.
#ifndef URQ_SINGLE_C0_H
#define URQ_SINGLE_C0_H

#include "core/request.h"
#include "urquel.h"

// Inner integral I(t) at one node t of the line for the point x, split into the near part and the far
// part (the latter ~ exp(−t/(4x²)), nonzero only for x < 0). sel: the number of roots (1 or 2). mode 0:
// both parts; 1: near part only; 2: far part only. b bounds the fine first panel at r = 0 of the far part
// (+inf: one panel). Both results are written (zero when not computed); a failed rule lookup gives NaN.
// Every rule order is multiplied by nodefac (values below 1 count as 1).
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

// out[i] = urq_single_value_c0(q.kind, x[i], q.model, q.c, q.stat, opts) for i < n, bit for bit, with the
// nodes of all n values in one parallel loop (their layouts prepared in parallel before it), so that a
// curve of a few points keeps every worker busy. q carries its default τ (urq::with_tau); opts may be null
// (the defaults). Stores max(1, nodefac) in URQ_NODEFAC.
void urq_single_values_c0(const urq::Request &q, int n, const double *x, const urq_single_opts *opts,
                          double *out);
// The same with a kind per point (q.kind is not used): out[i] = urq_single_value_c0(kind[i], x[i], …), so
// that the density and the distribution function of a Newton step share one loop.
void urq_single_values_c0_kinds(const urq::Request &q, int n, const int *kind, const double *x,
                                const urq_single_opts *opts, double *out);

#endif
