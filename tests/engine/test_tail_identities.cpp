// The far tails of every law of the zero start with c0 = 0 (DK, DU, DT, DG at c = 0, −5, −20) and of the
// stationary start (SK, SU, ST at c = −5, −20), through urq_dist alone, against identities that do not
// share the tail path's route:
//   - the density integrated over a span of the tail (a 32-point Gauss–Legendre rule) is the increment of
//     the tail mass: log F(x2) − log F(x1) = log1p(∫ f / F(x1)), and the same for 1 − F;
//   - the tail kinds 2–5 have no step where the driver goes over from F to the tail path (a blend between
//     the tail masses 1e-3 and 1e-4);
//   - log F far out (x = −15, −20, −30) is finite, increasing and bends like −x²/2, the small-ball rate of
//     ∫J² (S <= x needs B <= 1/(4x²), which has probability exp(−x²/2 + O(log |x|)));
//   - the tail mass from the tail path against F of the single integral where F holds it relatively.
// A row that reach_of() does not mark reached is the accuracy sought where no tail path serves the law yet
// (or where today's switch costs more than the stated error): it is computed and printed as [target], not
// asserted, so that the rows a new tail path brings up are seen at once ([target: now reached]; mark them
// reached). The Sweep suite runs every law; the plain suite a few.
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Law {
    const char *name;
    int model, stat;
    double c;
};

// The laws the accuracy is sought for; the stationary start exists for c < 0 only.
const Law kLaws[] = {
    {"DK", 1, 0, 0.0},  {"DK", 1, 0, -5.0},  {"DK", 1, 0, -20.0}, {"DU", 2, 0, 0.0},  {"DU", 2, 0, -5.0},
    {"DU", 2, 0, -20.0}, {"DT", 3, 0, 0.0},  {"DT", 3, 0, -5.0},  {"DT", 3, 0, -20.0}, {"DG", 4, 0, 0.0},
    {"DG", 4, 0, -5.0},  {"DG", 4, 0, -20.0}, {"SK", 1, 1, -5.0}, {"SK", 1, 1, -20.0}, {"SU", 2, 1, -5.0},
    {"SU", 2, 1, -20.0}, {"ST", 3, 1, -5.0}, {"ST", 3, 1, -20.0},
};

struct Value {
    double v;
    int flagged;
};

// The values of one kind at several points in one request (the double integral evaluates a batch
// together); flagged counts the points the driver flags.
std::vector<double> dist_n(const Law &law, int kind, const std::vector<double> &x, int method, int &flagged) {
    std::vector<double> out(x.size(), kNaN);
    char msg[512] = {0};
    int count = 0;
    const int st = urq_dist(kind, static_cast<int>(x.size()), x.data(), law.model, law.c, 0.0, 0.0, law.stat, method,
                            nullptr, nullptr, out.data(), &count, msg, sizeof msg);
    EXPECT_EQ(st, 0) << law.name << " c " << law.c << " kind " << kind << ": " << msg;
    flagged += count;
    return out;
}

Value dist(const Law &law, int kind, double x, int method = 0) {
    Value r{kNaN, 0};
    r.v = dist_n(law, kind, {x}, method, r.flagged)[0];
    return r;
}

// The density by the double integral where the law has one (models 1–3): it carries small densities
// relatively, where the single integral holds them to about 1e-16 absolutely only.
int density_method(const Law &law) { return law.model == 4 ? 0 : 2; }

// The point where the driver switches: the nearer tail mass of F (kind 2, the value the driver tests) is
// 1e-4. A bracket from the law's bulk (near −sqrt(−c/2), spread of order 1) outwards, bisection to 1e-3,
// then Newton steps on F with its density to 1e-12 in x, far inside the 1e-9 by which the step test
// straddles it (F's own error, 1e-12 at most, moves the point by less than 1e-8 of that: f >= 1e-4 there).
double switch_point(const Law &law, bool upper) {
    const double target = 1e-4;
    auto mass = [&](double x) {
        const double F = dist(law, 2, x).v;
        return upper ? 1.0 - F : F;
    };
    const double mid = -std::sqrt(-law.c / 2.0), dir = upper ? 1.0 : -1.0;
    double in = mid, out = mid + dir;
    while (mass(out) > target) in = out, out += dir;
    while (std::fabs(out - in) > 1e-3) {
        const double m = 0.5 * (in + out);
        (mass(m) > target ? in : out) = m;
    }
    double x = 0.5 * (in + out);
    for (int k = 0; k < 8; ++k) {
        const double step = (mass(x) - target) / (dir * -dist(law, 1, x).v);
        x -= step;
        if (std::fabs(step) < 1e-12) break;
    }
    return x;
}

