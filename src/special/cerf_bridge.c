/* The engine's only contact with libcerf: the Faddeeva function w(z) = exp(−z²)·erfc(−i·z) and erf(z) of
 * complex argument, both at full double precision (the package's own algorithms: continued fraction far
 * out, Taylor/Chebyshev near the axis), behind real-pair wrappers so that no C++ unit meets C99 complex.
 * Checked in test_special_erf against mpmath values (relative errors at most 4.8e-15 for w, 2.3e-15 for
 * erf) and the symmetries of w and erf. */
#include "urquel.h"

#include <cerf.h>

/* z = re + i·im built part by part: re + I·im would turn an infinite im into a NaN real part. A C99 complex
 * has the representation of an array of two doubles, real part first (C99 6.2.5 p13). */
static double _Complex make_complex(double re, double im) {
    double _Complex z;
    ((double *)&z)[0] = re;
    ((double *)&z)[1] = im;
    return z;
}

void urq_faddeeva_w(double re, double im, double *wre, double *wim) {
    double _Complex w = w_of_z(make_complex(re, im));
    *wre = ((double *)&w)[0];
    *wim = ((double *)&w)[1];
}

void urq_faddeeva_erf(double re, double im, double *ere, double *eim) {
    double _Complex e = cerf(make_complex(re, im));
    *ere = ((double *)&e)[0];
    *eim = ((double *)&e)[1];
}
