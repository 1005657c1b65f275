// The contour method for a fixed start g0 != 0 in cases DU and DT: per point, the trapezoid rule along the
// contour of level 1, confirmed (when asked) by the independent contour of level 2 with its own geometry,
// step, hairpin abscissas and rule orders. Both are refined together, raising the Gauss–Legendre order of
// every hairpin panel, until they agree to 1e-10 (with an allowance of ten rounding units) or three
// refinements were made; a point that does not settle is flagged 2. Measured against the general single
// integral, the derivative of the distribution function, the zero-start limit and a simulation of the
// discrete statistic in test_contour_*.
#include <algorithm>
#include <cmath>
#include <complex>
#include <new>

#include "parallel/parallel.h"
#include "single/single.h"
#include "special/special.h"

namespace {

constexpr int kChunk = 32;
constexpr double kNegligible = 1e-18;
constexpr double kAgree = 1e-10;
constexpr double kRounding = 2.220446049250313e-15;  // ten units of rounding, 10·2^−52
constexpr int kOrders[2][4] = {{64, 96, 128, 192}, {48, 64, 96, 128}};

}  // namespace

bool urq_contour_setup(urq_contour_job *job, int kind, double x, int model, double c, double c0, double g0,
                       int level) {
    job->kind = kind;
    job->x = x;
    job->c = c;
    job->c0 = c0;
    job->g0 = g0;
    job->level = level;
    job->scale = level == 1 ? 0.5 : 1.0;
    for (int s = 0; s < 4; ++s) {
        job->orders[s] = kOrders[level - 1][s];
        job->y[s] = urq_rule(job->orders[s], &job->wt[s]);
    }
    urq_contour_lists(x, c0, job->lists);
    job->nevaluated = 0;
    job->geom = urq_contour_geometry(model, c, level, &job->owned);
    if (!job->geom) return false;
    const int n = job->geom->n;
    try {
        for (auto &v : job->value) v.assign(n, 0.0);
        job->err.assign(n, 0.0);
        job->state.resize(n);
    } catch (const std::bad_alloc &) {
        return false;
    }
    for (int start = 0; start < n; start += kChunk) {
        const int m = std::min(kChunk, n - start);
        auto body = [job, start](int i) {
            const int k = start + i;
            job->value[0][k] = urq_contour_node(job->kind, job->geom, k, job->x, job->c0, job->c, job->g0,
                                                job->scale, job->lists, job->y[0], job->wt[0], job->orders[0],
                                                &job->state[k], 1, &job->err[k]);
        };
        urq::parfor(m, body);
        job->nevaluated = start + m;
        // The transform factor decays along the contour: once a whole chunk is negligible, so is the rest.
        bool small = true;
        for (int k = start; k < start + m && small; ++k)
            small = std::abs(job->value[0][k]) < kNegligible && job->err[k] < kNegligible;
        if (small) break;
    }
    return true;
}

void urq_contour_refine(urq_contour_job *job, int step) {
    auto body = [job, step](int k) {
        job->value[step][k] = urq_contour_node(job->kind, job->geom, k, job->x, job->c0, job->c, job->g0,
                                               job->scale, job->lists, job->y[step], job->wt[step],
                                               job->orders[step], &job->state[k], 0, &job->err[k]);
    };
    urq::parfor(job->nevaluated, body);
}

double urq_contour_value(const urq_contour_job *job, int step) {
    const std::vector<double> &v = job->value[step];
    if (job->nevaluated < 1) return urq::kNaN;
    double s = 0.5 * v[0];
    for (int k = 1; k < job->nevaluated; ++k) s += v[k];
    return job->geom->E * urq::kInvPi * s;
}

double urq_contour_point(int kind, double x, int model, double c, double c0, double g0, int lev, double *err,
                         int *flag, int *nodes, int *levels) {
    urq_contour_job one;
    if (!urq_contour_setup(&one, kind, x, model, c, c0, g0, 1)) {
        *err = urq::kNaN;
        *flag = 2;
        *nodes = 0;
        *levels = 1;
        return urq::kNaN;
    }
    double v1 = urq_contour_value(&one, 0);
    if (!lev) {
        *err = urq::kNaN;
        *flag = std::isfinite(v1) ? 0 : 2;
        *nodes = one.nevaluated;
        *levels = 1;
        return v1;
    }
    urq_contour_job two;
    if (!urq_contour_setup(&two, kind, x, model, c, c0, g0, 2)) {
        *err = urq::kNaN;
        *flag = 2;
        *nodes = one.nevaluated;
        *levels = 1;
        return v1;
    }
    double v2 = urq_contour_value(&two, 0);
    double d = std::abs(v1 - v2) + kRounding * (v1 + v2);
    int refinements = 0;
    while (d > kAgree && refinements < 3) {
        ++refinements;
        urq_contour_refine(&one, refinements);
        urq_contour_refine(&two, refinements);
        v1 = urq_contour_value(&one, refinements);
        v2 = urq_contour_value(&two, refinements);
        d = std::abs(v1 - v2) + kRounding * (v1 + v2);
    }
    *err = d;
    *flag = (d > kAgree || !std::isfinite(v1)) ? 2 : 0;
    *nodes = one.nevaluated + two.nevaluated;
    *levels = refinements + 1;
    return v1;
}
