// The host's interrupt poll: a loop stops handing out units once the poll reports an interrupt (with one
// worker and with several, between the host thread's units and while it waits for its workers), the poll
// runs on the installing thread only, every entry point that runs loops then fails with "interrupted", an
// interrupted computation leaves no incomplete cache entry behind, and with a poll that never reports the
// values are bit for bit those computed without one. Run under AddressSanitizer (no leak on the early
// exits) and ThreadSanitizer by scripts/sanitize.
#include "double/saddle.h"
#include "parallel/parallel.h"
#include "urquel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_polls{0};
std::atomic<int> g_report_at{1};  // the poll reports an interrupt at its g_report_at-th call (0: never)
std::thread::id g_installer;
std::atomic<bool> g_foreign_poll{false};

int poll(void) {
    if (std::this_thread::get_id() != g_installer) g_foreign_poll = true;
    const int k = ++g_polls;
    const int at = g_report_at.load();
    return at > 0 && k >= at;
}

// Installs the poll on the calling thread for one test and removes it (and the flag) afterwards.
struct Hook {
    explicit Hook(int report_at) {
        g_polls = 0;
        g_report_at = report_at;
        g_foreign_poll = false;
        g_installer = std::this_thread::get_id();
        urq_set_host_poll(poll);
    }
    ~Hook() { urq_set_host_poll(nullptr); }
};

void sleepy(int, void *ctx) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    static_cast<std::atomic<int> *>(ctx)->fetch_add(1);
}

// n = 1000 bodies of 2 ms (2 s on one worker) against an interrupt at the first poll (before the host's
// first unit) and at the third (after about 200 ms): far fewer bodies run, and every later loop runs none
// until the flag is cleared.
TEST(Interrupt, LoopStopsHandingOutUnits) {
    for (int w : {1, 4}) {
        for (int at : {1, 3}) {
            urq_set_nworkers(w);
            Hook hook(at);
            std::atomic<int> ran{0};
            urq_parfor(1000, sleepy, &ran);
            EXPECT_EQ(urq_interrupted(), 1) << "w " << w << " at " << at;
            EXPECT_LT(ran.load(), 500) << "w " << w << " at " << at;
            EXPECT_EQ(g_polls.load(), at);
            EXPECT_FALSE(g_foreign_poll.load());
            std::atomic<int> after{0};
            urq_parfor(10, sleepy, &after);
            EXPECT_EQ(after.load(), 0);
            urq_clear_interrupt();
            urq_parfor(10, sleepy, &after);
            EXPECT_EQ(after.load(), 10);
        }
    }
}

// An interrupt in the first loop of urq_parfor_then stops it, and neither the step nor the second loop
// runs; the workers waiting for the step return (the call ends).
TEST(Interrupt, FirstLoopStoppedSkipsTheStep) {
    for (int w : {1, 4}) {
        urq_set_nworkers(w);
        Hook hook(3);
        struct Ctx {
            std::atomic<int> first{0}, steps{0}, second{0};
        } ctx;
        urq_parfor_then(
            1000, [](int, void *p) { sleepy(0, &static_cast<Ctx *>(p)->first); },
            [](void *p) {
                static_cast<Ctx *>(p)->steps.fetch_add(1);
                return 10;
            },
            [](int, void *p) { static_cast<Ctx *>(p)->second.fetch_add(1); }, &ctx);
        EXPECT_EQ(urq_interrupted(), 1) << "w " << w;
        EXPECT_LT(ctx.first.load(), 500) << "w " << w;
        EXPECT_EQ(ctx.steps.load(), 0) << "w " << w;
        EXPECT_EQ(ctx.second.load(), 0) << "w " << w;
        urq_clear_interrupt();
    }
}

