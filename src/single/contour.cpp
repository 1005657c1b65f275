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

#include "core/request.h"
#include "parallel/parallel.h"
#include "single/contour.h"
#include "special/special.h"

namespace {

constexpr int kChunk = 32;
constexpr double kNegligible = 1e-18;
constexpr double kAgree = 1e-10;
constexpr double kRounding = 2.220446049250313e-15;  // ten units of rounding, 10·2^−52
constexpr int kOrders[2][4] = {{64, 96, 128, 192}, {48, 64, 96, 128}};

// One point on one level (not cached): the contour, the point's interval lists, and per node the values of
// the refinement steps, the error estimate and the state kept between steps.
struct Job {
    urq::Request q;
    double x;
    double scale;                      // 0.5 for level 1, 1.0 for level 2
    int orders[4];                     // Gauss–Legendre order of each refinement step
    const double *y[4];                // their rules on [0, 1] (null when unavailable)
    const double *wt[4];
    urq_contour_list lists[2];
    const urq_contour_geom *geom;      // cached, or the job's own below
    std::unique_ptr<urq_contour_geom> owned;
    int nevaluated;                    // nodes evaluated at step 0 (the rest are negligible)
    std::vector<double> value[4];
    std::vector<double> err;
    std::vector<urq_contour_state> state;
};

// The job of one level at one point, without any node evaluated: rules, interval lists, the contour (from
// the cache) and the node slots. False when memory runs out.
bool prepare_job(Job *job, const urq::Request &q, double x, int level) {
    job->q = q;
    job->x = x;
    job->scale = level == 1 ? 0.5 : 1.0;
    for (int s = 0; s < 4; ++s) {
        job->orders[s] = kOrders[level - 1][s];
        job->y[s] = urq_rule(job->orders[s], &job->wt[s]);
    }
    urq_contour_lists(x, q.c0, job->lists);
    job->nevaluated = 0;
    job->geom = urq_contour_geometry(q.model, q.c, level, &job->owned);
    if (!job->geom) return false;
    const int n = job->geom->n;
    try {
        for (auto &v : job->value) v.assign(n, 0.0);
        job->err.assign(n, 0.0);
        job->state.resize(n);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

// Node k of the job with the rule of refinement step `step` (step 0 also chooses the node's abscissas).
void eval_node(Job *job, int step, int k) {
    job->value[step][k] = urq_contour_node(job->q, job->geom, k, job->x, job->scale, job->lists, job->y[step],
                                           job->wt[step], job->orders[step], &job->state[k], step == 0 ? 1 : 0,
                                           &job->err[k]);
}

// The next chunk of a job at step 0: its first node and its size (0 once the job is complete).
int chunk_size(const Job *job) { return std::min(kChunk, job->geom->n - job->nevaluated); }

// After its chunk [start, start + m) was evaluated: the job moves on, or stops for good when the whole
// chunk is negligible (the transform factor decays along the contour, so the rest is too).
void close_chunk(Job *job, int m, bool *done) {
    const int start = job->nevaluated;
    job->nevaluated = start + m;
    bool small = true;
    for (int k = start; k < start + m && small; ++k)
        small = std::abs(job->value[0][k]) < kNegligible && job->err[k] < kNegligible;
    if (small || job->nevaluated >= job->geom->n) *done = true;
}

// Work of one parallel loop over several jobs: index i is node i − first[j] of job j.
struct Sweep {
    std::vector<Job *> job;
    std::vector<int> first{0};  // first[j]: the first index of job j; the last entry is the total
    std::vector<int> base;   // the node of the job's first index
    int step = 0;
    void clear() {
        job.clear();
        first.assign(1, 0);
        base.clear();
    }
    void add(Job *j, int from, int count) {
        job.push_back(j);
        base.push_back(from);
        first.push_back(first.back() + count);
    }
    void run() {
        auto body = [this](int i) {
            const size_t j = static_cast<size_t>(std::upper_bound(first.begin(), first.end(), i) - first.begin()) - 1;
            eval_node(job[j], step, base[j] + i - first[j]);
        };
        if (first.back() > 0) urq::parfor(first.back(), body);
    }
};

// Step 0 of several jobs in lockstep: in every round, the next chunk of 32 nodes of each unfinished job,
// all in one parallel loop, so that the workers stay busy (a chunk alone keeps 15 workers half idle). Each
// job evaluates exactly the nodes it would alone, in the same chunks, and stops after the same chunk.
void evaluate_in_chunks(Job *const *jobs, int n) {
    std::vector<char> done(static_cast<size_t>(n), 0);
    std::vector<int> size(static_cast<size_t>(n), 0);
    Sweep sw;
    while (true) {
        sw.clear();
        for (int j = 0; j < n; ++j) {
            if (done[j]) continue;
            size[j] = chunk_size(jobs[j]);
            if (size[j] <= 0) {
                done[j] = 1;
                continue;
            }
            sw.add(jobs[j], jobs[j]->nevaluated, size[j]);
        }
        if (sw.job.empty() || urq_interrupted()) return;
        sw.run();
        for (int j = 0; j < n; ++j) {
            if (done[j]) continue;
            bool d = false;
            close_chunk(jobs[j], size[j], &d);
            done[j] = d;
        }
    }
}

// Refinement step `step` of several jobs in one parallel loop: every evaluated node of each.
void refine_together(Job *const *jobs, int n, int step) {
    Sweep sw;
    sw.step = step;
    for (int j = 0; j < n; ++j) sw.add(jobs[j], 0, jobs[j]->nevaluated);
    sw.run();
}

// The trapezoid value (E/pi)·(v_0/2 + v_1 + … ) of refinement step `step` over the evaluated nodes.
double contour_value(const Job *job, int step) {
    const std::vector<double> &v = job->value[step];
    if (job->nevaluated < 1) return urq::kNaN;
    double s = 0.5 * v[0];
    for (int k = 1; k < job->nevaluated; ++k) s += v[k];
    return job->geom->E * urq::kInvPi * s;
}

// Points evaluated together: enough to keep every worker busy, few enough that the node slots of all of
// them (four steps of a few hundred nodes for each of two levels) stay small.
constexpr int kBatch = 32;

struct PointResult {
    double value, err;
    int flag, nodes, levels;
};

// The points x[0..n−1] (n <= kBatch), finite: both levels of every point side by side in each parallel loop,
// every point exactly as it would be evaluated alone.
void contour_batch(const urq::Request &q, int n, const double *x, int lev, PointResult *res) {
    std::vector<Job> one(static_cast<size_t>(n)), two(static_cast<size_t>(lev ? n : 0));
    std::vector<char> ok1(static_cast<size_t>(n), 0), ok2(static_cast<size_t>(n), 0);
    std::vector<Job *> jobs;
    for (int i = 0; i < n; ++i) {
        ok1[i] = prepare_job(&one[i], q, x[i], 1);
        if (ok1[i]) jobs.push_back(&one[i]);
        if (lev && ok1[i]) {
            ok2[i] = prepare_job(&two[i], q, x[i], 2);
            if (ok2[i]) jobs.push_back(&two[i]);
        }
    }
    evaluate_in_chunks(jobs.data(), static_cast<int>(jobs.size()));

    std::vector<double> v1(static_cast<size_t>(n)), v2(static_cast<size_t>(n)), d(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        PointResult &r = res[i];
        r = PointResult{urq::kNaN, urq::kNaN, 2, 0, 1};
        if (!ok1[i]) continue;
        v1[i] = contour_value(&one[i], 0);
        r.value = v1[i];
        r.nodes = one[i].nevaluated;
        if (!lev) {
            r.flag = std::isfinite(v1[i]) ? 0 : 2;
            continue;
        }
        if (!ok2[i]) continue;
        v2[i] = contour_value(&two[i], 0);
        d[i] = std::abs(v1[i] - v2[i]) + kRounding * (v1[i] + v2[i]);
        r.nodes = one[i].nevaluated + two[i].nevaluated;
    }
    if (!lev) return;
    // The refinements: every point whose two levels still disagree takes the next rule order, together.
    std::vector<char> open(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) open[i] = ok1[i] && ok2[i];
    for (int step = 1; step <= 3; ++step) {
        jobs.clear();
        for (int i = 0; i < n; ++i) {
            if (open[i] && !(d[i] > kAgree)) open[i] = 0;
            if (!open[i]) continue;
            jobs.push_back(&one[i]);
            jobs.push_back(&two[i]);
        }
        if (jobs.empty()) break;
        refine_together(jobs.data(), static_cast<int>(jobs.size()), step);
        for (int i = 0; i < n; ++i) {
            if (!open[i]) continue;
            v1[i] = contour_value(&one[i], step);
            v2[i] = contour_value(&two[i], step);
            d[i] = std::abs(v1[i] - v2[i]) + kRounding * (v1[i] + v2[i]);
            res[i].levels = step + 1;
        }
    }
    for (int i = 0; i < n; ++i) {
        if (!(ok1[i] && ok2[i])) continue;
        res[i].value = v1[i];
        res[i].err = d[i];
        res[i].flag = (d[i] > kAgree || !std::isfinite(v1[i])) ? 2 : 0;
    }
}

}  // namespace

void urq_contour_points(const urq::Request &q, int n, const double *x, int lev, double *out, double *err,
                        int *flag, int *nodes, int *levels) {
    PointResult res[kBatch];
    for (int b = 0; b < n; b += kBatch) {
        const int m = std::min(kBatch, n - b);
        contour_batch(q, m, x + b, lev, res);
        for (int i = 0; i < m; ++i) {
            out[b + i] = res[i].value;
            err[b + i] = res[i].err;
            flag[b + i] = res[i].flag;
            nodes[b + i] = res[i].nodes;
            levels[b + i] = res[i].levels;
        }
    }
}
