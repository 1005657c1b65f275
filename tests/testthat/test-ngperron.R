# The coefficient statistic T(rho_hat - 1) and the Ng-Perron statistics: their laws through the
# identities that define them, against a Monte Carlo of the statistics themselves, and the usual
# conventions and messages.

test_that("the laws are the identities they are built on", {
  q <- c(-12, -5, 0.5)
  # A/B <= q exactly when S <= 0 at c0 = q; cases DK and DG by plincomb, the others by padf
  expect_equal(padfcoef(q, "DU", c = -3), padf(0, "DU", c = -3, c0 = q), tolerance = 1e-14)
  expect_equal(padfcoef(q, "DK"), plincomb(0, a = q), tolerance = 1e-14)
  # the two routes to case DK agree to the accuracy of padf (1e-10)
  expect_lt(max(abs(padfcoef(q, "DK") - padf(0, "DK", c0 = q))), 1e-9)
  expect_identical(pngperron(q, "MZa", "DG"), padfcoef(q, "DG"))
  expect_identical(pngperron(c(-2, -1), "MZt", "DK", c = -4), padf(c(-2, -1), "DK", c = -4))
  # (0.2^2 is not the double 0.04: equal to rounding, not bit for bit)
  expect_equal(pngperron(c(0.2, 0.5), "MSB"), pintsq(c(0.04, 0.25)), tolerance = 1e-14)
  expect_identical(pngperron(c(3, 6), "MPT", "DG"), ppt(c(3, 6), "DG"))
  # quantiles invert the laws (searches stop at brackets of 1e-9 and 1e-12)
  p <- c(0.01, 0.5, 0.95)
  for (k in list(list("MZa", "DK"), list("MSB", "DK"), list("MSB", "DG"), list("MPT", "DG"), list("MZa", "DG")))
    expect_lt(max(abs(pngperron(qngperron(p, k[[1]], k[[2]]), k[[1]], k[[2]]) - p)), 1e-9, label = k[[1]])
  expect_lt(max(abs(padfcoef(qadfcoef(p, "DT", c = -2), "DT", c = -2) - p)), 1e-9)
  # the densities are the derivatives: the difference of the law over a wide step against the
  # integral of the density by Simpson's rule on 41 points (error below 1e-7 at these widths)
  for (k in list(list("DU", -16, -6), list("DG", -20, -10))) {
    g <- seq(k[[2]], k[[3]], length.out = 41)
    w <- c(1, rep(c(4, 2), 19), 4, 1) * diff(g[1:2]) / 3
    expect_lt(abs(sum(w * dadfcoef(g, k[[1]])) - diff(padfcoef(c(k[[2]], k[[3]]), k[[1]]))), 1e-6,
              label = k[[1]])
  }
  g <- seq(0.1, 0.6, length.out = 41)
  w <- c(1, rep(c(4, 2), 19), 4, 1) * diff(g[1:2]) / 3
  expect_lt(abs(sum(w * dngperron(g, "MSB")) - diff(pngperron(c(0.1, 0.6), "MSB"))), 1e-6)
})

