// The shipped tables of the null laws (src/tables/null_tables.h): their values against the exact path
// within the interpolant's stated tolerance (urq::bulk_tolerance: 1e-10 of the tail mass, at least 1e-14
// and at most 1e-12 absolute), for few points as for many; the requests they must not answer (other
// options, other laws, the density, points beyond their span) left to the exact path bit for bit; and the
// committed tables equal to what their generator writes from the engine.
#include "bulk_cases.h"
#include "regenerate.h"
#include "tables/null_tables.h"

#include <gtest/gtest.h>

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
