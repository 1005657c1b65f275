// Hostile inputs at every exported entry point: NaN, ±Inf, ±0, huge and tiny magnitudes, out-of-range
// integers, n = 0 and negative n, null optional outputs, message capacities 0 and 1, option records with
// absurd values. Each answer must be an exact message of the failure convention or a defined numeric
// answer, with no write outside the caller's outputs (guard.h canaries around every output array and
// message buffer), no crash, no hang and no leak (LeakSanitizer under scripts/sanitize, valgrind under
// scripts/memcheck). Inputs are drawn from a fixed seed (kSeed; libstdc++'s distributions), so every run
// tries the same inputs; each test prints how many it tried.
// Calls whose running time grows with an option value run in a forked child with a time limit, so that a
// hang or a crash is reported as that case's failure instead of stopping the executable.
// The machinery (draws, messages, the convention check, isolation) is in hostile.h, shared with the other
// test_hostile*.cpp files.
#include "hostile.h"
#include "transform/transform.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

using namespace hostile;

namespace {
// =========================================================================================================
// Engine front: checks, failure helpers, option records, method rule, warnings

TEST(HostileFront, CheckArgs) {
    const Messages allowed = check_args_messages();
    Draw d(1);
    Tally tally("urq_check_args");
    for (int k = 0; k < 3000; ++k, ++tally) {
        const int model = d.pick(3) ? d.small(0, 5) : d.integer();
        const double c = d.pick(3) ? d.dbl() : d.moderate(-600, 5);
        const double c0 = d.pick(2) ? d.dbl() : 0.0;
        const double g0 = d.pick(2) ? d.dbl() : (d.pick(2) ? 0.0 : d.moderate(-3, 3));
        const int stat = d.pick(2) ? d.small(0, 1) : d.integer();
        std::ostringstream what;
        what << "urq_check_args(" << model << ", " << show(c) << ", " << show(c0) << ", " << show(g0) << ", "
             << stat << ")";
        const Outcome o = convention(
            [&](char *m, size_t l) { return urq_check_args(model, c, c0, g0, stat, m, l); }, allowed,
            what.str());
        EXPECT_TRUE(o.status == 0 || o.status == 1) << what.str() << ": status " << o.status;
        if (o.status == 0) {
            // What a passing case guarantees to every method behind it.
            const bool st = (stat & 0xff) != 0;
            EXPECT_TRUE(model >= 1 && model <= 4 && std::isfinite(c) && std::isfinite(c0) &&
                        std::isfinite(g0) && c >= -550.0)
                << what.str();
            if (st) {
                EXPECT_TRUE(c <= -1e-4 && g0 == 0.0 && model != 4) << what.str();
            }
            if (model == 4) {
                EXPECT_TRUE(g0 == 0.0 && !st) << what.str();
            }
            if (g0 != 0.0) {
                EXPECT_LE(c, 2.0) << what.str();
            }
        }
    }
}

TEST(HostileFront, CheckMethod) {
    Messages allowed({});
    for (const char *t : kMethodTexts) allowed.add(t);
    Draw d(2);
    Tally tally("urq_check_method");
    for (int k = 0; k < 1500; ++k, ++tally) {
        const int model = d.pick(2) ? d.small(0, 5) : d.integer();
        const double g0 = d.pick(2) ? d.dbl() : 0.0;
        const int stat = d.pick(2) ? d.small(0, 1) : d.integer();
        const int method = d.pick(2) ? d.small(-1, 4) : d.integer();
        const std::string what = "urq_check_method(" + std::to_string(model) + ", " + show(g0) + ", " +
                                 std::to_string(stat) + ", " + std::to_string(method) + ")";
        const Outcome o = convention(
            [&](char *m, size_t l) { return urq_check_method(model, g0, stat, method, m, l); }, allowed, what);
        if (o.status == 0) {
            EXPECT_TRUE(method >= 0 && method <= 3) << what;
        }
    }
}

// The failure helpers themselves: a null buffer with a nonzero capacity is not written; the %g form
// truncates like the fixed one.
TEST(HostileFront, FailHelpers) {
    Tally tally("urq_fail, urq_failf");
    const std::string text(700, 'x');  // longer than any buffer used below
    for (std::size_t cap : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{511}, std::size_t{512},
                            std::size_t{1024}}) {
        guard::Msg m(cap);
        EXPECT_EQ(urq_fail(m.data(), m.len(), text.c_str()), 1);
        EXPECT_TRUE(m.intact() && m.holds_truncation_of(text)) << "urq_fail, msglen " << cap;
        guard::Msg f(cap);
        EXPECT_EQ(urq_failf(f.data(), f.len(), "%s %g", text.c_str(), kNaN), 1);
        EXPECT_TRUE(f.intact() && f.holds_truncation_of(text + " nan")) << "urq_failf, msglen " << cap;
        tally.add(2);
    }
    EXPECT_EQ(urq_fail(nullptr, 512, "text"), 1);
    EXPECT_EQ(urq_failf(nullptr, 512, "%g", 1.0), 1);
    // A message with conversion characters of its own is written verbatim by urq_fail.
    guard::Msg p(64);
    EXPECT_EQ(urq_fail(p.data(), p.len(), "%s%n%g"), 1);
    EXPECT_EQ(p.text(), "%s%n%g");
    tally.add(3);
}

// The defaults functions write exactly their record (a null record is ignored).
TEST(HostileFront, DefaultRecords) {
    Tally tally("urq_*_defaults");
    guard::Array<urq_single_opts> s(1);
    urq_single_defaults(s.data());
    EXPECT_TRUE(s.intact());
    EXPECT_EQ(s[0].npanel, 20);
    guard::Array<urq_double_opts> dd(1);
    urq_double_defaults(dd.data());
    EXPECT_TRUE(dd.intact());
    EXPECT_EQ(dd[0].ninner, 96);
    urq_single_defaults(nullptr);
    urq_double_defaults(nullptr);
    tally.add(4);
}

