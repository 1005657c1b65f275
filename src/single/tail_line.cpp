// Far tails of case DG (model 4, zero start, c0 = 0). The GLS numerator is A = V − 1/2 with V = Y²/2 and Y a
// linear functional of J, and under the tilt e^{tB} Y is Gaussian with variance 1/u1(t) (u1 the one zero in u
// of D(u, t)), so that E[e^{tB}; V < R] = M(t)·erf(√(u1·R)), E[e^{tB}; V > R] = M(t)·erfc(√(u1·R)) and
// E[e^{tB}; V ∈ dR]/dR = amp(t)·e^{−R·u1}/√(π·R), with M = D(0, t)^{−1/2} and amp = M·√u1 (urq_tparts).
// S <= x is V <= R(b) = 1/2 + x·√b on {B = b}, so F(x) (x < 0, where R >= 0 needs b <= 1/(4x²)), 1 − F(x)
// (x > 0) and the density (weight √b) are integrals over b of positive terms, each term the inversion
// (1/2πi)∫ e^{−tb}·K(t) dt of one of these kernels K. Each inversion runs along the parabola
// t = t_s + κv² + i·v through the saddle point t_s of e^{−tb}·K on the real axis (the minimum of a convex
// function below t_*), bent with κ = h'''/(6h'') so that the phase is stationary to third order; it carries
// the term itself, scaled by the saddle value, and nothing cancels (where the parabola would open into the
// side on which the kernel grows, the vertical line through the saddle takes it). Logarithms throughout, so
// that masses far below 1e-300 come out as logs. Measured (test_gls_tail): the bulk line integral's masses
// from 1e-3 to 1e-9 to 1e-10 relative plus the bulk's own absolute error (1e-15, a few 1e-13 at c = −20);
// other contours to 2e-11 in the logarithm at x = ±40; the density integrates to the difference of the
// masses to 1e-14. Meant for tails below about 1e-2: nearer the centre some terms want a saddle beyond t_*
// and lose digits (6e-9 at x = −0.3, c = 0), and some fail (NaN).
#include "single/tail_line.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "special/special.h"
#include "transform/transform.h"
#include "urquel.h"

