// urq_null_table_records and urq_adfmax_table_records, through which the writer of the null tables builds
// them: their failures under the convention of every entry point (exact messages, every message capacity, a
// null buffer), a length query without an output array, and concurrent callers on cold caches, whose
// records are the serial ones bit for bit — and, for the laws computed here, those of the committed tables
// (for ADFmax the first initial piece, [−9, −6.5], whose pieces do not depend on the rest of the span).
#include "hostile.h"
#include "tables/null_tables.h"
#include "together.h"
#include "urquel.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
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

std::vector<double> adfmax_records(int kind, int model, double lo, double hi) {
    int len = 0;
    char msg[512] = {0};
    std::vector<double> d(1 << 16);
    EXPECT_EQ(urq_adfmax_table_records(kind, model, lo, hi, d.data(), static_cast<int>(d.size()), &len, nullptr, msg,
                                       sizeof msg),
              0)
        << msg;
    d.resize(static_cast<size_t>(len));
    return d;
}

// The records of a committed table's pieces that end at or before b.
std::vector<double> committed_until(const double *t, int len, double b) {
    int at = 0;
    while (at < len && t[at + 1] <= b) at += 6 + static_cast<int>(t[at + 3]) + 1;
    return std::vector<double>(t, t + at);
}

TEST(NullTableRecords, FailuresAndTheLengthQuery) {
    // a failing call writes nothing into the caller's array, within it or around it
    guard::Array<double> guarded(4);
    double *small = guarded.data();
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
        {"ADFmax kind 3", "kind must be 1 (density) or 2 (distribution function)",
         [&](char *m, size_t l) { return urq_adfmax_table_records(3, 2, -9.0, -6.5, small, 4, &len, nullptr, m, l); }},
        {"ADFmax model 1", "the ADFmax statistic: model must be 2 (constant) or 3 (constant and trend)",
         [&](char *m, size_t l) { return urq_adfmax_table_records(1, 1, -9.0, -6.5, small, 4, &len, nullptr, m, l); }},
        {"ADFmax lo NaN", "lo and hi must be finite with lo < hi <= lo + 100",
         [&](char *m, size_t l) { return urq_adfmax_table_records(2, 2, NAN, -6.5, small, 4, &len, nullptr, m, l); }},
        {"ADFmax lo = hi", "lo and hi must be finite with lo < hi <= lo + 100",
         [&](char *m, size_t l) { return urq_adfmax_table_records(2, 2, 1.0, 1.0, small, 4, &len, nullptr, m, l); }},
        {"ADFmax span 1e300", "lo and hi must be finite with lo < hi <= lo + 100",
         [&](char *m, size_t l) { return urq_adfmax_table_records(2, 3, -1e300, 1e300, small, 4, &len, nullptr, m, l); }},
        {"ADFmax len null", "len must not be null",
         [&](char *m, size_t l) { return urq_adfmax_table_records(2, 2, -9.0, -6.5, small, 4, nullptr, nullptr, m, l); }},
        {"ADFmax cap too small", "cap is smaller than the table (%g doubles)",
         [&](char *m, size_t l) { return urq_adfmax_table_records(2, 2, 5.9, 6.0, small, 4, &len, nullptr, m, l); }},
    };
    for (const Row &r : rows) {
        const Outcome o = convention(r.call, Messages({r.message}), r.what);
        EXPECT_EQ(o.status, 1) << r.what;
        EXPECT_TRUE(guarded.intact() && guarded.all_untouched()) << r.what;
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

TEST(NullTableRecords, ConcurrentCallersGiveTheSerialAdfmaxRecords) {
    // the first initial piece of the density of model 3 and of the distribution function of model 2
    const std::vector<std::vector<double>> at_once = run_copies_together(2, 2, [](size_t j) {
        return j == 0 ? adfmax_records(1, 3, -9.0, -6.5) : adfmax_records(2, 2, -9.0, -6.5);
    });
    const std::vector<double> pdf = committed_until(NULL_ADFMAX_DT_PDF, NULL_ADFMAX_DT_PDF_LEN, -6.5),
                              cdf = committed_until(NULL_ADFMAX_DU_CDF, NULL_ADFMAX_DU_CDF_LEN, -6.5);
    EXPECT_FALSE(pdf.empty());
    EXPECT_FALSE(cdf.empty());
    EXPECT_EQ(at_once[0], pdf);
    EXPECT_EQ(at_once[2], pdf);
    EXPECT_EQ(at_once[1], cdf);
    EXPECT_EQ(at_once[3], cdf);
}

}  // namespace
