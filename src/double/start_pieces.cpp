// Start-term pieces of the fixed- and stationary-start double integral. At each node t the tilted law of
// the denominator B and the conditional law of the numerator term X = A + 1/2 are
//   ld(t) = log E[e^(t·B)],  E[e^(u·X) | tilt] = ((1 − 2·rhoa·u)(1 − 2·rhob·u))^(−1/2)·exp(noncentral parts),
// from D(u, t) = D(0, t)·(1 − 2·rhoa·u)(1 − 2·rhob·u) (models 2–3, three samples of the exact quadratic in
// u), 1 − 2·rhoa·u = 1 − u/(mu·coth mu − c) (model 1), and the start term g0²·Q(u, t) split by partial
// fractions at its two poles (urq_qpieces). A stationary start averages exp(g0²·Q) over g0 ~ N(0, −1/(2c)),
// which multiplies the quadratic by 1 − 2·sigma²·Q(u) and moves its roots. Along a contour the logarithms
// keep a continuous phase (urq_unwrap_log, refined where the principal phase turns fast). The pieces
// reproduce D(u, t)/D(0, t) and the stationary D to ~1e-14 (test_start_pieces).
#include "double/fixed_start.h"
#include "special/special.h"
#include "transform/transform.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <new>
#include <vector>

namespace {

using cd = std::complex<double>;
using urq::kNaN;
using urq::kPi;
using urq::kTwoPi;

// The two roots of rho² − N·rho + P, the one with the larger real part first.
void roots_ordered(cd N, cd P, cd *ra, cd *rb) {
    const cd s = std::sqrt(N * N - 4.0 * P);
    cd a = 0.5 * (N + s), b = 0.5 * (N - s);
    if (b.real() > a.real()) std::swap(a, b);
    *ra = a;
    *rb = b;
}

// A start term (fixed or stationary) of model 1, which enters through t/(mu·coth mu − c).
bool start_term_m1(const urq::Request &q) { return q.model == 1 && q.start != urq::Start::kZero; }

// The variance −1/(2c) of a stationary start (0 for the others).
double start_variance(const urq::Request &q) { return q.stationary ? -1.0 / (2.0 * q.c) : 0.0; }

// Continuous phase of w along the nodes, starting from the principal argument at node 0.
void unwrap_simple(int m, const cd *w, double *phase) {
    for (int k = 0; k < m; ++k) {
        const double a = std::arg(w[k]);
        phase[k] = k == 0 ? a : urq::phase_next(a, phase[k - 1]);
    }
}

struct TCtx {
    int model;
    double c;
};

cd coth_c_at(cd t, void *ud) {
    urq_girs g;
    urq_girsanov(1, static_cast<const TCtx *>(ud)->c, t, &g);
    return g.coth_c;
}

cd dscaled_at(cd t, void *ud) {
    const TCtx *x = static_cast<const TCtx *>(ud);
    cd mu;
    return urq_Dscaled(x->model, x->c, 0.0, t, &mu);
}

// The stationary average of the start term: with w = 1 − 2·sigma²·q0 (phase continuous along the nodes),
// ld −= log(w)/2 and the quadratic (1 − 2·rhoa·u)(1 − 2·rhob·u)·(1 − 2·sigma²·Q(u))/w has the roots of
// rho² − N·rho + P.
struct StatStep {
    cd w, N, P;
};

// The start term h = Q(0, t) on the real axis: a fixed start multiplies E[e^(t·B)] by e^(g0²·h), the
// stationary average over g0 ~ N(0, sigma²) by (1 − 2·sigma²·h)^(−1/2), finite only while 1 − 2·sigma²·h > 0.
void add_start_term(const urq_start_params *par, double h, double *ld, bool *ok) {
    if (!std::isfinite(h)) *ok = false;
    if (par->q.stationary) {
        const double w = 1.0 - 2.0 * start_variance(par->q) * h;
        *ld -= 0.5 * std::log(std::fabs(w));
        if (!(w > 0.0)) *ok = false;
    } else {
        *ld += par->q.g0 * par->q.g0 * h;
    }
}

}  // namespace

