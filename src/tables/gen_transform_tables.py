#!/usr/bin/python3
# Writes the series tables of the transform core: GE, GT (Taylor coefficients of sech mu and tanh(mu)/mu in
# w = mu^2) into girsanov_series.cpp, and D1SER, D2SER, G2SER, G3SER (Taylor coefficients of e^(-c)·D and
# of G in c, U = -u and w) into d_series.cpp. Every coefficient is an exact rational, found by exact power
# series arithmetic in w, and written as its correctly rounded double (float(Fraction)) in repr form.
# The closed forms behind D1SER/D2SER are checked exactly against the determinant form
# cosh(mu)·det(N - u·P·M), and the series values against mpmath (50 digits) at sample points.
#
#   /usr/bin/python3 src/tables/gen_transform_tables.py [--out DIR]     (default DIR: this directory)
import argparse
import os
import sys
from fractions import Fraction as F
from math import factorial

import mpmath

NE = 46          # GE[0..45] nonzero
NT = 45          # GT[0..44] nonzero
NTAB = 48        # stored length of GE, GT
NJ = 16          # powers w^0..w^15 of the D series
NI = 3           # powers U^0..U^2
NG = 30          # G series: w^0..w^29 nonzero
NGTAB = 32
JMAX = NG + 4    # truncation order of the w series before the division by w^3 (G needs 30 terms)
DPS = 50


# ---- power series in w with rational coefficients (lists, truncated at JMAX) ------------------------------

def s_cosh(n):   # cosh mu = sum w^k/(2k)!
    return [F(1, factorial(2 * k)) for k in range(n)]


def s_sinhc(n):  # sinh(mu)/mu = sum w^k/(2k+1)!
    return [F(1, factorial(2 * k + 1)) for k in range(n)]


def s_mul(a, b, n):
    out = [F(0)] * n
    for i, x in enumerate(a[:n]):
        if x:
            for j, y in enumerate(b[:n - i]):
                out[i + j] += x * y
    return out


def s_inv(a, n):
    out = [F(0)] * n
    out[0] = 1 / a[0]
    for k in range(1, n):
        out[k] = -sum(a[j] * out[k - j] for j in range(1, k + 1) if j < len(a)) / a[0]
    return out


def euler_sech(n):
    return s_inv(s_cosh(n), n)


def tanhc(n):
    return s_mul(s_sinhc(n), s_inv(s_cosh(n), n), n)


def bernoulli(n):
    """B_0..B_n (B_1 = -1/2) from the recurrence sum_{j<=m} C(m+1, j) B_j = 0."""
    b = [F(0)] * (n + 1)
    b[0] = F(1)
    for m in range(1, n + 1):
        acc = F(0)
        c = 1
        for j in range(m):
            acc += c * b[j]
            c = c * (m + 1 - j) // (j + 1)
        b[m] = -acc / (m + 1)
    return b


# ---- polynomials in (x = c, U) with w-series coefficients: dict (k, i, j) -> Fraction ----------------------

def p_add(*ps):
    out = {}
    for p in ps:
        for key, v in p.items():
            out[key] = out.get(key, 0) + v
    return {k: v for k, v in out.items() if v}


def p_mul(a, b):
    out = {}
    for (k1, i1, j1), v1 in a.items():
        for (k2, i2, j2), v2 in b.items():
            j = j1 + j2
            if j >= JMAX:
                continue
            key = (k1 + k2, i1 + i2, j)
            out[key] = out.get(key, 0) + v1 * v2
    return {k: v for k, v in out.items() if v}


def p_scale(a, s):
    return {k: v * s for k, v in a.items() if v * s}


def p_series(s):
    return {(0, 0, j): v for j, v in enumerate(s[:JMAX]) if v}


def mono(coef, k=0, i=0, j=0):
    return {(k, i, j): F(coef)}


X = mono(1, k=1)
U = mono(1, i=1)
W = mono(1, j=1)
ONE = mono(1)
T = p_add(p_scale(p_mul(X, X), F(1, 2)), p_scale(W, F(-1, 2)))   # t = (c^2 - w)/2


def p_pow(a, n):
    out = ONE
    for _ in range(n):
        out = p_mul(out, a)
    return out


def poly(*terms):
    """Sum of coef·x^k·U^i·t^m for terms (coef, k, i, m)."""
    out = {}
    for coef, k, i, m in terms:
        out = p_add(out, p_scale(p_mul(p_mul(p_pow(X, k), p_pow(U, i)), p_pow(T, m)), F(coef)))
    return out


CHs = p_series(s_cosh(JMAX))
SHs = p_series(s_sinhc(JMAX))
CH1s = p_series([-F(1, factorial(2 * k + 2)) for k in range(JMAX)])   # (1 - cosh mu)/w


