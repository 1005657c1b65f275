// Inner integral of the general single integral at one node t of the line: the integral over u >= 0 of
// f(u) = exp(−t·u² − w·Q(u))·ĝ(Q(u))·J(u) for the quadratic Q(u) = c0·u² + x·u + d, J = 2u² (density) or
// Q′(u) (distribution function, plus the boundary term Ψ). The real half-line is cut at the positive
// breakpoints of Q (its zeros, where ĝ is singular, or its vertex); every bounded interval is split by a
// smooth erf window into a piece tied to its left end and one tied to its right end, and each piece is
// integrated along a path that leaves the real axis from both ends in the direction of steepest descent
// of λ = log f (rays cut where λ has fallen by 60 or turns back), joined by a straight segment sampled for
// its variation. Pieces tied to a breakpoint p carry exp(−t·p²), whose oscillation along the line the line
// integral takes out and restores exactly. The unbounded last interval is general_ray.cpp.
#include "single/general.h"
#include "single/start.h"
#include "special/special.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

using cd = std::complex<double>;
using urq::kPi;

constexpr double kDeg = kPi / 180.0;
constexpr double kDrop = 60.0;        // every path ends where the integrand has fallen by e^(−60)
constexpr double kTiny = 1e-15;       // window weights below this leave a node out of a piece
constexpr double kClimb = 20.0;       // a path peaking e^20 above the real axis has lost ~9 digits there

// Q(e + δ) in product form lead·Π((e − z_j) + δ): exact zeros near the breakpoints, whatever their size.
cd quad_at(const urq_quad_info &q, cd delta, double e) {
    cd v = q.lead;
    for (int j = 0; j < q.nroots; ++j) v *= (e - q.roots[j]) + delta;
    return v;
}

// Q′(e + δ) = x + 2·c0·u.
cd quad_slope(const urq_inner_ctx &k, cd delta, double e) { return k.x + 2.0 * k.c0 * (e + delta); }

cd erf_c(cd z) {
    cd e;
    urq_erf(&e, &z);
    return e;
}

// The erf window of a bounded interval: ≈ 0 at its left end, ≈ 1 at its right end.
cd window(const urq_inner_ctx &k, cd delta, double e) { return 0.5 * (1.0 + erf_c(((e - k.wcenter) + delta) * k.wscale)); }

// λ along a ray e + s·d, relative to its start.
struct RayCtx {
    const urq_inner_ctx *k;
    double e;
    cd d, l0;
};

cd ray_log(double s, const void *p) {
    const RayCtx &r = *static_cast<const RayCtx *>(p);
    return urq_inner_logf(r.k, s * r.d, r.e) - r.l0;
}

// One end of a bounded interval: the kind of end decides the ray's smallest angle, the map of its first
// panel (quartic at a zero of Q, where ĝ has its root or log singularity) and the first panel's width.
struct End {
    double e;
    double sigma;  // +1 at the left end, −1 at the right end
    double angle;
    int map, nbase;
    double first;
};

End make_end(const urq_quad_info &q, int k, bool left, double e) {
    End en{e, left ? 1.0 : -1.0, 80.0 * kDeg, 1, 64, q.minabs};
    if (k < 0) return en;  // u = 0
    if (q.is_root[k]) {
        en.map = 4;
        en.nbase = 48;
        en.first = q.width[k] / 2.0;
    } else {
        en.angle = 45.0 * kDeg;
        en.nbase = 48;
        en.first = q.width[k];
    }
    return en;
}

// The longest a ray may be: half the interval, and no higher than imcap above the axis.
double ray_reach(cd d, double D, double imcap) {
    double len = D / 2.0;
    if (std::fabs(d.imag()) > 0) len = std::min(imcap / std::fabs(d.imag()), len);
    return len;
}

