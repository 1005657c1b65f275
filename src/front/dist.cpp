// The distribution driver: the density (kind 1) or distribution function (kind 2) of S at n points for
// any case the checks accept. Each finite point gets a method (the caller's, or the automatic rule); the
// single-integral points are computed one at a time through the single-value dispatch, the contour and
// double-integral points in one batch each. In verified mode doubtful values are computed a second time
// by the double integral, and the points whose second evaluation does not confirm them are counted. The
// accuracy of every value is that of its method (about 1e-10); the driver adds no arithmetic of its own
// beyond clamping negative densities to 0.
#include "core/failure.h"
#include "core/request.h"
#include "double/fixed_start.h"
#include "double/zero_start.h"
#include "front/bulk.h"
#include "front/front.h"
#include "single/c0.h"
#include "single/tail_line.h"
#include "special/special.h"
#include "transform/transform.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

// Points evaluated together by the methods: their working memory is bounded by the chunk, not by n.
constexpr int kChunk = 512;

// A value whose relative accuracy is worth a second opinion: far in a tail, where the single integral's
// fixed node counts carry the least relative accuracy.
bool small(int kind, double v) { return kind == 1 ? std::fabs(v) < 0.001 : v < 0.001; }

// One batch of points handed to a method: their x, their positions in the caller's arrays and, for the
// double batch, whether the point went there as its primary method (1) or for a re-check (0).
struct Batch {
    std::vector<double> x;
    std::vector<int> at;
    std::vector<unsigned char> primary;
    void add(double v, int k, bool prim) {
        x.push_back(v);
        at.push_back(k);
        primary.push_back(prim ? 1 : 0);
    }
    int size() const { return static_cast<int>(x.size()); }
};

// A request of the driver: the checked case with the method and the option records that come with it.
struct Request {
    urq::Request q;
    int method;
    const urq_single_opts *sopts;
    const urq_double_opts *dopts;
};

double single_value(const Request &r, double x) {
    const urq::Request &q = r.q;
    return urq_single_value(q.kind, x, q.model, q.c, q.c0, q.g0, q.stat, r.sopts);
}

// The single-integral points at[] of a request. For c0 = g0 = 0 their nodes go to the workers in one
// parallel loop (the values are those of the single-value dispatch point by point, bit for bit), so that
// a curve keeps every worker busy; otherwise one point after another.
void single_values(const Request &r, const std::vector<int> &at, const double *x, double *out) {
    const urq::Request &q = r.q;
    if (at.size() > 1 && q.c0 == 0.0 && q.g0 == 0.0 && !r.sopts->general) {
        std::vector<double> xs(at.size()), vs(at.size());
        for (size_t i = 0; i < at.size(); ++i) xs[i] = x[at[i]];
        urq_single_values_c0(q, static_cast<int>(xs.size()), xs.data(), r.sopts, vs.data());
        for (size_t i = 0; i < at.size(); ++i) out[at[i]] = vs[i];
        return;
    }
    for (int k : at) out[k] = single_value(r, x[k]);
}

// Whether single-integral values of verified mode are re-checked by the double integral: not for model 4
// (no double integral), nor where the double integral is itself the weaker method (a stationary start
// below c = −50, a zero start with c0 != 0 below c = −100).
bool recheck_singles(const Request &r) {
    const urq::Request &q = r.q;
    if (r.method != 0 || q.model == 4) return false;
    if (q.start == urq::Start::kStationary && q.c < -50.0) return false;
    if (q.start == urq::Start::kZero && q.c0 != 0.0 && q.c < -100.0) return false;
    return true;
}

int run_contour(const Request &r, const Batch &b, int verified, std::vector<double> &val, std::vector<int> &flag,
                char *msg, size_t msglen) {
    const urq::Request &q = r.q;
    val.assign(b.x.size(), 0.0);
    flag.assign(b.x.size(), 0);
    return urq_contour(q.kind, b.size(), b.x.data(), q.model, q.c, q.c0, q.g0, verified, val.data(), nullptr,
                       flag.data(), nullptr, msg, msglen);
}

