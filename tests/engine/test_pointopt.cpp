// Point-optimal statistics: urq_lincdf (P(A − a·B < b) in cases DK and DG, P(B < b) in case DK) and
// urq_power_envelope. References: mpmath series for ∫W² and for the Brownian-bridge functional (the
// fixture pointopt_laws.txt and its generator), the closed-form law of A = (J(1)² − 1)/2, the mean
// (e^{2c} − 1 − 2c)/(4c²) of ∫J², published P_T critical values and envelope points, and the argument rules.
#include <gtest/gtest.h>

#include "fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "urquel.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Restores the worker count on scope exit.
struct Workers {
    int saved;
    explicit Workers(int n) : saved(urq_nworkers()) { urq_set_nworkers(n); }
    ~Workers() { urq_set_nworkers(saved); }
};

std::vector<double> lincdf(const std::vector<double> &b, double a, int model, double c, double cbar,
                           const urq_gp_opts *opts = nullptr) {
    std::vector<double> out(b.size(), -1.0);
    char msg[512] = {0};
    const int st = urq_lincdf(static_cast<int>(b.size()), b.data(), a, model, c, cbar, opts, out.data(), msg,
                              sizeof msg);
    EXPECT_EQ(st, 0) << msg;
    return out;
}

std::vector<double> envelope(const std::vector<double> &cbar, int model, double alpha) {
    std::vector<double> out(cbar.size(), -1.0);
    char msg[512] = {0};
    const int st = urq_power_envelope(static_cast<int>(cbar.size()), cbar.data(), model, alpha, nullptr,
                                      out.data(), msg, sizeof msg);
    EXPECT_EQ(st, 0) << msg;
    return out;
}

bool same_bits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

// ---- argument rules ----

struct LinErr {
    int model;
    double a, c;
    bool use_opts;
    urq_gp_opts opts;
    const char *msg;
};

TEST(LincdfArgs, MessagesInOrder) {
    const char *kCase = "the case must be DK (model 1) or DG (model 4)";
    const char *kC = "c must be a finite real scalar";
    const char *kOpts = "N must be a positive integer and umax a positive number";
    const LinErr rows[] = {
        {2, -3.5, 0.0, false, {0, 0}, kCase},
        {0, -3.5, 0.0, false, {0, 0}, kCase},
        {3, kNaN, kNaN, false, {0, 0}, kCase},       // the case comes before c and a
        {1, -3.5, kNaN, false, {0, 0}, kC},
        {4, -3.5, -kInf, false, {0, 0}, kC},
        {4, kNaN, kInf, false, {0, 0}, kC},           // c comes before a
        {4, kNaN, 0.0, true, {0, 4000.0}, kOpts},     // the law of B in case DG reaches the option check
        {1, -3.5, 0.0, true, {0, 4000.0}, kOpts},
        {1, -3.5, 0.0, true, {-5, 4000.0}, kOpts},
        {1, kNaN, 0.0, true, {100, kInf}, kOpts},
        {4, -3.5, 0.0, true, {100, 0.0}, kOpts},
        {1, -3.5, 0.0, true, {100, -1.0}, kOpts},
        {1, -3.5, 0.0, true, {100, kNaN}, kOpts},
    };
    for (const LinErr &r : rows) {
        char msg[512] = {0};
        double b = 0.1, out = -7.0;
        const int st = urq_lincdf(1, &b, r.a, r.model, r.c, -13.5, r.use_opts ? &r.opts : nullptr, &out, msg,
                                  sizeof msg);
        EXPECT_EQ(st, 1) << "model " << r.model << " a " << r.a << " c " << r.c;
        EXPECT_STREQ(msg, r.msg) << "model " << r.model << " a " << r.a << " c " << r.c;
        EXPECT_EQ(out, -7.0) << "a failed call writes no result";
    }
}

TEST(LincdfArgs, NodeCountBeyondIntIsOutOfMemory) {
    // N + 1 nodes must fit the int node count; such an N is refused before anything is allocated.
    urq_gp_opts o{std::numeric_limits<int>::max(), 4000.0};
    char msg[512] = {0};
    double b = 0.1, out = -7.0;
    EXPECT_EQ(urq_lincdf(1, &b, -3.5, 1, 0.0, 0.0, &o, &out, msg, sizeof msg), 1);
    EXPECT_STREQ(msg, "out of memory");
}

TEST(EnvelopeArgs, Messages) {
    const char *kCase = "the case must be DK (or DU; model 1) or DG (model 4)";
    const char *kOpts = "N must be a positive integer and umax a positive number";
    struct Row {
        int model;
        double alpha;
        bool use_opts;
        urq_gp_opts opts;
        const char *msg;
    } rows[] = {
        {2, 0.05, false, {0, 0}, kCase},
        {3, 0.05, true, {0, 0}, kCase},
        {1, 0.05, true, {0, 4000.0}, kOpts},
        {4, 0.05, true, {60000, kInf}, kOpts},
    };
    for (const Row &r : rows) {
        char msg[512] = {0};
        double cb = -7.0, out = -7.0;
        EXPECT_EQ(urq_power_envelope(1, &cb, r.model, r.alpha, r.use_opts ? &r.opts : nullptr, &out, msg,
                                     sizeof msg),
                  1);
        EXPECT_STREQ(msg, r.msg) << "model " << r.model;
    }
}

