// The node sets along the inversion line Re t = tau that both single integrals share: the transform parts
// of a node list in one urq_tparts call, the asinh and uniform grids with their trapezoid sums, the dyadic
// cuts of the line, the largest phase jump of a probe, the adaptive Gauss–Legendre grid that spends about
// three nodes per radian of a probed phase, and the Filon–Legendre panels (layout and sum) of a part that
// oscillates like exp(−i·omega·v) along the line.
#include "single/line.h"
#include "special/special.h"
#include "transform/transform.h"

#include <algorithm>
#include <cmath>

namespace {

using urq::cplx;

// Breakpoints 0, base, 2·base, 4·base, …, base·2^(L−1), vmax with L = ⌈log2(vmax/base)⌉.
std::vector<double> dyadic_breaks(double base, double vmax) {
    const int L = static_cast<int>(std::ceil(std::log2(vmax / base)));
    std::vector<double> bp;
    bp.push_back(0.0);
    double v = base;
    for (int k = 0; k < L; ++k, v *= 2.0) bp.push_back(v);
    bp.push_back(vmax);
    return bp;
}

// The node count of a grid whose last index is ⌊span⌋, or −1 beyond the node budget of a line.
long long grid_count(double span) {
    return span + 1.0 <= static_cast<double>(urq::kMaxLineNodes) ? static_cast<long long>(span) + 1 : -1;
}

}  // namespace

