// Internal panel integrators of rayint.cpp, shared by the inner integrals of the single-integral methods.
#ifndef URQ_SPECIAL_RAYINT_H
#define URQ_SPECIAL_RAYINT_H

#include "urquel.h"

// One panel ∫_lo^hi f(s) ds with the rule of n·URQ_NODEFAC nodes y_i on [0, 1] and the substitution
// s = lo + (hi − lo)·y^p (p = 1, 2, otherwise 4), which crowds the nodes towards lo for integrable
// singularities or logarithms there. Orders above 4096 are split into equal pieces in y; n < 1 gives NaN.
urq_complex *urq_gl_panel(urq_complex *res, urq_ray_fn f, void *ud, double lo, double hi, int n, int p);

// ∫_0^X f(s) ds from the origin: one 48-node panel with p = 4 on [0, b] when 0 < b < X, then 48-node panels
// [b, 4b], [4b, 16b], … ended at X; otherwise (b >= X, b = ∞, b <= 0 or NaN) one panel [0, X] with p = 4.
urq_complex *urq_origin_int(urq_complex *res, urq_ray_fn f, void *ud, double X, double b);

#endif
