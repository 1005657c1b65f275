// The Girsanov record: 40-digit reference values of every field (fixtures/transform_girs.txt, made by
// fixtures/gen_transform_fixtures.py from the defining closed forms), agreement of the series and exponential
// branches across |mu| = 1, the values at mu = 0, the record's quadratic against the determinant it
// stands for, and the exact structural facts (q2 = −1 for model 2, q1 = q2 = 0 for model 4, real fields).
#include "transform/transform.h"
#include "urquel.h"

#include <gtest/gtest.h>

#include "fixture.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using cplx = std::complex<double>;
const double kPi = 3.14159265358979323846;

// |a − b| relative to |b|, the imaginary parts of logarithms compared modulo 2·pi
double rel(cplx a, cplx b) { return std::abs(a - b) / std::fmax(std::abs(b), 1e-300); }
double log_err(cplx a, cplx b) {
    double di = std::remainder(a.imag() - b.imag(), 2.0 * kPi);
    return std::abs(cplx(a.real() - b.real(), di)) / std::fmax(1.0, std::abs(b));
}

struct Row {
    int model;
    double c;
    cplx t;
    cplx f[10]; // mu mu_c coth_c lsinh lcosh det_m det_n q0 q1 q2
};

std::vector<Row> read_rows() {
    std::vector<Row> rows;
    for (const std::string &line : fixture_lines("transform_girs.txt")) {
        std::istringstream s(line);
        Row r;
        double a, b;
        s >> r.model >> r.c >> a >> b;
        r.t = cplx(a, b);
        for (auto &f : r.f) {
            s >> a >> b;
            f = cplx(a, b);
        }
        rows.push_back(r);
    }
    return rows;
}

cplx field(const urq_girs &g, int i) {
    const cplx v[10] = {g.mu, g.mu_c, g.coth_c, g.lsinh, g.lcosh, g.det_m, g.det_n, g.q0, g.q1, g.q2};
    return v[i];
}

const char *kNames[10] = {"mu", "mu_c", "coth_c", "lsinh", "lcosh", "det_m", "det_n", "q0", "q1", "q2"};

TEST(Girsanov, FieldsMatch40DigitReference) {
    const std::vector<Row> rows = read_rows();
    ASSERT_EQ(rows.size(), 96u);
    // The scalar fields are within a few ulps. det M of the 3×3 Hankel matrix is ~1e-4 of the products of its
    // entries, det N = det(I − K·M) with K ~ 24t cancels similarly, and q0 of model 3 passes through M⁻¹:
    // three to four digits lost there are inherent in the matrix representation (measured worst 6e-13).
    // q1 and q2 are the closed forms in c they reduce to: to rounding.
    const double tol[10] = {1e-15, 1e-15, 1e-14, 1e-15, 1e-15, 1e-12, 2e-12, 2e-12, 1e-15, 1e-15};
    double worst[10] = {0};
    const Row *worst_row[10] = {nullptr};
    for (const Row &r : rows) {
        urq_girs g;
        urq_girsanov(r.model, r.c, r.t, &g);
        for (int i = 0; i < 10; ++i) {
            if (r.model == 1 && i >= 5) continue;
            if (r.model == 4 && i >= 8) continue;
            double e;
            if (i == 3 || i == 4)
                e = log_err(field(g, i), r.f[i]);
            else if (i == 8) // q1 vanishes at c = 0: measured on the scale sqrt|q0·q2| of the quadratic
                e = std::abs(g.q1 - r.f[8]) / std::sqrt(std::abs(r.f[7] * r.f[9]));
            else
                e = rel(field(g, i), r.f[i]);
            if (!(e <= worst[i])) {
                worst[i] = e;
                worst_row[i] = &r;
            }
        }
    }
    for (int i = 0; i < 10; ++i) {
        ASSERT_NE(worst_row[i], nullptr);
        const Row &r = *worst_row[i];
        EXPECT_LE(worst[i], tol[i]) << kNames[i] << ": worst row model " << r.model << " c " << r.c << " t "
                                    << r.t;
        std::printf("%-7s worst relative error %.2e (model %d, c %g, t (%g, %g))\n", kNames[i], worst[i],
                    r.model, r.c, r.t.real(), r.t.imag());
    }
}

