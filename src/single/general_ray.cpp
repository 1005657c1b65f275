// The unbounded last interval [u0, inf) of the general inner integral, u0 = 0 or the last breakpoint. With
// z = u − u0 the exponent is −t·u0² − w·Q(u0) − Bc·z − A·z² (A = t + c0·w, Bc = 2·u0·A + x·w): a Gaussian
// in z whose steepest-descent direction is ρ = exp(−i·arg(A)/2). From u = 0 or a zero of Q the piece is
// the Gaussian sum along its saddle or descent path when the linear term dominates or turns fast, else one
// straight ray along ρ; from the vertex of Q it is one ray along ρ with nodes that follow the Gaussian.
// Every path ends where the integrand has fallen by e^(−60) relative to its start.
#include "single/general.h"
#include "single/start.h"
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
    cd loge0;  // −t·u0² − w·Q(u0), the exponent at the start without the start's log χ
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


// ---- with a start record: paths through the saddle of the integrand ----

// μ(z) = λ(u0 + z) − log E0: the Gaussian in z plus log χ of the start.
cd mu_of(const TailCtx &c, cd z) { return urq_inner_logf(c.k, z, c.u0) - c.loge0; }

// A straight path z = z0 + s·dir, s >= 0, and its log relative to its start.
struct LegCtx {
    const TailCtx *c;
    cd z0, dir, m0;
};

cd leg_log(double s, const void *p) {
    const LegCtx &l = *static_cast<const LegCtx *>(p);
    return mu_of(*l.c, l.z0 + s * l.dir) - l.m0;
}

// Σ f(u0 + z0 + s·dir)/E0·ω over the nodes of one leg of length len (dir included); false when the
// rule is not available.
bool leg_sum(const TailCtx &c, cd z0, cd dir, double len, double first, int map, cd *sum, long *nodes) {
    LegCtx l{&c, z0, dir, mu_of(c, z0)};
    urq_node_list nl;
    if (!urq_nodes_adapt(leg_log, &l, len, first, map, 48, c.k->nodefac, &nl)) return false;
    cd s = 0.0;
    for (size_t i = 0; i < nl.s.size(); ++i) s += urq_inner_f_rel(c.k, z0 + nl.s[i] * dir, c.u0, c.loge0) * nl.w[i];
    *sum = s * dir;
    *nodes = static_cast<long>(nl.s.size());
    return true;
}

// λ″ by central differences with the real step 1e-6·|z|.
cd second(const TailCtx &c, cd z) {
    const double h = 1e-6 * std::abs(z);
    return (urq_inner_slope(c.k, z + h, c.u0) - urq_inner_slope(c.k, z - h, c.u0)) / (2.0 * h);
}

