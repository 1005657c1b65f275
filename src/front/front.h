// The engine front inside the engine: the failure convention and the method check that every entry point
// shares. The public checks, records and tunables are in urquel.h.
#ifndef URQ_FRONT_FRONT_H
#define URQ_FRONT_FRONT_H

#include "urquel.h"

#ifdef __cplusplus
#include <cmath>

extern "C" {
#endif

// Write one failure message with snprintf semantics (msglen 0 writes nothing) and return 1: urq_fail takes
// a fixed text, urq_failf a printf format (for the messages that carry %g values).
int urq_fail(char *msg, size_t msglen, const char *text);
int urq_failf(char *msg, size_t msglen, const char *fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// The status of an entry point whose loops have run: 0, or 1 with "interrupted" when the host's poll
// reported an interrupt meanwhile (the loops then stopped early and the outputs are incomplete).
int urq_check_interrupt(char *msg, size_t msglen);

// method 0 automatic, 1 single integral, 2 double integral, 3 contour integral: whether the method exists
// for the case (model 4 has the single integral only; the contour integral needs a fixed start g0 != 0 in
// model 2 or 3).
int urq_check_method(int model, double g0, int stat, int method, char *msg, size_t msglen);

// Fails with "no zero of D(0, t) was found (t_*), c = %g" when t_* is needed (c > 0 or a stationary start)
// and missing.
int urq_check_tstar(int model, double c, int stat, char *msg, size_t msglen);

// The single-value dispatch of the driver: urq_single_value_gen when c0 != 0, g0 != 0 (a NaN counts as
// nonzero) or opts->general is set, else urq_single_value_c0. opts is never null.
double urq_single_value(int kind, double x, int model, double c, double c0, double g0, int stat,
                        const urq_single_opts *opts);

// The distribution function F and the density f at the same n points, with the values and failures of
// urq_dist of kind 2 and of kind 1 on them. Where the points all go to the single integral for c0 = g0 = 0
// (plain mode), the 2n evaluations share one parallel loop.
int urq_dist_pair(int n, const double *x, int model, double c, double c0, double g0, int stat, int method,
                  const urq_single_opts *sopts, const urq_double_opts *dopts, double *F, double *f, char *msg,
                  size_t msglen);

// The method of a point in verified mode when the caller leaves the choice (method 0): the single integral
// where it has no rival or is the more accurate (model 4, a stationary start below c = −50 or with c0 = 0,
// a zero start with c0 = 0 or below c = −100, a fixed start in DK), the contour integral for a fixed start
// in DU and DT, and otherwise (c0 != 0, zero start) the double integral except where the single integral
// is the better one: model 1 with c0 > 0 for x >= 0 and at the double zero x = −√(2·c0) of the quadratic,
// models 2 and 3 with c0 > 0 for x >= 0.
int urq_verified_method(int model, double c, double c0, double g0, int stat, double x);

#ifdef __cplusplus
}

namespace urq {

// x at the double zero −√(2·c0) of the quadratic c0·u² + x·u + 1/2 (c0 > 0), to 1e-12 relative: there
// the two zeros merge, the double integral's segments degenerate (its error estimate rises to 1e-7), and
// the single integral takes the point.
inline bool at_double_zero(double c0, double x) {
    return c0 > 0.0 && std::fmax(std::fabs(x), 1.0) * 1e-12 >= std::fabs(std::sqrt(2.0 * c0) + x);
}

}  // namespace urq
#endif

#endif