// The host's own units are short, the worker's are long: the host polls while it waits, and the loop
// still returns only after the running units have finished.
TEST(Interrupt, HostPollsWhileWaiting) {
    urq_set_nworkers(2);
    Hook hook(1000000);
    struct Ctx {
        std::thread::id host;
        std::atomic<int> done{0};
    } ctx;
    ctx.host = std::this_thread::get_id();
    auto body = [](int, void *p) {
        Ctx *c = static_cast<Ctx *>(p);
        const bool host = std::this_thread::get_id() == c->host;
        std::this_thread::sleep_for(std::chrono::milliseconds(host ? 5 : 450));
        c->done.fetch_add(1);
    };
    urq_parfor(20, body, &ctx);
    EXPECT_EQ(ctx.done.load(), 20);
    // The worker starts within the host's 20 units of 5 ms and claims a pair (900 ms): the host polls at its
    // first claim, then every 100 ms of its units and of the wait, at least three times.
    EXPECT_GE(g_polls.load(), 3);
    EXPECT_EQ(urq_interrupted(), 0);
}

// A loop run from another thread never calls the poll (R's API belongs to R's main thread), nor do the
// workers of the host's loops.
TEST(Interrupt, PollOnInstallingThreadOnly) {
    urq_set_nworkers(4);
    Hook hook(1);
    std::atomic<int> ran{0};
    std::thread other([&] { urq_parfor(40, sleepy, &ran); });
    other.join();
    EXPECT_EQ(ran.load(), 40);
    EXPECT_EQ(g_polls.load(), 0);
    EXPECT_EQ(urq_interrupted(), 0);
}

// One entry point's call: its status, message and output values.
struct Call {
    int status = 0;
    std::string msg;
    std::vector<double> values;
};

struct Entry {
    const char *name;
    std::function<Call()> run;
};

template <class F>
Call capture(int n, F f) {
    Call r;
    r.values.assign(static_cast<size_t>(n), -1.0);
    char msg[512] = {0};
    r.status = f(r.values.data(), msg, sizeof msg);
    r.msg = msg;
    return r;
}

Call dist(int kind, std::vector<double> x, int model, double c, double c0, double g0, int stat, int method,
          int verified) {
    return capture(static_cast<int>(x.size()), [&](double *out, char *msg, size_t len) {
        urq_double_opts d;
        urq_double_defaults(&d);
        d.verified = verified;
        int count = 0;
        return urq_dist(kind, static_cast<int>(x.size()), x.data(), model, c, c0, g0, stat, method, nullptr, &d, out,
                        &count, msg, len);
    });
}

std::vector<double> grid(double lo, double hi, int n) {
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = lo + (hi - lo) * i / (n - 1);
    return x;
}

// The entry points that run parallel loops, each on a small request of every method and of the laws of
// the point-optimal statistics.
std::vector<Entry> entries() {
    return {
        {"urq_dist single c0 = 0", [] { return dist(2, grid(-3.0, 1.0, 6), 1, -5.0, 0.0, 0.0, 0, 1, 0); }},
        {"urq_dist single general", [] { return dist(1, {-1.5, 0.5}, 2, -3.0, -1.0, 0.0, 0, 1, 0); }},
        {"urq_dist double", [] { return dist(2, {-2.0}, 3, 0.0, 1.0, 0.0, 0, 2, 0); }},
        {"urq_dist contour", [] { return dist(1, {-2.5, 0.0}, 2, -5.0, 0.0, 0.5, 0, 3, 0); }},
        {"urq_dist verified", [] { return dist(2, {-3.0, 0.5}, 1, -10.0, -1.0, 0.0, 0, 0, 1); }},
        {"urq_adfmax", [] {
             const double x[] = {-2.0, -0.5};
             std::vector<urq_double_rec> recs(2);
             return capture(2, [&](double *out, char *msg, size_t len) {
                 return urq_adfmax(2, 2, x, 2, -3.0, 0, nullptr, out, recs.data(), msg, len);
             });
         }},
        {"urq_region", [] {
             const double par[] = {-1.5, 0.5};
             urq_double_rec rec;
             return capture(1, [&](double *out, char *msg, size_t len) {
                 return urq_region(2, par, 0.05, 0, nullptr, -3.0, nullptr, out, &rec, msg, len);
             });
         }},
        {"urq_single", [] {
             const std::vector<double> x = grid(-2.0, 0.5, 4);
             return capture(4, [&](double *out, char *msg, size_t len) {
                 return urq_single(1, 4, x.data(), 1, -2.0, 0.0, 0.0, 0, nullptr, out, msg, len);
             });
         }},
        {"urq_icdf", [] {
             const double p[] = {0.05};
             return capture(1, [&](double *q, char *msg, size_t len) {
                 return urq_icdf(1, p, 2, -5.0, 0.0, 0.0, 0, 0, 0.0, nullptr, nullptr, q, nullptr, nullptr, nullptr,
                                 msg, len);
             });
         }},
        {"urq_moments", [] {
             return capture(2, [&](double *m, char *msg, size_t len) {
                 return urq_moments(2, -5.0, 0.0, 0.0, 0, 2, m, nullptr, msg, len);
             });
         }},
        {"urq_icdf three probabilities", [] {
             const double p[] = {0.01, 0.05, 0.10};
             return capture(3, [&](double *q, char *msg, size_t len) {
                 return urq_icdf(3, p, 3, 0.0, 0.0, 0.0, 0, 0, 0.0, nullptr, nullptr, q, nullptr, nullptr, nullptr,
                                 msg, len);
             });
         }},
        {"urq_lincdf", [] {
             const std::vector<double> b = grid(-0.4, 0.6, 200);
             return capture(200, [&](double *out, char *msg, size_t len) {
                 return urq_lincdf(200, b.data(), -3.5, 1, 0.0, 0.0, nullptr, out, msg, len);
             });
         }},
        {"urq_power_envelope", [] {
             const double cbar[] = {-7.0, -13.5};
             return capture(2, [&](double *out, char *msg, size_t len) {
                 return urq_power_envelope(2, cbar, 4, 0.05, nullptr, out, msg, len);
             });
         }},
    };
}

