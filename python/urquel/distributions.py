"""Frozen distributions in the style of scipy.stats: the local-to-unity laws of the Dickey-Fuller
t-statistic (adf), of ADFmax (adfmax), of the point-optimal statistic P_T (pt) and of the integral of the
squared Ornstein-Uhlenbeck process (intsq).

Every method broadcasts its argument with the distribution's parameters as numpy does, gives NaN for NaN,
and a numpy scalar for scalar input. Each distinct parameter row is one engine request."""
import math

import numpy as np

from . import _engine
from ._cases import arg_case, arg_method
from ._util import (FLAGGED, AccuracyWarning, arg_number, arg_points, grouped, root_search, scalar_or_array,
                    warn_accuracy, warn_nan)

__all__ = ["adf", "adfmax", "pt", "intsq", "AccuracyWarning"]

# Probabilities beyond which the quadrature of the moments cuts the tails (their mass and their share of a
# moment are of this order), and the quantiles that split its range into panels.
_TAIL = 1e-10
_PANEL_PROBS = (_TAIL, 1e-6, 1e-4, 0.002, 0.02, 0.1, 0.25, 0.5, 0.75, 0.9, 0.98, 0.998, 0.9999, 1 - 1e-6, 1 - _TAIL)
_NODES = 10


class _Frozen:
    """Methods shared by the frozen laws. A subclass sets _what, _params (a list of (name, value)), _lower
    and _upper (the support) and defines _cdf(x, *pars) and _pdf(x, *pars), which return (values, (count,
    text)), and _ppf(p, *pars), which returns (quantiles, (count of searches not converged, text))."""

    _lower = -math.inf
    _upper = math.inf
    _counted = FLAGGED

    def _eval(self, x, fn, what, counted=None, probabilities=False):
        v, xb, extras = grouped(x, self._params, fn)
        warn_accuracy("%s.%s" % (self._what, what), sum(e[0] for e in extras), [e[1] for e in extras],
                      counted or self._counted)
        # NaN from finite input is worth a warning, but not where a parameter is NaN (nor, for quantiles,
        # at probabilities outside [0, 1]).
        xs = np.array(xb, dtype=float)
        nan_par = np.zeros(xs.shape, dtype=bool)
        for _, p in self._params:
            nan_par = nan_par | np.broadcast_to(np.isnan(p), xs.shape)
        xs[nan_par] = np.nan
        if probabilities:
            xs[(xs < 0) | (xs > 1)] = np.nan
        warn_nan(np.asarray(v).reshape(-1), xs.reshape(-1), "%s.%s" % (self._what, what))
        return v

    def _param_shape(self):
        return np.broadcast_shapes(*[np.shape(v) for _, v in self._params])

    # ---- densities and probabilities ----

    def pdf(self, x):
        """The density at x."""
        return scalar_or_array(np.maximum(self._eval(x, self._pdf, "pdf"), 0.0))

    def logpdf(self, x):
        with np.errstate(divide="ignore"):
            return scalar_or_array(np.log(np.maximum(self._eval(x, self._pdf, "logpdf"), 0.0)))

    def _cdf_values(self, x, what):
        # The quadrature can overshoot [0, 1] by rounding (1 - p = -1.6e-11, say).
        return np.clip(self._eval(x, self._cdf, what), 0.0, 1.0)

    def cdf(self, x):
        """P(X <= x)."""
        return scalar_or_array(self._cdf_values(x, "cdf"))

    def sf(self, x):
        """P(X > x) = 1 - cdf(x)."""
        return scalar_or_array(1.0 - self._cdf_values(x, "sf"))

    def logcdf(self, x):
        with np.errstate(divide="ignore"):
            return scalar_or_array(np.log(self._cdf_values(x, "logcdf")))

    def logsf(self, x):
        with np.errstate(divide="ignore"):
            return scalar_or_array(np.log1p(-self._cdf_values(x, "logsf")))

    # ---- quantiles ----

    def _quantile_group(self, p, pars, upper):
        """Quantiles at lower-tail probabilities p (upper False, by _ppf) or upper-tail ones (by _isf): 0 and
        1 give the ends of the support, NaN and values outside [0, 1] give NaN, searches that did not
        converge give NaN (and a warning)."""
        q = np.full(p.size, np.nan)
        q[p == 0] = self._upper if upper else self._lower
        q[p == 1] = self._lower if upper else self._upper
        inner = np.flatnonzero((p > 0) & (p < 1))
        bad, text = 0, ""
        if inner.size:
            qi, conv, text = (self._isf if upper else self._ppf)(np.ascontiguousarray(p[inner]), *pars)
            q[inner] = np.where(conv, qi, np.nan)
            bad = int((~conv).sum())
        return q, (bad, text)

    def _ppf_group(self, p, *pars):
        return self._quantile_group(p, pars, False)

    def _isf_group(self, p, *pars):
        return self._quantile_group(p, pars, True)

    def _isf(self, p, *pars):
        """Quantiles of upper-tail probabilities: ppf(1 - p) unless a law searches its upper tail itself."""
        return self._ppf(1.0 - p, *pars)

    def ppf(self, q):
        """The quantile function, the inverse of cdf."""
        return scalar_or_array(self._eval(q, self._ppf_group, "ppf", "whose quantile search did not converge",
                                          probabilities=True))

    def isf(self, q):
        """The inverse of sf."""
        return scalar_or_array(self._eval(q, self._isf_group, "isf", "whose quantile search did not converge",
                                          probabilities=True))

    def median(self):
        return self.ppf(0.5)

    def interval(self, confidence):
        """The equal-tailed interval (ppf((1 - confidence)/2), ppf((1 + confidence)/2))."""
        confidence = arg_points(confidence, "confidence")
        if np.any((confidence < 0) | (confidence > 1)):
            raise ValueError("confidence must be between 0 and 1")
        return self.ppf((1 - confidence) / 2), self.ppf((1 + confidence) / 2)

    def support(self):
        return self._lower, self._upper

    # ---- moments ----

    def _tail_range(self, F):
        """[lo, hi] with F(lo) <= 1e-10 (or lo the support's finite end) and F(hi) >= 1 - 1e-10: from
        [-4, 4] ([end, end + 4]) each open end moves out by a width that doubles at every step."""
        bounded = math.isfinite(self._lower)
        lo = self._lower if bounded else -4.0
        hi = lo + 8.0 if bounded else 4.0
        flo, fhi = (0.0, F([hi])[0]) if bounded else F([lo, hi])
        step = 2.0
        for _ in range(60):
            move_lo, move_hi = not bounded and not flo <= _TAIL, not fhi >= 1 - _TAIL
            if not (move_lo or move_hi):
                return lo, hi
            lo, hi = lo - step * move_lo, hi + step * move_hi
            v = F(([lo] if move_lo else []) + ([hi] if move_hi else []))
            flo = v[0] if move_lo else flo
            fhi = v[-1] if move_hi else fhi
            step *= 2
        return math.nan, math.nan

    def _raw_moments(self, k, *pars):
        """E[X^j], j = 1..k, by Gauss-Legendre quadrature of E[X^j] = lo^j + int_lo^hi j x^(j-1) (1 - F) dx,
        the tails beyond probabilities 1e-10 cut (for laws the engine has no moments of). The panels end near
        the quantiles of _PANEL_PROBS, read off F on a grid of the range: a few engine requests in all."""
        def F(x):
            return np.clip(self._unit_cdf(np.ascontiguousarray(x, dtype=float), *pars)[0], 0.0, 1.0)

        lo, hi = self._tail_range(F)
        if not (math.isfinite(lo) and math.isfinite(hi)):
            return np.full(k, np.nan)
        grid = np.linspace(lo, hi, 61)
        Fg = np.maximum.accumulate(np.nan_to_num(F(grid), nan=0.0))
        # the range narrowed to the grid's cells that hold the probabilities beyond the tails
        lo = grid[max(0, np.searchsorted(Fg, _TAIL, side="right") - 1)]
        hi = grid[min(grid.size - 1, np.searchsorted(Fg, 1 - _TAIL, side="left"))]
        ends = np.unique(np.concatenate([[lo], np.interp(_PANEL_PROBS[1:-1], Fg, grid), [hi]]))
        nodes, weights = np.polynomial.legendre.leggauss(_NODES)
        a, b = ends[:-1, None], ends[1:, None]
        x = ((a + b) / 2 + (b - a) / 2 * nodes).reshape(-1)
        w = ((b - a) / 2 * weights).reshape(-1)
        Fx = F(x)
        return np.array([lo ** j + np.sum(w * j * x ** (j - 1) * (1 - Fx)) for j in range(1, k + 1)])

    def _moments_group(self, k, *pars):
        return self._raw_moments(k, *pars)

    # The law whose moments _raw_moments takes: the law itself here; a law of a narrow scale gives that of
    # X / scale, whose width is of order one (see _CdfOnly).
    def _unit_cdf(self, x, *pars):
        return self._cdf(x, *pars)

    def _moment_array(self, k):
        """E[X^j], j = 1..k, on the broadcast of the parameters (last axis j), once per distinct row; kept
        for the later calls of the same frozen law."""
        cache = self.__dict__.setdefault("_moment_cache", {})
        for have, m in cache.items():
            if have >= k:
                return m[..., :k]
        cache[k] = self._compute_moments(k)
        return cache[k]

    def _compute_moments(self, k):
        shape = self._param_shape()
        rows = np.stack([np.broadcast_to(v, shape).reshape(-1) for _, v in self._params], axis=1)
        out = np.full((rows.shape[0], k), np.nan)
        ok = ~np.isnan(rows).any(axis=1)
        if ok.any():
            uniq, inv = np.unique(rows[ok], axis=0, return_inverse=True)
            res = [self._moments_group(k, *[float(u) for u in row]) for row in uniq]
            out[ok] = np.asarray(res)[inv.reshape(-1)]
        return out.reshape(shape + (k,))

    def moment(self, order):
        """The raw (non-central) moment E[X^order]."""
        if isinstance(order, bool) or int(order) != order or order < 1:
            raise ValueError("order must be a positive whole number")
        m = self._moment_array(int(order))
        return scalar_or_array(m[..., -1])

    def mean(self):
        return scalar_or_array(self._moment_array(1)[..., 0])

    def var(self):
        m = self._moment_array(2)
        return scalar_or_array(m[..., 1] - m[..., 0] ** 2)

    def std(self):
        return scalar_or_array(np.sqrt(np.asarray(self.var())))

    def stats(self, moments="mv"):
        out = []
        if "m" in moments:
            out.append(self.mean())
        if "v" in moments:
            out.append(self.var())
        return out[0] if len(out) == 1 else tuple(out)

    # ---- random numbers ----

    def rvs(self, size=None, random_state=None):
        """Draws by inverse-CDF sampling: ppf of uniform numbers from random_state (None, a seed, a
        numpy Generator or RandomState)."""
        if size is None:
            size = self._param_shape()
        if isinstance(random_state, np.random.RandomState):
            u = random_state.random_sample(size)
        else:
            rng = random_state if isinstance(random_state, np.random.Generator) else \
                np.random.default_rng(random_state)
            u = rng.random(size)
        return self.ppf(u)

    def __repr__(self):
        pars = ", ".join("%s=%r" % (n, v) for n, v in self._params)
        return "%s(%r, %s)" % (self._what, self._case.case, pars)


