// The shipped interpolants of the null laws (tables/null_tables.h): the distribution function of DK, DU,
// DT or DG at c = 0, c0 = 0, zero start, read once from its table into the pieces of bulk.h, for the
// requests whose exact values they reproduce (the automatic method, the default single-integral options,
// not verified mode); and the records of such a table built afresh from the exact path, which the writer
// of the tables (src/tables/gen_null_tables.cpp) asks for through the public header.
#include "core/failure.h"
#include "core/request.h"
#include "front/bulk.h"
#include "tables/null_tables.h"

#include <cstring>
#include <vector>

namespace urq {
namespace {

Interpolant read_table(const double *d, int len) {
    Interpolant in;
    in.kind = 2;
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

}  // namespace

const Interpolant *null_table(int kind, int model, double c, double c0, double g0, int stat, int method,
                              const urq_single_opts *sopts, const urq_double_opts *dopts) {
    if (kind != 2 || c != 0.0 || c0 != 0.0 || g0 != 0.0 || stat != 0 || method != 0 || dopts->verified ||
        dopts->exact || !default_single(sopts))
        return nullptr;
    static const Interpolant tables[4] = {read_table(NULL_DK, NULL_DK_LEN), read_table(NULL_DU, NULL_DU_LEN),
                                          read_table(NULL_DT, NULL_DT_LEN), read_table(NULL_DG, NULL_DG_LEN)};
    return model >= 1 && model <= 4 ? &tables[model - 1] : nullptr;
}

}  // namespace urq

extern "C" int urq_null_table_records(int model, double *out, int cap, int *len, int *info, char *msg,
                                      size_t msglen) {
    if (urq_check_args(model, 0.0, 0.0, 0.0, 0, msg, msglen) != 0) return 1;
    if (len == nullptr) return urq_fail(msg, msglen, "len must not be null");
    return urq::guarded(msg, msglen, [&] {
        // the exact path of urq_dist's default request for the law
        urq::DistLaw L{urq::describe(2, model, 0.0, 0.0, 0.0, 0), 0, nullptr, urq_double_opts{}};
        urq_single_opts sdef;
        urq_single_defaults(&sdef);
        urq_double_defaults(&L.exact);
        L.sopts = &sdef;
        L.exact.exact = 1;
        urq::Interpolant in;
        const urq::ExactLaw law{2, urq::dist_values, &L, urq::kBulkFloor};
        if (urq::build_interpolant(law, NULL_TABLE_LO, NULL_TABLE_HI, 4096, &in, msg, msglen) != 0) return 1;
        std::vector<double> rec;
        for (const urq::Piece &p : in.pieces) {
            const double head[6] = {p.a, p.b, static_cast<double>(static_cast<int>(p.form)),
                                    static_cast<double>(p.deg), p.shift, p.err};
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
    });
}

