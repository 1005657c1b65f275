// Hostile input at the contour method's entry points (urq_contour, urq_contour_lev): each validation
// with its exact message, at message capacities 512, 7, 1 and 0 and with a null buffer, writing no
// output; non-finite points with their defined answers and zero counts; null optional outputs; n = 0 and
// negative n; points and parameters of absurd size that pass the validations (which check the case with
// g0 = 0) give a defined value, NaN with flag 2 or a number, without a write outside the caller's arrays.
#include "urquel.h"

#include "guard.h"
#include "hostile.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using hostile::kInf;
using hostile::kNaN;

const char *const kKind = "kind must be 1 (density) or 2 (distribution function)";
const char *const kG0 = "g0 must be a finite real scalar";
const char *const kMethod = "method 3 (the contour integral) applies to a fixed start g0 != 0 in cases DU, DT";
const char *const kModel =
    "model must be 1, 2, 3 or 4 (no deterministic terms, intercept, intercept and trend, GLS-detrended trend)";
const char *const kC = "c must be a finite real scalar";
const char *const kC0 = "c0 must be a finite real scalar";
const char *const kC550 =
    "c must be at least -550 (the range in which the programs are checked; the moments fail from about c = -600, "
    "the line integral from about c = -650)";

// Output arrays of n points between canaries.
struct Outs {
    guard::Array<double> out, err;
    guard::Array<int> flag, nodes, levels;
    explicit Outs(std::size_t n) : out(n), err(n), flag(n), nodes(n), levels(n) {}
    bool intact() const { return out.intact() && err.intact() && flag.intact() && nodes.intact() && levels.intact(); }
    bool untouched() const {
        return out.all_untouched() && err.all_untouched() && flag.all_untouched() && nodes.all_untouched() &&
               levels.all_untouched();
    }
};

struct Bad {
    int kind, model;
    double c, c0, g0;
    std::string message;
};

TEST(HostileContour, ValidationsWithTheirMessages) {
    const Bad rows[] = {
        {0, 2, -5.0, 0.0, 1.0, kKind},
        {3, 9, kNaN, kNaN, kNaN, kKind},  // the kind is tested first
        {INT_MIN, 2, -5.0, 0.0, 1.0, kKind},
        {1, 2, -5.0, 0.0, kNaN, kG0},
        {2, 3, -5.0, 0.0, kInf, kG0},
        {2, 0, -5.0, 0.0, -kInf, kG0},    // before the model
        {1, 0, -5.0, 0.0, 1.0, kModel},
        {1, 5, -5.0, 0.0, 1.0, kModel},
        {1, 2, kNaN, 0.0, 1.0, kC},
        {2, 3, -kInf, 0.0, 1.0, kC},
        {1, 2, -5.0, kInf, 1.0, kC0},
        {1, 2, -551.0, 0.0, 1.0, kC550},
        {1, 1, -5.0, 0.0, 1.0, kMethod},
        {2, 4, -5.0, 0.0, 1.0, kMethod},  // the case is checked with g0 = 0, so model 4 reaches this test
        {1, 2, -5.0, 0.0, 0.0, kMethod},
        {2, 3, -5.0, 0.0, -0.0, kMethod},
        {1, 2, 1e3, 0.0, 1.0, "no zero of D(0, t) was found (t_*), c = 1000"},
        {2, 3, 1e6, 0.0, 1.0, "no zero of D(0, t) was found (t_*), c = 1e+06"},
    };
    const double x[2] = {-1.0, 0.5};
    for (const Bad &r : rows) {
        const std::string what = "kind " + std::to_string(r.kind) + " model " + std::to_string(r.model) + " c " +
                                 std::to_string(r.c) + " g0 " + std::to_string(r.g0);
        for (std::size_t cap : {std::size_t{512}, std::size_t{7}, std::size_t{1}, std::size_t{0}}) {
            for (int lev : {0, 1}) {
                Outs o(2);
                guard::Msg m(cap);
                EXPECT_EQ(urq_contour_lev(r.kind, 2, x, r.model, r.c, r.c0, r.g0, lev, o.out.data(), o.err.data(),
                                          o.flag.data(), o.nodes.data(), o.levels.data(), m.data(), m.len()),
                          1)
                    << what;
                EXPECT_TRUE(m.intact()) << what;
                EXPECT_TRUE(m.holds_truncation_of(r.message)) << what << " msglen " << cap << ": " << m.text();
                EXPECT_TRUE(o.intact() && o.untouched()) << what << ": outputs written on failure";
            }
        }
        EXPECT_EQ(urq_contour_lev(r.kind, 2, x, r.model, r.c, r.c0, r.g0, 1, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, 0),
                  1)
            << what << " (null buffer)";
        guard::Msg m(512);
        guard::Array<double> out(2);
        EXPECT_EQ(urq_contour(r.kind, 2, x, r.model, r.c, r.c0, r.g0, 1, out.data(), nullptr, nullptr, nullptr, m.data(),
                              m.len()),
                  1);
        EXPECT_EQ(m.text(), r.message) << what << " (urq_contour)";
        EXPECT_TRUE(out.intact() && out.all_untouched());
    }
}

