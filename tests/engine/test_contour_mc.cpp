// The distribution function of the contour method against a simulation of the discrete Dickey-Fuller
// t-statistic with a fixed start (fixtures/contour_mc.txt, made by fixtures/contour_mc.cpp with T = 2000
// steps and 4e6 paths per case): each value must lie within four standard errors of the simulated
// fraction plus the discretisation bias, which the same paths aggregated to T/2 steps show (the bias is
// about proportional to 1/T, so the change from T/2 to T is about the bias left at T).
#include "urquel.h"

#include "fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Row {
    int model;
    double c, c0, g0, x, F, se, Fhalf, se_d;
};

TEST(ContourMonteCarloSweep, DistributionFunction) {
    std::vector<Row> rows;
    for (const std::string &line : fixture_lines("contour_mc.txt")) {
        std::istringstream in(line);
        Row r;
        in >> r.model >> r.c >> r.c0 >> r.g0 >> r.x >> r.F >> r.se >> r.Fhalf >> r.se_d;
        if (in) rows.push_back(r);
    }
    ASSERT_EQ(rows.size(), 24u);
    double worst = 0.0;
    std::string where;
    for (const Row &r : rows) {
        double v, err;
        int flag, nodes;
        char msg[512] = {0};
        ASSERT_EQ(urq_contour(2, 1, &r.x, r.model, r.c, r.c0, r.g0, 1, &v, &err, &flag, &nodes, msg, sizeof msg), 0)
            << msg;
        EXPECT_EQ(flag, 0);
        const double bias = std::abs(r.F - r.Fhalf);
        const double tol = 4.0 * r.se + bias;
        // in units of the tolerance, for the report
        const double rel = std::abs(v - r.F) / tol;
        char b[160];
        std::snprintf(b, sizeof b, "model %d c %g c0 %g g0 %g x %g: contour %.6f, simulated %.6f (se %.6f, T/2 %.6f)",
                      r.model, r.c, r.c0, r.g0, r.x, v, r.F, r.se, r.Fhalf);
        EXPECT_LE(std::abs(v - r.F), tol) << b;
        // The value extrapolated from T/2 and T (2·F_T − F_(T/2)) is closer still: the contour value
        // must lie within four of its standard errors (about sqrt(se² + 4·se_d²) ≤ 1.2 se) plus a tenth of
        // the T/2-to-T change (the 1/T² remainder).
        const double extra = 2.0 * r.F - r.Fhalf;
        EXPECT_LE(std::abs(v - extra), 4.0 * std::sqrt(r.se * r.se + 4.0 * r.se_d * r.se_d) + 0.1 * bias) << b;
        if (rel > worst) {
            worst = rel;
            where = b;
        }
    }
    std::printf("worst row (%.2f of its tolerance): %s\n", worst, where.c_str());
}

}  // namespace
