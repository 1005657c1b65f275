// Hostile inputs at the exported entry points of the fixed and stationary start: urq_ncG, urq_ncG_S,
// urq_qpieces and urq_Pkap with NaN, ±Inf, ±0, huge and tiny magnitudes, out-of-range integers (model,
// rule order, the tunable URQ_NLNC), null pointers for every pointer argument. None of them reports a
// failure; each must give a defined value (NaN for what it cannot compute, finite values for ordinary
// arguments), write only its own outputs (guard.h canaries) and return promptly (their loops are bounded
// by the at most 256 nodes of the noncentral rule and the rule orders 1..4096). Inputs come from a fixed
// seed, so every run tries the same ones; each test prints how many it tried.
#include "urquel.h"

#include "guard.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

using cd = std::complex<double>;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const double kBadDoubles[] = {kNaN, kInf, -kInf, 0.0, -0.0, DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN,
                              std::numeric_limits<double>::denorm_min(), 1e300, -1e300, 1e-300, -1e-300,
                              1e154, -1e154, 1e20, -1e20, 709.0, -745.0, 1.0, -1.0, 0.5, -20.0};
const int kBadInts[] = {INT_MIN, -1000, -1, 0, 1, 2, 3, 4, 96, 127, 128, 129, 255, 256, 257, 4096, 4097, INT_MAX};

// A seeded mixture: half the time a value from the lists above, else an ordinary one, so that ordinary and
// hostile arguments meet in every combination.
class Values {
public:
    explicit Values(std::uint64_t seed) : rng_(seed) {}
    double dbl(double lo, double hi) {
        if (rng_() % 2) return kBadDoubles[rng_() % (sizeof kBadDoubles / sizeof kBadDoubles[0])];
        return std::uniform_real_distribution<double>(lo, hi)(rng_);
    }
    cd cplx(double lo, double hi) { return {dbl(lo, hi), dbl(lo, hi)}; }
    int integer(int lo, int hi) {
        if (rng_() % 2) return kBadInts[rng_() % (sizeof kBadInts / sizeof kBadInts[0])];
        return std::uniform_int_distribution<int>(lo, hi)(rng_);
    }
    bool coin() { return rng_() % 2 != 0; }

private:
    std::mt19937_64 rng_;
};

bool finite(cd z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }
bool ordinary(double x, double lim) { return std::isfinite(x) && std::fabs(x) <= lim; }
bool ordinary(cd z, double lim) { return ordinary(z.real(), lim) && ordinary(z.imag(), lim); }
std::string show(cd z) {
    char b[80];
    std::snprintf(b, sizeof b, "(%.17g, %.17g)", z.real(), z.imag());
    return b;
}

struct NlncScope {
    int saved = URQ_NLNC;
    ~NlncScope() { URQ_NLNC = saved; }
};

TEST(HostileStart, NoncentralG) {
    NlncScope keep;
    Values v(20261221);
    long n = 0;
    for (int k = 0; k < 4000; ++k) {
        URQ_NLNC = k % 7 == 0 ? v.integer(1, 128) : 40;
        const cd z = v.cplx(-5, 50), s = v.cplx(-3, 5), p = v.cplx(-20, 20), r = v.cplx(-20, 20);
        const int form = v.integer(0, 1);
        const std::string what = "urq_ncG_S(" + show(z) + ", " + show(s) + ", " + show(p) + ", " + show(r) +
                                 ", " + std::to_string(form) + "), URQ_NLNC " + std::to_string(URQ_NLNC);
        guard::Array<double> ls(1);
        const cd m = urq_ncG_S(z, s, p, r, form, ls.data());
        ASSERT_TRUE(ls.intact()) << what << ": write outside the log scale";
        ASSERT_FALSE(ls.untouched(0)) << what << ": log scale not written";
        const cd g = urq_ncG(z, s, p, r, form);
        const cd m0 = urq_ncG_S(z, s, p, r, form, nullptr);  // the log scale is optional
        EXPECT_TRUE(m0 == m || (std::isnan(m0.real()) && std::isnan(m.real()))) << what << ": null log scale";
        // Every argument ordinary (s away from 0, where the integral diverges): a finite mantissa and log
        // scale whatever the base order; the value itself may overflow.
        if (ordinary(z, 50) && ordinary(s, 5) && std::abs(s) >= 1e-3 && ordinary(p, 20) && ordinary(r, 20)) {
            EXPECT_TRUE(finite(m) && std::isfinite(ls[0])) << what << " = " << show(m) << " e^" << ls[0];
        }
        if (!finite(z) || !finite(s) || !finite(p) || !finite(r)) {
            EXPECT_TRUE(std::isnan(m.real()) && std::isnan(ls[0]) && std::isnan(g.real())) << what;
        }
        n += 3;
    }
    std::printf("[ inputs   ] %-34s %6ld\n", "urq_ncG, urq_ncG_S", n);
}

