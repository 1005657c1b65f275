// Time per value of the single integral for c0 = g0 = 0 (density and distribution function, a point in
// the left tail where the Filon far part runs and a point x > 0 where it does not), for DK, DU, DT at c = 0
// and c = −10 and SU at c = −0.5 (its start needs c < 0) and c = −10, with one worker and with all.
// Arguments: case, c index, kind, side (0: x < 0, 1: x > 0), workers (0 = all). BM_curve: the distribution
// function at the 13 points x = −4, −3.5, …, 2 for DK, DU, DT at c = 0, one point after another (the
// whole-curve figure; arguments: case, workers); BM_curve_batch: the same 13 values as one request of
// urq_single (every node of the curve in one parallel loop).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <thread>

#include "urquel.h"

namespace {

struct Case {
    const char *name;
    int model, stat;
    double c[2];
    double xneg[2];
};
const Case kCases[] = {
    {"DK", 1, 0, {0.0, -10.0}, {-1.6, -3.8}},
    {"DU", 2, 0, {0.0, -10.0}, {-2.6, -4.6}},
    {"DT", 3, 0, {0.0, -10.0}, {-3.1, -5.3}},
    {"SU", 2, 1, {-0.5, -10.0}, {-2.6, -4.0}},
};

void BM_single_c0(benchmark::State &st) {
    const Case &k = kCases[st.range(0)];
    const int ci = static_cast<int>(st.range(1));
    const int kind = static_cast<int>(st.range(2));
    const double x = st.range(3) == 0 ? k.xneg[ci] : 0.5;
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    urq_set_nworkers(st.range(4) == 0 ? (hw > 0 ? hw : 1) : static_cast<int>(st.range(4)));
    urq_single_opts o;
    urq_single_defaults(&o);
    double v = 0.0;
    for (auto _ : st) {
        v = urq_single_value_c0(kind, x, k.model, k.c[ci], k.stat, &o);
        benchmark::DoNotOptimize(v);
    }
    st.SetLabel(std::string(k.name) + " c=" + std::to_string(k.c[ci]).substr(0, 5) + (kind == 1 ? " density" : " cdf") +
                " x=" + std::to_string(x).substr(0, 5) + " workers=" + std::to_string(urq_nworkers()));
    st.counters["value"] = v;
}

BENCHMARK(BM_single_c0)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {1, 2}, {0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

void BM_curve(benchmark::State &st) {
    const Case &k = kCases[st.range(0)];
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    urq_set_nworkers(st.range(1) == 0 ? (hw > 0 ? hw : 1) : static_cast<int>(st.range(1)));
    double sum = 0.0;
    for (auto _ : st) {
        sum = 0.0;
        for (int i = 0; i < 13; ++i) sum += urq_single_value_c0(2, -4.0 + 0.5 * i, k.model, 0.0, k.stat, nullptr);
        benchmark::DoNotOptimize(sum);
    }
    st.SetLabel(std::string(k.name) + " c=0 13-point cdf workers=" + std::to_string(urq_nworkers()));
    st.counters["sum"] = sum;
}

BENCHMARK(BM_curve)->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The same curve as one request of urq_single: the nodes of all 13 points in one parallel loop. Its CPU
// time is that of the whole process (every worker), so that the work added by going parallel shows
// beside the wall time.
void BM_curve_batch(benchmark::State &st) {
    const Case &k = kCases[st.range(0)];
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    urq_set_nworkers(st.range(1) == 0 ? (hw > 0 ? hw : 1) : static_cast<int>(st.range(1)));
    double x[13], out[13];
    for (int i = 0; i < 13; ++i) x[i] = -4.0 + 0.5 * i;
    double sum = 0.0;
    for (auto _ : st) {
        char msg[512];
        if (urq_single(2, 13, x, k.model, 0.0, 0.0, 0.0, k.stat, nullptr, out, msg, sizeof msg) != 0) {
            st.SkipWithError(msg);
            break;
        }
        sum = 0.0;
        for (double v : out) sum += v;
        benchmark::DoNotOptimize(sum);
    }
    st.SetLabel(std::string(k.name) + " c=0 13-point cdf, one loop, workers=" + std::to_string(urq_nworkers()));
    st.counters["sum"] = sum;
}

BENCHMARK(BM_curve_batch)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
