// Complex forms of the error functions: w(z) = exp(−z²)·erfc(−i·z) and erf(z) through the real-pair
// wrappers of cerf_bridge.c (libcerf, full double precision). Checked in test_special_erf.
#include "urquel.h"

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
