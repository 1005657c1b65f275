/* .Call routines "urq_r_lincdf" (P(A - a B < b) of cases DK and DG, P(B < b) of case DK when a is NaN)
   and "urq_r_envelope" (the Gaussian power envelope). Each reads its arguments in the fixed order, makes one
   engine call with the default inversion options and raises an engine failure as an R error after the
   engine has returned; a reason that the engine gives with status 0 (a law answered NaN) becomes an R
   warning. Tested in tests/testthat/test-pointopt.R. */
#include "r/routines.h"
#include "urquel.h"

SEXP urq_r_lincdf(SEXP b, SEXP a, SEXP model, SEXP c, SEXP cbar) {
    int n = 0;
    const double *bv = urq_read_dvec(b, "b", &n);
    int m = urq_read_int(model, "model");
    double av = urq_read_num(a, "a");
    double cv = urq_read_num(c, "c");
    double cb = urq_read_num(cbar, "cbar");
    SEXP out = Rf_protect(Rf_allocVector(REALSXP, n));
    char msg[URQ_R_MSGLEN] = {0};
    int status = urq_lincdf(n, bv, av, m, cv, cb, NULL, REAL(out), msg, sizeof msg);
    urq_engine_fail(status, msg);
    /* A law the inversion cannot carry comes back NaN with status 0 and its reason: an R warning. */
    if (msg[0] != '\0') Rf_warningcall(R_NilValue, "%s", msg);
    Rf_unprotect(1);
    return out;
}

SEXP urq_r_envelope(SEXP c, SEXP model, SEXP alpha) {
    int n = 0;
    const double *cv = urq_read_dvec(c, "c", &n);
    int m = urq_read_int(model, "model");
    double al = urq_read_num(alpha, "alpha");
    SEXP out = Rf_protect(Rf_allocVector(REALSXP, n));
    char msg[URQ_R_MSGLEN] = {0};
    int status = urq_power_envelope(n, cv, m, al, NULL, REAL(out), msg, sizeof msg);
    urq_engine_fail(status, msg);
    Rf_unprotect(1);
    return out;
}
