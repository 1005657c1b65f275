/* The three argument readers of the .Call routines and the rule that turns an engine failure into an R
   error. Argument errors name the argument (Rf_error); engine errors carry the engine's text and no call
   (Rf_errorcall with R_NilValue). An interrupt (Ctrl-C) during an engine call is seen by the engine's poll
   below, which stops the computation; once the engine has returned, and its C++ frames with it, the
   failure rule raises it in R as R's own interrupt. */

#include "parallel/parallel.h"
#include "r/routines.h"

int urq_read_int(SEXP x, const char *name) {
    if (!Rf_isInteger(x) || XLENGTH(x) != 1 || INTEGER(x)[0] == R_NaInt)
        Rf_error("%s must be a single integer", name);
    return INTEGER(x)[0];
}

double urq_read_num(SEXP x, const char *name) {
    if (!Rf_isReal(x) || XLENGTH(x) != 1) Rf_error("%s must be a single number", name);
    return REAL(x)[0];
}

double *urq_read_dvec(SEXP x, const char *name, int *n) {
    if (!Rf_isReal(x)) Rf_error("%s must be a double vector", name);
    if (XLENGTH(x) > 1073741823) Rf_error("%s is too long", name);
    *n = (int)XLENGTH(x);
    return REAL(x);
}

/* R_CheckUserInterrupt longjmps when an interrupt is pending; R_ToplevelExec confines that jump to its own
   context, so that it never crosses the engine's frames, and reports it by returning FALSE. The pending
   interrupt is consumed there and is raised again by urq_engine_fail. */
static void check_user_interrupt(void *unused) {
    (void)unused;
    R_CheckUserInterrupt();
}

static int interrupt_pending(void) { return R_ToplevelExec(check_user_interrupt, NULL) == FALSE; }

void urq_r_install_poll(void) { urq_set_host_poll(interrupt_pending); }

/* What R does on an interrupt: the handlers of class "interrupt" (tryCatch(interrupt = ...)) are signalled
   with a condition of that class, and without one that exits, the evaluation returns to the top level. */
static void raise_interrupt(void) {
    SEXP cond = Rf_protect(Rf_allocVector(VECSXP, 0));
    SEXP cls = Rf_protect(Rf_allocVector(STRSXP, 2));
    SET_STRING_ELT(cls, 0, Rf_mkChar("interrupt"));
    SET_STRING_ELT(cls, 1, Rf_mkChar("condition"));
    Rf_setAttrib(cond, R_ClassSymbol, cls);
    SEXP signal = Rf_protect(Rf_lang2(Rf_install("signalCondition"), cond));
    Rf_eval(signal, R_BaseEnv);
    SEXP abort = Rf_protect(Rf_lang2(Rf_install("invokeRestart"), Rf_mkString("abort")));
    Rf_eval(abort, R_BaseEnv);
    Rf_unprotect(4);
}

void urq_engine_fail(int status, const char *msg) {
    if (urq_interrupted()) {
        urq_clear_interrupt();
        raise_interrupt();
    }
    if (status == 0) return;
    Rf_errorcall(R_NilValue, "%s", (msg != NULL && msg[0] != '\0') ? msg : "the engine failed");
}
