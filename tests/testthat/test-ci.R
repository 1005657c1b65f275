# Confidence intervals for c from the exact law of the t-statistic.

test_that("the intervals cover the true c in a Monte Carlo of discrete series", {
  # c lies in the interval of a statistic s exactly when q_{alpha/2}(c) <= s <= q_{1-alpha/2}(c) (F falls
  # in c), so the coverage of 2000 series of length 500 is the share of their statistics between the two
  # quantiles at the true c, and the interval of each quantile ends at the true c. The standard error of
  # the share is sqrt(0.9 * 0.1 / 2000) = 0.0067; with the seed fixed the test asks for 3 of them, the
  # finite-sample bias at T = 500 (order 1/T) being well inside (measured: -0.3 and -1.5 standard errors).
  # The ends are the true c to 1e-6: the quantiles and the roots in c are each solved to 1e-9, and F is
  # accurate to about 1e-10 with |dF/dc| above 0.005 here.
  set.seed(20261221)
  runs <- list(list(case = "DU", c = -5), list(case = "ST", c = -10))
  for (r in runs) {
    s <- simulate_df_stats(r$case, r$c, T = 500, R = 2000)
    q <- qadf(c(0.05, 0.95), r$case, c = r$c)
    cover <- mean(s >= q[1] & s <= q[2])
    expect_lt(abs(cover - 0.9), 3 * sqrt(0.9 * 0.1 / 2000))
    ci <- suppressWarnings(adf_ci_c(q, r$case, level = 0.9))  # the far ends of these stop at the range
    expect_equal(c(ci$upper[1], ci$lower[2]), c(r$c, r$c), tolerance = 1e-6 / abs(r$c), info = r$case)
  }
})

test_that("the ends rise with the statistic and stop at the ends of the range", {
  s <- c(-4.5, -4, -3.5, -3)
  ci <- adf_ci_c(s, "DU", level = 0.9, T = 200)
  for (col in c("lower", "median", "upper")) expect_true(all(diff(ci[[col]]) > 0), info = col)
  expect_true(all(ci$lower < ci$median & ci$median < ci$upper))
  expect_equal(ci$rho_median, 1 + ci$median / 200)
  expect_false(any(unlist(ci[c("lower_at_bound", "median_at_bound", "upper_at_bound")])))
  # the median-unbiased c solves P_c(S <= s) = 1/2, the ends the tail probabilities
  expect_equal(padf(s[2], "DU", c = unlist(ci[2, c("lower", "median", "upper")])), c(0.95, 0.5, 0.05),
               tolerance = 1e-8)
  # ends of the range: c <= 2 with a fixed start, c <= 0 with a trend, c <= -1e-4 with a stationary start
  bounds <- list(
    list(stat = 6, case = "DU", top = 2, flags = c(TRUE, TRUE, TRUE)),
    list(stat = -3, case = "DT", top = 0, flags = c(FALSE, FALSE, TRUE)),
    list(stat = -1, case = "SU", top = -1e-4, flags = c(FALSE, TRUE, TRUE))
  )
  for (b in bounds) {
    expect_warning(ci <- adf_ci_c(b$stat, b$case), "at the bounds of the range of c searched", info = b$case)
    flags <- unlist(ci[1, c("lower_at_bound", "median_at_bound", "upper_at_bound")], use.names = FALSE)
    expect_identical(flags, b$flags, info = b$case)
    expect_identical(ci$upper, b$top, info = b$case)
    expect_identical(attr(ci, "range"), c(-550, b$top))
  }
  na <- adf_ci_c(c(NA, -2), "DK")
  expect_true(all(is.na(unlist(na[1, -1]))))
  expect_identical(na[2, ], adf_ci_c(-2, "DK")[1, ], ignore_attr = TRUE)
})

test_that("the law falls as c rises over the range searched, and rises again past 0 with a trend", {
  # The monotonicity the intervals rest on, on a coarse grid of every case: successive values differ by
  # at least -1e-10 (the law's accuracy) in the right direction.
  grid <- c(-60, -20, -8, -3, -1, -0.3)
  for (case in c("DK", "DU", "DT", "DG", "SK", "SU", "ST")) {
    top <- if (substr(case, 1, 1) == "S") -1e-4 else if (case %in% c("DT", "DG")) 0 else 2
    cs <- c(grid, if (top > 0) c(0, 0.7, 1.4) else numeric(0), top)
    for (s in c(-3, -1.5, 0)) {
      expect_true(all(diff(padf(s, case, c = cs)) < 1e-10), info = paste(case, s))
    }
  }
  # with a trend F has a minimum at c = 0: it is larger at c = 0.5 than at 0
  for (case in c("DT", "DG")) expect_gt(padf(-2, case, c = 0.5), padf(-2, case, c = 0))
})

test_that("adf_ci_c checks its arguments", {
  bad <- list(
    list(function() adf_ci_c("a", "DU"), "stat must be a numeric vector"),
    list(function() adf_ci_c(-2, "XX"), "case must be one of"),
    list(function() adf_ci_c(-2, "DU", level = 1), "level must be a single number strictly between 0 and 1"),
    list(function() adf_ci_c(-2, "DU", level = c(0.9, 0.95)), "level must be a single number"),
    list(function() adf_ci_c(-2, "DU", T = 0), "T must be a positive whole number"),
    list(function() adf_ci_c(-2, "DU", T = 10.5), "T must be a single whole number")
  )
  for (b in bad) expect_error(b[[1]](), b[[2]], fixed = TRUE)
})