// Field values at mu = r·e^(i·phi), extrapolated quadratically to r = 1 from one side: f(1) ≈ 3f(1 ± d) −
// 3f(1 ± 2d) + f(1 ± 3d), with the error d³·f''' ~ 1e-18 at d = 1e-6.
struct Fields {
    cplx v[26];
};
Fields fields_at(int model, double c, cplx mu) {
    urq_girs g;
    urq_girsanov(model, c, (c * c - mu * mu) / 2.0, &g);
    Fields f;
    const cplx a[8] = {g.coth_c, g.lsinh, g.lcosh, g.det_m, g.det_n, g.q0, g.q1, g.q2};
    for (int i = 0; i < 8; ++i) f.v[i] = a[i];
    for (int i = 0; i < 9; ++i) {
        f.v[8 + i] = g.mmat[i];
        f.v[17 + i] = g.nmat[i];
    }
    return f;
}

TEST(Girsanov, SeriesAndExponentialBranchesAgreeAtUnitMu) {
    // Fields that each branch computes itself (coth_c, lsinh, lcosh, h0..h4 in M) are compared at 1e-14; the
    // fields formed from them by the same matrix code (det M, det N, q0, q1, q2, N) inherit the branch
    // difference times their condition (~1e3 for model 3, see FieldsMatch40DigitReference) and the
    // extrapolation's factor 7 on rounding, hence 1e-11.
    double worst[2] = {0.0, 0.0};
    std::string where[2];
    const double d = 1e-6;
    for (int model = 1; model <= 4; ++model)
        for (double c : {-1.5, 0.0, 0.4, 2.5})
            for (int k = 0; k <= 12; ++k) {
                const double phi = -kPi / 2 + kPi * k / 12.0;
                const cplx e = std::polar(1.0, phi);
                Fields in[3], out[3];
                for (int j = 0; j < 3; ++j) {
                    in[j] = fields_at(model, c, e * (1.0 - (j + 1) * d));
                    out[j] = fields_at(model, c, e * (1.0 + (j + 1) * d));
                }
                const int nf = model == 1 ? 3 : 26;
                for (int i = 0; i < nf; ++i) {
                    // model 2 stores 2×2 matrices: entries 4..8 of M and N are unused
                    if (model == 2 && ((i >= 12 && i < 17) || i >= 21)) continue;
                    const cplx a = 3.0 * in[0].v[i] - 3.0 * in[1].v[i] + in[2].v[i];
                    const cplx b = 3.0 * out[0].v[i] - 3.0 * out[1].v[i] + out[2].v[i];
                    // scale: the field's size, at least 1 for the logarithms (absolute there), and for q1
                    // (which vanishes at c = 0) the scale sqrt|q0·q2| of the quadratic
                    double scale = std::fmax(std::abs(b), (i == 1 || i == 2) ? 1.0 : 1e-300);
                    if (i == 6) scale = std::sqrt(std::abs(out[0].v[5] * out[0].v[7]));
                    const double err = std::abs(a - b) / scale;
                    const int grp = (i < 3 || (i >= 8 && i < 17)) ? 0 : 1;
                    if (err > worst[grp]) {
                        worst[grp] = err;
                        where[grp] = "model " + std::to_string(model) + " c " + std::to_string(c) + " phi " +
                                     std::to_string(phi) + " field " + std::to_string(i);
                    }
                }
            }
    std::printf("branch agreement at |mu| = 1: own fields %.2e (%s), matrix fields %.2e (%s)\n", worst[0],
                where[0].c_str(), worst[1], where[1].c_str());
    EXPECT_LE(worst[0], 1e-14) << where[0];
    EXPECT_LE(worst[1], 1e-11) << where[1];
}

TEST(Girsanov, ValuesAtZeroMu) {
    for (double c : {-2.0, 0.0, 0.7, 3.0}) {
        urq_girs g;
        urq_girsanov(3, c, cplx(c * c / 2.0, 0.0), &g);
        const double h[5] = {1.0, 0.5, 1.0 / 3.0, 5.0 / 24.0, 2.0 / 15.0};
        EXPECT_NEAR(std::abs(g.mu), 0.0, 1e-300);
        EXPECT_NEAR(std::abs(g.mmat[0] - h[0]), 0.0, 1e-16);
        EXPECT_NEAR(std::abs(g.mmat[1] - h[1]), 0.0, 1e-16);
        EXPECT_NEAR(std::abs(g.mmat[2] - h[2]), 0.0, 1e-16);
        EXPECT_NEAR(std::abs(g.mmat[5] - h[3]), 0.0, 1e-16);
        EXPECT_NEAR(std::abs(g.mmat[8] - h[4]), 0.0, 1e-16);
        EXPECT_EQ(g.lsinh, cplx(0.0, 0.0));
        EXPECT_EQ(g.lcosh, cplx(0.0, 0.0));
        EXPECT_NEAR(std::abs(g.coth_c - (1.0 - c)), 0.0, 1e-15);
    }
}