TEST(HostileFront, AutomethodAndWarnings) {
    Draw d(3);
    Tally tally("urq_automethod, urq_brittle");
    for (int k = 0; k < 3000; ++k) {
        const int model = d.pick(2) ? d.small(0, 5) : d.integer();
        const double c = d.pick(2) ? d.dbl() : d.moderate(-120, 3);
        const double c0 = d.pick(2) ? d.dbl() : d.moderate(-5, 5);
        const double g0 = d.pick(2) ? d.dbl() : 0.0;
        const int stat = d.pick(2) ? d.small(0, 1) : d.integer();
        const double x = d.dbl();
        const int method = d.pick(2) ? d.small(-1, 4) : d.integer();
        const int kind = d.integer();
        const std::string what = "(" + std::to_string(model) + ", " + show(c) + ", " + show(c0) + ", " +
                                 show(g0) + ", " + std::to_string(stat) + ", x " + show(x) + ", method " +
                                 std::to_string(method) + ")";
        const int m = urq_automethod(model, c, c0, g0, stat, x);
        EXPECT_TRUE(m >= 1 && m <= 3) << "urq_automethod" << what << " = " << m;
        const char *w = urq_brittle(kind, model, c, c0, g0, stat, method);
        if (w != nullptr) {
            const void *z = std::memchr(w, '\0', 320);
            EXPECT_TRUE(z != nullptr) << "urq_brittle" << what << ": text not terminated within 320 bytes";
            if (z) {
                EXPECT_GT(std::strlen(w), 0u) << "urq_brittle" << what;
            }
        }
        tally.add(2);
    }
}

// =========================================================================================================
// Parallel loop and worker count

void count_body(int i, void *ctx) {
    static_cast<std::vector<int> *>(ctx)->at(static_cast<size_t>(i)) += 1;
}

TEST(HostileParallel, WorkerCountAndLoop) {
    Tally tally("urq_set_nworkers, urq_parfor");
    const int saved = urq_nworkers();
    for (int w : {INT_MIN, -1, 0, 1, 2, 3, 64, INT_MAX}) {
        urq_set_nworkers(w);
        EXPECT_EQ(urq_nworkers(), w > 0 ? w : 1) << "urq_set_nworkers(" << w << ")";
        // The loop starts at most n − 1 extra threads whatever the worker count, so a huge count is harmless.
        for (int n : {INT_MIN, -1, 0, 1, 2, 5, 33}) {
            std::vector<int> hits(static_cast<size_t>(n > 0 ? n : 0), 0);
            urq_parfor(n, count_body, &hits);
            for (int i = 0; i < n; ++i) ASSERT_EQ(hits[static_cast<size_t>(i)], 1) << "w " << w << " n " << n;
            urq_parfor(n, nullptr, &hits);  // a null body runs nothing
            tally.add(2);
        }
    }
    urq_set_nworkers(saved);
}



// =========================================================================================================
// Transform core. The kernels take validated arguments; out-of-range models and non-finite values must
// still stay inside the caller's record and return.

int model_draw(Draw &d) { return d.pick(3) ? d.small(1, 4) : d.integer(); }

TEST(HostileTransform, RecordsAndKernels) {
    expect_isolated("transform kernels", 120, [](Report &rep) {
        Draw d(10);
        Tally tally("urq_girsanov .. urq_qstart_d");
        for (int k = 0; k < 1500; ++k) {
            const int model = model_draw(d);
            const double c = d.pick(2) ? d.dbl() : d.moderate(-50, 5);
            const cd t = d.pick(2) ? d.complex() : cd(d.moderate(-100, 5), d.moderate(-100, 100));
            const cd u = d.pick(2) ? d.complex() : cd(d.moderate(-5, 5), d.moderate(-5, 5));
            const int stat = d.pick(2) ? d.small(0, 1) : d.integer();
            const std::string what = "(model " + std::to_string(model) + ", c " + show(c) + ", t " + show(t) +
                                     ", u " + show(u) + ", stat " + std::to_string(stat) + ")";
            guard::Array<urq_girs> rec(1);
            urq_girsanov(model, c, t, rec.data());
            rep.require(rec.intact(), "urq_girsanov" + what + ": write outside the record");
            if (model >= 1 && model <= 4)
                rep.require(rec[0].dim == (model == 1 ? 1 : model == 2 ? 2 : 3), "urq_girsanov" + what + ": dim");
            (void)urq_girs_det(rec.data(), model, u);
            guard::Array<urq_girs> rec2(1);
            (void)urq_girs_detu(model, c, u, t, rec2.data());
            rep.require(rec2.intact(), "urq_girs_detu" + what + ": write outside the record");
            guard::Array<cd> m(9), adj(9), det(1);
            for (int i = 0; i < 9; ++i) m[i] = d.pick(2) ? d.complex() : cd(d.moderate(-2, 2), 0.0);
            urq_adj3(m.data(), adj.data(), det.data());
            rep.require(adj.intact() && det.intact(), "urq_adj3: write outside adj or det");
            const double lam = urq_lam_gls(c);
            rep.require(std::isfinite(c) ? std::isfinite(lam) : std::isnan(lam) || std::isfinite(lam),
                        "urq_lam_gls(" + show(c) + ") = " + show(lam));
            guard::Array<urq_dpieces> pc(1);
            urq_pieces(pc.data(), t);
            rep.require(pc.intact(), "urq_pieces" + what + ": write outside the record");
            (void)urq_Dfun(model, c, u, t, stat);
            guard::Array<cd> mu(1);
            (void)urq_Dscaled(model, c, u, t, mu.data());
            rep.require(mu.intact() && !mu.untouched(0), "urq_Dscaled" + what + ": mu not written or overrun");
            (void)urq_eta1(c, t);
            (void)urq_gstat(model, t);
            (void)urq_gstat_scaled(model, t);
            (void)urq_qstart(model, c, u, t);
            (void)urq_qstart_d(model, c, u, t);
            tally.add(13);
        }
    });
}

