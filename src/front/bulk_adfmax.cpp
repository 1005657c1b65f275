// The ADFmax entry point: few points, or the caller's exact option, by the double integral
// (double/adfmax.cpp); many points of one law from the shipped table of its null law (models 2 and 3 at
// c = 0, default options) where one serves, then from the interpolant of bulk.h built from its exact values
// (flagged where their record's status is nonzero) over the span of the points the table does not hold,
// and the points neither vouches for answered exactly, in chunks whose size does not grow with the points.
// The interpolated values are computed on the workers, block by block.
#include "front/bulk.h"

#include "core/failure.h"
#include "double/adfmax.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kChunk = 512;
// Points answered together before their misses go on: the working memory stays within a block's values,
// errors and flags (about 1 MB).
constexpr int kBlock = 1 << 16;

struct AdfmaxLaw {
    int kind, model;
    double c;
    int stat;
    urq_double_opts exact;  // the caller's options with exact set
};

int adfmax_exact(const AdfmaxLaw &L, int n, const double *x, double *out, urq_double_rec *recs, char *msg,
                 size_t msglen) {
    return urq_adfmax_exact(L.kind, n, x, L.model, L.c, L.stat, &L.exact, out, recs, msg, msglen);
}

int adfmax_values(const void *ctx, int n, const double *x, double *out, unsigned char *flag, char *msg,
                  size_t msglen) {
    std::vector<urq_double_rec> recs(static_cast<size_t>(n));
    const int rc = adfmax_exact(*static_cast<const AdfmaxLaw *>(ctx), n, x, out, recs.data(), msg, msglen);
    for (int i = 0; i < n; ++i) flag[i] = recs[static_cast<size_t>(i)].status != 0;
    return rc;
}

// Points that the shipped table answers: not part of the span of the request's own interpolant.
bool in_table(const void *ctx, double x) {
    double v, err;
    return urq::interpolate(*static_cast<const urq::Interpolant *>(ctx), x, &v, &err);
}

// The points of a block that an interpolant answers, written with their records; the others' positions
// (into x) in *miss.
void answer_block(const urq::Interpolant &in, const std::vector<int> &todo, const double *x, double *values,
                  urq_double_rec *recs, std::vector<int> *miss) {
    const int m = static_cast<int>(todo.size());
    std::vector<double> xs(todo.size()), vs(todo.size()), errs(todo.size());
    std::vector<unsigned char> hit(todo.size(), 0);
    for (int j = 0; j < m; ++j) xs[j] = x[todo[j]];
    urq::interpolate_points(in, m, xs.data(), vs.data(), errs.data(), hit.data());
    miss->clear();
    for (int j = 0; j < m; ++j) {
        if (!hit[j]) {
            miss->push_back(todo[j]);
            continue;
        }
        values[todo[j]] = vs[j];
        recs[todo[j]] = urq_double_rec{errs[j], 0, 0, 0, 0};
    }
}

}  // namespace

