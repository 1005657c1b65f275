// Hostile inputs at urq_double: out-of-range kinds, models and starts (exact messages, with message
// capacities 0, 1 and 7 and a null buffer, outputs untouched), n = 0 and negative n, null arrays, points at
// every extreme of the double range, seeded random cases, and option records with absurd values. Every answer
// is an exact message or values with records (status 0 or 2), nothing written outside the caller's arrays
// (guard.h canaries) and no hang: the calls run in forked children with a time limit (hostile.h).
#include "absurd_double_opts.h"
#include "hostile.h"

namespace {

using namespace hostile;

// The texts of urq_double itself; the checks' texts and the t_* text come from hostile.h.
const char *const kDoubleTexts[] = {
    "kind must be 1 (density), 2 (distribution function F), 3 (1 - F), 4 (log F) or 5 (log(1 - F))",
    "the GLS-detrended case (model 4) has the single integral only",
    "a fixed start g0 applies to the zero-start cases only",
    "the double integral is available for the zero start only (g0 = 0, stat clear): a fixed start g0 != 0 "
    "or a stationary start needs the single or contour integral",
    "the double integral needs the points, values and records arrays",
    "out of memory",
};

Messages double_messages() {
    Messages m = check_args_messages();
    for (const char *t : kDoubleTexts) m.add(t);
    m.add(kTstarText);
    return m;
}

// A call with guarded outputs: n points, values and records between canaries.
using Guarded = DoubleOutputs;

int call(int kind, const std::vector<double> &x, int model, double c, double c0, double g0, int stat,
         const urq_double_opts *o, Guarded &g, char *msg, size_t len) {
    return urq_double(kind, static_cast<int>(x.size()), x.data(), model, c, c0, g0, stat, o, g.v.data(), g.r.data(),
                      msg, len);
}

// One failing input: the failure convention (hostile.h), the exact text, and outputs never written.
void expect_failure(int kind, int model, double c, double c0, double g0, int stat, const std::string &expected) {
    const std::vector<double> x = {-1.0, 0.5};
    Guarded g(x.size());
    const std::string what = "urq_double(kind " + std::to_string(kind) + ", model " + std::to_string(model) +
                             ", c " + show(c) + ", c0 " + show(c0) + ", g0 " + show(g0) + ", stat " +
                             std::to_string(stat) + ")";
    const Outcome o = convention([&](char *m, size_t l) { return call(kind, x, model, c, c0, g0, stat, nullptr, g, m, l); },
                                 double_messages(), what);
    EXPECT_EQ(o.status, 1) << what;
    EXPECT_EQ(o.msg, expected) << what;
    EXPECT_TRUE(g.v.intact() && g.r.intact() && g.v.all_untouched() && g.r.all_untouched()) << what;
}

TEST(HostileDouble, ExactMessages) {
    Tally tally("urq_double failures");
    const char *const *A = kCheckArgsTexts;
    const char *const *D = kDoubleTexts;
    expect_failure(0, 1, -1.0, 0.0, 0.0, 0, D[0]);
    expect_failure(6, 1, -1.0, 0.0, 0.0, 0, D[0]);  // 3 to 5 are the tail kinds
    expect_failure(INT_MIN, 4, kNaN, 0.0, 0.0, 1, D[0]);  // the kind first
    expect_failure(1, 4, -1.0, 0.0, 0.0, 0, D[1]);
    expect_failure(2, 4, -1.0, 0.0, 0.5, 1, D[1]);       // model 4 before the start
    expect_failure(2, 1, -1.0, 0.0, 0.5, 1, D[2]);
    expect_failure(2, 2, -1.0, 0.0, kNaN, 1, D[2]);      // a NaN g0 counts as nonzero
    expect_failure(2, 1, -0.5e-4, 0.0, 0.0, 1, A[6]);
    expect_failure(2, 3, kNaN, 0.0, 0.0, 1, A[6]);
    expect_failure(1, 0, -1.0, 0.0, 0.0, 0, A[0]);
    expect_failure(1, 5, -1.0, 0.0, 0.0, 0, A[0]);
    expect_failure(1, INT_MAX, -1.0, 0.0, 0.0, 0, A[0]);
    expect_failure(1, 1, kNaN, 0.0, 0.0, 0, A[3]);
    expect_failure(1, 1, kInf, 0.0, 0.0, 0, A[3]);
    expect_failure(1, 2, -1.0, -kInf, 0.0, 0, A[4]);
    expect_failure(1, 2, -1.0, 0.0, kInf, 0, A[5]);
    expect_failure(1, 1, -551.0, 0.0, 0.0, 0, A[8]);
    expect_failure(1, 2, -70.0, 0.0, 1.5, 0, A[9]);
    tally.add(18);
}

TEST(HostileDouble, CountsAndNullArrays) {
    Tally tally("urq_double counts, null arrays");
    char msg[512];
    urq_double_rec rec;
    double v;
    for (int n : {0, -1, INT_MIN}) {
        // nothing to compute: success, and no array is read or written (null arrays are fine)
        EXPECT_EQ(urq_double(2, n, nullptr, 1, -1.0, 0.0, 0.0, 0, nullptr, nullptr, nullptr, msg, sizeof msg), 0) << n;
    }
    const double x = -1.0;
    EXPECT_EQ(urq_double(2, 1, nullptr, 1, -1.0, 0.0, 0.0, 0, nullptr, &v, &rec, msg, sizeof msg), 1);
    EXPECT_STREQ(msg, kDoubleTexts[4]);
    EXPECT_EQ(urq_double(2, 1, &x, 1, -1.0, 0.0, 0.0, 0, nullptr, nullptr, &rec, msg, sizeof msg), 1);
    EXPECT_EQ(urq_double(2, 1, &x, 1, -1.0, 0.0, 0.0, 0, nullptr, &v, nullptr, msg, sizeof msg), 1);
    tally.add(6);
}

// What a successful call guarantees: every slot written, statuses 0 or 2, an accepted value finite (or
// ±∞ only at the touching point of model 1), a distribution function within [−1e-6, 1 + 1e-6] when accepted.
bool sane(int kind, const std::vector<double> &x, Guarded &g, std::string *why) {
    return sane_double_outputs(kind, x, g, 1u << 0 | 1u << 2, false, true, why);
}

TEST(HostileDouble, ExtremePoints) {
    expect_isolated("urq_double extreme points", 600, [](Report &rep) {
        Tally tally("urq_double extreme points");
        const std::vector<double> x = {kNaN, kInf, -kInf, 0.0, -0.0, 1e-300, -1e-300, 1e3, -1e3, 1e300, -1e300,
                                       DBL_MAX, -DBL_MAX, DBL_MIN};
        for (int model = 1; model <= 3; ++model)
            for (int kind : {1, 2})
                for (double c0 : {0.0, 1.0}) {
                    Guarded g(x.size());
                    char msg[512] = {0};
                    const int st = call(kind, x, model, -3.0, c0, 0.0, 0, nullptr, g, msg, sizeof msg);
                    std::string why;
                    rep.require(st == 0 && sane(kind, x, g, &why),
                                "model " + std::to_string(model) + " kind " + std::to_string(kind) + " c0 " + show(c0) +
                                    ": status " + std::to_string(st) + " " + msg + " " + why);
                    tally.add(static_cast<long>(x.size()));
                }
    });
}

// Seeded cases, mostly valid with one argument under attack (hostile.h): an exact message or sane results.
TEST(HostileDouble, SeededCases) {
    expect_isolated("urq_double seeded cases", 900, [](Report &rep) {
        Tally tally("urq_double seeded cases");
        const Messages allowed = double_messages();
        Draw d(71);
        for (int k = 0; k < 40; ++k, ++tally) {
            const CaseDraw cs = case_draw(d);
            const int kind = d.pick(5) ? d.small(1, 2) : d.integer();
            std::vector<double> x;
            for (int j = 0; j < 3; ++j) x.push_back(d.pick(3) ? d.moderate(-12.0, 4.0) : d.dbl());
            Guarded g(x.size());
            guard::Msg m(512);
            const int st = call(kind, x, cs.model, cs.c, cs.c0, cs.g0, cs.stat, nullptr, g, m.data(), m.len());
            std::string why;
            const bool ok = st == 0 ? sane(kind, x, g, &why) && m.untouched()
                                    : st == 1 && allowed.allowed(m.text()) && g.v.all_untouched() && g.r.all_untouched();
            rep.require(ok && m.intact(), show(cs) + ", kind " + std::to_string(kind) + ": status " + std::to_string(st) +
                                               " \"" + m.text() + "\" " + why);
        }
    });
}

// Absurd option records: a result in bounded time. Options that cannot make a finite set of segments or
// contours (width outside [1e-3, 1e3], an outer range that is not finite or needs over 1e5 segments, ninner
// outside 1..65536) give NaN with status 2; an order above 256 is taken as 256, maxdepth above 60 as 60;
// orders 1..3 have no error estimate, so their points are flagged.
TEST(HostileDouble, OptionRecords) {
    Tally tally("urq_double option records");
    for (const OptsRow &row : absurd_double_opts()) {
        for (int model : {1, 2}) {
            ++tally;
            const std::string what = std::string(row.name) + ", model " + std::to_string(model);
            expect_isolated(what, 120, [&](Report &rep) {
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
                rep.require(ok, what + ": status " + std::to_string(st) + " " + msg + " " + why);
            });
        }
    }
}

}  // namespace
