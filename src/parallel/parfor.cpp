// The worker count and the parallel loop. urq_parfor runs n independent iterations on up to w threads
// created for this call only (the caller works as one of them); indices are handed out dynamically in
// pairs of consecutive indices by one atomic fetch-and-add per pair, so uneven bodies spread over the
// workers at the cost of one atomic operation per two iterations. Tested in tests/engine/test_parfor.cpp.
#include "parallel/parallel.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// 0 = not yet determined. Set from R between computations; atomic only so that a concurrent reader (a
// second host thread) is well defined, relaxed order is enough since it guards no other data.
std::atomic<int> g_nworkers{0};

struct LoopState {
    int n;
    urq_body body;
    void *ctx;
    std::atomic<int> next;
};

void work(LoopState *s) {
    for (;;) {
        const int k = s->next.fetch_add(2, std::memory_order_relaxed);
        if (k >= s->n) return;
        s->body(k, s->ctx);
        if (k + 1 < s->n) s->body(k + 1, s->ctx);
    }
}

int processor_count() {
    const unsigned hc = std::thread::hardware_concurrency();
    return hc > 0 ? static_cast<int>(hc) : 1;
}

}  // namespace

extern "C" int urq_nworkers(void) {
    int w = g_nworkers.load(std::memory_order_relaxed);
    if (w > 0) return w;
    const char *env = std::getenv("URQ_NTHREADS");
    const int from_env = env != nullptr ? std::atoi(env) : 0;
    w = from_env > 0 ? from_env : processor_count();
    // First use fixes the value; a racing first use stores the same value.
    int expected = 0;
    if (!g_nworkers.compare_exchange_strong(expected, w, std::memory_order_relaxed)) w = expected;
    return w;
}

extern "C" void urq_set_nworkers(int n) { g_nworkers.store(n > 0 ? n : 1, std::memory_order_relaxed); }

extern "C" void urq_parfor(int n, urq_body body, void *ctx) {
    if (n <= 0 || body == nullptr) return;
    const int w = urq_nworkers();
    if (w <= 1 || n <= 1) {
        for (int i = 0; i < n; ++i) body(i, ctx);
        return;
    }
    LoopState state;
    state.n = n;
    state.body = body;
    state.ctx = ctx;
    state.next.store(0, std::memory_order_relaxed);
    const int extra = (w < n ? w : n) - 1;
    std::vector<std::thread> threads;
    try {
        threads.reserve(static_cast<size_t>(extra));
        for (int k = 0; k < extra; ++k) threads.emplace_back(work, &state);
    } catch (...) {
        // Fewer threads than asked (resource exhaustion): the started ones and the caller finish the loop.
    }
    work(&state);
    for (auto &t : threads) t.join();
}

extern "C" double urq_wtime(void) {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}
