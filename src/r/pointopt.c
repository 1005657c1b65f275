/* .Call routines "urq_r_lincdf" (P(A - a B < b) of cases DK and DG, P(B < b) of case DK when a is NaN),
   "urq_r_lincdf_shifted" (the same law at x = b + 1/2, or its upper tail) and "urq_r_envelope" (the
   Gaussian power envelope). Each reads its arguments in the fixed order, makes one engine call with the
   default inversion options and raises an engine failure as an R error after the engine has returned; a
   reason that the engine gives with status 0 (a law answered NaN) becomes an R warning. Tested in
   tests/testthat/test-pointopt.R. */
#include "r/routines.h"
#include "urquel.h"

/* The two routines of the law of L: the points under the name `name`, then model, a, c, cbar and, for
   the shifted points, upper. */
static SEXP lincdf_routine(int shifted, SEXP b, SEXP a, SEXP model, SEXP c, SEXP cbar, SEXP upper) {
    int n = 0;
    const double *bv = urq_read_dvec(b, shifted ? "x" : "b", &n);
    int m = urq_read_int(model, "model");
    double av = urq_read_num(a, "a");
    double cv = urq_read_num(c, "c");
    double cb = urq_read_num(cbar, "cbar");
    int up = shifted ? urq_read_int(upper, "upper") : 0;
    SEXP out = Rf_protect(Rf_allocVector(REALSXP, n));
    char msg[URQ_R_MSGLEN] = {0};
    int status = shifted ? urq_lincdf_shifted(n, bv, av, m, cv, cb, up, NULL, REAL(out), msg, sizeof msg)
                         : urq_lincdf(n, bv, av, m, cv, cb, NULL, REAL(out), msg, sizeof msg);
    urq_engine_fail(status, msg);
    /* A law the inversion cannot carry comes back NaN with status 0 and its reason: an R warning. */
    if (msg[0] != '\0') Rf_warningcall(R_NilValue, "%s", msg);
    Rf_unprotect(1);
    return out;
}

SEXP urq_r_lincdf(SEXP b, SEXP a, SEXP model, SEXP c, SEXP cbar) {
    return lincdf_routine(0, b, a, model, c, cbar, R_NilValue);
}

/* P(A - a B + 1/2 < x), or with upper 1 its upper tail: the point-optimal laws near their lower end, where
   b = x - 1/2 would round, and small upper tails to their relative accuracy. */
SEXP urq_r_lincdf_shifted(SEXP x, SEXP a, SEXP model, SEXP c, SEXP cbar, SEXP upper) {
    return lincdf_routine(1, x, a, model, c, cbar, upper);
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
