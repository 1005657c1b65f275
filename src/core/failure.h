// The failure convention of every entry point, and the one guard that keeps C++ exceptions inside the
// engine. A function that can fail returns 0, or 1 after writing one message into the caller's buffer with
// snprintf semantics (msglen 0 writes nothing). The fixed message texts that several entry points share
// have their one home here.
#ifndef URQ_CORE_FAILURE_H
#define URQ_CORE_FAILURE_H

#include "urquel.h"

#ifdef __cplusplus
#include <exception>
#include <new>

extern "C" {
#endif

// urq_fail writes a fixed text (with the format "%s"), urq_failf a printf format (for the messages that
// carry %g values); both return 1.
int urq_fail(char *msg, size_t msglen, const char *text);
int urq_failf(char *msg, size_t msglen, const char *fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// The status of an entry point whose loops have run: 0, or 1 with "interrupted" when the host's poll
// reported an interrupt meanwhile (the loops then stopped early and the outputs are incomplete).
int urq_check_interrupt(char *msg, size_t msglen);

#ifdef __cplusplus
}

namespace urq {

// Message texts written by more than one entry point.
constexpr const char kKindMsg[] = "kind must be 1 (density) or 2 (distribution function)";
// The kinds of urq_dist and urq_double, with the upper tail and the logarithms of both tails.
constexpr const char kCumKindMsg[] =
    "kind must be 1 (density), 2 (distribution function F), 3 (1 - F), 4 (log F) or 5 (log(1 - F))";
constexpr const char kTstarMsg[] = "no zero of D(0, t) was found (t_*), c = %g";  // with c
constexpr const char kOutOfMemoryMsg[] = "out of memory";
constexpr const char kNullPointsMsg[] = "x and out must not be null";
constexpr const char kCFiniteMsg[] = "c must be a finite real scalar";
constexpr const char kC0FiniteMsg[] = "c0 must be a finite real scalar";
constexpr const char kG0FiniteMsg[] = "g0 must be a finite real scalar";
constexpr const char kContourDomainMsg[] =
    "method 3 (the contour integral) applies to a fixed start g0 != 0 in cases DU, DT";

// The body of an extern "C" entry point that returns a status: whatever it throws becomes a failure,
// "out of memory" for a failed allocation and "internal error: …" otherwise, so that no exception crosses
// the C interface.
template <class Body>
int guarded(char *msg, size_t msglen, Body &&body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc &) {
        return urq_fail(msg, msglen, kOutOfMemoryMsg);
    } catch (const std::exception &e) {
        return urq_failf(msg, msglen, "internal error: %s", e.what());
    } catch (...) {
        return urq_fail(msg, msglen, "internal error");
    }
}

// The range of the distribution entry points beyond urq_check_args (checks.cpp): with a zero start and
// c0 != 0, c <= 11. Arguments already checked by urq_check_args.
int check_dist_range(double c, double c0, double g0, char *msg, size_t msglen);

// The same for an entry point without a status (a value, or nothing): an exception gives `fallback`.
template <class T, class Body>
T guarded_value(T fallback, Body &&body) noexcept {
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}

}  // namespace urq
#endif

#endif
