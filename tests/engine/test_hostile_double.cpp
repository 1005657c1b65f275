// Hostile inputs at urq_double: out-of-range kinds, models and starts (exact messages, with message
// capacities 0, 1 and 7 and a null buffer, outputs untouched), n = 0 and negative n, null arrays, points at
// every extreme of the double range, seeded random cases, and option records with absurd values. Every answer
// is an exact message or values with records (status 0 or 2), nothing written outside the caller's arrays
// (guard.h canaries) and no hang: calls whose time depends on an option run in a forked child with an alarm.
#include "urquel.h"

#include "guard.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const char *const kTexts[] = {
    "kind must be 1 (density) or 2 (distribution function)",
    "the GLS-detrended case (model 4) has the single integral only",
    "a fixed start g0 applies to the zero-start cases only",
    "a stationary start (cases SK, SU, ST) requires c <= -1e-4: closer to zero the variance -1/(2c) of the "
    "start is too large for the quadrature",
    "model must be 1, 2, 3 or 4 (no deterministic terms, intercept, intercept and trend, GLS-detrended trend)",
    "the GLS-detrended case (model 4) has a zero start only",
    "a fixed start g0 applies to models 1, 2 and 3 only",
    "c must be a finite real scalar",
    "c0 must be a finite real scalar",
    "g0 must be a finite real scalar",
    "g0 (a fixed start) applies to cases DK, DU, DT only",
    "c must be at least -550 (the range in which the programs are checked; the moments fail from about "
    "c = -600, the line integral from about c = -650)",
    "with a fixed start g0 != 0 the programs are checked in case DK for c <= 2, |g0| <= 2 (|g0| <= 1 for "
    "c > 0), in case DU for -100 <= c <= 2, |g0| <= 1.5 and (c g0)^2/2 <= 4050, in case DT for "
    "-100 <= c <= 2, |g0| <= 3 and (c g0)^2/2 <= 7200",
    "the double integral is available for the zero start only (g0 = 0, stat clear): a fixed start g0 != 0 "
    "or a stationary start needs the single or contour integral",
    "the double integral needs the points, values and records arrays",
    "out of memory",
};

bool allowed_message(const std::string &m) {
    for (const char *t : kTexts)
        if (m == t) return true;
    static const std::regex tstar("no zero of D\\(0, t\\) was found \\(t_\\*\\), c = (-?[0-9.e+-]+|-?nan|-?inf)");
    return std::regex_match(m, tstar);
}

// A call with guarded outputs: n points, values and records between canaries.
struct Guarded {
    explicit Guarded(size_t n) : v(n), r(n) {}
    guard::Array<double> v;
    guard::Array<urq_double_rec> r;
};

int call(int kind, const std::vector<double> &x, int model, double c, double c0, double g0, int stat,
         const urq_double_opts *o, Guarded &g, char *msg, size_t len) {
    return urq_double(kind, static_cast<int>(x.size()), x.data(), model, c, c0, g0, stat, o, g.v.data(), g.r.data(),
                      msg, len);
}

// The failure convention at one failing input: the same status and message (truncated as snprintf does) at
// capacities 512, 7, 1, 0 and with a null buffer; outputs never written.
void expect_failure(int kind, int model, double c, double c0, double g0, int stat, const std::string &expected) {
    const std::vector<double> x = {-1.0, 0.5};
    std::string full;
    for (size_t cap : {size_t{512}, size_t{7}, size_t{1}, size_t{0}}) {
        Guarded g(x.size());
        guard::Msg m(cap);
        const int st = call(kind, x, model, c, c0, g0, stat, nullptr, g, m.data(), m.len());
        const std::string what = "kind " + std::to_string(kind) + " model " + std::to_string(model) + " c " +
                                 std::to_string(c) + " g0 " + std::to_string(g0) + " stat " + std::to_string(stat);
        EXPECT_EQ(st, 1) << what;
        EXPECT_TRUE(g.v.intact() && g.r.intact() && g.v.all_untouched() && g.r.all_untouched()) << what;
        EXPECT_TRUE(m.intact()) << what;
        if (cap == 512) {
            full = m.text();
            if (!expected.empty()) {
                EXPECT_EQ(full, expected) << what;
            }
            EXPECT_TRUE(allowed_message(full)) << what << ": \"" << full << "\"";
        } else {
            EXPECT_TRUE(m.holds_truncation_of(full)) << what << ", msglen " << cap << ": \"" << m.text() << "\"";
        }
    }
    Guarded g(x.size());
    EXPECT_EQ(call(kind, x, model, c, c0, g0, stat, nullptr, g, nullptr, 0), 1);
}

