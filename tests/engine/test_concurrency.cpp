// Concurrent callers: several host threads run top-level computations with different cases at once, each
// parallelising inside itself, so that the process-wide caches (t_*, Gauss–Legendre rules, Filon panel
// tables, directly and through the methods) fill concurrently from a cold start. The concurrent phase runs
// first, in a fresh process (CTest runs every case in its own process), then the same jobs run serially;
// every value must agree bit for bit, since no result may depend on which thread filled a cache entry or ran a loop body, nor on the
// worker count. Callers with different nodefac options may run at once: each evaluation carries its own
// node factor to its kernels. Run under
// ThreadSanitizer by scripts/sanitize, and under valgrind by scripts/memcheck.
#include "urquel.h"

#include "together.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using cd = std::complex<double>;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Job {
    std::string name;
    std::function<std::vector<double>()> run;
    // Whether the serial values are a successful computation (status 0 first, or finite values): a job that
    // fails the same way in both phases would otherwise pass unnoticed.
    std::function<bool(const std::vector<double> &)> sane = [](const std::vector<double> &v) {
        return !v.empty() && v[0] == 0.0;
    };
};

bool all_finite(const std::vector<double> &v) {
    for (double x : v)
        if (!std::isfinite(x)) return false;
    return !v.empty();
}

void append_status(std::vector<double> &v, int st, const char *msg) {
    v.push_back(st);
    // A failure message is part of the result: its characters, so that it too is compared.
    if (st != 0)
        for (const char *p = msg; *p; ++p) v.push_back(*p);
}

Job moments_job(int model, double c, double c0, double g0, int stat, int p) {
    return {"urq_moments(model " + std::to_string(model) + ", c " + std::to_string(c) + ", c0 " + std::to_string(c0) +
                ", g0 " + std::to_string(g0) + ", stat " + std::to_string(stat) + ")",
            [=] {
                std::vector<double> m(static_cast<size_t>(p)), e(static_cast<size_t>(p));
                char msg[512] = {0};
                const int st = urq_moments(model, c, c0, g0, stat, p, m.data(), e.data(), msg, sizeof msg);
                std::vector<double> v;
                append_status(v, st, msg);
                v.insert(v.end(), m.begin(), m.end());
                v.insert(v.end(), e.begin(), e.end());
                return v;
            }};
}

Job single_job(int kind, int model, double c, int stat, std::vector<double> xs) {
    return {"urq_single_value_c0(kind " + std::to_string(kind) + ", model " + std::to_string(model) + ", c " +
                std::to_string(c) + ", stat " + std::to_string(stat) + ")",
            [=] {
                std::vector<double> v;
                for (double x : xs) v.push_back(urq_single_value_c0(kind, x, model, c, stat, nullptr));
                return v;
            },
            all_finite};
}

Job lincdf_job(int model, double a, double c, double cbar) {
    return {"urq_lincdf(model " + std::to_string(model) + ", a " + std::to_string(a) + ", c " + std::to_string(c) + ")",
            [=] {
                const double b[] = {-8.0, -3.0, -1.0, 0.0, 0.5, 2.0};
                std::vector<double> out(6);
                char msg[512] = {0};
                std::vector<double> v;
                append_status(v, urq_lincdf(6, b, a, model, c, cbar, nullptr, out.data(), msg, sizeof msg), msg);
                v.insert(v.end(), out.begin(), out.end());
                // one point alone takes the block-parallel path
                double one = 0;
                append_status(v, urq_lincdf(1, b + 2, a, model, c, cbar, nullptr, &one, msg, sizeof msg), msg);
                v.push_back(one);
                return v;
            }};
}

Job envelope_job(int model) {
    return {"urq_power_envelope(model " + std::to_string(model) + ")", [=] {
                urq_gp_opts o;
                urq_gp_defaults(&o);
                o.N = 20000;  // a lighter inversion: the same code paths
                const double cbar[] = {-7.0, -13.5, 0.0, kNaN};
                std::vector<double> out(4);
                char msg[512] = {0};
                std::vector<double> v;
                append_status(v, urq_power_envelope(4, cbar, model, 0.05, &o, out.data(), msg, sizeof msg), msg);
                v.insert(v.end(), out.begin(), out.end());
                return v;
            }};
}

