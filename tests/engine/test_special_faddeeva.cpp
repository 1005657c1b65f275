// The engine's own w(z) = exp(−z²)·erfc(−i·z) and erf(z), region by region: against mpmath at the exact
// double arguments (fixtures/faddeeva_points.txt, written by fixtures/gen_faddeeva_points.py: every region
// of src/special/faddeeva.cpp, the borders between them, the axes, both half-planes, large |z|), against
// libcerf on a dense grid, and the values at infinities and NaN.
#include "urquel.h"

#include <gtest/gtest.h>

#include "cerf_reference.h"
#include "fixture.h"
#include "special/special.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <algorithm>
#include <map>
#include <sstream>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

typedef std::complex<double> cd;
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

cd engine_w(cd z) {
    cd r;
    return *urq_faddw(&r, &z);
}
cd engine_erf(cd z) {
    cd r;
    return *urq_erf(&r, &z);
}
cd cerf_w(cd z) {
    double a, b;
    ref_cerf_w(z.real(), z.imag(), &a, &b);
    return cd(a, b);
}
cd cerf_erf(cd z) {
    double a, b;
    ref_cerf_erf(z.real(), z.imag(), &a, &b);
    return cd(a, b);
}

// The scale an error is measured on. w: |w|, except below the real axis, where w(z) = 2·exp(−z²) − w(−z)
// for every method and the zeros of w make |w| meaningless: there max(|w|, 2·|exp(−z²)|). erf: |erf|, except
// for |z| >= 1/2, where erf = 1 − exp(−z²)·w(i·z) and the complex zeros of erf sit: max(|erf|, |1 − erf|).
double w_scale(cd z, cd ref) {
    if (z.imag() >= 0.0) return std::abs(ref);
    return std::max(std::abs(ref), 2.0 * std::exp(z.imag() * z.imag() - z.real() * z.real()));
}
double erf_scale(cd z, cd ref) {
    if (std::abs(z) < 0.5) return std::abs(ref);
    return std::max(std::abs(ref), std::abs(1.0 - ref));
}

struct Row {
    std::string region;
    cd z, w, e;
    bool erf_finite;
};

std::vector<Row> read_points() {
    std::vector<Row> rows;
    for (const std::string &line : fixture_lines("faddeeva_points.txt")) {
        std::istringstream s(line);
        std::string f[7];
        for (auto &x : f) s >> x;
        Row r;
        r.region = f[0];
        r.z = cd(std::strtod(f[1].c_str(), nullptr), std::strtod(f[2].c_str(), nullptr));
        r.w = cd(std::strtod(f[3].c_str(), nullptr), std::strtod(f[4].c_str(), nullptr));
        r.erf_finite = f[5] != "inf";
        r.e = r.erf_finite ? cd(std::strtod(f[5].c_str(), nullptr), std::strtod(f[6].c_str(), nullptr)) : cd();
        rows.push_back(r);
    }
    return rows;
}

struct Worst {
    double engine_w = 0, engine_e = 0, cerf_w = 0, cerf_e = 0;
    cd at_w, at_e;
    int n = 0;
};

TEST(FaddeevaRegions, MatchMpmathInEveryRegion) {
    // Pass rule: 2e-15 (9 ulp) on the scale above in every region, for w and for erf. Measured worst of the
    // engine: 4.4e-16 (w, cf_far) and 4.2e-16 (erf, cf_near); libcerf's on the same points, printed beside,
    // reaches 5.4e-14 (w) and 5.5e-14 (erf), mostly where it rounds x² − y² and 2xy in exp(−z²). Full
    // double precision is a few ulp, and the rule sits just above it, so a wrong coefficient, depth or
    // border shows.
    const std::vector<Row> rows = read_points();
    ASSERT_GE(rows.size(), 1000u);
    std::map<std::string, Worst> by_region;
    for (const Row &r : rows) {
        Worst &wst = by_region[r.region];
        ++wst.n;
        if (std::isfinite(r.w.real()) && std::isfinite(r.w.imag())) {
            const double s = w_scale(r.z, r.w);
            const double e1 = std::abs(engine_w(r.z) - r.w) / s, e2 = std::abs(cerf_w(r.z) - r.w) / s;
            if (!(e1 <= wst.engine_w)) wst.engine_w = e1, wst.at_w = r.z;
            wst.cerf_w = std::max(wst.cerf_w, e2);
        }
        if (r.erf_finite) {
            const double s = erf_scale(r.z, r.e);
            const double e1 = std::abs(engine_erf(r.z) - r.e) / s, e2 = std::abs(cerf_erf(r.z) - r.e) / s;
            if (!(e1 <= wst.engine_e)) wst.engine_e = e1, wst.at_e = r.z;
            wst.cerf_e = std::max(wst.cerf_e, e2);
        }
    }
    std::printf("%-14s %5s %10s %10s %10s %10s\n", "region", "n", "w", "w libcerf", "erf", "erf libcerf");
    for (const auto &kv : by_region) {
        const Worst &w = kv.second;
        std::printf("%-14s %5d %10.2e %10.2e %10.2e %10.2e\n", kv.first.c_str(), w.n, w.engine_w, w.cerf_w,
                    w.engine_e, w.cerf_e);
        EXPECT_LE(w.engine_w, 2e-15) << kv.first << ": w worst at z = " << w.at_w;
        EXPECT_LE(w.engine_e, 2e-15) << kv.first << ": erf worst at z = " << w.at_e;
    }
}