TEST(HostileDouble, ExactMessages) {
    expect_failure(0, 1, -1.0, 0.0, 0.0, 0, kTexts[0]);
    expect_failure(3, 1, -1.0, 0.0, 0.0, 0, kTexts[0]);
    expect_failure(INT_MIN, 4, kNaN, 0.0, 0.0, 1, kTexts[0]);  // the kind first
    expect_failure(1, 4, -1.0, 0.0, 0.0, 0, kTexts[1]);
    expect_failure(2, 4, -1.0, 0.0, 0.5, 1, kTexts[1]);       // model 4 before the start
    expect_failure(2, 1, -1.0, 0.0, 0.5, 1, kTexts[2]);
    expect_failure(2, 2, -1.0, 0.0, kNaN, 1, kTexts[2]);      // a NaN g0 counts as nonzero
    expect_failure(2, 1, -0.5e-4, 0.0, 0.0, 1, kTexts[3]);
    expect_failure(2, 3, kNaN, 0.0, 0.0, 1, kTexts[3]);
    expect_failure(1, 0, -1.0, 0.0, 0.0, 0, kTexts[4]);
    expect_failure(1, 5, -1.0, 0.0, 0.0, 0, kTexts[4]);
    expect_failure(1, INT_MAX, -1.0, 0.0, 0.0, 0, kTexts[4]);
    expect_failure(1, 1, kNaN, 0.0, 0.0, 0, kTexts[7]);
    expect_failure(1, 1, kInf, 0.0, 0.0, 0, kTexts[7]);
    expect_failure(1, 2, -1.0, -kInf, 0.0, 0, kTexts[8]);
    expect_failure(1, 2, -1.0, 0.0, kInf, 0, kTexts[9]);
    expect_failure(1, 1, -551.0, 0.0, 0.0, 0, kTexts[11]);
    expect_failure(1, 2, -70.0, 0.0, 1.5, 0, kTexts[12]);
    // fixed and stationary starts that pass the checks: not computed by this method
    expect_failure(2, 1, -1.0, 0.0, 0.5, 0, kTexts[13]);
    expect_failure(1, 2, -5.0, 0.0, 0.0, 1, kTexts[13]);
    expect_failure(2, 3, -5.0, 1.0, 1.0, 0, kTexts[13]);
}

TEST(HostileDouble, CountsAndNullArrays) {
    char msg[512];
    urq_double_rec rec;
    double v;
    for (int n : {0, -1, INT_MIN}) {
        // nothing to compute: success, and no array is read or written (null arrays are fine)
        EXPECT_EQ(urq_double(2, n, nullptr, 1, -1.0, 0.0, 0.0, 0, nullptr, nullptr, nullptr, msg, sizeof msg), 0) << n;
    }
    const double x = -1.0;
    EXPECT_EQ(urq_double(2, 1, nullptr, 1, -1.0, 0.0, 0.0, 0, nullptr, &v, &rec, msg, sizeof msg), 1);
    EXPECT_STREQ(msg, kTexts[14]);
    EXPECT_EQ(urq_double(2, 1, &x, 1, -1.0, 0.0, 0.0, 0, nullptr, nullptr, &rec, msg, sizeof msg), 1);
    EXPECT_EQ(urq_double(2, 1, &x, 1, -1.0, 0.0, 0.0, 0, nullptr, &v, nullptr, msg, sizeof msg), 1);
}

// Runs body in a forked child that an alarm ends after `seconds`; a hang, a crash or a failed requirement
// (exit status 3) is the case's failure.
void in_child(const std::string &what, unsigned seconds, const std::function<bool()> &body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        alarm(seconds);
        std::_Exit(body() ? 0 : 3);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    if (WIFSIGNALED(st)) {
        ADD_FAILURE() << what << ": " << (WTERMSIG(st) == SIGALRM ? "no answer in time (hang)" : "killed by a signal ")
                      << WTERMSIG(st);
    } else {
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << what << ": a requirement failed in the child";
    }
}

