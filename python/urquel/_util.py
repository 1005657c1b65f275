"""Shared machinery of the user functions: argument checks, evaluation in groups of equal parameters
(each distinct parameter row is one engine request, whose points the engine spreads over its workers),
results in numpy's conventions (broadcasting; a scalar for scalar input), the accuracy warnings, and the
bracketing root search of the laws that the engine has no quantile function for."""
import math
import warnings

import numpy as np


class AccuracyWarning(UserWarning):
    """Values that the engine flagged: not confirmed by a second evaluation, error estimates above the
    engine's tolerance, parameter regions where one evaluation is known to be fragile, quantile searches that
    did not converge, or NaN from finite input."""


# What the engine's count of a request counts.
FLAGGED = "flagged by the engine (not confirmed by the second evaluation, flagged by their method, or impossible)"


def warn_accuracy(what, count=0, texts=(), counted=FLAGGED):
    """One AccuracyWarning for a call: the number of values the engine could not vouch for and its texts."""
    texts = list(dict.fromkeys(t for t in texts if t))
    parts = []
    if count:
        parts.append("%d value%s %s" % (count, "s" if count > 1 else "", counted))
    parts += texts
    if parts:
        warnings.warn("%s: %s" % (what, "; ".join(parts)), AccuracyWarning, stacklevel=3)


def warn_nan(values, x, what):
    bad = np.isnan(values) & ~np.isnan(x)
    if bad.any():
        shown = ", ".join("%g" % v for v in x[bad][:5])
        n = int(bad.sum())
        warnings.warn("%s: NaN at %d point%s (%s)" % (what, n, "s" if n > 1 else "", shown), AccuracyWarning,
                      stacklevel=3)


def arg_number(x, name, finite=False):
    if isinstance(x, (bool, np.bool_)) or not np.isscalar(x) and np.ndim(x) != 0:
        raise ValueError("%s must be a single %snumber" % (name, "finite " if finite else ""))
    try:
        v = float(x)
    except (TypeError, ValueError):
        raise ValueError("%s must be a single %snumber" % (name, "finite " if finite else "")) from None
    if finite and not math.isfinite(v):
        raise ValueError("%s must be a single finite number" % name)
    return v


def arg_prob(x, name):
    v = arg_number(x, name)
    if not 0 < v < 1:
        raise ValueError("%s must be a single number strictly between 0 and 1" % name)
    return v


def arg_probs(x, name):
    try:
        v = np.atleast_1d(np.asarray(x, dtype=float))
    except (TypeError, ValueError):
        raise ValueError("%s must be numbers strictly between 0 and 1" % name) from None
    if v.ndim != 1 or v.size == 0 or np.isnan(v).any() or ((v <= 0) | (v >= 1)).any():
        raise ValueError("%s must be numbers strictly between 0 and 1" % name)
    return v


def arg_points(x, name):
    """A float64 array of the points (no copy when x already is one)."""
    try:
        return np.asarray(x, dtype=np.float64)
    except (TypeError, ValueError):
        raise ValueError("%s must be numbers" % name) from None


def arg_whole(x, name):
    if isinstance(x, (bool, np.bool_)) or not isinstance(x, (int, np.integer, float, np.floating)) or \
            not math.isfinite(x) or x != int(x):
        raise ValueError("%s must be a single whole number" % name)
    return int(x)


def label(p):
    """The column name of a probability: 0.05 -> '5%'."""
    return "%s%%" % format(100 * p, ".10g")


def grouped(x, params, fun):
    """fun(points, *parameters) on the broadcast of x with the parameter arrays, once per distinct
    parameter row (rows with a NaN parameter give NaN); returns (values with the broadcast shape, the
    broadcast points, the per-group extras). fun returns (values, extra). Scalar input gives a 0-d array."""
    x = arg_points(x, "x")
    params = [arg_points(p, n) for n, p in params]
    if all(p.ndim == 0 for p in params):
        flat = np.ascontiguousarray(x).reshape(-1)
        if any(math.isnan(p) for p in params):
            return np.full(x.shape, np.nan), x, []
        v, extra = fun(flat, *[float(p) for p in params])
        return np.asarray(v).reshape(x.shape), x, [extra]
    arrs = np.broadcast_arrays(x, *params)
    shape = arrs[0].shape
    xs = arrs[0].reshape(-1)
    rows = np.stack([a.reshape(-1) for a in arrs[1:]], axis=1)
    out = np.full(xs.size, np.nan)
    extras = []
    ok = ~np.isnan(rows).any(axis=1)
    idx_ok = np.flatnonzero(ok)
    if idx_ok.size:
        uniq, inv = np.unique(rows[ok], axis=0, return_inverse=True)
        inv = inv.reshape(-1)
        for k in range(uniq.shape[0]):
            idx = idx_ok[inv == k]
            v, extra = fun(np.ascontiguousarray(xs[idx]), *[float(u) for u in uniq[k]])
            out[idx] = v
            extras.append(extra)
    return out.reshape(shape), np.broadcast_to(x, shape), extras


