// Moments and point-optimal statistics inside the engine. The Gil-Pelaez inversion of L = A − a·B (cases DK
// and DG, zero start) keeps a prepared state, shared by urq_lincdf and urq_power_envelope: the
// characteristic function at the N + 1 nodes u_k = sinh(k·dv), computed once and reused for every
// evaluation point b. The moment computation exposes its radius bracket to its tests.
#ifndef URQ_POINTOPT_POINTOPT_H
#define URQ_POINTOPT_POINTOPT_H

#include "urquel.h"

#include <complex>

struct urq_lin {
    int model;    // 1 (DK) or 4 (DG)
    int nnode;    // N + 1
    int nblock;   // ceil(nnode / URQ_LIN_BLOCK)
    bool vflag;   // a is NaN: the law of B alone (DK)
    double a, c, cbar, dv;
    // The nodes are u_k = sinh(k·dv)/scale (1 for the default and explicit node sets).
    double scale;
    // Mean and standard deviation of L estimated from φ near u = 0 by the last preparation (sd NaN when
    // no estimate could be made). Points further than URQ_LIN_FAR standard deviations from the mean are
    // answered 0 or 1 (see urq_lin_cdf).
    double mean, sd;
    // False when the node set plainly cannot carry the law: urq_lincdf then answers NaN for every finite
    // point. (The envelope on explicit nodes keeps the sums: near cbar = 0 its two laws are almost the same
    // and their errors largely cancel in the power; on the default nodes the DG envelope is off by 1e-8 at
    // cbar = −1 and 5e-6 at cbar = −0.1. With null options each law gets the nodes suited to it.)
    bool resolved;
    // The node spacing aliases e^{−iub} within 12 standard deviations where φ is still sizeable (a law of
    // two scales; see location_scale in lincdf.cpp). Null options then answer NaN.
    bool aliased;
    // Per node. DK: logpart = mu − log 2, dpart = Dk, phase1 = arg Dk. DG: logpart = log D1 with its real
    // part log|D1| (D1 = cosh(mu)·det N, kept as a logarithm so that it cannot overflow), dpart = D2,
    // phase1 = arg D1, phase2 = arg D2. The phases are principal after the parallel pass and continuous
    // along the nodes after the serial unwrapping.
    double *u, *w, *phase1, *phase2;
    std::complex<double> *logpart, *dpart, *phi;
    double *blocksum;  // scratch of the block-parallel evaluation, one slot per block
};

constexpr int URQ_LIN_BLOCK = 1024;
// L − E[L] is a sum Σλ_j(Z_j² − 1) of independent chi-square terms with 2Σλ_j² = Var L, so every λ_j is
// at most sd/√2 and P(|L − E L| > K·sd) is below e^{−K/√2} up to a factor of order one: for K = 60 below
// 1e-18, zero to double precision. Beyond that distance the fixed node set cannot resolve e^{−iub}
// (b·Δu is far above π wherever φ matters) and the sum would be aliased garbage.
constexpr double URQ_LIN_FAR = 60.0;

// Allocates the arrays for N steps up to umax; a, c, cbar as for urq_lincdf. Returns 0, or 1 when memory
// is short (nothing is left allocated then).
int urq_lin_setup(urq_lin *s, int model, double a, double c, double cbar, int N, double umax);
// The same with nodes u_k = sinh(k·dv)/scale, dv = asinh(xmax)/N (urq_lin_setup: scale 1, xmax = umax).
int urq_lin_setup_scaled(urq_lin *s, int model, double a, double c, double cbar, int N, double xmax,
                         double scale);
// The node set suited to the law, for null options (see kSdLo in lincdf.cpp): the default nodes for laws
// of moderate scale, rescaled ones otherwise. Returns 0, 1 when memory is short, 2 when no node set of
// bounded size carries the law (nothing is allocated then).
int urq_lin_setup_auto(urq_lin *s, int model, double a, double c, double cbar);
// Standard deviation of L from the transform near u = 0 (to about 1e-3 relative), NaN if it cannot be read.
double urq_lin_law_sd(int model, double a, double c, double cbar);
// Computes nodes, weights and phi_k for the state's current c (which a caller may change between
// preparations). parallel: the two node passes run through urq_parfor; otherwise on the calling thread.
// The values are the same either way.
void urq_lin_prepare(urq_lin *s, bool parallel);
// P(L < b) for finite b: 0 below the support (b ≤ 0 for B, b ≤ −1/2 for L with a ≤ 0), 0 or 1 beyond URQ_LIN_FAR standard deviations from the mean. parallel: block
// sums through urq_parfor (uses s->blocksum, so one parallel evaluation per state at a time); otherwise
// serial. Block sums are added in block order in both cases, so the result is bit for bit the same.
double urq_lin_cdf(urq_lin *s, double b, bool parallel);
void urq_lin_free(urq_lin *s);

// The option check shared by urq_lincdf and urq_power_envelope: fills N, umax from opts (null: the
// defaults); returns 1 with the message when they are invalid.
int urq_lin_opts(const urq_gp_opts *opts, int *N, double *umax, char *msg, size_t msglen);


namespace urq {

// A real number with the sign of D(u, t) for real u and real t (fixed start, models 1-3): Re(mu coth mu
// - c) - u for model 1, Re det(N - uPM)·sign(Re cosh mu) for models 2 and 3. The radius search of the
// moment circles walks along the real u axis until it turns non-positive or non-finite.
double urq_moments_bracket(int model, double c, double u, double t);

}  // namespace urq

#endif
