# What urquel computes, printed from R: moments of the Dickey-Fuller t-statistic, the law of int J^2, the
# Gaussian power envelope of the point-optimal tests, and the exact critical values and a p-value of the
# Dickey-Fuller t-test beside the published ones.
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
print(data.frame(cbar = cbar, DK = round(power_envelope(cbar, case = "DK"), 4),
                 DG = round(power_envelope(cbar, case = "DG"), 4)), row.names = FALSE)

cat("\nExact critical values of the Dickey-Fuller t-test (c = 0, zero start) beside the published ones:\n")
cat("MacKinnon (2010, Table 2, asymptotic response surface) and Fuller (1976, Table 8.5.2)\n")
alpha <- c(0.01, 0.05, 0.10)
published <- list(
  DU = list(mackinnon = c(-3.43035, -2.86154, -2.56677), fuller = c(-3.43, -2.86, -2.57)),
  DT = list(mackinnon = c(-3.95877, -3.41049, -3.12705), fuller = c(-3.96, -3.41, -3.12)))
for (case in names(published)) {
  q <- qadf(alpha, case)
  for (i in seq_along(alpha))
    cat(sprintf("  %s %3.0f%%   exact %10.6f   MacKinnon %9.5f   Fuller %6.2f\n", case, 100 * alpha[i],
                q[i], published[[case]]$mackinnon[i], published[[case]]$fuller[i]))
}

cat("\nP-value of the statistic -2.86 in case DU (Fuller's 5% critical value):\n")
cat(sprintf("  exact %.6f   published 0.05\n", adf_pvalue(-2.86, "DU")))
