// Time per value of the general single integral: c0 != 0 in cases DK (two zeros of the quadratic and its
// vertex), DU and SU, and a fixed start g0 != 0 in cases DK, DU and DT (the latter two through the
// noncentral G function), and two zeros of Q 0.01 apart (DT) and a ray from a zero of Q where its slope
// turns (DK), density and distribution function, with one worker and with all.
// Arguments: row, kind, workers (0 = all).
#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#include "urquel.h"

namespace {

struct Row {
    const char *name;
    int model, stat;
    double c, c0, g0, x;
};
const Row kRows[] = {
    {"DK c0=2 (two zeros)", 1, 0, 0.0, 2.0, 0.0, -2.5}, {"DK c0=2 (vertex)", 1, 0, 0.0, 2.0, 0.0, -1.0},
    {"DK c0=-3", 1, 0, -5.0, -3.0, 0.0, -1.0},          {"DU c0=-2", 2, 0, 0.0, -2.0, 0.0, -1.5},
    {"SU c0=1", 2, 1, -5.0, 1.0, 0.0, -2.0},            {"DK g0=1", 1, 0, 0.0, 0.0, 1.0, -1.0},
    {"DU g0=1", 2, 0, -5.0, 0.0, 1.0, -2.5},            {"DT g0=1.5", 3, 0, -10.0, 0.0, 1.5, -2.5},
    {"DT c0=2 (zeros 0.01 apart)", 3, 0, 0.0, 2.0, 0.0, -2.0001},
    {"DK c=1 c0=-0.3 (ray from the zero at its turn)", 1, 0, 1.0, -0.3, 0.0, 1.2},
};

void BM_general(benchmark::State &st) {
    const Row &r = kRows[st.range(0)];
    const int kind = static_cast<int>(st.range(1));
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    urq_set_nworkers(st.range(2) == 0 ? (hw > 0 ? hw : 1) : static_cast<int>(st.range(2)));
    urq_single_opts o;
    urq_single_defaults(&o);
    double v = 0.0;
    for (auto _ : st) {
        v = urq_single_value_gen(kind, r.x, r.model, r.c, r.c0, r.g0, r.stat, &o);
        benchmark::DoNotOptimize(v);
    }
    st.SetLabel(std::string(r.name) + (kind == 1 ? " density" : " cdf") + " x=" + std::to_string(r.x).substr(0, 5) +
                " workers=" + std::to_string(urq_nworkers()));
    st.counters["value"] = v;
}

BENCHMARK(BM_general)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2}, {1, 0}})->Unit(benchmark::kMillisecond);

}  // namespace
