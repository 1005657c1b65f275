// A request as the methods see it: the case (model, start), the parameters c, c0, g0, the kind, and the
// facts every method derives from them — the start kind, the case name, the number of roots of the
// transform along an inversion line, the default abscissa τ of that line and the bound below which a
// caller's τ is refused. Built once, after the checks, by the entry point; the methods take it by const
// reference. Also the rules that every entry point applies to its points: the answers at non-finite
// points and the clamp of far points.
#ifndef URQ_CORE_REQUEST_H
#define URQ_CORE_REQUEST_H

#include "urquel.h"

#include <cmath>
#include <limits>

namespace urq {

// The stationary-start flag of a case: only the low byte of stat counts (a caller may pass a char).
inline bool stationary(int stat) { return (stat & 0xff) != 0; }

// The start of J: J(0) = 0, J(0) = g0 != 0 (a NaN g0 counts as fixed), or J(0) ~ N(0, −1/(2c)).
enum class Start : unsigned char { kZero, kFixed, kStationary };

struct Request {
    int kind;            // 1 density, 2 F, 3 1 − F, 4 log F, 5 log(1 − F) (0 for requests of no kind, the
                         // moments)
    int model;           // 1 none, 2 intercept, 3 intercept and trend, 4 GLS-detrended trend
    int stat;            // the caller's stationary flag, handed on unchanged to the transform
    bool stationary;     // its low byte
    double c, c0, g0;
    Start start;
    const char *name;    // DK, DU, DT, DG, SK, SU, ST ("??" outside the cases)
    // Roots of the transform along the line: one where the numerator is the square of one Gaussian
    // (models 1 and 4 without a stationary start), two otherwise.
    int roots;
    // The default abscissa of the inversion line Re t = τ (urq_default_tau: 1 at and below the unit root
    // with a fixed start, t_*/2 otherwise) and the smallest τ a caller may ask for, a factor 1e6 closer to
    // the origin; NaN until urq::with_tau (transform/transform.h) has looked up t_*, which only the single
    // integral needs.
    double tau_auto, tau_min;
};

// "DK" … "ST" for a case the checks accept.
inline const char *case_name(int model, bool stat) {
    static const char *const fixed[] = {"DK", "DU", "DT", "DG"};
    static const char *const stationary_start[] = {"SK", "SU", "ST"};
    if (model < 1 || model > 4 || (stat && model == 4)) return "??";
    return stat ? stationary_start[model - 1] : fixed[model - 1];
}

// The record of a request whose arguments have been checked (or are assumed valid), without τ.
inline Request describe(int kind, int model, double c, double c0, double g0, int stat) {
    Request q;
    q.kind = kind;
    q.model = model;
    q.stat = stat;
    q.stationary = stationary(stat);
    q.c = c;
    q.c0 = c0;
    q.g0 = g0;
    q.start = q.stationary ? Start::kStationary : (g0 == 0.0 ? Start::kZero : Start::kFixed);
    q.name = case_name(model, q.stationary);
    q.roots = ((model == 1 || model == 4) && !q.stationary) ? 1 : 2;
    q.tau_auto = q.tau_min = std::numeric_limits<double>::quiet_NaN();
    return q;
}

// The same request for another kind (the density and the distribution function of one Newton step).
inline Request of_kind(Request q, int kind) {
    q.kind = kind;
    return q;
}

// The abscissa of a line: the caller's τ when positive, else the default. A line far closer to the
// origin than the natural one is refused (true): the Gaussian exp(−t·u²) no longer confines the inner
// integrals there, and the reciprocal scales of a line at τ <= 1e-300 overflow.
inline double line_tau(const Request &q, double opt_tau) { return opt_tau > 0 ? opt_tau : q.tau_auto; }
inline bool tau_refused(const Request &q, double tau) { return !(tau >= q.tau_min) || !(tau > 1e-300); }

// The answers at non-finite points, which take no method: NaN stays NaN, +inf is the end of the
// distribution (F = 1, f = 0), −inf its start (F = f = 0).
// The cumulative kinds: 2 F, 3 1 − F, 4 log F, 5 log(1 − F).
inline double nonfinite_value(int kind, double x) {
    if (std::isnan(x)) return std::numeric_limits<double>::quiet_NaN();
    const double F = (x > 0 && kind >= 2) ? 1.0 : 0.0;
    switch (kind) {
        case 3: return 1.0 - F;
        case 4: return std::log(F);
        case 5: return std::log1p(-F);
        default: return F;
    }
}

// Beyond |x| = 1e20 the distribution function is 0 or 1 and the density 0 to double precision (every
// method's value at ±1e20 is that limit to 1e-12); larger |x| would overflow x² in the kernels and the
// Gaussian moments (x·w, x²) of the contour method.
constexpr double kFarX = 1e20;
inline double clamp_far(double x) { return std::fabs(x) > kFarX ? std::copysign(kFarX, x) : x; }

}  // namespace urq

extern "C" {

// method 0 automatic, 1 single integral, 2 double integral, 3 contour integral: whether the method exists
// for the case (model 4 has the single integral only; the contour integral needs a fixed start g0 != 0 in
// model 2 or 3).
int urq_check_method(int model, double g0, int stat, int method, char *msg, size_t msglen);

}  // extern "C"

#endif
