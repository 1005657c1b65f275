// Requests of many points of one law: 1e6 p-values of DU at c = 0 (standard-normal-like statistics around
// the law's mode, a simulation study's sample), 1e5 points of DU at c = −7 with g0 = 0.5 (the contour
// method) and of DK at c = −10 with c0 = −1 (the double integral), set-up included, beside the cost of one
// exact value of the same law (a 64-point exact request, per point) so that the figures read as ratios.
// ADFmax: 1e6 p-values of DU at c = 0 (its shipped table) and 1e5 of DT at c = −5 (an interpolant built
// for the request); 1e6 lower-tail log F of DK at c = 0 (urq_dist kind 4, its shipped table) on [−20, −3].
// And the accuracy of the shipped tables: the worst difference from the exact path over 3000 random points
// of each table's span, absolute, and relative in the tails (counters; one iteration).
// Arguments: law, workers (0 = all). The peak resident memory of the process is in the label.
#include <benchmark/benchmark.h>

#include <cmath>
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

struct Request {
    const char *name;
    bool adfmax;
    int kind, model;
    double c;
    int n;
    double lo, hi;  // points uniform on [lo, hi]; lo = hi: the sample of DF statistics
};
const Request kRequests[] = {
    {"ADFmax DU c=0 F", true, 2, 2, 0.0, 1000000, 0, 0},
    {"ADFmax DT c=-5 F", true, 2, 3, -5.0, 100000, 0, 0},
    {"DK c=0 log F", false, 4, 1, 0.0, 1000000, -20.0, -3.0},
};

std::vector<double> points(const Request &r, int n, unsigned seed) {
    if (r.lo == r.hi) return sample(n);
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> u(r.lo, r.hi);
    std::vector<double> x(static_cast<size_t>(n));
    for (double &v : x) v = u(g);
    return x;
}

int answer(const Request &r, const std::vector<double> &x, double *out, urq_double_rec *recs,
           const urq_double_opts *o) {
    char msg[512];
    const int n = static_cast<int>(x.size());
    if (r.adfmax) return urq_adfmax(r.kind, n, x.data(), r.model, r.c, 0, o, out, recs, msg, sizeof msg);
    return urq_dist(r.kind, n, x.data(), r.model, r.c, 0.0, 0.0, 0, 0, nullptr, o, out, nullptr, msg, sizeof msg);
}

void BM_many_points(benchmark::State &st) {
    const Request &r = kRequests[st.range(0)];
    set_workers(static_cast<int>(st.range(1)));
    const std::vector<double> x = points(r, r.n, 7);
    std::vector<double> out(x.size());
    std::vector<urq_double_rec> recs(r.adfmax ? x.size() : 0);
    for (auto _ : st) {
        answer(r, x, out.data(), recs.data(), nullptr);
        benchmark::DoNotOptimize(out[0]);
    }
    st.SetLabel(std::string(r.name) + " n=" + std::to_string(r.n) + " workers=" + std::to_string(urq_nworkers()));
}

// The tables against the exact path at 3000 random points of their spans: worst |difference| of the value,
// and the worst relative difference of the tail mass where it is below 1e-4 (F or 1 − F from kinds 4 and 5
// for the distribution functions of the t-statistic, against the driver's exact kinds 4 and 5 and against
// the tail path of the double integral where it vouches for its value, since the driver takes the logarithm
// of F above F = 1e-6, F's absolute error of some 1e-16 bounding it there; the density itself for ADFmax).
struct Table {
    const char *name;
    bool adfmax;
    int kind, model;
    double lo;
};
const Table kTables[] = {
    {"DK F", false, 2, 1, -20.0},       {"DU F", false, 2, 2, -9.0},        {"DT F", false, 2, 3, -9.0},
    {"DG F", false, 2, 4, -9.0},        {"ADFmax DU f", true, 1, 2, -9.0},  {"ADFmax DU F", true, 2, 2, -9.0},
    {"ADFmax DT f", true, 1, 3, -9.0},  {"ADFmax DT F", true, 2, 3, -9.0},
};

void BM_table_accuracy(benchmark::State &st) {
    const Table &t = kTables[st.range(0)];
    set_workers(0);
    const Request r{t.name, t.adfmax, t.kind, t.model, 0.0, 3000, t.lo, 6.0};
    const std::vector<double> x = points(r, 3000, 11);
    std::vector<double> a(x.size()), e(x.size());
    std::vector<urq_double_rec> recs(x.size());
    urq_double_opts exact;
    urq_double_defaults(&exact);
    exact.exact = 1;
    double worst_abs = 0.0, worst_rel = 0.0, worst_rel_path = 0.0;
    for (auto _ : st) {
        answer(r, x, a.data(), recs.data(), nullptr);
        answer(r, x, e.data(), recs.data(), &exact);
        for (size_t i = 0; i < x.size(); ++i) worst_abs = std::fmax(worst_abs, std::fabs(a[i] - e[i]));
        // the tails: log masses of both paths (kinds 4, 5; the density's own logarithm)
        std::vector<double> lower, upper;
        for (size_t i = 0; i < x.size(); ++i) {
            const double m = t.kind == 1 ? e[i] : std::fmin(e[i], 1.0 - e[i]);
            if (m < 1e-4) (t.kind == 1 || e[i] < 0.5 ? lower : upper).push_back(x[i]);
        }
        for (int side = 0; side < 2; ++side) {
            const std::vector<double> &xs = side == 0 ? lower : upper;
            if (xs.empty()) continue;
            const Request k{t.name, t.adfmax, t.kind == 1 ? 1 : 4 + side, t.model, 0.0, 0, 0, 0};
            std::vector<double> la(xs.size()), le(xs.size());
            std::vector<urq_double_rec> rk(xs.size());
            // kinds 4 and 5 from the table need a request of many points: pad with the first point
            std::vector<double> padded(xs);
            while (padded.size() < 512) padded.push_back(xs[0]);
            std::vector<double> lp(padded.size());
            std::vector<urq_double_rec> rp(padded.size());
            answer(k, padded, lp.data(), rp.data(), nullptr);
            answer(k, xs, le.data(), rk.data(), &exact);
            std::vector<double> lt(xs.size());
            char msg[512];
            const bool tail_path = !t.adfmax && t.model != 4 &&
                                   urq_double(k.kind, static_cast<int>(xs.size()), xs.data(), t.model, 0.0, 0.0, 0.0,
                                              0, &exact, lt.data(), rk.data(), msg, sizeof msg) == 0;
            for (size_t i = 0; i < xs.size(); ++i) {
                const double rel = t.kind == 1 ? std::fabs(lp[i] - le[i]) / std::fmax(le[i], 1e-300)
                                               : std::fabs(std::expm1(lp[i] - le[i]));
                if (std::isfinite(rel)) worst_rel = std::fmax(worst_rel, rel);
                if (tail_path && rk[i].status == 0 && std::isfinite(lt[i]))
                    worst_rel_path = std::fmax(worst_rel_path, std::fabs(std::expm1(lp[i] - lt[i])));
            }
        }
    }
    st.counters["worst_abs"] = worst_abs;
    st.counters["worst_rel_tail"] = worst_rel;
    st.counters["worst_rel_tail_path"] = worst_rel_path;
    st.SetLabel(std::string(t.name) + " c=0, 3000 points on [" + std::to_string(static_cast<int>(t.lo)) + ", 6]");
}

BENCHMARK(BM_many_points)->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_table_accuracy)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_bulk_request)->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_exact_value)->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
