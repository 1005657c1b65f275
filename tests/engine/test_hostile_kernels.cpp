// The exported kernels with null pointers where they take arrays or records: each gives its defined answer
// (NaN, 0, nothing written, the result pointer returned) instead of dereferencing the null, and writes its
// optional outputs only when they are there. A crash here is the fault: each call runs in the test process.
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {

bool nan_c(urq_complex z) { return std::isnan(z.real()) && std::isnan(z.imag()); }

urq_complex one(double, void *) { return 1.0; }
urq_complex gone(urq_complex, void *) { return 1.0; }

TEST(HostileKernels, NullArraysAndRecords) {
    const urq_complex t(0.5, 1.0), u(0.1, 0.0), r1(1.0, 0.5), r2(2.0, -0.5), R(1.0, 0.0);
    urq_complex res(7.0, 7.0);
    // transform: an optional by-product may be null, a missing record or array writes nothing
    EXPECT_TRUE(std::isfinite(std::abs(urq_Dscaled(2, -5.0, u, t, nullptr))));
    urq_girsanov(2, -5.0, t, nullptr);
    EXPECT_TRUE(std::isfinite(std::abs(urq_girs_detu(2, -5.0, u, t, nullptr))));
    urq_pieces(nullptr, t);
    urq_tparts(2, -5.0, 3, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
    // special functions: a null argument gives NaN, a null result pointer is handed back
    EXPECT_TRUE(nan_c(urq_filon_panel(nullptr, 0.0, 1.0, 2.0, 8)));
    double re = 3.0;
    urq_faddeeva_w(0.5, 0.5, &re, nullptr);
    EXPECT_NE(re, 3.0);
    urq_faddeeva_w(0.5, 0.5, nullptr, nullptr);
    urq_faddeeva_erf(0.5, 0.5, nullptr, nullptr);
    EXPECT_EQ(urq_faddw(nullptr, &t), nullptr);
    EXPECT_TRUE(nan_c(*urq_faddw(&res, nullptr)));
    EXPECT_TRUE(nan_c(*urq_erf(&res, nullptr)));
    EXPECT_TRUE(nan_c(*urq_k0x(&res, nullptr)));
    EXPECT_EQ(urq_k0x(nullptr, &t), nullptr);
    EXPECT_TRUE(nan_c(*urq_phi_pos(&res, 2, nullptr, &r1, &r2)));
    EXPECT_TRUE(nan_c(*urq_phi_neg(&res, 2, &t, nullptr, &r2)));
    EXPECT_TRUE(nan_c(*urq_psi_half(&res, 2, &r1, &r2, nullptr)));
    EXPECT_EQ(urq_psi_half(nullptr, 2, &r1, &r2, &R), nullptr);
    EXPECT_EQ(urq_ray_ok(nullptr, &t, 1.0, 1.0), 0);
    EXPECT_TRUE(nan_c(*urq_rayint(&res, nullptr, nullptr, 1.0, 0.1, 16, 16, 1, 0.0)));
    EXPECT_EQ(urq_rayint(nullptr, one, nullptr, 1.0, 0.1, 16, 16, 1, 0.0), nullptr);
    EXPECT_TRUE(nan_c(*urq_gaussexp(&res, gone, nullptr, nullptr, 1.0, &t, 1.0, 0, 1)));
    EXPECT_TRUE(nan_c(*urq_gaussexp(&res, nullptr, nullptr, &t, 1.0, &t, 1.0, 0, 1)));
    urq_sphbessel(nullptr, 5, 1.0);
    urq_gl_rule(8, nullptr, nullptr);
}

}  // namespace
