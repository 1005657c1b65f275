# dadfmax, padfmax and qadfmax: the engine's values through the user functions, the identities between
# density, distribution function and quantiles, the bound by the one-sided statistic, the root search on a
# closed form, and the conventions of R's distributions.
adfmax_routine <- function(kind, x, model, c = 0, stat = 0L, exact = 0L)
  .Call(urquel:::urq_r_adfmax, kind, x, model, c, stat, exact)

test_that("the user functions give the routine's values bit for bit", {
  x <- c(-3.2, -1.9, 0.5)
  for (k in list(list("DU", 2L, 0L, 0), list("ST", 3L, 1L, -6))) {
    expect_identical(dadfmax(x, k[[1]], c = k[[4]]), adfmax_routine(1L, x, k[[2]], k[[4]], k[[3]])[[1]])
    expect_identical(padfmax(x, k[[1]], c = k[[4]]), adfmax_routine(2L, x, k[[2]], k[[4]], k[[3]])[[1]])
  }
})

test_that("density, distribution function and quantiles agree, and ADFmax lies above S", {
  # The double integral's values carry error estimates below 1e-10; the search stops on a bracket shorter
  # than 1e-10, so the round trip is within 1e-9.
  p <- c(0.05, 0.5)
  q <- qadfmax(p, "DT", c = -3)
  expect_lt(max(abs(padfmax(q, "DT", c = -3) - p)), 1e-9)
  # Five-point central difference, h = 0.01: truncation h^4/30 f^(5) and rounding 1e-10/h below 2e-8.
  x <- c(-2.6, -1.4)
  h <- 0.01
  F <- function(d) padfmax(x + d, "SU", c = -4)
  deriv <- (8 * (F(h) - F(-h)) - (F(2 * h) - F(-2 * h))) / (12 * h)
  expect_lt(max(abs(dadfmax(x, "SU", c = -4) - deriv)), 2e-8)
  # ADFmax <= x needs S = A/sqrt(B) <= x, so its distribution function lies below that of S (computed by
  # the single integral) wherever the backward statistic can exceed x.
  x <- c(-3, -2, -1, 0)
  expect_true(all(padfmax(x, "DU") < padf(x, "DU")))
})

test_that("the root search finds closed-form quantiles", {
  # normal laws whose quantiles lie inside, below and far above the starting bracket [-4, 0]
  cases <- list(list(-2, 0.7), list(-30, 2), list(40, 3))
  p <- c(1e-6, 0.01, 0.5, 0.999999)
  for (k in cases) {
    r <- urquel:::root_search(function(x) pnorm(x, k[[1]], k[[2]]), p, 1e-10)
    expect_true(all(r$converged))
    expect_lt(max(abs(r$x - qnorm(p, k[[1]], k[[2]]))), 1e-10)
  }
  r <- urquel:::root_search(function(x) ifelse(x < -1, pnorm(x), NaN), c(0.01, 0.9), 1e-10)
  expect_identical(r$converged, c(FALSE, FALSE))
  expect_true(all(is.nan(r$x)))
})

test_that("R's conventions and clear messages", {
  x <- c(a = -Inf, b = NA, c = NaN, d = Inf)
  expect_identical(padfmax(x, "DU"), c(a = 0, b = NA, c = NaN, d = 1))
  expect_identical(padfmax(numeric(), "DU"), numeric())
  expect_identical(qadfmax(c(0, 1, NA), "DU"), c(-Inf, Inf, NA))
  lo <- padfmax(-2, "DU", c = c(0, -5))
  expect_identical(lo, c(padfmax(-2, "DU"), padfmax(-2, "DU", c = -5)))
  # log(1 - F) computed as such against the same formed from F: 1e-11, F's absolute error below 0 (some
  # 6e-13, from the end of its range at the zero of q) over the values
  expect_equal(padfmax(-2, "DU", c = c(0, -5), lower.tail = FALSE, log.p = TRUE), log(1 - lo), tolerance = 1e-11)
  expect_identical(dadfmax(-2, "DU", log = TRUE), log(dadfmax(-2, "DU")))
  expect_error(padfmax(-2, "DK"), 'case must be one of "DU", "DT", "SU", "ST"', fixed = TRUE)
  expect_warning(v <- padfmax(-2, "SU", c = c(0, -5)), "a stationary start (cases SK, SU, ST) requires c <= -1e-4",
                 fixed = TRUE)
  expect_identical(v, c(NA, padfmax(-2, "SU", c = -5)))
  expect_error(qadfmax(0.5, "DU", tol = "a"), "tol must be a single finite number", fixed = TRUE)
  expect_warning(urquel:::warn_accuracy("padfmax", 1L, character(), "with an error estimate above 1e-10"),
                 "^padfmax: 1 value with an error estimate above 1e-10$")
})

test_that("far tails are computed as such and their quantiles found in relative terms", {
  # At c = 0 time reversal gives both t-statistics one law, so P(M > x) = 2 P(S > x): against padf's own
  # tail path, 1e-10 relative (in the logarithm), the accuracy both promise.
  x <- c(3, 8, 20)
  for (case in c("DU", "DT"))
    expect_lt(max(abs(padfmax(x, case, lower.tail = FALSE, log.p = TRUE) -
                      (log(2) + padf(x, case, lower.tail = FALSE, log.p = TRUE)))), 1e-10)
  # the lower tail below the double range, finite and increasing; each tail's kinds agree to 1e-10
  lp <- padfmax(c(-40, -20, -8), "DT", c = -5, log.p = TRUE)
  expect_true(all(is.finite(lp)) && all(diff(lp) > 0) && lp[1] < -700)
  # against F where F resolves it: 1e-10 relative plus F's absolute error of some 2e-12 there
  expect_lt(abs(padfmax(-3, "DT", c = -5) - exp(padfmax(-3, "DT", c = -5, log.p = TRUE))), 1e-11)
  up <- padfmax(c(2, 6), "DU", c = -20, lower.tail = FALSE)
  expect_lt(max(abs(up / exp(padfmax(c(2, 6), "DU", c = -20, lower.tail = FALSE, log.p = TRUE)) - 1)), 1e-10)
  # Quantiles of tiny probabilities of either tail, on either scale: the round trip meets p to 1e-8
  # relative (the bracket of 1e-10 in x times the slope of log p, some 10 to 50 out here).
  for (k in list(list(1e-30, TRUE), list(1e-30, FALSE), list(1e-200, FALSE))) {
    q <- qadfmax(k[[1]], "DU", lower.tail = k[[2]])
    expect_true(is.finite(q))
    expect_lt(abs(padfmax(q, "DU", lower.tail = k[[2]], log.p = TRUE) / log(k[[1]]) - 1), 1e-8)
  }
  q <- qadfmax(-500, "DT", c = -5, log.p = TRUE)
  expect_lt(abs(padfmax(q, "DT", c = -5, log.p = TRUE) / -500 - 1), 1e-8)
  # the stationary start forms the tail from F and warns where F cannot resolve it
  expect_warning(padfmax(5, "SU", c = -5, lower.tail = FALSE), "error estimate above 1e-10")
})

test_that("small lower ADFmax probabilities keep their digits without log.p", {
  # below 1e-3 F is the exponential of the engine's log F (the two-sided tail path), not F's absolute value
  x <- c(-6, -8, -1)
  F <- padfmax(x, "DT", c = -5)
  expect_equal(log(F[1:2]), padfmax(x[1:2], "DT", c = -5, log.p = TRUE), tolerance = 1e-12)
  expect_gt(F[2], 1e-12)
  expect_identical(F[3], padfmax(-1, "DT", c = -5))
})
