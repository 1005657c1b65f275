// Rejection regions of case DK with the zero start (model 1, g0 = 0): P(A <= b(B)) for a line, a parabola
// or the boundary of a weighted-average-power test, together with the event B <= v0 when v0 > 0. In the
// variable X = A + 1/2 = J(1)²/2 the event is X <= q(B), q = b + 1/2, the zero-start double integral of
// model 1 (double_zero.cpp) with q supplied as a function: breakpoints at the zeros of q, found on a grid
// of 2001 points in s = log d and refined by bisection to 1e-13 (the integrand behaves like sqrt(q) there,
// hence the clustered rule), and at the caller's breakpoints. The outer range starts at v0 when v0 > 0;
// P(B <= v0) is added by Gil-Pelaez inversion of the closed-form law of B. Checked against the law of
// A − a·B (lines), the general single integral of the statistic (parabolas), mpmath (the law of B for
// narrow laws, the weighted-average-power root) in test_region.cpp.
#include "core/failure.h"
#include "core/request.h"
#include "double/outer.h"
#include "double/region.h"
#include "double/saddle.h"
#include "double/zero_start.h"
#include "parallel/parallel.h"
#include "special/special.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <new>
#include <vector>

namespace {

using cd = std::complex<double>;

constexpr double kSqrt2 = 1.4142135623730951;
constexpr int kGrid = 2000;      // intervals of the zero search in s
constexpr int kMaxZeros = 60;
constexpr int kBisectSteps = 200;

// h(m) = m²/2 + log erfc(m/sqrt 2), decreasing in m. With o = m/sqrt 2: the real erfc for o < 0 (where it
// lies in [1, 2] and loses nothing), and log w(i·o) = o² + log erfc(o) for o >= 0, which stays accurate
// where erfc underflows.
double wap_h(double m) {
    const double o = m / kSqrt2;
    if (o < 0.0) return o * o + std::log(std::erfc(o));
    const cd z(0.0, o);
    cd w;
    urq_faddw(&w, &z);
    return std::log(w.real());
}

// sd(B) for model 1 with the zero start: Var B = 2·∫∫ Cov(J(r), J(s))² dr ds with
// Cov = (e^(c(r+s)) − e^(c|r−s|))/(2c), in closed form; used for c < −5 only, where nothing cancels.
double sd_b(double c) {
    const double e2 = std::exp(2.0 * c), e4 = std::exp(4.0 * c);
    const double i1 = ((e4 - 1.0) / (4.0 * c) - (e2 - 1.0) / (2.0 * c)) / (2.0 * c);
    const double i2 = (e2 * (2.0 * c - 1.0) + 1.0) / (4.0 * c * c);
    const double i3 = ((e2 - 1.0) / (2.0 * c) - 1.0) / (2.0 * c);
    return std::sqrt((i1 - 2.0 * i2 + i3) / (c * c));
}

// Delta = 1 + e^(−2mu) − c·(1 − e^(−2mu))/mu of log E[e^(tB)] = −c/2 − (log Delta + mu − log 2)/2,
// mu = sqrt(c² − 2t). For c > 0 the terms 1 and c·(1 − e^(−2mu))/mu cancel near t = 0 (Delta(0) =
// 2e^(−2c)): there Delta is formed as (1 − e^(−2mu))/mu·(mu − c) + 2e^(−2mu) with mu − c = −2t/(mu + c).
cd mgf_delta(double c, cd t, cd *mu_out) {
    const cd mu = std::sqrt(c * c - 2.0 * t);
    const cd E = std::exp(-2.0 * mu);
    // (1 − E)/mu -> 2 − 2mu as mu -> 0 (c = 0 at the first nodes), where the quotient cancels.
    const cd r = std::abs(mu) < 1e-6 ? 2.0 - 2.0 * mu : (1.0 - E) / mu;
    *mu_out = mu;
    return c > 0.0 ? r * (-2.0 * t / (mu + c)) + 2.0 * E : 1.0 + E - c * r;
}

// The node scale of the inversions: a law narrower than sd 0.05 (c below about −5.3) is inverted in the
// variable u/lambda as if its sd were 0.05, so that the nodes reach 200 of its standard deviations (with
// the fixed nodes the cut at u = 4000 costs 1e-6 at c = −60 and 1e-3 at c = −100).
double node_scale(double c) {
    if (!(c < -5.0)) return 1.0;
    const double sd = sd_b(c);
    return sd < 0.05 ? 0.05 / sd : 1.0;
}

}  // namespace

