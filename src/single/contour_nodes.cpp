// The inner integral of the contour method at one node t of the contour. The inversion over the numerator
// is split by the sign of Q(u) = c0·u² + x·u + 1/2: on the intervals of list A (Q > 0) the u-moments
// decay as Re w → +∞, on list B (Q < 0) as Re w → −∞, so each list has its own line Re w = sigma between
// the branch points r1 < r2 of the transform, and the line is folded into a hairpin around the cut that
// leaves r2 to the right (A) or r1 to the left (B): a vertical segment of half-height m' = |Re r − sigma|
// and two horizontal rays, on which the integrand decays like a power of 1/w times exp(−w·Q). sigma
// minimises an estimate of the integrand's largest log-magnitude on the hairpin (plus a penalty for
// nearby singular points, weighted differently on the two levels), so that the sums do not cancel. The
// segment is cut at the heights of the other singular points and integrated with panels growing by 3 away
// from them; each ray with panels growing by 3 from the line up to its decay length, then one mapped tail.
#include <algorithm>
#include <cmath>
#include <complex>

#include "single/contour.h"
#include "special/special.h"

namespace {

using urq::cplx;

// What the hairpins of one node see: the point, the parameters and the transform data at node t.
struct Site {
    int kind;
    double x, c, c0, g0sq;
    cplx t, r1, r2, S;
    double scale;                  // 0.5 (level 1) or 1.0 (level 2)
};

bool unbounded(const urq_contour_list *L) { return L->n > 0 && !std::isfinite(L->hi[L->n - 1]); }

// Whether −t/c0, the branch point of lambda = sqrt(c0·w + t), matters to list `list`: only an unbounded
// interval needs Re(c0·w + t) > 0, and it lies on the side of the list's cut.
bool lambda_point(int list, double c0, const urq_contour_list *L) {
    if (!unbounded(L) || c0 == 0.0) return false;
    return list == 0 ? c0 > 0.0 : c0 < 0.0;
}

// The singular points of the integrand of a list other than its own branch point: w = 0, the other
// branch point and, where it matters, −t/c0.
int singular_points(const Site *s, int list, const urq_contour_list *L, cplx p[3]) {
    int n = 0;
    p[n++] = cplx(0.0, 0.0);
    p[n++] = list == 0 ? s->r1 : s->r2;
    if (lambda_point(list, s->c0, L)) p[n++] = -s->t / s->c0;
    return n;
}

// log Phi(w): the start term g0²·S·(w²/2 + c·w + t)/((r2 − w)(w − r1)) and −(1/2)·log((w − r1)(r2 − w)),
// principal logarithms (their cuts run horizontally out of r1 to the left and out of r2 to the right).
// Inside the range of |a|²·|b|² the sum of the two logarithms takes one real logarithm of that product
// and the sum of the two principal arguments from one arctangent of a·b (no modulus by hypot, no generic
// complex division); the sum agrees with the two complex logarithms to a few units of rounding.
cplx log_phi(const Site *s, cplx w) {
    const cplx a = w - s->r1, b = s->r2 - w;
    const cplx ab = a * b;
    const cplx num = s->g0sq * s->S * (0.5 * w * w + s->c * w + s->t);
    const double n2 = std::norm(a) * std::norm(b);
    if (n2 > 1e-300 && n2 < 1e300)
        return num * std::conj(ab) / n2 - 0.5 * cplx(0.5 * std::log(n2), urq::arg_sum(a, b, ab));
    return num / ab - 0.5 * (std::log(a) + std::log(b));
}

// The largest real part of the Gaussian exponent −t·u² − w·Q(u) over the intervals, with Re of t and w.
double gauss_bound(const Site *s, int list, const urq_contour_list *L, double rew) {
    const double R = s->t.real() + s->c0 * rew;
    double G = L->n > 0 ? -urq::kInf : 0.0;
    auto expo = [&](double u) {
        if (std::isinf(u)) return R > 0.0 ? -urq::kInf : urq::kInf;
        return -R * u * u - s->x * rew * u - 0.5 * rew;
    };
    for (int i = 0; i < L->n; ++i) {
        if (R > 0.0) {
            const double v = std::min(std::max(-s->x * rew / (2.0 * R), L->lo[i]), L->hi[i]);
            G = std::max(G, expo(v));
        } else {
            G = std::max(G, std::max(expo(L->lo[i]), expo(L->hi[i])));
        }
    }
    // the boundary terms (1 − exp(−w/2))/w of list A and −1/w of list B of the distribution function
    if (s->kind == 2) G = std::max(G, list == 0 ? std::max(-0.5 * rew, 0.0) : 0.0);
    return G;
}

// The abscissa range of a list as distances from its branch point: [a, b] with a the nearer end.
void distance_range(const Site *s, int list, const urq_contour_list *L, double *a, double *b) {
    const double re1 = s->r1.real(), re2 = s->r2.real();
    const double m = 0.001 * (re2 - re1);
    double lo = re1 + m, hi = re2 - m;
    const double cut = -s->t.real() / s->c0;
    if (list == 0) {
        if (lambda_point(0, s->c0, L)) lo = std::max(lo, cut + m);
        *a = re2 - hi;
        *b = re2 - lo;
    } else {
        if (lambda_point(1, s->c0, L)) hi = std::min(hi, cut - m);
        if (s->kind == 2) hi = std::min(hi, -m);
        *a = lo - re1;
        *b = hi - re1;
    }
}

double sigma_at(const Site *s, int list, double dist) {
    return list == 0 ? s->r2.real() - dist : s->r1.real() + dist;
}

// Oriented sums of one list's hairpin.
struct Acc {
    cplx sum = 0.0;
    double big2 = 0.0;  // the largest |term|², kept without a hypot per term
    void add(cplx term) {
        sum += term;
        const double a = std::norm(term);
        if (!(a <= big2)) big2 = a;  // a NaN term sticks
    }
    double big() const { return std::sqrt(big2); }
};

struct Integrand {
    const Site *s;
    int list;
    const urq_contour_list *L;
    const double *y, *wt;
    int n;

