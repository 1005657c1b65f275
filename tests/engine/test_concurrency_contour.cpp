// Concurrent callers of the contour method from a cold start: host threads run contour requests (each
// parallelising inside itself) for overlapping cases, two copies of each racing for the same cache
// entries, while other threads ask for enough further contours to fill the cache past its 256 entries, so
// that lookups, insertions of entries built outside the lock, re-checks and the full state all occur at
// once. Then every job runs again serially: every value must agree bit for bit (no result may depend on
// which thread built or stored a contour). Run under ThreadSanitizer by scripts/sanitize.
#include "single/contour.h"
#include "urquel.h"

#include "together.h"

#include <gtest/gtest.h>

#include <atomic>
#include <complex>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Job {
    std::string name;
    std::function<std::vector<double>()> run;
};

// Points of one case: far-tail points, whose contours are cut after a chunk or two, and one point in the
// body, all with both levels; the status, values and every per-point output are compared.
Job contour_job(int kind, int model, double c, double c0, double g0, std::vector<double> x) {
    return {"urq_contour_lev(kind " + std::to_string(kind) + ", model " + std::to_string(model) + ", c " +
                std::to_string(c) + ")",
            [=] {
                const int n = static_cast<int>(x.size());
                std::vector<double> out(n), err(n);
                std::vector<int> flag(n), nodes(n), levels(n);
                char msg[512] = {0};
                const int st = urq_contour_lev(kind, n, x.data(), model, c, c0, g0, 1, out.data(), err.data(),
                                               flag.data(), nodes.data(), levels.data(), msg, sizeof msg);
                std::vector<double> v{static_cast<double>(st)};
                for (int i = 0; i < n; ++i) {
                    v.push_back(out[i]);
                    v.push_back(err[i]);
                    v.push_back(flag[i]);
                    v.push_back(nodes[i]);
                    v.push_back(levels[i]);
                }
                return v;
            }};
}

// Contours for 100 values of c (model by parity), overlapping with the neighbouring filler by half: the
// node data of each, summed, as the job's values. Three fillers ask for 200 distinct cases, which with
// the contour jobs' own pass the capacity.
Job filler_job(int part) {
    return {"urq_contour_geometry filler " + std::to_string(part), [=] {
                std::vector<double> v;
                for (int i = 0; i < 100; ++i) {
                    const int j = 50 * part + i;
                    const int model = 2 + j % 2;
                    const double c = -29.0 + 0.125 * j;
                    std::unique_ptr<urq_contour_geom> owned;
                    const urq_contour_geom *g = urq_contour_geometry(model, c, 1 + j % 2, &owned);
                    if (!g) {
                        v.push_back(-1.0);
                        continue;
                    }
                    std::complex<double> s = 0.0;
                    for (int k = 0; k < g->n; ++k) s += g->t[k] + g->r1[k] + g->r2[k] + g->P[k] + g->S[k] + g->dt[k];
                    v.push_back(g->n);
                    v.push_back(g->E);
                    v.push_back(s.real());
                    v.push_back(s.imag());
                }
                return v;
            }};
}

std::vector<Job> jobs() {
    return {
        contour_job(1, 2, -5.0, 0.0, 1.0, {6.0, 9.0, -2.3}),
        contour_job(2, 3, -5.0, 1.0, 2.0, {-14.0, 5.0}),
        contour_job(2, 2, 1.0, -2.0, 0.5, {-1.5, 8.0}),
        contour_job(1, 3, -29.0, 0.0, 1.0, {3.0}),
        filler_job(0),
        filler_job(1),
        filler_job(2),
        filler_job(3),
    };
}

bool same_bits(const std::vector<double> &a, const std::vector<double> &b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

TEST(ConcurrencyContour, ColdCacheFilledConcurrentlyGivesSerialResults) {
    urq_set_nworkers(3);
    const std::vector<Job> js = jobs();
    const size_t copies = 2;
    const std::vector<std::vector<double>> conc =
        run_copies_together(js.size(), copies, [&](size_t j) { return js[j].run(); });
    EXPECT_EQ(urq_contour_cache_size(), 256);
    for (size_t j = 0; j < js.size(); ++j) {
        const std::vector<double> serial = js[j].run();
        ASSERT_FALSE(serial.empty());
        EXPECT_GE(serial[0], 0.0) << js[j].name;  // status 0, or a contour found
        for (size_t c = 0; c < copies; ++c)
            EXPECT_TRUE(same_bits(conc[j + c * js.size()], serial)) << js[j].name << ", concurrent copy " << c;
    }
}

}  // namespace
