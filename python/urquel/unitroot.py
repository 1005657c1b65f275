"""Unit-root tests on data: statsmodels' augmented Dickey-Fuller regression (statistic and lag choice)
with the exact asymptotic p-value and critical values, and the DF-GLS test."""
import functools
import math

import numpy as np

from ._cases import REGRESSION, UNSUPPORTED, unsupported_regression
from .distributions import adf
from .functions import critical_values

__all__ = ["adfuller", "dfgls", "AdfResult"]


class AdfResult:
    """The result of a test: the statistic (stat), the exact asymptotic p-value (pvalue), the lag used
    (usedlag), the observations of the regression (nobs), the exact asymptotic critical values
    (critical_values, a dict {"1%", "5%", "10%"}), the best information criterion of the lag search (icbest,
    None without one), the case of the limiting law and statsmodels' own (MacKinnon) p-value where there is
    one. Indexable and unpackable like statsmodels' tuple: (stat, pvalue, usedlag, nobs, critical_values[,
    icbest])."""

    def __init__(self, stat, pvalue, usedlag, nobs, critical_values, icbest, case, test, regression,
                 mackinnon_pvalue=None):
        self.stat = stat
        self.pvalue = pvalue
        self.usedlag = usedlag
        self.nobs = nobs
        self.critical_values = critical_values
        self.icbest = icbest
        self.case = case
        self.test = test
        self.regression = regression
        self.mackinnon_pvalue = mackinnon_pvalue

    def _tuple(self):
        t = (self.stat, self.pvalue, self.usedlag, self.nobs, self.critical_values)
        return t if self.icbest is None else t + (self.icbest,)

    def __getitem__(self, i):
        return self._tuple()[i]

    def __iter__(self):
        return iter(self._tuple())

    def __len__(self):
        return len(self._tuple())

    def __repr__(self):
        cv = ", ".join("%s: %.4f" % kv for kv in self.critical_values.items())
        return ("%s(stat=%.4f, pvalue=%.4g, usedlag=%d, nobs=%d, case=%s, critical values {%s})" %
                (self.test, self.stat, self.pvalue, self.usedlag, self.nobs, self.case, cv))


@functools.lru_cache(maxsize=None)
def _critical(case):
    # The laws at c = 0 do not change: one computation per case and session.
    return critical_values(case)


def _regression_case(regression):
    code = str(regression).lower()
    if code in UNSUPPORTED:
        raise unsupported_regression(code)
    if code not in REGRESSION:
        raise ValueError('regression must be one of "n", "c", "ct"')
    return REGRESSION[code]


def _sm_adfuller(x, maxlag, regression, autolag):
    from statsmodels.tsa.stattools import adfuller as sm_adfuller
    return sm_adfuller(x, maxlag=maxlag, regression=regression, autolag=autolag)


def adfuller(x, regression="c", maxlag=None, autolag="AIC"):
    """The augmented Dickey-Fuller test: statsmodels' adfuller computes the statistic and chooses the lag
    (the same arguments), and the p-value and critical values are those of the exact asymptotic law of the
    statistic (case DK for "n", DU for "c", DT for "ct"; c = 0), instead of a response surface.

    >>> import numpy as np, urquel
    >>> x = np.cumsum(np.random.default_rng(1).standard_normal(200))
    >>> r = urquel.adfuller(x, regression="c")
    >>> stat, p, lag, nobs, cv, ic = r
    >>> bool(abs(p - float(urquel.adf("DU").cdf(stat))) < 1e-15), sorted(cv)
    (True, ['1%', '10%', '5%'])
    """
    case = _regression_case(regression)
    res = _sm_adfuller(np.asarray(x, dtype=float), maxlag, "n" if case == "DK" else str(regression).lower(),
                       autolag)
    stat, smp, usedlag, nobs = float(res[0]), float(res[1]), int(res[2]), int(res[3])
    icbest = float(res[5]) if autolag is not None else None
    p = float(adf(case).cdf(stat))
    return AdfResult(stat, p, usedlag, nobs, _critical(case), icbest, case, "ADF", str(regression).lower(), smp)


def gls_detrend(x, trend="c", cbar=None):
    """The series less its deterministic terms estimated by GLS at the local alternative cbar (-7 with a
    constant, -13.5 with a constant and trend): the quasi-differences x_1, x_t - a x_{t-1} (a = 1 + cbar/T)
    of the series are regressed on those of the terms."""
    x = np.asarray(x, dtype=float).reshape(-1)
    T = x.size
    if cbar is None:
        cbar = -7.0 if trend == "c" else -13.5
    a = 1 + cbar / T
    z = np.ones((T, 1)) if trend == "c" else np.column_stack([np.ones(T), np.arange(1, T + 1, dtype=float)])
    xq = np.concatenate([x[:1], x[1:] - a * x[:-1]])
    zq = np.vstack([z[:1], z[1:] - a * z[:-1]])
    beta = np.linalg.lstsq(zq, xq, rcond=None)[0]
    return x - z @ beta


def dfgls(x, trend="c", maxlag=None, autolag="AIC"):
    """The DF-GLS test: the series is detrended by GLS at cbar = -7 (trend "c") or -13.5 ("ct"), then the
    Dickey-Fuller regression without deterministic terms runs on it (statsmodels' adfuller with regression
    "n" and the given lag options). The exact p-value and critical values are those of the limiting law:
    case DK for "c" (GLS demeaning leaves the law of no deterministic terms), DG for "ct".

    >>> import numpy as np, urquel
    >>> x = np.cumsum(np.random.default_rng(1).standard_normal(200))
    >>> r = urquel.dfgls(x, trend="ct")
    >>> r.case, bool(abs(r.pvalue - float(urquel.adf("DG").cdf(r.stat))) < 1e-15)
    ('DG', True)
    """
    code = str(trend).lower()
    if code in UNSUPPORTED:
        raise unsupported_regression(code)
    if code not in ("c", "ct"):
        raise ValueError('trend must be "c" or "ct"')
    x = np.asarray(x, dtype=float).reshape(-1)
    if x.size < 10 or not np.all(np.isfinite(x)):
        raise ValueError("x must hold at least 10 finite numbers")
    case = "DK" if code == "c" else "DG"
    yd = gls_detrend(x, code)
    res = _sm_adfuller(yd, maxlag, "n", autolag)
    stat, usedlag, nobs = float(res[0]), int(res[2]), int(res[3])
    icbest = float(res[5]) if autolag is not None else None
    p = float(adf(case).cdf(stat))
    return AdfResult(stat, p, usedlag, nobs, _critical(case), icbest, case, "DF-GLS", code)