TEST(EnvelopeArgs, SizeOutsideUnitIntervalHasNoCriticalValue) {
    // alpha = 0 and 1 (and NaN) fail with the bisection message carrying f(-50), f(50) and cbar; the
    // other alternatives are still written, the failed one is NaN.
    const std::string head = "no sign change on [-50, 50] (";
    struct Row {
        int model;
        double alpha;
        double cbar;
        const char *tail;
    } rows[] = {
        {1, 0.0, -7.0, ") in the bisection for the critical value at c = -7"},
        {1, 1.0, -7.0, ") in the bisection for the critical value at c = -7"},
        {4, 0.0, -13.5, ") in the bisection for the critical value at c = -13.5"},
        {4, 1.0, -2.0, ") in the bisection for the critical value at c = -2"},
        {1, kNaN, -1.0, ") in the bisection for the critical value at c = -1"},
    };
    for (const Row &r : rows) {
        char msg[512] = {0};
        double cb[3] = {0.0, r.cbar, 5.0}, out[3] = {-7.0, -7.0, -7.0};
        EXPECT_EQ(urq_power_envelope(3, cb, r.model, r.alpha, nullptr, out, msg, sizeof msg), 1);
        const std::string m(msg);
        EXPECT_EQ(m.rfind(head, 0), 0u) << m;
        EXPECT_TRUE(m.size() > std::strlen(r.tail) && m.compare(m.size() - std::strlen(r.tail), std::string::npos,
                                                                 r.tail) == 0)
            << m;
        EXPECT_TRUE(same_bits(out[0], r.alpha)) << "cbar = 0 gives alpha";
        EXPECT_TRUE(std::isnan(out[1]));
        EXPECT_TRUE(same_bits(out[2], r.alpha));
    }
    // The values in the message are f(-50) = P(L < -50) - 0 and f(50) = P(L < 50) - 0: about 0 and 1.
    char msg[512] = {0};
    double cb = -7.0, out;
    urq_power_envelope(1, &cb, 1, 0.0, nullptr, &out, msg, sizeof msg);
    double flo = kNaN, fhi = kNaN;
    ASSERT_EQ(std::sscanf(msg, "no sign change on [-50, 50] (%lf, %lf)", &flo, &fhi), 2) << msg;
    EXPECT_LT(std::fabs(flo), 1e-12);
    EXPECT_NEAR(fhi, 1.0, 1e-6);  // 1 - P(L < 50) is ~2e-7: the v-grid resolves b = 50 only coarsely
}

// ---- non-finite points and empty requests ----

TEST(Lincdf, NonFinitePointsNeverFail) {
    const std::vector<double> b = {kInf, 0.3, -kInf, kNaN, -0.2};
    for (int model : {1, 4}) {
        const std::vector<double> out = lincdf(b, -3.5, model, 0.0, -13.5);
        EXPECT_EQ(out[0], 1.0);
        EXPECT_EQ(out[2], 0.0);
        EXPECT_TRUE(std::isnan(out[3]));
        EXPECT_TRUE(out[1] > 0.0 && out[1] < 1.0);
        EXPECT_TRUE(out[4] > 0.0 && out[4] < out[1]);
    }
    // Only non-finite points, or none: status 0 and nothing else is written.
    const std::vector<double> nf = {kNaN, -kInf, kInf};
    const std::vector<double> o2 = lincdf(nf, kNaN, 1, 0.0, 0.0);
    EXPECT_TRUE(std::isnan(o2[0]));
    EXPECT_EQ(o2[1], 0.0);
    EXPECT_EQ(o2[2], 1.0);
    char msg[512] = {0};
    double sentinel = -7.0;
    EXPECT_EQ(urq_lincdf(0, nullptr, -3.5, 1, 0.0, 0.0, nullptr, &sentinel, msg, sizeof msg), 0);
    EXPECT_EQ(sentinel, -7.0);
    EXPECT_EQ(urq_power_envelope(0, nullptr, 1, 0.05, nullptr, &sentinel, msg, sizeof msg), 0);
    EXPECT_EQ(sentinel, -7.0);
}

TEST(Lincdf, FarPointsTakeTheLimit) {
    // Beyond 60 standard deviations from the mean (tail below 1e-18 for any sum of chi-square terms) the
    // answer is the limit, exactly; the aliased sum would give values such as 24 there. Just inside, the
    // sum is still a probability to 1e-9 (b = 30 is 51 sd above the mean of ∫W²).
    struct Row {
        int model;
        double a, c, cbar;
    } rows[] = {{1, kNaN, 0.0, 0.0}, {1, -3.5, 0.0, 0.0}, {4, -6.28, -13.5, -13.5}};
    const double big = std::numeric_limits<double>::max();
    for (const Row &r : rows) {
        const std::vector<double> f = lincdf({1e4, -1e4, 1e300, -big, big}, r.a, r.model, r.c, r.cbar);
        EXPECT_EQ(f[0], 1.0) << "model " << r.model << " a " << r.a;
        EXPECT_EQ(f[1], 0.0) << "model " << r.model << " a " << r.a;
        EXPECT_EQ(f[2], 1.0) << "model " << r.model << " a " << r.a;
        EXPECT_EQ(f[3], 0.0) << "model " << r.model << " a " << r.a;
        EXPECT_EQ(f[4], 1.0) << "model " << r.model << " a " << r.a;
    }
    EXPECT_NEAR(lincdf({30.0}, kNaN, 1, 0.0, 0.0)[0], 1.0, 1e-9);
}

TEST(Lincdf, LawsTheNodeSetCannotCarryAreNaN) {
    // The explicit default node set (N = 60000 to umax = 4000), honoured as given: ∫J² at c = −550 has sd
    // 5e-5, φ has not decayed by umax = 4000 and the sum is off by 0.3; at c = 8 the sd is 5e4 and φ is
    // gone before the tenth node. Both give NaN for finite points (the limits at ±∞ stay). Nearer, at
    // c = −60 and c = 4, values are returned (errors 2e-6 and 7e-5).
    const urq_gp_opts fixed{60000, 4000.0};
    for (double c : {-550.0, 8.0}) {
        const std::vector<double> f = lincdf({-kInf, 0.001, 1.0, 1e5, kInf}, kNaN, 1, c, 0.0, &fixed);
        EXPECT_EQ(f[0], 0.0) << "c = " << c;
        EXPECT_TRUE(std::isnan(f[1]) && std::isnan(f[2]) && std::isnan(f[3])) << "c = " << c;
        EXPECT_EQ(f[4], 1.0) << "c = " << c;
    }
    // at c = −60 the mean of ∫J² is (e^{−120} − 1 + 120)/14400 = 0.00826 and its sd 0.0015
    const std::vector<double> g = lincdf({0.00826}, kNaN, 1, -60.0, 0.0, &fixed);
    EXPECT_TRUE(g[0] > 0.3 && g[0] < 0.7) << g[0];
    const std::vector<double> h = lincdf({46.0}, kNaN, 1, 4.0, 0.0, &fixed);
    EXPECT_TRUE(h[0] > 0.3 && h[0] < 0.9) << h[0];
    // Null options choose the nodes to suit the law: the narrow law at c = −550 is carried (its value at
    // the mean is near 1/2: the law is nearly normal there).
    const double m550 = (std::expm1(-1100.0) + 1100.0) / (4.0 * 550.0 * 550.0);
    const std::vector<double> n550 = lincdf({m550}, kNaN, 1, -550.0, 0.0);
    EXPECT_TRUE(n550[0] > 0.45 && n550[0] < 0.6) << n550[0];
}

