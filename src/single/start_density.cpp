// The fixed-start factors of the general inner integral (cases DK, DU, DT). Given the tilt, the numerator
// is the square of one shifted Gaussian (type 1, model 1) or the difference of the squares of two (type 2,
// models 2 and 3). Its reduced density carries a cosh factor chi(q) = cosh(mu·sqrt(±2q)) (log chi and its
// slope steer the paths of the inner integral), type 1 in closed form and type 2 through the noncentral G
// function; the kind-2 boundary term is the probability that the numerator stays below the constant of Q:
// erfc differences through the Faddeeva function (type 1) or a Gauss–Legendre sum over the folded Gaussian
// (type 2). With zero noncentrality the type-2 density reduces to the centred K0 form to rounding
// (test_start_density).
#include "single/start.h"
#include "special/special.h"

#include <cmath>
#include <complex>

namespace {

using cd = std::complex<double>;
using urq::kInvPi;
using urq::kLog2;
using urq::kPi;
using urq::kTwoOverPi;

bool has(const urq_start_info *s) { return s != nullptr && s->present != 0; }

// The start coefficient of the interval: type 1: r1·m1; type 2: r1·m2 on sign −1, r2·m1 on sign +1.
cd start_mu(const urq_start_info *s, int sign, cd r1, cd r2) {
    if (s->type == 1) return r1 * s->m1;
    return sign < 0 ? r1 * s->m2 : r2 * s->m1;
}

// Type 2 on a sign −1 interval takes the root of −2q (there Re q < 0).
bool negated(const urq_start_info *s, int sign) { return s->type != 1 && sign < 0; }

// y = mu·sqrt(±2q), turned to Re y >= 0 (cosh is even).
cd cosh_arg(const urq_start_info *s, cd q, int sign, cd r1, cd r2) {
    cd y = start_mu(s, sign, r1, r2) * std::sqrt(negated(s, sign) ? -2.0 * q : 2.0 * q);
    return y.real() < 0.0 ? -y : y;
}

cd erf_c(cd z) {
    cd out;
    urq_erf(&out, &z);
    return out;
}

cd faddw_c(cd z) {
    cd out;
    urq_faddw(&out, &z);
    return out;
}

}  // namespace

urq_complex urq_start_logcosh(const urq_start_info *start, urq_complex q, int sign, urq_complex r1,
                              urq_complex r2) {
    if (!has(start)) return cd(0.0, 0.0);
    const cd y = cosh_arg(start, q, sign, r1, r2);
    return y + std::log(1.0 + std::exp(-2.0 * y)) - kLog2;
}

urq_complex urq_start_slope(const urq_start_info *start, urq_complex q, int sign, urq_complex r1,
                            urq_complex r2, urq_complex dq) {
    if (!has(start)) return cd(0.0, 0.0);
    const cd mu = start_mu(start, sign, r1, r2);
    const cd y = cosh_arg(start, q, sign, r1, r2);
    // d/du log cosh(mu·sqrt(2Q)) = mu²·(tanh y / y)·Q'; tanh y / y -> 1 as y -> 0
    cd tau(1.0, 0.0);
    if (std::abs(y) >= 1e-6) {
        const cd e2 = std::exp(-2.0 * y);
        tau = (1.0 - e2) / ((1.0 + e2) * y);
    }
    const cd d = mu * mu * tau * dq;
    return negated(start, sign) ? -d : d;
}