// Direction d (unit) and length of the steepest-descent ray into an interval from one of its ends: S the
// slope of λ there, A its quadratic coefficient, sigma +1 at the left end and −1 at the right, D the
// interval length, imcap the largest height, sigma_t the side of Im t, angle the smallest angle from the
// real axis (radians).
void ray_dir(cd S, cd A, double sigma, double D, double imcap, double sigma_t, double angle, cd *dp,
             double *lenp) {
    const double aS = std::abs(S);
    cd d = aS > 0 ? -std::conj(S) / aS : cd(0.0, -sigma_t);
    if (std::cos(angle) > sigma * d.real()) {
        // Steepest descent would leave the interval or run too flat along the axis: clamp to the angle.
        const double si = d.imag() > 0 ? 1.0 : d.imag() < 0 ? -1.0 : -sigma_t;
        d = cd(sigma * std::cos(angle), std::sin(angle) * si);
    }
    // λ ≈ λ(e) + a·s − b·s² along e + s·d.
    const double a = (S * d).real(), b = (A * d * d).real();
    double len = ray_reach(d, D, imcap);
    if (a < 0) {
        if (b < 0) {
            len = std::min(a / (2.0 * b), len);
        } else if (b == 0) {
            len = std::min(-60.0 / a, len);
        } else if (a * a + 240.0 * b >= 0) {
            const double s60 = (a + std::sqrt(a * a + 240.0 * b)) / (2.0 * b);
            if (s60 > 0) len = std::min(s60, len);
        }
    }
    *dp = d;
    *lenp = std::max(1e-12 * D, len);
}

// Appends n·nodefac Gauss–Legendre nodes on [a, b] with the substitution s = a + (b − a)·y^map (map 1, 2 or
// 4). false when the rule is not available.
bool nodes_append(double a, double b, int n, int map, int nodefac, urq_node_list *list) {
    const int m = urq_scaled_order(n, nodefac);
    const double *w = nullptr;
    const double *y = m > 0 ? urq_rule(m, &w) : nullptr;
    if (y == nullptr || w == nullptr) return false;
    const double L = b - a;
    for (int i = 0; i < m; ++i) {
        double s, j;
        urq::power_map(a, L, y[i], map, &s, &j);
        list->s.push_back(s);
        list->w.push_back(j * w[i]);
    }
    return true;
}

// The ray from a zero of Q carries the singularity of ĝ there (1/√Q or log Q) on its quartic first
// panel; the segment after it has linear nodes only. When the slope along the clamped direction is
// barely negative (a → 0⁻) and λ curves upwards (b < 0), the rule "stop at the minimum a/(2b)" shrinks
// the ray to nothing, and the segment then ends on the singularity itself: its last Gauss–Legendre
// panel loses 3 to 5 digits at the one node t of the line where the slope changes sign, while for
// a ≥ 0 the full reach is taken. Such a ray is kept at a quarter of its reach (the singularity then lies
// well outside the Bernstein ellipse of that last panel), but never where the quadratic model rises by
// more than e over it (1/√−b), so that no cancellation comes with the longer ray.
double hold_singular_ray(const End &en, cd S, cd A, cd d, double D, double imcap, double len) {
    if (en.map != 4) return len;  // u = 0 and the vertex of Q are regular points of the integrand
    const double a = (S * d).real(), b = (A * d * d).real();
    if (!(a < 0 && b < 0)) return len;
    const double reach = ray_reach(d, D, imcap);
    const double hold = std::min(0.25 * reach, 1.0 / std::sqrt(-b));
    return std::max(len, hold);
}

// Point of a bounded path given by its offsets from both ends (each formed without cancellation).
struct Pt {
    cd lo, hi;  // u − lo, u − hi
};

struct Sums {
    cd left = 0.0, right = 0.0;
    long count = 0;
    double peak = -urq::kInf;  // largest log|f| at the nodes: the rounding floor of the sums is ~1e-16·e^peak
};

// Records log|f| of one node value in the peak of the sums (a non-finite value counts as +inf).
inline void note_peak(cd f, Sums *s) {
    const double a = std::abs(f);
    const double l = std::isfinite(a) ? std::log(a) : urq::kInf;
    if (!(l <= s->peak)) s->peak = l;
}

// Adds one node value v at the point u = e + δ to the pieces that are wanted.
void deposit(const urq_inner_ctx &k, cd v, cd delta, double e, bool want_l, bool want_r, Sums *s) {
    const cd W = window(k, delta, e);
    bool in = false;
    if (want_l && std::abs(1.0 - W) > kTiny) {
        s->left += v * (1.0 - W);
        in = true;
    }
    if (want_r && std::abs(W) > kTiny) {
        s->right += v * W;
        in = true;
    }
    if (in) ++s->count;
}