TEST(Lincdf, LawsBeyondTheNodeSetsAreNaNWithTheReason) {
    // Null options, a law wider than any node set (sd above 1e11: ∫J² and A + 3.5B at c = 20, the DG
    // combination at c = 20): NaN at every finite point, status 0, and the reason in the buffer; the
    // limits at ±∞ stay. A law that is carried leaves the buffer empty.
    struct Row {
        int model;
        double a, c, cbar;
    } rows[] = {{1, kNaN, 20.0, 0.0}, {1, -3.5, 20.0, 0.0}, {4, -6.28, 20.0, -13.5}};
    const double b[] = {-kInf, 0.5, 1e9, kInf};
    for (const Row &r : rows) {
        double out[4];
        char msg[512] = {0};
        ASSERT_EQ(urq_lincdf(4, b, r.a, r.model, r.c, r.cbar, nullptr, out, msg, sizeof msg), 0);
        EXPECT_EQ(out[0], 0.0);
        EXPECT_TRUE(std::isnan(out[1]) && std::isnan(out[2])) << out[1] << " " << out[2];
        EXPECT_EQ(out[3], 1.0);
        EXPECT_EQ(std::string(msg).rfind("the law is beyond the node sets of the inversion (c = 20, a = ", 0), 0u) << msg;
    }
    double out = 0.0;
    char msg[512] = {0};
    const double mid = 1.0;
    ASSERT_EQ(urq_lincdf(1, &mid, -3.5, 1, 4.0, 0.0, nullptr, &out, msg, sizeof msg), 0);
    EXPECT_TRUE(out > 0.0 && out < 1.0) << out;
    EXPECT_EQ(msg[0], '\0') << msg;
}

TEST(Lincdf, LawsOfTwoScalesAgreeWithFinerNodes) {
    // For c > 0 the laws have two scales: one eigenvalue of order e^{2c}/c² and the rest of order 1/c², so
    // φ is still sizeable where the default step stops resolving e^{−iub} a few sd from the mean. With
    // null options the sums stop where the step still resolves it and the rest runs along a ray in the
    // complex plane. Reference: the trapezoid sum on explicit nodes 16 times finer (N = 960000 to
    // umax = 4000), whose step resolves these points (its own comparison with 32 times finer nodes: 1e-15).
    // Points from the lower end of the law to 8 sd above its mean. Tolerance 1e-12: measured below 1.5e-14.
    struct Row {
        int model;
        double a, c, cbar;
        double mean, sd;  // of L + 1/2 (of B for a = NaN), to place the points
    } rows[] = {{1, kNaN, 2.0, 0.0, 3.1, 4.25},   {1, -1.0, 1.0, 0.0, 2.69, 3.62}, {1, 0.5, 1.0, 0.0, 1.05, 1.61},
                {1, -3.5, 2.0, 0.0, 17.5, 24.2}, {1, 1.0, 2.0, 0.0, 3.6, 5.32}};
    const urq_gp_opts fine{960000, 4000.0};
    for (const Row &r : rows) {
        const double shift = std::isnan(r.a) ? 0.0 : 0.5;
        std::vector<double> b;
        for (double k : {-0.6, -0.3, 0.0, 0.5, 1.0, 2.0, 4.0, 8.0}) b.push_back(r.mean + k * r.sd - shift);
        const std::vector<double> got = lincdf(b, r.a, r.model, r.c, r.cbar);
        const std::vector<double> ref = lincdf(b, r.a, r.model, r.c, r.cbar, &fine);
        for (size_t j = 0; j < b.size(); ++j)
            EXPECT_NEAR(got[j], ref[j], 1e-12) << "a " << r.a << " c " << r.c << " b " << b[j];
    }
}

TEST(Lincdf, NullOptionsAreTheDefaults) {
    urq_gp_opts d;
    urq_gp_defaults(&d);
    EXPECT_EQ(d.N, 60000);
    EXPECT_EQ(d.umax, 4000.0);
    const std::vector<double> b = {-0.4, 0.1};
    const std::vector<double> x = lincdf(b, -3.5, 1, -2.0, 0.0, nullptr), y = lincdf(b, -3.5, 1, -2.0, 0.0, &d);
    for (size_t i = 0; i < b.size(); ++i) EXPECT_TRUE(same_bits(x[i], y[i]));
}

// ---- independent values ----

struct LawRow {
    std::string law;
    double x, f;
};

std::vector<LawRow> read_laws(const char *file = "pointopt_laws.txt") {
    std::vector<LawRow> rows;
    for (const std::string &line : fixture_lines(file)) {
        std::istringstream ls(line);
        LawRow r;
        ls >> r.law >> r.x >> r.f;
        rows.push_back(r);
    }
    return rows;
}

TEST(Lincdf, IntegratedSquareAndBridgeAgainstMpmath) {
    // "intsq": P(B < x) at c = 0, case DK with a = NaN. "bridge": case DG at c = 0 with GLS constant
    // cbar = 0, where the end-point weight is 1, the detrended process is the Brownian bridge, A = −1/2
    // exactly and L = A + B with a = −1: P(L < x − 1/2) is the Cramér–von Mises law at x.
    // Tolerance 1e-13 absolute: the truncation at umax = 4000 leaves |φ| ~ e^{−√u/2} ~ 2e-14 and the
    // trapezoid rule in asinh u is exact to rounding for these analytic integrands (measured 2e-15).
    const std::vector<LawRow> rows = read_laws();
    ASSERT_EQ(rows.size(), 26u) << "fixture pointopt_laws.txt";
    std::vector<double> xi, xb;
    for (const LawRow &r : rows) (r.law == "intsq" ? xi : xb).push_back(r.law == "intsq" ? r.x : r.x - 0.5);
    const std::vector<double> fi = lincdf(xi, kNaN, 1, 0.0, 0.0), fb = lincdf(xb, -1.0, 4, 0.0, 0.0);
    double worst = 0.0;
    std::string where;
    size_t ii = 0, ib = 0;
    for (const LawRow &r : rows) {
        const double got = r.law == "intsq" ? fi[ii++] : fb[ib++];
        const double err = std::fabs(got - r.f);
        if (err > worst) {
            worst = err;
            where = r.law + " x = " + std::to_string(r.x) + " got " + std::to_string(got);
        }
    }
    EXPECT_LT(worst, 1e-13) << "worst row: " << where << " error " << worst;
}

