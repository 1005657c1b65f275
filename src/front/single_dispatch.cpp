// The single-integral entry of the engine front: the dispatch of one point between the general single
// integral and the one for c0 = g0 = 0, and urq_single, which checks a request and evaluates every finite
// point by the single integral (no method choice, no clamping; the points of the integral for c0 = g0 = 0
// share one parallel loop).
#include "core/failure.h"
#include "core/request.h"
#include "front/front.h"
#include "parallel/parallel.h"
#include "single/c0.h"
#include "special/special.h"
#include "transform/transform.h"

#include <cmath>
#include <vector>

extern "C" double urq_single_value(int kind, double x, int model, double c, double c0, double g0, int stat,
                                   const urq_single_opts *opts) {
    // After an interrupt the points still to come of a request are not started (the request fails).
    if (urq_interrupted()) return urq::kNaN;
    // NaN != 0 holds: a NaN c0 or g0 goes to the general integral.
    if (c0 != 0.0 || g0 != 0.0 || opts->general) return urq_single_value_gen(kind, x, model, c, c0, g0, stat, opts);
    return urq_single_value_c0(kind, x, model, c, stat, opts);
}

extern "C" int urq_single(int kind, int n, const double *x, int model, double c, double c0, double g0, int stat,
                          const urq_single_opts *opts, double *out, char *msg, size_t msglen) {
    urq_single_opts def;
    if (opts == nullptr) {
        urq_single_defaults(&def);
        opts = &def;
    }
    urq::Request q;
    if (urq::check_request(kind, model, c, c0, g0, stat, true, &q, msg, msglen) != 0) return 1;
    if (urq::check_dist_range(c, c0, g0, msg, msglen) != 0) return 1;
    if (n > 0 && (x == nullptr || out == nullptr)) return urq_fail(msg, msglen, urq::kNullPointsMsg);
    return urq::guarded(msg, msglen, [&] {
        // Points far out in a tail whose moment bound is below 1e-15 take their limit (F = 0 or 1, f = 0), as
        // in urq_dist: the integral there is a cancelled difference (DT at c = −5, c0 = 2 gave F(−1e15) =
        // 0.4619, DK at c = 2, g0 = 1 F(1000) = −1.25e15).
        auto far = [&](double xi, double *v) {
            if (!urq::tail_negligible(q, xi)) return false;
            *v = (kind == 2 && xi > 0.0) ? 1.0 : 0.0;
            return true;
        };
        if (n > 1 && c0 == 0.0 && g0 == 0.0 && !opts->general) {
            // The finite points of the integral for c0 = g0 = 0 in one parallel loop (the values are those
            // of urq_single_value_c0 point by point, bit for bit); a failed allocation takes the loop below.
            try {
                std::vector<double> xs, vs;
                std::vector<int> at;
                for (int i = 0; i < n; ++i) {
                    if (!std::isfinite(x[i])) out[i] = urq::nonfinite_value(kind, x[i]);
                    else if (!far(x[i], &out[i])) xs.push_back(x[i]), at.push_back(i);
                }
                vs.resize(xs.size());
                urq_single_values_c0(q, static_cast<int>(xs.size()), xs.data(), opts, vs.data());
                for (size_t k = 0; k < at.size(); ++k) out[at[k]] = vs[k];
                return urq_check_interrupt(msg, msglen);
            } catch (...) {
            }
        }
        for (int i = 0; i < n; ++i) {
            if (!std::isfinite(x[i])) out[i] = urq::nonfinite_value(kind, x[i]);
            else if (!far(x[i], &out[i])) out[i] = urq_single_value(kind, x[i], model, c, c0, g0, stat, opts);
        }
        return urq_check_interrupt(msg, msglen);
    });
}
