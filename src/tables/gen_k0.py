#!/usr/bin/python3
# Writes k0_tables.cpp: the coefficient tables of K0x(z) = e^z·K0(z) (src/special/k0.cpp).
#  K0A  the asymptotic series coefficients a_k = a_(k-1)·(-(2k-1)^2)/(8k), exact rationals rounded once;
#  K0F  Taylor coefficients c_k = K0^(k)(z_c)/k! about the centres of the 16 x 16 cells of side 1/8 on [0, 2)^2;
#  K0C  the same for the 100 x 100 cells of side 1/4 on [0, 25)^2.
# K0(z_c) and K0'(z_c) come from the ascending series of K0, summed in 320-bit fixed point (the series loses
# at most ~26 digits to cancellation on this grid, leaving ~70), and the higher coefficients from the
# differential equation z·y'' + y' - z·y = 0. Every double is the correctly rounded value of its coefficient.
#  ATAN_GRID  atan(j/32) and pi/2 - atan(j/32), j = 0..32, each as a double-double (hi + lo), for arg z in
#             the ascending series of K0 (internal, declared in tables.h).
# Usage: /usr/bin/python3 src/tables/gen_k0.py [OUTDIR]   (default: the directory of this script)
import os
import sys
from fractions import Fraction

import mpmath
from mpmath import mp

PREC = 320           # fractional bits of the fixed-point arithmetic
DIGITS = 96          # PREC bits in decimal digits, as named in the file header
ONE = 1 << PREC

mp.prec = PREC + 64


def fix(x):
    """An mpmath real as a fixed-point integer (nearest)."""
    return int(mp.nint(x * mp.mpf(2) ** PREC))


def cmul(a, b):
    return ((a[0] * b[0] - a[1] * b[1]) >> PREC, (a[0] * b[1] + a[1] * b[0]) >> PREC)


def cadd(a, b):
    return (a[0] + b[0], a[1] + b[1])


def cdiv_int(a, m):
    # Division by a positive integer, rounding towards zero so that both signs round alike.
    def d(v):
        return v // m if v >= 0 else -((-v) // m)
    return (d(a[0]), d(a[1]))


def creal_mul(a, r):
    return ((a[0] * r) >> PREC, (a[1] * r) >> PREC)


EULER = fix(mp.euler)


