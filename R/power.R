# Local power of unit-root tests against the Gaussian power envelope. Each test rejects c = 0 when its
# statistic falls below its alpha-quantile at c = 0; its power at the alternative c is the probability
# of that event when the true parameter is c. The settings, by the deterministic terms of the data:
#   intercept ("DU"): the Dickey-Fuller t-test (case DU); DF-GLS, whose GLS demeaning leaves the limit of
#     case DK; P_T with cbar = -7 (case DK); ADFmax (case DU); the envelope of case DK (model 1);
#   intercept and trend ("DT"): the Dickey-Fuller t-test (case DT); DF-GLS (case DG, cbar = -13.5); P_T
#     with cbar = -13.5 (case DG); ADFmax (case DT); the envelope of case DG (model 4).
# The envelope at c is the power of the point-optimal test designed for c itself, so P_T (designed for
# cbar) touches it at c = cbar and lies below it elsewhere.

power_tests <- c("DF", "DF-GLS", "P_T", "ADFmax", "envelope")

# The critical values of one setting at size alpha (computed once, before the grid is spread).
power_setting <- function(case, alpha) {
  gls <- if (case == "DU") "DK" else "DG"
  list(case = case, gls = gls, alpha = alpha,
       df = qadf(alpha, case), dfgls = qadf(alpha, gls),
       pt = pt_quantile(alpha, pt_setting(gls, NULL), 0),
       adfmax = qadfmax(alpha, case))
}

# The five powers of one setting at one alternative (at c = 0 the sizes, alpha to the accuracy of the
# critical values).
power_point <- function(cb, s) {
  c(padf(s$df, s$case, c = cb), padf(s$dfgls, s$gls, c = cb),
    pt_law(s$pt, pt_setting(s$gls, NULL), cb), padfmax(s$adfmax, s$case, c = cb),
    power_envelope(cb, case = if (s$case == "DU") "DK" else "DG", alpha = s$alpha))
}

power_curves <- function(case = c("DU", "DT"), c = seq(0, -30, -1), alpha = 0.05, cl = NULL, cases = NULL,
                         cbar = NULL) {
  case <- case_or_old(if (missing(case) && !is.null(cases)) NULL else case, cases, "cases", "power_curves")
  if (!is.null(cbar)) {
    warning("power_curves: the argument `cbar` is deprecated; the alternatives are `c`", call. = FALSE)
    if (missing(c)) c <- cbar
  }
  case <- arg_cases(case, c("DU", "DT"))
  c <- arg_grid(c, "c")
  if (any(c > 0)) stop("c must be at most 0 (the alternatives of a unit root)", call. = FALSE)
  alpha <- arg_prob(alpha, "alpha")
  cl <- arg_cluster(cl)
  out <- lapply(case, function(k) {
    s <- power_setting(k, alpha)
    p <- grid_apply(as.list(c), power_point, s = s, cl = cl)
    p <- matrix(unlist(p), ncol = length(power_tests), byrow = TRUE)
    data.frame(case = k, test = rep(power_tests, each = length(c)), c = rep(c, length(power_tests)),
               power = as.vector(p), stringsAsFactors = FALSE)
  })
  do.call(rbind, out)
}

# Line styles that tell the tests apart in colour and in grey print: the Okabe-Ito colours, five line
# types, and markers on the three curves that run close together (DF-GLS, P_T and the envelope).
power_style <- data.frame(
  test = power_tests,
  label = c("Dickey-Fuller t", "DF-GLS", "point-optimal P_T", "ADFmax", "Gaussian power envelope"),
  col = c("#000000", "#D55E00", "#0072B2", "#009E73", "#7F7F7F"),
  lty = c(1, 2, 4, 5, 3), lwd = c(2, 2, 2, 2, 3), pch = c(NA, 1, 2, NA, 20), mark = c(NA, 1L, 2L, NA, 3L),
  stringsAsFactors = FALSE)

plot_power <- function(case = c("DU", "DT"), c = seq(0, -30, -1), alpha = 0.05, cl = NULL,
                       legend = TRUE, ..., cases = NULL, cbar = NULL) {
  if (missing(case) && !is.null(cases)) case <- NULL
  pc <- power_curves(case, c, alpha, cl, cases = cases, cbar = cbar)
  legend <- arg_flag(legend, "legend")
  ks <- unique(pc$case)
  st <- power_style
  draw <- function() {
    for (k in ks) {
      d <- pc[pc$case == k, ]
      graphics::plot(NA, xlim = rev(range(d$c)), ylim = c(0, 1),
                     xlab = expression("local-to-unity alternative " * italic(c)),
                     ylab = "power (rejection frequency)",
                     main = if (k == "DU") "Intercept (case DU)" else "Intercept and trend (case DT)", ...)
      graphics::abline(h = alpha, col = "grey85")
      for (j in seq_len(nrow(st))) {
        t <- d[d$test == st$test[j], ]
        graphics::lines(t$c, t$power, col = st$col[j], lty = st$lty[j], lwd = st$lwd[j])
        if (!is.na(st$pch[j])) {
          # markers on every few points, staggered so that those of close curves do not coincide
          by <- max(3L, nrow(t) %/% 7L)
          at <- seq(min(st$mark[j], nrow(t)), nrow(t), by = by)
          graphics::points(t$c[at], t$power[at], col = st$col[j], pch = st$pch[j])
        }
      }
    }
  }
  with_legend_row(length(ks), draw, if (legend)
    list(legend = st$label, col = st$col, lty = st$lty, lwd = st$lwd, pch = st$pch))
  invisible(pc)
}

# Draws the panels (one row of n) with the legend in a row of its own beneath them, so that it never
# covers a curve; the device's layout and margins are restored afterwards. leg NULL: no legend.
with_legend_row <- function(n, draw, leg) {
  op <- graphics::par(no.readonly = TRUE)
  on.exit(graphics::par(op))
  if (is.null(leg)) {
    if (n > 1L) graphics::par(mfrow = c(1L, n))
    draw()
    return(invisible(NULL))
  }
  rows <- ceiling(length(leg$legend) / 3)
  graphics::layout(matrix(c(seq_len(n), rep(n + 1L, n)), nrow = 2L, byrow = TRUE),
                   heights = c(5, 0.35 + 0.25 * rows))
  draw()
  graphics::par(mar = c(0, 0, 0, 0))
  graphics::plot.new()
  do.call(graphics::legend, c(list("center", ncol = min(3L, length(leg$legend)), bty = "n", seg.len = 3.5),
                              leg))
  invisible(NULL)
}