// Below v = 10·E[B]: P(B <= v) = 1/2 − (1/pi)·∫_0^∞ Im(phi(u)·e^(−iuv))/u du, phi(u) = E[e^(iuB)],
// |phi| falling like e^(−sqrt(u)/2) (2e-14 at the upper end u = 4000), on the nodes u = sinh(j·eta),
// 60000 steps, crowded at small u, where the integrand varies fastest.
// Above, the steps u·eta of those nodes no longer resolve e^(−iuv) where phi is still sizeable (1e-10 at
// v = 80·E[B] for c = 0, 1e-5 at c = 2), so the upper tail is inverted on the line Re t = theta = t*/2
// inside the strip of E[e^(tB)] (t* its first singularity): P(B > v) = (1/pi)·∫_0^∞ Re(E[e^(tB)]·e^(−tv)/t) du,
// t = theta + iu. Its integrand carries the factor E[e^(theta·B)]·e^(−theta·v) <= e^(−t*·v/2)·const, so
// whatever the nodes miss is that much smaller than 1.
// The inversion of L = A − a·B (pointopt/lincdf.cpp) covers this law too (a NaN), but not in the same
// arithmetic: its bracket takes 1 − e^(−2mu) from the complex expm1, its log phi adds the terms in
// another order, its narrow-law scale comes from an estimate of sd rather than sd_b, its sum is divided by
// pi rather than multiplied by 1/pi, and its upper tail is summed on a finer node set rather than on the
// line Re t = theta. The two agree to 1.1e-15 below v = 10·E[B] and to 1.3e-14 from there to 40·E[B] (c
// from 2 to −300), not to the bit.
double urq_region_bcdf(double c, double v) {
    constexpr int kSteps = 60000, kBlock = 1024, kBlocks = (kSteps + kBlock) / kBlock;
    constexpr double eta = 0.00014978661393811623;  // asinh(4000)/60000
    const double lam = node_scale(c);
    const bool tail = v > 10.0 * urq_zero_scale(c);
    const double theta = tail ? 0.5 * urq_tstar1_exact(c) : 0.0;
    auto node = [&](int j) {
        return tail ? cd(theta, lam * std::sinh(j * eta)) : cd(0.0, lam * (j == 0 ? 1e-7 : std::sinh(j * eta)));
    };
    // Delta at every node (blocks in parallel), its phase followed serially, then the block sums of the
    // inversion (in parallel) added in block order: the same value for every worker count.
    std::vector<cd> delta(kSteps + 1), mu(kSteps + 1);
    std::vector<double> phase(kSteps + 1), part(kBlocks);
    auto pieces = [&](int b) {
        for (int j = b * kBlock; j < std::min((b + 1) * kBlock, kSteps + 1); ++j)
            delta[static_cast<size_t>(j)] = mgf_delta(c, node(j), &mu[static_cast<size_t>(j)]);
    };
    urq::parfor(kBlocks, pieces);
    phase[0] = std::arg(delta[0]);
    for (size_t j = 1; j <= static_cast<size_t>(kSteps); ++j) phase[j] = urq::phase_next(std::arg(delta[j]), phase[j - 1]);
    auto sums = [&](int b) {
        double I = 0.0;
        for (int j = b * kBlock; j < std::min((b + 1) * kBlock, kSteps + 1); ++j) {
            const size_t k = static_cast<size_t>(j);
            const double wgt = lam * (j == 0 ? eta / 2.0 : eta * std::cosh(j * eta));
            const cd t = node(j);
            const cd lm = -c / 2.0 - 0.5 * (cd(std::log(std::abs(delta[k])), phase[k]) + mu[k] - urq::kLog2);
            if (tail) {
                I += wgt * (std::exp(lm - t * v) / t).real();
            } else {
                const double u = t.imag();
                const cd phi = std::exp(lm);
                I += wgt * (phi.imag() * std::cos(u * v) - phi.real() * std::sin(u * v)) / u;
            }
        }
        part[static_cast<size_t>(b)] = I;
    };
    urq::parfor(kBlocks, sums);
    double I = 0.0;
    for (double x : part) I += x;
    return tail ? 1.0 - I * urq::kInvPi : 0.5 - I * urq::kInvPi;
}

