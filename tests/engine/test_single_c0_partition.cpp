// The partition of unity on the lifted segment path of the inner integral for c0 = g0 = 0 comes from a
// table in the path parameter r (src/tables/lifted_erf_table.cpp). Checked here: regenerating the table
// reproduces the committed file, and the values on both sides of the path match mpmath's erf at the path
// points (fixtures/lifted_erf_points.txt, written by fixtures/gen_lifted_erf_points.py).
#include "fixture.h"
#include "regenerate.h"
#include "single/c0.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <sstream>

namespace {

using cd = std::complex<double>;

TEST(LiftedErfTable, RegeneratingReproducesTheCommittedFile) {
    regenerate::expect_reproduces("src/tables/gen_lifted_erf.py", "", {"lifted_erf_table.cpp"});
}

TEST(LiftedErf, MatchesMpmathOnBothSidesOfThePath) {
    // Pass rule: 6e-16 absolute. The table's truncation is below 5.6e-17 in every cell; what remains is
    // the rounding of the power-form coefficients and of the evaluation, a few ulp of the coefficient sum,
    // which reaches 3 in the middle cells, where |erf| itself reaches 3.75 (Im of the argument is up to
    // −1.5 there): measured worst 5.0e-16, at r = 0.226. For comparison, erf taken at the path point
    // rounded to doubles is off by up to 4e-15 there (erf' ~ 220 amplifies the rounding of z). A
    // partition needs only absolute accuracy, and a wrong coefficient, cell index or side would be off
    // by far more. The lower side is the mirror image of the upper one: the conjugate.
    const std::vector<std::string> lines = fixture_lines("lifted_erf_points.txt");
    ASSERT_GE(lines.size(), 290u);
    double worst = 0.0, at = 0.0;
    for (const std::string &line : lines) {
        std::istringstream s(line);
        std::string f[3];
        for (auto &x : f) s >> x;
        const double r = std::strtod(f[0].c_str(), nullptr);
        const cd ref(std::strtod(f[1].c_str(), nullptr), std::strtod(f[2].c_str(), nullptr));
        const cd up = urq_c0_lifted_erf(r, 1.0), down = urq_c0_lifted_erf(r, -1.0);
        const double err = std::max(std::abs(up - ref), std::abs(down - std::conj(ref)));
        EXPECT_LE(err, 6e-16) << "r = " << r;
        if (err > worst) {
            worst = err;
            at = r;
        }
    }
    std::printf("worst absolute error %.3g at r = %.17g\n", worst, at);
}

TEST(LiftedErf, NonFiniteParameterGivesNaN) {
    const cd v = urq_c0_lifted_erf(std::nan(""), 1.0);
    EXPECT_TRUE(std::isnan(v.real()) && std::isnan(v.imag()));
}

}  // namespace
