// The fixed- and stationary-start double integral's records are honest both ways: where it reports
// status 0 its value is within 1e-9 of an independent method, and it does not flag values that are right.
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Law {
    int model;
    double c, c0, g0;
    int stat;
};

std::string name(const Law &w, int kind, double x) {
    char b[160];
    std::snprintf(b, sizeof b, "model %d c %g c0 %g g0 %g stat %d kind %d x %.17g", w.model, w.c, w.c0, w.g0,
                  w.stat, kind, x);
    return b;
}

struct Values {
    std::vector<double> v;
    std::vector<urq_double_rec> r;
};

Values by_double(const Law &w, int kind, const std::vector<double> &x, int verified = 0) {
    urq_double_opts o;
    urq_double_defaults(&o);
    o.verified = verified;
    Values out{std::vector<double>(x.size()), std::vector<urq_double_rec>(x.size())};
    char msg[512] = "";
    EXPECT_EQ(urq_double(kind, static_cast<int>(x.size()), x.data(), w.model, w.c, w.c0, w.g0, w.stat, &o,
                         out.v.data(), out.r.data(), msg, sizeof msg),
              0)
        << msg;
    return out;
}

// The reference: the contour integral for a fixed start in DU and DT (there the single integral is slow
// and, at c = −20, off by up to 7e-8), the single integral otherwise. Both are independent of the double
// integral: one inverts the transform along a line in t with the inner integral over u, the other
// integrates along contours in both variables without splitting at the boundary of the event.
std::vector<double> by_reference(const Law &w, int kind, const std::vector<double> &x) {
    std::vector<double> out(x.size());
    const int method = w.model != 1 && w.stat == 0 ? 3 : 1;
    char msg[512] = "";
    EXPECT_EQ(urq_dist(kind, static_cast<int>(x.size()), x.data(), w.model, w.c, w.c0, w.g0, w.stat, method,
                       nullptr, nullptr, out.data(), nullptr, msg, sizeof msg),
              0)
        << msg;
    return out;
}

// The accuracy the double integral is built for; the single integral's own accuracy is a few 1e-12.
constexpr double kAgree = 1e-9;
// A flagged value this close to the reference is a false alarm: well inside the accuracy promised, with
// room for the reference's own error.
constexpr double kRight = 1e-10;

struct Row {
    const char *what;
    Law law;
    int kind;
    std::vector<double> x;
    bool flagged;  // the value is off and must say so
};

TEST(DoubleStartHonest, RowsOnceFlaggedOrOffAreRightAndUnflagged) {
    const std::vector<Row> rows = {
        // nodes of tiny value (M of the segment near 1e-20) failing the step-halving test against the
        // absolute floor 1e-11/range: status 2 with errors of 1e-23 and values right to 1e-15
        {"DK c=1 c0=0.5 g0=1", {1, 1.0, 0.5, 1.0, 0}, 2, {-0.86302185263115927, 2.0006668480710701, 9.1598885998266404}, false},
        {"DK c=-5 c0=-1 g0=0.5", {1, -5.0, -1.0, 0.5, 0}, 1, {1.0357816911502802, 2.3321204537368976}, false},
        {"SK c=-1 c0=0.5", {1, -1.0, 0.5, 0.0, 1}, 2, {-1.9978902372746612, -1.3072560302719358}, false},
        {"DU c=1 c0=0.5 g0=0.5", {2, 1.0, 0.5, 0.5, 0}, 1, {-1.2373947906878611}, false},
        // a node whose sums settle at 7e-7 of its value (24, 48, 96 and 192 steps): inaccurate, but of
        // outer weight 1e-3, so the point is right to 1e-13
        {"DK c=-20 c0=-1 g0=1", {1, -20.0, -1.0, 1.0, 0}, 2, {-7.5217640449390455}, false},
        // converged nodes whose half-step differences, 1e-9 of their value, added up to an error of 2e-10
        {"DK c=1 c0=0 g0=0.5", {1, 1.0, 0.0, 0.5, 0}, 2, {2.3636859019545096, 8.8715529148010344}, false},
        // the double integral and the contour method agree to 5e-16 here, the single integral is off by 7e-8
        {"DU c=-20 c0=0.5 g0=0.5", {2, -20.0, 0.5, 0.5, 0}, 1, {-1.6737943440569882}, false},
        // sums that settle on a floor far below the unit root: off by 2e-7, and flagged
        {"DK c=-20 c0=0 g0=2", {1, -20.0, 0.0, 2.0, 0}, 1, {-8.1158889038121043}, true},
    };
    for (const Row &w : rows) {
        const Values d = by_double(w.law, w.kind, w.x);
        const std::vector<double> s = by_reference(w.law, w.kind, w.x);
        for (size_t i = 0; i < w.x.size(); ++i) {
            const std::string at = std::string(w.what) + " " + name(w.law, w.kind, w.x[i]);
            if (w.flagged) {
                EXPECT_GT(std::fabs(d.v[i] - s[i]), kRight) << at;
                EXPECT_EQ(d.r[i].status & 2, 2) << at << " err " << d.r[i].err;
                // the error it states is of the size of the true one (within a factor 10)
                EXPECT_GT(10.0 * d.r[i].err, std::fabs(d.v[i] - s[i])) << at;
            } else {
                EXPECT_EQ(d.r[i].status, 0) << at << " err " << d.r[i].err;
                EXPECT_NEAR(d.v[i], s[i], kAgree) << at;
                EXPECT_LE(d.r[i].err, 1e-10) << at;
            }
        }
    }
}