// What a successful call guarantees: every slot written, statuses 0 or 2, an accepted value finite (or
// ±∞ only at the touching point of model 1), a distribution function within [−1e-6, 1 + 1e-6] when accepted.
bool sane(int kind, const std::vector<double> &x, Guarded &g, std::string *why) {
    if (!g.v.intact() || !g.r.intact()) return *why = "write outside the outputs", false;
    for (size_t i = 0; i < x.size(); ++i) {
        if (g.v.untouched(i) || g.r.untouched(i)) return *why = "slot " + std::to_string(i) + " not written", false;
        const urq_double_rec &r = g.r[i];
        if (r.status != 0 && r.status != 2) return *why = "status " + std::to_string(r.status), false;
        if (r.nsplit < 0 || r.nbad < 0 || r.nwarn != 0) return *why = "counts", false;
        const double v = g.v[i];
        if (r.status == 0 && std::isfinite(x[i]) && !std::isfinite(v) && !(kind == 1 && v == kInf))
            return *why = "accepted non-finite value at x " + std::to_string(x[i]), false;
        if (r.status == 0 && kind == 2 && std::isfinite(v) && (v < -1e-6 || v > 1 + 1e-6))
            return *why = "accepted F = " + std::to_string(v), false;
    }
    return true;
}

TEST(HostileDouble, ExtremePoints) {
    in_child("extreme points", 600, [] {
        const std::vector<double> x = {kNaN, kInf, -kInf, 0.0, -0.0, 1e-300, -1e-300, 1e3, -1e3, 1e300, -1e300,
                                       DBL_MAX, -DBL_MAX, DBL_MIN};
        bool ok = true;
        for (int model = 1; model <= 3; ++model)
            for (int kind : {1, 2})
                for (double c0 : {0.0, 1.0, -1e6}) {
                    Guarded g(x.size());
                    char msg[512] = {0};
                    const int st = call(kind, x, model, -3.0, c0, 0.0, 0, nullptr, g, msg, sizeof msg);
                    std::string why;
                    if (st != 0 || !sane(kind, x, g, &why)) {
                        std::fprintf(stderr, "model %d kind %d c0 %g: status %d %s %s\n", model, kind, c0, st, msg,
                                     why.c_str());
                        ok = false;
                    }
                }
        return ok;
    });
}

TEST(HostileDouble, SeededCases) {
    in_child("seeded cases", 900, [] {
        std::mt19937_64 rng(20261221);
        auto u = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
        bool ok = true;
        for (int k = 0; k < 24; ++k) {
            const int model = 1 + static_cast<int>(rng() % 3), kind = 1 + static_cast<int>(rng() % 2);
            const double c = rng() % 4 == 0 ? (rng() % 2 ? -550.0 : 2.0) : u(-200.0, 2.0);
            const double c0 = rng() % 3 == 0 ? 0.0 : u(-20.0, 20.0);
            std::vector<double> x;
            for (int j = 0; j < 4; ++j) x.push_back(u(-25.0, 10.0));
            Guarded g(x.size());
            char msg[512] = {0};
            const int st = call(kind, x, model, c, c0, 0.0, 0, nullptr, g, msg, sizeof msg);
            std::string why;
            if (st != 0 || !sane(kind, x, g, &why)) {
                std::fprintf(stderr, "model %d kind %d c %g c0 %g: status %d %s %s\n", model, kind, c, c0, st, msg,
                             why.c_str());
                ok = false;
            }
        }
        return ok;
    });
}

