// The entry points of the contour method: the validations of a request (the kind, g0, the case with a
// zero start, the method's domain DU and DT with g0 != 0, and t_*), the defined answers at non-finite
// points, and the evaluation of the finite points (urq_contour_points, which runs their node loops
// together). Points beyond |x| = 1e20, where the law is 0 or 1 to double precision, are evaluated at
// ±1e20: the Gaussian moments form x·w and x² and would overflow from about 1e154.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/failure.h"
#include "core/request.h"
#include "parallel/parallel.h"
#include "single/contour.h"
#include "special/special.h"

extern "C" {

int urq_contour_lev(int kind, int n, const double *x, int model, double c, double c0, double g0, int lev,
                    double *out, double *err, int *flag, int *nodes, int *levels, char *msg, size_t msglen) {
    if (kind != 1 && kind != 2) return urq_fail(msg, msglen, urq::kKindMsg);
    if (!std::isfinite(g0)) return urq_fail(msg, msglen, urq::kG0FiniteMsg);
    if (urq_check_args(model, c, c0, 0.0, 0, msg, msglen) != 0) return 1;
    if ((model != 2 && model != 3) || g0 == 0.0) return urq_fail(msg, msglen, urq::kContourDomainMsg);
    if (!std::isfinite(urq_tstar(model, c, 0))) return urq_failf(msg, msglen, urq::kTstarMsg, c);
    if (n > 0 && (x == nullptr || out == nullptr)) return urq_fail(msg, msglen, urq::kNullPointsMsg);
    const urq::Request q = urq::describe(kind, model, c, c0, g0, 0);
    return urq::guarded(msg, msglen, [&] {
        // Non-finite points have their defined answers; the finite ones are evaluated together.
        std::vector<int> at;
        std::vector<double> xs;
        for (int i = 0; i < n; ++i) {
            double v = 0.0;
            if (std::isfinite(x[i])) {
                at.push_back(i);
                xs.push_back(urq::clamp_far(x[i]));
            } else {
                v = urq::nonfinite_value(kind, x[i]);
            }
            out[i] = v;
            if (err) err[i] = 0.0;
            if (flag) flag[i] = 0;
            if (nodes) nodes[i] = 0;
            if (levels) levels[i] = 0;
        }
        const int m = static_cast<int>(xs.size());
        std::vector<double> v(xs.size()), e(xs.size());
        std::vector<int> f(xs.size()), nd(xs.size()), lv(xs.size());
        if (urq_interrupted())
            std::fill(v.begin(), v.end(), urq::kNaN);
        else
            urq_contour_points(q, m, xs.data(), lev, v.data(), e.data(), f.data(), nd.data(), lv.data());
        for (int j = 0; j < m; ++j) {
            const int i = at[static_cast<size_t>(j)];
            out[i] = v[j];
            if (err) err[i] = e[j];
            if (flag) flag[i] = f[j];
            if (nodes) nodes[i] = nd[j];
            if (levels) levels[i] = lv[j];
        }
        return urq_check_interrupt(msg, msglen);
    });
}

int urq_contour(int kind, int n, const double *x, int model, double c, double c0, double g0, int lev,
                double *out, double *err, int *flag, int *nodes, char *msg, size_t msglen) {
    return urq_contour_lev(kind, n, x, model, c, c0, g0, lev, out, err, flag, nodes, nullptr, msg, msglen);
}

}  // extern "C"
