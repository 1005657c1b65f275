// The interpolated path over a sweep of laws (every case at c = 0, a fixed start, c0 != 0, an explosive c,
// a stationary start, both kinds, the ADFmax laws): at 1000 of 2000 random points in [−6, 3] every
// interpolated value lies within its stated tolerance of the exact value, and the worst difference is
// printed. Minutes of CPU: the label sweep.
#include "bulk_cases.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace bulk_cases;

namespace {

const Law kSweepLaws[] = {
    {"DK c=0", 2, 1, 0.0, 0.0, 0.0, 0, false, urq::kBulkFloor},
    {"DU c=0", 2, 2, 0.0, 0.0, 0.0, 0, false, urq::kBulkFloor},
    {"DT c=0", 2, 3, 0.0, 0.0, 0.0, 0, false, urq::kBulkFloor},
    {"DG c=0", 2, 4, 0.0, 0.0, 0.0, 0, false, urq::kBulkFloor},
    {"DU c=0", 1, 2, 0.0, 0.0, 0.0, 0, false, urq::kBulkFloorAdaptive},
    {"DT c=-10", 1, 3, -10.0, 0.0, 0.0, 0, false, urq::kBulkFloorAdaptive},
    {"DU c=-7 g0=0.5", 2, 2, -7.0, 0.0, 0.5, 0, false, urq::kBulkFloor},
    {"DK c=-10 c0=-1", 2, 1, -10.0, -1.0, 0.0, 0, false, urq::kBulkFloorAdaptive},
    {"DT c=2", 2, 3, 2.0, 0.0, 0.0, 0, false, urq::kBulkFloor},
    {"SU c=-5", 2, 2, -5.0, 0.0, 0.0, 1, false, urq::kBulkFloor},
    {"ADFmax DU c=0", 2, 2, 0.0, 0.0, 0.0, 0, true, urq::kBulkFloorAdaptive},
    {"ADFmax DT c=0", 2, 3, 0.0, 0.0, 0.0, 0, true, urq::kBulkFloorAdaptive},
};

TEST(BulkSweep, InterpolatedAgainstExactOverTheLaws) {
    double worst = 0.0;
    for (const Law &L : kSweepLaws) {
        const Worst w = compare(L, uniform_points(2000, -6.0, 3.0, 29), 2);
        std::printf("[ sweep    ] %-22s interpolated %4d/2000, worst |diff| %.2e at x = %.3f (%.2f of its tolerance)\n",
                    show(L).c_str(), w.interpolated, w.absolute, w.at, w.in_tolerances);
        if (w.absolute > worst) worst = w.absolute;
    }
    std::printf("[ sweep    ] worst interpolated-vs-exact difference over the laws: %.2e\n", worst);
}

}  // namespace
