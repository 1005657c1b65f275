// G = ∫_0^∞ exp(−E(rho))·phi(rho) d rho, E(rho) = t·rho²/x² + Q·rho, along a path on which exp(−E) neither
// oscillates wildly nor grows, cut where it falls to e^(−60): the saddle path (segment from 0 to the saddle
// alpha = −x²Q/(2t), E = beta·λ(2 − λ), then the descent ray alpha + mu·exp(−i·arg(t)/2)) or the path from 0
// on which E = b² is real, b = o·sinh(s). The automatic choice keeps the latter to |arg(Q·e)| <= pi/4, and
// to the half plane Re(Q·e) > 0 once |beta| >= 240 (large x, where the saddle path turns ~x² radians).
// With phi ≡ 1 it matches the closed form with erfc within 1e-13 relative on each path where it applies, and in
// mode 0 all around Q within 2.6e-13 (test_special_ray).
#include "special/special.h"

#include <algorithm>
#include <cmath>

namespace {

typedef std::complex<double> cd;

constexpr double kSqrt60 = 7.745966692414834;  // b² runs up to 60
constexpr double kFarBranch = 240.0;           // |beta| beyond which the descent path has no branch point near

struct SaddleCtx {
    urq_gauss_fn phi;
    void *ud;
    cd alpha, beta, e;
    double tx;  // |t|/x²
};

// On rho = λ·alpha: exp(−beta·λ(2 − λ))·phi(λ·alpha)·alpha.
cd segment_fn(double lam, void *p) {
    const SaddleCtx *c = static_cast<const SaddleCtx *>(p);
    return c->alpha * std::exp(-c->beta * (lam * (2.0 - lam))) * c->phi(lam * c->alpha, c->ud);
}

// On rho = alpha + mu·e, E = beta + |t|·mu²/x² (t·e² = |t|).
cd saddle_ray_fn(double mu, void *p) {
    const SaddleCtx *c = static_cast<const SaddleCtx *>(p);
    return c->e * std::exp(-c->beta - c->tx * mu * mu) * c->phi(c->alpha + mu * c->e, c->ud);
}

struct DescentCtx {
    urq_gauss_fn phi;
    void *ud;
    cd Q, k;  // k = 4t/(Q²x²)
    double o;
};

// E(rho(b)) = b² for rho(b) = 2b²/(Q·(1 + w)), w = sqrt(1 + k·b²) (the root of E = b² that leaves 0,
// written without the cancellation of (w − 1)); drho/db = 2b/(Q·w); b = o·sinh(s).
cd descent_fn(double s, void *p) {
    const DescentCtx *c = static_cast<const DescentCtx *>(p);
    const double b = c->o * std::sinh(s);
    const double b2 = b * b;
    const cd w = std::sqrt(1.0 + c->k * b2);
    const cd rho = 2.0 * b2 / (c->Q * (1.0 + w));
    return (2.0 * b * std::exp(-b2) * c->o * std::cosh(s)) * c->phi(rho, c->ud) / (c->Q * w);
}

}  // namespace

