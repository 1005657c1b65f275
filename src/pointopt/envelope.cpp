// Gaussian power envelope of unit-root tests at size alpha (cases DK and DG, zero start): for each
// alternative cbar < 0 the power at c = cbar of the point-optimal test of c = 0 against c = cbar, which
// rejects for small L = A − a·B (a = cbar/2 in DK, cbar²/(2(cbar − 1)) in DG with GLS constant cbar). The
// critical value is found by bisection on the c = 0 law of L (urq_lin_cdf), the power from the c = cbar law.
// The power at c = cbar agrees with a Monte Carlo of P_T within 1 standard error (3.5e-4); at the
// half-power alternatives −7 (DK) and −13.5 (DG) the envelope is 0.4994 and 0.5144
// (tests/engine/test_pointopt.cpp).
#include "front/front.h"
#include "parallel/parallel.h"
#include "pointopt/pointopt.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Bracket of the critical value: P(L < ±50) is 0 or 1 to double precision for every alternative in the
// checked range, so a level strictly inside (0, 1) always changes sign on it.
constexpr double kLo = -50.0, kHi = 50.0;
constexpr double kTolK = 1e-9;  // bisection stops when the bracket is below this width
constexpr int kMaxHalvings = 200;

struct Alt {
    int status;  // 0 ok, 1 no sign change (flo, fhi kept), 2 out of memory
    double flo, fhi;
};

// One alternative; parallel: use the parallel loops inside the inversion (a single alternative).
Alt one_alternative(double cbar, int model, double alpha, int N, double umax, bool parallel, double *out) {
    Alt r{0, 0.0, 0.0};
    // A failed alternative is left NaN, never unwritten.
    *out = std::numeric_limits<double>::quiet_NaN();
    if (std::isnan(cbar)) return r;
    if (cbar >= 0.0) {
        *out = alpha;
        return r;
    }
    const double a = model == 1 ? 0.5 * cbar : cbar * cbar / (2.0 * (cbar - 1.0));
    urq_lin s;
    if (urq_lin_setup(&s, model, a, 0.0, cbar, N, umax)) {
        r.status = 2;
        return r;
    }
    urq_lin_prepare(&s, parallel);
    double lo = kLo, hi = kHi;
    double flo = urq_lin_cdf(&s, lo, parallel) - alpha;
    const double fhi = urq_lin_cdf(&s, hi, parallel) - alpha;
    // A size outside (0, 1) has no critical value. It is refused here rather than left to the signs of
    // f_lo and f_hi, because P(L < -50) and 1 - P(L < 50) are zero only to about 1e-14 (alpha = 0 could
    // otherwise bisect on rounding noise and return a power for a meaningless k). NaN lands here too.
    if (!(flo * fhi < 0.0) || !(alpha > 0.0 && alpha < 1.0)) {
        r.status = 1;
        r.flo = flo;
        r.fhi = fhi;
        urq_lin_free(&s);
        return r;
    }
    for (int it = 0; it < kMaxHalvings && hi - lo >= kTolK; ++it) {
        const double mid = 0.5 * (lo + hi);
        const double g = urq_lin_cdf(&s, mid, parallel) - alpha;
        if (g * flo >= 0.0) {
            lo = mid;
            flo = g;
        } else {
            hi = mid;
        }
    }
    const double k = 0.5 * (lo + hi);
    s.c = cbar;
    urq_lin_prepare(&s, parallel);
    *out = urq_lin_cdf(&s, k, parallel);
    urq_lin_free(&s);
    return r;
}

struct EnvCtx {
    const double *cbar;
    int model;
    double alpha;
    int N = 0;
    double umax = 0.0;
    double *out;
    int *status;
    double *flo, *fhi;
};

void alt_body(int i, void *vctx) {
    const EnvCtx *ctx = static_cast<const EnvCtx *>(vctx);
    const Alt r = one_alternative(ctx->cbar[i], ctx->model, ctx->alpha, ctx->N, ctx->umax, false, &ctx->out[i]);
    ctx->status[i] = r.status;
    ctx->flo[i] = r.flo;
    ctx->fhi[i] = r.fhi;
}

}  // namespace

extern "C" int urq_power_envelope(int n, const double *cbar, int model, double alpha, const urq_gp_opts *opts,
                                  double *out, char *msg, size_t msglen) {
    if (model != 1 && model != 4)
        return urq_fail(msg, msglen, "the case must be DK (or DU; model 1) or DG (model 4)");
    int N = 0;
    double umax = 0.0;
    if (urq_lin_opts(opts, &N, &umax, msg, msglen)) return 1;
    if (n <= 0) return 0;
    const size_t nn = static_cast<size_t>(n);
    int *status = static_cast<int *>(std::malloc(nn * sizeof(int)));
    double *flo = static_cast<double *>(std::malloc(nn * sizeof(double)));
    double *fhi = static_cast<double *>(std::malloc(nn * sizeof(double)));
    if (!status || !flo || !fhi) {
        std::free(status);
        std::free(flo);
        std::free(fhi);
        return urq_fail(msg, msglen, "out of memory");
    }
    if (n == 1) {
        const Alt r = one_alternative(cbar[0], model, alpha, N, umax, true, &out[0]);
        status[0] = r.status;
        flo[0] = r.flo;
        fhi[0] = r.fhi;
    } else {
        EnvCtx ctx{cbar, model, alpha, N, umax, out, status, flo, fhi};
        urq_parfor(n, alt_body, &ctx);
    }
    int rc = 0;
    for (int i = 0; i < n; ++i) {
        if (status[i] == 1) {
            rc = urq_failf(msg, msglen,
                           "no sign change on [-50, 50] (%g, %g) in the bisection for the critical value at c = %g",
                           flo[i], fhi[i], cbar[i]);
            break;
        }
        if (status[i] == 2) {
            rc = urq_fail(msg, msglen, "out of memory");
            break;
        }
    }
    std::free(status);
    std::free(flo);
    std::free(fhi);
    return rc;
}
