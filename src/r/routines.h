/* The .Call routines registered by R_init_urquel. */
#ifndef URQ_R_ROUTINES_H
#define URQ_R_ROUTINES_H

#define R_NO_REMAP
#include <R.h>
#include <Rinternals.h>

SEXP urq_r_threads(SEXP n);

#endif