test_that("the limits agree with a Monte Carlo of the statistics at T = 1000", {
  # 6000 random walks of T = 1000 N(0, 1) steps from y_0 = 0; the variance s^2 = 1 is taken as known
  # (a consistent estimate has the same limit). Each statistic's empirical frequency below the exact 5 %
  # and 50 % quantiles must match the level within 4 binomial standard errors (0.011 and 0.026); the
  # O(1/T) distance of the T = 1000 law from its limit is about 1e-3 in these frequencies (as Fuller's
  # tables at T = 500 and infinity show for the coefficient statistic), well inside.
  set.seed(20010301)
  n <- 1000L
  N <- 6000L
  Y <- apply(matrix(stats::rnorm(n * N), n), 2L, cumsum)
  ylag <- rbind(0, Y[-n, , drop = FALSE])
  dy <- Y - ylag
  stats <- list()
  # T(rho_hat - 1): no deterministic terms (case DK) and with an intercept (case DU)
  stats$coef_DK <- n * colSums(ylag * dy) / colSums(ylag^2)
  yl <- ylag[-1, ]
  d1 <- dy[-1, ]
  ylc <- sweep(yl, 2L, colMeans(yl))
  stats$coef_DU <- (n - 1) * colSums(ylc * d1) / colSums(ylc^2)
  # Ng-Perron on the GLS-detrended series (quasi-differences with a = 1 + cbar/T)
  gls <- function(Y, z, cbar) {
    a <- 1 + cbar / n
    qd <- function(M) rbind(M[1, , drop = FALSE], M[-1, , drop = FALSE] - a * M[-n, , drop = FALSE])
    za <- qd(z)
    Y - z %*% solve(crossprod(za), crossprod(za, qd(Y)))
  }
  np <- function(yd, cbar, trend) {
    s <- colSums(yd[-n, , drop = FALSE]^2) / n^2
    end <- yd[n, ]^2 / n
    mza <- (end - 1) / (2 * s)
    list(MZa = mza, MSB = sqrt(s), MZt = mza * sqrt(s),
         MPT = if (trend) cbar^2 * s + (1 - cbar) * end else cbar^2 * s - cbar * end)
  }
  # The constant case's statistics on the series itself (its mean known, 0): GLS demeaning subtracts
  # about y_1, which leaves the same limit (case DK) but moves the finite-T law by O(T^(-1/2)) (the
  # frequency below the median of MPT is 0.57 at T = 250 and 0.51 at T = 1000, against 0.50 without it),
  # too slowly for a check of the limit at this size.
  k <- np(Y, -7, FALSE)
  t <- np(gls(Y, cbind(1, seq_len(n)), -13.5), -13.5, TRUE)
  p <- c(0.05, 0.5)
  exact <- list(coef_DK = qadfcoef(p, "DK"), coef_DU = qadfcoef(p, "DU"),
                MZa_DK = qngperron(p, "MZa", "DK"), MSB_DK = qngperron(p, "MSB", "DK"),
                MZt_DK = qngperron(p, "MZt", "DK"), MPT_DK = qngperron(p, "MPT", "DK"),
                MZa_DG = qngperron(p, "MZa", "DG"), MZt_DG = qngperron(p, "MZt", "DG"),
                MPT_DG = qngperron(p, "MPT", "DG"))
  sims <- c(stats, stats::setNames(k, paste0(names(k), "_DK")), stats::setNames(t[-2], paste0(names(t)[-2], "_DG")))
  se <- sqrt(p * (1 - p) / N)
  for (s in names(exact)) {
    freq <- vapply(exact[[s]], function(q) mean(sims[[s]] <= q), 0)
    expect_true(all(abs(freq - p) < 4 * se), label = sprintf("%s: %s", s, paste(format(freq), collapse = ", ")))
  }
})

test_that("conventions and messages", {
  expect_identical(padfcoef(c(a = -Inf, b = NA, c = Inf), "DU"), c(a = 0, b = NA, c = 1))
  expect_identical(pngperron(c(-1, 0), "MSB"), c(0, 0))
  expect_identical(dngperron(-1, "MPT"), 0)
  expect_identical(padfcoef(-8, "drift"), padfcoef(-8, "DU"))
  expect_equal(padfcoef(-8, "DU", lower.tail = FALSE), 1 - padfcoef(-8, "DU"), tolerance = 1e-15)
  expect_identical(padfcoef(-8, "DU", c = c(0, -600))[2], NA_real_) |> expect_warning("c must be at least -550")
  expect_identical(nrow(ngperron_table(probs = 0.05)), 8L)
  bad <- list(
    list(quote(pngperron(0.2, "ERS")), 'stat must be one of "MZa", "MZt", "MSB", "MPT"'),
    list(quote(pngperron(0.2, "MZa", "DU")), 'case must be one of "DK", "DG"'),
    list(quote(padfcoef("a", "DU")), "q must be a numeric vector"),
    list(quote(padfcoef(-5, "DG", g0 = 1)), "case DG has the zero start only"))
  for (b in bad) expect_error(eval(b[[1]]), b[[2]], fixed = TRUE)
})

test_that("MSB in the trend case has the mean of B after GLS detrending", {
  # E[MSB^2] = E[B] = integral of E[V(r)^2], V(r) = W(r) - r (lam W(1) + 3 (1 - lam) int s W), from the
  # covariance of W by mpmath quadrature (0.10247532220027 at cbar = -13.5); the integral of the upper
  # tail of B by integrate() to 1e-11 relative, tolerance 1e-8 relative.
  m <- integrate(function(x) 1 - pngperron(sqrt(x), "MSB", "DG"), 0, 4, rel.tol = 1e-11)$value
  expect_equal(m, 0.10247532220027005, tolerance = 1e-8)
})
