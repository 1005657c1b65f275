// Concurrent callers of the point-optimal laws on the node sets chosen for null options: the rescaled
// narrow law, the default nodes with their far-tail node set, the wide law, many points interpolated from
// a grid, a law of two scales on the ray, a law too wide for any node set and the envelope
// with its widened bracket and a narrow law near cbar = 0, all at once on 3 workers each, and then serially
// on 1 worker; every value must agree bit for bit (no value may depend on which thread ran a loop body,
// nor on the worker count). Run under ThreadSanitizer by scripts/sanitize.
#include "urquel.h"

#include "together.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Job {
    std::string name;
    std::function<std::vector<double>()> run;
};

Job lincdf_job(int model, double a, double c, double cbar, std::vector<double> b) {
    return {"urq_lincdf(model " + std::to_string(model) + ", a " + std::to_string(a) + ", c " + std::to_string(c) + ")",
            [=] {
                std::vector<double> out(b.size(), -1.0);
                char msg[512] = {0};
                const int st = urq_lincdf(static_cast<int>(b.size()), b.data(), a, model, c, cbar, nullptr, out.data(),
                                          msg, sizeof msg);
                out.push_back(st);
                return out;
            }};
}

// The same law at shifted points x = b + 1/2.
Job shifted_job(int model, double a, double c, double cbar, std::vector<double> x, int upper = 0) {
    return {"urq_lincdf_shifted(model " + std::to_string(model) + ", a " + std::to_string(a) + ")", [=] {
                std::vector<double> out(x.size(), -1.0);
                char msg[512] = {0};
                const int st = urq_lincdf_shifted(static_cast<int>(x.size()), x.data(), a, model, c, cbar, upper, nullptr,
                                                  out.data(), msg, sizeof msg);
                out.push_back(st);
                return out;
            }};
}

Job envelope_job(int model, std::vector<double> cbar) {
    return {"urq_power_envelope(model " + std::to_string(model) + ")", [=] {
                std::vector<double> out(cbar.size(), -1.0);
                char msg[512] = {0};
                const int st = urq_power_envelope(static_cast<int>(cbar.size()), cbar.data(), model, 0.05, nullptr,
                                                  out.data(), msg, sizeof msg);
                out.push_back(st);
                return out;
            }};
}

std::vector<Job> jobs() {
    return {
        // narrow: sd 2e-3, rescaled nodes; a point below the support and one far out
        lincdf_job(1, -2.5, -200.0, 0.0, {-0.51, -0.4965, -0.4925, -0.489, 0.0}),
        // default nodes, with points beyond 12 sd on the far-tail node set (sd of ∫W² 0.58)
        lincdf_job(1, kNaN, 0.0, 0.0, {0.2, 0.5, 9.0, 20.0}),
        // wide: sd 870, the node spacing started on the law's scale
        lincdf_job(1, -1500.0, 0.0, 0.0, {300.0, 750.0, 2000.0}),
        // many points within ±0.6 sd: interpolated from the grid of sd/64 (about 88 grid sums)
        lincdf_job(1, -3.5, 0.0, 0.0, [] {
            std::vector<double> b(400);
            for (int i = 0; i < 400; ++i) b[i] = 0.2 + 3.0 * i / 399.0;
            return b;
        }()),
        // two scales: sums cut where the step still resolves e^{−iub}, the rest along the ray, with far
        // points (beyond 12 sd of 65) on the finer node set, also on the ray
        lincdf_job(1, kNaN, 4.0, 0.0, {1.0, 50.0, 1500.0}),
        // too wide for any node set: NaN with the reason
        lincdf_job(1, -3.5, 20.0, 0.0, {1.0, 50.0}),
        lincdf_job(4, -6.28, -1000.0, -13.5, {-0.4972, -0.4966, -0.4962}),
        // the GLS law at cbar = −1e-6, 1e-13 wide above 0, at shifted points
        shifted_job(4, 1e-12 / (2.0 * (-1e-6 - 1.0)), 0.0, -1e-6, {1e-15, 1.8e-14, 4e-14, 1e-13}),
        // upper tails by the tilted contour (∫W² to 4e-22, the DG law of P_T), and one below the mean
        shifted_job(1, kNaN, 0.0, 0.0, {0.2, 5.0, 20.0, 40.0}, 1),
        shifted_job(4, -6.28, 0.0, -13.5, {0.3, 1.0, 3.0, 8.0}, 1),
        // the widened bracket (cbar = −2000 in DK) and a narrow pair of laws near cbar = 0 in DG
        envelope_job(1, {-2000.0, -5.0}),
        envelope_job(4, {-0.1}),
    };
}

bool same_bits(const std::vector<double> &a, const std::vector<double> &b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(ConcurrencyPointopt, ConcurrentCallersGiveTheSerialValues) {
    const std::vector<Job> js = jobs();
    urq_set_nworkers(3);
    const size_t copies = 2;
    const std::vector<std::vector<double>> conc =
        run_copies_together(js.size(), copies, [&](size_t j) { return js[j].run(); });
    urq_set_nworkers(1);
    for (size_t j = 0; j < js.size(); ++j) {
        const std::vector<double> serial = js[j].run();
        EXPECT_EQ(serial.back(), 0.0) << js[j].name << ": status";
        for (size_t c = 0; c < copies; ++c)
            EXPECT_TRUE(same_bits(conc[j + c * js.size()], serial)) << js[j].name << ", concurrent copy " << c;
    }
}

}  // namespace
