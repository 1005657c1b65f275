// Concurrent callers of the double integral: host threads run urq_double for different cases at once, each
// parallelising inside itself, so that the caches of the double integral (outer rule sets, quadratic-form
// bounds, conditional-moment tables) and those below it (rules, t_*) fill concurrently from a cold start
// (CTest runs each case in a fresh process). The values and records must equal those of a serial run bit for
// bit, whatever the worker count. The moment-table cache is driven past its 64 slots while readers hold
// tables: a held table never changes (ThreadSanitizer, under scripts/sanitize, sees every access).
#include "double/outer.h"
#include "double/saddle.h"
#include "urquel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Job {
    std::string name;
    std::function<std::vector<double>()> run;
};

// Values, then each record's fields, as doubles, after the status.
Job double_job(int kind, int model, double c, double c0, int verified, int order, std::vector<double> xs) {
    return {"urq_double(kind " + std::to_string(kind) + ", model " + std::to_string(model) + ", c " +
                std::to_string(c) + ", c0 " + std::to_string(c0) + ", verified " + std::to_string(verified) + ")",
            [=] {
                urq_double_opts o;
                urq_double_defaults(&o);
                o.verified = verified;
                o.order = order;
                std::vector<double> v(xs.size());
                std::vector<urq_double_rec> r(xs.size());
                char msg[512] = {0};
                const int st = urq_double(kind, static_cast<int>(xs.size()), xs.data(), model, c, c0, 0.0, 0, &o,
                                          v.data(), r.data(), msg, sizeof msg);
                std::vector<double> out{static_cast<double>(st)};
                out.insert(out.end(), v.begin(), v.end());
                for (const urq_double_rec &e : r) {
                    out.push_back(e.err);
                    out.push_back(e.status);
                    out.push_back(e.nbad);
                    out.push_back(e.nsplit);
                }
                return out;
            }};
}

std::vector<Job> jobs() {
    return {
        double_job(2, 1, -6.0, 0.0, 0, 0, {-3.0, -1.8}),
        double_job(1, 1, -2.0, 1.0, 1, 48, {-0.5, 0.4}),
        double_job(2, 2, -12.0, -1.0, 0, 0, {-2.5}),
        double_job(1, 3, 0.7, 0.0, 0, 40, {-2.0, -1.0}),
        double_job(2, 3, -25.0, 2.0, 1, 0, {-4.0}),
        double_job(1, 2, 1.5, 0.0, 0, 0, {-1.0}),
    };
}

bool same_bits(const std::vector<double> &a, const std::vector<double> &b, size_t *at) {
    *at = 0;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0) {
            *at = i;
            return false;
        }
    return true;
}

TEST(ConcurrencyDouble, ColdCachesFilledConcurrentlyGiveSerialResults) {
    urq_set_nworkers(3);
    const std::vector<Job> js = jobs();
    const size_t copies = 2, n = js.size() * copies;
    std::vector<std::vector<double>> conc(n);
    std::atomic<size_t> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (size_t k = 0; k < n; ++k)
        threads.emplace_back([&, k] {
            ready.fetch_add(1);
            while (!go.load()) std::this_thread::yield();
            conc[k] = js[k % js.size()].run();
        });
    while (ready.load() < n) std::this_thread::yield();
    go.store(true);
    for (auto &t : threads) t.join();
    urq_set_nworkers(1);  // the serial reference also checks that the worker count does not matter
    for (size_t j = 0; j < js.size(); ++j) {
        const std::vector<double> serial = js[j].run();
        ASSERT_FALSE(serial.empty());
        EXPECT_EQ(serial[0], 0.0) << js[j].name;
        for (size_t c = 0; c < copies; ++c) {
            size_t at;
            const std::vector<double> &v = conc[j + c * js.size()];
            EXPECT_TRUE(same_bits(v, serial, &at))
                << js[j].name << ", copy " << c << ": first difference at " << at << ": "
                << (at < v.size() ? v[at] : 0.0) << " vs " << (at < serial.size() ? serial[at] : 0.0);
        }
    }
}

TEST(ConcurrencyDouble, RuleSetsAndBoundsBuiltOnce) {
    std::vector<std::vector<const urq_ruleset *>> got(6);
    std::vector<std::vector<double>> bounds(6);
    std::vector<std::thread> threads;
    for (size_t k = 0; k < got.size(); ++k)
        threads.emplace_back([&, k] {
            for (int n = 256; n >= 1; n -= 1 + static_cast<int>(k)) got[k].push_back(urq_ruleset_get(n));
            for (int i = 0; i < 40; ++i) bounds[k].push_back(urq_quad_bound(-20.0 + 0.5 * i, 2 + i % 2));
        });
    for (auto &t : threads) t.join();
    for (size_t k = 0; k < got.size(); ++k) {
        size_t i = 0;
        for (int n = 256; n >= 1; n -= 1 + static_cast<int>(k), ++i) {
            ASSERT_NE(got[k][i], nullptr);
            EXPECT_EQ(got[k][i], urq_ruleset_get(n)) << "order " << n << ": one set per order";
        }
        EXPECT_EQ(bounds[k], bounds[0]);
    }
}

// Readers hold tables and re-read them while a writer drives the cache past its 64 slots (the last slot
// is replaced again and again): a held table stays whole and unchanged.
TEST(ConcurrencyDouble, MomentTableSlotReuseUnderReaders) {
    urq_set_nworkers(2);
    std::atomic<bool> done{false};
    std::atomic<int> changed{0};
    std::vector<std::thread> readers;
    for (int k = 0; k < 3; ++k)
        readers.emplace_back([&, k] {
            while (!done.load()) {
                // alternately a key that stays and a key that lands in the reused last slot
                auto t = urq_moment_table(1, -0.5 - 0.001 * (k % 2), -7.0, 0.5 + 0.25 * k);
                if (!t) continue;
                const urq_moment_tab copy = *t;
                std::this_thread::yield();
                if (std::memcmp(&copy, t.get(), sizeof copy) != 0) changed.fetch_add(1);
            }
        });
    std::thread writer([&] {
        for (int k = 0; k < 80; ++k) urq_moment_table(2, -1.0 - 0.01 * k, -5.8, 1.0);
        done.store(true);
    });
    writer.join();
    for (auto &t : readers) t.join();
    EXPECT_EQ(changed.load(), 0);
    EXPECT_EQ(urq_moment_table_slots(), 64);
}

}  // namespace
