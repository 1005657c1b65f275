// The Girsanov record: the u-independent pieces of the zero-start transform E[exp(u·A + t·B)] of models
// 1–4 at one complex t, i.e. mu = sqrt(c² − 2t), the five even functions h0..h4 of mu, the matrices M and
// N = I − K·M and the coefficients of det(N − u·P·M) = det M·(q0 − q1·u + q2·u²).
// Two regions: |mu| < 1 sums the Taylor series in w = mu² (tables GE, GT), where the closed forms of h1..h4
// cancel; |mu| >= 1 uses only exp(−mu) and exp(−2mu), which cannot overflow. Across |mu| = 1 the two agree
// to about 1e-15; against 40-digit values the scalar fields are within 1e-15 and the matrix fields of model 3
// (det M, det N, q0, conditioned by M⁻¹) within 6e-13 (test_transform_girsanov), and q0 at |t| of 1e6 within
// a few eps through its rational form.
#include <cmath>
#include <complex>
#include <limits>

#include "special/special.h"
#include "tables/tables.h"
#include "transform/transform.h"

namespace {

using cplx = std::complex<double>;

struct HFuns {
    cplx h[5];
};

// h0 = tanh(mu)/mu, h1 = (1 − sech)/mu², h2 = (mu − tanh)/mu³, h3 = (sech − 1 + mu²/2)/mu⁴,
// h4 = (tanh − mu + mu³/3)/mu⁵ as power series in w; the series of sech and tanh/mu converge for
// |w| < pi²/4, so at |w| < 1 the 45 terms leave less than 0.41^45 ~ 1e-17 relative.
void h_series(cplx w, HFuns &f) {
    cplx a = GT[44];
    for (int k = 43; k >= 0; --k) a = a * w + GT[k];
    f.h[0] = a;
    a = GE[45];
    for (int k = 44; k >= 1; --k) a = a * w + GE[k];
    f.h[1] = -a;
    a = GT[44];
    for (int k = 43; k >= 1; --k) a = a * w + GT[k];
    f.h[2] = -a;
    a = GE[45];
    for (int k = 44; k >= 2; --k) a = a * w + GE[k];
    f.h[3] = a;
    a = GT[44];
    for (int k = 43; k >= 2; --k) a = a * w + GT[k];
    f.h[4] = a;
}

void mat3_mul(const cplx *a, const cplx *b, cplx *out) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            cplx s = 0.0;
            for (int k = 0; k < 3; ++k) s += a[3 * i + k] * b[3 * k + j];
            out[3 * i + j] = s;
        }
}

// The quadratic form of 2A in (J(1), ∫J, ∫rJ) for model 3 (model 2: [[1, −1], [−1, 0]], expanded inline).
const double P3[9] = {1.0, 2.0, -6.0, 2.0, -12.0, 12.0, -6.0, 12.0, 0.0};


// The determinant of a row-major 3×3 matrix by the first row's cofactors: the same operations, in the same
// order, as the determinant urq_adj3 gives with the adjugate, without the six cofactors it does not need.
cplx det3(const cplx *a) {
    return a[0] * (a[4] * a[8] - a[5] * a[7]) + a[1] * (a[5] * a[6] - a[3] * a[8]) + a[2] * (a[3] * a[7] - a[4] * a[6]);
}

} // namespace

extern "C" double urq_lam_gls(double cbar) { return (1.0 - cbar) / (cbar * cbar / 3.0 + 1.0 - cbar); }

extern "C" void urq_adj3(const urq_complex *m, urq_complex *adj, urq_complex *det) {
    // adj[i][j] = cofactor C[j][i]
    const cplx *a = m;
    adj[0] = a[4] * a[8] - a[5] * a[7];
    adj[1] = a[2] * a[7] - a[1] * a[8];
    adj[2] = a[1] * a[5] - a[2] * a[4];
    adj[3] = a[5] * a[6] - a[3] * a[8];
    adj[4] = a[0] * a[8] - a[2] * a[6];
    adj[5] = a[2] * a[3] - a[0] * a[5];
    adj[6] = a[3] * a[7] - a[4] * a[6];
    adj[7] = a[1] * a[6] - a[0] * a[7];
    adj[8] = a[0] * a[4] - a[1] * a[3];
    *det = a[0] * adj[0] + a[1] * adj[3] + a[2] * adj[6];
}

extern "C" urq_complex urq_gls_lemma(const urq_complex *m, const urq_complex *n, urq_complex *detn) {
    cplx adj[9];
    urq_adj3(n, adj, detn);
    // y = adj(N)·e, then eᵀ·(M·y) from rows 0 and 2 of M·y
    cplx y[3];
    for (int i = 0; i < 3; ++i) y[i] = adj[3 * i] - 3.0 * adj[3 * i + 2];
    const cplx my0 = m[0] * y[0] + m[1] * y[1] + m[2] * y[2];
    const cplx my2 = m[6] * y[0] + m[7] * y[1] + m[8] * y[2];
    return my0 - 3.0 * my2;
}