TEST(Girsanov, RecordQuadraticIsTheDeterminant) {
    // det(N − uPM) formed from the matrices equals det M·(q0 − q1·u + q2·u²) from the traces
    double worst = 0.0;
    for (int model : {2, 3})
        for (double c : {-4.0, 0.5, 3.0})
            for (cplx t : {cplx(0.3, 0.1), cplx(-2.0, 6.0), cplx(1.0, -25.0)})
                for (cplx u : {cplx(0.4, 0.0), cplx(-1.2, 0.7), cplx(2.0, -3.0)}) {
                    urq_girs g;
                    const cplx d = urq_girs_detu(model, c, u, t, &g);
                    const cplx q = g.det_m * (g.q0 - g.q1 * u + g.q2 * u * u);
                    worst = std::fmax(worst, rel(q, d));
                    if (model == 2) {
                        EXPECT_EQ(g.q2, cplx(-1.0, 0.0));
                    }
                }
    // model 3's q1, q2 pass through M⁻¹ (condition ~1e4 near mu = 0)
    EXPECT_LE(worst, 1e-11);
}

TEST(Girsanov, StructuralFacts) {
    urq_girs g;
    urq_girsanov(4, -3.0, cplx(0.5, 2.0), &g);
    EXPECT_EQ(g.q1, cplx(0.0, 0.0));
    EXPECT_EQ(g.q2, cplx(0.0, 0.0));
    EXPECT_EQ(g.dim, 3);
    urq_girsanov(2, -3.0, cplx(0.5, 2.0), &g);
    EXPECT_EQ(g.dim, 2);
    // model 1, real t below c²/2: the bracket and both logarithms are real
    for (double t : {0.1, 2.0, 4.4}) {
        urq_girsanov(1, -3.0, cplx(t, 0.0), &g);
        EXPECT_EQ(g.dim, 1);
        EXPECT_EQ(g.coth_c.imag(), 0.0);
        EXPECT_EQ(g.lsinh.imag(), 0.0);
        EXPECT_EQ(g.lcosh.imag(), 0.0);
    }
}

TEST(Girsanov, MuMinusCKeepsRelativeAccuracyForPositiveC) {
    // mu − c = −2t/(mu + c); the reference uses the series −t/c − t²/(2c³) (next term ~t³/c⁵)
    for (double c : {0.5, 3.0})
        for (double t : {1e-12, 1e-8}) {
            urq_girs g;
            urq_girsanov(1, c, cplx(t, 0.0), &g);
            const double ref = -t / c - t * t / (2 * c * c * c);
            EXPECT_NEAR(g.mu_c.real() / ref, 1.0, 1e-15) << "c " << c << " t " << t;
        }
}

TEST(Girsanov, LargeNegativeTNeitherOverflows) {
    urq_girs g;
    urq_girsanov(3, -1.0, cplx(-1e6, 0.0), &g);
    const double mu = std::sqrt(1.0 + 2e6);
    EXPECT_NEAR(g.lcosh.real(), mu - std::log(2.0), 1e-9);
    EXPECT_NEAR(g.lsinh.real(), mu - std::log(2.0 * mu), 1e-9);
    EXPECT_TRUE(std::isfinite(std::abs(g.det_n)));
    EXPECT_TRUE(std::isfinite(std::abs(g.q1)));
}

TEST(Girsanov, GlsWeightAndItsConstants) {
    const double lam = urq_lam_gls(-13.5);
    EXPECT_DOUBLE_EQ(lam, 14.5 / 75.25);
    // the model-4 drift constants and (1 − lambda)², as printed to 16 digits
    EXPECT_NEAR(2 * lam * lam / 3, 0.024753222002700487, 1e-17);
    EXPECT_NEAR(-2 * lam * lam, -0.07425966600810147, 1e-16);
    EXPECT_NEAR(-6 * (1 - lam * lam), -5.777221001975696, 1e-14);
    EXPECT_NEAR((1 - lam) * (1 - lam), 0.6517477732033862, 1e-16);
    EXPECT_DOUBLE_EQ(urq_lam_gls(0.0), 1.0);
}

