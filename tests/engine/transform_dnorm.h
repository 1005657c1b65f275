// The normalised D of every case, phi(u, t) = e^(−u/2)·Dn(u, t)^(−1/2), for the transform-core tests:
// e^c·D for model 1 with the fixed start, D itself for models 2 and 3 and every stationary case, and for
// model 4 e^c·cosh(mu)·det(N − u·P·M) with P = (1 − lambda)²·e·eᵀ, e = (1, 0, −3), formed from the record's
// matrices (not through the determinant lemma the grid transform uses).
#ifndef URQ_TESTS_TRANSFORM_DNORM_H
#define URQ_TESTS_TRANSFORM_DNORM_H

#include "transform/transform.h"
#include "urquel.h"

#include <complex>

inline std::complex<double> transform_dnorm(int model, double c, std::complex<double> u, std::complex<double> t,
                                            int stat) {
    using cplx = std::complex<double>;
    if (model == 4) {
        urq_girs g;
        urq_girsanov(4, c, t, &g);
        const double lam = urq_lam_gls(-13.5), l2 = (1 - lam) * (1 - lam);
        const double e[3] = {1.0, 0.0, -3.0};
        cplx a[9], adj[9], det;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                cplx em = 0.0; // (eᵀ·M)_j
                for (int k = 0; k < 3; ++k) em += e[k] * g.mmat[3 * k + j];
                a[3 * i + j] = g.nmat[3 * i + j] - u * l2 * e[i] * em;
            }
        urq_adj3(a, adj, &det);
        return std::exp(c + g.lcosh) * det;
    }
    const cplx d = urq_Dfun(model, c, u, t, stat);
    return (model == 1 && !stat) ? std::exp(c) * d : d;
}

#endif
