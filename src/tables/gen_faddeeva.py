#!/usr/bin/python3
# Writes faddeeva_tables.cpp: the coefficient tables of the Faddeeva function w(z) = exp(-z^2)·erfc(-i·z)
# and of erf(z) (src/special/faddeeva.cpp).
#  FADW_C   Taylor coefficients c_k = w^(k)(z_c)/k! about the centres z_c of the 28 x 24 cells of side 1/4
#           on [0, 7) x [0, 6) (the first quadrant next to the origin, where the continued fraction of w
#           converges slowly), FADW_NMAX slots per cell;
#  FADW_NT  the number of terms each cell needs: the smallest n whose tail sum_(k >= n) |c_k|·r^k, with r =
#           the half-diagonal of the cell, is below 2^-56 of the smallest |w| on the cell's corners;
#  ERFS_C   Taylor coefficients of erf itself about the centres of the 25 x 6 cells of side 1/4 on
#           [0, 6.25) x [0, 1.5) (the strip where a partition of unity (1 + erf)/2 is evaluated), ERFS_NT of
#           them per cell, truncated below 2^-56 absolute;
#  ERF_SER  erf(z) = z·sum_k ERF_SER[k]·(z^2)^k, ERF_SER[k] = 2·(-1)^k/(sqrt(pi)·k!·(2k + 1)), for |z| < 1/2.
# w(z_c) comes from w(z) = exp(-z^2) + (2i/sqrt(pi))·F(z), F(z) = sum_k (-2)^k·z^(2k+1)/(2k+1)!! the Dawson
# series, summed in fixed point; the higher coefficients follow from w' = -2z·w + 2i/sqrt(pi), i.e.
# (k+1)·c_(k+1) = -2·z_c·c_k - 2·c_(k-1). Every double is the correctly rounded value of its coefficient.
# Usage: /usr/bin/python3 src/tables/gen_faddeeva.py [OUTDIR]   (default: the directory of this script)
import math
import os
import sys
from fractions import Fraction

import mpmath
from mpmath import mp

# The fixed-point arithmetic of the K0 tables (320 fractional bits, ~96 digits; on this grid the series
# terms reach e^(|z|^2) < e^85, so ~37 digits go to cancellation and ~59 remain).
from gen_k0 import ONE, PREC, DIGITS, cadd, cdiv_int, cmul, dbl, fix

SIDE_INV = 4         # cells of side 1/4
NX, NY = 28, 24      # [0, 7) x [0, 6)
NMAX = 18            # coefficient slots per cell
ENX, ENY = 25, 6     # the erf strip [0, 6.25) x [0, 1.5), cells of side 1/4
ENMAX = 20           # coefficient slots per erf cell
NSER = 14            # terms of the erf series: (1/4)^13/(13!·27) < 1e-18

TWO_OVER_SQRT_PI = fix(2 / mp.sqrt(mp.pi))


def exp_neg_square(z2, rho2):
    """exp(-z^2) = sum_k (-z^2)^k/k! in fixed point, from z^2 and |z|^2 = rho2."""
    mz2 = (-z2[0], -z2[1])
    t = (ONE, 0)
    e = (ONE, 0)
    k = 0
    while True:
        k += 1
        t = cdiv_int(cmul(t, mz2), k)
        e = cadd(e, t)
        if k > rho2 and t == (0, 0):
            return e


