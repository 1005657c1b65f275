// The automatic method rule and the accuracy warnings, as tables of cases.
#include "urquel.h"
#include "front/front.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <thread>

namespace {

// As g0, NaN counts as nonzero and so as a fixed start; as c0 it fails every sign test, so no
// warning that depends on the sign of c0 applies.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rows are filled by position, so swapping two double fields would still compile and silently
// change the cases. The expected value is 1 for the single, 2 for the double and 3 for the contour
// integral.
struct RuleCase {
    int model;
    double c, c0, g0;
    int stat;
    double x;
    int expected;
};

const RuleCase kRules[] = {
    // fixed start g0 != 0 in DU/DT: contour near and below the unit root, double integral above it
    {2, 1.2, 4, 0.5, 0, -1, 3},  {2, 1.6, 4, 0.5, 0, -1, 2},   {3, 1.6, 4, 0.5, 0, -1, 3},
    {2, 1.0, -1, 0.5, 0, -1, 3}, {2, 1.01, -1, 0.5, 0, -1, 1}, {3, 2, 0, 1, 0, 1, 3},
    {2, 1.6, 3, 0.5, 0, -1, 3},  {2, -5, 0, kNaN, 0, 0, 3},    {1, -5, 0, 1, 0, 0, 1},
    // far below the unit root the contour too, of two levels (TwoContourLevels below)
    {3, -20, 0, 2, 0, -7, 3},    {2, -15, 2, 0.5, 0, -4, 3},   {3, -20, 0, -2, 0, -7, 3},
    // zero start
    {4, -13.5, 1, 0, 0, -1, 1},  {3, -10, 0, 0, 0, -1, 1},     {1, -10, 0, 0, 1, -1, 1},
    {1, -10, 1, 0, 1, -1, 2},    {1, -50, 1, 0, 1, -1, 2},     {1, -50.5, 1, 0, 1, -1, 1},
    {1, -0.5, 1, 0, 1, -1, 2},   {1, -0.4, 1, 0, 1, -1, 1},    {2, -10, 1, 0, 1, -1, 1},
    {1, -101, -1, 0, 0, -1, 1},  {1, -10, -1, 0, 0, -1, 2},    {1, -3, -1, 0, 0, -1, 1},
    {1, -10, 1, 0, 0, -1, 1},    {2, -10, -1, 0, 0, -1, 2},    {3, -10, 1, 0, 0, -1, 1},
    {2, 0, 1, 0, 0, -0.5, 2},    {2, 0, 1, 0, 0, 0.0, 1},      {3, 5, 2, 0, 0, 1, 1},
    // beyond c = 5 with c0 != 0 the double integral, but at the double zero
    {1, 5, -1, 0, 0, 1, 1},      {1, 5.5, -1, 0, 0, 1, 2},     {2, 6, 2, 0, 0, 1, 2},
    {1, 10, 2, 0, 0, -2, 1},
    // the double zero x = −√(2·c0) of models 2 and 3 (c0 > 0, c >= 0) goes to the single integral, to 1e-12
    {2, 0, 2, 0, 0, -2, 1},      {3, 1, 2, 0, 0, -2.0 * (1 + 5e-13), 1}, {3, 0, 2, 0, 0, -2.0 * (1 + 2e-12), 2},
    {2, 0, 0.5, 0, 0, -1, 1},    {2, -1, 2, 0, 0, -2, 1},
};

TEST(AutoMethod, TableOfCases) {
    for (const RuleCase &k : kRules)
        EXPECT_EQ(urq_automethod(k.model, k.c, k.c0, k.g0, k.stat, k.x), k.expected)
            << "model " << k.model << " c " << k.c << " c0 " << k.c0 << " g0 " << k.g0 << " stat "
            << k.stat << " x " << k.x;
}

// Must stay defined above kWarnings, whose rows use it during start-up: objects at namespace scope
// in one file are initialised in order of definition.
const std::string kHint = "; verified = true checks each value";
// For example, dbl("DT", "c < -100") begins "DT, c < -100: the conditional integral" and ends with
// kHint.
std::string dbl(const char *name, const char *reason) {
    return std::string(name) + ", " + reason +
           ": the conditional integral by one evaluation may be off by more than 1e-5" + kHint;
}

struct WarnCase {
    int model;
    double c, c0, g0;
    int stat, method;
    std::string expected;  // empty: no warning
};

const WarnCase kWarnings[] = {
    {1, -10, 1, 0, 0, 1, ""},  // the single integral never warns
    {1, -10, 1, 0, 0, 0, ""},  // automatic rule at x = -1 takes the single integral
    {1, -10, 1, 0, 0, 2, dbl("DK", "c0 > 0 below the unit root")},
    {1, 0, 1, 0, 0, 2, dbl("DK", "case DK with c0 != 0 near or above the unit root (c > -5)")},
    {1, -4, -1, 0, 0, 2, dbl("DK", "case DK with c0 != 0 near or above the unit root (c > -5)")},
    {1, -101, -1, 0, 0, 2, dbl("DK", "c < -100")},
    {1, -50, -1, 0, 0, 2, ""},
    {1, -21, 0, 1, 0, 2, dbl("DK", "fixed start far from the unit root (c < -20)")},
    {1, -0.3, 0, 0, 1, 2, dbl("SK", "case SK near the unit root (c > -0.5)")},
    {1, -51, 0, 0, 1, 2, dbl("SK", "a stationary start with c < -50")},
    {1, -21, 0, kNaN, 1, 2, dbl("SK", "fixed start far from the unit root (c < -20)")},
    {2, -51, 0, 0, 1, 2, dbl("SU", "a stationary start with c < -50")},
    {3, -31, 0, 1, 1, 2, dbl("ST", "fixed start far from the unit root (c < -30)")},
    {3, -10, 0, 0, 1, 2, ""},
    {2, -31, 0, 1, 0, 2, dbl("DU", "fixed start far from the unit root (c < -30)")},
    {3, -101, 0, 0, 0, 2, dbl("DT", "c < -100")},
    {4, -10, 1, 0, 0, 2, dbl("DG", "c0 > 0 below the unit root")},
    {2, 1.6, 4, 0.5, 0, 0, ""},  // automatic: double integral, g0 != 0 and c >= -30
    {2, 1.6, 4, 0.5, 0, 3,
     "DU, fixed start, c0 > 3 at c > 1.5: the contour integral by one evaluation fails (the automatic "
     "method takes the conditional integral there)" + kHint},
    {3, 1.6, 4, 0.5, 0, 3, ""},
    // c0 > 0 far from the unit root: the driver runs two contour levels there, which flag themselves
    {2, -16, 1, 0.5, 0, 3, ""},
    {2, -16, 1, 0.5, 0, 0, ""},
    {1, -16, 1, 0.5, 0, 3,
     "DK, fixed start, c0 > 0 far from the unit root (c < -15): the contour integral by one evaluation may "
     "be off by up to about 1e-5" + kHint},
    {3, 1.5, -1, 0.5, 0, 3,
     "DT, fixed start, c0 < 0 at c > 1: the contour integral by one evaluation fails in the far upper tail" +
         kHint},
    {3, 1.5, kNaN, 0.5, 0, 3, ""},
    {3, 0.5, -1, 0.5, 0, 3, ""},
};

// Where the contour method runs in two levels in plain mode: DU and DT with a fixed start, −c·g0² > 30 or
// c0 > 0 from c = −15 on (the boundaries measured in automethod.cpp); never a zero or stationary start,
// model 1 or 4, or above c = 1.
struct LevelCase {
    int model;
    double c, c0, g0;
    int stat;
    bool two;
};

const LevelCase kLevels[] = {
    {3, -20, 0, 2, 0, true},     {2, -15, 0, 1.5, 0, true},   {2, -30, 0, 1, 0, false},
    {3, -7.5, -1, 2, 0, false},  {3, -7.6, -1, 2, 0, true},   {2, -100, -1, 0.5, 0, false},
    {2, -15, 2, 0.5, 0, true},   {3, -14.9, 2, 0.5, 0, false}, {2, -50, 0.5, 0.5, 0, true},
    {3, -20, 0, -2, 0, true},    {2, -20, kNaN, 0.5, 0, false}, {3, -20, 2, kNaN, 0, true},
    {3, -20, 0, 2, 1, false},    {1, -20, 0, 2, 0, false},    {4, -20, 0, 2, 0, false},
    {2, -20, 0, 0, 0, false},    {2, 1.5, 2, 5, 0, false},
};

TEST(AutoMethod, TwoContourLevels) {
    for (const LevelCase &k : kLevels)
        EXPECT_EQ(urq::contour_by_two_levels(k.model, k.c, k.c0, k.g0, k.stat), k.two)
            << "model " << k.model << " c " << k.c << " c0 " << k.c0 << " g0 " << k.g0 << " stat " << k.stat;
}

TEST(Brittle, TableOfCases) {
    for (const WarnCase &k : kWarnings) {
        // A null result means no warning. The text lives in a buffer belonging to the thread, so
        // each row is checked before the next call.
        const char *w = urq_brittle(2, k.model, k.c, k.c0, k.g0, k.stat, k.method);
        SCOPED_TRACE("model " + std::to_string(k.model) + " c " + std::to_string(k.c) + " method " +
                     std::to_string(k.method));
        if (k.expected.empty()) EXPECT_EQ(w, nullptr) << w;
        else {
            // Building a std::string from null is undefined, so this must stop the test first.
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(std::string(w), k.expected);
            EXPECT_LT(std::strlen(w), 320u);
        }
    }
}

// The buffer is per thread: a warning obtained on one thread survives a call on another.
TEST(Brittle, PerThreadBuffer) {
    const char *mine = urq_brittle(1, 1, -10, 1, 0, 0, 2);
    ASSERT_NE(mine, nullptr);
    // The copy is needed because comparing the pointer with itself would not reveal an overwritten
    // buffer.
    const std::string before(mine);
    // This case gives a different text (DT, c < -100), so a shared buffer would show up. The join
    // makes sure the call has finished before mine is read again.
    std::thread other([] { (void)urq_brittle(1, 3, -101, 0, 0, 0, 2); });
    other.join();
    EXPECT_EQ(std::string(mine), before);
}

}  // namespace