namespace urq {

double line_length(double c) {
    if (!(c < -20)) return kLineLength;
    const double p = c + 20.0, q = 70.0 - p;
    return std::fmax(kLineLength, q * std::sqrt(q * q - p * p));
}

bool asinh_grid(double tau, double h, double vmax, LinePath *p, std::vector<double> *wt) {
    const long long n = grid_count(std::floor(std::asinh(vmax / tau) / h));
    if (n < 0) return false;
    p->resize(static_cast<size_t>(n));
    wt->assign(static_cast<size_t>(n), 0.0);
    for (size_t j = 0; j < p->t.size(); ++j) {
        const double s = static_cast<double>(j) * h;
        p->t[j] = cplx(tau, tau * std::sinh(s));
        (*wt)[j] = tau * std::cosh(s);
    }
    return true;
}

bool uniform_grid(double tau, double H, LinePath *p) {
    const long long n = grid_count(std::floor(kLineLength / H));
    if (n < 0) return false;
    p->resize(static_cast<size_t>(n));
    for (size_t k = 0; k < p->t.size(); ++k) p->t[k] = cplx(tau, static_cast<double>(k) * H);
    return true;
}

double trapezoid_value(const std::vector<double> &v, double h) {
    double sum = 0.0;
    for (size_t k = 0; k < v.size(); ++k) sum += k == 0 ? 0.5 * v[0] : v[k];
    return sum * h * kInvPi;
}

double weighted_value(const std::vector<double> &v) {
    double sum = 0.0;
    for (double x : v) sum += x;
    return sum * kInvPi;
}

LinePath::LinePath(size_t n) { resize(n); }

// Every array is refilled with zeros, so old contents are lost even when the size stays the same;
// t has to be written again before parts() is called.
void LinePath::resize(size_t n) {
    t.assign(n, cplx());
    amp.assign(n, cplx());
    r1.assign(n, cplx());
    r2.assign(n, cplx());
    rf.assign(n, cplx());
}

// Evaluates the whole list in one call. The count goes through an int, so the callers that build
// long lists check against INT_MAX first.
void LinePath::parts(int model, double c, int stat) {
    urq_tparts(model, c, static_cast<int>(t.size()), t.data(), stat, amp.data(), r1.data(), r2.data(),
               rf.data());
}

// Pairs with a non-finite member are skipped; fewer than two values give 0.
double largest_jump(const std::vector<double> &ph) {
    double big = 0.0;
    for (size_t j = 0; j + 1 < ph.size(); ++j)
        if (std::isfinite(ph[j]) && std::isfinite(ph[j + 1])) big = std::fmax(big, std::fabs(ph[j + 1] - ph[j]));
    return big;
}

bool adaptive_nodes(int model, double c, int stat, double tau, double vmax, int nf, const PhaseProbe &phase,
                    LinePath *p, std::vector<double> *wt) {
    const double a0 = std::fmin(tau / 2.0, 0.5);
    const std::vector<double> bp = dyadic_breaks(a0, vmax);
    const size_t nint = bp.size() - 1;

    LinePath probe(8 * nint + 1);
    for (size_t j = 0; j < nint; ++j)
        for (int k = 0; k < 8; ++k) probe.t[8 * j + k] = cplx(tau, bp[j] + (bp[j + 1] - bp[j]) * k / 8.0);
    probe.t[8 * nint] = cplx(tau, vmax);
    probe.parts(model, c, stat);
    std::vector<double> ph(probe.t.size());
    phase(probe, ph.data());

    std::vector<int> pieces(nint), order(nint);
    size_t total = 1;  // the anchor
    for (size_t j = 0; j < nint; ++j) {
        double var = 0.0;
        for (int k = 0; k < 8; ++k) {
            const double a = ph[8 * j + k], b = ph[8 * j + k + 1];
            if (std::isfinite(a) && std::isfinite(b)) var += std::fabs(b - a);
        }
        if (!(var < 1e7)) return false;  // 200000 pieces in one interval: the probe itself is unusable
        const int n = std::max(static_cast<int>(std::ceil(var / 50.0)), 1);
        const int per = static_cast<int>(std::ceil(3.0 * var / n));
        const long long q = static_cast<long long>(nf) * std::max(16 * ((per + 15) / 16), 24);
        if (q > kMaxRuleOrder) return false;  // beyond the rule cache
        pieces[j] = n;
        order[j] = static_cast<int>(q);
        total += static_cast<size_t>(n) * q;
    }
    if (total > static_cast<size_t>(kMaxLineNodes)) return false;

    p->resize(total);
    wt->assign(total - 1, 0.0);
    p->t[0] = cplx(tau, 0.0);
    size_t at = 1;
    for (size_t j = 0; j < nint; ++j) {
        const double *w = nullptr;
        const double *xs = urq_rule(order[j], &w);
        if (xs == nullptr || w == nullptr) return false;
        const double len = (bp[j + 1] - bp[j]) / pieces[j];
        for (int s = 0; s < pieces[j]; ++s) {
            const double lo = bp[j] + len * s;
            for (int i = 0; i < order[j]; ++i, ++at) {
                p->t[at] = cplx(tau, lo + len * xs[i]);
                (*wt)[at - 1] = len * w[i];
            }
        }
    }
    p->parts(model, c, stat);
    return true;
}

bool FilonPanels::layout(double omega_, double c, double tau, double vmax, int npanel, int nsub, double resid,
                         double reach) {
    omega = omega_;
    G = npanel;
    msub = nsub > 1 ? nsub : 1;
    lo.clear();
    hi.clear();
    const double base = std::fmin(std::fmin(tau / 2.0, 1.0 / omega), 0.5);
    const std::vector<double> bp = dyadic_breaks(base, vmax);
    // The window of fine panels must be a width: a non-positive or non-finite tunable would lay one coarse
    // panel per dyadic interval from the origin on, far too few for the oscillation (wrong values).
    if (!(URQ_FILONW > 0.0) || !std::isfinite(URQ_FILONW)) return false;
    const double window = URQ_FILONW / omega;
    for (size_t j = 0; j + 1 < bp.size(); ++j) {
        const double a = bp[j], b = bp[j + 1], len = b - a;
        double n;
        if (b <= window) {
            n = std::ceil(omega * len / 25.0);
            if (c < -20) n = std::fmax(n, std::ceil(len / (kTwoPi * (-c))));
        } else {
            n = 1.0;
            if (c < -20) n = std::fmax(1.0, std::ceil(len / (kTwoPi * (-c))));
            if (resid > 0 && a < reach) n = std::fmax(n, std::ceil(resid * len / 25.0));
        }
        // ω·Δ > 0 always asks for a panel; only an underflowed ω (|x| > 1e154) would leave none.
        n = std::fmax(n, 1.0);
        if (!(n <= 1e6)) return false;
        for (int i = 1; i <= static_cast<int>(n); ++i) {
            lo.push_back(a + len * (i - 1) / n);
            hi.push_back(i == static_cast<int>(n) ? b : a + len * i / n);
        }
    }
    const double nodes = static_cast<double>(lo.size()) * msub * G + 1.0;
    return nodes <= static_cast<double>(kMaxLineNodes);
}

// Fills only t, in the order panel, subpanel, rule node after the anchor; the other arrays stay
// zero until parts() runs.
bool FilonPanels::nodes(double tau, LinePath *p) const {
    const double *w = nullptr;
    const double *xs = urq_rule(G, &w);
    if (xs == nullptr || w == nullptr) return false;
    p->resize(lo.size() * msub * G + 1);
    p->t[0] = cplx(tau, 0.0);
    size_t at = 1;
    for (size_t k = 0; k < lo.size(); ++k) {
        const double sl = (hi[k] - lo[k]) / msub;
        for (int s = 0; s < msub; ++s) {
            const double a = lo[k] + sl * s;
            for (int i = 0; i < G; ++i) p->t[at++] = cplx(tau, a + sl * xs[i]);
        }
    }
    return true;
}

// h follows the order of nodes() but without the anchor: h[0] belongs to t[1].
cplx FilonPanels::sum(const cplx *h) const {
    cplx S = 0.0;
    size_t off = 0;
    for (size_t k = 0; k < lo.size(); ++k) {
        const double sl = (hi[k] - lo[k]) / msub;
        for (int s = 0; s < msub; ++s, off += G) {
            const double a = lo[k] + sl * s;
            S += urq_filon_panel(h + off, a, a + sl, omega, G);
        }
    }
    return S;
}

double FilonPanels::line_value(const cplx *h, double tau) const {
    const cplx S = sum(h);
    return (S * std::exp(-omega * tau)).real() * kInvPi;
}

}  // namespace urq
