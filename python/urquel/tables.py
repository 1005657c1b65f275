"""Exact critical-value tables: quantiles of the limiting laws, one row per case and value of c, one column
per probability. Each row is one unit of work, so a grid can be spread over the workers of a
dask.distributed client; every engine value is independent of the thread count and of the process, so the
cluster's table is the serial one bit for bit."""
import itertools

import numpy as np
import pandas as pd

from ._cases import ALL, arg_case
from ._util import arg_points, arg_probs, label
from .distributions import adf, adfmax, pt

_STATISTICS = {
    "adf": (adf, ALL, (0.01, 0.025, 0.05, 0.10, 0.90, 0.95, 0.975, 0.99)),
    "adfmax": (adfmax, ("DU", "DT", "SU", "ST"), (0.01, 0.025, 0.05, 0.10)),
    "pt": (pt, ("DK", "DG"), (0.01, 0.025, 0.05, 0.10)),
}


def _row(unit, probs, statistic):
    """The quantiles of one (case, c) row; NaN for the stationary cases at c > -1e-4, where the start has no
    finite variance."""
    case, c = unit
    if case[0] == "S" and c > -1e-4:
        return np.full(len(probs), np.nan)
    law = _STATISTICS[statistic][0]
    return np.atleast_1d(law(case, c=c).ppf(np.asarray(probs, dtype=float)))


def table(cases=("DK", "DU", "DT", "DG"), c=0.0, probs=None, client=None, statistic="adf"):
    """The table of quantiles of `statistic` ("adf", "adfmax" or "pt") for every case and value of c, as a
    DataFrame with the columns case, c and one per probability. With a dask.distributed client the rows
    are computed on its workers (each with its own engine threads), in the same order and to the same bits
    as here.

    >>> import urquel
    >>> urquel.table(["DU"], c=[0, -5], probs=[0.05]).round(4)
      case    c      5%
    0   DU  0.0 -2.8616
    1   DU -5.0 -3.1943
    """
    if statistic not in _STATISTICS:
        raise ValueError('statistic must be one of "adf", "adfmax", "pt"')
    law, allowed, default_probs = _STATISTICS[statistic]
    cases = [cases] if isinstance(cases, str) else list(cases)
    if not cases:
        raise ValueError("cases must name at least one case")
    names = list(dict.fromkeys(arg_case(k, allowed, "cases").case for k in cases))
    c = np.atleast_1d(arg_points(c, "c")).reshape(-1)
    if c.size == 0 or not np.all(np.isfinite(c)):
        raise ValueError("c must be a vector of finite numbers")
    probs = arg_probs(default_probs if probs is None else probs, "probs")
    units = [(k, float(ci)) for k, ci in itertools.product(names, c)]
    if client is None:
        rows = [_row(u, probs, statistic) for u in units]
    else:
        futures = client.map(_row, units, probs=probs, statistic=statistic, pure=False)
        rows = client.gather(futures)
    q = np.vstack(rows) if rows else np.zeros((0, probs.size))
    out = pd.DataFrame({"case": [u[0] for u in units], "c": [u[1] for u in units]})
    for j, p in enumerate(probs):
        out[label(p)] = q[:, j]
    return out