extern "C" void urq_girsanov(int model, double c, urq_complex t, urq_girs *rec) {
    if (rec == nullptr) return;
    const cplx w = c * c - 2.0 * t;
    const cplx mu = std::sqrt(w);
    rec->mu = mu;
    // For c > 0, mu − c = (mu² − c²)/(mu + c) = −2t/(mu + c) keeps full relative accuracy at small t.
    const cplx mu_c = c > 0.0 ? -2.0 * t / (mu + c) : mu - c;
    rec->mu_c = mu_c;

    HFuns f;
    cplx g; // N[0][0] = 1 − c·h0 in a form without cancellation
    if (std::abs(mu) < 1.0) {
        h_series(w, f);
        cplx sh = 1.0, ch = 1.0, ts = 1.0, tc = 1.0;
        for (int k = 1; k < 15; ++k) {
            ts *= w / double((2 * k) * (2 * k + 1));
            tc *= w / double((2 * k - 1) * (2 * k));
            sh += ts;
            ch += tc;
        }
        rec->coth_c = (ch / sh - mu) + mu_c;
        rec->lsinh = std::log(sh);
        rec->lcosh = std::log(std::cosh(mu));
        g = 1.0 - c * f.h[0];
    } else {
        const cplx e2 = std::exp(-2.0 * mu);
        const cplx e1 = std::exp(-mu);
        // h0..h2 as products with the reciprocals (complex division is slow); h3 and h4, whose numerators
        // cancel near |mu| = 1, by division, which rounds once
        const cplx ie = 1.0 / (1.0 + e2), r = 1.0 / mu;
        const cplx th = (1.0 - e2) * ie;
        const cplx sech = 2.0 * e1 * ie;
        const cplx m2 = mu * mu, m3 = m2 * mu, m4 = m3 * mu, m5 = m4 * mu, r2 = r * r;
        f.h[0] = th * r;
        f.h[1] = (1.0 - sech) * r2;
        f.h[2] = (mu - th) * (r2 * r);
        f.h[3] = (2.0 * sech + m2 - 2.0) / (2.0 * m4);
        f.h[4] = (m3 / 3.0 - mu + th) / m5;
        rec->coth_c = mu_c + 2.0 * mu * e2 / (1.0 - e2);
        // Not the principal logarithms: the imaginary parts carry Im mu, which grows without bound along a
        // vertical line, and differ from the principal values by multiples of 2·pi. For Re mu > 0,
        // |e^(−2mu)| < 1 keeps 1 ± e^(−2mu) in the right half-plane, so both are continuous in t wherever
        // mu is. Callers use them through exp, through differences taken modulo 2·pi, or (the grid
        // transform of model 4) as an already continuous phase.
        rec->lsinh = std::log((1.0 - e2) / 2.0) + mu - std::log(mu);
        rec->lcosh = mu + std::log((1.0 + e2) / 2.0);
        // 1 − c·tanh(mu)/mu = (mu − c + c·(1 − tanh mu))/mu, and 1 − tanh mu = 2e2/(1 + e2)
        g = (mu_c + c * (2.0 * e2 / (1.0 + e2))) / mu;
    }
    const cplx *h = f.h;

    if (model == 1) {
        rec->dim = 1;
        rec->det_m = rec->det_n = rec->q0 = rec->q1 = rec->q2 = 0.0;
        return;
    }
    if (model == 2) {
        rec->dim = 2;
        cplx *m = rec->mmat, *n = rec->nmat;
        m[0] = h[0];
        m[1] = h[1];
        m[2] = h[1];
        m[3] = h[2];
        n[0] = g;
        n[1] = -c * h[1];
        n[2] = 2.0 * t * h[1];
        n[3] = 1.0 + 2.0 * t * h[2];
        rec->det_m = h[0] * h[2] - h[1] * h[1];
        if (urq::far_form(c, mu, mu_c)) {
            cplx dm;
            urq::far_quadratic(2, c, mu, mu_c, &dm, &rec->q0);
            rec->det_n = rec->q0 * rec->det_m;
        } else {
            rec->det_n = g * (1.0 + 2.0 * t * h[2]) + 2.0 * c * t * h[1] * h[1];
            rec->q0 = rec->det_n / rec->det_m;
        }
        urq::quad_terms(2, c, &rec->q1, &rec->q2);
        return;
    }

    // models 3 and 4: M is the 3×3 Hankel matrix of h0..h4
    rec->dim = 3;
    cplx *m = rec->mmat, *n = rec->nmat;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[3 * i + j] = h[i + j];
    cplx k[9];
    cplx drift00 = 0.0; // the t-terms of N[0][0] − g for model 4
    if (model == 3) {
        // −2t times the inverse Gram matrix of (1, r) in the lower block
        const cplx kk[9] = {c, 0.0, 0.0, 0.0, -8.0 * t, 12.0 * t, 0.0, 12.0 * t, -24.0 * t};
        for (int i = 0; i < 9; ++i) k[i] = kk[i];
    } else {
        // 2t times the form (lam²/3)·X1² − 2lam²·X1·X3 − 3(1 − lam²)·X3² that GLS detrending adds to ∫J²
        // (X1 = J(1), X3 = ∫rJ): constants 0.024753222002700487, −0.07425966600810147, −5.777221001975696
        const double lam = urq::kLamGls;
        const double a = 2.0 * lam * lam / 3.0, b = -2.0 * lam * lam, d = -6.0 * (1.0 - lam * lam);
        const cplx kk[9] = {c + a * t, 0.0, b * t, 0.0, 0.0, 0.0, b * t, 0.0, d * t};
        for (int i = 0; i < 9; ++i) k[i] = kk[i];
        drift00 = a * t * h[0] + b * t * h[2];
    }
    cplx km[9];
    mat3_mul(k, m, km);
    for (int i = 0; i < 9; ++i) n[i] = (i % 4 == 0 ? 1.0 : 0.0) - km[i];
    // N[0][0] = 1 − c·h0 − (terms in t) cancels for c > 0, where h0 ~ 1/c and D(0, t) ~ t/c² + e^(−2c):
    // the stable g instead. Model 4 adds its drift terms (a·t, b·t in row 0 of K) to g; the product form
    // gave t_* for c = 5, 10, 20 wrong by 6e-13, 3e-8 and a factor 14 (test_transform_tstar).
    n[0] = g - drift00;

    const cplx detm = det3(m);
    rec->det_m = detm;
    if (model == 3 && urq::far_form(c, mu, mu_c)) {
        cplx dm;
        urq::far_quadratic(3, c, mu, mu_c, &dm, &rec->q0);
        rec->det_n = rec->q0 * detm;
    } else {
        const cplx detn = det3(n);
        rec->det_n = detn;
        rec->q0 = detn / detm;
    }
    if (model == 4) {
        rec->q1 = rec->q2 = 0.0;
        return;
    }
    urq::quad_terms(3, c, &rec->q1, &rec->q2);
}