    // F_L(w) = Phi(w)·W_L(w)
    cplx operator()(cplx w) const {
        const cplx lp = log_phi(s, w);
        cplx f = 0.0;
        urq_gauss_moments M;
        for (int i = 0; i < L->n; ++i) {
            urq_contour_moments(s->t, w, s->x, s->c0, L->lo[i], L->hi[i], &M);
            for (int j = 0; j < M.nterm; ++j) {
                const cplx combo = s->kind == 1 ? 2.0 * M.m[j][2] : 2.0 * s->c0 * M.m[j][1] + s->x * M.m[j][0];
                f += urq::expc(lp + M.ex[j]) * combo;
            }
        }
        if (s->kind == 2) {
            cplx bnd;
            if (list == 0)
                bnd = std::abs(w) < 1e-8 ? 0.5 - 0.125 * w : -urq::expm1c(-0.5 * w) / w;
            else
                bnd = -1.0 / w;
            f += urq::expc(lp) * bnd;
        }
        return f;
    }

    // ∫ F dw over the straight piece w = w0 + dir·s, s in [a, b], times orient.
    void panel(Acc &acc, cplx w0, cplx dir, double a, double b, double orient) const {
        const double h = b - a;
        for (int i = 0; i < n; ++i) acc.add(orient * wt[i] * h * dir * (*this)(w0 + dir * (a + h * y[i])));
    }

