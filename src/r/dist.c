/* .Call routines "urq_r_dist", "urq_r_icdf" and "urq_r_icdf_tail": the density or distribution function of
   the statistic S = (A - c0 B)/sqrt(B) at a vector of points, and its quantiles (of either tail, from
   probabilities or their logarithms). Both fill the double-integral options
   with their defaults (verified mode from R), leave the single-integral options at their defaults, and
   return with the values the engine's warning for fragile parameter regions (the empty string in verified
   mode, where every doubtful value is checked and counted instead). Arguments are read (and refused) in
   the order x or p, the integers, then the numbers; the engine's failures are raised after it returns. */
#include <string.h>

#include "r/routines.h"
#include "urquel.h"

/* The case, method and parameters that both routines read, in the same order after their points. */
typedef struct {
    int model, stat, method, verified;
    double c, c0, g0;
} dist_request;

static dist_request read_request(SEXP model, SEXP stat, SEXP method, SEXP verified, SEXP c, SEXP c0,
                                 SEXP g0) {
    dist_request r;
    r.model = urq_read_int(model, "model");
    r.stat = urq_read_int(stat, "stat") != 0;
    r.method = urq_read_int(method, "method");
    r.verified = urq_read_int(verified, "verified") != 0;
    r.c = urq_read_num(c, "c");
    r.c0 = urq_read_num(c0, "c0");
    r.g0 = urq_read_num(g0, "g0");
    return r;
}

/* The text of urq_brittle for the request as an R string, or "" when there is none or verified mode is
   on. */
static SEXP brittle_text(int kind, const dist_request *r) {
    const char *w = r->verified ? NULL : urq_brittle(kind, r->model, r->c, r->c0, r->g0, r->stat, r->method);
    return Rf_mkString(w != NULL ? w : "");
}

static void verified_options(urq_double_opts *opts, int verified) {
    urq_double_defaults(opts);
    opts->verified = verified;
}

SEXP urq_r_dist(SEXP kind, SEXP x, SEXP model, SEXP c, SEXP c0, SEXP g0, SEXP stat, SEXP method,
                SEXP verified, SEXP exact) {
    int n;
    const double *xv = urq_read_dvec(x, "x", &n);
    int k = urq_read_int(kind, "kind");
    dist_request r = read_request(model, stat, method, verified, c, c0, g0);

    /* exact nonzero: every point by its method, never from the interpolant of a request of many points */
    int ex = urq_read_int(exact, "exact");
    urq_double_opts opts;
    verified_options(&opts, r.verified);
    opts.exact = ex != 0;
    SEXP val = Rf_protect(Rf_allocVector(REALSXP, n));
    int count = 0;
    char msg[URQ_R_MSGLEN];
    memset(msg, 0, sizeof msg);
    int status = urq_dist(k, n, xv, r.model, r.c, r.c0, r.g0, r.stat, r.method, NULL, &opts, REAL(val),
                          &count, msg, sizeof msg);
    urq_engine_fail(status, msg);

    SEXP out = Rf_protect(Rf_allocVector(VECSXP, 3));
    SET_VECTOR_ELT(out, 0, val);
    SET_VECTOR_ELT(out, 1, Rf_ScalarInteger(count));
    SET_VECTOR_ELT(out, 2, brittle_text(k, &r));
    Rf_unprotect(2);
    return out;
}

/* The quantiles of urq_icdf (upper < 0: a lower-tail probability on the plain scale) or of urq_icdf_tail
   (upper 0 or 1, logp 0 or 1: the tail and scale of p), with the values on the scale of p. */
static SEXP icdf_result(SEXP p, SEXP model, SEXP c, SEXP c0, SEXP g0, SEXP stat, SEXP method, SEXP tol,
                        SEXP verified, int upper, int logp) {
    int n;
    const double *pv = urq_read_dvec(p, "p", &n);
    dist_request r = read_request(model, stat, method, verified, c, c0, g0);
    double tolv = urq_read_num(tol, "tol");

    urq_double_opts opts;
    verified_options(&opts, r.verified);
    SEXP q = Rf_protect(Rf_allocVector(REALSXP, n));
    SEXP f = Rf_protect(Rf_allocVector(REALSXP, n));
    SEXP it = Rf_protect(Rf_allocVector(INTSXP, n));
    SEXP conv = Rf_protect(Rf_allocVector(LGLSXP, n));
    char msg[URQ_R_MSGLEN];
    memset(msg, 0, sizeof msg);
    /* R's logical vectors hold ints, so the engine's 1/0 flags are written into them directly. */
    int status = upper < 0 ? urq_icdf(n, pv, r.model, r.c, r.c0, r.g0, r.stat, r.method, tolv, NULL, &opts,
                                      REAL(q), REAL(f), INTEGER(it), LOGICAL(conv), msg, sizeof msg)
                           : urq_icdf_tail(n, pv, upper, logp, r.model, r.c, r.c0, r.g0, r.stat, r.method, tolv,
                                           NULL, &opts, REAL(q), REAL(f), INTEGER(it), LOGICAL(conv), msg,
                                           sizeof msg);
    urq_engine_fail(status, msg);

    SEXP out = Rf_protect(Rf_allocVector(VECSXP, 5));
    SET_VECTOR_ELT(out, 0, q);
    SET_VECTOR_ELT(out, 1, f);
    SET_VECTOR_ELT(out, 2, it);
    SET_VECTOR_ELT(out, 3, conv);
    SET_VECTOR_ELT(out, 4, brittle_text(2, &r));
    Rf_unprotect(5);
    return out;
}

SEXP urq_r_icdf(SEXP p, SEXP model, SEXP c, SEXP c0, SEXP g0, SEXP stat, SEXP method, SEXP tol,
                SEXP verified) {
    return icdf_result(p, model, c, c0, g0, stat, method, tol, verified, -1, 0);
}

/* As urq_r_icdf with the tail (upper nonzero: P(S > q) = p) and the scale (logp nonzero: p is a log
   probability) of p, read after the other integers. */
SEXP urq_r_icdf_tail(SEXP p, SEXP upper, SEXP logp, SEXP model, SEXP c, SEXP c0, SEXP g0, SEXP stat,
                     SEXP method, SEXP tol, SEXP verified) {
    /* read in the order of urq_r_icdf, the two flags after the case and its parameters, before tol */
    int n;
    urq_read_dvec(p, "p", &n);
    read_request(model, stat, method, verified, c, c0, g0);
    int up = urq_read_int(upper, "upper") != 0;
    int lg = urq_read_int(logp, "logp") != 0;
    return icdf_result(p, model, c, c0, g0, stat, method, tol, verified, up, lg);
}
