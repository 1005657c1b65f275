// The transform core inside the engine: the pieces other subsystems and the tests use beyond the public
// functions of urquel.h (the determinant of a filled record, the 3×3 adjugate, the t_* check and its cache
// diagnostics), and D at three values of u for the grid transform.
#ifndef URQ_TRANSFORM_TRANSFORM_H
#define URQ_TRANSFORM_TRANSFORM_H

#include "core/request.h"
#include "urquel.h"

#include <complex>
#include <cstddef>

extern "C" {

// det(N − u·P·M) for a record already filled for model 2 or 3.
urq_complex urq_girs_det(const urq_girs *rec, int model, urq_complex u);
// Adjugate (row-major) and determinant of a row-major 3×3 complex matrix, by cofactors.
void urq_adj3(const urq_complex *m, urq_complex *adj, urq_complex *det);
// The GLS-detrended drift (model 4) through the matrix determinant lemma: P = (1 − λ)²·e·eᵀ with
// e = (1, 0, −3) has rank one, so det(N − u·P·M) = det N − u·(1 − λ)²·eᵀ·M·adj(N)·e. Returns eᵀ·M·adj(N)·e
// for row-major 3×3 M and N and writes det N.
urq_complex urq_gls_lemma(const urq_complex *m, const urq_complex *n, urq_complex *detn);

// Fails with "no zero of D(0, t) was found (t_*), c = %g" when t_* is needed (c > 0 or a stationary start)
// and missing.
int urq_check_tstar(int model, double c, int stat, char *msg, size_t msglen);

}

namespace urq {

// The GLS weight of the model-4 transform, urq_lam_gls(−13.5) = 14.5/75.25: every step of the formula but
// the division is exact in binary, so this is the same double.
constexpr double kLamGls = 14.5 / 75.25;

// The quadratic det(N − u·P·M) = det M·(q0 − q1·u + q2·u²) of models 2–3. With X = M⁻¹ − K it is
// det M·det(X − u·P): q0 = det X, and q1, q2, the u- and u²-terms of det(X − u·P), do not depend on t:
// q1 = c², q2 = −1 (model 2) and q1 = 12c⁴, q2 = −48(c² − 3c + 3) (model 3), for every t (against 60-digit
// evaluations of the matrix forms: to their last digit). Formed from M⁻¹ − K they cancel, M⁻¹ growing like
// mu⁴ against K's t, and kept some eps·|t|² of rounding (3e-10 of q2 at t = −1e6).
void quad_terms(int model, double c, std::complex<double> *q1, std::complex<double> *q2);
// det X cancels alike. For Re mu >= kFarMu, where e^(−mu) is below 1e-17 of every term of h0..h4, they
// reduce to rational functions of mu (tanh mu = 1, sech mu = 0), and so do det M and det X: far_quadratic
// gives both from mu and mu − c, exact to rounding (models 2 and 3).
constexpr double kFarMu = 40.0;
// Whether the far forms hold at mu (mu_c = mu − c): Re mu >= kFarMu and, on the explosive side, mu − c not
// within 1e-6 of mu of 0. There (t near 0 at c > 40) det X carries the factor mu − c, against which the
// dropped terms of order e^(−2c) are no longer negligible: t_* of models 2–3 at c = 45 is 3.5e-36, where
// mu − c = −8e-38 and e^(−90) = 8e-40.
inline bool far_form(double c, std::complex<double> mu, std::complex<double> mu_c) {
    return mu.real() >= kFarMu && (c <= 0.0 || std::abs(mu_c) >= 1e-6 * std::abs(mu));
}
void far_quadratic(int model, double c, std::complex<double> mu, std::complex<double> mu_c,
                   std::complex<double> *det_m, std::complex<double> *q0);

// out[m] = urq_Dfun(model, c, u[m], t, stat) for m = 0, 1, 2, bit for bit, sharing the work that depends on
// t only (cosh mu, sinh(mu)/mu, the powers of c of the series, G): the grid transform fits the exact
// quadratic in u from these three samples.
void dfun3(int model, double c, const std::complex<double> *u, std::complex<double> t, int stat,
           std::complex<double> *out);

// The request with its default τ (a t_* search, cached, when c > 0 or the start is stationary).
inline Request with_tau(Request q) {
    q.tau_auto = urq_default_tau(q.model, q.c, q.stat);
    q.tau_min = 1e-6 * q.tau_auto;
    return q;
}

// The checks of a distribution request in their fixed order — the kind, the case and its parameters
// (urq_check_args), and with need_tstar the existence of t_* — and on success its record in *q (with τ
// when need_tstar is set). Returns 0, or 1 with the first failure's message.
int check_request(int kind, int model, double c, double c0, double g0, int stat, bool need_tstar, Request *q,
                  char *msg, size_t msglen);

// Diagnostics of the t_* search and its cache, for the tests: the number of evaluations of the sign
// function made so far by this process, and the number of cached entries (at most 256).
long tstar_evaluations();
int tstar_cache_size();

}  // namespace urq

#endif
