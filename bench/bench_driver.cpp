// Whole requests through the distribution driver: a 13-point curve of the distribution function
// (x = −4, −3.5, …, 2) and the 1 %, 5 %, 10 % quantiles, for DK, DU, DT at c = 0 and c = −10, DK with
// c0 = −1 at c = −10 (the double integral) and DU with g0 = 0.5 at c = −5 (the contour method), with one
// worker and with all. Arguments: case, workers (0 = all).
#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#include "urquel.h"

namespace {

struct Case {
    const char *name;
    int model;
    double c, c0, g0;
};
const Case kCases[] = {{"DK", 1, 0, 0, 0},      {"DU", 2, 0, 0, 0},   {"DT", 3, 0, 0, 0},
                       {"DK", 1, -10, 0, 0},    {"DU", 2, -10, 0, 0}, {"DT", 3, -10, 0, 0},
                       {"DK c0=-1", 1, -10, -1, 0}, {"DU g0=0.5", 2, -5, 0, 0.5}};

void set_workers(int w) {
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    urq_set_nworkers(w == 0 ? (hw > 0 ? hw : 1) : w);
}

void BM_dist_curve(benchmark::State &st) {
    const Case &k = kCases[st.range(0)];
    set_workers(static_cast<int>(st.range(1)));
    double x[13], out[13];
    for (int i = 0; i < 13; ++i) x[i] = -4.0 + 0.5 * i;
    char msg[512];
    for (auto _ : st) {
        urq_dist(2, 13, x, k.model, k.c, k.c0, k.g0, 0, 0, nullptr, nullptr, out, nullptr, msg, sizeof msg);
        benchmark::DoNotOptimize(out[6]);
    }
    st.SetLabel(std::string(k.name) + " c=" + std::to_string(k.c).substr(0, 5) + " workers=" +
                std::to_string(urq_nworkers()));
}

void BM_icdf_levels(benchmark::State &st) {
    const Case &k = kCases[st.range(0)];
    set_workers(static_cast<int>(st.range(1)));
    const double p[] = {0.01, 0.05, 0.10};
    double q[3];
    char msg[512];
    for (auto _ : st) {
        urq_icdf(3, p, k.model, k.c, k.c0, k.g0, 0, 0, 0.0, nullptr, nullptr, q, nullptr, nullptr, nullptr, msg,
                 sizeof msg);
        benchmark::DoNotOptimize(q[0]);
    }
    st.SetLabel(std::string(k.name) + " c=" + std::to_string(k.c).substr(0, 5) + " workers=" +
                std::to_string(urq_nworkers()));
}

BENCHMARK(BM_dist_curve)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_icdf_levels)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
