// Conditional moments of the numerator term X = A + 1/2 given the denominator B = d, by the saddle-point
// (Gaussian) approximation: t̂ minimises L_D(t; d) = log E[e^(tB)] − t·d, the tilted law at t̂ gives the
// mean of X and its variance, and the dependence of the mean on t (slope²/L_D'') is taken out of the
// variance. The outer breakpoints only need where q(d) crosses the mean within a fraction of a standard
// deviation, which this gives. Tables on a 61-point grid in s = log d are cached (64 slots, the last one
// reused); a table is handed out as shared ownership, so a reused slot never changes a table that another
// caller still reads. Checked in test_double_saddle.cpp and test_concurrency_double.cpp.
#include "double/saddle.h"
#include "double/zero_start.h"
#include "parallel/parallel.h"
#include "special/special.h"
#include "transform/transform.h"

#include <atomic>
#include <cmath>
#include <complex>
#include <mutex>
#include <new>

namespace {

using cd = std::complex<double>;

constexpr int kSlots = 64;
std::mutex table_lock;
// Slots in order of first use, guarded by table_lock; when all are used the last one is replaced.
std::shared_ptr<const urq_moment_tab> slots[kSlots];
int slots_used = 0;
std::atomic<long> builds{0};

// Conditional mean of X under the law tilted by e^(tB) at real t.
double tilted_mean(int model, double c, double t) {
    if (model == 1) return 1.0 / (2.0 * urq_lambda1(t, c));
    urq_girs G;
    urq_girsanov(model, c, cd(t, 0.0), &G);
    return G.q1.real() / (2.0 * G.q0.real());
}

}  // namespace

double urq_ld_exponent(double t, void *params) {
    const urq_ld_params *p = static_cast<const urq_ld_params *>(params);
    if (p->model == 1) {
        urq_k1_params k{p->d, p->c, 1.0, 1.0, 1};
        const cd tt(t, 0.0);
        cd out;
        urq_k1_logterm(1, &tt, &out, &k);
        return out.real();
    }
    urq_girs G;
    urq_girsanov(p->model, p->c, cd(t, 0.0), &G);
    // (d/2)·(c + mu)·(mu − c) = −t·d, without cancellation for c > 0
    return -p->c / 2.0 - 0.5 * G.lcosh.real() - 0.5 * std::log(std::abs(G.det_n)) +
           (p->d / 2.0) * ((p->c + G.mu) * G.mu_c).real();
}

void urq_cond_moments(int model, double c, double bound, double s, double *mean, double *sd) {
    urq_ld_params p{model, c, std::exp(s)};
    const urq_saddle sp = urq_saddle_find(urq_ld_exponent, &p, p.d, bound);
    const double th = sp.theta;
    const double g = std::fmin((bound - th) / 4.0, 0.001 * sp.sigma);
    const double m0 = tilted_mean(model, c, th);
    double var;
    if (model == 1) {
        var = 2.0 * m0 * m0;
    } else {
        urq_girs G;
        urq_girsanov(model, c, cd(th, 0.0), &G);
        const double r = G.q1.real() / G.q0.real();
        var = (r * r - 2.0 * G.q2.real() / G.q0.real()) / 2.0;
    }
    const double slope = (tilted_mean(model, c, th + g) - tilted_mean(model, c, th - g)) / (2.0 * g);
    const double k2 =
        (urq_ld_exponent(th - g, &p) - 2.0 * urq_ld_exponent(th, &p) + urq_ld_exponent(th + g, &p)) / (g * g);
    *mean = m0;
    *sd = std::sqrt(std::fmax(1e-8 * var, var - slope * slope / k2));
}

std::shared_ptr<const urq_moment_tab> urq_moment_table(int model, double c, double s_lo, double s_hi) {
    try {
        // Held for the whole build, including its parallel loop, whose bodies take only the t_* and rule
        // locks: a table requested twice is computed once.
        std::lock_guard<std::mutex> guard(table_lock);
        for (int i = 0; i < slots_used; ++i) {
            const urq_moment_tab &t = *slots[i];
            if (t.model == model && t.c == c && t.s_lo == s_lo && t.s_hi == s_hi) return slots[i];
        }
        auto tab = std::make_shared<urq_moment_tab>();
        tab->model = model;
        tab->c = c;
        tab->s_lo = s_lo;
        tab->s_hi = s_hi;
        double b;
        if (model == 1) {
            b = urq_tstar1_exact(c);
        } else {
            b = urq_tstar(model, c, 0);
            if (!std::isfinite(b)) b = (c * c + urq::kPi * urq::kPi / 4.0) / 2.0;  // mu = i·pi/2
        }
        tab->bound = b;
        for (int k = 0; k < kUrqMomentGrid; ++k) tab->s[k] = s_lo + k * (s_hi - s_lo) / (kUrqMomentGrid - 1);
        urq_moment_tab *w = tab.get();
        auto body = [w](int k) { urq_cond_moments(w->model, w->c, w->bound, w->s[k], &w->mean[k], &w->sd[k]); };
        urq::parfor(kUrqMomentGrid, body);
        builds.fetch_add(1, std::memory_order_relaxed);
        // The table is complete before it is published; a reader of the slot's previous table keeps it. A
        // loop stopped by an interrupt leaves it incomplete: it serves the failing request only.
        std::shared_ptr<const urq_moment_tab> done = std::move(tab);
        if (urq_interrupted()) return done;
        if (slots_used < kSlots)
            slots[slots_used++] = done;
        else
            slots[kSlots - 1] = done;
        return done;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

long urq_moment_table_builds() { return builds.load(std::memory_order_relaxed); }

int urq_moment_table_slots() {
    std::lock_guard<std::mutex> guard(table_lock);
    return slots_used;
}
