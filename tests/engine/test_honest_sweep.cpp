// The sweep of honesty over the parameter space: every case (DK DU DT DG SK SU ST), c from −500 to the top
// of the accepted range, c0 in {−5, −1, 0, 0.5, 2}, g0 in {0, 0.5, 2, 5} (where the checks accept them), x
// across the law (its mean ± up to 12 standard deviations) and out to ±1e6 and ±1e300, both kinds, by the
// driver's automatic choice. Each status-0 value (not counted by the driver) is held against what no right
// value can break: F in [0, 1], F monotone, f >= 0, F at ±1e300 within 1e-12 of its limit, the integral of
// the density over three intervals of the bulk equal to the difference of F (32-point Gauss–Legendre, 1e-9),
// and agreement to 1e-9 with the other method where one applies (the double integral for models 1–3, the
// contour integral for a fixed start in DU and DT). The density is smooth but not analytic at x = 0 (the far
// part e^(−t/(4x²)) of the inner integral starts there) and infinite or kinked at the double zero of the
// quadratic (c0 > 0), so the intervals of the integral check are split at those points and those that end
// at the double zero are left out.
// Reported: the laws and the status-0 values that break one of these (the goal is none), and the false
// alarms (flagged values that the other method confirms to 1e-10). The laws run on concurrent threads,
// each with one engine worker. Over half an hour on 13 cores, the fixed starts of case DK at c = −500 about
// ten minutes each: a sweep, run by scripts/sweeps.
#include "urquel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Law {
    int model, stat;
    double c, c0, g0;
};

struct Tally {
    long values = 0, flagged = 0, broken = 0, compared = 0, disagree = 0, false_alarms = 0;
};

std::string name(const Law &L) {
    static const char *const fixed[] = {"DK", "DU", "DT", "DG"}, *const stat[] = {"SK", "SU", "ST"};
    char b[128];
    std::snprintf(b, sizeof b, "%s c %g c0 %g g0 %g", L.stat ? stat[L.model - 1] : fixed[L.model - 1], L.c, L.c0, L.g0);
    return b;
}

// Values at the points and the driver's count of each point (one request per point, so that a count
// belongs to its point).
void eval(int kind, const Law &L, int method, const std::vector<double> &x, std::vector<double> &v,
          std::vector<int> &flag) {
    v.assign(x.size(), NAN);
    flag.assign(x.size(), 1);
    for (size_t i = 0; i < x.size(); ++i) {
        char msg[512];
        int count = 0;
        if (urq_dist(kind, 1, &x[i], L.model, L.c, L.c0, L.g0, L.stat, method, nullptr, nullptr, &v[i], &count, msg,
                     sizeof msg) == 0)
            flag[i] = count;
    }
}

