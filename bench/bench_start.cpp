// Cost per call of the fixed-start kernels: the noncentral G function in its two evaluation forms (the
// engine's own exponential, sine and cosine against the library's complex functions) for arguments that
// take the one-panel rule (the cosh growth small against the Gaussian) and the two-panel rule (a peak far
// from 0, up to 256 nodes), and the numerator law urq_Pkap at the default order 96, central and
// noncentral, distribution function and density. Each benchmark cycles through 64 nearby arguments; the
// 4-thread runs show the cost of the rule-cache lookups (one lock each) under contention.
#include "urquel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

typedef std::complex<double> cd;

struct Args {
    cd z, s, p, r;
};

std::vector<Args> around(Args a, double spread) {
    std::vector<Args> v(64);
    for (int k = 0; k < 64; ++k) {
        const cd d = spread * cd(std::cos(0.7 * k), std::sin(1.3 * k));
        v[k] = {a.z + d, a.s + 0.1 * d, a.p + d, a.r + d};
    }
    return v;
}

void BM_ncG(benchmark::State &state, Args a, int form) {
    const std::vector<Args> pts = around(a, 0.05);
    size_t k = 0;
    for (auto _ : state) {
        double ls;
        benchmark::DoNotOptimize(urq_ncG_S(pts[k].z, pts[k].s, pts[k].p, pts[k].r, form, &ls));
        k = (k + 1) & 63;
    }
}
const Args kOnePanel{cd(0.6, 0.2), cd(1.5, -0.3), cd(0.4, 0.1), cd(0.7, -0.2)};
const Args kTwoPanel{cd(1.0, 0.1), cd(1.0, 0.05), cd(20.0, 1.0), cd(3.0, -0.5)};
BENCHMARK_CAPTURE(BM_ncG, one_panel_own, kOnePanel, 0)->Threads(1)->Threads(4);
BENCHMARK_CAPTURE(BM_ncG, one_panel_libm, kOnePanel, 1)->Threads(1)->Threads(4);
BENCHMARK_CAPTURE(BM_ncG, two_panel_own, kTwoPanel, 0)->Threads(1)->Threads(4);
BENCHMARK_CAPTURE(BM_ncG, two_panel_libm, kTwoPanel, 1)->Threads(1)->Threads(4);

void BM_Pkap(benchmark::State &state, int density, int noncentral) {
    std::vector<double> xs(64);
    for (int k = 0; k < 64; ++k) xs[k] = -2.0 + 4.0 * k / 63.0;
    size_t k = 0;
    for (auto _ : state) {
        cd out;
        urq_Pkap(&out, cd(0.5, 0.05), -0.3, 0.02, xs[k], density, 96, noncentral, cd(0.7, 0.1), cd(0.2, 0.0));
        benchmark::DoNotOptimize(out);
        k = (k + 1) & 63;
    }
}
BENCHMARK_CAPTURE(BM_Pkap, cdf_central, 0, 0)->Threads(1)->Threads(4);
BENCHMARK_CAPTURE(BM_Pkap, cdf_noncentral, 0, 1)->Threads(1)->Threads(4);
BENCHMARK_CAPTURE(BM_Pkap, density_central, 1, 0)->Threads(1)->Threads(4);
BENCHMARK_CAPTURE(BM_Pkap, density_noncentral, 1, 1)->Threads(1)->Threads(4);

}  // namespace
