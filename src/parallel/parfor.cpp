// The worker count and the parallel loop. urq_parfor runs n independent iterations on up to w threads
// created for this call only (the caller works as one of them); indices are handed out dynamically in
// pairs of consecutive indices by one atomic fetch-and-add per pair, so uneven bodies spread over the
// workers at the cost of one atomic operation per two iterations. urq_parfor_then runs a loop, then a
// step that lays out a second loop from the first one's results, then that loop, on one set of threads:
// a thread start and join costs 30–200 µs on a virtual machine, as much as a whole short loop. The host's
// thread polls for an interrupt between its units and while it waits for the workers; once one is
// reported no further units are handed out, so a loop stops within one unit per worker of the request.
// Tested in tests/engine/test_parfor.cpp and tests/engine/test_interrupt.cpp.
#include "parallel/parallel.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

// 0 = not yet determined. Set from R between computations; atomic only so that a concurrent reader (a
// second host thread) is well defined, relaxed order is enough since it guards no other data.
std::atomic<int> g_nworkers{0};

// The host's poll and the interrupt it reported. The flag is only ever raised by the poll and read by every
// loop before each claim (a relaxed load: it orders nothing, a late sighting only costs one more unit).
std::atomic<urq_host_poll> g_poll{nullptr};
std::atomic<int> g_interrupted{0};

// The thread that installed the poll, the only one that calls it (R's API belongs to R's main thread), and
// the time of its latest poll: a poll costs a check of R's event queue, so it is made at most every 100 ms.
thread_local bool t_host = false;
thread_local double t_last_poll = 0.0;
constexpr double kPollInterval = 0.1;

// On the host's thread: polls the host if the interval has passed since its latest poll.
bool poll_host(double now) {
    if (now - t_last_poll < kPollInterval) return false;
    t_last_poll = now;
    const urq_host_poll poll = g_poll.load(std::memory_order_relaxed);
    if (poll == nullptr || poll() == 0) return false;
    g_interrupted.store(1, std::memory_order_relaxed);
    return true;
}

// The host's thread reads the clock once every `stride` of its units of one loop. A clock read can cost
// as much as a short body (100 ns on a virtual machine, against 40 ns bodies: a quarter of the loop's
// time), so the stride doubles, up to 64, while the units between two reads took under 1 ms in all; it
// starts at 1 in every loop, so that the first unit of a loop of long units is followed by a read.
struct Pacer {
    int stride = 1;
    int left = 1;
    double last = 0.0;
};
constexpr int kMaxStride = 64;
constexpr double kShortUnits = 1e-3;

// True once an interrupt is pending; on the host's thread, polls when the pacer and the interval allow.
bool stop_requested(Pacer &p) {
    if (g_interrupted.load(std::memory_order_relaxed) != 0) return true;
    if (!t_host || --p.left > 0) return false;
    const double now = urq_wtime();
    if (now - p.last < kShortUnits && p.stride < kMaxStride) p.stride *= 2;
    p.left = p.stride;
    p.last = now;
    return poll_host(now);
}

// The loop's state. For urq_parfor_then the first loop's completions are counted; the thread that
// completes its last body runs the step, which publishes the second loop's size (−1 until then).
struct LoopState {
    LoopState(int n_, urq_body body_, void *ctx_, int (*then_)(void *), urq_body body2_)
        : n(n_), body(body_), ctx(ctx_), next(0), then(then_), body2(body2_) {}
    int n;
    urq_body body;
    void *ctx;
    // The claim counters run in 64 bits: a claim past the end adds 2 beyond n, which for n near INT_MAX
    // would wrap an int to negative indices.
    std::atomic<long long> next;
    int (*then)(void *);
    urq_body body2;
    std::atomic<int> completed{0};
    std::atomic<int> n2{-1};
    std::atomic<long long> next2{0};
    // Started threads still running, so that the host's thread can poll while it waits for them; and the
    // wake-up of the threads that wait for the step.
    std::mutex lock;
    std::condition_variable done;
    std::condition_variable published;
    int running = 0;
};