extern "C" void urq_qpieces(int model, double c, const urq_complex *t, double g, const urq_complex *p,
                            const urq_complex *r, int record, urq_complex *q0, urq_complex *x, urq_complex *y) {
    cd o0(kNaN, kNaN), ox(kNaN, kNaN), oy(kNaN, kNaN);
    if ((model == 2 || model == 3) && t != nullptr && p != nullptr && r != nullptr) {
        if (g == 0.0) {
            o0 = ox = oy = cd(0.0, 0.0);  // no start term at all, whatever Q would be
        } else {
            const cd tt = *t, pp = *p, rr = *r;
            auto Q = [&](cd u) {
                return g * g * (record ? urq_qstart(model, c, u, tt) : urq_qstart_d(model, c, u, tt));
            };
            // two points a quarter of the way to each pole, where both fractions are well conditioned:
            // 1 − p·u_a = 1 + r·u_b = 3/4
            const cd ua = 0.25 / pp, ub = -0.25 / rr;
            o0 = Q(0.0);
            const cd da = Q(ua) - o0, db = Q(ub) - o0;
            const cd A1 = (0.5 * ua) / (1.0 - pp * ua), A2 = (-0.5 * ua) / (1.0 + rr * ua);
            const cd B1 = (0.5 * ub) / (1.0 - pp * ub), B2 = (-0.5 * ub) / (1.0 + rr * ub);
            const cd det = A1 * B2 - A2 * B1;
            ox = (da * B2 - A2 * db) / det;
            oy = (A1 * db - B1 * da) / det;
        }
    }
    if (q0 != nullptr) *q0 = o0;
    if (x != nullptr) *x = ox;
    if (y != nullptr) *y = oy;
}

double urq_ld_start(const urq_start_params *par, double t, int *valid) {
    const int model = par->q.model;
    const double c = par->q.c;
    double ld;
    bool ok;
    if (model == 1) {
        urq_girs g;
        urq_girsanov(1, c, t, &g);
        const double K = g.coth_c.real();
        ld = -0.5 * c - 0.5 * g.lsinh.real() - 0.5 * std::log(std::fabs(K));
        ok = K > 0.0 && std::isfinite(K);
        if (start_term_m1(par->q)) add_start_term(par, (cd(t, 0.0) / g.coth_c).real(), &ld, &ok);
    } else {
        cd mu;
        const cd E = urq_Dscaled(model, c, 0.0, t, &mu);
        ld = -0.5 * (mu.real() + std::log(std::abs(E)));
        // the sign of D(0, t) = e^mu·E; for Re mu > 1 the sign of E alone (e^mu may overflow)
        const double sg = mu.real() > 1.0 ? E.real() : (std::exp(mu) * E).real();
        ok = sg > 0.0 && std::isfinite(sg);
        if (urq_start_term_q(par->q)) add_start_term(par, urq_qstart_d(model, c, 0.0, t).real(), &ld, &ok);
    }
    if (!std::isfinite(ld)) ok = false;
    if (valid != nullptr) *valid = ok ? 1 : 0;
    return ld;
}