def k0_k0prime(xnum, ynum, den):
    """K0 and K0' at z = (xnum + i·ynum)/den (den a power of two) as fixed-point complex pairs.

    K0(z) = sum_k H_k·t_k - (log(z/2) + gamma)·sum_k t_k with t_k = (z^2/4)^k/(k!)^2, and, since
    t_k' = 2k·t_k/z, K0'(z) = (1/z)·(2·sum_k k·H_k·t_k - 2·(log(z/2) + gamma)·sum_k k·t_k - sum_k t_k).
    """
    z = ((xnum << PREC) // den, (ynum << PREC) // den)
    q = cmul(z, z)
    q = (q[0] >> 2, q[1] >> 2)
    t = (ONE, 0)
    s_i = (ONE, 0)
    s_h = (0, 0)
    s_k = (0, 0)
    s_kh = (0, 0)
    h = 0
    k = 0
    rho2 = (xnum * xnum + ynum * ynum) / (den * den)
    while True:
        k += 1
        t = cdiv_int(cmul(t, q), k * k)
        h += ONE // k
        s_i = cadd(s_i, t)
        s_h = cadd(s_h, creal_mul(t, h))
        s_k = cadd(s_k, (t[0] * k, t[1] * k))
        s_kh = cadd(s_kh, creal_mul((t[0] * k, t[1] * k), h))
        if k * k > rho2 and abs(t[0]) + abs(t[1]) == 0:
            break
    lz = mp.log(mp.mpc(mp.mpf(xnum) / (2 * den), mp.mpf(ynum) / (2 * den)))
    lg = (fix(lz.real) + EULER, fix(lz.imag))
    k0 = cadd(s_h, neg(cmul(lg, s_i)))
    br = cadd(cadd((2 * s_kh[0], 2 * s_kh[1]), neg(cmul(lg, (2 * s_k[0], 2 * s_k[1])))), neg(s_i))
    return k0, cmul(br, recip(z))


def neg(a):
    return (-a[0], -a[1])


def recip(z):
    n = z[0] * z[0] + z[1] * z[1]
    return ((z[0] << (2 * PREC)) // n, -((z[1] << (2 * PREC)) // n))


def taylor(xnum, ynum, den, ncoef):
    """c_0..c_(ncoef-1) of K0 about z_c from z_c·(k+1)(k+2)·c_(k+2) = z_c·c_k + c_(k-1) - (k+1)^2·c_(k+1)."""
    zc = ((xnum << PREC) // den, (ynum << PREC) // den)
    rz = recip(zc)
    c0, c1 = k0_k0prime(xnum, ynum, den)
    c = [c0, c1]
    prev = (0, 0)
    for k in range(ncoef - 2):
        num = cadd(cadd(cmul(zc, c[k]), prev), neg((c[k + 1][0] * (k + 1) ** 2, c[k + 1][1] * (k + 1) ** 2)))
        c.append(cdiv_int(cmul(num, rz), (k + 1) * (k + 2)))
        prev = c[k]
    return c[:ncoef]


def dbl(v):
    # int / int is correctly rounded in CPython.
    return repr(v / ONE)


def table(name, side_inv, cells_per_row, ncoef, out):
    # Centre of cell (i, j): ((2i + 1)/(2·side_inv), (2j + 1)/(2·side_inv)).
    ncells = cells_per_row * cells_per_row
    out.append('extern "C" const int %s_CELLS = %d;' % (name, ncells))
    out.append('extern "C" const int %s_N = %d;' % (name, ncoef))
    out.append('extern "C" const double %s[%d] = {' % (name, ncells * ncoef * 2))
    for j in range(cells_per_row):
        for i in range(cells_per_row):
            cs = taylor(2 * i + 1, 2 * j + 1, 2 * side_inv, ncoef)
            out.append('    // cell %d: (i, j) = (%d, %d)' % (i + cells_per_row * j, i, j))
            for k in range(0, ncoef, 2):
                pair = cs[k:k + 2]
                out.append('    ' + ' '.join('%s, %s,' % (dbl(a[0]), dbl(a[1])) for a in pair))
    out.append('};')


def asymptotic(out):
    a = [Fraction(1)]
    for k in range(1, 21):
        a.append(a[-1] * Fraction(-(2 * k - 1) ** 2, 8 * k))
    vals = [repr(float(x)) for x in a] + ['0.0'] * 3
    out.append('extern "C" const double K0A[24] = {')
    for k in range(0, 24, 4):
        out.append('    ' + ' '.join(v + ',' for v in vals[k:k + 4]))
    out.append('};')


def atan_grid(out):
    # Per j: hi, lo of atan(j/32), then hi, lo of pi/2 - atan(j/32); hi is the correctly rounded value and
    # lo the correctly rounded rest.
    with mp.workprec(256):
        out.append('extern "C" const double ATAN_GRID[132] = {')
        for j in range(33):
            a = mp.atan(mp.mpf(j) / 32)
            vals = []
            for v in (a, mp.pi / 2 - a):
                hi = float(v)
                vals += [repr(hi), repr(float(v - hi))]
            out.append('    ' + ' '.join(v + ',' for v in vals) + '  // j = %d' % j)
        out.append('};')


def main():
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    out = [
        '// Generated by src/tables/gen_k0.py (mpmath, %d digits); do not edit.' % DIGITS,
        '// /usr/bin/python3 src/tables/gen_k0.py src/tables',
        '// K0A: asymptotic coefficients of K0; K0F, K0C: Taylor coefficients c_k = K0^(k)(z_c)/k! of the',
        '// unscaled K0 about the cell centres z_c (side 1/8 on [0, 2)^2, side 1/4 on [0, 25)^2), cell',
        '// i + (cells per row)·j, coefficients ascending as (re, im); every value correctly rounded. The sums',
        '// reproduce K0 to 1.3 ulp (K0F, 15 terms) and 1.1 ulp (K0C, 13 terms), except 50 ulp at the K0C cell',
        '// corners next to rho = 2 (measured against mpmath in tests/engine/test_special_k0.cpp).',
        '// ATAN_GRID: atan(j/32) and pi/2 - atan(j/32), j = 0..32, as double-doubles (hi, lo, cohi, colo).',
        '#include "tables/tables.h"',
        '',
    ]
    asymptotic(out)
    out.append('')
    table('K0F', 8, 16, 15, out)
    out.append('')
    table('K0C', 4, 100, 13, out)
    out.append('')
    atan_grid(out)
    path = os.path.join(outdir, 'k0_tables.cpp')
    with open(path, 'w', newline='\n') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    if len(sys.argv) > 1 and sys.argv[1] == '--check':
        # K0(z_c) and K0'(z_c) = -K1(z_c) of a few cells against mpmath's own Bessel functions (slow; not
        # part of generation). The higher coefficients follow from the differential equation, and the
        # whole tables are checked through K0x against mpmath in tests/engine/test_special_k0.cpp.
        worst = 0
        for (xn, yn, den) in [(1, 1, 16), (15, 3, 16), (31, 31, 16), (17, 1, 8), (1, 199, 8), (199, 199, 8),
                              (101, 57, 8), (199, 1, 8)]:
            c0, c1 = k0_k0prime(xn, yn, den)
            with mp.workdps(50):
                zc = mp.mpc(mp.mpf(xn) / den, mp.mpf(yn) / den)
                for got, ref in ((c0, mpmath.besselk(0, zc)), (c1, -mpmath.besselk(1, zc))):
                    g = mp.mpc(mp.mpf(got[0]) / ONE, mp.mpf(got[1]) / ONE)
                    worst = max(worst, abs(g - ref) / abs(ref))
        print('largest relative difference from mpmath.besselk:', mpmath.nstr(worst, 3))
        sys.exit(0 if worst < 1e-45 else 1)
    main()
