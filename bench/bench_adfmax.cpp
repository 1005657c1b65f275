// Time of one whole ADFmax request: the distribution-function curve at 13 points from −4.5 to 1.5 (the span
// of the usual critical values and the body of the law), in cases DU and DT with the zero start at c = 0 and
// with the stationary start at c = −5, with one worker and with all. Both starts integrate the segments of
// all points together, each level of the outer integral in parallel loops (the zero start: saddles per
// segment, then inner integrals per node; the stationary start: one unit per segment). Caches are warm.
// Arguments: case, workers (0 = all).
#include <benchmark/benchmark.h>

#include <string>
#include <thread>
#include <vector>

#include "urquel.h"

namespace {

struct Case {
    const char *name;
    int model, stat;
    double c;
};
const Case kCases[] = {
    {"DU c=0", 2, 0, 0.0},
    {"DT c=0", 3, 0, 0.0},
    {"SU c=-5", 2, 1, -5.0},
    {"ST c=-5", 3, 1, -5.0},
};

void BM_adfmax_curve(benchmark::State &st) {
    const Case &k = kCases[st.range(0)];
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    urq_set_nworkers(st.range(1) == 0 ? (hw > 0 ? hw : 1) : static_cast<int>(st.range(1)));
    const int n = 13;
    std::vector<double> x(n), v(n);
    std::vector<urq_double_rec> r(n);
    for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = -4.5 + 0.5 * i;
    char msg[512];
    // One request first, so that every run times warm caches (t_*, rules, moment tables), whatever ran before.
    urq_adfmax(2, n, x.data(), k.model, k.c, k.stat, nullptr, v.data(), r.data(), msg, sizeof msg);
    for (auto _ : st) {
        urq_adfmax(2, n, x.data(), k.model, k.c, k.stat, nullptr, v.data(), r.data(), msg, sizeof msg);
        benchmark::DoNotOptimize(v.data());
    }
    int flagged = 0;
    for (const urq_double_rec &e : r) flagged += e.status != 0;
    st.SetLabel(std::string(k.name) + " workers=" + std::to_string(urq_nworkers()));
    st.counters["flagged"] = flagged;
}

BENCHMARK(BM_adfmax_curve)->ArgsProduct({{0, 1, 2, 3}, {1, 0}})->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
