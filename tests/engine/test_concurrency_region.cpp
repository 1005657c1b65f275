// Concurrent callers of the rejection regions: host threads compute lines, parabolas and
// weighted-average-power regions at once (with v0 below and above the switch of the law of B to the shifted
// line, and user breakpoints), each parallelising inside itself, so that the outer rule sets, the rules
// and the value h(60) that bounds the weighted-average-power bracket are made concurrently from a cold
// start (CTest runs each case in a fresh process). Probabilities and records must equal those of a serial run on one worker bit
// for bit, also while the worker count changes under them. Run under ThreadSanitizer by scripts/sanitize.
#include "urquel.h"

#include "together.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Job {
    std::string name;
    std::function<std::vector<double>()> run;
};

Job region_job(int type, double p1, double p2, double v0, double c, std::vector<double> brks, int order) {
    return {"urq_region(type " + std::to_string(type) + ", par " + std::to_string(p1) + " " + std::to_string(p2) +
                ", v0 " + std::to_string(v0) + ", c " + std::to_string(c) + ")",
            [=] {
                const double par[2] = {p1, p2};
                urq_double_opts o;
                urq_double_defaults(&o);
                o.order = order;
                double p = -1.0;
                urq_double_rec r{};
                char msg[512] = {0};
                const int st = urq_region(type, par, v0, static_cast<int>(brks.size()), brks.data(), c,
                                          order ? &o : nullptr, &p, &r, msg, sizeof msg);
                return std::vector<double>{static_cast<double>(st), p, r.err, static_cast<double>(r.status),
                                           static_cast<double>(r.nbad), static_cast<double>(r.nsplit)};
            }};
}

std::vector<Job> jobs() {
    return {
        region_job(1, 0.5, -1.0, 0.0, -10.0, {}, 0),
        region_job(2, -2.5, 1.0, 0.0, -5.0, {0.05, 0.3}, 0),  // two zeros of q, user breakpoints
        region_job(3, 1.0, 3.0, 0.05, 0.0, {}, 0),
        region_job(3, 0.5, 10.0, 0.0, -20.0, {}, 48),
        region_job(1, 2.0, -1.0, 0.2, 1.0, {}, 0),
        region_job(2, -1.0, 0.5, 30.0, -2.0, {}, 0),  // v0 in the upper tail of B: the shifted line
    };
}

bool same_bits(const std::vector<double> &a, const std::vector<double> &b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(ConcurrencyRegion, ColdCachesGiveSerialResults) {
    urq_set_nworkers(3);
    const std::vector<Job> js = jobs();
    const size_t copies = 2;
    const auto conc = run_copies_together(js.size(), copies, [&](size_t j) { return js[j].run(); });
    urq_set_nworkers(1);  // the serial reference also checks that the worker count does not matter
    for (size_t j = 0; j < js.size(); ++j) {
        const std::vector<double> serial = js[j].run();
        EXPECT_EQ(serial[0], 0.0) << js[j].name;
        for (size_t c = 0; c < copies; ++c)
            EXPECT_TRUE(same_bits(conc[j + c * js.size()], serial)) << js[j].name << ", copy " << c;
    }
}

TEST(ConcurrencyRegion, WorkerCountChangingUnderCallers) {
    const std::vector<Job> js = jobs();
    urq_set_nworkers(1);
    std::vector<std::vector<double>> serial;
    for (const Job &j : js) serial.push_back(j.run());
    std::vector<std::vector<double>> got(js.size());
    run_while_toggling_workers(js.size(), [&](size_t k) { got[k] = js[k].run(); });
    for (size_t j = 0; j < js.size(); ++j) EXPECT_TRUE(same_bits(got[j], serial[j])) << js[j].name;
}

}  // namespace
