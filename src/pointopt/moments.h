// Internal pieces of the moment computation, shared with its tests.
#ifndef URQ_POINTOPT_MOMENTS_H
#define URQ_POINTOPT_MOMENTS_H

namespace urq {

// A real number with the sign of D(u, t) for real u and real t (fixed start, models 1-3): Re(mu coth mu
// - c) - u for model 1, Re det(N - uPM)·sign(Re cosh mu) for models 2 and 3. The radius search of the
// moment circles walks along the real u axis until it turns non-positive or non-finite.
double urq_moments_bracket(int model, double c, double u, double t);

}  // namespace urq

#endif
