// t_*: closed-form values (pi²/8 and 1/2 for model 1; pi²/2 for model 2 at c = 0, from the eigenvalues
// 1/(k·pi)² of demeaned Brownian motion), 40-digit values where the sign function is delicate
// (fixtures/transform_tstar.txt), the sign change of D(0, t) at every computed t_*, the cache
// (identical answer without any evaluation; a one-ulp change of c searches again; full at 256 entries), the
// check message and the default abscissa.
#include "core/request.h"
#include "transform/transform.h"
#include "urquel.h"

#include <gtest/gtest.h>

#include "fixture.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using cplx = std::complex<double>;
const double kPi = 3.14159265358979323846;

TEST(Tstar, ClosedFormValues) {
    struct Case {
        int model;
        double c, ref, tol;
    } cases[] = {
        // bisection stops at 1e-15 relative width; the sign function is exact to rounding at these zeros
        {1, 0.0, kPi * kPi / 8.0, 1e-13},
        {1, 1.0, 0.5, 1e-13},
        {2, 0.0, kPi * kPi / 2.0, 1e-13},
    };
    for (const Case &k : cases) {
        const double ts = urq_tstar(k.model, k.c, 0);
        std::printf("t_* model %d c %g: relative error %.1e\n", k.model, k.c, std::fabs(ts / k.ref - 1.0));
        EXPECT_NEAR(ts / k.ref, 1.0, k.tol) << "model " << k.model << " c " << k.c;
    }
}

// Rows: model stat c t_*. Model 3 just above c = 2 (t_* beyond the first zero of cosh mu, where det N alone
// changes sign through a pole), model 4 above the unit root (N[0][0] = 1 − c·h0 cancels to ~t/c²), and
// c = −550 (the search along mu = i·s).
TEST(Tstar, AgreesWithHighPrecisionValues) {
    int rows = 0;
    double worst = 0.0;
    std::string where;
    for (const std::string &line : fixture_lines("transform_tstar.txt")) {
        std::istringstream s(line);
        int model, stat;
        double c, ref;
        s >> model >> stat >> c >> ref;
        ++rows;
        const double ts = urq_tstar(model, c, stat);
        const double e = std::fabs(ts / ref - 1.0);
        // bisection to 1e-15 relative; near the zero the sign function of models 3 and 4 carries the
        // conditioning of det N (a few 1e-15 relative in t_*; measured 3.5e-14 at model 3, c = 2.2)
        EXPECT_LE(e, 1e-13) << "model " << model << " stat " << stat << " c " << c << ": " << ts << " vs " << ref;
        if (!(e <= worst)) {
            worst = e;
            where = line;
        }
    }
    ASSERT_EQ(rows, 13);
    std::printf("t_* against 40-digit values: worst relative error %.1e (%s)\n", worst, where.c_str());
}

TEST(Tstar, DChangesSignThere) {
    struct Case {
        int model;
        double c;
        int stat;
    } cases[] = {{1, -30.0, 0}, {1, 1.5, 0}, {1, -3.0, 1}, {1, -40.0, 1}, {2, 0.7, 0}, {2, 3.0, 0},
                 {2, -25.0, 0}, {2, -2.0, 1}, {3, 2.0, 0}, {3, 4.0, 0}, {3, -5.0, 1}, {4, 0.0, 0},
                 {4, -30.0, 0}, {4, 1.0, 0}, {2, 45.0, 0}, {3, 60.0, 0}};  // c > 40: Re mu beyond kFarMu at t_*
    for (const Case &k : cases) {
        const double ts = urq_tstar(k.model, k.c, k.stat);
        ASSERT_TRUE(std::isfinite(ts) && ts > 0.0) << k.model << " " << k.c << " " << k.stat;
        // D(0, t) of the normalised transform, through the record (which carries no e^c) for the fixed start
        auto d = [&](double t) {
            if (k.model == 1 && !k.stat) return urq_Dfun(1, k.c, 0.0, t, 0).real();
            if (!k.stat) {
                urq_girs g;
                urq_girsanov(k.model, k.c, cplx(t, 0.0), &g);
                return (std::exp(g.lcosh) * g.det_n).real();
            }
            return urq_Dfun(k.model, k.c, 0.0, t, 1).real();
        };
        EXPECT_GT(d(ts * (1.0 - 1e-9)), 0.0) << k.model << " " << k.c << " " << k.stat;
        EXPECT_LT(d(ts * (1.0 + 1e-9)), 0.0) << k.model << " " << k.c << " " << k.stat;
        // and D(0, t) > 0 on the way there (it is the first zero)
        for (int j = 1; j < 50; ++j) EXPECT_GT(d(ts * j / 50.0), 0.0) << k.model << " " << k.c << " " << j;
    }
}