int run_double(const Request &r, const Batch &b, std::vector<double> &val, std::vector<urq_double_rec> &rec,
               char *msg, size_t msglen) {
    const urq::Request &q = r.q;
    val.assign(b.x.size(), 0.0);
    rec.assign(b.x.size(), urq_double_rec{});
    return urq_double(q.kind, b.size(), b.x.data(), q.model, q.c, q.c0, q.g0, q.stat, r.dopts, val.data(),
                      rec.data(), msg, msglen);
}

void clamp_densities(int kind, int n, double *out) {
    if (kind != 1) return;
    for (int k = 0; k < n; ++k)
        if (out[k] < 0.0) out[k] = 0.0;
}

// A value that no law can have: not a number, a distribution function outside [0, 1], a negative density,
// each beyond the rounding of the methods (1e-9, far above their stated 1e-10 accuracy, so that a right
// value is never flagged). Such a value is counted as flagged, whatever its method reported.
bool impossible(int kind, double v) {
    constexpr double kSlack = 1e-9;
    if (!std::isfinite(v)) return true;
    return kind == 2 ? (v < -kSlack || v > 1.0 + kSlack) : v < -kSlack;
}

// The points that take no method: non-finite ones, and far ones whose value the moment bound of the tail
// fixes (F = 0 or 1, f = 0). True when x[k] is answered here.
bool answered_without_method(const urq::Request &q, double x, double *out) {
    if (!std::isfinite(x)) {
        *out = urq::nonfinite_value(q.kind, x);
        return true;
    }
    if (!urq::tail_negligible(q, x)) return false;
    *out = (q.kind == 2 && x > 0.0) ? 1.0 : 0.0;
    return true;
}

// One evaluation per point by its method (the contour method in two levels where one contour is not to be
// trusted, contour_by_two_levels). The count is of the points flagged: by the contour method (its flag) or
// the double integral (its status), and every point whose value is impossible.
int plain_mode(const Request &r, int n, const double *x, double *out, int *count, char *msg, size_t msglen) {
    const urq::Request &q = r.q;
    Batch contour, dbl;
    std::vector<int> single;
    std::vector<unsigned char> flagged(static_cast<size_t>(n), 0), computed(static_cast<size_t>(n), 0);
    for (int k = 0; k < n; ++k) {
        if (answered_without_method(q, x[k], &out[k])) continue;
        computed[static_cast<size_t>(k)] = 1;
        const int m = r.method != 0 ? r.method : urq_automethod(q.model, q.c, q.c0, q.g0, q.stat, x[k]);
        if (m == 2) dbl.add(x[k], k, true);
        else if (m == 3) contour.add(x[k], k, true);
        else single.push_back(k);
    }
    single_values(r, single, x, out);
    int status = 0;
    if (contour.size() > 0) {
        std::vector<double> val;
        std::vector<int> flag;
        const int level = urq::contour_by_two_levels(q.model, q.c, q.c0, q.g0, q.stat) ? 1 : 0;
        status = run_contour(r, contour, level, val, flag, msg, msglen);
        if (status == 0)
            for (int i = 0; i < contour.size(); ++i) {
                out[contour.at[i]] = val[i];
                if (flag[i] != 0) flagged[static_cast<size_t>(contour.at[i])] = 1;
            }
    }
    if (status == 0 && dbl.size() > 0) {
        std::vector<double> val;
        std::vector<urq_double_rec> rec;
        status = run_double(r, dbl, val, rec, msg, msglen);
        if (status == 0)
            for (int i = 0; i < dbl.size(); ++i) {
                out[dbl.at[i]] = val[i];
                if (rec[i].status != 0) flagged[static_cast<size_t>(dbl.at[i])] = 1;
            }
    }
    for (int k = 0; k < n; ++k)
        if (computed[static_cast<size_t>(k)] && (flagged[static_cast<size_t>(k)] || impossible(q.kind, out[k])))
            ++*count;
    clamp_densities(q.kind, n, out);
    return status;
}

