// Far tails of case DG through the driver's tail kinds: log F (kind 4) at x = −5 and −40 and log(1 − F)
// (kind 5) at x = 5 and 40, each one point of the tail path (a saddle-point contour per term of the outer
// integral over B), at c = 0 and c = −20, with one worker and with all.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#include "urquel.h"

namespace {

void BM_gls_tail(benchmark::State &st) {
    const double xs[] = {-5.0, -40.0, 5.0, 40.0};
    const double x = xs[st.range(0)];
    const double c = st.range(1) == 0 ? 0.0 : -20.0;
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    urq_set_nworkers(st.range(2) == 1 ? 1 : (hw > 0 ? hw : 1));
    const int kind = x < 0.0 ? 4 : 5;
    double out = 0.0;
    char msg[512];
    for (auto _ : st) {
        urq_dist(kind, 1, &x, 4, c, 0.0, 0.0, 0, 0, nullptr, nullptr, &out, nullptr, msg, sizeof msg);
        benchmark::DoNotOptimize(out);
    }
    st.SetLabel("x=" + std::to_string(x).substr(0, 5) + " c=" + std::to_string(c).substr(0, 5) +
                " workers=" + std::to_string(urq_nworkers()));
}

BENCHMARK(BM_gls_tail)->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
