// Concurrent callers of the fixed- and stationary-start double integral: host threads run urq_double on
// different cases at once from cold caches (t_*, Gauss–Legendre rules, outer rule sets), each
// parallelising its segments inside itself, and again while another thread changes the worker count. The
// values and every field of the records must equal those of serial runs bit for bit: segments write only
// their own nodes, and the two counters of a point are sums of integers whatever the order of the adds.
// Run under ThreadSanitizer by scripts/sanitize.
#include "urquel.h"

#include "together.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Job {
    int kind, model;
    double c, c0, g0;
    int stat, verified;
    std::vector<double> x;
};

std::string name(const Job &j) {
    return "urq_double(kind " + std::to_string(j.kind) + ", model " + std::to_string(j.model) + ", c " +
           std::to_string(j.c) + ", c0 " + std::to_string(j.c0) + ", g0 " + std::to_string(j.g0) + ", stat " +
           std::to_string(j.stat) + ", verified " + std::to_string(j.verified) + ")";
}

// Status, values and the records' fields as one vector of doubles.
std::vector<double> run(const Job &j) {
    urq_double_opts o;
    urq_double_defaults(&o);
    o.verified = j.verified;
    const int n = static_cast<int>(j.x.size());
    std::vector<double> v(j.x.size());
    std::vector<urq_double_rec> r(j.x.size());
    char msg[512] = {0};
    const int st = urq_double(j.kind, n, j.x.data(), j.model, j.c, j.c0, j.g0, j.stat, &o, v.data(), r.data(), msg,
                              sizeof msg);
    std::vector<double> out{static_cast<double>(st)};
    for (int i = 0; i < n; ++i) {
        const urq_double_rec &q = r[static_cast<size_t>(i)];
        out.insert(out.end(), {v[static_cast<size_t>(i)], q.err, static_cast<double>(q.status),
                               static_cast<double>(q.nwarn), static_cast<double>(q.nbad),
                               static_cast<double>(q.nsplit)});
    }
    return out;
}

bool same_bits(const std::vector<double> &a, const std::vector<double> &b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Quick cases of every start and model; the near-bound stationary case has flagged nodes (nbad > 0)
// without verification and recomputed ones with it, so that both counters' paths run concurrently.
// The tail kinds of the stationary start run its tail path, plain and cross-checked.
std::vector<Job> jobs() {
    return {{2, 1, -5, 0, 0, 1, 0, {-1.5, 0.5}},   {1, 2, -5, 0, 0, 1, 0, {-1.0}},
            {2, 3, -20, 0, 0, 1, 0, {-3.5}},       {2, 1, -0.5, 0, 0, 1, 0, {0.0}},
            {2, 1, -0.5, 0, 0, 1, 1, {0.0}},       {1, 1, -5, 1, 1, 0, 0, {-2.4, -0.8}},
            {2, 1, 1.0, 0, -0.7, 0, 0, {0.5}},     {2, 3, -5, 0, 1, 0, 0, {-1.2}},
            // the stationary start's tail path, with a bulk point in the same call
            {4, 2, -5, 0, 0, 1, 0, {-30.0, -1.0}}, {3, 1, -20, 0, 0, 1, 1, {40.0, -6.0}}};
}

TEST(ConcurrencyDoubleStart, ColdCachesGiveSerialResults) {
    urq_set_nworkers(3);
    const std::vector<Job> js = jobs();
    std::vector<std::vector<double>> conc(js.size());
    std::atomic<size_t> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (size_t k = 0; k < js.size(); ++k)
        threads.emplace_back([&, k] {
            ready.fetch_add(1);
            while (!go.load()) std::this_thread::yield();
            conc[k] = run(js[k]);
        });
    while (ready.load() < js.size()) std::this_thread::yield();
    go.store(true);
    for (auto &t : threads) t.join();
    for (size_t j = 0; j < js.size(); ++j) {
        const std::vector<double> serial = run(js[j]);
        EXPECT_TRUE(same_bits(conc[j], serial)) << name(js[j]);
        ASSERT_FALSE(serial.empty());
        EXPECT_EQ(serial[0], 0.0) << name(js[j]) << ": the serial run failed";
        EXPECT_TRUE(std::isfinite(serial[1])) << name(js[j]);
    }
}

TEST(ConcurrencyDoubleStart, ResultsDoNotDependOnTheWorkerCount) {
    const std::vector<Job> js = jobs();
    const auto runs = serial_and_toggled(js.size(), [&](size_t k) { return run(js[k]); });
    for (size_t j = 0; j < js.size(); ++j) EXPECT_TRUE(same_bits(runs.second[j], runs.first[j])) << name(js[j]);
}

}  // namespace
