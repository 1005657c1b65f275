// Gaussian power envelope of unit-root tests at size alpha (cases DK and DG, zero start): for each
// alternative cbar < 0 the power at c = cbar of the point-optimal test of c = 0 against c = cbar, which
// rejects for small L = A − a·B (a = cbar/2 in DK, cbar²/(2(cbar − 1)) in DG with GLS constant cbar). The
// critical value is found by bisection on the c = 0 law of L (urq_lin_cdf), the power from the c = cbar law.
// The power at c = cbar agrees with a Monte Carlo of P_T within 1 standard error (3.5e-4); at the
// half-power alternatives −7 (DK) and −13.5 (DG) the envelope is 0.4994 and 0.5144
// (tests/engine/test_pointopt.cpp).
#include "core/failure.h"
#include "parallel/parallel.h"
#include "pointopt/pointopt.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace {

// Bracket of the critical value: P(L < ±50) is 0 or 1 to double precision for alternatives down to about
// −1787 (DK) and −3531 (DG), so a level strictly inside (0, 1) changes sign on it; beyond, the critical
// value exceeds 50 and the bracket is widened (one_alternative).
constexpr double kLo = -50.0, kHi = 50.0;
// Bisection stops when the bracket is below this width. The power takes the error of k times the density
// of the c = cbar law at k (up to about 13 near the singular lower end of A in case DK with cbar near 0),
// so the width is kept to 1e-13: about 50 halvings of [−50, 50].
constexpr double kTolK = 1e-13;
constexpr double kSdWindow = 0.05;  // ... for laws of at least this sd
constexpr int kMaxHalvings = 200;
// Half-width of the widened bracket in standard deviations: just beyond the distance (60) past which
// urq_lin_cdf answers the limits 0 and 1.
constexpr double kWiden = 61.0;

// Case DG near cbar = 0. Both laws of an alternative collapse onto −1/2 with sd of order cbar² (the
// detrended end point goes like 1 − λ ≈ cbar²/3, and a ≈ −cbar²/2), and the test hardly differs from its
// size: the envelope is α + κ·cbar² + O(|cbar|³) (null options, measured: (P − α)/cbar² = 3.4321e-3 at
// cbar = −1e-2, 3.4325e-3 at −1e-3, 3.46e-3 at −1e-4 for α = 0.05, the last at the noise of 1e-13 in P).
// The direct method holds down to |cbar| near 1e-9 and fails below 1e-11 (u·a of the rescaled nodes then
// passes the range of the doubles); for |cbar| below kDgSmall the power is α + κ·cbar² with κ from the
// direct power at −kDgRef, whose relative error O(kDgRef) leaves below 1e-15 there (κ·cbar² < 1e-12).
constexpr double kDgSmall = 1e-5;
constexpr double kDgRef = 1e-3;

struct Alt {
    int status;  // 0 ok, 1 no sign change (the bracket lo, hi and flo, fhi kept), 2 out of memory
    double lo, hi, flo, fhi;
};

// Sets up and prepares the state of one law: the given node set, or (automatic) the one suited to the law.
// False when no node set carries the law; std::bad_alloc when memory is short.
bool prepared_law(urq_lin *s, int model, double a, double c, double cbar, int N, double umax, bool automatic,
                  bool parallel) {
    if (automatic) {
        if (!urq_lin_setup_auto(s, model, a, c, cbar)) return false;
    } else {
        urq_lin_setup(s, model, a, c, cbar, N, umax);
    }
    urq_lin_prepare(s, parallel);
    return true;
}

