// t_*, the first positive zero of D(0, t) on the real axis (E[exp(t·B)] is finite exactly below it), by a
// bracketing search on a real function with the sign of D(0, t) and bisection to 1e-15 relative; a
// process-wide cache of 256 answers; the default abscissa tau. The bracket grows geometrically from t = 1e-6,
// or for c < −20 steps along t = (c² + s²)/2 (mu = i·s). Measured (test_transform_tstar): pi²/8 and 1/2 for
// model 1 at c = 0, 1 to 1e-15; 40-digit values (c = −550, model 3 near c = 2, model 4 to c = 20) to 3.5e-14.
#include <atomic>
#include <cmath>
#include <complex>
#include <limits>
#include <mutex>

#include "core/failure.h"
#include "core/request.h"
#include "special/special.h"
#include "transform/transform.h"

namespace {

using cplx = std::complex<double>;

struct Entry {
    int model;
    double c;
    unsigned char stat;
    double tstar;
};

constexpr int kCapacity = 256;
std::mutex cache_lock;
Entry cache[kCapacity];
int cache_count = 0;
std::atomic<long> evaluations{0};

// A real number with the sign of D(0, t) for real t > 0.
double sign_fun(int model, double c, bool stationary, double t) {
    evaluations.fetch_add(1, std::memory_order_relaxed);
    if (!stationary && model == 4) {
        urq_girs g;
        urq_girsanov(4, c, cplx(t, 0.0), &g);
        return (std::exp(g.lcosh) * g.det_n).real();
    }
    if (!stationary && model == 1) {
        // D(0, t) = (sinh(mu)/mu)·(mu·coth(mu) − c); sinh(mu)/mu is positive for real mu and sin(s)/s at mu = i·s
        const double w = c * c - 2.0 * t;
        const double sigma = (w >= 0.0 || std::sin(std::sqrt(-w)) >= 0.0) ? 1.0 : -1.0;
        return sigma * urq_eta1(c, cplx(t, 0.0)).real();
    }
    if (!stationary && c > 2.0) {
        // D(0, t) = e^c·cosh(mu)·det N: the factor e^c and the cancellation in D's coefficients are avoided.
        // det N alone changes sign through a pole where cosh mu = cos(s) (mu = i·s) vanishes, first at
        // t = (c² + pi²/4)/2, which lies below t_* for model 3 with 2 < c < 2.4 (t_* = 8.946 at c = 2.0001,
        // where det N alone gave 3.234): the sign of cosh mu, real on the real axis, restores that of D.
        urq_girs g;
        urq_girsanov(model, c, cplx(t, 0.0), &g);
        const double ch = std::cosh(g.mu).real();
        return ch < 0.0 ? -g.det_n.real() : g.det_n.real();
    }
    return urq_Dfun(model, c, cplx(0.0, 0.0), cplx(t, 0.0), stationary ? 1 : 0).real();
}

double search(int model, double c, bool st) {
    double lo, hi;
    if (c < -20.0 && model != 4) {
        // below c²/2 D(0, t) stays positive; beyond it mu = i·s and D oscillates in s
        const double f0 = sign_fun(model, c, st, c * c / 2.0);
        if (!(f0 > 0.0)) return urq::kNaN;
        double s = 0.0;
        for (int k = 1;; ++k) {
            s = 0.05 * k;
            const double f = sign_fun(model, c, st, (c * c + s * s) / 2.0);
            if (!(f > 0.0)) break;
            if (s > 100.0) return urq::kNaN;
        }
        lo = (c * c + (s - 0.05) * (s - 0.05)) / 2.0;
        hi = (c * c + s * s) / 2.0;
    } else {
        double t = 1e-6;
        for (int k = 0; k < 98 && !(sign_fun(model, c, st, t) > 0.0); ++k) t /= 1000.0;
        double f = sign_fun(model, c, st, t);
        if (!(f > 0.0)) return urq::kNaN;
        const double factor = model == 4 ? 1.005 : 1.05;
        const double limit = std::fmax(2.0 * c * c, 10000.0);
        lo = t;
        for (;;) {
            if (t * factor > limit) return urq::kNaN;
            t *= factor;
            f = sign_fun(model, c, st, t);
            if (!(f > 0.0)) break;
            lo = t;
        }
        hi = t;
    }
    for (int k = 0; k < 100; ++k) {
        const double mid = 0.5 * (lo + hi);
        if (sign_fun(model, c, st, mid) > 0.0)
            lo = mid;
        else
            hi = mid;
        if (hi * 1e-15 > hi - lo) break;
    }
    return 0.5 * (lo + hi);
}

} // namespace

namespace urq {
long tstar_evaluations() { return evaluations.load(); }
int tstar_cache_size() {
    std::lock_guard<std::mutex> lk(cache_lock);
    return cache_count;
}
} // namespace urq

extern "C" double urq_tstar(int model, double c, int stat) {
    const unsigned char sb = urq::stationary(stat) ? 1 : 0;
    {
        std::lock_guard<std::mutex> lk(cache_lock);
        for (int i = 0; i < cache_count; ++i)
            if (cache[i].model == model && cache[i].c == c && cache[i].stat == sb) return cache[i].tstar;
    }
    // The search runs without the lock. Two threads may search for the same case at once; the second to
    // store finds the first's entry and leaves it (both found the same value: the search is deterministic),
    // so every case is stored at most once and the capacity counts distinct cases.
    const double ts = search(model, c, sb != 0);
    if (!std::isnan(ts)) {
        std::lock_guard<std::mutex> lk(cache_lock);
        bool present = false;
        for (int i = 0; i < cache_count && !present; ++i)
            present = cache[i].model == model && cache[i].c == c && cache[i].stat == sb;
        if (!present && cache_count < kCapacity) cache[cache_count++] = Entry{model, c, sb, ts};
    }
    return ts;
}

extern "C" double urq_default_tau(int model, double c, int stat) {
    if (!urq::stationary(stat) && c <= 0.0) return 1.0;
    // fmin ignores a NaN argument, so a missing t_* gives 1
    return std::fmin(urq_tstar(model, c, stat) / 2.0, 1.0);
}

extern "C" int urq_check_tstar(int model, double c, int stat, char *msg, size_t msglen) {
    if (!urq::stationary(stat) && c <= 0.0) return 0;
    const double ts = urq_tstar(model, c, stat);
    if (!std::isfinite(ts)) return urq_failf(msg, msglen, urq::kTstarMsg, c);
    return 0;
}

int urq::check_request(int kind, int model, double c, double c0, double g0, int stat, bool need_tstar,
                       Request *q, char *msg, size_t msglen) {
    if (kind != 1 && kind != 2) return urq_fail(msg, msglen, kKindMsg);
    if (urq_check_args(model, c, c0, g0, stat, msg, msglen) != 0) return 1;
    if (need_tstar && urq_check_tstar(model, c, stat, msg, msglen) != 0) return 1;
    *q = describe(kind, model, c, c0, g0, stat);
    if (need_tstar) *q = with_tau(*q);
    return 0;
}
