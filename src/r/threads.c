/* .Call routine "urq_r_threads": reads or sets the engine's worker count. A count is capped at four
   workers per processor of the process's CPU affinity mask (the online processors where the platform has
   no mask), the cap that the engine puts on URQ_NTHREADS: beyond it threads only take turns on the
   processors and each costs a stack. Tested in tests/testthat/test-threads.R. */
#if defined(__linux__)
#define _GNU_SOURCE
#include <sched.h>
#endif
#include <limits.h>
#include <unistd.h>

#include "r/routines.h"
#include "urquel.h"

static int processors(void) {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 && n < INT_MAX ? (int)n : 1;
}

SEXP urq_r_threads(SEXP n) {
    if (n != R_NilValue) {
        int k = urq_read_int(n, "n");
        if (k <= 0) Rf_error("n must be a positive integer");
        int p = processors();
        int cap = p <= INT_MAX / 4 ? 4 * p : INT_MAX;
        urq_set_nworkers(k < cap ? k : cap);
    }
    return Rf_ScalarInteger(urq_nworkers());
}
