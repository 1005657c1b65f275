// The parallel loop runs every index exactly once, whatever n and the worker count; the worker count
// follows URQ_NTHREADS (read once) and urq_set_nworkers.
#include "parallel/parallel.h"
#include "urquel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Hits {
    std::vector<std::atomic<int>> count;
    explicit Hits(int n) : count(static_cast<size_t>(n)) {}
};

void mark(int i, void *ctx) { static_cast<Hits *>(ctx)->count[static_cast<size_t>(i)].fetch_add(1); }

TEST(Parfor, EveryIndexExactlyOnce) {
    for (int w : {1, 4, 16}) {
        urq_set_nworkers(w);
        for (int n : {0, 1, 2, 3, 1000, 1001}) {
            Hits h(n);
            urq_parfor(n, mark, &h);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(h.count[static_cast<size_t>(i)].load(), 1) << "w " << w << " n " << n << " i " << i;
        }
    }
}

TEST(Parfor, NonPositiveCountRunsNothing) {
    urq_set_nworkers(4);
    int calls = 0;
    urq_parfor(-5, [](int, void *c) { ++*static_cast<int *>(c); }, &calls);
    urq_parfor(0, [](int, void *c) { ++*static_cast<int *>(c); }, &calls);
    EXPECT_EQ(calls, 0);
}

// n = 1 runs on the calling thread even with many workers; so does everything with one worker, in order.
struct Order {
    std::thread::id caller;
    std::vector<int> seen;
    bool other_thread = false;
};

TEST(Parfor, SerialPathsRunOnCaller) {
    Order o;
    o.caller = std::this_thread::get_id();
    auto body = [](int i, void *c) {
        Order *p = static_cast<Order *>(c);
        if (std::this_thread::get_id() != p->caller) p->other_thread = true;
        p->seen.push_back(i);
    };
    urq_set_nworkers(16);
    urq_parfor(1, body, &o);
    urq_set_nworkers(1);
    urq_parfor(5, body, &o);
    EXPECT_FALSE(o.other_thread);
    EXPECT_EQ(o.seen, (std::vector<int>{0, 0, 1, 2, 3, 4}));
}

// Indices are claimed in pairs, so at most min(w, ⌈n/2⌉) distinct threads (the caller among them) run the
// bodies. Each body sleeps briefly so that every started thread gets the chance to claim work.
TEST(Parfor, ThreadsBoundedByWorkersAndPairs) {
    struct Row {
        int w, n;
    };
    const int saved = urq_nworkers();
    for (const Row &r : {Row{4, 3}, Row{4, 1000}, Row{2, 7}, Row{16, 5}, Row{3, 2}}) {
        urq_set_nworkers(r.w);
        std::vector<std::thread::id> ids(static_cast<size_t>(r.n));
        urq_parfor(r.n, [](int i, void *c) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            static_cast<std::vector<std::thread::id> *>(c)->at(static_cast<size_t>(i)) = std::this_thread::get_id();
        }, &ids);
        std::set<std::thread::id> distinct;
        for (const auto &id : ids) {
            EXPECT_NE(id, std::thread::id()) << "w " << r.w << " n " << r.n;
            distinct.insert(id);
        }
        EXPECT_LE(static_cast<int>(distinct.size()), std::min(r.w, (r.n + 1) / 2)) << "w " << r.w << " n " << r.n;
    }
    urq_set_nworkers(saved);
}

// The loop, its step and the dependent loop: every index of both loops exactly once, the step once, after
// every body of the first loop (it sees all their marks) and before every body of the second (each sees
// the step's size); sizes 0 and 1 of either loop, and more workers than bodies.
struct TwoLoops {
    explicit TwoLoops(int n, int m) : first(n), second(m), m(m) {}
    Hits first, second;
    int m;
    std::atomic<int> steps{0};
    std::atomic<int> early_step{0};  // the step found a body of the first loop not yet run
    std::atomic<int> early_body{0};  // a body of the second loop ran before the step
    int published = -1;              // written by the step alone, read by the second loop's bodies
};

