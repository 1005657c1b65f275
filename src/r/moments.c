/* .Call routine "urq_r_moments": the first p moments E[S^k] of the statistic S = (A - c0 B)/sqrt(B) and
   their error estimates, a list of two double vectors of length p. Arguments are read (and refused) in
   the order p, model, stat, then c, c0, g0; the engine's failures are raised after it returns. */
#include <string.h>

#include "r/routines.h"
#include "urquel.h"

SEXP urq_r_moments(SEXP p, SEXP model, SEXP c, SEXP c0, SEXP g0, SEXP stat) {
    int np = urq_read_int(p, "p");
    int m = urq_read_int(model, "model");
    int st = urq_read_int(stat, "stat");
    if (np <= 0) Rf_error("p must be a positive integer");
    double cv = urq_read_num(c, "c");
    double c0v = urq_read_num(c0, "c0");
    double g0v = urq_read_num(g0, "g0");

    SEXP mom = Rf_protect(Rf_allocVector(REALSXP, np));
    SEXP err = Rf_protect(Rf_allocVector(REALSXP, np));
    char msg[URQ_R_MSGLEN];
    memset(msg, 0, sizeof msg);
    int status = urq_moments(m, cv, c0v, g0v, st != 0, np, REAL(mom), REAL(err), msg, sizeof msg);
    urq_engine_fail(status, msg);

    SEXP out = Rf_protect(Rf_allocVector(VECSXP, 2));
    SET_VECTOR_ELT(out, 0, mom);
    SET_VECTOR_ELT(out, 1, err);
    Rf_unprotect(3);
    return out;
}
