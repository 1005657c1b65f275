// Rejection regions of case DK with the zero start (region.cpp): the boundaries of the region, the
// weighted-average-power root and the law of B.
#ifndef URQ_DOUBLE_REGION_H
#define URQ_DOUBLE_REGION_H

#include "urquel.h"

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

#endif
