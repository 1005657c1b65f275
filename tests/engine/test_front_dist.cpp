// The distribution driver: the verified-mode method choice as a table of cases, the checks in their order,
// the non-finite points, the edge cases of the counts, and the agreement of plain and verified mode over a
// table of cases (where two methods compute a point, verified mode confirms it and counts 0).
#include "front/front.h"
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct ChoiceCase {
    int model;
    double c, c0, g0;
    int stat;
    double x;
    int expected;
};

// Every branch of the verified-mode choice and its boundaries.
const ChoiceCase kChoices[] = {
    // model 4: the single integral only
    {4, -13.5, 1, 0, 0, -1, 1},
    // fixed start in DU, DT: contour; in DK: single
    {2, -5, 0, 0.5, 0, -1, 3}, {3, 1.5, -2, 1, 0, 2, 3}, {1, -5, 1, 0.5, 0, -1, 1},
    // stationary start: single below c = −50 or with c0 = 0, else rule R
    {1, -51, 1, 0, 1, -1, 1}, {1, -10, 0, 0, 1, -1, 1}, {1, -10, -1, 0, 1, -1, 2}, {2, -50, 1, 0, 1, 0.5, 1},
    {2, -50, 1, 0, 1, -0.5, 2},
    // zero start: single with c0 = 0 or below c = −100
    {1, -5, 0, 0, 0, -1, 1}, {2, -101, -1, 0, 0, -1, 1}, {2, -100, -1, 0, 0, -1, 2},
    // rule R, model 1: double for c0 < 0; for c0 > 0 single on x >= 0 and at the double zero −√(2·c0)
    {1, -5, -1, 0, 0, 1, 2}, {1, -5, 2, 0, 0, 0.0, 1}, {1, -5, 2, 0, 0, -1, 2}, {1, -5, 2, 0, 0, -2, 1},
    {1, -5, 2, 0, 0, -2 + 1e-13, 1}, {1, -5, 2, 0, 0, -2 + 1e-11, 2},
    // rule R, models 2 and 3: single for c0 > 0 on x >= 0, else double
    {2, -5, 1, 0, 0, 0.0, 1}, {3, -5, 1, 0, 0, -0.1, 2}, {3, -5, -1, 0, 0, 1, 2},
};

TEST(VerifiedChoice, TableOfCases) {
    for (const ChoiceCase &k : kChoices)
        EXPECT_EQ(urq_verified_method(k.model, k.c, k.c0, k.g0, k.stat, k.x), k.expected)
            << "model " << k.model << " c " << k.c << " c0 " << k.c0 << " g0 " << k.g0 << " stat " << k.stat
            << " x " << k.x;
}

int dist(int kind, const std::vector<double> &x, int model, double c, double c0, double g0, int stat, int method,
         bool verified, std::vector<double> *out, int *count, std::string *msg) {
    urq_double_opts d;
    urq_double_defaults(&d);
    d.verified = verified ? 1 : 0;
    out->assign(x.size(), -7.0);
    char buf[512] = {0};
    const int st = urq_dist(kind, static_cast<int>(x.size()), x.data(), model, c, c0, g0, stat, method, nullptr, &d,
                            out->data(), count, buf, sizeof buf);
    *msg = buf;
    return st;
}

