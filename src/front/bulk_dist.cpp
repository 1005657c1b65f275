// Many points of the statistic's law through the distribution driver: the interpolant of bulk.h built from
// the driver's own exact values, and the points it cannot vouch for (outside the span, in pieces given up,
// non-finite or far) answered by the driver point by point, in chunks, so that the working memory does not
// grow with the points.
#include "core/failure.h"
#include "core/request.h"
#include "front/bulk.h"
#include "front/front.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int kChunk = 512;
// Points interpolated together on the workers before their misses go to the exact path: the working
// memory of a request stays within a block's flags and errors (about 600 KB).
constexpr int kBlock = 1 << 16;

}  // namespace

// Exact values; when the driver counts flagged points among them, each point again alone, to find which.
int urq::dist_values(const void *ctx, int n, const double *x, double *out, unsigned char *flag, char *msg,
                     size_t msglen) {
    const DistLaw &L = *static_cast<const DistLaw *>(ctx);
    const urq::Request &q = L.q;
    int count = 0;
    const int rc = urq_dist(q.kind, n, x, q.model, q.c, q.c0, q.g0, q.stat, L.method, L.sopts, &L.exact, out,
                            &count, msg, msglen);
    if (rc != 0) return rc;
    for (int i = 0; i < n; ++i) flag[i] = 0;
    if (count == 0) return 0;
    for (int i = 0; i < n && count > 0; ++i) {
        int one = 0;
        double v;
        const int r1 = urq_dist(q.kind, 1, &x[i], q.model, q.c, q.c0, q.g0, q.stat, L.method, L.sopts, &L.exact,
                                &v, &one, msg, msglen);
        if (r1 != 0) return r1;
        flag[i] = one != 0;
        count -= one;
    }
    return 0;
}

namespace {

// Points that the driver answers without a method: not part of the span.
bool settled(const void *ctx, double x) {
    const urq::DistLaw &L = *static_cast<const urq::DistLaw *>(ctx);
    return !std::isfinite(x) || urq::tail_negligible(L.q, x);
}

}  // namespace

