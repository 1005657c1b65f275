"""The laws in scipy.stats' conventions: quantiles invert the distribution function, sf = 1 - cdf,
broadcasting, scalar in gives scalar out, NaN in gives NaN out; and moments checked against closed forms
and against the engine's own moments."""
import math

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
    # the engine forms the tails of these bulk points from F (its own log may differ from numpy's by an ulp)
    assert np.array_equal(d.sf(x), 1 - F)
    assert np.max(np.abs(d.isf(1 - F) - x)) < 1e-10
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
    d = urquel.pt("DK")
    x = np.array([1.0, 3.0, 6.0])
    h = 1e-4
    assert np.allclose(d.pdf(x), (d.cdf(x + h) - d.cdf(x - h)) / (2 * h), rtol=0, atol=1e-6)
    assert d.pdf(-1.0) == 0.0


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
    # In DK at c = 0 the tail values between about 1e-42 and 1e-6 are flagged: NaN there, with a warning.
    d = urquel.adf("DK", c=-5.0)
    m = np.array([1e-20, 1e-100, 1e-300])
    q = d.isf(m)
    assert np.all(np.isfinite(q)) and np.all(np.diff(q) > 0)
    assert np.max(np.abs(np.expm1(d.logsf(q) - np.log(m)))) < 1e-9
    with pytest.warns(UserWarning):
        assert math.isnan(urquel.adf("DK").isf(1e-20))
    # the ends and NaN as ppf's, mirrored
    assert list(d.isf([0.0, 1.0])) == [math.inf, -math.inf]
    assert math.isnan(d.isf(math.nan))