// t_*: NaN or a positive number, found in bounded time, the same for stat and its low byte, and never an
// answer that the check turns into success without t_* existing; the default abscissa lies in (0, 1].
TEST(HostileTransform, TstarCheckAndTau) {
    expect_isolated("t_* search", 120, [](Report &rep) {
        const Messages allowed({kTstarText});
        Draw d(11);
        Tally tally("urq_tstar, urq_check_tstar, tau");
        for (int k = 0; k < 400; ++k) {
            const int model = model_draw(d);
            const double c = d.pick(2) ? d.dbl() : d.moderate(-60, 10);
            const int stat = d.pick(2) ? d.small(0, 1) : d.integer();
            const std::string what = "(" + std::to_string(model) + ", " + show(c) + ", " + std::to_string(stat) + ")";
            const double ts = urq_tstar(model, c, stat);
            rep.require(std::isnan(ts) || (ts > 0.0 && std::isfinite(ts)), "urq_tstar" + what + " = " + show(ts));
            const double ts8 = urq_tstar(model, c, stat & 0xff);
            rep.require(std::memcmp(&ts, &ts8, sizeof ts) == 0 || (std::isnan(ts) && std::isnan(ts8)),
                        "urq_tstar" + what + " differs from the low byte of stat");
            const double tau = urq_default_tau(model, c, stat);
            rep.require(tau > 0.0 && tau <= 1.0, "urq_default_tau" + what + " = " + show(tau));
            guard::Msg m(512);
            const int st = urq_check_tstar(model, c, stat, m.data(), m.len());
            rep.require(m.intact(), "urq_check_tstar" + what + ": write outside the buffer");
            if (st == 0) {
                rep.require(m.untouched(), "urq_check_tstar" + what + ": success wrote a message");
                rep.require(((stat & 0xff) == 0 && c <= 0.0) || std::isfinite(ts),
                            "urq_check_tstar" + what + ": success without t_*");
            } else {
                rep.require(allowed.allowed(m.text()), "urq_check_tstar" + what + ": \"" + m.text() + "\"");
                for (std::size_t cap : {std::size_t{0}, std::size_t{1}}) {
                    guard::Msg s(cap);
                    rep.require(urq_check_tstar(model, c, stat, s.data(), s.len()) == st &&
                                    s.intact() && s.holds_truncation_of(m.text()),
                                "urq_check_tstar" + what + ": msglen " + std::to_string(cap));
                }
            }
            tally.add(5);
        }
    });
}

// The grid transform with n <= 0 writes nothing; with n >= 1 it writes every node's four outputs and
// nothing beyond, whatever the nodes hold.
TEST(HostileTransform, Tparts) {
    expect_isolated("urq_tparts", 120, [](Report &rep) {
        Draw d(12);
        Tally tally("urq_tparts");
        for (int k = 0; k < 600; ++k) {
            const int model = model_draw(d);
            const double c = d.pick(2) ? d.dbl() : d.moderate(-50, 5);
            const int stat = d.pick(2) ? d.small(0, 1) : d.integer();
            const int n = d.pick(4) ? d.small(1, 9) : kHostileInts[d.pick(6)];  // INT_MIN .. 0 included
            const std::size_t len = static_cast<std::size_t>(n > 0 ? n : 0);
            std::vector<cd> t(len + 1);
            for (std::size_t i = 0; i < len; ++i)
                t[i] = d.pick(3) ? d.complex() : cd(d.moderate(0.1, 1), d.moderate(0, 500) * static_cast<double>(i));
            guard::Array<cd> amp(len), u1(len), u2(len), amp2(len);
            urq_tparts(model, c, n, t.data(), stat, amp.data(), u1.data(), u2.data(), amp2.data());
            const std::string what = "urq_tparts(" + std::to_string(model) + ", " + show(c) + ", n " +
                                     std::to_string(n) + ", stat " + std::to_string(stat) + ")";
            rep.require(amp.intact() && u1.intact() && u2.intact() && amp2.intact(), what + ": write outside");
            bool written = true;
            for (std::size_t i = 0; i < len; ++i)
                written = written && !amp.untouched(i) && !u1.untouched(i) && !u2.untouched(i) && !amp2.untouched(i);
            if (model >= 1 && model <= 4) rep.require(written, what + ": an output slot was not written");
            ++tally;
        }
    });
}


// =========================================================================================================
// Moments


TEST(HostileMoments, ArgumentsOrdersAndOutputs) {
    Messages allowed = check_args_messages();
    for (const char *t : {"the moments are not available for the GLS-detrended case (model 4)",
                          "moments: no zero of D(0, t) was found (t_*), c = %g",
                          "moments: no circle in u free of zeros of D was found at s = %g", "out of memory"})
        allowed.add(t);
    const int orders[] = {INT_MIN, -1, 0, 1, 2, 3, 4, 63, 64, 65, 100};
    Draw d(20);
    Tally tally("urq_moments");
    // 40 draws: about 25 of them pass the checks and cost 0.1 s each (1.5 s under AddressSanitizer).
    for (int k = 0; k < 40; ++k, ++tally) {
        const CaseDraw a = case_draw(d);
        const int p = orders[d.pick(sizeof orders / sizeof orders[0])];
        const bool with_errors = d.pick(2) != 0;
        const std::size_t len = static_cast<std::size_t>(p > 0 ? p : 0);
        guard::Array<double> mom(len), err(len);
        const std::string what = "urq_moments(" + show(a) + ", p " + std::to_string(p) +
                                 (with_errors ? ")" : ", errors null)");
        const Outcome o = convention(
            [&](char *m, size_t l) {
                return urq_moments(a.model, a.c, a.c0, a.g0, a.stat, p, mom.data(), with_errors ? err.data() : nullptr,
                                   m, l);
            },
            allowed, what);
        EXPECT_TRUE(mom.intact() && err.intact()) << what << ": write outside the outputs";
        if (!with_errors) {
            EXPECT_TRUE(err.all_untouched()) << what;
        }
        if (o.status != 0) continue;
        for (std::size_t i = 0; i < len; ++i) {
            EXPECT_FALSE(mom.untouched(i)) << what << ": moment " << i + 1 << " not written";
            if (with_errors) {
                EXPECT_FALSE(err.untouched(i)) << what << ": error " << i + 1 << " not written";
            }
            if (i + 1 >= 64) {
                EXPECT_TRUE(std::isnan(mom[i])) << what << ": moment " << i + 1 << " = " << mom[i];
            }
        }
        // The mean of a case that passed the checks is a number.
        if (len >= 1) {
            EXPECT_TRUE(std::isfinite(mom[0])) << what << ": mean " << mom[0];
        }
    }
}

// =========================================================================================================
// Point-optimal distribution and power envelope

Messages lincdf_messages() {
    return Messages({"the case must be DK (model 1) or DG (model 4)", "c must be a finite real scalar",
                     "N must be a positive integer and umax a positive number", "out of memory",
                     "upper must be 0 (P(L + 1/2 < x)) or 1 (P(L + 1/2 > x))"});
}

