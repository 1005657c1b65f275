// The verified interpolant of one law (see bulk.h). Each piece interpolates at the deg + 1
// Chebyshev–Lobatto points of its interval, in the variable that keeps the tails smooth: log F where F is
// below 1/2 over the piece, log(1 − F) where it is above, log f for a density, and the value itself where
// a piece straddles the median or reaches tail masses too small for a logarithm to be meaningful. In log
// form the interpolant's relative error equals its error in the logarithm, so the far tails keep the
// relative accuracy that the exact values have. A piece is accepted in two steps: its last two Chebyshev
// coefficients must be below a quarter of the tolerance (the series has converged; this costs no extra
// evaluation), and then the interpolant must agree with exact values at points between the nodes (near
// both ends, where the interpolation error of a Chebyshev–Lobatto fit peaks, and one every eight nodes
// between) to a quarter of the tolerance. The factor 4 covers the peak of the error curve between check points,
// which for a converged Chebyshev fit is at most about twice its value at the midpoints in angle.
// A piece that fails either step first has its degree doubled on the same interval: the points between
// its nodes (its check points among them) are the new nodes, so no exact value is spent twice; at the
// largest degree it is halved.
#include "front/bulk.h"

#include "parallel/parallel.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace urq {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Initial piece width: the laws' logarithms are nearly quadratic in the tails and vary on a scale of
// about one unit of x near the mode, where a degree-16 fit on 2.5 units already reaches 1e-13.
constexpr double kStartWidth = 2.5;
// The degree of the halves of a piece that failed at the largest degree.
constexpr int kSplitDegree = 2 * kMinDegree;
// The one degree of a density: its exact values carry steps of about 1e-13 where the single integral's
// panel counts change, which a fit of high degree spreads between its check points; densities keep
// pieces of degree 24, halved where they fail.
constexpr int kDensityDegree = 24;
// Halvings of a piece before it is given up: 2.5·2^−7 ≈ 0.02, finer than any smooth law needs.
constexpr int kMaxDepth = 7;
constexpr int kMaxFlaggedDepth = 3;
// The log forms take the logarithm of m + shift, m the tail mass: y = log(m + shift). Where m is well
// above the shift this is log m, whose error is the relative error of m; well below, y is linear in m and its
// error an absolute one. the shift, floor/kBulkRel, is where the tolerance passes from relative to
// absolute, so that the tolerance in y, τ(m)/(m + shift), is the same (about 1e-10) all along a piece;
// and the rounding of the exact values (1e-16 near F = 1, some 1e-15 in the far tails) stays below
// 1e-11 in y however small m gets, instead of swamping a plain logarithm where m is tiny.
constexpr double kSafety = 4.0;

struct Pending {
    double a, b;
    int depth, deg;
    bool shifted;  // in the shifted log forms whatever its tail masses (an unshifted fit failed here)
};
// Halvings of an unshifted piece before it falls back to the shifted forms on the same nodes: a smooth
// tail of relatively accurate masses converges at the first or second halving (2.5 to 0.6 units wide); one
// that does not has exact values whose relative noise is above the tolerance, where the shifted form
// still holds the absolute floor.
constexpr int kMaxUnshiftedDepth = 2;
// Halvings that close in on the nodes of a tail without relative masses (the exact path's doubtful values,
// some 0.1 to 0.4 wide in DK's tail path) before the piece about them takes the shifted form: to 2.5/16 ≈
// 0.16, each level two pieces of nodes, so that few points of a tail lose their relative accuracy.
constexpr int kMaxPartialDepth = 4;

struct Node {
    double v;
    bool flagged;
    double lm;  // log of the nearer tail mass to kBulkRel relative, NaN where not known so (ExactLaw::log_tails)
};

double tail_mass(int kind, double v) { return kind == 2 ? std::fmin(v, 1.0 - v) : v; }

// t of node j of degree n (ascending in x: t_0 = −1). The angle π·j/n is the same double for (2j, 2n),
// so that node j of degree n is node 2j of degree 2n bit for bit.
double lobatto(int j, int n) { return -std::cos(kPi * j / n); }

