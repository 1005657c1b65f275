// A bound on the mass of the law of S beyond |x|, from its exact moments: by Markov's inequality on S^k,
// P(|S| >= |x|) <= E[S^k]/|x|^k for every even k, so with the moments of orders 2, 4, …, 12 (urq_moments,
// each with its error estimate added; a moment that is not positive or not resolved to 1e-6 relative is not
// used) the bound is the least of these six. Far out it falls like |x|^−12, so that F is its limit 0 or 1
// to double precision long before the inversion integrals lose their last digit to cancellation (beyond
// |x| ≈ 1e6 they return rounding noise of the size of their largest terms). The moments of a case are
// computed once (about 20 ms) and kept in a process-wide cache of 256 entries.
// Model 4 has no moments. Its bound comes from monotonicity instead: for |x| >= 1e4, F(x) lies between its
// limit and F at the anchor ±1e4 on the same side, a point where the inversion still resolves F (it turns
// to rounding noise only beyond about 1e6). Where the anchor's tail mass is below 1e-10 (DG at c = −500:
// 1.9e-12, the floor of the line integral there; 1e-14 and less from c = −300 up) the limit is within that
// mass plus the anchor's own error of F, and F(±1e300) is the limit instead of the floor.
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

// Model 4: the tail mass at the anchors −kAnchor and +kAnchor, F(−a) and 1 − F(a) by the single integral
// with the default options (NaN where it fails), once per case in a cache of 256 entries.
constexpr double kAnchor = 1e4;
constexpr double kAnchorTail = 1e-10;

struct Anchors {
    double c, c0;
    double tail[2];  // the left and the right tail mass at the anchors
};

std::mutex anchor_lock;
Anchors anchor_cache[kCapacity];
int anchor_count = 0;

Anchors anchors_of(const urq::Request &q) {
    {
        std::lock_guard<std::mutex> g(anchor_lock);
        for (int i = 0; i < anchor_count; ++i)
            if (anchor_cache[i].c == q.c && anchor_cache[i].c0 == q.c0) return anchor_cache[i];
    }
    urq_single_opts opts;
    urq_single_defaults(&opts);
    Anchors a{q.c, q.c0, {}};
    a.tail[0] = urq_single_value(2, -kAnchor, 4, q.c, q.c0, 0.0, 0, &opts);
    a.tail[1] = 1.0 - urq_single_value(2, kAnchor, 4, q.c, q.c0, 0.0, 0, &opts);
    std::lock_guard<std::mutex> g(anchor_lock);
    bool present = false;
    for (int i = 0; i < anchor_count && !present; ++i)
        present = anchor_cache[i].c == q.c && anchor_cache[i].c0 == q.c0;
    if (!present && anchor_count < kCapacity) anchor_cache[anchor_count++] = a;
    return a;
}

// For model 4: a bound on the mass beyond |x| on the side of x (F(x) or 1 − F(x)) from the anchor, or 1.
// The anchor's value may be off by the method's 1e-10 and, at rounding level, below 0.
double model4_mass_beyond(const urq::Request &q, double x) {
    if (!(std::fabs(x) >= kAnchor)) return 1.0;
    const double t = anchors_of(q).tail[x > 0.0 ? 1 : 0];
    return std::fabs(t) <= kAnchorTail ? std::fabs(t) + kAnchorTail : 1.0;
}

}  // namespace

double urq::tail_bound(const urq::Request &q, double x) {
    const double ax = std::fabs(x);
    if (!(ax >= kTailBoundFrom) || (q.kind != 1 && q.kind != 2)) return 1.0;
    const bool cumulative = q.kind == 2;
    if (q.model == 4) {
        // F: the limit, right to the anchor's bound (at most 2e-10). The density, monotone in the tails, is
        // at most 2·(mass beyond |x|/2)/|x| as below: 2e-14 at |x| = 2e4, below 1e-15 from |x| = 4e5.
        if (cumulative) return model4_mass_beyond(q, x);
        return std::fmin(1.0, 2.0 * model4_mass_beyond(q, 0.5 * x) / ax);
    }
    const Entry e = moments_of(q);
    // The distribution function is within the mass beyond |x| of its limit. For the density, whose tails
    // are monotone, f(x) <= P(|x|/2 <= |S| <= |x|)/(|x|/2) <= 2·P(|S| >= |x|/2)/|x|.
    return cumulative ? mass_beyond(e, ax) : std::fmin(1.0, 2.0 * mass_beyond(e, 0.5 * ax) / ax);
}

bool urq::tail_negligible(const urq::Request &q, double x) {
    // Model 4's distribution function is taken as its limit wherever the anchor bounds it at all (2e-10).
    if (q.model == 4 && q.kind == 2) return std::fabs(x) >= kTailBoundFrom && tail_bound(q, x) < 1.0;
    return tail_bound(q, x) <= kTailNegligible;
}

bool urq::beyond_clamp_unresolved(const urq::Request &q, double x) {
    if (!(std::fabs(x) > kFarX) || q.model == 4) return false;
    urq::Request f = q;
    f.kind = 2;
    return !(tail_bound(f, std::copysign(kFarX, x)) <= 1e-12);
}
