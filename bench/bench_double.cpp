// Time of one batch of 50 points of the zero-start double integral (the driver hands all double-integral
// points of a request over in one batch), plain and verified, with one worker and with all, for DK, DU and DT
// (distribution function and density). Arguments: case, verified, workers (0 = all). BM_double_curve: the
// distribution function of DK at c = −10, c0 = −1 (where the driver's automatic choice is the double
// integral) at the 13 points x = −4, −3.5, …, 2 in one batch. Arguments: workers (0 = all). BM_tail: 20
// points deep in a tail of the zero start with c0 = 0 (log F or log(1 − F) from the tail path) against 20
// points of the bulk distribution function of the same case; divide by 20 for the cost of one value.
// Arguments: case, workers (0 = all).
#include <benchmark/benchmark.h>

#include <string>
#include <thread>
#include <vector>

#include "urquel.h"

namespace {

struct Case {
    const char *name;
    int model, kind;
    double c, c0, lo, hi;  // the points: 50 from lo to hi
};
const Case kCases[] = {
    {"DK cdf c=-10 c0=0", 1, 2, -10.0, 0.0, -4.5, 0.0},
    {"DK density c=-10 c0=-1", 1, 1, -10.0, -1.0, -3.5, 1.0},
    {"DU cdf c=-10 c0=0", 2, 2, -10.0, 0.0, -5.0, -0.5},
    {"DT density c=0 c0=1", 3, 1, 0.0, 1.0, -4.5, 0.5},
};

// Workers: n, or all processors for 0.
void set_workers(long n) {
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    urq_set_nworkers(n == 0 ? (hw > 0 ? hw : 1) : static_cast<int>(n));
}

void BM_double(benchmark::State &st) {
    const Case &k = kCases[st.range(0)];
    set_workers(st.range(2));
    urq_double_opts o;
    urq_double_defaults(&o);
    o.verified = static_cast<int>(st.range(1));
    const int n = 50;
    std::vector<double> x(n), v(n);
    std::vector<urq_double_rec> r(n);
    for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = k.lo + (k.hi - k.lo) * i / (n - 1);
    char msg[512];
    int flagged = 0;
    for (auto _ : st) {
        urq_double(k.kind, n, x.data(), k.model, k.c, k.c0, 0.0, 0, &o, v.data(), r.data(), msg, sizeof msg);
        benchmark::DoNotOptimize(v.data());
    }
    for (const urq_double_rec &e : r) flagged += e.status != 0;
    st.SetLabel(std::string(k.name) + (o.verified ? " verified" : " plain") + " workers=" +
                std::to_string(urq_nworkers()));
    st.counters["flagged"] = flagged;
}

void BM_double_curve(benchmark::State &st) {
    set_workers(st.range(0));
    urq_double_opts o;
    urq_double_defaults(&o);
    std::vector<double> x(13), v(13);
    std::vector<urq_double_rec> r(13);
    for (int i = 0; i < 13; ++i) x[static_cast<size_t>(i)] = -4.0 + 0.5 * i;
    char msg[512];
    for (auto _ : st) {
        if (urq_double(2, 13, x.data(), 1, -10.0, -1.0, 0.0, 0, &o, v.data(), r.data(), msg, sizeof msg) != 0) {
            st.SkipWithError(msg);
            break;
        }
        benchmark::DoNotOptimize(v.data());
    }
    st.SetLabel("DK cdf c=-10 c0=-1 workers=" + std::to_string(urq_nworkers()));
}

struct TailCase {
    const char *name;
    int model, kind;
    double c, lo, hi;  // the points: 20 from lo to hi
};
const TailCase kTailCases[] = {
    {"DU bulk F c=0", 2, 2, 0.0, -3.0, 1.5},
    {"DU log F c=0", 2, 4, 0.0, -40.0, -6.0},
    {"DU log(1-F) c=0", 2, 5, 0.0, 4.0, 40.0},
    {"DU log F c=-20", 2, 4, -20.0, -40.0, -6.0},
    {"DT bulk F c=-5", 3, 2, -5.0, -4.0, 0.5},
    {"DT log F c=-5", 3, 4, -5.0, -25.0, -6.0},
    {"DT log(1-F) c=0", 3, 5, 0.0, 4.0, 40.0},
    {"DK bulk F c=0", 1, 2, 0.0, -3.0, 1.5},
    {"DK log(1-F) c=0", 1, 5, 0.0, 3.0, 12.0},
    {"DK log F c=0", 1, 4, 0.0, -40.0, -6.0},
    {"DT log F c=0", 3, 4, 0.0, -40.0, -6.0},
};

void BM_tail(benchmark::State &st) {
    const TailCase &k = kTailCases[st.range(0)];
    set_workers(st.range(1));
    urq_double_opts o;
    urq_double_defaults(&o);
    const int n = 20;
    std::vector<double> x(n), v(n);
    std::vector<urq_double_rec> r(n);
    for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = k.lo + (k.hi - k.lo) * i / (n - 1);
    char msg[512];
    for (auto _ : st) {
        if (urq_double(k.kind, n, x.data(), k.model, k.c, 0.0, 0.0, 0, &o, v.data(), r.data(), msg, sizeof msg) != 0) {
            st.SkipWithError(msg);
            break;
        }
        benchmark::DoNotOptimize(v.data());
    }
    int flagged = 0;
    for (const urq_double_rec &e : r) flagged += e.status != 0;
    st.SetLabel(std::string(k.name) + " workers=" + std::to_string(urq_nworkers()));
    st.counters["flagged"] = flagged;
}

BENCHMARK(BM_tail)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.2);

BENCHMARK(BM_double_curve)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_double)->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