// A ray from an end: nodes from the adaptive builder, values f(e + s·d)·d·ω (negated on the right end,
// which is traversed towards the end).
bool ray_piece(const urq_inner_ctx &k, const End &en, cd d, double len, bool want_l, bool want_r, Sums *s) {
    RayCtx rc{&k, en.e, d, urq_inner_logf(&k, 0.0, en.e)};
    urq_node_list nl;
    if (!urq_nodes_adapt(ray_log, &rc, len, std::min(len / 8.0, en.first), en.map, en.nbase, k.nodefac, &nl))
        return false;
    for (size_t i = 0; i < nl.s.size(); ++i) {
        const cd delta = nl.s[i] * d;
        const cd f = urq_inner_f(&k, delta, en.e);
        note_peak(f, s);
        cd v = f * d * nl.w[i];
        if (en.sigma < 0) v = -v;
        deposit(k, v, delta, en.e, want_l, want_r, s);
    }
    return true;
}

// u at parameter σ of the straight segment a → b, relative to the nearer end of the interval.
void seg_point(const urq_inner_ctx &k, const Pt &a, const Pt &b, double sg, cd *delta, double *e) {
    const cd dl = a.lo + sg * (b.lo - a.lo);
    const cd dh = b.hi + (1.0 - sg) * (a.hi - b.hi);
    if (std::abs(dl) <= std::abs(dh)) {
        *delta = dl;
        *e = k.lo;
    } else {
        *delta = dh;
        *e = k.hi;
    }
}

cd seg_log(const urq_inner_ctx &k, const Pt &a, const Pt &b, double sg) {
    cd delta;
    double e;
    seg_point(k, a, b, sg, &delta, &e);
    return urq_inner_logf(&k, delta, e);
}

// One sub-piece [s0, s1] of a segment: sampled at 9 points and skipped when its integrand is 58 below the
// ends', else ~1.2 nodes per unit of log variation in panels of at most 160 nodes. A sub-piece that would
// need more than 1280 nodes (the log falls by thousands across it: a breakpoint far out for a tiny c0) is
// halved instead, so that only its part within reach of the ends gets nodes.
bool segment_sub(const urq_inner_ctx &k, const Pt &a, const Pt &b, double top, double s0, double s1, int depth,
                 bool want_l, bool want_r, Sums *s) {
    cd lam[9];
    double mx = -urq::kInf;
    for (int i = 0; i <= 8; ++i) {
        lam[i] = seg_log(k, a, b, s0 + (s1 - s0) * i / 8.0);
        mx = std::max(mx, lam[i].real());
    }
    if (mx < top - 58.0) return true;
    double V = 0.0;
    for (int i = 0; i < 8; ++i) V += std::abs(lam[i + 1] - lam[i]);
    if (!std::isfinite(V)) V = 0.0;
    const double nn = std::max(8.0 * std::ceil(std::ceil(1.2 * V + 16.0) / 8.0), 16.0);
    if (nn > 1280.0 && depth < 60) {
        const double mid = 0.5 * (s0 + s1);
        return segment_sub(k, a, b, top, s0, mid, depth + 1, want_l, want_r, s) &&
               segment_sub(k, a, b, top, mid, s1, depth + 1, want_l, want_r, s);
    }
    if (!(nn <= 1e6)) return false;
    const int n = static_cast<int>(nn);
    const int m = (n + 159) / 160;
    const int per = 8 * ((((n + m - 1) / m) + 7) / 8);
    urq_node_list nl;
    for (int j = 0; j < m; ++j)
        if (!nodes_append(s0 + (s1 - s0) * j / m, s0 + (s1 - s0) * (j + 1) / m, per, 1, k.nodefac, &nl))
            return false;
    const cd span = b.lo - a.lo;  // b − a
    for (size_t i = 0; i < nl.s.size(); ++i) {
        cd delta;
        double e;
        seg_point(k, a, b, nl.s[i], &delta, &e);
        const cd f = urq_inner_f(&k, delta, e);
        note_peak(f, s);
        const cd v = f * span * nl.w[i];
        deposit(k, v, delta, e, want_l, want_r, s);
    }
    return true;
}

// The distance from u = e + δ to the nearest zero of Q (+inf without zeros): where ĝ is singular.
double zero_distance(const urq_quad_info &q, cd delta, double e) {
    double d = urq::kInf;
    for (int j = 0; j < q.nroots; ++j) d = std::min(d, std::abs((e - q.roots[j]) + delta));
    return d;
}

