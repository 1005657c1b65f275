// Point-optimal statistics: one urq_lincdf call with 1, 100 and 10 000 points (the characteristic function
// is prepared once per call; each point then costs one sine and cosine per node, 60001 nodes for laws of
// moderate scale), the same for a strongly mean-reverting law (c = −200, whose nodes are rescaled to the
// law), the same for points in the far tail of ∫W² (a second node set of a quarter of the step), and one
// urq_power_envelope call for the 30 alternatives −1, ..., −30; each with 1 worker and with all workers.
// Run: build-*/bench_pointopt
#include <benchmark/benchmark.h>

#include <limits>
#include <vector>

#include "urquel.h"

namespace {

// Argument 0: worker count (0 = all, as the engine would choose).
int workers(const benchmark::State &st) {
    static const int all = urq_nworkers();
    return st.range(0) == 0 ? all : static_cast<int>(st.range(0));
}

// npoints points spread over the bulk of the law: [lo, lo + width].
void lincdf_points(benchmark::State &st, int model, double c, int npoints, double lo, double width) {
    const int saved = urq_nworkers();
    urq_set_nworkers(workers(st));
    std::vector<double> b(npoints), out(npoints);
    for (int i = 0; i < npoints; ++i) b[i] = lo + width * i / (npoints > 1 ? npoints - 1 : 1);
    const double a = model == 1 ? -3.5 : 13.5 * 13.5 / (2.0 * -14.5);
    char msg[512];
    for (auto _ : st) {
        urq_lincdf(npoints, b.data(), a, model, c, -13.5, nullptr, out.data(), msg, sizeof msg);
        benchmark::DoNotOptimize(out.data());
    }
    st.counters["workers"] = workers(st);
    urq_set_nworkers(saved);
}

void BM_lincdf_DK(benchmark::State &st) { lincdf_points(st, 1, 0.0, static_cast<int>(st.range(1)), -0.45, 1.5); }
void BM_lincdf_DG(benchmark::State &st) { lincdf_points(st, 4, 0.0, static_cast<int>(st.range(1)), -0.45, 1.5); }
// c = −200, a = −3.5: the law lies in (−0.495, −0.48).
void BM_lincdf_DK_c200(benchmark::State &st) {
    lincdf_points(st, 1, -200.0, static_cast<int>(st.range(1)), -0.495, 0.015);
}

// ∫W² (a = NaN) at points 13 to 50 standard deviations above the mean: the far tail, summed on the second
// node set of a quarter of the step (prepared once per call when such points are asked).
void BM_intsq_tail(benchmark::State &st) {
    const int saved = urq_nworkers();
    urq_set_nworkers(workers(st));
    const int npoints = static_cast<int>(st.range(1));
    std::vector<double> b(npoints), out(npoints);
    for (int i = 0; i < npoints; ++i) b[i] = 8.0 + 21.0 * i / (npoints > 1 ? npoints - 1 : 1);
    char msg[512];
    for (auto _ : st) {
        urq_lincdf(npoints, b.data(), std::numeric_limits<double>::quiet_NaN(), 1, 0.0, 0.0, nullptr, out.data(), msg,
                   sizeof msg);
        benchmark::DoNotOptimize(out.data());
    }
    st.counters["workers"] = workers(st);
    urq_set_nworkers(saved);
}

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

void points_args(benchmark::internal::Benchmark *b) {
    for (int np : {1, 100, 10000})
        for (int w : {1, 0}) b->Args({w, np});
}

}  // namespace

BENCHMARK(BM_lincdf_DK)->Apply(points_args)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_lincdf_DG)->Apply(points_args)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_lincdf_DK_c200)->Apply(points_args)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_intsq_tail)->Args({1, 1})->Args({0, 1})->Args({1, 100})->Args({0, 100})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_envelope_30)->Args({1, 1})->Args({0, 1})->Args({1, 4})->Args({0, 4})->Unit(benchmark::kMillisecond)->UseRealTime();
