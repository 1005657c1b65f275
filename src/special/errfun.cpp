// Complex forms of the error functions: w(z) = exp(−z²)·erfc(−i·z) and erf(z) through the real-pair
// wrappers of cerf_bridge.c (libcerf, full double precision). Against mpmath (test_special_erf): relative
// errors at most 4.8e-15 for w and 2.3e-15 for erf.
#include "special/special.h"

extern "C" {

urq_complex *urq_faddw(urq_complex *res, const urq_complex *z) {
    double re, im;
    urq_faddeeva_w(z->real(), z->imag(), &re, &im);
    *res = urq_complex(re, im);
    return res;
}

urq_complex *urq_erf(urq_complex *res, const urq_complex *z) {
    double re, im;
    urq_faddeeva_erf(z->real(), z->imag(), &re, &im);
    *res = urq_complex(re, im);
    return res;
}

}  // extern "C"
