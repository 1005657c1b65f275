#!/usr/bin/env python3
"""Arbitrary-precision values of the law of S = A/sqrt(B), zero start, no deterministic terms, c0 = 0.

Writes tests/engine/reference/tail_reference_dk.h: F(x) = P(S <= x), 1 - F(x) and the density f(x) of case
DK at c in {0, -5, -20}, from the bulk out to tail masses near 1e-300, each to 17 significant digits.

Run from anywhere (python3 with mpmath only; about 20 minutes on 6 processes):

    python3 tests/engine/reference/gen_tail_reference.py            # writes the table
    python3 tests/engine/reference/gen_tail_reference.py --check    # the self-checks below, on the table

The output is deterministic: regenerating reproduces the table byte for byte.

Method.  With J(0) = 0 and no deterministic terms, Ito's formula gives A = (J(1)^2 - 1)/2 exactly, so
S <= x is the event J(1)^2 <= s with s = 1 + 2x*sqrt(B).  The joint transform
E[exp(u*A + t*B)] = exp(-(u + c)/2) * (cosh mu - (c + u)*sinh(mu)/mu)^(-1/2), mu = sqrt(c^2 - 2t), says that
under the measure tilted by exp(t*B) the end point J(1) is centred Gaussian with variance 1/q,
q = mu*coth(mu) - c, and E[exp(t*B)] = exp(-c/2) * (sinh(mu)/mu)^(-1/2) * q^(-1/2).  Hence, in closed form,

    E[exp(tB); J(1)^2 <= s] = exp(-c/2) (sinh mu/mu)^(-1/2) sqrt(s/2) E(s q/2),  E(z) = erf(sqrt z)/sqrt z,
    E[exp(tB); J(1)^2 >  s] = exp(-c/2) (sinh mu/mu)^(-1/2) erfc(sqrt(s q/2)) / sqrt(q),
    d/ds of the first        = exp(-c/2) (sinh mu/mu)^(-1/2) exp(-s q/2) / sqrt(2 pi s),

each analytic in t to the left of the law's singularities on the real axis (E is entire, so the first has no
branch in q at all).  One Bromwich integral in t turns each into a joint density in b = B, and one integral
over b of that density at s = 1 + 2x*sqrt(b) gives F(x), 1 - F(x) or f(x) as an integral of positive terms:
the tail masses are never differences.

The Bromwich integral runs along the parabola t = t_v + (beta^2 - 2i*a*beta)/2 through the real saddle
point t_v of exp(-t b) times the transform (a convex function of real t: its minimum is the saddle of the
complex integrand), so the integrand keeps one sign near the vertex and the value is carried with no
cancellation however small it is.  Far out the parabola has Re t ~ beta^2/2 and the factor exp(-t b) decays
like a Gaussian in beta.  The outer integral in b is a composite Gauss-Legendre rule over the range where
its integrand is within 10^-(dps+10) of its peak (found by a coarse scan); below x = 0 it is written in
rho = sqrt(s), which removes the square-root end point at s = 0.

The upper tail mass P(J(1)^2 > s, B in db) carries erfc(sqrt(s q/2)) / sqrt(q), whose transform has its
branch point at t_* (q = 0), not at the zero of sinh mu/mu.  For large s (large x and B) the saddle point
comes within about 1/s of t_*, and the parabola through it, a = sqrt(2 (t_* - t_v)), bends right of t_*
within |Im t| ~ 1/s: there Re(s q) < 0, erfc grows like exp(-s q/2) ~ exp(s |q'| (beta^2 - a^2)/4)
faster than exp(-t b) decays, and the integral does not settle within 400 panels.  Such an inner integral
is done again on the parabola with the same vertex and a = 1/sqrt(2 (t_* - t_v)), which stays left of
Re t = t_* up to |Im t| = 1, beyond the region where q is near 0 and s q turns over.  (Where the first contour settles, as everywhere in the
lower tail and the density, it is the one used: the values are those of the plain saddle-point contour.)
A point whose outer range is not covered is still refused (said on stderr) and left out.

Checks (--check, on the written table; about 10 minutes on 6 processes): 13 points of the tails (two of
them on the wide parabola of the upper tail), the bulk and a density again on a second contour (vertex one
Gaussian width off the saddle, a 3/4 as wide), every second of them again at 50 digits with 4/3 of the
nodes; and F + (1 - F) = 1 where both tail masses are computed by their own integrals; F(0) against its
closed form (below).
"""
import argparse
import os
import sys
from multiprocessing import Pool

