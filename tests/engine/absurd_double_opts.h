// Absurd urq_double_opts records shared by the hostile-input tests of the double-integral entry points: one
// field at a time set to a value that is out of range, non-finite or extreme, and whether the record can
// make a finite set of outer segments and contours at all (width outside [1e-3, 1e3], an outer range that
// is not finite or needs over 1e5 segments, ninner outside 1..65536: unusable, NaN with status 2).
#ifndef URQ_TESTS_ABSURD_DOUBLE_OPTS_H
#define URQ_TESTS_ABSURD_DOUBLE_OPTS_H

#include "urquel.h"

#include <climits>
#include <functional>
#include <limits>
#include <vector>

namespace hostile {

struct OptsRow {
    const char *name;
    std::function<void(urq_double_opts &)> edit;
    bool unusable;
};

inline std::vector<OptsRow> absurd_double_opts() {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    return {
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
}

}  // namespace hostile

#endif
