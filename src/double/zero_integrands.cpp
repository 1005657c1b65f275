// Zero-start inner integrands of the double integral: at an outer node d the joint law of (B, X),
// X = A + 1/2, at (d, q(d)), q(d) = c0·d + x·sqrt(d) + 1/2, as an inverse Laplace transform in t.
// Model 1: X = J(1)²/2 with J(1) ~ N(0, 1/Lambda) under the tilted law, Lambda = mu·coth mu − c, so the
// log-integrands are closed forms in mu with erf/erfc through the Faddeeva function (series and
// exponential branches of sinh, cosh; erf(y)/y by its Taylor series for |y| < 0.2, where 1 − w(iy)e^(−y²)
// cancels). Models 2–3: X = V²/2 − Y²/2 is a quadratic form in a Gaussian vector; its density at q is a
// K0 of the form's roots times exponentials, phases unwrapped along the contour. The node value places
// the contours of inner_contour.cpp through the node's saddle (found by warm-started Newton steps along a
// segment) and cuts nodes whose saddle-point estimate is below e^(−35). Checked against the single
// integral in test_double_zero.cpp and form against form in test_double_integrands.cpp.
#include "double/inner.h"
#include "double/saddle.h"
#include "double/zero_start.h"
#include "special/special.h"
#include "transform/transform.h"

#include <cmath>
#include <complex>