// A straight segment a → b, cut at fractions crowding towards both ends. An end that lies close to a zero
// of Q (closer than 1/32 of the segment) gets further cuts at that distance and its doublings: the first
// sub-piece is then no longer than its distance to the singularity of ĝ, and each later one at most as long
// as the way back to it, so that every Gauss–Legendre panel sees the singularity beyond a Bernstein ellipse
// of ρ >= 3 (ρ^−32 < 1e-15 with the 16 nodes of the smallest panel). Without them a short ray at u = 0 next
// to the zero of Q just left of it (case DK, c = 2, c0 = −0.3, g0 = 0.5, x = 23.92: the zero at −0.026, the
// ray 0.003 long near v = 0 where the integrand rises from u = 0, the first sub-piece 2.5 long) left the
// first panel 2e-5 off and F 3.6e-8 off. An end on a zero itself (the segment runs into it where the
// integrand is negligible) gets none.
bool segment_piece(const urq_inner_ctx &k, const Pt &a, const Pt &b, double top, bool want_l, bool want_r,
                   Sums *s) {
    static const double base[] = {0.0,    1.0 / 32, 1.0 / 16, 1.0 / 8,   1.0 / 4,   0.5,
                                  0.75,   7.0 / 8,  15.0 / 16, 31.0 / 32, 1.0};
    constexpr int kMaxCrowd = 40;  // doublings from 2^−45 of the segment to 1/32
    double cuts[11 + 2 * kMaxCrowd];
    int nc = 0;
    const double len = std::abs(b.lo - a.lo);
    const auto crowd = [&](double dist, bool at_end) {
        const double f0 = dist / len;
        if (!(f0 > 0x1p-45 && f0 < 1.0 / 32)) return;
        int m = 0;
        double f[kMaxCrowd];
        for (double v = f0; v < 1.0 / 32 && m < kMaxCrowd; v *= 2.0) f[m++] = v;
        for (int i = 0; i < m; ++i) cuts[nc++] = at_end ? 1.0 - f[m - 1 - i] : f[i];
    };
    const bool a_low = std::abs(a.lo) <= std::abs(a.hi), b_low = std::abs(b.lo) <= std::abs(b.hi);
    const double da = zero_distance(*k.quad, a_low ? a.lo : a.hi, a_low ? k.lo : k.hi);
    const double db = zero_distance(*k.quad, b_low ? b.lo : b.hi, b_low ? k.lo : k.hi);
    cuts[nc++] = 0.0;
    if (len > 0) crowd(da, false);
    for (int i = 1; i < 10; ++i) cuts[nc++] = base[i];
    if (len > 0) crowd(db, true);
    cuts[nc++] = 1.0;
    for (int c = 0; c + 1 < nc; ++c)
        if (!segment_sub(k, a, b, top, cuts[c], cuts[c + 1], 0, want_l, want_r, s)) return false;
    return true;
}

// The largest log|f| at 31 interior points of the real interval (every step-th of them): the size of the
// integrand where it is real for real t, against which a path's peak shows its cancellation.
double real_axis_level(const urq_inner_ctx &k, int step = 1) {
    const double D = k.hi - k.lo;
    double top = -urq::kInf;
    for (int l = step; l < 32; l += step) {
        const double e = l < 16 ? k.lo : k.hi;
        const double off = l < 16 ? D * l / 32.0 : -D * (32 - l) / 32.0;
        const double a = std::abs(urq_inner_f(&k, off, e));
        if (std::isfinite(a)) top = std::max(top, std::log(a));
        else return urq::kInf;
    }
    return top;
}

