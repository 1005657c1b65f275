// Requests of many points of one law: 1e6 p-values of DU at c = 0 (standard-normal-like statistics around
// the law's mode, a simulation study's sample), 1e5 points of DU at c = −7 with g0 = 0.5 (the contour
// method) and of DK at c = −10 with c0 = −1 (the double integral), set-up included, beside the cost of one
// exact value of the same law (a 64-point exact request, per point) so that the figures read as ratios.
// Arguments: law, workers (0 = all). The peak resident memory of the process is in the label.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "urquel.h"

namespace {

struct Law {
    const char *name;
    int model;
    double c, c0, g0;
    int n;
};
const Law kLaws[] = {{"DU c=0", 2, 0, 0, 0, 1000000}, {"DU c=-7 g0=0.5", 2, -7, 0, 0.5, 100000},
                     {"DK c=-10 c0=-1", 1, -10, -1, 0, 100000}};

void set_workers(int w) {
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    urq_set_nworkers(w == 0 ? (hw > 0 ? hw : 1) : w);
}

// Statistics of a sample: normal around −1.5 with standard deviation 1, the spread of DF statistics.
std::vector<double> sample(int n) {
    std::mt19937_64 g(7);
    std::normal_distribution<double> z(-1.5, 1.0);
    std::vector<double> x(static_cast<size_t>(n));
    for (double &v : x) v = z(g);
    return x;
}

std::string label(const Law &k) {
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return std::string(k.name) + " n=" + std::to_string(k.n) + " workers=" + std::to_string(urq_nworkers()) +
           " maxrss=" + std::to_string(ru.ru_maxrss / 1024) + "MB";
}

void BM_bulk_request(benchmark::State &st) {
    const Law &k = kLaws[st.range(0)];
    set_workers(static_cast<int>(st.range(1)));
    const std::vector<double> x = sample(k.n);
    std::vector<double> out(x.size());
    char msg[512];
    for (auto _ : st) {
        urq_dist(2, k.n, x.data(), k.model, k.c, k.c0, k.g0, 0, 0, nullptr, nullptr, out.data(), nullptr, msg,
                 sizeof msg);
        benchmark::DoNotOptimize(out[0]);
    }
    st.SetLabel(label(k));
}

// One exact value: a 64-point request of the exact path, per point (the counter).
void BM_exact_value(benchmark::State &st) {
    const Law &k = kLaws[st.range(0)];
    set_workers(static_cast<int>(st.range(1)));
    const std::vector<double> x = sample(64);
    std::vector<double> out(x.size());
    urq_double_opts o;
    urq_double_defaults(&o);
    o.exact = 1;
    char msg[512];
    for (auto _ : st) {
        urq_dist(2, 64, x.data(), k.model, k.c, k.c0, k.g0, 0, 0, nullptr, &o, out.data(), nullptr, msg, sizeof msg);
        benchmark::DoNotOptimize(out[0]);
    }
    st.counters["s_per_point"] =
        benchmark::Counter(64.0 * st.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    st.SetLabel(label(k));
}

BENCHMARK(BM_bulk_request)->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_exact_value)->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
