# Local power of unit-root tests against the Gaussian power envelope. Each test rejects c = 0 when its
# statistic falls below its alpha-quantile at c = 0; its power at the alternative cbar is the probability
# of that event when the true parameter is cbar. The settings, by the deterministic terms of the data:
#   intercept ("DU"): the Dickey-Fuller t-test (case DU); DF-GLS, whose GLS demeaning leaves the limit of
#     case DK; P_T with cbar = -7 (case DK); ADFmax (case DU); the envelope of case DK (model 1);
#   intercept and trend ("DT"): the Dickey-Fuller t-test (case DT); DF-GLS (case DG, cbar = -13.5); P_T
#     with cbar = -13.5 (case DG); ADFmax (case DT); the envelope of case DG (model 4).
# The envelope at cbar is the power of the point-optimal test against cbar itself, so P_T (a fixed
# alternative) touches it at its own alternative and lies below it elsewhere.

power_tests <- c("DF", "DF-GLS", "P_T", "ADFmax", "envelope")

# The critical values of one setting at size alpha (computed once, before the grid is spread).
power_setting <- function(case, alpha) {
  gls <- if (case == "DU") "DK" else "DG"
  list(case = case, gls = gls, alpha = alpha,
       df = qadf(alpha, case), dfgls = qadf(alpha, gls),
       pt = pt_quantile(alpha, pt_setting(gls, NULL), 0),
       adfmax = qadfmax(alpha, case))
}

# The five powers of one setting at one alternative (at cbar = 0 the sizes, alpha to the accuracy of the
# critical values).
power_point <- function(cb, s) {
  c(padf(s$df, s$case, c = cb), padf(s$dfgls, s$gls, c = cb),
    pt_law(s$pt, pt_setting(s$gls, NULL), cb), padfmax(s$adfmax, s$case, c = cb),
    power_envelope(cb, model = if (s$case == "DU") 1 else 4, alpha = s$alpha))
}

power_curves <- function(cases = c("DU", "DT"), cbar = seq(0, -30, -1), alpha = 0.05, cl = NULL) {
  cases <- arg_cases(cases, c("DU", "DT"))
  cbar <- arg_grid(cbar, "cbar")
  if (any(cbar > 0)) stop("cbar must be at most 0 (the alternatives of a unit root)", call. = FALSE)
  alpha <- arg_prob(alpha, "alpha")
  cl <- arg_cluster(cl)
  out <- lapply(cases, function(case) {
    s <- power_setting(case, alpha)
    p <- grid_apply(as.list(cbar), power_point, s = s, cl = cl)
    p <- matrix(unlist(p), ncol = length(power_tests), byrow = TRUE)
    data.frame(case = case, test = rep(power_tests, each = length(cbar)),
               cbar = rep(cbar, length(power_tests)), power = as.vector(p), stringsAsFactors = FALSE)
  })
  do.call(rbind, out)
}

plot_power <- function(cases = c("DU", "DT"), cbar = seq(0, -30, -1), alpha = 0.05, cl = NULL, ...) {
  pc <- power_curves(cases, cbar, alpha, cl)
  cases <- unique(pc$case)
  if (length(cases) > 1L) {
    op <- graphics::par(mfrow = c(1L, length(cases)))
    on.exit(graphics::par(op))
  }
  cols <- c("black", "blue", "darkgreen", "red", "grey40")
  ltys <- c(1, 2, 4, 5, 3)
  for (case in cases) {
    d <- pc[pc$case == case, ]
    env <- d[d$test == "envelope", ]
    graphics::plot(env$cbar, env$power, type = "l", lty = ltys[5], col = cols[5], lwd = 2,
                   xlim = rev(range(d$cbar)), ylim = c(0, 1), xlab = "cbar", ylab = "power",
                   main = if (case == "DU") "intercept" else "intercept and trend", ...)
    for (j in 1:4) {
      t <- d[d$test == power_tests[j], ]
      graphics::lines(t$cbar, t$power, col = cols[j], lty = ltys[j])
    }
    graphics::legend("bottomright", legend = power_tests, col = cols, lty = ltys, lwd = c(1, 1, 1, 1, 2),
                     bty = "n")
  }
  invisible(pc)
}