import mpmath as mp

DPS = 40           # working precision of the table (17 digits are written)
DPS_CHECK = 50     # the second working precision of --check
NPAN = 6           # outer panels over the range that matters
NGL = 24           # Gauss-Legendre nodes per panel (inner and outer)
TURN, SPAN = 3, 10   # panel limits of the inner integral: phase turn (radians) and log-modulus range

C_VALUES = (0, -5, -20)
# The outer integrals stop at sqrt(B) = 80 (B = 6400); a scan that finds its integrand still non-negligible
# there refuses the point.
RMAX = 80
# Below B = 1e-5 the law of B holds less than exp(-1/(8B)) ~ 1e-5000 (the small-ball rate of int J^2):
# nothing the table holds; such b are skipped.
BMIN = mp.mpf('1e-5')


# The points: the same x for every c, from x = -40 (tail masses near 1e-300 and below) to x = 40. The
# law sits near -sqrt(-c/2) with a spread of order 1; MEDIAN decides which tail mass is the nearer one
# (computed by its own integral), and points within 1.5 of it get both (their sum is checked against 1).
X_VALUES = (-40, -37, -30, -20, -15, -10, -7, -5, -4, -3, -2, -1, 0, 1, 2, 3, 5, 7, 10, 15, 20, 30, 40)
# Fewer points away from c = 0.
X_SPARSE = (-40, -30, -20, -10, -5, -3, -2, -1, 0, 1, 2, 3, 5, 10, 20, 40)
MEDIAN = {0: -0.5, -5: -1.7, -20: -3.2}
# On both sides of the tail mass 1e-6 at c = 0 (lower tail near x = -4.8898, upper near 4.5455).
X_SWITCH = {0: (-4.9, -4.88, 4.53, 4.56)}
# Densities at a few points of each c (the same integrals with d/ds of the transform).
X_DENSITY = (-20, -3, 1, 10)


# --------------------------------------------------------------------------------------------------------
# The transform pieces along a contour.

def _pieces(t, c):
    """(log(sinh mu/mu), q = mu coth mu - c) at complex t, with the branch continued from the real axis.

    log(sinh mu/mu) = mu - log(2 mu) + log(1 - exp(-2 mu)) with the principal root (Re mu >= 0) is analytic
    off the real segment t > c^2/2 and continuous across it up to the first zero of sinh mu/mu, so it is the
    branch that is real on the real axis; near mu = 0 the principal logarithm of the series-exact ratio is."""
    w = c * c - 2 * t
    mu = mp.sqrt(w)
    if abs(mu) < 1:
        if w == 0:
            return mp.mpf(0), mp.mpf(1) - c
        sh = mp.sinh(mu) / mu
        return mp.log(sh), mu * mp.cosh(mu) / mp.sinh(mu) - c
    # exp(-2 mu) below the working precision is dropped (forming it would only cost time and memory).
    e2 = mp.exp(-2 * mu) if mp.re(mu) < 2 * mp.mp.prec else mp.mpf(0)
    lsh = mu - mp.log(2 * mu) + mp.log(1 - e2)
    return lsh, mu * (1 + e2) / (1 - e2) - c