std::vector<double> lincdf_shifted(const std::vector<double> &x, double a, int model, double c, double cbar,
                                   int upper = 0) {
    std::vector<double> out(x.size(), -1.0);
    char msg[512] = {0};
    const int st = urq_lincdf_shifted(static_cast<int>(x.size()), x.data(), a, model, c, cbar, upper, nullptr,
                                      out.data(), msg, sizeof msg);
    EXPECT_EQ(st, 0) << msg;
    return out;
}

TEST(Lincdf, ShiftedPointsAreTheSameLaw) {
    // At points x whose b = x − 1/2 is exact (x = b for B alone), urq_lincdf_shifted gives urq_lincdf's
    // values bit for bit, alone and among many (the grid of many points runs in x for both).
    struct Row {
        int model;
        double a, c, cbar;
    } rows[] = {{1, -3.5, 0.0, 0.0}, {1, kNaN, -5.0, 0.0}, {4, -6.28, -13.5, -13.5}, {1, -1.0, 1.0, 0.0}};
    for (const Row &r : rows) {
        const double shift = std::isnan(r.a) ? 0.0 : 0.5;
        std::vector<double> x = {0.25, 0.75, 1.5, 3.0};
        for (int i = 0; i < 300; ++i) x.push_back(0.125 + i / 128.0);
        std::vector<double> b;
        for (double v : x) b.push_back(v - shift);
        const std::vector<double> fs = lincdf_shifted(x, r.a, r.model, r.c, r.cbar), fb = lincdf(b, r.a, r.model, r.c, r.cbar);
        for (size_t i = 0; i < x.size(); ++i) EXPECT_TRUE(same_bits(fs[i], fb[i])) << "x " << x[i] << " a " << r.a;
        EXPECT_TRUE(same_bits(lincdf_shifted({0.75}, r.a, r.model, r.c, r.cbar)[0], fs[1]));
    }
}

TEST(Lincdf, ShiftedPointsResolveTheGlsLawNearTheNull) {
    // Case DG near cbar = 0 at c = 0, a = cbar²/(2(cbar − 1)): the P_T statistic is 2(1 − cbar)(L + 1/2), and
    // P_T/cbar² = B_g + (1 − cbar)V(1)²/cbar² tends to the integrated squared Brownian bridge (V(1) is of
    // order 1 − λ ~ cbar²/3, B_g differs from the bridge by O(cbar²)). Rows: P(L + 1/2 < cbar²·t/(2(1 −
    // cbar))) against the mpmath series of the bridge law at t (fixture pointopt_laws.txt). The law is
    // cbar²·0.1 wide, below the spacing 5.6e-17 of b = x − 1/2 for |cbar| under 2e-8. Tolerance 1e-10: the
    // O(cbar²) terms at |cbar| = 1e-5 and the sums' 1e-13 (measured below 2e-12).
    std::vector<LawRow> bridge;
    for (const LawRow &r : read_laws())
        if (r.law == "bridge" && r.x <= 0.5) bridge.push_back(r);
    ASSERT_EQ(bridge.size(), 8u);
    // (Below |cbar| near 1e-10 the law's sd, 1e-21, is past what the node sets reach: NaN with the reason.)
    for (double cb : {-1e-5, -1e-7, -1e-9}) {
        std::vector<double> x;
        for (const LawRow &r : bridge) x.push_back(cb * cb * r.x / (2.0 * (1.0 - cb)));
        const std::vector<double> f = lincdf_shifted(x, cb * cb / (2.0 * (cb - 1.0)), 4, 0.0, cb);
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_NEAR(f[i], bridge[i].f, 1e-10) << "cbar " << cb << " t " << bridge[i].x;
    }
    // a = 0 at cbar = −0.01: 2A + 1 = V(1)² ~ 0.2(1 − λ)²·χ²₁, so P(A + 1/2 < x) = erf(√(x/(0.2(1 − λ)²)));
    // at x = 1e-10 (1.7 sd) to 1e-12, where b = x − 1/2 would carry 1e-6 of rounding.
    const double oml = (0.01 * 0.01 / 3.0) / (0.01 * 0.01 / 3.0 + 1.01);
    for (double x : {1e-11, 1e-10, 3e-10}) {
        EXPECT_NEAR(lincdf_shifted({x}, 0.0, 4, 0.0, -0.01)[0], std::erf(std::sqrt(x / (0.2 * oml * oml))), 1e-12)
            << "x " << x;
    }
}

TEST(Lincdf, TailsKeepTheirRelativeAccuracy) {
    // Small tails by the tilted contour, relative to the tail: upper tails from urq_lincdf_shifted with
    // upper = 1, lower tails (below the mean) from the plain call. References: the mpmath series of ∫W²
    // and of the bridge (fixture pointopt_tails.txt: upper tails 3e-2 to 3e-23, lower tails 4e-14 to
    // 5e-3), and the closed form of a = 0 in case DK, 2A + 1 = J(1)² ~ σ²χ²₁: P(A + 1/2 > x) =
    // erfc(√(x/σ²)) down to 1e-265, also at c = 1 where the law has two scales, and P(A + 1/2 < x) =
    // erf(√(x/σ²)) down to x = 1e-12. Tolerance 1e-12 relative: measured below 5e-14. The sums alone
    // (1 − F) were off by 2.4e-1 at ∫W² > 20 and 7e-2 at the bridge above 6 (absolute errors of 1e-15).
    struct Row {
        const char *what;
        int model;
        double a, c, cbar, x, ref;
        int upper;
    };
    std::vector<Row> rows;
    for (const LawRow &r : read_laws("pointopt_tails.txt")) {
        const bool lower = r.law.find("_lower") != std::string::npos;
        const bool bridge = r.law.rfind("bridge", 0) == 0;
        rows.push_back({bridge ? "bridge" : "intsq", bridge ? 4 : 1, bridge ? -1.0 : kNaN, 0.0, 0.0, r.x, r.f, lower ? 0 : 1});
    }
    ASSERT_EQ(rows.size(), 19u) << "fixture pointopt_tails.txt";
    for (double c : {0.0, -5.0, 1.0}) {
        const double s2 = c == 0.0 ? 1.0 : std::expm1(2.0 * c) / (2.0 * c);
        for (double x : {2.0, 10.0, 40.0, 60.0, 200.0}) {
            const double ref = std::erfc(std::sqrt(x / s2));
            if (ref > 1e-300) rows.push_back({"a = 0, upper", 1, 0.0, c, 0.0, x, ref, 1});
        }
        for (double x : {1e-12, 1e-6, 1e-3}) rows.push_back({"a = 0, lower", 1, 0.0, c, 0.0, x, std::erf(std::sqrt(x / s2)), 0});
    }
    for (const Row &r : rows) {
        const double got = lincdf_shifted({r.x}, r.a, r.model, r.c, r.cbar, r.upper)[0];
        EXPECT_NEAR(got / r.ref, 1.0, 1e-12) << r.what << " c " << r.c << " x " << r.x << " upper " << r.upper << " got " << got;
    }
}

