// Hostile inputs at urq_adfmax: out-of-range kinds, models and arguments (exact messages, in the order of
// the checks, with message capacities 0, 1 and 7 and a null buffer, outputs untouched), n = 0 and negative
// n, null arrays, points at every extreme of the double range, seeded random cases, and option records with
// absurd values. Every answer is an exact message or values with records, every slot written, nothing
// written outside the caller's arrays (guard.h canaries), densities never negative, and no hang: the calls
// run in forked children with a time limit (hostile.h).
#include "absurd_double_opts.h"
#include "hostile.h"

namespace {

using namespace hostile;

// The texts of urq_adfmax itself; the checks' texts and the t_* text come from hostile.h.
const char *const kAdfmaxTexts[] = {
    "kind must be 1 (density), 2 (distribution function F), 3 (1 - F), 4 (log F) or 5 (log(1 - F))",
    "the ADFmax statistic: model must be 2 (constant) or 3 (constant and trend)",
    "the ADFmax statistic needs the points, values and records arrays",
    "out of memory",
};

Messages adfmax_messages() {
    Messages m = check_args_messages();
    for (const char *t : kAdfmaxTexts) m.add(t);
    m.add(kTstarText);
    return m;
}

using Guarded = DoubleOutputs;

int call(int kind, const std::vector<double> &x, int model, double c, int stat, const urq_double_opts *o,
         Guarded &g, char *msg, size_t len) {
    return urq_adfmax(kind, static_cast<int>(x.size()), x.data(), model, c, stat, o, g.v.data(), g.r.data(), msg,
                      len);
}

TEST(HostileAdfmax, ExactMessages) {
    Tally tally("urq_adfmax failures");
    const char *const *A = kCheckArgsTexts;
    const char *const *M = kAdfmaxTexts;
    struct Row {
        int kind, model;
        double c;
        int stat;
        const char *expected;
    };
    const Row rows[] = {
        {0, 2, -1.0, 0, M[0]},
        {6, 2, -1.0, 0, M[0]},
        {-1, 3, -1.0, 1, M[0]},
        {6, 1, kNaN, 1, M[0]},  // the kind first
        {INT_MAX, 2, -1.0, 0, M[0]},
        {INT_MIN, 4, -1.0, 0, M[0]},
        {1, 1, -1.0, 0, M[1]},
        {2, 4, -1.0, 0, M[1]},
        {2, 0, -1.0, 0, M[1]},
        {2, INT_MAX, kNaN, 0, M[1]},  // the model before c
        {2, 2, kNaN, 0, A[3]},
        {1, 3, kInf, 0, A[3]},
        {1, 3, -kInf, 1, A[3]},
        {2, 2, -551.0, 0, A[8]},
        {2, 3, -0.5e-4, 1, A[6]},  // a stationary start too close to the unit root
        {2, 2, 0.0, 1, A[6]},
    };
    for (const Row &row : rows) {
        ++tally;
        const std::vector<double> x = {-1.0, 0.5};
        Guarded g(x.size());
        const std::string what = "urq_adfmax(kind " + std::to_string(row.kind) + ", model " +
                                 std::to_string(row.model) + ", c " + show(row.c) + ", stat " +
                                 std::to_string(row.stat) + ")";
        const Outcome o = convention(
            [&](char *m, size_t l) { return call(row.kind, x, row.model, row.c, row.stat, nullptr, g, m, l); },
            adfmax_messages(), what);
        EXPECT_EQ(o.status, 1) << what;
        EXPECT_EQ(o.msg, row.expected) << what;
        EXPECT_TRUE(g.v.intact() && g.r.intact() && g.v.all_untouched() && g.r.all_untouched()) << what;
    }
}

TEST(HostileAdfmax, CountsAndNullArrays) {
    Tally tally("urq_adfmax counts, null arrays");
    char msg[512];
    urq_double_rec rec;
    double v;
    for (int n : {0, -1, INT_MIN}) {
        // nothing to compute: success, and no array is read or written (null arrays are fine)
        EXPECT_EQ(urq_adfmax(2, n, nullptr, 2, -1.0, 0, nullptr, nullptr, nullptr, msg, sizeof msg), 0) << n;
        EXPECT_EQ(urq_adfmax(1, n, nullptr, 3, -1.0, 1, nullptr, nullptr, nullptr, msg, sizeof msg), 0) << n;
    }
    const double x = -1.0;
    EXPECT_EQ(urq_adfmax(2, 1, nullptr, 2, -1.0, 0, nullptr, &v, &rec, msg, sizeof msg), 1);
    EXPECT_STREQ(msg, kAdfmaxTexts[2]);
    EXPECT_EQ(urq_adfmax(2, 1, &x, 2, -1.0, 1, nullptr, nullptr, &rec, msg, sizeof msg), 1);
    EXPECT_STREQ(msg, kAdfmaxTexts[2]);
    EXPECT_EQ(urq_adfmax(2, 1, &x, 3, -1.0, 0, nullptr, &v, nullptr, msg, sizeof msg), 1);
    EXPECT_STREQ(msg, kAdfmaxTexts[2]);
    tally.add(9);
}

// What a successful call guarantees (hostile.h), with any of the statuses 0 to 3 of the two starts, a
// density never negative, and an accepted 1 − F in [0, 1] and log F or log(1 − F) at most 0.
bool sane(int kind, const std::vector<double> &x, Guarded &g, std::string *why) {
    if (!sane_double_outputs(kind, x, g, 0xfu, true, false, why)) return false;
    for (size_t i = 0; i < x.size(); ++i) {
        const double v = g.v[i];
        if (kind == 1 && v < 0.0) return *why = "negative density at x " + show(x[i]), false;
        if (g.r[i].status != 0 || std::isnan(x[i])) continue;
        if (kind == 3 && !(v >= 0.0 && v <= 1.0)) return *why = "accepted 1 - F = " + show(v), false;
        if (kind >= 4 && !(v <= 0.0)) return *why = "accepted log probability " + show(v), false;
    }
    return true;
}

TEST(HostileAdfmax, ExtremePoints) {
    expect_isolated("urq_adfmax extreme points", 900, [](Report &rep) {
        Tally tally("urq_adfmax extreme points");
        const std::vector<double> x = {kNaN, kInf, -kInf, 0.0, -0.0, 1e-300, -1e-300, 1e3, -1e3, 1e300, -1e300,
                                       DBL_MAX, -DBL_MAX, DBL_MIN, -9.128709291752768};
        for (int model = 2; model <= 3; ++model)
            for (int kind = 1; kind <= 5; ++kind)
                for (int stat : {0, 1}) {
                    Guarded g(x.size());
                    char msg[512] = {0};
                    const int st = call(kind, x, model, -3.0, stat, nullptr, g, msg, sizeof msg);
                    std::string why;
                    rep.require(st == 0 && sane(kind, x, g, &why),
                                "model " + std::to_string(model) + " kind " + std::to_string(kind) + " stat " +
                                    std::to_string(stat) + ": status " + std::to_string(st) + " " + msg + " " + why);
                    tally.add(static_cast<long>(x.size()));
                }
    });
}

// Seeded cases, mostly valid with one argument under attack: an exact message or sane results.
TEST(HostileAdfmax, SeededCases) {
    expect_isolated("urq_adfmax seeded cases", 900, [](Report &rep) {
        Tally tally("urq_adfmax seeded cases");
        const Messages allowed = adfmax_messages();
        Draw d(73);
        for (int k = 0; k < 40; ++k, ++tally) {
            int kind = d.small(1, 5), model = d.small(2, 3), stat = d.small(0, 1);
            double c = d.moderate(-30, -0.5);
            switch (d.pick(5)) {
            case 0: kind = d.integer(); break;
            case 1: model = d.integer(); break;
            case 2: c = d.dbl(); break;
            case 3: stat = d.integer(); break;
            default: break;  // a valid case
            }
            std::vector<double> x;
            for (int j = 0; j < 3; ++j) x.push_back(d.pick(3) ? d.moderate(-12.0, 4.0) : d.dbl());
            Guarded g(x.size());
            guard::Msg m(512);
            const int st = call(kind, x, model, c, stat, nullptr, g, m.data(), m.len());
            std::string why;
            const bool ok = st == 0 ? sane(kind, x, g, &why) && m.untouched()
                                    : st == 1 && allowed.allowed(m.text()) && g.v.all_untouched() && g.r.all_untouched();
            rep.require(ok && m.intact(), "kind " + std::to_string(kind) + ", model " + std::to_string(model) +
                                              ", c " + show(c) + ", stat " + std::to_string(stat) + ": status " +
                                              std::to_string(st) + " \"" + m.text() + "\" " + why);
        }
    });
}

// Absurd option records (absurd_double_opts.h, and the two contour-shape fields only the stationary start
// reads): a result in bounded time, the record itself unchanged. Options that cannot make a finite set of
// segments or contours give NaN with status 2. The zero start differs from urq_double's only in its range,
// which begins at log(cutoff) whatever the model and c; the stationary start has its own limits (ninner in
// 2..16384, a finite range, a finite emin and a positive decay).
TEST(HostileAdfmax, OptionRecords) {
    Tally tally("urq_adfmax option records");
    std::vector<OptsRow> rows = absurd_double_opts();
    rows.push_back({"emin NaN", [](urq_double_opts &o) { o.emin = kNaN; }, false});
    rows.push_back({"decay 0", [](urq_double_opts &o) { o.decay = 0; }, false});
    struct Differs {
        const char *name;
        bool unusable_zero, unusable_stat;
    };
    const Differs differs[] = {
        {"ninner 1", false, true}, {"cutoff 0", true, true}, {"cutoff -1", true, false},
        {"cutoff Inf", true, false}, {"emin NaN", false, true}, {"decay 0", false, true},
    };
    for (const OptsRow &row : rows)
        for (int stat : {0, 1})
            for (int kind : {2, 4}) {
                ++tally;
                bool unusable = row.unusable;
                for (const Differs &d : differs)
                    if (std::strcmp(d.name, row.name) == 0) unusable = stat ? d.unusable_stat : d.unusable_zero;
                const std::string what =
                    std::string(row.name) + ", stat " + std::to_string(stat) + ", kind " + std::to_string(kind);
                expect_isolated(what, 300, [&](Report &rep) {
                    urq_double_opts o;
                    urq_double_defaults(&o);
                    row.edit(o);
                    // −6: a lower tail of 1e-5, which kind 4 takes from the tail path in the zero start
                    const std::vector<double> x = {-1.5, 0.2, -6.0};
                    Guarded g(x.size());
                    guard::Array<urq_double_opts> og(1);
                    og[0] = o;
                    char msg[512] = {0};
                    const int st = call(kind, x, 3, -4.0, stat, og.data(), g, msg, sizeof msg);
                    std::string why;
                    bool ok = st == 0 && og.intact() && std::memcmp(og.data(), &o, sizeof o) == 0 &&
                              sane(kind, x, g, &why);
                    if (ok && unusable)
                        for (size_t i = 0; i < x.size(); ++i) ok = ok && std::isnan(g.v[i]) && g.r[i].status == 2;
                    rep.require(ok, what + ": status " + std::to_string(st) + " " + msg + " " + why);
                });
            }
}

}  // namespace
