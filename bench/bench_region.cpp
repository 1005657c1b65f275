// Time of one rejection-region probability of case DK per boundary type (line, parabola,
// weighted-average-power test), without and with the event B <= v0, with one worker and with all.
// Arguments: type, v0 flag, workers (0 = all).
#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#include "urquel.h"

namespace {

struct Case {
    const char *name;
    int type;
    double p1, p2, c, v0;
};
// A line and a parabola whose boundary crosses zero in the outer range, and the boundary of a
// weighted-average-power test (k = 1, omega = 10), whose every evaluation solves for m(d) by bisection.
const Case kCases[] = {
    {"line c=-10", 1, 0.5, -1.0, -10.0, 0.02},
    {"parabola c=-5", 2, -2.5, 1.0, -5.0, 0.05},
    {"wap c=-10", 3, 1.0, 10.0, -10.0, 0.02},
};

void BM_region(benchmark::State &st) {
    const Case &k = kCases[st.range(0)];
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    urq_set_nworkers(st.range(2) == 0 ? (hw > 0 ? hw : 1) : static_cast<int>(st.range(2)));
    const double par[2] = {k.p1, k.p2};
    const double v0 = st.range(1) ? k.v0 : 0.0;
    double p = 0.0;
    urq_double_rec r{};
    char msg[512];
    for (auto _ : st) {
        urq_region(k.type, par, v0, 0, nullptr, k.c, nullptr, &p, &r, msg, sizeof msg);
        benchmark::DoNotOptimize(p);
    }
    st.SetLabel(std::string(k.name) + (st.range(1) ? " v0" : "") + " workers=" + std::to_string(urq_nworkers()));
    st.counters["status"] = r.status;
}

BENCHMARK(BM_region)->ArgsProduct({{0, 1, 2}, {0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
