// The Filon–Legendre panel: ∫_a^b f(x)·e^(−i·omega·x) dx from the values of f at the n Gauss–Legendre nodes of
// the panel. f is expanded in Legendre polynomials on [−1, 1], c_k = Σ_i W_i·P_k(t_i)·f_i, and each term is
// integrated exactly by ∫_(−1)^1 P_k(t)·e^(−iκt) dt = 2·(−i)^k·j_k(κ), κ = omega·(b − a)/2. Exact for
// polynomials of degree below n; with omega = 0 it is the plain Gauss sum. Checked in
// test_special_quadrature against the exact integrals of polynomials and of f ≡ 1 (agreement ~1e-15).
#include "special/special.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>

namespace {

constexpr int kMaxPanel = 64;

// Built under panel_lock and published like the rules (the weights first, the matrix last with release
// order), so that a lookup of a built table takes no lock; never changed or freed once set.
std::mutex panel_lock;
std::atomic<const double *> panel_L[kMaxPanel + 1];
const double *panel_W[kMaxPanel + 1];

}  // namespace

bool urq_panel_table(int n, const double **L, const double **W) {
    *L = nullptr;
    *W = nullptr;
    if (n < 1 || n > kMaxPanel) return false;
    if (const double *lt = panel_L[n].load(std::memory_order_acquire)) {
        *L = lt;
        *W = panel_W[n];
        return true;
    }
    std::lock_guard<std::mutex> guard(panel_lock);
    if (panel_L[n].load(std::memory_order_relaxed) == nullptr) {
        // The only nesting of the two locks: the rule lock inside the panel lock.
        const double *w;
        const double *x = urq_rule(n, &w);
        if (x == nullptr) return false;
        double *lt = new (std::nothrow) double[n * n];
        double *wt = new (std::nothrow) double[n];
        if (lt == nullptr || wt == nullptr) {
            delete[] lt;
            delete[] wt;
            return false;
        }
        for (int i = 0; i < n; ++i) {
            const double t = 2.0 * x[i] - 1.0;
            wt[i] = 2.0 * w[i];
            lt[i] = 1.0;
            if (n >= 2) lt[n + i] = t;
            for (int k = 1; k + 1 < n; ++k)
                lt[(k + 1) * n + i] = ((2.0 * k + 1.0) * t * lt[k * n + i] - k * lt[(k - 1) * n + i]) / (k + 1.0);
        }
        panel_W[n] = wt;
        panel_L[n].store(lt, std::memory_order_release);
    }
    *L = panel_L[n].load(std::memory_order_relaxed);
    *W = panel_W[n];
    return true;
}

extern "C" urq_complex urq_filon_panel(const urq_complex *f, double a, double b, double omega, int n) {
    const double *L, *W;
    if (f == nullptr) return urq::nan_c();
    // Orders outside 1..64 have no table and would overrun the Bessel buffer: NaN, not a silent value.
    if (!urq_panel_table(n, &L, &W)) return urq::nan_c();
    const double h = 0.5 * (b - a);
    const double m = 0.5 * (a + b);
    double jk[kMaxPanel];
    urq_sphbessel(jk, n, omega * h);
    double sr = 0.0, si = 0.0;
    double pr = 1.0, pi = 0.0;  // (−i)^k
    for (int k = 0; k < n; ++k) {
        const double *row = L + k * n;
        double cr = 0.0, ci = 0.0;
        for (int i = 0; i < n; ++i) {
            const double wl = W[i] * row[i];
            cr += wl * f[i].real();
            ci += wl * f[i].imag();
        }
        const double g = (2.0 * k + 1.0) * jk[k];
        sr += g * (pr * cr - pi * ci);
        si += g * (pr * ci + pi * cr);
        const double t = pr;  // times −i: (pr + i·pi)(−i) = pi − i·pr
        pr = pi;
        pi = -t;
    }
    const double ph = -omega * m;
    const double er = h * std::cos(ph), ei = h * std::sin(ph);
    return urq_complex(er * sr - ei * si, er * si + ei * sr);
}