// Absurd option records: a result in bounded time. Options that cannot make a finite set of segments or
// contours (width outside [1e-3, 1e3], an outer range that is not finite or needs over 1e5 segments, ninner
// outside 1..65536) give NaN with status 2; an order above 256 is taken as 256, maxdepth above 60 as 60;
// orders 1..3 have no error estimate, so their points are flagged.
TEST(HostileDouble, OptionRecords) {
    using Edit = std::function<void(urq_double_opts &)>;
    struct Row {
        const char *name;
        Edit edit;
        bool unusable;
    };
    const Row rows[] = {
        {"order INT_MAX", [](urq_double_opts &o) { o.order = INT_MAX; }, false},
        {"order -5", [](urq_double_opts &o) { o.order = -5; }, false},
        {"order 1", [](urq_double_opts &o) { o.order = 1; }, false},  // no error estimate: flagged
        {"order 3", [](urq_double_opts &o) { o.order = 3; }, false},
        {"order 257", [](urq_double_opts &o) { o.order = 257; }, false},
        {"ninner 0", [](urq_double_opts &o) { o.ninner = 0; }, true},
        {"ninner -1", [](urq_double_opts &o) { o.ninner = -1; }, true},
        {"ninner INT_MAX", [](urq_double_opts &o) { o.ninner = INT_MAX; }, true},
        {"ninner 65537", [](urq_double_opts &o) { o.ninner = 65537; }, true},
        {"ninner 1", [](urq_double_opts &o) { o.ninner = 1; }, false},
        {"maxdepth INT_MAX", [](urq_double_opts &o) { o.maxdepth = INT_MAX; }, false},
        {"maxdepth -1", [](urq_double_opts &o) { o.maxdepth = -1; }, false},
        {"width 0", [](urq_double_opts &o) { o.width = 0; }, true},
        {"width NaN", [](urq_double_opts &o) { o.width = kNaN; }, true},
        {"width Inf", [](urq_double_opts &o) { o.width = kInf; }, true},
        {"width 1e-300", [](urq_double_opts &o) { o.width = 1e-300; }, true},
        {"qtol NaN", [](urq_double_opts &o) { o.qtol = kNaN; }, false},
        {"qtol -1", [](urq_double_opts &o) { o.qtol = -1; }, false},
        {"step NaN", [](urq_double_opts &o) { o.step = kNaN; }, false},
        {"step Inf", [](urq_double_opts &o) { o.step = kInf; }, false},
        {"flagtol NaN", [](urq_double_opts &o) { o.flagtol = kNaN; }, false},
        {"logcut NaN", [](urq_double_opts &o) { o.logcut = kNaN; }, false},
        {"logcut -1e300", [](urq_double_opts &o) { o.logcut = -1e300; }, false},
        {"logpad NaN", [](urq_double_opts &o) { o.logpad = kNaN; }, true},
        {"logpad 1e300", [](urq_double_opts &o) { o.logpad = 1e300; }, true},
        {"logpad -1e300", [](urq_double_opts &o) { o.logpad = -1e300; }, true},
        {"cutoff 0", [](urq_double_opts &o) { o.cutoff = 0; }, false},
        {"cutoff -1", [](urq_double_opts &o) { o.cutoff = -1; }, false},
        {"cutoff Inf", [](urq_double_opts &o) { o.cutoff = kInf; }, false},
        {"verified INT_MIN", [](urq_double_opts &o) { o.verified = INT_MIN; }, false},
    };
    for (const Row &row : rows) {
        for (int model : {1, 2}) {
            const std::string what = std::string(row.name) + ", model " + std::to_string(model);
            in_child(what, 120, [&] {
                urq_double_opts o;
                urq_double_defaults(&o);
                row.edit(o);
                const std::vector<double> x = {-1.5, 0.2};
                Guarded g(x.size());
                guard::Array<urq_double_opts> og(1);
                og[0] = o;
                char msg[512] = {0};
                const int st = call(2, x, model, -4.0, 0.0, 0.0, 0, og.data(), g, msg, sizeof msg);
                std::string why;
                bool ok = st == 0 && og.intact() && std::memcmp(og.data(), &o, sizeof o) == 0 && sane(2, x, g, &why);
                if (ok && row.unusable)
                    for (size_t i = 0; i < x.size(); ++i) ok = ok && std::isnan(g.v[i]) && g.r[i].status == 2;
                if (!ok) std::fprintf(stderr, "%s: status %d %s %s\n", what.c_str(), st, msg, why.c_str());
                return ok;
            });
        }
    }
}

}  // namespace
