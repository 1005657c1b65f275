# Confidence intervals for the local-to-unity parameter c by inverting the exact limiting law of the
# Dickey-Fuller t-statistic: for an observed statistic s, F(c) = P_c(S <= s) falls as c rises (a larger c
# is a less mean-reverting process and moves S to the right), so the interval of level 1 - alpha is
# [c_lo, c_hi] with F(c_lo) = 1 - alpha/2 and F(c_hi) = alpha/2, and the median-unbiased estimate solves
# F(c) = 1/2.
#
# F is decreasing in c on the range searched here (checked on a grid of s in [-6, 4] and c in [-40, 3]
# with steps of 1/4 near zero, and by the tests). The range is:
#  - below: c >= -550, the range in which the engine's programs are checked;
#  - above, fixed start: c <= 2 in cases DK and DU; c <= 0 in cases DT and DG, because there F has a
#    minimum at c = 0 (dF/dc vanishes there to the accuracy of the law: with a trend removed the law
#    changes only to second order in c), rises to a maximum at c of about 0.8 to 1 and falls back below
#    its value at 0 only at about 1.1 to 1.4, so beyond 0 the set of c accepted by the test need not be an interval;
#  - above, stationary start: c <= -1e-4, where the variance -1/(2c) of the start still suits the
#    quadrature.
# A root beyond the range is returned as the range's end, with a flag and a warning.

ci_range <- function(cs) {
  hi <- if (cs$stat) -1e-4 else if (cs$case %in% c("DT", "DG")) 0 else 2
  c(-550, hi)
}

# The three roots of one statistic, for the targets p in increasing order. F is evaluated first at the top
# of the range and then on the steps 0, -1, -2, -4, ..., -512, -550 downwards only until it reaches the
# target: far out in its upper tail (F within rounding of 1, for example s = 5 at c = -100 in case DU) a
# value costs seconds to minutes, and the roots never need it. Between the last two steps Brent's method
# finds the root to 1e-9 in c: F carries an error of about 1e-10 and |dF/dc| is of order 0.01 to 0.1 where
# it matters, so c is known to about 1e-8 and a tighter tolerance buys nothing. A root beyond the range
# gives the range's end, flagged.
ci_roots <- function(F, targets, range) {
  steps <- c(range[2], 0, -2^(0:9), range[1])
  steps <- unique(steps[steps <= range[2] & steps >= range[1]])
  fs <- rep(NA_real_, length(steps))
  fs[1] <- F(steps[1])
  k <- 1L
  roots <- bound <- rep(NA, length(targets))
  for (j in seq_along(targets)) {
    p <- targets[j]
    while (fs[k] < p && k < length(steps)) {
      k <- k + 1L
      fs[k] <- F(steps[k])
    }
    if (k == 1L || fs[k] < p) {
      roots[j] <- steps[k]
      bound[j] <- TRUE
    } else {
      roots[j] <- stats::uniroot(function(c) F(c) - p, steps[c(k, k - 1L)], f.lower = fs[k] - p,
                                 f.upper = fs[k - 1L] - p, tol = 1e-9, maxiter = 200L)$root
      bound[j] <- FALSE
    }
  }
  list(c = roots, bound = bound)
}

adf_ci_c <- function(stat, case, level = 0.90, T = NULL, ...) {
  stat <- arg_points(stat, "stat")
  cs <- arg_case(case)
  level <- arg_prob(level, "level")
  if (!is.null(T)) {
    T <- arg_whole(T, "T")
    if (T < 1L) stop("T must be a positive whole number", call. = FALSE)
  }
  alpha <- 1 - level
  range <- ci_range(cs)
  # upper, median, lower: increasing targets, decreasing roots
  targets <- c(alpha / 2, 0.5, 1 - alpha / 2)
  one <- function(s) {
    if (is.na(s)) return(list(c = rep(NA_real_, 3L), bound = rep(NA, 3L)))
    r <- ci_roots(function(c) padf(s, cs$case, c = c, ...), targets, range)
    list(c = rev(r$c), bound = rev(r$bound))
  }
  res <- lapply(stat, one)
  # as.double and as.logical keep an empty stat a 0-row result
  cm <- matrix(as.double(unlist(lapply(res, `[[`, "c"))), ncol = 3L, byrow = TRUE)
  bm <- matrix(as.logical(unlist(lapply(res, `[[`, "bound"))), ncol = 3L, byrow = TRUE)
  out <- data.frame(stat = as.vector(stat), lower = cm[, 1], median = cm[, 2], upper = cm[, 3],
                    lower_at_bound = bm[, 1], median_at_bound = bm[, 2], upper_at_bound = bm[, 3])
  if (!is.null(T)) {
    out$rho_lower <- 1 + out$lower / T
    out$rho_median <- 1 + out$median / T
    out$rho_upper <- 1 + out$upper / T
  }
  nb <- sum(bm, na.rm = TRUE)
  if (nb > 0L)
    warning(sprintf("adf_ci_c: %d end%s at the bounds of the range of c searched, [%g, %g]", nb,
                    if (nb > 1L) "s" else "", range[1], range[2]), call. = FALSE)
  attr(out, "level") <- level
  attr(out, "case") <- cs$case
  attr(out, "range") <- range
  out
}