TEST(HostileStart, NoncentralGWithAbsurdBaseOrder) {
    // URQ_NLNC is a host's tunable: any int gives a defined, finite value for ordinary arguments.
    NlncScope keep;
    for (int nl : kBadInts) {
        URQ_NLNC = nl;
        for (int form : {0, 1}) {
            const cd g = urq_ncG(cd(0.4, 0.1), cd(1.2, -0.2), cd(0.5, 0.3), cd(2.0, -0.4), form);
            EXPECT_TRUE(finite(g)) << "URQ_NLNC " << nl << " form " << form << ": " << show(g);
        }
    }
}

TEST(HostileStart, Qpieces) {
    Values v(20261222);
    long n = 0;
    for (int k = 0; k < 3000; ++k) {
        const int model = v.coin() ? v.integer(2, 3) : v.integer(-5, 5);
        const double c = v.dbl(-50, 5), g = v.coin() ? v.dbl(-3, 3) : 0.0;
        const cd t = v.cplx(-50, 50), p = v.cplx(-5, 5), r = v.cplx(-5, 5);
        const int record = v.integer(0, 1);
        const std::string what = "urq_qpieces(" + std::to_string(model) + ", " + std::to_string(c) + ", " +
                                 show(t) + ", " + std::to_string(g) + ", " + show(p) + ", " + show(r) + ")";
        guard::Array<cd> q0(1), x(1), y(1);
        urq_qpieces(model, c, &t, g, &p, &r, record, q0.data(), x.data(), y.data());
        ASSERT_TRUE(q0.intact() && x.intact() && y.intact()) << what << ": write outside the outputs";
        ASSERT_FALSE(q0.untouched(0) || x.untouched(0) || y.untouched(0)) << what << ": an output not written";
        if (model != 2 && model != 3) {
            EXPECT_TRUE(std::isnan(q0[0].real()) && std::isnan(x[0].real()) && std::isnan(y[0].real())) << what;
        } else if (g == 0.0) {
            EXPECT_TRUE(q0[0] == cd(0.0, 0.0) && x[0] == cd(0.0, 0.0) && y[0] == cd(0.0, 0.0)) << what;
        }
        // null inputs give NaN, null outputs are skipped
        cd a(1, 1), b(1, 1), e(1, 1);
        urq_qpieces(2, -3.0, nullptr, 1.0, &p, &r, record, &a, &b, &e);
        EXPECT_TRUE(std::isnan(a.real()) && std::isnan(b.real()) && std::isnan(e.real()));
        urq_qpieces(3, -3.0, &t, 1.0, nullptr, &r, record, &a, nullptr, nullptr);
        EXPECT_TRUE(std::isnan(a.real()));
        urq_qpieces(3, -3.0, &t, 1.0, &p, nullptr, record, nullptr, &b, nullptr);
        urq_qpieces(model, c, &t, g, &p, &r, record, nullptr, nullptr, nullptr);
        n += 5;
    }
    std::printf("[ inputs   ] %-34s %6ld\n", "urq_qpieces", n);
}

TEST(HostileStart, Pkap) {
    Values v(20261223);
    long n = 0;
    for (int k = 0; k < 3000; ++k) {
        const cd ra = v.cplx(-1, 3), rb = v.cplx(-3, 1), mA = v.cplx(-2, 4), mB = v.cplx(-2, 4);
        const double x = v.dbl(-10, 10);
        const int density = v.integer(0, 1), nc = v.integer(0, 1);
        const int ord = v.coin() ? v.integer(1, 200) : 96;
        const std::string what = "urq_Pkap(" + show(ra) + ", " + show(rb) + ", " + std::to_string(x) + ", " +
                                 std::to_string(density) + ", " + std::to_string(ord) + ", " + std::to_string(nc) +
                                 ", " + show(mA) + ", " + show(mB) + ")";
        guard::Array<cd> out(1);
        urq_Pkap(out.data(), ra, rb.real(), rb.imag(), x, density, ord, nc, mA, mB);
        ASSERT_TRUE(out.intact()) << what << ": write outside the output";
        ASSERT_FALSE(out.untouched(0)) << what << ": output not written";
        if (ord < 1 || ord > 4096) {
            EXPECT_TRUE(std::isnan(out[0].real()) && std::isnan(out[0].imag())) << what;
        }
        // a proper real law (rhoa > 0 > rhob, nonnegative noncentralities): a probability or a density
        if (ord >= 16 && ord <= 4096 && ra.imag() == 0.0 && rb.imag() == 0.0 && mA.imag() == 0.0 &&
            mB.imag() == 0.0 && ordinary(ra, 3) && ra.real() > 1e-3 && ordinary(rb, 3) && rb.real() < -1e-3 &&
            ordinary(mA, 4) && mA.real() >= 0.0 && ordinary(mB, 4) && mB.real() >= 0.0 && ordinary(x, 10)) {
            EXPECT_TRUE(finite(out[0]) && out[0].real() >= -1e-12 && (density || out[0].real() <= 1.0 + 1e-12))
                << what << " = " << show(out[0]);
        }
        urq_Pkap(nullptr, ra, rb.real(), rb.imag(), x, density, ord, nc, mA, mB);  // nowhere to write: nothing
        n += 2;
    }
    std::printf("[ inputs   ] %-34s %6ld\n", "urq_Pkap", n);
}

}  // namespace
