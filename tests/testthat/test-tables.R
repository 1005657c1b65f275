# Exact critical-value tables.

test_that("the Dickey-Fuller table at c = 0 matches the published tables to their errors", {
  tab <- adf_table(case = c("DK", "DU", "DT"))
  expect_identical(names(tab), c("case", "c", "1%", "2.5%", "5%", "10%", "90%", "95%", "97.5%", "99%"))
  got <- as.matrix(tab[, -(1:2)])
  # Fuller's table, rounded to 2 decimals (tolerance 0.01), except two simulated entries of case DK that
  # are 0.014 off the limit (1% and 99%; the exact values are -2.5658 and 2.0145, both confirmed by the
  # response surface's -2.56574 and by the double integral): tolerance 0.015 there.
  fuller <- rbind(c(-2.58, -2.23, -1.95, -1.62, 0.89, 1.28, 1.62, 2.00),
                  c(-3.43, -3.12, -2.86, -2.57, -0.44, -0.07, 0.23, 0.60),
                  c(-3.96, -3.66, -3.41, -3.12, -1.25, -0.94, -0.66, -0.33))
  tol <- matrix(0.01, 3, 8)
  tol[1, c(1, 8)] <- 0.015
  expect_true(all(abs(got - fuller) <= tol))
  # the response surface at 1%, 5%, 10% (tolerance 0.003); the limits lie within 1.3e-4 of it
  surface <- rbind(c(-2.56574, -1.94100, -1.61682), c(-3.43035, -2.86154, -2.56677),
                   c(-3.95877, -3.41049, -3.12705))
  expect_lt(max(abs(got[, c(1, 3, 4)] - surface)), 1.3e-4)
})

test_that("the DF-GLS table is the large-sample target, and a grid of c gives one row per case and c", {
  # DF-GLS (case DG): about -3.407, -2.847, -2.559 at 1/5/10% from extrapolated simulations (tolerance 0.003)
  probs <- c(0.01, 0.05, 0.1)
  tab <- adf_table(case = c("DG", "SU"), c = c(0, -5), probs = probs)
  expect_identical(tab$case, c("DG", "DG", "SU", "SU"))
  expect_identical(tab$c, c(0, -5, 0, -5))
  expect_lt(max(abs(unlist(tab[1, 3:5]) - c(-3.407, -2.847, -2.559))), 0.003)
  # a stationary start has no law at c = 0; at c = -5 its row is the law's quantiles
  expect_true(all(is.na(tab[3, 3:5])))
  expect_true(all(is.na(adfmax_table(case = "ST", probs = probs)[, -(1:2)])))
  expect_equal(padf(unname(unlist(tab[4, 3:5])), "SU", c = -5), probs, tolerance = 1e-9)
  # quantiles fall as c falls
  expect_true(all(tab[2, 3:5] < tab[1, 3:5]))
})

test_that("ADFmax lies above the t-statistic of its case", {
  # The ADFmax statistic is at most x exactly when -q(B) <= A + 1/2 <= q(B), q(B) = x sqrt(B) + 1/2,
  # an event inside the t-statistic's {A + 1/2 <= q(B)}: its law lies below, its quantiles above, by a
  # margin well beyond the quantiles' accuracy (1e-10).
  probs <- c(0.01, 0.05, 0.1)
  mx <- adfmax_table(case = "DU", c = -6, probs = probs)
  df <- adf_table(case = "DU", c = -6, probs = probs)
  expect_identical(mx[, 1:2], df[, 1:2])
  expect_true(all(as.matrix(mx[, 3:5]) > as.matrix(df[, 3:5]) + 1e-3))
  expect_equal(padfmax(unname(unlist(mx[1, 3:5])), "DU", c = -6), probs, tolerance = 1e-8)
})

test_that("the tables check their arguments", {
  bad <- list(
    list(function() adf_table(case = "XX"), "case must be one of"),
    list(function() adf_table(case = character(0)), "case must name at least one case"),
    list(function() adf_table(c = NA), "c must be a vector of finite numbers"),
    list(function() adf_table(probs = c(0.05, 1)), "probs must be numbers strictly between 0 and 1"),
    list(function() pt_table(case = "DU"), 'case must be one of "DK", "DG"'),
    list(function() adfmax_table(case = "DK"), 'case must be one of "DU", "DT", "SU", "ST"'),
    list(function() adf_table(cl = 2), "cl must be NULL or a cluster from the parallel package")
  )
  for (b in bad) expect_error(b[[1]](), b[[2]], fixed = TRUE)
})
