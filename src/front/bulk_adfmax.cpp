// The ADFmax entry point: few points, or the caller's exact option, by the double integral
// (double/adfmax.cpp); many points of one law from the interpolant of bulk.h built from its exact values
// (flagged where their record's status is nonzero), and the points it cannot vouch for answered exactly,
// in chunks whose size does not grow with the points.
#include "front/bulk.h"

#include "core/failure.h"
#include "double/adfmax.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kChunk = 512;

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

}  // namespace

extern "C" int urq_adfmax_bulk(int kind, int npoints, const double *x, int model, double c, int stat,
                               const urq_double_opts *opts, double *values, urq_double_rec *recs, char *msg,
                               size_t msglen) {
    return urq::guarded(msg, msglen, [&] {
        AdfmaxLaw L{kind, model, c, stat, *opts};
        L.exact.exact = 1;
        const urq::ExactLaw law{kind, adfmax_values, &L, urq::kBulkFloorAdaptive};
        urq::Interpolant in;
        in.kind = kind;
        double lo, hi;
        if (urq::points_span(npoints, x, nullptr, nullptr, &lo, &hi)) {
            const int rc = urq::build_interpolant(law, lo, hi, urq::bulk_budget(npoints), &in, msg, msglen);
            if (rc != 0) return rc;
        }
        std::vector<double> xs, vs;
        std::vector<urq_double_rec> rs;
        std::vector<int> at;
        for (int start = 0; start < npoints; start += kChunk) {
            const int m = std::min(kChunk, npoints - start);
            xs.clear();
            at.clear();
            for (int i = start; i < start + m; ++i) {
                double v, err;
                if (std::isfinite(x[i]) && urq::interpolate(in, x[i], &v, &err)) {
                    values[i] = (kind == 1 && v < 0.0) ? 0.0 : v;
                    recs[i] = urq_double_rec{err, 0, 0, 0, 0};
                    continue;
                }
                xs.push_back(x[i]);
                at.push_back(i);
            }
            if (xs.empty()) continue;
            vs.assign(xs.size(), 0.0);
            rs.assign(xs.size(), urq_double_rec{});
            const int rc = adfmax_exact(L, static_cast<int>(xs.size()), xs.data(), vs.data(), rs.data(), msg, msglen);
            if (rc != 0) return rc;
            for (size_t j = 0; j < xs.size(); ++j) {
                values[at[j]] = vs[j];
                recs[at[j]] = rs[j];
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
    if (npoints < urq::kBulkFrom || opts->exact)
        return urq_adfmax_exact(kind, npoints, x, model, c, stat, opts, values, recs, msg, msglen);
    // The checks of the exact path (a request of no points runs them alone), then the interpolant.
    if (urq_adfmax_exact(kind, 0, x, model, c, stat, opts, values, recs, msg, msglen) != 0) return 1;
    if (x == nullptr || values == nullptr || recs == nullptr)
        return urq_fail(msg, msglen, "the ADFmax statistic needs the points, values and records arrays");
    return urq_adfmax_bulk(kind, npoints, x, model, c, stat, opts, values, recs, msg, msglen);
}
