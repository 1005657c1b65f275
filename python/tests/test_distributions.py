"""The laws in scipy.stats' conventions: quantiles invert the distribution function, sf = 1 - cdf,
broadcasting, scalar in gives scalar out, NaN in gives NaN out; and moments checked against closed forms
and against the engine's own moments."""
import math
import os

import numpy as np
import pytest

import urquel

# (law, points inside the bulk, tolerance of ppf(cdf(x)) = x). The engine's Newton iteration stops when a
# step falls below 1e-10 (the step before the last is quadratically larger), and the bracketing searches at
# 1e-10 (adfmax) and 1e-11 (the point-optimal laws): 1e-10 in x for all.
LAWS = [
    (lambda: urquel.adf("DU"), [-3.2, -1.5, 0.4]),
    (lambda: urquel.adf("ST", c=-8.0), [-3.5, -2.5, -1.0]),
    (lambda: urquel.adf("DK", c=-3.0, c0=-1.0), [-2.0, 0.0]),
    (lambda: urquel.adfmax("DT"), [-3.0, -2.0]),
    (lambda: urquel.pt("DG", c=-5.0), [2.0, 6.0, 15.0]),
    (lambda: urquel.intsq(c=-1.0), [0.05, 0.3, 1.2]),
]


@pytest.mark.parametrize("make,x", LAWS)
def test_ppf_inverts_cdf_and_sf_is_one_minus_cdf(make, x):
    d = make()
    x = np.array(x)
    F = d.cdf(x)
    assert np.max(np.abs(d.ppf(F) - x)) < 1e-10
    # the engine forms the tails of these bulk points from F (its own log may differ from numpy's by an ulp);
    # the point-optimal laws take theirs from the engine's upper tail, 1 - F formed inside the engine at the
    # shifted point (the points of the two differ by a rounding: 1e-15 covers density times ulp)
    if isinstance(d, (urquel.pt, urquel.intsq)):
        np.testing.assert_allclose(d.sf(x), 1 - F, rtol=0, atol=1e-15)
    elif isinstance(d, urquel.adfmax):
        # adfmax computes the lower tail of these points (below 1/2) directly: against 1 - F within F's
        # absolute error below 0 (some 6e-13 at c = 0), and log F to 1e-10 relative in F for the same reason
        np.testing.assert_allclose(d.sf(x), 1 - F, rtol=0, atol=2e-12)
    else:
        assert np.array_equal(d.sf(x), 1 - F)
    assert np.max(np.abs(d.isf(1 - F) - x)) < 1e-10
    if isinstance(d, urquel.adfmax):
        np.testing.assert_allclose(d.logcdf(x), np.log(F), rtol=0, atol=1e-10)
    else:
        np.testing.assert_allclose(d.logcdf(x), np.log(F), rtol=4e-16, atol=0)
    lo, hi = d.interval(0.8)
    assert d.cdf(lo) == pytest.approx(0.1, abs=1e-10) and d.cdf(hi) == pytest.approx(0.9, abs=1e-10)


@pytest.mark.parametrize("make,x", LAWS[:5:2])
def test_density_is_the_derivative(make, x):
    # central differences of step 1e-4: truncation about 1e-9 times the third derivative, rounding of the
    # law (1e-13) over the step 1e-9
    d = make()
    x = np.array(x)
    h = 1e-4
    assert np.allclose(d.pdf(x), (d.cdf(x + h) - d.cdf(x - h)) / (2 * h), rtol=0, atol=1e-7)


def test_density_of_the_point_optimal_law_by_differences():
    # central differences of step 1e-4: truncation 1e-9 times the third derivative, the law's 1e-13 over
    # the step 1e-9
    d = urquel.pt("DK")
    x = np.array([1.0, 3.0, 6.0])
    h = 1e-4
    assert np.allclose(d.pdf(x), (d.cdf(x + h) - d.cdf(x - h)) / (2 * h), rtol=0, atol=1e-6)
    assert d.pdf(-1.0) == 0.0
    # The same in z = q / scale for DK near cbar = 0, a law of width |cbar| in q.
    d, s = urquel.pt("DK", cbar=-1e-9), 1e-9
    z = np.array([0.5, 2.0])
    assert np.allclose(d.pdf(s * z) * s, (d.cdf(s * (z + h)) - d.cdf(s * (z - h))) / (2 * h), rtol=0, atol=1e-6)