int verified_mode(const Request &r, int n, const double *x, double *out, int *count, char *msg, size_t msglen) {
    const urq::Request &q = r.q;
    Batch contour, dbl;
    std::vector<int> single;
    std::vector<unsigned char> mark(static_cast<size_t>(n), 0), by_single(static_cast<size_t>(n), 0);
    auto marked = [&] {
        int s = 0;
        for (unsigned char v : mark) s += v;
        return s;
    };
    std::vector<unsigned char> computed(static_cast<size_t>(n), 0);
    for (int k = 0; k < n; ++k) {
        if (answered_without_method(q, x[k], &out[k])) continue;
        computed[static_cast<size_t>(k)] = 1;
        const int m = r.method != 0 ? r.method : urq_verified_method(q.model, q.c, q.c0, q.g0, q.stat, x[k]);
        if (m == 2) {
            dbl.add(x[k], k, true);
        } else if (m == 3) {
            contour.add(x[k], k, true);
        } else {
            single.push_back(k);
            by_single[static_cast<size_t>(k)] = 1;
        }
    }
    single_values(r, single, x, out);
    if (contour.size() > 0) {
        std::vector<double> val;
        std::vector<int> flag;
        const int status = run_contour(r, contour, 1, val, flag, msg, msglen);
        if (status != 0) {
            *count += marked();
            clamp_densities(q.kind, n, out);
            return status;
        }
        for (int i = 0; i < contour.size(); ++i) {
            const int k = contour.at[i];
            out[k] = val[i];
            if (flag[i] != 0) {
                mark[static_cast<size_t>(k)] = 1;
                if (r.method == 0) dbl.add(x[k], k, true);
            } else if (r.method == 0 && small(q.kind, val[i])) {
                dbl.add(x[k], k, false);
            }
        }
    }
    if (recheck_singles(r))
        for (int k = 0; k < n; ++k)
            if (by_single[static_cast<size_t>(k)] && small(q.kind, out[k])) dbl.add(x[k], k, false);
    int status = 0;
    if (dbl.size() > 0) {
        std::vector<double> val;
        std::vector<urq_double_rec> rec;
        status = run_double(r, dbl, val, rec, msg, msglen);
        if (status == 0) {
            for (int i = 0; i < dbl.size(); ++i) {
                const int k = dbl.at[i];
                if (rec[i].status == 0) {
                    out[k] = val[i];
                    continue;
                }
                // Not confirmed: the caller's method 2 keeps its own value; a point sent here as its primary
                // method falls back on the single integral; a re-checked point keeps its earlier value.
                if (r.method == 2) out[k] = val[i];
                else if (dbl.primary[i]) out[k] = single_value(r, x[k]);
                mark[static_cast<size_t>(k)] = 1;
            }
        }
    }
    for (int k = 0; k < n; ++k)
        if (computed[static_cast<size_t>(k)] && impossible(q.kind, out[k])) mark[static_cast<size_t>(k)] = 1;
    *count += marked();
    clamp_densities(q.kind, n, out);
    return status;
}

// The caller's option records, or the defaults where it passes none.
struct Options {
    urq_single_opts sdef;
    urq_double_opts ddef;
    const urq_single_opts *single;
    const urq_double_opts *dbl;
    Options(const urq_single_opts *s, const urq_double_opts *d) : single(s), dbl(d) {
        if (single == nullptr) {
            urq_single_defaults(&sdef);
            single = &sdef;
        }
        if (dbl == nullptr) {
            urq_double_defaults(&ddef);
            dbl = &ddef;
        }
    }
    Options(const Options &) = delete;
};

}  // namespace

extern "C" int urq_verified_method(int model, double c, double c0, double g0, int stat, double x) {
    const bool stat_set = urq::stationary(stat);
    if (model == 4) return 1;
    if ((model == 2 || model == 3) && !stat_set && g0 != 0.0) return 3;
    if (stat_set) {
        if (c < -50.0 || c0 == 0.0) return 1;
    } else if (g0 != 0.0 || c0 == 0.0 || c < -100.0) {
        return 1;
    }
    // Rule R (c0 != 0, g0 = 0).
    if (model == 1) {
        if (c0 < 0.0) return 2;
        // The single integral takes the double zero of the quadratic, and otherwise the side x >= 0.
        if (urq::at_double_zero(c0, x)) return 1;
        return x >= 0.0 ? 1 : 2;
    }
    return (c0 > 0.0 && x >= 0.0) ? 1 : 2;
}