// The reasons urq_lincdf gives with status 0 for a law it answers NaN.
Messages lincdf_warnings() {
    return Messages({"the law is beyond the node sets of the inversion (c = %g, a = %g, standard deviation %g): NaN",
                     "the nodes of the inversion do not carry the law (c = %g, a = %g, standard deviation %g): NaN",
                     "no saddle point of the moment generating function was found for the upper tail at %g point (c = "
                     "%g, a = %g): NaN",
                     "no saddle point of the moment generating function was found for the upper tail at %g points (c = "
                     "%g, a = %g): NaN",
                     "no saddle point of the moment generating function was found for the lower tail at %g point (c = "
                     "%g, a = %g): NaN",
                     "no saddle point of the moment generating function was found for the lower tail at %g points (c = "
                     "%g, a = %g): NaN"});
}

urq_gp_opts gp_draw(Draw &d) {
    urq_gp_opts o;
    urq_gp_defaults(&o);
    const int ns[] = {INT_MIN, -1, 0, 1, 2, 3, 1023, 1024, 1025, 3000};
    if (d.pick(2)) o.N = ns[d.pick(sizeof ns / sizeof ns[0])];
    else o.N = 3000;  // small enough that a call costs a millisecond
    if (d.pick(2)) o.umax = d.dbl();
    return o;
}

// Points b of a call: a mix of non-finite and finite values. Non-finite points have defined answers.
void check_nonfinite_points(const double *b, const guard::Array<double> &out, std::size_t n,
                            const std::string &what) {
    for (std::size_t j = 0; j < n; ++j) {
        if (std::isnan(b[j])) {
            EXPECT_TRUE(std::isnan(out.data()[j])) << what << " at b = NaN";
        }
        if (b[j] == kInf) {
            EXPECT_EQ(out.data()[j], 1.0) << what << " at b = +Inf";
        }
        if (b[j] == -kInf) {
            EXPECT_EQ(out.data()[j], 0.0) << what << " at b = -Inf";
        }
    }
}

// The defaults function writes exactly its record; a null record is ignored, as by the other two.
TEST(HostilePointopt, DefaultsRecord) {
    guard::Array<urq_gp_opts> o(1);
    urq_gp_defaults(o.data());
    EXPECT_TRUE(o.intact());
    EXPECT_EQ(o[0].N, 60000);
    expect_isolated("urq_gp_defaults(null)", 10, [](Report &) { urq_gp_defaults(nullptr); });
}

TEST(HostilePointopt, Lincdf) {
    const Messages allowed = lincdf_messages();
    const Messages warnings = lincdf_warnings();
    Draw d(30);
    Tally tally("urq_lincdf");
    for (int k = 0; k < 150; ++k, ++tally) {
        const int model = d.pick(3) ? (d.pick(2) ? 1 : 4) : d.integer();
        const double c = d.pick(3) ? d.moderate(-30, 0) : d.dbl();
        const double a = d.pick(3) ? d.moderate(-20, 20) : d.dbl();
        const double cbar = d.pick(3) ? d.moderate(-30, -1) : d.dbl();
        const int nsel = static_cast<int>(d.pick(8));
        const int n = nsel == 0 ? INT_MIN : nsel == 1 ? -1 : nsel == 2 ? 0 : d.small(1, 6);
        const std::size_t len = static_cast<std::size_t>(n > 0 ? n : 0);
        std::vector<double> b(len + 1);
        for (std::size_t j = 0; j < len; ++j) b[j] = d.pick(2) ? d.dbl() : d.moderate(-10, 10);
        const bool null_opts = d.pick(4) == 0;
        const urq_gp_opts opts = gp_draw(d);
        // One draw in three asks the law at the shifted points x = b + 1/2, with upper 0, 1 or absurd.
        const bool shifted = d.pick(3) == 0;
        const int uppers[] = {0, 1, 1, -1, 2, INT_MIN};
        const int upper = shifted ? uppers[d.pick(6)] : 0;
        guard::Array<double> out(len);
        const std::string what = std::string(shifted ? "urq_lincdf_shifted" : "urq_lincdf") + "(n " +
                                 std::to_string(n) + (shifted ? ", upper " + std::to_string(upper) : "") + ", a " +
                                 show(a) + ", model " +
                                 std::to_string(model) + ", c " + show(c) + ", cbar " + show(cbar) +
                                 (null_opts ? ", defaults)" : ", N " + std::to_string(opts.N) + ", umax " + show(opts.umax) + ")");
        const Outcome o = convention(
            [&](char *m, size_t l) {
                const urq_gp_opts *o = null_opts ? nullptr : &opts;
                return shifted ? urq_lincdf_shifted(n, b.data(), a, model, c, cbar, upper, o, out.data(), m, l)
                               : urq_lincdf(n, b.data(), a, model, c, cbar, o, out.data(), m, l);
            },
            allowed, what, true, &warnings);
        EXPECT_TRUE(out.intact()) << what << ": write outside the outputs";
        if (o.status != 0) continue;
        // A reason for the law comes with NaN at every finite point (one for the upper tail with NaN at
        // some).
        if (!o.msg.empty() && o.msg.rfind("no saddle point", 0) != 0) {
            for (std::size_t j = 0; j < len; ++j) {
                if (std::isfinite(b[j])) {
                    EXPECT_TRUE(std::isnan(out[j])) << what << ": reason with a value at " << j;
                }
            }
        }
        for (std::size_t j = 0; j < len; ++j) {
            EXPECT_FALSE(out.untouched(j)) << what << ": point " << j << " not written";
        }
        check_nonfinite_points(b.data(), out, len, what);
        // A plain request (a case, moderate parameters and points, default inversion) gives probabilities.
        // Far points are the subject of FarPointsGiveProbabilities below.
        if ((model == 1 || model == 4) && null_opts && std::fabs(a) <= 20 && c >= -30 && c <= 0 && cbar >= -30 &&
            cbar <= -1) {
            for (std::size_t j = 0; j < len; ++j) {
                if (std::fabs(b[j]) <= 100) {
                    EXPECT_TRUE(out[j] > -1e-6 && out[j] < 1 + 1e-6) << what << ": P = " << out[j] << " at b " << b[j];
                }
            }
        }
    }
}

