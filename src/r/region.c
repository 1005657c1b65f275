/* .Call routine "urq_r_region": the probability of a rejection region of case DK (a line, a parabola or the
   boundary of a weighted-average-power test, with the event B <= v0 when v0 > 0) with its error estimate
   and status. Reads its arguments in the fixed order, makes one engine call with the default options and
   raises an engine failure as an R error after the engine has returned. Tested in
   tests/testthat/test-region-routine.R. */
#include "r/routines.h"
#include "urquel.h"

SEXP urq_r_region(SEXP type, SEXP par, SEXP v0, SEXP brks, SEXP c) {
    int t = urq_read_int(type, "type");
    int nb = 0;
    const double *bv = urq_read_dvec(brks, "brks", &nb);
    int np = 0;
    const double *pv = urq_read_dvec(par, "par", &np);
    if (np != 2) Rf_error("par must have two elements");
    double v = urq_read_num(v0, "v0");
    double cv = urq_read_num(c, "c");
    double prob = R_NaReal;
    urq_double_rec rec = {0.0, 0, 0, 0, 0};
    char msg[URQ_R_MSGLEN] = {0};
    int status = urq_region(t, pv, v, nb, bv, cv, NULL, &prob, &rec, msg, sizeof msg);
    urq_engine_fail(status, msg);
    SEXP out = Rf_protect(Rf_allocVector(VECSXP, 3));
    SET_VECTOR_ELT(out, 0, Rf_ScalarReal(prob));
    SET_VECTOR_ELT(out, 1, Rf_ScalarReal(rec.err));
    SET_VECTOR_ELT(out, 2, Rf_ScalarInteger(rec.status));
    Rf_unprotect(1);
    return out;
}