double xof(double a, double b, double t) { return 0.5 * (a + b) + 0.5 * (b - a) * t; }
// Node j of degree n on [a, b]; the ends exactly, so that neighbouring pieces share their common node.
double node_x(double a, double b, int j, int n) { return j == 0 ? a : (j == n ? b : xof(a, b, lobatto(j, n))); }
// The check points of degree n: between nodes j and j + 1 for j = 0, n − 1 and every kCheckEvery-th j
// between, at the midpoint in angle, which is node 2j + 1 of degree 2n. Their density in the nodes stays
// the same at every degree, so that a step in the exact values, which a fit of high degree spreads over
// fewer oscillations, is met as often as at the lowest degree.
constexpr int kCheckEvery = 8;
std::vector<double> check_points(double a, double b, int n) {
    std::vector<double> xs;
    for (int j = 0; j < n; j += kCheckEvery) xs.push_back(node_x(a, b, 2 * j + 1, 2 * n));
    xs.push_back(node_x(a, b, 2 * (n - 1) + 1, 2 * n));
    return xs;
}

double to_form(Form f, double shift, double v) {
    switch (f) {
    case Form::kLogLower: return std::log(v + shift);
    case Form::kLogUpper: return std::log((1.0 + shift) - v);
    default: return v;
    }
}

double from_form(Form f, double shift, double y) {
    switch (f) {
    case Form::kLogLower: return std::exp(y) - shift;
    case Form::kLogUpper: return (1.0 + shift) - std::exp(y);
    default: return y;
    }
}

double clenshaw(const double *coef, int deg, double t) {
    double b1 = 0.0, b2 = 0.0;
    const double t2 = 2.0 * t;
    for (int k = deg; k >= 1; --k) {
        const double b0 = coef[k] + t2 * b1 - b2;
        b2 = b1;
        b1 = b0;
    }
    return coef[0] + t * b1 - b2;
}

// The form of a piece from its node values: the shifted logarithm of F below the median, of 1 − F above
// it, of the density everywhere; the value itself for a piece of F that straddles the median. (A value
// below −shift/2, which no law has, leaves the value itself too.)
Form choose_form(int kind, double shift, const double *v, int deg) {
    double lo = v[0], hi = v[0];
    for (int j = 1; j <= deg; ++j) {
        lo = std::fmin(lo, v[j]);
        hi = std::fmax(hi, v[j]);
    }
    if (kind == 1) return lo > -0.5 * shift ? Form::kLogLower : Form::kPlain;
    if (hi <= 0.5 && lo > -0.5 * shift) return Form::kLogLower;
    if (lo >= 0.5 && hi < 1.0 + 0.5 * shift) return Form::kLogUpper;
    return Form::kPlain;
}

// Coefficients of the interpolant through y at the Lobatto points (a cosine transform of the values).
void chebyshev_coefficients(const double *y, int deg, double *coef) {
    for (int k = 0; k <= deg; ++k) {
        double s = 0.0;
        for (int j = 0; j <= deg; ++j) {
            const double w = (j == 0 || j == deg) ? 0.5 : 1.0;
            // node j sits at t = −cos(πj/N) = cos(π(N − j)/N); the angle reduced mod 2N first
            s += w * y[j] * std::cos(kPi * ((k * (deg - j)) % (2 * deg)) / deg);
        }
        coef[k] = s * 2.0 / deg;
    }
    coef[0] *= 0.5;
    coef[deg] *= 0.5;
}

// An unshifted log piece (its tail masses known to kBulkRel relative): the tolerance of the values in the
// piece's variable, log m, kBulkRel where the mass is below kBulkAbs/kBulkRel and the absolute cap
// relative to m above.
bool unshifted(const Piece &pc) { return pc.form != Form::kPlain && pc.shift == 0.0; }
double log_tolerance(double lm) { return std::fmin(kBulkRel, kBulkAbs * std::exp(-lm)); }

// Whether the series has converged to the tolerance of the piece, in its form's variable.
bool series_converged(int kind, double floor, const Piece &pc, const double *v, const double *y) {
    double tol = INFINITY;
    for (int j = 0; j <= pc.deg; ++j) {
        const double t = bulk_tolerance(kind, v[j], floor) / kSafety;
        tol = std::fmin(tol, unshifted(pc)                ? log_tolerance(y[j]) / kSafety
                             : pc.form == Form::kPlain ? t
                                                       : t / (tail_mass(kind, v[j]) + pc.shift));
    }
    return std::fabs(pc.coef[pc.deg]) + std::fabs(pc.coef[pc.deg - 1]) <= tol;
}

class Builder {
public:
    Builder(const ExactLaw &law, int budget, Interpolant *out) : law_(law), budget_(budget), out_(out) {}

