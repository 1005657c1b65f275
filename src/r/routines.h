/* The R binding: the .Call routines registered by R_init_urquel (init.c), and the argument readers and the
   engine-failure rule that every routine shares. The readers raise an R error (longjmp) and must be called
   before any engine call and before any C++ frame exists on the stack. */
#ifndef URQ_R_ROUTINES_H
#define URQ_R_ROUTINES_H

#define R_NO_REMAP
#include <R.h>
#include <Rinternals.h>

/* Size of the zeroed message buffer passed to every engine call. */
#define URQ_R_MSGLEN 512

/* A length-one integer vector that is not NA; else "%s must be a single integer". */
int urq_read_int(SEXP x, const char *name);
/* A length-one double vector (NA and NaN pass); else "%s must be a single number". */
double urq_read_num(SEXP x, const char *name);
/* A double vector of at most 2^30 - 1 elements; its length in *n. */
double *urq_read_dvec(SEXP x, const char *name, int *n);
/* After an engine call: a nonzero status raises the buffer's text as an R error without a call (or "the
   engine failed" when the buffer is empty); status 0 returns. An interrupt reported during the call is raised
   first, as R's interrupt, whatever the status. */
void urq_engine_fail(int status, const char *msg);
/* Installs the engine's interrupt poll (R_init_urquel): long computations then stop on Ctrl-C, and the
   next urq_engine_fail raises the interrupt in R. */
void urq_r_install_poll(void);

/* The .Call routines. */
SEXP urq_r_dist(SEXP kind, SEXP x, SEXP model, SEXP c, SEXP c0, SEXP g0, SEXP stat, SEXP method,
                SEXP verified, SEXP exact);
SEXP urq_r_icdf(SEXP p, SEXP model, SEXP c, SEXP c0, SEXP g0, SEXP stat, SEXP method, SEXP tol,
                SEXP verified);
SEXP urq_r_icdf_tail(SEXP p, SEXP upper, SEXP logp, SEXP model, SEXP c, SEXP c0, SEXP g0, SEXP stat,
                     SEXP method, SEXP tol, SEXP verified);
SEXP urq_r_moments(SEXP p, SEXP model, SEXP c, SEXP c0, SEXP g0, SEXP stat);
SEXP urq_r_adfmax(SEXP kind, SEXP x, SEXP model, SEXP c, SEXP stat, SEXP exact);
SEXP urq_r_region(SEXP type, SEXP par, SEXP v0, SEXP brks, SEXP c);
SEXP urq_r_lincdf(SEXP b, SEXP a, SEXP model, SEXP c, SEXP cbar);
SEXP urq_r_lincdf_shifted(SEXP x, SEXP a, SEXP model, SEXP c, SEXP cbar, SEXP upper);
SEXP urq_r_envelope(SEXP c, SEXP model, SEXP alpha);
SEXP urq_r_threads(SEXP n);

#endif
