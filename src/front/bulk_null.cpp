// The shipped interpolants of the null laws (tables/null_tables.h): the distribution function of DK, DU,
// DT or DG at c = 0, c0 = 0, zero start, read once from its table into the pieces of bulk.h, for the
// requests whose exact values they reproduce (the automatic method, the default single-integral options,
// not verified mode).
#include "front/bulk.h"
#include "tables/null_tables.h"

#include <cstring>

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
