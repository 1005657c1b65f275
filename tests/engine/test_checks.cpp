// The argument checks as a table: arguments -> status and exact message, including the inclusive
// boundaries, the order in which non-finite arguments are reported, and the snprintf-style truncation.
#include "core/failure.h"
#include "core/request.h"
#include "urquel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const std::string kModel =
    "model must be 1, 2, 3 or 4 (no deterministic terms, intercept, intercept and trend, GLS-detrended "
    "trend)";
const std::string kGlsStat = "the GLS-detrended case (model 4) has a zero start only";
const std::string kGlsStart = "a fixed start g0 applies to models 1, 2 and 3 only";
const std::string kC = "c must be a finite real scalar";
const std::string kC0 = "c0 must be a finite real scalar";
const std::string kG0 = "g0 must be a finite real scalar";
const std::string kStatNear =
    "a stationary start (cases SK, SU, ST) requires c <= -1e-4: closer to zero the variance -1/(2c) of the "
    "start is too large for the quadrature";
const std::string kStatStart = "g0 (a fixed start) applies to cases DK, DU, DT only";
const std::string kFar =
    "c must be at least -550 (the range in which the programs are checked; the moments fail from about "
    "c = -600, the line integral from about c = -650)";
const std::string kRange =
    "with a fixed start g0 != 0 the programs are checked in case DK for c <= 2, |g0| <= 2 (|g0| <= 1 for "
    "c > 0), in case DU for -100 <= c <= 2, |g0| <= 1.5 and (c g0)^2/2 <= 4050, in case DT for "
    "-100 <= c <= 2, |g0| <= 3 and (c g0)^2/2 <= 7200";
const std::string kOk = "";

struct ArgCase {
    int model;
    double c, c0, g0;
    int stat;
    std::string expected;  // empty: success
};

const ArgCase kArgCases[] = {
    // model range comes first whatever else is wrong
    {0, kNaN, kNaN, kNaN, 1, kModel},
    {5, 0, 0, 0, 0, kModel},
    {-1, 0, 0, 0, 0, kModel},
    // GLS: stationary reported before the start, a NaN g0 counts as nonzero and precedes finiteness
    {4, 0, 0, 1, 1, kGlsStat},
    {4, 0, 0, kNaN, 0, kGlsStart},
    {4, 0, 0, 0.5, 0, kGlsStart},
    {4, -13.5, 0, 0, 0, kOk},
    // finiteness in the order c, c0, g0
    {1, kNaN, kNaN, kNaN, 0, kC},
    {1, kInf, 0, 0, 0, kC},
    {1, -kInf, 0, 0, 0, kC},
    {2, 0, kNaN, kInf, 0, kC0},
    {2, 0, -kInf, 0, 0, kC0},
    {3, 0, 0, kNaN, 0, kG0},
    {3, 0, 0, -kInf, 1, kG0},
    // stationary start: c <= -1e-4 first, then g0, then -550
    {1, -1e-4, 0, 0, 1, kOk},
    {1, -0.99e-4, 0, 0, 1, kStatNear},
    {2, 0, 0, 0, 1, kStatNear},
    {2, -551, 0, 1, 1, kStatStart},
    {1, -1, 0, 0.5, 1, kStatStart},
    {3, -550, 0, 0, 1, kOk},
    {3, -551, 0, 0, 1, kFar},
    {1, -1, 0, 0, 0x100, kOk},  // only the low byte of stat counts: 0x100 is a fixed start
    // fixed start, -550 bound
    {1, -550, 0, 0, 0, kOk},
    {1, -551, 0, 0, 0, kFar},
    {2, -551, 3, 0.1, 0, kFar},
    {1, 100, 0, 0, 0, kOk},  // zero start: no upper bound on c here
    {1, 20, 1, 0, 0, kOk},  // the moments hold there: the distribution's range is checked apart
    // DK fixed start
    {1, 0, 0, 2, 0, kOk},
    {1, 0, 0, -2, 0, kOk},
    {1, 0, 0, 2.001, 0, kRange},
    {1, 0.5, 0, 2, 0, kRange},
    {1, 0.5, 0, 1, 0, kOk},
    {1, 2, 0, 1, 0, kOk},
    {1, 2.5, 0, 0.1, 0, kRange},
    {1, -550, 0, 2, 0, kOk},
    // DU: q = (c g0)^2/2 <= 4050
    {2, -60, 0, 1.5, 0, kOk},
    {2, -61, 0, 1.5, 0, kRange},
    {2, -100, 0, 0.9, 0, kOk},
    {2, -100.5, 0, 0.1, 0, kRange},
    {2, 2, 0, 1.5, 0, kOk},
    {2, 2.01, 0, 1.5, 0, kRange},
    {2, 0, 0, 1.51, 0, kRange},
    // DT: q <= 7200 (c = -100, g0 = 1.2 is the boundary)
    {3, -100, 0, 1.2, 0, kOk},
    {3, -100, 0, 1.21, 0, kRange},
    {3, -10, 0, 3, 0, kOk},
    {3, -10, 0, 3.01, 0, kRange},
    {3, 2, 5, -3, 0, kOk},
};