// Claims pairs of 0..n−1 from `next` and runs them; the count of bodies run.
int claim_and_run(Pacer &pace, std::atomic<long long> &next, int n, urq_body body, void *ctx) {
    int ran = 0;
    while (!stop_requested(pace)) {
        const long long k = next.fetch_add(2, std::memory_order_relaxed);
        if (k >= n) break;
        body(static_cast<int>(k), ctx);
        ran += 1;
        if (k + 1 < n) {
            body(static_cast<int>(k + 1), ctx);
            ran += 1;
        }
    }
    return ran;
}

void publish(LoopState *s) {
    const int m = s->then(s->ctx);
    {
        std::lock_guard<std::mutex> g(s->lock);
        s->n2.store(m > 0 ? m : 0, std::memory_order_release);
    }
    s->published.notify_all();
}

// The second loop's size once the step has run, or −1 if an interrupt stops the wait (the first loop then
// never completes). The wait is one body of the first loop per worker at most: a short spin, then a sleep
// on the condition, woken by the step (and every interval on the host's thread, which polls).
int wait_for_step(LoopState *s) {
    for (int spin = 0; spin < 64; ++spin) {
        const int m = s->n2.load(std::memory_order_acquire);
        if (m >= 0) return m;
        if (g_interrupted.load(std::memory_order_relaxed) != 0) return -1;
        std::this_thread::yield();
    }
    std::unique_lock<std::mutex> g(s->lock);
    while (true) {
        const int m = s->n2.load(std::memory_order_acquire);
        if (m >= 0) return m;
        if (g_interrupted.load(std::memory_order_relaxed) != 0) return -1;
        s->published.wait_for(g, std::chrono::duration<double>(kPollInterval));
        if (t_host && s->n2.load(std::memory_order_acquire) < 0) {
            g.unlock();
            poll_host(urq_wtime());
            g.lock();
        }
    }
}

void work(LoopState *s) {
    Pacer pace;
    const int ran = claim_and_run(pace, s->next, s->n, s->body, s->ctx);
    if (s->then == nullptr) return;
    // acq_rel: the step reads what every body of the first loop wrote.
    if (ran > 0 && s->completed.fetch_add(ran, std::memory_order_acq_rel) + ran == s->n) publish(s);
    const int m = wait_for_step(s);
    if (m > 0) claim_and_run(pace, s->next2, m, s->body2, s->ctx);
}

void worker(LoopState *s) {
    work(s);
    std::lock_guard<std::mutex> g(s->lock);
    if (--s->running == 0) s->done.notify_one();
}

// The host's thread, its own share done, polls every interval until the workers have finished their units.
void wait_polling(LoopState *s) {
    std::unique_lock<std::mutex> g(s->lock);
    while (s->running > 0) {
        s->done.wait_for(g, std::chrono::duration<double>(kPollInterval));
        if (s->running == 0) break;
        g.unlock();
        if (g_interrupted.load(std::memory_order_relaxed) == 0) poll_host(urq_wtime());
        g.lock();
    }
}

}  // namespace

