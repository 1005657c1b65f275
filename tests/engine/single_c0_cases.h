// Shared by the tests of the single integral for c0 = g0 = 0: the seven cases, one value with the default
// (or given) options, the derivative of the distribution function by Richardson-extrapolated central
// differences, the rough centre of the distribution, and the worst row of a sweep.
#ifndef URQ_TEST_SINGLE_C0_CASES_H
#define URQ_TEST_SINGLE_C0_CASES_H

#include <cmath>
#include <string>

#include "urquel.h"

namespace single_c0 {

struct Case {
    const char *name;
    int model, stat;
};
inline constexpr Case kCases[] = {{"DK", 1, 0}, {"DU", 2, 0}, {"DT", 3, 0}, {"DG", 4, 0},
                                  {"SK", 1, 1}, {"SU", 2, 1}, {"ST", 3, 1}};

inline urq_single_opts defaults() {
    urq_single_opts o;
    urq_single_defaults(&o);
    return o;
}

inline double value(int kind, const Case &k, double c, double x, const urq_single_opts *o = nullptr) {
    urq_single_opts d;
    urq_single_defaults(&d);
    return urq_single_value_c0(kind, x, k.model, c, k.stat, o ? o : &d);
}

// One evaluation point of a named case; tau is the abscissa of an alternative line (0: automatic).
struct Point {
    const char *name;
    int model, stat;
    double c, x;
    double tau = 0.0;
};

inline double value(int kind, const Point &r, const urq_single_opts &o) {
    return urq_single_value_c0(kind, r.x, r.model, r.c, r.stat, &o);
}

// Central differences of F at steps h, h/2, h/4, extrapolated twice (Richardson): error O(h⁶).
inline double derivative(const Case &k, double c, double x, double h) {
    double d[3];
    for (int j = 0; j < 3; ++j) {
        const double s = h / (1 << j);
        d[j] = (value(2, k, c, x + s) - value(2, k, c, x - s)) / (2 * s);
    }
    const double r1a = (4 * d[1] - d[0]) / 3, r1b = (4 * d[2] - d[1]) / 3;
    return (16 * r1b - r1a) / 15;
}

// Centre of the distribution, roughly: the statistic drifts like −√(−c/2) below the unit root, and the
// deterministic terms shift it left.
inline double centre(const Case &k, double c) {
    const double shift[] = {0.0, -0.4, -1.5, -2.2, -1.9};
    return shift[k.model] - std::sqrt(std::fmax(-c, 0.0) / 2.0);
}

// The largest error of a sweep and the row that gave it (a NaN error always counts as the worst).
struct Worst {
    double err = 0.0;
    std::string row;
    void note(double e, const std::string &r) {
        if (!(e <= err)) {
            err = e;
            row = r;
        }
    }
};

}  // namespace single_c0

#endif
