// The start parameters of a fixed- or stationary-start case, as the double integral fills them, for the
// tests of the start-term pieces and the numerator law.
#ifndef URQ_TEST_START_PARAMS_H
#define URQ_TEST_START_PARAMS_H

#include "double/double.h"

// Fills the case fields of *p in place (the record holds atomic counters and is never copied).
inline void start_params(urq_start_params *p, int model, double c, double g0, int stat) {
    p->model = model;
    p->kind = 2;
    p->npkap = 96;
    p->c = c;
    p->c0 = 0.0;
    p->g0 = g0;
    p->stat = static_cast<unsigned char>(stat);
    p->startvar = stat ? -1.0 / (2.0 * c) : 0.0;
    p->m1start = model == 1 && (stat || g0 != 0.0);
    p->qstart = model != 1 && (stat || g0 != 0.0);
    p->single = model == 1 && !stat && g0 != 0.0;
    p->density = 0;
}

#endif
