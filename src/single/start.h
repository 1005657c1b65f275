// The fixed start g0 != 0 of the general single integral (cases DK, DU, DT): the fixed-start record of one
// node, the densities, cosh factor and boundary term of the tilted numerator (start_density.cpp), and the
// nodes of the noncentral G function (ncg.cpp), which the boundary term of models 2 and 3 shares. The
// function itself is public (urq_ncG, urq_ncG_S in urquel.h).
#ifndef URQ_SINGLE_START_H
#define URQ_SINGLE_START_H

#include "urquel.h"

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
