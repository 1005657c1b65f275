// The function g of the inner variable r and its half-line integral Psi = ∫ g over r <= 1/2:
//   sel 1: g(r) = exp(−r·r1)/sqrt(pi·r), Psi = erf(sqrt(r1/2))/sqrt(r1) (a series for |r1| < 1e-3);
//   sel 2: g(r) = (1/pi)·exp(−r·r2)·K0x(r·(r2 − r1)/2) with the continuation g−(r) to r < 0, and Psi either
//          as the root factor R less the tail beyond 1/2 (|r2| >= |r1|/4) or directly, by ray integrals
//          with 40-node first panels. The two forms agree to ~1e-14 where they meet (test_special_ray).
#include "special/special.h"

#include <cmath>
#include <limits>

namespace {

typedef std::complex<double> cd;

using urq::kInvPi;
using urq::kPi;
constexpr double kSqrt2OverPi = 0.7978845608028654;  // sqrt(2/pi)

// The exponential of g and that of K0x = e^z·K0 are taken as one (urq_k0x_split).
inline cd g_pos(int sel, cd r, cd r1, cd r2) {
    if (sel == 1) return urq::expc(-r * r1) / std::sqrt(kPi * r);
    cd shift;
    const cd m = urq_k0x_split(0.5 * r * (r2 - r1), &shift);
    return kInvPi * urq::expc(shift - r * r2) * m;
}

inline cd g_neg(int sel, cd r, cd r1, cd r2) {
    if (sel == 1) return cd(0.0, 0.0);
    cd shift;
    const cd m = urq_k0x_split(-0.5 * r * (r2 - r1), &shift);
    return kInvPi * urq::expc(shift - r * r1) * m;
}

// Direction exp(−i·arg z): z times it is |z|.
inline cd unit_conj(cd z) {
    const double a = std::arg(z);
    return cd(std::cos(a), -std::sin(a));
}

struct RayCtx {
    cd r1, r2, origin, dir;
};

cd along_pos(double s, void *ud) {
    const RayCtx *c = static_cast<const RayCtx *>(ud);
    return c->dir * g_pos(2, c->origin + s * c->dir, c->r1, c->r2);
}

cd along_neg(double s, void *ud) {
    const RayCtx *c = static_cast<const RayCtx *>(ud);
    return c->dir * g_neg(2, -s * c->dir, c->r1, c->r2);
}

inline double psi_scale(cd r1, cd r2) { return 1.0 / (std::abs(r2 - r1) + 2.0); }

}  // namespace

urq_complex urq_psi_half_tail(urq_complex r1, urq_complex r2, urq_complex R, int nodefac) {
    // g decays like exp(−r·r2): along the ray s·exp(−i·arg r2) it falls to e^(−36) by s = 36/|r2|.
    RayCtx c{r1, r2, cd(0.5, 0.0), unit_conj(r2)};
    cd tail;
    urq_rayint_nf(&tail, along_pos, &c, 36.0 / std::abs(r2), psi_scale(r1, r2), 40, 32, 1, 0.0, nodefac);
    return R - tail;
}

urq_complex urq_psi_half_direct(urq_complex r1, urq_complex r2, int nodefac) {
    const double a = psi_scale(r1, r2);
    // [0, 1/2] on the real axis, with p = 4 for the logarithm of K0 at r = 0.
    RayCtx right{r1, r2, cd(0.0, 0.0), cd(1.0, 0.0)};
    cd near;
    urq_rayint_nf(&near, along_pos, &right, 0.5, a, 40, 32, 4, 0.0, nodefac);
    // Left of 0, g− decays like exp(r·|r1|) along r = −s·exp(−i·arg(−r1)).
    RayCtx left{r1, r2, cd(0.0, 0.0), unit_conj(-r1)};
    cd far;
    urq_rayint_nf(&far, along_neg, &left, 36.0 / std::abs(r1), a, 40, 32, 4, 0.0, nodefac);
    return near + far;
}

urq_complex *urq_psi_half_nf(urq_complex *res, int sel, const urq_complex *r1, const urq_complex *r2,
                             const urq_complex *R, int nodefac) {
    if (sel == 1) {
        const cd z = *r1;
        if (std::abs(z) < 1e-3) {
            // erf(sqrt(z/2))/sqrt(z) = sqrt(2/pi)·Σ_k (−z/2)^k/(k!·(2k + 1)); four terms leave < 1e-16,
            // and the form has no 0/0 at z = 0.
            const cd u = -0.5 * z;
            *res = kSqrt2OverPi * (1.0 + u * (1.0 / 3.0 + u * (1.0 / 10.0 + u * (1.0 / 42.0 + u / 216.0))));
            return res;
        }
        const cd s = std::sqrt(0.5 * z);
        cd e;
        urq_erf(&e, &s);
        *res = e / std::sqrt(z);
        return res;
    }
    if (std::abs(*r2) >= 0.25 * std::abs(*r1))
        *res = urq_psi_half_tail(*r1, *r2, *R, nodefac);
    else
        *res = urq_psi_half_direct(*r1, *r2, nodefac);
    return res;
}

extern "C" {

urq_complex *urq_phi_pos(urq_complex *res, int sel, const urq_complex *r, const urq_complex *r1,
                         const urq_complex *r2) {
    if (res == nullptr) return res;
    *res = (r != nullptr && r1 != nullptr && r2 != nullptr) ? g_pos(sel, *r, *r1, *r2) : urq::nan_c();
    return res;
}

urq_complex *urq_phi_neg(urq_complex *res, int sel, const urq_complex *r, const urq_complex *r1,
                         const urq_complex *r2) {
    if (res == nullptr) return res;
    *res = (r != nullptr && r1 != nullptr && r2 != nullptr) ? g_neg(sel, *r, *r1, *r2) : urq::nan_c();
    return res;
}

urq_complex *urq_psi_half(urq_complex *res, int sel, const urq_complex *r1, const urq_complex *r2,
                          const urq_complex *R) {
    if (res == nullptr) return res;
    if (r1 == nullptr || r2 == nullptr || R == nullptr) {
        *res = urq::nan_c();
        return res;
    }
    return urq_psi_half_nf(res, sel, r1, r2, R, URQ_NODEFAC);
}

}  // extern "C"
