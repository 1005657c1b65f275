// Moments E[S^k], k = 1..p, of S = (A - c0 B)/sqrt(B), every case but model 4, from
//   E[S^k] = (1/Gamma(k/2)) Int_0^inf t^(k/2-1) k! [u^k] phi(u, -t - c0 u) dt:
// Taylor coefficients by Cauchy's formula on a 64-point circle inside the zeros of D (checked by the winding
// and smoothness of arg D; radius halved up to 8 times), the t integral by the trapezoid rule in log t (step
// 0.05, error against step 0.1). Measured (test_moments): 1e-13 to 2e-11 relative to real-axis mpmath
// quadrature for c from -550 to 5 (7e-9 at c = c0 = 20); mean and variance match a Monte Carlo simulation.
#include "core/failure.h"
#include "core/request.h"
#include "parallel/parallel.h"
#include "special/special.h"
#include "transform/transform.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

namespace {

using cplx = std::complex<double>;

constexpr int kCircle = 64;        // points on the Cauchy circle; aliasing error ~ (r/R)^64 for radius r
                                   // inside the nearest zero R (r <= 0.4 R gives < 1e-25)
constexpr double kStep = 0.05;     // step of the grid in v = log t
constexpr int kHalvings = 8;       // radius halvings tried before giving up
using urq::kPi;
using urq::kTwoPi;
using urq::Request;
using urq::Start;

const char *const kGlsMsg = "the moments are not available for the GLS-detrended case (model 4)";

// The unit roots w_j = exp(2 pi i j / 64) of the circle u_j = r w_j; w_0 = 1 exactly.
struct Circle {
    cplx w[kCircle];
};

void make_circle(Circle &ci) {
    ci.w[0] = 1.0;  // u_0 = r real, where D must be real and positive
    for (int j = 1; j < kCircle; ++j) ci.w[j] = std::polar(1.0, 2.0 * kPi * j / kCircle);
}

// log phi(u_j, -t - c0 u_j) for j = 0..63 into lphi, with log D continued along the circle. The phase
// is followed for the whole of D, the bracket (mu coth mu - c - u for model 1, det(N - uPM) for models 2
// and 3, D itself for the stationary start) times sinh(mu)/mu or cosh mu: the bracket alone has poles
// where that factor vanishes, so a zero of D and such a pole inside the circle would cancel in its
// winding, and the principal log of the factor jumps by 2 pi i across the cut of mu; with c0 != 0 both
// happen above the unit root. Returns false when the phase test fails: D at u_0 = r is not real positive,
// an argument step reaches pi/16, or the argument does not return to its start (a zero of D inside).
// A step below pi/16 keeps the nearest zero at least 1.5 r away (a simple zero at distance R makes the
// steps about 2 atan(pi r / (64 (R - r)))), so the aliasing error of the 64-point rule, about (r/R)^64,
// stays below 1e-11; with pi/3 circles reaching 0.92 R passed, and errors up to 1e-3 were seen (E[S] of DK
// at c = 0.5, c0 = 3: 3e-7 off the real-axis quadrature with pi/3, 8e-14 with pi/16; moments_mp.txt).
bool circle_logphi(const Request &q, double t, double r, const Circle &ci, cplx *lphi) {
    cplx val[kCircle], lfac[kCircle];  // the bracket and the log of its factor (0 for the stationary D)
    urq_girs rec;
    for (int j = 0; j < kCircle; ++j) {
        const cplx u = r * ci.w[j];
        const cplx z = -t - q.c0 * u;
        cplx base;
        if (q.stationary) {
            val[j] = urq_Dfun(q.model, q.c, u, z, 1);
            lfac[j] = 0.0;
            base = -0.5 * u;
        } else if (q.model == 1) {
            urq_girsanov(1, q.c, z, &rec);
            val[j] = rec.coth_c - u;
            lfac[j] = rec.lsinh;
            base = -0.5 * q.c - 0.5 * u;
        } else {
            val[j] = urq_girs_detu(q.model, q.c, u, z, &rec);
            lfac[j] = rec.lcosh;
            base = -0.5 * q.c - 0.5 * u;
        }
        if (q.start == Start::kFixed) base += q.g0 * q.g0 * urq_qstart(q.model, q.c, u, z);
        lphi[j] = base;
    }
    // Principal argument of D_j / D_{j-1} (of D_0 for j = 0), from the two factors.
    auto step_arg = [&](int j, int i) {
        return std::remainder(std::imag(lfac[j] - lfac[i]) + std::arg(val[j] / val[i]), kTwoPi);
    };
    const double arg0 = std::remainder(std::imag(lfac[0]) + std::arg(val[0]), kTwoPi);
    if (!(std::fabs(arg0) < 1e-8)) return false;
    double arg = arg0;
    lphi[0] -= 0.5 * cplx(std::real(lfac[0]) + std::log(std::abs(val[0])), arg);
    for (int j = 1; j < kCircle; ++j) {
        const double step = step_arg(j, j - 1);
        if (!(std::fabs(step) < kPi / 16.0)) return false;
        arg += step;
        lphi[j] -= 0.5 * cplx(std::real(lfac[j]) + std::log(std::abs(val[j])), arg);
    }
    return std::fabs(arg + step_arg(0, kCircle - 1) - arg0) < 1e-6;
}

// A real number with the sign of D(u, t) for real u and real t (fixed start, models 1-3): Re(mu coth mu
// - c) - u for model 1, Re det(N - uPM)·sign(Re cosh mu) for models 2 and 3. The radius search of the
// moment circles walks along the real u axis until it turns non-positive or non-finite.
double moments_bracket(int model, double c, double u, double t) {
    urq_girs rec;
    if (model == 1) {
        urq_girsanov(1, c, cplx(t, 0.0), &rec);
        return std::real(rec.coth_c) - u;
    }
    const cplx d = urq_girs_detu(model, c, cplx(u, 0.0), cplx(t, 0.0), &rec);
    const double ch = std::real(std::cosh(rec.mu));  // mu real or imaginary here: cosh mu is real
    const double sg = ch > 0.0 ? 1.0 : (ch < 0.0 ? -1.0 : 0.0);
    return std::real(d) * sg;
}

// Distance from u = 0 along the real axis in direction sigma to the first point where the bracket of D
// turns non-positive or non-finite: doubling from sigma F (at most 81 doublings), then 30 bisections
// between the last good |u| and the first bad one. All 81 good: the last good |u|.
double real_axis_reach(const Request &q, double t, double F, double sigma) {
    auto good = [&](double a) {
        const double u = sigma * a;
        const double f = moments_bracket(q.model, q.c, u, -t - q.c0 * u);
        return std::isfinite(f) && f > 0.0;
    };
    double last = 0.0, a = F;
    for (int i = 0; i < 81; ++i) {
        if (good(a)) {
            last = a;
            a *= 2.0;
            continue;
        }
        double lo = last, hi = a;
        for (int b = 0; b < 30; ++b) {
            const double mid = 0.5 * (lo + hi);
            if (good(mid))
                lo = mid;
            else
                hi = mid;
        }
        return lo;
    }
    return last;
}

// Starting radius of the circle at t: 0.4 of the nearest zero of D(., -t), limited so that the
// transform argument -t - c0 u stays left of t_*, and for the stationary and fixed starts (whose extra
// factors have poles the zeros of D do not show) by 0.25; above the unit root the real-axis reach of
// D may allow a larger circle (zeros off the real axis inside it are then caught by the phase test).
double start_radius(const Request &q, double t, double tstar) {
    const cplx zt(-t, 0.0);
    cplx amp, u1, u2, amp2;
    urq_tparts(q.model, q.c, 1, &zt, q.stationary ? 1 : 0, &amp, &u1, &u2, &amp2);
    double F = 0.4 * (q.roots == 1 ? std::abs(u1) : std::fmin(std::abs(u1), std::abs(u2)));
    if (q.c0 != 0.0) F = std::fmin(F, 0.4 * (tstar + t) / std::fabs(q.c0));
    if (q.start == Start::kStationary) {
        F = std::fmin(F, 0.25);
    } else if (q.c > 0.0 && q.start == Start::kZero) {
        const double H = std::fmin(real_axis_reach(q, t, F, 1.0), real_axis_reach(q, t, F, -1.0));
        if (H > 0.0) F = std::fmax(0.4 * H, F);
    } else if (q.start == Start::kFixed) {
        F = std::fmin(F, 0.25);
    }
    return q.c < -20.0 ? std::fmin(F, 2.0) : F;
}

int moments_impl(const Request &q, int p, double *moments, double *errors, char *msg, size_t msglen) {
    const double tstar = urq_tstar(q.model, q.c, q.stationary ? 1 : 0);
    if (std::isnan(tstar)) {
        char what[128];
        std::snprintf(what, sizeof what, urq::kTstarMsg, q.c);
        return urq_failf(msg, msglen, "moments: %s", what);
    }
    // No order asked for: nothing to write, and no failure (the entry point's contract is p >= 1; the R
    // routine refuses p < 1 before calling).
    if (p <= 0) return 0;
    if (moments == nullptr) return urq_fail(msg, msglen, "moments must not be null");

    // The integrand behaves like t^(k/2) E[X^k] as t -> 0 (e^-30 at v = -60 for k = 1; far above the unit
    // root B is tiny and the lower end moves out with c) and decays like exp(-sqrt(2t)) as t -> inf, more
    // slowly far below the unit root where B is small (about 1/(2|c|)), hence the upper end log(80|c|).
    const double vlo = std::fmin(-2.0 * q.c - 40.0, -60.0);
    const double vhi = q.c < -20.0 ? std::fmax(std::log(80.0 * std::fabs(q.c)), 8.0) : 8.0;
    const int K = (int)std::floor((vhi - vlo) / kStep + 1e-9);

    // Coefficients beyond the circle's 63rd would alias onto lower ones: those moments are NaN.
    const int pc = p < kCircle ? p : kCircle - 1;
    Circle ci;
    make_circle(ci);

    // The nodes are independent: each fills its own row of T_k(v_i) (or flags its failure), and the rows
    // are summed afterwards in node order, so the sums do not depend on the worker count.
    const size_t nodes = (size_t)K + 1;
    std::vector<double> table(nodes * (size_t)pc);
    std::vector<unsigned char> failed(nodes, 0);
    auto node = [&](int i) {
        const double v = vlo + kStep * i;
        const double t = std::exp(v);
        double r = start_radius(q, t, tstar);
        cplx lphi[kCircle];
        bool ok = false;
        for (int h = 0; h < kHalvings && !ok; ++h) {
            ok = circle_logphi(q, t, r, ci, lphi);
            if (!ok) r *= 0.5;
        }
        if (!ok) {
            failed[(size_t)i] = 1;
            return;
        }
        cplx phi[kCircle];
        for (int j = 0; j < kCircle; ++j) phi[j] = std::exp(lphi[j]);
        double *row = &table[(size_t)i * (size_t)pc];
        double fact = 1.0, rk = 1.0;
        for (int k = 1; k <= pc; ++k) {
            fact *= k;
            rk *= r;
            double s = 0.0;
            for (int j = 0; j < kCircle; ++j)
                s += std::real(std::conj(ci.w[(j * k) % kCircle]) * phi[j]);
            row[k - 1] = fact / (kCircle * rk) * s * std::exp(0.5 * k * v);
        }
    };
    urq::parfor(K + 1, node);
    // An interrupt from the host stops the loop early: the rows it left out are not summed.
    if (urq_check_interrupt(msg, msglen) != 0) return 1;

    std::vector<double> sum_all((size_t)pc, 0.0), sum_even((size_t)pc, 0.0);
    for (int i = 0; i <= K; ++i) {
        // The first failing node in grid order, as a node-by-node sweep would meet it.
        if (failed[(size_t)i])
            return urq_failf(msg, msglen, "moments: no circle in u free of zeros of D was found at s = %g",
                             std::exp(vlo + kStep * i));
        const double *row = &table[(size_t)i * (size_t)pc];
        for (int k = 1; k <= pc; ++k) {
            sum_all[k - 1] += row[k - 1];
            if (i % 2 == 0) sum_even[k - 1] += row[k - 1];
        }
    }
    for (int k = 1; k <= p; ++k) {
        if (k > pc) {
            moments[k - 1] = NAN;
            if (errors) errors[k - 1] = NAN;
            continue;
        }
        const double g = std::tgamma(0.5 * k);
        moments[k - 1] = kStep * sum_all[k - 1] / g;
        if (errors) errors[k - 1] = std::fabs(kStep * sum_all[k - 1] - 2.0 * kStep * sum_even[k - 1]) / g;
    }
    return 0;
}

}  // namespace

extern "C" int urq_moments(int model, double c, double c0, double g0, int stat, int p, double *moments,
                           double *errors, char *msg, size_t msglen) {
    return urq::guarded(msg, msglen, [&] {
        if (urq_check_args(model, c, c0, g0, stat, msg, msglen)) return 1;
        if (model == 4) return urq_fail(msg, msglen, kGlsMsg);
        return moments_impl(urq::describe(0, model, c, c0, g0, stat), p, moments, errors, msg, msglen);
    });
}
