// The shipped interpolants of the null laws (tables/null_tables.h): the distribution function of DK, DU,
// DT or DG at c = 0, c0 = 0, zero start, and the density and distribution function of ADFmax in models 2
// and 3 at c = 0, each read once from its table into the pieces of bulk.h, for the requests whose exact
// values they reproduce (the automatic method, the default options, not verified mode); the cumulative
// kinds 3–5 of urq_dist from the same pieces; and the records of such a table built afresh from the exact
// path, which the writer of the tables (src/tables/gen_null_tables.cpp) asks for through the public header.
// The tail masses below 1e-4 come from the tail path of the double integral (log F and log(1 − F) with
// their own relative error) wherever it vouches for them to 1e-10, so that the tables hold 1e-10 relative
// there; elsewhere F's absolute accuracy bounds the tails as before.
#include "core/failure.h"
#include "core/request.h"
#include "front/bulk.h"
#include "parallel/parallel.h"
#include "tables/null_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace urq {
namespace {

Interpolant read_table(const double *d, int len, int kind) {
    Interpolant in;
    in.kind = kind;
    for (int at = 0; at < len;) {
        Piece p;
        p.a = d[at];
        p.b = d[at + 1];
        p.form = static_cast<Form>(static_cast<int>(d[at + 2]));
        p.deg = static_cast<int>(d[at + 3]);
        p.shift = d[at + 4];
        p.err = d[at + 5];
        p.mid = 0.5 * (p.a + p.b);
        p.half = 0.5 * (p.b - p.a);
        for (int k = 0; k <= kMaxDegree; ++k) p.coef[k] = k <= p.deg ? d[at + 6 + k] : 0.0;
        in.pieces.push_back(p);
        at += 6 + p.deg + 1;
    }
    return in;
}

bool default_single(const urq_single_opts *s) {
    urq_single_opts d;
    urq_single_defaults(&d);
    return s->tau == d.tau && s->dstep == d.dstep && s->npanel == d.npanel && s->nodefac == d.nodefac &&
           s->nsub == d.nsub && s->hstep == d.hstep && s->general == d.general;
}

// Every field that the double integral reads at its defaults (verified and exact aside: the callers
// decide on those).
bool default_double(const urq_double_opts *o) {
    urq_double_opts d;
    urq_double_defaults(&d);
    return o->order == d.order && o->ninner == d.ninner && o->npkap == d.npkap && o->maxdepth == d.maxdepth &&
           o->width == d.width && o->qtol == d.qtol && o->step == d.step && o->flagtol == d.flagtol &&
           o->logcut == d.logcut && o->logpad == d.logpad && o->cutoff == d.cutoff && o->emin == d.emin &&
           o->decay == d.decay;
}

// The relative error a tail value of the tail path must state to be tabulated: the tolerance itself (the
// table is held to a quarter of it against these values).
constexpr double kTailVouch = kBulkRel;

// A law with the sides of its tail path that agree with F.
struct TailLaw : DistLaw {
    bool side[2];  // lower, upper
};

// The tail path of the zero start with c0 = 0 (models 1–3) at n points: log F below the median (side 0),
// log(1 − F) above it (side 1), with their records.
int tail_path(const DistLaw &L, int side, int n, const double *x, double *v, urq_double_rec *rec, char *msg,
              size_t msglen) {
    const Request &q = L.q;
    return urq_double(side == 0 ? 4 : 5, n, x, q.model, q.c, 0.0, 0.0, q.stat, &L.exact, v, rec, msg, msglen);
}

// Whether each side of the law's tail path agrees with F where both hold: at the points of a grid of step
// 1/4 over [lo, hi] whose tail mass from F lies between 100 times F's absolute floor and the shift of the
// log forms, every value of the tail path vouched for and within the floor of F's mass. A side with no such
// point, or one that disagrees, gives no tail values: a bias of the tail path that F resolves is one it may
// carry deeper in the tail too. The bound is kTailAgree, not F's floor: F by the single integral carries
// a constant offset of its own in the lower tails of DU and DT, 8e-14 and 1.6e-13 (F = −8e-14 at x = −9 in
// DU), which the tail path, confirmed on second contours and segments to 1e-10 relative, does not.
constexpr double kTailAgree = 3e-13;
int trust_sides(TailLaw *T, double lo, double hi, char *msg, size_t msglen) {
    T->side[0] = T->side[1] = false;
    const Request &q = T->q;
    if (q.model == 4 || q.stationary || q.c0 != 0.0 || q.g0 != 0.0) return 0;
    std::vector<double> grid;
    for (int k = 0; lo + 0.25 * k <= hi; ++k) grid.push_back(lo + 0.25 * k);
    std::vector<double> F(grid.size());
    std::vector<unsigned char> flag(grid.size());
    if (dist_values(T, static_cast<int>(grid.size()), grid.data(), F.data(), flag.data(), msg, msglen) != 0)
        return 1;
    const double shift = kBulkFloor / kBulkRel;
    for (int side = 0; side < 2; ++side) {
        std::vector<double> xs, m;
        for (size_t k = 0; k < grid.size(); ++k) {
            const double mass = side == 0 ? F[k] : 1.0 - F[k];
            if (!flag[k] && (F[k] < 0.5) == (side == 0) && mass >= 100.0 * kBulkFloor && mass < shift) {
                xs.push_back(grid[k]);
                m.push_back(mass);
            }
        }
        if (xs.empty()) continue;
        std::vector<double> v(xs.size());
        std::vector<urq_double_rec> rec(xs.size());
        if (tail_path(*T, side, static_cast<int>(xs.size()), xs.data(), v.data(), rec.data(), msg, msglen) != 0)
            return 1;
        bool agree = true;
        for (size_t k = 0; k < xs.size(); ++k)
            agree = agree && rec[k].status == 0 && std::fabs(std::exp(v[k]) - m[k]) <= kTailAgree;
        T->side[side] = agree;
    }
    return 0;
}

// log F below the median, log(1 − F) above it, from the sides of the tail path that agree with F, each
// point where its record vouches for it to kTailVouch; NaN elsewhere.
int dist_log_tails(const void *ctx, int n, const double *x, const double *F, double *lm, char *msg,
                   size_t msglen) {
    const TailLaw &L = static_cast<const TailLaw &>(*static_cast<const DistLaw *>(ctx));
    for (int i = 0; i < n; ++i) lm[i] = NAN;
    for (int side = 0; side < 2; ++side) {
        if (!L.side[side]) continue;
        std::vector<double> xs;
        std::vector<int> at;
        for (int i = 0; i < n; ++i)
            if ((F[i] >= 0.5) == (side == 1)) {
                xs.push_back(x[i]);
                at.push_back(i);
            }
        if (xs.empty()) continue;
        std::vector<double> v(xs.size());
        std::vector<urq_double_rec> rec(xs.size());
        if (tail_path(L, side, static_cast<int>(xs.size()), xs.data(), v.data(), rec.data(), msg, msglen) != 0)
            return 1;
        for (size_t k = 0; k < xs.size(); ++k)
            if (rec[k].status == 0 && rec[k].err <= kTailVouch && std::isfinite(v[k])) lm[at[k]] = v[k];
    }
    return 0;
}

}  // namespace

