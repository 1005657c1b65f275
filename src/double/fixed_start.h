// The double-integral method for a fixed start g0 != 0 (cases DK, DU, DT) and the stationary start (cases
// SK, SU, ST): the start-term pieces of the tilted laws along a contour (start_pieces.cpp), the numerator
// law at a boundary value (nc_law.cpp), the set-up with the saddle search of l(t) − t·d
// (start_params.cpp) and the driver with its parabolic contours (double_start.cpp).
#ifndef URQ_DOUBLE_FIXED_START_H
#define URQ_DOUBLE_FIXED_START_H

#include "core/request.h"
#include "urquel.h"

// The law of the numerator term X = A + 1/2 given the tilt e^(t·B), at one contour node t:
// X = V²/2 − Y²/2 with independent V ~ N(m_V, 2·rhoa), Y ~ N(m_Y, −2·rhob) (model 1: V only), and
// ld = log E[e^(t·B)] of the case with its start term.
struct urq_start_piece {
    urq_complex ld;          // log E[e^(t·B)], continuous phase along a contour
    urq_complex rhoa, rhob;  // reciprocal roots of the numerator's quadratic form, Re rhoa >= Re rhob
    urq_complex beta;        // model 1, fixed start: m_V = beta·g0 (0 otherwise)
    urq_complex ncx, ncy;    // models 2–3, fixed start: m_V = sqrt(ncx), m_Y = sqrt(ncy) (0 otherwise)
};

// The parameters of one fixed- or stationary-start double integral, built once per call and read by all
// workers.
struct urq_start_params {
    urq::Request q;      // the case, its start and the kind
    int order;           // outer Gauss–Legendre order
    int ninner;          // steps of every contour
    int npkap;           // order of the rule inside urq_Pkap
    double tstar;        // first zero of D(0, t)
    double tmax;         // largest t below tstar at which ld is valid
    double emin, decay;  // contour shape
    double range;        // length of the outer range in the denominator
    bool twosided;       // two-sided mode (the ADFmax statistic)
    bool verified;       // recompute the nodes whose contour sums fail the step-halving test
    urq_start_piece pieces0;  // the pieces at t = 0 (stationary start, kind 2: the term below the range)
};

// The place of the start term in the case. Model 1 with a fixed start: X + g0²/2 = J(1)²/2 >= 0, the law
// of V alone. A start term (fixed or stationary) of models 2–3 enters through Q(u, t); the zero start has
// none (the pieces are then those of D(u, t)/D(0, t) alone). The stationary start averages over
// g0 ~ N(0, −1/(2c)) and integrates the distribution function by parts.
inline bool urq_start_single(const urq::Request &q) { return q.model == 1 && q.start == urq::Start::kFixed; }
inline bool urq_start_term_q(const urq::Request &q) { return q.model != 1 && q.start != urq::Start::kZero; }

// ---- the pieces and the numerator law ----

// ld(t) = log E[e^(t·B)] on the real axis with its start term; *valid = 1 when ld is usable there (the
// quadratic form positive and every piece finite), else 0 (ld may still be written).
double urq_ld_start(const urq_start_params *par, double t, int *valid);

// A function of t along a contour (with its user data), for urq_unwrap_log.
typedef urq_complex (*urq_tfun)(urq_complex t, void *ud);

// log F at the m nodes t[0..m−1] from the values F[0..m−1], with an imaginary part continuous along the
// contour: wherever the principal phase turns by more than pi/4 between neighbouring points a midpoint
// (interpolated linearly in t) is evaluated through f and inserted, for at most 40 rounds, then the phase
// is accumulated from node 0 by principal differences. model1: the phases are shifted by the multiple of
// 2·pi that brings the first into (−pi, pi]. Returns the number of rounds that inserted points (40: the
// round limit was reached; the phase is then accumulated over the points found). The inserted points are
// capped in number (a safeguard against a callback that is discontinuous everywhere).
int urq_unwrap_log(urq_tfun f, void *ud, int m, const urq_complex *t, const urq_complex *F, int model1,
                   urq_complex *out);

// ld, rhoa, rhob and the noncentral parts at the m contour nodes t[0..m−1] (t[0] on the real axis, where
// phases start).
void urq_start_pieces(const urq_start_params *par, int m, const urq_complex *t, urq_start_piece *out);

// The density of X at the boundary value q (real).
urq_complex urq_nc_density(const urq_start_params *par, double q, const urq_start_piece *pc);
// The density (kind 1) or the distribution function of X at q.
urq_complex urq_nc_law(const urq_start_params *par, double q, const urq_start_piece *pc);

// ---- set-up and driver ----

// Fills p for one fixed-start (g0 != 0) or stationary-start request q and writes the outer range
// [s_lo, s_hi] in s = log d. False when the range is not finite (options that make no range).
bool urq_start_setup(urq_start_params *p, const urq::Request &q, const urq_double_opts *opts, int twosided,
                     double *s_lo, double *s_hi);
// The saddle point theta of l(t) − t·d, its width sigma = 1/sqrt(l''(theta)) and the smallest t that the
// search found unusable (tmax when none), searched from t0 (the previous node's saddle).
struct urq_start_saddle {
    double theta, sigma, hi;
};
urq_start_saddle urq_start_saddle_find(const urq_start_params *p, double d, double t0);
// The fixed- and stationary-start computation of q (opts filled, t_* known to exist): values and records
// of the npoints points, whose segments are integrated together. twosided: the event −q <= X <= q (the
// ADFmax statistic). False only when memory ran out.
bool urq_double_start(const urq::Request &q, int npoints, const double *x, const urq_double_opts *opts,
                      double *values, urq_double_rec *recs, int twosided);

// ---- the tail path (stationary start, c0 = 0) ----

// The stationary starts that the tail path serves: models 2–3 at every c <= −1e-4, model 1 for c <= −0.5.
// Closer to c = 0 in model 1 the start's bound tmax ≈ −c on t squeezes the contours right of the pole
// (SK at c = −0.1, x = 10: no usable mass; at c = −0.01 none at any x), and F serves instead.
inline bool urq_start_tail_serves(int model, double c) { return model == 1 ? c <= -0.5 : c <= -1e-4; }

// The mass of the nearer tail of S at x (F for x < 0, 1 − F for x > 0) of the stationary start with
// c0 = 0, models 1–3, to relative accuracy (start_tail.cpp), p set up for the request of kind 2:
// logmass[i] its logarithm (−inf where it is below every scale), recs[i].err its relative error, status 2
// when that exceeds flagtol. False when memory runs out.
bool urq_start_tail(const urq_start_params *p, int npoints, const double *x, const urq_double_opts *opts,
                    double *logmass, urq_double_rec *recs);
// The saddle-point estimate of the log tail mass at x (within a few units), 0 at x = 0 and where the
// estimate's grid does not reach the mass.
double urq_start_tail_estimate(const urq_start_params *p, double x);
// The density f = dF/dx at the same points by the same path (its integrand p(d, q(d))·√d, p the joint
// density of (B, X)): logf[i] its logarithm, recs[i] as for the mass.
bool urq_start_tail_density(const urq_start_params *p, int npoints, const double *x, const urq_double_opts *opts,
                            double *logf, urq_double_rec *recs);

#endif
