// The automatic choice of method for one point: 1 the single integral, 2 the double (conditional)
// integral, 3 the contour integral. The rule encodes where each method was found accurate: the single
// integral whenever c0 = g0 = 0 or far from the unit root, the contour integral for a fixed start in the
// demeaned and detrended cases near and below the unit root, the double integral where the quadratic
// c0·u² + x·u + d of the single integral has awkward breakpoints (c0 != 0). Tested as a table in
// tests/engine/test_front_rules.cpp.
#include "core/request.h"
#include "front/front.h"
#include "special/special.h"

extern "C" int urq_automethod(int model, double c, double c0, double g0, int stat, double x) {
    const bool stationary = urq::stationary(stat);
    if (g0 != 0.0) {  // a NaN g0 counts as a fixed start
        if ((model == 2 || model == 3) && !stationary) {
            if (c <= 1.0) return 3;
            if (c0 < 0.0) return 2;
            if (model == 2 && c > 1.5 && c0 > 3.0) return 2;
            return 3;
        }
        return 1;
    }
    if (model == 4) return 1;
    if (c0 == 0.0) return 1;
    if (stationary) return (model == 1 && c >= -50.0 && c <= -0.5) ? 2 : 1;
    if (c < -100.0) return 1;
    if (model == 1) return (c > -5.0 || c0 > 0.0) ? 1 : 2;
    if (c0 <= 0.0) return 2;
    if (c < 0.0) return 1;
    // At the double zero the double integral is off by up to 1e-7 (its own estimate 6e-7; DU, c = 0,
    // c0 = 2, x = −2), the single integral agrees with the contour method to 3e-12 from the side.
    if (urq::at_double_zero(c0, x)) return 1;
    return x < 0.0 ? 2 : 1;
}