namespace {

// The laws whose tail masses the double integral computes as integrals of positive terms, to relative
// accuracy: c0 = 0 with the zero start (models 1–3) or the stationary start where its tail path serves
// (g0 = 0 there).
bool has_tail_path(int model, double c, double c0, double g0, int stat) {
    return model != 4 && c0 == 0.0 && g0 == 0.0 && (!urq::stationary(stat) || urq_start_tail_serves(model, c));
}

// Case DG (zero start, c0 = 0) has its own tail path (single/tail_line.cpp): the lower mass F for x < 0 and
// the upper mass 1 − F for x > 0, each an integral of positive terms, to 1e-10 relative or better.
bool gls_tail_serves(int kind, int model, double c0, double g0, int stat, double x) {
    if (model != 4 || urq::stationary(stat) || c0 != 0.0 || g0 != 0.0 || !std::isfinite(x)) return false;
    return kind == 4 ? x < 0.0 : x > 0.0;
}

// The tail kinds 3 (1 − F), 4 (log F) and 5 (log(1 − F)) at n points, the arguments checked. F comes from
// the driver as kind 2. Where the law has a tail path (has_tail_path: the double integral's, every term of
// its integral positive, so the tail mass is not a difference of large numbers; gls_tail_serves: case DG's
// from the single integral) and the tail that the kind asks for holds less than kTailFull of the mass, the
// value is that path's, with its status in the count; above kTailFrom it is formed from F. F carries an
// absolute offset of up to a few 1e-12 in the lower tails far below the unit root (DT at c = −20: 4e-12),
// a relative 4e-8 of a mass of 1e-4, so a switch at one mass would step by that much and could turn log F
// down; between the two masses the value is the blend w·(tail path) + (1 − w)·(from F), w rising smoothly
// (a cubic in log mass with zero slope at both ends) from 0 at kTailFrom to 1 at kTailFull: continuous,
// and monotone, since the two differ by a near-constant offset of F, whose share in the slope of log F is
// below 1e-7. A blended point whose tail value is flagged or missing keeps the value from F, which holds
// 1e-9 of a mass above 1e-4. Points answered by the tail path were also counted by the F request when
// flagged there, so the count may only err upwards. The logarithms from F are at most 0 (F within its
// error beyond 0 or 1 gives the limit, not a positive log).
constexpr double kTailFrom = 1e-3, kTailFull = 1e-4;

double tail_weight(double mass) {
    if (!(mass < kTailFrom)) return 0.0;
    if (!(mass > kTailFull)) return 1.0;
    const double u = std::log(kTailFrom / mass) / std::log(kTailFrom / kTailFull);
    return u * u * (3.0 - 2.0 * u);
}

double from_f(int kind, double F) {
    if (kind == 3 || std::isnan(F)) return kind == 3 ? 1.0 - F : F;
    if (kind == 4) return F > 0.0 ? std::fmin(std::log(F), 0.0) : -urq::kInf;
    return F < 1.0 ? std::fmin(std::log1p(-F), 0.0) : -urq::kInf;
}

// The blend of a tail value t (status `flagged`) into the value v from F, with weight w.
void blend(double w, double t, bool flagged, double *v, int *count) {
    if (w >= 1.0) {
        if (flagged) ++*count;
        if (!std::isnan(t)) *v = t;  // a flagged value stands (counted); none at all leaves F's
    } else if (!flagged && std::isfinite(t)) {
        // kind 3 blends its masses; kinds 4 and 5 their logarithms (v finite above a mass of 1e-4)
        *v = w * t + (1.0 - w) * *v;
    }
}

int tail_kinds(int kind, int n, const double *x, int model, double c, double c0, double g0, int stat, int method,
               const urq_single_opts *sopts, const urq_double_opts *dopts, double *out, int *count, char *msg,
               size_t msglen) {
    if (urq_dist(2, n, x, model, c, c0, g0, stat, method, sopts, dopts, out, count, msg, msglen) != 0) return 1;
    const bool tail_path = has_tail_path(model, c, c0, g0, stat);
    struct Points {
        std::vector<double> x, w;
        std::vector<int> at;
    } near, far;
    for (int i = 0; i < n; ++i) {
        const double F = out[i];
        const double w = tail_weight(kind == 4 ? F : 1.0 - F);  // of the mass the kind asks for
        out[i] = from_f(kind, F);
        if (!(w > 0.0) || !std::isfinite(x[i])) continue;
        if (gls_tail_serves(kind, model, c0, g0, stat, x[i])) {
            const double l = urq::gls_tail_log(kind == 4 ? urq::kGlsLower : urq::kGlsUpper, x[i], c);
            blend(w, kind == 3 ? std::exp(l) : l, std::isnan(l), &out[i], count);
        } else if (tail_path) {
            Points &p = (kind == 4 ? x[i] < 0.0 : x[i] > 0.0) ? near : far;
            p.x.push_back(x[i]);
            p.w.push_back(w);
            p.at.push_back(i);
        }
    }
    // The tail on the side of x (the lower for x < 0) is the tail path's own mass: every such point goes to
    // it. A small tail on the far side of zero (the upper tail at x <= 0 far below the unit root) is the
    // complement of a mass near 1, which the double integral forms and flags itself where it cannot carry it.
    urq_double_opts o = *dopts;
    for (const Points *p : {&near, &far}) {
        const size_t m = p->x.size();
        if (m == 0) continue;
        std::vector<double> v(m);
        std::vector<urq_double_rec> rec(m);
        const int rc = p == &near ? urq_double_tails(kind, static_cast<int>(m), p->x.data(), model, c, c0, g0, stat,
                                                     &o, v.data(), rec.data(), msg, msglen)
                                  : urq_double(kind, static_cast<int>(m), p->x.data(), model, c, c0, g0, stat, &o,
                                               v.data(), rec.data(), msg, msglen);
        if (rc != 0) return 1;
        for (size_t k = 0; k < m; ++k) blend(p->w[k], v[k], rec[k].status != 0, &out[p->at[k]], count);
    }
    return 0;
}

// The density far in a tail: where the tail path's own saddle estimate puts the nearer tail mass below
// 1e-3 for x < 0 (F) and 1e-4 for x > 0 (1 − F), the density comes from that path, whatever the method
// asked for, as in the tail kinds: an integral of positive terms, to 1e-10 relative, where the bulk
// methods hold f only to their absolute error of 1e-16 to 1e-11 (the single integral at c = −20: DT at
// x = −6.5 off by 3e-7 relative), pure noise where f is e^(−100). The estimate costs a grid of saddle
// searches, not a value of F (in the lower tail of DK, where it errs high, the path's own rule applies:
// urq_density_tail). In the upper tails of models 2–3 the paths lose their accuracy nearer the centre
// (DU at c = 0, x = 1.2, an estimate of 1.3e-3: 1.6e-3, flagged), and the switch there is at 1e-4; in the
// lower tails they hold 1e-13 up to masses of 1e-2. Served: c0 = g0 = 0 with the zero start (models 1–4)
// or the stationary start where its path serves. served[k] = 1 for the points answered here. A point
// whose tail value is flagged or fails (NaN) keeps the bulk method's value and is counted, since that
// holds no relative accuracy there either. Non-zero on failure (out of memory).
constexpr double kLogDensityTailLower = -6.907755278982137;  // log 1e-3
constexpr double kLogDensityTailUpper = -9.210340371976184;  // log 1e-4
int density_tails(const Request &r, int n, const double *x, double *out, unsigned char *served, int *count,
                  char *msg, size_t msglen) {
    const urq::Request &q = r.q;
    if (q.kind != 1 || q.c0 != 0.0 || q.g0 != 0.0) return 0;
    std::vector<double> xs;
    std::vector<int> at;
    for (int k = 0; k < n; ++k)
        if (std::isfinite(x[k]) && x[k] != 0.0 && !urq::tail_negligible(q, x[k])) {
            xs.push_back(x[k]);
            at.push_back(k);
        }
    if (xs.empty()) return 0;
    const int m = static_cast<int>(xs.size());
    std::vector<double> v(xs.size(), 0.0);
    std::vector<unsigned char> done(xs.size(), 0);
    std::vector<int> bad(xs.size(), 0);
    if (q.model == 4) {
        if (q.start != urq::Start::kZero) return 0;
        for (int k = 0; k < m; ++k) {
            const int side = xs[k] < 0.0 ? urq::kGlsLower : urq::kGlsUpper;
            const double lim = xs[k] < 0.0 ? kLogDensityTailLower : kLogDensityTailUpper;
            if (!(urq::gls_tail_estimate(side, xs[k], q.c) < lim)) continue;
            double l = urq::gls_tail_log(urq::kGlsDensity, xs[k], q.c);
            if (std::isnan(l)) {
                // An outer node whose contour fails (a saddle at the edge of the support of B): the same
                // integral on twice the panels, whose nodes lie elsewhere (DG at c = 0, x = 1.483736).
                urq::GlsTailContour finer;
                finer.panels = 32;
                l = urq::gls_tail_log(urq::kGlsDensity, xs[k], q.c, &finer);
            }
            if (std::isnan(l)) {
                bad[k] = 1;
                continue;
            }
            v[k] = std::exp(l);
            done[k] = 1;
        }
    } else {
        std::vector<urq_double_rec> rec(xs.size());
        if (!urq_density_tail(q, m, xs.data(), r.dopts, kLogDensityTailLower, kLogDensityTailUpper, done.data(),
                              v.data(), rec.data()))
            return urq_fail(msg, msglen, urq::kOutOfMemoryMsg);
        for (int k = 0; k < m; ++k)
            if (done[k] && rec[k].status != 0) {
                bad[k] = 1;
                done[k] = 0;
            }
    }
    for (int k = 0; k < m; ++k) {
        if (bad[k]) ++*count;
        if (!done[k]) continue;
        out[at[k]] = v[k];
        served[at[k]] = 1;
    }
    return 0;
}

// The values of the points by their methods: from the verified interpolant for many points of the
// automatic method, else in chunks.
int by_methods(const Request &r, int n, const double *x, double *out, int *count, char *msg, size_t msglen) {
    const urq::Request &q = r.q;
    // Many points of the automatic method: from the verified interpolant of the law.
    if (r.method == 0 && !r.dopts->exact && n >= urq::kBulkFrom) {
        int c = 0;
        const int rc = urq::dist_from_interpolant(q.kind, n, x, q.model, q.c, q.c0, q.g0, q.stat, r.method, r.sopts,
                                                  r.dopts, out, nullptr, &c, msg, msglen);
        *count += c;
        return rc;
    }
    // The points in chunks: a method's working memory grows with the points it evaluates together
    // (about 40 KB each for the single and the double integral), and a chunk keeps every worker busy.
    // A point's value does not depend on the points that share its request.
    for (int start = 0; start < n; start += kChunk) {
        const int m = std::min(kChunk, n - start);
        const int rc = r.dopts->verified ? verified_mode(r, m, x + start, out + start, count, msg, msglen)
                                         : plain_mode(r, m, x + start, out + start, count, msg, msglen);
        if (rc != 0) return rc;
    }
    return urq_check_interrupt(msg, msglen);
}

}  // namespace