namespace {

using cplx = std::complex<double>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kOneMinusLamSq = (1.0 - urq::kLamGls) * (1.0 - urq::kLamGls);

// Gauss–Legendre order of every panel, inner and outer: 16 nodes integrate a Gaussian over half a standard
// deviation (inner) or over the outer panels of about one standard deviation to far below 1e-13.
constexpr int kOrder = 16;
// The inner contour ends where its integrand, relative to the saddle value 1, stays below this: the
// remainder is then below 1e-15 of the term even on the widest panels.
constexpr double kInnerNegligible = 1e-17;
// The outer range keeps the points whose saddle estimate is within e^50 of the largest: the rest is below
// 1e-21 of the mass.
constexpr double kOuterSpan = 50.0;
constexpr int kScan = 64;
constexpr double kFarthestBelow = 1e3, kFarthestAbove = 5e4;

// The pieces of the kernels at t: log det N and log u1 (principal), log cosh mu (whose imaginary part is
// already continuous along a path), u1; ld = log det N + log cosh mu, so that D(0, t) = e^{c + ld}.
struct Parts {
    cplx ldet, lcosh, lu, u1;
    cplx ld() const { return ldet + lcosh; }
};

Parts parts_at(double c, cplx t) {
    urq_girs g;
    urq_girsanov(4, c, t, &g);
    cplx detn;
    const cplx emne = urq_gls_lemma(g.mmat, g.nmat, &detn);
    const cplx u1 = detn / (kOneMinusLamSq * emne);
    return {std::log(detn), g.lcosh, std::log(u1), u1};
}

// log(erf(√z)/√z): an even function of √z, so the branch of the root does not matter.
cplx log_erf_ratio(cplx z) {
    if (std::abs(z) < 1e-8) return std::log(urq::kTwoOverSqrtPi * (1.0 - z / 3.0));
    const cplx s = std::sqrt(z);
    cplx e;
    urq_erf(&e, &s);
    return std::log(e / s);
}

// log erfc(z) through erfc(z) = e^{−z²}·w(iz), which keeps its relative accuracy for large Re z > 0.
cplx log_erfc(cplx z) {
    if (z.real() >= 0.0) {
        const cplx iz(-z.imag(), z.real());
        cplx w;
        urq_faddw(&w, &iz);
        return -z * z + std::log(w);
    }
    const cplx miz(z.imag(), -z.real());
    cplx w;
    urq_faddw(&w, &miz);
    return std::log(2.0 - std::exp(-z * z) * w);
}

// log K(t) of the kernel `which` at the threshold R from the parts of t (ld and lu with their phases
// continued along the contour): K carries M = e^{−c/2}·e^{−ld/2} and √u1 = e^{lu/2}.
cplx log_kernel(int which, double c, cplx ld, cplx lu, cplx u1, double R) {
    const cplx base = -0.5 * c - 0.5 * ld;
    switch (which) {
    case urq::kGlsLower:
        return base + 0.5 * lu + 0.5 * std::log(R) + log_erf_ratio(u1 * R);
    case urq::kGlsUpper:
        return base + log_erfc(std::exp(0.5 * lu) * std::sqrt(R));
    default:
        return base + 0.5 * lu - R * u1 - 0.5 * std::log(urq::kPi * R);
    }
}

struct Term {
    int which;
    double c, b, R, tstar;
};

// h(t) = −t·b + log K(t) on the real axis below t_*, where D(0, t) > 0 and u1 > 0 (+inf elsewhere). The lower
// and density kernels continue analytically past t_* (u1/D(0, t) is finite there), but a vertex beyond it
// gave contours that disagreed with each other by 1e-5, so every vertex stays below t_*.
double h_real(const Term &q, double t) {
    if (!(t < q.tstar)) return kInf;
    const Parts p = parts_at(q.c, t);
    if (!std::isfinite(p.ld().real()) || !std::isfinite(p.lu.real()) || !(p.u1.real() > 0.0) ||
        !(std::cos(p.ld().imag()) > 0.0))
        return kInf;
    const cplx v = log_kernel(q.which, q.c, cplx(p.ld().real(), 0.0), cplx(p.lu.real(), 0.0), cplx(p.u1.real(), 0.0),
                              q.R);
    const double h = -t * q.b + v.real();
    return std::isnan(h) ? kInf : h;
}

struct Saddle {
    bool ok = false;
    bool vanishes = false;  // h falls without bound to the left: the term is 0
    double t = 0.0, h = 0.0, h2 = 0.0, h3 = 0.0;
};

// The minimum of the convex h below t_*, by golden sections in xi with t = t_* − e^xi (h is unimodal in xi;
// xi from −30 to 34 covers saddles from 1e-13·max(1, t_*) below t_* to −1e16, that is b down to 3e-9), then
// h'' and h''' by central differences at a step of 1/20 of the Gaussian's width (rounding of h, at most
// ~1e3·1e-16, stays below 1e-9 of both).
Saddle find_saddle(const Term &q) {
    const double scale = std::fmax(1.0, std::fabs(q.tstar));
    auto t_of = [&](double xi) { return q.tstar - scale * std::exp(xi); };
    const double g = 0.6180339887498949;  // (√5 − 1)/2
    double a = -30.0, d = 34.0;
    double b = d - g * (d - a), e = a + g * (d - a);
    double hb = h_real(q, t_of(b)), he = h_real(q, t_of(e));
    for (int it = 0; it < 80 && d - a > 1e-9; ++it) {
        if (hb <= he) {
            d = e;
            e = b;
            he = hb;
            b = d - g * (d - a);
            hb = h_real(q, t_of(b));
        } else {
            a = b;
            b = e;
            hb = he;
            e = a + g * (d - a);
            he = h_real(q, t_of(e));
        }
    }
    Saddle s;
    double xi = 0.5 * (a + d);
    // Still falling at t_*: the vertex goes to 2 % of max(1, t_*) below it, where h'' has a usable scale; on
    // the vertical line through it |e^{h}| is largest at the vertex (the kernels are Laplace transforms
    // of positive measures), so the term does not cancel by more than e^{h(vertex) − h(saddle)}, which is
    // small where the saddle of a kernel that continues past t_* lies close beyond it.
    if (xi < -20.0) xi = std::log(0.02);
    if (xi > 33.0) {
        // Still falling at −1e16. Where h decreases without bound (the density kernel with b < αR: on
        // {V = R} the law of B starts above b) the term is 0; otherwise the saddle lies beyond the range.
        s.vanishes = h_real(q, t_of(34.0)) < h_real(q, t_of(30.0)) - 1.0 && q.which == urq::kGlsDensity;
        return s;
    }
    s.t = t_of(xi);
    s.h = h_real(q, s.t);
    const double room = q.tstar - s.t;
    double step = 1e-3 * room;
    for (int pass = 0; pass < 2; ++pass) {
        const double hp = h_real(q, s.t + step), hm = h_real(q, s.t - step);
        s.h2 = (hp - 2.0 * s.h + hm) / (step * step);
        if (!(s.h2 > 0.0) || !std::isfinite(s.h2)) return s;
        if (pass == 0) step = std::fmin(0.05 / std::sqrt(s.h2), 0.25 * room);
        else {
            const double hpp = h_real(q, s.t + 2.0 * step), hmm = h_real(q, s.t - 2.0 * step);
            s.h3 = (hpp - 2.0 * hp + 2.0 * hm - hmm) / (2.0 * step * step * step);
        }
    }
    s.ok = std::isfinite(s.h) && std::isfinite(s.h3);
    return s;
}

// (1/π)∫_0^∞ Re[e^{−tb − h0}·K(t)·(1 − 2iκv)] dv along t = t0 + κv² + i·v: the term (1/2πi)∫ e^{−tb}·K(t) dt
// scaled by e^{−h0}, by the conjugate symmetry. The phases of log(cosh mu·det N) and log u1 start on the real
// vertex and are continued node by node. Panels of half the saddle's width, then growing by 1.25 while the
// integrand turns by less than 3 radians per panel (halved above 12: GL16 keeps 1e-13 up to ~20 radians).
// NaN when the contour does not close, or when it rises above 4 times the saddle value (far out the kernels
// behave like e^{−t·(b − αR)}, u1 ~ −α·t, and a parabola that opens into the growing side is no descent).
double path_integral(const Term &q, double t0, double h0, double kappa, double sigma, const double *xs,
                     const double *wt) {
    const Parts p0 = parts_at(q.c, t0);
    // On the real vertex: the phase of det N chosen so that M = e^{−c/2 − ld/2} is positive where D(0, t) > 0,
    // and that of u1 so that amp = M·e^{lu/2} is positive (both logarithms real, or with phases pi).
    double ph_d = p0.ldet.imag();
    if (std::cos(0.5 * (ph_d + p0.lcosh.imag())) < 0.0) ph_d += urq::kTwoPi;
    double ph_u = p0.lu.imag();
    if (std::cos(0.5 * (ph_u - ph_d - p0.lcosh.imag())) < 0.0) ph_u += urq::kTwoPi;
    double sum = 0.0, v0 = 0.0, w = 0.5 * sigma, prev_arg = 0.0;
    for (int panel = 0; panel < 4000; ++panel) {
        double top = 0.0, turn = 0.0, psum = 0.0, jump = 0.0;
        double pd = ph_d, pu = ph_u, pa = prev_arg;
        for (int i = 0; i < kOrder; ++i) {
            const double v = v0 + w * xs[i];
            const cplx t(t0 + kappa * v * v, v);
            const Parts p = parts_at(q.c, t);
            const double nd = urq::phase_next(p.ldet.imag(), pd), nu = urq::phase_next(p.lu.imag(), pu);
            jump = std::fmax(jump, std::fmax(std::fabs(nd - pd), std::fabs(nu - pu)));
            pd = nd;
            pu = nu;
            const cplx ld(p.ldet.real() + p.lcosh.real(), pd + p.lcosh.imag());
            const cplx L = -t * q.b + log_kernel(q.which, q.c, ld, cplx(p.lu.real(), pu), p.u1, q.R) - h0;
            const cplx y = std::exp(L) * cplx(1.0, -2.0 * kappa * v);
            if (!std::isfinite(y.real()) || !std::isfinite(y.imag())) return urq::kNaN;
            psum += w * wt[i] * y.real();
            top = std::fmax(top, std::abs(y));
            const double a = L.imag() + std::atan(-2.0 * kappa * v);
            turn += std::fabs(a - pa);
            pa = a;
        }
        // a phase of det N or u1 that moves by more than 1 radian between nodes may have been continued to the
        // wrong branch: the panel is done again at half the width
        if (jump > 1.0 && w > 1e-6 * sigma) {
            w *= 0.5;
            --panel;
            continue;
        }
        if (top > 4.0) return urq::kNaN;
        sum += psum;
        ph_d = pd;
        ph_u = pu;
        prev_arg = pa;
        v0 += w;
        if (v0 >= 4.0 * sigma && top < kInnerNegligible) return sum * urq::kInvPi;
        if (turn > 12.0) w *= 0.5;
        else if (v0 > 8.0 * sigma && turn < 3.0) w *= 1.25;
    }
    return urq::kNaN;
}

// log of the term (1/2πi)∫ e^{−tb}·K(t) dt: through the saddle on the bent parabola, or, where that one
// rises (b below αR), on the vertical line through the saddle, where every factor stays bounded and M decays.
double log_term(const Term &q, const urq::GlsTailContour &k) {
    const Saddle s = find_saddle(q);
    if (s.vanishes) return -kInf;
    if (!s.ok) return urq::kNaN;
    const double sigma = 1.0 / std::sqrt(s.h2);
    const double t0 = s.t + k.shift * sigma;
    if (!(t0 < q.tstar)) return urq::kNaN;
    const double h0 = k.shift == 0.0 ? s.h : h_real(q, t0);
    const double kappa = k.bend * std::clamp(s.h3 / (6.0 * s.h2), 0.0, 1.0 / sigma);
    const double *wt = nullptr;
    const double *xs = urq_rule(kOrder, &wt);
    if (xs == nullptr || !std::isfinite(h0)) return urq::kNaN;
    double J = path_integral(q, t0, h0, kappa, sigma, xs, wt);
    if (std::isnan(J) && kappa > 0.0) J = path_integral(q, t0, h0, 0.0, sigma, xs, wt);
    if (!(J > 0.0) || !std::isfinite(J)) return urq::kNaN;
    return h0 + std::log(J);
}

// The outer variable y and its map to (b, R, log of the weight db/dy and of √b for the density):
// lower (x < 0): y = q in (0, 1) with b = β(1 − q²)², β = 1/(4x²), so that R = q²/2 and the root of R at
// b = β becomes a smooth end; upper (x > 0): y = s = √b in (0, ∞), R = 1/2 + x·s.
struct Outer {
    bool lower;
    double x, beta;
    bool density;
    void at(double y, double *b, double *R, double *logw) const {
        if (lower) {
            const double r = 1.0 - y * y;
            *b = beta * r * r;
            *R = 0.5 * y * y;
            *logw = std::log(4.0 * beta * y * r) + (density ? 0.5 * std::log(beta) + std::log(r) : 0.0);
        } else {
            *b = y * y;
            *R = 0.5 + x * y;
            *logw = std::log(2.0 * y) + (density ? std::log(y) : 0.0);
        }
    }
};

struct Job {
    const Outer *outer;
    int which;
    double c, tstar;
    urq::GlsTailContour contour;
    const double *y;
    double *out;
    double *est;  // the saddle estimate of the term (with its weight)
    bool estimate;  // the saddle estimate only (the scan)
};

void node_cb(int i, void *ctx) {
    const Job &j = *static_cast<const Job *>(ctx);
    double b, R, lw;
    j.outer->at(j.y[i], &b, &R, &lw);
    const Term q{j.which, j.c, b, R, j.tstar};
    const Saddle s = find_saddle(q);
    j.est[i] = s.ok ? lw + s.h - 0.5 * std::log(urq::kTwoPi * s.h2) : (s.vanishes ? -kInf : urq::kNaN);
    if (!j.estimate) j.out[i] = lw + log_term(q, j.contour);
}

// The scan: the saddle estimate of the terms on a geometric grid of kScan points in y, which finds the
// range of y that holds the mass. False where the method does not serve.
struct Scan {
    Outer outer;
    double tstar, ylo, yhi;
    std::vector<double> ys, est;
};
bool scan(int which, double x, double c, const urq::GlsTailContour &k, Scan *sc) {
    if (!std::isfinite(x) || !std::isfinite(c) || which < urq::kGlsDensity || which > urq::kGlsUpper) return false;
    if ((which == urq::kGlsLower && !(x < 0.0)) || (which == urq::kGlsUpper && !(x > 0.0)) || x == 0.0) return false;
    // Served to x = −1e3 below (log F to −5e5) and to x = 5e4 above (log(1 − F) to −5e9), where every point
    // of scans of c = 0, −5, −20 is finite and monotone; farther below, saddles of −1e13 and beyond make the
    // search on the real axis fail at some points (from x = −1.5e3 at c = 0).
    if (x < -kFarthestBelow || x > kFarthestAbove) return false;
    sc->tstar = urq_tstar(4, c, 0);
    if (!(sc->tstar > 0.0) || !std::isfinite(sc->tstar) || k.panels < 1 || k.panels > 4096) return false;
    sc->outer = Outer{x < 0.0, x, 0.25 / (x * x), which == urq::kGlsDensity};
    sc->ylo = sc->outer.lower ? 1e-5 : 1e-3;
    sc->yhi = sc->outer.lower ? 1.0 : 1e3 * (1.0 + x);
    sc->ys.assign(kScan, 0.0);
    sc->est.assign(kScan, 0.0);
    for (int i = 0; i < kScan; ++i) sc->ys[i] = sc->ylo * std::pow(sc->yhi / sc->ylo, (i + 0.5) / kScan);
    Job job{&sc->outer, which, c, sc->tstar, k, sc->ys.data(), nullptr, sc->est.data(), true};
    urq_parfor(kScan, node_cb, &job);
    return true;
}

}  // namespace

