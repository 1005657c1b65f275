// The transform along a path t_0, t_1, … (anchor t_0 real): the zeros u1, u2 of D(·, t), amp = (−lambda)^(−1/2)
// of its leading coefficient and amp2 = (−u1·u2)^(−1/2), each power −1/2 with a phase continuous along the
// path and the zeros labelled to move continuously. Four forms: model 1 (mu·coth(mu) − c), model 4 (the
// determinant lemma), models 2–3 with c > 2 (the record's quadratic), the rest (three samples of the exactly
// quadratic D); and the start term Q. Measured (test_transform_tparts): (amp·amp2)² = 1/D(0, t) to 2e-15
// (6e-13 for model 3 through the record), D rebuilt from the zeros to 7e-14, the two forms of Q to 4e-14.
#include <cmath>
#include <complex>
#include <limits>

#include "core/request.h"
#include "special/special.h"
#include "transform/transform.h"

namespace {

using cplx = std::complex<double>;

// A continuous phase that skips non-finite nodes, so that a singular node leaves its neighbours intact.
struct Track {
    bool have = false;
    double prev = 0.0;
    double next(double a) {
        if (!have) {
            if (std::isfinite(a)) {
                prev = a;
                have = true;
            }
            return a;
        }
        const double th = urq::phase_next(a, prev);
        if (std::isfinite(th)) prev = th;
        return th;
    }
};

// log|z| + i·theta with theta the tracked phase of z
cplx tlog(cplx z, Track &tr) { return cplx(std::log(std::abs(z)), tr.next(std::arg(z))); }

// Principal square root, with a power-of-two rescaling that keeps the squares of huge or tiny components
// inside the double range.
cplx rsqrt(cplx d) {
    const double m = std::fmax(std::fabs(d.real()), std::fabs(d.imag()));
    if (m > 1e150 || (m > 0.0 && m < 1e-150)) {
        int e;
        std::frexp(m, &e);
        const int h = e / 2;
        const cplx s = std::sqrt(cplx(std::ldexp(d.real(), -2 * h), std::ldexp(d.imag(), -2 * h)));
        return cplx(std::ldexp(s.real(), h), std::ldexp(s.imag(), h));
    }
    return std::sqrt(d);
}

// Zero labelling: at the first node the one with the smaller real part is u1; afterwards the pairing
// that moves the two zeros least.
struct Labels {
    bool have = false;
    cplx p1 = 0.0, p2 = 0.0;
    void put(cplx r1, cplx r2, cplx &u1, cplx &u2) {
        if (!have) {
            if (r1.real() < r2.real()) {
                u1 = r1;
                u2 = r2;
            } else {
                u1 = r2;
                u2 = r1;
            }
        } else if (std::abs(r1 - p1) + std::abs(r2 - p2) <= std::abs(r2 - p1) + std::abs(r1 - p2)) {
            u1 = r1;
            u2 = r2;
        } else {
            u1 = r2;
            u2 = r1;
        }
        if (std::isfinite(std::abs(u1)) && std::isfinite(std::abs(u2))) {
            p1 = u1;
            p2 = u2;
            have = true;
        }
    }
};

constexpr double kOneMinusLamSq = (1.0 - urq::kLamGls) * (1.0 - urq::kLamGls);

} // namespace