namespace urq {

static int answer_points(const DistLaw &L, const Interpolant &in, int n, const double *x, double *out,
                         urq_bulk_rec *recs, int *count, char *msg, size_t msglen);

// The values of urq_dist at n points from the interpolant, with records (may be null); arguments
// checked, option records not null.
int dist_from_interpolant(int kind, int n, const double *x, int model, double c, double c0, double g0, int stat,
                          int method, const urq_single_opts *sopts, const urq_double_opts *dopts, double *out,
                          urq_bulk_rec *recs, int *count, char *msg, size_t msglen) {
    DistLaw L{describe(kind, model, c, c0, g0, stat), method, sopts, *dopts};
    L.exact.exact = 1;
    // The adaptive double integral, wherever the exact values come from it (the caller's method 2, the
    // automatic rule's choice on either side of the mode, verified mode's second evaluations), carries
    // quadrature noise of its tolerance.
    const bool adaptive = method == 2 || dopts->verified != 0 ||
                          (method == 0 && (urq_automethod(model, c, c0, g0, stat, -1.0) == 2 ||
                                           urq_automethod(model, c, c0, g0, stat, 1.0) == 2));
    // Densities too: the single integral's density carries steps of about 1e-13 where its panel counts
    // change with x, so that it is not smooth to a finer absolute level.
    const ExactLaw law{kind, dist_values, &L, adaptive || kind == 1 ? kBulkFloorAdaptive : kBulkFloor};
    // A null law from its shipped table, whatever the number of points.
    if (const Interpolant *t = null_table(kind, model, c, c0, g0, stat, method, sopts, dopts))
        return answer_points(L, *t, n, x, out, recs, count, msg, msglen);
    Interpolant in;
    in.kind = kind;
    double lo, hi;
    if (!dopts->exact && n >= kBulkFrom && points_span(n, x, settled, &L, &lo, &hi)) {
        const int rc = build_interpolant(law, lo, hi, bulk_budget(n), &in, msg, msglen);
        if (rc != 0) return rc;
    }
    return answer_points(L, in, n, x, out, recs, count, msg, msglen);
}

// The points of a request from an interpolant (its values on the workers), and the points it cannot
// vouch for by the exact path, in chunks.
static int answer_points(const DistLaw &L, const Interpolant &in, int n, const double *x, double *out,
                         urq_bulk_rec *recs, int *count, char *msg, size_t msglen) {
    const Request &q = L.q;
    std::vector<unsigned char> hit;
    std::vector<double> errs, xs, vs;
    std::vector<unsigned char> flags;
    std::vector<int> at;
    for (int from = 0; from < n; from += kBlock) {
        const int m = std::min(kBlock, n - from);
        hit.assign(static_cast<size_t>(m), 0);
        errs.assign(static_cast<size_t>(m), 0.0);
        interpolate_points(in, m, x + from, out + from, errs.data(), hit.data());
        if (recs != nullptr)
            for (int i = 0; i < m; ++i)
                if (hit[i]) recs[from + i] = urq_bulk_rec{errs[i], 0, 1};
        int next = 0;
        while (next < m) {
            xs.clear();
            at.clear();
            for (; next < m && static_cast<int>(xs.size()) < kChunk; ++next) {
                if (hit[next]) continue;
                xs.push_back(x[from + next]);
                at.push_back(from + next);
            }
            if (xs.empty()) break;
            const int k = static_cast<int>(xs.size());
            vs.assign(xs.size(), 0.0);
            flags.assign(xs.size(), 0);
            int local = 0;
            const int rc = recs != nullptr ? dist_values(&L, k, xs.data(), vs.data(), flags.data(), msg, msglen)
                                           : urq_dist(q.kind, k, xs.data(), q.model, q.c, q.c0, q.g0, q.stat,
                                                      L.method, L.sopts, &L.exact, vs.data(), &local, msg, msglen);
            if (rc != 0) return rc;
            for (int j = 0; j < k; ++j) {
                out[at[j]] = vs[j];
                if (recs != nullptr) {
                    recs[at[j]] = urq_bulk_rec{std::numeric_limits<double>::quiet_NaN(), flags[j] ? 2 : 0, 0};
                    local += flags[j];
                }
            }
            *count += local;
        }
    }
    return urq_check_interrupt(msg, msglen);
}

}  // namespace urq

extern "C" int urq_dist_bulk(int kind, int n, const double *x, int model, double c, double c0, double g0,
                             int stat, int method, const urq_single_opts *sopts, const urq_double_opts *dopts,
                             double *out, urq_bulk_rec *recs, int *count, char *msg, size_t msglen) {
    // The interpolant serves the density and the distribution function; then the checks of urq_dist, in its
    // order: a request of no points runs them alone.
    if (kind != 1 && kind != 2) return urq_fail(msg, msglen, urq::kKindMsg);
    int local = 0;
    if (count == nullptr) count = &local;
    if (urq_dist(kind, 0, x, model, c, c0, g0, stat, method, sopts, dopts, out, count, msg, msglen) != 0)
        return 1;
    if (n <= 0) return 0;
    if (x == nullptr || out == nullptr) return urq_fail(msg, msglen, urq::kNullPointsMsg);
    return urq::guarded(msg, msglen, [&] {
        urq_single_opts sdef;
        urq_double_opts ddef;
        if (sopts == nullptr) {
            urq_single_defaults(&sdef);
            sopts = &sdef;
        }
        if (dopts == nullptr) {
            urq_double_defaults(&ddef);
            dopts = &ddef;
        }
        return urq::dist_from_interpolant(kind, n, x, model, c, c0, g0, stat, method, sopts, dopts, out, recs,
                                          count, msg, msglen);
    });
}
