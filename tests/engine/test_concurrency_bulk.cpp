// Concurrent callers of the interpolated path: host threads build interpolants of different laws at once,
// two copies of each racing for the same cold cache entries of the methods behind the exact values (CTest
// runs the suite in a fresh process), each parallelising inside itself. Values and records must equal those
// of a serial run with one worker bit for bit: the nodes, checks and splits of an interpolant depend on
// nothing but its law and points.
#include "urquel.h"

#include "together.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Job {
    int kind, model;
    double c, c0, g0;
    int stat;
};

std::vector<double> run(const Job &j) {
    const int n = 600;
    std::mt19937_64 g(static_cast<unsigned>(j.model * 7 + j.kind));
    std::uniform_real_distribution<double> u(-4.5, 2.5);
    std::vector<double> x(n), v(n);
    for (double &p : x) p = u(g);
    std::vector<urq_bulk_rec> r(n);
    int count = -1;
    char msg[512] = {0};
    const int st = urq_dist_bulk(j.kind, n, x.data(), j.model, j.c, j.c0, j.g0, j.stat, 0, nullptr, nullptr,
                                 v.data(), r.data(), &count, msg, sizeof msg);
    std::vector<double> out{static_cast<double>(st), static_cast<double>(count)};
    for (int i = 0; i < n; ++i)
        out.insert(out.end(), {v[i], r[i].err, static_cast<double>(r[i].status), static_cast<double>(r[i].source)});
    return out;
}

bool same_bits(const std::vector<double> &a, const std::vector<double> &b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(ConcurrencyBulk, ColdCachesGiveSerialResults) {
    urq_set_nworkers(3);
    // t_* searched (c > 0), a stationary start, both kinds
    const std::vector<Job> js = {{2, 2, 0.0, 0.0, 0.0, 0}, {1, 3, 1.5, 0.0, 0.0, 0}, {2, 1, -4.0, 0.0, 0.0, 1}};
    const size_t copies = 2;
    const std::vector<std::vector<double>> conc =
        run_copies_together(js.size(), copies, [&](size_t j) { return run(js[j]); });
    urq_set_nworkers(1);
    for (size_t j = 0; j < js.size(); ++j) {
        const std::vector<double> serial = run(js[j]);
        EXPECT_EQ(serial[0], 0.0) << "job " << j << ": the serial run failed";
        for (size_t c = 0; c < copies; ++c) EXPECT_TRUE(same_bits(conc[j + c * js.size()], serial)) << "job " << j;
    }
}

}  // namespace
