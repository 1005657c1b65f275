// The contour method: one point of each kind with both levels (the verified computation) and with level 1
// alone, for a DU and a DT case, and a 13-point curve of the distribution function over the body of a law
// (mean ± 3 standard deviations). The contours are cached after the first iteration, as in a long-running program.
// Compare URQ_NTHREADS=1 with the default worker count (every node chunk runs on the workers).
// Run: build-*/bench_contour
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "urquel.h"

namespace {

void point(benchmark::State &st, int kind, int model, double c, double c0, double g0, double x, int lev) {
    double v, e;
    int f, n;
    char msg[512];
    for (auto _ : st) {
        if (urq_contour(kind, 1, &x, model, c, c0, g0, lev, &v, &e, &f, &n, msg, sizeof msg) != 0) {
            st.SkipWithError(msg);
            break;
        }
        benchmark::DoNotOptimize(v);
    }
    st.counters["nodes"] = n;
}

void curve(benchmark::State &st, int model, double c, double c0, double g0) {
    double m[2], e[2];
    char msg[512];
    if (urq_moments(model, c, c0, g0, 0, 2, m, e, msg, sizeof msg) != 0) {
        st.SkipWithError(msg);
        return;
    }
    const double sd = std::sqrt(m[1] - m[0] * m[0]);
    std::vector<double> x(13), v(13), err(13);
    std::vector<int> f(13), n(13);
    for (int i = 0; i < 13; ++i) x[i] = m[0] + sd * (i - 6) * 0.5;
    for (auto _ : st) {
        if (urq_contour(2, 13, x.data(), model, c, c0, g0, 1, v.data(), err.data(), f.data(), n.data(), msg,
                        sizeof msg) != 0) {
            st.SkipWithError(msg);
            break;
        }
        benchmark::DoNotOptimize(v.data());
    }
}

BENCHMARK_CAPTURE(point, DU_density_verified, 1, 2, -5.0, 0.0, 1.0, -2.4, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(point, DU_cdf_verified, 2, 2, -5.0, 0.0, 1.0, -2.4, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(point, DU_cdf_level1, 2, 2, -5.0, 0.0, 1.0, -2.4, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(point, DT_density_verified, 1, 3, -10.0, -3.0, 2.5, -3.3, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(point, DT_cdf_verified, 2, 3, -10.0, -3.0, 2.5, -3.3, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(point, DT_cdf_level1, 2, 3, -10.0, -3.0, 2.5, -3.3, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(curve, DU_13_points, 2, -5.0, 0.0, 1.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(curve, DT_13_points, 3, -20.0, 4.0, 2.0)->Unit(benchmark::kMillisecond);

}  // namespace
