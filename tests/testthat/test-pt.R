# The point-optimal statistic P_T: its law through the linear combination A - aB, its exact critical
# values, its local power and the power envelope.

test_that("the critical values are the exact limits, and the printed ones to their simulation error", {
  # Exact limits about 1.963, 3.306, 4.550 (constant) and 4.019, 5.705, 6.996 (trend), confirmed by a
  # large Monte Carlo to its last digit (tolerance 1e-3); the simulated table printed with the test (1.99,
  # 3.26, 4.48; 3.96, 5.62, 6.89) lies 0.03 to 0.11 away, within its stated 0.15.
  tab <- pt_table(probs = c(0.01, 0.05, 0.10))
  expect_identical(names(tab), c("case", "c", "1%", "5%", "10%"))
  exact <- rbind(c(1.963, 3.306, 4.550), c(4.019, 5.705, 6.996))
  printed <- rbind(c(1.99, 3.26, 4.48), c(3.96, 5.62, 6.89))
  got <- as.matrix(tab[, 3:5])
  expect_lt(max(abs(got - exact)), 1e-3)
  expect_lt(max(abs(got - printed)), 0.15)
  expect_gt(max(abs(got - printed)), 0.03)
})

test_that("the law of the constant case has the closed-form mean", {
  # P_T -> cbar^2 B - cbar J(1)^2 with E B = (e^{2c} - 1 - 2c)/(4c^2) and E J(1)^2 = (e^{2c} - 1)/(2c)
  # (1/2 and 1 at c = 0). The mean is int_0^inf (1 - F) = int_0^1500 (1 - F) (1 - F falls like
  # exp(-q pi^2 / (8 cbar^2)), below 1e-15 beyond), by 20-point Gauss-Legendre rules on panels that double
  # in length; the smooth integrand leaves a rule error far below the tolerance 1e-9 relative.
  ends <- c(0, 2.5 * 2^(0:9), 1500)
  gl <- gauss_legendre(20)
  len <- diff(ends)
  q <- rep(ends[-length(ends)], each = 20) + rep(len, each = 20) * gl$x
  w <- rep(len, each = 20) * gl$w
  for (c in c(0, -4)) {
    eb <- if (c == 0) 0.5 else (exp(2 * c) - 1 - 2 * c) / (4 * c^2)
    ej <- if (c == 0) 1 else expm1(2 * c) / (2 * c)
    f <- ppt(q, "DK", c = c, lower.tail = FALSE)
    expect_equal(sum(w * f), 49 * eb + 7 * ej, tolerance = 1e-9, info = c)
  }
})

test_that("the power starts at the size and touches the envelope at its own alternative", {
  # The envelope at cbar is the power of the test against cbar, so P_T(cbar) equals it there and lies
  # below it elsewhere. The envelope's critical value is bisected to 1e-9 and P_T's to 1e-11, so the two
  # powers agree to about 1e-9: tolerance 1e-8, also for the size at c = 0.
  for (s in list(list(case = "DK", cbar = -7, model = 1), list(case = "DG", cbar = -13.5, model = 4))) {
    cb <- c(0, -3, s$cbar, -20)
    p <- pt_power(cb, s$case)
    env <- power_envelope(cb, case = s$model)
    expect_equal(p[1], 0.05, tolerance = 1e-8)
    expect_equal(p[3], env[3], tolerance = 1e-8, info = s$case)
    expect_true(all(p <= env + 1e-8))
    expect_true(all(diff(p) > 0))
  }
  # a test against another alternative is the envelope at that alternative
  expect_equal(pt_power(-10, "DK", cbar = -10), power_envelope(-10), tolerance = 1e-8)
})

test_that("quantiles and probabilities follow R's conventions", {
  p <- c(a = 0.05, b = NA, c = 0, d = 1)
  q <- qpt(p, "DG")
  expect_named(q, names(p))
  expect_identical(unname(q[2:4]), c(NA, 0, Inf))
  expect_equal(ppt(q[[1]], "DG"), 0.05, tolerance = 1e-10)
  expect_equal(qpt(0.95, "DK", lower.tail = FALSE), qpt(0.05, "DK"), tolerance = 1e-12)
  expect_equal(qpt(log(0.05), "DK", log.p = TRUE), qpt(0.05, "DK"), tolerance = 1e-12)
  expect_identical(ppt(c(-1, Inf), "DK"), c(0, 1))
  bad <- list(
    list(function() ppt(1, "DU"), 'case must be one of "DK", "DG"'),
    list(function() ppt(1, cbar = 0), "cbar must be a single negative number of at least -550"),
    list(function() qpt("a"), "p must be a numeric vector"),
    list(function() pt_power(-5, alpha = 1), "alpha must be a single number strictly between 0 and 1")
  )
  for (b in bad) expect_error(b[[1]](), b[[2]], fixed = TRUE)
})

test_that("quantiles and probabilities are continuous to their limits as cbar -> 0", {
  # DK: P_T / (-cbar) = J(1)^2 + |cbar| B, and E[B | W(1)^2 = y] = 1/6 + y/3 (E[W(t)^2 | W(1) = w] =
  # t(1 - t) + t^2 w^2), so the quantile is q0 + |cbar| (1/6 + q0/3) + O(cbar^2), q0 that of chi-square(1):
  # relative 1e-11 holds from |cbar| = 1e-6 (the O(cbar^2) term) down to 1e-10 (the search's 1e-11 on a
  # law of width one).
  p <- c(0.01, 0.05, 0.5, 0.95)
  q0 <- qchisq(p, 1)
  for (cb in c(-1e-6, -1e-8, -1e-10)) {
    expect_equal(qpt(p, "DK", cbar = cb) / -cb, q0 + abs(cb) * (1 / 6 + q0 / 3), tolerance = 1e-11,
                 info = paste("cbar", cb))
  }
  for (cb in c(-1e-12, -1e-100))
    expect_equal(qpt(p, "DK", cbar = cb) / -cb, q0, tolerance = 1e-11, info = paste("cbar", cb))
  expect_equal(ppt(1e-9 * q0, "DK", cbar = -1e-9), p, tolerance = 1e-8)
  # DG: P_T / cbar^2 tends to the integrated squared Brownian bridge, with O(cbar^2) corrections; against
  # its series (mpmath, tests/engine/fixtures/pointopt_laws.txt): P(. < 0.02) = 0.0030006143016018782,
  # P(. < 0.05) = 0.12371906895865101, P(. < 0.1) = 0.41512656159320509. Relative 1e-10 from |cbar| =
  # 1e-5 (the O(cbar^2) terms: 5e-12 on the quantile, 1.3e-11 on the probability; 5e-10 and 1.3e-9 at
  # 1e-4) down to 1e-100; at 1e-300 cbar^2 underflows and the quantile is 0.
  t <- c(0.02, 0.05, 0.1)
  f <- c(0.0030006143016018782, 0.12371906895865101, 0.41512656159320509)
  for (cb in c(-1e-5, -3e-6, -1e-9, -1e-12, -1e-100)) {
    expect_equal(qpt(f, "DG", cbar = cb) / cb^2, t, tolerance = 1e-10, info = paste("cbar", cb))
    expect_equal(ppt(cb^2 * t, "DG", cbar = cb), f, tolerance = 1e-10, info = paste("cbar", cb))
  }
  expect_identical(qpt(0.05, "DG", cbar = -1e-300), 0)
  expect_identical(ppt(c(0, 1e-300), "DG", cbar = -1e-300), c(0, 1))
})