    // Exact values at xs (those not yet known), all in one call of the exact path. False when the
    // budget does not allow them.
    bool evaluate(const std::vector<double> &xs, int *status, char *msg, size_t msglen) {
        std::vector<double> todo;
        for (double x : xs)
            if (known_.find(x) == known_.end()) todo.push_back(x);
        std::sort(todo.begin(), todo.end());
        todo.erase(std::unique(todo.begin(), todo.end()), todo.end());
        if (todo.empty()) return true;
        if (out_->evaluations + static_cast<int>(todo.size()) > budget_) return false;
        std::vector<double> v(todo.size());
        std::vector<unsigned char> flag(todo.size(), 0);
        *status = law_.values(law_.ctx, static_cast<int>(todo.size()), todo.data(), v.data(), flag.data(), msg,
                              msglen);
        if (*status != 0) return false;
        out_->evaluations += static_cast<int>(todo.size());
        std::vector<double> lm(todo.size(), NAN);
        if (law_.log_tails != nullptr && !tail_logs(todo, v, &lm, status, msg, msglen)) return false;
        for (size_t i = 0; i < todo.size(); ++i) known_[todo[i]] = Node{v[i], flag[i] != 0, lm[i]};
        return true;
    }

    const Node &at(double x) const { return known_.at(x); }

private:
    // The logarithms of the tail masses: from the values where the mass is at or above the shift of the log
    // forms (their absolute floor is then within kBulkRel of the mass), from the law's tail path below it.
    bool tail_logs(const std::vector<double> &xs, const std::vector<double> &v, std::vector<double> *lm,
                   int *status, char *msg, size_t msglen) {
        const double shift = law_.floor / kBulkRel;
        std::vector<double> tx, tv;
        std::vector<size_t> at;
        for (size_t i = 0; i < xs.size(); ++i) {
            if (!std::isfinite(v[i])) continue;
            const double m = tail_mass(law_.kind, v[i]);
            if (m >= shift) {
                (*lm)[i] = law_.kind == 2 && v[i] >= 0.5 ? std::log1p(-v[i]) : std::log(v[i]);
            } else if (law_.kind == 2) {
                tx.push_back(xs[i]);
                tv.push_back(v[i]);
                at.push_back(i);
            }
        }
        if (tx.empty()) return true;
        std::vector<double> tl(tx.size(), NAN);
        *status = law_.log_tails(law_.ctx, static_cast<int>(tx.size()), tx.data(), tv.data(), tl.data(), msg, msglen);
        if (*status != 0) return false;
        for (size_t k = 0; k < at.size(); ++k) (*lm)[at[k]] = tl[k];
        return true;
    }

    const ExactLaw &law_;
    int budget_;
    Interpolant *out_;
    std::map<double, Node> known_;
};

// The fit of one pending piece from its node values v, interpolating y; false when a node is not usable.
// *partial: a log piece that would be unshifted but for some nodes without a relative tail mass, where the
// law's tail path gave others.
bool fit(const Builder &bld, const ExactLaw &law, const Pending &p, Piece *pc, double *v, double *y,
         bool *partial) {
    for (int j = 0; j <= p.deg; ++j) {
        const Node &nd = bld.at(node_x(p.a, p.b, j, p.deg));
        if (nd.flagged || !std::isfinite(nd.v)) return false;
        v[j] = nd.v;
    }
    // the ends are the exact interval, whatever the rounding of xof
    pc->a = p.a;
    pc->b = p.b;
    pc->mid = 0.5 * (p.a + p.b);
    pc->half = 0.5 * (p.b - p.a);
    pc->deg = p.deg;
    pc->shift = law.floor / kBulkRel;
    pc->form = choose_form(law.kind, pc->shift, v, p.deg);
    const bool wanted = pc->form != Form::kPlain && law.log_tails != nullptr && !p.shifted;
    // nodes with a relative tail mass, and those of them below the shift (from the law's tail path)
    int known = 0, from_tails = 0;
    for (int j = 0; j <= p.deg && wanted; ++j) {
        y[j] = bld.at(node_x(p.a, p.b, j, p.deg)).lm;
        known += std::isfinite(y[j]);
        from_tails += std::isfinite(y[j]) && tail_mass(law.kind, v[j]) < pc->shift;
    }
    const bool relative = wanted && known == p.deg + 1;
    *partial = wanted && from_tails > 0 && !relative;
    if (relative) pc->shift = 0.0;
    else
        for (int j = 0; j <= p.deg; ++j) y[j] = to_form(pc->form, pc->shift, v[j]);
    chebyshev_coefficients(y, p.deg, pc->coef);
    for (int k = p.deg + 1; k <= kMaxDegree; ++k) pc->coef[k] = 0.0;
    return true;
}