// More distinct (model, c, stat) cases than the t_* cache holds, so that its full state is reached while
// other threads are looking up and appending.
Job tstar_job(int part) {
    return {"urq_tstar sweep " + std::to_string(part), [=] {
                std::vector<double> v;
                for (int i = 0; i < 100; ++i) {
                    const int model = 1 + (i + part) % 4;
                    const double c = -30.0 + 0.37 * i + 0.011 * part;
                    const int stat = (model != 4 && c < -1.0 && i % 3 == 0) ? 1 : 0;
                    v.push_back(urq_tstar(model, c, stat));
                    v.push_back(urq_default_tau(model, c, stat));
                }
                return v;
            },
            [](const std::vector<double> &v) { return v.size() == 200; }};
}

// The rule cache and the panel-table cache asked directly for many new orders at once (the panel build
// takes the rule lock while it holds its own: the one nesting of the two).
Job rules_job(int part) {
    return {"urq_rule, urq_filon_panel " + std::to_string(part), [=] {
                std::vector<double> v;
                for (int n = 1 + part; n <= 400; n += 3) {
                    const double *w = nullptr;
                    const double *x = urq_rule(n, &w);
                    v.push_back(x ? x[n / 2] + w[n / 3] : kNaN);
                }
                for (int n = 64 - part; n >= 1; --n) {
                    std::vector<cd> f(static_cast<size_t>(n));
                    for (int i = 0; i < n; ++i) f[static_cast<size_t>(i)] = cd(1.0 + i, -0.5 * i);
                    const cd r = urq_filon_panel(f.data(), 0.25, 2.0, 7.0 + part, n);
                    v.push_back(r.real());
                    v.push_back(r.imag());
                }
                return v;
            },
            all_finite};
}

// The driver in both modes (its methods' caches: t_*, rules, contours, the double integral's rule sets,
// bounds and moment tables) and the quantiles on top of it, with the count of unconfirmed points.
Job dist_job(int kind, int model, double c, double c0, double g0, int stat, int method, int verified,
             std::vector<double> x) {
    return {"urq_dist(kind " + std::to_string(kind) + ", model " + std::to_string(model) + ", c " + std::to_string(c) +
                ", c0 " + std::to_string(c0) + ", g0 " + std::to_string(g0) + ", stat " + std::to_string(stat) +
                ", method " + std::to_string(method) + ", verified " + std::to_string(verified) + ")",
            [=] {
                urq_double_opts d;
                urq_double_defaults(&d);
                d.verified = verified;
                std::vector<double> out(x.size());
                int count = -1;
                char msg[512] = {0};
                const int st = urq_dist(kind, static_cast<int>(x.size()), x.data(), model, c, c0, g0, stat, method,
                                        nullptr, &d, out.data(), &count, msg, sizeof msg);
                std::vector<double> v;
                append_status(v, st, msg);
                v.push_back(count);
                v.insert(v.end(), out.begin(), out.end());
                return v;
            }};
}

Job icdf_job(int model, double c, double c0, double g0, int stat) {
    return {"urq_icdf(model " + std::to_string(model) + ", c " + std::to_string(c) + ", c0 " + std::to_string(c0) +
                ", g0 " + std::to_string(g0) + ", stat " + std::to_string(stat) + ")",
            [=] {
                const double p[] = {0.05, 0.5};
                double q[2], F[2];
                int it[2], conv[2];
                char msg[512] = {0};
                const int st = urq_icdf(2, p, model, c, c0, g0, stat, 0, 0.0, nullptr, nullptr, q, F, it, conv, msg,
                                        sizeof msg);
                std::vector<double> v;
                append_status(v, st, msg);
                v.insert(v.end(), {q[0], q[1], F[0], F[1], double(it[0]), double(it[1]), double(conv[0]), double(conv[1])});
                return v;
            }};
}

// Deep upper masses on log(1 − F) (the tail path's nodes) next to a bulk mass on F, on the log scale.
Job icdf_tail_job(int model, double c) {
    return {"urq_icdf_tail(model " + std::to_string(model) + ", c " + std::to_string(c) + ")",
            [=] {
                const double p[] = {std::log(1e-100), std::log(1e-20), std::log(0.05)};
                double q[3], v[3];
                int it[3], conv[3];
                char msg[512] = {0};
                const int st = urq_icdf_tail(3, p, 1, 1, model, c, 0.0, 0.0, 0, 0, 0.0, nullptr, nullptr, q, v, it,
                                             conv, msg, sizeof msg);
                std::vector<double> r;
                append_status(r, st, msg);
                for (int i = 0; i < 3; ++i) r.insert(r.end(), {q[i], v[i], double(it[i]), double(conv[i])});
                return r;
            }};
}

