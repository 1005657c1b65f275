# What urquel computes, printed from R: moments of the Dickey-Fuller t-statistic, the law of int J^2 and
# the Gaussian power envelope of the point-optimal tests.
library(urquel)
cat(sprintf("urquel: %d worker threads\n\n", urq_threads()))

cat("Mean and standard deviation of the Dickey-Fuller t-statistic (T = infinity)\n")
cases <- data.frame(case = c("DK", "DU", "DT"), model = 1:3)
for (c in c(0, -5, -10)) {
  for (i in seq_len(nrow(cases))) {
    m <- urq_moments(2, cases$model[i], c)$moments
    cat(sprintf("  %s  c = %5.1f   mean %9.6f   sd %8.6f\n", cases$case[i], c, m[1], sqrt(m[2] - m[1]^2)))
  }
}

cat("\nP(int_0^1 W(r)^2 dr < q), Brownian motion (c = 0)\n")
q <- c(0.05, 0.1, 0.25, 0.5, 1, 2)
print(data.frame(q = q, probability = signif(pintsq(q), 10)), row.names = FALSE)

cat("\nGaussian power envelope at size 5% (DK: no deterministic terms, DG: GLS-detrended trend)\n")
cbar <- c(0, -2, -5, -7, -10, -13.5, -15, -20, -25)
print(data.frame(cbar = cbar, DK = round(power_envelope(cbar, model = 1), 4),
                 DG = round(power_envelope(cbar, model = 4), 4)), row.names = FALSE)