// The switch points of every law, found once (the suites share them).
double switch_of(const Law &law, bool upper) {
    static std::vector<std::pair<const Law *, double>> found[2];
    for (const Law &k : kLaws)
        if (k.model == law.model && k.stat == law.stat && k.c == law.c) {
            for (const auto &e : found[upper]) if (e.first == &k) return e.second;
            found[upper].push_back({&k, switch_point(law, upper)});
            return found[upper].back().second;
        }
    return switch_point(law, upper);
}

const char *side_name(bool upper) { return upper ? "upper" : "lower"; }

// Prints a row and asserts it when the row is marked reached.
void judge(const Law &law, bool upper, const char *what, double err, double tol, bool reached, int flagged,
           int &unreached_now_within) {
    const bool within = err <= tol;
    std::printf("%s c %4g %s %-34s error %9.2e (bound %.0e)%s%s\n", law.name, law.c, side_name(upper), what, err,
                tol, flagged ? " [flagged]" : "", reached ? "" : within ? " [target: now reached]" : " [target]");
    if (flagged) return;  // a flagged value is honest about its doubt: reported, not compared
    if (reached) {
        EXPECT_LE(err, tol) << law.name << " c " << law.c << " " << side_name(upper) << " " << what;
    } else if (within) {
        ++unreached_now_within;
    }
}

// Which checks each law reaches on today's engine, as measured. Every law here has a tail path (the double
// integral's for DK, DU, DT and the stationary start, the single integral's for DG), and the driver blends F
// into it between the masses 1e-3 and 1e-4, so there is no step at the switch in any law. The integral
// rows still missed are the density's: kind 1 comes from the bulk method, whose absolute error of about
// 1e-16…1e-13 is 1e-10 of f only down to a certain mass (the lower-tail span nearest the switch at c = −20
// in DU, DT, DG: 2e-10 to 6e-7; DG at c = −5: 4e-10), and the upper tail at x < 0 far below the unit root
// (c = −20, stationary start and DG), a small complement of a mass near 1, formed from F.
struct Reach {
    bool lower_integral, upper_integral, lower_switch, upper_switch, far_log, methods;
};

Reach reach_of(const Law &law) {
    const bool lower = !(law.stat == 0 && law.model != 1 && law.c <= -20.0) && !(law.model == 4 && law.c <= -5.0);
    const bool upper = !(law.c <= -20.0 && (law.stat != 0 || law.model == 4));
    return {lower, upper, true, true, true, true};
}

// ---------------------------------------------------------------------------------------------------------

// log F(x2) − log F(x1) = log1p(∫_{x1}^{x2} f / F(x1)) on two spans of 0.5 inside the tail path's range
// (starting 0.5 beyond the switch, tail masses from about 1e-5 to 1e-9), and the same for 1 − F.
// Bound 2e-10: each of the two logarithms may be off by the promised 1e-10 of its mass; the 32-point rule
// integrates a density whose logarithm changes by at most about 5 over the span to far below that (the
// error of the n-point rule on e^(a·u), u in [0, 1], is of order (a/2)^(2n)/(2n)!), and the double
// integral's density there agrees with the identity to 1e-12 where the tail path serves.
void density_integrates_to_the_tail_mass(const std::vector<Law> &laws) {
    const double *w = nullptr;
    const double *t = urq_rule(32, &w);
    ASSERT_NE(t, nullptr);
    int now_within = 0;
    for (const Law &law : laws) {
        const Reach re = reach_of(law);
        for (bool upper : {false, true}) {
            const double xs = switch_of(law, upper);
            for (int k = 1; k <= 2; ++k) {
                const double span = 0.5;
                const double x1 = upper ? xs + 0.5 * k : xs - 0.5 * k - span, x2 = x1 + span;
                int flagged = 0;
                std::vector<double> nodes(32);
                for (int j = 0; j < 32; ++j) nodes[j] = x1 + span * t[j];
                const std::vector<double> f = dist_n(law, 1, nodes, density_method(law), flagged);
                double integral = 0.0;
                for (int j = 0; j < 32; ++j) integral += w[j] * span * f[j];
                const int lk = upper ? 5 : 4;
                const Value a = dist(law, lk, x1), b = dist(law, lk, x2);
                flagged += a.flagged + b.flagged;
                // The increment of the tail mass over the span, relative to the smaller mass (x1's below,
                // x2's above).
                const double lhs = upper ? a.v - b.v : b.v - a.v;
                const double rhs = std::log1p(integral / std::exp(upper ? b.v : a.v));
                char what[64];
                std::snprintf(what, sizeof what, "integral on [%.3f, %.3f]", x1, x2);
                judge(law, upper, what, std::fabs(lhs - rhs) / std::fabs(rhs), 2e-10,
                      upper ? re.upper_integral : re.lower_integral, flagged, now_within);
            }
        }
    }
    std::printf("%d target rows now within their bound\n", now_within);
}