class _EngineTails:
    """sf, logcdf and logsf from the engine's own tails: a subclass defines _tail(kind), the function of the
    points and parameters that gives kind 3 (1 - F), 4 (log F) or 5 (log(1 - F)) as _eval expects."""

    def sf(self, x):
        """P(X > x), the upper tail itself (relative accuracy deep in the tail where the engine has it)."""
        return scalar_or_array(np.clip(self._eval(x, self._tail(3), "sf"), 0.0, 1.0))

    def logcdf(self, x):
        """log P(X <= x), finite far out in the lower tail where the engine carries the tail mass."""
        return scalar_or_array(np.minimum(self._eval(x, self._tail(4), "logcdf"), 0.0))

    def logsf(self, x):
        """log P(X > x)."""
        return scalar_or_array(np.minimum(self._eval(x, self._tail(5), "logsf"), 0.0))


class adf(_EngineTails, _Frozen):
    """The local-to-unity law of the Dickey-Fuller t-statistic S = (A - c0 B)/sqrt(B).

    case: "DK", "DU", "DT", "DG" (no deterministic terms, intercept, intercept and trend, GLS-detrended
    trend; fixed start J(0) = g0), "SK", "SU", "ST" (stationary start), a model number 1..4 or statsmodels'
    regression code ("n", "c", "ct"). c is the local-to-unity parameter of the process, c0 the hypothesised
    one inside the statistic; c, c0 and g0 may be arrays (broadcast with the points).
    method: "auto" (the engine chooses per point), "single", "double" or "contour"; verified=True has
    doubtful values computed a second time (and counts those not confirmed).

    >>> import urquel
    >>> d = urquel.adf("DU")
    >>> round(float(d.cdf(-2.86)), 4)
    0.0502
    >>> [round(float(q), 3) for q in d.ppf([0.01, 0.05, 0.10])]
    [-3.43, -2.862, -2.567]
    >>> round(float(d.mean()), 4)
    -1.533
    """

    _what = "adf"

    def __init__(self, case, c=0.0, c0=0.0, g0=0.0, method="auto", verified=False, tol=1e-10):
        self._case = arg_case(case)
        self._method = arg_method(method)
        self._verified = int(bool(verified))
        self._tol = arg_number(tol, "tol", finite=True)
        self._params = [("c", arg_points(c, "c")), ("c0", arg_points(c0, "c0")), ("g0", arg_points(g0, "g0"))]
        self.c, self.c0, self.g0 = (scalar_or_array(v) for _, v in self._params)
        self.case = self._case.case

    def _dist(self, kind, x, c, c0, g0):
        v, count, text = _engine.dist(kind, x, self._case.model, c, c0, g0, self._case.stat, self._method,
                                      self._verified)
        return v, (count, text)

    def _pdf(self, x, c, c0, g0):
        return self._dist(1, x, c, c0, g0)

    def _cdf(self, x, c, c0, g0):
        return self._dist(2, x, c, c0, g0)

    # The tails as the engine computes them (kinds 3, 4, 5: 1 - F, log F, log(1 - F)): deep in a tail of the
    # zero start with c0 = 0 from a path that carries the tail mass itself, elsewhere from F.
    def _tail(self, kind):
        return lambda x, c, c0, g0: self._dist(kind, x, c, c0, g0)

    def _ppf(self, p, c, c0, g0, tol=None):
        q, _, _, conv, text = _engine.icdf(p, self._case.model, c, c0, g0, self._case.stat, self._method,
                                           self._tol if tol is None else tol, self._verified)
        return q, conv.astype(bool), text

    # The engine searches a deep upper mass on log(1 - F) itself (zero start, c0 = 0), to 1e-9 relative down
    # to 1e-300 where the tail values are vouched for: 1 - p would keep none of its digits.
    def _isf(self, p, c, c0, g0):
        q, _, _, conv, text = _engine.icdf_tail(p, 1, 0, self._case.model, c, c0, g0, self._case.stat,
                                                self._method, self._tol, self._verified)
        return q, conv.astype(bool), text

    def _moments_group(self, k, c, c0, g0):
        # The engine's moments (Cauchy circles of the transform) for every case but DG, whose moments come
        # from the quadrature of the distribution function.
        if self._case.model == 4:
            return self._raw_moments(k, c, c0, g0)
        if k > 63:
            raise ValueError("moments of order 64 and above are not available")
        m, _ = _engine.moments(self._case.model, c, c0, g0, self._case.stat, k)
        return m


