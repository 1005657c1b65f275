"""p-values, critical values, local power, the power envelope, confidence intervals for c, moments and
the point-optimal law, on the engine's laws."""
import math
import warnings

import numpy as np
import pandas as pd
from scipy.optimize import brentq

from . import _engine
from ._cases import arg_case
from ._util import (AccuracyWarning, arg_number, arg_points, arg_prob, arg_probs, arg_whole, label,
                    scalar_or_array, warn_accuracy, warn_nan)
from .distributions import adf

__all__ = ["pvalue", "critical_values", "power", "power_envelope", "ci_c", "moments", "lincomb_cdf",
           "region_prob"]


def pvalue(stat, case, c=0.0, g0=0.0, **kwargs):
    """The p-value of an observed statistic for the hypothesis c = c0 against c < c0: P(S <= stat) when the
    true parameter is the hypothesised one, c, itself (c0 = c inside the statistic), as computed (not
    bounded to a table's range). kwargs (method, verified) go to adf.

    >>> import urquel
    >>> round(float(urquel.pvalue(-2.86, "DU")), 4)
    0.0502
    """
    c = arg_number(c, "c", finite=True)
    return adf(case, c=c, c0=c, g0=g0, **kwargs).cdf(stat)


def critical_values(case, alpha=(0.01, 0.05, 0.10), c=0.0, **kwargs):
    """Exact critical values: the alpha-quantiles of S at c (c0 = 0 unless given). One case gives a dict
    {"1%": ..., "5%": ..., "10%": ...} as statsmodels' adfuller does; a list of cases a DataFrame, one row
    per case.

    >>> import urquel
    >>> {k: round(float(v), 4) for k, v in urquel.critical_values("DT").items()}
    {'1%': -3.9587, '5%': -3.4105, '10%': -3.127}
    """
    alpha = arg_probs(alpha, "alpha")
    c = arg_number(c, "c", finite=True)
    single = isinstance(case, (str, int))
    cases = [case] if single else list(case)
    if not cases:
        raise ValueError("case must name at least one case")
    names = [arg_case(k).case for k in cases]
    rows = [np.atleast_1d(adf(k, c=c, **kwargs).ppf(alpha)) for k in names]
    cols = [label(a) for a in alpha]
    if single:
        return {k: float(v) for k, v in zip(cols, rows[0])}
    return pd.DataFrame(np.vstack(rows), index=names, columns=cols)


def power(cbar, case, alpha=0.05, **kwargs):
    """Local power of the level-alpha Dickey-Fuller test of a unit root: P(S <= q_alpha) when the true
    parameter is cbar, q_alpha the alpha-quantile at c = 0 with the zero start of the same model (at c = 0
    the intercept models' statistic does not depend on the start).

    >>> import urquel
    >>> round(float(urquel.power(-10, "DU")), 4)
    0.3038
    """
    cbar = arg_points(cbar, "cbar")
    alpha = arg_prob(alpha, "alpha")
    cs = arg_case(case)
    crit = adf(cs.model).ppf(alpha)
    return adf(cs.case, c=cbar, **kwargs).cdf(np.full(cbar.shape, crit))


def power_envelope(cbar, case="DK", alpha=0.05):
    """The Gaussian power envelope at size alpha: case DK (also DU, whose envelope is that of DK: it is
    invariant to an intercept) or DG. cbar >= 0 gives alpha, -inf gives 1, NaN gives NaN. If the engine
    refuses the whole call, the alternatives are computed one by one, and those it refuses are NaN with
    one AccuracyWarning.

    >>> import urquel
    >>> [round(float(v), 4) for v in urquel.power_envelope([-7, -13.5], "DG")]
    [0.176, 0.5144]
    """
    cbar = arg_points(cbar, "cbar")
    cs = arg_case(case, ("DK", "DU", "DG"))
    model = 1 if cs.case in ("DK", "DU") else 4
    alpha = arg_prob(alpha, "alpha")
    flat = cbar.reshape(-1)
    p = np.full(flat.size, np.nan)
    p[flat == -math.inf] = 1.0
    p[flat == math.inf] = alpha
    fin = np.flatnonzero(np.isfinite(flat))
    if fin.size:
        pts = np.ascontiguousarray(flat[fin])
        try:
            p[fin] = _engine.envelope(pts, model, alpha)
        except ValueError:
            failed = []
            for i, x in zip(fin, pts):
                try:
                    p[i] = _engine.envelope(np.array([x]), model, alpha)[0]
                except ValueError as e:
                    reason = str(e).split(" at c = ")[0]
                    failed.append("cbar = %g (%s)" % (x, reason))
            warnings.warn("power_envelope: NaN at %s" % "; ".join(failed), AccuracyWarning, stacklevel=2)
    warn_nan(p, flat, "power_envelope")
    return scalar_or_array(p.reshape(cbar.shape))