// Kinds 2–5 at x* ± 1e-9 about the switch point: the change less the density's share 2e-9·f (relative for
// the masses, absolute for the logarithms) is the step, which must stay below the stated 1e-10 of the mass;
// each kind is monotone across the switch (the density's share, 2e-9·f/mass ~ 1e-8, dwarfs that bound).
void no_step_where_the_tail_path_takes_over(const std::vector<Law> &laws) {
    int now_within = 0;
    for (const Law &law : laws) {
        const Reach re = reach_of(law);
        for (bool upper : {false, true}) {
            const double xs = switch_of(law, upper), d = 1e-9;
            const double f = dist(law, 1, xs).v;
            const double F = dist(law, 2, xs).v;
            for (int kind = 2; kind <= 5; ++kind) {
                const Value lo = dist(law, kind, xs - d), hi = dist(law, kind, xs + d);
                // d/dx of F, 1 − F, log F, log(1 − F).
                const double slope = kind == 2 ? f : kind == 3 ? -f : kind == 4 ? f / F : -f / (1.0 - F);
                const double scale = kind <= 3 ? std::fabs(lo.v) : 1.0;
                // The step relative to the tail mass the switch serves (F's change near 1 is relative to 1).
                const double step = std::fabs(hi.v - lo.v - 2.0 * d * slope) / scale;
                const bool increasing = kind == 2 || kind == 4;
                const bool monotone = increasing ? hi.v >= lo.v : hi.v <= lo.v;
                // Only the kinds of the tail that switches can step (the other tail's kinds come from F).
                const bool serves = upper ? kind == 3 || kind == 5 : kind == 4;
                const bool reached = !serves || (upper ? re.upper_switch : re.lower_switch);
                char what[64];
                std::snprintf(what, sizeof what, "kind %d step at x* = %.6f", kind, xs);
                judge(law, upper, what, step, 1e-10, reached, lo.flagged + hi.flagged, now_within);
                std::snprintf(what, sizeof what, "kind %d monotone at x* (0: yes)", kind);
                judge(law, upper, what, monotone ? 0.0 : 1.0, 0.0, reached, lo.flagged + hi.flagged, now_within);
            }
        }
    }
    std::printf("%d target rows now within their bound\n", now_within);
}

// log F at x = −15, −20, −30: finite and increasing on x ± 0.5, its second difference over h² near −1
// (−1 − b/x² + ..., b of order a few: within 0.1 from |x| = 15 on; measured 0.02 at most), and the
// second differences at h = 0.5 and 0.25 in the ratio 4 of a smooth function (to 1e-4: the analytic
// term h²·(log F)''''/12 gives 1.3e-5 at most at x = −15; noise in log F of 1e-6 would give 1e-4).
void log_f_is_smooth_far_out(const std::vector<Law> &laws) {
    int now_within = 0;
    for (const Law &law : laws) {
        const bool reached = reach_of(law).far_log;
        for (double x : {-15.0, -20.0, -30.0}) {
            int flagged = 0;
            const std::vector<double> v = dist_n(law, 4, {x - 0.5, x - 0.25, x, x + 0.25, x + 0.5}, 0, flagged);
            bool finite_increasing = true;
            for (int k = 0; k < 5; ++k) finite_increasing = finite_increasing && std::isfinite(v[k]);
            for (int k = 0; k + 1 < 5; ++k) finite_increasing = finite_increasing && v[k] < v[k + 1];
            const double d2a = v[0] - 2.0 * v[2] + v[4], d2b = v[1] - 2.0 * v[2] + v[3];
            char what[64];
            std::snprintf(what, sizeof what, "log F at %g finite, increasing", x);
            judge(law, false, what, finite_increasing ? 0.0 : 1.0, 0.0, reached, flagged, now_within);
            std::snprintf(what, sizeof what, "log F at %g: curvature + 1", x);
            judge(law, false, what, finite_increasing ? std::fabs(d2a / 0.25 + 1.0) : kNaN, 0.1, reached, flagged,
                  now_within);
            std::snprintf(what, sizeof what, "log F at %g: h² ratio - 1", x);
            judge(law, false, what, finite_increasing ? std::fabs(d2a / (4.0 * d2b) - 1.0) : kNaN, 1e-4, reached,
                  flagged, now_within);
        }
    }
    std::printf("%d target rows now within their bound\n", now_within);
}