// One bounded interval [lo, hi] (breakpoint indices klo, khi; klo = −1 for u = 0): the left piece
// Σ v·(1 − W) and the right piece Σ v·W over the path lo → P → P′ → hi.
bool bounded_interval(urq_inner_ctx &k, int klo, int khi, bool want_l, bool want_r, cd *left, cd *right) {
    const urq_quad_info &q = *k.quad;
    const double lo = k.lo, hi = k.hi, D = hi - lo;
    k.wscale = 12.0 / D;
    k.wcenter = lo + D / 2.0;
    double imcap = D / 8.0;
    if (klo < 0 && std::isfinite(q.saddle) && q.saddle > 0 && q.saddle < hi) {
        // A saddle of the integrand inside the first interval: the window moves towards hi and narrows,
        // so that the piece tied to u = 0 takes the saddle whole.
        const double cp = std::max((q.saddle + hi) / 2.0, k.wcenter);
        const double sp = std::max(6.0 / (hi - cp), k.wscale);
        k.wscale = std::min(24.0 / D, sp);
        k.wcenter = std::min(hi - 6.0 / k.wscale, cp);
        imcap = std::min(1.5 / k.wscale, imcap);
    }
    const cd A = k.t + k.c0 * k.w;
    const double sigma_t = k.t.imag() >= 0 ? 1.0 : -1.0;
    const End el = make_end(q, klo, true, lo), er = make_end(q, khi, false, hi);

    cd dL, dR;
    double lenL, lenR;
    {
        const cd SL = urq_inner_slope(&k, 0.0, lo), SR = urq_inner_slope(&k, 0.0, hi);
        ray_dir(SL, A, 1.0, D, imcap, sigma_t, el.angle, &dL, &lenL);
        ray_dir(SR, A, -1.0, D, imcap, sigma_t, er.angle, &dR, &lenR);
        lenL = hold_singular_ray(el, SL, A, dL, D, imcap, lenL);
        lenR = hold_singular_ray(er, SR, A, dR, D, imcap, lenR);
    }
    const double llo = urq_inner_logf(&k, 0.0, lo).real(), lhi = urq_inner_logf(&k, 0.0, hi).real();
    const double top = std::max(llo, lhi);
    // An end whose piece is not wanted and where the integrand lies e^(−60) below the other end needs no
    // ray: the segment runs into it directly. (A zero of Q far out for a tiny c0 sits at the foot of a
    // slope of −10^5 or more, where no ray into the interval descends.)
    if (!want_l && llo < top - kDrop) lenL = 0.0;
    if (!want_r && lhi < top - kDrop) lenR = 0.0;
    Sums s;
    if (lenL > 0 && !ray_piece(k, el, dL, lenL, want_l, want_r, &s)) return false;
    if (lenR > 0 && !ray_piece(k, er, dR, lenR, want_l, want_r, &s)) return false;

    const Pt P{lenL * dL, (lo - hi) + lenL * dL};
    const Pt Pp{(hi - lo) + lenR * dR, lenR * dR};
    if (P.lo != Pp.lo) {
        double mx = -urq::kInf;
        for (int l = 0; l <= 32; ++l) mx = std::max(mx, seg_log(k, P, Pp, l / 32.0).real());
        if (mx > top + 2.0) {
            // The straight segment climbs over a ridge: go back to the real axis between the rays.
            const Pt Pa{P.lo.real(), (lo - hi) + P.lo.real()};
            const Pt Pb{(hi - lo) + Pp.hi.real(), Pp.hi.real()};
            if (!segment_piece(k, P, Pa, top, want_l, want_r, &s)) return false;
            if (!segment_piece(k, Pa, Pb, top, want_l, want_r, &s)) return false;
            if (!segment_piece(k, Pb, Pp, top, want_l, want_r, &s)) return false;
        } else if (!segment_piece(k, P, Pp, top, want_l, want_r, &s)) {
            return false;
        }
    }
    // Three of the 31 points first: a peak within reach of them is within reach of all 31.
    if (s.peak > real_axis_level(k, 8) + kClimb && s.peak > real_axis_level(k) + kClimb) {
        // With a fixed start the cosh factor of the numerator's density grows off the real axis like
        // exp(|μ|·Re √(∓2Q)), and with |μ| in the hundreds (far below the unit root, c·g0 large) the path
        // above can climb e^60 and more over the integrand on the axis, while the value is of the axis's
        // size: the sums are then rounding noise. The zero start meets the same on the explosive side
        // with c0 != 0: there A = t + c0·w has Re A < 0 along much of the line (c = 5, c0 = −1: A ≈
        // −4.9 + 93i at v = 85), −A·u² rises steeply off the axis, and over a stretch of the line
        // (v ≈ 84.8 to 85.6 for x = 121.5) the path above peaks near e^30 while the inner integral is of
        // order 1; the distribution function then came out as 10^3 to 10^172 (x from 121.5 to 408),
        // where the real axis gives it to 1e-12. Along the real axis itself the integrand is analytic
        // and modest; the two rays from the ends meet in the middle, with the quartic first panel at a
        // zero of Q for the log singularity of the density there. The path with the lower peak is kept.
        Sums r;
        const double half = 0.5 * D;
        // (Without a start the axis is only the alternative: where its rays cannot be built, a breakpoint
        // at x/c0 far out for a tiny c0, the path above stays.)
        const bool axis = ray_piece(k, el, cd(1.0, 0.0), half, want_l, want_r, &r) &&
                          ray_piece(k, er, cd(-1.0, 0.0), half, want_l, want_r, &r);
        if (!axis && k.start != nullptr) return false;
        if (axis && r.peak < s.peak) s = r;
    }
    URQ_NCG_SEG.fetch_add(static_cast<int>(std::min<long>(s.count, 1L << 30)), std::memory_order_relaxed);
    *left = s.left;
    *right = s.right;
    return true;
}

}  // namespace

