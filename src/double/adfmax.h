// The ADFmax statistic by the double integral (adfmax.cpp): the exact path of urq_adfmax, which the engine
// front answers from an interpolant when many points of one law are asked for.
#ifndef URQ_DOUBLE_ADFMAX_H
#define URQ_DOUBLE_ADFMAX_H

#include "urquel.h"

// urq_adfmax with every point evaluated by the double integral: the checks of urq_adfmax in their order
// (a request of no points runs them alone), then the values and records of the points.
int urq_adfmax_exact(int kind, int npoints, const double *x, int model, double c, int stat,
                     const urq_double_opts *opts, double *values, urq_double_rec *recs, char *msg, size_t msglen);

#endif
