// Gauss–Legendre rules on [0, 1] and the process-wide cache through which every integrator gets them.
// Nodes are the roots of P_n found by Newton's method from cos(pi·(i + 3/4)/(n + 1/2)), with P_n, P_(n−1)
// from the three-term recurrence; weights 1/((1 − z²)·P_n'(z)²) on [0, 1]. Measured (test_special_quadrature),
// n <= 4096: the weights sum to 1 within 1.8e-15 and the Legendre moments of degree 1 … 2n − 1 vanish to
// 6e-16. The order-4096 rule takes ~0.15 s to build, once.
#include "special/special.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <new>

namespace {

constexpr int kMaxOrder = urq::kMaxRuleOrder;

// Newton's iterations for kLanes roots at once: the recurrence is a chain of dependent multiply-subtract-
// divide steps, so several independent chains interleaved run in about the time of one. Each lane does
// exactly the arithmetic of a root found alone (the same steps, the same stopping test), so the rules do
// not depend on the batching.
constexpr int kLanes = 4;

// P_n(z) and P_(n−1)(z) by P_j = ((2j − 1)·z·P_(j−1) − (j − 1)·P_(j−2))/j, for every lane.
inline void legendre_pair(int n, const double *z, double *pn, double *pn1) {
    double p0[kLanes], p1[kLanes];
    for (int l = 0; l < kLanes; ++l) {
        p0[l] = 1.0;
        p1[l] = z[l];
    }
    for (int j = 2; j <= n; ++j) {
        for (int l = 0; l < kLanes; ++l) {
            const double p2 = ((2.0 * j - 1.0) * z[l] * p1[l] - (j - 1.0) * p0[l]) / j;
            p0[l] = p1[l];
            p1[l] = p2;
        }
    }
    for (int l = 0; l < kLanes; ++l) {
        pn[l] = p1[l];
        pn1[l] = p0[l];
    }
}

// Built under the order's own lock, once per order, and then published: the weights are stored first and
// the nodes last with release order, so that a reader who acquires non-null nodes also sees the complete
// arrays and their weights. A lookup of a built rule therefore takes no lock (the integrators fetch rules
// inside node loops). An entry, once set, is never changed or freed. One lock per order lets the workers
// of one loop build the different orders they need at the same time (far out in x an evaluation asks
// for some hundred orders up to ~2000 on first use, 1.4 s to build one after another).
std::mutex rule_lock[kMaxOrder + 1];
std::atomic<const double *> rule_nodes[kMaxOrder + 1];
const double *rule_weights[kMaxOrder + 1];

}  // namespace

extern "C" {

void urq_gl_rule(int n, double *nodes, double *weights) {
    if (n <= 0 || nodes == nullptr || weights == nullptr) return;
    const double pi = urq::kPi;
    for (int i0 = 0; i0 < n; i0 += kLanes) {
        const int m = n - i0 < kLanes ? n - i0 : kLanes;
        double z[kLanes], pn[kLanes], pn1[kLanes];
        bool active[kLanes];
        for (int l = 0; l < kLanes; ++l) {
            // lanes past the last root carry z = 0 (a finite, harmless value) and are never stored
            z[l] = l < m ? std::cos(pi * (i0 + l + 0.75) / (n + 0.5)) : 0.0;
            active[l] = l < m;
        }
        for (int it = 0; it < 100; ++it) {
            bool any = false;
            for (int l = 0; l < kLanes; ++l) any = any || active[l];
            if (!any) break;
            legendre_pair(n, z, pn, pn1);
            for (int l = 0; l < kLanes; ++l) {
                if (!active[l]) continue;
                // P_n'(z) = n·(z·P_n − P_(n−1))/(z² − 1)
                const double dp = n * (z[l] * pn[l] - pn1[l]) / (z[l] * z[l] - 1.0);
                const double d = pn[l] / dp;
                z[l] -= d;
                if (std::fabs(d) < 1e-16) active[l] = false;
            }
        }
        legendre_pair(n, z, pn, pn1);
        for (int l = 0; l < m; ++l) {
            const double dp = n * (z[l] * pn[l] - pn1[l]) / (z[l] * z[l] - 1.0);
            // Roots come largest first; store them so that the nodes ascend. The weight on [−1, 1] is
            // 2/((1 − z²)·P_n'²); on [0, 1] it is half of that.
            const int i = i0 + l;
            nodes[n - 1 - i] = 0.5 * (z[l] + 1.0);
            weights[n - 1 - i] = 1.0 / ((1.0 - z[l] * z[l]) * dp * dp);
        }
    }
}

const double *urq_rule(int n, const double **weights) {
    if (n < 1 || n > kMaxOrder) {
        if (weights) *weights = nullptr;
        return nullptr;
    }
    const double *x = rule_nodes[n].load(std::memory_order_acquire);
    if (x != nullptr) {
        if (weights) *weights = rule_weights[n];
        return x;
    }
    const double *w;
    {
        std::lock_guard<std::mutex> guard(rule_lock[n]);
        if (rule_nodes[n].load(std::memory_order_relaxed) == nullptr) {
            double *xn = new (std::nothrow) double[n];
            double *wn = new (std::nothrow) double[n];
            if (xn == nullptr || wn == nullptr) {
                // Out of memory: nothing is published, the caller sees null and may ask again later.
                delete[] xn;
                delete[] wn;
                if (weights) *weights = nullptr;
                return nullptr;
            }
            urq_gl_rule(n, xn, wn);
            rule_weights[n] = wn;
            rule_nodes[n].store(xn, std::memory_order_release);
        }
        x = rule_nodes[n].load(std::memory_order_relaxed);
        w = rule_weights[n];
    }
    if (weights) *weights = w;
    return x;
}

}  // extern "C"