_ADFMAX_CASES = ("DU", "DT", "SU", "ST")


class adfmax(_EngineTails, _Frozen):
    """The local-to-unity law of ADFmax, the larger of the Dickey-Fuller t-statistics of the series and of
    the series reversed in time (c0 = 0), cases DU, DT (zero start) and SU, ST (stationary start).

    The engine has the zero and the stationary start only: g0 other than 0 is refused. sf, logcdf and logsf
    are the engine's own tails (in the zero start the smaller tail computed directly, to 1e-10 relative far
    below 1e-300). Quantiles come from a bracketing search (to 1e-10) on log F for ppf and on -log(1 - F) for
    isf, so that tiny probabilities of either tail are met in relative terms; moments from the quadrature of
    the distribution function.

    >>> import urquel
    >>> round(float(urquel.adfmax("DU").ppf(0.05)), 3)
    -2.435
    """

    _what = "adfmax"
    _counted = "with an error estimate above 1e-10 or not finite"

    def __init__(self, case, c=0.0, g0=0.0, tol=1e-10):
        self._case = arg_case(case, _ADFMAX_CASES)
        if np.any(arg_points(g0, "g0") != 0):
            raise ValueError("adfmax has the zero start (g0 = 0) and the stationary start only")
        self._tol = arg_number(tol, "tol", finite=True)
        if self._tol <= 0:
            self._tol = 1e-10
        self._params = [("c", arg_points(c, "c"))]
        self.c = scalar_or_array(self._params[0][1])
        self.case = self._case.case

    def _law(self, kind, x, c):
        v, _, status = _engine.adfmax(kind, x, self._case.model, c, self._case.stat)
        return v, (int(np.count_nonzero(status)), "")

    def _pdf(self, x, c):
        return self._law(1, x, c)

    def _cdf(self, x, c):
        return self._law(2, x, c)

    def _tail(self, kind):
        return lambda x, c: self._law(kind, x, c)

    def _ppf(self, p, c, tol=None):
        with np.errstate(divide="ignore"):
            x, conv = root_search(lambda x: self._law(4, np.ascontiguousarray(x), c)[0], np.log(p),
                                  self._tol if tol is None else tol)
        return x, conv, ""

    def _isf(self, p, c):
        with np.errstate(divide="ignore"):
            x, conv = root_search(lambda x: -self._law(5, np.ascontiguousarray(x), c)[0], -np.log(p), self._tol)
        return x, conv, ""


