// The double-integral method inside the engine.
#ifndef URQ_DOUBLE_DOUBLE_H
#define URQ_DOUBLE_DOUBLE_H

#include "urquel.h"

// ---- fixed and stationary start: the start-term pieces and the numerator law ----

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
// workers; nwarn and nbad are the only fields written during the integration (atomically).
struct urq_start_params {
    int model, kind;
    int order;           // outer Gauss–Legendre order
    int ninner;          // steps of every contour
    int npkap;           // order of the rule inside urq_Pkap
    double c, c0, g0;
    double startvar;     // −1/(2c), the variance of the stationary start
    double tstar;        // first zero of D(0, t)
    double tmax;         // largest t below tstar at which ld is valid
    double emin, decay;  // contour shape
    double range;        // length of the outer range in the denominator
    unsigned char stat;     // stationary start
    unsigned char m1start;  // start term of model 1 (fixed or stationary)
    unsigned char qstart;   // start term of models 2–3
    unsigned char byparts;  // distribution function integrated by parts (stationary start)
    unsigned char single;   // model 1 with a fixed start: X + g0²/2 = J(1)²/2 >= 0
    unsigned char density;  // kind 1
    double x;               // the point being integrated
    urq_start_piece pieces0;  // the pieces at t = 0 (by parts, kind 2)
    urq_counter nwarn, nbad;  // counters of the current point
    unsigned char twosided;   // two-sided mode
    unsigned char verified;
};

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
// The density (par->density set) or the distribution function of X at q.
urq_complex urq_nc_law(const urq_start_params *par, double q, const urq_start_piece *pc);

#endif
