// D(u, t) at three values of u for one t, sharing the work that depends on t only (the pieces cosh mu and
// sinh(mu)/mu, the powers of c of the series, G): for the grid transform, which fits the exact quadratic in u.
#ifndef URQ_TRANSFORM_DFUN_H
#define URQ_TRANSFORM_DFUN_H

#include <complex>

namespace urq {

// out[m] = urq_Dfun(model, c, u[m], t, stat) for m = 0, 1, 2, bit for bit.
void dfun3(int model, double c, const std::complex<double> *u, std::complex<double> t, int stat,
           std::complex<double> *out);

} // namespace urq

#endif
