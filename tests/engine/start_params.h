// The start parameters of a fixed- or stationary-start case, as the double integral fills them, for the
// tests of the start-term pieces and the numerator law.
#ifndef URQ_TEST_START_PARAMS_H
#define URQ_TEST_START_PARAMS_H

#include "core/request.h"
#include "double/fixed_start.h"

// Fills the case of *p (the distribution function, c0 = 0) and the order of urq_Pkap's rule.
inline void start_params(urq_start_params *p, int model, double c, double g0, int stat) {
    p->q = urq::describe(2, model, c, 0.0, g0, stat);
    p->npkap = 96;
}

#endif
