// Point-optimal statistics: one urq_lincdf call with 1 and with 100 points (the characteristic function is
// prepared once per call at 60001 nodes; each point then costs 60001 sines and cosines), and one
// urq_power_envelope call for the 30 alternatives -1, ..., -30, each with 1 worker and with all workers.
// Run: build-*/bench_pointopt
#include <benchmark/benchmark.h>

#include <vector>

#include "urquel.h"

namespace {

// Argument 0: worker count (0 = all, as the engine would choose).
int workers(const benchmark::State &st) {
    static const int all = urq_nworkers();
    return st.range(0) == 0 ? all : static_cast<int>(st.range(0));
}

void lincdf_points(benchmark::State &st, int model, int npoints) {
    const int saved = urq_nworkers();
    urq_set_nworkers(workers(st));
    std::vector<double> b(npoints), out(npoints);
    for (int i = 0; i < npoints; ++i) b[i] = -0.45 + 1.5 * i / (npoints > 1 ? npoints - 1 : 1);
    const double a = model == 1 ? -3.5 : 13.5 * 13.5 / (2.0 * -14.5);
    char msg[512];
    for (auto _ : st) {
        urq_lincdf(npoints, b.data(), a, model, 0.0, -13.5, nullptr, out.data(), msg, sizeof msg);
        benchmark::DoNotOptimize(out.data());
    }
    st.counters["workers"] = workers(st);
    urq_set_nworkers(saved);
}

void BM_lincdf_DK_1(benchmark::State &st) { lincdf_points(st, 1, 1); }
void BM_lincdf_DK_100(benchmark::State &st) { lincdf_points(st, 1, 100); }
void BM_lincdf_DG_1(benchmark::State &st) { lincdf_points(st, 4, 1); }
void BM_lincdf_DG_100(benchmark::State &st) { lincdf_points(st, 4, 100); }

void BM_envelope_30(benchmark::State &st) {
    const int saved = urq_nworkers();
    urq_set_nworkers(workers(st));
    const int model = static_cast<int>(st.range(1));
    std::vector<double> cb(30), out(30);
    for (int i = 0; i < 30; ++i) cb[i] = -(i + 1.0);
    char msg[512];
    for (auto _ : st) {
        urq_power_envelope(30, cb.data(), model, 0.05, nullptr, out.data(), msg, sizeof msg);
        benchmark::DoNotOptimize(out.data());
    }
    st.counters["workers"] = workers(st);
    urq_set_nworkers(saved);
}

}  // namespace

BENCHMARK(BM_lincdf_DK_1)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_lincdf_DK_100)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_lincdf_DG_1)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_lincdf_DG_100)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_envelope_30)->Args({1, 1})->Args({0, 1})->Args({1, 4})->Args({0, 4})->Unit(benchmark::kMillisecond)->UseRealTime();