def test_density_of_dg_near_cbar_zero():
    # P_T / cbar^2 at cbar = -1e-7 has the density of the integrated squared bridge (mpmath's derivative of
    # its series at 30 digits). The package differentiates in z = q / cbar^2 with steps 1e-3 and 5e-4 and a
    # Richardson step: 6e-7 off at z = 0.02, where the density bends sharply; 1e-6 covers it.
    d = urquel.pt("DG", cbar=-1e-7)
    z = np.array([0.02, 0.05, 0.2])
    ref = np.array([0.934186378730931483, 6.07309778165436544, 1.93711213046443488])
    cb2 = -1e-7 * -1e-7
    assert np.allclose(d.pdf(cb2 * z) * cb2, ref, rtol=0, atol=1e-6)


def test_shapes_scalars_and_nan():
    d = urquel.adf("DU", c=[0.0, -5.0, np.nan])
    x = np.array([[-2.0], [0.0]])
    F = d.cdf(x)
    assert F.shape == (2, 3) and np.isnan(F[:, 2]).all()
    # each column is the law at its own c
    assert np.array_equal(F[:, 1], urquel.adf("DU", c=-5.0).cdf(x[:, 0]))
    one = urquel.adf("DU").cdf(-2.0)
    assert isinstance(one, np.float64) and np.ndim(one) == 0
    assert isinstance(urquel.adf("DU").ppf(0.5), np.float64)
    assert urquel.adf("DU").cdf([-2.0]).shape == (1,)
    assert np.isnan(urquel.adf("DU").cdf(np.nan)) and np.isnan(urquel.intsq().cdf(np.nan))
    assert urquel.adf("DU").ppf([0.0, 1.0, 1.5, np.nan]).tolist()[:2] == [-math.inf, math.inf]
    assert np.isnan(urquel.adf("DU").ppf([1.5, np.nan])).all()
    assert urquel.intsq().ppf(0.0) == 0.0 and urquel.intsq().cdf(-1.0) == 0.0
    # a mean for each parameter row, in the parameters' shape
    m = urquel.adf("DK", c=[[0.0], [-5.0]]).mean()
    assert m.shape == (2, 1) and m[0, 0] == urquel.adf("DK").mean()
    assert urquel.adf("DU", c=-5.0).cdf(np.empty((0, 3))).shape == (0, 3)


def test_cases_by_name_number_and_regression_code():
    ref = urquel.adf("DU").cdf(-2.0)
    for name in ("du", "c", 2):
        assert urquel.adf(name).cdf(-2.0) == ref
    assert urquel.adf("ct").case == "DT" and urquel.adf("n").case == "DK"
    assert urquel.pt("ct").case == "DG"


def test_moments_against_closed_forms():
    # int W^2: mean 1/2, variance 1/3; int J^2 from J(0) = 0: mean (e^(2c) - 1 - 2c)/(4c^2). The quadrature
    # of the distribution function cuts tails of mass 1e-10: 1e-7 covers the cut and the rule.
    assert urquel.intsq().mean() == pytest.approx(0.5, abs=1e-7)
    assert urquel.intsq().var() == pytest.approx(1 / 3, abs=1e-7)
    c = -3.0
    assert urquel.intsq(c).mean() == pytest.approx((math.exp(2 * c) - 1 - 2 * c) / (4 * c * c), abs=1e-7)


def test_quadrature_moments_agree_with_the_engine():
    # the quadrature that serves DG, ADFmax and the point-optimal laws, against the engine's moments
    d = urquel.adf("DU", c=-5.0)
    raw = d._raw_moments(3, -5.0, 0.0, 0.0)
    assert np.allclose(raw, urquel.moments(3, "DU", c=-5.0)[0], rtol=0, atol=1e-7)
    assert d.moment(3) == urquel.moments(3, "DU", c=-5.0)[0][2]
    assert -1.7 < urquel.adf("DG").mean() < -1.6


def test_random_variates():
    d = urquel.adf("DU")
    a = d.rvs(size=5, random_state=3)
    assert a.shape == (5,) and np.array_equal(a, d.rvs(size=5, random_state=np.random.default_rng(3)))
    assert np.array_equal(a, d.ppf(np.random.default_rng(3).random(5)))
    r = urquel.intsq().rvs(size=(2, 2), random_state=np.random.RandomState(0))
    assert r.shape == (2, 2) and (r > 0).all()


def test_far_tails_keep_their_digits():
    # Deep in the lower tail of DK at c = 0 the engine carries the tail mass itself: log F stays finite
    # where F underflows to 0 in double precision arithmetic of 1 - (1 - F), and matches the lower-tail
    # values quoted to their digits (F(-10) = 1.52e-23).
    d = urquel.adf("DK")
    assert math.isfinite(d.logcdf(-30.0)) and d.logcdf(-30.0) < d.logcdf(-20.0) < d.logcdf(-10.0)
    assert abs(math.exp(d.logcdf(-10.0)) / 1.52e-23 - 1.0) < 5e-3
    assert 0.0 < d.sf(38.0) < 1e-300