// Enough probabilities of one law for their starts to come from an interpolant built for the request.
Job icdf_many_job(int model, double c) {
    return {"urq_icdf(32 probabilities, model " + std::to_string(model) + ", c " + std::to_string(c) + ")",
            [=] {
                std::vector<double> p;
                for (int i = 0; i < 32; ++i) p.push_back(0.02 + 0.96 * i / 31.0);
                std::vector<double> q(p.size()), F(p.size());
                std::vector<int> it(p.size()), conv(p.size());
                char msg[512] = {0};
                const int st = urq_icdf(32, p.data(), model, c, 0.0, 0.0, 0, 0, 0.0, nullptr, nullptr, q.data(),
                                        F.data(), it.data(), conv.data(), msg, sizeof msg);
                std::vector<double> r;
                append_status(r, st, msg);
                for (size_t i = 0; i < p.size(); ++i) r.insert(r.end(), {q[i], F[i], double(it[i]), double(conv[i])});
                return r;
            }};
}

std::vector<Job> jobs() {
    return {
        dist_job(2, 1, -10.0, -1.0, 0.0, 0, 0, 1, {-3.0, -1.0, 0.5}),
        dist_job(1, 2, -5.0, 0.0, 0.5, 0, 0, 0, {-2.5, 0.0}),
        dist_job(2, 3, 0.0, 1.0, 0.0, 0, 2, 0, {-2.0}),
        icdf_job(2, -5.0, 0.0, 0.0, 0),
        icdf_tail_job(1, -5.0),
        icdf_tail_job(2, 0.0),
        icdf_many_job(1, -5.0),
        moments_job(1, -5.0, 0.0, 0.0, 0, 4),
        moments_job(2, -10.0, 0.0, 0.0, 1, 2),
        moments_job(3, 1.0, 0.0, 0.0, 0, 2),
        moments_job(1, -2.0, -1.0, 0.5, 0, 2),
        single_job(2, 1, 0.0, 0, {-2.5, -1.0, 0.5}),
        single_job(1, 2, -10.0, 0, {-1.5, 0.3}),
        single_job(2, 3, -7.0, 1, {-2.0}),
        single_job(2, 4, -13.5, 0, {-2.0, 1.0}),
        single_job(1, 1, 1.0, 0, {-1.0}),
        lincdf_job(1, -3.5, -7.0, 0.0),
        lincdf_job(4, -6.6, -13.5, -13.5),
        lincdf_job(1, kNaN, -5.0, 0.0),
        envelope_job(1),
        tstar_job(0),
        tstar_job(1),
        tstar_job(2),
        rules_job(0),
        rules_job(1),
        rules_job(2),
    };
}

bool same_bits(const std::vector<double> &a, const std::vector<double> &b, size_t *at) {
    if (a.size() != b.size()) {
        *at = std::min(a.size(), b.size());
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0) {
            *at = i;
            return false;
        }
    return true;
}

// Every job twice at once (two threads race for the same cold cache entries), all jobs together, each
// loop inside them on 3 workers; then every job once, serially.
TEST(Concurrency, ColdCachesFilledConcurrentlyGiveSerialResults) {
    urq_set_nworkers(3);
    const std::vector<Job> js = jobs();
    const size_t copies = 2;
    const auto conc = run_copies_together(js.size(), copies, [&](size_t j) { return js[j].run(); });

    for (size_t j = 0; j < js.size(); ++j) {
        const std::vector<double> serial = js[j].run();
        for (size_t c = 0; c < copies; ++c) {
            size_t at = 0;
            const std::vector<double> &v = conc[j + c * js.size()];
            EXPECT_TRUE(same_bits(v, serial, &at))
                << js[j].name << ", concurrent copy " << c << ": first difference at value " << at << ": "
                << (at < v.size() ? v[at] : kNaN) << " vs serial " << (at < serial.size() ? serial[at] : kNaN);
        }
        EXPECT_TRUE(js[j].sane(serial)) << js[j].name << ": the serial run did not compute (first value "
                                        << (serial.empty() ? kNaN : serial[0]) << ")";
    }
}

