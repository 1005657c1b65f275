# Pictures of the law of the Dickey-Fuller t-statistic S = (A - c0 B) / sqrt(B): its density or
# distribution function for one case and one or several values of c, drawn with base graphics on one
# grid of points, with the standard normal beside it for comparison on request. The values drawn are
# returned, so that what the picture shows can be checked against dadf and padf (or drawn anew).

plot_adf <- function(case, c = 0, c0 = 0, g0 = 0, what = c("density", "distribution"), xlim = NULL,
                     normal = FALSE, n = 201, col = NULL, legend = TRUE, main = NULL,
                     xlab = "Dickey-Fuller t-statistic", ylab = NULL, ylim = NULL, method = "auto",
                     verified = FALSE, ...) {
  what <- match.arg(what)
  cs <- arg_case(case)
  if (!is.numeric(c) || length(c) == 0L || any(!is.finite(c)))
    stop("c must be a non-empty vector of finite numbers", call. = FALSE)
  c <- as.double(c)
  c0 <- arg_number(c0, "c0", finite = TRUE)
  g0 <- arg_number(g0, "g0", finite = TRUE)
  normal <- arg_flag(normal, "normal")
  n <- arg_whole(n, "n")
  if (n < 2L) stop("n must be at least 2", call. = FALSE)
  if (is.null(xlim)) {
    xlim <- plot_range(cs$case, c, c0, g0, method, verified)
    # the normal reference over its own bulk too, so that it is never cut off
    if (normal) xlim <- range(xlim, 1.05 * stats::qnorm(c(5e-4, 1 - 5e-4)))
  } else if (!is.numeric(xlim) || length(xlim) != 2L || any(!is.finite(xlim)) || xlim[1] >= xlim[2]) {
    stop("xlim must be two finite numbers in increasing order", call. = FALSE)
  }
  x <- seq(xlim[1], xlim[2], length.out = n)
  law <- if (what == "density") dadf else padf
  curves <- lapply(c, function(ci) law(x, cs$case, c = ci, c0 = c0, g0 = g0, method = method,
                                       verified = verified))
  drawn <- data.frame(c = rep(c, each = n), x = rep(x, length(c)), value = unlist(curves))
  if (normal) drawn$normal <- rep(if (what == "density") stats::dnorm(x) else stats::pnorm(x), length(c))

  if (is.null(col)) col <- if (length(c) == 1L) "black" else grDevices::hcl.colors(length(c), "Dark 3")
  col <- rep_len(col, length(c))
  if (is.null(main))
    main <- sprintf("%s of the Dickey-Fuller t-statistic, case %s%s",
                    if (what == "density") "Density" else "Distribution function", cs$case,
                    param_note(c0, g0))
  if (is.null(ylab)) ylab <- if (what == "density") "density" else "probability"
  if (is.null(ylim)) {
    top <- if (what == "density") 1.04 * max(c(drawn$value, drawn$normal, 0), na.rm = TRUE) else 1
    ylim <- c(0, top)
  }
  # One row of line style per curve drawn, the normal last.
  style <- data.frame(label = sprintf("c = %g", c), col = col, lty = 1, lwd = 2, stringsAsFactors = FALSE)
  if (normal) {
    style <- rbind(style, data.frame(label = "N(0, 1)", col = "grey45", lty = 2, lwd = 1.5))
    curves <- c(curves, list(drawn$normal[seq_len(n)]))
  }
  panel <- function() {
    graphics::plot(NA, xlim = xlim, ylim = ylim, main = main, xlab = xlab, ylab = ylab, ...)
    for (k in seq_along(curves))
      graphics::lines(x, curves[[k]], col = style$col[k], lty = style$lty[k], lwd = style$lwd[k])
  }
  leg <- list(legend = style$label, col = style$col, lty = style$lty, lwd = style$lwd)
  if (is.null(legend)) legend <- FALSE
  if (is.character(legend)) {
    # a position inside the plot, as graphics::legend takes it
    panel()
    if (length(curves) > 1L) do.call(graphics::legend, c(list(legend, bty = "n"), leg))
  } else {
    legend <- arg_flag(legend, "legend")
    with_legend_row(1L, panel, if (legend && length(curves) > 1L) leg)
  }
  invisible(drawn)
}

# The range that holds the bulk of every law drawn: from the 0.05 % to the 99.95 % quantile over all c.
# The laws are skewed to the left, so a range built from the mean and standard deviation would cut the
# left tail short or waste the right side; the quantiles follow the shape.
plot_range <- function(case, c, c0, g0, method, verified) {
  q <- unlist(lapply(c, function(ci) qadf(c(5e-4, 1 - 5e-4), case, c = ci, c0 = c0, g0 = g0,
                                         method = method, verified = verified)))
  r <- range(q, na.rm = TRUE)
  if (!all(is.finite(r))) stop("no finite quantiles to set the range; give xlim", call. = FALSE)
  r + c(-0.05, 0.05) * diff(r)
}

# ", c0 = 1, g0 = 0.5" for the parameters of the statistic and the start that differ from zero.
param_note <- function(c0, g0) {
  note <- c(if (c0 != 0) sprintf("c0 = %g", c0), if (g0 != 0) sprintf("g0 = %g", g0))
  if (length(note)) paste0(", ", paste(note, collapse = ", ")) else ""
}