def divide_w(p, m):
    for (k, i, j), v in p.items():
        if j < m and v:
            sys.exit("closed form is not divisible by w^%d: term %r" % (m, (k, i, j)))
    return {(k, i, j - m): v for (k, i, j), v in p.items()}


def closed_model2():
    # D e^{-c} w = x^2 CH + CH1 (2x^2 U - 4 x t - 2U^2) + SH (-x^3 + x^2 U - 2t - U^2)
    b = p_add(p_mul(poly((1, 2, 0, 0)), CHs),
              p_mul(poly((2, 2, 1, 0), (-4, 1, 0, 1), (-2, 0, 2, 0)), CH1s),
              p_mul(poly((-1, 3, 0, 0), (1, 2, 1, 0), (-2, 0, 0, 1), (-1, 0, 2, 0)), SHs))
    return divide_w(b, 1)


def closed_model3():
    # h = x^2 - 3x + 3
    v1 = poly((24, 3, 0, 1), (-2, 4, 0, 1), (-24, 2, 0, 1),                       # 2(12x^3 - x^4 - 12x^2) t
              (48, 2, 2, 0), (-144, 1, 2, 0), (144, 0, 2, 0),                     # 48 h U^2
              (1, 6, 0, 0), (-12, 4, 1, 0))                                       # x^6 - 12 x^4 U
    v2 = poly((24, 4, 1, 0), (-4, 6, 1, 0),                                       # (24x^4 - 4x^6) U
              (16, 4, 2, 0), (-48, 3, 2, 0), (-48, 2, 2, 0), (288, 1, 2, 0), (-288, 0, 2, 0),
              (8, 5, 0, 1), (-24, 4, 0, 1), (8, 4, 1, 1),                          # 8t (x^5 - 3x^4 + x^4 U
              (-32, 2, 2, 1), (96, 1, 2, 1), (-96, 0, 2, 1),                       #     - 4 h U^2)
              (48, 2, 0, 2), (-16, 3, 0, 2), (-96, 1, 0, 2), (96, 0, 0, 2))        # 16(3x^2 - x^3 - 6x + 6) t^2
    v3 = poly((-1, 7, 0, 0), (24, 4, 1, 0), (1, 6, 1, 0),                          # -x^7 + (24x^4 + x^6) U
              (2, 5, 0, 1), (-8, 4, 0, 1), (-24, 3, 0, 1), (24, 2, 0, 1),          # 2t (x^5 - 4x^4 - 12x^3
              (-2, 4, 1, 1), (8, 2, 2, 1), (-24, 1, 2, 1), (24, 0, 2, 1),          #  + 12x^2 - x^4 U + 4hU^2)
              (16, 2, 0, 2), (-48, 1, 0, 2), (48, 0, 0, 2),                        # 16 h t^2
              (12, 3, 2, 0), (-4, 4, 2, 0), (-108, 2, 2, 0), (288, 1, 2, 0), (-288, 0, 2, 0))  # 4(...)U^2
    b = p_add(p_mul(v1, CHs), p_mul(v2, CH1s), p_mul(v3, SHs))
    return divide_w(b, 3)


def det2(a):
    return p_add(p_mul(a[0][0], a[1][1]), p_scale(p_mul(a[0][1], a[1][0]), -1))


def det3(a):
    out = {}
    for j, s in ((0, 1), (1, -1), (2, 1)):
        r1 = [c for cc, c in enumerate(a[1]) if cc != j]
        r2 = [c for cc, c in enumerate(a[2]) if cc != j]
        minor = p_add(p_mul(r1[0], r2[1]), p_scale(p_mul(r1[1], r2[0]), -1))
        out = p_add(out, p_scale(p_mul(a[0][j], minor), s))
    return out


def matmul(a, b):
    n = len(a)
    return [[p_add(*[p_mul(a[i][k], b[k][j]) for k in range(n)]) for j in range(n)] for i in range(n)]


def h_series():
    """h0..h4 as w series (exact): h0 = tanh(mu)/mu, h1 = (1 - sech)/mu^2, h2 = (mu - tanh)/mu^3, ..."""
    ge = euler_sech(JMAX + 2)
    gt = tanhc(JMAX + 2)
    h0 = gt[:JMAX]
    h1 = [-ge[k + 1] for k in range(JMAX)]
    h2 = [-gt[k + 1] for k in range(JMAX)]
    h3 = [ge[k + 2] for k in range(JMAX)]
    h4 = [gt[k + 2] for k in range(JMAX)]
    return [p_series(h) for h in (h0, h1, h2, h3, h4)]