TEST(Tstar, CacheAnswersWithoutSearching) {
    const double c = 0.3125;
    const double first = urq_tstar(2, c, 0);
    const long before = urq::tstar_evaluations();
    const double again = urq_tstar(2, c, 0);
    EXPECT_EQ(std::memcmp(&first, &again, sizeof first), 0);
    EXPECT_EQ(urq::tstar_evaluations(), before);
    // only the low byte of stat is the key: 256 is the fixed start
    EXPECT_EQ(urq_tstar(2, c, 256), first);
    EXPECT_EQ(urq::tstar_evaluations(), before);
    // one ulp away is another case
    const double c2 = std::nextafter(c, 1.0);
    const double other = urq_tstar(2, c2, 0);
    EXPECT_GT(urq::tstar_evaluations(), before);
    EXPECT_NEAR(other / first, 1.0, 1e-12);
}

TEST(Tstar, MissingZeroIsNaNAndNotCached) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int size = urq::tstar_cache_size();
    EXPECT_TRUE(std::isnan(urq_tstar(1, nan, 0)));
    EXPECT_EQ(urq::tstar_cache_size(), size);
    char msg[128];
    EXPECT_EQ(urq_check_tstar(1, nan, 0, msg, sizeof msg), 1);
    EXPECT_STREQ(msg, "no zero of D(0, t) was found (t_*), c = nan");
    EXPECT_EQ(urq_default_tau(1, nan, 0), 1.0);
}

TEST(Tstar, CheckAndDefaultTau) {
    char msg[64] = "untouched";
    const long before = urq::tstar_evaluations();
    EXPECT_EQ(urq_check_tstar(1, 0.0, 0, msg, sizeof msg), 0);
    EXPECT_EQ(urq_check_tstar(3, -5.0, 0, msg, sizeof msg), 0);
    EXPECT_EQ(urq::tstar_evaluations(), before); // c <= 0 with a fixed start needs no t_*
    EXPECT_EQ(urq_check_tstar(1, 1.0, 0, msg, sizeof msg), 0);
    EXPECT_EQ(urq_check_tstar(1, -2.0, 1, msg, sizeof msg), 0);
    EXPECT_STREQ(msg, "untouched");
    EXPECT_EQ(urq_default_tau(1, -5.0, 0), 1.0);
    EXPECT_EQ(urq_default_tau(1, 1.0, 0), urq_tstar(1, 1.0, 0) / 2.0);
    EXPECT_EQ(urq_default_tau(1, -2.0, 1), std::fmin(urq_tstar(1, -2.0, 1) / 2.0, 1.0));
}

TEST(Tstar, ConcurrentCallersAgreeWithSerialAnswers) {
    // eight threads ask for the same twelve new cases in different orders; every answer equals the serial one
    // (the search is deterministic, so a duplicated search stores the same value)
    const int nc = 12, nt = 8;
    std::vector<double> got(nc * nt);
    std::vector<std::thread> th;
    for (int i = 0; i < nt; ++i)
        th.emplace_back([&, i] {
            for (int j = 0; j < nc; ++j) {
                const int k = (j + 5 * i) % nc;
                got[i * nc + k] = urq_tstar(1 + k % 3, 0.05 + 0.01 * k, 0);
            }
        });
    for (auto &t : th) t.join();
    for (int k = 0; k < nc; ++k) {
        const double serial = urq_tstar(1 + k % 3, 0.05 + 0.01 * k, 0);
        for (int i = 0; i < nt; ++i) EXPECT_EQ(got[i * nc + k], serial) << k;
    }
}

TEST(Tstar, CacheHolds256Entries) {
    // fill the remaining slots with distinct model-1 cases (cheap searches), then one more
    int size = urq::tstar_cache_size();
    double c = 0.001;
    while (size < 256) {
        urq_tstar(1, c, 0);
        c += 0.001;
        size = urq::tstar_cache_size();
    }
    ASSERT_EQ(size, 256);
    const double cn = 1.0 + 1.0 / 3.0;
    const double a = urq_tstar(1, cn, 0);
    EXPECT_EQ(urq::tstar_cache_size(), 256);
    const long before = urq::tstar_evaluations();
    const double b = urq_tstar(1, cn, 0);
    EXPECT_GT(urq::tstar_evaluations(), before); // not remembered: searched again
    EXPECT_EQ(a, b);
    // the answer is right: mu·coth(mu) = c at the zero, mu real for c > 1
    urq_girs g;
    urq_girsanov(1, cn, cplx(a, 0.0), &g);
    EXPECT_NEAR(g.coth_c.real(), 0.0, 1e-13);
    // entries stored earlier are still answered from the cache
    const double first = urq_tstar(1, 0.001, 0);
    const long mid = urq::tstar_evaluations();
    EXPECT_EQ(urq_tstar(1, 0.001, 0), first);
    EXPECT_EQ(urq::tstar_evaluations(), mid);
}

} // namespace
