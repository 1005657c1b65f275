// Spherical Bessel functions j_0(x) … j_(n−1)(x) of one real argument x >= 0, for the Filon panels.
// x > n: upward recurrence j_k = ((2k − 1)/x)·j_(k−1) − j_(k−2), stable while k < x. x <= n: Miller's
// downward recurrence from order n + 40 (more for n > 125), normalised by j_0 = sin x / x, or by j_1 where
// |j_1| > |j_0| (near the zeros of j_0 a j_0 normalisation would magnify the rounding of the recurrence).
// Agreement with mpmath (test_special_quadrature): within 4e-15·(|j_k| + min(1, 1/x)) in both branches,
// relative 4e-15 for x < 1.
#include "special/special.h"

#include <cmath>
#include <limits>
#include <new>

namespace {

// Orders of the downward recurrence above the highest one wanted: 40, or 8·n^(1/3) for n > 125. At x = n
// the start error falls like exp(−1.9·m^(3/2)/sqrt(n)) for m extra orders (the turning-point width of j_k
// grows like n^(1/3)); 8·n^(1/3) keeps it below e^(−42) for every n, where a fixed 40 would leave 3e-7 at
// n = 1000 and 1e-3 at n = 4000.
inline int miller_extra(int n) {
    const int m = static_cast<int>(std::ceil(8.0 * std::cbrt(static_cast<double>(n))));
    return m > 40 ? m : 40;
}
// Work space on the stack covers every order the panels use (n <= 64).
constexpr int kStackWork = 128;

}  // namespace

extern "C" void urq_sphbessel(double *out, int n, double x) {
    // No orders asked for: out may have no slot at all, so not even j_0 = 1 is stored.
    if (n <= 0 || out == nullptr) return;
    if (x < 1e-12) {
        // j_k(x) = x^k/(2k + 1)!! + O(x^(k+2)): below 1e-12 every order above 0 is under 1e-12·j_0.
        for (int k = 0; k < n; ++k) out[k] = 0.0;
        out[0] = 1.0;
        return;
    }
    const double s = std::sin(x), c = std::cos(x);
    const double j0 = s / x;
    if (x > n) {
        out[0] = j0;
        if (n >= 2) out[1] = (s - x * c) / (x * x);
        for (int k = 2; k < n; ++k) out[k] = ((2.0 * k - 1.0) / x) * out[k - 1] - out[k - 2];
        return;
    }
    // a[0 … top] with a[top + 1] = 0 above it.
    const int top = n + miller_extra(n);
    double stack_work[kStackWork];
    double *a = stack_work;
    if (top + 2 > kStackWork) {
        a = new (std::nothrow) double[top + 2];
        if (a == nullptr) {
            for (int k = 0; k < n; ++k) out[k] = urq::kNaN;
            return;
        }
    }
    a[top + 1] = 0.0;
    a[top] = 1e-300;
    for (int k = top - 1; k >= 0; --k) {
        a[k] = ((2.0 * k + 3.0) / x) * a[k + 1] - a[k + 2];
        if (std::fabs(a[k]) > 1e200) {
            // Keep the recurrence in range; only the ratios a[i]/a[0] matter.
            const double r = 1.0 / a[k];
            for (int i = k; i <= top; ++i) a[i] *= r;
        }
    }
    const double j1 = (s - x * c) / (x * x);
    const double scale = std::fabs(j0) >= std::fabs(j1) ? j0 / a[0] : j1 / a[1];
    out[0] = j0;
    for (int k = 1; k < n; ++k) out[k] = a[k] * scale;
    if (a != stack_work) delete[] a;
}
