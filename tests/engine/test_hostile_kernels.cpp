// Null arrays. The exported kernels with null pointers where they take arrays or records give their defined
// answer (NaN, 0, nothing written, the result pointer returned) instead of dereferencing the null, and
// write their optional outputs only when they are there; the entry points with a status refuse null
// arrays of n > 0 points with their message, under the failure convention (every capacity, a null buffer).
// A crash here is the fault: each call runs in the test process.
#include "hostile.h"
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>

namespace {

using namespace hostile;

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

struct NullCase {
    const char *what, *message;
    std::function<int(char *, size_t)> call;
};

TEST(HostileNulls, EntryPointsRefuseNullArrays) {
    double b = 0.1, out = 0.0, m[2];
    const NullCase cases[] = {
        {"urq_lincdf b", "b and out must not be null",
         [&](char *msg, size_t len) { return urq_lincdf(1, nullptr, -3.5, 1, 0.0, -7.0, nullptr, &out, msg, len); }},
        {"urq_lincdf out", "b and out must not be null",
         [&](char *msg, size_t len) { return urq_lincdf(1, &b, -3.5, 4, -5.0, -13.5, nullptr, nullptr, msg, len); }},
        {"urq_lincdf_shifted x", "x and out must not be null",
         [&](char *msg, size_t len) { return urq_lincdf_shifted(1, nullptr, -3.5, 1, 0.0, -7.0, 0, nullptr, &out, msg, len); }},
        {"urq_lincdf_shifted out", "x and out must not be null",
         [&](char *msg, size_t len) { return urq_lincdf_shifted(1, &b, -3.5, 4, -5.0, -13.5, 1, nullptr, nullptr, msg, len); }},
        {"urq_power_envelope cbar", "cbar and out must not be null",
         [&](char *msg, size_t len) { return urq_power_envelope(2, nullptr, 1, 0.05, nullptr, &out, msg, len); }},
        {"urq_power_envelope out", "cbar and out must not be null",
         [&](char *msg, size_t len) { return urq_power_envelope(1, &b, 4, 0.05, nullptr, nullptr, msg, len); }},
        {"urq_moments", "moments must not be null",
         [&](char *msg, size_t len) { return urq_moments(2, 0.0, 0.0, 0.0, 0, 2, nullptr, m, msg, len); }},
        {"urq_contour x", "x and out must not be null",
         [&](char *msg, size_t len) {
             return urq_contour(2, 1, nullptr, 2, -5.0, 0.0, 0.5, 0, &out, nullptr, nullptr, nullptr, msg, len);
         }},
        {"urq_contour_lev out", "x and out must not be null",
         [&](char *msg, size_t len) {
             return urq_contour_lev(1, 1, &b, 3, -5.0, 0.0, 1.0, 1, nullptr, nullptr, nullptr, nullptr, nullptr, msg,
                                    len);
         }},
    };
    for (const NullCase &k : cases) {
        const Outcome o = convention(k.call, Messages({k.message}), k.what);
        EXPECT_EQ(o.status, 1) << k.what;
        EXPECT_EQ(o.msg, k.message) << k.what;
    }
    // n = 0 needs no arrays.
    char msg[512] = {0};
    EXPECT_EQ(urq_lincdf(0, nullptr, -3.5, 1, 0.0, -7.0, nullptr, nullptr, msg, sizeof msg), 0);
    EXPECT_EQ(urq_lincdf_shifted(0, nullptr, -3.5, 1, 0.0, -7.0, 1, nullptr, nullptr, msg, sizeof msg), 0);
    EXPECT_EQ(urq_power_envelope(0, nullptr, 1, 0.05, nullptr, nullptr, msg, sizeof msg), 0);
    EXPECT_EQ(urq_contour(2, 0, nullptr, 2, -5.0, 0.0, 0.5, 0, nullptr, nullptr, nullptr, nullptr, msg, sizeof msg), 0);
    EXPECT_EQ(urq_moments(2, 0.0, 0.0, 0.0, 0, 0, nullptr, nullptr, msg, sizeof msg), 0);
}

}  // namespace