// The checks come in their order, each with its message, before any output is written.
TEST(Dist, ChecksInOrder) {
    struct Row {
        int kind, model;
        double c, c0, g0;
        int stat, method;
        const char *msg;
    };
    const Row rows[] = {
        {6, 9, kNaN, 0, 0, 0, 9,
         "kind must be 1 (density), 2 (distribution function F), 3 (1 - F), 4 (log F) or 5 (log(1 - F))"},
        {1, 9, 0, 0, 0, 0, 9,
         "model must be 1, 2, 3 or 4 (no deterministic terms, intercept, intercept and trend, GLS-detrended trend)"},
        {2, 1, 0, 0, 0, 0, 4,
         "method must be 0 (automatic), 1 (single integral), 2 (double integral) or 3 (contour integral)"},
        {2, 4, -5, 0, 0, 0, 2, "the GLS-detrended case (model 4) has the single integral only"},
        {2, 1, -5, 0, 0.5, 0, 3, "method 3 (the contour integral) applies to a fixed start g0 != 0 in cases DU, DT"},
    };
    for (const Row &r : rows) {
        std::vector<double> out;
        std::string msg;
        int count = -3;
        EXPECT_EQ(dist(r.kind, {0.0}, r.model, r.c, r.c0, r.g0, r.stat, r.method, false, &out, &count, &msg), 1);
        EXPECT_EQ(msg, r.msg);
        EXPECT_EQ(out[0], -7.0) << r.msg;
        EXPECT_EQ(count, -3) << "a failed check leaves the count alone";
    }
}

// n = 0 succeeds after the checks and sets the count to 0; non-finite points take no method, whatever the
// method asked for; a null count is allowed.
TEST(Dist, EmptyAndNonFinitePoints) {
    int count = 5;
    char msg[64] = {0};
    EXPECT_EQ(urq_dist(2, 0, nullptr, 1, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, &count, msg, sizeof msg), 0);
    EXPECT_EQ(count, 0);
    const std::vector<double> x = {kNaN, kInf, -kInf};
    for (int method : {0, 1, 2}) {
        for (int kind : {1, 2}) {
            std::vector<double> out;
            std::string m;
            ASSERT_EQ(dist(kind, x, 1, -5, 0, 0, 0, method, method == 2, &out, nullptr, &m), 0) << m;
            EXPECT_TRUE(std::isnan(out[0]));
            EXPECT_EQ(out[1], kind == 2 ? 1.0 : 0.0) << "method " << method;
            EXPECT_EQ(out[2], 0.0) << "method " << method;
        }
    }
}

// In verified mode with method 1 every point is the single integral's, nothing is re-checked and the
// count stays 0; the values are urq_single's.
TEST(Dist, VerifiedWithTheSingleIntegralOnly) {
    const std::vector<double> x = {-4.0, -2.0, 0.5};
    std::vector<double> out;
    std::string m;
    int count = -1;
    ASSERT_EQ(dist(2, x, 1, -10, -1, 0, 0, 1, true, &out, &count, &m), 0) << m;
    EXPECT_EQ(count, 0);
    std::vector<double> ref(x.size());
    char msg[512];
    ASSERT_EQ(urq_single(2, 3, x.data(), 1, -10, -1, 0, 0, nullptr, ref.data(), msg, sizeof msg), 0) << msg;
    for (size_t i = 0; i < x.size(); ++i) EXPECT_EQ(out[i], ref[i]) << x[i];
}

// The single-integral points of a request with c0 = g0 = 0 share one parallel loop; each value is still
// exactly the one-point value. (The densities at 0.7 and 2, in an upper tail below 1e-4, come from the
// tail path: there the one-point value is the driver's.)
TEST(Dist, CurveInOneLoopIsPointByPoint) {
    const std::vector<double> x = {-3.0, -1.5, -0.2, 0.0, 0.7, 2.0};
    for (int kind : {1, 2}) {
        std::vector<double> out;
        std::string m;
        ASSERT_EQ(dist(kind, x, 2, -5, 0, 0, 0, 0, false, &out, nullptr, &m), 0) << m;
        for (size_t i = 0; i < x.size(); ++i) {
            double one = urq_single_value_c0(kind, x[i], 2, -5, 0, nullptr);
            if (kind == 1 && x[i] > 0.5) {
                std::vector<double> v;
                ASSERT_EQ(dist(kind, {x[i]}, 2, -5, 0, 0, 0, 0, false, &v, nullptr, &m), 0) << m;
                EXPECT_NE(v[0], one) << x[i];
                one = v[0];
            }
            EXPECT_EQ(out[i], one) << "kind " << kind << " x " << x[i];
        }
    }
}

