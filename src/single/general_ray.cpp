// The unbounded last interval [u0, inf) of the general inner integral, u0 = 0 or the last breakpoint. With
// z = u − u0 the exponent is −t·u0² − w·Q(u0) − Bc·z − A·z² (A = t + c0·w, Bc = 2·u0·A + x·w): a Gaussian
// in z whose steepest-descent direction is ρ = exp(−i·arg(A)/2). From u = 0 or a zero of Q the piece is
// the Gaussian sum along its saddle or descent path when the linear term dominates or turns fast, else one
// straight ray along ρ; from the vertex of Q it is one ray along ρ with nodes that follow the Gaussian.
// Every path ends where the integrand has fallen by e^(−60) relative to its start.
#include "single/single.h"
#include "special/special.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

using cd = std::complex<double>;

struct TailCtx {
    const urq_inner_ctx *k;
    double u0;
    cd A, Bc, rho, beta;
    double absA;
};

// The reduced integrand g̃(z) = ĝ(Q(u0 + z))·J(u0 + z) for the Gaussian sum.
cd tail_reduced(cd z, void *p) {
    const TailCtx &c = *static_cast<const TailCtx *>(p);
    return urq_inner_reduced(c.k, z, c.u0);
}

// exp(−|A|·s² − β·s)·g̃(ρ·s)·ρ along the ray z = ρ·s.
cd tail_ray(double s, void *p) {
    const TailCtx &c = *static_cast<const TailCtx *>(p);
    return std::exp(-c.absA * s * s - c.beta * s) * urq_inner_reduced(c.k, c.rho * s, c.u0) * c.rho;
}

// The Gaussian log −|A|·s² − β·s of the vertex ray.
cd vertex_log(double s, const void *p) {
    const TailCtx &c = *static_cast<const TailCtx *>(p);
    return -c.absA * s * s - c.beta * s;
}

}  // namespace

urq_complex urq_tail_int(const urq_inner_ctx *k, double u0) {
    const urq_quad_info &q = *k->quad;
    TailCtx c;
    c.k = k;
    c.u0 = u0;
    c.A = k->t + k->c0 * k->w;
    c.Bc = 2.0 * u0 * c.A + k->x * k->w;
    c.rho = urq::half_turn(c.A);
    c.absA = std::abs(c.A);
    c.beta = c.Bc * c.rho;
    // λ(u0) = −t·u0² − w·Q(u0): the exponent at the start (Q(u0) = 0 at a zero, exactly).
    const cd e0 = std::exp(urq_inner_logf(k, 0.0, u0));

    const bool vertex = q.count > 0 && u0 > 0 && !q.is_root[q.count - 1];
    const bool at_zero = q.count > 0 && u0 > 0 && q.is_root[q.count - 1];
    // Step scale: the linear term's and the quadratic term's reach in units of κ = 1/(|ξ| + 2), ξ the
    // root scale of g, and a fraction of the distance to the nearest zero of Q.
    const cd xi = k->sel == 1 ? k->r1 : 0.5 * (k->r2 - k->r1);
    const double kappa = 1.0 / (std::abs(xi) + 2.0);
    double h0 = kappa / std::max(std::fabs(2.0 * k->c0 * u0 + k->x), 1e-300);
    if (k->c0 != 0.0) h0 = std::min(std::sqrt(kappa / std::fabs(k->c0)), h0);
    h0 = std::min(q.minabs / 16.0, h0);
    int map = 1;
    if (at_zero) {
        map = 4;
        h0 = std::min(q.width[q.count - 1] / 16.0, h0);
    }
    const int nf = k->nodefac;
    TailCtx *ud = &c;

    if (vertex) {
        const double rb = c.beta.real();
        const double L = (std::sqrt(4.0 * 60.0 * c.absA + rb * rb) - rb) / (2.0 * c.absA);
        urq_node_list nl;
        if (!urq_nodes_adapt(vertex_log, ud, L, std::min(q.width[q.count - 1], L / 8.0), 1, 48, nf, &nl))
            return urq::nan_c();
        cd s = 0.0;
        for (size_t i = 0; i < nl.s.size(); ++i) {
            const double v = nl.s[i];
            s += std::exp(-c.absA * v * v - c.beta * v) * urq_inner_reduced(k, c.rho * v, u0) * nl.w[i];
        }
        return e0 * c.rho * s;
    }

    const double br = std::max(-c.beta.real(), 0.0);
    cd res;
    bool gauss = br * br / (4.0 * c.absA) > 2.0;
    double L = std::sqrt(60.0 / c.absA);
    if (!gauss && 150.0 < L * std::fabs(c.beta.imag())) gauss = true;
    if (gauss) {
        // ∫_0^∞ exp(−A·z² − Bc·z)·g̃(z) dz along the saddle path when the saddle −Bc/(2A) lies ahead
        // (Re β < 0), else along the descent path from u0. The saddle path behind the start would run
        // back over the interval before u0, through the other zero of Q and its branch cut (an error of
        // the order of the value itself), so the choice is made here and not by the integrator's own
        // rule, which also takes the saddle path for |arg β| > π/4.
        urq_gaussexp_nf(&res, tail_reduced, ud, &c.A, 1.0, &c.Bc, h0, c.beta.real() < 0 ? 1 : 2, map, nf);
    } else {
        if (c.beta.real() > 0) L = std::min(L, 60.0 / c.beta.real());
        urq_rayint_nf(&res, tail_ray, ud, L, h0, 48, 32, map, std::fabs(c.beta.imag()), nf);
    }
    return e0 * res;
}