TEST(Lincdf, TailsAgreeWithTheSumsWhereThoseHold) {
    // The tilted contour against the Gil-Pelaez sums where these still have 12 digits (tails above 1e-3):
    // the P_T laws of both cases at c = 0 and c = cbar, a narrow law (c = −200), a law of two scales (c = 2)
    // and one with eigenvalues of both signs (a = 2). Above the mean + 1 sd the upper tail (upper = 1) is
    // tilted and 1 − F the sums; below the mean F (upper = 0) is tilted and 1 − (upper tail) the sums.
    // Tolerance 1e-11 relative.
    struct Row {
        int model;
        double a, c, cbar;
    } rows[] = {{1, -3.5, 0.0, 0.0}, {1, -3.5, -7.0, 0.0}, {4, -6.28, 0.0, -13.5}, {4, -6.28, -13.5, -13.5},
                {1, -2.5, -200.0, 0.0}, {1, kNaN, 2.0, 0.0}, {1, 2.0, -25.0, 0.0}};
    for (const Row &r : rows) {
        std::vector<double> x;
        for (double k = 0.0; k <= 40.0; k += 1.0) x.push_back(k);
        // a grid that spans each law: 41 points from its lower end to where F passes 1 − 1e-3, found on a
        // geometric grid in one call
        std::vector<double> probe;
        for (int k = 0; k < 80; ++k) probe.push_back(1e-3 * std::pow(1.2, k));
        const std::vector<double> fp = lincdf_shifted(probe, r.a, r.model, r.c, r.cbar);
        double hi = probe.back();
        for (size_t k = 0; k < probe.size(); ++k)
            if (fp[k] >= 0.999) {
                hi = probe[k];
                break;
            }
        for (double &v : x) v *= hi / 40.0;
        const std::vector<double> up = lincdf_shifted(x, r.a, r.model, r.c, r.cbar, 1);
        const std::vector<double> f = lincdf_shifted(x, r.a, r.model, r.c, r.cbar, 0);
        int compared = 0;
        for (size_t j = 0; j < x.size(); ++j) {
            if (1.0 - f[j] < 1e-3 || f[j] < 1e-3) continue;
            ++compared;
            EXPECT_NEAR(up[j] / (1.0 - f[j]), 1.0, 1e-11)
                << "a " << r.a << " c " << r.c << " x " << x[j] << " " << up[j] << " " << 1.0 - f[j];
            EXPECT_NEAR(f[j] / (1.0 - up[j]), 1.0, 1e-11)
                << "a " << r.a << " c " << r.c << " x " << x[j] << " " << f[j] << " " << 1.0 - up[j];
        }
        EXPECT_GE(compared, 5) << "a " << r.a << " c " << r.c;
    }
    // upper outside {0, 1}
    double out = 0.0, x = 1.0;
    char msg[512] = {0};
    EXPECT_EQ(urq_lincdf_shifted(1, &x, -3.5, 1, 0.0, 0.0, 2, nullptr, &out, msg, sizeof msg), 1);
    EXPECT_STREQ(msg, "upper must be 0 (P(L + 1/2 < x)) or 1 (P(L + 1/2 > x))");
    // a law reaching −∞ (a = 0.5, on the ray at c = 1) at the tiniest x: F(0), also at the denormal 5e-324
    // (whose ray would be 1e324 long)
    const std::vector<double> tiny = lincdf_shifted({5e-324, 1e-300, 0.0}, 0.5, 1, 1.0, 0.0);
    EXPECT_NEAR(tiny[0], tiny[2], 1e-15);
    EXPECT_NEAR(tiny[1], tiny[2], 1e-15);
    EXPECT_TRUE(tiny[2] > 0.2 && tiny[2] < 0.21) << tiny[2];
    // non-finite points: the complements of the limits
    const std::vector<double> nf = lincdf_shifted({-kInf, kInf, kNaN, -1.0}, -3.5, 1, 0.0, 0.0, 1);
    EXPECT_EQ(nf[0], 1.0);
    EXPECT_EQ(nf[1], 0.0);
    EXPECT_TRUE(std::isnan(nf[2]));
    EXPECT_EQ(nf[3], 1.0);
}

TEST(Lincdf, NumeratorAloneIsScaledChiSquare) {
    // a = 0 in case DK: L = A = (J(1)² − 1)/2 with J(1) ~ N(0, σ²), σ² = (e^{2c} − 1)/(2c), so
    // P(L < b) = erf(√((2b + 1)/(2σ²))). φ then decays only like u^{−1/2}; its tail beyond umax is taken
    // along the ray (tolerance 1e-13, measured 1.5e-14; it was 1e-5 with the line cut at umax). c = 2 and
    // 5 are laws of two scales (σ² = 13.4 and 2203), where the default step once aliased (NaN above c = 1.5).
    struct Row {
        double c, b;
    };
    const double cs[] = {0.0, -3.0, -5.0, 0.5, 2.0, 5.0};
    std::vector<Row> rows;
    for (double c : cs)
        for (double b : {-0.49, -0.25, 0.0, 0.3, 0.5, 1.0, 2.0}) rows.push_back({c, b});
    double worst = 0.0;
    Row wr{0, 0};
    for (double c : cs) {
        std::vector<double> bs;
        for (const Row &r : rows)
            if (r.c == c) bs.push_back(r.b);
        const std::vector<double> got = lincdf(bs, 0.0, 1, c, 0.0);
        const double s2 = c == 0.0 ? 1.0 : std::expm1(2.0 * c) / (2.0 * c);
        for (size_t i = 0; i < bs.size(); ++i) {
            const double err = std::fabs(got[i] - std::erf(std::sqrt((2.0 * bs[i] + 1.0) / (2.0 * s2))));
            if (err > worst) {
                worst = err;
                wr = {c, bs[i]};
            }
        }
    }
    EXPECT_LT(worst, 1e-13) << "worst row c = " << wr.c << " b = " << wr.b << " error " << worst;
}