namespace {

using cd = std::complex<double>;
using urq::kPi;

constexpr double kLogPi = 1.1447298858494002;  // log pi
constexpr double kLog2 = 0.6931471805599453;    // log 2
// The inner sums converge geometrically in the step (analytic integrands in a strip about the contour):
// their error comes from three step sizes, not from the coarser sum's error.
constexpr urq_step_err kGeo = kUrqStepGeometric;

cd faddw(cd z) {
    cd r;
    urq_faddw(&r, &z);
    return r;
}

// Re L(t) of one node, for the saddle searches.
double k1_real(double t, void *user) {
    const cd tt(t, 0.0);
    cd out;
    urq_k1_logterm(1, &tt, &out, user);
    return out.real();
}
double kq_real(double t, void *user) {
    const cd tt(t, 0.0);
    cd out;
    urq_kq_logterm(1, &tt, &out, user);
    return out.real();
}

// The boundary value at d: the caller's function (model 1) or c0·d + x·sqrt(d) + 1/2, and in *dq a bound
// of its rounding error (0 for the caller's function). Where q has real zeros r1, r2 in u = sqrt(d) it is
// formed as c0·(u − r1)·(u − r2): each factor is then exact to the rounding of u and r, which matters at a
// double zero (x = −sqrt(2c0)), where the direct sum of three terms of size 1/2 leaves q ~ (u − r)² with
// an absolute error of 1e-16, relative 1e-5 at 1e-5 from the zero in s.
double boundary_at(const urq_zero_params *p, double d, double x, double *dq = nullptr) {
    if (p->q.model == 1 && p->boundary) {
        if (dq) *dq = 0.0;
        return p->boundary(d, x, p->boundary_user);
    }
    constexpr double eps = 2.220446049250313e-16;
    const double c0 = p->q.c0, u = std::sqrt(d), D = x * x - 2.0 * c0;
    if (c0 != 0.0 && D >= 0.0) {
        // The roots without cancellation: r1 = tq/c0 and r2 = (1/2)/tq, with r1·r2 = 1/(2c0).
        const double tq = -0.5 * (x + std::copysign(std::sqrt(D), x));
        if (tq != 0.0) {
            const double r1 = tq / c0, r2 = 0.5 / tq;
            const double f1 = u - r1, f2 = u - r2;
            if (dq) *dq = 4.0 * eps * std::fabs(c0) * (std::fabs(f2) * (u + std::fabs(r1)) + std::fabs(f1) * (u + std::fabs(r2)));
            return c0 * f1 * f2;
        }
    }
    if (dq) *dq = 4.0 * eps * (std::fabs(c0 * d) + std::fabs(x) * u + 0.5);
    return c0 * d + x * u + 0.5;
}

// The error a rounding dq of q brings to an inner value v that behaves like |q|^(±1/2) or log|q| as q
// tends to 0 (X's density and law near X = q in model 1, the K0 of models 2–3): |v|·dq/(2|q|). Close to a
// zero of q this is what the outer integrator must see: nodes ever closer to the zero carry ever larger
// relative errors, and halving a segment there beyond that noise only adds to the loss. Within the
// rounding of the zero itself (|q| <= dq/2) nothing is known of v but its size.
double rounding_error(double v, double q, double dq) {
    const double aq = std::fabs(q);
    return std::fabs(v) * (2.0 * aq > dq ? dq / (2.0 * aq) : 1.0);
}

// A saddle from the previous record of the same index, or a fresh search without one.
urq_saddle saddle_from(urq_real_fn K, void *user, double d, double bound, const urq_saddle *prev) {
    if (prev) return urq_saddle_newton(K, user, d, bound, prev->theta, prev->sigma);
    return urq_saddle_find(K, user, d, bound);
}

urq_saddle kq_saddle(const urq_zero_params *p, double d, double qf, const urq_saddle *prev) {
    return urq_kq_saddle(p->q.model, p->q.c, p->b2, d, qf, prev);
}

// Model 1: the records of one node at boundary value q > 0 (main form, and forms 1, 2 for the
// distribution function).
void k1_records(const urq_zero_params *p, double d, double q, const urq_node_rec *prev, urq_node_rec *rec) {
    const double c = p->q.c;
    urq_k1_params k{d, c, q, q - c * d, p->q.kind == 1 ? 3 : 0};
    const double top = (c * c + kPi * kPi) / 2.0;  // sinh(mu)/mu vanishes at mu = i·pi
    rec->s[0] = saddle_from(k1_real, &k, d, top, prev ? &prev->s[0] : nullptr);
    if (p->q.kind != 1) {
        for (int f = 1; f <= 2; ++f) {
            k.form = f;
            rec->s[f] = saddle_from(k1_real, &k, d, p->tstar1, prev ? &prev->s[f] : nullptr);
        }
    }
    rec->done = 1;
}

// The saddle-point estimate log(exp(K)/sqrt(2·pi·K'')) of a record (K'' floored at 1e-6·d²).
double saddle_log(const urq_saddle &s, double d) {
    return s.kval - 0.5 * std::log(2.0 * kPi * std::fmax(s.curv, 1e-6 * d * d));
}

// Model 1, distribution function: the saddle-point estimate of P(X > q, B in dd) (form 2) below that of
// P(X <= q, B in dd) (main form).
bool k1_upper_smaller(const urq_saddle *s, double d) { return saddle_log(s[2], d) < saddle_log(s[0], d); }

// One node's inner integral: the variants of the cross-check.
struct Inner {
    const urq_zero_params *p;
    double d, q;
    const urq_saddle *s;  // the node's records (s[0..2] in model 1, s[0] of this side in models 2–3)
};

void k1_variant(int variant, int nsteps, void *user, double *value, double *error) {
    const Inner *in = static_cast<const Inner *>(user);
    const double d = in->d, q = in->q, c = in->p->q.c;
    urq_k1_params k{d, c, q, q - c * d, in->p->q.kind == 1 ? 3 : 0};
    const urq_saddle &s0 = in->s[0];
    double vtx;
    if (variant == 1) {
        urq_path_saddle(urq_k1_logterm, &k, d, s0.theta, s0.sigma / 2.0, nsteps, 0, value, error, kGeo);
    } else if (variant == 2) {
        urq_path_muline(urq_k1_logterm, &k, d, q, s0.theta, s0.sigma, nsteps, c, 0, 0, value, error, &vtx, kGeo);
    } else {
        // P(X <= q, B in dd) = the law of B − P(X > q, B in dd).
        double v1, e1, v2, e2;
        k.form = 1;
        urq_path_saddle(urq_k1_logterm, &k, d, in->s[1].theta, in->s[1].sigma / 2.0, nsteps, 0, &v1, &e1, kGeo);
        k.form = 2;
        urq_path_muline(urq_k1_logterm, &k, d, q, in->s[2].theta, in->s[2].sigma, nsteps, c, 0, 0, &v2, &e2,
                        &vtx, kGeo);
        *value = v1 - v2;
        *error = e1 + e2;
    }
}

// exp(Re L(0)): the residue at t = 0 of exp(L)/t, the density of X at q.
double kq_residue(const urq_kq_params *k) {
    const cd z(0.0, 0.0);
    cd out;
    urq_kq_logterm(1, &z, &out, const_cast<urq_kq_params *>(k));
    return std::exp(out.real());
}

void kq_variant(int variant, int nsteps, void *user, double *value, double *error) {
    const Inner *in = static_cast<const Inner *>(user);
    const urq_zero_params *p = in->p;
    const double d = in->d;
    urq_kq_params k{d, p->q.c, in->q, p->q.model};
    const urq_saddle &s = in->s[0];
    const bool cdf = p->q.kind != 1;
    double vertex;
    if (variant == 1) {
        vertex = s.theta;
        if (cdf) {
            // Keep the vertex of the 1/t contour away from the pole at t = 0.
            const double tt = std::fabs(s.theta) >= s.sigma ? s.theta : (s.theta < 0.0 ? -s.sigma : s.sigma);
            vertex = std::fmin(p->b2 - s.sigma / 2.0, tt);
        }
        urq_path_saddle(urq_kq_logterm, &k, d, vertex, s.sigma / 2.0, nsteps, cdf, value, error, kGeo);
    } else {
        urq_path_muline(urq_kq_logterm, &k, d, in->q, s.theta, s.sigma, nsteps, p->q.c, cdf, cdf, value, error,
                        &vertex, kGeo);
    }
    if (cdf && vertex < 0.0) *value += kq_residue(&k);
}

// Models 2–3, one side (q' of q): value and error of Phi or p before the factor f.
void kq_side(const urq_zero_params *p, double d, double qf, const urq_saddle &s, double *value, double *error) {
    const double ell = saddle_log(s, d);
    if (p->q.kind == 1) {
        if (1.5 * std::log(d) + ell < -35.0) {
            *value = 0.0;
            *error = 0.0;
            return;
        }
    } else if (std::log(d) + std::log(std::fabs(p->q.c) + 1.0 + std::fabs(qf) / d) -
                   std::log(std::fmax(std::fabs(s.theta), s.sigma)) + ell <
               -35.0) {
        // The contour integral is negligible; below t = 0 the residue remains.
        urq_kq_params k{d, p->q.c, qf, p->q.model};
        *value = s.theta >= 0.0 ? 0.0 : kq_residue(&k);
        *error = 0.0;
        return;
    }
    Inner in{p, d, qf, &s};
    if (p->verified) {
        urq_verify_inner(kq_variant, &in, 2, p->ninner, value, error, 1);
    } else {
        const int order[2] = {2, 1};
        urq_inner_best(kq_variant, &in, order, 2, p->ninner, value, error);
    }
}

}  // namespace

