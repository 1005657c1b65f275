// The worker count at first use: one per processor of the CPU affinity mask, within OMP_THREAD_LIMIT, or
// URQ_NTHREADS when it is a decimal number of at least 1 (other values are ignored), capped at four per
// processor; urq_set_nworkers sets what it is asked. Each case runs in a fresh
// process (the worker count is process-wide), here through death-test style re-execution with exit codes.
#include "urquel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

// The processors of this process's affinity mask (std::thread's count where there is none).
int processors() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
    const unsigned hc = std::thread::hardware_concurrency();
    return hc > 0 ? static_cast<int>(hc) : 1;
}

void set_or_unset(const char *name, const char *value) {
    if (value != nullptr) setenv(name, value, 1);
    else unsetenv(name);
}

// Exits with the worker count seen in a process whose environment holds the values (null: unset), after
// a request of `set` workers when set > 0 (exit code: the count after it).
void report_workers(const char *nthreads, const char *omp, int set) {
    set_or_unset("URQ_NTHREADS", nthreads);
    set_or_unset("OMP_THREAD_LIMIT", omp);
    const int w = urq_nworkers();
    setenv("URQ_NTHREADS", "9", 1);  // read once: a later change has no effect
    if (urq_nworkers() != w) std::exit(255);
    if (set > 0) {
        urq_set_nworkers(set);
        std::exit(urq_nworkers());
    }
    std::exit(w);
}

struct EnvCase {
    const char *nthreads;
    const char *omp;
    int set;      // > 0: then urq_set_nworkers(set)
    int expected; // 0: the processor count; -1: the cap, four per processor; -2: min(processors, 2)
};

TEST(NthreadsEnv, TableOfCases) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int p = processors();
    const EnvCase cases[] = {
        {"3", nullptr, 0, 3},        {"0", nullptr, 0, 0},      {"-2", nullptr, 0, 0},
        {"abc", nullptr, 0, 0},      {"", nullptr, 0, 0},       {nullptr, nullptr, 0, 0},
        {"5x", nullptr, 0, 0},       {" 4", nullptr, 0, 0},     {"100000", nullptr, 0, -1},
        {"99999999999999999999", nullptr, 0, -1},
        {nullptr, "2", 0, -2},       {nullptr, "0", 0, 0},      {nullptr, "junk", 0, 0},
        {"3", "1", 0, 3},            // an explicit count is not held to the default's limit
        {"100000", nullptr, 2, 2}};
    for (const EnvCase &k : cases) {
        const int want = k.expected == -1 ? 4 * p : k.expected == -2 ? (p < 2 ? p : 2)
                         : k.expected > 0 ? k.expected : p;
        if (want > 254) GTEST_SKIP() << "the worker count does not fit an exit code";
        EXPECT_EXIT(report_workers(k.nthreads, k.omp, k.set), ::testing::ExitedWithCode(want), "")
            << "URQ_NTHREADS=" << (k.nthreads ? k.nthreads : "(unset)")
            << " OMP_THREAD_LIMIT=" << (k.omp ? k.omp : "(unset)") << " set " << k.set;
    }
}

#if defined(__linux__)
// Exits with the default worker count after the process is restricted to the first `keep` processors of
// its mask.
void report_under_affinity(int keep) {
    unsetenv("URQ_NTHREADS");
    unsetenv("OMP_THREAD_LIMIT");
    cpu_set_t set, fewer;
    CPU_ZERO(&fewer);
    if (sched_getaffinity(0, sizeof set, &set) != 0) std::exit(254);
    int kept = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && kept < keep; ++cpu)
        if (CPU_ISSET(cpu, &set)) {
            CPU_SET(cpu, &fewer);
            ++kept;
        }
    if (sched_setaffinity(0, sizeof fewer, &fewer) != 0) std::exit(254);
    std::exit(urq_nworkers());
}

TEST(NthreadsEnv, DefaultFollowsTheAffinityMask) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (processors() < 2) GTEST_SKIP() << "one processor: no smaller mask";
    EXPECT_EXIT(report_under_affinity(1), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(report_under_affinity(2), ::testing::ExitedWithCode(2), "");
}
#endif

}  // namespace