void urq::quad_terms(int model, double c, cplx *q1, cplx *q2) {
    if (model == 2) {
        *q1 = c * c;
        *q2 = -1.0;
    } else {
        *q1 = 12.0 * c * c * c * c;
        *q2 = -48.0 * (c * c - 3.0 * c + 3.0);
    }
}

void urq::far_quadratic(int model, double c, cplx mu, cplx mu_c, cplx *det_m, cplx *q0) {
    const cplx r = 1.0 / mu, r2 = r * r, r4 = r2 * r2;
    if (model == 2) {
        // det M = (mu − 2)/mu⁴, det X = (mu − c)·(mu² + (c² − c)·mu − 2c²)/(mu − 2)
        *det_m = (mu - 2.0) * r4;
        *q0 = mu_c * ((mu + (c * c - c)) * mu - 2.0 * c * c) / (mu - 2.0);
        return;
    }
    // det M = (mu − 2)·(mu² − 6mu + 12)/(12·mu⁸), det X = 12·(mu − c)·P(mu)/((mu − 2)·(mu² − 6mu + 12)),
    // P of degree 4 with the coefficients in c below
    const double c2 = c * c, c3 = c2 * c, c4 = c3 * c;
    const double p4 = 4.0 * (c2 - 3.0 * c + 3.0), p3 = c4 - 4.0 * c3 - 12.0 * c2 + 36.0 * c - 24.0,
                 p2 = -8.0 * c * (c3 - 3.0 * c2 + 3.0), p1 = 24.0 * c2 * (c - 1.0) * (c - 1.0),
                 p0 = -24.0 * c3 * (c - 1.0);
    const cplx P = (((p4 * mu + p3) * mu + p2) * mu + p1) * mu + p0;
    const cplx Q = (mu - 2.0) * ((mu - 6.0) * mu + 12.0);
    *det_m = Q * (r4 * r4) / 12.0;
    *q0 = 12.0 * mu_c * P / Q;
}

extern "C" urq_complex urq_girs_det(const urq_girs *rec, int model, urq_complex u) {
    // model 1 uses the bracket coth_c − u, model 4 the one-term form of the determinant lemma
    if (model != 2 && model != 3) return urq::kNaN;
    const cplx *m = rec->mmat, *n = rec->nmat;
    if (model == 2) {
        // P·M with P = [[1, −1], [−1, 0]]
        const cplx pm0 = m[0] - m[2], pm1 = m[1] - m[3], pm2 = -m[0], pm3 = -m[1];
        const cplx a0 = n[0] - u * pm0, a1 = n[1] - u * pm1, a2 = n[2] - u * pm2, a3 = n[3] - u * pm3;
        return a0 * a3 - a1 * a2;
    }
    cplx p[9], pm[9], a[9];
    for (int i = 0; i < 9; ++i) p[i] = P3[i];
    mat3_mul(p, m, pm);
    for (int i = 0; i < 9; ++i) a[i] = n[i] - u * pm[i];
    return det3(a);
}

extern "C" urq_complex urq_girs_detu(int model, double c, urq_complex u, urq_complex t, urq_girs *rec) {
    urq_girs local;
    if (rec == nullptr) rec = &local;  // the record is a by-product the caller may not want
    urq_girsanov(model, c, t, rec);
    return urq_girs_det(rec, model, u);
}
