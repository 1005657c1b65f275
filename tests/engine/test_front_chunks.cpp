// A request of more points than the driver evaluates together (its chunk of 512) gives every point the value
// it has alone, bit for bit, by each method: the chunks bound the working memory, not the results. (The
// exact path: with the automatic method a request this large is otherwise answered from the interpolant.)
#include "urquel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Law {
    int kind, model;
    double c, c0, g0;
    int method;
};

TEST(FrontChunks, PointsOfManyChunksHaveTheirValuesAlone) {
    const Law laws[] = {{2, 2, 0.0, 0.0, 0.0, 1}, {1, 1, -5.0, -1.0, 0.0, 2}, {2, 3, -5.0, 0.0, 0.0, 0}};
    const int n = 1100;
    std::vector<double> x(n);
    urq_double_opts exact;
    urq_double_defaults(&exact);
    exact.exact = 1;
    for (int i = 0; i < n; ++i) x[i] = -5.0 + 7.0 * i / n;
    for (const Law &L : laws) {
        std::vector<double> all(n);
        int count = -1;
        char msg[512] = {0};
        ASSERT_EQ(urq_dist(L.kind, n, x.data(), L.model, L.c, L.c0, L.g0, 0, L.method, nullptr, &exact, all.data(),
                           &count, msg, sizeof msg),
                  0)
            << msg;
        for (int i : {0, 1, 511, 512, 513, 700, 1023, 1024, 1099}) {
            double alone = 0.0;
            ASSERT_EQ(urq_dist(L.kind, 1, &x[i], L.model, L.c, L.c0, L.g0, 0, L.method, nullptr, nullptr, &alone,
                               nullptr, msg, sizeof msg),
                      0)
                << msg;
            EXPECT_EQ(all[i], alone) << "model " << L.model << " method " << L.method << " point " << i;
        }
    }
}

}  // namespace