urq_saddle urq_kq_saddle(int model, double c, double b2, double d, double qf, const urq_saddle *prev) {
    // The saddle below b2, kept at least 1/d below it (the form's validity ends at b2).
    urq_kq_params k{d, c, qf, model};
    urq_saddle s = saddle_from(kq_real, &k, d, b2, prev);
    if (s.theta > b2 - 1.0 / d) {
        const double t = b2 - 1.0 / d;
        s = {t, 1.0 / d, d * d, kq_real(t, &k)};
    }
    return s;
}

urq_saddle urq_k1_saddle(double c, double d, double q, int form, double bound, const urq_saddle *prev) {
    urq_k1_params k{d, c, q, q - c * d, form};
    return saddle_from(k1_real, &k, d, bound, prev);
}

double urq_floor_q(double q, double c) {
    // The K0 form has log|q| singularities: a boundary value too close to 0 is moved to ±h.
    const double h = c < -20.0 ? 5.551115123125783e-17 : 1e-200;  // 2^-54 far below the unit root
    if (std::fabs(q) < h) return q < 0.0 ? -h : h;
    return q;
}

void urq_k1_logterm(int m, const urq_complex *t, urq_complex *out, void *params) {
    const urq_k1_params *k = static_cast<const urq_k1_params *>(params);
    const double c = k->c, d = k->d, q = k->q, kap = k->kappa;
    cd rho_prev;
    for (int i = 0; i < m; ++i) {
        const cd ti = t[i];
        const cd mu = std::sqrt(cd(c * c, 0.0) - 2.0 * ti);
        const cd delta = c > 0.0 ? -2.0 * ti / (c + mu) : mu - c;
        cd L0, eta;
        if (std::abs(mu) < 1.0) {
            // sinh(mu)/mu and cosh mu by 15 terms of their series in mu² (error below 1e-30 for |mu| < 1).
            const cd w = mu * mu;
            cd S(0.0, 0.0), H(0.0, 0.0), termS(1.0, 0.0), termH(1.0, 0.0);
            for (int j = 0; j <= 14; ++j) {
                S += termS;
                H += termH;
                termS *= w / ((2.0 * j + 2.0) * (2.0 * j + 3.0));
                termH *= w / ((2.0 * j + 1.0) * (2.0 * j + 2.0));
            }
            L0 = -0.5 * std::log(S);
            eta = H / S - mu;
        } else {
            // With E = e^(−2mu): mu·coth mu − mu = 2·mu·E/(1 − E), log(sinh(mu)/mu) = mu + log((1 − E)/2) −
            // log mu, free of overflow for large Re mu.
            const cd E = std::exp(-2.0 * mu);
            eta = 2.0 * mu * E / (1.0 - E);
            L0 = 0.5 * (std::log(mu) - mu - std::log((1.0 - E) / 2.0));
        }
        const cd Lam = delta + eta;
        // −q·Lambda − t·d, written without the cancellation of its two large terms.
        const cd quad = -kap * Lam - d * c * eta + (d / 2.0) * delta * delta;
        cd L;
        if (k->form == 1 || k->form == 2) {
            cd rho = std::sqrt(Lam);
            if (i > 0 && (std::conj(rho_prev) * rho).real() < 0.0) rho = -rho;
            rho_prev = rho;
            if (k->form == 1) {
                L = -c / 2.0 + L0 - std::log(rho) + (d / 2.0) * delta * (mu + c);
            } else {
                // erfc(sqrt(q·Lambda)) = e^(−q·Lambda)·w(i·sqrt(q)·rho)
                L = -c / 2.0 + L0 - std::log(rho) + std::log(faddw(cd(0.0, 1.0) * std::sqrt(q) * rho)) + quad;
            }
        } else if (k->form == 3) {
            L = -0.5 * std::log(kPi * q) + quad - c / 2.0 + L0;
        } else {
            const cd z = q * Lam;
            const cd y = std::sqrt(z);
            if (z.real() > 2.0) {
                // erf(y) = 1 − w(iy)·e^(−y²)
                L = -c / 2.0 + L0 + (d / 2.0) * delta * (mu + c) + 0.5 * std::log(q) - std::log(y) +
                    std::log(1.0 - faddw(cd(0.0, 1.0) * y) * std::exp(-z));
            } else {
                cd T;
                if (std::abs(y) < 0.2) {
                    // erf(y)/y = (2/sqrt(pi))·Σ (−y²)^j/(j!·(2j + 1)), 21 terms (|y²| < 0.04: far below 1e-16)
                    cd s(0.0, 0.0), term(1.0, 0.0);
                    const cd my2 = -z;
                    for (int j = 0; j <= 20; ++j) {
                        s += term / (2.0 * j + 1.0);
                        term *= my2 / (j + 1.0);
                    }
                    T = z + std::log(urq::kTwoOverSqrtPi * s);
                } else {
                    T = std::log((std::exp(z) - faddw(cd(0.0, 1.0) * y)) / y);
                }
                L = 0.5 * std::log(q) - c / 2.0 + L0 + quad + T;
            }
        }
        out[i] = L;
    }
}

