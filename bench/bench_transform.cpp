// Cost per node of the transform core: the Girsanov record per model and branch, D per model and region,
// the grid transform per node for each of its four forms, and a t_* search without the cache
// (a fresh c per iteration).
#include "urquel.h"

#include <benchmark/benchmark.h>

#include <complex>
#include <vector>

namespace {

using cplx = std::complex<double>;

void BM_Girsanov(benchmark::State &st) {
    const int model = int(st.range(0));
    // range(1): 0 the series branch (|mu| < 1), 1 the exponential branch
    const cplx t = st.range(1) ? cplx(0.5, 30.0) : cplx(0.3, 0.2);
    urq_girs g;
    for (auto _ : st) {
        urq_girsanov(model, -2.0, t, &g);
        benchmark::DoNotOptimize(g);
    }
}
BENCHMARK(BM_Girsanov)->ArgsProduct({{1, 2, 3, 4}, {0, 1}});

void BM_Dfun(benchmark::State &st) {
    const int model = int(st.range(0));
    // range(1): 0 the series (|w| < 8), 1 the closed forms
    const cplx t = st.range(1) ? cplx(0.5, 30.0) : cplx(0.3, 0.2);
    for (auto _ : st) benchmark::DoNotOptimize(urq_Dfun(model, -1.0, cplx(0.3, 0.1), t, int(st.range(2))));
}
BENCHMARK(BM_Dfun)->ArgsProduct({{1, 2, 3}, {0, 1}, {0, 1}});

void BM_TpartsPerNode(benchmark::State &st) {
    const int model = int(st.range(0));
    const double c = st.range(1) / 10.0;
    const int stat = int(st.range(2));
    const int n = 1024;
    std::vector<cplx> t(n), a(n), u1(n), u2(n), r(n);
    for (int k = 0; k < n; ++k) t[k] = cplx(0.5, 0.1 * k);
    for (auto _ : st) {
        urq_tparts(model, c, n, t.data(), stat, a.data(), u1.data(), u2.data(), r.data());
        benchmark::DoNotOptimize(a.data());
    }
    st.SetItemsProcessed(st.iterations() * n);
}
// model 1; model 4; models 2, 3 with c > 2 (record); model 2 and stationary model 1 (three samples of D)
BENCHMARK(BM_TpartsPerNode)->Args({1, -30, 0})->Args({4, -30, 0})->Args({3, 30, 0})->Args({2, -30, 0})
    ->Args({1, -30, 1});

void BM_TstarSearch(benchmark::State &st) {
    const int model = int(st.range(0));
    double c = 0.5;
    for (auto _ : st) {
        c = c + 1e-9; // a new case each time: the cache fills after 256 and then stores nothing
        benchmark::DoNotOptimize(urq_tstar(model, c, 0));
    }
}
BENCHMARK(BM_TstarSearch)->Arg(1)->Arg(2)->Arg(3)->Arg(4);

} // namespace
