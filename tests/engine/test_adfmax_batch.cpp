// The points of one request are integrated together (one outer integration over the segments of all of
// them), yet each point's value and record must be those it has alone: a point's segments are accumulated
// in the order they would be alone and its counts are its own. Compared bit for bit against the points
// requested one at a time with one worker, for the request run with one worker and with all. The points
// include one whose event is empty over the whole outer range (value 0, a zero record, no segments), which
// shifts the indices of the points after it. The stationary-start integration is shared with the double
// integral of the one-sided statistics, so such a request is in the table too.
#include "urquel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Request = std::function<int(int n, const double *x, double *v, urq_double_rec *r, char *msg, size_t len)>;

struct Case {
    const char *name;
    int kind;
    Request call;
};

Request adfmax(int kind, int model, double c, int stat) {
    return [=](int n, const double *x, double *v, urq_double_rec *r, char *msg, size_t len) {
        return urq_adfmax(kind, n, x, model, c, stat, nullptr, v, r, msg, len);
    };
}

Request dbl(int kind, int model, double c, int stat) {
    return [=](int n, const double *x, double *v, urq_double_rec *r, char *msg, size_t len) {
        return urq_double(kind, n, x, model, c, 0.0, 0.0, stat, nullptr, v, r, msg, len);
    };
}

bool same_record(const urq_double_rec &a, const urq_double_rec &b) {
    return std::memcmp(&a.err, &b.err, sizeof a.err) == 0 && a.status == b.status && a.nwarn == b.nwarn &&
           a.nbad == b.nbad && a.nsplit == b.nsplit;
}

TEST(AdfmaxBatch, PointsOfARequestAreThoseComputedAlone) {
    // x = −12 lies below the whole outer range of ADFmax (q(d) < 0 for every d >= the cutoff 0.003); the
    // others lie in the left tail and in the body.
    const std::vector<double> x = {-2.5, -12.0, 0.5};
    const int n = static_cast<int>(x.size());
    const Case cases[] = {
        {"ADFmax DU c=0, distribution function", 2, adfmax(2, 2, 0.0, 0)},
        {"ADFmax DT c=-5, density", 1, adfmax(1, 3, -5.0, 0)},
        {"ADFmax SU c=-5, distribution function", 2, adfmax(2, 2, -5.0, 1)},
        {"ADFmax ST c=-8, density", 1, adfmax(1, 3, -8.0, 1)},
        {"t-statistic SU c=-5, distribution function", 2, dbl(2, 2, -5.0, 1)},
    };
    const unsigned hw = std::thread::hardware_concurrency();
    const int all = hw > 1 ? static_cast<int>(hw) : 2;
    char msg[512];
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        urq_set_nworkers(1);
        std::vector<double> alone(x.size());
        std::vector<urq_double_rec> alone_r(x.size());
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(k.call(1, &x[static_cast<size_t>(i)], &alone[static_cast<size_t>(i)],
                             &alone_r[static_cast<size_t>(i)], msg, sizeof msg),
                      0)
                << msg;
        for (int workers : {1, all}) {
            SCOPED_TRACE("workers " + std::to_string(workers));
            urq_set_nworkers(workers);
            std::vector<double> v(x.size(), -7.0);
            std::vector<urq_double_rec> r(x.size());
            ASSERT_EQ(k.call(n, x.data(), v.data(), r.data(), msg, sizeof msg), 0) << msg;
            for (size_t i = 0; i < x.size(); ++i) {
                EXPECT_EQ(std::memcmp(&v[i], &alone[i], sizeof(double)), 0)
                    << "x = " << x[i] << ": " << v[i] << " against " << alone[i];
                EXPECT_TRUE(same_record(r[i], alone_r[i])) << "x = " << x[i];
            }
        }
    }
    urq_set_nworkers(1);
}

}  // namespace
