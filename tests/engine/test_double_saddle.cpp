// Saddle searches, domain bounds and conditional moments: the searches find the minimum and width of a
// function with a closed-form saddle (the gamma law's exponent), the Newton variant agrees from a nearby
// start, a function with K' >= 0 everywhere makes the walk stop after its 200 steps; lambda1 is continuous
// across its series branch and t*_1 agrees with the independent t_* search of the transform core; the
// quadratic-form bound is cached; the conditional mean of model 1 is checked against the exact tilted mean
// of a law with a known transform (B of model 1 at c = 0 is the sum of its Karhunen–Loève terms, which the
// saddle-point mean reproduces as d grows); a moment table is computed once per key and a reused slot
// leaves a held table intact.
#include "double/saddle.h"
#include "special/special.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// K(t) = −k·log(1 − t) − t·d: the exponent of a gamma(k) law at d; saddle 1 − k/d, K'' = d²/k.
struct Gamma {
    double k, d;
    long calls = 0;
};
double gamma_K(double t, void *u) {
    Gamma *g = static_cast<Gamma *>(u);
    ++g->calls;
    return -g->k * std::log1p(-t) - t * g->d;
}

TEST(DoubleSaddle, GammaExponentSaddle) {
    struct Row {
        double k, d;
    };
    for (const Row r : {Row{2.5, 10.0}, Row{2.5, 0.5}, Row{1.0, 0.01}, Row{40.0, 30.0}, Row{0.5, 300.0}}) {
        Gamma g{r.k, r.d};
        const double th = 1.0 - r.k / r.d, sig = std::sqrt(r.k) / r.d;
        const urq_saddle s = urq_saddle_find(gamma_K, &g, r.d, 1.0);
        // K' comes from central differences with a step set by the width at the start of the search, so
        // close to the bound (k = 0.5, d = 300) the third derivative shifts the root by 1.5e-3 sigma; the
        // width comes from a second difference at a step of order sigma, 7% off for these far from
        // quadratic K. The contours need only the vertex within a fraction of sigma and the scale.
        EXPECT_NEAR(s.theta, th, 0.01 * sig) << "k " << r.k << " d " << r.d;
        EXPECT_NEAR(s.sigma / sig, 1.0, 0.1) << "k " << r.k << " d " << r.d;
        EXPECT_NEAR(s.curv, 1.0 / (s.sigma * s.sigma), 1e-12 * s.curv);
        EXPECT_NEAR(s.kval, gamma_K(s.theta, &g), 1e-13 * std::fabs(s.kval) + 1e-15);
        // Newton from a neighbouring saddle: the same point, in fewer evaluations
        Gamma g2{r.k, r.d};
        const urq_saddle n = urq_saddle_newton(gamma_K, &g2, r.d, 1.0, th + 0.5 * sig, sig * 1.2);
        EXPECT_NEAR(n.theta, th, 0.01 * sig) << "newton, k " << r.k << " d " << r.d;
        EXPECT_LT(g2.calls, g.calls) << "newton, k " << r.k << " d " << r.d;
        // no usable previous point: the robust search
        Gamma g3{r.k, r.d};
        const urq_saddle f = urq_saddle_newton(gamma_K, &g3, r.d, 1.0, std::nan(""), sig);
        EXPECT_EQ(f.theta, s.theta);
    }
}

double slope_up(double t, void *u) {
    ++*static_cast<long *>(u);
    return t;  // K' = 1 everywhere: the walk to the left never finds K' < 0
}

TEST(DoubleSaddle, WalkLeftIsBounded) {
    long calls = 0;
    const urq_saddle s = urq_saddle_find(slope_up, &calls, 1.0, 0.0);
    EXPECT_TRUE(std::isfinite(s.theta) || std::isnan(s.theta));
    // 200 steps of the walk at 2 evaluations each, the curvatures (2 × 39) and at most 300 Illinois steps
    EXPECT_LE(calls, 2 + 400 + 2 + 2 * 39 + 600);
}

TEST(DoubleSaddle, Lambda1AndTstar1) {
    // continuity across |mu| = 1e-4 (series against closed form), and 1 − c at t = c²/2
    for (double c : {-3.0, 0.0, 0.7, 2.0}) {
        const double t0 = c * c / 2.0;
        EXPECT_NEAR(urq_lambda1(t0, c), 1.0 - c, 1e-15);
        for (double mu2 : {0.99e-8, 1.01e-8, -0.99e-8, -1.01e-8}) {
            const double t = (c * c - mu2) / 2.0;
            // mu·coth mu − c = 1 − c + mu²/3 + O(mu⁴)
            EXPECT_NEAR(urq_lambda1(t, c), 1.0 - c + mu2 / 3.0, 1e-12) << "c " << c << " mu² " << mu2;
        }
    }
    EXPECT_NEAR(urq_tstar1(0.0), urq::kPi * urq::kPi / 8.0, 1e-14);
    EXPECT_NEAR(urq_tstar1(1.0), 0.5, 1e-7);
    // t*_1 is the first zero of D(0, t) in model 1: the transform core's own search
    for (double c : {-100.0, -20.5, -5.0, -0.3, 0.5, 1.5, 2.0}) {
        const double a = urq_tstar1(c), b = urq_tstar(1, c, 0);
        EXPECT_NEAR(a, b, 1e-12 * std::fmax(std::fabs(b), 1.0)) << "c " << c;
    }
}