// The piece's own variable at x (clamped to the piece).
double piece_y(const Piece &pc, double x) {
    const double t = std::fmax(-1.0, std::fmin(1.0, (x - pc.mid) / pc.half));
    return clenshaw(pc.coef, pc.deg, t);
}

// The accepted piece that holds x, or null.
const Piece *find_piece(const Interpolant &in, double x) {
    const std::vector<Piece> &ps = in.pieces;
    // the last piece starting at or before x
    auto it = std::upper_bound(ps.begin(), ps.end(), x, [](double v, const Piece &p) { return v < p.a; });
    if (it == ps.begin()) return nullptr;
    const Piece &pc = *(it - 1);
    return x <= pc.b ? &pc : nullptr;
}

}  // namespace

double piece_value(const Piece &pc, double x) { return from_form(pc.form, pc.shift, piece_y(pc, x)); }

bool interpolate_cumulative(const Interpolant &in, int kind, double x, double *value) {
    const Piece *pc = find_piece(in, x);
    if (pc == nullptr || in.kind != 2) return false;
    const double y = piece_y(*pc, x);
    // the mass whose logarithm is asked for: F (kind 4) or 1 − F (kinds 3, 5)
    const bool lower = kind == 4;
    if (unshifted(*pc)) {
        const bool own = (pc->form == Form::kLogLower) == lower;
        const double T = std::exp(y);
        if (kind == 3) *value = own ? T : -std::expm1(y);
        else *value = own ? y : std::log1p(-T);
        return true;
    }
    const double F = from_form(pc->form, pc->shift, y);
    if (kind == 3) {
        *value = 1.0 - F;
        return true;
    }
    const double q = lower ? F : 1.0 - F;
    if (!(q >= pc->shift)) return false;
    *value = lower ? std::log(F) : std::log1p(-F);
    return true;
}

double bulk_tolerance(int kind, double v, double floor) {
    return std::fmin(std::fmax(kBulkAbs, floor), std::fmax(kBulkRel * std::fabs(tail_mass(kind, v)), floor));
}

int bulk_budget(int n) { return std::min(4096, n / 2); }

bool points_span(int n, const double *x, bool (*skip)(const void *ctx, double x), const void *ctx, double *lo,
                 double *hi) {
    double l = INFINITY, h = -INFINITY;
    for (int i = 0; i < n; ++i) {
        const double v = x[i];
        if (!(std::fabs(v) <= kSpanCap) || (skip != nullptr && skip(ctx, v))) continue;
        l = std::fmin(l, v);
        h = std::fmax(h, v);
    }
    if (!(l <= h)) return false;
    // A span of (nearly) one point still gets a piece of some width.
    if (h - l < 1e-3) {
        l -= 5e-4;
        h += 5e-4;
    }
    *lo = l;
    *hi = h;
    return true;
}

