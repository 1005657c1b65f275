// URQ_NTHREADS is read once, at the first use of the worker count; values that atoi does not read as a
// positive integer are ignored in favour of the processor count. Each case runs in a fresh process (the
// worker count is process-wide), here through death-test style forking with exit codes.
#include "urquel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

int processors() {
    const unsigned hc = std::thread::hardware_concurrency();
    return hc > 0 ? static_cast<int>(hc) : 1;
}

// Exits with the worker count seen in a process whose environment holds value (null: unset).
void report_workers(const char *value) {
    if (value != nullptr) setenv("URQ_NTHREADS", value, 1);
    else unsetenv("URQ_NTHREADS");
    const int w = urq_nworkers();
    setenv("URQ_NTHREADS", "9", 1);  // read once: a later change has no effect
    std::exit(urq_nworkers() == w ? w : 255);
}

struct EnvCase {
    const char *value;
    int expected;  // 0: the processor count
};

TEST(NthreadsEnv, TableOfCases) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const EnvCase cases[] = {{"3", 3}, {"0", 0}, {"-2", 0}, {"abc", 0}, {"", 0}, {nullptr, 0}, {"5x", 5}};
    for (const EnvCase &k : cases) {
        const int want = k.expected > 0 ? k.expected : processors();
        if (want > 254) GTEST_SKIP() << "processor count does not fit an exit code";
        EXPECT_EXIT(report_workers(k.value), ::testing::ExitedWithCode(want), "")
            << "URQ_NTHREADS=" << (k.value ? k.value : "(unset)");
    }
}

}  // namespace
