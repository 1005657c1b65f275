# Writes data/urq_critical.rda, the package's table of exact asymptotic critical values, from the engine:
#   Rscript data-raw/critical-values.R            (from the package's root, with urquel installed)
# Every value is a quantile of the limit law computed by the package's own functions (accurate to about
# 1e-9), on a grid of the local-to-unity parameter c. About a minute on 15 threads.
library(urquel)
c_grid <- c(0, -2.5, -5, -7, -10, -13.5, -15, -20, -25, -30)
two_sided <- c(0.01, 0.025, 0.05, 0.10, 0.90, 0.95, 0.975, 0.99)
lower <- c(0.01, 0.025, 0.05, 0.10)

# One table of quantile_table's layout (case, c, one column per level) as long rows.
long <- function(tab, statistic, probs) {
  v <- as.matrix(tab[, -(1:2), drop = FALSE])
  data.frame(statistic = statistic, case = rep(tab$case, length(probs)), c = rep(tab$c, length(probs)),
             prob = rep(probs, each = nrow(tab)), value = as.vector(v), stringsAsFactors = FALSE)
}

t0 <- Sys.time()
parts <- list(
  long(adf_table(c("DK", "DU", "DT", "DG"), c = c_grid, probs = two_sided), "DF-t", two_sided),
  long(adfcoef_table(c("DK", "DU", "DT", "DG"), c = c_grid, probs = two_sided), "DF-coef", two_sided),
  long(adf_table(c("DK", "DG"), c = c_grid, probs = lower), "DF-GLS", lower),
  long(pt_table(c("DK", "DG"), c = c_grid, probs = lower), "P_T", lower),
  long(adfmax_table(c("DU", "DT"), c = c_grid, probs = lower), "ADFmax", lower))
np <- ngperron_table(c("DK", "DG"), c = c_grid, probs = lower)
for (s in unique(np$stat))
  parts[[length(parts) + 1L]] <- long(np[np$stat == s, -1], s, lower)
urq_critical <- do.call(rbind, parts)
urq_critical <- urq_critical[order(urq_critical$statistic, urq_critical$case, -urq_critical$c,
                                   urq_critical$prob), ]
rownames(urq_critical) <- NULL
attr(urq_critical, "urquel") <- as.character(utils::packageVersion("urquel"))
save(urq_critical, file = "data/urq_critical.rda", compress = "xz", version = 2)
cat(sprintf("%d values in %.0f s\n", nrow(urq_critical), as.numeric(Sys.time() - t0, units = "secs")))
