// Time per point of the double integral for the stationary start (SK, SU, ST at c = −5, and SK at
// c = −0.5 near the variance bound, plain and verified) and for a fixed start (DK, DU, DT at c = −5,
// g0 = 1), density and distribution function, with one worker and with all. Arguments: case, kind,
// workers (0 = all). Real time: the computation runs on the workers.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#include "urquel.h"

namespace {

struct Case {
    const char *name;
    int model, stat;
    double c, g0, x;
    int verified;
};
const Case kCases[] = {
    {"SK", 1, 1, -5.0, 0.0, -1.5, 0}, {"SU", 2, 1, -5.0, 0.0, -2.0, 0},    {"ST", 3, 1, -5.0, 0.0, -2.5, 0},
    {"SK", 1, 1, -0.5, 0.0, 0.0, 0},  {"SK verified", 1, 1, -0.5, 0.0, 0.0, 1},
    {"DK", 1, 0, -5.0, 1.0, -2.0, 0}, {"DU", 2, 0, -5.0, 1.0, -2.0, 0},    {"DT", 3, 0, -5.0, 1.0, -2.5, 0},
};

void BM_double_start(benchmark::State &st) {
    const Case &k = kCases[st.range(0)];
    const int kind = static_cast<int>(st.range(1));
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    urq_set_nworkers(st.range(2) == 0 ? (hw > 0 ? hw : 1) : static_cast<int>(st.range(2)));
    urq_double_opts o;
    urq_double_defaults(&o);
    o.verified = k.verified;
    double v = 0.0;
    urq_double_rec r{};
    char msg[512] = {0};
    for (auto _ : st) {
        urq_double(kind, 1, &k.x, k.model, k.c, 0.0, k.g0, k.stat, &o, &v, &r, msg, sizeof msg);
        benchmark::DoNotOptimize(v);
    }
    st.SetLabel(std::string(k.name) + " c=" + std::to_string(k.c).substr(0, 5) + (kind == 1 ? " density" : " cdf") +
                " workers=" + std::to_string(urq_nworkers()));
    st.counters["value"] = v;
    st.counters["status"] = r.status;
    st.counters["nsplit"] = r.nsplit;
}

BENCHMARK(BM_double_start)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