namespace {


// q(d) for the node evaluation (the point x is unused: one region per call).
double region_q(double d, double, void *user) {
    return urq_region_boundary(d, static_cast<const urq_region_params *>(user));
}

double q_at(const urq_region_params *rp, double s) { return urq_region_boundary(std::exp(s), rp); }

// The zeros of q in [s_lo, s_hi]: sign changes on the grid, each bisected to a bracket below 1e-13. *nan
// is set when q is not a number at a grid point (a boundary such as 0·inf of extreme parameters).
std::vector<double> boundary_zeros(const urq_region_params *rp, double s_lo, double s_hi, bool *nan) {
    std::vector<double> q(kGrid + 1), z;
    const double ds = (s_hi - s_lo) / kGrid;
    *nan = false;
    // Each value of the weighted-average-power boundary solves for m(d): the grid in parallel.
    auto grid = [&](int i) { q[static_cast<size_t>(i)] = q_at(rp, s_lo + i * ds); };
    urq::parfor(kGrid + 1, grid);
    for (double v : q)
        if (std::isnan(v)) *nan = true;
    for (int i = 0; i < kGrid && static_cast<int>(z.size()) < kMaxZeros; ++i) {
        const double qa = q[static_cast<size_t>(i)], qb = q[static_cast<size_t>(i) + 1];
        const double sa = s_lo + i * ds;
        if (qa == 0.0) {
            z.push_back(sa);
            continue;
        }
        if (!((qa < 0.0 && qb > 0.0) || (qa > 0.0 && qb < 0.0))) continue;
        double a = sa, b = s_lo + (i + 1) * ds;
        const bool neg = qa < 0.0;
        for (int it = 0; it < kBisectSteps && b - a >= 1e-13; ++it) {
            const double m = 0.5 * (a + b);
            if ((q_at(rp, m) < 0.0) == neg)
                a = m;
            else
                b = m;
        }
        z.push_back(0.5 * (a + b));
    }
    return z;
}

// The outer integral of P(X <= q(B), B in dd) over [s_lo, s_hi] for one region.
bool region_integral(const urq_region_params *rp, int nbrks, const double *brks, const urq_zero_setup &z,
                     double s_lo, double s_hi, const urq_double_opts *opts, urq_adapt_result *res) {
    bool nan = false;
    const std::vector<double> zeros = boundary_zeros(rp, s_lo, s_hi, &nan);
    if (nan) {
        // Nodes with a NaN boundary would count as q <= 0 and contribute 0: no probability instead.
        *res->value = urq::kNaN;
        *res->error = urq::kInf;
        return true;
    }
    std::vector<double> br{s_lo, s_hi};
    br.insert(br.end(), zeros.begin(), zeros.end());
    for (int k = 0; k < nbrks; ++k) {
        const double sb = std::log(brks[k]);  // NaN for b <= 0 or NaN: never inside
        if (sb > s_lo && sb < s_hi) br.push_back(sb);
    }
    std::sort(br.begin(), br.end());
    br.erase(std::unique(br.begin(), br.end()), br.end());
    auto is_zero = [&](double v) { return std::find(zeros.begin(), zeros.end(), v) != zeros.end(); };
    urq_seglist list{};
    const urq_seglist_guard lg{&list};
    for (size_t k = 0; k + 1 < br.size(); ++k)
        if (!urq_push_pieces(&list, br[k], br[k + 1], opts->width, is_zero(br[k]), is_zero(br[k + 1]), 0))
            return false;
    const urq_ruleset *R = z.R;
    return urq_adapt(list.count, list.start, list.width, list.sing_left, list.sing_right, list.point, 1, R->x,
                     R->w, R->x1, R->w1, R, urq_zero_nodes, const_cast<urq_zero_params *>(&z.p), opts->qtol,
                     z.maxdepth, res);
}

}  // namespace

double urq_wap_root(double d, double k, double omega) {
    // log(omega²·d + 1)/2 without overflow of omega²: log omega + log(d + 1/omega²)/2 for omega >= 1. (An
    // infinite D would send the bisection to the wrong end.)
    const double D = (omega >= 1.0 ? std::log(omega) + 0.5 * std::log(d + 1.0 / (omega * omega))
                                   : 0.5 * std::log1p(omega * omega * d)) +
                     std::log(k);
    // h(60) = log w(i·30·sqrt 2), the least value of h on the bracket: a root beyond 60 is taken as 60.
    static const double h60 = wap_h(60.0);
    if (h60 - D > 0.0) return 60.0;
    double lo = -60.0, hi = 60.0;
    double glo = 1800.6931471805594 - D;  // h(−60) = 1800 + log 2 (erfc = 2 to double precision)
    for (int it = 0; it < kBisectSteps && hi - lo >= 1e-11; ++it) {
        const double m = 0.5 * (lo + hi);
        const double g = wap_h(m) - D;
        if ((g > 0.0) == (glo > 0.0)) {
            lo = m;
            glo = g;
        } else {
            hi = m;
        }
    }
    return 0.5 * (lo + hi);
}