def _ci_range(cs):
    # c >= -550, the range in which the engine is checked; above: c <= 2 in cases DK and DU, c <= 0 in
    # cases DT and DG (there F has a minimum at c = 0 and the accepted set beyond it need not be an
    # interval), c <= -1e-4 with a stationary start.
    hi = -1e-4 if cs.stat else (0.0 if cs.case in ("DT", "DG") else 2.0)
    return -550.0, hi


def _ci_roots(F, targets, rng):
    """The roots c of F(c) = p for increasing targets p, F decreasing in c: F first at the top of the range,
    then on the steps 0, -1, -2, -4, ..., -512, -550 only until it reaches the target, then Brent's method
    to 1e-9 in c between the last two steps. A root beyond the range gives the range's end, flagged."""
    steps = [rng[1], 0.0] + [-2.0 ** k for k in range(10)] + [rng[0]]
    steps = list(dict.fromkeys(s for s in steps if rng[0] <= s <= rng[1]))
    fs = [F(steps[0])]
    k = 0
    roots, bound = [], []
    for p in targets:
        while fs[k] < p and k < len(steps) - 1:
            k += 1
            fs.append(F(steps[k]))
        if k == 0 or fs[k] < p:
            roots.append(steps[k])
            bound.append(True)
        else:
            roots.append(brentq(lambda c: F(c) - p, steps[k], steps[k - 1], xtol=1e-9, maxiter=200))
            bound.append(False)
    return roots, bound


def ci_c(stat, case, level=0.90, T=None, **kwargs):
    """Confidence intervals for the local-to-unity parameter c (and rho = 1 + c/T when T is given) by
    inverting the exact law of the t-statistic: F(c) = P_c(S <= stat) falls as c rises, so the interval of
    level 1 - alpha is [c_lo, c_hi] with F(c_lo) = 1 - alpha/2, F(c_hi) = alpha/2, and the median-unbiased
    estimate solves F(c) = 1/2. Ends beyond the range searched (c in [-550, 2], [-550, 0] for DT and DG,
    [-550, -1e-4] for a stationary start) are the range's ends, flagged, with one AccuracyWarning.
    Returns a DataFrame, one row per statistic.

    >>> import urquel
    >>> r = urquel.ci_c(-3.72, "DT", T=200)
    >>> [round(float(r[k][0]), 3) for k in ("lower", "median", "upper")]
    [-36.12, -22.421, -6.914]
    """
    stat = np.atleast_1d(arg_points(stat, "stat")).reshape(-1)
    cs = arg_case(case)
    level = arg_prob(level, "level")
    if T is not None:
        T = arg_whole(T, "T")
        if T < 1:
            raise ValueError("T must be a positive whole number")
    alpha = 1 - level
    rng = _ci_range(cs)
    targets = (alpha / 2, 0.5, 1 - alpha / 2)
    cm, bm = [], []
    for s in stat:
        if math.isnan(s):
            cm.append([math.nan] * 3)
            bm.append([None] * 3)
            continue
        r, b = _ci_roots(lambda c: float(adf(cs.case, c=c, **kwargs).cdf(s)), targets, rng)
        cm.append(r[::-1])
        bm.append(b[::-1])
    cm = np.array(cm, dtype=float).reshape(-1, 3)
    out = pd.DataFrame({"stat": stat, "lower": cm[:, 0], "median": cm[:, 1], "upper": cm[:, 2],
                        "lower_at_bound": [b[0] for b in bm], "median_at_bound": [b[1] for b in bm],
                        "upper_at_bound": [b[2] for b in bm]})
    if T is not None:
        for k in ("lower", "median", "upper"):
            out["rho_" + k] = 1 + out[k] / T
    nb = sum(1 for b in bm for x in b if x)
    if nb:
        warnings.warn("ci_c: %d end%s at the bounds of the range of c searched, [%g, %g]" %
                      (nb, "s" if nb > 1 else "", rng[0], rng[1]), AccuracyWarning, stacklevel=2)
    out.attrs.update(level=level, case=cs.case, range=rng)
    return out


