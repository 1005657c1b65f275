// Hostile inputs at the entry points of the general single integral: urq_single (the checks, the
// failure convention with message capacities 0, 1 and 7 and a null buffer, canaries around the outputs,
// n = 0 and negative n, null arrays, null and absurd option records, non-finite points),
// urq_single_value_gen (hostile parameters and points: a value, NaN or an infinite density, in bounded
// time) and urq_debug_inner_gen (any argument: it returns). Every probe runs in a forked child with a time
// limit (hostile.h); inputs come from the fixed seed there; each test prints how many it tried.
#include "urquel.h"

#include "guard.h"
#include "hostile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace hostile;

// Both texts are compared in full with == and strcmp below, so they have to match the wording of
// urq_single character for character.
const char *const kKindText = "kind must be 1 (density) or 2 (distribution function)";
const char *const kNullText = "x and out must not be null";

// The texts a failing urq_single call may give in the random draws: those of the shared argument
// checks plus three more. A new message in the engine has to be added here, or the draws that
// reach it are rejected.
Messages single_messages() {
    Messages m = check_args_messages();
    m.add(kKindText);
    m.add(kTstarText);
    m.add(kNullText);
    return m;
}

// Compares the bytes rather than the values, so 0.0 and -0.0 differ and a NaN equals a NaN with
// the same bits. This is stricter than a tolerance: the smallest rounding difference counts.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(HostileGeneral, UrqSingleChecksAndConvention) {
    expect_isolated("urq_single checks", 240, [](Report &rep) {
        Tally tally("urq_single checks");
        const Messages allowed = single_messages();
        Draw d(131);
        for (int k = 0; k < 150; ++k) {
            CaseDraw cd = case_draw(d);
            // About one draw in five takes an arbitrary integer, which may still happen to be 1 or
            // 2; the others give 1 or 2.
            const int kind = d.pick(5) == 0 ? d.integer() : 1 + static_cast<int>(d.pick(2));
            // Mostly no point at all (the checks alone), sometimes one ordinary point.
            const int n = d.pick(4) == 0 ? 1 : (d.pick(2) ? 0 : -static_cast<int>(d.pick(5)));
            // One double is enough behind the pointer because n is never above 1 here.
            const double xv = d.moderate(-4, 2);
            // A negative n must not reach the array as a length. With length 0 there is no valid
            // slot, so any write at all lands outside the array.
            guard::Array<double> out(n > 0 ? n : 0);
            const std::string what = "urq_single(kind " + std::to_string(kind) + ", n " + std::to_string(n) + ", " +
                                     show(cd) + ")";
            // convention supplies the message buffer and its length; the lambda passes them on and
            // keeps all other arguments of the draw fixed.
            const Outcome o = convention(
                [&](char *msg, size_t len) {
                    return urq_single(kind, n, &xv, cd.model, cd.c, cd.c0, cd.g0, cd.stat, nullptr, out.data(), msg,
                                      len);
                },
                allowed, what);
            rep.require(out.intact(), what + ": write outside out");
            // Two situations share this rule: a rejected call leaves out alone even when n is 1,
            // and an accepted call with n = 0 or below has nothing to write.
            if (o.status != 0 || n <= 0) rep.require(out.all_untouched(), what + ": wrote out without a point");
            if (o.status == 0 && n == 1) rep.require(!out.untouched(0), what + ": point not written");
            // The kind is tested before the other arguments and before the early return for no
            // points. With kind 7, a hostile model and n = -2, for example, the answer must still
            // be status 1 with the kind text.
            if (kind != 1 && kind != 2) rep.require(o.status == 1 && o.msg == kKindText, what + ": kind first");
            ++tally;
        }
        // Null arrays with points to compute: a message, nothing written.
        char msg[128];
        const double xv = 0.0;
        double outv = 0.0;
        // The other arguments are an acceptable case, so the null pointer is the only reason to
        // fail. The status is tested first, so strcmp reads msg only after a failure has been
        // reported.
        rep.require(urq_single(2, 1, nullptr, 1, 0.0, 1.0, 0.0, 0, nullptr, &outv, msg, sizeof msg) == 1 &&
                        std::strcmp(msg, kNullText) == 0,
                    "null x");
        rep.require(urq_single(2, 1, &xv, 1, 0.0, 1.0, 0.0, 0, nullptr, nullptr, msg, sizeof msg) == 1 &&
                        std::strcmp(msg, kNullText) == 0,
                    "null out");
        // Null arrays are an error only when there are points to compute: the same two nulls with
        // n = 0 must succeed.
        rep.require(urq_single(2, 0, nullptr, 1, 0.0, 1.0, 0.0, 0, nullptr, nullptr, msg, sizeof msg) == 0, "n = 0");
        tally.add(3);
    });
}

