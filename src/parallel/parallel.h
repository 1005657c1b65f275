// Parallel execution inside the engine: the public loop (urq_parfor, urquel.h) for callable objects, so that
// a subsystem can hand a lambda with its captured job to the workers without a cast at every call site;
// and the host's interrupt poll, through which a long computation stops on the host's request (Ctrl-C in R).
#ifndef URQ_PARALLEL_PARALLEL_H
#define URQ_PARALLEL_PARALLEL_H

#include "urquel.h"

#ifdef __cplusplus
extern "C" {
#endif

// Returns nonzero when the host asks the running computation to stop.
typedef int (*urq_host_poll)(void);

// Installs the host's poll (null removes it) and clears the interrupt flag. Only the installing thread
// (R's main thread) ever calls the poll: its parallel loops call it between their units of work and while
// they wait for their workers, at most every 100 ms; worker threads never call it.
void urq_set_host_poll(urq_host_poll poll);

// Nonzero once the poll has reported an interrupt: from then on every parallel loop stops handing out
// units (bodies already running finish), and the entry points that run loops fail with "interrupted".
// The flag is process-wide and stays set until urq_clear_interrupt.
int urq_interrupted(void);
void urq_clear_interrupt(void);

// Runs body(i, ctx) for every i in 0..n−1, then m = then(ctx) once, then body2(j, ctx) for every j in
// 0..m−1, on one set of threads started for this call (the caller among them): the step sees every write
// of the first loop, and every body of the second loop sees the step's. The step runs on the thread that
// completes the first loop's last body. After an interrupt in the first loop neither the step nor the
// second loop runs. With one worker everything runs in order on the caller.
void urq_parfor_then(int n, urq_body body, int (*then)(void *ctx), urq_body body2, void *ctx);

#ifdef __cplusplus
}

namespace urq {

// Runs f(i) once for every i in 0..n−1 on the workers of urq_parfor (the caller among them). f is shared by
// all workers: it must write only its own output slots.
template <class F>
void parfor(int n, F &f) {
    urq_parfor(n, [](int i, void *ctx) { (*static_cast<F *>(ctx))(i); }, &f);
}

// urq_parfor_then for callable objects: f(i) for i < n, then m = step(), then g(j) for j < m.
template <class F, class S, class G>
void parfor_then(int n, F &f, S &step, G &g) {
    struct Parts {
        F *f;
        S *step;
        G *g;
    } parts{&f, &step, &g};
    urq_parfor_then(
        n, [](int i, void *ctx) { (*static_cast<Parts *>(ctx)->f)(i); },
        [](void *ctx) { return static_cast<int>((*static_cast<Parts *>(ctx)->step)()); },
        [](int j, void *ctx) { (*static_cast<Parts *>(ctx)->g)(j); }, &parts);
}

}  // namespace urq
#endif

#endif
