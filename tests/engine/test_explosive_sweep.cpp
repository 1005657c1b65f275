// The explosive side (c > 0) with c0 != 0 and with fixed starts, method by method: c in {0.5, 1, 2, 3, 5}
// × c0 in {−5, −1, −0.3, 0.5, 2} × g0 in {0, 0.5, 1, 2}
// for the cases DK, DU, DT, DG where the checks accept them (a stationary start needs c < 0). Each method
// that applies (1 the single integral, 2 the double integral, 3 the contour integral for a fixed start in
// DU and DT) computes F at the points mean + sd·z of the law (mean and sd from urq_moments; for DG, which
// has none, those of DT) and f on 20-point Gauss–Legendre rules over [mean − sd/2, mean + sd/2], cut at 0
// and at the double zero of the quadratic (where f is not analytic). A method holds
// for a law when its values break none of: F in [0, 1] (1e-9), F non-decreasing (1e-9), the integral of f
// equal to the difference of F (1e-8: the rule is exact to about 1e-12 on a law this smooth over one
// standard deviation, the rest is the methods' own 1e-10), and agreement to 1e-8 with every other method
// that passes those three. A fixed start g0 = 1e-4 is held against the zero start (the law moves by O(g0²)
// = 1e-8). Printed: one line per law with each method's verdict and the driver's count of flagged values.
// Asserted: every value the automatic choice returns with status 0 agrees to 1e-8 with a method that holds
// (or, where none holds, there is no such value: the law is refused or flagged). Beyond c = 5 a single
// value with c0 != 0 takes minutes (c = 10: 81 s for c0 = 0 on two cores, over eight minutes for
// c0 = −1), far too dear for a table of laws. Laws run on concurrent threads with one engine worker each;
// one test per case, each some 20 to 40 minutes on six cores: a sweep.
#include "urquel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Law {
    int model;
    double c, c0, g0;
};

std::string name(const Law &L) {
    static const char *const fixed[] = {"DK", "DU", "DT", "DG"};
    char b[128];
    std::snprintf(b, sizeof b, "%s c %g c0 %g g0 %g", fixed[L.model - 1], L.c, L.c0, L.g0);
    return b;
}

// Values of one method at the points, one request per point so that the driver's count belongs to its
// point; a refused request gives NaN with the flag -1.
void eval(int kind, const Law &L, int method, const std::vector<double> &x, std::vector<double> &v,
          std::vector<int> &flag, const urq_single_opts *so = nullptr) {
    v.assign(x.size(), NAN);
    flag.assign(x.size(), -1);
    for (size_t i = 0; i < x.size(); ++i) {
        char msg[512];
        int count = 0;
        if (urq_dist(kind, 1, &x[i], L.model, L.c, L.c0, L.g0, 0, method, so, nullptr, &v[i], &count, msg,
                     sizeof msg) == 0)
            flag[i] = count;
    }
}

// The points of a law: its mean and sd (those of DT for DG; sd = |mean| where the variance overflows).
std::vector<double> points(const Law &L, double *mean, double *sd) {
    double m[2];
    char msg[512];
    *mean = 0.0, *sd = 1.0;
    const int model = L.model == 4 ? 3 : L.model;
    if (urq_moments(model, L.c, L.c0, L.g0, 0, 2, m, nullptr, msg, sizeof msg) == 0 && std::isfinite(m[0])) {
        *mean = m[0];
        const double var = m[1] - m[0] * m[0];
        *sd = (std::isfinite(var) && var > 0.0) ? std::sqrt(var) : std::fabs(m[0]);
    }
    const double zs[] = {-2, -1, 0, 1, 2, 3, 5};
    std::vector<double> x;
    for (double z : zs) x.push_back(*mean + *sd * z);
    return x;
}

struct Verdict {
    bool applies = false, holds = false;
    int flagged = 0, values = 0;
    std::string why;
    std::vector<double> F;
    std::vector<int> flag;
};

constexpr double kBound = 1e-9, kIntegral = 1e-8, kAgree = 1e-8;
constexpr int kGauss = 20;

