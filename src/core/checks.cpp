// Validation of a case (model, start) and its parameters (c, c0, g0), and of the method for a case, and
// the record of a checked distribution request. The tests run in a fixed order and stop at the first
// failure, so that one bad argument always yields the same message. The bounds are inclusive; they are the
// ranges over which the numerical methods have been checked, not mathematical limits. Each rule and each
// boundary is a row of tests/engine/test_checks.cpp.
#include "core/failure.h"
#include "core/request.h"

#include <cmath>

namespace {

const char *const kModelMsg =
    "model must be 1, 2, 3 or 4 (no deterministic terms, intercept, intercept and trend, GLS-detrended "
    "trend)";
const char *const kGlsStatMsg = "the GLS-detrended case (model 4) has a zero start only";
const char *const kGlsStartMsg = "a fixed start g0 applies to models 1, 2 and 3 only";
const char *const kStatNearMsg =
    "a stationary start (cases SK, SU, ST) requires c <= -1e-4: closer to zero the variance -1/(2c) of the "
    "start is too large for the quadrature";
const char *const kStatStartMsg = "g0 (a fixed start) applies to cases DK, DU, DT only";
const char *const kFarMsg =
    "c must be at least -550 (the range in which the programs are checked; the moments fail from about "
    "c = -600, the line integral from about c = -650)";
const char *const kExplosiveC0Msg =
    "with c0 != 0 and a zero start c must be at most 11 (the range in which the programs are checked; "
    "beyond it the double integral loses its accuracy unflagged, the single integral takes minutes a point)";
const char *const kFixedRangeMsg =
    "with a fixed start g0 != 0 the programs are checked in case DK for c <= 2, |g0| <= 2 (|g0| <= 1 for "
    "c > 0), in case DU for -100 <= c <= 2, |g0| <= 1.5 and (c g0)^2/2 <= 4050, in case DT for "
    "-100 <= c <= 2, |g0| <= 3 and (c g0)^2/2 <= 7200";

// Fixed-start range of a model for g0 != 0 (c and g0 finite). q = (c g0)^2/2 is the exponent of the start
// term e^{-q}-type factors; beyond the bounds below the cancellations of the fixed-start methods have not
// been checked.
bool fixed_start_in_range(int model, double c, double g0) {
    const double ag = std::fabs(g0);
    const double q = 0.5 * (c * g0) * (c * g0);
    switch (model) {
    case 1:
        return c <= 2.0 && ag <= (c > 0.0 ? 1.0 : 2.0);
    case 2:
        return c >= -100.0 && c <= 2.0 && ag <= 1.5 && q <= 4050.0;
    case 3:
        return c >= -100.0 && c <= 2.0 && ag <= 3.0 && q <= 7200.0;
    default:
        return false;
    }
}

}  // namespace

extern "C" int urq_check_args(int model, double c, double c0, double g0, int stat, char *msg,
                              size_t msglen) {
    const bool stationary = urq::stationary(stat);
    if (model < 1 || model > 4) return urq_fail(msg, msglen, kModelMsg);
    if (model == 4 && stationary) return urq_fail(msg, msglen, kGlsStatMsg);
    if (model == 4 && g0 != 0.0) return urq_fail(msg, msglen, kGlsStartMsg);  // NaN != 0 holds
    if (!std::isfinite(c)) return urq_fail(msg, msglen, urq::kCFiniteMsg);
    if (!std::isfinite(c0)) return urq_fail(msg, msglen, urq::kC0FiniteMsg);
    if (!std::isfinite(g0)) return urq_fail(msg, msglen, urq::kG0FiniteMsg);
    if (stationary) {
        if (c > -1e-4) return urq_fail(msg, msglen, kStatNearMsg);
        if (g0 != 0.0) return urq_fail(msg, msglen, kStatStartMsg);
        if (c < -550.0) return urq_fail(msg, msglen, kFarMsg);
        return 0;
    }
    if (c < -550.0) return urq_fail(msg, msglen, kFarMsg);
    if (g0 == 0.0) return 0;
    if (!fixed_start_in_range(model, c, g0)) return urq_fail(msg, msglen, kFixedRangeMsg);
    return 0;
}

extern "C" int urq_check_method(int model, double g0, int stat, int method, char *msg, size_t msglen) {
    const bool stationary = urq::stationary(stat);
    if (method < 0 || method > 3)
        return urq_fail(msg, msglen,
                        "method must be 0 (automatic), 1 (single integral), 2 (double integral) or 3 "
                        "(contour integral)");
    if (model == 4 && method == 2)
        return urq_fail(msg, msglen, "the GLS-detrended case (model 4) has the single integral only");
    if (method == 3 && !((model == 2 || model == 3) && g0 != 0.0 && !stationary))
        return urq_fail(msg, msglen, urq::kContourDomainMsg);
    return 0;
}


// Far above the unit root with c0 != 0 the distribution is not computed: the double integral of case DK
// keeps ∫f = ΔF to 3e-14 at c = 10 and 6e-13 at c = 11 (c0 = −5, −0.3, 2) but is 3e-9 off at c = 12 and
// 4e-4 at c = 15 with status 0; the single integral needs a minute a point from c = 7 and was 1.8e-3 off
// at c = 10. A fixed start has c <= 2 already; the moments, which hold there, are not refused.
int urq::check_dist_range(double c, double c0, double g0, char *msg, size_t msglen) {
    if (g0 == 0.0 && c0 != 0.0 && c > 11.0) return urq_fail(msg, msglen, kExplosiveC0Msg);
    return 0;
}