int build_interpolant(const ExactLaw &law, double lo, double hi, int budget, Interpolant *out, char *msg,
                      size_t msglen) {
    out->kind = law.kind;
    out->pieces.clear();
    out->evaluations = 0;
    out->given_up = 0;
    Builder bld(law, budget, out);
    const int start_degree = law.kind == 1 ? kDensityDegree : kMinDegree;
    const int max_degree = law.kind == 1 ? kDensityDegree : kMaxDegree;
    const int split_degree = law.kind == 1 ? kDensityDegree : kSplitDegree;
    std::vector<Pending> pending;
    const int npieces = std::max(1, static_cast<int>(std::ceil((hi - lo) / kStartWidth)));
    for (int k = 0; k < npieces; ++k) {
        const double a = k == 0 ? lo : lo + (hi - lo) * k / npieces;
        const double b = k == npieces - 1 ? hi : lo + (hi - lo) * (k + 1) / npieces;
        pending.push_back(Pending{a, b, 0, start_degree, false});
    }
    int status = 0;
    while (!pending.empty()) {
        std::vector<double> xs;
        for (const Pending &p : pending)
            for (int j = 0; j <= p.deg; ++j) xs.push_back(node_x(p.a, p.b, j, p.deg));
        if (!bld.evaluate(xs, &status, msg, msglen)) {
            out->given_up += static_cast<int>(pending.size());
            break;
        }
        // Fits whose series converged wait for their checks; the others are split or given up.
        std::vector<Pending> next, waiting;
        std::vector<Piece> fits;
        auto split = [&](const Pending &p, int max_depth) {
            if (p.depth >= max_depth) {
                ++out->given_up;
                return;
            }
            const double m = 0.5 * (p.a + p.b);
            const int deg = std::min(p.deg, split_degree);
            next.push_back(Pending{p.a, m, p.depth + 1, deg, p.shifted});
            next.push_back(Pending{m, p.b, p.depth + 1, deg, p.shifted});
        };
        // A fit that failed: the same piece at twice the degree, or its halves at the largest; an unshifted
        // fit past its halvings the same piece in the shifted form.
        auto refine = [&](const Pending &p, const Piece &pc) {
            if (unshifted(pc) && p.depth >= kMaxUnshiftedDepth) next.push_back(Pending{p.a, p.b, p.depth, p.deg, true});
            else if (p.deg < max_degree) next.push_back(Pending{p.a, p.b, p.depth, 2 * p.deg, p.shifted});
            else split(p, kMaxDepth);
        };
        for (const Pending &p : pending) {
            Piece pc{};
            double v[kMaxDegree + 1], y[kMaxDegree + 1];
            bool partial = false;
            if (!fit(bld, law, p, &pc, v, y, &partial)) {
                // A node the exact path could not vouch for: the halves close in on the region of such
                // values, whose points stay with the exact path (to pieces of 2.5/8 ≈ 0.3: the exact path's
                // doubtful regions are about that wide, and each halving costs two pieces of nodes).
                split(p, kMaxFlaggedDepth);
                continue;
            }
            // Nodes of a tail without their relative masses: the halves narrow the region of such nodes
            // down; the remaining piece there is the shifted fit.
            if (partial && p.depth < kMaxPartialDepth) {
                split(p, kMaxPartialDepth);
                continue;
            }
            if (!series_converged(law.kind, law.floor, pc, v, y)) {
                refine(p, pc);
                continue;
            }
            waiting.push_back(p);
            fits.push_back(pc);
        }
        xs.clear();
        for (const Pending &p : waiting)
            for (double xc : check_points(p.a, p.b, p.deg)) xs.push_back(xc);
        if (!bld.evaluate(xs, &status, msg, msglen)) {
            out->given_up += static_cast<int>(waiting.size() + next.size());
            break;
        }
        for (size_t i = 0; i < waiting.size(); ++i) {
            const Pending &p = waiting[i];
            Piece &pc = fits[i];
            bool ok = true;
            double worst = 0.0;
            for (double xc : check_points(p.a, p.b, p.deg)) {
                const Node &nd = bld.at(xc);
                const double d = std::fabs(piece_value(pc, xc) - nd.v);
                worst = std::fmax(worst, d);
                // an unshifted piece in its own variable, the logarithm of the tail mass
                const bool near = unshifted(pc)
                                      ? std::fabs(piece_y(pc, xc) - nd.lm) <= log_tolerance(nd.lm) / kSafety
                                      : d <= bulk_tolerance(law.kind, nd.v, law.floor) / kSafety;
                if (nd.flagged || !near) ok = false;
            }
            if (ok) {
                pc.err = worst;
                out->pieces.push_back(pc);
            } else {
                refine(p, pc);
            }
        }
        pending.swap(next);
    }
    std::sort(out->pieces.begin(), out->pieces.end(), [](const Piece &l, const Piece &r) { return l.a < r.a; });
    return status;
}

bool interpolate(const Interpolant &in, double x, double *value, double *err) {
    const Piece *pc = find_piece(in, x);
    if (pc == nullptr) return false;
    *value = piece_value(*pc, x);
    *err = pc->err;
    return true;
}

// Blocks of points per unit of the parallel loop: a few microseconds of work each.
constexpr int kAnswerBlock = 2048;

void interpolate_points(const Interpolant &in, int n, const double *x, double *value, double *err,
                        unsigned char *hit) {
    const int nblocks = (n + kAnswerBlock - 1) / kAnswerBlock;
    auto body = [&](int b) {
        const int end = std::min(n, (b + 1) * kAnswerBlock);
        for (int i = b * kAnswerBlock; i < end; ++i) {
            double v, e;
            hit[i] = std::isfinite(x[i]) && interpolate(in, x[i], &v, &e);
            if (!hit[i]) continue;
            value[i] = (in.kind == 1 && v < 0.0) ? 0.0 : v;
            err[i] = e;
        }
    };
    if (nblocks <= 1 || in.pieces.empty()) {
        for (int b = 0; b < nblocks; ++b) body(b);
        return;
    }
    parfor(nblocks, body);
}

}  // namespace urq
