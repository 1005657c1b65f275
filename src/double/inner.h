// The inner integrals of the double-integral method: inverse Laplace transforms in t along contours
// through a node's saddle point by the trapezoid rule, and the cross-check of two or three contours
// (inner_contour.cpp). The fixed- and stationary-start driver sums its parabolic contours with the same
// trapezoid finish.
#ifndef URQ_DOUBLE_INNER_H
#define URQ_DOUBLE_INNER_H

#include "urquel.h"

#include <cstddef>

// L(t) at m complex nodes, imaginary parts continuous along the node sequence.
typedef void (*urq_logterm_fn)(int m, const urq_complex *t, urq_complex *out, void *user);
// One variant (1, 2 or 3) of an inner integral with nsteps steps: value and error.
typedef void (*urq_inner_fn)(int variant, int nsteps, void *user, double *value, double *error);

// How a contour sum estimates its error from the sums with twice (and four times) the step.
enum urq_step_err {
    // The difference from the sum with twice the step: the error of that coarser sum, an upper bound of
    // the finer one's.
    kUrqStepDiff = 0,
    // The trapezoid rule on an analytic integrand converges geometrically in 1/h, so each halving squares
    // the relative error: with d1 = |S(h) − S(2h)| and d2 = |S(2h) − S(4h)|, the error of S(h) is about
    // d1·(d1/d2)², taken ten times. Where the sums have not settled (d2 <= d1, or d1 above 1e-3 of the
    // terms' total) the estimate stays d1. (The fixed start's parabola keeps the difference: at c = −20,
    // g0 = 2 its sums settle while the value is off by 1e-7, and only their difference gives it away.)
    kUrqStepGeometric = 1,
};

// A trapezoid sum along a contour, term k = 0, 1, … in order (the end weight already halved), the same
// rule with twice and four times the step (the even terms doubled, every fourth term times 4), and the
// total of the terms' sizes: their differences estimate the sum's error.
struct urq_trapezoid {
    double value, coarse, coarse4, total;
};
inline void urq_trapezoid_add(urq_trapezoid *s, size_t k, double term, double size = 0.0) {
    s->value += term;
    if (k % 2 == 0) s->coarse += 2.0 * term;
    if (k % 4 == 0) s->coarse4 += 4.0 * term;
    s->total += size;
}
// The step part of the error of a sum of m terms under the model (without the rounding and truncation
// terms of urq_path_sum).
double urq_trapezoid_error(const urq_trapezoid &s, int m, urq_step_err model);

// (1/2πi)∫ exp(L(t)) dt (divided by t when divide is set) along the hyperbola through the real vertex t0
// with scale kappa, by the trapezoid rule in u = asinh h with nsteps steps.
void urq_path_saddle(urq_logterm_fn fn, void *user, double d, double t0, double kappa, int nsteps, int divide,
                     double *value, double *error, urq_step_err model = kUrqStepDiff);
// The same along the vertical line mu = w + iK of mu = sqrt(c² − 2t); vertex receives its real crossing.
void urq_path_muline(urq_logterm_fn fn, void *user, double d, double b, double t1, double sigma, int nsteps,
                     double c, int divide, int keep_off_zero, double *value, double *error, double *vertex,
                     urq_step_err model = kUrqStepDiff);
// Value Σ Re term; error from the sums with larger steps (by the model), the total (rounding) and the
// last term (truncation); value 0 and error +∞ for a non-finite term.
void urq_path_sum(int m, const urq_complex *terms, double *value, double *error,
                  urq_step_err model = kUrqStepDiff);
// Without the cross-check: the variants order[0], order[1], … (nvariants of them) in turn, until one has
// an error of at most 1e-13·max(|value|, 1); the value with the smallest error of those computed. Each
// variant's error bounds its own value, so the smallest one holds for the value returned.
void urq_inner_best(urq_inner_fn fn, void *user, const int *order, int nvariants, int nsteps, double *value,
                    double *error);
// With verified clear fn(2, nsteps); otherwise the cross-check of nvariants (2 or 3) contours.
void urq_verify_inner(urq_inner_fn fn, void *user, int nvariants, int nsteps, double *value, double *error,
                      int verified);

#endif
