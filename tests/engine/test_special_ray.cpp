// Ray integration and Gaussian sums: the substituted panel on polynomials, the ray and origin integrators
// on closed-form integrals with their panel layouts, the straight-ray test, the function g and its
// half-line integral Psi (both forms of sel 2 against each other and against the root factor), and the
// Gaussian integral G on both paths against (x/2)·sqrt(pi/t)·w(i·x·Q/(2·sqrt t)).
#include "special/special.h"
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace {

typedef std::complex<double> cd;
const double kPi = 3.141592653589793;

// Restores URQ_NODEFAC whatever a test sets it to.
struct NodeFac {
    int saved = URQ_NODEFAC;
    explicit NodeFac(int f) { URQ_NODEFAC = f; }
    ~NodeFac() { URQ_NODEFAC = saved; }
};

struct Poly {
    std::vector<cd> c;
    int calls = 0;
};

cd poly_fn(double s, void *ud) {
    Poly *p = static_cast<Poly *>(ud);
    ++p->calls;
    cd v(0.0, 0.0);
    for (size_t k = p->c.size(); k-- > 0;) v = v * s + p->c[k];
    return v;
}

cd poly_integral(const Poly &p, double lo, double hi) {
    cd v(0.0, 0.0);
    for (size_t k = 0; k < p.c.size(); ++k)
        v += p.c[k] * (std::pow(hi, k + 1.0) - std::pow(lo, k + 1.0)) / (k + 1.0);
    return v;
}

TEST(GlPanel, ExactOnPolynomialsForEachSubstitution) {
    // n nodes integrate y-polynomials of degree 2n − 1: f of degree d becomes degree d (p = 1),
    // 2d + 1 (p = 2) and 4d + 3 (p = 4) in y. Tolerance 1e-14 of the integral of |f|'s coefficients.
    struct Case {
        int n, p, degree;
        double lo, hi;
    };
    const Case cases[] = {{5, 1, 9, 0.5, 2.0}, {16, 1, 31, -1.0, 1.5}, {5, 2, 4, 0.0, 1.5},
                          {12, 2, 11, 1.0, 3.0}, {8, 4, 3, 0.0, 2.0},  {48, 4, 23, 0.25, 1.0}};
    for (const Case &c : cases) {
        Poly f;
        double scale = 0.0;
        for (int k = 0; k <= c.degree; ++k) {
            f.c.push_back(cd(std::cos(0.7 * k), std::sin(1.3 * k + 0.2)) / (1.0 + k));
            scale += std::abs(f.c.back()) * std::pow(std::max(std::fabs(c.lo), std::fabs(c.hi)), k);
        }
        cd got;
        EXPECT_EQ(urq_gl_panel(&got, poly_fn, &f, c.lo, c.hi, c.n, c.p, 1), &got);
        const cd ref = poly_integral(f, c.lo, c.hi);
        EXPECT_LE(std::abs(got - ref), 1e-14 * scale * (c.hi - c.lo))
            << "n = " << c.n << ", p = " << c.p << ", degree " << c.degree;
        EXPECT_EQ(f.calls, c.n);
    }
}

struct Osc {
    double om;
    int calls = 0;
};

cd osc_fn(double s, void *ud) {
    Osc *o = static_cast<Osc *>(ud);
    ++o->calls;
    return std::exp(cd(-s, -o->om * s));
}

// ∫_lo^hi e^(−(1 + iω)s) ds
cd osc_integral(double om, double lo, double hi) {
    const cd k(1.0, om);
    return (std::exp(-k * lo) - std::exp(-k * hi)) / k;
}

TEST(PowerMap, EndsAndJacobianForEachPower) {
    // s(y) = lo + len·y^p runs from lo to lo + len, and jac is ds/dy (a central difference of s); a power
    // other than 1 and 2 is the quartic one, as the panels of the ray integrators and the inner integral
    // of the general single integral assume.
    struct Case {
        int p, power;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {4, 4}, {3, 4}, {0, 4}};
    const double lo = -0.75, len = 2.5;
    for (const Case &c : cases) {
        double s, jac;
        urq::power_map(lo, len, 0.0, c.p, &s, &jac);
        EXPECT_EQ(s, lo) << "p = " << c.p;
        urq::power_map(lo, len, 1.0, c.p, &s, &jac);
        EXPECT_EQ(s, lo + len) << "p = " << c.p;
        EXPECT_EQ(jac, c.power * len) << "p = " << c.p;
        const double y = 0.6, h = 1e-5;
        double sp, sm, unused;
        urq::power_map(lo, len, y + h, c.p, &sp, &unused);
        urq::power_map(lo, len, y - h, c.p, &sm, &unused);
        urq::power_map(lo, len, y, c.p, &s, &jac);
        EXPECT_NEAR(s, lo + len * std::pow(y, c.power), 1e-15) << "p = " << c.p;
        EXPECT_NEAR(jac, (sp - sm) / (2.0 * h), 1e-9) << "p = " << c.p;
    }
}

TEST(GlPanel, NodeFactorScalesTheOrderAndLargeOrdersAreSplit) {
    // Node factor 2 doubles the nodes; 3000·2 exceeds the largest cached rule and is integrated as two
    // pieces of 3000 in y. The oscillating integral over 2000 radians needs them (tolerance 1e-13).
    Osc o{1000.0};
    cd got;
    urq_gl_panel(&got, osc_fn, &o, 0.0, 2.0, 3000, 1, 2);
    EXPECT_EQ(o.calls, 6000);
    EXPECT_LE(std::abs(got - osc_integral(1000.0, 0.0, 2.0)), 1e-13);
    Osc o2{3.0};
    urq_gl_panel(&got, osc_fn, &o2, 0.0, 2.0, 10, 4, 2);
    EXPECT_EQ(o2.calls, 20);
    EXPECT_LE(std::abs(got - osc_integral(3.0, 0.0, 2.0)), 1e-13);  // 20 nodes on e^(−2(1 + 3i)y⁴)·8y³
}

TEST(GlPanel, NodeFactorBelowOneCountsAsOne) {
    // The factor comes from a caller's nodefac or from the host-writable URQ_NODEFAC (urq_rayint): 0 or a
    // negative value must not empty the rules, on either path.
    for (int f : {0, -3}) {
        Osc o{2.0};
        cd got;
        urq_gl_panel(&got, osc_fn, &o, 0.0, 1.0, 24, 1, f);
        EXPECT_EQ(o.calls, 24) << f;
        EXPECT_LE(std::abs(got - osc_integral(2.0, 0.0, 1.0)), 1e-15) << f;
        NodeFac fac(f);
        Osc o2{2.0};
        urq_rayint(&got, osc_fn, &o2, 1.0, 1.0, 24, 24, 1, 0.0);
        EXPECT_EQ(o2.calls, 24) << f;
        EXPECT_LE(std::abs(got - osc_integral(2.0, 0.0, 1.0)), 1e-15) << f;
    }
}

TEST(GlPanel, NoNodesIsNaN) {
    Osc o{1.0};
    cd got;
    urq_gl_panel(&got, osc_fn, &o, 0.0, 1.0, 0, 1, 1);
    EXPECT_TRUE(std::isnan(got.real()));
    EXPECT_EQ(o.calls, 0);
}

TEST(RayInt, ClosedFormAndPanelLayout) {
    // ∫_0^X e^(−(1 + iν)s) ds. Calls: the first panel has n1 nodes on [0, min(8a, X)], then panels growing
    // by 4 with max(nmin, 16·⌈⌈1.2·ν·len⌉/16⌉) nodes. Tolerance 1e-13 (absolute; the integrals are O(1)).
    struct Case {
        double X, a, nu;
        int n1, nmin, p, calls;
    };
    const Case cases[] = {
        {3.0, 0.5, 10.0, 48, 32, 1, 48},               // X <= 8a: one panel
        {40.0, 0.5, 10.0, 48, 32, 1, 48 + 144 + 288},  // [0,4], [4,16] (144 rad), [16,40] (288 rad)
        {40.0, 0.5, 0.0, 48, 32, 1, 48 + 32 + 32},     // no oscillation: nmin on the later panels
        {40.0, 0.5, 0.0, 40, 32, 4, 40 + 32 + 32},
        {60.0, 0.125, 2.0, 40, 32, 2, 40 + 32 + 32 + 112},  // [0,1], [1,4], [4,16], [16,60]: 105.6 rad -> 112
    };
    for (const Case &c : cases) {
        Osc o{c.nu};
        cd got;
        EXPECT_EQ(urq_rayint(&got, osc_fn, &o, c.X, c.a, c.n1, c.nmin, c.p, c.nu), &got);
        EXPECT_LE(std::abs(got - osc_integral(c.nu, 0.0, c.X)), 1e-13) << "X = " << c.X << ", nu = " << c.nu;
        EXPECT_EQ(o.calls, c.calls) << "X = " << c.X << ", nu = " << c.nu;
    }
}

TEST(RayInt, DegenerateScaleIsNaNNotAHang) {
    // a <= 0 gives no first panel to grow from.
    Osc o{1.0};
    cd got;
    urq_rayint(&got, osc_fn, &o, 10.0, 0.0, 48, 32, 1, 1.0);
    EXPECT_TRUE(std::isnan(got.real()));
    urq_rayint(&got, osc_fn, &o, 10.0, -1.0, 48, 32, 1, 1.0);
    EXPECT_TRUE(std::isnan(got.real()));
    // An infinite frequency asks for unbounded nodes.
    urq_rayint(&got, osc_fn, &o, 10.0, 0.1, 48, 32, 1, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(got.real()));
}

cd log_fn(double s, void *ud) {
    ++*static_cast<int *>(ud);
    return cd(std::log(s), 0.0);
}

TEST(OriginInt, LogarithmicEndPoint) {
    // ∫_0^X log s ds = X·log X − X. b = ∞ or b >= X: one 48-node panel with p = 4; 0 < b < X: the fine
    // panel [0, b] and 48-node panels [b, 4b], [4b, 16b], … On the first panel s = b·y⁴ turns the
    // logarithm into 16b·y³·log y, on which 48 nodes converge only algebraically: ~3e-14·16b (measured
    // 4.7e-12 for b = 10). Tolerance: 1e-12·b + 1e-14·|ref|.
    struct Case {
        double X, b;
        int calls;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {{10.0, inf, 48}, {10.0, 10.0, 48}, {10.0, 0.1, 5 * 48}, {2.0, 0.5, 2 * 48},
                          {1000.0, 1e-3, 11 * 48}};
    for (const Case &c : cases) {
        int calls = 0;
        cd got;
        EXPECT_EQ(urq_origin_int(&got, log_fn, &calls, c.X, c.b, 1), &got);
        const double ref = c.X * std::log(c.X) - c.X;
        EXPECT_LE(std::abs(got - ref), 1e-12 * std::min(c.b, c.X) + 1e-14 * std::fabs(ref))
            << "X = " << c.X << ", b = " << c.b;
        EXPECT_EQ(calls, c.calls) << "X = " << c.X << ", b = " << c.b;
    }
}

TEST(RayOk, HeightAndTurnOfTheRay) {
    struct Case {
        cd A, B;
        double x, m;
        int ok;
    };
    const Case cases[] = {
        {cd(1.0, 0.0), cd(1.0, 0.0), 1.0, 1.0, 1},      // decaying, no turn
        {cd(-2.8, 0.0), cd(1.0, 0.0), 1.0, 1.0, 1},     // peak e²x²/(4m) = 1.96 <= 2
        {cd(-3.0, 0.0), cd(1.0, 0.0), 1.0, 1.0, 0},     // peak 2.25 > 2
        {cd(0.0, 60.0), cd(1.0, 0.0), 1.0, 60.0, 1},    // turns exactly 60 radians
        {cd(0.0, 61.0), cd(1.0, 0.0), 1.0, 60.0, 0},    // 61 radians
        {cd(0.0, 1.0), cd(0.0, -1.0), 2.0, 4.0, 1},     // A·B = 1
        {cd(3.0, 4.0), cd(0.6, -0.8), 30.0, 1.0, 1},    // A·B = 5, real
        {cd(0.0, 5.0), cd(0.6, -0.8), 30.0, 1.0, 0},    // A·B = 4 + 3i: 30·3·sqrt(60) > 60
    };
    for (const Case &c : cases) EXPECT_EQ(urq_ray_ok(&c.A, &c.B, c.x, c.m), c.ok) << c.A << " " << c.B;
}

TEST(InnerG, FirstRootFormAndItsContinuation) {
    const cd r(0.3, 0.2), r1(1.5, -0.5), r2(-0.7, 0.4);
    cd v;
    EXPECT_EQ(urq_phi_pos(&v, 1, &r, &r1, &r2), &v);
    EXPECT_LE(std::abs(v - std::exp(-r * r1) / std::sqrt(kPi * r)), 1e-15 * std::abs(v));
    EXPECT_EQ(*urq_phi_neg(&v, 1, &r, &r1, &r2), cd(0.0, 0.0));
    // sel 2: g(r) = (1/pi)·exp(−r·(r1 + r2)/2)·K0(r·(r2 − r1)/2) and g−(r) the same with K0's argument
    // negated, which is g with r1 and r2 swapped.
    cd a, b;
    urq_phi_neg(&a, 2, &r, &r1, &r2);
    urq_phi_pos(&b, 2, &r, &r2, &r1);
    EXPECT_LE(std::abs(a - b), 1e-15 * std::abs(a));
}

// Psi for sel 1 by quadrature: ∫_0^(1/2) e^(−r·r1)/sqrt(pi·r) dr with r = y²/2 (p = 2), smooth in y.
struct Sel1 {
    cd r1;
};
cd sel1_fn(double s, void *ud) {
    const cd r1 = static_cast<Sel1 *>(ud)->r1;
    return std::exp(-s * r1) / std::sqrt(kPi * s);
}

TEST(PsiHalf, FirstRootAgainstQuadratureAndAtZero) {
    // The erf form, its series for |r1| < 1e-3 and the limit sqrt(2/pi) at r1 = 0; tolerance 2e-15 relative.
    const cd pts[] = {cd(0.0, 0.0), cd(1e-9, 0.0), cd(-2e-4, 3e-4), cd(0.999e-3, 0.0), cd(1.001e-3, 0.0),
                      cd(0.5, 0.2), cd(-2.0, 1.0), cd(6.0, -4.0), cd(0.0, 3.0)};
    const cd none(0.0, 0.0);
    for (const cd &r1 : pts) {
        Sel1 ctx{r1};
        cd ref, got;
        urq_gl_panel(&ref, sel1_fn, &ctx, 0.0, 0.5, 64, 2, 1);
        urq_psi_half(&got, 1, &r1, &none, &none);
        EXPECT_LE(std::abs(got - ref), 2e-15 * std::abs(ref)) << r1;
    }
    cd got;
    const cd zero(0.0, 0.0);
    urq_psi_half(&got, 1, &zero, &zero, &zero);
    EXPECT_NEAR(got.real(), 0.7978845608028654, 1e-16);
}

TEST(PsiHalf, SecondRootAgainstMpmath) {
    // r1 = −1, r2 = 1/4 (R = 2): Psi = (1/pi)·[∫_0^∞ e^(−3s/8)·K0(5s/8) ds + ∫_0^(1/2) e^(3r/8)·K0(5r/8) dr]
    // = 0.985076444186723586586 (mpmath quad, 30 digits). The tail form is good to rounding (1e-14); the
    // direct form starts both of its rays at the logarithm of K0 with 40 nodes in y⁴, on which Gauss
    // converges algebraically: ~2e-12 (measured 1.9e-12), tolerance 5e-12.
    const cd r1(-1.0, 0.0), r2(0.25, 0.0), R(2.0, 0.0);
    const double ref = 0.985076444186723586586;
    EXPECT_LE(std::abs(urq_psi_half_tail(r1, r2, R, 1) - ref), 1e-14);
    EXPECT_LE(std::abs(urq_psi_half_direct(r1, r2, 1) - ref), 5e-12);
}

TEST(PsiHalf, SecondRootFormsAgreeWhereTheyMeet) {
    // At |r2| = |r1|/4 (the switch) and on either side, R − tail and the direct integrals agree; R, the
    // integral of g over the whole line, is (−r1·r2)^(−1/2). Tolerance 1e-11 relative: the direct form's
    // ~2e-12 (see SecondRootAgainstMpmath), with room for complex roots.
    struct Case {
        cd r1;
        double ratio, turn;  // r2 = ratio·|r1|·e^(i·turn)
    };
    const Case cases[] = {{cd(-1.0, 0.0), 0.25, 0.0},   {cd(-1.0, 0.0), 0.2499, 0.0},  {cd(-1.0, 0.0), 0.2501, 0.0},
                          {cd(-2.0, 0.5), 0.25, 0.3},   {cd(-0.8, -0.3), 0.25, -0.4}, {cd(-4.0, 1.0), 0.26, 0.2},
                          {cd(-10.0, 0.0), 0.24, 0.0},  {cd(-0.3, 0.1), 0.25, 0.1}};
    for (const Case &c : cases) {
        const cd r2 = c.ratio * std::abs(c.r1) * std::exp(cd(0.0, c.turn));
        const cd R = 1.0 / std::sqrt(-c.r1 * r2);
        const cd tail = urq_psi_half_tail(c.r1, r2, R, 1);
        const cd direct = urq_psi_half_direct(c.r1, r2, 1);
        EXPECT_LE(std::abs(tail - direct), 1e-11 * std::abs(direct)) << "r1 = " << c.r1 << ", r2 = " << r2;
        cd got;
        urq_psi_half(&got, 2, &c.r1, &r2, &R);
        EXPECT_EQ(got, std::abs(r2) >= 0.25 * std::abs(c.r1) ? tail : direct);
    }
}

struct GaussCtx {
    double c;  // phi(rho) = exp(−c·rho)
};
cd gauss_phi(cd rho, void *ud) { return std::exp(-static_cast<GaussCtx *>(ud)->c * rho); }

// ∫_0^∞ exp(−t·rho²/x² − Q·rho) d rho = (x/2)·sqrt(pi/t)·exp(z²)·erfc(z), z = x·Q/(2·sqrt t), = ·w(i·z).
cd gauss_closed(cd t, double x, cd Q) {
    const cd iz = cd(0.0, 1.0) * (x * Q / (2.0 * std::sqrt(t)));
    cd w;
    urq_faddw(&w, &iz);
    return 0.5 * x * std::sqrt(kPi / t) * w;
}

TEST(GaussExp, ConstantIntegrandGivesTheClosedFormOnBothPaths) {
    // With phi ≡ 1 and with phi = exp(−c·rho) (the closed form at Q + c: phi is evaluated at the right
    // complex points), each path where it applies: the saddle path (mode 1) off the sector |arg(Q·e)| < pi/4
    // and the descent path (mode 2) inside it, with substitution powers 1 and 4 on the first panel.
    // Tolerance 1e-13 relative: panels cut at e^(−60), ~1e-15 per node of rounding.
    struct Case {
        cd t;
        double x;
        cd Q;
        double c;
        int mode;
    };
    const Case cases[] = {
        {cd(1.0, 0.0), 1.0, cd(0.5, 0.0), 0.0, 2},    {cd(1.0, 0.0), 1.0, cd(0.5, 0.0), 0.0, 1},
        {cd(2.0, 1.0), 0.7, cd(-1.0, 2.0), 0.0, 1},   {cd(0.5, -3.0), 2.0, cd(3.0, 0.5), 0.0, 2},
        {cd(1.0, 0.0), 1.0, cd(0.0, 20.0), 0.0, 1},   // Re beta = 100: the segment alone
        {cd(1.0, 0.5), 1.5, cd(-2.0, -0.5), 0.0, 1},  {cd(3.0, 0.0), 0.4, cd(1e-3, 0.0), 0.0, 2},
        {cd(0.2, 0.1), 3.0, cd(0.3, -1.2), 0.0, 1},   {cd(2.0, 1.0), 0.7, cd(-1.0, 2.0), 0.3, 1},
        {cd(1.0, -0.2), 1.0, cd(0.5, 0.5), -0.4, 2},  {cd(1.0, 0.0), 2.0, cd(6.0, 1.0), 0.0, 2},
    };
    for (const Case &c : cases) {
        GaussCtx ctx{c.c};
        const cd ref = gauss_closed(c.t, c.x, c.Q + c.c);
        for (int p : {1, 4}) {
            cd got;
            EXPECT_EQ(urq_gaussexp(&got, gauss_phi, &ctx, &c.t, c.x, &c.Q, 1.0, c.mode, p), &got);
            EXPECT_LE(std::abs(got - ref), 1e-13 * std::abs(ref))
                << "mode " << c.mode << ", p = " << p << ", t = " << c.t << ", x = " << c.x << ", Q = " << c.Q
                << ", c = " << c.c << ": got " << got << ", ref " << ref;
        }
    }
}

TEST(GaussExp, AutomaticChoiceIsAccurateAllAroundQ) {
    // Mode 0 over a full turn of q = Q·e at several sizes. The descent path passes next to the saddle as
    // arg q -> ±pi/2 (errors from 1e-8 to O(1) within ~25 degrees of that line when beta < 60), so the
    // automatic choice keeps it to |arg q| <= pi/4. Tolerance 1e-12 relative: where the saddle dominates
    // (|arg q| near pi, |q| = 30) the value is ~e^(+900) and its phase carries ~1e-13 of rounding.
    double worst = 0.0;
    cd worst_q, worst_t;
    GaussCtx one{0.0};
    for (double mag : {0.5, 2.0, 8.0, 30.0})
        for (const cd &t : {cd(1.0, 0.0), cd(0.2, 0.1), cd(1.0, -2.0)}) {
            const double x = 1.0;
            const double h = 0.5 * std::arg(t);
            const cd e(std::cos(h), -std::sin(h));
            for (int k = 0; k < 96; ++k) {
                const cd q = std::polar(mag, -kPi + (k + 0.5) * kPi / 48.0);
                const cd Q = q / e;
                const cd ref = gauss_closed(t, x, Q);
                if (!(std::abs(ref) < 1e300)) continue;  // the value itself overflows
                cd got;
                urq_gaussexp(&got, gauss_phi, &one, &t, x, &Q, 1.0, 0, 1);
                const double err = std::abs(got - ref) / std::abs(ref);
                if (!(err <= worst)) worst = err, worst_q = q, worst_t = t;
            }
        }
    EXPECT_LE(worst, 1e-12) << "worst at Q·e = " << worst_q << ", t = " << worst_t;
    std::printf("gaussexp mode 0: largest relative error %.3g\n", worst);
}

// The automatic choice at large x over the half plane Re(Q·e) > 0, across the line |arg(Q·e)| = π/4: the
// saddle path would have its segment turn by 2|Im β| ~ x²|q|²/(2|t|) radians there (1.8e6 at x = 1000, a
// runaway node request and NaN), so the descent path must be taken on both sides. The first point is a
// node of the line of case SK at c = −2, x = 1000, where arg(Q·e) is within 3e-5 of −π/4. Tolerance 1e-12
// relative (the path ends at e^(−60); the closed form through the Faddeeva function is good to ~1e-14).
TEST(GaussExp, LargeXAcrossTheSectorLine) {
    GaussCtx one{0.0};
    const cd t0(1.0, 1.79909), Q0(3.73382, -0.968043);
    double worst = 0.0;
    for (double x : {30.0, 1000.0, 1e5}) {
        cd got;
        urq_gaussexp(&got, gauss_phi, &one, &t0, x, &Q0, 1.0 / (std::abs(Q0) + 2.0), 0, 1);
        const cd ref = gauss_closed(t0, x, Q0);
        const double err = std::abs(got - ref) / std::abs(ref);
        EXPECT_LE(err, 1e-12) << "x " << x << ": got " << got << ", ref " << ref;
        worst = std::fmax(worst, err);
    }
    for (const cd &t : {cd(1.0, 1.8), cd(1.0, -30.0), cd(0.3, 5.0)}) {
        const double h = 0.5 * std::arg(t);
        const cd e(std::cos(h), -std::sin(h));
        for (double x : {50.0, 1000.0})
            for (int k = -15; k <= 15; ++k) {
                const cd Q = std::polar(4.0, k * (kPi / 2.0) / 16.0) / e;  // arg(Q·e) across (−π/2, π/2)
                const cd ref = gauss_closed(t, x, Q);
                cd got;
                urq_gaussexp(&got, gauss_phi, &one, &t, x, &Q, 0.2, 0, 1);
                const double err = std::abs(got - ref) / std::abs(ref);
                EXPECT_LE(err, 1e-12) << "t " << t << ", x " << x << ", arg(Q·e) " << k << "·π/32: got " << got
                                      << ", ref " << ref;
                worst = std::fmax(worst, err);
            }
    }
    std::printf("gaussexp at large x: largest relative error %.3g\n", worst);
}

TEST(GaussExp, NoLinearTermAndNodeFactor) {
    // Q = 0: (x/2)·sqrt(pi/t) on every mode (the descent parametrisation divides by Q, so the saddle path,
    // whose saddle is then 0, is taken). URQ_NODEFAC = 2 changes nothing beyond rounding.
    GaussCtx one{0.0};
    const cd t(1.5, -0.5), Q0(0.0, 0.0);
    for (int mode : {0, 1, 2}) {
        cd got;
        urq_gaussexp(&got, gauss_phi, &one, &t, 2.0, &Q0, 1.0, mode, 1);
        const cd ref = gauss_closed(t, 2.0, Q0);
        EXPECT_LE(std::abs(got - ref), 1e-14 * std::abs(ref)) << mode;
    }
    const cd Q(0.8, -0.3);
    cd g1, g2;
    urq_gaussexp(&g1, gauss_phi, &one, &t, 2.0, &Q, 1.0, 2, 1);
    {
        NodeFac fac(2);
        urq_gaussexp(&g2, gauss_phi, &one, &t, 2.0, &Q, 1.0, 2, 1);
    }
    EXPECT_LE(std::abs(g1 - g2), 1e-14 * std::abs(g1));
}

}  // namespace
