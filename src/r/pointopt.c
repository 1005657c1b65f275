/* .Call routines "urq_r_lincdf" (P(A - a B < b) of cases DK and DG, P(B < b) of case DK when a is NaN),
   "urq_r_lincdf_shifted" (the same law at x = b + 1/2) and "urq_r_envelope" (the Gaussian power
   envelope). Each reads its arguments in the fixed order, makes one engine call with the default inversion
   options and raises an engine failure as an R error after the engine has returned; a reason that the
   engine gives with status 0 (a law answered NaN) becomes an R warning. Tested in
   tests/testthat/test-pointopt.R. */
#include "r/routines.h"
#include "urquel.h"

typedef int (*lincdf_fn)(int, const double *, double, int, double, double, const urq_gp_opts *, double *,
                         char *, size_t);

/* The two laws of L share their readers: the points under the name `name`, then model, a, c, cbar. */
static SEXP lincdf_routine(lincdf_fn engine, const char *name, SEXP b, SEXP a, SEXP model, SEXP c, SEXP cbar) {
    int n = 0;
    const double *bv = urq_read_dvec(b, name, &n);
    int m = urq_read_int(model, "model");
    double av = urq_read_num(a, "a");
    double cv = urq_read_num(c, "c");
    double cb = urq_read_num(cbar, "cbar");
    SEXP out = Rf_protect(Rf_allocVector(REALSXP, n));
    char msg[URQ_R_MSGLEN] = {0};
    int status = engine(n, bv, av, m, cv, cb, NULL, REAL(out), msg, sizeof msg);
    urq_engine_fail(status, msg);
    /* A law the inversion cannot carry comes back NaN with status 0 and its reason: an R warning. */
    if (msg[0] != '\0') Rf_warningcall(R_NilValue, "%s", msg);
    Rf_unprotect(1);
    return out;
}

SEXP urq_r_lincdf(SEXP b, SEXP a, SEXP model, SEXP c, SEXP cbar) {
    return lincdf_routine(urq_lincdf, "b", b, a, model, c, cbar);
}

/* P(A - a B + 1/2 < x): the point-optimal laws near their lower end, where b = x - 1/2 would round. */
SEXP urq_r_lincdf_shifted(SEXP x, SEXP a, SEXP model, SEXP c, SEXP cbar) {
    return lincdf_routine(urq_lincdf_shifted, "x", x, a, model, c, cbar);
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