extern "C" int urq_dist(int kind, int n, const double *x, int model, double c, double c0, double g0, int stat,
                        int method, const urq_single_opts *sopts, const urq_double_opts *dopts, double *out,
                        int *count, char *msg, size_t msglen) {
    if (kind < 1 || kind > 5) return urq_fail(msg, msglen, urq::kCumKindMsg);
    if (urq_check_args(model, c, c0, g0, stat, msg, msglen) != 0) return 1;
    if (urq::check_dist_range(c, c0, g0, msg, msglen) != 0) return 1;
    if (urq_check_method(model, g0, stat, method, msg, msglen) != 0) return 1;
    // The double integral checks t_* itself where it needs it; the other methods need it (and τ) here.
    const bool need_tstar = method != 2;
    if (need_tstar && urq_check_tstar(model, c, stat, msg, msglen) != 0) return 1;
    if (n > 0 && (x == nullptr || out == nullptr)) return urq_fail(msg, msglen, urq::kNullPointsMsg);
    return urq::guarded(msg, msglen, [&] {
        const Options opts(sopts, dopts);
        int local_count = 0;
        if (count == nullptr) count = &local_count;
        *count = 0;
        if (n <= 0) return 0;
        urq::Request q = urq::describe(kind, model, c, c0, g0, stat);
        if (need_tstar) q = urq::with_tau(q);
        const Request r{q, method, opts.single, opts.dbl};
        if (kind >= 3) {
            // Many points of a null law: from its shipped table where that holds the kind's accuracy.
            if (method == 0 && !r.dopts->exact && n >= urq::kBulkFrom) {
                const int rc = urq::null_table_cumulative(kind, n, x, model, c, c0, g0, stat, method, r.sopts,
                                                          r.dopts, out, count, msg, msglen);
                if (rc >= 0) return rc;
            }
            return tail_kinds(kind, n, x, model, c, c0, g0, stat, method, r.sopts, r.dopts, out, count, msg, msglen);
        }
        if (kind == 2) return by_methods(r, n, x, out, count, msg, msglen);
        // Many points of the automatic method: the law's interpolant (in log f in the tails), which a full
        // tail integral per point would make hundreds of times slower.
        if (method == 0 && !r.dopts->exact && n >= urq::kBulkFrom) return by_methods(r, n, x, out, count, msg, msglen);
        // The density: far tails from their tail paths, the rest by the methods.
        std::vector<unsigned char> served(static_cast<size_t>(n), 0);
        if (density_tails(r, n, x, out, served.data(), count, msg, msglen) != 0) return 1;
        std::vector<double> xr, vr;
        std::vector<int> at;
        for (int k = 0; k < n; ++k)
            if (!served[static_cast<size_t>(k)]) {
                xr.push_back(x[k]);
                at.push_back(k);
            }
        if (at.size() == static_cast<size_t>(n)) return by_methods(r, n, x, out, count, msg, msglen);
        vr.assign(xr.size(), 0.0);
        const int rc = by_methods(r, static_cast<int>(xr.size()), xr.data(), vr.data(), count, msg, msglen);
        for (size_t k = 0; k < at.size(); ++k) out[at[k]] = vr[k];
        return rc != 0 ? rc : urq_check_interrupt(msg, msglen);
    });
}