TEST(ParforThen, EveryIndexOnceAndTheStepBetween) {
    const int saved = urq_nworkers();
    for (int w : {1, 4, 16}) {
        urq_set_nworkers(w);
        for (int n : {0, 1, 2, 3, 1001}) {
            for (int m : {0, 1, 7, 1000}) {
                TwoLoops t(n, m);
                auto first = [&](int i) {
                    // a few slow bodies keep the first loop open after its last claim
                    if (i % 97 == 1) std::this_thread::sleep_for(std::chrono::microseconds(300));
                    mark(i, &t.first);
                };
                auto step = [&]() {
                    for (auto &c : t.first.count)
                        if (c.load() != 1) t.early_step.fetch_add(1);
                    t.steps.fetch_add(1);
                    t.published = t.m;
                    return t.m;
                };
                auto second = [&](int j) {
                    if (t.published != t.m) t.early_body.fetch_add(1);
                    mark(j, &t.second);
                };
                urq::parfor_then(n, first, step, second);
                const std::string at = "w " + std::to_string(w) + " n " + std::to_string(n) + " m " + std::to_string(m);
                EXPECT_EQ(t.steps.load(), 1) << at;
                EXPECT_EQ(t.early_step.load(), 0) << at;
                EXPECT_EQ(t.early_body.load(), 0) << at;
                for (int i = 0; i < n; ++i) ASSERT_EQ(t.first.count[static_cast<size_t>(i)].load(), 1) << at << " i " << i;
                for (int j = 0; j < m; ++j) ASSERT_EQ(t.second.count[static_cast<size_t>(j)].load(), 1) << at << " j " << j;
            }
        }
    }
    urq_set_nworkers(saved);
}

// With one worker both loops and the step run on the caller, in order; a negative size from the step runs
// no second loop.
TEST(ParforThen, SerialOnCallerInOrder) {
    const int saved = urq_nworkers();
    urq_set_nworkers(1);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<int> seen;
    bool other_thread = false;
    auto note = [&](int v) {
        if (std::this_thread::get_id() != caller) other_thread = true;
        seen.push_back(v);
    };
    auto first = [&](int i) { note(i); };
    auto step = [&]() {
        note(-1);
        return 3;
    };
    auto second = [&](int j) { note(100 + j); };
    urq::parfor_then(2, first, step, second);
    auto none = [&]() { return -5; };
    urq::parfor_then(1, first, none, second);
    EXPECT_FALSE(other_thread);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, -1, 100, 101, 102, 0}));
    urq_set_nworkers(saved);
}

TEST(Workers, SetNonPositiveGivesOne) {
    urq_set_nworkers(0);
    EXPECT_EQ(urq_nworkers(), 1);
    urq_set_nworkers(-3);
    EXPECT_EQ(urq_nworkers(), 1);
    urq_set_nworkers(7);
    EXPECT_EQ(urq_nworkers(), 7);
}

TEST(Clock, Monotonic) {
    const double a = urq_wtime();
    const double b = urq_wtime();
    EXPECT_LE(a, b);
    EXPECT_GT(a, 0.0);
}

}  // namespace

// Near INT_MAX the claim counter passes n by up to one pair per worker: the indices handed to the bodies
// stay in 0..n−1 and the last one is reached (with an int counter they wrapped to −2147483648). Two
// billion claims take about a minute, hence a sweep.
struct Range {
    int n;
    std::atomic<int> bad{0};
    std::atomic<int> last{0};
};

TEST(ParforSweep, IndicesStayInRangeUpToIntMax) {
    urq_set_nworkers(5);
    for (int n : {INT_MAX, INT_MAX - 8}) {
        Range r;
        r.n = n;
        urq_parfor(
            n,
            [](int i, void *ctx) {
                Range *s = static_cast<Range *>(ctx);
                if (i < 0 || i >= s->n) s->bad.store(1, std::memory_order_relaxed);
                if (i == s->n - 1) s->last.store(1, std::memory_order_relaxed);
            },
            &r);
        EXPECT_EQ(r.bad.load(), 0) << "n " << n;
        EXPECT_EQ(r.last.load(), 1) << "n " << n;
    }
}
