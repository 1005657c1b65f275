// Several values of the single integral for c0 = g0 = 0 in one parallel loop (urq_single_values_c0) are the
// values of urq_single_value_c0 point by point, bit for bit: each node is computed as in its own loop and
// every sum runs in index order on the calling thread. The points of each row mix the asinh grid with the
// Filon far part (x < 0), the adaptive grid (x > 0), x = 0, non-finite x and a uniform-grid option record,
// and refusals (NaN) between valid points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/request.h"
#include "single/c0.h"
#include "single_c0_cases.h"
#include "transform/transform.h"
#include "urquel.h"

namespace {

using single_c0::defaults;

struct Row {
    const char *name;
    int model, stat;
    double c;
    urq_single_opts opts;
};

urq_single_opts with_hstep(double h) {
    urq_single_opts o = defaults();
    o.hstep = h;  // coarse: only the equality matters here
    return o;
}
urq_single_opts with_npanel(int g) {
    urq_single_opts o = defaults();
    o.npanel = g;  // beyond the panel tables: every x < 0 with a far part is refused, x > 0 is not
    return o;
}

TEST(SingleC0Batch, OneLoopGivesThePointByPointValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> xs = {-3.1, -0.4, 0.0, 2.5, std::nan(""), -inf, 1e30};
    const Row rows[] = {{"DK", 1, 0, 0.0, defaults()}, {"SU", 2, 1, -12.0, defaults()},
                        {"DT", 3, 0, 0.0, with_hstep(2.0)}, {"DK", 1, 0, 0.0, with_npanel(65)}};
    const int saved = urq_nworkers();
    // Six workers: the pairs of the one loop are handed out dynamically across the points.
    const int workers = 6;
    urq_set_nworkers(workers);
    {
        for (const Row &r : rows) {
            for (int kind = 1; kind <= 2; ++kind) {
                std::vector<double> batch(xs.size(), 0.0), single(xs.size());
                urq_single_values_c0(urq::with_tau(urq::describe(kind, r.model, r.c, 0.0, 0.0, r.stat)),
                                     static_cast<int>(xs.size()), xs.data(), &r.opts, batch.data());
                for (size_t i = 0; i < xs.size(); ++i)
                    single[i] = urq_single_value_c0(kind, xs[i], r.model, r.c, r.stat, &r.opts);
                for (size_t i = 0; i < xs.size(); ++i)
                    EXPECT_EQ(std::memcmp(&batch[i], &single[i], sizeof(double)), 0)
                        << r.name << " kind " << kind << " x = " << xs[i] << " workers " << workers << ": "
                        << batch[i] << " against " << single[i];
            }
        }
    }
    urq_set_nworkers(saved);
}

TEST(SingleC0Batch, UrqSingleRequestGivesThePointByPointValues) {
    // urq_single hands the finite points of a c0 = g0 = 0 request to the one loop; non-finite points keep
    // their limits (NaN, 0, 1).
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> xs = {-2.2, std::nan(""), 0.4, inf, -inf, -0.9};
    const int saved = urq_nworkers();
    urq_set_nworkers(6);
    for (int kind = 1; kind <= 2; ++kind) {
        std::vector<double> out(xs.size(), 0.0);
        char msg[512];
        ASSERT_EQ(urq_single(kind, static_cast<int>(xs.size()), xs.data(), 2, -3.0, 0.0, 0.0, 0, nullptr, out.data(),
                             msg, sizeof msg),
                  0)
            << msg;
        for (size_t i = 0; i < xs.size(); ++i) {
            double ref;
            if (std::isnan(xs[i])) ref = std::nan("");
            else if (xs[i] == inf) ref = kind == 2 ? 1.0 : 0.0;
            else if (xs[i] == -inf) ref = 0.0;
            else ref = urq_single_value_c0(kind, xs[i], 2, -3.0, 0, nullptr);
            if (std::isnan(ref)) EXPECT_TRUE(std::isnan(out[i])) << i;
            else EXPECT_EQ(std::memcmp(&out[i], &ref, sizeof(double)), 0) << "kind " << kind << " x = " << xs[i];
        }
    }
    urq_set_nworkers(saved);
}

TEST(SingleC0Batch, NoPointsWriteNothing) {
    double out = 7.0;
    const double x = 1.0;
    urq_single_values_c0(urq::with_tau(urq::describe(2, 1, 0.0, 0.0, 0.0, 0)), 0, &x, nullptr, &out);
    EXPECT_EQ(out, 7.0);
}

}  // namespace
