// The machinery of the hostile-input tests, shared by every test_hostile*.cpp: a seeded stream of hostile
// values (Draw), the exact message texts an entry point may write (Messages, check_args_messages), the
// check of the failure convention at message capacities 512, 0, 1, 7 and a null buffer (convention), a call
// in a forked child with a time limit for inputs that might hang or crash (isolated, expect_isolated), a
// mostly valid case with one argument under attack (case_draw), and the tally of inputs tried.
#ifndef URQ_TESTS_HOSTILE_H
#define URQ_TESTS_HOSTILE_H

#include "core/failure.h"
#include "core/request.h"
#include "front/front.h"
#include "urquel.h"

#include "guard.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <complex>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Under AddressSanitizer or ThreadSanitizer the address space cannot be limited (their shadow memory needs
// terabytes of it); scripts/sanitize caps single allocations with max_allocation_size_mb instead.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define URQ_TEST_SANITIZED 1
#else
#define URQ_TEST_SANITIZED 0
#endif

namespace hostile {

using cd = std::complex<double>;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
constexpr std::uint64_t kSeed = 20261220;
// A hang guard, not a speed check: all 500 hostile integrator calls together take a few seconds on an idle
// core, so a single call still running after this long, even on a loaded 2-core machine under a sanitizer,
// has hung.
constexpr double kHangSeconds = 300.0;

// ---------------------------------------------------------------------------------------------------------
// Hostile values

const double kHostileDoubles[] = {
    kNaN, -kNaN, kInf, -kInf, 0.0, -0.0, DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN,
    std::numeric_limits<double>::denorm_min(), 1e300, -1e300, 1e-300, -1e-300, 1e154, -1e154,
    // the boundaries of the checked ranges and their neighbours
    -550.0, std::nextafter(-550.0, -kInf), -1e-4, std::nextafter(-1e-4, 0.0), 2.0, std::nextafter(2.0, kInf),
    -100.0, 1.5, 3.0, -5.0, -0.5, 0.5, 1.0, -1.0, -20.0, 20.0, 1e6, -1e6, 4050.0, -13.5};
const int kHostileInts[] = {INT_MIN, INT_MIN + 1, -1000, -2, -1, 0, 1, 2, 3, 4, 5, 63, 64, 65, 255, 256,
                            257, 4096, 4097, 65536, INT_MAX - 1, INT_MAX};

// A seeded stream of hostile values: three in four from the lists above, else a random magnitude
// 10^U(-320, 308) with a random sign (every binade from subnormal to near overflow).
class Draw {
public:
    explicit Draw(std::uint64_t salt) : rng_(kSeed ^ (salt * 0x9E3779B97F4A7C15ull)) {}
    double dbl() {
        if (pick(4) != 0) return kHostileDoubles[pick(sizeof kHostileDoubles / sizeof kHostileDoubles[0])];
        std::uniform_real_distribution<double> e(-320.0, 308.0);
        const double v = std::pow(10.0, e(rng_));
        return pick(2) ? v : -v;
    }
    // A value of an ordinary size, for the arguments that are not under attack in a draw.
    double moderate(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    int integer() {
        if (pick(4) != 0) return kHostileInts[pick(sizeof kHostileInts / sizeof kHostileInts[0])];
        return static_cast<int>(static_cast<std::uint32_t>(rng_()));
    }
    int small(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }
    cd complex() { return {dbl(), dbl()}; }

private:
    std::mt19937_64 rng_;
};

inline std::string show(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}
inline std::string show(cd z) { return "(" + show(z.real()) + ", " + show(z.imag()) + ")"; }

// ---------------------------------------------------------------------------------------------------------
// The failure convention

// A message text or printf format (%g conversions) that an entry point may write.
class Messages {
public:
    Messages(std::initializer_list<const char *> texts) {
        for (const char *t : texts) add(t);
    }
    void add(const char *t) {
        std::string re;
        for (const char *p = t; *p; ++p) {
            if (p[0] == '%' && p[1] == 'g') {
                re += "(-?(nan|inf|[0-9.]+(e[-+][0-9]+)?))";
                ++p;
            } else if (std::strchr("\\^$.|?*+()[]{}", *p)) {
                re += '\\';
                re += *p;
            } else {
                re += *p;
            }
        }
        pats_.emplace_back(re);
        texts_.emplace_back(t);
    }
    bool allowed(const std::string &m) const {
        for (const auto &r : pats_)
            if (std::regex_match(m, r)) return true;
        return false;
    }

private:
    std::vector<std::regex> pats_;
    std::vector<std::string> texts_;
};

const char *const kCheckArgsTexts[] = {
    "model must be 1, 2, 3 or 4 (no deterministic terms, intercept, intercept and trend, GLS-detrended trend)",
    "the GLS-detrended case (model 4) has a zero start only",
    "a fixed start g0 applies to models 1, 2 and 3 only",
    "c must be a finite real scalar",
    "c0 must be a finite real scalar",
    "g0 must be a finite real scalar",
    "a stationary start (cases SK, SU, ST) requires c <= -1e-4: closer to zero the variance -1/(2c) of the "
    "start is too large for the quadrature",
    "g0 (a fixed start) applies to cases DK, DU, DT only",
    "c must be at least -550 (the range in which the programs are checked; the moments fail from about "
    "c = -600, the line integral from about c = -650)",
    "with a fixed start g0 != 0 the programs are checked in case DK for c <= 2, |g0| <= 2 (|g0| <= 1 for "
    "c > 0), in case DU for -100 <= c <= 2, |g0| <= 1.5 and (c g0)^2/2 <= 4050, in case DT for "
    "-100 <= c <= 2, |g0| <= 3 and (c g0)^2/2 <= 7200",
    "with c0 != 0 and a zero start c must be at most 11 (the range in which the programs are checked; "
    "beyond it the double integral loses its accuracy unflagged, the single integral takes minutes a point)"};
const char *const kMethodTexts[] = {
    "method must be 0 (automatic), 1 (single integral), 2 (double integral) or 3 (contour integral)",
    "the GLS-detrended case (model 4) has the single integral only",
    "method 3 (the contour integral) applies to a fixed start g0 != 0 in cases DU, DT"};
const char *const kTstarText = "no zero of D(0, t) was found (t_*), c = %g";

inline Messages check_args_messages() {
    Messages m({});
    for (const char *t : kCheckArgsTexts) m.add(t);
    return m;
}

// Runs call(msg, msglen) with a 512-byte buffer and, when it fails, again with capacities 0, 1 and 7 and
// with a null buffer of capacity 0; checks the convention: the status is the same each time; success leaves
// the buffer untouched; failure writes one allowed, nonempty message truncated exactly as snprintf does;
// nothing is written outside the buffer. Returns the status and the full message. An entry point that may
// give a reason with success (urq_lincdf, for a law it answers NaN) passes those texts as `warnings`: a
// success then leaves the buffer untouched or holds one of them, under the same truncation rules.
struct Outcome {
    int status;
    std::string msg;
};

template <class Call>
Outcome convention(const Call &call, const Messages &allowed, const std::string &what,
                   bool repeat_on_failure = true, const Messages *warnings = nullptr) {
    guard::Msg full(512);
    Outcome o{call(full.data(), full.len()), ""};
    EXPECT_TRUE(full.intact()) << what << ": write outside the 512-byte message buffer";
    if (o.status == 0 && (warnings == nullptr || full.untouched())) {
        EXPECT_TRUE(full.untouched()) << what << ": success wrote into the message buffer";
        return o;
    }
    o.msg = full.text();
    const Messages &texts = o.status == 0 ? *warnings : allowed;
    EXPECT_TRUE(!o.msg.empty() && texts.allowed(o.msg)) << what << ": unexpected message \"" << o.msg << "\"";
    if (!repeat_on_failure) return o;
    for (std::size_t cap : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        guard::Msg small(cap);
        const int st = call(small.data(), small.len());
        EXPECT_EQ(st, o.status) << what << ": status differs with msglen " << cap;
        EXPECT_TRUE(small.intact()) << what << ": write outside a message buffer of capacity " << cap;
        EXPECT_TRUE(small.holds_truncation_of(o.msg)) << what << ": msglen " << cap << " gives \""
                                                      << small.text() << "\"";
    }
    EXPECT_EQ(call(nullptr, 0), o.status) << what << ": status differs with a null buffer";
    return o;
}

// ---------------------------------------------------------------------------------------------------------
// Outputs of the double-integral entry points (urq_double, urq_adfmax): n values and n records, each array
// between canaries.

struct DoubleOutputs {
    explicit DoubleOutputs(std::size_t n) : v(n), r(n) {}
    guard::Array<double> v;
    guard::Array<urq_double_rec> r;
};

// What a successful call guarantees: every slot written and nothing outside the outputs; each status one of
// the mask `statuses` (bit s for status s); counts not negative, and nwarn 0 unless nwarn_ok; an accepted
// value at a finite point finite (a density may be +inf when inf_density_ok); an accepted distribution
// function within [−1e-6, 1 + 1e-6]. *why says what failed.
inline bool sane_double_outputs(int kind, const std::vector<double> &x, DoubleOutputs &g, unsigned statuses,
                                bool nwarn_ok, bool inf_density_ok, std::string *why) {
    if (!g.v.intact() || !g.r.intact()) return *why = "write outside the outputs", false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (g.v.untouched(i) || g.r.untouched(i)) return *why = "slot " + std::to_string(i) + " not written", false;
        const urq_double_rec &r = g.r[i];
        if (r.status < 0 || r.status > 31 || !((statuses >> r.status) & 1u))
            return *why = "status " + std::to_string(r.status), false;
        if (r.nsplit < 0 || r.nbad < 0 || r.nwarn < 0 || (!nwarn_ok && r.nwarn != 0)) return *why = "counts", false;
        const double v = g.v[i];
        if (r.status == 0 && std::isfinite(x[i]) && !std::isfinite(v) && !(inf_density_ok && kind == 1 && v == kInf))
            return *why = "accepted non-finite value at x " + show(x[i]), false;
        if (r.status == 0 && kind == 2 && std::isfinite(v) && (v < -1e-6 || v > 1 + 1e-6))
            return *why = "accepted F = " + show(v), false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Isolation: a call in a forked child with a time limit. The child runs body(report), which appends a line to
// report for each property violated, and exits through exit() so that LeakSanitizer runs at its end. The
// parent turns a timeout, a signal, a nonzero exit or a report into a failure of the named case.

inline std::string isolated(const std::string &what, int seconds, const std::function<void(std::string &)> &body) {
    int fds[2];
    if (pipe(fds) != 0) return what + ": pipe failed";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return what + ": fork failed";
    if (pid == 0) {
        close(fds[0]);
        // An oversized request must fail in the allocator, not exhaust the host: 8 GB of address space.
        if (!URQ_TEST_SANITIZED) {
            const rlimit lim{8ull << 30, 8ull << 30};
            setrlimit(RLIMIT_AS, &lim);
        }
        std::string report;
        body(report);
        if (!report.empty()) {
            ssize_t off = 0, len = static_cast<ssize_t>(report.size());
            while (off < len) {
                const ssize_t k = write(fds[1], report.data() + off, static_cast<size_t>(len - off));
                if (k <= 0) break;
                off += k;
            }
        }
        close(fds[1]);
        std::exit(report.empty() ? 0 : 3);
    }
    close(fds[1]);
    std::string got;
    const auto deadline = urq_wtime() + seconds;
    bool timed_out = false;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int left = static_cast<int>((deadline - urq_wtime()) * 1000.0);
        if (left <= 0) {
            timed_out = true;
            break;
        }
        const int r = poll(&p, 1, left);
        if (r <= 0) continue;
        char buf[4096];
        const ssize_t k = read(fds[0], buf, sizeof buf);
        if (k <= 0) break;  // child closed the pipe: it is ending
        got.append(buf, static_cast<size_t>(k));
    }
    close(fds[0]);
    int wst = 0;
    if (timed_out) {
        kill(pid, SIGKILL);
        waitpid(pid, &wst, 0);
        return what + ": no answer within " + std::to_string(seconds) + " s (hang)";
    }
    // The pipe closed; wait for the exit (leak check at exit included) within the remaining time.
    for (;;) {
        const pid_t r = waitpid(pid, &wst, WNOHANG);
        if (r == pid) break;
        if (urq_wtime() > deadline + 30.0) {
            kill(pid, SIGKILL);
            waitpid(pid, &wst, 0);
            return what + ": child did not exit";
        }
        usleep(2000);
    }
    if (WIFSIGNALED(wst)) return what + ": killed by signal " + std::to_string(WTERMSIG(wst)) + "\n" + got;
    if (WIFEXITED(wst) && WEXITSTATUS(wst) != 0)
        return what + ": exit status " + std::to_string(WEXITSTATUS(wst)) + "\n" + got;
    return "";
}

// Tallies the inputs tried per entry point and prints them when the test ends.
class Tally {
public:
    explicit Tally(const char *name) : name_(name) {}
    ~Tally() {
        std::printf("[ inputs   ] %-34s %6ld\n", name_, n_);
        std::fflush(stdout);
    }
    void operator++() { ++n_; }
    void add(long k) { n_ += k; }

private:
    const char *name_;
    long n_ = 0;
};


// Probes run in a forked child (isolated above): failures are collected as text and handed to the parent.

class Report {
public:
    explicit Report(std::string &out) : out_(out) {}
    void require(bool ok, const std::string &what) {
        if (ok) return;
        if (++count_ <= 25) out_ += what + "\n";
        else if (count_ == 26) out_ += "(further failures not shown)\n";
    }

private:
    std::string &out_;
    int count_ = 0;
};

inline void expect_isolated(const std::string &what, int seconds, const std::function<void(Report &)> &probe) {
    const std::string r = isolated(what, seconds, [&](std::string &out) {
        Report rep(out);
        probe(rep);
    });
    EXPECT_TRUE(r.empty()) << r;
}

// A draw that is mostly a valid case (so that the computation runs) with one argument under attack.
struct CaseDraw {
    int model, stat;
    double c, c0, g0;
};
inline CaseDraw case_draw(Draw &d) {
    CaseDraw k{d.small(1, 3), 0, d.moderate(-30, 0), 0.0, 0.0};
    switch (d.pick(8)) {
    case 0: k.model = d.integer(); break;
    case 1: k.c = d.dbl(); break;
    case 2: k.c0 = d.dbl(); break;
    case 3: k.g0 = d.dbl(); break;
    case 4: k.stat = d.integer(); break;
    case 5: k.stat = 1; k.c = d.moderate(-30, -0.5); break;
    case 6: k.g0 = d.moderate(-1, 1); break;
    default: break;  // a valid zero-start case
    }
    return k;
}
inline std::string show(const CaseDraw &k) {
    return "model " + std::to_string(k.model) + ", c " + show(k.c) + ", c0 " + show(k.c0) + ", g0 " + show(k.g0) +
           ", stat " + std::to_string(k.stat);
}

}  // namespace hostile

#endif