void urq_kq_logterm(int m, const urq_complex *t, urq_complex *out, void *params) {
    const urq_kq_params *k = static_cast<const urq_kq_params *>(params);
    const double c = k->c, d = k->d, q = k->q, aq = std::fabs(q);
    double ph1 = 0.0, ph2 = 0.0;
    cd q1, q2;
    urq::quad_terms(k->model, c, &q1, &q2);
    const cd l2 = std::log(-q2);
    for (int i = 0; i < m; ++i) {
        // Only mu, det M, log cosh mu and q0 vary with t. Far out (Re mu >= kFarMu: the deep tails, where
        // the saddles lie at −t of 1e6, and the ends of every contour) they are closed forms in mu, and the
        // Girsanov record's matrices are not formed: log cosh mu = mu − log 2 to e^(−80).
        const cd mu = std::sqrt(cd(c * c, 0.0) - 2.0 * t[i]);
        cd mu_c = c > 0.0 ? -2.0 * t[i] / (mu + c) : mu - c, det_m, q0, lcosh;
        if (urq::far_form(c, mu, mu_c)) {
            urq::far_quadratic(k->model, c, mu, mu_c, &det_m, &q0);
            lcosh = mu - kLog2;
        } else {
            urq_girs G;
            urq_girsanov(k->model, c, t[i], &G);
            mu_c = G.mu_c;
            det_m = G.det_m;
            q0 = G.q0;
            lcosh = G.lcosh;
        }
        const cd l1 = std::log(det_m) + lcosh;
        const cd s = std::sqrt(q1 * q1 - 4.0 * q0 * q2);
        const cd z1 = aq * s / (-2.0 * q2);
        // (|q|·s − q·q1)/(2·q2), each sign in the form without cancellation
        const cd z2 = q >= 0.0 ? -2.0 * q * q0 / (q1 + s) : aq * (q1 + s) / (2.0 * q2);
        if (i == 0) {
            ph1 = l1.imag();
            ph2 = l2.imag();
        } else {
            ph1 = urq::phase_next(l1.imag(), ph1);
            ph2 = urq::phase_next(l2.imag(), ph2);
        }
        const cd K0x = urq_k0scaled(z1);
        const cd L = std::log(K0x) + (d / 2.0) * (c + mu) * mu_c - c / 2.0 - 0.5 * l1.real() - kLogPi -
                     0.5 * l2.real() + z2;
        out[i] = L - cd(0.0, 0.5 * ph1 + 0.5 * ph2);
    }
}