urq_complex urq_inner_logf(const urq_inner_ctx *k, urq_complex delta, double e) {
    const cd u = e + delta;
    const cd q = quad_at(*k->quad, delta, e);
    return -k->t * u * u - k->w * q + urq_start_logcosh(k->start, q, k->sgn, k->r1, k->r2);
}

urq_complex urq_inner_quad(const urq_inner_ctx *k, urq_complex delta, double e) { return quad_at(*k->quad, delta, e); }

urq_complex urq_inner_slope(const urq_inner_ctx *k, urq_complex delta, double e) {
    const cd u = e + delta;
    const cd q = quad_at(*k->quad, delta, e), dq = quad_slope(*k, delta, e);
    return -2.0 * k->t * u - k->w * dq + urq_start_slope(k->start, q, k->sgn, k->r1, k->r2, dq);
}

urq_complex urq_inner_reduced(const urq_inner_ctx *k, urq_complex delta, double e) {
    const cd q = quad_at(*k->quad, delta, e);
    const cd u = e + delta;
    const cd J = k->kind == 1 ? 2.0 * u * u : quad_slope(*k, delta, e);
    return urq_start_density(k->sel, k->start, q, k->sgn, k->r1, k->r2, nullptr) * J;
}

urq_complex urq_inner_f_rel(const urq_inner_ctx *k, urq_complex delta, double e, urq_complex loge0) {
    const cd u = e + delta;
    const cd q = quad_at(*k->quad, delta, e);
    const cd J = k->kind == 1 ? 2.0 * u * u : quad_slope(*k, delta, e);
    double ls = 0.0;
    const cd g = urq_start_density(k->sel, k->start, q, k->sgn, k->r1, k->r2, &ls);
    const cd X = -k->t * u * u - k->w * q - loge0 + ls;
    // Far out on a long interval (a breakpoint at x/c0 for a tiny c0) the exponential underflows; the
    // value is then 0 whatever ĝ does near a zero of Q (0·inf would poison the sum).
    if (X.real() < -745.0) return 0.0;
    return std::exp(X) * g * J;
}

urq_complex urq_inner_f(const urq_inner_ctx *k, urq_complex delta, double e) {
    return urq_inner_f_rel(k, delta, e, 0.0);
}

