/* The public header compiles as C99 and the shared library links from C: fill the option records, read the
   tunables and counters, run one check and a failing one with a short buffer. */
#include "urquel.h"

#include <stdio.h>
#include <string.h>

int main(void) {
    urq_single_opts so;
    urq_double_opts dopts;
    char msg[8];
    urq_complex z = 1.0 + 2.0 * I;
    urq_single_defaults(&so);
    urq_double_defaults(&dopts);
    if (so.npanel != 20 || dopts.ninner != 96 || URQ_NODEFAC != 1 || URQ_NCG_CALLS != 0) return 1;
    if (urq_check_args(1, 0.0, 0.0, 0.0, 0, msg, sizeof msg) != 0) return 2;
    if (urq_check_args(0, 0.0, 0.0, 0.0, 0, msg, sizeof msg) != 1 || strcmp(msg, "model m") != 0) return 3;
    if (creal(z) != 1.0 || cimag(z) != 2.0) return 4;
    printf("C99 header check passed\n");
    return 0;
}
