// The entry points of the contour method: the validations of a request (the kind, g0, the case with a
// zero start, the method's domain DU and DT with g0 != 0, and t_*), the defined answers at non-finite
// points, and one evaluation per finite point (urq_contour_point). Points beyond |x| = 1e20, where the law
// is 0 or 1 to double precision, are evaluated at ±1e20: the Gaussian moments form x·w and x² and would
// overflow from about 1e154.
#include <algorithm>
#include <cmath>

#include "front/front.h"
#include "parallel/parallel.h"
#include "single/single.h"
#include "special/special.h"

namespace {

constexpr double kFarX = 1e20;

}  // namespace

extern "C" {

int urq_contour_lev(int kind, int n, const double *x, int model, double c, double c0, double g0, int lev,
                    double *out, double *err, int *flag, int *nodes, int *levels, char *msg, size_t msglen) {
    if (kind != 1 && kind != 2) return urq_fail(msg, msglen, "kind must be 1 (density) or 2 (distribution function)");
    if (!std::isfinite(g0)) return urq_fail(msg, msglen, "g0 must be a finite real scalar");
    if (urq_check_args(model, c, c0, 0.0, 0, msg, msglen) != 0) return 1;
    if ((model != 2 && model != 3) || g0 == 0.0)
        return urq_fail(msg, msglen, "method 3 (the contour integral) applies to a fixed start g0 != 0 in cases DU, DT");
    if (!std::isfinite(urq_tstar(model, c, 0)))
        return urq_failf(msg, msglen, "no zero of D(0, t) was found (t_*), c = %g", c);
    for (int i = 0; i < n; ++i) {
        double e = 0.0;
        int f = 0, nd = 0, lv = 0;
        double v;
        if (std::isnan(x[i])) {
            v = urq::kNaN;
        } else if (std::isinf(x[i])) {
            v = (x[i] > 0.0 && kind == 2) ? 1.0 : 0.0;
        } else if (urq_interrupted()) {
            v = urq::kNaN;
        } else {
            const double xc = std::min(std::max(x[i], -kFarX), kFarX);
            v = urq_contour_point(kind, xc, model, c, c0, g0, lev, &e, &f, &nd, &lv);
        }
        out[i] = v;
        if (err) err[i] = e;
        if (flag) flag[i] = f;
        if (nodes) nodes[i] = nd;
        if (levels) levels[i] = lv;
    }
    return urq_check_interrupt(msg, msglen);
}

int urq_contour(int kind, int n, const double *x, int model, double c, double c0, double g0, int lev,
                double *out, double *err, int *flag, int *nodes, char *msg, size_t msglen) {
    return urq_contour_lev(kind, n, x, model, c, c0, g0, lev, out, err, flag, nodes, nullptr, msg, msglen);
}

}  // extern "C"
