/*
 * urquel — exact asymptotic (local-to-unity) distributions of Dickey–Fuller unit-root statistics by
 * numerical inversion of the closed-form joint Laplace transform E[exp(u·A + t·B)].
 *
 * This is the whole public interface of the engine. It compiles as C99 and as C++17; every name has C
 * linkage and is exported unmangled (functions urq_…, process-wide data URQ_…, generated tables in upper
 * case). Conventions shared by every function:
 *  - A function that can fail returns an int status, 0 on success; on failure it writes one message into the
 *    caller's buffer (msg, msglen) with snprintf semantics (truncated to msglen − 1 characters, always
 *    terminated; msglen 0 writes nothing) and returns nonzero. Nothing is printed, logged or aborted.
 *  - The caller owns every array and option record; a null record means the defaults (for the Gil-Pelaez
 *    record of the point-optimal laws, the node set fitted to each law).
 *  - Numerical trouble is not a failure: it shows as NaN values, flags or per-point records.
 */
#ifndef URQUEL_H
#define URQUEL_H

#include <stddef.h>

/*
 * Complex values in the ABI. std::complex<double> in C++ and double _Complex in C are layout-compatible:
 * both are two doubles, real part first (C++17 [complex.numbers] p4, C99 6.2.5 p13), and both are passed and
 * returned like a pair of doubles by the platform ABIs the engine targets.
 */
#ifdef __cplusplus
#include <atomic>
#include <complex>
typedef std::complex<double> urq_complex;
/* Process-wide ints that engine threads write (the node factor, the counters) are atomic in C++ and seen
 * as plain ints in C (same size and layout: std::atomic<int> is lock-free and standard-layout with a single
 * int member on every supported platform). Counters are changed only by atomic additions. */
