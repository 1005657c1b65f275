/*
 * A dump of the public interface's outputs — every value, error estimate, status and count, to 17 digits —
 * over a table of cases, points (out to ±1e300 and the non-finite ones), kinds, methods and option
 * records: urq_dist (plain and verified), urq_single, urq_icdf, urq_moments, urq_brittle, urq_automethod,
 * urq_check_args, urq_contour_lev (all fields), urq_double and urq_adfmax (records), urq_region,
 * urq_lincdf and urq_power_envelope. Two builds whose dumps compare equal byte for byte compute the same
 * numbers, which is what a restructuring of the engine must keep:
 *   cc -O1 -std=c99 -Iinclude scripts/value-dump.c -Lbuild -lurquel -Wl,-rpath,$PWD/build -lm -o value-dump
 *   ./value-dump > after.txt && cmp before.txt after.txt
 * About 3 minutes on 15 cores.
 */
#include <stdio.h>
#include <math.h>
#include <string.h>
#include "urquel.h"
/* One buffer serves all calls below. Its text is printed only beside a nonzero status, or not at
   all where only the status is printed. */
static char msg[512];
/* Seventeen significant digits identify a double uniquely, so two finite values that differ in the
   last bit print differently. A negative zero also shows, as "-0". */
static void pr(const char *tag, int n, const double *v) {
    printf("%s", tag);
    for (int i = 0; i < n; ++i) printf(" %.17g", v[i]);
    printf("\n");
}
int main(void) {
    const double xs[] = {-1e300, -40, -6, -3.5, -2.86, -2, -1, -0.3, 0, 0.4, 1, 2.2, 5, 1e6, 1e300, NAN, INFINITY, -INFINITY};
    const int nx = sizeof xs / sizeof xs[0];
    /* Rows hold stat second, while the calls take it after g0, so the fields are passed by name
       and not in row order. All 23 rows lie inside the ranges of urq_check_args: {2,0,-7,0,0.5},
       for example, gives (c g0)^2/2 = 6.125, far below 4050. */
    struct { int model, stat; double c, c0, g0; } cs[] = {
        {1,0,0,0,0},{2,0,0,0,0},{3,0,0,0,0},{4,0,0,0,0},{1,0,-5,0,0},{2,0,-5,0,0},{3,0,-20,0,0},{4,0,-13.5,0,0},
        {1,1,-5,0,0},{2,1,-5,0,0},{3,1,-10,0,0},{1,0,1,0,0},{2,0,1.5,0,0},{1,0,-5,-1,0},{2,0,-5,0.5,0},{3,0,0,-0.3,0},
        {1,0,-3,0,1},{2,0,-7,0,0.5},{3,0,-5,0,1},{1,0,0.5,0,0.5},{2,0,-2,0.3,0.4},{1,1,-8,-0.5,0},{4,0,-7,1,0}};
    const int ncs = sizeof cs / sizeof cs[0];
    for (int k = 0; k < ncs; ++k)
        for (int kind = 1; kind <= 2; ++kind)
            for (int method = 0; method <= 3; ++method)
                for (int ver = 0; ver <= 1; ++ver) {
                    /* The starting count of -1 makes the printed n defined even if a call returns
                       without setting it. The buffer must hold nx = 18 values. */
                    double out[64]; int count = -1;
                    /* The defaults must be filled in first; setting verified before them would
                       lose it. */
                    urq_double_opts d; urq_double_defaults(&d); d.verified = ver;
                    /* The verified pass runs for methods 0 and 2 only, which makes six runs per
                       case and kind, or 23 * 2 * 6 = 276 dist lines. */
                    if (ver && method != 0 && method != 2) continue;
                    int rc = urq_dist(kind, nx, xs, cs[k].model, cs[k].c, cs[k].c0, cs[k].g0, cs[k].stat, method, NULL, &d, out, &count, msg, sizeof msg);
                    /* The tag is built after the call because it carries rc and count. */
                    char tag[128]; snprintf(tag, sizeof tag, "dist %d %d %g %g %g k%d m%d v%d rc%d n%d", cs[k].model, cs[k].stat, cs[k].c, cs[k].c0, cs[k].g0, kind, method, ver, rc, count);
                    /* On failure the message replaces the values, since out is not initialised and
                       its contents could differ between runs. */
                    if (rc) printf("%s %s\n", tag, msg); else pr(tag, nx, out);
                    /* Clearing the text keeps an earlier message from appearing under a later
                       failure that writes none. */
                    msg[0] = 0;
                }
    /* single, icdf, moments, brittle, automethod */
    for (int k = 0; k < ncs; ++k) {
        double out[64]; int rc = urq_single(2, nx, xs, cs[k].model, cs[k].c, cs[k].c0, cs[k].g0, cs[k].stat, NULL, out, msg, sizeof msg);
        printf("single %d rc%d %s\n", k, rc, rc ? msg : ""); if (!rc) pr("  v", nx, out);
        const double p[] = {1e-6, 0.01, 0.05, 0.5, 0.9, 0.999};
        /* These arrays match the six probabilities in p; a longer p needs larger arrays and new
           literal counts in the call and the prints. */
        double q[6], F[6]; int it[6], cv[6];
        rc = urq_icdf(6, p, cs[k].model, cs[k].c, cs[k].c0, cs[k].g0, cs[k].stat, 0, 0.0, NULL, NULL, q, F, it, cv, msg, sizeof msg);
        printf("icdf %d rc%d %s\n", k, rc, rc ? msg : ""); if (!rc) { pr("  q", 6, q); pr("  F", 6, F); for (int i = 0; i < 6; ++i) printf(" %d/%d", it[i], cv[i]); printf("\n"); }
        double m[4], e[4]; rc = urq_moments(cs[k].model, cs[k].c, cs[k].c0, cs[k].g0, cs[k].stat, 4, m, e, msg, sizeof msg);
        printf("mom %d rc%d %s\n", k, rc, rc ? msg : ""); if (!rc) { pr("  m", 4, m); pr("  e", 4, e); }
        /* A null result prints as "-", because passing a null pointer to %s is undefined. */
        for (int method = 0; method <= 3; ++method) { const char *w = urq_brittle(2, cs[k].model, cs[k].c, cs[k].c0, cs[k].g0, cs[k].stat, method); printf("brittle %d %d %s\n", k, method, w ? w : "-"); }
        /* The choices for the 18 points are run together without separators, in the order of xs,
           one string per case. */
        for (int i = 0; i < nx; ++i) printf("%d", urq_automethod(cs[k].model, cs[k].c, cs[k].c0, cs[k].g0, cs[k].stat, xs[i])); printf("\n");
        /* Only the status is printed here, and it is 0 for each row of cs as the table stands. */
        int cargs = urq_check_args(cs[k].model, cs[k].c, cs[k].c0, cs[k].g0, cs[k].stat, msg, sizeof msg); printf("check %d\n", cargs);
    }
    /* contour, all fields */
    struct { int model; double c, c0, g0; } cc[] = {{2,-7,0,0.5},{3,-5,0,1},{2,0,0.5,0.3},{3,-20,-1,1},{2,1,0,0.5}};
    /* The five rows of cc all have model 2 or 3 and g0 != 0, the domain of the contour integral.
       The bound 5 is a literal and must follow the table. */
    for (int k = 0; k < 5; ++k) for (int kind = 1; kind <= 2; ++kind) for (int lev = 0; lev <= 1; ++lev) {
        double out[64], err[64]; int fl[64], nd[64], lv[64];
        int rc = urq_contour_lev(kind, nx, xs, cc[k].model, cc[k].c, cc[k].c0, cc[k].g0, lev, out, err, fl, nd, lv, msg, sizeof msg);
        printf("contour %d %d %d rc%d\n", k, kind, lev, rc); pr("  v", nx, out); pr("  e", nx, err);
        for (int i = 0; i < nx; ++i) printf(" %d/%d/%d", fl[i], nd[i], lv[i]); printf("\n");
    }
    /* double integral, records */
    const double xd[] = {-1e300, -4, -2.5, -1, 0, 1.2, 3, 1e8, NAN, INFINITY};
    /* This count must equal the length of xd and stay within the 16 places of v and r. */
    const int nd = 10;
    struct { int model, stat; double c, c0, g0; } dc[] = {{1,0,0,0,0},{2,0,-5,0,0},{3,0,-10,0.5,0},{1,0,-5,-1,0},{1,0,-3,0,1},{2,0,-7,0,0.5},{2,1,-5,0,0},{3,0,0,-0.3,0},{1,0,-20,-0.3,0}};
    /* The nine rows omit model 4, which has the single integral only. With two kinds and two
       verified settings they give 36 runs. */
    for (int k = 0; k < 9; ++k) for (int kind = 1; kind <= 2; ++kind) for (int ver = 0; ver <= 1; ++ver) {
        double v[16]; urq_double_rec r[16]; urq_double_opts d; urq_double_defaults(&d); d.verified = ver;
        int rc = urq_double(kind, nd, xd, dc[k].model, dc[k].c, dc[k].c0, dc[k].g0, dc[k].stat, &d, v, r, msg, sizeof msg);
        printf("double %d %d %d rc%d %s\n", k, kind, ver, rc, rc ? msg : ""); pr("  v", nd, v);
        /* Records are compared through these five fields, printed one by one, so padding bytes in
           the struct cannot affect the dump. */
        for (int i = 0; i < nd; ++i) printf(" %.17g/%d/%d/%d/%d", r[i].err, r[i].status, r[i].nwarn, r[i].nbad, r[i].nsplit); printf("\n");
    }
    { double v[16]; urq_double_rec r[16]; urq_double_opts d; urq_double_defaults(&d); d.maxdepth = -1; d.order = 7; d.width = 0.5;
      /* This run departs from the default options, at model 2, c = -5 and a zero start. Only rc
         and the values are printed; the records in r are not compared. */
      int rc = urq_double(2, nd, xd, 2, -5, 0, 0, 0, &d, v, r, msg, sizeof msg); printf("double-opts rc%d\n", rc); pr("  v", nd, v); }
    /* adfmax */
    for (int model = 2; model <= 3; ++model) for (int stat = 0; stat <= 1; ++stat) for (int kind = 1; kind <= 2; ++kind) {
        /* A stationary start needs c <= -1e-4, so stat 1 takes -5. With stat 0, model 2 takes 0
           and model 3 takes -5. */
        double v[16]; urq_double_rec r[16]; double c = stat ? -5 : (model == 2 ? 0 : -5);
        int rc = urq_adfmax(kind, nd, xd, model, c, stat, NULL, v, r, msg, sizeof msg);
        printf("adfmax %d %d %d rc%d %s\n", model, stat, kind, rc, rc ? msg : ""); pr("  v", nd, v);
        for (int i = 0; i < nd; ++i) printf(" %.17g/%d/%d/%d/%d", r[i].err, r[i].status, r[i].nwarn, r[i].nbad, r[i].nsplit); printf("\n");
    }
    /* region */
    { double pars[][2] = {{-3.5, 0.2}, {1.0, -0.5}, {2.0, 3.0}}; double brk[] = {0.1, 0.5};
      /* The type also selects its row of pars, type 1 reading {-3.5, 0.2}. Two values each of v0
         and c make 12 lines. */
      for (int type = 1; type <= 3; ++type) for (int vi = 0; vi < 2; ++vi) for (int ci = 0; ci < 2; ++ci) {
        double prob; urq_double_rec r; double v0 = vi ? 0.3 : 0.0; double c = ci ? -7 : 0;
        int rc = urq_region(type, pars[type-1], v0, 2, brk, c, NULL, &prob, &r, msg, sizeof msg);
        printf("region %d %g %g rc%d %.17g %.17g/%d/%d/%d/%d\n", type, v0, c, rc, prob, r.err, r.status, r.nwarn, r.nbad, r.nsplit); } }
    /* lincdf, envelope */
    { const double b[] = {-1e300, -3, -0.45, -0.3, 0, 0.3, 1, 5, 1e300, NAN};
      double as[] = {-3.5, -1, 0, NAN, -7}; double cv[] = {0, -5, -13.5, 1};
      for (int mi = 0; mi < 2; ++mi) for (int ai = 0; ai < 5; ++ai) for (int ci = 0; ci < 4; ++ci) {
        /* A NaN in as is passed with model 1 only, leaving 5 * 4 = 20 runs for model 1 and 4 * 4 =
           16 for model 4. */
        double out[16]; int model = mi ? 4 : 1; if (model == 4 && isnan(as[ai])) continue;
        int rc = urq_lincdf(10, b, as[ai], model, cv[ci], -13.5, NULL, out, msg, sizeof msg);
        printf("lincdf %d %g %g rc%d %s\n", model, as[ai], cv[ci], rc, rc ? msg : ""); if (!rc) pr("  v", 10, out); }
      const double cb[] = {-30, -13.5, -7, -1, -0.1, 0, NAN};
      /* The step of 3 visits models 1 and 4 only, the same two as the lincdf loop. */
      for (int model = 1; model <= 4; model += 3) { double out[8]; int rc = urq_power_envelope(7, cb, model, 0.05, NULL, out, msg, sizeof msg);
        printf("env %d rc%d %s\n", model, rc, rc ? msg : ""); if (!rc) pr("  v", 7, out); } }
    /* The exit status is 0 even when calls failed, because refusals are part of the dump and the
       comparison of two dumps decides. */
    return 0;
}
