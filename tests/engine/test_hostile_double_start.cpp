// Hostile inputs on the fixed- and stationary-start paths of urq_double: the exact messages of the start
// checks with message capacities 512, 1, 0 and a null buffer; null arrays; non-finite points mixed with
// finite ones; and option records with absurd values, each of which must give a defined answer (a value
// with its record, or NaN flagged with status 2), with every output slot written and nothing written
// outside the caller's arrays (guard.h canaries).
#include "urquel.h"

#include "guard.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct Call {
    int kind, model;
    double c, c0, g0;
    int stat;
};

std::string show(const Call &a) {
    return "urq_double(kind " + std::to_string(a.kind) + ", model " + std::to_string(a.model) + ", c " +
           std::to_string(a.c) + ", c0 " + std::to_string(a.c0) + ", g0 " + std::to_string(a.g0) + ", stat " +
           std::to_string(a.stat) + ")";
}

// The failure convention: status 1, the exact text in a full buffer, its truncation in short ones, no
// write outside the buffer, the same status with a null buffer.
void expect_message(const Call &a, const std::string &text) {
    const double x = -1.0;
    for (std::size_t cap : {std::size_t{512}, std::size_t{1}, std::size_t{0}}) {
        guard::Msg m(cap);
        guard::Array<double> v(1);
        guard::Array<urq_double_rec> r(1);
        EXPECT_EQ(urq_double(a.kind, 1, &x, a.model, a.c, a.c0, a.g0, a.stat, nullptr, v.data(), r.data(), m.data(),
                             m.len()),
                  1)
            << show(a);
        EXPECT_TRUE(m.intact() && m.holds_truncation_of(text)) << show(a) << ", msglen " << cap << ": \"" << m.text()
                                                              << "\"";
        EXPECT_TRUE(v.all_untouched() && r.all_untouched() && v.intact() && r.intact()) << show(a);
    }
    EXPECT_EQ(urq_double(a.kind, 1, &x, a.model, a.c, a.c0, a.g0, a.stat, nullptr, nullptr, nullptr, nullptr, 0), 1)
        << show(a);
}

TEST(HostileDoubleStart, Messages) {
    const std::string range =
        "with a fixed start g0 != 0 the programs are checked in case DK for c <= 2, |g0| <= 2 (|g0| <= 1 for c > "
        "0), in case DU for -100 <= c <= 2, |g0| <= 1.5 and (c g0)^2/2 <= 4050, in case DT for -100 <= c <= 2, "
        "|g0| <= 3 and (c g0)^2/2 <= 7200";
    const std::string stat_c =
        "a stationary start (cases SK, SU, ST) requires c <= -1e-4: closer to zero the variance -1/(2c) of the "
        "start is too large for the quadrature";
    expect_message({6, 1, -5, 0, 1, 0}, "kind must be 1 (density), 2 (distribution function F), 3 (1 - F), 4 (log F) or 5 (log(1 - F))");
    expect_message({2, 4, -5, 0, 0, 1}, "the GLS-detrended case (model 4) has the single integral only");
    expect_message({2, 2, -5, 0, 1, 1}, "a fixed start g0 applies to the zero-start cases only");
    expect_message({2, 2, -5, 0, kNaN, 1}, "a fixed start g0 applies to the zero-start cases only");
    expect_message({2, 1, -0.5e-4, 0, 0, 1}, stat_c);
    expect_message({1, 3, kNaN, 0, 0, 1}, stat_c);  // NaN fails "c <= -1e-4" first
    expect_message({2, 1, -551, 0, 0, 1},
                   "c must be at least -550 (the range in which the programs are checked; the moments fail from "
                   "about c = -600, the line integral from about c = -650)");
    expect_message({2, 2, -61, 0, 1.5, 0}, range);
    expect_message({2, 1, 0.5, 0, 1.5, 0}, range);
    expect_message({1, 3, -5, 0, kInf, 0}, "g0 must be a finite real scalar");
    expect_message({1, 1, -5, kNaN, 1, 0}, "c0 must be a finite real scalar");
}

