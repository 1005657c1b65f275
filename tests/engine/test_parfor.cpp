// The parallel loop runs every index exactly once, whatever n and the worker count; the worker count
// follows URQ_NTHREADS (read once) and urq_set_nworkers.
#include "urquel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <set>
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
