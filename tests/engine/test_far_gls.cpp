// Case DG far below the unit root, where the law has no moments to bound its tails: the far points take
// the limit from the monotone bound of an anchor at ±1e4, and the double zero x = −√(2·c0) of the
// quadratic, where the line with one merged breakpoint lost 2e-9, is continuous with its neighbours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "urquel.h"

namespace {

double dist1(int kind, int model, double c, double c0, double x, int *count) {
    double out = NAN;
    char msg[512] = {0};
    EXPECT_EQ(urq_dist(kind, 1, &x, model, c, c0, 0.0, 0, 0, nullptr, nullptr, &out, count, msg, sizeof msg), 0)
        << msg;
    return out;
}

struct FarCase {
    double c, c0;
};

// F(−1e300) was 1.9e-12 at c = −500 and −8.8e-12 at c = −550 (c0 = 0, the floor of the line integral);
// now F is exactly its limit and the density exactly 0, unflagged, wherever the anchor's tail mass is
// below 1e-10 (it is 1e-11 or less in all these cases).
const FarCase kFar[] = {{-100, 0}, {-300, 0}, {-500, 0}, {-550, 0}, {-500, 0.5}, {-500, -1}, {0, 0}, {5, 2}};

TEST(FarGls, FarPointsTakeTheLimit) {
    for (const FarCase &k : kFar)
        for (double x : {-1e300, -1e6, 1e6, 1e300}) {
            SCOPED_TRACE("DG c " + std::to_string(k.c) + " c0 " + std::to_string(k.c0) + " x " + std::to_string(x));
            int count = 0;
            EXPECT_EQ(dist1(2, 4, k.c, k.c0, x, &count), x > 0 ? 1.0 : 0.0);
            EXPECT_EQ(dist1(1, 4, k.c, k.c0, x, &count), 0.0);
            EXPECT_EQ(count, 0);
        }
}

// Inside the anchor the method still answers: F(−9999) at c = −500 is the line integral's own value (its
// floor 1.9e-12, right to the stated 1e-10), not a value of the tail path.
TEST(FarGls, InsideTheAnchorTheMethodAnswers) {
    int count = 0;
    const double v = dist1(2, 4, -500, 0, -9999, &count);
    EXPECT_NE(v, 0.0);
    EXPECT_LE(std::fabs(v), 1e-10);
    EXPECT_EQ(count, 0);
}

// Four callers at once on a case whose anchors nobody has computed yet, each on 2 workers, against the
// values of one caller afterwards: the same bits, points inside and beyond the anchors, both kinds.
TEST(FarGls, ConcurrentCallersOnColdAnchorsGiveTheSerialValues) {
    const double x[] = {-1e300, -2e4, -9000.0, 3e4, 1e300};
    const int n = 5;
    auto run = [&](int kind, double *out) {
        char msg[512] = {0};
        int count = 0;
        EXPECT_EQ(urq_dist(kind, n, x, 4, -420.0, 0.25, 0.0, 0, 0, nullptr, nullptr, out, &count, msg, sizeof msg), 0)
            << msg;
    };
    const int workers = urq_nworkers();
    urq_set_nworkers(2);
    std::vector<double> got(4 * 2 * n);
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&, t] {
            run(2, &got[(2 * t) * n]);
            run(1, &got[(2 * t + 1) * n]);
        });
    for (std::thread &t : callers) t.join();
    double serial[2][n];
    run(2, serial[0]);
    run(1, serial[1]);
    urq_set_nworkers(workers);
    for (int t = 0; t < 4; ++t)
        for (int kind = 0; kind < 2; ++kind)
            EXPECT_EQ(std::memcmp(&got[(2 * t + kind) * n], serial[kind], sizeof serial[kind]), 0)
                << "caller " << t << " kind " << kind + 1;
}

struct ZeroCase {
    int model;
    double c, c0;
};

// At the double zero F against the mean of its neighbours x·(1 ± 1e-6), which split the zero and take the
// ordinary line: F is continuous there and the mean is off by (3e-6)²·f′ < 1e-11. Before, DG c = −500 was
// 1.9e-9 below its neighbours (F decreasing); DG c = −20, c0 = 6 puts the double zero (−3.46) in the body
// of the law.
const ZeroCase kZeros[] = {{4, -500, 0.5}, {4, -20, 6}};

TEST(FarGls, DoubleZeroIsContinuous) {
    for (const ZeroCase &k : kZeros) {
        const double z = -std::sqrt(2.0 * k.c0);
        int count = 0;
        const double lo = dist1(2, k.model, k.c, k.c0, z * (1 + 1e-6), &count);
        const double at = dist1(2, k.model, k.c, k.c0, z, &count);
        const double hi = dist1(2, k.model, k.c, k.c0, z * (1 - 1e-6), &count);
        SCOPED_TRACE("model " + std::to_string(k.model) + " c " + std::to_string(k.c));
        EXPECT_NEAR(at, 0.5 * (lo + hi), 1e-11);
        EXPECT_LE(lo, at + 1e-12);  // monotone to the rounding of F
        EXPECT_LE(at, hi + 1e-12);
        EXPECT_LE(at, 1.0 + 1e-12);
        EXPECT_EQ(count, 0);
    }
}

}  // namespace
