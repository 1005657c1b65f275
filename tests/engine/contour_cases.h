// A case of the contour method for the engine tests (model 2 or 3, fixed start g0 != 0), its printable
// name, and the mean and standard deviation of its law from urq_moments, which place evaluation points
// in the body of the law.
#ifndef URQ_TESTS_CONTOUR_CASES_H
#define URQ_TESTS_CONTOUR_CASES_H

#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

struct ContourCase {
    int model;
    double c, c0, g0;
};

inline std::string name(const ContourCase &k) {
    char b[96];
    std::snprintf(b, sizeof b, "model %d c %g c0 %g g0 %g", k.model, k.c, k.c0, k.g0);
    return b;
}

inline void mean_sd(const ContourCase &k, double *mean, double *sd) {
    double m[2], e[2];
    char msg[512] = {0};
    ASSERT_EQ(urq_moments(k.model, k.c, k.c0, k.g0, 0, 2, m, e, msg, sizeof msg), 0) << msg;
    *mean = m[0];
    *sd = std::sqrt(m[1] - m[0] * m[0]);
}

#endif
