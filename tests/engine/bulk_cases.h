// Laws and point sets shared by the tests of the interpolated path: the exact per-point path (the double
// options' exact set) is the reference, and a point answered from the interpolant must lie within the
// tolerance it is stated to have (urq::bulk_tolerance) of the exact value there.
#ifndef URQ_TESTS_BULK_CASES_H
#define URQ_TESTS_BULK_CASES_H

#include "front/bulk.h"
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace bulk_cases {

struct Law {
    const char *name;
    int kind, model;
    double c, c0, g0;
    int stat;
    bool adfmax;
    double floor;  // the floor of the law's exact path (bulk.h)
};

inline std::string show(const Law &L) { return std::string(L.name) + (L.kind == 1 ? " density" : " F"); }

// n points uniform on [lo, hi], seeded.
inline std::vector<double> uniform_points(int n, double lo, double hi, unsigned seed) {
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> u(lo, hi);
    std::vector<double> x(static_cast<size_t>(n));
    for (double &v : x) v = u(g);
    return x;
}

// Values and per-point sources of the default path (interpolated where it can vouch).
struct Answer {
    std::vector<double> v;
    std::vector<int> source, status;
    int count = 0;
};

inline Answer default_path(const Law &L, const std::vector<double> &x) {
    const int n = static_cast<int>(x.size());
    Answer a;
    a.v.assign(x.size(), 0.0);
    char msg[512] = {0};
    if (L.adfmax) {
        std::vector<urq_double_rec> r(x.size());
        EXPECT_EQ(urq_adfmax(L.kind, n, x.data(), L.model, L.c, L.stat, nullptr, a.v.data(), r.data(), msg,
                             sizeof msg),
                  0)
            << msg;
        for (const urq_double_rec &q : r) {
            // the interpolant's records have no outer-integral counts; the exact path's always some
            a.source.push_back(q.nsplit == 0 && q.nbad == 0 && q.status == 0 && q.err < 1e-11 ? 1 : 0);
            a.status.push_back(q.status);
        }
        return a;
    }
    std::vector<urq_bulk_rec> r(x.size());
    EXPECT_EQ(urq_dist_bulk(L.kind, n, x.data(), L.model, L.c, L.c0, L.g0, L.stat, 0, nullptr, nullptr, a.v.data(),
                            r.data(), &a.count, msg, sizeof msg),
              0)
        << msg;
    for (const urq_bulk_rec &q : r) {
        a.source.push_back(q.source);
        a.status.push_back(q.status);
    }
    return a;
}

inline std::vector<double> exact_path(const Law &L, const std::vector<double> &x) {
    const int n = static_cast<int>(x.size());
    std::vector<double> v(x.size());
    urq_double_opts o;
    urq_double_defaults(&o);
    o.exact = 1;
    char msg[512] = {0};
    if (L.adfmax) {
        std::vector<urq_double_rec> r(x.size());
        EXPECT_EQ(urq_adfmax(L.kind, n, x.data(), L.model, L.c, L.stat, &o, v.data(), r.data(), msg, sizeof msg), 0)
            << msg;
    } else {
        EXPECT_EQ(urq_dist(L.kind, n, x.data(), L.model, L.c, L.c0, L.g0, L.stat, 0, nullptr, &o, v.data(), nullptr,
                           msg, sizeof msg),
                  0)
            << msg;
    }
    return v;
}

// Compares the default path at every `stride`-th point with the exact path; returns the worst difference at
// an interpolated point in units of its tolerance, and the worst absolute difference.
struct Worst {
    double in_tolerances = 0.0, absolute = 0.0, at = NAN;
    int interpolated = 0, compared = 0;
};

inline Worst compare(const Law &L, const std::vector<double> &x, int stride) {
    const Answer a = default_path(L, x);
    std::vector<double> sub;
    std::vector<size_t> at;
    for (size_t i = 0; i < x.size(); i += static_cast<size_t>(stride)) {
        sub.push_back(x[i]);
        at.push_back(i);
    }
    const std::vector<double> e = exact_path(L, sub);
    // Below a lower tail mass of 1e-4 a distribution function of the zero start with c0 = 0 has a second
    // exact value, the tail path's log F (relative to 1e-10) where it vouches for it: the exact F of the
    // single integral carries a constant offset of up to 1.6e-13 there in DU and DT (F = −8e-14 at x = −9
    // in DU). A table holds its tail pieces to the tail path and its other pieces to F, so an interpolated
    // value must lie within its tolerance of the one or the other.
    std::vector<double> e2 = e;
    if (!L.adfmax && L.kind == 2 && L.model >= 1 && L.model <= 3 && L.c0 == 0.0 && L.g0 == 0.0 && L.stat == 0) {
        std::vector<double> lt(sub.size());
        std::vector<urq_double_rec> rt(sub.size());
        char msg[512] = {0};
        EXPECT_EQ(urq_double(4, static_cast<int>(sub.size()), sub.data(), L.model, L.c, 0.0, 0.0, 0, nullptr,
                             lt.data(), rt.data(), msg, sizeof msg),
                  0)
            << msg;
        for (size_t k = 0; k < sub.size(); ++k)
            if (e[k] < 1e-4 && rt[k].status == 0) e2[k] = std::exp(lt[k]);
    }
    Worst w;
    for (int s : a.source) w.interpolated += s == 1;
    for (size_t k = 0; k < sub.size(); ++k) {
        const size_t i = at[k];
        if (a.source[i] != 1) {
            // the exact path's own value, bit for bit
            EXPECT_EQ(a.v[i], e[k]) << show(L) << " at x = " << x[i];
            continue;
        }
        ++w.compared;
        const double d1 = std::fabs(a.v[i] - e[k]), d2 = std::fabs(a.v[i] - e2[k]);
        const double u1 = d1 / urq::bulk_tolerance(L.kind, e[k], L.floor),
                     u2 = d2 / urq::bulk_tolerance(L.kind, e2[k], L.floor);
        const double d = u1 <= u2 ? d1 : d2, units = std::fmin(u1, u2);
        EXPECT_LE(units, 1.0) << show(L) << " at x = " << x[i] << ": " << a.v[i] << " vs exact " << e[k];
        if (units > w.in_tolerances) w.in_tolerances = units;
        if (d > w.absolute) {
            w.absolute = d;
            w.at = x[i];
        }
    }
    return w;
}

}  // namespace bulk_cases

#endif
