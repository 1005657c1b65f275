// Hostile inputs at urq_region: out-of-range types, cases and weighted-average-power parameters (exact
// messages in their order, with message capacities 0, 1 and 7 and a null buffer, outputs untouched), null
// arrays, seeded draws of every argument across the double range (boundaries, v0, breakpoints, negative
// counts), and option records with absurd values. Every answer is an exact message or a probability with a
// record (status 0 or 2, an accepted probability in [0, 1]), nothing written outside the caller's outputs
// (guard.h canaries) and no hang: the calls run in forked children with a time limit (hostile.h).
#include "absurd_double_opts.h"
#include "hostile.h"

namespace {

using namespace hostile;

const char *const kRegionTexts[] = {
    "the boundary type must be 1 (line), 2 (parabola) or 3 (weighted-average-power test)",
    "the weighted-average-power boundary needs k > 0 and omega > 0",
    "the region needs par, prob and rec, and brks when nbrks > 0",
    "out of memory",
};

Messages region_messages() {
    Messages m = check_args_messages();
    for (const char *t : kRegionTexts) m.add(t);
    return m;
}

// The outputs of one call between canaries.
struct Guarded {
    Guarded() : p(1), r(1) {}
    guard::Array<double> p;
    guard::Array<urq_double_rec> r;
    bool untouched() const { return p.intact() && r.intact() && p.all_untouched() && r.all_untouched(); }
};

struct Args {
    int type;
    double p1, p2, v0, c;
    std::vector<double> brks;
    int nbrks;  // may differ from brks.size() only downwards (negative: no breakpoints)
};

std::string show(const Args &a) {
    return "type " + std::to_string(a.type) + ", par " + hostile::show(a.p1) + " " + hostile::show(a.p2) + ", v0 " +
           hostile::show(a.v0) + ", c " + hostile::show(a.c) + ", nbrks " + std::to_string(a.nbrks);
}

int call(const Args &a, const urq_double_opts *o, Guarded &g, char *msg, size_t len) {
    const double par[2] = {a.p1, a.p2};
    return urq_region(a.type, par, a.v0, a.nbrks, a.brks.empty() ? nullptr : a.brks.data(), a.c, o, g.p.data(),
                      g.r.data(), msg, len);
}

// What a successful call guarantees: both outputs written, status 0 or 2, an accepted probability finite and
// within [−1e-6, 1 + 1e-6] (the integrator's tolerance is far smaller).
bool sane(Guarded &g, std::string *why) {
    if (!g.p.intact() || !g.r.intact()) return *why = "write outside the outputs", false;
    if (g.p.untouched(0) || g.r.untouched(0)) return *why = "output not written", false;
    const urq_double_rec &r = g.r[0];
    const double p = g.p[0];
    if (r.status != 0 && r.status != 2) return *why = "status " + std::to_string(r.status), false;
    if (r.nsplit < 0 || r.nbad < 0 || r.nwarn != 0) return *why = "counts", false;
    if (r.status == 0 && !(p >= -1e-6 && p <= 1.0 + 1e-6)) return *why = "accepted P = " + hostile::show(p), false;
    return true;
}

TEST(HostileRegion, ExactMessages) {
    Tally tally("urq_region failures");
    const char *const *R = kRegionTexts;
    const char *const *A = kCheckArgsTexts;
    struct Row {
        Args a;
        const char *msg;
    };
    const Row rows[] = {
        {{0, 1, 1, 0, -1, {}, 0}, R[0]},
        {{4, 1, 1, 0, -1, {}, 0}, R[0]},
        {{INT_MIN, kNaN, kNaN, kNaN, kNaN, {}, -1}, R[0]},  // the type first
        {{INT_MAX, 1, 1, 0, -1, {}, 0}, R[0]},
        {{3, 0, 0, 0, kNaN, {}, 0}, A[3]},                  // then the case
        {{1, 1, 1, 0, kInf, {}, 0}, A[3]},
        {{2, 1, 1, 0, -551, {}, 0}, A[8]},
        {{3, 0, 1, 0, -1, {}, 0}, R[1]},
        {{3, -0.0, 1, 0, -1, {}, 0}, R[1]},
        {{3, 1, -DBL_MIN, 0, -1, {}, 0}, R[1]},
        {{3, kNaN, 1, 0, -1, {}, 0}, R[1]},
        {{3, 1, -kInf, 0, -1, {}, 0}, R[1]},
    };
    for (const Row &w : rows) {
        Guarded g;
        const Outcome o = convention([&](char *m, size_t l) { return call(w.a, nullptr, g, m, l); }, region_messages(),
                                     show(w.a));
        EXPECT_EQ(o.status, 1) << show(w.a);
        EXPECT_EQ(o.msg, w.msg) << show(w.a);
        EXPECT_TRUE(g.untouched()) << show(w.a);
        ++tally;
    }
}

TEST(HostileRegion, NullArrays) {
    Tally tally("urq_region null arrays");
    const double par[2] = {0.5, -1.0}, brk = 0.3;
    double p = 7.0;
    urq_double_rec r{};
    char msg[512];
    struct Row {
        const double *par;
        int nbrks;
        const double *brks;
        double *p;
        urq_double_rec *r;
    };
    const Row rows[] = {{nullptr, 0, nullptr, &p, &r}, {par, 0, nullptr, nullptr, &r}, {par, 0, nullptr, &p, nullptr},
                        {par, 1, nullptr, &p, &r},     {par, 3, nullptr, &p, &r}};
    for (const Row &w : rows) {
        msg[0] = 0;
        EXPECT_EQ(urq_region(1, w.par, 0.0, w.nbrks, w.brks, -1.0, nullptr, w.p, w.r, msg, sizeof msg), 1);
        EXPECT_STREQ(msg, kRegionTexts[2]);
        EXPECT_EQ(p, 7.0);
        ++tally;
    }
    // No breakpoints (nbrks <= 0): the array is never read, null is fine.
    for (int nb : {0, -1, INT_MIN}) {
        EXPECT_EQ(urq_region(1, par, 0.0, nb, nullptr, -1.0, nullptr, &p, &r, msg, sizeof msg), 0) << nb;
        ++tally;
    }
    EXPECT_EQ(urq_region(1, par, 0.0, 1, &brk, -1.0, nullptr, &p, &r, msg, sizeof msg), 0);
}

// Seeded draws: one or more arguments across the whole double range, the others ordinary.
TEST(HostileRegion, SeededCases) {
    expect_isolated("urq_region seeded cases", 900, [](Report &rep) {
        Tally tally("urq_region seeded cases");
        const Messages allowed = region_messages();
        Draw d(97);
        for (int k = 0; k < 60; ++k, ++tally) {
            Args a{d.small(1, 3), d.moderate(-2.0, 2.0), d.moderate(-2.0, 2.0), 0.0, d.moderate(-30.0, 1.0), {}, 0};
            if (a.type == 3) {
                a.p1 = d.moderate(0.05, 5.0);
                a.p2 = d.moderate(0.1, 20.0);
            }
            switch (d.pick(7)) {
            case 0: a.type = d.integer(); break;
            case 1: a.p1 = d.dbl(); break;
            case 2: a.p2 = d.dbl(); break;
            case 3: a.v0 = d.dbl(); break;
            case 4: a.c = d.dbl(); break;
            case 5:
                for (int j = 0; j < 6; ++j) a.brks.push_back(d.dbl());
                a.nbrks = d.pick(4) ? static_cast<int>(a.brks.size()) : -d.small(1, 1000);
                break;
            default: a.v0 = d.moderate(0.0, 0.5); break;
            }
            Guarded g;
            guard::Msg m(512);
            const int st = call(a, nullptr, g, m.data(), m.len());
            std::string why;
            const bool ok = st == 0 ? sane(g, &why) && m.untouched()
                                    : st == 1 && allowed.allowed(m.text()) && g.untouched();
            rep.require(ok && m.intact(),
                        show(a) + ": status " + std::to_string(st) + " \"" + m.text() + "\" " + why);
        }
    });
}

// Absurd option records (absurd_double_opts.h): a result in bounded time. Options that cannot make a
// finite set of segments or contours give NaN with status 2; an order above 256 is taken as 256, maxdepth
// above 60 as 60; orders 1..3 have no error estimate and are flagged; step and verified are not read (the
// cross-check is always on).
TEST(HostileRegion, OptionRecords) {
    Tally tally("urq_region option records");
    for (const OptsRow &row : absurd_double_opts()) {
        for (int type : {1, 3}) {
            ++tally;
            const std::string what = std::string(row.name) + ", type " + std::to_string(type);
            expect_isolated(what, 120, [&](Report &rep) {
                urq_double_opts o;
                urq_double_defaults(&o);
                row.edit(o);
                guard::Array<urq_double_opts> og(1);
                og[0] = o;
                const Args a{type, type == 3 ? 1.0 : -1.0, type == 3 ? 3.0 : 0.3, 0.05, -4.0, {}, 0};
                Guarded g;
                char msg[512] = {0};
                const int st = call(a, og.data(), g, msg, sizeof msg);
                std::string why;
                bool ok = st == 0 && og.intact() && std::memcmp(og.data(), &o, sizeof o) == 0 && sane(g, &why);
                if (ok && row.unusable) ok = std::isnan(g.p[0]) && g.r[0].status == 2;
                rep.require(ok, what + ": status " + std::to_string(st) + " " + msg + " " + why);
            });
        }
    }
}

}  // namespace