TEST(DoubleStartHonest, VerifiedModeAgreesOnTheSameRows) {
    // Verified mode refines failing nodes once more, with four times the steps; it reaches the same values
    // and accepts them.
    const std::vector<Row> rows = {
        {"DK c=1 c0=0.5 g0=1", {1, 1.0, 0.5, 1.0, 0}, 2, {2.0006668480710701}, false},
        {"SK c=-1 c0=0.5", {1, -1.0, 0.5, 0.0, 1}, 2, {-1.3072560302719358}, false},
        {"DK c=-20 c0=-1 g0=1", {1, -20.0, -1.0, 1.0, 0}, 2, {-7.5217640449390455}, false},
    };
    for (const Row &w : rows) {
        const Values d = by_double(w.law, w.kind, w.x, 1);
        const std::vector<double> s = by_reference(w.law, w.kind, w.x);
        for (size_t i = 0; i < w.x.size(); ++i) {
            EXPECT_EQ(d.r[i].status, 0) << w.what << " x " << w.x[i];
            EXPECT_NEAR(d.v[i], s[i], kAgree) << w.what << " x " << w.x[i];
        }
    }
}

// Over one model with g0 in {0.5, 1, 2} and the stationary start, c in {−20, −10, −5, −1} (and 0, 1 for
// the fixed start), c0 in {−1, 0, 0.5}, both kinds, 13 points over mean ± 6 sd: no status-0 value off by
// more than 1e-9 from the reference, and no flag on a value within 1e-10 of it. One test per model,
// so that the three can run side by side. Before the nodes carried their errors: DK 299 of 1638 values
// flagged within 1e-10, DU 23 in its fixed starts, DT 8 in half of its fixed starts; none unflagged and
// off. Now: DK 1, DU 0, DT 17, all at c = −20 with g0 = 2, where the contour sums settle on a floor of
// their own and the values are off by 1e-11 to 1e-10 (stated errors 1e-10 to 8e-10); none unflagged and
// off. About 15 minutes for each of DU and DT, 7 for DK, on a busy machine.
void sweep(int model) {
    std::vector<Law> laws;
    for (double g0 : {0.5, 1.0, 2.0})
        for (double c : {-20.0, -10.0, -5.0, -1.0, 0.0, 1.0})
            for (double c0 : {-1.0, 0.0, 0.5}) laws.push_back({model, c, c0, g0, 0});
    for (double c : {-20.0, -10.0, -5.0, -1.0})
        for (double c0 : {-1.0, 0.0, 0.5}) laws.push_back({model, c, c0, 0.0, 1});
    int off = 0, false_alarms = 0, flagged_total = 0, total = 0, outside = 0;
    char msg[512];
    for (const Law &w : laws) {
        double mom[2];
        // Starts outside the checked domain (DK with g0 = 2 above the unit root, DU with g0 = 2) are refused.
        if (urq_moments(w.model, w.c, w.c0, w.g0, w.stat, 2, mom, nullptr, msg, sizeof msg) != 0) {
            ++outside;
            continue;
        }
        const double m = mom[0], sd = std::sqrt(mom[1] - m * m);
        std::vector<double> x;
        for (int i = 0; i <= 12; ++i) x.push_back(m - 6.0 * sd + sd * i);
        for (int kind = 1; kind <= 2; ++kind) {
            const Values d = by_double(w, kind, x);
            const std::vector<double> s = by_reference(w, kind, x);
            for (size_t i = 0; i < x.size(); ++i) {
                const double diff = std::fabs(d.v[i] - s[i]);
                const bool flagged = d.r[i].status != 0;
                ++total;
                flagged_total += flagged;
                if (!flagged && !(diff <= kAgree)) {
                    ++off;
                    ADD_FAILURE() << "off, unflagged: " << name(w, kind, x[i]) << " diff " << diff << " err "
                                  << d.r[i].err;
                }
                if (flagged && diff <= kRight) {
                    ++false_alarms;
                    ADD_FAILURE() << "false alarm: " << name(w, kind, x[i]) << " diff " << diff << " err "
                                  << d.r[i].err << " status " << d.r[i].status << " nbad " << d.r[i].nbad
                                  << " nwarn " << d.r[i].nwarn;
                }
            }
        }
    }
    std::printf("model %d, %d values (%d laws outside the domain): %d flagged, %d unflagged and off by > 1e-9, "
                "%d flagged within 1e-10\n",
                model, total, outside, flagged_total, off, false_alarms);
}

TEST(DoubleStartHonestSweep, ModelK) { sweep(1); }
TEST(DoubleStartHonestSweep, ModelU) { sweep(2); }
TEST(DoubleStartHonestSweep, ModelT) { sweep(3); }

}  // namespace