def scalar_or_array(v):
    """A 0-d result as a numpy scalar (as scipy.stats returns), else the array."""
    v = np.asarray(v)
    return v[()] if v.ndim == 0 else v


def root_search(F, p, tol):
    """The roots x of F(x) = p for a nondecreasing F, all p together (each step is one call of F on the
    points still open). The bracket [lo, hi] starts at [-4, 0] and is widened (tripled, the other end moved to
    the old one) until F(lo) <= p <= F(hi), at most 60 times; it is then narrowed by regula falsi in its
    Illinois form (the value kept at an end that stays twice is halved), with a bisection whenever two steps
    have not halved the bracket, until it is shorter than tol (or 200 steps). Returns (x, converged)."""
    p = np.asarray(p, dtype=float)
    n = p.size
    lo = np.full(n, -4.0)
    hi = np.zeros(n)
    v = F(np.concatenate([lo, hi])) - np.concatenate([p, p])
    flo, fhi = v[:n].copy(), v[n:].copy()
    for _ in range(60):
        below = np.flatnonzero(flo > 0)
        above = np.flatnonzero((fhi < 0) & ~(flo > 0))
        if below.size == 0 and above.size == 0:
            break
        w = hi - lo
        hi[below] = lo[below]
        fhi[below] = flo[below]
        lo[below] = lo[below] - 2 * w[below]
        lo[above] = hi[above]
        flo[above] = fhi[above]
        hi[above] = hi[above] + 2 * w[above]
        v = F(np.concatenate([lo[below], hi[above]])) - np.concatenate([p[below], p[above]])
        flo[below] = v[:below.size]
        fhi[above] = v[below.size:]
    with np.errstate(invalid="ignore"):
        open_ = ~np.isnan(flo) & ~np.isnan(fhi) & (flo <= 0) & (fhi >= 0)
    x = np.where(open_ & (flo == 0), lo, np.where(open_ & (fhi == 0), hi, np.nan))
    converged = open_ & ((flo == 0) | (fhi == 0))
    open_ &= ~converged
    last = np.zeros(n, dtype=int)
    w_ref = hi - lo
    since = np.zeros(n, dtype=int)
    for _ in range(200):
        i = np.flatnonzero(open_)
        if i.size == 0:
            break
        with np.errstate(invalid="ignore", divide="ignore"):
            xi = hi[i] - fhi[i] * (hi[i] - lo[i]) / (fhi[i] - flo[i])
        slow = (since[i] >= 2) & (hi[i] - lo[i] > w_ref[i] / 2)
        mid = slow | ~np.isfinite(xi) | (xi <= lo[i]) | (xi >= hi[i])
        xi[mid] = (lo[i][mid] + hi[i][mid]) / 2
        f = F(xi) - p[i]
        with np.errstate(invalid="ignore"):
            up = ~np.isnan(f) & (f > 0)
        # Illinois: an end that stays for a second step has its value halved
        j = i[up & (last[i] == 1)]
        flo[j] /= 2
        j = i[~up & (last[i] == -1)]
        fhi[j] /= 2
        hi[i[up]] = xi[up]
        fhi[i[up]] = f[up]
        lo[i[~up]] = xi[~up]
        flo[i[~up]] = f[~up]
        last[i] = np.where(up, 1, -1)
        x[i] = xi
        since[i] += 1
        reset = i[since[i] >= 2]
        w_ref[reset] = hi[reset] - lo[reset]
        since[reset] = 0
        done = (hi[i] - lo[i] < tol) | (~np.isnan(f) & (f == 0))
        converged[i] = done
        # a NaN of F ends the search at that probability without a quantile
        x[i[np.isnan(f)]] = np.nan
        open_[i] = ~done & ~np.isnan(f)
    return x, converged
