// The interpolated path of requests of many points: its values against the exact per-point path within
// their stated tolerance, the points it leaves to the exact path (non-finite, far, beyond the span,
// small requests, the exact option, a named method) given their exact values bit for bit, and the
// construction's refusal to vouch for a piece across a jump or a region of doubtful exact values.
#include "bulk_cases.h"
#include "front/bulk.h"
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace bulk_cases;

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Quick laws: the single integral for c0 = g0 = 0 (both kinds, an explosive c > 0, model 4 without a
// tail bound) and the double integral (DK with c0 = −1 at c = −10, whose exact path flags a region near
// x = −0.45 that the interpolant must leave to it).
const Law kQuickLaws[] = {
    {"DU c=0", 2, 2, 0.0, 0.0, 0.0, 0, false, urq::kBulkFloor},
    {"DU c=0", 1, 2, 0.0, 0.0, 0.0, 0, false, urq::kBulkFloorAdaptive},
    {"DT c=2", 2, 3, 2.0, 0.0, 0.0, 0, false, urq::kBulkFloor},
    {"DG c=0", 2, 4, 0.0, 0.0, 0.0, 0, false, urq::kBulkFloor},
    {"DK c=-10 c0=-1", 2, 1, -10.0, -1.0, 0.0, 0, false, urq::kBulkFloorAdaptive},
};

TEST(BulkDist, InterpolatedValuesLieWithinTheirToleranceOfTheExactValues) {
    urq_set_nworkers(4);
    for (const Law &L : kQuickLaws) {
        std::vector<double> x = uniform_points(1200, -6.0, 3.0, 11);
        // points the interpolant never answers: non-finite, beyond the span cap, far in the tails
        const double odd[] = {kNaN, kInf, -kInf, 1e300, -1e300, 60.0, -51.0, 12.0, -1e-300};
        for (size_t k = 0; k < sizeof odd / sizeof odd[0]; ++k) x[100 * k + 3] = odd[k];
        const Worst w = compare(L, x, 6);
        EXPECT_GT(w.compared, 100) << show(L);
        // each smooth law is interpolated nearly everywhere; the doubtful region of DK is about 0.3 wide
        EXPECT_GT(w.interpolated, L.model == 1 && L.c0 != 0.0 ? 1000 : 1150) << show(L);
    }
}

TEST(BulkDist, SmallRequestsTheExactOptionAndANamedMethodKeepTheExactPath) {
    urq_set_nworkers(4);
    const std::vector<double> x = uniform_points(600, -4.0, 2.0, 5);
    urq_double_opts exact;
    urq_double_defaults(&exact);
    exact.exact = 1;
    char msg[512] = {0};
    std::vector<double> ref(x.size()), v(x.size());
    ASSERT_EQ(urq_dist(2, 600, x.data(), 2, 0.0, 0.0, 0.0, 0, 0, nullptr, &exact, ref.data(), nullptr, msg,
                       sizeof msg),
              0);
    // fewer points than kBulkFrom
    ASSERT_EQ(urq_dist(2, 500, x.data(), 2, 0.0, 0.0, 0.0, 0, 0, nullptr, nullptr, v.data(), nullptr, msg, sizeof msg),
              0);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(v[i], ref[i]) << i;
    // the caller's method 1 is the method of every point
    ASSERT_EQ(urq_dist(2, 600, x.data(), 2, 0.0, 0.0, 0.0, 0, 1, nullptr, nullptr, v.data(), nullptr, msg, sizeof msg),
              0);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(v[i], ref[i]) << i;
    // the exact option through urq_dist_bulk, with records of the exact path
    std::vector<urq_bulk_rec> r(x.size());
    ASSERT_EQ(urq_dist_bulk(2, 600, x.data(), 2, 0.0, 0.0, 0.0, 0, 0, nullptr, &exact, v.data(), r.data(), nullptr,
                            msg, sizeof msg),
              0);
    for (int i = 0; i < 600; ++i) {
        ASSERT_EQ(v[i], ref[i]) << i;
        EXPECT_EQ(r[i].source, 0);
        EXPECT_EQ(r[i].status, 0);
        EXPECT_TRUE(std::isnan(r[i].err));
    }
    // and without it, from the interpolant: within 1e-12 of the exact values (their tolerance here)
    ASSERT_EQ(urq_dist(2, 600, x.data(), 2, 0.0, 0.0, 0.0, 0, 0, nullptr, nullptr, v.data(), nullptr, msg, sizeof msg),
              0);
    for (int i = 0; i < 600; ++i) EXPECT_NEAR(v[i], ref[i], 1e-12) << x[i];
}

// A law made for the test: the normal distribution function with a jump of 1e-9 at x = 0.3 and values that
// its exact path flags on [1, 1.1].
int made_values(const void *, int n, const double *x, double *out, unsigned char *flag, char *, size_t) {
    for (int i = 0; i < n; ++i) {
        out[i] = 0.5 * std::erfc(-x[i] / std::sqrt(2.0)) + (x[i] > 0.3 ? 1e-9 : 0.0);
        flag[i] = x[i] >= 1.0 && x[i] <= 1.1;
    }
    return 0;
}

TEST(BulkInterpolant, JumpsAndDoubtfulRegionsAreLeftToTheExactPath) {
    const urq::ExactLaw law{2, made_values, nullptr, urq::kBulkFloor};
    urq::Interpolant in;
    char msg[64];
    ASSERT_EQ(urq::build_interpolant(law, -5.0, 5.0, 4096, &in, msg, sizeof msg), 0);
    EXPECT_GT(in.given_up, 0);
    double v, err;
    EXPECT_FALSE(urq::interpolate(in, 0.3, &v, &err));
    EXPECT_FALSE(urq::interpolate(in, 1.05, &v, &err));
    int answered = 0;
    for (int k = 0; k <= 10000; ++k) {
        const double x = -5.0 + 1e-3 * k;
        double e;
        unsigned char f;
        made_values(nullptr, 1, &x, &e, &f, nullptr, 0);
        if (!urq::interpolate(in, x, &v, &err)) continue;
        ++answered;
        EXPECT_LE(std::fabs(v - e), urq::bulk_tolerance(2, e, urq::kBulkFloor)) << x;
    }
    // the pieces given up are narrow: most of the span is answered
    EXPECT_GT(answered, 9000);
    // without the exact values to check a piece, none is accepted
    ASSERT_EQ(urq::build_interpolant(law, -5.0, 5.0, 30, &in, msg, sizeof msg), 0);
    EXPECT_TRUE(in.pieces.empty());
    EXPECT_FALSE(urq::interpolate(in, 0.0, &v, &err));
}

// A law made for the tail pieces: the normal distribution function, whose tail masses 0.5·erfc(|x|/√2)
// the law knows to full relative accuracy down to x = −37 (its values F carry 1e-15 of absolute noise, as
// an exact path's do), except on [−12, −11], where it has none, and on [−16, −15], where its logarithms
// carry a relative noise of 1e-9, above the tolerance.
double normal_log_lower(double x) { return std::log(0.5 * std::erfc(-x / std::sqrt(2.0))); }

int normal_values(const void *, int n, const double *x, double *out, unsigned char *flag, char *, size_t) {
    for (int i = 0; i < n; ++i) {
        out[i] = 0.5 * std::erfc(-x[i] / std::sqrt(2.0)) + 1e-15 * std::sin(1e3 * x[i]);
        flag[i] = 0;
    }
    return 0;
}

int normal_tails(const void *, int n, const double *x, const double *F, double *lm, char *, size_t) {
    for (int i = 0; i < n; ++i) {
        const double l = F[i] < 0.5 ? normal_log_lower(x[i]) : normal_log_lower(-x[i]);
        lm[i] = x[i] >= -12.0 && x[i] <= -11.0 ? NAN : l + (x[i] >= -16.0 && x[i] <= -15.0 ? 1e-9 * std::sin(7e3 * x[i]) : 0.0);
    }
    return 0;
}

TEST(BulkInterpolant, TailPiecesHoldTheRelativeToleranceWhereTheLawKnowsItsTails) {
    urq::ExactLaw law{2, normal_values, nullptr, urq::kBulkFloor};
    law.log_tails = normal_tails;
    urq::Interpolant in;
    char msg[64];
    ASSERT_EQ(urq::build_interpolant(law, -30.0, 5.0, 4096, &in, msg, sizeof msg), 0);
    EXPECT_EQ(in.given_up, 0);
    int answered = 0, refused = 0;
    for (int k = 0; k <= 3000; ++k) {
        const double x = -30.0 + 35.0 * k / 3000;
        double lf;
        // the distance to the nearer region of unknown or noisy tails
        const double away = std::fmin(std::fmax(std::fabs(x + 11.5) - 0.5, 0.0), std::fmax(std::fabs(x + 15.5) - 0.5, 0.0));
        if (!urq::interpolate_cumulative(in, 4, x, &lf)) {
            ++refused;
            // only in the pieces about those regions (at most 2.5/4 wide each), where F is below 1e-4
            EXPECT_LE(away, 0.625) << x;
            continue;
        }
        ++answered;
        // log F to 1e-10 relative where the tail is known (a quarter of that at the check points, with
        // the factor 4 for the peak between them); elsewhere 1e-10 relative only where F >= 1e-4
        const double ref = normal_log_lower(x);
        EXPECT_LE(std::fabs(lf - ref), 1e-10) << x;
        double v, err;
        ASSERT_TRUE(urq::interpolate(in, x, &v, &err));
        EXPECT_LE(std::fabs(v - std::exp(ref)), urq::bulk_tolerance(2, std::exp(ref), urq::kBulkFloor)) << x;
    }
    EXPECT_GT(answered, 2500) << refused;
    EXPECT_GT(refused, 100);
}

}  // namespace