TEST(Girsanov, Adjugate3) {
    const cplx m[9] = {cplx(2, 1), 3, cplx(0, -1), 1, cplx(4, 2), 5, cplx(-1, 0.5), 2, 6};
    cplx adj[9], det;
    urq_adj3(m, adj, &det);
    // m·adj = det·I
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            cplx s = 0.0;
            for (int k = 0; k < 3; ++k) s += m[3 * i + k] * adj[3 * k + j];
            EXPECT_NEAR(std::abs(s - (i == j ? det : 0.0)), 0.0, 1e-13);
        }
}

} // namespace

namespace {

// q0 = det(M⁻¹ − K) of models 2–3 far out in t, where M⁻¹ grows like mu⁴ and its difference with K cancels
// (the matrix form had lost 1e-10 of q0 at t = −1e6), against 60-digit evaluations of the matrix form from
// the closed forms of h0..h4 (mpmath). Rows at Re mu = 39.7 take the matrix form, which loses some
// eps·|t| there (1e-12: measured 3e-13 at t = −1e3); rows beyond Re mu = 40 the rational form of det X,
// a few roundings of its ten terms (2e-15). The product q0·det M is det N in the same branch.
TEST(Girsanov, FarDeterminantsOfModels2And3KeepFullAccuracy) {
    struct Case {
        int model;
        double c;
        cplx t, q0;
        double tol;
    };
    const Case cases[] = {
        {2, 0, {-790.0, 0.0}, {1663.7103526007000727, 0.0}, 1e-12},
        {2, 0, {-810.0, 0.0}, {1704.707601762244885, 0.0}, 2e-15},
        {2, -20, {-590.0, 0.0}, {27658.795430425425091, 0.0}, 1e-12},
        {2, -20, {-610.0, 0.0}, {27919.464532230874044, 0.0}, 2e-15},
        {3, 0, {-790.0, 0.0}, {265593.1637899287922, 0.0}, 1e-12},
        {3, 0, {-810.0, 0.0}, {271781.61375359285823, 0.0}, 2e-15},
        {3, -20, {-590.0, 0.0}, {198883581.04382553614, 0.0}, 1e-12},
        {3, -20, {-610.0, 0.0}, {201193837.95765672578, 0.0}, 2e-15},
        {2, 0, {-1e6, 0.0}, {2002832.4327896117693, 0.0}, 2e-15},
        {2, 0, {-1e6, 3e5}, {2002863.3974838840807, -600419.66883007148782}, 2e-15},
        {2, -5, {-1e4, 0.0}, {25435.561988321589592, 0.0}, 2e-15},
        {2, -5, {-2e3, 4e4}, {11787.688091642256386, -87216.001163695233777}, 2e-15},
        {2, -20, {-1e6, 0.0}, {2634029.5850633688741, 0.0}, 2e-15},
        {3, 0, {-1e4, 0.0}, {3005718.4007708736589, 0.0}, 2e-15},
        {3, 0, {-1e6, 0.0}, {289225343.85954139899, 0.0}, 2e-15},
        {3, 0, {-1e6, 3e5}, {289238720.45202281407, -86581296.238085260506}, 2e-15},
        {3, -5, {-1e6, 0.0}, {4176704486.4846561777, 0.0}, 2e-15},
        {3, -5, {-2e3, 4e4}, {15507344.025662434807, -171805663.70738057926}, 2e-15},
        {3, -20, {-1e4, 0.0}, {911436180.528581809, 0.0}, 2e-15},
        {3, -20, {-1e6, 3e5}, {48595298684.069934877, -13934413872.526224387}, 2e-15},
    };
    for (const Case &k : cases) {
        urq_girs g;
        urq_girsanov(k.model, k.c, k.t, &g);
        EXPECT_LE(rel(g.q0, k.q0), k.tol) << "model " << k.model << " c " << k.c << " t " << k.t;
        EXPECT_LE(rel(g.det_n, g.q0 * g.det_m), 1e-15) << "model " << k.model << " c " << k.c << " t " << k.t;
    }
}

}  // namespace