TEST(Lincdf, IntegratedSquareIsADistributionWithTheKnownMean) {
    // Cases DK and DG.
    // P(B < b) increases from 0 to 1, and E[B] = ∫_0^∞ (1 − F(b)) db = (e^{2c} − 1 − 2c)/(4c²) (1/2 at
    // c = 0). The integral is taken in y = log b by Simpson's rule with step 0.025 on
    // [log(1e-3·E), log(X)], X where 1 − F < 1e-14, plus ∫_0^{1e-3·E}(1 − F) = 1e-3·E (F < 1e-100 there);
    // the integrand (1 − F(e^y))e^y is analytic and decays double-exponentially, so the rule is good to
    // about 1e-9 relative. Tolerance 1e-8 relative.
    // Case DG (B = ∫V², V the GLS-detrended process V(r) = J(r) − r·[λJ(1) + 3(1 − λ)∫sJ(s)ds]): E[B] =
    // ∫E[V(r)²]dr from the covariance of J, by mpmath quadrature at 20 digits.
    struct Row {
        int model;
        double c, cbar, xmax, mean;
    } rows[] = {{1, 0.0, 0.0, 30.0, kNaN},   {1, -1.0, 0.0, 20.0, kNaN},
                {1, -5.0, 0.0, 6.0, kNaN},   {1, -20.0, 0.0, 1.0, kNaN},
                {1, 0.5, 0.0, 40.0, kNaN},   {4, 0.0, -13.5, 8.0, 0.10247532220027005},
                {4, -5.0, -13.5, 6.0, 0.06262803636635628}, {4, 0.0, -7.0, 8.0, 0.10720585475699005}};
    for (const Row &r : rows) {
        const double mean = r.model == 4 ? r.mean
                            : r.c == 0.0 ? 0.5
                                         : (std::expm1(2.0 * r.c) - 2.0 * r.c) / (4.0 * r.c * r.c);
        const double lo = std::log(1e-3 * mean), hi = std::log(r.xmax);
        int m = static_cast<int>(std::ceil((hi - lo) / 0.025));
        if (m % 2) ++m;
        const double h = (hi - lo) / m;
        std::vector<double> b(m + 1);
        for (int i = 0; i <= m; ++i) b[i] = std::exp(lo + i * h);
        const std::vector<double> f = lincdf(b, kNaN, r.model, r.c, r.cbar);
        double s = 0.0, worst_drop = 0.0;
        for (int i = 0; i <= m; ++i) {
            const double g = (1.0 - f[i]) * b[i];
            s += g * (i == 0 || i == m ? 1.0 : (i % 2 ? 4.0 : 2.0));
            if (i > 0) worst_drop = std::max(worst_drop, f[i - 1] - f[i]);
        }
        s = s * h / 3.0 + 1e-3 * mean;
        // Far in the upper tail the node set resolves e^{−iub} less well: the step in u is u·Δv, and for
        // b of tens the oscillation is undersampled where |φ| ~ e^{−√u/2} is not yet negligible (measured
        // 2e-11 at b = 30, c = 0; 5e-10 at b = 40, c = 0.5). Below b = 5 the noise is about 1e-13.
        EXPECT_LT(worst_drop, 2e-9) << "c = " << r.c << ": F decreases";
        EXPECT_LT(std::fabs(f[0]), 1e-12) << "c = " << r.c;
        EXPECT_LT(std::fabs(1.0 - f[m]), 2e-9) << "c = " << r.c;
        EXPECT_NEAR(s / mean, 1.0, 1e-8) << "c = " << r.c << " mean " << s << " expected " << mean;
    }
}

// P_T at c = 0 and its map to L. Constant case (DK, cbar = −7): P_T = cbar²B − cbar·J(1)², so P_T < p is
// A − (cbar/2)B < (p + cbar)/(−2cbar). Trend case (DG, cbar = −13.5): P_T = cbar²B + (1 − cbar)J_g(1)²,
// so P_T < p is A − aB < (p − (1 − cbar))/(2(1 − cbar)) with a = cbar²/(2(cbar − 1)).
std::vector<double> pt_cdf(int model, const std::vector<double> &p, double c = 0.0) {
    const double cb = model == 1 ? -7.0 : -13.5;
    const double a = model == 1 ? 0.5 * cb : cb * cb / (2.0 * (cb - 1.0));
    std::vector<double> b;
    for (double q : p) b.push_back(model == 1 ? (q + cb) / (-2.0 * cb) : (q - (1.0 - cb)) / (2.0 * (1.0 - cb)));
    return lincdf(b, a, model, c, cb);
}

TEST(Lincdf, PointOptimalLawAgainstMonteCarlo) {
    // Fixture pointopt_pt_mc.txt (pointopt_pt_mc.cpp): the fraction of 2e6 simulated P_T below each
    // published critical value, at c = 0 and at c = cbar (the power behind the envelope), for exactly
    // sampled Ornstein–Uhlenbeck paths of T = 1000 and 2000 steps. Tolerance: 4 standard errors plus the
    // change from T = 1000 to 2000 (the O(1/T) discretisation bias).
    struct Row {
        std::string cs;
        double c;
        int T;
        double p, f, se;
    };
    std::vector<Row> rows;
    for (const std::string &line : fixture_lines("pointopt_pt_mc.txt")) {
        std::istringstream ls(line);
        Row r;
        ls >> r.cs >> r.c >> r.T >> r.p >> r.f >> r.se;
        rows.push_back(r);
    }
    ASSERT_EQ(rows.size(), 24u) << "fixture pointopt_pt_mc.txt";
    double worst = 0.0;
    std::string where;
    for (const Row &r : rows) {
        if (r.T != 2000) continue;
        double f1000 = kNaN;
        for (const Row &q : rows)
            if (q.T == 1000 && q.cs == r.cs && q.c == r.c && q.p == r.p) f1000 = q.f;
        const double exact = pt_cdf(r.cs == "DK" ? 1 : 4, {r.p}, r.c)[0];
        const double ratio = std::fabs(exact - r.f) / (4.0 * r.se + std::fabs(r.f - f1000));
        if (!(ratio <= worst)) {
            worst = ratio;
            where = r.cs + " c = " + std::to_string(r.c) + " p = " + std::to_string(r.p) + " exact " +
                    std::to_string(exact) + " mc " + std::to_string(r.f);
        }
    }
    EXPECT_LT(worst, 1.0) << "worst row: " << where;
}

