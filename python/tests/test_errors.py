"""Engine failures are ValueError with the engine's own message (the C interface's text for the same
arguments); the package's own argument checks name the argument."""
import math

import numpy as np
import pytest

import urquel

# (call through the package, the same request through the C interface)
ENGINE_FAILURES = [
    (lambda: urquel.adf("SU", c=0.5).cdf(-1.0), lambda C: C.dist(2, [-1.0], 2, 0.5, 0.0, 0.0, 1)),
    (lambda: urquel.adf("DU", c=-5000.0).pdf(-1.0), lambda C: C.dist(1, [-1.0], 2, -5000.0, 0.0, 0.0, 0)),
    (lambda: urquel.adf("DT", c=math.inf).ppf(0.5), lambda C: C.icdf([0.5], 3, math.inf, 0.0, 0.0, 0)),
    (lambda: urquel.adf("DK", g0=1.0, method="contour").cdf(-1.0),
     lambda C: C.dist(2, [-1.0], 1, 0.0, 0.0, 1.0, 0, 3)),
    (lambda: urquel.moments(2, "DG"), lambda C: C.moments(4, 0.0, 0.0, 0.0, 0, 2)),
    (lambda: urquel.adf("DU").moment(64), None),
    (lambda: urquel.adfmax("ST", c=0.5).cdf(-1.0), lambda C: C.adfmax(2, [-1.0], 3, 0.5, 1)),
    # the upper tails of the point-optimal laws and the upper-tail quantile search
    (lambda: urquel.intsq(c=math.inf).sf(1.0), lambda C: C.lincdf_shifted([1.0], math.nan, 1, math.inf, 0.0, 1)),
    (lambda: urquel.pt("DK", c=math.inf).isf(0.5), lambda C: C.lincdf_shifted([0.0], -3.5, 1, math.inf, -7.0, 1)),
]


@pytest.mark.parametrize("call,c_call", ENGINE_FAILURES)
def test_engine_messages(clib, call, c_call):
    if c_call is None:
        with pytest.raises(ValueError, match="order 64"):
            call()
        return
    expected = c_call(clib)
    assert isinstance(expected, str) and expected, "the C interface accepted the request"
    with pytest.raises(ValueError) as e:
        call()
    assert str(e.value) == expected


@pytest.mark.parametrize("call,message", [
    (lambda: urquel.adf("XX"), 'case must be one of "DK", "DU", "DT", "DG", "SK", "SU", "ST" or the regression '
                               'codes "n", "c", "ct"'),
    (lambda: urquel.adf(5), "case must be one of"),
    (lambda: urquel.adfmax("DK"), 'case must be one of "DU", "DT", "SU", "ST"'),
    (lambda: urquel.adfmax("DU", g0=1.0), "adfmax has the zero start"),
    (lambda: urquel.pt("DU"), 'case must be one of "DK", "DG"'),
    # cbar: the R package's refusal, also below -550 and for a value that is not a finite number
    (lambda: urquel.pt("DK", cbar=1.0), "cbar must be a single negative number of at least -550 (the GLS design "
                                        "constant)$"),
    (lambda: urquel.pt("DK", cbar=0.0), "cbar must be a single negative number of at least -550"),
    (lambda: urquel.pt("DG", cbar=-550.5), "cbar must be a single negative number of at least -550"),
    (lambda: urquel.pt("DG", cbar=-math.inf), "cbar must be a single negative number of at least -550"),
    (lambda: urquel.pt("DK", cbar=math.nan), "cbar must be a single negative number of at least -550"),
    (lambda: urquel.pt("DK", cbar=(-7.0, -8.0)), "cbar must be a single negative number of at least -550"),
    (lambda: urquel.adf("DU", method="fast"), 'method must be one of "auto"'),
    (lambda: urquel.adf("DU").cdf("a"), "x must be numbers"),
    (lambda: urquel.critical_values("DU", alpha=(0.05, 1.2)), "alpha must be numbers strictly between 0 and 1"),
    (lambda: urquel.power(-5.0, "DU", alpha=0.0), "alpha must be a single number strictly between 0 and 1"),
    (lambda: urquel.power_envelope(-5.0, "DT"), 'case must be one of "DK", "DU", "DG"'),
    (lambda: urquel.ci_c(-3.0, "DU", T=0), "T must be a positive whole number"),
    (lambda: urquel.moments(0, "DU"), "p must be a positive integer"),
    (lambda: urquel.moments(2, "DU", stat=True), "stat=True contradicts case DU"),
    (lambda: urquel.table(["DU"], c=[np.nan]), "c must be a vector of finite numbers"),
    (lambda: urquel.region_prob("circle", (1.0, 2.0)), 'type must be one of "line"'),
])
def test_argument_checks(call, message):
    with pytest.raises(ValueError, match="^" + message.replace("(", r"\(").replace(")", r"\)")):
        call()


def test_engine_usable_after_a_failure():
    with pytest.raises(ValueError):
        urquel.adf("SU", c=0.5).cdf(-1.0)
    assert urquel.adf("DU").cdf(-2.86) == pytest.approx(0.0502, abs=1e-4)