void expect_same(const Call &a, const Call &b, const char *what) {
    EXPECT_EQ(a.status, b.status) << what;
    EXPECT_EQ(a.msg, b.msg) << what;
    ASSERT_EQ(a.values.size(), b.values.size()) << what;
    for (size_t i = 0; i < a.values.size(); ++i)
        EXPECT_EQ(std::memcmp(&a.values[i], &b.values[i], sizeof(double)), 0)
            << what << " value " << i << ": " << a.values[i] << " vs " << b.values[i];
}

// Without an interrupt nothing changes, bit for bit; an interrupt at the first poll fails the call with
// "interrupted"; the call after it, with the flag cleared, gives the first values again.
TEST(Interrupt, EntryPointsFailAndRecover) {
    urq_set_nworkers(3);
    for (const Entry &e : entries()) {
        const Call plain = e.run();
        ASSERT_EQ(plain.status, 0) << e.name << ": " << plain.msg;
        {
            Hook never(0);
            expect_same(e.run(), plain, e.name);
            EXPECT_GT(g_polls.load(), 0) << e.name;
        }
        {
            Hook now(1);
            const Call cut = e.run();
            EXPECT_EQ(cut.status, 1) << e.name;
            EXPECT_EQ(cut.msg, "interrupted") << e.name;
            EXPECT_FALSE(g_foreign_poll.load()) << e.name;
        }
        EXPECT_EQ(urq_interrupted(), 0);
        expect_same(e.run(), plain, e.name);
    }
}

// The conditional-moment table of the double integral is built inside a parallel loop: an interrupted
// build is not published (it would serve every later request of its model and c with missing entries),
// and the next request builds it whole.
TEST(Interrupt, IncompleteMomentTableNotCached) {
    urq_set_nworkers(3);
    const int before = urq_moment_table_slots();
    {
        Hook now(1);
        const std::shared_ptr<const urq_moment_tab> t = urq_moment_table(2, -4.0, -3.0, 3.0);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(urq_interrupted(), 1);
    }
    EXPECT_EQ(urq_moment_table_slots(), before);
    const std::shared_ptr<const urq_moment_tab> t = urq_moment_table(2, -4.0, -3.0, 3.0);
    EXPECT_EQ(urq_moment_table_slots(), before + 1);
    EXPECT_EQ(urq_moment_table(2, -4.0, -3.0, 3.0), t);
}

}  // namespace