TEST(Lincdf, PointOptimalCriticalValuesNearPublishedTables) {
    // The published T = ∞ quantiles of P_T come from finite-sample simulations: the exact limit lies up to
    // 0.11 above them (the Monte Carlo fixture above agrees with the exact values, not with the tables;
    // exact quantiles 1.963, 3.306, 4.550 and 4.019, 5.705, 6.996). Tolerance 0.15 in p: the level must
    // fall between the law at p − 0.15 and at p + 0.15.
    struct Row {
        int model;
        double alpha, p;
    } rows[] = {{1, 0.01, 1.99}, {1, 0.05, 3.26}, {1, 0.10, 4.48},
                {4, 0.01, 3.96}, {4, 0.05, 5.62}, {4, 0.10, 6.89}};
    for (const Row &r : rows) {
        const std::vector<double> f = pt_cdf(r.model, {r.p - 0.15, r.p + 0.15});
        EXPECT_LT(f[0], r.alpha) << "model " << r.model << " alpha " << r.alpha;
        EXPECT_GT(f[1], r.alpha) << "model " << r.model << " alpha " << r.alpha;
    }
}

// ---- reproducibility ----

TEST(Lincdf, OnePointAloneOrAmongManyAndAnyWorkerCountIsBitIdentical) {
    struct Row {
        int model;
        double a, c, cbar;
    } rows[] = {{1, -3.5, 0.0, 0.0}, {1, kNaN, -2.0, 0.0}, {4, -6.28, -13.5, -13.5}};
    const std::vector<double> many = {-1.0, -0.5, -0.2, 0.0, 0.15, 0.4, 1.0, 3.0};
    for (const Row &r : rows) {
        std::vector<double> ref;
        {
            Workers w(1);
            ref = lincdf(many, r.a, r.model, r.c, r.cbar);
        }
        for (int nw : {8}) {
            Workers w(nw);
            const std::vector<double> all = lincdf(many, r.a, r.model, r.c, r.cbar);
            for (size_t i = 0; i < many.size(); ++i) {
                const std::vector<double> one = lincdf({many[i]}, r.a, r.model, r.c, r.cbar);
                EXPECT_TRUE(same_bits(one[0], all[i])) << "model " << r.model << " b " << many[i];
                EXPECT_TRUE(same_bits(ref[i], all[i])) << "model " << r.model << " workers " << nw;
            }
        }
    }
}

// ---- the power envelope ----

TEST(Envelope, HalfAtThePublishedAlternatives) {
    // The alternatives -7 (DK) and -13.5 (DG) were chosen, from simulations and to half units, as where
    // the 5% envelope is one half; near there the envelope rises by about 0.05 per unit of cbar, so the
    // rounding of cbar alone is worth ±0.02. (Measured: 0.4994 and 0.5144.)
    const std::vector<double> dk = envelope({-7.0}, 1, 0.05), dg = envelope({-13.5}, 4, 0.05);
    EXPECT_NEAR(dk[0], 0.5, 0.02);
    EXPECT_NEAR(dg[0], 0.5, 0.02);
}

TEST(Envelope, SpecialAlternativesAndMonotonePower) {
    // cbar >= 0 returns alpha exactly, NaN gives NaN; the envelope rises from alpha towards 1 as the
    // alternative moves away from the null. Each value is the same alone and among several, and for any
    // worker count.
    for (int model : {1, 4}) {
        std::vector<double> cb = {0.0, 2.5, kNaN, -1e-3};
        for (int k = 1; k <= 30; k += 2) cb.push_back(-static_cast<double>(k));
        std::vector<double> out;
        {
            Workers w(8);
            out = envelope(cb, model, 0.05);
        }
        EXPECT_TRUE(same_bits(out[0], 0.05));
        EXPECT_TRUE(same_bits(out[1], 0.05));
        EXPECT_TRUE(std::isnan(out[2]));
        // Against c = -0.001 the test hardly differs from its size (a = -5e-4: the slow u^{-1/2} decay of φ
        // leaves ~1e-5 of truncation, tolerance 1e-3).
        EXPECT_NEAR(out[3], 0.05, 1e-3) << "model " << model;
        for (size_t i = 5; i < cb.size(); ++i) EXPECT_GT(out[i], out[i - 1]) << "model " << model << " cbar " << cb[i];
        EXPECT_GT(out.back(), 0.95) << "model " << model;
        EXPECT_LE(out.back(), 1.0 + 1e-9) << "model " << model;  // noise far in the tail ~1e-9
        for (size_t i : {size_t(4), size_t(10), size_t(18)}) {
            Workers w(1);
            const std::vector<double> one = envelope({cb[i]}, model, 0.05);
            EXPECT_TRUE(same_bits(one[0], out[i])) << "model " << model << " cbar " << cb[i];
        }
    }
}

TEST(Envelope, PowerIsTheLawOfLAtTheCriticalValue) {
    // The envelope at cbar is P_{c = cbar}(L < k) with P_{c = 0}(L < k) = alpha. Find k independently from
    // urq_lincdf by secant steps and compare: both are the same inversion, so they agree to the bisection
    // width (1e-9 in k, times a density below 2).
    const double cb = -10.0, a = 0.5 * cb, alpha = 0.1;
    double k0 = -0.5, k1 = 0.0;
    double f0 = lincdf({k0}, a, 1, 0.0, 0.0)[0] - alpha, f1 = lincdf({k1}, a, 1, 0.0, 0.0)[0] - alpha;
    for (int it = 0; it < 30 && std::fabs(f1) > 1e-14; ++it) {
        const double k2 = k1 - f1 * (k1 - k0) / (f1 - f0);
        k0 = k1;
        f0 = f1;
        k1 = k2;
        f1 = lincdf({k1}, a, 1, 0.0, 0.0)[0] - alpha;
    }
    ASSERT_LT(std::fabs(f1), 1e-13);
    const double power = lincdf({k1}, a, 1, cb, 0.0)[0];
    EXPECT_NEAR(envelope({cb}, 1, alpha)[0], power, 5e-9);
}

}  // namespace

