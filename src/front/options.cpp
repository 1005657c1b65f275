// Default option records of the single- and double-integral methods, and the process-wide tunables and
// counters that deep kernels read without receiving a record. The defaults are the values at which the
// methods reach their documented accuracy (about 1e-10); the records are not validated, only clamped where
// they are read (nodefac >= 1, nsub >= 1, order <= 0 automatic, tau <= 0 automatic).
#include "front/front.h"

extern "C" {

urq_counter URQ_NODEFAC{1};
double URQ_FILONW = 300.0;
int URQ_NLNC = 40;
int URQ_NCG_LIBM = 0;
urq_counter URQ_NCG_CALLS{0};
urq_counter URQ_NCG_SEG{0};
urq_counter URQ_NCG_RAY{0};

void urq_single_defaults(urq_single_opts *opts) {
    if (opts == nullptr) return;
    opts->tau = 0.0;
    opts->dstep = 0.075;
    opts->npanel = 20;
    opts->nodefac = 1;
    opts->nsub = 1;
    opts->hstep = 0.0;
    opts->general = 0;
}

void urq_double_defaults(urq_double_opts *opts) {
    if (opts == nullptr) return;
    opts->order = 0;
    opts->ninner = 96;
    opts->npkap = 96;
    opts->maxdepth = 12;
    opts->width = 2.0;
    opts->qtol = 1e-12;
    opts->step = 0.1;
    opts->flagtol = 1e-10;
    opts->logcut = 8.0;
    opts->logpad = 6.0;
    opts->cutoff = 0.003;
    opts->emin = 4.5;
    opts->decay = 41.5;
    opts->verified = 0;
    opts->exact = 0;
}

}  // extern "C"

// The C view of the counters is a plain int: the atomic wrapper must add nothing to it.
static_assert(sizeof(urq_counter) == sizeof(int) && alignof(urq_counter) == alignof(int),
              "urq_counter must be layout-compatible with int");
static_assert(urq_counter::is_always_lock_free, "urq_counter must be lock-free");
