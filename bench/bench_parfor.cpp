// The parallel loop's own cost and that of the host's interrupt poll: 2^20 bodies of about 40 ns (a short
// recurrence), with no poll installed and with a poll that never reports (as R's is between interrupts:
// each unit of the host's thread then reads the clock), on 1 worker and on all. The difference is what a
// session with the poll pays per unit; real bodies (a quadrature node, a point) cost microseconds.
// Run: build/bench_parfor
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "parallel/parallel.h"
#include "urquel.h"

namespace {

int never(void) { return 0; }

struct Job {
    std::vector<double> out;
};

void body(int i, void *ctx) {
    double x = 1.0 + 1e-6 * i;
    for (int k = 0; k < 8; ++k) x = x * 0.999 + 1.0 / (x + k);
    static_cast<Job *>(ctx)->out[static_cast<size_t>(i)] = x;
}

// Argument 0: worker count (0 = all, as the engine would choose); argument 1: 1 with the poll installed.
void BM_parfor(benchmark::State &st) {
    static const int all = urq_nworkers();
    const int saved = urq_nworkers();
    const int w = st.range(0) == 0 ? all : static_cast<int>(st.range(0));
    urq_set_nworkers(w);
    urq_set_host_poll(st.range(1) != 0 ? never : nullptr);
    const int n = 1 << 20;
    Job job{std::vector<double>(static_cast<size_t>(n))};
    for (auto _ : st) {
        urq_parfor(n, body, &job);
        benchmark::DoNotOptimize(job.out.data());
    }
    urq_set_host_poll(nullptr);
    st.counters["workers"] = w;
    st.counters["ns_per_body"] = benchmark::Counter(static_cast<double>(n) * static_cast<double>(st.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    urq_set_nworkers(saved);
}

BENCHMARK(BM_parfor)->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