extern "C" int urq_nworkers(void) {
    // The processors this process may run on (its CPU affinity mask where the platform has one, else
    // std::thread's count), the default and the cap, fixed at first use (a thread-safe static). The
    // default is one worker per processor, within OMP_THREAD_LIMIT; URQ_NTHREADS, a decimal number of at
    // least 1 and nothing else ("5x", "0", "" are not), overrides it, capped at four workers per
    // processor: beyond that threads only take turns and each costs a stack. (urq_set_nworkers sets what
    // its caller asks; the R routine caps it the same way.)
    static const int initial = [] {
        // A decimal integer >= 1 (saturating at INT_MAX), else 0.
        auto positive = [](const char *s) -> long long {
            if (s == nullptr || *s < '0' || *s > '9') return 0;
            errno = 0;
            char *end = nullptr;
            const long long v = std::strtoll(s, &end, 10);
            if (*end != '\0') return 0;
            if (errno == ERANGE || v > INT_MAX) return INT_MAX;
            return v >= 1 ? v : 0;
        };
        int procs = 0;
#if defined(__linux__)
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) == 0) procs = CPU_COUNT(&set);
#endif
        if (procs <= 0) {
            const unsigned hc = std::thread::hardware_concurrency();
            procs = hc > 0 ? static_cast<int>(hc) : 1;
        }
        const int cap = procs <= INT_MAX / 4 ? 4 * procs : INT_MAX;
        long long w = procs;
        const long long omp = positive(std::getenv("OMP_THREAD_LIMIT"));
        if (omp > 0 && omp < w) w = omp;
        const long long env = positive(std::getenv("URQ_NTHREADS"));
        if (env > 0) w = env;
        return static_cast<int>(w < cap ? w : cap);
    }();
    int w = g_nworkers.load(std::memory_order_relaxed);
    if (w <= 0) {
        // First use fixes the value; a racing first use stores the same value.
        int expected = 0;
        w = g_nworkers.compare_exchange_strong(expected, initial, std::memory_order_relaxed) ? initial : expected;
    }
    return w;
}

extern "C" void urq_set_nworkers(int n) { g_nworkers.store(n > 0 ? n : 1, std::memory_order_relaxed); }

namespace {

// Starts `extra` threads on the state, works as one of them, and waits for all.
void run_on_threads(LoopState &state, int extra) {
    std::vector<std::thread> threads;
    try {
        threads.reserve(static_cast<size_t>(extra));
        for (int k = 0; k < extra; ++k) {
            {
                std::lock_guard<std::mutex> g(state.lock);
                ++state.running;
            }
            try {
                threads.emplace_back(worker, &state);
            } catch (...) {
                std::lock_guard<std::mutex> g(state.lock);
                --state.running;
                throw;
            }
        }
    } catch (...) {
        // Fewer threads than asked (resource exhaustion): the started ones and the caller finish the loop.
    }
    work(&state);
    if (t_host) wait_polling(&state);
    for (auto &t : threads) t.join();
}

}  // namespace

extern "C" void urq_parfor(int n, urq_body body, void *ctx) {
    if (n <= 0 || body == nullptr) return;
    const int w = urq_nworkers();
    if (w <= 1 || n <= 1) {
        Pacer pace;
        for (int i = 0; i < n && !stop_requested(pace); ++i) body(i, ctx);
        return;
    }
    LoopState state(n, body, ctx, nullptr, nullptr);
    run_on_threads(state, (w < n ? w : n) - 1);
}

extern "C" void urq_parfor_then(int n, urq_body body, int (*then)(void *ctx), urq_body body2, void *ctx) {
    if (body == nullptr || then == nullptr || body2 == nullptr) return;
    const int w = urq_nworkers();
    if (n <= 0 || w <= 1) {
        // Serial, in order; an interrupt in the first loop skips the step and the second loop.
        Pacer pace;
        int i = 0;
        for (; i < n && !stop_requested(pace); ++i) body(i, ctx);
        if (i < n) return;
        urq_parfor(then(ctx), body2, ctx);
        return;
    }
    // The second loop's size is not known yet: all workers are started, and they join the first loop
    // (one body each at least, as n allows) while the caller is still starting the others.
    LoopState state(n, body, ctx, then, body2);
    run_on_threads(state, w - 1);
}

extern "C" void urq_set_host_poll(urq_host_poll poll) {
    t_host = poll != nullptr;
    t_last_poll = 0.0;
    g_poll.store(poll, std::memory_order_relaxed);
    g_interrupted.store(0, std::memory_order_relaxed);
}

extern "C" int urq_interrupted(void) { return g_interrupted.load(std::memory_order_relaxed); }

extern "C" void urq_clear_interrupt(void) { g_interrupted.store(0, std::memory_order_relaxed); }

extern "C" double urq_wtime(void) {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}