int urq_dist_pair(int n, const double *x, int model, double c, double c0, double g0, int stat, int method,
                  const urq_single_opts *sopts, const urq_double_opts *dopts, double *F, double *f, char *msg,
                  size_t msglen) {
    // The checks of urq_dist: a request of no points runs them alone.
    if (urq_dist(2, 0, x, model, c, c0, g0, stat, method, sopts, dopts, F, nullptr, msg, msglen) != 0) return 1;
    if (n <= 0) return 0;
    if (x == nullptr || F == nullptr || f == nullptr) return urq_fail(msg, msglen, urq::kNullPointsMsg);
    const Options opts(sopts, dopts);
    sopts = opts.single;
    dopts = opts.dbl;
    // For c0 = g0 = 0 every finite point goes to the single integral for c0 = g0 = 0 unless the caller
    // names the double integral; verified mode may send points on to the double integral.
    bool shared = c0 == 0.0 && g0 == 0.0 && !sopts->general && !dopts->verified && method != 2;
    // (Far points, which the driver may answer from the tail bound, go to it too.)
    for (int k = 0; shared && k < n; ++k) shared = std::fabs(x[k]) < urq::kTailBoundFrom;
    if (!shared) {
        if (urq_dist(2, n, x, model, c, c0, g0, stat, method, sopts, dopts, F, nullptr, msg, msglen) != 0) return 1;
        return urq_dist(1, n, x, model, c, c0, g0, stat, method, sopts, dopts, f, nullptr, msg, msglen);
    }
    return urq::guarded(msg, msglen, [&] {
        const urq::Request q = urq::with_tau(urq::describe(2, model, c, c0, g0, stat));
        // Each chunk's density and distribution function values in one loop.
        for (int start = 0; start < n; start += kChunk / 2) {
            const size_t m = static_cast<size_t>(std::min(kChunk / 2, n - start));
            std::vector<double> xs(2 * m), vs(2 * m);
            std::vector<int> kinds(2 * m);
            for (size_t k = 0; k < m; ++k) {
                xs[k] = xs[m + k] = x[start + k];
                kinds[k] = 2;
                kinds[m + k] = 1;
            }
            urq_single_values_c0_kinds(q, static_cast<int>(2 * m), kinds.data(), xs.data(), sopts, vs.data());
            for (size_t k = 0; k < m; ++k) {
                F[start + k] = vs[k];
                f[start + k] = vs[m + k];
            }
        }
        // Far tails of the density from their tail paths, as in urq_dist.
        const Request r{urq::with_tau(urq::describe(1, model, c, c0, g0, stat)), method, sopts, dopts};
        std::vector<unsigned char> served(static_cast<size_t>(n), 0);
        int unused = 0;
        if (density_tails(r, n, x, f, served.data(), &unused, msg, msglen) != 0) return 1;
        clamp_densities(1, n, f);
        return urq_check_interrupt(msg, msglen);
    });
}
