# Local power curves of the unit-root tests against the Gaussian envelope.

test_that("the curves start at the size, stay below the envelope and rise with the distance", {
  # At cbar = 0 each power is the law at its own alpha-quantile: alpha to the quantiles' accuracy (the
  # Newton and regula falsi steps stop below 1e-10 in the statistic): tolerance 1e-8. The envelope bounds
  # every test up to the error of its bisected critical value (1e-9): tolerance 1e-8; P_T touches it at
  # its own alternative to that accuracy.
  pdf(NULL)
  on.exit(dev.off())
  cb <- c(0, -2, -7, -13.5, -20)
  pc <- plot_power(c = cb)
  expect_identical(names(pc), c("case", "test", "c", "power"))
  expect_identical(nrow(pc), 2L * 5L * length(cb))
  for (case in c("DU", "DT")) {
    d <- pc[pc$case == case, ]
    env <- d$power[d$test == "envelope"]
    for (test in c("DF", "DF-GLS", "P_T", "ADFmax")) {
      p <- d$power[d$test == test]
      expect_equal(p[1], 0.05, tolerance = 1e-8, info = paste(case, test))
      expect_true(all(p <= env + 1e-8), info = paste(case, test))
      expect_true(all(diff(p) > 0), info = paste(case, test))
    }
    touch <- if (case == "DU") 3 else 4
    expect_equal(d$power[d$test == "P_T"][touch], env[touch], tolerance = 1e-8, info = case)
  }
  # the DF t-test's power is its law at its critical value (adf_power computes the same by itself)
  df <- pc[pc$case == "DT" & pc$test == "DF", ]
  expect_equal(df$power, adf_power(cb, "DT"), tolerance = 1e-10)
})

test_that("power_curves checks its arguments", {
  bad <- list(
    list(function() power_curves("DK"), 'case must be one of "DU", "DT"'),
    list(function() power_curves(c = c(-1, 1)), "c must be at most 0"),
    list(function() power_curves(c = NA), "c must be a vector of finite numbers"),
    list(function() power_curves(alpha = 0), "alpha must be a single number strictly between 0 and 1"),
    list(function() plot_power(cl = list()), "cl must be NULL or a cluster from the parallel package")
  )
  for (b in bad) expect_error(b[[1]](), b[[2]], fixed = TRUE)
})