    // Panels covering s between a and b, laid from a towards b (either direction: each panel is still
    // integrated in increasing s), the first of width `first`, each three times the last, the final one
    // ended at b.
    void growing(Acc &acc, cplx w0, cplx dir, double a, double b, double first, double orient) const {
        const double D = std::abs(b - a), sg = b >= a ? 1.0 : -1.0;
        double pos = 0.0, width = first;
        while (pos < D) {
            double e = std::min(pos + width, D);
            if (D - e <= 1e-14 * D) e = D;
            if (sg > 0)
                panel(acc, w0, dir, a + pos, a + e, orient);
            else
                panel(acc, w0, dir, a - e, a - pos, orient);
            pos = e;
            width *= 3.0;
        }
    }
};

// The log-magnitude estimate L(sigma) of list L (0: A, 1: B) on the hairpin of abscissa sigma.
double estimate(const Site *s, int list, const urq_contour_list *L, double sigma) {
    const cplx r = list == 0 ? s->r2 : s->r1;
    const cplx rp = list == 0 ? s->r1 : s->r2;
    const double delta = list == 0 ? 1.0 : -1.0;
    const double mp = std::abs(r.real() - sigma);
    const double yr = r.imag();
    const double h = std::min(std::max(rp.imag(), yr - mp), yr + mp);
    const cplx w[8] = {{sigma, yr},           {sigma, yr + mp},      {sigma, yr - mp},
                       {sigma, h},            {r.real(), yr + mp},   {r.real(), yr - mp},
                       {r.real() + delta * mp, yr + mp}, {r.real() + delta * mp, yr - mp}};
    double L0 = -urq::kInf;
    for (const cplx &wi : w) {
        const double v = log_phi(s, wi).real() + gauss_bound(s, list, L, wi.real());
        if (std::isnan(v)) return urq::kNaN;
        L0 = std::max(L0, v);
    }
    cplx p[3];
    const int np = singular_points(s, list, L, p);
    double pen = 0.0;
    for (int i = 0; i < np; ++i) {
        const double dp = std::hypot(sigma - p[i].real(), std::max(std::abs(p[i].imag() - yr) - mp, 0.0));
        pen += std::log(mp / std::max(dp, 1e-300) + 1.0);
    }
    const double v = L0 + s->scale * pen;
    return std::isnan(v) ? urq::kNaN : v;
}

// The abscissa of list L minimising the estimate within its range, or NaN when the range is empty.
double abscissa(const Site *s, int list, const urq_contour_list *L) {
    double a, b;
    distance_range(s, list, L, &a, &b);
    const double e = std::max(a, 0.001 * b);
    if (!(b > 0.0 && b > e)) return urq::kNaN;
    // NaN estimates lose every comparison
    auto cost = [&](double dist) {
        const double v = estimate(s, list, L, sigma_at(s, list, dist));
        return std::isnan(v) ? urq::kInf : v;
    };
    constexpr int kTrials = 24;
    double dist[kTrials], val[kTrials];
    int best = 0;
    for (int i = 0; i < kTrials; ++i) {
        dist[i] = e * std::pow(b / e, i / double(kTrials - 1));
        val[i] = cost(dist[i]);
        if (val[i] < val[best]) best = i;
    }
    if (std::isinf(val[best]) && val[best] > 0.0) return urq::kNaN;
    const double lo = dist[std::max(best - 1, 0)], hi = dist[std::min(best + 1, kTrials - 1)];
    const double best_dist =
        urq_golden_min([](double d, void *ud) { return (*static_cast<decltype(cost) *>(ud))(d); }, &cost, lo, hi, 12, 0.0);
    return sigma_at(s, list, best_dist);
}

// The panel scale of list L: the largest 1/|Q| on its intervals and |c0|/Q'(e)² at finite ends e.
double panel_scale(int kind, int list, double x, double c0, urq_complex t, const urq_contour_list *L) {
    auto Q = [&](double u) { return (c0 * u + x) * u + 0.5; };
    double P = 0.0;
    for (int i = 0; i < L->n; ++i) {
        const double lo = L->lo[i];
        const double hi = std::isfinite(L->hi[i]) ? L->hi[i] : lo + 6.0 / std::sqrt(t.real());
        double o = 0.0;
        for (int j = 0; j <= 32; ++j) o = std::max(o, std::abs(Q(lo + (hi - lo) * j / 32.0)));
        if (c0 != 0.0) {
            const double v = -x / (2.0 * c0);
            if (v > L->lo[i] && v < L->hi[i]) o = std::min(o, std::abs(Q(v)));
        }
        P = std::max(P, 1.0 / std::max(o, 1e-12));
        const double ends[2] = {L->lo[i], L->hi[i]};
        for (double e : ends)
            if (e > 0.0 && std::isfinite(e)) {
                const double dq = 2.0 * c0 * e + x;
                P = std::max(P, std::abs(c0) / std::max(dq * dq, 1e-12));
            }
    }
    if (kind == 2 && list == 0) P = std::max(P, 2.0);
    return P;
}

// J_L = (1/(2·pi·i))·∫ Phi(w)·W_L(w) dw along the hairpin of list L with the rule (y, wt) of order n;
// *err = the largest |term| / (2·pi).
cplx hairpin(const Site *s, int list, const urq_contour_list *L, double sigma, double panel, const double *y,
             const double *wt, int n, double *err) {
    const Integrand F{s, list, L, y, wt, n};
    const cplx r = list == 0 ? s->r2 : s->r1;
    const double delta = list == 0 ? 1.0 : -1.0;
    const double mp = std::abs(r.real() - sigma);
    // no usable line (the abscissa search found no range) or no rule
    if (!(mp > 0.0 && mp < urq::kInf && std::isfinite(r.imag()) && std::isfinite(panel)) || !y || n < 1) {
        *err = urq::kNaN;
        return urq::nan_c();
    }
    const double y0 = r.imag();
    Acc acc;

    // The segment Re w = sigma, Im w from y0 − m' to y0 + m' (dw = i·dy), cut at the heights of the other
    // singular points; each cut's scale is its point's distance from the line.
    struct Cut {
        double y, scale;
    };
    Cut cuts[5];
    int nc = 0;
    cuts[nc++] = {y0 - mp, urq::kInf};
    cuts[nc++] = {y0 + mp, urq::kInf};
    cplx p[3];
    const int np = singular_points(s, list, L, p);
    for (int i = 0; i < np; ++i) {
        if (!std::isfinite(p[i].real()) || !std::isfinite(p[i].imag())) {
            *err = urq::kNaN;
            return urq::nan_c();
        }
        cuts[nc++] = {std::min(std::max(p[i].imag(), y0 - mp), y0 + mp),
                      std::max(std::abs(p[i].real() - sigma), 1e-6 * mp)};
    }
    std::sort(cuts, cuts + nc, [](const Cut &a, const Cut &b) { return a.y < b.y; });
    const double merge = 1e-12 * std::max(mp, 1.0);
    int m = 0;
    for (int i = 0; i < nc; ++i) {
        if (m > 0 && cuts[i].y - cuts[m - 1].y < merge)
            cuts[m - 1].scale = std::min(cuts[m - 1].scale, cuts[i].scale);
        else
            cuts[m++] = cuts[i];
    }
    const cplx up(0.0, 1.0), base(sigma, 0.0);
    for (int i = 0; i + 1 < m; ++i) {
        const double a = cuts[i].y, b = cuts[i + 1].y;
        const double sa = cuts[i].scale, sb = cuts[i + 1].scale;
        if (std::isfinite(sa) && std::isfinite(sb)) {
            const double mid = 0.5 * (a + b);
            F.growing(acc, base, up, a, mid, sa, 1.0);
            F.growing(acc, base, up, b, mid, sb, 1.0);
        } else if (std::isfinite(sa)) {
            F.growing(acc, base, up, a, b, sa, 1.0);
        } else if (std::isfinite(sb)) {
            F.growing(acc, base, up, b, a, sb, 1.0);
        } else {
            F.panel(acc, base, up, a, b, 1.0);
        }
    }

    // The rays w = sigma + delta·s + i·(y0 ± m'), s >= 0: the upper one outwards, the lower one inwards.
    const double h = std::max(mp, panel);
    const cplx dir(delta, 0.0);
    for (int side = 0; side < 2; ++side) {
        const cplx w0(sigma, side == 0 ? y0 + mp : y0 - mp);
        const double orient = side == 0 ? 1.0 : -1.0;
        double pos = 0.0, width = mp;
        while (pos < h * 0.99999999999999) {
            const double e = std::min(pos + width, h);
            F.panel(acc, w0, dir, pos, e, orient);
            pos = e;
            width *= 3.0;
        }
        // the tail s >= h as s = h + h·U/(1 − U), U in [0, 1)
        for (int i = 0; i < n; ++i) {
            const double U = y[i], v = 1.0 - U;
            acc.add(orient * wt[i] * (h / (v * v)) * dir * F(w0 + dir * (h + h * U / v)));
        }
    }
    *err = acc.big() / urq::kTwoPi;
    return acc.sum / cplx(0.0, urq::kTwoPi);
}

}  // namespace

