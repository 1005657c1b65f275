// K0x(z) = m·e^shift as urq_k0x_split hands it to callers that join e^shift to exponentials of their own:
// in every region of K0x the product is K0x(z) itself, and the shift is z (K0 computed unscaled) or 0.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "special/special.h"
#include "urquel.h"

namespace {

typedef std::complex<double> cd;

TEST(K0Split, ProductIsK0xInEveryRegion) {
    // One point per region of K0x (series and the two tables on the right, the asymptotic series on both
    // sides, the series on the left), both half-planes and the real axis. Rule 4 ulp: the product and
    // K0x differ only in the rounding of e^z (std::exp against the kernel's own exp·cis) and of the product.
    const cd pts[] = {cd(0.3, 0.2),  cd(0.7, -0.6), cd(1.2, 1.1),  cd(1.5, 0.0),  cd(7.0, -9.0),
                      cd(20.0, 3.0), cd(30.0, -8.0), cd(-3.0, 2.0), cd(-7.0, -5.0), cd(-20.0, 4.0)};
    for (const cd &z : pts) {
        cd shift;
        const cd m = urq_k0x_split(z, &shift);
        const cd ref = urq_k0scaled(z);
        EXPECT_TRUE(shift == z || shift == cd(0.0, 0.0)) << z;
        EXPECT_LE(std::abs(m * std::exp(shift) - ref), 4 * 2.2e-16 * std::abs(ref)) << z;
    }
    cd shift;
    EXPECT_TRUE(std::isinf(urq_k0x_split(cd(0.0, 0.0), &shift).real()));
    EXPECT_EQ(shift, cd(0.0, 0.0));
}

}  // namespace
