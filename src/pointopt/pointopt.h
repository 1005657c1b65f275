// Moments and point-optimal statistics inside the engine. The Gil-Pelaez inversion of L = A − a·B (cases DK
// and DG, zero start) keeps a prepared state, shared by urq_lincdf and urq_power_envelope: the
// characteristic function at the N + 1 nodes u_k = sinh(k·dv), computed once and reused for every
// evaluation point b.
#ifndef URQ_POINTOPT_POINTOPT_H
#define URQ_POINTOPT_POINTOPT_H

#include "urquel.h"

#include <complex>
#include <cstdlib>
#include <limits>
#include <memory>

// The owner of one per-node array of the state. The arrays come from malloc and are left uninitialised
// (the preparation writes every slot before anything reads it), so that a node count the machine cannot
// hold fails at its allocation, before any page of the arrays allocated ahead of it has been touched.
struct urq_lin_free {
    void operator()(void *p) const { std::free(p); }
};
template <class T>
using urq_lin_array = std::unique_ptr<T[], urq_lin_free>;

struct urq_lin {
    int model = 0;   // 1 (DK) or 4 (DG)
    int nnode = 0;   // N + 1
    int nblock = 0;  // ceil(nnode / URQ_LIN_BLOCK)
    bool vflag = false;  // a is NaN: the law of B alone (DK)
    double a = 0.0, c = 0.0, cbar = 0.0, dv = 0.0;
    // The sums work with L + shift (shift 1/2 for L, 0 for B; see log_phi in lincdf.cpp): phi holds the
    // characteristic function ψ of L + shift and mean its mean.
    double shift = 0.0;
    // The node set was fitted to the law (null options), and then whether the tail beyond umax of a φ not
    // decayed there is added along a ray in the complex plane (ray_tail in lincdf.cpp).
    bool fitted = false, ray = false;
    // The nodes are u_k = sinh(k·dv)/scale (1 for the default and explicit node sets).
    double scale = 1.0;
    // Mean (of L + shift) and standard deviation of L estimated from φ near u = 0 by the last preparation (sd NaN when
    // no estimate could be made). Points further than URQ_LIN_FAR standard deviations from the mean are
    // answered 0 or 1 (see urq_lin_cdf).
    double mean = std::numeric_limits<double>::quiet_NaN(), sd = std::numeric_limits<double>::quiet_NaN();
    // False when the node set plainly cannot carry the law: urq_lincdf then answers NaN for every finite
    // point. (The envelope on explicit nodes keeps the sums: near cbar = 0 its two laws are almost the same
    // and their errors largely cancel in the power; on the default nodes the DG envelope is off by 1e-8 at
    // cbar = −1 and 5e-6 at cbar = −0.1. With null options each law gets the nodes suited to it.)
    bool resolved = false;
    // The node spacing aliases e^{−iub} within 12 standard deviations where φ is still sizeable (a law of
    // two scales; see location_scale in lincdf.cpp). Null options then answer NaN.
    bool aliased = false;
    // Per node. DK: logpart = mu − log 2, dpart = Dk, phase1 = arg Dk. DG: logpart = log D1 with its real
    // part log|D1| (D1 = cosh(mu)·det N, kept as a logarithm so that it cannot overflow), dpart = D2,
    // phase1 = arg D1, phase2 = arg D2. The phases are principal after the parallel pass and continuous
    // along the nodes after the serial unwrapping.
    urq_lin_array<double> u, w, phase1, phase2;
    urq_lin_array<std::complex<double>> logpart, dpart, phi;
    urq_lin_array<double> blocksum;  // scratch of the block-parallel evaluation, one slot per block
};

constexpr int URQ_LIN_BLOCK = 1024;
// L − E[L] is a sum Σλ_j(Z_j² − 1) of independent chi-square terms with 2Σλ_j² = Var L, so every λ_j is
// at most sd/√2 and P(|L − E L| > K·sd) is below e^{−K/√2} up to a factor of order one: for K = 60 below
// 1e-18, zero to double precision. Beyond that distance the fixed node set cannot resolve e^{−iub}
// (b·Δu is far above π wherever φ matters) and the sum would be aliased garbage.
constexpr double URQ_LIN_FAR = 60.0;

// The state's arrays own their memory: a set-up replaces whatever the state held, and a failed allocation
// (or a node count N + 1 beyond int range, which no allocation could hold) throws std::bad_alloc.
// Sets up the state for N steps up to umax; a, c, cbar as for urq_lincdf.
void urq_lin_setup(urq_lin *s, int model, double a, double c, double cbar, int N, double umax);
// The same with nodes u_k = sinh(k·dv)/scale, dv = asinh(xmax)/N (urq_lin_setup: scale 1, xmax = umax).
void urq_lin_setup_scaled(urq_lin *s, int model, double a, double c, double cbar, int N, double xmax,
                          double scale);
// The node set suited to the law, for null options (see kSdLo in lincdf.cpp): the default nodes for laws
// of moderate scale, rescaled ones otherwise. False when no node set of bounded size carries the law
// (the state is then empty).
bool urq_lin_setup_auto(urq_lin *s, int model, double a, double c, double cbar);
// Computes nodes, weights and phi_k for the state's current c (which a caller may change between
// preparations). parallel: the two node passes run through urq_parfor; otherwise on the calling thread.
// The values are the same either way.
void urq_lin_prepare(urq_lin *s, bool parallel);
// P(L < b) for finite b: 0 below the support (b ≤ 0 for B, b ≤ −1/2 for L with a ≤ 0), 0 or 1 beyond
// URQ_LIN_FAR standard deviations from the mean. parallel: block sums through urq_parfor (uses
// s->blocksum, so one parallel evaluation per state at a time); otherwise serial. Block sums are added in
// block order in both cases, so the result is bit for bit the same.
double urq_lin_cdf(urq_lin *s, double b, bool parallel);
// The same at the shifted point x = b + shift (b + 1/2 for L), which stays exact near the lower end of
// the support where b itself cannot resolve a narrow law.
double urq_lin_cdf_shifted(urq_lin *s, double x, bool parallel);

// P(L + shift > x) for finite x: above the mean by more than one sd by the tilted contour of
// tilted_tail in lincdf.cpp, which keeps the relative accuracy of small tails, else 1 −
// urq_lin_cdf_shifted (also where no saddle is found and that is above 1e-4; NaN below).
double urq_lin_upper_shifted(urq_lin *s, double x, bool parallel);
// P(L + shift < x) the same way: for 0 < x more than one sd below the mean by the tilted contour, else
// (or, where the tail is below 1e-4, NaN where no saddle is found) urq_lin_cdf_shifted.
double urq_lin_lower_shifted(urq_lin *s, double x, bool parallel);

// The option check shared by urq_lincdf and urq_power_envelope: fills N, umax from opts (null: those of
// the default node set, unused, since the callers then fit the node set to each law); returns 1 with the
// message when they are invalid.
int urq_lin_opts(const urq_gp_opts *opts, int *N, double *umax, char *msg, size_t msglen);

#endif
