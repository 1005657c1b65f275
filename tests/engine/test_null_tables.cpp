// The shipped tables of the null laws (src/tables/null_tables.h): their values against the exact path
// within the interpolant's stated tolerance (urq::bulk_tolerance: 1e-10 of the tail mass, at least 1e-14
// and at most 1e-12 absolute; 1e-12 absolute for ADFmax, whose exact path is the adaptive double
// integral), for few points as for many; the logarithms of DK's tails (urq_dist kinds 4 and 5) to 1e-10
// relative down to F ≈ 1e-89; the requests they must not answer (other options, other laws, the density,
// points beyond their span) left to the exact path bit for bit; and the committed tables equal to what
// their generator writes from the engine.
#include "bulk_cases.h"
#include "regenerate.h"
#include "tables/null_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

using namespace bulk_cases;

namespace {

const Law kNullLaws[] = {
    {"DK c=0", 2, 1, 0.0, 0.0, 0.0, 0, false, urq::kBulkFloor},
    {"DU c=0", 2, 2, 0.0, 0.0, 0.0, 0, false, urq::kBulkFloor},
    {"DT c=0", 2, 3, 0.0, 0.0, 0.0, 0, false, urq::kBulkFloor},
    {"DG c=0", 2, 4, 0.0, 0.0, 0.0, 0, false, urq::kBulkFloor},
};

TEST(NullTables, ValuesLieWithinTheirToleranceOfTheExactPath) {
    urq_set_nworkers(4);
    for (const Law &L : kNullLaws) {
        // the span of the tables, its far tails among them, and points beyond it (exact path, bit for bit)
        const double lo = null_table_lo(L.model);
        std::vector<double> x = uniform_points(600, lo, NULL_TABLE_HI, 17);
        const double odd[] = {lo, NULL_TABLE_HI, -8.99, 5.99, 6.5, -9.5, -20.0, -20.5, 30.0};
        int beyond = 0;
        for (size_t k = 0; k < sizeof odd / sizeof odd[0]; ++k) {
            x[50 * k + 1] = odd[k];
            beyond += odd[k] < lo || odd[k] > NULL_TABLE_HI;
        }
        const Worst w = compare(L, x, 1);
        // every point of the span from the table, none beyond
        EXPECT_EQ(w.interpolated, 600 - beyond) << show(L);
        // and a request of a single point is answered from the table too
        const std::vector<double> one{-1.5};
        const Worst w1 = compare(L, one, 1);
        EXPECT_EQ(w1.interpolated, 1) << show(L);
    }
}

// ADFmax of DU and DT at c = 0: the points of the span from the table, checked at every 20th point (an
// exact ADFmax value costs some 50 ms of CPU); the points beyond it (520 in [6.2, 7], enough for an
// interpolant of their own, and a few single ones) by that interpolant or the exact path.
TEST(NullTables, AdfmaxValuesLieWithinTheirToleranceOfTheExactPath) {
    urq_set_nworkers(4);
    const Law laws[] = {
        {"ADFmax DU c=0", 1, 2, 0.0, 0.0, 0.0, 0, true, urq::kBulkFloorAdaptive},
        {"ADFmax DU c=0", 2, 2, 0.0, 0.0, 0.0, 0, true, urq::kBulkFloorAdaptive},
        {"ADFmax DT c=0", 1, 3, 0.0, 0.0, 0.0, 0, true, urq::kBulkFloorAdaptive},
        {"ADFmax DT c=0", 2, 3, 0.0, 0.0, 0.0, 0, true, urq::kBulkFloorAdaptive},
    };
    for (const Law &L : laws) {
        std::vector<double> x = uniform_points(600, NULL_TABLE_LO, NULL_TABLE_HI, 23);
        // (beyond the span cap of an interpolant, x = 60 takes the exact path)
        const double odd[] = {NULL_TABLE_LO, NULL_TABLE_HI, 60.0, std::numeric_limits<double>::quiet_NaN()};
        for (size_t k = 0; k < sizeof odd / sizeof odd[0]; ++k) x[40 * k + 1] = odd[k];
        const std::vector<double> beyond = uniform_points(520, 6.2, 7.0, 5);
        x.insert(x.end(), beyond.begin(), beyond.end());
        const Worst w = compare(L, x, 20);
        // every point of the span and those beyond it but for the single ones (the exact path's all-zero
        // record of NaN, which takes no method, looks the same)
        EXPECT_GE(w.interpolated, 600 - 2 + 520) << show(L);
        EXPECT_GT(w.compared, 25) << show(L);
    }
}

// urq_dist kinds 3–5 of DK for many points. log F of the lower tail down to x = −20 and log(1 − F) of the
// upper one: where the mass is below 1e-4, against the tail path of the double integral (urq_double of the
// same kind) to 1e-10 relative plus that path's own relative estimate (the difference of the logarithms),
// since the driver's exact kinds 4 and 5 take the logarithm of F for masses above 1e-6, which holds F's
// absolute error of some 1e-16 only (7e-10 relative at F = 1e-6, x = −4.88); above 1e-4 against the
// driver's exact values to 1e-10 relative. 1 − F to the absolute tolerance of F. Points the table cannot
// vouch for (its pieces where the tail path flags its values, tails of masses below the shift of a shifted
// piece) carry the exact path's values bit for bit.
TEST(NullTables, TailKindsOfDKFromTheTable) {
    urq_set_nworkers(4);
    struct Case {
        int kind;
        double lo, hi;
        int from_table;  // of the 100 points checked, at least
    };
    // (the upper tail of DK's tail path is flagged: log(1 − F) comes from the table down to 1 − F = 1e-4,
    // near x = 3.3, from the exact path beyond; 1 − F of a mass the double integral forms from F with a
    // relative error above 1e-10 is flagged there, and such points take the exact path too)
    const Case cases[] = {{4, -20.0, -3.0, 70}, {5, 2.0, 6.0, 30}, {3, -4.0, 6.0, 85}, {4, -2.0, 2.0, 90}};
    urq_double_opts exact;
    urq_double_defaults(&exact);
    exact.exact = 1;
    char msg[512] = {0};
    for (const Case &k : cases) {
        const std::vector<double> x = uniform_points(600, k.lo, k.hi, 31);
        std::vector<double> v(x.size());
        int count = -1;
        ASSERT_EQ(urq_dist(k.kind, 600, x.data(), 1, 0.0, 0.0, 0.0, 0, 0, nullptr, nullptr, v.data(), &count, msg,
                           sizeof msg),
                  0)
            << msg;
        // the exact paths at every 6th point
        std::vector<double> sub;
        for (size_t i = 0; i < x.size(); i += 6) sub.push_back(x[i]);
        const int m = static_cast<int>(sub.size());
        std::vector<double> e(sub.size()), t(sub.size());
        std::vector<urq_double_rec> rt(sub.size());
        ASSERT_EQ(urq_dist(k.kind, m, sub.data(), 1, 0.0, 0.0, 0.0, 0, 0, nullptr, &exact, e.data(), nullptr, msg,
                           sizeof msg),
                  0)
            << msg;
        ASSERT_EQ(urq_double(k.kind, m, sub.data(), 1, 0.0, 0.0, 0.0, 0, &exact, t.data(), rt.data(), msg, sizeof msg), 0)
            << msg;
        int from_table = 0;
        for (int j = 0; j < m; ++j) {
            const double a = v[6 * j];
            if (a == e[j]) continue;
            ++from_table;
            if (k.kind == 3) {
                EXPECT_LE(std::fabs(a - e[j]), urq::bulk_tolerance(2, 1.0 - e[j], urq::kBulkFloor)) << sub[j];
            } else if (e[j] < std::log(1e-4)) {
                EXPECT_EQ(rt[j].status, 0) << "a value the tail path flags, from the table at " << sub[j];
                EXPECT_LE(std::fabs(a - t[j]), 1e-10 + rt[j].err) << "kind " << k.kind << " at " << sub[j];
            } else {
                EXPECT_LE(std::fabs(a - e[j]), 1e-10) << "kind " << k.kind << " at " << sub[j];
            }
        }
        EXPECT_GE(from_table, k.from_table) << "kind " << k.kind;
    }
}

TEST(NullTables, OtherRequestsKeepTheirOwnPath) {
    urq_set_nworkers(4);
    const std::vector<double> x = uniform_points(40, -4.0, 2.0, 3);
    struct Case {
        const char *name;
        int kind, model;
        double c;
        int method;
        bool verified, other_single;
    };
    const Case cases[] = {
        {"density", 1, 2, 0.0, 0, false, false},     {"c near 0", 2, 2, -1e-9, 0, false, false},
        {"named method", 2, 2, 0.0, 1, false, false}, {"verified mode", 2, 2, 0.0, 0, true, false},
        {"other single options", 2, 2, 0.0, 0, false, true},
    };
    char msg[512] = {0};
    for (const Case &k : cases) {
        urq_single_opts s;
        urq_single_defaults(&s);
        if (k.other_single) s.npanel += 2;
        urq_double_opts d;
        urq_double_defaults(&d);
        d.verified = k.verified;
        std::vector<double> v(x.size()), ref(x.size());
        std::vector<urq_bulk_rec> r(x.size());
        ASSERT_EQ(urq_dist_bulk(k.kind, 40, x.data(), k.model, k.c, 0.0, 0.0, 0, k.method, &s, &d, v.data(), r.data(),
                                nullptr, msg, sizeof msg),
                  0)
            << msg;
        d.exact = 1;
        ASSERT_EQ(urq_dist(k.kind, 40, x.data(), k.model, k.c, 0.0, 0.0, 0, k.method, &s, &d, ref.data(), nullptr, msg,
                           sizeof msg),
                  0)
            << msg;
        for (int i = 0; i < 40; ++i) {
            EXPECT_EQ(r[i].source, 0) << k.name;
            EXPECT_EQ(v[i], ref[i]) << k.name << " at " << x[i];
        }
    }
}

// The generator rebuilds two of the four tables (about a second) into a fresh directory: the committed
// sources are exactly its output.
TEST(NullTables, RegeneratingReproducesTheCommittedFiles) {
    char dir[] = "/tmp/urq_null_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string cmd = std::string("'") + URQ_GEN_NULL_TABLES + "' '" + dir + "' dt dg >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (const char *name : {"null_table_dt.cpp", "null_table_dg.cpp"}) {
        const std::string fresh = regenerate::slurp(std::string(dir) + "/" + name);
        std::remove((std::string(dir) + "/" + name).c_str());
        EXPECT_FALSE(fresh.empty()) << name;
        EXPECT_TRUE(fresh == regenerate::slurp(std::string(URQ_SOURCE_DIR) + "/src/tables/" + name))
            << name << " differs from its regeneration";
    }
    rmdir(dir);
}

}  // namespace