class _CdfOnly(_Frozen):
    """Laws of which the engine has the distribution function only (the point-optimal inversion): a subclass
    defines _law(x, upper, *pars), the lower (upper False) or upper tail at the points x of the engine's
    scale, and _xs(x, *pars), x on that scale (the identity by default). The density is the derivative of
    the law by central differences with one Richardson step (steps h = 1e-3 max(1, |x|) and h/2, an error of
    about 1e-10 from the law's own of about 1e-13), zero below the support. The upper tail is the engine's
    own, to its relative accuracy however small (1 - F would keep none of its digits below 1e-16)."""

    _lower = 0.0
    _qtol = 1e-11

    def _cdf(self, x, *pars):
        return self._law(x, False, *pars)

    def _sf(self, x, *pars):
        return self._law(x, True, *pars)

    def sf(self, x):
        """P(X > x), the upper tail itself (relative accuracy deep in the tail)."""
        return scalar_or_array(np.clip(self._eval(x, self._sf, "sf"), 0.0, 1.0))

    def logsf(self, x):
        """log P(X > x), from the upper tail itself."""
        with np.errstate(divide="ignore"):
            return scalar_or_array(np.log(np.clip(self._eval(x, self._sf, "logsf"), 0.0, 1.0)))

    def _pdf(self, x, *pars):
        # the steps are taken in z = x / scale, where the law has a width of order one
        s = self._scale(*pars)
        s = s if s > 0 else 1.0
        h = 1e-3 * s * np.maximum(1.0, np.abs(x) / s)
        pts = np.concatenate([x + h, x - h, x + h / 2, x - h / 2])
        F, (_, text) = self._cdf(np.ascontiguousarray(pts), *pars)
        F = F.reshape(4, -1)
        d1 = (F[0] - F[1]) / (2 * h)
        d2 = (F[2] - F[3]) / h
        d = (4 * d2 - d1) / 3
        return np.where(x < self._lower, 0.0, d), (0, text)

    # Moments: those of z = x / scale by the quadrature, times scale^j.
    def _unit_cdf(self, z, *pars):
        v, why = self._law_x(self._xz(z, *pars), False, *pars)
        return v, (0, why)

    def _moments_group(self, k, *pars):
        return self._raw_moments(k, *pars) * self._scale(*pars) ** np.arange(1, k + 1)

    # The search runs in z = x / _scale(*pars), where the law has a width of order one however narrow it is
    # in x; _xz(z, *pars) is the engine's point of z (free of the underflow of the scale where it has one).
    def _scale(self, *pars):
        return 1.0

    def _xz(self, z, *pars):
        return z

    def _search(self, p, upper, pars, tol):
        # The law is 0 below 0, where the search's first bracket lies; the law is accurate to about 1e-13,
        # so a bracket of 1e-11 leaves an error below the law's own for any density (of z) above 0.01. An
        # upper mass is searched on the upper tail itself, on the scale of -log(1 - F), nearly linear in the
        # tail: the regula falsi then takes a few steps where the mass, spanning hundreds of decades, would
        # leave it bisecting.
        texts = []

        def F(z):
            v, why = self._law_x(self._xz(np.ascontiguousarray(z, dtype=float), *pars), upper, *pars)
            texts.append(why)
            if upper:
                with np.errstate(divide="ignore"):
                    return -np.log(np.clip(v, 0.0, 1.0))
            return v

        z, conv = root_search(F, -np.log(p) if upper else p, self._qtol if tol is None else tol)
        return self._scale(*pars) * z, conv, "; ".join(dict.fromkeys(t for t in texts if t))

    def _ppf(self, p, *pars, tol=None):
        return self._search(p, False, pars, tol)

    def _isf(self, p, *pars):
        return self._search(p, True, pars, None)

    def _law(self, x, upper, *pars):
        v, why = self._law_x(self._xs(x, *pars), upper, *pars)
        return v, (0, why)

    def _xs(self, x, *pars):
        return x