// The tail mass from the tail path (kinds 4 and 5, method 0) against F of the single integral (method 1)
// at 0.25, 0.5 and 1 beyond the switch (masses near 3e-5 down to 1e-8), in the laws the tail path serves.
// The single integral holds F to about 1e-15 absolutely in DK above c = −20, and keeps an offset of its own
// in models 2–3, in DK at c = −20 and in the stationary start (measured up to 4e-12, DT at c = −20 near
// x = −6.56; 2e-13 in SK at c = −5): the bound is 1e-10 of the mass plus that absolute error over the mass.
void tail_path_agrees_with_the_single_integral(const std::vector<Law> &laws) {
    int now_within = 0;
    for (const Law &law : laws) {
        const Reach re = reach_of(law);
        if (!re.methods) continue;  // elsewhere the tail kinds are F's own values
        const double abs_err = law.model == 1 && law.stat == 0 && law.c > -20.0 ? 1e-15 : 5e-12;
        for (bool upper : {false, true}) {
            const double xs = switch_of(law, upper);
            for (double d : {0.25, 0.5, 1.0}) {
                const double x = upper ? xs + d : xs - d;
                const Value lm = dist(law, upper ? 5 : 4, x), F1 = dist(law, 2, x, 1);
                const double mass = std::exp(lm.v);
                const double single = upper ? 1.0 - F1.v : F1.v;
                char what[64];
                std::snprintf(what, sizeof what, "single integral at %.4f (mass %.1e)", x, mass);
                judge(law, upper, what, std::fabs(single / mass - 1.0), 1e-10 + abs_err / mass, re.methods,
                      lm.flagged + F1.flagged, now_within);
            }
        }
    }
    std::printf("%d target rows now within their bound\n", now_within);
}

// A few laws of every kind of check, cheap enough for every run; the Sweep suite below takes them all.
std::vector<Law> quick_laws() { return {kLaws[0], kLaws[4], kLaws[6]}; }  // DK c = 0, DU c = −5, DT c = 0
std::vector<Law> all_laws() { return std::vector<Law>(std::begin(kLaws), std::end(kLaws)); }

TEST(TailIdentities, DensityIntegratesToTheTailMass) { density_integrates_to_the_tail_mass(quick_laws()); }
TEST(TailIdentities, NoStepWhereTheTailPathTakesOver) { no_step_where_the_tail_path_takes_over(quick_laws()); }
// DU, the law the far log F was first asked of.
TEST(TailIdentities, LogFIsSmoothFarOut) { log_f_is_smooth_far_out({kLaws[3]}); }
TEST(TailIdentities, TailPathAgreesWithTheSingleIntegral) { tail_path_agrees_with_the_single_integral(quick_laws()); }

TEST(TailIdentitiesSweep, DensityIntegratesToTheTailMass) { density_integrates_to_the_tail_mass(all_laws()); }
TEST(TailIdentitiesSweep, NoStepWhereTheTailPathTakesOver) { no_step_where_the_tail_path_takes_over(all_laws()); }
TEST(TailIdentitiesSweep, LogFIsSmoothFarOut) { log_f_is_smooth_far_out(all_laws()); }
TEST(TailIdentitiesSweep, TailPathAgreesWithTheSingleIntegral) { tail_path_agrees_with_the_single_integral(all_laws()); }

}  // namespace
