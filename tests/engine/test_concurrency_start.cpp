// Concurrent callers of the fixed- and stationary-start pieces: host threads evaluate the noncentral G
// function (both forms), the numerator law urq_Pkap at many new rule orders (so that the rule cache fills
// concurrently from a cold start), the partial fractions urq_qpieces, and the start pieces along a
// contour, all at once; then the same jobs serially. Every value must agree bit for bit (no result may
// depend on which thread built a rule). The type-2 start densities, run concurrently, count themselves in
// URQ_NCG_CALLS by atomic additions: the counter must grow by exactly their number. Run under
// ThreadSanitizer by scripts/sanitize.
#include "core/request.h"
#include "double/fixed_start.h"
#include "single/start.h"
#include "urquel.h"

#include "together.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using cd = std::complex<double>;

void push(std::vector<double> &v, cd z) {
    v.push_back(z.real());
    v.push_back(z.imag());
}

struct Job {
    std::string name;
    std::function<std::vector<double>()> run;
};

Job ncg_job(int part) {
    return {"urq_ncG " + std::to_string(part), [=] {
                std::vector<double> v;
                for (int k = 0; k < 60; ++k) {
                    const cd z(0.1 + 0.3 * k, 0.05 * (k % 5) - 0.1), s(1.0 + 0.1 * part, 0.02 * k - 0.5);
                    const cd p(0.2 * (k % 7), 0.3 * part), r(0.5 + 0.4 * (k % 4), -0.1 * k);
                    for (int form : {0, 1}) {
                        double ls;
                        push(v, urq_ncG_S(z, s, p, r, form, &ls));
                        v.push_back(ls);
                    }
                }
                return v;
            }};
}

// Orders 97.. not used elsewhere in this process: each job asks for new rules while the others do.
Job pkap_job(int part) {
    return {"urq_Pkap " + std::to_string(part), [=] {
                std::vector<double> v;
                for (int n = 97 + part; n < 260; n += 3)
                    for (int density : {0, 1}) {
                        cd out;
                        urq_Pkap(&out, cd(0.5, 0.05), -0.3, 0.02, -0.4 + 0.01 * n, density, n, n % 2, cd(0.7, 0.1),
                                 cd(0.2, 0.0));
                        push(v, out);
                    }
                return v;
            }};
}

Job pieces_job(int model, double c, double g0, int stat) {
    return {"urq_start_pieces, urq_qpieces (model " + std::to_string(model) + ", c " + std::to_string(c) + ")",
            [=] {
                urq_start_params par{};
                par.q = urq::describe(2, model, c, 0.0, g0, stat);
                std::vector<cd> t(97);
                for (int k = 0; k < 97; ++k) {
                    const double tau = 0.5 * std::sinh(k * 3.0 / 96.0);
                    t[k] = cd(-1.0 + 4.5 * tau * tau, -9.0 * tau);
                }
                std::vector<urq_start_piece> pc(t.size());
                urq_start_pieces(&par, static_cast<int>(t.size()), t.data(), pc.data());
                std::vector<double> v;
                for (const urq_start_piece &p : pc) {
                    push(v, p.ld);
                    push(v, p.rhoa);
                    push(v, p.rhob);
                    push(v, p.beta);
                    push(v, p.ncx);
                    push(v, p.ncy);
                }
                if (model != 1)
                    for (size_t k = 0; k < t.size(); k += 8) {
                        const cd a = 2.0 * pc[k].rhoa, b = -2.0 * pc[k].rhob;
                        cd q0, x, y;
                        urq_qpieces(model, c, &t[k], 1.2, &a, &b, static_cast<int>(k % 2), &q0, &x, &y);
                        push(v, q0);
                        push(v, x);
                        push(v, y);
                    }
                return v;
            }};
}

std::vector<Job> jobs() {
    return {ncg_job(0), ncg_job(1), pkap_job(0), pkap_job(1), pkap_job(2),
            pieces_job(1, -5.0, 1.5, 0), pieces_job(1, -3.0, 0.0, 1), pieces_job(2, -8.0, 1.0, 0),
            pieces_job(3, -4.0, 0.0, 1), pieces_job(3, -2.0, 2.0, 0)};
}

bool same_bits(const std::vector<double> &a, const std::vector<double> &b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

TEST(ConcurrencyStart, ColdCachesFilledConcurrentlyGiveSerialResults) {
    const std::vector<Job> js = jobs();
    const size_t copies = 2;
    const auto conc = run_copies_together(js.size(), copies, [&](size_t j) { return js[j].run(); });
    for (size_t j = 0; j < js.size(); ++j) {
        const std::vector<double> serial = js[j].run();
        bool any_finite = false;
        for (double x : serial) any_finite = any_finite || std::isfinite(x);
        EXPECT_TRUE(any_finite) << js[j].name << ": the serial run computed nothing";
        for (size_t c = 0; c < copies; ++c)
            EXPECT_TRUE(same_bits(conc[j + c * js.size()], serial)) << js[j].name << ", concurrent copy " << c;
    }
}

TEST(ConcurrencyStart, NoncentralEvaluationsAreCountedAtomically) {
    urq_start_info s{};
    s.present = 1;
    s.type = 2;
    s.m1 = cd(0.3, 0.1);
    s.m2 = cd(-0.2, 0.4);
    s.logE = 0.1;
    s.E = std::exp(s.logE);
    s.g0 = 1.0;
    const int nthreads = 8, per = 500;
    const int before = URQ_NCG_CALLS.load();
    std::vector<std::thread> threads;
    std::vector<double> sums(nthreads, 0.0);
    for (int k = 0; k < nthreads; ++k)
        threads.emplace_back([&, k] {
            for (int i = 0; i < per; ++i) {
                double ls;
                const cd g = urq_start_density(2, &s, cd(0.2 + 0.01 * i, 0.1), i % 2 ? 1 : -1, cd(-0.9, 0.2),
                                               cd(1.6, -0.3), &ls);
                sums[k] += g.real() * std::exp(ls);
            }
        });
    for (auto &t : threads) t.join();
    EXPECT_EQ(URQ_NCG_CALLS.load() - before, nthreads * per);
    for (int k = 1; k < nthreads; ++k) EXPECT_EQ(sums[k], sums[0]);
}

}  // namespace