TEST(HostileGeneral, UrqSinglePointsAndOptionRecords) {
    expect_isolated("urq_single points and options", 240, [](Report &rep) {
        Tally tally("urq_single points and options");
        // The checks below address the first three entries by index (NaN, +inf, -inf) and treat
        // everything from index 3 on as finite, so new finite points belong at the end.
        const double xs[] = {kNaN, kInf, -kInf, 1e300, -1e300, 0.0, -0.0, -2.0, DBL_MIN};
        const int n = sizeof xs / sizeof xs[0];
        for (int kind = 1; kind <= 2; ++kind) {
            guard::Array<double> out(n);
            char msg[256];
            const int st = urq_single(kind, n, xs, 1, -5.0, 2.0, 0.5, 0, nullptr, out.data(), msg, sizeof msg);
            rep.require(st == 0 && out.intact(), "points: status or canary");
            rep.require(std::isnan(out[0]), "NaN point");
            rep.require(out[1] == (kind == 2 ? 1.0 : 0.0) && out[2] == 0.0, "infinite points");
            for (int i = 3; i < n; ++i) {
                const double v = out[i];
                rep.require(!std::isnan(v), "point " + show(xs[i]) + " gives NaN");
                // The distribution function may leave [0, 1] by less than 1e-9, which allows for
                // numerical error. A density gets only the NaN test above, so an infinite density
                // passes.
                if (kind == 2) rep.require(v > -1e-9 && v < 1.0 + 1e-9, "point " + show(xs[i]) + ": " + show(v));
            }
            tally.add(n);
        }
        // Option records: clamped values act as the defaults; unusable ones give NaN; all in bounded time.
        urq_single_opts def;
        urq_single_defaults(&def);
        const double x = -1.5;
        double ref = 0, v = 0;
        char msg[128];
        urq_single(2, 1, &x, 2, -5.0, -1.0, 0.0, 0, &def, &ref, msg, sizeof msg);
        // The reference has to be finite before it is used: same_bits would accept two identical
        // NaNs, and the comparisons below would then prove nothing.
        rep.require(std::isfinite(ref), "defaults: " + show(ref));
        using Edit = std::function<void(urq_single_opts &)>;
        // Each entry changes one field, and the result must equal the default result bit for bit,
        // so a replacement value that is merely close to the default would fail.
        const std::vector<std::pair<std::string, Edit>> as_default = {
            {"nodefac 0", [](urq_single_opts &o) { o.nodefac = 0; }},
            {"nodefac INT_MIN", [](urq_single_opts &o) { o.nodefac = INT_MIN; }},
            {"nsub INT_MIN", [](urq_single_opts &o) { o.nsub = INT_MIN; }},
            {"tau -1", [](urq_single_opts &o) { o.tau = -1; }},
            {"tau NaN", [](urq_single_opts &o) { o.tau = kNaN; }},
            {"hstep -Inf", [](urq_single_opts &o) { o.hstep = -kInf; }},
            {"general 255", [](urq_single_opts &o) { o.general = 255; }},
        };
        for (const auto &e : as_default) {
            // Starting from a fresh copy of def keeps the edits of different entries from adding
            // up.
            urq_single_opts o = def;
            e.second(o);
            urq_single(2, 1, &x, 2, -5.0, -1.0, 0.0, 0, &o, &v, msg, sizeof msg);
            rep.require(same_bits(v, ref), e.first + ": " + show(v) + " instead of " + show(ref));
            ++tally;
        }
        // The direction of the bad value matters. A tau of -1 or NaN falls back to the default
        // above, while 1e-300 is positive, is not replaced, and must end in NaN. Likewise nsub
        // INT_MIN acts as the default but INT_MAX does not. For dstep, NaN itself is unusable.
        const std::vector<std::pair<std::string, Edit>> unusable = {
            {"npanel 0", [](urq_single_opts &o) { o.npanel = 0; }},
            {"npanel 65", [](urq_single_opts &o) { o.npanel = 65; }},
            {"dstep 0", [](urq_single_opts &o) { o.dstep = 0; }},
            {"dstep NaN", [](urq_single_opts &o) { o.dstep = kNaN; }},
            {"dstep 1e-300", [](urq_single_opts &o) { o.dstep = 1e-300; }},
            {"hstep 1e-300", [](urq_single_opts &o) { o.hstep = 1e-300; }},
            {"tau 1e-300", [](urq_single_opts &o) { o.tau = 1e-300; }},
            {"nsub INT_MAX", [](urq_single_opts &o) { o.nsub = INT_MAX; }},
            {"nodefac INT_MAX", [](urq_single_opts &o) { o.nodefac = INT_MAX; }},
        };
        for (const auto &e : unusable) {
            urq_single_opts o = def;
            e.second(o);
            // Each record gets its own child and a limit of 30, so one that hangs is reported
            // under its name instead of using up the time of the whole test.
            const std::string r = isolated(e.first, 30, [&](std::string &out) {
                // Starting at 0 rather than NaN means that a call which never writes its output is
                // reported too.
                double w = 0;
                char m2[128];
                urq_single(2, 1, &x, 2, -5.0, -1.0, 0.0, 0, &o, &w, m2, sizeof m2);
                if (!std::isnan(w)) out += e.first + ": " + show(w) + " instead of NaN\n";
            });
            rep.require(r.empty(), r);
            ++tally;
        }
    });
}