cd start_tail(const TailCtx &c, double h, int map) {
    const double absA = c.absA, rb = c.beta.real();
    const cd m0 = mu_of(c, 0.0);
    cd total = 0.0;
    long nodes = 0;
    if (std::max(-rb, 0.0) * std::max(-rb, 0.0) / (4.0 * absA) > 2.0) {
        // The Gaussian's saddle lies well ahead: segment to it, then the ray of steepest descent.
        const cd zs = -c.Bc / (2.0 * c.A);
        const double az = std::abs(zs);
        cd s1, s2;
        if (!leg_sum(c, 0.0, zs, 1.0, std::min(h / az, 1.0 / 8.0), map, &s1, &nodes)) return urq::nan_c();
        double L = std::sqrt(60.0 / absA);
        const cd ms = mu_of(c, zs);
        for (int i = 0; i < 60 && !((mu_of(c, zs + c.rho * L) - ms).real() < -60.0); ++i) L *= 1.5;
        if (!leg_sum(c, zs, c.rho, L, std::min(h, L / 8.0), 1, &s2, &nodes)) return urq::nan_c();
        return s1 + s2;
    }
    double L = (std::sqrt(rb * rb + 240.0 * absA) - rb) / (2.0 * absA);
    for (int i = 0; i < 60 && !((mu_of(c, c.rho * L) - m0).real() < -60.0); ++i) L *= 1.5;
    // The cosh factor may lift the integrand into a bump on the real axis beyond u0.
    double M = -urq::kInf, sM = L;
    for (int l = -80; l <= 0; ++l) {
        const double sl = std::pow(1.25, l) * L;
        const double v = mu_of(c, sl).real();
        if (v > M) {
            M = v;
            sM = sl;
        }
    }
    const double mu0 = m0.real();
    auto single_ray = [&]() -> cd {
        cd s;
        long n = 0;
        if (!leg_sum(c, 0.0, c.rho, L, std::min(h, L / 8.0), map, &s, &n)) return urq::nan_c();
        URQ_NCG_RAY.fetch_add(static_cast<int>(std::min<long>(n, 1L << 30)), std::memory_order_relaxed);
        return s;
    };
    if (M - mu0 <= 2.0) return single_ray();

    // Real Newton on Re λ′ from the top of the bump, then complex Newton on λ′.
    double sr = sM;
    for (int it = 0; it < 20; ++it) {
        const double d = 1e-6 * sr;
        const double g = urq_inner_slope(c.k, sr, c.u0).real();
        const double gp = (urq_inner_slope(c.k, sr + d, c.u0).real() - urq_inner_slope(c.k, sr - d, c.u0).real()) /
                          (2.0 * d);
        if (!(gp < 0)) break;
        const double next = sr - g / gp;
        if (!(next > sM / 1.25 && next < 1.25 * sM)) break;
        const double step = std::fabs(next - sr);
        sr = next;
        if (step < 1e-10 * sr) break;
    }
    cd z = sr;
    for (int it = 0; it < 30; ++it) {
        const cd g = urq_inner_slope(c.k, z, c.u0), g2 = second(c, z);
        cd step = -g / g2;
        const double az = std::abs(z);
        if (std::abs(step) > az) step *= az / std::abs(step);
        z += step;
        if (std::abs(step) < 1e-10 * std::abs(z)) break;
    }
    const double mr = mu_of(c, sr).real();
    const double mz = mu_of(c, z).real();
    const bool ok = std::isfinite(z.real()) && std::isfinite(z.imag()) && z.real() > 0 && mz > mu0 + 1.0 &&
                    mz <= std::max(M, mr) + 1.0 && std::fabs(z.imag()) <= 0.5 * z.real();
    if (!ok) {
        if (M - mu0 > 10.0) z = sr;
        else return single_ray();
    }
    const double az = std::abs(z);
    cd seg;
    if (!leg_sum(c, 0.0, z, 1.0, std::min(h / az, 1.0 / 8.0), map, &seg, &nodes)) return urq::nan_c();
    total = seg;
    // Legs of steepest descent from the saddle.
    const cd g2 = second(c, z);
    cd dir = g2 == 0.0 ? cd(1.0, 0.0) : std::exp(cd(0.0, 0.5 * (urq::kPi - std::arg(g2))));
    if (dir.real() < 0) dir = -dir;
    const double mtop = mu_of(c, z).real();
    cd at = z;
    for (int leg = 0; leg < 16; ++leg) {
        const double m_start = mu_of(c, at).real();
        double len = 0.001 * az, prev = m_start;
        for (int i = 0; i < 200; ++i) {
            const double m = mu_of(c, at + len * dir).real();
            if (m < m_start - 60.0) break;
            if (m > prev) {
                if (i > 0) len /= 1.4;
                break;
            }
            if (len > 10.0 * L) break;
            prev = m;
            len *= 1.4;
        }
        cd s;
        if (!leg_sum(c, at, dir, len, std::min(h, len / 8.0), 1, &s, &nodes)) return urq::nan_c();
        total += s;
        at += len * dir;
        if (mu_of(c, at).real() < mtop - 60.0) break;
        const cd g = urq_inner_slope(c.k, at, c.u0);
        if (g == 0.0) break;
        dir = -std::conj(g) / std::abs(g);
    }
    return total;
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
    c.loge0 = urq_inner_logf(k, 0.0, u0) - urq_start_logcosh(k->start, urq_inner_quad(k, 0.0, u0), k->sgn, k->r1, k->r2);
    const cd e0 = std::exp(c.loge0);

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
    if (k->start != nullptr) return e0 * start_tail(c, vertex ? q.width[q.count - 1] : h0, map);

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
    // A fast phase alone hands the piece to the Gaussian sum, except when another zero of Q lies within
    // the Gaussian's reach behind u0 (two zeros closer than min(L, 60/|β|), or merged into a double zero):
    // the sum's descent path then passes that branch point within a few of its own steps and loses 3 to
    // 4 digits (DT, c0 = 2, x = −2.0001: 2e-8 in the density, changing with the node factor), while the
    // ray keeps the quartic first panel at u0 and follows the phase with its own frequency.
    const bool near_zero = at_zero && (q.merged || q.width[q.count - 1] < std::min(L, 60.0 / std::abs(c.beta)));
    if (!gauss && !near_zero && 150.0 < L * std::fabs(c.beta.imag())) gauss = true;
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