_PT_CASES = ("DK", "DG")
# For P_T, statsmodels' codes name the GLS-detrended cases: a constant gives the limit of case DK, a
# constant and a trend that of case DG.
_PT_REGRESSION = {"n": "DK", "nc": "DK", "c": "DK", "ct": "DG"}
# Case DG with |cbar| below this: P_T / cbar^2 = B_g + (1 - cbar) V(1)^2 / cbar^2 differs from the law of
# B_g at cbar = 0 (the combination a = -1 with the GLS constant 0, where V(1) = 0) by O(cbar^2), 2e-12 at
# |cbar| = 1e-5; that limit stands in for the law, whose own width (cbar^2) passes the engine's reach below
# |cbar| near 1e-10.
_PT_DG_SMALL = 1e-5
_CBAR_REFUSED = "cbar must be a single negative number of at least -550 (the GLS design constant)"


def _arg_cbar(cbar):
    """The GLS design constant: a single finite negative number, at least -550 (the range of c in which the
    engine is checked; GLS detrending with cbar >= 0 is no local-to-unity quasi-difference), refused with
    the R package's message otherwise."""
    try:
        v = arg_number(cbar, "cbar", finite=True)
    except ValueError:
        raise ValueError(_CBAR_REFUSED) from None
    if not -550.0 <= v < 0.0:
        raise ValueError(_CBAR_REFUSED)
    return v


