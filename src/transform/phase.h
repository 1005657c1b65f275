// Continuous phase along a path: the principal argument a at a node is shifted by the multiple of 2·pi that
// brings it nearest to the previous node's phase (the nearest integer, halves away from zero).
#ifndef URQ_TRANSFORM_PHASE_H
#define URQ_TRANSFORM_PHASE_H

#include <cmath>

namespace urq {

// a: principal argument at this node; prev: continuous phase at the previous node.
inline double phase_next(double a, double prev) {
    const double two_pi = 6.283185307179586476925286766559;
    return a - two_pi * std::round((a - prev) / two_pi);
}

} // namespace urq

#endif