TEST(HostileGeneral, ValueGenAndDebugInnerReturn) {
    expect_isolated("urq_single_value_gen, urq_debug_inner_gen", 280, [](Report &rep) {
        Tally tally("urq_single_value_gen, urq_debug_inner_gen");
        Draw d(137);
        for (int k = 0; k < 24; ++k) {
            // One argument hostile at a time, the rest an ordinary case with c0 != 0.
            int model = d.small(1, 3), stat = 0, kind = 1 + static_cast<int>(d.pick(2));
            double x = d.moderate(-4, 2), c = d.moderate(-10, 0), c0 = d.moderate(-3, 3), g0 = 0.0;
            // Four of the five branches replace one argument by a draw from the full range; the g0
            // branch stays moderate, within 2 for model 1 and within 1 for models 2 and 3.
            switch (d.pick(5)) {
            case 0: x = d.dbl(); break;
            case 1: c0 = d.dbl(); break;
            case 2: g0 = model == 1 ? d.moderate(-2, 2) : d.moderate(-1, 1); break;
            case 3: c = d.dbl(); break;
            default: kind = d.integer(); break;
            }
            const std::string what = "urq_single_value_gen(kind " + std::to_string(kind) + ", x " + show(x) +
                                     ", model " + std::to_string(model) + ", c " + show(c) + ", c0 " + show(c0) +
                                     ", g0 " + show(g0) + ")";
            const std::string r = isolated(what, 60, [&](std::string &out) {
                // The value comes back directly, with no status or message, so NaN is the only
                // sign of failure to look for.
                const double v = urq_single_value_gen(kind, x, model, c, c0, g0, stat, nullptr);
                // A validated ordinary case must give a number.
                const bool ordinary = std::isfinite(x) && std::fabs(x) < 1e6 && std::fabs(c0) < 1e3 &&
                                      c >= -10 && c <= 0 && (kind == 1 || kind == 2);
                // The test looks at the values and not at the branch taken, since a hostile draw
                // can land in the ordinary range. With x = NaN or c = 3 a NaN result is accepted,
                // and the probe only shows that the call returns.
                if (ordinary && std::isnan(v)) out += what + " = NaN\n";
            });
            rep.require(r.empty(), r);
            ++tally;
        }
        for (int k = 0; k < 40; ++k) {
            const int model = d.pick(3) == 0 ? d.integer() : d.small(1, 4);
            const int mode = d.pick(2) ? d.integer() : (int[]){0, 1, 11, 12}[d.pick(4)];
            const double c = d.pick(3) == 0 ? d.dbl() : d.moderate(-10, 0);
            const double c0 = d.pick(3) == 0 ? d.dbl() : d.moderate(-3, 3);
            const double x = d.pick(3) == 0 ? d.dbl() : d.moderate(-4, 2);
            // The complex argument is t = tr + i ti; about two draws in three keep tr at 1 and
            // take ti from 0 to 100.
            const double tr = d.pick(3) == 0 ? d.dbl() : 1.0, ti = d.pick(3) == 0 ? d.dbl() : d.moderate(0, 100);
            const std::string what = "urq_debug_inner_gen(model " + std::to_string(model) + ", c " + show(c) +
                                     ", c0 " + show(c0) + ", x " + show(x) + ", t " + show(tr) + " + i" + show(ti) +
                                     ", mode " + std::to_string(mode) + ")";
            // The skip comes after all draws of this round, so it does not shift the random
            // sequence of later rounds. Skipped rounds are not tallied, so the printed count can
            // be below 24 + 40.
            if (model < 1 || model > 4) continue;  // the model is assumed validated (it indexes the transform)
            // The child adds no text of its own and the result is dropped, because no value is
            // specified for such arguments; the probe fails only if isolated itself reports
            // something.
            const std::string r = isolated(what, 30, [&](std::string &) {
                urq_debug_inner_gen(model, c, c0, x, 0, 1 + k % 2, tr, ti, mode);
            });
            rep.require(r.empty(), r);
            ++tally;
        }
    });
}

}  // namespace
