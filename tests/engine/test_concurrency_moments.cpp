// The moments and the quantiles on the workers. urq_moments spreads its log-t nodes over the workers and
// sums them afterwards in grid order; urq_icdf advances the searches of all its probabilities together, one
// request of the driver per round. Neither may change a bit: the moments of any worker count are those of
// one worker, concurrent callers on cold caches get the serial values, and the quantiles of a batch of
// probabilities are those of the same probabilities asked one at a time (every method of the driver, and
// verified mode), and F and f of one loop are those of two requests of the driver. Run under ThreadSanitizer by scripts/sanitize.
#include "urquel.h"

#include "front/front.h"
#include "together.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool same_bits(const std::vector<double> &a, const std::vector<double> &b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

struct MomentCase {
    const char *name;
    int model, stat;
    double c, c0, g0;
    int p;
};

// Each path of the radius choice: the zero start at and far below the unit root (the longer grid of
// c < −20), above it (the real-axis search), the stationary start (radius 0.25), a fixed start g0 != 0 and
// c0 != 0 (the t_* limit), and p = 8 orders from the same circles.
const MomentCase kMomentCases[] = {
    {"DK c=0", 1, 0, 0.0, 0.0, 0.0, 2},     {"DU c=-30", 2, 0, -30.0, 0.0, 0.0, 4},
    {"DU c=1", 2, 0, 1.0, 0.0, 0.0, 4},     {"ST c=-5", 3, 1, -5.0, 0.0, 0.0, 4},
    {"DT g0=1.5", 3, 0, -2.0, 0.0, 1.5, 2}, {"DU c0=-2", 2, 0, 0.0, -2.0, 0.0, 2},
    {"DK p=8", 1, 0, -3.0, 0.0, 0.0, 8},
};

// Moments and errors, then the status.
std::vector<double> moments(const MomentCase &k) {
    std::vector<double> m(static_cast<size_t>(k.p), -1.0), e(static_cast<size_t>(k.p), -1.0);
    char msg[512] = {0};
    const int st = urq_moments(k.model, k.c, k.c0, k.g0, k.stat, k.p, m.data(), e.data(), msg, sizeof msg);
    m.insert(m.end(), e.begin(), e.end());
    m.push_back(st);
    return m;
}

TEST(ConcurrencyMoments, AnyWorkerCountGivesTheValuesOfOneWorker) {
    for (const MomentCase &k : kMomentCases) {
        urq_set_nworkers(1);
        const std::vector<double> one = moments(k);
        ASSERT_EQ(one.back(), 0.0) << k.name;
        for (int w : {2, 3, 7, 16}) {
            urq_set_nworkers(w);
            EXPECT_TRUE(same_bits(moments(k), one)) << k.name << " with " << w << " workers";
        }
    }
}

// Two copies of every case at once, each on 3 workers, from cold caches (t_* and the rules), against one
// worker afterwards.
TEST(ConcurrencyMoments, ConcurrentCallersGiveTheSerialValues) {
    const size_t n = sizeof kMomentCases / sizeof kMomentCases[0];
    urq_set_nworkers(3);
    const auto conc = run_copies_together(n, 2, [&](size_t j) { return moments(kMomentCases[j]); });
    urq_set_nworkers(1);
    for (size_t j = 0; j < n; ++j) {
        const std::vector<double> serial = moments(kMomentCases[j]);
        for (size_t c = 0; c < 2; ++c)
            EXPECT_TRUE(same_bits(conc[j + c * n], serial)) << kMomentCases[j].name << ", copy " << c;
    }
}

// F and f together against two requests of the driver, bit for bit: the shared loop (zero start, a
// stationary start, model 4, the single integral named by the caller) and the paths that make two requests
// (c0 != 0, verified mode, the double integral named by the caller, a non-finite point).
TEST(ConcurrencyIcdf, DistributionAndDensityTogetherAreTheDriversValues) {
    struct Row {
        const char *name;
        int model, stat;
        double c, c0, g0;
        int method, verified;
        std::vector<double> x;
    };
    const Row rows[] = {
        {"DU", 2, 0, 0.0, 0.0, 0.0, 0, 0, {-2.6, -1.0, 0.4}},
        {"SU", 2, 1, -10.0, 0.0, 0.0, 0, 0, {-3.0, 0.5}},
        {"DG", 4, 0, -7.0, 0.0, 0.0, 1, 0, {-2.5, -1.8}},
        {"DK c0=1", 1, 0, -3.0, 1.0, 0.0, 0, 0, {-1.0, 0.2}},
        {"DT verified", 3, 0, -5.0, 0.0, 0.0, 0, 1, {-4.0, -2.0}},
        {"DK double", 1, 0, -10.0, 0.0, 0.0, 2, 0, {-3.0}},
        {"DK inf", 1, 0, 0.0, 0.0, 0.0, 0, 0, {-1.6, INFINITY}},
    };
    urq_set_nworkers(4);
    for (const Row &r : rows) {
        urq_double_opts d;
        urq_double_defaults(&d);
        d.verified = r.verified;
        const int n = static_cast<int>(r.x.size());
        std::vector<double> F(r.x.size(), -1.0), f(r.x.size(), -1.0), F2(r.x.size(), -2.0), f2(r.x.size(), -2.0);
        char msg[512] = {0};
        ASSERT_EQ(urq_dist_pair(n, r.x.data(), r.model, r.c, r.c0, r.g0, r.stat, r.method, nullptr, &d, F.data(),
                                f.data(), msg, sizeof msg),
                  0)
            << r.name << ": " << msg;
        ASSERT_EQ(urq_dist(2, n, r.x.data(), r.model, r.c, r.c0, r.g0, r.stat, r.method, nullptr, &d, F2.data(),
                           nullptr, msg, sizeof msg),
                  0);
        ASSERT_EQ(urq_dist(1, n, r.x.data(), r.model, r.c, r.c0, r.g0, r.stat, r.method, nullptr, &d, f2.data(),
                           nullptr, msg, sizeof msg),
                  0);
        EXPECT_TRUE(same_bits(F, F2)) << r.name << ": distribution function";
        EXPECT_TRUE(same_bits(f, f2)) << r.name << ": density";
    }
}

