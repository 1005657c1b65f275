// K0x(z) = e^z·K0(z) against mpmath at 45 digits on 702 fixed points covering every region, every region
// border, cell borders and corners of both tables, both half-planes, both sides of the cut, large |z| up to
// 1e300 and the switches between the points of the arctangent grid that gives arg z in the series
// (fixtures/k0_points.txt, made by fixtures/gen_special_fixtures.py), and the identities of K0: conjugate
// symmetry, real values on the positive axis, continuity across the borders of the regions and cells.
#include "urquel.h"

#include <gtest/gtest.h>

#include "fixture.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

typedef std::complex<double> cd;
const double kEps = 2.220446049250313e-16;

struct Row {
    cd z, ref;
    std::string region;
};

std::vector<Row> read_rows() {
    std::vector<Row> rows;
    for (const std::string &line : fixture_lines("k0_points.txt")) {
        std::istringstream s(line);
        std::string a, b, c, d, reg;
        s >> a >> b >> c >> d >> reg;
        rows.push_back({cd(std::strtod(a.c_str(), nullptr), std::strtod(b.c_str(), nullptr)),
                        cd(std::strtod(c.c_str(), nullptr), std::strtod(d.c_str(), nullptr)), reg});
    }
    return rows;
}

// Pass rules per region, relative to |K0x|, with the reason for each:
//  - series and asymptotic series in the right half-plane, and K0F: 4 ulp (a few roundings; measured <= 2.4,
//    the series at the switches of its arctangent grid included);
//  - K0C for |z| >= 3: 4 ulp; K0C near rho = 2 (|z| < 3): 64 ulp — 13 Taylor terms at |d|/|z_c| <= 0.09
//    leave the tail (|d|/|z_c|)^13/13 of the logarithm's part of K0, ~1e-14 at the cell corners near rho = 2
//    (measured 50 ulp at z = 1.5 + 1.5i);
//  - left half-plane series (rho <= 12): 2e-11 — near the imaginary axis the terms reach ~1e5·|K0|, so
//    the sum keeps ~1e5 rounding errors (measured 2.6e-12 at z = −1e-10 − 11.9i);
//  - left half-plane asymptotic series (rho > 12): 6e-11 — near the negative axis the series omits the
//    term of relative size e^(−2·rho) (3.8e-11 at rho = 12) that the cut switches on (measured 4.4e-11).
double tolerance(const Row &r) {
    if (r.region == "series_left") return 2e-11;
    if (r.region == "asym_left") return 6e-11;
    if (r.region == "table_K0C" && std::abs(r.z) < 3.0) return 64 * kEps;
    return 4 * kEps;
}

TEST(K0x, MatchesMpmathInEveryRegion) {
    const std::vector<Row> rows = read_rows();
    ASSERT_GT(rows.size(), 400u);
    struct Worst {
        double err = 0.0, ratio = 0.0;
        const Row *row = nullptr;
        int count = 0;
    };
    std::map<std::string, Worst> worst;
    for (const Row &r : rows) {
        const cd v = urq_k0scaled(r.z);
        const double err = std::abs(v - r.ref) / std::abs(r.ref);
        Worst &w = worst[r.region == "table_K0C" && std::abs(r.z) < 3.0 ? "table_K0C (|z| < 3)" : r.region];
        ++w.count;
        w.err = std::max(w.err, err);
        if (err / tolerance(r) >= w.ratio) w.ratio = err / tolerance(r), w.row = &r;
    }
    EXPECT_EQ(worst.size(), 7u);
    for (const auto &kv : worst) {
        const Worst &w = kv.second;
        std::printf("K0x %-20s %3d points, largest relative error %.3g (%.1f ulp)\n", kv.first.c_str(), w.count,
                    w.err, w.err / kEps);
        EXPECT_LE(w.ratio, 1.0) << kv.first << ": worst row z = " << w.row->z << " ref " << w.row->ref << " got "
                                << urq_k0scaled(w.row->z);
    }
}

TEST(K0x, ContinuousAcrossRegionBorders) {
    // The two methods on either side of rho = 1, 2, 25 (right) and 12 (left) agree at the border, on a
    // sweep of angles. Tolerance: the sum of the two sides' pass rules.
    struct Border {
        double rho, a0, a1, tol;
    };
    const double hp = 1.5707963267948966;
    const Border borders[] = {{1.0, -hp, hp, 8 * kEps},
                              {2.0, -hp, hp, 68 * kEps},
                              {25.0, -hp, hp, 8 * kEps},
                              {12.0, hp + 1e-9, 3 * hp, 8e-11}};
    for (const Border &b : borders) {
        double worst = 0.0, worst_ang = 0.0;
        for (int k = 0; k <= 64; ++k) {
            const double ang = b.a0 + (b.a1 - b.a0) * k / 64.0;
            if (std::fabs(std::fabs(ang) - 3.141592653589793) < 1e-12) continue;  // the cut itself
            const cd u(std::cos(ang), std::sin(ang));
            const cd lo = urq_k0scaled(b.rho * (1 - 4 * kEps) * u), hi = urq_k0scaled(b.rho * (1 + 4 * kEps) * u);
            const double d = std::abs(hi - lo) / std::abs(hi);
            if (d > worst) worst = d, worst_ang = ang;
        }
        EXPECT_LE(worst, b.tol) << "rho = " << b.rho << ", worst angle " << worst_ang;
    }
}

