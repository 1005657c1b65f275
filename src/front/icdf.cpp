// Quantiles of S: for each probability p the root of F(q) = p by a safeguarded Newton iteration on the
// distribution driver, started from the normal law with the first two moments of S (model 4, which has no
// moments, from a fixed normal start), or from the root of the law's interpolant (a shipped null table, or
// one built for a request of many probabilities) with a narrow bracket. Newton steps that leave the
// bracket, or are not finite, are replaced by bisection, so the iteration converges whenever F is monotone
// on the bracket; it stops when a step is below tol (1e-10 by default), and the quantile is then as
// accurate as F allows: an error δ in F moves q by δ/f(q). The searches of all probabilities advance
// together, each round's points in one request of the driver, so that a few quantiles keep every worker
// busy; each search sees the values it would see alone. Tail masses below 1e-6 of the laws with the double integral's tail path are
// sought on the logarithm of the tail (kinds 4 and 5 of the driver) by regula falsi, which converges in
// relative terms down to 1e-300. Tested in tests/engine/test_front_icdf.cpp.
#include "core/failure.h"
#include "core/request.h"
#include "double/fixed_start.h"
#include "double/illinois.h"
#include "front/bulk.h"
#include "front/front.h"
#include "special/special.h"

#include <cmath>
#include <new>
#include <vector>

