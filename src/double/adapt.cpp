// Adaptive outer integrator of the double integral: Gauss–Legendre segments in s = log d, all segments of
// all points integrated together level by level (one batch callback per level), each segment's error taken
// from the decay of its Legendre coefficients (the last two against the middle two, cubed when they
// already fall), the segment accepted or halved. Rule sets of order n carry the rule, two end-clustering
// maps x -> (1 − cos(pi·x))/2 (once and twice; an endpoint singularity d^a·log^k d becomes smooth enough for
// the rule) and the Legendre projection matrix. Checked on closed-form integrals in test_double_adapt.cpp.
#include "double/outer.h"
#include "special/special.h"
#include "urquel.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

namespace {

using urq::kPi;

std::mutex ruleset_lock;
// Published under ruleset_lock; a set, once published, is never changed or freed.
const urq_ruleset *rulesets[kUrqMaxOuterOrder + 1];

// Builds the set of order n from the cached rule; null when memory runs out.
const urq_ruleset *build_ruleset(int n) {
    const double *w = nullptr;
    const double *x = urq_rule(n, &w);
    if (x == nullptr || w == nullptr) return nullptr;
    const size_t nn = static_cast<size_t>(n);
    double *buf = new (std::nothrow) double[5 * nn + nn * nn];
    urq_ruleset *rs = new (std::nothrow) urq_ruleset;
    if (buf == nullptr || rs == nullptr) {
        delete[] buf;
        delete rs;
        return nullptr;
    }
    double *x1 = buf, *w1 = buf + nn, *x2 = buf + 2 * nn, *w2 = buf + 3 * nn, *leg = buf + 5 * nn;
    for (int j = 0; j < n; ++j) {
        const double s0 = std::sin(kPi * x[j]);
        x1[j] = 0.5 * (1.0 - std::cos(kPi * x[j]));
        w1[j] = w[j] * (kPi / 2) * s0;
        const double s1 = std::sin(kPi * x1[j]);
        x2[j] = 0.5 * (1.0 - std::cos(kPi * x1[j]));
        w2[j] = w[j] * (kPi / 2) * (kPi / 2) * s1 * s0;
        // P_k(t_j) by the three-term recurrence, then scaled by (2k + 1)·w_j.
        const double t = 2.0 * x[j] - 1.0;
        double p0 = 1.0, p1 = t;
        for (int k = 0; k < n; ++k) {
            double pk;
            if (k == 0) {
                pk = 1.0;
            } else if (k == 1) {
                pk = t;
            } else {
                pk = ((2.0 * k - 1.0) * t * p1 - (k - 1.0) * p0) / k;
                p0 = p1;
                p1 = pk;
            }
            leg[static_cast<size_t>(k) * nn + static_cast<size_t>(j)] = (2.0 * k + 1.0) * pk * w[j];
        }
    }
    rs->n = n;
    rs->x = x;
    rs->w = w;
    rs->x1 = x1;
    rs->w1 = w1;
    rs->x2 = x2;
    rs->w2 = w2;
    rs->leg = leg;
    return rs;
}

// One stored node of an accepted segment, for the count of suspect nodes.
struct StoredNode {
    double f, e, W;
    int p;
};

}  // namespace

const urq_ruleset *urq_ruleset_get(int n) {
    if (n < 1 || n > kUrqMaxOuterOrder) return nullptr;
    std::lock_guard<std::mutex> guard(ruleset_lock);
    if (rulesets[n] == nullptr) rulesets[n] = build_ruleset(n);
    return rulesets[n];
}

bool urq_seglist_push(urq_seglist *list, double start, double width, int left, int right, int point) {
    if (list->count == list->cap) {
        const int cap = list->cap == 0 ? 256 : 2 * list->cap;
        const size_t nc = static_cast<size_t>(cap), old = static_cast<size_t>(list->count);
        double *s = new (std::nothrow) double[nc];
        double *w = new (std::nothrow) double[nc];
        unsigned char *l = new (std::nothrow) unsigned char[nc];
        unsigned char *r = new (std::nothrow) unsigned char[nc];
        int *p = new (std::nothrow) int[nc];
        if (!s || !w || !l || !r || !p) {
            delete[] s;
            delete[] w;
            delete[] l;
            delete[] r;
            delete[] p;
            return false;
        }
        std::copy(list->start, list->start + old, s);
        std::copy(list->width, list->width + old, w);
        std::copy(list->sing_left, list->sing_left + old, l);
        std::copy(list->sing_right, list->sing_right + old, r);
        std::copy(list->point, list->point + old, p);
        urq_seglist_free(list);
        list->start = s;
        list->width = w;
        list->sing_left = l;
        list->sing_right = r;
        list->point = p;
        list->cap = cap;
        list->count = static_cast<int>(old);
    }
    const int k = list->count++;
    list->start[k] = start;
    list->width[k] = width;
    list->sing_left[k] = left ? 1 : 0;
    list->sing_right[k] = right ? 1 : 0;
    list->point[k] = point;
    return true;
}

bool urq_push_pieces(urq_seglist *list, double a, double b, double w, int left, int right, int point) {
    const int m = std::max(static_cast<int>(std::ceil((b - a) / w)), 1);
    for (int j = 0; j < m; ++j) {
        const double lo = a + (b - a) * j / m, hi = a + (b - a) * (j + 1) / m;
        if (!urq_seglist_push(list, lo, hi - lo, j == 0 && left, j == m - 1 && right, point)) return false;
    }
    return true;
}