TEST(HostileContour, NonFinitePointsAndEmptyBatches) {
    const double x[4] = {kNaN, kInf, -kInf, -kNaN};
    for (int kind = 1; kind <= 2; ++kind)
        for (int lev : {0, 1}) {
            Outs o(4);
            guard::Msg m(512);
            ASSERT_EQ(urq_contour_lev(kind, 4, x, 3, -5.0, 1.0, 2.0, lev, o.out.data(), o.err.data(), o.flag.data(),
                                      o.nodes.data(), o.levels.data(), m.data(), m.len()),
                      0);
            EXPECT_TRUE(m.untouched() && m.intact());
            EXPECT_TRUE(o.intact());
            EXPECT_TRUE(std::isnan(o.out[0]));
            EXPECT_EQ(o.out[1], kind == 2 ? 1.0 : 0.0);
            EXPECT_EQ(o.out[2], 0.0);
            EXPECT_TRUE(std::isnan(o.out[3]));
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(o.err[i], 0.0);
                EXPECT_EQ(o.flag[i], 0);
                EXPECT_EQ(o.nodes[i], 0);
                EXPECT_EQ(o.levels[i], 0);
            }
        }
    for (int n : {0, -1, INT_MIN}) {
        Outs o(1);
        guard::Msg m(16);
        EXPECT_EQ(urq_contour_lev(1, n, nullptr, 2, -5.0, 0.0, 1.0, 1, o.out.data(), o.err.data(), o.flag.data(),
                                  o.nodes.data(), o.levels.data(), m.data(), m.len()),
                  0)
            << n;
        EXPECT_TRUE(o.intact() && o.untouched() && m.untouched()) << n;
    }
}

// Each optional output may be null alone; the others and the value are written as with all present.
TEST(HostileContour, NullOptionalOutputs) {
    const double x[2] = {-2.0, kInf};
    Outs all(2);
    char msg[64];
    ASSERT_EQ(urq_contour_lev(2, 2, x, 2, -3.0, 0.0, 1.0, 1, all.out.data(), all.err.data(), all.flag.data(),
                              all.nodes.data(), all.levels.data(), msg, sizeof msg),
              0);
    for (int skip = 0; skip < 4; ++skip) {
        Outs o(2);
        ASSERT_EQ(urq_contour_lev(2, 2, x, 2, -3.0, 0.0, 1.0, 1, o.out.data(), skip == 0 ? nullptr : o.err.data(),
                                  skip == 1 ? nullptr : o.flag.data(), skip == 2 ? nullptr : o.nodes.data(),
                                  skip == 3 ? nullptr : o.levels.data(), msg, sizeof msg),
                  0);
        EXPECT_TRUE(o.intact());
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(std::memcmp(&o.out[i], &all.out[i], sizeof(double)), 0) << skip;
            EXPECT_TRUE(skip == 0 || std::memcmp(&o.err[i], &all.err[i], sizeof(double)) == 0) << skip;
            EXPECT_TRUE(skip == 1 || o.flag[i] == all.flag[i]) << skip;
            EXPECT_TRUE(skip == 2 || o.nodes[i] == all.nodes[i]) << skip;
            EXPECT_TRUE(skip == 3 || o.levels[i] == all.levels[i]) << skip;
        }
        EXPECT_TRUE(skip != 0 || o.err.all_untouched());
        EXPECT_TRUE(skip != 1 || o.flag.all_untouched());
        EXPECT_TRUE(skip != 2 || o.nodes.all_untouched());
        EXPECT_TRUE(skip != 3 || o.levels.all_untouched());
    }
    // urq_contour is urq_contour_lev without the level counts
    guard::Array<double> out(2), err(2);
    guard::Array<int> flag(2), nodes(2);
    ASSERT_EQ(urq_contour(2, 2, x, 2, -3.0, 0.0, 1.0, 1, out.data(), err.data(), flag.data(), nodes.data(), msg,
                          sizeof msg),
              0);
    EXPECT_TRUE(out.intact() && err.intact() && flag.intact() && nodes.intact());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(std::memcmp(&out[i], &all.out[i], sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(&err[i], &all.err[i], sizeof(double)), 0);
        EXPECT_EQ(flag[i], all.flag[i]);
        EXPECT_EQ(nodes[i], all.nodes[i]);
    }
}

