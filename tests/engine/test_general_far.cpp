// The general single integral for a fixed start in cases DU and DT with c0 > 0 far below the unit root
// (c·g0 large). There the cosh factor of the noncentral numerator's density grows off the real u axis like
// exp(|μ|·Re √(∓2Q)) with |μ| near 100, and a path into the complex plane from a zero of Q can climb e^60
// over the integrand on the axis: the inner integral then is rounding noise of that size. Checked at the
// level of one node of the line (quick: the inner integral against a plain quadrature along the real
// axis) and at the level of the values (sweeps: against the contour method, an independent inversion, and
// against the first two moments of urq_moments through the density).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

#include "single/general.h"
#include "single/line.h"
#include "single/start.h"
#include "special/special.h"
#include "transform/transform.h"
#include "urquel.h"

namespace {

using cd = std::complex<double>;

// One node t = tau + i·v of the line of a case.
struct NodeCase {
    int model;
    double c, c0, g0;
    int kind;
    double x, v;
};

// The node's transform parts and the start record, as the line builds them.
struct Node {
    urq_quad_info q;
    urq::LinePath p{2};
    urq_start_info st;
};

void build(const NodeCase &n, Node *nd) {
    const double tau = urq_default_tau(n.model, n.c, 0);
    urq_quad_split(n.x, n.c0, tau, 0.5, &nd->q);
    nd->q.saddle = urq_saddle_probe(urq::describe(n.kind, n.model, n.c, n.c0, n.g0, 0), n.x, tau, &nd->q);
    nd->p.t[0] = tau;
    nd->p.t[1] = cd(tau, n.v);
    nd->p.parts(n.model, n.c, 0);
    const cd t = nd->p.t[1], pp = 1.0 / nd->p.r2[1], rr = -1.0 / nd->p.r1[1];
    cd o1, o2, o3;
    urq_qpieces(n.model, n.c, &t, n.g0, &pp, &rr, 0, &o1, &o2, &o3);
    nd->st.present = 1;
    nd->st.type = 2;
    nd->st.g0 = n.g0;
    nd->st.logE = o1;
    nd->st.E = std::exp(o1);
    nd->st.m1 = std::sqrt(o2);
    nd->st.m2 = std::sqrt(o3);
}

// ∫ f over [lo, hi] along the real axis: each half graded towards its end by u = end ± (D/2)·y⁴ (the
// density has a log singularity at a zero of Q), cut into npan panels of the 64-point rule in y. Against
// 4·npan panels this agrees to 1e-12 relative on the cases below.
cd real_axis(urq_inner_ctx &k, int npan) {
    const double *w = nullptr;
    const double *y = urq_rule(64, &w);
    cd s = 0.0;
    const double half = 0.5 * (k.hi - k.lo);
    for (int side = 0; side < 2; ++side) {
        const double e = side == 0 ? k.lo : k.hi, dir = side == 0 ? 1.0 : -1.0;
        for (int j = 0; j < npan; ++j)
            for (int i = 0; i < 64; ++i) {
                const double yy = (j + y[i]) / npan;
                const double jac = 4.0 * half * yy * yy * yy / npan;
                s += urq_inner_f(&k, dir * half * yy * yy * yy * yy, e) * jac * w[i];
            }
    }
    return s;
}

// Nodes of DT and DU with two positive zeros of Q (the interval between them has sign −1, where the
// start factor r1·m2 is largest), at small and large Im t. On the steep paths from the zeros of Q alone,
// the first rows give |P·I| near 1e3 for a true value near 1e-2; the last row (c = −5) never needed the
// axis.
const NodeCase kNodes[] = {
    {3, -15.0, 2.0, 1.5, 1, -6.0, 1.0},   {3, -15.0, 2.0, 1.5, 1, -6.0, 200.0},
    {3, -20.0, 4.0, 2.0, 1, -8.0, 5.0},   {3, -30.0, 5.0, 3.0, 1, -12.7, 10.0},
    {3, -15.0, 2.0, 1.5, 2, -5.5, 20.0},  {2, -20.0, 3.0, 1.5, 1, -6.0, 2.0},
    {3, -5.0, 3.0, 1.0, 1, -4.0, 3.0},
};

TEST(GeneralFar, InnerIntegralAgreesWithTheRealAxis) {
    for (const NodeCase &n : kNodes) {
        Node nd;
        build(n, &nd);
        ASSERT_EQ(nd.q.count, 2);
        const cd R = nd.p.rf[1] * nd.st.E;
        cd base, parts[2];
        urq_inner_gen(2, &nd.st, nd.p.t[1], &nd.q, nd.p.r1[1], nd.p.r2[1], R, n.kind, 0, 1, &base, parts);
        const cd engine = base + parts[0] + parts[1];

        urq_inner_ctx k{};
        k.sel = 2;
        k.kind = n.kind;
        k.t = nd.p.t[1];
        k.r1 = nd.p.r1[1];
        k.r2 = nd.p.r2[1];
        k.quad = &nd.q;
        k.x = n.x;
        k.c0 = n.c0;
        k.start = &nd.st;
        k.nodefac = 1;
        // The boundary term (kind 2) and the unbounded interval go the same way in both sums; the
        // reference replaces the two bounded intervals, where the paths leave the axis.
        cd ref = 0.0;
        if (n.kind == 2) ref = urq_start_boundary(&nd.st, k.r1, k.r2) * R * nd.st.E;
        for (int iv = 0; iv <= 2; ++iv) {
            k.sgn = nd.q.sign[iv];
            k.w = k.sgn < 0 ? k.r1 : k.r2;
            k.lo = iv == 0 ? 0.0 : nd.q.brk[iv - 1];
            k.hi = iv == 2 ? urq::kInf : nd.q.brk[iv];
            ref += iv == 2 ? urq_tail_int(&k, k.lo) : real_axis(k, 16);
        }
        const cd P = nd.p.amp[1];
        char where[160];
        std::snprintf(where, sizeof where, "model %d c %g c0 %g g0 %g kind %d x %g v %g: |P·I| %.3e", n.model, n.c,
                      n.c0, n.g0, n.kind, n.x, n.v, std::abs(P * ref));
        // Both sides aim at full double precision of the integrand's size on the axis; 1e-9 relative
        // leaves room for the quartic grading of the reference at the log singularities.
        EXPECT_LE(std::abs(P * (engine - ref)), 1e-9 * std::abs(P * ref)) << where;
    }
}

}  // namespace