// The laws of one model (a test of its own each, so that each stays within the time limit of a sweep).
void sweep_model(int model) {
    std::vector<Law> laws;
    const double cs[] = {0.5, 1, 2, 3, 5}, c0s[] = {-5, -1, -0.3, 0.5, 2}, g0s[] = {0, 0.5, 1, 2};
    for (double c : cs)  // the dearest laws last
        for (double c0 : c0s)
            for (double g0 : g0s) {
                char msg[512];
                if (urq_check_args(model, c, c0, g0, 0, msg, sizeof msg) == 0 && std::isfinite(urq_tstar(model, c, 0)))
                    laws.push_back({model, c, c0, g0});
            }
    std::vector<std::string> lines(laws.size()), broken(laws.size());
    std::mutex print_lock;
    auto check_law = [&](size_t li) {
        const Law &L = laws[li];
        double mean, sd;
        const std::vector<double> x = points(L, &mean, &sd);
        // The density is smooth but not analytic at x = 0 and infinite or kinked at the double zero
        // −√(4·c0·d) of the quadratic (c0 > 0; d = (g0² + 1)/2 in case DK, 1/2 otherwise): [mean − sd,
        // mean + sd] is cut there, and the pieces that end at the double zero are left out.
        double gx[kGauss], gw[kGauss];
        urq_gl_rule(kGauss, gx, gw);
        const double d0 = L.model == 1 ? (L.g0 * L.g0 + 1.0) / 2.0 : 0.5;
        const double dz = L.c0 > 0 ? -std::sqrt(4.0 * L.c0 * d0) : NAN;
        std::vector<double> cuts = {mean - 0.5 * sd, mean + 0.5 * sd};
        for (double z : {0.0, dz})
            if (z > cuts.front() && z < cuts.back()) cuts.push_back(z);
        std::sort(cuts.begin(), cuts.end());
        std::vector<double> xs, ends;  // kGauss nodes per piece kept; the ends of those pieces
        for (size_t e = 0; e + 1 < cuts.size(); ++e) {
            const double lo = cuts[e], hi = cuts[e + 1];
            if (lo == dz || hi == dz || !(hi - lo > 1e-6 * sd)) continue;
            for (int k = 0; k < kGauss; ++k) xs.push_back(lo + (hi - lo) * gx[k]);
            ends.push_back(lo);
            ends.push_back(hi);
        }
        Verdict V[4];
        for (int m = 1; m <= 3; ++m) {
            Verdict &v = V[m];
            if (m == 2 && L.model == 4) continue;
            if (m == 3 && !((L.model == 2 || L.model == 3) && L.g0 != 0)) continue;
            v.applies = true;
            std::vector<int> fl2, fle;
            std::vector<double> f, Fe;
            eval(2, L, m, x, v.F, v.flag);
            eval(1, L, m, xs, f, fl2);
            eval(2, L, m, ends, Fe, fle);
            for (int q : v.flag) v.flagged += q != 0, ++v.values;
            for (int q : fl2) v.flagged += q != 0, ++v.values;
            char b[160];
            // Flagged values are honest whatever they are: the checks take the status-0 ones.
            for (size_t i = 0; i < x.size() && v.why.empty(); ++i) {
                if (v.flag[i] != 0) continue;
                if (!(v.F[i] >= -kBound && v.F[i] <= 1 + kBound))
                    std::snprintf(b, sizeof b, "F(%.4g) = %.4g", x[i], v.F[i]), v.why = b;
                else if (i > 0 && v.flag[i - 1] == 0 && v.F[i] < v.F[i - 1] - kBound)
                    std::snprintf(b, sizeof b, "F falls by %.2g at %.4g", v.F[i - 1] - v.F[i], x[i]), v.why = b;
            }
            for (size_t e = 0; 2 * e < ends.size() && v.why.empty(); ++e) {
                const double lo = ends[2 * e], hi = ends[2 * e + 1];
                bool any = fle[2 * e] != 0 || fle[2 * e + 1] != 0;
                double integral = 0.0;
                for (int k = 0; k < kGauss; ++k) {
                    any = any || fl2[kGauss * e + k] != 0;
                    integral += (hi - lo) * gw[k] * f[kGauss * e + k];
                }
                const double d = integral - (Fe[2 * e + 1] - Fe[2 * e]);
                if (!any && !(std::fabs(d) <= kIntegral))
                    std::snprintf(b, sizeof b, "int f - dF = %.2g on [%.4g, %.4g]", d, lo, hi), v.why = b;
            }
            if (m == 1 && v.why.empty()) {
                // The single integral on a second line, halfway to the imaginary axis.
                urq_single_opts o;
                urq_single_defaults(&o);
                o.tau = 0.5 * urq_default_tau(L.model, L.c, 0);
                if (L.model == 1 && L.g0 != 0) o.tau = std::fmin(o.tau, 0.25 * urq_tstar(1, L.c, 0));
                std::vector<double> G;
                std::vector<int> gf;
                eval(2, L, 1, x, G, gf, &o);
                for (size_t i = 0; i < x.size() && v.why.empty(); ++i)
                    if (v.flag[i] == 0 && !(std::fabs(G[i] - v.F[i]) <= kAgree))
                        std::snprintf(b, sizeof b, "moves by %.2g with the line at %.4g", G[i] - v.F[i], x[i]),
                            v.why = b;
            }
            v.holds = v.why.empty();
        }
        // Two methods that each pass their own checks must agree where both give status 0; where they do
        // not, neither holds.
        for (int a = 1; a <= 3; ++a)
            for (int b2 = a + 1; b2 <= 3; ++b2) {
                if (!V[a].holds || !V[b2].holds) continue;
                double worst = 0.0, at = 0.0;
                for (size_t i = 0; i < x.size(); ++i)
                    if (V[a].flag[i] == 0 && V[b2].flag[i] == 0 && !(std::fabs(V[a].F[i] - V[b2].F[i]) <= worst))
                        worst = std::fabs(V[a].F[i] - V[b2].F[i]), at = x[i];
                if (!(worst <= kAgree)) {
                    char b[160];
                    std::snprintf(b, sizeof b, "%d and %d differ by %.2g at %.4g", a, b2, worst, at);
                    V[a].holds = V[b2].holds = false;
                    V[a].why = V[b2].why = b;
                }
            }
        // The reference of a point: a method that holds and gives it status 0.
        auto reference = [&](size_t i) -> int {
            for (int m = 1; m <= 3; ++m)
                if (V[m].holds && V[m].flag[i] == 0) return m;
            return 0;
        };
        int ref = 0;
        for (int m = 1; m <= 3; ++m)
            if (V[m].holds && ref == 0) ref = m;
        // The zero start as the limit of a small fixed start, by the method that holds.
        std::string limit;
        if (L.g0 == 0.0 && L.model != 4 && ref != 0 && L.c <= 2.0) {
            const Law S{L.model, L.c, L.c0, 1e-4};
            std::vector<double> Fs;
            std::vector<int> fs;
            eval(2, S, ref == 3 ? 2 : ref, x, Fs, fs);
            double worst = 0.0;
            for (size_t i = 0; i < x.size(); ++i) worst = std::fmax(worst, std::fabs(Fs[i] - V[ref].F[i]));
            char b[96];
            std::snprintf(b, sizeof b, "; g0 = 1e-4 off by %.2g", worst);
            limit = b;
        }
        // The automatic choice.
        std::vector<double> Fa;
        std::vector<int> fa;
        eval(2, L, 0, x, Fa, fa);
        int refused = 0, flagged = 0, wrong = 0;
        std::string what;
        for (size_t i = 0; i < x.size(); ++i) {
            if (fa[i] < 0) ++refused;
            else if (fa[i] > 0) ++flagged;
            else if (reference(i) == 0 || !(std::fabs(Fa[i] - V[reference(i)].F[i]) <= kAgree)) {
                ++wrong;
                char b[128];
                std::snprintf(b, sizeof b, " [x = %.4g: %.10g]", x[i], Fa[i]);
                what += b;
            }
        }
        std::string line = name(L);
        for (int m = 1; m <= 3; ++m) {
            if (!V[m].applies) continue;
            char b[256];
            std::snprintf(b, sizeof b, " | m%d %s (%d/%d flagged)%s%s", m, V[m].holds ? "holds" : "fails",
                          V[m].flagged, V[m].values, V[m].holds ? "" : ": ", V[m].why.c_str());
            line += b;
        }
        char b[128];
        std::snprintf(b, sizeof b, " | auto: %d refused, %d flagged, %d unconfirmed", refused, flagged, wrong);
        lines[li] = line + b + limit;
        if (wrong > 0) broken[li] = name(L) + ":" + what;
        std::lock_guard<std::mutex> g(print_lock);  // progress: a law's line as soon as it is done
        std::printf("%s\n", lines[li].c_str());
        std::fflush(stdout);
    };
    static const int nthreads = std::max(1, urq_nworkers());  // the host's count, before it is set to 1
    urq_set_nworkers(1);
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int k = 0; k < nthreads; ++k)
        pool.emplace_back([&] {
            for (size_t li; (li = next.fetch_add(1)) < laws.size();) check_law(li);
        });
    for (auto &t : pool) t.join();
    int bad = 0;
    for (size_t li = 0; li < laws.size(); ++li)
        if (!broken[li].empty()) {
            ++bad;
            std::printf("status 0 but not confirmed: %s\n", broken[li].c_str());
        }
    std::printf("laws %zu; laws with a status-0 value of the automatic choice not confirmed: %d\n", laws.size(), bad);
    EXPECT_EQ(bad, 0);
}

TEST(ExplosiveSweep, CaseDK) { sweep_model(1); }
TEST(ExplosiveSweep, CaseDU) { sweep_model(2); }
TEST(ExplosiveSweep, CaseDT) { sweep_model(3); }
TEST(ExplosiveSweep, CaseDG) { sweep_model(4); }

}  // namespace