// One alternative (see one_alternative) with its memory failure as a status: the alternatives of one
// call run in the bodies of a parallel loop, which must not throw.
void alternative_power(double cbar, int model, double alpha, int N, double umax, bool automatic, bool parallel,
                       double *out, Alt *r) {
    // A failed alternative is left NaN, never unwritten.
    *out = std::numeric_limits<double>::quiet_NaN();
    if (std::isnan(cbar)) return;
    if (cbar >= 0.0) {
        *out = alpha;
        return;
    }
    if (model == 4 && automatic && cbar > -kDgSmall) {
        // Near cbar = 0 (see kDgSmall): α + κ·cbar², κ from the direct power at −kDgRef.
        double ref = std::numeric_limits<double>::quiet_NaN();
        alternative_power(-kDgRef, model, alpha, N, umax, automatic, parallel, &ref, r);
        const double q = cbar / kDgRef;
        *out = alpha + (ref - alpha) * q * q;
        return;
    }
    const double a = model == 1 ? 0.5 * cbar : cbar * cbar / (2.0 * (cbar - 1.0));
    urq_lin s;
    if (!prepared_law(&s, model, a, 0.0, cbar, N, umax, automatic, parallel)) return;
    // The bisection runs in x = k + 1/2, the shifted point of urq_lin_cdf_shifted: near cbar = 0 the DG law
    // is narrower than the spacing of the doubles about its lower end −1/2, so k itself could not resolve
    // its critical value (s.mean is the mean of L + 1/2).
    double lo = kLo + s.shift, hi = kHi + s.shift;
    double flo = urq_lin_cdf_shifted(&s, lo, parallel) - alpha;
    double fhi = urq_lin_cdf_shifted(&s, hi, parallel) - alpha;
    const bool size_ok = alpha > 0.0 && alpha < 1.0;
    if (automatic && size_ok && !(flo * fhi < 0.0) && std::isfinite(s.sd)) {
        lo = std::min(lo, s.mean - kWiden * s.sd);
        hi = std::max(hi, s.mean + kWiden * s.sd);
        flo = urq_lin_cdf_shifted(&s, lo, parallel) - alpha;
        fhi = urq_lin_cdf_shifted(&s, hi, parallel) - alpha;
    }
    // A size outside (0, 1) has no critical value. It is refused here rather than left to the signs of
    // f_lo and f_hi, because P(L < -50) and 1 - P(L < 50) are zero only to about 1e-14 (alpha = 0 could
    // otherwise bisect on rounding noise and return a power for a meaningless k). NaN lands here too.
    if (!(flo * fhi < 0.0) || !size_ok) {
        *r = Alt{1, lo - s.shift, hi - s.shift, flo, fhi};
        return;
    }
    // The width suits laws of sd 0.05 and more (the error in k times a density below 20); a narrower
    // law (cbar near 0 in case DG, whose sd goes to 0 with a) needs it in proportion to its sd.
    const double tol = automatic && s.sd < kSdWindow ? kTolK * s.sd / kSdWindow : kTolK;
    for (int it = 0; it < kMaxHalvings && hi - lo >= tol; ++it) {
        const double mid = 0.5 * (lo + hi);
        if (mid <= lo || mid >= hi) break;  // the bracket is down to adjacent doubles
        const double g = urq_lin_cdf_shifted(&s, mid, parallel) - alpha;
        if (g * flo >= 0.0) {
            lo = mid;
            flo = g;
        } else {
            hi = mid;
        }
    }
    const double k = 0.5 * (lo + hi);
    if (automatic) {
        if (!prepared_law(&s, model, a, cbar, cbar, N, umax, true, parallel)) return;
    } else {
        s.c = cbar;
        urq_lin_prepare(&s, parallel);
    }
    *out = urq_lin_cdf_shifted(&s, k, parallel);
}

// One alternative; parallel: use the parallel loops inside the inversion (a single alternative).
// automatic (null options): each of the two laws gets its own node set, and the bracket of the critical
// value is widened beyond [−50, 50] to 61 standard deviations about the mean when it has no sign change
// there (far alternatives, whose critical value lies beyond 50); P(L < b) is then exactly 0 and 1 at its
// ends. A law that no node set carries leaves the alternative NaN.
Alt one_alternative(double cbar, int model, double alpha, int N, double umax, bool automatic, bool parallel,
                    double *out) {
    Alt r{0, kLo, kHi, 0.0, 0.0};
    try {
        alternative_power(cbar, model, alpha, N, umax, automatic, parallel, out, &r);
    } catch (const std::bad_alloc &) {
        r.status = 2;
    }
    return r;
}

int envelope(int n, const double *cbar, int model, double alpha, const urq_gp_opts *opts, double *out, char *msg,
             size_t msglen) {
    if (model != 1 && model != 4)
        return urq_fail(msg, msglen, "the case must be DK (or DU; model 1) or DG (model 4)");
    int N = 0;
    double umax = 0.0;
    if (urq_lin_opts(opts, &N, &umax, msg, msglen)) return 1;
    if (n <= 0) return 0;
    if (cbar == nullptr || out == nullptr) return urq_fail(msg, msglen, "cbar and out must not be null");
    const bool automatic = opts == nullptr;
    std::vector<Alt> alt(static_cast<size_t>(n));
    if (n == 1) {
        alt[0] = one_alternative(cbar[0], model, alpha, N, umax, automatic, true, &out[0]);
    } else {
        auto body = [&](int i) {
            alt[static_cast<size_t>(i)] = one_alternative(cbar[i], model, alpha, N, umax, automatic, false, &out[i]);
        };
        urq::parfor(n, body);
    }
    // An interrupted loop leaves alternatives without a status.
    int rc = urq_check_interrupt(msg, msglen);
    for (int i = 0; i < n && rc == 0; ++i) {
        const Alt &r = alt[static_cast<size_t>(i)];
        if (r.status == 1)
            return urq_failf(msg, msglen,
                             "no sign change on [%g, %g] (%g, %g) in the bisection for the critical value at c = %g",
                             r.lo, r.hi, r.flo, r.fhi, cbar[i]);
        if (r.status == 2) return urq_fail(msg, msglen, urq::kOutOfMemoryMsg);
    }
    return rc;
}

}  // namespace

extern "C" int urq_power_envelope(int n, const double *cbar, int model, double alpha, const urq_gp_opts *opts,
                                  double *out, char *msg, size_t msglen) {
    return urq::guarded(msg, msglen, [&] { return envelope(n, cbar, model, alpha, opts, out, msg, msglen); });
}