int urq_unwrap_log(urq_tfun f, void *ud, int m, const urq_complex *t, const urq_complex *F, int model1,
                   urq_complex *out) {
    if (m <= 0) return 0;
    struct Pt {
        double idx;   // fractional node index
        cd lg;        // principal log F
        bool node;    // one of the given nodes
    };
    constexpr double kMaxStep = kPi / 4.0;
    constexpr int kRounds = 40;
    // Safeguard: a callback discontinuous everywhere would double the points each round.
    const size_t cap = 64 * static_cast<size_t>(m) + 4096;
    std::vector<Pt> pts, next;
    int rounds = 0;
    try {
        pts.reserve(static_cast<size_t>(m));
        for (int k = 0; k < m; ++k) pts.push_back({static_cast<double>(k), std::log(F[k]), true});
        for (int round = 0; round < kRounds && pts.size() < cap; ++round) {
            next.clear();
            bool inserted = false;
            for (size_t j = 0; j < pts.size(); ++j) {
                next.push_back(pts[j]);
                if (j + 1 == pts.size()) break;
                const double d = urq::phase_next(pts[j + 1].lg.imag() - pts[j].lg.imag(), 0.0);
                if (!(std::fabs(d) > kMaxStep) || next.size() + (pts.size() - j) >= cap) continue;
                const double mid = 0.5 * (pts[j].idx + pts[j + 1].idx);
                int k = static_cast<int>(mid);
                double fr = mid - k;
                if (k >= m - 1) {
                    k = m - 1;
                    fr = 0.0;
                }
                const cd tm = fr == 0.0 ? t[k] : (1.0 - fr) * t[k] + fr * t[k + 1];
                next.push_back({mid, std::log(f(tm, ud)), false});
                inserted = true;
            }
            pts.swap(next);
            if (!inserted) break;
            ++rounds;
        }
    } catch (const std::bad_alloc &) {
        // no room for refinement: the principal differences of the given nodes alone
        pts.clear();
        for (int k = 0; k < m; ++k) pts.push_back({static_cast<double>(k), std::log(F[k]), true});
    }
    double phase = 0.0, shift = 0.0;
    int k = 0;
    for (size_t j = 0; j < pts.size(); ++j) {
        phase = j == 0 ? pts[0].lg.imag() : urq::phase_next(pts[j].lg.imag(), phase);
        if (j == 0 && model1) shift = -kTwoPi * std::ceil((phase - kPi) / kTwoPi);  // first phase into (−pi, pi]
        if (pts[j].node && k < m) out[k++] = cd(pts[j].lg.real(), phase + shift);
    }
    return rounds;
}