void urq_contour_lists(double x, double c0, urq_contour_list lists[2]) {
    double z[2];
    int nz = 0;
    if (c0 == 0.0) {
        if (x < 0.0) z[nz++] = -0.5 / x;
    } else {
        const double disc = x * x - 2.0 * c0;
        if (disc > 0.0) {
            // roots of c0·u² + x·u + 1/2 without cancellation
            const double q = -0.5 * (x + std::copysign(std::sqrt(disc), x));
            const double ra = q / c0, rb = 0.5 / q;
            if (ra > 0.0) z[nz++] = ra;
            if (rb > 0.0) z[nz++] = rb;
            if (nz == 2 && z[0] > z[1]) std::swap(z[0], z[1]);
        }
    }
    lists[0].n = lists[1].n = 0;
    double lo = 0.0;
    for (int i = 0; i <= nz; ++i) {
        const double hi = i < nz ? z[i] : urq::kInf;
        urq_contour_list &L = lists[i % 2];
        L.lo[L.n] = lo;
        L.hi[L.n] = hi;
        ++L.n;
        lo = hi;
    }
}

double urq_contour_node(const urq::Request &q, const urq_contour_geom *g, int k, double x, double scale,
                        const urq_contour_list lists[2], const double *y, const double *wt, int order,
                        urq_contour_state *state, int fresh, double *err) {
    const int kind = q.kind;
    const double c0 = q.c0;
    const cplx t = g->t[k];
    const Site site{kind, x, q.c, c0, q.g0 * q.g0, t, g->r1[k], g->r2[k], g->S[k], scale};
    if (fresh) {
        for (int l = 0; l < 2; ++l) {
            // intervals whose Gaussian exp(−Re t·lo²) is below e^(−50) at their start are dropped here
            urq_contour_list &F = state->list[l];
            F.n = 0;
            for (int i = 0; i < lists[l].n; ++i)
                if (!(t.real() * lists[l].lo[i] * lists[l].lo[i] > 50.0)) {
                    F.lo[F.n] = lists[l].lo[i];
                    F.hi[F.n] = lists[l].hi[i];
                    ++F.n;
                }
            const bool used = l == 0 || F.n > 0 || kind == 2;
            state->sigma[l] = used ? abscissa(&site, l, &F) : urq::kNaN;
            state->panel[l] = used ? panel_scale(kind, l, x, c0, t, &F) : 0.0;
        }
    }
    cplx I = 0.0;
    double e = 0.0;
    for (int l = 0; l < 2; ++l) {
        if (l == 1 && state->list[1].n == 0 && kind != 2) continue;
        double el;
        I += hairpin(&site, l, &state->list[l], state->sigma[l], state->panel[l], y, wt, order, &el);
        if (!(el <= e)) e = el;
    }
    const cplx f = g->dt[k] / (kind == 2 ? t : cplx(1.0, 0.0));
    *err = std::abs(f) * std::abs(g->P[k]) * e;
    return (g->P[k] * I * f).imag();
}