extern "C" void urq_tparts(int model, double c, int n, const urq_complex *t, int stat, urq_complex *amp,
                           urq_complex *u1, urq_complex *u2, urq_complex *amp2) {
    if (n <= 0 || t == nullptr || amp == nullptr || u1 == nullptr || u2 == nullptr || amp2 == nullptr) return;
    const bool stationary = urq::stationary(stat);
    const double ec2 = std::exp(-0.5 * c);
    Track ta, tb;
    Labels lab;

    if (model == 1 && !stationary) {
        // D = e^c·(sinh(mu)/mu)·(mu·coth(mu) − c − u): one zero, leading coefficient −e^c·sinh(mu)/mu
        for (int k = 0; k < n; ++k) {
            const cplx w = c * c - 2.0 * t[k];
            urq_dpieces p;
            urq_pieces(&p, w);
            u1[k] = c > 0.0 ? urq_eta1(c, t[k]) : (p.ch - c * p.sh) / p.sh;
            u2[k] = 0.0;
            amp2[k] = 0.0;
            amp[k] = ec2 * std::exp(-0.5 * tlog(p.sh, ta));
        }
        return;
    }
    if (model == 4) {
        // P = (1 − lambda)²·e·eᵀ: det(N − uPM) = det N·(1 − u·(1 − lambda)²·eᵀ·M·N⁻¹·e)
        const double l2 = kOneMinusLamSq;
        for (int k = 0; k < n; ++k) {
            urq_girs g;
            urq_girsanov(4, c, t[k], &g);
            cplx detn;
            const cplx emne = urq_gls_lemma(g.mmat, g.nmat, &detn);
            const cplx z = detn / (l2 * emne);
            u1[k] = z;
            u2[k] = 0.0;
            amp2[k] = 0.0;
            // −lambda = e^c·cosh(mu)·det N/u1; the phase of lcosh is already continuous
            amp[k] = ec2 * std::exp(-0.5 * (tlog(detn, ta) + g.lcosh) + 0.5 * tlog(z, tb));
        }
        return;
    }
    if (!stationary && c > 2.0) {
        // D = e^c·cosh(mu)·det M·(q2·u² − q1·u + q0)
        for (int k = 0; k < n; ++k) {
            urq_girs g;
            urq_girsanov(model, c, t[k], &g);
            const cplx sq = rsqrt(g.q1 * g.q1 - 4.0 * g.q0 * g.q2);
            // the sign that adds q1 and s without cancellation; the other zero from the product q0/q2
            const cplx s = (g.q1 * std::conj(sq)).real() >= 0.0 ? sq : -sq;
            const cplx r1 = (g.q1 + s) / (2.0 * g.q2);
            const cplx r2 = g.q0 / (g.q2 * r1);
            lab.put(r1, r2, u1[k], u2[k]);
            const cplx lp = tlog(-u1[k] * u2[k], tb);
            amp2[k] = std::exp(-0.5 * lp);
            amp[k] = ec2 * std::exp(-0.5 * (tlog(g.det_n, ta) + g.lcosh) + 0.5 * lp);
        }
        return;
    }
    // D is exactly quadratic in u: fit a0 + a1·u + a2·u² through u = 0, −1, 1 (one set of pieces per node)
    const cplx samples[3] = {0.0, -1.0, 1.0};
    for (int k = 0; k < n; ++k) {
        cplx d[3];
        urq::dfun3(model, c, samples, t[k], stationary ? 1 : 0, d);
        const cplx d0 = d[0], dm = d[1], dp = d[2];
        const cplx a0 = d0, a1 = 0.5 * (dp - dm), a2 = 0.5 * (dp + dm) - d0;
        const cplx sq = rsqrt(a1 * a1 - 4.0 * a0 * a2);
        const cplx s = (a1 * std::conj(sq)).real() > 0.0 ? sq : -sq;
        const cplx r1 = -(a1 + s) / (2.0 * a2);
        const cplx r2 = a0 / (a2 * r1);
        lab.put(r1, r2, u1[k], u2[k]);
        amp[k] = std::exp(-0.5 * tlog(-a2, ta));
        amp2[k] = std::exp(-0.5 * tlog(-u1[k] * u2[k], tb));
    }
}

extern "C" urq_complex urq_qstart(int model, double c, urq_complex u, urq_complex t) {
    if (model < 1 || model > 3) return urq::kNaN;
    urq_girs g;
    urq_girsanov(model, c, t, &g);
    if (model == 1) {
        const cplx K = g.coth_c;
        return t / K - u / 2.0 + u * std::exp(-2.0 * g.lsinh) / (2.0 * K * (K - u));
    }
    const cplx det = urq_girs_det(&g, model, u);
    const double kap = model == 2 ? c * c : c * c * c * c;
    const cplx w = c * c - 2.0 * t;
    // 1/cosh(mu) = 2e^(−mu)/(1 + e^(−2mu)), the e^(−mu) carried by the scaled G
    return 2.0 * kap * (u * u / 2.0 + t + c * u) * urq_gstat_scaled(model, w) /
           (det * (1.0 + std::exp(-2.0 * g.mu)));
}

extern "C" urq_complex urq_qstart_d(int model, double c, urq_complex u, urq_complex t) {
    if (model != 2 && model != 3) return urq::kNaN;
    const double kap = model == 2 ? c * c : c * c * c * c;
    const cplx w = c * c - 2.0 * t;
    cplx mu;
    const cplx ds = urq_Dscaled(model, c, u, t, &mu);
    return std::exp(c) * kap * (u * u / 2.0 + t + c * u) * urq_gstat_scaled(model, w) / ds;
}
