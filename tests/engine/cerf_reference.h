/* The tests' bridge to libcerf (cerf_reference.c): w(z) and erf(z) of re + i·im as real pairs. */
#ifndef URQ_TEST_CERF_REFERENCE_H
#define URQ_TEST_CERF_REFERENCE_H

#ifdef __cplusplus
extern "C" {
#endif

void ref_cerf_w(double re, double im, double *wre, double *wim);
void ref_cerf_erf(double re, double im, double *ere, double *eim);

#ifdef __cplusplus
}
#endif

#endif