TEST(HostilePointopt, PowerEnvelope) {
    Messages allowed({"the case must be DK (or DU; model 1) or DG (model 4)",
                      "N must be a positive integer and umax a positive number", "out of memory",
                      "no sign change on [%g, %g] (%g, %g) in the bisection for the critical value at c = %g"});
    Draw d(31);
    Tally tally("urq_power_envelope");
    for (int k = 0; k < 60; ++k, ++tally) {
        const int model = d.pick(3) ? (d.pick(2) ? 1 : 4) : d.integer();
        const double alpha = d.pick(2) ? d.moderate(0.01, 0.2) : d.dbl();
        const int nsel = static_cast<int>(d.pick(8));
        const int n = nsel == 0 ? INT_MIN : nsel == 1 ? -1 : nsel == 2 ? 0 : d.small(1, 4);
        const std::size_t len = static_cast<std::size_t>(n > 0 ? n : 0);
        std::vector<double> cbar(len + 1);
        for (std::size_t j = 0; j < len; ++j) cbar[j] = d.pick(2) ? d.dbl() : d.moderate(-30, 1);
        urq_gp_opts opts = gp_draw(d);
        const std::string what = "urq_power_envelope(n " + std::to_string(n) + ", model " + std::to_string(model) +
                                 ", alpha " + show(alpha) + ", N " + std::to_string(opts.N) + ", umax " + show(opts.umax) + ")";
        guard::Array<double> out(len);
        const Outcome o = convention(
            [&](char *m, size_t l) { return urq_power_envelope(n, cbar.data(), model, alpha, &opts, out.data(), m, l); },
            allowed, what, /*repeat_on_failure=*/false);
        EXPECT_TRUE(out.intact()) << what << ": write outside the outputs";
        if (o.status != 0) continue;
        for (std::size_t j = 0; j < len; ++j) {
            EXPECT_FALSE(out.untouched(j)) << what << ": alternative " << j << " not written";
            if (std::isnan(cbar[j])) {
                EXPECT_TRUE(std::isnan(out[j])) << what << " at cbar NaN";
            }
            if (cbar[j] >= 0) {
                EXPECT_TRUE(std::memcmp(&out[j], &alpha, sizeof alpha) == 0) << what << " at cbar " << cbar[j];
            }
        }
    }
}

// Far from the bulk of the law (|b| of 1e4 and beyond, up to the largest double) the distribution function
// is 0 or 1 to double precision. The fixed node set cannot resolve e^(−i·u·b) there, so an answer must come
// from the limit, not from the aliased sum (which gives values such as 24 or −130). The tolerance 1e-3 only
// separates a probability from such garbage.
TEST(HostilePointopt, FarPointsGiveProbabilities) {
    const double far[] = {1e4, 1e6, 1e10, 1e20, 1e300, DBL_MAX, -1e4, -1e6, -1e10, -1e20, -1e300, -DBL_MAX};
    const std::size_t n = sizeof far / sizeof far[0];
    struct Law {
        int model;
        double a, c, cbar;
    };
    const Law laws[] = {{1, -13.5, -13.76, 0.0}, {4, -13.5, -13.76, -11.77}, {1, kNaN, -5.0, 0.0}};
    Tally tally("urq_lincdf far points");
    for (const Law &l : laws) {
        guard::Array<double> out(n);
        char msg[512] = {0};
        ASSERT_EQ(urq_lincdf(static_cast<int>(n), far, l.a, l.model, l.c, l.cbar, nullptr, out.data(), msg, 512), 0)
            << msg;
        double worst = 0;
        std::size_t at = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const double lim = far[j] > 0 ? 1.0 : 0.0;
            const double e = std::isnan(out[j]) ? kInf : std::fabs(out[j] - lim);
            if (e > worst) worst = e, at = j;
        }
        EXPECT_LE(worst, 1e-3) << "model " << l.model << ", a " << l.a << ", c " << l.c << ": P = " << out[at]
                               << " at b = " << far[at];
        tally.add(static_cast<long>(n));
    }
}

// Inversion record sizes whose node count does not fit an int, or whose arrays cannot be had: a prompt
// failure, never a hang or an integer overflow (the child has 60 s).
TEST(HostilePointopt, HugeNodeCounts) {
    const Messages allowed = lincdf_messages();
    // (A node count that fits an int but not the machine, such as 2^30, passes the checks and is left to
    // the allocator and the kernel's overcommit: it is not tried here, since it can exhaust the host.)
    for (int N : {INT_MAX, INT_MAX - 1}) {
        expect_isolated("urq_lincdf with N = " + std::to_string(N), 60, [&](Report &rep) {
            urq_gp_opts o;
            urq_gp_defaults(&o);
            o.N = N;
            const double b[2] = {0.0, 1.0};
            guard::Array<double> out(2);
            guard::Msg m(512);
            const int st = urq_lincdf(2, b, 1.0, 1, -5.0, -7.0, &o, out.data(), m.data(), m.len());
            rep.require(out.intact() && m.intact(), "write outside the outputs");
            rep.require(st != 0 && allowed.allowed(m.text()), "status " + std::to_string(st) + ", \"" + m.text() + "\"");
            guard::Array<double> env(1);
            const double cb = -7.0;
            guard::Msg m2(512);
            const int st2 = urq_power_envelope(1, &cb, 1, 0.05, &o, env.data(), m2.data(), m2.len());
            rep.require(env.intact() && m2.intact(), "envelope: write outside the outputs");
            rep.require(st2 != 0, "envelope: status 0 for N = " + std::to_string(N));
        });
    }
}


// =========================================================================================================
// Single integral for c0 = g0 = 0