def matrix_form(model):
    """e^{-c}·D = cosh(mu)·det(N - u·P·M) with N = I - K·M (u = -U)."""
    h = h_series()
    c = X
    t = T
    neg_u = U                        # -u
    if model == 2:
        m = [[h[0], h[1]], [h[1], h[2]]]
        k = [[c, {}], [{}, p_scale(t, -2)]]
        p = [[ONE, p_scale(ONE, -1)], [p_scale(ONE, -1), {}]]
    else:
        m = [[h[i + j] for j in range(3)] for i in range(3)]
        k = [[c, {}, {}], [{}, p_scale(t, -8), p_scale(t, 12)], [{}, p_scale(t, 12), p_scale(t, -24)]]
        p = [[mono(1), mono(2), mono(-6)], [mono(2), mono(-12), mono(12)], [mono(-6), mono(12), {}]]
    n = len(m)
    km = matmul(k, m)
    pm = matmul(p, m)
    a = [[p_add(ONE if i == j else {}, p_scale(km[i][j], -1), p_mul(neg_u, pm[i][j])) for j in range(n)]
         for i in range(n)]
    d = det2(a) if n == 2 else det3(a)
    return p_mul(d, CHs)


def g_closed(model):
    w = W
    if model == 2:     # (SH + 2 CH1)/w
        return divide_w(p_add(SHs, p_scale(CH1s, 2)), 1)
    # [SH (w + 24) + CH1 (24 - 4w) - 12 (1 - w CH1)]/w^3
    b = p_add(p_mul(SHs, p_add(w, mono(24))), p_mul(CH1s, p_add(mono(24), p_scale(w, -4))),
              mono(-12), p_scale(p_mul(w, CH1s), 12))
    return divide_w(b, 3)


def table_d(p, nk, label):
    tab = [F(0)] * (NJ * NI * nk)
    for (k, i, j), v in p.items():
        if j >= NJ:
            continue
        if k >= nk or i >= NI:
            sys.exit("%s: coefficient outside the table: c^%d U^%d w^%d" % (label, k, i, j))
        tab[(3 * j + i) * nk + k] = v
    return tab


# ---- mpmath spot checks of the series against the closed forms at 50 digits --------------------------------

def mp_closed_d(model, c, u, t):
    w = c * c - 2 * t
    mu = mpmath.sqrt(w)
    ch = mpmath.cosh(mu)
    sh = mpmath.sinh(mu) / mu
    ch1 = (1 - ch) / w
    x = c
    uu = -u
    if model == 2:
        return mpmath.exp(x) * (x**2 * ch + ch1 * (2 * x**2 * uu - 4 * x * t - 2 * uu**2)
                                + sh * (-x**3 + x**2 * uu - 2 * t - uu**2)) / w
    h = x**2 - 3 * x + 3
    v1 = 2 * (12 * x**3 - x**4 - 12 * x**2) * t + 48 * h * uu**2 + x**6 - 12 * x**4 * uu
    v2 = ((24 * x**4 - 4 * x**6) * uu + 16 * (x**4 - 3 * x**3 - 3 * x**2 + 18 * x - 18) * uu**2
          + 8 * t * (x**5 - 3 * x**4 + x**4 * uu - 4 * h * uu**2) + 16 * (3 * x**2 - x**3 - 6 * x + 6) * t**2)
    v3 = (-x**7 + (24 * x**4 + x**6) * uu + 2 * t * (x**5 - 4 * x**4 - 12 * x**3 + 12 * x**2 - x**4 * uu
                                                     + 4 * h * uu**2)
          + 16 * h * t**2 + 4 * (3 * x**3 - x**4 - 27 * x**2 + 72 * x - 72) * uu**2)
    return mpmath.exp(x) * (ch * v1 + ch1 * v2 + sh * v3) / w**3


def mp_frac(v):
    return mpmath.mpf(v.numerator) / v.denominator


def eval_table(tab, nk, c, u, w):
    uu = -u
    acc = 0
    for j in reversed(range(NJ)):
        inner = 0
        for i in reversed(range(NI)):
            inner = inner * uu + sum(mp_frac(tab[(3 * j + i) * nk + k]) * c**k for k in range(nk))
        acc = acc * w + inner
    return mpmath.exp(c) * acc