// Inputs of absurd size that pass the validations. Points beyond 1e20 take the values at ±1e20 (0 and 1
// to double precision); starts and slopes far outside the checked ranges give a number or NaN with flag 2,
// never a value marked confirmed that is not one.
TEST(HostileContour, AbsurdValuesThatPassTheChecks) {
    struct Row {
        int kind, model;
        double c, c0, g0, x;
        double expect;  // NaN: any value, but flagged when not finite
    };
    const Row rows[] = {
        {2, 2, -5.0, 0.0, 1.0, DBL_MAX, 1.0},    {2, 2, -5.0, 0.0, 1.0, -DBL_MAX, 0.0},
        {1, 3, -5.0, 2.0, 1.0, 1e300, 0.0},      {2, 3, -5.0, -2.0, 1.0, -1e300, 0.0},
        {2, 2, -5.0, 0.0, 1e300, -1.0, kNaN},    {2, 3, -5.0, 0.0, 1e-300, -1.0, kNaN},
        {2, 2, -5.0, 1e300, 1.0, -1.0, 1.0},     {1, 2, -5.0, -1e300, 1.0, -1.0, 0.0},
        {1, 3, -5.0, 0.0, 1.0, DBL_TRUE_MIN, kNaN},
    };
    for (const Row &r : rows) {
        const std::string what = "kind " + std::to_string(r.kind) + " model " + std::to_string(r.model) + " c0 " +
                                 std::to_string(r.c0) + " g0 " + std::to_string(r.g0) + " x " + std::to_string(r.x);
        Outs o(1);
        guard::Msg m(512);
        ASSERT_EQ(urq_contour_lev(r.kind, 1, &r.x, r.model, r.c, r.c0, r.g0, 0, o.out.data(), o.err.data(),
                                  o.flag.data(), o.nodes.data(), o.levels.data(), m.data(), m.len()),
                  0)
            << what;
        EXPECT_TRUE(o.intact() && m.untouched()) << what;
        if (!std::isnan(r.expect)) {
            EXPECT_NEAR(o.out[0], r.expect, 1e-14) << what;
        }
        if (!std::isfinite(o.out[0])) {
            EXPECT_EQ(o.flag[0], 2) << what;
        }
        EXPECT_EQ(o.levels[0], 1) << what;
    }
    // the far points are the points at ±1e20
    const double far[2] = {DBL_MAX, 1e20};
    double v[2];
    char msg[16];
    ASSERT_EQ(urq_contour(1, 2, far, 2, -5.0, 1.0, 1.0, 0, v, nullptr, nullptr, nullptr, msg, sizeof msg), 0);
    EXPECT_EQ(std::memcmp(&v[0], &v[1], sizeof(double)), 0);
}

// Seeded draws of every argument, mostly failing the validations (the messages must be among the
// method's), and the ones that pass computed at one or two points with lev 0 or 1: status 0, every
// output slot written, nothing outside.
TEST(HostileContour, SeededDraws) {
    hostile::Messages allowed = hostile::check_args_messages();
    for (const char *t : {kKind, kMethod, hostile::kTstarText}) allowed.add(t);
    hostile::Draw d(52);
    hostile::Tally tally("urq_contour_lev");
    int computed = 0;
    // 80 draws; about one in seven passes the checks with points (half a second each)
    for (int k = 0; k < 80; ++k, ++tally) {
        const int kind = d.pick(4) ? d.small(1, 2) : d.integer();
        const int model = d.pick(3) == 0 ? d.small(2, 3) : d.integer();
        const double c = d.pick(2) ? d.moderate(-30, 2) : d.dbl();
        const double c0 = d.pick(2) ? d.moderate(-5, 5) : d.dbl();
        const double g0 = d.pick(2) ? d.moderate(-3, 3) : d.dbl();
        const int lev = d.pick(2) ? d.small(0, 1) : d.integer();
        const int nsel = static_cast<int>(d.pick(6));
        const int n = nsel == 0 ? INT_MIN : nsel == 1 ? 0 : d.small(1, 2);
        const std::size_t len = static_cast<std::size_t>(n > 0 ? n : 0);
        std::vector<double> x(len + 1);
        for (std::size_t j = 0; j < len; ++j) x[j] = d.pick(2) ? d.dbl() : d.moderate(-6, 3);
        Outs o(len);
        const std::string what = "urq_contour_lev(kind " + std::to_string(kind) + ", n " + std::to_string(n) +
                                 ", model " + std::to_string(model) + ", c " + hostile::show(c) + ", c0 " +
                                 hostile::show(c0) + ", g0 " + hostile::show(g0) + ", lev " + std::to_string(lev) + ")";
        const hostile::Outcome r = hostile::convention(
            [&](char *m, size_t l) {
                return urq_contour_lev(kind, n, x.data(), model, c, c0, g0, lev, o.out.data(), o.err.data(),
                                       o.flag.data(), o.nodes.data(), o.levels.data(), m, l);
            },
            allowed, what);
        EXPECT_TRUE(o.intact()) << what << ": write outside the outputs";
        if (r.status != 0) {
            EXPECT_TRUE(o.untouched()) << what << ": outputs written on failure";
            continue;
        }
        computed += len > 0;
        for (std::size_t j = 0; j < len; ++j) {
            EXPECT_FALSE(o.out.untouched(j) || o.flag.untouched(j) || o.levels.untouched(j)) << what;
            EXPECT_TRUE(o.flag[j] == 0 || o.flag[j] == 2) << what;
            EXPECT_TRUE(std::isfinite(o.out[j]) || o.flag[j] == 2 || !std::isfinite(x[j])) << what;
        }
    }
    std::printf("[ computed ] %d draws passed the checks with points\n", computed);
}

}  // namespace
