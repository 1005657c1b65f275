// The contour method for a fixed start g0 != 0 in cases DU and DT (models 2 and 3). The density or
// distribution function is (1/pi)·Im ∫_0^∞ P(t)·I(t)·t'(phi)/t^(kind−1) dphi along a hyperbola t(phi) in
// the plane of t, by the trapezoid rule in phi; the inner integral I(t) over u is a second inversion in the
// plane of w (conjugate to the numerator), along hairpins around the branch cuts of the transform, with
// the u-moments of the Gaussian in closed form (Faddeeva function). Two contours (levels 1 and 2) with
// different geometry and different hairpin abscissas confirm each other. The contours and their cache are
// contour_setup.cpp, the inner integral at one node contour_nodes.cpp, its moments contour_moments.cpp,
// the points contour.cpp; the validating entry points urq_contour and urq_contour_lev (urquel.h) call
// urq_contour_points.
#ifndef URQ_SINGLE_CONTOUR_H
#define URQ_SINGLE_CONTOUR_H

#include "core/request.h"
#include "urquel.h"

#include <memory>
#include <vector>

// One contour and its transform data, cached process-wide by (model, c, level).
struct urq_contour_geom {
    int model;
    int level;
    double c;
    double E;                      // step of the contour parameter phi
    int n;                         // node count; node k at phi = k·E
    std::vector<urq_complex> t;    // t(phi_k)
    std::vector<urq_complex> r2;   // second root of D(·, t_k)
    std::vector<urq_complex> r1;   // first root
    std::vector<urq_complex> P;    // transform factor (−lambda)^(−1/2), phase continuous along the contour
    std::vector<urq_complex> S;    // start factor P²·kappa'·e^c·G(c² − 2t): g0²·S·(w²/2 + c·w + t)/((r2 − w)(w − r1)) is the start term
    std::vector<urq_complex> dt;   // t'(phi_k)
};

// The contour of (model, c, level), from the cache or built; when the cache is full the new contour is
// returned in *owned (freed by the caller after the point). Null when memory runs out or when no contour
// can be laid (t_* missing).
const urq_contour_geom *urq_contour_geometry(int model, double c, int level,
                                             std::unique_ptr<urq_contour_geom> *owned);
// Diagnostics for the tests: the number of cached contours (at most 256) and of contours built so far.
int urq_contour_cache_size();
long urq_contour_builds();

// An interval list of u >= 0: A holds the intervals where Q(u) = c0·u² + x·u + 1/2 > 0 (at most two),
// B the one where Q < 0. hi may be +inf.
struct urq_contour_list {
    int n;
    double lo[2];
    double hi[2];
};

// The cuts of u >= 0 at the positive zeros of Q, dealt alternately to A (index 0) and B (index 1).
void urq_contour_lists(double x, double c0, urq_contour_list lists[2]);

// u-moments of the Gaussian on one interval: M_j = ∫_lo^hi u^j·exp(−t·u² − w·Q(u)) du, j = 0, 1, 2, with
// Q(u) = c0·u² + x·u + 1/2, returned as exp(ex[i])·m[i][j] summed over i < nterm (the terms of the lower
// and upper tails and of the whole line, kept apart so that a caller adds its own exponent before
// exponentiating). hi may be +inf.
struct urq_gauss_moments {
    int nterm;
    urq_complex ex[3];
    urq_complex m[3][3];
};
void urq_contour_moments(urq_complex t, urq_complex w, double x, double c0, double lo, double hi,
                         urq_gauss_moments *out);
// A_k(z) = ∫_0^∞ v^k·exp(−v² − 2z·v) dv for k = 0, 1, 2, for Re z >= 0 (recurrences from the Faddeeva
// function for |z| < 6, the asymptotic series beyond).
void urq_gauss_tail(urq_complex z, urq_complex A[3]);

// What a node keeps from refinement step 0 to the next steps: per list, the abscissa of its line, its
// panel scale, and its intervals after the ones negligible at this node were dropped.
struct urq_contour_state {
    double sigma[2];
    double panel[2];
    urq_contour_list list[2];
};

// The node value Im(P·I·t'/t^(kind−1)) at node k of the contour for the point x of request q (its kind,
// c, c0, g0) and its error estimate, with the rule (y, wt) of the given order; scale 0.5 (level 1) or 1.0
// (level 2) weights the abscissa search's penalty for nearby singular points. fresh: compute the
// abscissas, panel scales and filtered lists into *state (refinement step 0); otherwise reuse them.
double urq_contour_node(const urq::Request &q, const urq_contour_geom *g, int k, double x, double scale,
                        const urq_contour_list lists[2], const double *y, const double *wt, int order,
                        urq_contour_state *state, int fresh, double *err);

// The n finite points x[] of request q (kind, model, c, c0, g0 of a fixed start in model 2 or 3): the
// value (level 1), its error estimate (|V1 − V2| with the rounding allowance, NaN for lev = 0), flag (2: not
// confirmed or not finite), the node count and the number of refinement levels; their node loops run
// together, each point's values those it has alone. May throw std::bad_alloc.
void urq_contour_points(const urq::Request &q, int n, const double *x, int lev, double *out, double *err,
                        int *flag, int *nodes, int *levels);

#endif