const Interpolant *null_table(int kind, int model, double c, double c0, double g0, int stat, int method,
                              const urq_single_opts *sopts, const urq_double_opts *dopts) {
    if (kind != 2 || c != 0.0 || c0 != 0.0 || g0 != 0.0 || stat != 0 || method != 0 || dopts->verified ||
        dopts->exact || !default_single(sopts))
        return nullptr;
    static const Interpolant tables[4] = {read_table(NULL_DK, NULL_DK_LEN, 2), read_table(NULL_DU, NULL_DU_LEN, 2),
                                          read_table(NULL_DT, NULL_DT_LEN, 2), read_table(NULL_DG, NULL_DG_LEN, 2)};
    return model >= 1 && model <= 4 ? &tables[model - 1] : nullptr;
}

const Interpolant *adfmax_null_table(int kind, int model, double c, int stat, const urq_double_opts *opts) {
    if ((kind != 1 && kind != 2) || (model != 2 && model != 3) || c != 0.0 || stat != 0 || opts->exact ||
        !default_double(opts))
        return nullptr;
    static const Interpolant tables[4] = {
        read_table(NULL_ADFMAX_DU_PDF, NULL_ADFMAX_DU_PDF_LEN, 1),
        read_table(NULL_ADFMAX_DU_CDF, NULL_ADFMAX_DU_CDF_LEN, 2),
        read_table(NULL_ADFMAX_DT_PDF, NULL_ADFMAX_DT_PDF_LEN, 1),
        read_table(NULL_ADFMAX_DT_CDF, NULL_ADFMAX_DT_CDF_LEN, 2),
    };
    return &tables[2 * (model - 2) + (kind - 1)];
}