void urq_seglist_free(urq_seglist *list) {
    delete[] list->start;
    delete[] list->width;
    delete[] list->sing_left;
    delete[] list->sing_right;
    delete[] list->point;
    *list = urq_seglist{};
}

bool urq_adapt(int nseg, const double *start, const double *width, const unsigned char *left,
               const unsigned char *right, const int *point, int npoints, const double *plain_x,
               const double *plain_w, const double *clust_x, const double *clust_w, const urq_ruleset *rules,
               urq_node_fn fn, void *user, double tol, int maxlevel, urq_adapt_result *res) {
    for (int i = 0; i < npoints; ++i) {
        res->value[i] = 0.0;
        res->error[i] = 0.0;
        res->nsuspect[i] = 0;
        res->nsplit[i] = 0;
    }
    res->nodes = 0;
    if (nseg <= 0 || rules == nullptr) return true;
    // A negative depth allows no halving, as 0 does: the segments are integrated once and their error
    // estimates decide the status (a loop of no levels would leave every value at 0, unflagged).
    maxlevel = std::max(maxlevel, 0);
    const int n = rules->n;
    const size_t nn = static_cast<size_t>(n);
    try {
        struct Seg {
            double a, h;
            unsigned char l, r;
            int p;
        };
        std::vector<Seg> segs(static_cast<size_t>(nseg)), next;
        for (int k = 0; k < nseg; ++k) segs[static_cast<size_t>(k)] = {start[k], width[k], left[k], right[k], point[k]};
        std::vector<double> node, W, f, e;
        std::vector<int> pt;
        std::vector<StoredNode> store;
        store.reserve(1024);
        std::vector<char> split;
        double coef[kUrqMaxOuterOrder];
        for (int level = 0; level <= maxlevel && !segs.empty(); ++level) {
            const size_t ns = segs.size(), m = ns * nn;
            node.resize(m);
            W.resize(m);
            f.assign(m, 0.0);
            e.assign(m, 0.0);
            pt.resize(m);
            for (size_t k = 0; k < ns; ++k) {
                const Seg &g = segs[k];
                const bool cl = g.l || g.r;
                const double *v = cl ? clust_x : plain_x, *om = cl ? clust_w : plain_w;
                for (size_t j = 0; j < nn; ++j) {
                    const double d = std::exp(g.a + g.h * v[j]);
                    node[k * nn + j] = d;
                    W[k * nn + j] = d * g.h * om[j];
                    pt[k * nn + j] = g.p;
                }
            }
            fn(static_cast<int>(m), node.data(), pt.data(), f.data(), e.data(), user);
            res->nodes += static_cast<long>(m);
            split.assign(ns, 0);
            for (size_t k = 0; k < ns; ++k) {
                const Seg &g = segs[k];
                const double *Wk = &W[k * nn], *fk = &f[k * nn], *ek = &e[k * nn];
                double S = 0.0, A = 0.0, E = 0.0;
                for (size_t j = 0; j < nn; ++j) {
                    if (Wk[j] == 0.0) continue;  // a zero weight hides a non-finite value
                    const double F = Wk[j] * fk[j];
                    S += F;
                    A += std::fabs(F);
                    E += std::fabs(Wk[j]) * ek[j];
                }
                double tail = 0.0;
                if (n > 3) {
                    // a_k = |Σ_j F_j·(2k + 1)·P_k(t_j)|, the Legendre coefficients of the weighted values.
                    for (int kk = 0; kk < n; ++kk) {
                        const double *L = rules->leg + static_cast<size_t>(kk) * nn;
                        double s = 0.0;
                        for (size_t j = 0; j < nn; ++j)
                            if (Wk[j] != 0.0) s += Wk[j] * fk[j] * L[j] / rules->w[j];
                        coef[kk] = std::fabs(s);
                    }
                    tail = std::max(coef[n - 2], coef[n - 1]);
                    const double mid = std::max(coef[n / 2 - 1], coef[n / 2]);
                    // Coefficients already falling: the next ones are about tail·(tail/mid)².
                    if (tail < mid) tail = tail * tail * tail / (mid * mid);
                    if (!std::isfinite(tail)) tail = 0.0;
                }
                // Rounding noise of the sum and the inner integrals' own errors: no split can beat them.
                const double noise = 10.0 * (2.220446049250313e-13 * A + E);
                if (tail > std::max(tol, noise) && level < maxlevel) {
                    split[k] = 1;
                    res->nsplit[g.p] += 1;
                } else {
                    res->value[g.p] += S;
                    res->error[g.p] += E + tail;
                    for (size_t j = 0; j < nn; ++j) store.push_back({fk[j], ek[j], Wk[j], g.p});
                }
            }
            next.clear();
            for (size_t k = 0; k < ns; ++k)
                if (split[k]) next.push_back({segs[k].a, segs[k].h / 2, segs[k].l, 0, segs[k].p});
            for (size_t k = 0; k < ns; ++k)
                if (split[k]) next.push_back({segs[k].a + segs[k].h / 2, segs[k].h / 2, 0, segs[k].r, segs[k].p});
            segs.swap(next);
        }
        // Suspect nodes: an inner error large against the largest value of the point and not negligible
        // after its outer weight.
        std::vector<double> fmax(static_cast<size_t>(npoints), 0.0);
        for (const StoredNode &s : store) fmax[static_cast<size_t>(s.p)] = std::max(fmax[static_cast<size_t>(s.p)], std::fabs(s.f));
        for (const StoredNode &s : store)
            if (s.e > 1e-9 * fmax[static_cast<size_t>(s.p)] && std::fabs(s.W) * s.e > 1e-14) res->nsuspect[s.p] += 1;
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}
