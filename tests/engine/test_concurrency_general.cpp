// Concurrent callers of the general single integral: host threads evaluate points with c0 != 0 and with a
// fixed start g0 != 0 (cases DK, DU) through urq_single and urq_single_value_gen, with node factors 1 and
// 2 at once, each parallelising inside itself from a cold start of the rule, panel and t_* caches; then
// the same jobs serially. Every value must agree bit for bit. The inner integral's work counter
// URQ_NCG_SEG, increased by atomic additions from every worker, grows under concurrent urq_debug_inner_gen
// calls by exactly the sum of their serial increments. Run under ThreadSanitizer by scripts/sanitize.
#include "urquel.h"

#include "together.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Job {
    std::string name;
    std::function<std::vector<double>()> run;
};

Job single_job(int kind, int model, double c, double c0, double g0, std::vector<double> xs) {
    return {"urq_single(kind " + std::to_string(kind) + ", model " + std::to_string(model) + ", c " +
                std::to_string(c) + ", c0 " + std::to_string(c0) + ", g0 " + std::to_string(g0) + ")",
            [=] {
                std::vector<double> out(xs.size());
                char msg[256] = {0};
                std::vector<double> v;
                v.push_back(urq_single(kind, static_cast<int>(xs.size()), xs.data(), model, c, c0, g0, 0, nullptr,
                                       out.data(), msg, sizeof msg));
                v.insert(v.end(), out.begin(), out.end());
                return v;
            }};
}

Job gen_job(int kind, int model, int stat, double c, double c0, double x, int nodefac) {
    return {"urq_single_value_gen(kind " + std::to_string(kind) + ", model " + std::to_string(model) + ", c0 " +
                std::to_string(c0) + ", nodefac " + std::to_string(nodefac) + ")",
            [=] {
                urq_single_opts o;
                urq_single_defaults(&o);
                o.nodefac = nodefac;
                return std::vector<double>{0.0, urq_single_value_gen(kind, x, model, c, c0, 0.0, stat, &o)};
            }};
}

std::vector<Job> jobs() {
    return {
        single_job(2, 1, 0.0, 2.0, 0.0, {-2.5}),
        single_job(1, 1, -5.0, -3.0, 0.0, {-1.0}),
        single_job(2, 1, 0.0, 0.0, 1.0, {-1.0}),
        single_job(1, 2, -5.0, 0.0, 1.0, {-2.5}),
        single_job(2, 3, -5.0, 3.0, 0.0, {-3.0}),
        gen_job(1, 1, 0, 0.0, 2.0, -2.5, 2),
        gen_job(2, 2, 1, -5.0, 1.0, -2.0, 1),
    };
}

bool same_bits(const std::vector<double> &a, const std::vector<double> &b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(ConcurrencyGeneral, ConcurrentCallersGiveSerialValues) {
    urq_set_nworkers(2);
    const std::vector<Job> js = jobs();
    const std::vector<std::vector<double>> conc =
        run_copies_together(js.size(), 2, [&](std::size_t j) { return js[j].run(); });
    for (std::size_t j = 0; j < js.size(); ++j) {
        const std::vector<double> serial = js[j].run();
        ASSERT_GE(serial.size(), 2u);
        EXPECT_EQ(serial[0], 0.0) << js[j].name;
        for (std::size_t i = 1; i < serial.size(); ++i) EXPECT_TRUE(std::isfinite(serial[i])) << js[j].name;
        for (std::size_t c = 0; c < 2; ++c)
            EXPECT_TRUE(same_bits(conc[j + c * js.size()], serial)) << js[j].name << ", copy " << c;
    }
}

TEST(ConcurrencyGeneral, WorkCounterAddsUpAcrossThreads) {
    struct Call {
        int model;
        double c0, x, ti;
        int mode;
    };
    const Call calls[] = {{1, 2.0, -2.5, 3.0, 0}, {2, -1.0, -1.5, 10.0, 0}, {3, 1.0, -2.0, 1.0, 1}, {1, 0.5, 0.3, 30.0, 11}};
    long serial = 0;
    for (const Call &k : calls) {
        const int before = URQ_NCG_SEG.load();
        urq_debug_inner_gen(k.model, -2.0, k.c0, k.x, 0, 2, 1.0, k.ti, k.mode);
        serial += URQ_NCG_SEG.load() - before;
    }
    EXPECT_GT(serial, 0);
    const int before = URQ_NCG_SEG.load();
    run_together(16, [&](std::size_t k) {
        const Call &c = calls[k % 4];
        urq_debug_inner_gen(c.model, -2.0, c.c0, c.x, 0, 2, 1.0, c.ti, c.mode);
    });
    EXPECT_EQ(URQ_NCG_SEG.load() - before, 4 * serial);
}

}  // namespace
