// Saddle points of the real log-integrands of the inner integrals and the bounds of their real domains
// (saddle.cpp), and the conditional moments of the numerator term given the denominator with their cached
// tables (moment_table.cpp), which place the outer breakpoints of the zero start.
#ifndef URQ_DOUBLE_SADDLE_H
#define URQ_DOUBLE_SADDLE_H

#include <memory>

// A saddle of a real function K: theta = argmin, sigma = 1/sqrt(K''), curv = K'', kval = K(theta).
struct urq_saddle {
    double theta, sigma, curv, kval;
};
typedef double (*urq_real_fn)(double t, void *user);

// The minimum of a convex K on (−∞, bound) for the node d: a bracketing search from scratch, or Newton
// steps warm-started from the previous node's saddle (falling back to the search when they fail).
urq_saddle urq_saddle_find(urq_real_fn K, void *user, double d, double bound);
urq_saddle urq_saddle_newton(urq_real_fn K, void *user, double d, double bound, double theta_prev,
                             double sigma_prev);

// Re(mu·coth mu − c), mu = sqrt(c² − 2t), and its first zero t*_1 on the real axis.
double urq_lambda1(double t, double c);
double urq_tstar1(double c);
// t*_1 with its exact value 1/2 at c = 1, where mu = 0 is a double root of the search function.
inline double urq_tstar1_exact(double c) { return c == 1.0 ? 0.5 : urq_tstar1(c); }
// Whether the quadratic form of the numerator (models 2–3) is valid at real t, and the cached largest such
// t below (c² + pi²/4)/2.
bool urq_quad_ok(int model, double c, double t);
double urq_quad_bound(double c, int model);
// Number of entries of the bound cache (at most 256), for the tests.
int urq_quad_bound_cache_size();

// L_D(t; d) = log E[e^(tB)] − t·d for real t.
struct urq_ld_params {
    int model;
    double c, d;
};
double urq_ld_exponent(double t, void *params);
// Conditional mean and standard deviation of X = A + 1/2 given B = e^s (saddle-point approximation).
void urq_cond_moments(int model, double c, double bound, double s, double *mean, double *sd);

// A table of conditional moments on the grid s_k = s_lo + k·(s_hi − s_lo)/60, k = 0..60.
constexpr int kUrqMomentGrid = 61;
struct urq_moment_tab {
    int model;
    double c, s_lo, s_hi;
    double bound;
    double s[kUrqMomentGrid], mean[kUrqMomentGrid], sd[kUrqMomentGrid];
};
// The cached table of the key (64 slots, the last one reused when full). The table is handed out as shared
// ownership: a slot that is reused while another caller still reads its old table leaves that table alive
// and unchanged until the reader lets it go. Null only when memory runs out.
std::shared_ptr<const urq_moment_tab> urq_moment_table(int model, double c, double s_lo, double s_hi);
// For the tests: tables computed so far by this process, and slots in use (at most 64).
long urq_moment_table_builds();
int urq_moment_table_slots();

#endif