struct SinglePoint {
    int kind;
    double x;
    int model;
    double c;
    int stat;
};
// One point per branch of the line: x < 0 with Filon panels, x > 0, a stationary two-root case.
const SinglePoint kSinglePoints[] = {{2, -1.0, 1, 0.0, 0}, {1, 0.8, 2, -5.0, 0}, {2, -2.0, 3, -10.0, 1}};

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Option values that the record's clamps map to the defaults (nodefac <= 0 acts as 1, nsub <= 1 as 1,
// tau <= 0 or NaN as automatic, hstep <= 0 or NaN as the asinh grid) give the default value bit for bit;
// unusable values (npanel outside 1..64, dstep <= 0 or NaN, node counts beyond an int) give NaN, promptly.
TEST(HostileSingle, OptionRecords) {
    expect_isolated("urq_single_value_c0 options", 240, [](Report &rep) {
        Tally tally("urq_single_value_c0 options");
        using Edit = std::function<void(urq_single_opts &)>;
        const std::vector<std::pair<std::string, Edit>> as_default = {
            {"nodefac 0", [](urq_single_opts &o) { o.nodefac = 0; }},
            {"nodefac INT_MIN", [](urq_single_opts &o) { o.nodefac = INT_MIN; }},
            {"nsub 0", [](urq_single_opts &o) { o.nsub = 0; }},
            {"nsub INT_MIN", [](urq_single_opts &o) { o.nsub = INT_MIN; }},
            {"tau -1", [](urq_single_opts &o) { o.tau = -1; }},
            {"tau -Inf", [](urq_single_opts &o) { o.tau = -kInf; }},
            {"tau NaN", [](urq_single_opts &o) { o.tau = kNaN; }},
            {"tau -0", [](urq_single_opts &o) { o.tau = -0.0; }},
            {"hstep -1", [](urq_single_opts &o) { o.hstep = -1; }},
            {"hstep NaN", [](urq_single_opts &o) { o.hstep = kNaN; }},
            {"hstep -Inf", [](urq_single_opts &o) { o.hstep = -kInf; }},
        };
        const std::vector<std::pair<std::string, Edit>> unusable = {
            {"npanel 0", [](urq_single_opts &o) { o.npanel = 0; }},
            {"npanel -1", [](urq_single_opts &o) { o.npanel = -1; }},
            {"npanel 65", [](urq_single_opts &o) { o.npanel = 65; }},
            {"npanel INT_MAX", [](urq_single_opts &o) { o.npanel = INT_MAX; }},
            {"dstep 0", [](urq_single_opts &o) { o.dstep = 0; }},
            {"dstep -1", [](urq_single_opts &o) { o.dstep = -1; }},
            {"dstep NaN", [](urq_single_opts &o) { o.dstep = kNaN; }},
            {"dstep 1e-300", [](urq_single_opts &o) { o.dstep = 1e-300; }},
            {"hstep 1e-300", [](urq_single_opts &o) { o.hstep = 1e-300; }},
            {"hstep denorm", [](urq_single_opts &o) { o.hstep = std::numeric_limits<double>::denorm_min(); }},
            {"nodefac INT_MAX", [](urq_single_opts &o) { o.nodefac = INT_MAX; }},
            {"nsub INT_MAX", [](urq_single_opts &o) { o.nsub = INT_MAX; }},
        };
        // Values a method may either use or refuse: a value or NaN, in bounded time. (A large nodefac such
        // as 4097 is honoured: orders beyond the rule cache become composite rules, up to a node limit, so
        // its cost grows with it, about 40 s per value at 4097; it is not tried here.)
        const std::vector<std::pair<std::string, Edit>> bounded = {
            {"tau 1e300", [](urq_single_opts &o) { o.tau = 1e300; }},
            {"tau Inf", [](urq_single_opts &o) { o.tau = kInf; }},
            {"tau 1e-300", [](urq_single_opts &o) { o.tau = 1e-300; }},
            {"dstep Inf", [](urq_single_opts &o) { o.dstep = kInf; }},
            {"hstep Inf", [](urq_single_opts &o) { o.hstep = kInf; }},
            {"general 255", [](urq_single_opts &o) { o.general = 255; }},
        };
        for (const SinglePoint &p : kSinglePoints) {
            urq_single_opts def;
            urq_single_defaults(&def);
            const double ref = urq_single_value_c0(p.kind, p.x, p.model, p.c, p.stat, &def);
            const double ref_null = urq_single_value_c0(p.kind, p.x, p.model, p.c, p.stat, nullptr);
            const std::string at = " at (kind " + std::to_string(p.kind) + ", x " + show(p.x) + ", model " +
                                   std::to_string(p.model) + ", c " + show(p.c) + ", stat " + std::to_string(p.stat) + ")";
            rep.require(std::isfinite(ref), "defaults" + at + " = " + show(ref));
            rep.require(same_bits(ref, ref_null), "null record differs from the defaults" + at);
            tally.add(2);
            for (const auto &e : as_default) {
                urq_single_opts o = def;
                e.second(o);
                const double v = urq_single_value_c0(p.kind, p.x, p.model, p.c, p.stat, &o);
                rep.require(same_bits(v, ref), e.first + at + ": " + show(v) + " instead of " + show(ref));
                ++tally;
            }
            for (const auto &e : unusable) {
                urq_single_opts o = def;
                e.second(o);
                const double t0 = urq_wtime();
                const double v = urq_single_value_c0(p.kind, p.x, p.model, p.c, p.stat, &o);
                const double dt = urq_wtime() - t0;
                // npanel and nsub are read only by the Filon panels of x < 0.
                const bool panel_option = e.first.rfind("npanel", 0) == 0 || e.first.rfind("nsub", 0) == 0;
                if (!panel_option || p.x < 0) {
                    rep.require(std::isnan(v), e.first + at + ": " + show(v) + " instead of NaN");
                }
                rep.require(dt < 20.0, e.first + at + ": " + show(dt) + " s");
                ++tally;
            }
            // Each in a child of its own with 20 s, so that one slow case costs at most that.
            for (const auto &e : bounded) {
                urq_single_opts o = def;
                e.second(o);
                const std::string r = isolated(e.first + at, 20, [&](std::string &) {
                    (void)urq_single_value_c0(p.kind, p.x, p.model, p.c, p.stat, &o);
                });
                rep.require(r.empty(), r);
                ++tally;
            }
        }
    });
}