extern "C" int urq_adfmax_bulk(int kind, int npoints, const double *x, int model, double c, int stat,
                               const urq_double_opts *opts, double *values, urq_double_rec *recs, char *msg,
                               size_t msglen) {
    return urq::guarded(msg, msglen, [&] {
        AdfmaxLaw L{kind, model, c, stat, *opts};
        L.exact.exact = 1;
        const urq::ExactLaw law{kind, adfmax_values, &L, urq::kBulkFloorAdaptive};
        const urq::Interpolant none;
        const urq::Interpolant *table = urq::adfmax_null_table(kind, model, c, stat, opts);
        if (table == nullptr) table = &none;
        // The request's own interpolant over the points the table leaves, when there are enough of them.
        urq::Interpolant in;
        in.kind = kind;
        int left = 0;
        for (int i = 0; i < npoints; ++i) left += !(std::isfinite(x[i]) && in_table(table, x[i]));
        double lo, hi;
        if (left >= urq::kBulkFrom && urq::points_span(npoints, x, in_table, table, &lo, &hi)) {
            const int rc = urq::build_interpolant(law, lo, hi, urq::bulk_budget(left), &in, msg, msglen);
            if (rc != 0) return rc;
        }
        std::vector<int> todo, miss, exact;
        std::vector<double> xs, vs;
        std::vector<urq_double_rec> rs;
        for (int from = 0; from < npoints; from += kBlock) {
            const int m = std::min(kBlock, npoints - from);
            todo.resize(static_cast<size_t>(m));
            for (int j = 0; j < m; ++j) todo[j] = from + j;
            answer_block(*table, todo, x, values, recs, &miss);
            answer_block(in, miss, x, values, recs, &exact);
            for (size_t next = 0; next < exact.size(); next += kChunk) {
                const size_t k = std::min(exact.size() - next, static_cast<size_t>(kChunk));
                xs.resize(k);
                for (size_t j = 0; j < k; ++j) xs[j] = x[exact[next + j]];
                vs.assign(k, 0.0);
                rs.assign(k, urq_double_rec{});
                const int rc = adfmax_exact(L, static_cast<int>(k), xs.data(), vs.data(), rs.data(), msg, msglen);
                if (rc != 0) return rc;
                for (size_t j = 0; j < k; ++j) {
                    values[exact[next + j]] = vs[j];
                    recs[exact[next + j]] = rs[j];
                }
            }
        }
        return urq_check_interrupt(msg, msglen);
    });
}

extern "C" int urq_adfmax(int kind, int npoints, const double *x, int model, double c, int stat,
                          const urq_double_opts *opts, double *values, urq_double_rec *recs, char *msg,
                          size_t msglen) {
    urq_double_opts def;
    if (opts == nullptr) {
        urq_double_defaults(&def);
        opts = &def;
    }
    // The tail kinds 3–5 are exact at every point: the interpolants hold F, whose absolute accuracy is not
    // the relative one those kinds promise in the tails.
    if (npoints < urq::kBulkFrom || opts->exact || kind >= 3)
        return urq_adfmax_exact(kind, npoints, x, model, c, stat, opts, values, recs, msg, msglen);
    // The checks of the exact path (a request of no points runs them alone), then the interpolant.
    if (urq_adfmax_exact(kind, 0, x, model, c, stat, opts, values, recs, msg, msglen) != 0) return 1;
    if (x == nullptr || values == nullptr || recs == nullptr)
        return urq_fail(msg, msglen, "the ADFmax statistic needs the points, values and records arrays");
    return urq_adfmax_bulk(kind, npoints, x, model, c, stat, opts, values, recs, msg, msglen);
}

extern "C" int urq_adfmax_table_records(int kind, int model, double lo, double hi, double *out, int cap, int *len,
                                        int *info, char *msg, size_t msglen) {
    // The tables hold the density and the distribution function only.
    if (kind != 1 && kind != 2) return urq_fail(msg, msglen, urq::kKindMsg);
    if (urq_adfmax_exact(kind, 0, nullptr, model, 0.0, 0, nullptr, nullptr, nullptr, msg, msglen) != 0) return 1;
    if (!(std::isfinite(lo) && std::isfinite(hi) && lo < hi && hi - lo <= 2.0 * urq::kSpanCap))
        return urq_fail(msg, msglen, "lo and hi must be finite with lo < hi <= lo + 100");
    if (len == nullptr) return urq_fail(msg, msglen, "len must not be null");
    return urq::guarded(msg, msglen, [&] {
        AdfmaxLaw L{kind, model, 0.0, 0, urq_double_opts{}};
        urq_double_defaults(&L.exact);
        L.exact.exact = 1;
        const urq::ExactLaw law{kind, adfmax_values, &L, urq::kBulkFloorAdaptive};
        urq::Interpolant in;
        if (urq::build_interpolant(law, lo, hi, 4096, &in, msg, msglen) != 0) return 1;
        return urq::table_records(in, out, cap, len, info, msg, msglen);
    });
}
