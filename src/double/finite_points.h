// The points of a batch of the double-integral entry points: the non-finite ones take no method.
#ifndef URQ_DOUBLE_FINITE_POINTS_H
#define URQ_DOUBLE_FINITE_POINTS_H

#include "core/request.h"
#include "urquel.h"

#include <cmath>
#include <vector>

// The values and records of a batch whose non-finite points take their value from urq::nonfinite_value
// and an all-zero record. The finite points, in order, go to batch(m, x, values, recs), which returns
// false when memory runs out; its results are scattered back. False when the batch failed; a failed
// allocation here throws std::bad_alloc, which the entry point's guard reports.
template <class Batch>
bool urq_finite_points(int kind, int npoints, const double *x, double *values, urq_double_rec *recs,
                       const Batch &batch) {
    std::vector<double> xf;
    std::vector<int> at;
    for (int i = 0; i < npoints; ++i) {
        if (std::isfinite(x[i])) {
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

#endif
