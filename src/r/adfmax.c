/* .Call routine "urq_r_adfmax": the density (kind 1), distribution function (kind 2), 1 - F (3), log F (4)
   or log(1 - F) (5) of the ADFmax statistic at the points x, with each point's error estimate and status: a list of the values, the errors
   (double vectors) and the statuses (an integer vector). Arguments are read (and refused) in the order x,
   kind, model, stat, then c; the engine's failures are raised after it returns. Tested in
   tests/testthat/test-adfmax-routine.R. */
#include "r/routines.h"
#include "urquel.h"

SEXP urq_r_adfmax(SEXP kind, SEXP x, SEXP model, SEXP c, SEXP stat, SEXP exact) {
    int n = 0;
    const double *xv = urq_read_dvec(x, "x", &n);
    int k = urq_read_int(kind, "kind");
    int m = urq_read_int(model, "model");
    int st = urq_read_int(stat, "stat");
    double cv = urq_read_num(c, "c");
    /* exact nonzero: every point by the double integral, never from the interpolant of many points */
    urq_double_opts opts;
    urq_double_defaults(&opts);
    opts.exact = urq_read_int(exact, "exact") != 0;

    /* One record more than the points, so that an empty x still passes a valid array. */
    urq_double_rec *recs = (urq_double_rec *)R_alloc((size_t)n + 1, sizeof(urq_double_rec));
    SEXP val = Rf_protect(Rf_allocVector(REALSXP, n));
    SEXP err = Rf_protect(Rf_allocVector(REALSXP, n));
    SEXP sts = Rf_protect(Rf_allocVector(INTSXP, n));
    char msg[URQ_R_MSGLEN] = {0};
    int status = urq_adfmax(k, n, xv, m, cv, st != 0, &opts, REAL(val), recs, msg, sizeof msg);
    urq_engine_fail(status, msg);
    for (int i = 0; i < n; ++i) {
        REAL(err)[i] = recs[i].err;
        INTEGER(sts)[i] = recs[i].status;
    }

    SEXP out = Rf_protect(Rf_allocVector(VECSXP, 3));
    SET_VECTOR_ELT(out, 0, val);
    SET_VECTOR_ELT(out, 1, err);
    SET_VECTOR_ELT(out, 2, sts);
    Rf_unprotect(4);
    return out;
}