def test_isf_of_tiny_upper_masses():
    # adf.isf searches a deep upper mass on log(1 - F): the engine's logsf at the quantile gives the mass to
    # 1e-9 relative (the search's stopping test) down to 1e-300, where 1 - q would keep none of its digits.
    m = np.array([1e-20, 1e-100, 1e-300])
    for c in (-5.0, 0.0):
        d = urquel.adf("DK", c=c)
        q = d.isf(m)
        assert np.all(np.isfinite(q)) and np.all(np.diff(q) > 0)
        assert np.max(np.abs(np.expm1(d.logsf(q) - np.log(m)))) < 1e-9
    # the ends and NaN as ppf's, mirrored
    assert list(d.isf([0.0, 1.0])) == [math.inf, -math.inf]
    assert math.isnan(d.isf(math.nan))


def test_adfmax_tails_and_their_quantiles():
    # At c = 0 time reversal gives both t-statistics one law: P(ADFmax > x) = 2 P(S > x), against adf's own
    # tail path to 1e-10 relative (in the logarithm), the accuracy both promise; the lower tail stays finite
    # and increasing below the double range.
    x = np.array([3.0, 10.0, 25.0])
    m, t = urquel.adfmax("DU"), urquel.adf("DU")
    assert np.max(np.abs(m.logsf(x) - (math.log(2.0) + t.logsf(x)))) < 1e-10
    lo = urquel.adfmax("DT", c=-5.0).logcdf([-40.0, -20.0, -8.0])
    assert np.all(np.isfinite(lo)) and np.all(np.diff(lo) > 0) and lo[0] < -700
    # quantiles of tiny masses of both tails, met to 1e-8 relative in the mass (the bracket of 1e-10 in x
    # times the slope of log p, some 10 to 50 out here)
    p = np.array([1e-30, 1e-200])
    assert np.max(np.abs(m.logsf(m.isf(p)) / np.log(p) - 1.0)) < 1e-8
    assert np.max(np.abs(m.logcdf(m.ppf(p)) / np.log(p) - 1.0)) < 1e-8


# The integrated square of the detrended process at cbar = 0 (the limit of P_T / cbar^2 in case DG): its
# 5% quantile 0.0365618727130636 (findroot on its series at 30 digits, the bridge law of
# tests/engine/fixtures/gen_pointopt_laws.py) and P(. < t) for t = 0.02, 0.05, 0.1 (pointopt_laws.txt).
BRIDGE_Q05 = 0.0365618727130636
BRIDGE_F = [(0.02, 0.0030006143016018782), (0.05, 0.12371906895865101), (0.1, 0.41512656159320509)]


@pytest.mark.parametrize("cbar", [-1e-5, -3e-6, -1e-9, -1e-12, -1e-100])
def test_dg_quantiles_and_probabilities_tend_to_the_cbar_zero_limit(cbar):
    # The search stops at a bracket of 1e-11 in q / cbar^2; the law differs from its limit by O(cbar^2)
    # (1.5e-13 on this quantile at |cbar| = 1e-5) and carries 1e-13 over a density of 4.6: 1e-11 absolute.
    # The probabilities: relative 1e-10, the O(cbar^2) term being 1.5e-11 at |cbar| = 1e-5.
    d = urquel.pt("DG", cbar=cbar)
    cb2 = cbar * cbar
    assert abs(d.ppf(0.05) / cb2 - BRIDGE_Q05) < 1e-11
    assert abs(d.isf(0.95) / cb2 - BRIDGE_Q05) < 1e-11
    t, f = np.array(BRIDGE_F).T
    np.testing.assert_allclose(d.cdf(cb2 * t), f, rtol=1e-10, atol=0)
    np.testing.assert_allclose(d.sf(cb2 * t), 1 - f, rtol=1e-10, atol=0)


def test_dg_below_the_square_root_of_the_smallest_double():
    # cbar^2 underflows to 0: the law sits at 0 on the scale of q
    d = urquel.pt("DG", cbar=-1e-300)
    assert d.ppf(0.05) == 0.0
    assert list(d.cdf([0.0, 1e-300])) == [0.0, 1.0]


# DK: P_T / (-cbar) = J(1)^2 + |cbar| B, and E[B | W(1)^2 = y] = 1/6 + y/3, so the quantile is q0 + |cbar|
# (1/6 + q0/3) + O(cbar^2), q0 that of chi-square(1). The O(cbar^2) term grows like 1/q0 for small q0
# (35 cbar^2 at p = 0.01), so the rows with |cbar| = 1e-6 are the central and upper quantiles only.
DK_LIMIT_ROWS = [(cb, p) for cb in (-1e-8, -1e-10, -1e-12, -1e-100) for p in (0.01, 0.05, 0.5, 0.95)] + \
    [(-1e-6, 0.5), (-1e-6, 0.95)]


