// The automatic choice of method for one point: 1 the single integral, 2 the double (conditional)
// integral, 3 the contour integral. The rule encodes where each method was found accurate: the single
// integral whenever c0 = g0 = 0 or far from the unit root, the contour integral for a fixed start in the
// demeaned and detrended cases near and below the unit root (far below it, of two levels), the double
// integral where the quadratic c0·u² + x·u + d of the single integral has awkward breakpoints (c0 != 0).
// Tested as a table in tests/engine/test_front_rules.cpp; the boundaries of the fixed start are scanned by
// AutoMethodFarSweep (tests/engine/test_automethod_far.cpp).
#include "core/request.h"
#include "front/front.h"
#include "special/special.h"

// DU and DT with a fixed start far below the unit root, where the contour integral of one evaluation (one
// contour, Gauss–Legendre order 64 in its inner integrals) loses accuracy without flagging it, while the
// general single integral holds; so does the contour integral of two levels (two contours refined until
// they agree), at two to five times the cost of one and a twentieth of the single integral's, and the
// driver takes it there in plain mode too. Measured by the identity ∫f = ΔF over intervals of one sd on
// mean ± 6 sd (each method against itself) and by F against the two-contour value (urq_contour with lev = 1, whose
// refined contours agree to 1e-12 there):
// - The start term g0²·S(t) of the contour's inner transform grows like −c·g0². At −c·g0² = 40 … 120
//   the contour is 4e-10 … 6e-6 off (DT c = −20, g0 = 2, c0 = 0: ∫f − ΔF = 5e-8, F 2e-9 off, the density
//   4e-7; DT c = −30, g0 = 2: F(mean − 6 sd) = −4e-8; DT c = −50, g0 = 1: F above 1 by 2e-9); at 33.75
//   (DU c = −15, g0 = 1.5, c0 = 0) 5e-11; at 30 and below (DU c = −30, g0 = 1; c = −50 with g0 = 0.5)
//   7e-13 and less. The single integral keeps its identity to 1e-14 there (DT c = −20, g0 = 2; DU c = −15,
//   g0 = 1.5) and F to 7e-14 of the two contours (DT c = −20, g0 = 2, c0 = 0).
// - c0 > 0 adds the two zeros of c0·u² + x·u + 1/2, near which the contour's inner integral needs more
//   nodes. Up to c = −10 its identity holds to 5e-10 at worst (DU g0 = 1, c0 = 2), in DT to 4e-15; from
//   c = −15 it fails by 1e-9 … 6e-7 (DU c0 = 2, g0 = 0.5 … 1.5), at c = −30 by up to 1e-3 with F below 0,
//   at c = −50 (g0 = 0.5, c0 = 2) by 4e-5. The single integral is steadier but not exact there: F to about
//   1e-10 and the density to 2e-10 … 4e-9 of the two contours (DU c = −10 and −15, c0 = 2; see also
//   tests/engine/test_general_far.cpp), so one contour keeps c > −15, where both are of that size.
// The two-level contour agrees with the single integral to 1e-13 … 1.5e-11, within its own estimate
// (DT c = −20 and −30, g0 = 2; DU c = −15, g0 = 1.5; DT c = −50, c0 = −1, g0 = 1), and flags the points
// where its contours do not agree. The price of one point of F (bench/bench_automethod_far.cpp, one
// worker): one contour 0.08 … 0.16 s, two levels 0.2 … 0.7 s, the single integral 1.7 … 10 s (31 s with
// c0 = 2, DU c = −20, breakpoint panels).
bool urq::contour_by_two_levels(int model, double c, double c0, double g0, int stat) {
    if (!(model == 2 || model == 3) || urq::stationary(stat) || g0 == 0.0 || c > 1.0) return false;
    if (-c * g0 * g0 > 30.0) return true;
    return c0 > 0.0 && c <= -15.0;
}

extern "C" int urq_automethod(int model, double c, double c0, double g0, int stat, double x) {
    const bool stationary = urq::stationary(stat);
    if (g0 != 0.0) {  // a NaN g0 counts as a fixed start
        if ((model == 2 || model == 3) && !stationary) {
            if (c <= 1.0) return 3;  // of two levels far below the unit root (contour_by_two_levels)
            // 1 < c <= 2 with c0 < 0: the single integral agrees with the double integral (which flags
            // these points) and with the contour integral to 1e-14 in the bulk and 2e-12 in the upper tail
            // (DU c = 1.5, c0 = −1, g0 = 0.5; DU c = 2, c0 = −0.3, g0 = 1 and c0 = −5, g0 = 1.5; DT
            // c = 1.5, c0 = −1, g0 = 1 and c = 2, c0 = −5, g0 = 3), while one contour fails in the far
            // upper tail of DT; at 3 to 7 s a point against the double integral's 1.5 s.
            if (c0 < 0.0) return 1;
            if (model == 2 && c > 1.5 && c0 > 3.0) return 2;
            return 3;
        }
        return 1;
    }
    if (model == 4) return 1;
    if (c0 == 0.0) return 1;
    if (stationary) return (model == 1 && c >= -50.0 && c <= -0.5) ? 2 : 1;
    if (c < -100.0) return 1;
    // Beyond c = 5 the single integral takes minutes a point (DK c = 7, c0 = −1: 60 s on three workers)
    // and at c = 10 is 1.8e-3 off, while the double integral holds in case DK (∫f = ΔF to 3e-14 over
    // mean − sd … mean + 10 sd at c = 10, c0 = −1 and c0 = 2; F agrees with the single integral to 1e-15
    // at c = 6 and 7) and flags its points where it does not (DU c = 10, c0 = 2; DT c = 10, c0 = −1;
    // DK c = 20). From c = 12 the double integral of DK is 3e-9 off unflagged, and the distribution entry
    // points refuse c > 11 with c0 != 0 (check_dist_range). The double zero stays with the single integral.
    if (c > 5.0) return urq::at_double_zero(c0, x) ? 1 : 2;
    if (model == 1) return (c > -5.0 || c0 > 0.0) ? 1 : 2;
    if (c0 <= 0.0) return 2;
    if (c < 0.0) return 1;
    // At the double zero the double integral is off by up to 1e-7 (its own estimate 6e-7; DU, c = 0,
    // c0 = 2, x = −2), the single integral agrees with the contour method to 3e-12 from the side.
    if (urq::at_double_zero(c0, x)) return 1;
    return x < 0.0 ? 2 : 1;
}