bool urq_nodes_adapt(urq_logcb logcb, const void *ctx, double L, double first, int map, int nbase, int nodefac,
                     urq_node_list *list) {
    if (!(L > 0) || !std::isfinite(L)) return L == 0.0;
    double e = std::min(first, L);
    if (!(e > 0)) e = L;
    const cd l0 = logcb(0.0, ctx);
    for (int it = 0; it < 60; ++it) {
        // Accept a first panel on which the integrand neither falls by e^4, nor rises by e^4, nor turns by
        // more than 40 radians.
        double mx = -urq::kInf, turn = 0.0;
        cd prev = l0;
        cd last = l0;
        for (int i = 0; i <= 8; ++i) {
            const cd v = i == 0 ? l0 : logcb(i * e / 8.0, ctx);
            mx = std::max(mx, v.real());
            if (i > 0) turn += std::fabs(v.imag() - prev.imag());
            prev = v;
            last = v;
        }
        if ((last.real() > -4.0 && mx - l0.real() < 4.0 && turn < 40.0) || e <= 1e-12 * L) break;
        e /= 2.0;
    }
    if (!nodes_append(0.0, e, nbase, map, nodefac, list)) return false;
    while (e < L) {
        double f = std::min(4.0 * e, L);
        cd smp[9];
        bool all_low;
        double V;
        for (int shrink = 0;; ++shrink) {
            all_low = true;
            for (int i = 0; i <= 8; ++i) {
                smp[i] = logcb(e + i * (f - e) / 8.0, ctx);
                if (!(smp[i].real() < -kDrop)) all_low = false;
            }
            V = 0.0;
            for (int i = 0; i < 8; ++i) V += std::abs(smp[i + 1] - smp[i]);
            if (!std::isfinite(V)) V = 0.0;
            // A panel across which the log falls by thousands (a ray of a very long interval) is
            // shortened until its variation is within reach of the node blocks.
            if (all_low || 1.2 * V + 16.0 <= 1280.0 || shrink >= 60) break;
            f = e + 0.5 * (f - e);
        }
        if (all_low) break;
        const double nn = std::max(16.0 * std::ceil(std::ceil(1.2 * V + 16.0) / 16.0), 16.0);
        if (!(nn <= 1e6)) return false;
        const int n = static_cast<int>(nn);
        const int m = (n + 159) / 160;
        const int per = 16 * ((((n + m - 1) / m) + 15) / 16);
        for (int j = 0; j < m; ++j)
            if (!nodes_append(e + (f - e) * j / m, e + (f - e) * (j + 1) / m, per, 1, nodefac, list))
                return false;
        if (smp[8].real() < -kDrop) break;
        if (list->s.size() > 1000000) return false;  // a runaway path (a log that never falls)
        e = f;
    }
    return true;
}

void urq_inner_gen(int sel, const urq_start_info *start, urq_complex t, const urq_quad_info *quad,
                   urq_complex r1, urq_complex r2, urq_complex R, int kind, int mode, int nodefac,
                   urq_complex *base, urq_complex *parts) {
    *base = 0.0;
    parts[0] = parts[1] = 0.0;
    const urq_quad_info &q = *quad;
    if (kind == 2 && (mode == 0 || mode == 1)) {
        // The boundary term: the probability that the tilted numerator stays below the constant of Q.
        if (start == nullptr) urq_psi_half_nf(base, sel, &r1, &r2, &R, nodefac);
        else if (start->type == 1) *base = urq_start_boundary(start, r1, r2);
        else *base = urq_start_boundary(start, r1, r2) * R * start->E;
    }

    urq_inner_ctx k;
    k.sel = sel;
    k.kind = kind;
    k.t = t;
    k.r1 = r1;
    k.r2 = r2;
    k.quad = quad;
    k.x = q.a;
    k.c0 = q.b;
    k.start = start;
    k.nodefac = nodefac;
    k.wscale = k.wcenter = 0.0;

    bool ok = true;
    for (int iv = 0; iv <= q.count && ok; ++iv) {
        k.sgn = q.sign[iv];
        if (sel == 1 && k.sgn < 0) continue;  // the one-root density vanishes where Q < 0
        k.w = (sel == 1 || k.sgn < 0) ? r1 : r2;
        k.lo = iv == 0 ? 0.0 : q.brk[iv - 1];
        if (iv == q.count) {
            // The unbounded interval.
            cd *to = nullptr;
            if (q.count == 0) {
                if (mode == 0 || mode == 1) to = base;
            } else if ((mode == 0 || mode == q.count + 10) && !q.negl[q.count - 1]) {
                to = &parts[q.count - 1];
            }
            k.hi = urq::kInf;
            if (to != nullptr) *to += urq_tail_int(&k, k.lo);
            continue;
        }
        k.hi = q.brk[iv];
        cd *tl = nullptr, *tr = nullptr;
        if (iv == 0) {
            if (mode == 0 || mode == 1) tl = base;
            if ((mode == 0 || mode == 11) && !q.negl[0]) tr = &parts[0];
        } else {
            if ((mode == 0 || mode == iv + 10) && !q.negl[iv - 1]) tl = &parts[iv - 1];
            if ((mode == 0 || mode == iv + 11) && !q.negl[iv]) tr = &parts[iv];
        }
        if (tl == nullptr && tr == nullptr) continue;
        cd left, right;
        ok = bounded_interval(k, iv - 1, iv, tl != nullptr, tr != nullptr, &left, &right);
        if (!ok) break;
        if (tl != nullptr) *tl += left;
        if (tr != nullptr) *tr += right;
    }
    if (!ok) {
        *base = parts[0] = parts[1] = urq::nan_c();
    }
}
