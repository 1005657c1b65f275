// Parallel execution inside the engine: the public loop (urq_parfor, urquel.h) for callable objects, so that
// a subsystem can hand a lambda with its captured job to the workers without a cast at every call site.
#ifndef URQ_PARALLEL_PARALLEL_H
#define URQ_PARALLEL_PARALLEL_H

#include "urquel.h"

namespace urq {

// Runs f(i) once for every i in 0..n−1 on the workers of urq_parfor (the caller among them). f is shared by
// all workers: it must write only its own output slots.
template <class F>
void parfor(int n, F &f) {
    urq_parfor(n, [](int i, void *ctx) { (*static_cast<F *>(ctx))(i); }, &f);
}

}  // namespace urq

#endif
