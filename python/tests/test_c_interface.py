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
    # sf is the engine's upper tail (kind 3): 1 - F in the bulk, the tail mass itself deep in a tail
    assert same(d.sf(X), np.clip(clib.dist(3, X, model, c, c0, g0, stat)[0], 0, 1))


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


# (law, its points, its engine request: the shifted point of q, a, model, c, GLS constant). The laws of P_T
# are asked at x = L + 1/2, a product of q with one rounding; B alone has no shift. The last point lies far
# in the upper tail (a tail below 1e-40), where sf is the engine's upper tail itself.
CB2 = -1e-7 * -1e-7
PT_LAWS = [
    (lambda: urquel.pt("DK", c=-4.0), [0.5, 3.0, 8.0, 60.0, 1000.0], lambda q: (q / 14.0, -3.5, 1, -4.0, -7.0)),
    (lambda: urquel.pt("DG"), [0.5, 3.0, 8.0, 60.0, 2000.0],
     lambda q: (q / 29.0, 13.5 ** 2 / -29.0, 4, 0.0, -13.5)),
    # |cbar| below 1e-5 in case DG: the cbar = 0 limit of P_T / cbar^2 (a = -1, GLS constant 0)
    (lambda: urquel.pt("DG", cbar=-1e-7), [0.0, 0.05 * CB2, 0.5 * CB2, 2 * CB2, 20 * CB2],
     lambda q: (q / CB2, -1.0, 4, 0.0, 0.0)),
    (lambda: urquel.intsq(c=-2.0), [0.05, 0.5, 3.0, 8.0, 40.0], lambda q: (q, math.nan, 1, -2.0, 0.0)),
]


@pytest.mark.parametrize("make,q,request_of", PT_LAWS)
def test_point_optimal_laws(clib, make, q, request_of):
    d = make()
    q = np.array(q + [-1.0, np.nan, np.inf])
    x, a, model, c, gls = request_of(q)
    if d._what == "intsq":
        assert same(d.cdf(q), np.clip(clib.lincdf(q, a, model, c, gls), 0, 1))
    else:
        assert same(d.cdf(q), np.clip(clib.lincdf_shifted(x, a, model, c, gls, 0), 0, 1))
    sf = clib.lincdf_shifted(x, a, model, c, gls, 1)
    assert same(d.sf(q), np.clip(sf, 0, 1))
    with np.errstate(divide="ignore"):
        assert same(d.logsf(q), np.log(np.clip(sf, 0, 1)))
    # the far point keeps a tail of its own, which 1 - F would have rounded to 0
    assert 0 < sf[4] < 1e-40


def test_combination_upper_tail(clib):
    # lower_tail=False is the engine's upper tail at q + 1/2 (at q itself for B alone, a NaN)
    q = np.array([-0.4, 1.0, 6.0, 15.0])
    assert same(urquel.lincomb_cdf(q, a=-3.5, case="DG", cbar=-10.0),
                np.clip(clib.lincdf(q, -3.5, 4, 0.0, -10.0), 0, 1))
    assert same(urquel.lincomb_cdf(q, a=-3.5, case="DG", cbar=-10.0, lower_tail=False),
                np.clip(clib.lincdf_shifted(q + 0.5, -3.5, 4, 0.0, -10.0, 1), 0, 1))
    assert same(urquel.lincomb_cdf(q, a=math.nan, c=-1.0, lower_tail=False),
                np.clip(clib.lincdf_shifted(q, math.nan, 1, -1.0, 0.0, 1), 0, 1))


def test_law_beyond_the_node_sets_warns_with_the_engine_reason(clib):
    # int J^2 at c = 20 (a standard deviation of 2e14) is beyond the inversion: NaN with status 0 and a
    # reason, which the package raises as an AccuracyWarning with the engine's text
    _, reason = clib.lincdf_shifted([1.0], math.nan, 1, 20.0, 0.0, 1, reason=True)
    assert reason.startswith("the law is beyond the node sets of the inversion")
    for call, what in [(lambda: urquel.intsq(c=20.0).cdf(1.0), "intsq.cdf"),
                       (lambda: urquel.intsq(c=20.0).sf(1.0), "intsq.sf"),
                       (lambda: urquel.lincomb_cdf(1.0, a=math.nan, c=20.0, lower_tail=False), "lincomb_cdf")]:
        with pytest.warns(urquel.AccuracyWarning, match="^" + re.escape(what + ": " + reason)):
            assert math.isnan(call())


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