TEST(HostileDoubleStart, NullArraysAndCounts) {
    char msg[512] = {0};
    double x = -1.0, v;
    urq_double_rec r;
    EXPECT_EQ(urq_double(2, 1, nullptr, 1, -5, 0, 1, 0, nullptr, &v, &r, msg, sizeof msg), 1);
    EXPECT_STREQ(msg, "the double integral needs the points, values and records arrays");
    EXPECT_EQ(urq_double(2, 1, &x, 2, -5, 0, 0, 1, nullptr, &v, nullptr, msg, sizeof msg), 1);
    // No points: nothing to do, nothing written, whatever the arrays.
    for (int n : {0, -1, INT_MIN}) {
        guard::Array<double> vv(1);
        guard::Array<urq_double_rec> rr(1);
        EXPECT_EQ(urq_double(2, n, nullptr, 1, -5, 0, 1, 0, nullptr, nullptr, nullptr, nullptr, 0), 0) << n;
        EXPECT_EQ(urq_double(1, n, &x, 3, -5, 0, 0, 1, nullptr, vv.data(), rr.data(), nullptr, 0), 0) << n;
        EXPECT_TRUE(vv.all_untouched() && rr.all_untouched()) << n;
    }
}

TEST(HostileDoubleStart, NonFinitePoints) {
    // NaN stays NaN, −inf gives 0, +inf gives 1 (distribution function) or 0 (density), with a zero
    // record; the finite point between them is computed.
    const double xs[4] = {kNaN, -kInf, -1.0, kInf};
    for (const Call &a : {Call{2, 1, -5, 0, 1, 0}, Call{1, 1, -5, 0, 1, 0}, Call{2, 2, -5, 0, 0, 1}}) {
        guard::Array<double> v(4);
        guard::Array<urq_double_rec> r(4);
        char msg[512] = {0};
        ASSERT_EQ(urq_double(a.kind, 4, xs, a.model, a.c, a.c0, a.g0, a.stat, nullptr, v.data(), r.data(), msg,
                             sizeof msg),
                  0)
            << show(a) << msg;
        EXPECT_TRUE(v.intact() && r.intact()) << show(a);
        EXPECT_TRUE(std::isnan(v[0])) << show(a);
        EXPECT_EQ(v[1], 0.0) << show(a);
        EXPECT_EQ(v[3], a.kind == 2 ? 1.0 : 0.0) << show(a);
        EXPECT_TRUE(std::isfinite(v[2]) && v[2] > 0.0 && v[2] < 1.0) << show(a) << ": " << v[2];
        for (int i : {0, 1, 3})
            EXPECT_TRUE(r[i].err == 0.0 && r[i].status == 0 && r[i].nwarn == 0 && r[i].nbad == 0 && r[i].nsplit == 0)
                << show(a) << " point " << i;
        EXPECT_EQ(r[2].status & 1, 0) << show(a);
    }
}

struct Field {
    const char *name;
    std::function<void(urq_double_opts *)> set;
};

// One absurd field at a time on quick points of each start: the call succeeds and every point gets a
// value and a record; a value that is not finite is flagged (status 2), never reported as accepted.
void absurd_records(const std::vector<Field> &fields) {
    int tried = 0;
    for (const Field &f : fields)
        for (const Call &a : {Call{2, 1, -5, 0, 0, 1}, Call{1, 1, -5, 1, 1, 0}, Call{1, 3, -5, 0, 0, 1},
                              Call{2, 2, -5, 0, 1, 0}, Call{4, 2, -5, 0, 0, 1}, Call{5, 1, -20, 0, 0, 1}}) {
            // One point per call (the second slot must stay untouched); log F and log(1 − F) of the
            // stationary start far enough out for its tail path.
            const double xs[2] = {a.kind == 4 ? -8.0 : a.kind == 5 ? 6.0 : -1.5, 0.5};
            // A fixed start of models 2–3 costs a second or two per point at the defaults: there only the
            // fields that end the computation at once, and the order of its numerator law.
            const std::string fn = f.name;
            if (a.model != 1 && !a.stat && fn.rfind("npkap", 0) != 0 && fn != "ninner INT_MAX" && fn != "width 0" &&
                fn != "logcut NaN")
                continue;
            urq_double_opts o;
            urq_double_defaults(&o);
            f.set(&o);
            const int n = 1;
            guard::Array<double> v(2);
            guard::Array<urq_double_rec> r(2);
            guard::Msg m(512);
            ++tried;
            const std::string what = show(a) + ", " + f.name;
            ASSERT_EQ(urq_double(a.kind, n, xs, a.model, a.c, a.c0, a.g0, a.stat, &o, v.data(), r.data(), m.data(),
                                 m.len()),
                      0)
                << what << ": " << m.text();
            EXPECT_TRUE(v.intact() && r.intact() && m.untouched()) << what;
            EXPECT_TRUE(v.untouched(1) && r.untouched(1)) << what << ": wrote beyond npoints";
            for (int i = 0; i < n; ++i) {
                EXPECT_FALSE(v.untouched(static_cast<std::size_t>(i)) || r.untouched(static_cast<std::size_t>(i)))
                    << what << " point " << i;
                if (!std::isfinite(v[static_cast<std::size_t>(i)])) {
                    EXPECT_TRUE(r[static_cast<std::size_t>(i)].status & 2) << what << " point " << i;
                }
            }
        }
    std::printf("urq_double, start paths: %d absurd option records tried\n", tried);
}

