// The inversion line Re t = τ shared by both single integrals (for c0 = g0 = 0 and the general one): its
// extent, its node sets with the transform parts at them (asinh, uniform and adaptive grids, the
// Filon–Legendre panels of a part that oscillates like exp(−i·ω·v) along the line), and the sums that turn
// node values into the value (1/π)·∫ Re[…] dv of the line integral.
#ifndef URQ_SINGLE_LINE_H
#define URQ_SINGLE_LINE_H

#include "urquel.h"

#include <complex>
#include <cstddef>
#include <functional>
#include <vector>

namespace urq {

using cplx = std::complex<double>;

// The line t = τ + i·v runs over 0 <= v <= 4900: beyond, the integrand of either single integral is below
// 1e-16 for c >= −20 (below, line_length lengthens it).
constexpr double kLineLength = 4900.0;

// The most nodes one line may carry (grid or panels): about 2 million, 200 MB of node data. The default
// options need a few hundred to a few thousand; a count beyond this comes only from an absurd option
// (dstep 1e-7, nsub 1e5, hstep 1e-4), whose value is then NaN rather than a call that takes gigabytes.
constexpr long long kMaxLineNodes = 1LL << 21;

// The asinh grid serves while the dominant exponential of the inner integral (the Gaussian peak exp(z²)
// for c0 = g0 = 0, exp(m²/(4q)) in general) turns by at most 0.25 radians between neighbouring nodes,
// some 25 nodes per turn; a faster turn (x > 0 far out, where the peak's phase grows like x²) takes the
// adaptive grid, which follows the probed phase with about three nodes per radian.
constexpr double kPhaseJump = 0.25;

// Far below the unit root (c < −20) the transform decays more slowly along the line and turns faster: a
// longer line and a finer step, both continuous at c = −20.
double line_length(double c);
inline double line_step(double h, double c) { return c < -20 ? h * (-20.0 / c) : h; }

// The integrand of the line at node t from the inner integral I there: P(t)·I for the density (kind 1),
// P(t)·I/t for the distribution function (kind 2), whose transform carries the extra 1/t.
inline cplx line_integrand(int kind, cplx amp, cplx t, cplx I) {
    cplx y = I * amp;
    if (kind == 2) y /= t;
    return y;
}

// The evaluation's node factor, max(1, nodefac): carried in its own jobs down to the kernels.
inline int node_factor(const urq_single_opts *opts) { return opts->nodefac > 1 ? opts->nodefac : 1; }

// Nodes of the line and the transform parts at them (P, r1, r2, R of urq_tparts); node 0 is the real anchor
// t = tau where a list is tracked from the real axis.
struct LinePath {
    std::vector<cplx> t, amp, r1, r2, rf;
    LinePath() = default;
    explicit LinePath(size_t n);
    void resize(size_t n);
    void parts(int model, double c, int stat);  // one urq_tparts call on the whole list
};

// The asinh grid of step h: t_j = τ + i·τ·sinh(j·h) for j = 0 … ⌊asinh(vmax/τ)/h⌋, with the weights
// wt_j = τ·cosh(j·h) = dv/ds of the trapezoid rule in s (transform parts not yet computed). false when the
// node count leaves int range.
bool asinh_grid(double tau, double h, double vmax, LinePath *p, std::vector<double> *wt);

// The uniform grid of step H on [0, kLineLength]: t_k = τ + i·k·H (transform parts not yet computed).
// false when the node count leaves int range.
bool uniform_grid(double tau, double H, LinePath *p);

// (h/π)·(v_0/2 + v_1 + v_2 + …), summed in index order: the trapezoid rule of step h on a grid that starts
// at the real axis, for node values Re[P·I] (times the grid's weight dv/ds).
double trapezoid_value(const std::vector<double> &v, double h);
// (1/π)·Σ v_k for node values that carry their rule's weights (the adaptive grid).
double weighted_value(const std::vector<double> &v);

// Largest |Δphase| between neighbouring nodes whose phases are both finite.
double largest_jump(const std::vector<double> &ph);

// Fills phase[0..n−1] for the nodes of a path whose transform parts are known (NaN: no phase there).
using PhaseProbe = std::function<void(const LinePath &, double *)>;

// Adaptive grid: Gauss–Legendre pieces on dyadic intervals of [0, vmax] with about three nodes per radian
// of the probed phase, pieces of at most 50 radians, at least 24·nf nodes each. p receives the anchor
// t = tau and the nodes with their transform parts, wt the weights of the nodes after the anchor. false
// when the probe is unusable or the orders leave the rule cache.
bool adaptive_nodes(int model, double c, int stat, double tau, double vmax, int nf, const PhaseProbe &phase,
                    LinePath *p, std::vector<double> *wt);

// Filon–Legendre panels of a part ~ exp(−i·omega·v) along the line: at most 25 radians per panel up to
// URQ_FILONW/omega and one panel per dyadic interval beyond (panels of at most 2π|c| for c < −20, where the
// transform itself turns with period about 2π|c|), each cut into msub sub-panels of G nodes.
struct FilonPanels {
    std::vector<double> lo, hi;
    double omega = 0.0;
    int G = 0, msub = 1;
    // false when the panel count is absurd (an underflowed omega), URQ_FILONW is not a positive width, or
    // the nodes exceed kMaxLineNodes.
    // With a residual frequency resid > 0 (the demodulated part still turns like exp(−i·resid·v) up to
    // v = reach), every panel beyond the fine ones (which follow omega) that starts below reach spans at
    // most 25/resid.
    bool layout(double omega, double c, double tau, double vmax, int npanel, int nsub, double resid = 0.0,
                double reach = 0.0);
    // The anchor t = tau and every sub-panel's nodes, ascending (transform parts not yet computed).
    bool nodes(double tau, LinePath *p) const;
    // Σ over sub-panels of ∫ h(v)·exp(−i·omega·v) dv from h at the nodes after the anchor.
    cplx sum(const cplx *h) const;
    // The part's share of the line integral, (1/π)·Re[e^(−omega·τ)·sum(h)]: h is the part demodulated by
    // exp(omega·t), whose factor e^(−i·omega·v) the panels integrate and e^(−omega·τ) restores.
    double line_value(const cplx *h, double tau) const;
};

}  // namespace urq

#endif