def _E(z):
    """erf(sqrt z)/sqrt z, entire in z (any branch of the root gives the same value)."""
    if abs(z) < mp.mpf(10) ** (-mp.mp.dps // 2):
        return 2 / mp.sqrt(mp.pi) * (1 - z / 3)
    r = mp.sqrt(z)
    return mp.erf(r) / r


def _transform(t, c, s, which):
    """E[exp(tB); J(1)^2 <= s] ('lo'), E[exp(tB); J(1)^2 > s] ('up') or d/ds of the first ('den')."""
    lsh, q = _pieces(t, c)
    pre = mp.exp(-c / mp.mpf(2) - lsh / 2)
    if which == 'lo':
        return pre * mp.sqrt(s / 2) * _E(s * q / 2)
    if which == 'den':
        return pre * mp.exp(-s * q / 2) / mp.sqrt(2 * mp.pi * s)
    # The root of q is the principal one: q stays off the negative real axis on the contours used (arg q
    # tends to pi/2 far out); the guard below refuses a contour where it would not.
    if abs(mp.arg(q)) > 3.0:
        raise ArithmeticError('q near the negative real axis at t = %s' % mp.nstr(t, 8))
    if s <= 0:
        return pre / mp.sqrt(q)
    return pre * mp.erfc(mp.sqrt(s * q / 2)) / mp.sqrt(q)


def _tstar(c):
    """First zero of cosh mu - c sinh(mu)/mu on the real t axis (mu = i k, c <= 0: k in (0, pi))."""
    f = lambda k: mp.cos(k) - c * mp.sin(k) / k
    k = mp.findroot(f, (mp.mpf('1e-6'), mp.pi - mp.mpf('1e-9')), solver='anderson')
    return (c * c + k * k) / 2


# --------------------------------------------------------------------------------------------------------
# Inner integral: the joint density in b by a Bromwich integral through the saddle point.

_GL = {}


def _gl(n):
    """Gauss-Legendre nodes and weights on [0, 1] at the current precision."""
    key = (n, mp.mp.prec)
    if key not in _GL:
        xs, ws = [], []
        for k in range(1, n + 1):
            x = mp.cos(mp.pi * (k - mp.mpf(1) / 4) / (n + mp.mpf(1) / 2))
            for _ in range(100):
                p0, p1 = mp.mpf(1), x
                for j in range(2, n + 1):
                    p0, p1 = p1, ((2 * j - 1) * x * p1 - (j - 1) * p0) / j
                dp = n * (x * p1 - p0) / (x * x - 1)
                dx = p1 / dp
                x -= dx
                if abs(dx) < mp.mpf(2) ** (-mp.mp.prec - 8):
                    break
            xs.append((1 - x) / 2)
            ws.append(1 / ((1 - x * x) * dp * dp))
        _GL[key] = (xs, ws)
    return _GL[key]


def _saddle(b, c, s, which, tsing):
    """Real saddle t_v < tsing of log(exp(-t b) * transform) and its second derivative there.

    The function is convex in real t; with t = tsing - exp(y) it is unimodal in y, found by golden section
    at low precision (the contour only needs to pass near the saddle)."""
    with mp.workdps(20):
        def phi(y):
            t = tsing - mp.exp(y)
            v = _transform(mp.mpc(t, 0), c, s, which)
            return -t * b + mp.log(mp.re(v))
        lo, hi = mp.mpf(-30), mp.mpf(50)
        g = (mp.sqrt(5) - 1) / 2
        y1, y2 = hi - g * (hi - lo), lo + g * (hi - lo)
        f1, f2 = phi(y1), phi(y2)
        while hi - lo > mp.mpf('1e-3'):
            if f1 < f2:
                hi, y2, f2 = y2, y1, f1
                y1 = hi - g * (hi - lo)
                f1 = phi(y1)
            else:
                lo, y1, f1 = y1, y2, f2
                y2 = lo + g * (hi - lo)
                f2 = phi(y2)
        y = (lo + hi) / 2
        h = mp.mpf('1e-3')
        d2y = (phi(y + h) - 2 * phi(y) + phi(y - h)) / (h * h)
        tv = tsing - mp.exp(y)
        d2t = max(d2y, mp.mpf('1e-30')) / mp.exp(2 * y)  # d(phi)/dy = 0 there, so phi_tt = phi_yy / t_y^2
        return tv, d2t


def _inner(b, c, s, which, tsing, n, shifted):
    """(1/2 pi i) * the Bromwich integral of exp(-t b) * transform: the joint density of B at b."""
    if b < BMIN:
        return mp.mpf(0)
    try:
        return _inner_on(b, c, s, which, tsing, n, shifted, False)
    except ArithmeticError:
        if which != 'up':
            raise
    # The upper tail mass where the parabola through the saddle is no path of descent (large s, the saddle
    # near t_*): the same vertex on a wider parabola.
    return _inner_on(b, c, s, which, tsing, n, shifted, True)


def _inner_on(b, c, s, which, tsing, n, shifted, wide):
    """The Bromwich integral on the parabola through the saddle; wide: the parabola of the upper tail far
    out, as wide at the vertex as it is narrow on the plain one (a -> 1/a)."""
    tv, d2 = _saddle(b, c, s, which, tsing)
    width_t = 1 / mp.sqrt(d2)
    if shifted:
        tv -= width_t  # one Gaussian width off the saddle (the integrand grows by about e^(1/2) there)
    # The parabola meets the singular point tsing of the integrand at beta = i a +- sqrt(2 (tsing - tv) - a^2):
    # with a^2 = 2 (tsing - tv) it stays a distance a from the real beta axis, the most any a allows, and
    # it follows the path of steepest descent through the saddle when that lies far to the left (there
    # a^2 ~ c^2 - 2 tv).  Panels are at most a/2 wide, so that 24 nodes converge geometrically.
    a = mp.sqrt(2 * (tsing - tv))
    if wide:
        a = max(a, 1 / a)  # Re t = t_* at |Im t| = a sqrt(2 (t_* - t_v)) = 1 when a^2 = 1/(2 (t_* - t_v))
    if shifted:
        a *= mp.mpf('0.75')
    tv = mp.mpf(tv)
    # Panels start at the Gaussian width of the integrand in beta at the vertex (Im t = -a beta) and follow
    # its shape: a panel over which the phase turned by more than 1 radian or the modulus changed by more
    # than a factor e^2 halves the next one (and is done again), one with less than a quarter of both lets
    # the next grow by half.
    hmax = a / 2
    h = min(width_t / a, hmax)
    xs, ws = _gl(n)
    total = mp.mpf(0)
    quiet = 0
    k = 0
    beta0 = mp.mpf(0)
    eps = mp.mpf(10) ** (-mp.mp.dps - 3)
    while quiet < 2:
        part = mp.mpf(0)
        turn = 0
        prev = None
        lmin = lmax = None
        for x, wt in zip(xs, ws):
            beta = beta0 + x * h
            t = mp.mpc(tv + beta * beta / 2, -a * beta)
            f = mp.exp(-t * b) * _transform(t, c, s, which) * mp.mpc(beta, -a)
            if prev is not None:
                turn += abs(mp.arg(f / prev))
            prev = f
            lf = mp.log(abs(f))
            lmin = lf if lmin is None else min(lmin, lf)
            lmax = lf if lmax is None else max(lmax, lf)
            part += wt * mp.im(f)
        if turn > TURN or lmax - lmin > SPAN:
            h /= 2
            k += 1
            continue
        part *= -h / mp.pi
        total += part
        beta0 += h
        quiet = quiet + 1 if abs(part) <= eps * abs(total) else 0
        if turn < TURN / 3 and lmax - lmin < SPAN / 3:
            h = min(h * mp.mpf('1.5'), hmax)
        k += 1
        if k > 400:
            raise ArithmeticError('inner integral did not settle at b = %s' % mp.nstr(b, 8))
    return total


# --------------------------------------------------------------------------------------------------------
# Outer integral over b.

def _outer_piece(fun, lo, hi, n, npan, digits, open_end=True):
    """Composite Gauss-Legendre over the part of [lo, hi] where fun is within 10^-digits of its peak.

    A coarse scan at low precision finds that part; panels then cover it (with one scan step of margin)."""
    m = 48
    with mp.workdps(18):
        grid = [lo + (hi - lo) * (j + mp.mpf(1) / 2) / m for j in range(m)]
        logs = []
        for y in grid:
            v = fun(y, 8, True)
            logs.append(mp.log(abs(v)) if v != 0 else mp.ninf)
    top = max(logs)
    cut = top - digits * mp.log(10)
    keep = [j for j in range(m) if logs[j] > cut]
    if open_end and keep[-1] == m - 1:
        raise ArithmeticError('the outer integrand is not negligible at the end of its range')
    a = lo + (hi - lo) * max(keep[0] - 1, 0) / m
    b = lo + (hi - lo) * min(keep[-1] + 2, m) / m
    xs, ws = _gl(n)
    total = mp.mpf(0)
    step = (b - a) / npan
    for p in range(npan):
        for x, wt in zip(xs, ws):
            total += wt * step * fun(a + (p + x) * step, n, False)
    return total


def value(c, x, which, dps=DPS, n=NGL, shifted=False, npan=NPAN):
    """F(x) ('lo'), 1 - F(x) ('up') or f(x) ('den') for case DK at c."""
    with mp.workdps(dps):
        c = mp.mpf(c)
        x = mp.mpf(x)
        kind = 'lo' if which == 'den' else which
        tsing = (c * c + mp.pi ** 2) / 2 if kind == 'lo' else _tstar(c)
        tr = 'den' if which == 'den' else which
        digits = dps + 10
        total = mp.mpf(0)
        if x < 0:
            rmax = -1 / (2 * x)

            # r = rmax (1 - rho^2), s = rho^2: the end point s = 0 becomes regular.
            def fr(rho, nn, coarse):
                r = rmax * (1 - rho * rho)
                jac = 2 * r * 2 * rmax * rho * (2 * r if which == 'den' else 1)
                return jac * _inner(r * r, c, rho * rho, tr, tsing, nn, shifted and not coarse)
            total += _outer_piece(fr, mp.mpf(0), mp.mpf(1), n, npan, digits, False)
            if which == 'up':
                # Beyond r = rmax, s < 0 and the event holds whatever J(1): the law of B itself.
                def fb(y, nn, coarse):
                    r = rmax * mp.exp(y)
                    return 2 * r * r * _inner(r * r, c, mp.mpf(-1), 'up', tsing, nn, shifted and not coarse)
                total += _outer_piece(fb, mp.mpf(0), mp.log(RMAX / rmax), n, npan, digits)
        else:
            def fy(y, nn, coarse):
                r = mp.exp(y)
                s = 1 + 2 * x * r
                return 2 * r * r * (2 * r if which == 'den' else 1) * _inner(
                    r * r, c, s, tr, tsing, nn, shifted and not coarse)
            total += _outer_piece(fy, mp.log(BMIN) / 2, mp.log(RMAX), n, npan, digits)
        return total


# --------------------------------------------------------------------------------------------------------

def _job(args):
    c, x, which, mode = args
    try:
        return _job1(c, x, which, mode)
    except ArithmeticError as e:  # a point the method refuses is left out of the table, and said so
        sys.stderr.write('c %g x %g %s %s: %s\n' % (c, x, which, mode, e))
        return None


def _job_keyed(args):
    return args[:3], _job(args)


def _job1(c, x, which, mode):
    if mode == 'main':
        v = value(c, x, which)
    elif mode == 'prec':
        v = value(c, x, which, dps=DPS_CHECK, n=NGL * 4 // 3, npan=NPAN * 4 // 3)
    else:
        v = value(c, x, which, shifted=True)
    return v


def _xs(c):
    return sorted((X_VALUES if c == 0 else X_SPARSE) + X_SWITCH.get(c, ()))


def _jobs():
    jobs = []
    for c in C_VALUES:
        for x in _xs(c):
            near = 'lo' if x < MEDIAN[c] else 'up'
            jobs.append((c, x, near))
            if abs(x - MEDIAN[c]) <= 1.5:
                jobs.append((c, x, 'up' if near == 'lo' else 'lo'))
            if x in X_DENSITY:
                jobs.append((c, x, 'den'))
    return jobs


def _fmt(v):
    """A double to 17 significant digits (repr of the nearest double: round-trips, deterministic)."""
    if v == mp.ninf:
        return '-INFINITY'
    return repr(float(v))


def write_table(path, jobs, vals):
    with mp.workdps(DPS):
        got = {j: v for j, v in zip(jobs, vals) if v is not None}
        rows = []
        for c in C_VALUES:
            for x in _xs(c):
                lo, up, den = got.get((c, x, 'lo')), got.get((c, x, 'up')), got.get((c, x, 'den'))
                # The nearer tail mass comes from its own integral; the other is 1 minus it (exact to the
                # working precision, since the nearer mass is below 1/2).
                near = 'lo' if x < MEDIAN[c] else 'up'
                if (lo if near == 'lo' else up) is None:
                    continue
                if near == 'lo':
                    lnF = mp.log(lo)
                    lnQ = mp.log(up) if up is not None else mp.log1p(-lo)
                else:
                    lnQ = mp.log(up)
                    lnF = mp.log(lo) if lo is not None else mp.log1p(-up)
                lnf = mp.log(den) if den is not None else None
                rows.append('    {%s, %s, %s, %s, %s, %d},' % (
                    _fmt(c), _fmt(x), _fmt(lnF), _fmt(lnQ), _fmt(lnf) if lnf is not None else '0.0',
                    1 if lnf is not None else 0))
    text = '\n'.join([
        '// Generated by tests/engine/reference/gen_tail_reference.py (mpmath, %d digits); do not edit.' % DPS,
        '// python3 tests/engine/reference/gen_tail_reference.py',
        '// Case DK (model 1, zero start, c0 = 0): log F(x), log(1 - F(x)) and, where has_density, log f(x).',
        '#pragma once',
        '',
        'struct TailReferenceRow {',
        '    double c, x;',
        '    double log_F, log_Q;  // log P(S <= x), log P(S > x)',
        '    double log_f;         // log of the density (has_density)',
        '    int has_density;',
        '};',
        '',
        'static const TailReferenceRow kTailReferenceDK[] = {',
    ] + rows + ['};', ''])
    with open(path, 'w') as fh:
        fh.write(text)


# The points of --check: both tails and the bulk of every c, a density, and the two sides of the tail
# path's threshold at c = 0.
CHECK_JOBS = ((0, -37, 'lo'), (0, -10, 'lo'), (0, -4.9, 'lo'), (0, -3, 'lo'), (0, 1, 'lo'), (0, 3, 'up'),
              (0, -3, 'den'), (-5, -30, 'lo'), (-5, -2, 'lo'), (-20, -40, 'lo'), (-20, -3, 'lo'), (0, 10, 'up'),
              (-5, 3, 'up'))


# The exact 1 % and 5 % quantiles of DK at c = 0 as published (to about 1e-6).
PUBLISHED = ((-2.565804, 0.01), (-1.940873, 0.05))


def _check_jobs():
    return list(CHECK_JOBS)


def _read_table(path):
    rows = {}
    for line in open(path):
        line = line.strip()
        if line.startswith('{') and line.endswith('},'):
            f = [v.strip() for v in line[1:-2].split(',')]
            c, x = float(f[0]), float(f[1])
            rows[(c, x)] = (mp.mpf(f[2]), mp.mpf(f[3]), mp.mpf(f[4]) if int(f[5]) else None)
    return rows


def check(path, workers):
    """Recomputes a subset of the table on the second contour (every point) and at 50 digits with 4/3 of
    the nodes (every second point), and prints the differences of the logarithms (relative differences
    of the values; the table's doubles resolve about 1e-16 of them)."""
    mp.mp.dps = DPS
    rows = _read_table(path)
    jobs = _check_jobs()
    sub = jobs[::2]
    quant = [(0, q, 'lo', 'main') for q, _ in PUBLISHED]
    with Pool(workers) as pool:
        out = pool.map(_job, [j + ('shift',) for j in jobs] + [j + ('prec',) for j in sub] + quant, chunksize=1)
    shift, prec = out[:len(jobs)], dict(zip(sub, out[len(jobs):len(jobs) + len(sub)]))
    for (q, p), v in zip(PUBLISHED, out[len(jobs) + len(sub):]):
        print('c 0: F(%s) = %s (published quantile of %s)' % (q, mp.nstr(v, 12), p))
    worst = 0
    print('c x kind log(value) | difference of log(value) from the table: second contour, 50 digits')
    for j, v in zip(jobs, shift):
        lnF, lnQ, lnf = rows[(float(j[0]), float(j[1]))]
        ref = {'lo': lnF, 'up': lnQ, 'den': lnf}[j[2]]
        d1 = abs(mp.log(v) - ref) if v is not None else mp.inf
        d2 = abs(mp.log(prec[j]) - ref) if prec.get(j) is not None else None
        worst = max(worst, d1, d2 or 0)
        print('%g %g %s %s | %.1e %s' % (j[0], j[1], j[2], mp.nstr(ref, 17), d1,
                                         '%.1e' % d2 if d2 is not None else '-'))
    print('worst difference: %.1e' % worst)
    # At x = 0 the event is J(1)^2 <= 1 with J(1) ~ N(0, (exp(2c) - 1)/(2c)): F(0) = erf(1/sqrt(2v)).
    with mp.workdps(DPS):
        for c in C_VALUES:
            v = (mp.exp(2 * c) - 1) / (2 * c) if c else mp.mpf(1)
            lnF, lnQ, _ = rows[(float(c), 0.0)]
            print('c %g x 0: closed form, log F %.1e, log(1 - F) %.1e' % (
                c, abs(lnF - mp.log(mp.erf(1 / mp.sqrt(2 * v)))), abs(lnQ - mp.log(mp.erfc(1 / mp.sqrt(2 * v))))))
    # Where both tail masses come from their own integrals (the bulk), their sum is 1.
    for (c, x), (lnF, lnQ, _) in sorted(rows.items()):
        if abs(x - MEDIAN[int(c)]) <= 1.5:
            print('c %g x %g: F + (1 - F) - 1 = %.1e' % (c, x, mp.exp(lnF) + mp.exp(lnQ) - 1))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--check', action='store_true')
    ap.add_argument('--jobs', type=int, default=6)
    ap.add_argument('--cache', default=None)
    ap.add_argument('--out', default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                  'tail_reference_dk.h'))
    args = ap.parse_args()
    if args.check:
        check(args.out, args.jobs)
        return
    jobs = _jobs()
    # --cache FILE keeps each finished value (40 digits) so that an interrupted run resumes; the values
    # are the same with or without it.
    done = {}
    if args.cache and os.path.exists(args.cache):
        for line in open(args.cache):
            c, x, k, v = line.split()
            done[(int(c), float(x), k)] = None if v == 'None' else v
    todo = [j for j in jobs if (j[0], float(j[1]), j[2]) not in done]
    with Pool(args.jobs) as pool:
        for j, v in pool.imap_unordered(_job_keyed, [j + ('main',) for j in todo], chunksize=1):
            done[(j[0], float(j[1]), j[2])] = None if v is None else mp.nstr(v, DPS, min_fixed=1, max_fixed=0)
            if args.cache:
                with open(args.cache, 'a') as fh:
                    fh.write('%d %r %s %s\n' % (j[0], float(j[1]), j[2], done[(j[0], float(j[1]), j[2])]))
    with mp.workdps(DPS):
        vals = [None if done[(j[0], float(j[1]), j[2])] is None else mp.mpf(done[(j[0], float(j[1]), j[2])])
                for j in jobs]
    write_table(args.out, jobs, vals)


if __name__ == '__main__':
    main()
