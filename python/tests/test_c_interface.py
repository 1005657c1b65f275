"""The package gives the C interface's values bit for bit: the same engine sources, the same arguments,
and nothing in between but the clamping to [0, 1] (distribution functions) and at 0 (densities) that the
package documents."""
import math
import re
import warnings

import numpy as np
import pytest

import urquel

X = np.array([-3.5, -2.0, -0.5, 1.0, np.nan, np.inf, -np.inf])

# (case, model, stat, c, c0, g0): every case, the double integral (c0 != 0), the contour method (g0 != 0)
DIST_CASES = [
    ("DK", 1, 0, 0.0, 0.0, 0.0),
    ("DU", 2, 0, -5.0, 0.0, 0.0),
    ("DT", 3, 0, 0.0, 0.0, 0.0),
    ("DG", 4, 0, -3.0, 0.0, 0.0),
    ("SK", 1, 1, -2.0, 0.0, 0.0),
    ("SU", 2, 1, -5.0, 0.0, 0.0),
    ("ST", 3, 1, -10.0, 0.0, 0.0),
    ("DK", 1, 0, -10.0, -1.0, 0.0),
    ("DU", 2, 0, -5.0, 0.0, 1.0),
]


def same(a, b):
    return np.array_equal(np.asarray(a, dtype=float), np.asarray(b, dtype=float), equal_nan=True)


@pytest.mark.parametrize("case,model,stat,c,c0,g0", DIST_CASES)
def test_density_and_distribution_function(clib, case, model, stat, c, c0, g0):
    d = urquel.adf(case, c=c, c0=c0, g0=g0)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", urquel.AccuracyWarning)
        F, f = d.cdf(X), d.pdf(X)
    refF, _ = clib.dist(2, X, model, c, c0, g0, stat)
    reff, _ = clib.dist(1, X, model, c, c0, g0, stat)
    assert same(F, np.clip(refF, 0, 1))
    assert same(f, np.maximum(reff, 0))
    assert same(d.sf(X), 1 - np.clip(refF, 0, 1))


@pytest.mark.parametrize("case,model,stat,c,c0,g0", DIST_CASES[:7])
def test_quantiles_and_moments(clib, case, model, stat, c, c0, g0):
    p = np.array([0.01, 0.5, 0.95])
    d = urquel.adf(case, c=c)
    q, conv = clib.icdf(p, model, c, 0.0, 0.0, stat)
    assert conv.all()
    assert same(d.ppf(p), q)
    if model != 4:
        m = clib.moments(model, c, 0.0, 0.0, stat, 2)
        assert same(urquel.moments(2, case, c=c)[0], m)
        assert d.mean() == m[0] and d.var() == m[1] - m[0] ** 2


@pytest.mark.parametrize("case,model,stat,c", [("DU", 2, 0, 0.0), ("ST", 3, 1, -5.0)])
def test_adfmax(clib, case, model, stat, c):
    x = np.array([-3.0, -1.5, 0.5, np.nan])
    d = urquel.adfmax(case, c=c)
    assert same(d.cdf(x), np.clip(clib.adfmax(2, x, model, c, stat), 0, 1))
    assert same(d.pdf(x), np.maximum(clib.adfmax(1, x, model, c, stat), 0))


def test_point_optimal_laws(clib):
    q = np.array([0.5, 3.0, 8.0, np.nan])
    cb = -7.0
    ref = clib.lincdf((q + cb) / (-2 * cb), cb / 2, 1, -4.0, cb)
    assert same(urquel.pt("DK", c=-4.0).cdf(q), np.clip(ref, 0, 1))
    cb = -13.5
    ref = clib.lincdf((q - 1 + cb) / (2 * (1 - cb)), cb * cb / (2 * (cb - 1)), 4, 0.0, cb)
    assert same(urquel.pt("DG").cdf(q), np.clip(ref, 0, 1))
    assert same(urquel.intsq(c=-2.0).cdf(q), np.clip(clib.lincdf(q, math.nan, 1, -2.0, 0.0), 0, 1))
    assert same(urquel.lincomb_cdf(q, a=-3.5, case="DG", cbar=-10.0),
                np.clip(clib.lincdf(q, -3.5, 4, 0.0, -10.0), 0, 1))


def test_envelope_power_and_pvalue(clib):
    cbar = np.array([-1.0, -7.0, -20.0])
    assert same(urquel.power_envelope(cbar, "DU"), clib.envelope(cbar, 1, 0.05))
    assert same(urquel.power_envelope(cbar, "DG", alpha=0.1), clib.envelope(cbar, 4, 0.1))
    crit, _ = clib.icdf([0.05], 3, 0.0, 0.0, 0.0, 0)
    assert same(urquel.power([-5.0], "ST"), clib.dist(2, crit, 3, -5.0, 0.0, 0.0, 1)[0])
    # the p-value tests c = c0: both at the hypothesised value
    assert same(urquel.pvalue(-2.5, "DU", c=-2.0), clib.dist(2, [-2.5], 2, -2.0, -2.0, 0.0, 0)[0][0])


def test_region(clib):
    assert urquel.region_prob("line", (-2.0, 0.5), c=-3.0) == clib.region(1, [-2.0, 0.5], 0.0, [], -3.0)


def test_brittle_text_is_the_warning(clib):
    # A stationary start near the unit root in case SK: one double-integral evaluation is fragile there.
    text = clib.brittle(2, 1, -0.3, 0.0, 0.0, 1, 2)
    assert text
    # (the value flagged by the double integral's status may be counted before the text)
    with pytest.warns(urquel.AccuracyWarning, match="^adf.cdf: (.*; )?" + re.escape(text)):
        urquel.adf("SK", c=-0.3, method="double").cdf(-1.0)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        urquel.adf("SK", c=-0.3, method="double", verified=True).cdf(-1.0)  # verified mode counts instead of warning
