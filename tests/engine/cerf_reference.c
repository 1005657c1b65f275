/* libcerf as an independent reference for the tests of the engine's own w(z) and erf(z): w_of_z and cerf
 * behind real-pair wrappers, so that no C++ test meets C99 complex. The engine itself does not use it. */
#include "cerf_reference.h"

#include <cerf.h>

/* z = re + i·im built part by part: re + I·im would turn an infinite im into a NaN real part. A C99 complex
 * has the representation of an array of two doubles, real part first (C99 6.2.5 p13). */
static double _Complex make_complex(double re, double im) {
    double _Complex z;
    ((double *)&z)[0] = re;
    ((double *)&z)[1] = im;
    return z;
}

void ref_cerf_w(double re, double im, double *wre, double *wim) {
    double _Complex w = w_of_z(make_complex(re, im));
    *wre = ((double *)&w)[0];
    *wim = ((double *)&w)[1];
}

void ref_cerf_erf(double re, double im, double *ere, double *eim) {
    double _Complex e = cerf(make_complex(re, im));
    *ere = ((double *)&e)[0];
    *eim = ((double *)&e)[1];
}