TEST(HonestSweep, StatusZeroValuesAreRight) {
    std::vector<Law> laws;
    const double cs[] = {-500, -100, -20, -5, 0, 1, 2}, c0s[] = {-5, -1, 0, 0.5, 2}, g0s[] = {0, 0.5, 2, 5};
    for (int model = 1; model <= 4; ++model)
        for (int stat = 0; stat <= 1; ++stat)
            for (double c : cs)
                for (double c0 : c0s)
                    for (double g0 : g0s) {
                        char msg[512];
                        if (urq_check_args(model, c, c0, g0, stat, msg, sizeof msg) == 0 &&
                            std::isfinite(urq_tstar(model, c, stat)) | (!stat && c <= 0))
                            laws.push_back({model, stat, c, c0, g0});
                    }
    std::vector<Tally> tallies(laws.size());
    std::vector<std::string> reports(laws.size());
    auto check_law = [&](size_t li) {
        const Law &L = laws[li];
        Tally &T = tallies[li];
        const double t0 = urq_wtime();
        double mean = -1.5, sd = 1.0;
        if (L.model != 4) {
            double m[2];
            char msg[512];
            if (urq_moments(L.model, L.c, L.c0, L.g0, L.stat, 2, m, nullptr, msg, sizeof msg) == 0 &&
                std::isfinite(m[0]) && m[1] > m[0] * m[0])
                mean = m[0], sd = std::sqrt(m[1] - m[0] * m[0]);
        }
        const double zs[] = {-12, -8, -5, -3, -2, -1, -0.5, 0, 0.5, 1, 2, 3, 5, 8, 12};
        std::vector<double> x = {-1e300, -1e6};
        for (double z : zs) x.push_back(mean + sd * z);
        x.push_back(1e6);
        x.push_back(1e300);
        std::vector<double> F, f;
        std::vector<int> fF, ff;
        eval(2, L, 0, x, F, fF);
        eval(1, L, 0, x, f, ff);
        std::string what;
        auto broke = [&](const char *why, double xi, double v) {
            ++T.broken;
            char b[160];
            std::snprintf(b, sizeof b, " [%s at x = %.6g: %.10g]", why, xi, v);
            if (what.size() < 600) what += b;
        };
        for (size_t i = 0; i < x.size(); ++i) {
            T.values += 2;
            T.flagged += (fF[i] != 0) + (ff[i] != 0);
            if (!fF[i] && !(F[i] >= -1e-9 && F[i] <= 1 + 1e-9)) broke("F outside [0, 1]", x[i], F[i]);
            if (!ff[i] && !(f[i] >= 0.0)) broke("f negative or NaN", x[i], f[i]);
            if (std::fabs(x[i]) == 1e300 && !fF[i] && std::fabs(F[i] - (x[i] > 0 ? 1.0 : 0.0)) > 1e-12)
                broke("F far from its limit", x[i], F[i]);
            if (i > 0 && !fF[i] && !fF[i - 1] && F[i] < F[i - 1] - 1e-9) broke("F decreasing", x[i], F[i] - F[i - 1]);
        }
        // The integral of the density over [mean + sd·a, mean + sd·b] against the difference of F.
        double gx[32], gw[32];
        urq_gl_rule(32, gx, gw);
        std::vector<double> cuts = {mean - 2 * sd, mean - sd, mean + sd, mean + 2.5 * sd};
        // The double zero of the quadratic c0·u² + x·u + d is at x = −√(4·c0·d), d = (g0² + 1)/2 for a fixed
        // start in case DK and 1/2 otherwise.
        const double d = (L.model == 1 && !L.stat) ? (L.g0 * L.g0 + 1.0) / 2.0 : 0.5;
        const double dz = L.c0 > 0 ? -std::sqrt(4.0 * L.c0 * d) : NAN;
        std::vector<double> special = {0.0};
        if (L.c0 > 0) special.push_back(dz);
        for (double z : special)
            if (z > cuts.front() && z < cuts.back()) cuts.push_back(z);
        std::sort(cuts.begin(), cuts.end());
        for (size_t e = 0; e + 1 < cuts.size(); ++e) {
            const double lo = cuts[e], hi = cuts[e + 1];
            if (!(hi - lo > 1e-6 * sd)) continue;
            // At the double zero the density is infinite (cases DK, DG) or has a cusp: no rule of fixed
            // order integrates it to 1e-9, so the intervals that end there are left out.
            if (lo == dz || hi == dz) continue;
            std::vector<double> xs(32), fv, Fe;
            std::vector<int> fl, Fl;
            for (int k = 0; k < 32; ++k) xs[k] = lo + (hi - lo) * gx[k];
            eval(1, L, 0, xs, fv, fl);
            eval(2, L, 0, {lo, hi}, Fe, Fl);
            bool any = Fl[0] || Fl[1];
            double integral = 0.0;
            for (int k = 0; k < 32; ++k) {
                any = any || fl[k];
                integral += (hi - lo) * gw[k] * fv[k];
            }
            if (!any && !(std::fabs(integral - (Fe[1] - Fe[0])) <= 1e-9))
                broke("integral of f != difference of F", lo, integral - (Fe[1] - Fe[0]));
        }
        // The other method on the bulk points.
        const int other = (L.model != 4) ? ((L.model == 2 || L.model == 3) && L.g0 != 0 && !L.stat ? 3 : 2) : 0;
        if (other != 0) {
            std::vector<double> xb(x.begin() + 4, x.end() - 4), F2;
            std::vector<int> f2;
            eval(2, L, other, xb, F2, f2);
            for (size_t j = 0; j < xb.size(); ++j) {
                const size_t i = j + 4;
                const double d = std::fabs(F[i] - F2[j]);
                ++T.compared;
                if (!fF[i] && !f2[j] && !(d <= 1e-9)) {
                    ++T.disagree;
                    broke("the two methods disagree", xb[j], F[i] - F2[j]);
                }
                if ((fF[i] || f2[j]) && d <= 1e-10) ++T.false_alarms;
            }
        }
        if (!what.empty()) reports[li] = name(L) + ":" + what;
        // Each broken or slow law is printed as it ends, so that a run cut short by its time limit still
        // tells what it found and which laws hold it up.
        const double secs = urq_wtime() - t0;
        if (!what.empty() || secs > 60.0) {
            std::printf("%s: %.0f s%s\n", name(L).c_str(), secs, what.empty() ? "" : (":" + what).c_str());
            std::fflush(stdout);
        }
    };
    urq_set_nworkers(1);
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    const unsigned nthreads = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned k = 0; k < nthreads; ++k)
        pool.emplace_back([&] {
            for (size_t li; (li = next.fetch_add(1)) < laws.size();) check_law(li);
        });
    for (auto &t : pool) t.join();
    Tally T;
    int bad_laws = 0;
    for (size_t li = 0; li < laws.size(); ++li) {
        T.values += tallies[li].values;
        T.flagged += tallies[li].flagged;
        T.broken += tallies[li].broken;
        T.compared += tallies[li].compared;
        T.disagree += tallies[li].disagree;
        T.false_alarms += tallies[li].false_alarms;
        if (!reports[li].empty()) ++bad_laws;
    }
    std::printf("laws %zu, values %ld, flagged %ld; status-0 values breaking a check %ld in %d laws; "
                "method pairs compared %ld, disagreeing unflagged %ld; false alarms %ld\n",
                laws.size(), T.values, T.flagged, T.broken, bad_laws, T.compared, T.disagree, T.false_alarms);
    EXPECT_EQ(T.broken, 0);
}

}  // namespace
