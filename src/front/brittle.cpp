// Warnings for parameter regions in which one evaluation of the double (conditional) or contour integral,
// without the second opinion of verified mode, is known to be unreliable. Pure classification of the case,
// the parameters and the method the driver would use; the text lives in a per-thread buffer so that
// concurrent callers on different threads do not interfere. Tested in tests/engine/test_front_rules.cpp.
#include "core/request.h"
#include "front/front.h"
#include "special/special.h"

#include <cstdio>

namespace {

const char *const kVerifyHint = "; verified = true checks each value";

// Reason why one double-integral evaluation may be off by more than 1e-5, or null.
const char *double_reason(int model, double c, double c0, double g0, bool stationary) {
    const bool fixed = g0 != 0.0;  // NaN counts as a fixed start
    if (model == 1 && stationary) {
        if (fixed && c < -20.0) return "fixed start far from the unit root (c < -20)";
        if (!fixed && c < -50.0) return "a stationary start with c < -50";
        if (!fixed && c > -0.5) return "case SK near the unit root (c > -0.5)";
        return nullptr;
    }
    if (stationary) {  // SU, ST
        if (fixed && c < -30.0) return "fixed start far from the unit root (c < -30)";
        if (!fixed && c < -50.0) return "a stationary start with c < -50";
        return nullptr;
    }
    if (model == 1) {  // DK
        if (fixed) return c < -20.0 ? "fixed start far from the unit root (c < -20)" : nullptr;
        if (c0 > 0.0 && c < 0.0) return "c0 > 0 below the unit root";
        if (c0 > 0.0 && c >= 0.0) return "case DK with c0 != 0 near or above the unit root (c > -5)";
        if (c0 < 0.0 && c > -5.0) return "case DK with c0 != 0 near or above the unit root (c > -5)";
        if (c < -100.0) return "c < -100";
        return nullptr;
    }
    // DU, DT, DG
    if (fixed) return c < -30.0 ? "fixed start far from the unit root (c < -30)" : nullptr;
    if (c0 <= 0.0 && c < -100.0) return "c < -100";
    if (c0 > 0.0 && c < 0.0) return "c0 > 0 below the unit root";
    return nullptr;
}

}  // namespace

extern "C" const char *urq_brittle(int kind, int model, double c, double c0, double g0, int stat,
                                   int method) {
    (void)kind;
    thread_local char buffer[320];
    const bool stationary = urq::stationary(stat);
    const int e = method == 0 ? urq_automethod(model, c, c0, g0, stat, -1.0) : method;
    const char *name = urq::case_name(model, stationary);
    // The contour texts carry two conversions: the case name and the hint.
    auto contour_text = [&](const char *fmt) -> const char * {
        std::snprintf(buffer, sizeof buffer, fmt, name, kVerifyHint);
        return buffer;
    };
    if (e == 3) {
        if (!(c0 > 0.0)) {  // c0 <= 0 or NaN
            if (c > 1.0 && c0 < 0.0)
                return contour_text(
                    "%s, fixed start, c0 < 0 at c > 1: the contour integral by one evaluation fails in the "
                    "far upper tail%s");
            return nullptr;
        }
        // Far below the unit root the driver runs two contour levels, which flag their own disagreements.
        if (c < -15.0 && !urq::contour_by_two_levels(model, c, c0, g0, stat))
            return contour_text(
                "%s, fixed start, c0 > 0 far from the unit root (c < -15): the contour integral by one "
                "evaluation may be off by up to about 1e-5%s");
        if (model == 2 && c > 1.5 && c0 > 3.0)
            return contour_text(
                "%s, fixed start, c0 > 3 at c > 1.5: the contour integral by one evaluation fails (the "
                "automatic method takes the conditional integral there)%s");
        return nullptr;
    }
    if (e != 2) return nullptr;
    const char *reason = double_reason(model, c, c0, g0, stationary);
    if (reason == nullptr) return nullptr;
    std::snprintf(buffer, sizeof buffer,
                  "%s, %s: the conditional integral by one evaluation may be off by more than 1e-5%s", name,
                  reason, kVerifyHint);
    return buffer;
}