// A row of the agreement table: the case and points spread over the body and both tails of the law.
struct AgreeCase {
    const char *name;
    int model, stat;
    double c, c0, g0;
    std::vector<double> x;
};

// Plain mode (the automatic rule) and verified mode (a second method wherever one applies) agree to 1e-9,
// the accuracy each method reaches, and verified mode confirms every point (count 0). The rows cover all
// seven cases: the zero start with c0 = 0 and c0 of both signs (single and double integral), the
// stationary start with c0 = 0 and c0 != 0, the fixed start in DK (single and double) and in DU (contour and
// double integral), model 4 (single only); c from −50 to 2.
const AgreeCase kAgree[] = {
    {"DK", 1, 0, 0.0, 0.0, 0.0, {-2.5, -1.0, 0.5, 2.0}},
    {"DK", 1, 0, -10.0, -1.0, 0.0, {-4.5, -2.5, -0.5, 1.0}},
    {"DK", 1, 0, -3.0, 1.0, 0.0, {-3.0, -1.0, 0.5}},
    {"DU", 2, 0, -5.0, 0.0, 0.0, {-4.0, -2.5, -1.0, 0.5}},
    {"DU", 2, 0, -5.0, -2.0, 0.0, {-4.0, -2.0, 0.0}},
    {"DT", 3, 0, -5.0, 1.0, 0.0, {-3.5, -2.0, 0.5}},
    {"DT", 3, 0, -50.0, 0.0, 0.0, {-7.5, -6.0, -4.5}},
    {"DU", 2, 0, 2.0, 0.0, 0.0, {-1.5, 0.0, 1.5}},
    {"DG", 4, 0, -5.0, 0.0, 0.0, {-3.5, -2.0, -0.5}},
    {"SK", 1, 1, -5.0, 0.0, 0.0, {-3.5, -1.5, 0.0}},
    {"SU", 2, 1, -10.0, 0.0, 0.0, {-4.5, -3.0, -1.5}},
    {"ST", 3, 1, -20.0, 1.0, 0.0, {-5.0, -3.5, 0.5}},
    {"DK", 1, 0, -5.0, 0.0, 0.7, {-3.5, -1.5, 0.5}},
    {"DU", 2, 0, -5.0, 0.0, 0.5, {-4.5, -2.5}},
};

TEST(DistSweep, PlainAndVerifiedAgree) {
    double worst = 0.0;
    std::string worst_row;
    for (const AgreeCase &k : kAgree) {
        for (int kind = 1; kind <= 2; ++kind) {
            std::vector<double> a, b;
            std::string ma, mb;
            int count = -1;
            ASSERT_EQ(dist(kind, k.x, k.model, k.c, k.c0, k.g0, k.stat, 0, false, &a, nullptr, &ma), 0) << ma;
            ASSERT_EQ(dist(kind, k.x, k.model, k.c, k.c0, k.g0, k.stat, 0, true, &b, &count, &mb), 0) << mb;
            EXPECT_EQ(count, 0) << k.name << " c " << k.c << " c0 " << k.c0 << " g0 " << k.g0 << " kind " << kind;
            for (size_t i = 0; i < k.x.size(); ++i) {
                const double err = std::fabs(a[i] - b[i]);
                char buf[200];
                std::snprintf(buf, sizeof buf, "%s c=%g c0=%g g0=%g x=%g kind %d: plain %.14g verified %.14g", k.name,
                              k.c, k.c0, k.g0, k.x[i], kind, a[i], b[i]);
                EXPECT_LE(err, 1e-9) << buf;
                EXPECT_TRUE(kind == 2 || a[i] >= 0.0) << buf;
                if (!(err <= worst)) {
                    worst = err;
                    worst_row = buf;
                }
            }
        }
    }
    std::printf("worst plain against verified: %.2e (%s)\n", worst, worst_row.c_str());
}

}  // namespace