typedef std::atomic<int> urq_counter;
extern "C" {
#else
#include <complex.h>
typedef double _Complex urq_complex;
typedef int urq_counter;
#endif

/* ---- checks, option records, tunables and counters, method choice and warnings ---- */

/* Argument checks of every entry point. model 1..4; stat is tested in its low byte only. The distribution
 * entry points (urq_dist, urq_single, urq_double, urq_icdf and those built on them) refuse in addition a
 * zero start with c0 != 0 beyond c = 11: "with c0 != 0 and a zero start c must be at most 11 (...)" (the
 * double integral is 3e-9 off there with status 0 from c = 12 in case DK); the moments are not refused. */
int urq_check_args(int model, double c, double c0, double g0, int stat, char *msg, size_t msglen);

/* Options of the single-integral methods and of the method choice. */
typedef struct urq_single_opts {
    double tau;          /* abscissa of the line Re t = tau; <= 0: automatic */
    double dstep;        /* step of the asinh-spaced grid along the line */
    int npanel;          /* Gauss–Legendre points per panel */
    int nodefac;         /* factor max(1, nodefac) on the kernels' rule orders; also stored in URQ_NODEFAC */
    int nsub;            /* sub-panels per panel (<= 1 means 1) */
    double hstep;        /* > 0: plain uniform grid of this step instead of the asinh grid and panels */
    unsigned char general; /* nonzero: every point to the general single integral */
} urq_single_opts;

/* Options of the double-integral method and of verified mode. */
typedef struct urq_double_opts {
    int order;           /* Gauss–Legendre order per outer segment; <= 0: automatic */
    int ninner;          /* trapezoid steps of each inner contour integral (zero start: scaled up by
                            1.25*sqrt(-c/100) below c = -100, where the fixed count loses accuracy) */
    int npkap;           /* Gauss–Legendre order inside the numerator law of the fixed start */
    int maxdepth;        /* largest number of halvings of an outer segment (< 0: none) */
    double width;        /* largest outer segment, in log of the denominator */
    double qtol;         /* absolute tolerance of the adaptive outer integrator */
    double step;         /* boundary crossings refined only when their width is below step */
    double flagtol;      /* error estimates above flagtol flag the point */
    double logcut;       /* outer range starts at min(log h − logcut, log cutoff) */
    double logpad;       /* outer range ends at log h + logpad */
    double cutoff;       /* see logcut */
    double emin;         /* smallest half-width of the parabolic contour */
    double decay;        /* decay exponent at which that contour is cut */
    int verified;        /* nonzero: every inner integral is checked by a second evaluation */
    int exact;           /* nonzero: every point by its method, never from the interpolant of a request of
                            many points (urq_dist, urq_adfmax, urq_dist_bulk) */
} urq_double_opts;

void urq_single_defaults(urq_single_opts *opts);
void urq_double_defaults(urq_double_opts *opts);

/* Exported tunables, read by the kernels at each use; a host program may write them. */
extern urq_counter URQ_NODEFAC; /* node factor read by urq_rayint, urq_gaussexp, urq_psi_half (1); each
                                  * single-integral evaluation stores its own factor here (atomically) and
                                  * carries it to its kernels itself */
extern double URQ_FILONW;   /* width parameter of the Filon panels of the line integral (300); a value
                              * that is not positive and finite makes the values of x < 0 NaN */
extern int URQ_NLNC;        /* node-count parameter of the inner integral (40) */
extern int URQ_NCG_LIBM;    /* evaluation form of the noncentral G function (0) */
/* Diagnostic counters: 0 at load, only increased (atomically); nothing in the engine reads them. */
extern urq_counter URQ_NCG_CALLS;
extern urq_counter URQ_NCG_SEG;
extern urq_counter URQ_NCG_RAY;

/* out[i] = the density (kind 1) or distribution function (kind 2) at x[i] by the single integral, i < n
 * (the general one when c0 != 0, g0 != 0 or opts->general, else the one for c0 = g0 = 0); non-finite x[i]
 * give NaN, 0 or 1, and points so far out that the moment bound of the tail mass beyond them is below
 * 1e-15 their limit (0 or 1; 0 for the density), as in urq_dist. opts null: defaults. Checks the kind,
 * the case and t_*. */
int urq_single(int kind, int n, const double *x, int model, double c, double c0, double g0, int stat,
               const urq_single_opts *opts, double *out, char *msg, size_t msglen);
/*
 * out[k] = the density (kind 1) or distribution function (kind 2) of S at x[k], k < n, for the case (model,
 * c, c0, g0, stat). method 0 chooses per point (urq_automethod), 1 single, 2 double, 3 contour integral.
 * Null option records mean the defaults; with dopts->verified nonzero doubtful values are computed a second
 * time by the double integral. *count (may be null) receives the number of points whose value is flagged:
 * not confirmed by the second evaluation (verified mode), flagged by its method (the contour method's flag,
 * the double integral's status), or impossible (not finite, F outside [0, 1] or a negative density beyond
 * 1e-9). NaN points give NaN, +inf gives 1 (kind 2) or 0, −inf gives 0; far points where the moment bound
 * of the law's tail mass falls below 1e-15 (|x| >= 10, models 1–3), or in model 4 beyond ±1e4 where F
 * there is within 1e-10 of its limit (F is monotone), give the limit 0 or 1 (density 0) without a method;
 * densities are clamped at 0. A point beyond |x| = 1e20 that the bound does not settle, where the law itself
 * reaches past 1e20 (the explosive side from about c = 44), gives NaN and is counted. With c0 != 0 and a
 * zero start for 5 < c <= 11 the automatic method is the double integral: right in model 1 (c = 10 and 11
 * checked), flagged where it fails in models 2 and 3; the single integral there takes minutes a point.
 */
int urq_dist(int kind, int n, const double *x, int model, double c, double c0, double g0, int stat, int method,
             const urq_single_opts *sopts, const urq_double_opts *dopts, double *out, int *count, char *msg,
             size_t msglen);
/*
 * quantiles[i] = the p[i]-quantile of S (0 < p[i] < 1) by a safeguarded Newton iteration on urq_dist from a
 * normal start with the first two moments, stopped when a step is below tol (<= 0: 1e-10; a non-finite tol
 * fails). Where the law has a shipped null table (see urq_dist_bulk), and from 32 probabilities on from an
 * interpolant built for the request, each search starts at the interpolated root with a narrow bracket
 * about it: the same iteration on exact values and the same test, in fewer steps. values (F at the quantile), iterations (at most 60) and converged (1 or 0) may be null; a search
 * that did not converge, or whose F does not match p to 10 % in the nearer tail, gives NaN for its quantile
 * and its value. Below p = 1e-6, in the laws of the zero start with c0 = 0 (models 1–3), the quantile is
 * sought again on log F (urq_dist kind 4) and, where that search converges, has F(q) = p to 1e-9 relative
 * (case DK: down to p = 1e-300). method and options go to urq_dist.
 */
int urq_icdf(int n, const double *p, int model, double c, double c0, double g0, int stat, int method, double tol,
             const urq_single_opts *sopts, const urq_double_opts *dopts, double *quantiles, double *values,
             int *iterations, int *converged, char *msg, size_t msglen);
/*
 * The quantiles of a lower or an upper tail mass, given as a probability or as its logarithm: with upper
 * 0 quantiles[i] = q with P(S <= q) = p[i], with upper nonzero P(S > q) = p[i]; with logp nonzero p[i] is
 * the logarithm of that mass and must lie in (-inf, 0), else the mass itself in (0, 1). The search is
 * urq_icdf's (the same start, tolerance, iteration and convergence test) where the nearer tail mass is at
 * least 1e-6; below, in the laws of the zero start with c0 = 0 (models 1–3), the quantile is sought on the
 * logarithm of that tail (urq_dist kind 4 or 5) and, where it converges, has the mass to 1e-9 relative down
 * to 1e-300 where the law's tail values reach; a deep upper mass whose search does not converge (the tail
 * values are flagged there) is NaN with converged 0. In other laws the search is on F alone, which resolves
 * a mass only to its absolute accuracy of about 1e-16 (urq_icdf's test of F against p to 10 % in the nearer
 * tail holds), and a mass whose complement rounds to 1 is NaN, not converged. values[i] (may be null) is the mass at the quantile on the scale of p: F, 1 − F,
 * log F or log(1 − F). upper 0 and logp 0 give the values of urq_icdf.
 */
int urq_icdf_tail(int n, const double *p, int upper, int logp, int model, double c, double c0, double g0, int stat,
                  int method, double tol, const urq_single_opts *sopts, const urq_double_opts *dopts,
                  double *quantiles, double *values, int *iterations, int *converged, char *msg, size_t msglen);
/* The automatic method for one point x: 1 single integral, 2 double integral, 3 contour integral. */
int urq_automethod(int model, double c, double c0, double g0, int stat, double x);
/* A warning for parameter regions where one evaluation of the double or contour integral (the method
 * that the driver would use) is known to be unreliable, or null. The text lives in a per-thread buffer
 * that stays valid until the next call on the same thread. kind is not consulted. */
const char *urq_brittle(int kind, int model, double c, double c0, double g0, int stat, int method);

/* ---- parallel execution ---- */

/* Worker count: fixed on first use from URQ_NTHREADS (if a positive integer) or the processor count. */
int urq_nworkers(void);
/* Sets the worker count to n, or 1 when n <= 0. */
void urq_set_nworkers(int n);
/* Runs body(i, ctx) once for every i in 0..n−1 on up to urq_nworkers() threads, the caller among them, and
 * returns when all have finished. Bodies must write only their own output slots. */
typedef void (*urq_body)(int i, void *ctx);
void urq_parfor(int n, urq_body body, void *ctx);
/* Monotonic wall-clock seconds with an arbitrary origin, for measuring intervals. */
double urq_wtime(void);

/* ---- transform ---- */

/*
 * The closed-form joint Laplace transform E[exp(u·A + t·B)] and its building blocks. Throughout,
 * w = c² − 2t and mu = sqrt(w) (principal root).
 */

/* The u-independent pieces of the transform for one model, one c and one complex t (zero start). */
typedef struct urq_girs {
    urq_complex mu;       /* sqrt(c² − 2t), principal root */
    urq_complex mu_c;     /* mu − c (as −2t/(mu + c) when c > 0) */
    urq_complex coth_c;   /* mu·coth(mu) − c, the model-1 bracket */
    urq_complex lsinh;    /* log(sinh(mu)/mu): principal for |mu| < 1, else log((1 − e^(−2mu))/2) + mu − log mu */
    urq_complex lcosh;    /* log(cosh(mu)): principal for |mu| < 1, else mu + log((1 + e^(−2mu))/2) */
    urq_complex det_m;    /* det M (models 2–4), 0 for model 1 */
    urq_complex det_n;    /* det N (models 2–4), 0 for model 1 */
    urq_complex q0;       /* det N / det M (models 2–4), 0 for model 1 */
    urq_complex q1;       /* det(N − uPM) = det M·(q0 − q1·u + q2·u²): models 2, 3; 0 otherwise */
    urq_complex q2;       /* −1 for model 2, tr(adj P·X) for model 3, 0 otherwise */
    urq_complex mmat[9];  /* M, row-major with row stride dim (models 2–4) */
    urq_complex nmat[9];  /* N = I − K·M, same storage (models 2–4) */
    int dim;              /* 1, 2 or 3 */
} urq_girs;

/* Fills rec for model 1..4 at (c, t). No validation. */
void urq_girsanov(int model, double c, urq_complex t, urq_girs *rec);
/* Fills rec (urq_girsanov) and returns det(N − u·P·M); models 2 and 3. */
urq_complex urq_girs_detu(int model, double c, urq_complex u, urq_complex t, urq_girs *rec);
/* GLS end-point weight lambda = (1 − cbar)/(cbar²/3 + 1 − cbar). */
double urq_lam_gls(double cbar);

/* cosh mu, (1 − cosh mu)/w and sinh(mu)/mu for complex w. */
typedef struct urq_dpieces {
    urq_complex ch;   /* cosh mu */
    urq_complex ch1;  /* (1 − cosh mu)/w */
    urq_complex sh;   /* sinh(mu)/mu */
} urq_dpieces;
void urq_pieces(urq_dpieces *out, urq_complex w);
/* D(u, t) for models 1..3, fixed (stat = 0) or stationary start (stat nonzero, low byte). */
urq_complex urq_Dfun(int model, double c, urq_complex u, urq_complex t, int stat);
/* e^(−mu)·D(u, t) of the fixed start, models 1..3; mu is returned through the last argument. */
urq_complex urq_Dscaled(int model, double c, urq_complex u, urq_complex t, urq_complex *mu);
/* mu·coth(mu) − c. */
urq_complex urq_eta1(double c, urq_complex t);
/* G(w) of the stationary start (models 2 and 3) and e^(−mu)·G(w). */
urq_complex urq_gstat(int model, urq_complex w);
urq_complex urq_gstat_scaled(int model, urq_complex w);

/* First zero t_* > 0 of D(0, t) on the real axis, or NaN when none is found. Cached; thread-safe. */
double urq_tstar(int model, double c, int stat);
/* Default abscissa: 1 for c <= 0 with a fixed start, else min(t_* / 2, 1) (1 when t_* is NaN). */
double urq_default_tau(int model, double c, int stat);

/* Along a path t[0..n−1] (anchor t[0] real): amp = (−lambda)^(−1/2), the zeros u1, u2 of D(·, t)
 * (u2 = 0 with one zero) and amp2 = (−u1·u2)^(−1/2) (0 with one zero), phases continuous along the path. */
void urq_tparts(int model, double c, int n, const urq_complex *t, int stat, urq_complex *amp,
                urq_complex *u1, urq_complex *u2, urq_complex *amp2);
/* Start term Q(u, t) of a fixed start g0 (log phi gains g0²·Q): through the record (models 1–3) and
 * through the scaled D (models 2 and 3). */
urq_complex urq_qstart(int model, double c, urq_complex u, urq_complex t);
urq_complex urq_qstart_d(int model, double c, urq_complex u, urq_complex t);

/* Generated series tables (src/tables/). */
extern const double GE[48];   /* sech mu = sum GE[k]·mu^(2k) */
extern const double GT[48];   /* tanh(mu)/mu = sum GT[k]·mu^(2k) */
extern const double D1SER[192]; /* model 2: e^(−c)·D = sum D1SER[(3j + i)·4 + k]·c^k·U^i·w^j, U = −u */
extern const double D2SER[288]; /* model 3: the same with 6 powers of c */
extern const double G2SER[32];  /* G(w) of model 2 = sum G2SER[k]·w^k */
extern const double G3SER[32];  /* G(w) of model 3 */
extern const int D1SER_NK, D1SER_NI, D1SER_NJ;
extern const int D2SER_NK, D2SER_NI, D2SER_NJ;

/* ---- special functions and quadrature ---- */

/*
 * Special functions and quadrature, all pure or guarded by their own caches, safe from any thread:
 * Gauss–Legendre rules on [0, 1] and their process-wide cache, spherical Bessel functions, the
 * Filon–Legendre panel, the scaled Bessel function K0x(z) = e^z·K0(z), the complex error functions, and the
 * ray and Gaussian integrators of the inner integrals. Complex arguments of the latter go through pointers
 * and complex results are written to the caller's place, which is also returned.
 */

/* The n-point Gauss–Legendre rule on [0, 1]: nodes ascending, weights summing to 1. Nothing for n <= 0. */
void urq_gl_rule(int n, double *nodes, double *weights);
/* The cached rule of order n, 1 <= n <= 4096: returns its nodes and stores its weights in *weights. For
 * other n (or when memory runs out) both are null. The arrays are read-only and live until unload. */
const double *urq_rule(int n, const double **weights);
/* out[k] = j_k(x) for k = 0..n−1, x >= 0 (x < 1e-12 counts as 0). Nothing is written for n <= 0. */
void urq_sphbessel(double *out, int n, double x);
/* ∫_a^b f(x)·e^(−i·omega·x) dx from f[i] = f(a + (b − a)·x_i), x_i the nodes of urq_rule(n), exact when f is
 * a polynomial of degree below n. Needs a < b and omega >= 0; NaN when n is outside 1..64. */
urq_complex urq_filon_panel(const urq_complex *f, double a, double b, double omega, int n);

/* K0x(z) = e^z·K0(z) on the principal branch of K0 (cut along the negative real axis). */
urq_complex *urq_k0x(urq_complex *res, const urq_complex *z);
urq_complex urq_k0scaled(urq_complex z);
/* Generated tables of K0 (src/tables/k0_tables.cpp). K0A: the asymptotic coefficients a_0..a_20 (then 3
 * zeros). K0F (side 0.125, 16 × 16 cells on [0, 2)²) and K0C (side 0.25, 100 × 100 cells on [0, 25)²): per
 * cell i + rowlen·j the Taylor coefficients c_k = K0^(k)(z_c)/k! about the cell centre, k ascending, each
 * as (re, im). */
extern const double K0A[24];
extern const double K0F[7680];   /* K0F_CELLS · K0F_N · 2 */
extern const double K0C[260000]; /* K0C_CELLS · K0C_N · 2 */
extern const int K0F_CELLS, K0F_N, K0C_CELLS, K0C_N;

/* The Faddeeva function w(z) = exp(−z²)·erfc(−i·z) and erf(z) at full double precision, z = re + i·im. */
void urq_faddeeva_w(double re, double im, double *wre, double *wim);
void urq_faddeeva_erf(double re, double im, double *ere, double *eim);
urq_complex *urq_faddw(urq_complex *res, const urq_complex *z);
urq_complex *urq_erf(urq_complex *res, const urq_complex *z);

/* Integrands: of a ray (real parameter) and of a Gaussian sum (complex point), with the caller's data. */
typedef urq_complex (*urq_ray_fn)(double s, void *ud);
typedef urq_complex (*urq_gauss_fn)(urq_complex rho, void *ud);

/* g(r) of the inner variable for sel 1 (exp(−r·r1)/sqrt(pi·r)) or sel 2 ((1/pi)·exp(−r·r2)·K0x(r·(r2 − r1)/2)),
 * and its continuation to the left g−(r) (0 for sel 1, (1/pi)·exp(−r·r1)·K0x(−r·(r2 − r1)/2) for sel 2). */
urq_complex *urq_phi_pos(urq_complex *res, int sel, const urq_complex *r, const urq_complex *r1,
                         const urq_complex *r2);
urq_complex *urq_phi_neg(urq_complex *res, int sel, const urq_complex *r, const urq_complex *r1,
                         const urq_complex *r2);
/* Psi = the integral of g over r <= 1/2 (g− left of 0 for sel 2); R is the root factor (sel 2). */
urq_complex *urq_psi_half(urq_complex *res, int sel, const urq_complex *r1, const urq_complex *r2,
                          const urq_complex *R);
/* Whether the straight ray s·B is good enough for exp(−m·s² − x·s·A·B): 1 or 0. */
int urq_ray_ok(const urq_complex *A, const urq_complex *B, double x, double m);
/* ∫_0^X f(s) ds on panels growing by 4 from min(8a, X): n1 nodes (substitution power p = 1, 2 or 4) on the
 * first, at least nmin and about 1.2 per radian of the frequency nu on the others (times URQ_NODEFAC).
 * NaN when a <= 0 with X > 0 (no first panel to grow from) or a panel would need over 2^20 nodes. */
urq_complex *urq_rayint(urq_complex *res, urq_ray_fn f, void *ud, double X, double a, int n1, int nmin,
                        int p, double nu);
/* G = ∫_0^∞ exp(−t·rho²/x² − Q·rho)·phi(rho) d rho along the saddle path (mode 1; mode 0 when
 * Re(Q·e) < |Im(Q·e)|, e = exp(−i·arg(t)/2), or when Q = 0) or the descent path from 0 (other modes); F a
 * length scale, p the substitution power of the first panel. x > 0. */
urq_complex *urq_gaussexp(urq_complex *res, urq_gauss_fn phi, void *ud, const urq_complex *t, double x,
                          const urq_complex *Q, double F, int mode, int p);

/* ---- moments ---- */

/*
 * moments[k−1] = E[S^k], k = 1..p, of S = (A − c0·B)/sqrt(B), with an error estimate in errors[k−1]
 * (errors may be null); every case but model 4. Moments of order 64 and above are NaN (the 64-point
 * Cauchy circle cannot separate them). p <= 0 computes nothing.
 */
int urq_moments(int model, double c, double c0, double g0, int stat, int p, double *moments, double *errors,
                char *msg, size_t msglen);

/* ---- point-optimal statistics and the power envelope ---- */

/*
 * Point-optimal statistics (zero start): the distribution function P(A − a·B < b) of case DK (model 1)
 * or DG (model 4, GLS detrending with constant cbar), P(B < b) when a is NaN (in case DG B is ∫ of the
 * GLS-detrended process squared), and the Gaussian
 * power envelope. Both invert the characteristic function by the Gil-Pelaez formula on a node set in
 * v = asinh(u) prepared once per call.
 */

/* Options of the Gil-Pelaez inversion: one fixed node set, used as given for every law of the call. */
typedef struct urq_gp_opts {
    int N;        /* number of steps of the integral in v = asinh(u) (60000) */
    double umax;  /* upper end of the integral in u (4000) */
} urq_gp_opts;

/* Writes the default node set N = 60000, umax = 4000 into *opts; a null opts is left alone. A record so
 * filled is not the same as a null record: null fits the nodes to each law (urq_lincdf), the record keeps
 * these nodes whatever the law. */
void urq_gp_defaults(urq_gp_opts *opts);

/* out[j] = P(A − a·B < b[j]) (a NaN: P(B < b[j])), j < n. model 1 (DK) or 4 (DG; cbar is its
 * GLS constant, ignored for model 1). opts null: a node set fitted to the law from its standard deviation
 * sd (the default nodes for sd in [0.05, 10], nodes rescaled to the law outside), a finer second set for
 * points beyond 12 sd, the bulk of many points interpolated from a grid of direct sums, and for a
 * characteristic function not decayed by umax (a near 0) the rest of the integral along a ray in the
 * complex plane, so that a = 0 and small |a| keep full accuracy; so does a law of two scales (c > 0,
 * where the default step would alias), its sums cut where the step still resolves e^{−iub}. opts given:
 * exactly its nodes (so with a urq_gp_defaults record
 * P(B < 0.005) at c = −100, a law too narrow for umax = 4000, is NaN, and 0.5422 with null). Non-finite
 * b[j] give 1, 0 or NaN; finite b[j] give exactly 1 beyond 60 standard deviations above the law (0 below it
 * where b + 1/2 <= 0; the lower tail above that comes from the tilted contour below), and NaN
 * when the nodes plainly cannot carry the law (its characteristic function not decayed by umax, or gone
 * within the first few nodes; with null options a standard deviation above 1e11, ∫J² from c near 15).
 * Such a NaN comes with status 0 and its reason in msg ("the law is beyond the node sets of the inversion
 * (c = %g, a = %g, standard deviation %g): NaN" or "the nodes of the inversion do not carry the law (…)"):
 * the one success that writes the buffer. */
int urq_lincdf(int n, const double *b, double a, int model, double c, double cbar,
               const urq_gp_opts *opts, double *out, char *msg, size_t msglen);

/* The same at shifted points: out[j] = P(A − a·B + 1/2 < x[j]) (a NaN: P(B < x[j])), with the arguments,
 * checks, messages and values of urq_lincdf at b[j] = x[j] − 1/2. 2A + 1 is the squared end point, so
 * x = 0 is the lower end of the law for a <= 0; a law close to it (case DG near cbar = 0, whose standard
 * deviation goes like cbar²) is resolved here to full relative precision in x, where b near −1/2 is
 * spaced by 5.6e-17. upper 1 gives the upper tail P(A − a·B + 1/2 > x[j]) instead; upper other than 0
 * or 1 fails with "upper must be 0 (P(L + 1/2 < x)) or 1 (P(L + 1/2 > x))". Both entry points compute
 * small tails directly: the upper tail more than one standard deviation above the mean, and the lower
 * tail (of a law with a <= 0) between 0 and the mean, by the inversion integral along Re s = σ of the
 * moment generating function, σ at the saddle point, on two contours that must agree to 1e-10; this keeps
 * the relative accuracy (measured 5e-14 against closed forms and series down to tails of 1e-265).
 * Where the contours disagree the sums stand in if their absolute 1e-15 is relative 1e-11 or the
 * Chernoff bound is below 1e-15; else NaN, with status 0 and "no saddle point of the moment generating
 * function was found for the upper (lower) tail at %d point(s) (c = %g, a = %g): NaN" in msg. */
int urq_lincdf_shifted(int n, const double *x, double a, int model, double c, double cbar, int upper,
                       const urq_gp_opts *opts, double *out, char *msg, size_t msglen);

/* out[j] = the Gaussian power envelope at size alpha and alternative cbar[j] < 0 (alpha for cbar >= 0,
 * NaN for NaN, and NaN for a law no node set carries), model 1 (DK, also DU) or 4 (DG). The critical value
 * is bisected on [-50, 50] to a width of 1e-13. Case DG with null options and |cbar| below 1e-5 gives
 * alpha + κ·cbar², κ from the envelope at cbar = −1e-3 (the envelope is alpha + O(cbar²) there). opts null: each of the two laws of an alternative (c = 0 and c = cbar) gets a
 * node set fitted to it, as in urq_lincdf, and a bracket without a sign change is widened to 61 standard
 * deviations about the mean of the c = 0 law (far alternatives). opts given: its nodes for both laws and
 * the bracket [-50, 50]. No sign change (alpha outside (0, 1) among the causes) fails with "no sign change
 * on [lo, hi] (f(lo), f(hi)) in the bisection for the critical value at c = cbar" for the bracket searched. */
int urq_power_envelope(int n, const double *cbar, int model, double alpha, const urq_gp_opts *opts,
                       double *out, char *msg, size_t msglen);

/* ---- single integral ---- */

/*
 * One value of the density (kind 1) or distribution function (kind 2) of the statistic at x for
 * c0 = g0 = 0, every case (model 1..4, stat: stationary start, low byte), by the single integral along
 * Re t = tau. opts: null means the defaults. The arguments are assumed validated (urq_check_args,
 * urq_tstar); numerical trouble and unusable options (npanel outside 1..64 for x < 0, dstep <= 0,
 * tau < 1e-6, a rule order beyond 4096, a node count beyond int range, a failed allocation) give NaN.
 * |x| > 1e20 is evaluated at ±1e20 where the moment bound puts the mass beyond ±1e20 below 1e-12 (model 4
 * always: the limits 0, 1 to double precision), else gives NaN. Stores max(1, nodefac) in URQ_NODEFAC.
 */
double urq_single_value_c0(int kind, double x, int model, double c, int stat, const urq_single_opts *opts);

/*
 * The contour method for a fixed start g0 != 0 in cases DU and DT (model 2 or 3, stat clear): out[i] = the
 * density (kind 1) or distribution function (kind 2) at x[i], i < n. lev nonzero confirms each value by a
 * second contour, refining both until they agree to 1e-10: err[i] is then their discrepancy (NaN for
 * lev = 0), flag[i] 2 when they did not agree or the value is not finite (else 0), nodes[i] the contour
 * nodes evaluated, levels[i] the refinement levels used (1 to 4). err, flag, nodes and levels may be null.
 * Non-finite x[i] give NaN, 0 or 1 with zero counts; |x[i]| > 1e20 is evaluated at ±1e20 (the limits 0, 1
 * to double precision).
 */
int urq_contour(int kind, int n, const double *x, int model, double c, double c0, double g0, int lev,
                double *out, double *err, int *flag, int *nodes, char *msg, size_t msglen);
int urq_contour_lev(int kind, int n, const double *x, int model, double c, double c0, double g0, int lev,
                    double *out, double *err, int *flag, int *nodes, int *levels, char *msg, size_t msglen);

/*
 * One value of the density (kind 1) or distribution function (kind 2) at x by the general single integral:
 * any c0, a fixed start g0 (cases DK, DU, DT), and every case with c0 = g0 = 0. opts: null means the
 * defaults. The arguments are assumed validated; numerical trouble and unusable options give NaN; the
 * density is +inf where the quadratic c0·u² + x·u + d of case DK (or DG) has a double positive zero.
 * Stores max(1, nodefac) in URQ_NODEFAC.
 */
double urq_single_value_gen(int kind, double x, int model, double c, double c0, double g0, int stat,
                            const urq_single_opts *opts);
/* Evaluates and discards one inner integral of the general single integral at t = t_re + i·t_im (mode 0:
 * all parts, 1: the base part, 11 or 12: one breakpoint part), for exercising its work counters. */
void urq_debug_inner_gen(int model, double c, double c0, double x, int stat, int kind, double t_re, double t_im,
                         int mode);

/*
 * The noncentral G function of the fixed start, G(z; s, p, r) = ∫_0^∞ exp(−s·v²/2)·cosh(p·v)·cosh(r·zeta)/zeta dv
 * with zeta = sqrt(v² + 2z), by a Gauss–Legendre rule of at most 256 nodes along the ray on which the Gaussian
 * is real. form 0: node values with an exponential, sine and cosine of the engine's own (no library call in
 * the node loop); other: the library's complex square root and exponential (the same values to rounding).
 * urq_ncG_S returns a mantissa and writes a real log scale (value = mantissa·exp(*logscale); logscale may be
 * null). Non-finite arguments give NaN.
 */
urq_complex urq_ncG(urq_complex z, urq_complex s, urq_complex p, urq_complex r, int form);
urq_complex urq_ncG_S(urq_complex z, urq_complex s, urq_complex p, urq_complex r, int form, double *logscale);

/* ---- double integral ---- */

/* Per-point record of the double-integral method. */
typedef struct urq_double_rec {
    double err;   /* error estimate of the value */
    int status;   /* 0 accepted; 2 the error exceeds flagtol or the value is not finite (1, 3: other starts) */
    int nwarn;    /* contour nodes with a wrongly oriented quadratic form (0 for the zero start) */
    int nbad;     /* outer nodes whose inner integral had a large error */
    int nsplit;   /* outer segment halvings made for the point */
} urq_double_rec;

/*
 * values[i] = the density (kind 1) or distribution function (kind 2) of S at x[i], i < npoints, by the
 * double integral over the denominator B and the Laplace variable t conjugate to it, with the error
 * estimate and status of each point in recs[i]. Models 1–3 with any c0: the zero start (all points
 * together), a fixed start g0 != 0 and the stationary start (one point at a time; status 1 when a quadratic
 * form was wrongly oriented, 2 when the error, which carries the contours' own errors, exceeds flagtol or
 * the value is not finite, 3 both); non-finite points give NaN, 0 or 1 (status 0); for the density and F,
 * points where the moment bound of the tail mass beyond |x| falls below 1e-15 (|x| >= 10) give the limit
 * 0 or 1 with that bound as err (status 0). Kinds 3, 4 and 5 give 1 − F, log F and
 * log(1 − F). In the zero start with c0 = 0 a point whose tail mass (F for x < 0, 1 − F for x > 0) is below
 * about 1e-3 takes the tail path, which computes that mass itself with a relative error estimate
 * (recs[i].err relative for the tail's own kinds, status 2 above flagtol): DK, DU and DT to 1e-10 relative
 * in both tails out to x = ±40 at c = 0, −5, −20 (masses far below 1e-300: log F finite past the double
 * range); a small tail on the far side of zero (1 − F at x <= 0 far below the unit root) is formed from F
 * and flagged where F does not carry it to 1e-10.
 * The stationary start with c0 = 0 has its own tail path (cases SK, SU, ST: 1e-10 relative in both tails
 * out to x = ±40 for c from −0.5 to −100; SK closer to c = 0 from F). Elsewhere the kinds 3–5 come
 * from F. opts null: the defaults; options
 * that cannot make a finite computation (width outside [1e-3, 1e3], ninner outside 1..65536 for the zero
 * start and 2..16384 for the others, a non-finite outer range) give NaN with status 2; order is capped at
 * 256, maxdepth at 60. Fails with a message for model 4, arguments outside their range and a missing t_*.
 */
int urq_double(int kind, int npoints, const double *x, int model, double c, double c0, double g0, int stat,
               const urq_double_opts *opts, double *values, urq_double_rec *recs, char *msg, size_t msglen);
/*
 * values[i] = the density (kind 1) or distribution function (kind 2) at x[i] of the ADFmax statistic, the
 * larger of the Dickey–Fuller t-statistics (c0 = 0) of the series and of the series reversed in time, in
 * model 2 or 3 with the zero start (stat clear) or the stationary start, by the double integral of the
 * two-sided event −q(B) <= A + 1/2 <= q(B), q(d) = x·sqrt(d) + 1/2; recs[i] as for urq_double (inner
 * integrals always cross-checked). Kinds 3, 4 and 5 give 1 − F, log F and log(1 − F): in the zero start a
 * point whose own tail (F for x < 0, 1 − F for x > 0) is below 1/2 takes the two-sided tail path, which
 * computes that mass as an integral of positive terms with a relative error estimate (1e-10 relative
 * down to masses of e^(−1000) and below, |x| up to some 100; beyond, flagged); the other points, and
 * every point of the stationary start, form them from F, flagged (status 2) where F's absolute error
 * exceeds 1e-10 of the mass. The tail kinds are computed point by point however many points are asked
 * for. Non-finite points give NaN, 0 or 1 (or their logarithms) with an all-zero record; densities are
 * clamped at 0. opts null: the defaults. Fails with a message for kind, model, the case's arguments and a
 * missing t_*.
 */
int urq_adfmax(int kind, int npoints, const double *x, int model, double c, int stat, const urq_double_opts *opts,
               double *values, urq_double_rec *recs, char *msg, size_t msglen);

/*
 * The probability *prob of a rejection region of case DK with the zero start (model 1, g0 = 0): the event
 * A <= b(B), or B <= v0 when v0 > 0, for the boundary type 1 (line b(d) = par[0]·d + par[1]), 2 (parabola
 * par[1]·d + par[0]·sqrt(d)) or 3 (the weighted-average-power test with k = par[0] > 0, omega = par[1] > 0),
 * with its error estimate and status in *rec. brks: nbrks extra outer breakpoints (values of B; those
 * outside the outer range are ignored). opts null: the defaults with order 32. A NaN v0, a non-finite par
 * of a line or parabola, or a boundary that is not a number in the outer range gives NaN with status 2.
 */
int urq_region(int type, const double *par, double v0, int nbrks, const double *brks, double c,
               const urq_double_opts *opts, double *prob, urq_double_rec *rec, char *msg, size_t msglen);

/*
 * Start-term pieces of the fixed and stationary start. urq_qpieces splits g²·Q(u, t) (models 2 and 3,
 * urq_qstart when record is nonzero, else urq_qstart_d) into q0 + x·(u/2)/(1 − p·u) − y·(u/2)/(1 + r·u), the
 * log-moment function of the noncentral parts of V²/2 and −Y²/2 (p = 2·rhoa, r = −2·rhob); g = 0 gives
 * zeros, other models or null inputs NaN. urq_Pkap writes into *out the density (density nonzero) or the
 * distribution function at x of V²/2 − Y²/2, V ~ N(sqrt(mA), 2·rhoa), Y ~ N(sqrt(mB), −2·rhob) (the means 0
 * when noncentral is 0), by an n-point Gauss–Legendre rule (n in 1..4096, else NaN); rhob is passed as its
 * real and imaginary parts.
 */
void urq_qpieces(int model, double c, const urq_complex *t, double g, const urq_complex *p, const urq_complex *r,
                 int record, urq_complex *q0, urq_complex *x, urq_complex *y);
void urq_Pkap(urq_complex *out, urq_complex rhoa, double rhob_re, double rhob_im, double x, int density, int n,
              int noncentral, urq_complex mA, urq_complex mB);

/* ---- many points of one law ---- */

/*
 * A request of at least 512 points (urq_dist with method 0, urq_adfmax, urq_dist_bulk), unless the double
 * options set exact, is answered from a verified interpolant of its law: piecewise Chebyshev interpolants
 * in log F, log(1 − F) or log f (the value itself around the median) over the span of the points within
 * |x| <= 50, built from exact values at their nodes. Each piece is accepted only when it agrees with exact
 * values at points it was not built from (one every eight nodes and both ends) to a quarter of the
 * tolerance max(1e-10·m, 1e-15) capped at 1e-12, m the tail mass min(F, 1 − F) (1e-12 throughout for
 * densities and where the values come from the adaptive double integral, whose noise is of that size); a
 * piece that fails is raised in degree on its own nodes (16, 32, 64), then halved, and after seven halvings
 * (or when half the points' worth of exact values, at most 4096, is spent) its points take the exact path,
 * as do the points outside the span. The distribution functions of DK, DU, DT and DG at c = c0 = g0 = 0 by
 * the automatic method and default options come from shipped tables of such interpolants on [−9, 6] (DK
 * on [−20, 6]), whose tail masses below 1e-4 come from the tail path where it vouches for them (log F of
 * DK to 1e-10 relative down to F ≈ 5.5e-89 at x = −20; of DU and DT down to x = −9, where the tail path
 * also removes the single integral's offset of about 1e-13 in F); urq_dist answers its kinds 3–5 from them too for
 * n >= 512 (log F and log(1 − F) where the table holds them to 1e-10 relative, the other points by the
 * exact path). The density and distribution function of ADFmax in models 2 and 3 at c = 0 (zero start,
 * default options) come from shipped tables on [−9, 6] for n >= 512; points outside a table's pieces go to
 * an interpolant of their own (n >= 512) or the exact path (src/tables/null_table_*.cpp, written by
 * src/tables/gen_null_tables.cpp).
 */

/* Per-point record of urq_dist_bulk. */
typedef struct urq_bulk_rec {
    double err;  /* interpolated: the largest difference from the exact values found at the check points of
                    the point's piece; exact path: NaN */
    int status;  /* 0 vouched for (an accepted piece, or an exact value its method did not flag); 2 not */
    int source;  /* 1 interpolated, 0 the exact path */
} urq_bulk_rec;

/*
 * The values of urq_dist (its arguments, checks, messages and count), from the interpolant whenever n >= 512
 * and dopts->exact is 0 (whatever the method, which serves the exact values), with a record per point in
 * recs (may be null).
 */
int urq_dist_bulk(int kind, int n, const double *x, int model, double c, double c0, double g0, int stat,
                  int method, const urq_single_opts *sopts, const urq_double_opts *dopts, double *out,
                  urq_bulk_rec *recs, int *count, char *msg, size_t msglen);

/*
 * The records of the shipped table of a null law, built afresh from the exact path: the distribution
 * function of model 1..4 (DK, DU, DT, DG) at c = c0 = g0 = 0 with the zero start, its verified interpolant
 * over [−9, 6] (DK: [−20, 6]) as runs of doubles (per piece a, b, form, degree, shift, error, then the
 * Chebyshev coefficients; shift 0 for the pieces of log F or log(1 − F) taken from the tail path of
 * urq_double, where it vouches for its values to 1e-10 and, on that side of the law, agrees with F where
 * both hold), the form src/tables/null_table_*.cpp hold. *len receives the number of doubles (len must
 * not be null); out (cap doubles) may be null to ask for the length alone; info (may be null) receives the
 * pieces, the exact values spent and the pieces given up. About a second per law.
 */
int urq_null_table_records(int model, double *out, int cap, int *len, int *info, char *msg, size_t msglen);

/*
 * The records of the shipped table of ADFmax (urq_adfmax at c = 0, zero start, default options) of the
 * density (kind 1) or the distribution function (kind 2) in model 2 or 3, built afresh from its exact path
 * over [lo, hi] (the tables span [−9, 6]; a part of it that begins at lo = −9 and ends at one of the
 * initial piece boundaries −9 + 2.5·k gives the same pieces as the whole), as for urq_null_table_records.
 * Fails with the messages of urq_adfmax for kind and model, and for a span that is not finite, empty or
 * wider than 100. About half a minute of CPU per law over [−9, 6].
 */
int urq_adfmax_table_records(int kind, int model, double lo, double hi, double *out, int cap, int *len, int *info,
                             char *msg, size_t msglen);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* URQUEL_H */