TEST(Lincdf, NearTheNullAndSmallA) {
    // The laws near a = 0 and the GLS laws near cbar = 0, each against an independent value:
    //  - DK, a = 0: the closed form erf(√((2b + 1)/(2σ²))), σ² = (1 − e^{2c})/(−2c) (tolerance 1e-13);
    //  - DG, a = 0: 2A + 1 = V(1)², V(1) = (1 − λ)(J(1) − 3∫sJ) ~ N(0, 0.2(1 − λ)²) at c = 0, so
    //    P(A < b) = erf(√((2b + 1)/(0.4(1 − λ)²))) (tolerance 1e-12);
    //  - small |a| in case DK at c = 0, by conditioning on W(1) = x: E[B | x] = 1/6 + x²/3 (E[W(t)² | x] =
    //    t(1 − t) + t²x²), so F_a(b) = F_0(b) + a·f_0(b)·(1/6 + (2b + 1)/3) + O(a²), f_0 the chi-square
    //    density of A; the O(a²) term is below 1e-12 for |a| ≤ 1e-6 (tolerance 1e-12; the a = 0 value alone
    //    would be off by 3e-10 at a = 1e-9 and 1.2e-7 at a = −1e-6);
    //  - DG at cbar = −0.01, a = −1e-9: L + 1/2 is of order 1e-9, so points above −0.49 give 1 (exactly).
    const double oml = (0.01 * 0.01 / 3.0) / (0.01 * 0.01 / 3.0 + 1.01);  // 1 − λ at cbar = −0.01
    struct Row {
        const char *what;
        double a;
        int model;
        double c, cbar, b, ref, tol;
    };
    auto chi = [](double b, double s2) { return std::erf(std::sqrt((2.0 * b + 1.0) / (2.0 * s2))); };
    auto first = [&](double b, double a) {
        const double y = std::sqrt(b + 0.5);
        return chi(b, 1.0) + a * std::exp(-y * y) / (std::sqrt(std::acos(-1.0)) * y) * (1.0 / 6.0 + (2.0 * b + 1.0) / 3.0);
    };
    const double s5 = -std::expm1(-10.0) / 10.0;
    const Row rows[] = {
        {"DK c = -5, a = 0", 0.0, 1, -5.0, 0.0, 0.3, chi(0.3, s5), 1e-13},
        {"DK c = 0, a = -1e-9", -1e-9, 1, 0.0, 0.0, 0.3, first(0.3, -1e-9), 1e-12},
        {"DK c = 0, a = 1e-9", 1e-9, 1, 0.0, 0.0, -0.2, first(-0.2, 1e-9), 1e-12},
        {"DK c = 0, a = -1e-6", -1e-6, 1, 0.0, 0.0, 1.0, first(1.0, -1e-6), 1e-12},
        {"DK c = 0, a = 1e-6", 1e-6, 1, 0.0, 0.0, -0.45, first(-0.45, 1e-6), 1e-12},
        {"DG c = 0, cbar = -13.5, a = 0", 0.0, 4, 0.0, -13.5, -0.45,
         chi(-0.45, 0.2 * (1.0 - urq_lam_gls(-13.5)) * (1.0 - urq_lam_gls(-13.5))), 1e-12},
        {"DG c = 0, cbar = -0.01, a = 0", 0.0, 4, 0.0, -0.01, -0.5 + 1e-10, chi(-0.5 + 1e-10, 0.2 * oml * oml),
         1e-6},  // b + 1/2 carries the rounding of b (1e-16 against a law of sd 2e-10)
        {"DG cbar = -0.01, a = -1e-9, b = -0.45", -1e-9, 4, 0.0, -0.01, -0.45, 1.0, 0.0},
        {"DG cbar = -0.01, a = -1e-9, b = -0.3", -1e-9, 4, 0.0, -0.01, -0.3, 1.0, 0.0},
        {"DG cbar = -0.01, a = -1e-9, b = 0", -1e-9, 4, 0.0, -0.01, 0.0, 1.0, 0.0},
    };
    for (const Row &r : rows) {
        const std::vector<double> got = lincdf({r.b}, r.a, r.model, r.c, r.cbar);
        EXPECT_NEAR(got[0], r.ref, r.tol) << r.what << " b = " << r.b;
    }
}

TEST(Envelope, ContinuousToTheNull) {
    // The envelope tends to α as cbar → 0: linearly in case DK (the score of c is not degenerate),
    // quadratically in case DG. The slopes are differences of the envelope itself: DK's (P − α)/|cbar| at
    // −1e-6, DG's (P − α)/cbar² at −1e-2 (agreeing with that at −1e-3 to 1e-3 relative). Each row against
    // α plus the leading term, tolerance 1e-11: the sums and the bisection leave about 1e-13, and the next
    // term of the expansion is 2e-13 at |cbar| = 1e-5 (DK, κ2 ≈ 2.3e-3) and 3e-16 at 1e-4 (DG).
    const double alpha = 0.05;
    const std::vector<double> cb = {-1e-300, -1e-12, -1e-9, -1e-8, -1e-6, -1e-5, -1e-4};
    const std::vector<double> dk = envelope(cb, 1, alpha), dg = envelope(cb, 4, alpha);
    const std::vector<double> ref = envelope({-1e-2, -1e-3}, 4, alpha);
    const double kappa2 = (ref[0] - alpha) / 1e-4, kappa3 = (ref[1] - alpha) / 1e-6;
    EXPECT_NEAR(kappa3 / kappa2, 1.0, 1e-3) << kappa2 << " " << kappa3;
    const double slope = (dk[4] - alpha) / 1e-6;
    EXPECT_NEAR(slope, 0.024967, 1e-5);
    for (size_t i = 0; i < cb.size(); ++i) {
        if (i + 1 < cb.size()) {
            EXPECT_NEAR(dk[i], alpha + slope * std::fabs(cb[i]), 1e-11) << "DK cbar = " << cb[i];
        }
        EXPECT_NEAR(dg[i], alpha + kappa2 * cb[i] * cb[i], 1e-11) << "DG cbar = " << cb[i];
    }
}