def w_centre(xnum, ynum, den):
    """w(z) at z = (xnum + i·ynum)/den (den a power of two) as a fixed-point complex pair."""
    z = ((xnum << PREC) // den, (ynum << PREC) // den)
    z2 = cmul(z, z)
    rho2 = (xnum * xnum + ynum * ynum) / (den * den)
    e = exp_neg_square(z2, rho2)
    # F(z) = sum_k (-2)^k·z^(2k+1)/(2k+1)!!: term_k = term_(k-1)·(-2z^2)/(2k + 1)
    t = z
    f = z
    m2z2 = (-2 * z2[0], -2 * z2[1])
    k = 0
    while True:
        k += 1
        t = cdiv_int(cmul(t, m2z2), 2 * k + 1)
        f = cadd(f, t)
        if k > rho2 and t == (0, 0):
            break
    # (2i/sqrt(pi))·F = (2/sqrt(pi))·(-Im F, Re F)
    g = ((-f[1] * TWO_OVER_SQRT_PI) >> PREC, (f[0] * TWO_OVER_SQRT_PI) >> PREC)
    return cadd(e, g)


def taylor(xnum, ynum, den, ncoef):
    """c_0..c_(ncoef-1) of w about z_c from (k+1)·c_(k+1) = -2·z_c·c_k - 2·c_(k-1), c_1 = -2·z_c·c_0 + 2i/sqrt(pi)."""
    zc = ((xnum << PREC) // den, (ynum << PREC) // den)
    m2zc = (-2 * zc[0], -2 * zc[1])
    c0 = w_centre(xnum, ynum, den)
    c = [c0, cadd(cmul(m2zc, c0), (0, TWO_OVER_SQRT_PI))]
    for k in range(1, ncoef - 1):
        num = cadd(cmul(m2zc, c[k]), (-2 * c[k - 1][0], -2 * c[k - 1][1]))
        c.append(cdiv_int(num, k + 1))
    return c


def to_float(a):
    return a / ONE


def cabs(a):
    return abs(complex(to_float(a[0]), to_float(a[1])))


def terms_needed(c, half_side, scale):
    """The smallest n with sum_(k >= n) |c_k|·r^k < 2^-56·scale(|values| at the corners), r the
    half-diagonal."""
    r = half_side * 2 ** 0.5
    corners = []
    for sx in (-1, 1):
        for sy in (-1, 1):
            h = complex(sx * half_side, sy * half_side)
            s = 0j
            for a in reversed(c):
                s = s * h + complex(to_float(a[0]), to_float(a[1]))
            corners.append(abs(s))
    size = scale(corners)
    mags = [cabs(a) * r ** k for k, a in enumerate(c)]
    for n in range(4, len(c)):
        if sum(mags[n:]) < 2.0 ** -56 * size:
            return n
    raise SystemExit('cell needs more than %d terms' % len(c))


def write_table(out, name, nx, ny, side_inv, nmax, coefs, scale):
    """Taylor cells of side 1/side_inv on [0, nx/side_inv) x [0, ny/side_inv): NAME_CELLS, NAME_NMAX,
    NAME_NT (terms per cell) and NAME_C (nmax (re, im) slots per cell); coefs(xnum, ynum, den, n) gives the
    coefficients about a centre, scale(corner values) the size the truncation is measured against."""
    ncells = nx * ny
    rows = []
    counts = []
    for j in range(ny):
        for i in range(nx):
            cs = coefs(2 * i + 1, 2 * j + 1, 2 * side_inv, nmax + 16)
            n = terms_needed(cs, 0.5 / side_inv, scale)
            if n > nmax:
                raise SystemExit('%s cell (%d, %d) needs %d terms' % (name, i, j, n))
            counts.append(n)
            rows.append('    // cell %d: (i, j) = (%d, %d), %d terms' % (i + nx * j, i, j, n))
            cs = cs[:n] + [(0, 0)] * (nmax - n)
            for k in range(0, nmax, 2):
                pair = cs[k:k + 2]
                rows.append('    ' + ' '.join('%s, %s,' % (dbl(a[0]), dbl(a[1])) for a in pair))
    out.append('extern "C" const int %s_CELLS = %d;' % (name, ncells))
    out.append('extern "C" const int %s_NMAX = %d;' % (name, nmax))
    out.append('extern "C" const unsigned char %s_NT[%d] = {' % (name, ncells))
    for j in range(ny):
        out.append('    ' + ' '.join('%d,' % n for n in counts[nx * j:nx * (j + 1)]))
    out.append('};')
    out.append('extern "C" const double %s_C[%d] = {' % (name, ncells * nmax * 2))
    out.extend(rows)
    out.append('};')


def erf_centre(xnum, ynum, den):
    """erf(z) at z = (xnum + i·ynum)/den: (2/sqrt(pi))·sum_n (-1)^n·z^(2n+1)/(n!·(2n+1)) in fixed point."""
    z = ((xnum << PREC) // den, (ynum << PREC) // den)
    z2 = cmul(z, z)
    mz2 = (-z2[0], -z2[1])
    rho2 = (xnum * xnum + ynum * ynum) / (den * den)
    t = z              # z^(2n+1)·(-1)^n/n!
    s = z
    n = 0
    while True:
        n += 1
        t = cdiv_int(cmul(t, mz2), n)
        term = cdiv_int(t, 2 * n + 1)
        s = cadd(s, term)
        if n > rho2 and term == (0, 0):
            break
    return ((s[0] * TWO_OVER_SQRT_PI) >> PREC, (s[1] * TWO_OVER_SQRT_PI) >> PREC)


def erf_taylor(xnum, ynum, den, ncoef):
    """c_0..c_(ncoef-1) of erf about z_c: c_0 = erf(z_c), c_k = (2/sqrt(pi))·g_(k-1)/k with g_j the Taylor
    coefficients of exp(-z^2), (j+1)·g_(j+1) = -2·z_c·g_j - 2·g_(j-1)."""
    zc = ((xnum << PREC) // den, (ynum << PREC) // den)
    m2zc = (-2 * zc[0], -2 * zc[1])
    g0 = exp_neg_square(cmul(zc, zc), (xnum * xnum + ynum * ynum) / (den * den))
    g = [g0, cmul(m2zc, g0)]
    for j in range(1, ncoef - 1):
        num = cadd(cmul(m2zc, g[j]), (-2 * g[j - 1][0], -2 * g[j - 1][1]))
        g.append(cdiv_int(num, j + 1))
    c = [erf_centre(xnum, ynum, den)]
    for kk in range(1, ncoef):
        v = ((g[kk - 1][0] * TWO_OVER_SQRT_PI) >> PREC, (g[kk - 1][1] * TWO_OVER_SQRT_PI) >> PREC)
        c.append(cdiv_int(v, kk))
    return c


def taylor_table(out):
    write_table(out, 'FADW', NX, NY, SIDE_INV, NMAX, taylor, min)


def erf_strip_table(out):
    # Absolute accuracy: the truncation is measured against 1 (|erf| >= 1 on most of the strip, and its
    # users need erf to 2^-56 absolute).
    write_table(out, 'ERFS', ENX, ENY, SIDE_INV, ENMAX, erf_taylor, lambda corners: 1.0)


def erf_series(out):
    vals = []
    for k in range(NSER):
        # Correctly rounded: the exact rational times a 320-bit 2/sqrt(pi), rounded once.
        r = Fraction((-1) ** k, math.factorial(k) * (2 * k + 1))
        v = Fraction(TWO_OVER_SQRT_PI, ONE) * r
        vals.append(repr(float(v)))
    out.append('extern "C" const double ERF_SER[%d] = {' % NSER)
    for k in range(0, NSER, 4):
        out.append('    ' + ' '.join(v + ',' for v in vals[k:k + 4]))
    out.append('};')


def main():
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    out = [
        '// Generated by src/tables/gen_faddeeva.py (fixed point, %d digits); do not edit.' % DIGITS,
        '// /usr/bin/python3 src/tables/gen_faddeeva.py src/tables',
        '// FADW_C: Taylor coefficients c_k = w^(k)(z_c)/k! of the Faddeeva function w(z) = exp(-z^2)·erfc(-i·z)',
        '// about the centres z_c of the cells of side 1/4 on [0, 7) x [0, 6), cell i + 28·j, FADW_NMAX slots',
        '// per cell, coefficients ascending as (re, im), FADW_NT[cell] of them used (the rest zero); ERF_SER:',
        '// erf(z) = z·sum_k ERF_SER[k]·z^(2k); ERFS_C: Taylor coefficients of erf on the strip [0, 6.25) x [0, 1.5),',
        '// cells of side 1/4, cell i + 25·j. Every value correctly rounded; the truncation of each cell is below',
        '// 2^-56 of |w| (FADW) or 2^-56 absolute (ERFS) (accuracy measured in test_special_faddeeva.cpp).',
        '#include "tables/tables.h"',
        '',
    ]
    erf_series(out)
    out.append('')
    taylor_table(out)
    out.append('')
    erf_strip_table(out)
    path = os.path.join(outdir, 'faddeeva_tables.cpp')
    with open(path, 'w', newline='\n') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    if len(sys.argv) > 1 and sys.argv[1] == '--check':
        # w(z_c) of a few cells against mpmath's own erfc (not part of generation); the whole table is
        # checked through urq_faddw against mpmath and libcerf in tests/engine/test_special_faddeeva.cpp.
        worst = 0
        for (xn, yn) in [(1, 1), (27, 1), (1, 23), (27, 23), (13, 11), (5, 17), (21, 3)]:
            got = w_centre(xn, yn, 4)
            with mp.workdps(60):
                zc = mp.mpc(mp.mpf(xn) / 4, mp.mpf(yn) / 4)
                ref = mp.exp(-zc * zc) * mp.erfc(-1j * zc)
                g = mp.mpc(mp.mpf(got[0]) / ONE, mp.mpf(got[1]) / ONE)
                worst = max(worst, abs(g - ref) / abs(ref))
        print('largest relative difference from mpmath.erfc:', mpmath.nstr(worst, 3))
        sys.exit(0 if worst < 1e-50 else 1)
    main()
