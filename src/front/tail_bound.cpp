// A bound on the mass of the law of S beyond |x|, from its exact moments: by Markov's inequality on S^k,
// P(|S| >= |x|) <= E[S^k]/|x|^k for every even k, so with the moments of orders 2, 4, …, 12 (urq_moments,
// each with its error estimate added; a moment that is not positive or not resolved to 1e-6 relative is not
// used) the bound is the least of these six. Far out it falls like |x|^−12, so that F is its limit 0 or 1
// to double precision long before the inversion integrals lose their last digit to cancellation (beyond
// |x| ≈ 1e6 they return rounding noise of the size of their largest terms). The moments of a case are
// computed once (about 20 ms) and kept in a process-wide cache of 256 entries.
#include "core/request.h"
#include "front/front.h"

#include <cmath>
#include <mutex>

namespace {

constexpr int kOrders = 12;
constexpr int kCapacity = 256;

struct Entry {
    int model;
    bool stationary;
    double c, c0, g0;
    double bound_moment[kOrders / 2];  // E[S^k] + its error for k = 2, 4, …, 12; 0 where unusable
};

std::mutex cache_lock;
Entry cache[kCapacity];
int cache_count = 0;

bool same_case(const Entry &e, const urq::Request &q) {
    return e.model == q.model && e.stationary == q.stationary && e.c == q.c && e.c0 == q.c0 && e.g0 == q.g0;
}

Entry moments_of(const urq::Request &q) {
    Entry e{q.model, q.stationary, q.c, q.c0, q.g0, {}};
    {
        std::lock_guard<std::mutex> g(cache_lock);
        for (int i = 0; i < cache_count; ++i)
            if (same_case(cache[i], q)) return cache[i];
    }
    // Computed without the lock: two threads may compute the same case at once and store the same entry.
    double m[kOrders], err[kOrders];
    char msg[256];
    if (urq_moments(q.model, q.c, q.c0, q.g0, q.stat, kOrders, m, err, msg, sizeof msg) == 0) {
        for (int j = 0; j < kOrders / 2; ++j) {
            const double mk = m[2 * j + 1], ek = err[2 * j + 1];
            e.bound_moment[j] = (mk > 0.0 && std::isfinite(mk) && ek >= 0.0 && ek <= 1e-6 * mk) ? mk + ek : 0.0;
        }
    }
    std::lock_guard<std::mutex> g(cache_lock);
    bool present = false;
    for (int i = 0; i < cache_count && !present; ++i) present = same_case(cache[i], q);
    if (!present && cache_count < kCapacity) cache[cache_count++] = e;
    return e;
}

// min over k of (E[S^k] + err)/|x|^k, formed in logarithms (|x| may be 1e300); 1 without a usable moment.
double mass_beyond(const Entry &e, double ax) {
    double best = 1.0;
    for (int j = 0; j < kOrders / 2; ++j) {
        if (!(e.bound_moment[j] > 0.0)) continue;
        const int k = 2 * j + 2;
        best = std::fmin(best, std::exp(std::log(e.bound_moment[j]) - k * std::log(ax)));
    }
    return best;
}

}  // namespace

bool urq::tail_negligible(const urq::Request &q, double x) {
    const double ax = std::fabs(x);
    if (!(ax >= kTailBoundFrom) || q.model == 4) return false;
    const Entry e = moments_of(q);
    // The distribution function is within the mass beyond |x| of its limit. For the density, whose tails
    // are monotone, f(x) <= P(|x|/2 <= |S| <= |x|)/(|x|/2) <= 2·P(|S| >= |x|/2)/|x|.
    const double bound = q.kind == 2 ? mass_beyond(e, ax) : 2.0 * mass_beyond(e, 0.5 * ax) / ax;
    return bound <= kTailNegligible;
}