urq_complex *urq_gaussexp_nf(urq_complex *res, urq_gauss_fn phi, void *ud, const urq_complex *tp, double x,
                             const urq_complex *Qp, double F, int mode, int p, int nodefac) {
    const cd t = *tp, Q = *Qp;
    const double at = std::abs(t);
    const cd e = urq::half_turn(t);
    const bool q_zero = Q.real() == 0.0 && Q.imag() == 0.0;
    // Automatic choice (mode 0) by q = Q·e, with beta = −x²·q²/(4|t|). The descent path meets the branch
    // point of w (b² = beta, the saddle) when beta is real and below 60, i.e. as arg q -> ±pi/2, and there
    // its Jacobian 1/w is nearly singular: within ~25 degrees of that line a fixed rule loses from 1e-8 to
    // all digits. So it is kept to the sector |arg q| <= pi/4, where |1 − b²/beta| >= 1 along the whole
    // path; outside it Re beta >= 0 or the saddle dominates, and the saddle path has no cancellation.
    // Without a linear term the descent parametrisation divides by Q; the saddle path (saddle at 0, only
    // the ray) is then exact, so it is taken whatever the mode.
    //
    // For Re q > 0 the descent path ends in the valley of the Gaussian that the real axis reaches, so it is
    // a valid contour for every arg q; when |beta| >= 240 the branch point lies beyond four times the end
    // b² = 60 of the path, |1 − b²/beta| >= 3/4 and the Jacobian stays smooth. That is the regime of large
    // x, where the saddle path would have to resolve 2|Im beta| ~ x² radians on its segment (a runaway
    // request, NaN, at x = 1000): the descent path is then taken for the whole half plane Re q > 0.
    const cd q = Q * e;
    const bool far_branch = q.real() > 0.0 && x * x * std::norm(q) >= 4.0 * kFarBranch * at;
    const bool saddle =
        q_zero || mode == 1 || (mode == 0 && q.real() < std::fabs(q.imag()) && !far_branch);
    if (saddle) {
        const double x2 = x * x;
        SaddleCtx c{phi, ud, -x2 * Q / (2.0 * t), -x2 * Q * Q / (4.0 * t), e, at / x2};
        const double a = std::min(F / std::abs(c.alpha), 1.0 / (2.0 * std::abs(c.beta) + 1.0));
        const double nu = 2.0 * std::fabs(c.beta.imag());
        cd g(0.0, 0.0);
        const double rb = c.beta.real();
        if (rb > 60.0) {
            // exp(−E) is already e^(−60) on the segment at λ(2 − λ) = 60/Re beta, before the saddle:
            // λ = 1 − sqrt(1 − 60/Re beta), written as 60/Re beta / (1 + sqrt(1 − 60/Re beta)).
            const double r = 60.0 / rb;
            urq_rayint_nf(&g, segment_fn, &c, r / (1.0 + std::sqrt(1.0 - r)), a, 48, 32, p, nu, nodefac);
        } else {
            if (!q_zero) urq_rayint_nf(&g, segment_fn, &c, 1.0, a, 48, 32, p, nu, nodefac);
            cd ray;
            urq_rayint_nf(&ray, saddle_ray_fn, &c, x * std::sqrt(60.0 / at), F, 48, 32, 1, 0.0, nodefac);
            g += ray;
        }
        *res = g;
        return res;
    }
    DescentCtx c{phi, ud, Q, 4.0 * t / (Q * Q * (x * x)), 0.0};
    const double aq = std::abs(Q);
    // The Jacobian 1/w turns from 1 to ~1/b at b ~ x|Q|/(2·sqrt|t|); o follows that scale down to 1e-4. Far
    // below the floor the turn is narrower than the first nodes (relative error 2e-8 at x|Q|/(2·sqrt|t|) =
    // 8e-8), but a straight ray is refused by urq_ray_ok only when x|Q|/(2·sqrt|t|) > sqrt 2, where this
    // path is accurate to ~1e-12.
    c.o = std::max(std::min({x * aq / (2.0 * std::sqrt(at)), std::sqrt(aq * F), 1.0}) / 2.0, 1e-4);
    const double rmax = std::asinh(kSqrt60 / c.o);
    cd g;
    if (p == 1) {
        urq_gl_panel(&g, descent_fn, &c, 0.0, rmax,
                     static_cast<int>(16.0 * std::ceil(std::ceil(13.0 * rmax) / 16.0)), 1, nodefac);
    } else {
        urq_gl_panel(&g, descent_fn, &c, 0.0, std::min(rmax, 1.0), 32, p, nodefac);
        if (rmax > 1.0) {
            cd more;
            urq_gl_panel(&more, descent_fn, &c, 1.0, rmax,
                         static_cast<int>(16.0 * std::ceil(std::ceil(13.0 * (rmax - 1.0)) / 16.0)), 1, nodefac);
            g += more;
        }
    }
    *res = g;
    return res;
}

extern "C" urq_complex *urq_gaussexp(urq_complex *res, urq_gauss_fn phi, void *ud, const urq_complex *t,
                                     double x, const urq_complex *Q, double F, int mode, int p) {
    if (res == nullptr) return res;
    if (phi == nullptr || t == nullptr || Q == nullptr) {
        *res = urq::nan_c();
        return res;
    }
    return urq_gaussexp_nf(res, phi, ud, t, x, Q, F, mode, p, URQ_NODEFAC);
}
