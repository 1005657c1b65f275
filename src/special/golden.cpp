// Golden-section search for the minimum of a unimodal function on a bracket [lo, hi]. Each step keeps the
// two interior points at the golden ratio, so that one of them is reused and every step costs one
// evaluation and shrinks the bracket by (√5 − 1)/2 ≈ 0.618 (twelve steps: a factor 3e-3; 48 steps: 1e-10).
// Used by the saddle search of the point-optimal laws' tails and by the choice of the contour method's
// panel distance; their tests (test_pointopt*, test_contour*) pin the values it gives.
#include "special/special.h"

namespace {

constexpr double kGolden = 0.6180339887498949;  // (√5 − 1)/2

}  // namespace

double urq_golden_min(urq_real_fn f, void *ud, double lo, double hi, int maxit, double rtol) {
    double x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
    double f1 = f(x1, ud), f2 = f(x2, ud);
    for (int it = 0; it < maxit && (rtol <= 0.0 || hi - lo > rtol * hi); ++it) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGolden * (hi - lo);
            f1 = f(x1, ud);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGolden * (hi - lo);
            f2 = f(x2, ud);
        }
    }
    return f1 < f2 ? x1 : x2;
}
