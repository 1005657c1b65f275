/* The three argument readers of the .Call routines and the rule that turns an engine failure into an R
   error. Argument errors name the argument (Rf_error); engine errors carry the engine's text and no call
   (Rf_errorcall with R_NilValue). */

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

void urq_engine_fail(int status, const char *msg) {
    if (status == 0) return;
    Rf_errorcall(R_NilValue, "%s", (msg != NULL && msg[0] != '\0') ? msg : "the engine failed");
}
