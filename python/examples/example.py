"""The main results of urquel from Python: moments, exact critical values beside the asymptotic
response-surface values, p-values, the law of int W^2, local power against the envelope, and the tests on
statsmodels' macroeconomic data (log real GDP, unemployment, inflation).

Run: /usr/bin/python3 python/examples/example.py   (after sh python/install.sh)
"""
import warnings

import numpy as np
import statsmodels.api as sm
from statsmodels.tsa.adfvalues import mackinnoncrit

import urquel

print("Dickey-Fuller t-statistic: mean and standard deviation of its local-to-unity law")
for case in ("DK", "DU", "DT"):
    row = ["c = %4g: %7.4f %6.4f" % (c, urquel.adf(case, c=c).mean(), urquel.adf(case, c=c).std())
           for c in (0, -5, -10)]
    print("  %s  %s" % (case, " | ".join(row)))

print("\nExact 1%, 5%, 10% critical values (c = 0) beside MacKinnon's asymptotic response surface")
for case, reg in (("DU", "c"), ("DT", "ct")):
    exact = urquel.critical_values(case)
    mk = mackinnoncrit(N=1, regression=reg, nobs=np.inf)
    print("  %s exact      %s" % (case, "  ".join("%8.5f" % v for v in exact.values())))
    print("  %s MacKinnon  %s" % (case, "  ".join("%8.5f" % v for v in mk)))

print("\nExact p-value of Fuller's 5%% critical value -2.86 (case DU): %.6f" % urquel.pvalue(-2.86, "DU"))

print("\nP(int W^2 <= q):", "  ".join("q = %g: %.8f" % (q, urquel.intsq().cdf(q)) for q in (0.1, 0.5, 1.0)))

cbar = np.array([-5.0, -10.0, -20.0])
print("\nLocal power at size 5%% against cbar = %s" % ", ".join("%g" % c for c in cbar))
print("  Dickey-Fuller (DU)       %s" % "  ".join("%.4f" % v for v in urquel.power(cbar, "DU")))
print("  DF-GLS (law of DK)       %s" % "  ".join("%.4f" % v for v in urquel.power(cbar, "DK")))
print("  power envelope (DK)      %s" % "  ".join("%.4f" % v for v in urquel.power_envelope(cbar, "DK")))

data = sm.datasets.macrodata.load_pandas().data
series = {"log real GDP": (np.log(data["realgdp"].values), "ct"),
          "unemployment rate": (data["unemp"].values, "c"),
          "inflation rate": (data["infl"].values, "c")}
print("\nUnit-root tests on statsmodels' macrodata (1959Q1-2009Q3), lag by AIC")
print("  %-18s %4s %9s %4s %11s %11s %11s" % ("series", "reg", "ADF", "lag", "exact p", "MacKinnon p",
                                            "DF-GLS p"))
for name, (x, reg) in series.items():
    r = urquel.adfuller(x, regression=reg)
    g = urquel.dfgls(x, trend=reg)
    print("  %-18s %4s %9.4f %4d %11.6f %11.6f %11.6f" % (name, reg, r.stat, r.usedlag, r.pvalue,
                                                          r.mackinnon_pvalue, g.pvalue))

print("\nConfidence interval (90%%) for c from the ADF statistic of log real GDP (case DT, T = %d)" % len(data))
r = urquel.adfuller(np.log(data["realgdp"].values), regression="ct")
with warnings.catch_warnings():
    # the upper end reaches c = 0, the top of the range searched in case DT (flagged in the table)
    warnings.simplefilter("ignore", urquel.AccuracyWarning)
    ci = urquel.ci_c(r.stat, "DT", T=len(data))
print("  c in [%.3f, %.3f]%s, median-unbiased %.3f; rho in [%.4f, %.4f]" %
      (ci["lower"][0], ci["upper"][0], " (at the top of the range)" if ci["upper_at_bound"][0] else "",
       ci["median"][0], ci["rho_lower"][0], ci["rho_upper"][0]))

print("\nExact quantiles over a grid of c")
print(urquel.table(["DU", "DT"], c=[0, -10], probs=[0.01, 0.05, 0.10]).to_string(index=False))
