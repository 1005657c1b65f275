// Quantiles: a row of a critical-value table (8 probabilities of one law, from the normal start or, at
// c = 0, from the shipped null table), 64 probabilities of one law (the starts from an interpolant built
// for the request), one probability alone, and deep upper-tail masses on log(1 − F). Arguments: case, workers (0 = all). The mean
// Newton steps per probability are in the counter.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "urquel.h"

namespace {

struct Law {
    const char *name;
    int model;
    double c;
};
const Law kLaws[] = {{"DU c=-5", 2, -5.0}, {"DT c=-12", 3, -12.0}, {"DU c=0", 2, 0.0}};

void set_workers(int w) {
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    urq_set_nworkers(w == 0 ? (hw > 0 ? hw : 1) : w);
}

std::vector<double> table_row() { return {0.01, 0.025, 0.05, 0.1, 0.5, 0.9, 0.95, 0.99}; }

std::vector<double> even(int n) {
    std::vector<double> p;
    for (int i = 0; i < n; ++i) p.push_back(0.01 + 0.98 * i / (n - 1));
    return p;
}

void run(benchmark::State &st, const Law &k, const std::vector<double> &p, int upper, int logp) {
    const size_t n = p.size();
    std::vector<double> q(n), v(n);
    std::vector<int> it(n), conv(n);
    char msg[512];
    for (auto _ : st) {
        urq_icdf_tail(static_cast<int>(n), p.data(), upper, logp, k.model, k.c, 0.0, 0.0, 0, 0, 0.0, nullptr,
                      nullptr, q.data(), v.data(), it.data(), conv.data(), msg, sizeof msg);
        benchmark::DoNotOptimize(q[0]);
    }
    double steps = 0;
    for (int s : it) steps += s;
    st.counters["steps"] = steps / static_cast<double>(n);
    st.SetLabel(std::string(k.name) + " n=" + std::to_string(n) + " workers=" + std::to_string(urq_nworkers()));
}

void BM_table_row(benchmark::State &st) {
    set_workers(static_cast<int>(st.range(1)));
    run(st, kLaws[st.range(0)], table_row(), 0, 0);
}

void BM_many_probabilities(benchmark::State &st) {
    set_workers(static_cast<int>(st.range(1)));
    run(st, kLaws[st.range(0)], even(64), 0, 0);
}

void BM_one_probability(benchmark::State &st) {
    set_workers(static_cast<int>(st.range(1)));
    run(st, kLaws[st.range(0)], {0.05}, 0, 0);
}

void BM_deep_upper(benchmark::State &st) {
    set_workers(static_cast<int>(st.range(1)));
    run(st, kLaws[st.range(0)], {std::log(1e-20), std::log(1e-100), std::log(1e-300)}, 1, 1);
}

BENCHMARK(BM_table_row)->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_many_probabilities)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_one_probability)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_deep_upper)->ArgsProduct({{0}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
