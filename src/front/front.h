// The engine front inside the engine: the single-value dispatch, the paired density and distribution
// function of the quantile iteration, and the method choice of verified mode. The public checks, records and
// tunables are in urquel.h; the failure convention and the request record in src/core/.
#ifndef URQ_FRONT_FRONT_H
#define URQ_FRONT_FRONT_H

#include "urquel.h"

#ifdef __cplusplus
#include "core/request.h"

#include <cmath>

extern "C" {
#endif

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

// Points at |x| >= kTailBoundFrom are tested against the moment bound of the law's mass beyond |x|
// (tail_bound.cpp); where it falls below kTailNegligible the value is the limit (F = 0 or 1, f = 0),
// right to that bound, and no method runs. Model 4, which has no moments, is never answered so.
constexpr double kTailBoundFrom = 10.0;
constexpr double kTailNegligible = 1e-15;
bool tail_negligible(const Request &q, double x);
// The bound behind it: |value − limit| <= tail_bound for the density and F (kinds 1, 2) at x; 1 where no
// bound is known (|x| < kTailBoundFrom, the tail kinds 3 to 5, whose far values are tiny masses wanted to
// relative accuracy, moments not resolved).
double tail_bound(const Request &q, double x);
// A point beyond the clamp kFarX = 1e20 of the single integral (request.h) whose law is not known to lie
// within it: models 1 to 3 with the mass beyond ±1e20 not bounded below 1e-12 by the moments (from about
// c = 44 on the explosive side the law itself lies out there: mean 1.4e19, sd 1.1e19 at c = 45). The value
// at the clamp is then not the value at x; the method gives NaN instead, which the driver counts.
bool beyond_clamp_unresolved(const Request &q, double x);

// x at the double zero −√(2·c0) of the quadratic c0·u² + x·u + 1/2 (c0 > 0), to 1e-12 relative: there
// the two zeros merge, the double integral's segments degenerate (its error estimate rises to 1e-7), and
// the single integral takes the point.
inline bool at_double_zero(double c0, double x) {
    return c0 > 0.0 && std::fmax(std::fabs(x), 1.0) * 1e-12 >= std::fabs(std::sqrt(2.0 * c0) + x);
}

// A fixed start in DU and DT far below the unit root (−c·g0² > 30, or c0 > 0 and c <= −15), where one
// contour is off by up to 1e-3 without a flag: the contour method runs there in two levels (two contours
// refined until they agree, flagging the points where they do not) in plain mode as in verified mode.
bool contour_by_two_levels(int model, double c, double c0, double g0, int stat);

}  // namespace urq
#endif

#endif
