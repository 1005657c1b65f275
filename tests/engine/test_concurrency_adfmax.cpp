// Concurrent callers of the ADFmax statistic: host threads run urq_adfmax on different cases at once, two
// copies of each racing for the same cold cache entries (t_*, Gauss–Legendre rules, outer rule sets,
// quadratic-form bounds, conditional-moment tables; CTest runs each case in a fresh process), each
// parallelising inside itself, and again while another thread changes the worker count. The values and
// every field of the records must equal those of serial runs bit for bit. Run under ThreadSanitizer by
// scripts/sanitize.
#include "urquel.h"

#include "together.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Job {
    int kind, model;
    double c;
    int stat;
    std::vector<double> x;
};

std::string name(const Job &j) {
    return "urq_adfmax(kind " + std::to_string(j.kind) + ", model " + std::to_string(j.model) + ", c " +
           std::to_string(j.c) + ", stat " + std::to_string(j.stat) + ")";
}

// Status, values and the records' fields as one vector of doubles.
std::vector<double> run(const Job &j) {
    const int n = static_cast<int>(j.x.size());
    std::vector<double> v(j.x.size());
    std::vector<urq_double_rec> r(j.x.size());
    char msg[512] = {0};
    const int st = urq_adfmax(j.kind, n, j.x.data(), j.model, j.c, j.stat, nullptr, v.data(), r.data(), msg, sizeof msg);
    std::vector<double> out{static_cast<double>(st)};
    for (size_t i = 0; i < j.x.size(); ++i)
        out.insert(out.end(), {v[i], r[i].err, static_cast<double>(r[i].status), static_cast<double>(r[i].nwarn),
                               static_cast<double>(r[i].nbad), static_cast<double>(r[i].nsplit)});
    return out;
}

bool same_bits(const std::vector<double> &a, const std::vector<double> &b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Both models, every kind, zero and stationary start, c on both sides of 0 (t_* searched for c > 0 and
// for the stationary start); the tail kinds with points on the tail path (both sides) and off it.
std::vector<Job> jobs() {
    return {{2, 2, 0.0, 0, {-2.0, -0.5}},  {1, 3, -7.0, 0, {-2.8}},     {2, 3, 1.5, 0, {-1.0, 0.3}},
            {1, 2, -4.0, 1, {-1.7}},       {2, 3, -15.0, 1, {-3.9, -2.5}}, {3, 2, -5.0, 0, {-0.5, 2.5, 6.0}},
            {4, 3, 0.0, 0, {-9.0, -1.0, 3.0}}, {5, 2, -20.0, 0, {-12.0, 1.0}}, {5, 3, -6.0, 1, {-3.0, 1.0}}};
}

TEST(ConcurrencyAdfmax, ColdCachesGiveSerialResults) {
    urq_set_nworkers(3);
    const std::vector<Job> js = jobs();
    const size_t copies = 2;
    const std::vector<std::vector<double>> conc =
        run_copies_together(js.size(), copies, [&](size_t j) { return run(js[j]); });
    urq_set_nworkers(1);  // the serial reference also checks that the worker count does not matter
    for (size_t j = 0; j < js.size(); ++j) {
        const std::vector<double> serial = run(js[j]);
        ASSERT_FALSE(serial.empty());
        EXPECT_EQ(serial[0], 0.0) << name(js[j]) << ": the serial run failed";
        for (size_t c = 0; c < copies; ++c)
            EXPECT_TRUE(same_bits(conc[j + c * js.size()], serial)) << name(js[j]) << ", copy " << c;
    }
}

TEST(ConcurrencyAdfmax, ResultsDoNotDependOnTheWorkerCount) {
    const std::vector<Job> js = jobs();
    const auto runs = serial_and_toggled(js.size(), [&](size_t k) { return run(js[k]); });
    for (size_t j = 0; j < js.size(); ++j) EXPECT_TRUE(same_bits(runs.second[j], runs.first[j])) << name(js[j]);
}

}  // namespace