// The tunable of the Filon window written by a host, and points far out in both tails or at the
// extremes of the double range: a value, in bounded time; a distribution function stays a probability.
TEST(HostileSingle, TunablesAndPoints) {
    expect_isolated("urq_single_value_c0 points", 240, [](Report &rep) {
        Tally tally("urq_single_value_c0 points");
        for (double w : {0.0, -1.0, kNaN, kInf, 1e-300, 1e300}) {
            URQ_FILONW = w;
            const double v = urq_single_value_c0(2, -1.0, 1, 0.0, 0, nullptr);
            rep.require(std::isfinite(v) || std::isnan(v), "URQ_FILONW " + show(w) + ": " + show(v));
            ++tally;
        }
        URQ_FILONW = 300.0;
        const double xs[] = {kNaN, kInf, -kInf, 0.0, -0.0, 1e-300, -1e-300, 1e3, -1e3, 1e300, -1e300, DBL_MAX, -DBL_MAX};
        for (const double x : xs) {
            for (int kind : {1, 2}) {
                for (int model = 1; model <= 4; ++model) {
                    const double t0 = urq_wtime();
                    const double v = urq_single_value_c0(kind, x, model, -5.0, 0, nullptr);
                    const std::string what = "kind " + std::to_string(kind) + ", model " + std::to_string(model) +
                                             ", x " + show(x) + ": " + show(v);
                    rep.require(urq_wtime() - t0 < 20.0, what + " took too long");
                    if (std::isfinite(x) && std::fabs(x) >= 1e3 && kind == 2)
                        rep.require(std::fabs(v - (x > 0 ? 1.0 : 0.0)) < 1e-6, what + " (a tail probability)");
                    if (std::isfinite(x) && std::fabs(x) >= 1e3 && kind == 1)
                        rep.require(std::fabs(v) < 1e-6, what + " (a tail density)");
                    ++tally;
                }
            }
        }
        // Arguments outside the validated set still return.
        for (int kind : {INT_MIN, -1, 0, 3, INT_MAX})
            for (int model : {INT_MIN, -1, 0, 5, INT_MAX}) {
                (void)urq_single_value_c0(kind, -1.0, model, -5.0, 0, nullptr);
                ++tally;
            }
    });
}


// =========================================================================================================
// Special functions and quadrature

TEST(HostileSpecial, RulesBesselAndPanels) {
    Tally tally("urq_gl_rule .. urq_filon_panel");
    for (int n : kHostileInts) {
        const double *w = reinterpret_cast<const double *>(&tally);  // must be overwritten
        const double *x = urq_rule(n, &w);
        if (n >= 1 && n <= 4096) {
            EXPECT_TRUE(x != nullptr && w != nullptr) << "urq_rule(" << n << ")";
            const double *w2 = nullptr;
            EXPECT_EQ(urq_rule(n, &w2), x) << "urq_rule(" << n << ") repeated";
            EXPECT_EQ(w2, w) << "urq_rule(" << n << ") repeated";
        } else {
            EXPECT_TRUE(x == nullptr && w == nullptr) << "urq_rule(" << n << ")";
        }
        // The rule builder and the Bessel functions write exactly n values, nothing for n <= 0 (orders up
        // to 257 here: the builder costs O(n²) per rule).
        if (n <= 257) {
            const std::size_t len = static_cast<std::size_t>(n > 0 ? n : 0);
            guard::Array<double> nodes(len), weights(len);
            urq_gl_rule(n, nodes.data(), weights.data());
            EXPECT_TRUE(nodes.intact() && weights.intact()) << "urq_gl_rule(" << n << ")";
            if (n > 0) {
                EXPECT_FALSE(nodes.untouched(len - 1)) << "urq_gl_rule(" << n << ")";
            } else {
                EXPECT_TRUE(nodes.all_untouched() && weights.all_untouched()) << "urq_gl_rule(" << n << ")";
            }
            for (double xv : {0.0, -0.0, 1e-13, -1.0, 0.5, 3.0, 64.0, 1e5, 1e300, kInf, -kInf, kNaN}) {
                guard::Array<double> out(len);
                urq_sphbessel(out.data(), n, xv);
                EXPECT_TRUE(out.intact()) << "urq_sphbessel(n " << n << ", x " << xv << ")";
                if (n <= 0) {
                    EXPECT_TRUE(out.all_untouched()) << "urq_sphbessel(n " << n << ", x " << xv << ") wrote";
                }
                ++tally;
            }
        }
        // The panel rule answers NaN outside its orders 1..64 and then reads no value of f (the array given
        // has one element; AddressSanitizer reports a read beyond it).
        const std::size_t flen = static_cast<std::size_t>(n >= 1 && n <= 64 ? n : 1);
        std::vector<cd> f(flen, cd(1.0, 0.0));
        const cd v = urq_filon_panel(f.data(), 0.0, 1.0, 2.0, n);
        if (n >= 1 && n <= 64) {
            // ∫_0^1 e^(−2ix) dx = (1 − e^(−2i))/(2i), exact for f ≡ 1 up to rounding.
            const cd exact = (1.0 - std::exp(cd(0, -2.0))) / cd(0, 2.0);
            EXPECT_LT(std::abs(v - exact), 1e-14) << "urq_filon_panel(n " << n << ")";
        } else {
            EXPECT_TRUE(std::isnan(v.real()) || std::isnan(v.imag())) << "urq_filon_panel(n " << n << ") = " << v;
        }
        tally.add(3);
    }
    // Panel ends and frequencies outside the requirements return without reading beyond f.
    Draw d(40);
    for (int k = 0; k < 300; ++k, ++tally) {
        const int n = d.small(1, 64);
        std::vector<cd> f(static_cast<size_t>(n), cd(d.moderate(-1, 1), 0.0));
        (void)urq_filon_panel(f.data(), d.dbl(), d.dbl(), d.dbl(), n);
    }
}

TEST(HostileSpecial, K0AndErrorFunctions) {
    Draw d(41);
    Tally tally("urq_k0x, urq_erf, urq_faddw ..");
    for (int k = 0; k < 4000; ++k) {
        const cd z = d.pick(2) ? d.complex() : cd(d.moderate(-30, 30), d.moderate(-30, 30));
        cd r1(kNaN, kNaN);
        const cd *p = urq_k0x(&r1, &z);
        EXPECT_EQ(p, &r1);
        const cd r2 = urq_k0scaled(z);
        EXPECT_TRUE(std::memcmp(&r1, &r2, sizeof r1) == 0) << "urq_k0x and urq_k0scaled differ at " << show(z);
        // K0x = e^z·K0(z) is finite away from 0 and from overflow of its argument.
        const double az = std::abs(z);
        if (std::isfinite(az) && az >= 1e-300 && az <= 1e300) {
            EXPECT_TRUE(std::isfinite(r1.real()) && std::isfinite(r1.imag())) << "K0x" << show(z) << " = " << show(r1);
        }
        cd e(kNaN, kNaN), w(kNaN, kNaN);
        urq_erf(&e, &z);
        urq_faddw(&w, &z);
        double er = 0, ei = 0, wr = 0, wi = 0;
        urq_faddeeva_erf(z.real(), z.imag(), &er, &ei);
        urq_faddeeva_w(z.real(), z.imag(), &wr, &wi);
        const cd e2(er, ei), w2(wr, wi);
        EXPECT_TRUE(std::memcmp(&e, &e2, sizeof e) == 0) << "erf wrappers differ at " << show(z);
        EXPECT_TRUE(std::memcmp(&w, &w2, sizeof w) == 0) << "w wrappers differ at " << show(z);
        tally.add(6);
    }
}

