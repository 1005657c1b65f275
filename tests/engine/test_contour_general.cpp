// The contour method against the general single integral (fixtures/contour_general.txt, written by
// fixtures/contour_general.cpp from urq_single_value_gen): the same densities and distribution functions
// of DU and DT with g0 != 0 by an independent inversion (a vertical line in t, rays in u, the noncentral
// numerator's densities instead of a second inversion in w), at points spread over the body of each law.
// Both methods aim at about 1e-10; the table must agree to 1e-9.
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
    double c, c0, g0;
    int kind;
    double x, value;
};

std::vector<Row> rows() {
    std::vector<Row> out;
    for (const std::string &line : fixture_lines("contour_general.txt")) {
        std::istringstream in(line);
        Row r;
        in >> r.model >> r.c >> r.c0 >> r.g0 >> r.kind >> r.x >> r.value;
        if (in) out.push_back(r);
    }
    return out;
}

// The largest |contour − general| over rows [from, to), with the row that gives it.
double worst_gap(const std::vector<Row> &rs, size_t from, size_t to, std::string *where) {
    double worst = 0.0;
    for (size_t i = from; i < to && i < rs.size(); ++i) {
        const Row &r = rs[i];
        double v, err;
        int flag, nodes;
        char msg[512] = {0};
        EXPECT_EQ(urq_contour(r.kind, 1, &r.x, r.model, r.c, r.c0, r.g0, 1, &v, &err, &flag, &nodes, msg, sizeof msg), 0)
            << msg;
        char b[200];
        std::snprintf(b, sizeof b, "model %d c %g c0 %g g0 %g kind %d x %.6f: contour %.15g, general %.15g", r.model,
                      r.c, r.c0, r.g0, r.kind, r.x, v, r.value);
        EXPECT_EQ(flag, 0) << b;
        EXPECT_NEAR(v, r.value, 1e-9) << b;
        if (!(std::abs(v - r.value) <= worst)) {
            worst = std::abs(v - r.value);
            *where = b;
        }
    }
    return worst;
}

TEST(ContourGeneral, FourRows) {
    const std::vector<Row> rs = rows();
    ASSERT_EQ(rs.size(), 104u);
    std::string where;
    worst_gap(rs, 24, 28, &where);  // DU c = −5, c0 = 0, g0 = 1: the densities
}

TEST(ContourGeneralSweep, Table) {
    const std::vector<Row> rs = rows();
    ASSERT_EQ(rs.size(), 104u);
    std::string where;
    const double w = worst_gap(rs, 0, rs.size(), &where);
    std::printf("largest |contour - general|: %.2e (%s)\n", w, where.c_str());
}

}  // namespace
