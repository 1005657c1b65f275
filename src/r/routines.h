/* The .Call routines registered by R_init_urquel. */
#ifndef URQ_R_ROUTINES_H
#define URQ_R_ROUTINES_H

#define R_NO_REMAP
#include <R.h>
#include <Rinternals.h>

SEXP urq_r_moments(SEXP p, SEXP model, SEXP c, SEXP c0, SEXP g0, SEXP stat);
SEXP urq_r_lincdf(SEXP b, SEXP a, SEXP model, SEXP c, SEXP cbar);
SEXP urq_r_envelope(SEXP c, SEXP model, SEXP alpha);
SEXP urq_r_threads(SEXP n);

#endif
