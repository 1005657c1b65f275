// Moments: one urq_moments call (p = 2, as the quantile search asks) per case: zero start below, at and
// above the unit root (the last with its real-axis radius search), stationary and fixed starts, and a
// c0 != 0 request; p = 8 for the cost of more orders on the same circles. Parallel over the log-t nodes (URQ_NTHREADS sets the worker count).
// Run: build-*/bench_moments
#include <benchmark/benchmark.h>

#include "urquel.h"

namespace {

void moments(benchmark::State &st, int model, int stat, double c, double c0, double g0, int p) {
    double m[8], e[8];
    char msg[512];
    for (auto _ : st) {
        if (urq_moments(model, c, c0, g0, stat, p, m, e, msg, sizeof msg) != 0) {
            st.SkipWithError(msg);
            break;
        }
        benchmark::DoNotOptimize(m);
    }
}

BENCHMARK_CAPTURE(moments, DK_c0, 1, 0, 0.0, 0.0, 0.0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(moments, DK_cm30, 1, 0, -30.0, 0.0, 0.0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(moments, DU_c1, 2, 0, 1.0, 0.0, 0.0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(moments, DT_cm5, 3, 0, -5.0, 0.0, 0.0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(moments, ST_cm5, 3, 1, -5.0, 0.0, 0.0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(moments, DT_g0, 3, 0, -2.0, 0.0, 1.5, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(moments, DU_c0m2, 2, 0, 0.0, -2.0, 0.0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(moments, DK_c0_p8, 1, 0, 0.0, 0.0, 0.0, 8)->Unit(benchmark::kMillisecond);

}  // namespace