TEST(FaddeevaRegions, AgreeWithLibcerfOnADenseGrid) {
    // Every region and border at a density the fixture cannot afford: a 161 × 161 grid on [−20, 20]² (step
    // 1/4, on the cell borders, the table edges x = ±7, y = ±6, the axes) shifted by 1e-9 and not, and 60
    // radii from 0.01 to 1e12 at 24 angles (steps of pi/12). Rule 3e-14 on the scales of
    // MatchMpmathInEveryRegion: libcerf's own error reaches 1.5e-14 in the upper half-plane (at z = −7.25 +
    // 1e-9·i, where mpmath sides with the engine to 2e-16), and the rule leaves room for that, not for a
    // wrong region.
    // Where exp(−z²) enters (w below the real axis, erf off the real axis) libcerf forms it from the rounded
    // x² − y² and 2xy, which costs it up to 2.2e-16·(|x² − y²| + 2|xy|) relative in that term (the engine
    // carries both exactly; mpmath sides with the engine there, see MatchMpmathInEveryRegion); that much
    // more is allowed; where that exceeds 1e-6 libcerf's value has no digits worth comparing and is skipped.
    double worst_w = 0.0, worst_e = 0.0;
    cd at_w, at_e;
    auto check = [&](cd z) {
        const double x = z.real(), y = z.imag();
        const double phase = 2.2e-16 * (std::fabs(x * x - y * y) + 2.0 * std::fabs(x * y));
        if (phase > 1e-6) return;
        const cd rw = cerf_w(z), re = cerf_erf(z);
        if (std::isfinite(rw.real()) && std::isfinite(rw.imag()) && std::abs(rw) < 1e300) {
            const double e = std::abs(engine_w(z) - rw) / w_scale(z, rw) / (1.0 + (y < 0.0 ? phase / 3e-14 : 0.0));
            if (!(e <= worst_w)) worst_w = e, at_w = z;
        }
        if (std::isfinite(re.real()) && std::isfinite(re.imag()) && std::abs(re) < 1e300) {
            const double e = std::abs(engine_erf(z) - re) / erf_scale(z, re) / (1.0 + (y != 0.0 ? phase / 3e-14 : 0.0));
            if (!(e <= worst_e)) worst_e = e, at_e = z;
        }
    };
    for (double shift : {0.0, 1e-9})
        for (int i = -80; i <= 80; ++i)
            for (int j = -80; j <= 80; ++j) check(cd(0.25 * i + shift, 0.25 * j + shift));
    for (int k = 0; k < 60; ++k)
        for (int a = 0; a < 24; ++a) check(std::polar(0.01 * std::pow(1e14, k / 59.0), 0.2617993877991494 * a));
    std::printf("largest difference from libcerf: w %.3g at (%g, %g), erf %.3g at (%g, %g)\n", worst_w,
                at_w.real(), at_w.imag(), worst_e, at_e.real(), at_e.imag());
    EXPECT_LE(worst_w, 3e-14) << at_w;
    EXPECT_LE(worst_e, 3e-14) << at_e;
}