urq_complex urq_start_density(int sel, const urq_start_info *start, urq_complex q, int sign,
                              urq_complex r1, urq_complex r2, double *logscale) {
    double ls = 0.0;
    cd out;
    if (!has(start)) {
        if (sel == 1) {
            out = 1.0 / std::sqrt(kPi * q);
        } else {
            cd zk = 0.5 * q * (r2 - r1);
            if (sign < 0) zk = -zk;
            out = kInvPi * urq_k0scaled(zk);
        }
    } else if (start->type == 1) {
        // exp(logE − r1·m1²/2)·cosh(y)/sqrt(pi·q), cosh y = e^y·(1 + e^(−2y))/2 with Re y >= 0
        const cd y = cosh_arg(start, q, sign, r1, r2);
        const cd X = start->logE - 0.5 * r1 * start->m1 * start->m1 + y;
        ls = X.real();
        out = std::polar(1.0, X.imag()) * (0.5 * (1.0 + std::exp(-2.0 * y))) / std::sqrt(kPi * q);
    } else {
        // the interval's orientation: on sign −1 the roles of the two Gaussians are exchanged
        const cd m1 = start->m1, m2 = start->m2;
        const cd z = sign < 0 ? -q : q;
        const cd p = sign < 0 ? r2 * m1 : r1 * m2;
        const cd r = sign < 0 ? r1 * m2 : r2 * m1;
        double gls;
        const cd G = urq_ncG_S(z, r2 - r1, p, r, URQ_NCG_LIBM, &gls);
        URQ_NCG_CALLS.fetch_add(1, std::memory_order_relaxed);
        const cd X = 0.5 * (r1 * m2 * m2 - r2 * m1 * m1);
        ls = X.real() + gls;
        out = kTwoOverPi * start->E * std::polar(1.0, X.imag()) * G;
    }
    if (logscale != nullptr) *logscale = ls;
    return out;
}

urq_complex urq_start_boundary(const urq_start_info *start, urq_complex r1, urq_complex r2) {
    if (!has(start)) return urq::nan_c();
    if (start->type == 1) {
        // (E·erfc(A) − E·erfc(B))/(2·sqrt(r1)), A, B = (m1 ∓ sqrt(g0² + 1))/s, s = sqrt(2/r1); E·erfc(z) =
        // exp(logE − z²)·w(i·z) for Re z > 0, and 2E − exp(logE − z²)·w(−i·z) otherwise, so that the
        // exponentials never overflow where erfc is tiny
        const cd s = std::sqrt(2.0 / r1);
        cd m1 = start->m1;
        if ((m1 / s).real() < 0.0) m1 = -m1;
        const double a = std::sqrt(start->g0 * start->g0 + 1.0);
        const cd A = (m1 - a) / s, B = (m1 + a) / s;
        const cd I(0.0, 1.0);
        const cd EerfcB = std::exp(start->logE - B * B) * faddw_c(I * B);
        const cd EerfcA = A.real() > 0.0 ? std::exp(start->logE - A * A) * faddw_c(I * A)
                                         : 2.0 * start->E - std::exp(start->logE - A * A) * faddw_c(-I * A);
        return (EerfcA - EerfcB) / (2.0 * std::sqrt(r1));
    }
    // 2·∫_0^∞ phi(v)·P(v) dv: phi the folded Gaussian of mean m2 and variance −1/r1, P the probability
    // that the second Gaussian (mean m1, variance 1/r2) lies within ±sqrt(1 + v²) of 0
    const cd m1 = start->m1, m2 = start->m2;
    const cd nu = -r1 * m2;
    const double sigma = std::fmax((-r1).real(), 1e-300);
    double rho0 = std::fabs(nu.real()) / sigma - 8.0 / std::sqrt(sigma);
    if (rho0 > 0.0 && rho0 <= 2.0)
        rho0 /= 2.000001;  // keeps the peak panel: 8 standard deviations from 0 exceed twice the scale
    else
        rho0 = 1.0;
    const double anu = std::abs(nu);
    const double end = (std::sqrt(82.8 * sigma + anu * anu) + anu) / sigma;
    double v[URQ_NCG_MAXNODES], w[URQ_NCG_MAXNODES];
    const int n = urq_ncg_nodes(URQ_NLNC, rho0, end, std::fabs(nu.real()), sigma, (-r1).imag(),
                                std::fabs(nu.imag()), v, w);
    if (n <= 0) return urq::nan_c();
    const cd norm = 1.0 / (2.0 * std::sqrt(-2.0 * kPi / r1));
    const cd sd2 = std::sqrt(2.0 / r2);
    cd sum(0.0, 0.0);
    for (int i = 0; i < n; ++i) {
        const double vi = v[i];
        const cd phi = (std::exp(0.5 * r1 * (vi + m2) * (vi + m2)) + std::exp(0.5 * r1 * (vi - m2) * (vi - m2))) * norm;
        const double h = std::sqrt(1.0 + vi * vi);
        const cd P = 0.5 * (erf_c((m1 + h) / sd2) - erf_c((m1 - h) / sd2));
        sum += w[i] * phi * P;
    }
    return 2.0 * sum;
}
