// Cost per call of the innermost special functions: K0x in each of its six regions, its split form m·e^shift
// (what the inner integrals call) in the four regions of the right half-plane and along a ray that crosses
// them all, w(z) and erf(z) (the
// engine's own, by region), one Filon panel of 20 nodes and a cached rule lookup (one lock; also with 4 and
// 15 threads at once, the contention of the inner integrals). Each benchmark cycles through 64 nearby
// points so that nothing is hoisted out of the loop.
#include "special/special.h"
#include "urquel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

typedef std::complex<double> cd;

std::vector<cd> around(cd z0, double spread) {
    std::vector<cd> v(64);
    for (int k = 0; k < 64; ++k) v[k] = z0 + spread * cd(std::cos(0.7 * k), std::sin(1.3 * k));
    return v;
}

void BM_K0scaled(benchmark::State &state, cd z0, double spread) {
    const std::vector<cd> pts = around(z0, spread);
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(urq_k0scaled(pts[k]));
        k = (k + 1) & 63;
    }
}
BENCHMARK_CAPTURE(BM_K0scaled, series_right, cd(0.5, 0.3), 0.2);
BENCHMARK_CAPTURE(BM_K0scaled, table_K0F, cd(1.1, 0.8), 0.2);
BENCHMARK_CAPTURE(BM_K0scaled, table_K0C, cd(6.0, 4.0), 2.0);
BENCHMARK_CAPTURE(BM_K0scaled, asym_right, cd(40.0, 10.0), 5.0);
BENCHMARK_CAPTURE(BM_K0scaled, series_left_small, cd(-2.0, 1.0), 0.5);
BENCHMARK_CAPTURE(BM_K0scaled, series_left_rho10, cd(-7.0, 7.0), 0.5);
BENCHMARK_CAPTURE(BM_K0scaled, asym_left, cd(-20.0, 5.0), 3.0);

void BM_K0split(benchmark::State &state, std::vector<cd> pts) {
    size_t k = 0;
    cd shift;
    for (auto _ : state) {
        benchmark::DoNotOptimize(urq_k0x_split(pts[k], &shift));
        benchmark::DoNotOptimize(shift);
        k = (k + 1) & 63;
    }
}
// 64 points on the ray arg z = 0.6 from |z| = 0.05 to 40, in order: all four regions, as on an inner path.
std::vector<cd> along_ray() {
    std::vector<cd> v(64);
    for (int k = 0; k < 64; ++k) v[k] = std::polar(0.05 * std::pow(800.0, k / 63.0), 0.6);
    return v;
}
BENCHMARK_CAPTURE(BM_K0split, series_right, around(cd(0.5, 0.3), 0.2));
BENCHMARK_CAPTURE(BM_K0split, series_right_near_axis, around(cd(0.05, 0.7), 0.04));
BENCHMARK_CAPTURE(BM_K0split, table_K0F, around(cd(1.1, 0.8), 0.2));
BENCHMARK_CAPTURE(BM_K0split, table_K0C, around(cd(6.0, 4.0), 2.0));
BENCHMARK_CAPTURE(BM_K0split, asym_right, around(cd(40.0, 10.0), 5.0));
BENCHMARK_CAPTURE(BM_K0split, ray_all_regions, along_ray());

// w(z) or erf(z): both wrappers have the same pointer-in, place-out form.
typedef urq_complex *(*ErrFn)(urq_complex *, const urq_complex *);

void BM_ErrFn(benchmark::State &state, ErrFn fn, cd z0, double spread) {
    const std::vector<cd> pts = around(z0, spread);
    size_t k = 0;
    cd out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fn(&out, &pts[k]));
        k = (k + 1) & 63;
    }
}
BENCHMARK_CAPTURE(BM_ErrFn, faddw_small, urq_faddw, cd(0.5, 0.5), 0.3);
BENCHMARK_CAPTURE(BM_ErrFn, faddw_moderate, urq_faddw, cd(3.0, 2.0), 1.0);
BENCHMARK_CAPTURE(BM_ErrFn, faddw_large, urq_faddw, cd(30.0, 10.0), 5.0);
BENCHMARK_CAPTURE(BM_ErrFn, erf_moderate, urq_erf, cd(1.5, 1.0), 0.5);

void BM_FilonPanel20(benchmark::State &state) {
    std::vector<cd> f(20);
    for (int i = 0; i < 20; ++i) f[i] = cd(std::cos(0.3 * i), std::sin(0.2 * i));
    double om = 1.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(urq_filon_panel(f.data(), 0.0, 2.0, om, 20));
        om = om < 50.0 ? om + 0.37 : 1.0;
    }
}
BENCHMARK(BM_FilonPanel20);

// Building one Gauss–Legendre rule (what a cold cache pays per order): orders 256, 1024 and 4096.
void BM_GlRuleBuild(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> x(static_cast<size_t>(n)), w(static_cast<size_t>(n));
    for (auto _ : state) {
        urq_gl_rule(n, x.data(), w.data());
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(BM_GlRuleBuild)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_RuleLookup(benchmark::State &state) {
    const double *w;
    for (auto _ : state) benchmark::DoNotOptimize(urq_rule(48, &w));
}
BENCHMARK(BM_RuleLookup)->Threads(1)->Threads(4)->Threads(15);

}  // namespace
