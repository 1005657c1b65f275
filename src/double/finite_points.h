// The points of a batch of the double-integral entry points: the non-finite ones take no method.
#ifndef URQ_DOUBLE_FINITE_POINTS_H
#define URQ_DOUBLE_FINITE_POINTS_H

#include "core/request.h"
#include "front/front.h"
#include "urquel.h"

#include <cmath>
#include <vector>

// The values and records of a batch whose non-finite points take their value from urq::nonfinite_value
// and an all-zero record. The finite points, in order, go to batch(m, x, values, recs), which returns
// false when memory runs out; its results are scattered back. False when the batch failed; a failed
// allocation here throws std::bad_alloc, which the entry point's guard reports.
// With far(x, value, rec) true the finite point x is answered there too and takes no method.
template <class Far, class Batch>
bool urq_finite_points(int kind, int npoints, const double *x, double *values, urq_double_rec *recs,
                       const Far &far, const Batch &batch) {
    std::vector<double> xf;
    std::vector<int> at;
    for (int i = 0; i < npoints; ++i) {
        if (std::isfinite(x[i])) {
            if (far(x[i], &values[i], &recs[i])) continue;
            xf.push_back(x[i]);
            at.push_back(i);
            continue;
        }
        values[i] = urq::nonfinite_value(kind, x[i]);
        recs[i] = {0.0, 0, 0, 0, 0};
    }
    const size_t m = xf.size();
    std::vector<double> vf(m);
    std::vector<urq_double_rec> rf(m);
    if (!batch(static_cast<int>(m), xf.data(), vf.data(), rf.data())) return false;
    for (size_t k = 0; k < m; ++k) {
        values[at[k]] = vf[k];
        recs[at[k]] = rf[k];
    }
    return true;
}

template <class Batch>
bool urq_finite_points(int kind, int npoints, const double *x, double *values, urq_double_rec *recs,
                       const Batch &batch) {
    return urq_finite_points(kind, npoints, x, values, recs, [](double, double *, urq_double_rec *) { return false; },
                             batch);
}

// A far point of the law of S (density or F): its limit, with the moment bound of the tail mass as
// its error, where that bound is below 1e-15 (front/front.h). Far out the outer integral of the double
// integral meets terms whose rounding swamps the value (err = inf or NaN from |x| of about 1e4 in models
// 2 and 3), while the value is its limit to double precision.
inline bool urq_far_limit(const urq::Request &q, double x, double *value, urq_double_rec *rec) {
    if (q.kind != 1 && q.kind != 2) return false;
    const double bound = urq::tail_bound(q, x);
    if (!(bound <= urq::kTailNegligible)) return false;
    *value = q.kind == 2 && x > 0.0 ? 1.0 : 0.0;
    *rec = {bound, 0, 0, 0, 0};
    return true;
}

#endif