double urq_region_boundary(double d, const urq_region_params *params) {
    const double p1 = params->p1, p2 = params->p2;
    switch (params->type) {
    case 1: return p1 * d + p2 + 0.5;
    case 2: return p2 * d + p1 * std::sqrt(d) + 0.5;
    default: return urq_wap_root(d, p1, p2) * std::sqrt(1.0 / (p2 * p2) + d) + 0.5;
    }
}

extern "C" int urq_region(int type, const double *par, double v0, int nbrks, const double *brks, double c,
                          const urq_double_opts *opts, double *prob, urq_double_rec *rec, char *msg,
                          size_t msglen) {
    if (type < 1 || type > 3)
        return urq_fail(msg, msglen,
                        "the boundary type must be 1 (line), 2 (parabola) or 3 (weighted-average-power test)");
    if (urq_check_args(1, c, 0.0, 0.0, 0, msg, msglen) != 0) return 1;
    if (par == nullptr || prob == nullptr || rec == nullptr || (nbrks > 0 && brks == nullptr))
        return urq_fail(msg, msglen, "the region needs par, prob and rec, and brks when nbrks > 0");
    const urq_region_params rp{type, par[0], par[1]};
    if (type == 3 && !(rp.p1 > 0.0 && rp.p2 > 0.0))
        return urq_fail(msg, msglen, "the weighted-average-power boundary needs k > 0 and omega > 0");
    urq_double_opts def;
    if (opts == nullptr) {
        urq_double_defaults(&def);
        def.order = 32;
        opts = &def;
    }
    // A boundary or v0 that is not a number has no probability; B <= +inf is certain.
    const bool bad_par = type != 3 && !(std::isfinite(rp.p1) && std::isfinite(rp.p2));
    if (bad_par || std::isnan(v0)) {
        *prob = urq::kNaN;
        *rec = {urq::kInf, 2, 0, 0, 0};
        return 0;
    }
    if (v0 == urq::kInf) {
        *prob = 1.0;
        *rec = {0.0, 0, 0, 0, 0};
        return 0;
    }
    return urq::guarded(msg, msglen, [&] {
        const double h = urq_zero_scale(c);
        const double s_hi = std::log(h) + opts->logpad;
        const double s_lo = std::fmin(std::log(h) - opts->logcut, std::log(opts->cutoff));
        // The zero-start set-up of model 1 on the outer range before v0 raises its start (options that make
        // no finite computation give NaN, flagged); the node evaluation then takes q from the boundary.
        const double x0 = 0.0;  // the one point of the integration, unused by the boundary function
        urq_zero_setup z;
        const int ready = urq_zero_prepare(urq::describe(2, 1, c, 0.0, 0.0, 0), &x0, s_lo, s_hi, opts, 0, 1, &z);
        if (ready != 1) {
            if (ready < 0) return urq_fail(msg, msglen, urq::kOutOfMemoryMsg);
            *prob = urq::kNaN;
            *rec = {urq::kInf, 2, 0, 0, 0};
            return 0;
        }
        z.p.boundary = region_q;
        z.p.boundary_user = const_cast<urq_region_params *>(&rp);
        const double start = v0 > 0.0 ? std::fmax(s_lo, std::log(v0)) : s_lo;
        double value = 0.0, err = 0.0;
        int nsus = 0, nspl = 0;
        urq_adapt_result res{&value, &err, &nsus, &nspl, 0};
        // v0 beyond the outer range: B > v0 is negligible and P(B <= v0) is the whole probability.
        if (start < s_hi && !region_integral(&rp, nbrks, brks, z, start, s_hi, opts, &res))
            return urq_fail(msg, msglen, urq::kOutOfMemoryMsg);
        if (v0 > 0.0) value += urq_region_bcdf(c, v0);
        *prob = value;
        urq_zero_record(rec, z.p.n, err, nsus, nspl, value, opts->flagtol);
        return urq_check_interrupt(msg, msglen);
    });
}