@pytest.mark.parametrize("cbar,p", DK_LIMIT_ROWS)
def test_dk_quantiles_tend_to_the_cbar_zero_limit(cbar, p):
    # The search runs in q / |cbar| with a bracket of 1e-11: relative 1e-11 for quantiles above 1, absolute
    # 1e-11 below (the law itself is good to 1e-13 there).
    from scipy.stats import chi2
    q0 = chi2.ppf(p, 1)
    ref = q0 + abs(cbar) * (1 / 6 + q0 / 3)
    d = urquel.pt("DK", cbar=cbar)
    assert abs(d.ppf(p) / -cbar - ref) <= 1e-11 * max(1.0, ref)
    assert abs(d.isf(1 - p) / -cbar - ref) <= 1e-11 * max(1.0, ref)


def _tail_fixture():
    path = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                        "tests", "engine", "fixtures", "pointopt_tails.txt")
    with open(path) as f:
        rows = [line.split() for line in f if not line.startswith("#")]
    return {(name, float(x)): float(v) for name, x, v in rows}


TAILS = _tail_fixture()
CB2 = -1e-7 * -1e-7
# (law, its point for the fixture's x, fixture rows): the upper tails of int W^2 (intsq at c = 0) and of the
# integrated squared bridge (pt DG at cbar = -1e-7, the cbar = 0 limit of P_T / cbar^2), and small lower
# tails of both, against 1 minus their series (or the series itself) at 80 digits.
TAIL_ROWS = [
    (lambda: urquel.intsq(), 1.0, "intsq", [12, 20, 30, 40]),
    (lambda: urquel.pt("DG", cbar=-1e-7), CB2, "bridge", [2, 3, 4, 6]),
    (lambda: urquel.intsq(), 1.0, "intsq_lower", [0.005, 0.01]),
    (lambda: urquel.pt("DG", cbar=-1e-7), CB2, "bridge_lower", [0.004, 0.008]),
]


@pytest.mark.parametrize("make,scale,name,xs", TAIL_ROWS)
def test_tails_keep_their_relative_accuracy(make, scale, name, xs):
    # The engine computes these tails directly (measured 5e-14 against these values); 1e-10 relative is the
    # package's accuracy. 1 - F would keep nothing of the upper tails below 1e-16.
    d = make()
    ref = np.array([TAILS[(name, float(x))] for x in xs])
    q = scale * np.array(xs, dtype=float)
    got = d.cdf(q) if name.endswith("_lower") else d.sf(q)
    np.testing.assert_allclose(got, ref, rtol=1e-10, atol=0)
    if not name.endswith("_lower"):
        np.testing.assert_allclose(d.logsf(q), np.log(ref), rtol=0, atol=1e-10)


@pytest.mark.parametrize("make", [lambda: urquel.pt("DK"), lambda: urquel.pt("DG"), lambda: urquel.intsq(),
                                  lambda: urquel.pt("DG", cbar=-1e-7)])
def test_isf_of_tiny_upper_masses_of_the_point_optimal_laws(make):
    # isf searches the upper tail itself: the bracket of 1e-11 in q / scale, times the slope of log sf
    # there (below 1 per unit), leaves a relative 1e-11 on the mass; 1e-10 with the law's own error
    d = make()
    m = np.array([1e-20, 1e-100, 1e-300])
    q = d.isf(m)
    assert np.all(np.diff(q) > 0)
    np.testing.assert_allclose(d.sf(q), m, rtol=1e-10, atol=0)


def test_moments_in_the_cbar_zero_limit():
    # The quadrature runs in q / scale: DG's P_T / cbar^2 has the mean 1/6 and variance 1/45 of the
    # integrated squared bridge, DK's P_T / (-cbar) = W(1)^2 + |cbar| B the mean 1 + |cbar| / 2 and
    # variance 2 + O(|cbar|). The quadrature cuts tails of 1e-10: 1e-7 as for the other laws.
    d = urquel.pt("DG", cbar=-1e-7)
    assert d.mean() / CB2 == pytest.approx(1 / 6, abs=1e-7)
    assert d.var() / CB2 ** 2 == pytest.approx(1 / 45, abs=1e-7)
    d = urquel.pt("DK", cbar=-1e-9)
    assert d.mean() / 1e-9 == pytest.approx(1.0, abs=1e-7)
    assert d.var() / 1e-18 == pytest.approx(2.0, abs=1e-6)
