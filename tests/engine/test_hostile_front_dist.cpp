// Hostile inputs at the distribution driver and the quantiles (urq_dist, urq_icdf): hostile kinds, counts,
// cases, methods, points and probabilities, null arrays, null and absurd option records, message capacities
// 0, 1 and 7 and a null buffer. Each answer is an exact message or a defined value (non-finite points give
// NaN, 0 or 1; densities are never negative), nothing is written outside the caller's outputs, and every
// call returns (each test runs in a forked child with a time limit).
#include "absurd_double_opts.h"
#include "hostile.h"
#include "urquel.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

using namespace hostile;

namespace {

Messages driver_messages() {
    Messages m = check_args_messages();
    for (const char *t : kMethodTexts) m.add(t);
    for (const char *t : {kTstarText, "kind must be 1 (density) or 2 (distribution function)",
                          "kind must be 1 (density), 2 (distribution function F), 3 (1 - F), 4 (log F) or 5 "
                          "(log(1 - F))",
                          "x and out must not be null", "p and quantiles must not be null", "p must lie in (0, 1)",
                          "log p must lie in (-inf, 0)", "tol must be a finite number (<= 0 for the default 1e-10)",
                          "out of memory",
                          // the moments behind the start of the quantiles
                          "moments: no zero of D(0, t) was found (t_*), c = %g",
                          "moments: no circle in u free of zeros of D was found at s = %g",
                          // a method the case reaches that is not available for it
                          "the double integral is available for the zero start only (g0 = 0, stat clear): a fixed "
                          "start g0 != 0 or a stationary start needs the single or contour integral"})
        m.add(t);
    return m;
}

// A point of the statistic: mostly in the body of the law, sometimes hostile.
double point_draw(Draw &d) { return d.pick(3) == 0 ? d.dbl() : d.moderate(-4, 2); }

urq_double_opts double_draw(Draw &d, bool *null_record) {
    urq_double_opts o;
    urq_double_defaults(&o);
    *null_record = d.pick(3) == 0;
    o.verified = d.pick(4) == 0 ? d.integer() : 0;
    return o;
}

TEST(HostileDriver, DistArgumentsPointsAndOutputs) {
    expect_isolated("urq_dist", 600, [](Report &rep) {
        const Messages allowed = driver_messages();
        Draw d(71);
        Tally tally("urq_dist");
        const int counts[] = {INT_MIN, -1, 0, 1, 3};
        for (int k = 0; k < 30; ++k, ++tally) {
            const CaseDraw a = case_draw(d);
            const int kind = d.pick(4) == 0 ? d.integer() : d.small(1, 2);
            const int method = d.pick(4) == 0 ? d.integer() : d.small(0, 3);
            const int n = counts[d.pick(5)];
            const std::size_t len = static_cast<std::size_t>(n > 0 ? n : 0);
            std::vector<double> x(len);
            for (double &v : x) v = point_draw(d);
            const bool null_x = d.pick(8) == 0;
            bool null_opts;
            const urq_double_opts dopt = double_draw(d, &null_opts);
            guard::Array<double> out(len);
            guard::Array<int> count(1);
            const std::string what = "urq_dist(kind " + std::to_string(kind) + ", n " + std::to_string(n) + ", " +
                                     show(a) + ", method " + std::to_string(method) + (null_x ? ", x null" : "") +
                                     (null_opts ? ", null options" : ", verified " + std::to_string(dopt.verified)) +
                                     ")";
            const Outcome o = convention(
                [&](char *m, size_t l) {
                    return urq_dist(kind, n, null_x ? nullptr : x.data(), a.model, a.c, a.c0, a.g0, a.stat, method,
                                    nullptr, null_opts ? nullptr : &dopt, out.data(), count.data(), m, l);
                },
                allowed, what, /*repeat_on_failure=*/false);
            rep.require(out.intact() && count.intact(), what + ": write outside the outputs");
            if (o.status != 0) continue;
            rep.require(count[0] >= 0 && count[0] <= static_cast<int>(len), what + ": count " + std::to_string(count[0]));
            for (std::size_t i = 0; i < len; ++i) {
                const double v = out[i];
                if (std::isnan(x[i])) rep.require(std::isnan(v), what + ": NaN point gives " + show(v));
                else if (std::isinf(x[i])) {
                    // F = 1 at +inf and 0 at −inf; f = 0; 1 − F, log F and log(1 − F) from those.
                    const double F = x[i] > 0 ? 1.0 : 0.0, inf = std::numeric_limits<double>::infinity();
                    const double want = kind == 1 ? 0.0 : kind == 2 ? F : kind == 3 ? 1.0 - F
                                      : kind == 4 ? (F > 0 ? 0.0 : -inf) : (F < 1 ? 0.0 : -inf);
                    rep.require(v == want, what + ": infinite point gives " + show(v));
                }
                else if (kind == 1) rep.require(!(v < 0.0), what + ": negative density " + show(v));
            }
        }
        // The refusal far above the unit root with c0 != 0 (zero start), with every buffer capacity.
        {
            const double xs[] = {1.0, 5e4};
            guard::Array<double> out2(2);
            const Outcome o = convention(
                [&](char *m, size_t l) {
                    return urq_dist(2, 2, xs, 1, 12.0, 1.0, 0.0, 0, 0, nullptr, nullptr, out2.data(), nullptr, m, l);
                },
                allowed, "urq_dist(DK, c 12, c0 1)");
            rep.require(o.status == 1 && o.msg == kCheckArgsTexts[10] && out2.intact(),
                        "urq_dist(DK, c 12, c0 1): not the refusal of c > 11 with c0 != 0: " + o.msg);
        }
        // The convention checks run in this child: their failures must reach the parent too.
        rep.require(!testing::Test::HasFailure(), "urq_dist: an expectation failed in the child (output above)");
    });
}

TEST(HostileDriver, IcdfArgumentsAndOutputs) {
    expect_isolated("urq_icdf", 600, [](Report &rep) {
        const Messages allowed = driver_messages();
        Draw d(72);
        Tally tally("urq_icdf");
        for (int k = 0; k < 12; ++k, ++tally) {
            const CaseDraw a = case_draw(d);
            const int method = d.pick(4) == 0 ? d.integer() : d.small(0, 1);
            const int n = d.pick(4) == 0 ? d.integer() % 3 : 1;
            const std::size_t len = static_cast<std::size_t>(n > 0 ? n : 0);
            std::vector<double> p(len);
            for (double &v : p) v = d.pick(3) == 0 ? d.dbl() : d.moderate(0.02, 0.98);
            const double tol = d.pick(3) == 0 ? d.dbl() : 1e-8;
            const bool optional = d.pick(2) != 0;
            guard::Array<double> q(len), F(len);
            guard::Array<int> it(len), conv(len);
            const std::string what = "urq_icdf(n " + std::to_string(n) + ", " + show(a) + ", method " +
                                     std::to_string(method) + ", tol " + show(tol) +
                                     (optional ? "" : ", optional outputs null") + ")";
            const Outcome o = convention(
                [&](char *m, size_t l) {
                    return urq_icdf(n, p.data(), a.model, a.c, a.c0, a.g0, a.stat, method, tol, nullptr, nullptr,
                                    q.data(), optional ? F.data() : nullptr, optional ? it.data() : nullptr,
                                    optional ? conv.data() : nullptr, m, l);
                },
                allowed, what, /*repeat_on_failure=*/false);
            rep.require(q.intact() && F.intact() && it.intact() && conv.intact(), what + ": write outside the outputs");
            if (!optional) rep.require(F.all_untouched() && it.all_untouched() && conv.all_untouched(), what);
            if (o.status != 0) continue;
            for (std::size_t i = 0; i < len && optional; ++i) {
                rep.require(it[i] >= 1 && it[i] <= 60, what + ": iterations " + std::to_string(it[i]));
                rep.require(conv[i] == 0 || conv[i] == 1, what + ": converged " + std::to_string(conv[i]));
            }
        }
        rep.require(!testing::Test::HasFailure(), "urq_icdf: an expectation failed in the child (output above)");
    });
}

// urq_icdf_tail: hostile tail and scale flags (any nonzero int is a yes), probabilities on either scale
// (deep masses among them, which reach the tail path), null arrays and buffers, message capacities 0, 1, 7
// and null; every quantile either converged with its mass on the caller's scale within 10 % (the weakest
// test a converged search passes) or NaN with a NaN value.
TEST(HostileDriver, IcdfTailArgumentsAndOutputs) {
    expect_isolated("urq_icdf_tail", 600, [](Report &rep) {
        const Messages allowed = driver_messages();
        Draw d(73);
        Tally tally("urq_icdf_tail");
        for (int k = 0; k < 12; ++k, ++tally) {
            const CaseDraw a = case_draw(d);
            const int method = d.pick(4) == 0 ? d.integer() : d.small(0, 1);
            const int upper = d.pick(3) == 0 ? d.integer() : d.small(0, 1);
            const int logp = d.pick(3) == 0 ? d.integer() : d.small(0, 1);
            const int n = d.pick(4) == 0 ? d.integer() % 3 : 1;
            const std::size_t len = static_cast<std::size_t>(n > 0 ? n : 0);
            std::vector<double> p(len);
            for (double &v : p) {
                const double mass = d.pick(3) == 0 ? std::pow(10.0, -d.moderate(6, 300)) : d.moderate(0.02, 0.98);
                v = d.pick(4) == 0 ? d.dbl() : logp ? std::log(mass) : mass;
            }
            const bool null_p = d.pick(10) == 0, null_q = d.pick(10) == 0;
            const double tol = d.pick(3) == 0 ? d.dbl() : 1e-8;
            const bool optional = d.pick(2) != 0;
            guard::Array<double> q(len), F(len);
            guard::Array<int> it(len), conv(len);
            const std::string what = "urq_icdf_tail(n " + std::to_string(n) + ", upper " + std::to_string(upper) +
                                     ", logp " + std::to_string(logp) + ", " + show(a) + ", method " +
                                     std::to_string(method) + ", tol " + show(tol) + (null_p ? ", p null" : "") +
                                     (null_q ? ", quantiles null" : "") + (optional ? "" : ", optional outputs null") +
                                     ")";
            const Outcome o = convention(
                [&](char *m, size_t l) {
                    return urq_icdf_tail(n, null_p ? nullptr : p.data(), upper, logp, a.model, a.c, a.c0, a.g0, a.stat,
                                         method, tol, nullptr, nullptr, null_q ? nullptr : q.data(),
                                         optional ? F.data() : nullptr, optional ? it.data() : nullptr,
                                         optional ? conv.data() : nullptr, m, l);
                },
                allowed, what);
            rep.require(q.intact() && F.intact() && it.intact() && conv.intact(), what + ": write outside the outputs");
            if (!optional) rep.require(F.all_untouched() && it.all_untouched() && conv.all_untouched(), what);
            if (o.status != 0 || !optional) continue;
            for (std::size_t i = 0; i < len; ++i) {
                rep.require(it[i] >= 0 && it[i] <= 60, what + ": iterations " + std::to_string(it[i]));
                rep.require(conv[i] == 0 || conv[i] == 1, what + ": converged " + std::to_string(conv[i]));
                if (conv[i] != 1) {
                    rep.require(std::isnan(q[i]) && std::isnan(F[i]), what + ": unconverged quantile " + show(q[i]));
                    continue;
                }
                const double ratio = logp ? std::exp(F[i] - p[i]) : F[i] / p[i];
                rep.require(std::isfinite(q[i]) && std::fabs(ratio - 1.0) <= 0.1,
                            what + ": p " + show(p[i]) + " gives q " + show(q[i]) + " with value " + show(F[i]));
            }
        }
        rep.require(!testing::Test::HasFailure(), "urq_icdf_tail: an expectation failed in the child (output above)");
    });
}

// Absurd double-integral option records reach the tail path of the deep upper masses: each quantile
// converges with its mass to 1e-9 relative (the search's stopping test) or is NaN, never a plain wrong
// number, and every call returns.
TEST(HostileDriver, IcdfTailAbsurdOptionRecords) {
    expect_isolated("urq_icdf_tail options", 600, [](Report &rep) {
        Tally tally("urq_icdf_tail options");
        const double p[] = {std::log(1e-100)};
        for (const OptsRow &row : absurd_double_opts()) {
            ++tally;
            urq_double_opts o;
            urq_double_defaults(&o);
            row.edit(o);
            double q[1], v[1];
            int it[1], conv[1];
            char msg[512] = {0};
            const int st = urq_icdf_tail(1, p, 1, 1, 1, -5.0, 0.0, 0.0, 0, 0, 0.0, nullptr, &o, q, v, it, conv, msg,
                                         sizeof msg);
            const std::string what = std::string("urq_icdf_tail, ") + row.name;
            rep.require(st == 0 || std::string(msg) == "out of memory", what + ": status " + std::to_string(st) + " " + msg);
            if (st != 0) continue;
            if (conv[0] != 1) rep.require(std::isnan(q[0]) && std::isnan(v[0]), what + ": unconverged quantile " + show(q[0]));
            else rep.require(std::fabs(std::expm1(v[0] - p[0])) <= 1e-9, what + ": value " + show(v[0]));
        }
        rep.require(!testing::Test::HasFailure(), "urq_icdf_tail options: an expectation failed in the child");
    });
}

}  // namespace