TEST(HostileDoubleStart, AbsurdOptionRecords) {
    absurd_records({
        {"order INT_MIN", [](urq_double_opts *o) { o->order = INT_MIN; }},
        {"order INT_MAX", [](urq_double_opts *o) { o->order = INT_MAX; }},
        {"order 1", [](urq_double_opts *o) { o->order = 1; }},
        {"ninner INT_MIN", [](urq_double_opts *o) { o->ninner = INT_MIN; }},
        {"ninner 0", [](urq_double_opts *o) { o->ninner = 0; }},
        {"ninner 1", [](urq_double_opts *o) { o->ninner = 1; }},
        {"ninner 3", [](urq_double_opts *o) { o->ninner = 3; }},
        {"ninner INT_MAX", [](urq_double_opts *o) { o->ninner = INT_MAX; }},
        {"npkap 0", [](urq_double_opts *o) { o->npkap = 0; }},
        {"npkap INT_MAX", [](urq_double_opts *o) { o->npkap = INT_MAX; }},
        {"maxdepth INT_MIN", [](urq_double_opts *o) { o->maxdepth = INT_MIN; }},
        {"maxdepth INT_MAX", [](urq_double_opts *o) { o->maxdepth = INT_MAX; }},
        {"width NaN", [](urq_double_opts *o) { o->width = kNaN; }},
        {"width 0", [](urq_double_opts *o) { o->width = 0.0; }},
        {"width 1e300", [](urq_double_opts *o) { o->width = 1e300; }},
        {"qtol NaN", [](urq_double_opts *o) { o->qtol = kNaN; }},
        {"flagtol NaN", [](urq_double_opts *o) { o->flagtol = kNaN; }},
        {"logcut NaN", [](urq_double_opts *o) { o->logcut = kNaN; }},
        {"logcut 1e300", [](urq_double_opts *o) { o->logcut = 1e300; }},
        {"logpad -1e300", [](urq_double_opts *o) { o->logpad = -1e300; }},
        {"logpad 1e300", [](urq_double_opts *o) { o->logpad = 1e300; }},
        {"cutoff -1", [](urq_double_opts *o) { o->cutoff = -1.0; }},
        {"cutoff 0", [](urq_double_opts *o) { o->cutoff = 0.0; }},
        {"emin NaN", [](urq_double_opts *o) { o->emin = kNaN; }},
        {"emin -inf", [](urq_double_opts *o) { o->emin = -kInf; }},
        {"decay 0", [](urq_double_opts *o) { o->decay = 0.0; }},
        {"decay inf", [](urq_double_opts *o) { o->decay = kInf; }},
        {"decay 1e-300", [](urq_double_opts *o) { o->decay = 1e-300; }},
        {"verified INT_MIN", [](urq_double_opts *o) { o->verified = INT_MIN; }},
    });
}

// A tolerance no segment can meet halves every segment to the depth limit, and a huge contour width
// makes every contour fail its test: bounded, but tens of seconds.
TEST(HostileDoubleStartSweep, SlowAbsurdOptionRecords) {
    absurd_records({{"qtol -1", [](urq_double_opts *o) { o->qtol = -1.0; }},
                    {"emin 1e300", [](urq_double_opts *o) { o->emin = 1e300; }}});
}

}  // namespace
