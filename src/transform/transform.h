// The transform core inside the engine: the pieces other subsystems and the tests use beyond the public
// functions of urquel.h (the determinant of a filled record, the 3×3 adjugate, the t_* check and its cache
// diagnostics), and D at three values of u for the grid transform.
#ifndef URQ_TRANSFORM_TRANSFORM_H
#define URQ_TRANSFORM_TRANSFORM_H

#include "urquel.h"

#include <complex>

extern "C" {

// det(N − u·P·M) for a record already filled for model 2 or 3.
urq_complex urq_girs_det(const urq_girs *rec, int model, urq_complex u);
// Adjugate (row-major) and determinant of a row-major 3×3 complex matrix, by cofactors.
void urq_adj3(const urq_complex *m, urq_complex *adj, urq_complex *det);
// The GLS-detrended drift (model 4) through the matrix determinant lemma: P = (1 − λ)²·e·eᵀ with
// e = (1, 0, −3) has rank one, so det(N − u·P·M) = det N − u·(1 − λ)²·eᵀ·M·adj(N)·e. Returns eᵀ·M·adj(N)·e
// for row-major 3×3 M and N and writes det N.
urq_complex urq_gls_lemma(const urq_complex *m, const urq_complex *n, urq_complex *detn);

}

namespace urq {

// The GLS weight of the model-4 transform, urq_lam_gls(−13.5) = 14.5/75.25: every step of the formula but
// the division is exact in binary, so this is the same double.
constexpr double kLamGls = 14.5 / 75.25;

// out[m] = urq_Dfun(model, c, u[m], t, stat) for m = 0, 1, 2, bit for bit, sharing the work that depends on
// t only (cosh mu, sinh(mu)/mu, the powers of c of the series, G): the grid transform fits the exact
// quadratic in u from these three samples.
void dfun3(int model, double c, const std::complex<double> *u, std::complex<double> t, int stat,
           std::complex<double> *out);

// Diagnostics of the t_* search and its cache, for the tests: the number of evaluations of the sign
// function made so far by this process, and the number of cached entries (at most 256).
long tstar_evaluations();
int tstar_cache_size();

}  // namespace urq

#endif