TEST(FaddeevaRegions, ExactValuesOnAxesAndAtInfinity) {
    // Values that hold exactly: w(0) = 1; w(i·y) real; erf real on the real axis and imaginary on the
    // imaginary one; the limits towards infinity; overflow as an infinity; NaN in, NaN out.
    struct Case {
        cd z, w, e;
    };
    const Case cases[] = {
        {cd(0.0, 0.0), cd(1.0, 0.0), cd(0.0, 0.0)},
        {cd(kInf, 0.0), cd(0.0, 0.0), cd(1.0, 0.0)},
        {cd(-kInf, 0.0), cd(0.0, 0.0), cd(-1.0, 0.0)},
        {cd(0.0, kInf), cd(0.0, 0.0), cd(0.0, kInf)},
        {cd(0.0, -kInf), cd(kInf, 0.0), cd(0.0, -kInf)},
        {cd(kInf, 1.0), cd(0.0, 0.0), cd(1.0, 0.0)},
        {cd(-kInf, 1.0), cd(0.0, 0.0), cd(-1.0, 0.0)},
        {cd(0.0, 27.0), cd(engine_w(cd(0.0, 27.0)).real(), 0.0), cd(0.0, kInf)},
        {cd(0.0, -30.0), cd(kInf, 0.0), cd(0.0, -kInf)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(engine_w(c.z), c.w) << "w at " << c.z;
        EXPECT_EQ(engine_erf(c.z), c.e) << "erf at " << c.z;
    }
    for (double y : {0.3, 3.0, 6.5, 40.0, -2.0}) EXPECT_EQ(engine_w(cd(0.0, y)).imag(), 0.0) << y;
    for (double x : {0.3, 0.5, 2.0, 6.5, -1.0}) EXPECT_EQ(engine_erf(cd(x, 0.0)).imag(), 0.0) << x;
    for (double y : {0.3, 0.5, 2.0, 6.5, 26.0, -1.0}) EXPECT_EQ(engine_erf(cd(0.0, y)).real(), 0.0) << y;
    for (const cd &z : {cd(kNaN, 0.0), cd(0.0, kNaN), cd(kNaN, kNaN), cd(3.0, kNaN), cd(kNaN, -kInf)}) {
        const cd w = engine_w(z), e = engine_erf(z);
        EXPECT_TRUE(std::isnan(w.real()) && std::isnan(w.imag())) << z;
        EXPECT_TRUE(std::isnan(e.real()) && std::isnan(e.imag())) << z;
    }
}

TEST(FaddeevaRegions, ErfStripAgreesWithErfToAbsoluteAccuracy) {
    // The table of erf on |Re a| < 6.25, |Im a| < 1.5 against urq_erf (itself within 4.2e-16 of mpmath,
    // MatchMpmathInEveryRegion): a 201 × 61 grid over the strip with step 1/16 (every cell border and cell
    // centre of side 1/4, all four quadrants) shifted by 1e-9 and not, up to the strip's edges. Rule 1e-15 ·
    // max(1, |erf|): the truncation of 2^-56 plus the roundings of a Horner sum of size |erf|; measured worst
    // 4.8e-16. Outside the strip it is urq_erf, bit for bit.
    double worst = 0.0;
    cd at;
    for (double shift : {0.0, 1e-9})
        for (int i = -100; i <= 100; ++i)
            for (int j = -24; j <= 24; ++j) {
                const cd a(0.0625 * i * (1 - 1e-12) + shift, 0.0625 * j * (1 - 1e-12) + shift);
                const cd ref = engine_erf(a);
                const double e = std::abs(urq_erf_strip(a) - ref) / std::max(1.0, std::abs(ref));
                if (!(e <= worst)) worst = e, at = a;
            }
    std::printf("erf strip: largest difference %.3g at (%g, %g)\n", worst, at.real(), at.imag());
    EXPECT_LE(worst, 1e-15) << at;
    for (const cd &a : {cd(6.25, 0.0), cd(-7.0, 1.0), cd(1.0, 1.5), cd(0.5, -2.0), cd(kNaN, 0.0)}) {
        const cd x = urq_erf_strip(a), y = engine_erf(a);
        EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << a;
    }
}

TEST(FaddeevaConcurrency, ThreadsGetTheSerialValuesBitForBit) {
    // The functions keep no state: eight threads sweeping the same points at once (each starting at a
    // different offset, so that they meet in every region) give the serial values bit for bit, and under
    // ThreadSanitizer show no shared write.
    std::vector<cd> pts;
    for (int i = -40; i <= 40; ++i)
        for (int j = -40; j <= 40; ++j) pts.push_back(cd(0.37 * i, 0.29 * j));
    const size_t n = pts.size();
    std::vector<cd> sw(n), se(n);
    for (size_t k = 0; k < n; ++k) sw[k] = engine_w(pts[k]), se[k] = engine_erf(pts[k]);
    const int nthreads = 8;
    std::vector<std::vector<cd>> tw(nthreads, std::vector<cd>(n)), te(nthreads, std::vector<cd>(n));
    std::vector<std::thread> threads;
    for (int t = 0; t < nthreads; ++t)
        threads.emplace_back([&, t] {
            for (size_t m = 0; m < n; ++m) {
                const size_t k = (m + t * n / nthreads) % n;
                tw[t][k] = engine_w(pts[k]);
                te[t][k] = engine_erf(pts[k]);
            }
        });
    for (auto &th : threads) th.join();
    for (int t = 0; t < nthreads; ++t) {
        EXPECT_EQ(std::memcmp(tw[t].data(), sw.data(), n * sizeof(cd)), 0) << "w, thread " << t;
        EXPECT_EQ(std::memcmp(te[t].data(), se.data(), n * sizeof(cd)), 0) << "erf, thread " << t;
    }
}

}  // namespace