void urq_start_pieces(const urq_start_params *par, int m, const urq_complex *t, urq_start_piece *out) {
    if (m <= 0) return;
    const int model = par->q.model;
    const double c = par->q.c, g0 = par->q.g0, s2 = start_variance(par->q);
    const bool stat = par->q.stationary;
    TCtx ctx{model, c};
    std::vector<cd> F(static_cast<size_t>(m)), L(static_cast<size_t>(m));
    std::vector<urq_girs> rec(model == 1 ? static_cast<size_t>(m) : 0);
    std::vector<cd> mu(static_cast<size_t>(m));
    for (int k = 0; k < m; ++k) out[k] = urq_start_piece{};
    if (model == 1) {
        for (int k = 0; k < m; ++k) {
            urq_girsanov(1, c, t[k], &rec[k]);
            F[k] = rec[k].coth_c;
        }
        urq_unwrap_log(coth_c_at, &ctx, m, t, F.data(), 1, L.data());
        for (int k = 0; k < m; ++k) {
            out[k].ld = -0.5 * c - 0.5 * rec[k].lsinh - 0.5 * L[k];
            out[k].rhoa = 1.0 / (2.0 * rec[k].coth_c);
            out[k].rhob = 0.0;
        }
    } else {
        for (int k = 0; k < m; ++k) F[k] = urq_Dscaled(model, c, 0.0, t[k], &mu[k]);
        urq_unwrap_log(dscaled_at, &ctx, m, t, F.data(), 0, L.data());
        // D(0, t) = e^mu·E is positive on the real axis at node 0: remove the 2·pi·n there
        const double n = std::round((L[0].imag() + mu[0].imag()) / kTwoPi);
        for (int k = 0; k < m; ++k) {
            out[k].ld = -0.5 * (mu[k] + L[k] - cd(0.0, kTwoPi * n));
            // The samples at u = ±h, h = max(1, |mu|/2): the roots are of order 1/|mu|, and with h = 1 at
            // |mu| of 1e3 (−t of 5e5, the far tails) the second difference D(1) + D(−1) − 2D(0) cancelled
            // six digits of terms of order 1, leaving the product of the roots 1e-10 off.
            const double h = std::fmax(1.0, 0.5 * std::abs(mu[k]));
            cd mk;
            const cd Em = urq_Dscaled(model, c, -h, t[k], &mk);  // D(−h, t) in the same scaling
            const cd Ep = urq_Dscaled(model, c, h, t[k], &mk);   // D(+h, t)
            // D(u)/D(0) = 1 + b1·u + b2·u² with b1 = (D(h) − D(−h))/(2h·D(0)), b2 = ((D(h) + D(−h))/2 − D(0))/(h²·D(0));
            // (1 − 2·rhoa·u)(1 − 2·rhob·u) needs rhoa + rhob = −b1/2 and rhoa·rhob = b2/4
            const cd beta = (0.5 * (Em - Ep)) / (2.0 * h * F[k]);
            const cd gamma = (0.5 * (Em + Ep) - F[k]) / (4.0 * h * h * F[k]);
            roots_ordered(beta, gamma, &out[k].rhoa, &out[k].rhob);
        }
    }
    if (urq_start_term_q(par->q)) {
        std::vector<StatStep> st(stat ? static_cast<size_t>(m) : 0);
        std::vector<cd> w(stat ? static_cast<size_t>(m) : 0);
        for (int k = 0; k < m; ++k) {
            const cd p = 2.0 * out[k].rhoa, r = -2.0 * out[k].rhob;
            cd q0, x, y;
            urq_qpieces(model, c, &t[k], stat ? 1.0 : g0, &p, &r, 0, &q0, &x, &y);
            if (stat) {
                w[k] = 1.0 - 2.0 * s2 * q0;
                const cd kap = s2 / w[k];
                st[k].N = out[k].rhoa + out[k].rhob + 0.5 * kap * (x - y);
                st[k].P = out[k].rhoa * out[k].rhob + 0.5 * kap * (x * out[k].rhob - y * out[k].rhoa);
            } else {
                out[k].ld += q0;
                out[k].ncx = x;
                out[k].ncy = y;
            }
        }
        if (stat) {
            std::vector<double> ph(static_cast<size_t>(m));
            unwrap_simple(m, w.data(), ph.data());
            for (int k = 0; k < m; ++k) {
                out[k].ld -= 0.5 * cd(std::log(std::abs(w[k])), ph[k]);
                roots_ordered(st[k].N, st[k].P, &out[k].rhoa, &out[k].rhob);
            }
        }
    } else if (start_term_m1(par->q)) {
        std::vector<cd> w(stat ? static_cast<size_t>(m) : 0);
        std::vector<double> ph(stat ? static_cast<size_t>(m) : 0);
        for (int k = 0; k < m; ++k) {
            const cd h = t[k] / rec[k].coth_c;
            if (stat)
                w[k] = 1.0 - 2.0 * s2 * h;
            else
                out[k].ld += g0 * g0 * h;
        }
        if (stat) unwrap_simple(m, w.data(), ph.data());
        for (int k = 0; k < m; ++k) {
            const cd b = std::exp(-rec[k].lsinh) / rec[k].coth_c;
            if (!stat) {
                out[k].beta = b;
                continue;
            }
            out[k].ld -= 0.5 * cd(std::log(std::abs(w[k])), ph[k]);
            // (1 − 2·rhoa·u)(1 − 2·sigma²·Q(u))/w with Q(u) = h − u/2 + (b²/2)·u/(1 − 2·rhoa·u) is
            // 1 − 2H·u − 2·kappa·rhoa·u²: roots (H ± sqrt(H² + 2·kappa·rhoa))/2
            const cd kap = s2 / w[k];
            const cd H = 0.5 * (kap * b * b + 2.0 * out[k].rhoa - kap);
            roots_ordered(H, -0.5 * kap * out[k].rhoa, &out[k].rhoa, &out[k].rhob);
        }
    }
}
