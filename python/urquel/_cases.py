"""Cases by name. A case is the deterministic terms removed from the process (model 1 none, 2 intercept,
3 intercept and trend, 4 GLS-detrended trend) and its start: fixed ("D": J(0) = g0, the zero start when
g0 = 0) or stationary ("S": J(0) ~ N(0, -1/(2c)), which needs c < 0)."""
from collections import namedtuple

Case = namedtuple("Case", "case model stat")

CASES = {
    "DK": Case("DK", 1, 0), "DU": Case("DU", 2, 0), "DT": Case("DT", 3, 0), "DG": Case("DG", 4, 0),
    "SK": Case("SK", 1, 1), "SU": Case("SU", 2, 1), "ST": Case("ST", 3, 1),
}
ALL = tuple(CASES)

# statsmodels' regression codes (adfuller's `regression`): no deterministic terms, a constant, a constant
# and a trend; "nc" is the older spelling of "n".
REGRESSION = {"n": "DK", "nc": "DK", "c": "DU", "ct": "DT"}
# Codes that statsmodels has and the engine does not.
UNSUPPORTED = {"ctt": "a constant, a linear and a quadratic trend"}

METHODS = ("auto", "single", "double", "contour")


def _quoted(names):
    return ", ".join('"%s"' % n for n in names)


def unsupported_regression(code):
    return ValueError('regression "%s" (%s) has no law in urquel: the engine has the cases "n" (DK), "c" (DU) '
                      'and "ct" (DT)' % (code, UNSUPPORTED[code]))


def arg_case(case, allowed=ALL, name="case", regression=None):
    """The Case of a case name (any letter case), a model number 1..4 (the fixed start of that model) or one
    of statsmodels' regression codes (mapped by `regression`, default REGRESSION)."""
    regression = REGRESSION if regression is None else regression
    row = None
    if isinstance(case, str):
        key = case.strip()
        if key.lower() in UNSUPPORTED:
            raise unsupported_regression(key.lower())
        if key.lower() in regression:
            row = CASES[regression[key.lower()]]
        else:
            row = CASES.get(key.upper())
    elif isinstance(case, (int,)) and not isinstance(case, bool) and 1 <= case <= 4:
        row = next(v for v in CASES.values() if v.model == case and not v.stat)
    if row is None or row.case not in allowed:
        codes = [k for k, v in regression.items() if v in allowed and k != "nc"]
        extra = " or the regression codes %s" % _quoted(codes) if codes else ""
        raise ValueError("%s must be one of %s%s" % (name, _quoted(allowed), extra))
    return row


def arg_method(method, name="method"):
    if not isinstance(method, str) or method.lower() not in METHODS:
        raise ValueError("%s must be one of %s" % (name, _quoted(METHODS)))
    return METHODS.index(method.lower())
