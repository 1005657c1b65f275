/* .Call routine "urq_r_threads": reads or sets the engine's worker count. */
#include "r/routines.h"
#include "urquel.h"

SEXP urq_r_threads(SEXP n) {
    if (n != R_NilValue) {
        int k = urq_read_int(n, "n");
        if (k <= 0) Rf_error("n must be a positive integer");
        urq_set_nworkers(k);
    }
    return Rf_ScalarInteger(urq_nworkers());
}
