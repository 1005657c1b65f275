/* Registration of the .Call routines. Dynamic lookup is disabled and symbols are forced, so R reaches the
   library only through the registered routines. */
#include <R_ext/Rdynload.h>

#include "r/routines.h"

#define CALLDEF(name, n) {#name, (DL_FUNC)&name, n}

static const R_CallMethodDef call_methods[] = {
    CALLDEF(urq_r_dist, 10),
    CALLDEF(urq_r_icdf, 9),
    CALLDEF(urq_r_moments, 6),
    CALLDEF(urq_r_adfmax, 6),
    CALLDEF(urq_r_region, 5),
    CALLDEF(urq_r_lincdf, 5),
    CALLDEF(urq_r_lincdf_shifted, 6),
    CALLDEF(urq_r_envelope, 3),
    CALLDEF(urq_r_threads, 1),
    CALLDEF(urq_r_icdf_tail, 11),
    {NULL, NULL, 0}};

void R_init_urquel(DllInfo *dll) {
    R_registerRoutines(dll, NULL, call_methods, NULL, NULL);
    R_useDynamicSymbols(dll, FALSE);
    R_forceSymbols(dll, TRUE);
    urq_r_install_poll();
}