// No value depends on the number of workers: with the worker count changed back and forth by another host
// thread while the computations run (each loop reads it once, at its start), every job still gives the
// values of a serial run with a fixed count. Sums are taken in index or block order after each loop.
TEST(Concurrency, ResultsDoNotDependOnTheWorkerCount) {
    const std::vector<Job> js = jobs();
    urq_set_nworkers(2);
    std::vector<std::vector<double>> serial;
    for (const Job &j : js) serial.push_back(j.run());
    std::vector<std::vector<double>> conc(js.size());
    run_while_toggling_workers(js.size(), [&](size_t k) { conc[k] = js[k].run(); });
    for (size_t j = 0; j < js.size(); ++j) {
        size_t at = 0;
        EXPECT_TRUE(same_bits(conc[j], serial[j], &at))
            << js[j].name << ": first difference at value " << at << ": " << (at < conc[j].size() ? conc[j][at] : kNaN)
            << " vs " << (at < serial[j].size() ? serial[j][at] : kNaN);
    }
}

// The warning text lives in a per-thread buffer: concurrent callers each keep their own text.
TEST(Concurrency, WarningBufferIsPerThread) {
    struct Ask {
        int model;
        double c, c0, g0;
        int stat, method;
    };
    const Ask asks[] = {{1, -10, 1, 0, 0, 2}, {2, 1.6, 4, 0.5, 0, 3}, {1, -0.3, 0, 0, 1, 2}, {1, -3, 0, 0, 0, 1}};
    std::vector<std::string> expected;
    for (const Ask &a : asks) {
        const char *w = urq_brittle(1, a.model, a.c, a.c0, a.g0, a.stat, a.method);
        expected.push_back(w ? w : "(none)");
    }
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (size_t k = 0; k < 8; ++k)
        threads.emplace_back([&, k] {
            const Ask &a = asks[k % 4];
            for (int r = 0; r < 2000; ++r) {
                const char *w = urq_brittle(1, a.model, a.c, a.c0, a.g0, a.stat, a.method);
                std::this_thread::yield();  // another thread's call in between must not change our text
                if ((w ? std::string(w) : std::string("(none)")) != expected[k % 4]) bad.fetch_add(1);
            }
        });
    for (auto &t : threads) t.join();
    EXPECT_EQ(bad.load(), 0);
}

// Two evaluations with node factors 1 and 2 at once, many times over: each carries its own factor down to
// its kernels, so each gets its serial value bit for bit (a factor shared through the process-wide tunable
// would give one of them the other's node counts). The points take the inner integrals of every kind:
// the lifted segment and far part (x < 0), the ray or Gaussian sum (x > 0), one and two roots.
TEST(Concurrency, DifferentNodeFactorsAtOnceGiveSerialValues) {
    struct Point {
        int kind, model, stat;
        double c, x;
    };
    const Point pts[] = {{2, 1, 0, 0.0, -1.6}, {1, 2, 0, -5.0, -3.0}, {2, 3, 1, -5.0, -2.0}, {1, 1, 0, 0.0, 1.2}};
    urq_set_nworkers(2);
    urq_single_opts o1, o2;
    urq_single_defaults(&o1);
    urq_single_defaults(&o2);
    o2.nodefac = 2;
    for (const Point &p : pts) {
        const double s1 = urq_single_value_c0(p.kind, p.x, p.model, p.c, p.stat, &o1);
        const double s2 = urq_single_value_c0(p.kind, p.x, p.model, p.c, p.stat, &o2);
        ASSERT_TRUE(std::isfinite(s1) && std::isfinite(s2));
        ASSERT_NE(s1, s2) << "the factors must change the value for the test to see a mix-up";
        double c1[3], c2[3];
        std::thread a([&] {
            for (double &v : c1) v = urq_single_value_c0(p.kind, p.x, p.model, p.c, p.stat, &o1);
        });
        std::thread b([&] {
            for (double &v : c2) v = urq_single_value_c0(p.kind, p.x, p.model, p.c, p.stat, &o2);
        });
        a.join();
        b.join();
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(c1[r], s1) << "nodefac 1, model " << p.model << " x " << p.x << " run " << r;
            EXPECT_EQ(c2[r], s2) << "nodefac 2, model " << p.model << " x " << p.x << " run " << r;
        }
    }
    // The tunable shows the factor of the latest evaluation.
    urq_single_value_c0(2, -1.0, 1, 0.0, 0, &o2);
    EXPECT_EQ(URQ_NODEFAC, 2);
    urq_single_value_c0(2, -1.0, 1, 0.0, 0, &o1);
    EXPECT_EQ(URQ_NODEFAC, 1);
}

}  // namespace
