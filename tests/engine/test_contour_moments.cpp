// The closed-form Gaussian moments of the contour method against 40-digit references
// (fixtures/contour_moments.txt, gen_contour_moments.py): A_k(z) in the Faddeeva region (|z| < 6) and
// in the asymptotic region, and M_j over finite and unbounded intervals, with reflected tails (Re z < 0)
// and whole-line moments, for c0 of both signs and zero.
#include "single/contour.h"

#include "fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <sstream>
#include <string>

namespace {

using cd = std::complex<double>;

// The largest error of got[0..2] relative to the largest |ref| of the row, kept with its row.
void track(const cd *got, const cd *ref, const std::string &line, double *worst, std::string *worst_row) {
    const double scale = std::max({std::abs(ref[0]), std::abs(ref[1]), std::abs(ref[2])});
    for (int k = 0; k < 3; ++k) {
        const double e = std::abs(got[k] - ref[k]) / scale;
        if (e > *worst) {
            *worst = e;
            *worst_row = line + " (index " + std::to_string(k) + ")";
        }
    }
}

cd read_c(std::istringstream &in) {
    double re, im;
    in >> re >> im;
    return {re, im};
}

TEST(ContourMoments, GaussTailAgainstMpmath) {
    int rows = 0;
    double worst = 0.0;
    std::string worst_row;
    for (const std::string &line : fixture_lines("contour_moments.txt")) {
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        if (tag != "A") continue;
        ++rows;
        const cd z = read_c(in);
        cd ref[3];
        for (cd &r : ref) r = read_c(in);
        cd A[3];
        urq_gauss_tail(z, A);
        // Relative to the largest of the three: the recurrences lose about two digits per step near
        // |z| = 6 (1 − 2z·A_0 ~ 1/(2z²)), the asymptotic series stops at its smallest term (~1e-16 at
        // |z| = 6). 1e-12 is that loss with a margin of ten; measured 9.1e-14.
        track(A, ref, line, &worst, &worst_row);
    }
    EXPECT_EQ(rows, 10);
    EXPECT_LT(worst, 1e-12) << "worst row: " << worst_row;
    std::printf("A_k: worst relative error %.2e\n", worst);
}

TEST(ContourMoments, IntervalMomentsAgainstMpmath) {
    int rows = 0;
    double worst = 0.0;
    std::string worst_row;
    for (const std::string &line : fixture_lines("contour_moments.txt")) {
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        if (tag != "M") continue;
        ++rows;
        const cd t = read_c(in), w = read_c(in);
        double x, c0, lo;
        std::string hs;
        in >> x >> c0 >> lo >> hs;
        const double hi = hs == "inf" ? INFINITY : std::stod(hs);
        cd ref[3];
        for (cd &r : ref) r = read_c(in);
        urq_gauss_moments M;
        urq_contour_moments(t, w, x, c0, lo, hi, &M);
        cd m[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < M.nterm; ++i)
            for (int j = 0; j < 3; ++j) m[j] += std::exp(M.ex[i]) * M.m[i][j];
        // Relative to the largest moment of the row: a finite interval is the difference of two tails,
        // each of relative accuracy ~1e-13, whose size can exceed the difference by the ratio of the
        // Gaussian at the two ends (up to ~1e2 in these rows); measured 5.5e-14.
        track(m, ref, line, &worst, &worst_row);
    }
    EXPECT_EQ(rows, 14);
    EXPECT_LT(worst, 1e-12) << "worst row: " << worst_row;
    std::printf("M_j: worst relative error %.2e\n", worst);
}

// The interval lists: the positive zeros of Q(u) = c0·u² + x·u + 1/2 cut u >= 0, the pieces going
// alternately to A (Q > 0) and B (Q < 0).
TEST(ContourMoments, IntervalLists) {
    struct Row {
        double x, c0;
        int na, nb;
    };
    const Row rows[] = {
        {1.0, 0.0, 1, 0},   // Q > 0 everywhere
        {-2.0, 0.0, 1, 1},  // one zero at 1/4
        {-3.0, 1.0, 2, 1},  // two zeros: A, B, A
        {-1.0, 1.0, 1, 0},  // x² < 2c0: no zero
        {2.0, -2.0, 1, 1},  // c0 < 0: one positive zero
        {0.0, -0.5, 1, 1},
        {3.0, 1.0, 1, 0},   // both zeros negative
    };
    for (const Row &r : rows) {
        urq_contour_list L[2];
        urq_contour_lists(r.x, r.c0, L);
        EXPECT_EQ(L[0].n, r.na) << r.x << " " << r.c0;
        EXPECT_EQ(L[1].n, r.nb) << r.x << " " << r.c0;
        EXPECT_EQ(L[0].lo[0], 0.0);
        auto Q = [&](double u) { return (r.c0 * u + r.x) * u + 0.5; };
        for (int l = 0; l < 2; ++l)
            for (int i = 0; i < L[l].n; ++i) {
                const double lo = L[l].lo[i], hi = L[l].hi[i];
                const double mid = std::isfinite(hi) ? 0.5 * (lo + hi) : lo + 1.0;
                EXPECT_EQ(Q(mid) > 0.0, l == 0) << r.x << " " << r.c0 << " interval " << lo << " " << hi;
                if (lo > 0.0) {
                    EXPECT_NEAR(Q(lo), 0.0, 1e-14);
                }
                if (std::isfinite(hi)) {
                    EXPECT_NEAR(Q(hi), 0.0, 1e-14);
                }
            }
    }
}

}  // namespace
