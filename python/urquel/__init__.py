"""urquel: exact asymptotic (local-to-unity) distributions of Dickey-Fuller unit-root statistics, by
numerical inversion of the closed-form joint Laplace transform of A = int J dJ and B = int J^2.

Distributions in the style of scipy.stats: adf (the t-statistic, every case), adfmax, pt (the
point-optimal statistic) and intsq (the law of int J^2). Functions: pvalue, critical_values, power,
power_envelope, ci_c, moments, lincomb_cdf, region_prob, table (a pandas DataFrame, optionally computed
on a dask.distributed cluster); the tests on data adfuller (with statsmodels) and dfgls. Engine failures
raise ValueError with the engine's message; values the engine flags give an AccuracyWarning. The worker
threads: set_threads, or the environment variable URQ_NTHREADS.

>>> import urquel
>>> round(float(urquel.adf("DU").cdf(-2.86)), 4)
0.0502
"""
import threading as _threading

from . import _engine
from ._cases import CASES
from ._threads import _apply_core_limit, set_threads
from ._util import AccuracyWarning
from .distributions import adf, adfmax, intsq, pt
from .functions import (ci_c, critical_values, lincomb_cdf, moments, power, power_envelope, pvalue,
                        region_prob)
from .tables import table
from .unitroot import AdfResult, adfuller, dfgls, gls_detrend

__version__ = "0.1.0"

__all__ = ["adf", "adfmax", "pt", "intsq", "pvalue", "critical_values", "power", "power_envelope", "ci_c",
           "moments", "lincomb_cdf", "region_prob", "table", "adfuller", "dfgls", "gls_detrend", "AdfResult",
           "AccuracyWarning", "set_threads", "CASES"]

# Ctrl-C: Python runs its signal handlers on the main thread only, so the main thread is the one that
# polls during the engine's computations.
if _threading.current_thread() is _threading.main_thread():
    _engine.install_poll()
_apply_core_limit()
