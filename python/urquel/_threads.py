"""The engine's worker threads. The engine fixes its count on first use from the environment variable
URQ_NTHREADS (a positive integer) or the number of processors; set_threads changes it."""
import os
import warnings

from . import _engine
from ._util import arg_whole


def _thread_cap():
    return 4 * (os.cpu_count() or 1)


def set_threads(n=None):
    """Reads (n None) or sets the number of worker threads of each computation; returns the count before.
    Threads beyond the processors only take turns on them, and each costs a stack: a count above four times
    the processors is capped there, with a warning.

    >>> import urquel
    >>> old = urquel.set_threads(2)
    >>> urquel.set_threads()
    2
    >>> _ = urquel.set_threads(old)
    """
    old = _engine.nworkers()
    if n is None:
        return old
    n = arg_whole(n, "n")
    if n <= 0:
        raise ValueError("n must be a positive integer")
    cap = _thread_cap()
    if n > cap:
        warnings.warn("n = %d is capped at %d, four times the %d logical processors" % (n, cap, cap // 4),
                      stacklevel=2)
        n = cap
    _engine.set_nworkers(n)
    return old


def _apply_core_limit():
    """On import: the engine's own choice (URQ_NTHREADS, else every logical processor) is kept unless
    OMP_THREAD_LIMIT, the limit of the threads of parallel code, is lower."""
    try:
        limit = int(float(os.environ.get("OMP_THREAD_LIMIT", "")))
    except ValueError:
        return
    if limit >= 1 and _engine.nworkers() > limit:
        _engine.set_nworkers(limit)