int null_table_cumulative(int kind, int n, const double *x, int model, double c, double c0, double g0, int stat,
                          int method, const urq_single_opts *sopts, const urq_double_opts *dopts, double *out,
                          int *count, char *msg, size_t msglen) {
    const Interpolant *t = null_table(2, model, c, c0, g0, stat, method, sopts, dopts);
    if (t == nullptr) return -1;
    constexpr int kBlock = 1 << 16, kAnswerBlock = 2048, kChunk = 512;
    urq_double_opts exact = *dopts;
    exact.exact = 1;
    std::vector<unsigned char> hit;
    std::vector<double> xs, vs;
    for (int from = 0; from < n; from += kBlock) {
        const int m = std::min(kBlock, n - from);
        hit.assign(static_cast<size_t>(m), 0);
        auto body = [&](int b) {
            const int end = std::min(m, (b + 1) * kAnswerBlock);
            for (int i = b * kAnswerBlock; i < end; ++i)
                hit[i] = std::isfinite(x[from + i]) && interpolate_cumulative(*t, kind, x[from + i], &out[from + i]);
        };
        parfor((m + kAnswerBlock - 1) / kAnswerBlock, body);
        // the points the table cannot vouch for by the exact path, in chunks
        for (int next = 0; next < m;) {
            xs.clear();
            std::vector<int> at;
            for (; next < m && static_cast<int>(xs.size()) < kChunk; ++next)
                if (!hit[next]) {
                    xs.push_back(x[from + next]);
                    at.push_back(from + next);
                }
            if (xs.empty()) break;
            vs.assign(xs.size(), 0.0);
            int local = 0;
            if (urq_dist(kind, static_cast<int>(xs.size()), xs.data(), model, c, c0, g0, stat, method, sopts, &exact,
                         vs.data(), &local, msg, msglen) != 0)
                return 1;
            for (size_t j = 0; j < xs.size(); ++j) out[at[j]] = vs[j];
            *count += local;
        }
    }
    return urq_check_interrupt(msg, msglen);
}

int table_records(const Interpolant &in, double *out, int cap, int *len, int *info, char *msg, size_t msglen) {
    std::vector<double> rec;
    for (const Piece &p : in.pieces) {
        const double head[6] = {p.a, p.b, static_cast<double>(static_cast<int>(p.form)), static_cast<double>(p.deg),
                                p.shift, p.err};
        rec.insert(rec.end(), head, head + 6);
        rec.insert(rec.end(), p.coef, p.coef + p.deg + 1);
    }
    *len = static_cast<int>(rec.size());
    if (info != nullptr) {
        info[0] = static_cast<int>(in.pieces.size());
        info[1] = in.evaluations;
        info[2] = in.given_up;
    }
    if (out == nullptr) return 0;
    if (cap < *len) return urq_failf(msg, msglen, "cap is smaller than the table (%d doubles)", *len);
    std::memcpy(out, rec.data(), rec.size() * sizeof(double));
    return 0;
}

}  // namespace urq

extern "C" int urq_null_table_records(int model, double *out, int cap, int *len, int *info, char *msg,
                                      size_t msglen) {
    if (urq_check_args(model, 0.0, 0.0, 0.0, 0, msg, msglen) != 0) return 1;
    if (len == nullptr) return urq_fail(msg, msglen, "len must not be null");
    return urq::guarded(msg, msglen, [&] {
        // the exact path of urq_dist's default request for the law
        urq::TailLaw L;
        L.q = urq::describe(2, model, 0.0, 0.0, 0.0, 0);
        L.method = 0;
        urq_single_opts sdef;
        urq_single_defaults(&sdef);
        urq_double_defaults(&L.exact);
        L.sopts = &sdef;
        L.exact.exact = 1;
        const double lo = null_table_lo(model), hi = NULL_TABLE_HI;
        if (urq::trust_sides(&L, lo, hi, msg, msglen) != 0) return 1;
        urq::Interpolant in;
        urq::ExactLaw law{2, urq::dist_values, static_cast<const urq::DistLaw *>(&L), urq::kBulkFloor};
        law.log_tails = urq::dist_log_tails;
        if (urq::build_interpolant(law, lo, hi, 4096, &in, msg, msglen) != 0) return 1;
        return urq::table_records(in, out, cap, len, info, msg, msglen);
    });
}