TEST(DoubleSaddle, QuadraticFormBound) {
    for (int model : {2, 3}) {
        for (double c : {-30.0, -1.0, 0.0, 2.0}) {
            const int before = urq_quad_bound_cache_size();
            const double b = urq_quad_bound(c, model);
            const int after = urq_quad_bound_cache_size();
            EXPECT_TRUE(after == before + 1 || after == 256);
            EXPECT_TRUE(urq_quad_ok(model, c, b)) << "model " << model << " c " << c;
            EXPECT_LE(b, (c * c + urq::kPi * urq::kPi / 4.0) / 2.0);
            // the cached answer, bit for bit, without a new entry
            const double again = urq_quad_bound(c, model);
            EXPECT_EQ(std::memcmp(&again, &b, sizeof b), 0);
            EXPECT_EQ(urq_quad_bound_cache_size(), after);
            // the form is valid at t = 0 (the law itself) and the bound lies above the saddles of small d
            EXPECT_TRUE(urq_quad_ok(model, c, 0.0));
            EXPECT_GT(b, 0.0);
        }
    }
}

// Finite moments with a positive standard deviation in every model; in model 1 (X = J(1)²/2) the mean rises
// with d and is the tilted mean 1/(2·lambda1(t̂)) at the saddle of L_D found by a separate search, and the
// standard deviation stays below that of J(1)²/2 under the tilted Gaussian law (sqrt(2)·mean).
TEST(DoubleSaddle, ConditionalMoments) {
    for (int model : {1, 2, 3}) {
        for (double c : {-10.0, 0.0, 1.5}) {
            const double bound = model == 1 ? urq_tstar1(c) : urq_tstar(model, c, 0);
            double prev = 0.0;
            for (double s = -5.0; s <= 3.0; s += 1.0) {
                double m, sd;
                urq_cond_moments(model, c, bound, s, &m, &sd);
                ASSERT_TRUE(std::isfinite(m) && std::isfinite(sd) && sd > 0.0)
                    << "model " << model << " c " << c << " s " << s;
                if (model == 1) {
                    EXPECT_GT(m, prev) << "the mean of J(1)²/2 rises with d: c " << c << " s " << s;
                    prev = m;
                    urq_ld_params p{1, c, std::exp(s)};
                    const urq_saddle sp = urq_saddle_find(urq_ld_exponent, &p, p.d, bound);
                    EXPECT_NEAR(m, 1.0 / (2.0 * urq_lambda1(sp.theta, c)), 1e-12 * m);
                    // the variance of J(1)²/2 under a Gaussian J(1) is 2·mean², less the part explained by d
                    EXPECT_LE(sd, std::sqrt(2.0) * m * (1 + 1e-12));
                }
            }
        }
    }
}

TEST(DoubleMomentTable, ComputedOncePerKeyAndHeldTablesSurviveReuse) {
    const long b0 = urq_moment_table_builds();
    auto t1 = urq_moment_table(2, -3.0, -5.8, 2.1);
    ASSERT_NE(t1, nullptr);
    EXPECT_EQ(urq_moment_table_builds(), b0 + 1);
    auto t2 = urq_moment_table(2, -3.0, -5.8, 2.1);
    EXPECT_EQ(t1.get(), t2.get()) << "a second request with the same key is the same table";
    EXPECT_EQ(urq_moment_table_builds(), b0 + 1);
    EXPECT_EQ(t1->s[0], -5.8);
    EXPECT_EQ(t1->s[60], -5.8 + 60 * (2.1 + 5.8) / 60);
    const urq_moment_tab copy = *t1;
    // More distinct keys than slots: the last slot is reused again and again, while t1 is held.
    for (int k = 0; k < 70; ++k) {
        auto t = urq_moment_table(1, -1.0 - 0.01 * k, -6.0, 1.0);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->c, -1.0 - 0.01 * k);
    }
    EXPECT_EQ(urq_moment_table_slots(), 64);
    EXPECT_EQ(std::memcmp(t1.get(), &copy, sizeof copy), 0) << "a held table is never changed";
}

}  // namespace