class pt(_CdfOnly):
    """The local-to-unity law of the point-optimal statistic P_T against the alternative cbar (zero start),
    case "DK" (constant: P_T -> cbar^2 B - cbar J(1)^2) or "DG" (trend, GLS detrending); cbar defaults to
    -7 and -13.5. By Ito's formula P_T is an increasing affine function of L = A - aB, so its distribution
    function is the engine's law of L, asked at x = L + 1/2:
        DK: x = P_T / (-2 cbar),      a = cbar / 2,
        DG: x = P_T / (2 (1 - cbar)), a = cbar^2 / (2 (cbar - 1)).
    x is q with one rounding: forming L = x - 1/2 instead would space the points by 5.6e-17, coarser than
    the law of case DG near cbar = 0 (its width goes like cbar^2). There, for |cbar| below 1e-5, the law is
    that of P_T / cbar^2 at cbar = 0 (the integrated square of the detrended process), an error of O(cbar^2).
    Quantiles are searched in P_T / scale, the scale -cbar (DK) or cbar^2 (DG) below 1 and 1 above.

    >>> import urquel
    >>> round(float(urquel.pt("DK").ppf(0.05)), 3)
    3.305
    """

    _what = "pt"
    _counted = ""

    def __init__(self, case="DK", cbar=None, c=0.0):
        self._case = arg_case(case, _PT_CASES, regression=_PT_REGRESSION)
        if cbar is None:
            cbar = -7.0 if self._case.case == "DK" else -13.5
        self.cbar = _arg_cbar(cbar)
        self._params = [("c", arg_points(c, "c"))]
        self.c = scalar_or_array(self._params[0][1])
        self.case = self._case.case
        cb = self.cbar
        self._dk = self._case.case == "DK"
        self._limit = not self._dk and cb > -_PT_DG_SMALL
        if self._dk:
            self._a, self._gls, self._model = cb / 2, 0.0, 1
        elif self._limit:
            self._a, self._gls, self._model = -1.0, 0.0, 4
        else:
            self._a, self._gls, self._model = cb * cb / (2 * (cb - 1)), cb, 4
        self._sc = min(1.0, -cb) if self._dk else min(1.0, cb * cb)

    def _law_x(self, x, upper, c):
        return _engine.lincdf_shifted(np.ascontiguousarray(x), self._a, self._model, c, self._gls, int(upper))

    def _xs(self, q, c):
        cb = self.cbar
        if self._dk:
            return q / (-2 * cb)
        if not self._limit:
            return q / (2 * (1 - cb))
        # cbar^2 underflows to 0 below |cbar| = 1.5e-162 (and q / cbar^2 overflows for large q): q = 0 stays
        # the lower end 0, q > 0 lies above the law
        with np.errstate(divide="ignore", invalid="ignore", over="ignore"):
            x = q / (cb * cb)
        x[q == 0] = 0.0
        return x

    def _scale(self, c):
        return self._sc

    def _xz(self, z, c):
        cb = self.cbar
        if self._dk:
            return z / 2 if self._sc < 1 else z / (-2 * cb)
        return z if self._limit else z * self._sc / (2 * (1 - cb))


class intsq(_CdfOnly):
    """The law of B = int_0^1 J(r)^2 dr, J the Ornstein-Uhlenbeck process dJ = c J dr + dW from J(0) = 0
    (c = 0: the integral of the squared Wiener process).

    >>> import urquel
    >>> round(float(urquel.intsq().cdf(0.5)), 6)
    0.677828
    >>> round(float(urquel.intsq().mean()), 8)
    0.5
    """

    _what = "intsq"
    _counted = ""

    def __init__(self, c=0.0):
        self._params = [("c", arg_points(c, "c"))]
        self.c = scalar_or_array(self._params[0][1])
        self._case = arg_case("DK")
        self.case = "DK"

    # B alone has no shift: the points are those of B in both tails.
    def _law_x(self, x, upper, c):
        x = np.ascontiguousarray(x)
        if upper:
            return _engine.lincdf_shifted(x, math.nan, 1, c, 0.0, 1)
        return _engine.lincdf(x, math.nan, 1, c, 0.0)

    def __repr__(self):
        return "intsq(c=%r)" % (self.c,)