// ---- the values: against the contour method and the moments ----

struct Far {
    int model;
    double c, c0, g0;
};

void mean_sd(const Far &k, double *m, double *sd) {
    double mo[2], e[2];
    char msg[512] = {0};
    ASSERT_EQ(urq_moments(k.model, k.c, k.c0, k.g0, 0, 2, mo, e, msg, sizeof msg), 0) << msg;
    *m = mo[0];
    *sd = std::sqrt(mo[1] - mo[0] * mo[0]);
}

// DT and DU far below the unit root with c0 > 0 and c·g0 up to 90 (the steep paths gave values up to
// 1e23 there, and at c = −30 the breakpoint panels of the whole line took hours), at points in the body of
// each law (mean + s·sd) for both kinds. The c = −30 case finishing at all is part of the check.
TEST(GeneralFarSweep, AgreesWithTheContourMethod) {
    const Far cases[] = {{3, -15.0, 2.0, 1.5}, {3, -20.0, 4.0, 2.0}, {3, -30.0, 5.0, 3.0}, {2, -20.0, 3.0, 1.5}};
    double worst = 0.0;
    for (const Far &k : cases) {
        double m = 0.0, sd = 0.0;
        mean_sd(k, &m, &sd);
        for (int kind = 1; kind <= 2; ++kind)
            for (double s : {-1.5, 0.0, 1.0}) {
                const double x = m + s * sd;
                double single = 0.0, contour = 0.0, err = 0.0;
                int flag = 0, nodes = 0;
                char msg[512] = {0};
                ASSERT_EQ(urq_single(kind, 1, &x, k.model, k.c, k.c0, k.g0, 0, nullptr, &single, msg, sizeof msg), 0)
                    << msg;
                ASSERT_EQ(urq_contour(kind, 1, &x, k.model, k.c, k.c0, k.g0, 1, &contour, &err, &flag, &nodes, msg,
                                      sizeof msg),
                          0)
                    << msg;
                ASSERT_EQ(flag, 0);
                // The contour's two levels agree to 1e-10 here. The single integral is good to about 1.5e-9
                // in the body of these laws: its noncentral G rule (URQ_NLNC = 40) and its inner node counts
                // each leave about 1e-9 (URQ_NLNC = 128 or a doubled node factor each move it that much
                // towards the contour value).
                EXPECT_NEAR(single, contour, 3e-9) << "model " << k.model << " c " << k.c << " kind " << kind
                                                   << " x " << x;
                worst = std::max(worst, std::abs(single - contour));
            }
    }
    std::printf("largest |single - contour|: %.2e\n", worst);
}

// Mass, mean and second moment of the single integral's density by the 48-point Gauss–Legendre rule on
// mean ± 9 sd, against urq_moments (Cauchy circles of the transform: no inversion at all). On a Gaussian
// of the same spread this rule is exact to 1e-15; the density here is smooth and nearly Gaussian. (Found
// with these tolerances: mass 7e-9, mean 3e-8, second moment 1.3e-7.)
TEST(GeneralFarSweep, MomentsOfTheDensity) {
    const Far k{3, -15.0, 2.0, 1.5};
    double mo[2], e[2];
    char msg[512] = {0};
    ASSERT_EQ(urq_moments(k.model, k.c, k.c0, k.g0, 0, 2, mo, e, msg, sizeof msg), 0) << msg;
    const double sd = std::sqrt(mo[1] - mo[0] * mo[0]);
    const int N = 48;
    std::vector<double> y(N), w(N), x(N), f(N);
    urq_gl_rule(N, y.data(), w.data());
    const double a = mo[0] - 9.0 * sd, b = mo[0] + 9.0 * sd;
    for (int i = 0; i < N; ++i) x[i] = a + (b - a) * y[i];
    ASSERT_EQ(urq_single(1, N, x.data(), k.model, k.c, k.c0, k.g0, 0, nullptr, f.data(), msg, sizeof msg), 0) << msg;
    // s[j] = ∫ x^j f(x) dx against 1, E[S], E[S²].
    const double want[3] = {1.0, mo[0], mo[1]};
    double s[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < 3; ++j) s[j] += (b - a) * w[i] * f[i] * std::pow(x[i], j);
    // Each density is good to about 1.5e-9 (see above), with one sign over the body; the weights sum to
    // b − a ≈ 18 sd ≈ 10, and x^j scales the errors with the moments.
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(s[j], want[j], 1e-8 * (1.0 + std::abs(want[j]))) << "moment " << j;
    std::printf("mass - 1 %.1e, mean %.1e, second moment %.1e\n", s[0] - 1.0, s[1] - mo[0], s[2] - mo[1]);
}