namespace {

// Below this distance of p from 0 or 1, y = 2p − 1 has lost half its digits (and below 1.1e-16 all of
// them: y = ∓1, w = −∞): there the start and its polish are written in p itself.
constexpr double kTailP = 1e-8;

// erf⁻¹(2p − 1) for 0 < p < 1: a polynomial start in w = log(1 − y²) accurate to single precision (the
// central and tail branches of Giles' approximation), polished by two Newton steps on erf to double
// precision. In the tails 1 ∓ y = 2p or 2(1 − p) and erf(x) − y = erfc(−x) − 2p (or 2(1 − p) − erfc(x)),
// which keep the start finite and the polish accurate down to the smallest p (x ≈ −26.5 at p = 1e-300).
double erfinv_p(double p) {
    const double y = 2.0 * p - 1.0;
    const bool tail = std::fmin(p, 1.0 - p) < kTailP;
    const double w = tail ? std::log(4.0 * p * (1.0 - p)) : std::log((1.0 - y) * (1.0 + y));
    double v;
    if (w > -5.0) {
        const double a = -w - 2.5;
        v = 1.50140941 +
            a * (0.246640727 +
                 a * (-0.00417768164 +
                      a * (-0.00125372503 +
                           a * (0.00021858087 +
                                a * (-4.39150654e-6 + a * (-3.5233877e-6 + a * (3.43273939e-7 + a * 2.81022636e-8)))))));
    } else {
        const double b = std::sqrt(-w) - 3.0;
        v = 2.83297682 +
            b * (1.00167406 +
                 b * (0.00943887047 +
                      b * (-0.0076224613 +
                           b * (0.00573950773 +
                                b * (-0.00367342844 + b * (0.00134934322 + b * (0.000100950558 + b * -0.000200214257)))))));
    }
    double x = v * y;
    for (int k = 0; k < 2; ++k) {
        const double r = !tail ? std::erf(x) - y : (p < 0.5 ? std::erfc(-x) - 2.0 * p : 2.0 * (1.0 - p) - std::erfc(x));
        const double next = x - r / (2.0 * urq::kInvSqrtPi * std::exp(-x * x));
        if (!std::isfinite(next)) break;  // e^(−x²) underflows only for subnormal p: keep the start
        x = next;
    }
    return x;
}

// The law whose quantiles are sought: the checked case (kind 2) with the method and option records that
// go to the driver.
struct Law {
    urq::Request q;
    int method;
    const urq_single_opts *sopts;
    const urq_double_opts *dopts;
};

// F at the points x[0..m-1] through the driver in one request, so that their nodes share the driver's
// parallel loops; the driver's values do not depend on which points share a request, so these are the
// values of m one-point requests. 0 on success.
int eval_cdf(const Law &L, const std::vector<double> &x, std::vector<double> &v, char *msg, size_t msglen) {
    v.assign(x.size(), 0.0);
    if (x.empty()) return 0;
    const urq::Request &q = L.q;
    return urq_dist(q.kind, static_cast<int>(x.size()), x.data(), q.model, q.c, q.c0, q.g0, q.stat, L.method,
                    L.sopts, L.dopts, v.data(), nullptr, msg, msglen);
}

constexpr int kMaxBracket = 100;  // widenings of each side of the bracket
constexpr int kMaxNewton = 60;    // Newton or bisection steps
constexpr double kResolved = 0.1;  // relative agreement of F(q) with p (in the nearer tail) for a root

// The search for one probability: its start z, its bracket [lo, hi] with the evaluations each side has had,
// and the Newton iterate x (step j) with its latest proposal D.
struct Search {
    double p, z, lo, hi;
    int nlo = 0, nhi = 0;
    bool lo_set = false, hi_set = false;
    double x, D;
    int j = 1;
    bool active = true, done = false;
};

Search start(double p, double m, double s) {
    Search q;
    q.p = p;
    q.z = m + std::sqrt(2.0) * s * erfinv_p(p);
    q.lo = q.z - s;
    q.hi = q.z + s;
    q.x = q.z;
    q.D = q.z;
    return q;
}

// Bracket: the lower end moves down while p < F(lo), the upper end up while p > F(hi), each at most
// kMaxBracket evaluations; the upper end's points do not depend on the lower end's, so both ends may be
// evaluated in the same round. F is the value at the end `side` (0 lower, 1 upper) of q.
void bracket_step(Search &q, int side, double F) {
    if (side == 0) {
        ++q.nlo;
        if (!(q.p < F)) q.lo_set = true;
        else q.lo -= 2.0 * (q.z - q.lo);
        if (q.nlo == kMaxBracket) q.lo_set = true;
    } else {
        ++q.nhi;
        if (!(q.p > F)) q.hi_set = true;
        else q.hi += 2.0 * (q.hi - q.z);
        if (q.nhi == kMaxBracket) q.hi_set = true;
    }
}

// One step of Newton with bisection from F and f at the iterate x; false once the search has ended.
bool newton_step(Search &q, double F, double f, double tol1) {
    if (F > q.p) q.hi = q.x;
    else q.lo = q.x;
    q.D = q.x - (F - q.p) / f;
    if (!(q.D > q.lo && q.D < q.hi) || !std::isfinite(q.D)) q.D = 0.5 * (q.lo + q.hi);
    if (std::fabs(q.D - q.x) < tol1) q.done = true;
    if (q.done || q.j == kMaxNewton) {
        q.active = false;
        return false;
    }
    q.x = q.D;
    ++q.j;
    return true;
}

// The outputs of an ended search from F at its last proposal. A step below tol is a root only where F
// resolves p: far in a tail (p below ~1e-14 for F accurate to ~1e-16 absolutely) F is rounding noise around
// 0 or 1, the bracket closes on a sign change of that noise and the step test passes at a point that is no
// quantile. Such a point is reported as not converged unless F there matches p to 10%. A search that did
// not converge gives no quantile (NaN, and NaN for F there): its last iterate can be far off, in the far
// tail by orders of magnitude, and must not pass for a quantile.
void finish(const Search &q, double Fq, double *quantile, double *value, int *iterations, int *converged) {
    const bool ok = q.done && std::fabs(Fq - q.p) <= kResolved * std::fmin(q.p, 1.0 - q.p);
    *quantile = ok ? q.D : urq::kNaN;
    if (value) *value = ok ? Fq : urq::kNaN;
    if (iterations) *iterations = q.j;
    if (converged) *converged = ok ? 1 : 0;
}

// Around a start taken from an interpolant of the law, the bracket's first half width: the interpolant's
// error (1e-10 of the tail mass) moves its root by about 1e-10/f, far inside it, so that the two ends hold
// at their first evaluation; where they do not, the bracket widens from there as from any start.
constexpr double kTableBracket = 1e-7;

// The start of a search from an interpolant of the law (a shipped null table): the root of the
// interpolated F in the accepted piece whose values span p, by bisection on the piece's polynomial to
// 1e-14 relative, with a bracket of kTableBracket about it. The search then runs as from any start, on exact
// values, with the same steps and the same test, so the quantile's accuracy is that of the driver; only
// the number of steps falls (a Newton step from a start within 1e-9 is already below tol or nearly).
// False (the normal start stays) where no piece spans p.
bool table_start(const urq::Interpolant &in, double p, Search *q) {
    for (const urq::Piece &pc : in.pieces) {
        if (!(urq::piece_value(pc, pc.a) <= p && p <= urq::piece_value(pc, pc.b))) continue;
        double a = pc.a, b = pc.b;
        for (int k = 0; k < 200 && b - a > 1e-14 * std::fmax(1.0, std::fabs(a)); ++k) {
            const double mid = 0.5 * (a + b);
            if (urq::piece_value(pc, mid) < p) a = mid;
            else b = mid;
        }
        q->z = q->x = q->D = 0.5 * (a + b);
        q->lo = q->z - kTableBracket;
        q->hi = q->z + kTableBracket;
        return true;
    }
    return false;
}

// The shipped table of the law when its values are the driver's for this request, else null.
const urq::Interpolant *law_table(const Law &L) {
    urq_double_opts d;
    urq_double_defaults(&d);
    urq_single_opts so;
    urq_single_defaults(&so);
    const urq::Request &r = L.q;
    return urq::null_table(2, r.model, r.c, r.c0, r.g0, r.stat, L.method, L.sopts ? L.sopts : &so,
                           L.dopts ? L.dopts : &d);
}

// From this many probabilities on, a law without a shipped table is interpolated for the starts of its
// searches. An interpolant over the span of the quantiles of 1 % to 99 % costs about 100 to 400 exact
// values (the null laws' tables on [−9, 6]: 277 to 395), and a start from it saves about 7 of the 12 or
// so evaluations of a search (bracket, Newton steps, final value) from the normal law. Measured (DU at
// c = −5 and DT at c = −12, probabilities evenly spaced in [0.01, 0.99]): at 16 probabilities the
// interpolant costs what it saves, at 32 it saves a quarter of the work, at 64 and 128 half.
constexpr int kBuildFrom = 32;
constexpr int kSavedPerSearch = 7;

int search(const Law &L, int n, const double *p, double m, double s, double tol1, double *quantiles,
           double *values, int *iterations, int *converged, char *msg, size_t msglen);

// The interpolant of the law over the span of the quantiles of the smallest and the largest of p (found
// first by two searches from the normal start), with at most kSavedPerSearch exact values per
// probability; empty (no pieces) where either search fails to converge. It only places the starts: every
// search still ends on exact values, so the floor of its check is the looser one of the adaptive double
// integral whatever the method.
int law_interpolant(const Law &L, int n, const double *p, double m, double s, double tol1, urq::Interpolant *in,
                    char *msg, size_t msglen) {
    double ends[2] = {p[0], p[0]}, q[2];
    int conv[2];
    for (int i = 1; i < n; ++i) ends[0] = std::fmin(ends[0], p[i]), ends[1] = std::fmax(ends[1], p[i]);
    if (search(L, 2, ends, m, s, tol1, q, nullptr, nullptr, conv, msg, msglen) != 0) return 1;
    if (conv[0] != 1 || conv[1] != 1 || !(q[1] > q[0])) return 0;
    urq_double_opts d;
    urq_double_defaults(&d);
    urq_single_opts so;
    urq_single_defaults(&so);
    urq::DistLaw dl{L.q, L.method, L.sopts ? L.sopts : &so, L.dopts ? *L.dopts : d};
    dl.exact.exact = 1;
    const urq::ExactLaw law{2, urq::dist_values, &dl, urq::kBulkFloorAdaptive};
    // a margin of 1 % of the span, so that the ends' quantiles lie inside a piece
    const double margin = 0.01 * (q[1] - q[0]);
    return urq::build_interpolant(law, q[0] - margin, q[1] + margin, kSavedPerSearch * n, in, msg, msglen);
}

// The quantiles of p[0..n-1] from the normal start (mean m, deviation s) or the law's interpolant. Every
// probability's search follows its own sequence of points, exactly as if it were alone; the searches
// advance in step, and each round evaluates the points of all searches still running in one request of
// the driver.
int search(const Law &L, int n, const double *p, double m, double s, double tol1, double *quantiles,
           double *values, int *iterations, int *converged, char *msg, size_t msglen) {
    std::vector<Search> S;
    S.reserve(static_cast<size_t>(n));
    const urq::Interpolant *table = law_table(L);
    urq::Interpolant built;
    if (!table && n >= kBuildFrom) {
        if (law_interpolant(L, n, p, m, s, tol1, &built, msg, msglen) != 0) return 1;
        table = &built;
    }
    for (int i = 0; i < n; ++i) {
        S.push_back(start(p[i], m, s));
        if (table) table_start(*table, p[i], &S.back());
    }
    std::vector<double> xs, F, f;
    std::vector<size_t> who;
    std::vector<unsigned char> side;  // 0: the lower end of the bracket, 1: the upper end
    for (;;) {
        xs.clear();
        who.clear();
        side.clear();
        for (size_t i = 0; i < S.size(); ++i) {
            if (!S[i].lo_set) xs.push_back(S[i].lo), who.push_back(i), side.push_back(0);
            if (!S[i].hi_set) xs.push_back(S[i].hi), who.push_back(i), side.push_back(1);
        }
        if (xs.empty()) break;
        if (eval_cdf(L, xs, F, msg, msglen) != 0) return 1;
        for (size_t k = 0; k < xs.size(); ++k) bracket_step(S[who[k]], side[k], F[k]);
    }
    // Newton with bisection from x = z: F and f at every running search's iterate, one round per step (one
    // parallel loop for both where the driver allows).
    for (;;) {
        xs.clear();
        who.clear();
        for (size_t i = 0; i < S.size(); ++i)
            if (S[i].active) xs.push_back(S[i].x), who.push_back(i);
        if (xs.empty()) break;
        F.assign(xs.size(), 0.0);
        f.assign(xs.size(), 0.0);
        if (urq_dist_pair(static_cast<int>(xs.size()), xs.data(), L.q.model, L.q.c, L.q.c0, L.q.g0, L.q.stat,
                          L.method, L.sopts, L.dopts, F.data(), f.data(), msg, msglen) != 0)
            return 1;
        for (size_t k = 0; k < xs.size(); ++k) newton_step(S[who[k]], F[k], f[k], tol1);
    }
    xs.clear();
    for (const Search &q : S) xs.push_back(q.D);
    if (eval_cdf(L, xs, F, msg, msglen) != 0) return 1;
    for (int i = 0; i < n; ++i)
        finish(S[static_cast<size_t>(i)], F[static_cast<size_t>(i)], &quantiles[i], values ? &values[i] : nullptr,
               iterations ? &iterations[i] : nullptr, converged ? &converged[i] : nullptr);
    return 0;
}

// Below this tail mass the quantile of a law with a tail path (c0 = 0 with the zero start: the double
// integral's in models 1–3, the single integral's in model 4; with the stationary start where the double
// integral's tail path serves it) is sought on log F or log(1 − F) (the driver's kinds 4 and 5, which carry
// the tail mass itself there), so that it converges in relative terms down to a mass of 1e-300; the
// driver's own switch to that path is at a tail mass of 1e-4, and above 1e-6 F's absolute accuracy of about
// 1e-16 is already 1e-10 of the tail.
constexpr double kDeepP = 1e-6;
constexpr int kMaxLogSteps = 60;  // as many as the Newton iteration: iterations stays at most 60

bool log_tail_serves(const urq::Request &q) {
    if (q.c0 != 0.0) return false;
    if (q.start == urq::Start::kZero) return true;
    return q.stationary && urq_start_tail_serves(q.model, q.c);
}

// The root function of a deep quantile, increasing in x and nearly linear in a tail where the log mass
// falls like −a·x², so that regula falsi closes on the root in a few steps: √(−log p) − √(−log F(x)) in the
// lower tail (kind 4), √(−log(1 − F(x))) − √(−log p) in the upper (kind 5). *gap receives the log mass at
// x minus log p, the stopping measure, and *flagged whether the driver flagged the value.
double log_gap(const Law &L, int kind, double x, double logp, double *gap, bool *flagged, char *msg,
               size_t msglen, int *rc) {
    const urq::Request &q = L.q;
    double v = urq::kNaN;
    int count = 0;
    *rc = urq_dist(kind, 1, &x, q.model, q.c, q.c0, q.g0, q.stat, L.method, L.sopts, L.dopts, &v, &count, msg,
                   msglen);
    *flagged = count != 0;
    *gap = v - logp;
    // Beyond the reach of the tail path (tail masses below the double range) the log mass is −inf or NaN:
    // the point lies beyond the root, below it in the lower tail and above it in the upper.
    const bool upper = kind == 5;
    if (std::isnan(v)) return upper ? urq::kInf : -urq::kInf;
    const double r = std::sqrt(-logp) - std::sqrt(std::fmax(-v, 0.0));
    return upper ? -r : r;
}

// The quantile whose lower (kind 4) or upper (kind 5) tail mass has the logarithm logp, by regula falsi
// (Illinois) on the root function of log_gap: a bracket grown from the start z by doubling steps of s, then
// steps until the log mass is within 1e-10 of logp (the mass to 1e-10 relative), or the bracket below tol
// relative to |x| with it within 1e-9. Not converged (NaN) when no bracket is found, the steps run out, or
// the last value was flagged. *logv receives the log mass at the quantile.
int deep_quantile(const Law &L, int kind, double logp, double z, double s, double tol1, double *quantile,
                  double *logv, int *iterations, int *converged, char *msg, size_t msglen) {
    int rc = 0, steps = 0;
    bool flagged = true;
    double gap = urq::kNaN;
    urq_illinois b{z, z, 0.0, 0.0, 0};
    b.fa = b.fb = log_gap(L, kind, z, logp, &gap, &flagged, msg, msglen, &rc);
    if (rc != 0) return rc;
    // grow the bracket: the lower end below the root (g < 0), the upper above it (g > 0)
    double step = s;
    for (; steps < kMaxLogSteps && !(b.fa < 0.0 && b.fb > 0.0); ++steps, step *= 2.0) {
        const bool low = !(b.fa < 0.0);
        const double x = low ? b.a - step : b.b + step;
        const double g = log_gap(L, kind, x, logp, &gap, &flagged, msg, msglen, &rc);
        if (rc != 0) return rc;
        if (low) b.a = x, b.fa = g;
        else b.b = x, b.fb = g;
    }
    bool done = false;
    double x = urq::kNaN, g = urq::kNaN;
    for (; steps < kMaxLogSteps && b.fa < 0.0 && b.fb > 0.0; ++steps) {
        x = urq_illinois_point(b);
        if (!(x > b.a && x < b.b)) x = 0.5 * (b.a + b.b);
        g = log_gap(L, kind, x, logp, &gap, &flagged, msg, msglen, &rc);
        if (rc != 0) return rc;
        // the mass resolved to 1e-10 relative, or the bracket below tol with the mass within 1e-9 of p (the
        // tail path's values carry about 1e-10 relative noise at 1e-300)
        const bool narrow = b.b - b.a <= tol1 * std::fmax(1.0, std::fabs(x));
        if (std::fabs(gap) <= 1e-10 || narrow) {
            done = !flagged && std::fabs(gap) <= (narrow ? 1e-9 : 1e-10);
            break;
        }
        urq_illinois_step(&b, x, g, g < 0.0);
    }
    *quantile = done ? x : urq::kNaN;
    *logv = done ? gap + logp : urq::kNaN;
    if (iterations) *iterations = steps;
    if (converged) *converged = done ? 1 : 0;
    return 0;
}

// One probability as the caller gave it, resolved into the two tail masses: the lower mass as a plain
// number (what the Newton iteration on F seeks; 0 or 1 where it is not representable) and the logarithms
// of both masses, each accurate where its mass is the smaller one.
struct Target {
    double lower;      // P(S <= q)
    double log_lower;  // log P(S <= q)
    double log_upper;  // log P(S > q)
    bool deep_lower, deep_upper;  // the mass below kDeepP
};

Target target(double p, bool upper, bool logp) {
    Target t;
    if (!logp) {
        // the given mass exactly; the other one is 1 − p, accurate where it is the larger
        t.lower = upper ? 1.0 - p : p;
        t.log_lower = upper ? std::log1p(-p) : std::log(p);
        t.log_upper = upper ? std::log(p) : std::log1p(-p);
        t.deep_lower = t.lower < kDeepP;
        t.deep_upper = (upper ? p : 1.0 - p) < kDeepP;
    } else {
        // the other mass 1 − e^p = −expm1(p), accurate at every p < 0
        const double other = std::log(-std::expm1(p));
        t.log_lower = upper ? other : p;
        t.log_upper = upper ? p : other;
        t.lower = upper ? -std::expm1(p) : std::exp(p);
        t.deep_lower = t.log_lower < std::log(kDeepP);
        t.deep_upper = t.log_upper < std::log(kDeepP);
    }
    return t;
}

// The quantile's tail value on the caller's scale from F at it: F, 1 − F, log F or log(1 − F).
double tail_value(double F, bool upper, bool logp) {
    if (std::isnan(F)) return F;
    if (!upper) return logp ? std::log(F) : F;
    return logp ? std::log1p(-F) : 1.0 - F;
}

// The start of the searches: the normal law with the first two moments of S, or for model 4, which has
// none, a fixed normal law.
int normal_start(int model, double c, double c0, double g0, int stat, double *m, double *s, char *msg,
                 size_t msglen) {
    if (model == 4) {
        *m = 0.1 * std::fmin(c, 0.0) - 1.9;
        *s = 0.8;
        return 0;
    }
    double mom[2];
    if (urq_moments(model, c, c0, g0, stat, 2, mom, nullptr, msg, msglen) != 0) return 1;
    *m = mom[0];
    *s = std::sqrt(std::fmax(mom[1] - mom[0] * mom[0], 1e-6));
    return 0;
}

// The quantiles of the targets t[0..n-1]. Every target whose lower mass lies strictly inside (0, 1) and
// which is not a deep upper-tail mass of a law with the tail path is sought by the Newton iteration on F;
// deep lower-tail masses of such laws are sought again on log F and take that answer where it converges
// (where it does not, the first answer stays: the tail path flags its values there); deep upper-tail
// masses of such laws are sought on log(1 − F) only, and are NaN where that search does not converge. A
// target that no search serves (a lower mass that rounds to 0 or 1 without the tail path) is NaN, not
// converged. values receive F at the quantiles (upper and logp say on which scale).
int solve(const Law &L, const std::vector<Target> &t, bool upper, bool logp, double m, double s, double tol1,
          double *quantiles, double *values, int *iterations, int *converged, char *msg, size_t msglen) {
    const int n = static_cast<int>(t.size());
    const bool tail = log_tail_serves(L.q);
    std::vector<int> at;
    std::vector<double> pf;
    for (int i = 0; i < n; ++i) {
        const Target &ti = t[static_cast<size_t>(i)];
        const bool newton = ti.lower > 0.0 && ti.lower < 1.0 && !(tail && ti.deep_upper);
        if (newton) {
            at.push_back(i);
            pf.push_back(ti.lower);
            continue;
        }
        quantiles[i] = urq::kNaN;
        if (values) values[i] = urq::kNaN;
        if (iterations) iterations[i] = 0;
        if (converged) converged[i] = 0;
    }
    if (!at.empty()) {
        const size_t k = at.size();
        std::vector<double> q(k), F(k);
        std::vector<int> it(k), cv(k);
        if (search(L, static_cast<int>(k), pf.data(), m, s, tol1, q.data(), F.data(), it.data(), cv.data(), msg,
                   msglen) != 0)
            return 1;
        for (size_t j = 0; j < k; ++j) {
            const int i = at[j];
            quantiles[i] = q[j];
            if (values) values[i] = tail_value(F[j], upper, logp);
            if (iterations) iterations[i] = it[j];
            if (converged) converged[i] = cv[j];
        }
    }
    if (!tail) return 0;
    for (int i = 0; i < n; ++i) {
        const Target &ti = t[static_cast<size_t>(i)];
        const bool lo = ti.deep_lower, up = ti.deep_upper;
        if (!lo && !up) continue;
        // the start of a Gaussian tail, m ∓ s·√(−2·log p): the search grows its bracket from there
        const double lp = lo ? ti.log_lower : ti.log_upper;
        const double z = lo ? m - s * std::sqrt(-2.0 * lp) : m + s * std::sqrt(-2.0 * lp);
        double qd, lv;
        int itd, cvd;
        if (deep_quantile(L, lo ? 4 : 5, lp, z, s, tol1, &qd, &lv, &itd, &cvd, msg, msglen) != 0) return 1;
        if (cvd != 1 && lo) continue;
        quantiles[i] = qd;
        if (values) {
            // lv is the log mass of the tail searched; the other tail's value from it
            const double mine = logp ? lv : std::exp(lv);
            const double other = logp ? std::log1p(-std::exp(lv)) : -std::expm1(lv);
            values[i] = cvd != 1 ? urq::kNaN : (lo != upper) ? mine : other;
        }
        if (iterations) iterations[i] = itd;
        if (converged) converged[i] = cvd;
    }
    return 0;
}

// Both entries: the checks (the case, the method, the buffers, then every probability on its scale, then
// tol), the start and the searches. plain: a lower mass as a probability (urq_icdf), whose upper tail 1 − p
// has lost its digits below 1e-16, so that only its lower tail is sought on log F.
int quantiles_of(int n, const double *p, bool upper, bool logp, bool plain, int model, double c, double c0,
                 double g0, int stat, int method, double tol, const urq_single_opts *sopts,
                 const urq_double_opts *dopts, double *quantiles, double *values, int *iterations, int *converged,
                 char *msg, size_t msglen) {
    if (urq_check_args(model, c, c0, g0, stat, msg, msglen) != 0) return 1;
    if (urq::check_dist_range(c, c0, g0, msg, msglen) != 0) return 1;
    if (urq_check_method(model, g0, stat, method, msg, msglen) != 0) return 1;
    if (n > 0 && (p == nullptr || quantiles == nullptr))
        return urq_fail(msg, msglen, "p and quantiles must not be null");
    for (int i = 0; i < n; ++i) {
        if (logp && !(p[i] < 0.0 && p[i] > -urq::kInf))
            return urq_fail(msg, msglen, "log p must lie in (-inf, 0)");
        if (!logp && !(p[i] > 0.0 && p[i] < 1.0)) return urq_fail(msg, msglen, "p must lie in (0, 1)");
    }
    // An infinite tolerance would stop every search at its start and call it converged.
    if (!std::isfinite(tol)) return urq_fail(msg, msglen, "tol must be a finite number (<= 0 for the default 1e-10)");
    if (n <= 0) return 0;
    double m, s;
    if (normal_start(model, c, c0, g0, stat, &m, &s, msg, msglen) != 0) return 1;
    const double tol1 = tol > 0 ? tol : 1e-10;
    const Law L{urq::describe(2, model, c, c0, g0, stat), method, sopts, dopts};
    return urq::guarded(msg, msglen, [&] {
        std::vector<Target> t(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            t[static_cast<size_t>(i)] = target(p[i], upper, logp);
            if (plain) t[static_cast<size_t>(i)].deep_upper = false;
        }
        return solve(L, t, upper, logp, m, s, tol1, quantiles, values, iterations, converged, msg, msglen);
    });
}

}  // namespace

extern "C" int urq_icdf(int n, const double *p, int model, double c, double c0, double g0, int stat, int method,
                        double tol, const urq_single_opts *sopts, const urq_double_opts *dopts, double *quantiles,
                        double *values, int *iterations, int *converged, char *msg, size_t msglen) {
    return quantiles_of(n, p, false, false, true, model, c, c0, g0, stat, method, tol, sopts, dopts, quantiles,
                        values, iterations, converged, msg, msglen);
}

extern "C" int urq_icdf_tail(int n, const double *p, int upper, int logp, int model, double c, double c0,
                             double g0, int stat, int method, double tol, const urq_single_opts *sopts,
                             const urq_double_opts *dopts, double *quantiles, double *values, int *iterations,
                             int *converged, char *msg, size_t msglen) {
    return quantiles_of(n, p, upper != 0, logp != 0, upper == 0 && logp == 0, model, c, c0, g0, stat, method, tol, sopts, dopts,
                        quantiles, values, iterations, converged, msg, msglen);
}