namespace urq {

double gls_tail_estimate(int which, double x, double c) {
    Scan sc;
    if (!scan(which, x, c, GlsTailContour{}, &sc)) return kNaN;
    // log ∫ e^est dy by the midpoint sum of the geometric grid (dy = y·log(yhi/ylo)/kScan).
    const double dl = std::log(sc.yhi / sc.ylo) / kScan;
    double m = -kInf;
    for (int i = 0; i < kScan; ++i)
        if (std::isfinite(sc.est[i])) m = std::fmax(m, sc.est[i] + std::log(sc.ys[i] * dl));
    if (!std::isfinite(m)) return kNaN;
    double s = 0.0;
    for (int i = 0; i < kScan; ++i)
        if (std::isfinite(sc.est[i])) s += std::exp(sc.est[i] + std::log(sc.ys[i] * dl) - m);
    return m + std::log(s);
}

double gls_tail_log(int which, double x, double c, const GlsTailContour *contour) {
    const GlsTailContour k = contour != nullptr ? *contour : GlsTailContour{};
    Scan sc;
    if (!scan(which, x, c, k, &sc)) return kNaN;
    const Outer &outer = sc.outer;
    const double tstar = sc.tstar, yhi = sc.yhi;
    const std::vector<double> &ys = sc.ys, &est = sc.est;
    Job job{&outer, which, c, tstar, k, ys.data(), nullptr, nullptr, true};
    int top = -1;
    for (int i = 0; i < kScan; ++i)
        if (std::isfinite(est[i]) && (top < 0 || est[i] > est[top])) top = i;
    if (top < 0) return kNaN;
    int lo = top, hi = top;
    while (lo > 0 && est[lo - 1] > est[top] - kOuterSpan) --lo;
    while (hi < kScan - 1 && est[hi + 1] > est[top] - kOuterSpan) ++hi;
    const double a = lo == 0 ? 0.0 : ys[lo - 1];
    const double e = hi == kScan - 1 ? (outer.lower ? 1.0 : yhi) : ys[hi + 1];

    const double *wt = nullptr;
    const double *xs = urq_rule(kOrder, &wt);
    if (xs == nullptr) return kNaN;
    const int n = k.panels * kOrder;
    std::vector<double> yn(n), lw(n), val(n), en(n);
    const double width = (e - a) / k.panels;
    for (int p = 0; p < k.panels; ++p)
        for (int i = 0; i < kOrder; ++i) {
            yn[p * kOrder + i] = a + width * (p + xs[i]);
            lw[p * kOrder + i] = std::log(width * wt[i]);
        }
    job.y = yn.data();
    job.out = val.data();
    job.est = en.data();
    job.estimate = false;
    urq_parfor(n, node_cb, &job);
    // A term whose contour fails (a saddle at the edge of the support of B on {V = R}, where the term
    // vanishes) is dropped when its saddle estimate is below e^-46 of the mass, and makes the value NaN
    // otherwise.
    double m = -kInf;
    for (int i = 0; i < n; ++i)
        if (!std::isnan(val[i])) m = std::fmax(m, val[i] + lw[i]);
    if (!std::isfinite(m)) return std::isnan(m) ? kNaN : m;
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        if (std::isnan(val[i])) {
            if (!(en[i] + lw[i] < m - 46.0)) return kNaN;
        } else {
            s += std::exp(val[i] + lw[i] - m);
        }
    }
    return m + std::log(s);
}

}  // namespace urq
