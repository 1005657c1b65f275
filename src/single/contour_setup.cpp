// The contours of the contour method and their process-wide cache. A contour is the hyperbola
// t(phi) = tau + (F/k)·(cosh phi − 1) + i·F·sinh phi through the default abscissa tau, its arms opening to
// the right at the angle theta = atan k (steeper far below the unit root, where the transform decays more
// slowly along the imaginary direction, and 7.5 degrees steeper for the second level), its width F keeping
// it left of t_*. The trapezoid step E = 2·pi·d/(37 + b·d) is the classical one for a strip of analyticity
// of half-width d around the real phi axis, with the decay rate b = 37·k; phi runs until |t| ≈ 1e5. The
// transform data at the nodes come from urq_tparts on a grid eight times finer, so that the phases of the
// square roots are followed continuously. Entries are built outside the lock and re-checked on insertion.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <mutex>
#include <new>

#include "single/contour.h"
#include "special/special.h"

namespace {

using urq::cplx;

constexpr int kCapacity = 256;
std::mutex cache_lock;
const urq_contour_geom *cache[kCapacity];
int cache_count = 0;
std::atomic<long> builds{0};

constexpr double kDeg = urq::kPi / 180.0;

const urq_contour_geom *lookup(int model, double c, int level) {
    for (int i = 0; i < cache_count; ++i)
        if (cache[i]->model == model && cache[i]->c == c && cache[i]->level == level) return cache[i];
    return nullptr;
}

// Builds the contour; null when memory runs out or no contour can be laid.
urq_contour_geom *build(int model, double c, int level) {
    builds.fetch_add(1, std::memory_order_relaxed);
    const double tstar = urq_tstar(model, c, 0);
    const double tau = urq_default_tau(model, c, 0);
    const double u = std::min(std::max((-10.0 - c) / 30.0, 0.0), 1.0);
    const double theta = (45.0 + 25.0 * u + (level == 2 ? 7.5 : 0.0)) * kDeg;
    const double k = std::tan(theta);
    const double d = std::min(0.9 * (0.5 * urq::kPi - theta), 0.5);
    const double b = 37.0 * k;
    const double F = 0.9 * std::min(tau, tstar - tau) / std::sin(d);
    const double E = urq::kTwoPi * d / (37.0 + b * d);
    const double phimax = std::asinh(1e5 / std::hypot(F / k, F));
    // Callers have checked that t_* exists, so F > 0; a contour that could not be laid (a NaN t_*, or a
    // width so small that the node count leaves the int range) is not built.
    const double steps = std::ceil(phimax / E);
    if (!(F > 0.0 && steps >= 1.0 && steps <= 1e7)) return nullptr;
    const int n = static_cast<int>(steps) + 1;
    const int nf = 8 * (n - 1) + 1;

    urq_contour_geom *g = new (std::nothrow) urq_contour_geom;
    if (!g) return nullptr;
    try {
        std::vector<cplx> tf(nf), amp(nf), u1(nf), u2(nf), amp2(nf);
        for (int j = 0; j < nf; ++j) {
            const double phi = j * E / 8.0;
            tf[j] = cplx(tau + (F / k) * (std::cosh(phi) - 1.0), F * std::sinh(phi));
        }
        tf[0] = cplx(tau, 0.0);
        urq_tparts(model, c, nf, tf.data(), 0, amp.data(), u1.data(), u2.data(), amp2.data());
        g->model = model;
        g->level = level;
        g->c = c;
        g->E = E;
        g->n = n;
        g->t.resize(n);
        g->r1.resize(n);
        g->r2.resize(n);
        g->P.resize(n);
        g->S.resize(n);
        g->dt.resize(n);
        // kappa'·e^c of the start term: c² for model 2, c⁴ for model 3
        const double kap = (model == 2 ? c * c : c * c * c * c) * std::exp(c);
        for (int i = 0; i < n; ++i) {
            const int j = 8 * i;
            const double phi = i * E;
            g->t[i] = tf[j];
            g->r1[i] = u1[j];
            g->r2[i] = u2[j];
            g->P[i] = amp[j];
            g->S[i] = amp[j] * amp[j] * kap * urq_gstat(model, c * c - 2.0 * tf[j]);
            g->dt[i] = cplx((F / k) * std::sinh(phi), F * std::cosh(phi));
        }
    } catch (const std::bad_alloc &) {
        delete g;
        return nullptr;
    }
    return g;
}

}  // namespace

const urq_contour_geom *urq_contour_geometry(int model, double c, int level,
                                             std::unique_ptr<urq_contour_geom> *owned) {
    {
        std::lock_guard<std::mutex> lk(cache_lock);
        if (const urq_contour_geom *g = lookup(model, c, level)) return g;
    }
    urq_contour_geom *g = build(model, c, level);
    if (!g) return nullptr;
    {
        std::lock_guard<std::mutex> lk(cache_lock);
        // Another thread may have stored the same contour meanwhile: use its entry (the build is
        // deterministic, so both are the same) and drop this one.
        if (const urq_contour_geom *h = lookup(model, c, level)) {
            delete g;
            return h;
        }
        if (cache_count < kCapacity) {
            cache[cache_count++] = g;
            return g;
        }
    }
    owned->reset(g);
    return g;
}

int urq_contour_cache_size() {
    std::lock_guard<std::mutex> lk(cache_lock);
    return cache_count;
}

long urq_contour_builds() { return builds.load(std::memory_order_relaxed); }
