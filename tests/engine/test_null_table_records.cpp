// urq_null_table_records, through which the writer of the null tables builds them: its failures under the
// convention of every entry point (exact messages, every message capacity, a null buffer), a length query
// without an output array, and concurrent callers on cold caches, whose records are the serial ones bit for
// bit — and, for the two laws computed here, those of the committed tables.
#include "hostile.h"
#include "tables/null_tables.h"
#include "together.h"
#include "urquel.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using namespace hostile;

std::vector<double> records(int model) {
    int len = 0;
    char msg[512] = {0};
    EXPECT_EQ(urq_null_table_records(model, nullptr, 0, &len, nullptr, msg, sizeof msg), 0) << msg;
    std::vector<double> d(static_cast<size_t>(len));
    EXPECT_EQ(urq_null_table_records(model, d.data(), len, &len, nullptr, msg, sizeof msg), 0) << msg;
    return d;
}

TEST(NullTableRecords, FailuresAndTheLengthQuery) {
    double small[4];
    int len = 0;
    struct Row {
        const char *what, *message;
        std::function<int(char *, size_t)> call;
    };
    const Row rows[] = {
        {"model 0",
         "model must be 1, 2, 3 or 4 (no deterministic terms, intercept, intercept and trend, GLS-detrended trend)",
         [&](char *m, size_t l) { return urq_null_table_records(0, nullptr, 0, &len, nullptr, m, l); }},
        {"model INT_MAX",
         "model must be 1, 2, 3 or 4 (no deterministic terms, intercept, intercept and trend, GLS-detrended trend)",
         [&](char *m, size_t l) { return urq_null_table_records(INT_MAX, nullptr, 0, &len, nullptr, m, l); }},
        {"len null", "len must not be null",
         [&](char *m, size_t l) { return urq_null_table_records(2, small, 4, nullptr, nullptr, m, l); }},
        {"cap too small", "cap is smaller than the table (%g doubles)",
         [&](char *m, size_t l) { return urq_null_table_records(4, small, 4, &len, nullptr, m, l); }},
    };
    for (const Row &r : rows) {
        const Outcome o = convention(r.call, Messages({r.message}), r.what);
        EXPECT_EQ(o.status, 1) << r.what;
    }
    // the length query writes the length and the counts only
    int info[3] = {-1, -1, -1};
    char msg[512] = {0};
    ASSERT_EQ(urq_null_table_records(1, nullptr, 0, &len, info, msg, sizeof msg), 0) << msg;
    EXPECT_EQ(len, NULL_DK_LEN);
    EXPECT_GT(info[0], 0);
    EXPECT_GT(info[1], 0);
    EXPECT_EQ(info[2], 0);
}

TEST(NullTableRecords, ConcurrentCallersGiveTheSerialRecords) {
    const std::vector<std::vector<double>> at_once = run_copies_together(2, 2, [](size_t j) {
        return records(j == 0 ? 2 : 3);
    });
    const std::vector<double> du(NULL_DU, NULL_DU + NULL_DU_LEN), dt(NULL_DT, NULL_DT + NULL_DT_LEN);
    EXPECT_EQ(at_once[0], du);
    EXPECT_EQ(at_once[2], du);
    EXPECT_EQ(at_once[1], dt);
    EXPECT_EQ(at_once[3], dt);
}

}  // namespace