TEST(K0x, ContinuousAcrossCellBorders) {
    // Lines Re z = i·h and Im z = j·h inside each table, crossed at many points: the neighbouring cells'
    // Taylor sums agree. Tolerance: twice the table's pass rule (8 ulp for K0F, 128 for K0C near rho = 2).
    struct Table {
        double h, rlo, rhi, tol;
    };
    const Table tables[] = {{0.125, 1.0, 2.0, 8 * kEps}, {0.25, 2.0, 25.0, 128 * kEps}};
    const double tiny = 1e-13;
    for (const Table &t : tables) {
        double worst = 0.0;
        cd worst_z;
        const int lines = static_cast<int>(t.rhi / t.h);
        for (int l = 1; l < lines; ++l)
            for (int m = 0; m < 2 * lines; ++m) {
                const double along = (m + 0.37) * t.h * 0.5;
                for (int dir = 0; dir < 2; ++dir) {
                    const cd z = dir == 0 ? cd(l * t.h, along) : cd(along, l * t.h);
                    const double r = std::abs(z);
                    if (r < t.rlo + 1e-9 || r > t.rhi - 1e-9) continue;
                    const cd dz = dir == 0 ? cd(tiny, 0.0) : cd(0.0, tiny);
                    const cd a = urq_k0scaled(z - dz), b = urq_k0scaled(z + dz);
                    // Remove the change of K0x over the step 2·tiny (|K0x'| <= |K0x|·(1 + 1/|z|)).
                    const double d = std::abs(b - a) / std::abs(a) - 2 * tiny * (1 + 1 / r);
                    if (d > worst) worst = d, worst_z = z;
                }
            }
        EXPECT_LE(worst, t.tol) << "side " << t.h << ", worst crossing at z = " << worst_z;
    }
}

TEST(K0x, ConjugateSymmetryOffTheCut) {
    // K0(conj z) = conj K0(z); every branch is built so that this holds exactly.
    int bad = 0;
    cd first_bad;
    for (int i = 0; i < 400; ++i) {
        const double rho = 0.05 + 0.2 * i;
        const double ang = -3.0 + 6.0 * std::fmod(i * 0.6180339887498949, 1.0);
        const cd z = std::polar(rho, ang);
        const cd a = urq_k0scaled(std::conj(z)), b = std::conj(urq_k0scaled(z));
        if (!(a == b) && bad++ == 0) first_bad = z;
    }
    EXPECT_EQ(bad, 0) << "first z: " << first_bad;
}

TEST(K0x, RealOnThePositiveAxis) {
    for (double x : {1e-300, 1e-8, 0.3, 1.0, 1.7, 2.0, 2.2, 7.125, 24.9, 25.0, 80.0, 1e10}) {
        const cd v = urq_k0scaled(cd(x, 0.0));
        EXPECT_EQ(v.imag(), 0.0) << x;
        EXPECT_GT(v.real(), 0.0) << x;
    }
    // e·K0(1) = 1.144463079806895014699041 (mpmath); 2 ulp.
    EXPECT_NEAR(urq_k0scaled(cd(1.0, 0.0)).real(), 1.144463079806895, 2 * 1.1444630798 * kEps);
}

TEST(K0x, SpecialArguments) {
    const cd zero = urq_k0scaled(cd(0.0, 0.0));
    EXPECT_TRUE(std::isinf(zero.real()) && zero.real() > 0) << zero;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (cd z : {cd(nan, 0.0), cd(0.0, nan), cd(-3.0, nan), cd(nan, nan), cd(30.0, nan)}) {
        const cd v = urq_k0scaled(z);
        EXPECT_TRUE(std::isnan(v.real()) || std::isnan(v.imag())) << z;
    }
    // K0x(z) -> sqrt(pi/(2z)) -> 0 as |z| -> infinity.
    EXPECT_EQ(urq_k0scaled(cd(std::numeric_limits<double>::infinity(), 0.0)), cd(0.0, 0.0));
    // The pointer form writes the same value and returns its place.
    const cd z(0.7, -1.9);
    cd out;
    EXPECT_EQ(urq_k0x(&out, &z), &out);
    EXPECT_EQ(out, urq_k0scaled(z));
}

TEST(K0x, TablesHaveTheDeclaredShape) {
    EXPECT_EQ(K0F_CELLS, 256);
    EXPECT_EQ(K0F_N, 15);
    EXPECT_EQ(K0C_CELLS, 10000);
    EXPECT_EQ(K0C_N, 13);
    EXPECT_EQ(sizeof(K0F) / sizeof(double), static_cast<size_t>(K0F_CELLS * K0F_N * 2));
    EXPECT_EQ(sizeof(K0C) / sizeof(double), static_cast<size_t>(K0C_CELLS * K0C_N * 2));
    // a_0 = 1, a_1 = −1/8, a_20 = 36468400807.06556 (the exact rational, rounded once), then zeros.
    EXPECT_EQ(K0A[0], 1.0);
    EXPECT_EQ(K0A[1], -0.125);
    EXPECT_EQ(K0A[2], 0.0703125);
    EXPECT_NEAR(K0A[20], 36468400807.06556, 1e-5);
    EXPECT_EQ(K0A[21], 0.0);
    EXPECT_EQ(K0A[23], 0.0);
}

}  // namespace
