// Hostile inputs at urq_dist_bulk: the checks of urq_dist with their exact messages at message capacities
// 512, 0, 1, 7 and a null buffer; null points, outputs, records and count; requests of many hostile points
// (non-finite, subnormal, ±1e300, beyond the span) and absurd option records. Each answer is a message or a
// defined value with a record whose fields are in range, and nothing is written outside the outputs.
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

Messages bulk_messages() {
    Messages m = check_args_messages();
    for (const char *t : kMethodTexts) m.add(t);
    for (const char *t : {kTstarText, "kind must be 1 (density) or 2 (distribution function)",
                          "x and out must not be null", "out of memory"})
        m.add(t);
    return m;
}

struct Row {
    const char *what;
    int kind, n, model;
    double c;
    int method;
    bool null_x, null_out;
    const char *message;  // null: success
};

TEST(HostileBulk, ChecksAndNullArrays) {
    const Messages allowed = bulk_messages();
    const Row rows[] = {
        {"kind 3", 3, 600, 2, 0.0, 0, false, false, "kind must be 1 (density) or 2 (distribution function)"},
        {"kind INT_MIN", INT_MIN, 600, 2, 0.0, 0, false, false, "kind must be 1 (density) or 2 (distribution function)"},
        {"model 5", 2, 600, 5, 0.0, 0, false, false, kCheckArgsTexts[0]},
        {"c NaN", 2, 600, 2, NAN, 0, false, false, "c must be a finite real scalar"},
        {"method 7", 2, 600, 2, 0.0, 7, false, false, kMethodTexts[0]},
        {"x null", 2, 600, 2, 0.0, 0, true, false, "x and out must not be null"},
        {"out null", 2, 600, 2, 0.0, 0, false, true, "x and out must not be null"},
        {"n 0, arrays null", 2, 0, 2, 0.0, 0, true, true, nullptr},
        {"n INT_MIN", 2, INT_MIN, 2, 0.0, 0, true, true, nullptr},
    };
    std::vector<double> x(600, -1.0);
    for (const Row &r : rows) {
        guard::Array<double> out(600);
        guard::Array<urq_bulk_rec> recs(600);
        guard::Array<int> count(1);
        const Outcome o = convention(
            [&](char *m, size_t l) {
                return urq_dist_bulk(r.kind, r.n, r.null_x ? nullptr : x.data(), r.model, r.c, 0.0, 0.0, 0, r.method,
                                     nullptr, nullptr, r.null_out ? nullptr : out.data(), recs.data(), count.data(), m,
                                     l);
            },
            allowed, r.what);
        EXPECT_TRUE(out.intact() && recs.intact() && count.intact()) << r.what;
        if (r.message == nullptr) {
            EXPECT_EQ(o.status, 0) << r.what;
            EXPECT_EQ(count[0], 0) << r.what;
        } else {
            EXPECT_EQ(o.msg, r.message) << r.what;
            EXPECT_TRUE(out.all_untouched() && recs.all_untouched()) << r.what;
        }
    }
}

// A record and value that a point may have: defined answers at non-finite points, F in [0, 1] to the
// rounding of the methods, never a negative density, an interpolated point always vouched for with a finite
// measured error.
void expect_sane(int kind, double x, double v, const urq_bulk_rec &r, const std::string &what) {
    EXPECT_TRUE(r.source == 0 || r.source == 1) << what;
    EXPECT_TRUE(r.status == 0 || r.status == 2) << what;
    if (r.source == 1) {
        EXPECT_EQ(r.status, 0) << what;
        EXPECT_TRUE(std::isfinite(r.err) && r.err >= 0.0) << what;
    }
    if (std::isnan(x)) EXPECT_TRUE(std::isnan(v)) << what;
    else if (std::isinf(x)) EXPECT_EQ(v, (x > 0 && kind == 2) ? 1.0 : 0.0) << what;
    else if (r.status == 0) {
        EXPECT_TRUE(std::isfinite(v)) << what << " x " << show(x);
        if (kind == 1) EXPECT_GE(v, 0.0) << what;
        else EXPECT_TRUE(v >= -1e-9 && v <= 1.0 + 1e-9) << what << " x " << show(x) << " F " << show(v);
    }
}

TEST(HostileBulk, HostilePointsAndAbsurdOptionRecords) {
    expect_isolated("urq_dist_bulk", 600, [](Report &rep) {
        urq_set_nworkers(4);
        Draw d(91);
        Tally tally("urq_dist_bulk");
        const int n = 700;
        std::vector<double> x(n);
        for (double &v : x) v = d.pick(3) == 0 ? d.dbl() : d.moderate(-5, 3);
        // a few absurd records of the double integral (the single integral behind DU at c = 0 reads only
        // verified and exact of them: each record costs an interpolant over the whole span |x| <= 50)
        const std::vector<OptsRow> all = absurd_double_opts();
        std::vector<OptsRow> rows(all.begin(), all.begin() + 2);
        rows.push_back({"exact INT_MIN", [](urq_double_opts &o) { o.exact = INT_MIN; }, false});
        rows.push_back({"verified INT_MAX", [](urq_double_opts &o) { o.verified = INT_MAX; }, false});
        int k = 0;
        for (const OptsRow &row : rows) {
            urq_double_opts o;
            urq_double_defaults(&o);
            row.edit(o);
            for (int kind : {1 + (k++ % 2)}) {
                ++tally;
                guard::Array<double> out(n);
                guard::Array<urq_bulk_rec> recs(n);
                char msg[512] = {0};
                const std::string what = std::string("urq_dist_bulk(DU c = 0, ") + row.name + ", kind " +
                                         std::to_string(kind) + ")";
                const int st = urq_dist_bulk(kind, n, x.data(), 2, 0.0, 0.0, 0.0, 0, 0, nullptr, &o, out.data(),
                                             recs.data(), nullptr, msg, sizeof msg);
                rep.require(st == 0 && out.intact() && recs.intact(), what + ": " + msg);
                for (int i = 0; i < n; ++i) expect_sane(kind, x[i], out[i], recs[i], what);
            }
        }
        rep.require(!testing::Test::HasFailure(), "urq_dist_bulk: an expectation failed in the child (output above)");
    });
}

}  // namespace