def moments(p, case, c=0.0, c0=0.0, g0=0.0, stat=False):
    """The first p moments E[S^k] of S = (A - c0 B)/sqrt(B) and their error estimates, two arrays, from the
    engine's Cauchy circles of the transform (every case but DG). stat=True asks for the stationary start
    of a model given by number.

    >>> import urquel
    >>> m, err = urquel.moments(2, "DU")
    >>> [round(float(v), 6) for v in m]
    [-1.532962, 3.055995]
    """
    p = arg_whole(p, "p")
    if p <= 0:
        raise ValueError("p must be a positive integer")
    if p > 63:
        raise ValueError("p must be at most 63 (moments of order 64 and above are not available)")
    cs = arg_case(case, name="case")
    st = cs.stat
    if stat and not st:
        if isinstance(case, str):
            raise ValueError("stat=True contradicts case %s (a fixed start); name the stationary case instead"
                             % cs.case)
        st = 1
    return _engine.moments(cs.model, arg_number(c, "c"), arg_number(c0, "c0"), arg_number(g0, "g0"), st, p)


def lincomb_cdf(q, a, c=0.0, case="DK", cbar=-13.5, lower_tail=True):
    """P(A - a B < q), the law of the point-optimal combination, case DK (zero start) or DG (GLS
    detrending with constant cbar); P(B < q) in case DK when a is NaN. lower_tail=False gives P(A - a B > q)
    from the engine's upper tail itself (not 1 - P), so that small tails keep their relative accuracy; a
    law the inversion cannot carry is NaN with the engine's reason as an AccuracyWarning.

    >>> import urquel
    >>> round(float(urquel.lincomb_cdf(0, a=-3.5)), 6)
    0.200011
    """
    q = arg_points(q, "q")
    a = arg_number(a, "a")
    c = arg_number(c, "c", finite=True)
    cs = arg_case(case, ("DK", "DG"))
    cbar = arg_number(cbar, "cbar", finite=True)
    flat = np.ascontiguousarray(q).reshape(-1)
    if lower_tail:
        v, why = _engine.lincdf(flat, a, cs.model, c, cbar)
    else:
        # the upper tail is asked at q + 1/2 (B alone, a NaN, has no shift), the point the engine itself
        # forms from q
        v, why = _engine.lincdf_shifted(flat if math.isnan(a) else flat + 0.5, a, cs.model, c, cbar, 1)
    warn_accuracy("lincomb_cdf", texts=[why])
    warn_nan(v, flat, "lincomb_cdf")
    return scalar_or_array(np.clip(v, 0.0, 1.0).reshape(q.shape))


_REGION_TYPES = ("line", "parabola", "wap")


def region_prob(type, par, v0=0.0, breaks=(), c=0.0):
    """The probability of a rejection region of case DK (zero start) in the plane of the denominator B
    and numerator A: the event A <= b(B), joined by B <= v0 when v0 > 0, for a boundary b that is a line
    (par[0] d + par[1]), a parabola (par[1] d + par[0] sqrt(d)) or that of the weighted-average-power test
    ("wap", k = par[0], omega = par[1])."""
    if isinstance(type, str) and type.lower() in _REGION_TYPES:
        code = _REGION_TYPES.index(type.lower()) + 1
    elif isinstance(type, int) and type in (1, 2, 3):
        code = type
    else:
        raise ValueError('type must be one of "line", "parabola", "wap" or 1, 2, 3')
    par = arg_points(par, "par")
    if par.shape != (2,) or not np.all(np.isfinite(par)):
        raise ValueError("par must be two finite numbers")
    v0 = arg_number(v0, "v0", finite=True)
    breaks = np.ascontiguousarray(arg_points(breaks, "breaks")).reshape(-1)
    if not np.all(np.isfinite(breaks)):
        raise ValueError("breaks must be finite numbers")
    prob, err, status = _engine.region(code, (float(par[0]), float(par[1])), v0, breaks, arg_number(c, "c"))
    if status != 0:
        warnings.warn("region_prob: the probability is not reliable (error estimate %.2g, above 1e-10)" % err,
                      AccuracyWarning, stacklevel=2)
    return min(max(prob, 0.0), 1.0)