TEST(CheckArgs, TableOfCases) {
    for (const ArgCase &k : kArgCases) {
        char msg[512];
        std::memset(msg, 'x', sizeof msg);
        msg[sizeof msg - 1] = '\0';
        const std::string before(msg);
        const int st = urq_check_args(k.model, k.c, k.c0, k.g0, k.stat, msg, sizeof msg);
        SCOPED_TRACE("model " + std::to_string(k.model) + " c " + std::to_string(k.c) + " c0 " +
                     std::to_string(k.c0) + " g0 " + std::to_string(k.g0) + " stat " +
                     std::to_string(k.stat));
        if (k.expected.empty()) {
            EXPECT_EQ(st, 0);
            EXPECT_EQ(std::string(msg), before) << "success must leave the buffer untouched";
        } else {
            EXPECT_EQ(st, 1);
            EXPECT_EQ(std::string(msg), k.expected);
        }
    }
}

struct MethodCase {
    int model;
    double g0;
    int stat, method;
    std::string expected;
};

const std::string kMethod =
    "method must be 0 (automatic), 1 (single integral), 2 (double integral) or 3 (contour integral)";
const std::string kGlsSingle = "the GLS-detrended case (model 4) has the single integral only";
const std::string kContour = "method 3 (the contour integral) applies to a fixed start g0 != 0 in cases DU, DT";

const MethodCase kMethodCases[] = {
    {1, 0, 0, -1, kMethod}, {1, 0, 0, 4, kMethod},  {4, 0, 0, 2, kGlsSingle}, {4, 0, 0, 1, kOk},
    {4, 0, 0, 0, kOk},      {4, 0, 0, 3, kContour}, {1, 0.5, 0, 3, kContour}, {2, 0.5, 1, 3, kContour},
    {2, 0, 0, 3, kContour}, {2, 0.5, 0, 3, kOk},    {3, -1, 0, 3, kOk},       {3, 0, 1, 2, kOk},
    {1, 0, 0, 2, kOk},      {2, kNaN, 0, 3, kOk},  // NaN g0 counts as nonzero
};

TEST(CheckMethod, TableOfCases) {
    for (const MethodCase &k : kMethodCases) {
        char msg[512] = {0};
        const int st = urq_check_method(k.model, k.g0, k.stat, k.method, msg, sizeof msg);
        SCOPED_TRACE("model " + std::to_string(k.model) + " method " + std::to_string(k.method));
        EXPECT_EQ(st, k.expected.empty() ? 0 : 1);
        EXPECT_EQ(std::string(msg), k.expected);
    }
}

// snprintf semantics: truncated to msglen - 1 characters and terminated; msglen 0 writes nothing but the
// status is still 1; a null buffer with msglen 0 is allowed.
TEST(FailureConvention, Truncation) {
    char msg[16];
    std::memset(msg, '#', sizeof msg);
    EXPECT_EQ(urq_check_args(9, 0, 0, 0, 0, msg, 8), 1);
    EXPECT_EQ(std::string(msg), kModel.substr(0, 7));
    EXPECT_EQ(msg[8], '#') << "nothing written past msglen";

    std::memset(msg, '#', sizeof msg);
    EXPECT_EQ(urq_check_args(9, 0, 0, 0, 0, msg, 1), 1);
    EXPECT_EQ(msg[0], '\0');
    EXPECT_EQ(msg[1], '#');

    std::memset(msg, '#', sizeof msg);
    EXPECT_EQ(urq_check_args(9, 0, 0, 0, 0, msg, 0), 1);
    EXPECT_EQ(msg[0], '#');
    EXPECT_EQ(urq_check_args(9, 0, 0, 0, 0, nullptr, 0), 1);
}

TEST(FailureConvention, FormattedMessage) {
    char msg[32];
    EXPECT_EQ(urq_failf(msg, sizeof msg, "bound %g exceeded", 2.5), 1);
    EXPECT_STREQ(msg, "bound 2.5 exceeded");
    // a text with a percent sign is written as it stands
    EXPECT_EQ(urq_fail(msg, sizeof msg, "100% sure"), 1);
    EXPECT_STREQ(msg, "100% sure");
}

TEST(Options, Defaults) {
    urq_single_opts s;
    std::memset(&s, 0xff, sizeof s);
    urq_single_defaults(&s);
    EXPECT_EQ(s.tau, 0.0);
    EXPECT_EQ(s.dstep, 0.075);
    EXPECT_EQ(s.npanel, 20);
    EXPECT_EQ(s.nodefac, 1);
    EXPECT_EQ(s.nsub, 1);
    EXPECT_EQ(s.hstep, 0.0);
    EXPECT_EQ(s.general, 0);

    urq_double_opts d;
    std::memset(&d, 0xff, sizeof d);
    urq_double_defaults(&d);
    EXPECT_EQ(d.order, 0);
    EXPECT_EQ(d.ninner, 96);
    EXPECT_EQ(d.npkap, 96);
    EXPECT_EQ(d.maxdepth, 12);
    EXPECT_EQ(d.width, 2.0);
    EXPECT_EQ(d.qtol, 1e-12);
    EXPECT_EQ(d.step, 0.1);
    EXPECT_EQ(d.flagtol, 1e-10);
    EXPECT_EQ(d.logcut, 8.0);
    EXPECT_EQ(d.logpad, 6.0);
    EXPECT_EQ(d.cutoff, 0.003);
    EXPECT_EQ(d.emin, 4.5);
    EXPECT_EQ(d.decay, 41.5);
    EXPECT_EQ(d.verified, 0);

    EXPECT_EQ(URQ_FILONW, 300.0);
    EXPECT_EQ(URQ_NLNC, 40);
    EXPECT_EQ(URQ_NCG_LIBM, 0);
}

}  // namespace
