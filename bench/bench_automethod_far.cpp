// One point of F for a fixed start in DU and DT far below the unit root, by the automatic method (the
// single integral there) and by the contour integral of one evaluation it replaced, with one worker and
// with all: the cost of the rule's choice. Arguments: case, method (0 or 3), workers (0 = all).
#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#include "urquel.h"

namespace {

struct Case {
    const char *name;
    int model;
    double c, c0, g0, x;
};
const Case kCases[] = {{"DT g0=2", 3, -20, 0, 2, -7.0},
                       {"DU g0=1.5", 2, -15, 0, 1.5, -5.5},
                       {"DU c0=2 g0=0.5", 2, -20, 2, 0.5, -3.9},
                       {"DT c0=-1 g0=1", 3, -50, -1, 1, -7.5}};

void BM_far_point(benchmark::State &st) {
    const Case &k = kCases[st.range(0)];
    const int method = static_cast<int>(st.range(1)), w = static_cast<int>(st.range(2));
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    urq_set_nworkers(w == 0 ? (hw > 0 ? hw : 1) : w);
    double out = 0.0;
    char msg[512];
    for (auto _ : st) {
        urq_dist(2, 1, &k.x, k.model, k.c, k.c0, k.g0, 0, method, nullptr, nullptr, &out, nullptr, msg, sizeof msg);
        benchmark::DoNotOptimize(out);
    }
    st.SetLabel(std::string(k.name) + " c=" + std::to_string(k.c).substr(0, 5) + " method " +
                std::to_string(method) + " workers=" + std::to_string(urq_nworkers()));
}

BENCHMARK(BM_far_point)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 3}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