cd one_ray(double, void *) { return {1.0, 0.0}; }
cd one_gauss(cd, void *) { return {1.0, 0.0}; }

TEST(HostileSpecial, InnerFunctionsAndIntegrators) {
    Draw d(42);
    Tally tally("urq_phi_*, urq_psi_half, urq_ray_ok");
    for (int k = 0; k < 600; ++k) {
        const int sel = d.pick(2) ? d.small(1, 2) : d.integer();
        const cd r = d.complex(), r1 = d.pick(2) ? d.complex() : cd(d.moderate(-5, 5), d.moderate(-5, 5));
        const cd r2 = d.pick(2) ? d.complex() : cd(d.moderate(-5, 5), d.moderate(-5, 5)), R = d.complex();
        cd out;
        urq_phi_pos(&out, sel, &r, &r1, &r2);
        urq_phi_neg(&out, sel, &r, &r1, &r2);
        if (sel == 1) {
            EXPECT_TRUE(out == cd(0.0, 0.0)) << "g- for sel 1 at " << show(r) << " = " << show(out);
        }
        urq_psi_half(&out, sel, &r1, &r2, &R);
        const int ok = urq_ray_ok(&r1, &r2, d.dbl(), d.dbl());
        EXPECT_TRUE(ok == 0 || ok == 1) << "urq_ray_ok = " << ok;
        tally.add(4);
    }
}

// The integrators with every argument under attack: an answer (any value) within 10 s, since their loops
// run until a panel end reaches X; with valid arguments and a constant integrand the exact integral.
TEST(HostileSpecialSerial, RayAndGaussianIntegratorsTerminate) {
    expect_isolated("urq_rayint, urq_gaussexp", 240, [](Report &rep) {
        Tally tally("urq_rayint, urq_gaussexp");
        const double reals[] = {kNaN, kInf, -kInf, 0.0, -1.0, 1e-300, 1e300, 2.0};
        const int ints[] = {INT_MIN, -1, 0, 1, 3, 48, 4097, INT_MAX};
        // Each argument under attack alone on a valid base (X 10, a 1, n1 48, nmin 32, p 1, nu 2), then
        // random draws with every integer argument hostile (the real ones moderate: an infinite X with a
        // nonzero frequency costs about a second, ~500 panels up to the node limit, and is tried once).
        struct Ray {
            double X, a;
            int n1, nmin, p;
            double nu;
        };
        std::vector<Ray> rays;
        const Ray base{10.0, 1.0, 48, 32, 1, 2.0};
        for (double v : reals) {
            Ray r = base;
            r.X = v;
            rays.push_back(r);
            r = base;
            r.a = v;
            rays.push_back(r);
            r = base;
            r.nu = v;
            rays.push_back(r);
        }
        for (int v : ints) {
            Ray r = base;
            r.n1 = v;
            rays.push_back(r);
            r = base;
            r.nmin = v;
            rays.push_back(r);
            r = base;
            r.p = v;
            rays.push_back(r);
        }
        Draw d(43);
        for (int k = 0; k < 100; ++k)
            rays.push_back({d.moderate(0.1, 50), d.moderate(0.01, 2), ints[d.pick(8)], ints[d.pick(8)], ints[d.pick(8)],
                            d.moderate(0, 20)});
        for (const Ray &r : rays) {
            const double X = r.X, a = r.a, nu = r.nu;
            const int n1 = r.n1, nmin = r.nmin, p = r.p;
            const double t0 = urq_wtime();
            cd res(kNaN, kNaN);
            urq_rayint(&res, one_ray, nullptr, X, a, n1, nmin, p, nu);
            const double dt = urq_wtime() - t0;
            const std::string what = "urq_rayint(X " + show(X) + ", a " + show(a) + ", n1 " + std::to_string(n1) +
                                     ", nmin " + std::to_string(nmin) + ", p " + std::to_string(p) + ", nu " + show(nu) + ")";
            rep.require(dt < kHangSeconds, what + ": " + show(dt) + " s");
            const bool valid = std::isfinite(X) && X > 0 && X < 1e6 && std::isfinite(a) && a > 1e-6 && n1 >= 1 &&
                               n1 <= 48 && nmin >= 1 && nmin <= 48 && (p == 1 || p == 4) && std::isfinite(nu) &&
                               nu >= 0 && nu < 100;
            if (valid) rep.require(std::abs(res - cd(X, 0.0)) < 1e-12 * X, what + " = " + show(res));
            ++tally;
        }
        const cd cplx[] = {{kNaN, 0}, {kInf, 0}, {0, 0}, {-1, 0}, {1e-300, 0}, {1e300, 1e300}, {1, 1}, {0, -kInf}};
        for (int k = 0; k < 400; ++k) {
            const cd t = d.pick(2) ? cplx[d.pick(8)] : cd(d.moderate(0.1, 3), d.moderate(-50, 50));
            const cd Q = d.pick(2) ? cplx[d.pick(8)] : cd(d.moderate(-3, 3), d.moderate(-3, 3));
            const double x = d.pick(2) ? reals[d.pick(8)] : d.moderate(0.1, 3);
            const double F = d.pick(2) ? reals[d.pick(8)] : d.moderate(0.1, 1);
            const int mode = d.pick(2) ? ints[d.pick(8)] : d.small(0, 2);
            const int p = d.pick(2) ? ints[d.pick(8)] : (d.pick(2) ? 1 : 4);
            const double t0 = urq_wtime();
            cd res(kNaN, kNaN);
            urq_gaussexp(&res, one_gauss, nullptr, &t, x, &Q, F, mode, p);
            const double dt = urq_wtime() - t0;
            rep.require(dt < kHangSeconds, "urq_gaussexp(t " + show(t) + ", x " + show(x) + ", Q " + show(Q) + ", F " + show(F) +
                                       ", mode " + std::to_string(mode) + ", p " + std::to_string(p) + "): " + show(dt) + " s");
            ++tally;
        }
    });
}

}  // namespace
