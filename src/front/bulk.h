// Many points of one law from a verified interpolant. The law is evaluated exactly at the nodes of
// piecewise Chebyshev interpolants over the span its points need; every piece is then checked against
// exact values at points it was not built from, split where the check fails, and given up (its points go
// to the exact path) where splitting does not converge. A point is answered from a piece only when that
// piece passed its check. The law's exact path is a callback, so that the distribution driver and the
// ADFmax statistic share the construction.
#ifndef URQ_FRONT_BULK_H
#define URQ_FRONT_BULK_H

#include "urquel.h"

#ifdef __cplusplus
#include "core/request.h"

#include <cstddef>
#include <vector>

namespace urq {

// Requests of fewer points keep the exact path: an interpolant costs about a hundred exact values.
constexpr int kBulkFrom = 512;

// The accuracy a piece must show at its check points, relative to the exact values v there: the tail
// mass m = min(v, 1 − v) of a distribution function (m = v for a density) to 1e-10 relative, never
// looser than 1e-12 absolute, and never tighter than the floor of the law's exact path, the absolute
// size of the rounding and quadrature noise its values carry: about 1e-15 for the single and the contour
// integral (kBulkFloor leaves a margin of 10), about 1e-13 for the adaptive double integral, whose
// tolerance qtol is 1e-12, and for densities (kBulkFloorAdaptive). The driver already answers tail masses under 1e-15 by
// their limits.
constexpr double kBulkRel = 1e-10;
constexpr double kBulkAbs = 1e-12;
constexpr double kBulkFloor = 1e-14;
constexpr double kBulkFloorAdaptive = 1e-12;
double bulk_tolerance(int kind, double v, double floor);

// The exact path of a law: values at n points and, per point, whether the path vouches for its value
// (flag 0) or not (nonzero). Returns 0, or a status with its message in msg.
struct ExactLaw {
    int kind;
    int (*values)(const void *ctx, int n, const double *x, double *out, unsigned char *flag, char *msg,
                  size_t msglen);
    const void *ctx;
    double floor;  // kBulkFloor or kBulkFloorAdaptive
    // Optional: lm[i] = the logarithm of the nearer tail mass at x[i] (log F[i] where F[i] < 1/2, else
    // log(1 − F)), given the exact values F there, to a relative error of kBulkRel or better, NaN where
    // the law cannot vouch for that. Asked only for tail masses below the shift of the log forms; above it
    // the values themselves hold that relative accuracy. With it, a piece all of whose nodes and check
    // points have such logarithms interpolates them unshifted and is held to kBulkRel relative however
    // small the tail (kLogLower or kLogUpper with shift 0).
    int (*log_tails)(const void *ctx, int n, const double *x, const double *F, double *lm, char *msg,
                     size_t msglen) = nullptr;
};

// The law of one request as the exact path sees it: its record, method, single options and the caller's
// double options with exact set; and its exact values for an ExactLaw (ctx a DistLaw), with the points the
// driver flags found one by one.
struct DistLaw {
    Request q;
    int method;
    const urq_single_opts *sopts;
    urq_double_opts exact;
};
int dist_values(const void *ctx, int n, const double *x, double *out, unsigned char *flag, char *msg,
                size_t msglen);

// One accepted piece: p(t) = Σ coef[k]·T_k(t), k = 0..deg, t = (x − mid)/half, in the form's variable.
// The degrees are nested (kMinDegree, twice that, ... kMaxDegree): the Chebyshev–Lobatto points of one
// degree are every other point of the next, so that a piece whose fit fails keeps its exact values when
// its degree is raised.
enum class Form : unsigned char { kPlain, kLogLower, kLogUpper };
constexpr int kMinDegree = 16;
constexpr int kMaxDegree = 64;
struct Piece {
    double a, b, mid, half;
    Form form;
    int deg;
    double shift;  // the shift of the log forms, floor/kBulkRel
    double coef[kMaxDegree + 1];
    double err;  // largest difference from the exact values found at the check points
};

struct Interpolant {
    int kind = 2;
    std::vector<Piece> pieces;  // accepted pieces, ascending and disjoint
    int evaluations = 0;        // exact values spent on nodes and checks
    int given_up = 0;           // pieces whose points go to the exact path
};

// The interpolant over [lo, hi] with at most `budget` exact values. Returns 0 or the exact path's status.
int build_interpolant(const ExactLaw &law, double lo, double hi, int budget, Interpolant *out, char *msg,
                      size_t msglen);

// The value at x when x lies in an accepted piece (true), with the piece's measured error.
bool interpolate(const Interpolant &in, double x, double *value, double *err);
// The value of one piece at x (clamped to the piece).
double piece_value(const Piece &pc, double x);
// Kind 3 (1 − F), 4 (log F) or 5 (log(1 − F)) of a distribution function at x from its interpolant (kind
// 2): true when x lies in an accepted piece whose accuracy holds for that kind, relative kBulkRel for the
// logarithms (an unshifted log piece of the tail the kind asks for, or a tail mass at or above the
// piece's shift, where its absolute tolerance is a relative one), absolute for 1 − F.
bool interpolate_cumulative(const Interpolant &in, int kind, double x, double *value);

// The interpolated values at n points, on the workers: value[i] and err[i] where hit[i] is 1, hit[i] = 0
// where the interpolant cannot vouch (non-finite points, points outside every accepted piece). Densities
// below 0 are answered 0.
void interpolate_points(const Interpolant &in, int n, const double *x, double *value, double *err,
                        unsigned char *hit);

// The span of the points that need a value: the finite points inside [−kSpanCap, kSpanCap] for which
// skip(x) is false; false when there are none. Points beyond the cap go to the exact path.
constexpr double kSpanCap = 50.0;
bool points_span(int n, const double *x, bool (*skip)(const void *ctx, double x), const void *ctx, double *lo,
                 double *hi);

// The number of exact values an interpolant for n points may spend: half of n, so that a law that cannot
// be interpolated costs at most 50 % more than the exact path, and at most 4096 (a smooth law over the
// span of any realistic sample of statistics needs 200 to 600).
int bulk_budget(int n);

// The shipped interpolant of a null law (DK, DU, DT, DG at c = 0, c0 = 0, zero start; src/tables/
// null_tables.h) when the request's exact values are the ones it was built from (kind 2, the automatic
// method, default single options, neither verified mode nor the exact option); null otherwise.
const Interpolant *null_table(int kind, int model, double c, double c0, double g0, int stat, int method,
                              const urq_single_opts *sopts, const urq_double_opts *dopts);
// The shipped interpolant of the density (kind 1) or distribution function (kind 2) of ADFmax in model 2
// or 3 at c = 0 with the zero start, when the request's options are the defaults (verified aside, which
// ADFmax ignores) and exact is 0; null otherwise.
const Interpolant *adfmax_null_table(int kind, int model, double c, int stat, const urq_double_opts *opts);
// Kinds 3–5 of urq_dist at n points (arguments checked, option records not null) from the shipped table of
// a null law where it vouches for them (interpolate_cumulative), the other points by the exact path; −1
// when no table serves the request, else the status.
int null_table_cumulative(int kind, int n, const double *x, int model, double c, double c0, double g0, int stat,
                          int method, const urq_single_opts *sopts, const urq_double_opts *dopts, double *out,
                          int *count, char *msg, size_t msglen);
// The records of an interpolant as its table holds them (null_tables.h), the convention of
// urq_null_table_records: *len the number of doubles, out (cap doubles, may be null) the records, info
// (may be null) the pieces, exact values and pieces given up.
int table_records(const Interpolant &in, double *out, int cap, int *len, int *info, char *msg, size_t msglen);

// The values of urq_dist at n points, from the interpolant when n >= kBulkFrom and dopts->exact is 0, with a
// record per point when recs is not null; the arguments checked, the option records not null. The method
// is the one of the exact values.
int dist_from_interpolant(int kind, int n, const double *x, int model, double c, double c0, double g0, int stat,
                          int method, const urq_single_opts *sopts, const urq_double_opts *dopts, double *out,
                          urq_bulk_rec *recs, int *count, char *msg, size_t msglen);

}  // namespace urq

extern "C" {
#endif

// The bulk path of urq_adfmax (its arguments checked, opts not null): the values and records of
// urq_adfmax from an interpolant, with the exact path where the interpolant cannot vouch.
int urq_adfmax_bulk(int kind, int npoints, const double *x, int model, double c, int stat,
                    const urq_double_opts *opts, double *values, urq_double_rec *recs, char *msg, size_t msglen);

#ifdef __cplusplus
}
#endif

#endif