def spot_checks(d1, d2):
    mpmath.mp.dps = DPS
    worst = 0
    for model, tab, nk in ((2, d1, 4), (3, d2, 6)):
        for c in (mpmath.mpf(-3), mpmath.mpf('0.5'), mpmath.mpf(2)):
            for w in (mpmath.mpc(3, 1), mpmath.mpc(-2, 2), mpmath.mpc(0, -5)):
                for u in (mpmath.mpc(0), mpmath.mpc('0.7', '-0.3')):
                    t = (c * c - w) / 2
                    ref = mp_closed_d(model, c, u, t)
                    val = eval_table(tab, nk, c, u, w)
                    worst = max(worst, abs(val - ref) / abs(ref))
    # the neglected terms w^16 and beyond are below 1e-28 relative at |w| <= 5
    if worst > mpmath.mpf('1e-25'):
        sys.exit("series tables disagree with the closed forms: %s" % mpmath.nstr(worst, 5))


# ---- output ------------------------------------------------------------------------------------------------

HEADER = ("// Generated by src/tables/gen_transform_tables.py (mpmath, %d digits); do not edit.\n"
          "// Command: /usr/bin/python3 src/tables/gen_transform_tables.py --out src/tables\n"
          "// Exact rational coefficients, each written as its correctly rounded double.\n" % DPS)


def fmt_array(name, vals, per_line=4):
    lines = []
    for s in range(0, len(vals), per_line):
        lines.append("    " + ", ".join(repr(float(v)) for v in vals[s:s + per_line]) + ",")
    return "extern \"C\" const double %s[%d] = {\n%s\n};\n" % (name, len(vals), "\n".join(lines))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    ge = euler_sech(NE) + [F(0)] * (NTAB - NE)
    gt = tanhc(NT) + [F(0)] * (NTAB - NT)
    bern = bernoulli(2 * NT + 2)
    for k in range(NT):
        ref = F(2 ** (2 * k + 2) * (2 ** (2 * k + 2) - 1)) * bern[2 * k + 2] / factorial(2 * k + 2)
        if ref != gt[k]:
            sys.exit("tanh series disagrees with the Bernoulli formula at k = %d" % k)

    d1p = closed_model2()
    d2p = closed_model3()
    for model, p in ((2, d1p), (3, d2p)):
        mf = matrix_form(model)
        diff = {key: v for key, v in p_add(p, p_scale(mf, -1)).items() if key[2] < NJ}
        if diff:
            sys.exit("model %d: closed form differs from cosh(mu)·det(N - uPM): %r" % (model, sorted(diff)[:4]))
    d1 = table_d(d1p, 4, "D1SER")
    d2 = table_d(d2p, 6, "D2SER")
    spot_checks(d1, d2)

    g2 = [F(0)] * NGTAB
    g3 = [F(0)] * NGTAB
    for tab, p in ((g2, g_closed(2)), (g3, g_closed(3))):
        for (k, i, j), v in p.items():
            if j < NG:
                tab[j] = v

    with open(os.path.join(args.out, "girsanov_series.cpp"), "w") as f:
        f.write(HEADER)
        f.write("// GE[k] = E_2k/(2k)!: sech mu = sum GE[k]·mu^2k (k = 0..45). GT[k]: tanh(mu)/mu = sum GT[k]·mu^2k,\n"
                "// = 2^(2k+2)(2^(2k+2) - 1)·B_(2k+2)/(2k+2)! (k = 0..44). Trailing entries are 0.\n")
        f.write("#include \"tables/tables.h\"\n\n")
        f.write(fmt_array("GE", ge))
        f.write("\n")
        f.write(fmt_array("GT", gt))
    with open(os.path.join(args.out, "d_series.cpp"), "w") as f:
        f.write(HEADER)
        f.write("// e^(-c)·D(u, t) = sum TAB[(3j + i)·NK + k]·c^k·U^i·w^j, U = -u, w = c^2 - 2t, exact in c and U\n"
                "// (D1SER: model 2, NK = 4; D2SER: model 3, NK = 6; j = 0..15). G2SER, G3SER: G(w) = sum TAB[k]·w^k\n"
                "// for k = 0..29, entries 30 and 31 are 0.\n")
        f.write("#include \"tables/tables.h\"\n\n")
        f.write("extern \"C\" const int D1SER_NK = 4;\nextern \"C\" const int D1SER_NI = %d;\n"
                "extern \"C\" const int D1SER_NJ = %d;\n" % (NI, NJ))
        f.write("extern \"C\" const int D2SER_NK = 6;\nextern \"C\" const int D2SER_NI = %d;\n"
                "extern \"C\" const int D2SER_NJ = %d;\n\n" % (NI, NJ))
        f.write(fmt_array("D1SER", d1))
        f.write("\n")
        f.write(fmt_array("D2SER", d2, per_line=6))
        f.write("\n")
        f.write(fmt_array("G2SER", g2))
        f.write("\n")
        f.write(fmt_array("G3SER", g3))


if __name__ == "__main__":
    main()
