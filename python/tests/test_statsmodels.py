"""urquel.adfuller and urquel.dfgls on statsmodels' macroeconomic data against statsmodels' own test.

Tolerances: the statistic and lag are statsmodels' own computation, so they must be equal. The p-values
are compared with statsmodels' MacKinnon (1994) asymptotic response surface, whose error near the usual
levels is about 2e-4 (in the middle of the law, p around 0.3 to 0.9, it is larger: 6e-4 to 1.4e-3 for
the regressions of these series with other options, so those are not asserted). The critical values are
compared with MacKinnon's (2010) asymptotic ones (nobs = inf) to 1e-3: statsmodels' adfuller reports
finite-sample values for the series' 200 observations, which differ from the asymptotic law by 0.01 to
0.05 (terms of order 1/T), far more than the exact law differs from the asymptotic surface (1.3e-4)."""
import numpy as np
import pytest
import statsmodels.api as sm
from statsmodels.tsa.adfvalues import mackinnoncrit
from statsmodels.tsa.stattools import adfuller as sm_adfuller

import urquel


@pytest.fixture(scope="module")
def macro():
    d = sm.datasets.macrodata.load_pandas().data
    return {"log real GDP": np.log(d["realgdp"].values), "unemployment": d["unemp"].values,
            "inflation": d["infl"].values}


@pytest.mark.parametrize("series,regression,autolag", [
    ("log real GDP", "ct", "AIC"),
    ("unemployment", "c", "AIC"),
    ("inflation", "c", "AIC"),
    ("inflation", "ct", "BIC"),
])
def test_adfuller_against_statsmodels(macro, series, regression, autolag):
    x = macro[series]
    ours = urquel.adfuller(x, regression=regression, autolag=autolag)
    theirs = sm_adfuller(x, regression=regression, autolag=autolag)
    assert ours.stat == theirs[0] and ours.usedlag == theirs[2] and ours.nobs == theirs[3]
    assert abs(ours.pvalue - theirs[1]) < 2e-4
    asymptotic = mackinnoncrit(N=1, regression=regression, nobs=np.inf)
    assert np.allclose(list(ours.critical_values.values()), asymptotic, rtol=0, atol=1e-3)
    assert list(ours.critical_values) == list(theirs[4])
    # indexable and unpackable like statsmodels' tuple
    stat, p, lag, nobs, cv, ic = ours
    assert (stat, p, lag, nobs, cv, ic) == (ours[0], ours[1], ours[2], ours[3], ours[4], ours[5])
    assert ic == theirs[5]


def test_adfuller_fixed_lag_and_no_constant(macro):
    x = macro["inflation"]
    ours = urquel.adfuller(x, regression="n", maxlag=3, autolag=None)
    theirs = sm_adfuller(x, regression="n", maxlag=3, autolag=None)
    assert len(ours) == 5 and ours.usedlag == 3 and ours.stat == theirs[0]
    assert ours.pvalue == urquel.adf("DK").cdf(ours.stat)


def test_unsupported_regression(macro):
    with pytest.raises(ValueError, match='regression "ctt"'):
        urquel.adfuller(macro["inflation"], regression="ctt")
    with pytest.raises(ValueError, match='regression "ctt"'):
        urquel.dfgls(macro["inflation"], trend="ctt")
    with pytest.raises(ValueError, match='regression "ctt"'):
        urquel.adf("ctt")


@pytest.mark.parametrize("trend,case", [("c", "DK"), ("ct", "DG")])
def test_dfgls(macro, trend, case):
    x = macro["log real GDP"]
    r = urquel.dfgls(x, trend=trend, maxlag=4, autolag=None)
    assert r.case == case and r.usedlag == 4
    assert r.pvalue == urquel.adf(case).cdf(r.stat)
    assert r.critical_values == urquel.critical_values(case)
    # GLS detrending removes the deterministic terms whatever their coefficients: the statistic does not
    # move (beyond rounding) when a constant (and, with "ct", a trend) is added to the series.
    t = np.arange(x.size, dtype=float)
    shifted = x + 100.0 + (0.37 * t if trend == "ct" else 0.0)
    assert urquel.dfgls(shifted, trend=trend, maxlag=4, autolag=None).stat == pytest.approx(r.stat, abs=1e-8)
    # and the statistic is the Dickey-Fuller regression on the GLS-detrended series without terms
    assert r.stat == sm_adfuller(urquel.gls_detrend(x, trend), regression="n", maxlag=4, autolag=None)[0]