void urq_node_saddles(const urq_zero_params *p, int count, const double *node, const int *point,
                      urq_node_rec *recs) {
    const urq_node_rec *prev = nullptr;
    for (int j = 0; j < count; ++j) {
        const double d = node[j], x = p->x[point[j]];
        const double q = boundary_at(p, d, x);
        urq_node_rec &r = recs[j];
        r.done = 0;
        if (p->q.model == 1) {
            if (!(q > 0.0)) continue;  // X >= 0: nothing to integrate, no record
            k1_records(p, d, q, prev, &r);
        } else {
            r.s[0] = kq_saddle(p, d, urq_floor_q(q, p->q.c), prev ? &prev->s[0] : nullptr);
            if (p->two_sided) r.s[1] = kq_saddle(p, d, urq_floor_q(-q, p->q.c), prev ? &prev->s[1] : nullptr);
            r.done = 1;
        }
        prev = &r;
    }
}

void urq_node_value(const urq_zero_params *p, double d, double x, urq_node_rec *rec, double *value,
                    double *error) {
    double dq;
    const double q = boundary_at(p, d, x, &dq);
    if (p->q.model == 1) {
        if (!(q > 0.0)) {
            *value = 0.0;
            *error = 0.0;
            return;
        }
        if (!rec->done) k1_records(p, d, q, nullptr, rec);
        const double ell = saddle_log(rec->s[0], d);
        if (ell + (p->q.kind == 1 ? 1.5 : 1.0) * std::log(d) < -35.0) {
            *value = 0.0;
            *error = 0.0;
            return;
        }
        Inner in{p, d, q, rec->s};
        double v, e;
        if (p->verified) {
            urq_verify_inner(k1_variant, &in, p->q.kind == 1 ? 2 : 3, p->ninner, &v, &e, 1);
        } else {
            // P(X <= q) above one half: the law of B less P(X > q). The contour of P(X <= q) alone sits
            // at the saddle of the whole integrand, which near t*_1 (where erf(sqrt(q·Lambda))/sqrt(Lambda)
            // turns over on the scale 1/q) it does not resolve: in the right tail of c0 > 0 and c >= 0 its
            // sums are off by up to 1e-2. The two pieces of the complement each have a smooth saddle.
            const bool upper = p->q.kind != 1 && k1_upper_smaller(rec->s, d);
            const int order3[3] = {3, 2, 1}, order2[3] = {2, 1, 3};
            urq_inner_best(k1_variant, &in, upper ? order3 : order2, p->q.kind == 1 ? 2 : 3, p->ninner, &v, &e);
        }
        const double f = p->q.kind == 1 ? std::sqrt(d) : 1.0;
        *value = v * f;
        *error = (e + rounding_error(v, q, dq)) * f;
        return;
    }
    if (!rec->done) {
        rec->s[0] = kq_saddle(p, d, urq_floor_q(q, p->q.c), nullptr);
        if (p->two_sided) rec->s[1] = kq_saddle(p, d, urq_floor_q(-q, p->q.c), nullptr);
        rec->done = 1;
    }
    double v, e;
    kq_side(p, d, urq_floor_q(q, p->q.c), rec->s[0], &v, &e);
    if (p->two_sided) {
        double v2, e2;
        kq_side(p, d, urq_floor_q(-q, p->q.c), rec->s[1], &v2, &e2);
        v += v2;
        e += e2;
    }
    // p(d, q)·dq/dx = sqrt(d) for the density, Phi(d, q(d))·q'(d) for the distribution function.
    const double f = p->q.kind == 1 ? std::sqrt(d) : p->q.c0 + x / (2.0 * std::sqrt(d));
    *value = v * f;
    *error = (e + rounding_error(v, urq_floor_q(q, p->q.c), dq)) * std::fabs(f);
}