// The driver's checks come first, with its messages.
TEST(ConcurrencyIcdf, DistributionAndDensityTogetherFailAsTheDriver) {
    const double x[] = {-1.0};
    double F[1], f[1];
    char msg[512] = {0};
    EXPECT_EQ(urq_dist_pair(1, x, 5, 0.0, 0.0, 0.0, 0, 0, nullptr, nullptr, F, f, msg, sizeof msg), 1);
    char ref[512] = {0};
    EXPECT_EQ(urq_dist(2, 1, x, 5, 0.0, 0.0, 0.0, 0, 0, nullptr, nullptr, F, nullptr, ref, sizeof ref), 1);
    EXPECT_STREQ(msg, ref);
    EXPECT_EQ(urq_dist_pair(1, nullptr, 1, 0.0, 0.0, 0.0, 0, 0, nullptr, nullptr, F, f, msg, sizeof msg), 1);
    EXPECT_STREQ(msg, "x and out must not be null");
}

struct IcdfCase {
    const char *name;
    int model, stat;
    double c, c0, g0;
    int verified;
};

// Quantiles, F at them, iterations and convergence flags of the probabilities p, then the status.
std::vector<double> quantiles(const IcdfCase &k, const std::vector<double> &p) {
    const size_t n = p.size();
    std::vector<double> q(n, -1.0), F(n, -1.0);
    std::vector<int> it(n, -1), conv(n, -1);
    urq_double_opts d;
    urq_double_defaults(&d);
    d.verified = k.verified;
    char msg[512] = {0};
    const int st = urq_icdf(static_cast<int>(n), p.data(), k.model, k.c, k.c0, k.g0, k.stat, 0, 0.0, nullptr, &d,
                            q.data(), F.data(), it.data(), conv.data(), msg, sizeof msg);
    std::vector<double> v = q;
    v.insert(v.end(), F.begin(), F.end());
    for (size_t i = 0; i < n; ++i) v.push_back(it[i]), v.push_back(conv[i]);
    v.push_back(st);
    return v;
}

// The values of a batch of probabilities, rearranged into the order of one-at-a-time results.
std::vector<double> one_at_a_time(const IcdfCase &k, const std::vector<double> &p) {
    std::vector<std::vector<double>> each;
    for (double pi : p) each.push_back(quantiles(k, {pi}));
    std::vector<double> v;
    for (int part = 0; part < 2; ++part)
        for (const auto &e : each) v.push_back(e[static_cast<size_t>(part)]);
    for (const auto &e : each) v.push_back(e[2]), v.push_back(e[3]);
    double st = 0.0;
    for (const auto &e : each) st = e[4] != 0.0 ? e[4] : st;
    v.push_back(st);
    return v;
}

void expect_batch_is_one_at_a_time(const IcdfCase &k) {
    // Two critical values and an upper quantile: searches of different lengths (the bracket of 0.01 widens
    // further), so that some finish while the others go on.
    const std::vector<double> p = {0.01, 0.10, 0.95};
    urq_set_nworkers(4);
    const std::vector<double> batch = quantiles(k, p);
    ASSERT_EQ(batch.back(), 0.0) << k.name;
    EXPECT_TRUE(same_bits(batch, one_at_a_time(k, p))) << k.name;
    urq_set_nworkers(1);
    EXPECT_TRUE(same_bits(quantiles(k, p), batch)) << k.name << " on one worker";
}

// One case per method of the driver: the single integral for c0 = g0 = 0 (its points share one loop), the
// double integral (zero start, c0 < 0), model 4 (its fixed normal start), and verified mode (tail values
// re-checked by the double integral).
TEST(ConcurrencyIcdf, BatchOfProbabilitiesGivesTheirOneAtATimeValues) {
    const IcdfCase cases[] = {
        {"DU c=0", 2, 0, 0.0, 0.0, 0.0, 0},
        {"DK c0=-1", 1, 0, -10.0, -1.0, 0.0, 0},
        {"DG c=-7", 4, 0, -7.0, 0.0, 0.0, 0},
        {"DT verified", 3, 0, -5.0, 0.0, 0.0, 1},
    };
    for (const IcdfCase &k : cases) expect_batch_is_one_at_a_time(k);
}

// The general single integral (c0 != 0, point by point) and the contour method (fixed start in DU), whose
// quantiles take seconds each.
TEST(ConcurrencyIcdfSweep, BatchOfProbabilitiesGivesTheirOneAtATimeValuesOnSlowMethods) {
    const IcdfCase cases[] = {
        {"DK c0=1", 1, 0, -3.0, 1.0, 0.0, 0},
        {"DU g0=0.5", 2, 0, -5.0, 0.0, 0.5, 0},
    };
    for (const IcdfCase &k : cases) expect_batch_is_one_at_a_time(k);
}

}  // namespace
